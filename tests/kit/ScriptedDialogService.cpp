/*
 * Answers the program's dialogs from queues filled ahead by the Answer methods, and records every
 * question in Calls before answering it. Each kind of question has its own queue (message boxes;
 * file, colour and font dialogs; printers; menus; forms), so answers are taken in showing order
 * within each kind. When a queue is empty, the question goes into Unanswered and the caller gets
 * the cancelling result.
 */
#include "kit/ScriptedDialogService.h"

#include <QDialog>
#include <QMenu>
#include <QPrinter>

namespace forms {

void ScriptedDialogService::AnswerOpen(const QString& file) {
    AnswerDialog([file](CommonDialog& d) {
        d.FileName = file;
        return true;
    });
}

void ScriptedDialogService::AnswerSave(const QString& file) {
    // A save answer shares the queue with open, colour and font answers, so it goes to whichever
    // of those dialogs shows next.
    AnswerOpen(file);
}

void ScriptedDialogService::AnswerColor(basics::OleColor color) {
    AnswerDialog([color](CommonDialog& d) {
        d.Color = color;
        return true;
    });
}

void ScriptedDialogService::AnswerCancel() {
    AnswerDialog([](CommonDialog&) { return false; });
}

void ScriptedDialogService::AnswerPrintToPdf(const QString& pdfFile) {
    AnswerPrinter([pdfFile](CommonDialog&, QPrinter& printer) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdfFile);
        return true;
    });
}

int ScriptedDialogService::MsgBox(const QString& prompt, int flags, const QString& title) {
    Calls.push_back({"MsgBox", prompt, title, flags, {}});
    if (msgBoxes_.empty()) {
        Unanswered << QStringLiteral("MsgBox: %1").arg(prompt);
        // The low three bits pick the button set. With no answer, a box that offers Cancel returns
        // IdCancel, Yes/No returns IdNo, and any other box returns IdOk.
        switch (flags & 0x7) {
            case mb::YesNoCancel:
            case mb::OKCancel:
                return mb::IdCancel;
            case mb::YesNo:
                return mb::IdNo;
            default:
                return mb::IdOk;
        }
    }
    const int answer = msgBoxes_.front();
    msgBoxes_.pop_front();
    return answer;
}

void ScriptedDialogService::Beep() {
    ++Beeps;
    Calls.push_back({"Beep", {}, {}, 0, {}});
}

bool ScriptedDialogService::Dialog(const QString& kind, CommonDialog& dialog) {
    // The call is recorded before the answer runs, so Call.dialog keeps the settings as they were
    // when the dialog was shown, not as the answer left them.
    Calls.push_back({kind, {}, dialog.DialogTitle, dialog.Flags, dialog});
    if (dialogs_.empty()) {
        Unanswered << kind;
        return false;
    }
    DialogAnswer answer = std::move(dialogs_.front());
    dialogs_.pop_front();
    return answer(dialog);
}

bool ScriptedDialogService::ShowPrinter(CommonDialog& dialog, QPrinter& printer) {
    Calls.push_back({"Printer", {}, {}, dialog.Flags, dialog});
    if (printers_.empty()) {
        Unanswered << QStringLiteral("Printer");
        return false;
    }
    PrinterAnswer answer = std::move(printers_.front());
    printers_.pop_front();
    return answer(dialog, printer);
}

void ScriptedDialogService::PopupMenu(QMenu& menu, const QPoint&) {
    Calls.push_back({"Menu", menu.objectName(), menu.title(), 0, {}});
    if (menus_.empty()) {
        Unanswered << QStringLiteral("Menu: %1").arg(menu.objectName());
        return;
    }
    const QString entry = menus_.front();
    menus_.pop_front();
    // An empty entry dismisses the menu without triggering anything, and is not counted as
    // unanswered.
    if (entry.isEmpty()) return;
    for (QAction* action : menu.actions()) {
        if (action->isSeparator()) continue;
        // Separators are skipped, and the first action whose object name or text matches is
        // triggered.
        if (action->objectName() == entry || action->text() == entry) {
            action->trigger();
            return;
        }
    }
    // The entry has already been taken from the queue, so the next menu gets the next entry.
    Unanswered << QStringLiteral("Menu entry not found: %1").arg(entry);
}

bool ScriptedDialogService::ShowForm(QDialog& form) {
    Calls.push_back({"Form", form.objectName(), form.windowTitle(), 0, {}});
    if (forms_.empty()) {
        Unanswered << QStringLiteral("Form: %1").arg(form.objectName());
        return false;
    }
    FormAnswer answer = std::move(forms_.front());
    forms_.pop_front();
    return answer(form);
}

void ScriptedDialogService::OpenUrl(const QUrl& url) {
    // Only recorded: no answer is needed.
    Calls.push_back({"Url", url.toString(), {}, 0, {}});
}

std::vector<ScriptedDialogService::Call> ScriptedDialogService::CallsOf(const QString& kind) const {
    std::vector<Call> out;
    for (const Call& c : Calls)
        if (c.kind == kind) out.push_back(c);
    return out;
}

}  // namespace forms

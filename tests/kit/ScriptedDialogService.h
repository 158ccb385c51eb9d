#pragma once

#include <QStringList>
#include <deque>
#include <functional>
#include <vector>

#include "forms/CommonDialog.h"
#include "forms/DialogService.h"

namespace forms {

// Answers dialogs from a script and records what was asked, for tests. A question that
// the script does not answer is recorded in Unanswered and treated as cancelled.
class ScriptedDialogService : public DialogService {
public:
    struct Call {
        // "MsgBox", "Beep", "Open", "Save", "Color", "Font", "Printer", "Menu", "Form", "Url"
        QString kind;
        QString text;  // message text, menu title, form's object name or URL
        QString title;
        int flags = 0;
        CommonDialog dialog;  // the dialog's settings as they were when it was shown
    };

    using DialogAnswer = std::function<bool(CommonDialog&)>;
    using PrinterAnswer = std::function<bool(CommonDialog&, QPrinter&)>;
    // Works the form's controls as a person would, then accepts (true) or cancels it.
    using FormAnswer = std::function<bool(QDialog&)>;

    void AnswerMsgBox(int answer) { msgBoxes_.push_back(answer); }
    // One answer for the next file, colour or font dialog, in order of showing.
    void AnswerDialog(DialogAnswer answer) { dialogs_.push_back(std::move(answer)); }
    void AnswerOpen(const QString& file);      // chooses a file
    void AnswerSave(const QString& file);      // chooses a file name
    void AnswerColor(basics::OleColor color);  // chooses a colour
    void AnswerCancel();                       // cancels the next dialog
    void AnswerPrinter(PrinterAnswer answer) { printers_.push_back(std::move(answer)); }
    void AnswerPrintToPdf(const QString& pdfFile);
    // The entry (object name or text) to choose in the next pop-up menu; empty dismisses it.
    void AnswerMenu(const QString& entry) { menus_.push_back(entry); }
    // The answer for the next of the program's own dialog forms.
    void AnswerForm(FormAnswer answer) { forms_.push_back(std::move(answer)); }

    std::vector<Call> Calls;
    QStringList Unanswered;
    int Beeps = 0;

    int MsgBox(const QString& prompt, int flags, const QString& title) override;
    void Beep() override;
    bool ShowOpen(CommonDialog& dialog) override { return Dialog("Open", dialog); }
    bool ShowSave(CommonDialog& dialog) override { return Dialog("Save", dialog); }
    bool ShowColor(CommonDialog& dialog) override { return Dialog("Color", dialog); }
    bool ShowFont(CommonDialog& dialog) override { return Dialog("Font", dialog); }
    bool ShowPrinter(CommonDialog& dialog, QPrinter& printer) override;
    void PopupMenu(QMenu& menu, const QPoint& globalPos) override;
    bool ShowForm(QDialog& form) override;
    void OpenUrl(const QUrl& url) override;

    // The calls of one kind, in order.
    std::vector<Call> CallsOf(const QString& kind) const;

private:
    bool Dialog(const QString& kind, CommonDialog& dialog);

    std::deque<int> msgBoxes_;
    std::deque<DialogAnswer> dialogs_;
    std::deque<PrinterAnswer> printers_;
    std::deque<QString> menus_;
    std::deque<FormAnswer> forms_;
};

}  // namespace forms

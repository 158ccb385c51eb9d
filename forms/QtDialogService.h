#pragma once

#include <QStringList>
#include <memory>

#include "forms/DialogService.h"

class QMessageBox;
class QWidget;

namespace forms {

// The dialogs a person sees: Qt's message boxes, file, colour, font and print dialogs.
class QtDialogService : public DialogService {
public:
    int MsgBox(const QString& prompt, int flags, const QString& title) override;
    void Beep() override;
    bool ShowOpen(CommonDialog& dialog) override;
    bool ShowSave(CommonDialog& dialog) override;
    bool ShowColor(CommonDialog& dialog) override;
    bool ShowFont(CommonDialog& dialog) override;
    bool ShowPrinter(CommonDialog& dialog, QPrinter& printer) override;
    void PopupMenu(QMenu& menu, const QPoint& globalPos) override;
    bool ShowForm(QDialog& form) override;
    void OpenUrl(const QUrl& url) override;
};

// "Description|*.a;*.b|..." as Qt's file dialogs take it: one "Description (*.a *.b)" each.
// A description that already ends in its patterns, "Bitmaps (*.bmp;*.dib)", shows them once.
QStringList QtNameFilters(const QString& filter);

// The message box that MsgBox shows for these flags, ready to run: icon, buttons, and the
// default and escape buttons the flags name.
std::unique_ptr<QMessageBox> BuildMessageBox(const QString& prompt, int flags, const QString& title,
                                             QWidget* parent);

}  // namespace forms

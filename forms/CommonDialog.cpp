/*
 * Runs each common dialog through the installed DialogService on a copy of the settings. The
 * dialog's properties change only when the user confirms; a cancel keeps them and, with
 * CancelError, throws.
 */
#include "forms/CommonDialog.h"

#include "basics/RuntimeError.h"
#include "forms/DialogService.h"

namespace forms {

using namespace basics;

namespace {
// A cancelled dialog restores every property; with CancelError it also raises 32755.
template <class Show>
void ShowWith(CommonDialog& dialog, Show show) {
    CommonDialog working = dialog;
    if (show(working)) {
        dialog = working;
        return;
    }
    // CancelError is read from the unchanged original, not from the copy the service edited.
    if (dialog.CancelError)
        throw RuntimeError(err::CancelSelected, QStringLiteral("Cancel was selected."));
}
}  // namespace

void CommonDialog::ShowOpen() {
    ShowWith(*this, [](CommonDialog& d) { return DialogService::Current().ShowOpen(d); });
}
void CommonDialog::ShowSave() {
    ShowWith(*this, [](CommonDialog& d) { return DialogService::Current().ShowSave(d); });
}
void CommonDialog::ShowColor() {
    ShowWith(*this, [](CommonDialog& d) { return DialogService::Current().ShowColor(d); });
}
void CommonDialog::ShowFont() {
    ShowWith(*this, [](CommonDialog& d) { return DialogService::Current().ShowFont(d); });
}
void CommonDialog::ShowPrinter(QPrinter& printer) {
    // The printer is captured by reference, so the service works on the caller's printer rather
    // than on the dialog's copy.
    ShowWith(*this,
             [&](CommonDialog& d) { return DialogService::Current().ShowPrinter(d, printer); });
}

}  // namespace forms

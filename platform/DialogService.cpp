#include "platform/DialogService.h"

#include "platform/QtDialogService.h"
#include "platform/RuntimeError.h"

namespace platform {

namespace {
DialogService* installed = nullptr;
}

DialogService& DialogService::Current() {
    if (!installed) {
        static QtDialogService fallback;
        installed = &fallback;
    }
    return *installed;
}

void DialogService::Install(DialogService* service) {
    installed = service;
}

// The raw pointer is kept, not Current(): when nothing was installed, nothing is put back, so
// the program's own service is still chosen on first use.
ScopedDialogService::ScopedDialogService(DialogService& service) : previous_(installed) {
    installed = &service;
}

ScopedDialogService::~ScopedDialogService() {
    installed = previous_;
}

QString ApplicationTitle() {
    return QStringLiteral(ORBELLINE_TITLE);
}

int MsgBox(const QString& prompt, int flags, const QString& title) {
    return DialogService::Current().MsgBox(prompt, flags, title);
}

void Beep() {
    DialogService::Current().Beep();
}

void ShowError(const QString& description) {
    MsgBox(description + TenSpaces, mb::Exclamation);
}

void RunHandler(const std::function<void()>& handler) {
    try {
        handler();
    } catch (const RuntimeError& e) {
        ShowError(e.Description());
    } catch (const std::exception& e) {
        ShowError(QString::fromUtf8(e.what()));
    }
}

}  // namespace platform

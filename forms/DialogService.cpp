#include "forms/DialogService.h"

#include "basics/RuntimeError.h"

namespace forms {

using namespace basics;

namespace {
DialogService* installed = nullptr;
}

DialogService& DialogService::Current() {
    // The program installs its service before any window exists, a test its scripted one:
    // asking with none installed is a fault in the program, not something to guess around.
    if (!installed) qFatal("No dialog service is installed: nothing can ask the user.");
    return *installed;
}

void DialogService::Install(DialogService* service) {
    installed = service;
}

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

}  // namespace forms

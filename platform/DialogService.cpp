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

QString ApplicationTitle() {
    return QStringLiteral(ORBELLINE_TITLE);
}

int MsgBox(const QString& prompt, int flags, const QString& title) {
    return DialogService::Current().MsgBox(prompt, flags, title);
}

void Beep() {
    DialogService::Current().Beep();
}

void RunHandler(const std::function<void()>& handler) {
    try {
        handler();
    } catch (const RuntimeError& e) {
        MsgBox(e.Description() + QStringLiteral("          "), mb::Exclamation);
    } catch (const std::exception& e) {
        MsgBox(QString::fromUtf8(e.what()) + QStringLiteral("          "), mb::Exclamation);
    }
}

}  // namespace platform

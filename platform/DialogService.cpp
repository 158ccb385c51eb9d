#include "platform/DialogService.h"

#include "platform/QtDialogService.h"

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

void DialogService::Install(DialogService* service) { installed = service; }

QString ApplicationTitle() { return QStringLiteral(ORBELLINE_TITLE); }

int MsgBox(const QString& prompt, int flags, const QString& title) {
    return DialogService::Current().MsgBox(prompt, flags, title);
}

void Beep() { DialogService::Current().Beep(); }

}  // namespace platform

/*
 * Asks the user a yes-or-no question about removing something and reports whether they answered
 * yes.
 */
#include "design/CommandHost.h"

#include "platform/DialogService.h"

namespace design {

bool ConfirmRemoval(const QString& question) {
    using namespace platform;
    // Only a Yes answer returns true; any other result counts as declining the removal.
    return MsgBox(question + TenSpaces, mb::YesNo + mb::Question + mb::DefaultButton2,
                  QStringLiteral("Remove")) == mb::IdYes;
}

}  // namespace design

/*
 * Asks the shared removal question and returns true only for a Yes answer.
 */
#include "elements/CommandHost.h"

#include "forms/DialogService.h"

namespace elements {

bool ConfirmRemoval(const QString& question) {
    using namespace forms;
    return MsgBox(question + TenSpaces, mb::YesNo + mb::Question + mb::DefaultButton2,
                  QStringLiteral("Remove")) == mb::IdYes;
}

}  // namespace elements

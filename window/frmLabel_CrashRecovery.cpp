// The recovery copy of the design: written after changes, removed by a clean close or when the
// design is cleared, offered back at the next start after a crash.

#include <QDir>

#include "basics/RuntimeError.h"
#include "forms/DialogService.h"
#include "window/frmLabel.h"

using namespace basics;
using namespace imaging;
using namespace forms;

namespace {

const QString RecoveryTitle = QStringLiteral("Restore design?");
constexpr int RecoveryFlags = mb::YesNo | mb::Question;

QString RecoveryPrompt(const QString& fileName) {
    return QStringLiteral(
               "The program did not close normally last time. The design that was open then "
               "has been kept in '%1'. Do you want to restore it?")
               .arg(QDir::toNativeSeparators(fileName)) +
           TenSpaces;
}

}  // namespace

void frmLabel::CreateRecovery() {
    Recovery = std::make_unique<design::RecoveryFile>(Doc, design::RecoveryFile::DefaultFileName());
    connect(&History, &design::DesignHistory::Changed, this, [this] {
        if (!Recovery) return;
        // A cleared design has nothing to recover: the copy goes at once.
        if (Doc.IsEmpty())
            Recovery->Discard();
        else
            Recovery->Schedule();
    });
    // A caption being typed is not a step yet, but it is work that a crash would lose.
    connect(txtCD, &QLineEdit::textEdited, this, [this] {
        if (Recovery) Recovery->Schedule();
    });
}

void frmLabel::OfferRecovery() {
    if (!Recovery || !Recovery->Exists()) return;
    // Read before asking: a copy that cannot be read is no use to offer.
    design::DesignData kept;
    try {
        kept = Recovery->Read();
    } catch (const RuntimeError& e) {
        Recovery->Discard();
        ShowError(e.Description());
        return;
    }
    if (MsgBox(RecoveryPrompt(Recovery->FileName()), RecoveryFlags, RecoveryTitle) != mb::IdYes) {
        Recovery->Discard();
        return;
    }
    try {
        ReplaceDesign(kept);
    } catch (const RuntimeError&) {
        Recovery->Discard();
        throw;
    }
    Recovery->Holds(Doc.Data());
}

#include "window/frmPopUp.h"

namespace {
QAction* entry(QMenu& menu, const char* name, const QString& caption, bool checkable = false) {
    QAction* action = menu.addAction(caption);
    action->setObjectName(QString::fromLatin1(name));
    action->setCheckable(checkable);
    return action;
}

std::unique_ptr<QMenu> menu(const char* name, const QString& caption) {
    auto m = std::make_unique<QMenu>(caption);
    m->setObjectName(QString::fromLatin1(name));
    return m;
}
}  // namespace

frmPopUp::frmPopUp()
    : mnuLabel(menu("mnuLabel", QStringLiteral("Label"))),
      mnuImage(menu("mnuImage", QStringLiteral("Image"))),
      mnuBG(menu("mnuBG", QStringLiteral("BG"))) {
    mnuFont = entry(*mnuLabel, "mnuFont", QStringLiteral("Font..."));
    mnuLabel->addSeparator();
    toFrontLbl = entry(*mnuLabel, "toFrontLbl", QStringLiteral("Bring to Front"));
    toBackLbl = entry(*mnuLabel, "toBackLbl", QStringLiteral("Bring to Back"));
    mnuLabel->addSeparator();
    mnuRemove = entry(*mnuLabel, "mnuRemove", QStringLiteral("Remove"));

    // The size marks belong to the menu, not to an element: they show the mode last set.
    mnuOriginal = entry(*mnuImage, "mnuOriginal", QStringLiteral("Original Size"), true);
    mnuStretch = entry(*mnuImage, "mnuStretch", QStringLiteral("Stretch"), true);
    mnuMaxWidth = entry(*mnuImage, "mnuMaxWidth", QStringLiteral("Max. Width"), true);
    mnuMaxHeight = entry(*mnuImage, "mnuMaxHeight", QStringLiteral("Max. Height"), true);
    mnuImage->addSeparator();
    toFrontImg = entry(*mnuImage, "toFrontImg", QStringLiteral("Bring to Front"));
    toBackImg = entry(*mnuImage, "toBackImg", QStringLiteral("Bring to Back"));
    mnuImage->addSeparator();
    mnuRemovImg = entry(*mnuImage, "mnuRemovImg", QStringLiteral("Remove"));

    mnuRemoveBG = entry(*mnuBG, "mnuRemoveBG", QStringLiteral("Remove Background Picture"));
}

/*
 * Builds the four pop-up menus the main window opens on its elements and surface, and fills each
 * with its entries. Every menu and entry gets an object name equal to the member that holds it.
 * The menus have no parent, so each one's unique_ptr is its only owner. The entries are created
 * and owned by their menus, so the QAction pointers stay valid only as long as those menus live.
 */
#include "window/frmPopUp.h"

namespace {
// Adds a captioned entry to the menu and names it; only the image menu's size entries pass true
// for checkable.
QAction* Entry(QMenu& menu, const char* name, const QString& caption, bool checkable = false) {
    QAction* action = menu.addAction(caption);
    action->setObjectName(QString::fromLatin1(name));
    action->setCheckable(checkable);
    return action;
}

// No parent is given, so the returned pointer is the menu's only owner.
std::unique_ptr<QMenu> Menu(const char* name, const QString& caption) {
    auto m = std::make_unique<QMenu>(caption);
    m->setObjectName(QString::fromLatin1(name));
    return m;
}
}  // namespace

// The menus are built in the initializer list, so all of them exist before the body adds entries
// to them.
frmPopUp::frmPopUp()
    : mnuLabel(Menu("mnuLabel", QStringLiteral("Label"))),
      mnuImage(Menu("mnuImage", QStringLiteral("Image"))),
      mnuBG(Menu("mnuBG", QStringLiteral("BG"))),
      mnuTracks(Menu("mnuTracks", QStringLiteral("Tracks"))) {
    mnuFont = Entry(*mnuLabel, "mnuFont", QStringLiteral("Font..."));
    mnuLabel->addSeparator();
    toFrontLbl = Entry(*mnuLabel, "toFrontLbl", QStringLiteral("Bring to Front"));
    toBackLbl = Entry(*mnuLabel, "toBackLbl", QStringLiteral("Bring to Back"));
    mnuLabel->addSeparator();
    mnuRemove = Entry(*mnuLabel, "mnuRemove", QStringLiteral("Remove"));
    mnuLabel->addSeparator();
    mnuTextShape = Entry(*mnuLabel, "mnuTextShape", QStringLiteral("Text Shape\u2026"));

    // The size marks belong to the menu, not to an element: they show the mode last set.
    mnuOriginal = Entry(*mnuImage, "mnuOriginal", QStringLiteral("Original Size"), true);
    mnuStretch = Entry(*mnuImage, "mnuStretch", QStringLiteral("Stretch"), true);
    mnuMaxWidth = Entry(*mnuImage, "mnuMaxWidth", QStringLiteral("Max. Width"), true);
    mnuMaxHeight = Entry(*mnuImage, "mnuMaxHeight", QStringLiteral("Max. Height"), true);
    mnuImage->addSeparator();
    toFrontImg = Entry(*mnuImage, "toFrontImg", QStringLiteral("Bring to Front"));
    toBackImg = Entry(*mnuImage, "toBackImg", QStringLiteral("Bring to Back"));
    mnuImage->addSeparator();
    mnuRemovImg = Entry(*mnuImage, "mnuRemovImg", QStringLiteral("Remove"));

    // The background menu has a single entry.
    mnuRemoveBG = Entry(*mnuBG, "mnuRemoveBG", QStringLiteral("Remove Background Picture"));

    // Mirrors the label menu's font, order and remove entries, then adds the track list's own
    // dialog after a separator.
    mnuFontTracks = Entry(*mnuTracks, "mnuFontTracks", QStringLiteral("Font..."));
    mnuTracks->addSeparator();
    toFrontTracks = Entry(*mnuTracks, "toFrontTracks", QStringLiteral("Bring to Front"));
    toBackTracks = Entry(*mnuTracks, "toBackTracks", QStringLiteral("Bring to Back"));
    mnuTracks->addSeparator();
    mnuRemoveTracks = Entry(*mnuTracks, "mnuRemoveTracks", QStringLiteral("Remove"));
    mnuTracks->addSeparator();
    mnuTrackList = Entry(*mnuTracks, "mnuTrackList", QStringLiteral("Track List\u2026"));
}

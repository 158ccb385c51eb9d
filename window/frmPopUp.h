#pragma once

#include <QMenu>
#include <memory>

// The window that is never shown: it only owns the pop-up menus that the main
// window opens on its elements and its surface.
class frmPopUp {
public:
    frmPopUp();

    QString Caption = QStringLiteral("Quennard Orbelline");

    std::unique_ptr<QMenu> mnuLabel;
    QAction* mnuFont;
    QAction* toFrontLbl;
    QAction* toBackLbl;
    QAction* mnuRemove;
    QAction* mnuTextShape;  // after the entries above, behind a separator of its own

    std::unique_ptr<QMenu> mnuImage;
    QAction* mnuOriginal;
    QAction* mnuStretch;
    QAction* mnuMaxWidth;
    QAction* mnuMaxHeight;
    QAction* toFrontImg;
    QAction* toBackImg;
    QAction* mnuRemovImg;

    std::unique_ptr<QMenu> mnuBG;
    QAction* mnuRemoveBG;

    // A track list's menu: a caption's entries, then its own dialog.
    std::unique_ptr<QMenu> mnuTracks;
    QAction* mnuFontTracks;
    QAction* toFrontTracks;
    QAction* toBackTracks;
    QAction* mnuRemoveTracks;
    QAction* mnuTrackList;
};

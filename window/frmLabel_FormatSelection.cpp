// The label format on the window: the document holds it, and the option buttons, the case
// piece menu, the masks, the overlay and the surface's size follow it.

#include <QAction>
#include <QGuiApplication>
#include <QLayout>
#include <QMenu>
#include <QRadioButton>
#include <QScreen>
#include <QSettings>
#include <QToolBar>
#include <QToolButton>
#include <algorithm>

#include "basics/Units.h"
#include "sheettab/StockGuide.h"
#include "surface/LabelFormat.h"
#include "surface/LabelPictures.h"
#include "surface/SurfaceGeometry.h"
#include "window/frmLabel.h"

using namespace basics;
using namespace imaging;
using namespace forms;

namespace {

// The four classic formats' controls on the window: their option button, masks and edge
// overlay. What a format is (its pictures, where new elements start) is the surface's.
struct FormatControls {
    QRadioButton* frmLabel::*option;
    PictureBox* frmLabel::*screenMask;
    PictureBox* frmLabel::*printMask;
    Picture frmLabel::*overlay;
};

constexpr FormatControls Formats[] = {
    {&frmLabel::Option1, &frmLabel::picMain, &frmLabel::picCD, &frmLabel::imgCDBack},
    {&frmLabel::Option2, &frmLabel::picMainJewel, &frmLabel::picJewel, &frmLabel::imgJewelBack},
    {&frmLabel::Option3, &frmLabel::picMainJewelMini, &frmLabel::picJewelMini,
     &frmLabel::imgJewelBackMini},
    {&frmLabel::Option4, &frmLabel::picMainMini, &frmLabel::picCDMini, &frmLabel::imgCDBackMini},
};

// Masks change visibility in this fixed order, whichever format is chosen.
constexpr PictureBox* frmLabel::*VisibilityOrder[] = {
    &frmLabel::picJewelMini, &frmLabel::picMainJewelMini, &frmLabel::picCDMini,
    &frmLabel::picMainMini,  &frmLabel::picJewel,         &frmLabel::picMainJewel,
    &frmLabel::picCD,        &frmLabel::picMain,
};

size_t PieceSlot(surface::LabelFormat format) {
    return size_t(int(format) - surface::ClassicFormatCount);
}

}  // namespace

void frmLabel::SelectFormat(surface::LabelFormat format) {
    Doc.SetFormat(format);
    ShowFormat();
}

void frmLabel::ShowFormat() {
    const surface::LabelFormat format = Doc.Format;
    // A new format opens at its own zoom, not at the one chosen for the last.
    if (format != shownFormat_) userZoom_ = 0;
    shownFormat_ = format;
    const bool piece = surface::IsPiece(format);
    const FormatControls* chosen = piece ? nullptr : &Formats[int(format)];
    PieceMasks* masks = piece ? &PieceMasksOf(format) : nullptr;

    // The surface takes the format's size first, so that the masks shown next lie on it.
    LayOutSurface();

    imgTMP = piece ? surface::Overlay(format) : this->*chosen->overlay;
    for (PictureBox* frmLabel::*mask : VisibilityOrder)
        (this->*mask)
            ->setVisible(chosen && (mask == chosen->screenMask || mask == chosen->printMask));
    for (const PieceMasks& m : pieceMasks_) {
        if (!m.screen) continue;
        const bool shown = &m == masks;
        m.screen->setVisible(shown);
        m.print->setVisible(shown);
    }
    if (masks) masks->screen->raise();

    // The option buttons show a classic format; none is set while a piece is.
    if (chosen) {
        if (!(this->*chosen->option)->isChecked()) (this->*chosen->option)->setChecked(true);
    } else {
        for (QRadioButton* option : {Option1, Option2, Option3, Option4}) {
            if (!option->isChecked()) continue;
            option->setAutoExclusive(false);
            option->setChecked(false);
            option->setAutoExclusive(true);
        }
    }
    for (QAction* action : PieceFormats->menu()->actions())
        action->setChecked(piece && action->data().toInt() == int(format));
    PlacePieceFormats();
    ShowStockGuide();
}

frmLabel::PieceMasks& frmLabel::PieceMasksOf(surface::LabelFormat format) {
    PieceMasks& m = pieceMasks_[PieceSlot(format)];
    if (m.screen) return m;
    // Made on first use: a run that never picks a piece pays nothing for them.
    const QString name = QStringLiteral("Piece%1").arg(int(format));
    m.print = MakeMask(picBG, QStringLiteral("picPrint") + name, format, surface::Template::Print);
    m.screen = MakeMask(this, QStringLiteral("picMain") + name, format, surface::Template::Screen);
    m.print->MoveTwips(0, 0);
    m.screen->Events.Click = [this](int16_t) { ShowMove(elements::selection::None); };
    // Shaped at 1, as its picture is; then shown at the surface's zoom.
    const double zoom = picBG->Zoom();
    picBG->SetZoom(1);
    for (PictureBox* mask : {m.print, m.screen}) {
        mask->setFocusPolicy(Qt::NoFocus);
        if (Shaper) Shaper->ShapeMe(Black, clsTransForm::ScanRows, nullptr, mask);
    }
    picBG->SetZoom(zoom);
    m.screen->SetZoom(zoom);
    return m;
}

namespace {

constexpr double ZoomStep = 1.25;
constexpr double LeastZoom = 0.2;
constexpr double MostZoom = 4;

}  // namespace

void frmLabel::ZoomIn() {
    userZoom_ = std::min(MostZoom, SurfaceZoom() * ZoomStep);
    LayOutSurface();
}

void frmLabel::ZoomOut() {
    userZoom_ = std::max(LeastZoom, SurfaceZoom() / ZoomStep);
    LayOutSurface();
}

void frmLabel::ZoomActualSize() {
    userZoom_ = 1;
    LayOutSurface();
}

double frmLabel::FittingZoom() const {
    if (!surface::IsPiece(Doc.Format)) return 1;
    const QScreen* screen = this->screen();
    if (!screen) return 1;
    // The window's frame, the toolbar and the margins stand around the surface whatever its
    // zoom.
    const QSize surface = surface::SurfaceRectOf(Doc.Format).size();
    const QRect available = screen->availableGeometry();
    const QSize frame = frameGeometry().size() - size();
    const int aroundX = 2 * TwipsToPixels(MarginTwips) + frame.width();
    const int aroundY =
        Toolbar1->y() + Toolbar1->height() + 2 * TwipsToPixels(MarginTwips) + frame.height();
    const double fit = std::min(double(available.width() - aroundX) / surface.width(),
                                double(available.height() - aroundY) / surface.height());
    return std::clamp(fit, LeastZoom, 1.0);
}

void frmLabel::LayOutSurface() {
    const QSize surface = surface::SurfaceRectOf(Doc.Format).size();
    const double widthTwips = PixelsToTwips(surface.width());
    const double heightTwips = PixelsToTwips(surface.height());
    const double zoom = userZoom_ > 0 ? userZoom_ : FittingZoom();

    // The window's client area holds the toolbar, the margins and the surface; it grows
    // with the toolbar's real height.
    const double toolbarHeight = PixelsToTwips(Toolbar1->height());
    const double toolbarTop = PixelsToTwips(Toolbar1->y());
    const double surfaceTop = toolbarHeight + toolbarTop + MarginTwips;
    if (picBG->WidthTwips() != widthTwips || picBG->HeightTwips() != heightTwips)
        picBG->SetSizeTwips(widthTwips, heightTwips);
    picBG->SetZoom(zoom);
    picBG->MoveTwips(MarginTwips, surfaceTop);
    // The handles keep their size on the screen: their gaps to the frame change in twips.
    if (!picPaintResize[0]->isHidden()) Handles->PlaceCorners();
    for (PictureBox* mask : {picMain, picMainJewel, picMainMini, picMainJewelMini})
        mask->SetZoom(zoom);
    for (const PieceMasks& m : pieceMasks_)
        if (m.screen) m.screen->SetZoom(zoom);
    // Never narrower than the classic window, so that the toolbar keeps its room.
    const QSize client(
        std::max(TwipsToPixels(MarginTwips) + picBG->width() + TwipsToPixels(MarginTwips),
                 TwipsToPixels(MarginTwips) + TwipsToPixels(surface::SurfaceWidthTwips) +
                     TwipsToPixels(MarginTwips)),
        TwipsToPixels(surfaceTop) + picBG->height() + TwipsToPixels(MarginTwips));
    if (size() != client || minimumSize() != client || maximumSize() != client)
        setFixedSize(client);
    if (Toolbar1->width() != client.width()) Toolbar1->resize(client.width(), Toolbar1->height());

    for (PictureBox* mask : {picMain, picMainJewel, picMainMini, picMainJewelMini})
        mask->MoveTwips(MarginTwips, surfaceTop);
    for (const PieceMasks& m : pieceMasks_)
        if (m.screen) m.screen->MoveTwips(MarginTwips, surfaceTop);
    Toolbar1->raise();

    // Past the screen's edge the window would be cut off: it moves back onto the screen.
    if (const QScreen* screen = this->screen(); screen && isVisible()) {
        const QRect available = screen->availableGeometry();
        const QRect outer = frameGeometry();
        QPoint to = outer.topLeft();
        if (outer.right() > available.right()) to.setX(available.right() - outer.width() + 1);
        if (outer.bottom() > available.bottom()) to.setY(available.bottom() - outer.height() + 1);
        to.setX(std::max(to.x(), available.left()));
        to.setY(std::max(to.y(), available.top()));
        if (to != outer.topLeft()) move(to);
    }
}

namespace {

// How far from a picture's left edge its first visible column lies, in logical pixels.
int InkedLeft(const QIcon& icon, QSize size) {
    const QPixmap pixmap = icon.pixmap(size);
    const QImage image = pixmap.toImage();
    for (int x = 0; x < image.width(); ++x)
        for (int y = 0; y < image.height(); ++y)
            if (qAlpha(image.pixel(x, y)) > 25) return int(x / pixmap.devicePixelRatio());
    return 0;
}

}  // namespace

void frmLabel::PlacePieceFormats() {
    // The piece shown by name at the toolbar's right end, after the about button, where a
    // piece's wider window leaves the room.
    const bool piece = surface::IsPiece(Doc.Format);
    const int end = Toolbar2->x() + Toolbar2->width();
    if (piece) {
        PieceFormats->setText(QString::fromLatin1(surface::FormatOf(Doc.Format).name) +
                              QLatin1Char(' '));
        PieceFormats->setToolButtonStyle(Qt::ToolButtonTextOnly);
        PieceFormats->adjustSize();
        if (Toolbar1->width() - end >= PieceFormats->sizeHint().width()) {
            PieceFormats->setGeometry(end, 0, Toolbar1->width() - end, Toolbar1->height());
            PieceFormats->raise();
            return;
        }
    }
    // Otherwise an arrow in the blank strip between the block of option buttons and the about
    // button's picture, as tall as the block: the classic window has no room after the about
    // button, and the option buttons, the about button and the window keep their places and
    // sizes. The strip is narrower than an arrow one can hit, so the arrow reaches over the
    // about button's blank margin, never over its picture.
    PieceFormats->setText(QString());
    PieceFormats->setToolButtonStyle(Qt::ToolButtonIconOnly);
    int optionsEnd = 0;
    for (const QRadioButton* option : {Option1, Option2, Option3, Option4})
        optionsEnd = std::max(optionsEnd, option->geometry().right() + 1);
    const int left = Picture1->x() + optionsEnd;
    // The about button's picture lies in the middle of its bar, which may not be laid out yet;
    // the arrow ends where the picture's ink begins.
    QAction* aboutAction = Toolbar2->actions().value(0);
    const QSize icon = Toolbar2->iconSize();
    int right = Toolbar2->x() + (Toolbar2->width() - icon.width()) / 2;
    if (Toolbar2->layout()) Toolbar2->layout()->activate();
    if (const QWidget* about = Toolbar2->widgetForAction(aboutAction);
        about && !about->geometry().isEmpty())
        right = Toolbar2->x() + about->x() + (about->width() - icon.width()) / 2;
    if (aboutAction) right += InkedLeft(aboutAction->icon(), icon);
    PieceFormats->setGeometry(left, Picture1->y(), std::max(right - left, 1), Picture1->height());
    PieceFormats->raise();
}

void frmLabel::ShowStockGuide() {
    QSettings settings;
    // A case piece is cut along its own edge: no stock outline is remembered for it.
    std::optional<output::SheetLayout> outline =
        surface::IsPiece(Doc.Format) ? std::nullopt : RememberedStockOutline(settings, Doc.Format);
    const bool same =
        outline.has_value() == stockGuide_.has_value() &&
        (!outline ||
         (outline->kind == stockGuide_->kind && outline->diameterMm == stockGuide_->diameterMm &&
          outline->holeMm == stockGuide_->holeMm && outline->clipMm == stockGuide_->clipMm));
    stockGuide_ = std::move(outline);
    if (!same) picBG->update();
}

double frmLabel::NewElementTop() const {
    return surface::FormatOf(Doc.Format).newElementTop;
}

PictureBox* frmLabel::VisiblePrintMask() const {
    if (surface::IsPiece(Doc.Format)) {
        const PieceMasks& m = pieceMasks_[PieceSlot(Doc.Format)];
        return m.print ? m.print : picCD;
    }
    return this->*Formats[int(Doc.Format)].printMask;
}

#include "surface/LabelFormat.h"

#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>

#include "basics/Units.h"
#include "surface/SurfaceGeometry.h"

namespace surface {

namespace {

constexpr int ScreenGrey = 156;
constexpr int White = 255;
constexpr int JewelGrey = 129;
constexpr int MiniFrameGrey = 49;

constexpr TemplateGeometry Disc(double outerX, double outerY, double outerR2, double holeX,
                                double holeY, double holeR2, int background) {
    return {{outerX, outerY}, outerR2, {holeX, holeY}, holeR2, QRect(), -1, background};
}

constexpr TemplateGeometry Case(QRect square, int frameGrey, int background) {
    return {{}, 0, {}, 0, square, frameGrey, background};
}

constexpr QRect JewelSquare(QPoint(25, 24), QPoint(475, 474));
constexpr QRect MiniSquare(QPoint(101, 99), QPoint(400, 398));

// Discs from this size up are the Standard ring's stock, smaller ones the Mini Disk's down
// to the business-card discs (cut from 76 to 78 mm discs). Hub labels, 40 mm and less, would
// show only the middle of a Mini Disk design: no format prints on them.
constexpr double StandardDiscFromMm = 100;
constexpr double MiniDiscFromMm = 60;
constexpr double StandardTrayDiscMm = 120;
constexpr double MiniTrayDiscMm = 80;
constexpr double AnyDisc = std::numeric_limits<double>::infinity();

// A piece's frame on its surface: grey around it on the screen, a one-pixel grey line around
// it and white beyond in the output, as for the jewel case insert.
constexpr TemplateGeometry PieceScreen = Case(QRect(), -1, ScreenGrey);
constexpr TemplateGeometry PiecePrint = Case(QRect(), JewelGrey, White);
// New elements start a little below the piece's top edge, clear of where it is trimmed.
constexpr double PieceNewElementTop = 750;

constexpr LabelFormatRecord Piece(LabelFormat format, const char* name, PieceGeometry piece) {
    return {format,           name, "", false, PieceScreen, PiecePrint, PieceNewElementTop,
            LabelKind::Piece, 0,    0,  0,     piece};
}

// The CD jewel case's tray card: the back, with a spine folded up at each end.
constexpr PieceGeometry TrayCard{151,         118, 2, {6.5, 144.5}, 2, {{{0, 6.5}, {144.5, 151}}},
                                 {6.5, 144.5}};
// A booklet's outer leaf, folded once: the back page left, the front page right.
constexpr PieceGeometry Booklet{242, 120, 1, {121, 0}, 0, {}, {121, 242}};
// The DVD case's cover, wrapped round the case: back, spine, front.
constexpr PieceGeometry DvdCover{273,         183, 2, {129.5, 143.5}, 1, {{{129.5, 143.5}, {}}},
                                 {143.5, 273}};
constexpr PieceGeometry SlimDvdCover{266,         183, 2, {129.5, 136.5}, 1, {{{129.5, 136.5}, {}}},
                                     {136.5, 266}};

constexpr QSize ClassicSurface(SurfaceWidthPixels, SurfaceHeightPixels);

// The disc centres and squared radii were chosen so that the black ring, counted pixel by
// pixel (a pixel is black when it lies wholly inside the outer circle and wholly outside the
// hole), has exactly the spans and pixel counts of the label stock. Change them only
// together with the tests.
constexpr LabelFormatRecord Formats[LabelFormatCount] = {
    {LabelFormat::Standard, "Standard", "std", true,
     Disc(251, 249, 51059.5, 250.5, 248.5, 771.5, ScreenGrey),
     Disc(251, 249, 51253.5, 250.5, 248.5, 712.5, White), 500, LabelKind::Disc, StandardDiscFromMm,
     AnyDisc, StandardTrayDiscMm},
    {LabelFormat::JewelCase, "Jewel Case", "jewel", false, Case(JewelSquare, -1, JewelGrey),
     Case(JewelSquare, JewelGrey, White), 500, LabelKind::Insert, 0, 0, 0},
    {LabelFormat::MiniCase, "Mini Case", "minicase", false,
     Case(MiniSquare, MiniFrameGrey, ScreenGrey), Case(MiniSquare, MiniFrameGrey, White), 1500,
     LabelKind::Insert, 0, 0, 0},
    {LabelFormat::MiniDisk, "Mini Disk", "minidisk", true,
     Disc(251, 248, 22461, 250, 248, 1868.5, ScreenGrey),
     Disc(251, 248, 22506.5, 250, 248, 1847, White), 1500, LabelKind::Disc, MiniDiscFromMm,
     StandardDiscFromMm, MiniTrayDiscMm},
    Piece(LabelFormat::TrayCard, "Tray Card", TrayCard),
    Piece(LabelFormat::Booklet, "Booklet", Booklet),
    Piece(LabelFormat::DvdCover, "DVD Cover", DvdCover),
    Piece(LabelFormat::SlimDvdCover, "Slim DVD Cover", SlimDvdCover),
};

double MmToPixels(double mm) {
    return mm / basics::MillimetresPerPixel;
}

QString Resource(const char* stem, const char* kind) {
    if (*stem == 0) return {};
    return QStringLiteral(":/resources/%1_%2.png").arg(QLatin1String(stem), QLatin1String(kind));
}

}  // namespace

QString LabelFormatRecord::ScreenMaskResource() const {
    return Resource(resourceStem, "screen");
}

QString LabelFormatRecord::PrintMaskResource() const {
    return Resource(resourceStem, "print");
}

QString LabelFormatRecord::OverlayResource() const {
    return Resource(resourceStem, "overlay");
}

QSize LabelFormatRecord::SurfaceSize() const {
    if (!IsPiece()) return ClassicSurface;
    return QSize(int(std::ceil(MmToPixels(piece.widthMm) + 2 * PieceMarginPixels)),
                 int(std::ceil(MmToPixels(piece.heightMm) + 2 * PieceMarginPixels)));
}

QRectF LabelFormatRecord::PieceRect() const {
    if (!IsPiece()) return {};
    return QRectF(PieceMarginPixels, PieceMarginPixels, MmToPixels(piece.widthMm),
                  MmToPixels(piece.heightMm));
}

QRectF LabelFormatRecord::FrontPanelRect() const {
    if (!IsPiece()) return {};
    const QRectF whole = PieceRect();
    return QRectF(whole.left() + MmToPixels(piece.front.fromMm), whole.top(),
                  MmToPixels(piece.front.toMm - piece.front.fromMm), whole.height());
}

double LabelFormatRecord::TwiceCentreLine() const {
    if (!IsPiece()) return surface::TwiceCentreLine;
    const double middle = PieceMarginPixels + MmToPixels(piece.front.fromMm + piece.front.toMm) / 2;
    return 2 * basics::PixelsToTwips(middle);
}

const LabelFormatRecord& FormatOf(LabelFormat format) {
    const int index = int(format);
    // Only a cast from a number can make a value that names no format: a fault to report,
    // not a format to guess.
    if (index < 0 || index >= LabelFormatCount)
        throw std::out_of_range("label format " + std::to_string(index) + " does not exist");
    return Formats[index];
}

LabelFormat LabelFormatAt(int index) {
    return index >= 0 && index < LabelFormatCount ? LabelFormat(index) : LabelFormat::Standard;
}

}  // namespace surface

namespace surface {

QRect SurfaceRectOf(LabelFormat format) {
    return FormatOf(format).SurfaceRect();
}

bool IsPiece(LabelFormat format) {
    return FormatOf(format).IsPiece();
}

}  // namespace surface

#include "surface/LabelFormat.h"

#include <limits>
#include <stdexcept>
#include <string>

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
};

QString Resource(const char* stem, const char* kind) {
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

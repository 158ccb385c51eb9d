/*
 * Serves the four classic label formats from a fixed table by index. Each format's print mask, its
 * cut-out region and its edge overlay are loaded from resources on first request and kept for the
 * run. Lookups map an out-of-range index to Standard.
 */
#include "surface/LabelFormats.h"

#include <array>

#include "design/SurfaceGeometry.h"
#include "platform/Colors.h"
#include "surface/clsTransForm.h"

namespace surface {

namespace {

constexpr LabelFormat Formats[FormatCount] = {
    {"Standard", ":/resources/std_screen.png", ":/resources/std_print.png",
     ":/resources/std_overlay.png", 500},
    {"Jewel Case", ":/resources/jewel_screen.png", ":/resources/jewel_print.png",
     ":/resources/jewel_overlay.png", 500},
    {"Mini Case", ":/resources/minicase_screen.png", ":/resources/minicase_print.png",
     ":/resources/minicase_overlay.png", 1500},
    {"Mini Disk", ":/resources/minidisk_screen.png", ":/resources/minidisk_print.png",
     ":/resources/minidisk_overlay.png", 1500},
};

int Checked(int format) {
    // For example, -1 or 4 becomes 0, so a bad index gets Standard and its cached pictures.
    return format >= 0 && format < FormatCount ? format : 0;
}

// What the formats' pictures become, made on first use and kept for the run.
struct Loaded {
    QImage printMask;
    QRegion printRegion;
    platform::Picture overlay;
};

const Loaded& LoadedOf(int format) {
    static std::array<Loaded, FormatCount> loaded;
    // Flags start false, so each format's entry is loaded once, on its first request.
    static std::array<bool, FormatCount> done{};
    const int f = Checked(format);
    if (!done[size_t(f)]) {
        Loaded& l = loaded[size_t(f)];
        l.printMask = QImage(QString::fromLatin1(Formats[f].printMask));
        // The mask's window is cut exactly like that of the print mask on the surface.
        const QSize size(SurfaceWidthPixels, SurfaceHeightPixels);
        // The mask's black runs are removed from a surface-sized region, leaving the area the mask
        // shows.
        l.printRegion = clsTransForm::RegionWithout(
            clsTransForm::FindRuns(l.printMask, int32_t(platform::Black), true, size), size, true);
        l.overlay = platform::Picture(QImage(QString::fromLatin1(Formats[f].overlay)));
        done[size_t(f)] = true;
    }
    // The reference points into static storage and stays valid for the run.
    return loaded[size_t(f)];
}

}  // namespace

const LabelFormat& FormatOf(int format) {
    return Formats[Checked(format)];
}

const QImage& PrintMaskImage(int format) {
    return LoadedOf(format).printMask;
}

const QRegion& PrintMaskRegion(int format) {
    return LoadedOf(format).printRegion;
}

const platform::Picture& Overlay(int format) {
    return LoadedOf(format).overlay;
}

}  // namespace surface

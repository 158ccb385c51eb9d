#include "surface/LabelPictures.h"

#include <array>
#include <mutex>

#include "basics/Colors.h"
#include "forms/clsTransForm.h"
#include "surface/LabelGeometry.h"

namespace surface {

namespace {

// What the formats' pictures become, made on first use and kept for the run.
struct Loaded {
    QImage printMask;
    QRegion printRegion;
    imaging::Picture overlay;
};

const Loaded& LoadedOf(LabelFormat format) {
    static std::array<Loaded, LabelFormatCount> loaded;
    static std::array<std::once_flag, LabelFormatCount> done;
    const LabelFormatRecord& f = FormatOf(format);
    const auto i = size_t(f.format);
    // Several bands of a print may ask for the first time at once.
    std::call_once(done[i], [&] {
        Loaded& l = loaded[i];
        // A piece's pictures are drawn from its geometry, the others' are resources.
        l.printMask =
            f.IsPiece() ? TemplateImage(format, Template::Print) : QImage(f.PrintMaskResource());
        // The mask's window is cut exactly like that of the print mask on the surface.
        const QSize size = f.SurfaceSize();
        l.printRegion = forms::clsTransForm::RegionWithout(
            forms::clsTransForm::FindRuns(l.printMask, int32_t(basics::Black), true, size), size,
            true);
        l.overlay =
            imaging::Picture(f.IsPiece() ? EdgeOverlayImage(format) : QImage(f.OverlayResource()));
    });
    return loaded[i];
}

}  // namespace

const QImage& PrintMaskImage(LabelFormat format) {
    return LoadedOf(format).printMask;
}

const QRegion& PrintMaskRegion(LabelFormat format) {
    return LoadedOf(format).printRegion;
}

const imaging::Picture& Overlay(LabelFormat format) {
    return LoadedOf(format).overlay;
}

QImage MaskImage(LabelFormat format, Template which) {
    const LabelFormatRecord& f = FormatOf(format);
    if (f.IsPiece()) return TemplateImage(format, which);
    return QImage(which == Template::Screen ? f.ScreenMaskResource() : f.PrintMaskResource());
}

}  // namespace surface

#include "forms/clsTransForm.h"

#include <QPainter>
#include <QWidget>

#include "basics/Colors.h"
#include "basics/Units.h"
#include "forms/DialogService.h"
#include "forms/PictureBox.h"

namespace forms {

using namespace basics;
using namespace imaging;

namespace {

// What the target shows, pixel for pixel: a picture box's persistent image (back colour
// under its picture), or what a form draws.
QImage Readings(QWidget* form, PictureBox* box, const QSize& size) {
    if (form) return form->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QImage& picture = box->Picture().Image();
    // An opaque picture that covers the box is its own persistent image: read it in place.
    if (picture.format() == QImage::Format_RGB32 && picture.width() >= size.width() &&
        picture.height() >= size.height())
        return picture;
    QImage image(size, QImage::Format_RGB32);
    image.fill(ToQColor(box->BackColor()));
    if (!picture.isNull()) {
        QPainter painter(&image);
        painter.drawImage(0, 0, picture);
    }
    return image;
}

}  // namespace

std::vector<clsTransForm::Run> clsTransForm::FindRuns(const QImage& source, int32_t color,
                                                      bool horizontalScan, QSize size) {
    if (!size.isValid()) size = source.size();
    std::vector<Run> runs;
    // Readings are 0x00BBGGRR values; a key outside that range (such as -1) never matches.
    if (color < 0 || color > 0xFFFFFF) return runs;
    const QImage image =
        source.format() == QImage::Format_RGB32 || source.format() == QImage::Format_ARGB32
            ? source
            : source.convertToFormat(QImage::Format_RGB32);
    const QRgb key = ToQColor(OleColor(color)).rgb() & 0xFFFFFF;
    const int width = std::min(image.width(), size.width());
    const int height = std::min(image.height(), size.height());
    const int outerCount = horizontalScan ? height : width;
    const int innerCount = horizontalScan ? width : height;

    // Pixel (inner, outer) of the scan: rows are contiguous, so the horizontal scan walks
    // each scan line with a plain pointer.
    const uchar* bits = image.constBits();
    const qsizetype stride = image.bytesPerLine();
    for (int outer = 0; outer < outerCount; ++outer) {
        const QRgb* row =
            reinterpret_cast<const QRgb*>(bits + (horizontalScan ? outer * stride : 0));
        auto at = [&](int inner) {
            return horizontalScan ? row[inner]
                                  : reinterpret_cast<const QRgb*>(bits + inner * stride)[outer];
        };
        bool open = false;
        int first = 0;
        for (int inner = 0; inner < innerCount; ++inner) {
            if ((at(inner) & 0xFFFFFF) == key) {
                if (!open) {
                    open = true;
                    first = inner;
                }
            } else if (open) {
                runs.push_back({outer, first, inner - 1});
                open = false;
            }
        }
        // The reading one past the last pixel lies outside the picture and never matches,
        // so a run that reaches the edge ends there, on its own line.
        if (open) runs.push_back({outer, first, innerCount - 1});
    }
    return runs;
}

QRegion clsTransForm::RegionWithout(const std::vector<Run>& runs, const QSize& size,
                                    bool horizontalScan) {
    if (!horizontalScan) {
        QRegion region(0, 0, size.width(), size.height());
        for (const Run& r : runs) region -= QRect(r.line, r.first, 1, r.last - r.first + 1);
        return region;
    }
    // Build the kept rows directly, as y-x sorted one-line bands: far cheaper than
    // subtracting hundreds of one-pixel rectangles one after another.
    std::vector<QRect> rects;
    rects.reserve(size_t(size.height()) * 3);
    size_t next = 0;
    for (int y = 0; y < size.height(); ++y) {
        int x = 0;
        while (next < runs.size() && runs[next].line < y) ++next;
        for (; next < runs.size() && runs[next].line == y; ++next) {
            if (runs[next].first > x) rects.emplace_back(x, y, runs[next].first - x, 1);
            x = runs[next].last + 1;
        }
        if (x < size.width()) rects.emplace_back(x, y, size.width() - x, 1);
    }
    QRegion region;
    region.setRects(rects.data(), int(rects.size()));
    return region;
}

void clsTransForm::ShapeMe(int32_t Color, int16_t HorizontalScan, QWidget* Name1,
                           PictureBox* Name2) {
    runs_.clear();
    if ((Name1 == nullptr) == (Name2 == nullptr)) {
        MsgBox(QStringLiteral("Must pass in the name of either a Form OR a PictureBox.  TransForm "
                              "received NONE or BOTH.  Function failed."),
               mb::OKOnly, QStringLiteral("ShapeMe Subroutine"));
        return;
    }
    QWidget* target = Name1 ? Name1 : Name2;
    if (Name2) {
        Name2->SetAutoRedraw(true);
        Name2->SetScaleMode(scale::Pixels);
    }
    const bool horizontal = HorizontalScan == ScanRows;
    // The loop bounds are 16-bit: a target of 32767 pixels or more overflows.
    const int width = CInt(target->width());
    const int height = CInt(target->height());
    const QSize size(width, height);

    runs_ = FindRuns(Readings(Name1, Name2, size), Color, horizontal, size);
    shapeRegion_ = RegionWithout(runs_, size, horizontal);
    // An empty mask would mean "no mask" to Qt; a target wholly of the key colour must
    // instead show nothing and take no clicks, so it gets a region that lies off it.
    target->setMask(shapeRegion_.isEmpty() ? QRegion(-1, -1, 1, 1) : shapeRegion_);
}

}  // namespace forms

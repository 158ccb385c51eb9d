#include "output/Export.h"

#include <QBuffer>
#include <QFileInfo>
#include <QPainter>
#include <QPdfWriter>
#include <cmath>

#include "design/DesignFile.h"
#include "design/Document.h"
#include "design/SurfaceGeometry.h"
#include "output/Render.h"
#include "output/SheetLayout.h"
#include "output/SheetPrinter.h"
#include "platform/ImageMemory.h"
#include "platform/PdfJpegPassThrough.h"
#include "platform/PngEncoder.h"
#include "platform/RuntimeError.h"
#include "platform/SaveFile.h"
#include "surface/LabelGeometry.h"

namespace output {

namespace {

constexpr double SurfaceDpi = 96;
const QRect SurfaceRect(0, 0, surface::SurfaceWidthPixels, surface::SurfaceHeightPixels);

QByteArray PngBytes(const QImage& image, const QString& fileName) {
    QByteArray bytes = platform::EncodePng(image);
    if (bytes.isEmpty())
        platform::CannotWrite(fileName, image.isNull()
                                            ? QStringLiteral("there is not enough memory for it")
                                            : QStringLiteral("the picture could not be encoded"));
    return bytes;
}

// The frame's size on paper: 501 by 490 pixels at 96 to the inch.
QPageSize FramePageSize() {
    return QPageSize(
        QSizeF(SurfaceRect.width() * 25.4 / SurfaceDpi, SurfaceRect.height() * 25.4 / SurfaceDpi),
        QPageSize::Millimeter, QString(), QPageSize::ExactMatch);
}

// A PDF drawn by `draw` (which ends its painter), JPEG pictures passed through as their
// files' bytes; drawn again from their pixels if that cannot be done.
template <typename Draw>
QByteArray WritePdf(Draw draw) {
    QByteArray finished;
    for (const bool passThrough : {true, false}) {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter pdf(&buffer);
        pdf.setCreator(QStringLiteral(ORBELLINE_TITLE));
        pdf.setResolution(1200);
        if (!passThrough) {
            draw(pdf);
            return bytes;
        }
        platform::PdfJpegPassThrough pass(&pdf);
        draw(pdf);
        finished = pass.Finish(bytes);
        if (!finished.isEmpty()) break;
    }
    return finished;
}

QByteArray PdfBytes(const design::Document& document, const QString& fileName) {
    return WritePdf([&](QPdfWriter& pdf) {
        pdf.setTitle(QFileInfo(fileName).completeBaseName());
        pdf.setPageLayout(QPageLayout(FramePageSize(), QPageLayout::Portrait, QMarginsF()));
        QPainter painter;
        if (!painter.begin(&pdf))
            platform::CannotWrite(fileName, QStringLiteral("the PDF could not be started"));
        PaintOnPage(painter, document, pdf.resolution());
        painter.end();
    });
}

}  // namespace

void PaintOnPage(QPainter& painter, const design::Document& document, int resolution) {
    // A label is a picture for the eye: no lossy compression on its way to the page.
    painter.setRenderHint(QPainter::LosslessImageRendering);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.save();
    painter.scale(resolution / SurfaceDpi, resolution / SurfaceDpi);
    painter.setClipRect(SurfaceRect, Qt::IntersectClip);
    Render(painter, document, SurfaceRect);
    painter.restore();
}

QImage RenderAtDpi(const design::Document& document, int dpi) {
    const double scale = dpi / SurfaceDpi;
    const QSize size(int(std::ceil(SurfaceRect.width() * scale)),
                     int(std::ceil(SurfaceRect.height() * scale)));
    QImage image = platform::NewImage(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    const int dotsPerMetre = int(std::lround(dpi / 0.0254));
    image.setDotsPerMeterX(dotsPerMetre);
    image.setDotsPerMeterY(dotsPerMetre);
    QPainter painter(&image);
    PaintOnPage(painter, document, dpi);
    return image;
}

ExportKind ExportKindForFile(const QString& fileName, ExportKind fallback) {
    const QString suffix = QFileInfo(fileName).suffix().toLower();
    if (suffix == QLatin1String("bmp") || suffix == QLatin1String("dib")) return ExportKind::Bitmap;
    if (suffix == QLatin1String("png")) return ExportKind::Png;
    if (suffix == QLatin1String("pdf")) return ExportKind::Pdf;
    if (suffix == design::DesignFileSuffix) return ExportKind::Design;
    return fallback;
}

void ExportDesign(const design::Document& document, const QString& fileName, ExportKind kind,
                  int dpi) {
    switch (kind) {
        case ExportKind::Bitmap:
            platform::Picture(RenderDesign(document)).SavePicture(fileName);
            return;
        case ExportKind::Png:
            if (dpi < 24 || dpi > 2400)
                platform::CannotWrite(
                    fileName, QStringLiteral("%1 dots per inch is outside 24 to 2400").arg(dpi));
            platform::WriteFileAtomically(fileName, PngBytes(RenderAtDpi(document, dpi), fileName));
            return;
        case ExportKind::Pdf:
            platform::WriteFileAtomically(fileName, PdfBytes(document, fileName));
            return;
        case ExportKind::Design:
            design::WriteDesignFile(fileName, document.Data());
            return;
    }
}

SheetDesign SheetDesignOf(const design::Document& document) {
    SheetDesign design;
    design.paint = [&document](QPainter& painter) {
        painter.setClipRect(SurfaceRect, Qt::IntersectClip);
        Render(painter, document, SurfaceRect);
    };
    design.centrePx = surface::LabelCentre(document.Format);
    design.labelSizePx = surface::LabelBounds(document.Format).size();
    return design;
}

void ExportSheet(const design::Document& document, const QString& fileName,
                 const QString& layoutName, const QList<int>& positions) {
    const SheetLayoutSet set = LoadSheetLayouts();
    const SheetLayout* layout = FindSheetLayout(set.layouts, layoutName);
    if (!layout)
        platform::CannotWrite(fileName,
                              QStringLiteral("there is no label sheet \"%1\"").arg(layoutName));
    if (!LayoutFitsFormat(*layout, document.Format))
        platform::CannotWrite(fileName, QStringLiteral("the label sheet \"%1\" does not fit a "
                                                       "design of this label format")
                                            .arg(layoutName));
    const QByteArray bytes = WritePdf([&](QPdfWriter& pdf) {
        SheetChoice choice;
        choice.layoutName = layout->name;
        choice.positions = positions;
        PrintSheets(pdf, *layout, choice, SheetDesignOf(document));
    });
    platform::WriteFileAtomically(fileName, bytes);
}

}  // namespace output

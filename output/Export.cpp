#include "output/Export.h"

#include <QBuffer>
#include <QFileInfo>
#include <QPainter>
#include <QPdfWriter>
#include <QThread>
#include <algorithm>
#include <cmath>
#include <exception>
#include <thread>
#include <vector>

#include "basics/RuntimeError.h"
#include "basics/SaveFile.h"
#include "design/DesignFile.h"
#include "design/Document.h"
#include "imaging/ImageMemory.h"
#include "imaging/PictureDrawing.h"
#include "imaging/PngEncoder.h"
#include "output/PdfJpegPassThrough.h"
#include "output/Render.h"
#include "output/SheetLayout.h"
#include "output/SheetPrinter.h"
#include "surface/LabelFormat.h"
#include "surface/LabelGeometry.h"
#include "surface/SurfaceGeometry.h"

namespace output {

namespace {

constexpr double SurfaceDpi = basics::PixelsPerInch;
// From about 200 dpi up an image is drawn in bands on several threads (see RenderAtDpi).
constexpr qint64 BandedPixels = 2'000'000;
constexpr int MaxBands = 8;

QByteArray PngBytes(const QImage& image, const QString& fileName) {
    QByteArray bytes = imaging::EncodePng(image);
    if (bytes.isEmpty())
        basics::CannotWrite(fileName, image.isNull()
                                          ? QStringLiteral("there is not enough memory for it")
                                          : QStringLiteral("the picture could not be encoded"));
    return bytes;
}

// The frame's size on paper, at 96 pixels to the inch.
QPageSize FramePageSize(const QRectF& frame) {
    return QPageSize(frame.size() * basics::MillimetresPerPixel, QPageSize::Millimeter, QString(),
                     QPageSize::ExactMatch);
}

// A PDF drawn by `draw(pdf, context)` (which ends its painter), JPEG pictures passed through
// as their files' bytes; drawn again from their pixels if that cannot be done.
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
        imaging::RenderContext context{.target = imaging::RenderTarget::Pdf,
                                       .pictureCache = imaging::PictureCachePolicy::OwnCopies};
        if (!passThrough) {
            draw(pdf, context);
            return bytes;
        }
        PdfJpegPassThrough pass;
        context.pictureSink = &pass;
        draw(pdf, context);
        finished = pass.Finish(bytes);
        if (!finished.isEmpty()) break;
    }
    return finished;
}

}  // namespace

QByteArray DesignPdfBytes(const design::Document& document, const QString& fileName, double bleedMm,
                          const QList<merge::Record>& discs) {
    return WritePdf([&](QPdfWriter& pdf, const imaging::RenderContext& context) {
        pdf.setTitle(QFileInfo(fileName).completeBaseName());
        pdf.setPageLayout(QPageLayout(FramePageSize(PageFrame(document, bleedMm)),
                                      QPageLayout::Portrait, QMarginsF()));
        QPainter painter;
        if (!painter.begin(&pdf))
            basics::CannotWrite(fileName, QStringLiteral("the PDF could not be started"));
        if (surface::IsPiece(document.Format)) {
            // A PDF page measures whole points: the piece goes in its middle, so that each
            // edge lies within a quarter point of the page's.
            const QSizeF page =
                QSizeF(pdf.pageLayout().fullRectPoints().size()) * basics::MillimetresPerPoint;
            const QSizeF frame = PageFrame(document, bleedMm).size() * basics::MillimetresPerPixel;
            const double dotsPerMm = pdf.resolution() / basics::MillimetresPerInch;
            painter.translate((page.width() - frame.width()) / 2 * dotsPerMm,
                              (page.height() - frame.height()) / 2 * dotsPerMm);
        }
        if (discs.isEmpty()) PaintOnPage(painter, document, pdf.resolution(), context, bleedMm);
        for (qsizetype d = 0; d < discs.size(); ++d) {
            if (d > 0) pdf.newPage();
            imaging::RenderContext withDisc = context;
            withDisc.record = &discs[d];
            PaintOnPage(painter, document, pdf.resolution(), withDisc, bleedMm);
        }
        painter.end();
    });
}

QRectF PageFrame(const design::Document& document, double bleedMm) {
    const surface::LabelFormatRecord& f = surface::FormatOf(document.Format);
    if (!f.IsPiece()) return QRectF(f.SurfaceRect());
    const double bleed = std::max(bleedMm, 0.0) / basics::MillimetresPerPixel;
    return f.PieceRect().adjusted(-bleed, -bleed, bleed, bleed);
}

void PaintOnPage(QPainter& painter, const design::Document& document, int resolution,
                 const imaging::RenderContext& context, double bleedMm) {
    // A label is a picture for the eye: no lossy compression on its way to the page.
    painter.setRenderHint(QPainter::LosslessImageRendering);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.save();
    painter.scale(resolution / SurfaceDpi, resolution / SurfaceDpi);
    if (!surface::IsPiece(document.Format)) {
        const QRect surface = surface::SurfaceRectOf(document.Format);
        painter.setClipRect(surface, Qt::IntersectClip);
        Render(painter, document, surface, context);
    } else {
        // A piece's page is the piece (and its bleed): nothing outside it to whiten, and the
        // design runs on into the bleed. It runs half a point further, where a page of whole
        // points or an image of whole pixels reaches past the frame, so that no white hairline
        // shows at an edge.
        const QRectF frame = PageFrame(document, bleedMm);
        const double slack = 0.5 * basics::MillimetresPerPoint / basics::MillimetresPerPixel;
        const QRectF drawn = frame.adjusted(-slack, -slack, slack, slack);
        painter.translate(-frame.topLeft());
        painter.setClipRect(drawn, Qt::IntersectClip);
        Render(painter, document, drawn.toAlignedRect(), context, {.labelEdges = false});
    }
    painter.restore();
}

QByteArray WritePdfBytes(
    const std::function<void(QPdfWriter&, const imaging::RenderContext&)>& draw) {
    return WritePdf(draw);
}

QImage RenderAtDpi(const design::Document& document, int dpi, int bands, double bleedMm,
                   const merge::Record* disc) {
    const double scale = dpi / SurfaceDpi;
    const QSizeF frame = PageFrame(document, bleedMm).size();
    const QSize size(int(std::ceil(frame.width() * scale - 1e-9)),
                     int(std::ceil(frame.height() * scale - 1e-9)));
    QImage image = imaging::NewImage(size, QImage::Format_RGB32);
    if (image.isNull()) return image;
    image.fill(Qt::white);
    const int dotsPerMetre = int(std::lround(dpi / 0.0254));
    image.setDotsPerMeterX(dotsPerMetre);
    image.setDotsPerMeterY(dotsPerMetre);

    // Large images are drawn in bands of lines, one per core, each band by its own painter
    // on its own thread: a print-grade label is mostly decoding and scaling pictures and
    // rasterising glyphs, all of which split cleanly by lines. Every band draws the whole
    // design through the same transform, clipped to its lines, so the seams cannot show.
    // bench_print_grade BM_Render600DpiBands (the busy label at 600 dpi, Release, 2 cores):
    // 118 ms median in bands against 206 ms for one painter.
    if (bands <= 0)
        bands =
            qint64(size.width()) * size.height() < BandedPixels ? 1 : QThread::idealThreadCount();
    bands = std::clamp(bands, 1, std::min(MaxBands, size.height()));
    uchar* const bits = image.bits();
    const qsizetype stride = image.bytesPerLine();
    auto drawBand = [&](int band) {
        const int top = int(qint64(size.height()) * band / bands);
        const int bottom = int(qint64(size.height()) * (band + 1) / bands);
        QImage lines(bits + top * stride, size.width(), bottom - top, stride, image.format());
        lines.setDotsPerMeterX(dotsPerMetre);
        lines.setDotsPerMeterY(dotsPerMetre);
        QPainter painter(&lines);
        painter.translate(0, -top);
        // Each band works from copies of its own: the threads share no picture cache, and
        // the copies the screen keeps stay as they are.
        PaintOnPage(painter, document, dpi,
                    {.target = bands == 1 ? imaging::RenderTarget::Bitmap
                                          : imaging::RenderTarget::BandedImage,
                     .pictureCache = imaging::PictureCachePolicy::OwnCopies,
                     .record = disc},
                    bleedMm);
    };
    if (bands == 1) {
        drawBand(0);
        return image;
    }
    std::vector<std::thread> others;
    std::vector<std::exception_ptr> failures(static_cast<size_t>(bands));
    auto guarded = [&](int band) {
        try {
            drawBand(band);
        } catch (...) {
            failures[size_t(band)] = std::current_exception();
        }
    };
    for (int band = 1; band < bands; ++band) others.emplace_back(guarded, band);
    guarded(0);
    for (std::thread& t : others) t.join();
    for (const std::exception_ptr& failure : failures)
        if (failure) std::rethrow_exception(failure);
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
                  int dpi, double bleedMm) {
    switch (kind) {
        case ExportKind::Bitmap:
            imaging::Picture(RenderDesign(document)).SavePicture(fileName);
            return;
        case ExportKind::Png:
            if (dpi < MinExportDpi || dpi > MaxExportDpi)
                basics::CannotWrite(fileName, QStringLiteral("%1 dots per inch is outside %2 to %3")
                                                  .arg(dpi)
                                                  .arg(MinExportDpi)
                                                  .arg(MaxExportDpi));
            basics::WriteFileAtomically(fileName,
                                        PngBytes(RenderAtDpi(document, dpi, 0, bleedMm), fileName));
            return;
        case ExportKind::Pdf:
            basics::WriteFileAtomically(fileName, DesignPdfBytes(document, fileName, bleedMm));
            return;
        case ExportKind::Design:
            design::WriteDesignFile(fileName, document.Data());
            return;
    }
}

SheetDesign SheetDesignOf(const design::Document& document) {
    SheetDesign design;
    design.paint = [&document](QPainter& painter, const imaging::RenderContext& context) {
        const QRect surface = surface::SurfaceRectOf(document.Format);
        painter.setClipRect(surface, Qt::IntersectClip);
        // A piece is cut out along its marks: the sheet's ink shape ends its bleed, nothing
        // around it is whitened.
        Render(painter, document, surface, context,
               {.labelEdges = !surface::IsPiece(document.Format)});
    };
    design.centrePx = surface::LabelCentre(document.Format);
    design.labelSizePx = surface::LabelBounds(document.Format).size();
    const surface::PieceGeometry& piece = surface::FormatOf(document.Format).piece;
    for (int i = 0; i < piece.foldCount; ++i) design.foldsMm.append(piece.foldsMm[i]);
    return design;
}

void ExportSheet(const design::Document& document, const QString& fileName,
                 const QString& layoutName, const QList<int>& positions) {
    const SheetLayoutSet set = LoadSheetLayouts();
    const SheetLayout* layout = FindSheetLayout(set.layouts, layoutName);
    if (!layout)
        basics::CannotWrite(fileName,
                            QStringLiteral("there is no label sheet \"%1\"").arg(layoutName));
    if (!LayoutFitsFormat(*layout, document.Format))
        basics::CannotWrite(fileName, QStringLiteral("the label sheet \"%1\" does not fit a "
                                                     "design of this label format")
                                          .arg(layoutName));
    ExportSheet({{QString(), &document}}, fileName, *layout, positions);
}

QString DesignMisfit(const SheetDesignFile& design, const SheetLayout& layout) {
    if (LayoutFitsFormat(layout, design.document->Format)) return {};
    return QStringLiteral(
               "the design '%1' is a %2 label, which the label sheet \"%3\" does "
               "not take")
        .arg(design.fileName, QLatin1String(surface::FormatOf(design.document->Format).name),
             layout.name);
}

void ExportSheet(const QList<SheetDesignFile>& designs, const QString& fileName,
                 const SheetLayout& layout, const QList<int>& positions) {
    for (const SheetDesignFile& d : designs)
        if (const QString misfit = DesignMisfit(d, layout); !misfit.isEmpty())
            basics::CannotWrite(fileName, misfit);
    QString why;
    const std::optional<QList<int>> placed =
        PositionsForDesigns(designs.size(), layout, positions, &why);
    if (!placed) basics::CannotWrite(fileName, why);
    const QList<int> chosen = *placed;
    QList<SheetDesign> sheetDesigns;
    for (const SheetDesignFile& d : designs) sheetDesigns.append(SheetDesignOf(*d.document));
    const QByteArray bytes = WritePdf([&](QPdfWriter& pdf, const imaging::RenderContext& context) {
        SheetChoice choice;
        choice.layoutName = layout.name;
        choice.positions = chosen;
        PrintSheets(pdf, layout, choice, DesignsOnPositions(sheetDesigns, chosen), context);
    });
    basics::WriteFileAtomically(fileName, bytes);
}

}  // namespace output

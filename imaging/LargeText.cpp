#include "imaging/LargeText.h"

#include <QFont>
#include <QGlyphRun>
#include <QPaintEngine>
#include <QPainter>
#include <QRawFont>
#include <QTextLayout>
#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "imaging/DeviceWindow.h"
#include "imaging/FontFaces.h"

namespace imaging {

namespace {

// Qt's raster engine caches glyphs up to this many device pixels (QT_MAX_CACHED_GLYPH_SIZE
// at its default); up to there its own drawing is fast, hinted and subpixel-placed.
constexpr double CachedGlyphPixels = 64;

bool PlainText(const QString& text) {
    for (const QChar c : text) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7F) return false;
        const QChar::Category category = c.category();
        if (category == QChar::Separator_Line || category == QChar::Separator_Paragraph)
            return false;
    }
    return true;
}

struct GlyphImage {
    QImage coverage;
    QPoint topLeft;
};

}  // namespace

bool DrawLargeText(QPainter& painter, const QFont& font, QPointF origin, const QString& text,
                   const QColor& color) {
    const QPaintEngine* engine = painter.paintEngine();
    if (!engine || engine->type() != QPaintEngine::Raster || !painter.device() ||
        painter.device()->devicePixelRatio() != 1)
        return false;
    const QTransform toDevice = painter.combinedTransform();
    const double scale = toDevice.m11();
    if (toDevice.type() > QTransform::TxScale || scale <= 0 ||
        std::abs(toDevice.m22() - scale) > 1e-9 * scale)
        return false;
    if (font.pixelSize() <= 0 || font.pixelSize() * scale <= CachedGlyphPixels) return false;
    if (font.underline() || font.strikeOut() || font.overline() || !PlainText(text)) return false;

    // Laid out as drawText lays out one line: no wrapping, the painter's direction, starting
    // at the origin whatever that direction.
    QTextLayout layout(text, font, painter.device());
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    option.setTextDirection(painter.layoutDirection());
    option.setAlignment(Qt::AlignLeft | Qt::AlignAbsolute);
    layout.setTextOption(option);
    layout.beginLayout();
    const QTextLine line = layout.createLine();
    layout.endLayout();
    if (!line.isValid()) return true;
    const QPointF start = origin - QPointF(0, line.y() + line.ascent());

    const QRect window = DeviceWindow(painter, toDevice);
    std::vector<GlyphImage> glyphs;
    QRect covered;
    for (const QGlyphRun& run : line.glyphRuns()) {
        QRawFont sized = run.rawFont();
        // One grey coverage map per glyph: outlines, no colour layers or bitmaps.
        if (!KindOfFace(sized).greyOutlines) return false;
        sized.setPixelSize(sized.pixelSize() * scale);
        const QList<quint32> indexes = run.glyphIndexes();
        const QList<QPointF> positions = run.positions();
        for (qsizetype i = 0; i < indexes.size(); ++i) {
            const QPointF at = toDevice.map(start + positions[i]);
            // FreeType puts a glyph's pen position on a whole pixel, its image's corner at
            // the floored bearings the bounding box reports.
            const QRectF box = sized.boundingRect(indexes[i]);
            const QPoint corner(int(std::lround(at.x()) + std::floor(box.x())),
                                int(std::lround(at.y()) + std::floor(box.y())));
            const QRect reach(
                corner, QSize(int(std::ceil(box.width())) + 1, int(std::ceil(box.height())) + 1));
            if (!reach.intersects(window)) continue;
            QImage coverage =
                sized.alphaMapForGlyph(indexes[i], QRawFont::PixelAntialiasing, QTransform());
            if (coverage.isNull()) continue;
            const QImage::Format format = coverage.format();
            if (format != QImage::Format_Alpha8 && format != QImage::Format_Grayscale8 &&
                format != QImage::Format_Indexed8)
                return false;
            const QRect where(corner, coverage.size());
            covered |= where & window;
            glyphs.push_back({std::move(coverage), corner});
        }
    }
    if (covered.isEmpty()) return true;

    // One coverage layer for the whole caption, each pixel as covered as its most covering
    // glyph, so that glyphs touching at their edges do not darken where they meet.
    QImage layer(covered.size(), QImage::Format_Alpha8);
    if (layer.isNull()) return false;
    layer.fill(0);
    for (const GlyphImage& glyph : glyphs) {
        const QRect part = QRect(glyph.topLeft, glyph.coverage.size()) & covered;
        for (int y = part.top(); y <= part.bottom(); ++y) {
            const uchar* from = glyph.coverage.constScanLine(y - glyph.topLeft.y()) +
                                (part.left() - glyph.topLeft.x());
            uchar* to = layer.scanLine(y - covered.top()) + (part.left() - covered.left());
            for (int x = 0; x < part.width(); ++x) to[x] = std::max(to[x], from[x]);
        }
    }
    // Coverage alone draws as black; any other colour is laid into it.
    if (color != QColor(Qt::black)) {
        std::array<QRgb, 256> shade;
        for (int a = 0; a < 256; ++a) {
            const int alpha = a * color.alpha() / 255;
            shade[size_t(a)] = qRgba(color.red() * alpha / 255, color.green() * alpha / 255,
                                     color.blue() * alpha / 255, alpha);
        }
        QImage coloured(covered.size(), QImage::Format_ARGB32_Premultiplied);
        if (coloured.isNull()) return false;
        for (int y = 0; y < covered.height(); ++y) {
            const uchar* from = layer.constScanLine(y);
            auto* to = reinterpret_cast<QRgb*>(coloured.scanLine(y));
            for (int x = 0; x < covered.width(); ++x) to[x] = shade[from[x]];
        }
        layer = std::move(coloured);
    }
    painter.save();
    painter.resetTransform();
    painter.drawImage(covered.topLeft(), layer);
    painter.restore();
    return true;
}

}  // namespace imaging

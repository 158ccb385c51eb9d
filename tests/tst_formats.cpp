// The label formats as records: every format's surface, page and folds; the case pieces'
// pages at true size; the window following the document's format.

#include <QAction>
#include <QDir>
#include <QMenu>
#include <QPainter>
#include <QProcess>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScreen>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>
#include <algorithm>
#include <cmath>

#include "basics/Units.h"
#include "design/Document.h"
#include "imaging/Picture.h"
#include "kit/ElementTestKit.h"
#include "kit/TestSupport.h"
#include "output/DiscRun.h"
#include "output/Export.h"
#include "output/LabelTemplates.h"
#include "output/Render.h"
#include "output/SheetLayout.h"
#include "output/SheetPrinter.h"
#include "surface/LabelFormat.h"
#include "surface/LabelGeometry.h"
#include "surface/LabelPictures.h"

using surface::LabelFormat;

Q_DECLARE_METATYPE(LabelFormat)

namespace {

constexpr double PointsPerMm = 72 / 25.4;
// A PDF page measures whole points: its size is the nearest, within half a point.
constexpr double HalfPointMm = 0.5 / PointsPerMm + 1e-3;

QString Tool(const char* name) {
    return QStandardPaths::findExecutable(QString::fromLatin1(name));
}

// The first page's size in millimetres, as pdfinfo reads it.
QSizeF PdfPageMm(const QString& pdf) {
    QProcess p;
    p.start(Tool("pdfinfo"), {pdf});
    p.waitForFinished(30000);
    const auto m = QRegularExpression(QStringLiteral("Page size:\\s+([0-9.]+) x ([0-9.]+) pts"))
                       .match(QString::fromLocal8Bit(p.readAllStandardOutput()));
    if (!m.hasMatch()) return {};
    return QSizeF(m.captured(1).toDouble(), m.captured(2).toDouble()) / PointsPerMm;
}

// A page of a PDF at `dpi`, in colour.
QImage RenderPdf(const QString& pdf, int dpi) {
    const QString prefix = pdf + QStringLiteral(".page");
    QProcess p;
    p.start(Tool("pdftoppm"), {QStringLiteral("-r"), QString::number(dpi),
                               QStringLiteral("-singlefile"), pdf, prefix});
    if (!p.waitForFinished(60000) || p.exitCode() != 0) return {};
    return QImage(prefix + QStringLiteral(".ppm"));
}

// Positions across a piece, in millimetres from its left edge, as the record places them on
// the surface.
QList<double> FoldsMm(LabelFormat format) {
    const double left = surface::FormatOf(format).PieceRect().left();
    QList<double> mm;
    for (double x : surface::FoldLines(format)) mm << (x - left) * basics::MillimetresPerPixel;
    return mm;
}

QList<double> SpinesMm(LabelFormat format) {
    const QRectF piece = surface::FormatOf(format).PieceRect();
    QList<double> mm;
    for (const QRectF& s : surface::Spines(format)) {
        mm << (s.left() - piece.left()) * basics::MillimetresPerPixel
           << (s.right() - piece.left()) * basics::MillimetresPerPixel;
        if (std::abs(s.top() - piece.top()) > 1e-9 || std::abs(s.height() - piece.height()) > 1e-9)
            mm << -1;  // a spine runs the piece's whole height
    }
    return mm;
}

bool Near(const QList<double>& a, const QList<double>& b) {
    if (a.size() != b.size()) return false;
    for (qsizetype i = 0; i < a.size(); ++i)
        if (std::abs(a[i] - b[i]) > 1e-6) return false;
    return true;
}

QString Text(const QList<double>& v) {
    QStringList s;
    for (double d : v) s << QString::number(d);
    return s.join(QStringLiteral(", "));
}

}  // namespace

class TestFormats : public QObject {
    Q_OBJECT
private slots:
    // Every format: its surface, the page an export gives, where it folds and where its spines
    // are; the classic formats keep the 501 by 490 surface and its page.
    void everyFormat_data() {
        QTest::addColumn<LabelFormat>("format");
        QTest::addColumn<QSize>("surface");
        QTest::addColumn<QSizeF>("pageMm");
        QTest::addColumn<QList<double>>("foldsMm");
        QTest::addColumn<QList<double>>("spinesMm");  // from, to of each
        QTest::addColumn<double>("frontMiddleMm");    // -1: the classic centre line
        const QSizeF classicPage(501 * 25.4 / 96, 490 * 25.4 / 96);
        using F = LabelFormat;
        QTest::newRow("Standard") << F::Standard << QSize(501, 490) << classicPage
                                  << QList<double>{} << QList<double>{} << -1.0;
        QTest::newRow("Jewel Case") << F::JewelCase << QSize(501, 490) << classicPage
                                    << QList<double>{} << QList<double>{} << -1.0;
        QTest::newRow("Mini Case") << F::MiniCase << QSize(501, 490) << classicPage
                                   << QList<double>{} << QList<double>{} << -1.0;
        QTest::newRow("Mini Disk") << F::MiniDisk << QSize(501, 490) << classicPage
                                   << QList<double>{} << QList<double>{} << -1.0;
        // A piece lies 25 pixels in from the surface's edges: 151 mm is 570.7 pixels.
        QTest::newRow("Tray Card")
            << F::TrayCard << QSize(621, 496) << QSizeF(151, 118) << QList<double>{6.5, 144.5}
            << QList<double>{0, 6.5, 144.5, 151} << 75.5;
        QTest::newRow("Booklet") << F::Booklet << QSize(965, 504) << QSizeF(242, 120)
                                 << QList<double>{121} << QList<double>{} << 181.5;
        QTest::newRow("DVD Cover")
            << F::DvdCover << QSize(1082, 742) << QSizeF(273, 183) << QList<double>{129.5, 143.5}
            << QList<double>{129.5, 143.5} << 208.25;
        QTest::newRow("Slim DVD Cover")
            << F::SlimDvdCover << QSize(1056, 742) << QSizeF(266, 183)
            << QList<double>{129.5, 136.5} << QList<double>{129.5, 136.5} << 201.25;
    }
    void everyFormat() {
        QFETCH(LabelFormat, format);
        QFETCH(QSize, surface);
        QFETCH(QSizeF, pageMm);
        QFETCH(QList<double>, foldsMm);
        QFETCH(QList<double>, spinesMm);
        QFETCH(double, frontMiddleMm);
        const surface::LabelFormatRecord& f = surface::FormatOf(format);
        QCOMPARE(surface::SurfaceRectOf(format), QRect(QPoint(0, 0), surface));
        QVERIFY2(Near(FoldsMm(format), foldsMm), qPrintable(Text(FoldsMm(format))));
        QVERIFY2(Near(SpinesMm(format), spinesMm), qPrintable(Text(SpinesMm(format))));
        const double middleMm =
            (f.TwiceCentreLine() / 2 / basics::TwipsPerPixel - f.PieceRect().left()) *
            basics::MillimetresPerPixel;
        if (frontMiddleMm < 0)
            QCOMPARE(f.TwiceCentreLine(), 7160.0);
        else
            QVERIFY2(std::abs(middleMm - frontMiddleMm) < 1e-6,
                     qPrintable(QString::number(middleMm)));

        design::Document doc;
        doc.SetFormat(format);
        doc.Surface.SetBackColor(0x00336699);
        // The classic bitmap is the whole surface; the printed page the piece alone.
        QCOMPARE(output::RenderDesign(doc).size(), surface);
        const QImage png = output::RenderAtDpi(doc, 300);
        QCOMPARE(png.size(), QSize(int(std::ceil(pageMm.width() / 25.4 * 300 - 1e-6)),
                                   int(std::ceil(pageMm.height() / 25.4 * 300 - 1e-6))));
        if (Tool("pdfinfo").isEmpty()) QSKIP("pdfinfo (poppler-utils) is not installed");
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("page.pdf"));
        output::ExportDesign(doc, pdf, output::ExportKind::Pdf);
        const QSizeF page = PdfPageMm(pdf);
        QVERIFY2(std::abs(page.width() - pageMm.width()) < HalfPointMm &&
                     std::abs(page.height() - pageMm.height()) < HalfPointMm,
                 qPrintable(QStringLiteral("%1 x %2 mm").arg(page.width()).arg(page.height())));
    }

    // A piece's page is the piece: its background reaches every edge of the page, with no
    // white frame and no guide, and with a bleed it reaches 3 mm further.
    void piecePages_data() {
        QTest::addColumn<LabelFormat>("format");
        QTest::addColumn<double>("bleedMm");
        QTest::newRow("Tray Card") << LabelFormat::TrayCard << 0.0;
        QTest::newRow("Tray Card, bleed") << LabelFormat::TrayCard << output::PrintShopBleedMm;
        QTest::newRow("DVD Cover, bleed") << LabelFormat::DvdCover << output::PrintShopBleedMm;
    }
    void piecePages() {
        QFETCH(LabelFormat, format);
        QFETCH(double, bleedMm);
        if (Tool("pdftoppm").isEmpty() || Tool("pdfinfo").isEmpty())
            QSKIP("pdftoppm or pdfinfo (poppler-utils) is not installed");
        design::Document doc;
        doc.SetFormat(format);
        constexpr QRgb Back = qRgb(0x99, 0x66, 0x33);
        doc.Surface.SetBackColor(0x00336699);
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("piece.pdf"));
        output::ExportDesign(doc, pdf, output::ExportKind::Pdf, 0, bleedMm);
        const QSizeF piece(surface::FormatOf(format).piece.widthMm,
                           surface::FormatOf(format).piece.heightMm);
        const QSizeF page = PdfPageMm(pdf);
        QVERIFY(std::abs(page.width() - piece.width() - 2 * bleedMm) < HalfPointMm);
        QVERIFY(std::abs(page.height() - piece.height() - 2 * bleedMm) < HalfPointMm);
        const QImage image = RenderPdf(pdf, 72);
        QVERIFY(!image.isNull());
        int off = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QRgb c = image.pixel(x, y);
                off += std::abs(qRed(c) - qRed(Back)) + std::abs(qGreen(c) - qGreen(Back)) +
                           std::abs(qBlue(c) - qBlue(Back)) >
                       6;
            }
        QCOMPARE(off, 0);
    }

    // A piece on plain paper, as `--sheet` and the print dialog print it: at true size in the
    // page's middle, on the page turned to landscape where it fits only so; crop marks in line
    // with its edges and fold marks in line with its folds, all outside it, 3 to 8 mm off; its
    // background runs 2 mm past its edges and no further. A run of discs prints its pages so
    // too.
    void piecesOnPlainPaper_data() {
        QTest::addColumn<LabelFormat>("format");
        QTest::addColumn<QString>("layout");
        QTest::addColumn<bool>("landscape");
        QTest::addColumn<bool>("run");
        for (const LabelFormat f : surface::PieceFormats) {
            const bool lying = f != LabelFormat::TrayCard;
            QTest::addRow("%s, A4", surface::FormatOf(f).name)
                << f << QStringLiteral("A4 with crop marks") << lying << false;
            QTest::addRow("%s, Letter", surface::FormatOf(f).name)
                << f << QStringLiteral("US Letter with crop marks") << lying << false;
        }
        QTest::newRow("DVD Cover, A4, a run of two")
            << LabelFormat::DvdCover << QStringLiteral("A4 with crop marks") << true << true;
    }
    void piecesOnPlainPaper() {
        QFETCH(LabelFormat, format);
        QFETCH(QString, layout);
        QFETCH(bool, landscape);
        QFETCH(bool, run);
        if (Tool("pdftoppm").isEmpty() || Tool("pdfinfo").isEmpty())
            QSKIP("pdftoppm or pdfinfo (poppler-utils) is not installed");
        const output::SheetLayoutSet set = output::LoadSheetLayouts(QString());
        const output::SheetLayout* l = output::FindSheetLayout(set.layouts, layout);
        QVERIFY(l);
        QVERIFY(output::LayoutFitsFormat(*l, format));
        for (const LabelFormat classic : surface::ClassicFormats)
            QVERIFY(!output::LayoutFitsFormat(*l, classic));

        design::Document doc;
        doc.SetFormat(format);
        doc.Surface.SetBackColor(0x00A0A0A0);
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("sheet.pdf"));
        if (run)
            output::ExportRunSheets(doc, {merge::Record{}, merge::Record{}}, pdf, *l, {});
        else
            output::ExportSheet(doc, pdf, layout, {});

        const QSizeF paper = landscape ? l->paperMm.transposed() : l->paperMm;
        const QSizeF page = PdfPageMm(pdf);
        QVERIFY2(std::abs(page.width() - paper.width()) < HalfPointMm &&
                     std::abs(page.height() - paper.height()) < HalfPointMm,
                 qPrintable(QStringLiteral("%1 x %2 mm").arg(page.width()).arg(page.height())));
        constexpr int Dpi = 400;
        const QImage image = RenderPdf(pdf, Dpi);
        QVERIFY(!image.isNull());
        const auto px = [](double mm) { return int(std::floor(mm / 25.4 * Dpi)); };
        const auto grey = [&](QPointF mm) { return qGray(image.pixel(px(mm.x()), px(mm.y()))); };
        // The middle of the dark pixels within 2 mm of a point, in mm.
        const auto mark = [&](QPointF aroundMm) -> std::optional<QPointF> {
            double sx = 0, sy = 0, sw = 0;
            for (int y = px(aroundMm.y() - 2); y <= px(aroundMm.y() + 2); ++y)
                for (int x = px(aroundMm.x() - 2); x <= px(aroundMm.x() + 2); ++x) {
                    if (!image.valid(x, y)) continue;
                    const int v = qGray(image.pixel(x, y));
                    if (v >= 100) continue;
                    sx += (100 - v) * (x + 0.5);
                    sy += (100 - v) * (y + 0.5);
                    sw += 100 - v;
                }
            if (sw == 0) return std::nullopt;
            return QPointF(sx, sy) / sw * (25.4 / Dpi);
        };
        const auto near = [](std::optional<QPointF> got, QPointF want) {
            if (!got) return QStringLiteral("no mark near (%1, %2) mm").arg(want.x()).arg(want.y());
            const QPointF d = *got - want;
            if (std::hypot(d.x(), d.y()) <= 0.1) return QString();
            return QStringLiteral("a mark at (%1, %2) mm, expected at (%3, %4) mm")
                .arg(got->x(), 0, 'f', 3)
                .arg(got->y(), 0, 'f', 3)
                .arg(want.x())
                .arg(want.y());
        };

        const surface::PieceGeometry& g = surface::FormatOf(format).piece;
        const QRectF piece(
            QPointF((paper.width() - g.widthMm) / 2, (paper.height() - g.heightMm) / 2),
            QSizeF(g.widthMm, g.heightMm));
        constexpr double MarkMiddle = 3 + 5.0 / 2;
        // The marks above and below the corners and folds say where the left and right edges
        // and the folds are; those beside the corners, where the paper has room, where the
        // top and bottom edges are.
        QList<double> across = {piece.left(), piece.right()};
        for (int i = 0; i < g.foldCount; ++i) across << piece.left() + g.foldsMm[i];
        for (const double x : across)
            for (const QPointF want :
                 {QPointF(x, piece.top() - MarkMiddle), QPointF(x, piece.bottom() + MarkMiddle)}) {
                const QString off = near(mark(want), want);
                QVERIFY2(off.isEmpty(), qPrintable(off));
            }
        if (piece.left() >= 3 + 5 + 0.5)
            for (const QPointF want : {QPointF(piece.left() - MarkMiddle, piece.top()),
                                       QPointF(piece.right() + MarkMiddle, piece.bottom())}) {
                const QString off = near(mark(want), want);
                QVERIFY2(off.isEmpty(), qPrintable(off));
            }
        // The background to 2 mm past the edges, white beyond, where the marks do not reach.
        const QPointF middle = piece.center();
        for (const double x : {piece.left() + 0.3, piece.left() - 1.7, piece.right() + 1.7})
            QVERIFY2(std::abs(grey({x, middle.y()}) - 160) <= 3, qPrintable(QString::number(x)));
        for (const double x : {piece.left() - 2.3, piece.right() + 2.3})
            QCOMPARE(grey({x, middle.y()}), 255);
        QCOMPARE(grey({piece.left(), piece.top() - 2.5}), 255);
        // No mark on the piece.
        int dark = 0;
        for (int y = px(piece.top()) + 2; y < px(piece.bottom()) - 2; ++y)
            for (int x = px(piece.left()) + 2; x < px(piece.right()) - 2; ++x)
                dark += qGray(image.pixel(x, y)) < 150;
        QCOMPARE(dark, 0);
    }

    // A piece on the case stock of the installed template library, as `--sheet` and the print
    // dialog print it: centred on the label (turned a quarter to the left where the label
    // lies the other way), inked to the label's edges plus the bleed its waste allows and no
    // further, the template's fold lines not printed. Measured from the PDF: each of the
    // four edges and a mark near the piece's top-left corner within 0.1 mm.
    void piecesOnCaseStock_data() {
        QTest::addColumn<LabelFormat>("format");
        QTest::addColumn<QString>("brand");
        QTest::addColumn<QString>("part");
        QTest::addColumn<bool>("turned");
        QTest::addColumn<double>("bleedMm");
        // 151 x 117.5 mm at (30, 160) mm on A4, no waste: the card's top and bottom trimmed.
        QTest::newRow("Tray Card on Hama 50432-2") << LabelFormat::TrayCard << "Hama"
                                                   << "50432-2" << false << 0.0;
        // 150 x 117.5 mm at (30.5, 154.5) mm, waste 5 mm of which 2 mm print.
        QTest::newRow("Tray Card on PEARL VM-5513-2") << LabelFormat::TrayCard << "PEARL"
                                                      << "VM-5513-2" << false << output::MaxBleedMm;
        // 184 x 275 mm standing at (13, 12.5) mm, waste 5 mm: the cover lies on it turned.
        QTest::newRow("DVD Cover on Hama 50435, turned") << LabelFormat::DvdCover << "Hama"
                                                         << "50435" << true << output::MaxBleedMm;
        // 4.75 x 9.5 in standing on Letter, no waste.
        QTest::newRow("Booklet on Neato 69143, turned") << LabelFormat::Booklet << "Neato"
                                                        << "69143" << true << 0.0;
    }
    void piecesOnCaseStock() {
        QFETCH(LabelFormat, format);
        QFETCH(QString, brand);
        QFETCH(QString, part);
        QFETCH(bool, turned);
        QFETCH(double, bleedMm);
        if (Tool("pdftoppm").isEmpty()) QSKIP("pdftoppm (poppler-utils) is not installed");
        const QString installed = QStringLiteral("/usr/share/libglabels-3.0/templates");
        if (!QDir(installed).exists())
            QSKIP("glabels-data is not installed (scripts/deps.sh installs it)");
        const output::LabelTemplateSet set = output::ReadLabelTemplates({installed});
        const auto found = std::find_if(
            set.layouts.begin(), set.layouts.end(),
            [&](const output::SheetLayout& l) { return l.brand == brand && l.part == part; });
        QVERIFY(found != set.layouts.end());
        const output::SheetLayout& l = *found;
        QVERIFY(l.IsCaseStock());
        QCOMPARE(l.Positions(), 1);
        for (const LabelFormat f : surface::AllLabelFormats)
            QCOMPARE(output::LayoutFitsFormat(l, f), f == format);
        QVERIFY2(std::abs(output::SheetBleedMm(l) - bleedMm) < 1e-9,
                 qPrintable(QString::number(output::SheetBleedMm(l))));

        // The back colour, and a black square near the piece's top-left corner.
        constexpr int MarkPx = 40;
        const QPointF markCentrePx(surface::PieceMarginPixels + 1.5 * MarkPx,
                                   surface::PieceMarginPixels + 1.5 * MarkPx);
        design::DesignData data;
        data.format = format;
        data.backColor = basics::OleColor(0x00E0D0C0);
        design::PictureItem mark;
        mark.index = 1;
        QImage black(MarkPx, MarkPx, QImage::Format_RGB32);
        black.fill(Qt::black);
        mark.picture = imaging::Picture(black);
        mark.frame =
            QRectF((markCentrePx - QPointF(MarkPx, MarkPx) / 2) * 15, QSizeF(MarkPx, MarkPx) * 15);
        data.items.push_back(mark);
        data.state.NextImageIndex = 2;
        design::Document doc;
        doc.Assign(data);
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("stock.pdf"));
        output::ExportSheet({{pdf, &doc}}, pdf, l, {});

        constexpr int Dpi = 400;
        const QImage image = RenderPdf(pdf, Dpi);
        QVERIFY(!image.isNull());
        QVERIFY(std::abs(image.width() - l.paperMm.width() / 25.4 * Dpi) < 2);
        QVERIFY(std::abs(image.height() - l.paperMm.height() / 25.4 * Dpi) < 2);
        constexpr double PixelMm = 25.4 / Dpi;
        const int backGrey = qGray(qRgb(0xC0, 0xD0, 0xE0));
        // How much of a pixel the back colour covers, from its grey.
        const auto cover = [&](int x, int y) {
            return std::clamp((255.0 - qGray(image.pixel(x, y))) / (255.0 - backGrey), 0.0, 1.0);
        };
        // Where the ink begins, walking from `from` (pixels) one pixel a step along `step`:
        // the first inked pixel, less the part of it that is not inked, in mm along the walk.
        const auto edge = [&](QPoint from, QPoint step) -> double {
            for (QPoint at = from; image.valid(at); at += step) {
                const double c = cover(at.x(), at.y());
                if (c < 0.02) continue;
                const double along = step.x() != 0 ? at.x() : at.y();
                const bool forward = step.x() + step.y() > 0;
                return (forward ? along + 1 - c : along + c) * PixelMm;
            }
            return -1;
        };
        const QRectF label(l.centresMm[0] - QPointF(l.labelMm.width(), l.labelMm.height()) / 2,
                           l.labelMm);
        const QRectF inked = label.adjusted(-bleedMm, -bleedMm, bleedMm, bleedMm);
        const QPoint middle = (label.center() / PixelMm).toPoint();
        const struct {
            const char* side;
            double got, want;
        } edges[] = {
            {"left", edge({0, middle.y()}, {1, 0}), inked.left()},
            {"right", edge({image.width() - 1, middle.y()}, {-1, 0}), inked.right()},
            {"top", edge({middle.x(), 0}, {0, 1}), inked.top()},
            {"bottom", edge({middle.x(), image.height() - 1}, {0, -1}), inked.bottom()},
        };
        for (const auto& e : edges) {
            qInfo("%s edge at %.3f mm, the label's plus the bleed at %.3f mm", e.side, e.got,
                  e.want);
            QVERIFY2(std::abs(e.got - e.want) <= 0.1,
                     qPrintable(QStringLiteral("the %1 edge at %2 mm, expected at %3 mm")
                                    .arg(QLatin1String(e.side))
                                    .arg(e.got, 0, 'f', 3)
                                    .arg(e.want, 0, 'f', 3)));
        }

        // The mark where the piece's corner goes: upright, or turned a quarter to the left,
        // the piece's top along the label's left edge.
        const QRectF piece = surface::FormatOf(format).PieceRect();
        const QPointF fromCentre = (markCentrePx - piece.center()) * basics::MillimetresPerPixel;
        const QPointF want =
            label.center() + (turned ? QPointF(fromCentre.y(), -fromCentre.x()) : fromCentre);
        double sx = 0, sy = 0, sw = 0;
        const int reach = int(8 / PixelMm);
        const QPoint around = (want / PixelMm).toPoint();
        for (int y = around.y() - reach; y <= around.y() + reach; ++y)
            for (int x = around.x() - reach; x <= around.x() + reach; ++x) {
                if (!image.valid(x, y)) continue;
                const double w = std::max(0, 100 - qGray(image.pixel(x, y)));
                sx += w * (x + 0.5);
                sy += w * (y + 0.5);
                sw += w;
            }
        QVERIFY2(sw > 0, "no mark");
        const QPointF got = QPointF(sx, sy) / sw * PixelMm;
        QVERIFY2(std::hypot(got.x() - want.x(), got.y() - want.y()) <= 0.1,
                 qPrintable(QStringLiteral("the mark at (%1, %2) mm, expected at (%3, %4) mm")
                                .arg(got.x(), 0, 'f', 3)
                                .arg(got.y(), 0, 'f', 3)
                                .arg(want.x(), 0, 'f', 3)
                                .arg(want.y(), 0, 'f', 3)));

        // Nothing but the back colour on the label away from the mark: no fold line, no
        // outline.
        int stray = 0;
        const QRectF markArea(want - QPointF(8, 8), QSizeF(16, 16));
        for (int y = int((label.top() + 0.3) / PixelMm); y < int((label.bottom() - 0.3) / PixelMm);
             ++y)
            for (int x = int((label.left() + 0.3) / PixelMm);
                 x < int((label.right() - 0.3) / PixelMm); ++x)
                if (!markArea.contains(QPointF(x, y) * PixelMm))
                    stray += std::abs(qGray(image.pixel(x, y)) - backGrey) > 6;
        QCOMPARE(stray, 0);
    }

    // A piece's background picture covers the piece and its bleed, its proportions kept,
    // whatever its own size: a picture wider than the piece is cut at its sides, one
    // narrower at its top and bottom. A classic format keeps it at its own size at the
    // surface's corner.
    void backgroundPictureCoversThePiece_data() {
        QTest::addColumn<LabelFormat>("format");
        QTest::addColumn<QSize>("picture");
        QTest::newRow("Tray Card, small and wide") << LabelFormat::TrayCard << QSize(90, 30);
        QTest::newRow("DVD Cover, large and tall") << LabelFormat::DvdCover << QSize(900, 1400);
        QTest::newRow("Standard") << LabelFormat::Standard << QSize(90, 30);
    }
    void backgroundPictureCoversThePiece() {
        QFETCH(LabelFormat, format);
        QFETCH(QSize, picture);
        design::Document doc;
        doc.SetFormat(format);
        doc.Surface.SetBackColor(basics::White);
        QImage image(picture, QImage::Format_RGB32);
        image.fill(QColor(0, 0, 200));
        // A red frame two pixels wide: where the picture's edges land.
        QPainter p(&image);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(200, 0, 0));
        p.drawRect(image.rect());
        p.setBrush(QColor(0, 0, 200));
        p.drawRect(image.rect().adjusted(2, 2, -2, -2));
        p.end();
        doc.Surface.SetPicture(imaging::Picture(image));
        // The design itself, as the screen and the piece's pages show it: no label edge
        // whitens its outside.
        QImage out(surface::SurfaceRectOf(format).size(), QImage::Format_RGB32);
        QPainter painter(&out);
        output::Render(painter, doc, out.rect(), {.target = imaging::RenderTarget::Bitmap},
                       {.labelEdges = false});
        painter.end();
        const auto blue = [&](QPointF at) {
            const QRgb c = out.pixel(at.toPoint());
            return qBlue(c) > 150 && qRed(c) < 60;
        };
        if (!surface::IsPiece(format)) {
            QVERIFY(blue(QPointF(picture.width() / 2, picture.height() / 2)));
            QCOMPARE(out.pixel(picture.width() + 3, picture.height() / 2) | 0xFF000000u,
                     qRgb(255, 255, 255));
            return;
        }
        const double bleed = surface::PieceBleedMm / basics::MillimetresPerPixel;
        const QRectF piece = surface::FormatOf(format).PieceRect();
        const QRectF covered = piece.adjusted(-bleed, -bleed, bleed, bleed);
        // The piece and its bleed in the picture to the last pixel; outside it the back
        // colour.
        const auto painted = [&](QPointF at) { return qGreen(out.pixel(at.toPoint())) < 80; };
        for (const QPointF at :
             {covered.topLeft() + QPointF(1, 1), covered.bottomRight() - QPointF(1, 1),
              QPointF(covered.left() + 1, covered.bottom() - 1),
              QPointF(covered.right() - 1, covered.top() + 1), piece.center()})
            QVERIFY2(painted(at), qPrintable(QStringLiteral("%1, %2").arg(at.x()).arg(at.y())));
        QVERIFY(blue(piece.center()));
        for (const QPointF at :
             {covered.topLeft() - QPointF(3, 3), covered.bottomRight() + QPointF(2, 2)})
            QCOMPARE(out.pixel(at.toPoint()) | 0xFF000000u, qRgb(255, 255, 255));
        // Scaled to cover, proportions kept: one pair of opposite edges of the picture meets
        // the covered frame (the red frame shows there), the other is cut away.
        const bool wider =
            double(picture.width()) / picture.height() > covered.width() / covered.height();
        const QPointF edge = wider ? QPointF(covered.center().x(), covered.top() + 0.5)
                                   : QPointF(covered.left() + 0.5, covered.center().y());
        const QPointF cut = wider ? QPointF(covered.left() + 0.5, covered.center().y())
                                  : QPointF(covered.center().x(), covered.top() + 0.5);
        QVERIFY(qRed(out.pixel(edge.toPoint())) > 120);
        QVERIFY(blue(cut));
    }

    // The guides are the screen's: the classic bitmap of a piece shows the back colour on the
    // folds, the screen's drawing shows the guide there.
    void guidesStayOnTheScreen() {
        design::Document doc;
        doc.SetFormat(LabelFormat::TrayCard);
        doc.Surface.SetBackColor(basics::White);
        const int fold = int(surface::FoldLines(LabelFormat::TrayCard).front());
        const int middle = surface::SurfaceRectOf(LabelFormat::TrayCard).height() / 2;
        const QImage saved = output::RenderDesign(doc);
        for (int y = middle - 8; y < middle + 8; ++y)
            QCOMPARE(saved.pixel(fold, y) | 0xFF000000u, qRgb(255, 255, 255));
        QImage screen(surface::SurfaceRectOf(LabelFormat::TrayCard).size(), QImage::Format_RGB32);
        QPainter painter(&screen);
        output::Render(painter, doc, screen.rect(), {.target = imaging::RenderTarget::Screen},
                       {.labelEdges = false, .guides = true});
        painter.end();
        int dark = 0;
        for (int y = middle - 8; y < middle + 8; ++y) dark += qGray(screen.pixel(fold, y)) < 128;
        QVERIFY(dark >= 4);
    }

    // The piece menu's button can be seen and hit in every format: an arrow at least 15
    // pixels wide inside the toolbar and the window, after the option buttons, over none of
    // the toolbar's other controls, taking the click at its middle and opening the menu.
    void pieceMenuWithinReach_data() {
        QTest::addColumn<LabelFormat>("format");
        for (const LabelFormat f : surface::AllLabelFormats)
            QTest::newRow(surface::FormatOf(f).name) << f;
    }
    void pieceMenuWithinReach() {
        QFETCH(LabelFormat, format);
        LoadedWindow t;
        frmLabel& w = t.w();
        // Standard: the window as it opens.
        if (format != LabelFormat::Standard) w.SelectFormat(format);
        QToolButton* button = w.PieceFormats;
        QVERIFY(button->isVisible());
        QVERIFY(!button->toolTip().isEmpty());
        const QRect shown(button->mapTo(&w, QPoint()), button->size());
        const auto inWindow = [&](const QWidget* c) {
            return QRect(c->mapTo(&w, QPoint()), c->size());
        };
        const QString where = QStringLiteral("(%1, %2) %3 x %4")
                                  .arg(shown.x())
                                  .arg(shown.y())
                                  .arg(shown.width())
                                  .arg(shown.height());
        QVERIFY2(shown.width() >= 15 && shown.height() >= 16, qPrintable(where));
        QVERIFY2(inWindow(w.Toolbar1).contains(shown) && w.rect().contains(shown),
                 qPrintable(where));
        for (const QRadioButton* o : {w.Option1, w.Option2, w.Option3, w.Option4}) {
            QVERIFY2(!inWindow(o).intersects(shown), qPrintable(where));
            QVERIFY(shown.left() >= inWindow(o).right());
        }
        for (QToolBar* bar : {w.Toolbar1, w.Toolbar2})
            for (QAction* a : bar->actions()) {
                const QWidget* other = bar->widgetForAction(a);
                if (!other || other == button || !other->isVisible()) continue;
                // The about button's blank margin may lie under the arrow, its picture's ink never.
                const QSize icon = bar->iconSize();
                const QImage ink = a->icon().pixmap(icon).toImage();
                const QPoint corner =
                    inWindow(other).topLeft() +
                    QPoint(other->width() - icon.width(), other->height() - icon.height()) / 2;
                const double ratio = ink.devicePixelRatio();
                for (int x = 0; x < ink.width(); ++x)
                    for (int y = 0; y < ink.height(); ++y)
                        if (qAlpha(ink.pixel(x, y)) > 25 &&
                            shown.contains(corner + QPoint(int(x / ratio), int(y / ratio))))
                            QFAIL(qPrintable(where + QStringLiteral(" over ") + a->objectName()));
            }
        QCOMPARE(t.WidgetAt(shown.center()), static_cast<QWidget*>(button));

        // A click there opens the menu of the pieces.
        QMenu* opened = nullptr;
        QTimer::singleShot(0, &w, [&] {
            opened = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (opened) opened->close();
        });
        QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
        QCOMPARE(opened, button->menu());
    }

    // The window follows the document's format: a piece from the menu after the option
    // buttons unsets them, grows the surface and the window to the piece, starts new text on
    // the front panel; undo brings the option button, the surface and the window back.
    void windowFollowsTheFormat_data() {
        QTest::addColumn<LabelFormat>("format");
        for (const LabelFormat f : surface::PieceFormats)
            QTest::newRow(surface::FormatOf(f).name) << f;
    }
    void windowFollowsTheFormat() {
        QFETCH(LabelFormat, format);
        LoadedWindow t;
        frmLabel& w = t.w();
        const QSize classicWindow = w.size();
        const QRect classicSurface = w.picBG->geometry();
        QAction* entry = nullptr;
        for (QAction* a : w.PieceFormats->menu()->actions())
            if (a->data().toInt() == int(format)) entry = a;
        QVERIFY(entry);
        // After the block of option buttons, never over it.
        QVERIFY(w.PieceFormats->mapTo(&w, QPoint()).x() >=
                w.Option4->mapTo(&w, QPoint(w.Option4->width(), 0)).x());
        entry->trigger();

        QCOMPARE(w.Doc.Format, format);
        for (QRadioButton* o : {w.Option1, w.Option2, w.Option3, w.Option4})
            QVERIFY(!o->isChecked());
        QVERIFY(entry->isChecked());
        const QSize surface = surface::SurfaceRectOf(format).size();
        // The surface at its zoom (ZoomFollowsTheScreen), the window around it, never narrower
        // than the classic window.
        const double zoom = w.SurfaceZoom();
        const QSize shown(qRound(surface.width() * zoom), qRound(surface.height() * zoom));
        QCOMPARE(w.picBG->size(), shown);
        QCOMPARE(w.width(), classicWindow.width() + std::max(0, shown.width() - 501));
        QCOMPARE(w.height(), classicWindow.height() + shown.height() - 490);
        for (forms::PictureBox* m : w.Masks()) QVERIFY(!m->isVisible());
        QVERIFY(w.VisiblePrintMask()->isVisible());
        QCOMPARE(w.imgTMP.Handle(), surface::Overlay(format).Handle());

        // On the piece the surface takes the clicks, beyond it the screen mask.
        const QRectF piece = surface::FormatOf(format).PieceRect();
        QCOMPARE(t.WidgetAt(t.SurfacePoint(piece.center())), static_cast<QWidget*>(w.picBG));
        QVERIFY(t.WidgetAt(t.SurfacePoint({5, 5})) != w.picBG);

        w.InsertText();
        const forms::Label& text = w.lblCD(1);
        const surface::PieceGeometry& g = surface::FormatOf(format).piece;
        const double centreMm =
            ((text.Left() + text.Width() / 2) / basics::TwipsPerPixel - piece.left()) *
            basics::MillimetresPerPixel;
        QVERIFY2(centreMm > g.front.fromMm && centreMm < g.front.toMm,
                 qPrintable(QString::number(centreMm)));
        const double topMm =
            (text.Top() / basics::TwipsPerPixel - piece.top()) * basics::MillimetresPerPixel;
        QVERIFY(topMm > 0 && topMm < g.heightMm);
        w.RecordStep();

        w.Undo();  // the text
        w.Undo();  // the format
        QCOMPARE(w.Doc.Format, LabelFormat::Standard);
        QVERIFY(w.Option1->isChecked());
        QVERIFY(!entry->isChecked());
        QVERIFY(w.picMain->isVisible() && w.picCD->isVisible());
        QCOMPARE(w.size(), classicWindow);
        QCOMPARE(w.picBG->geometry(), classicSurface);
        w.Redo();
        QCOMPARE(w.Doc.Format, format);
        QVERIFY(!w.Option1->isChecked());
        QCOMPARE(w.picBG->size(), shown);
    }

    // Each format opens at its zoom: the classic ones at 100 %, a piece at 100 % where the
    // window then fits the screen, else as large as fits. Ctrl+plus and Ctrl+minus step by a
    // quarter, Ctrl+0 goes back to 100 %; the design is untouched, the surface still hits
    // its elements under the pointer, and another format starts at its own zoom again.
    void zoomFollowsTheScreen_data() {
        QTest::addColumn<LabelFormat>("format");
        for (const LabelFormat f : surface::AllLabelFormats)
            QTest::newRow(surface::FormatOf(f).name) << f;
    }
    void zoomFollowsTheScreen() {
        QFETCH(LabelFormat, format);
        LoadedWindow t;
        frmLabel& w = t.w();
        QVERIFY(kit::Activate(t));
        const QSize classicWindow = w.frameGeometry().size();
        w.SelectFormat(format);
        const QSize surface = surface::SurfaceRectOf(format).size();
        const QRect screen = w.screen()->availableGeometry();
        const QSize around = classicWindow - QSize(501, 490);
        const double fit = std::min(double(screen.width() - around.width()) / surface.width(),
                                    double(screen.height() - around.height()) / surface.height());
        const double opening = surface::IsPiece(format) ? std::min(1.0, fit) : 1.0;
        QVERIFY2(std::abs(w.SurfaceZoom() - opening) < 1e-9,
                 qPrintable(QStringLiteral("%1, expected %2").arg(w.SurfaceZoom()).arg(opening)));
        if (surface::IsPiece(format)) QVERIFY(screen.contains(w.frameGeometry()));

        // An element under the pointer at any zoom.
        w.InsertText();
        const forms::Label& text = w.lblCD(1);
        const QPointF middle((text.Left() + text.Width() / 2) / basics::TwipsPerPixel,
                             (text.Top() + text.Height() / 2) / basics::TwipsPerPixel);
        const auto zoomBy = [&](Qt::Key key) {
            QTest::keyClick(w.windowHandle(), key, Qt::ControlModifier);
        };
        zoomBy(Qt::Key_Plus);
        QVERIFY(std::abs(w.SurfaceZoom() - opening * 1.25) < 1e-9);
        QCOMPARE(w.picBG->size(), QSize(qRound(surface.width() * w.SurfaceZoom()),
                                        qRound(surface.height() * w.SurfaceZoom())));
        QCOMPARE(t.WidgetAt(t.SurfacePoint(middle)), static_cast<QWidget*>(w.picBG));
        QVERIFY(w.Doc.Surface.HitTest(middle) != nullptr);
        zoomBy(Qt::Key_Minus);
        zoomBy(Qt::Key_Minus);
        QVERIFY(std::abs(w.SurfaceZoom() - opening / 1.25) < 1e-9);
        zoomBy(Qt::Key_0);
        QCOMPARE(w.SurfaceZoom(), 1.0);
        QCOMPARE(w.picBG->size(), surface);
        QVERIFY(std::abs(text.Left() + text.Width() / 2 - middle.x() * basics::TwipsPerPixel) <
                0.01);
        QVERIFY(w.Doc.Format == format);

        // Another format opens at its own zoom again.
        zoomBy(Qt::Key_Minus);
        QCOMPARE(w.SurfaceZoom(), 0.8);
        w.SelectFormat(format == LabelFormat::Standard ? LabelFormat::JewelCase
                                                       : LabelFormat::Standard);
        QCOMPARE(w.SurfaceZoom(), 1.0);
    }
};

QTEST_MAIN(TestFormats)
#include "tst_formats.moc"

// Turned and arched captions in the program: where the design's captions are drawn around the
// label's centre, in every output, and how a person shapes them with the Label menu's dialog,
// drags them round the ring, clicks, edits and undoes them.

#include <QDoubleSpinBox>
#include <QHelpEvent>
#include <QMenu>
#include <QPainter>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QToolTip>
#include <QtTest>
#include <cmath>
#include <numbers>

#include "basics/Units.h"
#include "design/DesignHistory.h"
#include "design/Document.h"
#include "forms/FaceFont.h"
#include "kit/Angles.h"
#include "kit/ElementTestKit.h"
#include "output/Export.h"
#include "output/Render.h"
#include "surface/LabelGeometry.h"
#include "surface/SurfaceGeometry.h"
#include "window/frmPopUp.h"
#include "window/frmTextShape.h"

using namespace basics;
using namespace imaging;
using namespace forms;
using surface::LabelFormat;
using Kind = TextShape::Kind;
using Side = TextShape::Side;

Q_DECLARE_METATYPE(imaging::TextShape)
Q_DECLARE_METATYPE(LabelFormat)

namespace {

constexpr double Pi = std::numbers::pi;
// A 600-dpi device pixel, in surface pixels.
constexpr double DevicePixel600 = 96.0 / 600.0;

using kit::ClockAngle;
using kit::Length;

Label& AddText(design::Document& doc, int16_t index, const QString& caption, double points,
               const TextShape& shape, OleColor colour = Black) {
    Label& l = doc.lblCD.Load(index);
    l.SetCaption(caption);
    l.SetFontSize(points);
    l.SetForeColor(colour);
    l.Move(1500, 1000 + 400 * index);
    l.SetShape(shape);
    l.SetVisible(true);
    doc.State.NextLabelIndex = int16_t(std::max<int>(doc.State.NextLabelIndex, index + 1));
    return l;
}

// Surface pixels of an image drawn `scale` times larger where red ink lies: the captions
// are red, the label's edges black and grey, the rest white.
std::vector<QPointF> RedInk(const QImage& image, double scale) {
    std::vector<QPointF> points;
    for (int y = 0; y < image.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            if (qRed(line[x]) - std::max(qGreen(line[x]), qBlue(line[x])) > 60)
                points.push_back(QPointF(x + 0.5, y + 0.5) / scale);
    }
    return points;
}

QString FirstDifference(const QImage& a, const QImage& b) {
    if (a.size() != b.size()) return QStringLiteral("sizes differ");
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y))
                return QStringLiteral("pixel %1, %2 differs").arg(x).arg(y);
    return QString();
}

QString Run(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(60000) || process.exitCode() != 0) return QString();
    return QString::fromUtf8(process.readAllStandardOutput());
}

// Mouse events with keys held, sent to the window as a person's would be.
void SendMouse(LoadedWindow& lw, QEvent::Type type, QPoint at, Qt::MouseButton button,
               Qt::MouseButtons buttons, Qt::KeyboardModifiers keys) {
    QWindow* window = lw.w().windowHandle();
    const QPointF local(at);
    QMouseEvent event(type, local, local, window->mapToGlobal(local), button, buttons, keys);
    QApplication::sendEvent(window, &event);
    QApplication::processEvents();
}

// A window point on the drawn caption: the middle of its letters.
QPoint OnCaption(LoadedWindow& lw, const Label& l) {
    return lw.SurfacePoint(l.CaptionMiddle());
}

// A text inserted from the toolbar, made current, arched and recorded as it stands.
Label& ArchedText(LoadedWindow& lw, const TextShape& shape, const QString& caption = {}) {
    kit::ClickToolbar(lw, "kText");
    Label& l = lw.w().lblCD(lw.w().State.NextLabelIndex - 1);
    if (!caption.isEmpty()) l.SetCaption(caption);
    l.SetShape(shape);
    lw.w().RecordStep();
    return l;
}

}  // namespace

class TestTextShapes : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { forms::RegisterTahoma(); }

    // --- The design's captions, drawn ---------------------------------------------------

    // An arched caption curves around its label's centre (the ring's, or the insert's): each
    // glyph's baseline point on the circle of the radius kept in twips, within half a 600-dpi
    // pixel, its top outward over the top and inward under the bottom within half a degree,
    // the caption's middle at its angle; and the render routine draws its ink there, at 600
    // dpi in bands.
    void archesFollowTheLabelsCentre_data() {
        QTest::addColumn<LabelFormat>("format");
        QTest::addColumn<TextShape>("shape");
        for (const double angle : {0.0, 135.0, 250.0})
            for (const Side side : {Side::Top, Side::Bottom}) {
                const char* s = side == Side::Top ? "top" : "bottom";
                QTest::addRow("Standard, r 1650 at %g, %s", angle, s)
                    << LabelFormat::Standard << TextShape::Arched(angle, 1650, side);
                QTest::addRow("Standard, r 3000 at %g, %s", angle, s)
                    << LabelFormat::Standard << TextShape::Arched(angle, 3000, side);
            }
        QTest::newRow("Mini Disk, automatic at 6 o'clock")
            << LabelFormat::MiniDisk << TextShape::Arched(180, 1500, Side::Auto);
        QTest::newRow("Jewel Case, spaced out over the top")
            << LabelFormat::JewelCase << TextShape::Arched(20, 2400, Side::Top, 40);
        QTest::newRow("Mini Case, under the bottom")
            << LabelFormat::MiniCase << TextShape::Arched(200, 1700, Side::Bottom);
    }
    void archesFollowTheLabelsCentre() {
        QFETCH(LabelFormat, format);
        QFETCH(TextShape, shape);
        design::Document doc;
        doc.SetFormat(format);
        const Label& l = AddText(doc, 1, QStringLiteral("ARCHED TITLE 2026"), 14, shape, 0x0000FF);
        const QPointF centre = surface::LabelCentre(format);
        const double r = shape.radius / TwipsPerPixel;
        QVERIFY(l.Shaped());
        const bool top = l.Shaped()->ResolvedSide() == Side::Top;
        QCOMPARE(top, shape.side == Side::Top || (shape.side == Side::Auto && shape.angle <= 90));

        const auto& placed = l.Shaped()->Placements();
        QCOMPARE(placed.size(), size_t(17));
        double low = 1e9, high = -1e9;
        for (const auto& p : placed) {
            const QPointF radial = p.baselineMiddle - centre;
            QVERIFY2(std::abs(Length(radial) - r) <= DevicePixel600 / 2,
                     qPrintable(QStringLiteral("%1 from the centre").arg(Length(radial))));
            const QPointF out = radial / Length(radial);
            const double cosine = (top ? 1 : -1) * (out.x() * p.up.x() + out.y() * p.up.y());
            QVERIFY2(cosine >= std::cos(0.5 * Pi / 180), "a glyph's top points elsewhere");
            const double at = ClockAngle(radial, shape.angle);
            const double half = p.advance / 2 / r * 180 / Pi;
            low = std::min(low, at - half);
            high = std::max(high, at + half);
        }
        QVERIFY2(std::abs((low + high) / 2 - shape.angle) < 0.05,
                 qPrintable(QStringLiteral("middle at %1").arg((low + high) / 2)));

        const QImage image = output::RenderAtDpi(doc, 600, 3);
        const std::vector<QPointF> ink = RedInk(image, 600 / 96.0);
        QVERIFY(ink.size() > 1000);
        const QFontMetricsF metrics(Label::LayoutFont(l.Font()));
        double inkLow = 1e9, inkHigh = -1e9;
        for (const QPointF& p : ink) {
            const double d = Length(p - centre);
            // Over the top the letters stand outward of the baseline, under the bottom inward.
            const double out = top ? d - r : r - d;
            QVERIFY2(out > -metrics.descent() - 1 && out < metrics.ascent() + 1,
                     qPrintable(QStringLiteral("ink %1 beyond the baseline").arg(out)));
            const double at = ClockAngle(p - centre, shape.angle);
            inkLow = std::min(inkLow, at);
            inkHigh = std::max(inkHigh, at);
        }
        QVERIFY(inkLow >= low - 0.5 && inkHigh <= high + 0.5);
        QVERIFY2(std::abs((inkLow + inkHigh) / 2 - shape.angle) < 1.5,
                 qPrintable(QStringLiteral("ink from %1 to %2").arg(inkLow).arg(inkHigh)));
    }

    // Choosing another format moves the arched captions to its label's centre; turned and
    // straight captions keep their frames.
    void formatMovesArchedCaptions() {
        design::Document doc;
        const Label& arched =
            AddText(doc, 1, QStringLiteral("Arched"), 12, TextShape::Arched(90, 1200));
        const Label& turned = AddText(doc, 2, QStringLiteral("Turned"), 12, TextShape::Turned(90));
        const QPointF before = turned.Shaped()->Placements().front().baselineMiddle;
        for (const LabelFormat format : surface::AllLabelFormats) {
            doc.SetFormat(format);
            const QPointF centre = surface::LabelCentre(format);
            for (const auto& p : arched.Shaped()->Placements())
                QVERIFY(std::abs(Length(p.baselineMiddle - centre) - 80) < 1e-6);
            QCOMPARE(turned.Shaped()->Placements().front().baselineMiddle, before);
        }
        // A design assigned with its format takes its centre with it.
        design::DesignData data = doc.Data();
        data.format = LabelFormat::Standard;
        design::Document other;
        other.SetFormat(LabelFormat::MiniCase);
        other.Assign(data);
        const QPointF centre = surface::LabelCentre(LabelFormat::Standard);
        const QPointF first = other.lblCD(1).Shaped()->Placements().front().baselineMiddle;
        QVERIFY(std::abs(Length(first - centre) - 80) < 1e-6);
    }

    // A caption turned by a whole number of turns is a straight caption, to the pixel, on
    // every target: the 1:1 bitmap, a screen at device pixel ratio 2, a 600-dpi image in bands.
    void wholeTurnsDrawAsStraight_data() {
        QTest::addColumn<double>("angle");
        QTest::addColumn<QString>("target");
        for (const double angle : {0.0, 360.0, -720.0})
            for (const char* target : {"bitmap", "screen at 2", "600 dpi"})
                QTest::addRow("%g degrees, %s", angle, target) << angle << target;
    }
    void wholeTurnsDrawAsStraight() {
        QFETCH(double, angle);
        QFETCH(QString, target);
        auto draw = [&](const TextShape& shape) {
            design::Document doc;
            AddText(doc, 1, QStringLiteral("Spine 0"), 12, shape);
            AddText(doc, 2, QStringLiteral("Big bold title"), 48, shape).SetFontBold(true);
            doc.lblCD(2).SetFontUnderline(true);
            if (target == QLatin1String("bitmap")) return output::RenderDesign(doc);
            if (target == QLatin1String("600 dpi")) return output::RenderAtDpi(doc, 600, 3);
            QImage image(1002, 980, QImage::Format_RGB32);
            image.setDevicePixelRatio(2);
            QPainter painter(&image);
            output::Render(painter, doc, surface::SurfaceRect, {.target = RenderTarget::Screen},
                           {.labelEdges = false});
            return image;
        };
        const QImage turned = draw(TextShape::Turned(angle));
        const QImage straight = draw(TextShape());
        QVERIFY2(turned == straight, qPrintable(FirstDifference(turned, straight)));
    }

    // A 600-dpi image drawn in bands on several threads equals one painter's drawing, with
    // arched and turned captions across the bands' seams.
    void bandsEqualOnePainter() {
        design::Document doc;
        doc.Surface.SetBackColor(0xE0F0FF);
        AddText(doc, 1, QStringLiteral("Down the right side of the disc"), 18,
                TextShape::Arched(90, 3000), 0x2040C0)
            .SetFontUnderline(true);
        AddText(doc, 2, QStringLiteral("Over the top"), 24, TextShape::Arched(0, 1200, Side::Top));
        AddText(doc, 3, QStringLiteral("Under the bottom"), 12,
                TextShape::Arched(180, 1500, Side::Bottom), 0x0000FF);
        Label& spine = AddText(doc, 4, QStringLiteral("Spine"), 36, TextShape::Turned(90));
        spine.Move(300, 2400);
        const QImage banded = output::RenderAtDpi(doc, 600, 3);
        const QImage whole = output::RenderAtDpi(doc, 600, 1);
        QVERIFY2(banded == whole, qPrintable(FirstDifference(banded, whole)));
    }

    // The PDF export keeps shaped captions as text in embedded fonts: pdftotext reads the
    // words of captions over the top, under the bottom and down a spine, in their order,
    // right-to-left ones and ones that fall back to a Chinese font included.
    void pdfKeepsTheWords_data() {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<TextShape>("shape");
        QTest::addColumn<bool>("raw");  // pdftotext's raw mode reads left-to-right lines
        const QString words = QStringLiteral("Holiday Photos 2026");
        QTest::newRow("over the top") << words << TextShape::Arched(0, 2700, Side::Top) << true;
        QTest::newRow("under the bottom")
            << words << TextShape::Arched(180, 2700, Side::Bottom) << true;
        QTest::newRow("automatic at 6 o'clock") << words << TextShape::Arched(180, 2700) << true;
        QTest::newRow("down a spine") << words << TextShape::Turned(90) << true;
        QTest::newRow("Latin and Chinese over the top")
            << QStringLiteral("Summer 夏天 2026") << TextShape::Arched(0, 2700, Side::Top) << true;
        QTest::newRow("Hebrew over the top")
            << QStringLiteral("שלום עולם") << TextShape::Arched(0, 2700, Side::Top) << false;
    }
    void pdfKeepsTheWords() {
        QFETCH(QString, caption);
        QFETCH(TextShape, shape);
        QFETCH(bool, raw);
        const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
        const QString pdffonts = QStandardPaths::findExecutable(QStringLiteral("pdffonts"));
        if (pdftotext.isEmpty() || pdffonts.isEmpty()) QSKIP("poppler-utils is not installed");
        design::Document doc;
        AddText(doc, 1, caption, 16, shape);
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("shaped.pdf"));
        output::ExportDesign(doc, file, output::ExportKind::Pdf);

        QStringList arguments = {file, QStringLiteral("-")};
        if (raw) arguments.prepend(QStringLiteral("-raw"));
        QString text = Run(pdftotext, arguments);
        text.remove(QChar(0x202B)).remove(QChar(0x202C));  // marks around right-to-left lines
        QCOMPARE(text.simplified(), caption);
        const QStringList fonts =
            Run(pdffonts, {file}).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QVERIFY2(fonts.size() >= 3, qPrintable(fonts.join(QLatin1Char('\n'))));
        // After the header and its rule, one line a font: ... emb sub uni object ID.
        for (const QString& font : fonts.mid(2)) {
            const QStringList columns = font.split(QLatin1Char(' '), Qt::SkipEmptyParts);
            QVERIFY2(columns.size() >= 5 && columns[columns.size() - 5] == QLatin1String("yes"),
                     qPrintable(font));
        }
    }

    // --- The window -------------------------------------------------------------------

    // The dialog through the Label menu: each choice shows on the surface while the dialog is
    // open; OK keeps it as one undo step, Cancel puts the design back exactly.
    void dialogShapesLive_data() {
        QTest::addColumn<QString>("option");
        QTest::addColumn<double>("angle");      // degrees; negative: left as shown
        QTest::addColumn<double>("radiusMm");   // negative: left as shown
        QTest::addColumn<double>("spacingMm");  // negative: left as shown
        QTest::addColumn<bool>("accept");
        QTest::addColumn<TextShape>("expected");  // when accepted
        QTest::newRow("turned for a spine")
            << "optTurned" << 90.0 << -1.0 << -1.0 << true << TextShape::Turned(90);
        QTest::newRow("turned, cancelled")
            << "optTurned" << 45.0 << -1.0 << -1.0 << false << TextShape();
        QTest::newRow("over the top")
            << "optArchedTop" << 350.0 << 40.0 << 0.5 << true
            << TextShape::Arched(350, 40 * 1440 / 25.4, Side::Top, 0.5 * 1440 / 25.4);
        QTest::newRow("under the bottom") << "optArchedBottom" << 180.0 << 50.0 << -1.0 << true
                                          << TextShape::Arched(180, 50 * 1440 / 25.4, Side::Bottom);
        QTest::newRow("automatic, cancelled")
            << "optArchedAuto" << 200.0 << 30.0 << 1.0 << false << TextShape();
        QTest::newRow("straight") << "optStraight" << -1.0 << -1.0 << -1.0 << true << TextShape();
    }
    void dialogShapesLive() {
        QFETCH(QString, option);
        QFETCH(double, angle);
        QFETCH(double, radiusMm);
        QFETCH(double, spacingMm);
        QFETCH(bool, accept);
        QFETCH(TextShape, expected);
        LoadedWindow lw;
        frmLabel& w = lw.w();
        kit::ClickToolbar(lw, "kText");
        Label& l = w.lblCD(1);
        const design::DesignData before = w.Doc.Data();
        const int steps = w.History.Stack().index();

        bool answered = false;
        lw.dialogs().AnswerMenu(QStringLiteral("mnuTextShape"));
        lw.dialogs().AnswerForm([&](QDialog& dialog) {
            auto* form = qobject_cast<frmTextShape*>(&dialog);
            if (!form) return false;
            const QImage shown = w.picBG->grab().toImage();
            // The dialog starts at the caption's shape.
            const bool startedStraight = form->optStraight->isChecked();
            form->findChild<QRadioButton*>(option)->click();
            if (angle >= 0) form->txtAngle->setValue(angle);
            if (radiusMm >= 0) form->txtRadius->setValue(radiusMm);
            if (spacingMm >= 0) form->txtSpacing->setValue(spacingMm);
            // Live: the caption has the dialog's shape while the dialog is still open.
            answered = startedStraight && l.Shape() == Label::CanonicalShape(form->Shape());
            if (option != QLatin1String("optStraight"))
                answered = answered && w.picBG->grab().toImage() != shown;
            return accept;
        });
        kit::MenuClick(lw, kit::PointIn(lw, l));
        QVERIFY2(lw.dialogs().Unanswered.isEmpty(),
                 qPrintable(lw.dialogs().Unanswered.join(QLatin1Char(','))));
        QVERIFY2(answered, "the surface did not follow the dialog");
        QCOMPARE(lw.dialogs().CallsOf("Form").front().text, QStringLiteral("frmTextShape"));

        if (!accept || expected.kind == Kind::Straight) {
            QVERIFY(design::SameDesign(w.Doc.Data(), before));
            QCOMPARE(w.History.Stack().index(), steps);
            return;
        }
        const TextShape kept = l.Shape();
        QCOMPARE(kept.kind, expected.kind);
        QCOMPARE(kept.side, expected.side);
        QVERIFY(std::abs(kept.angle - expected.angle) < 1e-9);
        // The boxes count in millimetres to a tenth (radius) and a hundredth (spacing).
        QVERIFY(std::abs(kept.radius - expected.radius) < 1e-6);
        QVERIFY(std::abs(kept.spacing - expected.spacing) < 1e-6);
        QCOMPARE(w.History.Stack().index(), steps + 1);
        w.Undo();
        QVERIFY(design::SameDesign(w.Doc.Data(), before));
        w.Redo();
        QCOMPARE(l.Shape(), kept);
    }

    // Opening the dialog on a shaped caption and pressing OK changes nothing, though the
    // boxes show its values rounded.
    void dialogLeavesUntouchedValuesExact() {
        LoadedWindow lw;
        frmLabel& w = lw.w();
        const TextShape shape = TextShape::Arched(123.456789, 2345.6789, Side::Bottom, 12.345);
        Label& l = ArchedText(lw, shape);
        const TextShape before = l.Shape();
        const int steps = w.History.Stack().index();
        lw.dialogs().AnswerMenu(QStringLiteral("mnuTextShape"));
        lw.dialogs().AnswerForm([](QDialog& dialog) {
            auto* form = qobject_cast<frmTextShape*>(&dialog);
            return form && form->optArchedBottom->isChecked() && form->txtRadius->isEnabled();
        });
        kit::MenuClick(lw, OnCaption(lw, l));
        QVERIFY(lw.dialogs().Unanswered.isEmpty());
        QCOMPARE(l.Shape(), before);
        QCOMPARE(w.History.Stack().index(), steps);
    }

    // Dragging an arched caption takes it round the centre: its angle follows the pointer's,
    // its radius stays unless Shift is held, its frame stays; the whole drag is one step.
    // Automatic captions change side only where the drag crosses 3 or 9 o'clock.
    void dragGoesRoundTheCentre_data() {
        QTest::addColumn<TextShape>("shape");
        // Where the caption's angle goes, leg by leg, the short way round each time.
        QTest::addColumn<QList<double>>("legs");
        QTest::addColumn<bool>("shift");
        QTest::addColumn<int>("sideChanges");
        QTest::newRow("over the top, clockwise")
            << TextShape::Arched(0, 2700, Side::Top) << QList<double>{60} << false << 0;
        QTest::newRow("under the bottom, counter-clockwise")
            << TextShape::Arched(180, 2700, Side::Bottom) << QList<double>{120} << false << 0;
        QTest::newRow("with Shift, out and round")
            << TextShape::Arched(30, 2000, Side::Top) << QList<double>{80} << true << 0;
        QTest::newRow("automatic, across 12 o'clock")
            << TextShape::Arched(300, 2700) << QList<double>{60} << false << 0;
        QTest::newRow("automatic, across 6 o'clock")
            << TextShape::Arched(150, 2700) << QList<double>{220} << false << 0;
        QTest::newRow("automatic, across 3 o'clock")
            << TextShape::Arched(45, 2700) << QList<double>{135} << false << 1;
        QTest::newRow("automatic, across 9 and back")
            << TextShape::Arched(250, 2700) << QList<double>{300, 230} << false << 2;
    }
    void dragGoesRoundTheCentre() {
        QFETCH(TextShape, shape);
        QFETCH(QList<double>, legs);
        QFETCH(bool, shift);
        QFETCH(int, sideChanges);
        LoadedWindow lw;
        frmLabel& w = lw.w();
        Label& l = ArchedText(lw, shape, QStringLiteral("Round and round"));
        const QRectF frame(l.Left(), l.Top(), l.Width(), l.Height());
        const int steps = w.History.Stack().index();
        const QPointF centre = w.Doc.Surface.ArcCentre();
        const QPoint grab = OnCaption(lw, l);
        const QPointF grabbed = QPointF(w.picBG->mapFrom(&w, grab)) - centre;
        const double from = ClockAngle(grabbed);
        const double reach = Length(grabbed);
        // Shift: the pointer ends 20 pixels farther out.
        const double outward = shift ? 20 : 0;
        // The pointer's angles, six steps a leg; it leads the caption's by where it grabbed.
        std::vector<double> path;
        double caption = shape.angle;
        for (const double to : legs) {
            const double span = std::remainder(to - caption, 360);
            for (int i = 1; i <= 6; ++i)
                path.push_back(from - shape.angle + caption + span * i / 6);
            caption += span;
        }
        const Qt::KeyboardModifiers keys = shift ? Qt::ShiftModifier : Qt::NoModifier;
        SendMouse(lw, QEvent::MouseButtonPress, grab, Qt::LeftButton, Qt::LeftButton, keys);
        Side side = l.Shaped()->ResolvedSide();
        int changes = 0;
        QPoint at = grab;
        for (size_t i = 0; i < path.size(); ++i) {
            const double a = path[i] * Pi / 180;
            const double d = reach + outward * double(i + 1) / double(path.size());
            at = w.picBG->mapTo(&w, (centre + d * QPointF(std::sin(a), -std::cos(a))).toPoint());
            SendMouse(lw, QEvent::MouseMove, at, Qt::NoButton, Qt::LeftButton, keys);
            if (l.Shaped()->ResolvedSide() != side) ++changes;
            side = l.Shaped()->ResolvedSide();
        }
        SendMouse(lw, QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton, keys);
        QCoreApplication::processEvents();

        QCOMPARE(changes, sideChanges);
        const double wanted = shape.angle + (path.back() - from);
        QVERIFY2(std::abs(std::remainder(l.Shape().angle - wanted, 360)) < 0.5,
                 qPrintable(QStringLiteral("at %1, not %2").arg(l.Shape().angle).arg(wanted)));
        if (shift)
            QVERIFY2(std::abs(l.Shape().radius - (shape.radius + outward * 15)) < 15,
                     qPrintable(QString::number(l.Shape().radius)));
        else
            QCOMPARE(l.Shape().radius, shape.radius);
        QCOMPARE(QRectF(l.Left(), l.Top(), l.Width(), l.Height()), frame);
        QCOMPARE(w.History.Stack().index(), steps + 1);
        w.Undo();
        QCOMPARE(l.Shape(), Label::CanonicalShape(shape));
    }

    // What the screen shows is the design as it is: a shaped caption repaints where its
    // letters were and are, far from its frame, when it is dragged, reshaped or removed.
    void screenKeepsNoTrace() {
        LoadedWindow lw;
        frmLabel& w = lw.w();
        Label& l = ArchedText(lw, TextShape::Arched(100, 2700, Side::Top),
                              QStringLiteral("Leaves no trace"));
        auto onScreen = [&] {
            QCoreApplication::processEvents();
            return w.screen()->grabWindow(w.winId()).toImage().convertToFormat(
                QImage::Format_RGB32);
        };
        auto drawnAfresh = [&] { return w.grab().toImage().convertToFormat(QImage::Format_RGB32); };
        const QImage before = onScreen();
        QCOMPARE(before, drawnAfresh());
        const QPoint grab = OnCaption(lw, l);
        lw.Drag(grab, grab + QPoint(-40, 60), 3);
        QVERIFY(l.Shape().angle > 110);
        QImage shown = onScreen();
        QVERIFY2(shown == drawnAfresh(), qPrintable(FirstDifference(shown, drawnAfresh())));
        QVERIFY(shown != before);
        l.SetShape(TextShape::Turned(30));
        shown = onScreen();
        QVERIFY2(shown == drawnAfresh(), qPrintable(FirstDifference(shown, drawnAfresh())));
        l.SetShape(TextShape::Arched(270, 2000, Side::Bottom));
        shown = onScreen();
        QVERIFY2(shown == drawnAfresh(), qPrintable(FirstDifference(shown, drawnAfresh())));
        lw.dialogs().AnswerMenu(QStringLiteral("mnuRemove"));
        lw.dialogs().AnswerMsgBox(mb::IdYes);
        kit::MenuClick(lw, OnCaption(lw, l));
        QVERIFY(!w.lblCD.IsLoaded(1));
        shown = onScreen();
        QVERIFY2(shown == drawnAfresh(), qPrintable(FirstDifference(shown, drawnAfresh())));
    }

    // A turned caption is dragged by its frame, as a straight one is.
    void turnedCaptionDragsByItsFrame() {
        LoadedWindow lw;
        Label& l = ArchedText(lw, TextShape::Turned(90));
        l.Move(3000, 1500);  // whole pixels: the grab point lies on a whole twip
        const QPointF corner(l.Left(), l.Top());
        const QPoint grab = OnCaption(lw, l);
        lw.Drag(grab, grab + QPoint(30, 12));
        QCOMPARE(QPointF(l.Left(), l.Top()), corner + QPointF(450, 180));
        QCOMPARE(l.Shape(), TextShape::Turned(90));
    }

    // Clicks land on the drawn letters of a shaped caption, not on its straight frame.
    void clicksHitTheLetters_data() {
        QTest::addColumn<TextShape>("shape");
        QTest::newRow("arched") << TextShape::Arched(135, 2400, Side::Bottom);
        QTest::newRow("turned") << TextShape::Turned(90);
    }
    void clicksHitTheLetters() {
        QFETCH(TextShape, shape);
        LoadedWindow lw;
        frmLabel& w = lw.w();
        Label& l = ArchedText(lw, shape, QStringLiteral("A long caption to click"));
        // The straight frame's far end: no letter of the shaped caption lies there.
        const QPointF offLetters(l.PixelRect().left() + 10, l.PixelRect().center().y());
        QVERIFY(!l.HitTest(offLetters));
        w.State.SelectedLabel = 0;
        lw.dialogs().AnswerMenu(QString());
        kit::MenuClick(lw, lw.SurfacePoint(offLetters));
        QVERIFY(lw.dialogs().CallsOf("Menu").empty());
        QCOMPARE(w.State.SelectedLabel, int16_t(0));
        kit::MenuClick(lw, OnCaption(lw, l));
        QCOMPARE(lw.dialogs().CallsOf("Menu").size(), size_t(1));
        QCOMPARE(w.State.SelectedLabel, l.Index());
    }

    // A caption longer than its circle says so where the pointer rests on it.
    void cutCaptionSaysSoInItsToolTip_data() {
        QTest::addColumn<double>("radius");
        QTest::addColumn<bool>("cut");
        QTest::newRow("longer than its circle") << 600.0 << true;
        QTest::newRow("fits") << 3000.0 << false;
    }
    void cutCaptionSaysSoInItsToolTip() {
        QFETCH(double, radius);
        QFETCH(bool, cut);
        LoadedWindow lw;
        frmLabel& w = lw.w();
        Label& l =
            ArchedText(lw, TextShape::Arched(0, radius, Side::Top),
                       QStringLiteral("A caption far too long for the small circle it is on"));
        QCOMPARE(l.Shaped()->Truncated(), cut);
        const QPoint at = w.picBG->mapFrom(&w, OnCaption(lw, l));
        QHelpEvent help(QEvent::ToolTip, at, w.picBG->mapToGlobal(at));
        QApplication::sendEvent(w.picBG, &help);
        if (cut) {
            QVERIFY(QToolTip::isVisible());
            QVERIFY2(QToolTip::text().contains(QLatin1String("longer than its circle")),
                     qPrintable(QToolTip::text()));
        } else {
            QVERIFY(!QToolTip::isVisible() || QToolTip::text().isEmpty());
        }
        QToolTip::hideText();
    }

    // The inline editor opens over an arched caption, edits it straight, and the caption stays
    // arched; the session is one undo step.
    void editorEditsAnArchedCaption() {
        LoadedWindow lw;
        frmLabel& w = lw.w();
        QVERIFY(kit::Activate(lw));
        Label& l = ArchedText(lw, TextShape::Arched(180, 2400, Side::Bottom),
                              QStringLiteral("Track list"));
        const int steps = w.History.Stack().index();
        lw.DoubleClick(OnCaption(lw, l));
        QVERIFY(w.txtCD->isVisible());
        QCOMPARE(w.txtCD->text(), QStringLiteral("Track list"));
        QVERIFY(w.txtCD->geometry().contains(l.CaptionMiddle().toPoint()));
        kit::Type(lw, QStringLiteral("Side B"));
        kit::Key(lw, Qt::Key_Return);
        QVERIFY(!w.txtCD->isVisible());
        QCOMPARE(l.Caption(), QStringLiteral("Side B"));
        QCOMPARE(l.Shape(), TextShape::Arched(180, 2400, Side::Bottom));
        QCOMPARE(w.History.Stack().index(), steps + 1);
    }

    // The format buttons move arched captions with the label; undo moves them back.
    void formatButtonsMoveArchedCaptions() {
        LoadedWindow lw;
        frmLabel& w = lw.w();
        Label& l = ArchedText(lw, TextShape::Arched(0, 1500, Side::Top));
        const QPointF standard = l.Shaped()->Placements().front().baselineMiddle;
        w.Option2->click();
        const QPointF jewel = surface::LabelCentre(LabelFormat::JewelCase);
        QVERIFY(std::abs(Length(l.Shaped()->Placements().front().baselineMiddle - jewel) - 100) <
                1e-6);
        w.Undo();
        QCOMPARE(l.Shaped()->Placements().front().baselineMiddle, standard);
    }

    // The arrow keys push an arched caption's middle: round the centre, and out or in.
    void arrowKeysMoveAnArchedCaption_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<double>("turn");  // degrees clockwise, about
        QTest::addColumn<double>("out");   // twips
        // At 12 o'clock on a baseline of 100 pixels: a pixel across turns it by about 0.55
        // degrees (its middle stands a little outward of the baseline); a pixel up is a
        // pixel out.
        QTest::newRow("right") << int(Qt::Key_Right) << 0.55 << 0.0;
        QTest::newRow("left") << int(Qt::Key_Left) << -0.55 << 0.0;
        QTest::newRow("up") << int(Qt::Key_Up) << 0.0 << 15.0;
        QTest::newRow("down") << int(Qt::Key_Down) << 0.0 << -15.0;
    }
    void arrowKeysMoveAnArchedCaption() {
        QFETCH(int, key);
        QFETCH(double, turn);
        QFETCH(double, out);
        LoadedWindow lw;
        QVERIFY(kit::Activate(lw));
        Label& l = ArchedText(lw, TextShape::Arched(0, 1500, Side::Top));
        const QRectF frame = l.PixelRect();
        lw.Click(OnCaption(lw, l));
        kit::Key(lw, Qt::Key(key));
        QVERIFY2(std::abs(std::remainder(l.Shape().angle - turn, 360)) < 0.1,
                 qPrintable(QString::number(l.Shape().angle)));
        QVERIFY2(std::abs(l.Shape().radius - 1500 - out) < 0.1,
                 qPrintable(QString::number(l.Shape().radius)));
        QCOMPARE(l.PixelRect(), frame);
    }
};

QTEST_MAIN(TestTextShapes)
#include "tst_text_shapes.moc"

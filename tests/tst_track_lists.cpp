// Track lists: their layouts' geometry, their file form, and the element through the window.

#include <QApplication>
#include <QDoubleSpinBox>
#include <QDropEvent>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QToolTip>
#include <QTreeWidget>
#include <cmath>

#include "design/DesignFile.h"
#include "design/TrackLayout.h"
#include "kit/ElementTestKit.h"
#include "kit/TestSupport.h"
#include "tracks/TrackSource.h"
#include "window/frmTrackList.h"

using namespace design;
using namespace forms;

namespace {

TrackLayoutInput Rows(int count, const QString& title) {
    TrackLayoutInput in;
    in.heading = QStringLiteral("An Album \u2014 A Band");
    for (int i = 1; i <= count; ++i)
        in.rows.push_back({QStringLiteral("%1.").arg(i), QStringLiteral("%1 %2").arg(title).arg(i),
                           QStringLiteral("%1:0%2").arg(i % 9 + 1).arg(i % 10)});
    in.total = QStringLiteral("Total 48:12");
    in.font = QFont(QStringLiteral("Tahoma"), 10);
    in.smallestPoints = 6;
    return in;
}

bool Overlap(const QRectF& a, const QRectF& b) {
    const QRectF i = a.intersected(b);
    return i.width() > 1e-6 && i.height() > 1e-6;
}

double Distance(QPointF a, QPointF b) {
    return std::hypot(a.x() - b.x(), a.y() - b.y());
}

// The nearest point of a rectangle to a point.
QPointF Nearest(const QRectF& r, QPointF p) {
    return {std::clamp(p.x(), r.left(), r.right()), std::clamp(p.y(), r.top(), r.bottom())};
}

}  // namespace

class TestTrackLists : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void layoutGeometry_data();
    void layoutGeometry();
    void fileForm();
    void fileRefusals_data();
    void fileRefusals();
    void insertThroughDialog();
    void cancelledInsertLeavesNothing();
    void dropAndTypeList();
    void screenDrawsAsEveryOutput_data();
    void screenDrawsAsEveryOutput();
    void dragLeavesTheMasksWhole_data();
    void dragLeavesTheMasksWhole();
    void hoverTellsWhatIsLeftOut_data();
    void hoverTellsWhatIsLeftOut();

private:
    QTemporaryDir dir_;
};

void TestTrackLists::layoutGeometry_data() {
    QTest::addColumn<bool>("ring");
    QTest::addColumn<int>("format");
    QTest::addColumn<QRectF>("box");
    QTest::addColumn<int>("rows");
    QTest::addColumn<QString>("title");
    // 1: shown whole at the chosen size; 0: shown whole, maybe smaller; -1: rows cut.
    QTest::addColumn<int>("expect");

    const QRectF wide(0, 0, 400, 300), narrow(0, 0, 140, 400), tiny(0, 0, 120, 60);
    const QString plain = QStringLiteral("Song");
    const QString longer = QStringLiteral("A rather long title that needs more than one line");
    QTest::newRow("box, a few rows") << false << 1 << wide << 5 << plain << 1;
    QTest::newRow("box, forty rows in columns") << false << 1 << wide << 40 << plain << 0;
    QTest::newRow("box, long titles wrap") << false << 1 << narrow << 8 << longer << 0;
    QTest::newRow("box, too many rows") << false << 1 << tiny << 60 << plain << -1;
    QTest::newRow("box, no rows") << false << 1 << wide << 0 << plain << 1;
    QTest::newRow("ring, a few rows") << true << 0 << QRectF() << 6 << plain << 1;
    QTest::newRow("ring, thirty rows") << true << 0 << QRectF() << 30 << plain << 0;
    QTest::newRow("ring, mini disc") << true << 3 << QRectF() << 14 << plain << 0;
    QTest::newRow("ring, long titles") << true << 0 << QRectF() << 12 << longer << 0;
    QTest::newRow("ring, too many rows") << true << 3 << QRectF() << 120 << plain << -1;
}

// Every line lies inside the box or the ring (clear of the hub), no two overlap, nothing is
// cut or shortened while the list fits at the smallest size, and what is cut is whole rows
// from the end.
void TestTrackLists::layoutGeometry() {
    QFETCH(bool, ring);
    QFETCH(int, format);
    QFETCH(QRectF, box);
    QFETCH(int, rows);
    QFETCH(QString, title);
    QFETCH(int, expect);

    TrackLayoutInput in = Rows(rows, title);
    const RingGeometry geometry = RingOf(surface::LabelFormat(format));
    if (ring) {
        in.mode = TrackLayoutInput::Mode::Ring;
        in.centre = geometry.centre;
        in.outerRadius = geometry.outer;
        in.hubRadius = geometry.hub;
    } else {
        in.box = box;
    }
    const TrackLayoutResult r = LayoutTracks(in);

    for (const TrackLine& line : r.lines) {
        const QRectF rect = line.rect;
        if (ring) {
            for (QPointF corner :
                 {rect.topLeft(), rect.topRight(), rect.bottomLeft(), rect.bottomRight()})
                QVERIFY2(Distance(corner, geometry.centre) <= geometry.outer + 1e-6,
                         qPrintable(line.text));
            QVERIFY2(Distance(Nearest(rect, geometry.centre), geometry.centre) >= geometry.hub,
                     qPrintable(line.text));
        } else {
            QVERIFY2(box.adjusted(-1e-6, -1e-6, 1e-6, 1e-6).contains(rect), qPrintable(line.text));
        }
        for (const TrackLine& other : r.lines)
            if (&other != &line)
                QVERIFY2(!Overlap(rect, other.rect), qPrintable(line.text + " / " + other.text));
    }

    const int smallest = int(std::lround(in.smallestPoints * 96 / 72));
    const int largest = int(std::lround(in.font.pointSizeF() * 96 / 72));
    QVERIFY(r.pixelSize >= smallest && r.pixelSize <= largest);
    QStringList texts;
    for (const TrackLine& line : r.lines) texts.append(line.text);
    const QString all = texts.join(QLatin1Char(' '));
    if (expect >= 0) {
        QCOMPARE(r.hiddenRows, 0);
        if (expect == 1) QCOMPARE(r.pixelSize, largest);
        QVERIFY2(!all.contains(QChar(0x2026)), qPrintable(all));
        for (const TrackRowText& row : in.rows) {
            QVERIFY(texts.contains(row.number));
            QVERIFY(texts.contains(row.length));
            for (const QString& word : row.title.split(QLatin1Char(' ')))
                QVERIFY2(all.contains(word), qPrintable(word));
        }
    } else {
        QVERIFY(r.hiddenRows > 0);
        QCOMPARE(r.pixelSize, smallest);
        // Whole rows from the end: the first ones are there, the rest are not.
        const int shown = rows - r.hiddenRows;
        for (int i = 0; i < rows; ++i)
            QCOMPARE(texts.contains(in.rows[size_t(i)].number), i < shown);
    }
}

namespace {

TrackListItem SampleList(TrackListLayout layout) {
    TrackListItem t = DefaultTrackList(surface::LabelFormat::Standard);
    t.index = 1;
    t.layout = layout;
    t.list.album = QStringLiteral("Caf\u00e9 \"Live\"");
    t.list.performer = QStringLiteral("The Band");
    t.list.date = QStringLiteral("1999");
    t.list.rows = {{1, QStringLiteral("Opening"), QString(), 185000, -1, false},
                   {2, QStringLiteral("Second\ttune"), QStringLiteral("Guest"), -1, -1, false},
                   {0, QStringLiteral("docs"), QString(), -1, 4096, true}};
    t.foreColor = 0x123456;
    t.smallestSize = 7.5;
    t.heading = false;
    return t;
}

DesignData WithList(TrackListLayout layout) {
    DesignData d;
    d.items.push_back(SampleList(layout));
    d.state.NextLabelIndex = 1;
    d.state.NextImageIndex = 1;
    d.state.NextTrackListIndex = 2;
    d.state.SelectedTrackList = 1;
    return d;
}

}  // namespace

// ORBELLINE_WRITE_DESIGNS=1 writes the committed seed design with track lists (read back byte
// for byte, and fuzzed, with the other committed designs).
void TestTrackLists::initTestCase() {
    if (!qEnvironmentVariableIntValue("ORBELLINE_WRITE_DESIGNS")) return;
    DesignData d = WithList(TrackListLayout::Ring);
    TrackListItem box = SampleList(TrackListLayout::Box);
    box.index = 2;
    box.heading = true;
    d.items.push_back(box);
    d.state.NextTrackListIndex = 3;
    WriteDesignFile(QStringLiteral(ORBELLINE_SOURCE_DIR "/tests/data/designs/tracks.orbl"), d);
}

// A design with a track list is written as version 3 and reads back equal; one without keeps
// its older version and its counters as they were.
void TestTrackLists::fileForm() {
    for (TrackListLayout layout : {TrackListLayout::Box, TrackListLayout::Ring}) {
        const DesignData d = WithList(layout);
        const QByteArray bytes = SerializeDesign(d);
        QCOMPARE(QJsonDocument::fromJson(bytes).object().value(QLatin1String("version")).toInt(),
                 3);
        QCOMPARE(ParseDesign(bytes, QStringLiteral("list.orbl")), d);
    }
    DesignData plain;
    TextItem t;
    t.index = 1;
    t.caption = QStringLiteral("Text1");
    t.font = QFont(QStringLiteral("Tahoma"), 12);
    plain.items.push_back(t);
    plain.state.NextLabelIndex = 2;
    const QByteArray bytes = SerializeDesign(plain);
    QVERIFY(!bytes.contains("Tracks"));
    QCOMPARE(QJsonDocument::fromJson(bytes).object().value(QLatin1String("version")).toInt(), 1);
}

void TestTrackLists::fileRefusals_data() {
    QTest::addColumn<QByteArray>("from");
    QTest::addColumn<QByteArray>("to");
    QTest::addColumn<QString>("cause");
    QTest::newRow("in a version 2 file")
        << QByteArray("\"version\": 3") << QByteArray("\"version\": 2")
        << "tracks elements need design file version 3 (this file is version 2)";
    QTest::newRow("unknown layout")
        << QByteArray("\"layout\": \"box\"") << QByteArray("\"layout\": \"spiral\"")
        << "'layout' must be \"box\" or \"ring\"";
    QTest::newRow("negative length")
        << QByteArray("\"length\": 185000") << QByteArray("\"length\": -5")
        << "'length' must be a whole number from -1";
    QTest::newRow("title not text") << QByteArray("\"title\": \"Opening\"")
                                    << QByteArray("\"title\": 7") << "'title' must be a string";
    QTest::newRow("smallest above the size")
        << QByteArray("\"smallest\": 7.5") << QByteArray("\"smallest\": 40")
        << "'smallest' must be a number of points";
    QTest::newRow("counters missing")
        << QByteArray("\"nextTracks\": 2,") << QByteArray("") << "'nextTracks' is missing";
    QTest::newRow("list at its counter")
        << QByteArray("\"nextTracks\": 2") << QByteArray("\"nextTracks\": 1")
        << "'nextTracks' is 1, but an element has the index 1";
}

void TestTrackLists::fileRefusals() {
    QFETCH(QByteArray, from);
    QFETCH(QByteArray, to);
    QFETCH(QString, cause);
    QByteArray bytes = SerializeDesign(WithList(TrackListLayout::Box));
    QVERIFY2(bytes.contains(from), bytes.constData());
    bytes.replace(from, to);
    try {
        ParseDesign(bytes, QStringLiteral("bad.orbl"));
        QFAIL("the file was read");
    } catch (const basics::RuntimeError& e) {
        QVERIFY2(e.Description().contains(cause), qPrintable(e.Description()));
        QVERIFY(e.Description().contains(QStringLiteral("'bad.orbl'")));
    }
}

// Ctrl+L inserts a list and opens its dialog: rows imported there show on the surface while
// it is open, OK keeps them as one undo step, and undo takes the list away.
void TestTrackLists::insertThroughDialog() {
    LoadedWindow lw;
    frmLabel& w = lw.w();
    QVERIFY(kit::Activate(lw));
    const QString source = kit::Write(dir_, QStringLiteral("album.txt"),
                                      "Opening 3:05\nMiddle part 4:10\nThe end 10:00\n");
    const tracks::TrackList expected = tracks::ReadTrackSource(source);
    const int steps = w.History.Stack().index();
    bool live = false;
    lw.dialogs().AnswerForm([&](QDialog& dialog) {
        auto* form = qobject_cast<frmTrackList*>(&dialog);
        if (!form) return false;
        form->Import(source);
        form->txtAlbum->setText(QStringLiteral("Sampler"));
        live = w.lstTracks.IsLoaded(1) && w.lstTracks(1).List().rows == expected.rows &&
               w.lstTracks(1).List().album == QStringLiteral("Sampler");
        return true;
    });
    QTest::keyClick(w.windowHandle(), Qt::Key_L, Qt::ControlModifier);
    QCoreApplication::processEvents();
    QVERIFY(lw.dialogs().Unanswered.isEmpty());
    QVERIFY(live);
    QVERIFY(w.lstTracks.IsLoaded(1));
    const TrackListControl& e = w.lstTracks(1);
    QVERIFY(e.Visible());
    QCOMPARE(e.List().rows, expected.rows);
    // The disc's default: in the ring.
    QVERIFY(e.InRing());
    QCOMPARE(w.State.NextTrackListIndex, int16_t(2));
    QCOMPARE(w.History.Stack().index(), steps + 1);

    w.Undo();
    QVERIFY(!w.lstTracks.IsLoaded(1));
    w.Redo();
    QVERIFY(w.lstTracks.IsLoaded(1));
    QCOMPARE(w.lstTracks(1).List().album, QStringLiteral("Sampler"));
}

// A cancelled dialog takes the new list away again and leaves no step; on an existing list
// it puts back exactly what was there.
void TestTrackLists::cancelledInsertLeavesNothing() {
    LoadedWindow lw;
    frmLabel& w = lw.w();
    QVERIFY(kit::Activate(lw));
    const int steps = w.History.Stack().index();
    lw.dialogs().AnswerForm([](QDialog& dialog) {
        auto* form = qobject_cast<frmTrackList*>(&dialog);
        if (form) form->cmdAdd->click();
        return false;
    });
    QTest::keyClick(w.windowHandle(), Qt::Key_L, Qt::ControlModifier);
    QCoreApplication::processEvents();
    QVERIFY(!w.lstTracks.IsLoaded(1));
    QCOMPARE(w.History.Stack().index(), steps);
    QVERIFY(w.Doc.IsEmpty());

    const QString source =
        kit::Write(dir_, QStringLiteral("two.m3u"),
                   "#EXTM3U\n#EXTINF:60,First\nfirst.mp3\n#EXTINF:120,Second\nsecond.mp3\n");
    lw.dialogs().AnswerOpen(source);
    kit::ClickToolbar(lw, "kPicture");
    QVERIFY(w.lstTracks.IsLoaded(1));
    const TrackListItem before = TrackListKind::ValueOf(w.lstTracks(1));
    lw.dialogs().AnswerForm([](QDialog& dialog) {
        auto* form = qobject_cast<frmTrackList*>(&dialog);
        if (!form) return false;
        form->tblRows->topLevelItem(0)->setText(1, QStringLiteral("Changed"));
        form->optBox->setChecked(true);
        form->txtSize->setValue(20);
        return false;
    });
    w.mnuTrackList_Click();
    QCOMPARE(TrackListKind::ValueOf(w.lstTracks(1)), before);
}

// Sources dropped on the surface and chosen in the Insert Picture dialog become track lists;
// one that cannot be read is reported and changes nothing.
void TestTrackLists::dropAndTypeList() {
    LoadedWindow lw;
    frmLabel& w = lw.w();
    const QString source = kit::Write(dir_, QStringLiteral("mix.m3u8"),
                                      "#EXTM3U\n#EXTINF:185,Band - First\nfirst.mp3\n");
    const tracks::TrackList expected = tracks::ReadTrackSource(source);

    lw.dialogs().AnswerOpen(source);
    kit::ClickToolbar(lw, "kPicture");
    QVERIFY(lw.dialogs().Unanswered.isEmpty());
    QVERIFY(w.lstTracks.IsLoaded(1));
    QCOMPARE(w.lstTracks(1).List(), expected);
    QVERIFY(!w.imgBG.IsLoaded(1));

    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile(source)});
    const QPoint at = lw.SurfacePoint({250, 120});
    QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, {});
    QApplication::sendEvent(&w, &enter);
    QDragMoveEvent move(at, Qt::CopyAction, &mime, Qt::LeftButton, {});
    QApplication::sendEvent(&w, &move);
    QDropEvent drop(at, Qt::CopyAction, &mime, Qt::LeftButton, {});
    QApplication::sendEvent(&w, &drop);
    QCoreApplication::processEvents();
    QVERIFY2(w.lstTracks.IsLoaded(2), qPrintable(lw.dialogs().Unanswered.join('\n')));

    const QString missing = dir_.filePath(QStringLiteral("gone.cue"));
    const DesignData before = w.Doc.Data();
    lw.dialogs().AnswerOpen(missing);
    kit::ClickToolbar(lw, "kPicture");
    const auto boxes = lw.dialogs().CallsOf("MsgBox");
    QVERIFY(!boxes.empty());
    QVERIFY(boxes.back().text.contains(QStringLiteral("gone.cue")));
    QVERIFY(w.Doc.Data() == before);
}

void TestTrackLists::screenDrawsAsEveryOutput_data() {
    QTest::addColumn<double>("ratio");
    QTest::addColumn<QString>("change");
    for (double ratio : {1.0, 1.5, 2.0})
        for (const char* change : {"none", "box moved", "recoloured", "larger font"})
            QTest::addRow("ratio %g, %s", ratio, change) << ratio << QString::fromLatin1(change);
}

// The screen keeps a picture of each list's lines; whatever happened to the list since that
// picture was made, the screen shows what every other output draws.
void TestTrackLists::screenDrawsAsEveryOutput() {
    QFETCH(double, ratio);
    QFETCH(QString, change);
    LoadedWindow lw;
    frmLabel& w = lw.w();
    w.Doc.Assign(
        ReadDesignFile(QStringLiteral(ORBELLINE_SOURCE_DIR "/tests/data/designs/tracks.orbl")));
    QVERIFY(w.lstTracks.IsLoaded(1) && w.lstTracks.IsLoaded(2));
    QVERIFY(w.lstTracks(1).InRing() && !w.lstTracks(2).InRing());
    auto draw = [&](imaging::RenderTarget target) {
        return kit::DrawSurface(w.Doc, ratio, target);
    };
    draw(imaging::RenderTarget::Screen);
    for (int i : {1, 2}) {
        TrackListControl& list = w.lstTracks(i);
        if (change == QLatin1String("box moved") && i == 2)
            list.Move(list.Left() + 45, list.Top() + 30);
        if (change == QLatin1String("recoloured")) list.SetForeColor(0x0000C0);
        if (change == QLatin1String("larger font")) {
            QFont f = list.Font();
            f.setPointSizeF(f.pointSizeF() + 2);
            list.SetFont(f);
        }
    }
    const int worst = kit::WorstChannelDifference(draw(imaging::RenderTarget::Screen),
                                                  draw(imaging::RenderTarget::Bitmap));
    // A picture kept with its own coverage and then laid on the surface may round one level
    // apart from letters laid on it directly; a stale picture is off by far more.
    QVERIFY2(worst <= 1, qPrintable(QStringLiteral("off by %1 levels").arg(worst)));
}

// The pointer resting on a list that leaves rows out brings up the tool tip that says how
// many, as a person sees it: through the window's own mouse events, not a help event sent to
// the surface.
void TestTrackLists::hoverTellsWhatIsLeftOut_data() {
    QTest::addColumn<int>("zoomSteps");
    QTest::newRow("100 %") << 0;
    QTest::newRow("zoomed in") << 2;
}

void TestTrackLists::hoverTellsWhatIsLeftOut() {
    QFETCH(int, zoomSteps);
    LoadedWindow lw;
    frmLabel& w = lw.w();
    w.Doc.Assign(
        ReadDesignFile(QStringLiteral(ORBELLINE_SOURCE_DIR "/tests/data/designs/tracks.orbl")));
    QVERIFY(kit::Activate(lw));
    TrackListControl& list = w.lstTracks(1);
    tracks::TrackList many = list.List();
    for (int i = 0; i < 30; ++i) many.rows.push_back(many.rows.front());
    list.SetList(many);
    QFont big = list.Font();
    big.setPointSizeF(30);
    list.SetFont(big);
    list.SetSmallestSize(30);
    QVERIFY(list.HiddenRows() > 0);
    for (int i = 0; i < zoomSteps; ++i) w.ZoomIn();
    QCOMPARE(w.SurfaceZoom() > 1, zoomSteps > 0);
    // The last line shown: far from the middle, where the surface and the window differ most
    // when zoomed.
    const QPointF on = list.Laid().lines.back().rect.center();
    const QPoint at = lw.SurfacePoint(on);
    QTest::mouseMove(w.windowHandle(), at - QPoint(3, 0));
    QTest::mouseMove(w.windowHandle(), at);
    QTRY_VERIFY_WITH_TIMEOUT(QToolTip::isVisible(), 3000);
    QCOMPARE(QToolTip::text(), list.ToolTip());
    QVERIFY(QToolTip::text().contains(QStringLiteral("not shown")));
    QToolTip::hideText();
}

void TestTrackLists::dragLeavesTheMasksWhole_data() {
    QTest::addColumn<QString>("design");
    QTest::addColumn<bool>("list");  // the box list, or else a picture near the hub
    QTest::newRow("track list in its box") << QStringLiteral("tracks") << true;
    QTest::newRow("picture") << QStringLiteral("rich") << false;
}

// An element dragged across the hub and on towards the ring's edge, its resize handles going
// along at every step: what the window shows afterwards is what it shows when drawn afresh,
// the masks over the hub and around the ring whole.
void TestTrackLists::dragLeavesTheMasksWhole() {
    QFETCH(QString, design);
    QFETCH(bool, list);
    LoadedWindow lw;
    frmLabel& w = lw.w();
    w.Doc.Assign(ReadDesignFile(
        QStringLiteral(ORBELLINE_SOURCE_DIR "/tests/data/designs/%1.orbl").arg(design)));
    QVERIFY(kit::Activate(lw));
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    const forms::WindowlessControl& e =
        list ? static_cast<const forms::WindowlessControl&>(w.lstTracks(2)) : w.imgBG(5);
    const double top = e.Top();
    const QPoint grab = lw.SurfacePoint(e.PixelRect().topLeft() + QPointF(10, 6));
    lw.Press(grab);
    for (int i = 1; i <= 25; ++i) {
        lw.Move(grab + QPoint(6 * i, 7 * i), Qt::LeftButton);
        QCoreApplication::processEvents();
    }
    lw.Release(grab + QPoint(150, 175));
    QCoreApplication::processEvents();
    QVERIFY(e.Top() > top);
    const QImage shown =
        w.screen()->grabWindow(w.winId()).toImage().convertToFormat(QImage::Format_RGB32);
    const QImage afresh = w.grab().toImage().convertToFormat(QImage::Format_RGB32);
    QCOMPARE(shown.size(), afresh.size());
    QCOMPARE(kit::WorstChannelDifference(shown, afresh), 0);
}

QTEST_MAIN(TestTrackLists)
#include "tst_track_lists.moc"

// The eight resize handles: where they stand, and what dragging each one does to the
// current picture element, including drags past the opposite edge.

#include <QtTest>

#include "elements/ResizeHandles.h"
#include "kit/ElementTestKit.h"
#include "window/frmPopUp.h"

using namespace basics;
using namespace imaging;
using namespace forms;

class TestResizeHandles : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(dir_.isValid()); }
    void placement_data();
    void placement();
    void dragEachHandle_data();
    void dragEachHandle();
    void anyButtonResizes_data();
    void anyButtonResizes();
    void rightEdgePastLeftEdge();
    void topLeftPastRightEdge();
    void currentElementChangedUnderPointer();
    void sameSizeOnScreenAtAnyZoom_data();
    void sameSizeOnScreenAtAnyZoom();

private:
    // A 40 by 40 pixel picture element at (3000, 2000) twips, selected with a click.
    ImageControl& SelectedElement(LoadedWindow& lw, double left = 3000, double top = 2000);
    QTemporaryDir dir_;
};

namespace {

QRectF FrameOf(const ImageControl& e) {
    return QRectF(e.Left(), e.Top(), e.Width(), e.Height());
}

bool HandlesAround(frmLabel& w, const ImageControl& e) {
    for (int i = 0; i < 8; ++i) {
        const PictureBox* h = w.picPaintResize[size_t(i)];
        if (!h->isVisible()) return false;
        if (QPointF(h->LeftTwips(), h->TopTwips()) !=
            elements::CornerPosition(i, FrameOf(e), QSizeF(h->ScaleWidth(), h->ScaleHeight())))
            return false;
    }
    return true;
}

bool AnyMark(frmLabel& w) {
    const frmPopUp& p = *w.PopUp;
    return p.mnuOriginal->isChecked() || p.mnuStretch->isChecked() || p.mnuMaxWidth->isChecked() ||
           p.mnuMaxHeight->isChecked();
}

}  // namespace

ImageControl& TestResizeHandles::SelectedElement(LoadedWindow& lw, double left, double top) {
    lw.dialogs().AnswerOpen(kit::Png(dir_, QStringLiteral("e.png"), {40, 40}));
    kit::ClickToolbar(lw, "kPicture");
    ImageControl& e = lw.w().imgBG(lw.w().State.NextImageIndex - 1);
    e.Move(left, top);
    lw.Click(kit::PointIn(lw, e));
    return e;
}

void TestResizeHandles::placement_data() {
    QTest::addColumn<int>("handle");
    QTest::addColumn<QPointF>("at");
    const QPointF expected[8] = {{860, 1860},  {2450, 1860}, {4020, 1860}, {4020, 2700},
                                 {4020, 3520}, {2450, 3520}, {860, 3520},  {860, 2700}};
    for (int i = 0; i < 8; ++i) QTest::addRow("handle %d", i) << i << expected[i];
}

void TestResizeHandles::placement() {
    QFETCH(int, handle);
    QFETCH(QPointF, at);
    QCOMPARE(elements::CornerPosition(handle, QRectF(1000, 2000, 3000, 1500), QSizeF(100, 100)),
             at);
}

void TestResizeHandles::dragEachHandle_data() {
    QTest::addColumn<int>("handle");
    QTest::addColumn<QRectF>("change");  // added to left, top, width, height
    // The pointer travels 90 twips right and 60 down in every row.
    QTest::newRow("0 top-left") << 0 << QRectF(90, 60, -90, -60);
    QTest::newRow("1 top") << 1 << QRectF(0, 60, 0, -60);
    QTest::newRow("2 top-right") << 2 << QRectF(0, 60, 90, -60);
    QTest::newRow("3 right") << 3 << QRectF(0, 0, 90, 0);
    QTest::newRow("4 bottom-right") << 4 << QRectF(0, 0, 90, 60);
    QTest::newRow("5 bottom") << 5 << QRectF(0, 0, 0, 60);
    QTest::newRow("6 bottom-left") << 6 << QRectF(90, 0, -90, 60);
    QTest::newRow("7 left") << 7 << QRectF(90, 0, -90, 0);
}

void TestResizeHandles::dragEachHandle() {
    QFETCH(int, handle);
    QFETCH(QRectF, change);
    LoadedWindow lw;
    frmLabel& w = lw.w();
    ImageControl& e = SelectedElement(lw);
    QVERIFY(HandlesAround(w, e));
    QVERIFY(!e.Stretch());
    QVERIFY(w.PopUp->mnuOriginal->isChecked());
    const QRectF before = FrameOf(e);

    const QPoint press = kit::CentreOf(lw, w.picPaintResize[size_t(handle)]);
    lw.Press(press);
    QVERIFY(w.Resizing);
    lw.Move(press + QPoint(6, 4), Qt::LeftButton);

    const QRectF expected(before.left() + change.left(), before.top() + change.top(),
                          before.width() + change.width(), before.height() + change.height());
    QCOMPARE(FrameOf(e), expected);
    QVERIFY(e.Stretch());
    QVERIFY(!AnyMark(w));
    QVERIFY(HandlesAround(w, e));

    lw.Release(press + QPoint(6, 4));
    QVERIFY(!w.Resizing);
    lw.Move(kit::CentreOf(lw, w.picPaintResize[size_t(handle)]) + QPoint(2, 2));
    QCOMPARE(FrameOf(e), expected);
}

void TestResizeHandles::anyButtonResizes_data() {
    QTest::addColumn<int>("button");
    QTest::newRow("right") << int(Qt::RightButton);
    QTest::newRow("middle") << int(Qt::MiddleButton);
}

void TestResizeHandles::anyButtonResizes() {
    QFETCH(int, button);
    LoadedWindow lw;
    frmLabel& w = lw.w();
    ImageControl& e = SelectedElement(lw);
    const QPoint press = kit::CentreOf(lw, w.picPaintResize[4]);

    lw.Drag(press, press + QPoint(10, 10), 1, Qt::MouseButton(button));

    QCOMPARE(QSizeF(e.Width(), e.Height()), QSizeF(750, 750));
    QVERIFY(lw.dialogs().CallsOf("Menu").empty());
    QVERIFY(!w.Resizing);
}

// A step that would make the width negative changes nothing: the width keeps its last
// valid value and the handles stay.
void TestResizeHandles::rightEdgePastLeftEdge() {
    LoadedWindow lw;
    frmLabel& w = lw.w();
    ImageControl& e = SelectedElement(lw);
    const QPoint press = kit::CentreOf(lw, w.picPaintResize[3]);

    lw.Press(press);
    lw.Move(press - QPoint(30, 0), Qt::LeftButton);
    QCOMPARE(e.Width(), 150.f);
    const QPoint handle = w.picPaintResize[3]->pos();
    for (int past : {60, 70}) {
        lw.Move(press - QPoint(past, 0), Qt::LeftButton);
        QCOMPARE(FrameOf(e), QRectF(3000, 2000, 150, 600));
        QCOMPARE(w.picPaintResize[3]->pos(), handle);
        QVERIFY(w.PopUp->mnuOriginal->isChecked());  // the step ended before clearing it
    }
    lw.Release(press - QPoint(70, 0));
}

// The left edge moves first; the failing width then leaves the element shifted, again and
// again by the growing distance from the handle, which no longer follows.
void TestResizeHandles::topLeftPastRightEdge() {
    LoadedWindow lw;
    frmLabel& w = lw.w();
    ImageControl& e = SelectedElement(lw);
    const QPoint press = kit::CentreOf(lw, w.picPaintResize[0]);
    const QPoint handle = w.picPaintResize[0]->pos();

    lw.Press(press);
    lw.Move(press + QPoint(50, 0), Qt::LeftButton);
    QCOMPARE(FrameOf(e), QRectF(3750, 2000, 600, 600));
    QCOMPARE(w.picPaintResize[0]->pos(), handle);
    lw.Move(press + QPoint(60, 0), Qt::LeftButton);
    QCOMPARE(FrameOf(e), QRectF(3750 + 900, 2000, 600, 600));
    lw.Release(press + QPoint(60, 0));
}

// Passing over another picture on the way to a handle makes that one current: the drag
// resizes it, and the handles jump to it.
void TestResizeHandles::currentElementChangedUnderPointer() {
    LoadedWindow lw;
    frmLabel& w = lw.w();
    ImageControl& b = SelectedElement(lw, 4500, 4000);
    ImageControl& a = SelectedElement(lw, 2000, 2000);
    QVERIFY(HandlesAround(w, a));
    const QPoint press = kit::CentreOf(lw, w.picPaintResize[4]);

    lw.Move(kit::PointIn(lw, b));
    lw.Press(press);
    lw.Move(press + QPoint(6, 4), Qt::LeftButton);
    lw.Release(press + QPoint(6, 4));

    QCOMPARE(FrameOf(a), QRectF(2000, 2000, 600, 600));
    QCOMPARE(FrameOf(b), QRectF(4500, 4000, 690, 660));
    QVERIFY(HandlesAround(w, b));
}

// Zooming shows the design larger, not the handles: each keeps its size on the screen and its
// gap to the element's frame there, and a drag still moves the edge with the pointer.
void TestResizeHandles::sameSizeOnScreenAtAnyZoom_data() {
    QTest::addColumn<int>("steps");  // Ctrl+plus (positive) or Ctrl+minus presses
    QTest::newRow("zoomed in once") << 1;
    QTest::newRow("zoomed in three times") << 3;
    QTest::newRow("zoomed out twice") << -2;
}

void TestResizeHandles::sameSizeOnScreenAtAnyZoom() {
    QFETCH(int, steps);
    LoadedWindow lw;
    frmLabel& w = lw.w();
    QVERIFY(kit::Activate(lw));
    ImageControl& e = SelectedElement(lw, 2000, 1500);
    QVERIFY(HandlesAround(w, e));
    const QSize handleSize = w.picPaintResize[0]->size();
    for (int i = 0; i < std::abs(steps); ++i)
        QTest::keyClick(w.windowHandle(), steps > 0 ? Qt::Key_Plus : Qt::Key_Minus,
                        Qt::ControlModifier);
    const double zoom = w.SurfaceZoom();
    QVERIFY(std::abs(zoom - std::pow(1.25, steps)) < 1e-9);

    // Where each handle stands on the screen: around the frame as the screen shows it.
    const QRectF frame = FrameOf(e);
    const QRectF shown(frame.topLeft() * zoom, frame.size() * zoom);
    for (int i = 0; i < 8; ++i) {
        const PictureBox* h = w.picPaintResize[size_t(i)];
        QVERIFY(h->isVisible());
        QCOMPARE(h->size(), handleSize);
        const QPointF at = elements::CornerPosition(i, shown,
                                                    QSizeF(PixelsToTwips(handleSize.width()),
                                                           PixelsToTwips(handleSize.height()))) /
                           TwipsPerPixel;
        QVERIFY2(std::abs(h->x() - at.x()) <= 1 && std::abs(h->y() - at.y()) <= 1,
                 qPrintable(QStringLiteral("handle %1 at (%2, %3), expected (%4, %5)")
                                .arg(i)
                                .arg(h->x())
                                .arg(h->y())
                                .arg(at.x())
                                .arg(at.y())));
    }

    // The bottom-right handle dragged 6 by 4 screen pixels: the corner follows the pointer.
    const QPoint press = kit::CentreOf(lw, w.picPaintResize[4]);
    lw.Press(press);
    lw.Move(press + QPoint(6, 4), Qt::LeftButton);
    lw.Release(press + QPoint(6, 4));
    const double pixel = TwipsPerPixel / zoom;  // one screen pixel in the design's twips
    QVERIFY2(std::abs(e.Width() - (frame.width() + 6 * pixel)) <= pixel &&
                 std::abs(e.Height() - (frame.height() + 4 * pixel)) <= pixel,
             qPrintable(QStringLiteral("%1 x %2 after the drag, from %3 x %4")
                            .arg(e.Width())
                            .arg(e.Height())
                            .arg(frame.width())
                            .arg(frame.height())));
    QCOMPARE(w.picPaintResize[4]->size(), handleSize);
}

QTEST_MAIN(TestResizeHandles)
#include "tst_resize_handles.moc"

// Picture elements as a person handles them: files chosen in the open dialog, elements
// selected, dragged, layered and removed with the mouse and the Image menu.

#include <QRadioButton>
#include <QtTest>

#include "basics/Units.h"
#include "elements/ResizeHandles.h"
#include "kit/ElementTestKit.h"
#include "window/frmPopUp.h"

using namespace basics;
using namespace imaging;
using namespace forms;

// Every test builds a fresh LoadedWindow. Only the files in dir_ are shared across tests.
class TestPictureElements : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void readsTodaysFiles_data();
    void readsTodaysFiles();
    void badFileLeavesDesignAsItWas_data();
    void badFileLeavesDesignAsItWas();
    void cancelChangesNothing_data();
    void cancelChangesNothing();
    void placementByFormat_data();
    void placementByFormat();
    void insertKeepsSelectionAndMarks();
    void indicesAfterRemovalAndRecount();
    void insertRefusedAtTopOfRange();
    void pressesByButton_data();
    void pressesByButton();
    void dragFollowsPointerWithCapture();
    void hoverMakesCurrent();
    void layering();
    void removeAsks();
    void photographHoldsItsFileNotItsPixels();

private:
    // One folder for the files of all tests. Tests write files by fixed names, and some names are
    // written more than once, such as h.png in hoverMakesCurrent.
    QTemporaryDir dir_;
};

namespace {

// The expected leading part of the open dialog's filter, compared character for character,
// including its spaces.
const QString Filter = QStringLiteral(
    "All Picture Files|*.bmp;*.dib;*.gif;*.jpg; *.wmf;*.emf;*.ico;*.cur;*.png|Bitmaps "
    "(*.bmp;*.dib)|"
    "*.bmp;*.dib|GIF Images (*.gif)|*.gif|JPEG Images (*.jpg)|*.jpg|PNG Images (*.png)|*.png|"
    "MetaFiles (*.wmf;*.emf)|*.wmf; *.emf|Icons (*.ico;*.cur)|*.ico;*.cur");

// Queues the file as the open dialog's answer and clicks the picture tool. It returns the element
// at NextImageIndex - 1, which is the new one only when the insert succeeded.
ImageControl& InsertFile(LoadedWindow& lw, const QString& file) {
    lw.dialogs().AnswerOpen(file);
    kit::ClickToolbar(lw, "kPicture");
    return lw.w().imgBG(lw.w().State.NextImageIndex - 1);
}

}  // namespace

void TestPictureElements::initTestCase() {
    QVERIFY(dir_.isValid());
}

// Each row gives the size the loaded picture must report. A JPEG with an EXIF turn comes out
// turned, so 40 by 24 becomes 24 by 40. An icon file yields its largest image: 48 from 16, 48 and
// 32. The last row is 8660 × 5780, about 50 million pixels.
void TestPictureElements::readsTodaysFiles_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<QSize>("pixels");
    const QTemporaryDir& d = dir_;
    QTest::newRow("bmp") << kit::Bmp(d, "a.bmp", {30, 20}) << QSize(30, 20);
    QTest::newRow("dib") << kit::Bmp(d, "a.dib", {31, 21}) << QSize(31, 21);
    QTest::newRow("gif") << kit::Gif(d, "a.gif", {13, 7}) << QSize(13, 7);
    QTest::newRow("jpg, turned by EXIF") << kit::RotatedJpeg(d, "a.jpg", {40, 24}) << QSize(24, 40);
    QTest::newRow("jpeg") << kit::RotatedJpeg(d, "b.jpeg", {16, 8}) << QSize(8, 16);
    QTest::newRow("ico, largest image") << kit::Icon(d, "a.ico", {16, 48, 32}) << QSize(48, 48);
    QTest::newRow("cur") << kit::Icon(d, "a.cur", {32, 24}) << QSize(32, 32);
    QTest::newRow("png") << kit::Png(d, "a.png", {50, 10}) << QSize(50, 10);
    QTest::newRow("50-megapixel photograph")
        << kit::Write(d, "big.jpg", kit::Encoded(kit::Filled({8660, 5780}, Qt::gray), "JPEG"))
        << QSize(8660, 5780);
}

void TestPictureElements::readsTodaysFiles() {
    QFETCH(QString, file);
    QFETCH(QSize, pixels);
    LoadedWindow lw;
    frmLabel& w = lw.w();

    ImageControl& e = InsertFile(lw, file);

    // Exactly one open dialog is raised, titled for choosing a picture.
    const auto opens = lw.dialogs().CallsOf("Open");
    QCOMPARE(opens.size(), size_t(1));
    QCOMPARE(opens[0].title, QStringLiteral("Select Picture File"));
    // The described types first; track lists and audio files follow them.
    QCOMPARE(opens[0].dialog.Filter.left(Filter.size()), Filter);
    QVERIFY(opens[0]
                .dialog.Filter.mid(Filter.size())
                .startsWith(QStringLiteral("|Track lists (*.cue *.m3u *.m3u8 *.pls *.xspf)|")));
    QCOMPARE(opens[0].dialog.Flags, 4100);
    QVERIFY(opens[0].dialog.FileName.isEmpty());
    QVERIFY(!opens[0].dialog.CancelError);
    // On failure the message shows whatever the dialog service left unanswered.
    QVERIFY2(lw.dialogs().CallsOf("MsgBox").empty(),
             qPrintable(lw.dialogs().Unanswered.join('\n')));
    // One element already exists before any insert, so the first insert takes index 1 and moves
    // the counter to 2.
    QCOMPARE(e.Index(), int16_t(1));
    QVERIFY(e.Visible());
    QVERIFY(!e.Stretch());
    QCOMPARE(e.Picture().PixelSize(), pixels);
    // Width and height are in twips at 15 per pixel: 30 by 20 pixels gives 450 by 300.
    QCOMPARE(QSizeF(e.Width(), e.Height()), QSizeF(pixels.width() * 15, pixels.height() * 15));
    QCOMPARE(w.State.NextImageIndex, int16_t(2));
}

// The damaged PNG row has an empty cause, which every text contains, so only the file name is
// checked for it.
void TestPictureElements::badFileLeavesDesignAsItWas_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("cause");  // words the message must carry besides the file name
    const QTemporaryDir& d = dir_;
    QTest::newRow("damaged png") << kit::TruncatedPng(d, "cut.png") << "";
    QTest::newRow("not a picture") << kit::Write(d, "notes.gif", "just some text\n") << "format";
    QTest::newRow("metafile") << kit::Metafile(d, "drawing.wmf") << "WMF";
    QTest::newRow("beyond the size limit") << kit::HugeJpeg(d, "huge.jpg") << "too large";
}

// The message names the file and the cause; the slot the insert had made is released, so
// the next insert takes the same index and works.
void TestPictureElements::badFileLeavesDesignAsItWas() {
    QFETCH(QString, file);
    QFETCH(QString, cause);
    LoadedWindow lw;
    frmLabel& w = lw.w();
    // A good element and a yellow background come first, so the test can see that a failure leaves
    // both in place.
    const QString good = kit::Png(dir_, "good.png", {20, 20});
    InsertFile(lw, good);
    const QString background = kit::Png(dir_, "bg.png", {40, 40}, Qt::yellow);
    lw.dialogs().AnswerOpen(background);
    kit::ClickToolbar(lw, "kBGPIC");
    // The background picture's handle identifies it. After each failed load it must be the same
    // non-zero value.
    const quint64 bgHandle = w.picBG->Picture().Handle();
    QVERIFY(bgHandle != 0);

    // The bad file is tried both as an element and as the background. Calls are cleared each
    // round, so exactly one message is counted per try.
    for (const char* key : {"kPicture", "kBGPIC"}) {
        lw.dialogs().Calls.clear();
        lw.dialogs().AnswerOpen(file);
        kit::ClickToolbar(lw, key);

        const auto boxes = lw.dialogs().CallsOf("MsgBox");
        QCOMPARE(boxes.size(), size_t(1));
        QCOMPARE(boxes[0].flags, 48);
        QVERIFY(boxes[0].title.isEmpty());
        // The text ends with a full stop followed by ten spaces.
        QVERIFY(boxes[0].text.endsWith(QLatin1String(".          ")));
        QVERIFY2(boxes[0].text.contains(QFileInfo(file).fileName()), qPrintable(boxes[0].text));
        QVERIFY2(boxes[0].text.contains(cause), qPrintable(boxes[0].text));
        // Count stays at 2: the initial element plus the good one. The counter stays at 2 as well,
        // because the failed insert released its slot.
        QCOMPARE(w.imgBG.Count(), 2);
        QCOMPARE(w.State.NextImageIndex, int16_t(2));
        QCOMPARE(w.picBG->Picture().Handle(), bgHandle);
    }

    lw.dialogs().Calls.clear();
    // The retry takes index 2, the slot the failed inserts had claimed and released.
    ImageControl& next = InsertFile(lw, good);
    QVERIFY(lw.dialogs().CallsOf("MsgBox").empty());
    QCOMPARE(next.Index(), int16_t(2));
    QVERIFY(next.Visible());
}

void TestPictureElements::cancelChangesNothing_data() {
    QTest::addColumn<QString>("key");
    QTest::newRow("element") << "kPicture";
    QTest::newRow("background") << "kBGPIC";
}

void TestPictureElements::cancelChangesNothing() {
    QFETCH(QString, key);
    LoadedWindow lw;
    frmLabel& w = lw.w();
    // The window is activated so the focus checks below can hold.
    QVERIFY(kit::Activate(lw));
    ImageControl& e = InsertFile(lw, kit::Png(dir_, "c.png", {20, 20}));
    kit::ClickToolbar(lw, "kText");
    w.lblCD(1).SetTop(2500);
    lw.DoubleClick(kit::PointIn(lw, w.lblCD(1)));
    QVERIFY(w.txtCD->hasFocus());
    // A click on the picture would take the focus: show its handles the way that click would.
    w.State.SelectedImage = e.Index();
    w.ShowMove(2);

    lw.dialogs().AnswerCancel();
    lw.dialogs().Calls.clear();
    kit::ClickToolbar(lw, key.toLatin1().constData());

    QCOMPARE(lw.dialogs().CallsOf("Open").size(), size_t(1));
    QCOMPARE(w.imgBG.Count(), 2);
    QCOMPARE(w.State.NextImageIndex, int16_t(2));
    // Handle 0 here means the background never had a picture.
    QCOMPARE(w.picBG->Picture().Handle(), quint64(0));
    // After the cancel, the editor keeps the focus and the handles stay shown.
    QVERIFY(w.txtCD->hasFocus());
    QVERIFY(w.picPaintResize[0]->isVisible());
    QVERIFY(lw.dialogs().CallsOf("MsgBox").empty());
}

// Top is 500 twips for the two case formats and 1500 for the two mini formats. The 600-pixel row
// is wider than the span it is centred in.
void TestPictureElements::placementByFormat_data() {
    QTest::addColumn<int>("format");
    QTest::addColumn<int>("widthPx");
    QTest::addColumn<double>("top");
    QTest::newRow("Standard") << 0 << 40 << 500.0;
    QTest::newRow("Jewel Case") << 1 << 40 << 500.0;
    QTest::newRow("Mini Case") << 2 << 40 << 1500.0;
    QTest::newRow("Mini Disk") << 3 << 40 << 1500.0;
    QTest::newRow("wider than the centring span") << 0 << 600 << 500.0;  // Left below zero
}

void TestPictureElements::placementByFormat() {
    QFETCH(int, format);
    QFETCH(int, widthPx);
    QFETCH(double, top);
    LoadedWindow lw;
    frmLabel& w = lw.w();
    QRadioButton* options[] = {w.Option1, w.Option2, w.Option3, w.Option4};
    options[format]->click();

    ImageControl& e = InsertFile(lw, kit::Png(dir_, "w.png", {widthPx, 30}));

    // Centred across 7160 twips. A 40-pixel picture is 600 twips wide, so Left = (7160 − 600) / 2
    // = 3280. At 600 pixels, 9000 twips gives −920.
    QCOMPARE(e.Left(), float((7160 - widthPx * 15) / 2.0));
    QCOMPARE(e.Top(), float(top));
}

void TestPictureElements::insertKeepsSelectionAndMarks() {
    LoadedWindow lw;
    frmLabel& w = lw.w();
    ImageControl& a = InsertFile(lw, kit::Png(dir_, "a.png", {30, 30}));
    a.SetTop(2500);
    lw.Click(kit::PointIn(lw, a));
    QVERIFY(w.picPaintResize[0]->isVisible());
    w.PopUp->mnuOriginal->setChecked(false);
    w.PopUp->mnuStretch->setChecked(true);

    // Inserting b leaves a selected and hides its handles. It also sets the Original mark, while
    // Stretch stays checked.
    InsertFile(lw, kit::Png(dir_, "b.png", {30, 30}));

    QCOMPARE(w.State.SelectedImage, a.Index());
    QVERIFY(!w.picPaintResize[0]->isVisible());
    QVERIFY(w.PopUp->mnuOriginal->isChecked());
    QVERIFY(w.PopUp->mnuStretch->isChecked());
    // No handle drag until a picture is selected again.
    const QPoint handle = kit::CentreOf(lw, w.picPaintResize[4]);
    // Dragging where handle 4 sits must not resize a, which stays 30 pixels, or 450 twips, square.
    lw.Drag(handle, handle + QPoint(20, 20));
    QCOMPARE(QSizeF(a.Width(), a.Height()), QSizeF(450, 450));
}

void TestPictureElements::indicesAfterRemovalAndRecount() {
    LoadedWindow lw;
    frmLabel& w = lw.w();
    const QString file = kit::Bmp(dir_, "i.bmp", {20, 20});
    // Each element is placed 1000 twips lower than the last, so each can be clicked on its own.
    for (int i = 0; i < 3; ++i) InsertFile(lw, file).SetTop(1000.0 + 1000 * i);

    lw.dialogs().AnswerMenu(QStringLiteral("mnuRemovImg"));
    lw.dialogs().AnswerMsgBox(mb::IdYes);
    kit::MenuClick(lw, kit::PointIn(lw, w.imgBG(2)));
    QVERIFY(!w.imgBG.IsLoaded(2));
    // Removing element 2 leaves a gap that is not reused: the next insert takes 4.
    QCOMPARE(InsertFile(lw, file).Index(), int16_t(4));
    QVERIFY(!w.imgBG.IsLoaded(2));

    // A recount may point the counter at an element that still exists: it stays untouched.
    w.imgBG(3).SetTop(777);
    // Pointing the counter at an element that still exists must not overwrite it. The insert moves
    // on to 5 and the counter ends at 6.
    w.State.NextImageIndex = 3;
    QCOMPARE(InsertFile(lw, file).Index(), int16_t(5));
    QCOMPARE(w.imgBG(3).Top(), 777.f);
    QCOMPARE(w.State.NextImageIndex, int16_t(6));
}

void TestPictureElements::insertRefusedAtTopOfRange() {
    LoadedWindow lw;
    frmLabel& w = lw.w();
    // 32767 is the largest int16_t. The insert is refused before any dialog opens, and the counter
    // is left unchanged.
    w.State.NextImageIndex = 32767;

    kit::ClickToolbar(lw, "kPicture");

    QVERIFY(lw.dialogs().CallsOf("Open").empty());  // not asked for a file it cannot place
    const auto boxes = lw.dialogs().CallsOf("MsgBox");
    QCOMPARE(boxes.size(), size_t(1));
    QCOMPARE(boxes[0].flags, 48);
    QVERIFY2(boxes[0].text.contains(QLatin1String("32767")), qPrintable(boxes[0].text));
    QCOMPARE(w.imgBG.Count(), 1);
    QCOMPARE(w.State.NextImageIndex, int16_t(32767));

    // The background is no element and is still open to change.
    lw.dialogs().AnswerOpen(kit::Png(dir_, "bg.png", {10, 10}));
    kit::ClickToolbar(lw, "kBGPIC");
    QVERIFY(w.picBG->Picture().Handle() != 0);
}

void TestPictureElements::pressesByButton_data() {
    QTest::addColumn<int>("button");
    QTest::addColumn<int>("pointerWhileHeld");
    QTest::addColumn<bool>("handlesWhileHeld");
    QTest::addColumn<bool>("menu");
    QTest::newRow("left") << int(Qt::LeftButton) << int(pointer::SizeAll) << false << false;
    QTest::newRow("right") << int(Qt::RightButton) << int(pointer::Default) << true << true;
    QTest::newRow("middle") << int(Qt::MiddleButton) << int(pointer::Default) << false << false;
}

// Every press makes the element current; only the left one arms a drag, only the right one
// opens the menu (with the handles already shown); every release shows the handles.
void TestPictureElements::pressesByButton() {
    QFETCH(int, button);
    QFETCH(int, pointerWhileHeld);
    QFETCH(bool, handlesWhileHeld);
    QFETCH(bool, menu);
    LoadedWindow lw;
    frmLabel& w = lw.w();
    ImageControl& e = InsertFile(lw, kit::Png(dir_, "p.png", {60, 40}));
    e.Move(2000, 2000);
    bool handlesAtMenu = false;
    // Records whether the handles were visible at the moment the menu's action fired. AnswerMenu
    // makes the popup pick that action.
    connect(w.PopUp->toFrontImg, &QAction::triggered, this,
            [&] { handlesAtMenu = w.picPaintResize[0]->isVisible(); });
    lw.dialogs().AnswerMenu(QStringLiteral("toFrontImg"));

    const QPoint at = kit::PointIn(lw, e);
    lw.Press(at, Qt::MouseButton(button));
    // Every button makes the element current. The pointer shape and the visibility of the handles
    // while the button is held differ by row.
    QCOMPARE(w.State.SelectedImage, e.Index());
    QCOMPARE(e.MousePointer(), pointerWhileHeld);
    QCOMPARE(w.picPaintResize[0]->isVisible(), handlesWhileHeld);
    lw.Release(at, Qt::MouseButton(button));

    QCOMPARE(lw.dialogs().CallsOf("Menu").size(), size_t(menu ? 1 : 0));
    if (menu) {
        QCOMPARE(lw.dialogs().CallsOf("Menu")[0].text, QStringLiteral("mnuImage"));
        QVERIFY(handlesAtMenu);
    }
    QCOMPARE(e.MousePointer(), int(pointer::Default));
    QVERIFY(w.picPaintResize[0]->isVisible());
    // After release, each of the 8 handles sits where CornerPosition puts it for the element's
    // frame in twips.
    const QRectF frame(e.Left(), e.Top(), e.Width(), e.Height());
    for (int i = 0; i < 8; ++i) {
        PictureBox* h = w.picPaintResize[size_t(i)];
        QCOMPARE(QPointF(h->LeftTwips(), h->TopTwips()),
                 elements::CornerPosition(i, frame, QSizeF(h->ScaleWidth(), h->ScaleHeight())));
    }
}

// The grab point stays under the pointer, also where the pointer leaves the element and
// crosses the masks; the handles follow.
void TestPictureElements::dragFollowsPointerWithCapture() {
    LoadedWindow lw;
    frmLabel& w = lw.w();
    ImageControl& e = InsertFile(lw, kit::Png(dir_, "d.png", {20, 20}));
    e.Move(3000, 3000);
    const QPoint grab = lw.SurfacePoint({205, 207});  // 75 and 105 twips inside

    lw.Press(grab);
    // DragX and DragY hold the grab point's offset into the element in twips.
    QCOMPARE(QPoint(w.DragX, w.DragY), QPoint(75, 105));
    for (QPoint to : {QPoint(30, -10), QPoint(120, -60), QPoint(260, -190)})
        lw.Move(grab + to, Qt::LeftButton);
    // The last pointer position is (465, 17) pixels, or (6975, 255) twips. Subtracting the grab
    // offset gives Left 6900 and Top 150.
    QCOMPARE(QPointF(e.Left(), e.Top()), QPointF((205 + 260) * 15 - 75, (207 - 190) * 15 - 105));
    QVERIFY(w.picPaintResize[0]->isVisible());
    const PictureBox* h = w.picPaintResize[0];
    QCOMPARE(QPointF(h->LeftTwips(), h->TopTwips()),
             elements::CornerPosition(0, QRectF(e.Left(), e.Top(), e.Width(), e.Height()),
                                      QSizeF(h->ScaleWidth(), h->ScaleHeight())));
    lw.Release(grab + QPoint(260, -190));
    QCOMPARE(e.MousePointer(), int(pointer::Default));

    // Unarmed, a move with the left button held does nothing.
    e.Move(3000, 3000);
    const QPointF at(e.Left(), e.Top());
    lw.Move(kit::PointIn(lw, e), Qt::LeftButton);
    QCOMPARE(QPointF(e.Left(), e.Top()), at);
}

// Passing over a picture makes it current without showing anything for it.
void TestPictureElements::hoverMakesCurrent() {
    LoadedWindow lw;
    frmLabel& w = lw.w();
    ImageControl& a = InsertFile(lw, kit::Png(dir_, "h.png", {20, 20}));
    ImageControl& b = InsertFile(lw, kit::Png(dir_, "h.png", {20, 20}));
    a.Move(2000, 2000);
    b.Move(4000, 4000);
    lw.Click(kit::PointIn(lw, a));
    // The handles' position is recorded to show that hovering over b does not move them to b.
    const QPoint handle = w.picPaintResize[0]->pos();

    lw.Move(kit::PointIn(lw, b));

    QCOMPARE(w.State.SelectedImage, b.Index());
    QCOMPARE(w.picPaintResize[0]->pos(), handle);
    QCOMPARE(b.MousePointer(), int(pointer::Default));
}

void TestPictureElements::layering() {
    LoadedWindow lw;
    frmLabel& w = lw.w();
    ImageControl& a = InsertFile(lw, kit::Png(dir_, "l1.png", {60, 60}, Qt::red));
    ImageControl& b = InsertFile(lw, kit::Png(dir_, "l2.png", {60, 60}, Qt::blue));
    a.Move(2000, 2000);
    // Each picture is 900 twips square. A covers 2000 to 2900 twips and B covers 2450 to 3350, so
    // the 175-pixel point, at 2625 twips, lies in both.
    b.Move(2450, 2450);  // B covers A's lower right part
    const QPoint overlap = lw.SurfacePoint({175, 175});
    // Clears the selection and hovers over the point. The element that becomes current is the
    // topmost one under it.
    auto topAt = [&](QPoint p) {
        w.State.SelectedImage = 0;
        lw.Move(p);
        return w.State.SelectedImage;
    };
    QCOMPARE(topAt(overlap), b.Index());

    lw.dialogs().AnswerMenu(QStringLiteral("toFrontImg"));
    // 140 pixels is 2100 twips, inside A only, so the menu acts on A.
    kit::MenuClick(lw, lw.SurfacePoint({140, 140}));  // A, where B does not lie
    QCOMPARE(topAt(overlap), a.Index());
    lw.dialogs().AnswerMenu(QStringLiteral("toBackImg"));
    kit::MenuClick(lw, overlap);
    QCOMPARE(topAt(overlap), b.Index());
}

void TestPictureElements::removeAsks() {
    LoadedWindow lw;
    frmLabel& w = lw.w();
    ImageControl& e = InsertFile(lw, kit::Png(dir_, "r.png", {40, 40}));
    e.Move(2000, 2000);
    const QPoint at = kit::PointIn(lw, e);
    const int16_t index = e.Index();

    lw.dialogs().AnswerMenu(QStringLiteral("mnuRemovImg"));
    // Answering No keeps the element and its handles.
    lw.dialogs().AnswerMsgBox(mb::IdNo);
    kit::MenuClick(lw, at);
    QVERIFY(w.imgBG.IsLoaded(index));
    QVERIFY(w.picPaintResize[0]->isVisible());

    lw.dialogs().AnswerMenu(QStringLiteral("mnuRemovImg"));
    lw.dialogs().AnswerMsgBox(mb::IdYes);
    kit::MenuClick(lw, at);
    QVERIFY(!w.imgBG.IsLoaded(index));
    QVERIFY(!w.picPaintResize[0]->isVisible());
    // After removal the selection index still names the removed element, and the counter stays at
    // 2.
    QCOMPARE(w.State.SelectedImage, index);
    QCOMPARE(w.State.NextImageIndex, int16_t(2));

    const auto boxes = lw.dialogs().CallsOf("MsgBox");
    QCOMPARE(boxes.size(), size_t(2));
    for (const auto& box : boxes) {
        QCOMPARE(box.text,
                 QStringLiteral("Are you sure you want to remove this picture?          "));
        QCOMPARE(box.title, QStringLiteral("Remove"));
        QCOMPARE(box.flags, 292);
    }
}

// A large photograph costs its file and what the surface shows of it, not its pixels; the
// element still reports the whole picture.
void TestPictureElements::photographHoldsItsFileNotItsPixels() {
    LoadedWindow lw;
    // The pixel values repeat every 256 pixels in each direction.
    QImage photo(6000, 4000, QImage::Format_RGB32);
    for (int y = 0; y < photo.height(); ++y)
        for (int x = 0; x < photo.width(); ++x) photo.setPixel(x, y, qRgb(x & 0xFF, y & 0xFF, 90));
    const QString file = kit::Write(dir_, "photo.jpg", kit::Encoded(photo, "JPEG"));

    ImageControl& e = InsertFile(lw, file);
    // Forces a paint, so the element has drawn from its file at least once before the cache
    // checks.
    lw.w().picBG->repaint();

    QVERIFY(lw.dialogs().CallsOf("MsgBox").empty());
    QCOMPARE(e.Picture().PixelSize(), QSize(6000, 4000));
    QCOMPARE(QSizeF(e.Width(), e.Height()), QSizeF(6000 * 15, 4000 * 15));
    // The element holds the encoded file, byte for byte the size on disk.
    QCOMPARE(e.Picture().SourceBytes().size(), QFileInfo(file).size());
    QVERIFY(!e.Picture().FullyResident());
    // The reduced copy is 1024 pixels wide; the full 6000 by 4000 pixels are not kept.
    QCOMPARE(e.Picture().Reduced().width(), 1024);
    QVERIFY(e.CachedBytes() > 0);  // it was drawn, from a part
    const QSize surface = lw.w().picBG->size();
    // The cache may hold at most the surface plus a 516-pixel margin each way, at 4 bytes per
    // pixel. For a 501 by 490 surface that is 1017 × 1006 × 4 = 4,092,408 bytes, against
    // 96,000,000 bytes for the full picture.
    QVERIFY2(e.CachedBytes() <= qint64(surface.width() + 516) * (surface.height() + 516) * 4,
             qPrintable(QString::number(e.CachedBytes())));
}

QTEST_MAIN(TestPictureElements)
#include "tst_picture_elements.moc"

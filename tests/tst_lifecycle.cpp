// Throwing a design away: "New Design" and closing the window must offer to save anything
// that is there, must keep the design whenever the save did not happen, and must leave the
// element counters usable for the next insert.

#include <QRadioButton>
#include <QTemporaryDir>
#include <QtTest>

#include "forms/DialogService.h"
#include "kit/TestSupport.h"

using namespace basics;
using namespace imaging;
using namespace forms;

namespace {

// VerifyPrompt matches this text by exact equality, so the trailing spaces belong to the prompt
// the window must show. A message with the same words but other padding would not count as the
// prompt.
const QString Prompt = QStringLiteral("Do you want to save the current design?          ");

// Inserts through the window's own InsertText, then finds the new element as NextLabelIndex minus
// one, so this relies on InsertText advancing the counter by one. For example, on a fresh window
// the counter is 1, InsertText loads index 1 and leaves the counter at 2, so lblCD(1) is the
// element whose visibility is set.
void AddText(frmLabel& w, bool visible = true) {
    w.InsertText();
    w.lblCD(w.State.NextLabelIndex - 1).SetVisible(visible);
}

// Loads a picture straight into imgBG without an insert command. It takes the index from
// NextImageIndex and advances the counter by hand, so the counter stays above every loaded image
// as the counter checks expect.
void AddPicture(frmLabel& w) {
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(Qt::blue);
    const int16_t i = w.State.NextImageIndex++;
    ImageControl& e = w.imgBG.Load(i);
    e.SetPicture(Picture(image));
    e.Move(3000, 3000);
    e.SetVisible(true);
}

// The designs the table rows start from.
void Build(LoadedWindow& lw, const QString& content) {
    frmLabel& w = lw.w();
    // The colour answer is queued before ChangeBackgroundColor runs, because that call is the one
    // that asks for it.
    auto chooseColour = [&](OleColor colour) {
        lw.dialogs().AnswerColor(colour);
        w.ChangeBackgroundColor();
    };
    // A fresh design is the window as loaded, so no prompt is expected for it.
    if (content == QLatin1String("fresh")) return;
    if (content == QLatin1String("one text")) {
        AddText(w);
    } else if (content == QLatin1String("hidden text")) {
        AddText(w, false);
    } else if (content == QLatin1String("text removed again")) {
        // The unload leaves NextLabelIndex raised at 2 with no text loaded. New Design treats this
        // as empty, while closing treats it as content.
        AddText(w);
        w.lblCD.Unload(1);
    } else if (content == QLatin1String("three texts, first removed")) {
        // Leaves texts 2 and 3 loaded with a gap at index 1, so any scan that starts at index 1
        // must step over an unloaded slot.
        for (int i = 0; i < 3; ++i) AddText(w);
        w.lblCD.Unload(1);
    } else if (content == QLatin1String("picture")) {
        AddPicture(w);
    } else if (content == QLatin1String("background colour")) {
        chooseColour(0xFFFFFE);  // white but for one step of red
    } else if (content == QLatin1String("background white again")) {
        // Green and then white again ends in the fresh colour. The newDesign table expects no
        // prompt here, so content is judged by the current colour rather than by whether it was
        // ever changed.
        chooseColour(0x00FF00);
        chooseColour(White);
    } else if (content == QLatin1String("background picture")) {
        QImage image(20, 20, QImage::Format_RGB32);
        image.fill(Qt::white);  // even an all-white picture is content
        w.picBG->SetPicture(Picture(image));
    } else {
        // A misspelt design name in a table row stops the run instead of quietly testing a fresh
        // design.
        qFatal("unknown design '%s'", qPrintable(content));
    }
}

// The parts of a design that New Design or close must leave exactly as they were when they keep
// it. The defaulted == compares every field.
struct Snapshot {
    QList<int> labels, images;
    OleColor back = 0;
    quint64 picture = 0;
    bool operator==(const Snapshot&) const = default;
};

// Scans from index 1 to UBound, so the index-0 template element is never recorded. The picture is
// recorded by handle, so replacing it with a copy of the same pixels would still count as a
// change.
Snapshot Take(const frmLabel& w) {
    Snapshot s;
    for (int i = 1; i <= w.lblCD.UBound(); ++i)
        if (w.lblCD.IsLoaded(i)) s.labels << i;
    for (int i = 1; i <= w.imgBG.UBound(); ++i)
        if (w.imgBG.IsLoaded(i)) s.images << i;
    s.back = w.picBG->BackColor();
    s.picture = w.picBG->Picture().Handle();
    return s;
}

bool IsCleared(const frmLabel& w) {
    // A cleared design has only the index-0 template of each array loaded (Count of 1), a white
    // background, no picture handle, and both counters back at 1.
    return w.lblCD.Count() == 1 && w.imgBG.Count() == 1 && w.picBG->BackColor() == White &&
           w.picBG->Picture().Handle() == 0 && w.State.NextLabelIndex == 1 &&
           w.State.NextImageIndex == 1;
}

// Scripts the answers: the prompt's button, then for Yes the save dialog (a file, or cancel).
void Script(LoadedWindow& lw, int answer, bool saveCompletes, const QString& file) {
    // An answer of 0 means no prompt is expected, so nothing is scripted. A prompt shown anyway is
    // caught by VerifyPrompt.
    if (answer == 0) return;
    lw.dialogs().AnswerMsgBox(answer);
    // No and Cancel end the exchange; only Yes leads on to the save dialog.
    if (answer != mb::IdYes) return;
    if (saveCompletes) {
        // Answers are queued in the order the window asks for them: first the file name, then the
        // success message the save shows afterwards.
        lw.dialogs().AnswerSave(file);
        lw.dialogs().AnswerMsgBox(mb::IdOk);  // the success message
    } else {
        // A cancelled save dialog after Yes is the case where the design must survive even though
        // the user agreed to save.
        lw.dialogs().AnswerCancel();
    }
}

// The save prompt was shown exactly once, preceded by a beep, or not at all.
void VerifyPrompt(LoadedWindow& lw, bool asked) {
    // Walks every recorded call. Only MsgBox calls whose text equals Prompt count as the prompt,
    // so other message boxes, such as the save's success message, are passed over.
    const auto& calls = lw.dialogs().Calls;
    int prompts = 0;
    for (size_t i = 0; i < calls.size(); ++i) {
        if (calls[i].kind != QLatin1String("MsgBox") || calls[i].text != Prompt) continue;
        ++prompts;
        QCOMPARE(calls[i].title, QStringLiteral("Save current design?"));
        QCOMPARE(calls[i].flags, 547);
        // The beep must be the call directly before the prompt, not merely earlier; i > 0 keeps
        // the look-back inside the list.
        QVERIFY(i > 0 && calls[i - 1].kind == QLatin1String("Beep"));
    }
    QCOMPARE(prompts, asked ? 1 : 0);
    // Beeps are also counted on their own, so a beep without a prompt, or a second beep, fails as
    // well.
    QCOMPARE(lw.dialogs().Beeps, asked ? 1 : 0);
}

}  // namespace

class TestLifecycle : public QObject {
    Q_OBJECT

private slots:
    void newDesign_data();
    void newDesign();
    void closing_data();
    void closing();
    void keptDesignCounters_data();
    void keptDesignCounters();
    void insertAfterKeptDesign();
    void clearDesignPassesOverGaps();
    void clearingClosesTheEditor();
    void elementPresence_data();
    void elementPresence();
};

// Each row gives a starting design, the prompt button to press, whether the save dialog completes,
// whether the prompt is expected, and whether the design ends cleared. Clearing follows only No,
// or Yes with a completed save. Rows with answer 0 expect neither a prompt nor clearing.
void TestLifecycle::newDesign_data() {
    QTest::addColumn<QString>("content");
    QTest::addColumn<int>("answer");  // 0: no question expected
    QTest::addColumn<bool>("saveCompletes");
    QTest::addColumn<bool>("asked");
    QTest::addColumn<bool>("cleared");

    QTest::newRow("fresh start") << "fresh" << 0 << false << false << false;
    QTest::newRow("text, No") << "one text" << mb::IdNo << false << true << true;
    QTest::newRow("text, Yes, save cancelled") << "one text" << mb::IdYes << false << true << false;
    QTest::newRow("text, Yes, saved") << "one text" << mb::IdYes << true << true << true;
    QTest::newRow("text, Cancel") << "one text" << mb::IdCancel << false << true << false;
    QTest::newRow("hidden text, No") << "hidden text" << mb::IdNo << false << true << true;
    // Unlike the closing table, New Design sees no content here, even though NextLabelIndex was
    // raised by the insert.
    QTest::newRow("text removed again") << "text removed again" << 0 << false << false << false;
    QTest::newRow("gap at index 1, No")
        << "three texts, first removed" << mb::IdNo << false << true << true;
    QTest::newRow("picture, No") << "picture" << mb::IdNo << false << true << true;
    QTest::newRow("background colour, Cancel")
        << "background colour" << mb::IdCancel << false << true << false;
    QTest::newRow("background white again")
        << "background white again" << 0 << false << false << false;
    QTest::newRow("background picture, No")
        << "background picture" << mb::IdNo << false << true << true;
}

void TestLifecycle::newDesign() {
    QFETCH(QString, content);
    QFETCH(int, answer);
    QFETCH(bool, saveCompletes);
    QFETCH(bool, asked);
    QFETCH(bool, cleared);

    // Each row gets its own window and dialog script, so nothing recorded in one row leaks into
    // the next.
    LoadedWindow lw;
    frmLabel& w = lw.w();
    w.SelectFormat(
        surface::LabelFormat::MiniCase);  // Mini Case: the format must survive the clearing
    Build(lw, content);
    const Snapshot before = Take(w);
    // The temporary directory supplies a path that does not exist beforehand, so QFile::exists
    // afterwards shows whether the save wrote the file.
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("kept.bmp"));
    Script(lw, answer, saveCompletes, file);

    w.NewDesign();

    VerifyPrompt(lw, asked);
    QVERIFY2(lw.dialogs().Unanswered.isEmpty(),
             qPrintable(lw.dialogs().Unanswered.join(QLatin1String("; "))));
    // A kept design must match the snapshot exactly: the same loaded indices (gaps included),
    // colour and picture handle.
    if (cleared) {
        QVERIFY(IsCleared(w));
    } else {
        QCOMPARE(Take(w), before);
    }
    // Option3 is the Mini Case button. The format chosen before New Design must stay selected,
    // with its Mini Case masks shown, whether the design was cleared or kept.
    QVERIFY(w.Option3->isChecked());
    QVERIFY(!w.picJewelMini->isHidden() && !w.picMainJewelMini->isHidden());
    QCOMPARE(QFile::exists(file), answer == mb::IdYes && saveCompletes);
    // Saved is checked only after Yes, where it must follow whether the save completed.
    if (answer == mb::IdYes) QCOMPARE(w.Saved, saveCompletes);
}

// A close goes through unless the prompt is cancelled or the save dialog after Yes is cancelled.
void TestLifecycle::closing_data() {
    QTest::addColumn<QString>("content");
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("saveCompletes");
    QTest::addColumn<bool>("asked");
    QTest::addColumn<bool>("closes");

    QTest::newRow("fresh start") << "fresh" << 0 << false << false << true;
    QTest::newRow("text, No") << "one text" << mb::IdNo << false << true << true;
    QTest::newRow("text, Cancel") << "one text" << mb::IdCancel << false << true << false;
    QTest::newRow("text, Yes, save cancelled") << "one text" << mb::IdYes << false << true << false;
    QTest::newRow("text, Yes, saved") << "one text" << mb::IdYes << true << true << true;
    // No recount when closing: a raised counter alone is content.
    QTest::newRow("text removed again, No")
        << "text removed again" << mb::IdNo << false << true << true;
    // A hidden text still counts as content, so Cancel keeps the window open.
    QTest::newRow("hidden text, Cancel") << "hidden text" << mb::IdCancel << false << true << false;
    QTest::newRow("background colour, Cancel")
        << "background colour" << mb::IdCancel << false << true << false;
}

void TestLifecycle::closing() {
    QFETCH(QString, content);
    QFETCH(int, answer);
    QFETCH(bool, saveCompletes);
    QFETCH(bool, asked);
    QFETCH(bool, closes);

    LoadedWindow lw;
    frmLabel& w = lw.w();
    Build(lw, content);
    const Snapshot before = Take(w);
    // The counters are copied separately because Snapshot does not hold them, and a refused close
    // must not reset them either.
    const ElementState counters = w.State;
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("closing.bmp"));
    Script(lw, answer, saveCompletes, file);

    // close() reports whether the window accepted closing; a refused close leaves it visible.
    const bool closed = w.close();

    QCOMPARE(closed, closes);
    QCOMPARE(w.isVisible(), !closes);
    VerifyPrompt(lw, asked);
    QVERIFY2(lw.dialogs().Unanswered.isEmpty(),
             qPrintable(lw.dialogs().Unanswered.join(QLatin1String("; "))));
    if (!closes) {
        QCOMPARE(Take(w), before);
        QCOMPARE(w.State.NextLabelIndex, counters.NextLabelIndex);
        QCOMPARE(w.State.NextImageIndex, counters.NextImageIndex);
    } else if (asked) {
        QVERIFY(IsCleared(w));
    }
    QCOMPARE(QFile::exists(file), answer == mb::IdYes && saveCompletes);
}

// When New Design keeps the design, a counter is 1 exactly when no element of its kind
// exists, and otherwise lies above every index in use.
void TestLifecycle::keptDesignCounters_data() {
    QTest::addColumn<QList<int>>("texts");  // indices loaded, in order
    QTest::addColumn<QList<int>>("removedTexts");
    QTest::addColumn<QList<int>>("pictures");
    QTest::addColumn<QList<int>>("removedPictures");
    QTest::addColumn<int>("nextLabel");
    QTest::addColumn<int>("nextImage");

    // Worked cases: in "first text removed", texts 2 and 3 remain, so the label counter is 4. In
    // "last text removed", texts 1 and 2 remain, so the counter comes down to 3 rather than
    // staying at 4. In the last row no text remains, so the label counter is 1, and picture 2
    // alone remains, so the image counter is 3.
    QTest::newRow("no gaps") << QList<int>{1, 2} << QList<int>{} << QList<int>{1} << QList<int>{}
                             << 3 << 2;
    QTest::newRow("first text removed")
        << QList<int>{1, 2, 3} << QList<int>{1} << QList<int>{} << QList<int>{} << 4 << 1;
    QTest::newRow("only the last text left")
        << QList<int>{1, 2, 3, 4} << QList<int>{1, 2, 3} << QList<int>{} << QList<int>{} << 5 << 1;
    QTest::newRow("last text removed")
        << QList<int>{1, 2, 3} << QList<int>{3} << QList<int>{} << QList<int>{} << 3 << 1;
    QTest::newRow("all texts removed, a picture with a gap")
        << QList<int>{1, 2} << QList<int>{1, 2} << QList<int>{1, 2} << QList<int>{1} << 1 << 3;
}

// Each row runs twice, once with Cancel and once with Yes followed by a cancelled save. These are
// the two ways New Design keeps a design.
void TestLifecycle::keptDesignCounters() {
    QFETCH(QList<int>, texts);
    QFETCH(QList<int>, removedTexts);
    QFETCH(QList<int>, pictures);
    QFETCH(QList<int>, removedPictures);
    QFETCH(int, nextLabel);
    QFETCH(int, nextImage);

    for (int answer : {int(mb::IdCancel), int(mb::IdYes)}) {
        LoadedWindow lw;
        frmLabel& w = lw.w();
        // The lists give only counts for loading; the elements take indices 1 to n from the
        // counters, so each list names exactly the indices loaded.
        for (int i = 0; i < texts.size(); ++i) AddText(w);
        for (int i = 0; i < pictures.size(); ++i) AddPicture(w);
        // Removals come after all inserts, so the gaps are made in the final layout.
        for (int i : removedTexts) w.lblCD.Unload(i);
        for (int i : removedPictures) w.imgBG.Unload(i);
        // The save is cancelled, so no file name is needed.
        Script(lw, answer, false, {});

        w.NewDesign();

        QCOMPARE(int(w.State.NextLabelIndex), nextLabel);
        QCOMPARE(int(w.State.NextImageIndex), nextImage);
        // The counter must point at a free slot, so the next insert never lands on a loaded
        // element.
        QVERIFY(!w.lblCD.IsLoaded(w.State.NextLabelIndex));
        QVERIFY(!w.imgBG.IsLoaded(w.State.NextImageIndex));
    }
}

void TestLifecycle::insertAfterKeptDesign() {
    LoadedWindow lw;
    frmLabel& w = lw.w();
    for (int i = 0; i < 3; ++i) w.InsertText();
    QVERIFY2(w.lblCD.IsLoaded(3), "three texts inserted");
    // Removing text 1 leaves texts 2 and 3 with the counter at 4. After the design is kept, the
    // next insert must land on 4 and leave the captions of 2 and 3 as they were.
    w.lblCD.Unload(1);
    lw.dialogs().AnswerMsgBox(mb::IdCancel);
    w.NewDesign();

    w.InsertText();

    QVERIFY(w.lblCD.IsLoaded(4));
    QCOMPARE(w.lblCD(4).Caption(), QStringLiteral("Text4"));
    QCOMPARE(w.lblCD(2).Caption(), QStringLiteral("Text2"));
    QCOMPARE(w.lblCD(3).Caption(), QStringLiteral("Text3"));
    QCOMPARE(lw.dialogs().CallsOf(QStringLiteral("MsgBox")).size(),
             size_t(1));  // the prompt, no error
}

// The editor open on a text when the design is thrown away must not type into the
// removed element.
void TestLifecycle::clearingClosesTheEditor() {
    LoadedWindow lw;
    frmLabel& w = lw.w();
    // The window must be active for focus to reach the editor; otherwise txtCD would never report
    // focus.
    w.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    w.InsertText();
    // Double-clicking text 1 opens the txtCD editor. QTRY_VERIFY waits because focus arrives
    // through the event loop.
    w.lblCD_DblClick(1);
    QTRY_VERIFY(w.txtCD->hasFocus());
    lw.dialogs().AnswerMsgBox(mb::IdNo);
    w.NewDesign();
    QVERIFY(!w.lblCD.IsLoaded(1));
    QVERIFY(!w.txtCD->isVisible());
    // Typing into whatever holds focus after clearing must raise no further message box; the
    // editor is already hidden.
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("more"));
    QCOMPARE(lw.dialogs().CallsOf(QStringLiteral("MsgBox")).size(), size_t(1));  // the prompt alone
    QVERIFY(lw.dialogs().Unanswered.isEmpty());
}

void TestLifecycle::clearDesignPassesOverGaps() {
    LoadedWindow lw;
    frmLabel& w = lw.w();
    w.SelectFormat(surface::LabelFormat::MiniDisk);
    // Even i gives visible texts 1, 3, 5 and 7 and hidden texts 2, 4 and 6. Removing 1, 3, 4 and 6
    // then leaves hidden 2 and visible 5 and 7, while removing image 2 leaves images 1 and 3.
    for (int i = 0; i < 7; ++i) AddText(w, i % 2 == 0);
    for (int i = 0; i < 3; ++i) AddPicture(w);
    for (int i : {1, 3, 4, 6}) w.lblCD.Unload(i);
    w.imgBG.Unload(2);
    // Selection indices, Saved, the format and the shown handles are set beforehand, so the checks
    // below show that ClearDesign hides the handles but leaves the rest as set.
    w.State.SelectedLabel = 5;
    w.State.SelectedImage = 3;
    w.Saved = true;
    for (PictureBox* h : w.picPaintResize) h->show();
    w.picBG->SetBackColor(0x123456);

    w.ClearDesign();

    QVERIFY(IsCleared(w));
    for (PictureBox* h : w.picPaintResize) QVERIFY(h->isHidden());
    QCOMPARE(w.State.SelectedLabel, int16_t(5));
    QCOMPARE(w.State.SelectedImage, int16_t(3));
    QVERIFY(w.Saved);
    // Option4 is the Mini Disk format selected above, which clearing does not change.
    QVERIFY(w.Option4->isChecked());
    // The index-0 templates stay loaded; only the numbered elements are removed.
    QVERIFY(w.lblCD.IsLoaded(0) && w.imgBG.IsLoaded(0));
}

void TestLifecycle::elementPresence_data() {
    QTest::addColumn<bool>("picture");
    QTest::addColumn<int>("index");
    QTest::addColumn<bool>("present");
    // Design: elements 1 (visible), 2 (hidden), 3 (removed) of each kind.
    for (bool picture : {false, true}) {
        const char* kind = picture ? "picture" : "text";
        QTest::addRow("%s visible", kind) << picture << 1 << true;
        QTest::addRow("%s hidden", kind) << picture << 2 << true;
        QTest::addRow("%s removed", kind) << picture << 3 << false;
        // Index 9 lies above every index loaded, so it was never loaded.
        QTest::addRow("%s never loaded", kind) << picture << 9 << false;
    }
}

void TestLifecycle::elementPresence() {
    QFETCH(bool, picture);
    QFETCH(int, index);
    QFETCH(bool, present);
    LoadedWindow lw;
    frmLabel& w = lw.w();
    // Text and picture inserts alternate, so each kind has indices 1 to 3.
    for (int i = 0; i < 3; ++i) {
        AddText(w);
        AddPicture(w);
    }
    w.lblCD(2).SetVisible(false);
    w.imgBG(2).SetVisible(false);
    w.lblCD.Unload(3);
    w.imgBG.Unload(3);

    // A hidden element still reports as loaded; only removed or never-loaded indices report false.
    QCOMPARE(picture ? w.IsImageLoaded(index) : w.IsLabelLoaded(index), present);
}

QTEST_MAIN(TestLifecycle)
#include "tst_lifecycle.moc"

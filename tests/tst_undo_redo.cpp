// Undo and redo through the real window: every kind of change is one step however many
// events it took, undo brings the design back exactly and redo forth again, and the design
// counts as saved again when undo or redo comes back to the state of the last save.

#include <QRadioButton>
#include <QSettings>
#include <QStandardPaths>
#include <QtTest>
#include <functional>

#include "kit/ElementTestKit.h"
#include "output/Render.h"
#include "window/frmPopUp.h"

using namespace basics;
using namespace imaging;
using namespace forms;

namespace {

// A design with a bit of everything, built through the window: a background picture, two
// texts apart from each other and a picture between them.
struct Fixture {
    QTemporaryDir dir;
    LoadedWindow lw;
    frmLabel& w = lw.w();

    Fixture() {
        lw.dialogs().AnswerOpen(kit::Png(dir, QStringLiteral("bg.png"), {300, 300}, Qt::yellow));
        kit::ClickToolbar(lw, "kBGPIC");
        for (int i = 0; i < 2; ++i) kit::ClickToolbar(lw, "kText");
        lw.dialogs().AnswerOpen(kit::Png(dir, QStringLiteral("e.png"), {40, 30}));
        kit::ClickToolbar(lw, "kPicture");
        Text(1).Move(1500, 3000);
        Text(2).Move(4500, 3000);
        Picture().Move(3000, 4500);
        w.RecordStep();
    }
    Label& Text(int i) { return w.lblCD(i); }
    ImageControl& Picture() { return w.imgBG(1); }
    int Steps() { return w.History.Stack().count(); }
    void Menu(const QString& entry, const WindowlessControl& on) {
        lw.dialogs().AnswerMenu(entry);
        kit::MenuClick(lw, kit::PointIn(lw, on));
    }
};

// Surface pixels inside the Standard label where no element lies.
const QPointF EmptySpot(250, 400);

struct Change {
    const char* name;
    std::function<void(Fixture&)> make;
};

const Change Changes[] = {
    {"insert text", [](Fixture& f) { kit::ClickToolbar(f.lw, "kText"); }},
    {"insert picture",
     [](Fixture& f) {
         f.lw.dialogs().AnswerOpen(kit::Png(f.dir, QStringLiteral("n.png"), {20, 20}, Qt::red));
         kit::ClickToolbar(f.lw, "kPicture");
     }},
    {"remove text",
     [](Fixture& f) {
         f.lw.dialogs().AnswerMsgBox(mb::IdYes);
         f.Menu(QStringLiteral("mnuRemove"), f.Text(1));
     }},
    {"remove picture",
     [](Fixture& f) {
         f.lw.dialogs().AnswerMsgBox(mb::IdYes);
         f.Menu(QStringLiteral("mnuRemovImg"), f.Picture());
     }},
    {"drag text",
     [](Fixture& f) {
         const QPoint from = kit::PointIn(f.lw, f.Text(1));
         f.lw.Drag(from, from + QPoint(30, 20), 6);
     }},
    {"drag picture",
     [](Fixture& f) {
         const QPoint from = kit::PointIn(f.lw, f.Picture());
         f.lw.Drag(from, from + QPoint(-25, 15), 6);
     }},
    {"handle drag",
     [](Fixture& f) {
         f.lw.Click(kit::PointIn(f.lw, f.Picture()));
         const QPoint from = kit::CentreOf(f.lw, f.w.picPaintResize[4]);
         f.lw.Drag(from, from + QPoint(20, 10), 5);
     }},
    {"size mode", [](Fixture& f) { f.Menu(QStringLiteral("mnuStretch"), f.Picture()); }},
    {"font and colour",
     [](Fixture& f) {
         f.lw.dialogs().AnswerDialog([](CommonDialog& d) {
             d.FontBold = true;
             d.FontSize = 20;
             d.Color = 0x0000FF;
             return true;
         });
         f.Menu(QStringLiteral("mnuFont"), f.Text(2));
     }},
    {"caption editing session",
     [](Fixture& f) {
         f.lw.DoubleClick(kit::PointIn(f.lw, f.Text(1)));
         kit::Type(f.lw, "Hello");
         kit::Key(f.lw, Qt::Key_Backspace);
         kit::Type(f.lw, "p!");
         kit::Key(f.lw, Qt::Key_Return);
     }},
    {"text to the back", [](Fixture& f) { f.Menu(QStringLiteral("toBackLbl"), f.Text(2)); }},
    {"picture to the back", [](Fixture& f) { f.Menu(QStringLiteral("toBackImg"), f.Picture()); }},
    {"background colour",
     [](Fixture& f) {
         f.lw.dialogs().AnswerColor(0x336699);
         kit::ClickToolbar(f.lw, "kCDBG");
     }},
    {"background picture",
     [](Fixture& f) {
         f.lw.dialogs().AnswerOpen(kit::Png(f.dir, QStringLiteral("bg2.png"), {200, 100}));
         kit::ClickToolbar(f.lw, "kBGPIC");
     }},
    {"remove background picture",
     [](Fixture& f) {
         f.lw.dialogs().AnswerMenu(QStringLiteral("mnuRemoveBG"));
         f.lw.dialogs().AnswerMsgBox(mb::IdYes);
         kit::MenuClick(f.lw, f.lw.SurfacePoint(EmptySpot));
     }},
    {"new design cleared",
     [](Fixture& f) {
         f.lw.dialogs().AnswerMsgBox(mb::IdNo);
         kit::ClickToolbar(f.lw, "kNew");
     }},
    {"label format", [](Fixture& f) { f.w.Option3->click(); }},
    // The print dialog stores the run it printed, as one step of its own.
    {"run of discs",
     [](Fixture& f) {
         f.w.Doc.Run.series = merge::Series{1, 12, 1};
         f.w.Doc.Run.copies = 2;
         f.w.RecordStep();
     }},
};

// Picture files of `side` pixels square, each of its own colour, so that no two are the same.
QString SquarePicture(Fixture& f, int side) {
    static int made = 0;
    ++made;
    return kit::Png(f.dir, QStringLiteral("square-%1.png").arg(made), {side, side},
                    QColor::fromHsv(made * 37 % 360, 255, 255));
}

void InsertSquare(Fixture& f, int side) {
    f.lw.dialogs().AnswerOpen(SquarePicture(f, side));
    kit::ClickToolbar(f.lw, "kPicture");
}

// The top picture element, removed through its pop-up menu.
void RemoveTopPicture(Fixture& f) {
    int16_t top = 0;
    for (int16_t i = 1; i < f.w.State.NextImageIndex; ++i)
        if (f.w.imgBG.IsLoaded(i)) top = i;
    f.lw.dialogs().AnswerMsgBox(mb::IdYes);
    f.Menu(QStringLiteral("mnuRemovImg"), f.w.imgBG(top));
}

// The history's bound in bytes for pictures of `pixels` pixels in all: a PNG's own bytes are
// few beside its pixels.
qint64 BoundFor(int pixels) {
    return pixels == 0 ? 0 : qint64(pixels) * 4 + 4096;
}

enum class Course {
    Remove,      // the pictures go in, then out again, the first of the list first
    Keep,        // the pictures go in and stay
    Background,  // each picture in turn becomes the background picture
    UndoInserts  // the pictures go in, then each insert is undone
};

}  // namespace

class TestUndoRedo : public QObject {
    Q_OBJECT

private slots:
    void eachChangeIsOneStep_data();
    void eachChangeIsOneStep();
    void stepsUndoneInTurn();
    void newStepDropsWhatWasUndone();
    void unchangedDesignMakesNoStep();
    void savedAgainAtTheSavedStep();
    void saveBeforeClearingMarksTheSavedDesign();
    void undoClosesEditorAndHidesHandles();
    void historyBoundByPictureMemory_data();
    void historyBoundByPictureMemory();
    void savedStepAfterForgetting_data();
    void savedStepAfterForgetting();
    void pictureBoundFromSettings_data();
    void pictureBoundFromSettings();
};

void TestUndoRedo::eachChangeIsOneStep_data() {
    QTest::addColumn<int>("change");
    for (int i = 0; i < int(std::size(Changes)); ++i) QTest::newRow(Changes[i].name) << i;
}

void TestUndoRedo::eachChangeIsOneStep() {
    QFETCH(int, change);
    Fixture f;
    QVERIFY(kit::Activate(f.lw));
    const design::DesignData before = f.w.Doc.Data();
    const QImage beforeImage = output::RenderDesign(f.w.Doc);
    const int steps = f.Steps();

    Changes[change].make(f);

    QVERIFY2(f.lw.dialogs().Unanswered.isEmpty(), qPrintable(f.lw.dialogs().Unanswered.join(';')));
    const design::DesignData after = f.w.Doc.Data();
    QVERIFY(!design::SameDesign(after, before));
    QCOMPARE(f.Steps(), steps + 1);  // recorded by the change's own boundary, once
    f.w.RecordStep();                // a further boundary finds nothing left to record
    QCOMPARE(f.Steps(), steps + 1);

    f.w.Undo();
    QVERIFY(design::SameDesign(f.w.Doc.Data(), before));
    QCOMPARE(output::RenderDesign(f.w.Doc), beforeImage);
    QVERIFY(f.w.Option1->isChecked());  // the format's buttons follow the design

    f.w.Redo();
    QVERIFY(design::SameDesign(f.w.Doc.Data(), after));
    QCOMPARE(f.Steps(), steps + 1);

    // The elements brought back are whole elements: they still answer the mouse.
    f.w.Undo();
    const QPoint from = kit::PointIn(f.lw, f.Text(1));
    const float left = f.Text(1).Left();
    f.lw.Drag(from, from + QPoint(10, 0));
    QCOMPARE(f.Text(1).Left(), left + 150);
}

void TestUndoRedo::stepsUndoneInTurn() {
    Fixture f;
    std::vector<design::DesignData> states{f.w.Doc.Data()};
    for (int change : {4, 7, 0, 12}) {  // drag, size mode, insert, colour
        Changes[change].make(f);
        states.push_back(f.w.Doc.Data());
    }
    for (int i = int(states.size()) - 2; i >= 0; --i) {
        f.w.Undo();
        QVERIFY2(design::SameDesign(f.w.Doc.Data(), states[size_t(i)]),
                 qPrintable(QString::number(i)));
    }
    for (size_t i = 1; i < states.size(); ++i) {
        f.w.Redo();
        QVERIFY(design::SameDesign(f.w.Doc.Data(), states[i]));
    }
}

void TestUndoRedo::newStepDropsWhatWasUndone() {
    Fixture f;
    Changes[0].make(f);  // insert text 3
    f.w.Undo();
    QVERIFY(!f.w.lblCD.IsLoaded(3));
    Changes[12].make(f);  // colour
    QVERIFY(!f.w.History.Stack().canRedo());
    f.w.Undo();
    QCOMPARE(f.w.Doc.Surface.BackColor(), White);
    QVERIFY(!f.w.lblCD.IsLoaded(3));
}

// Clicking an element, opening and closing the editor untouched, a cancelled dialog: nothing
// that leaves the design as it was makes a step.
void TestUndoRedo::unchangedDesignMakesNoStep() {
    Fixture f;
    QVERIFY(kit::Activate(f.lw));
    const int steps = f.Steps();
    f.lw.Click(kit::PointIn(f.lw, f.Text(2)));
    f.lw.Click(kit::PointIn(f.lw, f.Picture()));
    f.lw.DoubleClick(kit::PointIn(f.lw, f.Text(1)));
    kit::Key(f.lw, Qt::Key_Return);
    f.lw.dialogs().AnswerCancel();
    kit::ClickToolbar(f.lw, "kCDBG");
    QCOMPARE(f.Steps(), steps);
    QCOMPARE(f.w.State.SelectedImage, int16_t(1));

    // The selection made since travels with the next step: undoing it brings it back.
    Changes[0].make(f);
    f.w.Undo();
    QCOMPARE(f.w.State.SelectedLabel, int16_t(1));
    QCOMPARE(f.w.State.SelectedImage, int16_t(1));
}

void TestUndoRedo::savedAgainAtTheSavedStep() {
    Fixture f;
    const QString file = f.dir.filePath(QStringLiteral("saved.bmp"));
    f.lw.dialogs().AnswerSave(file);
    f.lw.dialogs().AnswerMsgBox(mb::IdOk);  // "File saved as"
    kit::ClickToolbar(f.lw, "kSave");
    QVERIFY(f.w.Saved);
    QVERIFY(f.w.History.AtSavedState());

    Changes[4].make(f);  // a drag after the save
    QVERIFY(!f.w.History.AtSavedState());

    struct Move {
        bool undo;
        bool saved;
    };
    const Move moves[] = {{true, true}, {true, false}, {false, true}, {false, false}};
    for (const Move& m : moves) {
        m.undo ? f.w.Undo() : f.w.Redo();
        QCOMPARE(bool(f.w.Saved), m.saved);
    }
}

// New Design's "Yes" saves the design and then clears it: the saved one is the design
// before the clearing, and undoing the clearing finds it saved.
void TestUndoRedo::saveBeforeClearingMarksTheSavedDesign() {
    Fixture f;
    const design::DesignData before = f.w.Doc.Data();
    f.lw.dialogs().AnswerMsgBox(mb::IdYes);  // save?
    f.lw.dialogs().AnswerSave(f.dir.filePath(QStringLiteral("kept.bmp")));
    f.lw.dialogs().AnswerMsgBox(mb::IdOk);  // "File saved as"
    kit::ClickToolbar(f.lw, "kNew");
    QVERIFY(f.w.Doc.IsEmpty());
    QVERIFY(f.w.Saved);  // as before: the clearing leaves it alone

    f.w.Undo();
    QVERIFY(design::SameDesign(f.w.Doc.Data(), before));
    QVERIFY(f.w.Saved);
    QVERIFY(f.w.History.AtSavedState());
    f.w.Redo();
    QVERIFY(!f.w.Saved);
}

void TestUndoRedo::undoClosesEditorAndHidesHandles() {
    Fixture f;
    QVERIFY(kit::Activate(f.lw));
    const QString caption = f.Text(1).Caption();
    f.lw.DoubleClick(kit::PointIn(f.lw, f.Text(1)));
    kit::Type(f.lw, "typed");
    QVERIFY(f.w.txtCD->isVisible());

    f.w.Undo();  // the session ends as a step of its own, and that step is undone

    QVERIFY(!f.w.txtCD->isVisible());
    QCOMPARE(f.Text(1).Caption(), caption);
    kit::Type(f.lw, "z");  // the closed editor takes no keys
    QCOMPARE(f.Text(1).Caption(), caption);
    f.w.Redo();
    QCOMPARE(f.Text(1).Caption(), QStringLiteral("typed"));

    f.lw.Click(kit::PointIn(f.lw, f.Picture()));
    QVERIFY(f.w.picPaintResize[0]->isVisible());
    f.w.Undo();
    QVERIFY(!f.w.picPaintResize[0]->isVisible());
}

void TestUndoRedo::historyBoundByPictureMemory_data() {
    QTest::addColumn<Course>("course");
    QTest::addColumn<QList<int>>("sides");
    QTest::addColumn<int>("boundPixels");
    // How many of the course's own steps can be taken back (undone, or for UndoInserts
    // redone) at its end; -1 for all of them and every step before.
    QTest::addColumn<int>("left");

    QTest::newRow("everything fits") << Course::Remove << QList<int>{100, 100, 100} << 30000 << -1;
    // Three removed pictures of 10,000 pixels do not fit 25,000: the first removal goes, and
    // with it every step before it; then the second.
    QTest::newRow("oldest steps go first")
        << Course::Remove << QList<int>{100, 100, 100, 100} << 25000 << 2;
    // Bounded by memory, not by the number of pictures: one large picture goes, three small
    // ones stay.
    QTest::newRow("bound reached by picture size")
        << Course::Remove << QList<int>{200, 50, 50, 50} << 20000 << 3;
    QTest::newRow("picture larger than the bound")
        << Course::Remove << QList<int>{100, 100, 300} << 50000 << 0;
    QTest::newRow("no room at all") << Course::Remove << QList<int>{100, 100} << 0 << 0;
    // The design shows every picture (and the fixture's 300 by 300 background): nothing counts.
    QTest::newRow("pictures in the design never count")
        << Course::Keep << QList<int>{300, 300} << 10000 << -1;
    // The fixture's background goes at the first replacement; then the fourth picture pushes
    // out the first.
    QTest::newRow("background pictures replaced")
        << Course::Background << QList<int>{100, 100, 100, 100} << 25000 << 2;
    // Undone, the inserted pictures live only in steps that can be redone: the newest of
    // those go, and every older step stays.
    QTest::newRow("undone inserts")
        << Course::UndoInserts << QList<int>{100, 100, 100, 100} << 25000 << 2;
}

// The history keeps at most its bound of pictures that the design no longer shows, forgets
// whole steps to do so, and what it keeps still undoes and redoes exactly.
void TestUndoRedo::historyBoundByPictureMemory() {
    QFETCH(Course, course);
    QFETCH(QList<int>, sides);
    QFETCH(int, boundPixels);
    QFETCH(int, left);
    Fixture f;
    QVERIFY(kit::Activate(f.lw));
    const qint64 bound = BoundFor(boundPixels);
    f.w.History.SetPictureLimit(bound);
    const int before = f.Steps();
    QCOMPARE(f.w.History.PictureBytes(), qint64(0));

    std::vector<design::DesignData> states{f.w.Doc.Data()};
    auto step = [&](const std::function<void()>& change) {
        change();
        QVERIFY2(f.w.History.PictureBytes() <= bound,
                 qPrintable(QString::number(f.w.History.PictureBytes())));
        states.push_back(f.w.Doc.Data());
    };
    switch (course) {
        case Course::Remove:
            // The last inserted is on top, and the first to be removed.
            for (auto side = sides.crbegin(); side != sides.crend(); ++side)
                step([&] { InsertSquare(f, *side); });
            for (qsizetype i = 0; i < sides.size(); ++i) step([&] { RemoveTopPicture(f); });
            break;
        case Course::Keep:
        case Course::UndoInserts:
            for (int side : sides) step([&] { InsertSquare(f, side); });
            break;
        case Course::Background:
            for (int side : sides)
                step([&] {
                    f.lw.dialogs().AnswerOpen(SquarePicture(f, side));
                    kit::ClickToolbar(f.lw, "kBGPIC");
                });
            break;
    }
    QVERIFY2(f.lw.dialogs().Unanswered.isEmpty(), qPrintable(f.lw.dialogs().Unanswered.join(';')));
    const int own = int(states.size()) - 1;

    if (course == Course::UndoInserts) {
        for (int i = own - 1; i >= 0; --i) {
            QVERIFY(f.w.History.Undo());
            QVERIFY(design::SameDesign(f.w.Doc.Data(), states[size_t(i)]));
            QVERIFY(f.w.History.PictureBytes() <= bound);
        }
        QCOMPARE(f.w.History.Stack().index(), before);  // no older step was forgotten
        for (int i = 1; i <= left; ++i) {
            QVERIFY(f.w.History.Redo());
            QVERIFY2(design::SameDesign(f.w.Doc.Data(), states[size_t(i)]),
                     qPrintable(QString::number(i)));
        }
        QVERIFY(!f.w.History.Stack().canRedo());
        return;
    }

    if (course == Course::Keep) {
        // Nothing was forgotten. (Undoing an insert would leave its picture to the history.)
        QCOMPARE(f.Steps(), before + own);
        QCOMPARE(f.w.History.PictureBytes(), qint64(0));
        return;
    }
    if (left < 0) QCOMPARE(f.Steps(), before + own);
    const int undos = left < 0 ? own : left;
    for (int i = 1; i <= undos; ++i) {
        QVERIFY(f.w.History.Undo());
        QVERIFY2(design::SameDesign(f.w.Doc.Data(), states[size_t(own - i)]),
                 qPrintable(QString::number(i)));
    }
    if (left >= 0) QVERIFY(!f.w.History.Stack().canUndo());
    for (int i = own - undos + 1; i <= own; ++i) {
        QVERIFY(f.w.History.Redo());
        QVERIFY(design::SameDesign(f.w.Doc.Data(), states[size_t(i)]));
    }
    QVERIFY(!f.w.History.Stack().canRedo());
}

void TestUndoRedo::savedStepAfterForgetting_data() {
    QTest::addColumn<int>("savedAfterRemovals");
    QTest::addColumn<bool>("savedAgain");
    // Three pictures removed, of which the history keeps two: the steps up to the first
    // removal are forgotten.
    QTest::newRow("saved step forgotten") << 0 << false;
    QTest::newRow("saved step the oldest kept") << 1 << true;
    QTest::newRow("saved step the latest") << 3 << true;
}

// Coming back to the saved design by undo or redo still finds it saved when its step was
// kept, and never does once it was forgotten.
void TestUndoRedo::savedStepAfterForgetting() {
    QFETCH(int, savedAfterRemovals);
    QFETCH(bool, savedAgain);
    Fixture f;
    f.w.History.SetPictureLimit(BoundFor(25000));
    for (int i = 0; i < 3; ++i) InsertSquare(f, 100);
    auto save = [&] {
        f.lw.dialogs().AnswerSave(f.dir.filePath(QStringLiteral("saved.bmp")));
        f.lw.dialogs().AnswerMsgBox(mb::IdOk);  // "File saved as"
        kit::ClickToolbar(f.lw, "kSave");
        QVERIFY(f.w.Saved);
    };
    for (int removed = 0; removed < 3; ++removed) {
        if (removed == savedAfterRemovals) save();
        RemoveTopPicture(f);
    }
    if (savedAfterRemovals == 3) save();

    // Two removals can be undone; the saved state is among them or it is not.
    bool seen = false;
    for (int i = 0; i < 2; ++i) {
        f.w.Undo();
        seen = seen || f.w.Saved;
    }
    QVERIFY(!f.w.History.Stack().canUndo());
    for (int i = 0; i < 2; ++i) {
        f.w.Redo();
        seen = seen || f.w.Saved;
    }
    QCOMPARE(seen, savedAgain);
    QCOMPARE(bool(f.w.Saved), savedAfterRemovals == 3);
}

void TestUndoRedo::pictureBoundFromSettings_data() {
    QTest::addColumn<QVariant>("setting");
    QTest::addColumn<qint64>("bound");
    QTest::newRow("unset") << QVariant() << design::DesignHistory::DefaultPictureBytes;
    QTest::newRow("megabytes") << QVariant(200) << (qint64(200) << 20);
    QTest::newRow("none kept") << QVariant(0) << qint64(0);
    QTest::newRow("negative") << QVariant(-5) << design::DesignHistory::DefaultPictureBytes;
    QTest::newRow("not a number") << QVariant(QStringLiteral("lots"))
                                  << design::DesignHistory::DefaultPictureBytes;
}

// The window's history takes the bound the user set.
void TestUndoRedo::pictureBoundFromSettings() {
    QFETCH(QVariant, setting);
    QFETCH(qint64, bound);
    QStandardPaths::setTestModeEnabled(true);  // the user's own settings stay untouched
    const QString key = QLatin1String(design::DesignHistory::PictureSettingKey);
    {
        QSettings settings;
        if (setting.isValid())
            settings.setValue(key, setting);
        else
            settings.remove(key);
    }
    LoadedWindow lw;
    QSettings().remove(key);
    QCOMPARE(lw.w().History.PictureLimit(), bound);
}

QTEST_MAIN(TestUndoRedo)
#include "tst_undo_redo.moc"

// Opening a design file over the open one: the save question, unreadable files, the Open
// shortcut, files dropped on the window, and requests that wait for the window.

#include <QDialog>
#include <QMimeData>
#include <QRadioButton>
#include <QtTest>

#include "app/OpenQueue.h"
#include "app/frmSplash.h"
#include "design/DesignFile.h"
#include "kit/ElementTestKit.h"
#include "merge/Fields.h"

using namespace basics;
using namespace imaging;
using namespace forms;

namespace {

const QString Prompt = QStringLiteral("Do you want to save the current design?          ");

// A design unlike the one a new window holds: another format, colour and a text.
design::DesignData SampleDesign(surface::LabelFormat format = surface::LabelFormat::MiniDisk) {
    design::DesignData d;
    d.format = format;
    d.backColor = OleColor(0x00C0FF);
    design::TextItem t;
    t.index = 1;
    t.caption = QStringLiteral("From a file");
    t.font = QFont(QStringLiteral("Tahoma"), 12);
    t.frame = QRectF(900, 1200, 1800, 435);
    d.items.push_back(t);
    d.state.NextLabelIndex = 2;
    d.state.NextImageIndex = 1;
    return d;
}

QString WriteDesign(const QTemporaryDir& dir, const QString& name,
                    const design::DesignData& data = SampleDesign()) {
    const QString path = dir.filePath(name);
    design::WriteDesignFile(path, data);
    return path;
}

bool HoldsSample(frmLabel& w) {
    return w.lblCD.IsLoaded(1) && w.lblCD(1).Caption() == QLatin1String("From a file") &&
           w.Doc.Surface.BackColor() == OleColor(0x00C0FF) &&
           w.Doc.Format == surface::LabelFormat::MiniDisk;
}

// Something to lose: a text element, selected, with its handles showing.
void MakeDesign(LoadedWindow& lw) {
    kit::ClickToolbar(lw, "kText");
    QVERIFY(lw.w().lblCD.IsLoaded(1));
}

// A drop of local files at a window point, as a file manager delivers it. Shift held asks
// for a move, which a drop here must never become.
bool Drop(LoadedWindow& lw, const QStringList& files, QPoint at,
          Qt::DropActions actions = Qt::CopyAction | Qt::MoveAction) {
    QMimeData mime;
    QList<QUrl> urls;
    for (const QString& f : files) urls << QUrl::fromLocalFile(f);
    mime.setUrls(urls);
    QDragEnterEvent enter(at, actions, &mime, Qt::LeftButton, Qt::ShiftModifier);
    QApplication::sendEvent(&lw.w(), &enter);
    QDragMoveEvent move(at, actions, &mime, Qt::LeftButton, Qt::ShiftModifier);
    QApplication::sendEvent(&lw.w(), &move);
    QDropEvent drop(at, actions, &mime, Qt::LeftButton, Qt::ShiftModifier);
    QApplication::sendEvent(&lw.w(), &drop);
    // Never taken as a move: the file manager would then delete the file.
    const bool taken = drop.isAccepted() && drop.dropAction() == Qt::CopyAction;
    // The work runs once the drop has been answered.
    QCoreApplication::processEvents();
    return taken;
}

QPoint SurfaceCentre(LoadedWindow& lw) {
    return lw.SurfacePoint(QPointF(lw.w().picBG->width() / 2.0, lw.w().picBG->height() / 2.0));
}

}  // namespace

class TestOpenDesign : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(dir_.isValid()); }

    // The save question exactly as New Design asks it; the design is replaced only when the
    // answer lets go of the open one.
    void saveQuestion_data() {
        QTest::addColumn<bool>("nonEmpty");
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("saveCompletes");
        QTest::addColumn<bool>("opens");
        QTest::newRow("empty design: no question") << false << 0 << false << true;
        QTest::newRow("No") << true << int(mb::IdNo) << false << true;
        QTest::newRow("Cancel") << true << int(mb::IdCancel) << false << false;
        QTest::newRow("Yes, saved") << true << int(mb::IdYes) << true << true;
        QTest::newRow("Yes, save cancelled") << true << int(mb::IdYes) << false << false;
    }
    void saveQuestion() {
        QFETCH(bool, nonEmpty);
        QFETCH(int, answer);
        QFETCH(bool, saveCompletes);
        QFETCH(bool, opens);
        LoadedWindow lw;
        frmLabel& w = lw.w();
        const QString file = WriteDesign(dir_, QStringLiteral("question.orbl"));
        if (nonEmpty) MakeDesign(lw);
        const design::DesignData before = w.Doc.Data();
        lw.dialogs().Calls.clear();
        if (answer) lw.dialogs().AnswerMsgBox(answer);
        if (answer == mb::IdYes) {
            if (saveCompletes) {
                lw.dialogs().AnswerSave(dir_.filePath(QStringLiteral("kept.bmp")));
                lw.dialogs().AnswerMsgBox(mb::IdOk);
            } else {
                lw.dialogs().AnswerCancel();
            }
        }

        w.OpenDesign(file);

        const auto boxes = lw.dialogs().CallsOf("MsgBox");
        QCOMPARE(!boxes.empty() && boxes[0].text == Prompt, nonEmpty);
        if (nonEmpty) {
            QCOMPARE(boxes[0].flags, 547);
            QCOMPARE(lw.dialogs().Calls[0].kind, QStringLiteral("Beep"));
        }
        QVERIFY(lw.dialogs().Unanswered.isEmpty());
        QCOMPARE(HoldsSample(w), opens);
        if (!opens) QVERIFY(w.Doc.Data() == before);
        if (saveCompletes) QVERIFY(QFile::exists(dir_.filePath(QStringLiteral("kept.bmp"))));
    }

    // What the window shows follows the opened design: its format's masks and option
    // button, no handles, no editor, and its elements in place.
    void openedDesignIsShown() {
        LoadedWindow lw;
        frmLabel& w = lw.w();
        MakeDesign(lw);
        lw.dialogs().AnswerMsgBox(mb::IdNo);
        w.OpenDesign(WriteDesign(dir_, QStringLiteral("shown.orbl")));

        QVERIFY(HoldsSample(w));
        QVERIFY(w.Option4->isChecked());
        QVERIFY(w.picMainMini->isVisible() && w.picCDMini->isVisible());
        QVERIFY(!w.picMain->isVisible() && !w.picCD->isVisible());
        QVERIFY(w.VisiblePrintMask() == w.picCDMini);
        for (PictureBox* handle : w.picPaintResize) QVERIFY(!handle->isVisible());
        QVERIFY(!w.txtCD->isVisible());
        QVERIFY(w.Doc.Data() == SampleDesign());
        // The next text takes the slot after the file's.
        kit::ClickToolbar(lw, "kText");
        QVERIFY(w.lblCD.IsLoaded(2));
    }

    // An unreadable file: one message naming it, and the open design exactly as it was,
    // counters included, even after the question was answered No.
    void unreadableFileLeavesDesign_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("cause");
        QTest::newRow("missing") << dir_.filePath(QStringLiteral("absent.orbl"))
                                 << "File not found";
        QTest::newRow("not a design")
            << kit::Write(dir_, QStringLiteral("text.orbl"), "just some text\n")
            << "it is not a Quennard Orbelline Design file";
        QTest::newRow("truncated") << kit::Write(dir_, QStringLiteral("cut.orbl"),
                                                 design::SerializeDesign(SampleDesign()).left(40))
                                   << "damaged or incomplete";
        const QString picture = kit::Png(dir_, QStringLiteral("picture.png"), {8, 8});
        QTest::newRow("a picture")
            << picture << QStringLiteral("'%1' is a PNG picture, not a design file.").arg(picture);
    }
    void unreadableFileLeavesDesign() {
        QFETCH(QString, file);
        QFETCH(QString, cause);
        LoadedWindow lw;
        frmLabel& w = lw.w();
        MakeDesign(lw);
        // An element inserted and removed again: the recount must not stay behind.
        kit::ClickToolbar(lw, "kText");
        w.lblCD.Unload(2);
        const design::DesignData before = w.Doc.Data();
        lw.dialogs().Calls.clear();
        lw.dialogs().AnswerMsgBox(mb::IdNo);

        w.OpenDesign(file);

        const auto boxes = lw.dialogs().CallsOf("MsgBox");
        QCOMPARE(boxes.size(), size_t(2));
        QCOMPARE(boxes[1].flags, 48);
        QVERIFY2(boxes[1].text.contains(QFileInfo(file).fileName()), qPrintable(boxes[1].text));
        QVERIFY2(boxes[1].text.contains(cause), qPrintable(boxes[1].text));
        QVERIFY(boxes[1].text.endsWith(TenSpaces));
        QVERIFY(w.Doc.Data() == before);
        QCOMPARE(w.State.NextLabelIndex, int16_t(3));
        QVERIFY(w.Option1->isChecked());
    }

    // A design that prints a run opens whatever became of its data file: the surface shows
    // the first disc's values, or, when the data file cannot be read, the field names after
    // one message naming the data file. Ctrl+Shift+F shows the field names and back.
    void designWithRun_data() {
        QTest::addColumn<QByteArray>("data");  // the data file's bytes; empty: not there
        QTest::addColumn<QString>("cause");    // of the one message; empty: no message
        QTest::addColumn<QString>("shown");    // the first caption on the surface
        const QByteArray people =
            "title,performer\n\"Songs, Old and New\",Zoë Brontë\n"
            "Lullabies,Anaïs\n";
        QTest::newRow("data file there") << people << QString() << "Songs, Old and New";
        QTest::newRow("data file gone") << QByteArray() << "cannot be found"
                                        << "${title}";
        QTest::newRow("data file ragged")
            << QByteArray("title,performer\nOne\n") << "line 2 has 1 fields"
            << "${title}";
    }
    void designWithRun() {
        QFETCH(QByteArray, data);
        QFETCH(QString, cause);
        QFETCH(QString, shown);
        QTemporaryDir dir;
        const QString csv = dir.filePath(QStringLiteral("people.csv"));
        if (!data.isEmpty()) kit::Write(dir, QStringLiteral("people.csv"), data);
        design::DesignData d = SampleDesign(surface::LabelFormat::Standard);
        // On the ring, where the print mask shows it.
        std::get<design::TextItem>(d.items[0]).caption = QStringLiteral("${title}");
        std::get<design::TextItem>(d.items[0]).frame = QRectF(2250, 1500, 1800, 435);
        d.run.dataFile = csv;
        LoadedWindow lw;
        frmLabel& w = lw.w();
        const QImage plain = w.picBG->grab().toImage();

        w.OpenDesign(WriteDesign(dir, QStringLiteral("run.orbl"), d));

        QVERIFY(w.Doc.Data() == d);  // the design opens, its run and all
        const auto boxes = lw.dialogs().CallsOf("MsgBox");
        QCOMPARE(boxes.size(), size_t(cause.isEmpty() ? 0 : 1));
        if (!cause.isEmpty()) {
            QCOMPARE(boxes[0].flags, 48);
            QVERIFY2(boxes[0].text.contains(QLatin1Char('\'') + csv + QLatin1Char('\'')),
                     qPrintable(boxes[0].text));
            QVERIFY2(boxes[0].text.contains(cause), qPrintable(boxes[0].text));
            QVERIFY2(boxes[0].text.contains(QStringLiteral("field names")),
                     qPrintable(boxes[0].text));
        }
        const auto first = [&] {
            const merge::Record* r = w.ShownRecord();
            return r ? merge::Fill(w.lblCD(1).Caption(), *r) : w.lblCD(1).Caption();
        };
        QCOMPARE(first(), shown);
        const QImage filled = w.picBG->grab().toImage();
        QVERIFY(filled != plain);  // the design is shown, whatever its captions show

        QVERIFY(kit::Activate(lw));
        QTest::keyClick(w.windowHandle(), Qt::Key_F, Qt::ControlModifier | Qt::ShiftModifier);
        QVERIFY(w.FieldNamesShown());
        QCOMPARE(first(), QStringLiteral("${title}"));
        // The field names are the captions as typed, drawn as a design without a run draws.
        const QImage names = w.picBG->grab().toImage();
        QCOMPARE(names != filled, cause.isEmpty());
        QTest::keyClick(w.windowHandle(), Qt::Key_F, Qt::ControlModifier | Qt::ShiftModifier);
        QVERIFY(!w.FieldNamesShown());
        QCOMPARE(w.picBG->grab().toImage(), filled);
        QCOMPARE(lw.dialogs().CallsOf("MsgBox").size(), boxes.size());  // said once
    }

    // The Open shortcut reaches the open dialog for design files wherever the focus is.
    void openShortcut_data() {
        QTest::addColumn<bool>("chooses");
        QTest::newRow("file chosen") << true;
        QTest::newRow("cancelled") << false;
    }
    void openShortcut() {
        QFETCH(bool, chooses);
        LoadedWindow lw;
        frmLabel& w = lw.w();
        QVERIFY(kit::Activate(lw));
        if (chooses)
            lw.dialogs().AnswerOpen(WriteDesign(dir_, QStringLiteral("shortcut.orbl")));
        else
            lw.dialogs().AnswerCancel();

        QTest::keySequence(w.windowHandle(), QKeySequence::Open);

        const auto opens = lw.dialogs().CallsOf("Open");
        QCOMPARE(opens.size(), size_t(1));
        QCOMPARE(opens[0].dialog.Filter,
                 QStringLiteral("Quennard Orbelline Design (*.orbl)|*.orbl"));
        QVERIFY(opens[0].dialog.Flags & ofn::FileMustExist);
        QCOMPARE(HoldsSample(w), chooses);
        QVERIFY(lw.dialogs().CallsOf("MsgBox").empty());
    }

    // A picture chosen in the Open Design dialog by mistake is told for what it is, in the
    // window's warning box, and the design stays as it was.
    void pictureChosenAsDesign_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("kind");
        QTest::newRow("PNG") << kit::Png(dir_, QStringLiteral("chosen.png"), {8, 8})
                             << "a PNG picture";
        QTest::newRow("photograph")
            << kit::Write(dir_, QStringLiteral("holiday.jpg"), kit::Jpeg(kit::Pattern({64, 48})))
            << "a JPEG picture";
        QTest::newRow("bitmap named as a design")
            << kit::Bmp(dir_, QStringLiteral("label.orbl"), {20, 10}) << "a BMP picture";
    }
    void pictureChosenAsDesign() {
        QFETCH(QString, file);
        QFETCH(QString, kind);
        LoadedWindow lw;
        frmLabel& w = lw.w();
        QVERIFY(kit::Activate(lw));
        const design::DesignData before = w.Doc.Data();
        lw.dialogs().AnswerOpen(file);

        QTest::keySequence(w.windowHandle(), QKeySequence::Open);

        const auto boxes = lw.dialogs().CallsOf("MsgBox");
        QCOMPARE(boxes.size(), size_t(1));
        QCOMPARE(boxes[0].text,
                 QStringLiteral("'%1' is %2, not a design file.").arg(file, kind) + TenSpaces);
        QCOMPARE(boxes[0].flags, 48);
        QVERIFY(w.Doc.Data() == before);
    }

    // A design file dropped anywhere on the window opens (the first one, alone, when
    // several files come); pictures are left out of a drop that holds a design.
    void dropDesign() {
        LoadedWindow lw;
        frmLabel& w = lw.w();
        const QString first = WriteDesign(dir_, QStringLiteral("first.orbl"));
        const QString second = WriteDesign(dir_, QStringLiteral("second.ORBL"),
                                           SampleDesign(surface::LabelFormat::JewelCase));
        const QString picture = kit::Png(dir_, QStringLiteral("beside.png"), {10, 10});
        const QPoint onToolbar = w.Toolbar1->geometry().center();

        QVERIFY(Drop(lw, {picture, first, second}, onToolbar));
        QVERIFY(HoldsSample(w));
        QCOMPARE(w.imgBG.Count(), 1);

        lw.dialogs().AnswerMsgBox(mb::IdNo);
        QVERIFY(Drop(lw, {second}, SurfaceCentre(lw)));
        QCOMPARE(w.Doc.Format, surface::LabelFormat::JewelCase);
        QVERIFY(w.Option2->isChecked());
    }

    // A picture dropped on the surface becomes an element centred at the drop point; several
    // come one by one; a refused file gets Insert Picture's own message.
    void dropPictures() {
        LoadedWindow lw;
        frmLabel& w = lw.w();
        const QString red = kit::Png(dir_, QStringLiteral("red.png"), {40, 20}, Qt::red);
        const QString blue = kit::Bmp(dir_, QStringLiteral("blue.bmp"), {10, 30}, Qt::blue);
        const QPointF at(120, 90);  // surface pixels

        QVERIFY(Drop(lw, {red, blue}, lw.SurfacePoint(at)));
        QVERIFY(lw.dialogs().CallsOf("MsgBox").empty());
        QCOMPARE(w.imgBG.Count(), 3);
        QCOMPARE(w.State.NextImageIndex, int16_t(3));
        for (int i : {1, 2}) {
            const ImageControl& e = w.imgBG(i);
            QVERIFY(e.Visible());
            QVERIFY(!e.Stretch());
            QCOMPARE(QPointF(e.Left() + e.Width() / 2, e.Top() + e.Height() / 2), at * 15);
        }
        QCOMPARE(w.imgBG(1).Width(), 40.0f * 15);
        QCOMPARE(w.imgBG(2).Height(), 30.0f * 15);

        // The same file through Insert Picture and dropped: the same message.
        const QString damaged = kit::TruncatedPng(dir_, QStringLiteral("damaged.png"));
        lw.dialogs().AnswerOpen(damaged);
        kit::ClickToolbar(lw, "kPicture");
        const auto viaDialog = lw.dialogs().CallsOf("MsgBox");
        QCOMPARE(viaDialog.size(), size_t(1));
        lw.dialogs().Calls.clear();
        QVERIFY(Drop(lw, {damaged}, lw.SurfacePoint(at)));
        const auto viaDrop = lw.dialogs().CallsOf("MsgBox");
        QCOMPARE(viaDrop.size(), size_t(1));
        QCOMPARE(viaDrop[0].text, viaDialog[0].text);
        QCOMPARE(viaDrop[0].flags, viaDialog[0].flags);
        QCOMPARE(w.imgBG.Count(), 3);
        QCOMPARE(w.State.NextImageIndex, int16_t(3));
    }

    // Drops the window does not take: pictures off the surface, links that are not files,
    // and a drag that only offers to move the file (taking it would delete the original).
    void refusedDrops() {
        LoadedWindow lw;
        frmLabel& w = lw.w();
        const QString picture = kit::Png(dir_, QStringLiteral("off.png"), {10, 10});
        const QString design = WriteDesign(dir_, QStringLiteral("moved.orbl"));

        QVERIFY(!Drop(lw, {picture}, w.Toolbar1->geometry().center()));
        QVERIFY(!Drop(lw, {design}, SurfaceCentre(lw), Qt::MoveAction));

        QMimeData web;
        web.setUrls({QUrl(QStringLiteral("https://example.org/label.orbl"))});
        QDropEvent drop(SurfaceCentre(lw), Qt::CopyAction, &web, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&w, &drop);
        QVERIFY(!drop.isAccepted());
        QCoreApplication::processEvents();

        QCOMPARE(w.imgBG.Count(), 1);
        QVERIFY(!HoldsSample(w));
        QVERIFY(lw.dialogs().Calls.empty());
    }

    // Requests (the argument, a later start's file) wait for the loaded window and for a
    // dialog that is open to be closed, then open in turn.
    void queueWaitsForWindowAndDialogs() {
        LoadedWindow lw;
        frmLabel& w = lw.w();
        OpenQueue queue;
        queue.Add(WriteDesign(dir_, QStringLiteral("queued.orbl")));
        QTest::qWait(50);
        QCOMPARE(queue.Pending().size(), 1);

        QDialog modal(&w);
        modal.setModal(true);
        modal.show();
        QTRY_VERIFY(QApplication::activeModalWidget() == &modal);
        queue.SetWindow(&w);
        QTest::qWait(2 * OpenQueue::RetryMs);
        QCOMPARE(queue.Pending().size(), 1);
        QVERIFY(!HoldsSample(w));

        modal.close();
        QTRY_VERIFY(queue.Pending().isEmpty());
        QVERIFY(HoldsSample(w));

        // The next one asks first, as the design is no longer empty.
        lw.dialogs().AnswerMsgBox(mb::IdNo);
        queue.Add(WriteDesign(dir_, QStringLiteral("next.orbl"),
                              SampleDesign(surface::LabelFormat::MiniCase)),
                  true);
        QTRY_COMPARE(w.Doc.Format, surface::LabelFormat::MiniCase);
        QCOMPARE(lw.dialogs().CallsOf("MsgBox").size(), size_t(1));
    }

    // The program's argument opens once the splash window has handed over to the loaded
    // main window, not before.
    void argumentOpensAfterLoad() {
        ScriptedDialogService dialogs;
        ScopedDialogService installed(dialogs);
        OpenQueue queue;
        queue.Add(WriteDesign(dir_, QStringLiteral("argument.orbl")));
        auto* splash = new frmSplash;
        QPointer<frmLabel> loaded;
        splash->MainWindowLoaded = [&](frmLabel& window) {
            QVERIFY(window.isVisible());
            QCOMPARE(queue.Pending().size(), 1);
            loaded = &window;
            queue.SetWindow(&window);
        };
        splash->show();
        splash->Timer1_Timer();
        QVERIFY(loaded);
        QTRY_VERIFY(queue.Pending().isEmpty());
        QVERIFY(HoldsSample(*loaded));
        dialogs.AnswerMsgBox(mb::IdNo);  // closing asks about the opened design
        loaded->close();
        QTRY_VERIFY(!loaded);
    }

private:
    QTemporaryDir dir_;
};

QTEST_MAIN(TestOpenDesign)
#include "tst_open_design.moc"

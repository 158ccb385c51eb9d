// The print dialog's "Label sheet" page as a user sees it: the page keeps its size whatever
// sheet is chosen, a sheet's whole name can be read, and the preview is large enough to tell
// the designs on its labels apart, drawn for the screen's own pixels and picked where its
// labels are drawn. CTest runs this program at device pixel ratios 1 and 2.

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QScrollBar>
#include <QSettings>
#include <QStyleOptionComboBox>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

#include "forms/FaceFont.h"
#include "output/SheetLayout.h"
#include "sheettab/LabelSheetTab.h"
#include "sheettab/SheetPreview.h"

using namespace output;
using surface::LabelFormat;

namespace {

const QString TwoDiscs = QStringLiteral("A4, 2 discs of 117.4 mm");
// A template's name as the print dialog offers it.
const QString Avery = QStringLiteral("Avery L6043 — CD/DVD labels (A4, 2 discs of 117.4 mm)");

const SheetLayout& BuiltIn(const QString& name) {
    static const QList<SheetLayout> layouts = LoadSheetLayouts(QString()).layouts;
    const SheetLayout* l = FindSheetLayout(layouts, name);
    if (!l) qFatal("no built-in layout %s", qPrintable(name));
    return *l;
}

// The built-in layouts, the template's and `more`.
QList<SheetLayout> Layouts(const QList<SheetLayout>& more = {}) {
    QList<SheetLayout> layouts = LoadSheetLayouts(QString()).layouts;
    SheetLayout avery = BuiltIn(TwoDiscs);
    avery.name = Avery;
    layouts.append(avery);
    layouts.append(more);
    return layouts;
}

// The page on the screen, in a window of its own at the size it asks for, with settings of
// its own.
struct Page {
    explicit Page(LabelFormat format, const QList<SheetLayout>& layouts = Layouts())
        : settings(dir.filePath(QStringLiteral("settings.ini")), QSettings::IniFormat),
          tab(layouts, format, QStringLiteral("Printer"), &settings) {
        tab.show();
        tab.resize(tab.sizeHint());
    }
    bool Exposed() { return QTest::qWaitForWindowExposed(&tab); }
    void Choose(const QString& name) {
        SheetChoice choice;
        choice.layoutName = name;
        tab.SetChoice(choice);
        QCoreApplication::processEvents();
    }
    QComboBox* Sheets() { return tab.findChild<QComboBox*>(QStringLiteral("cboLayout")); }
    SheetPreview* Preview() { return tab.findChild<SheetPreview*>(QStringLiteral("preview")); }

    QTemporaryDir dir;
    QSettings settings;
    LabelSheetTab tab;
};

}  // namespace

class TestSheetTab : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void pageKeepsItsSize_data();
    void pageKeepsItsSize();
    void chosenNameReadable_data();
    void chosenNameReadable();
    void listShowsWholeNames();
    void previewLargeAndSharp_data();
    void previewLargeAndSharp();
    void clickPicksPosition_data();
    void clickPicksPosition();
};

void TestSheetTab::initTestCase() {
    // The program's own face and size, so that names take the room they take there.
    forms::RegisterTahoma();
    QApplication::setFont(forms::FaceFont(8));
}

void TestSheetTab::pageKeepsItsSize_data() {
    QTest::addColumn<int>("format");
    QTest::addColumn<QStringList>("choices");  // visited in order; empty: the plain page
    QTest::addColumn<QString>("search");       // typed at the end
    QTest::newRow("discs, a template, a printable disc, plain")
        << int(LabelFormat::Standard)
        << QStringList{TwoDiscs, Avery, QStringLiteral("Printable disc, 120 mm (disc tray)"),
                       QString()}
        << QString();
    QTest::newRow("small discs and a small printable disc")
        << int(LabelFormat::MiniDisk)
        << QStringList{QStringLiteral("A4, 6 discs of 78 mm"),
                       QStringLiteral("Printable disc, 80 mm (disc tray)"),
                       QStringLiteral("Letter, 6 discs of 76.2 mm")}
        << QString();
    QTest::newRow("inserts") << int(LabelFormat::JewelCase)
                             << QStringList{QStringLiteral("A4, case insert"),
                                            QStringLiteral("Letter, case insert")}
                             << QString();
    QTest::newRow("a search that finds one")
        << int(LabelFormat::Standard) << QStringList{} << QStringLiteral("L6043");
    QTest::newRow("a search that finds none")
        << int(LabelFormat::Standard) << QStringList{TwoDiscs} << QStringLiteral("napkin");
}

void TestSheetTab::pageKeepsItsSize() {
    QFETCH(int, format);
    QFETCH(QStringList, choices);
    QFETCH(QString, search);
    Page page{LabelFormat(format)};
    QVERIFY(page.Exposed());
    const QSize hint = page.tab.sizeHint();
    const QSize minimum = page.tab.minimumSizeHint();
    for (const QString& name : choices) {
        page.Choose(name);
        QCOMPARE(page.tab.ChosenLayout() ? page.tab.ChosenLayout()->name : QString(), name);
        QCOMPARE(page.tab.sizeHint(), hint);
        QCOMPARE(page.tab.minimumSizeHint(), minimum);
    }
    if (!search.isEmpty()) {
        page.tab.SetSearch(search);
        QCoreApplication::processEvents();
        QCOMPARE(page.tab.sizeHint(), hint);
        QCOMPARE(page.tab.minimumSizeHint(), minimum);
    }
}

void TestSheetTab::chosenNameReadable_data() {
    QTest::addColumn<int>("format");
    QTest::addColumn<QString>("name");
    QTest::newRow("a template") << int(LabelFormat::Standard) << Avery;
    QTest::newRow("a printable disc")
        << int(LabelFormat::Standard) << QStringLiteral("Printable disc, 120 mm (disc tray)");
    QTest::newRow("six small discs")
        << int(LabelFormat::MiniDisk) << QStringLiteral("Letter, 6 discs of 76.2 mm");
    QTest::newRow("an insert") << int(LabelFormat::JewelCase)
                               << QStringLiteral("Letter, case insert");
}

void TestSheetTab::chosenNameReadable() {
    QFETCH(int, format);
    QFETCH(QString, name);
    Page page{LabelFormat(format)};
    QVERIFY(page.Exposed());
    page.Choose(name);
    QComboBox* box = page.Sheets();
    QCOMPARE(box->currentText(), name);
    // The whole name has room in the box's field, closed.
    QStyleOptionComboBox option;
    option.initFrom(box);
    option.editable = false;
    option.currentText = name;
    const QRect field = box->style()->subControlRect(QStyle::CC_ComboBox, &option,
                                                     QStyle::SC_ComboBoxEditField, box);
    const int needed = box->fontMetrics().horizontalAdvance(name);
    QVERIFY2(needed <= field.width() - 2,
             qPrintable(QStringLiteral("the name takes %1 pixels, the box shows %2")
                            .arg(needed)
                            .arg(field.width() - 2)));
}

void TestSheetTab::listShowsWholeNames() {
    // More sheets than the list shows at once, so that it scrolls, each with a long name.
    QList<SheetLayout> more;
    for (int i = 0; i < 20; ++i) {
        SheetLayout l = BuiltIn(TwoDiscs);
        l.name = QStringLiteral(
                     "Brand %1 — CD/DVD labels, glossy white, for inkjet and laser "
                     "printers (A4, 2 discs of 117.4 mm)")
                     .arg(1000 + i);
        more.append(l);
    }
    Page page{LabelFormat::Standard, Layouts(more)};
    QVERIFY(page.Exposed());
    QComboBox* box = page.Sheets();
    box->showPopup();
    QAbstractItemView* list = box->view();
    QTRY_VERIFY(list->isVisible());
    for (int row = 0; row < box->count(); ++row) {
        const int needed = list->sizeHintForIndex(list->model()->index(row, 0)).width();
        QVERIFY2(needed <= list->viewport()->width(),
                 qPrintable(QStringLiteral("'%1' takes %2 pixels, the list shows %3")
                                .arg(box->itemText(row))
                                .arg(needed)
                                .arg(list->viewport()->width())));
    }
    box->hidePopup();
}

void TestSheetTab::previewLargeAndSharp_data() {
    QTest::addColumn<int>("format");
    QTest::addColumn<QString>("name");
    QTest::newRow("A4 discs") << int(LabelFormat::Standard) << TwoDiscs;
    QTest::newRow("Letter discs") << int(LabelFormat::MiniDisk)
                                  << QStringLiteral("Letter, 6 discs of 76.2 mm");
    QTest::newRow("a printable disc")
        << int(LabelFormat::Standard) << QStringLiteral("Printable disc, 120 mm (disc tray)");
    QTest::newRow("an insert") << int(LabelFormat::JewelCase) << QStringLiteral("A4, case insert");
}

void TestSheetTab::previewLargeAndSharp() {
    QFETCH(int, format);
    QFETCH(QString, name);
    Page page{LabelFormat(format)};
    QVERIFY(page.Exposed());
    page.Choose(name);
    SheetPreview* preview = page.Preview();
    QVERIFY(preview && preview->isVisible());
    const QRectF paper = preview->PaperRect();
    QVERIFY2(std::max(paper.width(), paper.height()) >= 240,
             qPrintable(QStringLiteral("the paper is shown %1 by %2 pixels")
                            .arg(paper.width())
                            .arg(paper.height())));
    // The paper keeps its shape.
    const QSizeF mm = page.tab.ChosenLayout()->paperMm;
    QVERIFY(qAbs(paper.width() / paper.height() - mm.width() / mm.height()) < 0.01);

    // Drawn for the screen's pixels and shown one for one: what the screen shows inside the
    // paper's edge is the preview's picture itself, not a scaled copy.
    const double ratio = preview->devicePixelRatioF();
    const QImage& sheet = preview->Sheet();
    QCOMPARE(sheet.devicePixelRatio(), ratio);
    const QImage shown = preview->grab().toImage().convertToFormat(QImage::Format_RGB32);
    QCOMPARE(shown.size(), (QSizeF(preview->size()) * ratio).toSize());
    const QPoint corner = (paper.topLeft() * ratio).toPoint();
    const QImage picture = sheet.convertToFormat(QImage::Format_RGB32);
    const int edge = 3;  // the paper's outline is drawn over the picture's edge
    int differing = 0;
    for (int y = edge; y < picture.height() - edge; ++y)
        for (int x = edge; x < picture.width() - edge; ++x)
            differing += shown.pixel(corner + QPoint(x, y)) != picture.pixel(x, y);
    QCOMPARE(differing, 0);
}

void TestSheetTab::clickPicksPosition_data() {
    QTest::addColumn<int>("format");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("position");
    QTest::newRow("A4 discs, the second") << int(LabelFormat::Standard) << TwoDiscs << 2;
    QTest::newRow("Letter discs, the fifth")
        << int(LabelFormat::MiniDisk) << QStringLiteral("Letter, 6 discs of 76.2 mm") << 5;
    QTest::newRow("A4 small discs, the second")
        << int(LabelFormat::MiniDisk) << QStringLiteral("A4, 6 discs of 78 mm") << 2;
}

void TestSheetTab::clickPicksPosition() {
    QFETCH(int, format);
    QFETCH(QString, name);
    QFETCH(int, position);
    Page page{LabelFormat(format)};
    QVERIFY(page.Exposed());
    page.Choose(name);
    const SheetLayout& layout = *page.tab.ChosenLayout();
    SheetPreview* preview = page.Preview();
    const QRectF paper = preview->PaperRect();
    const QPointF centre =
        paper.topLeft() + layout.centresMm[position - 1] * (paper.width() / layout.paperMm.width());
    QTest::mouseClick(preview, Qt::LeftButton, {}, centre.toPoint());
    // Every label was to print; the one clicked no longer is.
    QList<int> rest;
    for (int p = 1; p <= layout.Positions(); ++p)
        if (p != position) rest.append(p);
    QCOMPARE(page.tab.Choice()->positions, rest);
}

QTEST_MAIN(TestSheetTab)
#include "tst_sheet_tab.moc"

// The design document with no window at all: built, changed, copied through its value
// form, compared and rendered. Nothing here creates a widget; the program's GUI-less
// uses (an export from the command line, a file being read) depend on exactly that.

#include <QGuiApplication>
#include <QPainter>
#include <QtTest>

#include "basics/RuntimeError.h"
#include "design/Document.h"
#include "output/Render.h"
#include "surface/LabelPictures.h"

using namespace basics;
using namespace imaging;
using namespace forms;

namespace {

QImage Pattern(QSize size, int seed) {
    QImage image(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            image.setPixel(x, y, qRgb((x * 9 + seed) & 0xFF, (y * 7) & 0xFF, (x ^ y) & 0xFF));
    return image;
}

// A design with a bit of everything: colour, background picture, texts and pictures
// interleaved in the stacking order, one picture stretched, one element hidden.
void Fill(design::Document& d) {
    d.Format = surface::LabelFormat::MiniDisk;
    d.Surface.SetBackColor(0x336699);
    d.Surface.SetPicture(Picture(Pattern({80, 60}, 3)));
    Label& a = d.lblCD.Load(1);
    a.SetCaption(QStringLiteral("First"));
    a.SetForeColor(0x0000FF);
    a.Move(1500, 2000);
    a.SetVisible(true);
    ImageControl& p = d.imgBG.Load(1);
    p.SetPicture(Picture(Pattern({40, 30}, 7)));
    p.SetStretch(true);
    p.SetWidth(3000);
    p.SetHeight(1500);
    p.Move(1800, 2100);
    p.SetVisible(true);
    Label& b = d.lblCD.Load(2);
    b.SetCaption(QStringLiteral("Second"));
    QFont f(QStringLiteral("DejaVu Serif"), 18);
    f.setItalic(true);
    b.SetFont(f);
    b.Move(2200, 3000);
    b.SetVisible(true);
    Label& hidden = d.lblCD.Load(4);  // a gap in the numbering, and not shown
    hidden.SetCaption(QStringLiteral("Hidden"));
    a.ZOrder(0);  // the first text goes over the picture
    d.State = {5, 2, 2, 1};
}

}  // namespace

class TestDocument : public QObject {
    Q_OBJECT
private slots:
    void newDocumentIsEmpty() {
        design::Document d;
        QVERIFY(d.IsEmpty());
        QVERIFY(d.Data().items.empty());
        // One hidden template of each kind.
        QCOMPARE(d.Surface.StackingOrder().size(), design::KindCount);
    }

    void valueFormKeepsStackingOrder() {
        design::Document d;
        Fill(d);
        const design::DesignData data = d.Data();
        QCOMPARE(data.items.size(), size_t(4));
        // Bottom to top: picture 1, text 2, text 4, text 1 (brought to the front).
        QVERIFY(std::holds_alternative<design::PictureItem>(data.items[0]));
        QCOMPARE(std::get<design::TextItem>(data.items[1]).index, int16_t(2));
        QCOMPARE(std::get<design::TextItem>(data.items[2]).index, int16_t(4));
        QCOMPARE(std::get<design::TextItem>(data.items[3]).caption, QStringLiteral("First"));
        QVERIFY(!std::get<design::TextItem>(data.items[2]).visible);
    }

    void copyIsEqualAndRendersTheSame() {
        design::Document original;
        Fill(original);
        design::Document copy;
        copy.Assign(original.Data());
        QVERIFY(copy.Data() == original.Data());
        QCOMPARE(output::RenderDesign(copy), output::RenderDesign(original));
        QCOMPARE(copy.lblCD(2).Font().italic(), true);
        QCOMPARE(copy.imgBG(1).Stretch(), true);
    }

    // Every kind of change makes the value differ, and assigning replaces, never merges.
    void changesAreSeenByComparison_data() {
        QTest::addColumn<int>("change");
        QTest::newRow("format") << 0;
        QTest::newRow("back colour") << 1;
        QTest::newRow("background picture") << 2;
        QTest::newRow("caption") << 3;
        QTest::newRow("font") << 4;
        QTest::newRow("colour") << 5;
        QTest::newRow("move") << 6;
        QTest::newRow("stretch") << 7;
        QTest::newRow("layer") << 8;
        QTest::newRow("remove") << 9;
        QTest::newRow("counter") << 10;
    }
    void changesAreSeenByComparison() {
        QFETCH(int, change);
        design::Document d;
        Fill(d);
        const design::DesignData before = d.Data();
        switch (change) {
            case 0:
                d.Format = surface::LabelFormat::Standard;
                break;
            case 1:
                d.Surface.SetBackColor(White);
                break;
            case 2:
                d.Surface.SetPicture(Picture(Pattern({80, 60}, 4)));
                break;
            case 3:
                d.lblCD(1).SetCaption(QStringLiteral("Changed"));
                break;
            case 4:
                d.lblCD(1).SetFontBold(true);
                break;
            case 5:
                d.lblCD(1).SetForeColor(0x00FF00);
                break;
            case 6:
                d.imgBG(1).Move(1815, 2100);
                break;
            case 7:
                d.imgBG(1).SetStretch(false);
                break;
            case 8:
                d.lblCD(2).ZOrder(1);
                break;
            case 9:
                d.lblCD.Unload(4);
                break;
            case 10:
                d.State.NextLabelIndex = 6;
                break;
        }
        QVERIFY(!(d.Data() == before));
        d.Assign(before);
        QVERIFY(d.Data() == before);
    }

    // A value that names an element twice, or the hidden template, is refused whole: the
    // document is left exactly as it was, not half assigned.
    void assignRefusesBadValues_data() {
        QTest::addColumn<int>("bad");
        QTest::newRow("text twice") << 0;
        QTest::newRow("picture twice") << 1;
        QTest::newRow("text in the template's place") << 2;
    }
    void assignRefusesBadValues() {
        QFETCH(int, bad);
        design::Document d;
        Fill(d);
        const design::DesignData before = d.Data();
        design::DesignData value = before;
        value.backColor = 0x00FF00;
        std::get<design::TextItem>(value.items[1]).caption = QStringLiteral("changed");
        switch (bad) {
            case 0:
                value.items.push_back(value.items[1]);
                break;
            case 1:
                value.items.push_back(value.items[0]);
                break;
            case 2:
                std::get<design::TextItem>(value.items[3]).index = 0;
                break;
        }
        QVERIFY_THROWS_EXCEPTION(RuntimeError, d.Assign(value));
        QVERIFY(d.Data() == before);
    }

    // The render routine at 1:1 outside the window: the format's outside is white, the
    // design shows inside the label.
    void rendersWithoutAWindow() {
        design::Document d;
        Fill(d);
        const QImage out = output::RenderDesign(d);
        QCOMPARE(out.size(), QSize(501, 490));
        QCOMPARE(out.pixel(5, 5), qRgb(255, 255, 255));           // outside the ring
        QCOMPARE(out.pixel(250, 248), qRgb(255, 255, 255));       // in the hole
        QCOMPARE(out.pixel(140, 248), ToQColor(0x336699).rgb());  // on the ring, bare colour
    }
};

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);  // fonts and pictures, no widgets
    TestDocument test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_document.moc"

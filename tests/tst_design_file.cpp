// The design file: a design written and read back is the same design, byte for byte and
// pixel for pixel; a bad file, whatever is wrong with it, gives one message that names the
// file and the cause, and no design at all.

#include <sys/stat.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <QtTest>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <functional>

#include "basics/RuntimeError.h"
#include "design/DesignFile.h"
#include "design/DesignFileForm.h"
#include "design/Document.h"
#include "output/Render.h"

using namespace basics;
using namespace imaging;
using namespace forms;
using design::DesignData;
using design::PictureItem;
using design::TextItem;

// Both types are carried through QFETCH in data-driven rows below (shapes and label formats), so
// Qt's meta-type system must know them before QTest::addColumn can take them.
Q_DECLARE_METATYPE(imaging::TextShape)
Q_DECLARE_METATYPE(surface::LabelFormat)

namespace {

// The committed designs live in the source tree, not the build tree: the build supplies the source
// folder as a string literal, and the fixed suffix is pasted after it.
// committedDesignsWriteBackByteExact reads every .orbl file here, and initTestCase may rewrite
// them.
const QString DesignsDir = QStringLiteral(ORBELLINE_SOURCE_DIR "/tests/data/designs");
// One file name serves every design the tests parse or write. The messages checked below must
// quote it between single quotes.
const QString Name = QStringLiteral("summer-mix.orbl");

QImage Pattern(QSize size, int seed) {
    QImage image(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            image.setPixel(x, y,
                           qRgb((x * 9 + seed) & 0xFF, (y * 7 + seed) & 0xFF, (x ^ y) & 0xFF));
    return image;
}

// Encodes an image into memory in the given Qt format, through a QBuffer that writes straight into
// the returned array. If the Qt build cannot write the format, the whole test run stops with
// qFatal rather than getting an empty fixture.
QByteArray Encoded(const QImage& image, const char* format) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, format)) qFatal("cannot encode a fixture");
    return bytes;
}

// A picture made here keeps the exact encoded bytes it was given, and the tests compare them
// through SourceBytes after a round trip. A picture built from a QImage has no such bytes and is
// written as PNG.
Picture FromFile(const QByteArray& bytes) {
    return Picture::FromBytes(bytes, QStringLiteral("fixture"));
}

// The highest resident memory (VmHWM) since it was last started over, in MiB: -1 where the
// system cannot start it over or does not tell.
double PeakMiBOf(const std::function<void()>& run) {
    // On Linux, writing "5" to clear_refs resets the peak resident size to the current one. If the
    // file cannot be opened or written, the peak cannot be reset, and -1 tells the caller to skip
    // the measurement rather than compare.
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (!clear.open(QIODevice::WriteOnly) || clear.write("5") != 1) return -1;
    clear.close();
    // run is called only after the reset, so the peak read next covers run plus whatever was
    // already resident. That is why callers subtract a baseline taken with an empty run.
    run();
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) return -1;
    // The line reads like "VmHWM:   12345 kB". Dropping the six characters of the label, trimming
    // and taking the first word gives 12345 kB, which divided by 1024 is about 12.06 MiB. A status
    // file without the line gives -1.
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:")) return line.mid(6).trimmed().split(' ')[0].toDouble() / 1024;
    return -1;
}

// QFont's constructor takes no style flags, so the size is set as a fractional point size and each
// flag on its own. Sizes such as 18.5 and 9.75 must survive the file exactly as given.
QFont Font(const QString& family, double size, bool bold = false, bool italic = false,
           bool underline = false, bool strikeout = false) {
    QFont f(family);
    f.setPointSizeF(size);
    f.setBold(bold);
    f.setItalic(italic);
    f.setUnderline(underline);
    f.setStrikeOut(strikeout);
    return f;
}

// A bit of everything the program can make: every picture format it embeds, one picture
// placed twice, texts in several fonts and colours with characters that JSON escapes,
// frames with fractions and off the surface, a hidden element, gaps in the numbering and a
// current element that is gone.
DesignData Rich() {
    // One PNG is held in a variable and placed twice (items 1 and 5), so the reader can show that
    // equal bytes come back as one shared picture.
    const Picture png = FromFile(Encoded(Pattern({60, 40}, 1), "PNG"));
    DesignData d;
    d.format = surface::LabelFormat::MiniDisk;
    // The background colour is given as 0xRRGGBB. The file spells colours as #RRGGBB, as the
    // bad-colour rows show.
    d.backColor = 0x336699;
    d.background = FromFile(Encoded(Pattern({90, 70}, 2), "JPEG"));
    // Frames are built from values a float holds exactly (whole numbers here, f-suffixed literals
    // below), because the file keeps frames in single precision. A double that is not also a float
    // would not survive the trip, and read == original would fail.
    d.items.push_back(PictureItem{1, png, QRectF(900, 1200, 900, 600), false, true});
    d.items.push_back(TextItem{2, QStringLiteral("Summer Mix 2026"),
                               QFont(QStringLiteral("Tahoma"), 12), 0x0000FF,
                               QRectF(1234.5678f, 2000, 1995, 285), true});
    // A BMP whose frame has fractions and starts left of the surface, at -300.25.
    d.items.push_back(PictureItem{3, FromFile(Encoded(Pattern({24, 16}, 3), "BMP")),
                                  QRectF(-300.25f, 5000, 3000, 1500.5f), true, true});
    // Index 1 again, this time for a text: indices only need to be unique within one kind, and a
    // picture already holds 1. The caption holds characters JSON must escape (quote, backslash,
    // tab) and one beyond the basic plane, which UTF-16 stores as a surrogate pair.
    d.items.push_back(
        TextItem{1, QStringLiteral("Ünïcødé — 夏 \U0001F3B5 \"quoted\" back\\slash\ttab"),
                 Font(QStringLiteral("DejaVu Serif"), 18.5, true, true, true, true), 0x00FF00,
                 QRectF(0.1f, 1.0f / 3, 4000.75f, 420), true});
    d.items.push_back(PictureItem{5, png, QRectF(4000, 4000, 450, 300), true, true});
    // An empty caption on a frame of zero width that starts above the surface, at top -45.
    d.items.push_back(TextItem{6, QString(), Font(QStringLiteral("DejaVu Sans"), 9.75), 0xFFFFFF,
                               QRectF(3000, -45, 0, 240), true});
    d.items.push_back(TextItem{4, QStringLiteral("Hidden line\nsecond line"),
                               Font(QStringLiteral("DejaVu Sans Mono"), 7), 0x808080,
                               QRectF(3580, 6000, 1500, 180), false});
    // Index 4 again, shared with the hidden text above. This picture is hidden too, with both of
    // its flags false.
    d.items.push_back(PictureItem{4, FromFile(Encoded(Pattern({16, 16}, 4), "ICO")),
                                  QRectF(6000, 300, 240, 240), false, false});
    // The counters, in the order next text, next picture, current text, current picture. 9 and 6
    // lie above the highest indices, 6 and 5. Current text 8 names no element, and the reader
    // accepts that.
    d.state = {9, 6, 8, 3};
    return d;
}

// What a new window holds: nothing but the counters at 1.
DesignData Empty() {
    DesignData d;
    // Next text and next picture start at 1, and both current elements are 0. With no elements,
    // these counters satisfy every rule the limit rows check.
    d.state = {1, 1, 0, 0};
    return d;
}

// A plain design of texts only, on another format.
DesignData TextsOnly() {
    DesignData d;
    d.format = surface::LabelFormat::JewelCase;
    d.backColor = 0xE0F0FF;
    // The loop variable is int16_t, the type the items take for their index, so the braces of
    // TextItem need no narrowing conversion. Texts 1 to 3 stand 400 twips apart, at 1400, 1800 and
    // 2200.
    for (int16_t i = 1; i <= 3; ++i)
        d.items.push_back(TextItem{i, QStringLiteral("Track %1").arg(i),
                                   QFont(QStringLiteral("Tahoma"), 12), 0x000000,
                                   QRectF(1000, 1000 + 400 * i, 1200, 285), true});
    // Next text 4 is one above the highest text index, 3. Next picture stays at 1 because there
    // are no pictures.
    d.state = {4, 1, 2, 0};
    return d;
}

// Values at the limits that are still accepted.
DesignData AtTheLimits() {
    DesignData d;
    d.format = surface::LabelFormat::MiniCase;
    // Having no source bytes, this picture comes back from PNG as an equal image but not an equal
    // value. roundTrip handles that by comparing pixels.
    d.background = Picture(Pattern({8, 8}, 5));  // made in memory: written as PNG
    // Every value sits exactly on the largest one the reader accepts: index 32766, caption and
    // family at their longest, the largest font size, and a frame reaching the frame limit on each
    // side, with zero height.
    d.items.push_back(TextItem{
        32766, QString(design::MaxCaptionLength, QLatin1Char('x')),
        Font(QString(design::MaxFontFamilyLength, QLatin1Char('f')), design::MaxFontSize), 0x010203,
        QRectF(-design::MaxFrameTwips, design::MaxFrameTwips, design::MaxFrameTwips, 0), true});
    // Next text 32767 is the highest counter value and one above the text's index. Next picture 0
    // is allowed because there is no picture. Both current elements, 32766, name nothing.
    d.state = {32767, 0, 32766, 32766};
    return d;
}

// Captions of every shape beside a straight one: a title over the top, a line under the
// bottom, one placed by its angle, spines turned both ways; fractions everywhere.
DesignData Shaped() {
    DesignData d;
    const QFont tahoma(QStringLiteral("Tahoma"), 12);
    // The lambda captures d by reference and appends to it, so every caption lands in this design.
    // Each frame is placed lower by 400 twips per index.
    const auto text = [&](int16_t i, const QString& caption, const TextShape& shape) {
        TextItem t{i, caption, tahoma, 0x202020, QRectF(1500, 400 * i, 1200, 285), true};
        t.shape = shape;
        d.items.push_back(t);
    };
    // TextShape::Arched takes the angle first, then radius, side and spacing. The expected file
    // text below bears this out: Arched(180.25, 2612.5, Bottom, -7.5) is written as radius 2612.5,
    // angle 180.25, side bottom, spacing -7.5.
    text(1, QStringLiteral("Summer Mix 2026"), TextShape::Arched(0, 3000, TextShape::Side::Top, 0));
    text(2, QStringLiteral("1. Intro  2. Waves  3. Dunes"),
         TextShape::Arched(180, 2612.5, TextShape::Side::Bottom, 7.25));
    // The side is automatic and the spacing negative. Together with 270.125 below, the fractional
    // angles must come back exactly.
    text(3, QStringLiteral("Side A"), TextShape::Arched(292.5, 1650, TextShape::Side::Auto, -15));
    text(4, QStringLiteral("Spine"), TextShape::Turned(90));
    text(5, QStringLiteral("Other spine"), TextShape::Turned(270.125));
    text(6, QStringLiteral("Straight"), TextShape());
    d.state = {7, 1, 2, 0};
    return d;
}

// A design that prints a run of discs: captions with fields, a data file elsewhere (kept
// absolute), chosen records, a series and copies.
DesignData Run() {
    // Starts from TextsOnly, whose three elements are all texts, so std::get<TextItem> on each
    // cannot throw. The captions carry placeholders in the ${...} form, one of them with a format
    // after a colon.
    DesignData d = TextsOnly();
    std::get<TextItem>(d.items[0]).caption = QStringLiteral("${title}");
    std::get<TextItem>(d.items[1]).caption = QStringLiteral("${performer}");
    std::get<TextItem>(d.items[2]).caption = QStringLiteral("Disc ${disc:02} of ${discs}");
    // An absolute path with an accent, a comma and quotes. It lies outside any design folder and
    // so stays absolute, and its quotes exercise the writer's escaping inside a path.
    d.run.dataFile = QStringLiteral("/srv/discs/Café, \"live\"/people.csv");
    d.run.records = QStringLiteral("1,3-5");
    // A series from 1 to 12 in steps of 1, the same from, to and step that the good run in
    // AddBadRunRows names.
    d.run.series = merge::Series{1, 12, 1};
    d.run.copies = 2;
    return d;
}

// Maps each committed file name to its builder. The list is a function-local static, built once on
// first use. initTestCase, roundTrip_data and roundTrip all walk it in the same order.
const std::vector<std::pair<const char*, std::function<DesignData()>>>& Seeds() {
    static const std::vector<std::pair<const char*, std::function<DesignData()>>> seeds = {
        {"rich.orbl", Rich},
        {"empty.orbl", Empty},
        {"texts-only.orbl", TextsOnly},
        {"at-the-limits.orbl", AtTheLimits},
        {"shaped.orbl", Shaped},
        {"run.orbl", Run}};
    return seeds;
}

// Runs f and returns the description of any RuntimeError it throws, or an empty string when f
// returns normally; callers treat an empty result as success. number is written only when an error
// is caught, so callers set it beforehand, and an expected failure that never came leaves it at
// that value. Exceptions of other types pass through uncaught.
QString DescriptionOf(const std::function<void()>& f, int* number = nullptr) {
    try {
        f();
    } catch (const RuntimeError& e) {
        if (number) *number = e.Number();
        return e.Description();
    }
    return QString();
}

// Gives an empty array both for a file that cannot be opened and for an empty one. The tests use
// it only on files they have just written.
QByteArray ReadAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Renders a design as the program would, through a fresh document. This lets the rendering of a
// read-back design be compared pixel for pixel with that of the original.
QImage Rendered(const DesignData& data) {
    design::Document document;
    document.Assign(data);
    return output::RenderDesign(document);
}

// A small valid design as JSON, changed by `edit`: each bad file differs from a good one in
// one place only, so the message has exactly one cause to name.
using Edit = std::function<void(QJsonObject&)>;

// One text and one picture, both with index 1, and counters {2, 2, 1, 1}: the smallest design in
// which both kinds, and an index shared across kinds, appear. Messages such as "element 2 of 2"
// count these two elements.
DesignData Small() {
    DesignData d;
    d.items.push_back(TextItem{1, QStringLiteral("Text1"), QFont(QStringLiteral("Tahoma"), 12), 0,
                               QRectF(2000, 800, 600, 285), true});
    d.items.push_back(PictureItem{1, FromFile(Encoded(Pattern({4, 4}, 6), "PNG")),
                                  QRectF(2000, 1500, 60, 60), false, true});
    d.state = {2, 2, 1, 1};
    return d;
}

QByteArray Edited(const Edit& edit) {
    // The program's own writer gives a valid starting point. QJsonDocument parses it into an
    // object the edit changes, and toJson writes it out again.
    QJsonObject root = QJsonDocument::fromJson(design::SerializeDesign(Small())).object();
    edit(root);
    return QJsonDocument(root).toJson();
}

// Changes one member of the element at `n` (0 the text, 1 the picture) or of an object in it.
Edit ElementMember(int n, const QString& key, const QJsonValue& value,
                   const QString& inner = QString()) {
    // QJsonObject and QJsonArray hand out nested values as copies. So each level is taken out,
    // changed and put back in turn: the member, then the element, then the array into the root.
    // Without the assignments back, the edit would be lost.
    return [=](QJsonObject& root) {
        QJsonArray elements = root[QStringLiteral("elements")].toArray();
        QJsonObject e = elements[n].toObject();
        if (inner.isEmpty()) {
            // An undefined value removes the member, so a row can leave out a required one. Inside
            // an inner object, the value is always set as given.
            if (value.isUndefined())
                e.remove(key);
            else
                e[key] = value;
        } else {
            QJsonObject o = e[inner].toObject();
            o[key] = value;
            e[inner] = o;
        }
        elements[n] = e;
        root[QStringLiteral("elements")] = elements;
    };
}

// Sets one member of a top-level object such as counters or background, with the same copy-out and
// put-back as above.
Edit Member(const QString& object, const QString& key, const QJsonValue& value) {
    return [=](QJsonObject& root) {
        QJsonObject o = root[object].toObject();
        o[key] = value;
        root[object] = o;
    };
}

// Sets a top-level member such as version, label or run, or removes it when given
// QJsonValue::Undefined.
Edit Top(const QString& key, const QJsonValue& value) {
    return [=](QJsonObject& root) {
        if (value.isUndefined())
            root.remove(key);
        else
            root[key] = value;
    };
}

// Writes the frame as four numbers in the order left, top, width, height, the order the rows'
// expectations assume.
Edit Frame(int n, double left, double top, double width, double height) {
    return ElementMember(n, QStringLiteral("frame"), QJsonArray{left, top, width, height});
}

// Applies a, then b, to the same root, so b wins where both touch one member. Rows use this to
// pair a fault with the version or counters needed for the fault to be reached.
Edit Both(Edit a, Edit b) {
    return [=](QJsonObject& root) {
        a(root);
        b(root);
    };
}

// Adds texts with the given indices on top of the small design's.
Edit MoreTexts(QList<int> indices) {
    // Copies element 0, the small design's text, once per index and appends each copy after the
    // picture, so the new texts become elements 3, 4 and onward. Only the index changes. Counters
    // are left alone, so rows that must pass raise nextText themselves.
    return [=](QJsonObject& root) {
        QJsonArray elements = root[QStringLiteral("elements")].toArray();
        const QJsonObject text = elements[0].toObject();
        for (int i : indices) {
            QJsonObject e = text;
            e[QStringLiteral("index")] = i;
            elements.append(e);
        }
        root[QStringLiteral("elements")] = elements;
    };
}

Edit PictureData(const QByteArray& base64) {
    // Replaces the base64 text in the picture element's data. The bytes are read as Latin-1, so a
    // byte above 127, such as 0xE9, becomes one non-ASCII character in the JSON string rather than
    // invalid UTF-8.
    return ElementMember(1, QStringLiteral("data"), QString::fromLatin1(base64),
                         QStringLiteral("picture"));
}

// The standard reflected CRC-32 that PNG chunks carry, computed bit by bit. 0 - (crc & 1) is all
// ones when the low bit is set and zero otherwise, so the polynomial is applied only after a one
// is shifted out. The register starts at all ones and is inverted at the end.
quint32 Crc32(const QByteArray& bytes) {
    quint32 crc = 0xFFFFFFFF;
    for (char c : bytes) {
        crc ^= quint8(c);
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320 & (0 - (crc & 1)));
    }
    return ~crc;
}

// A PNG of one pixel whose header claims width x height.
QByteArray PngClaiming(quint32 width, quint32 height) {
    // A real one-pixel PNG supplies a valid signature and header chunk to patch.
    QByteArray png = Encoded(Pattern({1, 1}, 0), "PNG");
    // PNG stores integers most significant byte first, so byte i of the four takes the bits from
    // 24 - 8i upward: 100000 becomes 00 01 86 A0.
    auto put = [&](qsizetype at, quint32 v) {
        for (int i = 0; i < 4; ++i) png[at + i] = char((v >> (24 - 8 * i)) & 0xFF);
    };
    put(16, width);  // IHDR data starts after the signature, the length and the type
    put(20, height);
    // The header chunk's CRC covers its 4-byte type and 13 data bytes, offsets 12 to 28, and sits
    // right after them at 8 + 4 + 4 + 13 = 29. Recomputing it leaves the claimed size as the
    // picture's only fault.
    put(29, Crc32(png.mid(12, 17)));
    return png;
}

// A bitmap header claiming 100000 x 100000 pixels, with no pixels at all.
QByteArray BmpClaimingHuge() {
    // The two-letter signature is followed by little-endian fields: a 14-byte file header, then a
    // 40-byte information header. The stated pixel offset of 54 is therefore the very end of the
    // file.
    QByteArray bmp("BM");
    auto u32 = [&](quint32 v) {
        for (int i = 0; i < 4; ++i) bmp.append(char((v >> (8 * i)) & 0xFF));
    };
    auto u16 = [&](quint16 v) { bmp.append(char(v & 0xFF)).append(char(v >> 8)); };
    // Built-in comma operators evaluate left to right, so the fields are appended in the order
    // written: file size, two reserved halves and pixel offset. The next line is the information
    // header, claiming 100000 by 100000 pixels at 24 bits.
    u32(54), u16(0), u16(0), u32(54);
    u32(40), u32(100000), u32(100000), u16(1), u16(24), u32(0), u32(0), u32(2835), u32(2835),
        u32(0), u32(0);
    return bmp;
}

// Shapes: refused in a file of version 1, and out of range or misspelt in version 2.
void AddBadShapeRows() {
    // A complete arched shape that version 2 accepts. Each row below changes or removes exactly
    // one of its members.
    const QJsonObject arched{
        {"kind", "arched"}, {"radius", 1650}, {"angle", 0}, {"side", "top"}, {"spacing", 0}};
    // Sets the file's version and puts the shape on element 0, the text. The version defaults to
    // 2, the first that knows shapes.
    auto shaped = [](const QJsonValue& shape, int version = 2) {
        return Edited(Both(Top(QStringLiteral("version"), version),
                           ElementMember(0, QStringLiteral("shape"), shape)));
    };
    auto with = [&](const char* key, const QJsonValue& value) {
        QJsonObject o = arched;
        if (value.isUndefined())
            o.remove(QLatin1String(key));
        else
            o[QLatin1String(key)] = value;
        return shaped(o);
    };
    // The same valid arch in a version 1 file. The message names both the element and the version
    // the member needs.
    QTest::newRow("a shape in version 1")
        << shaped(arched, 1) << "element 1 of 2: 'shape' needs design file version 2";
    QTest::newRow("shape not an object") << shaped("arched") << "'shape' must be an object";
    QTest::newRow("kind missing") << with("kind", QJsonValue::Undefined) << "'kind' is missing";
    QTest::newRow("kind straight")
        << with("kind", "straight") << "the shape's 'kind' must be \"turned\" or \"arched\"";
    QTest::newRow("kind in capitals") << with("kind", "Arched") << "the shape's 'kind' must be";
    // 22545 is the largest radius accepted, as the limit rows 22545 and 22545.01 pin down. The
    // full wording is checked once here; the other bad radii match only its start.
    QTest::newRow("radius 0") << with("radius", 0)
                              << "the shape's 'radius' must be a number of twips above 0 "
                                 "and at most 22545";
    QTest::newRow("radius negative") << with("radius", -1650) << "the shape's 'radius'";
    QTest::newRow("radius beyond three surfaces")
        << with("radius", 22546) << "the shape's 'radius'";
    QTest::newRow("radius huge") << with("radius", 1e300) << "the shape's 'radius'";
    QTest::newRow("radius as text") << with("radius", "1650") << "the shape's 'radius'";
    QTest::newRow("radius missing")
        << with("radius", QJsonValue::Undefined) << "'radius' is missing";
    QTest::newRow("angle as text")
        << with("angle", "12 o'clock") << "the shape's 'angle' must be a number of degrees";
    QTest::newRow("angle null") << with("angle", QJsonValue::Null) << "the shape's 'angle'";
    // QJsonValue cannot hold infinity, so this row edits the text instead. The JSON parser refuses
    // the literal 1e999, so the file is refused as damaged rather than for a bad angle. The match
    // relies on toJson writing "angle": 0 with one space.
    QTest::newRow("infinite angle")
        << QByteArray(shaped(arched)).replace("\"angle\": 0", "\"angle\": 1e999")
        << "damaged or incomplete";  // JSON holds no infinity
    QTest::newRow("side unknown") << with("side", "left")
                                  << "the shape's 'side' must be \"top\", \"bottom\" or "
                                     "\"auto\"";
    QTest::newRow("side as a number") << with("side", 1) << "the shape's 'side'";
    QTest::newRow("spacing beyond") << with("spacing", -22546)
                                    << "the shape's 'spacing' must be a number of twips "
                                       "from -22545 to 22545";
    QTest::newRow("unknown member") << with("diameter", 3300) << "unknown member 'diameter'";
    // A turn takes only kind and angle, so an arch's member on it is unknown rather than ignored.
    QTest::newRow("an arch's member on a turn")
        << shaped(QJsonObject{{"kind", "turned"}, {"angle", 90}, {"radius", 1650}})
        << "unknown member 'radius'";
    QTest::newRow("a turn without its angle")
        << shaped(QJsonObject{{"kind", "turned"}}) << "'angle' is missing";
    // Pictures have no shape member in any version.
    QTest::newRow("a shape on a picture")
        << Edited(Both(Top(QStringLiteral("version"), 2),
                       ElementMember(1, QStringLiteral("shape"), arched)))
        << "element 2 of 2: unknown member 'shape'";
}

// A run: refused before version 5, and out of range or misspelt there.
void AddBadRunRows() {
    // A complete run that version 5 accepts: a data file, records 1, 3, 4 and 5, a series from 1
    // to 12, and one copy.
    const QJsonObject good{{"dataFile", "people.csv"},
                           {"records", "1,3-5"},
                           {"series", QJsonObject{{"from", 1}, {"to", 12}, {"step", 1}}},
                           {"copies", 1}};
    // Version 5 knows the track lists' counters as well.
    const Edit tracks =
        Both(Member(QStringLiteral("counters"), QStringLiteral("nextTracks"), 1),
             Member(QStringLiteral("counters"), QStringLiteral("currentTracks"), 0));
    // Every run row sets the version (5 unless told otherwise), adds the track counters that
    // version knows, then sets the run object. A row meant to fail on the run then fails on
    // nothing else.
    auto run = [&](const QJsonValue& value, int version = 5) {
        return Edited(Both(Both(Top(QStringLiteral("version"), version), tracks),
                           Top(QStringLiteral("run"), value)));
    };
    auto with = [&](const char* key, const QJsonValue& value) {
        QJsonObject o = good;
        if (value.isUndefined())
            o.remove(QLatin1String(key));
        else
            o[QLatin1String(key)] = value;
        return run(o);
    };
    auto series = [&](int from, int to, int step) {
        return with("series", QJsonObject{{"from", from}, {"to", to}, {"step", step}});
    };
    QTest::newRow("a run in version 4")
        << run(good, 4) << "'run' needs design file version 5 (this file is version 4)";
    QTest::newRow("run not an object") << run("people.csv") << "'run' must be an object";
    QTest::newRow("data file missing")
        << with("dataFile", QJsonValue::Undefined) << "run: 'dataFile' is missing";
    QTest::newRow("data file as a number")
        << with("dataFile", 1) << "run: 'dataFile' must be a string";
    // 5000 characters is over 4096, the path length the message names as the limit.
    QTest::newRow("data file of 5000 characters")
        << with("dataFile", QString(5000, QChar('p')))
        << "run: 'dataFile' is longer than 4096 characters";
    // QStringLiteral takes its length from the literal array, so the NUL in the middle stays part
    // of the string and reaches the file as an escape.
    QTest::newRow("data file with a NUL")
        << with("dataFile", QStringLiteral("people\0.csv")) << "run: 'dataFile' must be a path";
    // "data" is the pictures' member: here it is no picture and no data file either.
    QTest::newRow("data file named data") << run(QJsonObject{{"data", "people.csv"},
                                                             {"records", ""},
                                                             {"series", QJsonValue::Null},
                                                             {"copies", 1}})
                                          << "run: unknown member 'data'";
    // Ranges must run upward: 5-3 is refused with the same message as a list of words.
    QTest::newRow("records backwards")
        << with("records", "5-3") << "run: 'records' must list records such as \"1,3-5\"";
    QTest::newRow("records of words") << with("records", "first") << "run: 'records' must list";
    // 10001 is refused as a record. The series row below names 10000 as the most discs a run
    // numbers.
    QTest::newRow("record beyond the limit") << with("records", "10001") << "'records' must list";
    QTest::newRow("records as a number") << with("records", 3) << "'records' must be a string";
    QTest::newRow("series as text") << with("series", "1-12") << "'series' must be an object";
    // from must lie between 1 and 999999. A series from 1 to 20000 is in range on each number but
    // numbers 20000 discs, more than a run holds.
    QTest::newRow("series from 0")
        << series(0, 12, 1) << "run: 'from' must be a whole number from 1 to 999999";
    QTest::newRow("series backwards")
        << series(12, 1, 1) << "run: the series' 'from' must not be above its 'to'";
    QTest::newRow("series step 0") << series(1, 12, 0) << "'step' must be a whole number from 1";
    QTest::newRow("series of more discs than a run holds")
        << series(1, 20000, 1) << "run: the series numbers more than 10000 discs";
    QTest::newRow("series without its step")
        << with("series", QJsonObject{{"from", 1}, {"to", 12}}) << "'step' is missing";
    QTest::newRow("copies 0") << with("copies", 0)
                              << "run: 'copies' must be a whole number from 1 to 10000";
    // JSON has a single number type, so a fraction reaches the reader and is refused for copies.
    QTest::newRow("copies 1.5") << with("copies", 1.5) << "'copies' must be a whole number";
    QTest::newRow("unknown member") << with("copy", 2) << "run: unknown member 'copy'";
}

}  // namespace

class TestDesignFile : public QObject {
    Q_OBJECT
private slots:
    // qEnvironmentVariableIntValue gives 0 when the variable is unset or not a number. Only a
    // non-zero value rewrites the committed files, and it does so before any test reads them.
    void initTestCase() {
        // ORBELLINE_WRITE_DESIGNS=1 rewrites the committed designs (the fuzzer's seeds) from
        // the builders above; do it on purpose only, when the format changes.
        if (qEnvironmentVariableIntValue("ORBELLINE_WRITE_DESIGNS")) {
            QDir().mkpath(DesignsDir);
            for (const auto& [file, make] : Seeds())
                design::WriteDesignFile(DesignsDir + QLatin1Char('/') + QLatin1String(file),
                                        make());
        }
    }

    // Each design goes through the file and comes back the same: the same value, the same
    // bytes when written again, the same rendering, and the document takes it as it is.
    void roundTrip_data() {
        // A row carries only its seed's file name; roundTrip looks the builder up again by that
        // name.
        QTest::addColumn<QString>("seed");
        for (const auto& [file, make] : Seeds()) QTest::newRow(file) << QString::fromLatin1(file);
    }
    void roundTrip() {
        QFETCH(QString, seed);
        DesignData original;
        // The names in Seeds are distinct, so exactly one builder matches each row.
        for (const auto& [file, make] : Seeds())
            if (seed == QLatin1String(file)) original = make();

        QTemporaryDir dir;
        const QString path = dir.filePath(Name);
        // The file is written to disk and read back raw. Its bytes must equal SerializeDesign
        // without a folder, so the file holds exactly the serializer's text.
        design::WriteDesignFile(path, original);
        const QByteArray bytes = ReadAll(path);
        QCOMPARE(bytes, design::SerializeDesign(original));

        const DesignData read = design::ReadDesignFile(path);
        // A picture made in memory comes back from PNG bytes: the same pixels, not the
        // same object; everything else is compared whole.
        if (original.background.SourceBytes().isEmpty() && !original.background.IsEmpty()) {
            // Both sides are converted to RGB32, so the comparison is of pixels, not of whichever
            // format the decoder chose.
            QCOMPARE(read.background.Image().convertToFormat(QImage::Format_RGB32),
                     original.background.Image().convertToFormat(QImage::Format_RGB32));
            // Once the pixels agree, the original takes the read picture and its PNG source bytes,
            // so the whole-value comparison below covers everything else.
            original.background = read.background;
        }
        QVERIFY(read == original);
        // Writing what was read gives the same bytes, so reading loses nothing the writer uses.
        QCOMPARE(design::SerializeDesign(read), bytes);

        // The document must keep the data as assigned, and its rendering must match the
        // original's. Rendered builds its own document from the original.
        design::Document document;
        document.Assign(read);
        QVERIFY(document.Data() == read);
        QCOMPARE(design::SerializeDesign(document.Data()), bytes);
        QCOMPARE(output::RenderDesign(document), Rendered(original));
    }

    // The committed designs, written by this version of the format, still read and write
    // back to the same bytes: a change to the writer or the reader shows here.
    void committedDesignsWriteBackByteExact_data() {
        QTest::addColumn<QString>("path");
        // QVERIFY in a _data function fails the test when the folder holds no .orbl file, so a
        // wrong designs folder cannot pass with no rows.
        const QFileInfoList files = QDir(DesignsDir).entryInfoList({"*.orbl"}, QDir::Files);
        QVERIFY(!files.isEmpty());
        for (const QFileInfo& f : files) QTest::newRow(qPrintable(f.fileName())) << f.filePath();
    }
    void committedDesignsWriteBackByteExact() {
        QFETCH(QString, path);
        const QByteArray bytes = ReadAll(path);
        QVERIFY(bytes.size() < 50 * 1024);  // small enough to seed the fuzzer
        const DesignData read = design::ReadDesignFile(path);
        // The folder is passed so that a run's data file, resolved against the file's folder by
        // ReadDesignFile, is written back relative where the file had it relative.
        QCOMPARE(design::SerializeDesign(read, QFileInfo(path).absolutePath()), bytes);
    }

    // A run's data file beside the design or below it is kept relative, so that the two move
    // together; anywhere else it is kept absolute. A design without a run is written as the
    // version it was before runs, byte for byte; with one as version 5.
    void runDataFileTravelsWithTheDesign_data() {
        // Paths are joined to the design's folder and passed through QDir::cleanPath, which folds
        // ../ steps, so "../people.csv" names a file beside the folder.
        QTest::addColumn<QString>("dataFile");  // from the design's folder, or absolute
        QTest::addColumn<QString>("written");   // "" for the absolute path
        QTest::newRow("beside the design") << "people.csv"
                                           << "people.csv";
        QTest::newRow("below the design") << "lists/2026/people.csv"
                                          << "lists/2026/people.csv";
        QTest::newRow("with an accent and a comma") << "Café, live.tsv"
                                                    << "Café, live.tsv";
        QTest::newRow("in the folder above") << "../people.csv"
                                             << "";
        QTest::newRow("elsewhere") << "/srv/discs/people.csv"
                                   << "";
        // The sibling folder designs2 shares its first letters with the design's folder, designs.
        // The path must still count as elsewhere: a folder contains a file only by whole path
        // components.
        QTest::newRow("in a folder whose name begins like the design's") << "../designs2/people.csv"
                                                                         << "";
    }
    void runDataFileTravelsWithTheDesign() {
        QFETCH(QString, dataFile);
        QFETCH(QString, written);
        QTemporaryDir root;
        // The design sits in a subfolder, so the folder above it and a sibling folder both still
        // lie inside the temporary root.
        const QString folder = root.filePath(QStringLiteral("designs"));
        QVERIFY(QDir().mkpath(folder));
        const QString path = QDir(folder).filePath(Name);
        const QString absolute = QDir::cleanPath(QDir(folder).filePath(dataFile));
        // What the file must hold: the relative path as given when the data file is beside or
        // below the design, otherwise the cleaned absolute path.
        const QString stored = written.isEmpty() ? absolute : written;

        DesignData d = TextsOnly();
        // Without a run, the design is written as version 1 with no run member. Setting a data
        // file is enough to make it version 5.
        const QByteArray plain = design::SerializeDesign(d, folder);
        QVERIFY(plain.contains("\"version\": 1,"));
        QVERIFY(!plain.contains("\"run\""));
        d.run.dataFile = absolute;
        design::WriteDesignFile(path, d);
        const QByteArray bytes = ReadAll(path);
        QVERIFY(bytes.contains("\"version\": 5,"));
        // FileWriter::String gives the path in the writer's JSON string form, escapes included. A
        // comma follows because more run members come after it.
        QVERIFY2(bytes.contains("\"dataFile\": " + design::FileWriter::String(stored) + ","),
                 bytes.constData());
        QCOMPARE(bytes, design::SerializeDesign(d, folder));

        const DesignData read = design::ReadDesignFile(path);
        QCOMPARE(read.run.dataFile, absolute);
        QVERIFY(read == d);
        // The design and its data file moved together: the path follows them.
        if (!written.isEmpty()) {
            const QString moved = root.filePath(QStringLiteral("moved"));
            // Parsing the same bytes against another folder resolves the relative path there, as
            // if the design and its data file had moved together. Absolute rows skip this, since
            // their path does not follow.
            QCOMPARE(design::ParseDesign(bytes, Name, moved).run.dataFile,
                     QDir::cleanPath(QDir(moved).filePath(dataFile)));
        }
        // Without a folder, bytes and path come back as they were.
        QCOMPARE(design::SerializeDesign(design::ParseDesign(bytes, Name)), bytes);
    }

    // Pictures are kept as the bytes of their files, never encoded again; the same picture
    // placed twice comes back shared, decoded once.
    void picturesKeepTheirFiles() {
        const DesignData rich = Rich();
        const QByteArray bytes = design::SerializeDesign(rich);
        const DesignData read = design::ParseDesign(bytes, Name);
        for (size_t i = 0; i < rich.items.size(); ++i) {
            const auto* p = std::get_if<PictureItem>(&rich.items[i]);
            if (!p) continue;
            // Each picture's original bytes are found verbatim as base64 in the file, not a new
            // encoding of the decoded image.
            QVERIFY(bytes.contains(p->picture.SourceBytes().toBase64()));
            QCOMPARE(std::get<PictureItem>(read.items[i]).picture.SourceBytes(),
                     p->picture.SourceBytes());
        }
        QCOMPARE(read.background.SourceBytes(), rich.background.SourceBytes());
        // Items 0 and 4 were both given the same png, so they must come back with one handle,
        // decoded once.
        QCOMPARE(std::get<PictureItem>(read.items[0]).picture.Handle(),
                 std::get<PictureItem>(read.items[4]).picture.Handle());
    }

    // However a file spells a picture's text (JSON's escapes; base64 leaves the bits after the
    // last byte free), it is the same picture, and the same bytes placed twice are one picture.
    void picturesReadHoweverSpelt_data() {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QByteArray>("picture");
        QByteArray png = Encoded(Pattern({5, 3}, 9), "PNG");
        // Pads the PNG with filler until its length leaves 1 over a multiple of three, which makes
        // the base64 end in "==". A length of 70 gets nothing; a length of 72 gets one byte,
        // making 73. Readers ignore bytes after the PNG's end.
        png.append(QByteArray((4 - png.size() % 3) % 3, '\x5A'));  // the text ends in "=="
        QCOMPARE(int(png.size() % 3), 1);
        DesignData d = Small();
        std::get<PictureItem>(d.items[1]).picture = FromFile(png);
        // A second picture element with the same bytes, so the file holds the same base64 text
        // twice. Next picture becomes 3, above the new index 2.
        d.items.push_back(PictureItem{2, FromFile(png), QRectF(3000, 1500, 60, 60), true, true});
        d.state.NextImageIndex = 3;
        const QByteArray good = design::SerializeDesign(d);
        const QByteArray text = png.toBase64();
        QVERIFY(text.endsWith("=="));

        QTest::newRow("as written") << good << png;
        QByteArray escaped = text;
        escaped.replace(0, 1, QByteArray("\\u00") + QByteArray(1, text[0]).toHex());
        // replace changes every occurrence, so both placements are escaped, and the pictures must
        // still be shared.
        QTest::newRow("a letter escaped") << QByteArray(good).replace(text, escaped) << png;
        // A NUL in a caption, written as a JSON escape, must not disturb the pictures that come
        // after it.
        QTest::newRow("a NUL in a caption")
            << QByteArray(good).replace("\"Text1\"", "\"Te\\u0000xt1\"") << png;
        // The letter before the padding carries four bits that are no byte's.
        const QByteArray alphabet =
            "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
        QByteArray otherwise = text;
        // With one byte left over, base64 writes two letters and ==. The second letter's upper two
        // bits finish the byte and its lower four are free. An encoder sets those to zero, so the
        // letter's place in the alphabet is a multiple of 16, and the next letter, 17 instead of
        // 16 for example, sets only a free bit.
        const qsizetype last = text.size() - 3;
        otherwise[last] = alphabet[alphabet.indexOf(text[last]) + 1];
        QByteArray spelt = good;
        // Only the last occurrence, the second picture's, is respelt. The two placements then
        // differ in text but decode to the same bytes, and must still share one picture.
        spelt.replace(spelt.lastIndexOf(text), text.size(), otherwise);
        QVERIFY(spelt != good);
        QTest::newRow("the second placement spelt otherwise") << spelt << png;
    }
    void picturesReadHoweverSpelt() {
        QFETCH(QByteArray, file);
        QFETCH(QByteArray, picture);
        const DesignData read = design::ParseDesign(file, Name);
        // Element 0 is the text; the two pictures are elements 1 and 2.
        const Picture& first = std::get<PictureItem>(read.items[1]).picture;
        const Picture& second = std::get<PictureItem>(read.items[2]).picture;
        QCOMPARE(first.SourceBytes(), picture);
        // The decoded image must match a fresh decode of the same bytes, so neither an escape nor
        // the free bits change a pixel.
        QCOMPARE(first.Image(), FromFile(picture).Image());
        QCOMPARE(second.Handle(), first.Handle());
    }

    // A picture's bytes come back whole whatever their length: base64 pads the last group
    // of three bytes with one or two letters.
    void pictureBytesComeBackWhateverTheirLength_data() {
        QTest::addColumn<int>("extra");  // bytes after the PNG's end, which readers ignore
        QTest::newRow("whole groups") << 0;
        QTest::newRow("one byte over") << 1;
        QTest::newRow("two bytes over") << 2;
    }
    void pictureBytesComeBackWhateverTheirLength() {
        QFETCH(int, extra);
        QByteArray bytes = Encoded(Pattern({5, 3}, 7), "PNG");
        // 3 - size % 3 adds 1 to 3 bytes, reaching a multiple of three, and extra bytes follow. A
        // 70-byte PNG gets 2 + extra bytes, giving 72 + extra.
        bytes.append(QByteArray(3 - bytes.size() % 3 + extra, '\x5A'));
        QCOMPARE(int(bytes.size() % 3), extra);
        DesignData d = Small();
        d.background = FromFile(bytes);
        const DesignData read = design::ParseDesign(design::SerializeDesign(d), Name);
        QCOMPARE(read.background.SourceBytes(), bytes);
    }

    // Frames are single-precision twips: every float comes back with the same bits, in the
    // shortest text that does so.
    void framesReadBackBitExact_data() {
        QTest::addColumn<float>("value");
        QTest::addColumn<QString>("text");  // empty: not checked
        // Each row gives a value and, where it is checked, the shortest text that reads back to
        // the same float. 7515 needs no decimals.
        QTest::newRow("whole") << 7515.0f << "7515";
        QTest::newRow("a tenth") << 0.1f << "0.1";
        // A third needs eight significant digits in single precision: 0.33333334.
        QTest::newRow("a third") << 1.0f / 3 << "0.33333334";
        QTest::newRow("half a twip off the surface") << -7.5f << "-7.5";
        // Negative zero is written as 0 and read back as positive zero, so the wanted bits below
        // treat any zero as +0.
        QTest::newRow("negative zero") << -0.0f << "0";
        QTest::newRow("smallest subnormal") << std::nextafter(0.0f, 1.0f) << "";
        // Floats between 2^26 and 2^27 lie 8 apart, so the float just below 100000000 is 99999992.
        QTest::newRow("just under the limit")
            << std::nextafter(float(design::MaxFrameTwips), 0.0f) << "99999992";
        QTest::newRow("the limit") << float(design::MaxFrameTwips) << "";
        // Above 2^24 floats lie 2 apart, and 16777218 is one of them; its text is written as a
        // plain integer.
        QTest::newRow("above 2^24") << 16777218.0f << "16777218";
    }
    void framesReadBackBitExact() {
        QFETCH(float, value);
        QFETCH(QString, text);
        DesignData d = Empty();
        d.items.push_back(TextItem{1, QStringLiteral("x"), QFont(QStringLiteral("Tahoma"), 12), 0,
                                   QRectF(value, value, std::abs(value), std::abs(value)), true});
        d.state.NextLabelIndex = 2;
        const QByteArray bytes = design::SerializeDesign(d);
        // The text is checked only where the row gives one, and only for left and top, the start
        // of the array.
        if (!text.isEmpty())
            QVERIFY2(bytes.contains(QStringLiteral("\"frame\": [%1, %1, ").arg(text).toUtf8()),
                     bytes.constData());
        const QRectF frame = std::get<TextItem>(design::ParseDesign(bytes, Name).items[0]).frame;
        // memcmp compares bits rather than values, so neither +0 against -0 nor a difference in
        // the last bit can pass as equal.
        const float back[] = {float(frame.left()), float(frame.top()), float(frame.width())};
        // value == 0 holds for -0.0f too, so both zeros expect +0; std::abs of -0 is already +0.
        const float wanted[] = {value == 0 ? 0.0f : value, value == 0 ? 0.0f : value,
                                std::abs(value)};
        QCOMPARE(std::memcmp(back, wanted, sizeof back), 0);
    }

    // Captions come back as they were, whatever characters they hold.
    void captionsComeBackAsTheyWere_data() {
        QTest::addColumn<QString>("caption");
        QTest::newRow("quotes and backslashes") << QStringLiteral("\"a\" \\b\\ c/d");
        QTest::newRow("control characters")
            << QString::fromUtf16(u"\u0000\u0001\b\f\n\r\t\u001f\u007f end");
        QTest::newRow("beyond the basic plane") << QStringLiteral("\U0001F3B5\U00020000");
        QTest::newRow("line and paragraph separators") << QString::fromUtf16(u"a\u2028b\u2029c");
        // Lone surrogates are not valid Unicode, yet they must come back exactly rather than
        // replaced.
        QTest::newRow("unpaired surrogates")
            << QString(QChar(0xD800)) + QStringLiteral("x") + QChar(0xDC00) + QChar(0xDBFF);
        QTest::newRow("byte order mark") << QString::fromUtf16(u"\uFEFFtext");
    }
    void captionsComeBackAsTheyWere() {
        QFETCH(QString, caption);
        DesignData d = Small();
        std::get<TextItem>(d.items[0]).caption = caption;
        const QByteArray bytes = design::SerializeDesign(d);
        const DesignData read = design::ParseDesign(bytes, Name);
        QCOMPARE(std::get<TextItem>(read.items[0]).caption, caption);
        QCOMPARE(design::SerializeDesign(read), bytes);
        // The file decodes as UTF-8 with no replacement character for every row, lone surrogates
        // included.
        QVERIFY(!QString::fromUtf8(bytes).contains(QChar::ReplacementCharacter));
    }

    // Fonts come back as the program set them: one family by name, whatever it holds.
    void fontsComeBackAsTheyWere_data() {
        QTest::addColumn<QFont>("font");
        QTest::newRow("the template's") << QFont(QStringLiteral("Tahoma"), 12);
        QTest::newRow("every style")
            << Font(QStringLiteral("DejaVu Serif"), 8.25, true, true, true, true);
        // Set with setFamily at 2047 points; reading the file must not split the family at the
        // comma.
        QFont comma;  // found by the fuzzer: a comma is part of the name, not a list
        comma.setFamily(QStringLiteral("ffff,gggg"));
        comma.setPointSizeF(2047);
        QTest::newRow("a comma in the family") << comma;
        // An empty family at a hundredth of a point, the smallest size the limit rows accept.
        QTest::newRow("no family") << Font(QString(), 0.01);
    }
    void fontsComeBackAsTheyWere() {
        QFETCH(QFont, font);
        DesignData d = Small();
        std::get<TextItem>(d.items[0]).font = font;
        const QByteArray bytes = design::SerializeDesign(d);
        const DesignData read = design::ParseDesign(bytes, Name);
        const QFont back = std::get<TextItem>(read.items[0]).font;
        // Families and fractional point size are compared before the whole value, so a failure
        // shows which part changed.
        QCOMPARE(back.families(), font.families());
        QCOMPARE(back.pointSizeF(), font.pointSizeF());
        QVERIFY(read == d);
        QCOMPARE(design::SerializeDesign(read), bytes);
    }

    // Every format is kept by its name; a classic one in version 1 as it always was, a case
    // piece in the version that knows pieces, also where a shape alone would need less.
    void formatsAreKeptByName_data() {
        QTest::addColumn<surface::LabelFormat>("format");
        QTest::addColumn<bool>("shaped");
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("version");
        using F = surface::LabelFormat;
        // A label is stored by its display name, spaces included. A classic format with no shape
        // needs version 1.
        QTest::newRow("Standard") << F::Standard << false << "Standard" << 1;
        QTest::newRow("Jewel Case") << F::JewelCase << false << "Jewel Case" << 1;
        QTest::newRow("Mini Case") << F::MiniCase << false << "Mini Case" << 1;
        // Mini Disk with a turned caption is version 2, the version shapes need.
        QTest::newRow("Mini Disk, shaped") << F::MiniDisk << true << "Mini Disk" << 2;
        // Case pieces need version 4 with or without a shape: a shaped Booklet is 4, not 2.
        QTest::newRow("Tray Card") << F::TrayCard << false << "Tray Card" << 4;
        QTest::newRow("Booklet, shaped") << F::Booklet << true << "Booklet" << 4;
        QTest::newRow("DVD Cover") << F::DvdCover << false << "DVD Cover" << 4;
        QTest::newRow("Slim DVD Cover") << F::SlimDvdCover << false << "Slim DVD Cover" << 4;
    }
    void formatsAreKeptByName() {
        QFETCH(surface::LabelFormat, format);
        QFETCH(bool, shaped);
        QFETCH(QString, name);
        QFETCH(int, version);
        DesignData d = Small();
        d.format = format;
        // A turned caption can raise the version the writer chooses. The shaped rows show that a
        // format's higher need still wins.
        if (shaped) std::get<TextItem>(d.items[0]).shape = TextShape::Turned(90);
        const QByteArray bytes = design::SerializeDesign(d);
        QVERIFY2(bytes.contains("\"label\": \"" + name.toUtf8() + "\","), bytes.constData());
        QVERIFY(bytes.contains(QByteArrayLiteral("\"version\": ") + QByteArray::number(version)));
        const DesignData back = design::ParseDesign(bytes, Name);
        QCOMPARE(back.format, format);
        QCOMPARE(design::SerializeDesign(back), bytes);
    }

    // A shape is written only where a caption has one, with what its kind uses, in version
    // 2; a design without one stays version 1. Angles come back within a turn.
    void shapesAreWrittenWhereUsed_data() {
        QTest::addColumn<TextShape>("shape");
        QTest::addColumn<int>("version");
        QTest::addColumn<QString>("line");  // empty: no shape written
        QTest::addColumn<TextShape>("read");
        QTest::newRow("straight") << TextShape() << 1 << QString() << TextShape();
        // kind is set back to straight after building an arch, so the arch fields keep their
        // values. The writer must still write no shape, and the reader give back a plain
        // TextShape.
        TextShape leftOver = TextShape::Arched(40, 1650, TextShape::Side::Top, 3);
        leftOver.kind = TextShape::Kind::Straight;
        QTest::newRow("straight with an arch's values left over")
            << leftOver << 1 << QString() << TextShape();
        QTest::newRow("turned") << TextShape::Turned(90) << 2
                                << "\"shape\": {\"kind\": \"turned\", \"angle\": 90}"
                                << TextShape::Turned(90);
        // Angles are written within one turn, from 0 up to but not including 360, so 360 becomes
        // 0.
        QTest::newRow("turned by a whole turn")
            << TextShape::Turned(360) << 2 << "\"shape\": {\"kind\": \"turned\", \"angle\": 0}"
            << TextShape::Turned(0);
        // -90 plus one turn is 270. A turned shape writes only its angle, dropping the arch's
        // radius, side and spacing.
        TextShape turnedWithArch = TextShape::Arched(-90, 1650, TextShape::Side::Bottom, 5);
        turnedWithArch.kind = TextShape::Kind::Turned;
        QTest::newRow("turned, backwards, with an arch's values")
            << turnedWithArch << 2 << "\"shape\": {\"kind\": \"turned\", \"angle\": 270}"
            << TextShape::Turned(270);
        QTest::newRow("arched over the top")
            << TextShape::Arched(0, 1650, TextShape::Side::Top, 0) << 2
            << "\"shape\": {\"kind\": \"arched\", \"radius\": 1650, \"angle\": 0, \"side\": "
               "\"top\", \"spacing\": 0}"
            << TextShape::Arched(0, 1650, TextShape::Side::Top, 0);
        QTest::newRow("arched under the bottom, fractions")
            << TextShape::Arched(180.25, 2612.5, TextShape::Side::Bottom, -7.5) << 2
            << "\"radius\": 2612.5, \"angle\": 180.25, \"side\": \"bottom\", \"spacing\": -7.5}"
            << TextShape::Arched(180.25, 2612.5, TextShape::Side::Bottom, -7.5);
        // -690 plus two turns, 720, gives 30.
        QTest::newRow("automatic, many turns back")
            << TextShape::Arched(-690, 1000, TextShape::Side::Auto, 0) << 2
            << "\"angle\": 30, \"side\": \"auto\""
            << TextShape::Arched(30, 1000, TextShape::Side::Auto, 0);
    }
    void shapesAreWrittenWhereUsed() {
        QFETCH(TextShape, shape);
        QFETCH(int, version);
        QFETCH(QString, line);
        QFETCH(TextShape, read);
        DesignData d = Small();
        std::get<TextItem>(d.items[0]).shape = shape;
        const QByteArray bytes = design::SerializeDesign(d);
        QVERIFY(bytes.contains(QByteArrayLiteral("\"version\": ") + QByteArray::number(version)));
        if (line.isEmpty()) {
            QVERIFY(!bytes.contains("\"shape\""));
            // A caption with no shape gives exactly the untouched small design's bytes, version
            // included.
            QCOMPARE(bytes, design::SerializeDesign(Small()));
        } else {
            QVERIFY2(bytes.contains(line.toUtf8()), bytes.constData());
        }
        const DesignData back = design::ParseDesign(bytes, Name);
        QCOMPARE(std::get<TextItem>(back.items[0]).shape, read);
        QCOMPARE(design::SerializeDesign(back), bytes);
        // The document keeps the shape as the file gave it.
        design::Document document;
        document.Assign(back);
        QVERIFY(document.Data() == back);
    }

    // Every bad file gives one message naming the file and its cause, and no design.
    void badFilesAreRefused_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("cause");
        // Every row built from good differs from it by one edit; good itself is never a row.
        const QByteArray good = design::SerializeDesign(Small());

        QTest::newRow("empty") << QByteArray() << "the file is empty";
        // Whitespace alone counts as empty, not as damaged JSON.
        QTest::newRow("only white space") << QByteArray(" \n\t\r\n") << "the file is empty";
        // Cut in half, or just before the last brace, the JSON is incomplete.
        QTest::newRow("truncated") << good.left(good.size() / 2) << "damaged or incomplete";
        QTest::newRow("truncated at the last brace")
            << good.left(good.lastIndexOf('}')) << "damaged or incomplete";
        // One extra closing brace after the root object makes the whole file invalid JSON, even
        // though a complete design came first.
        QTest::newRow("garbage after the design") << good + "}"
                                                  << "damaged or incomplete";
        // 0xC3 begins a two-byte UTF-8 sequence, but 0x28 is no continuation byte, so the file is
        // not valid UTF-8.
        QTest::newRow("invalid UTF-8")
            << QByteArray(good).replace("Text1", "Te\xC3\x28t1") << "damaged or incomplete";
        // A million nested arrays must give the same single message as any other damage.
        QTest::newRow("nested a million deep")
            << QByteArray(1000000, '[') + QByteArray(1000000, ']') << "damaged or incomplete";
        // Valid JSON that is an array, an object with another program's members, or a design
        // without its format member is told not to be a design at all, rather than faulted member
        // by member.
        QTest::newRow("an array") << QByteArray("[]") << "not a Quennard Orbelline Design file";
        QTest::newRow("another program's JSON")
            << QByteArray(R"({"name": "x", "version": 1})") << "not a Quennard Orbelline Design";
        QTest::newRow("format missing")
            << Edited(Top(QStringLiteral("format"), QJsonValue::Undefined))
            << "not a Quennard Orbelline Design file";
        // One above the highest version this build knows. The message names the version the file
        // asks for.
        QTest::newRow("newer version")
            << Edited(Top(QStringLiteral("version"), design::DesignFileVersion + 1))
            << QStringLiteral("newer version of the program (design file version %1")
                   .arg(design::DesignFileVersion + 1);
        QTest::newRow("version as a string")
            << Edited(Top(QStringLiteral("version"), QStringLiteral("1")))
            << "'version' must be a whole number";
        // 0 is refused with the start of the range; 1.5 and "1" are refused as not whole numbers.
        QTest::newRow("version 0") << Edited(Top(QStringLiteral("version"), 0))
                                   << "'version' must be a whole number from 1";
        QTest::newRow("version 1.5")
            << Edited(Top(QStringLiteral("version"), 1.5)) << "'version' must be a whole number";
        QTest::newRow("unknown label")
            << Edited(Top(QStringLiteral("label"), "Maxi Disk")) << "'label' must be one of";
        QTest::newRow("label in other case")
            << Edited(Top(QStringLiteral("label"), "mini disk")) << "'label' must be one of";
        // Tray Card is a real name but needs version 4. Small is version 1, and the message names
        // both versions.
        QTest::newRow("a case piece in version 1")
            << Edited(Top(QStringLiteral("label"), "Tray Card"))
            << "'label' \"Tray Card\" needs design file version 4 (this file is version 1)";
        // The file's member is spelt colour, so a top-level color is unknown rather than ignored.
        QTest::newRow("misspelt member")
            << Edited(Top(QStringLiteral("color"), "#000000")) << "unknown member 'color'";
        QTest::newRow("counters missing")
            << Edited(Top(QStringLiteral("counters"), QJsonValue::Undefined))
            << "'counters' is missing";
        QTest::newRow("background not an object")
            << Edited(Top(QStringLiteral("background"), "white"))
            << "'background' must be an object";
        // A colour must be a string of # and six hexadecimal digits. An integer, three digits, a
        // G, or digits of another script are all refused with the same message.
        QTest::newRow("colour as a number")
            << Edited(Member(QStringLiteral("background"), QStringLiteral("colour"), 16777215))
            << "background: 'colour' must be a colour written #RRGGBB";
        QTest::newRow("colour of three digits")
            << Edited(Member(QStringLiteral("background"), QStringLiteral("colour"), "#FFF"))
            << "'colour' must be a colour written #RRGGBB";
        QTest::newRow("colour not hexadecimal")
            << Edited(Member(QStringLiteral("background"), QStringLiteral("colour"), "#12345G"))
            << "'colour' must be a colour written #RRGGBB";
        QTest::newRow("colour with wide digits")
            << Edited(Member(QStringLiteral("background"), QStringLiteral("colour"),
                             QStringLiteral("#١٢٣٤٥٦")))
            << "'colour' must be a colour written #RRGGBB";
        QTest::newRow("elements not an array")
            << Edited(Top(QStringLiteral("elements"), QJsonObject()))
            << "'elements' must be an array";
        // The elements array holds a single number; positions count from 1, so this is element 1
        // of 1.
        QTest::newRow("element not an object")
            << Edited([](QJsonObject& root) { root[QStringLiteral("elements")] = QJsonArray{1}; })
            << "element 1 of 1: an element must be an object";
        QTest::newRow("unknown element type")
            << Edited(ElementMember(0, QStringLiteral("type"), "shape"))
            << "element 1 of 2: 'type' must be \"text\" or \"picture\"";
        QTest::newRow("frame missing")
            << Edited(ElementMember(1, QStringLiteral("frame"), QJsonValue::Undefined))
            << "element 2 of 2: 'frame' is missing";
        QTest::newRow("a picture's member on a text")
            << Edited(ElementMember(0, QStringLiteral("stretch"), true))
            << "unknown member 'stretch'";
        QTest::newRow("caption as a number")
            << Edited(ElementMember(0, QStringLiteral("caption"), 5))
            << "'caption' must be a string";
        // The message gives the limit and, in parentheses, the actual length.
        QTest::newRow("caption of a million characters")
            << Edited(ElementMember(0, QStringLiteral("caption"), QString(1000000, QChar('x'))))
            << "'caption' is longer than 32767 characters (1000000)";
        QTest::newRow("family of a million characters")
            << Edited(ElementMember(0, QStringLiteral("family"), QString(1000000, QChar('f')),
                                    QStringLiteral("font")))
            << "'family' is longer than 256 characters";
        QTest::newRow("font size 0")
            << Edited(ElementMember(0, QStringLiteral("size"), 0, QStringLiteral("font")))
            << "the font's 'size' must be a number of points above 0";
        QTest::newRow("font size negative")
            << Edited(ElementMember(0, QStringLiteral("size"), -12, QStringLiteral("font")))
            << "the font's 'size'";
        QTest::newRow("font size huge")
            << Edited(ElementMember(0, QStringLiteral("size"), 1e300, QStringLiteral("font")))
            << "the font's 'size'";
        QTest::newRow("font size as text")
            << Edited(ElementMember(0, QStringLiteral("size"), "12", QStringLiteral("font")))
            << "the font's 'size'";
        QTest::newRow("bold as a number")
            << Edited(ElementMember(0, QStringLiteral("bold"), 1, QStringLiteral("font")))
            << "'bold' must be true or false";
        QTest::newRow("visible as text")
            << Edited(ElementMember(1, QStringLiteral("visible"), "yes"))
            << "'visible' must be true or false";
        QTest::newRow("frame of three numbers")
            << Edited(ElementMember(0, QStringLiteral("frame"), QJsonArray{1, 2, 3}))
            << "'frame' must be four numbers";
        QTest::newRow("frame of text")
            << Edited(ElementMember(0, QStringLiteral("frame"),
                                    QJsonArray{"NaN", "NaN", "NaN", "NaN"}))
            << "'frame' must be four numbers";
        // A width or height below zero, even by a thousandth, and a left or top beyond 100000000
        // twips either way all give the same frame message.
        QTest::newRow("negative width")
            << Edited(Frame(0, 10, 10, -1, 10)) << "'frame' must be four numbers";
        QTest::newRow("negative height")
            << Edited(Frame(1, 10, 10, 10, -0.001)) << "'frame' must be four numbers";
        QTest::newRow("huge left")
            << Edited(Frame(0, 1e300, 10, 10, 10)) << "'frame' must be four numbers";
        QTest::newRow("top beyond the limit")
            << Edited(Frame(1, 10, -100000001, 10, 10)) << "'frame' must be four numbers";
        // NaN is no JSON literal, so the file is refused as damaged JSON before any frame check.
        QTest::newRow("not-a-number frame")
            << QByteArray(good).replace("[2000, 800,", "[NaN, 800,") << "damaged or incomplete";
        // Indices run from 1 to 32766. The highest, 32766, leaves room for a next counter of
        // 32767, which is the counter's own highest value.
        QTest::newRow("index 0") << Edited(ElementMember(0, QStringLiteral("index"), 0))
                                 << "'index' must be a whole number from 1 to 32766";
        QTest::newRow("index 32767") << Edited(ElementMember(1, QStringLiteral("index"), 32767))
                                     << "'index' must be a whole number from 1 to 32766";
        QTest::newRow("index 1.5") << Edited(ElementMember(0, QStringLiteral("index"), 1.5))
                                   << "'index' must be a whole number";
        QTest::newRow("index as text") << Edited(ElementMember(0, QStringLiteral("index"), "1"))
                                       << "'index' must be a whole number";
        // The copy of the text with index 1 is the third element. Raising nextText to 5 keeps the
        // counter rule satisfied, leaving the duplicate as the only fault.
        QTest::newRow("duplicate index")
            << Edited(Both(MoreTexts({1}),
                           Member(QStringLiteral("counters"), QStringLiteral("nextText"), 5)))
            << "element 3 of 3: index 1 is used by an earlier element of the same kind";
        // Texts 2 and 3 both reach nextText 2, and the message names the highest index, 3.
        QTest::newRow("more texts than the counter allows")
            << Edited(MoreTexts({2, 3}))
            << "counters: 'nextText' is 2, but an element has the index 3";
        // A next counter equal to the highest index is refused; it must lie above it.
        QTest::newRow("counter at the highest index")
            << Edited(Member(QStringLiteral("counters"), QStringLiteral("nextPicture"), 1))
            << "'nextPicture' is 1, but an element has the index 1";
        // 65533 empty objects, one more than 2 × 32766. The expected message is the count, so the
        // count is checked before any of the empty elements.
        QTest::newRow("more elements than a design holds") << Edited([](QJsonObject& root) {
            QJsonArray elements;
            for (int i = 0; i < 2 * 32766 + 1; ++i) elements.append(QJsonObject());
            root[QStringLiteral("elements")] = elements;
        }) << "there are more elements (65533) than a design can hold (65532)";
        // Next counters range from 0 to 32767, current ones from 0 to 32766.
        QTest::newRow("counter beyond the range")
            << Edited(Member(QStringLiteral("counters"), QStringLiteral("nextText"), 32768))
            << "'nextText' must be a whole number from 0 to 32767";
        QTest::newRow("current element negative")
            << Edited(Member(QStringLiteral("counters"), QStringLiteral("currentPicture"), -1))
            << "'currentPicture' must be a whole number from 0 to 32766";
        // A picture may be null by the message's own words, but not a string naming a file;
        // pictures are embedded.
        QTest::newRow("picture not an object")
            << Edited(ElementMember(1, QStringLiteral("picture"), "photo.jpg"))
            << "'picture' must be an object or null";
        QTest::newRow("picture with a name")
            << Edited(
                   ElementMember(1, QStringLiteral("name"), "photo.jpg", QStringLiteral("picture")))
            << "unknown member 'name'";
        // Each of these fails base64 decoding itself: a space or !, a length that is not whole
        // groups of four, *, a non-ASCII letter, padding in the middle, or a NUL.
        QTest::newRow("picture data not base64")
            << Edited(PictureData("not base64!")) << "the picture's 'data' is not valid base64";
        QTest::newRow("picture data cut short")
            << Edited(PictureData("iVBORw0KGgo")) << "the picture's 'data' is not valid base64";
        QTest::newRow("picture data with a letter outside base64")
            << Edited(PictureData("iVBO*w0KGgoA")) << "the picture's 'data' is not valid base64";
        QTest::newRow("picture data with a letter beyond ASCII")
            << Edited(PictureData("iVBO\xE9w0KGgoA")) << "the picture's 'data' is not valid base64";
        QTest::newRow("picture data padded in the middle")
            << Edited(PictureData("iV==Rw0KGgoA")) << "the picture's 'data' is not valid base64";
        // Valid base64 of bytes that no picture format knows is refused with the decoder's cause
        // in parentheses, after the element's position.
        QTest::newRow("picture data of text")
            << Edited(PictureData(QByteArray("no picture here").toBase64()))
            << "element 2 of 2: the picture cannot be read (the file is not in a known picture "
               "format)";
        // An empty data string decodes to no bytes, which is no picture either.
        QTest::newRow("picture data empty")
            << Edited(PictureData("")) << "the picture cannot be read";
        // The picture is refused for the size its header claims, and the message quotes both
        // dimensions.
        QTest::newRow("PNG claiming 100000 x 100000")
            << Edited(PictureData(PngClaiming(100000, 100000).toBase64()))
            << "the picture cannot be read (the picture is too large (100000 by 100000 pixels))";
        QTest::newRow("bitmap claiming 100000 x 100000")
            << Edited(PictureData(BmpClaimingHuge().toBase64())) << "the picture cannot be read";
        // The first 200 bytes of a larger PNG, a valid start cut short, placed in the background
        // rather than in an element.
        QTest::newRow("background picture damaged")
            << Edited(Member(
                   QStringLiteral("background"), QStringLiteral("picture"),
                   QJsonObject{
                       {"data", QString::fromLatin1(
                                    Encoded(Pattern({64, 64}, 1), "PNG").left(200).toBase64())}}))
            << "background: the picture cannot be read";
        QTest::newRow("picture data of a NUL") << Edited(PictureData(QByteArray("\0AAA", 4)))
                                               << "the picture's 'data' is not valid base64";
        {
            // The reader's offset is one in the file, past the pictures' text as it stands.
            const QByteArray bytes = good + "}";
            // The same Qt parser is run on the same bytes, so the expected error text and offset
            // are exactly what the reader must report for the extra brace.
            QJsonParseError error{};
            QJsonDocument::fromJson(bytes, &error);
            QTest::newRow("garbage after a picture, at its byte")
                << bytes
                << QStringLiteral("(%1 at byte %2)").arg(error.errorString()).arg(error.offset);
        }
        // Pictures are decoded once the rest of the file has been checked; the file is still
        // refused for its first fault in reading order.
        const QByteArray notAPicture = QByteArray("no picture here").toBase64();
        // Element 2's picture and the next text counter are both bad. Elements come before
        // counters in reading order, so only the picture is named, and the final full stop shows
        // the message ends with it.
        QTest::newRow("damaged picture before a bad counter")
            << Edited(Both(PictureData(notAPicture),
                           Member(QStringLiteral("counters"), QStringLiteral("nextText"), 32768)))
            << "element 2 of 2: the picture cannot be read (the file is not in a known picture "
               "format).";
        // Within an element, the picture comes before its frame in reading order.
        QTest::newRow("damaged picture before a bad frame of its own")
            << Edited(Both(PictureData(notAPicture), Frame(1, 10, 10, -1, 10)))
            << "element 2 of 2: the picture cannot be read";
        // Element 1's caption comes before element 2's picture.
        QTest::newRow("bad caption before a damaged picture")
            << Edited(
                   Both(ElementMember(0, QStringLiteral("caption"), 5), PictureData(notAPicture)))
            << "element 1 of 2: 'caption' must be a string";
        // The background comes before the elements.
        QTest::newRow("damaged background before a bad element")
            << Edited(Both(Member(QStringLiteral("background"), QStringLiteral("picture"),
                                  QJsonObject{{"data", QString::fromLatin1(notAPicture)}}),
                           ElementMember(0, QStringLiteral("caption"), 5)))
            << "background: the picture cannot be read";
        AddBadShapeRows();
        AddBadRunRows();
    }

    void badFilesAreRefused() {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, cause);
        QVERIFY(bytes != design::SerializeDesign(Small()));  // the row's edit took
        bool returned = false;
        int number = 0;
        // If ParseDesign returns at all, returned is set, which must not happen. The error number
        // must be the file-format one whatever the cause.
        const QString message = DescriptionOf(
            [&] {
                design::ParseDesign(bytes, Name);
                returned = true;
            },
            &number);
        QVERIFY2(!returned, "a bad file gave a design");
        QCOMPARE(number, err::InvalidFileFormat);
        QVERIFY2(message.startsWith(QStringLiteral("Cannot read '%1' as a design: ").arg(Name)),
                 qPrintable(message));
        QVERIFY2(message.contains(cause), qPrintable(message));
        QVERIFY2(message.size() < 400, qPrintable(message));  // one cause, not a dump
    }

    // A file of another kind opened as a design by mistake is told for what it is, by its
    // first bytes; what starts like a design and breaks later is damaged; anything else is no
    // design at all.
    void otherFilesAreToldForWhatTheyAre_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("message");
        const QImage picture = Pattern({4, 4}, 0);
        // Rows with an exact full message: the file name in quotes, what kind of file it is, and
        // nothing more.
        auto told = [](const char* row, const QByteArray& bytes, const char* kind) {
            QTest::newRow(row)
                << bytes
                << QStringLiteral("'%1' is %2, not a design file.").arg(Name, QLatin1String(kind));
        };
        QByteArray bitmap;  // the label as the program saves it
        {
            QTemporaryDir dir;
            const QString path = dir.filePath(QStringLiteral("label.bmp"));
            // The block's temporary folder and file are removed when it closes, after the bytes
            // have been read.
            Picture(picture).SavePicture(path);
            QFile f(path);
            if (!f.open(QIODevice::ReadOnly)) qFatal("the bitmap was not written");
            bitmap = f.readAll();
        }
        QByteArray pdf;
        {
            // The painter is a temporary that ends with its statement, and the writer is destroyed
            // when the block closes. The buffer writes into pdf, which holds the finished document
            // once the block is left.
            QBuffer buffer(&pdf);
            buffer.open(QIODevice::WriteOnly);
            QPdfWriter writer(&buffer);
            QPainter(&writer).drawImage(0, 0, picture);
        }
        told("PNG", Encoded(picture, "PNG"), "a PNG picture");
        told("JPEG", Encoded(picture, "JPEG"), "a JPEG picture");
        // Only the GIF signature and screen description, 13 bytes with no image data.
        told("GIF", QByteArray("GIF89a\x04\0\x04\0\x80\0\0", 13), "a GIF picture");
        told("the label saved as a bitmap", bitmap, "a BMP picture");
        told("icon", Encoded(picture, "ICO"), "an icon");
        // Six header bytes followed by sixteen zeros: the cursor is told apart by its first bytes,
        // not by decoding.
        told("cursor", QByteArray("\0\0\2\0\1\0", 6) + QByteArray(16, '\0'), "a cursor");
        told("TIFF", Encoded(picture, "TIFF"), "a TIFF picture");
        told("WebP", Encoded(picture, "WEBP"), "a WebP picture");
        // A single ftyp box naming HEIC brands, with nothing after it.
        told("HEIF",
             QByteArray("\0\0\0\x18"
                        "ftypheic\0\0\0\0mif1heic",
                        24),
             "a HEIF picture");
        // Signature bytes padded with zeros. The enhanced metafile carries " EMF" at byte 40,
        // after 4 + 36 bytes.
        told("Windows metafile", QByteArray::fromHex("d7cdc69a0000") + QByteArray(40, '\0'),
             "a Windows metafile");
        told("enhanced metafile",
             QByteArray::fromHex("01000000") + QByteArray(36, '\0') + " EMF" + QByteArray(40, '\0'),
             "an enhanced Windows metafile");
        told("the label exported as a PDF", pdf, "a PDF document");

        const QString notDesign =
            QStringLiteral(
                "Cannot read '%1' as a design: it is not a Quennard Orbelline Design file.")
                .arg(Name);
        QTest::newRow("text") << QByteArray("just some notes\n") << notDesign;
        // A text starting with BM, like a bitmap, is not taken for one, so more than those two
        // bytes decide.
        QTest::newRow("BM beginning a word")
            << QByteArray("BMW 320i, 1998, blue metallic\n") << notDesign;
        // Only the first bytes count: a PNG after a line of text does not make the file a picture.
        QTest::newRow("a picture's signature later in the file")
            << QByteArray("notes\n") + Encoded(picture, "PNG") << notDesign;
        const QByteArray good = design::SerializeDesign(Small());
        // The first 40 bytes of a design followed by a PNG: it begins like a design, so it is
        // damaged, not another kind of file.
        QTest::newRow("a design broken by a picture's bytes")
            << good.left(40) + Encoded(picture, "PNG") << QStringLiteral("damaged or incomplete");
    }
    void otherFilesAreToldForWhatTheyAre() {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, message);
        int number = 0;
        // number stays 0 if ParseDesign returns, which then fails the comparison that follows.
        const QString got = DescriptionOf([&] { design::ParseDesign(bytes, Name); }, &number);
        QCOMPARE(number, err::InvalidFileFormat);
        // Full messages, beginning with the quoted name or with Cannot, are compared whole. Short
        // causes such as damaged or incomplete only need the standard prefix and to appear
        // somewhere in the message.
        if (message.startsWith(QLatin1Char('\'')) || message.startsWith(QLatin1String("Cannot")))
            QCOMPARE(got, message);
        else
            QVERIFY2(got.startsWith(QStringLiteral("Cannot read '%1' as a design: ").arg(Name)) &&
                         got.contains(message),
                     qPrintable(got));
    }

    // The limits at their edges: the last value accepted and the first refused.
    void limitsAtTheirEdges_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("accepted");
        const QString caption = QStringLiteral("caption");
        const QString font = QStringLiteral("font");
        const QString counters = QStringLiteral("counters");
        // Each row edits the small design once and says whether the reader must accept it; the
        // last accepted value and the first refused one stand side by side.
        auto row = [](const char* name, const Edit& edit, bool accepted) {
            QTest::newRow(name) << Edited(edit) << accepted;
        };
        row("caption of 32767", ElementMember(0, caption, QString(32767, QChar('c'))), true);
        row("caption of 32768", ElementMember(0, caption, QString(32768, QChar('c'))), false);
        row("family of 256", ElementMember(0, "family", QString(256, QChar('f')), font), true);
        row("family of 257", ElementMember(0, "family", QString(257, QChar('f')), font), false);
        // Font sizes run from above 0 up to 2048 points: 2048.01 is refused, a hundredth accepted.
        row("font size 2048", ElementMember(0, "size", 2048, font), true);
        row("font size 2048.01", ElementMember(0, "size", 2048.01, font), false);
        row("font size a hundredth", ElementMember(0, "size", 0.01, font), true);
        // Left and top may run from -1e8 to 1e8, width and height from 0 to 1e8, all inclusive.
        row("frame at the limits", Frame(0, -1e8, 1e8, 1e8, 1e8), true);
        row("width beyond the limit", Frame(0, 0, 0, 100000001, 0), false);
        row("width 0", Frame(1, 0, 0, 0, 0), true);
        // Index 32766 needs nextText 32767 to stay above it.
        row("index 32766",
            Both(ElementMember(0, "index", 32766), Member(counters, "nextText", 32767)), true);
        row("counter 32767", Member(counters, "nextText", 32767), true);
        row("counter 32768", Member(counters, "nextText", 32768), false);
        // Text 7 is added: nextText 8 passes, while 7 fails.
        row("counter just above the highest index",
            Both(MoreTexts({7}), Member(counters, "nextText", 8)), true);
        row("counter at the highest index", Both(MoreTexts({7}), Member(counters, "nextText", 7)),
            false);
        // nextText 0 passes only with no text at all. Small's text with index 1 makes it fail in
        // the next row.
        row("counter 0 with no element of its kind",
            Both(Top("elements", QJsonArray()), Member(counters, "nextText", 0)), true);
        row("counter 0 under an element", Member(counters, "nextText", 0), false);
        // The current text may name no element, up to 32766.
        row("a current element that is gone", Member(counters, "currentText", 32766), true);
        row("current element 32767", Member(counters, "currentText", 32767), false);
        // A version 2 file whose text has an automatic arch with the given radius, angle and
        // spacing.
        auto arch = [](const QJsonValue& radius, const QJsonValue& angle,
                       const QJsonValue& spacing) {
            return Both(Top("version", 2), ElementMember(0, "shape",
                                                         QJsonObject{{"kind", "arched"},
                                                                     {"radius", radius},
                                                                     {"angle", angle},
                                                                     {"side", "auto"},
                                                                     {"spacing", spacing}}));
        };
        row("radius 22545", arch(22545, 0, 0), true);
        row("radius 22545.01", arch(22545.01, 0, 0), false);
        // The smallest positive double, a subnormal, is above 0 and so an accepted radius.
        row("the least radius above 0", arch(std::nextafter(0.0, 1.0), 0, 0), true);
        row("spacing -22545", arch(1650, 0, -22545), true);
        row("spacing 22545.01", arch(1650, 0, 22545.01), false);
        // An angle of -1e300 degrees is accepted and taken within a turn, as
        // shapesAreWrittenWhereUsed shows for smaller ones.
        row("angle of many turns", arch(1650, -1e300, 0), true);
        // A version higher than the content needs is accepted. The writer chooses the version from
        // the content, so the bytes written back are not compared below.
        row("a plain design of version 2", Top("version", 2), true);
        // A UTF-8 byte order mark before the JSON is accepted.
        QTest::newRow("a byte order mark first (some editors add one)")
            << QByteArray("\xEF\xBB\xBF") + design::SerializeDesign(Small()) << true;
    }
    void limitsAtTheirEdges() {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, accepted);
        DesignData read;
        // read is assigned only when ParseDesign returns, and an empty message means it did.
        const QString message = DescriptionOf([&] { read = design::ParseDesign(bytes, Name); });
        QVERIFY2(message.isEmpty() == accepted, qPrintable(message));
        if (!accepted) return;
        // What is accepted is a design like any other: it writes back and reads again.
        const QByteArray written = design::SerializeDesign(read);
        QVERIFY(design::ParseDesign(written, Name) == read);
        design::Document document;
        document.Assign(read);
        QVERIFY(document.Data() == read);
    }

    // Reading a file: the size is known before anything is read, and nothing that is not a
    // regular file is waited on.
    void readingFiles_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("number");
        QTest::addColumn<QString>("cause");
        // Each kind puts something different at the path, or nothing for missing. Every message
        // must quote the full path.
        QTest::newRow("missing") << "missing" << err::FileNotFound << "File not found";
        QTest::newRow("folder") << "folder" << err::InvalidFileFormat << "it is a folder";
        QTest::newRow("named pipe") << "fifo" << err::InvalidFileFormat << "not a regular file";
        QTest::newRow("over 1 GiB")
            << "huge" << err::InvalidFileFormat << "the file is too large (more than 1024 MiB)";
        QTest::newRow("bad content") << "bad" << err::InvalidFileFormat << "damaged or incomplete";
    }
    void readingFiles() {
        QFETCH(QString, kind);
        QFETCH(int, number);
        QFETCH(QString, cause);
        QTemporaryDir dir;
        const QString path = dir.filePath(Name);
        if (kind == QLatin1String("folder")) {
            QVERIFY(QDir().mkdir(path));
        } else if (kind == QLatin1String("fifo")) {
            // A named pipe: opening it for reading would block until a writer appeared, so the
            // reader must refuse it by its type first.
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        } else if (kind == QLatin1String("huge")) {
            // Sparse: the size is there, the disk space is not.
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(design::SerializeDesign(Empty()));
            // resize extends the file with a hole, so it claims MaxDesignFileBytes + 1 bytes
            // without using the disk space. The message names 1024 MiB, so the size alone refuses
            // it.
            QVERIFY(f.resize(design::MaxDesignFileBytes + 1));
        } else if (kind == QLatin1String("bad")) {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            // A JSON object cut off after its first key.
            f.write("{\"format\": ");
        }
        int got = 0;
        // Reading through the path, so the file's existence, kind and size are checked before any
        // parsing.
        const QString message = DescriptionOf([&] { design::ReadDesignFile(path); }, &got);
        QCOMPARE(got, number);
        QVERIFY2(message.contains(QLatin1Char('\'') + path + QLatin1Char('\'')),
                 qPrintable(message));
        QVERIFY2(message.contains(cause), qPrintable(message));
    }

    // A file is read whole whatever its size: small files as they are, large ones into 2 MiB
    // pages, whether or not the file ends on one; so is a picture large enough for them.
    void filesReadWholeWhateverTheirSize_data() {
        QTest::addColumn<qint64>("size");
        // A page is 2 MiB. 3 MiB lies below three pages; the next three sizes sit at and one byte
        // either side of three whole pages; the last covers five.
        const qint64 page = qint64(2) << 20;
        QTest::newRow("below large pages") << (qint64(3) << 20);
        QTest::newRow("a byte short of whole pages") << 3 * page - 1;
        QTest::newRow("whole pages") << 3 * page;
        QTest::newRow("a byte over whole pages") << 3 * page + 1;
        QTest::newRow("a picture in large pages too") << 5 * page;
    }
    void filesReadWholeWhateverTheirSize() {
        QFETCH(qint64, size);
        // A picture whose file runs on past its end (readers ignore what follows), so that the
        // design's text fills the file up to blanks at its end.
        QByteArray picture = Encoded(Pattern({5, 3}, 11), "PNG");
        // The filler is half the file's size, and base64 makes that about two thirds, so the
        // design's text stays under size. For 6 MiB, 3 MiB of filler becomes 4 MiB of base64.
        picture.append(QByteArray(size / 2, '\x5A'));
        DesignData d = Small();
        d.background = FromFile(picture);
        QByteArray bytes = design::SerializeDesign(d);
        QVERIFY(bytes.size() < size);
        // Trailing spaces are JSON whitespace, so padding to the exact size leaves the design
        // valid.
        bytes.append(QByteArray(size - bytes.size(), ' '));
        QTemporaryDir dir;
        const QString path = dir.filePath(Name);
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // Every byte must be written, so the file's size is exactly the row's.
        QCOMPARE(f.write(bytes), size);
        f.close();
        const DesignData read = design::ReadDesignFile(path);
        QCOMPARE(read.background.SourceBytes(), picture);
        // The design read back serializes like the one written before padding, so the blanks added
        // nothing.
        QCOMPARE(design::SerializeDesign(read), design::SerializeDesign(d));
    }

    // A failed write names the file and the cause, and leaves no file behind.
    void writeFailureNamesFileAndCause() {
        QTemporaryDir dir;
        // The folder does not exist, so the file cannot be created.
        const QString path = dir.filePath(QStringLiteral("no such folder/") + Name);
        int number = 0;
        const QString message =
            DescriptionOf([&] { design::WriteDesignFile(path, Rich()); }, &number);
        QCOMPARE(number, err::PathFileAccess);
        QVERIFY2(message.startsWith(QStringLiteral("Cannot write '%1': ").arg(path)),
                 qPrintable(message));
        // The system's cause appears in lower case after the quoted path.
        QVERIFY2(message.contains(QLatin1String("no such file or directory")), qPrintable(message));
        // No partial or empty file is left at the path.
        QVERIFY(!QFile::exists(path));
    }

    // A design of many photographs (the recovery copy writes one every few seconds) goes to
    // its file in pieces: the file holds the whole text, which is never in memory at once.
    void manyPhotographsAreWrittenInPieces() {
#if defined(__SANITIZE_ADDRESS__)
        QSKIP("the sanitizer's allocator keeps freed memory, so the peak tells nothing here");
#endif
        DesignData d = Small();
        // The filler letters run from a to h, so no two pictures have equal bytes and none comes
        // back shared.
        const QByteArray picture = Encoded(Pattern({8, 8}, 5), "JPEG");
        // Readers stop at the picture's end: what follows makes each file 4 MiB and its own.
        for (int i = 0; i < 8; ++i)
            d.items.push_back(PictureItem{int16_t(2 + i),
                                          FromFile(picture + QByteArray(4 << 20, char('a' + i))),
                                          QRectF(100 * i, 100, 600, 400), true, true});
        // The whole text is made here for comparison, before any peak is measured. Base64 turns
        // the roughly 32 MiB of pictures into about four thirds as much.
        const QByteArray text = design::SerializeDesign(d);
        QTemporaryDir dir;
        const QString path = dir.filePath(Name);
        const double textMiB = text.size() / 1048576.0;
        // The baseline is the peak after a reset with nothing run. The next reading then counts
        // only what the write adds above what is already resident, the text and the design
        // included.
        const double before = PeakMiBOf([] {});
        const double peak = PeakMiBOf([&] { design::WriteDesignFile(path, d); });
        QCOMPARE(ReadAll(path), text);
        if (before < 0 || peak < 0) QSKIP("this system does not tell its peak resident memory");
        // Above the baseline, the write may hold less than half the text's size at any one time.
        QVERIFY2(peak - before < textMiB / 2,
                 qPrintable(
                     QStringLiteral("%1 MiB for %2 MiB of text").arg(peak - before).arg(textMiB)));
    }
};

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);  // fonts and pictures, no widgets
    TestDesignFile test;
    // qExec is given the command line, so a single test function or row can be run by name.
    return QTest::qExec(&test, argc, argv);
}

#include "tst_design_file.moc"

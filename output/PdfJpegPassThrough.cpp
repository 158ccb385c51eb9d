/*
 * Lets a PDF written through QPainter carry a picture's own JPEG bytes instead of pixels. During
 * painting, DrawPicture draws each JPEG that a PDF can hold unchanged as a 16 × 1 image whose
 * pixels spell StandInText plus the record's index in standIns_. Finish then takes the completed
 * PDF, finds those image objects by decoding their streams, rewrites each as a DCTDecode image
 * holding the JPEG, and rebuilds the cross-reference table. Every DrawPicture call must come
 * before Finish, and the index of each record in standIns_ is the number its pixels carry.
 */
#include "output/PdfJpegPassThrough.h"

#include <QBuffer>
#include <QImageReader>
#include <QPainter>
#include <QRegularExpression>
#include <algorithm>
#include <map>

namespace output {

namespace {

// A stand-in's pixels spell this, then its number: nothing a design draws looks like it.
constexpr char StandInText[] = "Quennard Orbelline JPEG stand-in image #";
// The static_assert holds the text at 40 bytes, so 40 plus 8 hex digits fill exactly 16 × 3 = 48
// bytes.
constexpr int StandInWidth = 16;  // pixels of three bytes: the text and eight hex digits
static_assert(sizeof(StandInText) - 1 + 8 == StandInWidth * 3);

// The number is written in hex, padded to eight digits: 26 gives "0000001a".
QByteArray StandInBytes(int number) {
    return QByteArray(StandInText) + QByteArray::number(number, 16).rightJustified(8, '0');
}

// Packs the 48 bytes three to a pixel as red, green and blue; `bytes` must hold at least 48.
QImage StandInImage(const QByteArray& bytes) {
    QImage image(StandInWidth, 1, QImage::Format_RGB32);
    const auto* b = reinterpret_cast<const uchar*>(bytes.constData());
    for (int x = 0; x < StandInWidth; ++x)
        image.setPixel(x, 0, qRgb(b[3 * x], b[3 * x + 1], b[3 * x + 2]));
    return image;
}

// The caller must ensure that at + 1 is inside `b`.
int BigEndian16(const QByteArray& b, qsizetype at) {
    return (uchar(b[at]) << 8) | uchar(b[at + 1]);
}

// One object of the finished PDF: where it starts and where the next one does.
struct PdfObject {
    qsizetype start;
    qsizetype end;
    // The object's number in the cross-reference table.
    int number;
};

// The number after `key` in a dictionary ("/Width 16"), or -1.
qint64 NumberAfter(const QByteArray& dictionary, const char* key) {
    const qsizetype at = dictionary.indexOf(key);
    if (at < 0) return -1;
    qsizetype i = at + qstrlen(key);
    while (i < dictionary.size() && dictionary[i] == ' ') ++i;
    qsizetype j = i;
    while (j < dictionary.size() && dictionary[j] >= '0' && dictionary[j] <= '9') ++j;
    // No digits, or more than 12, gives -1: "/Width 16" gives 16, "/Width x" gives -1.
    if (j == i || j - i > 12) return -1;
    return dictionary.mid(i, j - i).toLongLong();
}

}  // namespace

// Walks the marker segments from the start-of-image marker up to the first frame header; `size`
// and `components` are written only when it returns true.
bool PdfJpegPassThrough::Passable(const QByteArray& jpeg, QSize* size, int* components) {
    const qsizetype n = jpeg.size();
    if (n < 4 || uchar(jpeg[0]) != 0xFF || uchar(jpeg[1]) != 0xD8) return false;
    qsizetype i = 2;
    while (i + 4 <= n) {
        if (uchar(jpeg[i]) != 0xFF) return false;
        const uchar marker = uchar(jpeg[i + 1]);
        if (marker == 0xFF) {  // fill byte
            ++i;
            continue;
        }
        // TEM and the restart markers carry no length field.
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {  // no length
            i += 2;
            continue;
        }
        // The length counts its own two bytes, so the next marker is at i + 2 + length.
        const int length = BigEndian16(jpeg, i + 2);
        if (length < 2 || i + 2 + length > n) return false;
        // C4, C8 and CC are not frame headers in JPEG, although they lie in that range.
        const bool frame =
            marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (frame) {
            // Baseline, extended and progressive Huffman coding, as PDF readers take it.
            if (marker != 0xC0 && marker != 0xC1 && marker != 0xC2) return false;
            // After the length come the precision, then height and width, then the component
            // count; a length of at least 8 keeps them all inside the segment.
            if (length < 8 || uchar(jpeg[i + 4]) != 8) return false;
            const int height = BigEndian16(jpeg, i + 5), width = BigEndian16(jpeg, i + 7);
            const int channels = uchar(jpeg[i + 9]);
            if (width == 0 || height == 0 || (channels != 1 && channels != 3)) return false;
            *size = QSize(width, height);
            *components = channels;
            return true;
        }
        if (marker == 0xDA || marker == 0xD9) return false;  // a scan before any frame
        i += 2 + length;
    }
    // The bytes ran out before any frame header.
    return false;
}

// Records are kept per picture handle, including one with empty `jpeg` for a picture that cannot
// pass, so each picture is checked only once and then always gets nullptr.
const PdfJpegPassThrough::StandIn* PdfJpegPassThrough::StandInFor(const imaging::Picture& picture) {
    for (const StandIn& s : standIns_)
        if (s.handle == picture.Handle()) return s.jpeg.isEmpty() ? nullptr : &s;
    StandIn s{picture.Handle(), QImage(), QByteArray(), QSize(), 0};
    const QByteArray& bytes = picture.SourceBytes();
    QSize size;
    int components = 0;
    // The picture's pixel size must match the frame header.
    if (Passable(bytes, &size, &components) && size == picture.PixelSize()) {
        QBuffer buffer;
        buffer.setData(bytes);
        buffer.open(QIODevice::ReadOnly);
        QImageReader reader(&buffer, "jpeg");
        // The bytes go as stored: a picture turned by its EXIF orientation cannot.
        if (reader.transformation() == QImageIOHandler::TransformationNone) {
            s.jpeg = bytes;
            s.size = size;
            s.components = components;
            // The number is the record's index in standIns_, which Finish uses to match the pixels
            // to a record.
            const QByteArray text = StandInBytes(int(standIns_.size()));
            s.image = StandInImage(text);
        }
    }
    standIns_.push_back(s);
    return s.jpeg.isEmpty() ? nullptr : &standIns_.back();
}

// Returns false without drawing when the picture cannot pass, so the caller draws it some other
// way.
bool PdfJpegPassThrough::DrawPicture(QPainter& painter, const imaging::Picture& picture,
                                     const QRectF& target) {
    const StandIn* s = StandInFor(picture);
    if (!s) return false;
    painter.save();
    // The stand-in's pixels must reach the PDF as they are, to be found again.
    painter.setRenderHint(QPainter::LosslessImageRendering);
    painter.drawImage(target, s->image);
    painter.restore();
    return true;
}

QByteArray PdfJpegPassThrough::Finish(const QByteArray& pdf) const {
    size_t drawn = 0;
    for (const StandIn& s : standIns_) drawn += s.jpeg.isEmpty() ? 0 : 1;
    // With nothing drawn, the PDF is returned as it is; every other failure returns an empty
    // array.
    if (drawn == 0) return pdf;

    // The cross-reference table Qt writes: one section from object 0, then the trailer.
    const qsizetype startxref = pdf.lastIndexOf("startxref");
    if (startxref < 0) return {};
    const qint64 xref = NumberAfter(pdf.mid(startxref, 40), "startxref\n");
    if (xref <= 0 || xref >= startxref || !pdf.mid(xref).startsWith("xref\n0 ")) return {};
    // "xref\n0 " is seven bytes, so the object count begins there.
    const qsizetype countAt = xref + 7;
    const qsizetype lineEnd = pdf.indexOf('\n', countAt);
    if (lineEnd < 0) return {};
    bool ok = false;
    const int count = pdf.mid(countAt, lineEnd - countAt).trimmed().toInt(&ok);
    const qsizetype entries = lineEnd + 1;
    // Each entry is 20 bytes, so the table must end before startxref; a count of 1 or less leaves
    // only the free entry.
    if (!ok || count <= 1 || entries + qsizetype(count) * 20 > startxref) return {};
    const qsizetype trailer = entries + qsizetype(count) * 20;
    if (!pdf.mid(trailer).startsWith("trailer")) return {};

    std::vector<PdfObject> objects;
    std::vector<qint64> offsets(count, 0);
    for (int i = 1; i < count; ++i) {
        const QByteArray entry = pdf.mid(entries + qsizetype(i) * 20, 20);
        // Only entries marked 'n' are in use: "0000001234 00000 n \n" has 'n' at index 17.
        if (entry.size() != 20 || entry[17] != 'n') continue;
        const qint64 offset = entry.left(10).toLongLong(&ok);
        if (!ok || offset < 0 || offset >= xref) return {};
        if (offset == 0) continue;  // never written: its entry is copied as it stands
        offsets[i] = offset;
        objects.push_back({qsizetype(offset), 0, i});
    }
    std::sort(objects.begin(), objects.end(),
              [](const PdfObject& a, const PdfObject& b) { return a.start < b.start; });
    // Each object runs to the next object's offset, and the last one runs to the table.
    for (size_t k = 0; k < objects.size(); ++k)
        objects[k].end = k + 1 < objects.size() ? objects[k + 1].start : xref;

    // A stream's bytes, by its dictionary's length (direct or an object of its own).
    auto streamOf = [&](const PdfObject& o, const QByteArray& dictionary,
                        qsizetype dataStart) -> QByteArray {
        qint64 length = -1;
        static const QRegularExpression indirect(QStringLiteral("/Length (\\d+) 0 R"));
        const auto m = indirect.match(QString::fromLatin1(dictionary));
        if (m.hasMatch()) {
            const int n = m.captured(1).toInt();
            // The length object must exist and have been written.
            if (n <= 0 || n >= count || offsets[n] == 0) return {};
            const QByteArray head = pdf.mid(offsets[n], 40);
            const QByteArray expected = QByteArray::number(n) + " 0 obj\n";
            if (!head.startsWith(expected)) return {};
            length = head.mid(expected.size()).split('\n').value(0).trimmed().toLongLong(&ok);
            if (!ok) return {};
        } else {
            length = NumberAfter(dictionary, "/Length");
        }
        // A length that would run past the object's end gives an empty stream, which then matches
        // no record.
        if (length < 0 || dataStart + length > o.end) return {};
        return pdf.mid(dataStart, length);
    };

    // Each stand-in's object, found by its pixels.
    std::map<int, const StandIn*> replaced;  // object number
    for (const PdfObject& o : objects) {
        // Only the first 400 bytes are searched for the dictionary.
        const QByteArray head = pdf.mid(o.start, std::min<qsizetype>(o.end - o.start, 400));
        const qsizetype streamAt = head.indexOf(">>\nstream\n");
        if (streamAt < 0) continue;
        const QByteArray dictionary = head.left(streamAt);
        if (!dictionary.contains("/Subtype /Image") ||
            NumberAfter(dictionary, "/Width") != StandInWidth ||
            NumberAfter(dictionary, "/Height") != 1)
            continue;
        // The data starts after the ten bytes of ">>\nstream\n".
        QByteArray data = streamOf(o, dictionary, o.start + streamAt + 10);
        if (dictionary.contains("/FlateDecode")) {
            // qUncompress expects the raw size as a 4-byte big-endian prefix; 48 fits in the last
            // byte.
            const int raw = StandInWidth * 3;
            const char prefix[4] = {0, 0, 0, char(raw)};
            data = qUncompress(QByteArray(prefix, 4) + data);
        }
        for (const StandIn& s : standIns_)
            if (!s.jpeg.isEmpty() && data == StandInBytes(int(&s - standIns_.data())))
                replaced[o.number] = &s;
    }
    // Every stand-in drawn must be found, or the PDF would show stand-ins.
    if (replaced.size() != drawn) return {};

    QByteArray out;
    qint64 total = pdf.size();
    for (const auto& [number, s] : replaced) total += s->jpeg.size();
    out.reserve(total + 4096);
    // Everything before the first object, the PDF header included, is copied unchanged.
    out += pdf.left(objects.empty() ? xref : objects.front().start);
    std::vector<qint64> moved(count, 0);
    for (const PdfObject& o : objects) {
        // Keeps each object's new offset for the rebuilt table, since the larger objects move
        // every later one.
        moved[o.number] = out.size();
        const auto r = replaced.find(o.number);
        if (r == replaced.end()) {
            out += pdf.mid(o.start, o.end - o.start);
            continue;
        }
        const StandIn& s = *r->second;
        const QByteArray head = pdf.mid(o.start, std::min<qsizetype>(o.end - o.start, 400));
        // The new object keeps the old one's number, so references to it still hold.
        out += QByteArray::number(o.number) + " 0 obj\n<<\n/Type /XObject\n/Subtype /Image\n";
        out += "/Width " + QByteArray::number(s.size.width()) + "\n/Height " +
               QByteArray::number(s.size.height()) + "\n/BitsPerComponent 8\n";
        out += s.components == 1 ? "/ColorSpace /DeviceGray\n" : "/ColorSpace /DeviceRGB\n";
        // Interpolation is the only setting carried over from the old dictionary.
        if (head.contains("/Interpolate true")) out += "/Interpolate true\n";
        out +=
            "/Length " + QByteArray::number(s.jpeg.size()) + "\n/Filter /DCTDecode\n>>\nstream\n";
        out += s.jpeg;
        out += "\nendstream\nendobj\n";
    }
    const qint64 newXref = out.size();
    out += "xref\n0 " + QByteArray::number(count) + "\n";
    // Entry 0, the head of the free list, is copied unchanged.
    out += pdf.mid(entries, 20);  // the free head of the list
    for (int i = 1; i < count; ++i) {
        if (offsets[i] == 0) {
            out += pdf.mid(entries + qsizetype(i) * 20, 20);
            continue;
        }
        // An offset of 1234 gives "0000001234 00000 n \n", again 20 bytes.
        out += QByteArray::number(moved[i]).rightJustified(10, '0') + " 00000 n \n";
    }
    // The trailer is copied unchanged; its object count still holds, because no object was added
    // or removed.
    out += pdf.mid(trailer, startxref - trailer);
    out += "startxref\n" + QByteArray::number(newXref) + "\n%%EOF\n";
    return out;
}

}  // namespace output

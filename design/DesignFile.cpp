#include "design/DesignFile.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QJsonValue>
#include <algorithm>
#include <array>
#include <atomic>
#include <charconv>
#include <cmath>
#include <cstring>
#include <exception>
#include <limits>
#include <optional>
#include <set>
#include <string_view>
#include <system_error>
#include <thread>
#include <type_traits>
#include <vector>

#include "basics/LargePages.h"
#include "basics/RegularFile.h"
#include "basics/RuntimeError.h"
#include "basics/SaveFile.h"
#include "basics/Units.h"
#include "design/DesignFileForm.h"
#include "merge/DataTable.h"

namespace design {

using namespace basics;
using namespace imaging;
using namespace forms;

namespace {

QString Quoted(const QString& fileName) {
    return QStringLiteral("'%1'").arg(fileName);
}

// --- Reading --------------------------------------------------------------------------------

// Files that people open as a design by mistake (a photograph, the label exported as a
// bitmap or PDF), told by their first bytes: saying what the file is helps them more than
// saying that the design is damaged.
struct Signature {
    const char* kind;
    qsizetype at;
    std::string_view bytes;
    qsizetype alsoAt = 0;  // a second mark, where the first alone says too little
    std::string_view also = {};
};

using namespace std::string_view_literals;

constexpr Signature Signatures[] = {
    {"a PNG picture", 0, "\x89PNG\r\n\x1A\n"sv},
    {"a JPEG picture", 0, "\xFF\xD8\xFF"sv},
    {"a GIF picture", 0, "GIF87a"sv},
    {"a GIF picture", 0, "GIF89a"sv},
    // "BM" alone begins many words; the size of the header that follows the file header
    // is one of the few a bitmap has.
    {"a BMP picture", 0, "BM"sv, 14, "\x0C\0\0\0"sv},
    {"a BMP picture", 0, "BM"sv, 14, "\x28\0\0\0"sv},
    {"a BMP picture", 0, "BM"sv, 14, "\x34\0\0\0"sv},
    {"a BMP picture", 0, "BM"sv, 14, "\x38\0\0\0"sv},
    {"a BMP picture", 0, "BM"sv, 14, "\x40\0\0\0"sv},
    {"a BMP picture", 0, "BM"sv, 14, "\x6C\0\0\0"sv},
    {"a BMP picture", 0, "BM"sv, 14, "\x7C\0\0\0"sv},
    {"an icon", 0, "\0\0\1\0"sv},
    {"a cursor", 0, "\0\0\2\0"sv},
    {"a TIFF picture", 0, "II*\0"sv},
    {"a TIFF picture", 0, "MM\0*"sv},
    {"a WebP picture", 0, "RIFF"sv, 8, "WEBP"sv},
    {"a HEIF picture", 4, "ftypheic"sv},
    {"a HEIF picture", 4, "ftypheix"sv},
    {"a HEIF picture", 4, "ftypmif1"sv},
    {"an AVIF picture", 4, "ftypavif"sv},
    {"a Windows metafile", 0, "\xD7\xCD\xC6\x9A"sv},
    {"an enhanced Windows metafile", 0, "\x01\0\0\0"sv, 40, " EMF"sv},
    {"a PDF document", 0, "%PDF-"sv},
};

bool HasAt(const QByteArray& bytes, qsizetype at, std::string_view mark) {
    return bytes.size() >= at + qsizetype(mark.size()) &&
           std::string_view(bytes.constData() + at, mark.size()) == mark;
}

// What the file is, as "a PNG picture", when it is a kind of file known by its first bytes.
const char* KindOfFile(const QByteArray& bytes) {
    for (const Signature& s : Signatures)
        if (HasAt(bytes, s.at, s.bytes) && (s.also.empty() || HasAt(bytes, s.alsoAt, s.also)))
            return s.kind;
    return nullptr;
}

// A design is a JSON object; JSON arrays are let through to the JSON reader, which tells what
// is wrong with them. Blanks and a byte order mark may come first.
bool StartsLikeJson(const QByteArray& bytes) {
    qsizetype i = bytes.startsWith("\xEF\xBB\xBF") ? 3 : 0;
    while (i < bytes.size() &&
           (bytes[i] == ' ' || bytes[i] == '\n' || bytes[i] == '\r' || bytes[i] == '\t'))
        ++i;
    return i < bytes.size() && (bytes[i] == '{' || bytes[i] == '[');
}

// Standard base64 with its padding, read straight from the JSON string or the file's bytes:
// Qt's decoder, after the conversion to Latin-1 it needs, takes ten times as long over the
// megabytes of a photograph. Nothing but the 64 letters and the final padding is accepted.
constexpr auto Base64Values = [] {
    std::array<signed char, 128> t{};
    t.fill(-1);
    constexpr std::string_view alphabet =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    for (size_t i = 0; i < alphabet.size(); ++i)
        t[size_t(alphabet[i])] = static_cast<signed char>(i);
    return t;
}();

template <typename Char>
int Base64Value(Char c) {
    const auto u = std::make_unsigned_t<Char>(c);
    return u < Base64Values.size() ? int(Base64Values[u]) : -1;
}

template <typename Char>
qsizetype Base64Padding(const Char* in, qsizetype n) {
    return n == 0 ? 0 : in[n - 1] != Char('=') ? 0 : in[n - 2] != Char('=') ? 1 : 2;
}

template <typename Char>
bool IsBase64(const Char* in, qsizetype n) {
    if (n % 4 != 0) return false;
    const qsizetype letters = n - Base64Padding(in, n);
    for (qsizetype i = 0; i < letters; ++i)
        if (Base64Value(in[i]) < 0) return false;
    return true;
}

// The bytes of the text, or nothing when it is not base64 as IsBase64 tells.
template <typename Char>
std::optional<QByteArray> FromBase64(const Char* in, qsizetype n) {
    if (n % 4 != 0) return std::nullopt;
    const qsizetype padding = Base64Padding(in, n);
    QByteArray out = basics::NewLargeBytes(n / 4 * 3 - padding);
    char* o = out.data();
    // Four letters make three bytes; the last four, when padded, make one or two.
    for (qsizetype i = 0; i < n; i += 4) {
        const bool last = i + 4 == n;
        const int a = Base64Value(in[i]), b = Base64Value(in[i + 1]);
        const int c = last && padding == 2 ? 0 : Base64Value(in[i + 2]);
        const int d = last && padding >= 1 ? 0 : Base64Value(in[i + 3]);
        if ((a | b | c | d) < 0) return std::nullopt;
        const quint32 v = quint32(a) << 18 | quint32(b) << 12 | quint32(c) << 6 | quint32(d);
        *o++ = char(v >> 16);
        if (!last || padding < 2) *o++ = char(v >> 8);
        if (!last || padding < 1) *o++ = char(v);
    }
    return out;
}

// Text that the JSON reader takes as it stands: printable ASCII.
bool IsPrintableAscii(const char* text, qsizetype n) {
    bool outside = false;
    for (qsizetype i = 0; i < n; ++i) outside |= quint8(quint8(text[i]) - 0x20) > 0x5E;
    return !outside;
}

// The file as the JSON reader is given it, each picture's base64 text replaced by a mark:
// the reader would copy every photograph's text twice (into its tree, then into UTF-16),
// which over the megabytes of a photograph costs more than everything else it does.
struct MarkedJson {
    QByteArray json;
    std::vector<QByteArrayView> pictures;  // the texts, in the file's bytes, by mark number
};

// A mark is a string that begins with U+0000 and goes on with its number. A file that could
// hold such a string itself (an escaped or a raw NUL in a string) is read as it is.
constexpr std::string_view MarkEscape = "\\u0000";

bool IsJsonBlank(char c) {
    return c == ' ' || c == '\n' || c == '\r' || c == '\t';
}

// Only a string that is the value of a member named "data" and is printable ASCII as it
// stands is marked (whether it is base64 is told when it is decoded); any other text stays for the
// reader, whose checks and messages apply to it as before. The strings are found as the JSON reader
// finds them (a backslash takes the next byte with it), so that up to the first fault in a file
// both see the same tokens: a file the reader refuses is refused with the marks as well, and read
// again as it is for the reader's own message.
std::optional<MarkedJson> MarkPictures(const QByteArray& bytes) {
    if (bytes.contains('\0')) return std::nullopt;
    const char* p = bytes.constData();
    const qsizetype n = bytes.size();
    MarkedJson marked;
    qsizetype copied = 0;     // bytes of the file already in marked.json
    qsizetype afterKey = -1;  // just past the closing quote of a string "data"
    for (qsizetype i = 0;;) {
        const auto* quote = static_cast<const char*>(std::memchr(p + i, '"', size_t(n - i)));
        if (!quote) break;
        const qsizetype start = quote - p + 1;
        qsizetype end = start;
        bool plain = true;
        for (;;) {
            const auto* close =
                static_cast<const char*>(std::memchr(p + end, '"', size_t(n - end)));
            if (!close) return std::nullopt;  // unterminated: the reader says so
            const auto* slash =
                static_cast<const char*>(std::memchr(p + end, '\\', size_t(close - (p + end))));
            if (!slash) {
                end = close - p;
                break;
            }
            if (std::string_view(slash, size_t(n - (slash - p))).starts_with(MarkEscape))
                return std::nullopt;
            plain = false;
            end = slash - p + 2;
            if (end >= n) return std::nullopt;
        }
        const char* text = p + start;
        const qsizetype length = end - start;
        bool isValue = false;
        if (afterKey >= 0 && plain) {
            qsizetype k = afterKey;
            while (k < start - 1 && IsJsonBlank(p[k])) ++k;
            if (k < start - 1 && p[k] == ':') {
                ++k;
                while (k < start - 1 && IsJsonBlank(p[k])) ++k;
                isValue = k == start - 1;
            }
        }
        if (isValue && IsPrintableAscii(text, length)) {
            marked.json.append(p + copied, start - copied)
                .append(MarkEscape.data(), qsizetype(MarkEscape.size()))
                .append(QByteArray::number(qulonglong(marked.pictures.size())));
            marked.pictures.emplace_back(text, length);
            copied = end;
        }
        afterKey = plain && std::string_view(text, size_t(length)) == "data" ? end + 1 : -1;
        i = end + 1;
    }
    if (marked.pictures.empty()) return std::nullopt;
    marked.json.append(p + copied, n - copied);
    return marked;
}

// Reads the JSON tree into a design, checking each value where it is taken. Every refusal
// is one RuntimeError naming the file, the place and the cause; the design under
// construction is a local that is dropped with it.
class Reader final : public FileReader {
public:
    Reader(const QString& name, const QString& folder) : name_(name), folder_(folder) {}

    [[noreturn]] void Fail(const QString& cause) const override {
        const QString where = place_.isEmpty() ? QString() : place_ + QStringLiteral(": ");
        throw RuntimeError(
            err::InvalidFileFormat,
            QStringLiteral("Cannot read %1 as a design: %2%3.").arg(Quoted(name_), where, cause));
    }

    DesignData Read(const QByteArray& bytes) {
        if (bytes.size() > MaxDesignFileBytes)
            Fail(QStringLiteral("the file is too large (more than %1 MiB)")
                     .arg(MaxDesignFileBytes >> 20));
        if (std::all_of(bytes.begin(), bytes.end(),
                        [](char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t'; }))
            Fail(QStringLiteral("the file is empty"));
        if (const char* kind = KindOfFile(bytes))
            throw RuntimeError(err::InvalidFileFormat,
                               QStringLiteral("%1 is %2, not a design file.")
                                   .arg(Quoted(name_), QLatin1String(kind)));
        if (!StartsLikeJson(bytes))
            Fail(QStringLiteral("it is not a %1 file").arg(DesignFileDescription));
        QJsonParseError error{};
        std::optional<MarkedJson> marked = MarkPictures(bytes);
        QJsonDocument json = QJsonDocument::fromJson(marked ? marked->json : bytes, &error);
        if (error.error != QJsonParseError::NoError && marked) {
            // The offset must be one in the file.
            marked.reset();
            json = QJsonDocument::fromJson(bytes, &error);
        }
        if (marked) marked_ = std::move(marked->pictures);
        if (error.error != QJsonParseError::NoError)
            Fail(QStringLiteral("the file is damaged or incomplete (%1 at byte %2)")
                     .arg(error.errorString())
                     .arg(error.offset));
        if (!json.isObject())
            Fail(QStringLiteral("it is not a %1 file").arg(DesignFileDescription));
        const QJsonObject root = json.object();

        // What the file is comes first: another program's JSON or a newer version is told
        // as such, not as a missing or unknown member.
        if (root.value(QLatin1String("format")) != QJsonValue(DesignFileDescription))
            Fail(QStringLiteral("it is not a %1 file").arg(DesignFileDescription));
        const QJsonValue version = root.value(QLatin1String("version"));
        if (!IsInteger(version) || version.toDouble() < 1)
            Fail(QStringLiteral("'version' must be a whole number from 1"));
        if (version.toDouble() > DesignFileVersion)
            Fail(QStringLiteral("it was written by a newer version of the program (design file "
                                "version %1; this one reads version %2)")
                     .arg(Number(version.toDouble()))
                     .arg(DesignFileVersion));
        if (root.contains(QLatin1String("run")) && version.toDouble() < RunDesignFileVersion)
            Fail(QStringLiteral("'run' needs design file version %1 (this file is version %2)")
                     .arg(RunDesignFileVersion)
                     .arg(Number(version.toDouble())));
        Members(root, {"format", "version", "label", "background", "elements", "counters", "run"});

        DesignData d;
        try {
            d.format = Label(Get(root, "label"), int(version.toDouble()));
            {
                const QJsonObject background = Object(Get(root, "background"), "background");
                Scope scope(this, QStringLiteral("background"));
                Members(background, {"colour", "picture"});
                d.backColor = Colour(Get(background, "colour"), "colour");
                PictureValue(Get(background, "picture"), -1);
            }
            Elements(Get(root, "elements"), int(version.toDouble()), d);
            Counters(Object(Get(root, "counters"), "counters"), int(version.toDouble()), d);
            if (root.contains(QLatin1String("run"))) d.run = Run(Object(Get(root, "run"), "run"));
        } catch (const RuntimeError&) {
            // A picture before the fault that cannot be read is what the file is refused for.
            DecodePictures();
            RaiseFirstPictureFault();
            throw;
        }
        DecodePictures();
        RaiseFirstPictureFault();
        for (const Placed& p : placed_) {
            Picture& into = p.item < 0 ? d.background : p.slot(d.items[size_t(p.item)]);
            into = pictures_[p.picture].picture;
        }
        return d;
    }

private:
    // Names the part of the file being read in the messages, for as long as it lives.
    class Scope {
    public:
        Scope(Reader* r, const QString& place) : r_(r), saved_(r->place_) { r->place_ = place; }
        ~Scope() { r_->place_ = saved_; }
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        Reader* r_;
        QString saved_;
    };

    static QString Number(double v) { return QString::fromLatin1(FileWriter::Number(v)); }

    static bool IsInteger(const QJsonValue& v) {
        return v.isDouble() && std::isfinite(v.toDouble()) &&
               v.toDouble() == std::trunc(v.toDouble());
    }

    // Members the format does not know are refused: a misspelt name would otherwise drop
    // what it holds without a word.
    void Members(const QJsonObject& o, std::initializer_list<const char*> known) const override {
        Members(o, std::vector<const char*>(known));
    }

    void Members(const QJsonObject& o, const std::vector<const char*>& known) const {
        for (auto it = o.begin(); it != o.end(); ++it) {
            bool found = false;
            for (const char* k : known) found = found || it.key() == QLatin1String(k);
            if (!found) Fail(QStringLiteral("unknown member '%1'").arg(Shortened(it.key())));
        }
    }

    static QString Shortened(const QString& s) {
        return s.size() <= 40 ? s : s.left(40) + QStringLiteral("...");
    }

    QJsonValue Get(const QJsonObject& o, const char* key) const override {
        const auto it = o.constFind(QLatin1String(key));
        if (it == o.constEnd()) Fail(QStringLiteral("'%1' is missing").arg(QLatin1String(key)));
        return *it;
    }

    QJsonObject Object(const QJsonValue& v, const char* key) const override {
        if (!v.isObject()) Fail(QStringLiteral("'%1' must be an object").arg(QLatin1String(key)));
        return v.toObject();
    }

    bool Bool(const QJsonValue& v, const char* key) const override {
        if (!v.isBool()) Fail(QStringLiteral("'%1' must be true or false").arg(QLatin1String(key)));
        return v.toBool();
    }

    int Integer(const QJsonValue& v, const char* key, int low, int high) const override {
        if (!IsInteger(v) || v.toDouble() < low || v.toDouble() > high)
            Fail(QStringLiteral("'%1' must be a whole number from %2 to %3")
                     .arg(QLatin1String(key))
                     .arg(low)
                     .arg(high));
        return int(v.toDouble());
    }

    qint64 Whole(const QJsonValue& v, const char* key, qint64 low, qint64 high) const override {
        if (!IsInteger(v) || v.toDouble() < double(low) || v.toDouble() > double(high))
            Fail(QStringLiteral("'%1' must be a whole number from %2 to %3")
                     .arg(QLatin1String(key))
                     .arg(low)
                     .arg(high));
        return qint64(v.toDouble());
    }

    QString String(const QJsonValue& v, const char* key, int maxLength) const override {
        if (!v.isString()) Fail(QStringLiteral("'%1' must be a string").arg(QLatin1String(key)));
        const QString s = v.toString();
        if (s.size() > maxLength)
            Fail(QStringLiteral("'%1' is longer than %2 characters (%3)")
                     .arg(QLatin1String(key))
                     .arg(maxLength)
                     .arg(s.size()));
        return s;
    }

    surface::LabelFormat Label(const QJsonValue& v, int version) const {
        // The formats go by the names their option buttons and menu entries show.
        if (v.isString())
            for (const surface::LabelFormat f : surface::AllLabelFormats) {
                if (v.toString() != QLatin1String(surface::FormatOf(f).name)) continue;
                if (surface::IsPiece(f) && version < PieceDesignFileVersion)
                    Fail(QStringLiteral("'label' \"%1\" needs design file version %2 (this file "
                                        "is version %3)")
                             .arg(v.toString())
                             .arg(PieceDesignFileVersion)
                             .arg(version));
                return f;
            }
        QStringList names;
        for (const surface::LabelFormat f : surface::AllLabelFormats)
            names << QLatin1Char('"') + QLatin1String(surface::FormatOf(f).name) + QLatin1Char('"');
        const QString last = names.takeLast();
        Fail(QStringLiteral("'label' must be one of %1 and %2")
                 .arg(names.join(QStringLiteral(", ")), last));
    }

    OleColor Colour(const QJsonValue& v, const char* key) const override {
        const QString s = v.toString();
        bool ok = v.isString() && s.size() == 7 && s[0] == QLatin1Char('#');
        for (int i = 1; ok && i < 7; ++i) ok = isxdigit(s[i].unicode()) && s[i].unicode() < 0x80;
        if (!ok)
            Fail(QStringLiteral("'%1' must be a colour written #RRGGBB").arg(QLatin1String(key)));
        const uint rgb = QStringView(s).mid(1).toUInt(nullptr, 16);
        return OleColor(((rgb >> 16) & 0xFF) | (rgb & 0xFF00) | ((rgb & 0xFF) << 16));
    }

    // Checks a picture and sets it aside for the element `item` (-1: the background); the
    // pictures are decoded together once the whole file has been checked.
    void EmbeddedPicture(const QJsonValue& v, imaging::Picture& (*slot)(Item&)) override {
        PictureValue(v, item_, slot);
    }

    void PictureValue(const QJsonValue& v, qsizetype item,
                      imaging::Picture& (*slot)(Item&) = nullptr) {
        if (v.isNull()) return;
        if (!v.isObject()) Fail(QStringLiteral("'picture' must be an object or null"));
        const QJsonObject o = v.toObject();
        Members(o, {"data"});
        const QJsonValue data = Get(o, "data");
        if (!data.isString()) Fail(QStringLiteral("the picture's 'data' must be a string"));
        const QString text = data.toString();
        QByteArray base64;
        if (!marked_.empty() && !text.isEmpty() && text[0] == QChar(0)) {
            // A mark: a file with marks holds no U+0000 of its own.
            const QByteArrayView original = marked_.at(QStringView(text).mid(1).toULongLong());
            base64 = QByteArray::fromRawData(original.data(), original.size());
        } else {
            if (!IsBase64(text.utf16(), text.size()))
                Fail(QStringLiteral("the picture's 'data' is not valid base64"));
            base64 = text.toLatin1();
        }
        // The same picture placed twice is decoded once and shared, as it was when saved.
        auto known = pictureByText_.constFind(base64);
        if (known == pictureByText_.constEnd()) {
            pictures_.push_back({base64, place_, {}, {}, false, {}});
            known = pictureByText_.insert(base64, pictures_.size() - 1);
        }
        placed_.push_back({item, slot, *known});
    }

    // A picture set aside, and what became of it.
    struct PendingPicture {
        QByteArray base64;
        QString place;
        QByteArray bytes;
        Picture picture;
        bool notBase64 = false;
        std::exception_ptr fault;
    };

    // Each picture on its own, on every core: a photograph's reduced copy is most of the time
    // it takes to open a design, and the decoders hold no more than one photograph whole at a
    // time among them.
    void DecodePictures() {
        const QString inner = QStringLiteral("%1 (embedded)").arg(name_);
        std::atomic<size_t> next{0};
        auto work = [&] {
            for (size_t i = next++; i < pictures_.size(); i = next++) {
                PendingPicture& p = pictures_[i];
                try {
                    auto bytes = FromBase64(p.base64.constData(), p.base64.size());
                    if (!bytes) {
                        p.notBase64 = true;
                        continue;
                    }
                    p.bytes = std::move(*bytes);
                    p.picture = Picture::FromBytes(p.bytes, inner);
                } catch (...) {
                    p.fault = std::current_exception();
                }
            }
        };
        const size_t threads = std::min<size_t>(
            {pictures_.size(), std::max(1u, std::thread::hardware_concurrency()), 8});
        std::vector<std::thread> helpers;
        try {
            for (size_t i = 1; i < threads; ++i) helpers.emplace_back(work);
        } catch (const std::system_error&) {
            // No thread to be had: fewer hands do the same work.
        }
        work();
        for (std::thread& t : helpers) t.join();
        // Two texts may spell the same bytes (the bits a padded end leaves over are
        // ignored): the same picture all the same, shared.
        QHash<QByteArray, size_t> byBytes;
        for (size_t i = 0; i < pictures_.size(); ++i) {
            PendingPicture& p = pictures_[i];
            if (p.notBase64 || p.fault) continue;
            const auto first = byBytes.constFind(p.bytes);
            if (first == byBytes.constEnd())
                byBytes.insert(p.bytes, i);
            else
                p.picture = pictures_[*first].picture;
        }
    }

    // The first picture, in the file's order, that could not be read.
    void RaiseFirstPictureFault() {
        for (const PendingPicture& p : pictures_) {
            if (!p.notBase64 && !p.fault) continue;
            place_ = p.place;
            if (p.notBase64) Fail(QStringLiteral("the picture's 'data' is not valid base64"));
            try {
                std::rethrow_exception(p.fault);
            } catch (const RuntimeError& e) {
                // The picture's own message names the file we were given; the cause is what
                // this message needs.
                const QString inner = QStringLiteral("%1 (embedded)").arg(name_);
                QString cause = e.Description();
                const QString prefix =
                    QStringLiteral("Cannot read %1 as a picture: ").arg(Quoted(inner));
                if (cause.startsWith(prefix)) cause = cause.mid(prefix.size());
                if (cause.endsWith(QLatin1Char('.'))) cause.chop(1);
                Fail(QStringLiteral("the picture cannot be read (%1)").arg(cause));
            }
        }
    }

    QRectF Frame(const QJsonValue& v) const override {
        const QString expected =
            QStringLiteral(
                "'frame' must be four numbers [left, top, width, height] in twips, each of at most "
                "%1 in size and width and height not below 0")
                .arg(Number(MaxFrameTwips));
        if (!v.isArray() || v.toArray().size() != 4) Fail(expected);
        const QJsonArray a = v.toArray();
        std::array<float, 4> f{};
        for (int i = 0; i < 4; ++i) {
            if (!a[i].isDouble()) Fail(expected);
            const double x = a[i].toDouble();
            if (!std::isfinite(x) || std::abs(x) > MaxFrameTwips || (i >= 2 && x < 0))
                Fail(expected);
            f[size_t(i)] = float(x);
        }
        return QRectF(f[0], f[1], f[2], f[3]);
    }

    QFont Font(const QJsonValue& v) const override {
        const QJsonObject o = Object(v, "font");
        Members(o, {"family", "size", "bold", "italic", "underline", "strikeout"});
        const QString family = String(Get(o, "family"), "family", MaxFontFamilyLength);
        const QJsonValue size = Get(o, "size");
        if (!size.isDouble() || !(size.toDouble() > 0) || size.toDouble() > MaxFontSize)
            Fail(QStringLiteral("the font's 'size' must be a number of points above 0 and at "
                                "most %1")
                     .arg(Number(MaxFontSize)));
        QFont font(family);
        // The constructor takes a comma as a list of fallbacks; the program's fonts are set
        // by name (setFamily), which does not, and the file keeps that one name.
        if (!family.isEmpty()) font.setFamily(family);
        font.setPointSizeF(size.toDouble());
        font.setBold(Bool(Get(o, "bold"), "bold"));
        font.setItalic(Bool(Get(o, "italic"), "italic"));
        font.setUnderline(Bool(Get(o, "underline"), "underline"));
        font.setStrikeOut(Bool(Get(o, "strikeout"), "strikeout"));
        return font;
    }

    double ShapeNumber(const QJsonObject& o, const char* key, double low, double high,
                       const QString& expected) const {
        const QJsonValue v = Get(o, key);
        if (!v.isDouble() || !std::isfinite(v.toDouble()) || v.toDouble() < low ||
            v.toDouble() > high)
            Fail(QStringLiteral("the shape's '%1' must be %2").arg(QLatin1String(key), expected));
        return v.toDouble();
    }

    TextShape Shape(const QJsonValue& v) const override {
        const QJsonObject o = Object(v, "shape");
        const QJsonValue kind = Get(o, "kind");
        const double anyAngle = std::numeric_limits<double>::max();
        const QString degrees = QStringLiteral("a number of degrees");
        TextShape shape;
        if (kind == QJsonValue(QLatin1String("turned"))) {
            Members(o, {"kind", "angle"});
            shape.kind = TextShape::Kind::Turned;
            shape.angle = ShapeNumber(o, "angle", -anyAngle, anyAngle, degrees);
        } else if (kind == QJsonValue(QLatin1String("arched"))) {
            Members(o, {"kind", "radius", "angle", "side", "spacing"});
            shape.kind = TextShape::Kind::Arched;
            // The smallest number above 0 is the least radius.
            shape.radius = ShapeNumber(o, "radius", std::nextafter(0.0, 1.0), MaxShapeTwips,
                                       QStringLiteral("a number of twips above 0 and at most %1")
                                           .arg(Number(MaxShapeTwips)));
            shape.angle = ShapeNumber(o, "angle", -anyAngle, anyAngle, degrees);
            const QJsonValue side = Get(o, "side");
            if (side == QJsonValue(QLatin1String("top")))
                shape.side = TextShape::Side::Top;
            else if (side == QJsonValue(QLatin1String("bottom")))
                shape.side = TextShape::Side::Bottom;
            else if (side == QJsonValue(QLatin1String("auto")))
                shape.side = TextShape::Side::Auto;
            else
                Fail(QStringLiteral("the shape's 'side' must be \"top\", \"bottom\" or \"auto\""));
            shape.spacing = ShapeNumber(o, "spacing", -MaxShapeTwips, MaxShapeTwips,
                                        QStringLiteral("a number of twips from %1 to %2")
                                            .arg(Number(-MaxShapeTwips), Number(MaxShapeTwips)));
        } else {
            Fail(QStringLiteral("the shape's 'kind' must be \"turned\" or \"arched\""));
        }
        // As a label keeps it: angles within a turn.
        return forms::Label::CanonicalShape(shape);
    }

    void Elements(const QJsonValue& v, int version, DesignData& d) {
        if (!v.isArray()) Fail(QStringLiteral("'elements' must be an array"));
        const QJsonArray elements = v.toArray();
        // The kinds this version knows, by their names.
        QStringList kinds;
        ForEachKind([&]<class Kind>(Kind) {
            if (Kind::FirstFileVersion <= version)
                kinds.append(QStringLiteral("\"%1\"").arg(QLatin1String(Kind::Noun)));
        });
        // Indices are unique per kind, so no more than this many can be valid.
        const qsizetype most = kinds.size() * qsizetype(MaxElementIndex);
        if (elements.size() > most)
            Fail(QStringLiteral("there are more elements (%1) than a design can hold (%2)")
                     .arg(elements.size())
                     .arg(most));
        d.items.reserve(size_t(elements.size()));
        for (qsizetype n = 0; n < elements.size(); ++n) {
            Scope scope(this, QStringLiteral("element %1 of %2").arg(n + 1).arg(elements.size()));
            if (!elements[n].isObject()) Fail(QStringLiteral("an element must be an object"));
            const QJsonObject e = elements[n].toObject();
            const QJsonValue type = Get(e, "type");
            item_ = qsizetype(d.items.size());
            bool known = false;
            ForEachKind([&]<class Kind>(Kind) {
                if (known || type != QJsonValue(QLatin1String(Kind::Noun))) return;
                known = true;
                if (Kind::FirstFileVersion > version)
                    Fail(QStringLiteral("%1 elements need design file version %2 (this file is "
                                        "version %3)")
                             .arg(QLatin1String(Kind::Noun))
                             .arg(Kind::FirstFileVersion)
                             .arg(version));
                kind_ = KindIndex<Kind>();
                d.items.emplace_back(Kind::Read(*this, e, version));
            });
            if (!known) {
                const QString last = kinds.takeLast();
                Fail(QStringLiteral("'type' must be %1 or %2")
                         .arg(kinds.join(QStringLiteral(", ")), last));
            }
        }
    }

    merge::RunSettings Run(const QJsonObject& o) {
        Scope scope(this, QStringLiteral("run"));
        Members(o, {"dataFile", "records", "series", "copies"});
        merge::RunSettings run;
        run.dataFile = String(Get(o, "dataFile"), "dataFile", MaxDataFilePathLength);
        if (run.dataFile.contains(QChar(0))) Fail(QStringLiteral("'dataFile' must be a path"));
        // Beside the design or below it the path is kept relative, so that the two move
        // together; it is taken from where the design is now.
        if (!run.dataFile.isEmpty() && !folder_.isEmpty() && QDir::isRelativePath(run.dataFile))
            run.dataFile = QDir::cleanPath(QDir(folder_).filePath(run.dataFile));
        run.records = String(Get(o, "records"), "records", MaxRecordListLength);
        if (!merge::ParseRecordList(run.records, merge::MaxRecords, nullptr))
            Fail(QStringLiteral("'records' must list records such as \"1,3-5\", numbered from 1 "
                                "to %1, no range backwards, at most %1 in all")
                     .arg(merge::MaxRecords));
        const QJsonValue series = Get(o, "series");
        if (!series.isNull()) {
            const QJsonObject s = Object(series, "series");
            Members(s, {"from", "to", "step"});
            constexpr int most = 999999;
            merge::Series numbers;
            numbers.from = Integer(Get(s, "from"), "from", 1, most);
            numbers.to = Integer(Get(s, "to"), "to", 1, most);
            numbers.step = Integer(Get(s, "step"), "step", 1, most);
            if (numbers.from > numbers.to)
                Fail(QStringLiteral("the series' 'from' must not be above its 'to'"));
            if (numbers.Count() > merge::MaxRecords)
                Fail(
                    QStringLiteral("the series numbers more than %1 discs").arg(merge::MaxRecords));
            run.series = numbers;
        }
        run.copies = Integer(Get(o, "copies"), "copies", 1, merge::MaxRecords);
        return run;
    }

    int16_t Index(const QJsonObject& e) override {
        const int index = Integer(Get(e, "index"), "index", 1, MaxElementIndex);
        if (!indices_[kind_].insert(index).second)
            Fail(QStringLiteral("index %1 is used by an earlier element of the same kind")
                     .arg(index));
        return int16_t(index);
    }

    void Counters(const QJsonObject& o, int version, DesignData& d) {
        Scope scope(this, QStringLiteral("counters"));
        // Every kind's next index, then every kind's current element, of the kinds this
        // version knows; the others have none.
        std::vector<const char*> keys;
        ForEachKind([&]<class Kind>(Kind) {
            if (Kind::FirstFileVersion <= version) keys.push_back(Kind::NextKey);
        });
        ForEachKind([&]<class Kind>(Kind) {
            if (Kind::FirstFileVersion <= version) keys.push_back(Kind::CurrentKey);
        });
        Members(o, keys);
        ForEachKind([&]<class Kind>(Kind) {
            if (Kind::FirstFileVersion <= version)
                d.state.*Kind::Next =
                    int16_t(Integer(Get(o, Kind::NextKey), Kind::NextKey, 0, MaxCounter));
        });
        ForEachKind([&]<class Kind>(Kind) {
            if (Kind::FirstFileVersion <= version)
                d.state.*Kind::Selected = int16_t(
                    Integer(Get(o, Kind::CurrentKey), Kind::CurrentKey, 0, MaxElementIndex));
        });
        // The next insert takes the counter's index: an element already there would be
        // taken over, so every element lies below its counter.
        ForEachKind([&]<class Kind>(Kind) {
            const std::set<int>& indices = indices_[KindIndex<Kind>()];
            const int counter = d.state.*Kind::Next;
            if (!indices.empty() && *indices.rbegin() >= counter)
                Fail(QStringLiteral("'%1' is %2, but an element has the index %3; it must be "
                                    "above every index of its kind")
                         .arg(QLatin1String(Kind::NextKey))
                         .arg(counter)
                         .arg(*indices.rbegin()));
        });
    }

    QString name_;
    QString folder_;
    QString place_;
    std::array<std::set<int>, KindCount> indices_;  // the indices read so far, by kind
    size_t kind_ = 0;                               // the kind of the element being read
    std::vector<QByteArrayView> marked_;  // the pictures' texts that the reader saw as marks
    std::vector<PendingPicture> pictures_;
    QHash<QByteArray, size_t> pictureByText_;
    // Where each picture goes: the element's item (-1: the background) and its place there.
    struct Placed {
        qsizetype item;
        imaging::Picture& (*slot)(Item&);
        size_t picture;
    };
    std::vector<Placed> placed_;
    qsizetype item_ = -1;  // the element being read
};

}  // namespace

namespace {

// The data file as the file keeps it: relative to the design's folder when it lies there or
// below, absolute otherwise.
QString StoredPath(const QString& path, const QString& folder) {
    if (path.isEmpty() || folder.isEmpty() || QDir::isRelativePath(path)) return path;
    const QString relative = QDir(folder).relativeFilePath(path);
    if (relative.isEmpty() || !QDir::isRelativePath(relative) || relative == QLatin1String("..") ||
        relative.startsWith(QLatin1String("../")))
        return path;
    return relative;
}

void Serialize(const DesignData& design, FileWriter& w, const QString& folder) {
    // A design that needs nothing of a newer version stays readable by older programs.
    int version = PlainDesignFileVersion;
    for (const Item& item : design.items)
        version = std::max(
            version, std::visit(
                         [](const auto& e) {
                             return std::max(KindOf<std::decay_t<decltype(e)>>::FileVersion(e),
                                             KindOf<std::decay_t<decltype(e)>>::FirstFileVersion);
                         },
                         item));
    w.Line(0, "{");
    w.Line(1, "\"format\": " + FileWriter::String(DesignFileDescription) + ",");
    // The file is the highest version any feature of the design needs.
    if (surface::IsPiece(design.format)) version = std::max(version, PieceDesignFileVersion);
    const bool run = design.run != merge::RunSettings{};
    if (run) version = std::max(version, RunDesignFileVersion);
    w.Line(1, "\"version\": " + QByteArray::number(version) + ",");
    w.Line(1, "\"label\": " +
                  FileWriter::String(QLatin1String(surface::FormatOf(design.format).name)) + ",");
    w.Line(1, "\"background\": {");
    w.Line(2, "\"colour\": " + FileWriter::Colour(design.backColor) + ",");
    w.Line(2, "\"picture\": " + FileWriter::PictureValue(design.background));
    w.Line(1, "},");
    if (design.items.empty()) {
        w.Line(1, "\"elements\": [],");
    } else {
        w.Line(1, "\"elements\": [");
        for (size_t i = 0; i < design.items.size(); ++i) {
            w.Line(2, "{");
            std::visit(
                [&]<class I>(const I& e) {
                    using Kind = KindOf<I>;
                    w.Line(3, QByteArray("\"type\": \"") + Kind::Noun + "\",");
                    w.Line(3, "\"index\": " + QByteArray::number(e.index) + ",");
                    Kind::Write(w, 3, e);
                },
                design.items[i]);
            w.Line(2, i + 1 < design.items.size() ? "}," : "}");
        }
        w.Line(1, "],");
    }
    w.Line(1, "\"counters\": {");
    // The counters of the kinds the version knows: a design without a kind of a newer
    // version is written as it always was.
    std::vector<QByteArray> counters;
    ForEachKind([&]<class Kind>(Kind) {
        if (Kind::FirstFileVersion <= version)
            counters.push_back(QByteArray("\"") + Kind::NextKey +
                               "\": " + QByteArray::number(design.state.*Kind::Next));
    });
    ForEachKind([&]<class Kind>(Kind) {
        if (Kind::FirstFileVersion <= version)
            counters.push_back(QByteArray("\"") + Kind::CurrentKey +
                               "\": " + QByteArray::number(design.state.*Kind::Selected));
    });
    for (size_t i = 0; i < counters.size(); ++i)
        w.Line(2, i + 1 < counters.size() ? counters[i] + "," : counters[i]);
    if (!run) {
        w.Line(1, "}");
        w.Line(0, "}");
        return;
    }
    w.Line(1, "},");
    const merge::RunSettings& r = design.run;
    w.Line(1, "\"run\": {");
    w.Line(2, "\"dataFile\": " + FileWriter::String(StoredPath(r.dataFile, folder)) + ",");
    w.Line(2, "\"records\": " + FileWriter::String(r.records) + ",");
    w.Line(2, "\"series\": " +
                  (r.series ? "{\"from\": " + QByteArray::number(r.series->from) +
                                  ", \"to\": " + QByteArray::number(r.series->to) +
                                  ", \"step\": " + QByteArray::number(r.series->step) + "}"
                            : QByteArray("null")) +
                  ",");
    w.Line(2, "\"copies\": " + QByteArray::number(r.copies));
    w.Line(1, "}");
    w.Line(0, "}");
}

}  // namespace

QByteArray SerializeDesign(const DesignData& design, const QString& folder) {
    FileWriter w;
    Serialize(design, w, folder);
    return w.out;
}

DesignData ParseDesign(const QByteArray& bytes, const QString& nameForMessages,
                       const QString& folder) {
    return Reader(nameForMessages, folder).Read(bytes);
}

DesignData ReadDesignFile(const QString& fileName) {
    // The design keeps nothing of the file's bytes: its pictures are decoded from the text.
    DesignData design;
    ReadRegularFileBriefly(fileName, MaxDesignFileBytes, err::InvalidFileFormat,
                           QStringLiteral("a design"), [&](const QByteArray& bytes) {
                               design =
                                   ParseDesign(bytes, fileName, QFileInfo(fileName).absolutePath());
                           });
    return design;
}

void WriteDesignFile(const QString& fileName, const DesignData& design) {
    basics::WriteFileAtomically(fileName, [&design, &fileName](const basics::PieceWriter& put) {
        FileWriter w;
        w.put = put;
        Serialize(design, w, QFileInfo(fileName).absolutePath());
        put(w.out);
    });
}

}  // namespace design

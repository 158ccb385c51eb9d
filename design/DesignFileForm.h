#pragma once

// The pieces a design file is made of, shared by the file and by each element kind, whose
// own home writes and reads its elements with them (design/TextElement.cpp, ...).

#include <QBuffer>
#include <QByteArray>
#include <QFont>
#include <QJsonObject>
#include <QJsonValue>
#include <QRectF>
#include <QString>
#include <charconv>
#include <functional>
#include <initializer_list>

#include "basics/Colors.h"
#include "basics/SaveFile.h"
#include "basics/Units.h"
#include "design/ElementKinds.h"
#include "imaging/Picture.h"
#include "imaging/ShapedText.h"

namespace design {

// --- Writing --------------------------------------------------------------------------------
//
// Written by hand rather than through QJsonDocument, which sorts the members by name and
// formats numbers its own way: the order here reads like the design (what it is, its
// background, its elements bottom to top) and every number comes back bit for bit.

class FileWriter {
public:
    QByteArray out;
    // Where the text goes when it is written to a file: in pieces of about PieceBytes, so that
    // a design of many photographs (the recovery copy is written often) is never held whole.
    basics::PieceWriter put;
    static constexpr qsizetype PieceBytes = 1 << 20;

    void Line(int depth, const QByteArray& text) {
        out.append(QByteArray(depth * 2, ' ')).append(text).append('\n');
        if (put && out.size() >= PieceBytes) {
            put(out);
            out.resize(0);
        }
    }

    static QByteArray String(const QString& s) {
        QByteArray r("\"");
        for (qsizetype i = 0; i < s.size(); ++i) {
            const QChar c = s[i];
            const char16_t u = c.unicode();
            if (u == '"') {
                r.append("\\\"");
            } else if (u == '\\') {
                r.append("\\\\");
            } else if (u == '\n') {
                r.append("\\n");
            } else if (u == '\t') {
                r.append("\\t");
            } else if (u == '\r') {
                r.append("\\r");
            } else if (u < 0x20 || u == 0x7F) {
                r.append(Escape(u));
            } else if (c.isHighSurrogate() && i + 1 < s.size() && s[i + 1].isLowSurrogate()) {
                r.append(QStringView(s).mid(i, 2).toUtf8());
                ++i;
            } else if (c.isSurrogate()) {
                // A lone half of a pair has no UTF-8 form; the escape keeps it as it is.
                r.append(Escape(u));
            } else {
                r.append(QStringView(s).mid(i, 1).toUtf8());
            }
        }
        return r.append('"');
    }

    static QByteArray Escape(char16_t u) {
        return QByteArray("\\u") + QByteArray::number(u, 16).rightJustified(4, '0');
    }

    // The shortest text that reads back as the same double.
    static QByteArray Number(double v) {
        char buffer[64];
        const auto end = std::to_chars(buffer, buffer + sizeof buffer, v).ptr;
        return QByteArray(buffer, end - buffer);
    }

    // A single-precision value (the controls keep their frames in floats), as the shortest
    // text that a reader parsing doubles, as every JSON reader does, brings back to the same
    // float. The float's shortest text nearly always does; where rounding twice would land
    // elsewhere, the float's exact value as a double is written instead.
    static QByteArray Single(float v) {
        if (v == 0) v = 0;  // no negative zero: "-0" reads back as the integer 0
        char buffer[64];
        const auto end = std::to_chars(buffer, buffer + sizeof buffer, v).ptr;
        double back = 0;
        std::from_chars(buffer, end, back);
        if (float(back) == v) return QByteArray(buffer, end - buffer);
        return Number(double(v));
    }

    static QByteArray Colour(basics::OleColor c) {
        const int rgb = int(((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF));
        return "\"#" + QByteArray::number(rgb, 16).toUpper().rightJustified(6, '0') + '"';
    }

    static QByteArray Bool(bool b) { return b ? "true" : "false"; }

    // A font as an object over several lines, followed by a comma.
    void FontLines(int depth, const QFont& font) {
        // A font given in pixels has no point size; the labels lay out at 96 dpi.
        double size = font.pointSizeF();
        if (size <= 0)
            size = font.pixelSize() * double(basics::PointsPerInch) / basics::PixelsPerInch;
        Line(depth, "\"font\": {");
        Line(depth + 1, "\"family\": " + String(font.family()) + ",");
        Line(depth + 1, "\"size\": " + Number(size) + ",");
        Line(depth + 1, "\"bold\": " + Bool(font.bold()) + ",");
        Line(depth + 1, "\"italic\": " + Bool(font.italic()) + ",");
        Line(depth + 1, "\"underline\": " + Bool(font.underline()) + ",");
        Line(depth + 1, "\"strikeout\": " + Bool(font.strikeOut()));
        Line(depth, "},");
    }

    // A turned or arched caption's shape on one line, with what its kind uses alone.
    static QByteArray Shape(const imaging::TextShape& shape) {
        const QByteArray angle = "\"angle\": " + Number(shape.angle);
        if (shape.kind == imaging::TextShape::Kind::Turned)
            return "{\"kind\": \"turned\", " + angle + "}";
        const char* side = shape.side == imaging::TextShape::Side::Top      ? "top"
                           : shape.side == imaging::TextShape::Side::Bottom ? "bottom"
                                                                            : "auto";
        return "{\"kind\": \"arched\", \"radius\": " + Number(shape.radius) + ", " + angle +
               ", \"side\": \"" + side + "\", \"spacing\": " + Number(shape.spacing) + "}";
    }

    static QByteArray Frame(const QRectF& r) {
        return "[" + Single(float(r.left())) + ", " + Single(float(r.top())) + ", " +
               Single(float(r.width())) + ", " + Single(float(r.height())) + "]";
    }

    // A picture as the bytes of its file; one made in memory has none and is kept as PNG.
    static QByteArray PictureValue(const imaging::Picture& picture) {
        if (picture.IsEmpty()) return "null";
        QByteArray bytes = picture.SourceBytes();
        if (bytes.isEmpty()) {
            QBuffer buffer(&bytes);
            buffer.open(QIODevice::WriteOnly);
            picture.Image().save(&buffer, "PNG");
        }
        return "{\"data\": \"" + bytes.toBase64() + "\"}";
    }
};

// What an element kind's reader may ask of the design file's reader: each check refuses the
// whole file with one message that names the file, the element and the cause.
class FileReader {
public:
    virtual ~FileReader() = default;

    [[noreturn]] virtual void Fail(const QString& cause) const = 0;
    // Members the format does not know are refused: a misspelt name would otherwise drop
    // what it holds without a word.
    virtual void Members(const QJsonObject& o, std::initializer_list<const char*> known) const = 0;
    virtual QJsonValue Get(const QJsonObject& o, const char* key) const = 0;
    virtual QJsonObject Object(const QJsonValue& v, const char* key) const = 0;
    virtual bool Bool(const QJsonValue& v, const char* key) const = 0;
    virtual int Integer(const QJsonValue& v, const char* key, int low, int high) const = 0;
    // A whole number up to 2^53, which a double holds exactly.
    virtual qint64 Whole(const QJsonValue& v, const char* key, qint64 low, qint64 high) const = 0;
    virtual QString String(const QJsonValue& v, const char* key, int maxLength) const = 0;
    virtual basics::OleColor Colour(const QJsonValue& v, const char* key) const = 0;
    virtual QRectF Frame(const QJsonValue& v) const = 0;
    virtual QFont Font(const QJsonValue& v) const = 0;
    virtual imaging::TextShape Shape(const QJsonValue& v) const = 0;
    // The element's index, unique among the elements of its kind read so far.
    virtual int16_t Index(const QJsonObject& e) = 0;
    // Checks an embedded picture (null for none) and sets it aside: the pictures are decoded
    // together once the whole file has been checked, then put where `slot` says in the
    // element being read.
    virtual void EmbeddedPicture(const QJsonValue& v, imaging::Picture& (*slot)(Item&)) = 0;
};

}  // namespace design

// A minimal stand-in for the design file, so that the recovery file can be built and tested
// on this branch; the full reader and writer replace it.
#include "design/DesignFile.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

#include "platform/RuntimeError.h"

namespace design {

using platform::RuntimeError;

namespace {

QString PictureText(const platform::Picture& p) {
    if (p.IsEmpty()) return QString();
    QByteArray bytes = p.SourceBytes();
    if (bytes.isEmpty()) {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        p.Image().save(&buffer, "PNG");
    }
    return QString::fromLatin1(bytes.toBase64());
}

platform::Picture PictureFrom(const QJsonValue& v, const QString& name) {
    const QString text = v.toString();
    if (text.isEmpty()) return {};
    return platform::Picture::FromBytes(QByteArray::fromBase64(text.toLatin1()), name);
}

QJsonArray Frame(const QRectF& r) {
    return {r.left(), r.top(), r.width(), r.height()};
}

QRectF FrameFrom(const QJsonValue& v) {
    const QJsonArray a = v.toArray();
    return {a.at(0).toDouble(), a.at(1).toDouble(), a.at(2).toDouble(), a.at(3).toDouble()};
}

}  // namespace

QByteArray SerializeDesign(const DesignData& d) {
    QJsonArray items;
    for (const Item& item : d.items) {
        QJsonObject o;
        if (const auto* t = std::get_if<TextItem>(&item)) {
            o[QStringLiteral("type")] = QStringLiteral("text");
            o[QStringLiteral("index")] = t->index;
            o[QStringLiteral("caption")] = t->caption;
            o[QStringLiteral("font")] = t->font.toString();
            o[QStringLiteral("color")] = qint64(t->foreColor);
            o[QStringLiteral("frame")] = Frame(t->frame);
            o[QStringLiteral("visible")] = t->visible;
        } else {
            const auto& p = std::get<PictureItem>(item);
            o[QStringLiteral("type")] = QStringLiteral("picture");
            o[QStringLiteral("index")] = p.index;
            o[QStringLiteral("picture")] = PictureText(p.picture);
            o[QStringLiteral("stretch")] = p.stretch;
            o[QStringLiteral("frame")] = Frame(p.frame);
            o[QStringLiteral("visible")] = p.visible;
        }
        items.append(o);
    }
    QJsonObject root{{QStringLiteral("version"), 1},
                     {QStringLiteral("format"), d.format},
                     {QStringLiteral("backColor"), qint64(d.backColor)},
                     {QStringLiteral("background"), PictureText(d.background)},
                     {QStringLiteral("nextText"), d.state.NextLabelIndex},
                     {QStringLiteral("nextPicture"), d.state.NextImageIndex},
                     {QStringLiteral("items"), items}};
    return QJsonDocument(root).toJson();
}

DesignData ParseDesign(const QByteArray& bytes, const QString& name) {
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        throw RuntimeError(
            platform::err::InvalidPicture,
            QStringLiteral("'%1' is not a design file: %2")
                .arg(name, error.error != QJsonParseError::NoError ? error.errorString()
                                                                   : QStringLiteral("no object")));
    const QJsonObject root = doc.object();
    DesignData d;
    d.format = root[QStringLiteral("format")].toInt();
    d.backColor = platform::OleColor(root[QStringLiteral("backColor")].toInteger());
    d.background = PictureFrom(root[QStringLiteral("background")], name);
    d.state.NextLabelIndex = int16_t(root[QStringLiteral("nextText")].toInt(1));
    d.state.NextImageIndex = int16_t(root[QStringLiteral("nextPicture")].toInt(1));
    for (const QJsonValue& v : root[QStringLiteral("items")].toArray()) {
        const QJsonObject o = v.toObject();
        if (o[QStringLiteral("type")].toString() == QLatin1String("text")) {
            TextItem t;
            t.index = int16_t(o[QStringLiteral("index")].toInt());
            t.caption = o[QStringLiteral("caption")].toString();
            t.font.fromString(o[QStringLiteral("font")].toString());
            t.foreColor = platform::OleColor(o[QStringLiteral("color")].toInteger());
            t.frame = FrameFrom(o[QStringLiteral("frame")]);
            t.visible = o[QStringLiteral("visible")].toBool();
            d.items.emplace_back(t);
        } else {
            PictureItem p;
            p.index = int16_t(o[QStringLiteral("index")].toInt());
            p.picture = PictureFrom(o[QStringLiteral("picture")], name);
            p.stretch = o[QStringLiteral("stretch")].toBool();
            p.frame = FrameFrom(o[QStringLiteral("frame")]);
            p.visible = o[QStringLiteral("visible")].toBool();
            d.items.emplace_back(p);
        }
    }
    return d;
}

DesignData ReadDesignFile(const QString& fileName) {
    QFile f(fileName);
    if (!f.open(QIODevice::ReadOnly))
        throw RuntimeError(
            platform::err::FileNotFound,
            QStringLiteral("'%1' cannot be read: %2").arg(fileName, f.errorString()));
    return ParseDesign(f.readAll(), QFileInfo(fileName).fileName());
}

void WriteDesignFile(const QString& fileName, const DesignData& design) {
    QSaveFile f(fileName);
    const QByteArray bytes = SerializeDesign(design);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit())
        throw RuntimeError(
            platform::err::PathFileAccess,
            QStringLiteral("'%1' cannot be written: %2").arg(fileName, f.errorString()));
}

}  // namespace design

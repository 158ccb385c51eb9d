// TEMPORARY stand-in so that this branch builds and tests before the real reader and writer
// land; drop this file in favour of the real one at merge.
#include "design/DesignFile.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

#include "platform/RuntimeError.h"

namespace design {

using namespace platform;

namespace {
[[noreturn]] void Fail(const QString& name, const QString& cause) {
    throw RuntimeError(
        err::InvalidPicture,
        QStringLiteral("'%1' is not a design file that can be read: %2.").arg(name, cause));
}
QJsonArray Rect(const QRectF& r) {
    return {r.x(), r.y(), r.width(), r.height()};
}
QRectF Rect(const QJsonValue& v) {
    const QJsonArray a = v.toArray();
    return QRectF(a.at(0).toDouble(), a.at(1).toDouble(), a.at(2).toDouble(), a.at(3).toDouble());
}
}  // namespace

QByteArray SerializeDesign(const DesignData& d) {
    QJsonObject o;
    o[QStringLiteral("version")] = 1;
    o[QStringLiteral("format")] = d.format;
    o[QStringLiteral("backColor")] = qint64(d.backColor);
    o[QStringLiteral("background")] = QString::fromLatin1(d.background.SourceBytes().toBase64());
    o[QStringLiteral("nextLabel")] = d.state.NextLabelIndex;
    o[QStringLiteral("nextImage")] = d.state.NextImageIndex;
    QJsonArray items;
    for (const Item& item : d.items) {
        QJsonObject e;
        if (const auto* t = std::get_if<TextItem>(&item)) {
            e[QStringLiteral("text")] = t->caption;
            e[QStringLiteral("index")] = t->index;
            e[QStringLiteral("font")] = t->font.toString();
            e[QStringLiteral("color")] = qint64(t->foreColor);
            e[QStringLiteral("frame")] = Rect(t->frame);
            e[QStringLiteral("visible")] = t->visible;
        } else {
            const auto& p = std::get<PictureItem>(item);
            e[QStringLiteral("picture")] = QString::fromLatin1(p.picture.SourceBytes().toBase64());
            e[QStringLiteral("index")] = p.index;
            e[QStringLiteral("frame")] = Rect(p.frame);
            e[QStringLiteral("stretch")] = p.stretch;
            e[QStringLiteral("visible")] = p.visible;
        }
        items.append(e);
    }
    o[QStringLiteral("items")] = items;
    return QJsonDocument(o).toJson();
}

DesignData ParseDesign(const QByteArray& bytes, const QString& name) {
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &error);
    if (!doc.isObject()) Fail(name, error.errorString());
    const QJsonObject o = doc.object();
    if (o.value(QStringLiteral("version")).toInt() != 1)
        Fail(name, QStringLiteral("unknown version"));
    DesignData d;
    d.format = o.value(QStringLiteral("format")).toInt();
    if (d.format < 0 || d.format > 3) Fail(name, QStringLiteral("unknown format"));
    d.backColor = OleColor(o.value(QStringLiteral("backColor")).toInteger());
    const QByteArray bg =
        QByteArray::fromBase64(o.value(QStringLiteral("background")).toString().toLatin1());
    if (!bg.isEmpty()) d.background = Picture::FromBytes(bg, name);
    d.state.NextLabelIndex = int16_t(o.value(QStringLiteral("nextLabel")).toInt());
    d.state.NextImageIndex = int16_t(o.value(QStringLiteral("nextImage")).toInt());
    for (const QJsonValue& v : o.value(QStringLiteral("items")).toArray()) {
        const QJsonObject e = v.toObject();
        if (e.contains(QStringLiteral("text"))) {
            TextItem t;
            t.caption = e.value(QStringLiteral("text")).toString();
            t.index = int16_t(e.value(QStringLiteral("index")).toInt());
            t.font.fromString(e.value(QStringLiteral("font")).toString());
            t.foreColor = OleColor(e.value(QStringLiteral("color")).toInteger());
            t.frame = Rect(e.value(QStringLiteral("frame")));
            t.visible = e.value(QStringLiteral("visible")).toBool();
            d.items.push_back(t);
        } else {
            PictureItem p;
            p.picture = Picture::FromBytes(
                QByteArray::fromBase64(e.value(QStringLiteral("picture")).toString().toLatin1()),
                name);
            p.index = int16_t(e.value(QStringLiteral("index")).toInt());
            p.frame = Rect(e.value(QStringLiteral("frame")));
            p.stretch = e.value(QStringLiteral("stretch")).toBool();
            p.visible = e.value(QStringLiteral("visible")).toBool();
            d.items.push_back(p);
        }
    }
    return d;
}

DesignData ReadDesignFile(const QString& fileName) {
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) Fail(fileName, file.errorString());
    return ParseDesign(file.readAll(), fileName);
}

void WriteDesignFile(const QString& fileName, const DesignData& design) {
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly) || file.write(SerializeDesign(design)) < 0 ||
        !file.commit())
        throw RuntimeError(
            err::PathFileAccess,
            QStringLiteral("'%1' cannot be written: %2.").arg(fileName, file.errorString()));
}

}  // namespace design

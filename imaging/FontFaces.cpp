/*
 * Sorts a raw font face by the OpenType tables it carries, keeping each answer in a shared cache
 * keyed by family, style name, weight and style.
 */
#include "imaging/FontFaces.h"

#include <QHash>
#include <QMutex>
#include <QRawFont>

namespace imaging {

FaceKind KindOfFace(const QRawFont& font) {
    static QMutex mutex;
    static QHash<QString, FaceKind> known;
    // Newlines keep one field's text from running into the next, so two different faces cannot
    // build one key.
    const QString key = font.familyName() + QLatin1Char('\n') + font.styleName() +
                        QLatin1Char('\n') + QString::number(int(font.weight())) +
                        QLatin1Char('\n') + QString::number(int(font.style()));
    // The lock is held through the table reads too, so two threads asking at once about a new face
    // read its tables only once.
    const QMutexLocker lock(&mutex);
    const auto found = known.constFind(key);
    if (found != known.constEnd()) return *found;
    auto has = [&](const char* tag) { return !font.fontTable(tag).isEmpty(); };
    FaceKind kind;
    kind.quadratic = has("glyf");
    const bool outlines = kind.quadratic || has("CFF ") || has("CFF2");
    const bool colour = has("COLR") || has("CBDT") || has("sbix") || has("SVG ");
    // Any colour table rules a face out, even one that also has plain outlines.
    kind.greyOutlines = outlines && !colour;
    return known[key] = kind;
}

}  // namespace imaging

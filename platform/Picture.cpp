/*
 * Reads picture files into images kept in a format suited to drawing, writes them back as bitmaps,
 * and reports their size in himetric. LoadPicture checks the file step by step before decoding:
 * that it exists, is not a folder, is not a metafile, can be read, and fits the allocation limit.
 * Each failure becomes a RuntimeError naming the quoted file. Icon and cursor files yield their
 * largest image. Every Picture made from an image goes through forDrawing.
 */
#include "platform/Picture.h"

#include <QFileInfo>
#include <QImageReader>
#include <QSaveFile>

#include "platform/RuntimeError.h"
#include "platform/Units.h"

namespace platform {

namespace {

QString quoted(const QString& fileName) {
    return QStringLiteral("'%1'").arg(fileName);
}

[[noreturn]] void invalidPicture(const QString& fileName, const QString& cause) {
    throw RuntimeError(
        err::InvalidPicture,
        QStringLiteral("Cannot read %1 as a picture: %2.").arg(quoted(fileName), cause));
}

// Screen drawing is fastest from premultiplied ARGB (or plain RGB when opaque).
QImage forDrawing(QImage image) {
    const auto format =
        image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32;
    if (image.format() != format) image.convertTo(format);
    return image;
}

// Icon and cursor files hold several sizes; the largest is the one worth designing with.
QImage readLargest(QImageReader& reader) {
    QImage best;
    // Readers that report no image count still get one read.
    const int count = std::max(1, reader.imageCount());
    for (int i = 0; i < count; ++i) {
        // Only later images need a jump; a failed jump ends the search with what was found.
        if (i > 0 && !reader.jumpToImage(i)) break;
        QImage candidate = reader.read();
        if (candidate.isNull()) continue;
        // Areas are compared in 64 bits so large images cannot overflow an int; on a tie the
        // earlier image stays.
        if (best.isNull() ||
            qint64(candidate.width()) * candidate.height() > qint64(best.width()) * best.height())
            best = candidate;
    }
    return best;
}

}  // namespace

// A null image gives an empty Picture.
Picture::Picture(const QImage& image) : image_(image.isNull() ? QImage() : forDrawing(image)) {}

Picture Picture::LoadPicture(const QString& fileName) {
    // An empty name is not an error: it yields an empty picture.
    if (fileName.isEmpty()) return Picture();

    const QFileInfo info(fileName);
    if (!info.exists())
        throw RuntimeError(err::FileNotFound,
                           QStringLiteral("File not found: %1").arg(quoted(fileName)));
    if (!info.isFile()) invalidPicture(fileName, QStringLiteral("it is a folder, not a file"));

    const QString suffix = info.suffix().toLower();
    if (suffix == QLatin1String("wmf") || suffix == QLatin1String("emf"))
        invalidPicture(fileName, QStringLiteral("Windows metafiles (%1) are not supported")
                                     .arg(suffix == QLatin1String("wmf") ? "WMF" : "EMF"));

    // The allocation limit is static, so it holds for every QImageReader in the process.
    QImageReader::setAllocationLimit(MaxAllocationMiB);
    QImageReader reader(fileName);
    // A .dib is a bitmap under another name; the content tells the truth, not the suffix.
    reader.setDecideFormatFromContent(true);
    reader.setAutoTransform(true);  // photographs carry their orientation in EXIF

    if (!reader.canRead()) {
        // Readability is checked only once decoding has been refused, to give the more likely
        // cause.
        if (!info.isReadable()) invalidPicture(fileName, QStringLiteral("permission denied"));
        invalidPicture(fileName, QStringLiteral("the file is not in a known picture format"));
    }

    // Asked after size() the handler has moved past the header and answers with no format.
    const QByteArray format = reader.format();
    const QSize size = reader.size();
    // Estimates four bytes a pixel against the limit in bytes. For example, 10000 by 10000 pixels
    // is 400,000,000 bytes, about 381 MiB. An invalid size, meaning the header gave none, skips
    // the check.
    if (size.isValid() && qint64(size.width()) * size.height() * 4 > qint64(MaxAllocationMiB) << 20)
        invalidPicture(fileName, QStringLiteral("the picture is too large (%1 by %2 pixels)")
                                     .arg(size.width())
                                     .arg(size.height()));

    QImage image = (format == "ico" || format == "cur") ? readLargest(reader) : reader.read();
    if (image.isNull()) {
        QString cause = reader.errorString();
        // Generic reader messages are replaced by one a user can act on.
        if (cause.isEmpty() || cause == QLatin1String("Unknown error"))
            cause = QStringLiteral("the file is damaged or incomplete");
        invalidPicture(fileName, cause.toLower());
    }
    return Picture(image);
}

void Picture::SavePicture(const QString& fileName) const {
    auto fail = [&](const QString& cause) {
        throw RuntimeError(err::PathFileAccess,
                           QStringLiteral("Cannot write %1: %2.").arg(quoted(fileName), cause));
    };
    if (image_.isNull()) fail(QStringLiteral("there is no picture to write"));

    // QSaveFile replaces the target only on commit, so a failed write leaves any existing file
    // untouched.
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly)) fail(file.errorString().toLower());
    // RGB32 is written as a 24-bit bitmap, which every program reads.
    if (!image_.convertToFormat(QImage::Format_RGB32).save(&file, "BMP")) {
        // Discards the partly written temporary file before the throw.
        file.cancelWriting();
        fail(file.errorString().isEmpty() ? QStringLiteral("the bitmap could not be encoded")
                                          : file.errorString().toLower());
    }
    if (!file.commit()) fail(file.errorString().toLower());
}

int32_t Picture::Width() const {
    // Width and height are reported in himetric, converted from the pixel count.
    return PixelsToHimetric(image_.width());
}
int32_t Picture::Height() const {
    return PixelsToHimetric(image_.height());
}

}  // namespace platform

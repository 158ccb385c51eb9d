#include "imaging/Picture.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <atomic>
#include <memory>
#include <mutex>
#include <optional>

#include "basics/RegularFile.h"
#include "basics/RuntimeError.h"
#include "basics/SaveFile.h"
#include "basics/Units.h"
#include "imaging/ImageMemory.h"
#include "imaging/JpegLines.h"

namespace imaging {

using namespace basics;

struct Picture::Data {
    quint64 handle = 0;
    QSize size;          // the whole picture, as shown (turned by its EXIF orientation)
    QByteArray bytes;    // the file, when the picture came from one
    int imageIndex = 0;  // which image of a file that holds several
    QImage full;         // the whole picture, kept only when it is small or has no file
    // At most ReducedSide on the long side, reduced from the whole picture. A design may be
    // drawn on several threads at once; the first to need the copy makes it.
    mutable QImage reduced;
    mutable std::once_flag reducedMade;
    // The screen's copy, decoded at a reduced size; dropped once `reduced` is there.
    mutable QImage screen;
    mutable std::mutex screenLock;

    Data() = default;
    Data(const Data&) = delete;
    Data& operator=(const Data&) = delete;
    ~Data() {
        // The memory goes back to the heap just after this; from there to the system soon.
        if (bytes.size() + full.sizeInBytes() + reduced.sizeInBytes() + screen.sizeInBytes() >=
            GiveBackBytes)
            GiveBackFreedMemorySoon();
    }
};

namespace {

QString Quoted(const QString& fileName) {
    return QStringLiteral("'%1'").arg(fileName);
}

[[noreturn]] void InvalidPicture(const QString& fileName, const QString& cause) {
    throw RuntimeError(
        err::InvalidPicture,
        QStringLiteral("Cannot read %1 as a picture: %2.").arg(Quoted(fileName), cause));
}

quint64 NextHandle() {
    static std::atomic<quint64> last{0};
    return ++last;
}

// Screen drawing is fastest from premultiplied ARGB (or plain RGB when opaque).
QImage ForDrawing(QImage image) {
    const auto format =
        image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32;
    if (image.format() != format) image.convertTo(format);
    return image;
}

// Icon and cursor files hold several sizes; the largest is the one worth designing with.
QImage ReadLargest(QImageReader& reader, int* index) {
    QImage best;
    const int count = std::max(1, reader.imageCount());
    for (int i = 0; i < count; ++i) {
        if (i > 0 && !reader.jumpToImage(i)) break;
        QImage candidate = reader.read();
        if (candidate.isNull()) continue;
        if (best.isNull() ||
            qint64(candidate.width()) * candidate.height() > qint64(best.width()) * best.height()) {
            best = candidate;
            *index = i;
        }
    }
    return best;
}

// A part of the picture as shown, in the pixels of the file before its EXIF orientation
// is applied: the reader clips there, and turns the result afterwards.
QRect ToStored(QRect part, QSize shown, QImageIOHandler::Transformations t) {
    QSize size = shown;
    if (t & QImageIOHandler::TransformationRotate90) {
        // The turn is clockwise: shown (x, y) comes from (y, width - 1 - x).
        part = QRect(part.top(), shown.width() - part.right() - 1, part.height(), part.width());
        size = shown.transposed();
    }
    if (t & QImageIOHandler::TransformationMirror)
        part.moveLeft(size.width() - part.left() - part.width());
    if (t & QImageIOHandler::TransformationFlip)
        part.moveTop(size.height() - part.top() - part.height());
    return part;
}

// The power of two (up to 8) that takes `part` to `size` as a JPEG decoder reduces, rounding
// up; 0 if there is none.
int ReductionFor(QSize part, QSize size) {
    for (int d : {2, 4, 8})
        if (size == QSize((part.width() + d - 1) / d, (part.height() + d - 1) / d)) return d;
    return 0;
}

void LimitAllocation() {
    // Written only when something changed it: pictures are decoded on several threads at once.
    if (QImageReader::allocationLimit() != Picture::MaxAllocationMiB)
        QImageReader::setAllocationLimit(Picture::MaxAllocationMiB);
}

// Held while a picture is decoded whole and until its full-size pixels are let go: the bands
// of an export, drawn on several threads, would otherwise each hold a photograph.
std::mutex& WholeDecodes() {
    static std::mutex lock;
    return lock;
}

bool LargerThanReduced(QSize size) {
    return size.width() > Picture::ReducedSide || size.height() > Picture::ReducedSide;
}

QImage ReducedFrom(const QImage& full) {
    const int side = Picture::ReducedSide;
    return LargerThanReduced(full.size())
               ? full.scaled(side, side, Qt::KeepAspectRatio, Qt::SmoothTransformation)
               : full;
}

// A reader of a picture file's bytes.
class Reading {
public:
    Reading(const QByteArray& bytes, const QByteArray& hint) {
        LimitAllocation();
        buffer_.setData(bytes);
        buffer_.open(QIODevice::ReadOnly);
        reader_.setDevice(&buffer_);
        reader_.setAutoTransform(true);  // photographs carry their orientation in EXIF
        // The content tells the format; only formats with no signature need the suffix.
        if (!reader_.canRead() && !hint.isEmpty()) {
            buffer_.seek(0);
            reader_.setFormat(hint);
        }
    }
    QImageReader& Reader() { return reader_; }

private:
    QBuffer buffer_;
    QImageReader reader_;
};

// The largest reduction a JPEG decoder makes while decoding (1/2, 1/4 or 1/8) that keeps at
// least `reduced` of a picture of `size` (both as stored).
int DecoderReduction(QSize size, QSize reduced) {
    int d = 8;
    while (d > 1 && ((size.width() + d - 1) / d < reduced.width() ||
                     (size.height() + d - 1) / d < reduced.height()))
        d /= 2;
    return d;
}

// The screen's copy of a photograph, decoded at 1/d of its size and smoothly scaled the rest
// of the way to `reduced`. The decoder still reads every block of the file, so a file that a
// whole decode would refuse is refused here too. Null where it cannot be made so, and the
// picture is decoded whole.
QImage ReadReduced(const QByteArray& bytes, const QByteArray& hint, QSize stored,
                   QImageIOHandler::Transformations t, QSize reduced, int d) {
    const QSize decoded((stored.width() + d - 1) / d, (stored.height() + d - 1) / d);
    QImage image;
    if (t == QImageIOHandler::TransformationNone)
        image = DecodeJpegPart(bytes, QRect(QPoint(0, 0), stored), d);
    if (image.isNull()) {
        // Turned photographs, and files the line decoder leaves to Qt: Qt's reader reduces
        // as the decoder does when given the size, and turns the result.
        Reading reading(bytes, hint);
        reading.Reader().setScaledSize(decoded);
        image = reading.Reader().read();
        if (image.isNull()) return QImage();
    }
    image = ForDrawing(std::move(image));
    if (image.size() != reduced)
        image = image.scaled(reduced, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return image;
}

Picture::Data* DecodeFrom(const QByteArray& bytes, const QString& name, const QByteArray& hint) {
    Reading reading(bytes, hint);
    QImageReader& reader = reading.Reader();
    if (!reader.canRead())
        InvalidPicture(name, QStringLiteral("the file is not in a known picture format"));

    // Asked after size() the handler has moved past the header and answers with no format.
    const QByteArray format = reader.format();
    const QSize size = reader.size();
    if (size.isValid() &&
        qint64(size.width()) * size.height() * 4 > qint64(Picture::MaxAllocationMiB) << 20)
        InvalidPicture(name, QStringLiteral("the picture is too large (%1 by %2 pixels)")
                                 .arg(size.width())
                                 .arg(size.height()));

    auto d = std::make_unique<Picture::Data>();
    d->handle = NextHandle();
    d->bytes = bytes;
    std::optional<Reading> again;
    if (format == "jpeg" && size.isValid() && LargerThanReduced(size)) {
        // A photograph is decoded only at a reduced size: a whole decode takes several times
        // longer, and its pixels would only be thrown away.
        const auto t = reader.transformation();
        const bool turned = t & QImageIOHandler::TransformationRotate90;
        const QSize shown = turned ? size.transposed() : size;
        const QSize reduced =
            shown.scaled(Picture::ReducedSide, Picture::ReducedSide, Qt::KeepAspectRatio);
        const int reduction = DecoderReduction(size, turned ? reduced.transposed() : reduced);
        if (reduction > 1) {
            d->screen = ReadReduced(bytes, hint, size, t, reduced, reduction);
            if (!d->screen.isNull()) {
                d->size = shown;
                return d.release();
            }
            again.emplace(bytes, hint);
        }
    }

    // Decoded whole; for a damaged file the reader's own words are the cause.
    const std::lock_guard whole(WholeDecodes());
    QImageReader& wholeReader = again ? again->Reader() : reader;
    int index = 0;
    QImage image = (format == "ico" || format == "cur") ? ReadLargest(wholeReader, &index)
                                                        : wholeReader.read();
    if (image.isNull()) {
        QString cause = wholeReader.errorString();
        if (cause.isEmpty() || cause == QLatin1String("Unknown error"))
            cause = QStringLiteral("the file is damaged or incomplete");
        InvalidPicture(name, cause.toLower());
    }
    image = ForDrawing(std::move(image));
    d->size = image.size();
    d->imageIndex = index;
    // A picture no larger than its reduced copy costs nothing more kept whole; a larger one
    // is whole now, which is when its reduced copy costs no more than the scaling.
    if (LargerThanReduced(image.size()))
        std::call_once(d->reducedMade, [&] { d->reduced = ReducedFrom(image); });
    else
        d->full = image;
    return d.release();
}

}  // namespace

Picture::Picture(const QImage& image) {
    if (image.isNull()) return;
    auto d = std::make_shared<Data>();
    d->handle = NextHandle();
    d->full = ForDrawing(image);
    d->size = d->full.size();
    d_ = std::move(d);
}

Picture Picture::LoadPicture(const QString& fileName) {
    if (fileName.isEmpty()) return Picture();

    const QByteArray bytes = ReadRegularFile(fileName, qint64(MaxAllocationMiB) << 20,
                                             err::InvalidPicture, QStringLiteral("a picture"));
    const QString suffix = QFileInfo(fileName).suffix().toLower();
    if (suffix == QLatin1String("wmf") || suffix == QLatin1String("emf"))
        InvalidPicture(fileName, QStringLiteral("Windows metafiles (%1) are not supported")
                                     .arg(suffix == QLatin1String("wmf") ? "WMF" : "EMF"));

    Picture picture;
    picture.d_.reset(DecodeFrom(bytes, fileName, suffix.toLatin1()));
    return picture;
}

Picture Picture::FromBytes(const QByteArray& bytes, const QString& nameForMessages) {
    Picture picture;
    picture.d_.reset(DecodeFrom(bytes, nameForMessages, QByteArray()));
    return picture;
}

void Picture::SavePicture(const QString& fileName) const {
    if (IsEmpty()) CannotWrite(fileName, QStringLiteral("there is no picture to write"));
    // Encoded first, so that a failing write is a failing write and its error is the cause.
    QByteArray encoded;
    {
        QBuffer buffer(&encoded);
        buffer.open(QIODevice::WriteOnly);
        // RGB32 is written as a 24-bit bitmap, which every program reads.
        if (!Image().convertToFormat(QImage::Format_RGB32).save(&buffer, "BMP"))
            CannotWrite(fileName, QStringLiteral("the bitmap could not be encoded"));
    }
    WriteFileAtomically(fileName, encoded);
}

quint64 Picture::Handle() const {
    return d_ ? d_->handle : 0;
}

QSize Picture::PixelSize() const {
    return d_ ? d_->size : QSize();
}

int32_t Picture::Width() const {
    return PixelsToHimetric(PixelSize().width());
}
int32_t Picture::Height() const {
    return PixelsToHimetric(PixelSize().height());
}

const QByteArray& Picture::SourceBytes() const {
    static const QByteArray none;
    return d_ ? d_->bytes : none;
}

bool Picture::FullyResident() const {
    return d_ && !d_->full.isNull();
}

QImage Picture::Reduced() const {
    if (!d_) return QImage();
    std::call_once(d_->reducedMade, [this] {
        if (!d_->full.isNull()) {
            d_->reduced = ReducedFrom(d_->full);
        } else {
            std::lock_guard whole(WholeDecodes());
            d_->reduced = ReducedFrom(Image());
        }
        // One reduced copy is enough, and this one serves the screen as well.
        std::lock_guard lock(d_->screenLock);
        d_->screen = QImage();
    });
    return d_->reduced;
}

QSize Picture::ReducedSize() const {
    const QSize size = PixelSize();
    return LargerThanReduced(size) ? size.scaled(ReducedSide, ReducedSide, Qt::KeepAspectRatio)
                                   : size;
}

qint64 Picture::MemoryBytes() const {
    if (!d_) return 0;
    if (!d_->full.isNull()) return d_->bytes.size() + d_->full.sizeInBytes();
    const QSize reduced = ReducedSize();
    return d_->bytes.size() + qint64(reduced.width()) * reduced.height() * 4;
}

QImage Picture::ScreenCopy() const {
    if (!d_) return QImage();
    {
        std::lock_guard lock(d_->screenLock);
        if (!d_->screen.isNull()) return d_->screen;
    }
    return Reduced();
}

QImage Picture::Image() const {
    if (!d_) return QImage();
    if (!d_->full.isNull()) return d_->full;
    return Decode(QRect(QPoint(0, 0), d_->size));
}

QImage Picture::Decode(const QRect& wanted, const QSize& size) const {
    if (!d_) return QImage();
    const QRect part = wanted & QRect(QPoint(0, 0), d_->size);
    if (part.isEmpty()) return QImage();
    const bool scale = size.isValid() && !size.isEmpty() && size != part.size();
    if (!d_->full.isNull()) {
        QImage image = part == d_->full.rect() ? d_->full : d_->full.copy(part);
        return scale ? image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation) : image;
    }

    LimitAllocation();
    QBuffer buffer;
    buffer.setData(d_->bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAutoTransform(true);
    if (d_->imageIndex > 0) reader.jumpToImage(d_->imageIndex);
    const auto t = reader.transformation();
    if (t == QImageIOHandler::TransformationNone && reader.format() == "jpeg") {
        const int reduction = scale ? ReductionFor(part.size(), size) : 1;
        if (reduction > 0) {
            QImage image = DecodeJpegPart(d_->bytes, part, reduction);
            if (!image.isNull()) return image;
        }
    }
    const QRect stored = ToStored(part, d_->size, t);
    if (part.size() != d_->size) reader.setClipRect(stored);
    const bool turned = t & QImageIOHandler::TransformationRotate90;
    if (scale) reader.setScaledSize(turned ? size.transposed() : size);
    // Readers fill an image of the size and format they would make: one from NewImage
    // is then written straight into, and its pages cost far less to fault in.
    QImage image =
        NewImage(scale ? (turned ? size.transposed() : size) : stored.size(), reader.imageFormat());
    if (!reader.read(&image) || image.isNull()) return QImage();
    image = ForDrawing(std::move(image));
    // Readers that scale by a power of two leave the rest to us.
    if (scale && image.size() != size)
        image = image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return image;
}

}  // namespace imaging

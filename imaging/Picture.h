#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>
#include <cstdint>
#include <memory>

namespace imaging {

// A picture value as the run time hands it around: cheap to copy (everything is shared),
// with a non-zero Handle exactly when it holds an image.
//
// A picture read from a file keeps the file's bytes and, decoded, only a copy no larger than
// ReducedSide on its long side; the full resolution is decoded again from the bytes, for the
// part that is needed, when a drawing needs it (see DrawPicture). A photograph thus costs its
// file size plus a few megabytes, not width x height x 4 bytes, and no two photographs are
// ever decoded whole at the same time.
class Picture {
public:
    Picture() = default;
    explicit Picture(const QImage& image);

    // Reads a picture file; an empty name gives the empty picture. Raises a RuntimeError
    // whose description names the file and the cause.
    static Picture LoadPicture(const QString& fileName);
    // The same checks on a picture file's bytes; the name only goes into messages.
    static Picture FromBytes(const QByteArray& bytes, const QString& nameForMessages);

    // Writes a 24-bit Windows bitmap, whatever the file's extension. The file is replaced
    // atomically: on failure an existing file is left as it was.
    void SavePicture(const QString& fileName) const;

    quint64 Handle() const;
    bool IsEmpty() const { return !d_; }

    // Size in HIMETRIC, as the run time reports it.
    int32_t Width() const;
    int32_t Height() const;

    // The whole picture's size in pixels.
    QSize PixelSize() const;

    // The file's bytes; empty for a picture made from an image in memory.
    const QByteArray& SourceBytes() const;

    // The whole picture at full resolution. For a large picture read from a file this
    // decodes it again at every call: draw with DrawPicture instead.
    QImage Image() const;

    // True when the full-resolution pixels stay in memory (small pictures, images made in
    // memory): Image() is then free.
    bool FullyResident() const;

    // A copy no larger than ReducedSide on its long side, smoothly reduced from the full
    // picture (the picture itself when it is no larger): what the exports draw from, pixel for
    // pixel as they always have. Made at the first call, then kept; for a photograph that costs
    // a whole decode.
    QImage Reduced() const;

    // The copy the screen shows: the size of Reduced() and, to a person, the same picture, but
    // decoded at a reduced size where the reader can (a JPEG at 1/2, 1/4 or 1/8 by the decoder,
    // smoothly scaled the rest of the way), which costs a small part of a whole decode. Made
    // when the picture is read; Reduced() itself once that has been made.
    QImage ScreenCopy() const;

    // The size of both reduced copies, known without making either.
    QSize ReducedSize() const;

    // The memory the picture keeps for as long as a copy of it lives: the file's bytes and
    // the pixels it holds decoded (its full pixels when it keeps them, otherwise one reduced
    // copy, which the screen's copy and the export's take in turn). Counted from sizes, so
    // that it is the same before and after a copy is made, on any thread.
    qint64 MemoryBytes() const;

    // A part of the picture (in its pixels), at full resolution, or reduced to `size` when
    // one is given (smoothly, with the reader's help where the format offers it).
    QImage Decode(const QRect& part, const QSize& size = QSize()) const;

    // The largest image that a reader may allocate; beyond it a picture is refused.
    static constexpr int MaxAllocationMiB = 1024;
    // Twice the design surface: plenty of detail for anything the surface shows stretched.
    static constexpr int ReducedSide = 1024;

    // What a picture shares among its copies; defined where it is made.
    struct Data;

private:
    std::shared_ptr<const Data> d_;
};

}  // namespace imaging

#pragma once

#include <QImage>
#include <QString>
#include <cstdint>

namespace platform {

// A picture value as the run time hands it around: cheap to copy (the pixels are shared),
// with a non-zero Handle exactly when it holds an image.
class Picture {
public:
    Picture() = default;
    explicit Picture(const QImage& image);

    // Reads a picture file; an empty name gives the empty picture. Raises a RuntimeError
    // whose description names the file and the cause.
    static Picture LoadPicture(const QString& fileName);

    // Writes a 24-bit Windows bitmap, whatever the file's extension. The file is replaced
    // atomically: on failure an existing file is left as it was.
    void SavePicture(const QString& fileName) const;

    quint64 Handle() const { return image_.isNull() ? 0 : image_.cacheKey(); }
    bool IsEmpty() const { return image_.isNull(); }

    // Size in HIMETRIC, as the run time reports it.
    int32_t Width() const;
    int32_t Height() const;

    QSize PixelSize() const { return image_.size(); }
    const QImage& Image() const { return image_; }

    // The largest image that a reader may allocate; beyond it a picture is refused.
    static constexpr int MaxAllocationMiB = 1024;

private:
    QImage image_;
};

}  // namespace platform

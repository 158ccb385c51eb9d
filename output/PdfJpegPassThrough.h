#pragma once

#include <QByteArray>
#include <QImage>
#include <vector>

#include "imaging/Picture.h"
#include "imaging/RenderContext.h"

class QPainter;

namespace output {

// JPEG pictures go into a PDF as their files' own bytes, at their full resolution, with no
// decoding and no new compression. A 24-megapixel photograph otherwise costs a second of
// decoding and deflating, and a PDF several times the size of the photograph.
//
// Measured by bench_print_grade BM_PdfPhotograph (a design with a 24-megapixel photograph,
// Release, 2 cores): 5.8 ms median and 1.9 MiB against 667 ms and 2.6 MiB through Qt's
// PDF writer alone.
//
// Qt's PDF writer takes only pixels. Given to a PDF's drawing as its render context's picture
// sink, the pass-through draws each picture that can go through whole as a tiny stand-in
// image, in its place among the other drawings and under the same clipping; Finish then
// puts the photograph's bytes in place of each stand-in's pixels. Pictures that cannot go
// through (other formats, turned by their EXIF orientation, CMYK, 12-bit or arithmetic
// coded JPEGs) are drawn from their pixels as always.
class PdfJpegPassThrough : public imaging::PictureSink {
public:
    PdfJpegPassThrough() = default;
    PdfJpegPassThrough(const PdfJpegPassThrough&) = delete;
    PdfJpegPassThrough& operator=(const PdfJpegPassThrough&) = delete;

    // Draws the picture's stand-in into `target` when the picture can go through; false
    // when it has drawn nothing.
    bool DrawPicture(QPainter& painter, const imaging::Picture& picture,
                     const QRectF& target) override;

    // The finished PDF with every stand-in replaced by its JPEG. Empty when the PDF is not
    // laid out as expected: the caller then draws it again with no pass-through.
    QByteArray Finish(const QByteArray& pdf) const;

    // Whether a JPEG file's bytes can go into a PDF as they are (8-bit, Huffman coded,
    // grey or three components); its frame's size and components in the others.
    static bool Passable(const QByteArray& jpeg, QSize* size, int* components);

private:
    struct StandIn {
        quint64 handle;
        QImage image;
        QByteArray jpeg;
        QSize size;
        int components;
    };
    const StandIn* StandInFor(const imaging::Picture& picture);

    std::vector<StandIn> standIns_;
};

}  // namespace output

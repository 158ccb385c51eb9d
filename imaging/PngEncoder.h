#pragma once

#include <QByteArray>
#include <QImage>

namespace imaging {

// A PNG file of the image, made quickly: 8 bits a channel (RGB, or RGBA where the image has
// alpha), each line filtered by its left neighbour, deflated at zlib's fastest level by as
// many threads as the machine has cores, each taking a band of lines, and the bands joined
// into one zlib stream. The image's resolution goes into a pHYs chunk.
//
// A 600-dpi label is ten million pixels; Qt's writer takes most of a second over it on one
// core, trying every filter on every line. Empty when the image is null or zlib fails.
//
// Measured by bench_print_grade BM_EncodePng600Dpi (the busy label's 600-dpi image,
// Release, 2 cores): 147 ms median against 369 ms for QImageWriter at the same zlib level
// (compression 15), files of 4.1 and 4.5 MiB. Kept while it is at least twice as fast.
QByteArray EncodePng(const QImage& image);

}  // namespace imaging

#pragma once

#include <QByteArray>
#include <QImage>
#include <QRect>

namespace imaging {

// A part of a JPEG file's picture (in the file's pixels), reduced while decoding by
// `reduction` (1, 2, 4 or 8), as RGB32: the same pixels Qt's reader gives for that clip
// and scaled size, in less time. Lines above the part are skipped without being
// reconstructed, so that the threads that draw the bands of a print-grade page each decode
// little more than their own band of a photograph, where Qt's reader decodes every line
// above it.
//
// Measured by bench_print_grade BM_DecodeJpegBand (the lower half of a 24-megapixel
// photograph at half size, Release, 2 cores): 18 ms median against 24 ms for Qt's reader
// with the same clip and scaled size; the upper band costs both about the same.
//
// Null where it cannot promise Qt's pixels, and the caller reads the file with Qt: colour
// spaces other than grey, YCbCr and RGB, a part not on the reduction's grid or outside the
// picture, and any file the decoder finds fault with, even one it would only warn about.
QImage DecodeJpegPart(const QByteArray& bytes, const QRect& part, int reduction);

}  // namespace imaging

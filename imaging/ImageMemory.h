#pragma once

#include <QImage>

namespace imaging {

// An image whose pixels come straight from the kernel, in 2 MB pages where it has them.
//
// A print-grade image is large (a 600-dpi label is 38 MB) and is made afresh for every
// export. Taken from malloc in 4 KB pages, each page is faulted in on first touch; on the
// virtual machines this program is measured on that costs more than drawing the label
// (about 145 ms against 6 ms for one 600-dpi image). Small images, and systems that offer
// no large pages, get an ordinary QImage.
//
// Measured by bench_print_grade (Release, 2 cores): BM_NewImage600Dpi 2.7 ms median against
// 118 ms for a QImage made and filled; the whole 600-dpi PNG export (BM_ExportPng600Dpi,
// the same program built with and without this) 510 to 541 ms against 973 to 1086 ms.
// Kept while it wins at least a tenth of the export.
QImage NewImage(QSize size, QImage::Format format);

}  // namespace imaging

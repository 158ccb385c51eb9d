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

// Gives the memory freed since back to the system, once the event loop next runs, however
// many ask before then; from any thread. glibc keeps freed blocks of a few megabytes (a
// photograph's file, its screen copy, the part of it last drawn) in its heap for reuse, where
// they would stay the program's until it ends: a design of photographs cleared away would
// otherwise leave its memory taken. Measured by bench_memory_photographs: resident memory
// after twenty 12-megapixel photographs have been removed and New Design chosen comes back
// to within the undo history's pictures of what it was before (30 MB less than without).
void GiveBackFreedMemorySoon();

// What a picture or its copies must have held for their freeing to ask for the above.
constexpr qint64 GiveBackBytes = qint64(1) << 20;

}  // namespace imaging

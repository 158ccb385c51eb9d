#include "imaging/JpegLines.h"

// jpeglib.h needs size_t and FILE declared first.
#include <jpeglib.h>

#include <algorithm>
#include <csetjmp>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "imaging/ImageMemory.h"

namespace imaging {

namespace {

// Decoded pixels kept on either side of a part's columns: more than the widest block column
// (four luminance blocks of eight pixels).
constexpr int CropMargin = 40;

struct Errors {
    jpeg_error_mgr manager;
    std::jmp_buf escape;
    bool warned;
};

[[noreturn]] void Escape(j_common_ptr info) {
    std::longjmp(reinterpret_cast<Errors*>(info->err)->escape, 1);
}

void Note(j_common_ptr info, int level) {
    if (level < 0) reinterpret_cast<Errors*>(info->err)->warned = true;
}

void Silent(j_common_ptr) {}

// What the decoding needs, and where it writes: plain data only, since the decoder leaves
// by longjmp when it fails and nothing with a destructor may live across that.
struct Job {
    const unsigned char* data;
    unsigned long size;
    int x, y, width, height;  // the part, in reduced pixels
    int reduction;
    // Called once the output size is known; returns the first line of the result.
    unsigned char* (*allocate)(void* owner, int width, int height, std::ptrdiff_t* stride);
    void* owner;
};

bool Run(const Job& job) {
    jpeg_decompress_struct info;
    Errors errors;
    unsigned char* volatile line = nullptr;
    info.err = jpeg_std_error(&errors.manager);
    errors.manager.error_exit = Escape;
    errors.manager.emit_message = Note;
    errors.manager.output_message = Silent;
    errors.warned = false;
    info.mem = nullptr;  // destroying a decompressor that was never created does nothing
    if (setjmp(errors.escape)) {
        jpeg_destroy_decompress(&info);
        std::free(line);
        return false;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, job.data, job.size);
    if (jpeg_read_header(&info, TRUE) != JPEG_HEADER_OK || info.data_precision != 8 ||
        (info.jpeg_color_space != JCS_GRAYSCALE && info.jpeg_color_space != JCS_YCbCr &&
         info.jpeg_color_space != JCS_RGB)) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    // As Qt's reader sets it up at its default quality.
    info.out_color_space = JCS_EXT_BGRA;
    info.scale_num = 1;
    info.scale_denom = static_cast<unsigned int>(job.reduction);
    info.dct_method = JDCT_ISLOW;
    info.do_fancy_upsampling = TRUE;
    jpeg_start_decompress(&info);
    const int outWidth = static_cast<int>(info.output_width);
    if (job.x < 0 || job.y < 0 || job.width <= 0 || job.height <= 0 ||
        job.x + job.width > outWidth || job.y + job.height > static_cast<int>(info.output_height)) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    std::ptrdiff_t stride = 0;
    unsigned char* first = job.allocate(job.owner, job.width, job.height, &stride);
    if (!first) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    const bool wholeLines = job.x == 0 && job.width == outWidth;
    int cropLeft = 0;
    if (!wholeLines) {
        // Only the columns of the part are reconstructed, which for a part of a wide
        // photograph is most of the work saved. The decoder cuts at block columns and smooths
        // the colour of the columns at a cut as at the picture's edge: the cut lies a margin
        // wider than any block column, so that every column kept has the pixels of whole lines.
        const int left = std::max(0, job.x - CropMargin);
        const int right = std::min(outWidth, job.x + job.width + CropMargin);
        JDIMENSION x = static_cast<JDIMENSION>(left), width = static_cast<JDIMENSION>(right - left);
        jpeg_crop_scanline(&info, &x, &width);
        cropLeft = static_cast<int>(x);
        if (cropLeft > job.x ||
            cropLeft + static_cast<int>(info.output_width) < job.x + job.width) {
            jpeg_destroy_decompress(&info);
            return false;
        }
        line = static_cast<unsigned char*>(std::malloc(size_t(info.output_width) * 4));
        if (!line) {
            jpeg_destroy_decompress(&info);
            return false;
        }
    }
    if (job.y > 0) jpeg_skip_scanlines(&info, static_cast<JDIMENSION>(job.y));
    for (int y = 0; y < job.height; ++y) {
        unsigned char* target = first + stride * y;
        JSAMPROW row = wholeLines ? target : line;
        if (jpeg_read_scanlines(&info, &row, 1) != 1) errors.warned = true;
        if (!wholeLines)
            std::memcpy(target, line + size_t(job.x - cropLeft) * 4, size_t(job.width) * 4);
    }
    // The lines below the part are of no interest: stop here, without reading them.
    jpeg_abort_decompress(&info);
    jpeg_destroy_decompress(&info);
    std::free(line);
    return !errors.warned;
}

}  // namespace

QImage DecodeJpegPart(const QByteArray& bytes, const QRect& part, int reduction) {
    if (reduction != 1 && reduction != 2 && reduction != 4 && reduction != 8) return QImage();
    if (part.isEmpty() || part.x() % reduction != 0 || part.y() % reduction != 0) return QImage();
    QImage image;
    Job job{};
    job.data = reinterpret_cast<const unsigned char*>(bytes.constData());
    job.size = static_cast<unsigned long>(bytes.size());
    job.x = part.x() / reduction;
    job.y = part.y() / reduction;
    job.width = (part.width() + reduction - 1) / reduction;
    job.height = (part.height() + reduction - 1) / reduction;
    job.reduction = reduction;
    job.owner = &image;
    job.allocate = [](void* owner, int width, int height, std::ptrdiff_t* stride) {
        auto* result = static_cast<QImage*>(owner);
        *result = NewImage(QSize(width, height), QImage::Format_RGB32);
        if (result->isNull()) return static_cast<unsigned char*>(nullptr);
        *stride = result->bytesPerLine();
        return result->bits();
    };
    if (!Run(job)) return QImage();
    return image;
}

}  // namespace imaging

/*
 * Encodes a QImage as PNG bytes by splitting its lines into bands that are filtered and deflated
 * on separate threads, then joined into one zlib stream. EncodePng converts the image to 32-bit
 * pixels, gives each Band its range of lines, runs DeflateBand on band 0 itself and on the others
 * in helper threads, and joins the threads before it reads any band. Every band but the last ends
 * with a sync flush on a byte boundary, and the last one finishes the stream, so the raw deflate
 * pieces decode as one stream when laid end to end. The per-band Adler-32 checksums are combined
 * in band order, using each band's filtered length. PutChunk wraps each piece in a PNG chunk.
 */
#include "imaging/PngEncoder.h"

#include <zlib.h>

#include <QThread>
#include <algorithm>
#include <thread>
#include <vector>

namespace imaging {

namespace {

// Lines per band below which another thread costs more than it saves.
constexpr int LinesPerBand = 256;

// Big-endian, as PNG and zlib store their integers.
void PutU32(QByteArray& out, quint32 v) {
    out.append(char(v >> 24)).append(char(v >> 16)).append(char(v >> 8)).append(char(v));
}

// The CRC covers the type and data but not the length, so `start` is taken after the length is
// written.
void PutChunk(QByteArray& out, const char* type, const char* data, qsizetype size) {
    PutU32(out, quint32(size));
    const qsizetype start = out.size();
    out.append(type, 4);
    out.append(data, size);
    const uLong crc = crc32(0L, reinterpret_cast<const Bytef*>(out.constData() + start),
                            uInt(out.size() - start));
    PutU32(out, quint32(crc));
}

// One band of lines, filtered and deflated as raw deflate data: flushed to a byte boundary
// so that the next band's data can follow it, or finished when it is the last band.
struct Band {
    int first = 0, end = 0;
    bool last = false;
    QByteArray deflated;
    uLong adler = 0;
    // adler32_combine needs this byte count to join this band's checksum onto the ones before it.
    qint64 length = 0;  // filtered bytes
    bool ok = false;
};

void DeflateBand(const QImage& image, bool alpha, Band& band) {
    const int width = image.width();
    const int channels = alpha ? 4 : 3;
    const qsizetype lineBytes = 1 + qsizetype(width) * channels;
    QByteArray line(lineBytes, Qt::Uninitialized);
    QByteArray raw(lineBytes, Qt::Uninitialized);

    z_stream z{};
    // Level 1 with windowBits -15 gives raw deflate with no zlib header or trailer, because
    // EncodePng writes one header and trailer for all bands. If this fails, band.ok stays false.
    if (deflateInit2(&z, 1, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK) return;
    band.adler = adler32(0L, Z_NULL, 0);
    // Room for a flat band in one go; grown as needed for detailed ones.
    band.deflated.resize(std::max<qsizetype>(4096, lineBytes * (band.end - band.first) / 16));
    z.next_out = reinterpret_cast<Bytef*>(band.deflated.data());
    z.avail_out = uInt(band.deflated.size());

    auto* l = reinterpret_cast<uchar*>(line.data());
    auto* r = reinterpret_cast<uchar*>(raw.data());
    bool ok = true;
    for (int y = band.first; y < band.end && ok; ++y) {
        const auto* px = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        uchar* o = r + 1;
        if (alpha) {
            for (int x = 0; x < width; ++x, o += 4) {
                o[0] = uchar(qRed(px[x]));
                o[1] = uchar(qGreen(px[x]));
                o[2] = uchar(qBlue(px[x]));
                o[3] = uchar(qAlpha(px[x]));
            }
        } else {
            for (int x = 0; x < width; ++x, o += 3) {
                o[0] = uchar(qRed(px[x]));
                o[1] = uchar(qGreen(px[x]));
                o[2] = uchar(qBlue(px[x]));
            }
        }
        // Filter "Sub": each byte less the same channel of the pixel on its left.
        l[0] = 1;
        // The first pixel has no left neighbour and is copied unchanged. For width 2 with RGB,
        // lineBytes is 7: bytes 1 to 3 are copied, and bytes 4 to 6 have bytes 1 to 3 subtracted.
        for (qsizetype i = 1; i <= channels; ++i) l[i] = r[i];
        for (qsizetype i = channels + 1; i < lineBytes; ++i) l[i] = uchar(r[i] - r[i - channels]);
        band.adler = adler32(band.adler, l, uInt(lineBytes));
        band.length += lineBytes;

        z.next_in = l;
        z.avail_in = uInt(lineBytes);
        const bool final = y + 1 == band.end;
        // Only a band's last line flushes, so the lines before it compress as one run.
        const int flush = !final ? Z_NO_FLUSH : band.last ? Z_FINISH : Z_SYNC_FLUSH;
        for (;;) {
            // The buffer doubles when full. resize may move the data, so next_out is recomputed
            // past the bytes already written.
            if (z.avail_out == 0) {
                const qsizetype used = band.deflated.size();
                band.deflated.resize(used * 2);
                z.next_out = reinterpret_cast<Bytef*>(band.deflated.data() + used);
                z.avail_out = uInt(band.deflated.size() - used);
            }
            const int result = deflate(&z, flush);
            if (result == Z_STREAM_ERROR) {
                ok = false;
                break;
            }
            // A finish loops until Z_STREAM_END. Otherwise the loop stops once the input is used
            // up and output room remains, which means the flush is complete.
            if (flush == Z_FINISH ? result == Z_STREAM_END : (z.avail_in == 0 && z.avail_out != 0))
                break;
        }
    }
    // Drops the unused tail of the buffer.
    band.deflated.resize(band.deflated.size() - z.avail_out);
    deflateEnd(&z);
    band.ok = ok;
}

}  // namespace

QByteArray EncodePng(const QImage& source) {
    if (source.isNull()) return {};
    const bool alpha = source.hasAlphaChannel();
    const QImage image =
        source.convertToFormat(alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    const int height = image.height();

    const int threads = std::clamp(QThread::idealThreadCount(), 1, 8);
    // A height of 1000 gives 3 bands, while a height of 100 gives 1.
    const int count = std::clamp(height / LinesPerBand, 1, threads);
    std::vector<Band> bands(count);
    for (int i = 0; i < count; ++i) {
        // qint64 keeps height * i from overflowing. With a height of 1000 and 3 bands, the ranges
        // are 0–333, 333–666 and 666–1000.
        bands[i].first = int(qint64(height) * i / count);
        bands[i].end = int(qint64(height) * (i + 1) / count);
        bands[i].last = i + 1 == count;
    }
    {
        std::vector<std::thread> helpers;
        for (int i = 1; i < count; ++i)
            helpers.emplace_back([&, i] { DeflateBand(image, alpha, bands[i]); });
        DeflateBand(image, alpha, bands[0]);
        for (std::thread& t : helpers) t.join();
    }

    QByteArray zlib("\x78\x01", 2);  // deflate, 32K window, fastest level
    uLong adler = adler32(0L, Z_NULL, 0);
    for (const Band& b : bands) {
        // A single failed band makes the whole result empty.
        if (!b.ok) return {};
        zlib += b.deflated;
        adler = adler32_combine(adler, b.adler, z_off_t(b.length));
    }
    PutU32(zlib, quint32(adler));

    QByteArray out("\x89PNG\r\n\x1a\n", 8);
    QByteArray header;
    PutU32(header, quint32(image.width()));
    PutU32(header, quint32(height));
    // Bit depth 8, colour type 6 (RGBA) or 2 (RGB), then zero compression, filter and interlace
    // methods.
    header.append(char(8)).append(char(alpha ? 6 : 2)).append(3, char(0));
    PutChunk(out, "IHDR", header.constData(), header.size());
    // pHYs is written only when both resolutions are known.
    if (image.dotsPerMeterX() > 0 && image.dotsPerMeterY() > 0) {
        QByteArray phys;
        PutU32(phys, quint32(image.dotsPerMeterX()));
        PutU32(phys, quint32(image.dotsPerMeterY()));
        phys.append(char(1));  // per metre
        PutChunk(out, "pHYs", phys.constData(), phys.size());
    }
    // IDAT chunks of at most 1 MB, as most writers make them.
    constexpr qsizetype IdatBytes = qsizetype(1) << 20;
    for (qsizetype at = 0; at < zlib.size(); at += IdatBytes)
        PutChunk(out, "IDAT", zlib.constData() + at, std::min(IdatBytes, zlib.size() - at));
    PutChunk(out, "IEND", nullptr, 0);
    return out;
}

}  // namespace imaging

#pragma once

// Helpers shared by the tests of the design elements: picture files written on the spot,
// and the toolbar, keyboard and element points reached the way a person reaches them.

#include <QAction>
#include <QBuffer>
#include <QDataStream>
#include <QFile>
#include <QImage>
#include <QImageWriter>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <QWindow>
#include <algorithm>
#include <cstdlib>
#include <functional>

#include "basics/RuntimeError.h"
#include "design/Document.h"
#include "kit/TestSupport.h"
#include "surface/LabelFormat.h"

namespace kit {

// The number of the run-time error `f` raises, or 0 when it raises none.
inline int ErrorOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const basics::RuntimeError& e) {
        return e.Number();
    }
    return 0;
}

// --- The surface drawn --------------------------------------------------------------------

// The whole surface of `doc` drawn for `target` at a device pixel ratio.
inline QImage DrawSurface(const design::Document& doc, double ratio, imaging::RenderTarget target) {
    const QRectF all(surface::FormatOf(doc.Format).SurfaceRect());
    QImage image((all.size() * ratio).toSize(), QImage::Format_RGB32);
    image.setDevicePixelRatio(ratio);
    QPainter painter(&image);
    doc.Surface.Paint(painter, all, {.target = target});
    return image;
}

// The largest difference of one colour channel between two images of one size.
inline int WorstChannelDifference(const QImage& a, const QImage& b) {
    int worst = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            worst = std::max({worst, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                              std::abs(qBlue(p) - qBlue(q))});
        }
    return worst;
}

// --- Picture files ------------------------------------------------------------------------

inline QImage Filled(QSize size, QColor colour) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

// Detail everywhere, in every channel: any misplaced or misdecoded pixel shows.
inline QImage Pattern(QSize size) {
    QImage image(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            image.setPixel(x, y, qRgb(x * 4 & 0xFF, y * 4 & 0xFF, (x ^ y) & 0xFF));
    return image;
}

// A JPEG of the image, as a camera or an editor would write one.
inline QByteArray Jpeg(const QImage& image, bool progressive = false) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(92);
    writer.setProgressiveScanWrite(progressive);
    if (!writer.write(image)) qFatal("cannot write the JPEG fixture");
    return bytes;
}

inline QString Write(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes) {
    const QString path = dir.filePath(name);
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        qFatal("cannot write a fixture");
    return path;
}

inline QByteArray Encoded(const QImage& image, const char* format) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, format)) qFatal("cannot encode a fixture");
    return bytes;
}

// Any name: the bytes are a 24-bit bitmap (a .dib is one under another name).
inline QString Bmp(const QTemporaryDir& dir, const QString& name, QSize size,
                   QColor colour = Qt::red) {
    return Write(dir, name, Encoded(Filled(size, colour), "BMP"));
}

inline QString Png(const QTemporaryDir& dir, const QString& name, QSize size,
                   QColor colour = Qt::green) {
    return Write(dir, name, Encoded(Filled(size, colour), "PNG"));
}

// A JPEG whose EXIF orientation says "turn 90 degrees clockwise to show".
inline QString RotatedJpeg(const QTemporaryDir& dir, const QString& name, QSize stored) {
    const QString path = dir.filePath(name);
    QImageWriter writer(path, "jpeg");
    writer.setTransformation(QImageIOHandler::TransformationRotate90);
    if (!writer.write(Filled(stored, Qt::blue))) qFatal("cannot write the JPEG fixture");
    return path;
}

// A one-colour GIF, LZW-coded by hand (Qt writes no GIF): 2-bit codes, a clear code
// after every two pixels so that the code width never grows.
inline QString Gif(const QTemporaryDir& dir, const QString& name, QSize size) {
    QByteArray out("GIF89a");
    auto u16 = [&](int v) { out.append(char(v & 0xFF)).append(char((v >> 8) & 0xFF)); };
    u16(size.width());
    u16(size.height());
    out.append(char(0x81)).append(char(0)).append(char(0));  // 4-colour global table
    out.append(
        QByteArray::fromHex("ff8000"
                            "000000"
                            "ffffff"
                            "0000ff"));
    out.append(',');
    u16(0);
    u16(0);
    u16(size.width());
    u16(size.height());
    out.append(char(0)).append(char(2));  // no local table; minimum code size 2

    QByteArray data;
    quint32 acc = 0;
    int bits = 0;
    auto code = [&](int c) {
        acc |= quint32(c) << bits;
        bits += 3;
        while (bits >= 8) {
            data.append(char(acc & 0xFF));
            acc >>= 8;
            bits -= 8;
        }
    };
    const int pixels = size.width() * size.height();
    for (int i = 0; i < pixels; ++i) {
        if (i % 2 == 0) code(4);  // clear
        code(0);
    }
    code(5);  // end
    if (bits > 0) data.append(char(acc & 0xFF));
    for (int i = 0; i < data.size(); i += 255) {
        const QByteArray block = data.mid(i, 255);
        out.append(char(block.size())).append(block);
    }
    out.append(char(0)).append(';');
    return Write(dir, name, out);
}

// An icon file holding the given sizes, each a PNG image, in the order given.
inline QString Icon(const QTemporaryDir& dir, const QString& name, const QList<int>& sides) {
    QList<QByteArray> images;
    for (int side : sides) images << Encoded(Filled(QSize(side, side), Qt::darkCyan), "PNG");
    QByteArray out;
    QDataStream s(&out, QIODevice::WriteOnly);
    s.setByteOrder(QDataStream::LittleEndian);
    s << quint16(0) << quint16(1) << quint16(images.size());
    quint32 offset = 6 + 16 * quint32(images.size());
    for (int i = 0; i < images.size(); ++i) {
        const quint8 side = quint8(sides[i] >= 256 ? 0 : sides[i]);
        s << side << side << quint8(0) << quint8(0) << quint16(1) << quint16(32)
          << quint32(images[i].size()) << offset;
        offset += quint32(images[i].size());
    }
    for (const QByteArray& image : images) s.writeRawData(image.constData(), int(image.size()));
    return Write(dir, name, out);
}

// A photograph whose header claims a size far beyond what the program will allocate
// (20000 by 20000 pixels); only the header is read before it is refused.
inline QString HugeJpeg(const QTemporaryDir& dir, const QString& name) {
    QByteArray bytes = Encoded(Filled(QSize(8, 8), Qt::red), "JPEG");
    const qsizetype sof = bytes.indexOf(QByteArray::fromHex("ffc0"));
    if (sof < 0) qFatal("no frame header in the JPEG fixture");
    for (qsizetype at : {sof + 5, sof + 7}) {
        bytes[at] = char(20000 >> 8);
        bytes[at + 1] = char(20000 & 0xFF);
    }
    return Write(dir, name, bytes);
}

// A PNG cut off in the middle of its pixel data.
inline QString TruncatedPng(const QTemporaryDir& dir, const QString& name) {
    QImage noisy(64, 64, QImage::Format_RGB32);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) noisy.setPixel(x, y, qRgb(x * 4, y * 4, (x * y) & 0xFF));
    const QByteArray bytes = Encoded(noisy, "PNG");
    return Write(dir, name, bytes.left(bytes.size() / 2));
}

// A placeable Windows metafile header: enough to be recognised as one.
inline QString Metafile(const QTemporaryDir& dir, const QString& name) {
    return Write(
        dir, name,
        QByteArray::fromHex("d7cdc69a0000000000000010001060090000000000") + QByteArray(64, '\0'));
}

// --- Reaching controls ---------------------------------------------------------------------

// Makes the window the active one, so that keyboard focus moves as on a desktop.
inline bool Activate(LoadedWindow& lw) {
    lw.w().activateWindow();
    return QTest::qWaitForWindowActive(&lw.w());
}

// Clicks a toolbar button where a person would.
inline void ClickToolbar(LoadedWindow& lw, const char* key) {
    QToolBar* bar = lw.w().Toolbar1;
    QAction* action = bar->findChild<QAction*>(QString::fromLatin1(key));
    if (!action) qFatal("no toolbar button %s", key);
    QWidget* button = bar->widgetForAction(action);
    if (!button) qFatal("toolbar button %s is not shown", key);
    lw.Click(button->mapTo(&lw.w(), button->rect().center()));
}

// A right-click that opens a pop-up menu: the open menu takes the button's release, and the
// pointer moves on once the menu has closed.
inline void MenuClick(LoadedWindow& lw, QPoint at) {
    lw.Press(at, Qt::RightButton);
    lw.Move(at);
}

// Keys typed on the keyboard go to whichever control has the focus.
inline void Type(LoadedWindow& lw, const QString& text) {
    for (QChar c : text) QTest::keyClick(lw.w().windowHandle(), c.toLatin1());
}
inline void Key(LoadedWindow& lw, Qt::Key key) {
    QTest::keyClick(lw.w().windowHandle(), key);
}

// A point inside a windowless element, as a point of the window (fractions from its corner).
inline QPoint PointIn(LoadedWindow& lw, const forms::WindowlessControl& e, double fx = 0.5,
                      double fy = 0.5) {
    return lw.SurfacePointTwips(e.Left() + e.Width() * fx, e.Top() + e.Height() * fy);
}

// The centre of a windowed child of the surface (a resize handle), as a point of the window.
inline QPoint CentreOf(LoadedWindow& lw, const QWidget* child) {
    return child->mapTo(&lw.w(), child->rect().center());
}

}  // namespace kit

// Pictures: reading only regular files, keeping their bytes, saving atomically with the
// cause of a failure, drawing as the classic program did at 1:1 and with the device's detail
// elsewhere, and the fast paths (JPEG parts, large text, PNG encoding, large images) that
// must give what the plain Qt way gives.

#include <fcntl.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QImageWriter>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>
#include <csignal>
#include <future>
#include <optional>
#include <stdexcept>

#include "basics/RuntimeError.h"
#include "basics/Units.h"
#include "forms/ControlArray.h"
#include "forms/ImageControl.h"
#include "forms/Label.h"
#include "forms/PictureBox.h"
#include "forms/QtDialogService.h"
#include "forms/TextBox.h"
#include "imaging/ImageMemory.h"
#include "imaging/JpegLines.h"
#include "imaging/LargeText.h"
#include "imaging/Picture.h"
#include "imaging/PictureDrawing.h"
#include "imaging/PngEncoder.h"
#include "kit/ElementTestKit.h"
#include "kit/FileSizeLimit.h"
#include "kit/ScriptedDialogService.h"

using namespace basics;
using namespace imaging;
using namespace forms;

namespace {
// The surface on the screen, and an image drawn by one painter.
constexpr RenderContext ScreenContext{.target = RenderTarget::Screen};
constexpr RenderContext BitmapContext{.target = RenderTarget::Bitmap};
}  // namespace

namespace {

QString descriptionOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const RuntimeError& e) {
        return e.Description();
    }
    return QString();
}

QByteArray ReadAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A small file system of its own (tmpfs), mounted while the object lives; only root may.
class SmallFileSystem {
public:
    explicit SmallFileSystem(const QString& dir, int kib) : dir_(QFile::encodeName(dir)) {
        const QByteArray options = "size=" + QByteArray::number(kib) + "k";
        mounted_ = ::mount("tmpfs", dir_.constData(), "tmpfs", 0, options.constData()) == 0;
    }
    ~SmallFileSystem() {
        if (mounted_) ::umount2(dir_.constData(), MNT_DETACH);
    }
    bool Mounted() const { return mounted_; }

private:
    QByteArray dir_;
    bool mounted_ = false;
};

// Runs f on a thread and gives up after a while: a call that blocks fails the test instead
// of hanging it. `unblock` is called before waiting for a thread that did not end.
template <class F>
bool FinishesSoon(F f, const std::function<void()>& unblock) {
    auto done = std::async(std::launch::async, f);
    if (done.wait_for(std::chrono::seconds(5)) == std::future_status::ready) return true;
    unblock();
    done.wait();
    return false;
}

// A picture with detail everywhere, so that a pixel drawn from the wrong place shows.
QImage Detailed(QSize size, bool alpha) {
    QImage image(size, alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < size.width(); ++x)
            line[x] = qRgba((x * 7) & 0xFF, (y * 5) & 0xFF, ((x / 16) ^ (y / 16)) * 40 & 0xFF,
                            alpha ? (x + y) & 0xFF : 255);
    }
    return image;
}

QByteArray Encoded(const QImage& image, const char* format,
                   QImageIOHandler::Transformations turn = QImageIOHandler::TransformationNone) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    writer.setTransformation(turn);
    if (!writer.write(image)) qFatal("cannot encode a fixture");
    return bytes;
}

// What Qt's reader makes of a part of a JPEG file, reduced by `reduction`.
QImage ReadersPart(const QByteArray& jpeg, const QRect& part, int reduction) {
    QBuffer buffer;
    buffer.setData(jpeg);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "jpeg");
    reader.setClipRect(part);
    if (reduction > 1) reader.setScaledSize(part.size() / reduction);
    return reader.read().convertToFormat(QImage::Format_RGB32);
}

// One caption as the text of a label is drawn: a font laid out in pixels, its baseline at
// `origin`, on an image `scale` times larger, by DrawLargeText or by Qt's own drawText.
struct Caption {
    QString family;
    int pixels;
    bool bold;
    bool italic;
    QString text;
    QColor colour;
    double scale;

    QFont Font() const {
        QFont f(family);
        f.setPixelSize(pixels);
        f.setBold(bold);
        f.setItalic(italic);
        return f;
    }
    QSize Canvas() const {
        return QSize(int(pixels * (text.size() + 2) * scale), int(pixels * 2.5 * scale));
    }
    QPointF Origin() const { return {2.37, pixels * 1.6 + 0.41}; }
    QImage Drawn(bool ours) const {
        QImage image(Canvas(), QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        p.scale(scale, scale);
        if (ours) {
            if (!DrawLargeText(p, Font(), Origin(), text, colour)) return QImage();
        } else {
            p.setFont(Font());
            p.setPen(colour);
            p.drawText(Origin(), text);
        }
        return image;
    }
};

// How much ink an image holds (white is none), and where its middle is.
struct Ink {
    double mass = 0;
    QPointF centre;
    explicit Ink(const QImage& image) {
        QPointF weighted;
        for (int y = 0; y < image.height(); ++y) {
            const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
            for (int x = 0; x < image.width(); ++x) {
                const QRgb p = line[x];
                const int ink = 255 - std::min({qRed(p), qGreen(p), qBlue(p)});
                mass += ink;
                weighted += QPointF(x + 0.5, y + 0.5) * ink;
            }
        }
        centre = mass > 0 ? weighted / mass : QPointF();
    }
};

// The whole picture smoothly reduced to 1024 pixels on its long side, as the classic program
// reduced it.
QImage ClassicReduced(const QImage& full) {
    return (full.width() > 1024 || full.height() > 1024)
               ? full.scaled(1024, 1024, Qt::KeepAspectRatio, Qt::SmoothTransformation)
               : full;
}

// The picture drawn the way the program drew it before pictures kept their bytes: the
// whole image unscaled, or a copy reduced to 1024 pixels (`reduced`) scaled to the frame.
void ClassicDraw(QPainter& painter, const QImage& full, const QRectF& frame, bool stretch,
                 const QImage& reduced) {
    if (!stretch) {
        painter.drawImage(frame.topLeft(), full);
        return;
    }
    const QSize size(int(std::lround(frame.width())), int(std::lround(frame.height())));
    const qint64 area = qint64(size.width()) * size.height();
    if (area > 16'000'000) {
        painter.drawImage(frame, full);
        return;
    }
    const QImage& source = reduced;
    const bool up = size.width() > source.width() || size.height() > source.height();
    painter.drawImage(
        frame.topLeft(),
        source.scaled(size, Qt::IgnoreAspectRatio,
                      up && area > 4'000'000 ? Qt::FastTransformation : Qt::SmoothTransformation));
}

// A photograph's kind of content: soft light and shapes over the whole, and a sensor's grain;
// the same for the same seed.
QImage PhotoLike(QSize size, quint32 seed) {
    std::vector<double> across(size_t(size.width())), down(size_t(size.height()));
    for (int x = 0; x < size.width(); ++x) across[size_t(x)] = std::sin(x * 0.011 + seed);
    for (int y = 0; y < size.height(); ++y) down[size_t(y)] = std::cos(y * 0.007 + seed);
    QImage image(size, QImage::Format_RGB32);
    quint32 state = seed * 2654435761u + 1;
    for (int y = 0; y < size.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < size.width(); ++x) {
            state ^= state << 13;
            state ^= state >> 17;
            state ^= state << 5;
            const int grain = int(state % 13) - 6;
            const double a = across[size_t(x)], d = down[size_t(y)];
            auto c = [&](double v) { return std::clamp(int(v) + grain, 0, 255); };
            line[x] = qRgb(c(128 + 90 * a * d), c(110 + 80 * d), c(140 + 70 * a));
        }
    }
    return image;
}

// How far apart two images of the same size are: the mean and the largest difference of a
// colour channel.
struct Difference {
    double mean = 0;
    int largest = 0;
    Difference(const QImage& a, const QImage& b) {
        qint64 sum = 0;
        for (int y = 0; y < a.height(); ++y)
            for (int x = 0; x < a.width(); ++x) {
                const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
                for (int d : {qRed(p) - qRed(q), qGreen(p) - qGreen(q), qBlue(p) - qBlue(q)}) {
                    sum += std::abs(d);
                    largest = std::max(largest, std::abs(d));
                }
            }
        mean = double(sum) / (3.0 * a.width() * a.height());
    }
};

// A line of /proc/self/status in MiB: VmHWM, the highest resident memory since the last
// ResetPeak, or VmRSS, what is resident now; -1 where the system does not tell.
double StatusMiB(const QByteArray& key) {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(key + ':'))
            return line.mid(key.size() + 1).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return -1;
}
// Starts the peak over from what is resident now (Linux 4.0 and later).
bool ResetPeak() {
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    return clear.open(QIODevice::WriteOnly) && clear.write("5") == 1;
}

int DifferentPixels(const QImage& a, const QImage& b) {
    if (a.size() != b.size()) return -1;
    int n = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) n += a.pixel(x, y) != b.pixel(x, y);
    return n;
}

}  // namespace

Q_DECLARE_METATYPE(Caption)

class TestImaging : public QObject {
    Q_OBJECT
private slots:
    // A failed save names the real cause and leaves the earlier file as it was.
    void saveFailureGivesTheCause_data() {
        QTest::addColumn<bool>("fileSystem");  // a real full file system, or a process limit
        QTest::addColumn<QString>("cause");
        QTest::newRow("file system full") << true << "no space left on device";
        QTest::newRow("file size limit") << false << "file too large";
    }

    void saveFailureGivesTheCause() {
        QFETCH(bool, fileSystem);
        QFETCH(QString, cause);
        QTemporaryDir dir;
        std::unique_ptr<SmallFileSystem> small;
        if (fileSystem) {
            small = std::make_unique<SmallFileSystem>(dir.path(), 256);
            if (!small->Mounted()) QSKIP("mounting a small file system is not permitted here");
        }
        const QString path = dir.filePath(QStringLiteral("label.bmp"));
        const QByteArray original("the label printed last year, kept byte for byte");
        {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(original);
        }
        QImage image(400, 300, QImage::Format_RGB32);  // a 360,054-byte bitmap
        image.fill(Qt::darkCyan);

        QString message;
        {
            std::unique_ptr<FileSizeLimit> limit;
            if (!fileSystem) limit = std::make_unique<FileSizeLimit>(64 * 1024);
            message = descriptionOf([&] { Picture(image).SavePicture(path); });
        }
        QVERIFY2(message.contains(path), qPrintable(message));
        QVERIFY2(message.contains(cause, Qt::CaseInsensitive), qPrintable(message));
        QVERIFY2(!message.contains(QLatin1String("cancel"), Qt::CaseInsensitive),
                 qPrintable(message));
        QCOMPARE(ReadAll(path), original);
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
                 QStringList{QStringLiteral("label.bmp")});
    }

    // Only a regular file is a picture; nothing else may make the program wait.
    void onlyRegularFilesArePictures_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("cause");
        QTest::newRow("named pipe") << "fifo"
                                    << "not a regular file";
        QTest::newRow("socket") << "socket"
                                << "not a regular file";
        QTest::newRow("endless device") << "device"
                                        << "not a regular file";
        QTest::newRow("folder") << "folder"
                                << "folder";
    }

    void onlyRegularFilesArePictures() {
        QFETCH(QString, kind);
        QFETCH(QString, cause);
        QTemporaryDir dir;
        QString path = dir.filePath(kind);
        const QByteArray native = QFile::encodeName(path);
        int listener = -1;
        if (kind == QLatin1String("fifo")) {
            QCOMPARE(::mkfifo(native.constData(), 0600), 0);
        } else if (kind == QLatin1String("socket")) {
            listener = ::socket(AF_UNIX, SOCK_STREAM, 0);
            sockaddr_un address{};
            address.sun_family = AF_UNIX;
            qstrncpy(address.sun_path, native.constData(), sizeof address.sun_path);
            QCOMPARE(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
            QCOMPARE(::listen(listener, 1), 0);
        } else if (kind == QLatin1String("device")) {
            path = QStringLiteral("/dev/zero");
        } else {
            QVERIFY(QDir(dir.path()).mkdir(kind));
        }

        QString message;
        const bool finished =
            FinishesSoon([&] { message = descriptionOf([&] { Picture::LoadPicture(path); }); },
                         [&] {
                             // Lets a reader stuck in opening the pipe go.
                             const int fd = ::open(native.constData(), O_WRONLY | O_NONBLOCK);
                             if (fd >= 0) ::close(fd);
                         });
        if (listener >= 0) ::close(listener);
        QVERIFY2(finished, "reading the picture blocked");
        QVERIFY2(message.contains(path), qPrintable(message));
        QVERIFY2(message.contains(cause), qPrintable(message));
        if (kind != QLatin1String("folder")) QVERIFY(!message.contains(QLatin1String("folder")));
    }

    // At a 1:1 scale a picture is drawn exactly as it always was, though a large one is drawn
    // from parts decoded again from its bytes; also after a move, and under clips. A bitmap
    // (the classic export) is drawn pixel for pixel as before; the screen draws a stretched
    // photograph from its screen copy as it drew the copy reduced from the whole.
    void picturesDrawAsBefore_data() {
        QTest::addColumn<bool>("alpha");
        QTest::addColumn<QRectF>("frame");
        QTest::addColumn<bool>("stretch");
        QTest::addColumn<int>("clip");  // 0 none, 1 a rectangle, 2 a region of two
        QTest::addColumn<bool>("screen");
        const struct {
            const char* name;
            QRectF frame;
            bool stretch;
        } frames[] = {
            {"unscaled, off the top left", {-300.25, -200.75, 0, 0}, false},
            {"unscaled, at halves", {-0.5, 3.5, 0, 0}, false},
            {"unscaled, inside", {100.6, 50.4, 0, 0}, false},
            {"stretched smaller than the surface", {20.3, 30.7, 453.33, 300.2}, true},
            {"stretched beyond the surface", {-100.5, -50.2, 1500.4, 1100.6}, true},
            {"stretched up, fast", {-900.5, -800.5, 2500.2, 1800.7}, true},
            {"stretched past the painter's limit", {-2000.3, -100.7, 9000, 2000}, true},
        };
        for (const auto& f : frames)
            for (int clip = 0; clip < 3; ++clip)
                for (bool alpha : {false, true})
                    for (bool screen : {true, false})
                        QTest::addRow("%s, clip %d%s, %s", f.name, clip, alpha ? ", alpha" : "",
                                      screen ? "screen" : "bitmap")
                            << alpha << f.frame << f.stretch << clip << screen;
    }

    void picturesDrawAsBefore() {
        QFETCH(bool, alpha);
        QFETCH(QRectF, frame);
        QFETCH(bool, stretch);
        QFETCH(int, clip);
        QFETCH(bool, screen);
        // Large enough for the JPEG to be decoded at half its size for the screen.
        static const QByteArray jpeg = Encoded(Detailed({2100, 1500}, false), "JPEG");
        static const QByteArray png = Encoded(Detailed({1500, 1100}, true), "PNG");
        const Picture picture = Picture::FromBytes(alpha ? png : jpeg, QStringLiteral("p"));
        QVERIFY(!picture.FullyResident());
        const QImage full = picture.Image();
        const QImage reduced = screen ? picture.ScreenCopy() : ClassicReduced(full);
        const RenderContext context = screen ? ScreenContext : BitmapContext;
        if (!stretch) frame.setSize(QSizeF(picture.PixelSize()));

        auto render = [&](auto draw) {
            QImage out(501, 490, QImage::Format_RGB32);
            out.fill(Qt::white);
            QPainter p(&out);
            if (clip == 1) p.setClipRect(QRect(100, 100, 200, 150));
            if (clip == 2) p.setClipRegion(QRegion(40, 40, 100, 100) + QRegion(200, 180, 250, 90));
            draw(p);
            return out;
        };
        PictureCache cache;
        render([&](QPainter& p) {  // where the frame was one drag step earlier
            DrawPicture(p, picture, frame.translated(37.3, -12.9), cache, context);
        });
        const QImage drawn =
            render([&](QPainter& p) { DrawPicture(p, picture, frame, cache, context); });
        const QImage classic =
            render([&](QPainter& p) { ClassicDraw(p, full, frame, stretch, reduced); });
        QCOMPARE(DifferentPixels(drawn, classic), 0);
        // What stays in memory is what the surface can show, not the picture.
        QVERIFY2(cache.Bytes() <= qint64(501 + 2 * 256 + 4) * (490 + 2 * 256 + 4) * 4,
                 qPrintable(QString::number(cache.Bytes())));
    }

    // A large picture keeps its file's bytes and a reduced copy; parts decoded again match the
    // whole picture in every EXIF orientation.
    void pictureKeepsItsBytes_data() {
        QTest::addColumn<int>("turn");
        for (int t = 0; t < 8; ++t) QTest::addRow("orientation %d", t) << t;
    }

    void pictureKeepsItsBytes() {
        QFETCH(int, turn);
        QTemporaryDir dir;
        const QImage stored = Detailed({1300, 1100}, false);
        const QByteArray bytes = Encoded(stored, "JPEG", QImageIOHandler::Transformations(turn));
        const QString path = dir.filePath(QStringLiteral("turned.jpg"));
        {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(bytes);
        }
        const Picture picture = Picture::LoadPicture(path);
        const QSize shown = (turn & QImageIOHandler::TransformationRotate90)
                                ? stored.size().transposed()
                                : stored.size();
        QCOMPARE(picture.PixelSize(), shown);
        QCOMPARE(picture.Width(), PixelsToHimetric(shown.width()));
        QCOMPARE(picture.SourceBytes(), bytes);
        QVERIFY(!picture.FullyResident());
        QCOMPARE(std::max(picture.Reduced().width(), picture.Reduced().height()), 1024);
        QVERIFY(picture.Handle() != 0);

        QImageReader reader(path);
        reader.setAutoTransform(true);
        const QImage whole = reader.read().convertToFormat(QImage::Format_RGB32);
        QCOMPARE(picture.Image(), whole);
        for (const QRect part : {QRect(0, 0, 10, 10), QRect(123, 457, 301, 222),
                                 QRect(shown.width() - 50, shown.height() - 70, 50, 70)})
            QCOMPARE(DifferentPixels(picture.Decode(part), whole.copy(part)), 0);
        const QImage small = picture.Decode(QRect(100, 100, 800, 600), QSize(200, 150));
        QCOMPARE(small.size(), QSize(200, 150));

        // Made in memory: no bytes, and the pixels stay.
        const Picture made(stored);
        QVERIFY(made.SourceBytes().isEmpty());
        QVERIFY(made.FullyResident());
        QCOMPARE(made.PixelSize(), stored.size());
        QVERIFY(made.Handle() != picture.Handle());
    }

    // The screen's copy of a photograph, decoded at a reduced size, is the picture the copy
    // reduced from the whole shows: the same size, the same place and orientation, as smooth.
    // The exports' copy is still reduced from the whole, pixel for pixel as before.
    void screenCopyLooksLikeTheReducedCopy_data() {
        QTest::addColumn<QByteArray>("bytes");
        const QImage photo = PhotoLike({2600, 1900}, 1);
        QTest::newRow("decoded at half size") << kit::Jpeg(photo);
        QTest::newRow("decoded at a quarter") << kit::Jpeg(PhotoLike({4200, 3000}, 2));
        QTest::newRow("progressive") << kit::Jpeg(photo, true);
        QTest::newRow("grey") << kit::Jpeg(photo.convertToFormat(QImage::Format_Grayscale8));
        QTest::newRow("turned a quarter")
            << Encoded(photo, "JPEG", QImageIOHandler::TransformationRotate90);
        QTest::newRow("turned and mirrored")
            << Encoded(photo, "JPEG", QImageIOHandler::TransformationRotate270);
        QTest::newRow("upside down")
            << Encoded(photo, "JPEG", QImageIOHandler::TransformationRotate180);
    }

    void screenCopyLooksLikeTheReducedCopy() {
        QFETCH(QByteArray, bytes);
        const Picture picture = Picture::FromBytes(bytes, QStringLiteral("photo"));
        const QImage screen = picture.ScreenCopy();  // before the exports' copy is made
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        QImageReader reader(&buffer);
        reader.setAutoTransform(true);
        const QImage classic = ClassicReduced(reader.read().convertToFormat(QImage::Format_RGB32));
        QCOMPARE(picture.Reduced(), classic);
        QCOMPARE(screen.size(), classic.size());
        const Difference difference(screen, classic);
        QVERIFY2(difference.mean < 1.0 && difference.largest <= 8,
                 qPrintable(QStringLiteral("mean %1, largest %2")
                                .arg(difference.mean)
                                .arg(difference.largest)));
    }

    // Reading a photograph and showing it on the screen, at its size, stretched, or on a
    // screen of twice the density, never decodes it whole: two of them hold less than half
    // a whole photograph's pixels at any moment.
    void photographsAreNotDecodedWholeForTheScreen_data() {
        QTest::addColumn<QSizeF>("frame");  // empty: not drawn; (0, 0): at its own size
        QTest::addColumn<double>("density");
        QTest::newRow("read") << QSizeF(-1, -1) << 1.0;
        QTest::newRow("at its size") << QSizeF(0, 0) << 1.0;
        QTest::newRow("stretched") << QSizeF(400, 300) << 1.0;
        QTest::newRow("stretched, twice the density") << QSizeF(400, 300) << 2.0;
        QTest::newRow("at its size, twice the density") << QSizeF(0, 0) << 2.0;
    }

    void photographsAreNotDecodedWholeForTheScreen() {
#if defined(__SANITIZE_ADDRESS__)
        QSKIP("the sanitizer's allocator keeps freed memory, so the peak tells nothing here");
#endif
        QFETCH(QSizeF, frame);
        QFETCH(double, density);
        static const QByteArray photograph = kit::Jpeg(PhotoLike({6000, 4000}, 3));
        const double whole = 6000.0 * 4000 * 4 / 1048576;
        QImage surface(QSize(501, 490) * density, QImage::Format_RGB32);
        surface.fill(Qt::white);
        // Copies that own their bytes, as two files read apart.
        const QByteArray first(photograph.constData(), photograph.size());
        const QByteArray second(photograph.constData(), photograph.size());
        if (!ResetPeak()) QSKIP("this system cannot start the peak of resident memory over");
        const double before = StatusMiB("VmRSS");
        {
            std::vector<Picture> pictures;
            std::vector<PictureCache> caches(2);
            for (const QByteArray* bytes : {&first, &second}) {
                pictures.push_back(Picture::FromBytes(*bytes, QStringLiteral("photo")));
                if (frame.width() < 0) continue;
                QPainter p(&surface);
                p.scale(density, density);
                // At its size, the middle of the photograph shows.
                const QRectF target = frame.isEmpty() ? QRectF(QPointF(-2750.5, -1750.5),
                                                               QSizeF(pictures.back().PixelSize()))
                                                      : QRectF(QPointF(40.5, 60.5), frame);
                DrawPicture(p, pictures.back(), target, caches[pictures.size() - 1], ScreenContext);
            }
        }
        const double peak = StatusMiB("VmHWM") - before;
        QVERIFY2(peak < whole / 2, qPrintable(QStringLiteral("%1 MiB").arg(peak)));
    }

    void pictureFromBytesChecksLikeAFile_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("cause");  // empty: a picture
        QTest::newRow("PNG") << Encoded(Detailed({30, 20}, true), "PNG") << QString();
        // 100000 x 100000 claimed by the header of a bitmap with no pixels at all.
        QByteArray huge("BM");
        auto u32 = [&](quint32 v) {
            for (int i = 0; i < 4; ++i) huge.append(char((v >> (8 * i)) & 0xFF));
        };
        auto u16 = [&](quint16 v) { huge.append(char(v & 0xFF)).append(char(v >> 8)); };
        u32(54), u16(0), u16(0), u32(54);
        u32(40), u32(100000), u32(100000), u16(1), u16(24), u32(0), u32(0), u32(2835), u32(2835),
            u32(0), u32(0);
        // Refused by the reader itself, before it allocates anything.
        QTest::newRow("bitmap header claiming 100000 x 100000") << huge << "as a picture";
        // 60000 x 60000 claimed by the frame header of an 8 x 8 JPEG.
        QByteArray jpeg = Encoded(Detailed({8, 8}, false), "JPEG");
        const qsizetype sof = jpeg.indexOf(QByteArray::fromHex("ffc0"));
        for (qsizetype at : {sof + 5, sof + 7}) {
            jpeg[at] = char(60000 >> 8);
            jpeg[at + 1] = char(60000 & 0xFF);
        }
        QTest::newRow("JPEG header claiming 60000 x 60000") << jpeg << "too large (60000 by 60000";
        QTest::newRow("text") << QByteArray("no picture here\n") << "format";
        QTest::newRow("nothing") << QByteArray() << "format";
    }

    void pictureFromBytesChecksLikeAFile() {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, cause);
        Picture picture;
        const QString message = descriptionOf(
            [&] { picture = Picture::FromBytes(bytes, QStringLiteral("design.cdl#3")); });
        if (cause.isEmpty()) {
            QVERIFY2(message.isEmpty(), qPrintable(message));
            QCOMPARE(picture.PixelSize(), QSize(30, 20));
            QCOMPARE(picture.SourceBytes(), bytes);
            QVERIFY(picture.FullyResident());
        } else {
            QVERIFY2(message.contains(QLatin1String("design.cdl#3")), qPrintable(message));
            QVERIFY2(message.contains(cause), qPrintable(message));
            QVERIFY(picture.IsEmpty());
        }
    }

    // Scaled painters get the detail their device has: an export at 600 dpi from the bytes,
    // a PDF at the picture's own resolution.
    void scaledPaintersGetTheirDetail() {
        // Stripes two pixels wide: at half the size they are one pixel, black and white.
        QImage stripes(2400, 2400, QImage::Format_RGB32);
        for (int y = 0; y < stripes.height(); ++y)
            for (int x = 0; x < stripes.width(); ++x)
                stripes.setPixel(x, y, (x / 2) % 2 ? qRgb(255, 255, 255) : qRgb(0, 0, 0));
        const Picture picture = Picture::FromBytes(Encoded(stripes, "PNG"), QStringLiteral("s"));

        QImage out(1250, 1250, QImage::Format_RGB32);
        out.fill(Qt::gray);
        PictureCache cache;
        {
            QPainter p(&out);
            p.scale(6.25, 6.25);
            // 1200 device pixels
            DrawPicture(p, picture, QRectF(0, 0, 192, 192), cache, BitmapContext);
        }
        int contrast = 0;
        for (int x = 100; x < 1100; ++x)
            contrast += std::abs(qGray(out.pixel(x, 600)) - qGray(out.pixel(x + 1, 600)));
        QVERIFY2(contrast / 1000 > 200, qPrintable(QString::number(contrast / 1000)));

        const QString pdfimages = QStandardPaths::findExecutable(QStringLiteral("pdfimages"));
        if (pdfimages.isEmpty()) QSKIP("poppler-utils are not installed");
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("out.pdf"));
        const Picture photo =
            Picture::FromBytes(Encoded(Detailed({1600, 1200}, false), "JPEG"), QStringLiteral("p"));
        {
            QPdfWriter writer(pdf);
            writer.setResolution(600);
            QPainter p(&writer);
            p.scale(6.25, 6.25);
            DrawPicture(p, photo, QRectF(10, 10, 400, 300), cache, {.target = RenderTarget::Pdf});
        }
        QProcess list;
        list.start(pdfimages, {QStringLiteral("-list"), pdf});
        QVERIFY(list.waitForFinished(30000));
        const QString table = QString::fromLocal8Bit(list.readAllStandardOutput());
        QVERIFY2(table.contains(QRegularExpression(QStringLiteral("image\\s+1600\\s+1200"))),
                 qPrintable(table));
    }

    // PNG files read back as the very pixels written, in one band of lines or several.
    void pngFilesReadBackExactly_data() {
        QTest::addColumn<QImage>("image");
        QImage opaque = Detailed({640, 480}, false);
        opaque.setDotsPerMeterX(23622);  // 600 dpi
        opaque.setDotsPerMeterY(11811);
        QTest::newRow("opaque, with its resolution") << opaque;
        QTest::newRow("alpha") << Detailed({333, 257}, true).convertToFormat(QImage::Format_ARGB32);
        QTest::newRow("premultiplied")
            << Detailed({100, 90}, true).convertToFormat(QImage::Format_ARGB32_Premultiplied);
        QTest::newRow("one pixel") << Detailed({1, 1}, false);
        QTest::newRow("tall: several bands") << Detailed({7, 3001}, false);
        QTest::newRow("flat and large") << QImage(3132, 3063, QImage::Format_RGB32);
        QTest::newRow("grey")
            << Detailed({64, 64}, false).convertToFormat(QImage::Format_Grayscale8);
    }

    void pngFilesReadBackExactly() {
        QFETCH(QImage, image);
        if (image.size() == QSize(3132, 3063)) image.fill(0xE0F0FF);
        const QByteArray png = EncodePng(image);
        QImage back;
        QVERIFY(back.loadFromData(png, "PNG"));
        QCOMPARE(back.size(), image.size());
        const auto format = image.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32;
        QCOMPARE(back.convertToFormat(format), image.convertToFormat(format));
        if (image.dotsPerMeterX() == 23622) {
            QCOMPARE(back.dotsPerMeterX(), 23622);
            QCOMPARE(back.dotsPerMeterY(), 11811);
        }
        if (image.size() == QSize(3132, 3063))
            QVERIFY2(png.size() < 200'000, qPrintable(QString::number(png.size())));
    }

    // Images made by NewImage behave as any other: same lines, writable, copied on write,
    // whatever their size (large ones take their pixels from their own mapping).
    void newImagesAreOrdinaryImages_data() {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<int>("format");
        QTest::newRow("tiny") << QSize(1, 1) << int(QImage::Format_RGB32);
        QTest::newRow("600-dpi label") << QSize(3132, 3063) << int(QImage::Format_RGB32);
        QTest::newRow("odd grey lines") << QSize(5001, 1001) << int(QImage::Format_Grayscale8);
        QTest::newRow("empty") << QSize(0, 10) << int(QImage::Format_RGB32);
    }

    void newImagesAreOrdinaryImages() {
        QFETCH(QSize, size);
        QFETCH(int, format);
        const auto f = QImage::Format(format);
        QImage image = NewImage(size, f);
        const QImage plain(size, f);
        QCOMPARE(image.size(), plain.size());
        QCOMPARE(image.isNull(), plain.isNull());
        if (image.isNull()) return;
        QCOMPARE(image.format(), f);
        QCOMPARE(image.bytesPerLine(), plain.bytesPerLine());
        image.fill(Qt::white);
        const QPoint last(size.width() - 1, size.height() - 1);
        image.setPixelColor(last, Qt::black);
        QImage copy = image;
        copy.setPixelColor(QPoint(0, 0), Qt::black);
        QCOMPARE(image.pixelColor(last), QColor(Qt::black));
        QCOMPARE(image.pixelColor(0, 0),
                 size == QSize(1, 1) ? QColor(Qt::black) : QColor(Qt::white));
        QCOMPARE(copy.pixelColor(0, 0), QColor(Qt::black));
    }

    // A photograph reduced while it is decoded lands where the whole one would, to a
    // seventh of a device pixel, also when only a part of it shows.
    void reducedDecodingKeepsThePlace_data() {
        QTest::addColumn<QRectF>("target");  // logical, drawn ten times larger
        QTest::newRow("whole") << QRectF(3.33, 5.71, 150, 120);
        QTest::newRow("cut at the top left") << QRectF(-33.37, -21.13, 150, 120);
        QTest::newRow("cut at the left") << QRectF(-7.77, 2.5, 150, 120);
        QTest::newRow("cut at the bottom right") << QRectF(63.9, 41.7, 150, 120);
    }

    void reducedDecodingKeepsThePlace() {
        QFETCH(QRectF, target);
        // White, with one dark band each way: its middle is easy to find after any scaling.
        const QRect vertical(2400, 0, 128, 3200), horizontal(0, 1600, 4000, 128);
        QImage bands(4000, 3200, QImage::Format_RGB32);
        bands.fill(Qt::white);
        {
            QPainter p(&bands);
            p.fillRect(vertical, Qt::black);
            p.fillRect(horizontal, Qt::black);
        }
        const Picture picture = Picture::FromBytes(Encoded(bands, "JPEG"), QStringLiteral("bands"));
        const double scale = 10;  // 1500 device pixels across: decoded at half size
        QImage out(1800, 1400, QImage::Format_RGB32);
        out.fill(Qt::white);
        {
            QPainter p(&out);
            p.scale(scale, scale);
            PictureCache cache;
            DrawPicture(p, picture, target, cache, BitmapContext);
        }
        // The darkness-weighted middle of a line of device pixels (pixel x covers x to x+1).
        auto middle = [&](bool across, int at) {
            double sum = 0, weighted = 0;
            const int n = across ? out.width() : out.height();
            for (int i = 0; i < n; ++i) {
                const int dark = 255 - qGray(across ? out.pixel(i, at) : out.pixel(at, i));
                sum += dark;
                weighted += dark * (i + 0.5);
            }
            return weighted / sum;
        };
        const double expectedX =
            (target.left() + target.width() * (vertical.left() + vertical.width() / 2.0) / 4000.0) *
            scale;
        const double expectedY =
            (target.top() +
             target.height() * (horizontal.top() + horizontal.height() / 2.0) / 3200.0) *
            scale;
        const int row = int((target.top() + target.height() * 0.25) * scale);
        const int column = int((target.left() + target.width() * 0.25) * scale);
        QVERIFY2(std::abs(middle(true, row) - expectedX) < 0.15,
                 qPrintable(QStringLiteral("%1 for %2").arg(middle(true, row)).arg(expectedX)));
        QVERIFY2(std::abs(middle(false, column) - expectedY) < 0.15,
                 qPrintable(QStringLiteral("%1 for %2").arg(middle(false, column)).arg(expectedY)));
    }

    // Parts of a JPEG decoded line by line are the pixels Qt's reader gives for the same
    // clip and reduction, whether the lines above are skipped or the columns cut.
    void jpegPartsAreTheReadersPixels_data() {
        QTest::addColumn<QByteArray>("jpeg");
        QTest::addColumn<QRect>("part");
        QTest::addColumn<int>("reduction");
        const QImage image = Detailed({203, 157}, false);
        const QList<QPair<const char*, QByteArray>> files{
            {"baseline", Encoded(image, "JPEG")},
            {"progressive", kit::Jpeg(image, true)},
            {"grey", Encoded(image.convertToFormat(QImage::Format_Grayscale8), "JPEG")}};
        const QList<std::tuple<const char*, QRect, int>> parts{
            {"whole", QRect(0, 0, 203, 157), 1},
            {"top lines", QRect(0, 0, 203, 61), 1},
            {"lines below others", QRect(0, 77, 203, 80), 1},
            {"a part inside", QRect(37, 45, 101, 59), 1},
            {"half size", QRect(16, 32, 160, 96), 2},
            {"an eighth", QRect(16, 32, 160, 96), 8}};
        for (const auto& [file, bytes] : files)
            for (const auto& [name, part, reduction] : parts)
                QTest::addRow("%s, %s", file, name) << bytes << part << reduction;
        // Wide enough for the decoder to leave out block columns on both sides of a part.
        const QImage wide = Detailed({703, 121}, false);
        const QList<std::tuple<const char*, QRect, int>> columns{
            {"columns in the middle", QRect(301, 17, 157, 60), 1},
            {"one column", QRect(350, 0, 1, 121), 1},
            {"columns at the right edge", QRect(560, 9, 143, 40), 1},
            {"columns in the middle, half size", QRect(200, 16, 240, 48), 2},
            {"columns in the middle, an eighth", QRect(320, 40, 160, 64), 8}};
        for (const auto& [file, bytes] : QList<QPair<const char*, QByteArray>>{
                 {"wide", Encoded(wide, "JPEG")}, {"wide progressive", kit::Jpeg(wide, true)}})
            for (const auto& [name, part, reduction] : columns)
                QTest::addRow("%s, %s", file, name) << bytes << part << reduction;
    }

    void jpegPartsAreTheReadersPixels() {
        QFETCH(QByteArray, jpeg);
        QFETCH(QRect, part);
        QFETCH(int, reduction);
        const QImage ours = DecodeJpegPart(jpeg, part, reduction);
        QVERIFY(!ours.isNull());
        QCOMPARE(ours.format(), QImage::Format_RGB32);
        QCOMPARE(ours, ReadersPart(jpeg, part, reduction));
    }

    // Where the pixels could differ from the reader's, or the file is damaged, nothing is
    // decoded and the picture is read by Qt as before.
    void jpegPartsLeftToTheReader_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QRect>("part");
        QTest::addColumn<int>("reduction");
        const QByteArray jpeg = Encoded(Detailed({96, 64}, false), "JPEG");
        const QRect whole(0, 0, 96, 64);
        QTest::newRow("cut short") << jpeg.left(jpeg.size() * 2 / 3) << whole << 1;
        QTest::newRow("not a JPEG") << Encoded(Detailed({96, 64}, false), "PNG") << whole << 1;
        QTest::newRow("off the reduction's grid") << jpeg << QRect(3, 0, 32, 32) << 2;
        QTest::newRow("no such reduction") << jpeg << whole << 3;
        QTest::newRow("beyond the picture") << jpeg << QRect(64, 32, 64, 64) << 1;
        QTest::newRow("empty part") << jpeg << QRect() << 1;
        QByteArray cmyk = jpeg;
        const qsizetype sof = cmyk.indexOf(QByteArray::fromHex("ffc0"));
        QVERIFY(sof > 0);
        cmyk[sof + 9] = 4;  // four components announced, three described
        QTest::newRow("frame header damaged") << cmyk << whole << 1;
    }

    void jpegPartsLeftToTheReader() {
        QFETCH(QByteArray, bytes);
        QFETCH(QRect, part);
        QFETCH(int, reduction);
        QVERIFY(DecodeJpegPart(bytes, part, reduction).isNull());
    }

    // Captions enlarged past the size of Qt's glyph cache are drawn from FreeType's glyph
    // images: the same ink, in the same place (within a device pixel), as Qt's own drawing.
    void largeTextInksLikeQt_data() {
        QTest::addColumn<Caption>("caption");
        const QColor black(Qt::black), red(0xC0, 0x30, 0x20);
        QTest::newRow("sans") << Caption{"DejaVu Sans", 16, false, false, "Track 12", black, 6.25};
        QTest::newRow("serif, bold italic")
            << Caption{"DejaVu Serif", 27, true, true, "Side B: Quiet", black, 6.25};
        QTest::newRow("mono, coloured")
            << Caption{"DejaVu Sans Mono", 12, false, false, "01:23 @ 45", red, 6.25};
        QTest::newRow("300 dpi, large")
            << Caption{"DejaVu Sans", 48, true, false, "BIG", black, 3.125};
        QTest::newRow("right to left") << Caption{
            "DejaVu Sans", 16, false, false, QString::fromUtf8("שלום עולם"), black, 6.25};
        QTest::newRow("both directions") << Caption{
            "DejaVu Sans", 16, false, false, QString::fromUtf8("Disc 2 שלום"), black, 6.25};
        QTest::newRow("spaces first")
            << Caption{"DejaVu Serif", 20, false, false, "   indented", black, 6.25};
    }

    void largeTextInksLikeQt() {
        QFETCH(Caption, caption);
        const QImage ours = caption.Drawn(true);
        QVERIFY2(!ours.isNull(), "declined");
        const Ink mine(ours), qts(caption.Drawn(false));
        QVERIFY(qts.mass > 0);
        QVERIFY2(std::abs(mine.mass - qts.mass) < 0.03 * qts.mass,
                 qPrintable(QStringLiteral("ink %1 against %2").arg(mine.mass).arg(qts.mass)));
        QVERIFY2(QLineF(mine.centre, qts.centre).length() < 1,
                 qPrintable(QStringLiteral("middle (%1, %2) against (%3, %4)")
                                .arg(mine.centre.x())
                                .arg(mine.centre.y())
                                .arg(qts.centre.x())
                                .arg(qts.centre.y())));
        if (caption.colour != QColor(Qt::black)) {
            // The darkest pixel is the caption's colour itself.
            QRgb darkest = qRgb(255, 255, 255);
            for (int y = 0; y < ours.height(); ++y)
                for (int x = 0; x < ours.width(); ++x)
                    if (qGray(ours.pixel(x, y)) < qGray(darkest)) darkest = ours.pixel(x, y);
            QCOMPARE(QColor(darkest), caption.colour);
        }
    }

    // Where Qt's drawing is as good and fast, or the caption needs what glyph images do not
    // give, nothing is drawn and the caller draws the text itself.
    void largeTextLeftToQt_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("setting");
        QTest::newRow("screen scale") << "Track"
                                      << "1:1";
        QTest::newRow("glyphs Qt keeps") << "Track"
                                         << "scale 3";
        QTest::newRow("uneven scale") << "Track"
                                      << "uneven";
        QTest::newRow("turned") << "Track"
                                << "turned";
        QTest::newRow("underlined") << "Track"
                                    << "underline";
        QTest::newRow("struck out") << "Track"
                                    << "strikeout";
        QTest::newRow("tab") << "Track\t1"
                             << "";
        QTest::newRow("line break") << "Track\n1"
                                    << "";
        QTest::newRow("PDF") << "Track"
                             << "pdf";
        QTest::newRow("device pixel ratio 2") << "Track"
                                              << "dpr";
    }

    void largeTextLeftToQt() {
        QFETCH(QString, text);
        QFETCH(QString, setting);
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPixelSize(16);
        font.setUnderline(setting == QLatin1String("underline"));
        font.setStrikeOut(setting == QLatin1String("strikeout"));
        QImage image(800, 300, QImage::Format_RGB32);
        image.fill(Qt::white);
        if (setting == QLatin1String("dpr")) image.setDevicePixelRatio(2);
        QByteArray pdfBytes;
        QBuffer pdfBuffer(&pdfBytes);
        pdfBuffer.open(QIODevice::WriteOnly);
        QPdfWriter pdf(&pdfBuffer);
        QPainter p;
        QVERIFY(setting == QLatin1String("pdf") ? p.begin(&pdf) : p.begin(&image));
        if (setting == QLatin1String("uneven"))
            p.scale(6.25, 3);
        else if (setting == QLatin1String("turned")) {
            p.rotate(10);
            p.scale(6.25, 6.25);
        } else if (setting == QLatin1String("scale 3"))
            p.scale(3, 3);
        else if (setting != QLatin1String("1:1"))
            p.scale(6.25, 6.25);
        const QImage before = image;
        QVERIFY(!DrawLargeText(p, font, QPointF(2, 20), text, Qt::black));
        p.end();
        QCOMPARE(image, before);
    }

    // Glyph images keep to the painter's clip, as the bands of a page need.
    void largeTextKeepsToTheClip() {
        const Caption caption{"DejaVu Sans", 16, true, false, "Clipped text", Qt::black, 6.25};
        const QImage whole = caption.Drawn(true);
        QImage clipped(whole.size(), QImage::Format_RGB32);
        clipped.fill(Qt::white);
        const QRect band(0, whole.height() / 2 - 17, whole.width(), 40);
        {
            QPainter p(&clipped);
            p.setClipRect(band);
            p.scale(caption.scale, caption.scale);
            QVERIFY(
                DrawLargeText(p, caption.Font(), caption.Origin(), caption.text, caption.colour));
        }
        for (int y = 0; y < whole.height(); ++y)
            for (int x = 0; x < whole.width(); ++x) {
                const QRgb expected = band.contains(x, y) ? whole.pixel(x, y) : qRgb(255, 255, 255);
                if (clipped.pixel(x, y) != expected)
                    QFAIL(qPrintable(QStringLiteral("pixel (%1, %2)").arg(x).arg(y)));
            }
    }
};

QTEST_MAIN(TestImaging)
#include "tst_imaging.moc"

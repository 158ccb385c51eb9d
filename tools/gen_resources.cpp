// Draws the pictures under resources/: the label-shape templates, their edge
// overlays, the resize handle, the splash photograph and the toolbar icons.
// The pictures are committed; run this only to redraw them:
//     gen_resources <output folder>
// The desktop icons it writes under <output folder>/hicolor belong in desktop/icons/.
//
// Everything is drawn from geometry so that the shapes can be reproduced to the
// pixel. The template masks are what the user sees as the printable label, so
// their black areas must match the design exactly; only the rim greys are free.
// The label shapes come from surface/LabelGeometry, the same numbers the program
// prints from at higher resolutions.

#include <QColor>
#include <QConicalGradient>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "surface/LabelGeometry.h"

namespace {

// ---------------------------------------------------------------------------
// Resize handle

QImage DrawHandle() {
    QImage img(7, 7, QImage::Format_RGB32);
    img.fill(Qt::white);
    for (int i = 0; i < 7; ++i) {
        img.setPixel(i, 0, qRgb(0, 0, 0));
        img.setPixel(i, 6, qRgb(0, 0, 0));
        img.setPixel(0, i, qRgb(0, 0, 0));
        img.setPixel(6, i, qRgb(0, 0, 0));
    }
    return img;
}

// ---------------------------------------------------------------------------
// Splash photograph: two discs on a dark desk. Only the top-left 338 x 228
// pixels are shown and the title is written in white near the top-left
// corner, so that corner stays dark and the front disc reaches into view.

void DrawPhotoDisc(QPainter& p, QPointF c, double r, double tilt) {
    // Soft shadow on the desk, offset towards the bottom right.
    {
        QRadialGradient shadow(c + QPointF(r * 0.08, r * 0.10), r * 1.12);
        shadow.setColorAt(0.0, QColor(0, 0, 0, 170));
        shadow.setColorAt(0.86, QColor(0, 0, 0, 120));
        shadow.setColorAt(1.0, QColor(0, 0, 0, 0));
        p.setPen(Qt::NoPen);
        p.setBrush(shadow);
        p.drawEllipse(c + QPointF(r * 0.08, r * 0.10), r * 1.12, r * 1.12);
    }

    QPainterPath ring;
    ring.addEllipse(c, r, r);
    ring.addEllipse(c, r * 0.11, r * 0.11);
    ring.setFillRule(Qt::OddEvenFill);

    p.save();
    p.setClipPath(ring);

    // Silver base, lighter towards the upper left where the lamp stands.
    QRadialGradient base(c - QPointF(r * 0.35, r * 0.4), r * 1.6);
    base.setColorAt(0.0, QColor(222, 226, 232));
    base.setColorAt(0.5, QColor(160, 166, 176));
    base.setColorAt(1.0, QColor(88, 92, 104));
    p.fillRect(QRectF(c.x() - r, c.y() - r, 2 * r, 2 * r), base);

    // Rainbow sheen of the data side, strongest along two opposite sectors.
    QConicalGradient sheen(c, tilt);
    const QColor hues[] = {QColor(255, 60, 60),  QColor(255, 200, 40), QColor(60, 220, 90),
                           QColor(40, 170, 255), QColor(170, 70, 255), QColor(255, 60, 60)};
    for (int half = 0; half < 2; ++half) {
        const double start = half * 0.5;
        for (int i = 0; i < 6; ++i) {
            QColor h = hues[i];
            h.setAlpha(i == 0 || i == 5 ? 0 : 95);
            sheen.setColorAt(start + 0.02 + i * 0.035, h);
        }
        sheen.setColorAt(start + 0.25, QColor(255, 255, 255, 0));
        sheen.setColorAt(start + 0.45, QColor(255, 255, 255, 0));
    }
    p.fillRect(QRectF(c.x() - r, c.y() - r, 2 * r, 2 * r), sheen);

    // Bright reflections of the lamp in two narrow opposite wedges.
    QConicalGradient glare(c, tilt + 60);
    glare.setColorAt(0.00, QColor(255, 255, 255, 0));
    glare.setColorAt(0.05, QColor(255, 255, 255, 170));
    glare.setColorAt(0.10, QColor(255, 255, 255, 0));
    glare.setColorAt(0.50, QColor(255, 255, 255, 0));
    glare.setColorAt(0.55, QColor(255, 255, 255, 120));
    glare.setColorAt(0.60, QColor(255, 255, 255, 0));
    glare.setColorAt(1.00, QColor(255, 255, 255, 0));
    p.fillRect(QRectF(c.x() - r, c.y() - r, 2 * r, 2 * r), glare);

    // Clear plastic hub: no data there, so it shows the desk dimly.
    QRadialGradient hub(c, r * 0.33);
    hub.setColorAt(0.0, QColor(70, 76, 88, 235));
    hub.setColorAt(0.9, QColor(120, 126, 138, 200));
    hub.setColorAt(1.0, QColor(200, 204, 212, 220));
    p.setPen(Qt::NoPen);
    p.setBrush(hub);
    p.drawEllipse(c, r * 0.33, r * 0.33);
    p.setBrush(QColor(190, 195, 205, 200));
    p.drawEllipse(c, r * 0.17, r * 0.17);
    p.restore();

    // Edge and hole outlines.
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(235, 238, 242, 180), 1.4));
    p.drawEllipse(c, r - 0.7, r - 0.7);
    p.setPen(QPen(QColor(30, 32, 38, 220), 1.2));
    p.drawEllipse(c, r * 0.11, r * 0.11);
    p.setPen(QPen(QColor(230, 232, 238, 140), 1.0));
    p.drawEllipse(c, r * 0.33, r * 0.33);
}

QImage DrawSplash() {
    QImage img(500, 375, QImage::Format_RGB32);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);

    // Dark desk, a little lighter where the lamp falls on it.
    QRadialGradient desk(QPointF(330, 250), 420);
    desk.setColorAt(0.0, QColor(52, 58, 76));
    desk.setColorAt(0.6, QColor(22, 25, 36));
    desk.setColorAt(1.0, QColor(8, 9, 14));
    p.fillRect(img.rect(), desk);

    // Faint wood-like grain so the surface does not look flat.
    for (int i = 0; i < 40; ++i) {
        const double y = i * 9.7 + std::sin(i * 1.7) * 3.0;
        p.setPen(QPen(QColor(255, 255, 255, 6 + (i * 7) % 6), 1.0));
        QPainterPath grain;
        grain.moveTo(0, y);
        grain.cubicTo(160, y + 6 * std::sin(i), 340, y - 5 * std::cos(i), 500, y + 2);
        p.drawPath(grain);
    }

    DrawPhotoDisc(p, QPointF(395, 285), 118, 20);   // the back disc, mostly out of view
    DrawPhotoDisc(p, QPointF(240, 185), 138, 115);  // the front disc, reaching into view

    // Darken the top-left corner where the title is written in white.
    QRadialGradient vignette(QPointF(60, 30), 150);
    vignette.setColorAt(0.0, QColor(0, 0, 0, 150));
    vignette.setColorAt(1.0, QColor(0, 0, 0, 0));
    p.fillRect(img.rect(), vignette);
    return img;
}

// ---------------------------------------------------------------------------
// The program's icon for the desktop: the splash photograph's disc, seen from the
// label side, with a printed label on it. Drawn at each size rather than scaled, so
// that the small ones stay crisp.

QImage DrawAppIcon(int side) {
    QImage img(side, side, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    const QPointF c(side / 2.0, side / 2.0);
    const double r = side * 0.44;
    DrawPhotoDisc(p, c - QPointF(side * 0.02, side * 0.02), r, 115);

    // The printed label: a warm ring between the hub and the rim, with two lines of "text".
    const QPointF lc = c - QPointF(side * 0.02, side * 0.02);
    QPainterPath label;
    label.addEllipse(lc, r * 0.94, r * 0.94);
    label.addEllipse(lc, r * 0.36, r * 0.36);
    label.setFillRule(Qt::OddEvenFill);
    QLinearGradient warm(lc - QPointF(r, r), lc + QPointF(r, r));
    warm.setColorAt(0.0, QColor(255, 190, 60));
    warm.setColorAt(0.55, QColor(235, 90, 60));
    warm.setColorAt(1.0, QColor(150, 40, 110));
    p.setPen(Qt::NoPen);
    p.setBrush(warm);
    p.drawPath(label);
    if (side >= 32) {
        p.setPen(QPen(QColor(255, 255, 255, 230), std::max(1.0, side / 40.0), Qt::SolidLine,
                      Qt::RoundCap));
        p.drawLine(lc + QPointF(-r * 0.45, -r * 0.62), lc + QPointF(r * 0.45, -r * 0.62));
        p.drawLine(lc + QPointF(-r * 0.30, -r * 0.50), lc + QPointF(r * 0.30, -r * 0.50));
    }
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(40, 40, 48, 200), std::max(1.0, side / 64.0)));
    p.drawEllipse(lc, r * 0.94, r * 0.94);
    p.end();
    return img.convertToFormat(QImage::Format_ARGB32);
}

// ---------------------------------------------------------------------------
// Toolbar icons, 32 x 32

constexpr int IconSide = 32;
const QColor kOutline(60, 64, 72);

void Page(QPainter& p, QRectF r, double fold) {
    QPainterPath path;
    path.moveTo(r.left(), r.top());
    path.lineTo(r.right() - fold, r.top());
    path.lineTo(r.right(), r.top() + fold);
    path.lineTo(r.right(), r.bottom());
    path.lineTo(r.left(), r.bottom());
    path.closeSubpath();
    p.setPen(QPen(kOutline, 1.2));
    QLinearGradient g(r.topLeft(), r.bottomRight());
    g.setColorAt(0, Qt::white);
    g.setColorAt(1, QColor(226, 230, 238));
    p.setBrush(g);
    p.drawPath(path);
    if (fold > 0) {
        QPainterPath corner;
        corner.moveTo(r.right() - fold, r.top());
        corner.lineTo(r.right() - fold, r.top() + fold);
        corner.lineTo(r.right(), r.top() + fold);
        corner.closeSubpath();
        p.setBrush(QColor(200, 206, 216));
        p.drawPath(corner);
    }
}

void TextLines(QPainter& p, QRectF r, int lines) {
    p.setPen(QPen(QColor(140, 150, 170), 1.2));
    for (int i = 0; i < lines; ++i) {
        const double y = r.top() + i * 3.5;
        const double right = (i == lines - 1) ? r.left() + r.width() * 0.6 : r.right();
        p.drawLine(QPointF(r.left(), y), QPointF(right, y));
    }
}

void Landscape(QPainter& p, QRectF r) {
    p.setPen(QPen(kOutline, 1.2));
    QLinearGradient sky(r.topLeft(), r.bottomLeft());
    sky.setColorAt(0, QColor(90, 160, 235));
    sky.setColorAt(1, QColor(185, 220, 250));
    p.setBrush(sky);
    p.drawRect(r);
    p.save();
    p.setClipRect(r);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 205, 40));
    p.drawEllipse(QPointF(r.right() - r.width() * 0.25, r.top() + r.height() * 0.3),
                  r.width() * 0.11, r.width() * 0.11);
    QPainterPath hills;
    hills.moveTo(r.left(), r.bottom());
    hills.lineTo(r.left(), r.top() + r.height() * 0.7);
    hills.lineTo(r.left() + r.width() * 0.35, r.top() + r.height() * 0.35);
    hills.lineTo(r.left() + r.width() * 0.6, r.top() + r.height() * 0.65);
    hills.lineTo(r.left() + r.width() * 0.75, r.top() + r.height() * 0.5);
    hills.lineTo(r.right(), r.top() + r.height() * 0.75);
    hills.lineTo(r.right(), r.bottom());
    hills.closeSubpath();
    QLinearGradient grass(r.topLeft(), r.bottomLeft());
    grass.setColorAt(0.3, QColor(90, 175, 70));
    grass.setColorAt(1, QColor(40, 120, 45));
    p.setBrush(grass);
    p.drawPath(hills);
    p.restore();
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(kOutline, 1.2));
    p.drawRect(r);
}

void IconNew(QPainter& p) {
    Page(p, QRectF(7.5, 3.5, 18, 25), 7);
    // A small spark says "new".
    p.setPen(QPen(QColor(240, 170, 20), 1.6, Qt::SolidLine, Qt::RoundCap));
    const QPointF s(8, 6);
    p.drawLine(s + QPointF(-4, 0), s + QPointF(4, 0));
    p.drawLine(s + QPointF(0, -4), s + QPointF(0, 4));
    p.drawLine(s + QPointF(-2.6, -2.6), s + QPointF(2.6, 2.6));
    p.drawLine(s + QPointF(-2.6, 2.6), s + QPointF(2.6, -2.6));
}

void IconSave(QPainter& p) {
    QPainterPath body;
    body.moveTo(4.5, 4.5);
    body.lineTo(24.5, 4.5);
    body.lineTo(27.5, 7.5);
    body.lineTo(27.5, 27.5);
    body.lineTo(4.5, 27.5);
    body.closeSubpath();
    QLinearGradient g(0, 4, 0, 28);
    g.setColorAt(0, QColor(70, 110, 200));
    g.setColorAt(1, QColor(35, 65, 150));
    p.setPen(QPen(QColor(25, 40, 90), 1.2));
    p.setBrush(g);
    p.drawPath(body);
    // Metal shutter with its slot.
    p.setPen(QPen(QColor(90, 95, 105), 1.0));
    p.setBrush(QColor(205, 210, 218));
    p.drawRect(QRectF(9.5, 4.5, 13, 8));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(50, 55, 65));
    p.drawRect(QRectF(17, 6, 3, 5));
    // Paper label.
    p.setPen(QPen(QColor(90, 95, 105), 1.0));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(7.5, 16.5, 17, 11));
    p.setPen(QPen(QColor(150, 160, 180), 1.0));
    p.drawLine(QPointF(9.5, 20), QPointF(22.5, 20));
    p.drawLine(QPointF(9.5, 23.5), QPointF(22.5, 23.5));
}

void IconPrint(QPainter& p) {
    // Sheet going in at the back.
    Page(p, QRectF(9.5, 3.5, 13, 10), 0);
    // Body.
    QLinearGradient g(0, 11, 0, 24);
    g.setColorAt(0, QColor(200, 204, 212));
    g.setColorAt(1, QColor(130, 135, 146));
    p.setPen(QPen(kOutline, 1.2));
    p.setBrush(g);
    p.drawRoundedRect(QRectF(3.5, 11.5, 25, 12), 2.5, 2.5);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(60, 200, 80));
    p.drawEllipse(QPointF(24.5, 15), 1.4, 1.4);
    // Printed sheet coming out at the front.
    Page(p, QRectF(8.5, 19.5, 15, 9), 0);
    TextLines(p, QRectF(11, 22.5, 10, 6), 2);
}

void IconText(QPainter& p) {
    // A serif "T", drawn as an outline so it does not depend on installed fonts.
    QPainterPath t;
    t.moveTo(5, 4);
    t.lineTo(27, 4);
    t.lineTo(27.5, 11);
    t.lineTo(26, 11);
    t.cubicTo(25, 8, 23.5, 7, 21, 7);
    t.lineTo(18, 7);
    t.lineTo(18, 25);
    t.cubicTo(18, 26.3, 19, 26.8, 21.5, 27);
    t.lineTo(21.5, 28.5);
    t.lineTo(10.5, 28.5);
    t.lineTo(10.5, 27);
    t.cubicTo(13, 26.8, 14, 26.3, 14, 25);
    t.lineTo(14, 7);
    t.lineTo(11, 7);
    t.cubicTo(8.5, 7, 7, 8, 6, 11);
    t.lineTo(4.5, 11);
    t.closeSubpath();
    QLinearGradient g(0, 4, 0, 28);
    g.setColorAt(0, QColor(60, 70, 95));
    g.setColorAt(1, QColor(20, 25, 40));
    p.setPen(QPen(QColor(15, 18, 28), 0.8));
    p.setBrush(g);
    p.drawPath(t);
}

void IconPicture(QPainter& p) {
    p.setPen(QPen(kOutline, 1.2));
    p.setBrush(QColor(245, 240, 225));
    p.drawRect(QRectF(2.5, 5.5, 27, 21));
    Landscape(p, QRectF(5.5, 8.5, 21, 15));
}

void IconColor(QPainter& p) {
    // Painter's palette with a thumb hole.
    QPainterPath palette;
    palette.addEllipse(QRectF(2.5, 5.5, 27, 22));
    QPainterPath thumb;
    thumb.addEllipse(QRectF(17, 17, 6, 5));
    QPainterPath notch;
    notch.addEllipse(QRectF(22, 22, 10, 8));
    palette = palette.subtracted(thumb).subtracted(notch);
    QLinearGradient wood(0, 5, 0, 28);
    wood.setColorAt(0, QColor(236, 200, 140));
    wood.setColorAt(1, QColor(196, 150, 90));
    p.setPen(QPen(QColor(120, 80, 40), 1.2));
    p.setBrush(wood);
    p.drawPath(palette);
    const struct {
        QPointF at;
        QColor colour;
    } blobs[] = {
        {{9, 11}, QColor(225, 40, 40)},     {{15.5, 9.5}, QColor(250, 200, 30)},
        {{22, 11}, QColor(40, 170, 60)},    {{8, 18}, QColor(40, 100, 220)},
        {{12.5, 23}, QColor(150, 60, 200)},
    };
    for (const auto& b : blobs) {
        p.setPen(QPen(b.colour.darker(150), 0.8));
        p.setBrush(b.colour);
        p.drawEllipse(b.at, 2.6, 2.6);
    }
}

void IconBgPicture(QPainter& p) {
    // A landscape as the back layer with a page lying on top of it.
    Landscape(p, QRectF(2.5, 3.5, 24, 18));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 60));
    p.drawRect(QRectF(13, 14, 17, 16));
    Page(p, QRectF(11.5, 12.5, 17, 16), 0);
    TextLines(p, QRectF(14, 16.5, 12, 10), 3);
}

void IconAbout(QPainter& p) {
    QRadialGradient g(QPointF(12, 10), 20);
    g.setColorAt(0, QColor(110, 170, 250));
    g.setColorAt(1, QColor(30, 80, 180));
    p.setPen(QPen(QColor(20, 50, 120), 1.2));
    p.setBrush(g);
    p.drawEllipse(QPointF(16, 16), 13.5, 13.5);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawEllipse(QPointF(16, 9.5), 2.3, 2.3);
    QPainterPath stem;
    stem.moveTo(12.5, 13.5);
    stem.lineTo(18, 13.5);
    stem.lineTo(18, 22.5);
    stem.lineTo(20, 22.5);
    stem.lineTo(20, 24.5);
    stem.lineTo(12, 24.5);
    stem.lineTo(12, 22.5);
    stem.lineTo(14, 22.5);
    stem.lineTo(14, 15.5);
    stem.lineTo(12.5, 15.5);
    stem.closeSubpath();
    p.drawPath(stem);
}

void IconOpen(QPainter& p) {
    const QColor edge(150, 105, 20);
    // Back of the folder with its tab.
    QPainterPath back;
    back.moveTo(2.5, 7.5);
    back.lineTo(11.5, 7.5);
    back.lineTo(13.5, 10.5);
    back.lineTo(26.5, 10.5);
    back.lineTo(26.5, 26.5);
    back.lineTo(2.5, 26.5);
    back.closeSubpath();
    p.setPen(QPen(edge, 1.2));
    p.setBrush(QColor(230, 180, 60));
    p.drawPath(back);
    // Sheet peeking out.
    Page(p, QRectF(6.5, 12.5, 17, 10), 0);
    // Front flap, tipped open.
    QPainterPath flap;
    flap.moveTo(6.5, 15.5);
    flap.lineTo(30.5, 15.5);
    flap.lineTo(26.5, 26.5);
    flap.lineTo(2.5, 26.5);
    flap.closeSubpath();
    QLinearGradient g(0, 15, 0, 27);
    g.setColorAt(0, QColor(255, 220, 110));
    g.setColorAt(1, QColor(240, 185, 50));
    p.setPen(QPen(edge, 1.2));
    p.setBrush(g);
    p.drawPath(flap);
}

void IconCopy(QPainter& p) {
    Page(p, QRectF(3.5, 3.5, 15, 19), 5);
    TextLines(p, QRectF(6, 10, 9, 10), 3);
    Page(p, QRectF(12.5, 9.5, 15, 19), 5);
    TextLines(p, QRectF(15, 16, 9, 10), 3);
}

void IconPaste(QPainter& p) {
    // Clipboard.
    QLinearGradient g(0, 4, 0, 30);
    g.setColorAt(0, QColor(200, 150, 90));
    g.setColorAt(1, QColor(160, 110, 60));
    p.setPen(QPen(QColor(110, 70, 30), 1.2));
    p.setBrush(g);
    p.drawRoundedRect(QRectF(3.5, 5.5, 19, 23), 2, 2);
    p.setPen(QPen(QColor(80, 85, 95), 1.0));
    p.setBrush(QColor(200, 205, 212));
    p.drawRoundedRect(QRectF(8.5, 3.5, 9, 5), 1.5, 1.5);
    // Sheet being pasted.
    Page(p, QRectF(13.5, 11.5, 15, 18), 5);
    TextLines(p, QRectF(16, 18, 9, 10), 3);
}

void IconDelete(QPainter& p) {
    QPainterPath cross;
    cross.moveTo(6, 9);
    cross.lineTo(9, 6);
    cross.lineTo(16, 13);
    cross.lineTo(23, 6);
    cross.lineTo(26, 9);
    cross.lineTo(19, 16);
    cross.lineTo(26, 23);
    cross.lineTo(23, 26);
    cross.lineTo(16, 19);
    cross.lineTo(9, 26);
    cross.lineTo(6, 23);
    cross.lineTo(13, 16);
    cross.closeSubpath();
    QLinearGradient g(0, 6, 0, 26);
    g.setColorAt(0, QColor(245, 90, 80));
    g.setColorAt(1, QColor(190, 25, 25));
    p.setPen(QPen(QColor(120, 15, 15), 1.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(g);
    p.drawPath(cross);
}

void IconUndo(QPainter& p) {
    // An arrow that turns back to the left.
    QPainterPath arc;
    arc.moveTo(9, 13);
    arc.cubicTo(14, 8, 26, 8, 26, 17);
    arc.cubicTo(26, 23, 21, 26, 16, 26);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(25, 60, 140), 5.0, Qt::SolidLine, Qt::RoundCap));
    p.drawPath(arc);
    p.setPen(QPen(QColor(70, 130, 220), 2.6, Qt::SolidLine, Qt::RoundCap));
    p.drawPath(arc);
    QPainterPath head;
    head.moveTo(3, 14);
    head.lineTo(13.5, 4.5);
    head.lineTo(14.5, 17.5);
    head.closeSubpath();
    p.setPen(QPen(QColor(25, 60, 140), 1.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(QColor(70, 130, 220));
    p.drawPath(head);
}

QImage DrawIcon(void (*draw)(QPainter&)) {
    QImage img(IconSide, IconSide, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    draw(p);
    p.end();
    return img.convertToFormat(QImage::Format_ARGB32);
}

// The disabled look: no colour, washed out towards white and fainter, the way
// toolbars usually show an unavailable command.
QImage DisabledFrom(const QImage& icon) {
    QImage img = icon.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < img.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < img.width(); ++x) {
            const QRgb c = line[x];
            const int light = 128 + qGray(c) / 2;
            line[x] = qRgba(light, light, light, qAlpha(c) - qAlpha(c) / 4);
        }
    }
    return img;
}

// ---------------------------------------------------------------------------

bool Save(const QImage& img, const QDir& dir, const QString& name, int quality = -1) {
    const QString path = dir.filePath(name);
    if (!img.save(path, nullptr, quality)) {
        std::fprintf(stderr, "gen_resources: cannot write %s\n", qPrintable(path));
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: gen_resources <output folder>\n");
        return 2;
    }
    // Painting into images needs no screen; the offscreen platform keeps this
    // runnable on build machines without a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);

    QDir out(QString::fromLocal8Bit(argv[1]));
    if (!out.mkpath("icons")) {
        std::fprintf(stderr, "gen_resources: cannot create %s/icons\n", argv[1]);
        return 1;
    }

    bool ok = true;
    for (const surface::LabelFormat format : surface::ClassicFormats) {
        const QString stem = QLatin1String(surface::FormatOf(format).resourceStem);
        ok &= Save(surface::TemplateImage(format, surface::Template::Screen), out,
                   stem + "_screen.png");
        ok &= Save(surface::TemplateImage(format, surface::Template::Print), out,
                   stem + "_print.png");
        ok &= Save(surface::EdgeOverlayImage(format), out, stem + "_overlay.png");
    }

    ok &= Save(DrawHandle(), out, "handle.png");
    ok &= Save(DrawSplash(), out, "splash.jpg", 90);

    const struct {
        const char* name;
        void (*draw)(QPainter&);
    } icons[] = {
        {"new", IconNew},
        {"save", IconSave},
        {"print", IconPrint},
        {"text", IconText},
        {"picture", IconPicture},
        {"color", IconColor},
        {"bgpicture", IconBgPicture},
        {"about", IconAbout},
        {"open", IconOpen},
        {"copy", IconCopy},
        {"paste", IconPaste},
        {"delete", IconDelete},
        {"undo", IconUndo},
    };
    for (const auto& i : icons) {
        const QImage icon = DrawIcon(i.draw);
        ok &= Save(icon, out, QStringLiteral("icons/%1.png").arg(QLatin1String(i.name)));
        ok &= Save(DisabledFrom(icon), out,
                   QStringLiteral("icons/%1_disabled.png").arg(QLatin1String(i.name)));
    }

    // The desktop's icon theme folders, installed with the program.
    for (int side : {16, 22, 24, 32, 48, 64, 128, 256}) {
        const QString folder = QStringLiteral("hicolor/%1x%1/apps").arg(side);
        ok &= out.mkpath(folder);
        ok &= Save(DrawAppIcon(side), out,
                   folder + QStringLiteral("/example.quennard_orbelline.Orbelline.png"));
    }

    return ok ? 0 : 1;
}

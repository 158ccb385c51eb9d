#pragma once

// The busy design of the drag and undo benchmarks: 200 text elements in four faces and
// twelve sizes, 20 small pictures among them, optionally a 24-megapixel photograph stretched
// beneath them all, built through the loaded main window. One text element (44) lies among
// pictures and other text, inside the label's shape: the one that is dragged, optionally
// arched around the ring where it stands, so that a drag takes it round the centre.

#include <QTemporaryDir>

#include "kit/TestSupport.h"
#include "window/frmLabel.h"
#include "window/frmPopUp.h"

namespace bench {

class Design {
public:
    explicit Design(bool photograph, bool arched = false) {
        if (photograph) {
            Insert(Photo(QSize(6000, 4000)));
            w().State.SelectedImage = 1;
            w().mnuStretch_Click();
        }
        const char* faces[] = {"Tahoma", "DejaVu Sans", "DejaVu Serif", "DejaVu Sans Mono"};
        for (int i = 0; i < 200; ++i) {
            w().InsertText();
            forms::Label& t = w().lblCD(w().State.NextLabelIndex - 1);
            t.SetFontName(QString::fromLatin1(faces[i % 4]));
            t.SetFontSize(9 + i % 12);
            t.SetFontBold(i % 3 == 0);
            t.SetForeColor(basics::OleColor(i * 0x050301));
            t.Move(600 + (i % 10) * 600, 700 + (i / 10) * 300);
        }
        const QString small = Picture(QSize(60, 40));
        for (int i = 0; i < 20; ++i) {
            forms::ImageControl& p = Insert(small);
            p.Move(900 + (i % 5) * 1200, 1200 + (i / 5) * 1400);
        }
        // The dragged element lies among pictures and other text, inside the label's shape.
        dragged_ = &w().lblCD(44);
        if (arched) {
            imaging::TextShape arch;
            arch.kind = imaging::TextShape::Kind::Arched;
            arch.angle = 337;
            arch.radius = 1900;
            dragged_->SetShape(arch);
            // Arched, it lies across the captions around it; on top of them, as a caption just
            // shaped is, it is the one the press takes.
            dragged_->ZOrder(forms::zorder::BringToFront);
        }
    }

    void Press() {
        grab_ = window_.SurfacePoint(GrabPixel());
        window_.Press(grab_);
    }
    // One step: the pointer travels a few pixels, back and forth, never standing still.
    void Step(int i) {
        static const int along[] = {1, 2, 3, 4, 3, 2};
        const int k = along[i % 6];
        window_.Move(grab_ + QPoint(3 * k, 2 * k), Qt::LeftButton);
    }
    void Release() { window_.Release(grab_); }
    QPointF Where() const { return {dragged_->Left(), dragged_->Top()}; }
    // Where an arched caption is, round the centre.
    double Angle() const { return dragged_->Shape().angle; }
    frmLabel& w() { return window_.w(); }
    LoadedWindow& window() { return window_; }

private:
    // On a letter of the caption: an arched one is taken by its middle glyph, low in its cell,
    // since the cells fan out above the baseline and the arch's middle may fall between two.
    QPointF GrabPixel() const {
        const imaging::ShapedText* shaped = dragged_->Shaped();
        if (!shaped || shaped->Placements().empty()) return dragged_->CaptionMiddle();
        const auto& middle = shaped->Placements()[shaped->Placements().size() / 2];
        return middle.baselineMiddle + 3 * middle.up;
    }

    QString Photo(QSize size) {
        QImage image(size, QImage::Format_RGB32);
        for (int y = 0; y < size.height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
            for (int x = 0; x < size.width(); ++x)
                line[x] = qRgb(x & 0xFF, y & 0xFF, (x ^ y) & 0xFF);
        }
        const QString path = dir_.filePath(QStringLiteral("photo.jpg"));
        image.save(path, "JPEG", 90);
        return path;
    }
    QString Picture(QSize size) {
        QImage image(size, QImage::Format_RGB32);
        image.fill(Qt::darkGreen);
        const QString path = dir_.filePath(QStringLiteral("small.png"));
        image.save(path, "PNG");
        return path;
    }
    forms::ImageControl& Insert(const QString& file) {
        window_.dialogs().AnswerOpen(file);
        w().InsertPicture(false);
        if (!window_.dialogs().CallsOf("MsgBox").empty()) qFatal("insert failed");
        return w().imgBG(w().State.NextImageIndex - 1);
    }

    QTemporaryDir dir_;
    LoadedWindow window_;
    forms::Label* dragged_ = nullptr;
    QPoint grab_;
};

}  // namespace bench

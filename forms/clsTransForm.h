#pragma once

#include <QImage>
#include <QRegion>
#include <cstdint>
#include <vector>

class QWidget;

namespace forms {

class PictureBox;

// Gives a window the outline of its own picture: every pixel of the key colour is cut out
// of the window's region, so that the window is neither drawn nor hit there.
class clsTransForm {
public:
    // A stretch of consecutive key-coloured pixels on one line, both ends inclusive.
    struct Run {
        int line;
        int first;
        int last;
        bool operator==(const Run&) const = default;
    };

    // HorizontalScan: ScanRows (True) reads the picture line by line, anything else column
    // by column.
    static constexpr int16_t ScanRows = -1;

    // Exactly one of Name1 (a form) and Name2 (a picture box) must be given. Afterwards the
    // target keeps a persistent image (AutoRedraw), measures in pixels (ScaleMode 3) and
    // is shaped.
    void ShapeMe(int32_t Color, int16_t HorizontalScan, QWidget* Name1, PictureBox* Name2);

    // The runs of the key colour in an image, line by line; with horizontalScan the lines
    // are rows, otherwise columns. Only the top-left `size` of the image is read (all of it
    // by default); what lies outside the image reads as no colour.
    static std::vector<Run> FindRuns(const QImage& image, int32_t color, bool horizontalScan,
                                     QSize size = QSize());

    // The image's full rectangle less the runs.
    static QRegion RegionWithout(const std::vector<Run>& runs, const QSize& size,
                                 bool horizontalScan);

    const std::vector<Run>& LastRuns() const { return runs_; }
    const QRegion& ShapeRegion() const { return shapeRegion_; }

private:
    std::vector<Run> runs_;
    QRegion shapeRegion_;
};

}  // namespace forms

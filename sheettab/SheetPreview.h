#pragma once

#include <QImage>
#include <QWidget>
#include <functional>

#include "output/SheetLayout.h"

// A picture of the sheet as it will print, the labels' outlines drawn. A click on a label
// reports its position, so that the positions of a half-used sheet can be picked by
// pointing at them.
class SheetPreview : public QWidget {
public:
    // The preview's fixed size in logical pixels: large enough to tell the designs on the
    // labels apart (a sheet's long side gets at least 240 pixels), and the same for every
    // sheet, so that the page around it keeps its size.
    static constexpr QSize Room{240, 240};

    explicit SheetPreview(QWidget* parent = nullptr);

    // The resolution at which a paper of `paperMm` fills the room in this widget's device
    // pixels, so that the picture is drawn without being scaled.
    double DotsPerInch(QSizeF paperMm) const;
    // The picture of the whole paper (from output::RenderSheetPreview at DotsPerInch) and
    // the layout that it shows; a null picture shows nothing.
    void Show(QImage sheet, const output::SheetLayout& layout);

    // Called with the 1-based position of the label clicked.
    std::function<void(int)> PositionClicked;

    // Where the paper's picture stands in the widget (logical pixels).
    QRectF PaperRect() const;
    // The picture shown, at the device pixel ratio it was drawn for.
    const QImage& Sheet() const { return sheet_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    QImage sheet_;
    output::SheetLayout layout_;
};

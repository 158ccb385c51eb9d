#pragma once

#include <QImage>
#include <QWidget>
#include <functional>

#include "output/SheetLayout.h"

// A small picture of the sheet as it will print, the labels' outlines drawn. A click on a
// label reports its position, so that the positions of a half-used sheet can be picked
// by pointing at them.
class SheetPreview : public QWidget {
public:
    explicit SheetPreview(QWidget* parent = nullptr);

    // The picture of the whole paper (from output::RenderSheetPreview) and the layout that
    // it shows; an empty layout name shows nothing.
    void Show(const QImage& sheet, const output::SheetLayout& layout);

    // Called with the 1-based position of the label clicked.
    std::function<void(int)> PositionClicked;

    QSize sizeHint() const override { return {180, 240}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    // Where the paper's picture stands in the widget.
    QRectF PaperRect() const;

    QImage sheet_;
    output::SheetLayout layout_;
};

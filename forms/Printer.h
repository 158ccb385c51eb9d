#pragma once

#include <QPainter>
#include <QPrinter>
#include <memory>

#include "imaging/Picture.h"

namespace forms {

// The printer object: pictures painted at their natural size (96 pixels to the inch) from
// the page's top-left corner, or anything drawn on its painter at the printer's own
// resolution, sent as one page by EndDoc.
class Printer {
public:
    explicit Printer(QPrinter& printer) : printer_(printer) {}

    // x and y in twips from the page's top-left corner.
    void PaintPicture(const imaging::Picture& picture, double x = 0, double y = 0);
    // The page's painter, from the paper's corner, begun on first use; raises a
    // RuntimeError naming the printer (or file) when the page cannot be begun.
    QPainter& Painter();
    void EndDoc();

private:
    QPrinter& printer_;
    std::unique_ptr<QPainter> painter_;
};

}  // namespace forms

#pragma once

class QPainter;
class QRectF;

namespace merge {
struct Record;
}

namespace imaging {

class Picture;

// Where a drawing goes. It decides how pictures and text are drawn, so it is said once by
// whoever starts the drawing and handed down to every picture and caption, never guessed
// from the painter on the way.
enum class RenderTarget {
    Screen,       // a window, at its device pixel ratio
    Bitmap,       // an image drawn by one painter: the 1:1 bitmap, previews
    BandedImage,  // a band of lines of a large image, drawn beside the other bands on threads
    Printer,      // a printer's page: the printer gets the pictures' own pixels
    Pdf,          // a PDF file: shapes and text stay vectors, pictures their own pixels
};

// Whether a drawing may use and refresh the copies that each picture element keeps between
// paints (scaled, cut or decoded parts of its picture), or works from copies of its own.
enum class PictureCachePolicy {
    // The screen and one-off images: a paint seldom has to decode or scale again.
    Shared,
    // Bands drawn on several threads at once must not share a cache, and an export must not
    // overwrite the copies the screen keeps.
    OwnCopies,
};

// Takes pictures in its own form instead of their pixels: the PDF export passes JPEG files
// into the PDF as their bytes.
class PictureSink {
public:
    virtual ~PictureSink() = default;
    // Draws `picture` into `target` (painter units) its own way; false, having drawn
    // nothing, when it cannot take this picture, which is then drawn from its pixels.
    virtual bool DrawPicture(QPainter& painter, const Picture& picture, const QRectF& target) = 0;
};

struct RenderContext {
    RenderTarget target = RenderTarget::Bitmap;
    PictureCachePolicy pictureCache = PictureCachePolicy::Shared;
    PictureSink* pictureSink = nullptr;  // not owned; may be null
    // The disc of a run being drawn: captions show their fields (${name}, ${disc}, ...) filled
    // from it. Null: captions show what was typed, field names and all. Not owned.
    const merge::Record* record = nullptr;

    // Printers and PDFs keep what they are given: pictures go out at their own resolution
    // and text as text.
    bool KeepsSourcePixels() const {
        return target == RenderTarget::Printer || target == RenderTarget::Pdf;
    }
};

}  // namespace imaging

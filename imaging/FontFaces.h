#pragma once

class QRawFont;

namespace imaging {

// What FreeType makes of a font face, for the drawings that render glyph images themselves.
struct FaceKind {
    bool greyOutlines = false;  // outlines without colour layers or colour bitmaps
    bool quadratic = false;     // TrueType outlines, as opposed to PostScript (cubic) ones
};

// Asked once per face and kept: the font's tables are copied out to answer. Safe to call from
// several threads at once.
FaceKind KindOfFace(const QRawFont& font);

}  // namespace imaging

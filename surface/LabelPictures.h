#pragma once

#include <QImage>
#include <QRegion>

#include "imaging/Picture.h"
#include "surface/LabelFormat.h"

// The formats' template pictures as the program uses them, read once from the resources (or
// drawn once from a piece's geometry).
namespace surface {

// The print mask shows everywhere but on its black pixels, which is where the label is: its
// picture, and the region its window keeps once shaped.
const QImage& PrintMaskImage(LabelFormat format);
const QRegion& PrintMaskRegion(LabelFormat format);
// The edge overlay laid over a staged rendering.
const imaging::Picture& Overlay(LabelFormat format);
// A mask's template picture, as its window shows it: the resource of a classic format, drawn
// from the geometry for a piece.
QImage MaskImage(LabelFormat format, Template which);

}  // namespace surface

#pragma once

#include <QRect>

#include "basics/Units.h"

// The classic formats' design surface: its size, and the line that new and resized elements
// centre on. Every other format's surface comes from its record (LabelFormat.h).
namespace surface {

constexpr int SurfaceWidthPixels = 501;
constexpr int SurfaceHeightPixels = 490;
constexpr double SurfaceWidthTwips = SurfaceWidthPixels * basics::TwipsPerPixel;    // 7515
constexpr double SurfaceHeightTwips = SurfaceHeightPixels * basics::TwipsPerPixel;  // 7350
// The classic surface in its own pixels.
constexpr QRect SurfaceRect(0, 0, SurfaceWidthPixels, SurfaceHeightPixels);

// New elements on a classic format are centred about x = 3580 twips, not about the surface's
// middle: their left edge is (TwiceCentreLine - width) / 2.
constexpr double TwiceCentreLine = 7160;

}  // namespace surface

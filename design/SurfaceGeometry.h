#pragma once

// The design surface's size, and the line that new and resized elements centre on.
namespace surface {

constexpr double SurfaceWidthTwips = 7515;
constexpr double SurfaceHeightTwips = 7350;
constexpr int SurfaceWidthPixels = 501;
constexpr int SurfaceHeightPixels = 490;

// New elements are centred about x = 3580 twips, not about the surface's middle: their
// left edge is (TwiceCentreLine - width) / 2.
constexpr double TwiceCentreLine = 7160;

}  // namespace surface

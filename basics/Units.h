#pragma once

#include <cstdint>

namespace basics {

// A logical pixel is 1/96 inch: the design surface, the saved bitmap and true-size prints
// all count in it.
constexpr int PixelsPerInch = 96;
constexpr double MillimetresPerInch = 25.4;
constexpr double MillimetresPerPixel = MillimetresPerInch / PixelsPerInch;
constexpr int PointsPerInch = 72;
constexpr double MillimetresPerPoint = MillimetresPerInch / PointsPerInch;

// Lengths and positions of controls are in twips, 15 to a logical pixel.
constexpr int TwipsPerPixel = 15;

// The run time's conversion of a floating value to a 16-bit integer: nearest whole number,
// halves to the even neighbour, and an overflow error outside -32768..32767.
int16_t CInt(double value);

// The same for 32-bit integers.
int32_t CLng(double value);

// Widgets sit on whole pixels: twips are rounded the same way as everywhere else.
int TwipsToPixels(double twips);
constexpr double PixelsToTwips(double pixels) {
    return pixels * TwipsPerPixel;
}

// Pictures report their size in HIMETRIC (hundredths of a millimetre) at 96 pixels per inch.
constexpr int HimetricPerInch = 2540;
int32_t PixelsToHimetric(int pixels);

}  // namespace basics

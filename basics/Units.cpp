/*
 * Rounds floating values to 16- and 32-bit integers, halves to even, raising an Overflow
 * RuntimeError for NaN or out-of-range results; twips and pixel conversions go through the same
 * rounding.
 */
#include "basics/Units.h"

#include <cmath>

#include "basics/RuntimeError.h"

namespace basics {

namespace {
double RoundHalfEven(double value) {
    // Under the default rounding mode, 2.5 gives 2 and 3.5 gives 4.
    return std::nearbyint(value);
}  // default FE_TONEAREST

[[noreturn]] void Overflow() {
    throw RuntimeError(err::Overflow, QStringLiteral("Overflow"));
}
}  // namespace

int16_t CInt(double value) {
    if (std::isnan(value)) Overflow();
    const double r = RoundHalfEven(value);
    // Checked after rounding: 32767.4 passes as 32767, while 32767.5 rounds to 32768 and
    // overflows.
    if (r < -32768.0 || r > 32767.0) Overflow();
    return static_cast<int16_t>(r);
}

int32_t CLng(double value) {
    if (std::isnan(value)) Overflow();
    const double r = RoundHalfEven(value);
    if (r < -2147483648.0 || r > 2147483647.0) Overflow();
    return static_cast<int32_t>(r);
}

int TwipsToPixels(double twips) {
    return CLng(twips / TwipsPerPixel);
}

int32_t PixelsToHimetric(int pixels) {
    // For example, 96 pixels give 2540.
    return CLng(pixels * double(HimetricPerInch) / PixelsPerInch);
}

}  // namespace basics

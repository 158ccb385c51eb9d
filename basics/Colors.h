/*
 * Converts between QColor and colours packed as 0x00BBGGRR; for example 0x0000FF gives red 255,
 * and alpha is dropped both ways.
 */
#pragma once

#include <QColor>
#include <cstdint>

namespace basics {

// Colours travel through the program as 0x00BBGGRR values.
using OleColor = uint32_t;
constexpr OleColor White = 0xFFFFFF;
constexpr OleColor Black = 0x000000;

inline QColor ToQColor(OleColor c) {
    return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}
inline OleColor FromQColor(const QColor& c) {
    return OleColor(c.red()) | (OleColor(c.green()) << 8) | (OleColor(c.blue()) << 16);
}
inline OleColor FromRgb(QRgb rgb) {
    return FromQColor(QColor(rgb));
}

}  // namespace basics

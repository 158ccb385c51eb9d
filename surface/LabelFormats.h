#pragma once

#include <QImage>
#include <QRegion>
#include <QString>

#include "platform/Picture.h"

namespace surface {

// One label format: its caption, the template pictures of its masks and edge overlay,
// and where new elements start on it.
struct LabelFormat {
    const char* caption;
    const char* screenMask;  // resource paths
    const char* printMask;
    const char* overlay;
    double newElementTop;  // twips
};

constexpr int FormatCount = 4;

// By index: 0 Standard, 1 Jewel Case, 2 Mini Case, 3 Mini Disk. An index out of range
// gives Standard.
const LabelFormat& FormatOf(int format);

// The format's pictures, read once. The print mask shows everywhere but on its black
// pixels, which is where the label is.
const QImage& PrintMaskImage(int format);
const QRegion& PrintMaskRegion(int format);
const platform::Picture& Overlay(int format);

}  // namespace surface

#pragma once

#include <QtGlobal>

namespace platform {

// Text drawn large (a label at 600 dpi: 100 to 500 device pixels a glyph) goes through
// Qt's glyph cache instead of being filled as outlines, which is several times faster and
// looks the same. Qt reads the limit once, at the first text it draws: call this before
// the application object is made. A limit set in the environment is left alone.
inline void UseLargeGlyphCache() {
    if (!qEnvironmentVariableIsSet("QT_MAX_CACHED_GLYPH_SIZE"))
        qputenv("QT_MAX_CACHED_GLYPH_SIZE", "512");
}

}  // namespace platform

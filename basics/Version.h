#pragma once

#include <QString>

namespace basics {

// The program's version as it is shown (the title bar, the about box, --version): the
// project's version, major.minor.patch.
inline QString Version() {
    return QStringLiteral("%1.%2.%3")
        .arg(ORBELLINE_VERSION_MAJOR)
        .arg(ORBELLINE_VERSION_MINOR)
        .arg(ORBELLINE_VERSION_PATCH);
}

}  // namespace basics

#pragma once

#include <QFont>
#include <QString>

namespace forms {

// The program's face font is Tahoma. Debian's fonts-wine ships a clone of it in a folder that
// fontconfig does not search: its files are registered with the application when they
// exist; without them Qt falls back quietly to the system's sans font.
inline const QString FaceFamily = QStringLiteral("Tahoma");
void RegisterTahoma();

// The face font at a size in points.
QFont FaceFont(double points);

}  // namespace forms

/*
 * Makes the Tahoma clone's font files known to Qt when they are present, and builds face fonts at
 * a point size.
 */
#include "forms/FaceFont.h"

#include <QFile>
#include <QFontDatabase>

namespace forms {

void RegisterTahoma() {
    for (const char* file :
         {"/usr/share/wine/fonts/tahoma.ttf", "/usr/share/wine/fonts/tahomabd.ttf"})
        if (QFile::exists(QString::fromLatin1(file)))
            QFontDatabase::addApplicationFont(QString::fromLatin1(file));
}

QFont FaceFont(double points) {
    QFont font(FaceFamily);
    font.setPointSizeF(points);
    return font;
}

}  // namespace forms

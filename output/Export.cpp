// TEMPORARY stand-in so that this branch builds and tests before the real exports land;
// drop this file in favour of the real one at merge.
#include "output/Export.h"

#include <QFileInfo>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>

#include "design/Document.h"
#include "output/Render.h"
#include "output/SheetLayout.h"
#include "output/SheetPrinter.h"
#include "platform/RuntimeError.h"

namespace output {

using platform::RuntimeError;

ExportKind ExportKindForFile(const QString& fileName, ExportKind fallback) {
    const QString suffix = QFileInfo(fileName).suffix().toLower();
    if (suffix == QLatin1String("bmp")) return ExportKind::Bitmap;
    if (suffix == QLatin1String("png")) return ExportKind::Png;
    if (suffix == QLatin1String("pdf")) return ExportKind::Pdf;
    if (suffix == QLatin1String("orbl")) return ExportKind::Design;
    return fallback;
}

void ExportDesign(const design::Document& document, const QString& fileName, ExportKind kind,
                  int dpi) {
    const QImage image = RenderDesign(document);
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        throw RuntimeError(
            platform::err::PathFileAccess,
            QStringLiteral("'%1' cannot be written: %2.").arg(fileName, file.errorString()));
    bool ok = true;
    if (kind == ExportKind::Pdf) {
        QPdfWriter writer(&file);
        writer.setResolution(96);
        writer.setPageSize(QPageSize(QSizeF(501, 490) / 96 * 25.4, QPageSize::Millimeter));
        writer.setPageMargins(QMarginsF());
        QPainter painter(&writer);
        painter.drawImage(0, 0, image);
    } else if (kind == ExportKind::Png) {
        QImage scaled = image.scaled(image.size() * dpi / 96);
        scaled.setDotsPerMeterX(qRound(dpi / 0.0254));
        scaled.setDotsPerMeterY(qRound(dpi / 0.0254));
        ok = scaled.save(&file, "PNG");
    } else {
        ok = image.save(&file, "BMP");
    }
    if (!ok || !file.commit())
        throw RuntimeError(
            platform::err::PathFileAccess,
            QStringLiteral("'%1' cannot be written: %2.").arg(fileName, file.errorString()));
}

void ExportSheet(const design::Document& document, const QString& fileName,
                 const QString& layoutName, const QList<int>& positions) {
    const SheetLayoutSet set = LoadSheetLayouts();
    const SheetLayout* layout = FindSheetLayout(set.layouts, layoutName);
    if (!layout)
        throw RuntimeError(platform::err::InvalidPropertyValue,
                           QStringLiteral("There is no sheet layout named '%1'.").arg(layoutName));
    const QImage image = RenderDesign(document);
    SheetDesign design{[image](QPainter& p) { p.drawImage(0, 0, image); }, QPointF(250.5, 249),
                       QSizeF(442, 442)};
    QPdfWriter writer(fileName);
    SheetChoice choice;
    choice.layoutName = layoutName;
    choice.positions = positions;
    PrintSheets(writer, *layout, choice, design);
}

}  // namespace output

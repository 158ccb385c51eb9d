#include <QPrinter>
#include <exception>

#include "app/frmLabel.h"
#include "output/Render.h"
#include "platform/DialogService.h"
#include "platform/Printer.h"
#include "platform/RuntimeError.h"

using namespace platform;

namespace {

// Ask before replacing, no read-only box, the explorer-style dialog with long names.
constexpr int32_t SaveFlags = 0x280006;

}  // namespace

void frmLabel::OutputDesign(bool toPrinter) {
    try {
        ShowMove(0);
        txtCD->setVisible(false);

        picTMP = Picture(output::RenderSurface(Doc));
        picFinal = Picture(output::ApplyOverlay(picTMP.Image(), imgTMP));

        if (toPrinter) {
            cdlPrint.CancelError = true;
            QPrinter printer(QPrinter::HighResolution);
            cdlPrint.ShowPrinter(printer);
            Printer page(printer);
            page.PaintPicture(picFinal, 0, 0);
            page.EndDoc();
            return;
        }

        Saved = false;
        cdlSave.DialogTitle = QStringLiteral("Save As");
        cdlSave.DefaultExt = QStringLiteral("*.bmp");
        cdlSave.Filter = QStringLiteral("Windows Bitmap (*.bmp) |*.bmp");
        cdlSave.FileName.clear();
        cdlSave.Flags = SaveFlags;
        cdlSave.CancelError = true;
        cdlSave.ShowSave();
        if (cdlSave.FileName.isEmpty()) return;

        picFinal.SavePicture(cdlSave.FileName);
        Saved = true;
        MsgBox(
            QStringLiteral("File saved as '") + cdlSave.FileName + QStringLiteral("'") + TenSpaces,
            mb::Information, QStringLiteral("Success"));
    } catch (const RuntimeError& e) {
        // A failure before the save dialog must not leave an earlier save's True behind:
        // the new-design command and the close check would then throw the design away.
        if (!toPrinter) Saved = false;
        if (e.Number() == err::CancelSelected) return;
        ShowError(e.Description());
    } catch (const std::exception& e) {
        if (!toPrinter) Saved = false;
        ShowError(QString::fromLocal8Bit(e.what()));
    }
}

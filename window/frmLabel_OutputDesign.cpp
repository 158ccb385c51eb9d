#include <QPrinter>
#include <QPrinterInfo>
#include <exception>

#include "basics/RuntimeError.h"
#include "design/DesignFile.h"
#include "forms/BusyCursor.h"
#include "forms/DialogService.h"
#include "forms/Printer.h"
#include "output/DiscRun.h"
#include "output/Export.h"
#include "output/LabelTemplates.h"
#include "output/Render.h"
#include "output/SheetLayout.h"
#include "output/SheetPrinter.h"
#include "sheettab/LabelSheetTab.h"
#include "window/frmLabel.h"

using namespace basics;
using namespace imaging;
using namespace forms;

namespace {

// Printers get the pictures' own pixels and text as text; what they draw leaves the
// copies the screen keeps as they are.
constexpr imaging::RenderContext PrinterContext{
    .target = imaging::RenderTarget::Printer,
    .pictureCache = imaging::PictureCachePolicy::OwnCopies};

// Ask before replacing, no read-only box, the explorer-style dialog with long names.
constexpr int32_t SaveFlags =
    ofn::OverwritePrompt | ofn::HideReadOnly | ofn::Explorer | ofn::LongNames;

// The types the design is saved as, in the save dialog's order: the classic bitmap first
// and by default, then print-grade pictures, then the design itself.
struct SaveType {
    const char* description;
    const char* pattern;
    output::ExportKind kind;
    int dpi;
};
constexpr SaveType SaveTypes[] = {
    {"Windows Bitmap (*.bmp) ", "*.bmp", output::ExportKind::Bitmap, 96},
    {"PNG Image, 300 dpi (*.png)", "*.png", output::ExportKind::Png, 300},
    {"PNG Image, 600 dpi (*.png)", "*.png", output::ExportKind::Png, 600},
    {"PDF Document (*.pdf)", "*.pdf", output::ExportKind::Pdf, 0},
    {"Quennard Orbelline Design (*.orbl)", "*.orbl", output::ExportKind::Design, 0},
};

QString SaveFilter() {
    QStringList pairs;
    for (const SaveType& t : SaveTypes)
        pairs << QString::fromLatin1(t.description) + QLatin1Char('|') +
                     QString::fromLatin1(t.pattern);
    return pairs.join(QLatin1Char('|'));
}

// What the name asks for: a typed extension that names a type picks it (a .png typed
// under another type gives 600 dpi); any other name is written as the chosen type.
SaveType ChosenType(const QString& fileName, int filterIndex) {
    const int count = int(std::size(SaveTypes));
    const SaveType& chosen =
        SaveTypes[filterIndex >= 1 && filterIndex <= count ? filterIndex - 1 : 0];
    const output::ExportKind kind = output::ExportKindForFile(fileName, chosen.kind);
    if (kind == chosen.kind) return chosen;
    for (const SaveType& t : SaveTypes)
        if (t.kind == kind && (kind != output::ExportKind::Png || t.dpi == 600)) return t;
    return chosen;
}

// A printer of the print system, not a file the dialog writes (nor no printer at all).
bool IsPrintQueue(const QPrinter& printer) {
    return printer.outputFormat() == QPrinter::NativeFormat && printer.outputFileName().isEmpty() &&
           !printer.printerName().isEmpty();
}

// The dialog lists the printers as they were when it opened, and one may be gone by the time
// the print is sent: Qt then drops the job without a word (and a QPrinter told a name that
// is gone keeps its previous printer). So the printer is looked for before the print is
// sent, and again after.
void CheckPrinterIsThere(const QPrinter& printer, const QString& name) {
    if (!IsPrintQueue(printer) || QPrinterInfo::availablePrinterNames().contains(name)) return;
    throw RuntimeError(err::PathFileAccess,
                       QStringLiteral("The printer '%1' is no longer there: nothing was printed. "
                                      "Choose another printer and print again.")
                           .arg(name));
}

// A stopped printer takes the print into its queue and keeps it there: said once it is sent,
// so that nobody waits at the printer or prints it twice.
bool PrinterIsStopped(const QPrinter& printer) {
    return IsPrintQueue(printer) &&
           QPrinterInfo::printerInfo(printer.printerName()).state() == QPrinter::Error;
}

void TellIfStopped(const QPrinter& printer, bool stopped) {
    if (stopped)
        ShowError(QStringLiteral("The printer '%1' is stopped: the print waits in its queue and "
                                 "prints once the printer is started again.")
                      .arg(printer.printerName()));
}

}  // namespace

void frmLabel::OutputDesign(bool toPrinter) {
    try {
        ShowMove(elements::selection::None);
        txtCD->setVisible(false);

        // The classic bitmap, by the same routine as the command line's export.
        picFinal = Picture(output::RenderDesign(Doc));

        if (toPrinter) {
            PrintDesign();
            return;
        }

        Saved = false;
        cdlSave.DialogTitle = QStringLiteral("Save As");
        cdlSave.DefaultExt = QStringLiteral("*.bmp");
        cdlSave.Filter = SaveFilter();
        cdlSave.FilterIndex = 1;
        cdlSave.FileName.clear();
        cdlSave.Flags = SaveFlags;
        cdlSave.CancelError = true;
        cdlSave.ShowSave();
        if (cdlSave.FileName.isEmpty()) return;

        const SaveType type = ChosenType(cdlSave.FileName, cdlSave.FilterIndex);
        if (type.kind == output::ExportKind::Bitmap) {
            picFinal.SavePicture(cdlSave.FileName);
        } else {
            BusyCursor busy;
            output::ExportDesign(Doc, cdlSave.FileName, type.kind, type.dpi);
        }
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

void frmLabel::PrintDesign() {
    cdlPrint.CancelError = true;
    QPrinter printer(QPrinter::HighResolution);
    // The "Label sheet" page of the print dialog: a plain page at the top-left corner
    // unless the user picks a sheet layout there. Skipped label templates are told on the
    // error output, one line each: a box for each would bury the dialog.
    const output::SheetLayoutSet sheets = [] {
        BusyCursor busy;
        return output::LoadAllSheetLayouts();
    }();
    if (!sheets.error.isEmpty()) ShowError(sheets.error);
    LabelSheetTab tab(sheets.layouts, Doc.Format, printer.printerName());
    const output::SheetDesign design = output::SheetDesignOf(Doc);
    tab.SetDesign(design);
    // The dialog's printer is told its PDF file only once the dialog is accepted: the page
    // asks the dialog.
    tab.PrintCalibrationPage = [this, &tab](const output::SheetLayout& layout,
                                            const output::SheetCalibration& calibration,
                                            const QString& printerName) {
        RunHandler(
            [&] { PrintCalibrationPage(layout, calibration, printerName, tab.OutputFileName()); });
    };
    tab.SetDocument(&Doc);
    tab.ChooseDataFile = [] {
        CommonDialog open;
        open.DialogTitle = QStringLiteral("Data file for the run");
        open.Filter = QStringLiteral(
            "Data files (*.csv;*.tsv;*.tab;*.txt)|*.csv;*.tsv;*.tab;*.txt|All files (*.*)|*.*");
        open.Flags = ofn::FileMustExist | ofn::HideReadOnly;
        open.CancelError = false;
        open.ShowOpen();
        return open.FileName;
    };
    tab.ChooseDesignFile = [] {
        // A dialog of its own: the window's open dialog keeps its settings.
        CommonDialog open;
        open.DialogTitle = QStringLiteral("Design for the position");
        open.Filter = design::DesignFileFilter;
        open.Flags = ofn::FileMustExist | ofn::HideReadOnly;
        open.CancelError = false;
        open.ShowOpen();
        return open.FileName;
    };
    cdlPrint.OptionTabs = {&tab};
    struct Detach {
        CommonDialog& dialog;
        ~Detach() { dialog.OptionTabs.clear(); }
    } detach{cdlPrint};
    cdlPrint.ShowPrinter(printer);
    // The calibration is the printer's picked in the dialog, whether or not its Label sheet
    // page was looked at (only a page on show follows the dialog's printer).
    if (IsPrintQueue(printer)) tab.SetPrinterName(printer.printerName());

    // The run printed is the design's from now on: one step, taken only when it changed.
    if (const merge::RunSettings run = tab.Run(); run != Doc.Run) {
        Doc.Run = run;
        RecordStep();
        ShowRun();
    }

    QString problem;
    const std::optional<output::SheetChoice> choice = tab.Choice(&problem);
    if (!choice) throw RuntimeError(err::InvalidPropertyValue, problem);
    // The data file is read again: it may have been changed while the dialog was open.
    tab.ReloadDataFile();
    const std::optional<QList<merge::Record>> discs = tab.Discs(&problem);
    if (!discs) throw RuntimeError(err::InvalidPropertyValue, problem);
    // A field that a disc has no value for stops the run before anything is printed.
    output::CheckRunFields(Doc, *discs);
    tab.Remember();
    ShowStockGuide();
    BusyCursor busy;
    CheckPrinterIsThere(printer, printer.printerName());
    const bool stopped = PrinterIsStopped(printer);
    const output::SheetLayout* layout = tab.ChosenLayout();
    if (layout && !choice->IsPlainPage() && !discs->isEmpty()) {
        output::PrintSheets(printer, *layout, *choice,
                            output::RunSheetDesigns(
                                Doc, *discs, output::EffectivePositions(*layout, choice->positions),
                                tab.StartPosition()),
                            PrinterContext);
    } else if (layout && !choice->IsPlainPage()) {
        output::PrintSheets(printer, *layout, *choice, tab.Designs(), PrinterContext);
    } else if (!discs->isEmpty()) {
        // A run on plain paper: a page a disc, each at the page's top-left corner.
        Printer page(printer);
        for (qsizetype d = 0; d < discs->size(); ++d) {
            QPainter& painter = page.Painter();
            if (d > 0 && !printer.newPage())
                throw RuntimeError(err::PathFileAccess,
                                   QStringLiteral("The printer '%1' took no further page.")
                                       .arg(printer.printerName()));
            imaging::RenderContext context = PrinterContext;
            context.record = &(*discs)[d];
            output::PaintOnPage(painter, Doc, printer.resolution(), context);
        }
        page.EndDoc();
    } else {
        // The design at the printer's own resolution and at true size from the page's
        // top-left corner: where the classic picture would lie, or the case piece alone.
        Printer page(printer);
        output::PaintOnPage(page.Painter(), Doc, printer.resolution(), PrinterContext);
        page.EndDoc();
    }
    CheckPrinterIsThere(printer, printer.printerName());
    TellIfStopped(printer, stopped);
}

void frmLabel::PrintCalibrationPage(const output::SheetLayout& layout,
                                    const output::SheetCalibration& calibration,
                                    const QString& printerName, const QString& fileName) {
    QPrinter printer(QPrinter::HighResolution);
    if (!fileName.isEmpty()) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(fileName);
    } else if (!printerName.isEmpty()) {
        printer.setPrinterName(printerName);
    }
    BusyCursor busy;
    const QString name = printerName.isEmpty() ? printer.printerName() : printerName;
    CheckPrinterIsThere(printer, name);
    const bool stopped = PrinterIsStopped(printer);
    output::PrintCalibrationPage(printer, layout, calibration, printerName);
    CheckPrinterIsThere(printer, name);
    TellIfStopped(printer, stopped);
}

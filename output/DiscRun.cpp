/*
 * Prepares and writes a run of discs. CheckRunFields throws for a missing field, and PlaceRun
 * spreads the discs over the chosen sheet positions. RunSheetDesigns gives each sheet its designs
 * from SheetDesignOf, whose paint puts the disc's record into the render context. ExportRun writes
 * one PDF with a page a disc, or PNG files named by RunFileName; ExportRunSheets prints the run on
 * label sheets into one PDF.
 */
#include "output/DiscRun.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QPdfWriter>
#include <algorithm>
#include <variant>

#include "basics/RuntimeError.h"
#include "basics/SaveFile.h"
#include "design/Document.h"
#include "imaging/PngEncoder.h"
#include "output/Render.h"
#include "surface/LabelGeometry.h"
#include "surface/SurfaceGeometry.h"

namespace output {

namespace {

// The texts that print with fields in them: the shown text elements' captions and the shown
// track lists' headings.
QStringList ShownCaptions(const design::Document& document) {
    QStringList captions;
    // Only shown text elements and shown track lists with a heading count. A track list gives both
    // its album and its performer line as captions.
    for (const design::Item& item : document.Data().items)
        if (const auto* text = std::get_if<design::TextItem>(&item); text && text->visible) {
            captions.append(text->caption);
        } else if (const auto* tracks = std::get_if<design::TrackListItem>(&item);
                   tracks && tracks->visible && tracks->heading) {
            captions.append(tracks->list.album);
            captions.append(tracks->list.performer);
        }
    return captions;
}

}  // namespace

void CheckRunFields(const design::Document& document, const QList<merge::Record>& discs) {
    const QStringList captions = ShownCaptions(document);
    // Each disc is checked against each caption, so the first record that lacks a field throws,
    // naming that record's line.
    for (const merge::Record& disc : discs)
        for (const QString& caption : captions) merge::CheckFields(caption, disc);
}

QList<RunPlace> PlaceRun(const QList<int>& positions, int start, int discs) {
    QList<RunPlace> places;
    if (positions.isEmpty()) return places;
    QList<int> first;
    // Positions keep the order they are given in, not sorted. A position before `start` is left
    // out only on the first sheet.
    for (int p : positions)
        if (p >= start) first.append(p);
    // A start beyond every chosen position leaves the first sheet empty: begin on the next.
    int sheet = first.isEmpty() ? 1 : 0;
    // `on` points at the first sheet's positions, then at the full list for each later sheet.
    // Positions 1-4, start 3 and five discs give (0,3), (0,4), (1,1), (1,2), (1,3). Start 5 gives
    // sheet 1, positions 1-4, then sheet 2, position 1.
    const QList<int>* on = first.isEmpty() ? &positions : &first;
    qsizetype i = 0;
    // Exactly `discs` places come back, one for each disc in order; zero or fewer discs give none.
    while (places.size() < discs) {
        if (i == on->size()) {
            ++sheet;
            on = &positions;
            i = 0;
        }
        places.append({sheet, (*on)[i++]});
    }
    return places;
}

SheetDesign SheetDesignOf(const design::Document& document, const merge::Record* disc) {
    SheetDesign design = SheetDesignOf(document);
    if (!disc || !design.paint) return design;
    // The wrapper copies the context and sets the disc as its record for each call, leaving the
    // caller's context unchanged.
    design.paint = [paint = design.paint, disc](QPainter& painter,
                                                const imaging::RenderContext& context) {
        imaging::RenderContext withDisc = context;
        withDisc.record = disc;
        paint(painter, withDisc);
    };
    return design;
}

QList<SheetDesignSet> RunSheetDesigns(const design::Document& document,
                                      const QList<merge::Record>& discs,
                                      const QList<int>& positions, int start) {
    QList<SheetDesignSet> sheets;
    // Positions without a disc stay blank, with the label's size for crop marks.
    SheetDesign blank = SheetDesignOf(document);
    blank.paint = nullptr;
    // places[d] belongs to discs[d]. Sheets are added as needed, each starting all blank, so a
    // first sheet left empty by `start` still comes out.
    const QList<RunPlace> places = PlaceRun(positions, start, int(discs.size()));
    for (qsizetype d = 0; d < places.size(); ++d) {
        while (sheets.size() <= places[d].sheet) sheets.append(SheetDesignSet(blank));
        sheets[places[d].sheet].byPosition.insert(places[d].position,
                                                  SheetDesignOf(document, &discs[d]));
    }
    return sheets;
}

QString RunFileName(const QString& fileName, int n, int count) {
    const QFileInfo info(fileName);
    // At least three digits, more when the count needs them: label.png as disc 0 of 1200 becomes
    // label-0001.png in the same folder.
    const int digits = std::max(3, int(QString::number(count).size()));
    QString name = QStringLiteral("%1-%2")
                       .arg(info.completeBaseName())
                       .arg(n + 1, digits, 10, QLatin1Char('0'));
    if (!info.suffix().isEmpty()) name += QLatin1Char('.') + info.suffix();
    return info.dir().filePath(name);
}

void ExportRun(const design::Document& document, const QList<merge::Record>& discs,
               const QString& fileName, ExportKind kind, int dpi, double bleedMm) {
    if (discs.isEmpty()) basics::CannotWrite(fileName, QStringLiteral("the run has no discs"));
    CheckRunFields(document, discs);
    if (kind == ExportKind::Pdf) {
        basics::WriteFileAtomically(fileName, DesignPdfBytes(document, fileName, bleedMm, discs));
        return;
    }
    // Any kind but PDF and PNG is refused here.
    if (kind != ExportKind::Png)
        basics::CannotWrite(fileName,
                            QStringLiteral("a run of discs is written as a PDF or as PNG files"));
    if (dpi < MinExportDpi || dpi > MaxExportDpi)
        basics::CannotWrite(fileName, QStringLiteral("%1 dots per inch is outside %2 to %3")
                                          .arg(dpi)
                                          .arg(MinExportDpi)
                                          .arg(MaxExportDpi));
    // One file a disc; a run that fails part way takes back what it wrote.
    QStringList written;
    try {
        // Each disc is drawn on its own, with the band count chosen by RenderAtDpi. A name goes
        // into `written` only after its file is written.
        for (qsizetype d = 0; d < discs.size(); ++d) {
            const QString name = RunFileName(fileName, int(d), int(discs.size()));
            const QByteArray bytes =
                imaging::EncodePng(RenderAtDpi(document, dpi, 0, bleedMm, &discs[d]));
            if (bytes.isEmpty())
                basics::CannotWrite(name, QStringLiteral("the picture could not be made"));
            basics::WriteFileAtomically(name, bytes);
            written.append(name);
        }
    } catch (...) {
        for (const QString& name : written) QFile::remove(name);
        throw;
    }
}

void ExportRunSheets(const design::Document& document, const QList<merge::Record>& discs,
                     const QString& fileName, const SheetLayout& layout,
                     const QList<int>& positions, int start) {
    // The layout is checked before the discs and the fields, so a sheet that does not fit is
    // reported even for an empty run.
    if (!LayoutFitsFormat(layout, document.Format))
        basics::CannotWrite(fileName, QStringLiteral("the label sheet \"%1\" does not fit a "
                                                     "design of this label format")
                                          .arg(layout.name));
    if (discs.isEmpty()) basics::CannotWrite(fileName, QStringLiteral("the run has no discs"));
    CheckRunFields(document, discs);
    // An empty choice is refused, because PlaceRun would then place no disc and the PDF would hold
    // no sheet.
    const QList<int> chosen = EffectivePositions(layout, positions);
    if (chosen.isEmpty())
        basics::CannotWrite(fileName, QStringLiteral("no position of the sheet is chosen"));
    const QList<SheetDesignSet> sheets = RunSheetDesigns(document, discs, chosen, start);
    const QByteArray bytes =
        WritePdfBytes([&](QPdfWriter& pdf, const imaging::RenderContext& context) {
            SheetChoice choice;
            choice.layoutName = layout.name;
            choice.positions = chosen;
            PrintSheets(pdf, layout, choice, sheets, context);
        });
    basics::WriteFileAtomically(fileName, bytes);
}

}  // namespace output

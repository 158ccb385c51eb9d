#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

#include "merge/DataTable.h"
#include "merge/Run.h"
#include "output/SheetLayout.h"
#include "output/SheetPrinter.h"

namespace design {
class Document;
}

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSettings;
class QSpinBox;
class SheetPreview;

// The print dialog's "Label sheet" tab: plain page or a label sheet that suits the design's
// format (found by a search of brand, part, size and paper), the positions to print, the
// number of sheets and the chosen printer's calibration, the printable ring of a printable
// disc, a design for each position, a run of discs (data file, records, series, copies, the
// start position; the number of sheets then follows the run), with a preview of the sheet (a
// run's first sheet, its discs filled). It opens no dialog itself: the calibration page is
// printed by whoever handles PrintCalibrationPage, and a design file is asked for through
// ChooseDesignFile, a data file through ChooseDataFile.
class LabelSheetTab : public QWidget {
public:
    // `layouts` are all known layouts (those fitting `format` are offered); `settings` is
    // where choices and calibrations are remembered (the program's own when null, not owned).
    LabelSheetTab(const QList<output::SheetLayout>& layouts, surface::LabelFormat format,
                  const QString& printerName, QSettings* settings = nullptr,
                  QWidget* parent = nullptr);
    ~LabelSheetTab() override;

    // The choice, or nothing (and `error` set to the cause) while the positions' text
    // cannot be read.
    std::optional<output::SheetChoice> Choice(QString* error = nullptr) const;
    // Shows a choice: a layout that is unknown or does not fit the format selects the
    // plain page.
    void SetChoice(const output::SheetChoice& choice);
    // The chosen layout, or null for the plain page.
    const output::SheetLayout* ChosenLayout() const;

    // The printer the calibration belongs to. Switching keeps what was typed for the
    // previous printer until Remember.
    void SetPrinterName(const QString& printerName);
    QString PrinterName() const { return printerName_; }
    // The PDF file the print dialog this page is on writes while its "Print to File" entry is
    // chosen (a relative name taken from the home folder, as the dialog does); empty while a
    // printer is, or outside such a dialog.
    QString OutputFileName() const;

    // The design to show in the preview (outlines only without one): the window's own,
    // which every position prints unless it has a design file of its own.
    void SetDesign(const output::SheetDesign& design);
    // The designs as they print: the window's, and each position's own.
    output::SheetDesignSet Designs() const;

    // Gives a position of the chosen layout a design file of its own, or back the window's
    // design for an empty name. A file that cannot be read or whose format does not suit
    // the layout is refused: false, and `error` names the file and the cause.
    bool SetPositionDesign(int position, const QString& fileName, QString* error = nullptr);
    QString PositionDesignFile(int position) const;

    // A run of discs ("Run of discs"): the document whose discs print, its run shown to be
    // changed. Without one the group is not offered.
    void SetDocument(const design::Document* document);
    // The run as the group shows it, and the position its first disc takes on the first sheet.
    merge::RunSettings Run() const;
    int StartPosition() const;
    // The discs of the run shown, from the data file as read when it was chosen; none without
    // a run. Nothing, with `error` naming the file and the cause, while they cannot be made.
    std::optional<QList<merge::Record>> Discs(QString* error = nullptr) const;
    // Reads the data file again (it may have changed since it was chosen).
    void ReloadDataFile();

    // Filters the layouts offered, as if typed into the search field.
    void SetSearch(const QString& text);
    // The layouts offered now, in the list's order (the plain page not counted).
    QStringList OfferedLayouts() const;

    // Writes the layout and positions (for this format) and every calibration typed in.
    void Remember() const;

    // Called by the "Print calibration page" button with the chosen layout, the calibration
    // shown and the printer's name.
    std::function<void(const output::SheetLayout&, const output::SheetCalibration&, const QString&)>
        PrintCalibrationPage;
    // Asks for a design file for a position; an empty name when the user cancels.
    std::function<QString()> ChooseDesignFile;
    // Asks for a run's data file; an empty name when the user cancels.
    std::function<QString()> ChooseDataFile;

protected:
    void showEvent(QShowEvent* event) override;

private:
    // A position's design file, read.
    struct PositionDesign {
        QString fileName;
        std::shared_ptr<design::Document> document;
    };

    void Build();
    void Recall();
    void Refresh();
    void Refill();
    void LayoutChanged();
    void TogglePosition(int position);
    void ShowPositionDesign();
    void ChoosePositionDesign();
    output::SheetCalibration ShownCalibration() const;
    void ShowCalibration(const output::SheetCalibration& calibration);
    output::SheetCalibration StoredCalibration(const QString& printerName) const;
    output::PrintableRing ShownRing() const;
    void ShowRing();
    output::PrintableRing StoredRing(const QString& printerName, double discMm) const;
    QString RingKey(const QString& printerName) const;
    QSettings& Settings() const;
    QGroupBox* BuildRun();
    void ShowRunSettings(const merge::RunSettings& run);
    // The designs of the first sheet as the preview shows them: a run's first sheet.
    output::SheetDesignSet PreviewDesigns(const output::SheetLayout& layout,
                                          const output::SheetChoice& choice) const;

    QList<output::SheetLayout> layouts_;  // those fitting the format
    QList<int> offered_;                  // indices into layouts_ of the list's entries
    QString shownLayout_;                 // the layout whose per-position designs are held
    QHash<int, PositionDesign> positionDesigns_;
    QHash<QString, output::PrintableRing> typedRings_;  // by RingKey, not yet remembered
    surface::LabelFormat format_;
    QString printerName_;
    QHash<QString, output::SheetCalibration> typed_;  // per printer, not yet remembered
    std::unique_ptr<QSettings> ownSettings_;
    QSettings* settings_;
    output::SheetDesign design_;
    bool watchingPrinters_ = false;

    QLineEdit* txtSearch_ = nullptr;
    QLabel* lblFound_ = nullptr;
    QComboBox* cboLayout_ = nullptr;
    QRadioButton* optAll_ = nullptr;
    QRadioButton* optChosen_ = nullptr;
    QLineEdit* txtPositions_ = nullptr;
    QLabel* lblProblem_ = nullptr;
    QSpinBox* spnSheets_ = nullptr;
    QGroupBox* grpCalibration_ = nullptr;
    QDoubleSpinBox* spnDx_ = nullptr;
    QDoubleSpinBox* spnDy_ = nullptr;
    QDoubleSpinBox* spnScale_ = nullptr;
    QPushButton* cmdCalibration_ = nullptr;
    QGroupBox* grpRing_ = nullptr;
    QDoubleSpinBox* spnRingOuter_ = nullptr;
    QDoubleSpinBox* spnRingInner_ = nullptr;
    QGroupBox* grpDesigns_ = nullptr;
    QComboBox* cboPosition_ = nullptr;
    QLabel* lblPositionDesign_ = nullptr;
    QPushButton* cmdPositionFile_ = nullptr;
    QPushButton* cmdPositionThis_ = nullptr;
    QLabel* lblDesignProblem_ = nullptr;
    SheetPreview* preview_ = nullptr;

    const design::Document* document_ = nullptr;
    // The data file as last read: its table, or why it could not be read.
    QString tableFile_;
    std::optional<merge::DataTable> table_;
    QString tableError_;
    QGroupBox* grpRun_ = nullptr;
    QLineEdit* txtDataFile_ = nullptr;
    QPushButton* cmdDataFile_ = nullptr;
    QLineEdit* txtRecords_ = nullptr;
    QSpinBox* spnCopies_ = nullptr;
    QSpinBox* spnStart_ = nullptr;
    QCheckBox* chkSeries_ = nullptr;
    QSpinBox* spnFrom_ = nullptr;
    QSpinBox* spnTo_ = nullptr;
    QSpinBox* spnStep_ = nullptr;
    QLabel* lblRun_ = nullptr;
    // The discs shown in the preview, which draws them by reference.
    QList<merge::Record> discs_;
};

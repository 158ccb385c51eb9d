#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

#include "output/SheetLayout.h"
#include "output/SheetPrinter.h"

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
// format, the positions to print, the number of sheets and the chosen printer's
// calibration, with a preview of the sheet. It opens no dialog itself: the calibration page
// is printed by whoever handles PrintCalibrationPage.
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

    // The design to show in the preview (outlines only without one).
    void SetDesign(const output::SheetDesign& design);

    // Writes the layout and positions (for this format) and every calibration typed in.
    void Remember() const;

    // Called by the "Print calibration page" button with the chosen layout, the calibration
    // shown and the printer's name.
    std::function<void(const output::SheetLayout&, const output::SheetCalibration&, const QString&)>
        PrintCalibrationPage;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void Build();
    void Recall();
    void Refresh();
    void TogglePosition(int position);
    output::SheetCalibration ShownCalibration() const;
    void ShowCalibration(const output::SheetCalibration& calibration);
    output::SheetCalibration StoredCalibration(const QString& printerName) const;
    QSettings& Settings() const;

    QList<output::SheetLayout> layouts_;  // those fitting the format
    surface::LabelFormat format_;
    QString printerName_;
    QHash<QString, output::SheetCalibration> typed_;  // per printer, not yet remembered
    std::unique_ptr<QSettings> ownSettings_;
    QSettings* settings_;
    output::SheetDesign design_;
    bool watchingPrinters_ = false;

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
    SheetPreview* preview_ = nullptr;
};

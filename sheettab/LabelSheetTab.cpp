#include "sheettab/LabelSheetTab.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QSpinBox>
#include <QUrl>
#include <QVBoxLayout>

#include "sheettab/SheetPreview.h"

using namespace output;

namespace {

const QString PlainPage = QStringLiteral("Plain page, top-left corner");

// Beyond these a value is a typing slip, not a printer's error.
constexpr double MaxOffsetMm = 50;
constexpr double MinScalePercent = 50;
constexpr double MaxScalePercent = 150;
constexpr int MaxSheets = 999;

// Preview resolution: enough to see the design, cheap to redraw on every change.
constexpr double PreviewDpi = 40;

QString FormatKey(surface::LabelFormat format, const char* name) {
    return QStringLiteral("LabelSheet/Format%1/%2").arg(int(format)).arg(QLatin1String(name));
}

// Printer names may hold the characters that QSettings reads as group separators.
QString CalibrationKey(const QString& printerName, const char* name) {
    return QStringLiteral("LabelSheet/Calibration/%1/%2")
        .arg(QString::fromLatin1(QUrl::toPercentEncoding(printerName)), QLatin1String(name));
}

QDoubleSpinBox* NumberBox(double min, double max, const QString& suffix) {
    auto* box = new QDoubleSpinBox;
    box->setRange(min, max);
    box->setDecimals(1);
    box->setSingleStep(0.1);
    box->setSuffix(suffix);
    return box;
}

}  // namespace

LabelSheetTab::LabelSheetTab(const QList<SheetLayout>& layouts, surface::LabelFormat format,
                             const QString& printerName, QSettings* settings, QWidget* parent)
    : QWidget(parent),
      layouts_(LayoutsForFormat(layouts, format)),
      format_(format),
      printerName_(printerName),
      settings_(settings) {
    if (!settings_) {
        ownSettings_ = std::make_unique<QSettings>();
        settings_ = ownSettings_.get();
    }
    setWindowTitle(QStringLiteral("Label sheet"));
    Build();
    Recall();
    Refresh();
}

LabelSheetTab::~LabelSheetTab() = default;

QSettings& LabelSheetTab::Settings() const {
    return *settings_;
}

void LabelSheetTab::Build() {
    cboLayout_ = new QComboBox;
    cboLayout_->setObjectName(QStringLiteral("cboLayout"));
    cboLayout_->addItem(PlainPage);
    for (const SheetLayout& layout : layouts_) cboLayout_->addItem(layout.name);

    optAll_ = new QRadioButton(QStringLiteral("All"));
    optChosen_ = new QRadioButton(QStringLiteral("Only:"));
    auto* group = new QButtonGroup(this);
    group->addButton(optAll_);
    group->addButton(optChosen_);
    optAll_->setChecked(true);
    txtPositions_ = new QLineEdit;
    txtPositions_->setObjectName(QStringLiteral("txtPositions"));
    txtPositions_->setPlaceholderText(QStringLiteral("for example 1,2 or 3-6"));
    lblProblem_ = new QLabel;
    lblProblem_->setWordWrap(true);
    QPalette warning = lblProblem_->palette();
    warning.setColor(QPalette::WindowText, Qt::red);
    lblProblem_->setPalette(warning);
    auto* positions = new QHBoxLayout;
    positions->addWidget(optAll_);
    positions->addWidget(optChosen_);
    positions->addWidget(txtPositions_, 1);

    spnSheets_ = new QSpinBox;
    spnSheets_->setObjectName(QStringLiteral("spnSheets"));
    spnSheets_->setRange(1, MaxSheets);

    spnDx_ = NumberBox(-MaxOffsetMm, MaxOffsetMm, QStringLiteral(" mm"));
    spnDy_ = NumberBox(-MaxOffsetMm, MaxOffsetMm, QStringLiteral(" mm"));
    spnScale_ = NumberBox(MinScalePercent, MaxScalePercent, QStringLiteral(" %"));
    cmdCalibration_ = new QPushButton(QStringLiteral("Print calibration page"));
    cmdCalibration_->setObjectName(QStringLiteral("cmdCalibration"));
    grpCalibration_ = new QGroupBox;
    auto* calibration = new QFormLayout(grpCalibration_);
    calibration->addRow(QStringLiteral("Move right by:"), spnDx_);
    calibration->addRow(QStringLiteral("Move down by:"), spnDy_);
    calibration->addRow(QStringLiteral("Scale:"), spnScale_);
    calibration->addRow(cmdCalibration_);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Sheet:"), cboLayout_);
    form->addRow(QStringLiteral("Positions:"), positions);
    form->addRow(QString(), lblProblem_);
    form->addRow(QStringLiteral("Sheets:"), spnSheets_);
    auto* left = new QVBoxLayout;
    left->addLayout(form);
    left->addWidget(grpCalibration_);
    left->addStretch(1);

    preview_ = new SheetPreview;
    preview_->PositionClicked = [this](int p) { TogglePosition(p); };
    auto* whole = new QHBoxLayout(this);
    whole->addLayout(left, 1);
    whole->addWidget(preview_);

    auto refresh = [this] { Refresh(); };
    connect(cboLayout_, &QComboBox::currentIndexChanged, this, refresh);
    connect(optAll_, &QRadioButton::toggled, this, refresh);
    connect(txtPositions_, &QLineEdit::textChanged, this, [this] {
        if (!optChosen_->isChecked()) optChosen_->setChecked(true);
        Refresh();
    });
    for (QDoubleSpinBox* box : {spnDx_, spnDy_, spnScale_})
        connect(box, &QDoubleSpinBox::valueChanged, this, [this] {
            typed_[printerName_] = ShownCalibration();
            Refresh();
        });
    connect(cmdCalibration_, &QPushButton::clicked, this, [this] {
        if (const SheetLayout* layout = ChosenLayout(); layout && PrintCalibrationPage)
            PrintCalibrationPage(*layout, ShownCalibration(), printerName_);
    });
}

void LabelSheetTab::Recall() {
    SheetChoice choice;
    choice.layoutName = Settings().value(FormatKey(format_, "Layout")).toString();
    if (const SheetLayout* layout = FindSheetLayout(layouts_, choice.layoutName)) {
        const QString text = Settings().value(FormatKey(format_, "Positions")).toString();
        // A remembered choice that no longer suits the layout falls back to every label.
        choice.positions =
            ParsePositions(text, layout->Positions(), nullptr).value_or(QList<int>{});
        if (choice.positions.size() == layout->Positions()) choice.positions.clear();
    }
    choice.calibration = StoredCalibration(printerName_);
    SetChoice(choice);
    typed_.clear();
}

SheetCalibration LabelSheetTab::StoredCalibration(const QString& printerName) const {
    SheetCalibration c;
    c.dxMm = Settings().value(CalibrationKey(printerName, "OffsetX"), 0.0).toDouble();
    c.dyMm = Settings().value(CalibrationKey(printerName, "OffsetY"), 0.0).toDouble();
    c.scalePercent = Settings().value(CalibrationKey(printerName, "Scale"), 100.0).toDouble();
    return c;
}

SheetCalibration LabelSheetTab::ShownCalibration() const {
    return {spnDx_->value(), spnDy_->value(), spnScale_->value()};
}

void LabelSheetTab::ShowCalibration(const SheetCalibration& c) {
    // Shown, not typed: the boxes' handlers would record it against the printer.
    for (QDoubleSpinBox* box : {spnDx_, spnDy_, spnScale_}) box->blockSignals(true);
    spnDx_->setValue(c.dxMm);
    spnDy_->setValue(c.dyMm);
    spnScale_->setValue(c.scalePercent);
    for (QDoubleSpinBox* box : {spnDx_, spnDy_, spnScale_}) box->blockSignals(false);
}

const SheetLayout* LabelSheetTab::ChosenLayout() const {
    const int index = cboLayout_->currentIndex();
    return index >= 1 && index <= layouts_.size() ? &layouts_[index - 1] : nullptr;
}

std::optional<SheetChoice> LabelSheetTab::Choice(QString* error) const {
    SheetChoice choice;
    choice.sheets = spnSheets_->value();
    choice.calibration = ShownCalibration();
    const SheetLayout* layout = ChosenLayout();
    if (!layout) return choice;
    choice.layoutName = layout->name;
    if (optChosen_->isChecked()) {
        const auto positions = ParsePositions(txtPositions_->text(), layout->Positions(), error);
        if (!positions) return std::nullopt;
        if (positions->size() < layout->Positions()) choice.positions = *positions;
    }
    return choice;
}

void LabelSheetTab::SetChoice(const SheetChoice& choice) {
    const SheetLayout* layout = FindSheetLayout(layouts_, choice.layoutName);
    {
        const QSignalBlocker block(cboLayout_);
        cboLayout_->setCurrentIndex(layout ? static_cast<int>(layout - layouts_.constData()) + 1
                                           : 0);
    }
    const QString text = layout ? PositionsText(choice.positions, layout->Positions()) : QString();
    {
        const QSignalBlocker block(txtPositions_);
        txtPositions_->setText(text);
    }
    (text.isEmpty() ? optAll_ : optChosen_)->setChecked(true);
    spnSheets_->setValue(std::clamp(choice.sheets, 1, MaxSheets));
    ShowCalibration(choice.calibration);
    typed_[printerName_] = ShownCalibration();
    Refresh();
}

void LabelSheetTab::SetPrinterName(const QString& printerName) {
    if (printerName == printerName_) return;
    typed_[printerName_] = ShownCalibration();
    printerName_ = printerName;
    ShowCalibration(typed_.contains(printerName) ? typed_.value(printerName)
                                                 : StoredCalibration(printerName));
    Refresh();
}

void LabelSheetTab::SetDesign(const SheetDesign& design) {
    design_ = design;
    Refresh();
}

void LabelSheetTab::Remember() const {
    const SheetLayout* layout = ChosenLayout();
    Settings().setValue(FormatKey(format_, "Layout"), layout ? layout->name : QString());
    const auto choice = Choice();
    Settings().setValue(
        FormatKey(format_, "Positions"),
        layout && choice ? PositionsText(choice->positions, layout->Positions()) : QString());
    auto calibrations = typed_;
    calibrations[printerName_] = ShownCalibration();
    for (auto it = calibrations.cbegin(); it != calibrations.cend(); ++it) {
        Settings().setValue(CalibrationKey(it.key(), "OffsetX"), it->dxMm);
        Settings().setValue(CalibrationKey(it.key(), "OffsetY"), it->dyMm);
        Settings().setValue(CalibrationKey(it.key(), "Scale"), it->scalePercent);
    }
    Settings().sync();
}

void LabelSheetTab::TogglePosition(int position) {
    const SheetLayout* layout = ChosenLayout();
    const auto choice = Choice();
    if (!layout || !choice) return;
    QList<int> positions = EffectivePositions(*layout, choice->positions);
    if (positions.contains(position))
        positions.removeAll(position);
    else
        positions.append(position);
    // Leaving no label chosen would print nothing: the last one stays.
    if (positions.isEmpty()) return;
    const QString text = PositionsText(positions, layout->Positions());
    txtPositions_->setText(text);
    (text.isEmpty() ? optAll_ : optChosen_)->setChecked(true);
}

void LabelSheetTab::Refresh() {
    const SheetLayout* layout = ChosenLayout();
    for (QWidget* w : std::initializer_list<QWidget*>{optAll_, optChosen_, txtPositions_,
                                                      spnSheets_, grpCalibration_})
        w->setEnabled(layout != nullptr);
    grpCalibration_->setTitle(QStringLiteral("Calibration for %1")
                                  .arg(printerName_.isEmpty()
                                           ? QStringLiteral("this printer")
                                           : QStringLiteral("'%1'").arg(printerName_)));
    QString problem;
    const auto choice = Choice(&problem);
    lblProblem_->setText(choice ? QString() : problem);
    lblProblem_->setVisible(!choice.has_value());
    preview_->setVisible(layout != nullptr);
    if (layout && choice)
        preview_->Show(RenderSheetPreview(*layout, *choice, design_, PreviewDpi), *layout);
}

void LabelSheetTab::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Qt's print dialog tells its option tabs nothing when another printer is picked; its
    // printer list is found by name where the platform's dialog has one.
    if (watchingPrinters_) return;
    if (auto* printers = window()->findChild<QComboBox*>(QStringLiteral("printers"))) {
        watchingPrinters_ = true;
        connect(printers, &QComboBox::currentTextChanged, this,
                [this](const QString& name) { SetPrinterName(name); });
        if (!printers->currentText().isEmpty()) SetPrinterName(printers->currentText());
    }
}

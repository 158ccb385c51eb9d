/*
 * A print dialog's option page for label sheets. It lets the user choose a sheet layout or a plain
 * page, which positions print, how many sheets, a calibration for each printer, a printable disc's
 * ring, a design for each position, and a run of discs from a data file. Build makes the widgets
 * and wires their signals to Refill (filters the layouts by the search), LayoutChanged (resets
 * what depends on the sheet) and Refresh (recomputes the run, the problems and the preview).
 * Values the user types are held per printer, and per printer and disc, until Remember writes them
 * with the choice to QSettings; Recall reads them back. The constructor must run Build, then
 * Recall, then Refresh.
 */
#include "sheettab/LabelSheetTab.h"

#include <QAbstractItemView>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSettings>
#include <QSpinBox>
#include <QStyleOptionComboBox>
#include <QStylePainter>
#include <QUrl>
#include <QVBoxLayout>

#include "basics/RuntimeError.h"
#include "design/DesignFile.h"
#include "design/Document.h"
#include "output/DiscRun.h"
#include "output/Export.h"
#include "output/LabelTemplates.h"
#include "sheettab/SheetPreview.h"
#include "sheettab/StockGuide.h"

using namespace output;

namespace {

// Always entry 0 of the sheet box; ChosenLayout maps it to no layout, so the page prints as a
// plain page.
const QString PlainPage = QStringLiteral("Plain page, top-left corner");
// Serves both as the button that drops a position's own design and as the text shown when a
// position has none.
const QString ThisDesign = QStringLiteral("This design");

// Beyond these a value is a typing slip, not a printer's error.
constexpr double MaxOffsetMm = 50;
// These bound the calibration boxes; MaxSheets also clamps SetChoice and is the least maximum
// Refresh gives the sheets box.
constexpr double MinScalePercent = 50;
constexpr double MaxScalePercent = 150;
constexpr int MaxSheets = 999;

// Keeps each label format's choice apart, e.g. format 2 and "Layout" give
// "LabelSheet/Format2/Layout".
QString FormatKey(surface::LabelFormat format, const char* name) {
    return QStringLiteral("LabelSheet/Format%1/%2").arg(int(format)).arg(QLatin1String(name));
}

// Printer names may hold the characters that QSettings reads as group separators.
QString CalibrationKey(const QString& printerName, const char* name) {
    // Percent-encoding keeps a name such as "Office/Lab" as one key segment ("Office%2FLab"), so
    // "/" and "\" cannot open a group.
    return QStringLiteral("LabelSheet/Calibration/%1/%2")
        .arg(QString::fromLatin1(QUrl::toPercentEncoding(printerName)), QLatin1String(name));
}

// A printable ring's diameters are remembered for each printer and each size of disc.
QString RingSetting(const QString& printerName, double discMm, const char* which) {
    // The disc size is rounded to whole millimetres, so 117.4 and 117.6 map to "Ring117…" and
    // "Ring118…", while discs that round alike share one setting. The name goes through Latin-1
    // bytes because CalibrationKey takes a C string.
    return CalibrationKey(printerName, QStringLiteral("Ring%1%2")
                                           .arg(qRound(discMm))
                                           .arg(QLatin1String(which))
                                           .toLatin1()
                                           .constData());
}

// Sheet names are long ("Avery L6043 — CD/DVD labels (A4, 2 discs of 117.4 mm)"): one too
// long for the box loses its middle, so that the brand and part and the paper and labels
// both stay in sight.
class SheetComboBox : public QComboBox {
protected:
    // Lets the style paint the box's frame and arrow, then draws the label again with the elided
    // text in the text colour.
    void paintEvent(QPaintEvent*) override {
        QStylePainter painter(this);
        painter.setPen(palette().color(QPalette::Text));
        QStyleOptionComboBox option;
        initStyleOption(&option);
        painter.drawComplexControl(QStyle::CC_ComboBox, option);
        // The width of the edit field sets how much of the name fits.
        const QRect field = style()->subControlRect(QStyle::CC_ComboBox, &option,
                                                    QStyle::SC_ComboBoxEditField, this);
        // The style's own label leaves a pixel on each side of the field.
        option.currentText =
            fontMetrics().elidedText(option.currentText, Qt::ElideMiddle, field.width() - 2);
        // Only the label is drawn here; the frame came from drawComplexControl above.
        painter.drawControl(QStyle::CE_ComboBoxLabel, option);
    }
};

// Shown or not with the sheet chosen, the widget keeps its room, so that the page (and the
// print dialog around it) keeps its size.
void KeepRoomWhenHidden(QWidget* widget) {
    // With this set, the layout keeps the hidden widget's space instead of closing up around it.
    QSizePolicy policy = widget->sizePolicy();
    policy.setRetainSizeWhenHidden(true);
    widget->setSizePolicy(policy);
}

// One decimal and steps of 0.1; QDoubleSpinBox rounds what is set to those decimals, so stored
// values also come back to one decimal.
QDoubleSpinBox* NumberBox(double min, double max, const QString& suffix) {
    auto* box = new QDoubleSpinBox;
    box->setRange(min, max);
    box->setDecimals(1);
    box->setSingleStep(0.1);
    box->setSuffix(suffix);
    return box;
}

}  // namespace

// Only the layouts for this label format are kept. A null settings pointer gives the page a
// QSettings of its own, which it owns.
LabelSheetTab::LabelSheetTab(const QList<SheetLayout>& layouts, surface::LabelFormat format,
                             const QString& printerName, QSettings* settings, QWidget* parent)
    : QWidget(parent),
      layouts_(LayoutsForFormat(layouts, format)),
      format_(format),
      printerName_(printerName),
      settings_(settings) {
    // settings_ points either at the caller's object or at ownSettings_, which lives as long as
    // the page.
    if (!settings_) {
        ownSettings_ = std::make_unique<QSettings>();
        settings_ = ownSettings_.get();
    }
    setWindowTitle(QStringLiteral("Label sheet"));
    Build();
    // Recall sets widgets, so it needs Build first; Refresh then brings the enabled states and the
    // preview into line with them.
    Recall();
    Refresh();
}

LabelSheetTab::~LabelSheetTab() = default;

QSettings& LabelSheetTab::Settings() const {
    return *settings_;
}

// Creates every widget, lays them out and connects their signals; it ends with Refill, which fills
// the sheet box once all connections exist.
void LabelSheetTab::Build() {
    txtSearch_ = new QLineEdit;
    txtSearch_->setObjectName(QStringLiteral("txtSearch"));
    txtSearch_->setPlaceholderText(QStringLiteral("brand, part number, size or paper"));
    txtSearch_->setClearButtonEnabled(true);
    lblFound_ = new QLabel;
    lblFound_->setObjectName(QStringLiteral("lblFound"));
    lblFound_->setWordWrap(true);
    cboLayout_ = new SheetComboBox;
    cboLayout_->setObjectName(QStringLiteral("cboLayout"));
    // Template names are long: the box spans the page and the list is as wide as they are;
    // neither makes the page wider.
    cboLayout_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    // Shows at least 28 characters; longer names are elided by SheetComboBox, and the full name
    // appears in the tooltip that LayoutChanged sets.
    cboLayout_->setMinimumContentsLength(28);

    optAll_ = new QRadioButton(QStringLiteral("All"));
    optChosen_ = new QRadioButton(QStringLiteral("Only:"));
    // The group makes the two buttons exclusive, so toggling one toggles the other.
    auto* group = new QButtonGroup(this);
    group->addButton(optAll_);
    group->addButton(optChosen_);
    optAll_->setChecked(true);
    txtPositions_ = new QLineEdit;
    txtPositions_->setObjectName(QStringLiteral("txtPositions"));
    txtPositions_->setPlaceholderText(QStringLiteral("for example 1,2 or 3-6"));
    // Wide enough for its hint: beside the preview the column is narrow, and a cut hint
    // ("for e...") tells the user nothing.
    txtPositions_->setMinimumWidth(
        txtPositions_->fontMetrics().horizontalAdvance(txtPositions_->placeholderText()) +
        txtPositions_->sizeHint().height());
    // Shows why the current choice cannot print (from Choice); Refresh hides it while the choice
    // is valid.
    lblProblem_ = new QLabel;
    lblProblem_->setWordWrap(true);
    // This red palette is reused for the design problem label further down.
    QPalette warning = lblProblem_->palette();
    warning.setColor(QPalette::WindowText, Qt::red);
    lblProblem_->setPalette(warning);
    auto* positions = new QHBoxLayout;
    positions->addWidget(optAll_);
    positions->addWidget(optChosen_);
    positions->addWidget(txtPositions_, 1);

    spnSheets_ = new QSpinBox;
    spnSheets_->setObjectName(QStringLiteral("spnSheets"));
    // A run may raise this maximum in Refresh when it needs more sheets.
    spnSheets_->setRange(1, MaxSheets);

    // Offsets from -50 to 50 mm; scale from 50 to 150 percent.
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

    // The outer minimum is the least inner diameter plus the least ring width, so even the
    // smallest ring keeps that width. The 120 mm maximum only holds until ShowRing lowers it to
    // the chosen disc.
    spnRingOuter_ = NumberBox(MinRingInnerMm + MinRingWidthMm, 120, QStringLiteral(" mm"));
    spnRingOuter_->setObjectName(QStringLiteral("spnRingOuter"));
    spnRingInner_ = NumberBox(MinRingInnerMm, 120, QStringLiteral(" mm"));
    spnRingInner_->setObjectName(QStringLiteral("spnRingInner"));
    // Sized for the largest disc, so that a smaller disc's range leaves the page as it is.
    for (QDoubleSpinBox* box : {spnRingOuter_, spnRingInner_})
        box->setMinimumWidth(box->sizeHint().width());
    // Always part of the ring group, which ShowRing shows only for a disc-tray layout.
    auto* trayNote = new QLabel(QStringLiteral(
        "Choose the printer's disc tray in its Properties (media source \"CD\" or similar)."));
    trayNote->setWordWrap(true);
    grpRing_ = new QGroupBox(QStringLiteral("Printable disc"));
    grpRing_->setObjectName(QStringLiteral("grpRing"));
    auto* ring = new QFormLayout(grpRing_);
    ring->addRow(QStringLiteral("Outer diameter:"), spnRingOuter_);
    ring->addRow(QStringLiteral("Inner diameter:"), spnRingInner_);
    ring->addRow(trayNote);

    cboPosition_ = new QComboBox;
    cboPosition_->setObjectName(QStringLiteral("cboPosition"));
    lblPositionDesign_ = new QLabel;
    lblPositionDesign_->setObjectName(QStringLiteral("lblPositionDesign"));
    lblPositionDesign_->setWordWrap(true);
    cmdPositionFile_ = new QPushButton(QStringLiteral("Design file..."));
    cmdPositionFile_->setObjectName(QStringLiteral("cmdPositionFile"));
    cmdPositionThis_ = new QPushButton(ThisDesign);
    cmdPositionThis_->setObjectName(QStringLiteral("cmdPositionThis"));
    lblDesignProblem_ = new QLabel;
    lblDesignProblem_->setWordWrap(true);
    lblDesignProblem_->setPalette(warning);
    grpDesigns_ = new QGroupBox(QStringLiteral("Design for each position"));
    auto* designs = new QFormLayout(grpDesigns_);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(cmdPositionThis_);
    buttons->addWidget(cmdPositionFile_);
    designs->addRow(cboPosition_);
    designs->addRow(lblPositionDesign_);
    designs->addRow(buttons);
    designs->addRow(lblDesignProblem_);

    preview_ = new SheetPreview;
    preview_->setObjectName(QStringLiteral("preview"));
    // Clicking label p in the preview selects "Position p" in the position box (index p - 1),
    // which shows that position's design, and toggles p in or out of the printed set.
    preview_->PositionClicked = [this](int p) {
        cboPosition_->setCurrentIndex(p - 1);
        TogglePosition(p);
    };
    // What comes and goes with the sheet chosen (or the search) keeps its room.
    for (QWidget* w : std::initializer_list<QWidget*>{lblFound_, grpRing_, preview_, grpDesigns_})
        KeepRoomWhenHidden(w);

    // The search and the sheet span the page; below them the settings, and beside them the
    // preview with the design for each position, whose labels it names.
    auto* grid = new QGridLayout(this);
    // The buddy links each caption to the field beside it.
    auto caption = [](const QString& text, QWidget* buddy) {
        auto* label = new QLabel(text);
        label->setBuddy(buddy);
        return label;
    };
    // Row 0 holds the search and row 1 its count. Row 2 holds the sheet, rows 3 to 5 the
    // positions, their problem and the sheets, and row 6 the calibration.
    grid->addWidget(caption(QStringLiteral("Find:"), txtSearch_), 0, 0);
    grid->addWidget(txtSearch_, 0, 1, 1, 2);
    grid->addWidget(lblFound_, 1, 1, 1, 2);
    grid->addWidget(caption(QStringLiteral("Sheet:"), cboLayout_), 2, 0);
    grid->addWidget(cboLayout_, 2, 1, 1, 2);
    grid->addWidget(caption(QStringLiteral("Positions:"), optAll_), 3, 0);
    grid->addLayout(positions, 3, 1);
    grid->addWidget(lblProblem_, 4, 1);
    grid->addWidget(caption(QStringLiteral("Sheets:"), spnSheets_), 5, 0);
    grid->addWidget(spnSheets_, 5, 1);
    grid->addWidget(grpCalibration_, 6, 0, 1, 2);
    // A printable disc (one position) and a sheet of several positions never ask for both
    // groups at once: they share one place, as tall as the taller, so that the expanded
    // print dialog still fits a 1024-pixel screen.
    grid->addWidget(grpRing_, 7, 0, 1, 2);
    grid->addWidget(grpDesigns_, 7, 0, 1, 2);
    grid->setRowStretch(8, 1);
    // The preview spans rows 3 to 8 of the third column, beside the settings and the shared
    // ring/design cell.
    grid->addWidget(preview_, 3, 2, 6, 1, Qt::AlignHCenter | Qt::AlignTop);
    // The run group spans all three columns below everything else.
    grid->addWidget(BuildRun(), 9, 0, 1, 3);
    grid->setColumnStretch(1, 1);

    auto refresh = [this] { Refresh(); };
    connect(txtSearch_, &QLineEdit::textChanged, this, [this] { Refill(); });
    // Also fires when Refill or SetChoice is not blocking it, e.g. when the user picks a sheet.
    connect(cboLayout_, &QComboBox::currentIndexChanged, this, [this] { LayoutChanged(); });
    for (QDoubleSpinBox* box : {spnRingOuter_, spnRingInner_})
        connect(box, &QDoubleSpinBox::valueChanged, this, [this] {
            // The typed ring is filed under this printer and disc size before Refresh, so ShowRing
            // shows it again for the same pair instead of the stored one.
            typedRings_[RingKey(printerName_)] = ShownRing();
            Refresh();
        });
    connect(cboPosition_, &QComboBox::currentIndexChanged, this, [this] { ShowPositionDesign(); });
    connect(cmdPositionFile_, &QPushButton::clicked, this, [this] { ChoosePositionDesign(); });
    connect(cmdPositionThis_, &QPushButton::clicked, this,
            [this] { SetPositionDesign(cboPosition_->currentIndex() + 1, QString()); });
    // Because the group is exclusive, this one connection also covers toggling "Only:".
    connect(optAll_, &QRadioButton::toggled, this, refresh);
    connect(txtPositions_, &QLineEdit::textChanged, this, [this] {
        // Typing positions implies printing only them. Checking the button also fires the toggled
        // handler, so Refresh may run twice.
        if (!optChosen_->isChecked()) optChosen_->setChecked(true);
        Refresh();
    });
    for (QDoubleSpinBox* box : {spnDx_, spnDy_, spnScale_})
        connect(box, &QDoubleSpinBox::valueChanged, this, [this] {
            // typed_ is keyed by printer name, so switching printers in SetPrinterName keeps each
            // printer's unsaved values.
            typed_[printerName_] = ShownCalibration();
            Refresh();
        });
    connect(cmdCalibration_, &QPushButton::clicked, this, [this] {
        // No calibration page prints for a plain page or when no one has set PrintCalibrationPage.
        if (const SheetLayout* layout = ChosenLayout(); layout && PrintCalibrationPage) {
            // The page as the design prints on it: a printable disc's ring, a piece page
            // turned to landscape with its piece.
            SheetChoice ringed;
            // Only the ring is taken from the page; the positions and other parts of the choice
            // keep their defaults.
            ringed.ring = ShownRing();
            PrintCalibrationPage(LayoutAsPrinted(*layout, ringed, Designs()), ShownCalibration(),
                                 printerName_);
        }
    });
    Refill();
}

// Builds the group for a run of discs from a data file. Its signals lead to ReloadDataFile or
// Refresh.
QGroupBox* LabelSheetTab::BuildRun() {
    txtDataFile_ = new QLineEdit;
    txtDataFile_->setObjectName(QStringLiteral("txtDataFile"));
    txtDataFile_->setPlaceholderText(QStringLiteral("none: every disc alike"));
    cmdDataFile_ = new QPushButton(QStringLiteral("Data file..."));
    cmdDataFile_->setObjectName(QStringLiteral("cmdDataFile"));
    txtRecords_ = new QLineEdit;
    txtRecords_->setObjectName(QStringLiteral("txtRecords"));
    txtRecords_->setPlaceholderText(QStringLiteral("all, or for example 1,3-5"));
    spnCopies_ = new QSpinBox;
    spnCopies_->setObjectName(QStringLiteral("spnCopies"));
    // Copies range up to the run's record limit.
    spnCopies_->setRange(1, merge::MaxRecords);
    spnStart_ = new QSpinBox;
    spnStart_->setObjectName(QStringLiteral("spnStart"));
    // Stays at 1 until Refresh sets the maximum to the chosen layout's number of positions.
    spnStart_->setRange(1, 1);
    chkSeries_ = new QCheckBox(QStringLiteral("Number from:"));
    chkSeries_->setObjectName(QStringLiteral("chkSeries"));
    // The series boxes start disabled; the series check box enables them.
    auto number = [](const char* name, int value) {
        auto* box = new QSpinBox;
        box->setObjectName(QLatin1String(name));
        box->setRange(1, 999999);
        box->setValue(value);
        box->setEnabled(false);
        return box;
    };
    spnFrom_ = number("spnFrom", 1);
    spnTo_ = number("spnTo", 10);
    spnStep_ = number("spnStep", 1);
    lblRun_ = new QLabel;
    lblRun_->setObjectName(QStringLiteral("lblRun"));
    lblRun_->setWordWrap(true);

    grpRun_ = new QGroupBox(QStringLiteral("Run of discs"));
    grpRun_->setObjectName(QStringLiteral("grpRun"));
    auto* form = new QFormLayout(grpRun_);
    auto* file = new QHBoxLayout;
    file->addWidget(txtDataFile_, 1);
    file->addWidget(cmdDataFile_);
    form->addRow(QStringLiteral("Data file:"), file);
    auto* records = new QHBoxLayout;
    records->addWidget(txtRecords_, 1);
    records->addWidget(new QLabel(QStringLiteral("Copies:")));
    records->addWidget(spnCopies_);
    records->addWidget(new QLabel(QStringLiteral("Start at position:")));
    records->addWidget(spnStart_);
    form->addRow(QStringLiteral("Records:"), records);
    auto* series = new QHBoxLayout;
    series->addWidget(spnFrom_);
    series->addWidget(new QLabel(QStringLiteral("to")));
    series->addWidget(spnTo_);
    series->addWidget(new QLabel(QStringLiteral("step")));
    series->addWidget(spnStep_);
    series->addWidget(lblRun_, 1);
    form->addRow(chkSeries_, series);
    // Stays hidden until SetDocument is given a document. Its room is kept so that the dialog's
    // size does not change.
    grpRun_->setVisible(false);
    KeepRoomWhenHidden(grpRun_);

    auto refresh = [this] { Refresh(); };
    // The table is read again on every edit of the path, so a path still being typed shows its
    // read error.
    connect(txtDataFile_, &QLineEdit::textChanged, this, [this] { ReloadDataFile(); });
    connect(cmdDataFile_, &QPushButton::clicked, this, [this] {
        if (!ChooseDataFile) return;
        const QString fileName = ChooseDataFile();
        // Shown with native separators; Run converts them back before making the path absolute.
        if (!fileName.isEmpty()) txtDataFile_->setText(QDir::toNativeSeparators(fileName));
    });
    connect(txtRecords_, &QLineEdit::textChanged, this, refresh);
    connect(chkSeries_, &QCheckBox::toggled, this, [this](bool on) {
        for (QSpinBox* box : {spnFrom_, spnTo_, spnStep_}) box->setEnabled(on);
        Refresh();
    });
    for (QSpinBox* box : {spnCopies_, spnStart_, spnFrom_, spnTo_, spnStep_})
        connect(box, &QSpinBox::valueChanged, this, refresh);
    return grpRun_;
}

// A null document hides the run group and shows the default run settings, so Run then returns
// defaults.
void LabelSheetTab::SetDocument(const design::Document* document) {
    document_ = document;
    grpRun_->setVisible(document != nullptr);
    ShowRunSettings(document ? document->Run : merge::RunSettings{});
}

// Signals are blocked while the fields are filled, so that no field reloads or refreshes on its
// own. A single ReloadDataFile at the end reads the file and refreshes. Without a series the
// series boxes keep their previous values but are disabled.
void LabelSheetTab::ShowRunSettings(const merge::RunSettings& run) {
    for (QWidget* w : std::initializer_list<QWidget*>{txtDataFile_, txtRecords_, spnCopies_,
                                                      chkSeries_, spnFrom_, spnTo_, spnStep_})
        w->blockSignals(true);
    txtDataFile_->setText(run.dataFile);
    txtRecords_->setText(run.records);
    spnCopies_->setValue(run.copies);
    chkSeries_->setChecked(run.series.has_value());
    if (run.series) {
        spnFrom_->setValue(run.series->from);
        spnTo_->setValue(run.series->to);
        spnStep_->setValue(run.series->step);
    }
    for (QSpinBox* box : {spnFrom_, spnTo_, spnStep_}) box->setEnabled(run.series.has_value());
    for (QWidget* w : std::initializer_list<QWidget*>{txtDataFile_, txtRecords_, spnCopies_,
                                                      chkSeries_, spnFrom_, spnTo_, spnStep_})
        w->blockSignals(false);
    ReloadDataFile();
}

// Without a document this is the default, non-run setting. The data file's path is trimmed and,
// when not empty, made absolute against the current directory and cleaned; the records text is
// passed on untrimmed.
merge::RunSettings LabelSheetTab::Run() const {
    merge::RunSettings run;
    if (!document_) return run;
    run.dataFile = txtDataFile_->text().trimmed();
    // The design keeps where the file is, not where the program was started.
    if (!run.dataFile.isEmpty())
        run.dataFile =
            QDir::cleanPath(QFileInfo(QDir::fromNativeSeparators(run.dataFile)).absoluteFilePath());
    run.records = txtRecords_->text();
    if (chkSeries_->isChecked())
        run.series = merge::Series{spnFrom_->value(), spnTo_->value(), spnStep_->value()};
    run.copies = spnCopies_->value();
    return run;
}

int LabelSheetTab::StartPosition() const {
    return spnStart_->value();
}

// The old table and error are dropped before reading, so a failed read leaves no stale table
// behind. Only the RuntimeError's description is kept, and Discs reports it.
void LabelSheetTab::ReloadDataFile() {
    const QString file = Run().dataFile;
    tableFile_ = file;
    table_.reset();
    tableError_.clear();
    if (!file.isEmpty()) {
        try {
            table_ = merge::ReadDataTable(file);
        } catch (const basics::RuntimeError& e) {
            tableError_ = e.Description();
        }
    }
    Refresh();
}

// Gives an empty list when the settings are not a run. It gives nullopt, with the cause in *error
// when error is given, if the data file could not be read, the series runs backwards (e.g. 10 to
// 5) or MakeRun throws. A run is made with today's date.
std::optional<QList<merge::Record>> LabelSheetTab::Discs(QString* error) const {
    const merge::RunSettings run = Run();
    if (!run.IsRun()) return QList<merge::Record>();
    auto fail = [&](const QString& cause) -> std::optional<QList<merge::Record>> {
        if (error) *error = cause;
        return std::nullopt;
    };
    // A data file is named but ReloadDataFile could not read it; tableError_ holds why.
    if (!run.dataFile.isEmpty() && !table_) return fail(tableError_);
    if (run.series && run.series->from > run.series->to)
        return fail(QStringLiteral("The series %1 to %2 runs backwards.")
                        .arg(run.series->from)
                        .arg(run.series->to));
    try {
        return merge::MakeRun(run, table_ ? &*table_ : nullptr, QDate::currentDate());
    } catch (const basics::RuntimeError& e) {
        return fail(e.Description());
    }
}

// In a run, the preview shows the designs of the run's first sheet, filled disc after disc from
// the start position. Otherwise, or when the run yields no sheet, it shows the page's designs with
// each position's own.
SheetDesignSet LabelSheetTab::PreviewDesigns(const SheetLayout& layout,
                                             const SheetChoice& choice) const {
    if (!document_ || discs_.isEmpty()) return Designs();
    const QList<SheetDesignSet> sheets = RunSheetDesigns(
        *document_, discs_, EffectivePositions(layout, choice.positions), StartPosition());
    return sheets.isEmpty() ? Designs() : sheets.first();
}

// Rebuilds offered_ as indexes into layouts_ of the sheets matching the search. Box entry i (from
// 1) is layouts_[offered_[i - 1]]. The box is refilled with signals blocked and its selection
// restored by name, so LayoutChanged is called once at the end instead.
void LabelSheetTab::Refill() {
    const SheetLayout* current = ChosenLayout();
    const QString currentName = current ? current->name : QString();
    const QString query = txtSearch_->text();
    offered_.clear();
    for (int i = 0; i < layouts_.size(); ++i)
        if (MatchesSearch(layouts_[i], query)) offered_.append(i);
    int index = 0;
    {
        const QSignalBlocker block(cboLayout_);
        cboLayout_->clear();
        cboLayout_->addItem(PlainPage);
        for (int i : std::as_const(offered_)) {
            cboLayout_->addItem(layouts_[i].name);
            if (layouts_[i].name == currentName) index = cboLayout_->count() - 1;
        }
        // What was found is what the user is after: the first match unless the chosen
        // sheet is among them.
        if (index == 0 && !query.trimmed().isEmpty() && !offered_.isEmpty()) index = 1;
        cboLayout_->setCurrentIndex(index);
        // The list shows every name whole, beside its scroll bar.
        QAbstractItemView* list = cboLayout_->view();
        // The popup list is made as wide as its widest name plus its frame and scroll bar, while
        // the box itself stays narrow.
        list->setMinimumWidth(list->sizeHintForColumn(0) + 2 * list->frameWidth() +
                              list->verticalScrollBar()->sizeHint().width());
    }
    const bool searching = !query.trimmed().isEmpty();
    lblFound_->setVisible(searching);
    // Only visible while the search has text; the count is of matching sheets, the plain page not
    // included.
    lblFound_->setText(
        offered_.isEmpty() ? QStringLiteral("No label sheet for this design matches \"%1\".")
                                 .arg(query.simplified())
        : offered_.size() == 1 ? QStringLiteral("1 label sheet found.")
                               : QStringLiteral("%1 label sheets found.").arg(offered_.size()));
    LayoutChanged();
}

// The per-position designs and the position list are reset only when the sheet's name changes.
// Refilling the box with the same sheet keeps them. The ring, the position design and the preview
// are brought up to date in every case.
void LabelSheetTab::LayoutChanged() {
    const SheetLayout* layout = ChosenLayout();
    const QString name = layout ? layout->name : QString();
    if (name != shownLayout_) {
        // Position numbers mean other labels on another sheet.
        shownLayout_ = name;
        positionDesigns_.clear();
        lblDesignProblem_->clear();
        const QSignalBlocker block(cboPosition_);
        cboPosition_->clear();
        for (int p = 1; layout && p <= layout->Positions(); ++p)
            cboPosition_->addItem(QStringLiteral("Position %1").arg(p));
    }
    cboLayout_->setToolTip(name);
    ShowRing();
    ShowPositionDesign();
    Refresh();
}

void LabelSheetTab::SetSearch(const QString& text) {
    txtSearch_->setText(text);
}

// The names in the sheet box, in filter order, without the plain page.
QStringList LabelSheetTab::OfferedLayouts() const {
    QStringList names;
    for (int i : offered_) names.append(layouts_[i].name);
    return names;
}

// Reads this format's layout and positions, and the current printer's calibration. Stored
// positions that no longer parse for the layout, or that name every label, become the empty list,
// meaning all. SetChoice records the shown calibration as typed; clearing typed_ afterwards leaves
// it holding only what the user changes later.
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

// Defaults are no offset and 100 percent for a printer with nothing stored.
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

// Signals are blocked here, so this neither refreshes nor touches typed_; callers do both as
// needed.
void LabelSheetTab::ShowCalibration(const SheetCalibration& c) {
    // Shown, not typed: the boxes' handlers would record it against the printer.
    for (QDoubleSpinBox* box : {spnDx_, spnDy_, spnScale_}) box->blockSignals(true);
    spnDx_->setValue(c.dxMm);
    spnDy_->setValue(c.dyMm);
    spnScale_->setValue(c.scalePercent);
    for (QDoubleSpinBox* box : {spnDx_, spnDy_, spnScale_}) box->blockSignals(false);
}

// Entry 0 (the plain page) or -1 (an empty box) gives null, as does an index beyond the offered
// sheets.
const SheetLayout* LabelSheetTab::ChosenLayout() const {
    const int index = cboLayout_->currentIndex();
    return index >= 1 && index <= offered_.size() ? &layouts_[offered_[index - 1]] : nullptr;
}

// A zero ring for anything but a disc tray, so other layouts carry no ring.
PrintableRing LabelSheetTab::ShownRing() const {
    const SheetLayout* layout = ChosenLayout();
    if (!layout || layout->kind != LabelKind::DiscTray) return {};
    return {spnRingOuter_->value(), spnRingInner_->value()};
}

// E.g. printer "Office" with a 120 mm disc gives "Office", a NUL, then "120". Remember splits the
// key at that NUL. Without a layout the disc part is "0", which Remember skips.
QString LabelSheetTab::RingKey(const QString& printerName) const {
    const SheetLayout* layout = ChosenLayout();
    return printerName + QChar(0) + QString::number(layout ? layout->discMm : 0);
}

// With nothing stored for the printer and disc, the standard disc-tray layout's diameter and hole
// are used.
PrintableRing LabelSheetTab::StoredRing(const QString& printerName, double discMm) const {
    const SheetLayout standard = DiscTrayLayout(discMm);
    return {
        Settings().value(RingSetting(printerName, discMm, "Outer"), standard.diameterMm).toDouble(),
        Settings().value(RingSetting(printerName, discMm, "Inner"), standard.holeMm).toDouble()};
}

// Shows the ring for this printer and disc: the one typed this session if any, else the stored
// one. The maximums are set before the values, so the values are checked against this disc's
// limits and not the previous disc's. Signals stay blocked throughout because setMaximum may clamp
// and emit.
void LabelSheetTab::ShowRing() {
    const SheetLayout* layout = ChosenLayout();
    const bool tray = layout && layout->kind == LabelKind::DiscTray;
    grpRing_->setVisible(tray);
    if (!tray) return;
    const QString key = RingKey(printerName_);
    const PrintableRing ring = typedRings_.contains(key) ? typedRings_.value(key)
                                                         : StoredRing(printerName_, layout->discMm);
    // Shown, not typed: the boxes' handlers would record it against the printer.
    for (QDoubleSpinBox* box : {spnRingOuter_, spnRingInner_}) box->blockSignals(true);
    spnRingOuter_->setMaximum(layout->discMm);
    // The inner diameter must leave at least the least ring width inside the disc's edge.
    spnRingInner_->setMaximum(layout->discMm - MinRingWidthMm);
    spnRingOuter_->setValue(ring.outerMm);
    spnRingInner_->setValue(ring.innerMm);
    for (QDoubleSpinBox* box : {spnRingOuter_, spnRingInner_}) box->blockSignals(false);
}

// The position is the box's index plus 1, so 0 when the box is empty; no design is found for it.
// The label shows only the file's name, with the full path in the tooltip; the "This design"
// button is enabled only when the position has a design of its own.
void LabelSheetTab::ShowPositionDesign() {
    const SheetLayout* layout = ChosenLayout();
    const int position = cboPosition_->currentIndex() + 1;
    // A sheet of one label has nothing to choose between.
    grpDesigns_->setVisible(layout && layout->Positions() > 1);
    const auto it = positionDesigns_.constFind(position);
    const bool own = it != positionDesigns_.constEnd();
    lblPositionDesign_->setText(own ? QFileInfo(it->fileName).fileName() : ThisDesign);
    lblPositionDesign_->setToolTip(own ? it->fileName : QString());
    cmdPositionThis_->setEnabled(own);
}

// Nothing happens without a file chooser or when the chooser returns no name.
void LabelSheetTab::ChoosePositionDesign() {
    if (!ChooseDesignFile) return;
    const int position = cboPosition_->currentIndex() + 1;
    const QString fileName = ChooseDesignFile();
    if (fileName.isEmpty()) return;
    SetPositionDesign(position, fileName);
}

// An empty name drops the position's own design. A named file is read into a new Document and
// taken only if DesignMisfit finds no fault against the layout, replacing any earlier design for
// the position. On a bad position, a read error or a misfit, nothing changes and the problem is
// shown and passed back. The result is true only without a problem.
bool LabelSheetTab::SetPositionDesign(int position, const QString& fileName, QString* error) {
    const SheetLayout* layout = ChosenLayout();
    QString problem;
    if (!layout || position < 1 || position > layout->Positions()) {
        problem = QStringLiteral("There is no position %1 on this sheet.").arg(position);
    } else if (fileName.isEmpty()) {
        positionDesigns_.remove(position);
    } else {
        try {
            auto document = std::make_shared<design::Document>();
            document->Assign(design::ReadDesignFile(fileName));
            const QString misfit = DesignMisfit({fileName, document.get()}, *layout);
            if (misfit.isEmpty())
                positionDesigns_.insert(position, {fileName, std::move(document)});
            else
                problem = QStringLiteral("Not taken: %1.").arg(misfit);
        } catch (const basics::RuntimeError& e) {
            problem = e.Description();
        }
    }
    lblDesignProblem_->setText(problem);
    lblDesignProblem_->setVisible(!problem.isEmpty());
    if (error) *error = problem;
    ShowPositionDesign();
    Refresh();
    return problem.isEmpty();
}

// An empty name when the position has no design of its own.
QString LabelSheetTab::PositionDesignFile(int position) const {
    return positionDesigns_.value(position).fileName;
}

// The page's design for every position, with each position's own design put in its place.
SheetDesignSet LabelSheetTab::Designs() const {
    SheetDesignSet designs(design_);
    for (auto it = positionDesigns_.cbegin(); it != positionDesigns_.cend(); ++it)
        designs.byPosition.insert(it.key(), SheetDesignOf(*it->document));
    return designs;
}

// The sheets and calibration are always filled in; with no layout the plain page is a valid
// choice. It fails, with the cause in *error when error is given, for a disc ring narrower than
// the least width or for position text that does not parse. A list naming every position is left
// empty, which means all.
std::optional<SheetChoice> LabelSheetTab::Choice(QString* error) const {
    SheetChoice choice;
    choice.sheets = spnSheets_->value();
    choice.calibration = ShownCalibration();
    const SheetLayout* layout = ChosenLayout();
    if (!layout) return choice;
    choice.layoutName = layout->name;
    choice.ring = ShownRing();
    if (layout->kind == LabelKind::DiscTray &&
        choice.ring.outerMm - choice.ring.innerMm < MinRingWidthMm - 1e-9) {
        if (error)
            *error = QStringLiteral(
                         "The printable ring must be at least %1 mm wide: its inner "
                         "diameter must be smaller than its outer one.")
                         .arg(MinRingWidthMm);
        return std::nullopt;
    }
    if (optChosen_->isChecked()) {
        const auto positions = ParsePositions(txtPositions_->text(), layout->Positions(), error);
        if (!positions) return std::nullopt;
        if (positions->size() < layout->Positions()) choice.positions = *positions;
    }
    return choice;
}

// Shows a choice, e.g. a recalled one. A layout filtered out by the search clears the search
// without its signal and refills the box, so the layout can be selected. A name that is not found
// selects the plain page.
void LabelSheetTab::SetChoice(const SheetChoice& choice) {
    const SheetLayout* layout = FindSheetLayout(layouts_, choice.layoutName);
    if (layout && !offered_.contains(static_cast<int>(layout - layouts_.constData()))) {
        // A choice hidden by the search is shown with every layout.
        const QSignalBlocker block(txtSearch_);
        txtSearch_->clear();
        Refill();
    }
    {
        const QSignalBlocker block(cboLayout_);
        cboLayout_->setCurrentIndex(layout ? static_cast<int>(offered_.indexOf(
                                                 static_cast<int>(layout - layouts_.constData()))) +
                                                 1
                                           : 0);
    }
    // Called by hand because the box's signal was blocked; it also reshows the ring for the
    // printer, which the lines below may replace.
    LayoutChanged();
    // A zero ring keeps what ShowRing showed. These setValue calls are not blocked, so the
    // choice's ring is also recorded as typed and refreshed.
    if (layout && layout->kind == LabelKind::DiscTray && choice.ring.outerMm > 0 &&
        choice.ring.innerMm > 0) {
        spnRingOuter_->setValue(choice.ring.outerMm);
        spnRingInner_->setValue(choice.ring.innerMm);
    }
    const QString text = layout ? PositionsText(choice.positions, layout->Positions()) : QString();
    {
        // Blocked so the positions handler does not force "Only:"; the right button is checked
        // next from whether the text is empty.
        const QSignalBlocker block(txtPositions_);
        txtPositions_->setText(text);
    }
    (text.isEmpty() ? optAll_ : optChosen_)->setChecked(true);
    spnSheets_->setValue(std::clamp(choice.sheets, 1, MaxSheets));
    ShowCalibration(choice.calibration);
    // Recorded as typed, so a later printer switch in SetPrinterName comes back to this
    // calibration.
    typed_[printerName_] = ShownCalibration();
    Refresh();
}

// The shown calibration is filed under the old printer before switching. The new printer shows its
// typed values, else its stored ones. The ring is shown again because its key includes the
// printer.
void LabelSheetTab::SetPrinterName(const QString& printerName) {
    if (printerName == printerName_) return;
    typed_[printerName_] = ShownCalibration();
    printerName_ = printerName;
    ShowCalibration(typed_.contains(printerName) ? typed_.value(printerName)
                                                 : StoredCalibration(printerName));
    ShowRing();
    Refresh();
}

QString LabelSheetTab::OutputFileName() const {
    // Qt's print dialog takes the file's name in a box of its own, enabled while its "Print to
    // File (PDF)" entry is the chosen printer alone; its printer learns the file only once
    // the dialog is accepted.
    const QWidget* dialog = window();
    // Empty when the page is its own window, or when the dialog has no enabled, non-blank
    // "filename" box. A relative name such as "labels.pdf" is taken as being in the home folder.
    if (dialog == this) return {};
    const auto* box = dialog->findChild<QLineEdit*>(QStringLiteral("filename"));
    if (!box || !box->isEnabled() || box->text().trimmed().isEmpty()) return {};
    const QString name = box->text().trimmed();
    return QDir::isRelativePath(name) ? QDir(QDir::homePath()).filePath(name) : name;
}

void LabelSheetTab::SetDesign(const SheetDesign& design) {
    design_ = design;
    Refresh();
}

// Writes the layout name (empty for the plain page) and the positions. The positions are empty for
// all positions, for the plain page, or when the choice is invalid. It writes the stock's outline
// with its ring and every printer's typed calibration, the current one taken from the boxes. Each
// typed ring is written under its printer and disc, except those with no disc or narrower than the
// least width. sync then flushes the settings.
void LabelSheetTab::Remember() const {
    const SheetLayout* layout = ChosenLayout();
    Settings().setValue(FormatKey(format_, "Layout"), layout ? layout->name : QString());
    const auto choice = Choice();
    Settings().setValue(
        FormatKey(format_, "Positions"),
        layout && choice ? PositionsText(choice->positions, layout->Positions()) : QString());
    // The stock's edges as they print, a printable disc's ring included, for the surface.
    const std::optional<SheetLayout> printed =
        layout ? std::optional<SheetLayout>(WithRing(*layout, ShownRing())) : std::nullopt;
    RememberStockOutline(Settings(), format_, printed ? &*printed : nullptr);
    auto calibrations = typed_;
    calibrations[printerName_] = ShownCalibration();
    for (auto it = calibrations.cbegin(); it != calibrations.cend(); ++it) {
        Settings().setValue(CalibrationKey(it.key(), "OffsetX"), it->dxMm);
        Settings().setValue(CalibrationKey(it.key(), "OffsetY"), it->dyMm);
        Settings().setValue(CalibrationKey(it.key(), "Scale"), it->scalePercent);
    }
    auto rings = typedRings_;
    if (layout && layout->kind == LabelKind::DiscTray) rings[RingKey(printerName_)] = ShownRing();
    for (auto it = rings.cbegin(); it != rings.cend(); ++it) {
        const QString printer = it.key().section(QChar(0), 0, 0);
        const double disc = it.key().section(QChar(0), 1).toDouble();
        // Rings with no disc or too narrow are not stored, so StoredRing never reads one back.
        if (disc <= 0 || it->outerMm - it->innerMm < MinRingWidthMm - 1e-9) continue;
        Settings().setValue(RingSetting(printer, disc, "Outer"), it->outerMm);
        Settings().setValue(RingSetting(printer, disc, "Inner"), it->innerMm);
    }
    Settings().sync();
}

// Works on the positions that would print, with an empty list meaning all of them. Clicking a
// printed position removes it and clicking another adds it, unless that would leave none. Nothing
// happens when there is no layout or the current choice is invalid. Setting the text fires its
// handler, which checks "Only:" and refreshes; when PositionsText gives empty text, "All" is
// checked instead.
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

// Brings the page up to date: enabled states, the run's discs and sheet count, the problem texts
// and the preview. discs_ is cached here for PreviewDesigns. In a run the sheet count follows the
// run, and the sheets and position designs are disabled after the general enabling above.
void LabelSheetTab::Refresh() {
    // Called while the page is being built, before the run's group is there.
    if (!lblRun_) return;
    const SheetLayout* layout = ChosenLayout();
    for (QWidget* w : std::initializer_list<QWidget*>{optAll_, optChosen_, txtPositions_,
                                                      spnSheets_, grpCalibration_, grpDesigns_})
        w->setEnabled(layout != nullptr);

    // A run fills the positions disc after disc: the number of sheets follows it, and a
    // position's own design has no place in it.
    QString runProblem;
    // A run needs a document and run settings; Discs may still fail, and its cause is shown in red
    // below.
    const bool run = document_ && Run().IsRun();
    const auto discs = Discs(&runProblem);
    discs_ = discs.value_or(QList<merge::Record>());
    spnStart_->setEnabled(run && layout);
    {
        // Blocked because lowering the maximum may clamp the start and emit, which would call
        // Refresh again.
        const QSignalBlocker block(spnStart_);
        spnStart_->setMaximum(layout ? layout->Positions() : 1);
    }
    QString told;
    if (run && discs) {
        const int count = int(discs->size());
        told = count == 1 ? QStringLiteral("1 disc") : QStringLiteral("%1 discs").arg(count);
        const auto choice = Choice();
        if (layout && choice) {
            const QList<RunPlace> places =
                PlaceRun(EffectivePositions(*layout, choice->positions), StartPosition(), count);
            // Sheets are counted from 0 in the run's places, so a last disc on sheet 2 means 3
            // sheets. A run with no places still needs 1 sheet.
            const int sheets = places.isEmpty() ? 1 : places.last().sheet + 1;
            const QSignalBlocker block(spnSheets_);
            // The maximum grows past MaxSheets when a long run needs more sheets than that.
            spnSheets_->setMaximum(std::max(MaxSheets, sheets));
            spnSheets_->setValue(sheets);
            told += sheets == 1 ? QStringLiteral(" on 1 sheet")
                                : QStringLiteral(" on %1 sheets").arg(sheets);
        }
    }
    if (run) {
        spnSheets_->setEnabled(false);
        grpDesigns_->setEnabled(false);
    }
    QPalette palette = lblRun_->palette();
    // Red when the run cannot be made; otherwise the page's own text colour.
    palette.setColor(QPalette::WindowText,
                     discs ? this->palette().color(QPalette::WindowText) : QColor(Qt::red));
    lblRun_->setPalette(palette);
    lblRun_->setText(discs ? told : runProblem);
    grpCalibration_->setTitle(QStringLiteral("Calibration for %1")
                                  .arg(printerName_.isEmpty()
                                           ? QStringLiteral("this printer")
                                           : QStringLiteral("'%1'").arg(printerName_)));
    QString problem;
    const auto choice = Choice(&problem);
    lblProblem_->setText(choice ? QString() : problem);
    lblProblem_->setVisible(!choice.has_value());
    // The preview is hidden for the plain page but keeps its room.
    preview_->setVisible(layout != nullptr);
    if (layout && choice) {
        const SheetDesignSet designs = PreviewDesigns(*layout, *choice);
        const SheetLayout printed = LayoutAsPrinted(*layout, *choice, designs);
        // The image is drawn at a resolution chosen for the printed paper size, from the layout as
        // it prints with the chosen designs.
        preview_->Show(
            RenderSheetPreview(*layout, *choice, designs, preview_->DotsPerInch(printed.paperMm)),
            printed);
    }
}

// After showing, it redraws a preview made for another device pixel ratio. It then connects, once,
// to the dialog's printer list when one named "printers" exists, and takes its current printer.
void LabelSheetTab::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // The preview was drawn for the screen the page was made on; this one may differ.
    if (!preview_->Sheet().isNull() &&
        preview_->Sheet().devicePixelRatio() != preview_->devicePixelRatioF())
        Refresh();
    // Qt's print dialog tells its option tabs nothing when another printer is picked; its
    // printer list is found by name where the platform's dialog has one.
    if (watchingPrinters_) return;
    if (auto* printers = window()->findChild<QComboBox*>(QStringLiteral("printers"))) {
        watchingPrinters_ = true;
        connect(printers, &QComboBox::currentTextChanged, this,
                [this](const QString& name) { SetPrinterName(name); });
        // The printer already selected when the page first shows is taken at once, since no change
        // signal will report it.
        if (!printers->currentText().isEmpty()) SetPrinterName(printers->currentText());
    }
}

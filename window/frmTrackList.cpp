/*
 * Edits a track list in a dialog and turns the dialog's widgets back into a TrackListItem, and
 * lets the label window run that dialog. The constructor and ShowRows fill the widgets with
 * filling_ set, so their change signals stay silent; after that, every edit, drag, import or
 * option goes through Changes, which rebuilds the whole item with List() and hands it to Changed.
 * Values the widgets cannot show, such as a row's size and folder flag or the font's underline,
 * are carried in item data or in list_ so that List() gives them back unchanged.
 */
#include "window/frmTrackList.h"

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QFontComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "basics/RuntimeError.h"
#include "forms/DialogService.h"
#include "tracks/TrackSource.h"

using design::TrackListItem;
using design::TrackListLayout;

namespace {

// Column indexes, used both for the header labels and for each row's text cells.
enum Column { Number = 0, Title = 1, Performer = 2, Length = 3 };

// What a row keeps beyond its cells: a data disc's size and whether it is a folder.
constexpr int SizeRole = Qt::UserRole;
constexpr int FolderRole = Qt::UserRole + 1;

}  // namespace

// Returns milliseconds, -1 for empty text and -2 for text that is not a length. Example: "1:02:03"
// gives ((1*60+2)*60+3)*1000 = 3723000; "75:00" gives 4500000, because minutes may pass 59 only
// when no hours are written.
qint64 ParseLength(const QString& text) {
    const QString t = text.trimmed();
    if (t.isEmpty()) return -1;
    static const QRegularExpression form(QStringLiteral("^(?:(\\d+):)?(\\d+):(\\d\\d)$"));
    const QRegularExpressionMatch m = form.match(t);
    if (!m.hasMatch()) return -2;
    const qint64 hours = m.captured(1).isEmpty() ? 0 : m.captured(1).toLongLong();
    const qint64 minutes = m.captured(2).toLongLong();
    const qint64 seconds = m.captured(3).toLongLong();
    // Without hours, minutes may run up to 5999; with hours they must stay below 60, and hours
    // stop at 99. "1:60:00" and "0:61" both give -2.
    if (seconds >= 60 || (!m.captured(1).isEmpty() && minutes >= 60) || hours > 99 ||
        minutes > 5999)
        return -2;
    return ((hours * 60 + minutes) * 60 + seconds) * 1000;
}

frmTrackList::frmTrackList(QWidget* owner, const TrackListItem& list, bool ringPossible)
    : QDialog(owner), list_(list) {
    setObjectName(QStringLiteral("frmTrackList"));
    setWindowTitle(QStringLiteral("Track List"));
    CreateControls();
    // Set only after CreateControls has connected the signals, so that filling the widgets below
    // does not report a change.
    filling_ = true;
    ShowRows(list.list);
    // When ringPossible is false the ring button is disabled, but the check below still follows
    // the list's layout.
    optRing->setEnabled(ringPossible);
    (list.layout == TrackListLayout::Ring ? optRing : optBox)->setChecked(true);
    cboFont->setCurrentFont(list.font);
    txtSize->setValue(list.font.pointSizeF());
    txtSmallest->setValue(list.smallestSize);
    chkBold->setChecked(list.font.bold());
    chkItalic->setChecked(list.font.italic());
    chkHeading->setChecked(list.heading);
    chkTotal->setChecked(list.total);
    filling_ = false;
}

void frmTrackList::CreateControls() {
    auto* layout = new QVBoxLayout(this);

    auto* heading = new QFormLayout;
    txtAlbum = new QLineEdit(this);
    txtAlbum->setObjectName(QStringLiteral("txtAlbum"));
    txtPerformer = new QLineEdit(this);
    txtPerformer->setObjectName(QStringLiteral("txtPerformer"));
    txtDate = new QLineEdit(this);
    txtDate->setObjectName(QStringLiteral("txtDate"));
    heading->addRow(QStringLiteral("&Album:"), txtAlbum);
    heading->addRow(QStringLiteral("&Performer:"), txtPerformer);
    heading->addRow(QStringLiteral("&Date:"), txtDate);
    layout->addLayout(heading);

    tblRows = new QTreeWidget(this);
    tblRows->setObjectName(QStringLiteral("tblRows"));
    tblRows->setHeaderLabels({QStringLiteral("No."), QStringLiteral("Title"),
                              QStringLiteral("Performer"), QStringLiteral("Length")});
    tblRows->setRootIsDecorated(false);
    tblRows->setSelectionMode(QAbstractItemView::ExtendedSelection);
    tblRows->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                             QAbstractItemView::SelectedClicked);
    // Rows move by dragging; a row dropped on another goes beside it, never inside.
    tblRows->setDragDropMode(QAbstractItemView::InternalMove);
    // Drops are allowed on the root only; NewRow takes them away from each row, so a dragged row
    // can land between rows but never under one.
    tblRows->invisibleRootItem()->setFlags(tblRows->invisibleRootItem()->flags() |
                                           Qt::ItemIsDropEnabled);
    tblRows->header()->setSectionResizeMode(Title, QHeaderView::Stretch);
    tblRows->setMinimumSize(480, 240);
    layout->addWidget(tblRows, 1);

    auto* rowButtons = new QHBoxLayout;
    // Row buttons are not auto-default, so Enter inside a cell editor or a text box reaches OK.
    auto button = [this, rowButtons](const char* name, const QString& text) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(QString::fromLatin1(name));
        b->setAutoDefault(false);
        rowButtons->addWidget(b);
        return b;
    };
    cmdAdd = button("cmdAdd", QStringLiteral("A&dd Row"));
    cmdRemove = button("cmdRemove", QStringLiteral("&Remove Rows"));
    rowButtons->addStretch();
    cmdImportFile = button("cmdImportFile", QStringLiteral("Import &File\u2026"));
    cmdImportFolder = button("cmdImportFolder", QStringLiteral("Import F&older\u2026"));
    layout->addLayout(rowButtons);

    auto* look = new QGroupBox(QStringLiteral("Layout and font"), this);
    auto* lookLayout = new QFormLayout(look);
    auto* where = new QHBoxLayout;
    optBox = new QRadioButton(QStringLiteral("In a &box"), look);
    optBox->setObjectName(QStringLiteral("optBox"));
    optRing = new QRadioButton(QStringLiteral("In the r&ing"), look);
    optRing->setObjectName(QStringLiteral("optRing"));
    where->addWidget(optBox);
    where->addWidget(optRing);
    lookLayout->addRow(QStringLiteral("Lies:"), where);
    cboFont = new QFontComboBox(look);
    cboFont->setObjectName(QStringLiteral("cboFont"));
    lookLayout->addRow(QStringLiteral("Fo&nt:"), cboFont);
    auto* sizes = new QHBoxLayout;
    txtSize = new QDoubleSpinBox(look);
    txtSize->setObjectName(QStringLiteral("txtSize"));
    txtSize->setRange(1, 512);
    txtSize->setDecimals(1);
    txtSmallest = new QDoubleSpinBox(look);
    txtSmallest->setObjectName(QStringLiteral("txtSmallest"));
    txtSmallest->setRange(1, 512);
    txtSmallest->setDecimals(1);
    sizes->addWidget(txtSize);
    sizes->addWidget(new QLabel(QStringLiteral("shrinking down to"), look));
    sizes->addWidget(txtSmallest);
    sizes->addWidget(new QLabel(QStringLiteral("points"), look));
    lookLayout->addRow(QStringLiteral("&Size:"), sizes);
    auto* styles = new QHBoxLayout;
    chkBold = new QCheckBox(QStringLiteral("Bold"), look);
    chkBold->setObjectName(QStringLiteral("chkBold"));
    chkItalic = new QCheckBox(QStringLiteral("Italic"), look);
    chkItalic->setObjectName(QStringLiteral("chkItalic"));
    chkHeading = new QCheckBox(QStringLiteral("&Heading"), look);
    chkHeading->setObjectName(QStringLiteral("chkHeading"));
    chkTotal = new QCheckBox(QStringLiteral("&Total"), look);
    chkTotal->setObjectName(QStringLiteral("chkTotal"));
    for (QCheckBox* c : {chkBold, chkItalic, chkHeading, chkTotal}) styles->addWidget(c);
    lookLayout->addRow(QStringLiteral("Show:"), styles);
    layout->addWidget(look);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setDefault(true);
    cmdCancel = new QPushButton(QStringLiteral("Cancel"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);
    layout->addLayout(buttons);
    connect(cmdOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);

    // The new row gets the next number after the existing rows; the Title cell is opened for
    // editing only after the change is reported.
    connect(cmdAdd, &QPushButton::clicked, this, [this] {
        tracks::Track t;
        t.number = tblRows->topLevelItemCount() + 1;
        QTreeWidgetItem* item = NewRow(t);
        tblRows->addTopLevelItem(item);
        tblRows->setCurrentItem(item, Title);
        Changes();
        tblRows->editItem(item, Title);
    });
    connect(cmdRemove, &QPushButton::clicked, this, [this] {
        const QList<QTreeWidgetItem*> chosen = tblRows->selectedItems();
        // An empty selection removes nothing and reports nothing.
        if (chosen.isEmpty()) return;
        // Deleting the items takes them out of the tree.
        qDeleteAll(chosen);
        Changes();
    });
    connect(cmdImportFile, &QPushButton::clicked, this, [this] {
        // AskSource is optional; without it both import buttons do nothing.
        if (AskSource) Import(AskSource(false));
    });
    connect(cmdImportFolder, &QPushButton::clicked, this, [this] {
        if (AskSource) Import(AskSource(true));
    });

    connect(tblRows, &QTreeWidget::itemChanged, this, [this] { Changes(); });
    // A row moved by dragging: the model moves it as a removal and an insert.
    connect(tblRows->model(), &QAbstractItemModel::rowsMoved, this, [this] { Changes(); });
    // Rows added with filling_ set, as ShowRows does, are ignored by Changes.
    connect(tblRows->model(), &QAbstractItemModel::rowsInserted, this, [this] { Changes(); });
    for (QLineEdit* e : {txtAlbum, txtPerformer, txtDate})
        connect(e, &QLineEdit::textChanged, this, [this] { Changes(); });
    for (QRadioButton* o : {optBox, optRing})
        connect(o, &QRadioButton::toggled, this, [this](bool on) {
            // Switching between the two buttons toggles both; reacting only to the one turned on
            // gives one report per switch.
            if (on) Changes();
        });
    connect(cboFont, &QFontComboBox::currentFontChanged, this, [this] { Changes(); });
    for (QDoubleSpinBox* s : {txtSize, txtSmallest})
        connect(s, &QDoubleSpinBox::valueChanged, this, [this] { Changes(); });
    for (QCheckBox* c : {chkBold, chkItalic, chkHeading, chkTotal})
        connect(c, &QCheckBox::toggled, this, [this] { Changes(); });
}

// The caller owns the returned item until it is added to the tree.
QTreeWidgetItem* frmTrackList::NewRow(const tracks::Track& t) {
    auto* item = new QTreeWidgetItem;
    item->setFlags((item->flags() | Qt::ItemIsEditable | Qt::ItemIsDragEnabled) &
                   ~Qt::ItemIsDropEnabled);
    // Numbers of 0 or below show as an empty cell, and List() reads an empty cell back as 0.
    item->setText(Number, t.number > 0 ? QString::number(t.number) : QString());
    item->setText(Title, t.title);
    item->setText(Performer, t.performer);
    item->setText(Length, tracks::FormatLength(t.lengthMs));
    item->setTextAlignment(Length, Qt::AlignRight | Qt::AlignVCenter);
    // Size and folder flag have no column; they ride in extra roles on the Number cell so that
    // List() can give them back.
    item->setData(Number, SizeRole, t.sizeBytes);
    item->setData(Number, FolderRole, t.isFolder);
    return item;
}

void frmTrackList::ShowRows(const tracks::TrackList& list) {
    // The previous filling_ is put back at the end, so a call from the constructor leaves it set
    // and a call from Import leaves it clear.
    const bool wasFilling = filling_;
    filling_ = true;
    txtAlbum->setText(list.album);
    txtPerformer->setText(list.performer);
    txtDate->setText(list.date);
    tblRows->clear();
    for (const tracks::Track& t : list.rows) tblRows->addTopLevelItem(NewRow(t));
    // The other fields of the shown list are kept here, so that List(), which starts from list_,
    // returns them with the edited album, performer, date and rows.
    list_.list = list;
    filling_ = wasFilling;
}

TrackListItem frmTrackList::List() const {
    TrackListItem t = list_;
    t.list.album = txtAlbum->text();
    t.list.performer = txtPerformer->text();
    t.list.date = txtDate->text();
    t.list.rows.clear();
    for (int i = 0; i < tblRows->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = tblRows->topLevelItem(i);
        tracks::Track row;
        bool ok = false;
        const int number = item->text(Number).trimmed().toInt(&ok);
        // Text that is not a number, or a number outside 1..9999, becomes 0, the value that shows
        // as an empty cell.
        row.number = ok && number > 0 && number <= 9999 ? number : 0;
        row.title = item->text(Title);
        row.performer = item->text(Performer);
        const qint64 length = ParseLength(item->text(Length));
        // Both -1 (empty) and -2 (not a length) are stored as -1, so a mistyped length is kept as
        // unknown.
        row.lengthMs = length >= 0 ? length : -1;
        row.sizeBytes = item->data(Number, SizeRole).toLongLong();
        row.isFolder = item->data(Number, FolderRole).toBool();
        t.list.rows.push_back(row);
    }
    t.layout = optRing->isChecked() ? TrackListLayout::Ring : TrackListLayout::Box;
    QFont font = cboFont->currentFont();
    font.setFamily(cboFont->currentFont().family());
    font.setPointSizeF(txtSize->value());
    font.setBold(chkBold->isChecked());
    font.setItalic(chkItalic->isChecked());
    // The dialog has no controls for underline and strike-out, so these come from the font it was
    // given.
    font.setUnderline(list_.font.underline());
    font.setStrikeOut(list_.font.strikeOut());
    t.font = font;
    // The smallest size never exceeds the chosen size: a size of 10 with a smallest of 12 gives
    // 10.
    t.smallestSize = std::min(txtSmallest->value(), txtSize->value());
    t.heading = chkHeading->isChecked();
    t.total = chkTotal->isChecked();
    return t;
}

void frmTrackList::Import(const QString& path) {
    // An empty path is what AskSource gives when nothing was picked.
    if (path.isEmpty()) return;
    tracks::TrackList read;
    try {
        read = tracks::ReadTrackSource(path);
    } catch (const basics::RuntimeError& e) {
        forms::ShowError(e.Description());
        return;
    }
    // ShowRows keeps its own filling_ guard, so the replaced rows are reported once, by the
    // explicit Changes below.
    ShowRows(read);
    Changes();
}

void frmTrackList::Changes() {
    // Nothing is built while the widgets are being filled or when no one listens.
    if (filling_ || !Changed) return;
    Changed(List());
}

// --- The main window's side --------------------------------------------------------------------

#include <QMetaObject>

#include "forms/CommonDialog.h"
#include "surface/LabelFormat.h"
#include "window/frmLabel.h"

// Returns whether the dialog was accepted; only then is `list` replaced. `preview` is called with
// each change while the dialog is open.
bool frmLabel::AskTrackList(TrackListItem& list,
                            const std::function<void(const TrackListItem&)>& preview) {
    // Only a disc label lets the list be placed in the ring.
    frmTrackList form(this, list, surface::FormatOf(Doc.Format).isDisc);
    // Capturing `preview` by reference holds because `form` is destroyed before this function
    // returns.
    form.Changed = [&preview](const TrackListItem& chosen) {
        forms::RunHandler([&] { preview(chosen); });
    };
    form.AskSource = [this](bool folder) {
        cdlOpen.Filter = folder ? QString() : elements::TrackListElements::SourceFilter();
        // FileName is cleared first, so the path returned is only what this ShowOpen leaves there.
        cdlOpen.FileName = QString();
        cdlOpen.DialogTitle =
            folder ? QStringLiteral("Import Folder") : QStringLiteral("Import Track List");
        cdlOpen.CancelError = false;
        // The shared dialog's flags are saved and restored, so PickFolder does not remain set for
        // a later file import.
        const int32_t flags = cdlOpen.Flags;
        cdlOpen.Flags = folder ? (flags | forms::ofn::PickFolder) : flags;
        cdlOpen.ShowOpen();
        cdlOpen.Flags = flags;
        return cdlOpen.FileName;
    };
    trackListOpen_ = true;
    bool accepted = false;
    try {
        accepted = forms::DialogService::Current().ShowForm(form);
    } catch (...) {
        trackListOpen_ = false;
        throw;
    }
    trackListOpen_ = false;
    if (accepted) list = form.List();
    // The dialog's whole effect is one step, once its caller has applied the result.
    QMetaObject::invokeMethod(
        this, [this] { RecordStep(); }, Qt::QueuedConnection);
    return accepted;
}

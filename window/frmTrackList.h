#pragma once

#include <QDialog>
#include <functional>

#include "design/TrackListElement.h"

class QCheckBox;
class QDoubleSpinBox;
class QFontComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTreeWidget;
class QTreeWidgetItem;

// The Track List dialog: the rows in a table (cells edited in place, rows added, removed and
// moved by dragging), the heading's album, performer and date, rows imported from a file or
// a folder, the layout and the font. Every change is told at once through Changed, so that the
// list on the surface follows while the dialog is open; putting it back after a cancel is its
// caller's business.
class frmTrackList : public QDialog {
    Q_OBJECT
public:
    // `ringPossible`: the label is a disc, whose ring can hold the list.
    frmTrackList(QWidget* owner, const design::TrackListItem& list, bool ringPossible);

    QTreeWidget* tblRows = nullptr;  // No. | Title | Performer | Length
    QLineEdit* txtAlbum = nullptr;
    QLineEdit* txtPerformer = nullptr;
    QLineEdit* txtDate = nullptr;
    QPushButton* cmdAdd = nullptr;
    QPushButton* cmdRemove = nullptr;
    QPushButton* cmdImportFile = nullptr;
    QPushButton* cmdImportFolder = nullptr;
    QRadioButton* optBox = nullptr;
    QRadioButton* optRing = nullptr;
    QFontComboBox* cboFont = nullptr;
    QDoubleSpinBox* txtSize = nullptr;      // points, the chosen size
    QDoubleSpinBox* txtSmallest = nullptr;  // points
    QCheckBox* chkBold = nullptr;
    QCheckBox* chkItalic = nullptr;
    QCheckBox* chkHeading = nullptr;
    QCheckBox* chkTotal = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;

    // The list as the dialog shows it now.
    design::TrackListItem List() const;

    // Told of every change.
    std::function<void(const design::TrackListItem&)> Changed;
    // Asked for the file (or, with `folder`, the folder) to import; empty for none.
    std::function<QString(bool folder)> AskSource;

    // Replaces the rows and the heading by those of a file or folder; a source that cannot be
    // read is reported and changes nothing.
    void Import(const QString& path);

private:
    void CreateControls();
    void ShowRows(const tracks::TrackList& list);
    QTreeWidgetItem* NewRow(const tracks::Track& track);
    void Changes();

    design::TrackListItem list_;
    bool filling_ = false;
};

// A length as the table shows it and reads it back: "m:ss" or "h:mm:ss", empty for unknown;
// -2 when the text is no length.
qint64 ParseLength(const QString& text);

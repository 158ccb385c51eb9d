// A run of discs on the window: the surface shows the captions filled from the run's first
// disc, or, with Ctrl+Shift+F, their field names as typed; a design whose data file cannot be
// read says so once when it is opened and shows the field names.

#include <QDate>
#include <QFileInfo>

#include "basics/RuntimeError.h"
#include "forms/DialogService.h"
#include "merge/DataTable.h"
#include "window/frmLabel.h"

using namespace basics;
using namespace forms;

void frmLabel::ShowRun(const QString& openedFrom) {
    // Undo and redo come here for every step: the data file is read again only when the run
    // has changed, or when a design is opened.
    if (openedFrom.isEmpty() && Doc.Run == shownRun_) return;
    shownRun_ = Doc.Run;
    firstDisc_.reset();
    if (Doc.Run.IsRun()) {
        try {
            std::optional<merge::DataTable> table;
            if (!Doc.Run.dataFile.isEmpty()) table = merge::ReadDataTable(Doc.Run.dataFile);
            const QList<merge::Record> discs =
                merge::MakeRun(Doc.Run, table ? &*table : nullptr, QDate::currentDate());
            if (!discs.isEmpty()) firstDisc_ = discs.first();
        } catch (const RuntimeError& e) {
            if (!openedFrom.isEmpty()) {
                const QString shown = QStringLiteral("The captions show their field names.");
                ShowError(QFileInfo::exists(Doc.Run.dataFile)
                              ? e.Description() + QLatin1Char(' ') + shown
                              : QStringLiteral("The data file '%1' of '%2' cannot be found. %3")
                                    .arg(Doc.Run.dataFile, openedFrom, shown));
            }
        }
    }
    picBG->update();
}

void frmLabel::ShowFieldNames(bool on) {
    fieldNames_ = on;
    picBG->update();
}

const merge::Record* frmLabel::ShownRecord() const {
    return fieldNames_ || !firstDisc_ ? nullptr : &*firstDisc_;
}

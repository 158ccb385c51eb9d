// Opening design files: the Open shortcut, the program's argument, a later start's hand-over
// and files dropped on the window all come through OpenDesign.
#include <QAction>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QMimeData>
#include <QTimer>
#include <vector>

#include "basics/RuntimeError.h"
#include "basics/Units.h"
#include "design/DesignFile.h"
#include "forms/DialogService.h"
#include "tracks/TrackSource.h"
#include "window/frmLabel.h"

using namespace basics;
using namespace imaging;
using namespace forms;

namespace {

bool IsDesignFile(const QString& fileName) {
    return QFileInfo(fileName).suffix().compare(design::DesignFileSuffix, Qt::CaseInsensitive) == 0;
}

// Only files: a dropped web link or text is nothing this window can take.
QStringList LocalFiles(const QMimeData* mime) {
    QStringList files;
    if (!mime || !mime->hasUrls()) return files;
    for (const QUrl& url : mime->urls())
        if (url.isLocalFile() && !url.toLocalFile().isEmpty()) files.append(url.toLocalFile());
    return files;
}

// What a drop does. Opening replaces the design, so pictures dropped with a design would
// land in a design about to go (or in the new one, unasked): a design wins, alone.
// Cue sheets, playlists, audio files and folders become track lists: the audio files dropped
// together one list, every other source a list of its own.
struct DropPlan {
    QString design;
    QStringList pictures;
    std::vector<QStringList> trackLists;
    bool IsEmpty() const { return design.isEmpty() && pictures.isEmpty() && trackLists.empty(); }
};

bool IsAudioFile(const QString& file) {
    return tracks::AudioFileExtensions().contains(QFileInfo(file).suffix().toLower()) &&
           !QFileInfo(file).isDir();
}

DropPlan PlanDrop(const QStringList& files, bool onSurface) {
    DropPlan plan;
    for (const QString& file : files)
        if (IsDesignFile(file)) {
            plan.design = file;
            return plan;
        }
    if (!onSurface) return plan;
    QStringList audio;
    for (const QString& file : files) {
        if (!tracks::IsTrackSource(file))
            plan.pictures.append(file);
        else if (IsAudioFile(file))
            audio.append(file);
        else
            plan.trackLists.push_back({file});
    }
    if (!audio.isEmpty()) plan.trackLists.push_back(audio);
    return plan;
}

// The drop copies: a file manager that proposes a move would otherwise delete the file.
bool TakeAsCopy(QDropEvent* event) {
    if (!(event->possibleActions() & Qt::CopyAction)) return false;
    event->setDropAction(Qt::CopyAction);
    event->accept();
    return true;
}

}  // namespace

void frmLabel::CreateOpenCommands() {
    OpenAction = new QAction(QStringLiteral("Open Design"), this);
    OpenAction->setObjectName(QStringLiteral("OpenAction"));
    OpenAction->setShortcut(QKeySequence::Open);
    OpenAction->setShortcutContext(Qt::WindowShortcut);
    addAction(OpenAction);
    connect(OpenAction, &QAction::triggered, this,
            [this] { RunHandler([this] { ShowOpenDesign(); }); });
    setAcceptDrops(true);
}

void frmLabel::ShowOpenDesign() {
    cdlOpen.Filter = design::DesignFileFilter;
    cdlOpen.FileName = QString();
    cdlOpen.DialogTitle = QStringLiteral("Open Design");
    cdlOpen.CancelError = false;
    cdlOpen.ShowOpen();
    if (cdlOpen.FileName.isEmpty()) return;
    OpenDesign(cdlOpen.FileName);
}

void frmLabel::OpenDesign(const QString& fileName) {
    // The recount only decides whether there is anything to ask about; a design that
    // stays keeps its counters as they were.
    const ElementState before = State;
    RecountElements();
    if (!Doc.IsEmpty() && !AskToSaveDesign()) {
        State = before;
        return;
    }

    design::DesignData data;
    try {
        data = design::ReadDesignFile(fileName);
    } catch (const RuntimeError& e) {
        State = before;
        ShowError(e.Description());
        return;
    }

    HideCorner();
    txtCD->setVisible(false);
    RecordStep();  // what was pending stays a step of its own
    const design::DesignData previous = Doc.Data();
    try {
        Doc.Assign(data);
    } catch (const RuntimeError& e) {
        // A design the reader let through but the elements refuse: put the old one back
        // whole rather than leave half of each.
        Doc.Assign(previous);
        State = before;
        SelectFormat(Doc.Format);
        ShowError(QStringLiteral("'%1' cannot be opened: %2").arg(fileName, e.Description()));
        return;
    }
    SelectFormat(Doc.Format);
    ShowMove(elements::selection::None);
    RecordStep();  // opening is one step: undo brings the previous design back
    ShowRun(fileName);
}

bool frmLabel::DropFiles(const QStringList& fileNames, QPoint windowPos) {
    const QPointF onSurface = picBG->mapFrom(this, windowPos);
    const DropPlan plan = PlanDrop(fileNames, picBG->rect().contains(onSurface.toPoint()));
    if (plan.IsEmpty()) return false;
    // The drop is answered first: a question asked inside it would hold up the program
    // the file came from until the user answers.
    const QPointF centre(PixelsToTwips(onSurface.x()), PixelsToTwips(onSurface.y()));
    QTimer::singleShot(0, this, [this, plan, centre] {
        RunHandler([&] {
            if (!plan.design.isEmpty()) {
                OpenDesign(plan.design);
                return;
            }
            for (const QString& picture : plan.pictures) Pictures->InsertPictureAt(picture, centre);
            for (const QStringList& sources : plan.trackLists)
                TrackLists->InsertTrackListFrom(sources, centre);
            RecordStep();
        });
    });
    return true;
}

void frmLabel::dragEnterEvent(QDragEnterEvent* event) {
    // Where a picture may land is decided as the drag moves.
    if (!LocalFiles(event->mimeData()).isEmpty() && (event->possibleActions() & Qt::CopyAction))
        TakeAsCopy(event);
    else
        event->ignore();
}

void frmLabel::dragMoveEvent(QDragMoveEvent* event) {
    const QPointF onSurface = picBG->mapFrom(this, event->position().toPoint());
    const DropPlan plan =
        PlanDrop(LocalFiles(event->mimeData()), picBG->rect().contains(onSurface.toPoint()));
    if (plan.IsEmpty() || !TakeAsCopy(event)) event->ignore();
}

void frmLabel::dropEvent(QDropEvent* event) {
    if (!(event->possibleActions() & Qt::CopyAction) ||
        !DropFiles(LocalFiles(event->mimeData()), event->position().toPoint())) {
        event->ignore();
        return;
    }
    TakeAsCopy(event);
}

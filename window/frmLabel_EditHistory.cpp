// Undo and redo on the main window: where the step boundaries are, and what an undo or redo
// does to the window besides the document.

#include <QEvent>
#include <QMouseEvent>
#include <QRadioButton>
#include <QToolBar>
#include <QToolButton>

#include "forms/DialogService.h"
#include "window/frmLabel.h"
#include "window/frmPopUp.h"

using namespace basics;
using namespace imaging;
using namespace forms;

void frmLabel::CreateStepBoundaries() {
    // Connected after the commands' own handlers, so these run once a command is done.
    connect(Toolbar1, &QToolBar::actionTriggered, this, [this] { RecordStep(); });
    for (QRadioButton* option : {Option1, Option2, Option3, Option4})
        connect(option, &QRadioButton::clicked, this, [this] { RecordStep(); });
    for (QAction* action : PieceFormats->menu()->actions())
        connect(action, &QAction::triggered, this, [this] { RecordStep(); });
    for (QMenu* menu :
         {PopUp->mnuLabel.get(), PopUp->mnuImage.get(), PopUp->mnuBG.get(), PopUp->mnuTracks.get()})
        for (QAction* action : menu->actions())
            connect(action, &QAction::triggered, this, [this] { RecordStep(); });

    // A drag ends with the button's release; the editor's session ends when it closes.
    picBG->installEventFilter(this);
    for (PictureBox* handle : picPaintResize) handle->installEventFilter(this);
    txtCD->installEventFilter(this);

    // Leaving the saved design and coming back to it by undo or redo is told by the stack.
    Saved.Marked = [this] { History.MarkSaved(); };
    History.Applied = [this] { AfterDesignReplaced(); };
    History.SetPictureLimit(design::DesignHistory::PictureBytesSetting());
}

bool frmLabel::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
        case QEvent::MouseButtonPress:
            if (watched == picBG) {
                // The same hit test the surface routes the press by: the element it reaches
                // is the one Delete and the arrow keys act on from now on.
                const auto* press = static_cast<QMouseEvent*>(event);
                if (const auto element =
                        Doc.Find(Doc.Surface.HitTest(press->position() / picBG->Zoom())))
                    std::visit([this]<class Control>(
                                   Control*) { LastPressed = design::KindOfControl<Control>{}; },
                               *element);
            }
            break;
        case QEvent::MouseButtonRelease:
            // Recorded once the release (and the click that may follow it) has been handled.
            QMetaObject::invokeMethod(
                this, [this] { RecordStep(); }, Qt::QueuedConnection);
            break;
        case QEvent::Hide:
            if (watched == txtCD) RecordStep();
            break;
        case QEvent::FocusIn:
        case QEvent::FocusOut:
            // The editor's own keys (Delete, the arrows, undo of its text) stay its own.
            if (watched == txtCD) EnableKeyCommands(event->type() == QEvent::FocusOut);
            break;
        default:
            break;
    }
    return QWidget::eventFilter(watched, event);
}

void frmLabel::RecordStep() {
    // One editing session of a caption is one step: it ends when the editor closes.
    if (!txtCD->isHidden()) return;
    // The Track List dialog's previews and its result are one step, recorded when it closes.
    if (trackListOpen_) return;
    History.Record();
}

void frmLabel::Undo() {
    // The editor and the handles belong to the design as it is now.
    txtCD->setVisible(false);
    ShowMove(elements::selection::None);
    if (History.Undo()) Saved.SetQuietly(History.AtSavedState());
}

void frmLabel::Redo() {
    txtCD->setVisible(false);
    ShowMove(elements::selection::None);
    if (History.Redo()) Saved.SetQuietly(History.AtSavedState());
}

void frmLabel::ReplaceDesign(const design::DesignData& design) {
    txtCD->setVisible(false);
    ShowMove(elements::selection::None);
    RecordStep();  // what was pending stays a step of its own
    Doc.Assign(design);
    AfterDesignReplaced();
    RecordStep();
}

void frmLabel::AfterDesignReplaced() {
    // The format travels with the design; its controls follow it.
    ShowFormat();
    txtCD->setVisible(false);
    ShowMove(elements::selection::None);
    ShowRun();
}

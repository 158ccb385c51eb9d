// The window's keyboard: undo and redo, the toolbar's New, Save and Print, Delete and the
// arrow keys on the current element, Escape for the resize handles, the captions' field names.

#include <QAction>

#include "forms/DialogService.h"
#include "window/frmLabel.h"

using namespace basics;
using namespace imaging;
using namespace forms;

namespace {

// One pixel, and ten with Shift.
constexpr double Nudge = basics::TwipsPerPixel;
constexpr double LongNudge = 10 * basics::TwipsPerPixel;

struct ArrowKey {
    Qt::Key key;
    int dx, dy;
};
constexpr ArrowKey Arrows[] = {
    {Qt::Key_Left, -1, 0}, {Qt::Key_Right, 1, 0}, {Qt::Key_Up, 0, -1}, {Qt::Key_Down, 0, 1}};

}  // namespace

void frmLabel::CreateKeyCommands() {
    auto add = [this](const QList<QKeySequence>& keys, const QString& name,
                      std::function<void()> command) {
        auto* action = new QAction(name, this);
        action->setObjectName(name);
        action->setShortcuts(keys);
        action->setShortcutContext(Qt::WindowShortcut);
        connect(action, &QAction::triggered, this, [this, command = std::move(command)] {
            // The editor's keys are its own, however the shortcut got here.
            if (txtCD->hasFocus()) return;
            RunHandler(command);
            RecordStep();
        });
        addAction(action);
        KeyCommands.push_back(action);
    };
    add(QKeySequence::keyBindings(QKeySequence::Undo), QStringLiteral("keyUndo"),
        [this] { Undo(); });
    add(QKeySequence::keyBindings(QKeySequence::Redo), QStringLiteral("keyRedo"),
        [this] { Redo(); });
    // The toolbar's commands, exactly as its buttons run them.
    const std::pair<QKeySequence::StandardKey, const char*> toolbar[] = {
        {QKeySequence::New, "kNew"},
        {QKeySequence::Save, "kSave"},
        {QKeySequence::Print, "kPrint"}};
    for (const auto& [standard, key] : toolbar) {
        const QString k = QString::fromLatin1(key);
        add(QKeySequence::keyBindings(standard), QStringLiteral("key") + k.mid(1),
            [this, k] { Toolbar1_ButtonClick(k); });
    }
    // The surface's zoom; nothing of the design changes.
    add(QKeySequence::keyBindings(QKeySequence::ZoomIn) << QKeySequence(Qt::CTRL | Qt::Key_Equal),
        QStringLiteral("keyZoomIn"), [this] { ZoomIn(); });
    add(QKeySequence::keyBindings(QKeySequence::ZoomOut), QStringLiteral("keyZoomOut"),
        [this] { ZoomOut(); });
    add({QKeySequence(Qt::CTRL | Qt::Key_0)}, QStringLiteral("keyZoomActualSize"),
        [this] { ZoomActualSize(); });
    // A new track list, and its dialog.
    add({QKeySequence(Qt::CTRL | Qt::Key_L)}, QStringLiteral("keyTrackList"),
        [this] { TrackLists->InsertTrackList(); });
    // The captions' field names as typed, or the run's first disc; nothing of the design
    // changes.
    add({QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F)}, QStringLiteral("keyFieldNames"),
        [this] { ShowFieldNames(!FieldNamesShown()); });
    add(QKeySequence::keyBindings(QKeySequence::Delete), QStringLiteral("keyDelete"),
        [this] { RemoveCurrentElement(); });
    add({QKeySequence(Qt::Key_Escape)}, QStringLiteral("keyEscape"),
        [this] { ShowMove(elements::selection::None); });
    for (const ArrowKey& a : Arrows) {
        const QString name = QStringLiteral("keyMove%1_%2").arg(a.dx).arg(a.dy);
        add({QKeySequence(a.key)}, name,
            [this, a] { MoveCurrentElement(a.dx * Nudge, a.dy * Nudge); });
        add({QKeySequence(Qt::SHIFT | a.key)}, name + QStringLiteral("_long"),
            [this, a] { MoveCurrentElement(a.dx * LongNudge, a.dy * LongNudge); });
    }
}

void frmLabel::EnableKeyCommands(bool on) {
    for (QAction* action : KeyCommands) action->setEnabled(on);
}

WindowlessControl* frmLabel::CurrentElement() const {
    return std::visit(
        design::Overloaded{[](std::monostate) -> WindowlessControl* { return nullptr; },
                           [this]<class Kind>(Kind) -> WindowlessControl* {
                               // Index 0 is the hidden template, never an element of the design.
                               const int16_t index = State.*Kind::Selected;
                               const auto& elements = Kind::Elements(Doc);
                               if (index >= 1 && elements.IsLoaded(index)) return &elements(index);
                               return nullptr;
                           }},
        LastPressed);
}

void frmLabel::RemoveCurrentElement() {
    // With no current element there is nothing to ask about.
    if (!CurrentElement()) return;
    std::visit(
        design::Overloaded{[](std::monostate) {}, [this](design::TextKind) { mnuRemove_Click(); },
                           [this](design::PictureKind) { mnuRemovImg_Click(); },
                           [this](design::TrackListKind) { mnuRemoveTracks_Click(); }},
        LastPressed);
}

void frmLabel::MoveCurrentElement(double dx, double dy) {
    WindowlessControl* e = CurrentElement();
    if (!e) return;
    std::visit(design::Overloaded{[](std::monostate) {},
                                  [&](design::TextKind) {
                                      // An arched caption lies where its shape puts it, not its
                                      // frame.
                                      if (!Text->NudgeArched(State.SelectedLabel, dx, dy))
                                          e->Move(e->Left() + dx, e->Top() + dy);
                                  },
                                  [&](design::PictureKind) {
                                      e->Move(e->Left() + dx, e->Top() + dy);
                                      // Handles shown around the picture go with it.
                                      if (!picPaintResize[0]->isHidden())
                                          ShowMove(elements::selection::Picture);
                                  },
                                  [&](design::TrackListKind) {
                                      // A list in the ring lies where the ring is.
                                      if (lstTracks(State.SelectedTrackList).InRing()) return;
                                      e->Move(e->Left() + dx, e->Top() + dy);
                                      if (!picPaintResize[0]->isHidden())
                                          ShowMove(elements::selection::TrackList);
                                  }},
               LastPressed);
}

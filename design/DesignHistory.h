#pragma once

#include <QObject>
#include <QUndoStack>
#include <functional>
#include <memory>

#include "design/Document.h"

namespace design {

// The undo history of a document. The commands change the document directly, as they always
// did; at the end of each of them (a step boundary: a toolbar or menu command, a mouse button
// released on the surface, the inline editor closing, a key command) the window calls
// Record, which compares the document with the value recorded last and pushes one step that
// holds both values when they differ. Undo and redo assign a step's value back. A whole drag
// is thus one step, and so is a whole editing session of a caption.
//
// The selection and the insert counters travel with each value but do not make a step on
// their own: clicking an element is no change to the design.
class DesignHistory : public QObject {
    Q_OBJECT
public:
    explicit DesignHistory(Document& document, QObject* parent = nullptr);
    ~DesignHistory() override;

    // Steps kept; the oldest are forgotten beyond it.
    static constexpr int StepLimit = 500;

    QUndoStack& Stack() { return stack_; }

    // Records the changes since the last step as one step. True when there were any.
    bool Record();

    // Each first records what is pending, so that nothing done since the last boundary is
    // lost, then steps back or forth. False when there was no step to take.
    bool Undo();
    bool Redo();

    // The design as it stands now is the one last saved: coming back to it by undo or redo
    // makes the design count as saved again.
    void MarkSaved();
    bool AtSavedState() const { return stack_.isClean(); }

    // The value recorded last: what the document is compared with.
    const DesignData& Recorded() const { return *recorded_; }

    // Called after an undo or redo has assigned a value, for the window to bring its own
    // controls (format buttons, selection display) in line with the document.
    std::function<void()> Applied;

signals:
    // A step was recorded, undone or redone: the document differs from what it was.
    void Changed();

private:
    class Step;
    using Value = std::shared_ptr<const DesignData>;
    void Apply(const Value& value);

    Document& doc_;
    Value recorded_;
    QUndoStack stack_;
    bool applying_ = false;
};

// True when two values show the same design: the selection and the insert counters aside.
bool SameDesign(const DesignData& a, const DesignData& b);

}  // namespace design

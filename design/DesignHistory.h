#pragma once

#include <QObject>
#include <QUndoStack>
#include <functional>
#include <memory>
#include <vector>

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
//
// Besides the number of steps, the memory of the pictures that only the history holds (those
// the design no longer shows: removed, replaced, or undone) is bounded. Beyond the bound the
// oldest steps are forgotten, each whole, until what is left fits; should the steps that can
// be redone alone hold too much, the last of those go. Pictures the design shows never count,
// however many steps hold them as well.
class DesignHistory : public QObject {
    Q_OBJECT
public:
    explicit DesignHistory(Document& document, QObject* parent = nullptr);
    ~DesignHistory() override;

    // Steps kept; the oldest are forgotten beyond it.
    static constexpr int StepLimit = 500;

    // The memory (Picture::MemoryBytes) that the pictures only the history holds may take.
    static constexpr qint64 DefaultPictureBytes = qint64(64) << 20;
    // The bound the user set: the setting "History/PictureMegabytes" (in MiB; 0 keeps no
    // picture that the design does not show), the default where it is missing or not a
    // number of 0 or more.
    static qint64 PictureBytesSetting();
    static constexpr const char* PictureSettingKey = "History/PictureMegabytes";
    // Sets the bound, forgetting at once what no longer fits.
    void SetPictureLimit(qint64 bytes);
    qint64 PictureLimit() const { return pictureLimit_; }
    // What the pictures that only the history holds take now.
    qint64 PictureBytes() const;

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
    struct HeldPicture;
    using Value = std::shared_ptr<const DesignData>;
    void Apply(const Value& value);
    // The pictures that only the history holds, one for each picture however many copies.
    std::vector<HeldPicture> HeldPictures() const;
    // Forgets steps until the pictures only the history holds fit the bound.
    void Bound();
    // Forgets the `oldest` first steps and the `newest` last ones, keeping the rest, the
    // current step and the saved one (when it is kept) as they were.
    void Forget(int oldest, int newest);

    Document& doc_;
    Value recorded_;
    QUndoStack stack_;
    bool applying_ = false;
    bool rebuilding_ = false;
    qint64 pictureLimit_ = DefaultPictureBytes;
};

// True when two values show the same design: the selection and the insert counters aside.
bool SameDesign(const DesignData& a, const DesignData& b);

}  // namespace design

#include "design/DesignHistory.h"

#include <QUndoCommand>

namespace design {

bool SameDesign(const DesignData& a, const DesignData& b) {
    return a.format == b.format && a.backColor == b.backColor && a.items == b.items &&
           SamePicture(a.background, b.background);
}

// One step: the design before and after it. Consecutive steps share the value between them.
class DesignHistory::Step : public QUndoCommand {
public:
    Step(DesignHistory& history, Value before, Value after)
        : history_(history), before_(std::move(before)), after_(std::move(after)) {}

    void undo() override { history_.Apply(before_); }
    void redo() override {
        // Pushing runs redo at once; the document is already in that state.
        if (pushed_) history_.Apply(after_);
        pushed_ = true;
    }

private:
    DesignHistory& history_;
    Value before_, after_;
    bool pushed_ = false;
};

DesignHistory::DesignHistory(Document& document, QObject* parent)
    : QObject(parent), doc_(document), recorded_(std::make_shared<DesignData>(document.Data())) {
    stack_.setUndoLimit(StepLimit);
}

DesignHistory::~DesignHistory() {
    // The steps call back into this object: they go before its members do.
    stack_.clear();
}

bool DesignHistory::Record() {
    if (applying_) return false;
    auto now = std::make_shared<const DesignData>(doc_.Data());
    if (SameDesign(*now, *recorded_)) {
        // Keep the latest selection and counters, so that undoing the next step brings them
        // back as they were just before it.
        recorded_ = std::move(now);
        return false;
    }
    Value before = std::exchange(recorded_, now);
    stack_.push(new Step(*this, std::move(before), std::move(now)));
    emit Changed();
    return true;
}

bool DesignHistory::Undo() {
    Record();
    if (!stack_.canUndo()) return false;
    stack_.undo();
    emit Changed();
    return true;
}

bool DesignHistory::Redo() {
    Record();
    if (!stack_.canRedo()) return false;
    stack_.redo();
    emit Changed();
    return true;
}

void DesignHistory::MarkSaved() {
    Record();
    stack_.setClean();
}

void DesignHistory::Apply(const Value& value) {
    applying_ = true;
    try {
        doc_.Assign(*value);
    } catch (...) {
        applying_ = false;
        throw;
    }
    applying_ = false;
    recorded_ = value;
    if (Applied) Applied();
}

}  // namespace design

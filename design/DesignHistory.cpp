#include "design/DesignHistory.h"

#include <QHash>
#include <QSet>
#include <QSettings>
#include <QUndoCommand>
#include <algorithm>
#include <climits>

namespace design {

bool SameDesign(const DesignData& a, const DesignData& b) {
    return a.format == b.format && a.backColor == b.backColor && a.items == b.items &&
           a.run == b.run && SamePicture(a.background, b.background);
}

namespace {

template <class F>
void ForEachPicture(const DesignData& design, F&& f) {
    if (!design.background.IsEmpty()) f(design.background);
    for (const Item& item : design.items)
        if (const auto* p = std::get_if<PictureItem>(&item); p && !p->picture.IsEmpty())
            f(p->picture);
}

}  // namespace

// A picture that only the history holds, and where. Positions count the values: the one
// before step i is at i, the one after it at i + 1, and the design stands at the stack's
// index. Forgetting the `oldest` first steps takes the positions below `oldest`, forgetting
// the `newest` last ones those above count - newest.
struct DesignHistory::HeldPicture {
    qint64 bytes = 0;
    int below = -1;       // the last position under the design's that holds it
    int above = INT_MAX;  // the first position at or over the design's
    bool KeptWith(int oldest, int newest, int count) const {
        return below >= oldest || above <= count - newest;
    }
};

// One step: the design before and after it. Consecutive steps share the value between them.
class DesignHistory::Step : public QUndoCommand {
public:
    Step(DesignHistory& history, Value before, Value after)
        : history_(history), before_(std::move(before)), after_(std::move(after)) {}

    const Value& Before() const { return before_; }
    const Value& After() const { return after_; }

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
    Bound();
    emit Changed();
    return true;
}

bool DesignHistory::Undo() {
    Record();
    if (!stack_.canUndo()) return false;
    stack_.undo();
    Bound();
    emit Changed();
    return true;
}

bool DesignHistory::Redo() {
    Record();
    if (!stack_.canRedo()) return false;
    stack_.redo();
    Bound();
    emit Changed();
    return true;
}

void DesignHistory::MarkSaved() {
    Record();
    stack_.setClean();
}

void DesignHistory::Apply(const Value& value) {
    // Rebuilding the stack moves its index through steps that the design has already left.
    if (rebuilding_) return;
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

qint64 DesignHistory::PictureBytesSetting() {
    bool number = false;
    const qint64 mib = QSettings().value(QLatin1String(PictureSettingKey)).toLongLong(&number);
    if (!number || mib < 0) return DefaultPictureBytes;
    return std::min(mib, qint64(1) << 32) << 20;
}

void DesignHistory::SetPictureLimit(qint64 bytes) {
    pictureLimit_ = std::max<qint64>(bytes, 0);
    Bound();
}

qint64 DesignHistory::PictureBytes() const {
    qint64 total = 0;
    for (const HeldPicture& held : HeldPictures()) total += held.bytes;
    return total;
}

std::vector<DesignHistory::HeldPicture> DesignHistory::HeldPictures() const {
    // After every boundary and every undo or redo the recorded value is the design.
    QSet<quint64> shown;
    ForEachPicture(*recorded_, [&](const imaging::Picture& p) { shown.insert(p.Handle()); });

    QHash<quint64, HeldPicture> held;
    const int here = stack_.index();
    const DesignData* last = nullptr;
    int lastPosition = -1;
    auto visit = [&](const DesignData* value, int position) {
        // The value between two steps is most often one, shared by both.
        if (value == last && position == lastPosition) return;
        last = value;
        lastPosition = position;
        ForEachPicture(*value, [&](const imaging::Picture& p) {
            if (shown.contains(p.Handle())) return;
            HeldPicture& h = held[p.Handle()];
            h.bytes = p.MemoryBytes();
            if (position < here)
                h.below = std::max(h.below, position);
            else
                h.above = std::min(h.above, position);
        });
    };
    for (int i = 0; i < stack_.count(); ++i) {
        const auto* step = static_cast<const Step*>(stack_.command(i));
        visit(step->Before().get(), i);
        visit(step->After().get(), i + 1);
    }
    return std::vector<HeldPicture>(held.cbegin(), held.cend());
}

void DesignHistory::Bound() {
    if (rebuilding_) return;
    const std::vector<HeldPicture> held = HeldPictures();
    const int count = stack_.count();
    auto keptBytes = [&](int oldest, int newest) {
        qint64 total = 0;
        for (const HeldPicture& h : held)
            if (h.KeptWith(oldest, newest, count)) total += h.bytes;
        return total;
    };
    if (keptBytes(0, 0) <= pictureLimit_) return;
    // The oldest steps go first. Steps that can be redone go only where forgetting every
    // older step would not be enough, and then the newest of them first.
    const int here = stack_.index();
    int oldest = 0, newest = 0;
    while (newest < count - here && keptBytes(here, newest) > pictureLimit_) ++newest;
    while (oldest < here && keptBytes(oldest, newest) > pictureLimit_) ++oldest;
    if (oldest > 0 || newest > 0) Forget(oldest, newest);
}

void DesignHistory::Forget(int oldest, int newest) {
    // QUndoStack forgets only its oldest steps, and only beyond its limit: it is built again
    // from the steps that stay, with the design's step and the saved one where they were.
    std::vector<std::pair<Value, Value>> kept;
    for (int i = oldest; i < stack_.count() - newest; ++i) {
        const auto* step = static_cast<const Step*>(stack_.command(i));
        kept.emplace_back(step->Before(), step->After());
    }
    const int index = stack_.index() - oldest;
    int clean = stack_.cleanIndex() - oldest;
    if (stack_.cleanIndex() < 0 || clean < 0 || clean > int(kept.size())) clean = -1;

    rebuilding_ = true;
    stack_.clear();
    if (clean != 0) stack_.resetClean();
    for (size_t i = 0; i < kept.size(); ++i) {
        stack_.push(new Step(*this, kept[i].first, kept[i].second));
        if (int(i) + 1 == clean) stack_.setClean();
    }
    stack_.setIndex(index);
    rebuilding_ = false;
}

}  // namespace design

#include <algorithm>

#include "forms/DialogService.h"
#include "window/frmLabel.h"

using namespace basics;
using namespace imaging;
using namespace forms;

namespace {

const QString SavePrompt = QStringLiteral("Do you want to save the current design?") + TenSpaces;
const QString SaveTitle = QStringLiteral("Save current design?");
constexpr int SavePromptFlags = mb::YesNoCancel | mb::Question | mb::DefaultButton3;

// The counter for a kept design: one more than the elements that exist, but never at or
// below an index still in use. Removals leave gaps, and an insert loads the counter's
// index, which must be free; with no element left it comes out as 1, which is what the
// empty-design test looks for.
template <class Array>
int16_t Recount(const Array& elements) {
    int count = 1;
    int highest = 0;
    for (int i = 1; i <= elements.UBound(); ++i) {
        if (!elements.IsLoaded(i)) continue;
        ++count;
        highest = i;
    }
    return int16_t(std::max(count, highest + 1));
}

bool IsDesignEmpty(const frmLabel& f) {
    return f.Doc.IsEmpty();
}

}  // namespace

bool frmLabel::IsLabelLoaded(int index) const {
    return lblCD.IsLoaded(index);
}

bool frmLabel::IsImageLoaded(int index) const {
    return imgBG.IsLoaded(index);
}

void frmLabel::RecountElements() {
    design::ForEachKind(
        [this]<class Kind>(Kind) { State.*Kind::Next = Recount(Kind::Elements(Doc)); });
}

void frmLabel::NewDesign() {
    RecountElements();
    if (IsDesignEmpty(*this)) return;
    if (AskToSaveDesign()) ClearDesign();
}

bool frmLabel::AskToSaveDesign() {
    Beep();
    switch (MsgBox(SavePrompt, SavePromptFlags, SaveTitle)) {
        case mb::IdNo:
            return true;
        case mb::IdYes:
            OutputDesign(false);
            return Saved;
        default:
            return false;
    }
}

bool frmLabel::QueryUnload() {
    // No recount here: an element inserted and removed again still counts as content.
    if (IsDesignEmpty(*this)) return false;

    if (!AskToSaveDesign()) return true;
    ClearDesign();
    return false;
}

void frmLabel::ClearDesign() {
    HideCorner();
    // The editor may be open on an element about to go: typing must not reach it.
    txtCD->setVisible(false);
    design::ForEachKind([this]<class Kind>(Kind) {
        if (State.*Kind::Next <= 1) return;
        auto& elements = Kind::Elements(Doc);
        const int highest = elements.UBound();
        for (int i = 1; i <= highest; ++i)
            if (elements.IsLoaded(i)) elements.Unload(i);
    });
    Doc.Surface.SetPicture(Picture::LoadPicture(QString()));
    Doc.Surface.SetBackColor(White);
    design::ForEachKind([this]<class Kind>(Kind) { State.*Kind::Next = 1; });
    Doc.Run = {};
    ShowRun();
}

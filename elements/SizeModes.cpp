#include "app/frmLabel.h"
#include "app/frmPopUp.h"

using namespace platform;

namespace {

// The fitted and stretched frames lie in the square from 360 to 7160 twips on both axes;
// "Original Size" centres on that square's vertical middle line.
constexpr double Side = 6800;
constexpr double Margin = 360;
constexpr double TwiceCentreLine = 7160;
constexpr double OriginalTop = 500;

enum class SizeMode { Original, Stretch, MaxWidth, MaxHeight };

// The marks in menu order, and the mode each one stands for.
constexpr QAction* frmPopUp::*Marks[] = {&frmPopUp::mnuOriginal, &frmPopUp::mnuStretch,
                                         &frmPopUp::mnuMaxWidth, &frmPopUp::mnuMaxHeight};

void Apply(ImageControl& e, SizeMode mode) {
    // The picture's own size in HIMETRIC: only the ratio matters.
    const double pw = e.Picture().Width();
    const double ph = e.Picture().Height();
    switch (mode) {
        case SizeMode::Original:
            e.SetStretch(false);
            e.SetLeft((TwiceCentreLine - e.Width()) / 2);
            e.SetTop(OriginalTop);
            return;
        case SizeMode::Stretch:
            e.SetStretch(true);
            e.SetWidth(Side);
            e.SetHeight(Side);
            break;
        case SizeMode::MaxWidth:
            // Off first, so that the element starts from the picture's own size.
            e.SetStretch(false);
            e.SetStretch(true);
            e.SetWidth(Side);
            e.SetHeight(double(e.Width()) * ph / pw);
            break;
        case SizeMode::MaxHeight:
            e.SetStretch(false);
            e.SetStretch(true);
            e.SetHeight(Side);
            e.SetWidth(double(e.Height()) * pw / ph);
            break;
    }
    e.SetLeft(Margin);
    e.SetTop(Margin);
}

void Choose(frmLabel& w, SizeMode mode) {
    Apply(w.imgBG(w.State.SelectedImage), mode);
    w.ShowMove(0);
    for (int i = 0; i < 4; ++i) (w.PopUp.get()->*Marks[i])->setChecked(i == int(mode));
}

}  // namespace

void frmLabel::mnuOriginal_Click() {
    Choose(*this, SizeMode::Original);
}
void frmLabel::mnuStretch_Click() {
    Choose(*this, SizeMode::Stretch);
}
void frmLabel::mnuMaxWidth_Click() {
    Choose(*this, SizeMode::MaxWidth);
}
void frmLabel::mnuMaxHeight_Click() {
    Choose(*this, SizeMode::MaxHeight);
}

#include <QRadioButton>
#include <QSettings>

#include "sheettab/StockGuide.h"
#include "surface/LabelFormat.h"
#include "window/frmLabel.h"

using namespace basics;
using namespace imaging;
using namespace forms;

namespace {

// The four label formats' controls on the window: their option button, masks and edge
// overlay. What a format is (its pictures, where new elements start) is the surface's.
struct FormatControls {
    QRadioButton* frmLabel::*option;
    PictureBox* frmLabel::*screenMask;
    PictureBox* frmLabel::*printMask;
    Picture frmLabel::*overlay;
};

constexpr FormatControls Formats[] = {
    {&frmLabel::Option1, &frmLabel::picMain, &frmLabel::picCD, &frmLabel::imgCDBack},
    {&frmLabel::Option2, &frmLabel::picMainJewel, &frmLabel::picJewel, &frmLabel::imgJewelBack},
    {&frmLabel::Option3, &frmLabel::picMainJewelMini, &frmLabel::picJewelMini,
     &frmLabel::imgJewelBackMini},
    {&frmLabel::Option4, &frmLabel::picMainMini, &frmLabel::picCDMini, &frmLabel::imgCDBackMini},
};

// Masks change visibility in this fixed order, whichever format is chosen.
constexpr PictureBox* frmLabel::*VisibilityOrder[] = {
    &frmLabel::picJewelMini, &frmLabel::picMainJewelMini, &frmLabel::picCDMini,
    &frmLabel::picMainMini,  &frmLabel::picJewel,         &frmLabel::picMainJewel,
    &frmLabel::picCD,        &frmLabel::picMain,
};

}  // namespace

void frmLabel::SelectFormat(surface::LabelFormat format) {
    const FormatControls& chosen = Formats[int(format)];
    imgTMP = this->*chosen.overlay;
    for (PictureBox* frmLabel::*mask : VisibilityOrder)
        (this->*mask)->setVisible(mask == chosen.screenMask || mask == chosen.printMask);
    if (!(this->*chosen.option)->isChecked()) (this->*chosen.option)->setChecked(true);
    Doc.SetFormat(format);
    ShowStockGuide();
}

void frmLabel::ShowStockGuide() {
    QSettings settings;
    std::optional<output::SheetLayout> outline = RememberedStockOutline(settings, Doc.Format);
    const bool same =
        outline.has_value() == stockGuide_.has_value() &&
        (!outline ||
         (outline->kind == stockGuide_->kind && outline->diameterMm == stockGuide_->diameterMm &&
          outline->holeMm == stockGuide_->holeMm && outline->clipMm == stockGuide_->clipMm));
    stockGuide_ = std::move(outline);
    if (!same) picBG->update();
}

double frmLabel::NewElementTop() const {
    // Standard and Jewel Case are tested first, then the two mini formats.
    for (const surface::LabelFormat f : surface::AllLabelFormats)
        if ((this->*Formats[int(f)].option)->isChecked()) return surface::FormatOf(f).newElementTop;
    return surface::FormatOf(surface::LabelFormat::Standard).newElementTop;
}

PictureBox* frmLabel::VisiblePrintMask() const {
    for (const FormatControls& f : Formats)
        if ((this->*f.option)->isChecked()) return this->*f.printMask;
    return picCD;
}

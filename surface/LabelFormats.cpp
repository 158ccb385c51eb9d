#include <QRadioButton>

#include "app/frmLabel.h"

using namespace platform;

namespace {

// The four label formats: their option button, masks, edge overlay and where new
// elements start.
struct LabelFormat {
    QRadioButton* frmLabel::*option;
    PictureBox* frmLabel::*screenMask;
    PictureBox* frmLabel::*printMask;
    Picture frmLabel::*overlay;
    double newElementTop;
};

constexpr LabelFormat Formats[] = {
    {&frmLabel::Option1, &frmLabel::picMain, &frmLabel::picCD, &frmLabel::imgCDBack, 500},
    {&frmLabel::Option2, &frmLabel::picMainJewel, &frmLabel::picJewel, &frmLabel::imgJewelBack,
     500},
    {&frmLabel::Option3, &frmLabel::picMainJewelMini, &frmLabel::picJewelMini,
     &frmLabel::imgJewelBackMini, 1500},
    {&frmLabel::Option4, &frmLabel::picMainMini, &frmLabel::picCDMini, &frmLabel::imgCDBackMini,
     1500},
};

// Masks change visibility in this fixed order, whichever format is chosen.
constexpr PictureBox* frmLabel::*VisibilityOrder[] = {
    &frmLabel::picJewelMini, &frmLabel::picMainJewelMini, &frmLabel::picCDMini,
    &frmLabel::picMainMini,  &frmLabel::picJewel,         &frmLabel::picMainJewel,
    &frmLabel::picCD,        &frmLabel::picMain,
};

}  // namespace

void frmLabel::SelectFormat(int format) {
    const LabelFormat& chosen = Formats[format];
    imgTMP = this->*chosen.overlay;
    for (PictureBox* frmLabel::*mask : VisibilityOrder)
        (this->*mask)->setVisible(mask == chosen.screenMask || mask == chosen.printMask);
    if (!(this->*chosen.option)->isChecked()) (this->*chosen.option)->setChecked(true);
}

double frmLabel::NewElementTop() const {
    // Standard and Jewel Case are tested first, then the two mini formats.
    for (const LabelFormat& f : Formats)
        if ((this->*f.option)->isChecked()) return f.newElementTop;
    return Formats[0].newElementTop;
}

PictureBox* frmLabel::VisiblePrintMask() const {
    for (const LabelFormat& f : Formats)
        if ((this->*f.option)->isChecked()) return this->*f.printMask;
    return picCD;
}

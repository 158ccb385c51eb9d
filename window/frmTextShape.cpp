/*
 * Runs a modal dialog that picks a caption's shape: straight, turned by an angle, arched over the
 * top, under the bottom or automatically, and, where the label has spines, along a spine reading
 * down or up. The radio buttons and number boxes only write into choice_, turnAngle_ and arch_.
 * Each change rebuilds a TextShape through Shape() and hands it to ShapeChanged, which gives a
 * live preview. frmLabel::AskTextShape opens the dialog for the selected caption, returns the
 * shape on OK, and for a spine choice moves the caption so its middle lies on the spine's middle.
 */
#include "window/frmTextShape.h"

#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <cmath>
#include <optional>

#include "basics/Units.h"
#include "design/DesignFile.h"
#include "forms/DialogService.h"
#include "surface/LabelGeometry.h"
#include "window/frmLabel.h"

using imaging::TextShape;
using Kind = TextShape::Kind;
using Side = TextShape::Side;

namespace {

// Twips per pixel divided by millimetres per pixel leaves twips per millimetre, the factor both
// conversions below use.
constexpr double TwipsPerMillimetre = basics::TwipsPerPixel / basics::MillimetresPerPixel;
// The least radius a caption is laid out at is one pixel; the box says so in its unit.
constexpr double LeastRadiusMm = 0.3;

double Millimetres(double twips) {
    return twips / TwipsPerMillimetre;
}
double Twips(double millimetres) {
    return millimetres * TwipsPerMillimetre;
}

// The box is created with a parent, so the dialog owns it; accelerated stepping speeds up while an
// arrow is held.
QDoubleSpinBox* NumberBox(QWidget* parent, const char* name, double low, double high, int decimals,
                          double step, const QString& suffix) {
    auto* box = new QDoubleSpinBox(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setRange(low, high);
    box->setDecimals(decimals);
    box->setSingleStep(step);
    box->setSuffix(suffix);
    box->setAccelerated(true);
    return box;
}

}  // namespace

// arch_ starts as the caption's last arch, so switching from straight or turned to an arched
// choice brings back earlier radius and spacing rather than defaults.
frmTextShape::frmTextShape(QWidget* owner, const TextShape& shape, const TextShape& arch,
                           bool spines, bool onSpine)
    : QDialog(owner) {
    setObjectName(QStringLiteral("frmTextShape"));
    setWindowTitle(QStringLiteral("Text Shape"));
    setModal(true);
    arch_ = arch;
    switch (shape.kind) {
        case Kind::Straight:
            choice_ = Choice::Straight;
            break;
        case Kind::Turned:
            choice_ = Choice::Turned;
            turnAngle_ = shape.angle;
            // A turn of exactly 90 or 270 on a caption already centred on a spine reads as a spine
            // choice (90 down, 270 up). turnAngle_ still keeps the angle for a later switch to
            // Turned.
            if (spines && onSpine && (shape.angle == 90 || shape.angle == 270))
                choice_ = shape.angle == 90 ? Choice::SpineDown : Choice::SpineUp;
            break;
        case Kind::Arched:
            arch_ = shape;
            choice_ = shape.side == Side::Top      ? Choice::ArchedTop
                      : shape.side == Side::Bottom ? Choice::ArchedBottom
                                                   : Choice::ArchedAuto;
            break;
    }
    // Shape() copies arch_ whole for the arched choices, so its kind must be Arched even when the
    // arch passed in was not.
    arch_.kind = Kind::Arched;
    // The controls must exist before ShowValues fills them.
    CreateControls(spines);
    ShowValues();

    // Beside the window where the screen has room, so that the caption it changes shows.
    adjustSize();
    // adjustSize runs first so width() is final. For example, with the window's right edge at
    // 1000, a gap of 8 and a width of 300 on a screen ending at 1919, the dialog goes to x 1008.
    // If neither side has room, it stays where Qt put it.
    if (owner && owner->screen()) {
        const QRect window = owner->frameGeometry();
        const QRect screen = owner->screen()->availableGeometry();
        const int gap = 8;
        if (window.right() + gap + width() <= screen.right())
            move(window.right() + gap, window.top());
        else if (window.left() - gap - width() >= screen.left())
            move(window.left() - gap - width(), window.top());
    }
}

void frmTextShape::CreateControls(bool spines) {
    auto* kinds = new QGroupBox(QStringLiteral("Shape"), this);
    auto* kindLayout = new QVBoxLayout(kinds);
    // This array and choices below are parallel: entry i's button selects choices[i].
    const std::pair<QRadioButton * frmTextShape::*, std::pair<const char*, const char*>> options[] =
        {{&frmTextShape::optStraight, {"optStraight", "Straight"}},
         {&frmTextShape::optTurned, {"optTurned", "Turned"}},
         {&frmTextShape::optArchedTop, {"optArchedTop", "Arched over the top"}},
         {&frmTextShape::optArchedBottom, {"optArchedBottom", "Arched under the bottom"}},
         {&frmTextShape::optArchedAuto, {"optArchedAuto", "Automatic"}}};
    const Choice choices[] = {Choice::Straight, Choice::Turned, Choice::ArchedTop,
                              Choice::ArchedBottom, Choice::ArchedAuto};
    for (size_t i = 0; i < std::size(options); ++i) {
        auto* option = new QRadioButton(QString::fromLatin1(options[i].second.second), kinds);
        option->setObjectName(QString::fromLatin1(options[i].second.first));
        kindLayout->addWidget(option);
        this->*(options[i].first) = option;
        const Choice choice = choices[i];
        connect(option, &QRadioButton::toggled, this, [this, choice](bool on) {
            // Only the button turning on acts. The one turning off fires toggled too and must not
            // choose.
            if (on) Choose(choice);
        });
    }
    // Without spines the spine buttons are not created, and ShowValues skips a missing button.
    if (spines) {
        // Along a case's spine: centred on it, turned to read down it (as English-language
        // spines do) or up it (as most continental European ones do).
        const std::pair<QRadioButton * frmTextShape::*, Choice> spineOptions[] = {
            {&frmTextShape::optSpineDown, Choice::SpineDown},
            {&frmTextShape::optSpineUp, Choice::SpineUp}};
        const char* const names[][2] = {{"optSpineDown", "Along the spine, top to bottom"},
                                        {"optSpineUp", "Along the spine, bottom to top"}};
        for (size_t i = 0; i < std::size(spineOptions); ++i) {
            auto* option = new QRadioButton(QString::fromLatin1(names[i][1]), kinds);
            option->setObjectName(QString::fromLatin1(names[i][0]));
            kindLayout->addWidget(option);
            this->*(spineOptions[i].first) = option;
            const Choice choice = spineOptions[i].second;
            connect(option, &QRadioButton::toggled, this, [this, choice](bool on) {
                if (on) Choose(choice);
            });
        }
        optSpineDown->setToolTip(QStringLiteral("Centred on the nearest spine"));
        optSpineUp->setToolTip(QStringLiteral("Centred on the nearest spine"));
    }
    optArchedAuto->setToolTip(
        QStringLiteral("Arched over the top in the label's upper half, under the bottom in its "
                       "lower half"));

    // Wrapping lets stepping past 360 come round to 0.
    txtAngle = NumberBox(this, "txtAngle", 0, 360, 1, 1, QStringLiteral("\u00B0"));
    txtAngle->setWrapping(true);
    txtAngle->setToolTip(QStringLiteral(
        "Turned: the turn, clockwise. Arched: where the text's middle sits, clockwise from 12 "
        "o'clock."));
    txtRadius = NumberBox(this, "txtRadius", LeastRadiusMm, Millimetres(design::MaxShapeTwips), 1,
                          0.5, QStringLiteral(" mm"));
    txtRadius->setToolTip(QStringLiteral("From the label's centre to the letters' baseline"));
    // The range runs below zero, so a negative spacing pulls the letters closer together.
    txtSpacing = NumberBox(this, "txtSpacing", -Millimetres(design::MaxShapeTwips),
                           Millimetres(design::MaxShapeTwips), 2, 0.1, QStringLiteral(" mm"));
    txtSpacing->setToolTip(QStringLiteral("Extra space between the letters"));
    // Turned and arched angles are stored apart, so switching between them keeps both. The box is
    // disabled for straight and spine choices, so in practice it only writes in Turned or arched.
    connect(txtAngle, &QDoubleSpinBox::valueChanged, this, [this](double degrees) {
        (choice_ == Choice::Turned ? turnAngle_ : arch_.angle) = degrees;
        Changed();
    });
    // Radius and spacing are held in twips; the boxes show millimetres.
    connect(txtRadius, &QDoubleSpinBox::valueChanged, this, [this](double mm) {
        arch_.radius = Twips(mm);
        Changed();
    });
    connect(txtSpacing, &QDoubleSpinBox::valueChanged, this, [this](double mm) {
        arch_.spacing = Twips(mm);
        Changed();
    });

    auto* values = new QFormLayout;
    values->addRow(QStringLiteral("&Angle:"), txtAngle);
    values->addRow(QStringLiteral("&Radius:"), txtRadius);
    values->addRow(QStringLiteral("Letter &spacing:"), txtSpacing);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    cmdOK = buttons->button(QDialogButtonBox::Ok);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdCancel = buttons->button(QDialogButtonBox::Cancel);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(kinds);
    layout->addLayout(values);
    layout->addWidget(buttons);
}

// Choosing the current choice again would only repeat the display and the preview.
void frmTextShape::Choose(Choice choice) {
    if (choice == choice_) return;
    choice_ = choice;
    ShowValues();
    Changed();
}

void frmTextShape::ShowValues() {
    // Without the blockers, filling the boxes would call Changed and write back. With a spine
    // choice the angle box shows 90 or 270, and that value would land in arch_.angle.
    const QSignalBlocker a(txtAngle), r(txtRadius), s(txtSpacing);
    // Indexed by int(choice_), so this order must match the order of Choice's values.
    QRadioButton* const chosen[] = {optStraight,   optTurned,    optArchedTop, optArchedBottom,
                                    optArchedAuto, optSpineDown, optSpineUp};
    if (QRadioButton* option = chosen[int(choice_)]) {
        // Blocked so that checking the button does not run Choose while the values are being
        // shown.
        const QSignalBlocker b(option);
        option->setChecked(true);
    }
    const bool arched = choice_ == Choice::ArchedTop || choice_ == Choice::ArchedBottom ||
                        choice_ == Choice::ArchedAuto;
    txtAngle->setValue(choice_ == Choice::Turned ? turnAngle_
                       : AlongSpine()            ? Shape().angle
                                                 : arch_.angle);
    txtRadius->setValue(Millimetres(arch_.radius));
    txtSpacing->setValue(Millimetres(arch_.spacing));
    // A spine choice fixes the angle at 90 or 270, so the box shows it but cannot change it.
    // Radius and spacing mean something only for arches.
    txtAngle->setEnabled(choice_ != Choice::Straight && !AlongSpine());
    txtRadius->setEnabled(arched);
    txtSpacing->setEnabled(arched);
}

// The shape is rebuilt from the choice each time, so values stored for other choices never leak
// into it.
TextShape frmTextShape::Shape() const {
    TextShape shape;
    switch (choice_) {
        case Choice::Straight:
            return shape;
        case Choice::Turned:
            shape.kind = Kind::Turned;
            shape.angle = turnAngle_;
            return shape;
        case Choice::SpineDown:
        case Choice::SpineUp:
            shape.kind = Kind::Turned;
            shape.angle = choice_ == Choice::SpineDown ? 90 : 270;
            return shape;
        case Choice::ArchedTop:
        case Choice::ArchedBottom:
        case Choice::ArchedAuto:
            shape = arch_;
            shape.side = choice_ == Choice::ArchedTop      ? Side::Top
                         : choice_ == Choice::ArchedBottom ? Side::Bottom
                                                           : Side::Auto;
            return shape;
    }
    // Reached only for a choice value outside the cases above.
    return shape;
}

// Without a preview callback, a change only updates the dialog's own state.
void frmTextShape::Changed() {
    if (ShapeChanged) ShapeChanged(Shape());
}

namespace {

// The spine whose middle line lies nearest a point of the surface (pixels); null for none.
std::optional<QPointF> NearestSpineMiddle(surface::LabelFormat format, QPointF at) {
    // Only horizontal distance is compared: with spine middles at x 10 and 300, a point at x 50
    // gets the one at 10. A format with no spines gives nullopt.
    std::optional<QPointF> nearest;
    for (const QRectF& spine : surface::Spines(format))
        if (!nearest || std::abs(spine.center().x() - at.x()) < std::abs(nearest->x() - at.x()))
            nearest = spine.center();
    return nearest;
}

}  // namespace

// The caption's frame is in twips and is turned into pixels to compare with spine middles. It
// counts as on a spine only within half a pixel of that spine's middle in both x and y.
bool frmLabel::AskTextShape(TextShape& shape, const TextShape& arch,
                            const std::function<void(const TextShape&)>& preview) {
    const int16_t index = Doc.State.SelectedLabel;
    // Index 0 or an unloaded caption leaves no caption, and then the spine choices are not
    // offered.
    forms::Label* caption = index >= 1 && Doc.lblCD.IsLoaded(index) ? &Doc.lblCD(index) : nullptr;
    const QRectF frame =
        caption ? QRectF(caption->Left(), caption->Top(), caption->Width(), caption->Height())
                : QRectF();
    const QPointF middle = frame.center() / basics::TwipsPerPixel;
    const std::optional<QPointF> spine = NearestSpineMiddle(Doc.Format, middle);
    const bool onSpine =
        spine && std::abs(spine->x() - middle.x()) < 0.5 && std::abs(spine->y() - middle.y()) < 0.5;
    // The spine choices appear only when there is both a caption and a spine.
    frmTextShape form(this, shape, arch, caption && spine, onSpine);
    form.ShapeChanged = [&preview](const TextShape& chosen) {
        forms::RunHandler([&] { preview(chosen); });
    };
    // On Cancel the caller's shape stays as it was; any preview shown is left for the caller to
    // undo.
    if (!forms::DialogService::Current().ShowForm(form)) return false;
    // The caption pointer was taken before the dialog ran its previews, so it is checked as loaded
    // again before the move. The left is the spine's x in twips less half the frame's width; for a
    // 1440-twip-wide frame that is 720 twips left of the spine's middle.
    shape = form.Shape();
    // A turned caption turns about its frame's middle: that middle goes onto the spine's.
    if (form.AlongSpine() && caption && Doc.lblCD.IsLoaded(index))
        caption->Move(spine->x() * basics::TwipsPerPixel - frame.width() / 2,
                      spine->y() * basics::TwipsPerPixel - frame.height() / 2);
    return true;
}

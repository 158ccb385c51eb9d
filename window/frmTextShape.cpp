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

#include "basics/Units.h"
#include "design/DesignFile.h"
#include "forms/DialogService.h"
#include "window/frmLabel.h"

using imaging::TextShape;
using Kind = TextShape::Kind;
using Side = TextShape::Side;

namespace {

constexpr double TwipsPerMillimetre = basics::TwipsPerPixel / basics::MillimetresPerPixel;
// The least radius a caption is laid out at is one pixel; the box says so in its unit.
constexpr double LeastRadiusMm = 0.3;

double Millimetres(double twips) {
    return twips / TwipsPerMillimetre;
}
double Twips(double millimetres) {
    return millimetres * TwipsPerMillimetre;
}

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

frmTextShape::frmTextShape(QWidget* owner, const TextShape& shape, const TextShape& arch)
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
            break;
        case Kind::Arched:
            arch_ = shape;
            choice_ = shape.side == Side::Top      ? Choice::ArchedTop
                      : shape.side == Side::Bottom ? Choice::ArchedBottom
                                                   : Choice::ArchedAuto;
            break;
    }
    arch_.kind = Kind::Arched;
    CreateControls();
    ShowValues();

    // Beside the window where the screen has room, so that the caption it changes shows.
    adjustSize();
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

void frmTextShape::CreateControls() {
    auto* kinds = new QGroupBox(QStringLiteral("Shape"), this);
    auto* kindLayout = new QVBoxLayout(kinds);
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
            if (on) Choose(choice);
        });
    }
    optArchedAuto->setToolTip(
        QStringLiteral("Arched over the top in the label's upper half, under the bottom in its "
                       "lower half"));

    txtAngle = NumberBox(this, "txtAngle", 0, 360, 1, 1, QStringLiteral("\u00B0"));
    txtAngle->setWrapping(true);
    txtAngle->setToolTip(QStringLiteral(
        "Turned: the turn, clockwise. Arched: where the text's middle sits, clockwise from 12 "
        "o'clock."));
    txtRadius = NumberBox(this, "txtRadius", LeastRadiusMm, Millimetres(design::MaxShapeTwips), 1,
                          0.5, QStringLiteral(" mm"));
    txtRadius->setToolTip(QStringLiteral("From the label's centre to the letters' baseline"));
    txtSpacing = NumberBox(this, "txtSpacing", -Millimetres(design::MaxShapeTwips),
                           Millimetres(design::MaxShapeTwips), 2, 0.1, QStringLiteral(" mm"));
    txtSpacing->setToolTip(QStringLiteral("Extra space between the letters"));
    connect(txtAngle, &QDoubleSpinBox::valueChanged, this, [this](double degrees) {
        (choice_ == Choice::Turned ? turnAngle_ : arch_.angle) = degrees;
        Changed();
    });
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

void frmTextShape::Choose(Choice choice) {
    if (choice == choice_) return;
    choice_ = choice;
    ShowValues();
    Changed();
}

void frmTextShape::ShowValues() {
    const QSignalBlocker a(txtAngle), r(txtRadius), s(txtSpacing);
    QRadioButton* const chosen[] = {optStraight, optTurned, optArchedTop, optArchedBottom,
                                    optArchedAuto};
    {
        const QSignalBlocker b(chosen[int(choice_)]);
        chosen[int(choice_)]->setChecked(true);
    }
    const bool arched = choice_ != Choice::Straight && choice_ != Choice::Turned;
    txtAngle->setValue(choice_ == Choice::Turned ? turnAngle_ : arch_.angle);
    txtRadius->setValue(Millimetres(arch_.radius));
    txtSpacing->setValue(Millimetres(arch_.spacing));
    txtAngle->setEnabled(choice_ != Choice::Straight);
    txtRadius->setEnabled(arched);
    txtSpacing->setEnabled(arched);
}

TextShape frmTextShape::Shape() const {
    TextShape shape;
    switch (choice_) {
        case Choice::Straight:
            return shape;
        case Choice::Turned:
            shape.kind = Kind::Turned;
            shape.angle = turnAngle_;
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
    return shape;
}

void frmTextShape::Changed() {
    if (ShapeChanged) ShapeChanged(Shape());
}

bool frmLabel::AskTextShape(TextShape& shape, const TextShape& arch,
                            const std::function<void(const TextShape&)>& preview) {
    frmTextShape form(this, shape, arch);
    form.ShapeChanged = [&preview](const TextShape& chosen) {
        forms::RunHandler([&] { preview(chosen); });
    };
    if (!forms::DialogService::Current().ShowForm(form)) return false;
    shape = form.Shape();
    return true;
}

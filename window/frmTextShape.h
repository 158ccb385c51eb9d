#pragma once

#include <QDialog>
#include <functional>

#include "imaging/ShapedText.h"

class QDoubleSpinBox;
class QLabel;
class QPushButton;
class QRadioButton;

// The text shape dialog: how a caption lies on the label (straight, turned, arched over the
// top, under the bottom, or either as its place says), its angle, the arch's radius and the
// letters' extra spacing. Every change is told at once through ShapeChanged, so that the
// caption on the surface follows while the dialog is open; putting the caption back after a
// cancel is its caller's business. Lengths show in millimetres at true size and are kept in
// twips, as the caption keeps them.
class frmTextShape : public QDialog {
    Q_OBJECT
public:
    // `shape` is the caption's; `arch` is where an arch starts when the caption has none.
    // `spines`: the label has spines, and the caption may be set along one; `onSpine`: it is
    // set along one now (turned a quarter either way and centred on it).
    frmTextShape(QWidget* owner, const imaging::TextShape& shape, const imaging::TextShape& arch,
                 bool spines = false, bool onSpine = false);

    QRadioButton* optStraight = nullptr;
    QRadioButton* optTurned = nullptr;
    QRadioButton* optArchedTop = nullptr;
    QRadioButton* optArchedBottom = nullptr;
    QRadioButton* optArchedAuto = nullptr;
    // Only where the label has spines.
    QRadioButton* optSpineDown = nullptr;  // reads top to bottom
    QRadioButton* optSpineUp = nullptr;    // reads bottom to top
    QDoubleSpinBox* txtAngle = nullptr;    // degrees clockwise
    QDoubleSpinBox* txtRadius = nullptr;   // millimetres
    QDoubleSpinBox* txtSpacing = nullptr;  // millimetres
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;

    // The shape chosen so far. A value the user has not changed is the one given, to the
    // last bit: the boxes show it rounded, and merely opening the dialog changes nothing.
    imaging::TextShape Shape() const;
    // Whether the caption is to be centred on a spine: one of the spine's choices is made.
    bool AlongSpine() const { return choice_ == Choice::SpineDown || choice_ == Choice::SpineUp; }

    std::function<void(const imaging::TextShape&)> ShapeChanged;

private:
    enum class Choice { Straight, Turned, ArchedTop, ArchedBottom, ArchedAuto, SpineDown, SpineUp };

    void CreateControls(bool spines);
    void Choose(Choice choice);
    // The boxes show the values of the chosen kind: a turn and an arch keep angles of their own.
    void ShowValues();
    void Changed();

    Choice choice_ = Choice::Straight;
    double turnAngle_ = 90;
    imaging::TextShape arch_;
};

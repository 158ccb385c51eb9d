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
    frmTextShape(QWidget* owner, const imaging::TextShape& shape, const imaging::TextShape& arch);

    QRadioButton* optStraight = nullptr;
    QRadioButton* optTurned = nullptr;
    QRadioButton* optArchedTop = nullptr;
    QRadioButton* optArchedBottom = nullptr;
    QRadioButton* optArchedAuto = nullptr;
    QDoubleSpinBox* txtAngle = nullptr;    // degrees clockwise
    QDoubleSpinBox* txtRadius = nullptr;   // millimetres
    QDoubleSpinBox* txtSpacing = nullptr;  // millimetres
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;

    // The shape chosen so far. A value the user has not changed is the one given, to the
    // last bit: the boxes show it rounded, and merely opening the dialog changes nothing.
    imaging::TextShape Shape() const;

    std::function<void(const imaging::TextShape&)> ShapeChanged;

private:
    enum class Choice { Straight, Turned, ArchedTop, ArchedBottom, ArchedAuto };

    void CreateControls();
    void Choose(Choice choice);
    // The boxes show the values of the chosen kind: a turn and an arch keep angles of their own.
    void ShowValues();
    void Changed();

    Choice choice_ = Choice::Straight;
    double turnAngle_ = 90;
    imaging::TextShape arch_;
};

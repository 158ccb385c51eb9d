#pragma once

#include <QLineEdit>
#include <functional>

#include "basics/Colors.h"

namespace forms {

// The character code of the Enter key, as KeyPress reports it.
constexpr int KeyEnter = 13;

// A text box that reports, like the run time's, every change of its text (also one made by
// code), each key typed (the handler may swallow it by setting the code to 0) and the loss
// of the keyboard focus.
class TextBox : public QLineEdit {
    Q_OBJECT
public:
    explicit TextBox(QWidget* parent = nullptr);

    void MoveTwips(double left, double top, double width, double height);
    void SetWidthTwips(double width);
    // Its parent picture box shows its content at another zoom: the box takes its place there.
    void ParentZoomChanged() { Apply(); }
    double LeftTwips() const { return left_; }
    double TopTwips() const { return top_; }
    double WidthTwips() const { return width_; }
    double HeightTwips() const { return height_; }

    void SetForeColor(basics::OleColor color);
    basics::OleColor ForeColor() const { return foreColor_; }

    // Hiding a text box that has the keyboard focus hands the focus to its container, as
    // the run time does; Qt would leave it on the hidden box, which would go on typing.
    void setVisible(bool visible) override;

    std::function<void()> Change;
    std::function<void(int& keyAscii)> KeyPress;
    std::function<void()> LostFocus;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void Apply();
    double left_ = 0, top_ = 0, width_ = 0, height_ = 0;
    basics::OleColor foreColor_ = basics::Black;
};

}  // namespace forms

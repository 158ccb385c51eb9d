/*
 * Translates Qt's mouse buttons and keyboard modifiers into the run time's summed button and shift
 * numbers, and the program's pointer numbers into Qt cursor shapes.
 */
#include "forms/MouseEvents.h"

namespace forms {

// Only left, right and middle have numbers; any other button, a side button for instance, gives 0.
int ButtonOf(Qt::MouseButton b) {
    switch (b) {
        case Qt::LeftButton:
            return button::Left;
        case Qt::RightButton:
            return button::Right;
        case Qt::MiddleButton:
            return button::Middle;
        default:
            return 0;
    }
}

// Each held button adds its value, so left and middle held together give 1 + 4 = 5.
int ButtonsOf(Qt::MouseButtons bs) {
    int sum = 0;
    if (bs & Qt::LeftButton) sum += button::Left;
    if (bs & Qt::RightButton) sum += button::Right;
    if (bs & Qt::MiddleButton) sum += button::Middle;
    return sum;
}

// Shift with Ctrl gives 1 + 2 = 3; any other modifier adds nothing.
int ShiftOf(Qt::KeyboardModifiers modifiers) {
    int sum = 0;
    if (modifiers & Qt::ShiftModifier) sum += shift::Shift;
    if (modifiers & Qt::ControlModifier) sum += shift::Ctrl;
    if (modifiers & Qt::AltModifier) sum += shift::Alt;
    return sum;
}

Qt::CursorShape CursorFor(int mousePointer) {
    switch (mousePointer) {
        case pointer::SizeAll:
            return Qt::SizeAllCursor;
        case pointer::SizeNESW:
            return Qt::SizeBDiagCursor;
        case pointer::SizeNS:
            return Qt::SizeVerCursor;
        case pointer::SizeNWSE:
            return Qt::SizeFDiagCursor;
        case pointer::SizeWE:
            return Qt::SizeHorCursor;
        case pointer::Custom:
            return Qt::PointingHandCursor;
        // Any unlisted number, Default among them, shows the arrow.
        default:
            return Qt::ArrowCursor;
    }
}

}  // namespace forms

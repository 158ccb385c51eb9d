#pragma once

#include <Qt>
#include <cstdint>
#include <functional>

namespace forms {

// Mouse buttons as the run time numbers them; a move reports the sum of those held.
namespace button {
constexpr int Left = 1;
constexpr int Right = 2;
constexpr int Middle = 4;
}  // namespace button

int ButtonOf(Qt::MouseButton b);
int ButtonsOf(Qt::MouseButtons bs);

// The keys held with a mouse event, as the run time sums them in its Shift argument.
namespace shift {
constexpr int Shift = 1;
constexpr int Ctrl = 2;
constexpr int Alt = 4;
}  // namespace shift

int ShiftOf(Qt::KeyboardModifiers modifiers);

// Mouse pointer numbers used by the program.
namespace pointer {
constexpr int Default = 0;
constexpr int SizeAll = 5;
constexpr int SizeNESW = 6;
constexpr int SizeNS = 7;
constexpr int SizeNWSE = 8;
constexpr int SizeWE = 9;
constexpr int Custom = 99;
}  // namespace pointer

Qt::CursorShape CursorFor(int mousePointer);

// Handlers receive the element's index like a control array's events do; a control
// that is not part of an array reports index 0.
using MouseHandler = std::function<void(int16_t index, int button, int shift, double x, double y)>;
using IndexHandler = std::function<void(int16_t index)>;

struct MouseBindings {
    MouseHandler MouseDown, MouseMove, MouseUp;
    IndexHandler Click, DblClick;
};

}  // namespace forms

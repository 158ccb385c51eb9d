#pragma once

#include <QPoint>
#include <QTest>
#include <memory>

#include "kit/ScriptedDialogService.h"
#include "window/frmLabel.h"

// A main window loaded and shown as the program shows it, with a scripted dialog service
// installed for its lifetime; tests and benchmarks both use it. Mouse helpers send events to
// the window, so that Qt decides by hit-testing which control receives them, as it does for a
// person's clicks.
class LoadedWindow {
public:
    LoadedWindow();
    ~LoadedWindow();

    frmLabel& w() { return *window_; }
    forms::ScriptedDialogService& dialogs() { return dialogs_; }

    // A point of the design surface, in its pixels, as a point of the window.
    QPoint SurfacePoint(QPointF surfacePixel) const;
    QPoint SurfacePointTwips(double x, double y) const {
        return SurfacePoint({x / 15.0, y / 15.0});
    }

    // Mouse actions at window points; buttons are Qt's.
    void Press(QPoint at, Qt::MouseButton button = Qt::LeftButton, Qt::MouseButtons held = {});
    void Release(QPoint at, Qt::MouseButton button = Qt::LeftButton, Qt::MouseButtons held = {});
    void Move(QPoint to, Qt::MouseButtons held = Qt::NoButton);
    void Click(QPoint at, Qt::MouseButton button = Qt::LeftButton);
    void DoubleClick(QPoint at);
    // The same at any point of the window: on a screen of finer pixels the pointer stands on
    // fractions of a logical pixel.
    void Press(QPointF at, Qt::MouseButton button = Qt::LeftButton, Qt::MouseButtons held = {});
    void Release(QPointF at, Qt::MouseButton button = Qt::LeftButton, Qt::MouseButtons held = {});
    void Move(QPointF to, Qt::MouseButtons held = Qt::NoButton);
    void Click(QPointF at, Qt::MouseButton button = Qt::LeftButton);
    // Press at `from`, move in `steps` steps to `to`, release there.
    void Drag(QPoint from, QPoint to, int steps = 4, Qt::MouseButton button = Qt::LeftButton);

    // The widget that a person's click at a window point would reach.
    QWidget* WidgetAt(QPoint at) const;

private:
    // Destroyed in reverse: the window first, then the previous service comes back.
    forms::ScriptedDialogService dialogs_;
    forms::ScopedDialogService installed_{dialogs_};
    std::unique_ptr<frmLabel> window_;
};

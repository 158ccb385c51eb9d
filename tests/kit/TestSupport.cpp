#include "kit/TestSupport.h"

#include <QApplication>
#include <QFile>
#include <QMouseEvent>
#include <QStandardPaths>
#include <QWindow>

#include "forms/FaceFont.h"

namespace {
QWindow* WindowOf(frmLabel& w) {
    return w.window()->windowHandle();
}

void Send(frmLabel& w, QEvent::Type type, QPointF local, Qt::MouseButton button,
          Qt::MouseButtons buttons) {
    QWindow* window = WindowOf(w);
    QMouseEvent event(type, local, local, window->mapToGlobal(local), button, buttons,
                      Qt::NoModifier);
    QApplication::sendEvent(window, &event);
    QApplication::processEvents();
}
}  // namespace

LoadedWindow::LoadedWindow() {
    // Once per program: each registration would make Qt forget the fonts it has resolved.
    [[maybe_unused]] static const bool fonts = (forms::RegisterTahoma(), true);
    // The window keeps a recovery copy of the design in the user's data folder: in tests that
    // is a folder of Qt's own, and a copy left there by an earlier run is no crash to offer.
    QStandardPaths::setTestModeEnabled(true);
    QFile::remove(design::RecoveryFile::DefaultFileName());
    window_ = std::make_unique<frmLabel>();
    if (!window_->Form_Load()) qFatal("the main window's load failed");
    window_->show();
    if (!QTest::qWaitForWindowExposed(window_.get())) qWarning("window not exposed");
}

LoadedWindow::~LoadedWindow() = default;

QPoint LoadedWindow::SurfacePoint(QPointF surfacePixel) const {
    // The surface shows its pixels zoomed (1 unless the user or a large piece zoomed it).
    return window_->picBG->mapTo(window_.get(), (surfacePixel * window_->picBG->Zoom()).toPoint());
}

void LoadedWindow::Press(QPoint at, Qt::MouseButton button, Qt::MouseButtons held) {
    Press(QPointF(at), button, held);
}

void LoadedWindow::Release(QPoint at, Qt::MouseButton button, Qt::MouseButtons held) {
    Release(QPointF(at), button, held);
}

void LoadedWindow::Move(QPoint to, Qt::MouseButtons held) {
    Move(QPointF(to), held);
}

void LoadedWindow::Click(QPoint at, Qt::MouseButton button) {
    Click(QPointF(at), button);
}

void LoadedWindow::Press(QPointF at, Qt::MouseButton button, Qt::MouseButtons held) {
    Send(*window_, QEvent::MouseButtonPress, at, button, held | button);
}

void LoadedWindow::Release(QPointF at, Qt::MouseButton button, Qt::MouseButtons held) {
    Send(*window_, QEvent::MouseButtonRelease, at, button, held);
}

void LoadedWindow::Move(QPointF to, Qt::MouseButtons held) {
    Send(*window_, QEvent::MouseMove, to, Qt::NoButton, held);
}

void LoadedWindow::Click(QPointF at, Qt::MouseButton button) {
    Press(at, button);
    Release(at, button);
}

void LoadedWindow::DoubleClick(QPoint at) {
    Press(at);
    Release(at);
    Press(at);  // Qt sends the second press too, then the double click
    Send(*window_, QEvent::MouseButtonDblClick, QPointF(at), Qt::LeftButton, Qt::LeftButton);
    Release(at);
}

void LoadedWindow::Drag(QPoint from, QPoint to, int steps, Qt::MouseButton button) {
    Press(from, button);
    for (int i = 1; i <= steps; ++i) Move(from + (to - from) * i / steps, button);
    Release(to, button);
}

QWidget* LoadedWindow::WidgetAt(QPoint at) const {
    return window_->childAt(at);
}

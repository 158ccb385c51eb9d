/*
 * Keeps open requests in arrival order and hands them to the window one at a time through a
 * single-shot timer, so each opening runs from the event loop. Next waits RetryMs while a modal
 * dialog, a popup or a pressed mouse button exists, or while an earlier opening is still running.
 */
#include "app/OpenQueue.h"

#include <QApplication>

#include "forms/DialogService.h"
#include "window/frmLabel.h"

OpenQueue::OpenQueue(QObject* parent) : QObject(parent) {
    timer_.setSingleShot(true);
    connect(&timer_, &QTimer::timeout, this, &OpenQueue::Next);
}

void OpenQueue::Add(const QString& fileName, bool raise) {
    pending_.append({fileName, raise});
    if (window_) timer_.start(0);
}

void OpenQueue::SetWindow(frmLabel* window) {
    window_ = window;
    if (window_ && !pending_.isEmpty()) timer_.start(0);
}

QStringList OpenQueue::Pending() const {
    QStringList files;
    for (const Request& r : pending_) files.append(r.fileName);
    return files;
}

bool OpenQueue::Busy() {
    return QApplication::activeModalWidget() || QApplication::activePopupWidget() ||
           QGuiApplication::mouseButtons() != Qt::NoButton;
}

void OpenQueue::Next() {
    if (!window_ || pending_.isEmpty()) return;
    // Opening asks its own question and may wait in it; a request arriving meanwhile waits.
    if (opening_ || Busy()) {
        timer_.start(RetryMs);
        return;
    }
    const Request request = pending_.takeFirst();
    opening_ = true;
    if (request.raise) {
        window_->raise();
        window_->activateWindow();
    }
    forms::RunHandler([&] { window_->OpenDesign(request.fileName); });
    opening_ = false;
    // The window may have closed during the opening; the null pointer then leaves the rest
    // waiting.
    if (window_ && !pending_.isEmpty()) timer_.start(0);
}

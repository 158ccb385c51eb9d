#pragma once

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QTimer>

class frmLabel;

// Design files waiting to be opened in the main window: the program's argument and those
// that later starts hand over. They wait until the main window has loaded, and while a
// dialog, a menu or a mouse drag is under way, so that a design is never replaced under a
// dialog that works on it; then each opens through the window's OpenDesign in turn.
class OpenQueue : public QObject {
    Q_OBJECT
public:
    // How often a busy window is looked at again.
    static constexpr int RetryMs = 250;

    explicit OpenQueue(QObject* parent = nullptr);

    // `raise` brings the window to the front first (a file from another start).
    void Add(const QString& fileName, bool raise = false);
    // The loaded main window; what waits opens from now on.
    void SetWindow(frmLabel* window);

    QStringList Pending() const;

private:
    struct Request {
        QString fileName;
        bool raise = false;
    };

    void Next();
    static bool Busy();

    QPointer<frmLabel> window_;
    QList<Request> pending_;
    QTimer timer_;
    bool opening_ = false;
};

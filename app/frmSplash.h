#pragma once

#include <QTimer>
#include <QWidget>
#include <functional>

class QLabel;
class frmLabel;

// The splash window: shown for a second while nothing else is, then it opens the main
// window and stays on the screen until the main window's load is over.
class frmSplash : public QWidget {
    Q_OBJECT
public:
    explicit frmSplash(QWidget* parent = nullptr);

    QTimer Timer1;
    QLabel* Label4 = nullptr;
    QLabel* Label1 = nullptr;

    // Runs once, one second after the window was created.
    void Timer1_Timer();

    // Called once the main window it opened has loaded and is shown.
    std::function<void(frmLabel&)> MainWindowLoaded;

    // The main window it opened (for tests); owned by itself once shown.
    frmLabel* MainWindow() const { return main_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage picture_;
    frmLabel* main_ = nullptr;
};

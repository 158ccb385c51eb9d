/*
 * Builds a fixed-size frameless splash that paints its picture over white, with two bold white
 * captions, centred on the primary screen. One second later its single-shot timer creates the main
 * window and runs its load. The splash closes only when that load reports it has finished; the
 * main window is then centred, shown and passed to MainWindowLoaded. A failed load closes the
 * splash, deletes the window and exits the application with status 1.
 */
#include "app/frmSplash.h"

#include <QApplication>
#include <QLabel>
#include <QPainter>
#include <QScreen>

#include "basics/Units.h"
#include "forms/FaceFont.h"
#include "window/frmLabel.h"

using basics::TwipsToPixels;

namespace {
QLabel* Caption(QWidget* parent, const QString& text, double points, int left, int top) {
    auto* label = new QLabel(text, parent);
    QFont font = forms::FaceFont(points);
    font.setBold(true);
    label->setFont(font);
    label->setStyleSheet(QStringLiteral("color:#FFFFFF;background:transparent;"));
    // Positions arrive in twips and are converted to pixels.
    label->move(TwipsToPixels(left), TwipsToPixels(top));
    label->adjustSize();
    return label;
}
}  // namespace

frmSplash::frmSplash(QWidget* parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      picture_(QStringLiteral(":/resources/splash.jpg")) {
    setObjectName(QStringLiteral("frmSplash"));
    // Each close() therefore also frees the splash.
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedSize(TwipsToPixels(5070), TwipsToPixels(3420));
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
    Label4 = Caption(this, QStringLiteral("Quennard"), 9.75, 540, 360);
    Label1 = Caption(this, QStringLiteral("Orbelline"), 15.75, 540, 600);
    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());

    Timer1.setInterval(1000);
    Timer1.setSingleShot(true);
    connect(&Timer1, &QTimer::timeout, this, &frmSplash::Timer1_Timer);
    Timer1.start();
}

void frmSplash::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    painter.drawImage(0, 0, picture_);
}

void frmSplash::Timer1_Timer() {
    Timer1.stop();
    // repaint draws at once, before Form_Load below keeps the thread busy.
    repaint();

    // The main window lives until it is closed; it ends the program with it.
    main_ = new frmLabel;
    main_->setAttribute(Qt::WA_DeleteOnClose);
    frmLabel* window = main_;
    window->LoadFinished = [this, window] {
        close();
        if (QScreen* screen = QGuiApplication::primaryScreen())
            window->move(screen->availableGeometry().center() - window->rect().center());
        window->show();
        if (MainWindowLoaded) MainWindowLoaded(*window);
    };
    if (!window->Form_Load()) {
        // A window whose load failed is of no use to anyone: end, with nothing half shown.
        close();
        delete window;
        QApplication::exit(1);
    }
}

/*
 * A modal, frameless About box laid out in twips and converted to pixels. The constructor creates
 * the controls, then Form_Load fills in their texts and sizes the labels to fit, then the box is
 * centred over its owner's window. Two labels act as links through ClickLabel and open their URLs
 * via DialogService. Because the window has no frame, paintEvent draws a one-pixel border around
 * the laid-out area.
 */
#include "window/frmAbout.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QUrl>
#include <functional>

#include "basics/Units.h"
#include "basics/Version.h"
#include "forms/DialogService.h"
#include "forms/FaceFont.h"

using basics::TwipsToPixels;

namespace {

// The window is laid out in twips; its thin border lies outside the laid-out area.
constexpr int BorderPixels = 1;
// The window's size in twips. The controls sit inside it, offset by BorderPixels.
constexpr double WidthTwips = 6795;
constexpr double HeightTwips = 4155;

const QColor LinkColour(128, 0, 0);
const QColor BorderColour(100, 100, 100);

// The bold form is used for the version line.
QFont TahomaPoints(double points, bool bold = false) {
    QFont font = forms::FaceFont(points);
    font.setBold(bold);
    return font;
}

// A label that reports a click: press and release of the left button on it.
class ClickLabel : public QLabel {
public:
    using QLabel::QLabel;
    // Called only after a full left-button click on the label.
    std::function<void()> Click;

protected:
    // Accepting the event keeps the press from reaching the dialog beneath.
    void mousePressEvent(QMouseEvent* event) override {
        if (event->button() == Qt::LeftButton) pressed_ = true;
        event->accept();
    }
    void mouseReleaseEvent(QMouseEvent* event) override {
        // A press dragged off the label and released elsewhere is no click.
        const bool click = pressed_ && event->button() == Qt::LeftButton &&
                           rect().contains(event->position().toPoint());
        // Cleared before the handler runs, so each press gives at most one click.
        pressed_ = false;
        event->accept();
        if (click && Click) Click();
    }

private:
    bool pressed_ = false;
};

}  // namespace

// No frame and no title bar, hence the border drawn in paintEvent.
frmAbout::frmAbout(QWidget* owner) : QDialog(owner, Qt::Dialog | Qt::FramelessWindowHint) {
    setObjectName(QStringLiteral("frmAbout"));
    setModal(true);
    setFont(TahomaPoints(8.25));
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
    setAutoFillBackground(true);
    setFixedSize(TwipsToPixels(WidthTwips), TwipsToPixels(HeightTwips));

    // Form_Load sets texts on the controls, so they must be created first.
    CreateControls();
    Form_Load();

    // Centres over the owner's top-level window. Without an owner, the window system places the
    // box.
    if (owner) {
        const QPoint centre = owner->window()->frameGeometry().center();
        move(centre - QPoint(width() / 2, height() / 2));
    }
}

void frmAbout::CreateControls() {
    // Converts twips to pixels and adds the border offset.
    auto place = [](QWidget* w, double left, double top) {
        w->move(BorderPixels + TwipsToPixels(left), BorderPixels + TwipsToPixels(top));
    };

    Label4 = new QLabel(this);
    Label4->setObjectName(QStringLiteral("Label4"));
    Label4->setFont(TahomaPoints(9.75, true));
    QPalette black = Label4->palette();
    black.setColor(QPalette::WindowText, Qt::black);
    Label4->setPalette(black);
    place(Label4, 645, 600);

    lCopy = new QLabel(this);
    lCopy->setObjectName(QStringLiteral("lCopy"));
    lCopy->setWordWrap(true);
    lCopy->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // The notice wraps within a fixed area. Unlike the other labels, it is not sized to its text.
    lCopy->setGeometry(BorderPixels + TwipsToPixels(645), BorderPixels + TwipsToPixels(960),
                       TwipsToPixels(5520), TwipsToPixels(1155));

    Label1 = new QLabel(QStringLiteral("Website:"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    place(Label1, 645, 2160);

    Label3 = new QLabel(QStringLiteral("E-Mail:"), this);
    Label3->setObjectName(QStringLiteral("Label3"));
    place(Label3, 645, 2400);

    // The member pointer lets one helper build both links, each calling its own handler on this
    // dialog.
    auto link = [&](const QString& name, double left, double top, void (frmAbout::*handler)()) {
        auto* label = new ClickLabel(this);
        label->setObjectName(name);
        QPalette red = label->palette();
        red.setColor(QPalette::WindowText, LinkColour);
        label->setPalette(red);
        label->setCursor(Qt::PointingHandCursor);
        // Capturing this is sound because the label is a child of the dialog and is deleted with
        // it.
        label->Click = [this, handler] { (this->*handler)(); };
        place(label, left, top);
        return label;
    };
    Label2 = link(QStringLiteral("Label2"), 1560, 2160, &frmAbout::Label2_Click);
    Label5 = link(QStringLiteral("Label5"), 1560, 2400, &frmAbout::Label5_Click);

    cmdOK = new QPushButton(this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setGeometry(BorderPixels + TwipsToPixels(2850), BorderPixels + TwipsToPixels(3600),
                       TwipsToPixels(1095), TwipsToPixels(375));
    // As the default button, OK is pressed by Enter.
    cmdOK->setDefault(true);
    connect(cmdOK, &QPushButton::clicked, this, &QDialog::accept);
}

QString frmAbout::VersionLine() {
    return QString::fromUtf8(ORBELLINE_TITLE) + QLatin1Char(' ') + basics::Version();
}

QString frmAbout::NoticeText() {
    return QString::fromUtf8(ORBELLINE_COPYRIGHT) + QStringLiteral("\n\n") +
           QStringLiteral(
               "Questions, ideas and bug reports are welcome: visit our web site or write to us.");
}

void frmAbout::Form_Load() {
    cmdOK->setText(QStringLiteral("OK"));
    Label4->setText(VersionLine());
    lCopy->setText(NoticeText());
    Label2->setText(QString::fromUtf8(ORBELLINE_WEBSITE));
    Label5->setText(QString::fromUtf8(ORBELLINE_EMAIL));
    // Sizes these labels to their new texts. lCopy keeps its fixed geometry.
    for (QLabel* label : {Label4, Label1, Label2, Label3, Label5}) label->adjustSize();
}

// The desktop decides what opens a link; if nothing can, nothing happens and the box stays.
void frmAbout::Label2_Click() {
    forms::DialogService::Current().OpenUrl(QUrl(QString::fromUtf8(ORBELLINE_WEBSITE)));
}

void frmAbout::Label5_Click() {
    // Prefixes "mailto:" so that the desktop opens a mail program.
    forms::DialogService::Current().OpenUrl(
        QUrl(QStringLiteral("mailto:") + QString::fromUtf8(ORBELLINE_EMAIL)));
}

void frmAbout::paintEvent(QPaintEvent* event) {
    QDialog::paintEvent(event);
    QPainter painter(this);
    painter.setPen(BorderColour);
    // Shrinks by one pixel because a one-pixel pen on the full rect would draw the right and
    // bottom edges outside the widget.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

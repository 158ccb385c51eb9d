#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

// The about box: title and version, the rights notice with an invitation to write, and
// two links (web site, e-mail) that the desktop opens. Built afresh for every showing.
class frmAbout : public QDialog {
    Q_OBJECT
public:
    explicit frmAbout(QWidget* owner);

    QLabel* Label4 = nullptr;  // title and version
    QLabel* lCopy = nullptr;   // notice and invitation
    QLabel* Label1 = nullptr;  // "Website:"
    QLabel* Label2 = nullptr;  // the web site, a link
    QLabel* Label3 = nullptr;  // "E-Mail:"
    QLabel* Label5 = nullptr;  // the e-mail address, a link
    QPushButton* cmdOK = nullptr;

    static QString VersionLine();
    static QString NoticeText();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void CreateControls();
    void Form_Load();
    void Label2_Click();
    void Label5_Click();
};

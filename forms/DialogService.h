#pragma once

#include <QPoint>
#include <QString>
#include <QUrl>
#include <functional>

class QDialog;
class QMenu;
class QPrinter;

namespace forms {

struct CommonDialog;

// Message box flags and answers as the run time numbers them.
namespace mb {
constexpr int OKOnly = 0;
constexpr int OKCancel = 1;
constexpr int YesNoCancel = 3;
constexpr int YesNo = 4;
constexpr int Critical = 16;
constexpr int Question = 32;
constexpr int Exclamation = 48;
constexpr int Information = 64;
constexpr int DefaultButton2 = 256;
constexpr int DefaultButton3 = 512;
constexpr int IdOk = 1;
constexpr int IdCancel = 2;
constexpr int IdYes = 6;
constexpr int IdNo = 7;
}  // namespace mb

// Everything that asks the user or the desktop something goes through this one interface:
// the program installs the Qt implementation, tests install a scripted one.
class DialogService {
public:
    virtual ~DialogService() = default;

    // Returns IdOk, IdCancel, IdYes or IdNo. An empty title shows the application's.
    virtual int MsgBox(const QString& prompt, int flags, const QString& title) = 0;
    virtual void Beep() = 0;

    // Each returns false when the user cancelled; on true the dialog's results are filled in.
    virtual bool ShowOpen(CommonDialog& dialog) = 0;
    virtual bool ShowSave(CommonDialog& dialog) = 0;
    virtual bool ShowColor(CommonDialog& dialog) = 0;
    virtual bool ShowFont(CommonDialog& dialog) = 0;
    virtual bool ShowPrinter(CommonDialog& dialog, QPrinter& printer) = 0;

    // Opens a pop-up menu at a global position and waits; the chosen entry has been
    // triggered when it returns.
    virtual void PopupMenu(QMenu& menu, const QPoint& globalPos) = 0;

    // Shows one of the program's own dialog forms modally and waits; true when it was
    // accepted. The form reports what the user does while it is open through its own signals.
    virtual bool ShowForm(QDialog& form) = 0;

    // Hands a link to the desktop (browser, mail program).
    virtual void OpenUrl(const QUrl& url) = 0;

    static DialogService& Current();
    // Installs a service for the rest of the run (or until the next call); not owned.
    static void Install(DialogService* service);
};

// Installs a service for one scope and puts back whatever was installed before, however the
// scope is left: a test that returns early or throws must not leave a service that no longer
// exists installed for the tests after it.
class ScopedDialogService {
public:
    explicit ScopedDialogService(DialogService& service);
    ~ScopedDialogService();
    ScopedDialogService(const ScopedDialogService&) = delete;
    ScopedDialogService& operator=(const ScopedDialogService&) = delete;

private:
    DialogService* previous_;
};

// The application's title, shown by message boxes without one of their own.
QString ApplicationTitle();

// Texts the program builds for its message boxes end in ten spaces.
inline const QString TenSpaces = QStringLiteral("          ");

// The warning box that reports an error: its description, padded, with the warning icon
// and the application's title.
void ShowError(const QString& description);

// Runs an event handler. An error that the handler does not trap itself must not unwind
// through Qt's event loop (which would end the program): the user is told instead, and the
// program goes on.
void RunHandler(const std::function<void()>& handler);

// Short forms for the calls the program makes all the time.
int MsgBox(const QString& prompt, int flags = mb::OKOnly, const QString& title = QString());
void Beep();

}  // namespace forms

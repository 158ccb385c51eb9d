/*
 * Turns the program's dialog requests into modal Qt dialogs over the active window. MsgBox runs
 * the box that BuildMessageBox makes and maps Qt's answer back to the program's answer codes.
 * BuildMessageBox splits the flags into an icon field, a button field and a default-button field.
 * Open and Save share one routine: it turns the pipe-separated filter string into Qt name filters
 * with QtNameFilters and reads its settings from the CommonDialog. It writes the chosen file and
 * the 1-based filter index back only on acceptance. The colour, font and print routines likewise
 * change the CommonDialog only when accepted and otherwise return false.
 */
#include "forms/QtDialogService.h"

#include <QApplication>
#include <QColorDialog>
#include <QDesktopServices>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFontDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPushButton>
#include <QRegularExpression>
#include <QVBoxLayout>

#include "forms/CommonDialog.h"

namespace forms {

using namespace basics;

namespace {

// "(*.bmp;*.dib)" at the end of a description: patterns, which Qt would show a second time.
bool EndsInPatterns(const QString& description, qsizetype* open) {
    // Only a trailing parenthesised group counts, and *open is set to the last '('. So in "Files
    // (old) (*.x)" only "(*.x)" is weighed.
    if (!description.endsWith(QLatin1Char(')'))) return false;
    *open = description.lastIndexOf(QLatin1Char('('));
    if (*open < 0) return false;
    // The text between the parentheses is split on semicolons, commas or whitespace:
    // "(*.bmp;*.dib)" yields "*.bmp" and "*.dib".
    const QStringList words =
        description.mid(*open + 1, description.size() - *open - 2)
            .split(QRegularExpression(QStringLiteral("[;,\\s]+")), Qt::SkipEmptyParts);
    // Empty parentheses, as in "Name ()", stay part of the description.
    if (words.isEmpty()) return false;
    // Every word must hold a wildcard, so "Report (draft)" keeps its parentheses.
    for (const QString& w : words)
        if (!w.contains(QLatin1Char('*')) && !w.contains(QLatin1Char('?'))) return false;
    return true;
}

}  // namespace

QStringList QtNameFilters(const QString& filter) {
    QStringList result;
    const QStringList parts = filter.split(QLatin1Char('|'));
    // Parts are taken in description/pattern pairs, and an odd trailing description with no
    // patterns is dropped: "A|*.a|B" gives only "A (*.a)".
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QStringList patterns;
        // Blank and whitespace-only patterns are skipped, so "*.a; ;*.b" becomes "*.a *.b".
        for (const QString& p : parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts))
            if (!p.trimmed().isEmpty()) patterns << p.trimmed();
        // The patterns that count are the pair's second half; a description's own list goes.
        QString description = parts[i].trimmed();
        qsizetype open = 0;
        // Example: "Bitmaps (*.bmp;*.dib)" paired with "*.bmp;*.dib" becomes "Bitmaps (*.bmp
        // *.dib)".
        if (EndsInPatterns(description, &open)) description = description.left(open).trimmed();
        result << QStringLiteral("%1 (%2)").arg(description, patterns.join(QLatin1Char(' ')));
    }
    return result;
}

std::unique_ptr<QMessageBox> BuildMessageBox(const QString& prompt, int flags, const QString& title,
                                             QWidget* parent) {
    auto box = std::make_unique<QMessageBox>(parent);
    box->setWindowTitle(title.isEmpty() ? ApplicationTitle() : title);
    box->setText(prompt);
    // Bits 0x70 choose the icon, and any other value there, zero included, leaves the box without
    // one.
    switch (flags & 0x70) {
        case mb::Critical:
            box->setIcon(QMessageBox::Critical);
            break;
        case mb::Question:
            box->setIcon(QMessageBox::Question);
            break;
        case mb::Exclamation:
            box->setIcon(QMessageBox::Warning);
            break;
        case mb::Information:
            box->setIcon(QMessageBox::Information);
            break;
        default:
            box->setIcon(QMessageBox::NoIcon);
            break;
    }
    QList<QMessageBox::StandardButton> buttons;
    // Bits 0x7 choose the buttons, and values not listed here fall back to a lone OK.
    switch (flags & 0x7) {
        case mb::OKCancel:
            buttons = {QMessageBox::Ok, QMessageBox::Cancel};
            break;
        case mb::YesNoCancel:
            buttons = {QMessageBox::Yes, QMessageBox::No, QMessageBox::Cancel};
            break;
        case mb::YesNo:
            buttons = {QMessageBox::Yes, QMessageBox::No};
            break;
        default:
            buttons = {QMessageBox::Ok};
            break;
    }
    QMessageBox::StandardButtons set;
    for (auto b : buttons) set |= b;
    box->setStandardButtons(set);
    // The flags count the buttons from the left; a number past the last one means the first.
    const int defaultIndex = (flags & 0xF00) / 0x100;
    // Example: flags 0x100 with YesNoCancel give index 1, so No is the default. 0x300 with YesNo
    // gives index 3, so Yes is the default.
    box->setDefaultButton(buttons.value(defaultIndex, buttons.first()));
    // Escape answers Cancel when the box has it, else No, else OK, so closing the box maps to one
    // of its own buttons in every button set above.
    if (buttons.contains(QMessageBox::Cancel))
        box->setEscapeButton(QMessageBox::Cancel);
    else if (buttons.contains(QMessageBox::No))
        box->setEscapeButton(QMessageBox::No);
    else
        box->setEscapeButton(QMessageBox::Ok);
    return box;
}

int QtDialogService::MsgBox(const QString& prompt, int flags, const QString& title) {
    const auto box = BuildMessageBox(prompt, flags, title, QApplication::activeWindow());
    // Any result other than Yes, No or Cancel, OK included, is reported as IdOk.
    switch (box->exec()) {
        case QMessageBox::Yes:
            return mb::IdYes;
        case QMessageBox::No:
            return mb::IdNo;
        case QMessageBox::Cancel:
            return mb::IdCancel;
        default:
            return mb::IdOk;
    }
}

void QtDialogService::Beep() {
    QApplication::beep();
}

namespace {
// The patterns of a name filter as Qt writes it: those in its last parentheses.
QStringList QtFilterPatterns(const QString& filter) {
    // The last '(' and ')' are used: "Text (old) (*.txt *.log)" yields "*.txt" and "*.log".
    const qsizetype open = filter.lastIndexOf(QLatin1Char('('));
    const qsizetype close = filter.lastIndexOf(QLatin1Char(')'));
    // A filter with no parentheses, or with its last ')' before its last '(', gives no patterns.
    if (open < 0 || close < open) return {};
    return filter.mid(open + 1, close - open - 1).split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

bool RunFileDialog(CommonDialog& dialog, QFileDialog::AcceptMode mode) {
    QFileDialog fd(QApplication::activeWindow(), dialog.DialogTitle);
    fd.setAcceptMode(mode);
    const QStringList filters = QtNameFilters(dialog.Filter);
    fd.setNameFilters(filters);
    // FilterIndex is 1-based, and values outside 1 to the count leave Qt's own initial filter.
    if (dialog.FilterIndex >= 1 && dialog.FilterIndex <= filters.size())
        fd.selectNameFilter(filters[dialog.FilterIndex - 1]);
    if (mode == QFileDialog::AcceptOpen) {
        // PickFolder wins over FileMustExist. With neither flag, any name, existing or not, is
        // accepted.
        fd.setFileMode((dialog.Flags & ofn::PickFolder)      ? QFileDialog::Directory
                       : (dialog.Flags & ofn::FileMustExist) ? QFileDialog::ExistingFile
                                                             : QFileDialog::AnyFile);
        // Files in a folder picker only invite a click that chooses nothing.
        if (dialog.Flags & ofn::PickFolder) fd.setOption(QFileDialog::ShowDirsOnly);
    } else {
        QString ext = dialog.DefaultExt;
        // A DefaultExt of "*.txt" or ".txt" becomes "txt", the bare form setDefaultSuffix expects.
        ext.remove(QLatin1Char('*')).remove(QLatin1Char('.'));
        fd.setDefaultSuffix(ext);
        // Overwrite confirmation stays on only when OverwritePrompt is set.
        fd.setOption(QFileDialog::DontConfirmOverwrite, !(dialog.Flags & ofn::OverwritePrompt));
        // A name typed without an extension takes that of the type chosen, not always the
        // first type's.
        auto followType = [&fd, ext](const QString& filter) {
            const QStringList patterns = QtFilterPatterns(filter);
            // For "Text (*.txt *.log)" the suffix becomes "txt". A pattern such as "*" or "*.*"
            // strips to nothing, so DefaultExt's suffix is used instead.
            QString suffix = patterns.isEmpty() ? ext : patterns.first();
            suffix.remove(QLatin1Char('*')).remove(QLatin1Char('.'));
            fd.setDefaultSuffix(suffix.isEmpty() ? ext : suffix);
        };
        // The connection below is made after the initial filter was chosen, so that filter's
        // suffix is applied here by hand.
        followType(fd.selectedNameFilter());
        // fd is captured by reference and ext by value. The connection ends when fd is destroyed
        // at the end of this function.
        QObject::connect(&fd, &QFileDialog::filterSelected, &fd, followType);
    }
    if (!dialog.FileName.isEmpty()) fd.selectFile(dialog.FileName);
    // On cancel, or on acceptance with no file, the dialog's fields are left untouched.
    if (fd.exec() != QDialog::Accepted || fd.selectedFiles().isEmpty()) return false;
    dialog.FileName = fd.selectedFiles().first();
    // indexOf gives -1 for a filter not in the list, which the next line raises to 1.
    dialog.FilterIndex = int(filters.indexOf(fd.selectedNameFilter())) + 1;
    if (dialog.FilterIndex < 1) dialog.FilterIndex = 1;
    return true;
}
}  // namespace

bool QtDialogService::ShowOpen(CommonDialog& dialog) {
    return RunFileDialog(dialog, QFileDialog::AcceptOpen);
}

bool QtDialogService::ShowSave(CommonDialog& dialog) {
    return RunFileDialog(dialog, QFileDialog::AcceptSave);
}

bool QtDialogService::ShowColor(CommonDialog& dialog) {
    const QColor chosen =
        QColorDialog::getColor(ToQColor(dialog.Color), QApplication::activeWindow());
    // An invalid colour means the dialog was cancelled, and dialog.Color keeps its old value.
    if (!chosen.isValid()) return false;
    dialog.Color = FromQColor(chosen);
    return true;
}

bool QtDialogService::ShowFont(CommonDialog& dialog) {
    // Qt's font dialog has no colour; this one puts a colour choice beside it.
    QDialog box(QApplication::activeWindow());
    box.setWindowTitle(dialog.DialogTitle.isEmpty() ? QStringLiteral("Font") : dialog.DialogTitle);
    // The font dialog is embedded as a plain child widget with its own buttons hidden, so the
    // outer OK and Cancel decide.
    auto* fonts = new QFontDialog(&box);
    fonts->setWindowFlags(Qt::Widget);
    fonts->setOption(QFontDialog::NoButtons);
    QFont initial(dialog.FontName);
    // A size of zero or less keeps QFont's default point size.
    if (dialog.FontSize > 0) initial.setPointSizeF(dialog.FontSize);
    initial.setBold(dialog.FontBold);
    initial.setItalic(dialog.FontItalic);
    initial.setStrikeOut(dialog.FontStrikethru);
    initial.setUnderline(dialog.FontUnderline);
    fonts->setCurrentFont(initial);

    QColor color = ToQColor(dialog.Color);
    auto* colorButton = new QPushButton(QStringLiteral("Colour..."), &box);
    auto* swatch = new QLabel(&box);
    swatch->setFixedSize(48, 20);
    // These lambdas capture locals by reference. They run only while box.exec() runs below, within
    // this function.
    auto paintSwatch = [&] {
        swatch->setStyleSheet(
            QStringLiteral("background:%1;border:1px solid #808080;").arg(color.name()));
    };
    paintSwatch();
    // A cancelled colour dialog gives an invalid colour and leaves the earlier choice.
    QObject::connect(colorButton, &QPushButton::clicked, &box, [&] {
        const QColor c = QColorDialog::getColor(color, &box);
        if (c.isValid()) {
            color = c;
            paintSwatch();
        }
    });
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &box);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &box, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &box, &QDialog::reject);

    auto* colorRow = new QHBoxLayout;
    colorRow->addWidget(new QLabel(QStringLiteral("Colour:"), &box));
    colorRow->addWidget(swatch);
    colorRow->addWidget(colorButton);
    colorRow->addStretch();
    auto* layout = new QVBoxLayout(&box);
    layout->addWidget(fonts);
    layout->addLayout(colorRow);
    layout->addWidget(buttons);

    // On cancel nothing, the colour included, is written back.
    if (box.exec() != QDialog::Accepted) return false;
    const QFont f = fonts->currentFont();
    dialog.FontName = f.family();
    dialog.FontSize = f.pointSizeF();
    dialog.FontBold = f.bold();
    dialog.FontItalic = f.italic();
    dialog.FontStrikethru = f.strikeOut();
    dialog.FontUnderline = f.underline();
    dialog.Color = FromQColor(color);
    return true;
}

bool QtDialogService::ShowPrinter(CommonDialog& d, QPrinter& printer) {
    QPrintDialog dialog(&printer, QApplication::activeWindow());
    // With no OptionTabs the print dialog shows only its standard pages.
    if (!d.OptionTabs.isEmpty()) dialog.setOptionTabs(d.OptionTabs);
    const bool accepted = dialog.exec() == QDialog::Accepted;
    // The dialog adopts its option pages; they belong to the caller, who reads them next.
    for (QWidget* tab : d.OptionTabs) tab->setParent(nullptr);
    return accepted;
}

void QtDialogService::PopupMenu(QMenu& menu, const QPoint& globalPos) {
    menu.exec(globalPos);
}

bool QtDialogService::ShowForm(QDialog& form) {
    return form.exec() == QDialog::Accepted;
}

void QtDialogService::OpenUrl(const QUrl& url) {
    QDesktopServices::openUrl(url);
}

}  // namespace forms

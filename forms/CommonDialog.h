#pragma once

#include <QList>
#include <QString>
#include <cstdint>

#include "basics/Colors.h"

class QPrinter;
class QWidget;

namespace forms {

// The settings and results of one common dialog. The Show... calls open it modally through
// the installed DialogService; with CancelError set a cancel raises error 32755, otherwise
// a cancel leaves every property as it was before showing.
struct CommonDialog {
    QString FileName;
    QString DialogTitle;
    QString Filter;
    // In: the type offered first; out: the type chosen. 1 is the filter's first pair.
    int FilterIndex = 1;
    QString DefaultExt;
    int32_t Flags = 0;
    bool CancelError = false;
    basics::OleColor Color = basics::Black;
    QString FontName;
    double FontSize = 0;
    bool FontBold = false;
    bool FontItalic = false;
    bool FontStrikethru = false;
    bool FontUnderline = false;
    // Extra pages for the print dialog, shown after its own; not owned.
    QList<QWidget*> OptionTabs;

    void ShowOpen();
    void ShowSave();
    void ShowColor();
    void ShowFont();
    void ShowPrinter(QPrinter& printer);
};

// Open and save flags the program uses.
namespace ofn {
constexpr int32_t OverwritePrompt = 0x2;
constexpr int32_t HideReadOnly = 0x4;
constexpr int32_t FileMustExist = 0x1000;
constexpr int32_t Explorer = 0x80000;    // the explorer-style dialog
constexpr int32_t LongNames = 0x200000;  // long file names
// Not the run time's: the open dialog chooses a folder instead of a file.
constexpr int32_t PickFolder = 0x40000000;
}  // namespace ofn

// Font dialog flags the program uses.
namespace cf {
constexpr int32_t Both = 0x3;       // screen and printer fonts
constexpr int32_t Effects = 0x100;  // strikeout, underline and colour
}  // namespace cf

}  // namespace forms

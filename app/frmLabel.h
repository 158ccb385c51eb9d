#pragma once

#include <QWidget>
#include <array>
#include <memory>

#include "elements/ElementState.h"
#include "platform/CommonDialog.h"
#include "platform/ControlArray.h"
#include "platform/ImageControl.h"
#include "platform/Label.h"
#include "platform/PictureBox.h"
#include "platform/TextBox.h"
#include "surface/clsTransForm.h"

class QRadioButton;
class QToolBar;
class QAction;
class frmPopUp;

// The main window. It owns every control of the design, the shaper and the fields of the
// design's state; the routines of each feature live in that feature's folder (surface/,
// elements/, output/, app/) as members of this class, so that this file stays the map.
class frmLabel : public QWidget {
    Q_OBJECT
public:
    explicit frmLabel(QWidget* parent = nullptr);
    ~frmLabel() override;

    // Runs the load sequence; a failing step is reported and ends the load (false).
    bool Form_Load();
    // Called at the very end of a successful load (the splash window closes there).
    std::function<void()> LoadFinished;

    // --- Controls -----------------------------------------------------------------
    QToolBar* Toolbar1 = nullptr;
    QToolBar* Toolbar2 = nullptr;
    QWidget* Picture1 = nullptr;
    QRadioButton* Option1 = nullptr;  // Standard
    QRadioButton* Option2 = nullptr;  // Jewel Case
    QRadioButton* Option3 = nullptr;  // Mini Case
    QRadioButton* Option4 = nullptr;  // Mini Disk

    platform::PictureBox* picBG = nullptr;  // the design surface
    // Screen masks, over the design surface on the window.
    platform::PictureBox* picMain = nullptr;
    platform::PictureBox* picMainJewel = nullptr;
    platform::PictureBox* picMainMini = nullptr;
    platform::PictureBox* picMainJewelMini = nullptr;
    // Print masks, inside the design surface.
    platform::PictureBox* picCD = nullptr;
    platform::PictureBox* picJewel = nullptr;
    platform::PictureBox* picCDMini = nullptr;
    platform::PictureBox* picJewelMini = nullptr;

    std::array<platform::PictureBox*, 8> picPaintResize{};  // resize handles
    platform::TextBox* txtCD = nullptr;                     // inline text editor
    platform::ControlArray<platform::Label> lblCD;          // text elements, 0 = template
    platform::ControlArray<platform::ImageControl> imgBG;   // picture elements, 0 = template

    // Hidden image controls that only hold their format's edge overlay, and the staging
    // copy of the current one.
    platform::Picture imgCDBack, imgJewelBack, imgCDBackMini, imgJewelBackMini;
    platform::Picture imgTMP;
    // The output pictures: the staged rendering and the final one with the overlay.
    platform::Picture picTMP, picFinal;

    platform::CommonDialog cdlOpen, cdlSave, cdlPrint, cdlColor, CMDlgMain;

    std::unique_ptr<clsTransForm> Shaper;
    std::unique_ptr<frmPopUp> PopUp;

    // --- Fields -------------------------------------------------------------------
    ElementState State;  // counters and current elements
    int16_t DragX = 0, DragY = 0;
    int32_t ResizeX = 0, ResizeY = 0;
    bool Resizing = false;
    bool Saved = false;

    // --- Selection (elements/Selection.cpp) ----------------------------------------
    void ShowMove(int16_t ObjID);
    void HideCorner();
    void ShowCorner();
    void PlaceCorners();

    // --- Label formats (surface/LabelFormats.cpp) -----------------------------------
    void SelectFormat(int format);  // the option buttons' click handlers; 0 = Standard
    double NewElementTop() const;

    // --- Commands -------------------------------------------------------------------
    void Toolbar1_ButtonClick(const QString& Key);
    void Toolbar2_ButtonClick(const QString& Key);
    void InsertText();                      // elements/TextElements.cpp
    void InsertPicture(bool asBackground);  // elements/PictureElements.cpp
    void ChangeBackgroundColor();           // surface/Background.cpp
    void OutputDesign(bool toPrinter);      // output/OutputDesign.cpp
    void NewDesign();                       // app/DesignLifecycle.cpp
    void ClearDesign();                     // app/DesignLifecycle.cpp
    bool IsLabelLoaded(int index) const;    // app/DesignLifecycle.cpp
    bool IsImageLoaded(int index) const;    // app/DesignLifecycle.cpp
    bool QueryUnload();                     // true keeps the window open
    void ShowAbout();                       // app/frmAbout.cpp

    // --- Event handlers ---------------------------------------------------------------
    void picBG_MouseDown(int Button, int Shift, double X, double Y);  // surface/Background.cpp
    void picBG_Click();                                               // elements/Selection.cpp
    void lblCD_MouseDown(int16_t Index, int Button, int Shift, double X, double Y);
    void lblCD_MouseMove(int16_t Index, int Button, int Shift, double X, double Y);
    void lblCD_MouseUp(int16_t Index, int Button, int Shift, double X, double Y);
    void lblCD_Click(int16_t Index);
    void lblCD_DblClick(int16_t Index);
    void txtCD_Change();
    void txtCD_KeyPress(int& KeyAscii);
    void txtCD_LostFocus();
    void imgBG_Click(int16_t Index);
    void imgBG_MouseDown(int16_t Index, int Button, int Shift, double X, double Y);
    void imgBG_MouseMove(int16_t Index, int Button, int Shift, double X, double Y);
    void imgBG_MouseUp(int16_t Index, int Button, int Shift, double X, double Y);
    void picPaintResize_MouseDown(int16_t Index, int Button, int Shift, double X, double Y);
    void picPaintResize_MouseMove(int16_t Index, int Button, int Shift, double X, double Y);
    void picPaintResize_MouseUp(int16_t Index, int Button, int Shift, double X, double Y);

    // --- Pop-up menu commands -------------------------------------------------------
    void mnuFont_Click();
    void toFrontLbl_Click();
    void toBackLbl_Click();
    void mnuRemove_Click();
    void mnuOriginal_Click();
    void mnuStretch_Click();
    void mnuMaxWidth_Click();
    void mnuMaxHeight_Click();
    void toFrontImg_Click();
    void toBackImg_Click();
    void mnuRemovImg_Click();
    void mnuRemoveBG_Click();

    // Opens one of frmPopUp's menus at the pointer and waits.
    void PopupMenu(class QMenu* menu);

    // The screen masks in load order, with their print masks (for tests and the output).
    std::array<platform::PictureBox*, 8> Masks() const;
    platform::PictureBox* VisiblePrintMask() const;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void CreateControls();
    void CreateToolbars();
    void BindEvents();
    void LoadSteps();
    void Form_Unload();
    QAction* AddButton(QToolBar* bar, const QString& key, const QString& icon, const QString& tip);

    bool unloaded_ = false;
};

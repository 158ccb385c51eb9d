#pragma once

#include <QWidget>
#include <array>
#include <memory>
#include <optional>

#include "design/DesignHistory.h"
#include "design/Document.h"
#include "design/RecoveryFile.h"
#include "elements/Background.h"
#include "elements/CommandHost.h"
#include "elements/PictureElements.h"
#include "elements/ResizeHandles.h"
#include "elements/TextElements.h"
#include "elements/TrackListElements.h"
#include "forms/CommonDialog.h"
#include "forms/ControlArray.h"
#include "forms/ImageControl.h"
#include "forms/Label.h"
#include "forms/PictureBox.h"
#include "forms/TextBox.h"
#include "forms/clsTransForm.h"
#include "output/SheetPrinter.h"
#include "window/SavedFlag.h"

class QRadioButton;
class QToolBar;
class QToolButton;
class QAction;
class frmPopUp;

// The main window: the map of the program. It owns the design document, the controls,
// the shaper and the feature classes (text, pictures, handles, background), which reach
// it only through the command host; each binds its own controls' events. What the start-up
// and the tests reach is public, the rest is the window's own.
class frmLabel : public QWidget, public elements::CommandHost {
    Q_OBJECT
public:
    explicit frmLabel(QWidget* parent = nullptr);
    ~frmLabel() override;

    // The design being edited; the surface shows it.
    design::Document Doc;

    // Runs the load sequence; a failing step is reported and ends the load (false).
    bool Form_Load();
    // Called at the very end of a successful load (the splash window closes there).
    std::function<void()> LoadFinished;

    // --- Controls -----------------------------------------------------------------
    QToolBar* Toolbar1 = nullptr;
    QToolBar* Toolbar2 = nullptr;

private:
    QWidget* Picture1 = nullptr;

public:
    QRadioButton* Option1 = nullptr;  // Standard
    QRadioButton* Option2 = nullptr;  // Jewel Case
    QRadioButton* Option3 = nullptr;  // Mini Case
    QRadioButton* Option4 = nullptr;  // Mini Disk
    // The case pieces, after the block of option buttons: a menu of the piece formats.
    QToolButton* PieceFormats = nullptr;

    forms::PictureBox* picBG = nullptr;  // the design surface
    // Screen masks, over the design surface on the window.
    forms::PictureBox* picMain = nullptr;
    forms::PictureBox* picMainJewel = nullptr;
    forms::PictureBox* picMainMini = nullptr;
    forms::PictureBox* picMainJewelMini = nullptr;
    // Print masks, inside the design surface.
    forms::PictureBox* picCD = nullptr;
    forms::PictureBox* picJewel = nullptr;
    forms::PictureBox* picCDMini = nullptr;
    forms::PictureBox* picJewelMini = nullptr;

    std::array<forms::PictureBox*, 8> picPaintResize{};                        // resize handles
    forms::TextBox* txtCD = nullptr;                                           // inline text editor
    forms::ControlArray<forms::Label>& lblCD = Doc.lblCD;                      // 0 = template
    forms::ControlArray<forms::ImageControl>& imgBG = Doc.imgBG;               // 0 = template
    forms::ControlArray<design::TrackListControl>& lstTracks = Doc.lstTracks;  // 0 = template

    // Hidden image controls that only hold their format's edge overlay, and the copy of the
    // current format's.
    imaging::Picture imgCDBack, imgJewelBack, imgCDBackMini, imgJewelBackMini;
    imaging::Picture imgTMP;

public:
    // The last output picture: the classic bitmap of the design (output::RenderDesign).
    imaging::Picture picFinal;
    forms::CommonDialog cdlOpen;

private:
    forms::CommonDialog cdlSave, cdlPrint, cdlColor, CMDlgMain;

public:
    std::unique_ptr<forms::clsTransForm> Shaper;
    std::unique_ptr<frmPopUp> PopUp;

    // --- Features -------------------------------------------------------------------
    std::unique_ptr<elements::TextElements> Text;

private:
    std::unique_ptr<elements::PictureElements> Pictures;
    std::unique_ptr<elements::TrackListElements> TrackLists;
    std::unique_ptr<elements::ResizeHandles> Handles;
    std::unique_ptr<elements::Background> BackgroundCommands;

public:
    // --- Fields -------------------------------------------------------------------
    ElementState& State = Doc.State;  // counters and current elements

private:
    elements::DragState Drag;

public:
    int16_t& DragX = Drag.DragX;
    int16_t& DragY = Drag.DragY;

private:
    int32_t& ResizeX = Drag.ResizeX;
    int32_t& ResizeY = Drag.ResizeY;

public:
    bool& Resizing = Drag.Resizing;
    SavedFlag Saved;  // a Boolean; setting it True also marks the saved step (History)

    // --- Selection ------------------------------------------------------------------
    void ShowMove(int16_t ObjID) override { Handles->ShowMove(ObjID); }
    void ShowCorner() { Handles->ShowCorner(); }

    // --- Label formats (frmLabel_FormatSelection.cpp) ------------------------------------
    // The option buttons' and the piece menu's handlers: the document takes the format and
    // the window follows it.
    void SelectFormat(surface::LabelFormat format);
    // Makes the controls show the document's format: option buttons, piece menu, masks,
    // overlay, the surface's and the window's size.
    void ShowFormat();
    // The surface's zoom (Ctrl+plus, Ctrl+minus, Ctrl+0): a case piece too large for the
    // screen is shown smaller to fit, every other format at 100 %, until the user zooms; a
    // new format starts over.
    void ZoomIn();
    void ZoomOut();
    void ZoomActualSize();
    double SurfaceZoom() const { return picBG->Zoom(); }
    // A mask over the surface: a format's template picture with its window cut to the label.
    static forms::PictureBox* MakeMask(QWidget* parent, const QString& name,
                                       surface::LabelFormat format, surface::Template which);
    // Shows on the surface, as a thin guide that never prints, the edges of the label stock
    // last chosen for the format in the print dialog; nothing while none is remembered.
    void ShowStockGuide();

    // --- Commands -------------------------------------------------------------------
    void Toolbar1_ButtonClick(const QString& Key);
    void InsertText() { Text->InsertText(); }
    void InsertPicture(bool asBackground) { Pictures->InsertPicture(asBackground, cdlOpen); }
    void ChangeBackgroundColor() { BackgroundCommands->ChangeBackgroundColor(cdlColor); }
    void OutputDesign(bool toPrinter);    // frmLabel_OutputDesign.cpp
    void NewDesign();                     // frmLabel_DesignLifecycle.cpp
    void ClearDesign();                   // frmLabel_DesignLifecycle.cpp
    bool IsLabelLoaded(int index) const;  // frmLabel_DesignLifecycle.cpp
    bool IsImageLoaded(int index) const;  // frmLabel_DesignLifecycle.cpp
    void ShowAbout();

    // --- Event handlers and pop-up menu commands that tests drive directly ------------
    void lblCD_DblClick(int16_t Index) { Text->DblClick(Index); }
    void toFrontLbl_Click() { Text->ToFront(); }
    void toBackLbl_Click() { Text->ToBack(); }
    void mnuRemove_Click() { Text->Remove(); }
    void mnuStretch_Click() { Handles->ChooseSizeMode(elements::ResizeHandles::SizeMode::Stretch); }
    void mnuMaxWidth_Click() {
        Handles->ChooseSizeMode(elements::ResizeHandles::SizeMode::MaxWidth);
    }
    void mnuMaxHeight_Click() {
        Handles->ChooseSizeMode(elements::ResizeHandles::SizeMode::MaxHeight);
    }
    void toFrontImg_Click() { Pictures->ToFront(); }
    void toBackImg_Click() { Pictures->ToBack(); }
    void mnuTrackList_Click() { TrackLists->EditTrackList(); }

    // --- Undo and redo (frmLabel_EditHistory.cpp) -----------------------------------------
    // Every command changes the document directly; at each step boundary (the end of a
    // toolbar, menu or key command, a mouse button released on the surface or a handle, the
    // inline editor closing) RecordStep turns whatever changed since the last boundary into
    // one undo step. A command that replaces the design by other means (opening a file)
    // calls RecordStep when it is done, or ReplaceDesign, which does so itself.
    design::DesignHistory History{Doc};
    void RecordStep();
    void Undo();
    void Redo();

    // --- Recovery after a crash (frmLabel_CrashRecovery.cpp) -------------------------------
    // Null once the window has unloaded: a clean close keeps no copy.
    std::unique_ptr<design::RecoveryFile> Recovery;

    // --- A run of discs (frmLabel_RunOfDiscs.cpp) --------------------------------------------
    // Reads the run's data file and shows its first disc's values in the captions; field names
    // where there is no run or its data file cannot be read. Given the design file just
    // opened, reads it whatever it showed before and says once what keeps the data file from
    // being read; otherwise it does nothing while the run is what it showed.
    void ShowRun(const QString& openedFrom = QString());
    // The captions as typed, field names and all (Ctrl+Shift+F), or filled.
    void ShowFieldNames(bool on);
    bool FieldNamesShown() const { return fieldNames_; }
    // The disc the surface shows, or null for the captions as typed.
    const merge::Record* ShownRecord() const;

    // --- Opening designs (frmLabel_OpenDesign.cpp) ----------------------------------------
    // Replaces the design by a design file's, after the save question New Design asks; a
    // file that cannot be read is reported and leaves the design exactly as it was.
    void OpenDesign(const QString& fileName);

    // The screen masks in load order, with their print masks (for tests and the output).
    std::array<forms::PictureBox*, 8> Masks() const;
    forms::PictureBox* VisiblePrintMask() const;

protected:
    void closeEvent(QCloseEvent* event) override;
    // Step boundaries and the current element's kind, from the surface, the handles and the
    // inline editor (frmLabel_EditHistory.cpp).
    bool eventFilter(QObject* watched, QEvent* event) override;

    // Dropped files (frmLabel_OpenDesign.cpp).
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void HideCorner() { Handles->HideCorner(); }
    double NewElementTop() const override;  // frmLabel_FormatSelection.cpp
    void Toolbar2_ButtonClick(const QString& Key);
    // The save question before a non-empty design is replaced (New Design, opening,
    // closing): true when the caller may go on, the design saved or given up.
    bool AskToSaveDesign();  // frmLabel_DesignLifecycle.cpp
    // Counts the elements that still exist, so that one inserted and removed again leaves
    // an empty design (frmLabel_DesignLifecycle.cpp).
    void RecountElements();
    bool QueryUnload();  // true keeps the window open

    // The surface's own events and the pop-up menus' commands, bound in BindEvents; the
    // elements bind their controls' events themselves.
    void picBG_MouseDown(int Button, int Shift, double X, double Y) {
        BackgroundCommands->SurfaceMouseDown(Button, Shift, X, Y);
    }
    // A click on the empty surface clears the selection display; the current elements stay.
    void picBG_Click() { ShowMove(elements::selection::None); }
    void mnuFont_Click() { Text->ChangeFont(CMDlgMain); }
    void mnuTextShape_Click() { Text->ChangeShape(); }
    void mnuOriginal_Click() {
        Handles->ChooseSizeMode(elements::ResizeHandles::SizeMode::Original);
    }
    void mnuRemovImg_Click() { Pictures->Remove(); }
    void mnuRemoveBG_Click() { BackgroundCommands->RemovePicture(); }
    void mnuFontTracks_Click() { TrackLists->ChangeFont(CMDlgMain); }
    void toFrontTracks_Click() { TrackLists->ToFront(); }
    void toBackTracks_Click() { TrackLists->ToBack(); }
    void mnuRemoveTracks_Click() { TrackLists->Remove(); }

    void ReplaceDesign(const design::DesignData& design);  // frmLabel_EditHistory.cpp

    // --- Keyboard (frmLabel_KeyboardCommands.cpp) ------------------------------------------
    // What Delete and the arrow keys act on: the kind of element pressed last, its current
    // element of that kind.
    design::KindTag LastPressed;
    forms::WindowlessControl* CurrentElement() const;
    void RemoveCurrentElement();
    void MoveCurrentElement(double dx, double dy);  // twips
    // The window's key commands, disabled while the inline editor has the keyboard.
    std::vector<QAction*> KeyCommands;

    // Offered once, just after the load: restores the design a crashed session left
    // (frmLabel_CrashRecovery.cpp).
    void OfferRecovery();

    // The Open shortcut: the open dialog for design files, then OpenDesign.
    void ShowOpenDesign();
    // Files dropped at a window point: the first design file among them opens; without
    // one, picture files dropped on the design surface become elements centred there, and cue
    // sheets, playlists, audio files and folders track lists.
    // Returns whether the drop is taken; the work runs once the drop has been answered.
    bool DropFiles(const QStringList& fileNames, QPoint windowPos);
    QAction* OpenAction = nullptr;  // QKeySequence::Open, window-wide

    // Opens one of frmPopUp's menus at the pointer and waits.
    void PopupMenu(class QMenu* menu);

    // The print path of OutputDesign: the print dialog with its "Label sheet" page, then
    // the page or the sheets. Raises the dialog's cancel error like the other steps.
    void PrintDesign();
    // To the printer named, or to the PDF file `fileName` when there is one.
    void PrintCalibrationPage(const output::SheetLayout& layout,
                              const output::SheetCalibration& calibration,
                              const QString& printerName, const QString& fileName = {});

    // The command host, for the feature classes.
    void PopupMenu(Menu menu) override;
    void SetSizeMark(SizeMark mark, bool checked) override;
    // The text shape dialog, through the dialog service (window/frmTextShape.cpp).
    bool AskTextShape(imaging::TextShape& shape, const imaging::TextShape& arch,
                      const std::function<void(const imaging::TextShape&)>& preview) override;
    // The Track List dialog, through the dialog service (window/frmTrackList.cpp). While it is
    // open no step is recorded: what it previews and what it leaves is one step.
    bool AskTrackList(design::TrackListItem& list,
                      const std::function<void(const design::TrackListItem&)>& preview) override;
    bool trackListOpen_ = false;

    void CreateControls();
    void CreateToolbars();
    // The surface at its format's size, the window around it (frmLabel_FormatSelection.cpp).
    void LayOutSurface();
    void PlacePieceFormats();
    // A piece's screen and print masks, made and shaped on first use.
    struct PieceMasks {
        forms::PictureBox* screen = nullptr;
        forms::PictureBox* print = nullptr;
    };
    std::array<PieceMasks, surface::PieceFormatCount> pieceMasks_{};
    PieceMasks& PieceMasksOf(surface::LabelFormat format);
    static constexpr double MarginTwips = 50;
    double userZoom_ = 0;  // 0: as the format and the screen decide
    surface::LabelFormat shownFormat_ = surface::LabelFormat::Standard;
    double FittingZoom() const;
    void BindEvents();
    void CreateOpenCommands();  // frmLabel_OpenDesign.cpp
    void LoadSteps();
    void Form_Unload();
    QAction* AddButton(QToolBar* bar, const QString& key, const QString& icon, const QString& tip);

    // Undo, redo, keyboard and recovery, wired once the controls exist.
    void CreateStepBoundaries();      // frmLabel_EditHistory.cpp
    void CreateKeyCommands();         // frmLabel_KeyboardCommands.cpp
    void CreateRecovery();            // frmLabel_CrashRecovery.cpp
    void AfterDesignReplaced();       // frmLabel_EditHistory.cpp
    void EnableKeyCommands(bool on);  // frmLabel_KeyboardCommands.cpp

    bool unloaded_ = false;
    merge::RunSettings shownRun_;             // the run ShowRun read last
    std::optional<merge::Record> firstDisc_;  // its first disc, when it could be read
    bool fieldNames_ = false;
    std::optional<output::SheetLayout> stockGuide_;  // the outline ShowStockGuide shows
};

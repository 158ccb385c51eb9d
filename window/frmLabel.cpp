#include "window/frmLabel.h"

#include <QCloseEvent>
#include <QCursor>
#include <QMenu>
#include <QRadioButton>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include "basics/RuntimeError.h"
#include "basics/Units.h"
#include "basics/Version.h"
#include "forms/DialogService.h"
#include "forms/FaceFont.h"
#include "output/Render.h"
#include "sheettab/StockGuide.h"
#include "surface/LabelGeometry.h"
#include "surface/LabelPictures.h"
#include "surface/SurfaceGeometry.h"
#include "window/frmAbout.h"
#include "window/frmPopUp.h"

using namespace basics;
using namespace imaging;
using namespace forms;
using surface::LabelFormat;
using surface::SurfaceHeightTwips;
using surface::SurfaceWidthTwips;
using surface::Template;

namespace {

// One toolbar command: its key, icon, tool tip.
struct ToolbarButton {
    const char* key;
    const char* icon;
    const char* tip;
};
constexpr ToolbarButton Toolbar1Buttons[] = {
    {"kNew", "new", "New Design"},
    {"kSave", "save", "Save as BMP File"},
    {"kPrint", "print", "Print"},
    {"kText", "text", "Insert Text"},
    {"kPicture", "picture", "Insert Picture"},
    {"kCDBG", "color", "Change Background Color"},
    {"kBGPIC", "bgpicture", "Change Background Picture"},
};

}  // namespace

// A mask shows its template picture. Its window keeps the picture's shape in whole logical
// pixels, so that it is hit exactly where it is at ratio 1; on a screen of finer pixels it
// draws the picture from the format's geometry at the screen's own resolution, so that its
// edges are sharp there and, reduced, it is the picture again.
PictureBox* frmLabel::MakeMask(QWidget* parent, const QString& name, LabelFormat format,
                               surface::Template which) {
    auto* box = new PictureBox(parent);
    box->setObjectName(name);
    box->SetBackColor(White);
    box->SetPicture(Picture(surface::MaskImage(format, which)));
    const QSize size = surface::SurfaceRectOf(format).size();
    box->SetSizeTwips(PixelsToTwips(size.width()), PixelsToTwips(size.height()));
    box->PaintOverride = [box, format, which](QPainter& painter, const QRect& clip) {
        constexpr RenderContext screen{.target = RenderTarget::Screen};
        if (output::IsOneToOne(painter, screen))
            box->Content().Paint(painter, clip, screen);
        else
            surface::PaintTemplate(painter, format, which);
    };
    box->hide();
    return box;
}

frmLabel::frmLabel(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("frmLabel"));
    setWindowTitle(QStringLiteral(ORBELLINE_TITLE));
    // A fixed border with the close box and the system menu, no minimise or maximise.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setFont(forms::FaceFont(8));
    CreateControls();
    CreateToolbars();
    BindEvents();
    // After the commands' own bindings, so that each boundary sees the command's result.
    CreateStepBoundaries();
    CreateKeyCommands();
    CreateRecovery();
    CreateOpenCommands();
}

frmLabel::~frmLabel() {
    // The surface is a child window and goes after the document it shows.
    picBG->ShowCanvas(nullptr);
}

void frmLabel::CreateControls() {
    picBG = new PictureBox(this);
    picBG->setObjectName(QStringLiteral("picBG"));
    picBG->SetSizeTwips(SurfaceWidthTwips, SurfaceHeightTwips);
    picBG->ShowCanvas(&Doc.Surface);
    // The screen draws the design through the same routine as the output; the masks
    // above it are windows of their own.
    picBG->PaintOverride = [this](QPainter& painter, const QRect& clip) {
        output::Render(painter, Doc, clip,
                       {.target = imaging::RenderTarget::Screen, .record = ShownRecord()},
                       {.labelEdges = false, .guides = true});
        // Over the design on the screen alone: the outputs render the document, not this.
        if (stockGuide_) PaintStockGuide(painter, *stockGuide_, surface::LabelCentre(Doc.Format));
    };

    // Children of the surface, bottom to top: picCD, txtCD, the handles, picJewel,
    // picJewelMini, picCDMini. Windowless elements lie beneath them all.
    picCD = MakeMask(picBG, QStringLiteral("picCD"), LabelFormat::Standard, Template::Print);
    picCD->show();

    Text = std::make_unique<elements::TextElements>(Doc, *picBG, *this, Drag);
    txtCD = Text->txtCD;
    Handles = std::make_unique<elements::ResizeHandles>(Doc, *picBG, *this, Drag);
    picPaintResize = Handles->picPaintResize;
    Pictures = std::make_unique<elements::PictureElements>(Doc, *picBG, *this, Drag);
    TrackLists = std::make_unique<elements::TrackListElements>(Doc, *picBG, *this, Drag);
    // A track source chosen in the Insert Picture dialog's type list becomes a track list.
    Pictures->InsertTracks = [this](const QString& file) {
        TrackLists->InsertTrackListFrom({file}, std::nullopt);
    };
    BackgroundCommands = std::make_unique<elements::Background>(Doc, *this);

    picJewel = MakeMask(picBG, QStringLiteral("picJewel"), LabelFormat::JewelCase, Template::Print);
    picJewelMini =
        MakeMask(picBG, QStringLiteral("picJewelMini"), LabelFormat::MiniCase, Template::Print);
    picCDMini =
        MakeMask(picBG, QStringLiteral("picCDMini"), LabelFormat::MiniDisk, Template::Print);

    // Screen masks lie over the surface on the window; picMain is the one shown at first.
    picMain = MakeMask(this, QStringLiteral("picMain"), LabelFormat::Standard, Template::Screen);
    picMain->show();
    picMainJewel =
        MakeMask(this, QStringLiteral("picMainJewel"), LabelFormat::JewelCase, Template::Screen);
    picMainJewelMini =
        MakeMask(this, QStringLiteral("picMainJewelMini"), LabelFormat::MiniCase, Template::Screen);
    picMainMini =
        MakeMask(this, QStringLiteral("picMainMini"), LabelFormat::MiniDisk, Template::Screen);
    for (PictureBox* mask : {picMain, picMainJewel, picMainJewelMini, picMainMini})
        mask->setFocusPolicy(Qt::NoFocus);
    for (PictureBox* mask : {picCD, picJewel, picJewelMini, picCDMini})
        mask->setFocusPolicy(Qt::NoFocus);
    // The masks' edges are hit where they are drawn, on screens of any ratio.
    HitWherePainted(this);

    imgCDBack = surface::Overlay(LabelFormat::Standard);
    imgJewelBack = surface::Overlay(LabelFormat::JewelCase);
    imgCDBackMini = surface::Overlay(LabelFormat::MiniDisk);
    imgJewelBackMini = surface::Overlay(LabelFormat::MiniCase);

    PopUp = std::make_unique<frmPopUp>();
}

QAction* frmLabel::AddButton(QToolBar* bar, const QString& key, const QString& icon,
                             const QString& tip) {
    QIcon i;
    i.addFile(QStringLiteral(":/resources/icons/%1.png").arg(icon), QSize(), QIcon::Normal);
    i.addFile(QStringLiteral(":/resources/icons/%1_disabled.png").arg(icon), QSize(),
              QIcon::Disabled);
    QAction* action = bar->addAction(i, tip);
    action->setObjectName(key);
    action->setData(key);
    action->setToolTip(tip);
    return action;
}

void frmLabel::CreateToolbars() {
    Toolbar1 = new QToolBar(this);
    Toolbar1->setObjectName(QStringLiteral("Toolbar1"));
    Toolbar1->setIconSize(QSize(32, 32));
    Toolbar1->setMovable(false);
    Toolbar1->setFloatable(false);
    for (const ToolbarButton& b : Toolbar1Buttons)
        AddButton(Toolbar1, QString::fromLatin1(b.key), QString::fromLatin1(b.icon),
                  QString::fromLatin1(b.tip));
    connect(Toolbar1, &QToolBar::actionTriggered, this, [this](QAction* a) {
        RunHandler([&] { Toolbar1_ButtonClick(a->data().toString()); });
    });

    // The format buttons sit in a box on the toolbar, in two columns.
    Picture1 = new QWidget(Toolbar1);
    Picture1->setObjectName(QStringLiteral("Picture1"));
    Picture1->setGeometry(TwipsToPixels(4560), TwipsToPixels(50), TwipsToPixels(2295),
                          TwipsToPixels(615));
    struct Place {
        QRadioButton* frmLabel::*option;
        LabelFormat format;
        int left, top, width;
    };
    const Place places[] = {{&frmLabel::Option1, LabelFormat::Standard, 0, 0, 1150},
                            {&frmLabel::Option2, LabelFormat::JewelCase, 0, 240, 1150},
                            {&frmLabel::Option3, LabelFormat::MiniCase, 1200, 240, 1000},
                            {&frmLabel::Option4, LabelFormat::MiniDisk, 1200, 0, 1000}};
    for (const Place& p : places) {
        const LabelFormat format = p.format;
        auto* option =
            new QRadioButton(QString::fromLatin1(surface::FormatOf(format).name), Picture1);
        option->setObjectName(QStringLiteral("Option%1").arg(int(format) + 1));
        option->setGeometry(TwipsToPixels(p.left), TwipsToPixels(p.top), TwipsToPixels(p.width),
                            TwipsToPixels(255));
        option->setFocusPolicy(Qt::NoFocus);
        connect(option, &QRadioButton::clicked, this,
                [this, format] { RunHandler([&] { SelectFormat(format); }); });
        this->*(p.option) = option;
    }
    Option1->setChecked(true);

    // The case pieces come after the block, from a menu of their own.
    PieceFormats = new QToolButton(Toolbar1);
    PieceFormats->setObjectName(QStringLiteral("PieceFormats"));
    PieceFormats->setToolTip(QStringLiteral("Case Pieces"));
    PieceFormats->setFocusPolicy(Qt::NoFocus);
    PieceFormats->setAutoRaise(true);
    PieceFormats->setPopupMode(QToolButton::InstantPopup);
    PieceFormats->setArrowType(Qt::DownArrow);
    // The arrow says it opens a menu: no second, smaller one in its corner.
    PieceFormats->setStyleSheet(QStringLiteral("QToolButton::menu-indicator { image: none; }"));
    auto* pieces = new QMenu(PieceFormats);
    pieces->setObjectName(QStringLiteral("mnuPieceFormats"));
    pieces->setTitle(QStringLiteral("Case Pieces"));
    for (const LabelFormat format : surface::PieceFormats) {
        QAction* action = pieces->addAction(QString::fromLatin1(surface::FormatOf(format).name));
        action->setObjectName(QStringLiteral("mnuPiece%1").arg(int(format)));
        action->setData(int(format));
        action->setCheckable(true);
        connect(action, &QAction::triggered, this,
                [this, format] { RunHandler([&] { SelectFormat(format); }); });
    }
    PieceFormats->setMenu(pieces);

    Toolbar2 = new QToolBar(Toolbar1);
    Toolbar2->setObjectName(QStringLiteral("Toolbar2"));
    Toolbar2->setIconSize(QSize(32, 32));
    Toolbar2->setMovable(false);
    AddButton(Toolbar2, QStringLiteral("kHelp"), QStringLiteral("about"), QStringLiteral("About"));
    connect(Toolbar2, &QToolBar::actionTriggered, this, [this](QAction* a) {
        RunHandler([&] { Toolbar2_ButtonClick(a->data().toString()); });
    });

    const int height = Toolbar1->sizeHint().height();
    Toolbar1->setGeometry(0, 0, TwipsToPixels(SurfaceWidthTwips + 2 * MarginTwips), height);
    Toolbar2->setGeometry(TwipsToPixels(6840), 0, Toolbar2->sizeHint().width(), height);
}

void frmLabel::BindEvents() {
    picBG->Events.MouseDown = [this](int16_t, int b, int s, double x, double y) {
        picBG_MouseDown(b, s, x, y);
    };
    picBG->Events.Click = [this](int16_t) { picBG_Click(); };
    // A click on a screen mask, outside the label's shape, clears the selection display.
    for (PictureBox* mask : {picMain, picMainJewel, picMainJewelMini, picMainMini})
        mask->Events.Click = [this](int16_t) { ShowMove(elements::selection::None); };

    const std::pair<QAction*, void (frmLabel::*)()> commands[] = {
        {PopUp->mnuFont, &frmLabel::mnuFont_Click},
        {PopUp->toFrontLbl, &frmLabel::toFrontLbl_Click},
        {PopUp->toBackLbl, &frmLabel::toBackLbl_Click},
        {PopUp->mnuRemove, &frmLabel::mnuRemove_Click},
        {PopUp->mnuTextShape, &frmLabel::mnuTextShape_Click},
        {PopUp->mnuOriginal, &frmLabel::mnuOriginal_Click},
        {PopUp->mnuStretch, &frmLabel::mnuStretch_Click},
        {PopUp->mnuMaxWidth, &frmLabel::mnuMaxWidth_Click},
        {PopUp->mnuMaxHeight, &frmLabel::mnuMaxHeight_Click},
        {PopUp->toFrontImg, &frmLabel::toFrontImg_Click},
        {PopUp->toBackImg, &frmLabel::toBackImg_Click},
        {PopUp->mnuRemovImg, &frmLabel::mnuRemovImg_Click},
        {PopUp->mnuRemoveBG, &frmLabel::mnuRemoveBG_Click},
        {PopUp->mnuFontTracks, &frmLabel::mnuFontTracks_Click},
        {PopUp->toFrontTracks, &frmLabel::toFrontTracks_Click},
        {PopUp->toBackTracks, &frmLabel::toBackTracks_Click},
        {PopUp->mnuRemoveTracks, &frmLabel::mnuRemoveTracks_Click},
        {PopUp->mnuTrackList, &frmLabel::mnuTrackList_Click},
    };
    for (const auto& [action, handler] : commands)
        connect(action, &QAction::triggered, this,
                [this, h = handler] { RunHandler([&] { (this->*h)(); }); });

    // In the classic window the piece menu's button has hardly any room at the toolbar's
    // end: the surface's menu offers the same menu after its own entry.
    PopUp->mnuBG->addSeparator();
    PopUp->mnuBG->addMenu(PieceFormats->menu());
}

bool frmLabel::Form_Load() {
    try {
        LoadSteps();
    } catch (const RuntimeError& e) {
        ShowError(e.Description());
        return false;
    } catch (const std::exception& e) {
        ShowError(QString::fromUtf8(e.what()));
        return false;
    }
    // The loaded design, empty with its counters set, is where the undo history starts.
    RecordStep();
    if (LoadFinished) LoadFinished();
    // Once the window is up and the start-up sequence has run its course.
    QTimer::singleShot(0, this, [this] { RunHandler([&] { OfferRecovery(); }); });
    return true;
}

void frmLabel::LoadSteps() {
    setWindowTitle(windowTitle() + QLatin1Char(' ') + Version());

    LayOutSurface();
    picBG->SetBackColor(White);
    for (PictureBox* mask : {picCD, picJewel, picCDMini, picJewelMini}) mask->MoveTwips(0, 0);
    for (PictureBox* mask : {picMain, picMainJewel, picMainMini, picMainJewelMini}) mask->raise();
    Toolbar1->raise();

    cdlOpen.Flags = ofn::FileMustExist | ofn::HideReadOnly;

    Shaper = std::make_unique<forms::clsTransForm>();
    for (PictureBox* mask : Masks()) Shaper->ShapeMe(Black, clsTransForm::ScanRows, nullptr, mask);

    ShowMove(elements::selection::None);
    State.NextLabelIndex = 1;
    State.NextImageIndex = 1;

    Label& templ = lblCD(0);
    templ.Move((picBG->ScaleWidth() - templ.Width()) / 2, picBG->ScaleHeight() - 700);

    SelectFormat(LabelFormat::Standard);
}

std::array<PictureBox*, 8> frmLabel::Masks() const {
    return {picMain,     picCD,     picMainJewel,     picJewel,
            picMainMini, picCDMini, picMainJewelMini, picJewelMini};
}

void frmLabel::Toolbar1_ButtonClick(const QString& Key) {
    if (Key == QLatin1String("kNew"))
        NewDesign();
    else if (Key == QLatin1String("kSave"))
        OutputDesign(false);
    else if (Key == QLatin1String("kPrint"))
        OutputDesign(true);
    else if (Key == QLatin1String("kText"))
        InsertText();
    else if (Key == QLatin1String("kPicture"))
        InsertPicture(false);
    else if (Key == QLatin1String("kCDBG"))
        ChangeBackgroundColor();
    else if (Key == QLatin1String("kBGPIC"))
        InsertPicture(true);
}

void frmLabel::Toolbar2_ButtonClick(const QString& Key) {
    if (Key == QLatin1String("kHelp")) ShowAbout();
}

void frmLabel::ShowAbout() {
    frmAbout box(this);
    box.exec();
}

void frmLabel::PopupMenu(QMenu* menu) {
    DialogService::Current().PopupMenu(*menu, QCursor::pos());
}

void frmLabel::PopupMenu(Menu menu) {
    switch (menu) {
        case Menu::Label:
            PopupMenu(PopUp->mnuLabel.get());
            break;
        case Menu::Image:
            PopupMenu(PopUp->mnuImage.get());
            break;
        case Menu::Background:
            PopupMenu(PopUp->mnuBG.get());
            break;
        case Menu::TrackList:
            PopupMenu(PopUp->mnuTracks.get());
            break;
    }
}

void frmLabel::SetSizeMark(SizeMark mark, bool checked) {
    QAction* const marks[] = {PopUp->mnuOriginal, PopUp->mnuStretch, PopUp->mnuMaxWidth,
                              PopUp->mnuMaxHeight};
    marks[int(mark)]->setChecked(checked);
}

void frmLabel::closeEvent(QCloseEvent* event) {
    if (unloaded_) {
        event->accept();
        return;
    }
    if (QueryUnload()) {
        event->ignore();
        return;
    }
    Form_Unload();
    event->accept();
}

void frmLabel::Form_Unload() {
    unloaded_ = true;
    // A clean close: the design was saved or given up, so there is nothing to recover.
    if (Recovery) Recovery->Discard();
    Recovery.reset();
    Shaper.reset();
    PopUp.reset();
}

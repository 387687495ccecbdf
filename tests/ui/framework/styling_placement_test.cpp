// The window set-up (auxiliary controls, image buttons, wrappers, colours, tab stops), the image-button faces,
// flat frames and borders, and the placement of tool windows and dialogs.
#include "framework_fixture.h"

#include "platform/forms/bars.h"
#include "platform/forms/basic_controls.h"
#include "platform/forms/list_view.h"
#include "platform/forms/picture_box.h"
#include "core/analysis/frm_getif.h"
#include "core/services/sub_host.h"
#include "ui/framework/mod_apidf.h"
#include "core/hooks/hook_links.h"
#include "core/hooks/mod_post_hook.h"
#include "platform/win32/message_hook.h"

#include <QApplication>
#include <QTest>

#include <typeinfo>

using vb::forms::Form;
using vb::forms::Forms;
using namespace vb::forms;

namespace {

class StyledForm : public Form {
 public:
  StyledForm(const QString& name, int border) : Form(name) {
    setBorderStyle(border);
    add<CommandButton>(QStringLiteral("FBt_Start")).Move(100, 100, 1200, 400);
    for (int i = 0; i < 2; ++i) addElement<CommandButton>(QStringLiteral("FBt_Font"), i).Move(100 + 1300 * i, 700, 1200, 400);
    add<CommandButton>(QStringLiteral("FBt_Erase")).setCancel(true);
    add<TextBox>(QStringLiteral("FTx_Name")).setTag(QStringLiteral("NR"));
    add<TextBox>(QStringLiteral("FTx_Plain"));
    add<ListView>(QStringLiteral("FLv_List"));
    add<CheckBox>(QStringLiteral("FCk_Opt")).setTag(QStringLiteral("NR"));
    add<OptionButton>(QStringLiteral("FOp_Keep")).setTag(QStringLiteral("NR"));
    add<PictureBox>(QStringLiteral("FPc_Keep")).setTag(QStringLiteral("NR"));
    add<PictureBox>(QStringLiteral("FPc_Yellow")).setBackColor(vbRGB(255, 255, 192));
    add<PictureBox>(QStringLiteral("FPc_Prog")).setBackColor(vbRGB(1, 2, 3));
    add<PictureBox>(QStringLiteral("FPc_Plain"));
    add<Label>(QStringLiteral("FLb_Prog"));
    add<Label>(QStringLiteral("FLb_Text"));
    auto& frame = add<Frame>(QStringLiteral("FFr_Font"));
    frame.Move(100, 1500, 4000, 1500);
    frame.setCaption(QStringLiteral(" フォント "));
    add<Frame>(QStringLiteral("FFr_NoTitle")).Move(100, 3100, 4000, 600);
    auto& menu = add<Menu>(QStringLiteral("FMn_Func"));
    menu.setCaption(QStringLiteral("機能(&F)"));
    Load.connect([this] { Mod_Entry::Set_Chk_Col(*this, wrappers); });
  }
  Mod_Entry::Wrappers wrappers;
};

class StylingTest : public FrameworkTest {
 protected:
  StyledForm& load(const QString& name, int border, bool toolbar = false) {
    Forms::Register(name, [name, border, toolbar] {
      auto f = std::make_unique<StyledForm>(name, border);
      if (toolbar) {
        f->add<Toolbar>(QStringLiteral("FTb_FncBt"));
        f->add<StatusBar>(QStringLiteral("FSb_Info"));
      }
      return f;
    });
    return Forms::Get<StyledForm>(name);
  }
};

TEST_F(StylingTest, AuxiliaryControlsDependOnTheWindowKind) {
  struct Case {
    const char* name;
    int border;
    bool toolbar;
    bool extras;
  };
  const QStringList extras = {QStringLiteral("FPc_Fight"), QStringLiteral("FPc_Coner"), QStringLiteral("FPc_Coner1"),
                              QStringLiteral("FPc_Coner2"), QStringLiteral("FTx_FMove"), QStringLiteral("FPc_SbMdl"),
                              QStringLiteral("FPc_SbMem")};
  for (const Case& c : {Case{"Frm_Dialog", 3, true, false}, Case{"Frm_Sizable", 2, false, false}, Case{"Frm_Tool", 2, true, true}}) {
    StyledForm& f = load(QString::fromLatin1(c.name), c.border, c.toolbar);
    EXPECT_NE(f.find<Control>(QStringLiteral("FPc_BitMap")), nullptr) << c.name;
    for (const QString& e : extras) EXPECT_EQ(f.find<Control>(e) != nullptr, c.extras) << c.name << " " << e.toStdString();
  }
  frm_sys().set(store::SI::WinDs1, 0);
  StyledForm& hidden = load(QStringLiteral("Frm_Menus"), 2, true);
  EXPECT_FALSE(hidden.find<Menu>(QStringLiteral("FMn_Func"))->Visible());
}

TEST_F(StylingTest, ImageButtonsWrappersColoursAndTabStops) {
  StyledForm& f = load(QStringLiteral("Frm_Tool"), 2, true);
  for (const char* rest : {"FBt_Start", "FBt_Font_0", "FBt_Font_1"}) {
    auto* pic = f.find<PictureBox>(QStringLiteral("IB_") + QString::fromLatin1(rest));
    ASSERT_NE(pic, nullptr) << rest;
    EXPECT_NE(f.find<Label>(QStringLiteral("LB_") + QString::fromLatin1(rest)), nullptr) << rest;
  }
  auto* start = f.find<CommandButton>(QStringLiteral("FBt_Start"));
  auto* startPic = f.find<PictureBox>(QStringLiteral("IB_FBt_Start"));
  EXPECT_EQ(QRect(startPic->Left(), startPic->Top(), startPic->Width(), startPic->Height()),
            QRect(start->Left(), start->Top(), start->Width(), start->Height()));
  EXPECT_EQ(f.find<Control>(QStringLiteral("IB_FBt_Erase")), nullptr);
  EXPECT_NEAR(f.find<CommandButton>(QStringLiteral("FBt_Erase"))->Left(), -10000, 15);

  // The window's wrapper first, then one per control outside control arrays.
  ASSERT_FALSE(f.wrappers.empty());
  EXPECT_STREQ(f.wrappers.front()->className(), "Cls_Form");
  int buttons = 0, pictures = 0, labels = 0;
  for (const auto& w : f.wrappers) {
    const QString n = QString::fromLatin1(w->className());
    buttons += n == QLatin1String("Cls_CmdBt");
    pictures += n == QLatin1String("Cls_PicBx");
    labels += n == QLatin1String("Cls_Label");
  }
  EXPECT_EQ(buttons, 2);  // FBt_Start and FBt_Erase; the array buttons get none
  EXPECT_GE(pictures, 3 + 4);
  EXPECT_EQ(labels, 3 + 2);

  const qint64 winBC = frm_sys().get(store::SI::WinBC);
  EXPECT_EQ(f.BackColor(), winBC);
  EXPECT_TRUE(f.KeyPreview());
  struct Colour {
    const char* name;
    qint64 colour;
  };
  for (const Colour& c : {Colour{"FPc_Plain", winBC}, Colour{"FPc_Keep", kSystemColour | 15},
                          Colour{"FPc_Yellow", vbRGB(255, 255, 192)}, Colour{"FPc_Prog", vbRGB(1, 2, 3)},
                          Colour{"FCk_Opt", winBC}, Colour{"FOp_Keep", kSystemColour | 15}})
    EXPECT_EQ(f.find<Control>(QString::fromLatin1(c.name))->BackColor(), c.colour) << c.name;
  EXPECT_EQ(f.find<Label>(QStringLiteral("FLb_Text"))->BackStyle(), 0);
  EXPECT_EQ(f.find<Label>(QStringLiteral("FLb_Prog"))->BackStyle(), 1);

  for (const char* n : {"FTx_Name", "FTx_Plain", "FLv_List"}) EXPECT_TRUE(f.find<Control>(QString::fromLatin1(n))->TabStop()) << n;
  for (const char* n : {"FBt_Start", "FCk_Opt", "FPc_Plain", "IB_FBt_Start"}) EXPECT_FALSE(f.find<Control>(QString::fromLatin1(n))->TabStop()) << n;
  EXPECT_EQ(f.find<TextBox>(QStringLiteral("FTx_Plain"))->Font().Size(), Frm_Shared::MMn_FixFS);

  // The flat frame: a line, and a title box at the top right.
  auto* title = f.find<PictureBox>(QStringLiteral("PBFFr_Font"));
  auto* label = f.find<Label>(QStringLiteral("LBFFr_Font"));
  ASSERT_NE(title, nullptr);
  ASSERT_NE(label, nullptr);
  EXPECT_NE(f.find<Shape>(QStringLiteral("SPFFr_Font")), nullptr);
  EXPECT_NEAR(title->Left(), 4000 - label->Width() - 90, 15);
  EXPECT_EQ(label->Caption(), QStringLiteral(" フォント "));
  EXPECT_EQ(f.find<Frame>(QStringLiteral("FFr_Font"))->BorderStyle(), 0);
  EXPECT_TRUE(title->Visible());
  // A frame without a caption gets its line and its title box, empty.
  ASSERT_NE(f.find<PictureBox>(QStringLiteral("PBFFr_NoTitle")), nullptr);
  EXPECT_TRUE(f.find<PictureBox>(QStringLiteral("PBFFr_NoTitle"))->Visible());
  EXPECT_EQ(f.find<Label>(QStringLiteral("LBFFr_NoTitle"))->Caption(), QString());
  EXPECT_TRUE(f.find<Shape>(QStringLiteral("SPFFr_NoTitle"))->Visible());
  EXPECT_EQ(f.find<Frame>(QStringLiteral("FFr_NoTitle"))->BorderStyle(), 0);
}

// The analysis progress window gets the add-in's set-up (its cancel button covered by an image button), stays in
// front while shown and belongs to the host's main window when that is in front, else to the IDE's.
TEST_F(StylingTest, TheProgressWindowIsSetUpOwnedAndTopmost) {
  Mod_Ref::Use_Frm_GetIf();
  // The analysis keeps its window maker; the next test's registry no longer knows the window.
  struct DropMaker {
    ~DropMaker() { Mod_Ref::SetProgressFactory({}); }
  } dropMaker;
  const qintptr host = win32::WindowRegistry::instance().registerWindow(
      {QStringLiteral("OMain"), QStringLiteral("Microsoft Access"), 0, 0, win32::WS_VISIBLE, 0, QRect(0, 0, 800, 600)});
  Mod_Main::MMn_HstWH = host;
  for (const qintptr front : {host, ide_}) {
    win32::WindowRegistry::instance().activate(front);
    Form& f = Forms::Get(QStringLiteral("Frm_GetIf"));
    EXPECT_NE(f.find<PictureBox>(QStringLiteral("IB_FBt_CanAn")), nullptr);
    EXPECT_EQ(win32::GetWindowLong(f.hWnd(), win32::GWL_HWNDPARENT), front);
    EXPECT_EQ(win32::GetWindowLong(f.hWnd(), win32::GWL_EXSTYLE) & win32::WS_EX_TOPMOST, win32::WS_EX_TOPMOST);
    Forms::Unload(f);
    flush();
  }
}

TEST_F(StylingTest, FacesFollowThePointerOnlyInTheForegroundWindow) {
  // A tool window with its code scroll bar, known to the message hook as the current tool window.
  Forms::Register(QStringLiteral("Frm_Faces"), [] {
    auto f = std::make_unique<StyledForm>(QStringLiteral("Frm_Faces"), 3);
    f->add<FlatScrollBar>(QStringLiteral("FVS_Code")).Move(4500, 100, 255, 3000);
    return f;
  });
  StyledForm& f = Forms::Get<StyledForm>(QStringLiteral("Frm_Faces"));
  Hook_Links::toolWindow = [&f] { return Hook_Links::FormInfo{f.Name(), f.hWnd(), true, 0, {}, {}}; };
  Hook_Links::controlWindow = [](const QString& form, const QString& control) -> qintptr {
    Form* w = Mod_Form::loadedForm(form);
    Control* c = w ? w->Controls.find(control) : nullptr;
    return c && c->widget() ? c->hWnd() : 0;
  };
  win32::MessageHook::install();
  Start_MHk_Post();
  struct Unhook {
    ~Unhook() { Stop_MHk_Post(); }
  } unhook;
  f.Move(3000, 3000, 6000, 4000);
  f.Show();
  auto* pic = f.find<PictureBox>(QStringLiteral("IB_FBt_Start"));
  auto* other = f.find<PictureBox>(QStringLiteral("IB_FBt_Font_0"));
  win32::RECT r;
  win32::GetWindowRect(pic->hWnd(), r);
  const win32::POINT inside{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  const win32::POINT outside{5, 5};

  win32::WindowRegistry::instance().activate(ide_);
  win32::InputState::setCursor(inside);
  Mod_Entry::Set_Cmd_Img(&f);
  EXPECT_TRUE(pic->Tag().isEmpty() || pic->Tag() == QLatin1String("703"));
  const QString before = pic->Tag();

  win32::WindowRegistry::instance().activate(f.hWnd());
  struct Step {
    const char* what;
    win32::POINT at;
    bool leftDown;
    bool enabled;
    const char* face;
  };
  for (const Step& s : {Step{"hover", inside, false, true, "701"}, Step{"pressed", inside, true, true, "702"},
                        Step{"left", outside, false, true, "703"}, Step{"disabled under the pointer", inside, false, false, "704"}}) {
    win32::InputState::setCursor(s.at);
    win32::InputState::setKeyDown(win32::VK_LBUTTON, s.leftDown);
    f.find<CommandButton>(QStringLiteral("FBt_Start"))->setEnabled(s.enabled);
    Mod_Entry::Set_Cmd_Img(&f);
    EXPECT_EQ(pic->Tag(), QString::fromLatin1(s.face)) << s.what;
    EXPECT_EQ(other->Tag(), QStringLiteral("703")) << s.what;
  }
  EXPECT_NE(before, QStringLiteral("701"));
  win32::InputState::setKeyDown(win32::VK_LBUTTON, false);
  f.find<CommandButton>(QStringLiteral("FBt_Start"))->setEnabled(true);

  // The left button pressed on the code scroll bar and held while the pointer moves onto a button: every face
  // keeps its look, so the scrolling is not disturbed.
  QWidget* bar = f.find<FlatScrollBar>(QStringLiteral("FVS_Code"))->widget();
  ASSERT_NE(bar, nullptr);
  win32::GetWindowRect(f.find<FlatScrollBar>(QStringLiteral("FVS_Code"))->hWnd(), r);
  win32::InputState::setCursor({(r.left + r.right) / 2, (r.top + r.bottom) / 2});
  QTest::mousePress(bar, Qt::LeftButton, Qt::NoModifier, bar->rect().center());
  ASSERT_LT(win32::GetKeyState(win32::VK_LBUTTON), 0);
  win32::InputState::setCursor(inside);
  Mod_Entry::Set_Cmd_Img(&f);
  EXPECT_EQ(pic->Tag(), QStringLiteral("0")) << "scroll bar held, pointer on the button";
  EXPECT_EQ(other->Tag(), QStringLiteral("0")) << "scroll bar held, pointer on the button";
  // Released from the scroll bar, the next refresh paints every face again.
  win32::InputState::setCursor({(r.left + r.right) / 2, (r.top + r.bottom) / 2});
  QTest::mouseRelease(bar, Qt::LeftButton, Qt::NoModifier, bar->rect().center());
  win32::InputState::setCursor(outside);
  Mod_Entry::Set_Cmd_Img(&f);
  EXPECT_EQ(pic->Tag(), QStringLiteral("703"));
  EXPECT_EQ(other->Tag(), QStringLiteral("703"));

  // A button that moves, hides or changes its caption is followed at the next refresh.
  auto* start = f.find<CommandButton>(QStringLiteral("FBt_Start"));
  start->Move(600, 300);
  start->setCaption(QStringLiteral("開始"));
  start->setBackColor(vbRGB(0, 0, 192));
  Mod_Entry::Set_Cmd_Img(&f);
  EXPECT_EQ(pic->Left(), 600);
  EXPECT_EQ(f.find<Label>(QStringLiteral("LB_FBt_Start"))->Caption(), QStringLiteral("開始"));
  EXPECT_EQ(f.find<Label>(QStringLiteral("LB_FBt_Start"))->ForeColor(), vbRGB(0, 0, 192));
  // A system colour on the button gives the caption the window-text colour; a new size is not followed.
  const int width = pic->Width();
  start->setBackColor(kSystemColour | 15);
  start->Move(600, 300, width + 600, start->Height());
  Mod_Entry::Set_Cmd_Img(&f);
  const qint64 caption = f.find<Label>(QStringLiteral("LB_FBt_Start"))->ForeColor();
  EXPECT_TRUE(caption == (kSystemColour | 8) || caption == qint64(win32::GetSysColor(win32::COLOR_WINDOWTEXT))) << caption;
  EXPECT_EQ(pic->Width(), width);
  // A number in the button's tag sets the caption that many twips from the left; the caption stays centred
  // vertically.
  start->setTag(QStringLiteral("120"));
  Mod_Entry::Set_Cmd_Img(&f);
  auto* label = f.find<Label>(QStringLiteral("LB_FBt_Start"));
  EXPECT_EQ(label->Left(), 120);
  EXPECT_NEAR(label->Top(), (pic->Height() - label->Height()) / 2, 15);
  // A button the window hides takes its image button with it.
  start->setVisible(false);
  Mod_Entry::Set_Cmd_Img(&f);
  EXPECT_FALSE(pic->Visible());
}

// On the shown window an image button stands on the very light grey RGB(244, 244, 244) while its button is enabled
// and on the mid grey RGB(144, 144, 144) once the button is disabled; the caption keeps its colour over both.
TEST_F(StylingTest, ImageButtonsShowTheNormalAndDisabledGroundsOnTheWindow) {
  StyledForm& f = load(QStringLiteral("Frm_Grounds"), 3);
  f.Move(3000, 3000, 6000, 4000);
  f.Show();
  win32::WindowRegistry::instance().activate(f.hWnd());
  win32::InputState::setCursor({5, 5});
  auto* start = f.find<CommandButton>(QStringLiteral("FBt_Start"));
  start->setCaption(QStringLiteral("開始"));
  auto* pic = f.find<PictureBox>(QStringLiteral("IB_FBt_Start"));
  auto* label = f.find<Label>(QStringLiteral("LB_FBt_Start"));
  QWidget* window = f.window();
  struct Shot {
    QColor ground;
    QColor caption;
  };
  auto look = [&] {
    QCoreApplication::processEvents();
    const QImage shot = window->grab().toImage();
    const QPoint picAt = pic->widget()->mapTo(window, QPoint(0, 0));
    const QRect captionAt(label->widget()->mapTo(window, QPoint(0, 0)), label->widget()->size());
    // The ground: the middle row, between the left edge and the centred caption.
    const QColor ground = shot.pixelColor(picAt.x() + 4, picAt.y() + pic->widget()->height() / 2);
    // The caption: its darkest pixel.
    QColor darkest = Qt::white;
    for (int y = captionAt.top(); y <= captionAt.bottom(); ++y)
      for (int x = captionAt.left(); x <= captionAt.right(); ++x)
        if (shot.pixelColor(x, y).lightness() < darkest.lightness()) darkest = shot.pixelColor(x, y);
    return Shot{ground, darkest};
  };

  Mod_Entry::Set_Cmd_Img(&f);
  const Shot enabled = look();
  const qint64 captionColour = label->ForeColor();
  EXPECT_EQ(enabled.ground, QColor(244, 244, 244));
  start->setEnabled(false);
  Mod_Entry::Set_Cmd_Img(&f);
  const Shot disabled = look();
  EXPECT_EQ(disabled.ground, QColor(144, 144, 144));
  // The caption keeps its colour, the dark window text, which stands out from the disabled ground.
  EXPECT_EQ(label->ForeColor(), captionColour);
  for (const Shot& s : {enabled, disabled}) EXPECT_LT(s.caption.lightness(), 60);
}

// While the program's message window shows, a refresh without a window paints its faces even when another window
// is in front.
TEST_F(StylingTest, TheMessageWindowsFacesFollowThePointerOutOfTheForeground) {
  StyledForm& box = load(QStringLiteral("Frm_MsgBox"), 3);
  box.Move(3000, 3000, 6000, 4000);
  box.Show();
  auto* pic = box.find<PictureBox>(QStringLiteral("IB_FBt_Start"));
  win32::RECT r;
  win32::GetWindowRect(pic->hWnd(), r);
  win32::WindowRegistry::instance().setRect(ide_, QRect(1300, 100, 500, 500));  // in front, beside the message
  win32::WindowRegistry::instance().activate(ide_);
  win32::InputState::setCursor({(r.left + r.right) / 2, (r.top + r.bottom) / 2});
  Mod_Main::MMn_ConFg = true;
  Mod_Main::MMn_MsgFg = true;
  Mod_Entry::Set_Cmd_Img(nullptr);
  Mod_Main::MMn_MsgFg = false;
  EXPECT_EQ(pic->Tag(), QStringLiteral("701"));
}

TEST_F(StylingTest, FlatBordersUseFourStripsColouredByMode) {
  const qint64 c = 1, b = 2;
  struct Case {
    int mode;
    std::array<qint64, 4> colours;
    bool visible;
  };
  for (const Case& k : {Case{1, {c, b, b, b}, true}, Case{2, {c, c, b, b}, true}, Case{8, {b, b, b, b}, true},
                        Case{-1, {c, c, c, c}, false}, Case{0, {c, c, c, c}, true}}) {
    const auto s = Mod_Entry::stripColours(k.mode, c, b);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(s.colour[i], k.colours[size_t(i)]) << k.mode << " " << i;
    EXPECT_EQ(s.visible, k.visible) << k.mode;
  }
  StyledForm& f = load(QStringLiteral("Frm_Border"), 2);
  auto& combo = f.Controls.Add<ComboBox>(QStringLiteral("FCx_MdlNm"));
  combo.Move(1500, 1500, 3000, 300);
  f.Show();
  const int before = f.Controls.Count();
  Mod_Entry::Drw_Frame(combo, 2);
  EXPECT_EQ(f.Controls.Count(), before + 4);
  Mod_Entry::Drw_Frame(combo, -1);
  EXPECT_EQ(f.Controls.Count(), before + 4);
  for (int i = 0; i < 4; ++i) EXPECT_FALSE(f.find<PictureBox>(QStringLiteral("FCx_MdlNm%1").arg(i))->Visible());
  EXPECT_EQ(f.find<PictureBox>(QStringLiteral("FCx_MdlNm1"))->Width(), 3 * 15);
}

// --- placement --------------------------------------------------------------------------------------------------

class PlacementTest : public FrameworkTest {};

// Where a tool window opens: its saved place, its size within the work area's, its left edge at least 600 twips
// inside the work area; with no saved place at the top right of the IDE (of the work area while the IDE is maximised, of the host for the
// Access information window), or cascaded from the add-in window in front.
TEST_F(PlacementTest, ToolWindowsOpenWhereTheRulesSay) {
  frm_sys().set(store::SI::WinDs0, 1);
  const float WR = 1920 * 15, WB = 1040 * 15;
  struct Case {
    const char* what;
    bool front;         // a tool window in front at (frontLeft, frontTop), 5000 wide
    int winDs0;
    float L, T, W, H;   // saved
    float x, y, w, h;   // placed
    float frontTop = 3000;
    float frontLeft = 6000;
    const char* form = "Frm_Value";     // the window being placed
    const char* frontName = "Frm_Move";
    int frontState = 0;                 // the front window's state (1 minimised)
    bool frontHidden = false;           // the front window was closed by hiding it: it stays loaded
    bool selfOnTop = false;             // the window being placed is shown in front of the front window
    bool ideMaximised = false;
    QRect ide = QRect(100, 100, 1100, 800);  // the IDE's main window (pixels)
    bool placedBefore = false;          // Frm_List was placed at (14100, 2400), 6000 wide, and not shown
    int formState = 0;                  // the state of the window being placed
    QSize designed = QSize();           // the window's present size (twips) when none is saved
  };
  for (const Case& c : {
           Case{"saved place", false, 1, 3000, 2000, 6000, 5000, 3000, 2000, 6000, 5000},
           Case{"no place: top right of the IDE", false, 1, 0, 0, 6000, 5000, 1200 * 15 - 6000, 1500, 6000, 5000},
           Case{"no place: cascaded from the front window", true, 1, 0, 0, 6000, 5000, 6000 - 150, 3000 + 150, 6000, 5000},
           Case{"no place: cascaded from a window low on the screen, partly below it", true, 1, 0, 0, 6000, 5000,
                6000 - 150, WB - 3000 + 150, 6000, 5000, WB - 3000},
           Case{"wider than the work area", false, 1, 100, 100, 40000, 50000, 100, 100, WR, WB},
           Case{"right edge left of the screen", false, 1, 0, 100, 300, 5000, 0, 100, 300, 5000},
           Case{"beyond the right edge: its left edge 600 twips inside", false, 1, WR + 5000, 100, 6000, 5000,
                WR - 600, 100, 6000, 5000},
           Case{"remembered on a larger screen, partly off this one: stays there", false, 1, 512 * 15 + 9000,
                382 * 15 + 6000, 923 * 15, 714 * 15, 512 * 15 + 9000, 382 * 15 + 6000, 923 * 15, 714 * 15},
           Case{"one window: takes the front window's place", true, 0, 3000, 2000, 4000, 5000, 11000 - 4000, 3000, 4000, 5000},
           Case{.what = "no saved size: the window keeps its present size", .front = false, .winDs0 = 1, .L = 0, .T = 0,
                .W = 0, .H = 0, .x = 1200 * 15 - 6000, .y = 1500, .w = 6000, .h = 4500, .designed = QSize(6000, 4500)},
           Case{.what = "no place, the IDE maximised: top right of the work area", .front = false, .winDs0 = 1, .L = 0,
                .T = 0, .W = 6000, .H = 5000, .x = WR - 6000, .y = 0, .w = 6000, .h = 5000, .ideMaximised = true},
           Case{.what = "cascaded from a front window at the right edge: kept on the screen", .front = true, .winDs0 = 1,
                .L = 0, .T = 0, .W = 6000, .H = 5000, .x = WR - 6000, .y = 3000 + 150, .w = 6000, .h = 5000,
                .frontLeft = WR - 3000},
           Case{.what = "the window being placed is passed over for the one behind it", .front = true, .winDs0 = 1,
                .L = 0, .T = 0, .W = 6000, .H = 5000, .x = 6000 - 150, .y = 3000 + 150, .w = 6000, .h = 5000,
                .selfOnTop = true},
           Case{.what = "the analysis progress window is never followed", .front = true, .winDs0 = 1, .L = 0, .T = 0,
                .W = 6000, .H = 5000, .x = 1200 * 15 - 6000, .y = 1500, .w = 6000, .h = 5000, .frontName = "Frm_GetIf"},
           Case{.what = "a minimised window in front is not followed", .front = true, .winDs0 = 1, .L = 0, .T = 0,
                .W = 6000, .H = 5000, .x = 1200 * 15 - 6000, .y = 1500, .w = 6000, .h = 5000, .frontState = 1},
           Case{.what = "the information window of Access: top right of the host, never cascaded", .front = true,
                .winDs0 = 1, .L = 0, .T = 0, .W = 6000, .H = 5000, .x = 1550 * 15 - 6000, .y = 60 * 15, .w = 6000,
                .h = 5000, .form = "Frm_Inform"},
           Case{.what = "one window: takes the last placed window's place", .front = false, .winDs0 = 0, .L = 3000,
                .T = 2000, .W = 4000, .H = 5000, .x = 20100 - 4000, .y = 2400, .w = 4000, .h = 5000, .placedBefore = true},
           Case{.what = "one window: a front window at the top of the screen gives way to the last placed one",
                .front = true, .winDs0 = 0, .L = 3000, .T = 2000, .W = 4000, .H = 5000, .x = 20100 - 4000, .y = 2400,
                .w = 4000, .h = 5000, .frontTop = 0, .placedBefore = true},
           Case{.what = "IDE left of the screen: a narrow window keeps 600 twips on it", .front = false, .winDs0 = 1,
                .L = 0, .T = 0, .W = 300, .H = 5000, .x = 600 - 300, .y = 1500, .w = 300, .h = 5000,
                .ide = QRect(-1500, 100, 1000, 800)},
           Case{.what = "IDE left of the screen: a wide window opens at the left edge", .front = false, .winDs0 = 1,
                .L = 0, .T = 0, .W = 6000, .H = 5000, .x = 0, .y = 1500, .w = 6000, .h = 5000,
                .ide = QRect(-1500, 100, 1000, 800)},
           Case{.what = "saved left of the screen: opens at its left edge", .front = false, .winDs0 = 1, .L = -500,
                .T = 2000, .W = 6000, .H = 5000, .x = 0, .y = 2000, .w = 6000, .h = 5000},
           Case{.what = "saved left of the screen at the top: no saved place, top right of the IDE", .front = false,
                .winDs0 = 1, .L = -500, .T = 0, .W = 6000, .H = 5000, .x = 1200 * 15 - 6000, .y = 1500, .w = 6000,
                .h = 5000},
           Case{.what = "no place, the IDE above the screen: at the screen's top", .front = false, .winDs0 = 1, .L = 0,
                .T = 0, .W = 6000, .H = 5000, .x = 1200 * 15 - 6000, .y = 0, .w = 6000, .h = 5000,
                .ide = QRect(100, -300, 1100, 800)},
           Case{.what = "no place: cascaded from a hidden window in front, which stays in the window order",
                .front = true, .winDs0 = 1, .L = 0, .T = 0, .W = 6000, .H = 5000, .x = 6000 - 150, .y = 3000 + 150,
                .w = 6000, .h = 5000, .frontName = "Frm_Search", .frontHidden = true},
           Case{.what = "one window: takes the place of a hidden window in front", .front = true, .winDs0 = 0,
                .L = 3000, .T = 2000, .W = 4000, .H = 5000, .x = 11000 - 4000, .y = 3000, .w = 4000, .h = 5000,
                .frontName = "Frm_Search", .frontHidden = true},
       }) {
    SCOPED_TRACE(c.what);
    TearDown();
    SetUp();
    auto& reg = win32::WindowRegistry::instance();
    reg.setRect(ide_, c.ide);
    vbe_->MainWindow()->setWindowState(c.ideMaximised ? 2 : 0);
    Mod_Main::MMn_HstWH = reg.registerWindow(
        {QStringLiteral("OMain"), QStringLiteral("Microsoft Access"), 0, 0, win32::WS_VISIBLE, 0, QRect(50, 60, 1500, 900)});
    frm_sys().set(store::SI::WinDs0, quint8(c.winDs0));
    if (c.placedBefore) {  // loading places a window at its saved rectangle
      Mod_Form::storeRect(QStringLiteral("Frm_List"), {2400, 14100, 6000, 5000});  // whole pixels
      Forms::Get(QStringLiteral("Frm_List"));
      ASSERT_EQ(Mod_Form::MMn_LstTp, 2400);
      ASSERT_EQ(Mod_Form::MMn_LstRt, 20100);
    }
    const QString frontName = QString::fromLatin1(c.frontName);
    if (frontName != QLatin1String("Frm_Move") && !Mod_Form::isToolWindow(frontName))
      Forms::Register(frontName, [frontName] { return std::make_unique<FakeTool>(frontName); });
    if (c.front) {
      Form& front = Forms::Get(frontName);
      front.Show();
      front.Move(int(c.frontLeft), int(c.frontTop), 5000, 2000);
      if (c.frontState) front.setWindowState(c.frontState);
      if (c.frontHidden) front.Hide();
    }
    Form& f = Forms::Get(QString::fromLatin1(c.form));
    if (c.designed.isValid()) f.Move(0, 0, c.designed.width(), c.designed.height());
    if (c.selfOnTop) f.Show();
    if (c.formState) f.setWindowState(c.formState);
    float L = c.L, T = c.T, W = c.W, H = c.H;
    Mod_Form::Mov_Tol_Frm(f, L, T, W, H);
    const float slack = c.front ? 45 : 0;
    EXPECT_NEAR(L, c.x, slack);
    EXPECT_NEAR(T, c.y, slack);
    EXPECT_EQ(W, c.w);
    EXPECT_EQ(H, c.h);
    EXPECT_EQ(Mod_Form::MMn_LstTp, T);
    EXPECT_EQ(Mod_Form::MMn_LstRt, L + W);
  }
}

// A window that is not in its normal state is not placed: its rectangle comes back as it went in.
TEST_F(PlacementTest, AMinimisedOrMaximisedWindowIsNotPlaced) {
  for (const int state : {1, 2}) {
    SCOPED_TRACE(state);
    Form& f = Forms::Get(QStringLiteral("Frm_Value"));
    f.Show();
    f.setWindowState(state);
    const float lastTop = Mod_Form::MMn_LstTp, lastRight = Mod_Form::MMn_LstRt;
    float L = -500, T = 50000, W = 40000, H = 0;
    Mod_Form::Mov_Tol_Frm(f, L, T, W, H);
    EXPECT_EQ(L, -500);
    EXPECT_EQ(T, 50000);
    EXPECT_EQ(W, 40000);
    EXPECT_EQ(H, 0);
    EXPECT_EQ(Mod_Form::MMn_LstTp, lastTop);
    EXPECT_EQ(Mod_Form::MMn_LstRt, lastRight);
    Forms::Unload(f);
    flush();
  }
}

// A tool window opened at a remembered place off the screen is not pulled wholly onto it: it opens with its left
// edge 600 twips inside the work area, and once shown at least 1500 twips of it stay reachable.
TEST_F(PlacementTest, ARememberedPlaceOffTheScreenKeepsAReachablePartOnIt) {
  frm_sys().set(store::SI::WinDs0, 1);  // each window at its own remembered place
  const int WR = 1920 * 15, WB = 1040 * 15;
  struct Case {
    const char* what;
    QRect saved;  // twips
    QPoint at;    // where the shown window stands (twips)
  };
  const Case cases[] = {
      {"beyond the right edge", QRect(WR + 5000, 2000, 6000, 4500), QPoint(WR - 1500, 2000)},
      {"partly off the lower right", QRect(WR - 4500, WB - 3000, 6000, 4500), QPoint(WR - 4500, WB - 3000)},
      {"below the screen", QRect(3000, WB + 2000, 6000, 4500), QPoint(3000, WB - 1500)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Mod_Form::storeRect(QStringLiteral("Frm_Value"), {float(c.saved.top()), float(c.saved.left()),
                                                      float(c.saved.width()), float(c.saved.height())});
    Mod_Form::Set_Dva_Frm(QStringLiteral("Frm_Value"), false);
    Form* f = loaded(QStringLiteral("Frm_Value"));
    ASSERT_NE(f, nullptr);
    EXPECT_NEAR(f->Left(), c.at.x(), 15);
    EXPECT_NEAR(f->Top(), c.at.y(), 15);
    EXPECT_EQ(QSize(f->Width(), f->Height()), c.saved.size());
    Forms::Unload(*f);
    flush();
  }
}

TEST_F(PlacementTest, DialogsCentreOnTheirOwnerInsideTheWorkArea) {
  auto& reg = win32::WindowRegistry::instance();
  struct Case {
    QRect owner;
    QPoint at;
  };
  for (const Case& c : {Case{QRect(100, 100, 1000, 700), QPoint(500, 400)},
                        Case{QRect(101, 100, 1001, 700), QPoint(502, 400)},   // 501.5 rounds to the even 502
                        Case{QRect(100, 100, 1001, 700), QPoint(500, 400)},   // 500.5 rounds to the even 500
                        Case{QRect(-900, -500, 1000, 700), QPoint(0, 0)},
                        Case{QRect(1800, 900, 600, 400), QPoint(1920 - 200, 1040 - 100)}}) {
    const qintptr owner = reg.registerWindow({QStringLiteral("Owner"), QStringLiteral("o"), 0, 0, win32::WS_VISIBLE, 0, c.owner});
    const qintptr dialog = reg.registerWindow({QStringLiteral("#32770"), QStringLiteral("d"), 0, 0, win32::WS_VISIBLE, 0, QRect(0, 0, 200, 100)});
    Mod_Form::Mov_Frm_Ctr(dialog, owner);
    EXPECT_EQ(reg.rect(dialog).topLeft(), c.at) << c.owner.x() << "," << c.owner.width();
    EXPECT_EQ(reg.rect(dialog).size(), QSize(200, 100));
  }
}

// A window centred before it is first shown stands in the middle of its owner with the frame the desktop gives it
// then; one moved elsewhere before it is shown keeps that place.
TEST_F(PlacementTest, AWindowCentredBeforeItIsShownStandsInTheMiddleWithItsFrame) {
  auto& reg = win32::WindowRegistry::instance();
  QWidget owner;
  owner.setGeometry(200, 150, 900, 600);
  owner.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&owner));
  if (QGuiApplication::platformName() == QLatin1String("xcb")) QTest::qWait(300);
  const qintptr ownerWnd = reg.registerWidget(&owner, QStringLiteral("Owner"));
  for (const bool movedAway : {false, true}) {
    SCOPED_TRACE(movedAway ? "moved away" : "centred");
    QWidget dialog;
    dialog.resize(250, 80);
    const qintptr wnd = reg.registerWidget(&dialog, QStringLiteral("#32770"));
    Mod_Form::Mov_Frm_Ctr(wnd, ownerWnd);
    if (movedAway) dialog.move(30, 40);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    QTest::qWait(QGuiApplication::platformName() == QLatin1String("xcb") ? 300 : 20);
    const QRect framed = dialog.frameGeometry();
    if (movedAway) {
      EXPECT_EQ(dialog.pos(), QPoint(30, 40));
    } else {
      EXPECT_LE(std::abs(framed.center().x() - owner.frameGeometry().center().x()), 1) << framed.x() << "," << framed.width();
      EXPECT_LE(std::abs(framed.center().y() - owner.frameGeometry().center().y()), 1) << framed.y() << "," << framed.height();
    }
  }
}

// A form given its outer size before its first show and centred then keeps that size once the desktop has framed
// it, and stands in the middle of its owner.
TEST_F(PlacementTest, AFormSizedAndCentredBeforeItsFirstShowKeepsItsSize) {
  auto& reg = win32::WindowRegistry::instance();
  QWidget owner;
  owner.setGeometry(200, 150, 900, 600);
  owner.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&owner));
  const bool desktop = QGuiApplication::platformName() == QLatin1String("xcb");
  if (desktop) QTest::qWait(300);
  const qintptr ownerWnd = reg.registerWidget(&owner, QStringLiteral("Owner"));
  struct Centred : Form {
    Centred() : Form(QStringLiteral("Frm_Centred")) {}
  };
  Forms::Register<Centred>(QStringLiteral("Frm_Centred"));
  Form& form = Forms::Get<Centred>(QStringLiteral("Frm_Centred"));
  form.setBorderStyle(3);  // a fixed dialog
  form.Move(0, 0, 3825, 1500);
  Mod_Form::Mov_Frm_Ctr(form.hWnd(), ownerWnd);
  form.Show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(form.window()));
  QTest::qWait(desktop ? 300 : 20);
  EXPECT_EQ(form.Width(), 3825);
  EXPECT_EQ(form.Height(), 1500);
  const QRect framed = form.window()->frameGeometry();
  EXPECT_LE(std::abs(framed.center().x() - owner.frameGeometry().center().x()), 1) << framed.x() << "," << framed.width();
  EXPECT_LE(std::abs(framed.center().y() - owner.frameGeometry().center().y()), 1) << framed.y() << "," << framed.height();
  Forms::Unload(form);
}

// A dialog without an owner centres on the IDE's main window, else on the host's, else on the work area.
TEST_F(PlacementTest, ADialogWithoutAnOwnerCentresOnTheIdeTheHostOrTheScreen) {
  auto& reg = win32::WindowRegistry::instance();
  const qintptr host = reg.registerWindow(
      {QStringLiteral("OMain"), QStringLiteral("Microsoft Access"), 0, 0, win32::WS_VISIBLE, 0, QRect(50, 60, 1500, 900)});
  struct Case {
    const char* what;
    qintptr ide, host;
    QPoint at;
  };
  for (const Case& c : {Case{"the IDE", ide_, host, QPoint(550, 450)}, Case{"the host", 0, host, QPoint(700, 460)},
                        Case{"the work area", 0, 0, QPoint(860, 470)}}) {
    Mod_Main::MMn_VBIWH = c.ide;
    Mod_Main::MMn_HstWH = c.host;
    const qintptr dialog = reg.registerWindow({QStringLiteral("#32770"), QStringLiteral("d"), 0, 0, win32::WS_VISIBLE, 0, QRect(3, 4, 200, 100)});
    Mod_Form::Mov_Frm_Ctr(dialog, 0);
    EXPECT_EQ(reg.rect(dialog), QRect(c.at, QSize(200, 100))) << c.what;
  }
}

// A shown tool window is pulled back until 1500 twips of it lie inside the work area; a minimised or maximised one
// stays where it is.
TEST_F(PlacementTest, ShownWindowsStayReachable) {
  const int WW = 1920 * 15, WH = 1040 * 15;
  struct Case {
    const char* what;
    QRect at;  // twips
    int state;
    QPoint to;
  };
  for (const Case& c : {Case{"inside", QRect(3000, 3000, 6000, 3000), 0, QPoint(3000, 3000)},
                        Case{"off the left and below", QRect(-9000, 20000, 6000, 3000), 0, QPoint(1500 - 6000, WH - 1500)},
                        Case{"low", QRect(3000, WH - 600, 6000, 3000), 0, QPoint(3000, WH - 1500)},
                        Case{"above the screen", QRect(3000, -2000, 6000, 3000), 0, QPoint(3000, 0)},
                        Case{"off the right", QRect(WW - 800, 3000, 6000, 3000), 0, QPoint(WW - 1500, 3000)},
                        Case{"maximised", QRect(-9000, 20000, 6000, 3000), 2, QPoint()},
                        Case{"minimised", QRect(-9000, 20000, 6000, 3000), 1, QPoint()}}) {
    SCOPED_TRACE(c.what);
    Form& f = Forms::Get(QStringLiteral("Frm_Value"));
    f.Show();
    f.Move(c.at.x(), c.at.y(), c.at.width(), c.at.height());
    f.setWindowState(c.state);
    const QPoint before(f.Left(), f.Top());
    Mod_Form::Rev_Tol_Frm(f);
    const QPoint to = c.state ? before : c.to;
    EXPECT_NEAR(f.Left(), to.x(), 45);
    EXPECT_NEAR(f.Top(), to.y(), 45);
    Forms::Unload(f);
    flush();
  }
}

// The pointer comes into a tool window (17 pixels inside its left or bottom edge) only from where it lies outside.
TEST_F(PlacementTest, ThePointerComesIntoTheWindow) {
  Form& f = Forms::Get(QStringLiteral("Frm_Value"));
  f.Show();
  f.Move(3000, 3000, 6000, 3000);
  win32::RECT r;
  win32::GetWindowRect(f.hWnd(), r);
  const int midX = (r.left + r.right) / 2, midY = (r.top + r.bottom) / 2;
  struct Case {
    const char* what;
    win32::POINT from, to;
    int state = 0;
  };
  for (const Case& c : {Case{"inside", {r.left + 10, r.top + 10}, {r.left + 10, r.top + 10}},
                        Case{"right and below", {r.right + 50, r.bottom + 50}, {r.left + 17, r.bottom - 17}},
                        Case{"left", {r.left - 50, midY}, {r.left + 17, midY}},
                        Case{"above", {midX, r.top - 50}, {midX, r.bottom - 17}},
                        Case{"minimised", {r.right + 50, r.bottom + 50}, {r.right + 50, r.bottom + 50}, 1}}) {
    f.setWindowState(c.state);
    win32::InputState::setCursor(c.from);
    Mod_Form::Mov_Cur_Tol(f);
    EXPECT_EQ(win32::InputState::cursor(), c.to) << c.what;
  }
}

// In a window, the pointer goes onto the control with the focus (27 pixels inside its top left corner); outside the
// window, or with no control focused, it stays where it is.
TEST_F(PlacementTest, ThePointerGoesOntoTheFocusedControlOfTheWindowItIsIn) {
  Forms::Register(QStringLiteral("Frm_Cursor"), [] {
    auto f = std::make_unique<Form>(QStringLiteral("Frm_Cursor"));
    f->add<TextBox>(QStringLiteral("FTx_Word")).Move(300, 300, 3000, 300);
    f->add<ListView>(QStringLiteral("FLv_List")).Move(300, 900, 4000, 2000);
    return f;
  });
  Form& f = Forms::Get(QStringLiteral("Frm_Cursor"));
  f.Move(3000, 3000, 6000, 4500);
  f.Show();
  QApplication::setActiveWindow(f.window());
  ASSERT_TRUE(QTest::qWaitForWindowActive(f.window()));
  win32::RECT form, list;
  win32::GetWindowRect(f.hWnd(), form);
  auto* lv = f.find<ListView>(QStringLiteral("FLv_List"));
  win32::GetWindowRect(lv->hWnd(), list);
  const win32::POINT inForm{form.right - 5, form.bottom - 5};
  const win32::POINT onList{list.left + 40, list.top + 40};
  const win32::POINT outside{form.right + 50, form.top + 20};

  win32::InputState::setCursor(inForm);
  if (f.ActiveControl() == nullptr) {
    Mod_Form::Set_Cursor(f);
    EXPECT_EQ(win32::InputState::cursor(), inForm) << "no control focused";
  }
  lv->SetFocus();
  ASSERT_EQ(f.ActiveControl(), lv);
  struct Case {
    const char* what;
    win32::POINT from, to;
  };
  for (const Case& c : {Case{"outside the window", outside, outside}, Case{"on the control", onList, onList},
                        Case{"elsewhere in the window", inForm, {list.left + 27, list.top + 27}}}) {
    win32::InputState::setCursor(c.from);
    Mod_Form::Set_Cursor(f);
    EXPECT_EQ(win32::InputState::cursor(), c.to) << c.what;
  }
}

// After a list was rebuilt, the list shows the page it showed before (given by its top row), or brings the selected
// row into view when that row lay outside that page; nothing while an own pop-up shows, without a selection or rows.
TEST_F(PlacementTest, ARebuiltListShowsItsPageAgain) {
  Forms::Register(QStringLiteral("Frm_Lists"), [] {
    auto f = std::make_unique<Form>(QStringLiteral("Frm_Lists"));
    auto& lv = f->add<ListView>(QStringLiteral("FLv_List"));
    lv.Move(0, 0, 4000, 2500);
    lv.ColumnHeaders().Add({}, {}, QStringLiteral("名前"), 3000);
    return f;
  });
  Form& f = Forms::Get(QStringLiteral("Frm_Lists"));
  f.Move(3000, 3000, 5000, 3500);
  f.Show();
  auto& lv = *f.find<ListView>(QStringLiteral("FLv_List"));
  const auto fill = [&lv](int rows) {
    lv.ListItems().Clear();
    for (int i = 1; i <= rows; ++i) lv.ListItems().Add({}, {}, QStringLiteral("行%1").arg(i));
  };
  fill(100);
  QCoreApplication::processEvents();
  const int P = lv.GetCountPerPage();
  ASSERT_GE(P, 4);
  ASSERT_LT(P, 30);
  const auto shows = [&lv, P](int index) {  // 1-based row index wholly on the page
    const int top = lv.GetTopIndex();
    return index - 1 >= top && index - 1 < top + P;
  };
  struct Case {
    const char* what;
    int rows;
    int selected;  // 1-based, 0 none
    int top;       // the top row before the rebuild (0-based), passed in
    bool popUp;
    int expectTop;  // -1: only the selected row's being in view is asserted
  };
  for (const Case& c : {Case{"the selection on the page: the page again", 100, 35, 30, false, 30},
                        Case{"the selection below the page: brought into view", 100, 80, 30, false, -1},
                        Case{"the selection just above the page: brought into view", 100, 30, 30, false, -1},
                        Case{"a page at the end: the last row shown", 40, 38, 35, false, 40 - P},
                        Case{"an own pop-up showing: left as it is", 100, 80, 30, true, 0},
                        Case{"no selection: left as it is", 100, 0, 30, false, 0}}) {
    SCOPED_TRACE(c.what);
    fill(c.rows);
    if (c.selected) lv.ListItems().Item(c.selected).setSelected(true);
    lv.ListItems().Item(1).EnsureVisible();  // the rebuilt list starts at its top
    QCoreApplication::processEvents();
    ASSERT_EQ(lv.GetTopIndex(), 0);
    Mod_Main::MMn_PMnFg = c.popUp;
    Mod_Form::Set_Lst_Pos(lv, c.top);
    Mod_Main::MMn_PMnFg = false;
    QCoreApplication::processEvents();
    if (c.expectTop >= 0) {
      EXPECT_EQ(lv.GetTopIndex(), c.expectTop);
    }
    if (c.selected && !c.popUp) {
      EXPECT_TRUE(shows(c.selected)) << lv.GetTopIndex();
    }
  }

  // Without a top row given, the list's present one is kept.
  fill(100);
  lv.ListItems().Item(60).EnsureVisible();
  QCoreApplication::processEvents();
  const int top = lv.GetTopIndex();
  ASSERT_GT(top, 0);
  lv.ListItems().Item(top + 2).setSelected(true);
  Mod_Form::Set_Lst_Pos(lv);
  QCoreApplication::processEvents();
  EXPECT_EQ(lv.GetTopIndex(), top);

  lv.ListItems().Clear();
  Mod_Form::Set_Lst_Pos(lv, 30);  // an empty list: nothing to do
  EXPECT_EQ(lv.ListItems().Count(), 0);
}

TEST_F(PlacementTest, WindowCaptionsAndTopmost) {
  auto& reg = win32::WindowRegistry::instance();
  const qintptr h = reg.registerWindow({QStringLiteral("Cls"), QString(), 0, 0, win32::WS_VISIBLE, 0, QRect(0, 0, 10, 10)});
  EXPECT_EQ(Get_Win_Cap(h), QString());
  EXPECT_EQ(Get_Win_Cls(h), QStringLiteral("Cls"));
  Mod_ApiDf::Set_Win_Top(h);
  EXPECT_TRUE(win32::GetWindowLong(h, win32::GWL_EXSTYLE) & win32::WS_EX_TOPMOST);
  Mod_ApiDf::Rls_Win_Top(h);
  EXPECT_FALSE(win32::GetWindowLong(h, win32::GWL_EXSTYLE) & win32::WS_EX_TOPMOST);
  EXPECT_EQ(Mod_ApiDf::Get_Nxt_Win(h, false), ide_);
  reg.restack(h, win32::HWND_BOTTOM);
  EXPECT_EQ(Mod_ApiDf::Get_Nxt_Win(h, false), 0);
}

}  // namespace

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
#include "platform/win32/system_info.h"
#include "support/framed_form.h"

#include <QGuiApplication>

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
  // A frame without a caption gets its line but no empty title box.
  ASSERT_NE(f.find<PictureBox>(QStringLiteral("PBFFr_NoTitle")), nullptr);
  EXPECT_FALSE(f.find<PictureBox>(QStringLiteral("PBFFr_NoTitle"))->Visible());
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
  StyledForm& f = load(QStringLiteral("Frm_Faces"), 3);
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
    bool scrollDrag;
    const char* face;
  };
  for (const Step& s : {Step{"hover", inside, false, true, false, "701"}, Step{"pressed", inside, true, true, false, "702"},
                        Step{"left", outside, false, true, false, "703"}, Step{"disabled under the pointer", inside, false, false, false, "704"},
                        Step{"scroll bar held", inside, false, true, true, "0"}}) {
    win32::InputState::setCursor(s.at);
    win32::InputState::setKeyDown(win32::VK_LBUTTON, s.leftDown);
    f.find<CommandButton>(QStringLiteral("FBt_Start"))->setEnabled(s.enabled);
    Frm_Shared::MPs_FSBDn = s.scrollDrag;
    Mod_Entry::Set_Cmd_Img(&f);
    EXPECT_EQ(pic->Tag(), QString::fromLatin1(s.face)) << s.what;
    EXPECT_EQ(other->Tag(), QString::fromLatin1(s.scrollDrag ? "0" : "703")) << s.what;
  }
  EXPECT_NE(before, QStringLiteral("701"));

  // A button that moves, hides or changes its caption is followed at the next refresh.
  Frm_Shared::MPs_FSBDn = false;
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
  // A button the window hides takes its image button with it.
  start->setVisible(false);
  Mod_Entry::Set_Cmd_Img(&f);
  EXPECT_FALSE(pic->Visible());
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

// Where a tool window opens: its saved place and size where they fit the work area, else pulled wholly into it;
// with no saved place at the top right of the IDE, or cascaded from the window in front.
TEST_F(PlacementTest, ToolWindowsOpenWhereTheRulesSay) {
  frm_sys().set(store::SI::WinDs0, 1);
  const float WR = 1920 * 15, WB = 1040 * 15;
  struct Case {
    const char* what;
    bool front;         // a tool window in front at (6000, frontTop), 5000 wide
    int winDs0;
    float L, T, W, H;   // saved
    float x, y, w, h;   // placed
    float frontTop = 3000;
  };
  for (const Case& c : {
           Case{"saved place", false, 1, 3000, 2000, 6000, 5000, 3000, 2000, 6000, 5000},
           Case{"no place: top right of the IDE", false, 1, 0, 0, 6000, 5000, 1200 * 15 - 6000, 1500, 6000, 5000},
           Case{"no place: cascaded from the front window", true, 1, 0, 0, 6000, 5000, 6000 - 150, 3000 + 150, 6000, 5000},
           Case{"no place: cascaded from a window low on the screen", true, 1, 0, 0, 6000, 5000, 6000 - 150,
                WB - 5000, 6000, 5000, WB - 3000},
           Case{"wider than the work area", false, 1, 100, 100, 40000, 50000, 0, 0, WR, WB},
           Case{"right edge left of the screen", false, 1, 0, 100, 300, 5000, 0, 100, 300, 5000},
           Case{"beyond the right edge", false, 1, WR + 5000, 100, 6000, 5000, WR - 6000, 100, 6000, 5000},
           Case{"remembered on a larger screen, partly off this one", false, 1, 512 * 15 + 9000, 382 * 15 + 6000,
                923 * 15, 714 * 15, WR - 923 * 15, WB - 714 * 15, 923 * 15, 714 * 15},
           Case{"one window: takes the front window's place", true, 0, 3000, 2000, 4000, 5000, 11000 - 4000, 3000, 4000, 5000},
       }) {
    SCOPED_TRACE(c.what);
    TearDown();
    SetUp();
    frm_sys().set(store::SI::WinDs0, quint8(c.winDs0));
    if (c.front) {
      Form& front = Forms::Get(QStringLiteral("Frm_Move"));
      front.Show();
      front.Move(6000, int(c.frontTop), 5000, 2000);
    }
    Form& f = Forms::Get(QStringLiteral("Frm_Value"));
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

// A remembered place that would leave the window partly off the screen opens with the whole window, frame and
// all, on the screen's free area, at its remembered size; on the X desktop as the window manager frames it.
TEST_F(PlacementTest, ARememberedPlacePartlyOffTheScreenOpensWhollyOnIt) {
  if (QGuiApplication::platformName() == QLatin1String("xcb")) win32::SystemInfo::setScreen({}, {});
  frm_sys().set(store::SI::WinDs0, 1);  // each window at its own remembered place
  const QRect work = win32::SystemInfo::workArea();
  struct Case {
    const char* what;
    QRect saved;  // pixels
  };
  const Case cases[] = {{"lower right", QRect(work.right() - 300, work.bottom() - 200, 600, 500)},
                        {"below", QRect(work.left() + 100, work.bottom() - 100, 600, 500)},
                        {"right", QRect(work.right() - 100, work.top() + 50, 600, 500)}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Mod_Form::storeRect(QStringLiteral("Frm_Value"), {float(c.saved.top() * 15), float(c.saved.left() * 15),
                                                      float(c.saved.width() * 15), float(c.saved.height() * 15)});
    Form& f = Forms::Get(QStringLiteral("Frm_Value"));
    f.Show();
    vyxtest::waitFramed(f);
    const QRect outer = f.window()->frameGeometry();
    const auto text = [](const QRect& r) {
      return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height()).toStdString();
    };
    EXPECT_TRUE(work.contains(outer)) << text(outer) << " in " << text(work);
    EXPECT_EQ(outer.size(), c.saved.size());
    Forms::Unload(f);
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

TEST_F(PlacementTest, ShownWindowsStayReachableAndThePointerComesIn) {
  Form& f = Forms::Get(QStringLiteral("Frm_Value"));
  f.Show();
  f.Move(-9000, 20000, 6000, 3000);
  Mod_Form::Rev_Tol_Frm(f);
  EXPECT_NEAR(f.Left(), 1500 - 6000, 45);
  EXPECT_NEAR(f.Top(), 1040 * 15 - 1500, 45);
  f.setWindowState(2);
  const int top = f.Top();
  Mod_Form::Rev_Tol_Frm(f);
  EXPECT_EQ(f.Top(), top);
  f.setWindowState(0);

  f.Move(3000, 3000, 6000, 3000);
  win32::RECT r;
  win32::GetWindowRect(f.hWnd(), r);
  win32::InputState::setCursor({r.left + 10, r.top + 10});
  Mod_Form::Mov_Cur_Tol(f);
  EXPECT_EQ(win32::InputState::cursor(), (win32::POINT{r.left + 10, r.top + 10}));
  win32::InputState::setCursor({r.right + 50, r.bottom + 50});
  Mod_Form::Mov_Cur_Tol(f);
  EXPECT_EQ(win32::InputState::cursor(), (win32::POINT{r.left + 17, r.bottom - 17}));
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

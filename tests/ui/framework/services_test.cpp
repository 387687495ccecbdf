// The wrappers' event behaviour, the status bars, the office paste, the dialog wrappers, the command-bar faces and
// the header and toolbar drawing slots.
#include "support/help_viewer.h"
#include "core/analysis/mod_ref.h"
#include "core/hooks/kwd_colour.h"
#include "core/hooks/mod_forms.h"
#include "core/hooks/window_services.h"
#include "framework_fixture.h"

#include "platform/forms/bars.h"
#include "platform/forms/basic_controls.h"
#include "platform/forms/list_view.h"
#include "platform/forms/picture_box.h"
#include "platform/forms/resources.h"
#include "platform/forms/rich_text_box.h"
#include "platform/office/command_bars.h"
#include "platform/win32/clipboard.h"
#include "platform/scripting/app_paths.h"
#include "platform/scripting/vb_string.h"
#include "platform/scripting/vb_error.h"
#include "platform/win32/shell.h"
#include "ui/framework/mod_apidf.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFontDatabase>
#include <QFontDialog>
#include <QListView>
#include <QPushButton>
#include <QLineEdit>
#include <QTimer>
#include <QHeaderView>
#include <QPainter>
#include <QProcess>
#include <QTest>
#include <QTreeView>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QStringDecoder>
#include <QMenuBar>

#include "ui/framework/frm_shared.h"
#include "support/hostile_folder.h"
#include "support/message_notice.h"
#include "support/test_desktop.h"

#include <algorithm>
#include <cstdlib>

#include <spawn.h>

using vb::forms::Form;
using vb::forms::Forms;
using namespace vb::forms;

namespace {

class WrappedForm : public Form {
 public:
  explicit WrappedForm(const QString& name) : Form(name) {
    add<CommandButton>(QStringLiteral("FBt_Erase")).setCancel(true);
    add<TextBox>(QStringLiteral("FTx_Num")).setTag(QStringLiteral("N"));
    auto& multi = add<TextBox>(QStringLiteral("FTx_Multi"));
    multi.setMultiLine(true);
    auto& list = add<ListView>(QStringLiteral("FLv_Hstry"));
    list.ColumnHeaders().Add();
    for (int i = 1; i <= 3; ++i) list.ListItems().Add(std::nullopt, QString(), QStringLiteral("row %1").arg(i));
    auto& bar = add<FlatScrollBar>(QStringLiteral("FVS_Code"));
    bar.setMin(1);
    bar.setMax(500);
    add<RichTextBox>(QStringLiteral("FRt_Result"));
    auto& tb = add<Toolbar>(QStringLiteral("FTb_Any"));
    tb.Buttons().Add(std::nullopt, QStringLiteral("N_WAlg")).setTag(QStringLiteral("92"));
    tb.Buttons().Add(std::nullopt, QStringLiteral("X")).setTag(QStringLiteral("abc"));
    auto& menu = add<Menu>(QStringLiteral("FMn_Window"));
    menu.setCaption(QStringLiteral("ウィンドウ(&W)"));
    add<Menu>(QStringLiteral("FMn_WinMD"), &menu).setCaption(QStringLiteral("複数表示設定"));
    add<Menu>(QStringLiteral("FMn_WinRS"), &menu).setCaption(QStringLiteral("サイズ調整設定"));
    addProcedure(QStringLiteral("Dsp_PUp_Mnu"), [this](const QVariantList&) {
      ++popups;
      return QVariant();
    }, 0);
    Load.connect([this] { Mod_Entry::Set_Chk_Col(*this, wrappers); });
  }
  Mod_Entry::Wrappers wrappers;
  int popups = 0;
};

struct ModuleMember {
  const char* module;
  const char* member;
};

class ServicesTest : public FrameworkTest {
 protected:
  WrappedForm& load(const QString& name = QStringLiteral("Frm_Inform")) {
    Forms::Register(name, [name] { return std::make_unique<WrappedForm>(name); });
    return Forms::Get<WrappedForm>(name);
  }
  // The definitions window shown with its status bar in black on white, over a project holding one standard
  // module a name, each with its one Sub.
  StatusBar& valueBarOver(std::initializer_list<ModuleMember> names) {
    Frm_Links::Get_Pgm_Inf = {};
    frm_sys().set(store::SI::WinDs0, 1);
    Mod_Form::Set_Dva_Frm(QStringLiteral("Frm_Value"), false);
    auto* bar = loaded(QStringLiteral("Frm_Value"))->find<StatusBar>(QStringLiteral("FSb_Info"));
    bar->setForeColor(vbRGB(0, 0, 0));
    bar->setBackColor(vbRGB(255, 255, 255));
    for (const ModuleMember& c : names)
      EXPECT_TRUE(project()->VBComponents().Add(1, QString::fromUtf8(c.module),
                                                {QStringLiteral("Public Sub %1()").arg(QString::fromUtf8(c.member)),
                                                 QStringLiteral("End Sub")}));
    Mod_Ref::Get_Pgm_Inf(false);
    return *bar;
  }
  // The definitions window shown over the code the fixture's edit leaves (its analysis links off).
  Form* valueOverEditedCode() {
    Frm_Links::Get_Pgm_Inf = {};
    editCode();
    Mod_Form::Set_Dva_Frm(QStringLiteral("Frm_Value"), false);
    return loaded(QStringLiteral("Frm_Value"));
  }
  // The caret put at the top of the module's code window, and the tool windows' status bars told of it: the bar
  // names the module and its member.
  void caretInto(const ModuleMember& c, StatusBar& bar) {
    const QString module = QString::fromUtf8(c.module), member = QString::fromUtf8(c.member);
    vbe::CodePane* pane = project()->VBComponents().Item(module)->CodeModule()->CodePane();
    pane->Show();
    vbe_->setActiveCodePane(pane);
    pane->SetSelection(1, 1, 1, 1);
    win32::SetWindowText(ide_, ideCaption() + QStringLiteral(" - [%1 (コード)]").arg(module));
    Mod_Form::Set_Acp_Inf(true);
    ASSERT_EQ(bar.Panels().Item(3).Text().trimmed(), module);
    ASSERT_EQ(bar.Panels().Item(1).Text().trimmed(), member);
  }
};

TEST_F(ServicesTest, EscapeOnTheHiddenCancelButtonClosesTheWindowButOnlyHidesTheSearchWindow) {
  WrappedForm& f = load();
  f.find<CommandButton>(QStringLiteral("FBt_Erase"))->Click();
  flush();
  EXPECT_EQ(Forms::Find(QStringLiteral("Frm_Inform")), nullptr);
  WrappedForm& s = load(QStringLiteral("Frm_Search"));
  s.Show();
  s.find<CommandButton>(QStringLiteral("FBt_Erase"))->Click();
  ASSERT_NE(Forms::Find(QStringLiteral("Frm_Search")), nullptr);
  EXPECT_FALSE(s.Visible());
}

// A button's procedure that fails is reported under "<form> -> <procedure>" whichever way it runs: the button's
// click, a call by name (the picture over the button) and the step handed back for its keys.
TEST_F(ServicesTest, AButtonsFailingProcedureIsReportedUnderItsFormAndName) {
  QTemporaryDir data;
  ASSERT_TRUE(data.isValid());
  Mod_Main::MMn_DatFd = data.path();
  WrappedForm& f = load(QStringLiteral("Frm_Probe"));
  auto* button = &f.add<CommandButton>(QStringLiteral("FBt_Go"));
  int runs = 0;
  const std::function<void()> run = Mod_Form::Wire_Btn_Prc(f, *button, QStringLiteral("FBt_Go_Click"), [&] {
    ++runs;
    throw vb::Error(5);
  });
  const std::pair<const char*, std::function<void()>> ways[] = {
      {"click", [&] { button->Click(); }},
      {"by name", [&] { f.CallByName(QStringLiteral("FBt_Go_Click")); }},
      {"the step handed back", [&] { run(); }},
  };
  for (const auto& [how, start] : ways) {
    SCOPED_TRACE(how);
    QFile::remove(data.filePath(QStringLiteral("Logfile.txt")));
    const int before = runs;
    messages.clear();
    start();
    EXPECT_EQ(runs, before + 1);
    EXPECT_EQ(messages.size(), 1u);
    QFile log(data.filePath(QStringLiteral("Logfile.txt")));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QString report = QStringDecoder("windows-31j")(log.readAll());
    EXPECT_TRUE(report.contains(QStringLiteral("    Code = Frm_Probe -> FBt_Go_Click\r\n"))) << report.toStdString();
  }
}

TEST_F(ServicesTest, TextBoxesSelectOnFocusAndFilterKeys) {
  WrappedForm& f = load();
  auto* num = f.find<TextBox>(QStringLiteral("FTx_Num"));
  num->setText(QStringLiteral("1234"));
  num->GotFocus();
  EXPECT_EQ(num->SelLength(), 4);
  num->LostFocus();
  EXPECT_EQ(num->SelLength(), 0);
  Frm_Shared::MMn_NoSel = true;
  num->GotFocus();
  EXPECT_EQ(num->SelLength(), 0);
  EXPECT_FALSE(Frm_Shared::MMn_NoSel);
  auto* multi = f.find<TextBox>(QStringLiteral("FTx_Multi"));
  multi->setText(QStringLiteral("a\r\nb"));
  multi->GotFocus();
  EXPECT_EQ(multi->SelLength(), 0);
  int letter = 'x', digit = '7';
  num->KeyPress(letter);
  num->KeyPress(digit);
  EXPECT_EQ(letter, 0);
  EXPECT_EQ(digit, '7');
}

TEST_F(ServicesTest, ListsRememberRightClicksAndDropDownsHideWhenLeft) {
  WrappedForm& f = load();
  auto* list = f.find<ListView>(QStringLiteral("FLv_Hstry"));
  list->ListItems().Item(2).setSelected(true);
  list->MouseDown(2, 0, 10, 10);
  EXPECT_TRUE(Frm_Shared::MPs_RBtFg);
  EXPECT_EQ(Frm_Shared::MPs_RBtIx, 2);
  list->MouseDown(1, 0, 10, 10);
  EXPECT_FALSE(Frm_Shared::MPs_RBtFg);
  list->setVisible(true);
  list->LostFocus();
  EXPECT_FALSE(list->Visible());
}

TEST_F(ServicesTest, TheCodeScrollBarMovesThePaneAndTheContextKeyOpensTheResultMenu) {
  editCode();
  vbe::CodePane* pane = vbe_->ActiveCodePane();
  vbe::CodeModule* module = pane->CodeModule();
  for (int i = 0; i < 300; ++i) module->InsertLines(module->CountOfLines() + 1, QStringLiteral("' line"));
  WrappedForm& f = load();
  auto* bar = f.find<FlatScrollBar>(QStringLiteral("FVS_Code"));
  pane->setCodePaneView(1);
  bar->setValue(40);
  EXPECT_EQ(pane->TopLine(), 40);
  Mod_FormS::MMn_ScrFg = true;
  bar->setValue(60);
  EXPECT_EQ(pane->TopLine(), 40);
  Mod_FormS::MMn_ScrFg = false;

  auto* result = f.find<RichTextBox>(QStringLiteral("FRt_Result"));
  int key = 93;
  result->KeyDown(key, 0);
  EXPECT_EQ(f.popups, 0);
  result->setText(QStringLiteral("hit"));
  result->KeyDown(key, 0);
  EXPECT_EQ(f.popups, 1);
}

TEST_F(ServicesTest, ToolbarTagsAndWindowMenuItems) {
  std::vector<Frm_Links::WinMnuItem> shown;
  Frm_Links::showWindowMenu = [&](const std::vector<Frm_Links::WinMnuItem>& items) { shown = items; };
  WrappedForm& f = load();
  auto* tb = f.find<Toolbar>(QStringLiteral("FTb_Any"));
  tb->click(tb->Buttons().Item(2));
  EXPECT_TRUE(shown.empty());
  tb->click(tb->Buttons().Item(1));
  EXPECT_EQ(shown.size(), 16u);

  frm_sys().set(store::SI::WinDs0, 0);
  frm_sys().set(store::SI::WinRS, 1);
  f.find<Menu>(QStringLiteral("FMn_Window"))->Click();
  EXPECT_EQ(f.find<Menu>(QStringLiteral("FMn_WinMD"))->Caption(), QStringLiteral("複数ウィンドウ表示を「有効」にする"));
  EXPECT_EQ(f.find<Menu>(QStringLiteral("FMn_WinRS"))->Caption(), QStringLiteral("ウィンドウサイズ調整を「有効」にする"));
  f.find<Menu>(QStringLiteral("FMn_WinRS"))->Click();
  EXPECT_EQ(frm_sys().get(store::SI::WinRS), 0);
  EXPECT_TRUE(Mod_Form::MMn_RszSk);
}

// The window menu of a tool window rewrites its two items when the user opens it, with the mouse on the menu bar
// or with its access key Alt+W, before they show.
TEST_F(ServicesTest, OpeningTheWindowMenuRewritesItsItems) {
  frm_sys().set(store::SI::WinDs1, 1);
  Mod_Form::Set_Dva_Frm(QStringLiteral("Frm_Value"), false);
  Form* value = loaded(QStringLiteral("Frm_Value"));
  ASSERT_NE(value, nullptr);
  value->window()->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(value->window()));
  Menu* window = value->find<Menu>(QStringLiteral("FMn_Window"));
  Menu* md = value->find<Menu>(QStringLiteral("FMn_WinMD"));
  Menu* rs = value->find<Menu>(QStringLiteral("FMn_WinRS"));
  ASSERT_TRUE(window && md && rs);
  QMenuBar* bar = value->menuBar();
  struct Case {
    const char* how;
    int winDs0, winRS;
    QString md, rs;
  };
  const Case cases[] = {
      {"mouse", 0, 1, QStringLiteral("複数ウィンドウ表示を「有効」にする"), QStringLiteral("ウィンドウサイズ調整を「有効」にする")},
      {"Alt+W", 1, 0, QStringLiteral("複数ウィンドウ表示を「無効」にする"), QStringLiteral("ウィンドウサイズ調整を「無効」にする")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    frm_sys().set(store::SI::WinDs0, quint8(c.winDs0));
    frm_sys().set(store::SI::WinRS, quint8(c.winRS));
    md->setCaption(QStringLiteral("複数表示設定"));
    rs->setCaption(QStringLiteral("サイズ調整設定"));
    if (QLatin1String(c.how) == QLatin1String("mouse"))
      QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(window->action()).center());
    else
      QTest::keyClick(value->window(), Qt::Key_W, Qt::AltModifier);
    QTRY_VERIFY(window->subMenu()->isVisible());
    EXPECT_EQ(md->Caption(), c.md);
    EXPECT_EQ(rs->Caption(), c.rs);
    window->subMenu()->hide();
    QTRY_VERIFY(!window->subMenu()->isVisible());
  }
}

TEST_F(ServicesTest, StatusBarsShowThePositionAndSwitchToMessageMode) {
  Frm_Links::Get_Pgm_Inf = {};
  frm_sys().set(store::SI::WinDs0, 1);
  editCode();
  Mod_Form::Set_Dva_Frm(QStringLiteral("Frm_Value"), false);
  Mod_Form::Set_Dva_Frm(QStringLiteral("Frm_Report"), false);
  Form* value = loaded(QStringLiteral("Frm_Value"));
  value->setHeight(6000);
  Mod_Form::Set_Acp_Inf(true);
  auto& panels = value->find<StatusBar>(QStringLiteral("FSb_Info"))->Panels();
  EXPECT_EQ(panels.Item(1).Text(), QStringLiteral("    A  "));
  EXPECT_EQ(panels.Item(2).Text(), QStringLiteral("　　"));
  EXPECT_EQ(panels.Item(3).Text(), QStringLiteral("    Module1  "));
  EXPECT_EQ(panels.Item(4).Text(), QStringLiteral(" 1 (1／2) 行 1 桁 "));
  EXPECT_TRUE(value->find<PictureBox>(QStringLiteral("FPc_SbMdl"))->Visible());
  // The document window keeps its own bar.
  EXPECT_EQ(loaded(QStringLiteral("Frm_Report"))->find<StatusBar>(QStringLiteral("FSb_Info"))->Panels().Item(1).Text(), QString());

  auto* bar = value->find<StatusBar>(QStringLiteral("FSb_Info"));
  Mod_Form::Set_Sts_Bar(*value, QStringLiteral("解析中"), vbRGB(0, 0, 255));
  EXPECT_FALSE(panels.Item(2).Visible());
  EXPECT_EQ(panels.Item(1).AutoSize(), 1);
  EXPECT_TRUE(value->find<PictureBox>(QStringLiteral("FPc_Status"))->Visible());
  EXPECT_EQ(value->find<Label>(QStringLiteral("FLb_Status"))->Caption(), QStringLiteral("解析中"));
  EXPECT_FALSE(value->find<PictureBox>(QStringLiteral("FPc_SbMdl"))->Visible());
  Mod_Form::Set_SBr_Fmt(*bar, 2);
  EXPECT_TRUE(panels.Item(4).Visible());
  EXPECT_EQ(panels.Item(1).AutoSize(), 2);

  // Panel 4 takes the rest of each bar, also of a second bar whose rest equals the first one's.
  Mod_Form::Set_Dva_Frm(QStringLiteral("Frm_List"), false);
  Form* list = loaded(QStringLiteral("Frm_List"));
  auto* other = list->find<StatusBar>(QStringLiteral("FSb_Info"));
  list->setWidth(value->Width());
  other->setWidth(bar->Width());
  for (int i = 1; i <= 3; ++i) other->Panels().Item(i).setText(panels.Item(i).Text());
  Mod_Form::Set_SBr_Fmt(*other, 2);
  EXPECT_GT(panels.Item(4).MinWidth(), 0);
  EXPECT_EQ(other->Panels().Item(4).MinWidth(), panels.Item(4).MinWidth());
}

// The dark pixels of an image within a rectangle.
int inkIn(const QImage& image, const QRect& r) {
  int ink = 0;
  for (int y = std::max(0, r.top()); y <= std::min(image.height() - 1, r.bottom()); ++y)
    for (int x = std::max(0, r.left()); x <= std::min(image.width() - 1, r.right()); ++x)
      if (qGray(image.pixel(x, y)) < 128) ++ink;
  return ink;
}

// Whether a panel of the bar shows its whole text: it holds all the ink the text has when drawn on its own.
bool shownWhole(StatusBar& bar, int panel) {
  const Panel& p = bar.Panels().Item(panel);
  const QImage shot = bar.widget()->grab().toImage();
  const QRect area(p.Left() / 15, 0, p.Width() / 15, shot.height());
  QImage alone(QFontMetrics(bar.widget()->font()).horizontalAdvance(p.Text()) + 40, shot.height(), QImage::Format_RGB32);
  alone.fill(Qt::white);
  QPainter painter(&alone);
  painter.setFont(bar.widget()->font());
  painter.setPen(Qt::black);
  painter.drawText(alone.rect().adjusted(20, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, p.Text());
  painter.end();
  return inkIn(shot, area) >= inkIn(alone, alone.rect());
}

// Module and member names of ordinary length show whole in the status bar of a tool window of ordinary width.
TEST_F(ServicesTest, TheStatusBarShowsModuleAndMemberNamesWhole) {
  const std::initializer_list<ModuleMember> cases = {
      {"modCommon", "CurrentUserName"}, {"Form_受注入力", "cmdSave_Click"}, {"pdInputMouse", "MouseMove"}};
  StatusBar& bar = valueBarOver(cases);
  loaded(QStringLiteral("Frm_Value"))->Move(0, 0, 9000, 6000);
  for (const ModuleMember& c : cases) {
    SCOPED_TRACE(c.module);
    caretInto(c, bar);
    if (HasFatalFailure()) return;
    EXPECT_TRUE(shownWhole(bar, 1)) << "member";
    EXPECT_TRUE(shownWhole(bar, 3)) << "module";
  }
}

// The box around the dark pixels of an image within a rectangle (empty when there are none).
QRect inkBox(const QImage& image, const QRect& r) {
  QRect box;
  for (int y = std::max(0, r.top()); y <= std::min(image.height() - 1, r.bottom()); ++y)
    for (int x = std::max(0, r.left()); x <= std::min(image.width() - 1, r.right()); ++x)
      if (qGray(image.pixel(x, y)) < 128) box |= QRect(x, y, 1, 1);
  return box;
}

// The icons of the member and the module lie beside their names, not over their first letters, whatever the
// window's width, and the names still show whole beside them where the bar is wide enough for the three panels (at
// the narrowest window the bar ends inside the module's panel).
TEST_F(ServicesTest, TheStatusBarIconsLieBesideTheNames) {
  const std::initializer_list<ModuleMember> names = {
      {"modCommon", "mainLoop"}, {"rmCustomer", "nodeCount"}, {"Form_受注入力", "Form_Load"}};
  struct Width {
    int twips;
    bool roomForAll;
  };
  const Width widths[] = {{3900, false}, {6000, true}, {9000, true}, {15000, true}};
  StatusBar* bar = &valueBarOver(names);
  Form* value = loaded(QStringLiteral("Frm_Value"));
  // Where a picture of the window lies on the bar, in the bar's pixels.
  const auto onBar = [value, bar](const char* name) {
    QWidget* w = value->find<PictureBox>(QString::fromLatin1(name))->widget();
    return QRect(bar->widget()->mapFromGlobal(w->mapToGlobal(QPoint(0, 0))), w->size());
  };
  for (const Width width : widths) {
    value->Move(0, 0, width.twips, 6000);
    for (const ModuleMember& c : names) {
      SCOPED_TRACE(QStringLiteral("%1 at %2 twips").arg(QString::fromUtf8(c.module)).arg(width.twips).toStdString());
      caretInto(c, *bar);
      if (HasFatalFailure()) return;
      const QImage shot = bar->widget()->grab().toImage();
      struct Icon {
        const char* picture;
        int panel;
      };
      for (const Icon icon : {Icon{"FPc_SbMdl", 1}, Icon{"FPc_SbMem", 3}}) {
        ASSERT_TRUE(value->find<PictureBox>(QString::fromLatin1(icon.picture))->Visible()) << icon.picture;
        const Panel& p = bar->Panels().Item(icon.panel);
        const QRect text = inkBox(shot, QRect(p.Left() / 15, 0, p.Width() / 15, shot.height()));
        ASSERT_FALSE(text.isEmpty()) << icon.picture;
        const QRect picture = onBar(icon.picture);
        EXPECT_FALSE(picture.intersects(QRect(text.left(), 0, text.width(), shot.height())))
            << icon.picture << " lies at " << picture.left() << ".." << picture.right() << ", its name's text at "
            << text.left() << ".." << text.right();
        if (width.roomForAll) {
          EXPECT_TRUE(shownWhole(*bar, icon.panel)) << icon.picture;
        }
      }
    }
  }
}

// An office folder holding the suite's spreadsheet program, set as the folder the options name ("" when the
// program cannot be made).
QString officeFolderWithItsSpreadsheet() {
  const QString folder = qEnvironmentVariable("XDG_DATA_HOME") + QStringLiteral("/office/");
  QDir().mkpath(folder);
  QFile exe(folder + QStringLiteral("localc"));
  if (!exe.open(QIODevice::WriteOnly)) return QString();
  exe.close();
  exe.setPermissions(QFile::ReadOwner | QFile::ExeOwner | QFile::WriteOwner);
  Mod_SysInf::SysPth.set(store::SP::OfcFdr, folder);
  return folder;
}

TEST_F(ServicesTest, OfficePasteStartsTheSuiteFromTheConfiguredFolderOrSaysItFoundNone) {
  std::vector<QStringList> started;
  win32::setProcessLauncher([&](const QString& program, const QStringList& args, const QString&) -> std::optional<qint64> {
    started.push_back(QStringList{program} + args);
    return 42;
  });
  win32::Clipboard::SetText(QStringLiteral("a\tb\r\nc\td"));
  frm_sys().set(store::SI::CCpSc, 0);
  Mod_ApiDf::Exc_Cpy_App(QStringLiteral("Excel"));
  EXPECT_TRUE(started.empty());
  EXPECT_TRUE(messages.empty());

  frm_sys().set(store::SI::CCpSc, 1);
  const QString folder = officeFolderWithItsSpreadsheet();
  ASSERT_FALSE(folder.isEmpty());
  Mod_ApiDf::Exc_Cpy_App(QStringLiteral("Excel"));
  ASSERT_EQ(started.size(), 1u);
  EXPECT_EQ(started[0].first(), folder + QStringLiteral("localc"));
  EXPECT_TRUE(started[0].contains(QStringLiteral("--calc")));
  EXPECT_TRUE(started[0].contains(QStringLiteral("--infilter=CSV:9,34,76,1")));
  QFile handed(started[0].last());
  ASSERT_TRUE(handed.open(QIODevice::ReadOnly));
  EXPECT_EQ(QString::fromUtf8(handed.readAll()), QStringLiteral("a\tb\r\nc\td"));
  handed.remove();

  // Word gets the rich-text flavour of a result copy as a formatted document, the plain text when there is none.
  QFile writer(folder + QStringLiteral("lowriter"));
  ASSERT_TRUE(writer.open(QIODevice::WriteOnly));
  writer.close();
  writer.setPermissions(QFile::ReadOwner | QFile::ExeOwner | QFile::WriteOwner);
  const QString rtf = QStringLiteral("{\\rtf1\\ansi {\\b x} = 1\\par }");
  win32::Clipboard::SetRichText(rtf, QStringLiteral("x = 1"));
  Mod_ApiDf::Exc_Cpy_App(QStringLiteral("Word"));
  win32::Clipboard::SetText(QStringLiteral("plain"));
  Mod_ApiDf::Exc_Cpy_App(QStringLiteral("Word"));
  ASSERT_EQ(started.size(), 3u);
  EXPECT_EQ(started[1].first(), folder + QStringLiteral("lowriter"));
  EXPECT_TRUE(started[1].last().endsWith(QStringLiteral(".rtf")));
  EXPECT_TRUE(started[2].last().endsWith(QStringLiteral(".txt")));
  for (const auto& [index, expected] : {std::pair{1, rtf}, std::pair{2, QStringLiteral("plain")}}) {
    QFile document(started[size_t(index)].last());
    ASSERT_TRUE(document.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(document.readAll()), expected);
    document.remove();
  }
  win32::setProcessLauncher({});
  win32::Clipboard::SetText(QStringLiteral("a\tb\r\nc\td"));

  if (Mod_ApiDf::Fnd_Ofc_Exe(QStringLiteral("Word")).isEmpty()) {
    Mod_SysInf::SysPth.set(store::SP::OfcFdr, QString());
    Mod_ApiDf::Exc_Cpy_App(QStringLiteral("Word"));
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_TRUE(messages[0].text.contains(QStringLiteral("Word のパスを取得できません。")));
    EXPECT_EQ(win32::Clipboard::GetText(), QStringLiteral("a\tb\r\nc\td"));
  }
}

// The copy handed to the suite is written to the program's own folder under the user's data folder, readable by
// the user only, never the shared temporary folder, and removed once the suite's program has ended.
TEST_F(ServicesTest, TheCopyHandedToTheSuiteIsRemovedWhenTheSuiteEnds) {
  const QString folder = officeFolderWithItsSpreadsheet();
  ASSERT_FALSE(folder.isEmpty());
  frm_sys().set(store::SI::CCpSc, 1);
  // The suite stands as a program that runs until it is ended.
  QProcess suite;
  QString handed;
  win32::setProcessLauncher([&](const QString&, const QStringList& args, const QString&) -> std::optional<qint64> {
    handed = args.last();
    suite.start(QStringLiteral("sleep"), {QStringLiteral("60")});
    if (!suite.waitForStarted()) return std::nullopt;
    return suite.processId();
  });
  win32::Clipboard::SetText(QStringLiteral("a\tb"));
  Mod_ApiDf::Exc_Cpy_App(QStringLiteral("Excel"));
  win32::setProcessLauncher({});
  ASSERT_FALSE(handed.isEmpty());
  const QString own = vb::DataRoot() + QStringLiteral("/Temp/") + QString::number(QCoreApplication::applicationPid());
  EXPECT_EQ(QFileInfo(handed).absolutePath(), own);
  EXPECT_EQ(QFile::permissions(own) & (QFile::ReadOther | QFile::ReadGroup | QFile::ExeOther | QFile::ExeGroup),
            QFile::Permissions());
  // While the suite runs, the copy stays.
  QTest::qWait(1500);
  EXPECT_TRUE(QFileInfo(handed).isFile());
  suite.kill();
  suite.waitForFinished();
  QTRY_VERIFY_WITH_TIMEOUT(!QFileInfo::exists(handed), 5000);
}

TEST_F(ServicesTest, DialogWrappersGiveTheChoiceOrNothingWhenCancelled) {
  QVariant answerOfDialog;
  QStringList kinds;
  win32::ModalLoop::setRunner([&](const win32::ModalRequest& r) {
    kinds << r.kind;
    return answerOfDialog;
  });
  std::array<win32::COLORREF, 16> custom{};
  EXPECT_EQ(Mod_ApiDf::Get_Color(0, 0x123456, custom), -1);
  answerOfDialog = QVariant::fromValue(win32::COLORREF(0x00FF00));
  EXPECT_EQ(Mod_ApiDf::Get_Color(0, 0x123456, custom), 0x00FF00);

  answerOfDialog = QVariant();
  Mod_ApiDf::FntInf font{QStringLiteral("IPAGothic"), 10, false, false, false, false};
  EXPECT_FALSE(Mod_ApiDf::Sel_Fnt_Inf(font, true, 16));
  EXPECT_EQ(font.Name, QStringLiteral("IPAGothic"));

  answerOfDialog = QStringLiteral("/tmp/new-file.txt");
  EXPECT_EQ(Mod_ApiDf::Dsp_Fil_Dlg(2, nullptr, QString(), QString(), QString(), QStringLiteral("new-file.txt")),
            QStringLiteral("/tmp/new-file.txt"));
  answerOfDialog = QVariant();
  EXPECT_EQ(Mod_ApiDf::Dsp_Fil_Dlg(1, nullptr, QString(), QString(), QString(), QString()), QString());
  EXPECT_EQ(kinds.mid(3), (QStringList{QStringLiteral("SaveFile"), QStringLiteral("OpenFile")}));
}

// A face picked in the font dialog comes back bold whenever its weight is not the regular one: a light or a
// medium face is bold as much as the bold face is.
TEST_F(ServicesTest, AFontPickedInTheDialogIsBoldUnlessItsWeightIsRegular) {
  const QString folder = QStringLiteral(VYX_SOURCE_DIR "/tests/fixtures/fonts");
  for (const QString& file : QDir(folder).entryList({QStringLiteral("*.ttf")}))
    ASSERT_GE(QFontDatabase::addApplicationFont(folder + QLatin1Char('/') + file), 0) << file.toStdString();
  win32::ModalLoop::setRunner({});  // the real dialog
  struct Case {
    const char* face;
    bool bold;
  };
  // The regular and the bold face are the basic styles the list offers for every face, under their Japanese names.
  const Case cases[] = {{"Light", true}, {"標準", false}, {"Medium", true}, {"太字", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.face);
    QString trouble;
    int waited = 0;
    // Once the dialog is up, the user clicks the face in the list of faces, then OK.
    std::function<void()> pick = [&] {
      auto* dialog = qobject_cast<QFontDialog*>(QApplication::activeModalWidget());
      if (!dialog) {
        if (++waited < 200) QTimer::singleShot(25, pick);
        return;
      }
      for (QListView* list : dialog->findChildren<QListView*>()) {
        const QModelIndexList rows =
            list->model()->match(list->model()->index(0, 0), Qt::DisplayRole, QString::fromUtf8(c.face), 1, Qt::MatchExactly);
        if (rows.isEmpty()) continue;
        list->scrollTo(rows.first());
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(rows.first()).center());
        auto* buttons = dialog->findChild<QDialogButtonBox*>();
        QTest::mouseClick(buttons->button(QDialogButtonBox::Ok), Qt::LeftButton);
        return;
      }
      trouble = QStringLiteral("the dialog lists no such face");
      dialog->reject();
    };
    QTimer::singleShot(0, pick);
    Mod_ApiDf::FntInf font{QStringLiteral("Weight Sample"), 10, false, false, false, false};
    ASSERT_TRUE(Mod_ApiDf::Sel_Fnt_Inf(font, true, 16)) << trouble.toStdString();
    EXPECT_EQ(font.Name, QStringLiteral("Weight Sample"));
    EXPECT_EQ(font.Size, 10);
    EXPECT_EQ(font.Bold, c.bold);
    EXPECT_FALSE(font.Italic);
  }
}

// The file name travels in a buffer of 256 bytes of the ANSI code page: a chosen path that does not fit comes back
// as nothing, never cut to a name in a parent folder; a default name longer than the buffer is an error.
TEST_F(ServicesTest, TheFileDialogKeepsToItsBuffer) {
  QVariant answerOfDialog;
  win32::ModalLoop::setRunner([&](const win32::ModalRequest&) { return answerOfDialog; });
  QTemporaryDir dir;
  struct Case {
    const char* what;
    QString path;
    bool comesBack;
  };
  const QString folder = dir.path() + QLatin1Char('/');
  const int room = 255 - vb::LenB932(folder);  // bytes left for the name in a path that just fits
  const QString kanji(1, QChar(0x6587));
  const Case cases[] = {{"just fits", folder + QString(room, u'a'), true},
                        {"one byte over", folder + QString(room + 1, u'a'), false},
                        {"far over", folder + QString(300, u'a'), false},
                        {"double-byte characters that just fit", folder + QString(room % 2, u'a') + kanji.repeated(room / 2), true},
                        {"double-byte characters one byte over",
                         folder + QString((room + 1) % 2, u'a') + kanji.repeated((room + 1) / 2), false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    answerOfDialog = c.path;
    EXPECT_EQ(Mod_ApiDf::Dsp_Fil_Dlg(2, nullptr, QString(), QString(), QString(), QString()),
              c.comesBack ? c.path : QString());
  }
  EXPECT_NO_THROW(Mod_ApiDf::Dsp_Fil_Dlg(2, nullptr, QString(), QString(), QString(), QString(256, u'a')));
  EXPECT_THROW(Mod_ApiDf::Dsp_Fil_Dlg(2, nullptr, QString(), QString(), QString(), QString(257, u'a')), vb::Error);
  EXPECT_THROW(Mod_ApiDf::Dsp_Fil_Dlg(2, nullptr, QString(), QString(), QString(), QString(129, QChar(0x6587))), vb::Error);
  win32::ModalLoop::setRunner({});
}

// A combo box's item chosen by the program raises no Click; a drop-down list shows all its entries where the window
// has room below the box, and ends at the window's lower edge where it has not; a simple combo box is left alone.
TEST_F(ServicesTest, ComboBoxesChooseWithoutAClickAndDropDownAsFarAsTheWindowReaches) {
  Forms::Register(QStringLiteral("Frm_Combo"), [] {
    auto f = std::make_unique<Form>(QStringLiteral("Frm_Combo"));
    f->add<ComboBox>(QStringLiteral("FCx_High")).Move(300, 300, 3000, 315);
    f->add<ComboBox>(QStringLiteral("FCx_Low")).Move(300, 5200, 3000, 315);
    auto& simple = f->add<ComboBox>(QStringLiteral("FCx_Simple"));
    simple.setStyle(1);
    simple.Move(3500, 300, 2000, 1500);
    return f;
  });
  Form& f = Forms::Get(QStringLiteral("Frm_Combo"));
  f.Move(2000, 2000, 6000, 6000);
  f.Show();
  auto* high = f.find<ComboBox>(QStringLiteral("FCx_High"));
  auto* low = f.find<ComboBox>(QStringLiteral("FCx_Low"));
  auto* simple = f.find<ComboBox>(QStringLiteral("FCx_Simple"));
  for (ComboBox* c : {high, low, simple})
    for (int i = 0; i < 20; ++i) c->AddItem(QStringLiteral("項目%1").arg(i));
  int clicks = 0;
  high->Click.connect([&clicks] { ++clicks; });
  EXPECT_EQ(Mod_ApiDf::MAp_CbLix_Set(*high, 3), 3);
  EXPECT_EQ(high->ListIndex(), 3);
  EXPECT_EQ(Mod_ApiDf::MAp_CbLix_Set(*high, 40), -1);
  EXPECT_EQ(clicks, 0);

  const auto rows = [](ComboBox* c) {
    auto* box = qobject_cast<QComboBox*>(c->widget());
    if (!box) box = c->widget()->findChild<QComboBox*>();
    return box ? box->maxVisibleItems() : -1;
  };
  const int simpleRows = rows(simple);
  for (ComboBox* c : {high, low, simple}) Mod_ApiDf::MAp_CbLst_Set(*c, f);
  EXPECT_GE(rows(high), 20) << "room below for every entry";
  EXPECT_LT(rows(low), 20) << "the list ends at the window's lower edge";
  EXPECT_GE(rows(low), 1);
  EXPECT_EQ(rows(simple), simpleRows);
}

// What the file and folder dialogs open with when the caller leaves the filter, title and folder empty, and which
// folder a folder dialog preselects.
TEST_F(ServicesTest, TheFileAndFolderDialogsOpenWithTheirDefaults) {
  std::vector<win32::ModalRequest> asked;
  win32::ModalLoop::setRunner([&](const win32::ModalRequest& r) {
    asked.push_back(r);
    return QVariant();
  });
  EXPECT_EQ(Mod_ApiDf::Dsp_Fil_Dlg(1, nullptr, QString(), QString(), QString(), QString()), QString());
  EXPECT_EQ(Mod_ApiDf::Dsp_Fil_Dlg(2, nullptr, QString(), QString(), QString(), QString()), QString());
  ASSERT_EQ(asked.size(), 2u);
  EXPECT_EQ(asked[0].caption, QStringLiteral("ファイルを開く"));
  EXPECT_EQ(asked[1].caption, QStringLiteral("ファイルの保存"));
  for (const win32::ModalRequest& r : asked)
    EXPECT_TRUE(r.detail.value(QStringLiteral("filters")).toStringList().join(u'|').contains(QStringLiteral("すべてのファイル(*.*)")))
        << r.detail.value(QStringLiteral("filters")).toStringList().join(u'|').toStdString();

  QTemporaryDir existing;
  struct Case {
    const char* what;
    QVariant start;
    QString preselected;
  };
  const Case cases[] = {{"the desktop", QVariant(0), QString()},
                        {"an existing folder", QVariant(existing.path()), existing.path()},
                        {"a folder that does not exist", QVariant(existing.path() + QStringLiteral("/gone")), QString()}};
  for (const Case& c : cases) {
    asked.clear();
    EXPECT_EQ(Mod_ApiDf::Get_Folder(nullptr, QStringLiteral("フォルダを選択"), c.start, true), QString()) << c.what;
    ASSERT_EQ(asked.size(), 1u) << c.what;
    EXPECT_EQ(asked[0].kind, QStringLiteral("Folder")) << c.what;
    EXPECT_EQ(asked[0].text, QStringLiteral("フォルダを選択")) << c.what;
    EXPECT_EQ(asked[0].detail.value(QStringLiteral("initialPath")).toString(), c.preselected) << c.what;
  }
  win32::ModalLoop::setRunner({});
}

// The folder dialog itself: asked with the desktop (0) or a folder that is gone it opens at the top of the tree (the
// user's desktop folder) with no folder chosen, whatever the working folder; asked with an existing folder it opens on that folder, so Enter
// takes it at once.
TEST_F(ServicesTest, TheFolderDialogOpensAtTheTopOrOnTheExistingStartFolder) {
  QTemporaryDir existing, elsewhere;
  const QString previous = QDir::currentPath();
  QDir::setCurrent(elsewhere.path());
  struct Case {
    const char* what;
    QVariant start;
    QString opensAt;
    bool chooseAtOnce;  // Enter takes the folder it opens on; else Esc leaves the dialog
  };
  // The top of the tree: the user's desktop folder, the home folder where there is none.
  ASSERT_TRUE(QDir().mkpath(QDir::homePath()));
  const QString desktop = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
  const QString top = QFileInfo(desktop).isDir() ? desktop : QDir::homePath();
  const Case cases[] = {{"the desktop", QVariant(0), top, false},
                        {"a folder that does not exist", QVariant(existing.path() + QStringLiteral("/gone")), top,
                         false},
                        {"an existing folder", QVariant(existing.path()), existing.path(), true},
                        {"the desktop after a visit elsewhere", QVariant(0), top, false}};
  for (const Case& c : cases) {
    QString openedAt = QStringLiteral("(no dialog)"), typed, picked;
    bool seen = false;
    std::function<void()> answer = [&] {
      auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
      if (!dialog) {
        QTimer::singleShot(20, answer);
        return;
      }
      seen = true;
      openedAt = QDir(dialog->directory()).absolutePath();
      auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
      auto* list = dialog->findChild<QAbstractItemView*>(QStringLiteral("listView"));
      typed = name ? name->text() : QStringLiteral("(no name field)");
      if (!list || !list->selectionModel() || list->selectionModel()->hasSelection())
        picked = QStringLiteral("a picked entry");
      QWidget* keys = QApplication::focusWidget() ? QApplication::focusWidget() : dialog;
      QTest::keyClick(keys, c.chooseAtOnce ? Qt::Key_Return : Qt::Key_Escape);
      if (dialog->isVisible()) dialog->reject();
    };
    QTimer::singleShot(0, answer);
    const QString chosen = Mod_ApiDf::Get_Folder(nullptr, QStringLiteral("フォルダを選択"), c.start, false);
    ASSERT_TRUE(seen) << c.what;
    EXPECT_EQ(openedAt, c.opensAt) << c.what;
    EXPECT_EQ(typed, QString()) << c.what;
    EXPECT_EQ(picked, QString()) << c.what;
    EXPECT_EQ(chosen, c.chooseAtOnce ? c.opensAt : QString()) << c.what;
  }
  QDir::setCurrent(previous);
}

TEST_F(ServicesTest, CommandBarFacesTakeTheButtonColourForYellow) {
  auto bar = office::CommandBars::instance().Add(QStringLiteral("VyxTest"));
  auto button = bar->Controls().Add();
  const int id = vb::forms::commandFaceIds().at(1);
  button->setTag(QString::number(id));
  Mod_Form::Set_TBr_Img(*button);
  const QImage face = button->Picture();
  ASSERT_FALSE(face.isNull());
  const QImage source = vb::forms::LoadResPicture(id).convertToFormat(QImage::Format_RGB32);
  const QRgb buttonFace = vb::forms::toQColor(win32::GetSysColor(win32::COLOR_BTNFACE)).rgb();
  bool sawYellow = false;
  int otherChanged = 0;  // pixels of any other colour must keep it
  for (int y = 0; y < source.height(); ++y)
    for (int x = 0; x < source.width(); ++x)
      if (source.pixel(x, y) == qRgb(255, 255, 0)) {
        sawYellow = true;
        EXPECT_EQ(face.pixel(x, y), buttonFace);
      } else {
        otherChanged += (face.pixel(x, y) & 0xFFFFFF) != (source.pixel(x, y) & 0xFFFFFF);
      }
  EXPECT_TRUE(sawYellow);
  EXPECT_EQ(otherChanged, 0);

  // The face is handed to the button directly, not through the clipboard: while another program holds the
  // clipboard the button still gets its face, and nothing is said.
  auto other = bar->Controls().Add();
  other->setTag(QString::number(id));
  win32::Clipboard::setHeldElsewhere(true);
  EXPECT_NO_THROW(Mod_Form::Set_TBr_Img(*other));
  win32::Clipboard::setHeldElsewhere(false);
  EXPECT_EQ(other->Picture(), face);
  EXPECT_TRUE(messages.empty());
  office::CommandBars::instance().reset();
}

TEST_F(ServicesTest, HeaderAndToolbarSlotsAreTakenOnceAndGivenBack) {
  // The sixteen lists whose headers the add-in draws, each with a slot of its own; names compare exactly.
  const char* const lists[][2] = {
      {"Frm_Control", "FLv_DDLst"}, {"Frm_Control", "FLv_Hstry"}, {"Frm_Export", "FLv_Title"}, {"Frm_Inform", "FLv_Event"},
      {"Frm_Inform", "FLv_Cntrl"},  {"Frm_Insert", "FLv_Title"},  {"Frm_List", "FLv_Membr"},   {"Frm_List", "FLv_Modul"},
      {"Frm_Move", "FLv_Move"},     {"Frm_Move", "FLv_DDLst"},    {"Frm_Report", "FLv_Object"}, {"Frm_Search", "FLv_Hstry"},
      {"Frm_Search", "FLv_DDLst"},  {"Frm_Value", "FLv_Item"},    {"Frm_Value", "FLv_Value"},   {"Frm_Value", "FLv_DDLst"}};
  for (int i = 0; i < 16; ++i)
    EXPECT_EQ(Mod_LvWndProc::slotOf(QLatin1String(lists[i][0]), QLatin1String(lists[i][1])), i + 1) << lists[i][0] << "." << lists[i][1];
  EXPECT_EQ(Mod_LvWndProc::slotOf(QStringLiteral("Frm_Value"), QStringLiteral("FLv_Other")), 0);
  EXPECT_EQ(Mod_LvWndProc::slotOf(QStringLiteral("Frm_Export"), QStringLiteral("FLv_Move")), 0);
  EXPECT_EQ(Mod_LvWndProc::slotOf(QStringLiteral("frm_value"), QStringLiteral("FLv_Item")), 0);
  EXPECT_EQ(Mod_LvWndProc::slotOf(QStringLiteral("Frm_Value"), QStringLiteral("FLV_ITEM")), 0);
  const char* const toolbars[] = {"Frm_Chart", "Frm_Control", "Frm_Export", "Frm_Inform", "Frm_Insert", "Frm_List",
                                   "Frm_Move",  "Frm_Search",  "Frm_Value",  "Frm_Report", "Frm_Diff"};
  for (int i = 0; i < 11; ++i) EXPECT_EQ(Mod_TBWndProc::slotOf(QLatin1String(toolbars[i])), i + 1) << toolbars[i];
  EXPECT_EQ(Mod_TBWndProc::slotOf(QStringLiteral("Frm_Option")), 0);
  Form& f = Forms::Get(QStringLiteral("Frm_Search"));
  auto* bar = f.find<Toolbar>(QStringLiteral("FTb_FncBt"));
  const int slot = Mod_TBWndProc::slotOf(QStringLiteral("Frm_Search"));
  EXPECT_TRUE(Mod_TBWndProc::isSubclassed(slot));
  Mod_TBWndProc::TBW_SubClass(*bar);
  EXPECT_TRUE(Mod_TBWndProc::isSubclassed(slot));
  Forms::Unload(f);
  EXPECT_FALSE(Mod_TBWndProc::isSubclassed(slot));
  Mod_TBWndProc::TBW_UnSubClass(*bar);
  EXPECT_FALSE(Mod_TBWndProc::isSubclassed(slot));
}

// The function toolbar's buttons stand on the window colour of the settings, read at every repaint; a toolbar on a
// window outside the tool windows keeps the standard button face.
TEST_F(ServicesTest, ToolbarButtonsStandOnTheWindowColourReadAtEveryRepaint) {
  Forms::Register(QStringLiteral("Frm_Other"), [] { return std::make_unique<FakeTool>(QStringLiteral("Frm_Other")); });
  const auto cornerOf = [](Form& f) {
    auto* bar = f.find<Toolbar>(QStringLiteral("FTb_FncBt"));
    EXPECT_NE(bar, nullptr);
    if (!bar) return QColor();
    bar->widget()->repaint();
    const QImage shot = bar->widget()->grab().toImage();
    for (int i = 1; i <= bar->Buttons().Count(); ++i) {
      ToolButton& b = bar->Buttons().Item(i);
      if (b.Visible() && b.Style() == 0) return shot.pixelColor(b.Left() / 15 + 1, 2);
    }
    ADD_FAILURE() << "no plain button on " << f.Name().toStdString();
    return QColor();
  };
  Form& search = Forms::Get(QStringLiteral("Frm_Search"));
  Form& other = Forms::Get(QStringLiteral("Frm_Other"));
  Mod_Form::Set_Cmd_Bar(search);
  Mod_Form::Set_Cmd_Bar(other);
  search.Show();
  other.Show();
  for (const qint64 colour : {vbRGB(10, 200, 30), vbRGB(250, 240, 200)}) {
    frm_sys().set(store::SI::WinBC, qint32(colour));
    EXPECT_EQ(cornerOf(search), toQColor(colour)) << colour;
    EXPECT_NE(cornerOf(other), toQColor(colour)) << colour;
  }
}

// The function toolbar of a tool window, as drawn: the window colour above the buttons and around every face, the
// faces cut cleanly out of their yellow transparency colour with no yellow edge left, and a disabled button's face
// as clean as an enabled one's (no dark corners where its picture is transparent).
TEST_F(ServicesTest, TheFunctionToolbarsFacesStandCleanlyOnTheWindowColourEnabledOrDisabled) {
  const QColor window(180, 200, 240);
  frm_sys().set(store::SI::WinBC, qint32(vbRGB(180, 200, 240)));
  Form& search = Forms::Get(QStringLiteral("Frm_Search"));
  Mod_Form::Set_Cmd_Bar(search);
  auto* bar = search.find<Toolbar>(QStringLiteral("FTb_FncBt"));
  auto* row = search.find<PictureBox>(QStringLiteral("FPc_FncBt"));
  ASSERT_TRUE(bar && row);
  bar->Buttons().Item(QStringLiteral("Frm_Inform")).setEnabled(false);
  search.Show();
  const QImage shot = row->widget()->grab().toImage();
  const QPoint at = bar->widget()->mapTo(row->widget(), QPoint(0, 0));
  const int height = bar->ButtonHeight() / 15;
  int faces = 0;
  for (int i = 1; i <= bar->Buttons().Count(); ++i) {
    ToolButton& b = bar->Buttons().Item(i);
    if (!b.Visible()) continue;
    const QRect rect(at.x() + b.Left() / 15, at.y() + 2, b.Width() / 15, height);
    const std::string name = b.Key().toStdString() + (b.Enabled() ? "" : " (disabled)");
    for (int x = rect.left(); x <= rect.right(); ++x)
      for (int y = at.y(); y < rect.top(); ++y) EXPECT_EQ(shot.pixelColor(x, y), window) << name << " above, " << x;
    if (b.Style() != 0) continue;
    ++faces;
    // The 16 x 16 face in the middle of the button: its corners are the transparent part of its picture.
    const QRect face(rect.center() - QPoint(7, 7), QSize(16, 16));
    for (const QPoint corner : {face.topLeft(), face.topRight(), face.bottomLeft(), face.bottomRight()})
      EXPECT_EQ(shot.pixelColor(corner), window) << name << " corner " << corner.x() << "," << corner.y();
    int yellow = 0, black = 0;
    for (int x = rect.left(); x <= rect.right(); ++x)
      for (int y = rect.top(); y <= rect.bottom(); ++y) {
        const QColor p = shot.pixelColor(x, y);
        yellow += p.red() > 200 && p.green() > 200 && p.blue() < 150;
        black += p == QColor(0, 0, 0);
      }
    EXPECT_EQ(yellow, 0) << name;
    EXPECT_EQ(black, 0) << name;
  }
  EXPECT_GT(faces, 10);
}

// A tool window with a list of the header table (headers shown), one hidden-header list of the table and one list
// outside it.
class ListTool : public FakeTool {
 public:
  explicit ListTool(const QString& name) : FakeTool(name) {
    for (const char* n : {"FLv_Hstry", "FLv_DDLst", "FLv_Other"}) {
      auto& list = add<ListView>(QLatin1String(n));
      list.Move(0, 0, 6000, 2000);
      list.ColumnHeaders().Add(std::nullopt, {}, QStringLiteral("対象"), 3000);
      list.ColumnHeaders().Add(std::nullopt, {}, QString(), 1500);
    }
    find<ListView>(QStringLiteral("FLv_DDLst"))->setHideColumnHeaders(true);
  }
};

// The headers of a tool window's lists in the add-in's look: near white, a soft raised edge (light above and left,
// dark below and right) that goes flat in the button shadow while the item is pressed, the caption 5 pixels in; a list with hidden headers and a list outside the table keep theirs.
TEST_F(ServicesTest, ToolWindowListHeadersArePaintedInTheAddinsLook) {
  Forms::Register(QStringLiteral("Frm_Search"), [] { return std::make_unique<ListTool>(QStringLiteral("Frm_Search")); });
  Form& f = Forms::Get(QStringLiteral("Frm_Search"));
  f.Show();
  EXPECT_TRUE(Mod_LvWndProc::isSubclassed(Mod_LvWndProc::slotOf(f.Name(), QStringLiteral("FLv_Hstry"))));
  EXPECT_FALSE(Mod_LvWndProc::isSubclassed(Mod_LvWndProc::slotOf(f.Name(), QStringLiteral("FLv_DDLst"))));
  const QColor background(252, 252, 252);
  const QColor light = toQColor(win32::GetSysColor(win32::COLOR_BTNHIGHLIGHT));
  const QColor shadow = toQColor(win32::GetSysColor(win32::COLOR_BTNSHADOW));
  const QColor dark = toQColor(win32::GetSysColor(win32::COLOR_3DDKSHADOW));
  QHeaderView* header = f.find<ListView>(QStringLiteral("FLv_Hstry"))->view()->header();
  const auto shot = [header] { return header->grab().toImage(); };
  // The second column has an empty caption: only the background and the edge.
  const int left = header->sectionViewportPosition(1), right = left + header->sectionSize(1) - 2;
  const int mid = header->height() / 2, bottom = header->height() - 1;
  QImage released = shot();
  EXPECT_EQ(released.pixelColor(left + 8, mid), background);
  EXPECT_EQ(released.pixelColor(left + 8, 0), light);
  EXPECT_EQ(released.pixelColor(left, mid), light);
  EXPECT_EQ(released.pixelColor(right, mid), dark);  // a raised edge's outer shadow is the dark one
  EXPECT_EQ(released.pixelColor(left + 8, bottom), dark);
  EXPECT_EQ(released.pixelColor(right + 1, mid), background);  // the edge stands 1 pixel short of the right
  const QPoint at(left + header->sectionSize(1) / 2, mid);
  QTest::mousePress(header->viewport(), Qt::LeftButton, Qt::NoModifier, at);
  const QImage pressed = shot();
  // Held and moved off the item it stands up again; back on it, it is flat again.
  const QPoint off(header->sectionViewportPosition(0) + header->sectionSize(0) / 2, mid);
  QTest::mouseMove(header->viewport(), off);
  EXPECT_EQ(shot(), released);
  QTest::mouseMove(header->viewport(), at);
  EXPECT_EQ(shot(), pressed);
  QTest::mouseMove(header->viewport(), QPoint(at.x(), header->height() + 20));  // below the header, same column
  EXPECT_EQ(shot(), released);
  QTest::mouseMove(header->viewport(), at);
  EXPECT_EQ(shot(), pressed);
  QTest::mouseRelease(header->viewport(), Qt::LeftButton, Qt::NoModifier, at);
  // The first column's left edge has no divider to drag: a press there goes down like any other.
  QTest::mousePress(header->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(header->sectionViewportPosition(0) + 1, mid));
  EXPECT_NE(shot(), released);
  QTest::mouseRelease(header->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(header->sectionViewportPosition(0) + 1, mid));
  // Let go off the item: no column click.
  int clicks = 0;
  f.find<ListView>(QStringLiteral("FLv_Hstry"))->ColumnClick.connect([&clicks](vb::forms::ColumnHeader&) { ++clicks; });
  QTest::mousePress(header->viewport(), Qt::LeftButton, Qt::NoModifier, at);
  QTest::mouseMove(header->viewport(), off);
  QTest::mouseRelease(header->viewport(), Qt::LeftButton, Qt::NoModifier, off);
  EXPECT_EQ(clicks, 0);
  EXPECT_EQ(shot(), released);
  for (const QPoint& p : {QPoint(left + 8, 0), QPoint(left, mid), QPoint(right, mid), QPoint(left + 8, bottom)})
    EXPECT_EQ(pressed.pixelColor(p), shadow) << p.x() << "," << p.y();
  EXPECT_EQ(pressed.pixelColor(left + 8, mid), background);
  EXPECT_EQ(shot(), released);
  // The caption in the window-text colour, starting 5 pixels in.
  const QImage first = released.copy(header->sectionViewportPosition(0), 0, header->sectionSize(0), header->height());
  int ink = -1;
  for (int x = 0; x < first.width() && ink < 0; ++x)
    for (int y = 2; y < first.height() - 2 && ink < 0; ++y)
      if (first.pixelColor(x, y) != background && first.pixelColor(x, y) != light) ink = x;
  EXPECT_GE(ink, 5);
  EXPECT_LE(ink, 8);
  // The caption in the window-text colour: its darkest (fully inked) pixels are that colour, give or take the
  // smoothing of the glyphs' edges.
  const QColor text = toQColor(win32::GetSysColor(win32::COLOR_WINDOWTEXT));
  int nearest = 3 * 255;
  for (int x = 0; x < first.width(); ++x)
    for (int y = 2; y < first.height() - 2; ++y) {
      const QColor p = first.pixelColor(x, y);
      nearest = std::min(nearest, std::abs(p.red() - text.red()) + std::abs(p.green() - text.green()) + std::abs(p.blue() - text.blue()));
    }
  EXPECT_LE(nearest, 24) << "the caption is drawn in the window-text colour";
  // On one line, centred vertically: as much free header above the caption's ink as below it.
  int inkTop = -1, inkBottom = -1;
  for (int y = 1; y < first.height() - 1; ++y)
    for (int x = 5; x < first.width() - 3; ++x)
      if (first.pixelColor(x, y) != background && first.pixelColor(x, y) != light && first.pixelColor(x, y) != shadow) {
        if (inkTop < 0) inkTop = y;
        inkBottom = y;
        break;
      }
  ASSERT_GE(inkTop, 0);
  EXPECT_LE(std::abs(inkTop - (first.height() - 1 - inkBottom)), 3)
      << "ink rows " << inkTop << " to " << inkBottom << " of " << first.height();
  // A caption longer than its column is cut at the column's right edge: the next column stays clean.
  auto& firstColumn = f.find<ListView>(QStringLiteral("FLv_Hstry"))->ColumnHeaders().Item(1);
  firstColumn.setText(QStringLiteral("呼出元プロシージャ名称の長い見出し"));
  firstColumn.setWidth(600);
  QCoreApplication::processEvents();
  const QImage cut = shot();
  const int nextLeft = header->sectionViewportPosition(1), nextRight = nextLeft + header->sectionSize(1) - 3;
  int stray = 0;
  for (int x = nextLeft + 2; x < nextRight; ++x)
    for (int y = 2; y < header->height() - 2; ++y) stray += cut.pixelColor(x, y) != background;
  EXPECT_EQ(stray, 0) << "pixels of the long caption in the next column";
  // A list outside the table keeps the standard header.
  QHeaderView* other = f.find<ListView>(QStringLiteral("FLv_Other"))->view()->header();
  EXPECT_NE(other->grab().toImage().pixelColor(other->sectionViewportPosition(1) + 8, mid), background);
  Forms::Unload(f);
  EXPECT_FALSE(Mod_LvWndProc::isSubclassed(Mod_LvWndProc::slotOf(QStringLiteral("Frm_Search"), QStringLiteral("FLv_Hstry"))));
}

}  // namespace

namespace {

TEST_F(ServicesTest, SmallWindowServices) {
  editCode();
  vbe::CodePane* pane = vbe_->ActiveCodePane();
  pane->SetSelection(1, 2, 2, 3);
  Mod_Form::Can_Sel_Chr(nullptr);
  EXPECT_EQ(Mod_Ref::MRf_SelSL, 1);
  EXPECT_EQ(Mod_Ref::MRf_SelSC, 2);
  EXPECT_EQ(Mod_Ref::MRf_SelEL, 2);
  EXPECT_EQ(Mod_Ref::MRf_SelEC, 3);
  int sl, sc, el, ec;
  pane->GetSelection(sl, sc, el, ec);
  EXPECT_EQ(QList<int>({sl, sc, el, ec}), QList<int>({1, 2, 1, 2}));

  // The IDE main window by its exact caption, else the first window whose caption begins with it.
  vbe_->MainWindow()->setCaption(QStringLiteral("Microsoft Visual Basic for Applications - VBAProject"));
  win32::SetWindowText(ide_, vbe_->MainWindow()->Caption());
  Mod_Main::MMn_VBIWH = 0;
  Mod_Form::Get_VBI_WHd();
  EXPECT_EQ(Mod_Main::MMn_VBIWH, ide_);
  win32::SetWindowText(ide_, vbe_->MainWindow()->Caption() + QStringLiteral(" - [Module1 (コード)]"));
  Mod_Form::Get_VBI_WHd();
  EXPECT_EQ(Mod_Main::MMn_VBIWH, ide_);
  win32::SetWindowText(ide_, QStringLiteral("Other"));
  Mod_Form::Get_VBI_WHd();
  EXPECT_EQ(Mod_Main::MMn_VBIWH, 0);

  Form f(QStringLiteral("Frm_Options"));
  for (int i = 0; i < 3; ++i) f.addElement<OptionButton>(QStringLiteral("FOp_Kind"), i);
  Mod_Form::Clr_Ctl_TSp(*f.find<OptionButton>(QStringLiteral("FOp_Kind"), 1));
  for (int i = 0; i < 3; ++i) EXPECT_FALSE(f.find<OptionButton>(QStringLiteral("FOp_Kind"), i)->TabStop());
  EXPECT_EQ(Mod_Form::Get_Act_Nam(f), QString());
}

// The name of the control that has the focus; with no code pane, cancelling a selection does nothing.
TEST_F(ServicesTest, TheFocusedControlIsNamedAndNoCodePaneIsLeftAlone) {
  Forms::Register(QStringLiteral("Frm_Focus"), [] {
    auto f = std::make_unique<Form>(QStringLiteral("Frm_Focus"));
    f->add<TextBox>(QStringLiteral("FTx_SelCh")).Move(100, 100, 2000, 300);
    f->add<TextBox>(QStringLiteral("FTx_Other")).Move(100, 600, 2000, 300);
    return f;
  });
  Form& f = Forms::Get(QStringLiteral("Frm_Focus"));
  f.Show();
  QApplication::setActiveWindow(f.window());
  ASSERT_TRUE(QTest::qWaitForWindowActive(f.window()));
  f.find<TextBox>(QStringLiteral("FTx_SelCh"))->SetFocus();
  ASSERT_NE(f.ActiveControl(), nullptr);
  EXPECT_EQ(Mod_Form::Get_Act_Nam(f), QStringLiteral("FTx_SelCh"));

  ASSERT_EQ(vbe_->ActiveCodePane(), nullptr);
  Mod_Ref::MRf_SelSL = 7;
  EXPECT_NO_THROW(Mod_Form::Can_Sel_Chr(nullptr));
  EXPECT_EQ(Mod_Ref::MRf_SelSL, 7);
}

// The Immediate, Project and Properties windows of the IDE are hidden together while the Project window shows (the
// next call shows them through the IDE's own View menu); without a Project window nothing changes.
TEST_F(ServicesTest, TheIdesSideWindowsAreHiddenTogetherWhileTheProjectWindowShows) {
  editCode();
  Mod_Form::Chg_Opt_Win();  // no Project window yet
  EXPECT_TRUE(vbe_->toolWindows().empty());
  auto sideWindows = [this] {
    std::vector<vbe::Window*> w;
    for (vbe::Window* x : vbe_->Windows().list())
      if (x->Type() >= 5 && x->Type() <= 7) w.push_back(x);
    return w;
  };
  for (int type : {5, 6, 7}) vbe_->toolWindow(type);  // the host's Immediate, Project and Properties windows
  ASSERT_EQ(sideWindows().size(), 3u);
  for (vbe::Window* w : sideWindows()) w->setVisible(w->Type() == 6);
  Mod_Form::Chg_Opt_Win();
  for (vbe::Window* w : sideWindows()) EXPECT_FALSE(w->Visible()) << w->Type();
}

// The list itself hits a row on its first cell only; a window's MouseDown handler (left button, no shift keys) runs
// the row routine, which steps left from a sub-item's cell to the row's first cell and selects that row. On the first
// cell the routine leaves the row to the list (False), below the rows it finds nothing (False).
TEST_F(ServicesTest, TheRowRoutineSelectsTheRowOfASubItemCellAndBelowTheRowsNothing) {
  Forms::Register(QStringLiteral("Frm_Rows"), [] { return std::make_unique<Form>(QStringLiteral("Frm_Rows")); });
  Form& f = Forms::Get(QStringLiteral("Frm_Rows"));
  auto& list = f.add<vb::forms::ListView>(QStringLiteral("FLv_Rows"));
  list.Move(0, 0, 6000, 3000);
  for (const char* c : {"名前", "種別", "説明"}) list.ColumnHeaders().Add({}, {}, QString::fromUtf8(c)).setWidth(1500);
  for (int i = 1; i <= 3; ++i) {
    auto& item = list.ListItems().Add({}, {}, QStringLiteral("Row%1").arg(i));
    item.setSubItems(1, QStringLiteral("Sub"));
    item.setSubItems(2, QStringLiteral("Long description %1").arg(i));
  }
  QStringList clicks;
  list.ItemClick.connect([&](vb::forms::ListItem& i) { clicks << QStringLiteral("list:") + i.Text(); });
  list.MouseDown.connect([&](int button, int shift, double x, double y) {
    if (button == 1 && shift == 0 && Mod_Form::Sel_LVw_Row(list, x, y))
      clicks << QStringLiteral("row:") + list.SelectedItem()->Text();
  });
  f.Show();
  QTreeView* view = list.view();
  const auto cell = [&](int row, int column) { return view->visualRect(list.model()->index(row, column)).center(); };
  // Shift held: the window leaves the press alone and the list selects nothing on a sub-item.
  QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::ShiftModifier, cell(1, 2));
  EXPECT_EQ(list.SelectedItem(), nullptr);
  EXPECT_TRUE(clicks.isEmpty());
  QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, cell(1, 2));
  ASSERT_NE(list.SelectedItem(), nullptr);
  EXPECT_EQ(list.SelectedItem()->Text(), QStringLiteral("Row2"));
  EXPECT_EQ(clicks, QStringList{QStringLiteral("row:Row2")});
  // On the first cell the list selects and clicks the row itself; the routine answers False.
  clicks.clear();
  QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, cell(0, 0));
  EXPECT_EQ(clicks, QStringList{QStringLiteral("list:Row1")});
  const QPoint onFirst = view->viewport()->mapTo(view, cell(0, 0));
  EXPECT_FALSE(Mod_Form::Sel_LVw_Row(list, onFirst.x() * 15.0, onFirst.y() * 15.0));
  EXPECT_EQ(list.SelectedItem()->Text(), QStringLiteral("Row1"));
  const QPoint below = view->viewport()->mapTo(view, QPoint(3, view->viewport()->height() - 2));
  EXPECT_FALSE(Mod_Form::Sel_LVw_Row(list, below.x() * 15.0 + 2000, below.y() * 15.0));
  EXPECT_EQ(list.SelectedItem()->Text(), QStringLiteral("Row1"));
}

}  // namespace

namespace {

TEST_F(ServicesTest, TheWindowPopUpIsRewrittenInTheHostsCommandBar) {
  auto bar = office::CommandBars::instance().Add(QStringLiteral("Vyx Select"), office::msoBarPopup);
  for (int i = 1; i <= 16; ++i) bar->Controls().Add()->setCaption(QStringLiteral("item %1").arg(i));
  frm_sys().set(store::SI::WinDs0, 1);
  Mod_Form::Set_Dva_Frm(QStringLiteral("Frm_Search"), false);
  Mod_Form::Set_Win_Mnu(true);
  EXPECT_FALSE(bar->Controls().Item(4)->Visible());  // the current window
  EXPECT_TRUE(bar->Controls().Item(3)->Visible());
  EXPECT_EQ(bar->Controls().Item(12)->Caption(), QStringLiteral("最小化する"));
  EXPECT_EQ(bar->Controls().Item(3)->Caption(), QStringLiteral("item 3"));

  // Two windows shown normally and one minimised, counted from the real windows; only the open windows listed.
  Mod_Form::Set_Dva_Frm(QStringLiteral("Frm_Value"), false);
  Mod_Form::Set_Dva_Frm(QStringLiteral("Frm_Move"), false);
  loaded(QStringLiteral("Frm_Search"))->setWindowState(1);
  frm_sys().set(store::SI::WinDs0, 1);
  frm_sys().set(store::SI::WinRS, 0);
  Mod_Form::Set_Win_Mnu(false);
  struct Item {
    int index;
    const char* caption;  // nullptr: the caption is not rewritten
    bool visible;
  };
  const Item items[] = {{1, nullptr, false},  // the current window, shown normally
                        {2, nullptr, false},  // not loaded
                        {4, nullptr, true},   // loaded, minimised
                        {7, nullptr, true},   // loaded, not the current one
                        {11, nullptr, false},  // outside debug mode
                        {12, "すべて最小化する", true},
                        {13, "元のサイズに戻す", true},
                        {14, "すべて閉じる", true},
                        {15, "複数ウィンドウ表示を「無効」にする", true},
                        {16, "ウィンドウサイズ調整を「無効」にする", true}};
  for (const Item& it : items) {
    SCOPED_TRACE(it.index);
    if (it.caption) {
      EXPECT_EQ(bar->Controls().Item(it.index)->Caption(), QString::fromUtf8(it.caption));
    }
    EXPECT_EQ(bar->Controls().Item(it.index)->Visible(), it.visible);
  }
  office::CommandBars::instance().reset();
}

}  // namespace

TEST_F(ServicesTest, HelpOpensTheFileAtTheTopicsSection) {
  QStringList opened;
  win32::setProcessLauncher([&](const QString&, const QStringList& args, const QString&) -> std::optional<qint64> {
    opened << args.value(0);
    return 1;
  });
  QTemporaryFile help;
  ASSERT_TRUE(help.open());
  const QString before = Frm_Shared::MMn_HlpFl;
  Frm_Shared::MMn_HlpFl = help.fileName();
  EXPECT_EQ(Mod_ApiDf::Disp_Help(1700), 1);
  EXPECT_EQ(Mod_ApiDf::Disp_Help(-1), 1);
  win32::setProcessLauncher({});
  Frm_Shared::MMn_HlpFl = before;
  ASSERT_EQ(opened.size(), 2);
  const QString shown = vyxtest::addressShown(opened[0]);
  EXPECT_TRUE(shown.startsWith(QStringLiteral("file://"))) << shown.toStdString();
  EXPECT_TRUE(shown.endsWith(QStringLiteral("#topic-1700"))) << shown.toStdString();
  EXPECT_EQ(opened[1], QFileInfo(help.fileName()).absoluteFilePath());
}

// No viewer for help: either no opener starts at all (said at once), or the desktop's opener starts, finds no
// program for the page and ends with an error (said once it has ended). An opener that ends well says nothing.
TEST_F(ServicesTest, HelpWithNoViewerToOpenItSaysSoAndNamesTheFile) {
  struct Case {
    const char* name;
    const char* opener;  // what stands for xdg-open; nullptr: it cannot start
    qintptr result;
    bool message;
  };
  const Case cases[] = {{"no opener", nullptr, 0, true},
                        {"an opener that finds no program", "/bin/false", 1, true},
                        {"an opener that shows the page", "/bin/true", 1, false}};
  QTemporaryFile help;
  ASSERT_TRUE(help.open());
  const QString before = Frm_Shared::MMn_HlpFl;
  Frm_Shared::MMn_HlpFl = help.fileName();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    messages.clear();
    pid_t opener = 0;
    win32::setProcessLauncher([&](const QString&, const QStringList&, const QString&) -> std::optional<qint64> {
      if (!c.opener) return std::nullopt;
      char* argv[] = {const_cast<char*>(c.opener), nullptr};
      if (posix_spawn(&opener, c.opener, nullptr, nullptr, argv, nullptr) != 0) return std::nullopt;
      return opener;
    });
    EXPECT_EQ(Mod_ApiDf::Disp_Help(-1), c.result);
    if (opener > 0) QTRY_VERIFY_WITH_TIMEOUT(!QFileInfo::exists(QStringLiteral("/proc/%1").arg(opener)), 5000);
    QCoreApplication::processEvents();
    ASSERT_EQ(messages.size(), c.message ? 1u : 0u);
    if (!c.message) continue;
    EXPECT_TRUE(messages[0].text.contains(QStringLiteral("ヘルプを表示できません。")));
    EXPECT_TRUE(messages[0].text.contains(help.fileName()));
  }
  win32::setProcessLauncher({});
  Frm_Shared::MMn_HlpFl = before;
}

// A help file that is no file (a link to a device, a pipe, a folder, a link loop) is named and never handed to a
// viewer; a link to a file elsewhere opens like the file.
TEST_F(ServicesTest, AHelpFileThatIsNoFileIsNamedAndNeverHandedToAViewer) {
  const vyxtest::HostileFolder hostile;
  const QString before = Frm_Shared::MMn_HlpFl;
  QStringList opened;
  win32::setProcessLauncher([&](const QString&, const QStringList& args, const QString&) -> std::optional<qint64> {
    opened << args.value(0);
    return 1;
  });
  for (const vyxtest::Hostile kind : vyxtest::kHostileKinds) {
    SCOPED_TRACE(vyxtest::hostileName(kind));
    messages.clear();
    opened.clear();
    Frm_Shared::MMn_HlpFl = hostile.put(kind, QStringLiteral("Vyx-Help.html"));
    Mod_ApiDf::Disp_Help(-1);
    if (vyxtest::hostileToRead(kind)) {
      EXPECT_TRUE(opened.isEmpty()) << opened.join(u' ').toStdString();
      ASSERT_EQ(messages.size(), 1u);
      EXPECT_TRUE(messages[0].text.contains(Frm_Shared::MMn_HlpFl)) << messages[0].text.toStdString();
    } else {
      EXPECT_EQ(opened.size(), 1);
      EXPECT_TRUE(messages.empty());
    }
  }
  win32::setProcessLauncher({});
  Frm_Shared::MMn_HlpFl = before;
}

// Help asked for while a tool window is the current one minimises that window first; the IDE stays as it was.
TEST_F(ServicesTest, HelpMinimisesTheCurrentToolWindowFirst) {
  win32::setProcessLauncher([](const QString&, const QStringList&, const QString&) -> std::optional<qint64> { return 1; });
  QTemporaryFile help;
  ASSERT_TRUE(help.open());
  const QString before = Frm_Shared::MMn_HlpFl;
  Frm_Shared::MMn_HlpFl = help.fileName();
  frm_sys().set(store::SI::WinDs0, 1);
  editCode();
  Mod_Form::Set_Dva_Frm(QStringLiteral("Frm_Search"), false);
  Form* search = loaded(QStringLiteral("Frm_Search"));
  ASSERT_NE(search, nullptr);
  ASSERT_EQ(Mod_Main::MMn_TolFm, QStringLiteral("Frm_Search"));
  EXPECT_EQ(Mod_ApiDf::Disp_Help(3100), 1);
  win32::setProcessLauncher({});
  Frm_Shared::MMn_HlpFl = before;
  EXPECT_EQ(search->WindowState(), 1);
  EXPECT_EQ(vbe_->MainWindow()->WindowState(), 0);
}

// On a desktop with no program for the help page (the desktop's real opener finds none either), help says so at
// once, with the help file to open by hand, and the tool window that asked stays as it is.
TEST_F(ServicesTest, HelpWithNoProgramForThePageSaysSoAtOnceAndLeavesTheToolWindow) {
  if (vyxtest::TestDesktop::machineHasWebBrowser()) GTEST_SKIP() << "this machine has a web browser of its own";
  vyxtest::TestDesktop desktop;
  const QString help = desktop.folder() + QStringLiteral("/Vyx-Help.html");
  QFile page(help);
  ASSERT_TRUE(page.open(QIODevice::WriteOnly));
  page.write("<html><body>help</body></html>\n");
  page.close();
  ASSERT_NE(vyxtest::TestDesktop::openerExit(help), 0) << "the desktop's own opener finds no program";
  const auto restore = qScopeGuard([before = Frm_Shared::MMn_HlpFl] { Frm_Shared::MMn_HlpFl = before; });
  Frm_Shared::MMn_HlpFl = help;
  frm_sys().set(store::SI::WinDs0, 1);
  editCode();
  Mod_Form::Set_Dva_Frm(QStringLiteral("Frm_Search"), false);
  Form* search = loaded(QStringLiteral("Frm_Search"));
  ASSERT_NE(search, nullptr);
  ASSERT_TRUE(search->MinButton());
  for (const int topic : {3100, -1}) {  // the window's "？", the menu's help
    SCOPED_TRACE(topic);
    messages.clear();
    EXPECT_EQ(Mod_ApiDf::Disp_Help(topic), 0);
    ASSERT_EQ(messages.size(), 1u) << "said while the command runs";
    EXPECT_TRUE(messages[0].text.contains(QStringLiteral("ヘルプを表示できません。"))) << messages[0].text.toStdString();
    EXPECT_TRUE(messages[0].text.contains(help)) << messages[0].text.toStdString();
    EXPECT_EQ(search->WindowState(), 0) << "the tool window is not put away for help that does not show";
  }
}

// A program for the help page that fails once the desktop's real opener started it is heard of later: said inside
// the window that asked, with no message box to take the keyboard or a click meant for another window; inside the
// IDE's window where help put the asking tool window away.
TEST_F(ServicesTest, HelpWhoseProgramFailsLaterIsSaidInsideTheWindowThatAsked) {
  if (QStandardPaths::findExecutable(QStringLiteral("xdg-open")).isEmpty()) GTEST_SKIP() << "no desktop opener";
  vyxtest::TestDesktop desktop;
  desktop.opens(QStringLiteral("text/html"), desktop.program(QStringLiteral("viewer"), QStringLiteral("sleep 1; exit 1")));
  const QString help = desktop.folder() + QStringLiteral("/Vyx-Help.html");
  QFile page(help);
  ASSERT_TRUE(page.open(QIODevice::WriteOnly));
  page.write("<html><body>help</body></html>\n");
  page.close();
  const auto restore = qScopeGuard([before = Frm_Shared::MMn_HlpFl] { Frm_Shared::MMn_HlpFl = before; });
  Frm_Shared::MMn_HlpFl = help;
  // The IDE's main window on the screen, as the host shows it.
  QWidget ide;
  ide.resize(900, 600);
  ide.show();
  Mod_Main::MMn_VBIWH = win32::WindowRegistry::instance().registerWidget(&ide, QStringLiteral("wndclass_desked_gsk"));
  frm_sys().set(store::SI::WinDs0, 1);
  editCode();
  Mod_Form::Set_Dva_Frm(QStringLiteral("Frm_Search"), false);
  Form* search = loaded(QStringLiteral("Frm_Search"));
  ASSERT_NE(search, nullptr);
  struct Case {
    const char* what;
    bool minButton;  // help puts a tool window with a minimise box away
  };
  for (const Case& c : {Case{"a tool window help puts away", true}, Case{"a tool window help leaves", false}}) {
    SCOPED_TRACE(c.what);
    messages.clear();
    search->setWindowState(0);
    search->setMinButton(c.minButton);
    search->Show();
    QWidget* said = c.minButton ? &ide : search->window();
    QWidget* active = QApplication::activeWindow();
    QWidget* focus = QApplication::focusWidget();
    EXPECT_EQ(Mod_ApiDf::Disp_Help(3100), 1);
    EXPECT_EQ(search->WindowState(), c.minButton ? 1 : 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !vyxtest::noticeIn(said).isEmpty(); }, 20000)) << "no message in the window";
    EXPECT_TRUE(vyxtest::noticeIn(said).contains(QStringLiteral("ヘルプを表示できません。")));
    EXPECT_TRUE(vyxtest::noticeIn(said).contains(help)) << vyxtest::noticeIn(said).toStdString();
    EXPECT_TRUE(messages.empty()) << "no message box";
    EXPECT_EQ(QApplication::activeWindow(), active) << "the activation stays where it was";
    EXPECT_EQ(QApplication::focusWidget(), focus) << "the keyboard stays where it was";
  }
}

TEST_F(ServicesTest, HelpOfAWindowOpensTheFileAtTheWindowsSection) {
  QStringList opened;
  win32::setProcessLauncher([&](const QString&, const QStringList& args, const QString&) -> std::optional<qint64> {
    opened << args;
    return 1;
  });
  QTemporaryFile help;
  ASSERT_TRUE(help.open());
  const QString before = Frm_Shared::MMn_HlpFl;
  Frm_Shared::MMn_HlpFl = help.fileName();
  EXPECT_EQ(Mod_ApiDf::Disp_Help(1200), 1);
  EXPECT_EQ(Mod_ApiDf::Disp_Help(-1), 1);
  win32::setProcessLauncher({});
  Frm_Shared::MMn_HlpFl = before;
  ASSERT_EQ(opened.size(), 2);
  const QString shown = vyxtest::addressShown(opened[0]);
  EXPECT_TRUE(shown.startsWith(QStringLiteral("file://"))) << shown.toStdString();
  EXPECT_TRUE(shown.endsWith(QStringLiteral("#topic-1200"))) << shown.toStdString();
  EXPECT_EQ(opened[1], QFileInfo(help.fileName()).absoluteFilePath());
}

// A whole-text colouring of more than 100 lines shows the green bar in the window's status bar, widens it every
// tenth of the text, and hides it at the end; 100 lines show none.
// The position panels for the caret in the declarations, in a member that calls another, in a member that is
// called, and for a selection that ends in column 1 of a later line.
TEST_F(ServicesTest, StatusBarPanelsFollowTheCaretThroughTheModule) {
  Frm_Links::Get_Pgm_Inf = {};
  vbe::CodeModule* code = project()->VBComponents().Item(QStringLiteral("Module1"))->CodeModule();
  code->DeleteLines(1, code->CountOfLines());
  code->InsertLines(1, QStringLiteral("Option Explicit\r\nDim x As Long\r\nSub A()\r\n  B\r\n  x = 1\r\nEnd Sub\r\n"
                                      "Sub B()\r\nEnd Sub\r\nSub C()\r\nEnd Sub"));
  editCode();
  Mod_Form::Set_Dva_Frm(QStringLiteral("Frm_Value"), false);
  Form* value = loaded(QStringLiteral("Frm_Value"));
  ASSERT_NE(value, nullptr);
  value->setHeight(6000);
  auto& panels = value->find<StatusBar>(QStringLiteral("FSb_Info"))->Panels();
  struct Case {
    const char* what;
    QRect selection;  // start line, start column, end line, end column
    QString member, mark, position;
  };
  for (const Case& c : {Case{"declarations", {2, 3, 2, 3}, QStringLiteral("    【宣言部】  "), QString(), QStringLiteral(" 2 (2／")},
                        Case{"a caller", {5, 5, 5, 5}, QStringLiteral("    A  "), QStringLiteral("↓"), QStringLiteral(" 5 (3／4) 行 5 桁 ")},
                        Case{"a callee", {8, 1, 8, 1}, QStringLiteral("    B  "), QStringLiteral("　↑"), QStringLiteral(" 8 (2／2) 行 1 桁 ")},
                        Case{"neither", {9, 2, 9, 2}, QStringLiteral("    C  "), QStringLiteral("　　"), QStringLiteral(" 9 (1／2) 行 2 桁 ")},
                        Case{"a selection to column 1", {4, 3, 5, 1}, QStringLiteral("    A  "), QStringLiteral("↓"), QStringLiteral(" 4 (2／4) 行 1 桁 ")}}) {
    code->CodePane()->SetSelection(c.selection.x(), c.selection.y(), c.selection.width(), c.selection.height());
    Mod_Form::Set_Acp_Inf(false);
    EXPECT_EQ(panels.Item(1).Text(), c.member) << c.what;
    if (!c.mark.isEmpty()) {
      EXPECT_EQ(panels.Item(2).Text(), c.mark) << c.what;
    }
    EXPECT_EQ(panels.Item(3).Text(), QStringLiteral("    Module1  ")) << c.what;
    EXPECT_TRUE(panels.Item(4).Text().startsWith(c.position)) << c.what << " " << panels.Item(4).Text().toStdString();
  }
}

// While the IDE names one module and its active code pane is another's, panel 4 shows the line and column of the
// module the panels name, counted within its member, never the other pane's line against this member.
TEST_F(ServicesTest, ThePositionPanelReadsThePaneOfTheModuleItNames) {
  Form* value = valueOverEditedCode();
  ASSERT_NE(value, nullptr);
  value->setHeight(6000);
  project()->VBComponents().Item(QStringLiteral("Module1"))->CodeModule()->CodePane()->SetSelection(2, 3, 2, 3);
  vbe::CodePane* other = project()->VBComponents().Item(QStringLiteral("Class1"))->CodeModule()->CodePane();
  other->Show();
  other->SetSelection(1, 8, 1, 8);
  win32::SetWindowText(ide_, ideCaption() + QStringLiteral(" - [Module1 (コード)]"));
  ASSERT_EQ(vbe_->ActiveCodePane(), other);
  Mod_Form::Set_Acp_Inf(true);
  auto& panels = value->find<StatusBar>(QStringLiteral("FSb_Info"))->Panels();
  EXPECT_EQ(panels.Item(1).Text(), QStringLiteral("    A  "));
  EXPECT_EQ(panels.Item(3).Text(), QStringLiteral("    Module1  "));
  EXPECT_EQ(panels.Item(4).Text(), QStringLiteral(" 2 (2／2) 行 3 桁 "));
}

// A rolled-up window gets the texts but not the icons; an open modal dialog keeps every bar as it is.
TEST_F(ServicesTest, StatusBarIconsWaitForAnOpenWindowAndNothingMovesUnderADialog) {
  Form* value = valueOverEditedCode();
  ASSERT_NE(value, nullptr);
  auto& panels = value->find<StatusBar>(QStringLiteral("FSb_Info"))->Panels();
  auto* icon = value->find<PictureBox>(QStringLiteral("FPc_SbMdl"));
  value->setHeight(1500);
  icon->setVisible(false);
  Mod_Form::Set_Acp_Inf(true);
  EXPECT_EQ(panels.Item(1).Text(), QStringLiteral("    A  "));
  EXPECT_FALSE(icon->Visible());

  value->setHeight(6000);
  panels.Item(4).setText(QStringLiteral("old"));
  Mod_Main::MMn_DlgFg = true;
  Mod_Form::Set_Acp_Inf(true);
  EXPECT_EQ(panels.Item(4).Text(), QStringLiteral("old"));
  Mod_Main::MMn_DlgFg = false;
}

// The message picture lies over panel 1 and the progress track beside the message.
TEST_F(ServicesTest, TheStatusMessageAndItsProgressTrackArePlacedOverTheFirstPanel) {
  Form* value = valueOverEditedCode();
  ASSERT_NE(value, nullptr);
  value->setHeight(6000);
  auto* bar = value->find<StatusBar>(QStringLiteral("FSb_Info"));
  Mod_Form::Set_Sts_Bar(*value, QStringLiteral("解析中"), vbRGB(0, 0, 255));
  const int p = qRound(Frm_Shared::MMn_TwpPX);
  auto* status = value->find<PictureBox>(QStringLiteral("FPc_Status"));
  auto* label = value->find<Label>(QStringLiteral("FLb_Status"));
  auto* track = value->find<PictureBox>(QStringLiteral("FPc_Prog"));
  auto* progress = value->find<Label>(QStringLiteral("FLb_Prog"));
  struct Case {
    const char* what;
    long long actual, expected;
  };
  for (const Case& c : {Case{"message left", status->Left(), bar->Left() + 6 * p}, Case{"message top", status->Top(), bar->Top() + 6 * p},
                        Case{"message width", status->Width(), bar->Panels().Item(1).Width() - 8 * p},
                        Case{"message height", status->Height(), bar->Height() - 10 * p},
                        Case{"text left", label->Left(), 0}, Case{"text top", label->Top(), 0},
                        Case{"track left", track->Left(), label->Width() + 6 * p}, Case{"track top", track->Top(), 0},
                        Case{"track width", track->Width(), status->ScaleWidth() - label->Width() - 6 * p},
                        Case{"track height", track->Height(), status->ScaleHeight()},
                        Case{"bar width", progress->Width(), 4 * p}, Case{"bar height", progress->Height(), track->ScaleHeight()},
                        Case{"bar colour", progress->BackColor(), vbRGB(0, 0, 255)}, Case{"panel 1 text", bar->Panels().Item(1).Text().size(), 0}})
    EXPECT_EQ(c.actual, c.expected) << c.what;
  // Back in position mode the message picture stays until its caller hides it.
  Mod_Form::Set_Acp_Inf(true);
  EXPECT_TRUE(status->Visible());
}

TEST_F(ServicesTest, LongColouringShowsItsProgressInTheStatusBar) {
  Frm_Links::Get_Pgm_Inf = {};
  editCode();
  Mod_Form::Set_Dva_Frm(QStringLiteral("Frm_Export"), false);
  Form* form = loaded(QStringLiteral("Frm_Export"));
  ASSERT_NE(form, nullptr);
  form->setHeight(6000);
  auto& box = form->add<RichTextBox>(QStringLiteral("FRt_Code"));
  auto* status = form->find<PictureBox>(QStringLiteral("FPc_Status"));
  auto* bar = form->find<Label>(QStringLiteral("FLb_Prog"));
  auto* prog = form->find<PictureBox>(QStringLiteral("FPc_Prog"));
  int full = 0;
  QList<int> widths;
  QStringList captions;
  auto real = Mod_FormS::progress;
  ASSERT_TRUE(real);
  Mod_FormS::progress = [&](const QString& name, int done, int total) {
    real(name, done, total);
    if (status->Visible()) widths << bar->Width();
    full = prog->ScaleWidth();
    captions << form->find<Label>(QStringLiteral("FLb_Status"))->Caption();
  };
  QStringList lines;
  for (int i = 0; i < 200; ++i) lines << QStringLiteral("x = %1").arg(i);
  box.setText(lines.join(QStringLiteral("\r\n")));
  Int_RTx_Inf();
  Set_KWd_Txt(box, nullptr, QString());
  ASSERT_EQ(widths.size(), 11);  // the start and ten steps
  EXPECT_GT(full, 0);
  EXPECT_EQ(captions.first(), QStringLiteral("表示情報を編集しています"));
  EXPECT_EQ(widths.at(5), full / 2);
  EXPECT_EQ(widths.last(), full);
  EXPECT_FALSE(status->Visible());  // hidden at the end
  widths.clear();
  box.setText(lines.mid(0, 100).join(QStringLiteral("\r\n")));
  Int_RTx_Inf();
  Set_KWd_Txt(box, nullptr, QString());
  EXPECT_TRUE(widths.isEmpty());
}

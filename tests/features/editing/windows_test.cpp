// The windows: line labels over a module or the project, the line jump with its clipboard guess, trace
// statements set, updated and removed, the statistics text, and every editing command available once installed.
#include "editing_fixture.h"

#include "connect/connect.h"
#include "core/services/error_routine.h"
#include "features/editing/editing_feature.h"
#include "features/editing/editing_forms.h"
#include "features/editing/mod_sub_edit.h"
#include "platform/forms/bars.h"
#include "platform/forms/basic_controls.h"
#include "platform/forms/form.h"
#include "platform/forms/picture_box.h"
#include "platform/scripting/vb_file.h"
#include "platform/win32/shell.h"
#include "platform/win32/system_info.h"
#include "platform/win32/timers.h"
#include "platform/win32/window_registry.h"
#include "support/control_caption.h"
#include "support/failure_log.h"
#include "support/screenshot.h"
#include "support/desktop_stacking.h"
#include "support/framed_form.h"
#include "support/x_input.h"
#include "support/help_viewer.h"
#include "ui/framework/frm_shared.h"
#include "ui/framework/mod_form.h"

#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

#include <cstdlib>
#include <functional>
#include <optional>
#include <string>

namespace edittest {
namespace {

using vb::forms::Forms;

const char* kMod1 =
    "Option Explicit\r\n"
    "\r\n"
    "Public Sub First(a As Long, _\r\n"
    "                 b As Long)\r\n"
    "    x = a\r\n"
    "    Const K = 1\r\n"
    "End Sub\r\n"
    "\r\n"
    "Private Function Second() As Long\r\n"
    "    Second = 1\r\n"
    "End Function\r\n";

class WindowTest : public EditTest {
 protected:
  void SetUp() override {
    EditTest::SetUp();
    features::editing::install();
    Mod_Form::installLinks();  // the connection's wiring: a message box finds its owner window by the form's name
    project({{QStringLiteral("Module1"), vbe::vbext_ct_StdModule, QString::fromUtf8(kMod1)},
             {QStringLiteral("Module2"), vbe::vbext_ct_StdModule, QStringLiteral("Sub Other()\r\n    y = 2\r\nEnd Sub")},
             {QStringLiteral("Empty1"), vbe::vbext_ct_StdModule, QString()}});
  }
  void TearDown() override {
    for (const char* f : {"Frm_LinNo", "Frm_Jump", "Frm_Trace"})
      if (Forms::Find(QLatin1String(f))) Forms::Unload(QLatin1String(f));
    EditTest::TearDown();
  }
  // The store of an analysis run over the project.
  void analyse() { Mod_Ref::Get_Pgm_Inf(false); }
};

// The mouse pointers a run sets, in order; `last` follows each change. The link is given back at the end.
struct PointerLog {
  int last = 0;
  QList<int> all;
  PointerLog() {
    Srv_Links::setMousePointer = [this](int p) {
      last = p;
      all << p;
    };
  }
  ~PointerLog() { Srv_Links::setMousePointer = nullptr; }
};

// What a dialog's progress panel shows each time it is painted. A run yields no events, so what the user sees
// of it is what its own repaints draw: the panel, its label, the box and the bar inside it are watched, and each
// paint notes their state (a state equal to the one before is not noted again).
class PanelPaints : public QObject {
 public:
  struct State {
    QString caption;  // the panel's label
    bool captionFits;  // the label shows its whole caption
    qint64 panelColour, boxColour, barColour;
    bool barOpaque;
    int pointer;  // the mouse pointer at the time
    // Pixels, in the window: the status bar, its first panel's width, the progress panel and its client area
    // (inside its border), its label, the box, the box's inner width, and the bar.
    QRect statusBar;
    int firstStatusPanel;
    QRect panel, panelInside, label, box;
    int boxInner;
    QRect bar;
    bool operator==(const State&) const = default;
  };
  PanelPaints(vb::forms::Form& form, const int& pointer) : pointer_(pointer) {
    panel_ = form.find<vb::forms::PictureBox>(QStringLiteral("FPc_Status"));
    label_ = form.find<vb::forms::Label>(QStringLiteral("FLb_Status"));
    box_ = form.find<vb::forms::PictureBox>(QStringLiteral("FPc_Prog"));
    bar_ = form.find<vb::forms::Label>(QStringLiteral("FLb_Prog"));
    status_ = form.find<vb::forms::StatusBar>(QStringLiteral("FSb_Info"));
    for (vb::forms::Control* c : std::initializer_list<vb::forms::Control*>{panel_, label_, box_, bar_})
      if (c) c->widget()->installEventFilter(this);
  }
  bool complete() const { return panel_ && label_ && box_ && bar_ && status_; }
  std::vector<State> states;

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint && panel_->widget()->isVisible()) {
      const QWidget* text = label_->widget();
      const State now{label_->Caption(),
                      QFontMetrics(text->font()).horizontalAdvance(label_->Caption()) <= text->width(),
                      panel_->BackColor(),
                      box_->BackColor(),
                      bar_->BackColor(),
                      bar_->BackStyle() == 1,
                      pointer_,
                      at(status_->widget()),
                      status_->Panels().Item(1).Width() / vb::forms::kTwipsPerPixel,
                      at(panel_->widget()),
                      inside(*panel_),
                      at(label_->widget()),
                      at(box_->widget()),
                      box_->ScaleWidth() / vb::forms::kTwipsPerPixel,
                      at(bar_->widget())};
      if (states.empty() || !(states.back() == now)) states.push_back(now);
    }
    return false;
  }

 private:
  QRect at(QWidget* w) const { return QRect(w->mapTo(w->window(), QPoint(0, 0)), w->size()); }
  QRect inside(const vb::forms::PictureBox& p) const {
    const int border = (p.Width() - p.ScaleWidth()) / 2 / vb::forms::kTwipsPerPixel;
    return at(p.widget()).adjusted(border, border, -border, -border);
  }
  const int& pointer_;
  vb::forms::PictureBox* panel_ = nullptr;
  vb::forms::Label* label_ = nullptr;
  vb::forms::PictureBox* box_ = nullptr;
  vb::forms::Label* bar_ = nullptr;
  vb::forms::StatusBar* status_ = nullptr;
};

// The bar widths a run paints as it goes through `count` modules of a box `inside` pixels wide: done ÷ count of it.
std::vector<int> growingWidths(int inside, int count) {
  std::vector<int> out;
  for (int done = 1; done <= count; ++done) out.push_back(inside * done / count);
  return out;
}
// Whether two lists of widths agree within one pixel (the twips of the run round to whole pixels).
bool sameWidths(const std::vector<int>& got, const std::vector<int>& want) {
  if (got.size() != want.size()) return false;
  for (size_t i = 0; i < got.size(); ++i)
    if (std::abs(got[i] - want[i]) > 1) return false;
  return true;
}
std::string widthText(const std::vector<int>& widths) {
  std::string out;
  for (int w : widths) out += std::to_string(w) + " ";
  return out;
}

// The trace-statement window shown, so that its progress panel can be watched from its first paint.
Frm_Trace& shownTrace() {
  auto& trace = static_cast<Frm_Trace&>(Forms::Get(QStringLiteral("Frm_Trace")));
  trace.Show();
  QCoreApplication::processEvents();
  return trace;
}
// A run of the trace-statement window started as a user starts it: a template naming the procedure, the first
// placement option, mode 2, the given action ("処理": 0 set, 1 remove) when one is given, then 開始.
void startTrace(Frm_Trace& trace, std::optional<int> action = std::nullopt) {
  trace.find<vb::forms::TextBox>(QStringLiteral("FTx_State"))->setText(QStringLiteral("Log \"%PN\""));
  trace.find<vb::forms::CheckBox>(QStringLiteral("FCk_TPOpt"), 1)->setValue(1);
  QTest::mouseClick(trace.find<vb::forms::OptionButton>(QStringLiteral("FOp_TMOpt"), 2)->widget(), Qt::LeftButton);
  if (action)
    QTest::mouseClick(trace.find<vb::forms::OptionButton>(QStringLiteral("FOp_SyrKb"), *action)->widget(), Qt::LeftButton);
  QTest::mouseClick(trace.find<vb::forms::CommandButton>(QStringLiteral("FBt_Start"))->widget(), Qt::LeftButton);
}

// The status bar lies along the bottom of the dialogs and covers none of their controls.
TEST_F(WindowTest, TheDialogsStatusBarIsAtTheBottomOverNoControl) {
  for (const char* name : {"Frm_LinNo", "Frm_Trace"}) {
    SCOPED_TRACE(name);
    vb::forms::Form& f = Forms::Get(QLatin1String(name));
    f.Show();
    QCoreApplication::processEvents();
    auto* bar = f.find<vb::forms::StatusBar>(QStringLiteral("FSb_Info"));
    ASSERT_TRUE(bar);
    const QRect at(bar->Left(), bar->Top(), bar->Width(), bar->Height());
    EXPECT_EQ(at.left(), 0);
    EXPECT_EQ(at.width(), f.ScaleWidth());
    EXPECT_EQ(at.top() + at.height(), f.ScaleHeight());
    for (vb::forms::Control* c : f.Controls.all()) {
      if (c == bar || c->Container() || !c->Visible() || c->Name() == QLatin1String("FPc_Status")) continue;
      EXPECT_FALSE(at.intersects(QRect(c->Left(), c->Top(), c->Width(), c->Height()))) << c->Name().toStdString();
    }
    Forms::Unload(f);
  }
}

// Every button of the three windows shows its whole caption.
TEST_F(WindowTest, NoButtonCaptionIsCut) {
  QStringList cut;
  for (const char* name : {"Frm_LinNo", "Frm_Jump", "Frm_Trace"}) {
    vb::forms::Form& f = Forms::Get(QLatin1String(name));
    for (vb::forms::Control* c : f.Controls.all()) {
      auto* b = dynamic_cast<vb::forms::CommandButton*>(c);
      if (!b) continue;
      QString text = b->Caption();
      text.replace(QStringLiteral("&&"), QStringLiteral("\x01")).remove(u'&').replace(u'\x01', u'&');
      QWidget* w = b->widget();
      const int need = QFontMetrics(w->font()).horizontalAdvance(text) + 8;
      if (need > w->width()) cut << QStringLiteral("%1.%2 \"%3\" %4>%5").arg(QLatin1String(name), b->Name(), text).arg(need).arg(w->width());
    }
    Forms::Unload(f);
  }
  EXPECT_TRUE(cut.isEmpty()) << cut.join(u'\n').toStdString();
}

// The IDE main window owns each dialog, so that the dialog stays in front of it.
TEST_F(WindowTest, TheIdeOwnsTheDialogs) {
  Mod_Main::MMn_VBIWH = win32::WindowRegistry::instance().registerWindow(
      win32::WindowSpec{QStringLiteral("wndclass_desked_gsk"), QStringLiteral("Microsoft Visual Basic for Applications"), 0,
                        0, win32::WS_VISIBLE | win32::WS_CAPTION, 0, QRect(0, 0, 1200, 900)});
  for (const char* name : {"Frm_LinNo", "Frm_Jump", "Frm_Trace"}) {
    vb::forms::Form& f = Forms::Get(QLatin1String(name));
    EXPECT_EQ(win32::GetWindowLong(f.hWnd(), win32::GWL_HWNDPARENT), Mod_Main::MMn_VBIWH) << name;
    Forms::Unload(f);
  }
  win32::WindowRegistry::instance().unregisterWindow(Mod_Main::MMn_VBIWH);
  Mod_Main::MMn_VBIWH = 0;
}

TEST_F(WindowTest, NoEditingCommandStaysUnavailable) {
  const QStringList missing = Connect::unavailableMembers();
  for (const char* m : {"CEv_CE_1", "CEv_CE_2", "CEv_CE_3", "CEv_CE_7", "CTE_CE_1", "CTE_CE_2", "CTE_CE_3", "CTE_CE_4",
                        "CTE_CE_5", "CTE_CE_6", "CTE_CE_7", "CTE_CE_8"})
    EXPECT_FALSE(missing.contains(QLatin1String(m))) << m;
}

TEST_F(WindowTest, LineLabelDialogLabelsTheModuleAtTheCaretOrEveryModule) {
  caret(5);
  auto& dialog = static_cast<Frm_LinNo&>(Forms::Get(QStringLiteral("Frm_LinNo")));
  EXPECT_TRUE(Mod_Main::MMn_DlgFg);
  dialog.find<vb::forms::OptionButton>(QStringLiteral("FOp_LMOpt"), 1)->setValue(true);
  dialog.FBt_Start_Click();
  EXPECT_FALSE(Forms::Find(QStringLiteral("Frm_LinNo")));
  EXPECT_FALSE(Mod_Main::MMn_DlgFg);
  EXPECT_EQ(Mod_SysInf::SysInf.get(store::SI::LNoSc), 1);
  const QStringList got = lines();
  // Numbered from each procedure's first line (the blank line above its header included).
  const int first = code()->ProcStartLine("First", 0), second = code()->ProcStartLine("Second", 0);
  EXPECT_EQ(got.at(4), QString::number(5 - first + 1) + ":     x = a");
  EXPECT_EQ(got.at(5), QString("    Const K = 1"));  // the dialog leaves Const alone
  EXPECT_EQ(got.at(9), QString::number(10 - second + 1) + ":     Second = 1");
  EXPECT_EQ(lines("Module2").at(1), QString("    y = 2"));
  EXPECT_TRUE(Mod_Ref::MRf_AnlQu.contains("Module1"));

  auto& again = static_cast<Frm_LinNo&>(Forms::Get(QStringLiteral("Frm_LinNo")));
  again.find<vb::forms::OptionButton>(QStringLiteral("FOp_SyrKb"), 1)->setValue(true);
  again.FBt_Start_Click();  // scope: all modules (the dialog opens on it)
  EXPECT_EQ(lines().at(4), QString("    x = a"));
  EXPECT_EQ(lines().at(9), QString("    Second = 1"));
}

// The line-label dialog as it opens: caption, frames and options, "設定" and every module chosen whatever scope
// was stored, the default and cancel buttons, the caret's place in the status bar; Ctrl+R and Alt+R run it.
TEST_F(WindowTest, LineLabelDialogConstantsAndKeys) {
  Mod_SysInf::SysInf.set(store::SI::LNoSc, 0);
  analyse();
  caret(5);
  auto& dialog = static_cast<Frm_LinNo&>(Forms::Get(QStringLiteral("Frm_LinNo")));
  dialog.Show();
  QCoreApplication::processEvents();
  EXPECT_EQ(dialog.Caption(), QStringLiteral(" 行ラベルの設定・解除"));
  struct Text {
    const char* control;
    int index;
    const char* caption;
  };
  const Text texts[] = {{"FOp_SyrKb", 0, "設定"},
                        {"FOp_SyrKb", 1, "解除"},
                        {"FOp_LMOpt", 0, "選択中のプロシージャ"},
                        {"FOp_LMOpt", 1, "選択中のモジュール"},
                        {"FOp_LMOpt", 2, "すべてのモジュール"},
                        {"FBt_Start", -1, "実行(&Ｒ)"},
                        {"FBt_Cancel", -1, "閉じる"}};
  for (const Text& t : texts) {
    SCOPED_TRACE(t.control);
    auto* c = dialog.find<vb::forms::Control>(QLatin1String(t.control), t.index < 0 ? std::nullopt : std::optional<int>(t.index));
    ASSERT_TRUE(c);
    EXPECT_EQ(vyxtest::controlCaption(c), QString::fromUtf8(t.caption));
  }
  QStringList frames;
  for (vb::forms::Control* c : dialog.Controls.all())
    if (auto* f = dynamic_cast<vb::forms::Frame*>(c)) frames << f->Caption();
  frames.sort();
  EXPECT_EQ(frames, (QStringList{" 処理 ", " 設定対象 "}));
  EXPECT_TRUE(dialog.find<vb::forms::OptionButton>(QStringLiteral("FOp_SyrKb"), 0)->Value());
  EXPECT_TRUE(dialog.find<vb::forms::OptionButton>(QStringLiteral("FOp_LMOpt"), 2)->Value());
  EXPECT_TRUE(dialog.find<vb::forms::CommandButton>(QStringLiteral("FBt_Start"))->Default());
  EXPECT_TRUE(dialog.find<vb::forms::CommandButton>(QStringLiteral("FBt_Cancel"))->Cancel());
  EXPECT_EQ(dialog.find<vb::forms::StatusBar>(QStringLiteral("FSb_Info"))->Panels().Item(1).Text(),
            QStringLiteral(" First - [Module1]"));
  EXPECT_FALSE(dialog.find<vb::forms::PictureBox>(QStringLiteral("FPc_Status"))->Visible());  // the progress panel
  QTest::mouseClick(dialog.find<vb::forms::CommandButton>(QStringLiteral("FBt_Cancel"))->widget(), Qt::LeftButton);
  EXPECT_FALSE(Forms::Find(QStringLiteral("Frm_LinNo")));
  EXPECT_EQ(lines(), testproject::codeLines(QString::fromUtf8(kMod1)));

  struct Key {
    const char* name;
    int shift;  // 1 Shift, 2 Ctrl, 4 Alt
    bool runs;
  };
  const Key keys[] = {{"Ctrl+R", 2, true}, {"Alt+R", 4, true}, {"Ctrl+Shift+R", 3, false}, {"R alone", 0, false}};
  for (const Key& k : keys) {
    SCOPED_TRACE(k.name);
    project({{QStringLiteral("Module1"), vbe::vbext_ct_StdModule, QString::fromUtf8(kMod1)},
             {QStringLiteral("Module2"), vbe::vbext_ct_StdModule, QStringLiteral("Sub Other()\r\n    y = 2\r\nEnd Sub")}});
    caret(5);
    auto& d = static_cast<Frm_LinNo&>(Forms::Get(QStringLiteral("Frm_LinNo")));
    int key = 'R';
    d.KeyUp(key, k.shift);
    EXPECT_EQ(!Forms::Find(QStringLiteral("Frm_LinNo")), k.runs);
    EXPECT_EQ(lines(QStringLiteral("Module2")).at(1), k.runs ? QString("2:     y = 2") : QString("    y = 2"));
    if (Forms::Find(QStringLiteral("Frm_LinNo"))) Forms::Unload(QStringLiteral("Frm_LinNo"));
  }
}

// The dialog over the caret's procedure: only that procedure, Const lines left alone; in the declarations section
// nothing. A run queues the changed module and flags the store without stamping it.
TEST_F(WindowTest, LineLabelDialogOverTheCaretsProcedure) {
  struct Case {
    const char* name;
    int caretLine;
    bool changes;
    const char* status;  // the caret's place in the status bar
  };
  const Case cases[] = {{"the caret in First", 5, true, " First - [Module1]"},
                        {"the caret in the declarations section", 1, false, " 【宣言部】 - [Module1]"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    project({{QStringLiteral("Module1"), vbe::vbext_ct_StdModule, QString::fromUtf8(kMod1)}});
    analyse();
    Mod_Ref::MRf_AnlQu.clear();
    Mod_Ref::MRf_UpdTS.clear();
    Mod_Main::MSI_UpdFg = false;
    caret(c.caretLine);
    auto& dialog = static_cast<Frm_LinNo&>(Forms::Get(QStringLiteral("Frm_LinNo")));
    dialog.Show();
    QCoreApplication::processEvents();
    EXPECT_EQ(dialog.find<vb::forms::StatusBar>(QStringLiteral("FSb_Info"))->Panels().Item(1).Text(),
              QString::fromUtf8(c.status));
    QTest::mouseClick(dialog.find<vb::forms::OptionButton>(QStringLiteral("FOp_LMOpt"), 0)->widget(), Qt::LeftButton);
    QTest::mouseClick(dialog.find<vb::forms::CommandButton>(QStringLiteral("FBt_Start"))->widget(), Qt::LeftButton);
    EXPECT_FALSE(Forms::Find(QStringLiteral("Frm_LinNo")));
    EXPECT_EQ(Mod_SysInf::SysInf.get(store::SI::LNoSc), 0);
    QStringList want = testproject::codeLines(QString::fromUtf8(kMod1));
    if (c.changes) {
      const int first = code()->ProcStartLine("First", 0);
      want[4] = QString::number(5 - first + 1) + ":     x = a";
    }
    EXPECT_EQ(lines(), want);
    EXPECT_EQ(Mod_Ref::MRf_AnlQu.contains(QStringLiteral("Module1")), c.changes);
    EXPECT_EQ(Mod_Main::MSI_UpdFg, c.changes);
    EXPECT_EQ(Mod_Ref::MRf_UpdTS, QString());
  }
}

// A line that cannot be written ends in the failure report under the places of the run that wrote it: the
// dialog's run over one module and over the project, or the command for the caret's procedure alone.
TEST_F(WindowTest, LineLabelFailuresAreReportedUnderThePlacesOfTheirRun) {
  QTemporaryDir data;
  Mod_Main::MMn_DatFd = data.path();
  struct Case {
    const char* name;
    std::function<void()> run;
    const char* code;
    QStringList chain;  // outermost first
  };
  const Case cases[] = {
      {"the dialog",
       [] {
         auto& dialog = static_cast<Frm_LinNo&>(Forms::Get(QStringLiteral("Frm_LinNo")));
         dialog.Show();
         QTest::mouseClick(dialog.find<vb::forms::CommandButton>(QStringLiteral("FBt_Start"))->widget(), Qt::LeftButton);
       },
       "Frm_LinNo -> FBt_Start_Click",
       {QStringLiteral("Frm_LinNo -> Set_LinNo"), QStringLiteral("Frm_LinNo -> Set_LNo_Lop")}},
      {"the command for the caret's procedure",
       [] { Error_Dis_E(QStringLiteral("Mod_Post -> WRec_Rcv_KeyUp"), [] { Mod_Sub::Set_LNo_Key(1); }); },
       "Mod_Post -> WRec_Rcv_KeyUp",
       {QStringLiteral("Mod_Sub -> Set_LNo_Key")}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QFile::remove(data.filePath(QStringLiteral("Logfile.txt")));
    caret(5);
    const QMetaObject::Connection refuse = QObject::connect(
        &vbe_->notifier(), &vbe::ChangeNotifier::lineReplaced, [](vbe::CodeModule*, int) { throw vb::Error(vb::ErrPermission); });
    c.run();
    QObject::disconnect(refuse);
    const vyxtest::FailureReport report = vyxtest::newestFailureReport(data.path());
    EXPECT_EQ(report.code, QString::fromUtf8(c.code));
    EXPECT_EQ(report.chain, c.chain);
    if (Forms::Find(QStringLiteral("Frm_LinNo"))) Forms::Unload(QStringLiteral("Frm_LinNo"));
  }
}

// While the dialog labels the project, its progress panel lies over the status bar with "行ラベル設定中" or
// "行ラベル解除中", the hourglass shows, and a green bar widens after each module to the part of the box done,
// reaching its whole width with the last module; then the pointer is the default again.
TEST_F(WindowTest, LineLabelRunShowsItsProgressOverTheStatusBar) {
  struct Case {
    const char* name;
    int action;  // the option of "処理": 0 set, 1 remove
    const char* caption;
  };
  const Case cases[] = {{"setting", 0, "行ラベル設定中"}, {"removing", 1, "行ラベル解除中"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    analyse();
    caret(5);
    PointerLog pointers;
    auto& dialog = static_cast<Frm_LinNo&>(Forms::Get(QStringLiteral("Frm_LinNo")));
    dialog.Show();
    QCoreApplication::processEvents();
    PanelPaints paints(dialog, pointers.last);
    ASSERT_TRUE(paints.complete());
    QTest::mouseClick(dialog.find<vb::forms::OptionButton>(QStringLiteral("FOp_SyrKb"), c.action)->widget(), Qt::LeftButton);
    QTest::mouseClick(dialog.find<vb::forms::CommandButton>(QStringLiteral("FBt_Start"))->widget(), Qt::LeftButton);
    EXPECT_FALSE(Forms::Find(QStringLiteral("Frm_LinNo")));
    ASSERT_FALSE(paints.states.empty()) << "the panel is never painted";
    const int inside = paints.states.front().boxInner;
    std::vector<int> widths;
    for (const PanelPaints::State& s : paints.states) {
      EXPECT_EQ(s.caption, QString::fromUtf8(c.caption));
      EXPECT_TRUE(s.captionFits);
      EXPECT_EQ(s.barColour, vb::forms::vbRGB(0, 255, 0));
      EXPECT_TRUE(s.barOpaque);
      EXPECT_EQ(s.pointer, 11);
      EXPECT_TRUE(s.statusBar.contains(s.panel)) << "the panel lies over the status bar";
      widths.push_back(s.bar.width());
    }
    if (widths.size() > 1 && widths.front() == 4) widths.erase(widths.begin());  // the start, when it is painted
    EXPECT_TRUE(sameWidths(widths, growingWidths(inside, 3))) << widthText(widths) << "of " << inside;
    EXPECT_EQ(pointers.all.value(pointers.all.size() - 1, -1), 0);
  }
}

TEST_F(WindowTest, LineJumpGuessesTheModuleAndSelectsTheWholeLine) {
  win32::Clipboard::SetText(QStringLiteral("C:\\src\\Module2.bas"));
  auto& jump = static_cast<Frm_Jump&>(Forms::Get(QStringLiteral("Frm_Jump")));
  auto* combo = jump.find<vb::forms::ComboBox>(QStringLiteral("FCx_MdlNm"));
  ASSERT_EQ(combo->ListCount(), 2);  // the empty module is not listed
  EXPECT_EQ(combo->Text(), QString("Module2"));
  EXPECT_EQ(vbe_->ActiveCodePane()->CodeModule()->Name(), QString("Module2"));
  for (int i = 0; i < 4; ++i)  // the list wears its flat frame
    EXPECT_TRUE(jump.find<vb::forms::PictureBox>(QStringLiteral("FCx_MdlNm%1").arg(i))) << i;
  jump.find<vb::forms::TextBox>(QStringLiteral("FTx_LinNo"))->setText(QStringLiteral("2"));
  jump.FBt_Jump_Click();
  EXPECT_FALSE(Forms::Find(QStringLiteral("Frm_Jump")));
  int sl, sc, el, ec;
  vbe_->ActiveCodePane()->GetSelection(sl, sc, el, ec);
  EXPECT_EQ((QList<int>{sl, sc, el, ec}), (QList<int>{2, 1, 2, 10}));

  // A qualified name picks its module; a number past the end closes without moving the caret.
  win32::Clipboard::SetText(QStringLiteral("Module1.First"));
  auto& second = static_cast<Frm_Jump&>(Forms::Get(QStringLiteral("Frm_Jump")));
  EXPECT_EQ(second.find<vb::forms::ComboBox>(QStringLiteral("FCx_MdlNm"))->Text(), QString("Module1"));
  caret(3, 2);
  second.find<vb::forms::TextBox>(QStringLiteral("FTx_LinNo"))->setText(QStringLiteral("99"));
  second.FBt_Jump_Click();
  vbe_->ActiveCodePane()->GetSelection(sl, sc, el, ec);
  EXPECT_EQ((QList<int>{sl, sc}), (QList<int>{3, 2}));
}

// The module list stands in the order of a sorted list box: letter case ignored, an underscore before a digit.
TEST_F(WindowTest, TheModuleListStandsInTheOrderOfASortedList) {
  const QString body = QStringLiteral("Sub S()\r\nEnd Sub");
  project({{QStringLiteral("Zeta"), vbe::vbext_ct_StdModule, body},
           {QStringLiteral("Mod1"), vbe::vbext_ct_StdModule, body},
           {QStringLiteral("mod_b"), vbe::vbext_ct_StdModule, body},
           {QStringLiteral("alpha"), vbe::vbext_ct_StdModule, body},
           {QStringLiteral("Mod_A"), vbe::vbext_ct_StdModule, body}});
  auto& jump = static_cast<Frm_Jump&>(Forms::Get(QStringLiteral("Frm_Jump")));
  auto* combo = jump.find<vb::forms::ComboBox>(QStringLiteral("FCx_MdlNm"));
  QStringList shown;
  for (int i = 0; i < combo->ListCount(); ++i) shown << combo->List(i);
  EXPECT_EQ(shown, (QStringList{"alpha", "Mod_A", "mod_b", "Mod1", "Zeta"}));
}

// A path copied on this desktop separates its folders by "/", one copied from Windows by "\\": either way the file
// name without its extension picks the module; a name that no module has leaves the caret's module.
TEST_F(WindowTest, ACopiedPathPicksItsModuleWhicheverSeparatorItUses) {
  struct Case {
    const char* clipboard;
    const char* module;
  };
  // Each module picked differs from the one before, whose code window the pick showed: the caret's module.
  const Case cases[] = {{"/home/u/src/Other.bas", "Module1"},  // the caret stands in Module1
                        {"C:\\src\\Module2.bas", "Module2"},
                        {"/home/u/src/Module1.bas", "Module1"},
                        {"/home/u.v/src.old/Module2", "Module2"},
                        {"../src/Module1.bas", "Module1"},
                        {"C:\\src/Module2.bas", "Module2"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.clipboard);
    caret(3, 2);
    win32::Clipboard::SetText(QString::fromUtf8(c.clipboard));
    auto& jump = static_cast<Frm_Jump&>(Forms::Get(QStringLiteral("Frm_Jump")));
    EXPECT_EQ(jump.find<vb::forms::ComboBox>(QStringLiteral("FCx_MdlNm"))->Text(), QString::fromUtf8(c.module));
    EXPECT_EQ(vbe_->ActiveCodePane()->CodeModule()->Name(), QString::fromUtf8(c.module));
    Forms::Unload(QStringLiteral("Frm_Jump"));
  }
}

// A module chosen from the drop-down list shows its code window and leaves the keyboard in the emptied line box; the
// window's own check does not close it for that. Esc then jumps to the line typed, in the module chosen.
TEST_F(WindowTest, AModuleChosenFromTheListKeepsTheWindowAndEscJumpsThere) {
  caret(3, 2);
  auto& jump = static_cast<Frm_Jump&>(Forms::Get(QStringLiteral("Frm_Jump")));
  jump.Show();
  QApplication::setActiveWindow(jump.window());
  auto* box = jump.find<vb::forms::TextBox>(QStringLiteral("FTx_LinNo"));
  auto* combo = jump.find<vb::forms::ComboBox>(QStringLiteral("FCx_MdlNm"));
  ASSERT_EQ(combo->Text(), QStringLiteral("Module1"));
  box->setText(QStringLiteral("7"));
  QWidget* list = combo->widget();
  list->setFocus();
  QTest::keyClick(list, Qt::Key_Down);  // the next module of the sorted list
  ASSERT_EQ(combo->Text(), QStringLiteral("Module2"));
  EXPECT_EQ(vbe_->ActiveCodePane()->CodeModule()->Name(), QStringLiteral("Module2"));
  EXPECT_EQ(box->Text(), QString());
  QWidget* edit = box->widget();
  EXPECT_TRUE(edit->hasFocus());
  int ticks = 0;
  jump.find<vb::forms::Timer>(QStringLiteral("FTm_Check"))->Tick.connect([&ticks] { ++ticks; });
  ASSERT_TRUE(QTest::qWaitFor([&] { return ticks >= 2; }, 2000));
  ASSERT_NE(Forms::Find(QStringLiteral("Frm_Jump")), nullptr) << "closed by its own check";
  QTest::keyClicks(edit, QStringLiteral("2"));
  QTest::keyClick(edit, Qt::Key_Escape);
  EXPECT_FALSE(Forms::Find(QStringLiteral("Frm_Jump")));
  int sl, sc, el, ec;
  vbe_->ActiveCodePane()->GetSelection(sl, sc, el, ec);
  EXPECT_EQ(vbe_->ActiveCodePane()->CodeModule()->Name(), QStringLiteral("Module2"));
  EXPECT_EQ((QList<int>{sl, sc, el, ec}), (QList<int>{2, 1, 2, 10}));  // "    y = 2" whole
}

// The line-jump window as the user sees it, and the ways to jump: Enter, Ctrl+J, Alt+J and Esc (the button is the
// cancel button) all jump; a clipboard text beginning with its only point is compared whole; without a match the
// caret's module is chosen; another window in front closes it within its 300 ms check, without a jump.
TEST_F(WindowTest, LineJumpWindowLayoutKeysAndClosing) {
  {
    auto& jump = static_cast<Frm_Jump&>(Forms::Get(QStringLiteral("Frm_Jump")));
    EXPECT_EQ(jump.Caption(), QStringLiteral(" 行ジャンプ"));
    EXPECT_TRUE(Mod_Main::MMn_DlgFg);
    struct Text {
      const char* control;
      const char* caption;
    };
    for (const Text& t : {Text{"FLb_MdlNm", "対象モジュール"}, Text{"FLb_LinNo", "行番号"}})
      EXPECT_EQ(jump.find<vb::forms::Label>(QLatin1String(t.control))->Caption(), QString::fromUtf8(t.caption));
    auto* button = jump.find<vb::forms::CommandButton>(QStringLiteral("FBt_Jump"));
    EXPECT_EQ(button->Caption(), QStringLiteral("ジャンプ(&J)"));
    EXPECT_TRUE(button->Cancel());
    auto* box = jump.find<vb::forms::TextBox>(QStringLiteral("FTx_LinNo"));
    EXPECT_EQ(box->MaxLength(), 6);
    EXPECT_EQ(box->Alignment(), 2);
    EXPECT_TRUE(box->Font().Bold());
    EXPECT_EQ(box->Text(), QString());
    EXPECT_EQ(jump.find<vb::forms::Timer>(QStringLiteral("FTm_Check"))->Interval(), 300);
    Forms::Unload(QStringLiteral("Frm_Jump"));
    EXPECT_FALSE(Mod_Main::MMn_DlgFg);
  }
  struct Case {
    const char* name;
    int key;
    int shift;  // 1 Shift, 2 Ctrl, 4 Alt
    bool jumps;
  };
  const std::vector<Case> cases = {{"Enter", 13, 0, true},     {"Shift+Enter", 13, 1, true}, {"Ctrl+J", 'J', 2, true},
                                   {"Alt+J", 'J', 4, true},    {"Ctrl+Shift+J", 'J', 3, false},
                                   {"J alone", 'J', 0, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    win32::Clipboard::SetText(QStringLiteral(".Module2"));  // compared whole: no module of that name
    caret(3, 2);
    auto& jump = static_cast<Frm_Jump&>(Forms::Get(QStringLiteral("Frm_Jump")));
    EXPECT_EQ(jump.find<vb::forms::ComboBox>(QStringLiteral("FCx_MdlNm"))->Text(), QString("Module1"));
    jump.find<vb::forms::TextBox>(QStringLiteral("FTx_LinNo"))->setText(QStringLiteral("5"));
    int key = c.key;
    jump.KeyUp(key, c.shift);
    int sl, sc, el, ec;
    vbe_->ActiveCodePane()->GetSelection(sl, sc, el, ec);
    EXPECT_EQ(sl, c.jumps ? 5 : 3);
    EXPECT_EQ(!Forms::Find(QStringLiteral("Frm_Jump")), c.jumps);
    if (Forms::Find(QStringLiteral("Frm_Jump"))) Forms::Unload(QStringLiteral("Frm_Jump"));
  }
  // Another window in front: the next check closes the window and the caret stays.
  caret(3, 2);
  auto& jump = static_cast<Frm_Jump&>(Forms::Get(QStringLiteral("Frm_Jump")));
  jump.find<vb::forms::TextBox>(QStringLiteral("FTx_LinNo"))->setText(QStringLiteral("5"));
  const qintptr other = win32::WindowRegistry::instance().registerWindow(
      win32::WindowSpec{QStringLiteral("Other"), QStringLiteral("Other"), 0, 0, win32::WS_VISIBLE, 0, QRect(0, 0, 10, 10)});
  win32::WindowRegistry::instance().activate(other);
  jump.find<vb::forms::Timer>(QStringLiteral("FTm_Check"))->Tick();
  EXPECT_FALSE(Forms::Find(QStringLiteral("Frm_Jump")));
  int sl, sc, el, ec;
  vbe_->ActiveCodePane()->GetSelection(sl, sc, el, ec);
  EXPECT_EQ(sl, 3);
}

// The line box shows the longest number it takes whole: six digits typed into it fit between its frame and margins
// in the box's own font (bold, the entry fields' size), so neither end is scrolled out of sight. Under a window
// manager the X server types them into the box that has the focus.
TEST_F(WindowTest, LineJumpBoxShowsSixDigitsWhole) {
  auto& jump = static_cast<Frm_Jump&>(Forms::Get(QStringLiteral("Frm_Jump")));
  // The bare desktop of a test may put no window of the IDE in front: the window stays for the test.
  jump.find<vb::forms::Timer>(QStringLiteral("FTm_Check"))->setEnabled(false);
  jump.Show();
  auto* box = jump.find<vb::forms::TextBox>(QStringLiteral("FTx_LinNo"));
  auto* edit = qobject_cast<QLineEdit*>(box->widget());
  ASSERT_NE(edit, nullptr);
  if (QGuiApplication::platformName() == QLatin1String("xcb")) {
#ifdef VYX_HAVE_XCB
    vyxtest::waitFramed(jump);
    vyxtest::desktop::bringToFront(jump.window());
    ASSERT_TRUE(vyxtest::desktop::typeKeys({'1', '2', '3', '4', '5', '6'})) << "the X server makes no input";
    for (int i = 0; i < 100 && box->Text().size() < 6; ++i) QTest::qWait(20);
#else
    GTEST_SKIP() << "built without xcb: no input from the X server";
#endif
  } else {
    edit->setFocus();
    QTest::keyClicks(edit, QStringLiteral("123456"));
  }
  ASSERT_EQ(box->Text(), QString("123456"));
  EXPECT_TRUE(edit->font().bold());
  // The text area: the box less its frame, its text margins and the 2 pixels a side the line edit keeps free.
  QStyleOptionFrame frame;
  frame.initFrom(edit);
  frame.rect = edit->rect();
  frame.lineWidth = edit->hasFrame() ? edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &frame, edit) : 0;
  const QRect area = edit->style()
                         ->subElementRect(QStyle::SE_LineEditContents, &frame, edit)
                         .marginsRemoved(edit->textMargins())
                         .adjusted(2, 0, -2, 0);
  const int width = QFontMetrics(edit->font()).horizontalAdvance(box->Text());
  EXPECT_LE(width + 1, area.width()) << "six digits " << width << " px and the caret in a text area of " << area.width();
  // As drawn: the digits' ink inside the text area spans the text's whole width (a digit scrolled out or cut off
  // leaves less).
  const QImage drawn = edit->grab().toImage();
  int from = drawn.width(), to = -1;
  for (int y = area.top(); y <= area.bottom(); ++y)
    for (int x = area.left(); x <= area.right(); ++x)
      if (qGray(drawn.pixel(x, y)) < 96) from = std::min(from, x), to = std::max(to, x);
  ASSERT_GE(to, from) << "no digits drawn";
  const int ink = QFontMetrics(edit->font()).tightBoundingRect(box->Text()).width();
  EXPECT_GE(to - from + 1, ink - 2) << "the digits are drawn from " << from << " to " << to << ", their ink " << ink << " px";
  // The window grew with its box: the jump button and the image button over it stay whole inside the window.
  QWidget* top = jump.window();
  for (const char* name : {"FBt_Jump", "IB_FBt_Jump"}) {
    auto* control = jump.find<vb::forms::Control>(QLatin1String(name));
    ASSERT_TRUE(control) << name;
    const QWidget* w = control->widget();
    const QRect at(w->mapTo(top, QPoint(0, 0)), w->size());
    EXPECT_TRUE(top->rect().contains(at)) << name << " at " << at.x() << "," << at.y() << " " << at.width() << "x"
                                          << at.height() << " in a window " << top->width() << " wide";
  }
}

TEST_F(WindowTest, TraceLinesAreSetAfterTheHeaderReplacedAndRemoved) {
  analyse();
  caret(5);
  auto& trace = static_cast<Frm_Trace&>(Forms::Get(QStringLiteral("Frm_Trace")));
  trace.find<vb::forms::TextBox>(QStringLiteral("FTx_State"))->setText(QStringLiteral("Debug.Print \"%mn.%PN\""));
  trace.find<vb::forms::CheckBox>(QStringLiteral("FCk_TPOpt"), 1)->setValue(1);
  trace.find<vb::forms::OptionButton>(QStringLiteral("FOp_TMOpt"), 1)->setValue(true);
  trace.FBt_Start_Click();
  EXPECT_EQ(lines().at(4), QString("Debug.Print \"Module1.First\"    ' %%TraceLine"));
  EXPECT_EQ(lines().at(10), QString("Debug.Print \"Module1.Second\"    ' %%TraceLine"));
  EXPECT_EQ(lines("Module2").at(1), QString("    y = 2"));
  EXPECT_EQ(vb::RTrim(Mod_SysInf::SysInf.get(store::SI::TraStm)), QString("Debug.Print \"%mn.%PN\""));

  analyse();
  trace.find<vb::forms::TextBox>(QStringLiteral("FTx_State"))->setText(QStringLiteral("Log \"%PN\""));
  trace.FBt_Start_Click();
  EXPECT_EQ(lines().at(4), QString("Log \"First\"    ' %%TraceLine"));
  EXPECT_EQ(lines().size(), 13);

  analyse();
  trace.find<vb::forms::OptionButton>(QStringLiteral("FOp_SyrKb"), 1)->setValue(true);
  trace.find<vb::forms::OptionButton>(QStringLiteral("FOp_TMOpt"), 2)->setValue(true);
  trace.FBt_Start_Click();
  EXPECT_EQ(lines(), testproject::codeLines(QString::fromUtf8(kMod1)));
}

// The template's placeholders are found ignoring letter case only: written in full-width letters they are text.
TEST_F(WindowTest, TracePlaceholdersInFullWidthLettersAreOrdinaryText) {
  struct Case {
    const char* stored;
    const char* written;  // before the marker
  };
  const Case cases[] = {{"Log \"％ＭＮ.％ＰＮ\"", "Log \"％ＭＮ.％ＰＮ\""},
                        {"Log \"%ＭＮ.%ｐｎ\"", "Log \"%ＭＮ.%ｐｎ\""},
                        {"Log \"%Mn.%pN\"", "Log \"Module1.First\""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    project({{QStringLiteral("Module1"), vbe::vbext_ct_StdModule, QString::fromUtf8(kMod1)}});
    analyse();
    caret(5);
    auto& trace = static_cast<Frm_Trace&>(Forms::Get(QStringLiteral("Frm_Trace")));
    trace.find<vb::forms::TextBox>(QStringLiteral("FTx_State"))->setText(QString::fromUtf8(c.stored));
    trace.find<vb::forms::CheckBox>(QStringLiteral("FCk_TPOpt"), 1)->setValue(1);
    trace.find<vb::forms::OptionButton>(QStringLiteral("FOp_TMOpt"), 0)->setValue(true);
    trace.FBt_Start_Click();
    EXPECT_EQ(lines().at(4), QString::fromUtf8(c.written) + QStringLiteral("    ' %%TraceLine"));
    if (Forms::Find(QStringLiteral("Frm_Trace"))) Forms::Unload(QStringLiteral("Frm_Trace"));
  }
}

// A run that finds the trace line it would write still records the procedure as changed; a template of blanks is
// a template (only an empty box is refused): the line written is the marker alone.
TEST_F(WindowTest, TraceRunsRecordEveryLineTheyWrite) {
  analyse();
  caret(5);
  auto& trace = static_cast<Frm_Trace&>(Forms::Get(QStringLiteral("Frm_Trace")));
  trace.find<vb::forms::TextBox>(QStringLiteral("FTx_State"))->setText(QStringLiteral("Log \"%PN\""));
  trace.find<vb::forms::CheckBox>(QStringLiteral("FCk_TPOpt"), 1)->setValue(1);
  trace.FBt_Start_Click();
  const QStringList once = lines();
  EXPECT_EQ(once.at(4), QString("Log \"First\"    ' %%TraceLine"));

  analyse();
  Mod_Ref::MRf_AnlQu.clear();
  Mod_Main::MSI_UpdFg = false;
  Mod_Ref::MRf_UpdTS.clear();
  trace.FBt_Start_Click();
  EXPECT_EQ(lines(), once);
  EXPECT_TRUE(Mod_Ref::MRf_AnlQu.contains(QStringLiteral("Module1")));
  EXPECT_TRUE(Mod_Main::MSI_UpdFg);
  EXPECT_EQ(Mod_Ref::MRf_UpdTS, QStringLiteral("260305090703"));

  analyse();
  trace.find<vb::forms::TextBox>(QStringLiteral("FTx_State"))->setText(QStringLiteral("   "));
  trace.FBt_Start_Click();
  EXPECT_TRUE(boxes.empty());
  EXPECT_EQ(lines().at(4), QString("    ' %%TraceLine"));
  EXPECT_EQ(lines().size(), once.size());
}

// The template box takes a template of any length as it is typed; what is stored, and so what is written into
// the code, is its first 100 characters.
TEST_F(WindowTest, TraceTemplateTypedAtAnyLengthIsStoredCutTo100Characters) {
  struct Case {
    const char* name;
    int length;
  };
  const Case cases[] = {{"exactly 100", 100}, {"one more", 101}, {"far longer", 160}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    project({{QStringLiteral("Module1"), vbe::vbext_ct_StdModule, QString::fromUtf8(kMod1)}});
    analyse();
    caret(5);
    const QString head = QStringLiteral("Log \"%PN\" ");
    const QString typed = head + QString(c.length - head.size(), u'x');
    Frm_Trace& trace = shownTrace();
    auto* box = trace.find<vb::forms::TextBox>(QStringLiteral("FTx_State"));
    box->setText(QString());
    QTest::keyClicks(box->widget(), typed);
    EXPECT_EQ(box->Text(), typed);
    trace.find<vb::forms::CheckBox>(QStringLiteral("FCk_TPOpt"), 1)->setValue(1);
    QTest::mouseClick(trace.find<vb::forms::CommandButton>(QStringLiteral("FBt_Start"))->widget(), Qt::LeftButton);
    const QString stored = typed.left(100);
    EXPECT_EQ(vb::RTrim(Mod_SysInf::SysInf.get(store::SI::TraStm)), stored);
    EXPECT_EQ(lines().at(4), QString(stored).replace(QStringLiteral("%PN"), QStringLiteral("First")) +
                                 QStringLiteral("    ' %%TraceLine"));
    EXPECT_EQ(box->Text(), typed);  // the box keeps what was typed
    Forms::Unload(trace);
  }
}

// The trace window as it opens: caption, frame, captions of every control, the template and the target kinds
// from the settings, "設定" and the caret's procedure chosen, and the caret's place in the status bar.
TEST_F(WindowTest, TraceWindowConstantsAndItsFirstState) {
  auto& si = Mod_SysInf::SysInf;
  si.set(store::SI::TraStm, QStringLiteral("Log \"%MN\""));
  si.set(store::SI::TraSc, 2);
  si.set(store::SI::TraKd, 1, 0);
  si.set(store::SI::TraKd, 0, 1);
  si.set(store::SI::TraKd, 1, 2);
  analyse();
  caret(5);
  auto& trace = static_cast<Frm_Trace&>(Forms::Get(QStringLiteral("Frm_Trace")));
  trace.Show();
  QCoreApplication::processEvents();
  EXPECT_EQ(trace.Caption(), QStringLiteral(" 実行トレース文の設定・解除"));
  EXPECT_EQ(trace.BorderStyle(), 4);
  EXPECT_FALSE(trace.MinButton());
  EXPECT_FALSE(trace.MaxButton());
  EXPECT_FALSE(trace.ShowInTaskbar());
  EXPECT_EQ(trace.Width(), 7950);
  EXPECT_GE(trace.Height(), 2625);  // the frame drawn here may be taller than the one the window was designed on
  EXPECT_TRUE(Mod_Main::MMn_DlgFg);
  struct Text {
    const char* control;
    int index;
    const char* caption;
  };
  const Text texts[] = {
      {"FLb_Title", -1, "設定文(&1)"},
      {"FLb_Guide", -1, "（可変パラメタ） %MN→モジュール名  %PN → プロシージャ名"},
      {"FFr_SyrKb", -1, " 処理 "},
      {"FOp_SyrKb", 0, "設定"},
      {"FOp_SyrKb", 1, "解除"},
      {"FFr_TMOpt", -1, " 設定範囲 "},
      {"FOp_TMOpt", 0, "選択中のプロシージャ"},
      {"FOp_TMOpt", 1, "選択中のモジュール"},
      {"FOp_TMOpt", 2, "すべてのモジュール"},
      {"FFr_TPOpt", -1, " 設定対象プロシージャ "},
      {"FCk_TPOpt", 0, "イベントプロシージャ"},
      {"FCk_TPOpt", 1, "標準プロシージャ"},
      {"FCk_TPOpt", 2, "プロパティプロシージャ"},
      {"FBt_Start", -1, "実行(&Ｒ)"},
      {"FBt_Cancel", -1, "閉じる"},
      {"FLb_Status", -1, "情報取得中"},
      {"FMn_MemRI", -1, "プロシージャ実行統計(&P)"},
      {"FMn_SetIf", -1, "実行統計取得文設定(&S)"},
      {"FMn_CpyIf", -1, "実行統計コピー(&C)"},
  };
  for (const Text& t : texts) {
    SCOPED_TRACE(t.control);
    auto* c = trace.find<vb::forms::Control>(QLatin1String(t.control), t.index < 0 ? std::nullopt : std::optional<int>(t.index));
    ASSERT_TRUE(c);
    EXPECT_EQ(vyxtest::controlCaption(c), QString::fromUtf8(t.caption));
  }
  EXPECT_EQ(trace.find<vb::forms::Label>(QStringLiteral("FLb_Guide"))->Alignment(), 1);
  for (const char* label : {"FLb_Title", "FLb_Guide"})
    EXPECT_EQ(trace.find<vb::forms::Label>(QLatin1String(label))->Font().Size(), 9) << label;
  EXPECT_TRUE(trace.find<vb::forms::CommandButton>(QStringLiteral("FBt_Start"))->Default());
  EXPECT_TRUE(trace.find<vb::forms::CommandButton>(QStringLiteral("FBt_Cancel"))->Cancel());
  EXPECT_FALSE(trace.find<vb::forms::PictureBox>(QStringLiteral("FPc_Status"))->Visible());
  EXPECT_EQ(trace.find<vb::forms::TextBox>(QStringLiteral("FTx_State"))->Text(), QStringLiteral("Log \"%MN\""));
  EXPECT_TRUE(trace.find<vb::forms::OptionButton>(QStringLiteral("FOp_SyrKb"), 0)->Value());
  EXPECT_TRUE(trace.find<vb::forms::OptionButton>(QStringLiteral("FOp_TMOpt"), 0)->Value());  // not the stored 2
  const int kinds[] = {1, 0, 1};
  for (int i = 0; i < 3; ++i) EXPECT_EQ(trace.find<vb::forms::CheckBox>(QStringLiteral("FCk_TPOpt"), i)->Value(), kinds[i]) << i;
  auto* bar = trace.find<vb::forms::StatusBar>(QStringLiteral("FSb_Info"));
  EXPECT_EQ(bar->Panels().Item(1).Text(), QStringLiteral(" First - [Module1]"));
  Forms::Unload(trace);
  EXPECT_FALSE(Mod_Main::MMn_DlgFg);

  // In the declarations section the status bar names it; a developer's empty template becomes the logging call.
  si.set(store::SI::TraStm, QString());
  Mod_Main::MMn_DevMd = true;
  caret(1);
  auto& again = static_cast<Frm_Trace&>(Forms::Get(QStringLiteral("Frm_Trace")));
  again.Show();
  QCoreApplication::processEvents();
  EXPECT_EQ(again.find<vb::forms::StatusBar>(QStringLiteral("FSb_Info"))->Panels().Item(1).Text(),
            QStringLiteral(" 【宣言部】 - [Module1]"));
  EXPECT_EQ(again.find<vb::forms::TextBox>(QStringLiteral("FTx_State"))->Text(), QStringLiteral("Srv_Log_Out \"%MN -> %PN\""));
  Forms::Unload(again);
  Mod_Main::MMn_DevMd = false;
  auto& plain = static_cast<Frm_Trace&>(Forms::Get(QStringLiteral("Frm_Trace")));
  EXPECT_EQ(plain.find<vb::forms::TextBox>(QStringLiteral("FTx_State"))->Text(), QString());
}

// "解除" greys the kind frame and its boxes (a removal takes every trace line), "設定" gives them back; the
// statistics item fills the window for a statistics run over every module without running it.
TEST_F(WindowTest, TraceWindowOptionsAndTheStatisticsTemplate) {
  auto& trace = static_cast<Frm_Trace&>(Forms::Get(QStringLiteral("Frm_Trace")));
  trace.Show();
  auto kindsEnabled = [&] {
    QList<bool> on{trace.find<vb::forms::Frame>(QStringLiteral("FFr_TPOpt"))->Enabled()};
    for (int i = 0; i < 3; ++i) on << trace.find<vb::forms::CheckBox>(QStringLiteral("FCk_TPOpt"), i)->Enabled();
    return on;
  };
  EXPECT_EQ(kindsEnabled(), (QList<bool>{true, true, true, true}));
  QTest::mouseClick(trace.find<vb::forms::OptionButton>(QStringLiteral("FOp_SyrKb"), 1)->widget(), Qt::LeftButton);
  EXPECT_EQ(kindsEnabled(), (QList<bool>{false, false, false, false}));
  QTest::mouseClick(trace.find<vb::forms::OptionButton>(QStringLiteral("FOp_SyrKb"), 0)->widget(), Qt::LeftButton);
  EXPECT_EQ(kindsEnabled(), (QList<bool>{true, true, true, true}));

  QTest::mouseClick(trace.find<vb::forms::OptionButton>(QStringLiteral("FOp_SyrKb"), 1)->widget(), Qt::LeftButton);
  trace.find<vb::forms::Menu>(QStringLiteral("FMn_SetIf"))->action()->trigger();
  EXPECT_EQ(trace.find<vb::forms::TextBox>(QStringLiteral("FTx_State"))->Text(),
            QStringLiteral("Set_Trace_Info \"%MN\", \"%PN\""));
  EXPECT_TRUE(trace.find<vb::forms::OptionButton>(QStringLiteral("FOp_SyrKb"), 0)->Value());
  EXPECT_TRUE(trace.find<vb::forms::OptionButton>(QStringLiteral("FOp_TMOpt"), 2)->Value());
  for (int i = 0; i < 3; ++i) EXPECT_EQ(trace.find<vb::forms::CheckBox>(QStringLiteral("FCk_TPOpt"), i)->Value(), 1) << i;
  EXPECT_EQ(lines(), testproject::codeLines(QString::fromUtf8(kMod1)));  // prepared, not run
  EXPECT_TRUE(messages.isEmpty());
}

// Ctrl+R and Alt+R run the window like its button; other shifts do not.
TEST_F(WindowTest, TraceWindowRunsOnCtrlROrAltR) {
  struct Case {
    const char* name;
    int shift;  // 1 Shift, 2 Ctrl, 4 Alt
    bool runs;
  };
  const Case cases[] = {{"Ctrl+R", 2, true}, {"Alt+R", 4, true}, {"Ctrl+Shift+R", 3, false}, {"R alone", 0, false},
                        {"Ctrl+Alt+R", 6, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    messages.clear();
    auto& trace = static_cast<Frm_Trace&>(Forms::Get(QStringLiteral("Frm_Trace")));
    trace.find<vb::forms::TextBox>(QStringLiteral("FTx_State"))->setText(QString());  // a run shows its refusal
    int key = 'R';
    trace.KeyUp(key, c.shift);
    EXPECT_EQ(messages.size(), c.runs ? 1 : 0);
    Forms::Unload(trace);
  }
}

// Enter pressed on the check box just clicked runs the window through its default button, 実行.
TEST_F(WindowTest, EnterOnACheckBoxOfTheTraceWindowRunsIt) {
  analyse();
  caret(5);
  Frm_Trace& trace = shownTrace();
  trace.find<vb::forms::TextBox>(QStringLiteral("FTx_State"))->setText(QStringLiteral("Log \"%PN\""));
  QTest::mouseClick(trace.find<vb::forms::OptionButton>(QStringLiteral("FOp_TMOpt"), 1)->widget(), Qt::LeftButton);
  auto* standard = trace.find<vb::forms::CheckBox>(QStringLiteral("FCk_TPOpt"), 1);
  standard->setValue(0);
  QTest::mouseClick(standard->widget(), Qt::LeftButton);
  ASSERT_EQ(standard->Value(), 1);
  ASSERT_EQ(QApplication::focusWidget(), standard->widget());
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  EXPECT_EQ(lines().at(4), QString("Log \"First\"    ' %%TraceLine"));
  EXPECT_EQ(standard->Value(), 1);
  Forms::Unload(trace);
}

// The two refusals of a run: their text, the exclamation icon, the window as owner, and the focus on the control
// to fill in; nothing is written to the code or the settings.
TEST_F(WindowTest, TraceRunNeedsATemplateAndAKind) {
  auto& trace = static_cast<Frm_Trace&>(Forms::Get(QStringLiteral("Frm_Trace")));
  trace.Show();
  QCoreApplication::processEvents();
  auto* box = trace.find<vb::forms::TextBox>(QStringLiteral("FTx_State"));
  box->setText(QString());
  QTest::mouseClick(trace.find<vb::forms::CommandButton>(QStringLiteral("FBt_Start"))->widget(), Qt::LeftButton);
  EXPECT_EQ(trace.ActiveControl(), box);
  box->setText(QStringLiteral("x"));
  for (int i = 0; i < 3; ++i) trace.find<vb::forms::CheckBox>(QStringLiteral("FCk_TPOpt"), i)->setValue(0);
  QTest::mouseClick(trace.find<vb::forms::CommandButton>(QStringLiteral("FBt_Start"))->widget(), Qt::LeftButton);
  EXPECT_EQ(trace.ActiveControl(), trace.find<vb::forms::CheckBox>(QStringLiteral("FCk_TPOpt"), 0));
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_TRUE(boxes.at(0).text.contains("設定文が指定されていません。"));
  EXPECT_TRUE(boxes.at(1).text.contains("対象プロシージャが指定されていません。"));
  for (const Box& b : boxes) {
    EXPECT_EQ(b.icon, 48);
    EXPECT_EQ(b.owner, trace.hWnd());
  }
  EXPECT_EQ(lines(), testproject::codeLines(QString::fromUtf8(kMod1)));
  EXPECT_EQ(vb::RTrim(Mod_SysInf::SysInf.get(store::SI::TraStm)), QString());
  EXPECT_TRUE(Forms::Find(QStringLiteral("Frm_Trace")));
}

// Which procedures a run gives a trace line, by scope, ticked kinds and developer mode: never the module
// Mod_Trace, never the declarations section; the developer's own entry points only outside developer mode.
TEST_F(WindowTest, TraceLinesGoIntoTheProceduresOfTheScopeAndKinds) {
  const QString mod1 = QStringLiteral(
      "Option Explicit\r\n\r\nPublic Sub First(a As Long, _\r\n                 b As Long)\r\n    x = a\r\nEnd Sub\r\n\r\n"
      "Private Function Second() As Long\r\n    Second = 1\r\nEnd Function\r\n\r\n"
      "Public Property Get Value() As Long\r\n    Value = 1\r\nEnd Property\r\n\r\nSub Chk_Comment()\r\nEnd Sub");
  struct Case {
    const char* name;
    int scope;
    int caretLine;
    int kinds[3];  // event, standard, property
    bool developer;
    QStringList traced;  // "module.member" of every trace line written
  };
  const QStringList all = {"Class1.Class_Initialize", "Mod_Entry.Entry", "Module1.Chk_Comment", "Module1.First",
                           "Module1.Second", "Module1.Value(Get)"};
  const Case cases[] = {
      {"the caret's procedure", 0, 5, {1, 1, 1}, false, {"Module1.First"}},
      {"the caret in the declarations section", 0, 1, {1, 1, 1}, false, {}},
      {"the caret's module, standard procedures", 1, 5, {0, 1, 0}, false,
       {"Module1.Chk_Comment", "Module1.First", "Module1.Second"}},
      {"the caret's module, property procedures", 1, 5, {0, 0, 1}, false, {"Module1.Value(Get)"}},
      {"every module, event procedures", 2, 5, {1, 0, 0}, false, {"Class1.Class_Initialize"}},
      {"every module, every kind", 2, 5, {1, 1, 1}, false, all},
      {"every module in developer mode", 2, 5, {1, 1, 1}, true,
       {"Class1.Class_Initialize", "Module1.First", "Module1.Second", "Module1.Value(Get)"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    project({{QStringLiteral("Module1"), vbe::vbext_ct_StdModule, mod1},
             {QStringLiteral("Class1"), vbe::vbext_ct_ClassModule,
              QStringLiteral("Private Sub Class_Initialize()\r\n    n = 1\r\nEnd Sub")},
             {QStringLiteral("Mod_Trace"), vbe::vbext_ct_StdModule, QStringLiteral("Sub Keep()\r\n    k = 1\r\nEnd Sub")},
             {QStringLiteral("Mod_Entry"), vbe::vbext_ct_StdModule, QStringLiteral("Sub Entry()\r\nEnd Sub")}});
    analyse();
    caret(c.caretLine);
    Mod_Main::MMn_DevMd = c.developer;
    Mod_Ref::MRf_AnlQu.clear();
    Mod_Main::MSI_UpdFg = false;
    auto& trace = static_cast<Frm_Trace&>(Forms::Get(QStringLiteral("Frm_Trace")));
    trace.Show();
    trace.find<vb::forms::TextBox>(QStringLiteral("FTx_State"))->setText(QStringLiteral("T \"%MN.%PN\""));
    QTest::mouseClick(trace.find<vb::forms::OptionButton>(QStringLiteral("FOp_TMOpt"), c.scope)->widget(), Qt::LeftButton);
    for (int i = 0; i < 3; ++i) trace.find<vb::forms::CheckBox>(QStringLiteral("FCk_TPOpt"), i)->setValue(c.kinds[i]);
    QTest::mouseClick(trace.find<vb::forms::CommandButton>(QStringLiteral("FBt_Start"))->widget(), Qt::LeftButton);
    EXPECT_TRUE(Forms::Find(QStringLiteral("Frm_Trace")));  // the window stays open after a run
    QStringList traced, queued;
    for (const char* m : {"Module1", "Class1", "Mod_Trace", "Mod_Entry"})
      for (const QString& line : lines(QLatin1String(m)))
        if (line.endsWith(QStringLiteral("    ' %%TraceLine")))
          traced << line.section(u'"', 1, 1);
    traced.sort();
    EXPECT_EQ(traced, c.traced);
    // Every module written is queued for analysis, stamped and flagged.
    for (const QString& t : c.traced) EXPECT_TRUE(Mod_Ref::MRf_AnlQu.contains(t.section(u'.', 0, 0))) << t.toStdString();
    EXPECT_EQ(Mod_Main::MSI_UpdFg, !c.traced.isEmpty());
    if (!c.traced.isEmpty()) {
      EXPECT_EQ(Mod_Ref::MRf_UpdTS, QStringLiteral("260305090703"));
    }
    EXPECT_EQ(Mod_SysInf::SysInf.get(store::SI::TraSc), c.scope);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(Mod_SysInf::SysInf.get(store::SI::TraKd, i), c.kinds[i]) << i;
    Forms::Unload(trace);
  }
  Mod_Main::MMn_DevMd = false;
}

// While the trace window works through the modules, its progress panel lies over the status bar, 6 pixels
// in from the bar's corner, as wide as the bar's first panel less 8 pixels and as high as the bar less 10, with
// "トレース文設定中" or "トレース文解除中" at its corner, the white box beside the label (6 pixels apart) filling
// the rest, and the blue bar in it: 4 pixels wide at the start, then the part of the box's inner width done after
// each module, under the hourglass. The panel wears the button face the window's common set-up gives it. The window stays open; the panel is hidden again and the pointer is the default.
TEST_F(WindowTest, TraceRunShowsItsProgressOverTheStatusBar) {
  struct Case {
    const char* name;
    int action;  // the option of "処理": 0 set, 1 remove
    const char* caption;
  };
  const Case cases[] = {{"setting", 0, "トレース文設定中"}, {"removing", 1, "トレース文解除中"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    analyse();
    caret(5);
    PointerLog pointers;
    Frm_Trace& trace = shownTrace();
    PanelPaints paints(trace, pointers.last);
    ASSERT_TRUE(paints.complete());
    startTrace(trace, c.action);
    EXPECT_TRUE(messages.isEmpty()) << messages.join(u'/').toStdString();
    ASSERT_FALSE(paints.states.empty()) << "the panel is never painted";
    const PanelPaints::State& first = paints.states.front();
    EXPECT_EQ(first.panel.topLeft(), first.statusBar.topLeft() + QPoint(6, 6));
    EXPECT_EQ(first.panel.width(), first.firstStatusPanel - 8);
    EXPECT_EQ(first.panel.height(), first.statusBar.height() - 10);
    // The label, the box and the bar sit in the panel's client area, inside its border.
    EXPECT_EQ(first.label.topLeft(), first.panelInside.topLeft());
    EXPECT_EQ(first.box.top(), first.panelInside.top());
    EXPECT_EQ(first.box.left(), first.label.right() + 1 + 6);
    // It is as high as the panel and reaches its right edge: what shows of it fills the client area.
    EXPECT_EQ(first.box.intersected(first.panelInside).right(), first.panelInside.right());
    EXPECT_EQ(first.box.intersected(first.panelInside).height(), first.panelInside.height());
    EXPECT_EQ(first.bar.left(), first.box.left() + (first.box.width() - first.boxInner) / 2);  // inside the border
    const int inside = first.boxInner;
    std::vector<int> widths;
    for (const PanelPaints::State& s : paints.states) {
      EXPECT_EQ(s.caption, QString::fromUtf8(c.caption));
      EXPECT_TRUE(s.captionFits);
      EXPECT_EQ(s.panelColour, qint64(win32::GetSysColor(win32::COLOR_BTNFACE)));  // the window's set-up paints it
      EXPECT_EQ(s.boxColour, vb::forms::vbRGB(255, 255, 255));
      EXPECT_EQ(s.barColour, vb::forms::vbRGB(0, 0, 255));
      EXPECT_TRUE(s.barOpaque);
      EXPECT_EQ(s.pointer, 11);
      widths.push_back(s.bar.width());
    }
    std::vector<int> want = growingWidths(inside, 3);
    want.insert(want.begin(), 4);
    EXPECT_TRUE(sameWidths(widths, want)) << widthText(widths) << "of " << inside;
    EXPECT_TRUE(Forms::Find(QStringLiteral("Frm_Trace")));
    EXPECT_FALSE(trace.find<vb::forms::PictureBox>(QStringLiteral("FPc_Status"))->Visible());
    EXPECT_EQ(pointers.all.value(pointers.all.size() - 1, -1), 0);
    Forms::Unload(trace);
  }
}

// A project that holds a component the analysis leaves out (a related document): the bar steps by the modules the
// run walks and ends full after the last of them.
TEST_F(WindowTest, TraceProgressEndsFullBesideComponentsTheAnalysisLeavesOut) {
  project({{QStringLiteral("Module1"), vbe::vbext_ct_StdModule, QString::fromUtf8(kMod1)},
           {QStringLiteral("Module2"), vbe::vbext_ct_StdModule, QStringLiteral("Sub Other()\r\n    y = 2\r\nEnd Sub")},
           {QStringLiteral("Doc1"), vbe::vbext_ct_RelatedDocument, QString()}});
  analyse();
  ASSERT_EQ(Mod_Ref::MRf_MdlCl.count(), 2);
  caret(5);
  PointerLog pointers;
  Frm_Trace& trace = shownTrace();
  PanelPaints paints(trace, pointers.last);
  ASSERT_TRUE(paints.complete());
  startTrace(trace);
  ASSERT_FALSE(paints.states.empty()) << "the panel is never painted";
  const int inside = paints.states.front().boxInner;
  std::vector<int> widths;
  for (const PanelPaints::State& st : paints.states) widths.push_back(st.bar.width());
  std::vector<int> want = growingWidths(inside, 2);
  want.insert(want.begin(), 4);
  EXPECT_TRUE(sameWidths(widths, want)) << widthText(widths) << "of " << inside;
  Forms::Unload(trace);
}

// A second run replaces the lowest trace line of a procedure; a removal takes every trace line of every procedure
// in scope whatever kinds are ticked, and leaves the module Mod_Trace alone.
TEST_F(WindowTest, TraceLinesAreReplacedAtTheLowestAndRemovedEverywhereButModTrace) {
  const QString traced = QStringLiteral("    ' %%TraceLine");
  project({{QStringLiteral("Module1"), vbe::vbext_ct_StdModule,
            QStringLiteral("Sub A()\r\nOld 1") + traced + QStringLiteral("\r\n    x = 1\r\n  old 2  ' %%traceline  \r\nEnd Sub")},
           {QStringLiteral("Mod_Trace"), vbe::vbext_ct_StdModule,
            QStringLiteral("Sub Keep()\r\nKeep") + traced + QStringLiteral("\r\nEnd Sub")}});
  analyse();
  caret(3);
  auto& trace = static_cast<Frm_Trace&>(Forms::Get(QStringLiteral("Frm_Trace")));
  trace.find<vb::forms::TextBox>(QStringLiteral("FTx_State"))->setText(QStringLiteral("New %pn"));
  trace.find<vb::forms::CheckBox>(QStringLiteral("FCk_TPOpt"), 1)->setValue(1);
  trace.FBt_Start_Click();
  EXPECT_EQ(lines(), (QStringList{"Sub A()", "Old 1" + traced, "    x = 1", "New A" + traced, "End Sub"}));

  analyse();
  Mod_Ref::MRf_AnlQu.clear();
  trace.find<vb::forms::OptionButton>(QStringLiteral("FOp_SyrKb"), 1)->setValue(true);
  trace.find<vb::forms::OptionButton>(QStringLiteral("FOp_TMOpt"), 2)->setValue(true);
  for (int i = 0; i < 3; ++i) trace.find<vb::forms::CheckBox>(QStringLiteral("FCk_TPOpt"), i)->setValue(0);
  trace.FBt_Start_Click();
  EXPECT_TRUE(messages.isEmpty());
  EXPECT_EQ(lines(), (QStringList{"Sub A()", "    x = 1", "End Sub"}));
  EXPECT_EQ(lines("Mod_Trace"), (QStringList{"Sub Keep()", "Keep" + traced, "End Sub"}));
  EXPECT_TRUE(Mod_Ref::MRf_AnlQu.contains(QStringLiteral("Module1")));
  EXPECT_FALSE(Mod_Ref::MRf_AnlQu.contains(QStringLiteral("Mod_Trace")));
}

// The statistics copy through the window's menu: the file is chosen in the open-file dialog; a wrong first line is
// refused and the clipboard kept; otherwise the text goes to the clipboard and the success is announced.
TEST_F(WindowTest, StatisticsCopyThroughTheMenu) {
  analyse();
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  QString chosen;
  QStringList asked;
  win32::ModalLoop::setRunner([&](const win32::ModalRequest& r) -> QVariant {
    asked << r.kind;
    return chosen.isEmpty() ? QVariant() : QVariant(chosen);
  });
  struct Case {
    const char* name;
    const char* file;  // nullptr: no file chosen
    const char* message;  // nullptr: none
    int icon;
    bool copied;
  };
  const Case cases[] = {
      {"no file chosen", nullptr, nullptr, 0, false},
      {"a wrong first line", "名前,回数\r\nModule1,First,3\r\n", "実行統計ファイルの構成が不正です。", 48, false},
      {"a statistics file", "モジュール名,プロシージャ名,回数\r\nModule1,First,3\r\n",
       "プロシージャ実行統計をクリップボードにコピーしました。", 64, true},
      {"an empty file", "", "プロシージャ実行統計をクリップボードにコピーしました。", 64, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    boxes.clear();
    asked.clear();
    win32::Clipboard::SetText(QStringLiteral("old"));
    chosen.clear();
    if (c.file) {
      chosen = dir.filePath(QStringLiteral("stat.csv"));
      vb::WriteTextFile(chosen, QString::fromUtf8(c.file));
    }
    auto& trace = static_cast<Frm_Trace&>(Forms::Get(QStringLiteral("Frm_Trace")));
    trace.find<vb::forms::Menu>(QStringLiteral("FMn_CpyIf"))->action()->trigger();
    EXPECT_EQ(asked.value(0), QStringLiteral("OpenFile"));
    if (c.message) {
      ASSERT_EQ(boxes.size(), 1u);
      EXPECT_TRUE(boxes.front().text.contains(QString::fromUtf8(c.message)));
      EXPECT_EQ(boxes.front().icon, c.icon);
      EXPECT_EQ(boxes.front().owner, c.icon == 48 ? Mod_Main::MMn_VBIWH : trace.hWnd());
    } else {
      EXPECT_TRUE(boxes.empty());
    }
    const QString clip = win32::Clipboard::GetText();
    if (!c.copied) {
      EXPECT_EQ(clip, QStringLiteral("old"));
    } else {
      EXPECT_TRUE(clip.contains(QStringLiteral("Module1\tSecond\t\t"))) << clip.toStdString();
      EXPECT_EQ(clip.contains(QStringLiteral("Module1\tFirst\t\t3")), QString::fromUtf8(c.file).contains("First,3"));
      EXPECT_EQ(clip.startsWith(QStringLiteral("モジュール名\tプロシージャ名\tコメント\t回数\r\n")),
                !QString::fromUtf8(c.file).isEmpty());
    }
    Forms::Unload(trace);
  }
  win32::ModalLoop::setRunner(nullptr);
}

// A statistics file chosen in the dialog but gone by the time it is read (removed, or a folder put in its place)
// ends in the failure report under the menu item's place: nothing is copied, no success is announced, and the
// pointer is the default again.
TEST_F(WindowTest, StatisticsFileThatCannotBeOpenedIsReported) {
  analyse();
  QTemporaryDir data;
  ASSERT_TRUE(data.isValid());
  Mod_Main::MMn_DatFd = data.path();
  const QString path = data.filePath(QStringLiteral("stat.csv"));
  struct Case {
    const char* name;
    bool folder;  // a folder takes the file's place
  };
  const Case cases[] = {{"the file removed", false}, {"a folder in its place", true}};
  win32::ModalLoop::setRunner([&](const win32::ModalRequest&) -> QVariant { return path; });
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QFile::remove(data.filePath(QStringLiteral("Logfile.txt")));
    QDir(data.path()).rmdir(QStringLiteral("stat.csv"));
    vb::WriteTextFile(path, QStringLiteral("モジュール名,プロシージャ名,回数\r\nModule1,First,3\r\n"));
    boxes.clear();
    win32::Clipboard::SetText(QStringLiteral("old"));
    // The file goes once it is chosen, as the hourglass shows for its reading.
    QList<int> pointers;
    Srv_Links::setMousePointer = [&](int p) {
      if (p == 11 && pointers.isEmpty()) {
        QFile::remove(path);
        if (c.folder) QDir(data.path()).mkdir(QStringLiteral("stat.csv"));
      }
      pointers << p;
    };
    auto& trace = static_cast<Frm_Trace&>(Forms::Get(QStringLiteral("Frm_Trace")));
    trace.find<vb::forms::Menu>(QStringLiteral("FMn_CpyIf"))->action()->trigger();
    Srv_Links::setMousePointer = nullptr;
    EXPECT_EQ(vyxtest::newestFailureReport(data.path()).code, QStringLiteral("Frm_Trace -> FMn_CpyIf_Click"));
    EXPECT_EQ(win32::Clipboard::GetText(), QStringLiteral("old"));
    for (const Box& b : boxes) EXPECT_FALSE(b.text.contains(QStringLiteral("クリップボードにコピーしました")));
    EXPECT_EQ(pointers.value(0), 11);
    EXPECT_EQ(pointers.value(pointers.size() - 1, -1), 0);
    if (Forms::Find(QStringLiteral("Frm_Trace"))) Forms::Unload(QStringLiteral("Frm_Trace"));
  }
  win32::ModalLoop::setRunner(nullptr);
}

TEST_F(WindowTest, F1OpensTheHelpFileAtTheWindowsOwnSection) {
  vyxtest::HelpViewer viewer;
  ASSERT_FALSE(viewer.help.isEmpty());
  const QString& help = viewer.help;
  QStringList& opened = viewer.opened;
  const struct {
    const char* form;
    const char* control;  // where the focus is when F1 goes down
    int topic;
  } cases[] = {{"Frm_LinNo", "FBt_Start", 2100}, {"Frm_Jump", "FTx_LinNo", 2200}, {"Frm_Trace", "FTx_State", 2300}};
  for (const auto& c : cases) {
    opened.clear();
    auto& form = Forms::Get(QLatin1String(c.form));
    form.Show();
    QTest::keyClick(form.find<vb::forms::Control>(QLatin1String(c.control))->widget(), Qt::Key_F1);
    // The viewer opens the file at the window's section, and the help file has that section.
    const QString anchor = QStringLiteral("topic-%1").arg(c.topic);
    ASSERT_EQ(opened.size(), 1) << c.form;
    EXPECT_TRUE(opened.first().endsWith(u'#' + anchor)) << c.form << " " << opened.first().toStdString();
    EXPECT_TRUE(help.contains(QStringLiteral("<h2 id=\"%1\">").arg(anchor))) << c.form;
    if (Forms::Find(QLatin1String(c.form))) Forms::Unload(QLatin1String(c.form));
  }
  EXPECT_TRUE(messages.isEmpty());
}

// A statistics line belongs to the member whose module and key are its first two fields as they stand: a line
// whose two fields only run together into them ("Modul" + "e1Second") is no line of Module1's Second.
TEST_F(WindowTest, StatisticsTextJoinsTheFileToEveryMember) {
  analyse();
  const auto text = Frm_Trace::Stat_Text({"モジュール名,プロシージャ名,回数,時間", "Module1,First,3,10", "",
                                          "Module1,First,9,9", "M,odule1First,7,7", "Modul,e1Second,5,5"});
  ASSERT_TRUE(text);
  const QStringList rows = text->split("\r\n");
  EXPECT_EQ(rows.at(0), QString("モジュール名\tプロシージャ名\tコメント\t回数\t時間"));
  EXPECT_TRUE(rows.contains("Module1\tFirst\t\t3\t10"));
  EXPECT_TRUE(rows.contains("Module1\tSecond\t\t"));
  EXPECT_TRUE(rows.contains("Module1\t%Declare\t\t"));
  EXPECT_FALSE(Frm_Trace::Stat_Text({"wrong,header"}));
  const auto empty = Frm_Trace::Stat_Text({});
  ASSERT_TRUE(empty);
  EXPECT_FALSE(empty->contains("モジュール名"));

  // A procedure's header comment fills the comment column; a header alone lists every member with no values.
  project({{QStringLiteral("Module1"), vbe::vbext_ct_StdModule,
            QStringLiteral("Sub Count()\r\n' 概要：件数を数える\r\n    n = 1\r\nEnd Sub")}});
  Mod_Ref::reset();  // a fresh store: the new project is analysed whole
  analyse();
  const auto commented = Frm_Trace::Stat_Text({"モジュール名,プロシージャ名,回数"});
  ASSERT_TRUE(commented);
  EXPECT_EQ(commented->split("\r\n").mid(0, 3),
            (QStringList{"モジュール名\tプロシージャ名\tコメント\t回数", "Module1\t%Declare\t\t", "Module1\tCount\t件数を数える\t"}));
}

// The three windows as a user sees them: each drawn, with its controls painted.
TEST_F(WindowTest, ScreenshotsOfTheWindows) {
  Frm_Shared::MMn_SysFN = QStringLiteral("IPAPGothic");
  Mod_SysInf::Int_SysInf(0);  // the window colours of a first start
  analyse();
  caret(5);
  for (const char* name : {"Frm_LinNo", "Frm_Jump", "Frm_Trace"}) {
    vb::forms::Form& f = Forms::Get(QLatin1String(name));
    f.Show();
    vyxtest::shoot(f.window(), QLatin1String(name), 5);
    Forms::Unload(f);
  }
}

}  // namespace
}  // namespace edittest

// The SQL assistant in the VB6 IDE, driven as a user drives it: opened from the code window's command over a
// module that builds SQL, its two views and keys, copy, the conversion of clipboard SQL, its menu, its place, and
// a picture of it.
#include "vb6_fixture.h"

#include "connect/connect.h"
#include "core/hooks/mod_forms.h"
#include "features/history/history_feature.h"
#include "features/sqlassist/frm_sqlcp.h"
#include "features/sqlassist/sqlassist_feature.h"
#include "hosts/vb6/vb6_feature.h"
#include "platform/forms/basic_controls.h"
#include "platform/forms/form.h"
#include "platform/forms/picture_box.h"
#include "platform/forms/rich_text_box.h"
#include "platform/win32/clipboard.h"
#include "platform/win32/shell.h"
#include "support/key_release_order.h"
#include "support/project/keywords.h"
#include "support/screenshot.h"
#include "ui/framework/feature_registry.h"
#include "ui/framework/frm_links.h"
#include "ui/framework/frm_shared.h"

#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QMenu>
#include <QScrollBar>
#include <QTest>
#include <QTextEdit>

#include <tuple>

namespace {

using vb::forms::Forms;

// A module that builds its SQL in strSQL and strWHERE, with a called function that builds SQL too and a long
// procedure to scroll.
QStringList orderModule() {
  QStringList code = {
      "Option Explicit",
      "",
      "Private Const ST_OPEN As Long = 0",
      "",
      "Public Function GetWhere(ByVal lngCust As Long) As String",
      "    Dim strWHERE As String",
      "    strWHERE = \" WHERE o.cust_cd = \" & lngCust",
      "    GetWhere = strWHERE",
      "End Function",
      "",
      "Public Function OrderSql(ByVal lngID As Long, ByVal strNm As String, ByVal bOpen As Boolean) As String",
      "    Dim strSQL As String",
      "    strSQL = \"\"",
      "    strSQL = strSQL & \"SELECT o.order_no, o.cust_cd, o.amount \" & _",
      "                      \"FROM t_order o\" & vbCrLf",
      "    If bOpen Then",
      "        strSQL = strSQL & \" WHERE o.status = \" & ST_OPEN & \" AND o.order_no = \" & lngID",
      "    Else",
      "        strSQL = strSQL & \" WHERE o.cust_nm = '\" & strNm & \"'\"",
      "    End If",
      "    strSQL = strSQL & GetWhere(lngID)",
      "    OrderSql = strSQL",
      "End Function",
      "",
      "Public Function LongSql() As String",
      "    Dim strSQL As String",
  };
  for (int i = 0; i < 80; ++i) code << QStringLiteral("    strSQL = strSQL & \" , col%1\"").arg(i);
  code << "    LongSql = strSQL" << "End Function";
  return code;
}

class SqlAssistantTest : public vb6test::Vb6Test {
 protected:
  void SetUp() override {
    Vb6Test::SetUp();
    win32::ModalLoop::setRunner([this](const win32::ModalRequest& r) {
      shown << r.text;
      modal << r.kind + u':' + r.caption;
      owners << r.owner;
      return QVariant(1);
    });
    Mod_SysInf::Env.build = store::Build::Vb6;
    Mod_SysInf::Int_SysInf(0);
    Mod_Ref::MRf_KWdBn = testproject::languageKeywords();
    Frm_Shared::MMn_SysFN = QStringLiteral("IPAPGothic");
    Connect::Clr_Cmds();
    Features::reset();
    features::history::install();
    features::sqlassist::install();
    hosts::vb6::install();
    vbe_->ActiveVBProject()->VBComponents().Add(vbe::vbext_ct_StdModule, QStringLiteral("modOrderSql"), orderModule());
    win32::Clipboard::setHeldElsewhere(false);
    win32::Clipboard::Clear();
  }
  void TearDown() override {
    win32::Clipboard::setHeldElsewhere(false);
    vb::forms::setPopupRunner({});
    Frm_Links::Get_Pgm_Inf = {};
    Forms::reset();
    Connect::Clr_Cmds();
    Features::reset();
    Mod_SysInf::Env.build = store::Build::Acs;
    Vb6Test::TearDown();
  }
  // Opens the assistant from the code window's command with the caret on a line of the module, as the user does.
  Frm_SQLCp& open(int line) {
    showCode(QStringLiteral("modOrderSql"), line, 5);
    EXPECT_TRUE(Connect::Run_Cmd(QStringLiteral("CEd_SQ_1")));
    auto* f = dynamic_cast<Frm_SQLCp*>(Forms::Find(QStringLiteral("Frm_SQLCp")));
    EXPECT_NE(f, nullptr);
    activate(*f);
    return *f;
  }
  static void activate(Frm_SQLCp& f) {
    f.window()->activateWindow();
    QApplication::setActiveWindow(f.window());
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
  }
  static QStringList lines(const Frm_SQLCp& f) { return f.view().Text().split(QStringLiteral("\r\n")); }
  // The messages shown, as one text to read in a failure.
  std::string said() const { return shown.join(u'|').toStdString(); }
  bool saidOnly(const QString& text) const { return shown.size() == 1 && shown.at(0).trimmed() == text.trimmed(); }
  static void key(Frm_SQLCp& f, Qt::Key k, Qt::KeyboardModifiers m) {
    QTest::keyClick(f.view().editor(), k, m);
    QCoreApplication::processEvents();
  }
  // A key typed where the focus is, as the user types it without clicking first.
  static void typed(Qt::Key k, Qt::KeyboardModifiers m) {
    QWidget* focus = QApplication::focusWidget();
    ASSERT_NE(focus, nullptr);
    QTest::keyClick(focus, k, m);
    QCoreApplication::processEvents();
  }
  QStringList modal;
  QList<qintptr> owners;  // the owner window of each modal request, in order
};

const QString B8(8, u' ');
const QString B9(9, u' ');

// The bundled sample's own SQL: the stock list it builds from a warehouse and a low-stock condition.
TEST_F(SqlAssistantTest, ShowsTheSqlTheBundledSampleBuilds) {
  vbe::CodeModule* stock = vbe_->ActiveVBProject()->VBComponents().Item(QStringLiteral("modStock"))->CodeModule();
  int line = 0;
  for (int i = 1; i <= stock->CountOfLines() && !line; ++i)
    if (stock->Lines(i, 1).contains(QStringLiteral("strSQL = \"SELECT"))) line = i;
  ASSERT_GT(line, 0);
  showCode(QStringLiteral("modStock"), line, 5);
  ASSERT_TRUE(Connect::Run_Cmd(QStringLiteral("CEd_SQ_1")));
  auto* f = dynamic_cast<Frm_SQLCp*>(Forms::Find(QStringLiteral("Frm_SQLCp")));
  ASSERT_NE(f, nullptr);
  activate(*f);
  EXPECT_EQ(f->memberName(), QStringLiteral("StockListSql"));
  // The values view puts a dummy value for every known name: "0" unless the name stands right after an apostrophe
  // or "#" (here whCode follows "Replace(", and strWHERE is joined into the SQL as a variable), and lists the names.
  const QStringList values = {
      "    SELECT s.item_cd, i.item_nm, s.wh_cd, s.on_hand  _",
      "             FROM t_stock s INNER JOIN m_item i ON s.item_cd = i.item_cd",
      "     WHERE s.wh_cd = 'Replace(0, ', '')' --> whCode",
      "--- If lowOnly Then",
      "         AND s.on_hand < i.reorder_pt",
      "--- End If",
      "    0 ORDER BY s.item_cd --> strWHERE",
      "",
  };
  EXPECT_EQ(lines(*f), values) << f->view().Text().toStdString();
  key(*f, Qt::Key_N, Qt::ControlModifier);
  QStringList names = values;
  names[2] = QStringLiteral("     WHERE s.wh_cd = 'Replace(whCode, ', '')'");
  names[6] = QStringLiteral("    strWHERE ORDER BY s.item_cd");
  EXPECT_EQ(lines(*f), names) << f->view().Text().toStdString();
  key(*f, Qt::Key_V, Qt::AltModifier);
  EXPECT_TRUE(f->view().TextRTF().contains(QStringLiteral("\\colortbl")));
  vyxtest::shoot(f->window(), QStringLiteral("sql-assistant-sample"), 4);
}

TEST_F(SqlAssistantTest, ShowsTheSqlOfTheProcedureAtTheCaretInBothViews) {
  Frm_SQLCp& f = open(18);
  EXPECT_EQ(f.Caption(), QStringLiteral(" ＳＱＬアシスタント ∞"));
  EXPECT_EQ(f.memberName(), QStringLiteral("OrderSql"));
  const QStringList values = {
      "    SELECT o.order_no, o.cust_cd, o.amount  _",
      "                      FROM t_order o",
      "--- If bOpen Then",
      B9 + "WHERE o.status = 0 AND o.order_no = 0 --> ST_OPEN, lngID",
      "--- Else",
      B9 + "WHERE o.cust_nm = '' --> strNm",
      "--- End If",
      "--▼GetWhere(lngID)",
      "     WHERE o.cust_cd = 0 --> lngCust",
      "--▲GetWhere(lngID)",
      "",
  };
  EXPECT_EQ(lines(f), values) << f.view().Text().toStdString();
  // Ctrl+N shows the names; Shift+Ctrl+V does nothing; Alt+V back to the values.
  key(f, Qt::Key_N, Qt::ControlModifier);
  EXPECT_EQ(f.viewMode(), 1);
  EXPECT_EQ(lines(f).at(3), B9 + QStringLiteral("WHERE o.status = ST_OPEN AND o.order_no = lngID"));
  EXPECT_EQ(lines(f).at(5), B9 + QStringLiteral("WHERE o.cust_nm = 'strNm'"));
  EXPECT_EQ(lines(f).at(8), QStringLiteral("     WHERE o.cust_cd = lngCust"));
  key(f, Qt::Key_V, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(f.viewMode(), 1);
  key(f, Qt::Key_V, Qt::AltModifier);
  EXPECT_EQ(lines(f), values);
  // The label of the names view does what Ctrl+N does.
  QTest::mouseClick(f.viewLabel(1).widget(), Qt::LeftButton);
  EXPECT_EQ(f.viewMode(), 1);
  // A letter counts with the Ctrl or Alt still held when it is let go: let go after them it is a plain letter,
  // which leaves the view as it is.
  using vyxtest::LetGo;
  struct Case {
    const char* what;
    Qt::Key key;
    Qt::KeyboardModifiers mods;
    LetGo order;
    int view;  // the view after it, from the names view before the first
  };
  const std::vector<Case> cases = {
      {"Ctrl let go before V", Qt::Key_V, Qt::ControlModifier, LetGo::ModifiersFirst, 1},
      {"Ctrl+V, V let go first", Qt::Key_V, Qt::ControlModifier, LetGo::KeyFirst, 0},
      {"Alt let go before N", Qt::Key_N, Qt::AltModifier, LetGo::ModifiersFirst, 0},
      {"Alt+N, N let go first", Qt::Key_N, Qt::AltModifier, LetGo::KeyFirst, 1},
      {"Alt let go before V", Qt::Key_V, Qt::AltModifier, LetGo::ModifiersFirst, 1},
      {"Shift+Ctrl+V, V let go first", Qt::Key_V, Qt::ControlModifier | Qt::ShiftModifier, LetGo::KeyFirst, 1},
  };
  for (const Case& c : cases) {
    vyxtest::pressAndLetGo(f.view().editor(), c.key, c.mods, c.order);
    EXPECT_EQ(f.viewMode(), c.view) << c.what;
  }

  // Keywords, known names and the called procedure's marks are coloured.
  const QString rtf = f.view().TextRTF();
  EXPECT_TRUE(rtf.contains(QStringLiteral("\\colortbl"))) << rtf.left(400).toStdString();

  // Opening it again while it is loaded keeps the member of its first opening.
  showCode(QStringLiteral("modOrderSql"), 7, 5);
  EXPECT_TRUE(Connect::Run_Cmd(QStringLiteral("CEd_SQ_1")));
  activate(f);
  EXPECT_EQ(f.memberName(), QStringLiteral("OrderSql"));

  // Activated again, the window keeps the focus in its text: Ctrl+V and Esc typed there act without a click.
  EXPECT_EQ(QApplication::focusWidget(), f.view().editor());
  typed(Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(f.viewMode(), 0);
  typed(Qt::Key_Escape, Qt::NoModifier);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_FALSE(Forms::Find(QStringLiteral("Frm_SQLCp")));
  EXPECT_TRUE(Frm_Shared::MMn_PUpFm.isEmpty());
}

// Alt with the letter of a strip label's caption is that label's access key: it gives the keyboard to the control after
// the label in the tab order, the text area, which hands it to the text; the key's release is then the text's key-up,
// which runs the command once (the label itself is not clicked). The keys come as the window system delivers them: the
// press to the control that has the keyboard, the release to the one that has it after the press.
TEST_F(SqlAssistantTest, AStripLabelsAccessKeyRunsItsCommandOnceFromTheText) {
  Frm_SQLCp& f = open(18);
  win32::Clipboard::SetText(QStringLiteral("WHERE a = 1"));
  struct Case {
    const char* what;
    Qt::Key key;
    int view;    // the view after it
    int copies;  // the copy notices shown so far
    const char* firstLine;
  };
  const std::vector<Case> cases = {
      {"Alt+N the names view", Qt::Key_N, 1, 0, "    SELECT o.order_no, o.cust_cd, o.amount  _"},
      {"Alt+V the values view", Qt::Key_V, 0, 0, "    SELECT o.order_no, o.cust_cd, o.amount  _"},
      {"Alt+2 converts into strWHERE", Qt::Key_2, 0, 0, "\tstrWHERE = strWHERE & \" WHERE a = 1 \""},
      {"Alt+C copies once", Qt::Key_C, 0, 1, "\tstrWHERE = strWHERE & \" WHERE a = 1 \""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    activate(f);  // again after the copy's notice
    ASSERT_EQ(QApplication::focusWidget(), f.view().editor());
    QTest::keyPress(f.view().editor(), c.key, Qt::AltModifier);
    QWidget* focus = QApplication::focusWidget();
    EXPECT_EQ(focus, f.view().editor());
    QTest::keyRelease(focus ? focus : f.view().editor(), c.key, Qt::AltModifier);
    QCoreApplication::processEvents();
    EXPECT_EQ(f.viewMode(), c.view);
    EXPECT_EQ(modal.count(QStringLiteral("Form:Frm_SetHs")), c.copies);
    EXPECT_EQ(lines(f).at(0).toStdString(), c.firstLine);
  }
}

// The window as designed: a sizable tool window without a minimise button or a taskbar button, owned by the IDE
// main window and registered as the open pop-up; the strip on top, the text area below it with a 60-twip margin,
// the text in the code font on the control back colour.
TEST_F(SqlAssistantTest, TheWindowsFrameStripAndTextAreaAsDesigned) {
  Mod_SysInf::SysInf.set(store::SI::CodFnt, store::FontVal{QStringLiteral("IPAGothic"), 11});
  Mod_SysInf::SysInf.set(store::SI::BkcCtl, 0xE0F0FF);
  Frm_SQLCp& f = open(18);
  EXPECT_EQ(f.BorderStyle(), 5);
  EXPECT_FALSE(f.MinButton());
  EXPECT_FALSE(f.ShowInTaskbar());
  EXPECT_TRUE(f.KeyPreview());
  EXPECT_EQ(Frm_Shared::MMn_PUpFm, QStringLiteral("Frm_SQLCp"));
  EXPECT_EQ(win32::GetWindowLong(f.hWnd(), win32::GWL_HWNDPARENT), ide);
  EXPECT_EQ(f.view().Font().Name(), QStringLiteral("IPAGothic"));
  EXPECT_EQ(f.view().Font().Size(), 11);
  EXPECT_EQ(f.view().BackColor(), 0xE0F0FF);

  auto* strip = f.find<vb::forms::PictureBox>(QStringLiteral("FPc_CmdLB"));
  auto* area = f.find<vb::forms::PictureBox>(QStringLiteral("FPc_SQLCd"));
  ASSERT_TRUE(strip && area);
  EXPECT_EQ(area->BackColor(), 0xE0F0FF);
  f.Move(f.Left(), f.Top(), 8000, 5000);
  QCoreApplication::processEvents();
  const int px = int(Frm_Shared::MMn_TwpPX);
  EXPECT_EQ(f.copyLabel().Left(), px);
  EXPECT_EQ(strip->Left(), 0);
  EXPECT_EQ(strip->Top(), 0);
  EXPECT_NEAR(strip->Width(), 8000, px);
  EXPECT_NEAR(strip->Height(), f.copyLabel().Height() + 120, px);
  EXPECT_EQ(area->Left(), 0);
  EXPECT_NEAR(area->Top(), strip->Height(), px);
  EXPECT_NEAR(area->Width(), f.ScaleWidth(), px);
  EXPECT_NEAR(area->Height(), f.ScaleHeight() - strip->Height(), px);
  EXPECT_NEAR(f.view().Left(), 60, px);
  EXPECT_EQ(f.view().Top(), 0);
  EXPECT_NEAR(f.view().Width(), area->Width() - 60, px);
  EXPECT_NEAR(f.view().Height(), area->Height(), px);
  // Every resize stores the size at once.
  EXPECT_NEAR(Mod_SysInf::SysInf.get(store::SI::SqlRct, 2), 8000.f, px);
  EXPECT_NEAR(Mod_SysInf::SysInf.get(store::SI::SqlRct, 3), 5000.f, px);
}

// A window dragged to the left edge or beyond keeps the place stored before, but its new size is stored.
TEST_F(SqlAssistantTest, AWindowAtOrBeyondTheLeftEdgeStoresItsSizeButNotItsPlace) {
  struct Case {
    const char* name;
    int left;
  };
  for (const Case c : {Case{"at the edge", 0}, Case{"beyond it", -900}}) {
    Frm_SQLCp& f = open(18);
    f.Move(1500, 1200, 9000, 6000);
    QCoreApplication::processEvents();
    f.Move(c.left, 2400, 7500, 4500);
    Forms::Unload(f);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    const auto& si = Mod_SysInf::SysInf;
    EXPECT_EQ(si.get(store::SI::SqlRct, 0), 1200.f) << c.name;
    EXPECT_EQ(si.get(store::SI::SqlRct, 1), 1500.f) << c.name;
    EXPECT_EQ(si.get(store::SI::SqlRct, 2), 7500.f) << c.name;
    EXPECT_EQ(si.get(store::SI::SqlRct, 3), 4500.f) << c.name;
    EXPECT_TRUE(Frm_Shared::MMn_PUpFm.isEmpty()) << c.name;
  }
}

// The pop-up menu's items do what the labels and keys do.
TEST_F(SqlAssistantTest, ThePopUpMenusItemsCopyAndSwitchTheView) {
  QString pick;
  vb::forms::setPopupRunner([&](QMenu& m, const QPoint&) {
    for (QAction* a : m.actions())
      if (a->text() == pick) a->trigger();
  });
  Frm_SQLCp& f = open(18);
  key(f, Qt::Key_N, Qt::ControlModifier);
  ASSERT_EQ(f.viewMode(), 1);
  pick = QStringLiteral("変数値");
  QTest::mouseClick(f.view().editor()->viewport(), Qt::RightButton);
  EXPECT_EQ(f.viewMode(), 0);
  EXPECT_EQ(lines(f).at(3), B9 + QStringLiteral("WHERE o.status = 0 AND o.order_no = 0 --> ST_OPEN, lngID"));
  pick = QStringLiteral("コピー(&C)");
  f.view().setSelStart(0);
  f.view().setSelLength(0);
  QTest::mouseClick(f.view().editor()->viewport(), Qt::RightButton);
  EXPECT_EQ(win32::Clipboard::GetText(), f.view().Text());
  EXPECT_EQ(modal.count(QStringLiteral("Form:Frm_SetHs")), 1);
  win32::Clipboard::SetText(QStringLiteral("WHERE a = 1"));
  pick = QStringLiteral("strWHERE");
  QTest::mouseClick(f.view().editor()->viewport(), Qt::RightButton);
  EXPECT_EQ(lines(f).at(0), QStringLiteral("\tstrWHERE = strWHERE & \" WHERE a = 1 \""));
}

// The command runs one analysis before it shows the window, also when the window is open already, which then
// keeps the member of its first opening.
TEST_F(SqlAssistantTest, TheCommandAnalysesOnceEachTimeItIsGiven) {
  int runs = 0;
  Frm_Links::Get_Pgm_Inf = [&](bool keepHook) {
    ++runs;
    return Mod_Ref::Get_Pgm_Inf(keepHook);
  };
  Frm_SQLCp& f = open(18);
  EXPECT_GE(runs, 1);
  const int before = runs;
  showCode(QStringLiteral("modOrderSql"), 7, 5);
  ASSERT_TRUE(Connect::Run_Cmd(QStringLiteral("CEd_SQ_1")));
  activate(f);
  EXPECT_EQ(runs, before + 1);
  EXPECT_EQ(f.memberName(), QStringLiteral("OrderSql"));
}

TEST_F(SqlAssistantTest, AMemberWithoutSqlSaysSoAndTheCommandIsAvailable) {
  EXPECT_FALSE(Connect::unavailableMembers().contains(QStringLiteral("CEd_SQ_1")));
  Frm_SQLCp& f = open(8);  // GetWhere builds its SQL in strWHERE
  EXPECT_EQ(lines(f).at(0), QStringLiteral("     WHERE o.cust_cd = 0 --> lngCust"));
  Forms::Unload(f);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  Frm_SQLCp& none = open(1);  // the declarations
  EXPECT_EQ(lines(none).at(0), QStringLiteral("-- SQL関連文は定義されていません"));
}

// A procedure that calls a function declared from a library: the callee has no lines of its own and builds no SQL,
// so the view shows the caller's SQL alone and nothing fails.
TEST_F(SqlAssistantTest, ACalledLibraryFunctionAddsNoBlockAndNothingFails) {
  vbe_->ActiveVBProject()->VBComponents().Add(vbe::vbext_ct_StdModule, QStringLiteral("modStamp"),
                                                QStringList{
                                                    "Option Explicit",
                                                    "Private Declare Function GetTickCount Lib \"kernel32\" () As Long",
                                                    "",
                                                    "Public Function StampSql() As String",
                                                    "    Dim strSQL As String",
                                                    "    strSQL = \"SELECT \" & GetTickCount()",
                                                    "    StampSql = strSQL",
                                                    "End Function",
                                                });
  showCode(QStringLiteral("modStamp"), 6, 5);
  EXPECT_TRUE(Connect::Run_Cmd(QStringLiteral("CEd_SQ_1")));
  auto* f = dynamic_cast<Frm_SQLCp*>(Forms::Find(QStringLiteral("Frm_SQLCp")));
  ASSERT_NE(f, nullptr) << said();
  activate(*f);
  EXPECT_TRUE(shown.isEmpty()) << said();
  // The values view puts "0" for the call of a procedure without SQL; the names view shows the call.
  EXPECT_TRUE(lines(*f).at(0).startsWith(QStringLiteral("    SELECT 0 --> GetTickCount"))) << f->view().Text().toStdString();
  EXPECT_FALSE(f->view().Text().contains(QStringLiteral("▼"))) << f->view().Text().toStdString();
  key(*f, Qt::Key_N, Qt::ControlModifier);
  EXPECT_EQ(lines(*f).at(0), QStringLiteral("    SELECT GetTickCount()")) << f->view().Text().toStdString();
}

TEST_F(SqlAssistantTest, TheStripAndTheMenuShowTheVisibleConversionVariables) {
  QStringList popped;
  vb::forms::setPopupRunner([&](QMenu& m, const QPoint&) {
    for (QAction* a : m.actions())
      if (a->isVisible()) popped << (a->isSeparator() ? QStringLiteral("-") : a->text());
  });
  Frm_SQLCp& f = open(18);
  const float p = Frm_Shared::MMn_TwpPX;
  QList<vb::forms::Label*> strip = {&f.copyLabel(), &f.convertLabel(0), &f.convertLabel(1), &f.viewLabel(0), &f.viewLabel(1)};
  QStringList captions;
  for (int i = 0; i < strip.size(); ++i) {
    captions << strip[i]->Caption();
    if (i > 0) {
      EXPECT_EQ(strip[i]->Left(), int(strip[i - 1]->Left() + strip[i - 1]->Width() + p)) << i;
    }
  }
  EXPECT_EQ(captions, (QStringList{"  Copy(&C)  ", "  strSQL(&1)  ", "  strWHERE(&2)  ", "  変数値(&V)  ", "  変数名(&N)  "}));
  for (int i = 2; i < 6; ++i) EXPECT_FALSE(f.convertLabel(i).Visible()) << i;
  QTest::mouseClick(f.view().editor()->viewport(), Qt::RightButton);
  EXPECT_EQ(popped, (QStringList{"コピー(&C)", "-", "strSQL", "strWHERE", "-", "変数値", "変数名"}));
  EXPECT_FALSE(Mod_Main::MMn_PMnFg);
  // Ctrl+3 names no visible variable: nothing happens, not even the message of an empty clipboard.
  shown.clear();
  key(f, Qt::Key_3, Qt::ControlModifier);
  EXPECT_TRUE(shown.isEmpty());
}

TEST_F(SqlAssistantTest, CopiesTheSelectionOrTheWholeViewAndSaysSoOnlyWhenItCopied) {
  Frm_SQLCp& f = open(18);
  f.view().setSelStart(4);
  f.view().setSelLength(6);
  key(f, Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(win32::Clipboard::GetText(), QStringLiteral("SELECT"));
  EXPECT_EQ(Mod_Main::MMn_NtcKd, 5);
  ASSERT_EQ(modal.count(QStringLiteral("Form:Frm_SetHs")), 1);
  EXPECT_EQ(owners.at(modal.indexOf(QStringLiteral("Form:Frm_SetHs"))), f.hWnd());  // the notice stands over the window
  f.view().setSelLength(0);
  QTest::mouseClick(f.copyLabel().widget(), Qt::LeftButton);
  EXPECT_EQ(win32::Clipboard::GetText(), f.view().Text());
  EXPECT_EQ(modal.count(QStringLiteral("Form:Frm_SetHs")), 2);

  // Another program holds the clipboard: the failure is said, and no notice claims a copy.
  win32::Clipboard::setHeldElsewhere(true);
  shown.clear();
  key(f, Qt::Key_C, Qt::AltModifier);
  EXPECT_TRUE(saidOnly(QStringLiteral("コピーに失敗しました。"))) << said();
  EXPECT_EQ(modal.count(QStringLiteral("Form:Frm_SetHs")), 2);

  // The user clicks into the text and copies with Ctrl+C; when the notice has gone and the window is active again,
  // the focus is still in the text: Esc closes the window.
  win32::Clipboard::setHeldElsewhere(false);
  QTest::mouseClick(f.view().editor()->viewport(), Qt::LeftButton);
  ASSERT_EQ(QApplication::focusWidget(), f.view().editor());
  typed(Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(modal.count(QStringLiteral("Form:Frm_SetHs")), 3);
  QWidget elsewhere;
  elsewhere.show();
  QApplication::setActiveWindow(&elsewhere);
  QCoreApplication::processEvents();
  activate(f);
  EXPECT_EQ(QApplication::focusWidget(), f.view().editor());
  // A click on a label of the strip runs its command and takes no focus: the keys still reach the text.
  QTest::mouseClick(f.viewLabel(1).widget(), Qt::LeftButton);
  QCoreApplication::processEvents();
  EXPECT_EQ(QApplication::focusWidget(), f.view().editor());
  QTest::mouseClick(f.copyLabel().widget(), Qt::LeftButton);
  EXPECT_EQ(modal.count(QStringLiteral("Form:Frm_SetHs")), 4);
  activate(f);  // the notice has gone
  EXPECT_EQ(QApplication::focusWidget(), f.view().editor());
  typed(Qt::Key_Escape, Qt::NoModifier);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_FALSE(Forms::Find(QStringLiteral("Frm_SQLCp")));
}

// A click anywhere in the window beside the text, on the margin left of it or on the strip beside its labels,
// leaves the focus in the text: the view keys typed next switch the view, and Esc closes the window.
TEST_F(SqlAssistantTest, AClickBesideTheTextLeavesTheKeysWorking) {
  Frm_SQLCp& f = open(18);
  QWidget* window = f.window();
  QTextEdit* text = f.view().editor();
  QWidget* margin = f.find<vb::forms::Control>(QStringLiteral("FPc_SQLCd"))->widget();
  QWidget* lastLabel = f.viewLabel(1).widget();
  struct Place {
    const char* name;
    QPoint at;  // in the window
  };
  const Place places[] = {
      {"the margin left of the text", margin->mapTo(window, QPoint(1, 40))},
      {"the strip right of the labels", lastLabel->mapTo(window, QPoint(lastLabel->width() + 20, 3))},
  };
  int view = 0;
  for (const Place& p : places) {
    SCOPED_TRACE(p.name);
    QTest::mouseClick(text->viewport(), Qt::LeftButton);
    ASSERT_EQ(QApplication::focusWidget(), text);
    QWidget* hit = window->childAt(p.at);
    ASSERT_NE(hit, nullptr);
    ASSERT_FALSE(hit == text || text->isAncestorOf(hit)) << "the place lies on the text itself";
    QTest::mouseClick(hit, Qt::LeftButton, {}, hit->mapFrom(window, p.at));
    QCoreApplication::processEvents();
    EXPECT_EQ(QApplication::focusWidget(), text);
    view = 1 - view;
    typed(view == 1 ? Qt::Key_N : Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(f.viewMode(), view);
  }
  typed(Qt::Key_Escape, Qt::NoModifier);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_FALSE(Forms::Find(QStringLiteral("Frm_SQLCp")));
}

TEST_F(SqlAssistantTest, ConvertsClipboardSqlIntoCodeAndBackToTheViewFromTheTop) {
  Frm_SQLCp& f = open(18);
  win32::Clipboard::SetText(QStringLiteral("SELECT *\r\nFROM t_order WHERE order_no = ~lngID AND memo = \"x\""));
  key(f, Qt::Key_1, Qt::ControlModifier);
  const QStringList code = {"\tstrSQL = \"\"", "\tstrSQL = strSQL & \" SELECT * \"",
                            "\tstrSQL = strSQL & \" FROM t_order WHERE order_no = \" & lngID & \" AND memo = \"\"x\"\" \"", ""};
  EXPECT_EQ(lines(f), code);
  EXPECT_EQ(win32::Clipboard::GetText(), f.view().Text());
  // The same code again is no SQL; with Alt and the keypad's 2 into strWHERE it would have no opening line.
  shown.clear();
  key(f, Qt::Key_2, Qt::AltModifier | Qt::KeypadModifier);
  EXPECT_TRUE(saidOnly(QStringLiteral("クリップボードに有効なSQL文がありません"))) << said();
  EXPECT_EQ(lines(f), code);
  win32::Clipboard::SetText(QStringLiteral("WHERE a = 1"));
  QTest::mouseClick(f.convertLabel(1).widget(), Qt::LeftButton);
  EXPECT_EQ(lines(f).at(0), QStringLiteral("\tstrWHERE = strWHERE & \" WHERE a = 1 \""));
  // A clipboard that cannot be read counts as empty; the view stays.
  win32::Clipboard::setHeldElsewhere(true);
  shown.clear();
  key(f, Qt::Key_1, Qt::ControlModifier);
  EXPECT_TRUE(saidOnly(QStringLiteral("クリップボードに有効なSQL文がありません"))) << said();
  EXPECT_EQ(lines(f).at(0), QStringLiteral("\tstrWHERE = strWHERE & \" WHERE a = 1 \""));
  win32::Clipboard::setHeldElsewhere(false);
  // A view switch shows the member's SQL again.
  key(f, Qt::Key_N, Qt::ControlModifier);
  EXPECT_EQ(lines(f).at(0), QStringLiteral("    SELECT o.order_no, o.cust_cd, o.amount  _"));
}

TEST_F(SqlAssistantTest, ViewSwitchesKeepTheScrollPlaceAndTheBuildNeverOverlapsTheAnalysis) {
  bool buildOpenDuringAnalysis = false;
  Frm_Links::Get_Pgm_Inf = [&](bool keepHook) {
    buildOpenDuringAnalysis |= Mod_FormS::MMn_RImOn;
    return Mod_Ref::Get_Pgm_Inf(keepHook);
  };
  Frm_SQLCp& f = open(40);
  f.Move(f.Left(), f.Top(), 6000, 3000);
  QCoreApplication::processEvents();
  ASSERT_EQ(lines(f).size(), 81);
  QScrollBar* bar = f.view().editor()->verticalScrollBar();
  ASSERT_GT(bar->maximum(), 0);
  bar->setValue(bar->maximum() / 2);
  const int place = bar->value();
  // The code changed: the view's display analyses the module again before it builds the rich text.
  component(QStringLiteral("modOrderSql"))->CodeModule()->InsertLines(27, QStringLiteral("    strSQL = strSQL & \" , first\""));
  key(f, Qt::Key_N, Qt::ControlModifier);
  EXPECT_EQ(lines(f).at(0), QStringLiteral("     , first"));
  EXPECT_EQ(bar->value(), place);
  EXPECT_FALSE(buildOpenDuringAnalysis);
  win32::Clipboard::SetText(QStringLiteral("SELECT 1"));
  key(f, Qt::Key_1, Qt::ControlModifier);
  key(f, Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(bar->value(), 0);  // after a conversion the member's SQL starts at the top
  EXPECT_FALSE(buildOpenDuringAnalysis);
  EXPECT_FALSE(Mod_FormS::MMn_RImOn);
}

TEST_F(SqlAssistantTest, OpensCentredFirstAndWhereItWasClosedAfterwards) {
  Frm_SQLCp& f = open(18);
  EXPECT_NEAR(f.Width(), 10695, 15);  // whole pixels
  EXPECT_NEAR(f.Height(), 7000, 15);
  EXPECT_GT(f.Left(), 0);
  EXPECT_GT(f.Top(), 0);
  f.Move(1500, 1200, 9000, 6000);
  Forms::Unload(f);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  const auto& si = Mod_SysInf::SysInf;
  EXPECT_EQ(si.get(store::SI::SqlRct, 0), 1200.f);
  EXPECT_EQ(si.get(store::SI::SqlRct, 1), 1500.f);
  Frm_SQLCp& again = open(18);
  // Where it was, to the window frame's two pixels that the offscreen platform adds once the window shows.
  EXPECT_NEAR(again.Left(), 1500, 30);
  EXPECT_NEAR(again.Top(), 1200, 30);
  EXPECT_EQ(again.Width(), 9000);
  EXPECT_EQ(again.Height(), 6000);
  // F1 in the text opens nothing, though a help file is there to open: no program starts, no message shows, and
  // the window stays as it was, open, in place and showing the same text.
  const QString helpFile = QStringLiteral(VYX_SOURCE_DIR "/src/addins/acs/seed/Vyx-Help.html");
  ASSERT_TRUE(QFileInfo(helpFile).isFile());
  QStringList opened;
  win32::setProcessLauncher([&](const QString&, const QStringList& args, const QString&) -> std::optional<qint64> {
    opened << args;
    return 1;
  });
  Frm_Shared::MMn_HlpFl = helpFile;
  activate(again);
  const QString text = again.view().Text();
  shown.clear();
  key(again, Qt::Key_F1, Qt::NoModifier);
  key(again, Qt::Key_F1, Qt::NoModifier);
  win32::setProcessLauncher({});
  Frm_Shared::MMn_HlpFl.clear();
  EXPECT_TRUE(opened.isEmpty()) << opened.join(u' ').toStdString();
  EXPECT_TRUE(shown.isEmpty()) << said();
  ASSERT_EQ(Forms::Find(QStringLiteral("Frm_SQLCp")), &again);
  EXPECT_EQ(Frm_Shared::MMn_PUpFm, QStringLiteral("Frm_SQLCp"));
  EXPECT_TRUE(again.window()->isVisible());
  EXPECT_FALSE(again.window()->isMinimized());
  EXPECT_NEAR(again.Left(), 1500, 30);
  EXPECT_NEAR(again.Top(), 1200, 30);
  EXPECT_EQ(again.Width(), 9000);
  EXPECT_EQ(again.Height(), 6000);
  EXPECT_EQ(again.view().Text(), text);

  // A picture of the window as the user sees it (VYX_SHOTS names a folder to keep it in).
  again.window()->show();
  QCoreApplication::processEvents();
  const QImage shot = again.window()->grab().toImage();
  ASSERT_FALSE(shot.isNull());
  if (const QString folder = qEnvironmentVariable("VYX_SHOTS"); !folder.isEmpty()) {
    QDir().mkpath(folder);
    EXPECT_TRUE(shot.save(folder + QStringLiteral("/sql-assistant.png")));
  }
}

}  // namespace

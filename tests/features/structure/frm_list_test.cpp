// The structure window over a real analysis: the module list with its counts, sums and marks, the procedure lists
// with their reference marks and figures, the filters, the sort orders, the jumps, the copies and the cell texts.
#include "ui/framework/framework_fixture.h"

#include "core/analysis/mod_ref.h"
#include "connect/connect.h"
#include "core/hooks/hook_links.h"
#include "core/hooks/hook_state.h"
#include "core/hooks/mod_post_hook.h"
#include "core/hooks/window_services.h"
#include "core/services/sub_history.h"
#include "core/store/mod_sysinf.h"
#include "features/structure/frm_list.h"
#include "features/structure/structure_feature.h"
#include "ui/framework/mod_entry.h"
#include "platform/forms/basic_controls.h"
#include "platform/forms/list_view.h"
#include "platform/forms/picture_box.h"
#include "platform/vbe/code_module.h"
#include "platform/vbe/code_pane.h"
#include "platform/vbe/vb_component.h"
#include "platform/scripting/vb_error.h"
#include "platform/vbe/vb_project.h"
#include "platform/vbe/vbe_window.h"
#include "platform/win32/clipboard.h"
#include "platform/win32/input_state.h"
#include "platform/win32/message_hook.h"
#include "platform/win32/window_registry.h"
#include "support/failure_log.h"
#include "support/header_drag.h"
#include "support/image_button.h"
#include "support/in_event_loop.h"
#include "support/list_headers.h"
#include "support/project/analyse.h"
#include "support/screenshot.h"

#include <QDir>
#include <QFile>
#include <QAction>
#include <QComboBox>
#include <QSet>
#include <QStyleOptionComboBox>
#include <QApplication>
#include <QHeaderView>
#include <QMenu>
#include <QMenuBar>
#include <QStringDecoder>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>

using vb::forms::ListItem;
using vb::forms::ListView;

namespace {

const char* kMain =
    "Option Explicit\r\n"
    "Dim m As Long\r\n"
    "\r\n"
    "Sub Main()\r\n"
    "    Helper\r\n"
    "End Sub\r\n"
    "\r\n"
    "Sub Helper()\r\n"
    "    ' note\r\n"
    "    x = 1\r\n"
    "End Sub\r\n"
    "\r\n"
    "Private Sub Lonely()\r\n"
    "End Sub\r\n"
    "\r\n"
    "Function Caller()\r\n"
    "    Helper\r\n"
    "End Function\r\n";
const char* kForm =
    "Private Sub Form_Load()\r\n"
    "End Sub\r\n"
    "Private Sub Command1_Click()\r\n"
    "End Sub\r\n"
    "Private Sub Command10_Click()\r\n"
    "End Sub\r\n"
    "Sub X()\r\n"
    "    Helper\r\n"
    "End Sub\r\n"
    "Private Sub cmdOK_Click()\r\n"
    "End Sub\r\n";

class ListTest : public FrameworkTest {
 public:
  void SetUp() override {
    FrameworkTest::SetUp();
    Mod_Ref::reset();
    Frm_Links::Get_Pgm_Inf = {};
    features::structure::install();
    vb::forms::setPopupRunner([this](QMenu&, const QPoint&) { ++popups; });
    load();
  }
  void TearDown() override {
    vb::forms::Forms::reset();
    Mod_Ref::reset();
    FrameworkTest::TearDown();
  }
  void load() {
    ASSERT_TRUE(testproject::analyse(vbe_, {{QStringLiteral("Module1"), 1, QString::fromUtf8(kMain)},
                                            {QStringLiteral("Form_Main"), 100, QString::fromUtf8(kForm)},
                                            {QStringLiteral("Empty1"), 1, QString()},
                                            {QStringLiteral("Opts"), 1, QStringLiteral("Option Explicit\r\n")}}));
  }
  void caret(const QString& module, int line) {
    vbe::CodePane* pane = vbe_->ActiveVBProject()->VBComponents().Item(module)->CodeModule()->CodePane();
    pane->Show();
    vbe_->setActiveCodePane(pane);
    pane->SetSelection(line, 1, line, 1);
  }
  Frm_List& list() { return vb::forms::Forms::Get<Frm_List>(QStringLiteral("Frm_List")); }
  // The step count of a module, run from the list's menu in developer mode with the trace on: the trace file's text.
  QString stepCountTrace(const QString& module) {
    QTemporaryDir data;
    Mod_Main::MMn_DatFd = data.filePath(QStringLiteral("VyxAcs"));
    QDir().mkpath(data.filePath(QStringLiteral("Log")));
    Mod_Main::MMn_DevMd = true;
    Mod_Main::MMn_TrcOK = true;
    caret(module, 1);
    inEventLoop([&] { list().FMn_PackF_Click(1); });
    Mod_Main::MMn_DevMd = false;
    Mod_Main::MMn_TrcOK = false;
    QFile trace(data.filePath(QStringLiteral("Log/Trcfile.TXT")));
    EXPECT_TRUE(trace.open(QIODevice::ReadOnly)) << "no trace";
    return QStringDecoder(QStringDecoder::System)(trace.readAll());
  }
  // The window laid out as the connection lays it out (with the code scroll bar), opened from line 5 of Module1
  // and shown at a usual size.
  Frm_List& shownList() {
    Frm_Links::Dsp_Scr_Bar = [](vb::forms::Form& form) {
      Mod_Form::Dsp_Scr_Bar_Std(form);
      ::Dsp_Scr_Bar(form);
    };
    caret(QStringLiteral("Module1"), 5);
    auto& f = list();
    f.Move(0, 0, 12000, 8000);
    f.window()->show();
    return f;
  }
  // The window shown in the mode given (1: one module's procedures, 2: all procedures) and filled.
  Frm_List& filledList(int mode) {
    Mod_SysInf::SysInf.set(store::SI::LstMod, mode);
    Frm_List& f = shownList();
    f.Get_Inform(true);
    QCoreApplication::processEvents();
    return f;
  }
  static void closeList() {
    vb::forms::Forms::Unload(QStringLiteral("Frm_List"));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  // The next entry of a filter box chosen with the keyboard (Down), as a user picks it.
  static void chooseNextFilter(Frm_List& f, vb::forms::ComboBox& box) {
    QApplication::setActiveWindow(f.window());
    box.widget()->setFocus();
    inEventLoop([&] { QTest::keyClick(box.widget(), Qt::Key_Down); });
    QCoreApplication::processEvents();
  }
  // Column c (1-based) of every row.
  static QStringList column(ListView& l, int c) {
    QStringList out;
    for (int i = 1; i <= l.ListItems().Count(); ++i)
      out << (c == 1 ? l.ListItems().Item(i).Text() : l.ListItems().Item(i).SubItems(c - 1));
    return out;
  }
  // The centre of the last visible cell of the row keyed `key`: right of the row's first column.
  static QPoint beside(ListView& l, const QString& key) {
    const int row = l.ListItems().Item(key).Index() - 1;
    for (int c = l.ColumnHeaders().Count() - 1; c > 0; --c) {
      const QRect r = l.view()->visualRect(l.model()->index(row, c));
      if (r.width() > 0 && l.view()->viewport()->rect().contains(r.center())) return r.center();
    }
    ADD_FAILURE() << key.toStdString();
    return QPoint();
  }
  int popups = 0;
};

TEST(ListCells, CountsFiguresAndDates) {
  using namespace Mod_List;
  EXPECT_EQ(Edt_Count(0), QStringLiteral("    "));
  EXPECT_EQ(Edt_Count(7), QStringLiteral("   7"));
  EXPECT_EQ(Edt_Count(1234), QStringLiteral("1234"));
  EXPECT_EQ(Edt_Count(12345), QStringLiteral("12345"));  // in full, not cut
  EXPECT_EQ(Fig_Text(0), QStringLiteral("     "));
  EXPECT_EQ(Fig_Text(123), QStringLiteral("   123"));
  EXPECT_EQ(Fig_Text(999999), QStringLiteral("999999"));
  EXPECT_EQ(Fig_Text(1234567), QStringLiteral("234567"));  // its last six digits, in the six-character column
  EXPECT_EQ(Fig_Text(1000000), QStringLiteral("000000"));
  EXPECT_EQ(Stp_Date(QStringLiteral("14123123591000012Module1.A")), QStringLiteral("2014/12/31 23:59"));
  EXPECT_EQ(Stp_Date(QStringLiteral("150102030405")), QStringLiteral("2015/01/02 03:04"));
  EXPECT_EQ(Stp_Date(QString()), QString());
  EXPECT_EQ(Evt_Object(QStringLiteral("cmdOK_Click")), QStringLiteral("cmdOK"));
  EXPECT_EQ(Evt_Object(QStringLiteral("Text1_Key_Up")), QStringLiteral("Text1_Key"));
  EXPECT_EQ(Evt_Object(QStringLiteral("Plain")), QStringLiteral("Plain"));
}

TEST_F(ListTest, NoStructureCommandStaysUnavailable) {
  const QStringList missing = Connect::unavailableMembers();
  for (const char* m : {"CTE_CT_1", "CEP_CT_1", "CTS_CT_1"}) EXPECT_FALSE(missing.contains(QLatin1String(m))) << m;
}

TEST_F(ListTest, ModuleListShowsCountsSumsAndTheEmptyMark) {
  caret(QStringLiteral("Module1"), 5);
  list().Get_Inform(true);
  ListView& m = list().modules();
  EXPECT_EQ(m.ColumnHeaders().Count(), 15);
  EXPECT_EQ(column(m, 1), QStringList({QStringLiteral(" Empty1"), QStringLiteral(" Form_Main"), QStringLiteral(" Module1"),
                                       QStringLiteral(" Opts")}));
  EXPECT_EQ(m.ColumnHeaders().Item(1).Text(), QStringLiteral("モジュール名 ▲"));
  ListItem& mod1 = m.ListItems().Item(QStringLiteral("Module1"));
  // Subs Main, Helper, Lonely; one Function; the declarations section is not counted.
  EXPECT_EQ(mod1.SubItems(3), QStringLiteral("    "));
  EXPECT_EQ(mod1.SubItems(4), QStringLiteral("   3"));
  EXPECT_EQ(mod1.SubItems(5), QStringLiteral("   1"));
  EXPECT_EQ(m.ListItems().Item(QStringLiteral("Empty1")).SubItems(1), QStringLiteral("－"));
  EXPECT_TRUE(mod1.SubItems(1).isEmpty());
  EXPECT_TRUE(mod1.Selected());
}

// The window as designed: its caption, its help topic, the mode button naming the mode it switches to, the pane
// buttons of a freshly opened window.
TEST_F(ListTest, WindowConstants) {
  Mod_SysInf::SysInf.set(store::SI::LstMod, 1);
  Frm_List& f = list();
  EXPECT_TRUE(f.Caption().startsWith(u' ')) << f.Caption().toStdString();
  EXPECT_TRUE(f.Caption().endsWith(QStringLiteral(" - ") + Mod_Main::MMn_ProNm + QStringLiteral(" [プロジェクト構成情報]")))
      << f.Caption().toStdString();
  EXPECT_EQ(f.Tag(), QStringLiteral("1100"));
  auto* mode = f.find<vb::forms::CommandButton>(QStringLiteral("FBt_List"));
  EXPECT_EQ(mode->Caption(), QStringLiteral("すべてのプロシージャ(&L)"));
  EXPECT_EQ(f.paneState(), QStringLiteral("▼▲"));
  caret(QStringLiteral("Module1"), 5);
  f.Get_Inform(true);
  f.FBt_List_Click();
  EXPECT_EQ(mode->Caption(), QStringLiteral("モジュール単位(&L)"));
  EXPECT_EQ(Mod_SysInf::SysInf.get(store::SI::LstMod), 2);
  f.FBt_List_Click();
  EXPECT_EQ(mode->Caption(), QStringLiteral("すべてのプロシージャ(&L)"));
  EXPECT_EQ(Mod_SysInf::SysInf.get(store::SI::LstMod), 1);
}

// The columns of the three lists: headers, default widths (the update mark's column hidden), hidden sort keys,
// and whether the user may reorder them.
// The procedure list and the module list draw their headers in the add-in's look from the window's load, also when the window is opened again
// while it shows and after it was closed and opened once more; each close gives the lists' slots back.
TEST_F(ListTest, ListHeadersAreDrawnInTheAddinsLookOnEveryLoad) {
  vyxtest::checkHeadersThroughLoadAndUnload(QStringLiteral("Frm_List"), {"FLv_Membr", "FLv_Modul"},
                                            [this]() -> vb::forms::Form& { return shownList(); });
}

TEST_F(ListTest, ColumnsOfTheThreeLists) {
  struct Column {
    QString header;
    int width;
  };
  const QString n;
  const std::vector<Column> modules = {
      {QStringLiteral("モジュール名"), 2880}, {QStringLiteral("Ｓ"), 0}, {QStringLiteral("コメント"), 7777},
      {QStringLiteral("Evt"), 600}, {QStringLiteral("Sub"), 600}, {QStringLiteral("Func"), 600}, {QStringLiteral("Pro"), 600},
      {QStringLiteral("API"), 600}, {QStringLiteral("定義行"), 880}, {QStringLiteral("注釈行"), 880},
      {QStringLiteral("空白行"), 880}, {QStringLiteral("更新日時"), 10000}, {n, 0}, {n, 0}, {n, 0}};
  const std::vector<Column> procedures = {
      {QStringLiteral("プロシージャ名"), 2880}, {QStringLiteral("Ｓ"), 0}, {QStringLiteral("参照"), 570},
      {QStringLiteral("コメント"), 7777}, {QStringLiteral("定義行"), 880}, {QStringLiteral("注釈行"), 880},
      {QStringLiteral("空白行"), 880}, {QStringLiteral("条件数"), 880}, {QStringLiteral("ネスト"), 880},
      {QStringLiteral("更新日時"), 2000}, {n, 0}, {n, 0}};
  const std::vector<Column> all = {
      {QStringLiteral("プロシージャ名"), 2880}, {QStringLiteral("Ｓ"), 0}, {QStringLiteral("参照"), 570},
      {QStringLiteral("モジュール名"), 1880}, {QStringLiteral("コメント"), 7777}, {QStringLiteral("定義行"), 880},
      {QStringLiteral("注釈行"), 880}, {QStringLiteral("空白行"), 880}, {QStringLiteral("条件数"), 880},
      {QStringLiteral("ネスト"), 880}, {QStringLiteral("更新日時"), 2000}, {n, 0}, {n, 0}, {n, 0}};
  auto check = [](ListView& l, const std::vector<Column>& cols, const char* list) {
    SCOPED_TRACE(list);
    ASSERT_EQ(l.ColumnHeaders().Count(), int(cols.size()));
    for (int i = 1; i <= int(cols.size()); ++i) {
      SCOPED_TRACE(i);
      const QString text = l.ColumnHeaders().Item(i).Text();
      // The first column's header (and the module column while grouped) also shows the sort state.
      if (i == 1 || cols[size_t(i - 1)].header == QStringLiteral("モジュール名"))
        EXPECT_TRUE(text.startsWith(cols[size_t(i - 1)].header)) << text.toStdString();
      else
        EXPECT_EQ(text, cols[size_t(i - 1)].header);
      EXPECT_EQ(l.ColumnHeaders().Item(i).Width(), cols[size_t(i - 1)].width);
    }
  };
  Mod_SysInf::SysInf.set(store::SI::LstMod, 1);
  caret(QStringLiteral("Module1"), 5);
  list().Get_Inform(true);
  check(list().modules(), modules, "modules");
  check(list().members(), procedures, "procedures of one module");
  EXPECT_FALSE(list().modules().AllowColumnReorder());
  EXPECT_FALSE(list().members().AllowColumnReorder());
  list().FBt_List_Click();
  check(list().members(), all, "all procedures");
  EXPECT_TRUE(list().members().AllowColumnReorder());
}

// The lists take the widths kept in the settings (the "Ｓ" column stays closed, whatever was kept for it); a column
// the user widened keeps its width through a resize and the next full rebuild.
TEST_F(ListTest, KeptColumnWidthsAreTakenAndAWidenedColumnSurvivesARebuild) {
  namespace SI = store::SI;
  const float modules[] = {3000, 1234, 5000};
  const float procedures[] = {3105, 1234, 600, 6000};
  const float all[] = {3210, 1234, 645, 6510, 2100};
  for (int i = 0; i < 3; ++i) Mod_SysInf::SysInf.set(SI::MdlCol, modules[i], i);
  for (int i = 0; i < 4; ++i) Mod_SysInf::SysInf.set(SI::MemCol, procedures[i], i);
  for (int i = 0; i < 5; ++i) Mod_SysInf::SysInf.set(SI::MAlCol, all[i], i);
  Mod_SysInf::SysInf.set(SI::LstMod, 1);
  Frm_List& f = shownList();
  f.Get_Inform(true);
  auto widths = [](ListView& l, int n) {
    std::vector<int> out;
    for (int i = 1; i <= n; ++i) out.push_back(l.ColumnHeaders().Item(i).Width());
    return out;
  };
  EXPECT_EQ(widths(f.modules(), 3), (std::vector<int>{3000, 0, 5000}));
  EXPECT_EQ(widths(f.members(), 4), (std::vector<int>{3105, 0, 600, 6000}));
  f.FBt_List_Click();
  EXPECT_EQ(widths(f.members(), 5), (std::vector<int>{3210, 0, 645, 2100, 6510}));

  f.members().ColumnHeaders().Item(4).setWidth(2505);  // the module column, dragged wider
  f.Move(f.Left(), f.Top(), f.Width() + 600, f.Height());
  QCoreApplication::processEvents();
  EXPECT_EQ(Mod_SysInf::SysInf.get(SI::MAlCol, 4), 2505.0f);
  EXPECT_EQ(Mod_SysInf::SysInf.get(SI::MAlCol, 3), 6510.0f);
  f.Get_Inform(true);
  EXPECT_EQ(widths(f.members(), 5), (std::vector<int>{3210, 0, 645, 2505, 6510}));
}

// The right edge of column c (1-based) of a list's header dragged dx pixels with the mouse, as a user resizes a
// column; gives the column's width in pixels before the drag.
int dragColumnEdge(ListView& l, int c, int dx) {
  const int before = vyxtest::dragColumnEdge(l.view()->header(), c - 1, dx);
  QCoreApplication::processEvents();
  return before;
}

// A column the user dragged wider is saved with its new width when the window closes, and the window opened again
// shows it at that width; in the all-procedures list the module and comment columns go to their crossed elements.
TEST_F(ListTest, AColumnWidthTheUserDraggedIsKeptWhenTheWindowOpensAgain) {
  namespace SI = store::SI;
  struct Case {
    const char* what;
    int mode;
    bool modules;
    int column;
    store::Field<store::SysInfTag, store::FieldType::Single> kept;
    int element;
  };
  const Case cases[] = {
      {"module name", 1, true, 1, SI::MdlCol, 0},
      {"module comment", 1, true, 3, SI::MdlCol, 2},
      {"procedure name", 1, false, 1, SI::MemCol, 0},
      {"reference mark", 1, false, 3, SI::MemCol, 2},
      {"procedure comment", 1, false, 4, SI::MemCol, 3},
      {"all procedures: name", 2, false, 1, SI::MAlCol, 0},
      {"all procedures: module name", 2, false, 4, SI::MAlCol, 4},
      {"all procedures: comment", 2, false, 5, SI::MAlCol, 3},
  };
  constexpr int kWider = 45;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Frm_List& f = filledList(c.mode);
    const int dragged = dragColumnEdge(c.modules ? f.modules() : f.members(), c.column, kWider) + kWider;
    closeList();
    EXPECT_EQ(Mod_SysInf::SysInf.get(c.kept, c.element), float(vb::forms::toTwips(dragged)));

    Frm_List& again = shownList();
    again.Get_Inform(true);
    QCoreApplication::processEvents();
    ListView& l = c.modules ? again.modules() : again.members();
    EXPECT_EQ(l.ColumnHeaders().Item(c.column).Width(), vb::forms::toTwips(dragged));
    EXPECT_EQ(l.view()->header()->sectionSize(c.column - 1), dragged);
    closeList();
  }
}

// A column the user narrowed keeps its width when another filter entry, chosen in its box with the keyboard,
// refills the lists.
TEST_F(ListTest, AColumnTheUserNarrowedKeepsItsWidthWhenAnotherFilterRefillsTheList) {
  struct Case {
    const char* what;
    int mode;
    bool modules;  // the column narrowed is the module list's, else the procedure list's
    int column;
    const char* filter;
  };
  const Case cases[] = {
      {"procedure comment, procedure filter", 1, false, 4, "FCx_Membr"},
      {"procedure name, procedure filter", 1, false, 1, "FCx_Membr"},
      {"module comment, module-type filter", 1, true, 3, "FCx_Modul"},
      {"procedure name, module-type filter", 1, false, 1, "FCx_Modul"},
      {"all procedures: module name, procedure filter", 2, false, 4, "FCx_Membr"},
  };
  constexpr int kNarrower = -60;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Frm_List& f = filledList(c.mode);
    ListView& l = c.modules ? f.modules() : f.members();
    const int narrowed = dragColumnEdge(l, c.column, kNarrower) + kNarrower;
    ASSERT_EQ(l.view()->header()->sectionSize(c.column - 1), narrowed);
    auto* box = f.find<vb::forms::ComboBox>(QLatin1String(c.filter));
    ASSERT_EQ(box->ListIndex(), 0);
    chooseNextFilter(f, *box);
    ASSERT_EQ(box->ListIndex(), 1);
    EXPECT_EQ(l.view()->header()->sectionSize(c.column - 1), narrowed);
    EXPECT_EQ(l.ColumnHeaders().Item(c.column).Width(), vb::forms::toTwips(narrowed));
    closeList();
  }
}

// A filter box is painted flat in the colour the window gives it: white while it shows everything, light cyan
// (RGB(224,255,255)) once an entry narrows the list, read from the window as it is drawn.
TEST_F(ListTest, AFilterBoxIsPaintedFlatInItsColour) {
  struct Case {
    const char* what;
    int mode;
    const char* filter;
  };
  const Case cases[] = {
      {"procedure filter of one module", 1, "FCx_Membr"},
      {"module-type filter", 1, "FCx_Modul"},
      {"procedure filter of all procedures", 2, "FCx_Membr"},
  };
  // Every pixel of a strip down the box's field, right of its text, as the window draws it.
  auto fieldColours = [](Frm_List& f, vb::forms::ComboBox& box) {
    QCoreApplication::processEvents();
    const QImage shot = f.window()->grab().toImage();
    auto* combo = static_cast<QComboBox*>(box.widget());
    QStyleOptionComboBox opt;
    opt.initFrom(combo);
    opt.editable = combo->isEditable();
    const QRect field = combo->style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, combo);
    QSet<QRgb> seen;
    for (int x = field.right() - 12; x <= field.right() - 4; x += 4)
      for (int y = field.top() + 3; y <= field.bottom() - 3; ++y)
        seen << (shot.pixel(combo->mapTo(f.window(), QPoint(x, y))) & 0xFFFFFF);
    return seen;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Frm_List& f = filledList(c.mode);
    auto* box = f.find<vb::forms::ComboBox>(QLatin1String(c.filter));
    ASSERT_EQ(box->ListIndex(), 0);
    EXPECT_EQ(fieldColours(f, *box), QSet<QRgb>{qRgb(255, 255, 255) & 0xFFFFFF});
    chooseNextFilter(f, *box);
    ASSERT_EQ(box->ListIndex(), 1);
    EXPECT_EQ(fieldColours(f, *box), QSet<QRgb>{qRgb(224, 255, 255) & 0xFFFFFF});
    closeList();
  }
}

TEST_F(ListTest, ProcedureListMarksUnreferencedProceduresRed) {
  caret(QStringLiteral("Module1"), 5);
  list().Get_Inform(true);
  ListView& p = list().members();
  EXPECT_EQ(p.ColumnHeaders().Count(), 12);
  EXPECT_EQ(column(p, 1), QStringList({QStringLiteral(" 【宣言部】"), QStringLiteral(" Caller"), QStringLiteral(" Helper"),
                                       QStringLiteral(" Lonely"), QStringLiteral(" Main")}));
  auto mark = [&](const char* member) {
    ListItem& it = p.ListItems().Item(QStringLiteral("Module1.") + QLatin1String(member));
    return std::make_pair(it.SubItems(2), it.SubItemStyleOf(2).foreColor);
  };
  EXPECT_EQ(mark("Lonely"), std::make_pair(QStringLiteral("－"), qint64(0x0000FF)));
  EXPECT_EQ(mark("Caller").first, QStringLiteral("↓"));
  EXPECT_EQ(mark("Caller").second, qint64(0x0000FF));  // calls, but nothing calls it
  EXPECT_EQ(mark("Helper").first, QStringLiteral("　↑"));
  EXPECT_NE(mark("Helper").second, qint64(0x0000FF));
  EXPECT_NE(mark("Main").second, qint64(0x0000FF));  // the entry name is never red
  EXPECT_TRUE(p.ListItems().Item(QStringLiteral("Module1.Main")).Selected());
  // Sorting by name descending, then the change order.
  list().FLv_Membr_ColumnClick(1);
  EXPECT_EQ(column(p, 1).first(), QStringLiteral(" Main"));
  EXPECT_EQ(p.ColumnHeaders().Item(1).Text(), QStringLiteral("プロシージャ名 ▼"));
  list().FLv_Membr_ColumnClick(1);
  EXPECT_EQ(Mod_SysInf::SysInf.get(store::SI::MemSeq), 2);
  list().FLv_Membr_ColumnClick(1);
  EXPECT_EQ(Mod_SysInf::SysInf.get(store::SI::MemSeq), 0);
  list().FLv_Membr_ColumnClick(3);  // other columns do not sort
  EXPECT_EQ(Mod_SysInf::SysInf.get(store::SI::MemSeq), 0);
}

// The object entries stand in the order of a sorted list box (letter case ignored: cmdOK before Command1). An
// object entry lists the events of every object whose name begins the entry: Command10's lists Command1's too.
TEST_F(ListTest, AnObjectEntryListsTheEventsOfEveryObjectThatBeginsIt) {
  caret(QStringLiteral("Form_Main"), 1);
  list().Get_Inform(true);
  auto* filter = list().find<vb::forms::ComboBox>(QStringLiteral("FCx_Membr"));
  QStringList entries;
  for (int i = 0; i < filter->ListCount(); ++i) entries << filter->List(i);
  EXPECT_EQ(entries, QStringList({QStringLiteral(" すべてのプロシージャ"), QStringLiteral(" イベントプロシージャ"),
                                  QStringLiteral(" Subプロシージャ"), QStringLiteral(" Form"), QStringLiteral(" cmdOK"),
                                  QStringLiteral(" Command1"), QStringLiteral(" Command10")}));
  struct Case {
    QString entry;
    QStringList listed;  // in name order
  };
  const Case cases[] = {
      {QStringLiteral(" Command1"), {QStringLiteral(" Command1_Click")}},
      {QStringLiteral(" Command10"), {QStringLiteral(" Command10_Click"), QStringLiteral(" Command1_Click")}},
      {QStringLiteral(" Form"), {QStringLiteral(" Form_Load")}},
      {QStringLiteral(" cmdOK"), {QStringLiteral(" cmdOK_Click")}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.entry.toStdString());
    filter->setListIndex(0);  // all procedures again, the caret's selected
    filter->setListIndex(int(entries.indexOf(c.entry)));
    QStringList listed = column(list().members(), 1);
    listed.sort();
    EXPECT_EQ(listed, c.listed);
  }
}

// The module-type filter offers the groups the project holds, after the entry for all modules and in a fixed
// order, and narrows the module list to its group.
TEST_F(ListTest, ModuleTypeFilterOffersThePresentGroupsAndNarrowsTheList) {
  Mod_SysInf::SysInf.set(store::SI::LstMod, 1);
  caret(QStringLiteral("Module1"), 5);
  Frm_List& f = list();
  f.Get_Inform(true);
  auto* filter = f.find<vb::forms::ComboBox>(QStringLiteral("FCx_Modul"));
  QStringList entries;
  for (int i = 0; i < filter->ListCount(); ++i) entries << filter->List(i);
  // Form_Main is the class module of an Access form: a form module.
  EXPECT_EQ(entries, QStringList({QStringLiteral(" すべてのモジュール"), QStringLiteral(" フォームモジュール"), QStringLiteral(" 標準モジュール")}));
  filter->setListIndex(2);
  QStringList shown = column(f.modules(), 1);
  shown.sort();
  EXPECT_EQ(shown, QStringList({QStringLiteral(" Empty1"), QStringLiteral(" Module1"), QStringLiteral(" Opts")}));
  filter->setListIndex(1);
  EXPECT_EQ(column(f.modules(), 1), QStringList{QStringLiteral(" Form_Main")});
}

// A procedure-kind filter holds while the list stays on its module and falls back to all procedures when the list
// turns to another module.
TEST_F(ListTest, TheProcedureFilterFallsBackWhenTheListTurnsToAnotherModule) {
  Mod_SysInf::SysInf.set(store::SI::LstMod, 1);
  caret(QStringLiteral("Module1"), 5);
  Frm_List& f = shownList();
  f.Get_Inform(true);
  auto* filter = f.find<vb::forms::ComboBox>(QStringLiteral("FCx_Membr"));
  QStringList entries;
  for (int i = 0; i < filter->ListCount(); ++i) entries << filter->List(i);
  EXPECT_EQ(entries, QStringList({QStringLiteral(" すべてのプロシージャ"), QStringLiteral(" Subプロシージャ"),
                                  QStringLiteral(" Functionプロシージャ")}));
  filter->setListIndex(1);
  QStringList subs = column(f.members(), 1);
  subs.sort();
  EXPECT_EQ(subs, QStringList({QStringLiteral(" Helper"), QStringLiteral(" Lonely"), QStringLiteral(" Main")}));
  auto clickModule = [&](const QString& name) {
    ListView& m = f.modules();
    for (int i = 1; i <= m.ListItems().Count(); ++i)
      if (m.ListItems().Item(i).Text() == u' ' + name) {
        const QPoint at = m.view()->visualRect(m.model()->index(i - 1, 0)).center();
        inEventLoop([&] { QTest::mouseClick(m.view()->viewport(), Qt::LeftButton, {}, at); });
        return;
      }
    ADD_FAILURE() << name.toStdString();
  };
  clickModule(QStringLiteral("Module1"));  // the same module: the filter stays
  EXPECT_EQ(filter->ListIndex(), 1);
  clickModule(QStringLiteral("Form_Main"));
  EXPECT_EQ(filter->ListIndex(), 0);
  EXPECT_TRUE(column(f.members(), 1).contains(QStringLiteral(" Form_Load")));
}

// In all procedures the Public entries pass only Public procedures; a procedure without a scope keyword is Public.
TEST_F(ListTest, PublicEntriesOfAllProceduresPassOnlyPublicOnes) {
  caret(QStringLiteral("Module1"), 5);
  Frm_List& f = list();
  f.Get_Inform(true);
  f.FBt_List_Click();
  auto* filter = f.find<vb::forms::ComboBox>(QStringLiteral("FCx_Membr"));
  QStringList entries;
  for (int i = 0; i < filter->ListCount(); ++i) entries << filter->List(i);
  EXPECT_EQ(entries, QStringList({QStringLiteral(" すべてのプロシージャ"), QStringLiteral(" Public Subプロシージャ"),
                                  QStringLiteral(" Public Functionプロシージャ"),
                                  QStringLiteral(" 参照関係を確認できないSub､Functionプロシージャ")}));
  filter->setListIndex(1);
  QStringList subs = column(f.members(), 1);
  subs.sort();
  EXPECT_EQ(subs, QStringList({QStringLiteral(" Helper"), QStringLiteral(" Main"), QStringLiteral(" X")}));
  filter->setListIndex(2);
  EXPECT_EQ(column(f.members(), 1), QStringList{QStringLiteral(" Caller")});
}

// A module of API declarations alone offers only the entry for all procedures and lists only its declarations
// section.
TEST_F(ListTest, AModuleOfDeclarationsAloneOffersOnlyTheEntryForAll) {
  ASSERT_TRUE(testproject::analyse(
      vbe_, {{QStringLiteral("Api1"), 1,
              QStringLiteral("Option Explicit\r\nPrivate Declare Function GetTickCount Lib \"kernel32\" () As Long\r\n")},
             {QStringLiteral("Mod"), 1, QStringLiteral("Sub A()\r\nEnd Sub\r\nFunction F()\r\nEnd Function\r\n")}}));
  Mod_SysInf::SysInf.set(store::SI::LstMod, 1);
  caret(QStringLiteral("Api1"), 1);
  Frm_List& f = list();
  f.Get_Inform(true);
  auto* filter = f.find<vb::forms::ComboBox>(QStringLiteral("FCx_Membr"));
  QStringList entries;
  for (int i = 0; i < filter->ListCount(); ++i) entries << filter->List(i);
  EXPECT_EQ(entries, QStringList{QStringLiteral(" すべてのプロシージャ")});
  EXPECT_EQ(column(f.members(), 1), QStringList{QStringLiteral(" 【宣言部】")});
}

TEST_F(ListTest, AllProceduresListGroupsByModuleAndFiltersUnreferenced) {
  caret(QStringLiteral("Module1"), 5);
  auto& f = list();
  f.Get_Inform(true);
  f.FBt_List_Click();
  EXPECT_EQ(Mod_SysInf::SysInf.get(store::SI::LstMod), 2);
  ListView& p = f.members();
  EXPECT_EQ(p.ColumnHeaders().Count(), 14);
  // Only this list lets its columns be dragged into another order.
  EXPECT_TRUE(p.view()->header()->sectionsMovable());
  // Grouped by module: a run of one module shows its name once.
  f.FLv_Membr_ColumnClick(4);
  EXPECT_EQ(Mod_SysInf::SysInf.get(store::SI::MAlSeq), 7);
  const QStringList modules = column(p, 4);
  EXPECT_EQ(modules.count(QStringLiteral("Module1")), 1);
  EXPECT_EQ(modules.count(QStringLiteral("Form_Main")), 1);
  EXPECT_EQ(modules.at(1), QStringLiteral("|"));
  // Column 1 in a grouped state returns to the name order it had.
  f.FLv_Membr_ColumnClick(1);
  EXPECT_EQ(Mod_SysInf::SysInf.get(store::SI::MAlSeq), 0);
  auto* filter = f.find<vb::forms::ComboBox>(QStringLiteral("FCx_Membr"));
  int unref = -1;
  for (int i = 0; i < filter->ListCount(); ++i)
    if (filter->List(i).contains(QStringLiteral("参照関係を確認できない"))) unref = i;
  ASSERT_GE(unref, 0);
  filter->setListIndex(unref);
  EXPECT_EQ(column(p, 1), QStringList({QStringLiteral(" Caller"), QStringLiteral(" Lonely"), QStringLiteral(" X")}));
}

TEST_F(ListTest, ProcedureClickJumpsToItsDefinition) {
  caret(QStringLiteral("Module1"), 5);
  list().Get_Inform(true);
  Mod_Post::MPs_KeyCd = 0;
  Frm_Shared::MPs_RBtFg = false;
  list().members().ListItems().Item(QStringLiteral("Module1.Caller")).setSelected(true);
  list().FLv_Membr_ItemClick();
  int sl = 0, sc = 0, el = 0, ec = 0;
  vbe_->ActiveCodePane()->GetSelection(sl, sc, el, ec);
  EXPECT_EQ(sl, 16);
  // An arrow key before the click keeps the caret where it is.
  Mod_Post::MPs_KeyCd = 40;
  list().members().ListItems().Item(QStringLiteral("Module1.Lonely")).setSelected(true);
  list().FLv_Membr_ItemClick();
  vbe_->ActiveCodePane()->GetSelection(sl, sc, el, ec);
  EXPECT_EQ(sl, 16);
}

// A click anywhere along a row selects it: on a cell right of the first, the window finds the row and runs its row
// click (the procedure's definition is shown, the module's procedures are listed). A Shift+click there selects
// nothing and runs nothing.
TEST_F(ListTest, AClickAnywhereAlongARowSelectsItAndAShiftClickThereNothing) {
  caret(QStringLiteral("Module1"), 5);
  Frm_List& f = shownList();
  f.Get_Inform(true);
  Mod_Post::MPs_KeyCd = 0;
  const auto click = [](ListView& l, QPoint at, Qt::KeyboardModifiers keys = {}) {
    win32::InputState::setKeyDown(win32::VK_SHIFT, keys & Qt::ShiftModifier);
    inEventLoop([&] { QTest::mouseClick(l.view()->viewport(), Qt::LeftButton, keys, at); });
    win32::InputState::setKeyDown(win32::VK_SHIFT, false);
  };
  ListView& p = f.members();
  click(p, beside(p, QStringLiteral("Module1.Caller")));
  ASSERT_TRUE(p.SelectedItem());
  EXPECT_EQ(p.SelectedItem()->Key(), QStringLiteral("Module1.Caller"));
  int sl = 0, sc = 0, el = 0, ec = 0;
  vbe_->ActiveCodePane()->GetSelection(sl, sc, el, ec);
  EXPECT_EQ(sl, 16);
  vbe_->ActiveCodePane()->SetSelection(5, 1, 5, 1);
  click(p, beside(p, QStringLiteral("Module1.Lonely")), Qt::ShiftModifier);
  EXPECT_EQ(p.SelectedItem()->Key(), QStringLiteral("Module1.Caller"));
  vbe_->ActiveCodePane()->GetSelection(sl, sc, el, ec);
  EXPECT_EQ(sl, 5);

  ListView& m = f.modules();
  click(m, beside(m, QStringLiteral("Form_Main")), Qt::ShiftModifier);
  EXPECT_NE(f.FVl_MdlNm, QStringLiteral("Form_Main"));
  EXPECT_FALSE(m.ListItems().Item(QStringLiteral("Form_Main")).Selected());
  click(m, beside(m, QStringLiteral("Form_Main")));
  EXPECT_TRUE(m.ListItems().Item(QStringLiteral("Form_Main")).Selected());
  EXPECT_EQ(f.FVl_MdlNm, QStringLiteral("Form_Main"));
  EXPECT_TRUE(column(f.members(), 1).contains(QStringLiteral(" Form_Load")));
}

// A right click on a procedure's row is the last press only until the next one: a left click along another row
// after it, in the same list or in the other one, selects that row and acts on it (the procedure's definition is
// shown, the module's procedures are listed), at the first click.
TEST_F(ListTest, ALeftClickAlongARowAfterARightClickActsOnThatRow) {
  struct Case {
    bool onModules;  // the left click goes to the module list
    QString key;     // of the row clicked
  };
  for (const Case& c : {Case{false, QStringLiteral("Module1.Caller")}, Case{true, QStringLiteral("Form_Main")}}) {
    SCOPED_TRACE(c.key.toStdString());
    Frm_List& f = shownList();
    f.Get_Inform(true);
    // The window is the active one when the user clicks in it (its activation's refresh is over).
    QApplication::setActiveWindow(f.window());
    QCoreApplication::processEvents();
    Mod_Post::MPs_KeyCd = 0;
    ListView& p = f.members();
    ListView& l = c.onModules ? f.modules() : p;
    ASSERT_GE(p.ListItems().Count(), 3);
    ASSERT_GE(l.ListItems().Count(), 3);
    ASSERT_NE(l.ListItems().Item(3).Key(), c.key);  // the row the right click's index names is another one
    const int shownMenus = popups;
    const QPoint third = p.view()->visualRect(p.model()->index(2, 0)).center();
    inEventLoop([&] { QTest::mouseClick(p.view()->viewport(), Qt::RightButton, {}, third); });
    ASSERT_TRUE(p.SelectedItem());
    EXPECT_EQ(p.SelectedItem()->Index(), 3);
    EXPECT_EQ(popups, shownMenus + 1);

    inEventLoop([&] { QTest::mouseClick(l.view()->viewport(), Qt::LeftButton, {}, beside(l, c.key)); });
    ASSERT_TRUE(l.SelectedItem());
    EXPECT_EQ(l.SelectedItem()->Key(), c.key);
    if (c.onModules) {
      EXPECT_EQ(f.FVl_MdlNm, c.key);
      EXPECT_TRUE(column(f.members(), 1).contains(QStringLiteral(" Form_Load")));
    } else {
      int sl = 0, sc = 0, el = 0, ec = 0;
      vbe_->ActiveCodePane()->GetSelection(sl, sc, el, ec);
      EXPECT_EQ(sl, 16);
    }
    closeList();
  }
}

TEST_F(ListTest, ModuleClickListsThatModulesProcedures) {
  caret(QStringLiteral("Module1"), 5);
  list().Get_Inform(true);
  Mod_Post::MPs_KeyCd = 0;
  list().modules().ListItems().Item(QStringLiteral("Form_Main")).setSelected(true);
  list().FLv_Modul_ItemClick();
  EXPECT_EQ(list().FVl_MdlNm, QStringLiteral("Form_Main"));
  EXPECT_TRUE(column(list().members(), 1).contains(QStringLiteral(" Form_Load")));
}

// Column clicks step the sort orders: column 1 of each list cycles name ascending, descending and change order;
// column 4 of all procedures groups by module and ungroups, and column 1 in a grouped state ungroups to the order it
// had; other columns, and column 4 of one module's procedures, leave the order alone.
TEST_F(ListTest, ColumnClicksStepTheSortOrdersOfEachList) {
  caret(QStringLiteral("Module1"), 5);
  Frm_List& f = list();
  f.Get_Inform(true);
  struct Case {
    int mode;
    bool modules;
    store::Field<store::SysInfTag, store::FieldType::Byte> field;
    int before, column, after;
    QString header;  // the first column's header afterwards, when the case checks it
  };
  const Case cases[] = {
      {1, true, store::SI::MdlSeq, 0, 1, 1, QStringLiteral("モジュール名 ▼")},
      {1, true, store::SI::MdlSeq, 1, 1, 2, QStringLiteral("モジュール名 (変更順)")},
      {1, true, store::SI::MdlSeq, 2, 1, 0, QStringLiteral("モジュール名 ▲")},
      {1, true, store::SI::MdlSeq, 1, 2, 1, {}},
      {1, true, store::SI::MdlSeq, 1, 3, 1, {}},
      {1, false, store::SI::MemSeq, 2, 1, 0, QStringLiteral("プロシージャ名 ▲")},
      {1, false, store::SI::MemSeq, 1, 4, 1, {}},
      {2, false, store::SI::MAlSeq, 8, 1, 1, QStringLiteral("プロシージャ名 ▼")},
      {2, false, store::SI::MAlSeq, 1, 1, 2, QStringLiteral("プロシージャ名 (変更順)")},
      {2, false, store::SI::MAlSeq, 2, 4, 9, {}},
      {2, false, store::SI::MAlSeq, 9, 4, 2, {}},
      {2, false, store::SI::MAlSeq, 0, 5, 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "mode " << c.mode << (c.modules ? " modules" : " procedures") << " from "
                                    << c.before << " column " << c.column);
    if (Mod_SysInf::SysInf.get(store::SI::LstMod) != c.mode) f.FBt_List_Click();
    Mod_SysInf::SysInf.set(c.field, quint8(c.before));
    if (c.modules) {
      f.FLv_Modul_ColumnClick(c.column);
    } else {
      f.FLv_Membr_ColumnClick(c.column);
    }
    EXPECT_EQ(Mod_SysInf::SysInf.get(c.field), c.after);
    if (!c.header.isEmpty()) {
      EXPECT_EQ((c.modules ? f.modules() : f.members()).ColumnHeaders().Item(1).Text(), c.header);
    }
  }
}

// In change order a module click puts the caret of that module's code on the line of its last change, and a
// procedure without a change stamp is jumped to at its definition line with its name selected.
TEST_F(ListTest, ChangeOrderJumpsGoToTheLineOfTheLastChange) {
  QString stamp = QStringLiteral("26030509070300004Module1");
  ASSERT_TRUE(Prc_Upd_Inf(2, 1, QStringLiteral("Module1"), stamp));
  Mod_SysInf::SysInf.set(store::SI::LstMod, 1);
  Mod_SysInf::SysInf.set(store::SI::MdlSeq, 2);
  Mod_SysInf::SysInf.set(store::SI::MemSeq, 2);
  caret(QStringLiteral("Form_Main"), 1);
  Frm_List& f = list();
  f.Get_Inform(true);
  Mod_Post::MPs_KeyCd = 0;
  Frm_Shared::MPs_RBtFg = false;
  f.modules().ListItems().Item(QStringLiteral("Module1")).setSelected(true);
  f.FLv_Modul_ItemClick();
  int sl = 0, sc = 0, el = 0, ec = 0;
  vbe::CodePane* pane = vbe_->ActiveVBProject()->VBComponents().Item(QStringLiteral("Module1"))->CodeModule()->CodePane();
  pane->GetSelection(sl, sc, el, ec);
  EXPECT_EQ(std::make_tuple(sl, sc, el, ec), std::make_tuple(4, 1, 4, 1));
  EXPECT_EQ(f.FVl_MdlNm, QStringLiteral("Module1"));
  f.members().ListItems().Item(QStringLiteral("Module1.Caller")).setSelected(true);
  f.FLv_Membr_ItemClick();
  vbe_->ActiveCodePane()->GetSelection(sl, sc, el, ec);
  EXPECT_EQ(sl, 16);
  EXPECT_EQ(el, 16);
  EXPECT_EQ(vbe_->ActiveCodePane()->CodeModule()->Lines(16, 1).mid(sc - 1, ec - sc), QStringLiteral("Caller"));
}

// In change order both procedure lists put the changed procedures first, newest first, and every procedure without
// a change stamp after them.
TEST_F(ListTest, ChangeOrderPutsTheChangedProceduresFirstNewestFirst) {
  const std::pair<const char*, const char*> stamps[] = {
      {"Module1.Main", "26030509070300002Module1.Main"},
      {"Module1.Helper", "26030609000000003Module1.Helper"},
      {"Module1.Lonely", "25123123595900001Module1.Lonely"},
  };
  for (const auto& [key, value] : stamps) {
    QString stamp = QLatin1String(value);
    ASSERT_TRUE(Prc_Upd_Inf(2, 2, QLatin1String(key), stamp)) << key;
  }
  const QStringList changed{QStringLiteral(" Helper"), QStringLiteral(" Main"), QStringLiteral(" Lonely")};
  struct Case {
    int mode;  // 1 one module's procedures, 2 all procedures
    store::Field<store::SysInfTag, store::FieldType::Byte> order;
  };
  for (const Case& c : {Case{1, store::SI::MemSeq}, Case{2, store::SI::MAlSeq}}) {
    SCOPED_TRACE(c.mode);
    Mod_SysInf::SysInf.set(store::SI::LstMod, c.mode);
    Mod_SysInf::SysInf.set(c.order, 2);
    caret(QStringLiteral("Module1"), 5);
    list().Get_Inform(true);
    ListView& p = list().members();
    ASSERT_EQ(p.ColumnHeaders().Item(1).Text(), QStringLiteral("プロシージャ名 (変更順)"));
    const QStringList rows = column(p, 1);
    ASSERT_GT(rows.size(), changed.size());
    EXPECT_EQ(rows.mid(0, changed.size()), changed);
    const QStringList marks = column(p, 2);
    for (qsizetype i = changed.size(); i < marks.size(); ++i) EXPECT_TRUE(marks.at(i).isEmpty()) << rows.at(i).toStdString();
    closeList();
  }
}

// The copy of one module's procedures is titled after the module chosen in the module list; with no module chosen
// it copies nothing and says nothing.
TEST_F(ListTest, CopyOfOneModulesProceduresIsTitledAfterItsModule) {
  Mod_SysInf::SysInf.set(store::SI::LstMod, 1);
  Mod_SysInf::SysInf.set(store::SI::CClMs, 0);
  caret(QStringLiteral("Module1"), 5);
  Frm_List& f = list();
  f.Get_Inform(true);
  f.modules().ListItems().Item(QStringLiteral("Module1")).setSelected(true);
  f.FMn_CCopy_Click(2);
  EXPECT_TRUE(win32::Clipboard::GetText().startsWith(QStringLiteral("（Module1）内のプロシージャ情報")))
      << win32::Clipboard::GetText().left(40).toStdString();
  win32::Clipboard::SetText(QStringLiteral("before"));
  for (int i = 1; i <= f.modules().ListItems().Count(); ++i) f.modules().ListItems().Item(i).setSelected(false);
  messages.clear();
  f.FMn_CCopy_Click(2);
  EXPECT_EQ(win32::Clipboard::GetText(), QStringLiteral("before"));
  EXPECT_TRUE(messages.empty());
}

// The pane buttons move the panes: "▲▲" leaves the lower pane little more than its button, "▼▼" the upper pane;
// either button brings back the saved split, which the computed splits never overwrite.
TEST_F(ListTest, PaneButtonsMoveThePanesAndComeBackToTheSavedSplit) {
  Mod_SysInf::SysInf.set(store::SI::LstMod, 1);
  Mod_SysInf::SysInf.set(store::SI::LstSpl, 40.0f);
  Frm_List& f = shownList();
  f.Get_Inform(true);
  QCoreApplication::processEvents();
  auto pic = [&](const char* name) { return f.find<vb::forms::PictureBox>(QLatin1String(name)); };
  auto* base = pic("FPc_Base");
  auto* upper = pic("FPc_Item1");
  auto* bar = pic("FPc_Split");
  auto* lower = pic("FPc_Item2");
  const int B = base->Height();
  const int h = f.find<vb::forms::CommandButton>(QStringLiteral("FBt_LSize"), 0)->Height();
  const int split = upper->Height();
  struct Step {
    int button;
    QString state;
    bool barEnabled;
    int upperMax, lowerMax;  // the pane that shrinks keeps little more than its button
  };
  const int roomy = B;  // no bound
  const Step steps[] = {
      {0, QStringLiteral("▲▲"), false, roomy, h + 30 + bar->Height() + 60},
      {1, QStringLiteral("▼▲"), true, roomy, roomy},
      {1, QStringLiteral("▼▼"), false, h + 30 + 60, roomy},
      {0, QStringLiteral("▼▲"), true, roomy, roomy},
  };
  EXPECT_NEAR(split, B * 40 / 100, 4 * 15);
  for (const Step& s : steps) {
    SCOPED_TRACE(s.state.toStdString() + " after button " + std::to_string(s.button));
    f.FBt_LSize_Click(qint16(s.button));
    QCoreApplication::processEvents();
    EXPECT_EQ(f.paneState(), s.state);
    EXPECT_EQ(bar->Enabled(), s.barEnabled);
    EXPECT_LE(upper->Height(), s.upperMax);
    EXPECT_LE(lower->Height(), s.lowerMax);
    EXPECT_GE(upper->Height(), h);
    EXPECT_GE(lower->Height(), h);
    // The panes stand one over the other and fill the base.
    EXPECT_LE(upper->Top() + upper->Height(), lower->Top());
    EXPECT_NEAR(lower->Top() + lower->Height(), B, 30);
    if (s.barEnabled) {
      EXPECT_NEAR(upper->Height(), split, 30);
    }
    EXPECT_EQ(Mod_SysInf::SysInf.get(store::SI::LstSpl), 40.0f);
  }
}

// In "▼▼" the all-procedures mode shows the procedure list over the whole base; back in module-unit mode the
// panes return to "▼▼", the lower pane below the upper one.
TEST_F(ListTest, AllProceduresAndBackKeepsTheShrunkUpperPane) {
  Mod_SysInf::SysInf.set(store::SI::LstMod, 1);
  Frm_List& f = shownList();
  f.Get_Inform(true);
  auto pic = [&](const char* name) { return f.find<vb::forms::PictureBox>(QLatin1String(name)); };
  auto* base = pic("FPc_Base");
  auto* upper = pic("FPc_Item1");
  auto* lower = pic("FPc_Item2");
  f.FBt_LSize_Click(1);
  QCoreApplication::processEvents();
  const int upperShrunk = upper->Height(), lowerTop = lower->Top();
  f.FBt_List_Click();
  QCoreApplication::processEvents();
  EXPECT_FALSE(upper->Visible());
  EXPECT_EQ(lower->Top(), 0);
  EXPECT_NEAR(lower->Height(), base->Height(), 30);
  EXPECT_FALSE(f.find<vb::forms::CommandButton>(QStringLiteral("FBt_LSize"), 1)->Visible());
  f.FBt_List_Click();
  QCoreApplication::processEvents();
  EXPECT_EQ(f.paneState(), QStringLiteral("▼▼"));
  EXPECT_TRUE(upper->Visible());
  EXPECT_EQ(upper->Height(), upperShrunk);
  EXPECT_EQ(lower->Top(), lowerTop);
  EXPECT_LE(upper->Top() + upper->Height(), lower->Top());
}

// The filter boxes stand over the tops of their panes with a flat frame; in all-procedures mode the module-type
// box and its frame are gone.
TEST_F(ListTest, FilterBoxesHaveFlatFramesOverTheirPanes) {
  Mod_SysInf::SysInf.set(store::SI::LstMod, 1);
  Frm_List& f = shownList();
  f.Get_Inform(true);
  QCoreApplication::processEvents();
  auto frame = [&](const char* box, int i) {
    return f.find<vb::forms::PictureBox>(QLatin1String(box) + QString::number(i));
  };
  for (const char* box : {"FCx_Modul", "FCx_Membr"})
    for (int i = 0; i < 4; ++i) {
      SCOPED_TRACE(std::string(box) + std::to_string(i));
      ASSERT_TRUE(frame(box, i));
      EXPECT_TRUE(frame(box, i)->Visible());
    }
  auto* modul = f.find<vb::forms::ComboBox>(QStringLiteral("FCx_Modul"));
  auto* base = f.find<vb::forms::PictureBox>(QStringLiteral("FPc_Base"));
  const int w0 = f.find<vb::forms::CommandButton>(QStringLiteral("FBt_LSize"), 0)->Width();
  EXPECT_EQ(modul->Left(), base->Left() + w0);
  EXPECT_EQ(modul->Top(), base->Top() + f.find<vb::forms::PictureBox>(QStringLiteral("FPc_Item1"))->Top());
  EXPECT_EQ(modul->ToolTipText(), QStringLiteral("表示対象モジュールを選択します"));
  EXPECT_EQ(f.find<vb::forms::ComboBox>(QStringLiteral("FCx_Membr"))->ToolTipText(),
            QStringLiteral("表示対象プロシージャを選択します"));
  f.FBt_List_Click();
  QCoreApplication::processEvents();
  EXPECT_FALSE(modul->Visible());
  for (int i = 0; i < 4; ++i) EXPECT_FALSE(frame("FCx_Modul", i)->Visible()) << i;
  for (int i = 0; i < 4; ++i) EXPECT_TRUE(frame("FCx_Membr", i)->Visible()) << i;
}

// A change at or after the loading of the analysis file shows "★", an earlier one "☆", none nothing; the same
// stamps give the update date.
TEST_F(ListTest, UpdateMarksCompareTheChangeWithTheLoadStamp) {
  Mod_SysInf::SysInf.set(store::SI::TlTip, 1);
  Mod_SysInf::MSI_SesTS = QStringLiteral("260305090703");
  struct Case {
    int level;
    QString key, stamp, mark, tip, date;
  };
  const Case cases[] = {
      {1, QStringLiteral("Module1"), QStringLiteral("26030509070200004Module1"), QStringLiteral("☆"),
       QStringLiteral("以前の変更があります"), QStringLiteral("2026/03/05 09:07")},
      {1, QStringLiteral("Form_Main"), QStringLiteral("26030509070300001Form_Main"), QStringLiteral("★"),
       QStringLiteral("今回の変更があります"), QStringLiteral("2026/03/05 09:07")},
      {2, QStringLiteral("Module1.Main"), QStringLiteral("26030509070300002Module1.Main"), QStringLiteral("★"),
       QStringLiteral("今回の変更があります"), QStringLiteral("2026/03/05 09:07")},
      {2, QStringLiteral("Module1.Helper"), QStringLiteral("26030609000000003Module1.Helper"), QStringLiteral("★"),
       QStringLiteral("今回の変更があります"), QStringLiteral("2026/03/06 09:00")},
      {2, QStringLiteral("Module1.Lonely"), QStringLiteral("25123123595900001Module1.Lonely"), QStringLiteral("☆"),
       QStringLiteral("以前の変更があります"), QStringLiteral("2025/12/31 23:59")},
  };
  for (const Case& c : cases) {
    QString stamp = c.stamp;
    ASSERT_TRUE(Prc_Upd_Inf(2, c.level, c.key, stamp)) << c.key.toStdString();
  }
  caret(QStringLiteral("Module1"), 5);
  list().Get_Inform(true);
  ListView& m = list().modules();
  ListView& p = list().members();
  auto row = [&](ListView& l, const QString& name) -> ListItem* {
    for (int i = 1; i <= l.ListItems().Count(); ++i)
      if (l.ListItems().Item(i).Text().trimmed() == name) return &l.ListItems().Item(i);
    return nullptr;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key.toStdString());
    ListItem* it = c.level == 1 ? row(m, c.key) : row(p, c.key.section(u'.', 1));
    ASSERT_TRUE(it);
    EXPECT_EQ(it->SubItems(1), c.mark);
    EXPECT_EQ(it->SubItemToolTipText(1), c.tip);
    EXPECT_EQ(it->SubItems(c.level == 1 ? 11 : 9), c.date);
  }
  ListItem* caller = row(p, QStringLiteral("Caller"));
  ASSERT_TRUE(caller);
  EXPECT_TRUE(caller->SubItems(1).isEmpty());
  EXPECT_TRUE(caller->SubItems(9).isEmpty());
}

TEST_F(ListTest, SplitterOutOfRangeLoadsAt37) {
  Mod_SysInf::SysInf.set(store::SI::LstSpl, 95.0f);
  list();
  EXPECT_EQ(Mod_SysInf::SysInf.get(store::SI::LstSpl), 37.0f);
}

TEST_F(ListTest, CopyOfTheModuleListHasTitleAndHeader) {
  caret(QStringLiteral("Module1"), 5);
  Mod_Ref::MRf_PrjNm = QStringLiteral("VBAProject");
  list().Get_Inform(true);
  list().FMn_CCopy_Click(0);
  const QString text = win32::Clipboard::GetText();
  EXPECT_TRUE(text.startsWith(QStringLiteral("（VBAProject）内のモジュール情報"))) << text.toStdString();
  EXPECT_TRUE(text.contains(QStringLiteral("Module1")));
}

// The right button on a list offers its own copy items, the Excel one only with the TAB separator; the
// procedure copy of all procedures is titled after the project.
TEST_F(ListTest, ThePopupOffersEachListsCopiesAndExcelOnlyWithTheTabSeparator) {
  Mod_SysInf::SysInf.set(store::SI::LstMod, 1);
  Mod_Ref::MRf_PrjNm = QStringLiteral("VBAProject");
  Frm_List& f = shownList();
  f.Get_Inform(true);
  QStringList offered;
  vb::forms::setPopupRunner([&](QMenu& menu, const QPoint&) {
    offered.clear();
    for (QAction* a : menu.actions())
      if (a->isVisible()) offered << a->text();
  });
  auto rightClick = [&](ListView& l) {
    const QPoint at = l.view()->visualRect(l.model()->index(0, 0)).center();
    inEventLoop([&] { QTest::mouseClick(l.view()->viewport(), Qt::RightButton, {}, at); });
  };
  struct Case {
    int sep;
    bool modules;
    QStringList items;
  };
  const Case cases[] = {
      {0, true, {QStringLiteral("クリップボードにコピー"), QStringLiteral("Excelにエクスポート")}},
      {1, true, {QStringLiteral("クリップボードにコピー")}},
      {0, false, {QStringLiteral("クリップボードにコピー"), QStringLiteral("Excelにエクスポート")}},
      {1, false, {QStringLiteral("クリップボードにコピー")}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "SepCh " << c.sep << (c.modules ? " modules" : " procedures"));
    Mod_SysInf::SysInf.set(store::SI::SepCh, c.sep);
    offered.clear();
    rightClick(c.modules ? f.modules() : f.members());
    EXPECT_EQ(offered, c.items);
  }
  Mod_SysInf::SysInf.set(store::SI::SepCh, 0);
  f.FBt_List_Click();
  f.FMn_CCopy_Click(2);
  EXPECT_TRUE(win32::Clipboard::GetText().startsWith(QStringLiteral("（VBAProject）プロシージャ情報")))
      << win32::Clipboard::GetText().left(40).toStdString();
}

TEST_F(ListTest, DeclarationsTestSkipsOptionsAndStopsAtTheFirstProcedure) {
  auto& f = list();
  EXPECT_TRUE(f.Chk_Def_Stm(QStringLiteral("Module1")));   // Dim m As Long
  EXPECT_FALSE(f.Chk_Def_Stm(QStringLiteral("Empty1")));   // no line at all
  EXPECT_FALSE(f.Chk_Def_Stm(QStringLiteral("Opts")));     // Option Explicit only
  EXPECT_FALSE(f.Chk_Def_Stm(QStringLiteral("Form_Main"))); // a procedure from the first line
}

TEST_F(ListTest, KeyShortcutSwitchesTheMode) {
  caret(QStringLiteral("Module1"), 5);
  auto& f = list();
  f.Get_Inform(true);
  int key = 76;
  f.KeyUp(key, 6);
  EXPECT_EQ(Mod_SysInf::SysInf.get(store::SI::LstMod), 1);
  EXPECT_FALSE(f.modules().view()->header()->sectionsMovable());
  EXPECT_FALSE(f.members().view()->header()->sectionsMovable());
  key = 76;
  f.KeyUp(key, 4);
  EXPECT_EQ(Mod_SysInf::SysInf.get(store::SI::LstMod), 2);
  key = 76;
  f.KeyUp(key, 2);  // back: the procedure list of one module keeps its column order
  EXPECT_EQ(Mod_SysInf::SysInf.get(store::SI::LstMod), 1);
  EXPECT_FALSE(f.members().view()->header()->sectionsMovable());
}

// Ctrl+L and Alt+L typed as a hand types them (the modifier held, the L pressed and let go, the modifier let go)
// with the focus in either list switch the mode once per release: the window sees each key once, not once more on
// its way up through the panes.
TEST_F(ListTest, CtrlLOrAltLTypedInAListSwitchesTheModeOnce) {
  namespace SI = store::SI;
  struct Case {
    const char* what;
    int modeBefore;
    bool inModules;  // the focus in the module list, else in the procedure list
    Qt::Key modifier;
    int modeAfter;
  };
  const Case cases[] = {
      {"Ctrl+L in the module list", 1, true, Qt::Key_Control, 2},
      {"Ctrl+L in the procedure list of one module", 1, false, Qt::Key_Control, 2},
      {"Ctrl+L in the all-procedures list", 2, false, Qt::Key_Control, 1},
      {"Alt+L in the module list", 1, true, Qt::Key_Alt, 2},
      {"Alt+L in the all-procedures list", 2, false, Qt::Key_Alt, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Frm_List& f = filledList(c.modeBefore);
    QWidget* list = (c.inModules ? f.modules() : f.members()).view();
    QApplication::setActiveWindow(f.window());
    list->setFocus();
    QCoreApplication::processEvents();
    ASSERT_EQ(QApplication::focusWidget(), list);
    const Qt::KeyboardModifier held = c.modifier == Qt::Key_Control ? Qt::ControlModifier : Qt::AltModifier;
    inEventLoop([&] {
      QTest::simulateEvent(QApplication::focusWidget(), true, c.modifier, held, QString(), false);
      QTest::simulateEvent(QApplication::focusWidget(), true, Qt::Key_L, held, QString(), false);
      QTest::simulateEvent(QApplication::focusWidget(), false, Qt::Key_L, held, QString(), false);
      QTest::simulateEvent(QApplication::focusWidget(), false, c.modifier, Qt::NoModifier, QString(), false);
    });
    QCoreApplication::processEvents();
    EXPECT_EQ(Mod_SysInf::SysInf.get(SI::LstMod), c.modeAfter);
    closeList();
  }
}

// Ctrl+Shift+L leaves the mode alone; a maximised window does not overwrite the kept rectangle, a normal one does
// when it closes.
TEST_F(ListTest, ShiftedShortcutAndAMaximisedWindowKeepTheirSettings) {
  namespace SI = store::SI;
  Frm_List& f = shownList();
  f.Get_Inform(true);
  const int mode = Mod_SysInf::SysInf.get(SI::LstMod);
  int key = 76;
  f.KeyUp(key, 3);
  EXPECT_EQ(Mod_SysInf::SysInf.get(SI::LstMod), mode);

  f.Move(1500, 1200, 9000, 7000);
  QCoreApplication::processEvents();
  vb::forms::Forms::Unload(QStringLiteral("Frm_List"));
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(Mod_SysInf::SysInf.get(SI::LstRct, 1), 1500.0f);  // Left
  EXPECT_EQ(Mod_SysInf::SysInf.get(SI::LstRct, 2), 9000.0f);  // Width
  Frm_List& again = shownList();
  QCoreApplication::processEvents();
  std::vector<float> kept;
  for (int i = 0; i < 4; ++i) kept.push_back(Mod_SysInf::SysInf.get(SI::LstRct, i));
  again.setWindowState(2);
  QCoreApplication::processEvents();
  ASSERT_EQ(again.WindowState(), 2);
  vb::forms::Forms::Unload(QStringLiteral("Frm_List"));
  for (int i = 0; i < 4; ++i) EXPECT_EQ(Mod_SysInf::SysInf.get(SI::LstRct, i), kept[size_t(i)]) << i;
}

// A cancelled analysis unloads the window and leaves the focus timer running as it found it.
TEST_F(ListTest, CancelledAnalysisUnloadsTheWindowAndKeepsTheFocusTimer) {
  caret(QStringLiteral("Module1"), 5);
  list();
  focusTimer = true;
  Frm_Links::Get_Pgm_Inf = [](bool) {
    Mod_Ref::MRf_CanFg = true;
    return false;
  };
  inEventLoop([&] { list().Get_Inform(true); });
  Mod_Ref::MRf_CanFg = false;
  EXPECT_TRUE(focusTimer);
  EXPECT_FALSE(vb::forms::Forms::Find(QStringLiteral("Frm_List")));
}

// A procedure typed after the last analysis is not in the store: the refresh that finds the caret in it builds the
// lists again, misses its row and queues its module, so that the next refresh analyses the module and lists it.
TEST_F(ListTest, AProcedureTypedAfterTheAnalysisIsListedByTheNextRefresh) {
  Frm_List& f = shownList();  // the caret in Main
  inEventLoop([&] { f.Get_Inform(false); });
  ASSERT_TRUE(f.members().SelectedItem());
  ASSERT_EQ(f.members().SelectedItem()->Key(), QStringLiteral("Module1.Main"));
  vbe::CodeModule* code = vbe_->ActiveVBProject()->VBComponents().Item(QStringLiteral("Module1"))->CodeModule();
  const int first = code->CountOfLines() + 1;
  code->InsertLines(first, QStringLiteral("Sub Fresh()\r\n    x = 2\r\nEnd Sub"));
  caret(QStringLiteral("Module1"), first + 1);
  // The first refresh queues the module, the second analyses it and lists the procedure.
  for (int refresh = 1; refresh <= 2; ++refresh) inEventLoop([&] { f.Get_Inform(false); });
  EXPECT_TRUE(column(f.members(), 1).contains(QStringLiteral(" Fresh")));
  ListItem* selected = f.members().SelectedItem();
  ASSERT_TRUE(selected);
  EXPECT_EQ(selected->Key(), QStringLiteral("Module1.Fresh"));
}

// A rebuild of the lists shows the wait cursor and puts the default one back; a refresh that only moves the
// selection shows none.
TEST_F(ListTest, ARebuildShowsTheWaitCursorAndRestoresIt) {
  Frm_List& f = shownList();
  QList<int> pointers;
  Srv_Links::setMousePointer = [&](int p) { pointers << p; };
  inEventLoop([&] { f.Get_Inform(true); });
  ASSERT_FALSE(pointers.isEmpty());
  EXPECT_TRUE(pointers.contains(11));
  EXPECT_EQ(pointers.last(), 0);
  Srv_Links::setMousePointer = {};
}

// A refresh that the window manager starts (its call ignores errors) still ends a failure in the failure report.
TEST_F(ListTest, ARefreshByTheWindowManagerReportsItsFailure) {
  Frm_List& f = shownList();
  inEventLoop([&] { f.Get_Inform(true); });
  ASSERT_TRUE(messages.empty());
  Frm_Links::Get_Pgm_Inf = [](bool) -> bool { throw vb::Error(5); };
  inEventLoop([&] { Mod_Form::Cal_Get_IFm(&f); });
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_TRUE(messages.front().text.startsWith(QStringLiteral("要求された処理を実行することができませんでした。")))
      << messages.front().text.toStdString();
}

// A failure while the procedures of a module are listed reaches the failure report, which names the filter
// builder and the member being listed: its icon, kind and key.
TEST_F(ListTest, AFailureWhileListingNamesTheMemberInTheReport) {
  caret(QStringLiteral("Module1"), 5);
  list().Get_Inform(true);
  // The module list shows the forms only, so the damaged record below is first met by the procedure list.
  auto* modules = list().find<vb::forms::ComboBox>(QStringLiteral("FCx_Modul"));
  int forms = -1;
  for (int i = 0; i < modules->ListCount(); ++i)
    if (modules->List(i) == QStringLiteral(" フォームモジュール")) forms = i;
  ASSERT_GE(forms, 0);
  modules->setListIndex(forms);
  caret(QStringLiteral("Module1"), 5);
  Mod_Ref::MdlEnt* entry = Mod_Ref::MRf_MdlCl.find(QStringLiteral("Module1"));
  ASSERT_NE(entry, nullptr);
  QString* record = entry->Mem.find(QStringLiteral("Helper"));
  ASSERT_NE(record, nullptr);
  QStringList fields = record->split(QLatin1Char('\t'));
  ASSERT_GT(fields.size(), 7);
  fields[7] = QStringLiteral("x");  // a damaged code-line count
  *record = fields.join(QLatin1Char('\t'));
  QTemporaryDir data;
  Mod_Main::MMn_DatFd = data.path();
  list().Get_Inform(true);
  ASSERT_EQ(messages.size(), 1u);
  QFile log(data.filePath(QStringLiteral("Logfile.txt")));
  ASSERT_TRUE(log.open(QIODevice::ReadOnly));
  QStringDecoder cp932("windows-31j");
  const QString report = cp932(log.readAll());
  EXPECT_TRUE(report.contains(QStringLiteral("Frm_List -> Set_Mem_Lst"))) << report.toStdString();
  EXPECT_TRUE(report.contains(QStringLiteral("Frm_List -> Set_Membr (C_SubP-1-Helper)"))) << report.toStdString();
  EXPECT_TRUE(report.contains(QStringLiteral("Frm_List -> Get_Inform"))) << report.toStdString();
}

// The hidden sort keys join a procedure's name and its module so that neither runs into the other: "Foo" sorts
// before "Foo2" whatever their modules, and the rows of module "Mod" never mix with those of "ModB".
TEST_F(ListTest, SortKeysKeepNamesAndModulesApart) {
  ASSERT_TRUE(testproject::analyse(
      vbe_, {{QStringLiteral("Mod"), 1, QStringLiteral("Sub Zed()\r\nEnd Sub\r\nSub Bx()\r\nEnd Sub\r\nSub Foo2()\r\nEnd Sub\r\n")},
             {QStringLiteral("ModB"), 1, QStringLiteral("Sub Y()\r\nEnd Sub\r\nSub Foo()\r\nEnd Sub\r\n")}}));
  caret(QStringLiteral("Mod"), 2);
  Mod_SysInf::SysInf.set(store::SI::MAlSeq, 0);
  auto& f = list();
  f.Get_Inform(true);
  f.FBt_List_Click();
  ListView& p = f.members();
  auto procedures = [&](int c) {
    QStringList out;
    const QStringList names = column(p, 1);
    const QStringList values = column(p, c);
    for (int i = 0; i < names.size(); ++i)
      if (!names[i].contains(QStringLiteral("【"))) out << values[i];
    return out;
  };
  EXPECT_EQ(procedures(1), QStringList({QStringLiteral(" Bx"), QStringLiteral(" Foo"), QStringLiteral(" Foo2"),
                                        QStringLiteral(" Y"), QStringLiteral(" Zed")}));
  f.FLv_Membr_ColumnClick(4);  // grouped by module
  EXPECT_EQ(procedures(1), QStringList({QStringLiteral(" Bx"), QStringLiteral(" Foo2"), QStringLiteral(" Zed"),
                                        QStringLiteral(" Foo"), QStringLiteral(" Y")}));
}

// The hook's link for a click in the code window selects the caret's procedure in the list; a key the list does
// not hold leaves the selection alone.
TEST_F(ListTest, CodeWindowClickSelectsTheCaretsProcedureThroughTheHookLink) {
  caret(QStringLiteral("Module1"), 5);
  list().Get_Inform(true);
  ASSERT_TRUE(Hook_Links::selectListMember);
  Hook_Links::selectListMember(QStringLiteral("Module1.Caller"));
  EXPECT_TRUE(list().members().ListItems().Item(QStringLiteral("Module1.Caller")).Selected());
  Hook_Links::selectListMember(QStringLiteral("Module1.Gone"));
  EXPECT_TRUE(list().members().ListItems().Item(QStringLiteral("Module1.Caller")).Selected());
}

// The left button comes up in the code window, as the add-in's message hook sees it, while the list is the current
// tool window: with no characters selected, and no key held or Ctrl only, the list selects the caret's procedure;
// with characters selected, or with Shift held, it keeps its row.
TEST_F(ListTest, ALeftReleaseInTheCodeWindowSelectsTheCaretsProcedure) {
  win32::MessageHook::install();
  Hooks_Register_Links();
  Connect::Wire_Hook_Links();
  Start_MHk_Post();
  ASSERT_TRUE(Mod_Post::MPs_MHkFg);
  caret(QStringLiteral("Module1"), 5);
  vbe::CodePane* pane = vbe_->ActiveCodePane();
  auto& reg = win32::WindowRegistry::instance();
  // The code window inside the IDE's main window, its caption the pane's.
  const win32::HWND codeWindow = reg.registerWindow({QStringLiteral("VbaWindow"), pane->Window()->Caption(), ide_, 0,
                                                     win32::WS_VISIBLE, 0, QRect(10, 60, 800, 600)});
  ASSERT_NE(codeWindow, 0);
  Mod_Form::Set_Dva_Frm(QStringLiteral("Frm_List"), false);
  ASSERT_EQ(Mod_Form::currentToolWindow(), &list());
  ListView& members = list().members();
  ASSERT_TRUE(members.ListItems().find(QStringLiteral("Module1.Lonely")));
  members.ListItems().Item(QStringLiteral("Module1.Lonely")).setSelected(true);

  struct Case {
    const char* what;
    int line;        // the caret's line in Module1
    int selectedTo;  // the column the selection ends at; 0: no characters selected
    int key;         // the key held; 0: none
    const char* row;  // the key of the row selected after the release
  };
  const Case cases[] = {
      {"in Caller, nothing selected", 17, 0, 0, "Module1.Caller"},
      {"in Helper, Ctrl held", 10, 0, win32::VK_CONTROL, "Module1.Helper"},
      {"in Main, Shift held", 5, 0, win32::VK_SHIFT, "Module1.Helper"},
      {"in Main, characters selected", 5, 9, 0, "Module1.Helper"},
      {"in Main, nothing selected", 5, 0, 0, "Module1.Main"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    pane->SetSelection(c.line, 5, c.line, c.selectedTo ? c.selectedTo : 5);
    if (c.key) win32::InputState::setKeyDown(c.key, true);
    win32::MSG msg{};
    msg.hwnd = codeWindow;
    msg.message = win32::WM_LBUTTONUP;
    msg.wParam = c.key == win32::VK_CONTROL ? win32::MK_CONTROL : c.key == win32::VK_SHIFT ? win32::MK_SHIFT : 0;
    msg.lParam = (200 << 16) | 300;
    win32::MessageHook::post(msg);
    if (c.key) win32::InputState::setKeyDown(c.key, false);
    ASSERT_TRUE(vb::forms::Forms::Find(QStringLiteral("Frm_List")));
    ListItem* selected = members.SelectedItem();
    ASSERT_TRUE(selected);
    EXPECT_EQ(selected->Key(), QLatin1String(c.row));
  }
  reg.unregisterWindow(codeWindow);
}

// Pictures of the window in its two modes, laid out as the connection lays it out: the lists must be drawn (more
// than a blank surface). With VYX_SHOTS naming a folder the pictures are kept there for a visual check.
TEST_F(ListTest, AllProceduresFillShowsItsProgressModuleByModule) {
  auto& f = shownList();
  QCoreApplication::processEvents();
  Mod_SysInf::SysInf.set(store::SI::LstMod, 2);
  int repaints = 0;
  auto* status = f.find<vb::forms::PictureBox>(QStringLiteral("FPc_Status"));
  struct Counter : QObject {
    int& n;
    explicit Counter(int& c) : n(c) {}
    bool eventFilter(QObject*, QEvent* e) override {
      if (e->type() == QEvent::Paint) ++n;
      return false;
    }
  } counter(repaints);
  status->widget()->installEventFilter(&counter);
  f.Get_Inform(true);
  // The bar grew to the panel's whole width, the panel painted on the way, and it is hidden again at the end.
  EXPECT_EQ(f.find<vb::forms::Label>(QStringLiteral("FLb_Prog"))->Width(),
            f.find<vb::forms::PictureBox>(QStringLiteral("FPc_Prog"))->ScaleWidth());
  EXPECT_GE(repaints, 4) << "a repaint per module of a small project";
  EXPECT_FALSE(status->Visible());
}

// The bar moves after every module, however many the project holds: each repaint of the panel shows a new width.
TEST_F(ListTest, AllProceduresFillMovesItsBarAfterEveryModule) {
  const int count = 45;  // more modules than a coarser stepping of the bar would show
  ASSERT_TRUE(testproject::analyse(vbe_, [] {
    auto vbe = testproject::make({});
    vbe::VBProject* project = vbe->VBProjects().Item(1);
    for (int i = 1; i <= count; ++i)
      project->VBComponents().Add(vbe::vbext_ct_StdModule, QStringLiteral("Module%1").arg(i),
                                  testproject::codeLines(QString::fromUtf8(kMain)));
    return vbe;
  }));
  auto& f = shownList();
  QCoreApplication::processEvents();
  Mod_SysInf::SysInf.set(store::SI::LstMod, 2);
  auto* status = f.find<vb::forms::PictureBox>(QStringLiteral("FPc_Status"));
  auto* bar = f.find<vb::forms::Label>(QStringLiteral("FLb_Prog"));
  QSet<int> widths;  // the bar's widths the panel was painted with
  struct Painted : QObject {
    std::function<void()> seen;
    bool eventFilter(QObject*, QEvent* e) override {
      if (e->type() == QEvent::Paint) seen();
      return false;
    }
  } painted;
  painted.seen = [&] { widths.insert(bar->Width()); };
  status->widget()->installEventFilter(&painted);
  f.Get_Inform(true);
  status->widget()->removeEventFilter(&painted);
  const int whole = f.find<vb::forms::PictureBox>(QStringLiteral("FPc_Prog"))->ScaleWidth();
  ASSERT_GE(whole, count * vb::forms::kTwipsPerPixel) << "a bar too narrow to show every module";
  widths.remove(0);
  EXPECT_GE(widths.size(), count) << "a width of the bar for each module";
  EXPECT_TRUE(widths.contains(bar->Width())) << "the last width painted is the bar's own";
}

TEST_F(ListTest, DeveloperMenuShowsOnlyInDeveloperModeThroughModeSwitches) {
  Mod_SysInf::SysInf.set(store::SI::WinDs1, 1);
  auto& f = shownList();
  auto* menu = f.find<vb::forms::Menu>(QStringLiteral("FMn_PackM"));
  for (const bool developer : {false, true}) {
    Mod_Main::MMn_DevMd = developer;
    for (int i = 0; i < 2; ++i) {
      f.FBt_List_Click();
      EXPECT_EQ(menu->Visible(), developer) << "mode " << int(Mod_SysInf::SysInf.get(store::SI::LstMod));
    }
  }
  Mod_Main::MMn_DevMd = false;
}

// In developer mode the package menu follows the menu bar option at the window's next layout; its items stand in
// their order.
TEST_F(ListTest, TheDeveloperMenuFollowsTheMenuBarOption) {
  Mod_Main::MMn_DevMd = true;
  Mod_SysInf::SysInf.set(store::SI::WinDs1, 1);
  auto& f = shownList();
  auto* menu = f.find<vb::forms::Menu>(QStringLiteral("FMn_PackM"));
  ASSERT_TRUE(menu);
  EXPECT_EQ(menu->Caption(), QStringLiteral("パッケージ(P)"));
  EXPECT_EQ(f.find<vb::forms::Menu>(QStringLiteral("FMn_PackF"), 0)->Caption(), QStringLiteral("システム管理情報の初期化"));
  EXPECT_EQ(f.find<vb::forms::Menu>(QStringLiteral("FMn_PackF"), 1)->Caption(), QStringLiteral("ステップ数の表示"));
  // It stands first in the menu bar, before the menus every tool window carries.
  QStringList bar;
  for (QAction* a : f.menuBar()->actions())
    if (a->isVisible()) bar << a->text();
  EXPECT_EQ(bar, QStringList({QStringLiteral("パッケージ(P)"), QStringLiteral("機能(&F)"), QStringLiteral("ウィンドウ(&W)"),
                              QStringLiteral("ヘルプ(&H)")}));
  struct Case {
    int menuBar, height;  // a new height lays the window out again
    bool shown;
  };
  const Case cases[] = {{1, 8000, true}, {0, 7000, false}, {1, 8000, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "menu bar " << c.menuBar << " height " << c.height);
    Mod_SysInf::SysInf.set(store::SI::WinDs1, quint8(c.menuBar));
    f.Move(0, 0, 12000, c.height);
    QCoreApplication::processEvents();
    EXPECT_EQ(menu->Visible(), c.shown) << "height " << f.Height();
  }
  Mod_Main::MMn_DevMd = false;
}

TEST_F(ListTest, ScreenshotsOfBothModes) {
  auto& f = shownList();
  for (const int mode : {1, 2}) {
    Mod_SysInf::SysInf.set(store::SI::LstMod, quint8(mode));
    f.Get_Inform(true);
    vyxtest::shoot(f.window(), QStringLiteral("structure-%1").arg(mode), 5);
  }
}

// The refresh is safe at any time: with no active code pane, with no code window and with no project it ends
// in no failure report.
TEST_F(ListTest, RefreshWithoutAPaneACodeWindowOrAProjectIsQuiet) {
  Frm_List& f = shownList();
  inEventLoop([&] { f.Get_Inform(true); });
  vbe_->setActiveCodePane(nullptr);
  inEventLoop([&] { f.Get_Inform(false); });
  vbe_->ActiveVBProject()->VBComponents().Item(QStringLiteral("Module1"))->CodeModule()->CodePane()->Window()->Close();
  inEventLoop([&] { f.Get_Inform(true); });
  vbe_->VBProjects().Remove(vbe_->ActiveVBProject());
  inEventLoop([&] { f.Get_Inform(true); });
  EXPECT_TRUE(messages.empty()) << Mod_Main::MMn_FstEP.toStdString();
  EXPECT_TRUE(vb::forms::Forms::Find(QStringLiteral("Frm_List")));
}

// The developer menu's reset puts every setting back to its default at once, with no question and no message,
// and closes the window.
TEST_F(ListTest, TheDeveloperResetRestoresTheDefaultsWithoutAQuestion) {
  Frm_List& f = shownList();
  const quint8 tips = Mod_SysInf::SysInf.get(store::SI::TlTip);
  Mod_SysInf::SysInf.set(store::SI::TlTip, quint8(tips == 1 ? 0 : 1));
  answer = 7;  // a question, were there one, would be refused
  inEventLoop([&] { f.FMn_PackF_Click(0); });
  EXPECT_TRUE(messages.empty());
  EXPECT_EQ(Mod_SysInf::SysInf.get(store::SI::TlTip), tips);
  EXPECT_FALSE(vb::forms::Forms::Find(QStringLiteral("Frm_List")));
}

// The step count writes its figures to the trace log: leading blanks are not counted, a line of blanks is no
// step, a line holding a TAB is one, a comment line is counted apart.
// The step count: a Rem line is a step, Property records and the declarations section count under EPr, every
// counted module gets its own line padded to 77 bytes, and the end is said with the information icon.
TEST_F(ListTest, TheStepCountSortsMembersAndListsEachModule) {
  ASSERT_TRUE(testproject::analyse(
      vbe_, {{QStringLiteral("Mod"), 1,
              QStringLiteral("Dim m As Long\r\nSub A()\r\n    Rem step\r\nEnd Sub\r\nSub B()\r\nEnd Sub\r\nSub C()\r\nEnd Sub\r\n"
                             "Property Get P() As Long\r\nEnd Property\r\nProperty Get Q() As Long\r\nEnd Property\r\n")}}));
  QTemporaryDir data;
  Mod_Main::MMn_DatFd = data.filePath(QStringLiteral("VyxAcs"));
  QDir().mkpath(data.filePath(QStringLiteral("Log")));
  Mod_Main::MMn_DevMd = true;
  Mod_Main::MMn_TrcOK = true;
  caret(QStringLiteral("Mod"), 2);
  messages.clear();
  inEventLoop([&] { list().FMn_PackF_Click(1); });
  QFile trace(data.filePath(QStringLiteral("Log/Trcfile.TXT")));
  ASSERT_TRUE(trace.open(QIODevice::ReadOnly));
  const QString text = QString::fromLatin1(trace.readAll());
  for (const char* line : {"Total\t12\t", "Step\t12\t", "Comment\t0\t0", "Modul\t1\t0", "Form\t0\t0", "Event\t0\t0",
                           "Sub\t3\t0", "Function\t0\t0", "Api\t0\t0", "EPr\t3\t0"})
    EXPECT_TRUE(text.contains(QString::fromLatin1(line))) << line << "\n" << text.toStdString();
  EXPECT_TRUE(text.contains(QStringLiteral("Mod") + QString(74, u' ') + QStringLiteral("\t12"))) << text.toStdString();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].text.trimmed(), QStringLiteral("情報出力終了!!"));
  EXPECT_EQ(messages[0].style & 0xF0, 0x40);
  Mod_Main::MMn_DevMd = false;
  Mod_Main::MMn_TrcOK = false;
}

// An Access form's module is counted under Etc (no handled module has the form type here), its event procedures
// under Event, and a full-width character takes two bytes.
TEST_F(ListTest, TheStepCountPutsAccessFormsUnderEtcAndCountsFullWidthAsTwoBytes) {
  ASSERT_TRUE(testproject::analyse(
      vbe_, {{QStringLiteral("Form_F"), 100, QStringLiteral("Private Sub Form_Load()\r\n    ' 全角\r\nEnd Sub\r\n")},
             {QStringLiteral("Cls"), 2, QStringLiteral("Sub A()\r\nEnd Sub\r\n")}}));
  const QString text = stepCountTrace(QStringLiteral("Cls"));
  // Comment: "' 全角" is 2 + 4 bytes; Total: 23 + 6 + 7 + 7 + 7.
  for (const char* line : {"Total\t5\t50", "Step\t4\t44", "Comment\t1\t6", "Modul\t0\t0", "Form\t0\t0", "Class\t1\t0",
                           "Etc\t1\t0", "Event\t1\t0", "Sub\t1\t0"})
    EXPECT_TRUE(text.contains(QString::fromLatin1(line))) << line << "\n" << text.toStdString();
}

TEST_F(ListTest, TheStepCountWritesLinesAndBytesToTheTrace) {
  ASSERT_TRUE(testproject::analyse(
      vbe_, {{QStringLiteral("Mod"), 1, QStringLiteral("Sub A()\r\n\t\r\n    ' note\r\n   \r\nEnd Sub\r\n")}}));
  const QString text = stepCountTrace(QStringLiteral("Mod"));
  // Total: 5 lines of 7 + 1 + 6 + 0 + 7 bytes; Step: "Sub A()", the TAB line, "End Sub"; Comment: "' note".
  for (const char* line : {"Total\t5\t21", "Step\t3\t15", "Comment\t1\t6", "Modul\t1\t0", "Sub\t1\t0"})
    EXPECT_TRUE(text.contains(QString::fromLatin1(line))) << line << "\n" << text.toStdString();
}

}  // namespace

// A declarations section whose only line other than Option statements holds a TAB or an ideographic blank has
// content: only spaces make a line empty, so the module gets no empty mark.
TEST_F(ListTest, OnlySpacesMakeADeclarationsLineEmpty) {
  struct Case {
    const char* module;
    const char* code;
    bool content;
  };
  const Case cases[] = {
      {"Spaces", "Option Explicit\r\n    \r\n", false},
      {"Tabbed", "Option Explicit\r\n\t\r\n", true},
      {"Wide", "Option Explicit\r\n\xE3\x80\x80\r\n", true},
      {"Indented", "  Option Explicit\r\n", false},
  };
  auto module = [](const Case& c) { return testproject::Module{QString::fromUtf8(c.module), 1, QString::fromUtf8(c.code)}; };
  ASSERT_TRUE(testproject::analyse(vbe_, {module(cases[0]), module(cases[1]), module(cases[2]), module(cases[3])}));
  for (const Case& c : cases) EXPECT_EQ(list().Chk_Def_Stm(QString::fromUtf8(c.module)), c.content) << c.module;
}

// The comment-line figures of a procedure, of its module and of the all-procedures list count its comment lines,
// apart from its blank and code lines.
TEST_F(ListTest, CommentLineFiguresCountTheCommentLines) {
  ASSERT_TRUE(testproject::analyse(
      vbe_, {{QStringLiteral("Notes"), 1, QStringLiteral("Sub A()\r\n    ' one\r\n    ' two\r\n    x = 1\r\nEnd Sub\r\n")}}));
  caret(QStringLiteral("Notes"), 4);
  Mod_SysInf::SysInf.set(store::SI::LstMod, 1);
  Frm_List& f = list();
  f.Get_Inform(true);
  ListItem& proc = f.members().ListItems().Item(QStringLiteral("Notes.A"));
  EXPECT_EQ(proc.SubItems(5), QStringLiteral("     2"));  // comment lines
  EXPECT_EQ(proc.SubItems(6), QStringLiteral("     "));   // no blank line
  ListItem& mod = f.modules().ListItems().Item(QStringLiteral("Notes"));
  EXPECT_EQ(mod.SubItems(9), QStringLiteral("     2"));
  EXPECT_EQ(mod.SubItems(10), QStringLiteral("     "));
  f.FBt_List_Click();
  ListItem& all = f.members().ListItems().Item(QStringLiteral("Notes.A"));
  EXPECT_EQ(all.SubItems(6), QStringLiteral("     2"));
  EXPECT_EQ(all.SubItems(7), QStringLiteral("     "));
}

// Filling a procedure list gives the focus to the structure window, taken from the window that held it.
TEST_F(ListTest, FillingAProcedureListGivesTheFocusToTheWindow) {
  Mod_SysInf::SysInf.set(store::SI::LstMod, 1);
  Frm_List& f = shownList();
  inEventLoop([&] { f.Get_Inform(true); });
  QWidget other;
  other.resize(200, 100);
  other.show();
  auto* filter = f.find<vb::forms::ComboBox>(QStringLiteral("FCx_Membr"));
  for (bool all : {false, true}) {
    inEventLoop([&] { other.activateWindow(); });
    ASSERT_EQ(QApplication::activeWindow(), &other) << all;
    inEventLoop([&] { filter->setListIndex(1); });
    // The desktop is asked for the activation once the program is back in its event loop.
    EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == f.window(); }, 2000)) << all;
    inEventLoop([&] { filter->setListIndex(0); });
    if (!all) inEventLoop([&] { f.FBt_List_Click(); });
  }
}

// A procedure filter stays when the procedure list has no selected row in the VB6 edition, where only a selected
// row of another module brings back all procedures; the Access edition falls back whenever no row is selected.
TEST_F(ListTest, AProcedureFilterWithoutASelectedRowStaysInTheVb6Edition) {
  struct Case {
    const char* host;
    int filterAfter;
  };
  for (const Case c : {Case{"VB6", 1}, Case{"Access", 0}}) {
    Mod_Main::MMn_HstKd = QString::fromLatin1(c.host);
    Mod_SysInf::SysInf.set(store::SI::LstMod, 1);
    Frm_List& f = shownList();
    inEventLoop([&] { f.Get_Inform(true); });
    auto* filter = f.find<vb::forms::ComboBox>(QStringLiteral("FCx_Membr"));
    ASSERT_EQ(filter->List(1), QStringLiteral(" Subプロシージャ"));
    inEventLoop([&] { filter->setListIndex(1); });
    caret(QStringLiteral("Module1"), 17);  // in Caller, a Function the filter hides
    inEventLoop([&] { f.Get_Inform(false); });
    EXPECT_FALSE(f.members().SelectedItem()) << c.host;
    inEventLoop([&] { f.Get_Inform(false); });  // no selected row: the lists are built again
    EXPECT_EQ(filter->ListIndex(), c.filterAfter) << c.host;
    EXPECT_EQ(column(f.members(), 1).contains(QStringLiteral(" Caller")), c.filterAfter == 0) << c.host;
    vb::forms::Forms::Unload(f);
  }
  Mod_Main::MMn_HstKd = QStringLiteral("Access");
}

// A click on the picture drawn over a button runs the button's procedure by name. The mode switch and the pane
// size buttons each end their own failure, so the report names that button's place, as a click on the button
// itself does, and not the picture's click. The failures: the mode switch's layout of the window's panels fails;
// a pane button redraws the pictures, one of which has lost its caption.
TEST_F(ListTest, AnImageButtonReportsAFailureUnderTheButtonsPlace) {
  QTemporaryDir data;
  ASSERT_TRUE(data.isValid());
  struct Case {
    const char* picture;
    const char* place;
  };
  const Case cases[] = {{"FBt_List", "Frm_List -> FBt_List_Click"},
                        {"FBt_LSize_0", "Frm_List -> FBt_LSize_Click"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.picture);
    Mod_Main::MMn_DatFd = data.path();
    QFile::remove(data.filePath(QStringLiteral("Logfile.txt")));
    if (vb::forms::Forms::Find(QStringLiteral("Frm_List"))) vb::forms::Forms::Unload(QStringLiteral("Frm_List"));
    flush();
    Frm_List& f = shownList();
    inEventLoop([&] { f.Get_Inform(true); });
    win32::WindowRegistry::instance().activate(f.hWnd());
    Mod_Entry::Set_Cmd_Img(&f);  // the pictures take their buttons' state while the window is in front
    inEventLoop([&] { f.SetFocus(); });
    if (QLatin1String(c.picture) == QLatin1String("FBt_List"))
      Frm_Links::Dsp_Scr_Bar = [](vb::forms::Form&) { throw vb::Error(5); };
    else
      f.Controls.Remove(QStringLiteral("LB_FBt_List"));
    ASSERT_TRUE(vyxtest::clickImageButton(f, QLatin1String(c.picture)));
    EXPECT_EQ(vyxtest::newestFailureReport(data.path()).code.toStdString(), c.place);
  }
}

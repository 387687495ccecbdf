// The document window: the kinds a module and the format-definition document offer, each kind's option slot, the
// choice of the format-definition document, and the generation run from the button to a saved .docx.
#include "ui/framework/framework_fixture.h"
#include <QTemporaryFile>
#include "ui/framework/mod_apidf.h"
#include "support/control_caption.h"
#include "support/generated_project.h"
#include "support/list_headers.h"
#include "support/screenshot.h"
#include "support/in_event_loop.h"
#include "support/message_notice.h"
#include "support/test_desktop.h"
#include "support/x_input.h"

#include "core/analysis/mod_ref.h"
#include "core/services/mod_main.h"
#include "connect/connect.h"
#include "core/services/sub_host.h"
#include "core/store/mod_sysinf.h"
#include "features/documents/documents_feature.h"
#include "features/documents/frm_report.h"
#include "platform/forms/bars.h"
#include "platform/forms/basic_controls.h"
#include "platform/forms/list_view.h"
#include "platform/forms/picture_box.h"
#include "platform/forms/screen.h"
#include "platform/win32/system_info.h"
#include "platform/vbe/code_module.h"
#include "platform/vbe/code_pane.h"
#include "platform/vbe/vb_component.h"
#include "platform/vbe/vb_project.h"
#include "platform/scripting/vb_error.h"
#include "platform/win32/shell.h"
#include "platform/win32/timers.h"
#include "platform/win32/window_registry.h"
#include "platform/word/word_document.h"
#include "platform/word/zip_parts.h"
#include "support/project/analyse.h"
#include "support/screenshot.h"

#include <QClipboard>
#include <QComboBox>
#include <QFrame>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMenuBar>
#include <QScrollBar>
#include <QStringDecoder>
#include <QTest>
#include <QTreeView>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <deque>
#include <functional>


using namespace store;

namespace {

// The window's own way of opening a generated document (the desktop's program for it), before a test replaces it.
const std::function<void(const QString&)> kDesktopOpen = Frm_Report::openDocument();

const char* kMain =
    "Option Explicit\r\n"
    "Public Const MAX_ROWS As Long = 100\r\n"
    "Dim a As Long\r\n"
    "Private Type T\r\n"
    "    A As Long\r\n"
    "End Type\r\n"
    "\r\n"
    "Public Function F(ByVal a As Long) As Boolean\r\n"
    "    Helper\r\n"
    "End Function\r\n"
    "\r\n"
    "Sub Helper()\r\n"
    "End Sub\r\n";

class ReportTest : public FrameworkTest {
 public:
  QTemporaryDir dir;
  std::deque<int> answers;  // message answers in order (1 when none is left)
  QStringList shown;
  QList<int> icons;  // the icon of each message shown: 0x20 question, 0x30 exclamation
  QStringList opened;
  QVariant fileAnswer;

  void SetUp() override {
    FrameworkTest::SetUp();
    Mod_Ref::reset();
    Frm_Links::Get_Pgm_Inf = {};
    features::documents::install();
    ASSERT_TRUE(testproject::analyse(
        vbe_, {{QStringLiteral("Module1"), 1, QString::fromUtf8(kMain)},
               {QStringLiteral("Form_Main"), 100, QStringLiteral("Private Sub Form_Load()\r\nEnd Sub\r\n")}}));
    const QString tpl = dir.filePath("標準書式.docx");
    ASSERT_TRUE(QFile::copy(QStringLiteral(VYX_SOURCE_DIR "/src/addins/acs/seed/標準書式.docx"), tpl));
    Mod_SysInf::SysPth.set(SP::RepTpl, tpl);
    Srv_Links::Frm_MsgBox = {};  // the plain message box, answered below
    Srv_Links::systemMessageBox = [this](qintptr, const QString& text, const QString&, int style) {
      shown << text;
      icons << (style & 0xF0);
      if (answers.empty()) return 1;
      const int a = answers.front();
      answers.pop_front();
      return a;
    };
    win32::ModalLoop::setRunner([this](const win32::ModalRequest&) { return fileAnswer; });
    Frm_Report::openDocument() = [this](const QString& path) { opened << path; };
  }
  void TearDown() override {
    Frm_Report::openDocument() = {};
    vb::forms::Forms::reset();
    Mod_Ref::reset();
    FrameworkTest::TearDown();
  }
  void caret(const QString& module, int line) {
    vbe::CodePane* pane = vbe_->ActiveVBProject()->VBComponents().Item(module)->CodeModule()->CodePane();
    pane->Show();
    vbe_->setActiveCodePane(pane);
    pane->SetSelection(line, 1, line, 1);
  }
  Frm_Report& window() { return vb::forms::Forms::Get<Frm_Report>(QStringLiteral("Frm_Report")); }
  // The user brings the window to the front, which refreshes it.
  void refresh() {
    window().Show();
    win32::SetForegroundWindow(window().hWnd());
    window().Get_Inform();
  }
  vb::forms::ComboBox& kinds() { return *window().find<vb::forms::ComboBox>(QStringLiteral("FCx_RepKb")); }
  QList<int> offered() {
    QList<int> k;
    for (int i = 0; i < kinds().ListCount(); ++i) k << int(kinds().ItemData(i));
    return k;
  }
  void choose(int kind) {
    for (int i = 0; i < kinds().ListCount(); ++i)
      if (kinds().ItemData(i) == kind) kinds().setListIndex(i);
  }
  // The user clicks a button of the window.
  void click(const char* name, int index = -1) {
    vb::forms::Control* c = vyxtest::controlNamed(window(), name, index);
    ASSERT_TRUE(c && c->widget()) << name;
    QTest::mouseClick(c->widget(), Qt::LeftButton);
  }
  // The user moves a drop-down list to an entry with the arrow keys.
  static void pick(vb::forms::ComboBox& combo, int index) {
    auto* box = qobject_cast<QComboBox*>(combo.widget());
    if (!box) box = combo.widget()->findChild<QComboBox*>();
    ASSERT_TRUE(box);
    while (box->currentIndex() < index) QTest::keyClick(box, Qt::Key_Down);
    while (box->currentIndex() > index) QTest::keyClick(box, Qt::Key_Up);
  }
  // The user picks the report kind in its drop-down list.
  void pickKind(int kind) {
    for (int i = 0; i < kinds().ListCount(); ++i)
      if (kinds().ItemData(i) == kind) pick(kinds(), i);
  }
  vb::forms::StatusBar& statusBar() { return *window().find<vb::forms::StatusBar>(QStringLiteral("FSb_Info")); }
  // A format-definition document of its own body, in the bundled template's package.
  static QString para(const QString& text) {
    return "<w:p><w:r><w:t xml:space=\"preserve\">" + text + "</w:t></w:r></w:p>";
  }
  static QString formatTable(const QString& number, const QString& name) {
    QString x = "<w:tbl><w:tblPr/><w:tr>";
    for (const QString& c : {QStringLiteral("【書式No】"), number, QStringLiteral("書式名"), name})
      x += "<w:tc>" + para(c) + "</w:tc>";
    return x + "</w:tr></w:tbl>" + para("");
  }
  QString writeTemplate(const QString& name, const QString& body) {
    QString error;
    auto parts = vb::word::readZip(QStringLiteral(VYX_SOURCE_DIR "/src/addins/acs/seed/標準書式.docx"), &error);
    EXPECT_TRUE(parts) << error.toStdString();
    if (!parts) return {};
    QByteArray xml = parts->data.value("word/document.xml");
    xml = xml.left(xml.indexOf("<w:body>") + 8) + body.toUtf8() + "</w:body></w:document>";
    parts->put("word/document.xml", xml);
    const QString path = dir.filePath(name);
    EXPECT_TRUE(vb::word::writeZip(path, *parts, &error)) << error.toStdString();
    return path;
  }
  // A table row of cells holding one paragraph each.
  static QString tableRow(const QStringList& cells) {
    QString x = "<w:tr>";
    for (const QString& c : cells) x += "<w:tc>" + para(c) + "</w:tc>";
    return x + "</w:tr>";
  }
  // The window opened afresh on the format-definition document, the caret in Module1; messages from here on.
  void openOn(const QString& format) {
    Mod_SysInf::SysPth.set(SP::RepTpl, format);
    if (vb::forms::Forms::Find(QStringLiteral("Frm_Report"))) vb::forms::Forms::Unload(window());
    shown.clear();
    caret("Module1", 9);
    refresh();
  }
  // The module list generated into a new document at target, without rows added to fill the page.
  void generateModuleList(const QString& target) {
    pickKind(1);
    EXPECT_EQ(window().FVl_RepKd, 1);
    if (window().find<vb::forms::CheckBox>(QStringLiteral("FCk_CPage"))->Value() == 1) click("FCk_CPage");
    EXPECT_EQ(window().find<vb::forms::CheckBox>(QStringLiteral("FCk_CPage"))->Value(), 0);
    answers = {7};
    fileAnswer = target;
    click("FBt_Report");
  }
};

TEST_F(ReportTest, NoDocumentCommandStaysUnavailable) {
  const QStringList missing = Connect::unavailableMembers();
  for (const char* m : {"CTE_CT_8", "CEP_CT_8", "CTS_CT_8"}) EXPECT_FALSE(missing.contains(QLatin1String(m))) << m;
}

TEST_F(ReportTest, KindsAreOfferedByWhatTheModuleHolds) {
  caret("Module1", 9);
  refresh();
  EXPECT_EQ(window().FVl_MemNm, QString("F"));
  EXPECT_EQ(offered(), (QList<int>{1, 2, 3, 4, 5, 11, 21, 70}));
  EXPECT_EQ(kinds().List(0), QString("モジュール一覧"));
  // In the declarations section the procedure row shows the module's first procedure.
  caret("Module1", 2);
  refresh();
  EXPECT_EQ(window().FVl_MemNm, QString("F"));
  auto& rows = *window().find<vb::forms::ListView>(QStringLiteral("FLv_Object"));
  EXPECT_EQ(rows.ListItems().Item(3).Text(), QString(" F"));
  caret("Form_Main", 1);
  refresh();
  EXPECT_EQ(offered(), (QList<int>{1, 11, 21, 70}));
  EXPECT_EQ(Frm_Report::templateName("/a/標準書式.docx"), QString("標準書式"));
  EXPECT_EQ(Frm_Report::templateName("/a/spec.v2.docx"), QString("spec.v2"));
}

// The window follows the caret only while it is in front: behind the code window it keeps what it describes, and
// coming to the front brings it up to date.
TEST_F(ReportTest, OnlyTheWindowInFrontFollowsTheCaret) {
  caret("Module1", 9);
  refresh();
  auto& rows = *window().find<vb::forms::ListView>(QStringLiteral("FLv_Object"));
  ASSERT_EQ(rows.ListItems().Count(), 3);
  EXPECT_EQ(rows.ListItems().Item(2).Key(), QString("Module1"));

  win32::SetForegroundWindow(ide_);
  caret("Form_Main", 1);
  window().Get_Inform();
  EXPECT_EQ(window().FVl_MdlNm, QString("Module1"));
  EXPECT_EQ(rows.ListItems().Item(2).Key(), QString("Module1"));

  window().window()->activateWindow();
  QCoreApplication::processEvents();
  ASSERT_EQ(win32::GetForegroundWindow(), window().hWnd());
  window().Get_Inform();
  EXPECT_EQ(window().FVl_MdlNm, QString("Form_Main"));
  EXPECT_EQ(rows.ListItems().Item(2).Key(), QString("Form_Main"));
}

// A double-click on the status bar minimises the window.
TEST_F(ReportTest, ADoubleClickOnTheStatusBarMinimisesTheWindow) {
  caret("Module1", 9);
  refresh();
  auto* bar = window().find<vb::forms::StatusBar>(QStringLiteral("FSb_Info"));
  ASSERT_TRUE(bar);
  QCoreApplication::processEvents();
  EXPECT_EQ(window().WindowState(), 0);
  QTest::mouseDClick(bar->widget(), Qt::LeftButton, {}, QPoint(10, bar->widget()->height() / 2));
  QCoreApplication::processEvents();
  EXPECT_EQ(window().WindowState(), 1);
}

// Help opened while the document window is the current tool window leaves it as it was: the window has no
// minimise box (a search or list window in front is minimised first).
TEST_F(ReportTest, HelpLeavesTheDocumentWindowAsItWas) {
  caret("Module1", 9);
  frm_sys().set(store::SI::WinDs0, 1);
  Mod_Form::Set_Dva_Frm(QStringLiteral("Frm_Report"), false);
  ASSERT_EQ(Mod_Main::MMn_TolFm, QStringLiteral("Frm_Report"));
  EXPECT_FALSE(window().MinButton());
  win32::setProcessLauncher([](const QString&, const QStringList&, const QString&) -> std::optional<qint64> { return 1; });
  QTemporaryFile help;
  ASSERT_TRUE(help.open());
  const QString before = Frm_Shared::MMn_HlpFl;
  Frm_Shared::MMn_HlpFl = help.fileName();
  Mod_ApiDf::Disp_Help(1800);
  Frm_Shared::MMn_HlpFl = before;
  win32::setProcessLauncher({});
  EXPECT_EQ(window().WindowState(), 0);
  EXPECT_TRUE(window().Visible());
}

// The window on a large generated project, with the procedure specification chosen, kept under VYX_SHOTS for a
// look by hand.
TEST_F(ReportTest, ScreenshotOnALargeGeneratedProject) {
  if (qEnvironmentVariable("VYX_SHOTS").isEmpty()) GTEST_SKIP() << "VYX_SHOTS names no folder";
  benchgen::GeneratorSpec spec;
  spec.modules = 24;
  spec.proceduresPerModule = 30;
  const QString tpl = Mod_SysInf::SysPth.get(SP::RepTpl);
  benchgen::AnalysedProject loaded = vyxtest::generatedProject(dir.filePath("gen"), spec);
  ASSERT_TRUE(loaded.error.isEmpty()) << loaded.error.toStdString();
  vbe_ = std::move(loaded.vbe);
  Mod_Ref::MRf_PrjNm = Get_Prj_Nam();
  Mod_SysInf::SysPth.set(SP::RepTpl, tpl);
  const auto [module, line] = benchgen::longestProcedure(*vbe_->ActiveVBProject());
  ASSERT_FALSE(module.isEmpty());
  caret(module, line);
  refresh();
  choose(21);
  auto& rows = *window().find<vb::forms::ListView>(QStringLiteral("FLv_Object"));
  EXPECT_EQ(rows.ListItems().Item(1).Key(), QString("BenchGen"));
  EXPECT_EQ(rows.ListItems().Item(2).Key(), module);
  vyxtest::shoot(window().window(), QStringLiteral("large-report"));
}

// With VYX_SHOTS naming a folder the picture is kept there for a look by hand.
TEST_F(ReportTest, TheWindowIsDrawnWithItsKindAndOptions) {
  caret("Module1", 9);
  refresh();
  choose(21);
  vyxtest::shoot(window().window(), QStringLiteral("Frm_Report"));
  // The three rows of the object list show whole, above the option frame.
  auto& rows = *window().find<vb::forms::ListView>(QStringLiteral("FLv_Object"));
  QTreeView* view = rows.view();
  ASSERT_EQ(view->model()->rowCount(), 3);
  EXPECT_LE(view->visualRect(view->model()->index(2, 0)).bottom(), view->viewport()->height() - 1);
  EXPECT_EQ(view->verticalScrollBar()->maximum(), 0);
  auto* kindsFrame = window().find<vb::forms::Frame>(QStringLiteral("FFr_RepKb"));
  EXPECT_LE(rows.Top() + rows.Height(), kindsFrame->Top());
  // The menu bar has the function and help menus but no window menu.
  EXPECT_EQ(Mod_SysInf::SysInf.get(SI::WinDs1), 1);
  QStringList menus;
  for (QAction* a : window().window()->findChild<QMenuBar*>()->actions())
    if (a->isVisible()) menus << a->text();
  EXPECT_EQ(menus, (QStringList{"機能(&F)", "ヘルプ(&H)"}));
}

// The window as designed: its help topic, the captions of its buttons, frames, labels, options and check boxes,
// and the columns of the object list.
TEST_F(ReportTest, WindowConstants) {
  caret("Module1", 9);
  refresh();
  Frm_Report& f = window();
  EXPECT_EQ(f.Tag(), QStringLiteral("1800"));
  struct Case {
    const char* name;
    int index;
    QString caption;
  };
  const Case cases[] = {
      {"FBt_Report", -1, QStringLiteral("ドキュメント生成(&R)")},
      {"FBt_OpenDc", 0, QStringLiteral("既存文書を開く")},
      {"FBt_OpenDc", 1, QStringLiteral("新規文書を開く")},
      {"FFr_TplDc", -1, QStringLiteral(" 書式定義ドキュメント ")},
      {"FBt_TplRf", -1, QStringLiteral("設定")},
      {"FLb_SysIx", -1, QStringLiteral("システム名")},
      {"FFr_RepKb", -1, QStringLiteral(" 生成書式および様式設定 ")},
      {"Label3", -1, QStringLiteral("出力位置")},
      {"FOp_Posit", 0, QStringLiteral("カーソル位置直後")},
      {"FOp_Posit", 1, QStringLiteral("文書の最終位置")},
      {"FCk_CmHed", -1, QStringLiteral("共通ヘッダを付加")},
      {"FCk_CmFot", -1, QStringLiteral("共通フッタを付加")},
      {"FCk_CPage", -1, QStringLiteral("次の行数で改ページ")},
      {"FFr_SpcIf", -1, QStringLiteral(" 生成対象 ")},
      {"FCk_ArgLs", -1, QStringLiteral("引数一覧")},
      {"FCk_RtVLs", -1, QStringLiteral("戻値説明")},
      {"FCk_ValLs", -1, QStringLiteral("変数一覧")},
      {"FCk_CnsLs", -1, QStringLiteral("定数一覧")},
      {"FCk_RefLs", -1, QStringLiteral("参照プロシージャ一覧")},
      {"FFr_Type", -1, QStringLiteral(" 対象構造体 ")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + "(" + std::to_string(c.index) + ")");
    vb::forms::Control* ctl = vyxtest::controlNamed(f, c.name, c.index);
    ASSERT_TRUE(ctl);
    EXPECT_EQ(vyxtest::controlCaption(ctl), c.caption);
  }
  auto& rows = *f.find<vb::forms::ListView>(QStringLiteral("FLv_Object"));
  ASSERT_EQ(rows.ColumnHeaders().Count(), 2);
  EXPECT_EQ(rows.ColumnHeaders().Item(1).Text(), QStringLiteral("生成対象"));
  EXPECT_EQ(rows.ColumnHeaders().Item(1).Width(), 2000);
  EXPECT_EQ(rows.ColumnHeaders().Item(2).Text(), QStringLiteral("コメント"));
  EXPECT_EQ(rows.ColumnHeaders().Item(2).Width(), 7777);
  auto* pages = f.find<vb::forms::TextBox>(QStringLiteral("FTx_CPage"));
  ASSERT_TRUE(pages);
  EXPECT_EQ(pages->MaxLength(), 2);
}

// The list of objects draws its headers in the add-in's look from the window's load, also when the window is opened again
// while it shows and after it was closed and opened once more; each close gives the list' slot back.
TEST_F(ReportTest, ListHeadersAreDrawnInTheAddinsLookOnEveryLoad) {
  vyxtest::checkHeadersThroughLoadAndUnload(QStringLiteral("Frm_Report"), {"FLv_Object"},
                                            [this]() -> vb::forms::Form& {
    Mod_Form::Set_Dva_Frm(QStringLiteral("Frm_Report"), false);
    return window();
  });
}

TEST_F(ReportTest, EachKindKeepsItsOwnOptionSlot) {
  caret("Module1", 9);
  refresh();
  // The first refresh shows the first kind, which takes the first free slot.
  EXPECT_EQ(window().FVl_RepKd, 1);
  EXPECT_EQ(Mod_SysInf::SysInf.get(SI::RepTyp, 0), 1);
  choose(11);
  EXPECT_EQ(window().FVl_RepIx, 1);
  EXPECT_EQ(Mod_SysInf::SysInf.get(SI::RepTyp, 1), 11);
  // A new kind takes the next free slot with the defaults: 16 rows per page, output at the end.
  choose(3);
  EXPECT_EQ(window().FVl_RepIx, 2);
  EXPECT_EQ(window().find<vb::forms::TextBox>(QStringLiteral("FTx_CPage"))->Text(), QString("16"));
  EXPECT_TRUE(window().find<vb::forms::OptionButton>(QStringLiteral("FOp_Posit"), 1)->Value());
  window().find<vb::forms::TextBox>(QStringLiteral("FTx_CPage"))->setText("7");
  refresh();  // the options are stored before the list is rebuilt; the kind shown last is chosen again
  EXPECT_EQ(Mod_SysInf::SysInf.get(SI::RepPgN, 2), 7);
  EXPECT_EQ(window().FVl_RepKd, 3);
  choose(11);
  EXPECT_EQ(window().FVl_RepIx, 1);
  // Switching to another kind and back drops what was changed and not stored.
  choose(3);
  window().find<vb::forms::TextBox>(QStringLiteral("FTx_CPage"))->setText("9");
  choose(11);
  choose(3);
  EXPECT_EQ(window().find<vb::forms::TextBox>(QStringLiteral("FTx_CPage"))->Text(), QString("7"));
  EXPECT_EQ(Mod_SysInf::SysInf.get(SI::RepPgN, 2), 7);
  // Kind 21 has no paging; the lists follow what the procedure holds.
  choose(21);
  EXPECT_FALSE(window().find<vb::forms::CheckBox>(QStringLiteral("FCk_CPage"))->Enabled());
  EXPECT_TRUE(window().find<vb::forms::CheckBox>(QStringLiteral("FCk_ArgLs"))->Enabled());
  EXPECT_TRUE(window().find<vb::forms::CheckBox>(QStringLiteral("FCk_RtVLs"))->Enabled());
  EXPECT_FALSE(window().find<vb::forms::CheckBox>(QStringLiteral("FCk_ValLs"))->Enabled());
  EXPECT_TRUE(window().find<vb::forms::CheckBox>(QStringLiteral("FCk_RefLs"))->Enabled());
}

TEST_F(ReportTest, ADocumentWithoutTheMarkerIsRefusedAndTheBoundOneStays) {
  caret("Module1", 9);
  refresh();
  const QString plain = dir.filePath("plain.docx");
  vb::word::Document::createFrom(window().templ().document()).save(plain);
  fileAnswer = plain;
  window().FBt_TplRf_Click();
  EXPECT_TRUE(shown.last().contains("書式定義ドキュメント以外の文書が選択されました。"));
  EXPECT_EQ(Mod_SysInf::SysPth.get(SP::RepTpl), dir.filePath("標準書式.docx"));
  EXPECT_TRUE(window().templ().isBound());
  const QString legacy = dir.filePath("old.doc");
  QFile f(legacy);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(QByteArray("\xD0\xCF\x11\xE0", 4));
  f.close();
  fileAnswer = legacy;
  window().FBt_TplRf_Click();
  EXPECT_TRUE(shown.last().contains("書式定義ドキュメントを開くことができません。"));
}

// Without a format-definition document the first refresh says so once, with the exclamation icon, and puts the
// focus on the button that chooses one.
TEST_F(ReportTest, AMissingFormatDefinitionDocumentIsReportedOnceWithTheExclamationIcon) {
  Mod_SysInf::SysPth.set(SP::RepTpl, dir.filePath("none.docx"));
  caret("Module1", 9);
  refresh();
  ASSERT_EQ(shown.size(), 1) << shown.join("\n").toStdString();
  EXPECT_TRUE(shown.first().contains(QStringLiteral("最初に書式定義ドキュメントを指定してください。"))) << shown.first().toStdString();
  EXPECT_EQ(icons.first(), 0x30);
  window().Get_Inform();
  EXPECT_EQ(shown.size(), 1);
}

// A refresh that the window manager starts (its call ignores errors) still ends a failure in the failure report.
TEST_F(ReportTest, ARefreshEndsWithTheCommandStatesAndReportsItsFailure) {
  int commandStates = 0;
  Srv_Links::Set_Obj_Btn = [&](bool all) { commandStates += all ? 1 : 100; };
  caret("Module1", 9);
  refresh();
  commandStates = 0;
  window().Get_Inform();
  EXPECT_EQ(commandStates, 1);  // the refresh ends with the add-in's command states
  ASSERT_TRUE(shown.isEmpty()) << shown.join("\n").toStdString();
  Srv_Links::Set_Timer = [](bool) -> bool { throw vb::Error(5); };
  Mod_Form::Cal_Get_IFm(&window());
  ASSERT_FALSE(shown.isEmpty());
  EXPECT_TRUE(shown.first().startsWith("要求された処理を実行することができませんでした。")) << shown.join("\n").toStdString();
}

// The format-definition document named as the target, new or existing, with or without its extension, is refused
// with the message and left as it was.
TEST_F(ReportTest, TheFormatDefinitionDocumentIsNeverTheTarget) {
  caret("Module1", 9);
  refresh();
  choose(1);
  const QString tpl = dir.filePath("標準書式.docx");
  const QByteArray before = [&] {
    QFile f(tpl);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }();
  struct Case {
    int answer;  // 6 an existing document, 7 a new one
    QString path;
  } cases[] = {{6, tpl}, {7, tpl}, {7, dir.filePath("標準書式")}, {7, dir.path() + "/./標準書式.docx"}};
  for (const Case& c : cases) {
    shown.clear();
    window().FVl_TgtPt.clear();
    answers = {c.answer};
    fileAnswer = c.path;
    window().FBt_Report_Click();
    ASSERT_EQ(shown.size(), 2) << c.path.toStdString() << "\n" << shown.join("\n").toStdString();
    EXPECT_TRUE(shown.last().contains("作成対象の文書を特定できません。")) << c.path.toStdString() << shown.last().toStdString();
    EXPECT_EQ(icons.last(), 0x30) << c.path.toStdString();  // a refusal: the exclamation icon
    EXPECT_TRUE(window().FVl_TgtPt.isEmpty());
    QFile f(tpl);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), before) << c.path.toStdString();
  }
  EXPECT_TRUE(opened.isEmpty());
}

// The generated document goes to the desktop's program for it. Where the desktop has none for .docx (its real
// opener finds none either), the user is told so at once, while the command still runs.
TEST_F(ReportTest, AGeneratedDocumentTheDesktopHasNoProgramForIsSaidAtOnce) {
  vyxtest::TestDesktop desktop;
  caret("Module1", 9);
  refresh();
  choose(1);
  const QString target = dir.filePath("out.docx");
  answers = {7};  // "いいえ": a new document
  fileAnswer = target;
  window().FBt_Report_Click();
  ASSERT_EQ(opened, QStringList{target});
  if (vyxtest::TestDesktop::openerExit(target) == 0) GTEST_SKIP() << "this machine opens a document with no program";
  // The next report, added to the same document, goes to the desktop.
  Frm_Report::openDocument() = kDesktopOpen;
  shown.clear();
  window().FBt_Report_Click();
  ASSERT_EQ(shown.size(), 1) << shown.join("\n").toStdString();
  EXPECT_TRUE(shown.last().contains("「out.docx」を開くプログラムを起動できませんでした。")) << shown.join("\n").toStdString();
}

// A program that fails after the desktop's real opener started it is heard of later: the documents window says so
// inside itself, with no message box to take the keyboard or a click meant for the code.
TEST_F(ReportTest, AGeneratedDocumentsProgramThatFailsLaterIsSaidInsideTheWindow) {
  if (QStandardPaths::findExecutable(QStringLiteral("xdg-open")).isEmpty()) GTEST_SKIP() << "no desktop opener";
  vyxtest::TestDesktop desktop;
  const QString program = desktop.program(QStringLiteral("writer"), QStringLiteral("echo \"$1\" >\"$0.log\"; sleep 1; exit 1"));
  desktop.opens(QStringLiteral("application/vnd.openxmlformats-officedocument.wordprocessingml.document"), program);
  Frm_Report::openDocument() = kDesktopOpen;
  caret("Module1", 9);
  refresh();
  choose(1);
  const QString target = dir.filePath("out.docx");
  answers = {7};  // "いいえ": a new document
  fileAnswer = target;
  window().FBt_Report_Click();
  ASSERT_TRUE(QFile::exists(target));
  const int boxes = shown.size();
  EXPECT_TRUE(vyxtest::noticeIn(window().window()).isEmpty()) << "nothing is said while the program runs";
  ASSERT_TRUE(QTest::qWaitFor([&] { return QFileInfo::exists(program + ".log"); }, 15000)) << "the program got nothing";
  ASSERT_TRUE(QTest::qWaitFor([&] { return !vyxtest::noticeIn(window().window()).isEmpty(); }, 15000))
      << "no message in the window: " << shown.join("\n").toStdString();
  EXPECT_TRUE(vyxtest::noticeIn(window().window()).contains("「out.docx」を開くプログラムを起動できませんでした。"))
      << vyxtest::noticeIn(window().window()).toStdString();
  EXPECT_EQ(shown.size(), boxes) << "no message box: " << shown.join("\n").toStdString();
}

TEST_F(ReportTest, TheRunAsksForATargetWritesItAndAddsTheNextReportToIt) {
  caret("Module1", 9);
  refresh();
  choose(1);
  const QString target = dir.filePath("out.docx");
  answers = {7};  // "いいえ": a new document
  fileAnswer = target;
  window().FBt_Report_Click();
  ASSERT_TRUE(QFile::exists(target));
  EXPECT_EQ(opened, QStringList{target});
  ASSERT_FALSE(shown.isEmpty());
  EXPECT_TRUE(shown.first().contains("生成対象の文書を選択しますか。")) << shown.join("\n").toStdString();
  auto doc = vb::word::Document::open(target);
  ASSERT_TRUE(doc);
  EXPECT_TRUE(doc->text().contains("Module1"));
  // The next run goes into the same document without a question and without a backup of our own file.
  shown.clear();
  choose(21);
  window().FBt_Report_Click();
  EXPECT_TRUE(shown.isEmpty());
  EXPECT_TRUE(vb::word::Document::open(target)->text().contains("プロシージャ仕様書"));
  EXPECT_FALSE(QFile::exists(target + ".bak"));
  // Cancel asks nothing more and writes nothing.
  window().FVl_TgtPt.clear();
  answers = {2};
  const QDateTime before = QFileInfo(target).lastModified();
  window().FBt_Report_Click();
  EXPECT_EQ(QFileInfo(target).lastModified(), before);
}

// A generation stopped while the document was written (the program killed) left its partial files beside it: the
// next generation of that document removes them, a link of such a name as a link; what only looks alike stays.
// A final save that fails is said, with the document's name, and no document is opened.
TEST_F(ReportTest, TheNextRunRemovesAStoppedRunsPartialFilesAndAFailedSaveIsSaid) {
  caret("Module1", 9);
  refresh();
  choose(1);
  const QString target = dir.filePath("out.docx");
  const auto put = [](const QString& path) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("PK half a document");
  };
  QTemporaryDir outside;
  const QString notes = outside.filePath("notes.txt");
  put(notes);
  const struct {
    const char* name;
    bool removed;
  } cases[] = {
      {"out.docx.partial", true},         {"out.docx.partial.Ab12Cd", true}, {"out.docx.partial.zZ9_x-", true},
      {"out.docx.partial.link01", true},  {"other.docx.partial.Ab12Cd", false},
      {"out.docx.partial.notes.txt", false}, {"out.docx.partial.Ab12", false},
  };
  for (const auto& c : cases) {
    const QString path = dir.filePath(QString::fromUtf8(c.name));
    if (QByteArray(c.name).endsWith("link01")) ASSERT_TRUE(QFile::link(notes, path));
    else put(path);
  }
  answers = {7};
  fileAnswer = target;
  window().FBt_Report_Click();
  ASSERT_TRUE(vb::word::Document::open(target).has_value());
  for (const auto& c : cases)
    EXPECT_EQ(QFileInfo(dir.filePath(QString::fromUtf8(c.name))).exists() ||
                  QFileInfo(dir.filePath(QString::fromUtf8(c.name))).isSymLink(),
              !c.removed)
        << c.name;
  QFile kept(notes);
  ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
  EXPECT_EQ(kept.readAll(), QByteArray("PK half a document"));

  // A folder of the partial file's name stands in the way of the save (a folder is never removed).
  shown.clear();
  opened.clear();
  const QString blocked = dir.filePath("blocked.docx");
  ASSERT_TRUE(QDir().mkpath(blocked + ".partial"));
  window().FVl_TgtPt.clear();
  answers = {7};
  fileAnswer = blocked;
  window().FBt_Report_Click();
  EXPECT_FALSE(QFile::exists(blocked));
  EXPECT_TRUE(QFileInfo(blocked + ".partial").isDir());
  EXPECT_TRUE(opened.isEmpty());
  ASSERT_FALSE(shown.isEmpty());
  EXPECT_TRUE(shown.last().contains("文書を保存できません。") && shown.last().contains(blocked))
      << shown.join("\n").toStdString();
}

// A format that the chosen kind needs and the format-definition document lacks is named in a message of its own,
// one for each, with the exclamation icon; nothing is asked or written. A list left unchecked needs no format.
TEST_F(ReportTest, AMissingFormatIsReportedForEachAndNothingIsGenerated) {
  QString error;
  auto parts = vb::word::readZip(dir.filePath("標準書式.docx"), &error);
  ASSERT_TRUE(parts) << error.toStdString();
  QByteArray xml = parts->data.value("word/document.xml");
  for (const QByteArray& marker : {QByteArray("#R213S%"), QByteArray("#R21SS%"), QByteArray("#R01DS%")}) {
    ASSERT_EQ(xml.count(marker), 1) << marker.constData();
    xml.replace(marker, QByteArray(marker).replace("S%", "Q%"));
  }
  parts->put("word/document.xml", xml);
  const QString lacking = dir.filePath("lacking.docx");
  ASSERT_TRUE(vb::word::writeZip(lacking, *parts, &error)) << error.toStdString();
  Mod_SysInf::SysPth.set(SP::RepTpl, lacking);
  caret("Module1", 9);
  refresh();
  ASSERT_TRUE(shown.isEmpty()) << shown.join("\n").toStdString();
  const QString target = dir.filePath("out.docx");
  fileAnswer = target;

  choose(21);
  auto* constants = window().find<vb::forms::CheckBox>(QStringLiteral("FCk_CnsLs"));
  constants->setValue(1);
  answers = {7};
  window().FBt_Report_Click();
  const QString sheet = window().templ().formatName("R21");
  ASSERT_FALSE(sheet.isEmpty());
  // (The message box centres a one-line message: the text's own trailing blanks move in front.)
  auto texts = [&] {
    QStringList t;
    for (const QString& m : shown) t << m.trimmed();
    return t;
  };
  EXPECT_EQ(texts(), QStringList({sheet + "の書式を取得できません。", sheet + "の書式を取得できません。"}));
  EXPECT_EQ(icons, QList<int>({0x30, 0x30}));
  EXPECT_FALSE(QFile::exists(target));
  // The constant list unchecked: the run goes on, asks for the target and writes it.
  shown.clear();
  icons.clear();
  constants->setValue(0);
  answers = {7};
  window().FBt_Report_Click();
  ASSERT_FALSE(shown.isEmpty());
  EXPECT_TRUE(shown.first().contains("生成対象の文書を選択しますか。")) << shown.join("\n").toStdString();
  EXPECT_TRUE(QFile::exists(target));
  // The module list lacks its detail format: the message names the part.
  shown.clear();
  icons.clear();
  choose(1);
  const QDateTime before = QFileInfo(target).lastModified();
  window().FBt_Report_Click();
  const QString list = window().templ().formatName("R01");
  EXPECT_EQ(texts(), QStringList({list + "の明細書式を取得できません。"}));
  EXPECT_EQ(icons, QList<int>({0x30}));
  EXPECT_EQ(QFileInfo(target).lastModified(), before);
}

// The refresh is safe at any time: with no active code pane, with no code window and with no project it ends
// in no failure report.
TEST_F(ReportTest, RefreshWithoutAPaneACodeWindowOrAProjectIsQuiet) {
  caret("Module1", 9);
  refresh();
  vbe_->setActiveCodePane(nullptr);
  window().Get_Inform();
  vbe_->ActiveVBProject()->VBComponents().Item("Module1")->CodeModule()->CodePane()->Window()->Close();
  window().Get_Inform();
  vbe_->VBProjects().Remove(vbe_->ActiveVBProject());
  window().Get_Inform();
  EXPECT_TRUE(shown.isEmpty()) << shown.join("\n").toStdString() << Mod_Main::MMn_FstEP.toStdString();
  EXPECT_TRUE(vb::forms::Forms::Find(QStringLiteral("Frm_Report")));
}

// Each file dialog of the window is titled with the edition's name and what is chosen there. The dialog that names a
// new document to write is titled like the dialog of the format-definition document, its brackets paired.
TEST_F(ReportTest, TheFileDialogsAreTitledByWhatIsChosenThere) {
  caret("Module1", 9);
  refresh();
  choose(1);
  QStringList titles;
  win32::ModalLoop::setRunner([&](const win32::ModalRequest& r) -> QVariant {
    if (r.kind == u"OpenFile" || r.kind == u"SaveFile") titles << r.kind + u':' + r.caption;
    return QVariant();  // cancelled
  });
  struct Case {
    const char* button;
    int index;
    int answer;  // to a question asked first
    QString title;
  };
  const QString edition = Mod_Main::MMn_ProNm;
  const Case cases[] = {
      {"FBt_TplRf", -1, 1, QStringLiteral("OpenFile:") + edition + QStringLiteral(" - [書式定義ドキュメント(Word文書)の選択]")},
      {"FBt_OpenDc", 0, 1, QStringLiteral("OpenFile:") + edition + QStringLiteral(" - 対象ドキュメント(Word文書)の選択]")},
      {"FBt_OpenDc", 1, 6, QStringLiteral("SaveFile:") + edition + QStringLiteral(" - [対象ドキュメント(Word文書)の保存]")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.button) + "(" + std::to_string(c.index) + ")");
    titles.clear();
    answers = {c.answer};
    click(c.button, c.index);
    EXPECT_EQ(titles, QStringList{c.title});
  }
}

// Choosing the target through either button leaves the first status panel empty once the document is chosen.
TEST_F(ReportTest, ChoosingATargetLeavesTheFirstStatusPanelEmpty) {
  caret("Module1", 9);
  refresh();
  choose(1);
  const QString existing = dir.filePath("existing.docx");
  ASSERT_TRUE(vb::word::Document::createFrom(window().templ().document()).save(existing));
  struct Case {
    int button;  // 0 an existing document, 1 a new one
    int answer;  // to the question or the consent
    QString path;
  } cases[] = {{1, 6, dir.filePath("new.docx")}, {0, 1, existing}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    statusBar().Panels().Item(1).setText(QStringLiteral("前の表示"));
    answers = {c.answer};
    fileAnswer = c.path;
    click("FBt_OpenDc", c.button);
    EXPECT_EQ(window().FVl_TgtPt, c.path);
    EXPECT_EQ(statusBar().Panels().Item(1).Text(), QString());
  }
}

// A format-definition document without a common header: the common header box stays checked (it is only
// disabled), so the page is still counted when the common header would be written. Every page after the first
// starts with a section break; the last page is filled with blank rows.
TEST_F(ReportTest, PagesAreCountedAndBrokenWithoutACommonHeaderFormat) {
  ASSERT_TRUE(testproject::analyse(
      vbe_, {{QStringLiteral("Module1"), 1,
              QStringLiteral("Public Function F() As Long\r\nEnd Function\r\nSub Helper()\r\nEnd Sub\r\n"
                             "Sub S1()\r\nEnd Sub\r\nSub S2()\r\nEnd Sub\r\nSub S3()\r\nEnd Sub\r\nSub S4()\r\nEnd Sub\r\n")}}));
  const QString body = para("#R01HS%") + para("x") + para("#R01HF%") + formatTable("R01", "mods") +
                       formatTable("R11", "procs") + formatTable("R70", "own") + para("#R11HS%") +
                       para("HEAD page=%PC;") + para("#R11HF%") + para("#R11DS%") + para("ROW %NO %PN") +
                       para("#R11DF%") + para("#R70US%") + para("BODY page=%PC;") + para("#R70UF%") +
                       para("#RCMFS%") + para("FOOT page=%PC;") + para("#RCMFF%");
  Mod_SysInf::SysPth.set(SP::RepTpl, writeTemplate("noheader.docx", body));
  caret("Module1", 3);
  refresh();
  ASSERT_TRUE(shown.isEmpty()) << shown.join("\n").toStdString();
  pickKind(11);
  ASSERT_EQ(window().FVl_RepKd, 11);
  auto& header = *window().find<vb::forms::CheckBox>(QStringLiteral("FCk_CmHed"));
  EXPECT_EQ(header.Value(), 1);
  EXPECT_FALSE(header.Enabled());
  auto* rows = window().find<vb::forms::TextBox>(QStringLiteral("FTx_CPage"))->widget();
  auto* edit = qobject_cast<QLineEdit*>(rows);
  if (!edit) edit = rows->findChild<QLineEdit*>();
  ASSERT_TRUE(edit);
  edit->selectAll();
  QTest::keyClicks(edit, "4");

  const QString list = dir.filePath("list.docx");
  answers = {7};
  fileAnswer = list;
  click("FBt_Report");
  auto doc = vb::word::Document::open(list);
  ASSERT_TRUE(doc);
  QStringList paragraphs = doc->text().split(u'\r');
  paragraphs.removeAll(QString());
  // Rows by kind (Subs before Functions), then by name; "%NO" runs on across the page; blank rows keep no value.
  EXPECT_EQ(paragraphs, (QStringList{"HEAD page=1;", "ROW 1 Helper", "ROW 2 S1", "ROW 3 S2", "ROW 4 S3",
                                     "FOOT page=1;", "HEAD page=2;", "ROW 5 S4", "ROW 6 F", "ROW  ", "ROW  ",
                                     "FOOT page=2;"}));
  const QByteArray xml = doc->partXml("word/document.xml");
  ASSERT_EQ(xml.count("<w:pPr><w:sectPr"), 1);
  const qsizetype brk = xml.indexOf("<w:pPr><w:sectPr");
  EXPECT_LT(xml.indexOf("FOOT page=1;"), brk);
  EXPECT_GT(xml.indexOf("HEAD page=2;"), brk);

  // A user-defined document is page 1.
  pickKind(70);
  ASSERT_EQ(window().FVl_RepKd, 70);
  window().FVl_TgtPt.clear();
  const QString own = dir.filePath("own.docx");
  answers = {7};
  fileAnswer = own;
  click("FBt_Report");
  doc = vb::word::Document::open(own);
  ASSERT_TRUE(doc);
  paragraphs = doc->text().split(u'\r');
  paragraphs.removeAll(QString());
  EXPECT_EQ(paragraphs, (QStringList{"BODY page=1;", "FOOT page=1;"}));
}

// With no stored place and no other tool window the window opens 5250 twips wide with its right edge at the
// IDE window's right edge; a stored wide rectangle still opens narrow, at the design height.
TEST_F(ReportTest, TheWindowOpensNarrowAndIsPlacedWithItsNarrowWidth) {
  caret("Module1", 9);
  for (int i = 0; i < 4; ++i) Mod_SysInf::SysInf.set(SI::RepRct, 0.0f, i);
  win32::RECT ide;
  ASSERT_TRUE(win32::GetWindowRect(Mod_Main::MMn_VBIWH, ide));
  Mod_Form::Set_Dva_Frm(QStringLiteral("Frm_Report"), false);
  EXPECT_EQ(window().Width(), 5250);
  EXPECT_EQ(window().Height(), 8505);
  EXPECT_EQ(window().Left() + window().Width(), ide.right * vb::forms::Screen::TwipsPerPixelX());
  vb::forms::Forms::Unload(QStringLiteral("Frm_Report"));

  Mod_SysInf::SysInf.set(SI::RepRct, 600.0f, 0);
  Mod_SysInf::SysInf.set(SI::RepRct, 1200.0f, 1);
  Mod_SysInf::SysInf.set(SI::RepRct, 11910.0f, 2);
  Mod_SysInf::SysInf.set(SI::RepRct, 4000.0f, 3);
  Mod_Form::Set_Dva_Frm(QStringLiteral("Frm_Report"), false);
  EXPECT_EQ(window().Width(), 5250);
  EXPECT_EQ(window().Height(), 8505);
}

// The window has no sizing frame and no maximise box from its opening on: neither a drag of its frame's edge nor a
// double-click on its caption (the window manager's maximise) changes it, the first time after each opening as well.
TEST_F(ReportTest, TheWindowCannotBeSizedOrMaximisedFromItsOpening) {
  if (QGuiApplication::platformName() != QLatin1String("xcb")) GTEST_SKIP() << "sizing needs a window manager";
#ifndef VYX_HAVE_XCB
  GTEST_SKIP() << "built without xcb: no input from the X server";
#else
  using vyxtest::desktop::detail::fakeInput;
  using vyxtest::desktop::detail::roundTrip;
  caret("Module1", 9);
  for (int opening = 1; opening <= 2; ++opening) {
    SCOPED_TRACE(opening);
    Mod_Form::Set_Dva_Frm(QStringLiteral("Frm_Report"), false);
    QWidget* w = window().window();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
    QTest::qWait(400);
    const QRect frame = w->frameGeometry();
    ASSERT_NE(frame.size(), w->size()) << "not framed";
    // The caption's middle, clicked twice quickly.
    const QPoint caption(frame.center().x(), frame.top() + (w->geometry().top() - frame.top()) / 2);
    ASSERT_TRUE(fakeInput(XCB_MOTION_NOTIFY, 0, int16_t(caption.x()), int16_t(caption.y())));
    for (int click = 0; click < 2; ++click) {
      fakeInput(XCB_BUTTON_PRESS, 1);
      fakeInput(XCB_BUTTON_RELEASE, 1);
    }
    roundTrip();
    QTest::qWait(500);
    EXPECT_EQ(w->frameGeometry(), frame) << "after a double-click on the caption";
    EXPECT_EQ(window().WindowState(), 0);
    // The bottom right corner of the frame, pressed, dragged 120 px right and 80 px down in steps, let go.
    const QPoint corner = frame.bottomRight() - QPoint(1, 1);
    fakeInput(XCB_MOTION_NOTIFY, 0, int16_t(corner.x()), int16_t(corner.y()));
    fakeInput(XCB_BUTTON_PRESS, 1);
    roundTrip();
    QTest::qWait(100);
    for (int step = 1; step <= 8; ++step) {
      fakeInput(XCB_MOTION_NOTIFY, 0, int16_t(corner.x() + 15 * step), int16_t(corner.y() + 10 * step));
      roundTrip();
      QTest::qWait(30);
    }
    fakeInput(XCB_BUTTON_RELEASE, 1);
    roundTrip();
    QTest::qWait(500);
    EXPECT_EQ(w->frameGeometry().size(), frame.size()) << "after a drag of the frame's corner";
    vb::forms::Forms::Unload(QStringLiteral("Frm_Report"));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QTest::qWait(200);
  }
#endif
}

// The kind and Type lists float 14 pixels right of and 19 pixels below the top-left corner of their frames, each
// with the flat border the other windows draw around their drop-down lists.
TEST_F(ReportTest, TheDropDownListsFloatOverTheirFramesWithFlatBorders) {
  caret("Module1", 9);
  refresh();
  pickKind(5);
  ASSERT_EQ(window().FVl_RepKd, 5);
  Frm_Report& f = window();
  vyxtest::shoot(f.window(), QStringLiteral("Frm_Report-types"));  // kept under VYX_SHOTS for a look by hand
  const int px = vb::forms::Screen::TwipsPerPixelX();
  auto& base = *f.find<vb::forms::PictureBox>(QStringLiteral("FPc_Base"));
  auto& frame = *f.find<vb::forms::Frame>(QStringLiteral("FFr_RepKb"));
  auto& typ = *f.find<vb::forms::PictureBox>(QStringLiteral("FPc_TypDf"));
  struct Case {
    const char* combo;
    int cornerLeft, cornerTop;
  } cases[] = {{"FCx_RepKb", base.Left() + frame.Left(), base.Top() + frame.Top()},
               {"FCx_TypNm", typ.Left(), typ.Top()}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.combo);
    auto& combo = *f.find<vb::forms::ComboBox>(QLatin1String(c.combo));
    EXPECT_TRUE(combo.Visible());
    EXPECT_EQ(combo.Left(), c.cornerLeft + 14 * px);
    EXPECT_EQ(combo.Top(), c.cornerTop + 19 * px);
    for (int i = 0; i < 4; ++i) {
      auto* strip = f.find<vb::forms::PictureBox>(QLatin1String(c.combo) + QString::number(i));
      ASSERT_TRUE(strip) << i;
      EXPECT_TRUE(strip->Visible()) << i;
    }
    auto* left = f.find<vb::forms::PictureBox>(QLatin1String(c.combo) + "0");
    EXPECT_EQ(left->Left(), combo.Left());
    EXPECT_EQ(left->Top(), combo.Top());
  }
  // Another kind hides the Type list and its border with it.
  pickKind(1);
  EXPECT_FALSE(f.find<vb::forms::ComboBox>(QStringLiteral("FCx_TypNm"))->Visible());
  for (int i = 0; i < 4; ++i) EXPECT_FALSE(f.find<vb::forms::PictureBox>("FCx_TypNm" + QString::number(i))->Visible()) << i;
}

// The "システム名" caption sits in the middle of its box; the system-name box is 60 twips narrower than its own box
// and sits in the middle of it (above and below alike, even where it is taller than the box), each to the pixel.
TEST_F(ReportTest, TheSystemNameCaptionAndBoxAreCentredInTheirBoxes) {
  caret("Module1", 9);
  refresh();
  Frm_Report& f = window();
  auto& sysNm = *f.find<vb::forms::PictureBox>(QStringLiteral("FPc_SysNm"));
  auto& text = *f.find<vb::forms::TextBox>(QStringLiteral("FTx_SysNm"));
  EXPECT_EQ(text.Width(), sysNm.Width() - 60);
  const double halfPixel = vb::forms::Screen::TwipsPerPixelX() / 2.0;
  for (const auto& [boxName, innerName] : {std::pair{"FPc_SysIx", "FLb_SysIx"}, std::pair{"FPc_SysNm", "FTx_SysNm"}}) {
    SCOPED_TRACE(innerName);
    auto& box = *f.find<vb::forms::PictureBox>(QLatin1String(boxName));
    auto& inner = *f.find<vb::forms::Control>(QLatin1String(innerName));
    EXPECT_LE(std::abs(inner.Left() - (box.ScaleWidth() - inner.Width()) / 2.0), halfPixel) << inner.Left();
    EXPECT_LE(std::abs(inner.Top() - (box.ScaleHeight() - inner.Height()) / 2.0), halfPixel) << inner.Top();
  }
}

// On screen the caption and the system-name box sit in the middle of their boxes inside the boxes' borders: the
// gaps left and right of each, and above and below, differ by a pixel at most.
TEST_F(ReportTest, TheSystemNameCaptionAndBoxSitInTheMiddleOfTheirBoxesOnScreen) {
  caret("Module1", 9);
  refresh();
  Frm_Report& f = window();
  for (const auto& [boxName, innerName] : {std::pair{"FPc_SysIx", "FLb_SysIx"}, std::pair{"FPc_SysNm", "FTx_SysNm"}}) {
    SCOPED_TRACE(innerName);
    auto& box = *f.find<vb::forms::PictureBox>(QLatin1String(boxName));
    auto& inner = *f.find<vb::forms::Control>(QLatin1String(innerName));
    auto* frame = qobject_cast<QFrame*>(box.widget());
    ASSERT_TRUE(frame);
    ASSERT_GT(frame->frameWidth(), 0) << "the box has its border";
    const QRect inside = frame->contentsRect();
    const QRect at(inner.widget()->mapTo(box.widget(), QPoint(0, 0)), inner.widget()->size());
    const int left = at.left() - inside.left(), right = inside.right() - at.right();
    const int above = at.top() - inside.top(), below = inside.bottom() - at.bottom();
    EXPECT_LE(std::abs(left - right), 1) << "left " << left << ", right " << right;
    EXPECT_LE(std::abs(above - below), 1) << "above " << above << ", below " << below;
  }
}

// The Type panel is in the button-face colour; the lists panel too until the kinds are offered, then in the
// window's colour.
TEST_F(ReportTest, TheTypeAndListPanelsColours) {
  const qint64 face = win32::GetSysColor(win32::COLOR_BTNFACE);
  Mod_SysInf::SysPth.set(SP::RepTpl, dir.filePath("none.docx"));
  caret("Module1", 9);
  refresh();
  EXPECT_EQ(window().find<vb::forms::PictureBox>(QStringLiteral("FPc_TypDf"))->BackColor(), face);
  EXPECT_EQ(window().find<vb::forms::PictureBox>(QStringLiteral("FPc_SpcIf"))->BackColor(), face);
  vb::forms::Forms::Unload(QStringLiteral("Frm_Report"));
  Mod_SysInf::SysPth.set(SP::RepTpl, dir.filePath("標準書式.docx"));
  refresh();
  ASSERT_GT(kinds().ListCount(), 0);
  EXPECT_EQ(window().find<vb::forms::PictureBox>(QStringLiteral("FPc_TypDf"))->BackColor(), face);
  EXPECT_NE(window().BackColor(), face);
  EXPECT_EQ(window().find<vb::forms::PictureBox>(QStringLiteral("FPc_SpcIf"))->BackColor(), window().BackColor());
}

// The progress display lies over the first status panel, 6 pixels in from the bar's corner and 8 pixels narrower
// than the panel; its bar starts 6 pixels right of the text, green and 1 pixel wide (a document without rows
// never widens it).
TEST_F(ReportTest, TheProgressDisplayCoversTheFirstStatusPanel) {
  caret("Module1", 9);
  refresh();
  pickKind(70);
  ASSERT_EQ(window().FVl_RepKd, 70);
  answers = {7};
  fileAnswer = dir.filePath("own.docx");
  click("FBt_Report");
  ASSERT_TRUE(QFile::exists(dir.filePath("own.docx")));
  Frm_Report& f = window();
  const int px = vb::forms::Screen::TwipsPerPixelX();
  auto& bar = statusBar();
  auto& status = *f.find<vb::forms::PictureBox>(QStringLiteral("FPc_Status"));
  auto& label = *f.find<vb::forms::Label>(QStringLiteral("FLb_Status"));
  auto& prog = *f.find<vb::forms::PictureBox>(QStringLiteral("FPc_Prog"));
  auto& done = *f.find<vb::forms::Label>(QStringLiteral("FLb_Prog"));
  EXPECT_EQ(status.Left(), bar.Left() + 6 * px);
  EXPECT_EQ(status.Top(), bar.Top() + 6 * px);
  EXPECT_EQ(status.Width(), bar.Panels().Item(1).Width() - 8 * px);
  EXPECT_EQ(status.Height(), bar.Height() - 10 * px);
  EXPECT_EQ(label.Caption(), QString("生成中"));
  EXPECT_EQ(label.ForeColor(), vb::forms::kSystemColour | win32::COLOR_BTNTEXT);
  EXPECT_EQ(label.Left(), 0);
  EXPECT_EQ(label.Top(), 0);
  EXPECT_EQ(prog.Left(), label.Width() + 6 * px);
  EXPECT_EQ(prog.Left() + prog.Width(), status.ScaleWidth());
  EXPECT_EQ(done.Left(), 0);
  EXPECT_EQ(done.Width(), px);
  EXPECT_EQ(done.BackColor(), vb::forms::vbRGB(0, 255, 0));
}

// The Type chosen in the list is kept when the options are stored (a refresh); switched to another kind and back
// before that, the list shows the stored choice again.
TEST_F(ReportTest, TheChosenTypeIsKeptOnlyWhenTheOptionsAreStored) {
  ASSERT_TRUE(testproject::analyse(
      vbe_, {{QStringLiteral("Module1"), 1,
              QStringLiteral("Private Type T\r\n    A As Long\r\nEnd Type\r\nPrivate Type U\r\n    B As Long\r\nEnd Type\r\n"
                             "Sub S()\r\nEnd Sub\r\n")}}));
  caret("Module1", 8);
  refresh();
  pickKind(5);
  ASSERT_EQ(window().FVl_RepKd, 5);
  auto& types = *window().find<vb::forms::ComboBox>(QStringLiteral("FCx_TypNm"));
  ASSERT_EQ(types.ListCount(), 2);
  EXPECT_EQ(types.ListIndex(), 0);
  pick(types, 1);
  ASSERT_EQ(types.List(types.ListIndex()), QString("U"));
  pickKind(1);
  pickKind(5);
  EXPECT_EQ(types.List(types.ListIndex()), QString("T"));
  pick(types, 1);
  refresh();
  EXPECT_EQ(window().FVl_RepKd, 5);
  EXPECT_EQ(types.List(types.ListIndex()), QString("U"));
}

// A failure while generating, or while opening a target by hand, is reported under the button's own procedure
// whichever way the user started it: Ctrl+R or Alt+R released in order, or a click on the picture of the button
// that the user sees (its label lies over the button itself).
TEST_F(ReportTest, AFailureIsReportedUnderTheButtonsProcedureHoweverItWasStarted) {
  QTemporaryDir data;
  Mod_Main::MMn_DatFd = data.path();
  const QString logPath = data.filePath(QStringLiteral("Logfile.txt"));
  // The first message box of the run fails with error 5.
  bool failed = false;
  Srv_Links::systemMessageBox = [&](qintptr, const QString& text, const QString&, int) {
    shown << text;
    if (!failed) {
      failed = true;
      throw vb::Error(5);
    }
    return 2;
  };
  // The file dialog of "既存文書を開く" fails the same way.
  win32::ModalLoop::setRunner([&](const win32::ModalRequest&) -> QVariant {
    if (!failed) {
      failed = true;
      throw vb::Error(5);
    }
    return QVariant();
  });
  auto pressR = [this](Qt::Key modifierKey, Qt::KeyboardModifier modifier) {
    QWidget* top = window().window();
    QWidget* at = top->focusWidget() ? top->focusWidget() : top;
    inEventLoop([&] {
      QTest::keyPress(at, modifierKey);
      QTest::keyPress(at, Qt::Key_R, modifier);
      QTest::keyRelease(at, Qt::Key_R, modifier);
      QTest::keyRelease(at, modifierKey);
    });
  };
  auto clickPicture = [this](const char* name, int index) {
    vb::forms::Control* c = vyxtest::controlNamed(window(), name, index);
    ASSERT_TRUE(c && c->widget()) << name;
    QWidget* top = window().window();
    const QPoint centre = c->widget()->mapTo(top, c->widget()->rect().center());
    QWidget* hit = top->childAt(centre);
    ASSERT_TRUE(hit);
    inEventLoop([&] { QTest::mouseClick(hit, Qt::LeftButton, {}, hit->mapFrom(top, centre)); });
  };
  struct Case {
    const char* how;
    std::function<void()> start;
    const char* place;
  } cases[] = {
      {"Ctrl+R", [&] { pressR(Qt::Key_Control, Qt::ControlModifier); }, "Frm_Report -> FBt_Report_Click"},
      {"Alt+R", [&] { pressR(Qt::Key_Alt, Qt::AltModifier); }, "Frm_Report -> FBt_Report_Click"},
      {"generate", [&] { clickPicture("FBt_Report", -1); }, "Frm_Report -> FBt_Report_Click"},
      {"open existing", [&] { clickPicture("FBt_OpenDc", 0); }, "Frm_Report -> FBt_OpenDc_Click"},
      {"open new", [&] { clickPicture("FBt_OpenDc", 1); }, "Frm_Report -> FBt_OpenDc_Click"},
      {"settings", [&] { clickPicture("FBt_TplRf", -1); }, "Frm_Report -> FBt_TplRf_Click"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    QFile::remove(logPath);
    caret("Module1", 9);
    refresh();
    pickKind(1);
    ASSERT_EQ(window().FVl_RepKd, 1);
    window().Show();
    win32::SetForegroundWindow(window().hWnd());
    failed = false;
    shown.clear();
    c.start();
    ASSERT_TRUE(failed) << "nothing was asked";
    QFile log(logPath);
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    QStringDecoder cp932("windows-31j");
    const QString report = cp932(log.readAll());
    EXPECT_TRUE(report.contains(QStringLiteral("Code = ") + QLatin1String(c.place))) << report.toStdString();
    EXPECT_FALSE(report.contains(QStringLiteral("Form_KeyUp"))) << report.toStdString();
    EXPECT_FALSE(report.contains(QStringLiteral("my_Label_Click"))) << report.toStdString();
  }
}

// A procedure specification is one page: with the common header box checked but no common header in the format
// document, every block that shows the page number shows 1, and no page is broken.
TEST_F(ReportTest, AProcedureSpecificationIsPageOneWithoutACommonHeaderFormat) {
  // The bundled format document without its common header markers.
  QString error;
  auto parts = vb::word::readZip(QStringLiteral(VYX_SOURCE_DIR "/src/addins/acs/seed/標準書式.docx"), &error);
  ASSERT_TRUE(parts) << error.toStdString();
  QByteArray xml = parts->data.value("word/document.xml");
  ASSERT_EQ(xml.count("#RCMHS%"), 1);
  xml.replace("#RCMHS%", "").replace("#RCMHF%", "");
  parts->put("word/document.xml", xml);
  const QString bundled = dir.filePath("noheader-bundled.docx");
  ASSERT_TRUE(vb::word::writeZip(bundled, *parts, &error)) << error.toStdString();
  // A format document of its own that shows the page number in the report header, the section headings and the
  // common footer.
  const QString own = writeTemplate(
      "noheader-own.docx",
      para("#R01HS%") + para("x") + para("#R01HF%") + formatTable("R01", "mods") + formatTable("R21", "spec") +
          para("#R21HS%") + para("HEAD page=%PC;") + para("#R21HF%") + para("#R211S%") + para("ARGS page=%PC;") +
          para("#R211F%") + para("#R21AS%") + para("ARG %NO") + para("#R21AF%") + para("#R21RS%") + para("RET %RT") +
          para("#R21RF%") + para("#R212S%") + para("VARS page=%PC;") + para("#R212F%") + para("#R21VS%") +
          para("VAR %NO") + para("#R21VF%") + para("#R213S%") + para("CONS page=%PC;") + para("#R213F%") +
          para("#R21SS%") + para("CON %NO") + para("#R21SF%") + para("#R214S%") + para("REFS page=%PC;") +
          para("#R214F%") + para("#R21PS%") + para("REF %NO") + para("#R21PF%") + para("#RCMFS%") +
          para("FOOT page=%PC;") + para("#RCMFF%"));
  struct Case {
    QString format;
    QString target;
  } cases[] = {{bundled, dir.filePath("bundled.docx")}, {own, dir.filePath("own.docx")}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.format.toStdString());
    openOn(c.format);
    ASSERT_TRUE(shown.isEmpty()) << shown.join("\n").toStdString();
    pickKind(21);
    ASSERT_EQ(window().FVl_RepKd, 21);
    auto& header = *window().find<vb::forms::CheckBox>(QStringLiteral("FCk_CmHed"));
    auto& footer = *window().find<vb::forms::CheckBox>(QStringLiteral("FCk_CmFot"));
    EXPECT_EQ(header.Value(), 1);
    EXPECT_FALSE(header.Enabled());
    ASSERT_EQ(footer.Value(), 1);
    answers = {7};
    fileAnswer = c.target;
    click("FBt_Report");
    auto doc = vb::word::Document::open(c.target);
    ASSERT_TRUE(doc);
    const QString text = doc->text();
    EXPECT_EQ(doc->partXml("word/document.xml").count("<w:pPr><w:sectPr"), 0);  // no section break
    if (c.format == bundled) {
      EXPECT_TRUE(text.contains(QStringLiteral("－ 1 －"))) << text.toStdString();
      EXPECT_FALSE(text.contains(QStringLiteral("－ 0 －"))) << text.toStdString();
    } else {
      QStringList paged;
      for (const QString& p : text.split(u'\r'))
        if (p.contains(QStringLiteral("page="))) paged << p;
      EXPECT_EQ(paged, (QStringList{"HEAD page=1;", "ARGS page=1;", "REFS page=1;", "FOOT page=1;"}));
    }
  }
}

// The bundled format document edited by its user: the module list's end marker or start marker moved into a cell
// of the list's heading table, its format table or the heading with its start marker put into a content control.
// The module list is still offered, and its run writes the heading and the rows without a marker or a message.
TEST_F(ReportTest, MarkersInTableCellsAndFormatsInContentControlsStillCutTheModuleList) {
  QString error;
  auto parts = vb::word::readZip(QStringLiteral(VYX_SOURCE_DIR "/src/addins/acs/seed/標準書式.docx"), &error);
  ASSERT_TRUE(parts) << error.toStdString();
  const QByteArray bundled = parts->data.value("word/document.xml");
  auto marker = [](const char* m) {
    return QByteArray("<w:p><w:pPr><w:pStyle w:val=\"Marker\"/></w:pPr><w:r><w:t xml:space=\"preserve\">") + m +
           "</w:t></w:r></w:p>";
  };
  const QByteArray start = marker("#R01HS%"), end = marker("#R01HF%");
  ASSERT_EQ(bundled.count(start), 1);
  ASSERT_EQ(bundled.count(end), 1);
  // The module list's heading table lies between its two markers; its format table is the table before them.
  const qsizetype headingAt = bundled.indexOf("<w:tbl>", bundled.indexOf(start));
  const qsizetype headingEnd = bundled.indexOf("</w:tbl>", headingAt) + 8;
  ASSERT_EQ(headingEnd, bundled.indexOf(end));
  const qsizetype formatAt = bundled.lastIndexOf("<w:tbl>", bundled.indexOf(start));
  const qsizetype formatEnd = bundled.indexOf("</w:tbl>", formatAt) + 8;
  ASSERT_EQ(formatEnd, bundled.indexOf(start));
  ASSERT_TRUE(bundled.mid(formatAt, formatEnd - formatAt).contains(">R01<"));
  auto control = [](const QByteArray& inner) {
    return "<w:sdt><w:sdtPr><w:alias w:val=\"box\"/></w:sdtPr><w:sdtContent>" + inner + "</w:sdtContent></w:sdt>";
  };
  struct Case {
    const char* what;
    std::function<QByteArray(QByteArray)> edit;
  } cases[] = {
      {"end marker in the heading table's last cell",
       [&](QByteArray x) {
         x.remove(x.indexOf(end), end.size());
         const qsizetype lastCell = x.lastIndexOf("</w:tc>", headingEnd);
         return x.insert(lastCell, end);
       }},
      {"start marker in the heading table's first cell",
       [&](QByteArray x) {
         const qsizetype firstPara = x.indexOf("<w:p>", headingAt);
         x.insert(firstPara, start);
         return x.remove(x.indexOf(start), start.size());  // the first one: the paragraph of its own
       }},
      {"format table in a content control",
       [&](QByteArray x) {
         return x.replace(formatAt, formatEnd - formatAt, control(bundled.mid(formatAt, formatEnd - formatAt)));
       }},
      {"start marker and heading in a content control",
       [&](QByteArray x) {
         const qsizetype at = x.indexOf(start);
         return x.replace(at, headingEnd - at, control(bundled.mid(at, headingEnd - at)));
       }},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const QByteArray xml = c.edit(bundled);
    ASSERT_NE(xml, bundled);
    parts->put("word/document.xml", xml);
    const QString format = dir.filePath(QString("edited%1.docx").arg(++n));
    ASSERT_TRUE(vb::word::writeZip(format, *parts, &error)) << error.toStdString();
    openOn(format);
    ASSERT_TRUE(shown.isEmpty()) << shown.join("\n").toStdString();
    ASSERT_TRUE(offered().contains(1));
    pickKind(1);
    answers = {7};
    const QString target = dir.filePath(QString("list%1.docx").arg(n));
    fileAnswer = target;
    click("FBt_Report");
    ASSERT_EQ(shown.size(), 1) << shown.join("\n").toStdString();  // only the question for the target
    EXPECT_TRUE(shown.first().contains("生成対象の文書を選択しますか。"));
    auto doc = vb::word::Document::open(target);
    ASSERT_TRUE(doc);
    const QString text = doc->text();
    for (const char* present : {"種別\r", "モジュール名\r", "説明\r", "Module1\r", "Form_Main\r"})
      EXPECT_TRUE(text.contains(QString::fromUtf8(present))) << present << "\n" << text.toStdString();
    EXPECT_FALSE(text.contains("#R01")) << text.toStdString();
    EXPECT_FALSE(text.contains("%MN") || text.contains("%JN")) << text.toStdString();
  }
}

// The format-definition document replaced on disk by a document without the marker is refused once for each
// change of the file: refreshes and a click on the button that generates stay quiet until the file changes again
// or the user chooses it again, and the copy read before stays bound. A valid document put back is taken again.
TEST_F(ReportTest, AReplacedFormatFileWithoutTheMarkerIsRefusedOncePerChange) {
  const QString tpl = dir.filePath("標準書式.docx");
  caret("Module1", 9);
  refresh();
  ASSERT_TRUE(shown.isEmpty()) << shown.join("\n").toStdString();
  ASSERT_EQ(window().FVl_TplSt, 1);
  pickKind(1);
  const QString first = writeTemplate("plain1.docx", para("an ordinary document"));
  const QString second = writeTemplate("plain2.docx", para("another ordinary document, a little longer than the first"));
  const QString valid = dir.filePath("valid.docx");
  ASSERT_TRUE(QFile::copy(tpl, valid));
  auto replace = [&](const QString& by) {
    QFile::remove(tpl);
    ASSERT_TRUE(QFile::copy(by, tpl));
  };
  auto refusals = [&] { return int(shown.filter(QStringLiteral("書式定義ドキュメント以外の文書が選択されました。")).size()); };

  replace(first);
  refresh();
  refresh();
  EXPECT_EQ(refusals(), 1) << shown.join("\n").toStdString();
  EXPECT_EQ(window().FVl_TplSt, 0);
  EXPECT_TRUE(window().templ().isBound());
  EXPECT_EQ(window().templ().formatName(QStringLiteral("R01")), QString("モジュール一覧"));
  // The button that generates asks nothing and generates nothing.
  shown.clear();
  click("FBt_Report");
  EXPECT_EQ(refusals(), 0) << shown.join("\n").toStdString();
  EXPECT_TRUE(shown.isEmpty()) << shown.join("\n").toStdString();

  replace(second);
  refresh();
  refresh();
  EXPECT_EQ(refusals(), 1) << shown.join("\n").toStdString();
  EXPECT_EQ(window().FVl_TplSt, 0);
  // Chosen again through "設定", the file is read and refused again.
  shown.clear();
  fileAnswer = tpl;
  click("FBt_TplRf");
  EXPECT_EQ(refusals(), 1) << shown.join("\n").toStdString();
  refresh();
  EXPECT_EQ(refusals(), 1) << shown.join("\n").toStdString();

  shown.clear();
  replace(valid);
  refresh();
  EXPECT_EQ(refusals(), 0) << shown.join("\n").toStdString();
  EXPECT_EQ(window().FVl_TplSt, 1);
}

// The bound format-definition document stays bound from the copy read before when its file is deleted or can no
// longer be read (something else in its place, a damaged or an old binary file, a folder): refreshes stay quiet,
// the document stays usable and the button that generates writes the report from that copy. A file that reads
// well again is taken afresh.
TEST_F(ReportTest, TheBoundFormatDocumentOutlivesItsFileGoneOrUnreadable) {
  const QString tpl = dir.filePath("標準書式.docx");
  const QString pristine = dir.filePath("pristine.docx");
  ASSERT_TRUE(QFile::copy(tpl, pristine));
  caret("Module1", 9);
  refresh();
  ASSERT_TRUE(shown.isEmpty()) << shown.join("\n").toStdString();
  ASSERT_EQ(window().FVl_TplSt, 1);
  pickKind(1);
  auto writeFile = [&](const QByteArray& bytes) {
    QFile f(tpl);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
  };
  struct Case {
    const char* what;
    std::function<void()> spoil;
  };
  const Case cases[] = {
      {"deleted", [&] { ASSERT_TRUE(QFile::remove(tpl)); }},
      {"not a document", [&] { writeFile("this is no Word document at all"); }},
      {"an old binary document", [&] { writeFile(QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + QByteArray(600, 0)); }},
      {"a folder", [&] { ASSERT_TRUE(QFile::remove(tpl)); ASSERT_TRUE(QDir(dir.path()).mkdir("標準書式.docx")); }},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    shown.clear();
    c.spoil();
    refresh();
    refresh();
    EXPECT_TRUE(shown.isEmpty()) << shown.join("\n").toStdString();
    EXPECT_EQ(window().FVl_TplSt, 1);
    EXPECT_TRUE(window().find<vb::forms::CommandButton>(QStringLiteral("FBt_Report"))->Enabled());
    ASSERT_EQ(offered().first(), 1);
    const QString target = dir.filePath(QStringLiteral("out%1.docx").arg(++n));
    answers = {7};  // "いいえ": a new document
    fileAnswer = target;
    click("FBt_Report");
    ASSERT_TRUE(QFile::exists(target)) << shown.join("\n").toStdString();
    EXPECT_TRUE(vb::word::Document::open(target)->text().contains("Module1"));
    ASSERT_EQ(shown.size(), 1) << shown.join("\n").toStdString();
    EXPECT_TRUE(shown.first().contains("生成対象の文書を選択しますか。")) << shown.first().toStdString();
    // The next run asks for its target again: the document just written is moved away.
    ASSERT_TRUE(QFile::remove(target));
    // The file put back is read again.
    if (QFileInfo(tpl).isDir()) {
      ASSERT_TRUE(QDir(dir.path()).rmdir("標準書式.docx"));
    }
    QFile::remove(tpl);
    ASSERT_TRUE(QFile::copy(pristine, tpl));
    refresh();
    EXPECT_EQ(window().FVl_TplSt, 1);
  }
  // A changed file that reads well is taken afresh, with the names it gives now.
  shown.clear();
  QFile::remove(tpl);
  ASSERT_TRUE(QFile::rename(writeTemplate("renamed.docx", formatTable("R01", "新しいモジュール一覧") +
                                                              para("#R01HS%") + para("%MN") + para("#R01HF%") +
                                                              para("#R01DS%") + para("%MN") + para("#R01DF%")),
                            tpl));
  refresh();
  EXPECT_TRUE(shown.isEmpty()) << shown.join("\n").toStdString();
  EXPECT_EQ(window().FVl_TplSt, 1);
  EXPECT_EQ(window().templ().formatName(QStringLiteral("R01")), QString("新しいモジュール一覧"));
  EXPECT_EQ(kinds().List(0), QString("新しいモジュール一覧"));
}

// Placeholders are found in any letter case: in a body, an icon's first place whatever its case, and a row and the
// blank rows that fill its page.
TEST_F(ReportTest, PlaceholdersAreFoundInAnyLetterCase) {
  const QString body = para("#R01HS%") + para("x") + para("#R01HF%") + formatTable("R11", "procs") +
                       formatTable("R70", "own") + para("#R11HS%") + para("HEAD") + para("#R11HF%") +
                       para("#R11DS%") + para("ROW %no %Pn %nO") + para("#R11DF%") + para("#R70US%") +
                       para("[%mn] [%MN] [%Mn] page=%pc") + para("%mp|%Mp|%MP") + para("#R70UF%");
  Mod_SysInf::SysPth.set(SP::RepTpl, writeTemplate("cases.docx", body));
  caret("Module1", 9);
  refresh();
  ASSERT_TRUE(shown.isEmpty()) << shown.join("\n").toStdString();
  pickKind(70);
  ASSERT_EQ(window().FVl_RepKd, 70);
  const QString own = dir.filePath("own.docx");
  answers = {7};
  fileAnswer = own;
  click("FBt_Report");
  auto doc = vb::word::Document::open(own);
  ASSERT_TRUE(doc);
  QStringList paragraphs = doc->text().split(u'\r');
  paragraphs.removeAll(QString());
  EXPECT_EQ(paragraphs, (QStringList{"[Module1] [Module1] [Module1] page=1", "|%Mp|%MP"}));
  EXPECT_EQ(doc->partXml("word/document.xml").count("<w:drawing>"), 1);

  pickKind(11);
  ASSERT_EQ(window().FVl_RepKd, 11);
  window().FVl_TgtPt.clear();
  const QString list = dir.filePath("list.docx");
  answers = {7};
  fileAnswer = list;
  click("FBt_Report");
  doc = vb::word::Document::open(list);
  ASSERT_TRUE(doc);
  paragraphs = doc->text().split(u'\r');
  paragraphs.removeAll(QString());
  ASSERT_EQ(paragraphs.size(), 1 + 16);  // the header, two rows and the blank rows that make 16
  EXPECT_EQ(paragraphs.mid(0, 4), (QStringList{"HEAD", "ROW 1 Helper 1", "ROW 2 F 2", "ROW   "}));
  EXPECT_EQ(paragraphs.last(), QString("ROW   "));
}

// The system name loses its leading and trailing blanks in "%SN"; an ideographic blank or a TAB is part of it.
TEST_F(ReportTest, TheSystemNameLosesOnlyItsBlanksInTheDocument) {
  const QString body = para("#R01HS%") + para("x") + para("#R01HF%") + formatTable("R70", "own") +
                       para("#R70US%") + para("[%SN]") + para("#R70UF%");
  Mod_SysInf::SysPth.set(SP::RepTpl, writeTemplate("system.docx", body));
  caret("Module1", 9);
  refresh();
  ASSERT_TRUE(shown.isEmpty()) << shown.join("\n").toStdString();
  pickKind(70);
  ASSERT_EQ(window().FVl_RepKd, 70);
  auto* box = window().find<vb::forms::TextBox>(QStringLiteral("FTx_SysNm"))->widget();
  auto* edit = qobject_cast<QLineEdit*>(box);
  if (!edit) edit = box->findChild<QLineEdit*>();
  ASSERT_TRUE(edit);
  struct Case {
    QString typed;  // typed, or pasted when it holds a TAB
    QString shown;
  } cases[] = {
      {QStringLiteral("\u3000販売管理\u3000"), QStringLiteral("[\u3000販売管理\u3000]")},
      {QStringLiteral("  販売管理  "), QStringLiteral("[販売管理]")},
      {QStringLiteral(" \u3000販売 管理\u3000 "), QStringLiteral("[\u3000販売 管理\u3000]")},
      {QStringLiteral("\t販売管理\t"), QStringLiteral("[\t販売管理\t]")},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shown.toStdString());
    edit->setFocus();
    edit->selectAll();
    if (c.typed.contains(u'\t')) {
      QGuiApplication::clipboard()->setText(c.typed);
      QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
    } else {
      for (QChar ch : c.typed) QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_unknown, QString(ch), Qt::NoModifier);
    }
    ASSERT_EQ(edit->text(), c.typed);
    window().FVl_TgtPt.clear();
    const QString out = dir.filePath(QString("sys%1.docx").arg(n++));
    answers = {7};
    fileAnswer = out;
    click("FBt_Report");
    auto doc = vb::word::Document::open(out);
    ASSERT_TRUE(doc);
    EXPECT_EQ(doc->text().split(u'\r').first(), c.shown);
  }
}

// The tooltips of the object list trim their text's blanks only: a comment's ideographic blanks stay.
TEST_F(ReportTest, TheObjectListsTooltipsKeepIdeographicBlanks) {
  ASSERT_TRUE(testproject::analyse(
      vbe_, {{QStringLiteral("Module1"), 1,
              QStringLiteral("'\u3000販売管理の共通処理\u3000\r\nOption Explicit\r\n\r\n'\u3000\u3000集計する\r\n"
                             "Public Function F() As Long\r\nEnd Function\r\n")}}));
  Mod_SysInf::SysInf.set(SI::TlTip, quint8(1));
  caret("Module1", 6);
  refresh();
  auto& list = *window().find<vb::forms::ListView>(QStringLiteral("FLv_Object"));
  ASSERT_EQ(list.ListItems().Count(), 3);
  EXPECT_EQ(list.ListItems().Item(2).SubItemToolTipText(1), QStringLiteral("\u3000販売管理の共通処理\u3000"));
  EXPECT_EQ(list.ListItems().Item(3).SubItemToolTipText(1), QStringLiteral("\u3000\u3000集計する"));
}

// The stored path of the format-definition document loses its blanks only: a file whose name ends in an
// ideographic blank is found and bound, and the window shows its whole path.
TEST_F(ReportTest, TheStoredFormatDocumentPathLosesOnlyItsBlanks) {
  const QString wide = dir.filePath(QStringLiteral("様式.docx\u3000"));
  ASSERT_TRUE(QFile::copy(QStringLiteral(VYX_SOURCE_DIR "/src/addins/acs/seed/標準書式.docx"), wide));
  const QString plain = dir.filePath(QStringLiteral("標準書式.docx"));
  struct Case {
    QString stored, bound;
  } cases[] = {
      {wide, wide},
      {QStringLiteral("  ") + plain + QStringLiteral("  "), plain},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored.toStdString());
    if (vb::forms::Forms::Find(QStringLiteral("Frm_Report"))) vb::forms::Forms::Unload(window());
    Mod_SysInf::SysPth.set(SP::RepTpl, c.stored);
    caret("Module1", 9);
    refresh();
    EXPECT_TRUE(shown.isEmpty()) << shown.join("\n").toStdString();
    EXPECT_EQ(window().FVl_TplSt, 1);
    EXPECT_EQ(window().templ().path(), c.bound);
    EXPECT_EQ(window().find<vb::forms::Label>(QStringLiteral("FLb_TplDc"))->Caption(), c.bound);
  }
}

}  // namespace

// The author put the detail markers in rows of the list's table, under a header row: every module gets exactly
// its own row (the header row, the marker rows and the row after the end marker are never copied), and the rows
// continue the heading's table.
TEST_F(ReportTest, DetailMarkersInRowsOfTheListTableGiveOneRowPerModule) {
  const auto row = tableRow;
  const QString body = formatTable("R01", "モジュール一覧") + para("#R01HS%") + "<w:tbl><w:tblPr/>" +
                       row({"No", "モジュール名"}) + "</w:tbl>" + para("#R01HF%") + "<w:tbl><w:tblPr/>" +
                       row({"上の行", "x"}) + row({"#R01DS%"}) + row({"%NO", "%MN"}) + row({"#R01DF%"}) +
                       row({"下の行", "y"}) + "</w:tbl>" + para("");
  openOn(writeTemplate("rows.docx", body));
  ASSERT_TRUE(shown.isEmpty()) << shown.join("\n").toStdString();
  const QString target = dir.filePath("rows_out.docx");
  generateModuleList(target);
  auto doc = vb::word::Document::open(target);
  ASSERT_TRUE(doc);
  EXPECT_EQ(doc->text(), QString("No\rモジュール名\r1\rForm_Main\r2\rModule1\r\r"));
  const QByteArray xml = doc->partXml("word/document.xml");
  EXPECT_EQ(xml.count("<w:tbl>"), 1) << xml.constData();
  EXPECT_EQ(xml.count("<w:tr>"), 3) << xml.constData();
}

// Detail markers inside a cell, beside other text, or in rows of a table nested in a cell: every module gets only
// what lies between the markers, never the text around them nor the outer rows.
TEST_F(ReportTest, DetailMarkersInACellOrANestedTableBringOnlyWhatLiesBetweenThem) {
  auto cell = [](const QStringList& paras) {
    QString x = "<w:tc>";
    for (const QString& t : paras) x += para(t);
    return x + "</w:tc>";
  };
  auto table = [](const QString& rows) { return "<w:tbl><w:tblPr/>" + rows + "</w:tbl>"; };
  auto row = [&](const QStringList& cells) {
    QString x = "<w:tr>";
    for (const QString& c : cells) x += cell({c});
    return x + "</w:tr>";
  };
  const QString heading = para("#R01HS%") + para("見出し") + para("#R01HF%");
  const QString nested = table(row({"#R01DS%"}) + row({"%NO", "%MN"}) + row({"#R01DF%"}));
  struct Case {
    const char* what;
    QString detail;
    QString text;
    int tables, rows;
  } cases[] = {
      {"markers as paragraphs of one cell",
       table("<w:tr>" + cell({"前文", "#R01DS%", "%NO %MN", "#R01DF%", "後文"}) + "</w:tr>"),
       "見出し\r1 Form_Main\r2 Module1\r\r", 0, 0},
      {"markers and detail in the middle cell of a row",
       table("<w:tr>" + cell({"左"}) + cell({"#R01DS%", "%NO %MN", "#R01DF%"}) + cell({"右"}) + "</w:tr>"),
       "見出し\r1 Form_Main\r2 Module1\r\r", 0, 0},
      {"marker rows of a table nested in an outer table's row",
       table(row({"上の行"}) + "<w:tr><w:tc>" + para("前文") + nested + para("後文") + "</w:tc></w:tr>" +
             row({"下の行"})),
       "見出し\r1\rForm_Main\r2\rModule1\r\r", 1, 2},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const QString body = formatTable("R01", "モジュール一覧") + heading + c.detail + para("");
    openOn(writeTemplate(QString("cell%1.docx").arg(++n), body));
    ASSERT_TRUE(shown.isEmpty()) << shown.join("\n").toStdString();
    const QString target = dir.filePath(QString("cell%1_out.docx").arg(n));
    generateModuleList(target);
    auto doc = vb::word::Document::open(target);
    ASSERT_TRUE(doc);
    EXPECT_EQ(doc->text(), c.text);
    const QByteArray xml = doc->partXml("word/document.xml");
    EXPECT_EQ(xml.count("<w:tbl>"), c.tables) << xml.constData();
    EXPECT_EQ(xml.count("<w:tr>"), c.rows) << xml.constData();
  }
}

// What every generated document must be for a word processor to open it: well-formed, every cell ending with a
// paragraph, no table without a row, and the body's own section properties its last element. Empty when it is.
static QString invalidity(const QByteArray& xml) {
  QXmlStreamReader r(xml);
  struct Open {
    QString name, lastChild;
    bool rows = false;
  };
  QList<Open> stack;
  int bodySections = 0;
  QString problem;
  while (!r.atEnd() && problem.isEmpty()) {
    r.readNext();
    if (r.isStartElement()) {
      const QString name = r.qualifiedName().toString();
      if (!stack.isEmpty()) stack.last().lastChild = name;
      if (name == "w:tr")
        for (Open& o : stack)
          if (o.name == "w:tbl") o.rows = true;
      if (name == "w:sectPr" && !stack.isEmpty() && stack.last().name == "w:body") ++bodySections;
      if (!stack.isEmpty() && stack.last().name == "w:body" && bodySections && name != "w:sectPr")
        problem = "an element after the body's section properties";
      stack.append({name, {}, false});
    } else if (r.isEndElement()) {
      const Open o = stack.takeLast();
      if (o.name == "w:tc" && o.lastChild != "w:p") problem = "a cell ending with " + o.lastChild;
      if (o.name == "w:tbl" && !o.rows) problem = "a table without rows";
    }
  }
  if (problem.isEmpty() && r.hasError()) problem = r.errorString();
  if (problem.isEmpty() && bodySections != 1) problem = QString("%1 body section properties").arg(bodySections);
  return problem;
}

// Three layouts of the module list a format author makes: markers in rows of their own with the other cells left
// empty bring only the rows between them; a heading holding nothing but a bookmark is absent, reported and nothing
// is written; a detail ending with a section break gives every module a section of its own.
TEST_F(ReportTest, MarkerRowsOfEmptyCellsAnEmptyHeadingAndASectionBreakInTheDetail) {
  const auto row = tableRow;
  int n = 0;
  auto generate = [&](const QString& body) {
    openOn(writeTemplate(QString("layout%1.docx").arg(++n), formatTable("R01", "モジュール一覧") + body +
                                                              "<w:sectPr><w:pgSz w:w=\"11906\" w:h=\"16838\"/></w:sectPr>"));
    EXPECT_TRUE(shown.isEmpty()) << shown.join("\n").toStdString();
    const QString target = dir.filePath(QString("layout%1_out.docx").arg(n));
    generateModuleList(target);
    return target;
  };
  // A detail table of four columns: its heading row, then the markers each in a row of its own.
  const QString head = para("#R01HS%") + para("見出し");
  const QString detail = row({"%NO", "%MP %MT", "%MN", "%MX"});
  for (const QString& endRow : {row({"#R01DF%", "", "", ""}), row({"", "", "", "#R01DF%"})}) {
    SCOPED_TRACE(endRow.toStdString());
    const QString target =
        generate(head + "<w:tbl><w:tblPr/>" + row({"No", "種別", "モジュール名", "説明"}) + row({"#R01HF%", "", "", ""}) +
                 row({"#R01DS%", "", "", ""}) + detail + endRow + "</w:tbl>" + para(""));
    auto doc = vb::word::Document::open(target);
    ASSERT_TRUE(doc);
    const QByteArray xml = doc->partXml("word/document.xml");
    EXPECT_EQ(invalidity(xml), QString());
    EXPECT_EQ(xml.count("<w:tbl>"), 1) << xml.constData();
    EXPECT_EQ(xml.count("<w:tr>"), 3) << xml.constData();
    const QStringList paras = doc->text().split('\r');
    // The heading, the heading row, then each module's four cells: no empty row anywhere.
    ASSERT_GE(paras.size(), 13);
    EXPECT_EQ(paras.mid(0, 6), QStringList({"見出し", "No", "種別", "モジュール名", "説明", "1"}));
    EXPECT_EQ(paras[7], "Form_Main");
    EXPECT_EQ(paras[9], "2");
    EXPECT_EQ(paras[11], "Module1");
  }
  {
    SCOPED_TRACE("a heading holding only a bookmark");
    const QString target = generate(para("#R01HS%") +
                                    "<w:bookmarkStart w:id=\"7\" w:name=\"here\"/><w:bookmarkEnd w:id=\"7\"/>" +
                                    para("#R01HF%") + para("#R01DS%") + para("%NO %MN") + para("#R01DF%") + para(""));
    QStringList texts;
    for (const QString& m : shown) texts << m.trimmed();
    EXPECT_EQ(texts, QStringList({"モジュール一覧の見出書式を取得できません。"}));
    EXPECT_EQ(icons.mid(icons.size() - 1), QList<int>({0x30}));
    EXPECT_FALSE(QFile::exists(target));
  }
  {
    SCOPED_TRACE("a detail ending with a section break");
    const QString brk = "<w:p><w:pPr><w:sectPr><w:type w:val=\"nextPage\"/><w:pgSz w:w=\"16838\" w:h=\"11906\" "
                        "w:orient=\"landscape\"/></w:sectPr></w:pPr><w:r><w:t>終</w:t></w:r></w:p>";
    const QString target = generate(head + para("#R01HF%") + para("#R01DS%") + para("%NO %MN") + brk +
                                    para("#R01DF%") + para(""));
    auto doc = vb::word::Document::open(target);
    ASSERT_TRUE(doc);
    EXPECT_EQ(doc->text(), QString("見出し\r1 Form_Main\r終\r2 Module1\r終\r\r"));
    const QByteArray xml = doc->partXml("word/document.xml");
    EXPECT_EQ(invalidity(xml), QString());
    EXPECT_EQ(xml.count("<w:pPr><w:sectPr>"), 2) << xml.constData();
    const qsizetype first = xml.indexOf("<w:pPr><w:sectPr>"), second = xml.indexOf("<w:pPr><w:sectPr>", first + 1);
    EXPECT_TRUE(xml.indexOf("Form_Main") < first && first < xml.indexOf("Module1") && xml.indexOf("Module1") < second)
        << xml.constData();
    EXPECT_TRUE(xml.mid(first, 200).contains("w:orient=\"landscape\"")) << xml.constData();
  }
}

// A format table whose first row, number cell or name paragraph the author wrapped in a content control still
// declares its format: the module list is offered under its name.
TEST_F(ReportTest, AFormatTableWithPartsInContentControlsIsStillOffered) {
  auto control = [](const QString& inner) {
    return "<w:sdt><w:sdtPr><w:alias w:val=\"box\"/></w:sdtPr><w:sdtContent>" + inner + "</w:sdtContent></w:sdt>";
  };
  auto cell = [](const QString& inner) { return "<w:tc>" + inner + "</w:tc>"; };
  const QString label = cell(para("【書式No】")), number = cell(para("R01")), caption = cell(para("【書式名】"));
  const QString second = "<w:tr>" + cell(para("【説明】")) + cell(para("")) + cell(para("")) + cell(para("一覧")) + "</w:tr>";
  struct Case {
    const char* what;
    QString rows;
  } cases[] = {
      {"name paragraph", "<w:tr>" + label + number + caption + cell(control(para("モジュール一覧"))) + "</w:tr>"},
      {"number cell", "<w:tr>" + label + control(number) + caption + cell(para("モジュール一覧")) + "</w:tr>"},
      {"first row", control("<w:tr>" + label + number + caption + cell(para("モジュール一覧")) + "</w:tr>")},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const QString body = "<w:tbl><w:tblPr/>" + c.rows + second + "</w:tbl>" + para("#R01HS%") + para("見出") +
                         para("#R01HF%") + para("#R01DS%") + para("%NO %MN") + para("#R01DF%");
    openOn(writeTemplate(QString("control%1.docx").arg(++n), body));
    ASSERT_TRUE(shown.isEmpty()) << shown.join("\n").toStdString();
    ASSERT_TRUE(offered().contains(1)) << offered().size();
    EXPECT_EQ(kinds().List(int(offered().indexOf(1))), QString("モジュール一覧"));
  }
}

// The built VB6 add-in library in the VB6 flavour of the host: it connects without any host application, puts the
// message hook in place at once (no hook-check timer), builds its menus with the two assistant items when the
// folder "Velmora2" lies beside its data folder, and saves at disconnection.
#include "host_fixture.h"

#include "host/ide/addin_manager.h"
#include "host/ide/code_editor.h"
#include "host/ide/designer_view.h"
#include "host/ide/host_options.h"
#include "host/ide/host_window.h"
#include "platform/com/class_registry.h"
#include "platform/office/command_bars.h"
#include "platform/vb6designer/vb_form.h"
#include "platform/scripting/ordered_map.h"
#include "platform/scripting/vb_fold.h"
#include "platform/scripting/vb_string.h"
#include "platform/vbe/code_module.h"
#include "platform/vbe/code_pane.h"
#include "platform/vbe/vb_component.h"
#include "platform/vbe/vb_project.h"
#include "platform/vbe/vbe.h"
#include "platform/win32/input_state.h"
#include "platform/win32/message_hook.h"
#include "platform/win32/timers.h"
#include "platform/forms/form.h"
#include "platform/forms/bars.h"
#include "platform/forms/basic_controls.h"
#include "platform/forms/list_view.h"
#include "platform/forms/picture_box.h"
#include "platform/forms/screen.h"
#include "platform/forms/tree_view.h"
#include "support/in_event_loop.h"
#include "support/project_generator.h"
#include "support/x_input.h"

#include <QCoreApplication>
#include <QMdiArea>
#include <QMenu>
#include <QMdiSubWindow>
#include <QCursor>
#include <QEvent>
#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QTimer>
#include <QWindow>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QApplication>
#include <QScrollBar>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <functional>
#include <optional>
#ifdef VYX_HAVE_XCB
#include <QFont>
#include <QFontMetrics>
#include <QThread>
#include <xcb/xcb.h>

#include <array>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>
#endif

namespace {

QString morvane() { return QString::fromLocal8Bit(qgetenv("XDG_DATA_HOME")) + QStringLiteral("/Morvane"); }
QString dataFolder() { return morvane() + QStringLiteral("/VyxVB6"); }

using addintest::captions;

class Vb6AddinTest : public addintest::HostTest {
 protected:
  Vb6AddinTest() : HostTest(host::Flavour::Vb6) {}
  void SetUp() override {
    QDir(morvane() + QStringLiteral("/Velmora2")).removeRecursively();
    HostTest::SetUp();
  }
  void TearDown() override {
    if (addin && window) window->addIns().disconnect(addin);
    HostTest::TearDown();
    QDir(morvane() + QStringLiteral("/Velmora2")).removeRecursively();
    QFile::remove(QFileInfo(QStringLiteral(VYX_ADDIN_VB6)).absolutePath() + QStringLiteral("/develop.txt"));
  }
  bool connect() {
    addin = window->addIns().add(QStringLiteral(VYX_ADDIN_VB6));
    return addin && window->addIns().connect(addin, vbe::ext_cm_Startup);
  }
  QString messages() const { return shown.join(QLatin1Char('\n')); }
  // `lines` (CR LF between them) added at the end of module `module`; the number of the first of them.
  int appendLines(vbe::CodeModule* module, const QString& lines) {
    const int first = module->CountOfLines() + 1;
    module->InsertLines(first, lines);
    return first;
  }
  // Connected in developer mode (the marker beside the add-in), the own messages answered with button `answer`;
  // modMain edited so that the project holds an unsaved change; gives the control check's command.
  office::ControlPtr controlCheckOnAnEditedProject(int answer) {
    QFile marker(QFileInfo(QStringLiteral(VYX_ADDIN_VB6)).absolutePath() + QStringLiteral("/develop.txt"));
    if (!marker.open(QIODevice::WriteOnly)) return nullptr;
    marker.close();
    if (!connect()) return nullptr;
    answerOwnMessagesWith(answer);
    vbe::CodeModule* code = window->project()->VBComponents().Item(QStringLiteral("modMain"))->CodeModule();
    code->InsertLines(code->CountOfLines() + 1, QStringLiteral("' checked"));
    return bar(QStringLiteral("Vyx/VB6"))->Controls().find(QStringLiteral("コントロールの位置・サイズチェック"));
  }
  // The program's own message window: its lines kept in `shown`, its button of that number pressed (0: Yes or OK,
  // 1: No).
  void answerOwnMessagesWith(int button) {
    win32::ModalLoop::setRunner([this, button](const win32::ModalRequest& r) {
      vb::forms::Form* box = vb::forms::Forms::Find(QStringLiteral("Frm_MsgBox"));
      if (r.kind != QLatin1String("Form") || r.caption != QLatin1String("Frm_MsgBox") || !box) return QVariant(1);
      QStringList lines;
      for (int i = 0; auto* line = box->find<vb::forms::Label>(QStringLiteral("FLb_Msg"), i); ++i) lines << line->Caption();
      shown << lines.join(QLatin1Char('|'));
      box->CallByName(QStringLiteral("FBt_Buttun_Click"), {button});
      return QVariant();
    });
  }

  // The customer form's code shown with the caret on its first line, the toolbar brought up to date by the hook's
  // first message, and the control information opened from its toolbar button: gives the window, null when it did
  // not open.
  vb::forms::Form* openControlInformationOnTheCustomerForm() {
    vbe::VBComponent* form = window->project()->VBComponents().Item(QStringLiteral("frmCustomer"));
    window->showCode(form);
    form->CodeModule()->CodePane()->SetSelection(1, 1, 1, 1);
    win32::MSG m{};
    m.hwnd = form->CodeModule()->CodePane()->Window()->HWnd();
    m.message = 0x0200;  // the hook's first message brings the toolbar up to date
    win32::MessageHook::post(m);
    QCoreApplication::processEvents();
    const auto control = bar(QStringLiteral("Vyx/VB6"))->Controls().find(QStringLiteral("コントロール情報..."));
    if (!control || !control->Enabled()) return nullptr;
    inEventLoop([&] { control->Execute(); });
    QCoreApplication::processEvents();
    return vb::forms::Forms::Find(QStringLiteral("Frm_Inform"));
  }

#ifdef VYX_HAVE_XCB
  // The IDE's Replace window and the definitions window of the add-in on the desktop.
  struct ReplaceOverDefinitions {
    QWidget* ide = nullptr;
    QWidget* toolWindow = nullptr;
    QWidget* replaceWindow = nullptr;
    host::CodeEditor* editor = nullptr;
    QPoint inCode;
    // The Replace window active, stacked above the definitions window.
    bool replaceInFront() const {
      return vyxtest::desktop::activeWindow() == quint32(replaceWindow->winId()) &&
             vyxtest::desktop::stackedAbove(replaceWindow, toolWindow);
    }
    // The Replace window moved over the side of the definitions window nearer the screen's middle: half of it over
    // the definitions window, half beside it.
    void moveReplaceHalfOverTheDefinitionsWindow() const {
      const QRect tool = vyxtest::desktop::frameOnScreen(toolWindow);
      const QRect screen = vyxtest::desktop::screenOfRoot();
      const int w = replaceWindow->frameGeometry().width();
      const int left = tool.center().x() < screen.center().x() ? tool.right() - w / 2 : tool.left() - w / 2;
      replaceWindow->move(QPoint(left, tool.top() + 40) +
                          (replaceWindow->pos() - replaceWindow->frameGeometry().topLeft()));
    }
  };
  // Connected, modMain's code shown with the caret on its INI_FILE line, the definitions window opened from its key
  // beside the code, a click back into the code and a moment there, then the Replace window opened by Ctrl+H from the
  // code, in front of the definitions window with the keyboard. All input comes from the X server.
  void openReplaceFromTheCodeBesideTheDefinitionsWindow(ReplaceOverDefinitions& r) {
    namespace desktop = vyxtest::desktop;
    ASSERT_TRUE(connect()) << window->addIns().lastError().toStdString();
    r.ide = window.get();
    vbe::VBComponent* comp = window->project()->VBComponents().Item(QStringLiteral("modMain"));
    vbe::CodeModule* m = comp->CodeModule();
    host::CodeEditor* editor = showCodeInActiveIde(comp);
    ASSERT_TRUE(editor);
    r.editor = editor;
    editor->setFocus();
    const QPoint inCode = editor->viewport()->mapToGlobal(QPoint(60, 45));
    r.inCode = inCode;
    ASSERT_TRUE(desktop::clickAt(inCode));
    ASSERT_TRUE(addintest::waitFor([&] {
      return desktop::activeWindow() == quint32(window->winId()) && QGuiApplication::focusWindow() == window->windowHandle();
    }, desktop::kDesktopWaitMs)) << "the click into the code did not make the IDE active";
    ASSERT_TRUE(desktop::desktopSettled());
    win32::TimerEngine::advance(1100);
    QCoreApplication::processEvents();
    const int line = addintest::lineStarting(m, QStringLiteral("Public Const INI_FILE"));
    ASSERT_GT(line, 0);
    m->CodePane()->SetSelection(line, 1, line, 1);
    QCoreApplication::processEvents();
    // The definitions window from its key.
    ASSERT_TRUE(desktop::pressChord({0xffe3 /* Control_L */, 0x5d /* bracketright */}));
    vb::forms::Form* values = nullptr;
    ASSERT_TRUE(addintest::waitFor([&] {
      win32::TimerEngine::advance(100);
      values = vb::forms::Forms::Find(QStringLiteral("Frm_Value"));
      return values && values->Visible() && values->window()->windowHandle() &&
             values->window()->windowHandle()->isExposed();
    }, 5000)) << messages().toStdString();
    r.toolWindow = values->window();
    ASSERT_TRUE(desktop::waitSettledOnScreen(r.toolWindow)) << "the definitions window is not framed where it is";
    // A click back into the code, beside the definitions window, then Ctrl+H.
    ASSERT_FALSE(desktop::frameOnScreen(r.toolWindow).contains(inCode)) << "the definitions window covers the code";
    ASSERT_TRUE(desktop::clickAt(inCode));
    ASSERT_TRUE(addintest::waitFor([&] {
      win32::TimerEngine::advance(100);
      return desktop::activeWindow() == quint32(window->winId()) && QGuiApplication::focusWindow() == window->windowHandle();
    }, 5000)) << "the click into the code did not make the IDE active";
    // A moment at the code before the key, as a hand takes one: the focus timer brings the definitions window's
    // content up to date meanwhile.
    for (int tick = 0; tick < 20; ++tick) {
      win32::TimerEngine::advance(100);
      QTest::qWait(50);
    }
    ASSERT_TRUE(addintest::waitFor([&] {
      return desktop::activeWindow() == quint32(window->winId()) && QGuiApplication::focusWindow() == window->windowHandle();
    }, 5000)) << "the IDE lost the keyboard at the code";
    ASSERT_TRUE(desktop::pressChord({0xffe3 /* Control_L */, 'h'}));
    r.replaceWindow = window->toolWidget(vbe::vbext_wt_FindReplace);
    ASSERT_TRUE(r.replaceWindow);
    ASSERT_TRUE(addintest::waitFor([&] { return r.replaceWindow->isVisible() && r.replaceInFront(); }, 5000))
        << "Ctrl+H did not bring the Replace window in front";
  }
#endif

  vbe::AddIn* addin = nullptr;
};

TEST_F(Vb6AddinTest, ConnectsToTheVb6IdeWithItsMenusAndTheHookInPlace) {
  QString message;
  ASSERT_EQ(com::RegisterServerLibrary(QStringLiteral(VYX_ADDIN_VB6), false, &message), com::S_OK) << message.toStdString();
  ASSERT_TRUE(com::ClassRegistry::classIdFromProgId(QStringLiteral("VyxVB6.Connect")));
  window->addIns().discover();
  addin = window->vbe().Addins().Item(QStringLiteral("VyxVB6.Connect"));
  ASSERT_TRUE(window->addIns().connect(addin, vbe::ext_cm_Startup)) << window->addIns().lastError().toStdString();

  const auto toolbar = bar(QStringLiteral("Vyx/VB6"));
  ASSERT_TRUE(toolbar) << messages().toStdString();
  EXPECT_TRUE(messages().isEmpty()) << messages().toStdString();
  const auto tools = bar(QStringLiteral("ﾒﾆｭｰ ﾊﾞｰ"))->Controls().find(QStringLiteral("ﾂｰﾙ(&T)"));
  ASSERT_TRUE(tools);
  EXPECT_EQ(tools->Controls().Item(1)->Caption(), QStringLiteral("Vyx/VB6 サポートメニュー(&F)"));
  // Without the folder "Velmora2" the menu starts with the search, no separator before it; without developer mode
  // the toolbar has no control check.
  const auto cw = bar(QStringLiteral("Code Window"));
  EXPECT_EQ(cw->Controls().Item(1)->Caption(), QStringLiteral("検索...(&1)"));
  EXPECT_FALSE(cw->Controls().Item(1)->BeginGroup());
  EXPECT_FALSE(toolbar->Controls().find(QStringLiteral("コントロールの位置・サイズチェック")));
  EXPECT_TRUE(QFileInfo(dataFolder() + QStringLiteral("/DA-KWd.txt")).isFile());

  // No hook-check timer runs: the hook is there from the start, and the toolbar shows once the connection is
  // complete, before any message reached the hook.
  EXPECT_EQ(win32::TimerEngine::activeTimers(), 0);
  EXPECT_TRUE(toolbar->Visible());
  vbe::VBComponent* module = window->project()->VBComponents().Item(QStringLiteral("modMain"));
  window->showCode(module);
  win32::MSG m{};
  m.hwnd = module->CodeModule()->CodePane()->Window()->HWnd();
  m.message = 0x0200;  // a mouse move over the code
  win32::MessageHook::post(m);
  QCoreApplication::processEvents();
  EXPECT_TRUE(toolbar->Visible());

  if (const QString shot = qEnvironmentVariable("VYX_SCREENSHOT"); !shot.isEmpty()) {
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
    EXPECT_TRUE(window->grab().save(shot));
  }

  window->addIns().disconnect(addin);
  addin = nullptr;
  EXPECT_FALSE(bar(QStringLiteral("Vyx/VB6")));
  EXPECT_FALSE(cw->Controls().find(QStringLiteral("検索...(&1)")));
  EXPECT_FALSE(tools->Controls().find(QStringLiteral("Vyx/VB6 サポートメニュー(&F)")));
  // Saved although no host application was ever bound.
  EXPECT_TRUE(QFileInfo(dataFolder() + QStringLiteral("/DA-Sys.KJX")).isFile());
  EXPECT_TRUE(QFileInfo(dataFolder() + QStringLiteral("/DA-Sta.KJX")).isFile());
  EXPECT_EQ(win32::TimerEngine::activeTimers(), 0);
  EXPECT_FALSE(QFileInfo(dataFolder() + QStringLiteral("/Logfile.txt")).exists());
}

// Only the IDE versions 6 and 7 are served: version 5 is told so and the add-in unloads itself a second later,
// without menus and without writing a file.
// A click on the code and keys typed while the IDE starts, over the add-in's start-up window: they wait under the
// busy pointer until the add-in is ready, and then the click puts the caret where it was made (selecting nothing)
// and the keys type there, as a busy program's queued input is handled.
TEST_F(Vb6AddinTest, AClickAndKeysMadeWhileTheIdeStartsReachTheLineClicked) {
  if (QGuiApplication::platformName() != QLatin1String("xcb")) GTEST_SKIP() << "the input comes from the X server";
#ifndef VYX_HAVE_XCB
  GTEST_SKIP() << "built without xcb: no input from the X server";
#else
  const addintest::TypedWhileStarting t =
      addintest::typeWhileTheIdeStarts(*window, host::Flavour::Vb6, QStringLiteral(VYX_ADDIN_VB6));
  EXPECT_TRUE(t.errors.isEmpty()) << t.errors.join(u'\n').toStdString();
  ASSERT_TRUE(t.made) << "no start-up window over a word of the code";
  EXPECT_TRUE(t.busyPointer);
  addintest::expectTheKeysAtTheClickAlone(t);
#endif
}

// The code window's menu opened by a right click made through the X server carries the states the add-in gives it
// for the place clicked: "参照文...(&2)" only in a procedure another one calls, and in the declarations section
// (2), (3) and (4) disabled. The add-in sets them as the right button comes up; the menu opens after that.
TEST_F(Vb6AddinTest, TheCodeWindowsMenuCarriesTheStatesTheAddInGivesItForThePlaceRightClicked) {
  if (QGuiApplication::platformName() != QLatin1String("xcb")) GTEST_SKIP() << "the clicks come from the X server";
#ifndef VYX_HAVE_XCB
  GTEST_SKIP() << "built without xcb: no input from the X server";
#else
  ASSERT_TRUE(connect()) << window->addIns().lastError().toStdString();
  addintest::expectMenuStatesAtRightClicks(*window, QStringLiteral("modMain"), {
      {"in a procedure another one calls", "Public Function ReadIni(", 3, "+++"},
      {"in a procedure nobody calls", "Public Sub Main(", 3, "-++"},
      {"in the called procedure again", "Public Function ReadIni(", 3, "+++"},
      {"in the declarations section", "Option Explicit", 0, "---"},
  }, shown);
  EXPECT_EQ(messages().toStdString(), "");
#endif
}

TEST_F(Vb6AddinTest, OnlyTheIdeVersionsSixAndSevenAreServed) {
  struct Case {
    const char* version;
    bool served;
  };
  for (const Case c : {Case{"5.00", false}, Case{"6.00", true}, Case{"7.00", true}}) {
    QDir(dataFolder()).removeRecursively();
    window->vbe().setVersion(QString::fromLatin1(c.version));
    shown.clear();
    ASSERT_TRUE(connect()) << c.version << ": " << window->addIns().lastError().toStdString();
    EXPECT_EQ(bool(bar(QStringLiteral("Vyx/VB6"))), c.served) << c.version;
    EXPECT_EQ(messages().contains(QStringLiteral("ＩＤＥのバージョンが対象外です。")), !c.served)
        << c.version << ": " << messages().toStdString();
    if (c.served) {
      window->addIns().disconnect(addin);
    } else {
      win32::TimerEngine::advance(1500);
      QCoreApplication::processEvents();
      EXPECT_FALSE(window->addIns().isConnected(addin)) << c.version;
      EXPECT_FALSE(QFileInfo(dataFolder() + QStringLiteral("/DA-Sys.KJX")).exists()) << c.version;
    }
    addin = nullptr;
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

TEST_F(Vb6AddinTest, EveryCommandIsAvailableWithTheWholeBuildInstalled) {
  // Each command's window or link is there, the assistants' among them: none shows disabled for want of a
  // feature of this edition.
  const QString error = registerAndConnect(QStringLiteral(VYX_ADDIN_VB6), QStringLiteral("VyxVB6.Connect"));
  ASSERT_TRUE(error.isEmpty()) << error.toStdString();
  EXPECT_EQ(unavailableMembers(QStringLiteral(VYX_ADDIN_VB6)), QStringList());
}

// The IDE's toolbars and the add-in's lie in rows: every button shows, none behind an overflow button, in the IDE
// as it opens on either screen.
TEST_F(Vb6AddinTest, EveryToolbarButtonShowsInRows) {
  ASSERT_TRUE(connect()) << window->addIns().lastError().toStdString();
  window->showCode(window->project()->VBComponents().Item(QStringLiteral("modMain")));
  win32::TimerEngine::advance(1100);  // the add-in's bar shows once the IDE is in design mode
  QCoreApplication::processEvents();
  bool addinBar = false;
  for (QToolBar* t : window->findChildren<QToolBar*>())
    addinBar = addinBar || (t->isVisible() && t->windowTitle().startsWith(QStringLiteral("Vyx")));
  ASSERT_TRUE(addinBar);
  for (const QRect workArea : {QRect(0, 0, 1280, 800), QRect(0, 0, 1600, 1000)}) {
    SCOPED_TRACE(workArea.width());
    window->placeInWorkArea(workArea);
    QTest::qWait(50);
    const QStringList unseen = addintest::unseenToolbarButtons(*window);
    EXPECT_TRUE(unseen.isEmpty()) << unseen.size() << " unseen: " << unseen.join(u'|').toStdString();
  }
}

TEST_F(Vb6AddinTest, TheAssistantFolderPutsTheTwoAssistantsAtTheHeadOfTheCodeMenu) {
  ASSERT_TRUE(QDir().mkpath(morvane() + QStringLiteral("/Velmora2")));
  ASSERT_TRUE(connect()) << window->addIns().lastError().toStdString();
  const auto cw = bar(QStringLiteral("Code Window"));
  const QStringList head = captions(cw->Controls()).mid(0, 4);
  EXPECT_EQ(head, (QStringList{"スニペットアシスタント ∞ ...", "ＳＱＬアシスタント ∞ ...", "検索...(&1)", "参照文...(&2)"}));
  EXPECT_TRUE(cw->Controls().Item(3)->BeginGroup());
  EXPECT_FALSE(cw->Controls().find(QStringLiteral("スニペットの挿入...(&0)")));
  EXPECT_EQ(cw->Controls().Item(2)->Tag(), QStringLiteral("802"));
  EXPECT_FALSE(cw->Controls().Item(2)->Picture().isNull());
  EXPECT_TRUE(cw->Controls().Item(2)->Enabled());  // the SQL assistant is part of the build

  // A second connection finds the items of the first gone and builds each once.
  window->addIns().disconnect(addin);
  EXPECT_FALSE(cw->Controls().find(QStringLiteral("ＳＱＬアシスタント ∞ ...")));
  // What the host's event loop does between two connections: pending window events, then deferred deletions.
  QCoreApplication::processEvents();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  ASSERT_TRUE(connect());
  EXPECT_EQ(captions(cw->Controls()).count(QStringLiteral("スニペットアシスタント ∞ ...")), 1);
}

// Each assistant item of the code menu opens its own assistant: the SQL assistant's window for the procedure at the
// caret, and the snippet assistant, which says that its options are not set yet.
TEST_F(Vb6AddinTest, EachAssistantItemOpensItsOwnAssistant) {
  ASSERT_TRUE(QDir().mkpath(morvane() + QStringLiteral("/Velmora2")));
  ASSERT_TRUE(connect()) << window->addIns().lastError().toStdString();
  vbe::VBComponent* stock = window->project()->VBComponents().Item(QStringLiteral("modStock"));
  window->showCode(stock);
  vbe::CodeModule* code = stock->CodeModule();
  int line = 0;
  for (int i = 1; i <= code->CountOfLines() && !line; ++i)
    if (code->Lines(i, 1).contains(QStringLiteral("StockListSql = strSQL"))) line = i;
  ASSERT_GT(line, 0);
  code->CodePane()->SetSelection(line, 5, line, 5);
  QCoreApplication::processEvents();
  const auto cw = bar(QStringLiteral("Code Window"));
  inEventLoop([&] { cw->Controls().find(QStringLiteral("ＳＱＬアシスタント ∞ ..."))->Execute(); });
  QCoreApplication::processEvents();
  vb::forms::Form* sql = vb::forms::Forms::Find(QStringLiteral("Frm_SQLCp"));
  ASSERT_TRUE(sql) << messages().toStdString();
  EXPECT_TRUE(sql->Visible());
  EXPECT_FALSE(vb::forms::Forms::Find(QStringLiteral("Frm_Snippet")));

  shown.clear();
  answerOwnMessagesWith(0);
  inEventLoop([&] { cw->Controls().find(QStringLiteral("スニペットアシスタント ∞ ..."))->Execute(); });
  QCoreApplication::processEvents();
  EXPECT_TRUE(messages().contains(QStringLiteral("スニペットオプションが未設定です。"))) << messages().toStdString();
}

// Items an earlier run left in the code menu (it ended without disconnecting) go before the new ones are made.
TEST_F(Vb6AddinTest, AssistantItemsLeftByAnEarlierRunAreReplacedNotDoubled) {
  ASSERT_TRUE(QDir().mkpath(morvane() + QStringLiteral("/Velmora2")));
  const auto cw = bar(QStringLiteral("Code Window"));
  for (const char* caption : {"ＳＱＬアシスタント ∞ ...", "スニペットアシスタント ∞ ..."})
    cw->Controls().Add(office::msoControlButton, 1, true)->setCaption(QString::fromUtf8(caption));
  ASSERT_TRUE(connect()) << window->addIns().lastError().toStdString();
  const QStringList all = captions(cw->Controls());
  EXPECT_EQ(all.count(QStringLiteral("スニペットアシスタント ∞ ...")), 1) << all.join(u',').toStdString();
  EXPECT_EQ(all.count(QStringLiteral("ＳＱＬアシスタント ∞ ...")), 1) << all.join(u',').toStdString();
  EXPECT_EQ(cw->Controls().Item(1)->Tag(), QStringLiteral("801"));
  EXPECT_EQ(cw->Controls().Item(2)->Tag(), QStringLiteral("802"));
}

TEST_F(Vb6AddinTest, DeveloperModeAddsTheControlCheckAfterTheErrorLabels) {
  QFile marker(QFileInfo(QStringLiteral(VYX_ADDIN_VB6)).absolutePath() + QStringLiteral("/develop.txt"));
  ASSERT_TRUE(marker.open(QIODevice::WriteOnly));
  marker.close();
  ASSERT_TRUE(connect()) << window->addIns().lastError().toStdString();
  const QStringList tb = captions(bar(QStringLiteral("Vyx/VB6"))->Controls());
  const qsizetype at = tb.indexOf(QStringLiteral("コントロールの位置・サイズチェック"));
  ASSERT_GT(at, 0);
  EXPECT_EQ(tb.at(at - 1), QStringLiteral("エラー処理用行ラベルの設定..."));
  EXPECT_EQ(tb.at(at + 1), QStringLiteral("プロジェクト情報取得"));
  EXPECT_TRUE(bar(QStringLiteral("Vyx/VB6"))->Controls().Item(int(at) + 1)->BeginGroup());
  EXPECT_TRUE(bar(QStringLiteral("Vyx/VB6"))->Controls().Item(int(at) + 2)->BeginGroup());  // a group of its own
}

// The head of the code window's menu (captions, faces, separators) and the edition toolbar's control check, by
// whether the assistants' folder existed and developer mode was on when the add-in connected.
TEST_F(Vb6AddinTest, TheCodeMenuAndTheToolbarFollowTheAssistantFolderAndDeveloperMode) {
  struct Case {
    bool folder, developer;
  };
  const Case cases[] = {{false, false}, {true, false}, {false, true}, {true, true}};
  const QString marker = QFileInfo(QStringLiteral(VYX_ADDIN_VB6)).absolutePath() + QStringLiteral("/develop.txt");
  for (const Case& c : cases) {
    const std::string what = std::string(c.folder ? "folder" : "no folder") + (c.developer ? ", developer" : "");
    if (c.folder) {
      ASSERT_TRUE(QDir().mkpath(morvane() + QStringLiteral("/Velmora2")));
    }
    if (c.developer) {
      QFile file(marker);
      ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    ASSERT_TRUE(connect()) << what << ": " << window->addIns().lastError().toStdString();
    const auto cw = bar(QStringLiteral("Code Window"));
    QStringList head, tags;
    if (c.folder) {
      head << QStringLiteral("スニペットアシスタント ∞ ...") << QStringLiteral("ＳＱＬアシスタント ∞ ...");
      tags << QStringLiteral("801") << QStringLiteral("802");
    }
    head << QStringLiteral("検索...(&1)") << QStringLiteral("参照文...(&2)") << QStringLiteral("コード制御構造...(&3)")
         << QStringLiteral("参照関係...(&4)") << QStringLiteral("変更履歴...(&5)") << QStringLiteral("変更履歴登録...(&6)")
         << QStringLiteral("その他の機能...(&7)");
    tags << QStringLiteral("124") << QStringLiteral("136") << QStringLiteral("125") << QStringLiteral("123")
         << QStringLiteral("151") << QStringLiteral("188");
    EXPECT_EQ(captions(cw->Controls()).mid(0, head.size()), head) << what;
    ASSERT_GT(cw->Controls().Count(), head.size()) << what;
    const int search = c.folder ? 3 : 1;
    for (int i = 1; i <= int(head.size()) + 1; ++i) {
      const bool group = (c.folder && i == search) || i == int(head.size()) + 1;  // after the items: the IDE's own
      EXPECT_EQ(cw->Controls().Item(i)->BeginGroup(), group) << what << ", item " << i;
      if (i <= int(tags.size())) {
        EXPECT_EQ(cw->Controls().Item(i)->Tag(), tags.at(i - 1)) << what << ", item " << i;
        EXPECT_FALSE(cw->Controls().Item(i)->Picture().isNull()) << what << ", item " << i;
      }
    }
    EXPECT_FALSE(captions(cw->Controls()).contains(QStringLiteral("スニペットの挿入...(&0)"))) << what;
    const auto tb = bar(QStringLiteral("Vyx/VB6"));
    int check = 0;
    for (int i = 1; i <= tb->Controls().Count(); ++i)
      if (tb->Controls().Item(i)->Tag() == QStringLiteral("156")) check = i;
    EXPECT_EQ(check > 0, c.developer) << what;
    if (check) {
      EXPECT_EQ(tb->Controls().Item(check)->Caption(), QStringLiteral("コントロールの位置・サイズチェック"));
      EXPECT_TRUE(tb->Controls().Item(check)->BeginGroup());
      EXPECT_TRUE(tb->Controls().Item(check)->Visible());
      EXPECT_FALSE(tb->Controls().Item(check)->Picture().isNull());
    }

    window->addIns().disconnect(addin);
    addin = nullptr;
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QDir(morvane() + QStringLiteral("/Velmora2")).removeRecursively();
    QFile::remove(marker);
  }
}

TEST_F(Vb6AddinTest, TheControlInformationOpensFromTheToolbarOnTheFormsDesignerControls) {
  ASSERT_TRUE(connect()) << window->addIns().lastError().toStdString();
  vbe::VBComponent* form = window->project()->VBComponents().Item(QStringLiteral("frmCustomer"));
  vb::forms::Form* inform = openControlInformationOnTheCustomerForm();
  ASSERT_TRUE(inform) << messages().toStdString();
  EXPECT_TRUE(inform->Visible());
  auto* list = inform->find<vb::forms::ListView>(QStringLiteral("FLv_Cntrl"));
  ASSERT_TRUE(list);
  EXPECT_TRUE(list->ListItems().find(QStringLiteral("txtField(5)")));
  EXPECT_EQ(list->ColumnHeaders().Item(3).Text(), QStringLiteral("Caption"));
  EXPECT_FALSE(messages().contains(QStringLiteral("この機能は現在のバージョンでは利用できません"))) << messages().toStdString();

  // A click on a control in the form's designer selects its row.
  QApplication::setActiveWindow(window.get());
  host::DesignerView* designer = window->showDesigner(form);
  ASSERT_TRUE(designer);
  QCoreApplication::processEvents();
  const QRect at = designer->controlRect(QStringLiteral("txtField"), 3);
  ASSERT_FALSE(at.isEmpty());
  inEventLoop([&] { QTest::mouseClick(designer->childAt(at.center()) ? designer->childAt(at.center()) : designer,
                                      Qt::LeftButton, {}, at.center()); });
  QCoreApplication::processEvents();
  ASSERT_TRUE(list->SelectedItem());
  EXPECT_EQ(list->SelectedItem()->Key(), QStringLiteral("txtField(3)"));
  if (const QString folder = qEnvironmentVariable("VYX_SHOTS"); !folder.isEmpty()) {
    inform->window()->grab().save(folder + QStringLiteral("/host-vb6-Frm_Inform.png"));
    window->grab().save(folder + QStringLiteral("/host-vb6.png"));
  }
}

// The programmer works in the project explorer, then in the control information, and then clicks a control in the
// form's designer. The click reaches the IDE the way the window system hands it over (to the IDE's window, which
// is not the active window yet): the designer becomes the IDE's active window with the button going down, so the
// button coming up selects the control's row.
TEST_F(Vb6AddinTest, AClickIntoTheDesignerFromAnotherWindowSelectsTheControlsRow) {
  ASSERT_TRUE(connect()) << window->addIns().lastError().toStdString();
  vbe::VBComponent* form = window->project()->VBComponents().Item(QStringLiteral("frmCustomer"));
  vb::forms::Form* inform = openControlInformationOnTheCustomerForm();
  ASSERT_TRUE(inform) << messages().toStdString();
  auto* list = inform->find<vb::forms::ListView>(QStringLiteral("FLv_Cntrl"));
  ASSERT_TRUE(list);
  host::DesignerView* designer = window->showDesigner(form);
  ASSERT_TRUE(designer);
  auto* canvas = designer->findChild<QWidget*>(QStringLiteral("designerCanvas"));
  ASSERT_TRUE(canvas);
  QCoreApplication::processEvents();

  // A click on the form in the project explorer: the Project window is the IDE's active window.
  QApplication::setActiveWindow(window.get());
  QTreeWidget* explorer = window->projectExplorer();
  const QList<QTreeWidgetItem*> found = explorer->findItems(QStringLiteral("frmCustomer"), Qt::MatchExactly | Qt::MatchRecursive);
  ASSERT_EQ(found.size(), 1);
  explorer->scrollToItem(found.first());
  inEventLoop([&] { QTest::mouseClick(explorer->viewport(), Qt::LeftButton, {}, explorer->visualItemRect(found.first()).center()); });
  ASSERT_TRUE(window->vbe().ActiveWindow());
  ASSERT_EQ(window->vbe().ActiveWindow()->Type(), vbe::vbext_wt_ProjectWindow);
  // The control information window is in front.
  QApplication::setActiveWindow(inform->window());
  QCoreApplication::processEvents();
  ASSERT_FALSE(window->isActiveWindow());

  const QRect at = designer->controlRect(QStringLiteral("txtField"), 3);
  ASSERT_FALSE(at.isEmpty());
  const QPoint inWindow = canvas->mapTo(window.get(), at.center());
  inEventLoop([&] { QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, inWindow); });
  QCoreApplication::processEvents();
  ASSERT_TRUE(window->vbe().ActiveWindow());
  EXPECT_EQ(window->vbe().ActiveWindow()->Type(), vbe::vbext_wt_Designer);
  ASSERT_TRUE(list->SelectedItem());
  EXPECT_EQ(list->SelectedItem()->Key(), QStringLiteral("txtField(3)"));
}

TEST_F(Vb6AddinTest, TheStatusBarShowsThePositionInTheModuleItNames) {
  ASSERT_TRUE(connect()) << window->addIns().lastError().toStdString();
  QApplication::setActiveWindow(window.get());
  // The caret near the end of a standard module, put there by keys.
  vbe::VBComponent* stock = window->project()->VBComponents().Item(QStringLiteral("modStock"));
  host::CodeWindow* stockWindow = window->showCode(stock);
  QTest::keyClick(stockWindow->editor(), Qt::Key_End, Qt::ControlModifier);
  for (int i = 0; i < 6; ++i) QTest::keyClick(stockWindow->editor(), Qt::Key_Up);
  int sl = 0, sc = 0, el = 0, ec = 0;
  stock->CodeModule()->CodePane()->GetSelection(sl, sc, el, ec);
  ASSERT_GT(sl, 200);
  // The search window from the code window's menu.
  const auto search = bar(QStringLiteral("Code Window"))->Controls().find(QStringLiteral("検索...(&1)"));
  ASSERT_TRUE(search);
  inEventLoop([&] { search->Execute(); });
  QCoreApplication::processEvents();
  vb::forms::Form* tool = vb::forms::Forms::Find(QStringLiteral("Frm_Search"));
  ASSERT_TRUE(tool) << messages().toStdString();
  auto* status = tool->find<vb::forms::StatusBar>(QStringLiteral("FSb_Info"));
  ASSERT_TRUE(status);
  EXPECT_EQ(status->Panels().Item(3).Text().trimmed().toStdString(), "modStock");

  // A double-click on a form in the project explorer opens its designer: the IDE now names that form, whose code
  // has never been shown (its caret stands on line 1, in the declarations section).
  QTreeWidget* explorer = window->projectExplorer();
  const QList<QTreeWidgetItem*> found = explorer->findItems(QStringLiteral("frmMain"), Qt::MatchExactly | Qt::MatchRecursive);
  ASSERT_EQ(found.size(), 1);
  explorer->scrollToItem(found.first());
  const QPoint at = explorer->visualItemRect(found.first()).center();
  inEventLoop([&] {
    QTest::mouseClick(explorer->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(explorer->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseRelease(explorer->viewport(), Qt::LeftButton, {}, at);  // the double-click opens at its release
  });
  QCoreApplication::processEvents();
  vbe::VBComponent* main = window->project()->VBComponents().Item(QStringLiteral("frmMain"));
  ASSERT_TRUE(window->designerView(main));
  const int declarations = main->CodeModule()->CountOfDeclarationLines();

  // A click into the search window brings its status bar up to date: module, member and line all of frmMain.
  QWidget* client = tool->clientWidget();
  inEventLoop([&] { QTest::mouseClick(client, Qt::LeftButton, {}, QPoint(client->width() / 2, client->height() - 40)); });
  QCoreApplication::processEvents();
  EXPECT_EQ(status->Panels().Item(3).Text().trimmed().toStdString(), "frmMain");
  EXPECT_EQ(status->Panels().Item(1).Text().trimmed().toStdString(), "【宣言部】");
  EXPECT_EQ(status->Panels().Item(4).Text().toStdString(), QStringLiteral(" 1 (1／%1) 行 1 桁 ").arg(declarations).toStdString());

  // Back to the module's code window by a click, the windows cascaded from the window menu: the focus timer's tick
  // shows that module's caret line.
  ASSERT_TRUE(window->executeCommand(QStringLiteral("重ねて表示(&C)")));
  QCoreApplication::processEvents();
  QWidget* code = stockWindow->editor()->viewport();
  QApplication::setActiveWindow(window.get());  // what the window manager does with the click
  inEventLoop([&] { QTest::mouseClick(code, Qt::LeftButton, {}, QPoint(code->width() / 2, 8)); });
  QCoreApplication::processEvents();
  win32::TimerEngine::advance(700);
  QCoreApplication::processEvents();
  stock->CodeModule()->CodePane()->GetSelection(sl, sc, el, ec);
  const int top = stock->CodeModule()->CodePane()->TopLine();
  EXPECT_EQ(sl, top);
  EXPECT_EQ(status->Panels().Item(3).Text().trimmed().toStdString(), "modStock");
  EXPECT_TRUE(status->Panels().Item(4).Text().startsWith(QStringLiteral(" %1 (").arg(sl)))
      << status->Panels().Item(4).Text().toStdString();
}

}  // namespace

TEST_F(Vb6AddinTest, TheControlCheckSavesAndMakesTheProjectThroughTheIdesOwnFileMenu) {
  // The programmer goes on when the check finds nothing.
  const auto check = controlCheckOnAnEditedProject(0);
  ASSERT_TRUE(check) << window->addIns().lastError().toStdString();
  vbe::CodeModule* code = window->project()->VBComponents().Item(QStringLiteral("modMain"))->CodeModule();
  ASSERT_TRUE(window->isModified());
  inEventLoop([&] { check->Execute(); });
  QCoreApplication::processEvents();
  EXPECT_TRUE(messages().contains(QStringLiteral("処理を続行しますか"))) << messages().toStdString();
  EXPECT_FALSE(messages().contains(QStringLiteral("コンパイルに失敗"))) << messages().toStdString();
  EXPECT_FALSE(window->isModified());

  // A make that fails on a block without its end: the hint to look for syntax errors.
  shown.clear();
  code->InsertLines(code->CountOfLines() + 1, QStringLiteral("Sub Broken()"));
  inEventLoop([&] { check->Execute(); });
  QCoreApplication::processEvents();
  EXPECT_TRUE(messages().contains(QStringLiteral("プログラムのコンパイルに失敗しました。( Line="))) << messages().toStdString();
  EXPECT_TRUE(messages().contains(QStringLiteral("構文エラーがないか確認してください。"))) << messages().toStdString();
  EXPECT_FALSE(window->isModified());  // saved before the make

  // The add-in's own project is saved only, never made: the same broken block passes.
  shown.clear();
  window->project()->setName(QStringLiteral("VyxVB6"));
  code->InsertLines(code->CountOfLines() + 1, QStringLiteral("' renamed"));
  inEventLoop([&] { check->Execute(); });
  QCoreApplication::processEvents();
  EXPECT_FALSE(messages().contains(QStringLiteral("コンパイルに失敗"))) << messages().toStdString();
  EXPECT_FALSE(window->isModified());
}

// The control check neither saves nor makes the project when it finds a control outside its form, nor when the
// programmer answers No to going on.
TEST_F(Vb6AddinTest, TheControlCheckSavesNothingWhenItFindsAControlOrIsToldNo) {
  const auto check = controlCheckOnAnEditedProject(1);
  ASSERT_TRUE(check) << window->addIns().lastError().toStdString();
  ASSERT_TRUE(window->isModified());
  inEventLoop([&] { check->Execute(); });
  QCoreApplication::processEvents();
  EXPECT_TRUE(messages().contains(QStringLiteral("処理を続行しますか"))) << messages().toStdString();
  EXPECT_TRUE(window->isModified());

  shown.clear();
  vbe::VBComponent* customer = window->project()->VBComponents().Item(QStringLiteral("frmCustomer"));
  {
    vb6designer::VBForm designer(customer);
    ASSERT_GT(designer.VBControls().Count(), 0);
    designer.VBControls().Item(1)->Properties().Item(QStringLiteral("Left")).setValue(QStringLiteral("-15"));
  }
  inEventLoop([&] { check->Execute(); });
  QCoreApplication::processEvents();
  EXPECT_TRUE(messages().contains(QStringLiteral("「EControl.TXT」に情報を出力しました。"))) << messages().toStdString();
  EXPECT_TRUE(window->isModified());
}

// On the desktop, the control check's question whether to show its report answered はい by a click made through
// the X server: the report's viewer, a program of its own started by the add-in right after the question closed,
// comes up in front of the IDE with the keyboard, and keeps them while the IDE that had the question stands by.
TEST_F(Vb6AddinTest, TheReportsViewerStartedAtTheAnswerYesComesUpInFrontWithTheKeyboard) {
  if (QGuiApplication::platformName() != QLatin1String("xcb")) GTEST_SKIP() << "the desktop's activation needs X";
#ifndef VYX_HAVE_XCB
  GTEST_SKIP() << "built without xcb: no input from the X server";
#else
  namespace desktop = vyxtest::desktop;
  const auto check = controlCheckOnAnEditedProject(0);
  ASSERT_TRUE(check) << window->addIns().lastError().toStdString();
  vbe::VBComponent* customer = window->project()->VBComponents().Item(QStringLiteral("frmCustomer"));
  {
    vb6designer::VBForm designer(customer);
    ASSERT_GT(designer.VBControls().Count(), 0);
    designer.VBControls().Item(1)->Properties().Item(QStringLiteral("Left")).setValue(QStringLiteral("-15"));
  }
  // The question in a modal loop of its own on the real clock; the programmer at the IDE's code before the command.
  win32::TimerEngine::useRealClock();
  win32::ModalLoop::setRunner({});
  ASSERT_TRUE(showCodeInActiveIde(window->project()->VBComponents().Item(QStringLiteral("modMain"))));
  QTest::qWait(1500);  // the hook's checks on the real clock
  struct EndViewer {
    qint64 pid = 0;
    ~EndViewer() {
      if (pid > 0) ::kill(pid_t(pid), SIGTERM);
    }
  } viewer;
  // はい clicked once the question is in front, as a hand clicks it.
  QStringList asked;
  QTimer user;
  user.setInterval(20);
  QObject::connect(&user, &QTimer::timeout, [&] {
    vb::forms::Form* box = vb::forms::Forms::Find(QStringLiteral("Frm_MsgBox"));
    if (!asked.isEmpty() || !box || !box->Visible() || desktop::activeWindow() != quint32(box->window()->winId()))
      return;
    QStringList lines;
    for (int i = 0; auto* line = box->find<vb::forms::Label>(QStringLiteral("FLb_Msg"), i); ++i) lines << line->Caption();
    asked << lines.join(u'|');
    QWidget* yes = box->find<vb::forms::CommandButton>(QStringLiteral("FBt_Buttun"), 0)->widget();
    const QPoint at = yes->mapToGlobal(yes->rect().center());
    QTimer::singleShot(200, [at] { desktop::clickAt(at); });
  });
  user.start();
  inEventLoop([&] { check->Execute(); });
  user.stop();
  ASSERT_EQ(asked.size(), 1) << messages().toStdString();
  EXPECT_TRUE(asked[0].contains(QStringLiteral("内容を表示しますか。"))) << asked[0].toStdString();

  desktop::ProgramWindow shown;
  ASSERT_TRUE(addintest::waitFor([&] {
    shown = desktop::windowOfProgram(QStringLiteral("vyx_notepad"));
    return shown.window != 0;
  }, 15000)) << "the viewer did not come up";
  viewer.pid = shown.pid;
  // Watched for a while after it came up: the program that had the question may have asked for its own windows.
  QTest::qWait(3000);
  const std::vector<quint32> order = desktop::stacking();
  EXPECT_EQ(desktop::activeWindow(), shown.window) << "the viewer is not the active window; the IDE is "
                                                  << (desktop::activeWindow() == quint32(window->winId()));
  EXPECT_EQ(desktop::inputFocus(), shown.window) << "the viewer does not have the keyboard";
  ASSERT_FALSE(order.empty());
  EXPECT_EQ(order.back(), shown.window) << "the viewer is not on top of the desktop's windows";
#endif
}

namespace {

TEST_F(Vb6AddinTest, TheCodeChangedBannerShowsOnlyAfterTheCodeChangedSinceTheSearch) {
  ASSERT_TRUE(connect()) << window->addIns().lastError().toStdString();
  addintest::AddinClock clock(QStringLiteral(VYX_ADDIN_VB6));
  ASSERT_TRUE(clock.ok());
  vbe::VBComponent* stock = window->project()->VBComponents().Item(QStringLiteral("modStock"));
  host::CodeEditor* editor = clickIntoCode(stock);
  // A fresh session: the search window from its key, a word typed and the search started by its button.
  inEventLoop([&] { QTest::keyClick(editor, Qt::Key_F, Qt::ControlModifier | Qt::ShiftModifier); });
  QCoreApplication::processEvents();
  vb::forms::Form* search = vb::forms::Forms::Find(QStringLiteral("Frm_Search"));
  ASSERT_TRUE(search && search->Visible()) << messages().toStdString();
  auto* banner = search->find<vb::forms::Control>(QStringLiteral("FPc_ChgMM"));
  ASSERT_TRUE(banner);
  // A word the project does not hold: the no-hit notice, and no banner over it.
  addintest::searchByStartButton(search, QStringLiteral("NoSuchWordAnywhere"), clock);
  ASSERT_FALSE(search->find<vb::forms::Control>(QStringLiteral("FPc_HitCn"))->Visible());
  addintest::ticks(clock);
  EXPECT_FALSE(banner->Visible());
  // A word with hits.
  addintest::searchByStartButton(search, QStringLiteral("qty"), clock);
  ASSERT_TRUE(search->find<vb::forms::Control>(QStringLiteral("FPc_HitCn"))->Visible()) << messages().toStdString();
  addintest::ticks(clock);
  EXPECT_FALSE(banner->Visible());

  // A line typed into the code window, then back to the search window: the banner shows.
  addintest::typeLineThenBackToSearch(window.get(), editor, stock->CodeModule(), 40, search, clock);
  EXPECT_TRUE(banner->Visible());
}

// The add-in's records of the edits made in the code, read from the loaded library: the stamp of the last change
// recorded and the modules waiting for the analysis.
struct EditRecords {
  QString stamp;
  QStringList queued;
  bool operator==(const EditRecords&) const = default;
};
EditRecords editRecords() {
  EditRecords out;
  void* loaded = dlopen(VYX_ADDIN_VB6, RTLD_NOW | RTLD_NOLOAD);
  if (!loaded) return {QStringLiteral("(library not loaded)"), {}};
  if (const auto* stamp = static_cast<const QString*>(dlsym(loaded, "_ZN7Mod_Ref9MRf_UpdTSE"))) out.stamp = *stamp;
  using Queue = vb::OrderedMap<QString, vb::TextKey>;
  if (const auto* queue = static_cast<const Queue*>(dlsym(loaded, "_ZN7Mod_Ref9MRf_AnlQuE")))
    for (int i = 0; i < queue->count(); ++i) out.queued << queue->keyAt(i);
  dlclose(loaded);
  return out;
}
void PrintTo(const EditRecords& r, std::ostream* os) {
  *os << "stamp " << r.stamp.toStdString() << ", queued [" << r.queued.join(u',').toStdString() << "]";
}

// An item of the code window's menu chosen by its access key: a right click on ReadIni, then 2 for "参照文...(&2)",
// which goes down in the menu and closes it, and comes up over the code. That release is no key typed in the code:
// the add-in records no edit (no change stamp, the module not queued for the analysis), and with the item chosen so
// twice the search window shows its references without the banner of code changed since. A letter typed in the code
// afterwards is an edit as ever.
TEST_F(Vb6AddinTest, TheAccessKeyThatChoosesAnItemOfTheCodeWindowsMenuIsNoEditOfTheCode) {
  ASSERT_TRUE(connect()) << window->addIns().lastError().toStdString();
  addintest::AddinClock clock(QStringLiteral(VYX_ADDIN_VB6));
  ASSERT_TRUE(clock.ok());
  vbe::VBComponent* comp = window->project()->VBComponents().Item(QStringLiteral("modMain"));
  vbe::CodeModule* m = comp->CodeModule();
  host::CodeEditor* editor = clickIntoCode(comp);
  const int line = addintest::lineStarting(m, QStringLiteral("Public Function ReadIni("));
  ASSERT_GT(line, 0);
  const int column = int(QStringLiteral("Public Function R").size());
  const auto answerAsUsual = [this] {
    win32::ModalLoop::setRunner([this](const win32::ModalRequest& r) {
      shown << r.kind + QLatin1Char(':') + r.caption + QLatin1Char(':') + r.text;
      return QVariant(1);
    });
  };
  const auto backInTheCode = [&] {
    QApplication::setActiveWindow(window.get());
    editor->setFocus();
    QCoreApplication::processEvents();
  };
  for (int round = 1; round <= 2; ++round) {
    SCOPED_TRACE(round);
    backInTheCode();
    m->CodePane()->SetSelection(line, column, line, column);
    QCoreApplication::processEvents();
    clock.advance(5);
    const EditRecords before = editRecords();
    // The menu the window system shows (no stand-in): 2 goes down in it once it is up.
    win32::ModalLoop::setRunner({});
    bool pressed = false;
    QTimer user;
    user.setInterval(5);
    QObject::connect(&user, &QTimer::timeout, [&] {
      if (!qobject_cast<QMenu*>(QApplication::activePopupWidget())) return;
      user.stop();
      pressed = true;
      QTest::keyPress(window->windowHandle(), Qt::Key_2);
      answerAsUsual();
    });
    user.start();
    const QPoint at = editor->cursorRect().center();
    QTest::mouseClick(editor->viewport(), Qt::RightButton, {}, at);
    user.stop();
    answerAsUsual();
    QCoreApplication::processEvents();
    ASSERT_TRUE(pressed) << "no menu at the right click";
    ASSERT_FALSE(QApplication::activePopupWidget());
    // The code has the keyboard as 2 comes up.
    backInTheCode();
    QTest::keyRelease(window->windowHandle(), Qt::Key_2);
    QCoreApplication::processEvents();
    addintest::ticks(clock);
    EXPECT_EQ(editRecords(), before);
  }
  vb::forms::Form* search = vb::forms::Forms::Find(QStringLiteral("Frm_Search"));
  ASSERT_TRUE(search && search->Visible()) << messages().toStdString();
  EXPECT_TRUE(search->find<vb::forms::Control>(QStringLiteral("FPc_HitCn"))->Visible());
  EXPECT_FALSE(search->find<vb::forms::Control>(QStringLiteral("FPc_ChgMM"))->Visible());
  EXPECT_EQ(m->Lines(line, 1).left(24), QStringLiteral("Public Function ReadIni("));

  // A letter typed in the code: its module queued and the change stamped.
  backInTheCode();
  clock.advance(5);
  const EditRecords before = editRecords();
  QTest::keyClick(window->windowHandle(), Qt::Key_X);
  QCoreApplication::processEvents();
  const EditRecords after = editRecords();
  EXPECT_NE(after.stamp, before.stamp);
  EXPECT_TRUE(after.queued.contains(QStringLiteral("modMain"))) << after.queued.join(u',').toStdString();
  EXPECT_EQ(messages().toStdString(), "");
}

// The same on the desktop, the right click and the key made by the X server as a hand makes them: 2 goes down once
// the menu is on the screen and comes up, held a moment, once the menu is gone and the IDE has the keyboard again.
// No edit is recorded at either of the two rounds, and the search window shows no banner; a letter typed afterwards
// is an edit.
TEST_F(Vb6AddinTest, TheAccessKeyThatChoosesAnItemOfTheCodeWindowsMenuOnTheDesktopIsNoEditOfTheCode) {
  if (QGuiApplication::platformName() != QLatin1String("xcb")) GTEST_SKIP() << "needs the X server's own input";
#ifndef VYX_HAVE_XCB
  GTEST_SKIP() << "built without xcb: no input from the X server";
#else
  namespace desktop = vyxtest::desktop;
  win32::ModalLoop::setRunner({});  // the menu the window system shows
  ASSERT_TRUE(connect()) << window->addIns().lastError().toStdString();
  addintest::AddinClock clock(QStringLiteral(VYX_ADDIN_VB6));
  ASSERT_TRUE(clock.ok());
  vbe::VBComponent* comp = window->project()->VBComponents().Item(QStringLiteral("modMain"));
  vbe::CodeModule* m = comp->CodeModule();
  host::CodeEditor* editor = showCodeInActiveIde(comp);
  ASSERT_TRUE(editor);
  const int line = addintest::lineStarting(m, QStringLiteral("Public Function ReadIni("));
  ASSERT_GT(line, 0);
  m->CodePane()->setTopLine(std::max(1, line - 3));
  QCoreApplication::processEvents();
  const auto onReadIni = [&] {
    QTextCursor at(editor->document()->findBlockByNumber(line - 1));
    at.movePosition(QTextCursor::Right, QTextCursor::MoveAnchor, int(QStringLiteral("Public Function Re").size()));
    return editor->viewport()->mapToGlobal(editor->cursorRect(at).center());
  };
  // The first click into the code, and the hook's checks after it.
  ASSERT_TRUE(desktop::clickAt(onReadIni()));
  ASSERT_TRUE(addintest::waitFor([&] {
    win32::TimerEngine::advance(100);
    return editor->textCursor().blockNumber() == line - 1 && QGuiApplication::focusWindow() == window->windowHandle();
  }, 5000));
  const uint8_t two = desktop::keycodeOf('2');
  ASSERT_NE(two, 0);
  for (int round = 1; round <= 2; ++round) {
    SCOPED_TRACE(round);
    clock.advance(5);
    const EditRecords before = editRecords();
    // 2 down once the menu is on the screen; up once it is gone and the IDE has the keyboard.
    enum { Waiting, Down, Up } hand = Waiting;
    QTimer user;
    user.setInterval(20);
    QObject::connect(&user, &QTimer::timeout, [&] {
      auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
      if (hand == Waiting && menu && menu->windowHandle() && menu->windowHandle()->isExposed()) {
        hand = Down;
        desktop::detail::fakeInput(XCB_KEY_PRESS, two);
        desktop::detail::roundTrip();
      } else if (hand == Down && !QApplication::activePopupWidget() &&
                 QGuiApplication::focusWindow() == window->windowHandle()) {
        hand = Up;
        desktop::detail::fakeInput(XCB_KEY_RELEASE, two);
        desktop::detail::roundTrip();
      }
    });
    user.start();
    ASSERT_TRUE(desktop::clickAt(onReadIni(), 3));
    const bool released = addintest::waitFor([&] {
      win32::TimerEngine::advance(100);
      return hand == Up && !win32::InputState::isKeyDown('2');
    }, 8000);
    user.stop();
    ASSERT_TRUE(released) << "the key went " << (hand == Waiting ? "nowhere: no menu" : "down but not up");
    addintest::ticks(clock);
    EXPECT_EQ(editRecords(), before);
  }
  vb::forms::Form* search = vb::forms::Forms::Find(QStringLiteral("Frm_Search"));
  ASSERT_TRUE(search && search->Visible()) << messages().toStdString();
  EXPECT_TRUE(search->find<vb::forms::Control>(QStringLiteral("FPc_HitCn"))->Visible());
  EXPECT_FALSE(search->find<vb::forms::Control>(QStringLiteral("FPc_ChgMM"))->Visible());

  // A letter typed in the code, the IDE given the keyboard back by a click into it: an edit.
  ASSERT_TRUE(desktop::clickAt(onReadIni()));
  ASSERT_TRUE(addintest::waitFor([&] {
    win32::TimerEngine::advance(100);
    return QGuiApplication::focusWindow() == window->windowHandle();
  }, 5000));
  clock.advance(5);
  const EditRecords before = editRecords();
  ASSERT_TRUE(desktop::typeKeys({'x'}));
  EXPECT_TRUE(addintest::waitFor([&] { return editRecords().stamp != before.stamp; }, 3000));
  EXPECT_TRUE(editRecords().queued.contains(QStringLiteral("modMain")));
#endif
}

// Ctrl+Shift+Q in a form's code window shows the form's designer: a designer open already behind the code window
// comes to the front, and the IDE's title names it.
TEST_F(Vb6AddinTest, CtrlShiftQBringsTheFormsOpenDesignerOverItsCodeWindow) {
  ASSERT_TRUE(connect()) << window->addIns().lastError().toStdString();
  vbe::VBComponent* form = window->project()->VBComponents().Item(QStringLiteral("frmCustomer"));
  ASSERT_TRUE(window->showDesigner(form));
  host::CodeEditor* editor = clickIntoCode(form);
  ASSERT_TRUE(window->windowTitle().endsWith(QStringLiteral("[frmCustomer (ｺｰﾄﾞ)]"))) << window->windowTitle().toStdString();
  inEventLoop([&] { QTest::keyClick(editor, Qt::Key_Q, Qt::ControlModifier | Qt::ShiftModifier); });
  QCoreApplication::processEvents();
  EXPECT_EQ(window->mdiArea()->activeSubWindow()->widget(), static_cast<QWidget*>(window->designerView(form)));
  EXPECT_TRUE(window->windowTitle().endsWith(QStringLiteral("[frmCustomer (ﾌｫｰﾑ)]"))) << window->windowTitle().toStdString();
  EXPECT_EQ(messages().toStdString(), "");
}

TEST_F(Vb6AddinTest, CtrlShiftFOnABlankLineOfTheDeclarationsOpensTheSearchWithoutAWord) {
  ASSERT_TRUE(connect()) << window->addIns().lastError().toStdString();
  vbe::VBComponent* stock = window->project()->VBComponents().Item(QStringLiteral("modStock"));
  host::CodeEditor* editor = clickIntoCode(stock);
  // The caret on the blank line under "Option Explicit", in the module's declarations.
  QTest::keyClick(editor, Qt::Key_Home, Qt::ControlModifier);
  QTest::keyClick(editor, Qt::Key_Down);
  int sl = 0, sc = 0, el = 0, ec = 0;
  stock->CodeModule()->CodePane()->GetSelection(sl, sc, el, ec);
  ASSERT_EQ(stock->CodeModule()->Lines(sl, 1).trimmed(), QString());
  ASSERT_LE(sl, stock->CodeModule()->CountOfDeclarationLines());
  inEventLoop([&] { QTest::keyClick(editor, Qt::Key_F, Qt::ControlModifier | Qt::ShiftModifier); });
  QCoreApplication::processEvents();
  vb::forms::Form* search = vb::forms::Forms::Find(QStringLiteral("Frm_Search"));
  ASSERT_TRUE(search && search->Visible()) << messages().toStdString();
  // No word lies at the caret: the box stays empty and nothing is searched.
  EXPECT_EQ(search->find<vb::forms::TextBox>(QStringLiteral("FTx_SrcWd"))->Text().toStdString(), "");
  EXPECT_FALSE(search->find<vb::forms::Control>(QStringLiteral("FPc_HitCn"))->Visible());
  EXPECT_EQ(messages().toStdString(), "");
}

TEST_F(Vb6AddinTest, CtrlShiftFBehindTheLastWordOfAPropertySearchesThePropertysName) {
  ASSERT_TRUE(connect()) << window->addIns().lastError().toStdString();
  vbe::VBComponent* customer = window->project()->VBComponents().Item(QStringLiteral("clsCustomer"));
  host::CodeEditor* editor = clickIntoCode(customer);
  // The caret behind the end of the body line of the property Name: no word under it, the member is the word.
  vbe::CodeModule* m = customer->CodeModule();
  const int header = m->ProcBodyLine(QStringLiteral("Name"), vbe::vbext_pk_Get);
  ASSERT_GT(header, 0);
  ASSERT_EQ(m->Lines(header + 1, 1).trimmed(), QStringLiteral("Name = m_Name"));
  m->CodePane()->SetSelection(header + 1, 1, header + 1, 1);
  QTest::keyClick(editor, Qt::Key_End);
  inEventLoop([&] { QTest::keyClick(editor, Qt::Key_F, Qt::ControlModifier | Qt::ShiftModifier); });
  QCoreApplication::processEvents();
  vb::forms::Form* search = vb::forms::Forms::Find(QStringLiteral("Frm_Search"));
  ASSERT_TRUE(search && search->Visible()) << messages().toStdString();
  EXPECT_EQ(search->find<vb::forms::TextBox>(QStringLiteral("FTx_SrcWd"))->Text().toStdString(), "Name");
}

// Text changed with the IDE's own Replace window passes by the add-in's editing keys: once that window was used, the
// next analysis compares every module's code with what it stored and takes the changed module up again, so the
// definitions window shows the constant's new value. Keys and clicks come from the X server, as a hand makes them:
// Ctrl+H in the code, the text to find typed at once, a click into the second box and its text typed, 次を検索 and
// 置換 clicked, the window closed, a click back into the code.
TEST_F(Vb6AddinTest, ACodeChangeMadeInTheIdesReplaceWindowIsAnalysedAtTheNextRun) {
  if (QGuiApplication::platformName() != QLatin1String("xcb")) GTEST_SKIP() << "the input comes from the X server";
#ifndef VYX_HAVE_XCB
  GTEST_SKIP() << "built without xcb: no input from the X server";
#else
  ASSERT_TRUE(connect()) << window->addIns().lastError().toStdString();
  vbe::VBComponent* comp = window->project()->VBComponents().Item(QStringLiteral("modMain"));
  vbe::CodeModule* m = comp->CodeModule();
  host::CodeEditor* editor = showCodeInActiveIde(comp);
  ASSERT_TRUE(editor);
  editor->setFocus();
  const QPoint inCode = editor->viewport()->mapToGlobal(QPoint(60, 45));
  ASSERT_TRUE(vyxtest::desktop::clickAt(inCode));
  QTest::qWait(300);
  win32::TimerEngine::advance(1100);
  QCoreApplication::processEvents();
  const int line = addintest::lineStarting(m, QStringLiteral("Public Const INI_FILE"));
  ASSERT_GT(line, 0);
  // The stored value of the constant, read from the definitions window that Ctrl+] opens at the caret's line.
  const auto storedValue = [&] {
    m->CodePane()->SetSelection(line, 1, line, 1);
    QCoreApplication::processEvents();
    if (!vyxtest::desktop::pressChord({0xffe3 /* Control_L */, 0x5d /* bracketright */}))
      return QStringLiteral("(no input from the X server)");
    vb::forms::Form* values = nullptr;
    vb::forms::ListView* list = nullptr;
    addintest::waitFor([&] {
      values = vb::forms::Forms::Find(QStringLiteral("Frm_Value"));
      list = values && values->Visible() ? values->find<vb::forms::ListView>(QStringLiteral("FLv_Value")) : nullptr;
      return list && list->ListItems().Count() > 0;
    }, 5000);
    if (!list) return QStringLiteral("(no definitions window)");
    QString value = QStringLiteral("(no row INI_FILE)");
    for (int i = 1; i <= list->ListItems().Count(); ++i) {
      const vb::forms::ListItem& row = list->ListItems().Item(i);
      if (row.Text().trimmed() == QLatin1String("INI_FILE")) value = row.SubItems(3);
    }
    vb::forms::Forms::Unload(QStringLiteral("Frm_Value"));
    window->activateWindow();
    (void)QTest::qWaitForWindowActive(window.get());  // the wait below settles it either way
    editor->setFocus();
    QTest::qWait(500);  // the desktop has settled the keyboard on the IDE
    return value;
  };
  const QString before = storedValue();
  ASSERT_TRUE(before.contains(QLatin1String("SalesMgr.ini"))) << before.toStdString() << messages().toStdString();

  // Typed as a hand types: capitals with Shift held.
  const auto type = [](const QString& text) {
    for (const QChar c : text) {
      const uint32_t sym = c.toLower().unicode();
      const bool ok = c.isUpper() ? vyxtest::desktop::pressChord({0xffe1 /* Shift_L */, sym})
                                  : vyxtest::desktop::typeKeys({sym});
      if (!ok) return false;
    }
    return true;
  };
  const auto centre = [](QWidget* w) { return w->mapToGlobal(w->rect().center()); };
  m->CodePane()->SetSelection(1, 1, 1, 1);
  ASSERT_TRUE(addintest::waitFor([&] { return QGuiApplication::focusWindow() == window->windowHandle(); }, 5000))
      << "the IDE does not have the keyboard";
  QCoreApplication::processEvents();
  ASSERT_TRUE(vyxtest::desktop::pressChord({0xffe3 /* Control_L */, 'h'}));
  QWidget* replaceWindow = window->toolWidget(vbe::vbext_wt_FindReplace);
  ASSERT_TRUE(replaceWindow);
  ASSERT_TRUE(addintest::waitFor([&] { return replaceWindow->isVisible(); }, 5000)) << "Ctrl+H showed no Replace window";
  auto* what = replaceWindow->findChild<QLineEdit*>(QStringLiteral("findWhat"));
  auto* with = replaceWindow->findChild<QLineEdit*>(QStringLiteral("replaceWith"));
  ASSERT_TRUE(what && with);
  const auto keyboardIn = [&](QLineEdit* box) {
    return QGuiApplication::focusWindow() == replaceWindow->windowHandle() && box->hasFocus();
  };
  // The Replace window takes the keyboard as it opens, and keeps it once the desktop has settled.
  ASSERT_TRUE(addintest::waitFor([&] { return keyboardIn(what); }, 5000))
      << "Ctrl+H did not give the Replace window the keyboard";
  QTest::qWait(500);
  ASSERT_TRUE(keyboardIn(what)) << "the keyboard left the Replace window it had just taken";
  QPushButton* next = nullptr;
  QPushButton* replace = nullptr;
  for (QPushButton* b : replaceWindow->findChildren<QPushButton*>()) {
    if (b->text().startsWith(QStringLiteral("次を検索"))) next = b;
    if (b->text().startsWith(QStringLiteral("置換"))) replace = b;
  }
  ASSERT_TRUE(next && replace);
  ASSERT_TRUE(type(QStringLiteral("SalesMgr.ini")));
  ASSERT_TRUE(vyxtest::desktop::clickAt(centre(with)));
  ASSERT_TRUE(addintest::waitFor([&] { return keyboardIn(with); }, 5000))
      << "a click into the Replace window gave it no keyboard";
  QTest::qWait(300);
  ASSERT_TRUE(keyboardIn(with)) << "the keyboard left the Replace window after a click into it";
  ASSERT_TRUE(type(QStringLiteral("SalesMgX.ini")));
  ASSERT_TRUE(addintest::waitFor([&] { return with->text() == QLatin1String("SalesMgX.ini"); }, 3000))
      << what->text().toStdString() << " / " << with->text().toStdString();
  ASSERT_EQ(what->text().toStdString(), "SalesMgr.ini");
  QTest::qWait(200);
  ASSERT_TRUE(vyxtest::desktop::clickAt(centre(next)));
  ASSERT_TRUE(addintest::waitFor([&] { return m->CodePane()->GetSelection().startLine == line; }, 5000))
      << "次を検索 did not find the text: the selection is on line " << m->CodePane()->GetSelection().startLine;
  QTest::qWait(200);
  ASSERT_TRUE(vyxtest::desktop::clickAt(centre(replace)));
  ASSERT_TRUE(addintest::waitFor([&] { return m->Lines(line, 1).contains(QLatin1String("SalesMgX.ini")); }, 5000));
  ASSERT_EQ(m->Lines(line, 1).toStdString(), "Public Const INI_FILE As String = \"SalesMgX.ini\"");

  // The Replace window closed from its frame (the window manager asks it to close, as its close button does), a
  // click back into the code, then the definitions window again.
  vyxtest::desktop::askToClose(replaceWindow);
  ASSERT_TRUE(addintest::waitFor([&] { return !replaceWindow->isVisible(); }, 3000));
  ASSERT_TRUE(vyxtest::desktop::clickAt(inCode));
  QTest::qWait(300);
  win32::TimerEngine::advance(1100);
  QCoreApplication::processEvents();
  const QString after = storedValue();
  EXPECT_TRUE(after.contains(QLatin1String("SalesMgX.ini"))) << after.toStdString() << messages().toStdString();
  EXPECT_EQ(messages().toStdString(), "");
#endif
}

// The IDE's Replace window opened from the code while the definitions window is up, and put so that it covers part
// of that window: the pointer resting on the Replace window where it lies over the definitions window finds the
// Replace window under it, which is what the user sees there. The focus timer's ticks leave it in front on the
// desktop, above the definitions window, and with the keyboard; they do not give the window beneath it the keyboard.
TEST_F(Vb6AddinTest, ThePointerOnTheReplaceWindowWhereItCoversAToolWindowLeavesTheReplaceWindowInFront) {
  if (QGuiApplication::platformName() != QLatin1String("xcb")) GTEST_SKIP() << "the input comes from the X server";
#ifndef VYX_HAVE_XCB
  GTEST_SKIP() << "built without xcb: no input from the X server";
#else
  namespace desktop = vyxtest::desktop;
  ReplaceOverDefinitions r;
  ASSERT_NO_FATAL_FAILURE(openReplaceFromTheCodeBesideTheDefinitionsWindow(r));
  QWidget* toolWindow = r.toolWindow;
  QWidget* replaceWindow = r.replaceWindow;
  const auto replaceInFront = [&] { return r.replaceInFront(); };
  r.moveReplaceHalfOverTheDefinitionsWindow();
  QRect over;
  ASSERT_TRUE(addintest::waitFor([&] {
    over = desktop::frameOnScreen(replaceWindow).intersected(desktop::frameOnScreen(toolWindow))
               .intersected(replaceWindow->geometry());
    return over.width() > 20 && over.height() > 20;
  }, 5000)) << "the Replace window does not cover the definitions window";
  ASSERT_TRUE(addintest::waitFor(replaceInFront, 3000)) << "the Replace window went below the definitions window as it moved";
  // The pointer onto the Replace window where it covers the definitions window, and resting there while the focus
  // timer ticks.
  ASSERT_TRUE(desktop::moveTo(over.center() + QPoint(5, 0)));
  QTest::qWait(50);
  ASSERT_TRUE(desktop::moveTo(over.center()));
  QString lost;
  QElapsedTimer resting;
  resting.start();
  while (resting.elapsed() < 2000 && lost.isEmpty()) {
    win32::TimerEngine::advance(100);
    QTest::qWait(50);
    if (desktop::activeWindow() != quint32(replaceWindow->winId()))
      lost = QStringLiteral("the Replace window lost the keyboard to window %1 (the definitions window is %2)")
                 .arg(desktop::activeWindow()).arg(toolWindow->winId());
    else if (!desktop::stackedAbove(replaceWindow, toolWindow))
      lost = QStringLiteral("the definitions window was raised over the Replace window");
  }
  EXPECT_EQ(lost.toStdString(), "");
  EXPECT_TRUE(replaceWindow->isVisible());
  EXPECT_EQ(messages().toStdString(), "");
#endif
}

// The IDE's Replace window dragged by its caption through the X server from beside the definitions window onto it,
// the focus timer ticking all along: the window manager moves the window with the pointer and tells the program of the
// new place only once the drag is over, while the window under the pointer is the Replace window the user sees there.
// The Replace window stays in front of the definitions window with the keyboard during the drag, and while the
// pointer rests on it over the definitions window afterwards; the focus timer raises no window over it.
TEST_F(Vb6AddinTest, TheReplaceWindowDraggedByItsCaptionOverAToolWindowStaysInFrontWithTheKeyboard) {
  if (QGuiApplication::platformName() != QLatin1String("xcb")) GTEST_SKIP() << "the input comes from the X server";
#ifndef VYX_HAVE_XCB
  GTEST_SKIP() << "built without xcb: no input from the X server";
#else
  namespace desktop = vyxtest::desktop;
  ReplaceOverDefinitions r;
  ASSERT_NO_FATAL_FAILURE(openReplaceFromTheCodeBesideTheDefinitionsWindow(r));
  // The Replace window beside the definitions window, on the side nearer the screen's middle, clear of it.
  const QRect tool = desktop::frameOnScreen(r.toolWindow);
  const QRect screen = desktop::screenOfRoot();
  const int width = desktop::frameOnScreen(r.replaceWindow).width();
  const bool toolOnTheLeft = tool.center().x() < screen.center().x();
  const int beside = toolOnTheLeft ? tool.right() + 40 : tool.left() - 40 - width;
  const int over = toolOnTheLeft ? tool.right() - width / 2 : tool.left() - width / 2;
  QWidget* replace = r.replaceWindow;
  replace->move(QPoint(beside, tool.top() + 40) + (replace->pos() - replace->frameGeometry().topLeft()));
  ASSERT_TRUE(addintest::waitFor([&] {
    const QRect placed = desktop::frameOnScreen(replace);
    return placed.left() == beside && !placed.intersects(tool);
  }, 5000)) << "the Replace window did not go beside the definitions window";
  ASSERT_TRUE(addintest::waitFor([&] { return r.replaceInFront(); }, 3000));
  // Pressed on its caption, between the frame's top and the client area, and dragged in small steps until half of it
  // lies over the definitions window, the focus timer ticking at each step; held there a moment, let go, and the
  // pointer resting there.
  const QRect start = desktop::frameOnScreen(replace);
  const int captionHeight = replace->geometry().top() - replace->frameGeometry().top();
  ASSERT_GT(captionHeight, 4) << "no caption";
  const QPoint grip(start.center().x(), start.top() + captionHeight / 2);
  QString lost;
  const auto check = [&](const char* when) {
    if (!lost.isEmpty()) return;
    if (desktop::activeWindow() != quint32(replace->winId()))
      lost = QStringLiteral("%1: the Replace window lost the keyboard to window %2 (the definitions window is %3)")
                 .arg(QLatin1String(when)).arg(desktop::activeWindow()).arg(r.toolWindow->winId());
    else if (!desktop::stackedAbove(replace, r.toolWindow))
      lost = QStringLiteral("%1: the definitions window was raised over the Replace window").arg(QLatin1String(when));
  };
  const auto tick = [&](const char* when) {
    win32::TimerEngine::advance(100);
    QTest::qWait(40);
    check(when);
  };
  ASSERT_TRUE(desktop::pressAt(grip));
  tick("pressed on the caption");
  const int distance = over - beside;
  constexpr int kStep = 12;
  const int steps = std::max(1, std::abs(distance) / kStep);
  for (int i = 1; i <= steps && lost.isEmpty(); ++i) {
    ASSERT_TRUE(desktop::moveTo(grip + QPoint(distance * i / steps, 0)));
    tick("during the drag");
  }
  for (int i = 0; i < 10; ++i) tick("held at the end of the drag");
  ASSERT_TRUE(desktop::release());
  // Where it was let go (the window manager may hold an edge back a little near another window's edge), and the
  // program told of that place.
  ASSERT_TRUE(addintest::waitFor([&] {
    const QRect placed = desktop::frameOnScreen(replace);
    return std::abs(placed.left() - over) <= 12 && replace->frameGeometry().topLeft() == placed.topLeft();
  }, 5000)) << "the drag did not move the Replace window: its frame stands at "
            << desktop::frameOnScreen(replace).left() << ", not " << over;
  for (int i = 0; i < 20; ++i) tick("resting on it after the drag");
  EXPECT_EQ(lost.toStdString(), "");
  const QRect covered = desktop::frameOnScreen(replace).intersected(tool);
  EXPECT_TRUE(covered.width() > 20 && covered.height() > 20) << "the Replace window does not cover the definitions window";
  EXPECT_TRUE(replace->isVisible());
  EXPECT_EQ(messages().toStdString(), "");
#endif
}

// The IDE's Replace window opened from the code while the definitions window is up, and put so that it covers part
// of that window; then a click back into the code through the X server: the IDE comes forward with the keyboard in the
// code, and its owned windows keep their order above it, the Replace window in front of the definitions window,
// while the focus timer ticks.
TEST_F(Vb6AddinTest, AClickIntoTheCodeLeavesTheReplaceWindowInFrontOfTheToolWindowItCovers) {
  if (QGuiApplication::platformName() != QLatin1String("xcb")) GTEST_SKIP() << "the input comes from the X server";
#ifndef VYX_HAVE_XCB
  GTEST_SKIP() << "built without xcb: no input from the X server";
#else
  namespace desktop = vyxtest::desktop;
  ReplaceOverDefinitions r;
  ASSERT_NO_FATAL_FAILURE(openReplaceFromTheCodeBesideTheDefinitionsWindow(r));
  QWidget* toolWindow = r.toolWindow;
  QWidget* replaceWindow = r.replaceWindow;
  r.moveReplaceHalfOverTheDefinitionsWindow();
  ASSERT_TRUE(addintest::waitFor([&] {
    const QRect over = desktop::frameOnScreen(replaceWindow).intersected(desktop::frameOnScreen(toolWindow));
    return over.width() > 20 && over.height() > 20;
  }, 5000)) << "the Replace window does not cover the definitions window";
  ASSERT_TRUE(addintest::waitFor([&] { return r.replaceInFront(); }, 3000));
  ASSERT_FALSE(desktop::frameOnScreen(replaceWindow).contains(r.inCode)) << "the Replace window covers the code";
  int presses = 0;
  struct Presses : QObject {
    int* count;
    explicit Presses(int* c) : count(c) {}
    bool eventFilter(QObject*, QEvent* e) override {
      if (e->type() == QEvent::MouseButtonPress) ++*count;
      return false;
    }
  } counter(&presses);
  r.editor->viewport()->installEventFilter(&counter);
  const auto inTheCode = [&] {
    return desktop::activeWindow() == quint32(r.ide->winId()) && QGuiApplication::focusWindow() == r.ide->windowHandle();
  };
  const auto order = [&] {
    return QStringLiteral("the Replace window %1 the definitions window")
        .arg(desktop::stackedAbove(replaceWindow, toolWindow) ? QStringLiteral("above") : QStringLiteral("below"));
  };
  // The window manager acts on the click before it lets the code have it.
  ASSERT_TRUE(desktop::clickAt(r.inCode));
  EXPECT_TRUE(addintest::waitFor([&] {
    win32::TimerEngine::advance(100);
    return presses > 0 && inTheCode() && desktop::stackedAbove(replaceWindow, toolWindow);
  }, 5000)) << "after the click: " << order().toStdString() << (inTheCode() ? "" : ", the IDE not active");
  QString lost;
  for (int tick = 0; tick < 10 && lost.isEmpty(); ++tick) {
    win32::TimerEngine::advance(100);
    QTest::qWait(50);
    if (!desktop::stackedAbove(replaceWindow, toolWindow)) lost = QStringLiteral("the definitions window went over the Replace window");
  }
  EXPECT_EQ(lost.toStdString(), "");
  EXPECT_TRUE(replaceWindow->isVisible());
  EXPECT_EQ(messages().toStdString(), "");
#endif
}

// Esc on the IDE's Replace window, opened by Ctrl+H from the code while the definitions window is up: the window
// closes and gives the activation back to the window that owns it, the IDE, with the keyboard in the code as it had
// it; the definitions window gets neither.
TEST_F(Vb6AddinTest, EscOnTheReplaceWindowGivesTheKeyboardBackToTheCode) {
  if (QGuiApplication::platformName() != QLatin1String("xcb")) GTEST_SKIP() << "the input comes from the X server";
#ifndef VYX_HAVE_XCB
  GTEST_SKIP() << "built without xcb: no input from the X server";
#else
  namespace desktop = vyxtest::desktop;
  ReplaceOverDefinitions r;
  ASSERT_NO_FATAL_FAILURE(openReplaceFromTheCodeBesideTheDefinitionsWindow(r));
  ASSERT_TRUE(addintest::waitFor([&] {
    return QApplication::focusWidget() && r.replaceWindow->isAncestorOf(QApplication::focusWidget());
  }, 3000)) << "the Replace window has no keyboard";
  ASSERT_TRUE(desktop::typeKeys({0xff1b /* Escape */}));
  ASSERT_TRUE(addintest::waitFor([&] { return !r.replaceWindow->isVisible(); }, 3000))
      << "Esc did not close the Replace window";
  const auto where = [&] {
    const quint32 active = desktop::activeWindow();
    QString name = QString::number(active);
    if (active == quint32(r.ide->winId())) name = QStringLiteral("the IDE");
    else if (active == quint32(r.toolWindow->winId())) name = QStringLiteral("the definitions window");
    const QWidget* focus = QApplication::focusWidget();
    return QStringLiteral("active: %1, keyboard in %2")
        .arg(name, focus ? QString::fromLatin1(focus->metaObject()->className()) : QStringLiteral("nothing"));
  };
  const auto inTheCode = [&] {
    return desktop::activeWindow() == quint32(r.ide->winId()) &&
           QGuiApplication::focusWindow() == r.ide->windowHandle() && QApplication::focusWidget() == r.editor;
  };
  EXPECT_TRUE(addintest::waitFor(inTheCode, 3000)) << where().toStdString();
  QTest::qWait(500);  // and it stays there
  EXPECT_TRUE(inTheCode()) << where().toStdString();
  EXPECT_EQ(messages().toStdString(), "");
#endif
}

// A project that references a library that cannot be found: the analysis started by Ctrl+Shift+F notes it in the
// analysis-error report and asks whether to go on; told No, it keeps nothing, so the next start asks again.
class Vb6BrokenReferenceTest : public Vb6AddinTest {
 protected:
  std::optional<QString> projectToOpen(QString* error) override {
    const std::optional<QString> vbp = Vb6AddinTest::projectToOpen(error);
    QFile f(vbp.value_or(QString()));
    if (!vbp || !f.open(QIODevice::ReadWrite)) return vbp;
    QByteArray text = f.readAll();
    const qsizetype at = text.indexOf("Object=");
    text.insert(at < 0 ? text.size() : at,
                QByteArray(R"(Reference=*\G{DEADBEEF-0000-0000-0000-000000000001}#1.0#0#C:\Nowhere\missing.dll#Missing Test Library)") +
                    "\r\n");
    f.resize(0);
    f.write(text);
    return vbp;
  }
  // Connected, the program's own messages answered with button `answer`, and modMain's code shown with the caret on
  // its first line; gives the code's editor, null when that failed.
  host::CodeEditor* showMainCodeAnswering(int answer) {
    if (!connect()) return nullptr;
    answerOwnMessagesWith(answer);
    main = window->project()->VBComponents().Item(QStringLiteral("modMain"));
    if (!main) return nullptr;
    QApplication::setActiveWindow(window.get());
    host::CodeEditor* editor = window->showCode(main)->editor();
    editor->setFocus();
    main->CodeModule()->CodePane()->SetSelection(1, 1, 1, 1);
    return editor;
  }
  static QString question() { return QStringLiteral("参照不可のコンポーネントがあるため機能が正常に動作しないことがあります。"); }
  int asked() const { return int(shown.filter(question()).size()); }
  vbe::VBComponent* main = nullptr;
};

TEST_F(Vb6BrokenReferenceTest, TheAnalysisAsksWhetherToGoOnAndToldNoKeepsNothing) {
  host::CodeEditor* editor = showMainCodeAnswering(1);
  ASSERT_TRUE(editor) << window->addIns().lastError().toStdString();
  inEventLoop([&] { QTest::keyClick(editor, Qt::Key_F, Qt::ControlModifier | Qt::ShiftModifier); });
  QCoreApplication::processEvents();
  ASSERT_EQ(asked(), 1) << messages().toStdString();
  EXPECT_TRUE(shown.filter(question()).value(0).contains(QStringLiteral("処理を続行しますか。"))) << messages().toStdString();
  QFile report(dataFolder() + QStringLiteral("/解析エラーレポート.txt"));
  ASSERT_TRUE(report.open(QIODevice::ReadOnly)) << report.fileName().toStdString();
  EXPECT_TRUE(vb::FromCp932(report.readAll()).contains(QStringLiteral("参照不可のコンポーネントがあります。")));
  EXPECT_FALSE(vb::forms::Forms::Find(QStringLiteral("Frm_Search")));

  // Nothing of the abandoned run was kept: the next start analyses again and asks again.
  win32::TimerEngine::advance(1100);
  QCoreApplication::processEvents();
  QApplication::setActiveWindow(window.get());
  editor->setFocus();
  inEventLoop([&] { QTest::keyClick(editor, Qt::Key_F, Qt::ControlModifier | Qt::ShiftModifier); });
  QCoreApplication::processEvents();
  EXPECT_EQ(asked(), 2) << messages().toStdString();
}

// Told Yes, the broken reference's question comes once for each command that analyses, however many analysis runs
// the command makes on its way: the search window by Ctrl+Shift+F, the documents window and the search window from
// the toolbar, and the re-analysis (whose own question comes first). Each command here finds the project with work
// to do: the first one opens a project never analysed, and before the others a module is edited.
TEST_F(Vb6BrokenReferenceTest, ToldYesTheQuestionComesOncePerCommand) {
  host::CodeEditor* editor = showMainCodeAnswering(0);
  ASSERT_TRUE(editor) << window->addIns().lastError().toStdString();
  const auto toolbar = [&](const char* caption) {
    return bar(QStringLiteral("Vyx/VB6"))->Controls().find(QString::fromUtf8(caption));
  };
  struct Case {
    const char* command;
    std::function<void()> run;
    const char* window;  // the tool window the command opens, "" when none
  };
  const Case cases[] = {
      {"Ctrl+Shift+F", [&] { QTest::keyClick(editor, Qt::Key_F, Qt::ControlModifier | Qt::ShiftModifier); },
       "Frm_Search"},
      {"ドキュメント生成...", [&] { toolbar("ドキュメント生成...")->Execute(); }, "Frm_Report"},
      {"検索...", [&] { toolbar("検索...")->Execute(); }, "Frm_Search"},
      {"プロジェクト情報取得", [&] { toolbar("プロジェクト情報取得")->Execute(); }, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    // An edit typed into the code, as the user makes it: the next analysis has work.
    QApplication::setActiveWindow(window.get());
    editor->setFocus();
    main->CodeModule()->CodePane()->SetSelection(1, 1, 1, 1);
    if (&c != &cases[0]) {
      QTest::keyClicks(editor, QStringLiteral("' edited"));
      QTest::keyClick(editor, Qt::Key_Return);
    }
    win32::TimerEngine::advance(1100);
    QCoreApplication::processEvents();
    const int before = asked();
    inEventLoop([&] { c.run(); });
    QCoreApplication::processEvents();
    EXPECT_EQ(asked() - before, 1) << messages().toStdString();
    if (*c.window) {
      EXPECT_TRUE(vb::forms::Forms::Find(QString::fromLatin1(c.window))) << messages().toStdString();
    }
  }
}

// The snippet assistant stands beside the caret of the code pane at each of its layouts, 18 pixels right of and 48
// below the point the system gives for the caret (the code window's rectangle, frame and caption included, plus the
// caret's place in its client area). Opened by Ctrl+K; then the code scrolled by the wheel under the assistant, so that the caret line moves
// up on the screen, and a snippet with parameters picked by Down: the window grows and stands by the caret where
// the code now shows it. A parameter box that had the keyboard since (with a caret of its own) changes nothing: the
// window still follows the caret of the code.
TEST_F(Vb6AddinTest, TheSnippetAssistantStandsByTheCaretOfTheScrolledCodeAtEachLayout) {
  if (QGuiApplication::platformName() != QLatin1String("xcb")) GTEST_SKIP() << "keys and wheel through the X server";
#ifndef VYX_HAVE_XCB
  GTEST_SKIP() << "built without xcb: no input from the X server";
#else
  ASSERT_TRUE(connect()) << window->addIns().lastError().toStdString();
  // The options and an index of three snippets in one folder, the second with two parameters.
  const QString folder = dir.filePath(QStringLiteral("Snippets"));
  ASSERT_TRUE(QDir().mkpath(folder));
  QFile index(folder + QStringLiteral("/SnippetInfo.txt"));
  ASSERT_TRUE(index.open(QIODevice::WriteOnly));
  index.write("Snippets|~f~f|K1|~f~f|Alpha|~f~f|first|~f~f|Beep|~f~f|\r\n"
              "Snippets|~f~f|K2|~f~f|Beta|~f~f|second|~f~f|x = <@?a> + <@?b>|~f~f|<@?a> <@?b>\r\n"
              "Snippets|~f~f|K3|~f~f|Gamma|~f~f|third|~f~f|Do|~n~n|Loop|~f~f|\r\n");
  index.close();
  QFile options(dataFolder() + QStringLiteral("/DA-Snp.txt"));
  ASSERT_TRUE(options.open(QIODevice::WriteOnly));
  options.write("Sato\tACME\t" + folder.toLocal8Bit() + "\t1\r\n");
  options.close();

  // A line far down modStock in the upper half of its code window, clicked into.
  vbe::VBComponent* stock = window->project()->VBComponents().Item(QStringLiteral("modStock"));
  host::CodeEditor* editor = showCodeInActiveIde(stock);
  ASSERT_TRUE(editor);
  editor->setFocus();
  vbe::CodePane* pane = stock->CodeModule()->CodePane();
  pane->setTopLine(100);
  pane->SetSelection(100 + editor->visibleLineCount() / 3, 5, 100 + editor->visibleLineCount() / 3, 5);
  QTest::qWait(200);
  ASSERT_TRUE(vyxtest::desktop::clickAt(editor->viewport()->mapToGlobal(editor->cursorRect().center())));
  QTest::qWait(300);
  win32::TimerEngine::advance(1100);  // the first click analysed the project; the hook is back on its next check
  QCoreApplication::processEvents();

  const auto caret = [&] { return editor->viewport()->mapToGlobal(editor->cursorRect().topLeft()); };
  vb::forms::Form* picker = nullptr;
  // Where the assistant stands now against where the caret wants it.
  const auto placed = [&](const char* when) {
    win32::RECT framed{};
    EXPECT_TRUE(win32::GetWindowRect(win32::HWND(pane->Window()->HWnd()), framed));
    const QPoint c = caret() + QPoint(framed.left, framed.top) - window->codeWindow(stock)->mapToGlobal(QPoint(0, 0));
    const QRect at = picker->window()->geometry();
    return ::testing::AssertionResult(std::abs(at.x() - (c.x() + 18)) <= 2 && std::abs(at.y() - (c.y() + 48)) <= 2)
           << when << ": the window at " << at.x() << "," << at.y() << ", the caret at " << c.x() << "," << c.y();
  };
  const auto shown = [&](const char* panel) {
    auto* p = picker->find<vb::forms::PictureBox>(QString::fromLatin1(panel));
    return p && p->Visible();
  };
  // The wheel turned once over the code, away from the assistant; gives how far the caret went up on the screen.
  const auto scroll = [&] {
    const int before = caret().y();
    const int value = editor->verticalScrollBar()->value();
    EXPECT_TRUE(vyxtest::desktop::wheelDownAt(editor->viewport()->mapToGlobal(QPoint(editor->viewport()->width() - 30, 10))));
    EXPECT_TRUE(QTest::qWaitFor([&] { return editor->verticalScrollBar()->value() != value; }, 3000));
    QTest::qWait(100);
    return before - caret().y();
  };

  ASSERT_TRUE(vyxtest::desktop::pressChord({0xffe3 /* Control_L */, 'k'}));
  ASSERT_TRUE(QTest::qWaitFor([&] {
    picker = vb::forms::Forms::Find(QStringLiteral("Frm_Snippet"));
    auto* list = picker ? picker->find<vb::forms::TreeView>(QStringLiteral("FTv_List")) : nullptr;
    return picker && picker->Visible() && list && list->Nodes().Count() == 3;
  }, 5000)) << messages().toStdString();
  QTest::qWait(300);
  EXPECT_TRUE(placed("opened"));
  const int openedHeight = picker->window()->height();

  ASSERT_GT(scroll(), 2 * editor->fontMetrics().height());
  ASSERT_TRUE(vyxtest::desktop::typeKeys({0xff54 /* Down */}));
  ASSERT_TRUE(QTest::qWaitFor([&] { return shown("FPc_KeyWd"); }, 3000));
  QTest::qWait(200);
  EXPECT_GT(picker->window()->height(), openedHeight);
  EXPECT_TRUE(placed("a snippet with parameters picked after the wheel"));

  // Into the first parameter box (Right), a value typed, back to the list (Home); the code scrolled again, and the
  // snippet picked again by Up and Down.
  ASSERT_TRUE(vyxtest::desktop::typeKeys({0xff53 /* Right */, 'x', 0xff50 /* Home */}));
  QTest::qWait(300);
  EXPECT_EQ(picker->find<vb::forms::TextBox>(QStringLiteral("FTx_KeyWd"), 0)->Text(), QStringLiteral("x"));
  ASSERT_GT(scroll(), 2 * editor->fontMetrics().height());
  ASSERT_TRUE(vyxtest::desktop::typeKeys({0xff52 /* Up */}));
  ASSERT_TRUE(QTest::qWaitFor([&] { return !shown("FPc_KeyWd"); }, 3000));
  ASSERT_TRUE(vyxtest::desktop::typeKeys({0xff54 /* Down */}));
  ASSERT_TRUE(QTest::qWaitFor([&] { return shown("FPc_KeyWd"); }, 3000));
  QTest::qWait(200);
  EXPECT_TRUE(placed("picked again after a parameter box had the keyboard"));
  vb::forms::Forms::Unload(*picker);
  QCoreApplication::processEvents();
#endif
}

}  // namespace

namespace {

// One notch of the wheel over the code moves its top line by the lines per notch of the options (5 unless changed),
// toward the end for a notch toward the user and back for one away from the user; the code window itself does not
// scroll by the wheel, over its text or over its scroll bar.
TEST_F(Vb6AddinTest, OneWheelNotchOverTheCodeMovesItsTopLineByTheLinesPerNotchAndNoMore) {
  if (QGuiApplication::platformName() != QLatin1String("xcb")) GTEST_SKIP() << "wheel through the X server";
#ifndef VYX_HAVE_XCB
  GTEST_SKIP() << "built without xcb: no input from the X server";
#else
  ASSERT_TRUE(connect()) << window->addIns().lastError().toStdString();
  vbe::VBComponent* stock = window->project()->VBComponents().Item(QStringLiteral("modStock"));
  host::CodeEditor* editor = showCodeInActiveIde(stock);
  ASSERT_TRUE(editor);
  editor->setFocus();
  vbe::CodePane* pane = stock->CodeModule()->CodePane();
  ASSERT_GT(stock->CodeModule()->CountOfLines(), 60 + editor->visibleLineCount());
  pane->setTopLine(40);
  pane->SetSelection(42, 1, 42, 1);
  QTest::qWait(200);
  ASSERT_EQ(pane->TopLine(), 40);
  ASSERT_TRUE(vyxtest::desktop::clickAt(editor->viewport()->mapToGlobal(editor->cursorRect().center())));
  QTest::qWait(300);
  win32::TimerEngine::advance(1100);  // the first click analysed the project; the hook is back on its next check
  QCoreApplication::processEvents();
  ASSERT_EQ(pane->TopLine(), 40);

  const QPoint text = editor->viewport()->mapToGlobal(QPoint(editor->viewport()->width() / 2, 10));
  const QScrollBar* bar = editor->verticalScrollBar();
  const QPoint onBar = bar->mapToGlobal(QPoint(bar->width() / 2, bar->height() / 2));
  constexpr int linesPerNotch = 5;
  struct Case {
    const char* name;
    QPoint at;
    bool towardTheUser;
    int startTop;  // the top line before the notch (0: where the previous notch left it)
    int top;       // the top line after it
  };
  const Case cases[] = {
      {"toward the user over the text", text, true, 0, 40 + linesPerNotch},
      {"toward the user again", text, true, 0, 40 + 2 * linesPerNotch},
      {"away from the user over the text", text, false, 0, 40 + linesPerNotch},
      {"toward the user over the scroll bar", onBar, true, 0, 40 + 2 * linesPerNotch},
      {"away from the user over the scroll bar", onBar, false, 0, 40 + linesPerNotch},
      {"away from the user at top line 3", text, false, 3, 1},
  };
  for (const Case& c : cases) {
    if (c.startTop) {
      pane->setTopLine(c.startTop);
      QTest::qWait(100);
      ASSERT_EQ(pane->TopLine(), c.startTop) << c.name;
    }
    const int before = pane->TopLine();
    ASSERT_TRUE(c.towardTheUser ? vyxtest::desktop::wheelDownAt(c.at) : vyxtest::desktop::wheelUpAt(c.at)) << c.name;
    EXPECT_TRUE(QTest::qWaitFor([&] { return pane->TopLine() != before; }, 3000)) << c.name;
    QTest::qWait(400);  // whatever else the notch scrolls has happened by then
    EXPECT_EQ(pane->TopLine(), c.top) << c.name;
  }
#endif
}

// The host with a large generated project open (the add-in's first analysis of it runs at the first click into
// the code and lets the IDE's pending events run while it reads module after module).
// Ctrl+L and Alt+L typed in a list of the structure window switch its mode once each, however quickly the window
// system hands over the key releases.
TEST_F(Vb6AddinTest, CtrlLOrAltLTypedInAListOfTheStructureWindowSwitchesItsModeOnce) {
  if (QGuiApplication::platformName() != QLatin1String("xcb")) GTEST_SKIP() << "keys from the X server need X";
#ifndef VYX_HAVE_XCB
  GTEST_SKIP() << "built without xcb: no input from the X server";
#else
  ASSERT_TRUE(connect()) << window->addIns().lastError().toStdString();
  vbe::VBComponent* module = window->project()->VBComponents().Item(QStringLiteral("modMain"));
  window->showCode(module);
  module->CodeModule()->CodePane()->SetSelection(1, 1, 1, 1);
  win32::MSG m{};
  m.hwnd = module->CodeModule()->CodePane()->Window()->HWnd();
  m.message = 0x0200;  // the hook's first message brings the toolbar up to date
  win32::MessageHook::post(m);
  QCoreApplication::processEvents();
  const auto control = bar(QStringLiteral("Vyx/VB6"))->Controls().find(QStringLiteral("プロジェクト構成情報..."));
  ASSERT_TRUE(control && control->Enabled());
  inEventLoop([&] { control->Execute(); });
  QCoreApplication::processEvents();
  vb::forms::Form* structure = vb::forms::Forms::Find(QStringLiteral("Frm_List"));
  ASSERT_TRUE(structure && structure->Visible()) << messages().toStdString();
  const QStringList faults = addintest::structureModeKeyFaults(*structure);
  EXPECT_TRUE(faults.isEmpty()) << faults.join(u'\n').toStdString();
#endif
}

class Vb6LargeProjectTest : public Vb6AddinTest {
 protected:
  Vb6LargeProjectTest() {
    spec.modules = 40;
    spec.proceduresPerModule = 20;
    spec.statementsPerProcedure = 30;
  }
  std::optional<QString> projectToOpen(QString* error) override {
    const benchgen::GeneratedProject p = benchgen::generateProject(dir.filePath(QStringLiteral("large")), spec);
    if (p.vbpPath.isEmpty()) {
      *error = QStringLiteral("the project was not generated");
      return std::nullopt;
    }
    return p.vbpPath;
  }
  benchgen::GeneratorSpec spec;
};

// Input queued behind the first click, as a user types it while the click is still being handled: each event is
// posted to the widget and delivered in order once the event loop runs.
void postMouse(QWidget* w, QEvent::Type type, QPoint at, ulong time) {
  auto* e = new QMouseEvent(type, QPointF(at), QPointF(w->mapToGlobal(at)), Qt::LeftButton,
                            type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
  e->setTimestamp(time);
  QCoreApplication::postEvent(w, e);
}
void postKey(QWidget* w, QEvent::Type type, int key, Qt::KeyboardModifiers mods, ulong time) {
  auto* e = new QKeyEvent(type, key, mods);
  e->setTimestamp(time);
  QCoreApplication::postEvent(w, e);
}

TEST_F(Vb6LargeProjectTest, CtrlShiftFPressedWhileTheFirstClickIsHandledOpensTheSearch) {
  ASSERT_TRUE(connect()) << window->addIns().lastError().toStdString();
  vbe::VBComponent* module = window->project()->VBComponents().Item(1);
  ASSERT_GT(module->CodeModule()->CountOfLines(), 100);
  QApplication::setActiveWindow(window.get());
  host::CodeEditor* editor = window->showCode(module)->editor();
  editor->setFocus();
  QCoreApplication::processEvents();
  ASSERT_FALSE(vb::forms::Forms::Find(QStringLiteral("Frm_Search")));

  // The click (whose release starts the first analysis) and Ctrl+Shift+F right behind it, all waiting together.
  const QPoint at(40, 30);
  const Qt::KeyboardModifiers ctrlShift = Qt::ControlModifier | Qt::ShiftModifier;
  ulong time = 1000;
  postMouse(editor->viewport(), QEvent::MouseButtonPress, at, ++time);
  postMouse(editor->viewport(), QEvent::MouseButtonRelease, at, ++time);
  postKey(editor, QEvent::KeyPress, Qt::Key_Control, Qt::ControlModifier, ++time);
  postKey(editor, QEvent::KeyPress, Qt::Key_Shift, ctrlShift, ++time);
  postKey(editor, QEvent::KeyPress, Qt::Key_F, ctrlShift, ++time);
  postKey(editor, QEvent::KeyRelease, Qt::Key_F, ctrlShift, ++time);
  postKey(editor, QEvent::KeyRelease, Qt::Key_Shift, Qt::ControlModifier, ++time);
  postKey(editor, QEvent::KeyRelease, Qt::Key_Control, Qt::NoModifier, ++time);
  inEventLoop([] { QCoreApplication::sendPostedEvents(); });
  for (int i = 0; i < 3; ++i) {
    win32::TimerEngine::advance(700);
    QCoreApplication::processEvents();
  }

  vb::forms::Form* search = vb::forms::Forms::Find(QStringLiteral("Frm_Search"));
  ASSERT_TRUE(search && search->Visible()) << messages().toStdString();
  EXPECT_EQ(messages().toStdString(), "");
}

// A project whose first analysis runs long enough for the window system to hand the progress window the keyboard
// while it runs. It has a name of its own: a click into the code starts an analysis when the project is not the one
// the add-in analysed last, which in this process may have been another generated one.
class Vb6LongAnalysisTest : public Vb6LargeProjectTest {
 protected:
  Vb6LongAnalysisTest() { spec = benchgen::specForLines(150000); }
  std::optional<QString> projectToOpen(QString* error) override {
    const std::optional<QString> vbp = Vb6LargeProjectTest::projectToOpen(error);
    QFile f(vbp.value_or(QString()));
    if (!vbp || !f.open(QIODevice::ReadWrite)) return vbp;
    const QByteArray text = f.readAll().replace("Name=\"BenchGen\"", "Name=\"LongRun\"");
    f.resize(0);
    f.write(text);
    return vbp;
  }
};

// The user clicks into the code and presses Ctrl+Shift+F at once, through the window system: the click starts the
// first analysis, whose progress window the window system gives the keyboard (the window manager focuses a window
// as it maps it), so the keys reach that window while the analysis runs. They are still the user's keys for the
// code window, and open the search window once the analysis is over. Under X the server itself makes the input
// (scripts/desktop-test); headless, the keys go to the window the platform has focused.
TEST_F(Vb6LongAnalysisTest, CtrlShiftFTypedRightAfterTheFirstClickOpensTheSearchOnceTheAnalysisIsOver) {
  ASSERT_TRUE(connect()) << window->addIns().lastError().toStdString();
  const bool onX11 = QGuiApplication::platformName() == QLatin1String("xcb");
#ifndef VYX_HAVE_XCB
  if (onX11) GTEST_SKIP() << "built without xcb: no input from the X server";
#endif
  vbe::VBComponent* module = window->project()->VBComponents().Item(1);
  window->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
  host::CodeEditor* editor = window->showCode(module)->editor();
  editor->setFocus();
  QTest::qWait(onX11 ? 300 : 0);
  ASSERT_FALSE(vb::forms::Forms::Find(QStringLiteral("Frm_Search")));

  // Ctrl+Shift+F goes out while the analysis runs (the wait cursor is up): as soon as its progress window has the
  // keyboard, else a moment after the analysis began.
  bool sent = false;
  QElapsedTimer runningFor;
  QTimer typist;
  typist.setInterval(5);
  QObject::connect(&typist, &QTimer::timeout, [&] {
    const QCursor* cursor = QApplication::overrideCursor();
    if (sent || !cursor || cursor->shape() != Qt::WaitCursor) return;
    if (!runningFor.isValid()) runningFor.start();
    vb::forms::Form* progress = vb::forms::Forms::Find(QStringLiteral("Frm_GetIf"));
    QWindow* focus = QGuiApplication::focusWindow();
    const bool progressHasKeyboard = progress && progress->Visible() && focus == progress->window()->windowHandle();
    if (!progressHasKeyboard && runningFor.elapsed() < 100) return;
    sent = true;
#ifdef VYX_HAVE_XCB
    if (onX11) {
      sent = vyxtest::desktop::pressChord({0xffe3 /* Control_L */, 0xffe1 /* Shift_L */, 'f'});
      return;
    }
#endif
    ASSERT_TRUE(focus);
    QTest::keyClick(focus, Qt::Key_F, Qt::ControlModifier | Qt::ShiftModifier);  // the modifiers go down first
  });
  typist.start();

  const QPoint at(60, 45);
  if (onX11) {
#ifdef VYX_HAVE_XCB
    ASSERT_TRUE(vyxtest::desktop::clickAt(editor->viewport()->mapToGlobal(at))) << "the X server makes no input";
#endif
  } else {
    const QPoint inWindow = editor->viewport()->mapTo(window.get(), at);
    inEventLoop([&] { QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, inWindow); });
  }
  vb::forms::Form* search = nullptr;
  QElapsedTimer waited;
  waited.start();
  while (!(search && search->Visible()) && waited.elapsed() < 10000) {
    win32::TimerEngine::advance(700);
    QTest::qWait(50);
    search = vb::forms::Forms::Find(QStringLiteral("Frm_Search"));
  }
  typist.stop();
  ASSERT_TRUE(sent) << "the click started no analysis";
  ASSERT_TRUE(search && search->Visible()) << messages().toStdString();
  EXPECT_EQ(messages().toStdString(), "");
}

// A click on the IDE while the first analysis runs gives the IDE the keyboard back from the analysis' progress window,
// as the window manager does at a click; the window then closes and the IDE keeps the whole keyboard: the keys typed
// next reach the code and its own keys run (Ctrl+S saves the module). Asked to be activated as it closed, the
// progress window was taken as the active window once hidden, and the program had none once it was gone.
TEST_F(Vb6LongAnalysisTest, AClickOnTheIdeWhileTheFirstAnalysisRunsLeavesItTheWholeKeyboardAfterwards) {
  if (QGuiApplication::platformName() != QLatin1String("xcb")) GTEST_SKIP() << "the input comes from the X server";
#ifndef VYX_HAVE_XCB
  GTEST_SKIP() << "built without xcb: no input from the X server";
#else
  ASSERT_TRUE(connect()) << window->addIns().lastError().toStdString();
  vbe::VBComponent* comp = window->project()->VBComponents().Item(1);
  host::CodeEditor* editor = showCodeInActiveIde(comp);
  ASSERT_TRUE(editor);
  editor->setFocus();
  QTest::qWait(300);

  // Once the progress window has the keyboard, a click on the code beside it.
  bool clickedBack = false;
  QTimer user;
  QObject::connect(&user, &QTimer::timeout, [&] {
    vb::forms::Form* progress = vb::forms::Forms::Find(QStringLiteral("Frm_GetIf"));
    if (clickedBack || !progress || !progress->Visible()) return;
    if (QGuiApplication::focusWindow() != progress->window()->windowHandle()) return;
    QPoint back = editor->viewport()->mapToGlobal(QPoint(30, editor->viewport()->height() - 30));
    if (progress->window()->frameGeometry().contains(back)) return;
    clickedBack = vyxtest::desktop::clickAt(back);
  });
  user.start(5);
  ASSERT_TRUE(vyxtest::desktop::clickAt(editor->viewport()->mapToGlobal(QPoint(60, 45))));
  const bool over = addintest::waitFor([&] {
    return clickedBack && !vb::forms::Forms::Find(QStringLiteral("Frm_GetIf")) && !QApplication::overrideCursor();
  }, 20000);
  user.stop();
  ASSERT_TRUE(clickedBack) << "the progress window never had the keyboard";
  ASSERT_TRUE(over) << "the analysis did not end";
  QTest::qWait(500);  // the window manager has settled the keyboard

  vbe::CodeModule* m = comp->CodeModule();
  const int line = addintest::lineStarting(m, QStringLiteral("Option Explicit"));
  ASSERT_GT(line, 0);
  m->CodePane()->SetSelection(line, 16, line, 16);
  QCoreApplication::processEvents();
  ASSERT_TRUE(vyxtest::desktop::typeKeys({'z', 'q'}));
  ASSERT_TRUE(vyxtest::desktop::pressChord({0xffe3 /* Control_L */, 's'}));
  const QString file = comp->FileNames(1);
  const auto savedText = [&file] {
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()) : QString();
  };
  addintest::waitFor([&] { return savedText().contains(QLatin1String("Option Explicitzq")); }, 3000);
  EXPECT_EQ(m->Lines(line, 1).toStdString(), "Option Explicitzq") << "the keys typed did not reach the code";
  EXPECT_TRUE(savedText().contains(QLatin1String("Option Explicitzq"))) << "Ctrl+S did not save the module";
  EXPECT_EQ(QGuiApplication::focusWindow(), window->windowHandle());
#endif
}

// Ctrl+L on a line just typed on: the labels the add-in writes are the lines as they stand, and the caret leaving
// the line afterwards leaves it as written: "N: " and the line with its indentation, as on the lines not typed on.
// The keys and the click come from the X server, as a hand makes them.
TEST_F(Vb6AddinTest, ALineTypedOnJustBeforeCtrlLKeepsItsIndentationAfterItsLabel) {
  if (QGuiApplication::platformName() != QLatin1String("xcb")) GTEST_SKIP() << "the input comes from the X server";
#ifndef VYX_HAVE_XCB
  GTEST_SKIP() << "built without xcb: no input from the X server";
#else
  ASSERT_TRUE(connect()) << window->addIns().lastError().toStdString();
  vbe::VBComponent* comp = window->project()->VBComponents().Item(QStringLiteral("modMain"));
  vbe::CodeModule* m = comp->CodeModule();
  const QStringList body = {QStringLiteral("    x = 1"), QStringLiteral("        y = 2"), QStringLiteral("    z = 3")};
  const int header = appendLines(
      m, QStringLiteral("Sub LabelledHere()\r\n") + body.join(QStringLiteral("\r\n")) + QStringLiteral("\r\nEnd Sub"));
  ASSERT_EQ(m->Lines(header, 1), QStringLiteral("Sub LabelledHere()"));
  const int start = m->ProcStartLine(QStringLiteral("LabelledHere"), vbe::vbext_pk_Proc);
  host::CodeEditor* editor = showCodeInActiveIde(comp);
  ASSERT_TRUE(editor);
  editor->setFocus();
  ASSERT_TRUE(vyxtest::desktop::clickAt(editor->viewport()->mapToGlobal(QPoint(40, 30))));
  QTest::qWait(300);
  win32::TimerEngine::advance(1100);  // the first click analysed the project; the hook is back on its next check
  QCoreApplication::processEvents();

  struct Case {
    const char* name;
    int typedOn;  // index into body of the line typed on
  };
  const Case cases[] = {{"the line typed on indented by four blanks", 0},
                        {"the line typed on indented by eight blanks", 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (int i = 0; i < int(body.size()); ++i) m->ReplaceLine(header + 1 + i, body.at(i));
    const int line = header + 1 + c.typedOn;
    m->CodePane()->setTopLine(std::max(1, header - 3));
    QTest::qWait(200);
    // The caret put on the line (a click there is held back now and then by the window manager right after the
    // first analysis), then the keys typed through the X server.
    m->CodePane()->SetSelection(line, 1, line, 1);
    ASSERT_TRUE(addintest::waitFor([&] { return m->CodePane()->GetSelection().startLine == line; }, 3000))
        << m->CodePane()->GetSelection().startLine;
    ASSERT_TRUE(vyxtest::desktop::typeKeys({0xff57 /* End */, 'q', 0xff08 /* BackSpace */}));
    ASSERT_TRUE(addintest::waitFor(
        [&] { return editor->textCursor().atBlockEnd() && m->Lines(line, 1) == body.at(c.typedOn); }, 3000));
    ASSERT_TRUE(vyxtest::desktop::pressChord({0xffe3 /* Control_L */, 'l'}));
    ASSERT_TRUE(addintest::waitFor([&] { return m->Lines(line, 1).contains(u':'); }, 3000)) << messages().toStdString();
    ASSERT_TRUE(vyxtest::desktop::typeKeys({0xff54 /* Down */}));
    ASSERT_TRUE(addintest::waitFor([&] { return m->CodePane()->GetSelection().startLine == line + 1; }, 3000));
    QTest::qWait(200);
    for (int i = 0; i < int(body.size()); ++i) {
      const int at = header + 1 + i;
      EXPECT_EQ(m->Lines(at, 1).toStdString(),
                (QString::number(at - start + 1) + QStringLiteral(": ") + body.at(i)).toStdString())
          << "line " << i;
    }
    // The labels off again: the lines as they were.
    m->CodePane()->SetSelection(line, 1, line, 1);
    for (int i = 0; i < int(body.size()); ++i) m->ReplaceLine(header + 1 + i, body.at(i));
  }
  EXPECT_EQ(messages().toStdString(), "");
#endif
}

// A block opener typed in lower case into the code window and Enter, as keys the editor takes: the editor writes the
// line's keywords in their case as the caret leaves it, so block-end completion at the key's release finds "Do",
// "If", "For" and writes the closing statement at the opener's indentation below the new line (four blanks deeper,
// the caret one indentation step in). Keywords inside a string or a comment stay as typed.
TEST_F(Vb6AddinTest, ABlockOpenerTypedInLowerCaseGetsItsKeywordsCasedAndItsClosingStatementAtEnter) {
  ASSERT_TRUE(connect()) << window->addIns().lastError().toStdString();
  vbe::VBComponent* comp = window->project()->VBComponents().Item(QStringLiteral("modMain"));
  vbe::CodeModule* m = comp->CodeModule();
  const int header = appendLines(m, QStringLiteral("Sub TypedHere()\r\n    \r\nEnd Sub"));
  ASSERT_EQ(m->Lines(header, 1), QStringLiteral("Sub TypedHere()"));
  host::CodeEditor* editor = clickIntoCode(comp);

  struct Case {
    const char* typed;     // on the line holding four blanks, then Enter
    QStringList body;      // the lines between the header and End Sub afterwards
    int caretColumn;       // on the line below the one typed
  };
  const Case cases[] = {
      {"do while x", {"    Do While x", "        ", "    Loop"}, 9},
      {"if x > 0 then", {"    If x > 0 Then", "        ", "    End If"}, 9},
      {"for i = 1 to n", {"    For i = 1 To n", "        ", "    Next"}, 9},
      {"s = \"do while x\" ' do it while x", {"    s = \"do while x\" ' do it while x", "    "}, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    while (m->Lines(header + 2, 1) != QLatin1String("End Sub")) m->DeleteLines(header + 2, 1);
    m->ReplaceLine(header + 1, QStringLiteral("    "));
    QApplication::setActiveWindow(window.get());
    editor->setFocus();
    m->CodePane()->SetSelection(header + 1, 5, header + 1, 5);
    QTest::keyClicks(editor, QString::fromUtf8(c.typed));
    QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::processEvents();
    QStringList body;
    for (int i = header + 1; i <= m->CountOfLines() && m->Lines(i, 1) != QLatin1String("End Sub"); ++i)
      body << m->Lines(i, 1);
    EXPECT_EQ(body.join(u'|').toStdString(), c.body.join(u'|').toStdString());
    EXPECT_EQ(m->Lines(header + int(body.size()) + 1, 1), QStringLiteral("End Sub"));
    int sl = 0, sc = 0, el = 0, ec = 0;
    m->CodePane()->GetSelection(sl, sc, el, ec);
    EXPECT_EQ(sl, header + 2);
    EXPECT_EQ(sc, c.caretColumn);
    EXPECT_EQ(editor->textCursor().blockNumber() + 1, header + 2);
  }
  EXPECT_EQ(messages().toStdString(), "");
}

// The add-in's bookmark at the caret (set at Up and Down, the option on by default) stays with its line as the code
// is typed: Enter at the end of a block opener, which gets its closing statement below and the caret on the new line
// between, leaves the bookmark and its band on the opener; Enter at the start of a bookmarked line of code puts an
// empty line above it, and the bookmark goes down with the code.
TEST_F(Vb6AddinTest, TheCaretBookmarkStaysWithItsLineAsEnterWritesABlocksEndOrMovesTheCodeDown) {
  ASSERT_TRUE(connect()) << window->addIns().lastError().toStdString();
  vbe::VBComponent* comp = window->project()->VBComponents().Item(QStringLiteral("modMain"));
  vbe::CodeModule* m = comp->CodeModule();
  const int header = appendLines(m, QStringLiteral("Sub Marked()\r\n    x = 1\r\n    \r\nEnd Sub"));
  ASSERT_EQ(m->Lines(header, 1), QStringLiteral("Sub Marked()"));
  host::CodeEditor* editor = clickIntoCode(comp);
  auto band = [editor] {
    QList<int> lines;
    for (const QTextEdit::ExtraSelection& x : editor->extraSelections()) lines.append(x.cursor.blockNumber() + 1);
    return lines;
  };
  QApplication::setActiveWindow(window.get());
  editor->setFocus();
  m->CodePane()->SetSelection(header + 1, 9, header + 1, 9);
  QTest::keyClick(editor, Qt::Key_Down);
  QCoreApplication::processEvents();
  ASSERT_EQ(editor->bookmarks(), QList<int>{header + 2});

  QTest::keyClicks(editor, QStringLiteral("if x then"));
  QTest::keyClick(editor, Qt::Key_Return);
  QCoreApplication::processEvents();
  ASSERT_EQ(m->Lines(header + 2, 3), QStringLiteral("    If x Then\r\n        \r\n    End If"));
  EXPECT_EQ(editor->textCursor().blockNumber() + 1, header + 3);
  EXPECT_EQ(editor->bookmarks(), QList<int>{header + 2});
  EXPECT_EQ(band(), QList<int>{header + 2});

  QTest::keyClick(editor, Qt::Key_Up);
  QTest::keyClick(editor, Qt::Key_Up);
  QCoreApplication::processEvents();
  ASSERT_EQ(editor->bookmarks(), QList<int>{header + 1});
  QTest::keyClick(editor, Qt::Key_Home);
  QTest::keyClick(editor, Qt::Key_Return);
  QCoreApplication::processEvents();
  ASSERT_EQ(m->Lines(header + 1, 2), QStringLiteral("\r\n    x = 1"));
  EXPECT_EQ(editor->bookmarks(), QList<int>{header + 2});
  EXPECT_EQ(band(), QList<int>{header + 2});
  EXPECT_EQ(messages().toStdString(), "");
}

// The add-in's message box answered by a key typed as the code waits behind it: Ctrl+K on the blank line under a
// block opener, with no snippet options set, brings the box up as K comes up, and Enter (its OK button is the
// default) or Esc goes down on the box, which closes, and comes up over the code. That release is no key typed in the
// code: the hook hands the add-in no key-up of it, and block-end completion writes no "End If" under the opener.
// Enter typed in the code afterwards is an Enter as ever, which gets its "End If".
TEST_F(Vb6AddinTest, TheKeyThatAnswersTheAddInsMessageBoxIsNoKeyTypedInTheCodeBehindIt) {
  ASSERT_TRUE(connect()) << window->addIns().lastError().toStdString();
  vbe::VBComponent* comp = window->project()->VBComponents().Item(QStringLiteral("modMain"));
  vbe::CodeModule* m = comp->CodeModule();
  const int opener = appendLines(m, QStringLiteral("Sub Answered()\r\n    If zz Then\r\n    \r\nEnd Sub")) + 1;
  ASSERT_EQ(m->Lines(opener, 1), QStringLiteral("    If zz Then"));
  host::CodeEditor* editor = clickIntoCode(comp);
  QStringList keyUps;  // the key-ups the hook hands on
  win32::HHOOK recorder = 0;
  recorder = win32::SetWindowsHookEx(win32::WH_GETMESSAGE, [&](int code, win32::WPARAM w, win32::LPARAM l) {
    const auto* msg = reinterpret_cast<const win32::MSG*>(l);
    if (msg && msg->message == win32::WM_KEYUP) keyUps << QString::number(msg->wParam);
    return win32::CallNextHookEx(recorder, code, w, l);
  });
  const auto rest = [&] {
    QStringList lines;
    for (int i = opener; i <= m->CountOfLines(); ++i) lines << m->Lines(i, 1);
    return lines.join(u'|').toStdString();
  };
  const auto caretOnTheBlankLine = [&] {
    QApplication::setActiveWindow(window.get());
    editor->setFocus();
    m->CodePane()->SetSelection(opener + 1, 5, opener + 1, 5);
    QCoreApplication::processEvents();
  };
  struct Case {
    const char* what;
    Qt::Key key;
  };
  for (const Case& c : {Case{"Enter: the OK button", Qt::Key_Return}, Case{"Esc", Qt::Key_Escape}}) {
    SCOPED_TRACE(c.what);
    while (m->Lines(opener + 2, 1) != QLatin1String("End Sub")) m->DeleteLines(opener + 2, 1);
    m->ReplaceLine(opener + 1, QStringLiteral("    "));
    caretOnTheBlankLine();
    QStringList asked;
    win32::ModalLoop::setRunner([&](const win32::ModalRequest& r) {
      vb::forms::Form* box = vb::forms::Forms::Find(QStringLiteral("Frm_MsgBox"));
      if (r.kind != QLatin1String("Form") || r.caption != QLatin1String("Frm_MsgBox") || !box) {
        shown << r.kind + QLatin1Char(':') + r.caption + QLatin1Char(':') + r.text;
        return QVariant(1);
      }
      QStringList lines;
      for (int i = 0; auto* line = box->find<vb::forms::Label>(QStringLiteral("FLb_Msg"), i); ++i) lines << line->Caption();
      asked << lines.join(u'|');
      // The box has the keyboard: Ctrl comes up on it, then the key that answers it goes down.
      QApplication::setActiveWindow(box->window());
      QWidget* keys = QApplication::focusWidget();
      if (!keys || keys->window() != box->window()) {
        keys = box->find<vb::forms::CommandButton>(QStringLiteral("FBt_Buttun"), 0)->widget();
        keys->setFocus();
      }
      QTest::keyRelease(keys, Qt::Key_Control);
      QTest::keyPress(keys, c.key);
      return QVariant();
    });
    keyUps.clear();
    QTest::keyClick(editor, Qt::Key_K, Qt::ControlModifier);  // the snippet key acts as it comes up
    addintest::waitFor([&] { return !asked.isEmpty() && !vb::forms::Forms::Find(QStringLiteral("Frm_MsgBox")); }, 3000);
    ASSERT_EQ(asked.size(), 1) << messages().toStdString();
    EXPECT_TRUE(asked[0].startsWith(QStringLiteral("スニペットオプションが未設定です。"))) << asked[0].toStdString();
    ASSERT_FALSE(vb::forms::Forms::Find(QStringLiteral("Frm_MsgBox")));
    // The code has the keyboard again as the key comes up.
    caretOnTheBlankLine();
    QTest::keyRelease(editor, c.key);
    QCoreApplication::processEvents();
    EXPECT_EQ(rest(), "    If zz Then|    |End Sub");
    const QString code = QString::number(c.key == Qt::Key_Return ? 13 : 27);
    EXPECT_FALSE(keyUps.contains(code)) << keyUps.join(u' ').toStdString();
  }
  // Enter typed in the code at the end of the opener: the completion's "End If", at the key's release.
  m->DeleteLines(opener + 1, 1);
  caretOnTheBlankLine();
  m->CodePane()->SetSelection(opener, 15, opener, 15);
  keyUps.clear();
  QTest::keyClick(editor, Qt::Key_Return);
  QCoreApplication::processEvents();
  EXPECT_EQ(rest(), "    If zz Then|        |    End If|End Sub");
  EXPECT_EQ(keyUps, QStringList{QStringLiteral("13")});
  win32::UnhookWindowsHookEx(recorder);
  EXPECT_EQ(messages().toStdString(), "");
}

// The same on the desktop, the keys typed through the X server as a hand types them: Ctrl+K on the blank line under
// the opener brings the add-in's message box up in a modal loop of its own, Enter answers it once it is in front, and
// the window manager gives the IDE the keyboard back as the box goes, before Enter, held a moment, comes up. No "End If" is written;
// Enter typed at the end of the opener afterwards gets its "End If".
TEST_F(Vb6AddinTest, TheEnterThatAnswersTheAddInsMessageBoxOnTheDesktopWritesNothingInTheCode) {
  if (QGuiApplication::platformName() != QLatin1String("xcb")) GTEST_SKIP() << "needs the X server's own input";
#ifndef VYX_HAVE_XCB
  GTEST_SKIP() << "built without xcb: no input from the X server";
#else
  namespace desktop = vyxtest::desktop;
  win32::TimerEngine::useRealClock();
  win32::ModalLoop::setRunner({});
  ASSERT_TRUE(connect()) << window->addIns().lastError().toStdString();
  vbe::VBComponent* comp = window->project()->VBComponents().Item(QStringLiteral("modMain"));
  vbe::CodeModule* m = comp->CodeModule();
  const int opener = appendLines(m, QStringLiteral("Sub Answered()\r\n    If zz Then\r\n    \r\nEnd Sub")) + 1;
  host::CodeEditor* editor = showCodeInActiveIde(comp);
  ASSERT_TRUE(editor);
  m->CodePane()->setTopLine(std::max(1, opener - 3));
  QCoreApplication::processEvents();
  const QRect onLine = editor->cursorRect(QTextCursor(editor->document()->findBlockByNumber(opener)));
  ASSERT_TRUE(desktop::clickAt(editor->viewport()->mapToGlobal(QPoint(onLine.left() + 40, onLine.center().y()))));
  QTest::qWait(1500);  // the first click's analysis and the hook's checks on the real clock
  m->CodePane()->SetSelection(opener + 1, 5, opener + 1, 5);
  const auto rest = [&] {
    QStringList lines;
    for (int i = opener; i <= m->CountOfLines(); ++i) lines << m->Lines(i, 1);
    return lines.join(u'|').toStdString();
  };
  ASSERT_EQ(rest(), "    If zz Then|    |End Sub");
  // Enter typed a moment after the box is the active window, as a hand answers it.
  QStringList asked;
  QTimer user;
  user.setInterval(20);
  QObject::connect(&user, &QTimer::timeout, [&] {
    vb::forms::Form* box = vb::forms::Forms::Find(QStringLiteral("Frm_MsgBox"));
    if (!asked.isEmpty() || !box || !box->Visible() || desktop::activeWindow() != quint32(box->window()->winId()))
      return;
    QStringList lines;
    for (int i = 0; auto* line = box->find<vb::forms::Label>(QStringLiteral("FLb_Msg"), i); ++i) lines << line->Caption();
    asked << lines.join(u'|');
    // Held a moment, as a hand holds it: the box is gone and the IDE has the keyboard again before it comes up.
    const uint8_t enter = desktop::keycodeOf(0xff0d /* Return */);
    QTimer::singleShot(200, [enter] {
      desktop::detail::fakeInput(XCB_KEY_PRESS, enter);
      desktop::detail::roundTrip();
    });
    QTimer::singleShot(400, [enter] {
      desktop::detail::fakeInput(XCB_KEY_RELEASE, enter);
      desktop::detail::roundTrip();
    });
  });
  user.start();
  ASSERT_TRUE(desktop::pressChord({0xffe3 /* Control_L */, 'k'}));
  addintest::waitFor([&] { return !asked.isEmpty() && !vb::forms::Forms::Find(QStringLiteral("Frm_MsgBox")); }, 8000);
  user.stop();
  QTest::qWait(600);  // the release and whatever the add-in does at it
  ASSERT_EQ(asked.size(), 1) << messages().toStdString();
  EXPECT_TRUE(asked[0].startsWith(QStringLiteral("スニペットオプションが未設定です。"))) << asked[0].toStdString();
  EXPECT_EQ(rest(), "    If zz Then|    |End Sub");
  // Enter typed at the end of the opener: its "End If".
  m->DeleteLines(opener + 1, 1);
  m->CodePane()->SetSelection(opener, 15, opener, 15);
  ASSERT_TRUE(desktop::typeKeys({0xff0d /* Return */}));
  addintest::waitFor([&] { return rest() == "    If zz Then|        |    End If|End Sub"; }, 3000);
  EXPECT_EQ(rest(), "    If zz Then|        |    End If|End Sub");
#endif
}

#ifdef VYX_HAVE_XCB
// What the X server shows of the progress window, read on a connection of its own while the program is busy: the
// title band's colour at its top left, and how far to the right the phase text's blue reaches.
struct ProgressLook {
  bool band = false;
  int textRight = -1;
};
class ProgressWatcher {
 public:
  ProgressWatcher() : thread_([this] { run(); }) {}
  ~ProgressWatcher() {
    stop_ = true;
    thread_.join();
  }
  void watch(bool on) { watching_ = on; }
  std::vector<ProgressLook> looks() {
    std::lock_guard<std::mutex> lock(mutex_);
    return looks_;
  }

 private:
  void run() {
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c)) {
      xcb_disconnect(c);
      return;
    }
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    const auto atom = [c](const char* name) {
      xcb_intern_atom_reply_t* r = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(strlen(name)), name), nullptr);
      const xcb_atom_t a = r ? r->atom : xcb_atom_t(XCB_ATOM_NONE);
      free(r);
      return a;
    };
    const xcb_atom_t stacking = atom("_NET_CLIENT_LIST_STACKING");
    while (!stop_) {
      QThread::msleep(10);
      if (!watching_) continue;
      xcb_get_property_reply_t* list =
          xcb_get_property_reply(c, xcb_get_property(c, 0, root, stacking, XCB_ATOM_WINDOW, 0, 1024), nullptr);
      std::vector<xcb_window_t> clients;
      if (list) {
        const auto* w = static_cast<const xcb_window_t*>(xcb_get_property_value(list));
        clients.assign(w, w + xcb_get_property_value_length(list) / 4);
        free(list);
      }
      for (xcb_window_t w : clients) {
        xcb_get_property_reply_t* name =
            xcb_get_property_reply(c, xcb_get_property(c, 0, w, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 0, 64), nullptr);
        const QByteArray title = name ? QByteArray(static_cast<const char*>(xcb_get_property_value(name)),
                                                   xcb_get_property_value_length(name))
                                      : QByteArray();
        free(name);
        if (title != " Trevik for Access VBA") continue;
        xcb_get_window_attributes_reply_t* attr =
            xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, w), nullptr);
        const bool viewable = attr && attr->map_state == XCB_MAP_STATE_VIEWABLE;
        free(attr);
        xcb_get_geometry_reply_t* geo = xcb_get_geometry_reply(c, xcb_get_geometry(c, w), nullptr);
        if (!viewable || !geo) {
          free(geo);
          continue;
        }
        const int width = geo->width, height = std::min<int>(geo->height, 70);
        free(geo);
        xcb_get_image_reply_t* image = xcb_get_image_reply(
            c, xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, w, 0, 0, uint16_t(width), uint16_t(height), ~0u), nullptr);
        // Only a picture taken while the load was running, from its start to its end, counts.
        if (!image || !watching_) {
          free(image);
          continue;
        }
        const uint8_t* px = xcb_get_image_data(image);
        const int stride = xcb_get_image_data_length(image) / height;
        const auto rgb = [&](int x, int y) {
          const uint8_t* p = px + y * stride + x * 4;  // 24-bit colour in 32-bit pixels, blue first
          return std::array<int, 3>{p[2], p[1], p[0]};
        };
        const auto near = [](std::array<int, 3> a, std::array<int, 3> b) {
          return std::abs(a[0] - b[0]) < 24 && std::abs(a[1] - b[1]) < 24 && std::abs(a[2] - b[2]) < 24;
        };
        ProgressLook look;
        look.band = near(rgb(4, 4), {128, 128, 255}) && near(rgb(width / 4, 8), {128, 128, 255});
        for (int y = 28; y < height; ++y)
          for (int x = 0; x < width; ++x) {
            const auto p = rgb(x, y);
            if (p[2] > 160 && p[0] < 110 && p[1] < 110) look.textRight = std::max(look.textRight, x);
          }
        free(image);
        std::lock_guard<std::mutex> lock(mutex_);
        looks_.push_back(look);
      }
    }
    xcb_disconnect(c);
  }
  std::atomic<bool> stop_{false};
  std::atomic<bool> watching_{false};
  std::mutex mutex_;
  std::vector<ProgressLook> looks_;
  std::thread thread_;
};
#endif

// The analysis file of a large project is loaded at the first click into its code after a start: that reading gives
// the window system no turn, and the progress window is nonetheless drawn on the screen while it runs, with its
// title band and "解析情報を取得しています。" (not the code beneath it).
TEST_F(Vb6LongAnalysisTest, TheProgressWindowIsDrawnWhileTheAnalysisFileLoads) {
  if (QGuiApplication::platformName() != QLatin1String("xcb")) GTEST_SKIP() << "the screen is the X server's";
#ifndef VYX_HAVE_XCB
  GTEST_SKIP() << "built without xcb: no pictures from the X server";
#else
  const auto analyseAtAClick = [&](ProgressWatcher* watcher) {
    vbe::VBComponent* comp = window->project()->VBComponents().Item(1);
    host::CodeEditor* editor = window->showCode(comp)->editor();
    window->activateWindow();
    if (!QTest::qWaitForWindowActive(window.get())) ADD_FAILURE() << "the IDE is not active";
    editor->setFocus();
    QTest::qWait(300);
    bool began = false;
    QTimer look;
    QObject::connect(&look, &QTimer::timeout, [&] { began = began || vb::forms::Forms::Find(QStringLiteral("Frm_GetIf")); });
    look.start(5);
    if (watcher) watcher->watch(true);
    if (!vyxtest::desktop::clickAt(editor->viewport()->mapToGlobal(QPoint(60, 45)))) {
      ADD_FAILURE() << "the X server makes no input";
      return false;
    }
    const bool over = addintest::waitFor([&] {
      // A load with nothing to analyse after it may run from the click to its end without a turn of the event loop.
      began = began || (watcher && !watcher->looks().empty());
      return began && !vb::forms::Forms::Find(QStringLiteral("Frm_GetIf")) && !QApplication::overrideCursor();
    }, 60000);
    if (watcher) watcher->watch(false);
    if (!over)
      ADD_FAILURE() << "began " << began << " window " << bool(vb::forms::Forms::Find(QStringLiteral("Frm_GetIf")))
                    << " cursor " << bool(QApplication::overrideCursor());
    return over;
  };
  // A first run analyses the project; turning to another project writes its analysis file beside it.
  ASSERT_TRUE(connect()) << window->addIns().lastError().toStdString();
  ASSERT_TRUE(analyseAtAClick(nullptr)) << "the first analysis did not run";
  const QString longRun = window->project()->FileName();
  benchgen::GeneratorSpec small;
  small.modules = 2;
  small.proceduresPerModule = 2;
  small.statementsPerProcedure = 3;
  const benchgen::GeneratedProject other = benchgen::generateProject(dir.filePath(QStringLiteral("other")), small);
  ASSERT_TRUE(window->openProject(other.vbpPath));
  ASSERT_TRUE(analyseAtAClick(nullptr)) << "the other project was not taken up";
  const QString analysisFile = QFileInfo(longRun).absolutePath() + QStringLiteral("/LongRun.KJH");
  ASSERT_TRUE(QFileInfo::exists(analysisFile)) << analysisFile.toStdString();

  // Back on the large project, the first click into its code loads that file.
  ASSERT_TRUE(window->openProject(longRun));
  ProgressWatcher watcher;
  ASSERT_TRUE(analyseAtAClick(&watcher)) << "the click ran no analysis";
  const std::vector<ProgressLook> looks = watcher.looks();
  ASSERT_FALSE(looks.empty()) << "the progress window was never seen on the screen";

  // The loading phase's text is shorter than the change check's that follows it in the same window.
  QFont font(QStringLiteral("Meiryo UI"));
  font.setPointSizeF(9.75);
  const QFontMetrics metrics(font);
  const int loading = metrics.horizontalAdvance(QStringLiteral("解析情報を取得しています。"));
  const int checking = metrics.horizontalAdvance(QStringLiteral("変更内容を調査しています。(1／3)"));
  const int textLeft = 450 / vb::forms::Screen::TwipsPerPixelX();
  std::string seen;
  bool drawnWhileLoading = false;
  for (const ProgressLook& l : looks) {
    seen += (l.band ? "band " : "no band ") + std::to_string(l.textRight) + "; ";
    drawnWhileLoading = drawnWhileLoading || (l.band && l.textRight > textLeft + loading / 2 &&
                                              l.textRight < textLeft + (loading + checking) / 2);
  }
  EXPECT_TRUE(drawnWhileLoading) << "pictures (title band; right end of the blue text): " << seen
                                 << "expected text right near " << textLeft + loading;
#endif
}

}  // namespace

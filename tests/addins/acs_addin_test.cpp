// The built add-in library in the host: the host's add-in manager loads it, connects it to the IDE with a sample
// project, the menus and toolbar appear, a command runs through its command-bar click, and disconnection removes
// everything and saves the settings; a second connection gives the same bars.
#include "host_fixture.h"
#include "support/screenshot.h"
#include "support/x_input.h"

#include "host/ide/access_main_window.h"
#include "host/ide/addin_manager.h"
#include "host/ide/designer_view.h"
#include "host/ide/host_options.h"
#include "host/ide/host_window.h"
#include "platform/access/access_application.h"
#include "platform/com/class_registry.h"
#include "platform/office/command_bars.h"
#include "platform/vbe/vb_component.h"
#include "platform/vbe/vb_project.h"
#include "platform/vbe/vbe.h"
#include "platform/win32/cursors.h"
#include "platform/win32/shell.h"
#include "platform/win32/sound.h"
#include "platform/win32/timers.h"
#include "platform/win32/window_registry.h"


#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QPixmap>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <QToolTip>
#include <QTimer>
#include <QWindow>
#include <QAction>
#include <QApplication>
#include <QHelpEvent>
#include <QClipboard>
#include <QPointer>
#include <QScreen>
#include <QSet>
#include <QTabBar>
#include <QTextCursor>
#include "platform/vbe/code_module.h"
#include "platform/vbe/code_pane.h"
#include "platform/forms/bars.h"
#include "platform/forms/basic_controls.h"
#include "platform/forms/form.h"
#include "platform/forms/list_view.h"
#include "platform/forms/picture_box.h"
#include "platform/forms/rich_text_box.h"
#include "platform/forms/tree_view.h"
#include "support/in_event_loop.h"
#include "support/pointer.h"
#include "host/ide/code_editor.h"

#include <QContextMenuEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QListWidget>
#include <QDialog>
#include <QTextBlock>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTreeView>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <vector>

namespace {

QString dataFolder() { return QString::fromLocal8Bit(qgetenv("XDG_DATA_HOME")) + QStringLiteral("/Morvane/VyxAcs"); }

using addintest::captions;

class AcsAddinTest : public addintest::HostTest {
 protected:
  AcsAddinTest() : HostTest(host::Flavour::Access) {}
};

#ifdef VYX_HAVE_XCB
// Moves the pointer, through the X server, to a corner of the screen no window of the program covers and lets it
// rest there a moment; false when the program's windows cover every corner.
bool restThePointerOnTheBareDesktop() {
  const QRect screen = QGuiApplication::primaryScreen()->geometry();
  for (const QPoint p : {screen.bottomRight() - QPoint(20, 20), screen.bottomLeft() + QPoint(20, -20),
                         screen.topRight() + QPoint(-20, 20)}) {
    bool free = true;
    for (QWidget* w : QApplication::topLevelWidgets())
      if (w->isVisible() && w->frameGeometry().adjusted(-10, -10, 10, 10).contains(p)) free = false;
    if (!free) continue;
    if (!vyxtest::desktop::moveTo(p)) return false;
    QTest::qWait(100);
    if (!vyxtest::desktop::moveTo(p + QPoint(5, 0))) return false;
    QTest::qWait(200);
    return true;
  }
  return false;
}
#endif

TEST_F(AcsAddinTest, RegistersItsClassAndConnectsThroughTheAddInManager) {
  QString message;
  ASSERT_EQ(com::RegisterServerLibrary(QStringLiteral(VYX_ADDIN_ACS), false, &message), com::S_OK) << message.toStdString();
  const auto clsid = com::ClassRegistry::classIdFromProgId(QStringLiteral("VyxAcs.Connect"));
  ASSERT_TRUE(clsid);
  EXPECT_EQ(QFileInfo(com::ClassRegistry::findClass(*clsid)->server).fileName(), QStringLiteral("VyxAcs.so"));

  host::AddInManager& manager = window->addIns();
  manager.discover();
  vbe::AddIn* addin = window->vbe().Addins().Item(QStringLiteral("VyxAcs.Connect"));
  ASSERT_TRUE(manager.connect(addin, vbe::ext_cm_Startup)) << manager.lastError().toStdString();

  const auto toolbar = bar(QStringLiteral("Vyx/Access"));
  ASSERT_TRUE(toolbar) << shown.join(QStringLiteral("\n")).toStdString();
  EXPECT_EQ(toolbar->Controls().Count(), 29);
  const auto tools = bar(QStringLiteral("ﾒﾆｭｰ ﾊﾞｰ"))->Controls().find(QStringLiteral("ﾂｰﾙ(&T)"));
  EXPECT_EQ(tools->Controls().Item(1)->Caption(), QStringLiteral("Vyx/Access サポートメニュー(&F)"));
  const QStringList codeWindow = captions(bar(QStringLiteral("Code Window"))->Controls());
  EXPECT_EQ(codeWindow.mid(0, 2), (QStringList{"検索...(&1)", "参照文...(&2)"}));
  EXPECT_TRUE(bar(QStringLiteral("Vyx Select")));
  EXPECT_TRUE(QFileInfo(dataFolder() + QStringLiteral("/DA-KWd.txt")).isFile());

  // The toolbar is created hidden and shows itself in design mode, with no input reaching the IDE, as it does
  // when a user starts the host: the hook check's first tick installs the hook, the second tick's message passes it.
  EXPECT_FALSE(toolbar->Visible());
  win32::TimerEngine::advance(1100);
  QCoreApplication::processEvents();
  EXPECT_TRUE(toolbar->Visible());
  QToolBar* drawn = nullptr;
  for (QToolBar* t : window->findChildren<QToolBar*>())
    if (t->windowTitle() == QStringLiteral("Vyx/Access")) drawn = t;
  ASSERT_TRUE(drawn);
  EXPECT_FALSE(drawn->actions().isEmpty());

  // VYX_SCREENSHOT names a picture file of the host with the add-in's menus and its toolbar shown.
  if (const QString shot = qEnvironmentVariable("VYX_SCREENSHOT"); !shot.isEmpty()) {
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
    EXPECT_TRUE(window->grab().save(shot));
  }

  // A command through its click: close every code window.
  vbe::VBComponent* module = nullptr;
  for (const auto& c : window->project()->VBComponents())
    if (c->Type() == vbe::vbext_ct_StdModule) module = c.get();
  ASSERT_TRUE(module);
  window->showCode(module);
  ASSERT_GT(window->vbe().CodePanes().Count(), 0);
  toolbar->Controls().Item(QStringLiteral("すべてのコード・デザイナウィンドウを閉じる"))->Execute();
  int open = 0;
  for (vbe::CodePane* p : window->vbe().CodePanes()) open += p->Window() && p->Window()->Visible();
  EXPECT_EQ(open, 0);
  EXPECT_FALSE(QFileInfo(dataFolder() + QStringLiteral("/Logfile.txt")).exists());

  manager.disconnect(addin);
  EXPECT_FALSE(bar(QStringLiteral("Vyx/Access")));
  EXPECT_FALSE(bar(QStringLiteral("Vyx Select")));
  EXPECT_FALSE(tools->Controls().find(QStringLiteral("Vyx/Access サポートメニュー(&F)")));
  EXPECT_FALSE(bar(QStringLiteral("Code Window"))->Controls().find(QStringLiteral("検索...(&1)")));
  EXPECT_TRUE(QFileInfo(dataFolder() + QStringLiteral("/DA-Sys.KJX")).isFile());
  EXPECT_EQ(win32::TimerEngine::activeTimers(), 0);
  // What the host's event loop does between two connections: pending window events, then deferred deletions.
  QCoreApplication::processEvents();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

  ASSERT_TRUE(manager.connect(addin, vbe::ext_cm_AfterStartup)) << manager.lastError().toStdString();
  EXPECT_EQ(captions(bar(QStringLiteral("Code Window"))->Controls()), codeWindow);
  EXPECT_EQ(bar(QStringLiteral("Vyx/Access"))->Controls().Count(), 29);
  manager.disconnect(addin);
}

TEST_F(AcsAddinTest, AnUnsupportedIdeUnloadsTheAddInAfterASecond) {
  window->vbe().setVersion(QStringLiteral("5.00"));
  host::AddInManager& manager = window->addIns();
  vbe::AddIn* addin = manager.add(QStringLiteral(VYX_ADDIN_ACS));
  ASSERT_TRUE(addin);
  ASSERT_TRUE(manager.connect(addin, vbe::ext_cm_AfterStartup)) << manager.lastError().toStdString();
  EXPECT_TRUE(shown.join(QLatin1Char(0x0a)).contains(QStringLiteral("ＩＤＥのバージョンが対象外です。"))) << shown.join(QLatin1Char(0x0a)).toStdString();
  EXPECT_FALSE(bar(QStringLiteral("Vyx/Access")));
  win32::TimerEngine::advance(1500);
  QCoreApplication::processEvents();
  EXPECT_FALSE(manager.isConnected(addin));
  EXPECT_FALSE(addin->Connect());
  EXPECT_FALSE(QFileInfo(dataFolder()).exists());  // nothing was written
  EXPECT_EQ(win32::TimerEngine::activeTimers(), 0);
}

TEST_F(AcsAddinTest, ClosingTheHostShutsTheAddInDownAndSaves) {
  host::AddInManager& manager = window->addIns();
  vbe::AddIn* addin = manager.add(QStringLiteral(VYX_ADDIN_ACS));
  ASSERT_TRUE(manager.connect(addin, vbe::ext_cm_Startup)) << manager.lastError().toStdString();
  ASSERT_TRUE(bar(QStringLiteral("Vyx/Access")));
  window->close();
  EXPECT_FALSE(manager.isConnected(addin));
  EXPECT_FALSE(bar(QStringLiteral("Vyx/Access")));
  EXPECT_TRUE(QFileInfo(dataFolder() + QStringLiteral("/DA-Sys.KJX")).isFile());
  EXPECT_TRUE(QFileInfo(dataFolder() + QStringLiteral("/DA-Sta.KJX")).isFile());
  EXPECT_FALSE(QFileInfo(dataFolder() + QStringLiteral("/Logfile.txt")).exists());
  EXPECT_EQ(win32::TimerEngine::activeTimers(), 0);
}

// A click on the code and keys typed while the IDE starts, over the add-in's start-up window: they wait under the
// busy pointer until the add-in is ready, and then the click puts the caret where it was made (selecting nothing)
// and the keys type there, as a busy program's queued input is handled.
TEST_F(AcsAddinTest, AClickAndKeysMadeWhileTheIdeStartsReachTheLineClicked) {
  if (QGuiApplication::platformName() != QLatin1String("xcb")) GTEST_SKIP() << "the input comes from the X server";
#ifndef VYX_HAVE_XCB
  GTEST_SKIP() << "built without xcb: no input from the X server";
#else
  const addintest::TypedWhileStarting t =
      addintest::typeWhileTheIdeStarts(*window, host::Flavour::Access, QStringLiteral(VYX_ADDIN_ACS));
  EXPECT_TRUE(t.errors.isEmpty()) << t.errors.join(u'\n').toStdString();
  ASSERT_TRUE(t.made) << "no start-up window over a word of the code";
  EXPECT_TRUE(t.busyPointer);
  addintest::expectTheKeysAtTheClickAlone(t);
#endif
}

TEST_F(AcsAddinTest, EveryCommandIsAvailableWithTheWholeBuildInstalled) {
  // Each command's window or link is there: none shows disabled for want of a feature of this edition.
  const QString error = registerAndConnect(QStringLiteral(VYX_ADDIN_ACS), QStringLiteral("VyxAcs.Connect"));
  ASSERT_TRUE(error.isEmpty()) << error.toStdString();
  EXPECT_EQ(unavailableMembers(QStringLiteral(VYX_ADDIN_ACS)), QStringList());
}

// The first walk of a new user: the toolbar appears and a click on one of its buttons is the very first action.
class AcsFirstUseTest : public AcsAddinTest {
 protected:
  static void writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
    f.write(bytes);
  }
  // A snippet folder holding one snippet without parameters.
  QString snippetFolder() {
    const QString folder = dir.path() + QStringLiteral("/Snippets");
    EXPECT_TRUE(QDir().mkpath(folder));
    writeFile(folder + QStringLiteral("/Loop.snippet"),
              "<CodeSnippet><Header><Title>Loop</Title><Description></Description></Header>"
              "<Code><![CDATA[Do\r\nLoop\r\n]]></Code></CodeSnippet>");
    return folder;
  }
  // Connects, clicks into modCommon's code (the first click analyses the project) and opens the line-jump window by
  // Ctrl+Shift+J there.
  void openLineJumpWindow(vbe::VBComponent*& comp, vb::forms::Form*& jump) {
    ASSERT_TRUE(connectAndShowToolbar());
    QApplication::setActiveWindow(window.get());
    comp = window->project()->VBComponents().Item(QStringLiteral("modCommon"));
    host::CodeEditor* editor = window->codeWindow(comp)->editor();
    editor->setFocus();
    QTest::mouseClick(editor->viewport(), Qt::LeftButton, {}, QPoint(40, 30));
    win32::TimerEngine::advance(1100);  // the first click analysed the project; the hook is back on its next check
    QTest::keyClick(editor, Qt::Key_J, Qt::ControlModifier | Qt::ShiftModifier);
    QCoreApplication::processEvents();
    jump = vb::forms::Forms::Find(QStringLiteral("Frm_Jump"));
    ASSERT_TRUE(jump && jump->Visible()) << shown.join(u'\n').toStdString();
  }
#ifdef VYX_HAVE_XCB
  // Clicks into the code of a form's module through the X server and types Ctrl+5 there, as a user does: the control
  // information opens, shown on the screen.
  void openControlInformationByCtrlFive(vbe::VBComponent* comp, QPointer<vb::forms::Form>& info) {
    host::CodeEditor* editor = showCodeInActiveIde(comp);
    ASSERT_TRUE(editor);
    ASSERT_TRUE(vyxtest::desktop::clickAt(editor->viewport()->mapToGlobal(QPoint(60, 40))));
    QTest::qWait(300);
    win32::TimerEngine::advance(1100);
    QCoreApplication::processEvents();
    ASSERT_TRUE(vyxtest::desktop::pressChord({0xffe3 /* Control_L */, '5'}));
    ASSERT_TRUE(addintest::waitFor([&] {
      win32::TimerEngine::advance(100);
      info = vb::forms::Forms::Find(QStringLiteral("Frm_Inform"));
      return info && info->Visible() && info->window()->windowHandle() && info->window()->windowHandle()->isExposed();
    }, 5000)) << "no control information opened\n" << shown.join(u'\n').toStdString();
  }
#endif
  QToolBar* connectAndShowToolbar() {
    addin = window->addIns().add(QStringLiteral(VYX_ADDIN_ACS));
    if (!addin || !window->addIns().connect(addin, vbe::ext_cm_Startup)) return nullptr;
    window->showCode(window->project()->VBComponents().Item(QStringLiteral("modCommon")));
    // The toolbar shows itself once the IDE is in design mode: two ticks of the hook check on the virtual clock.
    win32::TimerEngine::advance(1100);
    QCoreApplication::processEvents();
    for (QToolBar* t : window->findChildren<QToolBar*>())
      if (t->windowTitle() == QStringLiteral("Vyx/Access")) return t;
    return nullptr;
  }
  // The structure window, opened from the add-in's menu with the IDE active; null when it does not show.
  vb::forms::Form* openStructureWindow() {
    if (!connectAndShowToolbar()) return nullptr;
    window->activateWindow();
    QCoreApplication::processEvents();
    if (!runCommand(QStringLiteral("プロジェクト構成情報..."))) return nullptr;
    vb::forms::Form* structure = vb::forms::Forms::Find(QStringLiteral("Frm_List"));
    return structure && structure->Visible() ? structure : nullptr;
  }
  void TearDown() override {
    if (addin && window) window->addIns().disconnect(addin);
    AcsAddinTest::TearDown();
  }
  // A click on a line of a module's code window, with the caret put there first, and the focus timer's tick;
  // returns the line the caret is on after it.
  int clickOnLine(host::CodeEditor* editor, vbe::CodeModule* m, int line) {
    QApplication::setActiveWindow(window.get());
    editor->setFocus();
    m->CodePane()->SetSelection(line, 5, line, 5);
    QCoreApplication::processEvents();
    QTest::mouseClick(editor->viewport(), Qt::LeftButton, {}, editor->cursorRect().center());
    win32::TimerEngine::advance(1100);
    QCoreApplication::processEvents();
    return m->CodePane()->GetSelection().startLine;
  }
  // Runs the command of the add-in's toolbar button `caption` through its click; false when the button is missing
  // or disabled.
  bool runCommand(const QString& caption) {
    const auto toolbar = bar(QStringLiteral("Vyx/Access"));
    const auto control = toolbar ? toolbar->Controls().find(caption) : nullptr;
    if (!control || !control->Enabled()) return false;
    inEventLoop([&] { control->Execute(); });
    QCoreApplication::processEvents();
    return true;
  }
#ifdef VYX_HAVE_XCB
  // Connects, shows modCommon's code in the active IDE and clicks through the X server at the start of the line
  // that reads `text` (the first click analyses the project), then lets the hook's next check run; the line clicked,
  // with the caret on it, or 0.
  int clickOnTheLineOfModCommon(const QString& text, host::CodeEditor*& editor, vbe::CodeModule*& m) {
    if (!connectAndShowToolbar()) return 0;
    vbe::VBComponent* comp = window->project()->VBComponents().Item(QStringLiteral("modCommon"));
    editor = showCodeInActiveIde(comp);
    m = comp->CodeModule();
    const int line = addintest::lineStarting(m, text);
    if (!editor || line <= 0) return 0;
    m->CodePane()->setTopLine(std::max(1, line - 2));
    QCoreApplication::processEvents();
    const QRect onLine = editor->cursorRect(QTextCursor(editor->document()->findBlockByNumber(line - 1)));
    if (!vyxtest::desktop::clickAt(editor->viewport()->mapToGlobal(QPoint(onLine.left() + 1, onLine.center().y()))))
      return 0;
    QTest::qWait(300);
    win32::TimerEngine::advance(1100);
    return m->CodePane()->GetSelection().startLine == line ? line : 0;
  }
  // The focus timer ticking, the IDE is the desktop's active window for `ms` without a break (within six seconds).
  bool ideStaysActiveFor(int ms) {
    QElapsedTimer ideActive;
    return addintest::waitFor([&] {
      win32::TimerEngine::advance(100);
      if (vyxtest::desktop::activeWindow() != quint32(window->winId()))
        ideActive.invalidate();
      else if (!ideActive.isValid())
        ideActive.start();
      return ideActive.isValid() && ideActive.elapsed() >= ms;
    }, 6000);
  }
  // Waits, the focus timer ticking, until the add-in's window of that name is shown and exposed; null if it never is.
  vb::forms::Form* shownWindow(const QString& name) {
    vb::forms::Form* form = nullptr;
    addintest::waitFor([&] {
      win32::TimerEngine::advance(100);
      form = vb::forms::Forms::Find(name);
      return form && form->Visible() && form->window()->windowHandle() && form->window()->windowHandle()->isExposed();
    }, 5000);
    return form && form->Visible() ? form : nullptr;
  }
  // A click on the line of modCommon that reads "        m_UserName = Left$(buf, size - 1)", the pointer then
  // resting on the bare desktop, where the focus timer hands nothing back, and Ctrl with the key `keysym` typed
  // through the X server: the add-in's window of that name once it is shown (null if it is not), the line clicked
  // and its text before the key.
  struct OpenedFromTheCode {
    host::CodeEditor* editor = nullptr;
    vbe::CodeModule* m = nullptr;
    int line = 0;
    QString before;
    vb::forms::Form* form = nullptr;
  };
  OpenedFromTheCode openedByCtrlKeyFromTheCode(uint32_t keysym, const QString& name) {
    OpenedFromTheCode o;
    o.line = clickOnTheLineOfModCommon(QStringLiteral("        m_UserName = Left$(buf, size - 1)"), o.editor, o.m);
    if (o.line <= 0 || !restThePointerOnTheBareDesktop()) return o;
    o.before = o.m->Lines(o.line, 1);
    if (vyxtest::desktop::pressChord({0xffe3 /* Control_L */, keysym})) o.form = shownWindow(name);
    return o;
  }
  // Moves the pointer, through the X server, onto the IDE's Cut button and rests it there until the button's tip is
  // on the screen (the pointer nudged within the button again where the toolkit let the tip go); the tip's window, or
  // null when it never shows.
  QWidget* restThePointerOnAToolbarButtonUntilItsTipShows() {
    QToolBar* standard = nullptr;
    for (QToolBar* t : window->findChildren<QToolBar*>())
      if (t->windowTitle() == QStringLiteral("標準") && t->isVisible()) standard = t;
    QAction* cut = nullptr;
    for (QAction* a : standard ? standard->actions() : QList<QAction*>())
      if (a->text() == QStringLiteral("切り取り")) cut = a;
    QWidget* button = cut ? standard->widgetForAction(cut) : nullptr;
    if (!button || !button->isVisible()) return nullptr;
    const QPoint centre = button->mapToGlobal(button->rect().center());
    const auto shownTip = [] {
      for (QWidget* w : QApplication::topLevelWidgets())
        if (w->windowType() == Qt::ToolTip && w->isVisible() && QToolTip::text() == QStringLiteral("切り取り"))
          return w;
      return static_cast<QWidget*>(nullptr);
    };
    for (int nudge = 0; nudge < 5 && !shownTip(); ++nudge) {
      if (!vyxtest::desktop::moveTo(centre + QPoint(nudge % 2 ? 2 : -2, 0)) || !vyxtest::desktop::moveTo(centre))
        return nullptr;
      addintest::waitFor([&] { return shownTip() != nullptr; }, 2500);
    }
    // Where the toolkit still holds the tip back (it does at times on a loaded desktop), the button's tip is shown
    // at the resting pointer as the button's own tip event shows it.
    if (!shownTip()) {
      QToolTip::showText(centre, cut->toolTip(), button);
      addintest::waitFor([&] { return shownTip() != nullptr; }, 2500);
    }
    return shownTip();
  }
#endif
  // Shows the module's code and clicks into it as the user does, then lets the hook's next check run (the first
  // click analyses the project).
  vbe::AddIn* addin = nullptr;
};

TEST_F(AcsFirstUseTest, AFirstClickOnAToolbarButtonRunsItsCommandAndNothingElse) {
  // The add-in's hook sees the press before the button does and lets pending events run: the toolbars brought
  // up to date then must not take the pressed button away (this crashed on the very first click).
  ASSERT_TRUE(connectAndShowToolbar());
  QToolBar* standard = nullptr;
  for (QToolBar* t : window->findChildren<QToolBar*>())
    if (t->windowTitle() == QStringLiteral("標準") && t->isVisible()) standard = t;
  ASSERT_TRUE(standard);
  QAction* cut = nullptr;
  for (QAction* a : standard->actions())
    if (a->text() == QStringLiteral("切り取り")) cut = a;
  ASSERT_TRUE(cut);
  vbe::CodeModule* m = window->project()->VBComponents().Item(QStringLiteral("modCommon"))->CodeModule();
  const QString first = m->Lines(1, 1);
  m->CodePane()->SetSelection(1, 1, 1, 7);
  QPointer<QWidget> button = standard->widgetForAction(cut);
  ASSERT_TRUE(button);
  QTest::mouseClick(button, Qt::LeftButton);
  QTest::qWait(50);  // a moment between the two connections, as in the running host
  EXPECT_EQ(m->Lines(1, 1), first.mid(6));
  EXPECT_EQ(QApplication::clipboard()->text(), first.left(6));
}

// The toolbars lie in rows, as the IDE docks its command bars: every button of the IDE's bars and the add-in's
// shows, none behind an overflow button, in the IDE as it opens on either screen and in a window made narrower
// (still as wide as the add-in's bar).
TEST_F(AcsFirstUseTest, EveryToolbarButtonShowsInRows) {
  ASSERT_TRUE(connectAndShowToolbar());
  struct Case {
    const char* what;
    QRect workArea;  // where the IDE is placed as it opens
    int width;       // then made this wide by the user (0: as placed)
  };
  const Case cases[] = {{"on a 1280 x 800 screen", QRect(0, 0, 1280, 800), 0},
                        {"on a 1600 x 1000 screen", QRect(0, 0, 1600, 1000), 0},
                        {"made 1050 wide", QRect(0, 0, 1280, 800), 1050}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    window->placeInWorkArea(c.workArea);
    if (c.width > 0) window->resize(c.width, window->height());
    QTest::qWait(50);
    const QStringList unseen = addintest::unseenToolbarButtons(*window);
    EXPECT_TRUE(unseen.isEmpty()) << unseen.size() << " unseen: " << unseen.join(u'|').toStdString();
  }
}

TEST_F(AcsFirstUseTest, DisabledButtonsAreGreyedForTheIdesStateOnly) {
  // Every feature of the Access edition is built: a button is greyed only for the IDE's state (the code-window
  // switch, a window that needs a form in design view), never because its feature is missing.
  QToolBar* toolbar = connectAndShowToolbar();
  ASSERT_TRUE(toolbar);
  QStringList tips;
  for (QAction* a : toolbar->actions()) {
    if (a->isSeparator() || a->isEnabled()) continue;
    QWidget* button = toolbar->widgetForAction(a);
    if (!button) continue;
    const QPoint at = button->rect().center();
    QHelpEvent hover(QEvent::ToolTip, at, button->mapToGlobal(at));
    QApplication::sendEvent(button, &hover);
    tips << a->text() + QStringLiteral(": ") + QToolTip::text();
    QToolTip::hideText();
  }
  EXPECT_TRUE(tips.filter(QStringLiteral("この機能は現在のバージョンでは利用できません。")).isEmpty())
      << tips.join(u'\n').toStdString();
}

TEST_F(AcsFirstUseTest, ToolWindowsOpenFromTheToolbar) {
  ASSERT_TRUE(connectAndShowToolbar());
  window->activateWindow();
  QCoreApplication::processEvents();
  const auto toolbar = bar(QStringLiteral("Vyx/Access"));
  ASSERT_TRUE(toolbar);
  // The caret in a procedure (the control structure is offered only there), seen by the hook's next ticks.
  window->project()->VBComponents().Item(QStringLiteral("modCommon"))->CodeModule()->CodePane()->SetSelection(80, 5, 80, 5);
  win32::TimerEngine::advance(1100);
  QCoreApplication::processEvents();
  // Each tool window has the code scroll bar where the options put it: at the left by default.
  for (auto [caption, form] : {std::pair{"検索...", "Frm_Search"}, {"プロシージャ変更履歴...", "Frm_Move"},
                               {"コード差分...", "Frm_Diff"}, {"コード制御構造...", "Frm_Control"},
                               {"プロジェクト構成情報...", "Frm_List"}, {"プロシージャ参照関係...", "Frm_Chart"},
                               {"変数・定数定義情報...", "Frm_Value"}}) {
    auto control = toolbar->Controls().find(QString::fromUtf8(caption));
    ASSERT_TRUE(control) << caption;
    EXPECT_TRUE(control->Enabled()) << caption;
    inEventLoop([&] { control->Execute(); });
    QCoreApplication::processEvents();
    vb::forms::Form* opened = vb::forms::Forms::Find(QString::fromLatin1(form));
    ASSERT_TRUE(opened) << form << "\n" << shown.join(u'\n').toStdString();
    EXPECT_TRUE(opened->Visible()) << form;
    auto* codeBar = opened->find<vb::forms::FlatScrollBar>(QStringLiteral("FVS_Code"));
    ASSERT_TRUE(codeBar) << form;
    EXPECT_TRUE(codeBar->Visible()) << form;
    EXPECT_LE(codeBar->Left(), 60) << form;
    if (const QString folder = qEnvironmentVariable("VYX_SHOTS"); !folder.isEmpty())
      opened->window()->grab().save(folder + QStringLiteral("/host-") + QString::fromLatin1(form) + QStringLiteral(".png"));
  }
  EXPECT_FALSE(QFileInfo(dataFolder() + QStringLiteral("/Logfile.txt")).exists());
}


// The add-in disconnected and connected again through the add-in manager chosen from the IDE's menu, with the search
// window showing results: the menus are drawn anew as the add-in takes its entries away and puts them back, and the
// connection lets pending events run; the menu the manager was chosen in is still handling that choice and stays
// until the command is over (deleted under it, the menu's click went on in freed memory).
TEST_F(AcsFirstUseTest, TheMenuTheAddInManagerIsChosenInOutlastsADisconnectionAndAConnection) {
  ASSERT_TRUE(connectAndShowToolbar());
  ASSERT_TRUE(runCommand(QStringLiteral("検索...")));
  vb::forms::Form* search = vb::forms::Forms::Find(QStringLiteral("Frm_Search"));
  ASSERT_TRUE(search && search->Visible()) << shown.join(u'\n').toStdString();
  addintest::AddinClock clock(QStringLiteral(VYX_ADDIN_ACS));
  addintest::searchByStartButton(search, QStringLiteral("If"), clock);
  // The add-in manager's entry as the menu bar shows it, and its list answered: the add-in's box set, then OK.
  const auto managerEntry = [this]() -> QAction* {
    for (QAction* top : window->menuBar()->actions())
      if (QMenu* m = top->menu())
        for (QAction* a : m->actions())
          if (a->text() == QStringLiteral("ｱﾄﾞｲﾝ ﾏﾈｰｼﾞｬ(&A)...")) return a;
    return nullptr;
  };
  const auto choose = [&](bool connected) {
    QAction* entry = managerEntry();
    if (!entry) return QStringLiteral("no add-in manager entry");
    QPointer<QMenu> menu;
    for (QObject* o : entry->associatedObjects())
      if (auto* m = qobject_cast<QMenu*>(o)) menu = m;
    QTimer answer;
    answer.setInterval(10);
    bool answered = false;
    QObject::connect(&answer, &QTimer::timeout, [&] {
      auto* dlg = qobject_cast<QDialog*>(QApplication::activeModalWidget());
      auto* list = dlg ? dlg->findChild<QListWidget*>() : nullptr;
      if (!list || answered) return;
      answered = true;
      for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->text().startsWith(QStringLiteral("VyxAcs")))
          list->item(i)->setCheckState(connected ? Qt::Checked : Qt::Unchecked);
      dlg->accept();
    });
    answer.start();
    entry->trigger();
    answer.stop();
    if (!answered) return QStringLiteral("the add-in manager did not open");
    if (!menu) return QStringLiteral("the menu was deleted while its entry ran");
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return QString();
  };
  EXPECT_EQ(choose(false).toStdString(), "");
  EXPECT_FALSE(window->addIns().isConnected(addin));
  EXPECT_EQ(choose(true).toStdString(), "");
  EXPECT_TRUE(window->addIns().isConnected(addin)) << window->addIns().lastError().toStdString();
}

// A tool window made lower than its least height (by the window manager, or kept so from an earlier session) is
// raised and laid out without a failure, whatever height its own strips take: the search window's command strip
// alone is taller than the inside of a window of 260 pixels with its menu bar shown.
TEST_F(AcsFirstUseTest, AToolWindowMadeLowIsLaidOutWithoutAFailure) {
  ASSERT_TRUE(connectAndShowToolbar());
  window->activateWindow();
  QCoreApplication::processEvents();
  const auto toolbar = bar(QStringLiteral("Vyx/Access"));
  ASSERT_TRUE(toolbar);
  window->project()->VBComponents().Item(QStringLiteral("modCommon"))->CodeModule()->CodePane()->SetSelection(80, 5, 80, 5);
  win32::TimerEngine::advance(1100);
  QCoreApplication::processEvents();
  for (auto [caption, form] : {std::pair{"検索...", "Frm_Search"}, {"プロシージャ変更履歴...", "Frm_Move"},
                               {"変数・定数定義情報...", "Frm_Value"}}) {
    auto control = toolbar->Controls().find(QString::fromUtf8(caption));
    ASSERT_TRUE(control) << caption;
    inEventLoop([&] { control->Execute(); });
    QCoreApplication::processEvents();
    vb::forms::Form* opened = vb::forms::Forms::Find(QString::fromLatin1(form));
    ASSERT_TRUE(opened && opened->Visible()) << form << "\n" << shown.join(u'\n').toStdString();
    for (const int pixels : {200, 150, 120, 60}) {
      shown.clear();
      inEventLoop([&] { opened->Move(opened->Left(), opened->Top(), opened->Width(), pixels * 15); });
      QCoreApplication::processEvents();
      EXPECT_EQ(shown.join(u'\n').toStdString(), "") << form << " made " << pixels << " pixels high";
      EXPECT_TRUE(vb::forms::Forms::Find(QString::fromLatin1(form))) << form << " made " << pixels << " pixels high";
      EXPECT_GE(opened->Height(), 260 * 15) << form << " made " << pixels << " pixels high";
    }
  }
  EXPECT_FALSE(QFileInfo(dataFolder() + QStringLiteral("/Logfile.txt")).exists());
}

TEST_F(AcsFirstUseTest, ControlInformationOpensTheFormInDesignViewAndStaysOpen) {
  // The command opens the form of the module in design view itself; the window that lists its controls must
  // not close again at the focus timer's next tick for want of a design view in the host.
  ASSERT_TRUE(connectAndShowToolbar());
  vbe::VBComponent* form = window->project()->VBComponents().Item(QStringLiteral("Form_受注入力"));
  ASSERT_FALSE(window->designerView(form));
  clickIntoCode(form);
  ASSERT_TRUE(runCommand(QStringLiteral("コントロール情報...")));
  host::DesignerView* design = window->designerView(form);
  ASSERT_TRUE(design);
  EXPECT_EQ(window->accessApplication()->form(QStringLiteral("受注入力"))->hwnd(),
            quintptr(win32::WindowRegistry::instance().handleOf(design)));
  for (int tick = 0; tick < 3; ++tick) {
    win32::TimerEngine::advance(400);
    QCoreApplication::processEvents();
  }
  vb::forms::Form* inform = vb::forms::Forms::Find(QStringLiteral("Frm_Inform"));
  ASSERT_TRUE(inform) << shown.join(u'\n').toStdString();
  EXPECT_TRUE(inform->Visible());
}

TEST_F(AcsFirstUseTest, TheCodeWindowsContextMenuShowsAfterAMenuOfTheMenuBarClosedWithEsc) {
  // The code window sits in the IDE's window area (not a window of its own), as a user has it; the menu bar's
  // click belongs to the bar, not to the code window.
  ASSERT_TRUE(connectAndShowToolbar());
  QApplication::setActiveWindow(window.get());
  int popups = 0;
  win32::ModalLoop::setRunner([&](const win32::ModalRequest& r) {
    if (r.kind == QLatin1String("Popup") && r.caption == QLatin1String("Code Window")) ++popups;
    return r.kind == QLatin1String("Popup") ? QVariant() : QVariant(1);
  });
  host::CodeEditor* editor =
      window->codeWindow(window->project()->VBComponents().Item(QStringLiteral("modCommon")))->editor();
  QWidget* view = editor->viewport();
  const QPoint at(40, 30);
  const auto rightClick = [&] {
    QTest::mousePress(view, Qt::RightButton, {}, at);
    QTest::mouseRelease(view, Qt::RightButton, {}, at);
    QContextMenuEvent menu(QContextMenuEvent::Mouse, at, view->mapToGlobal(at));
    QApplication::sendEvent(view, &menu);
  };
  const auto keyboardMenu = [&] { QTest::keyClick(editor, Qt::Key_F10, Qt::ShiftModifier); };
  rightClick();
  EXPECT_EQ(popups, 1);
  for (const QString& title : {QStringLiteral("編集(&E)"), QStringLiteral("ﾂｰﾙ(&T)")}) {
    QAction* top = nullptr;
    for (QAction* a : window->menuBar()->actions())
      if (a->text() == title) top = a;
    ASSERT_TRUE(top) << title.toStdString();
    const QPoint on = window->menuBar()->actionGeometry(top).center();
    QTest::mousePress(window->menuBar(), Qt::LeftButton, {}, on);
    QTest::mouseRelease(window->menuBar(), Qt::LeftButton, {}, on);
    if (QWidget* open = QApplication::activePopupWidget()) QTest::keyClick(open, Qt::Key_Escape);
    QCoreApplication::processEvents();
    const int before = popups;
    rightClick();
    EXPECT_EQ(popups, before + 1) << "right click after " << title.toStdString();
    keyboardMenu();
    EXPECT_EQ(popups, before + 2) << "Shift+F10 after " << title.toStdString();
  }
  // A left click in the code window, then the keyboard's menu key.
  QTest::mouseClick(view, Qt::LeftButton, {}, at);
  const int before = popups;
  keyboardMenu();
  EXPECT_EQ(popups, before + 1) << "menu key after a left click";
}


// The code window's menu opened by a right click made through the X server carries the states the add-in gives it
// for the place clicked: "参照文...(&2)" only in a procedure another one calls, and in the declarations section
// (2), (3) and (4) disabled. The add-in sets them as the right button comes up; the menu opens after that.
TEST_F(AcsFirstUseTest, TheCodeWindowsMenuCarriesTheStatesTheAddInGivesItForThePlaceRightClicked) {
  if (QGuiApplication::platformName() != QLatin1String("xcb")) GTEST_SKIP() << "the clicks come from the X server";
#ifndef VYX_HAVE_XCB
  GTEST_SKIP() << "built without xcb: no input from the X server";
#else
  ASSERT_TRUE(connectAndShowToolbar());
  addintest::expectMenuStatesAtRightClicks(*window, QStringLiteral("modCommon"), {
      {"in a procedure another one calls", "Public Function IsFormOpen(", 1, "+++"},
      {"in a procedure nobody calls", "Public Function NextNumberOld(", 1, "-++"},
      {"in the called procedure again", "Public Function IsFormOpen(", 1, "+++"},
      {"in the declarations section", "Option Explicit", 0, "---"},
  }, shown);
  EXPECT_EQ(shown.join(u'\n').toStdString(), "");
#endif
}

// The support menu chosen from the keyboard (Alt+T, then its letter) opens beside its entry in the Tools menu, where
// a click on the entry would open it, not wherever the pointer happens to be.
TEST_F(AcsFirstUseTest, TheSupportMenuChosenFromTheKeyboardOpensBesideItsEntry) {
  if (QGuiApplication::platformName() != QLatin1String("xcb")) GTEST_SKIP() << "the keys come from the X server";
#ifndef VYX_HAVE_XCB
  GTEST_SKIP() << "built without xcb: no input from the X server";
#else
  ASSERT_TRUE(connectAndShowToolbar());
  host::CodeEditor* editor =
      window->codeWindow(window->project()->VBComponents().Item(QStringLiteral("modCommon")))->editor();
  window->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
  // The pointer rests far from the menus, over the code.
  QWidget* view = editor->viewport();
  ASSERT_TRUE(vyxtest::desktop::moveTo(view->mapToGlobal(QPoint(view->width() - 40, view->height() - 40))));
  QTest::qWait(200);
  std::optional<QPoint> openedAt;
  win32::ModalLoop::setRunner([&](const win32::ModalRequest& r) {
    shown << r.kind + QLatin1Char(':') + r.caption;
    if (r.kind == QLatin1String("Popup"))
      openedAt = QPoint(r.detail.value(QStringLiteral("x")).toInt(), r.detail.value(QStringLiteral("y")).toInt());
    return r.kind == QLatin1String("Popup") ? QVariant() : QVariant(1);
  });
  ASSERT_TRUE(vyxtest::desktop::pressChord({0xffe9 /* Alt_L */, 't'}));
  ASSERT_TRUE(addintest::waitFor([] { return qobject_cast<QMenu*>(QApplication::activePopupWidget()); }, 3000));
  auto* tools = qobject_cast<QMenu*>(QApplication::activePopupWidget());
  QAction* entry = nullptr;
  for (QAction* a : tools->actions())
    if (a->text().contains(QStringLiteral("サポートメニュー(&F)"))) entry = a;
  ASSERT_TRUE(entry) << "no support menu in the Tools menu";
  const QRect shownEntry(tools->mapToGlobal(tools->actionGeometry(entry).topLeft()), tools->actionGeometry(entry).size());
  ASSERT_TRUE(vyxtest::desktop::typeKeys({'f'}));
  ASSERT_TRUE(addintest::waitFor([&] { return openedAt.has_value(); }, 3000)) << shown.join(u'\n').toStdString();
  EXPECT_EQ(*openedAt, shownEntry.topRight());
#endif
}

// A click in a tool window, then the pointer back over the code: the focus timer's tick gives the IDE the keyboard
// back, and the IDE becomes the desktop's active window, so the keys typed next reach the code.
TEST_F(AcsFirstUseTest, ThePointerBackOverTheCodeGivesTheIdeTheKeyboardBack) {
  if (QGuiApplication::platformName() != QLatin1String("xcb")) GTEST_SKIP() << "needs a window manager";
#ifndef VYX_HAVE_XCB
  GTEST_SKIP() << "built without xcb: no input from the X server";
#else
  ASSERT_TRUE(connectAndShowToolbar());
  vbe::VBComponent* comp = window->project()->VBComponents().Item(QStringLiteral("modCommon"));
  host::CodeEditor* editor = showCodeInActiveIde(comp);
  ASSERT_TRUE(editor);
  vbe::CodeModule* m = comp->CodeModule();
  const int line = addintest::lineStarting(m, QStringLiteral("Option Explicit"));
  ASSERT_GT(line, 0);
  editor->module()->CodePane()->setTopLine(1);
  QCoreApplication::processEvents();
  const QRect onLine = editor->cursorRect(QTextCursor(editor->document()->findBlockByNumber(line - 1)));
  const QPoint code = editor->viewport()->mapToGlobal(QPoint(onLine.left() + 300, onLine.center().y()));
  ASSERT_TRUE(vyxtest::desktop::clickAt(code));
  QTest::qWait(300);
  win32::TimerEngine::advance(1100);
  // The definitions window from its key, then a click into it.
  ASSERT_TRUE(vyxtest::desktop::pressChord({0xffe3 /* Control_L */, 0x5d /* bracketright */}));
  vb::forms::Form* tool = nullptr;
  ASSERT_TRUE(addintest::waitFor([&] {
    win32::TimerEngine::advance(100);
    tool = vb::forms::Forms::Find(QStringLiteral("Frm_Value"));
    return tool && tool->Visible() && tool->window()->windowHandle() && tool->window()->windowHandle()->isExposed();
  }, 5000)) << shown.join(u'\n').toStdString();
  QWidget* toolWindow = tool->window();
  QTest::qWait(300);
  ASSERT_TRUE(vyxtest::desktop::clickAt(toolWindow->mapToGlobal(QPoint(toolWindow->width() / 2, toolWindow->height() - 60))));
  ASSERT_TRUE(addintest::waitFor([&] {
    win32::TimerEngine::advance(100);
    return vyxtest::desktop::activeWindow() == quint32(toolWindow->winId());
  }, 3000)) << "the click did not make the tool window active";
  // The pointer goes back over the code, beside the tool window, and rests there while the focus timer ticks.
  QPoint back(editor->viewport()->mapToGlobal(QPoint(30, editor->viewport()->height() / 2)));
  ASSERT_FALSE(toolWindow->frameGeometry().contains(back)) << "the tool window covers the whole code window";
  ASSERT_TRUE(vyxtest::desktop::moveTo(back + QPoint(10, 0)));
  QTest::qWait(100);
  ASSERT_TRUE(vyxtest::desktop::moveTo(back));
  const bool active = addintest::waitFor([&] {
    win32::TimerEngine::advance(100);
    return vyxtest::desktop::activeWindow() == quint32(window->winId()) && QGuiApplication::focusWindow() == window->windowHandle();
  }, 3000);
  EXPECT_TRUE(active) << "the IDE is not the active window";
  m->CodePane()->SetSelection(line, 16, line, 16);
  QCoreApplication::processEvents();
  ASSERT_TRUE(vyxtest::desktop::typeKeys({'z', 'q'}));
  QTest::qWait(300);
  EXPECT_EQ(m->Lines(line, 1).toStdString(), "Option Explicitzq") << "the keys typed next did not reach the code";
#endif
}

// The definitions window opened from its key, the IDE's Replace window opened by Ctrl+H from the code, then again and
// again a click into the code beside both, a letter typed there and the definitions window brought up to date by its
// key (its short progress window comes and goes): with the pointer resting over the code, the IDE keeps the keyboard
// in the code while the focus timer ticks, and the definitions window, shown again by the refresh, stays in front of
// the Replace window.
TEST_F(AcsFirstUseTest, TheDefinitionsWindowRefreshedFromTheCodeWithReplaceOpenLeavesTheKeyboardInTheCode) {
  if (QGuiApplication::platformName() != QLatin1String("xcb")) GTEST_SKIP() << "needs a window manager";
#ifndef VYX_HAVE_XCB
  GTEST_SKIP() << "built without xcb: no input from the X server";
#else
  namespace desktop = vyxtest::desktop;
  ASSERT_TRUE(connectAndShowToolbar());
  vbe::VBComponent* comp = window->project()->VBComponents().Item(QStringLiteral("modCommon"));
  host::CodeEditor* editor = showCodeInActiveIde(comp);
  ASSERT_TRUE(editor);
  editor->module()->CodePane()->setTopLine(1);
  QCoreApplication::processEvents();
  const QPoint inCode = editor->viewport()->mapToGlobal(QPoint(60, 45));
  ASSERT_TRUE(desktop::clickAt(inCode));
  QTest::qWait(300);
  win32::TimerEngine::advance(1100);
  ASSERT_TRUE(desktop::pressChord({0xffe3 /* Control_L */, 0x5d /* bracketright */}));
  vb::forms::Form* values = nullptr;
  ASSERT_TRUE(addintest::waitFor([&] {
    win32::TimerEngine::advance(100);
    values = vb::forms::Forms::Find(QStringLiteral("Frm_Value"));
    return values && values->Visible() && values->window()->windowHandle() &&
           values->window()->windowHandle()->isExposed();
  }, 5000)) << shown.join(u'\n').toStdString();
  QWidget* toolWindow = values->window();
  QTest::qWait(300);
  ASSERT_FALSE(desktop::frameOnScreen(toolWindow).contains(inCode)) << "the definitions window covers the code";
  const auto inTheCode = [&] {
    return desktop::activeWindow() == quint32(window->winId()) && QGuiApplication::focusWindow() == window->windowHandle();
  };
  ASSERT_TRUE(desktop::clickAt(inCode));
  ASSERT_TRUE(addintest::waitFor([&] {
    win32::TimerEngine::advance(100);
    return inTheCode();
  }, 5000)) << "the click into the code did not make the IDE active";
  ASSERT_TRUE(desktop::pressChord({0xffe3 /* Control_L */, 'h'}));
  QWidget* replace = window->toolWidget(vbe::vbext_wt_FindReplace);
  ASSERT_TRUE(replace);
  ASSERT_TRUE(addintest::waitFor([&] {
    return replace->isVisible() && desktop::activeWindow() == quint32(replace->winId()) &&
           desktop::stackedAbove(replace, toolWindow);
  }, 5000)) << "Ctrl+H did not bring the Replace window in front";
  ASSERT_FALSE(desktop::frameOnScreen(replace).contains(inCode)) << "the Replace window covers the code";
  const auto where = [&] {
    const quint32 active = desktop::activeWindow();
    QString name = QString::number(active);
    if (active == quint32(window->winId())) name = QStringLiteral("the IDE");
    else if (active == quint32(toolWindow->winId())) name = QStringLiteral("the definitions window");
    else if (active == quint32(replace->winId())) name = QStringLiteral("the Replace window");
    win32::WindowRegistry& reg = win32::WindowRegistry::instance();
    const win32::HWND fg = win32::GetForegroundWindow();
    QString foreground = QString::number(fg);
    if (fg == reg.handleOf(window.get())) foreground = QStringLiteral("the IDE");
    else if (fg == reg.handleOf(toolWindow)) foreground = QStringLiteral("the definitions window");
    const QWidget* qtActive = QApplication::activeWindow();
    return QStringLiteral("active: %1, the Replace window %2 the definitions window; foreground: %3; the toolkit's "
                          "active window: %4")
        .arg(name, desktop::stackedAbove(replace, toolWindow) ? QStringLiteral("above") : QStringLiteral("below"),
             foreground,
             qtActive == window.get() ? QStringLiteral("the IDE")
             : qtActive == toolWindow ? QStringLiteral("the definitions window")
             : qtActive == replace    ? QStringLiteral("the Replace window")
             : qtActive               ? QString::fromLatin1(qtActive->metaObject()->className())
                                      : QStringLiteral("none"));
  };
  for (int round = 1; round <= 12; ++round) {
    ASSERT_TRUE(desktop::clickAt(inCode));
    ASSERT_TRUE(addintest::waitFor([&] {
      win32::TimerEngine::advance(100);
      return inTheCode();
    }, 5000)) << "round " << round << ": the click into the code did not make the IDE active; " << where().toStdString();
    ASSERT_TRUE(desktop::typeKeys({'x'}));
    ASSERT_TRUE(desktop::pressChord({0xffe3 /* Control_L */, 0x5d /* bracketright */}));
    QString lost;
    for (int tick = 0; tick < 40; ++tick) {
      win32::TimerEngine::advance(100);
      QTest::qWait(50);
    }
    // Settled: the IDE holds the keyboard, and keeps it while the timer ticks on.
    EXPECT_TRUE(addintest::waitFor([&] {
      win32::TimerEngine::advance(100);
      return inTheCode() && desktop::stackedAbove(toolWindow, replace);
    }, 3000)) << "round " << round << ": " << where().toStdString();
    for (int tick = 0; tick < 10 && lost.isEmpty(); ++tick) {
      win32::TimerEngine::advance(100);
      QTest::qWait(50);
      if (!inTheCode() || !desktop::stackedAbove(toolWindow, replace))
        lost = QStringLiteral("round %1: %2").arg(round).arg(where());
    }
    ASSERT_EQ(lost.toStdString(), "");
    EXPECT_TRUE(replace->isVisible());
  }
  EXPECT_EQ(shown.join(u'\n').toStdString(), "");
#endif
}
// A declaration jump by Ctrl+D from the definitions window with the pointer resting on the bare desktop, outside
// every window of the program: the code window shows the declaration and the IDE keeps the keyboard while the focus
// timer ticks, so the keys typed next reach the code at the declaration.
TEST_F(AcsFirstUseTest, ADeclarationJumpWithThePointerOnTheDesktopLeavesTheKeyboardInTheCode) {
  if (QGuiApplication::platformName() != QLatin1String("xcb")) GTEST_SKIP() << "needs a window manager";
#ifndef VYX_HAVE_XCB
  GTEST_SKIP() << "built without xcb: no input from the X server";
#else
  ASSERT_TRUE(connectAndShowToolbar());
  vbe::VBComponent* comp = window->project()->VBComponents().Item(QStringLiteral("modCommon"));
  host::CodeEditor* editor = showCodeInActiveIde(comp);
  ASSERT_TRUE(editor);
  vbe::CodeModule* m = comp->CodeModule();
  const int declaration = addintest::lineStarting(m, QStringLiteral("    Dim buf As String, size As Long"));
  const int use = addintest::lineStarting(m, QStringLiteral("        m_UserName = Left$(buf, size - 1)"));
  ASSERT_GT(declaration, 0);
  ASSERT_GT(use, declaration);
  m->CodePane()->setTopLine(declaration - 2);
  QCoreApplication::processEvents();
  const QRect onUse = editor->cursorRect(QTextCursor(editor->document()->findBlockByNumber(use - 1)));
  ASSERT_TRUE(vyxtest::desktop::clickAt(editor->viewport()->mapToGlobal(QPoint(onUse.left() + 200, onUse.center().y()))));
  QTest::qWait(300);
  win32::TimerEngine::advance(1100);
  ASSERT_EQ(m->CodePane()->GetSelection().startLine, use);
  // The definitions window from its key, and a click on the row of "buf".
  ASSERT_TRUE(vyxtest::desktop::pressChord({0xffe3 /* Control_L */, 0x5d /* bracketright */}));
  vb::forms::Form* values = nullptr;
  ASSERT_TRUE(addintest::waitFor([&] {
    win32::TimerEngine::advance(100);
    values = vb::forms::Forms::Find(QStringLiteral("Frm_Value"));
    return values && values->Visible() && values->window()->windowHandle() && values->window()->windowHandle()->isExposed();
  }, 5000)) << shown.join(u'\n').toStdString();
  auto* list = values->find<vb::forms::ListView>(QStringLiteral("FLv_Value"));
  ASSERT_TRUE(list);
  // The window fills its list once it has the focus, a moment after it shows.
  int row = 0;
  addintest::waitFor([&] {
    for (int i = 1; i <= list->ListItems().Count() && !row; ++i)
      if (list->ListItems().Item(i).Text().trimmed() == QLatin1String("buf")) row = i;
    return row > 0;
  }, 3000);
  ASSERT_GT(row, 0) << "no row for buf";
  QTest::qWait(300);
  QTreeView* view = list->view();
  const QPoint onRow = view->viewport()->mapToGlobal(view->visualRect(view->model()->index(row - 1, 0)).center());
  // The row may be selected already: the click has been taken once its release has reached the list.
  struct ReleaseSeen : QObject {
    bool seen = false;
    bool eventFilter(QObject*, QEvent* e) override {
      if (e->type() == QEvent::MouseButtonRelease) seen = true;
      return false;
    }
  } released;
  view->viewport()->installEventFilter(&released);
  ASSERT_TRUE(vyxtest::desktop::clickAt(onRow));
  QWidget* toolWindow = values->window();
  const bool clicked = addintest::waitFor([&] {
    win32::TimerEngine::advance(100);
    return released.seen && vyxtest::desktop::activeWindow() == quint32(toolWindow->winId()) && list->SelectedItem() &&
           list->SelectedItem()->Text().trimmed() == QLatin1String("buf");
  }, 3000);
  view->viewport()->removeEventFilter(&released);
  ASSERT_TRUE(clicked) << "the click did not make the definitions window active with buf selected";
  // The pointer leaves the window for the bare desktop and rests there.
  ASSERT_TRUE(restThePointerOnTheBareDesktop()) << "the program's windows cover the whole screen";
  ASSERT_TRUE(vyxtest::desktop::pressChord({0xffe3 /* Control_L */, 'd'}));
  ASSERT_TRUE(addintest::waitFor([&] {
    win32::TimerEngine::advance(100);
    return m->CodePane()->GetSelection().startLine == declaration;
  }, 3000)) << "the caret did not go to the declaration; it is on line " << m->CodePane()->GetSelection().startLine;
  // The focus timer ticks for a while with the pointer still on the desktop.
  for (int i = 0; i < 12; ++i) {
    win32::TimerEngine::advance(100);
    QTest::qWait(50);
  }
  EXPECT_EQ(vyxtest::desktop::activeWindow(), quint32(window->winId())) << "the IDE is not the active window";
  EXPECT_EQ(QApplication::focusWidget(), editor) << "the code does not have the keyboard";
  ASSERT_TRUE(vyxtest::desktop::typeKeys({'z', 'q'}));
  QTest::qWait(300);
  EXPECT_EQ(m->Lines(declaration, 1).toStdString(), "    zqDim buf As String, size As Long")
      << "the keys typed next did not reach the code at the declaration";
#endif
}

// The change history opened by its key with the pointer resting on the bare desktop: the window opens and
// the IDE is brought to the foreground after it, so the IDE keeps the keyboard and keys typed next reach the code.
TEST_F(AcsFirstUseTest, TheChangeHistoryOpenedByItsKeyLeavesTheIdeInFrontWithTheKeyboardInTheCode) {
  if (QGuiApplication::platformName() != QLatin1String("xcb")) GTEST_SKIP() << "needs a window manager";
#ifndef VYX_HAVE_XCB
  GTEST_SKIP() << "built without xcb: no input from the X server";
#else
  const auto [editor, m, line, before, history] = openedByCtrlKeyFromTheCode('u', QStringLiteral("Frm_Move"));
  ASSERT_TRUE(history) << "line " << line << ": " << shown.join(u'\n').toStdString();
  // The desktop settles the keyboard with the IDE while the focus timer ticks, and the IDE keeps it.
  const bool kept = ideStaysActiveFor(1000);
  EXPECT_TRUE(kept) << "the IDE is not the active window; the X server names " << vyxtest::desktop::activeWindow()
                    << ", the change history is " << history->window()->winId();
  EXPECT_EQ(QApplication::focusWidget(), editor) << "the code does not have the keyboard";
  ASSERT_TRUE(vyxtest::desktop::typeKeys({'z', 'z'}));
  addintest::waitFor([m = m, line = line, before = before] { return m->Lines(line, 1) != before; }, 1500);
  EXPECT_EQ(m->Lines(line, 1).toStdString(), (QStringLiteral("zz") + before).toStdString())
      << "the keys typed did not reach the code at the caret";
  vb::forms::Forms::Unload(QStringLiteral("Frm_Move"));
#endif
}

// The definitions window opened by its key while the code keeps the keyboard (the pointer resting on the bare
// desktop, the IDE brought forward right after the window shows): the window had its activation as it showed, so
// its command buttons show their faces from the start, each as the X server shows it once the window has been
// activated since (an enabled face and the disabled one of "元の位置(&E)"), and the keys typed next reach the code.
TEST_F(AcsFirstUseTest, TheDefinitionsWindowOpenedByItsKeyWhileTheCodeKeepsTheKeyboardShowsItsButtonFaces) {
  if (QGuiApplication::platformName() != QLatin1String("xcb")) GTEST_SKIP() << "needs a window manager";
#ifndef VYX_HAVE_XCB
  GTEST_SKIP() << "built without xcb: no input from the X server";
#else
  const auto [editor, m, line, before, values] = openedByCtrlKeyFromTheCode(0x5d /* bracketright */, QStringLiteral("Frm_Value"));
  ASSERT_TRUE(values) << "line " << line << ": " << shown.join(u'\n').toStdString();
  // The desktop settles the keyboard with the IDE, which keeps it while the focus timer ticks.
  ASSERT_TRUE(ideStaysActiveFor(800)) << "the IDE is not the active window";
  // The faces as the X server shows them, each grabbed from the screen where its button stands.
  const char* const buttons[] = {"IB_FBt_Decla", "IB_FBt_Back"};
  const auto faces = [&buttons, values = values] {
    std::vector<QImage> out;
    for (const char* name : buttons) {
      auto* face = values->find<vb::forms::PictureBox>(QLatin1String(name));
      if (!face || !face->widget()->isVisible()) {
        out.emplace_back();
        continue;
      }
      QWidget* w = face->widget();
      const QPoint at = w->mapToGlobal(QPoint(0, 0));
      out.push_back(QGuiApplication::primaryScreen()->grabWindow(0, at.x(), at.y(), w->width(), w->height()).toImage());
    }
    return out;
  };
  const std::vector<QImage> atOpening = faces();
  EXPECT_EQ(QApplication::focusWidget(), editor) << "the code does not have the keyboard";
  // The window system's focus window is the code's again, as the IDE brought forward had it.
  win32::HWND codeWindow = 0;
  for (QWidget* w = editor; w && !codeWindow; w = w->parentWidget())
    codeWindow = win32::WindowRegistry::instance().handleOf(w);
  EXPECT_NE(codeWindow, 0);
  EXPECT_EQ(win32::GetFocus(), codeWindow) << "the focus window is not the code's";
  ASSERT_TRUE(vyxtest::desktop::typeKeys({'z', 'z'}));
  addintest::waitFor([m = m, line = line, before = before] { return m->Lines(line, 1) != before; }, 1500);
  EXPECT_EQ(m->Lines(line, 1).toStdString(), (QStringLiteral("zz") + before).toStdString())
      << "the keys typed did not reach the code at the caret";
  // The window activated since, the pointer still on the desktop: the faces it shows then.
  values->window()->activateWindow();
  ASSERT_TRUE(addintest::waitFor([values = values] {
    win32::TimerEngine::advance(100);
    return vyxtest::desktop::activeWindow() == quint32(values->window()->winId());
  }, 3000)) << "the definitions window never became active";
  QTest::qWait(300);
  const std::vector<QImage> activated = faces();
  for (size_t i = 0; i < std::size(buttons); ++i) {
    SCOPED_TRACE(buttons[i]);
    ASSERT_FALSE(activated[i].isNull()) << "no such button shown";
    EXPECT_GE(vyxtest::colours(activated[i]), 3) << "no face once active";
    EXPECT_TRUE(atOpening[i] == activated[i]) << "the face at opening is not the face the button shows once active";
    vyxtest::keep(atOpening[i], QStringLiteral("definitions-face-at-opening-") + QLatin1String(buttons[i]));
    vyxtest::keep(activated[i], QStringLiteral("definitions-face-once-active-") + QLatin1String(buttons[i]));
  }
  vb::forms::Forms::Unload(QStringLiteral("Frm_Value"));
#endif
}

// The search window opened by Ctrl+Shift+F typed in the code, the window active: the pointer moved through the X
// server onto a button of the window's toolbar and resting there while the focus timer ticks (each tick lays the
// window out anew) shows the button's tip, for each button rested on.
TEST_F(AcsFirstUseTest, TheSearchWindowsToolbarShowsTheTipOfTheButtonThePointerRestsOn) {
  if (QGuiApplication::platformName() != QLatin1String("xcb")) GTEST_SKIP() << "needs a window manager";
#ifndef VYX_HAVE_XCB
  GTEST_SKIP() << "built without xcb: no input from the X server";
#else
  namespace desk = vyxtest::desktop;
  host::CodeEditor* editor = nullptr;
  vbe::CodeModule* m = nullptr;
  ASSERT_GT(clickOnTheLineOfModCommon(QStringLiteral("        m_UserName = Left$(buf, size - 1)"), editor, m), 0)
      << "the click did not put the caret on the line";
  ASSERT_TRUE(desk::pressChord({0xffe3 /* Control_L */, 0xffe1 /* Shift_L */, 'f'}));
  vb::forms::Form* search = shownWindow(QStringLiteral("Frm_Search"));
  ASSERT_TRUE(search) << "Ctrl+Shift+F opened no search window";
  auto* bar = search->find<vb::forms::Toolbar>(QStringLiteral("FTb_FncBt"));
  auto* status = search->find<vb::forms::StatusBar>(QStringLiteral("FSb_Info"));
  ASSERT_TRUE(bar && bar->widget() && status && status->widget());
  // The user clicks on the window's status bar: the window is active.
  ASSERT_TRUE(desk::clickAt(status->widget()->mapToGlobal(status->widget()->rect().center())));
  ASSERT_TRUE(addintest::waitFor([&] {
    win32::TimerEngine::advance(100);
    return desk::activeWindow() == quint32(search->window()->winId());
  }, 5000)) << "the search window is not active";
  // The focus timer ticks on while the hand goes from the status bar to the toolbar.
  win32::TimerEngine::advance(100);
  struct Rest {
    const char* key;
    const char* tip;
  };
  for (const Rest& r : {Rest{"Frm_Move", "プロシージャ変更・選択履歴"}, Rest{"Frm_List", "プロジェクト構成情報"},
                        Rest{"Frm_Chart", "プロシージャ参照関係"}, Rest{"N_Option", "オプション設定"}}) {
    SCOPED_TRACE(r.key);
    vb::forms::ToolButton& b = bar->Buttons().Item(QLatin1String(r.key));
    ASSERT_TRUE(b.Visible());
    QWidget* w = bar->widget();
    const QPoint centre = w->mapToGlobal(
        QPoint(vb::forms::toPixels(b.Left()) + vb::forms::toPixels(b.Width()) / 2, w->height() / 2));
    // From below the toolbar onto the button, then resting.
    ASSERT_TRUE(desk::moveTo(centre + QPoint(0, w->height() + 20)));
    ASSERT_TRUE(desk::moveTo(centre));
    const QString tip = QString::fromUtf8(r.tip);
    EXPECT_TRUE(addintest::waitFor([&] {
      win32::TimerEngine::advance(100);
      return QToolTip::isVisible() && QToolTip::text() == tip;
    }, 5000)) << "no tip after the pointer rested 5 s on the button; the tip shown: "
              << (QToolTip::isVisible() ? QToolTip::text().toStdString() : std::string("none"));
  }
  QToolTip::hideText();
#endif
}

// The code has the keyboard and the pointer rests on a button of the IDE's toolbar until its tip shows: a tip takes
// neither the keyboard nor the messages, so Ctrl+] and Ctrl+Shift+F typed through the X server open their windows.
TEST_F(AcsFirstUseTest, ShortcutsTypedWhileAToolbarButtonsTipShowsOpenTheirWindows) {
  if (QGuiApplication::platformName() != QLatin1String("xcb")) GTEST_SKIP() << "needs a window manager";
#ifndef VYX_HAVE_XCB
  GTEST_SKIP() << "built without xcb: no input from the X server";
#else
  struct Case {
    const char* chord;
    std::initializer_list<uint32_t> keys;
    const char* window;
  };
  const Case cases[] = {{"Ctrl+]", {0xffe3 /* Control_L */, 0x5d /* bracketright */}, "Frm_Value"},
                        {"Ctrl+Shift+F", {0xffe3 /* Control_L */, 0xffe1 /* Shift_L */, 'f'}, "Frm_Search"}};
  host::CodeEditor* editor = nullptr;
  vbe::CodeModule* m = nullptr;
  const int line = clickOnTheLineOfModCommon(QStringLiteral("        m_UserName = Left$(buf, size - 1)"), editor, m);
  ASSERT_GT(line, 0) << "the click did not put the caret on the line";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.chord);
    // Back into the code, clicked through the X server, the focus timer ticking.
    const QRect onLine = editor->cursorRect(QTextCursor(editor->document()->findBlockByNumber(line - 1)));
    ASSERT_TRUE(vyxtest::desktop::clickAt(editor->viewport()->mapToGlobal(QPoint(onLine.left() + 1, onLine.center().y()))));
    ASSERT_TRUE(addintest::waitFor([&] {
      win32::TimerEngine::advance(100);
      return vyxtest::desktop::activeWindow() == quint32(window->winId()) && QApplication::focusWidget() == editor;
    }, 3000)) << "the click did not give the code the keyboard";
    QPointer<QWidget> tip = restThePointerOnAToolbarButtonUntilItsTipShows();
    ASSERT_TRUE(tip) << "the Cut button's tip never showed; the active window is " << QApplication::activeWindow()
                     << ", the X server's " << vyxtest::desktop::activeWindow() << ", the IDE " << window->winId()
                     << "; buttons held " << int(QGuiApplication::mouseButtons()) << ", the toolkit's tip \""
                     << QToolTip::text().toStdString() << "\" " << (QToolTip::isVisible() ? "shown" : "not shown");
    EXPECT_EQ(QApplication::focusWidget(), editor) << "the code does not have the keyboard";
    ASSERT_TRUE(vyxtest::desktop::pressChord(c.keys));
    vb::forms::Form* opened = shownWindow(QLatin1String(c.window));
    EXPECT_TRUE(opened) << c.window << " did not open; the tip is " << (tip && tip->isVisible() ? "shown" : "gone");
    vb::forms::Forms::Unload(QLatin1String(c.window));
    // The pointer leaves the button and its tip goes before the next chord.
    ASSERT_TRUE(restThePointerOnTheBareDesktop());
    ASSERT_TRUE(addintest::waitFor([] { return !QToolTip::isVisible(); }, 15000)) << "the tip stays";
  }
#endif
}

TEST_F(AcsFirstUseTest, CtrlShiftJInTheCodeWindowOpensTheLineJumpWindowWhichJumps) {
  vbe::VBComponent* comp = nullptr;
  vb::forms::Form* jump = nullptr;
  ASSERT_NO_FATAL_FAILURE(openLineJumpWindow(comp, jump));
  // The window is in front: its check finds it so and leaves it open.
  win32::TimerEngine::advance(700);
  QCoreApplication::processEvents();
  ASSERT_TRUE(vb::forms::Forms::Find(QStringLiteral("Frm_Jump")));
  QWidget* box = jump->window()->focusWidget();
  ASSERT_TRUE(box);
  QTest::keyClicks(box, QStringLiteral("12"));
  QTest::keyClick(box, Qt::Key_Return);
  QCoreApplication::processEvents();
  EXPECT_FALSE(vb::forms::Forms::Find(QStringLiteral("Frm_Jump")));
  const vbe::CodeSelection s = comp->CodeModule()->CodePane()->GetSelection();
  EXPECT_EQ(s.startLine, 12);
  EXPECT_EQ(s.endLine, 12);
}


// The line number box of the line-jump window takes digits only: a letter typed into it rings the desktop's bell once
// and is not typed, a digit rings nothing and is typed.
TEST_F(AcsFirstUseTest, ALetterTypedIntoTheLineNumberOfTheLineJumpWindowRingsTheBell) {
  vbe::VBComponent* comp = nullptr;
  vb::forms::Form* jump = nullptr;
  ASSERT_NO_FATAL_FAILURE(openLineJumpWindow(comp, jump));
  auto* box = jump->find<vb::forms::TextBox>(QStringLiteral("FTx_LinNo"));
  ASSERT_TRUE(box);
  QWidget* typed = jump->window()->focusWidget();
  ASSERT_TRUE(typed);
  const int before = win32::Sounds::bells();
  QTest::keyClick(typed, Qt::Key_X);
  QCoreApplication::processEvents();
  EXPECT_EQ(win32::Sounds::bells(), before + 1);
  EXPECT_EQ(box->Text(), QString());
  QTest::keyClick(typed, Qt::Key_7);
  QCoreApplication::processEvents();
  EXPECT_EQ(win32::Sounds::bells(), before + 1);
  EXPECT_EQ(box->Text(), QStringLiteral("7"));
}

// Ctrl+W in a code window splits it into two panes of the module: the first shows the caret's procedure from its
// comment header on with the caret on the declaration and has the keyboard again, the second keeps the caret's line.
// Ctrl+W once more leaves one pane.
TEST_F(AcsFirstUseTest, CtrlWSplitsTheCodeWindowAndLinesItsPanesUpOnTheCaretsProcedure) {
  ASSERT_TRUE(connectAndShowToolbar());
  vbe::VBComponent* comp = window->project()->VBComponents().Item(QStringLiteral("modCommon"));
  vbe::CodeModule* m = comp->CodeModule();
  host::CodeWindow* cw = window->codeWindow(comp);
  host::CodeEditor* editor = cw->editor();
  // The procedure under its three comment lines; the caret on its third statement.
  const int body = int(m->lineList().indexOf(QStringLiteral("Public Function CurrentUserName() As String"))) + 1;
  ASSERT_GT(body, 3);
  const int header = body - 3;
  ASSERT_TRUE(m->lines().at(header - 1).startsWith(QStringLiteral("'---")));
  const int caret = body + 3;
  ASSERT_EQ(clickOnLine(editor, m, caret), caret);
  const auto panesOfTheModule = [&] {
    std::vector<vbe::CodePane*> out;
    for (vbe::CodePane* p : window->vbe().CodePanes())
      if (p->CodeModule() == m) out.push_back(p);
    return out;
  };
  ASSERT_EQ(panesOfTheModule().size(), 1u);

  QTest::keyClick(editor, Qt::Key_W, Qt::ControlModifier);
  QCoreApplication::processEvents();
  EXPECT_TRUE(cw->isSplit());
  const std::vector<vbe::CodePane*> panes = panesOfTheModule();
  ASSERT_EQ(panes.size(), 2u) << shown.join(u'\n').toStdString();
  EXPECT_EQ(panes[0]->Window(), panes[1]->Window());  // one window, two panes
  EXPECT_EQ(panes[0]->TopLine(), header);
  EXPECT_EQ(panes[0]->GetSelection().startLine, body);
  const int top2 = panes[1]->TopLine();
  EXPECT_EQ(panes[1]->GetSelection().startLine, caret);
  EXPECT_LE(top2, caret);
  EXPECT_GT(top2 + panes[1]->CountOfVisibleLines(), caret);
  EXPECT_EQ(window->vbe().ActiveCodePane(), panes[0]);
  EXPECT_EQ(editor->window()->focusWidget(), editor);

  QTest::keyClick(editor, Qt::Key_W, Qt::ControlModifier);
  QCoreApplication::processEvents();
  EXPECT_FALSE(cw->isSplit());
  EXPECT_EQ(panesOfTheModule().size(), 1u);
  EXPECT_EQ(window->vbe().ActiveCodePane(), m->CodePane());
}

TEST_F(AcsFirstUseTest, TheToolbarFollowsCodeWindowsClosedAndOpenedByTheIde) {
  // The reference-chart button is offered while a code window is open: closing the last one takes it away, and
  // opening one again (F7, a menu: no click in the code window) brings it back at the next pointer move.
  ASSERT_TRUE(connectAndShowToolbar());
  QApplication::setActiveWindow(window.get());
  vbe::VBComponent* comp = window->project()->VBComponents().Item(QStringLiteral("modCommon"));
  const auto chart = bar(QStringLiteral("Vyx/Access"))->Controls().find(QStringLiteral("プロシージャ参照関係..."));
  ASSERT_TRUE(chart);
  int step = 0;
  const auto moveOver = [&](QWidget* w) {
    ++step;
    QTest::mouseMove(w, QPoint(30 + step, 20 + step));
    QCoreApplication::processEvents();
  };
  moveOver(window->codeWindow(comp)->editor()->viewport());
  EXPECT_TRUE(chart->Visible());
  window->mdiArea()->activeSubWindow()->close();
  QCoreApplication::processEvents();
  win32::TimerEngine::advance(1100);
  // The module picked in the project window, with no code window open.
  QTreeWidget* explorer = window->projectExplorer();
  const QList<QTreeWidgetItem*> items = explorer->findItems(QStringLiteral("modCommon"), Qt::MatchExactly | Qt::MatchRecursive);
  ASSERT_FALSE(items.isEmpty());
  explorer->scrollToItem(items.first());
  const QPoint on = explorer->visualItemRect(items.first()).center();
  QTest::mouseClick(explorer->viewport(), Qt::LeftButton, {}, on);
  moveOver(explorer->viewport());
  EXPECT_FALSE(chart->Visible());
  window->showCode(comp);
  moveOver(window->codeWindow(comp)->editor()->viewport());
  EXPECT_TRUE(chart->Visible());
}

TEST_F(AcsFirstUseTest, CtrlKOpensTheSnippetPickerBesideTheCaretFarDownTheModule) {
  ASSERT_TRUE(connectAndShowToolbar());
  // The snippet options filled in (user, company, a folder with one snippet), so the picker itself opens.
  const QString folder = snippetFolder();
  writeFile(dataFolder() + QStringLiteral("/DA-Snp.txt"), "Sato\tACME\t" + folder.toLocal8Bit() + "\t1\r\n");
  QApplication::setActiveWindow(window.get());
  vbe::VBComponent* comp = window->project()->VBComponents().Item(QStringLiteral("modCommon"));
  host::CodeWindow* cw = window->codeWindow(comp);
  host::CodeEditor* editor = cw->editor();
  editor->setFocus();
  QTest::mouseClick(editor->viewport(), Qt::LeftButton, {}, QPoint(40, 30));
  win32::TimerEngine::advance(1100);  // the first click analysed the project; the hook is back on its next check
  // A line far down, brought to the middle of the window: the caret is well below the window's top.
  const int line = 60;
  comp->CodeModule()->CodePane()->setTopLine(line - editor->visibleLineCount() / 2);
  comp->CodeModule()->CodePane()->SetSelection(line, 5, line, 5);
  QCoreApplication::processEvents();
  const QPoint caret = editor->viewport()->mapToGlobal(editor->cursorRect().topLeft());
  ASSERT_GT(caret.y() - cw->mapToGlobal(QPoint(0, 0)).y(), 4 * editor->fontMetrics().height());
  QTest::keyClick(editor, Qt::Key_K, Qt::ControlModifier);
  QCoreApplication::processEvents();
  vb::forms::Form* picker = vb::forms::Forms::Find(QStringLiteral("Frm_Snippet"));
  ASSERT_TRUE(picker && picker->Visible()) << shown.join(u'\n').toStdString();
  // The picker opens 18 pixels right of and 48 below the point the system gives for the caret (unless the screen's
  // edge pushes it back): the code window's rectangle, frame and caption included, plus the caret's place in its
  // client area.
  const QRect at = picker->window()->geometry();
  const QRect work = picker->window()->screen()->availableGeometry();
  auto* frame = qobject_cast<QMdiSubWindow*>(cw->parentWidget());
  ASSERT_TRUE(frame);
  win32::RECT framed{};
  ASSERT_TRUE(win32::GetWindowRect(win32::HWND(comp->CodeModule()->CodePane()->Window()->HWnd()), framed));
  const QPoint point = caret + QPoint(framed.left, framed.top) - cw->mapToGlobal(QPoint(0, 0));
  ASSERT_LT(point.y(), caret.y() - 10) << "the code window's rectangle has no caption";
  const QPoint expected(std::min(point.x() + 18, work.right() + 1 - at.width()),
                        std::min(point.y() + 48, work.bottom() + 1 - at.height()));
  EXPECT_NEAR(at.x(), expected.x(), 2) << "caret at " << caret.x() << "," << caret.y();
  EXPECT_NEAR(at.y(), expected.y(), 2) << "caret at " << caret.x() << "," << caret.y();
}

// A snippet inserted from the picker leaves the code window's caret where the insertion collapsed the selection: on
// the selection's first line at the column the selection started from, now the first line of the snippet. Lines
// wrapped by the snippet take the place of the selected ones; a snippet put above the selection pushes the selected
// lines down from under the caret. The caret is read from the editor, its line also from where the editor draws it.
TEST_F(AcsFirstUseTest, ASnippetInsertedFromThePickerLeavesTheCaretAtTheStartOfTheSelectionItCollapsed) {
  ASSERT_TRUE(connectAndShowToolbar());
  const QString folder = dir.path() + QStringLiteral("/Snippets");
  ASSERT_TRUE(QDir().mkpath(folder));
  writeFile(folder + QStringLiteral("/Wrap.snippet"),
            "<CodeSnippet><Header><Title>Wrap</Title><Description></Description></Header>"
            "<Code><![CDATA[If <@?Condition> Then\r\n<@INSERT OUTSIDE>\r\nEnd If]]></Code></CodeSnippet>");
  writeFile(folder + QStringLiteral("/Above.snippet"),
            "<CodeSnippet><Header><Title>Above</Title><Description></Description></Header>"
            "<Code><![CDATA[' <@?Note> was checked\r\n' here\r\n<@INSERT UPPERSIDE>]]></Code></CodeSnippet>");
  writeFile(dataFolder() + QStringLiteral("/DA-Snp.txt"), "Sato\tACME\t" + folder.toLocal8Bit() + "\t1\r\n");
  QApplication::setActiveWindow(window.get());
  vbe::VBComponent* comp = window->project()->VBComponents().Item(QStringLiteral("modCommon"));
  vbe::CodeModule* code = comp->CodeModule();
  host::CodeEditor* editor = window->codeWindow(comp)->editor();
  editor->setFocus();
  QTest::mouseClick(editor->viewport(), Qt::LeftButton, {}, QPoint(40, 30));
  win32::TimerEngine::advance(1100);  // the first click analysed the project; the hook is back on its next check
  const int first = int(code->lineList().indexOf(QStringLiteral("        CurrentUserName = m_UserName"))) + 1;
  ASSERT_GT(first, 0);
  ASSERT_EQ(code->Lines(first + 1, 1), QStringLiteral("        Exit Function"));

  struct Case {
    const char* name;
    const char* snippet;   // the picker's row
    int startColumn;       // the selection: from this column of the first line to column 1 two lines below
    QStringList expected;  // the code from the selection's first line on
  };
  const QStringList wrapped{QStringLiteral("        If d Then"), QStringLiteral("        CurrentUserName = m_UserName"),
                            QStringLiteral("        Exit Function"), QStringLiteral("        End If")};
  const QStringList above{QStringLiteral("' d was checked"), QStringLiteral("' here"),
                          QStringLiteral("        CurrentUserName = m_UserName"), QStringLiteral("        Exit Function")};
  const std::vector<Case> cases = {
      {"the selected lines wrapped", "DWrap.snippet", 1, wrapped},
      {"the selected lines wrapped from a column inside the first line", "DWrap.snippet", 11, wrapped},
      {"a snippet put above the selected lines", "DAbove.snippet", 9, above},
  };
  const QStringList original = code->lineList();
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    code->DeleteLines(1, code->CountOfLines());
    code->InsertLines(1, original.join(QStringLiteral("\r\n")));
    QApplication::setActiveWindow(window.get());
    editor->setFocus();
    code->CodePane()->SetSelection(first, k.startColumn, first + 2, 1);
    QTest::keyClick(editor, Qt::Key_K, Qt::ControlModifier);
    QCoreApplication::processEvents();
    vb::forms::Form* picker = vb::forms::Forms::Find(QStringLiteral("Frm_Snippet"));
    ASSERT_TRUE(picker && picker->Visible()) << shown.join(u'\n').toStdString();
    auto* list = picker->find<vb::forms::TreeView>(QStringLiteral("FTv_List"));
    auto* input = picker->find<vb::forms::TextBox>(QStringLiteral("FTx_KeyWd"), 0);
    ASSERT_TRUE(list && input);
    // The snippet's row clicked, Enter with its parameter still empty goes to the input; "d" typed there and
    // Ctrl+Enter inserts.
    QTreeView* view = list->view();
    const QModelIndex row = view->model()->index(list->Nodes().Item(QString::fromLatin1(k.snippet)).Index() - 1, 0);
    inEventLoop([&] { QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(row).center()); });
    inEventLoop([&] { QTest::keyClick(view, Qt::Key_Return); });
    ASSERT_TRUE(input->widget()->hasFocus());
    QTest::keyClicks(input->widget(), QStringLiteral("d"));
    inEventLoop([&] { QTest::keyClick(input->widget(), Qt::Key_Return, Qt::ControlModifier); });
    QCoreApplication::processEvents();
    ASSERT_FALSE(vb::forms::Forms::Find(QStringLiteral("Frm_Snippet"))) << shown.join(u'\n').toStdString();
    ASSERT_EQ(code->lineList().mid(first - 1, 4), k.expected);
    // The caret where the selection collapsed, with nothing selected: the pane and the editor agree.
    int sl = 0, sc = 0, el = 0, ec = 0;
    code->CodePane()->GetSelection(sl, sc, el, ec);
    EXPECT_EQ((std::array<int, 4>{sl, sc, el, ec}), (std::array<int, 4>{first, k.startColumn, first, k.startColumn}));
    const QTextCursor caret = editor->textCursor();
    EXPECT_FALSE(caret.hasSelection());
    EXPECT_EQ(caret.blockNumber() + 1, first);
    EXPECT_EQ(editor->cursorForPosition(editor->cursorRect().center()).blockNumber() + 1, first)
        << "the caret drawn on another line";
  }
}

TEST_F(AcsFirstUseTest, CtrlShiftWithTheSnippetKeysAsksForTheOptionsFirstThoughTheKeysComeUpBeforeThePickerIsActive) {
  // Ctrl+Shift with the picker's key asks for the snippet options first, also when Ctrl and Shift come up before the
  // window system activates the picker (a quick press: the key click lets go of all three at once). Ctrl+Shift+Insert
  // pastes nothing into the code window (there is no X selection), and the IDE keeps running.
  ASSERT_TRUE(connectAndShowToolbar());
  const QString folder = snippetFolder();
  writeFile(dataFolder() + QStringLiteral("/DA-Snp.txt"), "Sato\tACME\t" + folder.toLocal8Bit() + "\t1\r\n");
  if (QGuiApplication::clipboard()->supportsSelection()) QGuiApplication::clipboard()->clear(QClipboard::Selection);
  QApplication::setActiveWindow(window.get());
  vbe::VBComponent* comp = window->project()->VBComponents().Item(QStringLiteral("modCommon"));
  host::CodeEditor* editor = window->codeWindow(comp)->editor();
  editor->setFocus();
  QTest::mouseClick(editor->viewport(), Qt::LeftButton, {}, QPoint(40, 30));
  win32::TimerEngine::advance(1100);
  const QStringList before = comp->CodeModule()->lineList();
  for (const Qt::Key key : {Qt::Key_Insert, Qt::Key_K}) {
    SCOPED_TRACE(QKeySequence(QKeyCombination(Qt::ControlModifier | Qt::ShiftModifier, key)).toString().toStdString());
    QApplication::setActiveWindow(window.get());
    editor->setFocus();
    shown.clear();
    QTest::keyClick(editor, key, Qt::ControlModifier | Qt::ShiftModifier);
    vb::forms::Form* picker = nullptr;
    const auto pickerListed = [&] {
      picker = vb::forms::Forms::Find(QStringLiteral("Frm_Snippet"));
      auto* list = picker ? picker->find<vb::forms::TreeView>(QStringLiteral("FTv_List")) : nullptr;
      return picker && picker->Visible() && list && list->Nodes().Count() > 0;
    };
    EXPECT_TRUE(QTest::qWaitFor(pickerListed, 3000)) << shown.join(u'\n').toStdString();
    ASSERT_FALSE(shown.isEmpty());
    EXPECT_TRUE(shown.first().startsWith(QStringLiteral("Form:Frm_SniOpt:"))) << shown.join(u'\n').toStdString();
    ASSERT_TRUE(picker);
    // The first level: the folder's own snippet.
    auto* list = picker->find<vb::forms::TreeView>(QStringLiteral("FTv_List"));
    ASSERT_TRUE(list);
    EXPECT_EQ(list->Nodes().Item(1).Text(), QStringLiteral("Loop"));
    EXPECT_EQ(comp->CodeModule()->lineList(), before);
    vb::forms::Forms::Unload(*picker);
    QCoreApplication::processEvents();
  }
}


// Ctrl+Shift with a key of the digit row inserts the boilerplate text of that number into the code; Ctrl+Shift with
// the ' " key of a US keyboard inserts nothing, though Shift makes it type '"' as it makes the key 2 do on a Japanese
// keyboard. The keys come as the X server gives them: each with the code of its place.
TEST_F(AcsFirstUseTest, CtrlShiftWithTheQuoteKeyOfAUsKeyboardInsertsNoBoilerplateText) {
  ASSERT_TRUE(connectAndShowToolbar());
  vbe::VBComponent* comp = window->project()->VBComponents().Item(QStringLiteral("modCommon"));
  host::CodeEditor* editor = window->codeWindow(comp)->editor();
  vbe::CodeModule* m = comp->CodeModule();
  const int line = addintest::lineStarting(m, QStringLiteral("        m_UserName = Left$(buf, size - 1)"));
  ASSERT_GT(line, 0);
  ASSERT_EQ(clickOnLine(editor, m, line), line);
  const auto typeWithCtrlShift = [&](Qt::Key key, quint32 place, quint32 keysym, const QString& text) {
    const Qt::KeyboardModifiers both = Qt::ControlModifier | Qt::ShiftModifier;
    const auto send = [&](QEvent::Type type, int k, Qt::KeyboardModifiers mods, quint32 code, quint32 sym,
                          const QString& typed) {
      QKeyEvent e(type, k, mods, code, sym, 0, typed);
      QApplication::sendEvent(editor, &e);
    };
    send(QEvent::KeyPress, Qt::Key_Control, Qt::ControlModifier, 37, 0xffe3, {});
    send(QEvent::KeyPress, Qt::Key_Shift, both, 50, 0xffe1, {});
    send(QEvent::KeyPress, key, both, place, keysym, text);
    send(QEvent::KeyRelease, key, both, place, keysym, text);
    send(QEvent::KeyRelease, Qt::Key_Shift, Qt::ControlModifier, 50, 0xffe1, {});
    send(QEvent::KeyRelease, Qt::Key_Control, Qt::NoModifier, 37, 0xffe3, {});
    QCoreApplication::processEvents();
  };
  const QStringList before = m->lineList();
  typeWithCtrlShift(Qt::Key_QuoteDbl, 48, 0x22, QStringLiteral("\""));
  EXPECT_TRUE(m->lineList() == before) << "Ctrl+Shift+' changed the code to " << m->CountOfLines() << " lines";
  // The key 2 of a US keyboard, which types "@" with Shift, inserts the second text.
  typeWithCtrlShift(Qt::Key_At, 11, 0x40, QStringLiteral("@"));
  EXPECT_GT(m->lineList().size(), before.size()) << "Ctrl+Shift+2";
}

// Ctrl+Shift+K typed through the X server ten times in a row, each time followed by Esc twice: the options dialog
// asked for each time shows framed by the window manager, its frame centred over the IDE's main window, with its
// caption and its own width. The window manager frames the dialog while the picker it closes is still being taken
// down; the dialog stays where it was put all the same.
TEST_F(AcsFirstUseTest, TheOptionsDialogAskedForByCtrlShiftKShowsFramedOverTheIdeEachTime) {
  if (QGuiApplication::platformName() != QLatin1String("xcb")) GTEST_SKIP() << "framing needs a window manager";
#ifndef VYX_HAVE_XCB
  GTEST_SKIP() << "built without xcb: no input from the X server";
#else
  ASSERT_TRUE(connectAndShowToolbar());
  const QString folder = snippetFolder();
  // The options not filled in yet: the picker's keys ask for them, whichever modifiers the window system reports.
  writeFile(dataFolder() + QStringLiteral("/DA-Snp.txt"), "\t\t\t\r\n");
  vbe::VBComponent* comp = window->project()->VBComponents().Item(QStringLiteral("modCommon"));
  host::CodeEditor* editor = window->showCode(comp)->editor();
  QWidget* codeWindow = editor->window();
  codeWindow->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(codeWindow));
  ASSERT_TRUE(vyxtest::desktop::clickAt(editor->viewport()->mapToGlobal(QPoint(40, 30))));
  QTest::qWait(300);
  win32::TimerEngine::advance(1100);  // the first click analysed the project; the hook is back on its next check

  QStringList faults;
  int dialogs = 0;
  win32::ModalLoop::setRunner([&](const win32::ModalRequest& r) {
    shown << r.kind + QLatin1Char(':') + r.caption + QLatin1Char(':') + r.text;
    QPointer<vb::forms::Form> dialog = qobject_cast<vb::forms::Form*>(r.detail.value(QStringLiteral("form")).value<QObject*>());
    if (!dialog || dialog->Name() != QLatin1String("Frm_SniOpt")) return QVariant();
    const QString which = QStringLiteral("opening %1: ").arg(++dialogs);
    const auto exposed = [&] { return dialog && dialog->window()->windowHandle() && dialog->window()->windowHandle()->isExposed(); };
    if (!waitInModalLoop(exposed, 5000)) faults << which + QStringLiteral("never on screen");
    waitInModalLoop([] { return false; }, 700);  // the window manager's framing and the centring after it
    if (!dialog) return QVariant();
    QWidget* w = dialog->window();
    const QRect frame = w->frameGeometry();
    QWidget* ide = win32::WindowRegistry::instance().widgetOf(win32::GetWindowLong(dialog->hWnd(), win32::GWL_HWNDPARENT));
    if (frame.size() == w->size()) faults << which + QStringLiteral("not framed");
    if (!ide) faults << which + QStringLiteral("no owner");
    else {
      const QRect over = ide->frameGeometry();
      const double dx = frame.x() + frame.width() / 2.0 - (over.x() + over.width() / 2.0);
      const double dy = frame.y() + frame.height() / 2.0 - (over.y() + over.height() / 2.0);
      if (std::abs(dx) > 1 || std::abs(dy) > 1)
        faults << which + QStringLiteral("frame at %1,%2 %3x%4 over %5,%6 %7x%8")
                              .arg(frame.x()).arg(frame.y()).arg(frame.width()).arg(frame.height())
                              .arg(over.x()).arg(over.y()).arg(over.width()).arg(over.height());
    }
    if (w->windowTitle() != QStringLiteral(" スニペットオプション")) faults << which + QStringLiteral("caption ") + w->windowTitle();
    // Its own width, 7395 twips, within a pixel.
    if (std::abs(dialog->Width() - 7395) > 15) faults << which + QStringLiteral("width %1 twips").arg(dialog->Width());
    vyxtest::desktop::typeKeys({0xff1b /* Escape */});
    if (!waitInModalLoop([&] { return !dialog || !dialog->Visible(); }, 3000)) {
      faults << which + QStringLiteral("Esc left it open");
      if (dialog) vb::forms::Forms::Unload(*dialog);
    }
    return QVariant();
  });
  for (int i = 1; i <= 10; ++i) {
    ASSERT_TRUE(vyxtest::desktop::pressChord({0xffe3 /* Control_L */, 0xffe1 /* Shift_L */, 'k'}));
    QElapsedTimer waited;
    waited.start();
    while (dialogs < i && waited.elapsed() < 5000) {
      win32::TimerEngine::advance(100);
      QTest::qWait(50);
    }
    ASSERT_EQ(dialogs, i) << shown.join(u'\n').toStdString();
    // The second Esc closes the picker where it opened again after the dialog, and does nothing where it did not.
    QTest::qWait(300);
    vyxtest::desktop::typeKeys({0xff1b /* Escape */});
    QTest::qWait(300);
    if (vb::forms::Form* p = vb::forms::Forms::Find(QStringLiteral("Frm_Snippet"))) vb::forms::Forms::Unload(*p);
    win32::TimerEngine::advance(600);
    QCoreApplication::processEvents();
  }
  EXPECT_TRUE(faults.isEmpty()) << faults.join(u'\n').toStdString();
#endif
}

// "Excelにエクスポート" of the structure window's list menu puts the list on the clipboard and hands it to the
// spreadsheet through the link the connection sets up: the suite's program is started when it is found, and the user
// is told when it is not (the path of Excel cannot be found), or when it would not start.
TEST_F(AcsFirstUseTest, TheStructureListsExcelExportHandsTheCopyToTheSpreadsheetOrSaysWhy) {
  vb::forms::Form* structure = openStructureWindow();
  ASSERT_TRUE(structure) << shown.join(u'\n').toStdString();
  auto* modules = structure->find<vb::forms::ListView>(QStringLiteral("FLv_Modul"));
  ASSERT_TRUE(modules && modules->ListItems().Count() > 0);

  // The program's own message window: its lines kept, answered OK.
  QStringList said;
  win32::ModalLoop::setRunner([&](const win32::ModalRequest& r) {
    vb::forms::Form* box = vb::forms::Forms::Find(QStringLiteral("Frm_MsgBox"));
    if (r.kind != QLatin1String("Form") || r.caption != QLatin1String("Frm_MsgBox") || !box) return QVariant(1);
    QStringList lines;
    for (int i = 0; auto* line = box->find<vb::forms::Label>(QStringLiteral("FLb_Msg"), i); ++i) lines << line->Caption();
    said << lines.join(QLatin1Char('|'));
    box->CallByName(QStringLiteral("FBt_Buttun_Click"), {0});
    return QVariant();
  });
  // What would start is noted, not started: the start is then not confirmed.
  QStringList started;
  win32::setProcessLauncher([&](const QString& program, const QStringList& arguments, const QString&) {
    started << (QStringList{program} + arguments).join(QLatin1Char(' '));
    return std::optional<qint64>();
  });
  QStringList offered;
  vb::forms::setPopupRunner([&](QMenu& menu, const QPoint&) {
    for (QAction* a : menu.actions()) {
      if (!a->isVisible()) continue;
      offered << a->text();
      if (a->text() == QStringLiteral("Excelにエクスポート")) a->trigger();
    }
  });
  QApplication::clipboard()->clear();
  const QPoint at = modules->view()->visualRect(modules->model()->index(0, 0)).center();
  inEventLoop([&] { QTest::mouseClick(modules->view()->viewport(), Qt::RightButton, {}, at); });
  QCoreApplication::processEvents();
  vb::forms::setPopupRunner({});
  win32::setProcessLauncher({});

  EXPECT_TRUE(offered.contains(QStringLiteral("Excelにエクスポート"))) << offered.join(u'|').toStdString();
  EXPECT_TRUE(QApplication::clipboard()->text().contains(QStringLiteral("）内のモジュール情報")))
      << QApplication::clipboard()->text().left(40).toStdString();
  ASSERT_EQ(said.size(), 1) << said.join(u'\n').toStdString();
  if (started.isEmpty()) {
    EXPECT_TRUE(said[0].startsWith(QStringLiteral("Excel のパスを取得できません。"))) << said[0].toStdString();
  } else {
    EXPECT_TRUE(started[0].contains(QStringLiteral("--calc"))) << started[0].toStdString();
    EXPECT_TRUE(said[0].startsWith(QStringLiteral("Excel の起動を確認できませんでした。"))) << said[0].toStdString();
  }
}

// A common folder whose copy of the project's analysis file is newer but lacks its "Ver7" line: the first command
// loads the project's data, says that the common copy was not read, and once the user has answered (OK clicked, or
// Ctrl+Y typed) the command goes on: the search window opens. The common copy is kept aside.
class AcsCommonCopyTest : public AcsFirstUseTest {
 protected:
  // The common folder named in the data folder's list, holding a copy of the project's file without the marker
  // line, newer than the project's own (which is not there yet); the copy's path.
  QString unmarkedCommonCopy() {
    // The add-in reads the common folder's name once while it is loaded, and stays loaded in this process: it reads
    // it again here as a program started afresh does.
    if (void* loaded = dlopen(VYX_ADDIN_ACS, RTLD_NOW | RTLD_NOLOAD)) {
      if (auto* folder = static_cast<QString*>(dlsym(loaded, "_ZN10Mod_SysInf9MSI_CmnFdE"))) folder->clear();
      dlclose(loaded);
    }
    const QString common = dir.path() + QStringLiteral("/common");
    EXPECT_TRUE(QDir().mkpath(common));
    EXPECT_TRUE(QDir().mkpath(dataFolder()));
    writeFile(dataFolder() + QStringLiteral("/CommonAFL.txt"), common.toLocal8Bit() + "\r\n");
    const QString shared = common + QLatin1Char('/') + window->project()->Name() + QStringLiteral(".KJH");
    writeFile(shared, "T1shared words\r\nnot an analysis file\r\n");
    return shared;
  }
  void TearDown() override {
#ifdef VYX_HAVE_XCB
    user_.stop();
#endif
    QFile::remove(dataFolder() + QStringLiteral("/CommonAFL.txt"));
    AcsFirstUseTest::TearDown();
  }
  // The lines of the program's own message window.
  static QString messageOf(vb::forms::Form& box) {
    QStringList lines;
    for (int i = 0; auto* line = box.find<vb::forms::Label>(QStringLiteral("FLb_Msg"), i); ++i) lines << line->Caption();
    return lines.join(QLatin1Char('|'));
  }
#ifdef VYX_HAVE_XCB
  // Connected on the real clock, the program's message windows in modal loops of their own, the IDE active: each
  // message window, once in front, has its lines kept in `answered` and is answered by Ctrl+Y typed through the X
  // server a moment later, as a hand answers it; then the toolbar's command `caption` clicked.
  bool runAnsweringByCtrlY(const QString& caption) {
    win32::TimerEngine::useRealClock();
    win32::ModalLoop::setRunner({});
    if (!connectAndShowToolbar()) return false;
    QTest::qWait(1500);  // the hook's checks on the real clock
    window->activateWindow();
    if (!QTest::qWaitForWindowActive(window.get())) return false;
    user_.setInterval(20);
    QObject::connect(&user_, &QTimer::timeout, [this] {
      vb::forms::Form* box = vb::forms::Forms::Find(QStringLiteral("Frm_MsgBox"));
      if (!box || !box->Visible() || !box->window()->isActiveWindow() || lastAnswered_ == box) return;
      lastAnswered_ = box;
      answered << messageOf(*box);
      QTimer::singleShot(200, [] { vyxtest::desktop::pressChord({0xffe3 /* Control_L */, 'y'}); });
    });
    user_.start();
    const auto toolbar = bar(QStringLiteral("Vyx/Access"));
    const auto control = toolbar ? toolbar->Controls().find(caption) : nullptr;
    if (!control) return false;
    inEventLoop([&] { control->Execute(); });
    return true;
  }
  QStringList answered;
  QTimer user_;
  QPointer<vb::forms::Form> lastAnswered_;
#endif
  void searchAfterTheAnswer(bool typed) {
    const QString shared = unmarkedCommonCopy();
    QStringList said;
    win32::ModalLoop::setRunner([&](const win32::ModalRequest& r) {
      vb::forms::Form* box = vb::forms::Forms::Find(QStringLiteral("Frm_MsgBox"));
      if (r.kind != QLatin1String("Form") || r.caption != QLatin1String("Frm_MsgBox") || !box) {
        shown << r.kind + QLatin1Char(':') + r.caption + QLatin1Char(':') + r.text;
        return QVariant(1);
      }
      said << messageOf(*box);
      if (typed) QTest::keyClick(box->window(), Qt::Key_Y, Qt::ControlModifier);
      else box->CallByName(QStringLiteral("FBt_Buttun_Click"), {0});
      return QVariant();
    });
    ASSERT_TRUE(connectAndShowToolbar());
    window->activateWindow();
    QCoreApplication::processEvents();
    ASSERT_TRUE(runCommand(QStringLiteral("検索...")));
    win32::TimerEngine::advance(300);
    QCoreApplication::processEvents();

    ASSERT_EQ(said.size(), 1) << said.join(u'\n').toStdString();
    EXPECT_TRUE(said[0].contains(QStringLiteral("「Ver7」の行がない"))) << said[0].toStdString();
    EXPECT_TRUE(QFileInfo::exists(shared + QStringLiteral(".damaged")));
    vb::forms::Form* search = vb::forms::Forms::Find(QStringLiteral("Frm_Search"));
    EXPECT_TRUE(search && search->Visible()) << shown.join(u'\n').toStdString();
  }
};

TEST_F(AcsCommonCopyTest, ACommandGoesOnAfterTheMessageAboutACommonCopyWithoutItsMarkerLineAnsweredByClick) {
  searchAfterTheAnswer(false);
}

TEST_F(AcsCommonCopyTest, ACommandGoesOnAfterTheMessageAboutACommonCopyWithoutItsMarkerLineAnsweredByKey) {
  searchAfterTheAnswer(true);
}

// Unloaded and loaded again in the same IDE through the add-in manager, the add-in reads the active project's
// analysis file afresh at its first command, as at its first connection: the common copy without its marker line
// that appeared meanwhile is met and said.
TEST_F(AcsCommonCopyTest, AConnectionAgainInTheSameIdeReadsTheProjectsAnalysisFileAgain) {
  ASSERT_TRUE(connectAndShowToolbar());
  window->activateWindow();
  QCoreApplication::processEvents();
  ASSERT_TRUE(runCommand(QStringLiteral("検索...")));
  win32::TimerEngine::advance(300);
  QCoreApplication::processEvents();
  window->addIns().disconnect(addin);
  addin = nullptr;
  // What the host's event loop does between two connections: pending window events, then deferred deletions.
  QCoreApplication::processEvents();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  // The project's own file that the first connection wrote at its end, an hour before the common copy appears.
  QFile own(QFileInfo(window->project()->FileName()).absolutePath() + QLatin1Char('/') + window->project()->Name() +
            QStringLiteral(".KJH"));
  ASSERT_TRUE(own.open(QIODevice::ReadWrite)) << own.fileName().toStdString();
  ASSERT_TRUE(own.setFileTime(QDateTime::currentDateTime().addSecs(-3600), QFileDevice::FileModificationTime));
  own.close();
  searchAfterTheAnswer(false);
}

// The same on the desktop, the message window in a modal loop of its own on the real clock, answered by Ctrl+Y
// typed through the X server as a hand types it once the window is in front.
TEST_F(AcsCommonCopyTest, ACommandGoesOnAfterTheMessageAboutACommonCopyWithoutItsMarkerLineOnTheDesktop) {
  if (QGuiApplication::platformName() != QLatin1String("xcb")) GTEST_SKIP() << "keys from the X server need X";
#ifndef VYX_HAVE_XCB
  GTEST_SKIP() << "built without xcb: no input from the X server";
#else
  const QString shared = unmarkedCommonCopy();
  ASSERT_TRUE(runAnsweringByCtrlY(QStringLiteral("検索...")));
  const auto shownSearch = [] {
    vb::forms::Form* f = vb::forms::Forms::Find(QStringLiteral("Frm_Search"));
    return f && f->Visible();
  };
  EXPECT_TRUE(addintest::waitFor(shownSearch, 10000)) << answered.join(u'\n').toStdString();
  ASSERT_EQ(answered.size(), 1);
  EXPECT_TRUE(answered[0].contains(QStringLiteral("「Ver7」の行がない"))) << answered[0].toStdString();
  EXPECT_FALSE(vb::forms::Forms::Find(QStringLiteral("Frm_MsgBox")));
  EXPECT_TRUE(QFileInfo::exists(shared + QStringLiteral(".damaged")));
#endif
}

// The full re-analysis as the first command: its question answered Yes and the message about the common copy
// answered, both by Ctrl+Y typed through the X server, the analysis goes on and the project's own analysis file is
// written with every module when the add-in ends.
TEST_F(AcsCommonCopyTest, AFullAnalysisGoesOnAfterTheMessageAboutACommonCopyWithoutItsMarkerLineOnTheDesktop) {
  if (QGuiApplication::platformName() != QLatin1String("xcb")) GTEST_SKIP() << "keys from the X server need X";
#ifndef VYX_HAVE_XCB
  GTEST_SKIP() << "built without xcb: no input from the X server";
#else
  unmarkedCommonCopy();
  ASSERT_TRUE(runAnsweringByCtrlY(QStringLiteral("プロジェクト情報取得")));
  addintest::waitFor([] { return !vb::forms::Forms::Find(QStringLiteral("Frm_GetIf")) &&
                                 !vb::forms::Forms::Find(QStringLiteral("Frm_MsgBox")); }, 20000);
  QTest::qWait(500);
  ASSERT_EQ(answered.size(), 2) << answered.join(u'\n').toStdString();
  EXPECT_TRUE(answered[1].contains(QStringLiteral("「Ver7」の行がない"))) << answered[1].toStdString();
  window->addIns().disconnect(addin);
  addin = nullptr;
  QFile own(QFileInfo(window->project()->FileName()).absolutePath() + QLatin1Char('/') + window->project()->Name() +
            QStringLiteral(".KJH"));
  ASSERT_TRUE(own.open(QIODevice::ReadOnly)) << own.fileName().toStdString();
  const QByteArray text = own.readAll();
  EXPECT_TRUE(text.contains("#MdlmodCommon")) << text.left(300).toStdString();
#endif
}

// Ctrl+L and Alt+L typed in a list of the structure window switch its mode once each, however quickly the window
// system hands over the key releases.
TEST_F(AcsFirstUseTest, CtrlLOrAltLTypedInAListOfTheStructureWindowSwitchesItsModeOnce) {
  if (QGuiApplication::platformName() != QLatin1String("xcb")) GTEST_SKIP() << "keys from the X server need X";
#ifndef VYX_HAVE_XCB
  GTEST_SKIP() << "built without xcb: no input from the X server";
#else
  vb::forms::Form* structure = openStructureWindow();
  ASSERT_TRUE(structure) << shown.join(u'\n').toStdString();
  const QStringList faults = addintest::structureModeKeyFaults(*structure);
  EXPECT_TRUE(faults.isEmpty()) << faults.join(u'\n').toStdString();
#endif
}

// The structure window's mode switched by Ctrl+L typed through the X server with the pointer resting on its list,
// and by a click on the mode button itself: the button shows the caption of the other mode at once, as the X server
// shows it, the same as once the pointer moves, and not the caption it had.
TEST_F(AcsFirstUseTest, TheStructureWindowsModeButtonShowsItsNewCaptionAsSoonAsTheModeSwitches) {
  if (QGuiApplication::platformName() != QLatin1String("xcb")) GTEST_SKIP() << "keys from the X server need X";
#ifndef VYX_HAVE_XCB
  GTEST_SKIP() << "built without xcb: no input from the X server";
#else
  namespace desk = vyxtest::desktop;
  vb::forms::Form* structure = openStructureWindow();
  ASSERT_TRUE(structure) << shown.join(u'\n').toStdString();
  auto* button = structure->find<vb::forms::CommandButton>(QStringLiteral("FBt_List"));
  auto* face = structure->find<vb::forms::PictureBox>(QStringLiteral("IB_FBt_List"));
  ASSERT_TRUE(button && face && face->widget());
  const auto activate = [](QWidget* w) {
    w->activateWindow();
    return addintest::waitFor([w] {
      win32::TimerEngine::advance(100);
      return desk::activeWindow() == quint32(w->winId());
    }, 5000);
  };
  // The button as the X server shows it, grabbed from the screen where it stands.
  const auto shownButton = [face] {
    QWidget* w = face->widget();
    const QPoint at = w->mapToGlobal(QPoint(0, 0));
    return QGuiApplication::primaryScreen()->grabWindow(0, at.x(), at.y(), w->width(), w->height()).toImage();
  };
  ASSERT_TRUE(activate(structure->window())) << "the structure window never became active";
  struct Way {
    const char* name;
    bool byKey;
  };
  for (const Way& way : {Way{"Ctrl+L", true}, Way{"Ctrl+L again", true}, Way{"a click on the button", false}}) {
    SCOPED_TRACE(way.name);
    QWidget* list = nullptr;
    for (const char* name : {"FLv_Modul", "FLv_Membr"})
      if (auto* l = structure->find<vb::forms::ListView>(QLatin1String(name)); l && l->Visible() && !list) list = l->view();
    ASSERT_TRUE(list) << "no list shown";
    // The pointer comes to rest where the user left it: on the list for the key, on the button for the click.
    QWidget* rest = way.byKey ? list : face->widget();
    ASSERT_TRUE(desk::moveTo(rest->mapToGlobal(rest->rect().center())));
    if (way.byKey) list->setFocus();
    QTest::qWait(400);
    const QImage before = shownButton();
    const QString captionBefore = button->Caption();
    if (way.byKey) ASSERT_TRUE(desk::pressChord({0xffe3 /* Control_L */, 'l'})) << "the X server makes no input";
    else ASSERT_TRUE(desk::clickAt(rest->mapToGlobal(rest->rect().center())));
    ASSERT_TRUE(addintest::waitFor([&] { return button->Caption() != captionBefore; }, 3000)) << "the mode did not switch";
    // A moment passes, as on the desktop: the add-in's timers run meanwhile, the pointer resting where it was.
    addintest::waitFor([] {
      win32::TimerEngine::advance(100);
      return false;
    }, 800);
    const QImage switched = shownButton();
    // The pointer moved by a pixel, still over what it rested on: the button as the window draws it then.
    ASSERT_TRUE(desk::moveTo(rest->mapToGlobal(rest->rect().center()) + QPoint(1, 0)));
    addintest::waitFor([] {
      win32::TimerEngine::advance(100);
      return false;
    }, 400);
    const QImage moved = shownButton();
    vyxtest::keep(before, QStringLiteral("structure-mode-button-before-") + QString::number(int(way.byKey)));
    vyxtest::keep(switched, QStringLiteral("structure-mode-button-switched-") + QString::number(int(way.byKey)));
    vyxtest::keep(moved, QStringLiteral("structure-mode-button-moved-") + QString::number(int(way.byKey)));
    EXPECT_GE(vyxtest::colours(moved), 3) << "no face drawn";
    EXPECT_FALSE(switched == before) << "the button still shows its old caption " << captionBefore.toStdString();
    EXPECT_TRUE(switched == moved) << "the button shows another caption than it does once the pointer moves ("
                                   << button->Caption().toStdString() << ")";
  }
#endif
}
}  // namespace

namespace {

// The line of a module holding a text; 0 when none does.
int lineWith(vbe::CodeModule* m, const QString& text) {
  for (int i = 1; i <= m->CountOfLines(); ++i)
    if (m->Lines(i, 1) == text) return i;
  return 0;
}

// The shown view of the control-structure window.
vb::forms::RichTextBox* shownOutline(vb::forms::Form& f) {
  for (vb::forms::Control* c : f.elements(QStringLiteral("FRt_Result")))
    if (auto* box = dynamic_cast<vb::forms::RichTextBox*>(c); box && box->Visible()) return box;
  return nullptr;
}

TEST_F(AcsFirstUseTest, TheCodeChangedBannerShowsOnlyAfterTheCodeChangedSinceTheSearch) {
  ASSERT_TRUE(connectAndShowToolbar());
  addintest::AddinClock clock(QStringLiteral(VYX_ADDIN_ACS));
  ASSERT_TRUE(clock.ok());
  vbe::VBComponent* comp = window->project()->VBComponents().Item(QStringLiteral("modCommon"));
  host::CodeEditor* editor = clickIntoCode(comp);
  inEventLoop([&] { QTest::keyClick(editor, Qt::Key_F, Qt::ControlModifier | Qt::ShiftModifier); });
  QCoreApplication::processEvents();
  vb::forms::Form* search = vb::forms::Forms::Find(QStringLiteral("Frm_Search"));
  ASSERT_TRUE(search && search->Visible()) << shown.join(u'\n').toStdString();
  auto* banner = search->find<vb::forms::Control>(QStringLiteral("FPc_ChgMM"));
  auto* counter = search->find<vb::forms::Control>(QStringLiteral("FPc_HitCn"));
  ASSERT_TRUE(banner && counter);
  // No hit: the notice, and no banner over it.
  addintest::searchByStartButton(search, QStringLiteral("NoSuchWordAnywhere"), clock);
  ASSERT_FALSE(counter->Visible());
  addintest::ticks(clock);
  EXPECT_FALSE(banner->Visible());
  addintest::searchByStartButton(search, QStringLiteral("CurrentUserName"), clock);
  ASSERT_TRUE(counter->Visible()) << shown.join(u'\n').toStdString();
  addintest::ticks(clock);
  EXPECT_FALSE(banner->Visible());
  // A line typed into the function, then back to the search window by a click on its status bar.
  vbe::CodeModule* m = comp->CodeModule();
  const int body = m->ProcBodyLine(QStringLiteral("CurrentUserName"), vbe::vbext_pk_Proc);
  ASSERT_GT(body, 0);
  addintest::typeLineThenBackToSearch(window.get(), editor, m, body + 1, search, clock);
  EXPECT_TRUE(banner->Visible());
}

// A procedure typed key by key below the module's last one, its header, Enter and a first statement: the IDE takes
// the header line in only when Enter leaves it, so the edits recorded while it is typed belong to the procedure the
// line stood in, and none to a procedure named by a part of the header. Ctrl+B then steps back from the new
// procedure to the edit made before it, and the analysis file written at the end names no member that never existed.
TEST_F(AcsFirstUseTest, AProcedureTypedKeyByKeyLeavesNoMemberNamedByAPartOfItsHeader) {
  ASSERT_TRUE(connectAndShowToolbar());
  vbe::VBComponent* comp = window->project()->VBComponents().Item(QStringLiteral("modCommon"));
  vbe::CodeModule* m = comp->CodeModule();
  host::CodeEditor* editor = clickIntoCode(comp);
  // An edit in a procedure first: a blank typed at the end of its first statement and taken away again.
  const int edited = m->ProcBodyLine(QStringLiteral("CurrentUserName"), vbe::vbext_pk_Proc) + 1;
  ASSERT_EQ(clickOnLine(editor, m, edited), edited);
  QTest::keyClick(editor, Qt::Key_End);
  QTest::keyClick(editor, Qt::Key_Space);
  QTest::keyClick(editor, Qt::Key_Backspace);
  // Then the new procedure at the end of the module.
  QTest::keyClick(editor, Qt::Key_End, Qt::ControlModifier);
  QTest::keyClick(editor, Qt::Key_Return);
  QTest::keyClick(editor, Qt::Key_Return);
  const QString header = QStringLiteral("Sub Save_Current()");
  for (const QChar ch : header) {
    QTest::keyClicks(editor, QString(ch));
    win32::TimerEngine::advance(300);
    QCoreApplication::processEvents();
  }
  QTest::keyClick(editor, Qt::Key_Return);
  QTest::keyClicks(editor, QStringLiteral("x = 1"));
  const int headerLine = addintest::lineStarting(m, header);
  ASSERT_GT(headerLine, edited);
  ASSERT_EQ(m->CodePane()->GetSelection().startLine, headerLine + 1);
  // B pressed three times with Ctrl held steps back through the places edited, the newest first, and reaches the
  // procedure edited before.
  const auto send = [&](QEvent::Type type, int k, Qt::KeyboardModifiers mods, quint32 code, quint32 sym,
                        const QString& typed) {
    QKeyEvent e(type, k, mods, code, sym, 0, typed);
    QApplication::sendEvent(editor, &e);
    QCoreApplication::processEvents();
  };
  QList<int> steps;
  send(QEvent::KeyPress, Qt::Key_Control, Qt::ControlModifier, 37, 0xffe3, {});
  for (int i = 0; i < 3; ++i) {
    send(QEvent::KeyPress, Qt::Key_B, Qt::ControlModifier, 56, 0x62, QStringLiteral("\x02"));
    send(QEvent::KeyRelease, Qt::Key_B, Qt::ControlModifier, 56, 0x62, QStringLiteral("\x02"));
    steps << m->CodePane()->GetSelection().startLine;
  }
  send(QEvent::KeyRelease, Qt::Key_Control, Qt::NoModifier, 37, 0xffe3, {});
  EXPECT_EQ(steps.front(), headerLine + 1);
  EXPECT_TRUE(steps.contains(edited)) << "the caret after each Ctrl+B: " << steps.at(0) << ' ' << steps.at(1) << ' '
                                      << steps.at(2) << "; the edit before: " << edited;
  // The analysis file names the new procedure, and no part of its name.
  window->addIns().disconnect(addin);
  addin = nullptr;
  QFile file(QFileInfo(window->project()->FileName()).absolutePath() + QLatin1Char('/') + window->project()->Name() +
             QStringLiteral(".KJH"));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << file.fileName().toStdString();
  const QStringList records = QString::fromLatin1(file.readAll()).split(u'\n');
  // Member stamps ("P") and change-history items ("S") of the module, by member.
  QSet<QString> members;
  for (const QString& r : records) {
    const qsizetype at = r.indexOf(QStringLiteral("modCommon."));
    if ((r.startsWith(u'P') || r.startsWith(u'S')) && at > 0) members << r.mid(at + 10).trimmed();
  }
  const QString name = QStringLiteral("Save_Current");
  EXPECT_TRUE(members.contains(name)) << records.join(u'\n').toStdString();
  for (qsizetype n = 1; n < name.size(); ++n) EXPECT_FALSE(members.contains(name.left(n))) << name.left(n).toStdString();
  EXPECT_FALSE(QFileInfo(dataFolder() + QStringLiteral("/Logfile.txt")).exists());
}

}  // namespace

// The code-formatting command run in the code window re-indents the procedure the control-structure window shows,
// and the window draws its outline again: an edit first shows the code-changed banner at the focus timer's tick,
// the command's rebuild takes it away, and later ticks keep the new outline.
TEST_F(AcsFirstUseTest, FormattingTheShownProcedureRebuildsItsOutline) {
  ASSERT_TRUE(connectAndShowToolbar());
  QApplication::setActiveWindow(window.get());
  vbe::VBComponent* comp = window->project()->VBComponents().Item(QStringLiteral("modCommon"));
  vbe::CodeModule* m = comp->CodeModule();
  const int ifLine = lineWith(m, QStringLiteral("    If GetUserName(buf, size) <> 0 Then"));
  ASSERT_GT(ifLine, 0);
  m->ReplaceLine(ifLine, QStringLiteral("If GetUserName(buf, size) <> 0 Then"));  // out of step, as users leave it
  host::CodeEditor* editor = window->codeWindow(comp)->editor();
  window->activateWindow();
  editor->setFocus();
  QCoreApplication::processEvents();
  // A click on the line puts the caret into the procedure; the hook sees it.
  m->CodePane()->SetSelection(ifLine, 1, ifLine, 1);
  QCoreApplication::processEvents();
  QTest::mouseClick(editor->viewport(), Qt::LeftButton, {}, editor->cursorRect().center());
  win32::TimerEngine::advance(1100);
  QCoreApplication::processEvents();
  ASSERT_EQ(m->CodePane()->GetSelection().startLine, ifLine);

  ASSERT_TRUE(runCommand(QStringLiteral("コード制御構造...")));
  vb::forms::Form* ctl = vb::forms::Forms::Find(QStringLiteral("Frm_Control"));
  ASSERT_TRUE(ctl && ctl->Visible()) << shown.join(u'\n').toStdString();
  vb::forms::RichTextBox* box = shownOutline(*ctl);
  ASSERT_TRUE(box);
  EXPECT_TRUE(box->Text().contains(QStringLiteral("|If GetUserName"))) << box->Text().toStdString();
  auto* banner = ctl->find<vb::forms::PictureBox>(QStringLiteral("FPc_ChgMM"));
  ASSERT_TRUE(banner);
  EXPECT_FALSE(banner->Visible());

  // Typing in the procedure, back in the code window; the pointer then moves over the window, whose next tick
  // shows the banner.
  QApplication::setActiveWindow(window.get());
  editor->setFocus();
  QTest::mouseClick(editor->viewport(), Qt::LeftButton, {}, QPoint(40, 30));
  win32::TimerEngine::advance(1100);  // the click analysed the project; the hook is back on its next check
  const int last = lineWith(m, QStringLiteral("    CurrentUserName = m_UserName"));
  ASSERT_GT(last, 0);
  m->CodePane()->SetSelection(last, 33, last, 33);
  QTest::keyClick(editor, Qt::Key_Space);
  ASSERT_EQ(m->Lines(last, 1), QStringLiteral("    CurrentUserName = m_UserName "));
  win32::TimerEngine::advance(1100);
  QCoreApplication::processEvents();
  EXPECT_FALSE(banner->Visible());
  QTest::mouseMove(box->widget(), QPoint(30, 30));
  QTest::mouseMove(box->widget(), QPoint(40, 40));
  win32::TimerEngine::advance(1100);
  QCoreApplication::processEvents();
  EXPECT_TRUE(banner->Visible()) << shown.join(u'\n').toStdString();

  // Ctrl+6: the procedure is re-indented and its outline drawn again, without the banner.
  m->CodePane()->SetSelection(ifLine, 1, ifLine, 1);
  QTest::keyClick(editor, Qt::Key_6, Qt::ControlModifier);
  QCoreApplication::processEvents();
  EXPECT_EQ(m->Lines(ifLine, 1), QStringLiteral("    If GetUserName(buf, size) <> 0 Then"));
  box = shownOutline(*ctl);
  ASSERT_TRUE(box);
  EXPECT_FALSE(box->Text().contains(QStringLiteral("|If GetUserName"))) << box->Text().toStdString();
  EXPECT_TRUE(box->Text().contains(QStringLiteral("|    If GetUserName"))) << box->Text().toStdString();
  EXPECT_FALSE(banner->Visible());
  win32::TimerEngine::advance(1100);
  QCoreApplication::processEvents();
  EXPECT_FALSE(banner->Visible());
  EXPECT_TRUE(shownOutline(*ctl)->Text().contains(QStringLiteral("|    If GetUserName")));
  EXPECT_FALSE(QFileInfo(dataFolder() + QStringLiteral("/Logfile.txt")).exists());
}

// The control-information window follows the selection: a control clicked in the host's designer reaches its list
// when the button comes up there, and a control name selected in the form's code reaches it through the
// focus timer's tick once the pointer is over the window. The window stays bound to its form through the ticks,
// and another module in front closes it.
TEST_F(AcsFirstUseTest, TheControlInformationFollowsTheDesignerAndTheCode) {
  ASSERT_TRUE(connectAndShowToolbar());
  host::AccessMainWindow* access = window->accessWindow();
  ASSERT_TRUE(access);
  ASSERT_TRUE(access->openInDesign(QStringLiteral("受注入力"), false));
  vbe::VBComponent* comp = window->project()->VBComponents().Item(QStringLiteral("Form_受注入力"));
  host::DesignerView* designer = window->designerView(comp);
  ASSERT_TRUE(designer);
  // The form's code in the IDE, where the command is offered.
  host::CodeEditor* editor = clickIntoCode(comp);
  ASSERT_TRUE(runCommand(QStringLiteral("コントロール情報...")));
  QPointer<vb::forms::Form> info = vb::forms::Forms::Find(QStringLiteral("Frm_Inform"));
  ASSERT_TRUE(info && info->Visible()) << shown.join(u'\n').toStdString();
  auto* list = info->find<vb::forms::ListView>(QStringLiteral("FLv_Cntrl"));
  auto* events = info->find<vb::forms::ListView>(QStringLiteral("FLv_Event"));
  ASSERT_TRUE(list && events);
  const auto selected = [&] { return list->SelectedItem() ? list->SelectedItem()->Text().trimmed() : QString(); };
  const auto eventNames = [&] {
    QStringList out;
    for (int i = 1; i <= events->ListItems().Count(); ++i) out << events->ListItems().Item(i).Text().trimmed();
    return out;
  };
  const auto tick = [&] {
    win32::TimerEngine::advance(1100);
    QCoreApplication::processEvents();
  };
  tick();
  ASSERT_TRUE(info) << "the window closed itself";
  ASSERT_GT(list->ListItems().Count(), 10);

  // A click in the designer, in Access's window: the list follows when the button comes up there.
  access->activateWindow();
  QApplication::setActiveWindow(access);
  const QRect at = designer->controlRect(QStringLiteral("cbo得意先"));
  ASSERT_FALSE(at.isEmpty());
  QWidget* target = designer->childAt(at.center()) ? designer->childAt(at.center()) : designer;
  QTest::mouseClick(target, Qt::LeftButton, {}, target->mapFrom(designer, at.center()));
  QCoreApplication::processEvents();
  EXPECT_EQ(selected(), QStringLiteral("cbo得意先"));
  EXPECT_TRUE(eventNames().contains(QStringLiteral("AfterUpdate"))) << eventNames().join(u' ').toStdString();
  tick();
  ASSERT_TRUE(info);
  EXPECT_EQ(selected(), QStringLiteral("cbo得意先"));

  // In the form's code: a control's name selected, then the pointer moves over the window and the timer ticks.
  QApplication::setActiveWindow(window.get());
  editor->setFocus();
  vbe::CodeModule* m = comp->CodeModule();
  const int line = lineWith(m, QStringLiteral("Private Sub cmd得意先検索_Click()"));
  ASSERT_GT(line, 0);
  m->CodePane()->SetSelection(line, 13, line, 20);
  QCoreApplication::processEvents();
  EXPECT_EQ(selected(), QStringLiteral("cbo得意先"));  // nothing yet: the timer has not ticked
  QTest::mouseMove(list->view()->viewport(), QPoint(20, 20));
  QTest::mouseMove(list->view()->viewport(), QPoint(30, 30));
  tick();
  ASSERT_TRUE(info);
  EXPECT_EQ(selected(), QStringLiteral("cmd得意先検索"));
  EXPECT_TRUE(eventNames().contains(QStringLiteral("Click"))) << eventNames().join(u' ').toStdString();
  if (const QString folder = qEnvironmentVariable("VYX_SHOTS"); !folder.isEmpty())
    info->window()->grab().save(folder + QStringLiteral("/host-Frm_Inform-selection.png"));

  // Another module's code in front: the window closes.
  QApplication::setActiveWindow(window.get());
  host::CodeEditor* other = window->showCode(window->project()->VBComponents().Item(QStringLiteral("modCommon")))->editor();
  other->setFocus();
  QTest::mouseClick(other->viewport(), Qt::LeftButton, {}, QPoint(40, 30));
  tick();
  tick();
  EXPECT_FALSE(vb::forms::Forms::Find(QStringLiteral("Frm_Inform")));
  EXPECT_FALSE(QFileInfo(dataFolder() + QStringLiteral("/Logfile.txt")).exists());
}

// The definitions window opens from the toolbar and follows the caret: a click into another procedure of the code
// window lists that procedure's definitions; the control-structure window then selects the outline line of a
// click in the procedure it shows.
TEST_F(AcsFirstUseTest, TheDefinitionsAndTheOutlineFollowTheCaret) {
  ASSERT_TRUE(connectAndShowToolbar());
  QApplication::setActiveWindow(window.get());
  vbe::VBComponent* comp = window->project()->VBComponents().Item(QStringLiteral("modCommon"));
  vbe::CodeModule* m = comp->CodeModule();
  host::CodeEditor* editor = window->codeWindow(comp)->editor();
  const int inUser = lineWith(m, QStringLiteral("    Dim buf As String, size As Long"));
  const int inNull = lineWith(m, QStringLiteral("        NullTo = defaultValue"));
  ASSERT_GT(inUser, 0);
  ASSERT_GT(inNull, 0);
  ASSERT_EQ(clickOnLine(editor, m, inUser), inUser);
  ASSERT_TRUE(runCommand(QStringLiteral("変数・定数定義情報...")));
  vb::forms::Form* values = vb::forms::Forms::Find(QStringLiteral("Frm_Value"));
  ASSERT_TRUE(values && values->Visible()) << shown.join(u'\n').toStdString();
  auto* list = values->find<vb::forms::ListView>(QStringLiteral("FLv_Value"));
  ASSERT_TRUE(list);
  const auto names = [&] {
    QStringList out;
    for (int i = 1; i <= list->ListItems().Count(); ++i) out << list->ListItems().Item(i).Text().trimmed();
    return out;
  };
  EXPECT_TRUE(names().contains(QStringLiteral("buf"))) << names().join(u' ').toStdString();
  EXPECT_FALSE(names().contains(QStringLiteral("defaultValue")));
  ASSERT_EQ(clickOnLine(editor, m, inNull), inNull);
  EXPECT_TRUE(names().contains(QStringLiteral("defaultValue"))) << names().join(u' ').toStdString();
  EXPECT_FALSE(names().contains(QStringLiteral("buf")));
  if (const QString folder = qEnvironmentVariable("VYX_SHOTS"); !folder.isEmpty())
    values->window()->grab().save(folder + QStringLiteral("/host-Frm_Value-caret.png"));

  ASSERT_TRUE(runCommand(QStringLiteral("コード制御構造...")));
  vb::forms::Form* ctl = vb::forms::Forms::Find(QStringLiteral("Frm_Control"));
  ASSERT_TRUE(ctl && ctl->Visible()) << shown.join(u'\n').toStdString();
  vb::forms::RichTextBox* box = shownOutline(*ctl);
  ASSERT_TRUE(box);
  const int ifLine = lineWith(m, QStringLiteral("    If IsNull(v) Or IsEmpty(v) Then"));
  ASSERT_GT(ifLine, 0);
  int elseLine = ifLine;
  while (elseLine < m->CountOfLines() && m->Lines(elseLine, 1) != QStringLiteral("    Else")) ++elseLine;
  ASSERT_GT(elseLine, ifLine);
  const auto selectedOutline = [&] {
    const QString text = box->Text();
    const qsizetype end = text.indexOf(QStringLiteral("\r\n"), box->SelStart());
    return text.mid(box->SelStart(), end - box->SelStart());
  };
  ASSERT_EQ(clickOnLine(editor, m, ifLine), ifLine);
  EXPECT_TRUE(selectedOutline().contains(QStringLiteral("If IsNull(v)"))) << selectedOutline().toStdString();
  ASSERT_EQ(clickOnLine(editor, m, elseLine), elseLine);
  EXPECT_TRUE(selectedOutline().contains(QStringLiteral("Else"))) << selectedOutline().toStdString();
  EXPECT_FALSE(QFileInfo(dataFolder() + QStringLiteral("/Logfile.txt")).exists());
}

// The left button held still in the code, pressed where a word of the line is drawn, until the hold time has passed:
// the word the press put the caret on decides. A declaration the caret's procedure sees (a constant, a local variable,
// an argument) or a procedure it calls opens the definition pop-up for that word; the procedure's own name, a blank,
// or the caret right behind a word (the press on a word's last half) opens the control structure of the procedure;
// the declarations section gives the no-entry pointer. A constant declared after a comma of a Const statement has no
// definition of its own (a Const statement declares its first name only), so the hold there opens nothing and shows
// the help pointer.
TEST_F(AcsFirstUseTest, AHoldOpensWhatTheWordAtTheCaretStandsFor) {
  ASSERT_TRUE(connectAndShowToolbar());
  QApplication::setActiveWindow(window.get());
  {
    host::CodeEditor* first = window->codeWindow(window->project()->VBComponents().Item(QStringLiteral("modCommon")))->editor();
    first->setFocus();
    QTest::mouseClick(first->viewport(), Qt::LeftButton, {}, QPoint(40, 30));
    win32::TimerEngine::advance(1100);  // the first click analysed the project; the hook is back on its next check
  }
  const QString call = QStringLiteral("    TaxIncluded = amount + RoundAmount(amount * rate / 100, mode)");
  const QString consts = QStringLiteral("    rate = IIf(reduced, TAX_RATE_REDUCED, TAX_RATE_STANDARD)");
  struct Case {
    const char* what;
    const char* module;
    QString line;
    const char* word;  // pressed on this word of the line ("" for the line's start)
    int into;          // the caret this many characters into the word
    const char* opened;
  };
  // The control-structure window stays open once a hold has opened it: the rows that open nothing come first, and
  // each row that opens it names another procedure than the row before.
  const Case cases[] = {
      {"a constant after a comma of its Const statement", "modCommon", consts, "TAX_RATE_REDUCED", 3, "help pointer"},
      {"a constant's declaration", "modCommon",
       QStringLiteral("Public Const TAX_RATE_STANDARD As Currency = 10, TAX_RATE_REDUCED As Currency = 8"),
       "TAX_RATE_STANDARD", 3, "no-entry pointer"},
      {"a constant", "modCommon", consts, "TAX_RATE_STANDARD", 3, "pop-up TAX_RATE_STANDARD"},
      {"a local variable", "modCommon", call, "rate", 1, "pop-up rate"},
      {"an argument", "modCommon", call, "amount", 2, "pop-up amount"},
      {"a called function, on its first character", "modCommon", call, "RoundAmount", 0, "pop-up RoundAmount"},
      {"a called function, on its last character", "modCommon", call, "RoundAmount", 10, "pop-up RoundAmount"},
      {"a called function in a property of a class", "clsOrderLine",
       QStringLiteral("    Amount = RoundAmount(m_Quantity * m_UnitPrice, 端数切捨て)"), "RoundAmount", 3,
       "pop-up RoundAmount"},
      {"right behind a called function", "modCommon", call, "RoundAmount", 11, "control structure TaxIncluded"},
      {"the procedure's own name in its header", "modCommon",
       QStringLiteral("Public Function RoundAmount(ByVal amount As Currency, ByVal mode As 端数処理) As Currency"),
       "RoundAmount", 3, "control structure RoundAmount"},
      {"the blank indent of a line", "modCommon", call, "", 1, "control structure TaxIncluded"},
  };

  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    vbe::VBComponent* comp = window->project()->VBComponents().Item(QLatin1String(c.module));
    vbe::CodeModule* m = comp->CodeModule();
    host::CodeEditor* editor = window->showCode(comp)->editor();
    const int line = lineWith(m, c.line);
    ASSERT_GT(line, 0) << c.line.toStdString();
    const int column = int(c.line.indexOf(QString::fromUtf8(c.word))) + 1 + c.into;
    QApplication::setActiveWindow(window.get());
    editor->setFocus();
    // The caret elsewhere on the line, so that the press puts it on the word; then the place the word is drawn at.
    m->CodePane()->SetSelection(line, c.line.size() + 1, line, c.line.size() + 1);
    QCoreApplication::processEvents();
    QTextCursor target(editor->document()->findBlockByNumber(line - 1));
    target.setPosition(target.block().position() + column - 1);
    const QPoint at = editor->cursorRect(target).center();
    QTest::mousePress(editor->viewport(), Qt::LeftButton, {}, at);
    QCoreApplication::processEvents();
    ASSERT_EQ(m->CodePane()->GetSelection().startLine, line);
    ASSERT_EQ(m->CodePane()->GetSelection().startColumn, column);
    win32::TimerEngine::advance(600);
    QCoreApplication::processEvents();
    QString opened;
    vb::forms::Form* popup = vb::forms::Forms::Find(QStringLiteral("Frm_PopUp"));
    vb::forms::Form* control = vb::forms::Forms::Find(QStringLiteral("Frm_Control"));
    if (popup && popup->Visible())
      opened = QStringLiteral("pop-up ") + popup->Caption().remove(QStringLiteral("の定義情報")).trimmed();
    else if (control && control->Visible())
      opened = QStringLiteral("control structure ") + control->CallByName(QStringLiteral("FVl_MemNm")).toString();
    else if (win32::GetCursor() == win32::LoadCursor(0, win32::IDC_HELP))
      opened = QStringLiteral("help pointer");
    else if (win32::GetCursor() == win32::LoadCursor(0, win32::IDC_NO))
      opened = QStringLiteral("no-entry pointer");
    EXPECT_EQ(opened.toStdString(), c.opened);
    QTest::mouseRelease(editor->viewport(), Qt::LeftButton, {}, at);
    QCoreApplication::processEvents();
    win32::TimerEngine::advance(1100);
    win32::SetCursor(win32::LoadCursor(0, win32::IDC_ARROW));
  }
  EXPECT_FALSE(QFileInfo(dataFolder() + QStringLiteral("/Logfile.txt")).exists());
}

// The definition pop-up opens 18 pixels right of and 48 below the point the system gives for the caret: the code
// window's rectangle, its frame and caption included, plus the caret's place in its client area. The caption and
// the object and procedure boxes above the code lie between the two, so the pop-up stands just under the word's line,
// not three lines below it; a maximised code window keeps its frame and caption beyond the document area's edges,
// so the pop-up stands at the same distance from the caret.
TEST_F(AcsFirstUseTest, TheDefinitionPopUpOpensBelowTheCaretByTheCodeWindowsFrameCornerAndCaretPlace) {
  ASSERT_TRUE(connectAndShowToolbar());
  QApplication::setActiveWindow(window.get());
  vbe::VBComponent* comp = window->project()->VBComponents().Item(QStringLiteral("modCommon"));
  vbe::CodeModule* m = comp->CodeModule();
  host::CodeWindow* cw = window->showCode(comp);
  host::CodeEditor* editor = cw->editor();
  auto* frame = qobject_cast<QMdiSubWindow*>(cw->parentWidget());
  ASSERT_TRUE(frame);
  editor->setFocus();
  QTest::mouseClick(editor->viewport(), Qt::LeftButton, {}, QPoint(40, 30));
  win32::TimerEngine::advance(1100);  // the first click analysed the project; the hook is back on its next check
  const QString call = QStringLiteral("    TaxIncluded = amount + RoundAmount(amount * rate / 100, mode)");
  const int line = lineWith(m, call);
  ASSERT_GT(line, 0);
  const int column = int(call.indexOf(QStringLiteral("RoundAmount"))) + 1 + 2;
  // The pop-up's place less the caret's, for the window as the user left it.
  const auto popUpBelowCaret = [&]() -> std::optional<QPoint> {
    m->CodePane()->SetSelection(line, call.size() + 1, line, call.size() + 1);
    QCoreApplication::processEvents();
    QTextCursor target(editor->document()->findBlockByNumber(line - 1));
    target.setPosition(target.block().position() + column - 1);
    const QPoint at = editor->cursorRect(target).center();
    QTest::mousePress(editor->viewport(), Qt::LeftButton, {}, at);
    QCoreApplication::processEvents();
    win32::TimerEngine::advance(600);
    QCoreApplication::processEvents();
    const QPoint caret = editor->viewport()->mapToGlobal(editor->cursorRect().topLeft());
    std::optional<QPoint> offset;
    vb::forms::Form* popup = vb::forms::Forms::Find(QStringLiteral("Frm_PopUp"));
    win32::RECT r{};
    if (m->CodePane()->GetSelection().startColumn == column && popup && popup->Visible() &&
        win32::GetWindowRect(win32::HWND(popup->hWnd()), r))
      offset = QPoint(r.left, r.top) - caret;
    QTest::mouseRelease(editor->viewport(), Qt::LeftButton, {}, at);
    QCoreApplication::processEvents();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    win32::TimerEngine::advance(1100);
    return offset;
  };
  frame->showNormal();
  QCoreApplication::processEvents();
  const QPoint corner = frame->mapToGlobal(QPoint(0, 0));
  const QPoint client = cw->mapToGlobal(QPoint(0, 0));
  ASSERT_GT(client.y() - corner.y(), 10) << "the code window shows no caption";
  const std::optional<QPoint> normal = popUpBelowCaret();
  ASSERT_TRUE(normal) << "no pop-up";
  EXPECT_NEAR(normal->x(), corner.x() - client.x() + 18, 2);
  EXPECT_NEAR(normal->y(), corner.y() - client.y() + 48, 2);
  frame->showMaximized();
  QCoreApplication::processEvents();
  const std::optional<QPoint> maximised = popUpBelowCaret();
  ASSERT_TRUE(maximised) << "no pop-up over the maximised window";
  EXPECT_NEAR(maximised->x(), normal->x(), 3);
  EXPECT_NEAR(maximised->y(), normal->y(), 3);
}

// A module with no code at all (its file holds only its name): its code window made active while a tool window is
// open. The caret stands on the one empty line the pane shows, in the module's declarations section; the focus
// timer's ticks and the status bar's refresh read it without a failure, and the status bar names the module, its
// declarations section and the caret's line and column.
class AcsEmptyModuleTest : public AcsFirstUseTest {
 protected:
  std::optional<QString> projectToOpen(QString* error) override {
    const std::optional<QString> folder = AcsFirstUseTest::projectToOpen(error);
    if (folder) writeFile(*folder + QStringLiteral("/modEmpty.bas"), "Attribute VB_Name = \"modEmpty\"\r\n");
    return folder;
  }
};

TEST_F(AcsEmptyModuleTest, ItsCodeWindowInFrontShowsItsDeclarationsSectionWithoutAFailure) {
  ASSERT_TRUE(connectAndShowToolbar());
  vbe::VBComponent* empty = window->project()->VBComponents().Item(QStringLiteral("modEmpty"));
  ASSERT_TRUE(empty);
  ASSERT_EQ(empty->CodeModule()->CountOfLines(), 0);
  vbe::VBComponent* common = window->project()->VBComponents().Item(QStringLiteral("modCommon"));
  host::CodeEditor* editor = window->codeWindow(common)->editor();
  const int inUser = lineWith(common->CodeModule(), QStringLiteral("    Dim buf As String, size As Long"));
  ASSERT_GT(inUser, 0);
  ASSERT_EQ(clickOnLine(editor, common->CodeModule(), inUser), inUser);
  ASSERT_TRUE(runCommand(QStringLiteral("変数・定数定義情報...")));
  vb::forms::Form* values = vb::forms::Forms::Find(QStringLiteral("Frm_Value"));
  ASSERT_TRUE(values && values->Visible()) << shown.join(u'\n').toStdString();

  // The empty module's code window shown and clicked into, then time going on there.
  clickIntoCode(empty);
  for (int i = 0; i < 5; ++i) {
    win32::TimerEngine::advance(700);
    QCoreApplication::processEvents();
  }
  EXPECT_TRUE(shown.isEmpty()) << shown.size() << " messages, the first: " << shown.value(0).toStdString();
  EXPECT_FALSE(QFileInfo(dataFolder() + QStringLiteral("/Logfile.txt")).exists());
  values = vb::forms::Forms::Find(QStringLiteral("Frm_Value"));
  ASSERT_TRUE(values);
  auto* bar = values->find<vb::forms::StatusBar>(QStringLiteral("FSb_Info"));
  ASSERT_TRUE(bar);
  EXPECT_EQ(bar->Panels().Item(1).Text().toStdString(), "    【宣言部】  ");
  EXPECT_EQ(bar->Panels().Item(3).Text().toStdString(), "    modEmpty  ");
  EXPECT_EQ(bar->Panels().Item(4).Text().toStdString(), " 1 (1／0) 行 1 桁 ");
}

// The view list of the control-structure window opens under the pointer over its button, shows the view of the row
// the pointer rests on, and closes at the focus timer's tick once the pointer has left it, keeping that view.
TEST_F(AcsFirstUseTest, TheViewListFollowsThePointerAndClosesWhenItLeaves) {
  ASSERT_TRUE(connectAndShowToolbar());
  QApplication::setActiveWindow(window.get());
  vbe::VBComponent* comp = window->project()->VBComponents().Item(QStringLiteral("modCommon"));
  vbe::CodeModule* m = comp->CodeModule();
  host::CodeEditor* editor = window->codeWindow(comp)->editor();
  clickOnLine(editor, m, lineWith(m, QStringLiteral("    Dim buf As String, size As Long")));
  ASSERT_TRUE(runCommand(QStringLiteral("コード制御構造...")));
  vb::forms::Form* ctl = vb::forms::Forms::Find(QStringLiteral("Frm_Control"));
  ASSERT_TRUE(ctl && ctl->Visible()) << shown.join(u'\n').toStdString();
  // A second view, for NullTo, through the window's "show" button.
  clickOnLine(editor, m, lineWith(m, QStringLiteral("        NullTo = defaultValue")));
  auto* show = ctl->find<vb::forms::CommandButton>(QStringLiteral("FBt_Start"), 0);
  ASSERT_TRUE(show && show->Enabled());
  inEventLoop([&] { QTest::mouseClick(show->widget(), Qt::LeftButton); });
  QCoreApplication::processEvents();
  const auto shownText = [&] { return shownOutline(*ctl) ? shownOutline(*ctl)->Text() : QString(); };
  ASSERT_TRUE(shownText().contains(QStringLiteral("NullTo"))) << shownText().toStdString();

  auto* icon = ctl->find<vb::forms::PictureBox>(QStringLiteral("FPc_Hstry"));
  auto* list = ctl->find<vb::forms::ListView>(QStringLiteral("FLv_Hstry"));
  ASSERT_TRUE(icon && list);
  ASSERT_TRUE(icon->Visible());
  QTest::mouseMove(icon->widget(), QPoint(5, 5));
  QTest::mouseMove(icon->widget(), QPoint(8, 8));
  QCoreApplication::processEvents();
  ASSERT_TRUE(list->Visible());
  ASSERT_EQ(list->ListItems().Count(), 2);
  ASSERT_TRUE(list->ListItems().Item(2).Text().contains(QStringLiteral("CurrentUserName")));
  QTreeView* view = list->view();
  const QPoint row = view->visualRect(view->model()->index(1, 0)).center();
  // The pointer onto the row: the window system's cursor and the move the list's view receives.
  QTest::mouseMove(view->viewport(), row);
  ASSERT_TRUE(vyxtest::pointAtRow(view, 2));
  EXPECT_TRUE(shownText().contains(QStringLiteral("CurrentUserName"))) << shownText().toStdString();
  win32::TimerEngine::advance(300);  // a tick with the pointer on the list
  QCoreApplication::processEvents();
  EXPECT_TRUE(list->Visible());
  QTest::mouseMove(editor->viewport(), QPoint(60, 60));
  QTest::mouseMove(editor->viewport(), QPoint(70, 70));
  win32::TimerEngine::advance(1100);
  QCoreApplication::processEvents();
  EXPECT_FALSE(list->Visible());
  EXPECT_TRUE(shownText().contains(QStringLiteral("CurrentUserName"))) << shownText().toStdString();
}

// The chart's compact display, detail view and display level and the control information's event view and
// property list keep what the user chose from one opening of their window to the next while the add-in stays
// connected; a new connection starts them again at compact on, detail on, all levels, event view on and the
// property list's first entry.
TEST_F(AcsFirstUseTest, WindowChoicesLastForOneConnectionAndStartAgainAtTheNext) {
  ASSERT_TRUE(connectAndShowToolbar());
  vbe::VBComponent* formComp = window->project()->VBComponents().Item(QStringLiteral("Form_受注入力"));
  vbe::VBComponent* module = window->project()->VBComponents().Item(QStringLiteral("modCommon"));
  struct Choices {
    int compact, detail, level, event, property;
    bool operator==(const Choices&) const = default;
  };
  const auto show = [](const Choices& c) {
    return QStringLiteral("compact %1 detail %2 level %3 event %4 property %5")
        .arg(c.compact).arg(c.detail).arg(c.level).arg(c.event).arg(c.property).toStdString();
  };
  QString why;
  const auto open = [&](const QString& command, const QString& form) -> vb::forms::Form* {
    if (!runCommand(command)) {
      why = command + QStringLiteral(": no enabled button");
      return nullptr;
    }
    vb::forms::Form* opened = vb::forms::Forms::Find(form);
    return opened && opened->Visible() ? opened : nullptr;
  };
  const auto closeByItsTitleBar = [](vb::forms::Form* form) {
    inEventLoop([&] { form->window()->close(); });
    QCoreApplication::processEvents();
  };
  // Opens both windows as the user does (the chart from a procedure's code, the control information from the
  // form's code), reads their controls, changes them to `change` with clicks and keys unless null, and closes them.
  const auto fail = [&](const QString& reason) -> std::optional<Choices> {
    why = reason + u'\n' + shown.join(u'\n');
    return std::nullopt;
  };
  const auto visit = [&](const Choices* change) -> std::optional<Choices> {
    QApplication::setActiveWindow(window.get());
    clickOnLine(clickIntoCode(module), module->CodeModule(), 80);
    vb::forms::Form* chart = open(QStringLiteral("プロシージャ参照関係..."), QStringLiteral("Frm_Chart"));
    if (!chart) return fail(why + QStringLiteral(" the chart did not open"));
    auto* compact = chart->find<vb::forms::CheckBox>(QStringLiteral("FCk_CmpDs"));
    auto* detail = chart->find<vb::forms::CheckBox>(QStringLiteral("FCk_Info"));
    auto* level = chart->find<vb::forms::ComboBox>(QStringLiteral("FCx_DspLv"));
    if (!compact || !detail || !level) return fail(QStringLiteral("the chart's choices are missing"));
    Choices seen{compact->Value(), detail->Value(), level->ListIndex(), -1, -1};
    if (change) {
      if (compact->Value() != change->compact) QTest::mouseClick(compact->widget(), Qt::LeftButton);
      if (detail->Value() != change->detail) QTest::mouseClick(detail->widget(), Qt::LeftButton);
      level->widget()->setFocus();
      for (int i = level->ListIndex(); i < change->level; ++i) QTest::keyClick(level->widget(), Qt::Key_Down);
      QCoreApplication::processEvents();
    }
    closeByItsTitleBar(chart);
    clickOnLine(clickIntoCode(formComp), formComp->CodeModule(), 3);
    vb::forms::Form* inform = open(QStringLiteral("コントロール情報..."), QStringLiteral("Frm_Inform"));
    if (!inform) return fail(why + QStringLiteral(" the control information did not open"));
    auto* event = inform->find<vb::forms::CheckBox>(QStringLiteral("FCk_Event"));
    auto* property = inform->find<vb::forms::ComboBox>(QStringLiteral("FCx_ProSb"));
    if (!event || !property) return fail(QStringLiteral("the control information's choices are missing"));
    seen.event = event->Value();
    seen.property = property->ListIndex();
    if (change) {
      if (event->Value() != change->event) QTest::mouseClick(event->widget(), Qt::LeftButton);
      property->widget()->setFocus();
      for (int i = property->ListIndex(); i < change->property; ++i) QTest::keyClick(property->widget(), Qt::Key_Down);
      QCoreApplication::processEvents();
    }
    closeByItsTitleBar(inform);
    return seen;
  };

  const Choices defaults{1, 1, 0, 1, 0};
  const Choices chosen{0, 0, 3, 0, 2};
  const auto first = visit(&chosen);
  ASSERT_TRUE(first) << why.toStdString();
  EXPECT_EQ(*first, defaults) << show(*first);
  const auto again = visit(nullptr);
  ASSERT_TRUE(again) << why.toStdString();
  EXPECT_EQ(*again, chosen) << show(*again);

  window->addIns().disconnect(addin);
  QTest::qWait(50);  // a moment between the two connections, as in the running host
  ASSERT_TRUE(window->addIns().connect(addin, vbe::ext_cm_AfterStartup)) << window->addIns().lastError().toStdString();
  win32::TimerEngine::advance(1100);
  QCoreApplication::processEvents();
  const auto next = visit(nullptr);
  ASSERT_TRUE(next) << why.toStdString();
  EXPECT_EQ(*next, defaults) << show(*next);
  EXPECT_FALSE(QFileInfo(dataFolder() + QStringLiteral("/Logfile.txt")).exists());
}

// The control-information command opens the form of the module in design view: the view shows its controls in its
// tab page of the Access window at once, the user resizing nothing.
TEST_F(AcsFirstUseTest, TheDesignViewTheControlInformationOpensShowsItsControlsAtOnce) {
  ASSERT_TRUE(connectAndShowToolbar());
  vbe::VBComponent* form = window->project()->VBComponents().Item(QStringLiteral("Form_受注入力"));
  ASSERT_FALSE(window->designerView(form));
  // The Access window on the screen beside the IDE, as the program starts.
  ASSERT_TRUE(window->accessWindow());
  window->accessWindow()->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window->accessWindow()));
  clickIntoCode(form);
  ASSERT_TRUE(runCommand(QStringLiteral("コントロール情報...")));
  QCoreApplication::processEvents();
  host::DesignerView* design = window->designerView(form);
  ASSERT_TRUE(design);
  auto* page = qobject_cast<QMdiSubWindow*>(design->parentWidget());
  ASSERT_TRUE(page);
  ASSERT_TRUE(page->isVisible());
  // Where the view lies in its page, and what the page shows there.
  const QRect shownPart = design->geometry().intersected(page->contentsRect());
  EXPECT_EQ(shownPart, design->geometry()) << "view at " << design->x() << "," << design->y() << " in a page of "
                                           << page->width() << "x" << page->height();
  const QImage view = design->grab().toImage().convertToFormat(QImage::Format_RGB32);
  const QImage inPage =
      page->grab().toImage().convertToFormat(QImage::Format_RGB32).copy(design->geometry());
  EXPECT_EQ(inPage.size(), view.size());
  EXPECT_TRUE(inPage == view) << "the page does not show the view's controls where the view lies";
  // The view itself draws the form's controls: more than its background colour.
  QSet<QRgb> colours;
  for (int y = 0; y < view.height(); y += 4)
    for (int x = 0; x < view.width(); x += 4) colours.insert(view.pixel(x, y));
  EXPECT_GT(colours.size(), 2);
}

// The control information opened from the code is owned by the IDE: it first shows whole on the screen, above the
// IDE; Access, activated by a click on its caption, comes above it, as above every window of the program it does not
// own.
TEST_F(AcsFirstUseTest, TheControlInformationShowsOnTheScreenAndGoesBelowAccessActivatedFromItsCaption) {
  if (QGuiApplication::platformName() != QLatin1String("xcb")) GTEST_SKIP() << "needs a window manager";
#ifndef VYX_HAVE_XCB
  GTEST_SKIP() << "built without xcb: no input from the X server";
#else
  using namespace vyxtest::desktop;
  ASSERT_TRUE(connectAndShowToolbar());
  vbe::VBComponent* comp = window->project()->VBComponents().Item(QStringLiteral("Form_受注入力"));
  QWidget* access = window->accessWindow();
  ASSERT_TRUE(access);
  // Access at the top of the screen, wider than the control information, which opens at its top right corner.
  access->setGeometry(20, 60, 1000, 560);
  access->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(access));
  QPointer<vb::forms::Form> info;
  ASSERT_NO_FATAL_FAILURE(openControlInformationByCtrlFive(comp, info));
  QWidget* inform = info->window();
  ASSERT_TRUE(addintest::waitFor([&] { return !frameOnScreen(inform).isEmpty(); }, 3000));
  QTest::qWait(300);  // the window manager has placed it
  const QRect frame = frameOnScreen(inform), screen = screenOfRoot();
  const auto text = [](const QRect& r) {
    return std::to_string(r.x()) + "," + std::to_string(r.y()) + " " + std::to_string(r.width()) + "x" +
           std::to_string(r.height());
  };
  EXPECT_TRUE(screen.contains(frame)) << "the frame " << text(frame) << " is not all on the screen " << text(screen);
  EXPECT_TRUE(addintest::waitFor([&] { return stackedAbove(inform, window.get()); }, 3000)) << "beneath the IDE";

  // A point of Access's caption that no other window of the program covers.
  const QRect accessFrame = frameOnScreen(access);
  const int captionY = accessFrame.top() + (access->geometry().top() - accessFrame.top()) / 2;
  std::optional<QPoint> onCaption;
  for (int x = accessFrame.left() + 40; x < accessFrame.right() - 120 && !onCaption; x += 10) {
    const QPoint p(x, captionY);
    if (!frameOnScreen(inform).contains(p) && !frameOnScreen(window.get()).contains(p)) onCaption = p;
  }
  ASSERT_TRUE(onCaption) << "Access's caption " << text(accessFrame) << " is all covered";
  ASSERT_TRUE(clickAt(*onCaption));
  EXPECT_TRUE(addintest::waitFor([&] { return activeWindow() == quint32(access->winId()); }, 3000))
      << "Access did not become the active window";
  for (int i = 0; i < 5; ++i) {
    win32::TimerEngine::advance(100);
    QTest::qWait(60);
  }
  ASSERT_TRUE(info) << "the control information closed";
  EXPECT_TRUE(addintest::waitFor([&] { return stackedAbove(access, inform); }, 3000))
      << "the control information stays above Access";
#endif
}

// Ctrl+5 typed in the code of a form's module whose form has no design view open: the form opens in design view,
// as the control-information command opens it, and the control-information window lists its controls and stays
// through the focus timer's ticks, with no message, the IDE keeping the keyboard.
TEST_F(AcsFirstUseTest, CtrlFiveInTheCodeOfAFormWithoutADesignViewOpensTheControlInformationWhichStays) {
  if (QGuiApplication::platformName() != QLatin1String("xcb")) GTEST_SKIP() << "needs a window manager";
#ifndef VYX_HAVE_XCB
  GTEST_SKIP() << "built without xcb: no input from the X server";
#else
  ASSERT_TRUE(connectAndShowToolbar());
  vbe::VBComponent* comp = window->project()->VBComponents().Item(QStringLiteral("Form_受注入力"));
  ASSERT_FALSE(window->designerView(comp));
  // The Access window on the screen beside the IDE, as the program starts.
  ASSERT_TRUE(window->accessWindow());
  window->accessWindow()->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window->accessWindow()));
  QPointer<vb::forms::Form> info;
  ASSERT_NO_FATAL_FAILURE(openControlInformationByCtrlFive(comp, info));
  EXPECT_EQ(info->CallByName(QStringLiteral("FVl_MdlNm")).toString().toStdString(), "Form_受注入力");
  // The focus timer's ticks for a while.
  for (int i = 0; i < 15; ++i) {
    win32::TimerEngine::advance(100);
    QTest::qWait(60);
  }
  ASSERT_TRUE(info) << "the control information closed again";
  EXPECT_TRUE(info->Visible());
  EXPECT_TRUE(window->designerView(comp)) << "the form is not open in design view";
  auto* list = info->find<vb::forms::ListView>(QStringLiteral("FLv_Cntrl"));
  ASSERT_TRUE(list);
  QStringList names;
  for (int i = 1; i <= list->ListItems().Count(); ++i) names << list->ListItems().Item(i).Text().trimmed();
  EXPECT_TRUE(names.contains(QStringLiteral("txt受注番号")) && names.contains(QStringLiteral("cmd登録")))
      << names.join(u' ').toStdString();
  EXPECT_EQ(vyxtest::desktop::activeWindow(), quint32(window->winId())) << "the IDE does not have the keyboard";
  EXPECT_TRUE(shown.isEmpty()) << shown.join(u'\n').toStdString();
#endif
}

// Ctrl+5 typed in the code of a form's or a report's module while the design view of another object is Access's front
// document: the module's form or report comes to the front of Access's document windows (its tab the current one,
// its window the first a walk of Access's child windows finds), and the control information opened for it stays,
// with no message, while the pointer rests on it and the focus timer ticks.
struct FrontObjectCase {
  const char* module;
  const char* name;
  bool report;
  const char* inFront;  // the object whose design view is in front before the key
  bool inFrontIsReport;
};
void PrintTo(const FrontObjectCase& c, std::ostream* os) { *os << c.module << " with " << c.inFront << " in front"; }

class AcsCtrlFiveFrontTest : public AcsFirstUseTest, public ::testing::WithParamInterface<FrontObjectCase> {
 protected:
  // The first form or report design view a walk of Access's child windows finds: the active document.
  static win32::HWND frontDocument(QWidget* access) {
    win32::HWND document = 0;
    win32::EnumChildWindows(win32::WindowRegistry::instance().handleOf(access), [&](win32::HWND c) {
      const QString cls = win32::GetClassName(c);
      if (cls == QLatin1String("OForm") || cls == QLatin1String("OReport")) document = c;
      return document == 0;
    });
    return document;
  }
  static QString currentTab(host::AccessMainWindow* access) {
    auto* tabs = access->designArea()->findChild<QTabBar*>();
    return tabs ? tabs->tabText(tabs->currentIndex()) : QString();
  }
};

TEST_P(AcsCtrlFiveFrontTest, TheObjectOfTheModuleComesToTheFrontAndTheControlInformationStays) {
  if (QGuiApplication::platformName() != QLatin1String("xcb")) GTEST_SKIP() << "needs a window manager";
#ifndef VYX_HAVE_XCB
  GTEST_SKIP() << "built without xcb: no input from the X server";
#else
  const FrontObjectCase c = GetParam();
  ASSERT_TRUE(connectAndShowToolbar());
  host::AccessMainWindow* access = window->accessWindow();
  ASSERT_TRUE(access);
  access->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(access));
  msaccess::DesignObject* object = access->openInDesign(QString::fromUtf8(c.name), c.report);
  ASSERT_TRUE(object);
  msaccess::DesignObject* other = access->openInDesign(QString::fromUtf8(c.inFront), c.inFrontIsReport);
  ASSERT_TRUE(other);
  QCoreApplication::processEvents();
  ASSERT_EQ(frontDocument(access), win32::HWND(other->hwnd()));
  const QString tab = QString::fromUtf8(c.name) + (c.report ? QStringLiteral(" (レポート)") : QStringLiteral(" (フォーム)"));
  ASSERT_NE(currentTab(access).toStdString(), tab.toStdString());

  vbe::VBComponent* comp = window->project()->VBComponents().Item(QString::fromUtf8(c.module));
  ASSERT_TRUE(comp);
  QPointer<vb::forms::Form> info;
  ASSERT_NO_FATAL_FAILURE(openControlInformationByCtrlFive(comp, info));
  EXPECT_EQ(currentTab(access).toStdString(), tab.toStdString());
  EXPECT_EQ(frontDocument(access), win32::HWND(object->hwnd())) << "another design view is Access's active document";

  // The pointer onto the control information through the X server, resting there while the focus timer ticks for
  // four seconds.
  QWidget* inform = info->window();
  const QPoint onInform = inform->mapToGlobal(inform->rect().center());
  ASSERT_TRUE(vyxtest::desktop::moveTo(onInform));
  ASSERT_TRUE(addintest::waitFor([&] {
    const QWidget* under = QApplication::widgetAt(onInform);
    return under && under->window() == inform;
  }, 3000)) << "the pointer is not on the control information";
  for (int i = 0; i < 40 && info; ++i) {
    win32::TimerEngine::advance(100);
    QTest::qWait(30);
  }
  ASSERT_TRUE(info) << "the control information closed";
  EXPECT_TRUE(info->Visible());
  EXPECT_EQ(info->CallByName(QStringLiteral("FVl_MdlNm")).toString().toStdString(), c.module);
  EXPECT_EQ(currentTab(access).toStdString(), tab.toStdString());
  EXPECT_EQ(frontDocument(access), win32::HWND(object->hwnd()));
  EXPECT_TRUE(shown.isEmpty()) << shown.join(u'\n').toStdString();
#endif
}

INSTANTIATE_TEST_SUITE_P(Objects, AcsCtrlFiveFrontTest,
                         ::testing::Values(FrontObjectCase{"Form_受注入力", "受注入力", false, "受注一覧", true},
                                           FrontObjectCase{"Report_受注一覧", "受注一覧", true, "受注入力", false}));

// The change history, the definitions window and the search window opened by their keys typed through the X server in
// the code, the search window then given the keyboard by F11, and in its window menu, clicked through the X server,
// the multi-window display switched on (with the size adjustment switched on there first, for the second case): the
// other two windows come up cascaded under the resting pointer, and the search window, the window the command was
// given from, is the active window with the keyboard and on top of them, and stays so while the focus timer ticks.
class AcsMultiWindowTest : public AcsFirstUseTest, public ::testing::WithParamInterface<bool> {
 protected:
#ifdef VYX_HAVE_XCB
  // Clicks, through the X server, the window's menu "ウィンドウ(&W)" and then its item of that name.
  static ::testing::AssertionResult chooseFromTheWindowMenu(vb::forms::Form& form, const QString& item) {
    auto* menu = form.find<vb::forms::Menu>(QStringLiteral("FMn_Window"));
    auto* entry = form.find<vb::forms::Menu>(item);
    QMenuBar* bar = form.menuBar();
    if (!menu || !entry || !bar) return ::testing::AssertionFailure() << "no window menu";
    if (!vyxtest::desktop::clickAt(bar->mapToGlobal(bar->actionGeometry(menu->action()).center())))
      return ::testing::AssertionFailure() << "no click";
    QMenu* items = menu->subMenu();
    if (!addintest::waitFor([&] { return items->isVisible() && items->actionGeometry(entry->action()).isValid(); }, 3000))
      return ::testing::AssertionFailure() << "the window menu did not open";
    QTest::qWait(100);
    if (!vyxtest::desktop::clickAt(items->mapToGlobal(items->actionGeometry(entry->action()).center())))
      return ::testing::AssertionFailure() << "no click";
    if (!addintest::waitFor([&] { return !items->isVisible(); }, 3000))
      return ::testing::AssertionFailure() << "the window menu did not close";
    return ::testing::AssertionSuccess();
  }
#endif
};

TEST_P(AcsMultiWindowTest, SwitchedOnFromTheSearchWindowsMenuLeavesTheSearchWindowInFrontWithTheKeyboard) {
  if (QGuiApplication::platformName() != QLatin1String("xcb")) GTEST_SKIP() << "needs a window manager";
#ifndef VYX_HAVE_XCB
  GTEST_SKIP() << "built without xcb: no input from the X server";
#else
  namespace desk = vyxtest::desktop;
  const auto opened = openedByCtrlKeyFromTheCode('u', QStringLiteral("Frm_Move"));
  QPointer<vb::forms::Form> history = opened.form;
  ASSERT_TRUE(history) << "Ctrl+U opened no change history";
  ASSERT_TRUE(ideStaysActiveFor(500)) << "the IDE is not the active window after Ctrl+U";
  ASSERT_TRUE(desk::pressChord({0xffe3 /* Control_L */, 0x5d /* bracketright */}));
  QPointer<vb::forms::Form> values = shownWindow(QStringLiteral("Frm_Value"));
  ASSERT_TRUE(values) << "Ctrl+] opened no definitions window\n" << shown.join(u'\n').toStdString();
  ASSERT_TRUE(ideStaysActiveFor(500)) << "the IDE is not the active window after Ctrl+]";
  ASSERT_TRUE(desk::pressChord({0xffe3 /* Control_L */, 0xffe1 /* Shift_L */, 'f'}));
  QPointer<vb::forms::Form> search = shownWindow(QStringLiteral("Frm_Search"));
  ASSERT_TRUE(search) << "Ctrl+Shift+F opened no search window\n" << shown.join(u'\n').toStdString();
  QWidget* searchWindow = search->window();
  const auto searchActive = [&] {
    return desk::activeWindow() == quint32(searchWindow->winId()) && QApplication::activeWindow() == searchWindow;
  };
  // F11 gives the search window the keyboard where the code kept it.
  if (!addintest::waitFor([&] { win32::TimerEngine::advance(100); return searchActive(); }, 1500)) {
    ASSERT_TRUE(desk::typeKeys({0xffc8 /* F11 */}));
  }
  ASSERT_TRUE(addintest::waitFor([&] { win32::TimerEngine::advance(100); return searchActive(); }, 5000))
      << "the search window is not active";
  if (GetParam()) {
    ASSERT_TRUE(chooseFromTheWindowMenu(*search, QStringLiteral("FMn_WinRS")));
    ASSERT_TRUE(addintest::waitFor([&] { win32::TimerEngine::advance(100); return searchActive(); }, 5000))
        << "the search window is not active after the size adjustment was switched on";
  }
  ASSERT_FALSE(history->Visible());
  ASSERT_FALSE(values->Visible());
  ASSERT_TRUE(chooseFromTheWindowMenu(*search, QStringLiteral("FMn_WinMD")));
  ASSERT_TRUE(addintest::waitFor([&] {
    win32::TimerEngine::advance(100);
    return history && values && history->Visible() && values->Visible() && desk::windowManagerCaughtUp(100);
  }, 5000)) << "the other windows did not come up";
  const auto where = [&] {
    const quint32 active = desk::activeWindow();
    QString name = QString::number(active);
    if (active == quint32(searchWindow->winId())) name = QStringLiteral("the search window");
    else if (active == quint32(history->window()->winId())) name = QStringLiteral("the change history");
    else if (active == quint32(values->window()->winId())) name = QStringLiteral("the definitions window");
    return QStringLiteral("active: %1; the search window %2 the change history, %3 the definitions window")
        .arg(name, desk::stackedAbove(searchWindow, history->window()) ? QStringLiteral("above") : QStringLiteral("below"),
             desk::stackedAbove(searchWindow, values->window()) ? QStringLiteral("above") : QStringLiteral("below"));
  };
  const auto inFront = [&] {
    return searchActive() && desk::stackedAbove(searchWindow, history->window()) &&
           desk::stackedAbove(searchWindow, values->window());
  };
  EXPECT_TRUE(addintest::waitFor([&] { win32::TimerEngine::advance(100); return inFront(); }, 5000))
      << where().toStdString();
  QString lost;
  for (int tick = 0; tick < 15 && lost.isEmpty(); ++tick) {
    win32::TimerEngine::advance(100);
    QTest::qWait(50);
    if (!inFront()) lost = where();
  }
  EXPECT_EQ(lost.toStdString(), "");
  EXPECT_TRUE(shown.isEmpty()) << shown.join(u'\n').toStdString();
#endif
}

INSTANTIATE_TEST_SUITE_P(SizeAdjustment, AcsMultiWindowTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& i) { return i.param ? "On" : "Off"; });

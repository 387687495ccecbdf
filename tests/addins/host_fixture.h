// A host window of one edition with a copy of its sample project open, for the tests that load a built add-in into
// it: the add-in's timers (the hook check, the unload timer) run on the virtual clock and the test moves time on;
// the windows are placed on the tests' fixed desktop, large enough for the IDE and its tool windows side by side
// (the headless platform's own screen is smaller than the IDE); every message box is answered OK, as a user would,
// and kept in `shown`.
#pragma once

#include "host/ide/addin_manager.h"
#include "host/ide/code_editor.h"
#include "host/ide/host_options.h"
#include "host/ide/host_window.h"
#include "host/ide/ide_startup.h"
#include "platform/com/class_registry.h"
#include "platform/office/command_bars.h"
#include "platform/forms/bars.h"
#include "platform/forms/basic_controls.h"
#include "platform/forms/form.h"
#include "platform/vbe/code_module.h"
#include "platform/vbe/code_pane.h"
#include "platform/forms/list_view.h"
#include "platform/vbe/vbe.h"
#include "platform/win32/timers.h"
#include "support/in_event_loop.h"
#include "support/wait_for.h"
#include "support/window_system.h"
#include "support/x_input.h"

#include <QApplication>
#include <QCursor>
#include <QElapsedTimer>
#include <QScreen>
#include <QStringEncoder>
#include <QTextCursor>
#include <QFile>
#include <QTextBlock>
#include <QTimer>
#include <QWindow>
#include <QCoreApplication>
#include <QDate>
#include <QDateTime>
#include <QMainWindow>
#include <QMessageBox>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>
#include <QTime>
#include <QToolBar>
#include <QTreeView>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>

#include <dlfcn.h>

namespace addintest {

inline QStringList captions(const office::CommandBarControls& controls) {
  QStringList out;
  for (const auto& c : controls) out << c->Caption();
  return out;
}

// The buttons of the main window's toolbars that a user cannot see, as "bar: button": those behind a bar's
// overflow button and those outside the window.
inline QStringList unseenToolbarButtons(QMainWindow& window) {
  QStringList unseen;
  for (QToolBar* bar : window.findChildren<QToolBar*>(Qt::FindDirectChildrenOnly)) {
    if (!bar->isVisible() || window.toolBarArea(bar) == Qt::NoToolBarArea) continue;
    for (QAction* a : bar->actions()) {
      if (a->isSeparator() || !a->isVisible()) continue;
      QWidget* button = bar->widgetForAction(a);
      const QRect shown = button ? QRect(button->mapTo(&window, QPoint(0, 0)), button->size()) : QRect();
      if (!button || !button->isVisible() || !window.rect().contains(shown))
        unseen << bar->windowTitle() + QStringLiteral(": ") + (a->text().isEmpty() ? a->toolTip() : a->text());
    }
  }
  return unseen;
}

// The add-in's own clock (the time its stamps are written with), set to a time the test moves on.
class AddinClock {
 public:
  explicit AddinClock(const QString& library) {
    void* loaded = dlopen(library.toLocal8Bit().constData(), RTLD_NOW | RTLD_NOLOAD);
    if (loaded) {
      now_ = static_cast<std::function<QDateTime()>*>(dlsym(loaded, "_ZN9Srv_Links3nowE"));
      dlclose(loaded);
    }
    if (now_) *now_ = [this] { return at_; };
  }
  ~AddinClock() {
    if (now_) *now_ = nullptr;
  }
  bool ok() const { return now_ != nullptr; }
  void advance(int seconds) { at_ = at_.addSecs(seconds); }

 private:
  std::function<QDateTime()>* now_ = nullptr;
  QDateTime at_ = QDateTime(QDate(2026, 4, 1), QTime(9, 0, 0));
};

// Time going on with the search window in front: a few ticks of the focus timer, each a moment later.
inline void ticks(AddinClock& clock) {
  for (int i = 0; i < 4; ++i) {
    clock.advance(2);
    win32::TimerEngine::advance(700);
    QCoreApplication::processEvents();
  }
}

// A search over the project as the user starts it in the open search window: the scope clicked, the word typed
// over the box's text, the start button clicked, a moment after the last action.
inline void searchByStartButton(vb::forms::Form* search, const QString& word, AddinClock& clock) {
  auto* box = search->find<vb::forms::TextBox>(QStringLiteral("FTx_SrcWd"));
  auto* start = search->find<vb::forms::CommandButton>(QStringLiteral("FBt_Start"));
  auto* scope = search->find<vb::forms::OptionButton>(QStringLiteral("FOp_Scope"), 2);
  ASSERT_TRUE(box && start && scope);
  clock.advance(5);
  QTest::mouseClick(scope->widget(), Qt::LeftButton);
  box->widget()->setFocus();
  QTest::keyClick(box->widget(), Qt::Key_A, Qt::ControlModifier);
  QTest::keyClicks(box->widget(), word);
  inEventLoop([&] { QTest::mouseClick(start->widget(), Qt::LeftButton); });
  QCoreApplication::processEvents();
}

// A line typed into the code window at the start of `line`, a moment later, then a click on the search window's
// status bar to go back to it, and time going on there.
inline void typeLineThenBackToSearch(QWidget* ide, host::CodeEditor* editor, vbe::CodeModule* module, int line,
                                     vb::forms::Form* search, AddinClock& clock) {
  QApplication::setActiveWindow(ide);
  editor->setFocus();
  module->CodePane()->SetSelection(line, 1, line, 1);
  clock.advance(2);
  QTest::keyClicks(editor, QStringLiteral("x = 1"));
  QTest::keyClick(editor, Qt::Key_Return);
  QCoreApplication::processEvents();
  ticks(clock);
  QWidget* status = search->find<vb::forms::StatusBar>(QStringLiteral("FSb_Info"))->widget();
  inEventLoop([&] { QTest::mouseClick(status, Qt::LeftButton, {}, QPoint(status->width() / 2, status->height() / 2)); });
  QCoreApplication::processEvents();
  ticks(clock);
}

// The first line of the module that begins with the text (1-based; 0: none).
inline int lineStarting(vbe::CodeModule* m, const QString& text) {
  for (int i = 1; i <= m->CountOfLines(); ++i)
    if (m->Lines(i, 1).startsWith(text)) return i;
  return 0;
}

using vyxtest::waitFor;

#ifdef VYX_HAVE_XCB
// The code window's menu as it opens at a right click made by the X server on a line of the module: "+" or "-" for
// each of its entries "参照文...(&2)", "コード制御構造...(&3)" and "参照関係...(&4)" (enabled or not), read from the
// menu's command bar as the menu is filled; "" when no menu opened. Other modal requests are kept in `shown` and
// answered OK.
inline QString menuStatesAtRightClick(host::CodeEditor* editor, int line, QStringList& shown) {
  editor->module()->CodePane()->setTopLine(std::max(1, line - 3));
  QCoreApplication::processEvents();
  const QRect onLine = editor->cursorRect(QTextCursor(editor->document()->findBlockByNumber(line - 1)));
  const QPoint at = editor->viewport()->mapToGlobal(QPoint(onLine.left() + 24, onLine.center().y()));
  QString states;
  win32::ModalLoop::setRunner([&](const win32::ModalRequest& r) {
    if (r.kind != QLatin1String("Popup")) {
      shown << r.kind + QLatin1Char(':') + r.caption + QLatin1Char(':') + r.text;
      return QVariant(1);
    }
    if (r.caption == QLatin1String("Code Window")) {
      const office::BarPtr menu = office::CommandBars::instance().find(QStringLiteral("Code Window"));
      for (const char* entry : {"参照文...(&2)", "コード制御構造...(&3)", "参照関係...(&4)"}) {
        const office::ControlPtr c = menu ? menu->Controls().find(QString::fromUtf8(entry)) : nullptr;
        states += !c ? QLatin1Char('?') : c->Enabled() ? QLatin1Char('+') : QLatin1Char('-');
      }
    }
    return QVariant();
  });
  if (vyxtest::desktop::clickAt(at, 3)) waitFor([&] { return !states.isEmpty(); }, 3000);
  QTest::qWait(100);
  win32::ModalLoop::setRunner([&shown](const win32::ModalRequest& r) {
    shown << r.kind + QLatin1Char(':') + r.caption + QLatin1Char(':') + r.text;
    return r.kind == QLatin1String("Popup") ? QVariant() : QVariant(1);
  });
  return states;
}

// The code window's menu at right clicks on lines of a module, each line given by the start of a line and how many
// lines below it: after a first click into the code (which analyses the project), the states ("+" or "-") of its
// entries (2), (3) and (4) as each menu opens.
struct MenuAtLine {
  const char* where;
  const char* lineStart;
  int below;           // lines below the line that begins so
  const char* states;  // (2), (3), (4)
};
inline void expectMenuStatesAtRightClicks(host::HostWindow& ide, const QString& moduleName,
                                          std::initializer_list<MenuAtLine> cases, QStringList& shown) {
  vbe::VBComponent* comp = ide.project()->VBComponents().Item(moduleName);
  ASSERT_TRUE(comp) << moduleName.toStdString();
  host::CodeEditor* editor = ide.showCode(comp)->editor();
  ide.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&ide));
  ASSERT_TRUE(vyxtest::desktop::clickAt(editor->viewport()->mapToGlobal(QPoint(40, 30))));
  QTest::qWait(300);
  win32::TimerEngine::advance(1100);
  QCoreApplication::processEvents();
  vbe::CodeModule* m = comp->CodeModule();
  for (const MenuAtLine& c : cases) {
    const int start = lineStarting(m, QString::fromUtf8(c.lineStart));
    ASSERT_GT(start, 0) << c.lineStart;
    EXPECT_EQ(menuStatesAtRightClick(editor, start + c.below, shown).toStdString(), c.states) << c.where;
  }
}

// What a user does while the IDE starts with the add-in of `library`: once its start-up window is on the screen, a
// click on the code beneath that window, inside a word of the line there, and "zq" typed at once; once the IDE is
// ready, Ctrl+S. All of it made by the X server.
struct TypedWhileStarting {
  bool made = false;         // the input was made while the start-up window showed
  int clicked = 0;           // the line the click was on
  QString lineBefore;        // that line as it stood
  int column = 0;            // the character boundary clicked in it
  bool busyPointer = false;  // the busy pointer showed as it was made
  QStringList lines;         // the module's lines afterwards
  QByteArray fileBefore;     // the module's file before the start and after Ctrl+S
  QByteArray fileAfter;
  QStringList errors;        // the add-ins that failed to connect
};
inline TypedWhileStarting typeWhileTheIdeStarts(host::HostWindow& ide, host::Flavour flavour, const QString& library) {
  TypedWhileStarting out;
  win32::TimerEngine::useRealClock();
  host::HostOptions options;
  options.flavour = flavour;
  options.discoverAddIns = false;
  options.addIns = {library};
  vbe::CodeModule* module = nullptr;
  QString file;
  QTimer user;
  user.setInterval(5);
  QObject::connect(&user, &QTimer::timeout, [&] {
    vb::forms::Form* splash = vb::forms::Forms::Find(QStringLiteral("Frm_Start"));
    host::CodeEditor* editor = ide.activeEditor();
    if (out.made || !splash || !splash->Visible() || !editor) return;
    const QWindow* shown = splash->window()->windowHandle();
    if (!shown || !shown->isExposed()) return;
    // A place beneath the start-up window between two characters of a word, where a double click would select it.
    const QRect over = splash->window()->geometry();
    std::optional<QPoint> at;
    for (int y = over.center().y(); !at && y > over.top(); y -= 4) {
      for (int x = over.center().x(); !at && x > over.left(); x -= 4) {
        const QPoint inCode = editor->viewport()->mapFromGlobal(QPoint(x, y));
        if (!editor->viewport()->rect().contains(inCode)) continue;
        const QTextCursor c = editor->cursorForPosition(inCode);
        const QString line = c.block().text();
        const int col = c.positionInBlock();
        if (col < 1 || col >= line.size() || line.at(col - 1).isSpace() || line.at(col).isSpace()) continue;
        at = QPoint(x, y);
        out.clicked = c.blockNumber() + 1;
        out.column = col;
        out.lineBefore = line;
      }
    }
    if (!at) return;
    module = editor->module();
    file = module->Parent()->FileNames(1);
    QFile before(file);
    if (before.open(QIODevice::ReadOnly)) out.fileBefore = before.readAll();
    const QCursor* pointer = QGuiApplication::overrideCursor();
    out.busyPointer = pointer && pointer->shape() == Qt::WaitCursor;
    out.made = vyxtest::desktop::clickAt(*at);
    // The keys a moment after the click, as a hand makes them (the window manager may hold a click a moment to
    // activate the window clicked, and keys made at once would overtake it on the way).
    QTimer::singleShot(150, [&out] { out.made = out.made && vyxtest::desktop::typeKeys({'z', 'q'}); });
  });
  user.start();
  const QScreen* screen = QGuiApplication::primaryScreen();
  out.errors = host::startIde(ide, options, screen ? screen->availableGeometry() : QRect());
  host::finishStartup(ide);
  user.stop();
  QTest::qWait(400);  // the keys made
  const auto typed = [&] {
    for (int i = 1; module && i <= module->CountOfLines(); ++i)
      if (module->Lines(i, 1).contains(QLatin1String("zq"))) return true;
    return false;
  };
  waitFor(typed, 10000);
  QTest::qWait(300);
  for (int i = 1; module && i <= module->CountOfLines(); ++i) out.lines << module->Lines(i, 1);
  if (!out.made || !module) return out;
  const QByteArray before = out.fileBefore;
  const auto saved = [&] {
    QFile f(file);
    out.fileAfter = f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    return out.fileAfter != before;
  };
  if (vyxtest::desktop::pressChord({0xffe3 /* Control_L */, 's'})) waitFor(saved, 5000);
  saved();
  return out;
}

// The module's file as the typing of typeWhileTheIdeStarts must leave it: as it was, with "zq" put in at the place
// clicked on the line clicked (the module's line `clicked`, below the file's attribute lines).
inline QByteArray fileWithKeysAtTheClick(const TypedWhileStarting& t) {
  QList<QByteArray> lines = t.fileBefore.split('\n');
  int at = 0;
  while (at < lines.size() && lines.at(at).startsWith("Attribute ")) ++at;
  at += t.clicked - 1;
  if (at >= lines.size()) return {};
  QString line = t.lineBefore;
  line.insert(t.column, QStringLiteral("zq"));
  QStringEncoder encode("windows-31j");
  lines[at] = QByteArray(encode.encode(line)) + (lines.at(at).endsWith('\r') ? "\r" : "");
  return lines.join('\n');
}

// The keys typed while the IDE started went in at the place clicked, and nothing else of the line or the module
// changed, on the screen and in the file Ctrl+S saved.
inline void expectTheKeysAtTheClickAlone(const TypedWhileStarting& t) {
  QString expected = t.lineBefore;
  expected.insert(t.column, QStringLiteral("zq"));
  ASSERT_GE(t.lines.size(), t.clicked);
  EXPECT_EQ(t.lines.at(t.clicked - 1).toStdString(), expected.toStdString()) << "line " << t.clicked;
  const QList<QByteArray> saved = t.fileAfter.split('\n'), expectedFile = fileWithKeysAtTheClick(t).split('\n');
  for (int i = 0; i < std::max(saved.size(), expectedFile.size()); ++i) {
    const QByteArray is = saved.value(i), shouldBe = expectedFile.value(i);
    EXPECT_EQ(is.toStdString(), shouldBe.toStdString()) << "line " << i + 1 << " of the saved file";
    if (is != shouldBe) break;
  }
  EXPECT_EQ(saved.size(), expectedFile.size()) << "lines in the saved file";
}

// The open structure window's mode keys typed through the X server as a hand types them (the modifier held, the L
// pressed and let go, the modifier let go): Ctrl+L and Alt+L, each with the focus in the module list and then in
// the all-procedures list, from module-unit mode. Each chord must switch the mode once: the mode button then names
// the other mode. Gives one line per chord that did not.
inline QStringList structureModeKeyFaults(vb::forms::Form& structure) {
  const QString toAll = QStringLiteral("すべてのプロシージャ(&L)"), toModules = QStringLiteral("モジュール単位(&L)");
  struct Chord {
    const char* what;
    uint32_t modifier;  // X key symbol
    const char* list;
  };
  const Chord chords[] = {
      {"Ctrl+L in the module list", 0xffe3 /* Control_L */, "FLv_Modul"},
      {"Ctrl+L in the all-procedures list", 0xffe3, "FLv_Membr"},
      {"Alt+L in the module list", 0xffe9 /* Alt_L */, "FLv_Modul"},
      {"Alt+L in the all-procedures list", 0xffe9, "FLv_Membr"},
  };
  auto* button = structure.find<vb::forms::CommandButton>(QStringLiteral("FBt_List"));
  if (!button) return {QStringLiteral("no mode button")};
  QStringList faults;
  structure.window()->activateWindow();
  if (!QTest::qWaitForWindowActive(structure.window())) return {QStringLiteral("the window never became active")};
  for (const Chord& c : chords) {
    const QString what = QString::fromLatin1(c.what) + QStringLiteral(": ");
    auto* list = structure.find<vb::forms::ListView>(QLatin1String(c.list));
    const QString before = button->Caption();
    if (!list || !list->Visible()) {
      faults << what + QStringLiteral("the list is not shown (the button reads ") + before + QLatin1Char(')');
      continue;
    }
    list->view()->setFocus();
    QTest::qWait(100);
    if (QApplication::focusWidget() != list->view()) {
      faults << what + QStringLiteral("the list did not take the focus");
      continue;
    }
    if (!vyxtest::desktop::pressChord({c.modifier, 'l'})) return {QStringLiteral("the X server makes no input")};
    QTest::qWait(600);
    const QString expected = before == toAll ? toModules : toAll;
    if (button->Caption() != expected)
      faults << what + QStringLiteral("the button reads ") + button->Caption() + QStringLiteral(" after ") + before;
  }
  return faults;
}
#endif

class HostTest : public ::testing::Test {
 protected:
  explicit HostTest(host::Flavour flavour) : flavour_(flavour) {}
  void SetUp() override {
    win32::TimerEngine::reset();
    vyxtest::useTestDesktop();
    win32::ModalLoop::setRunner([this](const win32::ModalRequest& r) {
      shown << r.kind + QLatin1Char(':') + r.caption + QLatin1Char(':') + r.text;
      return QVariant(1);
    });
    QString error;
    const auto copy = projectToOpen(&error);
    ASSERT_TRUE(copy) << error.toStdString();
    window = std::make_unique<host::HostWindow>(flavour_);
    window->setCloseQuestion([] { return QMessageBox::No; });
    window->show();
    ASSERT_TRUE(window->openProject(*copy));
  }
  void TearDown() override {
    if (connected_ && window) window->addIns().disconnect(connected_);
    window.reset();
    win32::ModalLoop::setRunner({});
    win32::TimerEngine::reset();
    win32::TimerEngine::useRealClock();
    win32::SystemInfo::reset();
  }
  // The project the window opens: a copy of the edition's sample under `dir`, unless a test needs another.
  virtual std::optional<QString> projectToOpen(QString* error) {
    return host::copySample(QStringLiteral(VYX_SOURCE_DIR "/samples"), flavour_, dir.path(), error);
  }
  static office::BarPtr bar(const QString& name) { return office::CommandBars::instance().find(name); }
  // The module's code window shown, with the IDE made the desktop's active window; null when the desktop did not
  // make it active.
  host::CodeEditor* showCodeInActiveIde(vbe::VBComponent* comp) {
    host::CodeEditor* editor = window->showCode(comp)->editor();
    window->activateWindow();
    return QTest::qWaitForWindowActive(window.get()) ? editor : nullptr;
  }
  // The module's code window shown and clicked into, as a user starts, and the focus timer's tick after it.
  host::CodeEditor* clickIntoCode(vbe::VBComponent* comp) {
    QApplication::setActiveWindow(window.get());
    host::CodeEditor* editor = window->showCode(comp)->editor();
    editor->setFocus();
    QTest::mouseClick(editor->viewport(), Qt::LeftButton, {}, QPoint(40, 30));
    win32::TimerEngine::advance(1100);
    QCoreApplication::processEvents();
    return editor;
  }

  // The built add-in `library` registered as scripts/run registers it and connected by the host's add-in manager
  // at start-up under `progId`; the failed step's reason when it does not connect.
  QString registerAndConnect(const QString& library, const QString& progId) {
    QString message;
    if (com::RegisterServerLibrary(library, false, &message) != com::S_OK) return QStringLiteral("register: ") + message;
    window->addIns().discover();
    vbe::AddIn* addin = window->vbe().Addins().Item(progId);
    if (!addin) return QStringLiteral("not listed: ") + progId;
    if (!window->addIns().connect(addin, vbe::ext_cm_Startup)) return window->addIns().lastError();
    connected_ = addin;
    return {};
  }
  // The built add-in `library` added and connected at start-up, disconnected again as the test ends; an empty
  // string when it connects, else the reason.
  QString connectLibrary(const QString& library) {
    vbe::AddIn* addin = window->addIns().add(library);
    if (!addin) return QStringLiteral("not added: ") + library;
    if (!window->addIns().connect(addin, vbe::ext_cm_Startup)) return window->addIns().lastError();
    connected_ = addin;
    return {};
  }
  // The commands the loaded add-in `library` leaves unavailable for want of a window or link its build holds:
  // the connection's own list (Connect::unavailableMembers), read from the library the host loaded.
  static QStringList unavailableMembers(const QString& library) {
    void* loaded = dlopen(library.toLocal8Bit().constData(), RTLD_NOW | RTLD_NOLOAD);
    if (!loaded) return {QStringLiteral("(library not loaded)")};
    using List = QStringList (*)();
    auto list = reinterpret_cast<List>(dlsym(loaded, "_ZN7Connect18unavailableMembersEv"));
    const QStringList out = list ? list() : QStringList{QStringLiteral("(no Connect::unavailableMembers)")};
    dlclose(loaded);
    return out;
  }

  QTemporaryDir dir;
  std::unique_ptr<host::HostWindow> window;
  QStringList shown;

 private:
  host::Flavour flavour_;
  vbe::AddIn* connected_ = nullptr;
};

}  // namespace addintest

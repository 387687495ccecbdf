// The snippet options and the snippet keys of both editions, with the built add-in in the host, on a desktop framed by
// a window manager and driven by input that the X server makes as a user's hand does: clicks where the pointer is,
// keys typed into whatever window has the keyboard, chords with their modifiers held down around the key.
#include "host_fixture.h"
#include "support/desktop_stacking.h"
#include "support/in_event_loop.h"
#include "support/x_input.h"

#include "host/ide/code_editor.h"
#include "host/ide/host_window.h"
#include "platform/forms/basic_controls.h"
#include "platform/forms/form.h"
#include "platform/forms/picture_box.h"
#include "platform/forms/tree_view.h"
#include "platform/vbe/code_module.h"
#include "platform/vbe/vb_component.h"
#include "platform/office/command_bars.h"
#include "platform/vbe/code_pane.h"
#include "platform/vbe/vb_project.h"
#include "platform/win32/timers.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileDialog>
#include <QGuiApplication>
#include <QPointer>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <gtest/gtest.h>

#include <functional>

namespace {

QString morvane() { return QString::fromLocal8Bit(qgetenv("XDG_DATA_HOME")) + QStringLiteral("/Morvane"); }

QByteArray readFile(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool writeFile(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}


bool shownOnScreen(vb::forms::Form* f) {
  return f && f->Visible() && f->window()->windowHandle() && f->window()->windowHandle()->isExposed();
}

#ifdef VYX_HAVE_XCB
// The middle of a control on the screen.
QPoint middleOf(vb::forms::Control& c) { return c.widget()->mapToGlobal(c.widget()->rect().center()); }

// Text typed key by key, as a hand types it. Only what one key makes without a modifier: lower-case letters,
// digits, "/", "-" and ".".
bool typeText(const QString& text) {
  for (const QChar c : text)
    if (!vyxtest::desktop::typeKeys({uint32_t(c.unicode())})) return false;
  return true;
}
#endif

// The add-in's snippet keys and dialogs of one edition, with the sample project's code window clicked into.
class SnippetDesktopTest : public addintest::HostTest {
 protected:
  SnippetDesktopTest(host::Flavour flavour, const char* library) : HostTest(flavour), library_(library) {}
  void SetUp() override {
    // The folder that offers the snippet commands.
    QDir().mkpath(morvane() + QStringLiteral("/Velmora2"));
    HostTest::SetUp();
  }
  void TearDown() override {
    if (auto* p = vb::forms::Forms::Find(QStringLiteral("Frm_Snippet"))) vb::forms::Forms::Unload(*p);
    // The window manager's answers to the windows closed here are taken before the windows go.
    waitInModalLoop([] { return false; }, 300);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    if (addin && window) window->addIns().disconnect(addin);
    HostTest::TearDown();
    QDir(morvane() + QStringLiteral("/Velmora2")).removeRecursively();
  }
  // The add-in connected and the module's code window clicked into through the X server; false when either fails.
  bool connectAndClickIntoCode(const QString& module) {
    addin = window->addIns().add(QString::fromLatin1(library_));
    if (!addin || !window->addIns().connect(addin, vbe::ext_cm_Startup)) return false;
    vbe::VBComponent* comp = window->project()->VBComponents().Item(module);
    editor = window->showCode(comp)->editor();
    win32::TimerEngine::advance(1100);  // the Access edition's hook check puts the hook in place
    editor->window()->activateWindow();
    if (!QTest::qWaitForWindowActive(editor->window())) return false;
#ifdef VYX_HAVE_XCB
    if (!vyxtest::desktop::clickAt(editor->viewport()->mapToGlobal(QPoint(40, 30)))) return false;
#endif
    QTest::qWait(300);
    win32::TimerEngine::advance(1100);  // the first click analysed the project; the hook is back on its next check
    QCoreApplication::processEvents();
    return true;
  }
  // Waits for the snippet window to show with its list filled, letting the events and timers run.
  vb::forms::Form* waitForSnippetWindow(int ms) {
    vb::forms::Form* found = nullptr;
    waitInModalLoop([&] {
      found = vb::forms::Forms::Find(QStringLiteral("Frm_Snippet"));
      return shownOnScreen(found);
    }, ms);
    return shownOnScreen(found) ? found : nullptr;
  }

  vbe::AddIn* addin = nullptr;
  host::CodeEditor* editor = nullptr;

 private:
  const char* library_;
};

class AcsSnippetDesktopTest : public SnippetDesktopTest {
 protected:
  AcsSnippetDesktopTest() : SnippetDesktopTest(host::Flavour::Access, VYX_ADDIN_ACS) {}
};

class Vb6SnippetDesktopTest : public SnippetDesktopTest {
 protected:
  Vb6SnippetDesktopTest() : SnippetDesktopTest(host::Flavour::Vb6, VYX_ADDIN_VB6) {}
};

// The first Ctrl+K with no snippet options asks for them. The yellow folder box only shows the folder: a click on it
// chooses nothing, and the user name clicked into next takes what is typed. The folder button opens the folder
// choice, where the path typed becomes the folder; the company name is typed, "登録" clicked stores the options, and
// the picker opens at the caret with the folder's first level.
TEST_F(AcsSnippetDesktopTest, TheFolderButtonChoosesTheFolderAndRegisteringOpensThePicker) {
  if (QGuiApplication::platformName() != QLatin1String("xcb")) GTEST_SKIP() << "needs a window manager";
#ifndef VYX_HAVE_XCB
  GTEST_SKIP() << "built without xcb: no input from the X server";
#else
  // A snippet folder whose path a hand types without Shift.
  const QString folder = QDir::tempPath() + QStringLiteral("/vyxsnippets") +
                         QString::number(QCoreApplication::applicationPid());
  if (folder.contains(QRegularExpression(QStringLiteral("[^a-z0-9/.-]")))) GTEST_SKIP() << "temporary folder " << folder.toStdString();
  ASSERT_TRUE(QDir().mkpath(folder));
  const auto removeFolder = qScopeGuard([&] { QDir(folder).removeRecursively(); });
  ASSERT_TRUE(writeFile(folder + QStringLiteral("/Loop.snippet"),
                        "<CodeSnippet><Header><Title>Loop</Title></Header><Code><![CDATA[Do\r\nLoop\r\n]]></Code>"
                        "</CodeSnippet>"));
  const QString options = morvane() + QStringLiteral("/VyxAcs/DA-Snp.txt");
  ASSERT_TRUE(QDir().mkpath(morvane() + QStringLiteral("/VyxAcs")));
  ASSERT_TRUE(writeFile(options, "\t\t\t\r\n"));
  ASSERT_TRUE(connectAndClickIntoCode(QStringLiteral("modCommon")));

  QStringList faults;
  int dialogs = 0;
  QString userAfterChoice, folderAfterChoice;
  win32::ModalLoop::Runner runner;
  runner = [&](const win32::ModalRequest& r) -> QVariant {
    shown << r.kind + QLatin1Char(':') + r.caption + QLatin1Char(':') + r.text;
    QPointer<vb::forms::Form> dialog =
        qobject_cast<vb::forms::Form*>(r.detail.value(QStringLiteral("form")).value<QObject*>());
    if (!dialog || dialog->Name() != QLatin1String("Frm_SniOpt")) return QVariant(1);
    if (++dialogs > 1) {
      faults << QStringLiteral("the options asked for again");
      vb::forms::Forms::Unload(*dialog);
      return QVariant();
    }
    if (!waitInModalLoop([&] { return shownOnScreen(dialog) && dialog->window()->isActiveWindow(); }, 5000)) {
      faults << QStringLiteral("the options dialog never took the keyboard");
      return QVariant();
    }
    auto* user = dialog->find<vb::forms::TextBox>(QStringLiteral("FTx_UsrNm"));
    auto* company = dialog->find<vb::forms::TextBox>(QStringLiteral("FTx_CamNm"));
    auto* box = dialog->find<vb::forms::Label>(QStringLiteral("FLb_FldPt"));
    auto* choose = dialog->find<vb::forms::CommandButton>(QStringLiteral("FBt_Foldr"));
    auto* setup = dialog->find<vb::forms::CommandButton>(QStringLiteral("FBt_Setup"));
    if (!user || !company || !box || !choose || !setup) {
      faults << QStringLiteral("a control of the options dialog is missing");
      return QVariant();
    }
    // The yellow box clicked, then the user name clicked into and typed: the name takes the keys, and no folder
    // choice was asked for (a choice would come to this runner as a request of its own while the box takes the
    // release of its click).
    int released = 0;
    struct Releases : QObject {
      int* count;
      explicit Releases(int* c) : count(c) {}
      bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::MouseButtonRelease) ++*count;
        return false;
      }
    } releases(&released);
    box->widget()->installEventFilter(&releases);
    const int requests = int(shown.size());
    vyxtest::desktop::clickAt(middleOf(*box));
    if (!waitInModalLoop([&] { return released > 0; }, 5000)) faults << QStringLiteral("the folder box took no click");
    if (!dialog) return QVariant();
    box->widget()->removeEventFilter(&releases);
    vyxtest::desktop::clickAt(middleOf(*user));
    waitInModalLoop([] { return false; }, 100);
    vyxtest::desktop::pressChord({0xffe3 /* Control_L */, 'a'});
    typeText(QStringLiteral("sato"));
    if (!waitInModalLoop([&] { return dialog && user->Text() == QLatin1String("sato"); }, 5000))
      faults << QStringLiteral("the user name typed after the folder box was clicked reads \"%1\"").arg(user->Text());
    for (const QString& request : shown.mid(requests)) faults << QStringLiteral("the folder box clicked asked: ") + request;
    if (!dialog) return QVariant();
    // The folder: its button clicked, then the path typed and Return, as the user does. The folder choice is the
    // system's own dialog here; the path is typed once it has the keyboard, or after three seconds wherever the keys
    // go then.
    win32::ModalLoop::setRunner({});
    QElapsedTimer sinceClick;
    bool typed = false;
    QTimer typist;
    QObject::connect(&typist, &QTimer::timeout, [&] {
      const bool choosing = qobject_cast<QFileDialog*>(QApplication::activeWindow()) != nullptr;
      if (typed || (!choosing && sinceClick.elapsed() < 3000)) return;
      typed = true;
      waitInModalLoop([] { return false; }, 300);
      typeText(folder);
      vyxtest::desktop::typeKeys({0xff0d /* Return */});
    });
    typist.start(100);
    sinceClick.start();
    vyxtest::desktop::clickAt(middleOf(*choose));
    waitInModalLoop([&] { return typed && !qobject_cast<QFileDialog*>(QApplication::activeWindow()); }, 8000);
    typist.stop();
    win32::ModalLoop::setRunner(runner);
    waitInModalLoop([] { return false; }, 300);
    userAfterChoice = user->Text();
    folderAfterChoice = box->Caption();
    // The company name clicked into and typed; then "登録".
    vyxtest::desktop::clickAt(middleOf(*company));
    waitInModalLoop([] { return false; }, 100);
    typeText(QStringLiteral("acme"));
    waitInModalLoop([] { return false; }, 200);
    vyxtest::desktop::clickAt(middleOf(*setup));
    if (!waitInModalLoop([&] { return !dialog || !dialog->Visible(); }, 5000)) {
      faults << QStringLiteral("登録 left the dialog open");
      if (dialog) vb::forms::Forms::Unload(*dialog);
    }
    return QVariant();
  };
  win32::ModalLoop::setRunner(runner);

  ASSERT_TRUE(vyxtest::desktop::pressChord({0xffe3 /* Control_L */, 'k'}));
  ASSERT_TRUE(waitInModalLoop([&] { return dialogs > 0; }, 5000)) << shown.join(u'\n').toStdString();
  vb::forms::Form* picker = waitForSnippetWindow(5000);

  EXPECT_TRUE(faults.isEmpty()) << faults.join(u'\n').toStdString();
  EXPECT_EQ(folderAfterChoice, folder);
  EXPECT_EQ(userAfterChoice, QStringLiteral("sato")) << "the typed path landed in the user name";
  EXPECT_EQ(readFile(options), (QStringLiteral("sato\tacme\t") + folder + QStringLiteral("\t0\r\n")).toLocal8Bit());
  ASSERT_TRUE(picker) << "no picker after 登録:\n" << shown.join(u'\n').toStdString();
  auto* list = picker->find<vb::forms::TreeView>(QStringLiteral("FTv_List"));
  ASSERT_TRUE(list);
  ASSERT_EQ(list->Nodes().Count(), 1);
  EXPECT_EQ(list->Nodes().Item(1).Text(), QStringLiteral("Loop"));
#endif
}

// Ctrl+Shift+I asks for the options of the VB6 edition's snippet assistant. "登録" clicked stores them and closes the
// dialog for good: the dialog does not come back, and the Ctrl+K typed next opens the assistant.
TEST_F(Vb6SnippetDesktopTest, RegisteredOptionsCloseTheDialogAndCtrlKOpensTheAssistant) {
  if (QGuiApplication::platformName() != QLatin1String("xcb")) GTEST_SKIP() << "needs a window manager";
#ifndef VYX_HAVE_XCB
  GTEST_SKIP() << "built without xcb: no input from the X server";
#else
  const QString folder = QStringLiteral(VYX_SOURCE_DIR "/samples/snippets");  // holds the assistant's index
  const QString options = morvane() + QStringLiteral("/VyxVB6/DA-Snp.txt");
  ASSERT_TRUE(QDir().mkpath(morvane() + QStringLiteral("/VyxVB6")));
  ASSERT_TRUE(writeFile(options, ("Sato\tACME\t" + folder + "\t0\r\n").toLocal8Bit()));
  ASSERT_TRUE(connectAndClickIntoCode(QStringLiteral("modMain")));

  QStringList faults;
  int dialogs = 0;
  win32::ModalLoop::setRunner([&](const win32::ModalRequest& r) -> QVariant {
    shown << r.kind + QLatin1Char(':') + r.caption + QLatin1Char(':') + r.text;
    QPointer<vb::forms::Form> dialog =
        qobject_cast<vb::forms::Form*>(r.detail.value(QStringLiteral("form")).value<QObject*>());
    if (!dialog || dialog->Name() != QLatin1String("Frm_SniOpt")) return QVariant(1);
    if (++dialogs > 1) {
      faults << QStringLiteral("the options dialog opened again (%1)").arg(dialogs);
      vb::forms::Forms::Unload(*dialog);
      return QVariant();
    }
    if (!waitInModalLoop([&] { return shownOnScreen(dialog) && dialog->window()->isActiveWindow(); }, 5000)) {
      faults << QStringLiteral("the options dialog never took the keyboard");
      return QVariant();
    }
    auto* setup = dialog->find<vb::forms::CommandButton>(QStringLiteral("FBt_Setup"));
    if (!setup) return QVariant();
    vyxtest::desktop::clickAt(middleOf(*setup));
    if (!waitInModalLoop([&] { return !dialog || !dialog->Visible(); }, 5000)) faults << QStringLiteral("登録 left it open");
    return QVariant();
  });

  ASSERT_TRUE(vyxtest::desktop::pressChord({0xffe3 /* Control_L */, 0xffe1 /* Shift_L */, 'i'}));
  ASSERT_TRUE(waitInModalLoop([&] { return dialogs > 0; }, 5000)) << shown.join(u'\n').toStdString();
  waitInModalLoop([] { return false; }, 1500);  // time for a dialog that comes back
  EXPECT_EQ(dialogs, 1) << shown.join(u'\n').toStdString();

  editor->window()->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(editor->window()));
  ASSERT_TRUE(vyxtest::desktop::pressChord({0xffe3 /* Control_L */, 'k'}));
  vb::forms::Form* assistant = waitForSnippetWindow(5000);
  EXPECT_TRUE(assistant) << shown.join(u'\n').toStdString();
  EXPECT_EQ(dialogs, 1) << shown.join(u'\n').toStdString();
  EXPECT_TRUE(faults.isEmpty()) << faults.join(u'\n').toStdString();
#endif
}

// Ctrl+Shift+K opens the VB6 edition's assistant in its usage history; the digit of an entry typed with Shift held
// (as a hand often still holds it from the chord) inserts that entry at the caret and closes the window, as the
// digit alone does.
TEST_F(Vb6SnippetDesktopTest, ShiftWithADigitInTheHistoryInsertsThatEntry) {
  if (QGuiApplication::platformName() != QLatin1String("xcb")) GTEST_SKIP() << "needs a window manager";
#ifndef VYX_HAVE_XCB
  GTEST_SKIP() << "built without xcb: no input from the X server";
#else
  const QString folder = morvane() + QStringLiteral("/history-snippets");
  ASSERT_TRUE(QDir().mkpath(folder));
  const auto entry = [](const char* key, const char* code) {
    return QStringLiteral("history-snippets|~f~f|%1|~f~f|%1|~f~f||~f~f|%2|~f~f|")
        .arg(QLatin1String(key), QLatin1String(code));
  };
  const QStringList entries{entry("First", "' the first entry"), entry("Second", "' the second entry")};
  const QByteArray lines = (entries.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toLocal8Bit();
  ASSERT_TRUE(writeFile(folder + QStringLiteral("/SnippetInfo.txt"), lines));
  ASSERT_TRUE(QDir().mkpath(morvane() + QStringLiteral("/VyxVB6")));
  ASSERT_TRUE(writeFile(morvane() + QStringLiteral("/VyxVB6/DA-Snp.txt"), ("Sato\tACME\t" + folder + "\t0\r\n").toLocal8Bit()));
  ASSERT_TRUE(writeFile(morvane() + QStringLiteral("/VyxVB6/SnippetHist.txt"), lines));
  const auto cleanup = qScopeGuard([&] { QDir(folder).removeRecursively(); });
  ASSERT_TRUE(connectAndClickIntoCode(QStringLiteral("modMain")));
  vbe::CodeModule* code = window->project()->VBComponents().Item(QStringLiteral("modMain"))->CodeModule();
  const QStringList before = code->lineList();

  ASSERT_TRUE(vyxtest::desktop::pressChord({0xffe3 /* Control_L */, 0xffe1 /* Shift_L */, 'k'}));
  vb::forms::Form* history = waitForSnippetWindow(5000);
  ASSERT_TRUE(history) << shown.join(u'\n').toStdString();
  ASSERT_TRUE(waitInModalLoop([&] { return history->window()->isActiveWindow(); }, 5000));
  waitInModalLoop([] { return false; }, 300);
  ASSERT_TRUE(vyxtest::desktop::pressChord({0xffe1 /* Shift_L */, '2'}));
  EXPECT_TRUE(waitInModalLoop([] { return !vb::forms::Forms::Find(QStringLiteral("Frm_Snippet")); }, 5000))
      << "the history window stayed open";
  const QStringList after = code->lineList();
  EXPECT_EQ(after.size(), before.size() + 1) << after.join(u'\n').toStdString();
  EXPECT_TRUE(after.contains(QStringLiteral("' the second entry"))) << after.join(u'\n').toStdString();
  EXPECT_FALSE(after.contains(QStringLiteral("' the first entry")));
#endif
}


// An entry's digit typed through the X server in the VB6 edition's usage history inserts that entry at once and
// closes the window, also where the entry's parameter has no default: the parameter goes in empty, and nothing
// waits for a value.
TEST_F(Vb6SnippetDesktopTest, ADigitInTheHistoryInsertsAnEntryWhoseParameterHasNoDefault) {
  if (QGuiApplication::platformName() != QLatin1String("xcb")) GTEST_SKIP() << "needs a window manager";
#ifndef VYX_HAVE_XCB
  GTEST_SKIP() << "built without xcb: no input from the X server";
#else
  const QString folder = morvane() + QStringLiteral("/parameter-snippets");
  ASSERT_TRUE(QDir().mkpath(folder));
  const auto cleanup = qScopeGuard([&] { QDir(folder).removeRecursively(); });
  const QByteArray lines = "parameter-snippets|~f~f|Greet|~f~f|Greet|~f~f||~f~f|' greet <@?who>|~f~f|<@?who>\r\n"
                           "parameter-snippets|~f~f|Plain|~f~f|Plain|~f~f||~f~f|' plain|~f~f|\r\n";
  ASSERT_TRUE(writeFile(folder + QStringLiteral("/SnippetInfo.txt"), lines));
  ASSERT_TRUE(QDir().mkpath(morvane() + QStringLiteral("/VyxVB6")));
  ASSERT_TRUE(writeFile(morvane() + QStringLiteral("/VyxVB6/DA-Snp.txt"), ("Sato\tACME\t" + folder + "\t0\r\n").toLocal8Bit()));
  ASSERT_TRUE(writeFile(morvane() + QStringLiteral("/VyxVB6/SnippetHist.txt"), lines));
  ASSERT_TRUE(connectAndClickIntoCode(QStringLiteral("modMain")));
  vbe::CodeModule* code = window->project()->VBComponents().Item(QStringLiteral("modMain"))->CodeModule();
  const QStringList before = code->lineList();

  ASSERT_TRUE(vyxtest::desktop::pressChord({0xffe3 /* Control_L */, 0xffe1 /* Shift_L */, 'k'}));
  vb::forms::Form* history = waitForSnippetWindow(5000);
  ASSERT_TRUE(history) << shown.join(u'\n').toStdString();
  ASSERT_TRUE(waitInModalLoop([&] { return history->window()->isActiveWindow(); }, 5000));
  ASSERT_TRUE(vyxtest::desktop::typeKeys({'1'}));
  EXPECT_TRUE(waitInModalLoop([] { return !vb::forms::Forms::Find(QStringLiteral("Frm_Snippet")); }, 5000))
      << "the history window stayed open";
  const QStringList after = code->lineList();
  EXPECT_EQ(after.size(), before.size() + 1) << after.join(u'\n').toStdString();
  EXPECT_TRUE(after.contains(QStringLiteral("' greet "))) << after.join(u'\n').toStdString();
  EXPECT_FALSE(after.contains(QStringLiteral("' plain")));
#endif
}

// Search words that find nothing, typed through the X server into the VB6 edition's assistant and confirmed with
// Return: the list goes and the window stays where it stands on the screen, as large as it was with the parameters
// of its first snippet beside the list.
TEST_F(Vb6SnippetDesktopTest, SearchWordsThatFindNothingLeaveTheAssistantWhereItStands) {
  if (QGuiApplication::platformName() != QLatin1String("xcb")) GTEST_SKIP() << "needs a window manager";
#ifndef VYX_HAVE_XCB
  GTEST_SKIP() << "built without xcb: no input from the X server";
#else
  const QString folder = morvane() + QStringLiteral("/search-snippets");
  ASSERT_TRUE(QDir().mkpath(folder));
  const auto cleanup = qScopeGuard([&] { QDir(folder).removeRecursively(); });
  ASSERT_TRUE(writeFile(folder + QStringLiteral("/SnippetInfo.txt"),
                        "search-snippets|~f~f|K1|~f~f|Sum|~f~f|two values|~f~f|x = <@?a> + <@?b>|~f~f|<@?a> <@?b>\r\n"
                        "search-snippets|~f~f|K2|~f~f|Loop|~f~f||~f~f|Do|~n~n|Loop|~f~f|\r\n"));
  ASSERT_TRUE(QDir().mkpath(morvane() + QStringLiteral("/VyxVB6")));
  ASSERT_TRUE(writeFile(morvane() + QStringLiteral("/VyxVB6/DA-Snp.txt"), ("Sato\tACME\t" + folder + "\t0\r\n").toLocal8Bit()));
  ASSERT_TRUE(connectAndClickIntoCode(QStringLiteral("modMain")));

  ASSERT_TRUE(vyxtest::desktop::pressChord({0xffe3 /* Control_L */, 'k'}));
  vb::forms::Form* assistant = waitForSnippetWindow(5000);
  ASSERT_TRUE(assistant) << shown.join(u'\n').toStdString();
  auto* list = assistant->find<vb::forms::TreeView>(QStringLiteral("FTv_List"));
  auto* search = assistant->find<vb::forms::TextBox>(QStringLiteral("FTx_SrcCh"));
  auto* parameters = assistant->find<vb::forms::PictureBox>(QStringLiteral("FPc_KeyWd"));
  ASSERT_TRUE(list && search && parameters);
  QWidget* popup = assistant->window();
  ASSERT_TRUE(waitInModalLoop([&] { return popup->isActiveWindow() && parameters->Visible(); }, 5000));
  // Where the window stands once the X server shows it as the program put it.
  ASSERT_TRUE(waitInModalLoop([&] { return vyxtest::desktop::frameOnScreen(popup) == popup->geometry(); }, 5000))
      << "the server shows the window at " << vyxtest::desktop::frameOnScreen(popup).x() << ","
      << vyxtest::desktop::frameOnScreen(popup).y();
  const QRect stood = popup->geometry();

  ASSERT_TRUE(vyxtest::desktop::pressChord({0xffe3 /* Control_L */, 'k'}));
  ASSERT_TRUE(typeText(QStringLiteral("zzz")));
  ASSERT_TRUE(waitInModalLoop([&] { return search->Text() == QLatin1String("zzz"); }, 5000)) << search->Text().toStdString();
  ASSERT_TRUE(vyxtest::desktop::typeKeys({0xff0d /* Return */}));
  // Return searched once the list holds nothing.
  ASSERT_TRUE(waitInModalLoop([&] { return list->Nodes().Count() == 0; }, 5000));
  EXPECT_FALSE(assistant->find<vb::forms::PictureBox>(QStringLiteral("FPc_List"))->Visible());
  EXPECT_EQ(popup->geometry(), stood);
  EXPECT_EQ(vyxtest::desktop::frameOnScreen(popup), stood);
  EXPECT_TRUE(popup->isVisible());
#endif
}


// Ctrl+E in the disabled-code window, typed as a hand types it (Ctrl down, E down, E up, Ctrl up, a moment between
// each, or Ctrl let go at once after E), exports the lines selected in the code once, also with E held down long
// enough for the keyboard to repeat it: the lines give way to the block's marker line and stay so; the window then
// shows the new block for import.
// With Ctrl let go before E (E's release comes without Ctrl) the keys do nothing: the window reads the modifiers as
// E is let go.
class AcsDisabledCodeDesktopTest : public AcsSnippetDesktopTest {};

TEST_F(AcsDisabledCodeDesktopTest, CtrlETypedInTheDisabledCodeWindowExportsTheSelectedLinesOnce) {
  if (QGuiApplication::platformName() != QLatin1String("xcb")) GTEST_SKIP() << "needs a window manager";
#ifndef VYX_HAVE_XCB
  GTEST_SKIP() << "built without xcb: no input from the X server";
#else
  ASSERT_TRUE(connectAndClickIntoCode(QStringLiteral("modCommon")));
  vbe::CodeModule* code = window->project()->VBComponents().Item(QStringLiteral("modCommon"))->CodeModule();
  const QString marker = QStringLiteral("ここに定義されていたコードがエクスポートされています。");
  const auto markers = [&] {
    int n = 0;
    for (const QString& l : code->lineList()) n += l.contains(marker);
    return n;
  };
  // One key made by the X server: pressed or let go, then a moment as between a hand's movements (none: the next
  // key comes at once, as xdotool types a chord).
  const auto key = [](uint32_t keysym, bool press, int pauseMs = 80) {
    const uint8_t c = vyxtest::desktop::keycodeOf(keysym);
    if (!c || !vyxtest::desktop::detail::fakeInput(press ? XCB_KEY_PRESS : XCB_KEY_RELEASE, c)) return false;
    vyxtest::desktop::detail::roundTrip();
    if (pauseMs > 0) waitInModalLoop([] { return false; }, pauseMs);
    return true;
  };
  struct Case {
    const char* how;
    const char* function;  // whose lines 2 to 4 of the body are selected
    uint32_t modifier;     // Ctrl or Alt, held with E
    bool ctrlFirstUp;      // the modifier let go before E
    int holdMs;        // E held down so long before it is let go
    int exported;      // marker lines added
    int pauseMs = 80;  // between E's release and the modifier's
  };
  constexpr uint32_t kCtrl = 0xffe3 /* Control_L */, kAlt = 0xffe9 /* Alt_L */;
  const Case cases[] = {
      {"Ctrl released before E", "CurrentUserName", kCtrl, true, 0, 0},
      {"Ctrl held until E is let go", "CurrentUserName", kCtrl, false, 0, 1},
      // Ctrl let go right after E: its release comes while the export runs.
      {"Ctrl let go at once after E", "SqlDate", kCtrl, false, 0, 1, 0},
      // The keyboard repeats a key held past its delay: the repeats are presses, and E is let go once.
      {"E held past the keyboard's repeat delay", "CurrentComputerName", kCtrl, false, 1500, 1},
      // Alt with E is also the export button's access key: held, it exports once, and the button it then shows
      // (インポート(&I)) is not run by E's repeats nor by its release.
      {"Alt+E held past the keyboard's repeat delay", "NullTo", kAlt, false, 1500, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    // Lines 2 to 4 of the function's body selected in the code, and the window opened from the add-in's menu.
    const int header = addintest::lineStarting(code, QStringLiteral("Public Function ") + QLatin1String(c.function));
    ASSERT_GT(header, 0);
    window->activateWindow();
    ASSERT_TRUE(waitInModalLoop([&] { return window->isActiveWindow(); }, 5000));
    code->CodePane()->SetSelection(header + 2, 1, header + 5, 1);
    const QStringList before = code->lineList();
    const int markersBefore = markers();
    const office::BarPtr select = office::CommandBars::instance().find(QStringLiteral("Vyx Select"));
    const office::ControlPtr open = select ? select->Controls().find(QStringLiteral("無効コード管理...(&A)")) : nullptr;
    ASSERT_TRUE(open);
    inEventLoop([&] { open->Execute(); });
    vb::forms::Form* exporter = nullptr;
    ASSERT_TRUE(waitInModalLoop([&] {
      exporter = vb::forms::Forms::Find(QStringLiteral("Frm_Export"));
      return shownOnScreen(exporter);
    }, 5000)) << shown.join(u'\n').toStdString();
    auto* button = exporter->find<vb::forms::CommandButton>(QStringLiteral("FBt_Export"));
    ASSERT_TRUE(button);
    ASSERT_EQ(button->Caption(), QStringLiteral("エクスポート(&E)"));
    // The focus moved into the window's code view with a click, as its guidance asks.
    auto* view = exporter->find<vb::forms::Control>(QStringLiteral("FRt_Code"));
    ASSERT_TRUE(view);
    ASSERT_TRUE(vyxtest::desktop::clickAt(middleOf(*view)));
    ASSERT_TRUE(waitInModalLoop([&] { return exporter->window()->isActiveWindow(); }, 5000));
    waitInModalLoop([] { return false; }, 300);
    ASSERT_EQ(button->Caption(), QStringLiteral("エクスポート(&E)"));
    ASSERT_TRUE(button->Enabled());
    QWidget* focus = QApplication::focusWidget();
    ASSERT_TRUE(focus && focus->window() == exporter->window())
        << (focus ? focus->window()->objectName().toStdString() : std::string("no focus"));

    ASSERT_TRUE(key(c.modifier, true));
    ASSERT_TRUE(key('e', true));
    waitInModalLoop([] { return false; }, c.holdMs);
    if (c.ctrlFirstUp) {
      ASSERT_TRUE(key(c.modifier, false));
      ASSERT_TRUE(key('e', false));
    } else {
      ASSERT_TRUE(key('e', false, c.pauseMs));
      ASSERT_TRUE(key(c.modifier, false));
    }
    waitInModalLoop([] { return false; }, 1500);
    EXPECT_EQ(markers(), markersBefore + c.exported) << code->lineList().join(u'\n').toStdString();
    if (c.exported == 0) {
      EXPECT_EQ(code->lineList(), before);
    } else {
      EXPECT_EQ(code->lineList().size(), before.size() - 2);
      EXPECT_EQ(button->Caption(), QStringLiteral("インポート(&I)")) << button->Caption().toStdString();
    }
    vb::forms::Forms::Unload(*exporter);
    waitInModalLoop([] { return false; }, 300);
  }
#endif
}
}  // namespace

#include "platform/win32/cursors.h"
#include "platform/win32/error_sink.h"
#include "platform/win32/input_state.h"
#include "platform/win32/message_hook.h"
#include "platform/win32/timers.h"
#include "platform/win32/window_registry.h"
#include "support/qt_print.h"
#include "support/shown_cursor.h"
#include "support/x_input.h"

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolTip>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>

using namespace win32;

namespace {

QString describe(const MSG& m) {
  switch (m.message) {
    case WM_KEYDOWN: return QStringLiteral("KD%1%2").arg(m.wParam).arg(m.lParam & (1 << 30) ? "r" : "");
    case WM_KEYUP: return QStringLiteral("KU%1").arg(m.wParam);
    case WM_SYSKEYDOWN: return QStringLiteral("SKD%1").arg(m.wParam);
    case WM_SYSKEYUP: return QStringLiteral("SKU%1").arg(m.wParam);
    case WM_CHAR: return QStringLiteral("CH%1").arg(m.wParam);
    case WM_SYSCHAR: return QStringLiteral("SCH%1").arg(m.wParam);
    case WM_MOUSEMOVE: return QStringLiteral("MM");
    case WM_LBUTTONDOWN: return QStringLiteral("LD");
    case WM_LBUTTONUP: return QStringLiteral("LU");
    case WM_LBUTTONDBLCLK: return QStringLiteral("LDC");
    case WM_RBUTTONDOWN: return QStringLiteral("RD");
    case WM_RBUTTONUP: return QStringLiteral("RU");
    case WM_MBUTTONDOWN: return QStringLiteral("MD");
    case WM_MBUTTONUP: return QStringLiteral("MU");
    case WM_MOUSEWHEEL: return QStringLiteral("WH%1").arg(qint16(quint16(m.wParam >> 16)));
    default: return QStringLiteral("?%1").arg(m.message);
  }
}

class MessageHookTest : public testing::Test {
 public:
  void SetUp() override {
    WindowRegistry::instance().reset();
    MessageHook::reset();
    TimerEngine::reset();
    TimerEngine::useVirtualClock();
    MessageHook::install();
    main_ = std::make_unique<QWidget>();
    main_->setGeometry(50, 50, 400, 300);
    auto* layout = new QVBoxLayout(main_.get());
    editor_ = new QPlainTextEdit(main_.get());
    plain_ = new QWidget(main_.get());
    plain_->setMinimumHeight(50);
    layout->addWidget(editor_);
    layout->addWidget(plain_);
    hMain_ = WindowRegistry::instance().registerWidget(main_.get(), "IDEMain");
    hEditor_ = WindowRegistry::instance().registerWidget(editor_, "VbaWindow");
    main_->show();
    main_->activateWindow();
    editor_->setFocus();
    QApplication::processEvents();
    hook_ = SetWindowsHookEx(WH_GETMESSAGE, recorder());
  }
  // The test's hook procedure: records every message it is given.
  HOOKPROC recorder() {
    return [this](int code, WPARAM wp, LPARAM lp) -> LRESULT {
      auto* m = reinterpret_cast<MSG*>(lp);
      if (code == HC_ACTION && wp == PM_REMOVE) {
        seen_ << describe(*m);
        hwnds_.push_back(m->hwnd);
        if (onMessage_) onMessage_(*m);
      }
      return CallNextHookEx(hook_, code, wp, lp);
    };
  }
  void TearDown() override {
    MessageHook::reset();
    main_.reset();
    WindowRegistry::instance().reset();
    TimerEngine::reset();
  }

  // A key pressed and let go in the editor as the window system sends it, with its place and key symbol: the press
  // reaches the window first as the shortcut override. The messages the hook saw of it.
  QStringList pressAndRelease(int qtKey, Qt::KeyboardModifiers mods, quint32 keycode, quint32 keysym) {
    seen_.clear();
    QKeyEvent press(QEvent::ShortcutOverride, qtKey, mods, keycode, keysym, 0);
    QApplication::sendEvent(editor_, &press);
    QKeyEvent release(QEvent::KeyRelease, qtKey, mods, keycode, keysym, 0);
    QApplication::sendEvent(editor_, &release);
    return seen_;
  }

  std::unique_ptr<QWidget> main_;
  QPlainTextEdit* editor_ = nullptr;
  QWidget* plain_ = nullptr;
  HWND hMain_ = 0, hEditor_ = 0;
  HHOOK hook_ = 0;
  QStringList seen_;
  std::vector<HWND> hwnds_;
  std::function<void(MSG&)> onMessage_;
};

void sendKey(QWidget* w, QEvent::Type t, int key, Qt::KeyboardModifiers mods, const QString& text, bool repeat) {
  QKeyEvent e(t, key, mods, text, repeat);
  QApplication::sendEvent(w, &e);
}

void sendMouse(QWidget* w, QEvent::Type t, Qt::MouseButton b, Qt::MouseButtons held, QPoint p, quint64 ts) {
  QMouseEvent e(t, QPointF(p), QPointF(w->mapToGlobal(p)), b, held, Qt::NoModifier);
  e.setTimestamp(ts);
  QApplication::sendEvent(w, &e);
}

TEST_F(MessageHookTest, QtEventSequencesBecomeMessageSequences) {
  struct Case {
    const char* what;
    std::function<void(MessageHookTest&)> drive;
    const char* want;
  } cases[] = {
      {"a typed letter", [](MessageHookTest& t) { QTest::keyClick(t.editor_, Qt::Key_A); }, "KD65 CH97 KU65"},
      {"Ctrl+5: no character, Ctrl first and last",
       [](MessageHookTest& t) { QTest::keyClick(t.editor_, Qt::Key_5, Qt::ControlModifier); }, "KD17 KD53 KU53 KU17"},
      {"Ctrl+Shift+Q makes a control character",
       [](MessageHookTest& t) { QTest::keyClick(t.editor_, Qt::Key_Q, Qt::ControlModifier | Qt::ShiftModifier); },
       "KD16 KD17 KD81 CH17 KU81 KU17 KU16"},
      {"keypad 1 and Enter",
       [](MessageHookTest& t) {
         QTest::keyClick(t.editor_, Qt::Key_1, Qt::KeypadModifier);
         QTest::keyClick(t.editor_, Qt::Key_Return);
       },
       "KD97 CH49 KU97 KD13 CH13 KU13"},
      {"Japanese-layout punctuation",
       [](MessageHookTest& t) {
         QTest::keyClick(t.editor_, Qt::Key_Semicolon, Qt::ControlModifier);
         QTest::keyClick(t.editor_, Qt::Key_At, Qt::ControlModifier);
       },
       "KD17 KD187 KU187 KU17 KD17 KD192 KU192 KU17"},
      {"Alt makes system keys",
       [](MessageHookTest& t) { QTest::keyClick(t.editor_, Qt::Key_F, Qt::AltModifier); },
       "SKD18 SKD70 SCH102 SKU70 SKU18"},
      {"auto-repeat: repeated downs, one up",
       [](MessageHookTest& t) {
         sendKey(t.editor_, QEvent::KeyPress, Qt::Key_Down, {}, {}, false);
         sendKey(t.editor_, QEvent::KeyRelease, Qt::Key_Down, {}, {}, true);
         sendKey(t.editor_, QEvent::KeyPress, Qt::Key_Down, {}, {}, true);
         sendKey(t.editor_, QEvent::KeyRelease, Qt::Key_Down, {}, {}, true);
         sendKey(t.editor_, QEvent::KeyPress, Qt::Key_Down, {}, {}, true);
         sendKey(t.editor_, QEvent::KeyRelease, Qt::Key_Down, {}, {}, false);
       },
       "KD40 KD40r KD40r KU40"},
      {"click, then double-click",
       [](MessageHookTest& t) {
         QWidget* v = t.editor_->viewport();
         sendMouse(v, QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, {5, 5}, 100);
         sendMouse(v, QEvent::MouseButtonRelease, Qt::LeftButton, {}, {5, 5}, 101);
         sendMouse(v, QEvent::MouseButtonDblClick, Qt::LeftButton, Qt::LeftButton, {5, 5}, 102);
         sendMouse(v, QEvent::MouseButtonRelease, Qt::LeftButton, {}, {5, 5}, 103);
       },
       "LD LU LDC LU"},
      {"right and middle buttons",
       [](MessageHookTest& t) {
         QWidget* v = t.editor_->viewport();
         sendMouse(v, QEvent::MouseButtonPress, Qt::RightButton, Qt::RightButton, {6, 6}, 200);
         sendMouse(v, QEvent::MouseButtonRelease, Qt::RightButton, {}, {6, 6}, 201);
         sendMouse(v, QEvent::MouseButtonPress, Qt::MiddleButton, Qt::MiddleButton, {6, 6}, 202);
         sendMouse(v, QEvent::MouseButtonRelease, Qt::MiddleButton, {}, {6, 6}, 203);
       },
       "RD RU MD MU"},
      {"moves only when the pointer moved",
       [](MessageHookTest& t) {
         QWidget* v = t.editor_->viewport();
         sendMouse(v, QEvent::MouseMove, Qt::NoButton, {}, {10, 10}, 300);
         sendMouse(v, QEvent::MouseMove, Qt::NoButton, {}, {10, 10}, 301);
         sendMouse(v, QEvent::MouseMove, Qt::NoButton, {}, {11, 10}, 302);
       },
       "MM MM"},
      {"moves reach the window where no widget tracks the mouse",
       [](MessageHookTest& t) {
         const QPoint at = t.plain_->mapTo(t.main_.get(), QPoint(4, 4));
         QMouseEvent e(QEvent::MouseMove, QPointF(at), QPointF(t.main_->mapToGlobal(at)), Qt::NoButton, {}, {});
         QApplication::sendEvent(t.main_->windowHandle(), &e);
       },
       "MM"},
      {"wheel up and down",
       [](MessageHookTest& t) {
         QWidget* v = t.editor_->viewport();
         for (int delta : {120, -240}) {
           QWheelEvent e(QPointF(5, 5), QPointF(v->mapToGlobal(QPoint(5, 5))), QPoint(), QPoint(0, delta),
                         Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
           QApplication::sendEvent(v, &e);
         }
       },
       "WH120 WH-240"},
      {"a press the child ignores is hooked once, not again at the parent",
       [](MessageHookTest& t) {
         sendMouse(t.plain_, QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, {3, 3}, 400);
         sendMouse(t.plain_, QEvent::MouseButtonRelease, Qt::LeftButton, {}, {3, 3}, 401);
         sendKey(t.plain_, QEvent::KeyPress, Qt::Key_F11, {}, {}, false);
         sendKey(t.plain_, QEvent::KeyRelease, Qt::Key_F11, {}, {}, false);
       },
       "LD LU KD122 KU122"},
  };
  for (const Case& c : cases) {
    seen_.clear();
    c.drive(*this);
    EXPECT_EQ(seen_.join(' '), QString::fromLatin1(c.want)) << c.what;
    InputState::clearKeys();
  }
}

TEST_F(MessageHookTest, TargetsAreTheRegisteredWindows) {
  QTest::keyClick(editor_, Qt::Key_X);
  sendMouse(plain_, QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, {3, 3}, 10);
  ASSERT_EQ(hwnds_.size(), 4u);
  EXPECT_EQ(hwnds_[0], hEditor_);
  EXPECT_EQ(hwnds_[3], hMain_) << "a widget of its own belongs to the nearest registered window";
  const MSG& down = MessageHook::journal().back();
  const QPoint client = plain_->mapTo(main_.get(), QPoint(3, 3));
  EXPECT_EQ(down.lParam, LPARAM(client.x() | (client.y() << 16)));
  EXPECT_EQ(down.wParam, MK_LBUTTON);
}

TEST_F(MessageHookTest, StateIsUpdatedBeforeTheHookAndKeyUpComesAfterTheEdit) {
  QStringList notes;
  onMessage_ = [&](MSG& m) {
    if (m.message == WM_LBUTTONDOWN) notes << QStringLiteral("L down:%1").arg(GetKeyState(VK_LBUTTON) < 0);
    if (m.message == WM_LBUTTONUP) notes << QStringLiteral("L up:%1").arg(GetKeyState(VK_LBUTTON) < 0);
    if (m.message == WM_KEYDOWN && m.wParam == '5') notes << QStringLiteral("text at down:") + editor_->toPlainText();
    if (m.message == WM_KEYUP && m.wParam == '5')
      notes << QStringLiteral("ctrl at up:%1 text:%2").arg(GetKeyState(VK_CONTROL) < 0).arg(editor_->toPlainText());
  };
  sendMouse(editor_->viewport(), QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, {5, 5}, 1);
  sendMouse(editor_->viewport(), QEvent::MouseButtonRelease, Qt::LeftButton, {}, {5, 5}, 2);
  QTest::keyClick(editor_, Qt::Key_5);
  QTest::keyPress(editor_, Qt::Key_Control);
  QTest::keyClick(editor_, Qt::Key_5, Qt::ControlModifier);
  EXPECT_EQ(notes.join('|'), "L down:1|L up:0|text at down:|ctrl at up:0 text:5|text at down:5|ctrl at up:1 text:5");
  POINT p;
  GetCursorPos(p);
  const QPoint g = editor_->viewport()->mapToGlobal(QPoint(5, 5));
  EXPECT_EQ(p, (POINT{g.x(), g.y()}));
}

// The keys down now are the keys the keyboard holds: each press puts its key down (the left or right one of a
// modifier and the modifier itself), each release lets it go, and the hook procedure already reads the key of its
// message so; a toggle key (Caps Lock) turns on at one press and off at the next.
TEST_F(MessageHookTest, TheKeysDownAreTheKeysHeldNow) {
  struct Held {
    int vk;
    bool isDown, inKeys;
  };
  std::vector<Held> readByTheHook;
  onMessage_ = [&](MSG& m) {
    if (m.message == WM_KEYDOWN && m.wParam == 'A')
      readByTheHook.push_back({'A', InputState::isKeyDown('A'), InputState::keys().down['A']});
  };
  struct Step {
    const char* what;
    QEvent::Type type;
    int qtKey;
    Qt::KeyboardModifiers mods;
    quint32 keysym;
    std::vector<int> down, up;  // the keys down and up after the step
  } steps[] = {
      {"left Ctrl pressed", QEvent::KeyPress, Qt::Key_Control, Qt::ControlModifier, 0xffe3,
       {VK_CONTROL, VK_LCONTROL}, {VK_RCONTROL, VK_SHIFT, 'A'}},
      {"right Shift pressed", QEvent::KeyPress, Qt::Key_Shift, Qt::ControlModifier | Qt::ShiftModifier, 0xffe2,
       {VK_CONTROL, VK_LCONTROL, VK_SHIFT, VK_RSHIFT}, {VK_LSHIFT, 'A'}},
      {"A pressed", QEvent::KeyPress, Qt::Key_A, Qt::ControlModifier | Qt::ShiftModifier, 0x41,
       {VK_CONTROL, VK_SHIFT, 'A'}, {'B'}},
      {"A let go", QEvent::KeyRelease, Qt::Key_A, Qt::ControlModifier | Qt::ShiftModifier, 0x41,
       {VK_CONTROL, VK_SHIFT}, {'A'}},
      {"Shift let go", QEvent::KeyRelease, Qt::Key_Shift, Qt::ControlModifier, 0xffe2, {VK_CONTROL}, {VK_SHIFT, VK_RSHIFT}},
      {"Ctrl let go", QEvent::KeyRelease, Qt::Key_Control, {}, 0xffe3, {}, {VK_CONTROL, VK_LCONTROL, VK_SHIFT, 'A'}},
  };
  for (const Step& s : steps) {
    QKeyEvent e(s.type, s.qtKey, s.mods, 0, s.keysym, 0);
    QApplication::sendEvent(editor_, &e);
    const InputState::Keys keys = InputState::keys();
    for (const int vk : s.down) {
      EXPECT_TRUE(InputState::isKeyDown(vk)) << s.what << ": key " << vk;
      EXPECT_TRUE(keys.down[vk]) << s.what << ": key " << vk;
    }
    for (const int vk : s.up) {
      EXPECT_FALSE(InputState::isKeyDown(vk)) << s.what << ": key " << vk;
      EXPECT_FALSE(keys.down[vk]) << s.what << ": key " << vk;
    }
  }
  ASSERT_EQ(readByTheHook.size(), 1u);
  EXPECT_TRUE(readByTheHook[0].isDown && readByTheHook[0].inKeys) << "the hook reads its own key down";
  for (const bool on : {true, false}) {
    QKeyEvent press(QEvent::KeyPress, Qt::Key_CapsLock, {}, 0, 0xffe5, 0);
    QApplication::sendEvent(editor_, &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_CapsLock, {}, 0, 0xffe5, 0);
    QApplication::sendEvent(editor_, &release);
    EXPECT_EQ(InputState::keys().toggled[VK_CAPITAL], on);
    EXPECT_FALSE(InputState::keys().down[VK_CAPITAL]);
  }
  EXPECT_FALSE(InputState::isKeyDown(0)) << "no key";
  EXPECT_FALSE(InputState::isKeyDown(256)) << "past the keys";
}

// The keys of the digit row are their digits' virtual keys whatever Shift and the keyboard layout make of them, as
// the window system's keys are: Ctrl+Shift+0 is ")" on a US keyboard and "~" on a Japanese one, and still the key 0.
// The keypad's digits stay keypad keys, and a punctuation key off the digit row keeps its own virtual key.
TEST_F(MessageHookTest, TheDigitRowKeysAreTheirDigitsWhateverShiftAndTheLayoutMakeOfThem) {
  struct Case {
    const char* what;
    int qtKey;
    bool keypad;
    quint32 keycode;  // the window system's code of the key pressed
    quint32 keysym;
    int vk;
  } cases[] = {
      {"Shift+0, US", Qt::Key_ParenRight, false, 19, 0x29, '0'},
      {"Shift+0, Japanese", Qt::Key_AsciiTilde, false, 19, 0x7e, '0'},
      {"Shift+2, US", Qt::Key_At, false, 11, 0x40, '2'},
      {"Shift+7, US", Qt::Key_Ampersand, false, 16, 0x26, '7'},
      {"Shift+7, Japanese", Qt::Key_Apostrophe, false, 16, 0x27, '7'},
      {"Shift+9, US", Qt::Key_ParenLeft, false, 18, 0x28, '9'},
      {"1", Qt::Key_1, false, 10, 0x31, '1'},
      {"keypad 7", Qt::Key_7, true, 79, 0xffb7, VK_NUMPAD0 + 7},
      {"the ^~ key, Japanese", Qt::Key_AsciiTilde, false, 21, 0x7e, VK_OEM_7},
  };
  for (const Case& c : cases) {
    const QStringList seen =
        pressAndRelease(c.qtKey, c.keypad ? Qt::KeypadModifier : Qt::NoModifier, c.keycode, c.keysym);
    EXPECT_TRUE(seen.contains(QStringLiteral("KD%1").arg(c.vk))) << c.what << ": " << seen.join(u' ').toStdString();
    EXPECT_TRUE(seen.contains(QStringLiteral("KU%1").arg(c.vk))) << c.what << ": " << seen.join(u' ').toStdString();
  }
}

// A key of the Japanese (106/109) keyboard gives the code the Japanese layout gives at its place, not the code of
// the symbol it types: the "ろ" key and the yen key both type a backslash, yet they are two keys. A key of a US
// keyboard gives the code the US layout gives at its place, whatever Shift makes of it: '"' is the key of "'", not
// the key 2 that types it on a Japanese keyboard. So do the keys of a German, French or UK keyboard, each with the
// code its layout gives at the place, a dead key included; a letter is its letter wherever it lies, and a character
// key of a layout without a table has the code the US layout gives at its place. Where the window system tells no
// place (0), the symbol decides.
TEST_F(MessageHookTest, TheKeysOfAJapaneseLayoutGiveTheCodeOfTheirPlace) {
  struct Case {
    const char* what;
    quint32 keycode;  // the window system's code of the key's place (the X key code: the device's code + 8)
    int qtKey;
    quint32 keysym;
    bool shift;
    int vk;
  } cases[] = {
      {"ろ (\\ _)", 97, Qt::Key_Backslash, 0x5c, false, VK_OEM_102},
      {"Shift+ろ", 97, Qt::Key_Underscore, 0x5f, true, VK_OEM_102},
      {"yen (¥ |)", 132, Qt::Key_Backslash, 0x5c, false, VK_OEM_5},
      {"Shift+yen", 132, Qt::Key_Bar, 0x7c, true, VK_OEM_5},
      {"the yen key typing the yen sign", 132, Qt::Key_yen, 0xa5, false, VK_OEM_5},
      {"- =", 20, Qt::Key_Minus, 0x2d, false, VK_OEM_MINUS},
      {"Shift+- (=)", 20, Qt::Key_Equal, 0x3d, true, VK_OEM_MINUS},
      {"^ ~", 21, Qt::Key_AsciiCircum, 0x5e, false, VK_OEM_7},
      {"Shift+^ (~)", 21, Qt::Key_AsciiTilde, 0x7e, true, VK_OEM_7},
      {"@ `", 34, Qt::Key_At, 0x40, false, VK_OEM_3},
      {"Shift+@ (`)", 34, Qt::Key_QuoteLeft, 0x60, true, VK_OEM_3},
      {"[ {", 35, Qt::Key_BracketLeft, 0x5b, false, VK_OEM_4},
      {"; +", 47, Qt::Key_Semicolon, 0x3b, false, VK_OEM_PLUS},
      {"Shift+; (+)", 47, Qt::Key_Plus, 0x2b, true, VK_OEM_PLUS},
      {": *", 48, Qt::Key_Colon, 0x3a, false, VK_OEM_1},
      {"Shift+: (*)", 48, Qt::Key_Asterisk, 0x2a, true, VK_OEM_1},
      {"む (] })", 51, Qt::Key_BracketRight, 0x5d, false, VK_OEM_6},
      {"Shift+む (})", 51, Qt::Key_BraceRight, 0x7d, true, VK_OEM_6},
      {", <", 59, Qt::Key_Comma, 0x2c, false, VK_OEM_COMMA},
      {"/ ?", 61, Qt::Key_Slash, 0x2f, false, VK_OEM_2},
      {"no place told: a backslash", 0, Qt::Key_Backslash, 0, false, VK_OEM_5},
      {"no place told: an underscore", 0, Qt::Key_Underscore, 0, true, VK_OEM_102},
      {"US layout: [ {", 34, Qt::Key_BracketLeft, 0x5b, false, VK_OEM_4},
      {"US layout: ] }", 35, Qt::Key_BracketRight, 0x5d, false, VK_OEM_6},
      {"US layout: \\ |", 51, Qt::Key_Backslash, 0x5c, false, VK_OEM_5},
      {"US layout: Shift+\\ (|)", 51, Qt::Key_Bar, 0x7c, true, VK_OEM_5},
      {"US layout: - _", 20, Qt::Key_Minus, 0x2d, false, VK_OEM_MINUS},
      {"US layout: ` ~", 49, Qt::Key_QuoteLeft, 0x60, false, VK_OEM_3},
      {"US layout: Shift+` (~)", 49, Qt::Key_AsciiTilde, 0x7e, true, VK_OEM_3},
      {"US layout: Shift+- (_)", 20, Qt::Key_Underscore, 0x5f, true, VK_OEM_MINUS},
      {"US layout: = +", 21, Qt::Key_Equal, 0x3d, false, VK_OEM_PLUS},
      {"US layout: Shift+= (+)", 21, Qt::Key_Plus, 0x2b, true, VK_OEM_PLUS},
      {"US layout: ' \"", 48, Qt::Key_Apostrophe, 0x27, false, VK_OEM_7},
      {"US layout: Shift+' (\")", 48, Qt::Key_QuoteDbl, 0x22, true, VK_OEM_7},
      {"US layout: Shift+; (:)", 47, Qt::Key_Colon, 0x3a, true, VK_OEM_1},
      // ";" without Shift, which both layouts type at one place, is told apart by the keyboard map the window
      // system reads (the desktop case below).
      {"German layout: ß ?", 20, Qt::Key_ssharp, 0xdf, false, VK_OEM_4},
      {"German layout: Shift+ß (?)", 20, Qt::Key_Question, 0x3f, true, VK_OEM_4},
      {"German layout: ´ `, a dead key", 21, Qt::Key_Dead_Acute, 0xfe51, false, VK_OEM_6},
      {"German layout: ü", 34, Qt::Key_Udiaeresis, 0xfc, false, VK_OEM_1},
      {"German layout: + *", 35, Qt::Key_Plus, 0x2b, false, VK_OEM_PLUS},
      {"German layout: Shift++ (*)", 35, Qt::Key_Asterisk, 0x2a, true, VK_OEM_PLUS},
      {"German layout: ö", 47, Qt::Key_Odiaeresis, 0xf6, false, VK_OEM_3},
      {"German layout: ä", 48, Qt::Key_Adiaeresis, 0xe4, false, VK_OEM_7},
      {"German layout: ^ °, a dead key", 49, Qt::Key_Dead_Circumflex, 0xfe52, false, VK_OEM_5},
      {"German layout: Shift+# (')", 51, Qt::Key_Apostrophe, 0x27, true, VK_OEM_2},
      {"German layout: - _", 61, Qt::Key_Minus, 0x2d, false, VK_OEM_MINUS},
      {"German layout: < > |", 94, Qt::Key_Less, 0x3c, false, VK_OEM_102},
      {"German layout: z, where the US layout has y", 29, Qt::Key_Z, 0x7a, false, 'Z'},
      {"French layout: ) °", 20, Qt::Key_ParenRight, 0x29, false, VK_OEM_4},
      {"French layout: = +", 21, Qt::Key_Equal, 0x3d, false, VK_OEM_PLUS},
      {"French layout: ^ ¨, a dead key", 34, Qt::Key_Dead_Circumflex, 0xfe52, false, VK_OEM_6},
      {"French layout: $ £", 35, Qt::Key_Dollar, 0x24, false, VK_OEM_1},
      {"French layout: ù %", 48, Qt::Key_Ugrave, 0xf9, false, VK_OEM_3},
      {"French layout: Shift+ù (%)", 48, Qt::Key_Percent, 0x25, true, VK_OEM_3},
      {"French layout: ²", 49, Qt::Key_twosuperior, 0xb2, false, VK_OEM_7},
      {"French layout: * µ", 51, Qt::Key_Asterisk, 0x2a, false, VK_OEM_5},
      {"French layout: , ?", 58, Qt::Key_Comma, 0x2c, false, VK_OEM_COMMA},
      {"French layout: Shift+: (/)", 60, Qt::Key_Slash, 0x2f, true, VK_OEM_2},
      {"French layout: ! §", 61, Qt::Key_Exclam, 0x21, false, VK_OEM_8},
      {"French layout: a, where the US layout has q", 24, Qt::Key_A, 0x61, false, 'A'},
      {"French layout: m, where the US layout has ;", 47, Qt::Key_M, 0x6d, false, 'M'},
      {"French layout: é, the digit row's 2", 11, Qt::Key_Eacute, 0xe9, false, '2'},
      {"UK layout: Shift+' (@)", 48, Qt::Key_At, 0x40, true, VK_OEM_3},
      {"UK layout: Shift+` (¬)", 49, Qt::Key_notsign, 0xac, true, VK_OEM_8},
      {"UK layout: Shift+# (~)", 51, Qt::Key_AsciiTilde, 0x7e, true, VK_OEM_7},
      {"UK layout: \\ |", 94, Qt::Key_Backslash, 0x5c, false, VK_OEM_5},
      // A layout without a table of its own: a character key has the code the US layout gives at its place.
      {"a layout without a table: ñ where the US layout has ;", 47, Qt::Key_Ntilde, 0xf1, false, VK_OEM_1},
  };
  for (const Case& c : cases) {
    const QStringList seen =
        pressAndRelease(c.qtKey, c.shift ? Qt::ShiftModifier : Qt::NoModifier, c.keycode, c.keysym);
    EXPECT_TRUE(seen.contains(QStringLiteral("KD%1").arg(c.vk))) << c.what << ": " << seen.join(u' ').toStdString();
    EXPECT_TRUE(seen.contains(QStringLiteral("KU%1").arg(c.vk))) << c.what << ": " << seen.join(u' ').toStdString();
  }
  // With Ctrl held the "ろ" key makes the same control character as the yen key.
  for (const quint32 keycode : {97u, 132u}) {
    seen_.clear();
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Backslash, Qt::ControlModifier, keycode, 0x5c, 0, QStringLiteral("\x1c"));
    QApplication::sendEvent(editor_, &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Backslash, Qt::ControlModifier, keycode, 0x5c, 0);
    QApplication::sendEvent(editor_, &release);
    EXPECT_TRUE(seen_.contains(QStringLiteral("CH28"))) << keycode << ": " << seen_.join(u' ').toStdString();
  }
}

TEST_F(MessageHookTest, RightAndLeftModifiersAreToldApart) {
  struct Case {
    int qtKey;
    quint32 keysym;
    int side;
    int other;
  } cases[] = {
      {Qt::Key_Control, 0xffe4, VK_RCONTROL, VK_LCONTROL},
      {Qt::Key_Control, 0xffe3, VK_LCONTROL, VK_RCONTROL},
      {Qt::Key_Shift, 0xffe2, VK_RSHIFT, VK_LSHIFT},
      {Qt::Key_Alt, 0xffea, VK_RMENU, VK_LMENU},
  };
  for (const Case& c : cases) {
    QKeyEvent press(QEvent::KeyPress, c.qtKey, {}, 0, c.keysym, 0);
    QApplication::sendEvent(editor_, &press);
    EXPECT_LT(GetKeyState(c.side), 0) << c.keysym;
    EXPECT_GE(GetKeyState(c.other), 0) << c.keysym;
    QKeyEvent release(QEvent::KeyRelease, c.qtKey, {}, 0, c.keysym, 0);
    QApplication::sendEvent(editor_, &release);
    EXPECT_GE(GetKeyState(c.side), 0) << c.keysym;
  }
}

TEST_F(MessageHookTest, AProcedureEatsAMessage) {
  struct Case {
    const char* what;
    UINT eat;
    WPARAM code;
    const char* text;
  } cases[] = {
      {"key-down eaten: no character, no edit", WM_KEYDOWN, 'B', "ac"},
      {"character eaten: the key still went down", WM_CHAR, 'b', "ac"},
      {"key-up eaten: the edit already happened", WM_KEYUP, 'B', "abc"},
  };
  for (const Case& c : cases) {
    editor_->clear();
    onMessage_ = [&](MSG& m) {
      if (m.message == c.eat && m.wParam == c.code) m.message = WM_NULL;
    };
    QTest::keyClicks(editor_, "abc");
    EXPECT_EQ(editor_->toPlainText(), QString::fromLatin1(c.text)) << c.what;
  }

  // Eaten mouse presses never reach the widget.
  int presses = 0;
  struct Counter : QObject {
    int* n;
    explicit Counter(int* c) : n(c) {}
    bool eventFilter(QObject*, QEvent* e) override {
      if (e->type() == QEvent::MouseButtonPress) ++*n;
      return false;
    }
  } counter(&presses);
  editor_->viewport()->installEventFilter(&counter);
  onMessage_ = [](MSG& m) {
    if (m.message == WM_LBUTTONDOWN) m.message = WM_NULL;
  };
  sendMouse(editor_->viewport(), QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, {5, 5}, 7);
  EXPECT_EQ(presses, 0);
  editor_->viewport()->removeEventFilter(&counter);
}

TEST_F(MessageHookTest, ShortcutsAreSeenFirstAndCanBeEaten) {
  auto* action = new QAction(main_.get());
  action->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_K));
  main_->addAction(action);
  int fired = 0;
  QObject::connect(action, &QAction::triggered, [&] { ++fired; });
  QTest::keyClick(editor_, Qt::Key_K, Qt::ControlModifier);
  EXPECT_EQ(fired, 1);
  EXPECT_EQ(seen_.join(' '), "KD17 KD75 CH11 KU75 KU17") << "the press is hooked once, before the shortcut";

  seen_.clear();
  onMessage_ = [](MSG& m) {
    if (m.message == WM_KEYDOWN && m.wParam == 'K') m.message = WM_NULL;
  };
  QTest::keyClick(editor_, Qt::Key_K, Qt::ControlModifier);
  EXPECT_EQ(fired, 1) << "an eaten key fires no shortcut";
  EXPECT_EQ(editor_->toPlainText(), "");
}

TEST_F(MessageHookTest, InputMethodCommitsAreCharactersAndTheKeyUpFollowsTheEdit) {
  QString textAtUp;
  onMessage_ = [&](MSG& m) {
    if (m.message == WM_KEYUP && m.wParam == VK_PROCESSKEY) textAtUp = editor_->toPlainText();
  };
  QInputMethodEvent commit;
  commit.setCommitString(QStringLiteral("あい"));
  QApplication::sendEvent(editor_, &commit);
  QApplication::processEvents();
  EXPECT_EQ(seen_.join(' '), "KD229 CH12354 CH12356 KU229");
  EXPECT_EQ(textAtUp, QStringLiteral("あい"));
}

TEST_F(MessageHookTest, OtherTopLevelWindowsRegisterThemselvesWhenShown) {
  QWidget other;
  other.show();
  QTest::keyPress(&other, Qt::Key_Shift);
  ASSERT_EQ(hwnds_.size(), 1u);
  EXPECT_EQ(hwnds_[0], WindowRegistry::instance().handleOf(&other));
  EXPECT_EQ(GetClassName(hwnds_[0]), "QWidget");
  EXPECT_LT(GetKeyState(VK_SHIFT), 0);
  QTest::keyRelease(&other, Qt::Key_Shift);
  EXPECT_GE(GetKeyState(VK_SHIFT), 0);
}

TEST_F(MessageHookTest, HooksChainNewestFirstAndUnhook) {
  QStringList order;
  HHOOK second = 0;
  second = SetWindowsHookEx(WH_GETMESSAGE, [&](int c, WPARAM w, LPARAM l) -> LRESULT {
    order << "second";
    return CallNextHookEx(second, c, w, l);
  });
  MSG m;
  m.hwnd = hEditor_;
  m.message = WM_KEYDOWN;
  m.wParam = VK_F11;
  EXPECT_TRUE(MessageHook::post(m));
  EXPECT_EQ(order, QStringList{"second"});
  EXPECT_EQ(seen_, QStringList{"KD122"});
  EXPECT_TRUE(UnhookWindowsHookEx(second));
  EXPECT_FALSE(UnhookWindowsHookEx(second));

  // A procedure that throws is reported; the message still goes on.
  UnhookWindowsHookEx(hook_);
  QStringList reports;
  setErrorSink([&](const QString& where, const QString& what) { reports << where + ": " + what; });
  SetWindowsHookEx(WH_GETMESSAGE, [](int, WPARAM, LPARAM) -> LRESULT { throw std::runtime_error("boom"); });
  EXPECT_TRUE(MessageHook::post(m));
  setErrorSink(nullptr);
  EXPECT_EQ(reports, QStringList{"hook procedure: boom"});

  // The CBT hook hears of the window about to be activated; a one-time hook unhooks itself and still passes on.
  std::vector<HWND> activated;
  SetWindowsHookEx(WH_CBT, [&](int code, WPARAM w, LPARAM) -> LRESULT {
    if (code == HCBT_ACTIVATE) activated.push_back(HWND(w));
    return 0;
  });
  HHOOK once = 0;
  int onceRuns = 0;
  once = SetWindowsHookEx(WH_CBT, [&](int code, WPARAM w, LPARAM l) -> LRESULT {
    ++onceRuns;
    UnhookWindowsHookEx(once);
    return CallNextHookEx(once, code, w, l);
  });
  WindowSpec spec;
  spec.className = "#32770";
  const HWND box = WindowRegistry::instance().registerWindow(spec);
  const HWND box2 = WindowRegistry::instance().registerWindow(spec);
  SetForegroundWindow(box);
  SetForegroundWindow(box2);
  EXPECT_EQ(activated, (std::vector<HWND>{box, box2}));
  EXPECT_EQ(onceRuns, 1);
}

TEST_F(MessageHookTest, TheHookAndTimersRunInsideAModalLoop) {
  int ticks = 0;
  SetTimer(0, 0, 100, [&](HWND, UINT, UINT_PTR, DWORD) { ++ticks; });
  ModalLoop::setRunner([&](const ModalRequest&) -> QVariant {
    QTest::keyClick(editor_, Qt::Key_Escape);
    TimerEngine::advance(250);
    return 1;
  });
  EXPECT_EQ(ModalLoop::run({"Form", "Frm_Jump", "", 0, {}}, {}).toInt(), 1);
  ModalLoop::setRunner(nullptr);
  // The two timer messages pass the hook too, before their procedure runs.
  EXPECT_EQ(seen_.join(' '), "KD27 CH27 KU27 ?275 ?275");
  EXPECT_EQ(ticks, 2);
}

// A hook procedure that runs a loop of its own (a dialog opened by a key or a click, into which the user types) sees
// the dialog's input meanwhile. The key or the click that opened the dialog, going on to the parent widgets once the
// procedure has returned, is still that one input: it reaches the hook once.
TEST_F(MessageHookTest, TheInputThatOpenedADialogReachesTheHookOnceWhateverWasTypedInTheDialog) {
  QLineEdit dialog;
  WindowRegistry::instance().registerWidget(&dialog, "#32770");
  struct Case {
    const char* name;
    std::function<void()> input;
    const char* opener;
  };
  const Case cases[] = {
      {"a key let go in the code",
       [&] { sendKey(editor_, QEvent::KeyRelease, Qt::Key_I, Qt::ControlModifier | Qt::ShiftModifier, "", false); },
       "KU73"},
      {"a button pressed on a plain widget",
       [&] { sendMouse(plain_, QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, {3, 3}, 20); }, "LD"},
  };
  for (const Case& c : cases) {
    seen_.clear();
    bool inDialog = false;
    onMessage_ = [&](MSG& m) {
      if (inDialog || describe(m) != QLatin1String(c.opener)) return;
      inDialog = true;
      QTest::keyClick(&dialog, Qt::Key_Escape);
      inDialog = false;
    };
    c.input();
    onMessage_ = nullptr;
    EXPECT_EQ(seen_.count(QLatin1String(c.opener)), 1) << c.name << ": " << seen_.join(' ').toStdString();
    EXPECT_TRUE(seen_.contains(QStringLiteral("KU27"))) << c.name << ": " << seen_.join(' ').toStdString();
  }
}

TEST_F(MessageHookTest, KeybdEventTypesIntoTheFocusWindow) {
  EXPECT_EQ(GetFocus(), hEditor_) << "the focus window follows the keyboard focus";
  WindowRegistry::instance().setCaret(hEditor_, QPoint(18, 48));
  POINT caret;
  ASSERT_TRUE(GetCaretPos(caret));
  EXPECT_EQ(caret, (POINT{18, 48}));
  keybd_event(VK_CONTROL, 0, 0, 0);
  keybd_event('V', 0, 0, 0);
  keybd_event('V', 0, KEYEVENTF_KEYUP, 0);
  keybd_event(VK_CONTROL, 0, KEYEVENTF_KEYUP, 0);
  EXPECT_EQ(seen_.join(' '), "KD17 KD86 CH22 KU86 KU17");
  EXPECT_GE(GetKeyState(VK_CONTROL), 0);
}

}  // namespace

TEST_F(MessageHookTest, AButtonLetGoWhereNoHookSawItIsUpAtTheNextClick) {
  // The left button went down over the menu bar and came up in the menu's own window: the next right click in
  // the editor finds it up, so the hook's procedures see only the right button held.
  QStringList notes;
  onMessage_ = [&](MSG& m) {
    if (m.message == WM_RBUTTONDOWN)
      notes << QStringLiteral("L:%1 R:%2").arg(GetKeyState(VK_LBUTTON) < 0).arg(GetKeyState(VK_RBUTTON) < 0);
  };
  sendMouse(editor_->viewport(), QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, {5, 5}, 1);
  ASSERT_LT(GetKeyState(VK_LBUTTON), 0);
  sendMouse(editor_->viewport(), QEvent::MouseButtonPress, Qt::RightButton, Qt::RightButton, {6, 6}, 3);
  sendMouse(editor_->viewport(), QEvent::MouseButtonRelease, Qt::RightButton, {}, {6, 6}, 4);
  EXPECT_EQ(notes, QStringList{QStringLiteral("L:0 R:1")});
  EXPECT_GE(GetKeyState(VK_LBUTTON), 0);
}

namespace {

// The presses and releases of the mouse that reach the widget it watches, in order.
struct PressRecorder : QObject {
  QStringList order;
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::MouseButtonPress) order << QStringLiteral("press");
    if (e->type() == QEvent::MouseButtonRelease) order << QStringLiteral("release");
    return false;
  }
};

TEST_F(MessageHookTest, InputWhileALongStepHasTheHookOffReachesTheHookAfterIt) {
  auto* action = new QAction(main_.get());
  action->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_K));
  main_->addAction(action);
  int fired = 0;
  QObject::connect(action, &QAction::triggered, [&] { ++fired; });

  // The step takes the hook off; a key, a shortcut and a click reach the window that was there: all held.
  UnhookWindowsHookEx(hook_);
  MessageHook::holdInput(true);
  QTest::keyClicks(editor_, "ab");
  QTest::keyClick(editor_, Qt::Key_K, Qt::ControlModifier);
  QTest::mouseClick(plain_, Qt::LeftButton);
  EXPECT_EQ(editor_->toPlainText(), "");
  EXPECT_EQ(fired, 0);
  // A window the step shows itself and asks with (modal) gets its input at once.
  QWidget question;
  auto* answer = new QLineEdit(&question);
  question.setWindowModality(Qt::ApplicationModal);
  question.show();
  QTest::keyClicks(answer, "c");
  EXPECT_EQ(answer->text(), "c");
  question.hide();
  // Its progress window gets its clicks at once; the keys the window system hands it (the window manager focuses
  // it as it maps it) were typed for the window that had the keyboard: they are held for that window.
  QWidget progress;
  auto* cancel = new QPushButton(&progress);
  int cancelled = 0;
  QObject::connect(cancel, &QPushButton::clicked, [&] { ++cancelled; });
  progress.show();
  QTest::mouseClick(cancel, Qt::LeftButton);
  EXPECT_EQ(cancelled, 1);
  QTest::keyClicks(&progress, "d");
  EXPECT_TRUE(seen_.isEmpty());

  // The step closes its window and ends with the hook back: everything held comes through it, in order, after
  // the step.
  progress.hide();
  hook_ = SetWindowsHookEx(WH_GETMESSAGE, recorder());
  MessageHook::holdInput(false);
  EXPECT_TRUE(seen_.isEmpty()) << "handed on once the step has returned to the event loop";
  QCoreApplication::processEvents();
  EXPECT_EQ(editor_->toPlainText(), "abd");
  EXPECT_EQ(fired, 1);
  EXPECT_EQ(seen_.join(' '), "KD65 CH97 KU65 KD66 CH98 KU66 KD17 KD75 CH11 KU75 KU17 LD LU KD68 CH100 KU68");
}

TEST_F(MessageHookTest, InputHeldPastAStepWhoseHookStaysOffGoesBeforeTheNextInput) {
  UnhookWindowsHookEx(hook_);
  MessageHook::holdInput(true);
  QTest::keyClicks(editor_, "a");
  MessageHook::holdInput(false);
  QCoreApplication::processEvents();
  EXPECT_EQ(editor_->toPlainText(), "") << "still held: no hook is back to see it";
  QTest::keyClicks(editor_, "b");
  EXPECT_EQ(editor_->toPlainText(), "ab");
}

// A procedure that lets pending events run while it handles a click's press (the add-in refreshes its command
// states so) sees the release already waiting when the click was quick: the button still gets the press first and
// the release after it, so the click counts. Under X the server itself makes the click (scripts/desktop-test).
TEST_F(MessageHookTest, AProcedureLettingEventsRunKeepsAQuickClicksReleaseBehindItsPress) {
#ifdef VYX_HAVE_XCB
  if (QGuiApplication::platformName() != QLatin1String("xcb")) GTEST_SKIP() << "needs the X server's own input";
  auto* button = new QPushButton(QStringLiteral("OK"), main_.get());
  button->setGeometry(10, 10, 80, 30);
  button->show();
  main_->raise();
  main_->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(main_.get()));
  PressRecorder recorder;
  const QStringList& order = recorder.order;
  button->installEventFilter(&recorder);
  int clicked = 0;
  QObject::connect(button, &QPushButton::clicked, [&] { ++clicked; });
  onMessage_ = [&](MSG& m) {
    if (m.message != WM_LBUTTONDOWN) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));  // the release arrives meanwhile
    DoEvents();
  };
  ASSERT_TRUE(vyxtest::desktop::clickAt(button->mapToGlobal(button->rect().center()))) << "the X server makes no input";
  QTest::qWait(500);
  EXPECT_EQ(order.join(' ').toStdString(), "press release");
  EXPECT_EQ(clicked, 1);
#else
  GTEST_SKIP() << "built without xcb: no input from the X server";
#endif
}

// A procedure that lets pending events run while it handles the pointer's move (the add-in brings its command states
// up to date so at the first move after a code window opened) sees a click made meanwhile already waiting: the click
// still reaches the window under the pointer once the procedure is done, by itself, with nothing else happening on
// the screen after it.
TEST_F(MessageHookTest, AProcedureLettingEventsRunKeepsAClickMadeWhileItHandlesThePointersMove) {
#ifdef VYX_HAVE_XCB
  if (QGuiApplication::platformName() != QLatin1String("xcb")) GTEST_SKIP() << "needs the X server's own input";
  main_->raise();
  main_->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(main_.get()));
  editor_->clearFocus();  // no caret blinking: nothing repaints on the screen while the click waits
  ASSERT_TRUE(vyxtest::desktop::moveTo(main_->frameGeometry().bottomRight() + QPoint(150, 120)))
      << "the X server makes no input";
  QTest::qWait(200);
  PressRecorder recorder;
  const QStringList& order = recorder.order;
  plain_->installEventFilter(&recorder);
  const QPoint at = plain_->mapToGlobal(plain_->rect().center());
  bool clickMade = false;
  onMessage_ = [&](MSG& m) {
    if (m.message != WM_MOUSEMOVE || clickMade) return;
    clickMade = vyxtest::desktop::clickAt(at);                      // the user clicks as the move is handled
    std::this_thread::sleep_for(std::chrono::milliseconds(200));  // the click arrives meanwhile
    DoEvents();
  };
  ASSERT_TRUE(vyxtest::desktop::moveTo(at));
  QTest::qWait(1000);
  ASSERT_TRUE(clickMade);
  EXPECT_EQ(order.join(' ').toStdString(), "press release");
#else
  GTEST_SKIP() << "built without xcb: no input from the X server";
#endif
}

// The same for keys typed quickly: a procedure that lets pending events run while it handles a key's press (the
// add-in does so before a gesture) sees the next key already waiting; the keys still reach the editor in the order
// they were typed.
TEST_F(MessageHookTest, AProcedureLettingEventsRunKeepsQuicklyTypedKeysInOrder) {
#ifdef VYX_HAVE_XCB
  if (QGuiApplication::platformName() != QLatin1String("xcb")) GTEST_SKIP() << "needs the X server's own input";
  main_->raise();
  main_->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(main_.get()));
  editor_->setFocus();
  onMessage_ = [&](MSG& m) {
    if (m.message != WM_KEYDOWN || m.wParam != 'A') return;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));  // the next keys arrive meanwhile
    DoEvents();
  };
  ASSERT_TRUE(vyxtest::desktop::typeKeys({'a', 'b', 'c'})) << "the X server makes no input";
  QTest::qWait(500);
  EXPECT_EQ(editor_->toPlainText().toStdString(), "abc");
#else
  GTEST_SKIP() << "built without xcb: no input from the X server";
#endif
}

// The cursor position is where the pointer is, wherever it went: after it left the program's windows for the bare
// desktop, where the program sees none of its moves, as much as over them. A position set by the program holds
// while the pointer stays where it was, until it moves again. Under X the server itself moves the pointer.
TEST_F(MessageHookTest, TheCursorPositionFollowsThePointerOutsideTheProgramsWindows) {
#ifdef VYX_HAVE_XCB
  if (QGuiApplication::platformName() != QLatin1String("xcb")) GTEST_SKIP() << "needs the X server's own pointer";
  main_->raise();
  main_->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(main_.get()));
  const auto at = [](QPoint p) { return std::to_string(p.x()) + "," + std::to_string(p.y()); };
  const auto cursor = [] {
    POINT p;
    GetCursorPos(p);
    return std::to_string(p.x) + "," + std::to_string(p.y);
  };
  const QPoint inside = editor_->viewport()->mapToGlobal(QPoint(20, 20));
  const QPoint desktop = main_->frameGeometry().bottomRight() + QPoint(150, 120);
  ASSERT_EQ(QApplication::topLevelAt(desktop), nullptr) << "a window of the test lies on the desktop's point";
  struct Step {
    const char* where;
    QPoint to;
  } const steps[] = {{"over the editor", inside},
                     {"on the bare desktop", desktop},
                     {"back over the editor", inside + QPoint(5, 5)},
                     {"on the desktop again", desktop + QPoint(10, 0)}};
  for (const Step& s : steps) {
    ASSERT_TRUE(vyxtest::desktop::moveTo(s.to)) << "the X server makes no input";
    QTest::qWait(150);
    EXPECT_EQ(cursor(), at(s.to)) << s.where;
  }
  // Set by the program with the pointer resting: the position set holds until the pointer moves.
  InputState::setCursor(POINT{inside.x(), inside.y()});
  QTest::qWait(100);
  EXPECT_EQ(cursor(), at(inside)) << "set while the pointer rests";
  ASSERT_TRUE(vyxtest::desktop::moveTo(desktop + QPoint(30, 10)));
  QTest::qWait(150);
  EXPECT_EQ(cursor(), at(desktop + QPoint(30, 10))) << "moved after the position was set";
  // Moved by the program: the pointer goes there, and the position is its place.
  ASSERT_TRUE(SetCursorPos(inside.x(), inside.y() + 10));
  QTest::qWait(150);
  EXPECT_EQ(cursor(), at(inside + QPoint(0, 10))) << "moved by the program";
  EXPECT_EQ(at(QCursor::pos()), at(inside + QPoint(0, 10))) << "the pointer itself";
#else
  GTEST_SKIP() << "built without xcb: no input from the X server";
#endif
}

// A window shown, hidden, moved or sized while the pointer rests over the program's window gives the hook one mouse
// move where the pointer rests, addressed to the window under it then, without the pointer moving; with the pointer
// on the bare desktop the hook hears of none. A long step that has the hook off keeps the move until the hook is
// back.
TEST_F(MessageHookTest, AWindowChangingUnderTheRestingPointerGivesTheHookAMoveWhereItRests) {
#ifdef VYX_HAVE_XCB
  if (QGuiApplication::platformName() != QLatin1String("xcb")) GTEST_SKIP() << "needs the X server's own pointer";
  main_->raise();
  main_->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(main_.get()));
  auto* child = new QWidget(plain_);
  child->setGeometry(0, 0, 40, 40);
  child->hide();
  const HWND hChild = WindowRegistry::instance().registerWidget(child, "Child");
  const QPoint over = plain_->mapToGlobal(QPoint(20, 20));
  const QPoint desktop = main_->frameGeometry().bottomRight() + QPoint(150, 120);
  ASSERT_EQ(QApplication::topLevelAt(desktop), nullptr) << "a window of the test lies on the desktop's point";
  // The moves the hook hears while the window changes, with the window each is addressed to and where it is.
  const auto movesAfter = [&](const std::function<void()>& change) {
    seen_.clear();
    hwnds_.clear();
    std::vector<POINT> at;
    onMessage_ = [&at](MSG& m) { at.push_back(m.pt); };
    change();
    QTest::qWait(200);
    onMessage_ = nullptr;
    QStringList out;
    for (qsizetype i = 0; i < seen_.size(); ++i)
      out << seen_[i] + (hwnds_[size_t(i)] == hChild ? QStringLiteral(" child") : hwnds_[size_t(i)] == hMain_ ? QStringLiteral(" main") : QStringLiteral(" other")) +
                 QStringLiteral(" at %1,%2").arg(at[size_t(i)].x).arg(at[size_t(i)].y);
    return out;
  };
  const QString rest = QStringLiteral(" at %1,%2").arg(over.x()).arg(over.y());
  ASSERT_TRUE(vyxtest::desktop::moveTo(over)) << "the X server makes no input";
  QTest::qWait(200);
  EXPECT_EQ(movesAfter([&] { child->show(); }), QStringList{QStringLiteral("MM child") + rest}) << "shown under it";
  EXPECT_EQ(movesAfter([&] { child->move(100, 0); }), QStringList{QStringLiteral("MM main") + rest}) << "moved away";
  EXPECT_EQ(movesAfter([&] {
              child->move(0, 0);
              child->resize(50, 50);
              child->hide();
              child->show();
            }),
            QStringList{QStringLiteral("MM child") + rest})
      << "several changes together";
  EXPECT_EQ(movesAfter([&] { child->hide(); }), QStringList{QStringLiteral("MM main") + rest}) << "hidden";
  // A long step with the hook off: the move waits for the hook put back after it.
  EXPECT_EQ(movesAfter([&] {
              MessageHook::holdInput(true);
              UnhookWindowsHookEx(hook_);
              child->show();
              QTest::qWait(100);
              MessageHook::holdInput(false);
              QTest::qWait(100);
              EXPECT_TRUE(seen_.isEmpty()) << "heard with the hook off: " << seen_.join(u' ').toStdString();
              hook_ = SetWindowsHookEx(WH_GETMESSAGE, recorder());
            }),
            QStringList{QStringLiteral("MM child") + rest})
      << "after a long step";
  // A window that changes once such a step has ended, before its hook is back, changes within the step: the move
  // waits for the hook as well, whatever reaches the window meanwhile.
  EXPECT_EQ(movesAfter([&] {
              MessageHook::holdInput(true);
              UnhookWindowsHookEx(hook_);
              MessageHook::holdInput(false);
              child->move(100, 0);
              QTest::qWait(100);
              EXPECT_TRUE(seen_.isEmpty()) << "heard with the hook off: " << seen_.join(u' ').toStdString();
              hook_ = SetWindowsHookEx(WH_GETMESSAGE, recorder());
            }),
            QStringList{QStringLiteral("MM main") + rest})
      << "changed after a long step, before its hook was back";
  child->move(0, 0);
  QTest::qWait(200);
  // No hook and no step: nobody hears of the change, and nothing is kept for a hook put in place later.
  UnhookWindowsHookEx(hook_);
  child->hide();
  QTest::qWait(100);
  EXPECT_EQ(movesAfter([&] { hook_ = SetWindowsHookEx(WH_GETMESSAGE, recorder()); }), QStringList{})
      << "kept from a change nobody heard";
  ASSERT_TRUE(vyxtest::desktop::moveTo(desktop));
  QTest::qWait(200);
  EXPECT_EQ(movesAfter([&] { child->show(); }), QStringList{}) << "the pointer on the bare desktop";
#else
  GTEST_SKIP() << "built without xcb: no input from the X server";
#endif
}

// The move the window system makes where the pointer rests is a real move to the window under it, not only a
// message the hook sees: the widgets under the pointer get it (a widget tracking the mouse hears it where the pointer
// rests), with the hook in place or without one, and the cursor is set again for the window under it, so a cursor
// the program set with SetCursor gives way. A move the hook eats reaches no window and leaves the cursor.
TEST_F(MessageHookTest, AWindowChangingUnderTheRestingPointerMovesTheMouseOverTheWindowUnderIt) {
#ifdef VYX_HAVE_XCB
  if (QGuiApplication::platformName() != QLatin1String("xcb")) GTEST_SKIP() << "needs the X server's own pointer";
  main_->raise();
  main_->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(main_.get()));
  plain_->setMouseTracking(true);
  // A widget that takes the moves it gets, as a control does: they do not go on to the widget beneath.
  struct Tracking : QWidget {
    using QWidget::QWidget;
    void mouseMoveEvent(QMouseEvent* e) override { e->accept(); }
  };
  auto* child = new Tracking(plain_);
  child->setGeometry(0, 0, 40, 40);
  child->setMouseTracking(true);
  child->hide();
  WindowRegistry::instance().registerWidget(child, "Child");
  // The mouse moves each widget hears, and where.
  struct MoveLog : QObject {
    QStringList moves;
    bool eventFilter(QObject* o, QEvent* e) override {
      if (e->type() == QEvent::MouseMove) {
        const QPoint at = static_cast<QMouseEvent*>(e)->globalPosition().toPoint();
        moves << QStringLiteral("%1 at %2,%3").arg(o->objectName()).arg(at.x()).arg(at.y());
      }
      return false;
    }
  } log;
  child->setObjectName(QStringLiteral("child"));
  plain_->setObjectName(QStringLiteral("plain"));
  child->installEventFilter(&log);
  plain_->installEventFilter(&log);
  const QPoint over = plain_->mapToGlobal(QPoint(20, 20));
  const QString rest = QStringLiteral(" at %1,%2").arg(over.x()).arg(over.y());
  ASSERT_TRUE(vyxtest::desktop::moveTo(over)) << "the X server makes no input";
  ASSERT_TRUE(QTest::qWaitFor([&] { return plain_->underMouse(); }, 2000)) << "the pointer is not over the window";
  QTest::qWait(200);
  const auto movesAfter = [&](const std::function<void()>& change) {
    log.moves.clear();
    change();
    (void)QTest::qWaitFor([&] { return !log.moves.isEmpty(); }, 1000);
    QTest::qWait(100);  // no second move comes after the first
    return log.moves;
  };
  // The cursor the X server shows over the window while the program sets none: the window's own arrow.
  const QImage arrow = vyxtest::shownCursor();
  const auto showsArrow = [&] { return QTest::qWaitFor([&] { return vyxtest::shownCursor() == arrow; }, 2000); };
  // Without a hook the window still gets the move: the widget now under the pointer hears it and is under the mouse.
  UnhookWindowsHookEx(hook_);
  EXPECT_EQ(movesAfter([&] { child->show(); }), QStringList{QStringLiteral("child") + rest}) << "shown, no hook";
  EXPECT_TRUE(child->underMouse()) << "the widget shown under the pointer does not know the mouse is over it";
  // With the hook: the hook first, then the window; the program's cursor gives way to the window's own.
  hook_ = SetWindowsHookEx(WH_GETMESSAGE, recorder());
  QTest::qWait(100);
  SetCursor(LoadCursor(0, IDC_WAIT));
  ASSERT_EQ(GetCursor(), IDC_WAIT);
  if (!arrow.isNull()) {
    ASSERT_TRUE(QTest::qWaitFor([&] { return vyxtest::shownCursor() != arrow; }, 2000))
        << "the X server shows no wait cursor";
  }
  seen_.clear();
  EXPECT_EQ(movesAfter([&] { child->hide(); }), QStringList{QStringLiteral("plain") + rest}) << "hidden, hooked";
  EXPECT_TRUE(seen_.contains(QStringLiteral("MM"))) << "the hook did not see the move: " << seen_.join(u' ').toStdString();
  EXPECT_FALSE(child->underMouse());
  EXPECT_TRUE(plain_->underMouse());
  EXPECT_EQ(GetCursor(), IDC_ARROW) << "the wait cursor set by the program stayed over the window";
  if (!arrow.isNull()) {
    EXPECT_TRUE(showsArrow()) << "the X server still shows the wait cursor over the window";
  }
  // A hook that eats the move: no window hears it, and the cursor stays.
  SetCursor(LoadCursor(0, IDC_WAIT));
  onMessage_ = [](MSG& m) {
    if (m.message == WM_MOUSEMOVE) m.message = WM_NULL;
  };
  EXPECT_EQ(movesAfter([&] { child->show(); }), QStringList{}) << "eaten by the hook";
  onMessage_ = nullptr;
  EXPECT_EQ(GetCursor(), IDC_WAIT);
  // (The wait cursor may be drawn animated, so it is told apart from the arrow, not from a picture of itself.)
  if (!arrow.isNull()) {
    EXPECT_NE(vyxtest::shownCursor(), arrow) << "the cursor gave way to a move the hook ate";
  }
  SetCursor(LoadCursor(0, IDC_ARROW));
#else
  GTEST_SKIP() << "built without xcb: no input from the X server";
#endif
}

// The pointer rests on a widget with a tip while a window beside it changes again and again (as a window laid out
// anew at each tick of a timer): the move the window system makes where the pointer rests reaches the widget each
// time, but the pointer did not move, so the tip waits out its time from the pointer's last real move and shows.
TEST_F(MessageHookTest, ATipShowsOnTheRestingPointerWhileAWindowBesideItKeepsChanging) {
#ifdef VYX_HAVE_XCB
  if (QGuiApplication::platformName() != QLatin1String("xcb")) GTEST_SKIP() << "needs the X server's own pointer";
  main_->raise();
  main_->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(main_.get()));
  auto* button = new QWidget(plain_);
  button->setGeometry(0, 0, 40, 40);
  button->setMouseTracking(true);
  button->setToolTip(QStringLiteral("the button's tip"));
  button->show();
  auto* beside = new QWidget(plain_);
  beside->setGeometry(80, 0, 20, 20);
  beside->show();
  struct MoveCount : QObject {
    int moves = 0;
    bool eventFilter(QObject*, QEvent* e) override {
      if (e->type() == QEvent::MouseMove) ++moves;
      return false;
    }
  } heard;
  button->installEventFilter(&heard);
  const auto tipShows = [] { return QToolTip::isVisible() && QToolTip::text() == QStringLiteral("the button's tip"); };
  ASSERT_TRUE(vyxtest::desktop::moveTo(button->mapToGlobal(QPoint(20, 20)))) << "the X server makes no input";
  ASSERT_TRUE(QTest::qWaitFor([&] { return button->underMouse(); }, 2000)) << "the pointer is not over the button";
  QTimer changing;
  QObject::connect(&changing, &QTimer::timeout, beside, [beside] { beside->move(beside->x() == 80 ? 81 : 80, 0); });
  changing.start(150);
  heard.moves = 0;
  EXPECT_TRUE(QTest::qWaitFor(tipShows, 6000)) << "no tip after the pointer rested 6 s on the button";
  changing.stop();
  EXPECT_GE(heard.moves, 2) << "the button heard no move where the pointer rests as the window beside it changed";
  QToolTip::hideText();
#else
  GTEST_SKIP() << "built without xcb: no input from the X server";
#endif
}

}  // namespace

// The same keys made by the X server with its keyboard set to the Japanese layout, then to the US, German, French and
// UK layouts: each key pressed by its place types the layout's symbol and gives the code the layout gives at its
// place, a dead key too. ";" lies at one place on the Japanese and US layouts and types ";" on both without Shift,
// yet is VK_OEM_PLUS on the Japanese layout and VK_OEM_1 on the US one; "' @" of the UK layout lies where the US
// layout has "' \"" and is VK_OEM_3 there, not VK_OEM_7. A letter is its letter wherever the layout puts it, the
// AZERTY digit row its digits.
TEST_F(MessageHookTest, OnTheDesktopTheKeysOfAJapaneseLayoutGiveTheCodeOfTheirPlace) {
#ifdef VYX_HAVE_XCB
  if (QGuiApplication::platformName() != QLatin1String("xcb")) GTEST_SKIP() << "needs the X server's own input";
  if (QProcess::execute(QStringLiteral("setxkbmap"), {QStringLiteral("jp")}) != 0)
    GTEST_SKIP() << "setxkbmap cannot give the X server a Japanese keyboard";
  struct UsLayoutAgain {
    ~UsLayoutAgain() { QProcess::execute(QStringLiteral("setxkbmap"), {QStringLiteral("us")}); }
  } usAgain;
  main_->raise();
  main_->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(main_.get()));
  editor_->setFocus();
  constexpr uint8_t kShift = 50;  // the left Shift key's place
  const auto press = [](uint8_t keycode, bool shift) {
    namespace x = vyxtest::desktop::detail;
    if (shift && !x::fakeInput(XCB_KEY_PRESS, kShift)) return false;
    if (!x::fakeInput(XCB_KEY_PRESS, keycode)) return false;
    x::fakeInput(XCB_KEY_RELEASE, keycode);
    if (shift) x::fakeInput(XCB_KEY_RELEASE, kShift);
    x::roundTrip();
    return true;
  };
  struct Case {
    const char* what;
    uint8_t keycode;
    bool shift;
    const char* typed;
    int vk;
  };
  // The program reads the new keyboard map once the server tells it: the key at the place types the layout's symbol
  // from then on.
  const auto readsTheMap = [&](uint8_t keycode, const char* symbol) {
    for (int i = 0; i < 20; ++i) {
      editor_->clear();
      if (!press(keycode, false)) return false;
      if (QTest::qWaitFor([&] { return !editor_->toPlainText().isEmpty(); }, 500) &&
          editor_->toPlainText() == QString::fromUtf8(symbol))
        return true;
    }
    return false;
  };
  constexpr uint8_t kSpace = 65;
  const auto expectCodes = [&](std::initializer_list<Case> cases) {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      editor_->clear();
      seen_.clear();
      ASSERT_TRUE(press(c.keycode, c.shift)) << "the X server makes no input";
      const QString up = QStringLiteral("KU%1").arg(c.vk);
      EXPECT_TRUE(QTest::qWaitFor([&] { return seen_.contains(up) || seen_.size() > 8; }, 2000))
          << seen_.join(u' ').toStdString();
      EXPECT_TRUE(seen_.contains(QStringLiteral("KD%1").arg(c.vk))) << seen_.join(u' ').toStdString();
      if (c.typed) {
        EXPECT_EQ(editor_->toPlainText().toStdString(), c.typed);
        continue;
      }
      // A dead key types nothing of its own; the space after it ends it, before the next key.
      const QString spaceUp = QStringLiteral("KU%1").arg(VK_SPACE);
      ASSERT_TRUE(press(kSpace, false));
      EXPECT_TRUE(QTest::qWaitFor([&] { return seen_.contains(spaceUp); }, 2000)) << seen_.join(u' ').toStdString();
    }
  };
  const auto setLayout = [](const char* name) {
    return QProcess::execute(QStringLiteral("setxkbmap"), {QString::fromLatin1(name)}) == 0;
  };
  ASSERT_TRUE(readsTheMap(21, "^")) << "the program never read the Japanese keyboard map: "
                                    << editor_->toPlainText().toStdString();
  {
    SCOPED_TRACE("Japanese layout");
    expectCodes({
        {"ろ", 97, false, "\\", VK_OEM_102},        {"Shift+ろ", 97, true, "_", VK_OEM_102},
        {"yen", 132, false, "\\", VK_OEM_5},        {"Shift+yen", 132, true, "|", VK_OEM_5},
        {"- =", 20, false, "-", VK_OEM_MINUS},      {"Shift+- (=)", 20, true, "=", VK_OEM_MINUS},
        {"^ ~", 21, false, "^", VK_OEM_7},          {"Shift+^ (~)", 21, true, "~", VK_OEM_7},
        {"@ `", 34, false, "@", VK_OEM_3},          {"[ {", 35, false, "[", VK_OEM_4},
        {"; +", 47, false, ";", VK_OEM_PLUS},       {"Shift+; (+)", 47, true, "+", VK_OEM_PLUS},
        {": *", 48, false, ":", VK_OEM_1},          {"む (] })", 51, false, "]", VK_OEM_6},
    });
  }
  ASSERT_TRUE(setLayout("us"));
  ASSERT_TRUE(readsTheMap(21, "=")) << "the program never read the US keyboard map: "
                                    << editor_->toPlainText().toStdString();
  {
    SCOPED_TRACE("US layout");
    expectCodes({
        {"' \"", 48, false, "'", VK_OEM_7},         {"Shift+' (\")", 48, true, "\"", VK_OEM_7},
        {"= +", 21, false, "=", VK_OEM_PLUS},       {"Shift+= (+)", 21, true, "+", VK_OEM_PLUS},
        {"- _", 20, false, "-", VK_OEM_MINUS},      {"Shift+- (_)", 20, true, "_", VK_OEM_MINUS},
        {"` ~", 49, false, "`", VK_OEM_3},          {"Shift+` (~)", 49, true, "~", VK_OEM_3},
        {"; :", 47, false, ";", VK_OEM_1},          {"Shift+; (:)", 47, true, ":", VK_OEM_1},
        {"[ {", 34, false, "[", VK_OEM_4},          {"\\ |", 51, false, "\\", VK_OEM_5},
    });
  }
  ASSERT_TRUE(setLayout("de"));
  ASSERT_TRUE(readsTheMap(20, "ß")) << "the program never read the German keyboard map: "
                                    << editor_->toPlainText().toStdString();
  {
    SCOPED_TRACE("German layout");
    expectCodes({
        {"ß ?", 20, false, "ß", VK_OEM_4},          {"Shift+ß (?)", 20, true, "?", VK_OEM_4},
        {"´ `, a dead key", 21, false, nullptr, VK_OEM_6},
        {"ü", 34, false, "ü", VK_OEM_1},            {"+ *", 35, false, "+", VK_OEM_PLUS},
        {"ö", 47, false, "ö", VK_OEM_3},            {"ä", 48, false, "ä", VK_OEM_7},
        {"^ °, a dead key", 49, false, nullptr, VK_OEM_5}, {"Shift+^ (°)", 49, true, "°", VK_OEM_5},
        {"# '", 51, false, "#", VK_OEM_2},          {"Shift+# (')", 51, true, "'", VK_OEM_2},
        {", ;", 59, false, ",", VK_OEM_COMMA},      {". :", 60, false, ".", VK_OEM_PERIOD},
        {"- _", 61, false, "-", VK_OEM_MINUS},      {"< > |", 94, false, "<", VK_OEM_102},
        {"z", 29, false, "z", 'Z'},                 {"y", 52, false, "y", 'Y'},
    });
  }
  ASSERT_TRUE(setLayout("fr"));
  ASSERT_TRUE(readsTheMap(20, ")")) << "the program never read the French keyboard map: "
                                    << editor_->toPlainText().toStdString();
  {
    SCOPED_TRACE("French layout");
    expectCodes({
        {") °", 20, false, ")", VK_OEM_4},          {"= +", 21, false, "=", VK_OEM_PLUS},
        {"^ ¨, a dead key", 34, false, nullptr, VK_OEM_6},
        {"$ £", 35, false, "$", VK_OEM_1},          {"m", 47, false, "m", 'M'},
        {"ù %", 48, false, "ù", VK_OEM_3},          {"Shift+ù (%)", 48, true, "%", VK_OEM_3},
        {"²", 49, false, "²", VK_OEM_7},            {"* µ", 51, false, "*", VK_OEM_5},
        {", ?", 58, false, ",", VK_OEM_COMMA},      {"; .", 59, false, ";", VK_OEM_PERIOD},
        {": /", 60, false, ":", VK_OEM_2},          {"! §", 61, false, "!", VK_OEM_8},
        {"< >", 94, false, "<", VK_OEM_102},        {"a", 24, false, "a", 'A'},
        {"& 1", 10, false, "&", '1'},               {"é 2", 11, false, "é", '2'},
    });
  }
  ASSERT_TRUE(setLayout("gb"));
  ASSERT_TRUE(readsTheMap(94, "\\")) << "the program never read the UK keyboard map: "
                                      << editor_->toPlainText().toStdString();
  {
    SCOPED_TRACE("UK layout");
    expectCodes({
        {"' @", 48, false, "'", VK_OEM_3},          {"Shift+' (@)", 48, true, "@", VK_OEM_3},
        {"` ¬", 49, false, "`", VK_OEM_8},          {"Shift+` (¬)", 49, true, "¬", VK_OEM_8},
        {"# ~", 51, false, "#", VK_OEM_7},          {"Shift+# (~)", 51, true, "~", VK_OEM_7},
        {"\\ |", 94, false, "\\", VK_OEM_5},        {"; :", 47, false, ";", VK_OEM_1},
        {"[ {", 34, false, "[", VK_OEM_4},          {"= +", 21, false, "=", VK_OEM_PLUS},
        {"Shift+3 (£)", 12, true, "£", '3'},
    });
  }
#else
  GTEST_SKIP() << "built without xcb: no input from the X server";
#endif
}

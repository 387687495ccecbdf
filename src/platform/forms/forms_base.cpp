/*
 * Translates between the run time's integer colours, key codes and character codes and Qt's types,
 * and carries run-time errors to the edge of Qt's event dispatch. An error is thrown with its
 * number and a description looked up here; at the boundary it is caught and handed to one
 * process-wide sink, or logged when none is set. A key event becomes a virtual-key code by its
 * place on the keyboard first and by its Qt key second, while typed text travels separately, to a
 * code page 932 number and back. Apart from that sink, nothing here keeps state between calls.
 */
#include "platform/forms/forms_base.h"

#include "platform/scripting/vb_error.h"
#include "platform/win32/message_hook.h"

#include <QFocusEvent>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QtDebug>

namespace vb::forms {

namespace {

// The classic system colours, fixed so that a colour read back never depends on the desktop's theme.
QColor systemColour(int index) {
  switch (index) {
    case 0: return QColor(200, 200, 200);   // scroll bar
    case 1: return QColor(0, 0, 0);         // desktop
    case 2: return QColor(153, 180, 209);   // active caption
    case 4: return QColor(240, 240, 240);   // menu
    case 5: return QColor(255, 255, 255);   // window
    case 6: return QColor(100, 100, 100);   // window frame
    case 7: return QColor(0, 0, 0);         // menu text
    case 8: return QColor(0, 0, 0);         // window text
    case 9: return QColor(0, 0, 0);         // caption text
    case 12: return QColor(171, 171, 171);  // application workspace
    case 13: return QColor(0, 120, 215);    // highlight
    case 14: return QColor(255, 255, 255);  // highlight text
    case 15: return QColor(240, 240, 240);  // button face
    case 16: return QColor(160, 160, 160);  // button shadow
    case 17: return QColor(109, 109, 109);  // grey text
    case 18: return QColor(0, 0, 0);        // button text
    case 20: return QColor(255, 255, 255);  // button highlight
    case 21: return QColor(105, 105, 105);  // 3-D dark shadow
    case 22: return QColor(227, 227, 227);  // 3-D light
    case 23: return QColor(0, 0, 0);        // tool-tip text
    case 24: return QColor(255, 255, 225);  // tool-tip back
    // Indexes without a case (3, 10, 11, 19 and those above 24) get the button-face grey, so a
    // colour lookup cannot fail.
    default: return QColor(240, 240, 240);
  }
}

// The sink is built on first use, so it is ready even if a static initialiser elsewhere sets it.
UnhandledErrorSink& sink() {
  static UnhandledErrorSink s;
  return s;
}

QString describe(int number) {
  switch (number) {
    case ErrNotArray: return QStringLiteral("オブジェクトが配列ではありません。");
    case ErrAlreadyLoaded: return QStringLiteral("オブジェクトは既に読み込まれています。");
    case ErrInvalidValue: return QStringLiteral("プロパティの値が不正です。");
    case ErrCannotUnloadHere: return QStringLiteral("デザイン時に作成したコントロールはアンロードできません。");
    case ErrObjectUnloaded: return QStringLiteral("オブジェクトはアンロードされています。");
    case ErrWrongArgCount: return QStringLiteral("引数の数が一致していません。または不正なプロパティを指定しています。");
    case ErrNoSuchMember: return QStringLiteral("オブジェクトは、このプロパティまたはメソッドをサポートしていません。");
    case ErrNameInUse: return QStringLiteral("同じ名前のコントロールが既に存在します。");
    case ErrNoSuchControl: return QStringLiteral("コントロールが見つかりません。");
    case ErrIndexOutOfBounds: return QStringLiteral("インデックスが範囲を超えています。");
    case ErrElementNotFound: return QStringLiteral("要素が見つかりません。");
    case ErrKeyNotUnique: return QStringLiteral("キーがコレクション内で一意ではありません。");
    case ErrInvalidKey: return QStringLiteral("キーが無効です。");
    // Numbers that are not specific to forms and controls take their text from the general table
    // of vb::Error.
    default: return vb::Error::standardDescription(number);
  }
}

}  // namespace

QColor toQColor(qint64 vbColor) {
  // The system bit is tested first because the low byte then means an index, not red: 0x8000000F
  // gives index 15, the button face, while 0x0000FF gives pure red.
  if (vbColor & kSystemColour) return systemColour(int(vbColor & 0xFF));
  return QColor(int(vbColor & 0xFF), int((vbColor >> 8) & 0xFF), int((vbColor >> 16) & 0xFF));
}

bool movesFocusAway(const QFocusEvent& e) {
  return e.reason() != Qt::ActiveWindowFocusReason && e.reason() != Qt::PopupFocusReason &&
         e.reason() != Qt::MenuBarFocusReason;
}

// Alpha is dropped and a system colour does not come back as one: 0x8000000F converted to a QColor
// and back is the plain value 0xF0F0F0.
qint64 fromQColor(const QColor& c) { return vbRGB(c.red(), c.green(), c.blue()); }

void raise(int number) { throw vb::Error(number, describe(number)); }

int shiftState(Qt::KeyboardModifiers m) {
  return (m & Qt::ShiftModifier ? 1 : 0) | (m & Qt::ControlModifier ? 2 : 0) | (m & Qt::AltModifier ? 4 : 0);
}

int virtualKey(int k, Qt::KeyboardModifiers m) {
  if (k >= Qt::Key_A && k <= Qt::Key_Z) return 'A' + (k - Qt::Key_A);
  // The keypad modifier separates two keys that share a Qt key: 5 on the digit row gives 53, on
  // the keypad 101.
  if (k >= Qt::Key_0 && k <= Qt::Key_9) return (m & Qt::KeypadModifier ? 96 : 48) + (k - Qt::Key_0);
  if (k >= Qt::Key_F1 && k <= Qt::Key_F24) return 112 + (k - Qt::Key_F1);
  switch (k) {
    case Qt::Key_Backspace: return 8;
    // Qt reports Shift+Tab as Key_Backtab; it is the same physical key, and the Shift shows only
    // in the shift state.
    case Qt::Key_Tab: case Qt::Key_Backtab: return 9;
    case Qt::Key_Clear: return 12;
    case Qt::Key_Return: case Qt::Key_Enter: return 13;
    case Qt::Key_Shift: return 16;
    case Qt::Key_Control: return 17;
    case Qt::Key_Alt: return 18;
    case Qt::Key_Pause: return 19;
    case Qt::Key_CapsLock: return 20;
    case Qt::Key_Escape: return 27;
    case Qt::Key_Space: return 32;
    case Qt::Key_PageUp: return 33;
    case Qt::Key_PageDown: return 34;
    case Qt::Key_End: return 35;
    case Qt::Key_Home: return 36;
    case Qt::Key_Left: return 37;
    case Qt::Key_Up: return 38;
    case Qt::Key_Right: return 39;
    case Qt::Key_Down: return 40;
    case Qt::Key_Insert: return 45;
    case Qt::Key_Delete: return 46;
    case Qt::Key_Menu: return 93;
    case Qt::Key_Asterisk: return m & Qt::KeypadModifier ? 106 : 186;
    case Qt::Key_Plus: return m & Qt::KeypadModifier ? 107 : 187;
    case Qt::Key_Minus: return m & Qt::KeypadModifier ? 109 : 189;
    case Qt::Key_Period: return m & Qt::KeypadModifier ? 110 : 190;
    case Qt::Key_Slash: return m & Qt::KeypadModifier ? 111 : 191;
    case Qt::Key_NumLock: return 144;
    case Qt::Key_ScrollLock: return 145;
    case Qt::Key_Colon: case Qt::Key_Semicolon: return 186;
    case Qt::Key_Equal: return 187;
    case Qt::Key_Comma: case Qt::Key_Less: return 188;
    case Qt::Key_Underscore: return 189;
    case Qt::Key_Greater: return 190;
    case Qt::Key_Question: return 191;
    case Qt::Key_At: case Qt::Key_QuoteLeft: case Qt::Key_AsciiTilde: return 192;
    case Qt::Key_BracketLeft: case Qt::Key_BraceLeft: return 219;
    case Qt::Key_Backslash: case Qt::Key_Bar: case Qt::Key_yen: return 220;
    case Qt::Key_BracketRight: case Qt::Key_BraceRight: return 221;
    case Qt::Key_Apostrophe: case Qt::Key_QuoteDbl: case Qt::Key_AsciiCircum: return 222;
    case Qt::Key_Kanji: return 25;
    default: return 0;
  }
}

int virtualKey(const QKeyEvent& ke) {
  // A zero from placeKey means it has no answer, and the table by Qt key decides. The table alone
  // would miss shifted digits: Shift+1 on a US layout arrives as Key_Exclam, which has no case
  // there and would give 0.
  if (const int placed = win32::MessageHook::placeKey(ke)) return placed;
  return virtualKey(ke.key(), ke.modifiers());
}

int keyAscii(const QString& text) {
  if (text.isEmpty()) return 0;
  const QChar c = text.at(0);
  if (c.unicode() < 0x80) return c.unicode();
  QStringEncoder enc("windows-31j");
  // Only the first character counts. A surrogate pair is passed whole, since half of one is not a
  // character the encoder can judge; what the code page cannot hold becomes '?'.
  const QByteArray b = enc.encode(text.left(c.isHighSurrogate() ? 2 : 1));
  if (enc.hasError() || b.isEmpty()) return '?';
  if (b.size() == 1) return quint8(b[0]);
  // The cast to 16 bits makes double-byte codes negative, as their lead byte is 0x81 or more: "あ"
  // is 0x82A0, which gives -32096. A half-width katakana takes one byte and stays positive, so "ア"
  // gives 177.
  return qint16((quint8(b[0]) << 8) | quint8(b[1]));
}

QString textOfKeyAscii(int ascii) {
  if (ascii == 0) return {};
  if (ascii > 0 && ascii < 0x80) return QString(QChar(ascii));
  QByteArray b;
  // Undoes the signed form of keyAscii: -32096 becomes 0x82A0 again and is split into 0x82 and
  // 0xA0, lead byte first. The last branch accepts the same character written as a positive
  // number, 33440.
  if (ascii < 0) {
    const quint16 v = quint16(qint16(ascii));
    b.append(char(v >> 8)).append(char(v & 0xFF));
  } else if (ascii < 0x100) {
    b.append(char(ascii));
  } else {
    b.append(char(ascii >> 8)).append(char(ascii & 0xFF));
  }
  return QStringDecoder("windows-31j").decode(b);
}

void guarded(const std::function<void()>& f) {
  try {
    // An error ends f at the point of the throw, but the caller carries on as after a normal
    // return. vb::Error has its own handler so that its number reaches the sink; other standard
    // exceptions report 0.
    f();
  } catch (const vb::Error& e) {
    if (sink()) sink()(e.description(), e.number());
    else qWarning("Unhandled run-time error %d: %s", e.number(), qPrintable(e.description()));
  } catch (const std::exception& e) {
    if (sink()) sink()(QString::fromUtf8(e.what()), 0);
    else qWarning("Unhandled error: %s", e.what());
  }
}

void setUnhandledErrorSink(UnhandledErrorSink s) { sink() = std::move(s); }

}  // namespace vb::forms

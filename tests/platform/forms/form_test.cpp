#include "forms_fixture.h"

#include "platform/forms/basic_controls.h"
#include "platform/forms/picture_box.h"
#include "platform/forms/rich_text_box.h"
#include "platform/forms/screen.h"
#include "platform/scripting/vb_error.h"
#include "platform/win32/common_dialogs.h"
#include "platform/win32/desktop_owner.h"
#include "platform/win32/input_state.h"
#include "platform/win32/message_box.h"
#include "platform/win32/message_hook.h"
#include "platform/win32/window_registry.h"
#include "support/desktop_stacking.h"
#include "support/x_input.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QMenu>
#include <QMenuBar>
#include <QDialog>
#include <QElapsedTimer>

#include <algorithm>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QScreen>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QWindow>

#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// Qt's own: a key event given to a window as the window system gives it, synchronously.
Q_GUI_EXPORT void qt_handleKeyEvent(QWindow* w, QEvent::Type t, int k, Qt::KeyboardModifiers mods,
                                    const QString& text, bool autorep, ushort count);

using namespace vb::forms;
using vyxtest::FormsTest;
using vyxtest::PlainForm;

namespace {

// A form with a few controls and a public procedure, as the system's forms are built.
class Frm_Test : public Form {
 public:
  Frm_Test() : Form(QStringLiteral("Frm_Test")) {
    FTx_Name = &add<TextBox>(QStringLiteral("FTx_Name"));
    FBt_Ok = &add<CommandButton>(QStringLiteral("FBt_Ok"));
    FBt_Erase = &add<CommandButton>(QStringLiteral("FBt_Erase"));
    FLb_Item0 = &addElement<Label>(QStringLiteral("FLb_Item"), 0);
    FBt_Ok->setDefault(true);
    FBt_Erase->setCancel(true);
    FBt_Ok->Click.connect([this] { log << QStringLiteral("ok"); });
    FBt_Erase->Click.connect([this] { log << QStringLiteral("erase"); });
    Load.connect([this] { log << QStringLiteral("load"); });
    QueryUnload.connect([this](int& cancel, int mode) {
      log << QStringLiteral("query%1").arg(mode);
      cancel = keepOpen;
    });
    Unload.connect([this](int&) { log << QStringLiteral("unload"); });
    addProcedure(QStringLiteral("Get_Inform"), [this](const QVariantList& args) {
      log << QStringLiteral("inform%1").arg(args.size());
      return QVariant(args.isEmpty() ? 0 : args[0].toInt() * 2);
    });
  }
  TextBox* FTx_Name;
  CommandButton* FBt_Ok;
  CommandButton* FBt_Erase;
  Label* FLb_Item0;
  QStringList log;
  int keepOpen = 0;
};

class Frm_Other : public Form {
 public:
  Frm_Other() : Form(QStringLiteral("Frm_Other")) {}
};

// Notes every letter key's release heard by the form (as "formUp<letter>/<shift>") and, when given, by a box on it
// ("boxUp…"), in the order they are heard.
void hearLetterKeyUps(Form& f, QStringList& heard, TextBox* box = nullptr) {
  f.KeyUp.connect([&heard](int& code, int shift) {
    if (code >= 'A' && code <= 'Z') heard << QStringLiteral("formUp%1/%2").arg(QChar(code)).arg(shift);
  });
  if (!box) return;
  box->KeyUp.connect([&heard](int& code, int shift) {
    if (code >= 'A' && code <= 'Z') heard << QStringLiteral("boxUp%1/%2").arg(QChar(code)).arg(shift);
  });
}

}  // namespace

TEST_F(FormsTest, LoadKeepsOneInstancePerNameInLoadOrder) {
  Forms::Register<Frm_Test>(QStringLiteral("Frm_Test"));
  Forms::Register<Frm_Other>(QStringLiteral("Frm_Other"));
  EXPECT_EQ(Forms::Find(QStringLiteral("Frm_Test")), nullptr);  // finding never loads
  Form& a = Forms::Load(QStringLiteral("Frm_Test"));
  Form& b = Forms::Get(QStringLiteral("frm_other"));  // names compare without case
  EXPECT_EQ(&Forms::Load(QStringLiteral("FRM_TEST")), &a);
  ASSERT_EQ(Forms::Count(), 2);
  EXPECT_EQ(&Forms::Item(0), &a);
  EXPECT_EQ(&Forms::Item(1), &b);
  EXPECT_EQ(static_cast<Frm_Test&>(a).log, QStringList{QStringLiteral("load")});
  EXPECT_THROW(Forms::Item(2), vb::Error);
  EXPECT_THROW(Forms::Load(QStringLiteral("Frm_Unknown")), vb::Error);
}

TEST_F(FormsTest, UnloadRunsQueryUnloadThenUnloadAndCancelKeepsTheForm) {
  Forms::Register<Frm_Test>(QStringLiteral("Frm_Test"));
  auto& f = Forms::Get<Frm_Test>(QStringLiteral("Frm_Test"));
  f.keepOpen = 1;
  EXPECT_FALSE(Forms::Unload(f));
  EXPECT_EQ(Forms::Find(QStringLiteral("Frm_Test")), &f);
  f.keepOpen = 0;
  EXPECT_TRUE(Forms::Unload(f));
  EXPECT_EQ(f.log, (QStringList{"load", "query1", "query1", "unload"}));
  EXPECT_EQ(Forms::Find(QStringLiteral("Frm_Test")), nullptr);
  EXPECT_FALSE(f.IsLoaded());
  EXPECT_THROW(f.Show(), vb::Error);  // the unloaded object cannot come back
  flushDeletes();
  // The next reference loads a fresh instance in its design state.
  auto& g = Forms::Get<Frm_Test>(QStringLiteral("Frm_Test"));
  EXPECT_EQ(g.log, QStringList{QStringLiteral("load")});
  EXPECT_EQ(g.FTx_Name->Text(), QString());
}

TEST_F(FormsTest, ClosingTheWindowAsksWithControlMenuModeAndUnloadMeInsideAClickIsSafe) {
  Forms::Register<Frm_Test>(QStringLiteral("Frm_Test"));
  auto& f = Forms::Get<Frm_Test>(QStringLiteral("Frm_Test"));
  f.Show();
  f.window()->close();
  EXPECT_TRUE(f.log.contains(QStringLiteral("query0")));
  EXPECT_EQ(Forms::Count(), 0);
  flushDeletes();

  auto& g = Forms::Get<Frm_Test>(QStringLiteral("Frm_Test"));
  g.FBt_Ok->Click.connect([&g] { Forms::Unload(g); });
  g.Show();
  QTest::mouseClick(g.FBt_Ok->widget(), Qt::LeftButton);
  EXPECT_EQ(Forms::Count(), 0);
  flushDeletes();
}

TEST_F(FormsTest, UnloadingAnOwnerUnloadsTheFormsItOwnsFirstAndARefusalKeepsBoth) {
  Forms::Register<Frm_Test>(QStringLiteral("Frm_Test"));
  Forms::Register<Frm_Other>(QStringLiteral("Frm_Other"));
  auto& owned = Forms::Get<Frm_Test>(QStringLiteral("Frm_Test"));
  Form& owner = Forms::Get(QStringLiteral("Frm_Other"));
  owner.Show();
  owned.Show(0, &owner);
  EXPECT_EQ(owned.Owner(), &owner);
  owned.keepOpen = 1;
  EXPECT_FALSE(Forms::Unload(owner));
  EXPECT_EQ(Forms::Count(), 2);
  EXPECT_TRUE(owned.log.contains(QStringLiteral("query5")));
  owned.keepOpen = 0;
  EXPECT_TRUE(Forms::Unload(owner));
  EXPECT_EQ(Forms::Count(), 0);
}

TEST_F(FormsTest, CallByNameTakesAnOptionalArgumentAndAMissingNameIsCatchable) {
  Forms::Register<Frm_Test>(QStringLiteral("Frm_Test"));
  auto& f = Forms::Get<Frm_Test>(QStringLiteral("Frm_Test"));
  EXPECT_EQ(f.CallByName(QStringLiteral("get_inform")).toInt(), 0);
  EXPECT_EQ(f.CallByName(QStringLiteral("Get_Inform"), {21}).toInt(), 42);
  EXPECT_EQ(f.log.mid(1), (QStringList{"inform0", "inform1"}));
  struct Case {
    QString name;
    QVariantList args;
    int err;
  };
  for (const Case& c : {Case{"FBt_Missing_Click", {}, 438}, Case{"Get_Inform", {1, 2}, 450}}) {
    try {
      f.CallByName(c.name, c.args);
      ADD_FAILURE() << qPrintable(c.name);
    } catch (const vb::Error& e) {
      EXPECT_EQ(e.number(), c.err) << qPrintable(c.name);
      EXPECT_FALSE(e.description().isEmpty());
    }
  }
}

TEST_F(FormsTest, ControlsAddAtRunTimeAndControlArrays) {
  Forms::Register<Frm_Test>(QStringLiteral("Frm_Test"));
  auto& f = Forms::Get<Frm_Test>(QStringLiteral("Frm_Test"));
  const int before = f.Controls.Count();
  auto& pic = static_cast<PictureBox&>(f.Controls.Add(QStringLiteral("VB.PictureBox"), QStringLiteral("FPc_Fight")));
  auto& lbl = f.Controls.Add<Label>(QStringLiteral("FLb_In"), &pic);
  EXPECT_EQ(f.Controls.Count(), before + 2);
  EXPECT_EQ(lbl.Container(), &pic);
  EXPECT_EQ(lbl.widget()->parentWidget(), pic.clientWidget());
  EXPECT_EQ(f.find<PictureBox>(QStringLiteral("fpc_fight")), &pic);

  f.FLb_Item0->setCaption(QStringLiteral("first"));
  f.FLb_Item0->setTag(QStringLiteral("T"));
  f.FLb_Item0->Move(150, 300, 1500, 300);
  auto& e3 = static_cast<Label&>(f.LoadElement(QStringLiteral("FLb_Item"), 3));
  EXPECT_EQ(e3.Index(), 3);
  EXPECT_EQ(e3.Caption(), QStringLiteral("first"));
  EXPECT_EQ(e3.Tag(), QStringLiteral("T"));
  EXPECT_EQ(e3.Width(), 1500);
  EXPECT_FALSE(e3.Visible());  // a loaded element starts hidden
  EXPECT_EQ(f.elements(QStringLiteral("FLb_Item")).size(), 2u);

  struct Case {
    const char* what;
    std::function<void()> act;
    int err;
  };
  const Case cases[] = {
      {"Index of a single control", [&] { (void)f.FTx_Name->Index(); }, 343},
      {"load an element twice", [&] { f.LoadElement(QStringLiteral("FLb_Item"), 3); }, 360},
      {"load from a single control", [&] { f.LoadElement(QStringLiteral("FTx_Name"), 1); }, 343},
      {"unload a design-time element", [&] { f.UnloadElement(QStringLiteral("FLb_Item"), 0); }, 362},
      {"add a name in use", [&] { f.Controls.Add<Label>(QStringLiteral("FTx_Name")); }, 727},
      {"add a name used by an array", [&] { f.Controls.Add<Label>(QStringLiteral("FLb_Item")); }, 727},
      {"unknown type", [&] { f.Controls.Add(QStringLiteral("VB.Nothing"), QStringLiteral("X")); }, 13},
  };
  for (const Case& c : cases) {
    try {
      c.act();
      ADD_FAILURE() << c.what;
    } catch (const vb::Error& e) {
      EXPECT_EQ(e.number(), c.err) << c.what;
    }
  }
  f.UnloadElement(QStringLiteral("FLb_Item"), 3);
  EXPECT_EQ(f.elements(QStringLiteral("FLb_Item")).size(), 1u);
  f.Controls.Remove(QStringLiteral("FLb_In"));
  EXPECT_EQ(f.Controls.find(QStringLiteral("FLb_In")), nullptr);
  flushDeletes();
}

TEST_F(FormsTest, ModalShowRunsThroughTheRunnerAndNeverReturnsShown) {
  Forms::Register<Frm_Test>(QStringLiteral("Frm_Test"));
  auto& f = Forms::Get<Frm_Test>(QStringLiteral("Frm_Test"));
  bool sawModal = false;
  setModalRunner([&](Form& m) {
    sawModal = m.IsModal() && m.Visible();
    // The scripted user types a name and presses Enter: the Default button answers.
    auto& t = static_cast<Frm_Test&>(m);
    t.FTx_Name->SetFocus();
    QApplication::setActiveWindow(m.window());
    QTest::keyClicks(t.FTx_Name->widget(), QStringLiteral("abc"));
    QTest::keyClick(t.FTx_Name->widget(), Qt::Key_Return);
  });
  f.Show(1);
  EXPECT_TRUE(sawModal);
  EXPECT_FALSE(f.Visible());
  EXPECT_FALSE(f.IsModal());
  EXPECT_EQ(f.FTx_Name->Text(), QStringLiteral("abc"));
  EXPECT_TRUE(f.log.contains(QStringLiteral("ok")));

  // Without a runner of its own the form goes through the window system's modal loop.
  setModalRunner({});
  QString kind;
  win32::ModalLoop::setRunner([&](const win32::ModalRequest& r) {
    kind = r.kind + QLatin1Char(':') + r.caption;
    EXPECT_EQ(win32::ModalLoop::depth(), 1);
    qobject_cast<Form*>(r.detail.value(QStringLiteral("form")).value<QObject*>())->Hide();
    return QVariant();
  });
  f.Show(1);
  EXPECT_EQ(kind, QStringLiteral("Form:Frm_Test"));
  EXPECT_FALSE(f.Visible());
  win32::ModalLoop::setRunner({});

  // The default loop returns once the form is hidden from inside it.
  setModalRunner({});
  f.FBt_Erase->Click.connect([&f] { f.Hide(); });
  QTimer::singleShot(0, [&] { QTest::keyClick(f.FTx_Name->widget(), Qt::Key_Escape); });
  f.Show(1);
  EXPECT_FALSE(f.Visible());
  EXPECT_TRUE(f.log.contains(QStringLiteral("erase")));
}

TEST_F(FormsTest, KeyPreviewSeesKeysFirstAndZeroSwallows) {
  Forms::Register<Frm_Test>(QStringLiteral("Frm_Test"));
  auto& f = Forms::Get<Frm_Test>(QStringLiteral("Frm_Test"));
  f.Show();
  QStringList order;
  int formCode = -1, formShift = -1;
  f.KeyDown.connect([&](int& code, int shift) {
    order << QStringLiteral("form%1").arg(code);
    formCode = code;
    formShift = shift;
    if (code == 'Q') code = 0;
  });
  f.FTx_Name->KeyDown.connect([&](int& code, int) { order << QStringLiteral("box%1").arg(code); });
  f.FTx_Name->KeyPress.connect([&](int& ascii) {
    if (ascii == 'x') ascii = 0;       // swallowed
    else if (ascii == 'a') ascii = 'b';  // replaced
  });
  QWidget* box = f.FTx_Name->widget();

  f.setKeyPreview(false);
  QTest::keyClick(box, Qt::Key_Q);
  EXPECT_EQ(order, QStringList{QStringLiteral("box81")});
  order.clear();

  f.setKeyPreview(true);
  QTest::keyClick(box, Qt::Key_F5, Qt::ShiftModifier | Qt::ControlModifier);
  // The modifier keys go down first, each seen by the form before the box.
  EXPECT_EQ(order, (QStringList{"form16", "box16", "form17", "box17", "form116", "box116"}));
  EXPECT_EQ(formShift, 3);
  order.clear();
  QTest::keyClick(box, Qt::Key_Q);  // the form swallows it: the box neither hears nor shows it
  EXPECT_EQ(order, QStringList{QStringLiteral("form81")});
  f.FTx_Name->setText(QString());
  QTest::keyClicks(box, QStringLiteral("xay"));
  EXPECT_EQ(f.FTx_Name->Text(), QStringLiteral("by"));
}

namespace {

// The key codes and shift states that a key's press and release give the form (with key preview) and its name box,
// which has the keyboard; scanCode is the window system's code of the key's place.
struct KeyHeard {
  std::vector<std::pair<int, int>> form, control;
};
KeyHeard keyHeard(Frm_Test& f, int key, Qt::KeyboardModifiers modifiers, quint32 scanCode, const QString& text) {
  KeyHeard h;
  const int a = f.KeyDown.connect([&](int& code, int shift) { h.form.emplace_back(code, shift); });
  const int b = f.KeyUp.connect([&](int& code, int shift) { h.form.emplace_back(code, shift); });
  const int d = f.FTx_Name->KeyDown.connect([&](int& code, int shift) { h.control.emplace_back(code, shift); });
  const int u = f.FTx_Name->KeyUp.connect([&](int& code, int shift) { h.control.emplace_back(code, shift); });
  for (const QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
    QKeyEvent e(type, key, modifiers, scanCode, 0, 0, text);
    QApplication::sendEvent(f.FTx_Name->widget(), &e);
  }
  f.KeyDown.disconnect(a);
  f.KeyUp.disconnect(b);
  f.FTx_Name->KeyDown.disconnect(d);
  f.FTx_Name->KeyUp.disconnect(u);
  return h;
}

// A key pressed and let go in the name box of a form with key preview, and the code and shift state that the form and
// the box both hear of it, on the way down and up.
struct KeyCodeCase {
  const char* what;
  int key;
  Qt::KeyboardModifiers modifiers;
  quint32 scanCode;  // the window system's code of the key's place
  const char* text;
  int code;
  int shift;
};
void expectKeyCodesHeard(std::initializer_list<KeyCodeCase> cases) {
  Forms::Register<Frm_Test>(QStringLiteral("Frm_Test"));
  auto& f = Forms::Get<Frm_Test>(QStringLiteral("Frm_Test"));
  f.setKeyPreview(true);
  f.Show();
  f.FTx_Name->widget()->setFocus();
  for (const KeyCodeCase& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<std::pair<int, int>> want(2, {c.code, c.shift});
    const KeyHeard heard = keyHeard(f, c.key, c.modifiers, c.scanCode, QString::fromUtf8(c.text));
    EXPECT_EQ(heard.form, want);
    EXPECT_EQ(heard.control, want);
  }
}

}  // namespace

// A key's code is the key of the keyboard it was typed on, whatever Shift and the layout make of it: the digit row's
// keys are their digits also with Shift held (the window system's key codes 10 to 19 are the keys 1 to 9 and 0),
// the keypad's digits stay keypad keys, and the other keys keep their own codes; the control and the form both hear
// it so, on the way down and up.
TEST_F(FormsTest, AKeyOfTheDigitRowIsItsDigitWhateverShiftAndTheLayoutMakeOfIt) {
  expectKeyCodesHeard({
      {"1", Qt::Key_1, {}, 10, "1", '1', 0},
      {"Shift+1 on a US keyboard", Qt::Key_Exclam, Qt::ShiftModifier, 10, "!", '1', 1},
      {"Shift+2 on a US keyboard", Qt::Key_At, Qt::ShiftModifier, 11, "@", '2', 1},
      {"Shift+2 on a Japanese keyboard", Qt::Key_QuoteDbl, Qt::ShiftModifier, 11, "\"", '2', 1},
      {"Shift+6 on a US keyboard", Qt::Key_AsciiCircum, Qt::ShiftModifier, 15, "^", '6', 1},
      {"Shift+8 on a US keyboard", Qt::Key_Asterisk, Qt::ShiftModifier, 17, "*", '8', 1},
      {"Shift+9 on a Japanese keyboard", Qt::Key_ParenRight, Qt::ShiftModifier, 18, ")", '9', 1},
      {"Shift+0 on a US keyboard", Qt::Key_ParenRight, Qt::ShiftModifier, 19, ")", '0', 1},
      {"Ctrl+Shift+3", Qt::Key_NumberSign, Qt::ShiftModifier | Qt::ControlModifier, 12, "", '3', 3},
      {"the keypad's 3", Qt::Key_3, Qt::KeypadModifier, 89, "3", 99, 0},
      {"the keypad's *", Qt::Key_Asterisk, Qt::KeypadModifier, 63, "*", 106, 0},
      {"Shift+a", Qt::Key_A, Qt::ShiftModifier, 38, "A", 'A', 1},
      {"Shift+; on a US keyboard", Qt::Key_Colon, Qt::ShiftModifier, 47, ":", 186, 1},
  });
}

// A key of a Japanese keyboard has the code the Japanese layout gives at its place, not the code of the symbol it
// types: the "ろ" key and the yen key both type a backslash. A key of a US, German, French or UK keyboard has the code
// that layout gives at its place, also with Shift; a letter is its letter wherever it lies, and a key of a layout
// without a table has the US layout's code of its place. Where no place is told, the symbol decides.
TEST_F(FormsTest, AKeyOfAJapaneseLayoutHasTheCodeOfItsPlace) {
  expectKeyCodesHeard({
      {"ろ (\\ _)", Qt::Key_Backslash, {}, 97, "\\", 226, 0},
      {"Shift+ろ", Qt::Key_Underscore, Qt::ShiftModifier, 97, "_", 226, 1},
      {"yen (¥ |)", Qt::Key_Backslash, {}, 132, "\\", 220, 0},
      {"Shift+yen", Qt::Key_Bar, Qt::ShiftModifier, 132, "|", 220, 1},
      {"Shift+- (=)", Qt::Key_Equal, Qt::ShiftModifier, 20, "=", 189, 1},
      {"^ ~", Qt::Key_AsciiCircum, {}, 21, "^", 222, 0},
      {"Shift+^ (~)", Qt::Key_AsciiTilde, Qt::ShiftModifier, 21, "~", 222, 1},
      {"@ `", Qt::Key_At, {}, 34, "@", 192, 0},
      {"Shift+; (+)", Qt::Key_Plus, Qt::ShiftModifier, 47, "+", 187, 1},
      {": *", Qt::Key_Colon, {}, 48, ":", 186, 0},
      {"Shift+: (*)", Qt::Key_Asterisk, Qt::ShiftModifier, 48, "*", 186, 1},
      {"む (] })", Qt::Key_BracketRight, {}, 51, "]", 221, 0},
      {"no place told: a backslash", Qt::Key_Backslash, {}, 0, "\\", 220, 0},
      {"US layout: Shift+; (:)", Qt::Key_Colon, Qt::ShiftModifier, 47, ":", 186, 1},
      {"US layout: [ {", Qt::Key_BracketLeft, {}, 34, "[", 219, 0},
      {"US layout: \\ |", Qt::Key_Backslash, {}, 51, "\\", 220, 0},
      {"US layout: ' \"", Qt::Key_Apostrophe, {}, 48, "'", 222, 0},
      {"US layout: Shift+' (\")", Qt::Key_QuoteDbl, Qt::ShiftModifier, 48, "\"", 222, 1},
      {"US layout: = +", Qt::Key_Equal, {}, 21, "=", 187, 0},
      {"US layout: Shift+= (+)", Qt::Key_Plus, Qt::ShiftModifier, 21, "+", 187, 1},
      {"US layout: - _", Qt::Key_Minus, {}, 20, "-", 189, 0},
      {"US layout: Shift+- (_)", Qt::Key_Underscore, Qt::ShiftModifier, 20, "_", 189, 1},
      {"US layout: ` ~", Qt::Key_QuoteLeft, {}, 49, "`", 192, 0},
      {"US layout: Shift+` (~)", Qt::Key_AsciiTilde, Qt::ShiftModifier, 49, "~", 192, 1},
      {"German layout: ß ?", Qt::Key_ssharp, {}, 20, "ß", 219, 0},
      {"German layout: ü", Qt::Key_Udiaeresis, {}, 34, "ü", 186, 0},
      {"German layout: Shift++ (*)", Qt::Key_Asterisk, Qt::ShiftModifier, 35, "*", 187, 1},
      {"German layout: ö", Qt::Key_Odiaeresis, {}, 47, "ö", 192, 0},
      {"German layout: ä", Qt::Key_Adiaeresis, {}, 48, "ä", 222, 0},
      {"German layout: Shift+# (')", Qt::Key_Apostrophe, Qt::ShiftModifier, 51, "'", 191, 1},
      {"German layout: - _", Qt::Key_Minus, {}, 61, "-", 189, 0},
      {"French layout: ) °", Qt::Key_ParenRight, {}, 20, ")", 219, 0},
      {"French layout: $ £", Qt::Key_Dollar, {}, 35, "$", 186, 0},
      {"French layout: ù %", Qt::Key_Ugrave, {}, 48, "ù", 192, 0},
      {"French layout: ²", Qt::Key_twosuperior, {}, 49, "²", 222, 0},
      {"French layout: ! §", Qt::Key_Exclam, {}, 61, "!", 223, 0},
      {"French layout: m, where the US layout has ;", Qt::Key_M, {}, 47, "m", 'M', 0},
      {"UK layout: Shift+' (@)", Qt::Key_At, Qt::ShiftModifier, 48, "@", 192, 1},
      {"UK layout: Shift+# (~)", Qt::Key_AsciiTilde, Qt::ShiftModifier, 51, "~", 222, 1},
      {"UK layout: \\ |", Qt::Key_Backslash, {}, 94, "\\", 220, 0},
      {"a layout without a table: ñ where the US layout has ;", Qt::Key_Ntilde, {}, 47, "ñ", 186, 0},
  });
}

// A key the focused control leaves unhandled goes on to the widgets that contain it; the form and the containers
// still hear it once, from the control that had it, as a key goes to one window only.
TEST_F(FormsTest, AKeyLeftUnhandledInsideAContainerIsHeardOnce) {
  Forms::Register<Frm_Test>(QStringLiteral("Frm_Test"));
  auto& f = Forms::Get<Frm_Test>(QStringLiteral("Frm_Test"));
  auto& frame = f.add<Frame>(QStringLiteral("FFr_Outer"));
  auto& picture = f.add<PictureBox>(QStringLiteral("FPc_Inner"), &frame);
  auto& box = f.add<TextBox>(QStringLiteral("FTx_Inner"), &picture);
  f.setKeyPreview(true);
  f.Show();
  QStringList heard;
  f.KeyDown.connect([&](int& code, int) { heard << QStringLiteral("form%1").arg(code); });
  f.KeyUp.connect([&](int& code, int) { heard << QStringLiteral("formUp%1").arg(code); });
  box.KeyDown.connect([&](int& code, int) { heard << QStringLiteral("box%1").arg(code); });
  picture.KeyDown.connect([&](int& code, int) { heard << QStringLiteral("picture%1").arg(code); });
  for (int round = 0; round < 2; ++round) {  // a second key of the same kind is heard again
    heard.clear();
    QTest::keyClick(box.widget(), Qt::Key_F1);
    EXPECT_EQ(heard, (QStringList{"form112", "box112", "formUp112"})) << round;
  }
  // A key sent to the container itself is its own.
  heard.clear();
  QTest::keyClick(picture.widget(), Qt::Key_F2);
  EXPECT_EQ(heard, (QStringList{"form113", "picture113", "formUp113"}));
}

// A key-up whose handler lets pending events run (the window system's next key, the release of a modifier, is
// handled in between) still reaches the form once: on its way on to the containers afterwards it is the key heard
// already, from a control deep in containers as from the form's own area.
TEST_F(FormsTest, AKeyWhoseHandlerLetsTheNextKeyThroughIsHeardOnce) {
  Forms::Register<Frm_Test>(QStringLiteral("Frm_Test"));
  auto& f = Forms::Get<Frm_Test>(QStringLiteral("Frm_Test"));
  auto& frame = f.add<Frame>(QStringLiteral("FFr_Outer"));
  auto& picture = f.add<PictureBox>(QStringLiteral("FPc_Inner"), &frame);
  auto& box = f.add<TextBox>(QStringLiteral("FTx_Inner"), &picture);
  f.setKeyPreview(true);
  f.Show();
  QApplication::setActiveWindow(f.window());
  QWidget* target = nullptr;
  QStringList heard;
  f.KeyUp.connect([&](int& code, int shift) {
    heard << QStringLiteral("formUp%1/%2").arg(code).arg(shift);
    if (code != 76) return;
    QCoreApplication::postEvent(target, new QKeyEvent(QEvent::KeyRelease, Qt::Key_Control, Qt::ControlModifier));
    QCoreApplication::processEvents();
  });
  struct Case {
    const char* what;
    QWidget* at;
  };
  const Case cases[] = {{"a text box in two containers", box.widget()}, {"the form's own area", f.clientWidget()}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    heard.clear();
    target = c.at;
    if (c.at == box.widget()) box.widget()->setFocus();
    else box.widget()->clearFocus();
    QCoreApplication::processEvents();
    ASSERT_EQ(QApplication::focusWidget(), c.at == box.widget() ? c.at : nullptr);
    QTest::simulateEvent(c.at, true, Qt::Key_Control, Qt::ControlModifier, QString(), false);
    QTest::simulateEvent(c.at, true, Qt::Key_L, Qt::ControlModifier, QString(), false);
    QTest::simulateEvent(c.at, false, Qt::Key_L, Qt::ControlModifier, QString(), false);
    EXPECT_EQ(heard, (QStringList{"formUp76/2", "formUp17/0"}));
  }
}

// Alt with the "&" letter of a button's caption clicks the button, and that key's release is the button's too: the
// form and the control with the focus hear no key-up of it, so a window whose key-up runs the button's command for
// the same letter runs it once. The letter of a disabled button, of two buttons at once (the focus only moves
// between them), or of no caption is a key as ever, and so is the letter pressed again without Alt.
TEST_F(FormsTest, AButtonsAccessKeyClicksItAndIsNoKeyUp) {
  Forms::Register<PlainForm>(QStringLiteral("PlainForm"));
  auto& f = Forms::Get<PlainForm>(QStringLiteral("PlainForm"));
  QStringList heard;
  int top = 0;
  auto button = [&](const char* name, const char* caption, bool enabled) {
    auto& b = f.add<CommandButton>(QString::fromLatin1(name));
    b.setCaption(QString::fromUtf8(caption));
    b.Move(0, top += 400, 1500, 360);
    b.setEnabled(enabled);
    b.Click.connect([&heard, name] { heard << QString::fromLatin1(name); });
  };
  button("FBt_Search", "コード検索(&S)", true);
  button("FBt_Update", "表示更新(&U)", false);
  button("FBt_Add", "追加(&A)", true);
  button("FBt_Apply", "適用(&A)", true);
  auto& box = f.add<TextBox>(QStringLiteral("FTx_Box"));
  f.setKeyPreview(true);
  hearLetterKeyUps(f, heard, &box);
  f.Show();
  QApplication::setActiveWindow(f.window());
  struct Case {
    const char* what;
    Qt::Key key;
    Qt::KeyboardModifiers mods;
    QStringList heard;
  };
  const std::vector<Case> cases = {
      {"Alt+S clicks the button only", Qt::Key_S, Qt::AltModifier, {"FBt_Search"}},
      {"S alone afterwards is a key", Qt::Key_S, Qt::NoModifier, {"formUpS/0", "boxUpS/0"}},
      {"Alt+U of a disabled button is a key", Qt::Key_U, Qt::AltModifier, {"formUpU/4", "boxUpU/4"}},
      {"Alt+A of two buttons is a key", Qt::Key_A, Qt::AltModifier, {"formUpA/4", "boxUpA/4"}},
      {"Alt+X of no caption is a key", Qt::Key_X, Qt::AltModifier, {"formUpX/4", "boxUpX/4"}},
      {"Alt+S once more clicks the button only", Qt::Key_S, Qt::AltModifier, {"FBt_Search"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    box.widget()->setFocus();
    heard.clear();
    QTest::keyClick(box.widget(), c.key, c.mods);
    QTest::qWait(300);  // time for a button's click that would follow the key
    EXPECT_EQ(heard, c.heard);
  }
}

// A key that clicks a button held down: the window system sends its repeats as new presses, unmarked, with no release
// between them. The button's access key, Enter on the default button and Esc on the cancel button each click once
// however many repeats follow; the key pressed again after its release clicks again.
TEST_F(FormsTest, AClickingKeyHeldDownClicksItsButtonOnceUntilLetGo) {
  Forms::Register<PlainForm>(QStringLiteral("PlainForm"));
  auto& f = Forms::Get<PlainForm>(QStringLiteral("PlainForm"));
  QStringList heard;
  int top = 0;
  auto button = [&](const char* name, const char* caption) -> CommandButton& {
    auto& b = f.add<CommandButton>(QString::fromLatin1(name));
    b.setCaption(QString::fromUtf8(caption));
    b.Move(0, top += 400, 1500, 360);
    b.Click.connect([&heard, name] { heard << QString::fromLatin1(name); });
    return b;
  };
  button("FBt_Search", "検索(&S)");
  button("FBt_Ok", "OK").setDefault(true);
  button("FBt_Erase", "閉じる").setCancel(true);
  auto& box = f.add<TextBox>(QStringLiteral("FTx_Box"));
  box.Move(1600, 400, 1500, 360);
  f.Show();
  QApplication::setActiveWindow(f.window());
  struct Case {
    const char* what;
    Qt::Key key;
    Qt::KeyboardModifiers mods;
    const char* button;
  };
  const Case cases[] = {
      {"Alt+S held", Qt::Key_S, Qt::AltModifier, "FBt_Search"},
      {"Enter held", Qt::Key_Return, Qt::NoModifier, "FBt_Ok"},
      {"Esc held", Qt::Key_Escape, Qt::NoModifier, "FBt_Erase"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    heard.clear();
    for (int round = 0; round < 2; ++round) {
      box.widget()->setFocus();
      ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == box.widget(); }, 2000));
      QWidget* at = QApplication::focusWidget();
      for (int press = 0; press < 4; ++press) {
        QTest::keyPress(QApplication::focusWidget() ? QApplication::focusWidget() : at, c.key, c.mods);
        QCoreApplication::processEvents();
      }
      QTest::keyRelease(QApplication::focusWidget() ? QApplication::focusWidget() : at, c.key, c.mods);
      QCoreApplication::processEvents();
    }
    EXPECT_EQ(heard, QStringList({QString::fromLatin1(c.button), QString::fromLatin1(c.button)}));
  }
}

// A letter of the window's own key table is no access key with Alt, neither a button's nor a label's, though their
// captions carry it: Alt with it is a key that the form and the control with the focus hear go up, and nothing is
// clicked. Another letter of a caption still clicks its button.
TEST_F(FormsTest, AnOwnAltLetterIsNoCaptionsAccessKeyButAKeyOfTheWindow) {
  Forms::Register<PlainForm>(QStringLiteral("PlainForm"));
  auto& f = Forms::Get<PlainForm>(QStringLiteral("PlainForm"));
  QStringList heard;
  auto& save = f.add<CommandButton>(QStringLiteral("FBt_Save"));
  save.setCaption(QStringLiteral("コード保存(&S)"));
  save.Move(0, 0, 1500, 360);
  save.Click.connect([&heard] { heard << QStringLiteral("FBt_Save"); });
  auto& run = f.add<CommandButton>(QStringLiteral("FBt_Run"));
  run.Move(0, 400, 1500, 360);
  run.Click.connect([&heard] { heard << QStringLiteral("FBt_Run"); });
  auto& label = f.add<Label>(QStringLiteral("FLb_Fold"));
  label.setCaption(QStringLiteral("フォルダ(&F)"));
  label.Move(0, 800, 1500, 360);
  auto& box = f.add<TextBox>(QStringLiteral("FTx_Box"));
  box.Move(0, 1200, 1500, 360);
  auto& other = f.add<TextBox>(QStringLiteral("FTx_Other"));
  other.Move(0, 1600, 1500, 360);
  f.setKeyPreview(true);
  f.setOwnAltLetters(QStringLiteral("sf"));
  run.setCaption(QStringLiteral("実行(&R)"));  // a caption set afterwards keeps its own letter
  save.setCaption(QStringLiteral("コード保存(&S)"));  // and one set again gives the window's letter up again
  hearLetterKeyUps(f, heard, &box);
  f.Show();
  QApplication::setActiveWindow(f.window());
  struct Case {
    const char* what;
    Qt::Key key;
    QStringList heard;
  };
  const std::vector<Case> cases = {
      {"Alt+S, the button's letter, is the window's key", Qt::Key_S, {"formUpS/4", "boxUpS/4"}},
      {"Alt+F, the label's letter, is the window's key", Qt::Key_F, {"formUpF/4", "boxUpF/4"}},
      {"Alt+R clicks its button", Qt::Key_R, {"FBt_Run"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    box.widget()->setFocus();
    heard.clear();
    QTest::keyClick(box.widget(), c.key, Qt::AltModifier);
    QTest::qWait(300);  // time for a button's click that would follow the key
    EXPECT_EQ(heard, c.heard);
    if (c.key != Qt::Key_R) EXPECT_EQ(QApplication::focusWidget(), box.widget()) << "the keyboard moved";
  }
  EXPECT_EQ(save.Caption(), QStringLiteral("コード保存(&S)"));
}

// A letter of the window's own key table is no menu title's access key either: Alt with it, pressed again and again,
// opens no menu and is a key the window hears go up, even where a button's caption carries the same letter. Another
// title's letter still opens its menu.
TEST_F(FormsTest, AnOwnAltLetterOpensNoMenuOfTheMenuBar) {
  Forms::Register<PlainForm>(QStringLiteral("PlainForm"));
  auto& f = Forms::Get<PlainForm>(QStringLiteral("PlainForm"));
  auto& func = f.add<Menu>(QStringLiteral("FMn_Func"));
  func.setCaption(QStringLiteral("機能(&F)"));
  f.add<Menu>(QStringLiteral("FMn_Item"), &func).setCaption(QStringLiteral("検索(&3)..."));
  auto& help = f.add<Menu>(QStringLiteral("FMn_Help"));
  help.setCaption(QStringLiteral("ヘルプ(&H)"));
  f.add<Menu>(QStringLiteral("FMn_Topic"), &help).setCaption(QStringLiteral("このウィンドウのトピック(&T)"));
  QStringList heard;
  auto& folder = f.add<CommandButton>(QStringLiteral("FBt_Folder"));
  folder.setCaption(QStringLiteral("フォルダ選択(&F)"));
  folder.Move(0, 0, 1500, 360);
  folder.Click.connect([&heard] { heard << QStringLiteral("FBt_Folder"); });
  auto& box = f.add<TextBox>(QStringLiteral("FTx_Box"));
  box.Move(0, 400, 1500, 360);
  f.setKeyPreview(true);
  f.setOwnAltLetters(QStringLiteral("F"));
  hearLetterKeyUps(f, heard);
  f.Show();
  QApplication::setActiveWindow(f.window());
  struct Case {
    const char* what;
    Qt::Key key;
    QStringList heard;
    const char* opened;  // the menu that opened, or none
  };
  const std::vector<Case> cases = {
      {"Alt+F", Qt::Key_F, {"formUpF/4"}, nullptr},
      {"Alt+F again", Qt::Key_F, {"formUpF/4"}, nullptr},
      {"Alt+F a third time", Qt::Key_F, {"formUpF/4"}, nullptr},
      {"Alt+H opens its menu", Qt::Key_H, {}, "ヘルプ(&H)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    box.widget()->setFocus();
    heard.clear();
    QTest::keyClick(box.widget(), c.key, Qt::AltModifier);
    QString opened;
    if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
      opened = menu->title();
      menu->close();
      QCoreApplication::processEvents();
    }
    EXPECT_EQ(opened, c.opened ? QString::fromUtf8(c.opened) : QString());
    if (!c.opened) {
      EXPECT_EQ(heard, c.heard);
    }
  }
  Forms::Unload(f);
  flushDeletes();
}

// Alt with the "&" letter of a label's caption moves the focus to the first control after the label in the tab order
// that can take it (past labels, disabled and hidden controls, round to the first control after the last), clicks
// nothing and types nothing; the key's release is then that control's key-up, with Alt as it is still held. The letter
// of a hidden or disabled label, or one no caption has, is a key of the box that has the focus.
TEST_F(FormsTest, ALabelsAccessKeyFocusesTheNextControlThatTakesTheKeyboardWhichHearsTheRelease) {
  Forms::Register<PlainForm>(QStringLiteral("PlainForm"));
  auto& f = Forms::Get<PlainForm>(QStringLiteral("PlainForm"));
  QStringList heard;
  int top = 0;
  auto box = [&](const char* name, bool enabled) -> TextBox& {
    auto& b = f.add<TextBox>(QString::fromLatin1(name));
    b.Move(1600, top += 400, 1500, 360);
    b.setEnabled(enabled);
    b.KeyUp.connect([&heard, name](int& code, int shift) {
      if (code >= 'A' && code <= 'Z') heard << QStringLiteral("%1Up%2/%3").arg(QLatin1String(name)).arg(QChar(code)).arg(shift);
    });
    return b;
  };
  auto label = [&](const char* name, const char* caption, bool visible, bool enabled = true) {
    auto& l = f.add<Label>(QString::fromLatin1(name));
    l.setCaption(QString::fromUtf8(caption));
    l.Move(0, top += 400, 1500, 300);
    l.setVisible(visible);
    l.setEnabled(enabled);
    l.Click.connect([&heard, name] { heard << QStringLiteral("%1 click").arg(QLatin1String(name)); });
  };
  TextBox& first = box("FTx_First", true);
  label("FLb_Name", "名前(&N)", true);
  label("FLb_Note", "備考(&M)", true);
  box("FTx_Off", false);
  TextBox& name = box("FTx_Name", true);
  label("FLb_Hidden", "隠し(&H)", false);
  label("FLb_Off", "無効(&D)", true, false);
  label("FLb_End", "終り(&E)", true);
  f.Show();
  QApplication::setActiveWindow(f.window());
  struct Case {
    const char* what;
    TextBox* from;
    Qt::Key key;
    const char* focus;
    QStringList heard;
  };
  const std::vector<Case> cases = {
      {"Alt+N past a label and a disabled box", &first, Qt::Key_N, "FTx_Name", {"FTx_NameUpN/4"}},
      {"Alt+M past a disabled box", &first, Qt::Key_M, "FTx_Name", {"FTx_NameUpM/4"}},
      {"Alt+E of the last label round to the first box", &name, Qt::Key_E, "FTx_First", {"FTx_FirstUpE/4"}},
      {"Alt+H of a hidden label is a key", &first, Qt::Key_H, "FTx_First", {"FTx_FirstUpH/4"}},
      {"Alt+D of a disabled label is a key", &first, Qt::Key_D, "FTx_First", {"FTx_FirstUpD/4"}},
      {"Alt+X of no caption is a key", &name, Qt::Key_X, "FTx_Name", {"FTx_NameUpX/4"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    first.setText(QString());
    name.setText(QString());
    c.from->widget()->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == c.from->widget(); }, 2000));
    heard.clear();
    // As the window system delivers them: the press to the control that has the focus, the release to the one that
    // has it after the press.
    QTest::keyPress(c.from->widget(), c.key, Qt::AltModifier);
    QWidget* focus = QApplication::focusWidget();
    ASSERT_NE(focus, nullptr);
    EXPECT_EQ(focus->objectName().toStdString(), c.focus);
    QTest::keyRelease(focus, c.key, Qt::AltModifier);
    QCoreApplication::processEvents();
    EXPECT_EQ(heard, c.heard);
    EXPECT_EQ(first.Text().toStdString(), "");
    EXPECT_EQ(name.Text().toStdString(), "");
  }
}

// Alt with a key that no caption takes types nothing into a text box, one line or many: the window system makes it
// a system character, which is no KeyPress either; the key still goes down as a key with Alt. AltGr (no Alt to the
// program) and Ctrl+Alt, which stands for AltGr on some keyboards, type their characters.
TEST_F(FormsTest, AltWithAKeyNoCaptionTakesTypesNothingInATextBox) {
  Forms::Register<PlainForm>(QStringLiteral("PlainForm"));
  auto& f = Forms::Get<PlainForm>(QStringLiteral("PlainForm"));
  auto& single = f.add<TextBox>(QStringLiteral("FTx_Single"));
  auto& multi = f.add<TextBox>(QStringLiteral("FTx_Multi"));
  multi.setMultiLine(true);
  multi.Move(0, 600, 3000, 900);
  QStringList heard;
  for (TextBox* b : {&single, &multi}) {
    b->KeyDown.connect([&heard](int& code, int shift) {
      if (code < 16 || code > 18) heard << QStringLiteral("down%1/%2").arg(code).arg(shift);  // the modifiers' own aside
    });
    b->KeyPress.connect([&heard](int& ascii) { heard << QStringLiteral("press%1").arg(ascii); });
  }
  f.Show();
  QApplication::setActiveWindow(f.window());
  struct Case {
    const char* what;
    Qt::Key key;
    const char* text;
    Qt::KeyboardModifiers mods;
    const char* typed;
    QStringList heard;
  };
  const std::vector<Case> cases = {
      {"Alt+Y", Qt::Key_Y, "y", Qt::AltModifier, "", {"down89/4"}},
      {"Alt+Shift+Y", Qt::Key_Y, "Y", Qt::AltModifier | Qt::ShiftModifier, "", {"down89/5"}},
      {"Alt+2", Qt::Key_2, "2", Qt::AltModifier, "", {"down50/4"}},
      {"Alt+Enter", Qt::Key_Return, "\r", Qt::AltModifier, "", {"down13/4"}},
      {"Ctrl+Alt+Q making @", Qt::Key_Q, "@", Qt::ControlModifier | Qt::AltModifier, "@", {"down81/6", "press64"}},
      {"Y alone", Qt::Key_Y, "y", Qt::NoModifier, "y", {"down89/0", "press121"}},
  };
  for (TextBox* b : {&single, &multi})
    for (const Case& c : cases) {
      SCOPED_TRACE(b->Name().toStdString() + ": " + c.what);
      b->setText(QString());
      b->widget()->setFocus();
      heard.clear();
      const QString text = QString::fromLatin1(c.text);
      QTest::sendKeyEvent(QTest::Press, b->widget(), c.key, text, c.mods);
      QTest::sendKeyEvent(QTest::Release, b->widget(), c.key, text, c.mods);
      QCoreApplication::processEvents();
      EXPECT_EQ(b->Text().toStdString(), c.typed);
      EXPECT_EQ(heard, c.heard);
    }
}

// A button's access key acts as a click on it: the focus moves to the button first, so the control that had it loses
// it (its LostFocus runs before anything of the button), then the button gets it and is clicked. The same holds for
// a check box (ticked) and an option button (chosen).
TEST_F(FormsTest, AButtonsAccessKeyMovesTheFocusToItThenClicksIt) {
  Forms::Register<PlainForm>(QStringLiteral("PlainForm"));
  auto& f = Forms::Get<PlainForm>(QStringLiteral("PlainForm"));
  QStringList heard;
  auto& box = f.add<TextBox>(QStringLiteral("FTx_Name"));
  box.Move(0, 0, 1500, 300);
  box.GotFocus.connect([&] { heard << QStringLiteral("box got"); });
  box.LostFocus.connect([&] { heard << QStringLiteral("box lost"); });
  auto watch = [&](Control& c, const QString& name) {
    c.GotFocus.connect([&heard, name] { heard << name + QStringLiteral(" got"); });
    c.LostFocus.connect([&heard, name] { heard << name + QStringLiteral(" lost"); });
    c.Click.connect([&heard, name] { heard << name + QStringLiteral(" click"); });
  };
  auto& apply = f.add<CommandButton>(QStringLiteral("FBt_Apply"));
  apply.setCaption(QStringLiteral("適用(&U)"));
  apply.Move(0, 400, 1500, 360);
  watch(apply, QStringLiteral("apply"));
  auto& check = f.add<CheckBox>(QStringLiteral("FCk_Keep"));
  check.setCaption(QStringLiteral("保持(&K)"));
  check.Move(0, 800, 1500, 300);
  watch(check, QStringLiteral("check"));
  auto& option = f.add<OptionButton>(QStringLiteral("FOp_All"));
  option.setCaption(QStringLiteral("全体(&W)"));
  option.Move(0, 1200, 1500, 300);
  watch(option, QStringLiteral("option"));
  f.Show();
  QApplication::setActiveWindow(f.window());
  ASSERT_TRUE(QTest::qWaitForWindowActive(f.window()));

  struct Case {
    const char* what;
    Qt::Key key;
    QStringList heard;
    QString focus;
  };
  const std::vector<Case> cases = {
      {"Alt+U of a command button", Qt::Key_U, {"box lost", "apply got", "apply click"}, "FBt_Apply"},
      {"Alt+K of a check box", Qt::Key_K, {"box lost", "check got", "check click"}, "FCk_Keep"},
      {"Alt+W of an option button", Qt::Key_W, {"box lost", "option got", "option click"}, "FOp_All"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    box.widget()->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), box.widget());
    heard.clear();
    QTest::keyClick(box.widget(), c.key, Qt::AltModifier);
    QTest::qWait(200);  // nothing more follows the key
    EXPECT_EQ(heard, c.heard);
    ASSERT_TRUE(QApplication::focusWidget());
    EXPECT_EQ(QApplication::focusWidget()->objectName(), c.focus);
  }
  EXPECT_EQ(check.Value(), 1);
  EXPECT_TRUE(option.Value());

  // The key pressed while the button holds the focus already clicks it only.
  heard.clear();
  apply.widget()->setFocus();
  QTRY_COMPARE(QApplication::focusWidget(), apply.widget());
  heard.clear();
  QTest::keyClick(apply.widget(), Qt::Key_U, Qt::AltModifier);
  EXPECT_EQ(heard, QStringList{QStringLiteral("apply click")});
}

// Alt let go alone puts the window's menu bar in menu mode, as the system does, and the bar shows it: its first title
// stands in the selection colour until Esc leaves the mode.
TEST_F(FormsTest, AltLetGoAloneShowsTheMenuBarsFirstTitleSelected) {
  Forms::Register<PlainForm>(QStringLiteral("PlainForm"));
  auto& f = Forms::Get<PlainForm>(QStringLiteral("PlainForm"));
  auto& top = f.add<Menu>(QStringLiteral("FMn_Func"));
  top.setCaption(QStringLiteral("機能(&F)"));
  f.add<Menu>(QStringLiteral("FMn_Item"), &top).setCaption(QStringLiteral("検索(&3)..."));
  auto& box = f.add<TextBox>(QStringLiteral("FTx_Word"));
  box.Move(100, 100, 3000, 360);
  f.Show();
  QApplication::setActiveWindow(f.window());
  ASSERT_TRUE(QTest::qWaitForWindowActive(f.window()));
  box.widget()->setFocus();
  QTRY_COMPARE(QApplication::focusWidget(), box.widget());
  QMenuBar* bar = f.window()->findChild<QMenuBar*>();
  ASSERT_TRUE(bar);
  ASSERT_FALSE(bar->actions().isEmpty());
  const QColor highlight = bar->palette().color(QPalette::Highlight);
  const auto titleSelected = [&] {
    const QImage shot = bar->grab().toImage();
    const QRect title = bar->actionGeometry(bar->actions().first());
    int n = 0;
    for (int y = title.top(); y <= title.bottom(); ++y)
      for (int x = title.left(); x <= title.right(); ++x)
        if (QColor(shot.pixel(x, y)) == highlight) ++n;
    return n > title.width() * title.height() / 2;
  };
  EXPECT_FALSE(titleSelected()) << "before Alt";
  QTest::keyPress(box.widget(), Qt::Key_Alt);
  QTest::keyRelease(box.widget(), Qt::Key_Alt);
  QTest::qWait(100);
  EXPECT_TRUE(titleSelected()) << "in menu mode";
  // The focus given again to the box that has it, as a window's focus timer gives it to the control under the
  // pointer on every tick, changes nothing: the bar stays in menu mode.
  box.SetFocus();
  QTest::qWait(100);
  EXPECT_TRUE(titleSelected()) << "after the focus was given to the box that has it";
  EXPECT_EQ(QApplication::focusWidget(), bar);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
  QTest::qWait(100);
  EXPECT_FALSE(titleSelected()) << "after Esc";
  EXPECT_EQ(QApplication::focusWidget(), box.widget());
}

// A menu opened from the keys starts with its first item highlighted; every separator stays drawn, the one just below
// that item too: its line stands in a band of the menu's own background, clear of the highlight above it and of the
// item below.
TEST_F(FormsTest, AMenusSeparatorsStandClearOfTheHighlightedItem) {
  Forms::Register<PlainForm>(QStringLiteral("PlainForm"));
  auto& f = Forms::Get<PlainForm>(QStringLiteral("PlainForm"));
  auto& top = f.add<Menu>(QStringLiteral("FMn_Func"));
  top.setCaption(QStringLiteral("機能(&F)"));
  f.add<Menu>(QStringLiteral("FMn_One"), &top).setCaption(QStringLiteral("一(&1)"));
  f.add<Menu>(QStringLiteral("FMn_Sep1"), &top).setCaption(QStringLiteral("-"));
  f.add<Menu>(QStringLiteral("FMn_Two"), &top).setCaption(QStringLiteral("二(&2)"));
  f.add<Menu>(QStringLiteral("FMn_Sep2"), &top).setCaption(QStringLiteral("-"));
  f.add<Menu>(QStringLiteral("FMn_Three"), &top).setCaption(QStringLiteral("三(&3)"));
  auto& box = f.add<TextBox>(QStringLiteral("FTx_Word"));
  box.Move(100, 100, 3000, 360);
  f.Show();
  QApplication::setActiveWindow(f.window());
  ASSERT_TRUE(QTest::qWaitForWindowActive(f.window()));
  box.widget()->setFocus();
  QTRY_COMPARE(QApplication::focusWidget(), box.widget());
  QTest::keyClick(box.widget(), Qt::Key_F, Qt::AltModifier);
  ASSERT_TRUE(QTest::qWaitFor([] { return qobject_cast<QMenu*>(QApplication::activePopupWidget()); }, 2000));
  auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
  QTest::qWait(100);
  const QList<QAction*> items = menu->actions();
  ASSERT_EQ(items.size(), 5);
  EXPECT_EQ(menu->activeAction(), items[0]) << "the first item is highlighted";
  const QImage shot = menu->grab().toImage();
  const int x = menu->actionGeometry(items[2]).right() - 6;  // right of the captions
  const QRgb background = shot.pixel(x, menu->actionGeometry(items[2]).top() + 1);
  for (const int at : {1, 3}) {
    SCOPED_TRACE(at == 1 ? "below the highlighted item" : "below a plain item");
    const QRect band = menu->actionGeometry(items[at]);
    QStringList rows;
    int lines = 0;
    for (int y = band.top(); y <= band.bottom(); ++y) {
      const QRgb p = shot.pixel(x, y);
      rows << QColor(p).name();
      if (p != background) ++lines;
    }
    EXPECT_GT(lines, 0) << "no line: " << rows.join(u' ').toStdString();
    EXPECT_EQ(shot.pixel(x, band.top()), background) << "the line touches the item above: " << rows.join(u' ').toStdString();
    EXPECT_EQ(shot.pixel(x, band.bottom()), background) << "the line touches the item below: " << rows.join(u' ').toStdString();
  }
  menu->close();
  Forms::Unload(f);
  flushDeletes();
}

// A window's menu opened by its access key and closed again with Esc twice (the menu, then the menu bar), typed
// through the X server, leaves the focus where it was all along: the text box that had it neither loses nor gets it,
// keeps its caret, and the next letter typed goes on behind its text.
TEST_F(FormsTest, AMenuOpenedByItsAccessKeyAndClosedLeavesTheFocusWhereItWas) {
  if (QGuiApplication::platformName() != QLatin1String("xcb")) GTEST_SKIP() << "typed through the X server";
#ifndef VYX_HAVE_XCB
  GTEST_SKIP() << "built without xcb";
#else
  namespace desktop = vyxtest::desktop;
  Forms::Register<PlainForm>(QStringLiteral("PlainForm"));
  auto& f = Forms::Get<PlainForm>(QStringLiteral("PlainForm"));
  auto& top = f.add<Menu>(QStringLiteral("FMn_Func"));
  top.setCaption(QStringLiteral("機能(&F)"));
  f.add<Menu>(QStringLiteral("FMn_Item"), &top).setCaption(QStringLiteral("検索(&3)..."));
  QStringList heard;
  auto& box = f.add<TextBox>(QStringLiteral("FTx_Word"));
  box.Move(100, 100, 3000, 360);
  box.GotFocus.connect([&] {
    heard << QStringLiteral("got");
    box.setSelStart(0);
    box.setSelLength(int(box.Text().size()));
  });
  box.LostFocus.connect([&] { heard << QStringLiteral("lost"); });
  f.Show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(f.window()));
  desktop::bringToFront(f.window());
  ASSERT_TRUE(QTest::qWaitFor([&] { return desktop::activeWindow() == quint32(f.window()->winId()); }, 3000));
  box.widget()->setFocus();
  ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == box.widget(); }, 2000));
  box.setText(QStringLiteral("zz"));
  box.setSelStart(2);
  heard.clear();
  ASSERT_TRUE(desktop::pressChord({0xffe9 /* Alt_L */, 'f'})) << "the X server makes no input";
  ASSERT_TRUE(QTest::qWaitFor([] { return QApplication::activePopupWidget() != nullptr; }, 2000)) << "no menu";
  desktop::pressChord({0xff1b /* Escape */});
  ASSERT_TRUE(QTest::qWaitFor([] { return QApplication::activePopupWidget() == nullptr; }, 2000));
  QTest::qWait(200);
  desktop::pressChord({0xff1b /* Escape */});
  QTest::qWait(200);
  desktop::pressChord({'q'});
  EXPECT_TRUE(QTest::qWaitFor([&] { return box.Text() != QStringLiteral("zz"); }, 2000));
  EXPECT_EQ(heard, QStringList());
  EXPECT_EQ(box.Text(), QStringLiteral("zzq"));
  Forms::Unload(f);
  flushDeletes();
#endif
}

#ifdef VYX_HAVE_XCB
namespace {
// The window's menu bar put in menu mode and left again through the X server, over a form whose text box (one line)
// or rich-text box has the focus with "ate" of "Private" selected by Shift+Left three times; then "y" typed.
struct MenuModeOverASelection {
  QStringList heard;           // the box's GotFocus and LostFocus
  int drawnInMenuMode = 0;     // pixels of the box in the selection colour while the bar holds the keys
  int selStart = -1, selLength = -1;  // after the bar gave the keys back
  QString text;                // after "y"
};
MenuModeOverASelection leaveMenuModeOverASelection(bool rich, bool byAccessKey) {
  namespace desktop = vyxtest::desktop;
  Forms::Register<PlainForm>(QStringLiteral("PlainForm"));
  auto& f = Forms::Get<PlainForm>(QStringLiteral("PlainForm"));
  auto& top = f.add<Menu>(QStringLiteral("FMn_Func"));
  top.setCaption(QStringLiteral("機能(&F)"));
  f.add<Menu>(QStringLiteral("FMn_Item"), &top).setCaption(QStringLiteral("検索(&3)..."));
  MenuModeOverASelection out;
  Control* box = nullptr;
  std::function<int()> selStart, selLength;
  std::function<QString()> text;
  if (rich) {
    auto& r = f.add<RichTextBox>(QStringLiteral("FRt_Code"));
    r.setText(QStringLiteral("Private"));
    selStart = [&r] { return r.SelStart(); };
    selLength = [&r] { return r.SelLength(); };
    text = [&r] { return r.Text(); };
    box = &r;
  } else {
    auto& t = f.add<TextBox>(QStringLiteral("FTx_Word"));
    t.setText(QStringLiteral("Private"));
    selStart = [&t] { return t.SelStart(); };
    selLength = [&t] { return t.SelLength(); };
    text = [&t] { return t.Text(); };
    box = &t;
  }
  box->Move(100, 100, 3000, 360);
  box->GotFocus.connect([&out] { out.heard << QStringLiteral("got"); });
  box->LostFocus.connect([&out] { out.heard << QStringLiteral("lost"); });
  QWidget* w = box->widget();
  f.Show();
  EXPECT_TRUE(QTest::qWaitForWindowExposed(f.window()));
  desktop::bringToFront(f.window());
  EXPECT_TRUE(QTest::qWaitFor([&] { return desktop::activeWindow() == quint32(f.window()->winId()); }, 3000));
  w->setFocus();
  EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == w; }, 2000));
  desktop::typeKeys({0xff57 /* End */});
  for (int i = 0; i < 3; ++i) desktop::pressChord({0xffe1 /* Shift_L */, 0xff51 /* Left */});
  QTest::qWaitFor([&] { return selLength() == 3; }, 2000);
  EXPECT_EQ(std::pair(selStart(), selLength()), std::pair(4, 3)) << "the selection typed before menu mode";
  out.heard.clear();
  if (byAccessKey) {
    EXPECT_TRUE(desktop::pressChord({0xffe9 /* Alt_L */, 'f'})) << "the X server makes no input";
    EXPECT_TRUE(QTest::qWaitFor([] { return QApplication::activePopupWidget() != nullptr; }, 2000)) << "no menu";
  } else {
    EXPECT_TRUE(desktop::pressChord({0xffe9 /* Alt_L */})) << "the X server makes no input";
    EXPECT_TRUE(QTest::qWaitFor([&] { return qobject_cast<QMenuBar*>(QApplication::focusWidget()); }, 2000))
        << "no menu mode";
  }
  QTest::qWait(100);
  const QColor highlight = w->palette().color(QPalette::Active, QPalette::Highlight);
  const QImage shot = w->grab().toImage();
  for (int y = 0; y < shot.height(); ++y)
    for (int x = 0; x < shot.width(); ++x)
      if (QColor(shot.pixel(x, y)) == highlight) ++out.drawnInMenuMode;
  if (byAccessKey) {
    desktop::pressChord({0xff1b /* Escape */});
    EXPECT_TRUE(QTest::qWaitFor([] { return QApplication::activePopupWidget() == nullptr; }, 2000));
    QTest::qWait(200);
  }
  desktop::pressChord({0xff1b /* Escape */});
  EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == w; }, 2000)) << "the bar kept the keys";
  out.selStart = selStart();
  out.selLength = selLength();
  desktop::pressChord({'y'});
  QTest::qWaitFor([&] { return text() != QStringLiteral("Private"); }, 2000);
  out.text = text();
  Forms::Unload(f);
  return out;
}
}  // namespace
#endif

// The window's menu bar taking the keys (Alt let go alone, or a title's access key) and giving them back with Esc
// moves no focus: the box that has it keeps its selection, which stays drawn meanwhile, and the letter typed after
// Esc replaces it. Both for a text box and for a rich-text box (whose selection hides while it has not the focus).
TEST_F(FormsTest, MenuModeLeavesTheFocusedBoxsSelectionAsItWas) {
  if (QGuiApplication::platformName() != QLatin1String("xcb")) GTEST_SKIP() << "typed through the X server";
#ifndef VYX_HAVE_XCB
  GTEST_SKIP() << "built without xcb";
#else
  for (const bool rich : {false, true}) {
    for (const bool byAccessKey : {false, true}) {
      SCOPED_TRACE(std::string(rich ? "rich-text box, " : "text box, ") + (byAccessKey ? "Alt+F, Esc, Esc" : "Alt, Esc"));
      const MenuModeOverASelection got = leaveMenuModeOverASelection(rich, byAccessKey);
      flushDeletes();
      EXPECT_EQ(got.heard, QStringList());
      EXPECT_GT(got.drawnInMenuMode, 100) << "the selection is not drawn while the menu bar holds the keys";
      EXPECT_EQ(std::pair(got.selStart, got.selLength), std::pair(4, 3)) << "after Esc";
      EXPECT_EQ(got.text, QStringLiteral("Privy"));
    }
  }
#endif
}

// Menu mode ended by another window of the program taking the activation (a click into it): the window comes back
// with the focus in the box that had it, its selection kept, and a letter typed replaces the selection; the keys do
// not stay with the menu bar.
TEST_F(FormsTest, MenuModeEndedByAnotherWindowGivesTheFocusBackToTheBoxWithTheActivation) {
  if (QGuiApplication::platformName() != QLatin1String("xcb")) GTEST_SKIP() << "activated through the window manager";
#ifndef VYX_HAVE_XCB
  GTEST_SKIP() << "built without xcb";
#else
  namespace desktop = vyxtest::desktop;
  Forms::Register<PlainForm>(QStringLiteral("PlainForm"));
  auto& f = Forms::Get<PlainForm>(QStringLiteral("PlainForm"));
  auto& top = f.add<Menu>(QStringLiteral("FMn_Func"));
  top.setCaption(QStringLiteral("機能(&F)"));
  f.add<Menu>(QStringLiteral("FMn_Item"), &top).setCaption(QStringLiteral("検索(&3)..."));
  auto& box = f.add<TextBox>(QStringLiteral("FTx_Word"));
  box.Move(100, 100, 3000, 360);
  box.setText(QStringLiteral("Private"));
  f.Show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(f.window()));
  desktop::bringToFront(f.window());
  ASSERT_TRUE(QTest::qWaitFor([&] { return desktop::activeWindow() == quint32(f.window()->winId()); }, 3000));
  box.widget()->setFocus();
  ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == box.widget(); }, 2000));
  box.setSelStart(4);
  box.setSelLength(3);
  ASSERT_TRUE(desktop::pressChord({0xffe9 /* Alt_L */})) << "the X server makes no input";
  ASSERT_TRUE(QTest::qWaitFor([] { return qobject_cast<QMenuBar*>(QApplication::focusWidget()) != nullptr; }, 2000));
  QWidget other;  // another window of the program, with a box of its own to take the focus
  auto* otherBox = new QLineEdit(&other);
  otherBox->setFocus();
  other.setGeometry(900, 500, 200, 100);
  other.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&other));
  desktop::bringToFront(&other);
  ASSERT_TRUE(QTest::qWaitFor([&] { return desktop::activeWindow() == quint32(other.winId()); }, 3000));
  desktop::bringToFront(f.window());
  ASSERT_TRUE(QTest::qWaitFor([&] { return desktop::activeWindow() == quint32(f.window()->winId()); }, 3000));
  EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == box.widget(); }, 2000))
      << "the focus is with " << (QApplication::focusWidget() ? QApplication::focusWidget()->metaObject()->className() : "none");
  EXPECT_EQ(std::pair(box.SelStart(), box.SelLength()), std::pair(4, 3));
  desktop::pressChord({'y'});
  QTest::qWaitFor([&] { return box.Text() != QStringLiteral("Private"); }, 2000);
  EXPECT_EQ(box.Text(), QStringLiteral("Privy"));
  Forms::Unload(f);
  flushDeletes();
#endif
}

#ifdef VYX_HAVE_XCB
namespace {
// Alt with the "&" letter of a caption typed through the X server into a form whose first text box has the focus:
// a command button "検索(&S)" and a label "名前(&N)" before a text box. What the form and the button heard (the
// button's clicks, the form's key-ups of letters) and which control has the focus afterwards.
struct AccessKeyTyped {
  QStringList heard;
  QString focus;
  QString typed;  // what the first box holds
};
// The letter held down so long (past the keyboard's repeat delay) before it is let go, when holdMs is given.
AccessKeyTyped typeAccessKeyThroughTheXServer(uint32_t letter, int holdMs = 0) {
  Forms::Register<PlainForm>(QStringLiteral("PlainForm"));
  auto& f = Forms::Get<PlainForm>(QStringLiteral("PlainForm"));
  AccessKeyTyped out;
  auto& first = f.add<TextBox>(QStringLiteral("FTx_First"));
  first.Move(100, 100, 3000, 360);
  auto& label = f.add<Label>(QStringLiteral("FLb_Name"));
  label.setCaption(QStringLiteral("名前(&N)"));
  label.Move(100, 600, 1500, 300);
  auto& name = f.add<TextBox>(QStringLiteral("FTx_Name"));
  name.Move(1700, 600, 3000, 360);
  auto& search = f.add<CommandButton>(QStringLiteral("FBt_Search"));
  search.setCaption(QStringLiteral("検索(&S)"));
  search.Move(100, 1200, 1500, 400);
  search.Click.connect([&out] { out.heard << QStringLiteral("search click"); });
  f.setKeyPreview(true);
  f.KeyUp.connect([&out](int& code, int shift) {
    if (code >= 'A' && code <= 'Z') out.heard << QStringLiteral("formUp%1/%2").arg(QChar(code)).arg(shift);
  });
  f.Show();
  EXPECT_TRUE(QTest::qWaitForWindowExposed(f.window()));
  vyxtest::desktop::bringToFront(f.window());
  EXPECT_TRUE(QTest::qWaitFor([&] { return vyxtest::desktop::activeWindow() == quint32(f.window()->winId()); }, 3000))
      << "the form is not the active window";
  first.widget()->setFocus();
  EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == first.widget(); }, 2000));
  if (holdMs == 0) {
    EXPECT_TRUE(vyxtest::desktop::pressChord({0xffe9 /* Alt_L */, letter})) << "the X server makes no input";
  } else {
    namespace x = vyxtest::desktop;
    const uint8_t alt = x::keycodeOf(0xffe9), key = x::keycodeOf(letter);
    EXPECT_TRUE(alt && key && x::detail::fakeInput(XCB_KEY_PRESS, alt) && x::detail::fakeInput(XCB_KEY_PRESS, key))
        << "the X server makes no input";
    x::detail::roundTrip();
    QTest::qWait(holdMs);
    x::detail::fakeInput(XCB_KEY_RELEASE, key);
    x::detail::fakeInput(XCB_KEY_RELEASE, alt);
    x::detail::roundTrip();
  }
  QTest::qWait(300);  // the focus move, a click or a key-up that follow the key
  out.focus = QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString();
  out.typed = first.Text();
  return out;
}
}  // namespace
#endif

// Alt with the "&" letter of a command button's caption, typed through the X server, moves the focus to the button
// and clicks it once; its release is no key-up of the form, and nothing is typed.
TEST_F(FormsTest, AltWithAButtonsLetterClicksTheButtonOnTheDesktop) {
  if (QGuiApplication::platformName() != QLatin1String("xcb")) GTEST_SKIP() << "needs the X server's own input";
#ifndef VYX_HAVE_XCB
  GTEST_SKIP() << "built without xcb: no input from the X server";
#else
  const AccessKeyTyped got = typeAccessKeyThroughTheXServer('s');
  EXPECT_EQ(got.heard, QStringList{QStringLiteral("search click")});
  EXPECT_EQ(got.focus.toStdString(), "FBt_Search");
  EXPECT_EQ(got.typed.toStdString(), "");
#endif
}

// Held down past the keyboard's repeat delay, the button's access key clicks it once, at its first press: the
// repeats click nothing more and the release is no key-up of the form.
TEST_F(FormsTest, AButtonsAccessKeyHeldDownClicksTheButtonOnce) {
  if (QGuiApplication::platformName() != QLatin1String("xcb")) GTEST_SKIP() << "needs the X server's own input";
#ifndef VYX_HAVE_XCB
  GTEST_SKIP() << "built without xcb: no input from the X server";
#else
  const AccessKeyTyped got = typeAccessKeyThroughTheXServer('s', 1500);
  EXPECT_EQ(got.heard, QStringList{QStringLiteral("search click")});
  EXPECT_EQ(got.typed.toStdString(), "");
#endif
}

// Alt with the "&" letter of a label's caption, typed through the X server, moves the focus to the control after the
// label in the tab order, clicks nothing and types nothing.
TEST_F(FormsTest, AltWithALabelsLetterFocusesTheControlAfterTheLabelOnTheDesktop) {
  if (QGuiApplication::platformName() != QLatin1String("xcb")) GTEST_SKIP() << "needs the X server's own input";
#ifndef VYX_HAVE_XCB
  GTEST_SKIP() << "built without xcb: no input from the X server";
#else
  const AccessKeyTyped got = typeAccessKeyThroughTheXServer('n');
  EXPECT_FALSE(got.heard.contains(QStringLiteral("search click")));
  EXPECT_EQ(got.focus.toStdString(), "FTx_Name");
  EXPECT_EQ(got.typed.toStdString(), "");
#endif
}

// A key of the form's own area reaches the form once, not again from the window around its client area.
TEST_F(FormsTest, AKeyOfTheFormsOwnAreaIsHeardOnce) {
  Forms::Register<Frm_Test>(QStringLiteral("Frm_Test"));
  auto& f = Forms::Get<Frm_Test>(QStringLiteral("Frm_Test"));
  f.setKeyPreview(true);
  f.Show();
  QStringList heard;
  f.KeyUp.connect([&](int& code, int) { heard << QStringLiteral("formUp%1").arg(code); });
  QTest::keyClick(f.clientWidget(), Qt::Key_F3);
  EXPECT_EQ(heard, QStringList{"formUp114"});
}

// A handler that unloads what subscribed after it (a button's Click closing its window, whose wrappers go with it)
// leaves the later subscriber uncalled; one added meanwhile hears the next event only.
TEST(FormsEvent, SubscribersRemovedDuringAnEventAreNotCalled) {
  vb::forms::Event<int&> click;
  QStringList heard;
  int late = 0;
  auto second = std::make_unique<QString>(QStringLiteral("second"));
  int secondId = 0;
  click.connect([&](int&) {
    heard << QStringLiteral("first");
    click.disconnect(secondId);
    second.reset();
    late = click.connect([&](int&) { heard << QStringLiteral("late"); });
  });
  secondId = click.connect([&](int&) { heard << *second; });
  int arg = 0;
  click(arg);
  EXPECT_EQ(heard, QStringList{QStringLiteral("first")});
  heard.clear();
  click.disconnect(1);
  click(arg);
  EXPECT_EQ(heard, QStringList{QStringLiteral("late")});
  EXPECT_GT(late, 0);

  // The event's owner goes during the event: nothing after that handler runs.
  auto owned = std::make_unique<vb::forms::Event<>>();
  heard.clear();
  owned->connect([&] {
    heard << QStringLiteral("closing");
    owned.reset();
  });
  owned->connect([&] { heard << QStringLiteral("after"); });
  (*owned)();
  EXPECT_EQ(heard, QStringList{QStringLiteral("closing")});
}

// A handler connected first hears the event before those connected earlier, and the arguments it changes reach
// them; the rest keep their order.
TEST(FormsEvent, AHandlerConnectedFirstHearsTheEventBeforeThoseAlreadyThere) {
  vb::forms::Event<int&> down;
  QStringList heard;
  down.connect([&](int& b) { heard << QStringLiteral("own %1").arg(b); });
  down.connect([&](int& b) { heard << QStringLiteral("later %1").arg(b); });
  const int first = down.connectFirst([&](int& b) {
    heard << QStringLiteral("first %1").arg(b);
    b = 2;
  });
  int button = 1;
  down(button);
  EXPECT_EQ(heard, (QStringList{QStringLiteral("first 1"), QStringLiteral("own 2"), QStringLiteral("later 2")}));
  heard.clear();
  down.disconnect(first);
  button = 1;
  down(button);
  EXPECT_EQ(heard, (QStringList{QStringLiteral("own 1"), QStringLiteral("later 1")}));
}

TEST_F(FormsTest, GeometryIsInTwipsAtFifteenPerPixel) {
  Forms::Register<Frm_Test>(QStringLiteral("Frm_Test"));
  auto& f = Forms::Get<Frm_Test>(QStringLiteral("Frm_Test"));
  int resized = 0;
  f.Resize.connect([&] { ++resized; });
  f.setBorderStyle(2);
  f.Move(1500, 750, 6000, 4500);
  f.Show();
  EXPECT_EQ(f.Width(), 6000);
  EXPECT_EQ(f.Height(), 4500);
  // The client area is what the window frame leaves.
  const QSize frame = f.window()->frameGeometry().size() - f.window()->size();
  EXPECT_EQ(f.ScaleWidth(), 6000 - toTwips(frame.width()));
  EXPECT_EQ(f.ScaleHeight(), 4500 - toTwips(frame.height()));
  EXPECT_GT(resized, 0);
  f.FTx_Name->Move(120, 240, 1500, 315);  // 8 x 16 px, 100 x 21 px
  EXPECT_EQ(f.FTx_Name->widget()->geometry(), QRect(8, 16, 100, 21));
  EXPECT_EQ(f.FTx_Name->Left(), 120);
  EXPECT_EQ(f.FTx_Name->Height(), 315);
  f.setCaption(QStringLiteral("検索"));
  EXPECT_EQ(f.Caption(), QStringLiteral("検索"));
  f.setTag(QStringLiteral("1020"));
  EXPECT_EQ(f.Tag(), QStringLiteral("1020"));
}

TEST_F(FormsTest, FormsAndControlsHaveWindowsInTheWindowSystem) {
  Forms::Register<Frm_Test>(QStringLiteral("Frm_Test"));
  Forms::Register<Frm_Other>(QStringLiteral("Frm_Other"));
  auto& f = Forms::Get<Frm_Test>(QStringLiteral("Frm_Test"));
  Form& owner = Forms::Get(QStringLiteral("Frm_Other"));
  const qintptr own = f.hWnd();
  EXPECT_NE(own, 0);
  EXPECT_EQ(f.hWnd(), own);  // stable
  EXPECT_EQ(win32::GetClassName(own), QStringLiteral("VyxForm"));
  f.setCaption(QStringLiteral("定義"));
  f.Show(0, &owner);
  EXPECT_EQ(win32::WindowRegistry::instance().owner(own), owner.hWnd());
  EXPECT_EQ(win32::GetWindowText(own), QStringLiteral("定義"));
  const qintptr box = f.FTx_Name->hWnd();
  EXPECT_NE(box, own);
  EXPECT_EQ(win32::GetAncestor(box, win32::GA_ROOT), own);
  setWindowHandleSource([&](QWidget* w) { return w == f.window() ? qintptr(777) : qintptr(1); });
  EXPECT_EQ(f.hWnd(), 777);
}

TEST_F(FormsTest, AnErrorInsideAnEventHandlerStopsAtTheBoundary) {
  Forms::Register<Frm_Test>(QStringLiteral("Frm_Test"));
  auto& f = Forms::Get<Frm_Test>(QStringLiteral("Frm_Test"));
  f.Show();
  int number = 0;
  setUnhandledErrorSink([&](const QString&, int n) { number = n; });
  f.FBt_Ok->Click.connect([] { throw vb::Error(91); });
  QTest::mouseClick(f.FBt_Ok->widget(), Qt::LeftButton);
  EXPECT_EQ(number, 91);
}

TEST_F(FormsTest, BorderStylesAndWindowStates) {
  Forms::Register<Frm_Other>(QStringLiteral("Frm_Other"));
  Form& f = Forms::Get(QStringLiteral("Frm_Other"));
  f.Move(0, 0, 4500, 3000);
  constexpr win32::DWORD kSizing = win32::WS_THICKFRAME, kBoxes = win32::WS_MINIMIZEBOX | win32::WS_MAXIMIZEBOX;
  constexpr win32::DWORD kFrame = kSizing | kBoxes;
  struct Case {
    int style;
    bool tool, frameless, fixed;
    win32::DWORD frame;  // the sizing border and boxes that the window system reads
  } cases[] = {{0, false, true, true, 0},           {1, false, false, true, kBoxes}, {2, false, false, false, kFrame},
               {3, false, false, true, 0},          {4, true, false, true, 0},       {5, true, false, false, kSizing}};
  for (const Case& c : cases) {
    f.setBorderStyle(c.style);
    const Qt::WindowFlags flags = f.window()->windowFlags();
    EXPECT_EQ(f.window()->windowType() == Qt::Tool, c.tool) << c.style;
    EXPECT_EQ(bool(flags & Qt::FramelessWindowHint), c.frameless) << c.style;
    EXPECT_EQ(f.window()->minimumSize() == f.window()->maximumSize(), c.fixed) << c.style;
    EXPECT_EQ(f.Width(), 4500) << c.style;
    EXPECT_EQ(win32::DWORD(win32::GetWindowLong(f.hWnd(), win32::GWL_STYLE)) & kFrame, c.frame) << c.style;
  }
  f.setBorderStyle(2);
  f.Show();
  for (int state : {2, 1, 0}) {
    f.setWindowState(state);
    EXPECT_EQ(f.WindowState(), state);
  }
}

// A sizing border taken from a shown form through the window system stays taken while the program moves and sizes
// the form, and the form can be sized by the user again once the border is given back.
TEST_F(FormsTest, ASizingBorderTakenThroughTheWindowSystemStaysTakenWhileTheFormIsSized) {
  Forms::Register<Frm_Other>(QStringLiteral("Frm_Other"));
  Form& f = Forms::Get(QStringLiteral("Frm_Other"));
  f.Move(600, 450, 4500, 3000);
  f.Show();
  const auto sizable = [&f] { return f.window()->minimumSize() != f.window()->maximumSize(); };
  const win32::LONG_PTR style = win32::GetWindowLong(f.hWnd(), win32::GWL_STYLE);
  ASSERT_TRUE(style & win32::WS_THICKFRAME);
  win32::SetWindowLong(f.hWnd(), win32::GWL_STYLE, style & ~win32::LONG_PTR(win32::WS_THICKFRAME));
  EXPECT_FALSE(sizable());
  struct Case {
    int left, top, width, height;
  };
  for (const Case& c : {Case{900, 450, 4500, 3000}, Case{900, 450, 6000, 150}, Case{600, 300, 4500, 3000}}) {
    f.Move(c.left, c.top, c.width, c.height);
    EXPECT_EQ(f.Left(), c.left) << c.left << "," << c.width << "x" << c.height;
    EXPECT_EQ(f.Width(), c.width) << c.left << "," << c.width << "x" << c.height;
    EXPECT_EQ(f.Height(), c.height) << c.left << "," << c.width << "x" << c.height;
    EXPECT_FALSE(sizable()) << c.left << "," << c.width << "x" << c.height;
    EXPECT_TRUE(f.Visible()) << c.left << "," << c.width << "x" << c.height;
  }
  win32::SetWindowLong(f.hWnd(), win32::GWL_STYLE, style);
  EXPECT_TRUE(sizable());
  f.Move(600, 300, 5400, 3600);
  EXPECT_TRUE(sizable());
  EXPECT_EQ(f.Width(), 5400);
}

TEST_F(FormsTest, ActivationAndFocusEventsAndTheActiveForm) {
  Forms::Register<Frm_Test>(QStringLiteral("Frm_Test"));
  Forms::Register<Frm_Other>(QStringLiteral("Frm_Other"));
  auto& f = Forms::Get<Frm_Test>(QStringLiteral("Frm_Test"));
  Form& other = Forms::Get(QStringLiteral("Frm_Other"));
  QStringList log;
  f.Activate.connect([&] { log << QStringLiteral("activate"); });
  f.Deactivate.connect([&] { log << QStringLiteral("deactivate"); });
  f.FTx_Name->GotFocus.connect([&] { log << QStringLiteral("got"); });
  f.FTx_Name->LostFocus.connect([&] { log << QStringLiteral("lost"); });
  f.Show();
  ASSERT_TRUE(QTest::qWaitForWindowActive(f.window()));
  EXPECT_EQ(Screen::ActiveForm(), &f);
  f.FTx_Name->SetFocus();
  f.FBt_Ok->SetFocus();
  EXPECT_EQ(f.ActiveControl(), f.FBt_Ok);
  other.Show();
  ASSERT_TRUE(QTest::qWaitForWindowActive(other.window()));
  EXPECT_EQ(Screen::ActiveForm(), &other);
  EXPECT_EQ(log.mid(0, 3), (QStringList{"activate", "got", "lost"}));
  EXPECT_TRUE(log.contains(QStringLiteral("deactivate")));
  EXPECT_EQ(Screen::TwipsPerPixelX(), 15);
}

TEST_F(FormsTest, TheActivateThatAShowBroughtAboutReadsTheKeysAsTheyStoodAtTheShow) {
  // A key handler shows a form while Ctrl+Shift are held; the window system activates the form only after both came
  // up. Its Activate reads them held, as if it had run inside Show; afterwards, and in an activation of the user's
  // own, the keys read as they are.
  Forms::Register<Frm_Test>(QStringLiteral("Frm_Test"));
  Forms::Register<Frm_Other>(QStringLiteral("Frm_Other"));
  win32::MessageHook::install();
  const win32::HHOOK hook = win32::SetWindowsHookEx(
      win32::WH_GETMESSAGE, [](int code, win32::WPARAM w, win32::LPARAM l) { return win32::CallNextHookEx(0, code, w, l); });
  Form& other = Forms::Get(QStringLiteral("Frm_Other"));
  other.Show();
  ASSERT_TRUE(QTest::qWaitForWindowActive(other.window()));
  auto& f = Forms::Get<Frm_Test>(QStringLiteral("Frm_Test"));
  const auto held = [] {
    return QStringLiteral("ctrl %1 shift %2")
        .arg(win32::GetKeyState(win32::VK_CONTROL) < 0)
        .arg(win32::GetKeyState(win32::VK_SHIFT) < 0);
  };
  QStringList seen;
  f.Activate.connect([&] { seen << held(); });
  // Each key goes down or up by itself, as the keyboard sends it.
  const auto key = [&](QEvent::Type type, int k, Qt::KeyboardModifiers mods) {
    QKeyEvent e(type, k, mods);
    QApplication::sendEvent(other.window(), &e);
  };
  const Qt::KeyboardModifiers both = Qt::ControlModifier | Qt::ShiftModifier;
  key(QEvent::KeyPress, Qt::Key_Control, Qt::ControlModifier);
  key(QEvent::KeyPress, Qt::Key_Shift, both);
  key(QEvent::KeyPress, Qt::Key_K, both);
  key(QEvent::KeyRelease, Qt::Key_K, both);
  ASSERT_EQ(held(), QStringLiteral("ctrl 1 shift 1"));
  f.Show();
  key(QEvent::KeyRelease, Qt::Key_Shift, Qt::ControlModifier);
  key(QEvent::KeyRelease, Qt::Key_Control, Qt::NoModifier);
  ASSERT_EQ(held(), QStringLiteral("ctrl 0 shift 0"));
  ASSERT_TRUE(QTest::qWaitForWindowActive(f.window()));
  EXPECT_EQ(seen, QStringList{QStringLiteral("ctrl 1 shift 1")});
  EXPECT_EQ(held(), QStringLiteral("ctrl 0 shift 0"));
  // The user goes to the other window and back: the keys as they are.
  other.SetFocus();
  ASSERT_TRUE(QTest::qWaitForWindowActive(other.window()));
  f.SetFocus();
  ASSERT_TRUE(QTest::qWaitForWindowActive(f.window()));
  EXPECT_EQ(seen, (QStringList{QStringLiteral("ctrl 1 shift 1"), QStringLiteral("ctrl 0 shift 0")}));
  win32::UnhookWindowsHookEx(hook);
}

TEST_F(FormsTest, AWrapperSubscribesBesideTheFormsOwnHandler) {
  Forms::Register<Frm_Test>(QStringLiteral("Frm_Test"));
  auto& f = Forms::Get<Frm_Test>(QStringLiteral("Frm_Test"));
  QStringList wrapper;
  const int id = f.FBt_Ok->Click.connect([&] { wrapper << QStringLiteral("wrapper"); });
  f.FBt_Ok->setValue(true);
  f.FBt_Ok->Click.disconnect(id);
  f.FBt_Ok->setValue(true);
  EXPECT_EQ(wrapper, QStringList{QStringLiteral("wrapper")});
  EXPECT_EQ(f.log.count(QStringLiteral("ok")), 2);  // the form's own handler heard both
  // Moving a control into a picture box keeps its place inside the new container.
  auto& pic = f.add<PictureBox>(QStringLiteral("FPc_Status"));
  f.FTx_Name->Move(300, 150, 1500, 300);
  f.FTx_Name->setContainer(&pic);
  EXPECT_EQ(f.FTx_Name->Container(), &pic);
  EXPECT_EQ(f.FTx_Name->widget()->parentWidget(), pic.clientWidget());
  EXPECT_EQ(f.FTx_Name->Left(), 300);
  EXPECT_THROW(pic.setContainer(&pic), vb::Error);
}

TEST_F(FormsTest, EnterEscAndSpaceAnswerThroughTheButtonsWhereverTheFocusIs) {
  Forms::Register<Frm_Test>(QStringLiteral("Frm_Test"));
  auto& f = Forms::Get<Frm_Test>(QStringLiteral("Frm_Test"));
  f.Show();
  ASSERT_TRUE(QTest::qWaitForWindowActive(f.window()));
  struct Case {
    const char* what;
    CommandButton* focus;  // nullptr: the form itself
    Qt::Key key;
    const char* answer;
  };
  const Case cases[] = {
      {"Enter on the form: the Default button", nullptr, Qt::Key_Return, "ok"},
      {"Esc on the form: the Cancel button", nullptr, Qt::Key_Escape, "erase"},
      {"Enter on a focused button: that button", f.FBt_Erase, Qt::Key_Return, "erase"},
      {"Esc on a focused button: the Cancel button", f.FBt_Ok, Qt::Key_Escape, "erase"},
      {"Space on a focused button: that button", f.FBt_Ok, Qt::Key_Space, "ok"},
  };
  for (const Case& c : cases) {
    if (c.focus) c.focus->SetFocus();
    else f.window()->setFocus();
    f.log.clear();
    QTest::keyClick(QApplication::focusWidget(), c.key);
    EXPECT_EQ(f.log, QStringList{QString::fromLatin1(c.answer)}) << c.what;
  }
}

// Enter on any control of a dialog but a command button clicks the default button: a check box, an option button, a
// list, a combo box with its list closed, a one-line box. A multi-line box keeps Enter as a new line, and a combo box
// with its list open takes it as the choice of the highlighted entry.
TEST_F(FormsTest, EnterOnAnyControlButACommandButtonClicksTheDefaultButton) {
  Forms::Register<Frm_Test>(QStringLiteral("Frm_Test"));
  auto& f = Forms::Get<Frm_Test>(QStringLiteral("Frm_Test"));
  auto& check = f.add<CheckBox>(QStringLiteral("FCk_Case"));
  auto& option = f.add<OptionButton>(QStringLiteral("FOp_Kind"));
  auto& list = f.add<ListBox>(QStringLiteral("FLx_List"));
  auto& combo = f.add<ComboBox>(QStringLiteral("FCb_Edit"));
  auto& dropList = f.add<ComboBox>(QStringLiteral("FCb_List"));
  dropList.setStyle(2);
  auto& lines = f.add<TextBox>(QStringLiteral("FTx_Lines"));
  lines.setMultiLine(true);
  for (ComboBox* c : {&combo, &dropList}) {
    c->AddItem(QStringLiteral("one"));
    c->AddItem(QStringLiteral("two"));
  }
  list.AddItem(QStringLiteral("one"));
  list.AddItem(QStringLiteral("two"));
  int y = 600;
  for (Control* c : std::initializer_list<Control*>{&check, &option, &list, &combo, &dropList, &lines}) {
    c->Move(120, y, 2400, c == &list || c == &lines ? 600 : 300);
    y += 720;
  }
  f.Show();
  ASSERT_TRUE(QTest::qWaitForWindowActive(f.window()));
  struct Case {
    const char* what;
    Control* focus;
    bool listOpen;
    const char* answer;  // "": no button
  };
  const Case cases[] = {
      {"a check box", &check, false, "ok"},
      {"an option button", &option, false, "ok"},
      {"a list box", &list, false, "ok"},
      {"a combo box, its list closed", &combo, false, "ok"},
      {"a drop-down list, its list closed", &dropList, false, "ok"},
      {"a one-line text box", f.FTx_Name, false, "ok"},
      {"a multi-line text box", &lines, false, ""},
      {"a combo box, its list open", &combo, true, ""},
      {"a drop-down list, its list open", &dropList, true, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.focus->SetFocus();
    QCoreApplication::processEvents();
    auto* box = qobject_cast<QComboBox*>(c.focus->widget());
    if (c.listOpen) {
      ASSERT_TRUE(box);
      box->showPopup();
      ASSERT_TRUE(QTest::qWaitForWindowExposed(box->view()->window()));
    }
    const int checked = check.Value();
    f.log.clear();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_EQ(f.log, c.answer[0] ? QStringList{QString::fromLatin1(c.answer)} : QStringList{});
    EXPECT_EQ(check.Value(), checked) << "Enter is no click of the check box";
    if (c.listOpen) {
      EXPECT_FALSE(box->view()->isVisible()) << "the open list took Enter as its choice";
    }
    if (c.focus == &lines) {
      EXPECT_TRUE(lines.Text().contains(u'\n')) << "a new line in the box";
    }
  }
}

namespace {

// The key-up messages the message hook hands on ("up" and the key code), while it stands.
struct KeyUpsHandedOn {
  KeyUpsHandedOn() {
    hook = win32::SetWindowsHookEx(win32::WH_GETMESSAGE, [this](int code, win32::WPARAM w, win32::LPARAM l) {
      const auto* m = reinterpret_cast<const win32::MSG*>(l);
      if (m && m->message == win32::WM_KEYUP) heard << QStringLiteral("up%1").arg(m->wParam);
      return win32::CallNextHookEx(hook, code, w, l);
    });
  }
  ~KeyUpsHandedOn() { win32::UnhookWindowsHookEx(hook); }
  KeyUpsHandedOn(const KeyUpsHandedOn&) = delete;
  KeyUpsHandedOn& operator=(const KeyUpsHandedOn&) = delete;
  QStringList heard;
  win32::HHOOK hook = 0;
};

}  // namespace

// Enter or Esc that answers a window as it goes down (its default button from a text box, a focused command button,
// its cancel button) and so closes it comes up over the window behind, which has the keyboard by then: that release
// is the button's, no key-up there, neither of the form or its control nor a message the hook hands on. The same key
// typed there afterwards is a key as ever.
TEST_F(FormsTest, TheEnterOrEscThatAnswersAWindowIsNoKeyUpOfTheWindowBehindIt) {
  win32::MessageHook::install();
  KeyUpsHandedOn handedOn;
  QStringList& hookHeard = handedOn.heard;  // the key-ups the message hook hands on
  Forms::Register<Frm_Test>(QStringLiteral("Frm_Test"));
  Forms::Register<PlainForm>(QStringLiteral("PlainForm"));
  auto& behind = Forms::Get<PlainForm>(QStringLiteral("PlainForm"));
  auto& box = behind.add<TextBox>(QStringLiteral("FTx_Back"));
  behind.setKeyPreview(true);
  QStringList heard;
  behind.KeyUp.connect([&](int& code, int) { heard << QStringLiteral("formUp%1").arg(code); });
  box.KeyUp.connect([&](int& code, int) { heard << QStringLiteral("boxUp%1").arg(code); });
  behind.Show();
  struct Case {
    const char* what;
    const char* focus;  // the control of the window in front that has the keyboard
    Qt::Key key;
    int code;
    const char* answer;
  };
  const Case cases[] = {
      {"Enter in a text box: the default button", "FTx_Name", Qt::Key_Return, 13, "ok"},
      {"Esc in a text box: the cancel button", "FTx_Name", Qt::Key_Escape, 27, "erase"},
      {"Enter on a focused command button: that button", "FBt_Erase", Qt::Key_Return, 13, "erase"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto& front = Forms::Get<Frm_Test>(QStringLiteral("Frm_Test"));
    QStringList clicked;
    for (CommandButton* b : {front.FBt_Ok, front.FBt_Erase})
      b->Click.connect([&clicked, &front, b] {
        clicked << (b == front.FBt_Ok ? QStringLiteral("ok") : QStringLiteral("erase"));
        Forms::Unload(front);
      });
    front.Show();
    QApplication::setActiveWindow(front.window());
    front.find<Control>(QLatin1String(c.focus))->SetFocus();
    QCoreApplication::processEvents();
    heard.clear();
    hookHeard.clear();
    QTest::keyPress(QApplication::focusWidget(), c.key);
    EXPECT_EQ(clicked, QStringList{QString::fromLatin1(c.answer)});
    EXPECT_FALSE(Forms::Find(QStringLiteral("Frm_Test")));
    // The window behind has the keyboard as the key comes up.
    QApplication::setActiveWindow(behind.window());
    box.SetFocus();
    QCoreApplication::processEvents();
    QTest::keyRelease(box.widget(), c.key);
    EXPECT_EQ(heard, QStringList{});
    EXPECT_EQ(hookHeard, QStringList{});
    // Typed there now, the key is a key of that window.
    heard.clear();
    hookHeard.clear();
    QTest::keyClick(box.widget(), c.key);
    EXPECT_EQ(heard, (QStringList{QStringLiteral("formUp%1").arg(c.code), QStringLiteral("boxUp%1").arg(c.code)}));
    EXPECT_EQ(hookHeard, QStringList{QStringLiteral("up%1").arg(c.code)});
  }
}

// A key that chooses an item of the form's menu (its access key, Enter on the highlighted item) or leaves menu mode
// (Esc) is the menu's: it comes up over the text box that has the keyboard again, and that release is no key-up of
// the form or the box, nor a key-up message the hook hands on. A key typed in the box afterwards is the box's.
TEST_F(FormsTest, TheKeyThatChoosesAMenuItemOrLeavesMenuModeIsNoKeyUpOfTheForm) {
  win32::MessageHook::install();
  KeyUpsHandedOn handedOn;
  QStringList& hookHeard = handedOn.heard;  // the key-ups the message hook hands on
  Forms::Register<PlainForm>(QStringLiteral("PlainForm"));
  auto& f = Forms::Get<PlainForm>(QStringLiteral("PlainForm"));
  auto& top = f.add<Menu>(QStringLiteral("FMn_Func"));
  top.setCaption(QStringLiteral("機能(&F)"));
  auto& item = f.add<Menu>(QStringLiteral("FMn_Item"), &top);
  item.setCaption(QStringLiteral("検索(&3)..."));
  auto& box = f.add<TextBox>(QStringLiteral("FTx_Word"));
  box.Move(100, 100, 3000, 360);
  f.setKeyPreview(true);
  QStringList heard;
  f.KeyUp.connect([&](int& code, int) { heard << QStringLiteral("formUp%1").arg(code); });
  box.KeyUp.connect([&](int& code, int) { heard << QStringLiteral("boxUp%1").arg(code); });
  int chosen = 0;
  item.Click.connect([&] { ++chosen; });
  f.Show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(f.window()));
  QWindow* keyboard = f.window()->windowHandle();
  struct Case {
    const char* what;
    std::vector<std::pair<Qt::Key, Qt::KeyboardModifiers>> before;  // typed (down and up) first
    Qt::Key last;  // goes down in the menu, comes up over the box
    int chosen;
  };
  const Case cases[] = {
      {"Alt+F, then the item's 3", {{Qt::Key_F, Qt::AltModifier}}, Qt::Key_3, 1},
      {"Alt+F, then Enter on the highlighted item", {{Qt::Key_F, Qt::AltModifier}}, Qt::Key_Return, 1},
      {"Alt alone, then Esc", {{Qt::Key_Alt, Qt::NoModifier}}, Qt::Key_Escape, 0},
  };
  const auto backInTheBox = [&] {
    QApplication::setActiveWindow(f.window());
    box.widget()->setFocus();
    QCoreApplication::processEvents();
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    backInTheBox();
    chosen = 0;
    for (const auto& [key, modifiers] : c.before) QTest::keyClick(keyboard, key, modifiers);
    ASSERT_TRUE(qobject_cast<QMenu*>(QApplication::activePopupWidget()) ||
                qobject_cast<QMenuBar*>(QApplication::focusWidget()))
        << "the menus do not have the keyboard";
    QTest::keyPress(keyboard, c.last);
    QCoreApplication::processEvents();
    EXPECT_EQ(chosen, c.chosen);
    EXPECT_FALSE(QApplication::activePopupWidget());
    backInTheBox();
    heard.clear();
    hookHeard.clear();
    QTest::keyRelease(keyboard, c.last);
    QCoreApplication::processEvents();
    EXPECT_EQ(heard, QStringList{});
    EXPECT_EQ(hookHeard, QStringList{});
    // Typed in the box now, a key is the box's.
    QTest::keyClick(keyboard, Qt::Key_X);
    QCoreApplication::processEvents();
    EXPECT_EQ(heard, (QStringList{QStringLiteral("formUp88"), QStringLiteral("boxUp88")}));
    EXPECT_EQ(hookHeard, QStringList{QStringLiteral("up88")});
  }
}

// A double-click on the form's surface raises the form's DblClick once, and the release that ends it no second
// Click; a double-click on a control (here a picture box, whose widget passes the clicks on) is the control's only.
TEST_F(FormsTest, DoubleClickOnTheSurfaceIsTheFormsAndOnAControlTheControls) {
  Forms::Register<PlainForm>(QStringLiteral("PlainForm"));
  Form& f = Forms::Get(QStringLiteral("PlainForm"));
  auto& pic = f.add<PictureBox>(QStringLiteral("FPc_Box"));
  pic.Move(0, 0, 1500, 1500);
  f.Move(0, 0, 6000, 4500);
  f.Show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(f.window()));
  QStringList log;
  f.MouseDown.connect([&](int, int, double, double) { log << QStringLiteral("down"); });
  f.MouseUp.connect([&](int, int, double, double) { log << QStringLiteral("up"); });
  f.Click.connect([&] { log << QStringLiteral("click"); });
  f.DblClick.connect([&] { log << QStringLiteral("dbl"); });
  int picDbl = 0;
  pic.DblClick.connect([&] { ++picDbl; });
  // As the window system delivers a double-click: a click, then a press, the double-click and the release.
  const auto doubleClick = [](QWidget* w, QPoint at) {
    QTest::mouseClick(w, Qt::LeftButton, {}, at);
    QTest::mousePress(w, Qt::LeftButton, {}, at);
    QMouseEvent dbl(QEvent::MouseButtonDblClick, at, w->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w, &dbl);
    QTest::mouseRelease(w, Qt::LeftButton, {}, at);
  };
  QWidget* surface = f.clientWidget();
  const QPoint free(surface->width() - 10, surface->height() - 10);
  ASSERT_EQ(surface->childAt(free), nullptr);
  doubleClick(surface, free);
  EXPECT_EQ(log, (QStringList{"down", "up", "click", "down", "dbl", "up"}));
  // The next single click is a click again.
  log.clear();
  QTest::mouseClick(surface, Qt::LeftButton, {}, free);
  EXPECT_EQ(log, (QStringList{"down", "up", "click"}));

  log.clear();
  doubleClick(pic.widget(), QPoint(5, 5));
  EXPECT_EQ(picDbl, 1);
  EXPECT_FALSE(log.contains(QStringLiteral("dbl"))) << log.join(u' ').toStdString();
}
TEST_F(FormsTest, AWindowTakesTheFramePlaceItIsMovedToAlsoBeforeItsFirstShow) {
  Forms::Register<Frm_Test>(QStringLiteral("Frm_Test"));
  Forms::Register<Frm_Other>(QStringLiteral("Frm_Other"));
  auto& a = Forms::Get<Frm_Test>(QStringLiteral("Frm_Test"));
  auto& b = Forms::Get<Frm_Other>(QStringLiteral("Frm_Other"));
  a.setBorderStyle(2);
  b.setBorderStyle(2);
  // Never shown yet: with and without a size.
  a.Move(1500, 0, 6000, 4500);
  a.Show();
  EXPECT_EQ(QPoint(a.Left(), a.Top()), QPoint(1500, 0));
  EXPECT_EQ(a.window()->frameGeometry().topLeft(), QPoint(100, 0));
  EXPECT_EQ(a.Height(), 4500);
  b.Move(4500, 0);
  b.Show();
  EXPECT_EQ(QPoint(b.Left(), b.Top()), QPoint(4500, 0));

  // One window takes the other's place, back and forth, as a window switch does: no drift.
  Form* from = &a;
  Form* to = &b;
  for (int i = 0; i < 4; ++i) {
    const int left = from->Left(), top = from->Top();
    from->setVisible(false);
    to->Move(left, top);
    to->setVisible(true);
    EXPECT_EQ(QPoint(to->Left(), to->Top()), QPoint(1500, 0)) << i;
    EXPECT_EQ(to->window()->frameGeometry().topLeft(), QPoint(100, 0)) << i;
    std::swap(from, to);
  }
}

TEST_F(FormsTest, AWindowOpensAtTheOuterSizeItWasClosedAt) {
  // On the X desktop the window manager frames a window only once it is mapped: the size asked for before the
  // first show is the outer one all the same, so a size saved at closing comes back unchanged at each opening.
  Forms::Register<Frm_Test>(QStringLiteral("Frm_Test"));
  int width = 6000, height = 4500;
  for (int run = 0; run < 3; ++run) {
    auto& f = Forms::Get<Frm_Test>(QStringLiteral("Frm_Test"));
    f.setBorderStyle(2);
    f.Move(1500, 1500, width, height);
    f.Show();
    if (QGuiApplication::platformName() == QLatin1String("xcb")) {
      ASSERT_TRUE(QTest::qWaitForWindowExposed(f.window()));
      QTest::qWait(200);
    }
    EXPECT_EQ(f.Width(), 6000) << "run " << run;
    EXPECT_EQ(f.Height(), 4500) << "run " << run;
    width = f.Width();
    height = f.Height();
    Forms::Unload(f);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

// A window stands where the program put it at each showing, and once on screen it stays where the user drags it by
// its caption (the window manager moving its frame): the window system's reports of that move are the user's. As in
// a run of the program, a window of its kind was on screen and closed before, so the frame the desktop gives it is
// known from the start.
TEST_F(FormsTest, AWindowStandsWhereItIsPutAndStaysWhereItIsDragged) {
  if (QGuiApplication::platformName() != QLatin1String("xcb")) GTEST_SKIP() << "dragging needs a window manager";
#ifndef VYX_HAVE_XCB
  GTEST_SKIP() << "built without xcb: no input from the X server";
#else
  Forms::Register<Frm_Test>(QStringLiteral("Frm_Test"));
  {
    auto& before = Forms::Get<Frm_Test>(QStringLiteral("Frm_Test"));
    before.setBorderStyle(2);
    before.Move(3000, 3000, 6000, 4500);
    before.Show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(before.window()));
    QTest::qWait(200);
    Forms::Unload(before);
    flushDeletes();
  }
  auto& f = Forms::Get<Frm_Test>(QStringLiteral("Frm_Test"));
  f.setBorderStyle(2);
  const auto shownAt = [&f](int left, int top) {
    f.Move(left, top, 6000, 4500);
    f.Show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(f.window()));
    QTest::qWait(300);
    EXPECT_EQ(QPoint(f.Left(), f.Top()), QPoint(left, top));
  };
  shownAt(1500, 1500);
  ASSERT_NE(f.window()->frameGeometry().size(), f.window()->size()) << "not framed";
  // The caption's middle, pressed, dragged 200 px right and 150 px down in steps, let go.
  const QRect frame = f.window()->frameGeometry();
  const QPoint grip(frame.center().x(), frame.top() + (f.window()->geometry().top() - frame.top()) / 2);
  using vyxtest::desktop::detail::fakeInput;
  ASSERT_TRUE(fakeInput(XCB_MOTION_NOTIFY, 0, int16_t(grip.x()), int16_t(grip.y())));
  fakeInput(XCB_BUTTON_PRESS, 1);
  vyxtest::desktop::detail::roundTrip();
  QTest::qWait(100);
  for (int step = 1; step <= 10; ++step) {
    fakeInput(XCB_MOTION_NOTIFY, 0, int16_t(grip.x() + 20 * step), int16_t(grip.y() + 15 * step));
    vyxtest::desktop::detail::roundTrip();
    QTest::qWait(30);
  }
  fakeInput(XCB_BUTTON_RELEASE, 1);
  vyxtest::desktop::detail::roundTrip();
  QTest::qWait(500);
  EXPECT_EQ(f.window()->frameGeometry().topLeft(), frame.topLeft() + QPoint(200, 150));
  EXPECT_EQ(f.window()->frameGeometry().size(), frame.size());
  // Hidden, and shown again where the program puts it now.
  f.Hide();
  QTest::qWait(200);
  shownAt(4500, 3000);
  Forms::Unload(f);
  flushDeletes();
#endif
}

// A window that the user drags short by its bottom edge and that its Resize handler raises again, hiding a strip
// while the window is short: the resize the handler asks for comes back into the handler at once, and the window
// system sends no further size event for it, neither for the size the program set nor for one the drag left on the
// way; so the strip stays hidden until the user sizes the window again. The screen shows the window at the size the
// handler set, where it stood: the window manager, ending the drag, gives it the size the drag left, and moves it,
// after the handler's raise, which the window system then gives it again. The drag at the user's pace, while the
// program is busy and the window system's events wait for it, held still before the button is let go, and in one
// sweep.
TEST_F(FormsTest, AWindowRaisedByItsResizeHandlerGetsNoLaterSizeEventForIt) {
  if (QGuiApplication::platformName() != QLatin1String("xcb")) GTEST_SKIP() << "dragging needs a window manager";
#ifndef VYX_HAVE_XCB
  GTEST_SKIP() << "built without xcb: no input from the X server";
#else
  using vyxtest::desktop::detail::fakeInput;
  using vyxtest::desktop::detail::roundTrip;
  constexpr int kTpp = Screen::TwipsPerPixelY();
  constexpr int kRaised = 260, kShort = 90, kTall = 100;  // pixels, outer height
  Forms::Register<PlainForm>(QStringLiteral("PlainForm"));
  struct Drag {
    const char* what;
    int steps;
    bool busy;
    int holdMs;  // the pointer held still at the end before the button is let go
  };
  const Drag drags[] = {{"dragged at the user's pace", 10, false, 0},
                        {"dragged while the program is busy", 10, true, 0},
                        {"dragged and held still before it is let go", 10, false, 600},
                        {"dragged in one sweep", 2, false, 300}};
  for (const Drag& d : drags) {
    const std::string what = d.what;
    const bool busy = d.busy;
    using vyxtest::desktop::frameOnScreen;
    const auto text = [](const QRect& r) {
      return std::to_string(r.x()) + "," + std::to_string(r.y()) + " " + std::to_string(r.width()) + "x" +
             std::to_string(r.height());
    };
    auto& f = Forms::Get<PlainForm>(QStringLiteral("PlainForm"));
    auto& strip = f.add<PictureBox>(QStringLiteral("FPc_Strip"));
    f.setBorderStyle(5);
    int minHt = 0, handled = 0, raisedAt = 0;
    bool inHandler = false;
    std::vector<int> shownTall;  // the outer heights at which the handler showed the strip
    f.Resize.connect([&] {
      if (inHandler) return;  // the resize the handler itself asks for
      inHandler = true;
      ++handled;
      const bool tall = f.Height() > kTall * kTpp;
      strip.setVisible(tall);
      if (tall) shownTall.push_back(f.Height() / kTpp);
      if (!tall && f.Height() > minHt && f.WindowState() != 1) {
        f.setHeight(kRaised * kTpp);
        f.Refresh();
        raisedAt = handled;
      }
      inHandler = false;
    });
    f.Move(3000, 3000, 4500, 300 * kTpp);
    f.Show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(f.window())) << what;
    ASSERT_TRUE(QTest::qWaitFor([&] { return f.window()->frameGeometry().size() != f.window()->size(); }, 3000))
        << what << ": not framed";
    minHt = (f.window()->frameGeometry().height() - f.window()->height() + 1) * kTpp;
    ASSERT_TRUE(QTest::qWaitFor([&] { return f.window()->frameGeometry().height() == 300; }, 3000))
        << what << ": " << f.window()->frameGeometry().height();
    ASSERT_TRUE(strip.Visible()) << what;
    ASSERT_TRUE(QTest::qWaitFor([&] { return frameOnScreen(f.window()) == f.window()->frameGeometry(); }, 3000))
        << what << ": not on the screen where it stands";
    const QRect before = frameOnScreen(f.window());
    // The bottom edge of the frame, pressed, dragged up in steps until the window is 90 px high, let go.
    const QRect frame = f.window()->frameGeometry();
    const QPoint grip(frame.center().x(), frame.bottom());
    ASSERT_TRUE(fakeInput(XCB_MOTION_NOTIFY, 0, int16_t(grip.x()), int16_t(grip.y()))) << what;
    fakeInput(XCB_BUTTON_PRESS, 1);
    roundTrip();
    QTest::qWait(100);
    const int rise = frame.height() - kShort;
    for (int step = 1; step <= d.steps; ++step) {
      fakeInput(XCB_MOTION_NOTIFY, 0, int16_t(grip.x()), int16_t(grip.y() - rise * step / d.steps));
      roundTrip();
      if (busy) QThread::msleep(30);
      else QTest::qWait(30);
    }
    if (d.holdMs) QTest::qWait(d.holdMs);
    fakeInput(XCB_BUTTON_RELEASE, 1);
    roundTrip();
    ASSERT_TRUE(QTest::qWaitFor([&] { return raisedAt > 0; }, 3000)) << what << ": never short: " << f.Height();
    ASSERT_TRUE(QTest::qWaitFor([&] { return f.window()->frameGeometry().height() == kRaised; }, 3000))
        << what << ": " << f.window()->frameGeometry().height();
    const QRect raised(before.topLeft(), QSize(before.width(), kRaised));
    EXPECT_TRUE(QTest::qWaitFor([&] { return frameOnScreen(f.window()) == raised; }, 3000))
        << what << ": on the screen " << text(frameOnScreen(f.window())) << " for " << text(raised);
    // Whatever the X server and the window manager still had to say on the window's size is said and handled.
    for (int i = 0; i < 5; ++i) {
      roundTrip();
      QTest::qWait(100);
    }
    EXPECT_EQ(f.window()->frameGeometry().height(), kRaised) << what;
    EXPECT_TRUE(frameOnScreen(f.window()) == raised) << what << ": on the screen " << text(frameOnScreen(f.window()));
    EXPECT_TRUE(f.window()->frameGeometry() == raised) << what << ": " << text(f.window()->frameGeometry());
    EXPECT_FALSE(strip.Visible()) << what << ": shown again at the heights " << ::testing::PrintToString(shownTall);
    EXPECT_EQ(handled, raisedAt) << what << ": a size event came after the raise";
    Forms::Unload(f);
    flushDeletes();
  }
#endif
}

// A window at the place it was put at its first show, dragged short by its bottom edge through the X server and raised
// again by its Resize handler while the edge is still held: its frame's top-left corner stays where it was, as a
// resize by the bottom edge leaves it, at every moment of the drag, the release and the raise, also on the window's
// first drag, its edge taken as soon as the window has settled on the screen.
TEST_F(FormsTest, AWindowDraggedShortByItsBottomEdgeKeepsItsTopLeftCorner) {
  if (QGuiApplication::platformName() != QLatin1String("xcb")) GTEST_SKIP() << "dragging needs a window manager";
#ifndef VYX_HAVE_XCB
  GTEST_SKIP() << "built without xcb: no input from the X server";
#else
  using namespace vyxtest::desktop;
  constexpr int kTpp = Screen::TwipsPerPixelY();
  constexpr int kRaised = 260, kShort = 90;  // pixels, outer height
  Forms::Register<PlainForm>(QStringLiteral("PlainForm"));
  auto& f = Forms::Get<PlainForm>(QStringLiteral("PlainForm"));
  f.setBorderStyle(5);
  bool inHandler = false;
  int raised = 0;
  f.Resize.connect([&] {
    if (inHandler) return;
    inHandler = true;
    if (f.Height() > 150 && f.Height() < kRaised * kTpp && f.WindowState() == 0) {
      f.setHeight(kRaised * kTpp);
      f.Refresh();
      ++raised;
    }
    inHandler = false;
  });
  f.Move(7080, 150, 4500, 400 * kTpp);
  f.Show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(f.window()));
  ASSERT_TRUE(QTest::qWaitFor([&] { return frameOnScreen(f.window()).size() == QSize(300, 400); }, 3000))
      << "not framed: " << ::testing::PrintToString(frameOnScreen(f.window()));
  ASSERT_TRUE(waitSettledOnScreen(f.window())) << "not settled on the screen";
  const QRect before = frameOnScreen(f.window());
  ASSERT_EQ(before.topLeft(), QPoint(472, 10));
  // The frame on the screen looked at every 10 ms: each place it was seen at other than its own, with the time.
  QElapsedTimer clock;
  clock.start();
  std::vector<std::string> elsewhere;
  const auto watchFor = [&](int ms) {
    for (const qint64 end = clock.elapsed() + ms; clock.elapsed() < end;) {
      const QRect now = frameOnScreen(f.window());
      if (now.topLeft() != before.topLeft())
        elsewhere.push_back(std::to_string(clock.elapsed()) + " ms: " + std::to_string(now.x()) + "," +
                            std::to_string(now.y()));
      QTest::qWait(10);
    }
  };
  const QPoint grip(before.center().x(), before.bottom());
  ASSERT_TRUE(pressAt(grip));
  watchFor(100);
  for (int step = 1; step <= 10; ++step) {
    moveTo(QPoint(grip.x(), grip.y() - (before.height() - kShort) * step / 10));
    watchFor(30);
  }
  release();
  watchFor(1500);
  ASSERT_TRUE(QTest::qWaitFor([&] { return raised > 0 && frameOnScreen(f.window()).height() == kRaised; }, 3000))
      << "not raised: " << ::testing::PrintToString(frameOnScreen(f.window()));
  // Whatever the window manager still had to say on the window's place is said and handled.
  for (int i = 0; i < 5; ++i) {
    detail::roundTrip();
    QTest::qWait(100);
  }
  EXPECT_TRUE(elsewhere.empty()) << "the frame left its place " << elsewhere.size() << " times, from "
                                 << elsewhere.front() << " to " << elsewhere.back();
  EXPECT_EQ(frameOnScreen(f.window()).topLeft(), before.topLeft());
  EXPECT_EQ(frameOnScreen(f.window()).height(), kRaised);
  Forms::Unload(f);
  flushDeletes();
#endif
}

// The left button held on a window's bottom edge, through the X server, while the window manager sizes the window and
// holds the pointer for it: the program hears of no press, and the button reads as down all the same until it is let
// go.
TEST_F(FormsTest, TheLeftButtonHeldWhileTheWindowManagerSizesAWindowReadsAsDown) {
  if (QGuiApplication::platformName() != QLatin1String("xcb")) GTEST_SKIP() << "dragging needs a window manager";
#ifndef VYX_HAVE_XCB
  GTEST_SKIP() << "built without xcb: no input from the X server";
#else
  using namespace vyxtest::desktop;
  constexpr int kTpp = Screen::TwipsPerPixelY();
  Forms::Register<PlainForm>(QStringLiteral("PlainForm"));
  auto& f = Forms::Get<PlainForm>(QStringLiteral("PlainForm"));
  f.setBorderStyle(5);
  f.Move(3000, 3000, 4500, 400 * kTpp);
  f.Show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(f.window()));
  ASSERT_TRUE(QTest::qWaitFor([&] { return frameOnScreen(f.window()).height() == 400; }, 3000)) << "not framed";
  EXPECT_GE(win32::GetAsyncKeyState(win32::VK_LBUTTON), 0) << "down before the press";
  const QRect frame = frameOnScreen(f.window());
  const QPoint grip(frame.center().x(), frame.bottom());
  ASSERT_TRUE(pressAt(grip));
  QTest::qWait(100);
  for (int step = 1; step <= 6; ++step) {
    moveTo(grip - QPoint(0, 20 * step));
    QTest::qWait(30);
  }
  // The window manager is sizing the window: it is shorter while the button is still held.
  const bool sizing = QTest::qWaitFor([&] { return frameOnScreen(f.window()).height() < 400; }, 3000);
  const short held = win32::GetAsyncKeyState(win32::VK_LBUTTON);
  release();
  ASSERT_TRUE(sizing) << "the window manager did not size the window";
  EXPECT_LT(held, 0) << "the button held on the edge does not read as down";
  EXPECT_TRUE(QTest::qWaitFor([&] { return win32::GetAsyncKeyState(win32::VK_LBUTTON) >= 0; }, 3000))
      << "still down once let go";
  Forms::Unload(f);
  flushDeletes();
#endif
}

#ifdef VYX_HAVE_XCB
namespace {
// The test forms registered, and a large window shown as the IDE is, to own the test form.
Form& showOwnerOfTheTestForm() {
  Forms::Register<Frm_Test>(QStringLiteral("Frm_Test"));
  Forms::Register<Frm_Other>(QStringLiteral("Frm_Other"));
  auto& ide = Forms::Get<Frm_Other>(QStringLiteral("Frm_Other"));
  ide.Move(0, 0, 15000, 12000);
  ide.Show();
  return ide;
}

// The test form with a sizing border, owned by the owner, put away by its close box as the add-in's tool windows are:
// the window answers the window manager's close by hiding itself; `hiding` runs as it hides.
Frm_Test& formHiddenByItsCloseBox(Form& owner, std::function<void()> hiding = {}) {
  auto& f = Forms::Get<Frm_Test>(QStringLiteral("Frm_Test"));
  f.setBorderStyle(2);
  win32::SetWindowLong(f.hWnd(), win32::GWL_HWNDPARENT, owner.hWnd());
  f.QueryUnload.connect([&f, hiding](int& cancel, int mode) {
    if (mode != vbFormControlMenu) return;
    f.Hide();
    if (hiding) hiding();
    cancel = 1;
  });
  return f;
}
}  // namespace
#endif

// A window put away by its close box (the window manager's close, which the window answers by hiding itself) or
// hidden by the program, and shown again without being moved, comes back where it stood, its frame at the same
// place: the first time as at every later time.
TEST_F(FormsTest, AWindowHiddenAndShownAgainStaysWhereItStood) {
  if (QGuiApplication::platformName() != QLatin1String("xcb")) GTEST_SKIP() << "framing needs a window manager";
#ifndef VYX_HAVE_XCB
  GTEST_SKIP() << "built without xcb: no close box to click";
#else
  Form& ide = showOwnerOfTheTestForm();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(ide.window()));
  auto& f = formHiddenByItsCloseBox(ide);
  f.Move(7080, 150, 6000, 4500);
  f.Show();
  ASSERT_TRUE(vyxtest::desktop::waitSettledOnScreen(f.window())) << "not framed as the program has it";
  const QRect frame = vyxtest::desktop::frameOnScreen(f.window());
  ASSERT_NE(frame.size(), f.window()->size()) << "not framed";
  // The close box: the window manager is asked to close the window, as its close button does.
  const auto closeBox = [&f] { vyxtest::desktop::askToClose(f.window()); };
  struct Step {
    const char* how;
    bool byCloseBox;
  };
  for (const Step& step : {Step{"close box", true}, Step{"close box again", true}, Step{"hidden by the program", false},
                           Step{"close box after the program hid it", true}}) {
    SCOPED_TRACE(step.how);
    if (step.byCloseBox) closeBox();
    else f.Hide();
    ASSERT_TRUE(QTest::qWaitFor([&f] { return !f.window()->isVisible(); }, 3000)) << "not put away";
    ASSERT_TRUE(vyxtest::desktop::windowManagerCaughtUp());
    EXPECT_EQ(QPoint(f.Left(), f.Top()), QPoint(7080, 150)) << "hidden";
    f.Show();
    ASSERT_TRUE(vyxtest::desktop::waitSettledOnScreen(f.window())) << "not framed as the program has it";
    EXPECT_EQ(vyxtest::desktop::frameOnScreen(f.window()), frame);
    EXPECT_EQ(QPoint(f.Left(), f.Top()), QPoint(7080, 150));
  }
  Forms::Unload(f);
  flushDeletes();
#endif
}

// A window maximised by the user from its frame and put away by its close box (the window answers by hiding itself)
// keeps its window state and its place while hidden, as the window system keeps them for a hidden window: it reads
// maximised, at the place and size it had maximised. Shown again it comes back maximised, and restored it stands
// where it stood before it was maximised.
TEST_F(FormsTest, AMaximisedWindowHiddenByItsCloseBoxKeepsItsStateAndPlace) {
  if (QGuiApplication::platformName() != QLatin1String("xcb")) GTEST_SKIP() << "maximising needs a window manager";
#ifndef VYX_HAVE_XCB
  GTEST_SKIP() << "built without xcb: no maximise box to click";
#else
  Form& ide = showOwnerOfTheTestForm();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(ide.window()));
  // The Resize events the form hears while hidden by its close box.
  std::optional<int> resizesHidden;
  auto& f = formHiddenByItsCloseBox(ide, [&resizesHidden] { resizesHidden = 0; });
  f.Resize.connect([&resizesHidden] {
    if (resizesHidden) ++*resizesHidden;
  });
  const auto rect = [&f] { return QRect(f.Left(), f.Top(), f.Width(), f.Height()); };
  // The form reads the frame the window manager has on the screen.
  const auto readsItsFrame = [&f, &rect] {
    const QRect frame = vyxtest::desktop::frameOnScreen(f.window());
    return rect() == QRect(toTwips(frame.x()), toTwips(frame.y()), toTwips(frame.width()), toTwips(frame.height()));
  };
  const QRect normal(7080, 150, 6000, 4500);
  f.Move(normal.x(), normal.y(), normal.width(), normal.height());
  f.Show();
  ASSERT_TRUE(vyxtest::desktop::waitSettledOnScreen(f.window()));
  ASSERT_EQ(rect(), normal);
  // The window manager maximises the window in steps (its state, its place, its size, its frame), each of which the
  // program hears of: the window counts as maximised once the window manager is done and the program reads the frame
  // it left.
  vyxtest::desktop::askToMaximise(f.window());
  ASSERT_TRUE(vyxtest::desktop::windowManagerCaughtUp());
  ASSERT_TRUE(QTest::qWaitFor([&] { return f.WindowState() == 2 && readsItsFrame(); }, vyxtest::desktop::kDesktopWaitMs))
      << "not maximised: " << vyxtest::desktop::frameSeen(f.window());
  const QRect maximised = rect();
  const QRect maximisedFrame = vyxtest::desktop::frameOnScreen(f.window());
  ASSERT_GT(maximised.width(), normal.width()) << "not maximised on the screen";
  // The close box.
  vyxtest::desktop::askToClose(f.window());
  ASSERT_TRUE(QTest::qWaitFor([&f] { return !f.window()->isVisible(); }, vyxtest::desktop::kDesktopWaitMs)) << "not put away";
  ASSERT_TRUE(vyxtest::desktop::windowManagerCaughtUp());
  EXPECT_EQ(f.WindowState(), 2) << "hidden";
  EXPECT_EQ(rect(), maximised) << "hidden";
  EXPECT_EQ(resizesHidden, 0) << "hidden";
  resizesHidden.reset();
  f.Show();
  ASSERT_TRUE(vyxtest::desktop::waitSettledOnScreen(f.window()));
  ASSERT_TRUE(QTest::qWaitFor(readsItsFrame, vyxtest::desktop::kDesktopWaitMs))
      << "shown again: " << vyxtest::desktop::frameSeen(f.window());
  EXPECT_EQ(f.WindowState(), 2) << "shown again";
  EXPECT_EQ(vyxtest::desktop::frameOnScreen(f.window()), maximisedFrame) << "shown again";
  EXPECT_EQ(rect(), maximised) << "shown again";
  // Restored, it stands where it stood before it was maximised.
  f.setWindowState(0);
  ASSERT_TRUE(vyxtest::desktop::windowManagerCaughtUp());
  ASSERT_TRUE(QTest::qWaitFor([&] { return f.WindowState() == 0 && readsItsFrame() && rect() != maximised; },
                              vyxtest::desktop::kDesktopWaitMs))
      << "not restored: " << vyxtest::desktop::frameSeen(f.window());
  EXPECT_EQ(rect(), normal) << "restored";
  Forms::Unload(f);
  flushDeletes();
#endif
}

// A shown window whose frame the window manager changes where the window stands, with no move or size told after it
// (as it takes a maximised window's borders away once it has given the window its size): the window's place and size
// count the frame as the X server now holds it.
TEST_F(FormsTest, AWindowReadsTheFrameTheWindowManagerChangedWhereItStands) {
  if (QGuiApplication::platformName() != QLatin1String("xcb")) GTEST_SKIP() << "framing needs a window manager";
#ifndef VYX_HAVE_XCB
  GTEST_SKIP() << "built without xcb: no frame to change";
#else
  namespace desk = vyxtest::desktop;
  Forms::Register<PlainForm>(QStringLiteral("PlainForm"));
  auto& f = Forms::Get<PlainForm>(QStringLiteral("PlainForm"));
  f.setBorderStyle(2);
  f.Move(3000, 3000, 6000, 4500);
  f.Show();
  ASSERT_TRUE(desk::waitSettledOnScreen(f.window())) << desk::frameSeen(f.window());
  const auto id = xcb_window_t(f.window()->winId());
  const xcb_atom_t extents = desk::atom("_NET_FRAME_EXTENTS");
  const std::vector<quint32> before = desk::windowProperty(id, extents, XCB_ATOM_CARDINAL);  // left, right, top, bottom
  ASSERT_EQ(before.size(), 4u);
  // The frame's sides taken away and its caption made 3 pixels higher, as the window manager writes a frame.
  const uint32_t changed[] = {0, 0, before[2] + 3, 0};
  xcb_change_property(desk::x11(), XCB_PROP_MODE_REPLACE, id, extents, XCB_ATOM_CARDINAL, 32, 4, changed);
  xcb_flush(desk::x11());
  const auto rect = [&f] { return QRect(f.Left(), f.Top(), f.Width(), f.Height()); };
  QRect frame;
  EXPECT_TRUE(QTest::qWaitFor([&] {
    frame = desk::frameOnScreen(f.window());
    return rect() == QRect(toTwips(frame.x()), toTwips(frame.y()), toTwips(frame.width()), toTwips(frame.height()));
  }, 3000)) << desk::frameSeen(f.window());
  EXPECT_EQ(f.Width() - f.ScaleWidth(), 0) << "no sides";
  Forms::Unload(f);
  flushDeletes();
#endif
}

// A sizable window owned by the IDE, closed and opened again at the outer size it had, three times: its frame on the
// screen (the frame's extents around the window, as the X server has them) is the size it was given each time, as
// is the size it tells; the same after a fixed window of the other frame kind was framed first, whose frame has no
// sizing border.
TEST_F(FormsTest, AnOwnedSizableWindowOpensAgainAtTheOuterSizeItHad) {
  if (QGuiApplication::platformName() != QLatin1String("xcb")) GTEST_SKIP() << "framing needs a window manager";
#ifndef VYX_HAVE_XCB
  GTEST_SKIP() << "built without xcb: no frame extents to read";
#else
  Form& ide = showOwnerOfTheTestForm();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(ide.window()));
  struct Case {
    const char* how;
    int borderStyle;
    int fixedBefore;  // the border style of a window shown and closed first; 0 for none
  };
  // A fixed window of the other frame kind comes first; the sizable tool window has no window of its own kind framed
  // before it then.
  for (const Case& c : {Case{"sizable tool window after a fixed one", 5, 4}, Case{"sizable after a fixed window", 2, 1},
                        Case{"sizable", 2, 0}, Case{"sizable tool window", 5, 0}}) {
    SCOPED_TRACE(c.how);
    const auto shown = [&ide](int borderStyle, int width, int height) -> Form& {
      auto& f = Forms::Get<Frm_Test>(QStringLiteral("Frm_Test"));
      f.setBorderStyle(borderStyle);
      // As a tool window opens: placed as it loads, given its owner, shown.
      f.Move(1500, 1500, width, height);
      win32::SetWindowLong(f.hWnd(), win32::GWL_HWNDPARENT, ide.hWnd());
      f.Show();
      return f;
    };
    // Framed: the window manager's frame is on the window and the toolkit has the same outer rectangle.
    const auto framed = [](Form& f) {
      const QRect onScreen = vyxtest::desktop::frameOnScreen(f.window());
      return onScreen.size() != f.window()->size() && f.window()->frameGeometry() == onScreen;
    };
    if (c.fixedBefore) {
      Form& fixed = shown(c.fixedBefore, 4500, 3000);
      ASSERT_TRUE(QTest::qWaitFor([&] { return framed(fixed); }, 5000)) << "the fixed window not framed";
      Forms::Unload(fixed);
      flushDeletes();
    }
    int height = 7200;
    for (int round = 0; round < 3; ++round) {
      Form& f = shown(c.borderStyle, 6000, height);
      const int px = height / 15;
      // The frame may come in steps (framed first around the size asked, then the size fitted): wait for the outer
      // height given, with a bound.
      (void)QTest::qWaitFor([&] { return framed(f) && vyxtest::desktop::frameOnScreen(f.window()).height() == px; }, 3000);
      ASSERT_TRUE(framed(f)) << "round " << round << ": not framed";
      QTest::qWait(100);
      EXPECT_EQ(vyxtest::desktop::frameOnScreen(f.window()).height(), px) << "round " << round;
      EXPECT_EQ(f.Height(), height) << "round " << round;
      height = f.Height();
      Forms::Unload(f);
      flushDeletes();
    }
  }
  Forms::Unload(ide);
  flushDeletes();
#endif
}

// A sizable window owned by the IDE, sized by the user, rolled up to its caption's height and given back the outer
// height it had, twenty times, as the tool windows do it: rolled up, the window loses its sizing border and its
// minimise and maximise boxes through the window system (the desktop then frames it without the sizing handle), and
// gets them back at full height. Its frame on the screen (the frame's extents around the window, as the X server has
// them) is the height it had each time, as is the height it tells, and its top-left corner stays where it was: also
// where the window system tells the window late of a size asked for before (rolled up, once the full height is asked).
TEST_F(FormsTest, ARolledUpSizableWindowComesBackAtTheOuterHeightItHad) {
  if (QGuiApplication::platformName() != QLatin1String("xcb")) GTEST_SKIP() << "framing needs a window manager";
#ifndef VYX_HAVE_XCB
  GTEST_SKIP() << "built without xcb: no frame extents to read";
#else
  Form& ide = showOwnerOfTheTestForm();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(ide.window()));
  const auto onScreen = [](Form& f) { return vyxtest::desktop::frameOnScreen(f.window()); };
  const auto extents = [](Form& f) {
    using namespace vyxtest::desktop;
    return windowProperty(xcb_window_t(f.window()->winId()), atom("_NET_FRAME_EXTENTS"), XCB_ATOM_CARDINAL);
  };
  constexpr int full = 8775, rolledUp = 150, rolledUpAtMost = 600;
  for (const int borderStyle : {2, 5}) {
    SCOPED_TRACE(borderStyle == 5 ? "sizable tool window" : "sizable");
    auto& f = Forms::Get<Frm_Test>(QStringLiteral("Frm_Test"));
    f.setBorderStyle(borderStyle);
    f.Resize.connect([&f] {
      constexpr win32::LONG_PTR kFrame = win32::WS_THICKFRAME | win32::WS_MINIMIZEBOX | win32::WS_MAXIMIZEBOX;
      const win32::LONG_PTR style = win32::GetWindowLong(f.hWnd(), win32::GWL_STYLE);
      win32::SetWindowLong(f.hWnd(), win32::GWL_STYLE, f.Height() <= rolledUpAtMost ? style & ~kFrame : style | kFrame);
    });
    f.Move(1500, 1500, 6000, 7200);
    win32::SetWindowLong(f.hWnd(), win32::GWL_HWNDPARENT, ide.hWnd());
    f.Show();
    // Framed: the window manager's frame is on the window and the toolkit has the same outer rectangle. The user
    // sizes the window once it has come up, not in the moment it is mapped.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
          return onScreen(f).height() == 7200 / 15 && f.window()->frameGeometry() == onScreen(f) && f.Height() == 7200;
        },
        5000))
        << "not framed";
    QTest::qWait(100);
    // Sized by the user: the window system is asked for a client area of 640 x 560.
    const uint32_t client[] = {640, 560};
    xcb_configure_window(vyxtest::desktop::x11(), xcb_window_t(f.window()->winId()),
                         XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT, client);
    xcb_flush(vyxtest::desktop::x11());
    ASSERT_TRUE(QTest::qWaitFor([&] { return onScreen(f).height() == full / 15 && f.Height() == full; }, 5000))
        << "not sized: " << onScreen(f).height();
    const std::vector<uint32_t> fullFrame = extents(f);
    // The frame's top-left corner on the screen stays where it is, rolled up and back, round after round.
    const QPoint corner = onScreen(f).topLeft();
    for (int round = 0; round < 20; ++round) {
      SCOPED_TRACE(round);
      const int before = f.Height();
      f.setHeight(rolledUp);
      ASSERT_TRUE(QTest::qWaitFor(
          [&] { return onScreen(f).height() * 15 <= rolledUpAtMost && f.Height() == onScreen(f).height() * 15; }, 3000))
          << "not rolled up: " << onScreen(f).height();
      // The desktop frames the window anew once it hears that the window cannot be sized; a desktop that keeps the
      // frame leaves the wait at its bound.
      (void)QTest::qWaitFor([&] { return extents(f) != fullFrame && f.Height() == onScreen(f).height() * 15; }, 1000);
      EXPECT_EQ(onScreen(f).topLeft(), corner) << "rolled up";
      f.setHeight(before);
      (void)QTest::qWaitFor([&] { return onScreen(f).height() == full / 15 && f.Height() == full; }, 3000);
      QTest::qWait(200);
      EXPECT_EQ(onScreen(f).height(), full / 15);
      EXPECT_EQ(f.Height(), full);
      EXPECT_EQ(onScreen(f).topLeft(), corner) << "back at full height";
    }
    Forms::Unload(f);
    flushDeletes();
  }
  Forms::Unload(ide);
  flushDeletes();
#endif
}

// A form sized twice by the program, the second time before the window system has told it of the first size (the
// window manager gave the window that size already): the form hears of the second size only, as the program set it,
// and keeps it. The window system's late word on the first size is no size the window system gave the window.
TEST_F(FormsTest, AFormSizedTwiceHearsOfNoSizeTheWindowSystemTellsLate) {
  if (QGuiApplication::platformName() != QLatin1String("xcb")) GTEST_SKIP() << "needs a window manager";
#ifndef VYX_HAVE_XCB
  GTEST_SKIP() << "built without xcb: no window sizes to read";
#else
  const auto onScreen = [](Form& f) { return vyxtest::desktop::frameOnScreen(f.window()); };
  Forms::Register<Frm_Test>(QStringLiteral("Frm_Test"));
  for (const int borderStyle : {2, 5}) {
    SCOPED_TRACE(borderStyle == 5 ? "sizable tool window" : "sizable");
    auto& f = Forms::Get<Frm_Test>(QStringLiteral("Frm_Test"));
    f.setBorderStyle(borderStyle);
    f.Move(1500, 1500, 6000, 7200);
    f.Show();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
          return onScreen(f).height() == 7200 / 15 && f.window()->frameGeometry() == onScreen(f) && f.Height() == 7200;
        },
        5000))
        << "not framed";
    QTest::qWait(100);
    std::vector<int> heard;
    f.Resize.connect([&] { heard.push_back(f.Height()); });
    f.setHeight(4500);
    // The window manager gives the window the first height; the program goes on without reading the window system.
    QElapsedTimer waited;
    waited.start();
    while (onScreen(f).height() != 4500 / 15 && waited.elapsed() < 3000) QThread::msleep(10);
    ASSERT_EQ(onScreen(f).height(), 4500 / 15) << "the window manager did not size the window";
    QThread::msleep(50);  // the window system's word on it is on its way to the program
    heard.clear();
    f.setHeight(6000);
    QCoreApplication::processEvents();  // the program's event loop runs on at once
    (void)QTest::qWaitFor([&] { return onScreen(f).height() == 6000 / 15 && f.Height() == 6000; }, 3000);
    QTest::qWait(300);
    EXPECT_EQ(onScreen(f).height(), 6000 / 15);
    EXPECT_EQ(f.Height(), 6000);
    for (const int height : heard) EXPECT_EQ(height, 6000) << "a height the form heard of";
    Forms::Unload(f);
    flushDeletes();
  }
#endif
}

// A fresh sizable window owned by the IDE, never sized by the user, rolled up to its caption's height and given back
// its height twenty times, as the tool windows do it: its Resize handler takes the sizing border and the minimise and
// maximise boxes away through the window system while it is rolled up and gives them back at full height. Rolled up,
// its frame on the screen (as the X server has it) is the outer height it was given, the first time too, when no
// window of its kind was framed without a sizing border before: the frame without the sizing handle takes its room
// from the client area. Back at full height it has its sizing border again (the frame it had, a size the user can
// change) and the outer height it had. Its frame's top-left corner on the screen stays where it was each time: the
// window keeps its place while the desktop frames it anew.
TEST_F(FormsTest, AFreshWindowRolledUpKeepsItsOuterHeightAndGetsItsSizingBorderBack) {
  if (QGuiApplication::platformName() != QLatin1String("xcb")) GTEST_SKIP() << "framing needs a window manager";
#ifndef VYX_HAVE_XCB
  GTEST_SKIP() << "built without xcb: no frame extents to read";
#else
  namespace desktop = vyxtest::desktop;
  Form& ide = showOwnerOfTheTestForm();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(ide.window()));
  const auto onScreen = [](Form& f) { return desktop::frameOnScreen(f.window()); };
  const auto extents = [](Form& f) {
    return desktop::windowProperty(xcb_window_t(f.window()->winId()), desktop::atom("_NET_FRAME_EXTENTS"),
                                   XCB_ATOM_CARDINAL);
  };
  constexpr int full = 7200, rolledUpAtMost = 600;
  for (const int borderStyle : {5, 2}) {
    SCOPED_TRACE(borderStyle == 5 ? "sizable tool window" : "sizable");
    auto& f = Forms::Get<Frm_Test>(QStringLiteral("Frm_Test"));
    f.setBorderStyle(borderStyle);
    // Rolled up is no taller than the rolled-up height itself, once that is known from the frame.
    int rolledUp = rolledUpAtMost;
    f.Resize.connect([&f, &rolledUp] {
      constexpr win32::LONG_PTR kFrame = win32::WS_THICKFRAME | win32::WS_MINIMIZEBOX | win32::WS_MAXIMIZEBOX;
      const win32::LONG_PTR style = win32::GetWindowLong(f.hWnd(), win32::GWL_STYLE);
      win32::SetWindowLong(f.hWnd(), win32::GWL_STYLE, f.Height() <= rolledUp ? style & ~kFrame : style | kFrame);
      win32::DrawMenuBar(f.hWnd());
    });
    f.Move(1500, 1500, 6000, full);
    win32::SetWindowLong(f.hWnd(), win32::GWL_HWNDPARENT, ide.hWnd());
    f.Show();
    // Framed: the window manager's frame is on the window and the toolkit has the same outer rectangle.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
          return onScreen(f).height() == full / 15 && extents(f).size() == 4 &&
                 f.window()->frameGeometry() == onScreen(f) && f.Height() == full;
        },
        5000))
        << "not framed";
    const std::vector<uint32_t> fullFrame = extents(f);
    // The caption's height: the frame with its sizing border around a client area one pixel high.
    rolledUp = int(fullFrame[2] + fullFrame[3] + 1) * 15;
    ASSERT_LE(rolledUp, rolledUpAtMost);
    // The frame's top-left corner on the screen stays where it is, rolled up and back, round after round.
    const QPoint corner = onScreen(f).topLeft();
    for (int round = 0; round < 20; ++round) {
      SCOPED_TRACE(round);
      f.setHeight(rolledUp);
      // The desktop frames the window anew once it hears that the window cannot be sized.
      (void)QTest::qWaitFor([&] { return extents(f) != fullFrame && onScreen(f).height() * 15 == rolledUp; }, 3000);
      QTest::qWait(200);
      EXPECT_NE(extents(f), fullFrame) << "framed with its sizing border rolled up";
      EXPECT_EQ(onScreen(f).height() * 15, rolledUp);
      EXPECT_EQ(f.Height(), rolledUp);
      EXPECT_EQ(onScreen(f).topLeft(), corner) << "rolled up";
      f.setHeight(full);
      (void)QTest::qWaitFor([&] { return extents(f) == fullFrame && onScreen(f).height() == full / 15; }, 3000);
      QTest::qWait(200);
      EXPECT_EQ(extents(f), fullFrame) << "no sizing border at full height";
      EXPECT_FALSE(desktop::frameOffer(f.window()).fixedSize) << "the user cannot size it at full height";
      EXPECT_EQ(onScreen(f).height(), full / 15);
      EXPECT_EQ(f.Height(), full);
      EXPECT_EQ(onScreen(f).topLeft(), corner) << "back at full height";
    }
    Forms::Unload(f);
    flushDeletes();
  }
  Forms::Unload(ide);
  flushDeletes();
#endif
}

// The desktop's task bar leaves out a form not shown in the task bar and a tool window, as the window's state read
// from the X server says, at its first show and when shown again after the window manager forgot that state with
// the hidden window; a form shown in the task bar stays in it, and a window that asks for its place in the task bar
// through its extended style gets it on its next show.
TEST_F(FormsTest, AFormNotShownInTheTaskBarIsLeftOutOfItOnTheDesktop) {
  if (QGuiApplication::platformName() != QLatin1String("xcb")) GTEST_SKIP() << "the task bar needs a window manager";
#ifndef VYX_HAVE_XCB
  GTEST_SKIP() << "built without xcb: no window state to read";
#else
  Forms::Register<Frm_Test>(QStringLiteral("Frm_Test"));
  const auto leftOut = [](Form& f) {
    using namespace vyxtest::desktop;
    const auto states = windowProperty(xcb_window_t(f.window()->winId()), atom("_NET_WM_STATE"), XCB_ATOM_ATOM);
    return std::find(states.begin(), states.end(), atom("_NET_WM_STATE_SKIP_TASKBAR")) != states.end();
  };
  struct Case {
    const char* name;
    int borderStyle;
    bool showInTaskbar;
    bool leftOut;
  };
  const Case cases[] = {
      {"sizable window in the task bar", 2, true, false},
      {"sizable window not in the task bar", 2, false, true},
      {"fixed dialog not in the task bar", 3, false, true},
      {"fixed tool window", 4, true, true},
      {"sizable tool window", 5, true, true},
      {"borderless window not in the task bar", 0, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto& f = Forms::Get<Frm_Test>(QStringLiteral("Frm_Test"));
    f.setBorderStyle(c.borderStyle);
    f.setShowInTaskbar(c.showInTaskbar);
    f.Move(1500, 1500, 4500, 3000);
    for (const char* when : {"first show", "shown again"}) {
      SCOPED_TRACE(when);
      f.Show();
      ASSERT_TRUE(QTest::qWaitForWindowExposed(f.window()));
      QTest::qWait(200);
      EXPECT_EQ(leftOut(f), c.leftOut);
      f.Hide();
      ASSERT_TRUE(QTest::qWaitFor([&f] { return !f.window()->isVisible(); }, 3000));
      QTest::qWait(200);
    }
    if (c.leftOut) {
      win32::SetWindowLong(f.hWnd(), win32::GWL_EXSTYLE,
                           win32::LONG_PTR(win32::GetWindowLong(f.hWnd(), win32::GWL_EXSTYLE) | win32::WS_EX_APPWINDOW));
      f.Show();
      ASSERT_TRUE(QTest::qWaitForWindowExposed(f.window()));
      QTest::qWait(200);
      EXPECT_FALSE(leftOut(f)) << "asked for its place in the task bar";
    }
    Forms::Unload(f);
    flushDeletes();
  }
#endif
}

namespace {
// Runs a step when the window comes up, before the window system shows it.
class OnShow : public QObject {
 public:
  OnShow(QWidget* w, std::function<void()> step) : QObject(w), step_(std::move(step)) { w->installEventFilter(this); }

 protected:
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::Show && !e->spontaneous()) step_();
    return false;
  }

 private:
  std::function<void()> step_;
};
}  // namespace

// A form placed before or as it first shows stands with its outer frame at the place given, as the window manager frames
// it (read from the X server): a fixed tool window and a sizable window, each the first of its kind on the screen and
// again once one of its kind was framed before, moved with and without a size, with no owner and with an owner given
// through the window system before the move (as the tool windows of the IDE take it at their loading), moved by its
// own Resize handler as the first show sizes it (as a window that sizes itself to its text does), and moved through
// the window system as it comes up (as a dialog centred on its owner at its show is).
TEST_F(FormsTest, AFormPlacedBeforeOrAsItFirstShowsHasItsFrameAtThePlaceGiven) {
  if (QGuiApplication::platformName() != QLatin1String("xcb")) GTEST_SKIP() << "framing needs a window manager";
#ifndef VYX_HAVE_XCB
  GTEST_SKIP() << "built without xcb: no frame to read";
#else
  Form& ide = showOwnerOfTheTestForm();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(ide.window()));
  struct Case {
    const char* name;
    int borderStyle;
    QPoint at;  // pixels
    bool sized;
    bool owned;
    enum How { BeforeTheShow, ByItsResize, AtItsShow } how;
  };
  const Case cases[] = {
      {"fixed tool window, the first of its kind", 4, QPoint(300, 260), true, false, Case::BeforeTheShow},
      {"fixed tool window again", 4, QPoint(364, 359), true, false, Case::BeforeTheShow},
      {"fixed tool window without a size", 4, QPoint(120, 90), false, false, Case::BeforeTheShow},
      {"fixed tool window owned by the IDE", 4, QPoint(364, 639), true, true, Case::BeforeTheShow},
      {"fixed tool window owned by the IDE without a size", 4, QPoint(116, 473), false, true, Case::BeforeTheShow},
      {"fixed tool window moved by its Resize at the first show", 4, QPoint(364, 659), true, true, Case::ByItsResize},
      {"fixed tool window moved by its Resize again", 4, QPoint(117, 493), true, true, Case::ByItsResize},
      {"fixed tool window moved through the window system at its show", 4, QPoint(181, 222), false, true,
       Case::AtItsShow},
      {"sizable window", 2, QPoint(200, 140), true, false, Case::BeforeTheShow},
      {"sizable window owned by the IDE", 2, QPoint(260, 180), true, true, Case::BeforeTheShow},
      {"sizable window moved by its Resize at the first show", 2, QPoint(300, 220), true, false, Case::ByItsResize},
      {"sizable window moved through the window system at its show", 2, QPoint(240, 160), false, true,
       Case::AtItsShow},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto& f = Forms::Get<Frm_Test>(QStringLiteral("Frm_Test"));
    f.setBorderStyle(c.borderStyle);
    if (c.owned) win32::SetWindowLong(f.hWnd(), win32::GWL_HWNDPARENT, ide.hWnd());
    const auto move = [&f, &c] {
      if (c.sized) f.Move(c.at.x() * 15, c.at.y() * 15, 6000, 3000);
      else f.Move(c.at.x() * 15, c.at.y() * 15);
    };
    bool moving = false;
    if (c.how == Case::ByItsResize) {
      f.Resize.connect([&] {
        if (moving) return;
        moving = true;
        move();
        moving = false;
      });
    } else if (c.how == Case::AtItsShow) {
      new OnShow(f.window(), [&f, &c] {
        win32::SetWindowPos(f.hWnd(), 0, c.at.x(), c.at.y(), 0, 0,
                            win32::SWP_NOSIZE | win32::SWP_NOZORDER | win32::SWP_NOACTIVATE);
      });
    } else {
      move();
    }
    f.Show();
    ASSERT_TRUE(vyxtest::desktop::waitSettledOnScreen(f.window())) << "not framed as the program has it";
    const QRect frame = vyxtest::desktop::frameOnScreen(f.window());
    ASSERT_NE(frame.size(), f.window()->size()) << "not framed";
    EXPECT_EQ(frame.topLeft(), c.at);
    EXPECT_EQ(QPoint(f.Left(), f.Top()), c.at * 15);
    if (c.sized) {
      EXPECT_EQ(frame.size(), QSize(400, 200));
    }
    Forms::Unload(f);
    flushDeletes();
  }
#endif
}

// A modal form comes to the front of the program's windows and stays above them while it is shown: above the IDE
// and above the tool windows the IDE owns, also when the IDE is brought forward meanwhile. It does so with no owner,
// with the owner Show gives it, and with the owner it took itself before showing (as a message box does).
TEST_F(FormsTest, AModalFormStaysAboveTheIdeAndItsToolWindows) {
  struct Named : Form {
    explicit Named(const QString& name) : Form(name) {}
  };
  for (const char* n : {"Frm_Ide", "Frm_Tool", "Frm_Dialog"}) {
    const QString name = QString::fromLatin1(n);
    Forms::Register(name, [name] { return std::make_unique<Named>(name); });
  }
  const bool onX11 = QGuiApplication::platformName() == QLatin1String("xcb");
  const auto framed = [onX11](Form& f) {
    if (!onX11) return;
#ifdef VYX_HAVE_XCB
    ASSERT_TRUE(vyxtest::desktop::waitSettledOnScreen(f.window())) << "not framed as the program has it";
#else
    ASSERT_TRUE(QTest::qWaitForWindowExposed(f.window()));
#endif
  };
  Form& ide = Forms::Get(QStringLiteral("Frm_Ide"));
  ide.Move(0, 0, 12000, 9000);
  ide.Show();
  framed(ide);
  Form& tool = Forms::Get(QStringLiteral("Frm_Tool"));
  tool.Move(3000, 1500, 6000, 6000);
  win32::SetWindowLong(tool.hWnd(), win32::GWL_HWNDPARENT, ide.hWnd());
  tool.Show();
  framed(tool);

  enum class Owner { None, GivenByShow, TakenBeforeShow };
  for (const Owner owner : {Owner::None, Owner::GivenByShow, Owner::TakenBeforeShow}) {
    const int which = int(owner);
    Form& dialog = Forms::Get(QStringLiteral("Frm_Dialog"));
    dialog.setBorderStyle(4);
    dialog.Move(4500, 3000, 4000, 2000);
    if (owner == Owner::TakenBeforeShow) win32::SetWindowLong(dialog.hWnd(), win32::GWL_HWNDPARENT, ide.hWnd());
    bool ran = false;
    setModalRunner([&](Form& m) {
      ran = true;
      framed(m);
#ifdef VYX_HAVE_XCB
      if (onX11) {
        EXPECT_TRUE(vyxtest::desktop::stackedAbove(m.window(), tool.window())) << "owner case " << which;
        EXPECT_TRUE(vyxtest::desktop::stackedAbove(m.window(), ide.window())) << "owner case " << which;
        // A click into the IDE brings the IDE forward with the tool windows it owns: the dialog stays in front.
        vyxtest::desktop::bringToFront(ide.window());
        EXPECT_TRUE(vyxtest::desktop::stackedAbove(m.window(), tool.window())) << "owner case " << which;
        EXPECT_TRUE(vyxtest::desktop::stackedAbove(m.window(), ide.window())) << "owner case " << which;
      }
#endif
      m.Hide();
    });
    dialog.Show(1, owner == Owner::GivenByShow ? &ide : nullptr);
    EXPECT_TRUE(ran) << "owner case " << which;
    setModalRunner({});
    Forms::Unload(dialog);
    flushDeletes();
  }
}

// A modal form shown with no owner while the keyboard is in a main window that stands apart from the program's other
// windows (the Access window beside the IDE), activated by a click on its caption, comes above that window, which the
// program's other windows do not stay above, and stays above it when the user clicks it on its caption again.
TEST_F(FormsTest, AModalFormWithoutAnOwnerStaysAboveTheMainWindowThatHadTheKeyboard) {
#ifndef VYX_HAVE_XCB
  GTEST_SKIP() << "built without xcb: no input from the X server";
#else
  if (QGuiApplication::platformName() != QLatin1String("xcb")) GTEST_SKIP() << "needs a window manager";
  using namespace vyxtest::desktop;
  struct Named : Form {
    explicit Named(const QString& name) : Form(name) {}
  };
  for (const char* n : {"Frm_Ide", "Frm_Access", "Frm_Notice"}) {
    const QString name = QString::fromLatin1(n);
    Forms::Register(name, [name] { return std::make_unique<Named>(name); });
  }
  Form& ide = Forms::Get(QStringLiteral("Frm_Ide"));
  ide.Move(0, 0, 9000, 7000);
  ide.Show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(ide.window()));
  Form& access = Forms::Get(QStringLiteral("Frm_Access"));
  win32::standApart(access.window());
  access.Move(4500, 3000, 12000, 8000);
  access.Show();
  ASSERT_TRUE(vyxtest::desktop::waitSettledOnScreen(access.window())) << "not framed as the program has it";
  // A point of Access's caption that no other window of the program covers.
  const auto onCaption = [&]() -> std::optional<QPoint> {
    const QRect frame = frameOnScreen(access.window());
    const int captionY = frame.top() + (access.window()->geometry().top() - frame.top()) / 2;
    const QWidgetList tops = QApplication::topLevelWidgets();
    for (int x = frame.left() + 40; x < frame.right() - 120; x += 10) {
      const QPoint p(x, captionY);
      if (std::none_of(tops.cbegin(), tops.cend(), [&](QWidget* w) {
            return w != access.window() && w->isVisible() && frameOnScreen(w).contains(p);
          }))
        return p;
    }
    return std::nullopt;
  };
  const std::optional<QPoint> caption = onCaption();
  ASSERT_TRUE(caption) << "Access's caption is all covered";
  ASSERT_TRUE(clickAt(*caption));
  ASSERT_TRUE(QTest::qWaitFor([&] { return activeWindow() == quint32(access.window()->winId()); }, 3000))
      << "Access did not become the active window";
  ASSERT_TRUE(QTest::qWaitFor([&] { return stackedAbove(access.window(), ide.window()); }, 3000));

  Form& notice = Forms::Get(QStringLiteral("Frm_Notice"));
  notice.setBorderStyle(3);
  notice.Move(6000, 4500, 4500, 2400);  // over Access
  bool ran = false;
  setModalRunner([&](Form& m) {
    ran = true;
    EXPECT_TRUE(QTest::qWaitForWindowExposed(m.window()));
    EXPECT_TRUE(QTest::qWaitFor([&] { return stackedAbove(m.window(), access.window()); }, 3000))
        << "the modal form shows beneath Access";
    // Access clicked on its caption again: the form waiting for its answer stays above it.
    if (const std::optional<QPoint> again = onCaption()) {
      EXPECT_TRUE(clickAt(*again));
      ASSERT_TRUE(desktopSettled()) << "the desktop did not settle after the click";
      EXPECT_TRUE(stackedAbove(m.window(), access.window())) << "Access came above the modal form";
    } else {
      ADD_FAILURE() << "Access's caption is all covered by the modal form";
    }
    // Access raised by the program, which takes no activation the modal form could answer: the form comes along.
    access.window()->raise();
    ASSERT_TRUE(desktopSettled()) << "the desktop did not settle after the raise";
    EXPECT_TRUE(stackedAbove(m.window(), access.window())) << "Access raised came above the modal form";
    m.Hide();
  });
  notice.Show(1);
  setModalRunner({});
  EXPECT_TRUE(ran);
  Forms::Unload(notice);
  flushDeletes();
#endif
}

// A form shown modeless is activated by its Show, as the window system activates a window it shows, also when the
// program brings another window to the front right after, before the desktop got round to activating the form (the
// code window keeping the keyboard): the form has its Activate, as the foreground window, before that window takes
// the activation, which deactivates the form once; the desktop ends with the other window active.
TEST_F(FormsTest, AFormShownIsActivatedAlsoWhenAnotherWindowIsBroughtForwardRightAfter) {
  struct Named : Form {
    explicit Named(const QString& name) : Form(name) {}
  };
  for (const char* n : {"Frm_Ide", "Frm_Tool"}) {
    const QString name = QString::fromLatin1(n);
    Forms::Register(name, [name] { return std::make_unique<Named>(name); });
  }
  const bool onX11 = QGuiApplication::platformName() == QLatin1String("xcb");
  Form& ide = Forms::Get(QStringLiteral("Frm_Ide"));
  ide.Move(0, 0, 12000, 9000);
  ide.Show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(ide.window()));
  ASSERT_TRUE(QTest::qWaitFor([&] { return ide.window()->isActiveWindow(); }, 3000));
  Form& tool = Forms::Get(QStringLiteral("Frm_Tool"));
  tool.setBorderStyle(5);
  tool.Move(3000, 1500, 6000, 4000);
  win32::SetWindowLong(tool.hWnd(), win32::GWL_HWNDPARENT, ide.hWnd());
  struct Seen {
    int activations = 0, deactivations = 0;
    bool inFrontAtActivate = false;
  };
  const auto seen = std::make_shared<Seen>();
  const win32::HWND toolWindow = tool.hWnd();
  tool.Activate.connect([seen, toolWindow] {
    ++seen->activations;
    seen->inFrontAtActivate = win32::GetForegroundWindow() == toolWindow;
  });
  tool.Deactivate.connect([seen] { ++seen->deactivations; });
#ifdef VYX_HAVE_XCB
  // The pointer away from both windows, as when keys open the window: a window the desktop activates under the
  // pointer is the user's click.
  if (onX11) {
    ASSERT_TRUE(vyxtest::desktop::moveTo(QGuiApplication::primaryScreen()->geometry().bottomRight() - QPoint(2, 2)));
  }
#endif
  tool.Show();
  QCoreApplication::processEvents();
  win32::SetForegroundWindow(ide.hWnd());
  EXPECT_EQ(seen->activations, 1) << "no activation before the other window's";
  EXPECT_TRUE(seen->inFrontAtActivate);
  EXPECT_TRUE(QTest::qWaitFor([&] { return seen->deactivations == 1 && ide.window()->isActiveWindow(); }, 3000))
      << "the other window's activation did not deactivate the form";
#ifdef VYX_HAVE_XCB
  if (onX11) {
    ASSERT_TRUE(QTest::qWaitForWindowExposed(tool.window()));
    EXPECT_TRUE(QTest::qWaitFor([&] { return vyxtest::desktop::activeWindow() == quint32(ide.window()->winId()); }, 3000));
  }
#endif
  EXPECT_EQ(win32::GetForegroundWindow(), ide.hWnd());
  EXPECT_EQ(seen->activations, 1);
  EXPECT_EQ(seen->deactivations, 1);
}

// Alt+F4 closes the active window itself: a tool window owned by the IDE that holds the keyboard closes as its close
// box would close it (QueryUnload and Unload with the control-menu mode), and the IDE that owns it stays open.
TEST_F(FormsTest, AltF4ClosesTheActiveToolWindowAndLeavesItsOwnerOpen) {
  if (QGuiApplication::platformName() != QLatin1String("xcb")) GTEST_SKIP() << "needs a window manager";
#ifndef VYX_HAVE_XCB
  GTEST_SKIP() << "built without xcb: no input from the X server";
#else
  struct Named : Form {
    explicit Named(const QString& name) : Form(name) {}
  };
  for (const char* n : {"Frm_Ide", "Frm_Tool"}) {
    const QString name = QString::fromLatin1(n);
    Forms::Register(name, [name] { return std::make_unique<Named>(name); });
  }
  Form& ide = Forms::Get(QStringLiteral("Frm_Ide"));
  ide.Move(0, 0, 12000, 9000);
  ide.Show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(ide.window()));
  Form& tool = Forms::Get(QStringLiteral("Frm_Tool"));
  tool.setBorderStyle(5);
  tool.Move(3000, 1500, 6000, 4000);
  win32::SetWindowLong(tool.hWnd(), win32::GWL_HWNDPARENT, ide.hWnd());
  // Counted apart from the test's frame: the forms still loaded at its end unload after it.
  const auto ideUnloads = std::make_shared<int>(0), toolMode = std::make_shared<int>(-1);
  ide.QueryUnload.connect([ideUnloads](int&, int) { ++*ideUnloads; });
  tool.QueryUnload.connect([toolMode](int&, int mode) { *toolMode = mode; });
  tool.Show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(tool.window()));
  vyxtest::desktop::bringToFront(tool.window());
  ASSERT_TRUE(QTest::qWaitFor([&] { return vyxtest::desktop::activeWindow() == quint32(tool.window()->winId()); }, 3000))
      << "the tool window is not the active window";
  ASSERT_TRUE(vyxtest::desktop::pressChord({0xffe9 /* Alt_L */, 0xffc1 /* F4 */}));
  EXPECT_TRUE(QTest::qWaitFor([] { return !Forms::Find(QStringLiteral("Frm_Tool")); }, 3000)) << "the tool window is open";
  EXPECT_EQ(*toolMode, vbFormControlMenu);
  EXPECT_NE(Forms::Find(QStringLiteral("Frm_Ide")), nullptr);
  EXPECT_TRUE(ide.Visible());
  EXPECT_EQ(*ideUnloads, 0);
#endif
}

// A message box shown modally over a modal dialog, without an owner of its own or owned by the IDE as the program's
// message box is, stands above the dialog; while it is up a click on a tool window of the IDE raises no window over
// the dialog: the dialog stays above every other window of the program until it is answered. So whichever window
// was active when the dialog was asked for.
TEST_F(FormsTest, AMessageBoxOverAModalDialogKeepsTheDialogAboveTheOtherWindows) {
  if (QGuiApplication::platformName() != QLatin1String("xcb")) GTEST_SKIP() << "stacking needs a window manager";
#ifndef VYX_HAVE_XCB
  GTEST_SKIP() << "built without xcb: no input from the X server";
#else
  struct Named : Form {
    explicit Named(const QString& name) : Form(name) {}
  };
  for (const char* n : {"Frm_Ide", "Frm_Tool", "Frm_Editor", "Frm_Box"}) {
    const QString name = QString::fromLatin1(n);
    Forms::Register(name, [name] { return std::make_unique<Named>(name); });
  }
  const auto framed = [](Form& f) {
    ASSERT_TRUE(vyxtest::desktop::waitSettledOnScreen(f.window())) << "not framed as the program has it";
  };
  Form& ide = Forms::Get(QStringLiteral("Frm_Ide"));
  ide.Move(0, 0, 15000, 12000);
  ide.Show();
  framed(ide);
  Form& tool = Forms::Get(QStringLiteral("Frm_Tool"));
  tool.Move(6000, 300, 9000, 9000);
  win32::SetWindowLong(tool.hWnd(), win32::GWL_HWNDPARENT, ide.hWnd());
  tool.Show();
  framed(tool);

  struct Case {
    const char* what;
    Form* activeBefore;  // the window active when the dialog is asked for
    bool boxOwnedByTheIde;
  };
  const Case cases[] = {
      {"asked from the tool window, a box without an owner", &tool, false},
      {"asked from the tool window, a box owned by the IDE", &tool, true},
      {"asked from the IDE, a box without an owner", &ide, false},
      {"asked from the IDE, a box owned by the IDE", &ide, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    vyxtest::desktop::bringToFront(c.activeBefore->window());
    Form& editor = Forms::Get(QStringLiteral("Frm_Editor"));
    editor.setBorderStyle(2);
    editor.Move(3000, 3000, 9000, 6000);
    bool answered = false;
    setModalRunner([&](Form& m) {
      framed(m);
      if (&m == &editor) {
        EXPECT_TRUE(vyxtest::desktop::stackedAbove(editor.window(), tool.window())) << "the dialog alone";
        Form& box = Forms::Get(QStringLiteral("Frm_Box"));
        box.setBorderStyle(3);
        box.Move(6000, 5000, 4500, 1800);
        if (c.boxOwnedByTheIde) win32::SetWindowLong(box.hWnd(), win32::GWL_HWNDPARENT, ide.hWnd());
        win32::SetWindowPos(box.hWnd(), win32::HWND_TOPMOST, 0, 0, 0, 0, win32::SWP_NOMOVE | win32::SWP_NOSIZE);
        box.Show(1);
        Forms::Unload(box);
        m.Hide();
        return;
      }
      EXPECT_TRUE(vyxtest::desktop::stackedAbove(m.window(), editor.window()));
      EXPECT_TRUE(vyxtest::desktop::stackedAbove(editor.window(), tool.window()));
      // A click on the part of the tool window the dialog leaves free.
      const QRect free = tool.window()->frameGeometry();
      ASSERT_TRUE(vyxtest::desktop::clickAt(QPoint(free.right() - 40, free.bottom() - 40)));
      ASSERT_TRUE(vyxtest::desktop::desktopSettled()) << "the desktop did not settle after the click";
      EXPECT_TRUE(vyxtest::desktop::stackedAbove(editor.window(), tool.window())) << "after a click on the tool window";
      EXPECT_TRUE(vyxtest::desktop::stackedAbove(m.window(), editor.window())) << "after a click on the tool window";
      answered = true;
      m.Hide();
    });
    editor.Show(1);
    EXPECT_TRUE(answered);
    setModalRunner({});
    Forms::Unload(editor);
    flushDeletes();
    ASSERT_TRUE(vyxtest::desktop::desktopSettled());
  }
#endif
}

// A modal chain three deep: a window owned by the IDE, a modal dialog that window opened, and a common dialog the
// modal dialog asked for (the folder dialog, a message box). A click on the window the chain starts from, or on the
// IDE beneath, brings the chain forward with the common dialog on top and each window above the one it belongs to:
// the modal dialog never drops below the window that opened it while the common dialog is up.
TEST_F(FormsTest, AModalChainThreeDeepKeepsItsOrderWhenTheUserClicksTheWindowsBeneath) {
  if (QGuiApplication::platformName() != QLatin1String("xcb")) GTEST_SKIP() << "stacking needs a window manager";
#ifndef VYX_HAVE_XCB
  GTEST_SKIP() << "built without xcb: no input from the X server";
#else
  struct Named : Form {
    explicit Named(const QString& name) : Form(name) {}
  };
  win32::WindowRegistry::instance().watchApplication();  // as the program's message hook has it
  for (const char* n : {"Frm_Ide", "Frm_Diff", "Frm_Command"}) {
    const QString name = QString::fromLatin1(n);
    Forms::Register(name, [name] { return std::make_unique<Named>(name); });
  }
  const auto exposed = [](QWidget* w) {
    ASSERT_TRUE(vyxtest::desktop::waitSettledOnScreen(w)) << "not framed as the program has it";
  };
  Form& ide = Forms::Get(QStringLiteral("Frm_Ide"));
  ide.Move(0, 0, 15000, 12000);
  ide.Show();
  exposed(ide.window());
  Form& diff = Forms::Get(QStringLiteral("Frm_Diff"));
  diff.setBorderStyle(2);
  diff.Move(1500, 1500, 10500, 9750);
  win32::SetWindowLong(diff.hWnd(), win32::GWL_HWNDPARENT, ide.hWnd());
  diff.Show();
  exposed(diff.window());

  // A point of the window's frame that none of the windows given covers.
  const auto freePointOf = [](QWidget* target, std::initializer_list<QWidget*> over) -> std::optional<QPoint> {
    const QRect frame = vyxtest::desktop::frameOnScreen(target).adjusted(10, 10, -10, -10);
    for (int y = frame.bottom(); y > frame.top(); y -= 10)
      for (int x = frame.right(); x > frame.left(); x -= 10)
        if (std::none_of(over.begin(), over.end(),
                         [&](QWidget* w) { return vyxtest::desktop::frameOnScreen(w).contains(QPoint(x, y)); }))
          return QPoint(x, y);
    return std::nullopt;
  };
  enum class Common { Folder, Message };
  for (const Common common : {Common::Folder, Common::Message}) {
    SCOPED_TRACE(common == Common::Folder ? "the folder dialog" : "a message box");
    vyxtest::desktop::bringToFront(diff.window());
    Form& command = Forms::Get(QStringLiteral("Frm_Command"));
    command.setBorderStyle(3);
    command.Move(3000, 2250, 6000, 3750);
    bool checked = false;
    setModalRunner([&](Form& m) {
      exposed(m.window());
      // What the case looks at while the common dialog is up: it closes the dialog itself once it is done.
      const auto look = [&](QWidget* dialog) {
        ASSERT_TRUE(vyxtest::desktop::waitSettledOnScreen(dialog))
            << "not framed as the program has it: " << vyxtest::desktop::frameSeen(dialog);
        const auto inOrder = [&] {
          return vyxtest::desktop::stackedAbove(dialog, m.window()) &&
                 vyxtest::desktop::stackedAbove(m.window(), diff.window()) &&
                 vyxtest::desktop::stackedAbove(diff.window(), ide.window());
        };
        EXPECT_TRUE(inOrder()) << "as the common dialog opened";
        const struct {
          const char* what;
          QWidget* clicked;
        } clicks[] = {{"the window that opened the modal dialog", diff.window()},
                      {"the IDE", ide.window()},
                      {"the window that opened the modal dialog again", diff.window()}};
        for (const auto& click : clicks) {
          const std::optional<QPoint> at =
              click.clicked == ide.window() ? freePointOf(ide.window(), {diff.window(), m.window(), dialog})
                                            : freePointOf(diff.window(), {m.window(), dialog});
          ASSERT_TRUE(at.has_value()) << click.what << ": covered whole";
          ASSERT_TRUE(vyxtest::desktop::clickAt(*at));
          ASSERT_TRUE(vyxtest::desktop::desktopSettled()) << "the desktop did not settle after the click";
          EXPECT_TRUE(QTest::qWaitFor(inOrder, 3000)) << "after a click on " << click.what;
        }
        checked = true;
      };
      QTimer::singleShot(0, [&] {
        QPointer<QWidget> dialog;
        const bool up = QTest::qWaitFor([&] {
          dialog = QApplication::activeModalWidget();
          return dialog && dialog != m.window();
        }, 5000);
        ASSERT_TRUE(up) << "the common dialog did not open";
        dialog->setProperty("vyxHeldByTheCase", true);
        look(dialog);
        if (auto* d = qobject_cast<QDialog*>(dialog.data())) d->reject();
      });
      if (common == Common::Folder) {
        win32::BROWSEINFO bi;
        bi.hwndOwner = m.hWnd();
        bi.lpszTitle = QStringLiteral("a folder");
        bi.ulFlags = win32::BIF_RETURNONLYFSDIRS | win32::BIF_NEWDIALOGSTYLE;
        win32::SHBrowseForFolder(bi);
      } else {
        win32::MessageBox(m.hWnd(), QStringLiteral("a message"), QStringLiteral("Vyx"), win32::MB_OK);
      }
      m.Hide();
    });
    command.Show(1, &diff);
    EXPECT_TRUE(checked);
    setModalRunner({});
    Forms::Unload(command);
    flushDeletes();
    ASSERT_TRUE(vyxtest::desktop::desktopSettled());
  }
#endif
}

// The form's Resize event comes whenever it is minimised or restored from minimised (the window keeps its size then),
// once each time, with WindowState already telling the new state; a maximise comes with its resize.
TEST_F(FormsTest, MinimisingAndRestoringRaiseResize) {
  Forms::Register<Frm_Test>(QStringLiteral("Frm_Test"));
  auto& f = Forms::Get<Frm_Test>(QStringLiteral("Frm_Test"));
  f.setBorderStyle(2);
  f.Move(1500, 1500, 6000, 4500);
  f.Show();
  QStringList seen;
  f.Resize.connect([&] { seen << QString::number(f.WindowState()); });
  const auto settle = [&f](int state) {
    EXPECT_TRUE(QTest::qWaitFor([&] { return f.WindowState() == state; }, 3000)) << "state " << state;
    QTest::qWait(QGuiApplication::platformName() == QLatin1String("xcb") ? 300 : 0);
  };
  f.setWindowState(1);
  settle(1);
  EXPECT_EQ(seen, QStringList{QStringLiteral("1")});
  f.setWindowState(0);
  f.Show();
  settle(0);
  EXPECT_EQ(seen, (QStringList{QStringLiteral("1"), QStringLiteral("0")}));
  seen.clear();
  f.setWindowState(2);
  settle(2);
  EXPECT_FALSE(seen.isEmpty());
  EXPECT_EQ(seen.value(seen.size() - 1), QStringLiteral("2"));
  Forms::Unload(f);
  flushDeletes();
}

#ifdef VYX_HAVE_XCB
namespace {
// Notes a release of Ctrl as it reaches the program, before any hook holds it.
struct CtrlReleaseSeen : QObject {
  bool seen = false;
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::KeyRelease && static_cast<QKeyEvent*>(e)->key() == Qt::Key_Control) seen = true;
    return false;
  }
};
}  // namespace
#endif

// Ctrl+E typed through the X server as a hand types it (Ctrl let go right after E) while a box inside a picture box
// has the focus: the form that previews the keys hears E's release once, also when its KeyUp handler runs a long
// step that holds the input meanwhile (Ctrl's release comes during the step and is handed on once it is over, while
// E's release is still on its way up through the box's containers), and then hears Ctrl's release once. The message
// hook hears each key-up once, in the order the keys came up.
TEST_F(FormsTest, AKeyReleasedOnceReachesTheFormsKeyUpOnceWhileItsHandlerHoldsTheInput) {
  if (QGuiApplication::platformName() != QLatin1String("xcb")) GTEST_SKIP() << "needs the X server's own input";
#ifndef VYX_HAVE_XCB
  GTEST_SKIP() << "built without xcb: no input from the X server";
#else
  namespace x = vyxtest::desktop;
  win32::MessageHook::install();
  // The key-ups the hook hears, by key code.
  static QStringList hookHeard;
  hookHeard.clear();
  const win32::HHOOK hook =
      win32::SetWindowsHookEx(win32::WH_GETMESSAGE, [](int code, win32::WPARAM w, win32::LPARAM l) {
        const auto* m = reinterpret_cast<const win32::MSG*>(l);
        if (m && m->message == win32::WM_KEYUP) hookHeard << QStringLiteral("up %1").arg(m->wParam);
        return win32::CallNextHookEx(0, code, w, l);
      });
  Forms::Register<PlainForm>(QStringLiteral("PlainForm"));
  auto& f = Forms::Get<PlainForm>(QStringLiteral("PlainForm"));
  auto& panel = f.add<PictureBox>(QStringLiteral("FPc_Text"));
  panel.Move(100, 100, 5000, 3000);
  auto& view = f.add<RichTextBox>(QStringLiteral("FRt_Code"), &panel);
  view.Move(0, 0, 4500, 2500);
  view.setText(QStringLiteral("Public Const APP_TITLE As String = \"受注管理\""));
  view.setLocked(true);
  f.setKeyPreview(true);
  QStringList heard;
  CtrlReleaseSeen ctrl;
  f.KeyUp.connect([&](int& code, int shift) {
    heard << QStringLiteral("up %1/%2").arg(code).arg(shift);
    if (code != 'E' || shift != 2) return;
    // The step: Ctrl comes up while it runs, and is held until it is over.
    win32::MessageHook::holdInput(true);
    qApp->installEventFilter(&ctrl);
    x::detail::fakeInput(XCB_KEY_RELEASE, x::keycodeOf(0xffe3 /* Control_L */));
    x::detail::roundTrip();
    EXPECT_TRUE(QTest::qWaitFor([&] { return ctrl.seen; }, 5000)) << "Ctrl's release never came";
    qApp->removeEventFilter(&ctrl);
    win32::MessageHook::holdInput(false);
  });
  f.Show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(f.window()));
  x::bringToFront(f.window());
  ASSERT_TRUE(QTest::qWaitFor([&] { return x::activeWindow() == quint32(f.window()->winId()); }, 3000))
      << "the form is not the active window";
  view.SetFocus();
  ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == view.widget(); }, 3000));
  const uint8_t ctrlKey = x::keycodeOf(0xffe3), e = x::keycodeOf('e');
  ASSERT_TRUE(ctrlKey && e && x::detail::fakeInput(XCB_KEY_PRESS, ctrlKey)) << "the X server makes no input";
  x::detail::fakeInput(XCB_KEY_PRESS, e);
  x::detail::fakeInput(XCB_KEY_RELEASE, e);
  x::detail::roundTrip();
  // Ctrl's release handed on once the step is over, and E's on its way up to the form's window meanwhile.
  ASSERT_TRUE(QTest::qWaitFor([&] { return !heard.filter(QStringLiteral("up 17/")).isEmpty(); }, 5000))
      << heard.join(u' ').toStdString();
  EXPECT_EQ(heard.count(QStringLiteral("up 69/2")), 1) << heard.join(u' ').toStdString();
  EXPECT_EQ(heard.filter(QStringLiteral("up 17/")).size(), 1) << heard.join(u' ').toStdString();
  // The hook hears each key-up once too, E's before Ctrl's.
  EXPECT_EQ(hookHeard, (QStringList{"up 69", "up 17"}));
  win32::UnhookWindowsHookEx(hook);
  win32::MessageHook::reset();
#endif
}

namespace {

// A key of the keyboard going down or coming up.
struct Stroke {
  Qt::Key key;
  bool down;
};

// Modifier keys typed in the name box of a form that previews the keys, and what the form and the box hear of them.
struct ModifierCase {
  const char* what;
  std::vector<Stroke> typed;
  std::vector<Stroke> inStep;  // come while F2's KeyDown runs a step that holds the input, handed on after it
  QStringList heard;           // each KeyDown and KeyUp as "down code/shift" or "up code/shift"
};

// The shift state that goes with a KeyDown or KeyUp is that of Shift, Ctrl and Alt as the key leaves them: a
// modifier key's own KeyDown has it down, its own KeyUp has it up again.
const std::vector<ModifierCase>& modifierCases() {
  static const std::vector<ModifierCase> cases = {
      {"Ctrl alone", {{Qt::Key_Control, true}, {Qt::Key_Control, false}}, {}, {"down 17/2", "up 17/0"}},
      {"Shift alone", {{Qt::Key_Shift, true}, {Qt::Key_Shift, false}}, {}, {"down 16/1", "up 16/0"}},
      {"Alt alone", {{Qt::Key_Alt, true}, {Qt::Key_Alt, false}}, {}, {"down 18/4", "up 18/0"}},
      {"Shift let go while Ctrl is held",
       {{Qt::Key_Control, true}, {Qt::Key_Shift, true}, {Qt::Key_Shift, false}, {Qt::Key_Control, false}},
       {},
       {"down 17/2", "down 16/3", "up 16/2", "up 17/0"}},
      {"Ctrl+F2 let go while F2's step holds the input",
       {{Qt::Key_Control, true}, {Qt::Key_F2, true}},
       {{Qt::Key_F2, false}, {Qt::Key_Control, false}},
       {"down 17/2", "down 113/2", "up 113/2", "up 17/0"}},
      {"Shift+F2 let go while F2's step holds the input",
       {{Qt::Key_Shift, true}, {Qt::Key_F2, true}},
       {{Qt::Key_F2, false}, {Qt::Key_Shift, false}},
       {"down 16/1", "down 113/1", "up 113/1", "up 16/0"}},
      {"Alt+F2 let go while F2's step holds the input",
       {{Qt::Key_Alt, true}, {Qt::Key_F2, true}},
       {{Qt::Key_F2, false}, {Qt::Key_Alt, false}},
       {"down 18/4", "down 113/4", "up 113/4", "up 18/0"}},
      {"Ctrl typed while F2's step holds the input",
       {{Qt::Key_F2, true}},
       {{Qt::Key_F2, false}, {Qt::Key_Control, true}, {Qt::Key_Control, false}},
       {"down 113/0", "up 113/0", "down 17/2", "up 17/0"}},
  };
  return cases;
}

// Notes the release of a key as it reaches the program, before any hook holds it.
struct ReleaseSeen : QObject {
  int key = 0;
  bool seen = false;
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::KeyRelease && static_cast<QKeyEvent*>(e)->key() == key) seen = true;
    return false;
  }
};

// Runs each case on Frm_Test, its keys made by `type` (one stroke at a time, in order); `settle` waits until what
// was typed has been heard (up to `count` keys).
void expectModifiersHeard(const std::function<void(const Stroke&)>& type,
                          const std::function<void(const QStringList&, int)>& settle) {
  win32::MessageHook::install();
  // A hook in place, as while the add-in runs: held input is handed on once the step is over.
  const win32::HHOOK hook = win32::SetWindowsHookEx(
      win32::WH_GETMESSAGE, [](int code, win32::WPARAM w, win32::LPARAM l) { return win32::CallNextHookEx(0, code, w, l); });
  Forms::Register<Frm_Test>(QStringLiteral("Frm_Test"));
  auto& f = Forms::Get<Frm_Test>(QStringLiteral("Frm_Test"));
  f.setKeyPreview(true);
  f.Show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(f.window()));
  QApplication::setActiveWindow(f.window());
  f.FTx_Name->widget()->setFocus();
  QStringList form, box;
  const ModifierCase* running = nullptr;
  const auto note = [](QStringList& to, const char* how) {
    return [&to, how](int& code, int shift) { to << QStringLiteral("%1 %2/%3").arg(how).arg(code).arg(shift); };
  };
  f.KeyUp.connect(note(form, "up"));
  f.FTx_Name->KeyDown.connect(note(box, "down"));
  f.FTx_Name->KeyUp.connect(note(box, "up"));
  f.KeyDown.connect([&](int& code, int shift) {
    form << QStringLiteral("down %1/%2").arg(code).arg(shift);
    if (code != 113 || !running || running->inStep.empty()) return;
    // The step: the keys come up while it runs, and are held until it is over.
    win32::MessageHook::holdInput(true);
    ReleaseSeen last;
    last.key = running->inStep.back().key;
    qApp->installEventFilter(&last);
    for (const Stroke& s : running->inStep) type(s);
    EXPECT_TRUE(QTest::qWaitFor([&] { return last.seen; }, 5000)) << "the last release never came";
    qApp->removeEventFilter(&last);
    win32::MessageHook::holdInput(false);
  });
  for (const ModifierCase& c : modifierCases()) {
    SCOPED_TRACE(c.what);
    form.clear();
    box.clear();
    running = &c;
    for (const Stroke& s : c.typed) type(s);
    settle(form, int(c.heard.size()));
    running = nullptr;
    EXPECT_EQ(form, c.heard);
    EXPECT_EQ(box, c.heard);
  }
  win32::UnhookWindowsHookEx(hook);
  win32::MessageHook::reset();
}

}  // namespace

// Modifier keys made as the window system makes them (with the modifiers that were down before each key): the form
// and the box hear each modifier key's KeyUp with that key up in the shift state, also when a step holds the input.
TEST_F(FormsTest, AModifierKeysOwnKeyUpHasItLetGoInTheShiftState) {
  Qt::KeyboardModifiers down;
  const auto modifierOf = [](Qt::Key k) {
    return k == Qt::Key_Shift ? Qt::ShiftModifier
           : k == Qt::Key_Control ? Qt::ControlModifier
           : k == Qt::Key_Alt ? Qt::AltModifier
                              : Qt::NoModifier;
  };
  expectModifiersHeard(
      [&](const Stroke& s) {
        Form* f = Forms::Find(QStringLiteral("Frm_Test"));
        QWindow* w = f ? f->window()->windowHandle() : nullptr;
        ASSERT_TRUE(w);
        qt_handleKeyEvent(w, s.down ? QEvent::KeyPress : QEvent::KeyRelease, s.key, down, QString(), false, 1);
        if (s.down) down |= modifierOf(s.key);
        else down &= ~modifierOf(s.key);
      },
      [](const QStringList&, int) { QCoreApplication::processEvents(); });
}

// The same typed through the X server on the desktop.
TEST_F(FormsTest, AModifierKeysOwnKeyUpTypedOnTheDesktopHasItLetGoInTheShiftState) {
  if (QGuiApplication::platformName() != QLatin1String("xcb")) GTEST_SKIP() << "needs the X server's own input";
#ifndef VYX_HAVE_XCB
  GTEST_SKIP() << "built without xcb: no input from the X server";
#else
  namespace x = vyxtest::desktop;
  const auto keysymOf = [](Qt::Key k) -> uint32_t {
    switch (k) {
      case Qt::Key_Control: return 0xffe3;  // Control_L
      case Qt::Key_Shift: return 0xffe1;    // Shift_L
      case Qt::Key_Alt: return 0xffe9;      // Alt_L
      case Qt::Key_F2: return 0xffbf;
      default: return 0;
    }
  };
  bool brought = false;
  expectModifiersHeard(
      [&](const Stroke& s) {
        if (!brought) {
          Form* f = Forms::Find(QStringLiteral("Frm_Test"));
          ASSERT_TRUE(f);
          x::bringToFront(f->window());
          ASSERT_TRUE(QTest::qWaitFor([&] { return x::activeWindow() == quint32(f->window()->winId()); }, 3000))
              << "the form is not the active window";
          brought = true;
        }
        const uint8_t code = x::keycodeOf(keysymOf(s.key));
        ASSERT_TRUE(code && x::detail::fakeInput(s.down ? XCB_KEY_PRESS : XCB_KEY_RELEASE, code))
            << "the X server makes no input";
        x::detail::roundTrip();
      },
      [](const QStringList& heard, int count) {
        EXPECT_TRUE(QTest::qWaitFor([&] { return heard.size() >= count; }, 5000)) << heard.join(u' ').toStdString();
        QTest::qWait(100);  // nothing more comes
      });
#endif
}

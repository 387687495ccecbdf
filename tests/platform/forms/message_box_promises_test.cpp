// The system's message box over a form, answered by keys the X server makes: the default button answers Enter,
// Cancel answers Esc, and the form has the activation and its control the keyboard again afterwards, as the window
// manager and the application hold them.
#include "forms_fixture.h"

#include "platform/forms/basic_controls.h"
#include "platform/win32/message_box.h"
#include "support/desktop_stacking.h"
#include "support/x_input.h"

#include <QApplication>
#include <QGuiApplication>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <vector>

namespace {

using vb::forms::Form;
using vb::forms::Forms;
using vyxtest::FormsTest;

class Frm_Asking : public Form {
 public:
  Frm_Asking() : Form(QStringLiteral("Frm_Asking")) { FTx_Name = &add<vb::forms::TextBox>(QStringLiteral("FTx_Name")); }
  vb::forms::TextBox* FTx_Name;
};

TEST_F(FormsTest, AMessageBoxAnswersItsKeysAndGivesTheKeyboardBackToTheControlThatHadIt) {
  if (QGuiApplication::platformName() != QLatin1String("xcb")) GTEST_SKIP() << "needs a window manager";
#ifndef VYX_HAVE_XCB
  GTEST_SKIP() << "built without xcb: no input from the X server";
#else
  using namespace vyxtest::desktop;
  constexpr uint32_t kReturn = 0xff0d, kEscape = 0xff1b;
  struct Case {
    const char* name;
    win32::UINT type;
    uint32_t key;
    int answer;
  };
  const Case cases[] = {
      {"OK, Enter", win32::MB_OK, kReturn, win32::IDOK},
      {"OK, Esc: the box has no Cancel, Esc answers OK", win32::MB_OK, kEscape, win32::IDOK},
      {"Yes and No, Enter on the first", win32::MB_YESNO, kReturn, win32::IDYES},
      {"Yes and No with No the default, Enter", win32::MB_YESNO | win32::MB_DEFBUTTON2, kReturn, win32::IDNO},
      {"OK and Cancel, Esc", win32::MB_OKCANCEL, kEscape, win32::IDCANCEL},
      {"Yes, No and Cancel with Cancel the default, Enter", win32::MB_YESNOCANCEL | win32::MB_DEFBUTTON3, kReturn,
       win32::IDCANCEL},
      {"Yes, No and Cancel, Esc", win32::MB_YESNOCANCEL | win32::MB_ICONQUESTION, kEscape, win32::IDCANCEL},
  };
  Forms::Register<Frm_Asking>(QStringLiteral("Frm_Asking"));
  auto& f = Forms::Get<Frm_Asking>(QStringLiteral("Frm_Asking"));
  f.Move(600, 600, 6000, 4000);
  f.Show();
  const auto formActive = [&f] {
    return QTest::qWaitFor([&f] { return activeWindow() == quint32(f.window()->winId()); }, 5000);
  };
  ASSERT_TRUE(formActive()) << "the form never became the active window";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    f.FTx_Name->SetFocus();
    ASSERT_TRUE(QTest::qWaitFor([&f] { return QApplication::focusWidget() == f.FTx_Name->widget(); }, 3000));
    bool boxActive = false;
    // The key is pressed once the box is up and the window manager holds it active.
    QTimer::singleShot(0, [&] {
      QWidget* box = nullptr;
      boxActive = QTest::qWaitFor([&] {
        box = QApplication::activeModalWidget();
        return box && activeWindow() == quint32(box->winId());
      }, 5000);
      typeKeys({c.key});
    });
    const int answer =
        win32::MessageBox(f.hWnd(), QStringLiteral("続けますか?"), QStringLiteral("確認"), c.type);
    EXPECT_TRUE(boxActive) << "the message box was not the active window";
    EXPECT_EQ(answer, c.answer);
    EXPECT_TRUE(formActive()) << "the form is not the active window again; the window manager names "
                              << activeWindow();
    EXPECT_TRUE(QTest::qWaitFor([&f] { return QApplication::focusWidget() == f.FTx_Name->widget(); }, 3000))
        << "the text box does not have the keyboard again";
  }
  Forms::Unload(f);
  flushDeletes();
#endif
}

}  // namespace

#include "forms_fixture.h"

#include "platform/forms/bars.h"
#include "platform/forms/basic_controls.h"
#include "platform/forms/list_view.h"
#include "platform/forms/rich_text_box.h"
#include "platform/win32/window_registry.h"

using namespace vb::forms;
using vyxtest::FormsTest;
using vyxtest::PlainForm;

TEST_F(FormsTest, ControlsAnswerTheWindowMessagesTheSystemSends) {
  Forms::Register<PlainForm>(QStringLiteral("PlainForm"));
  Form& f = Forms::Get(QStringLiteral("PlainForm"));
  f.Move(0, 0, 9000, 6000);
  auto& lv = f.add<ListView>(QStringLiteral("FLv_Value"));
  lv.Move(0, 0, 6000, 3000);
  lv.ColumnHeaders().Add(std::nullopt, {}, QStringLiteral("名前"));
  for (int i = 0; i < 300; ++i) lv.ListItems().Add(std::nullopt, {}, QString::number(i));
  auto& cb = f.add<ComboBox>(QStringLiteral("FCb_Kind"));
  for (const char* s : {"a", "b", "c"}) cb.AddItem(QString::fromLatin1(s));
  int clicks = 0;
  cb.Click.connect([&] { ++clicks; });
  auto& sb = f.add<StatusBar>(QStringLiteral("FSb_Info"));
  auto& rt = f.add<RichTextBox>(QStringLiteral("FRt_Result"));
  rt.Move(0, 3000, 6000, 1500);
  QString lines;
  for (int i = 0; i < 300; ++i) lines += QStringLiteral("line\r\n");
  rt.setText(lines);
  f.Show();
  lv.ListItems().Item(200).EnsureVisible();

  EXPECT_EQ(win32::SendMessage(lv.hWnd(), 0x1027, 0, 0), lv.GetTopIndex());  // LVM_GETTOPINDEX
  EXPECT_GT(lv.GetTopIndex(), 0);
  EXPECT_EQ(win32::SendMessage(lv.hWnd(), 0x1028, 0, 0), lv.GetCountPerPage());  // LVM_GETCOUNTPERPAGE
  EXPECT_EQ(win32::SendMessage(cb.hWnd(), 0x014E, 2, 0), 2);  // CB_SETCURSEL selects without a Click
  EXPECT_EQ(cb.ListIndex(), 2);
  EXPECT_EQ(win32::SendMessage(cb.hWnd(), 0x014E, 7, 0), -1);
  EXPECT_EQ(cb.ListIndex(), -1);
  EXPECT_EQ(clicks, 0);
  EXPECT_EQ(win32::SendMessage(cb.hWnd(), 0x0154, 0, 0), cb.ItemHeight());
  // CB_GETDROPPEDSTATE tells whether the list is open (the result area of a window waits while it is).
  EXPECT_EQ(win32::SendMessage(cb.hWnd(), 0x0157, 0, 0), 0);
  win32::SendMessage(cb.hWnd(), 0x014F, 1, 0);  // CB_SHOWDROPDOWN
  EXPECT_EQ(win32::SendMessage(cb.hWnd(), 0x0157, 0, 0), 1);
  win32::SendMessage(cb.hWnd(), 0x014F, 0, 0);
  EXPECT_EQ(win32::SendMessage(cb.hWnd(), 0x0157, 0, 0), 0);
  sb.setBackColor(vbRGB(1, 2, 3));
  EXPECT_EQ(win32::SendMessage(sb.hWnd(), 0x2001, 0, vbRGB(252, 252, 252)), vbRGB(1, 2, 3));  // CCM_SETBKCOLOR
  EXPECT_EQ(sb.BackColor(), vbRGB(252, 252, 252));
  win32::POINT pt{0, 60};
  win32::SendMessage(rt.hWnd(), 1246, 0, reinterpret_cast<win32::LPARAM>(&pt));  // EM_SETSCROLLPOS
  win32::POINT back;
  win32::SendMessage(rt.hWnd(), 1245, 0, reinterpret_cast<win32::LPARAM>(&back));  // EM_GETSCROLLPOS
  EXPECT_EQ(back, pt);
  EXPECT_EQ(win32::SendMessage(lv.hWnd(), 0x9999, 0, 0), 0);  // a message nobody answers
}

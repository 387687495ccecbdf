// What another program pastes from the desktop's clipboard after the add-in set it: read through an X connection of
// another client, as that program's paste asks the clipboard's owner, not from our own clipboard object.
#include "platform/win32/clipboard.h"

#include "support/desktop_stacking.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QThread>
#include <QWidget>

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace {

#ifdef VYX_HAVE_XCB
// Another program on the desktop: a client of the X server of its own, with a window to receive what it pastes.
class OtherProgramPaste {
 public:
  OtherProgramPaste() : c_(xcb_connect(nullptr, nullptr)) {
    if (xcb_connection_has_error(c_)) return;
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c_)).data;
    window_ = xcb_generate_id(c_);
    xcb_create_window(c_, XCB_COPY_FROM_PARENT, window_, screen->root, 0, 0, 10, 10, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                      screen->root_visual, 0, nullptr);
    xcb_flush(c_);
  }
  ~OtherProgramPaste() {
    if (window_) xcb_destroy_window(c_, window_);
    xcb_disconnect(c_);
  }
  OtherProgramPaste(const OtherProgramPaste&) = delete;
  OtherProgramPaste& operator=(const OtherProgramPaste&) = delete;

  // What the clipboard's owner gives for the format (an X target such as "UTF8_STRING"); nothing when the clipboard
  // has no owner or the owner has no such format. Our program answers from its event loop, which runs meanwhile.
  std::optional<QByteArray> paste(const char* target) {
    using namespace vyxtest::desktop;
    const xcb_atom_t into = atom("VYX_PASTED");
    xcb_convert_selection(c_, window_, atom("CLIPBOARD"), atom(target), into, XCB_CURRENT_TIME);
    xcb_flush(c_);
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < 5000) {
      QCoreApplication::processEvents();
      while (xcb_generic_event_t* e = xcb_poll_for_event(c_)) {
        const bool notify = (e->response_type & 0x7f) == XCB_SELECTION_NOTIFY;
        const xcb_atom_t property = notify ? reinterpret_cast<xcb_selection_notify_event_t*>(e)->property : 0;
        free(e);
        if (!notify) continue;
        if (property == XCB_ATOM_NONE) return std::nullopt;
        xcb_get_property_reply_t* reply =
            xcb_get_property_reply(c_, xcb_get_property(c_, 1, window_, into, XCB_GET_PROPERTY_TYPE_ANY, 0, 1 << 20),
                                   nullptr);
        QByteArray bytes;
        if (reply) {
          bytes = QByteArray(static_cast<const char*>(xcb_get_property_value(reply)),
                             xcb_get_property_value_length(reply));
          free(reply);
        }
        return bytes;
      }
      QThread::msleep(5);
    }
    ADD_FAILURE() << "the clipboard's owner never answered for " << target;
    return std::nullopt;
  }

 private:
  xcb_connection_t* c_;
  xcb_window_t window_ = 0;
};
#endif

// Text, rich text and a picture set on the clipboard are what another program pastes, also after the window that
// set them is gone; an emptied clipboard gives another program nothing.
TEST(ClipboardPromises, AnotherProgramPastesWhatTheProgramSetOnTheClipboard) {
  if (QGuiApplication::platformName() != QLatin1String("xcb")) GTEST_SKIP() << "needs the X server's clipboard";
#ifndef VYX_HAVE_XCB
  GTEST_SKIP() << "built without xcb: no other client to paste with";
#else
  QImage face(8, 8, QImage::Format_RGB32);
  face.fill(Qt::yellow);
  QByteArray rtf = QByteArrayLiteral("{\\rtf1 {\\b Sub} Main()}");
  struct Case {
    const char* name;
    std::function<void()> set;
    const char* target;
    std::optional<QByteArray> pasted;  // nothing: another program pastes nothing
  };
  const std::vector<Case> cases = {
      {"text", [] { win32::Clipboard::SetText(QStringLiteral("Dim x As Long")); }, "UTF8_STRING",
       QByteArrayLiteral("Dim x As Long")},
      {"Japanese text over two lines",
       [] { win32::Clipboard::SetText(QStringLiteral("' 顧客を検索する\r\nDim 行 As Long")); }, "UTF8_STRING",
       QStringLiteral("' 顧客を検索する\r\nDim 行 As Long").toUtf8()},
      {"rich text, as text",
       [&] { win32::Clipboard::SetRichText(QString::fromUtf8(rtf), QStringLiteral("Sub Main()")); }, "UTF8_STRING",
       QByteArrayLiteral("Sub Main()")},
      {"rich text, as rich text",
       [&] { win32::Clipboard::SetRichText(QString::fromUtf8(rtf), QStringLiteral("Sub Main()")); }, "text/rtf", rtf},
      {"text set while a window of the program had the keyboard, the window closed since",
       [] {
         auto w = std::make_unique<QWidget>();
         w->show();
         QCoreApplication::processEvents();
         win32::Clipboard::SetText(QStringLiteral("copied"));
       },
       "UTF8_STRING", QByteArrayLiteral("copied")},
      {"text, then the clipboard emptied",
       [] {
         win32::Clipboard::SetText(QStringLiteral("gone"));
         win32::Clipboard::Clear();
       },
       "UTF8_STRING", std::nullopt},
  };
  OtherProgramPaste other;
  for (const Case& k : cases) {
    k.set();
    const std::optional<QByteArray> pasted = other.paste(k.target);
    EXPECT_EQ(pasted.has_value(), k.pasted.has_value()) << k.name;
    if (pasted && k.pasted) {
      EXPECT_EQ(pasted->toStdString(), k.pasted->toStdString()) << k.name;
    }
  }
  // A picture: another program pastes it as a PNG image.
  win32::Clipboard::SetData(face);
  const std::optional<QByteArray> png = other.paste("image/png");
  ASSERT_TRUE(png) << "no picture to paste";
  const QImage pasted = QImage::fromData(*png, "PNG");
  ASSERT_FALSE(pasted.isNull());
  EXPECT_EQ(pasted.pixelColor(3, 3), QColor(Qt::yellow));
  win32::Clipboard::Clear();
#endif
}

}  // namespace

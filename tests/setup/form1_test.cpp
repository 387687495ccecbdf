// The confirmation window: its texts for each edition's package name, the three ways to cancel (none of which
// copies, registers or installs anything), and how it looks, with its Japanese texts drawn.
#include "setup_fixture.h"

#include "setup/form1.h"
#include "support/desktop_stacking.h"

#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QWindow>

namespace {

using Form1Test = SetupFixture;

// Enter on one of the window's buttons, given the focus; a window that Enter leaves open is closed, so that the
// setup does not wait on it.
void enterOn(QDialog* d, int index) {
  auto* button = d->findChild<QPushButton*>(QStringLiteral("FBt_Setup_%1").arg(index));
  ASSERT_TRUE(button);
  button->setFocus();
  QTest::keyClick(button, Qt::Key_Return);
  if (d->isVisible()) {
    ADD_FAILURE() << "Enter left the window open";
    d->reject();
  }
}

TEST_F(Form1Test, TheTextsNameTheEditionsProductAndTheHostItNeeds) {
  const struct {
    const char* package;
    const char* product;
    const char* requirement;
  } cases[] = {
      {"Vyx_VB6_1.0.msi", "Visual Basic 6.0", "Microsoft Visual Basic 6.0"},
      {"Vyx_Exl_1.0.msi", "Excel VBA", "Microsoft Excel 2003､2007､2010､2013のいずれか"},
      {"Vyx_Acs_1.0.msi", "Access VBA", "Microsoft Access 2003､2007､2010､2013のいずれか"},
      {"Vyx_Wrd_1.0.msi", "Word VBA", "Microsoft Word 2003､2007､2010､2013のいずれか"},
      {"Vyx_AcsVB6.msi", "Visual Basic 6.0", "Microsoft Visual Basic 6.0"},  // markers are tried in order
      {"Vyx_1.0.msi", "****", "****"},                                       // no marker
      {"Vyx_vb6_1.0.msi", "****", "****"},                                   // case is distinguished
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.package);
    QDir(disk).removeRecursively();
    QDir().mkpath(disk);
    write(disk + u'/' + QString::fromUtf8(c.package), "x");
    QString title, guide;
    driver.then([&](QDialog* d) {
      title = d->findChild<QLabel*>(QStringLiteral("FLb_Title"))->text();
      guide = d->findChild<QLabel*>(QStringLiteral("FLb_Guide"))->text();
      click(1)(d);
    });
    EXPECT_EQ(ModMain::Main(media), 0);
    EXPECT_EQ(title, QStringLiteral("このコンピュータに「Trevik for %1 Ver.7」を\nセットアップします。").arg(QString::fromUtf8(c.product)));
    EXPECT_EQ(guide, QStringLiteral("セットアップを続けるにはこのコンピュータに\n「%1」が\nインストールされている必要があります。\n\n"
                                    "インストールされていない場合は「キャンセル」をクリックし\nセットアップを中止してください。")
                         .arg(QString::fromUtf8(c.requirement)));
  }
}

TEST_F(Form1Test, CancelButtonEscapeAndTheCloseBoxEachEndTheSetup) {
  smallPackage(QStringLiteral("Vyx_Acs_1.0.msi"));
  const struct {
    const char* way;
    SetupDriver::Answer answer;
  } ways[] = {
      {"キャンセル", click(1)},
      {"Esc", [](QDialog* d) { QTest::keyClick(d, Qt::Key_Escape); }},
      {"close box", [](QDialog* d) { d->windowHandle()->close(); }},
      {"Enter on キャンセル", [](QDialog* d) { enterOn(d, 1); }},
  };
  for (const auto& w : ways) {
    SCOPED_TRACE(w.way);
    driver.then(w.answer);
    EXPECT_EQ(ModMain::Main(media), 0);
    EXPECT_TRUE(driver.done());
    EXPECT_EQ(driver.unexpectedWindows(), 0);
    EXPECT_EQ(ModMain::MMn_BtnIx, 1);
    EXPECT_FALSE(QFileInfo::exists(designerTarget()));
    EXPECT_FALSE(QFileInfo::exists(programFolder()));
  }
}

// Enter on the focused セットアップ presses it, as a click does: the setup goes on and installs.
TEST_F(Form1Test, EnterOnTheFocusedSetupButtonGoesOnWithTheSetup) {
  smallPackage(QStringLiteral("Vyx_Acs_1.0.msi"));
  driver.then([](QDialog* d) { enterOn(d, 0); });
  EXPECT_EQ(ModMain::Main(media), 0);
  EXPECT_TRUE(driver.done());
  EXPECT_EQ(driver.unexpectedWindows(), 0);
  EXPECT_EQ(ModMain::MMn_BtnIx, 0);
  EXPECT_TRUE(QFileInfo(programFolder() + QStringLiteral("/DA-KWd.txt")).isFile());
}

// Dark pixels (text) in a part of the window.
int inkIn(const QImage& image, const QRect& r) {
  int ink = 0;
  for (int y = r.top(); y <= r.bottom(); ++y)
    for (int x = r.left(); x <= r.right(); ++x)
      if (qGray(image.pixel(x, y)) < 160) ++ink;
  return ink;
}

// The window is 7875 x 3870 twips (525 x 258 pixels) with its border and caption, so its client is that less the
// frame the window system puts around it; every text and both buttons stay whole inside that client, and the
// framed window stands in the middle of the screen. Offscreen the frame is the one the headless platform reports;
// on a desktop it is the window manager's border and caption.
TEST_F(Form1Test, TheWindowIsItsDesignedSizeWithItsFrameAndEveryControlWholeInside) {
  write(disk + QStringLiteral("/Vyx_VB6_1.0.msi"), "x");
  driver.then([](QDialog* d) {
    auto* form = qobject_cast<Form1*>(d);
    ASSERT_TRUE(form);
    const QSize outer(525, 258);
    // The window system frames the window after it shows.
    (void)QTest::qWaitFor([form] { return form->frameGeometry().size() != form->size(); }, 5000);
    const QMargins frame = form->windowHandle()->frameMargins();
    ASSERT_FALSE(frame.isNull()) << "the window was never framed";
    (void)QTest::qWaitFor([form, outer] { return form->frameGeometry().size() == outer; }, 5000);
    EXPECT_EQ(form->frameGeometry().size(), outer);
    EXPECT_EQ(form->size(), outer.shrunkBy(form->windowHandle()->frameMargins()));
    const QRect available = form->screen()->availableGeometry();
    EXPECT_LE((form->frameGeometry().center() - available.center()).manhattanLength(), 2)
        << form->frameGeometry().center().x() << "," << form->frameGeometry().center().y();

    const QRect client = form->rect();
    const auto placeOf = [form](const QWidget* w) { return QRect(w->mapTo(form, QPoint(0, 0)), w->size()); };
    for (const char* name : {"FLb_Title", "Picture4", "Picture1", "Label1", "FLb_Guide", "Picture2", "Picture3",
                             "FBt_Setup_0", "FBt_Setup_1"}) {
      SCOPED_TRACE(name);
      auto* w = form->findChild<QWidget*>(QString::fromLatin1(name));
      ASSERT_TRUE(w);
      EXPECT_TRUE(client.contains(placeOf(w))) << placeOf(w).y() << "+" << placeOf(w).height() << " in " << client.height();
    }
    // Each text has the room it needs, none cut off at its edge or by a neighbour.
    for (QLabel* l : {form->FLb_Title, form->Label1, form->FLb_Guide}) {
      SCOPED_TRACE(l->objectName().toStdString());
      EXPECT_LE(l->sizeHint().height(), l->height());
      EXPECT_LE(l->sizeHint().width(), l->width());
    }
    EXPECT_LE(placeOf(form->FLb_Title).bottom(), placeOf(form->findChild<QWidget*>(QStringLiteral("Picture4"))).top());
    EXPECT_LE(placeOf(form->findChild<QWidget*>(QStringLiteral("Picture4"))).bottom(),
              placeOf(form->findChild<QWidget*>(QStringLiteral("Picture2"))).top());
    for (QPushButton* b : form->FBt_Setup) {
      SCOPED_TRACE(b->objectName().toStdString());
      const QFontMetrics fm(b->font());
      EXPECT_LT(fm.horizontalAdvance(b->text()), b->width());
      EXPECT_LT(fm.height(), b->height());
    }
    click(1)(d);
  });
  EXPECT_EQ(ModMain::Main(media), 0);
  EXPECT_TRUE(driver.done());
  EXPECT_EQ(ModMain::MMn_BtnIx, 1);
}

// On the desktop the window has a fixed single border: the window manager offers its close box, and neither a
// minimise nor a maximise box nor a sizing border; a request to minimise it leaves it on the screen.
TEST_F(Form1Test, OnTheDesktopTheWindowOffersOnlyItsCloseBox) {
#ifdef VYX_HAVE_XCB
  if (QGuiApplication::platformName() != QLatin1String("xcb")) GTEST_SKIP() << "needs a window manager";
  namespace x = vyxtest::desktop;
  if (x::windowProperty(x::root(), x::atom("_NET_SUPPORTING_WM_CHECK")).empty()) GTEST_SKIP() << "no window manager runs";
  write(disk + QStringLiteral("/Vyx_Acs_1.0.msi"), "x");
  x::FrameOffer kFixedSingle;
  kFixedSingle.close = kFixedSingle.fixedSize = true;
  std::string offered = "<not shown>";
  bool minimised = true;
  driver.then([&](QDialog* d) {
    d->setProperty("vyxHeldByTheCase", true);  // answered below, once its frame is read
    ASSERT_TRUE(QTest::qWaitForWindowExposed(d));
    offered = x::frameOfferOnceManaged(d, kFixedSingle).text();
    x::askToMinimise(d);
    minimised = QTest::qWaitFor([&] { return x::wmState(d) == 3 || d->isMinimized(); }, 1000);
    click(1)(d);
  });
  EXPECT_EQ(ModMain::Main(media), 0);
  EXPECT_TRUE(driver.done());
  EXPECT_EQ(offered, kFixedSingle.text());
  EXPECT_FALSE(minimised);
#else
  GTEST_SKIP() << "built without xcb: no desktop";
#endif
}

TEST_F(Form1Test, TheWindowLooksAsDesignedWithItsJapaneseTextsDrawn) {
  write(disk + QStringLiteral("/Vyx_Acs_1.0.msi"), "x");
  driver.then([this](QDialog* d) {
    auto* form = qobject_cast<Form1*>(d);
    ASSERT_TRUE(form);
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Trevik セットアップ"));
    // 7875 x 3870 twips, border and caption included.
    EXPECT_EQ(form->frameGeometry().size(), QSize(525, 258));
    EXPECT_FALSE(form->windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(form->windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_EQ(form->FBt_Setup[0]->text(), QStringLiteral("セットアップ"));
    EXPECT_EQ(form->FBt_Setup[1]->text(), QStringLiteral("キャンセル"));
    EXPECT_EQ(form->Label1->text(), QStringLiteral("- ご注意ください -"));
    // The caution heading in red, the guide in dark blue; the title and the first button in the larger size.
    EXPECT_EQ(form->Label1->palette().color(QPalette::WindowText), QColor(255, 0, 0));
    EXPECT_EQ(form->FLb_Guide->palette().color(QPalette::WindowText), QColor(0, 0, 0xC0));
    EXPECT_DOUBLE_EQ(form->FLb_Title->font().pointSizeF(), 11.25);
    EXPECT_DOUBLE_EQ(form->FLb_Guide->font().pointSizeF(), 9.75);
    EXPECT_DOUBLE_EQ(form->FBt_Setup[0]->font().pointSizeF(), 11.25);
    EXPECT_DOUBLE_EQ(form->FBt_Setup[1]->font().pointSizeF(), 9.75);
    EXPECT_TRUE(form->FBt_Setup[0]->font().bold());
    EXPECT_TRUE(form->FBt_Setup[1]->font().bold());
    EXPECT_TRUE(form->FLb_Title->alignment() & Qt::AlignHCenter);
    EXPECT_TRUE(form->FLb_Title->font().families().contains(form->fontName()));

    // Every character of the texts is in the font they are drawn with, so none shows as a missing glyph.
    for (QLabel* l : {form->FLb_Title, form->FLb_Guide, form->Label1}) {
      const QFontMetrics fm(l->font());
      for (const QChar ch : l->text()) {
        if (ch.isSpace()) continue;
        EXPECT_TRUE(fm.inFont(ch)) << QString(ch).toStdString() << " in " << l->objectName().toStdString();
      }
    }

    // Kept in the build folder for a look by eye.
    QDir().mkpath(QStringLiteral(VYX_BINARY_DIR "/test-output/setup"));
    const QString png = QStringLiteral(VYX_BINARY_DIR "/test-output/setup/form1.png");
    ASSERT_TRUE(form->grab().save(png));
    const QImage shot(png);
    ASSERT_EQ(shot.size(), form->size() * shot.devicePixelRatio());
    // The title, the guide and both buttons carry drawn text; the panel behind the guide is white.
    for (QWidget* w : std::initializer_list<QWidget*>{form->FLb_Title, form->FLb_Guide, form->FBt_Setup[0], form->FBt_Setup[1]}) {
      const QRect r(w->mapTo(form, QPoint(0, 0)), w->size());
      EXPECT_GT(inkIn(shot, r), 40) << w->objectName().toStdString();
    }
    const QRect guide(form->FLb_Guide->mapTo(form, QPoint(0, 0)), form->FLb_Guide->size());
    EXPECT_EQ(shot.pixelColor(guide.right() - 2, guide.bottom() - 2), QColor(Qt::white));
    EXPECT_EQ(shot.pixelColor(2, 2), QColor(0xF7, 0xF7, 0xF7));
    click(1)(d);
  });
  EXPECT_EQ(ModMain::Main(media), 0);
  EXPECT_TRUE(driver.done());
}

}  // namespace

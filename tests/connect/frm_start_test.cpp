// The splash window: its first activation prepares the data folder once, it closes itself 1.2 s after that (at
// once when the preparation failed), and the connection never waits for it without end.
#include "connect_fixture.h"

#include "connect/frm_start.h"
#include "connect/startup.h"

#include <QApplication>
#include <QEvent>
#include <QFileInfo>
#include <QImage>
#include <QObject>
#include <QWidget>

namespace {

class SplashTest : public ConnectTest {
 protected:
  void SetUp() override {
    ConnectTest::SetUp();
    Mod_Main::MMn_ProID = QStringLiteral("VyxAcs");
    Con_Start::installFolder = install_->path();
    Mod_Form::installLinks();
    Frm_Start_Register();
  }
  static Frm_Start* splash() { return dynamic_cast<Frm_Start*>(vb::forms::Forms::Find(QStringLiteral("Frm_Start"))); }
};

TEST_F(SplashTest, ClosesItselfAfterItsTimeOrAtOnceOnFailure) {
  struct Case {
    const char* name;
    bool spoil;
    qint64 stillThereAt;  // ms after the activation; -1: gone at once
  } cases[] = {{"prepared", false, 1000}, {"folder refused", true, -1}};
  for (const Case& c : cases) {
    QDir(dataRoot()).removeRecursively();
    QFile::remove(dataRoot());
    if (c.spoil) {
      QDir().mkpath(QFileInfo(dataRoot()).path());
      QFile f(dataRoot());
      ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    Mod_Main::MMn_StaEr.clear();
    vb::forms::Forms::Get(QStringLiteral("Frm_Start")).Show();
    ASSERT_TRUE(splash()) << c.name;
    splash()->Run_First_Act();
    if (splash()) splash()->Run_First_Act();  // a second activation does nothing more
    if (c.stillThereAt < 0) {
      EXPECT_FALSE(splash()) << c.name;
      EXPECT_EQ(Mod_Main::MMn_StaEr, QStringLiteral("データ管理用フォルダ（組織）を作成できません。")) << c.name;
      continue;
    }
    EXPECT_EQ(Mod_Main::MMn_StaEr, QString()) << c.name;
    win32::TimerEngine::advance(c.stillThereAt);
    EXPECT_TRUE(splash()) << c.name;
    win32::TimerEngine::advance(400);
    EXPECT_FALSE(splash()) << c.name;
  }
}

// The splash window belongs to the window the programmer is looking at: the host when it is in front, else the IDE.
TEST_F(SplashTest, IsOwnedByTheHostInFrontElseByTheIde) {
  Mod_Main::MMn_HstKd = QStringLiteral("Access");
  Mod_Main::MMn_HstWH = host_;
  Mod_Main::MMn_VBIWH = ide_;
  for (const qintptr front : {host_, ide_}) {
    win32::WindowRegistry::instance().activate(front);
    vb::forms::Form& f = vb::forms::Forms::Get(QStringLiteral("Frm_Start"));
    EXPECT_EQ(win32::GetWindowLong(f.hWnd(), win32::GWL_HWNDPARENT), front);
    // As large as the edition's picture, and centred over the window that owns it.
    EXPECT_EQ(f.Width(), 5100);
    EXPECT_EQ(f.Height(), 1920);
    win32::RECT owner{}, own{};
    ASSERT_TRUE(win32::GetWindowRect(front, owner));
    ASSERT_TRUE(win32::GetWindowRect(f.hWnd(), own));
    EXPECT_NEAR((own.left + own.right) / 2.0, (owner.left + owner.right) / 2.0, 1.0);
    EXPECT_NEAR((own.top + own.bottom) / 2.0, (owner.top + owner.bottom) / 2.0, 1.0);
    vb::forms::Forms::Unload(f);
  }
}

TEST_F(SplashTest, PicturesByEdition) {
  for (const char* e : {"VyxVB6", "VyxAcs", "VyxExl", "VyxWrd"}) EXPECT_FALSE(Frm_Start::pictureOf(QString::fromLatin1(e)).isNull()) << e;
  EXPECT_TRUE(Frm_Start::pictureOf(QStringLiteral("VyxVB5")).isNull());
}

// The edition's picture is the window's whole face: every pixel of it on the screen, from the window's top left
// corner, with no frame around it.
TEST_F(SplashTest, ShowsTheWholePictureFromItsCornerWithoutAFrame) {
  Mod_Main::MMn_HstWH = host_;
  Mod_Main::MMn_VBIWH = ide_;
  vb::forms::Form& f = vb::forms::Forms::Get(QStringLiteral("Frm_Start"));
  f.Show();
  QCoreApplication::processEvents();
  const QImage picture = Frm_Start::pictureOf(QStringLiteral("VyxAcs"));
  ASSERT_EQ(picture.size(), QSize(340, 128));
  const QImage face = f.clientWidget()->grab().toImage().convertToFormat(QImage::Format_RGB32);
  ASSERT_EQ(face.size(), picture.size());
  // A bevel or an offset shows as pixels that are not the picture's; the first of them is named.
  int differing = 0;
  QPoint first(-1, -1);
  for (int y = 0; y < face.height(); ++y)
    for (int x = 0; x < face.width(); ++x)
      if (face.pixel(x, y) != picture.pixel(x, y)) {
        if (!differing++) first = QPoint(x, y);
      }
  EXPECT_EQ(differing, 0) << "first at " << first.x() << "," << first.y();
  vb::forms::Forms::Unload(f);
}

TEST_F(SplashTest, ConnectionWaitsABoundedTime) {
  const qint64 start = win32::TimerEngine::now();
  connect();
  ASSERT_TRUE(Mod_Main::MMn_ConFg);
  EXPECT_FALSE(splash());
  // The splash window's own 1.2 s and the 200 ms rounds, never the whole bound.
  EXPECT_LT(win32::TimerEngine::now() - start, 5000);
}

// When the splash window is shown, first activated and gone, on the virtual clock.
class SplashTimes : public QObject {
 public:
  qint64 shown = -1, activated = -1, gone = -1;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Show && shown < 0) {
      vb::forms::Form* splash = vb::forms::Forms::Find(QStringLiteral("Frm_Start"));
      if (!splash || watched != splash->window()) return false;
      shown = win32::TimerEngine::now();
      window_ = watched;
      QObject::connect(watched, &QObject::destroyed, this, [this] { gone = win32::TimerEngine::now(); });
    } else if (watched == window_ && event->type() == QEvent::Hide && gone < 0) {
      gone = win32::TimerEngine::now();
    } else if (watched == window_ && event->type() == QEvent::WindowActivate && activated < 0) {
      activated = win32::TimerEngine::now();
    }
    return false;
  }

 private:
  QObject* window_ = nullptr;
};

TEST_F(SplashTest, ActivatesAsShownSoTheConnectionWaitsItsDisplayTimeOnly) {
  SplashTimes times;
  qApp->installEventFilter(&times);
  connect();
  qApp->removeEventFilter(&times);
  ASSERT_TRUE(Mod_Main::MMn_ConFg);
  ASSERT_GE(times.shown, 0);
  ASSERT_GE(times.activated, 0);
  ASSERT_GE(times.gone, 0);
  // The first activation comes with the showing, not a 200 ms round later.
  EXPECT_LT(times.activated - times.shown, 200);
  // Shown its 1.2 s after the activation, and gone within the next round.
  EXPECT_GE(times.gone - times.activated, 1200);
  EXPECT_LT(times.gone - times.shown, 1400);
}

}  // namespace

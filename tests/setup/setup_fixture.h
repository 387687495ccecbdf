// Setup media in a temporary folder for the launcher: the resource folder with the built add-in designer run
// time and a package folder, and this test's stand-in Windows root readied with the built system programs.
#pragma once

#include "platform/installer/package.h"
#include "platform/installer/windows_folders.h"
#include "setup/mod_main.h"
#include "setup_driver.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

inline const QString kBin = QStringLiteral(VYX_BINARY_DIR "/bin");

class SetupFixture : public ::testing::Test {
 public:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    media = dir.path() + QStringLiteral("/media");
    resource = media + QStringLiteral("/Resource");
    disk = resource + QStringLiteral("/DISK_1");
    ASSERT_TRUE(QDir().mkpath(disk));
    ASSERT_TRUE(QFile::copy(kBin + QStringLiteral("/MSADDNDR.dll"), resource + QStringLiteral("/MSADDNDR.dll")));
    QString error;
    ASSERT_TRUE(installer::PrepareWindowsRoot(kBin, &error)) << error.toStdString();
    ModMain::reset();
  }

  static void write(const QString& path, const QByteArray& data) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(data);
  }

  // A small package holding one seed file and registering nothing.
  void smallPackage(const QString& name) {
    const QString bin = dir.path() + QStringLiteral("/bin");
    QDir().mkpath(bin);
    write(bin + QStringLiteral("/DA-KWd.txt"), "Dim\n");
    QString error;
    ASSERT_TRUE(installer::BuildPackage(bin, disk + u'/' + name,
                                        {QStringLiteral("Vyx"), QStringLiteral("Acs"), QStringLiteral("1.0"),
                                         QStringLiteral("Vyx"), {QStringLiteral("DA-KWd.txt")}, {}},
                                        &error))
        << error.toStdString();
  }

  static QString designerTarget() {
    const bool x64 = installer::OSArchitecture() == QLatin1String("64-bit");
    return installer::SystemDrive() + (x64 ? QStringLiteral("/Program Files (x86)") : QStringLiteral("/Program Files")) +
           QStringLiteral("/Common Files/DESIGNER/MSADDNDR.dll");
  }
  static QString programFolder() { return installer::SystemDrive() + QStringLiteral("/Program Files/Vyx"); }

  // Answers: click a button of the confirmation window; OK a message box, keeping what it showed.
  static SetupDriver::Answer click(int index) {
    return [index](QDialog* d) {
      auto* button = d->findChild<QPushButton*>(QStringLiteral("FBt_Setup_%1").arg(index));
      ASSERT_TRUE(button) << "not the confirmation window";
      QTest::mouseClick(button, Qt::LeftButton);
    };
  }
  struct Shown {
    QString title, text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
  };
  // With a shot name, the box is also grabbed into the build folder's test output, for a look by eye, and its
  // text must be drawn.
  static SetupDriver::Answer ok(Shown* shown, const char* shot = nullptr) {
    return [shown, shot](QDialog* d) {
      auto* box = qobject_cast<QMessageBox*>(d);
      ASSERT_TRUE(box) << "not a message box";
      *shown = {box->windowTitle(), box->text(), box->icon()};
      if (shot) {
        QDir().mkpath(QStringLiteral(VYX_BINARY_DIR "/test-output/setup"));
        const QString png = QStringLiteral(VYX_BINARY_DIR "/test-output/setup/%1.png").arg(QLatin1String(shot));
        ASSERT_TRUE(box->grab().save(png));
        const QImage image(png);
        const auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
        ASSERT_TRUE(label);
        const QRect r(label->mapTo(box, QPoint(0, 0)) * image.devicePixelRatio(), label->size() * image.devicePixelRatio());
        int ink = 0;
        for (int y = r.top(); y <= r.bottom(); ++y)
          for (int x = r.left(); x <= r.right(); ++x)
            if (qGray(image.pixel(x, y)) < 160) ++ink;
        EXPECT_GT(ink, 40) << shot;
      }
      QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
    };
  }

  QTemporaryDir dir;
  QString media, resource, disk;
  SetupDriver driver;
};

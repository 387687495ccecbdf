// The one main of every test binary: a QApplication on the offscreen platform, and a fresh temporary data folder
// and class registry for every test, so tests never touch the user's files or each other's.
#include <QApplication>
#include <QTemporaryDir>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

namespace {

class FreshDataFolder : public testing::EmptyTestEventListener {
 public:
  void OnTestStart(const testing::TestInfo&) override {
    dir_ = std::make_unique<QTemporaryDir>();
    const QByteArray root = dir_->path().toLocal8Bit();
    setenv("XDG_DATA_HOME", (root + "/data").constData(), 1);
    setenv("VYX_REGISTRY", (root + "/registry").constData(), 1);
    setenv("HOME", (root + "/home").constData(), 1);
  }
  void OnTestEnd(const testing::TestInfo&) override { dir_.reset(); }

 private:
  std::unique_ptr<QTemporaryDir> dir_;
};

}  // namespace

int main(int argc, char** argv) {
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  setenv("TZ", "UTC", 1);
  setenv("LC_ALL", "C.UTF-8", 1);
  QApplication app(argc, argv);
  testing::InitGoogleMock(&argc, argv);
  testing::UnitTest::GetInstance()->listeners().Append(new FreshDataFolder);
  return RUN_ALL_TESTS();
}

// A clean add-in state for every test: an Access edition with its data folder under the test's own data home,
// a fixed clock, and recording doubles for the message boxes and the focus timer.
#pragma once

#include "core/services/error_routine.h"
#include "core/services/mod_main.h"
#include "core/services/mod_post.h"
#include "core/services/ref_registers.h"
#include "core/services/mod_service.h"
#include "core/services/srv_links.h"
#include "core/services/srv_text.h"
#include "support/addin_state.h"
#include "support/qt_print.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

// SetUp fills this by position from the message box double, so the order of the fields has to
// match the braces there.
struct ShownBox {
  qintptr owner = 0;
  QString text;
  QString title;
  int style = 0;
};

// The doubles placed in Srv_Links capture this object, so they may only be called while the test
// object lives.
class ServicesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The reset comes first, so that the settings below are laid over a clean state.
    vyxtest::resetAddinState();
    Mod_Main::MMn_ProID = QStringLiteral("VyxAcs");
    Mod_Main::MMn_ProNm = QStringLiteral("VyxAcs");
    Mod_Main::MMn_HstKd = QStringLiteral("Access");
    Mod_Main::MMn_VBIWH = 77;
    // XDG_DATA_HOME has to be set before the test runs: an unset variable reads as empty, and the
    // path would then start at the root.
    Mod_Main::MMn_DatFd = qEnvironmentVariable("XDG_DATA_HOME") + QStringLiteral("/Morvane/VyxAcs");
    QDir().mkpath(Mod_Main::MMn_DatFd);
    Srv_Links::now = [] { return QDateTime(QDate(2026, 3, 4), QTime(5, 6, 7)); };
    Srv_Links::systemMessageBox = [this](qintptr owner, const QString& text, const QString& title, int style) {
      boxes.push_back({owner, text, title, style});
      return answer;
    };
    // Hands back the state before the call: the first call with false returns true and leaves
    // focusTimer false.
    Srv_Links::Set_Timer = [this](bool on) {
      timerCalls.push_back(on);
      const bool was = focusTimer;
      focusTimer = on;
      return was;
    };
    Srv_Links::hostAppVersion = [] { return QStringLiteral("16.0"); };
    Srv_Links::hostAppBuild = [] { return QStringLiteral("1234"); };
  }
  void TearDown() override { vyxtest::resetAddinState(); }

  QString dataPath(const QString& name) const { return Mod_Main::MMn_DatFd + QLatin1Char('/') + name; }
  // A file that does not open gives the same empty bytes as an empty file, so a test that must
  // tell them apart needs its own check.
  QByteArray readBytes(const QString& path) const {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }
  QString readCp932(const QString& path) const {
    QStringDecoder dec("windows-31j");
    return dec(readBytes(path));
  }
  // ASSERT_TRUE needs a void function and leaves only this helper when it fails; the calling test
  // runs on.
  void writeCp932(const QString& path, const QString& text) const {
    QStringEncoder enc("windows-31j");
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(enc(text));
  }

  std::vector<ShownBox> boxes;
  // Read when a box is shown, not when the double is installed, so a test can change it at any
  // point before the call.
  int answer = 1;
  bool focusTimer = true;
  std::vector<bool> timerCalls;
};

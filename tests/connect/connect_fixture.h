// A clean add-in state for the connection tests: the IDE's standard bars, an in-memory project bound to an Access
// host window, an install folder holding the seed files, the virtual clock, and a spy on the message boxes.
#pragma once

#include "core/analysis/mod_ref.h"
#include "connect/bar_views.h"
#include "connect/con_state.h"
#include "connect/connect.h"
#include "core/hooks/hook_links.h"
#include "core/services/error_routine.h"
#include "core/services/mod_main.h"
#include "core/services/mod_post.h"
#include "core/services/srv_links.h"
#include "core/store/mod_sysinf.h"
#include "platform/access/access_application.h"
#include "platform/forms/form.h"
#include "platform/office/command_bars.h"
#include "platform/office/standard_bars.h"
#include "platform/vbe/vbe.h"
#include "platform/vbe/vbe_window.h"
#include "platform/win32/clipboard.h"
#include "platform/win32/input_state.h"
#include "platform/win32/system_info.h"
#include "platform/win32/timers.h"
#include "platform/win32/window_registry.h"
#include "support/addin_state.h"
#include "support/project/test_project.h"
#include "support/qt_print.h"
#include "support/window_system.h"
#include "ui/framework/frm_links.h"
#include "ui/framework/feature_registry.h"
#include "ui/framework/frm_shared.h"
#include "ui/framework/mod_form.h"

#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QStandardPaths>
#include <QStringDecoder>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <vector>

// Both message routes push into one list, so the order of the entries is the order of display. An
// entry from the program's own window has style 0 and an empty title, because that route hands
// over only a text.
struct ShownMessage {
  QString text;
  int style = 0;
  bool ownWindow = false;  // the program's own message window, not the system message box
  QString title;           // the system message box's caption
};

// SetUp prepares the surroundings but doesn't connect. A test can first rename a bar, drop the
// host, add marker files or change library_, and then call connect().
class ConnectTest : public ::testing::Test {
 public:
  void SetUp() override {
    // The add-in's state and the command bars outlive a fixture object, so they are cleared before
    // the standard bars are built; a later reset would take those bars away again.
    resetAll();
    vyxtest::useTestDesktop();
    office::buildStandardBars(office::IdeFlavour::Vba);

    vbe_ = testproject::make({{QStringLiteral("Module1"), 1, QStringLiteral("Sub A()\r\nEnd Sub\r\n")},
                              {QStringLiteral("Class1"), 2, QStringLiteral("Public X As Long\r\n")}});
    access_ = std::make_unique<msaccess::Application>(vbe_.get());
    access_->setProject(vbe_->ActiveVBProject());
    host_ = win32::WindowRegistry::instance().registerWindow(
        {QStringLiteral("OMain"), QStringLiteral("Microsoft Access"), 0, 0, win32::WS_VISIBLE, 0, QRect(0, 0, 800, 600)});
    ide_ = win32::WindowRegistry::instance().registerWindow(
        {QStringLiteral("wndclass_desked_gsk"), vbe_->MainWindow()->Caption(), 0, 0, win32::WS_VISIBLE, 0,
         QRect(100, 100, 1100, 800)});
    win32::WindowRegistry::instance().activate(ide_);

    // Each test gets its own copy of the seed files, so it can delete the help file or add
    // debug.txt without touching the source tree.
    install_ = std::make_unique<QTemporaryDir>();
    for (const QString& f : QDir(seedFolder()).entryList(QDir::Files))
      QFile::copy(seedFolder() + QLatin1Char('/') + f, install_->filePath(f));
    // The file name matters: the display name depends on it, and with Other.so MMn_ProNm stays
    // empty.
    library_ = install_->filePath(QStringLiteral("VyxAcs.so"));

    Srv_Links::systemMessageBox = [this](qintptr, const QString& text, const QString& title, int style) {
      messages.push_back({text, style, false, title});
      return answer;
    };
    // The program's own message window, once connected.
    Srv_Links::Frm_MsgBox = [this] {
      // This route has no parameters or return value: the text arrives in MMn_MsgTx and the reply
      // goes back through MMn_MsgRs.
      messages.push_back({Mod_Main::MMn_MsgTx, 0, true, {}});
      Mod_Main::MMn_MsgRs = answer;
    };
  }

  // A test may call TearDown and SetUp itself to start over; messages keeps its entries then, so
  // such a test clears it. After disconnect() connect_ is null and the first step is skipped. vbe_
  // goes last because access_ and the connection were given plain pointers to it.
  void TearDown() override {
    if (connect_) connect_->AddinInstance_OnDisconnection(1);
    connect_.reset();
    access_.reset();
    resetAll();
    vbe_.reset();
  }

  static QString seedFolder() { return QStringLiteral(VYX_SOURCE_DIR "/src/addins/acs/seed"); }
  // XDG_DATA_HOME must be set: without it the path would be /Morvane at the file system's root.
  static QString dataRoot() { return QString::fromLocal8Bit(qgetenv("XDG_DATA_HOME")) + QStringLiteral("/Morvane"); }
  static QString dataFolder() { return dataRoot() + QStringLiteral("/VyxAcs"); }

  static void resetAll() {
    vyxtest::resetAddinState();
    office::CommandBars::instance().reset();
  }

  // Connects a new add-in object (connect mode 1: at the host's start-up).
  void connect(int mode = 1) {
    // An earlier connection must be ended with disconnect() first, since replacing the object here
    // doesn't call its OnDisconnection.
    connect_ = std::make_unique<Connect>(Con_Acs_Edition(), library_);
    addIn_ = vbe_->Addins().add(QStringLiteral("VyxAcs.Connect"), QStringLiteral("Vyx"));
    connect_->AddinInstance_OnConnection(vbe_.get(), mode, addIn_);
  }
  // Needs a connected object, as connect_ is used unchecked.
  void disconnect() {
    connect_->AddinInstance_OnDisconnection(1);
    connect_.reset();
    // What the host's event loop does between two connections.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }

  static office::BarPtr bar(const QString& name) { return office::CommandBars::instance().find(name); }
  static QStringList captions(const office::CommandBarControls& controls) {
    QStringList out;
    for (const auto& c : controls) out << c->Caption();
    return out;
  }
  // The result is null when the menu lacks the item, but the menu bar itself must exist.
  static office::ControlPtr toolsMenu() {
    return bar(QStringLiteral("ﾒﾆｭｰ ﾊﾞｰ"))->Controls().find(QStringLiteral("ﾂｰﾙ(&T)"));
  }
  bool messageShown(const QString& part) const {
    for (const auto& m : messages)
      if (m.text.contains(part)) return true;
    return false;
  }
  std::string shown() const {
    QString all;
    for (const auto& m : messages) all += m.text + QStringLiteral("\n---\n");
    QFile log(dataFolder() + QStringLiteral("/Logfile.txt"));
    // The log holds Japanese text in Windows-31J, so it is decoded before joining the messages; a
    // missing log adds nothing.
    if (log.open(QIODevice::ReadOnly)) all += QStringLiteral("LOG:") + QStringDecoder("windows-31j").decode(log.readAll());
    return all.toStdString();
  }

  std::unique_ptr<vbe::VBE> vbe_;
  std::unique_ptr<msaccess::Application> access_;
  std::unique_ptr<QTemporaryDir> install_;
  QString library_;
  qintptr host_ = 0;
  qintptr ide_ = 0;
  std::unique_ptr<Connect> connect_;
  vbe::AddIn* addIn_ = nullptr;
  std::vector<ShownMessage> messages;
  int answer = 1;
};

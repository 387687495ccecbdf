// The windows of disabled code, boilerplate and snippets over a small project in code-editing mode: the
// framework's clean add-in state, this feature installed, a fixed clock and a temporary data folder.
#pragma once

#include "ui/framework/framework_fixture.h"

#include "core/services/mod_main.h"
#include "core/services/snippet_options.h"
#include "core/store/project_histories.h"
#include "features/snippets/snippets_feature.h"
#include "platform/vbe/code_module.h"
#include "platform/vbe/code_pane.h"
#include "platform/vbe/vb_component.h"
#include "platform/vbe/vb_project.h"
#include "platform/win32/window_registry.h"
#include "support/in_event_loop.h"
#include "ui/framework/mod_entry.h"

#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace snptest {

// A module with declarations, an indented block, a trailing-blank line, a tab-indented line and a property.
inline const char* kModule =
    "Option Explicit\r\n"              // 1
    "Dim m As Long\r\n"                // 2
    "\r\n"                             // 3
    "Public Sub Main(a As Long, ByVal b As String, Optional c)\r\n"  // 4
    "    If m = 0 Then\r\n"            // 5
    "        m = 1   \r\n"             // 6
    "    End If\r\n"                   // 7
    "\tx = 2\r\n"                      // 8
    "End Sub\r\n"                      // 9
    "\r\n"                             // 10
    "Property Get Value() As Long\r\n"  // 11
    "    Value = m\r\n"                // 12
    "End Property\r\n";                // 13

class SnippetsTest : public FrameworkTest {
 public:
  void SetUp() override {
    FrameworkTest::SetUp();
    vbe_ = testproject::make({{QStringLiteral("Module1"), 1, QString::fromUtf8(kModule)},
                              {QStringLiteral("Module2"), 1, QStringLiteral("Sub Other()\r\nEnd Sub\r\n")}});
    Mod_Main::MMn_VBEOb = vbe_.get();
    Mod_Main::MMn_DatFd = dir.path() + QStringLiteral("/data");
    QDir().mkpath(Mod_Main::MMn_DatFd);
    Srv_Links::now = [] { return QDateTime(QDate(2026, 5, 20), QTime(13, 45, 7)); };
    features::snippets::install();
    Mod_Main::MMn_ExpCd = std::make_unique<Mod_Main::History>();
    editCode();
  }
  void TearDown() override {
    vb::forms::Forms::reset();
    Mod_Main::MMn_ExpCd.reset();
    FrameworkTest::TearDown();
  }
  vbe::CodeModule* code(const QString& name = QStringLiteral("Module1")) {
    return project()->VBComponents().Item(name)->CodeModule();
  }
  QStringList lines(const QString& name = QStringLiteral("Module1")) { return code(name)->lineList(); }
  void select(int sl, int sc, int el, int ec) {
    vbe::CodePane* pane = code()->CodePane();
    vbe_->setActiveCodePane(pane);
    pane->SetSelection(sl, sc, el, ec);
  }
  void caret(int line) { select(line, 1, line, 1); }
  QStringList items() const {
    QStringList out;
    for (const QString& i : *Mod_Main::MMn_ExpCd) out << i;
    return out;
  }
  // The messages shown, as the programmer reads them (the message box indents its lines).
  QStringList shown() const {
    QStringList out;
    for (const auto& m : messages) out << m.text.trimmed();
    return out;
  }
  // The failure report the error routine wrote into the data folder, empty when there is none.
  QString failureReport() const {
    QFile log(Mod_Main::MMn_DatFd + QStringLiteral("/Logfile.txt"));
    return log.open(QIODevice::ReadOnly) ? QString::fromUtf8(log.readAll()) : QString();
  }
  void forgetFailureReport() const { QFile::remove(Mod_Main::MMn_DatFd + QStringLiteral("/Logfile.txt")); }
  // The last message tells the programmer of a failure, and the report names "<window> -> <procedure>" as its
  // place, not the key handler that called the procedure.
  void expectFailureReportedAt(const QString& place) const {
    ASSERT_FALSE(messages.empty());
    EXPECT_TRUE(messages.back().text.startsWith(QStringLiteral("要求された処理を実行することができませんでした。")))
        << messages.back().text.toStdString();
    const QString report = failureReport();
    EXPECT_TRUE(report.contains(QStringLiteral("Code = ") + place)) << report.toStdString();
    EXPECT_FALSE(report.contains(QStringLiteral("Form_KeyUp"))) << report.toStdString();
  }

  // A click on a control of a dialog as the user makes it, the dialog in front: the pictures over its buttons take
  // their buttons' state first ("IB_" and the button's name clicks the picture). False when there is no such
  // control or it is not enabled.
  static bool clickInFront(vb::forms::Form& dialog, const QString& control) {
    win32::WindowRegistry::instance().activate(dialog.hWnd());
    Mod_Entry::Set_Cmd_Img(&dialog);
    auto* c = dialog.find<vb::forms::Control>(control);
    if (!c || !c->Enabled() || !c->widget()) return false;
    inEventLoop([&] { QTest::mouseClick(c->widget(), Qt::LeftButton, {}, QPoint(5, 5)); });
    return true;
  }

  QTemporaryDir dir;
};

}  // namespace snptest

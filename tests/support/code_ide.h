// A small IDE for the tests of code-window commands: a project built from module texts, its main window registered
// and in front, and the code window of a chosen module active. The fixtures set up the settings and links their
// commands read.
#pragma once

#include "core/services/mod_main.h"
#include "platform/vbe/code_module.h"
#include "platform/vbe/code_pane.h"
#include "platform/vbe/vb_component.h"
#include "platform/vbe/vb_project.h"
#include "platform/vbe/vbe.h"
#include "platform/win32/window_registry.h"
#include "support/project/test_project.h"

#include <gtest/gtest.h>

#include <QRect>
#include <QStringList>

#include <initializer_list>
#include <memory>

namespace vyxtest {

class CodeIdeTest : public ::testing::Test {
 protected:
  std::unique_ptr<vbe::VBE> vbe_;
  qintptr ide = 0;
  QStringList messages;  // the message boxes shown, for the fixtures that record them

  // A project of the given modules in the Access IDE, its window in front, editing the first module.
  void openProject(std::initializer_list<testproject::Module> modules) {
    openProject(testproject::makeProject(modules), modules.begin()->name);
  }
  // The same for a project as loaded (from its files), editing the named module.
  void openProject(std::unique_ptr<vbe::VBProject> project, const QString& module) {
    vbe_ = std::make_unique<vbe::VBE>();
    vbe_->VBProjects().Add(std::move(project));
    Mod_Main::MMn_VBEOb = vbe_.get();
    Mod_Main::MMn_HstKd = QStringLiteral("Access");
    auto& reg = win32::WindowRegistry::instance();
    ide = reg.registerWindow(win32::WindowSpec{QStringLiteral("wndclass_desked_gsk"),
                                               QStringLiteral("Microsoft Visual Basic for Applications - db1"), 0, 0,
                                               win32::WS_VISIBLE | win32::WS_CAPTION, 0, QRect(0, 0, 1200, 900)});
    Mod_Main::MMn_VBIWH = ide;
    reg.activate(ide);
    edit(module);
  }

  vbe::CodeModule* code(const QString& name = QStringLiteral("Module1")) {
    return vbe_->ActiveVBProject()->VBComponents().Item(name)->CodeModule();
  }
  vbe::CodePane* pane() { return vbe_->ActiveCodePane(); }
  // Shows a module's code window and makes it the active one.
  void edit(const QString& name) {
    vbe::CodePane* p = code(name)->CodePane();
    p->Show();
    vbe_->setActiveCodePane(p);
  }
};

}  // namespace vyxtest

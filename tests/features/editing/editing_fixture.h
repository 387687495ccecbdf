// A small IDE for the editing commands: one project in code-editing mode, the caret in a chosen module, the
// settings with their defaults and a fixed clock.
#pragma once

#include "core/analysis/mod_ref.h"
#include "core/hooks/hook_links.h"
#include "core/hooks/hook_state.h"
#include "core/services/mod_main.h"
#include "core/services/srv_links.h"
#include "core/store/mod_sysinf.h"
#include "platform/vbe/code_module.h"
#include "platform/vbe/code_pane.h"
#include "platform/vbe/exported_source.h"
#include "platform/vbe/vb_component.h"
#include "platform/vbe/vb_project.h"
#include "platform/vbe/vbe.h"
#include "platform/scripting/vb_string.h"
#include "platform/win32/clipboard.h"
#include "platform/win32/window_registry.h"
#include "support/addin_state.h"
#include "support/code_ide.h"
#include "support/project/test_project.h"
#include "support/qt_print.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>
#include <ostream>

namespace edittest {

// A module file whose procedure carries member attribute lines, and the module as it loads (whole(): the code lines,
// then each attribute line after the code line it follows).
inline const char* kCalcFile =
    "Attribute VB_Name = \"Module1\"\r\n"
    "Option Explicit\r\n"
    "Dim total                                As Long\r\n"
    "\r\n"
    "Public Function Calc(base As Long, tax As Long) As Long\r\n"
    "Attribute Calc.VB_Description = \"The price with its tax\"\r\n"
    "Attribute Calc.VB_UserMemId = 0\r\n"
    "    Calc = base\r\n"
    "End Function\r\n"
    "\r\n"
    "Private Sub Helper()\r\n"
    "    x = 1\r\n"
    "End Sub\r\n";
inline const QStringList kCalcWhole = {"Option Explicit",
                                       "Dim total                                As Long",
                                       "",
                                       "Public Function Calc(base As Long, tax As Long) As Long",
                                       "    Calc = base",
                                       "End Function",
                                       "",
                                       "Private Sub Helper()",
                                       "    x = 1",
                                       "End Sub",
                                       "4: Attribute Calc.VB_Description = \"The price with its tax\"",
                                       "4: Attribute Calc.VB_UserMemId = 0"};

class EditTest : public vyxtest::CodeIdeTest {
 protected:
  void SetUp() override {
    vyxtest::resetAddinState();
    win32::WindowRegistry::instance().reset();
    auto& si = Mod_SysInf::SysInf;
    si.set(store::SI::IdtCn, 4);
    si.set(store::SI::RevDS, 1);
    si.set(store::SI::EndWd, 1);
    Srv_Links::now = [] { return QDateTime(QDate(2026, 3, 5), QTime(9, 7, 3)); };
    Srv_Links::systemMessageBox = [this](qintptr owner, const QString& text, const QString&, int style) {
      messages << text;
      boxes.push_back(Box{text, owner, style & 0xF0});
      return 1;
    };
    Mod_Main::MMn_StaLs.clear();
    Mod_Main::MMn_DevMd = false;
    win32::Clipboard::Clear();
  }

  void TearDown() override {
    vyxtest::resetAddinState();
    vbe_.reset();
    win32::WindowRegistry::instance().reset();
  }

  // A project of the given modules, the IDE editing the first one.
  void project(std::initializer_list<testproject::Module> modules) { openProject(modules); }
  // A one-module project from lines.
  void module(const QStringList& lines, int type = vbe::vbext_ct_StdModule) {
    project({{QStringLiteral("Module1"), type, lines.join(QStringLiteral("\r\n"))}});
  }

  // A one-module project read from its file in a folder of its own, as the host loads it: the member attribute lines
  // among the code are kept aside with the code line they follow.
  void loadModule(const QByteArray& file) {
    QFile f(folder.path() + QStringLiteral("/Module1.bas"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(file);
    f.close();
    vbe::LoadResult loaded = vbe::loadProject(folder.path());
    ASSERT_TRUE(loaded.project) << loaded.problems.join(u'\n').toStdString();
    openProject(std::move(loaded.project), QStringLiteral("Module1"));
  }
  // A module below its file's header: its code lines, then each attribute line after the number of the code line
  // it follows.
  static QStringList whole(const vbe::CodeModule& module) {
    QStringList out = module.lineList();
    for (const vbe::AttributeGroup& g : module.attributeGroups())
      for (const QString& l : g.lines) out << QString::number(g.afterLine) + QStringLiteral(": ") + l;
    return out;
  }
  // Module1 as the next save writes it and a load reads it back.
  QStringList savedAndReadBack() {
    const vbe::SaveResult saved = vbe::saveProject(*vbe_->ActiveVBProject());
    EXPECT_TRUE(saved.ok) << saved.problems.join(u'\n').toStdString();
    vbe::LoadResult again = vbe::loadProject(folder.path());
    if (!again.project) return {};
    return whole(*again.project->VBComponents().Item(QStringLiteral("Module1"))->CodeModule());
  }
  QTemporaryDir folder;

  void caret(int line, int column = 1) { pane()->SetSelection(line, column, line, column); }
  void select(int sl, int sc, int el, int ec) { pane()->SetSelection(sl, sc, el, ec); }
  QStringList lines(const QString& name = QStringLiteral("Module1")) { return code(name)->lineList(); }

  // A message box as shown: its text, owner window and icon (16 stop, 32 question, 48 exclamation, 64 information).
  struct Box {
    QString text;
    qintptr owner = 0;
    int icon = 0;
  };
  std::vector<Box> boxes;
};

}  // namespace edittest

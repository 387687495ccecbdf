// A small IDE for the change-history and code-diff windows: one analysed project in code-editing mode, the caret
// in a chosen module, the settings with their defaults, a fixed clock, scripted message boxes and the focus timer
// link recorded.
#pragma once

#include "core/analysis/mod_ref.h"
#include "core/hooks/hook_links.h"
#include "core/hooks/hook_state.h"
#include "core/services/mod_main.h"
#include "core/services/srv_links.h"
#include "core/services/srv_text.h"
#include "core/services/sub_host.h"
#include "platform/forms/basic_controls.h"
#include "core/store/mod_sysinf.h"
#include "core/store/project_histories.h"
#include "features/history/history_feature.h"
#include "platform/forms/form.h"
#include "platform/vbe/code_module.h"
#include "platform/vbe/code_pane.h"
#include "platform/vbe/vb_component.h"
#include "platform/vbe/vb_project.h"
#include "platform/vbe/vbe.h"
#include "platform/win32/clipboard.h"
#include "platform/win32/timers.h"
#include "platform/win32/window_registry.h"
#include "support/addin_state.h"
#include "support/code_ide.h"
#include "support/project/test_project.h"
#include "support/qt_print.h"
#include "ui/framework/feature_registry.h"
#include "ui/framework/frm_links.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QStringList>

#include <memory>
#include <ostream>

namespace histtest {

class HistoryTest : public vyxtest::CodeIdeTest {
 protected:
  int answer = 6;           // what a question is answered
  QList<int> styles;        // the style of each message shown (buttons, icon)
  QList<bool> timerCalls;   // the focus timer switched on (true) or off
  bool timerOn = true;

  void SetUp() override {
    vyxtest::resetAddinState();
    Mod_SysInf::Int_SysInf(1);
    Mod_Main::MMn_DatFd = qEnvironmentVariable("XDG_DATA_HOME") + QStringLiteral("/Morvane/VyxAcs");
    QDir().mkpath(Mod_Main::MMn_DatFd);
    win32::WindowRegistry::instance().reset();
    win32::TimerEngine::useVirtualClock(0);
    Features::reset();
    features::history::install();
    Srv_Links::now = [] { return QDateTime(QDate(2026, 3, 5), QTime(9, 7, 3)); };
    Srv_Links::systemMessageBox = [this](qintptr, const QString& text, const QString&, int style) {
      messages << text;
      styles << style;
      return (style & 0xF) == 0 ? 1 : answer;
    };
    Srv_Links::Set_Timer = [this](bool on) {
      timerCalls << on;
      const bool was = timerOn;
      timerOn = on;
      return was;
    };
    win32::Clipboard::Clear();
  }

  void TearDown() override {
    for (const char* f : {"Frm_Move", "Frm_SetHs", "Frm_Diff", "Frm_ExpSrc"})
      if (vb::forms::Forms::Find(QLatin1String(f))) vb::forms::Forms::Unload(QLatin1String(f));
    vyxtest::resetAddinState();
    vbe_.reset();
    win32::WindowRegistry::instance().reset();
  }

  // A project of the given modules, the IDE editing the first one, analysed.
  void project(std::initializer_list<testproject::Module> modules) {
    openProject(modules);
    Mod_Ref::MRf_PrjNm = Get_Prj_Nam();  // the store belongs to this project, as the project switch leaves it
    Mod_Ref::Get_Pgm_Inf(false);
  }

  void caret(const QString& module, int line) {
    edit(module);
    pane()->SetSelection(line, 1, line, 1);
  }
  bool shown(const QString& text) const {
    for (const QString& m : messages)
      if (m.contains(text)) return true;
    return false;
  }
};

}  // namespace histtest

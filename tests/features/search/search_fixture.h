// A project in memory with its analysis, the caret in one of its modules, and the search engine driven through
// its start with the option controls of a search; messages are recorded and answered.
#pragma once

#include <gtest/gtest.h>

#include "core/analysis/mod_ref.h"
#include "core/hooks/definitions.h"
#include "core/services/mod_main.h"
#include "core/services/ref_registers.h"
#include "core/services/srv_links.h"
#include "core/store/mod_sysinf.h"
#include "features/search/src_engine.h"
#include "features/search/src_views.h"
#include "platform/vbe/code_pane.h"
#include "platform/vbe/vbe.h"
#include "support/addin_state.h"
#include "support/project/keywords.h"
#include "support/project/test_project.h"
#include "support/qt_print.h"

#include <QSet>
#include <ostream>

namespace srctest {

inline QSet<QString> Keywords() { return testproject::languageKeywords(); }

struct Msg {
  QString text;
  int icon = 0, buttons = 0;
};

class SearchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    vyxtest::resetAddinState();
    Mod_SysInf::Int_SysInf(0);
    Mod_SysInf::SysInf.set(store::SI::ScOpt5, 0);  // members by key; the hit-order test turns it on
    Mod_Main::MMn_HstKd = QStringLiteral("Access");
    Mod_Ref::MRf_KWdBn = Keywords();
    Mod_Search::Int_Res_Viw(10);
    Src_Eng::Ui().message = [this](const QString& text, int icon, int buttons, int) {
      messages.push_back(Msg{text, icon, buttons});
      return answer;
    };
  }
  void TearDown() override {
    vyxtest::resetAddinState();
    ide.reset();
  }

  // Loads the modules and analyses them.
  void Load(std::initializer_list<testproject::Module> modules) {
    Mod_Ref::reset();  // a fresh store: the new project is analysed whole
    Mod_Ref::MRf_KWdBn = Keywords();
    ide = testproject::make(modules);
    Mod_Main::MMn_VBEOb = ide.get();
    ASSERT_TRUE(Mod_Ref::Get_Pgm_Inf(false));
  }
  vbe::CodeModule* Code(const QString& module) {
    return ide->ActiveVBProject()->VBComponents().find(module)->CodeModule();
  }
  void Caret(const QString& module, int line, int column = 1) {
    vbe::CodePane* pane = Code(module)->CodePane();
    pane->Show();
    ide->setActiveCodePane(pane);
    pane->SetSelection(line, column, line, column);
  }

  // Runs a search from the start button with the given conditions.
  void Search(int kind, const QString& words = {}, int scope = 2) {
    Src_Eng::FCnd.kindData = kind;
    Src_Eng::FCnd.FTx_SrcWd = words;
    Src_Eng::FCnd.scope = quint8(scope);
    Src_Eng::Src_Start_Proc(1);
  }

  // The hit lines of the current view as "module:number:text[emphasis|...]" (number as stored: relative to the
  // member, absolute in the declarations section), in the list's order.
  static QStringList Hits() {
    QStringList out;
    for (const QString& item : Mod_Search::View().FLs_Result) {
      if (!item.endsWith(QStringLiteral(" R"))) continue;
      const QStringList f = item.split(u'\t');
      QString line = f[5];
      if (line.size() >= 5 && line.mid(line.size() - 5, 4) == u"'~~~") line.chop(5);
      QString s = f[1] + u':' + f[6] + u':' + line.trimmed();
      const QStringList emp = f.mid(7, f.size() - 8);
      if (!(emp.size() == 1 && emp[0].isEmpty())) s += u'[' + emp.join(u'|') + u']';
      out << s;
    }
    return out;
  }
  // The emphasis words of the hit lines, in the list's order.
  static QStringList HitNames() {
    QStringList out;
    for (const QString& item : Mod_Search::View().FLs_Result) {
      if (!item.endsWith(QStringLiteral(" R"))) continue;
      const QStringList f = item.split(u'\t');
      for (const QString& w : f.mid(7, f.size() - 8))
        if (!w.isEmpty()) out << w;
    }
    return out;
  }
  // The same, as the hit lines' numbers only.
  static QList<int> HitLines() {
    QList<int> out;
    for (const QString& item : Mod_Search::View().FLs_Result)
      if (item.endsWith(QStringLiteral(" R"))) out << item.split(u'\t')[6].toInt();
    return out;
  }

  std::unique_ptr<vbe::VBE> ide;
  std::vector<Msg> messages;
  int answer = 6;
};

inline QString Lines(std::initializer_list<const char*> l) {
  QStringList out;
  for (const char* s : l) out << QString::fromUtf8(s);
  return out.join(QStringLiteral("\r\n"));
}

}  // namespace srctest

// The benchmark project (benchgen::benchProjectPath) loaded into an IDE object model and analysed once per
// process, for the benchmarks of the windows that read the analysis. Header only: the generator's library stays
// free of the analysis. An optional edit runs on the loaded project before the analysis.
#pragma once

#include "core/analysis/mod_ref.h"
#include "core/services/mod_main.h"
#include "core/store/mod_sysinf.h"
#include "platform/vbe/code_module.h"
#include "platform/vbe/code_pane.h"
#include "platform/vbe/exported_source.h"
#include "platform/vbe/vb_component.h"
#include "platform/vbe/vb_project.h"
#include "platform/vbe/vbe.h"
#include "support/answered_questions.h"
#include "support/language_keywords.h"
#include "support/project_generator.h"

#include <QFileInfo>
#include <QSet>
#include <QStringList>

#include <functional>
#include <memory>

namespace benchgen {

struct AnalysedProject {
  std::unique_ptr<vbe::VBE> vbe;
  qint64 lines = 0;
  int modules = 0;
  int procedures = 0;
  QString error;  // why there is no project
};

// Loads and analyses the project at `path` (a .vbp or an exported Access folder) as the active project.
inline AnalysedProject loadAnalysedProject(const QString& path, const std::function<void(vbe::VBProject&)>& edit = {}) {
  AnalysedProject r;
  vbe::LoadResult lr = path.isEmpty() ? vbe::LoadResult{} : vbe::loadProject(path, benchCodePage());
  if (!lr.project) {
    r.error = QStringLiteral("the benchmark project did not load");
    return r;
  }
  r.vbe = std::make_unique<vbe::VBE>();
  vbe::VBProject* vp = r.vbe->VBProjects().Add(std::move(lr.project));
  r.vbe->setActiveVBProject(vp);
  if (edit) edit(*vp);
  for (const auto& c : vp->VBComponents()) r.lines += c->CodeModule()->CountOfLines();
  r.modules = vp->VBComponents().Count();
  const bool vb6 = QFileInfo(path).suffix().compare(QStringLiteral("vbp"), Qt::CaseInsensitive) == 0;
  Mod_Main::MMn_HstKd = vb6 ? QStringLiteral("VB6") : QStringLiteral("Access");
  Mod_Main::MMn_VBEOb = r.vbe.get();
  Mod_SysInf::Int_SysInf(0);
  Mod_Ref::MRf_KWdBn = languageKeywords();
  Mod_Ref::MRf_Opt.LinSec = 1 << 30;  // no progress window
  answerQuestionsAsAUserGoingOn();
  if (!Mod_Ref::Get_Pgm_Inf(false)) r.error = QStringLiteral("the analysis did not finish");
  for (const auto& m : Mod_Ref::MRf_MdlCl) r.procedures += int(m.item.Mem.count());
  return r;
}

// Loads and analyses the benchmark project on the first call; later calls return the same one.
inline AnalysedProject& analysedProject(const std::function<void(vbe::VBProject&)>& edit = {}) {
  static AnalysedProject p = loadAnalysedProject(benchProjectPath(), edit);
  return p;
}

// The module and the first body line of the project's longest procedure; an empty module when it has none.
inline std::pair<QString, int> longestProcedure(vbe::VBProject& project) {
  std::pair<QString, int> at;
  int longest = 0;
  for (const auto& c : project.VBComponents()) {
    vbe::CodeModule* m = c->CodeModule();
    for (int l = m->CountOfDeclarationLines() + 1; l <= m->CountOfLines(); ++l) {
      int kind = 0;
      const QString name = m->ProcOfLine(l, kind);
      if (name.isEmpty()) continue;
      const int n = m->ProcCountLines(name, kind);
      if (n > longest) {
        longest = n;
        at = {c->Name(), m->ProcBodyLine(name, kind) + 1};
      }
      l = m->ProcStartLine(name, kind) + n - 1;
    }
  }
  return at;
}

// Puts the caret at the start of a line of a module of the active project; false when there is no such module.
inline bool caretAt(const QString& module, int line) {
  vbe::VBProject* vp = Mod_Main::MMn_VBEOb ? Mod_Main::MMn_VBEOb->ActiveVBProject() : nullptr;
  vbe::VBComponent* c = vp ? vp->VBComponents().find(module) : nullptr;
  if (!c) return false;
  vbe::CodePane* pane = c->CodeModule()->CodePane();
  pane->Show();
  Mod_Main::MMn_VBEOb->setActiveCodePane(pane);
  pane->SetSelection(line, 1, line, 1);
  return true;
}

}  // namespace benchgen

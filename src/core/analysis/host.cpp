// What the engine reads of the host: the active project's components, their type codes and code snapshots,
// and the member that holds a line.
#include "core/analysis/anl_internal.h"
#include "core/analysis/mod_ref.h"

#include "core/services/sub_host.h"
#include "core/services/sub_position.h"
#include "platform/vbe/vbe.h"
#include "platform/win32/timers.h"


namespace Mod_Ref::detail {

// The timer engine's clock: milliseconds of the real clock, or of the virtual one under test.
qint64 Clock() { return win32::TimerEngine::now(); }

vbe::VBProject* ActiveProject() { return Mod_Main::MMn_VBEOb ? Mod_Main::MMn_VBEOb->ActiveVBProject() : nullptr; }

vbe::VBComponent* FindComponent(const QString& name) {
  vbe::VBProject* p = ActiveProject();
  return p ? p->VBComponents().find(name) : nullptr;
}

bool IsAnalysedType(int t) {
  if (Mod_Main::MMn_HstKd == u"VB6")
    return t == 1 || t == 2 || t == 5 || t == 6 || t == 8 || t == 9 || t == 11;
  return t == 1 || t == 2 || t == 3 || t == 11 || t == 100;
}

bool IsAnalysedComponent(const QString& name) {
  // During a run the change check has just listed the analysable components; outside one ask the project.
  if (MRf_AnlRn) return MRf_PrjCl.contains(name);
  return Chk_Mdl_Typ(name);
}

int TypeCodeOf(const vbe::VBComponent* comp) {
  if (!comp) {
    MRf_HstOb.clear();
    return 0;
  }
  return Rev_Mdl_Typ(comp->Name());
}

QString SnapshotOf(const vbe::VBComponent* comp) {
  const vbe::CodeModule* cm = comp ? comp->CodeModule() : nullptr;
  if (!cm || cm->CountOfLines() == 0) return QString();
  return JoinSnapshot(cm->lines());
}

QString JoinSnapshot(const vbe::CodeLines& lines) {
  if (lines.isEmpty()) return QString();
  return Trim(lines.join(QStringView()));
}


void ResolveMember(const vbe::VBComponent* comp, int line) {
  const vbe::CodeModule* cm = comp->CodeModule();
  int kind = 0;
  MRf_MemNm = cm->ProcOfLine(line, &kind);
  MRf_PrcKd = kind;
  if (MRf_MemNm.isEmpty()) {
    MRf_MemNm = QStringLiteral("%Declare");
    MRf_MemKd.clear();
    MRf_MemSL = MRf_MemBL = 1;
    MRf_MemCL = cm->CountOfDeclarationLines();
    return;
  }
  const vbe::ProcRange& range = cm->ProcRangeOf(MRf_MemNm, kind);
  MRf_MemSL = range.startLine;
  MRf_MemBL = range.bodyLine;
  MRf_MemCL = range.countLines();
  if (kind == vbe::vbext_pk_Proc) {
    MRf_MemKd = QStringLiteral("1");
    return;
  }
  MRf_MemKd = QStringLiteral("3");
  if (kind == vbe::vbext_pk_Let) {
    MRf_MemSk = QStringLiteral("2");
    MRf_MemNm += QStringLiteral("(Let)");
  } else if (kind == vbe::vbext_pk_Set) {
    MRf_MemSk = QStringLiteral("3");
    MRf_MemNm += QStringLiteral("(Set)");
  } else {
    MRf_MemSk = QStringLiteral("1");
    MRf_MemNm += QStringLiteral("(Get)");
  }
}

QString ScopeOfWorkLine() {
  Get_CML_Inf();  // a module the analysis does not read leaves the member registers as they were
  return MRf_MemNm == u"%Declare" ? QStringLiteral("2") : QStringLiteral("4");
}

}  // namespace Mod_Ref::detail

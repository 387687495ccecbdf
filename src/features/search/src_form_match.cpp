// The matchers of statements that open, show, hide, load, unload or close forms and reports, and of the error
// routine's calls whose place text does not fit the procedure that holds them (developer mode).
#include "features/search/src_engine.h"
#include "features/search/src_internal.h"

#include "core/analysis/mod_ref.h"
#include "core/services/mod_main.h"
#include "core/services/ref_registers.h"
#include "core/services/sub_host.h"
#include "platform/scripting/place_guard.h"
#include "platform/scripting/vb_string.h"

namespace Src_Eng {

using namespace Mod_Ref;
using Mod_Search::View;
using namespace src_detail;

namespace {

// The object written before ".Show " or ".Hide " at position at (0-based); empty when it cannot be one.
QString ObjectBefore(const QString& s, qsizetype at) {
  const qsizetype blank = s.lastIndexOf(u' ', at - 1);
  const QString object = s.mid(blank + 1, at - blank - 1);
  static const QString bad = QStringLiteral(" ()[]!.:,'\"%&#$@");
  if (object.isEmpty() || bad.contains(object[0])) return {};
  return object;
}

}  // namespace

void Chk_Form() {
  VB_PLACE("Frm_Search -> Chk_Form");
  if (IsComment(TrimmedStmt())) return;
  MRf_Sentc = MRf_TxtBf;
  Sep_Comment();
  if (vb::Trim(MRf_Sentc).isEmpty()) return;
  const QString s = u' ' + MRf_Sentc + u' ';
  bool hit = false;
  if (Mod_Main::MMn_HstKd == u"Access") {
    for (const char* cmd : {"DoCmd.OpenForm", "DoCmd.OpenReport", "DoCmd.SelectObject", "DoCmd.Close"}) {
      if (s.contains(QLatin1String(cmd))) {
        hit = true;
        break;
      }
    }
    if (!hit) return;
    for (const QString& name : std::as_const(MMn_SWord)) {
      if (!name.isEmpty() && s.contains(u'"' + name + u'"')) {
        MRf_EmpWd = name;
        break;
      }
    }
  } else {
    qsizetype at = s.indexOf(QStringLiteral(".Show "));
    if (at >= 0) {
      const QString o = ObjectBefore(s, at);
      if (!o.isEmpty()) {
        MRf_EmpWd = o;
        hit = Chk_Mdl_Typ(o);
      }
    }
    at = s.indexOf(QStringLiteral(".Hide "));
    if (at >= 0) {
      const QString o = ObjectBefore(s, at);
      if (!o.isEmpty()) {
        MRf_EmpWd = o;
        hit = true;
      }
    }
    for (const char* verb : {" Load ", " Unload "}) {
      if (hit) break;
      at = s.indexOf(QLatin1String(verb));
      if (at >= 0) {
        MRf_EmpWd = vb::Trim(s.mid(at + qsizetype(qstrlen(verb))));
        hit = !MRf_EmpWd.isEmpty() && !MRf_EmpWd.contains(u'"');
      }
    }
    if (!hit) {
      at = s.indexOf(QStringLiteral(" Set "));
      if (at >= 0) {
        for (const QString& name : std::as_const(MMn_SWord)) {
          if (name.isEmpty()) continue;
          const qsizetype n = s.indexOf(u' ' + name + u' ', at);
          if (n >= 0) {
            MRf_EmpWd = vb::Trim(s.mid(n + 1));
            hit = true;
            break;
          }
        }
      }
    }
  }
  if (hit) Set_Hit_Lst();
}

void Chk_EErSt() {
  VB_PLACE("Frm_Search -> Chk_EErSt");
  const Mod_Search::SrcSlot& v = View();
  QString t = MRf_TxtBf;
  const QString trimmed = vb::Trim(t);
  if (trimmed.startsWith(u'\'') && v.MMn_SVwCS == 0) return;
  if (trimmed.startsWith(QStringLiteral("'''")) && v.MMn_SVwCO == 0) return;
  if (!trimmed.startsWith(u'\'') && v.MMn_SVwCS == 0) {
    MRf_Sentc = MRf_TxtBf;
    if (Sep_Comment()) t = MRf_Sentc;
  }
  if (!t.contains(QStringLiteral("Call Error_Dis("))) return;
  const QString& k = MRf_MemNm;
  const bool place = t.contains(u' ' + k + u')') || t.contains(u' ' + k + u'"') || t.contains(u' ' + k + u' ');
  const bool letter = t.contains(QStringLiteral("\"S\"")) || t.contains(QStringLiteral("\"E\""));
  const bool module = t.contains(QStringLiteral(" ECs_MDlNm "));
  if (!(place && letter && module)) Set_Hit_Lst();
}

}  // namespace Src_Eng

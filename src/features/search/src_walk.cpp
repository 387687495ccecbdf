// The walk of one module for one pass: the declarations section and the members of the store, the per-member
// data of the call, reference and argument kinds, and the statements of a line range handed to the matchers.
#include "features/search/src_engine.h"
#include "features/search/src_internal.h"

#include "core/analysis/mod_ref.h"
#include "core/analysis/mod_sub_store.h"
#include "core/services/ref_registers.h"
#include "core/services/sub_host.h"
#include "core/services/sub_position.h"
#include "platform/scripting/place_guard.h"
#include "platform/scripting/vb_error.h"
#include "platform/scripting/vb_string.h"
#include "platform/vbe/vbe.h"

namespace Src_Eng {

using namespace Mod_Ref;
using Mod_Search::View;

namespace src_detail {

QString TrimmedStmt() { return vb::Trim(MRf_TxtBf); }
// Trims without copying; the view is valid only while MRf_TxtBf stays unchanged.
QStringView TrimmedStmtView() {
  QStringView v(MRf_TxtBf);
  while (!v.isEmpty() && v.front() == u' ') v = v.sliced(1);
  while (!v.isEmpty() && v.back() == u' ') v.chop(1);
  return v;
}
// Only the line breaks are replaced, so the "_" of a continued line remains as a word of its own.
QString OneLine() { return vb::Trim(QString(MRf_TxtBf).replace(QStringLiteral("\r\n"), QStringLiteral(" "))); }

}  // namespace src_detail

namespace {

// Throws for an unknown module, so callers use the result without a null test.
const vbe::CodeModule* CodeOf(const QString& module) {
  vbe::VBComponent* c = Srv_Cmp_Of(module);
  if (!c) throw vb::Error(vb::ErrSubscript);
  return c->CodeModule();
}

// The underscore needs a blank before it: "a + _" continues, a name such as "my_" does not.
bool Continues(const QString& line) { return vb::RTrim(line).endsWith(QStringLiteral(" _")); }

// Only the two-pass kinds look at the pass. Kinds 24 and 25 fall to the default because Src_Modul
// reports them per member, without reading statements.
void Dispatch(int kind, int pass) {
  switch (kind) {
    case -1: Chk_RegEx(); break;
    case 0: Chk_Char(); break;
    case 1: case 18: Chk_Word(); break;
    case 2: Chk_With(); break;
    case 3: case 11: Chk_Value(); break;
    case 4: case 12: Chk_Const(); break;
    case 5: Chk_Comm(); break;
    case 6: Chk_Form(); break;
    case 7: case 10: case 14: case 15: case 16: case 19: case 22: case 23:
      if (pass == 1) Chk_ValCs();
      else Chk_Refer();
      break;
    case 8: Chk_Delec(); break;
    case 9: Chk_Type(); break;
    case 13: Chk_Call(); break;
    case 17: Chk_Enum(); break;
    case 20: case 21: Chk_RfArg(); break;
    case 71: Chk_EErSt(); break;
    default: break;
  }
}

// The records of the reference text in which the member is the caller.
QString CallerRecords(const QString& module, const QString& member) {
  const QString* text = MRf_RefCl.find(module);
  if (!text) throw vb::Error(vb::ErrInvalidCall, QStringLiteral("no reference text for ") + module);
  // With the key "%Mod1.Calc#" the slice runs from its first occurrence to the "%" that opens the
  // record after its last one, or to the end of the text. This relies on the records of one caller
  // standing together.
  const QString key = u'%' + module + u'.' + member + u'#';
  const qsizetype p = text->indexOf(key);
  if (p < 0) return {};
  const qsizetype q = text->lastIndexOf(key);
  qsizetype e = text->indexOf(u'%', q + key.size());
  if (e < 0) e = text->size();
  return text->mid(p, e - p);
}

// Reports the member at its header line. MRf_MdlNm and MRf_MemBL must belong to that member and
// MRf_EmpWd must be filled beforehand, so callers reload the member fields first.
void ReportHeader() {
  MRf_WrkLn = MRf_MemBL;
  MRf_TxtBf = Get_Def_Lin(MRf_MdlNm, MRf_WrkLn);
  Set_Hit_Lst();
}

}  // namespace

QString Get_Def_Lin(const QString& module, int line) {
  VB_PLACE("Frm_Search -> Get_Def_Lin");
  const vbe::CodeModule* cm = CodeOf(module);
  const int last = cm->CountOfLines();
  if (line < 1 || line > last) throw vb::Error(vb::ErrSubscript);
  QString text = cm->Lines(line, 1);
  // The raw line decides whether the statement goes on, and the module's last line ends it in any
  // case. The label is removed only once the text is complete.
  for (int i = line; Continues(cm->lines().at(i - 1)) && i < last; ++i) text += QStringLiteral("\r\n") + cm->Lines(i + 1, 1);
  Del_Label(text);
  return text;
}

void Src_Modul(int pass) {
  VB_PLACE("Frm_Search -> Src_Modul");
  Mod_Search::SrcSlot& v = View();
  const int kind = v.MMn_SVwKd;
  const QString module = MRf_MdlNm;
  FVl_MemIx = 0;
  const vbe::CodeModule* cm = CodeOf(module);

  // In the second pass the declarations are not matched against the candidates, except for kind
  // 22.
  if (pass == 1 || kind == 22) {
    if (v.MMn_SVwSc >= 1 || kind == 14 || (kind == 15 && module == v.MMn_SVwSM) || v.MMn_SVwSP == u"%Declare") {
      FVl_CalRc.clear();
      MRf_MemNm = QStringLiteral("%Declare");
      MRf_MemSL = 1;
      Src_Modul_Lop(1, cm->CountOfDeclarationLines(), pass);
    }
  }

  const Mod_Ref::MdlEnt* entry = MRf_MdlCl.find(module);
  // A module without a store entry counts as having no members, so walkMember never runs with a
  // null entry.
  const int members = entry ? entry->Mem.count() : 0;
  // One member of the module; the progress follows every member with the module scope.
  const auto walkMember = [&] {
    const QString key = entry->Mem.keyAt(FVl_MemIx - 1);
    Set_Mem_Fld(module, key);
    MRf_MdlNm = module;
    Get_CMm_Inf();
    if (key == u"%Declare") return;
    // Kinds are compared as text. Members below "4" have their statements walked; the rest can
    // only be reported by kinds 24 and 25.
    if (QString::compare(MRf_MemKd, QStringLiteral("4")) < 0) {
      if (v.MMn_SVwSc == 0 && key != v.MMn_SVwSP) return;
      // For kinds 14 and 15 the first pass takes candidates from the declarations section alone.
      if (pass == 1 && (kind == 14 || kind == 15)) return;
      if (kind == 13 || kind == 18) FVl_CalRc = CallerRecords(module, key);
      if (kind == 18) {
        RefCur cur;
        cur.FrMdl = module;
        cur.FrMem = key;
        cur.ToMdl = v.MMn_SVwEM;
        cur.ToMem = v.MMn_SVwEP;
        cur.RecPs = 1;
        if (!FVl_CalRc.isEmpty() && Set_Ref_Fld(FVl_CalRc, cur)) {
          for (const QString& n : cur.CalLn.split(u' ', Qt::SkipEmptyParts)) {
            MRf_WrkLn = n.toInt() + MRf_MemSL - 1;
            MRf_TxtBf = Get_Def_Lin(MRf_MdlNm, MRf_WrkLn);
            MRf_EmpWd.clear();
            Set_Hit_Lst();
          }
        }
      }
      const bool addressOf = MRf_AdrCl.contains(key);
      FVl_ArgAs = QStringLiteral("\t");
      FVl_ArgLs.clear();
      FVl_ArgMk.clear();
      // For kind 21 a member listed in MRf_AdrCl gets no argument list, so nothing in it is
      // reported as unused.
      if (kind == 20 || (kind == 21 && MRf_MemKd != u"0" && !addressOf)) {
        Get_CMm_Inf();
        MRf_ArgCl.clear();
        Set_Arg_Inf();
        for (const QString& rec : std::as_const(MRf_ArgCl)) {
          Set_VCs_Inf(rec);
          // Kind 20 keeps only arguments whose scope text says they are passed by reference; kind
          // 21 takes them all.
          if (kind == 21 || MRf_DefSc.contains(QStringLiteral("参照"))) FVl_ArgLs << MRf_DefNm;
        }
        // Marks are indexed from 1 like the arguments in Chk_RfArg, so slot 0 stays unused.
        FVl_ArgMk.assign(size_t(FVl_ArgLs.size()) + 1, 0);
        MRf_ArgCl.clear();
        MRf_MdlNm = module;
      }
      // For kind 18 only the searched member has its own statements walked; other members
      // contribute the call lines reported above.
      if (!(kind == 18 && (module != v.MMn_SVwEM || key != v.MMn_SVwEP)))
        Src_Modul_Lop(MRf_MemSL, MRf_MemSL + MRf_MemCL - 1, pass);
      if (kind == 21 && !FVl_ArgLs.isEmpty()) {
        // The walk and its matchers work on the shared registers, so the member's fields are
        // loaded again before its header is reported.
        Set_Mem_Fld(module, key);
        MRf_MdlNm = module;
        Get_CMm_Inf();
        QStringList unused;
        for (int k = 1; k <= FVl_ArgLs.size(); ++k)
          if (FVl_ArgMk[size_t(k)] == 0) unused << FVl_ArgLs[k - 1];
        MRf_EmpWd = unused.join(u'\t');
        if (!MRf_EmpWd.isEmpty()) ReportHeader();
      }
      if (kind == 20 && FVl_ArgAs != u"\t") {
        Set_Mem_Fld(module, key);
        MRf_MdlNm = module;
        Get_CMm_Inf();
        // Drops the outer tabs: tab A tab B tab has 5 characters, and the 3 taken from index 1 are
        // A tab B.
        MRf_EmpWd = FVl_ArgAs.mid(1, FVl_ArgAs.size() - 2);
        ReportHeader();
      }
    } else if (kind == 24 || (kind == 25 && Set_Ref_Mrk(module, key).isEmpty())) {
      Set_Mem_Fld(module, key);
      MRf_MdlNm = module;
      // A Declare member starts at its own line, as the host gives its range: line 1 of the member, its own line of
      // the module in absolute numbering.
      MRf_MemSL = MRf_StaLn;
      MRf_WrkLn = MRf_StaLn;
      MRf_TxtBf = Get_Def_Lin(module, MRf_WrkLn);
      MRf_EmpWd = key;
      Set_Hit_Lst();
    }
  };
  while (FVl_MemIx < members) {
    ++FVl_MemIx;
    walkMember();
    if (v.MMn_SVwSc == 1 && ((pass == 1 && kind != 14) || (pass == 2 && !FVl_CndPb))) {
      const bool usage = pass == 2 && kind == 14;
      src_detail::Progress(usage ? QStringLiteral("使用状況を調査しています") : QStringLiteral("検索しています"),
                           double(FVl_MemIx) / members, usage ? src_detail::kGreenBar : src_detail::kCyanBar);
    }
  }
}

// Joins physical lines into whole statements and hands each one that is not blank to the matcher
// of the search kind.
void Src_Modul_Lop(int first, int last, int pass) {
  VB_PLACE("Frm_Search -> Src_Modul_Lop");
  MRf_TxtBf.clear();
  const vbe::CodeModule* cm = CodeOf(MRf_MdlNm);
  const vbe::CodeLines& lines = cm->lines();
  // Matchers carry the With nesting from statement to statement, so it starts empty for each range
  // and cannot leak from one member into the next.
  FVl_WthLs.fill(QString());
  FVl_WthPd.fill(QString());
  FVl_WthDp = 0;
  FVl_BlkFg = false;
  const int kind = View().MMn_SVwKd;
  last = qMin(last, int(lines.size()));
  for (int i = qMax(1, first); i <= last; ++i) {
    const QString& line = lines[i - 1];
    if (MRf_TxtBf.isEmpty()) {
      // The number of the first line is kept for the whole statement, so a hit on a continued line
      // is placed where the statement begins.
      MRf_WrkLn = i;
      MRf_TxtBf = line;
    } else {
      // A statement continued over lines gets a text of its own: appended to, the first line (which shares the
      // module's block of text) would be copied with all of the block before it.
      QString joined;
      joined.reserve(MRf_TxtBf.size() + 2 + line.size());
      joined += MRf_TxtBf;
      joined += QStringLiteral("\r\n");
      joined += line;
      MRf_TxtBf = std::move(joined);
    }
    if (Continues(MRf_TxtBf)) continue;
    const int colon = MRf_TxtBf.indexOf(u':');
    // Del_Label is called only when a colon stands among the first 32 characters; other statements
    // skip the call.
    if (colon >= 0 && colon < 32) Del_Label(MRf_TxtBf);
    if (!src_detail::TrimmedStmtView().isEmpty()) {
      // Matchers append their words to this register, so words left from the previous statement
      // would show up in the next hit.
      MRf_EmpWd.clear();
      Dispatch(kind, pass);
    }
    // An empty buffer is the sign that the next line begins a new statement.
    MRf_TxtBf.clear();
    MRf_WrkLn = 0;
  }
}

}  // namespace Src_Eng

// The definition lookups of the word at the caret (declaration, control or module, procedure) with the texts the
// definition pop-up shows, and the search request for the search window.
#include "core/hooks/definitions.h"

#include "core/analysis/mod_ref.h"
#include "core/analysis/mod_sub_store.h"
#include "core/hooks/hook_links.h"
#include "core/hooks/hook_state.h"
#include "core/hooks/word_at_caret.h"
#include "core/services/error_routine.h"
#include "core/services/mod_main.h"
#include "core/services/sub_host.h"
#include "core/services/sub_ide.h"
#include "core/services/sub_position.h"
#include "platform/scripting/vb_string.h"
#include "platform/vbe/code_module.h"
#include "platform/vbe/vb_component.h"

using namespace Mod_Post;

namespace {

const QString kCrLf = QStringLiteral("\r\n");

QString indentLines(const QString& text) {
  QString t = text;
  t.replace(kCrLf, QStringLiteral("\r\n "));
  return t;
}

int scopeOf(const QString& kind, const QString& scope) {
  if (kind == QLatin1String("A")) return 0;
  if (scope == QLatin1String("1")) return 2;
  if (scope == QLatin1String("4")) return 0;
  return 1;
}

// The first table entry whose name (and module, when given) fits; unpacked into the definition registers.
bool findEntry(const QStringList& table, const QString& name, const QString& module = QString()) {
  for (const QString& e : table) {
    Set_VCs_Inf(e.mid(1));
    if (Mod_Ref::MRf_DefNm == name && (module.isEmpty() || Mod_Ref::MRf_MdlNm == module)) return true;
  }
  return false;
}

QString memberText(const QString& module, qint32 line, const QString& kind, qint32& memberLine, const QString& trailer) {
  return QLatin1Char(' ') + indentLines(Get_Dec_Sta(module, line, kind, memberLine)) + trailer + QStringLiteral("└(") +
         module + QStringLiteral(")") + kCrLf;
}

struct TableRelease {
  ~TableRelease() { Mod_Ref::MRf_PopDT.clear(); }
};

}  // namespace

QString Set_DCl_DSt(const QString& module, const QString& member) {
  VB_PLACE("Mod_Post -> Set_DCl_DSt");
  // A module the analysis has not seen yet (none has run, or the module came after it) has no definitions to
  // show; the definition table would refuse it.
  if (!Mod_Ref::MRf_MdlCl.find(module)) return {};
  const TableRelease release;
  Mod_Ref::MRf_MdlNm = module;
  Mod_Ref::MRf_MemNm = member;
  Get_CMm_Inf();
  Set_Def_Tbl(Mod_Ref::MRf_PopDT, 1, false);
  const QStringList table = Mod_Ref::MRf_PopDT;

  if (findEntry(table, MPs_SelWd, MPs_SelQl)) {
    const QString defModule = Mod_Ref::MRf_MdlNm;
    const qint32 line = Mod_Ref::MRf_WrkLn;
    const QString kind = Mod_Ref::MRf_DefKd;
    MPs_DefLn = line;
    MPs_SrcKd = scopeOf(kind, Mod_Ref::MRf_DefSc);
    Mod_Ref::MRf_MdlNm = defModule;
    Mod_Ref::MRf_WrkLn = line;
    Get_CML_Inf();
    MPs_DefMd = defModule;
    MPs_DefMm = Mod_Ref::MRf_MemNm;
    qint32 unused = 0;
    return memberText(defModule, line, kind, unused, QStringLiteral(" "));
  }
  if (MPs_SelQl.isEmpty()) return {};

  QString typeName;
  if (findEntry(table, MPs_SelQl)) {
    if (Mod_Ref::MRf_DefKd == QLatin1String("N")) {
      MPs_SrcKd = scopeOf(QString(), Mod_Ref::MRf_DefSc);
      MPs_DefMd = Mod_Ref::MRf_MdlNm;
      MPs_DefMm = QStringLiteral("%Declare");
      return memberText(MPs_DefMd, Mod_Ref::MRf_WrkLn, QStringLiteral("N"), MPs_DefLn, QStringLiteral("    "));
    }
    typeName = Mod_Ref::MRf_DefTp;
  }
  if (!typeName.isEmpty() && findEntry(table, typeName)) {
    MPs_DefMd = Mod_Ref::MRf_MdlNm;
    MPs_DefMm = QStringLiteral("%Declare");
    return memberText(MPs_DefMd, Mod_Ref::MRf_WrkLn, Mod_Ref::MRf_DefKd, MPs_DefLn, QStringLiteral("    "));
  }

  // The qualifier may itself be a member of a user type: its type is the last word of its member line.
  QStringList modules{module};
  for (int m = 0; m < Mod_Ref::MRf_MdlCl.count(); ++m) {
    const QString name = Mod_Ref::MRf_MdlCl.keyAt(m);
    if (name != module) modules << name;
  }
  for (const QString& name : modules) {
    vbe::VBComponent* c = Srv_Cmp_Of(name);
    if (!c || !c->CodeModule()) continue;
    vbe::CodeModule* cm = c->CodeModule();
    for (int ln = 1; ln <= cm->CountOfDeclarationLines() - 1; ++ln) {
      Mod_Ref::MRf_Sentc = cm->Lines(ln, 1);
      Sep_Comment();
      const QStringList words = Mod_Ref::MRf_Sentc.split(QLatin1Char(' '), Qt::SkipEmptyParts);
      if (words.isEmpty()) continue;
      QString first = words.first();
      const int paren = first.indexOf(QLatin1Char('('));
      if (paren > 0) first = first.left(paren);
      if (first != MPs_SelQl) continue;
      if (!findEntry(table, words.last())) continue;
      MPs_DefMd = Mod_Ref::MRf_MdlNm;
      MPs_DefMm = QStringLiteral("%Declare");
      return memberText(MPs_DefMd, Mod_Ref::MRf_WrkLn, Mod_Ref::MRf_DefKd, MPs_DefLn, QStringLiteral("    "));
    }
  }
  return {};
}

QString Set_Ctl_DSt(const QString& module, const QString&) {
  VB_PLACE("Mod_Post -> Set_Ctl_DSt");
  QString target = module;
  if (!MPs_SelQl.isEmpty() && MPs_SelQl != QLatin1String("Me") && Chk_Mdl_Typ(MPs_SelQl)) target = MPs_SelQl;
  vbPlace_.detail(QLatin1Char(' ') + target);
  const bool hasIndex = !MPs_SelIx.isEmpty();
  QString inner = MPs_SelIx;
  inner.remove(QLatin1Char('(')).remove(QLatin1Char(')'));
  const bool numeric = hasIndex && vb::IsNumericLiteral(inner.trimmed());
  const QString pad = QString(10, QLatin1Char(' '));
  QString text;
  bool first = true;
  if (const Mod_Ref::MdlEnt* e = Mod_Ref::MRf_MdlCl.find(target)) {
    for (const QString& rec : e->Ctl) {
      const QStringList f = rec.split(QLatin1Char('\t'));
      const QString name = f.value(0), type = f.value(1);
      if (type.isEmpty()) continue;
      const int paren = name.indexOf(QLatin1Char('('));
      const bool match = (name == MPs_SelWd && !hasIndex) || (name == MPs_SelWd + MPs_SelIx && numeric) ||
                         (paren > 0 && name.left(paren) == MPs_SelWd && hasIndex && !numeric);
      if (!match) continue;
      text += QStringLiteral("  ") + name;
      if (first) text += kCrLf + pad + QStringLiteral("Type=") + QString(type).remove(QStringLiteral("VB."));
      first = false;
      if (!f.value(2).isEmpty()) text += kCrLf + pad + QStringLiteral("Text=\"") + f.value(2) + QLatin1Char('"');
      if (!f.value(3).isEmpty())
        text += kCrLf + pad + QStringLiteral("Caption=\"") + QString(f.value(3)).replace(kCrLf, QStringLiteral("|")) +
                QLatin1Char('"');
      if (!f.value(4).isEmpty()) text += kCrLf + pad + QStringLiteral("Tag=\"") + f.value(4) + QLatin1Char('"');
      text += kCrLf;
    }
  }
  if (!text.isEmpty()) {
    MPs_SrcKd = 1;
    return text + QStringLiteral("  └(") + target + QStringLiteral(")") + kCrLf;
  }
  if (!Chk_Mdl_Typ(MPs_SelWd)) return {};
  Set_Mdl_Fld(MPs_SelWd);
  MPs_SrcKd = 2;
  text = QStringLiteral("  ") + MPs_SelWd + kCrLf + pad + QStringLiteral("Type=") + Set_Mdl_Typ(Mod_Ref::MRf_MdlTp);
  if (Hook_Links::componentProperty) {
    QString caption, tag;
    Ign_Err([&] { caption = Hook_Links::componentProperty(MPs_SelWd, QStringLiteral("Caption")); });
    Ign_Err([&] { tag = Hook_Links::componentProperty(MPs_SelWd, QStringLiteral("Tag")); });
    if (!caption.isEmpty()) text += kCrLf + pad + QStringLiteral("Caption=\"") + caption + QLatin1Char('"');
    if (!tag.isEmpty()) text += kCrLf + pad + QStringLiteral("Tag=\"") + tag + QLatin1Char('"');
  }
  return text + kCrLf;
}

QString Set_Prc_DSt(const QString& module, const QString& member, const QString& hint) {
  VB_PLACE("Mod_Post -> Set_Prc_DSt");
  QString defModule, defMember;
  if (MPs_SelWd == member && MPs_SrcFg) {
    Get_ACp_Inf();
    defModule = Mod_Ref::MRf_MdlNm;
    defMember = Mod_Ref::MRf_MemNm;
  } else if (MPs_SelKd == QLatin1String("P") && MPs_SelWd == member) {
    Set_Mem_Fld(module, member);
    MPs_SrcKd = 0;
    return {};
  } else if (MPs_SelKd == QLatin1String("M")) {
    defModule = module;
    defMember = member;
  } else {
    Mod_Ref::RefCur cur;
    cur.FrMdl = module;
    cur.FrMem = member;
    cur.ToMem = MPs_SelWd;
    if (Set_Ref_Fld(Mod_Ref::MRf_PrjRf, cur)) {
      defModule = cur.ToMdl;
      defMember = cur.ToMem;
    } else if (!hint.isEmpty() && Mod_Ref::MRf_MdlCl.find(module)) {
      Mod_Ref::MRf_MdlNm = module;
      Mod_Ref::MRf_MemNm = member;
      Get_CMm_Inf();
      Set_Def_Tbl(Mod_Ref::MRf_PopDT, 1, false);
      Mod_Ref::MRf_MemKd.clear();
      if (findEntry(Mod_Ref::MRf_PopDT, MPs_SelQl)) {
        const QString cls = Mod_Ref::MRf_DefTp;
        QString key = MPs_SelWd + (hint == QLatin1String("G") ? QStringLiteral("(Get)") : QStringLiteral("(Let)"));
        bool found = Set_Mem_Fld(cls, key);
        if (!found && hint != QLatin1String("G")) {
          key = MPs_SelWd + QStringLiteral("(Set)");
          found = Set_Mem_Fld(cls, key);
        }
        if (found && !Mod_Ref::MRf_MemKd.isEmpty()) {
          defModule = cls;
          defMember = key;
        }
      }
    }
  }
  if (defModule.isEmpty()) return {};

  MPs_DefMd = defModule;
  MPs_DefMm = defMember;
  MPs_DefCl.clear();
  Set_Mem_Fld(defModule, defMember);
  MPs_DefLn = Mod_Ref::MRf_StaLn;
  MPs_SrcKd = Mod_Ref::MRf_MemSc == QLatin1String("2") ? 1 : 2;
  const QString kind = Mod_Ref::MRf_MemKd;
  const qint32 start = Mod_Ref::MRf_StaLn;
  Mod_Ref::MRf_MdlNm = defModule;
  Mod_Ref::MRf_MemNm = defMember;
  Get_CMm_Inf();
  QString text;
  if (kind < QLatin1String("4")) {
    vbe::VBComponent* c = Srv_Cmp_Of(defModule);
    if (!c || !c->CodeModule()) throw vb::Error(vb::ErrSubscript);
    for (int i = 0; i < Mod_Ref::MRf_MemCL; ++i) {
      QString l = c->CodeModule()->Lines(Mod_Ref::MRf_MemSL + i, 1);
      Del_Label(l);
      text += l + QStringLiteral(" \r\n ");
    }
    Mod_Ref::RefCur cur;
    cur.FrMdl = defModule;
    cur.FrMem = defMember;
    cur.RecPs = 1;
    while (Set_Ref_Fld(Mod_Ref::MRf_PrjRf, cur)) {
      MPs_DefCl << cur.ToMem + QLatin1Char('\t') + cur.CalLn;
      if (cur.NxtPs <= cur.RecPs) break;
      cur.RecPs = cur.NxtPs;
      cur.ToMdl.clear();
      cur.ToMem.clear();
    }
  } else {
    MPs_SelKd = QStringLiteral("A");
    qint32 unused = 0;
    text = indentLines(Get_Dec_Sta(defModule, start, QString(), unused));
    MPs_DefLn = start;
  }
  return text + QStringLiteral(" └(") + defModule + QStringLiteral(")") + kCrLf;
}

void Set_ASR_Cnd(bool allowModifiers) {
  VB_PLACE("Mod_Post -> Set_ASR_Cnd");
  int scope;
  if (MPs_SelKd != QLatin1String("C")) {
    MMn_ASrMd = MPs_DefMd;
    MMn_ASrMm = MPs_DefMm;
    // With no word at the caret the word is the caret member's key, which no code holds as it stands: a property's
    // key carries its kind, searched for as the property's name, and the declarations section has no name at all.
    MMn_ASrWd = MPs_SelWd;
    if (MPs_SelKd == QLatin1String("M"))
      MMn_ASrWd = MPs_SelWd == QLatin1String("%Declare") ? QString() : Srv_Spl_Key(MPs_SelWd).name;
    MMn_ASrSc = 1;
    scope = MPs_SrcKd;
  } else {
    MMn_ASrMd = MPs_SelMd;
    MMn_ASrMm = MPs_SelMm;
    MMn_ASrWd = MPs_SelWd;
    MMn_ASrSc = 0;
    scope = 1;
  }
  if (Chk_CSA_Key() == 0 || !allowModifiers)
    MMn_ASrKd = scope;
  else if (Chk_CSA_Key() == 1)
    MMn_ASrKd = 0;
  else if (Chk_CSA_Key() == 2)
    MMn_ASrKd = 1;
  else
    MMn_ASrKd = 2;
}

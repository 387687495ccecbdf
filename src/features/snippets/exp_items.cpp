#include "features/snippets/exp_items.h"

#include "core/analysis/mod_ref.h"
#include "core/services/error_routine.h"
#include "core/services/mod_main.h"
#include "core/services/mod_service.h"
#include "core/services/ref_registers.h"
#include "core/services/srv_links.h"
#include "core/services/srv_text.h"
#include "core/services/sub_host.h"
#include "core/services/sub_position.h"
#include "platform/vbe/code_module.h"
#include "platform/vbe/code_pane.h"
#include "platform/vbe/vb_component.h"
#include "platform/vbe/vbe.h"
#include "ui/framework/mod_form.h"

#include <QDateTime>
#include <QSet>

#include <algorithm>

namespace Mod_Exp {

using namespace Mod_Ref;

const QString kExpPfx = QStringLiteral("'├─ここに定義されていたコードがエクスポートされています。(");
const QString kExpSfx = QStringLiteral("：この行は削除しないでください）");

namespace {

const QString kHead = QStringLiteral("%%EH");
const QString kCrLf = QStringLiteral("\r\n");

// Every change of the list is kept with the project's analysis file.
void changed() { Mod_Main::MSI_UpdFg = true; }

// A module whose code changed is read again by the next analysis run, the one of the refresh that follows each
// operation (which also marks the project's data changed).
void codeChanged(const QString& module) { Add_Col_Itm(Mod_Ref::MRf_AnlQu, module); }

vbe::CodeModule* activeModule() {
  vbe::CodePane* pane = Mod_Main::MMn_VBEOb ? Mod_Main::MMn_VBEOb->ActiveCodePane() : nullptr;
  return pane ? pane->CodeModule() : nullptr;
}

int leadingBlanks(const QString& line) {
  int n = 0;
  while (n < line.size() && line.at(n) == u' ') ++n;
  return n;
}

}  // namespace

bool Chk_Exp_Hed(const QString& item) { return item.startsWith(kHead); }

QString Get_Exp_No(const QString& item) { return item.mid(5, 5); }

std::optional<ExpHed> Spl_Exp_Hed(const QString& item) {
  if (!Chk_Exp_Hed(item)) return std::nullopt;
  const QStringList f = item.mid(5).split(u'|');
  ExpHed h;
  h.no = f.value(0);
  h.date = f.value(1);
  h.time = f.value(2);
  h.module = f.value(3);
  h.member = f.value(4);
  h.project = f.value(5);
  return h;
}

QString Edt_Exp_Hed(const ExpHed& h) {
  return QStringLiteral("%%EH ") + QStringList{h.no, h.date, h.time, h.module, h.member, h.project}.join(u'|');
}

QString Nxt_Exp_No(const QString& highest, const ExpList& list) {
  if (highest.isEmpty()) return QStringLiteral("C0001");
  VB_PLACE("Frm_Export -> Nxt_Exp_No");
  // Digits that are not a number (a hand-edited analysis file) would restart at C0001 beside a kept block.
  bool numeric = false;
  const int n = highest.mid(1).toInt(&numeric);
  if (!numeric || n < 0) throw vb::Error(vb::ErrTypeMismatch);
  if (n < 9999) return u'C' + QString::number(n + 1).rightJustified(4, u'0');
  // The five characters of the marker hold no larger number: the numbers of removed blocks are used again.
  QSet<QString> used;
  for (const QString& item : list)
    if (Chk_Exp_Hed(item)) used.insert(Get_Exp_No(item));
  for (int i = 1; i <= 9999; ++i) {
    const QString no = u'C' + QString::number(i).rightJustified(4, u'0');
    if (!used.contains(no)) return no;
  }
  return {};
}

QString Edt_Exp_Mrk(int indent, const QString& no) { return QString(indent, u' ') + kExpPfx + no + kExpSfx; }

QString Get_Mrk_No(const QString& line) {
  const qsizetype p = line.indexOf(kExpPfx);
  return p < 0 ? QString() : line.mid(p + kExpPfx.size(), 5);
}

QString Get_Code(const ExpList& list, const QString& no) {
  QString out;
  bool inBlock = false;
  for (const QString& item : list) {
    if (Chk_Exp_Hed(item)) {
      if (inBlock) break;
      inBlock = Get_Exp_No(item) == no;
      continue;
    }
    if (inBlock) out += item + kCrLf;
  }
  return out;
}

bool Del_Code(ExpList& list, const QString& no) {
  VB_PLACE("Frm_Export -> Del_Code");
  int head = 0, last = 0;
  for (int i = 1; i <= list.Count(); ++i) {
    const QString& item = list.Item(i);
    if (Chk_Exp_Hed(item)) {
      if (head) break;
      if (Get_Exp_No(item) == no) head = last = i;
      continue;
    }
    if (head) last = i;
  }
  if (!head) return false;
  for (int i = last; i >= head; --i) list.Remove(i);
  changed();
  return true;
}

int Fnd_Exp_Mrk(const QString& module, const QString& no) {
  VB_PLACE("Frm_Export -> Fnd_Exp_Mrk");
  if (!Chk_Mdl_Typ(module)) return 0;
  vbe::VBComponent* c = Srv_Cmp_Of(module);
  vbe::CodeModule* code = c ? c->CodeModule() : nullptr;
  if (!code) return 0;
  for (MRf_WrkLn = 1; MRf_WrkLn <= code->CountOfLines(); ++MRf_WrkLn) {
    const QString line = code->Lines(MRf_WrkLn, 1);
    if (line.contains(kExpPfx) && Get_Mrk_No(line) == no) return MRf_WrkLn;
  }
  return 0;
}

bool Del_Exp_Mrk(const QString& module, const QString& no) {
  VB_PLACE("Frm_Export -> Del_Exp_Hed");
  const int line = Fnd_Exp_Mrk(module, no);
  if (line == 0) return false;
  Srv_Cmp_Of(module)->CodeModule()->DeleteLines(line, 1);
  codeChanged(module);
  return true;
}

bool Exp_Code(ExpList& list, const QString& no) {
  VB_PLACE("Frm_Export -> Exp_Code");
  if (no.isEmpty() || !Get_ACp_Inf()) return false;
  const QString text = Get_Sel_Chr(QStringLiteral("L"));
  // The selection may have shrunk since the window entered export mode: one line is not exported.
  if (MRf_SelLC < 2) return false;
  vbe::CodeModule* code = activeModule();
  if (!code) return false;
  const int start = MRf_SelSL, end = MRf_SelEL;
  const QString member = MRf_MemNm, module = MRf_MdlNm;
  const QString project = MRf_PrjNm.isEmpty() ? Get_Prj_Nam() : MRf_PrjNm;
  const QString first = code->Lines(start, 1);
  // The member attribute lines that follow exported lines leave the module with them: in the block each stands
  // after the line it followed, so that an import gives them back. (Deleting lines takes them along by itself.)
  std::vector<vbe::AttributeGroup> taken;
  for (const vbe::AttributeGroup& g : code->attributeGroups()) {
    if (g.afterLine < start || g.afterLine > end) continue;
    QStringList members = g.lines;
    members.removeIf([](const QString& l) { return !vbe::isMemberAttributeLine(l); });
    if (!members.isEmpty()) taken.push_back({g.afterLine, members});
  }
  code->ReplaceLine(start, Edt_Exp_Mrk(leadingBlanks(first), no));
  codeChanged(module);
  try {
    code->DeleteLines(start + 1, end - start);
  } catch (...) {
    // The marker line alone must not stand for lines that are still in the code.
    Ign_Err([&] { code->ReplaceLine(start, first); });
    throw;
  }
  const QDateTime now = Srv_Links::Now();
  list.Add(Edt_Exp_Hed({no, now.toString(QStringLiteral("yyyy/MM/dd")), now.toString(QStringLiteral("HH:mm:ss")),
                        module, member, project}));
  // The marker line took the first line's place, and the attribute lines that followed that line with it.
  for (auto g = code->attributeGroups().begin(); g != code->attributeGroups().end();) {
    if (g->afterLine == start) g->lines.removeIf([](const QString& l) { return vbe::isMemberAttributeLine(l); });
    g = g->lines.isEmpty() ? code->attributeGroups().erase(g) : g + 1;
  }
  int line = start;
  for (const QString& item : text.split(kCrLf)) {
    list.Add(item);
    for (const vbe::AttributeGroup& g : taken)
      if (g.afterLine == line)
        for (const QString& a : g.lines) list.Add(a);
    ++line;
  }
  changed();
  Sel_Acp_AcL(start, QString());
  return true;
}

void Imp_Code(ExpList& list, const QString& no, const QString& module) {
  VB_PLACE("Frm_Export -> Imp_Code");
  QString code = Get_Code(list, no);
  if (code.endsWith(kCrLf)) code.chop(2);
  // The target is where the caret stands now, not where a refresh left it.
  Get_ACp_Inf();
  vbe::CodeModule* target = activeModule();
  if (!target) return;
  const int line = MRf_SelSL;
  const bool atMarker = line >= 1 && line <= target->CountOfLines() && target->Lines(line, 1).contains(kExpPfx);
  if (!atMarker &&
      Srv_Dsp_Msg(QStringLiteral("現在のキャレット(カーソル)位置はエクスポート前の位置と異なっています。    |") +
                      QStringLiteral("この位置にインポートしますか。"),
                  2, 4, 0, QString()) == 7)
    return;
  const int at = std::clamp(line, 1, target->CountOfLines() + 1);
  // The module must stay one its save writes; the code stays in the list when it would not.
  if (!Chk_Cod_Chg(*target, at, 0, code, QString())) return;
  // Member attribute lines kept in the block go back beside the line they followed, not among the code lines.
  QStringList lines;
  std::vector<vbe::AttributeGroup> attributes;
  for (const QString& l : code.split(kCrLf)) {
    if (!vbe::isMemberAttributeLine(l)) {
      lines << l;
    } else if (!attributes.empty() && attributes.back().afterLine == at - 1 + int(lines.size())) {
      attributes.back().lines << l;
    } else {
      attributes.push_back({at - 1 + int(lines.size()), {l}});
    }
  }
  target->InsertLines(at, lines.join(kCrLf));
  for (vbe::AttributeGroup& g : attributes) target->attributeGroups().push_back(std::move(g));
  codeChanged(target->Parent() ? target->Parent()->Name() : MRf_MdlNm);
  Mod_Form::Can_Sel_Chr(nullptr);
  if (Srv_Dsp_Msg(QStringLiteral("インポートしたコードを管理情報から削除しますか。    "), 2, 4, 0, QString()) == 6) {
    Del_Code(list, no);
    Del_Exp_Mrk(module, no);
  } else if (atMarker) {
    Del_Exp_Mrk(module, no);
  }
}

}  // namespace Mod_Exp

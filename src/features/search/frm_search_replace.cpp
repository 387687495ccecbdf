// Replacement of the current view's hits and its undo. Both are all or nothing: every line is checked against
// what the search (or the replacement) recorded before the first write, no module may grow larger than its save
// writes, and a failed write puts back the lines already written.
#include "features/search/frm_search.h"

#include "features/search/frm_replace.h"
#include "features/search/src_engine.h"
#include "features/search/src_views.h"

#include "core/analysis/gen_no.h"
#include "core/analysis/mod_ref.h"
#include "core/hooks/kwd_colour.h"
#include "core/services/error_routine.h"
#include "core/services/mod_main.h"
#include "core/services/mod_service.h"
#include "core/services/srv_links.h"
#include "core/services/srv_text.h"
#include "core/services/sub_host.h"
#include "platform/forms/bars.h"
#include "platform/forms/basic_controls.h"
#include "platform/forms/rich_text_box.h"
#include "platform/forms/screen.h"
#include "platform/scripting/vb_error.h"
#include "platform/scripting/vb_string.h"
#include "platform/vbe/code_module.h"
#include "platform/vbe/code_pane.h"
#include "platform/vbe/vb_component.h"
#include "platform/vbe/vb_project.h"
#include "platform/vbe/vbe.h"
#include "ui/framework/mod_form.h"

#include <QDateTime>

#include <algorithm>

using namespace vb::forms;
using Mod_Search::View;

namespace {

const QString kTypeChars = QStringLiteral("%&!#$@");
const QString kChangedMessage =
    QStringLiteral("検索後にコードが変更されています。    |再度検索してから実行してください。    ");

vbe::CodeModule* Module(const QString& name) {
  vbe::VBE* ide = Mod_Main::MMn_VBEOb;
  vbe::VBProject* project = ide ? ide->ActiveVBProject() : nullptr;
  vbe::VBComponent* c = project ? project->VBComponents().find(name) : nullptr;
  if (!c || !c->CodeModule()) throw vb::Error(vb::ErrSubscript, name);
  return c->CodeModule();
}

// The current text of a line, or a null string when the module or the line no longer exists.
QString CurrentLine(const QString& module, int line) {
  QString text;
  bool ok = false;
  Ign_Err([&] {
    vbe::CodeModule* m = Module(module);
    if (line >= 1 && line <= m->CountOfLines()) {
      text = m->Lines(line, 1);
      ok = true;
    }
  });
  return ok ? text : QString();
}

// The hit line as it stands in the code: the lines of a comment statement carry a display tag at their end, which
// is removed; any other line is code as it stands, also where its own text ends like a tag.
QString CodeText(const QString& item, bool comment) {
  QString line = item;
  if (comment && line.size() >= 5 && line.mid(line.size() - 5, 4) == u"'~~~") line.chop(5);
  return line;
}

// The line with every counting occurrence of each changed word replaced.
QString ReplaceWords(QString line, bool text, bool whole) {
  const QString delimiters = Src_Eng::MMn_WdDlm;
  for (int k = 0; k < Src_Eng::MMn_HitWd.size(); ++k) {
    const QString word = Src_Eng::MMn_HitWd[k];
    const QString by = Src_Eng::MMn_RepWd.value(k, word);
    if (word.isEmpty() || by == word) continue;
    int start = 0;
    while (start < line.size()) {
      const int found = vb::InStr(start + 1, line, word, text ? vb::Compare::Text : vb::Compare::Binary);
      if (found == 0) break;
      const int pos = found - 1;
      const int len = text ? textHitLength(line, pos, word) : int(word.size());
      bool counts = true;
      if (whole) {
        const QChar before = pos == 0 ? QChar(u' ') : line.at(pos - 1);
        const QChar after = pos + len >= line.size() ? QChar(u' ') : line.at(pos + len);
        counts = delimiters.contains(before) && (delimiters.contains(after) || kTypeChars.contains(after));
      }
      if (counts) {
        line = line.left(pos) + by + line.mid(pos + len);
        start = pos + int(by.size());
      } else {
        start = pos + qMax(1, len);
      }
    }
  }
  return line;
}

void Queue(const QString& module) {
  Mod_Ref::Set_UpdTS((Srv_Links::now ? Srv_Links::now() : QDateTime::currentDateTime()).toString(QStringLiteral("yyMMddHHmmss")));
  Add_Col_Itm(Mod_Ref::MRf_AnlQu, module, module);
  Mod_Main::MSI_UpdFg = true;
}

// Writes the lines in order; on a failure the lines already written get their former text back and the failure
// passes on.
void WriteAll(const std::vector<Src_Rep::UndoLine>& lines, bool forward) {
  size_t done = 0;
  try {
    for (; done < lines.size(); ++done) {
      const Src_Rep::UndoLine& l = lines[done];
      Module(l.module)->ReplaceLine(l.line, forward ? l.after : l.before);
    }
  } catch (...) {
    // The line whose write failed may have been changed before the failure: it gets its former text back too.
    for (size_t i = 0; i <= done && i < lines.size(); ++i) {
      const Src_Rep::UndoLine& l = lines[i];
      Ign_Err([&] { Module(l.module)->ReplaceLine(l.line, forward ? l.before : l.after); });
    }
    throw;
  }
  for (const Src_Rep::UndoLine& l : lines) Queue(l.module);
}

// Whether every module the lines go into stays one its save writes once they are (said, naming the first that
// would not). Checked with the lines, before the first write.
bool FitAll(const std::vector<Src_Rep::UndoLine>& lines, bool forward, const QString& owner) {
  std::vector<std::pair<vbe::CodeModule*, QStringList>> after;
  for (const Src_Rep::UndoLine& l : lines) {
    vbe::CodeModule* m = Module(l.module);
    auto it = std::find_if(after.begin(), after.end(), [&](const auto& a) { return a.first == m; });
    if (it == after.end()) it = after.insert(after.end(), {m, m->lineList()});
    if (l.line >= 1 && l.line <= it->second.size()) it->second[l.line - 1] = forward ? l.after : l.before;
  }
  for (const auto& [module, code] : after)
    if (module->Parent() && !Chk_Cod_Siz(*module->Parent(), &code, owner)) return false;
  return true;
}

void CollapseSelection() {
  if (vbe::VBE* ide = Mod_Main::MMn_VBEOb) Mod_Form::Can_Sel_Chr(ide->ActiveCodePane());
}

}  // namespace

void Frm_Search::FBt_Replace_Click() {
  if (!View().MMn_SVwRp) return;
  if (Src_Eng::MMn_RepWd.size() > Src_Rep::kMaxWords) {
    Src_Eng::FVl_EntSk = true;
    Srv_Dsp_Msg(QStringLiteral("置換対象文字列数が上限（２０）を超えているため実行できません。    "), 3, 0, 0, Name());
    return;
  }
  Src_Rep::MMn_RepOk = false;
  const QStringList before = Src_Eng::MMn_RepWd;
  Mod_Form::Exc_SFn_Frm(QStringLiteral("Frm_Replace"), nullptr);
  if (!Src_Rep::MMn_RepOk) {
    Src_Eng::MMn_RepWd = before;
    return;
  }
  if (!Rep_Word()) {
    Src_Eng::MMn_RepWd = before;
    FPc_Base_Resize();
    return;
  }
  reSearch([](Mod_Search::SrcSlot& slot) { slot.MMn_SVwUd = true; });
}

void Frm_Search::reSearch(const std::function<void(Mod_Search::SrcSlot&)>& mark) {
  const int view = Mod_Search::MMn_SrcVw;
  Clr_Res_Viw(view, 0);
  Src_Eng::FVl_ReSrc = true;
  syncConditions();
  Src_Eng::Src_Start_Proc(0);
  Src_Eng::FVl_ReSrc = false;
  mark(Mod_Search::MMn_SrcSl[size_t(view)]);
  FPc_Base_Resize();
  Ign_Err([this] {
    if (RichTextBox* box = resultBox(Mod_Search::MMn_SrcVw)) box->SetFocus();
  });
}

bool Frm_Search::Rep_Word() {
  VB_PLACE("Frm_Search -> Rep_Word");
  CollapseSelection();
  // The status bar says what runs, under the hourglass; both go when the replacement ends.
  auto* bar = find<StatusBar>(QStringLiteral("FSb_Info"));
  if (bar) {
    Mod_Form::Set_SBr_Fmt(*bar, 1);
    bar->Panels().Item(1).setText(QStringLiteral("置換処理を実行しています"));
  }
  Refresh();
  Screen::setMousePointer(11);
  struct Restore {
    Frm_Search& form;
    StatusBar* bar;
    ~Restore() {
      Screen::setMousePointer(0);
      if (bar) bar->Panels().Item(1).setText(QString());
      form.Refresh();
    }
  } restore{*this, bar};
  const Mod_Search::SrcSlot& v = View();
  const bool text = v.MMn_SVwCm == 1, whole = v.MMn_SVwKd == 1;
  std::vector<Src_Rep::UndoLine> plan;
  // Whether the statement of the hit items being read is a comment: told by its first line, whose item comes first.
  bool comment = false;
  for (int i = 1; i < v.FLs_Result.size(); ++i) {
    const QString& item = v.FLs_Result[i];
    if (!item.endsWith(u'R')) continue;
    const QStringList f = item.split(u'\t');
    const QString key = f.value(4);
    if (key.mid(5, 2) == u"00") comment = vb::Trim(Src_Eng::HitLine(f)).startsWith(u'\'');
    const QString former = CodeText(Src_Eng::HitLine(f), comment);
    const QString replaced = ReplaceWords(former, text, whole);
    if (replaced == former) continue;
    const int line = key.left(5).toInt() + key.mid(5, 2).toInt();
    plan.push_back({f.value(1), line, former, replaced});
  }
  // Nothing is written unless every line still holds what the search found there.
  for (const Src_Rep::UndoLine& l : plan) {
    if (CurrentLine(l.module, l.line) != l.before) {
      Src_Eng::FVl_EntSk = true;
      Srv_Dsp_Msg(kChangedMessage, 3, 0, 0, Name());
      return false;
    }
  }
  if (!FitAll(plan, true, Name())) {
    Src_Eng::FVl_EntSk = true;
    return false;
  }
  Src_Rep::MMn_RepSW = Src_Eng::MMn_SWord;
  Src_Rep::MMn_RepUd.clear();
  Src_Rep::MMn_RepUdSet = true;
  WriteAll(plan, true);
  Src_Rep::MMn_RepUd = plan;
  {
    const bool guard = Mod_Search::MMn_SrcGd;
    Mod_Search::MMn_SrcGd = true;
    FTx_SrcWd->setText(Src_Rep::Join_Words(Src_Eng::MMn_RepWd));
    Mod_Search::MMn_SrcGd = guard;
  }
  FPc_Base_Resize();
  return true;
}

void Frm_Search::FBt_Redo_Click() {
  if (!View().MMn_SVwUd) return;
  if (!Rdo_Word()) return;
  reSearch([](Mod_Search::SrcSlot& slot) {
    slot.MMn_SVwRp = true;
    slot.MMn_SVwUd = false;
  });
}

bool Frm_Search::Rdo_Word() {
  VB_PLACE("Frm_Search -> Rdo_Word");
  CollapseSelection();
  if (!Src_Rep::MMn_RepUdSet) return true;
  Screen::setMousePointer(11);
  struct Pointer {
    ~Pointer() { Screen::setMousePointer(0); }
  } pointer;
  // Undo only what still stands as the replacement wrote it.
  for (const Src_Rep::UndoLine& l : Src_Rep::MMn_RepUd) {
    if (CurrentLine(l.module, l.line) != l.after) {
      Src_Eng::FVl_EntSk = true;
      Srv_Dsp_Msg(kChangedMessage, 3, 0, 0, Name());
      return false;
    }
  }
  if (!FitAll(Src_Rep::MMn_RepUd, false, Name())) {
    Src_Eng::FVl_EntSk = true;
    return false;
  }
  WriteAll(Src_Rep::MMn_RepUd, false);
  Src_Rep::MMn_RepUd.clear();
  Src_Rep::MMn_RepUdSet = false;
  const bool guard = Mod_Search::MMn_SrcGd;
  Mod_Search::MMn_SrcGd = true;
  FTx_SrcWd->setText(Src_Rep::Join_Words(Src_Rep::MMn_RepSW));
  Mod_Search::MMn_SrcGd = guard;
  CollapseSelection();
  return true;
}

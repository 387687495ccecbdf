#include "core/services/sub_position.h"

#include "core/services/error_routine.h"
#include "core/services/mod_main.h"
#include "core/services/mod_post.h"
#include "core/services/ref_registers.h"
#include "core/services/mod_service.h"
#include "core/services/srv_links.h"
#include "core/services/srv_text.h"
#include "core/services/sub_host.h"
#include "core/services/sub_ide.h"
#include "platform/scripting/vb_string.h"
#include "platform/vbe/vbe.h"
#include "platform/win32/window_registry.h"

using namespace Mod_Ref;

namespace {

const QString kDeclare = QStringLiteral("%Declare");

vbe::CodeModule* moduleOf(const QString& name) {
  vbe::VBComponent* c = Srv_Cmp_Of(name);
  if (!c) throw vb::Error(vb::ErrSubscript);
  return c->CodeModule();
}

bool isSeparator(QChar c) { return QStringLiteral(" ()[]!.:,'\"").contains(c); }
bool isTypeSuffix(QChar c) { return QStringLiteral("%&!#$@").contains(c); }

// The pane of a tool window's walk: is the host main window nearer the front than the IDE below this window?
bool hostAboveIde(qintptr below) {
  for (win32::HWND h = below ? win32::GetWindow(below, win32::GW_HWNDNEXT) : 0; h != 0;
       h = win32::GetWindow(h, win32::GW_HWNDNEXT)) {
    if (h == Mod_Main::MMn_VBIWH) return false;
    if (h == Mod_Main::MMn_HstWH) return true;
  }
  return false;
}

// Collapses the active pane's selection to its start.
void collapseSelection() {
  vbe::CodePane* pane = Mod_Main::MMn_VBEOb ? Mod_Main::MMn_VBEOb->ActiveCodePane() : nullptr;
  if (!pane) return;
  pane->GetSelection(MRf_SelSL, MRf_SelSC, MRf_SelEL, MRf_SelEC);
  Ign_Err([&] { pane->SetSelection(MRf_SelSL + 1, MRf_SelSC, MRf_SelSL + 1, MRf_SelSC); });
  pane->SetSelection(MRf_SelSL, MRf_SelSC, MRf_SelSL, MRf_SelSC);
}

// The first occurrence on the line that passes: 0-based character index, -1 when none.
qsizetype findWord(const QString& text, const QString& w, bool suffixEnds, bool partial) {
  for (qsizetype at = text.indexOf(w); at >= 0; at = text.indexOf(w, at + 1)) {
    if (partial) return at;
    const QChar before = at == 0 ? QLatin1Char(' ') : text.at(at - 1);
    const qsizetype after = at + w.size();
    const bool afterOk = after >= text.size() || isSeparator(text.at(after)) || (suffixEnds && isTypeSuffix(text.at(after)));
    if (isSeparator(before) && afterOk) return at;
  }
  return -1;
}

// Restores the focus timer whatever happens during a jump; under a modal dialog it is not paused for the jump and
// is left off after it.
class TimerPause {
 public:
  TimerPause() : wasOn_(!Mod_Main::MMn_DlgFg && Srv_Links::call_or(Srv_Links::Set_Timer, false, false)) {}
  ~TimerPause() {
    Ign_Err([this] { Srv_Links::call(Srv_Links::Set_Timer, wasOn_); });
  }
  TimerPause(const TimerPause&) = delete;
  TimerPause& operator=(const TimerPause&) = delete;

 private:
  bool wasOn_;
};

}  // namespace

Srv_PrcKey Srv_Spl_Key(const QString& memberKey) {
  const qsizetype p = memberKey.indexOf(QLatin1Char('('));
  if (p < 0) return {memberKey, 0};
  const QString suffix = memberKey.mid(p);
  int kind = 0;
  if (suffix == QLatin1String("(Get)")) kind = 3;
  else if (suffix == QLatin1String("(Let)")) kind = 1;
  else if (suffix == QLatin1String("(Set)")) kind = 2;
  return {memberKey.left(p), kind};
}

bool Get_ACp_Inf() {
  VB_PLACE("Mod_Sub -> Get_ACp_Inf");
  Set_Mdl_Nam();
  vbPlace_.detail(QLatin1Char(' ') + MRf_MdlNm);
  if (MRf_MdlNm.isEmpty()) return false;
  vbe::VBE* ide = Mod_Main::MMn_VBEOb;
  if (ide->CodePanes().Count() == 0) return false;
  if (Mod_Main::MMn_TolFm == QLatin1String("Frm_Inform")) {
    if (Mod_Main::MMn_HstKd == QLatin1String("Access")) {
      if (!Chk_Edt_Mod()) return false;
    } else {
      const qintptr tool = Srv_Links::call_or(Srv_Links::windowOfForm, qintptr(0), Mod_Main::MMn_TolFm);
      if (hostAboveIde(tool)) return false;
    }
  }
  vbe::CodePane* pane = moduleOf(MRf_MdlNm)->CodePane();
  MRf_TopLn = pane->TopLine();
  pane->GetSelection(MRf_SelSL, MRf_SelSC, MRf_SelEL, MRf_SelEC);
  MRf_LinNo = MRf_SelSL;
  MRf_ColNo = MRf_SelSC;
  MRf_WrkLn = MRf_SelSL;
  Get_CML_Inf();
  return true;
}

bool Get_CML_Inf() {
  VB_PLACE("Mod_Sub -> Get_CML_Inf");
  if (!Chk_Mdl_Typ(MRf_MdlNm)) return false;
  const vbe::CodeModule* cm = moduleOf(MRf_MdlNm);
  int kind = 0;
  const QString name = cm->ProcOfLine(MRf_WrkLn, &kind);
  MRf_PrcKd = kind;
  if (name.isEmpty()) {
    MRf_MemNm = kDeclare;
    MRf_MemKd.clear();
    MRf_MemSL = 1;
    MRf_MemBL = 1;
    MRf_MemCL = cm->CountOfDeclarationLines();
    return true;
  }
  MRf_MemNm = name;
  MRf_MemSL = cm->ProcStartLine(name, kind);
  MRf_MemBL = cm->ProcBodyLine(name, kind);
  MRf_MemCL = cm->ProcCountLines(name, kind);
  if (kind == 0) {
    MRf_MemKd = QStringLiteral("1");
  } else {
    MRf_MemKd = QStringLiteral("3");
    if (kind == 1) {
      MRf_MemSk = QStringLiteral("2");
      MRf_MemNm += QStringLiteral("(Let)");
    } else if (kind == 2) {
      MRf_MemSk = QStringLiteral("3");
      MRf_MemNm += QStringLiteral("(Set)");
    } else {
      MRf_MemSk = QStringLiteral("1");
      MRf_MemNm += QStringLiteral("(Get)");
    }
  }
  return true;
}

bool Get_CMm_Inf() {
  VB_PLACE("Mod_Sub -> Get_CMm_Inf");
  Mod_Main::MMn_ErrNo = 0;
  // The component is looked up once for the type test and the code.
  vbe::VBComponent* component = Srv_Cmp_Of(MRf_MdlNm);
  if (!component || !Chk_Mdl_Typ(component->Type())) return false;
  const vbe::CodeModule* cm = component->CodeModule();
  if (MRf_MemNm == kDeclare) {
    MRf_MemSL = 1;
    MRf_MemHL = 1;
    MRf_MemCL = cm->CountOfDeclarationLines();
    return true;
  }
  const Srv_PrcKey key = Srv_Spl_Key(MRf_MemNm);
  MRf_PrcKd = key.kind;
  // The start, body and line count come from one look-up of the procedure: they fail or succeed together, and a
  // failure leaves the three registers as they were.
  const int error = Ign_Err([&] {
    const vbe::ProcRange& range = cm->ProcRangeOf(key.name, key.kind);
    MRf_MemSL = range.startLine;
    MRf_MemBL = range.bodyLine;
    MRf_MemCL = range.countLines();
  });
  Mod_Main::MMn_ErrNo = error;
  return error == 0;
}

void Get_Prc_Pnt() {
  VB_PLACE("Mod_Sub -> Get_Prc_Pnt");
  MRf_MemSL = 1;
  MRf_MemHL = 1;
  const Srv_PrcKey key = Srv_Spl_Key(MRf_MemNm);
  const vbe::CodeModule* cm = moduleOf(MRf_MdlNm);
  int start = 0;
  if (Ign_Err([&] { start = cm->ProcStartLine(key.name, key.kind); }) != 0) return;
  const QString owner = cm->ProcOfLine(start);
  const int count = cm->CountOfLines();
  int first = start, last = 0;
  if (!owner.isEmpty()) {
    last = cm->ProcBodyLine(key.name, key.kind) - 1;
  } else {
    first = 1;
    last = count;
  }
  MRf_MemSL = first;
  int block = 0;
  int ended = last + 1;
  const QString named = QLatin1Char(' ') + key.name + QLatin1Char(' ');
  for (int i = first; i <= last; ++i) {
    const int statementLine = i;
    QString text = vb::Trim(cm->Lines(i, 1));
    // A continued line is joined with one blank in place of its " _", so that a name at the end of the first
    // part ("Declare Function GetTickCount _") still stands between blanks.
    while (text.endsWith(QLatin1String(" _")) && i < count) {
      ++i;
      text = text.left(text.size() - 1) + vb::Trim(cm->Lines(i, 1));
    }
    if (text.isEmpty()) continue;
    if (!text.startsWith(QLatin1Char('\''))) {
      if (owner.isEmpty() && text.contains(QLatin1String("Declare ")) && text.contains(named)) {
        ended = statementLine;
        break;
      }
      block = 0;
    } else if (!vb::Trim(QString(text).remove(QLatin1Char('\''))).isEmpty() && block == 0) {
      block = statementLine;
    }
  }
  if (block > 0)
    MRf_MemHL = block;
  else if (!owner.isEmpty())
    MRf_MemHL = cm->ProcBodyLine(key.name, key.kind);
  else
    MRf_MemHL = ended;
  if (MRf_MemHL > count) MRf_MemHL = 1;
}

void Chk_Api_Def() {
  VB_PLACE("Mod_Sub -> Chk_Api_Def");
  MRf_ApiNm.clear();
  MRf_Sentc.clear();
  const vbe::CodeModule* cm = moduleOf(MRf_MdlNm);
  for (int line = MRf_LinNo; line >= 1 && line <= cm->CountOfLines(); ++line) {
    QString text;
    if (Ign_Err([&] { text = cm->Lines(line, 1); }) != 0) return;
    MRf_Sentc += text;
    if (!MRf_Sentc.endsWith(QLatin1String(" _"))) break;
    MRf_Sentc.chop(1);
  }
  // The name follows "Declare Function " or "Declare Sub ", with the optional "PtrSafe " of 64-bit hosts between.
  int p = 0;
  for (const QString& kind : {QStringLiteral("Function "), QStringLiteral("Sub ")}) {
    for (const QString& declare : {QStringLiteral("Declare "), QStringLiteral("Declare PtrSafe ")}) {
      const int at = vb::InStr(MRf_Sentc, declare + kind);
      if (at > 0) {
        p = at + int(declare.size() + kind.size());
        break;
      }
    }
    if (p > 0) break;
  }
  if (p == 0) return;
  const int q = vb::InStr(p, MRf_Sentc, QStringLiteral(" "));
  if (q > p + 1) MRf_ApiNm = vb::Mid(MRf_Sentc, p, q - p);
  if (!MRf_ApiNm.isEmpty()) MRf_MemNm = MRf_ApiNm;
}

QString Get_Sel_Chr(const QString& mode) {
  VB_PLACE("Mod_Sub -> Get_Sel_Chr");
  MRf_SelSL = 0;
  MRf_SelLC = 0;
  vbe::VBE* ide = Mod_Main::MMn_VBEOb;
  if (!ide || ide->CodePanes().Count() == 0) return {};
  vbe::CodePane* pane = ide->ActiveCodePane();
  if (Ign_Err([&] {
        if (!pane) throw vb::Error(vb::ErrObjectNotSet);
        pane->GetSelection(MRf_SelSL, MRf_SelSC, MRf_SelEL, MRf_SelEC);
      }) != 0)
    return {};
  Set_Sel_Lns();
  const QString text = pane->CodeModule()->Lines(MRf_SelSL, MRf_SelLC);
  if (mode != QLatin1String("C")) return text;
  if (MRf_SelLC != 1 || MRf_SelSC >= MRf_SelEC) return {};
  return vb::FromCp932(vb::ToCp932(text).mid(MRf_SelSC - 1, MRf_SelEC - MRf_SelSC));
}

void Set_Sel_Lns() {
  if (MRf_SelEC == 1 && MRf_SelSL < MRf_SelEL) --MRf_SelEL;
  MRf_SelLC = MRf_SelEL - MRf_SelSL + 1;
}

void Sel_Acp_AcL(qint32 line, const QString& word) {
  VB_PLACE("Mod_Sub -> Sel_Acp_AcL");
  Srv_Links::SearchHits hits;
  if (Mod_Main::MMn_TolFm == QLatin1String("Frm_Search"))
    hits = Srv_Links::call_or(Srv_Links::searchHits, Srv_Links::SearchHits());
  vbe::CodePane* pane = Mod_Main::MMn_VBEOb->ActiveCodePane();
  if (!pane) throw vb::Error(vb::ErrObjectNotSet);
  Mod_Post::MPs_SamSl = false;
  Mod_Post::MPs_SamWd.clear();
  QString w = word;
  for (const char* suffix : {"(Get)", "(Let)", "(Set)"})
    if (w.endsWith(QLatin1String(suffix))) w.chop(5);
  const vbe::CodeModule* cm = pane->CodeModule();
  const QString text = cm->Lines(line, 1);
  const int col0 = vb::LenB932(text) - vb::LenB932(vb::LTrim(text)) + 1;
  const auto caretAtStart = [&] { pane->SetSelection(line, col0, line, col0); };
  if (!(Srv_Links::SysInf().SelWd == 1 && (!w.isEmpty() || !hits.hits.isEmpty()))) {
    caretAtStart();
    return;
  }

  bool selected = false;
  const auto select = [&](int onLine, const QString& lineText, qsizetype at, const QString& occurrence) {
    const int start = 1 + vb::LenB932(lineText.left(at));
    const int end = start + vb::LenB932(occurrence);
    pane->SetSelection(onLine, start, onLine, end);
    if (Get_Sel_Chr(QStringLiteral("C")) == occurrence) {
      Mod_Post::MPs_SamSl = true;
      Mod_Post::MPs_SamWd = occurrence;
    } else {
      collapseSelection();
    }
    selected = true;
  };

  if (!w.isEmpty()) {
    const qsizetype at = findWord(text, w, true, false);
    if (at >= 0) select(line, text, at, w);
  }
  if (!selected && !hits.hits.isEmpty()) {
    for (int onLine = line; !selected && onLine <= cm->CountOfLines(); ++onLine) {
      const QString lineText = onLine == line ? text : cm->Lines(onLine, 1);
      for (const QString& hit : hits.hits) {
        if (hit.isEmpty()) continue;
        const qsizetype at = findWord(lineText, hit, false, hits.partial);
        if (at >= 0) {
          select(onLine, lineText, at, hit);
          break;
        }
      }
      if (!vb::RTrim(lineText).endsWith(QLatin1String(" _"))) break;
    }
  }
  if (!selected) Ign_Err(caretAtStart);
}

void Set_Prc_Pos(qint32 line, const QString& word) {
  VB_PLACE("Mod_Sub -> Set_Prc_Pos");
  if (!Get_CMm_Inf()) return;
  if (line < -1) line = 0;
  if (line > MRf_MemCL) line = -1;
  vbe::VBComponent* comp = Srv_Cmp_Of(MRf_MdlNm);
  Set_Window(comp, false);
  vbe::CodeModule* cm = comp->CodeModule();
  if (cm->CountOfLines() == 0) return;
  TimerPause pause;

  vbe::CodePane* pane = cm->CodePane();
  const QString kept = MRf_MemNm;
  MRf_WrkLn = pane->TopLine();
  Get_CML_Inf();
  const QString topMember = MRf_MemNm;
  MRf_MemNm = kept;
  Get_CMm_Inf();
  Get_Prc_Pnt();

  const int vis = pane->CountOfVisibleLines();
  int target = 0;
  if (line == 0) {
    pane->setTopLine(MRf_MemHL);
    target = MRf_MemHL;
    for (int i = MRf_MemHL; i <= cm->CountOfLines() - 1; ++i) {
      const QString t = vb::Trim(cm->Lines(i, 1));
      if (!t.isEmpty() && !t.startsWith(QLatin1Char('\''))) {
        target = i;
        break;
      }
    }
  } else if (line == -1) {
    target = MRf_MemSL + MRf_MemCL - 1;
    pane->setTopLine(target > vis ? target - vis : 1);
  } else {
    target = MRf_MemSL + line - 1;
    const int top = pane->TopLine();
    int newTop = top;
    if (target < top)
      newTop = target;
    else if (target > top + vis - 1)
      newTop = target - vis + 1;
    if (newTop != top) {
      if (topMember == MRf_MemNm)
        pane->setTopLine(newTop);
      else
        pane->setTopLine(target > vis / 2 ? target - vis / 2 : 1);
    }
  }
  if (vbe::Window* main = Mod_Main::MMn_VBEOb->MainWindow()) main->SetFocus();
  Sel_Acp_AcL(target, word);
  Exc_IDE_Cmd(QStringLiteral("Book"));
  if (line == -1) {
    if (target - MRf_MemHL + 1 > vis) {
      if (target - vis + 1 > 0) pane->setTopLine(target - vis + 1);
    } else {
      pane->setTopLine(MRf_MemHL);
    }
  }
  if (!Mod_Main::MMn_TolFm.isEmpty()) Srv_Links::call(Srv_Links::Set_Acp_Inf, false);
}

bool Chk_Prc_Exs(const QString& key, qint32 mode) {
  VB_PLACE("Mod_Sub -> Chk_Prc_Exs");
  MRf_MdlNm.clear();
  MRf_MemNm.clear();
  Srv_Sep_TSp(key, QStringLiteral("."), MRf_MdlNm, MRf_MemNm);
  const bool exists = Get_CMm_Inf();
  if (mode > 0 && !exists) {
    QString hint;
    if (mode == 1) hint = QStringLiteral("一旦フォームを閉じてこの参照関係を再表示してください。    |");
    if (mode == 2) hint = QStringLiteral("「表示更新（&U)」を実行してください。    |");
    if (mode == 3) hint = QStringLiteral("一旦フォームを閉じて再表示してください。    |");
    const QString next = hint.isEmpty() ? QString() : QStringLiteral("現象が解消されないときは、|");
    Srv_Dsp_Msg(QStringLiteral("指定されたモジュール(") + MRf_MdlNm + QStringLiteral("）内の|") + QStringLiteral("プロシージャ(") +
                    MRf_MemNm + QStringLiteral("）を参照できません。    |") + hint + next +
                    QStringLiteral("「プロジェクト情報取得処理」を実行してください。    "),
                3, 0, 0, QString());
  }
  return exists;
}

void Del_Label(QString& text) {
  // A label is a line number, so the first character that is not a blank is a digit: most statements leave here,
  // before the place guard is set up.
  {
    qsizetype f = 0;
    while (f < text.size() && text[f] == u' ') ++f;
    if (f == text.size() || text[f] < u'0' || text[f] > u'9') return;
  }
  VB_PLACE("Mod_Sub -> Del_Label");
  int p = int(text.indexOf(u':')) + 1;
  const bool colon = p > 0;
  if (!colon) p = int(text.indexOf(u' ')) + 1;
  if (p < 2) return;
  // A line number: ASCII digits, blanks around them allowed.
  QStringView number = QStringView(text).left(p - 1);
  while (!number.isEmpty() && number.front() == u' ') number = number.mid(1);
  while (!number.isEmpty() && number.back() == u' ') number.chop(1);
  if (number.isEmpty()) return;
  for (const QChar c : number)
    if (c < u'0' || c > u'9') return;
  // The label, its separator and the one blank after it go; the statement that follows stays whole.
  QString rest = text.mid(p);
  if (colon && rest.startsWith(QLatin1Char(' '))) rest.remove(0, 1);
  if (!colon) rest = vb::LTrim(rest);
  text = rest;
}

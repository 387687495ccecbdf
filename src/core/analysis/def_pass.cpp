// The definition pass: every queued module read line by line into a new store entry with its module, member,
// definition and object-variable records, control words, normalised code, line counts and metrics.
#include "core/analysis/anl_internal.h"
#include "core/analysis/mod_ref.h"
#include "core/services/sub_position.h"

#include "core/services/error_routine.h"
#include "core/services/mod_service.h"
#include "core/services/srv_links.h"
#include "core/services/srv_text.h"
#include "core/services/sub_host.h"
#include "platform/scripting/place_guard.h"
#include "platform/scripting/vb_string.h"
#include "platform/vb6designer/vb_form.h"
#include "platform/vbe/vb_component.h"
#include "platform/vbe/vbe.h"

#include <algorithm>
#include <charconv>
#include <functional>
#include <memory>

namespace Mod_Ref {

using namespace detail;

namespace {

const QStringList& EventWords() {
  static const QStringList words = QStringLiteral(
      "Activate AfterDelConfirm AfterFinalRender AfterInsert AfterLayout AfterRender AfterUpdate ApplyFilter "
      "AttachmentCurrent BeforeDelConfirm BeforeInsert BeforeNavigate2 BeforeQuery BeforeRender BeforeScreenTip "
      "BeforeUpdate Change Click Close Current CommandBeforeExecute CommandChecked CommandEnabled CommandExecute "
      "Current DataChange DataSetChange DblClick Deactivate Delete Dirty DocumentComplete Enter Error Exit Filter "
      "FirstPage Format GotFocus Initialize ItemAdded ItemRemoved KeyDown KeyPress KeyUp LastPage Load LostFocus "
      "MouseDown MouseMove MouseUp MouseWheel NavigateError NextPage NoData NotInList OnConnect OnDisconnect Open "
      "Page Paint PivotTableChange PrevPage Print ProgressChange Query ReadyStateChange RecordExit Resize Retreat "
      "SelectionChange Terminate Timer Undo Unload Updated ViewChange")
                                       .split(u' ');
  return words;
}

void AddCtl(const QString& w) {
  if (!w.isEmpty()) MRf_CtlCl.add(w, w);
}

// The VB6 designer's controls, one record each: name (with its index in parentheses for an array element),
// ProgId, Text, Caption and Tag; a property the control lacks gives "". A designer that cannot be read stops
// the analysis with the message of an unreadable project.
void AddDesignerControls(vbe::VBComponent* comp, const std::function<void(int)>& unreadable) {
  if (!comp->Designer()) return;  // a module read without its designer block has no controls to list
  std::unique_ptr<vb6designer::VBForm> designer;
  int err = Ign_Err([&] { designer = std::make_unique<vb6designer::VBForm>(comp); });
  if (err != 0) unreadable(err);
  vb6designer::VBControls controls = designer->VBControls();
  const int count = controls.Count();
  for (int i = 1; i <= count; ++i) {
    vb6designer::VBControl* c = nullptr;
    err = Ign_Err([&] { c = controls.Item(i); });
    if (err != 0) unreadable(err);
    QString name, progId, text, caption, tag;
    // A property the control lacks reads as nothing: asked first, as the error a missing one raises costs far
    // more than the question (a big form has hundreds of controls, each without some of these).
    const auto read = [c](const char* property, QString& into) {
      const QString name = QString::fromLatin1(property);
      if (!c->Properties().has(name)) return;
      Ign_Err([&] { into = c->Properties().Item(name).Value().toString(); });
    };
    read("Name", name);
    if (c->Properties().has(QStringLiteral("Index"))) Ign_Err([&] {
      const int index = qint16(c->Properties().Item(QStringLiteral("Index")).Value().toInt());
      if (index >= 0) name += u'(' + QString::number(index) + u')';
    });
    Ign_Err([&] { progId = c->ProgId(); });
    read("Text", text);
    read("Caption", caption);
    read("Tag", tag);
    if (!name.isEmpty()) MRf_CtlCl.add(name, name + u'\t' + progId + u'\t' + FieldText(text) + u'\t' + FieldText(caption) + u'\t' +
                                                   FieldText(tag));
  }
}

int g_n = 0;  // physical lines of the statement being assembled

// Empties the statement register for the next statement, keeping its buffer when nothing else shares it, so that
// assembling a statement costs no allocation.
void NextStatement() {
  if (MRf_Sentc.isDetached()) MRf_Sentc.truncate(0);
  else MRf_Sentc.clear();
}

bool HasColonBlank(const QString& s) { return InStr(s, u": ") > 0; }
QString g_item;  // the queue item being read, for the failure report

// Appends physical line i to the statement; true when the statement is complete.
bool Assemble(const vbe::CodeLines& lines, int i) {
  if (MRf_Sentc.isEmpty()) MRf_WrkLn = i;
  // The line trimmed of blanks, appended without a trimmed copy of its own.
  const QStringView line = lines.view(i - 1);
  qsizetype b = 0, e = line.size();
  while (b < e && line[b] == u' ') ++b;
  while (e > b && line[e - 1] == u' ') --e;
  // Copied in behind what the statement holds (its buffer kept from statement to statement).
  if (e > b) {
    const qsizetype at = MRf_Sentc.size();
    MRf_Sentc.resize(at + (e - b));
    std::copy(line.constData() + b, line.constData() + e, MRf_Sentc.data() + at);
  }
  ++g_n;
  const qsizetype n = MRf_Sentc.size();
  if (n >= 2 && MRf_Sentc.at(n - 1) == u'_' && MRf_Sentc.at(n - 2) == u' ') {
    MRf_Sentc.chop(1);
    return false;
  }
  return true;
}

QString MemRecText() {
  return Srv_Str_Txt(MRf_MemNm, MRf_MdlNm, MRf_MemKd, MRf_MemSc, MRf_MemSk, FieldText(MRf_MemCm), MRf_MemSL, MRf_CodLn,
                     MRf_CmtLn, MRf_BlkLn, MRf_DecCt, MRf_NstMx);
}

void AddMem(const QString& key, QString rec) {
  rec.squeeze();
  // The key is the record's first field: share its text rather than keep a copy.
  MRf_EntCl->Mem.add(key, rec);
}

void AppendRCd(const QString& text) {
  MRf_RCdTx += text;
  MRf_RCdPs = int(MRf_RCdTx.size()) + 1;
}

// A statement line of the normalised code: its line number within the member (at least five digits, zeros in
// front), the statement and CR LF, written straight into the text.
void AppendRCdLine(int n, QStringView stmt) {
  char digits[16];
  const auto r = std::to_chars(digits, digits + sizeof digits, n);
  const int len = int(r.ptr - digits);
  const int zeros = len < 5 ? 5 - len : 0;
  const qsizetype at = MRf_RCdTx.size();
  MRf_RCdTx.resize(at + zeros + len + stmt.size() + 2);  // within the room reserved for the module
  QChar* w = MRf_RCdTx.data() + at;
  for (int i = 0; i < zeros; ++i) *w++ = u'0';
  for (int i = 0; i < len; ++i) *w++ = QLatin1Char(digits[i]);
  std::copy(stmt.cbegin(), stmt.cend(), w);
  w += stmt.size();
  *w++ = u'\r';
  *w = u'\n';
  MRf_RCdPs = int(MRf_RCdTx.size()) + 1;
}

}  // namespace

void Get_Mdl_Man() try {
  if (MRf_AnlQu.isEmpty() || MRf_CanFg) return;

  // With the caret on a header, moving the selection off the header and back makes the host settle an edit of
  // the header before its code is read.
  if (Mod_Main::MMn_VBEOb) {
    if (vbe::CodePane* pane = Mod_Main::MMn_VBEOb->ActiveCodePane()) {
      Ign_Err([&] {
        vbe::CodeModule* cm = pane->CodeModule();
        const vbe::CodeSelection sel = pane->GetSelection();
        if (sel.startLine < 1 || sel.startLine > cm->CountOfLines()) return;
        int kind = 0;
        const QString name = cm->ProcOfLine(sel.startLine, &kind);
        const int bodyLine = name.isEmpty() ? 1 : cm->ProcBodyLine(name, kind);
        if (bodyLine <= cm->CountOfDeclarationLines()) return;
        const vbe::CodeLines& lines = cm->lines();
        int h = bodyLine;
        while (h <= cm->CountOfLines() && lines.at(h - 1).endsWith(QLatin1String(" _"))) ++h;
        if (sel.startLine >= bodyLine && sel.startLine <= h) {
          pane->SetSelection(h + 1, sel.startColumn, h + 1, sel.endColumn);
          pane->SetSelection(sel.startLine, sel.startColumn, sel.endLine, sel.endColumn);
        }
      });
    }
  }

  Dsp_Anl_Res(QStringLiteral("Mdl"), QString(), MRf_AnlQu.count());
  for (int q = 0; q < MRf_AnlQu.count(); ++q) {
    const QString name = MRf_AnlQu.at(q);
    g_item = name;
    Srv_Links::call(Srv_Links::doEvents);
    if (MRf_CanFg) break;
    vbe::VBComponent* comp = FindComponent(name);
    if (!comp) continue;
    CurComp = comp;
    MRf_CmpOb = comp->Name();
    MRf_MdlT0 = Clock();
    Get_Mdl_Lop();
    const qint64 ms = Clock() - MRf_MdlT0;
    MRf_AnlMs += ms;
    Dsp_Anl_Res(QString(), comp->Name(), 0);
    if (Mod_Main::MMn_MsrMd)
      Srv_Put_Log(QStringLiteral("モジュール別定義情報取得\t") + comp->Name() + u'\t' + QString::number(ms), 0);
  }
} ANL_FAIL_PLACE("Mod_Ref -> Get_Mdl_Man", u' ' + g_item + u' ' + QString::number(MRf_AnlQu.count()))

void Get_Mdl_Lop() try {
  if (MRf_CanFg || !CurComp) return;
  vbe::VBComponent* comp = CurComp;
  MRf_MdlNm = comp->Name();
  MRf_MdlTp = QString::number(TypeCodeOf(comp));
  MRf_MdlCl.remove(MRf_MdlNm);
  MRf_EntCl = std::make_unique<MdlEnt>();
  MRf_CtlCl.clear();
  MRf_DefCl = &MRf_EntCl->Def;
  MRf_InVCl = &MRf_EntCl->InV;
  const bool vb6 = Srv_Is_VB6();
  // The VB6 build knows event procedures by the module's controls, not by the Access host's event names.
  if (!vb6)
    for (const QString& w : EventWords()) AddCtl(w);

  const QString& tp = MRf_MdlTp;
  if (tp == u"5" || tp == u"3" || tp == u"8" || tp == u"9") {
    const int err = Ign_Err([&] {
      if (!comp->HasOpenDesigner()) comp->DesignerWindow();
    });
    const auto unreadable = [](int code) { Srv_Prj_Err(QString::number(code)); };
    if (err != 0) unreadable(err);
    if (tp == u"5") {
      AddCtl(QStringLiteral("Form"));
      AddCtl(QStringLiteral("MDIForm"));
    } else if (tp == u"3") {
      AddCtl(QStringLiteral("UserForm"));
    } else if (tp == u"8") {
      AddCtl(QStringLiteral("UserControl"));
    } else {
      AddCtl(QStringLiteral("UserDocument"));
    }
    if (vb6) AddDesignerControls(comp, unreadable);
    AddCtl(QStringLiteral("|"));
  } else if (tp == u"11") {
    AddCtl(QStringLiteral("AddinInstance"));
    AddCtl(QStringLiteral("DataReport"));
  }

  MRf_RCdTx.clear();
  MRf_RCdPs = 1;
  {
    // Room for the normalised code at once (each line at most once, with its line number and line end), so
    // that it does not move while it grows; the squeeze below gives back what is left over.
    qsizetype room = 0;
    for (const QString& l : comp->CodeModule()->lines()) room += l.size() + 8;
    MRf_RCdTx.reserve(room);
  }
  if (comp->CodeModule()->CountOfLines() > 0) Get_Mem_Inf();
  else MRf_MdlCm.clear();

  if ((tp == u"71" || tp == u"72" || tp == u"88") && MRf_MdlCm.isEmpty() && MRf_HstOb != MRf_MdlNm)
    MRf_MdlCm = MRf_HstOb;

  MdlEnt& e = *MRf_EntCl;
  e.Mdl = MRf_MdlNm + u'\t' + MRf_MdlTp + u'\t' + FieldText(MRf_MdlCm) + u'\t' + MRf_HstOb;
  e.Ctl.reserve(MRf_CtlCl.count());
  for (const auto& slot : MRf_CtlCl) e.Ctl.append(slot.item);
  MRf_CtlCl.clear();
  e.Serial = NextSerial();
  e.HasRCd = true;
  // Moved, not shared, so that squeezing shrinks the text where it is instead of copying it.
  e.RCd = std::move(MRf_RCdTx);
  e.RCd.squeeze();
  e.setCCdLines(comp->CodeModule()->lines());
  RememberSnapshot(comp, e.Serial);
  MRf_MdlCl.add(MRf_MdlNm, std::move(e));
  MRf_EntCl.reset();
  MRf_DefCl = nullptr;
  MRf_InVCl = nullptr;
  MRf_RCdTx.clear();
  MRf_RCdPs = 1;
  MRf_MdlNm.clear();
} ANL_FAIL_PLACE("Mod_Ref -> Get_Mdl_Lop", u' ' + (CurComp ? CurComp->Name() : QString()))

void Get_Mem_Inf() {
  VB_PLACE("Mod_Ref -> Get_Mem_Inf");
  const vbe::CodeModule* cm = CurComp->CodeModule();
  const vbe::CodeLines& lines = cm->lines();
  MRf_MdlCm.clear();
  MRf_MCmCd.clear();
  MRf_MCmKw.clear();
  NextStatement();
  MRf_MCmFx = false;
  MRf_CodLn = MRf_CmtLn = MRf_BlkLn = MRf_DecCt = MRf_NstLv = MRf_NstMx = 0;
  g_n = 0;
  MRf_MemCm.clear();
  int i = 1;

  while (i <= cm->CountOfDeclarationLines()) {
    if (Assemble(lines, i)) {
      if (MRf_Sentc.isEmpty()) {
        MRf_BlkLn += g_n;
      } else if (MRf_Sentc.front() == u'\'') {
        MRf_CmtLn += g_n;
        if (!MRf_MCmFx) Get_Mdl_CTx();
        MRf_MemCm = Rev_CTx_Fmt(MRf_Sentc);
      } else {
        MRf_CodLn += g_n;
        Chk_Dec_Inf();
      }
      NextStatement();
      g_n = 0;
    }
    ++i;
  }
  if (!MRf_MCmFx) MRf_MdlCm = MRf_MCmCd;

  MRf_MemNm = QStringLiteral("%Declare");
  MRf_MemKd.clear();
  MRf_MemSc.clear();
  MRf_MemSk.clear();
  MRf_MemCm.clear();
  MRf_MemSL = 1;
  MRf_DecCt = MRf_NstMx = 0;
  AddMem(MRf_MemNm, MemRecText());
  MRf_CodLn = MRf_CmtLn = MRf_BlkLn = 0;
  NextStatement();
  g_n = 0;

  const int count = cm->CountOfLines();
  while (i <= count) {
    MRf_WrkLn = i;
    MRf_MemSk.clear();
    ResolveMember(CurComp, i);
    if (MRf_EntCl->Mem.contains(MRf_MemNm)) {
      // A line the host gives to no procedure resolves to the declarations section: move on regardless.
      i += std::max(MRf_MemCL, 1);
      continue;
    }
    MRf_MemCm.clear();
    MRf_PCmCd.clear();
    MRf_PCmKw.clear();
    MRf_PCmFx = false;
    MRf_MemSc.clear();
    const int last = std::max(MRf_MemSL + MRf_MemCL - 1, i);
    for (; i <= last && i <= count; ++i) {
      if (!Assemble(lines, i)) continue;
      if (MRf_Sentc.isEmpty()) {
        MRf_BlkLn += g_n;
      } else if (MRf_Sentc.front() == u'\'') {
        if (!MRf_PCmFx) Get_Mem_CTx();
        MRf_CmtLn += g_n;
      } else {
        Del_Label(MRf_Sentc);
        Sep_Comment();
        Chk_Mem_Inf();
        Chk_Metrics(MRf_Sentc);
        MRf_CodLn += g_n;
      }
      NextStatement();
      g_n = 0;
    }
    if (!MRf_PCmFx) MRf_MemCm = MRf_PCmCd;
    AddMem(MRf_MemNm, MemRecText());
    MRf_LnAll += MRf_CodLn + MRf_CmtLn + MRf_BlkLn;
    MRf_LnCdC += MRf_CodLn + MRf_CmtLn;
    MRf_CodLn = MRf_CmtLn = MRf_BlkLn = MRf_DecCt = MRf_NstLv = MRf_NstMx = 0;
  }
}

void Chk_Dec_Inf() try {
  const QString s = MRf_Sentc;
  if (s.startsWith(QLatin1String("Option "))) {
    if (!MRf_MCmCd.isEmpty() && !MRf_MCmFx) {
      MRf_MdlCm = MRf_MCmCd;
      MRf_MCmFx = true;
      MRf_MCmCd.clear();
    }
    return;
  }
  MRf_MCmCd.clear();
  const int p = InStr(s, u" ");
  if (p == 0) return;
  const QStringView w1 = QStringView(s).left(p - 1);
  int c = p + 1;
  if (w1 == u"Private") MRf_MemSc = QStringLiteral("2");
  else if (w1 == u"Public" || w1 == u"Global") MRf_MemSc = QStringLiteral("1");
  else if (w1 == u"Friend") MRf_MemSc = QStringLiteral("3");
  else {
    MRf_MemSc = QStringLiteral("1");
    c = 1;
  }
  const int q = InStr(c, s, u" ");
  // A scope word and a bare name ("Public Total", "Private m$") declare a variable like any other.
  const QString w2 = q == 0 ? Mid(s, c) : Mid(s, c, q - c);
  if (w2 != u"Declare") {
    Chk_Def_Inf(1, QString());
    if (q > 0 && w2 == u"WithEvents") AddCtl(MRf_DefNm);
    return;
  }
  if (q == 0) return;
  int r = InStr(q + 1, s, u" ");
  if (r == 0) return;
  QString w3 = Mid(s, q + 1, r - q - 1);
  if (w3 == u"PtrSafe") {  // the optional word of 64-bit hosts: "Declare PtrSafe Function ..."
    const int k = r;
    r = InStr(k + 1, s, u" ");
    if (r == 0) return;
    w3 = Mid(s, k + 1, r - k - 1);
  }
  if (w3 == u"Sub") MRf_MemSk = QStringLiteral("1");
  else if (w3 == u"Function") MRf_MemSk = QStringLiteral("2");
  else return;
  MRf_MemKd = QStringLiteral("4");
  const int e = InStr(r + 1, s, u" ");
  if (e == 0) return;
  MRf_MemNm = Mid(s, r + 1, e - r - 1);
  if (MRf_EntCl->Mem.contains(MRf_MemNm)) return;
  AddMem(MRf_MemNm, MRf_MemNm + u'\t' + MRf_MdlNm + QStringLiteral("\t4\t") + MRf_MemSc + u'\t' + MRf_MemSk + u'\t' +
                                    FieldText(MRf_MemCm) + u'\t' + QString::number(MRf_WrkLn) + QStringLiteral("\t0\t0\t0"));
} ANL_FAIL_PLACE("Mod_Ref -> Chk_Dec_Inf", QStringLiteral(" Sentence=(") + MRf_Sentc + u')')

void Chk_Mem_Inf() try {
  if (MRf_WrkLn == MRf_MemBL) {
    const QString& s = MRf_Sentc;
    int p = InStr(s, u" ");
    const QStringView w1 = p > 0 ? QStringView(s).left(p - 1) : QStringView(s);
    int c = p + 1;
    if (w1 == u"Private") MRf_MemSc = QStringLiteral("2");
    else if (w1 == u"Public" || w1 == u"Global" || w1 == u"Static") MRf_MemSc = QStringLiteral("1");
    else if (w1 == u"Friend") MRf_MemSc = QStringLiteral("3");
    else {
      MRf_MemSc = QStringLiteral("1");
      c = 1;
    }
    int q = InStr(c, s, u" ");
    // "Static" after the scope word ("Private Static Function") makes the procedure's variables static; the kind is
    // the word after it, as it is for a header that begins with "Static".
    if (c > 1 && q > 0 && Mid(s, c, q - c) == u"Static") {
      c = q + 1;
      q = InStr(c, s, u" ");
    }
    const QString w2 = q > 0 ? Mid(s, c, q - c) : Mid(s, c);
    if (w2 == u"Sub") MRf_MemKd = QStringLiteral("1");
    else if (w2 == u"Function") MRf_MemKd = QStringLiteral("2");
    if (q == 0) return;

    const QString& key = MRf_MemNm;
    if (MRf_MemKd == u"1") {
      const int u = InStrRev(key, u"_");
      const auto& ctl = MRf_CtlCl;
      if (u > 1 && ctl.contains(Left(key, u - 1))) MRf_MemKd = QStringLiteral("0");
      if (Srv_Is_VB6()) {
        // An element of a control array names the array: "Text1(0)" makes Text1_Change an event.
        if (MRf_MemKd == u"1" && u > 1) {
          const QString object = Left(key, u - 1);
          for (const auto& slot : ctl) {
            QStringView first(slot.item);
            if (const qsizetype tab = first.indexOf(u'\t'); tab >= 0) first = first.left(tab);
            if (const qsizetype open = first.indexOf(u'('); open >= 1) first = first.left(open);
            if (first.compare(object, Qt::CaseInsensitive) == 0) {
              MRf_MemKd = QStringLiteral("0");
              break;
            }
          }
        }
      } else if (MRf_MemKd == u"1" && u > 0 && ctl.contains(Mid(key, u + 1))) {
        MRf_MemKd = QStringLiteral("0");
      }
      if (MRf_MemKd == u"1" && Mod_Main::MMn_HstKd == u"Excel" && key == u"Auto_Open") MRf_MemKd = QStringLiteral("0");
      if (MRf_MemKd == u"1") {
        const QString a = Trim(MRf_Opt.EvtPx);
        if (!a.isEmpty()) {
          const int f = InStr(key, a);
          if (f == 1 || (f > 0 && f + a.size() - 1 == key.size())) MRf_MemKd = QStringLiteral("0");
        }
      }
    }
    AppendRCd(u'#' + key + QLatin1String("\r\n"));

    if (MRf_MemKd == u"2") {
      const int rp = InStrRev(s, u")");
      const int as = InStrRev(s, u" As ");
      if (as > rp) {
        const QString type = Mid(s, rp + 5);
        if (IsAnalysedComponent(type)) {
          MRf_DefNm = key;
          MRf_DefSc = MRf_MemSc;
          MRf_DefTp = type;
          Set_RCk_Inf(QStringLiteral("F"));
        }
      }
    }
    return;
  }

  if (HasColonBlank(MRf_Sentc)) {
    Rev_Cst_Val(MRf_Sentc);
    // The pieces between ": ", trimmed of blanks, read in place.
    const QStringView all(MRf_Sentc);
    // ": " looked for in a plain loop: the pieces are short, shorter than the library search's set-up.
    const auto colonBlank = [&all](qsizetype from) -> qsizetype {
      const QChar* d = all.constData();
      for (qsizetype i = from, n = all.size(); i + 1 < n; ++i)
        if (d[i] == u':' && d[i + 1] == u' ') return i;
      return -1;
    };
    for (qsizetype from = 0; from >= 0;) {
      const qsizetype at = colonBlank(from);
      QStringView t = at < 0 ? all.mid(from) : all.mid(from, at - from);
      from = at < 0 ? -1 : at + 2;
      while (!t.isEmpty() && t.front() == u' ') t = t.mid(1);
      while (!t.isEmpty() && t.back() == u' ') t.chop(1);
      if (!t.isEmpty()) Chk_Mem_Lin(t);
    }
  } else {
    Chk_Mem_Lin(MRf_Sentc);
  }
} ANL_FAIL_PLACE("Mod_Ref -> Chk_Mem_Inf", QStringLiteral(" Sentence=(") + MRf_Sentc + u')')

void Chk_Mem_Lin(QStringView stmt) {
  const QChar* d = stmt.constData();
  qsizetype b = 0;
  while (b < stmt.size() && d[b] != u' ') ++b;
  const QStringView w(d, b);
  if (Is(w, u"Else") || Is(w, u"Exit") || Is(w, u"Next") || Is(w, u"Const") || Is(w, u"Case") || Is(w, u"#")) return;
  if (Is(w, u"End") && !stmt.startsWith(u"End With")) return;
  AppendRCdLine(MRf_WrkLn - MRf_MemSL + 1, stmt);
}

void Chk_Metrics(const QString& stmt) {
  // The first, second and last blank-separated word of the statement trimmed of blanks.
  const QChar* d = stmt.constData();
  qsizetype b = 0, e = stmt.size();
  while (b < e && d[b] == u' ') ++b;
  while (e > b && d[e - 1] == u' ') --e;
  qsizetype b1 = b;
  while (b1 < e && d[b1] != u' ') ++b1;
  const QStringView w1(d + b, b1 - b);
  int delta = 0;
  if (Is(w1, u"While") || Is(w1, u"Do") || Is(w1, u"For") || Is(w1, u"Select") || Is(w1, u"If")) {
    ++MRf_DecCt;
    if (Is(w1, u"If")) {
      qsizetype bl = e;
      while (bl > b && d[bl - 1] != u' ') --bl;
      if (Is(QStringView(d + bl, e - bl), u"Then")) delta = 1;
    } else {
      delta = 1;
    }
  } else if (Is(w1, u"End")) {
    QStringView w2;
    if (b1 < e) {
      qsizetype b2 = b1 + 1;
      while (b2 < e && d[b2] != u' ') ++b2;
      w2 = QStringView(d + b1 + 1, b2 - b1 - 1);
    }
    if (Is(w2, u"Select") || Is(w2, u"If")) delta = -1;
  } else if (Is(w1, u"Wend") || Is(w1, u"Loop") || Is(w1, u"Next")) {
    delta = -1;
  }
  if (delta == 0) return;
  MRf_NstLv = std::max(MRf_NstLv + delta, 0);
  if (MRf_NstLv > MRf_NstMx) MRf_NstMx = MRf_NstLv;
}

}  // namespace Mod_Ref

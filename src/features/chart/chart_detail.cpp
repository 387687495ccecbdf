// The chart's detail view: for the selected node, the call between it and its parent (the caller's lines that
// make the call, the callee's definition line), the arrows that mark the pair in the tree, and the jumps from a
// clicked line into the code. Also the guide and caveat messages of the chart's rich-text boxes.
#include "features/chart/frm_chart.h"

#include "core/analysis/mod_ref.h"
#include "core/analysis/mod_sub_store.h"
#include "core/hooks/kwd_colour.h"
#include "core/hooks/mod_forms.h"
#include "core/services/error_routine.h"
#include "core/services/mod_main.h"
#include "core/services/sub_host.h"
#include "core/services/sub_position.h"
#include "core/store/mod_sysinf.h"
#include "features/chart/chart_internal.h"
#include "features/chart/chart_state.h"
#include "features/chart/chart_text.h"
#include "platform/forms/rich_text_box.h"
#include "platform/forms/tree_view.h"
#include "platform/scripting/vb_string.h"
#include "platform/vbe/code_module.h"
#include "platform/vbe/vb_component.h"
#include "platform/vbe/vb_project.h"
#include "platform/vbe/vbe.h"
#include "ui/framework/frm_shared.h"

using namespace vb::forms;
using namespace store;
using namespace Mod_Main;
using namespace Mod_Chart;
using Mod_Ref::MRf_MdlNm;
using Mod_Ref::MRf_MemNm;

namespace {

// Colour values here hold red in the lowest byte, so 0x0000FF is pure red, not blue.
constexpr quint32 kRed = 0x0000FF;
const QString kCrLf = QStringLiteral("\r\n");

quint32 setting(const Field<SysInfTag, FieldType::Long>& f) { return quint32(Mod_SysInf::SysInf.get(f)); }

// Returns null when there is no IDE object, no active project or no component of that name, so
// callers test the result before they read lines.
vbe::CodeModule* codeOf(const QString& module) {
  vbe::VBE* ide = MMn_VBEOb;
  vbe::VBProject* project = ide ? ide->ActiveVBProject() : nullptr;
  vbe::VBComponent* c = project ? project->VBComponents().find(module) : nullptr;
  return c ? c->CodeModule() : nullptr;
}

// Tells the entries of FVl_DtlLn apart: digits stand for a code line, while "R", "P" and "S" stand
// for a header or the separator. An empty item is not a number, which covers a click past the last
// entry.
bool isNumber(const QString& item) {
  if (item.isEmpty()) return false;
  for (QChar c : item)
    if (!c.isDigit()) return false;
  return true;
}

// The position in the box's text of a builder position (pictures take a place in the box, not in the count).
int boxPosition(const QString& text, int builderPosition) {
  // With a picture followed by "ab", builder position 1 gives 2: the picture at 0 is skipped, "a"
  // is counted as 0 and "b" as 1. A position beyond the text gives the text's length.
  int count = 0;
  for (int i = 0; i < text.size(); ++i) {
    if (text.at(i) == QChar(0xFFFC)) continue;
    if (count == builderPosition) return i;
    ++count;
  }
  return int(text.size());
}

}  // namespace

void Frm_Chart::putGuide(RichTextBox& box, const QString& message) {
  box.setText(message);
  Edt_RTx_Msg(box, QString());
}

void Frm_Chart::putCaveat() {
  // The line breaks are written as two characters, a backslash and an n. The text goes into the
  // box in that form, and Edt_RTx_Msg then works on it there.
  QString text = QStringLiteral("●次のプロシージャは未参照と判定されることがあります。\\n\\n") +
                 QStringLiteral("　　(1) オブジェクト変数から参照されているプロシージャ\\n");
  if (MMn_HstKd == QLatin1String("VB6"))
    text += QStringLiteral("　　(2) 他のプロジェクトで使用されているプロシージャ\\n");
  else
    text += QStringLiteral("　　(2) クエリ、フォーム・レポート用のユーザ関数プロシージャ\\n") +
            QStringLiteral("　　(3) OnAction、Onkeyプロパティに設定したプロシージャ\\n");
  info_->setLocked(false);
  info_->setText(text);
  Edt_RTx_Msg(*info_, QString());
  info_->setLocked(true);
  FVl_DtlTx = info_->TextRTF();
}

// Undoes the arrows of the previous pair by putting a full-width blank back in the first character
// of each node's text. The keys are emptied even when a node is no longer in the tree, so a second
// call does nothing.
void Frm_Chart::clearMarks() {
  auto& nodes = tree_->Nodes();
  for (QString* key : {&FVl_ToKey, &FVl_FrKey}) {
    if (key->isEmpty()) continue;
    if (Node* n = nodes.find(*key)) {
      n->setText(QStringLiteral("　") + n->Text().mid(1));
      if (n->Tag().startsWith(u'P')) n->setBold(settingOf(SI::BldPrc) == 1);
    }
    key->clear();
  }
}

void Frm_Chart::Set_Des_Inf(Node* node) {
  VB_PLACE("Frm_Chart -> Set_Des_Inf");
  // This return has to come before the tree is hidden, since only the end of the method shows it
  // again.
  if (!node || node->Tag().isEmpty()) return;
  tree_->setVisible(false);
  // Must run while FVl_ToKey and FVl_FrKey still name the old pair; they are overwritten further
  // down.
  clearMarks();
  FVl_FrMdl.clear();
  FVl_FrMem.clear();
  FVl_ToMdl.clear();
  FVl_ToMem.clear();
  FVl_DtlRf = false;
  FVl_DtlLn.clear();
  info_->setLocked(false);
  info_->setText(QString());
  Int_RTx_Inf();
  const quint32 other = setting(SI::ClrOth);
  const QChar kind = node->Tag().front();
  const int mode = settingOf(SI::CrtMod);
  int position = 0;
  if (kind == u'M' || kind == u'P') {
    Set_RTx_Txt(QStringLiteral("★"), 300, Set_RTx_CIx(kRed), 0, 0, 0, 0);
    Set_RTx_Txt((kind == u'M' ? QStringLiteral("モジュールが選択されています。") : QStringLiteral("表示対象プロシージャが選択されています。")) +
                    kCrLf,
                0, Set_RTx_CIx(other), 0, 0, 0, 0);
  } else if (kind == u'R' && node->Parent()) {
    FVl_DtlRf = true;
    Node* parent = node->Parent();
    // In mode 2 the tree runs from callee to caller, so the selected node is the caller and its
    // parent the callee. In the other modes it is the reverse.
    Node* caller = mode == 2 ? node : parent;
    Node* callee = mode == 2 ? parent : node;
    FVl_FrKey = caller->Key();
    FVl_FrIdx = caller->Index();
    // A tag is one kind letter followed by the module name, so the name starts at the second
    // character.
    FVl_FrMdl = caller->Tag().mid(1);
    FVl_FrMem = Ext_Obj_Nam(caller->Text());
    FVl_ToKey = callee->Key();
    FVl_ToIdx = callee->Index();
    FVl_ToMdl = callee->Tag().mid(1);
    FVl_ToMem = Ext_Obj_Nam(callee->Text());
    // The arrow replaces the first character instead of being inserted, so the text keeps its
    // length and clearMarks can restore it. Both names were taken from the texts before this
    // point.
    caller->setText((mode == 2 ? QStringLiteral("↑") : QStringLiteral("↓")) + caller->Text().mid(1));
    callee->setText(QStringLiteral("→") + callee->Text().mid(1));
    const bool toExists = Chk_Prc_Exs(FVl_ToMdl + QLatin1Char('.') + FVl_ToMem, 0);
    const bool frExists = Chk_Prc_Exs(FVl_FrMdl + QLatin1Char('.') + FVl_FrMem, 0);
    // If either procedure is missing, FVl_DtlLn stays empty. Upd_FRt_Inf then finds no numeric
    // item and returns false, so no jump takes place.
    if (toExists && frExists) {
      auto separator = [&] {
        Set_RTx_Txt(kCrLf, Frm_Shared::MMn_RowHT, Set_RTx_CIx(setting(SI::ClrBnd)), 0, 0, 0, 0);
        // FVl_DtlLn needs one entry for each line of the box, because a click is turned into an
        // index by counting line ends. The separator line therefore gets an entry too.
        FVl_DtlLn << QStringLiteral("S");
      };
      // The block of the selected node's parent comes first and that of the selected node second.
      // The position kept is the one just after the second block's header, where the arrow to
      // highlight is searched for.
      if (mode == 2) {
        Set_DIf_Ref();
        separator();
        position = Set_DIf_Prc();
      } else {
        Set_DIf_Prc();
        separator();
        position = Set_DIf_Ref();
      }
    }
  }
  info_->setTextRTF(Rtf_Built());
  info_->setSelStart(0);
  if (kind == u'M' || kind == u'P') {
    info_->setSelStart(0);
    info_->setSelLength(int(info_->Text().size()));
    info_->Font().setName(vb::Trim(Mod_SysInf::SysInf.get(SI::CodFnt).name));
  }
  info_->setSelLength(0);
  info_->setLocked(true);
  info_->setVisible(true);
  FVl_DtlTx = info_->TextRTF();
  Rls_RTx_Inf();
  if (kind == u'R' && FVl_DtlRf && Upd_FRt_Inf(position, true)) {
    MRf_MdlNm = FVl_JmpMd;
    MRf_MemNm = FVl_JmpMm;
    if (Chk_Prc_Exs(FVl_JmpMd + QLatin1Char('.') + FVl_JmpMm, 1)) {
      // Set again after the check, so that Set_Prc_Pos runs with the jump target in these two
      // whatever the check left there.
      MRf_MdlNm = FVl_JmpMd;
      MRf_MemNm = FVl_JmpMm;
      Set_Prc_Pos(FVl_JmpLn, FVl_ToMem);
    }
  }
  tree_->setVisible(true);
}

// Writes a block's title line and records its item in FVl_DtlLn. The module and member are set
// first because the picture, name and comment are read from the current member afterwards. The
// result is the builder position just after the line.
int Frm_Chart::headerLine(const QString& module, const QString& member, int nodeIndex, bool callerBlock,
                          const QString& item) {
  Set_Mdl_Fld(module);
  Set_Mem_Fld(module, member);
  const quint32 other = setting(SI::ClrOth);
  Set_RTx_Txt(QString(), 300, Set_RTx_CIx(other), 0, 0, 0, 0);
  ::Set_RTx_Img(*this, Set_Mem_Img(), quint32(info_->BackColor()));
  Set_RTx_Txt(QStringLiteral(" "), 0, 0, 0, 0, 0, 0);
  const bool boldRef = settingOf(SI::BldRef) == 1, italicRef = settingOf(SI::ItlRef) == 1;
  Set_RTx_Txt(MRf_MemNm, 0, Set_RTx_CIx(nodeIndex == 2 ? setting(SI::ClrPrc) : setting(SI::ClrRef)),
              settingOf(SI::UdlPrc), boldRef, italicRef, 0);
  const QString comment = Mod_Ref::MRf_MemCm;
  if (settingOf(SI::DspCm0) == 1 && !comment.isEmpty()) {
    if (callerBlock)
      Set_RTx_Txt(QLatin1Char(' ') + comment, 0, Set_RTx_CIx(setting(SI::ClrCmt)), 0, settingOf(SI::BldCmt),
                  settingOf(SI::ItlCmt), 0);
    else
      Set_RTx_Txt(QLatin1Char(' ') + comment, 0, Set_RTx_CIx(setting(SI::ClrCmt)), 0, boldRef, italicRef, 0);
  }
  Set_RTx_Txt(kCrLf, 0, 0, 0, 0, 0, 0);
  FVl_DtlLn << item;
  return int(Mod_FormS::MMn_RChCt) + 1;
}

void Frm_Chart::lineNumber(int n) {
  const int shown = Mod_SysInf::SysInf.get(SI::DspLN);
  // The field is six characters wide in either case, so the code after it lines up: 42 becomes
  // three blanks, "42" and a bar. Above 99999 only the last five digits remain.
  const QString field = shown == 2 ? QString(6, u' ') : (QString(5, u' ') + QString::number(n)).right(5) + QLatin1Char('|');
  Set_RTx_Txt(field, 0, Set_RTx_CIx(setting(SI::ClrLNo)), 0, 0, 0, 0);
}

int Frm_Chart::Set_DIf_Prc() {
  VB_PLACE("Frm_Chart -> Set_DIf_Prc");
  const int first = headerLine(FVl_FrMdl, FVl_FrMem, FVl_FrIdx, true, QStringLiteral("R"));
  Mod_Ref::RefCur cur;
  cur.FrMdl = FVl_FrMdl;
  cur.FrMem = FVl_FrMem;
  cur.ToMdl = FVl_ToMdl;
  cur.ToMem = FVl_ToMem;
  const bool found = Mod_Ref::Set_Ref_Fld(Mod_Ref::MRf_PrjRf, cur);
  const QString lines = found ? cur.CalLn : QString();
  MRf_MdlNm = FVl_FrMdl;
  MRf_MemNm = FVl_FrMem;
  Get_CMm_Inf();
  // Without recorded call lines the block consists of its header alone. Its last item is then "R",
  // which gives no jump target.
  if (lines.trimmed().isEmpty()) return first;
  vbe::CodeModule* code = codeOf(FVl_FrMdl);
  if (!code) return first;
  const int start = Mod_Ref::MRf_MemSL, last = Mod_Ref::MRf_MemSL + Mod_Ref::MRf_MemCL - 1;
  const QString mark = settingOf(SI::CrtMod) == 2 ? QStringLiteral(" ↑") : QStringLiteral(" ↓");
  const int shown = Mod_SysInf::SysInf.get(SI::DspLN);
  const quint32 back = quint32(Mod_SysInf::SysInf.get(SI::BkcCDt));
  for (int i = Mod_Ref::MRf_MemBL; i <= last; ++i) {
    QString line = code->Lines(i, 1);
    Del_Label(line);
    if (vb::Trim(line).isEmpty()) continue;
    if (!lines.contains(QStringLiteral("%1").arg(i - start + 1, 5, 10, QLatin1Char('0')))) continue;
    const bool firstLine = FVl_DtlLn.isEmpty() || !isNumber(FVl_DtlLn.back());
    Set_RTx_Txt(mark, firstLine ? Frm_Shared::MMn_RowHT : Frm_Shared::MMn_LinHT, Set_RTx_CIx(kRed), 0, 0, 0, 0);
    lineNumber(shown == 0 ? i : i - start + 1);
    Set_KWd_Lin(Name(), line, FVl_ToMem);
    FVl_DtlLn << QString::number(qint64(i - start + 1) * 100000 + i);
    QString written = line;
    // Follows a statement over its continuation lines. Advancing i here also moves the outer loop
    // on, so these lines are not tested as calls themselves.
    while (written.endsWith(u'_') && i < last) {
      ++i;
      written = code->Lines(i, 1);
      Set_RTx_Txt(QStringLiteral(" □"), Frm_Shared::MMn_LinHT, Set_RTx_CIx(back), 0, 0, 0, 0);
      lineNumber(shown == 0 ? i : i - start + 1);
      Set_KWd_Lin(Name(), written, FVl_ToMem);
      // A continuation line repeats the item of its statement, so a click on it jumps to the
      // statement's first line.
      FVl_DtlLn << FVl_DtlLn.back();
    }
  }
  return first;
}

int Frm_Chart::Set_DIf_Ref() {
  VB_PLACE("Frm_Chart -> Set_DIf_Ref");
  headerLine(FVl_ToMdl, FVl_ToMem, FVl_ToIdx, false, QStringLiteral("P"));
  const int position = int(Mod_FormS::MMn_RChCt) + 1;
  vbe::CodeModule* code = codeOf(FVl_ToMdl);
  QString text;
  int i = 0;
  if (code) {
    if (Mod_Ref::MRf_MemKd != QLatin1String("4")) {
      MRf_MdlNm = FVl_ToMdl;
      MRf_MemNm = FVl_ToMem;
      Get_CMm_Inf();
      i = Mod_Ref::MRf_MemBL;
      text = code->Lines(i, 1);  // as it stands in the code, indentation included
    } else {
      // For kind "4" the definition is searched in the module's text: the first line that is not a
      // comment and has the name between two blanks. As the line is trimmed, a name at its very
      // start or end does not match. Without a match, text stays empty and i stays 0.
      const QString word = QLatin1Char(' ') + FVl_ToMem + QLatin1Char(' ');
      for (int n = 1; n <= code->CountOfLines(); ++n) {
        const QString t = vb::Trim(code->Lines(n, 1));
        if (t.isEmpty() || t.startsWith(u'\'') || !t.contains(word)) continue;
        text = t;
        i = n;
        break;
      }
    }
  }
  Set_RTx_Txt(QStringLiteral(" →"), Frm_Shared::MMn_RowHT, Set_RTx_CIx(0x0000D0), 0, 0, 0, 0);
  Set_KWd_Lin(Name(), QStringLiteral("  ") + text, FVl_ToMem);
  FVl_DtlLn << QStringLiteral("0");
  const quint32 back = quint32(Mod_SysInf::SysInf.get(SI::BkcCDt));
  while (code && i > 0 && text.endsWith(u'_') && i < code->CountOfLines()) {
    ++i;
    text = code->Lines(i, 1);
    Set_RTx_Txt(QStringLiteral(" □"), Frm_Shared::MMn_LinHT, Set_RTx_CIx(back), 0, 0, 0, 0);
    Set_KWd_Lin(Name(), QStringLiteral("  ") + text, QLatin1Char(' ') + FVl_ToMem + QLatin1Char(' '));
    FVl_DtlLn << QStringLiteral("0");
  }
  return position;
}

// Finds the line meant, sets the jump target in FVl_JmpMd, FVl_JmpMm and FVl_JmpLn, and highlights
// that line's arrow. After a build, position is a builder position; on a click it is a position in
// the box. False means the line has no code to jump to.
bool Frm_Chart::Upd_FRt_Inf(int position, bool afterBuild) {
  VB_PLACE("Frm_Chart -> Upd_FRt_Inf");
  const int mode = settingOf(SI::CrtMod);
  const QString text = info_->Text();
  QString item;
  int index = 0;
  if (afterBuild) {
    FVl_ArwSt = 0;
    FVl_ArwLn = 0;
    for (const QString& it : FVl_DtlLn) {
      item = it;
      if (!isNumber(it)) continue;
      // Picks the first caller line in mode 2 and the callee's line otherwise. The comparison is
      // by text, which is enough because caller items start with a digit above 0.
      if (mode == 2 ? it > QLatin1String("0") : it == QLatin1String("0")) break;
    }
  } else {
    // Two line ends before the position mean the third line, so index is 3 and the entry read is
    // at(2).
    index = 1 + int(text.left(position).count(kCrLf));
    if (index >= 1 && index <= FVl_DtlLn.size()) item = FVl_DtlLn.at(index - 1);
  }
  // A failure from here on names the line it was about: the item, the line index and the position.
  vbPlace_.detail(QLatin1Char(' ') + item + QLatin1Char(' ') + QString::number(index) + QLatin1Char(' ') +
                  QString::number(position));
  if (!isNumber(item)) {
    // A header or separator was clicked: the arrow highlighted before is selected again and the
    // jump target stays as it was.
    Ign_Err([&] {
      info_->setSelStart(FVl_ArwSt);
      info_->setSelLength(FVl_ArwLn);
    });
    return false;
  }
  const QPoint scroll = info_->ScrollPos();
  // 300012 gives 3, the line within the caller; "0" gives 0, the callee.
  FVl_JmpLn = int(item.toLongLong() / 100000);
  QString arrow;
  if (FVl_JmpLn != 0) {
    FVl_JmpMd = FVl_FrMdl;
    FVl_JmpMm = FVl_FrMem;
    arrow = mode == 2 ? QStringLiteral("↑") : QStringLiteral("↓");
  } else {
    FVl_JmpMd = FVl_ToMdl;
    FVl_JmpMm = FVl_ToMem;
    arrow = QStringLiteral("→");
  }
  // With FVl_AcsNw set no arrow is highlighted, but the jump target is already in place, so the
  // result is still true.
  if (FVl_AcsNw) {
    info_->setSelStart(0);
    info_->setSelLength(0);
    FVl_ArwSt = FVl_ArwLn = 0;
    return true;
  }
  // The arrow at or before the position, else the first one after it: a position at a line's very start still
  // belongs to the line before, whose arrow is the one highlighted.
  const int from = afterBuild ? boxPosition(text, position) : position;
  // The start is capped at the last character because a click can lie at the end of the text.
  // Continuation lines carry a square instead of an arrow, so the search from there goes back to
  // the arrow of their statement.
  qsizetype p = from >= 0 ? text.lastIndexOf(arrow, std::min<qsizetype>(from, text.size() - 1)) : -1;
  if (p < 0) p = text.indexOf(arrow, from + 1);
  if (p >= 0) {
    info_->setSelStart(int(p));
    info_->setSelLength(1);
  } else {
    info_->setSelStart(0);
    info_->setSelLength(0);
  }
  // Selecting text can scroll the box, so the vertical offset read earlier is put back after a
  // click. After a build the view starts at the top.
  info_->setScrollPos(QPoint(0, afterBuild ? 0 : scroll.y()));
  FVl_ArwSt = info_->SelStart();
  FVl_ArwLn = info_->SelLength();
  return true;
}

void Frm_Chart::FRt_Info_Click() {
  // FVl_DtlRf is set only when a caller and callee pair was selected, so clicks on the other
  // messages do nothing.
  if (!FVl_DtlRf) return;
  if (Upd_FRt_Inf(info_->SelStart(), false)) {
    MRf_MdlNm = FVl_JmpMd;
    MRf_MemNm = FVl_JmpMm;
    if (Chk_Prc_Exs(FVl_JmpMd + QLatin1Char('.') + FVl_JmpMm, 1)) {
      MRf_MdlNm = FVl_JmpMd;
      MRf_MemNm = FVl_JmpMm;
      Set_Prc_Pos(FVl_JmpLn, FVl_ToMem);
    }
  }
  Ctl_Cmd_Btn();
}

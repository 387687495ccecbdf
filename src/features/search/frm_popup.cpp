/*
 * Shows a definition text beside the caret and turns clicks on it into jumps in the IDE's code.
 * Loading sets the font, colours and owner window; the resize handler pads and measures the text
 * and places the window; activation then fills and colours the box, relying on that padding. The
 * shared MPs_ registers hold both the place of the selected word and that of its definition, and a
 * jump first copies one of them into the MRf_ module and member registers. Unloading stops the
 * timer and clears the pop-up's shared name and flag.
 */
#include "features/search/frm_popup.h"

#include "core/analysis/mod_ref.h"
#include "core/analysis/mod_sub_store.h"
#include "core/hooks/caret_name.h"
#include "core/hooks/hook_links.h"
#include "core/hooks/hook_state.h"
#include "core/hooks/kwd_colour.h"
#include "core/hooks/mod_forms.h"
#include "core/services/error_routine.h"
#include "core/services/mod_main.h"
#include "core/services/ref_registers.h"
#include "core/services/srv_links.h"
#include "core/services/sub_history.h"
#include "core/services/sub_position.h"
#include "core/store/mod_sysinf.h"
#include "platform/forms/basic_controls.h"
#include "platform/forms/picture_box.h"
#include "platform/forms/rich_text_box.h"
#include "platform/scripting/vb_string.h"
#include "platform/win32/system_info.h"
#include "platform/win32/timers.h"
#include "platform/win32/window_registry.h"
#include "ui/framework/form_access.h"
#include "ui/framework/frm_shared.h"
#include "ui/framework/mod_entry.h"
#include "ui/framework/mod_form.h"

#include <QCoreApplication>
#include <QFont>
#include <QFontMetrics>
#include <QScopeGuard>
#include <QTextEdit>

using namespace vb::forms;
using namespace Mod_Post;

namespace {

// The link labels keep their state in their captions, and the click handlers compare against these
// strings, so captions must be set from the constants and not from literals.
const QString kToDefinition = QStringLiteral(" 定義行に移動 ");
const QString kBack = QStringLiteral(" 元の行に戻る ");
const QString kControl = QStringLiteral(" 制御文 ");
const QString kSearch = QStringLiteral(" 要素の検索 ");

// Twips per pixel; the fallback of 15 is the figure at 96 dots per inch (1440 / 96).
float TwpX() { return Frm_Shared::MMn_TwpPX > 0 ? Frm_Shared::MMn_TwpPX : 15; }
float TwpY() { return Frm_Shared::MMn_TwpPY > 0 ? Frm_Shared::MMn_TwpPY : 15; }

bool IsProcedureKind() { return MPs_SelKd == u"P" || MPs_SelKd == u"M"; }

QFont CodeFont() {
  const store::FontVal f = Mod_SysInf::SysInf.get(store::SI::CodFnt);
  QFont font(vb::Trim(f.name));
  if (f.size > 0) font.setPointSizeF(f.size);
  return font;
}

}  // namespace

Frm_PopUp::Frm_PopUp() : Form(QStringLiteral("Frm_PopUp")) {
  setBorderStyle(4);
  setMinButton(false);
  setMaxButton(false);
  setShowInTaskbar(false);
  setKeyPreview(true);
  setBackColor(0xFFB0B0);
  setHelpContextID(1320);
  setAutoRedraw(true);
  FRt_Info = &add<RichTextBox>(QStringLiteral("FRt_Info"));
  FRt_Info->setLocked(true);
  auto& bar = add<PictureBox>(QStringLiteral("FPc_SLine"));
  bar.setBorderStyle(0);
  bar.Move(0, 0, 2535, 240);
  FLb_DspCS = &add<Label>(QStringLiteral("FLb_DspCS"), &bar);
  FLb_SLine = &add<Label>(QStringLiteral("FLb_SLine"), &bar);
  for (Label* l : {FLb_DspCS, FLb_SLine}) {
    l->setAutoSize(true);
    l->setTag(QStringLiteral("NR"));
    l->setBackColor(0x90B050);
    l->setForeColor(0xFFFFFF);
    l->Font().setSize(9);
  }
  FLb_DspCS->setCaption(kControl);
  FLb_SLine->setCaption(kToDefinition);
  // Wraps a handler so that it runs inside Error_Dis_E under its full name. Unload is wired by
  // hand below because its signal passes an int reference, which this wrapper without arguments
  // cannot take.
  auto boundary = [](const char* place, std::function<void()> f) {
    return [place, f] { Error_Dis_E(QStringLiteral("Frm_PopUp -> ") + QLatin1String(place), f); };
  };
  Load.connect(boundary("Form_Load", [this] { Form_Load(); }));
  Resize.connect(boundary("Form_Resize", [this] { Form_Resize(); }));
  Activate.connect(boundary("Form_Activate", [this] { Form_Activate(); }));
  Unload.connect([this](int&) { Error_Dis_E(QStringLiteral("Frm_PopUp -> Form_Unload"), [this] { Form_Unload(); }); });
  FLb_SLine->Click.connect(boundary("FLb_SLine_Click", [this] { FLb_SLine_Click(); }));
  FLb_DspCS->Click.connect(boundary("FLb_DspCS_Click", [this] { FLb_DspCS_Click(); }));
  FRt_Info->Click.connect(boundary("FRt_Info_Click", [this] { FRt_Info_Click(); }));
  FRt_Info->KeyDown.connect([this](int& key, int) {
    if (key == 27) Forms::Unload(*this);
  });
  FRt_Info->MouseMove.connect([this](int, int, double, double) { Mod_Entry::Set_Cmd_Img(this); });
}

Frm_PopUp::~Frm_PopUp() = default;

void Frm_PopUp::Form_Load() {
  Frm_Shared::MMn_PUpFm = Name();
  Mod_Entry::Set_Chk_Col(*this, wrappers_);
  const QFont font = CodeFont();
  if (!font.family().isEmpty()) FRt_Info->Font().setName(font.family());
  if (font.pointSizeF() > 0) FRt_Info->Font().setSize(font.pointSizeF());
  FRt_Info->setBackColor(Mod_SysInf::SysInf.get(store::SI::BkcCtl));
  if (FRt_Info->editor()) FRt_Info->editor()->setLineWrapMode(QTextEdit::NoWrap);
  // Owned by the IDE, the pop-up stays in front of it.
  win32::SetWindowLong(hWnd(), win32::GWL_HWNDPARENT, Mod_Main::MMn_VBIWH);
}

// The width a line takes when drawn: in regular type, plus what the emphasis styles add to the selected word, its
// qualifier, the calls made on that line and the comment.
int Frm_PopUp::widestLine(const QStringList& lines) {
  namespace SI = store::SI;
  const auto& si = Mod_SysInf::SysInf;
  const QFont regular = CodeFont();
  const QFontMetrics plain(regular);
  const auto styled = [&regular](int bold, int italic) {
    QFont f = regular;
    f.setBold(bold != 0);
    f.setItalic(italic != 0);
    return QFontMetrics(f);
  };
  const QFontMetrics selected = styled(si.get(SI::CtlBd, 1), si.get(SI::CtlBd, 2));
  const QFontMetrics called = styled(si.get(SI::RefBd, 1), si.get(SI::RefBd, 2));
  const QFontMetrics comment = styled(si.get(SI::BldCmt), si.get(SI::ItlCmt));
  // Yields only the difference between the styled and the plain width, as the whole line is
  // already measured in regular type: a word 50 pixels wide plain and 56 bold adds 6.
  const auto extra = [&plain](const QFontMetrics& style, const QString& text) {
    return style.horizontalAdvance(text) - plain.horizontalAdvance(text);
  };
  // The comment is split off as the analysis splits it, through its registers: those of the statement read last
  // are put back afterwards.
  const QString sentence = Mod_Ref::MRf_Sentc, sentenceComment = Mod_Ref::MRf_SntCm;
  const auto restore = qScopeGuard([&] {
    Mod_Ref::MRf_Sentc = sentence;
    Mod_Ref::MRf_SntCm = sentenceComment;
  });
  int widest = 0;
  for (int i = 0; i < lines.size(); ++i) {
    QString s = lines.at(i);
    Del_Label(s);
    s = u' ' + s + u' ';
    int w = plain.horizontalAdvance(s);
    if (!MPs_SelWd.isEmpty() && s.contains(MPs_SelWd)) w += extra(selected, MPs_SelWd);
    if (!MPs_SelQl.isEmpty() && s.contains(MPs_SelQl)) w += extra(selected, MPs_SelQl);
    const QString key = QStringLiteral("%1").arg(i, 5, 10, QLatin1Char('0'));
    for (const QString& call : MPs_DefCl) {
      const QString name = call.section(u'\t', 0, 0), at = call.section(u'\t', 1);
      if (!name.isEmpty() && s.contains(name) && at.contains(key)) w += extra(called, name);
    }
    const QString trimmed = vb::Trim(s);
    QString remark;
    if (trimmed.startsWith(u'\'')) {
      remark = trimmed;
    } else {
      Mod_Ref::MRf_Sentc = trimmed;
      if (Mod_Ref::Sep_Comment()) remark = Mod_Ref::MRf_SntCm;
    }
    if (!remark.isEmpty()) w += extra(comment, remark);
    widest = qMax(widest, w);
  }
  return widest;
}

void Frm_PopUp::Form_Resize() {
  // The Move at the end can raise Resize again; the flag keeps that nested call from repeating the
  // layout.
  if (resizing_) return;
  Mod_Form::FlagOn on(resizing_);
  const int dx = Width() - ScaleWidth(), dy = Height() - ScaleHeight();
  // The link bar covers the first text line, so a blank line is put there unless the text already
  // begins with one. A later resize finds that line and adds no second one. Text without a line
  // break gives -1 and is not padded.
  const int brk = int(MPs_DefTx.indexOf(QStringLiteral("\r\n")));
  if (brk > 0 && !vb::Trim(MPs_DefTx.left(brk)).isEmpty()) {
    MPs_DefTx = QStringLiteral(" \r\n") + MPs_DefTx;
    paddedText_ = MPs_DefTx;
  }
  const QStringList lines = MPs_DefTx.split(QStringLiteral("\r\n"));
  const int widest = widestLine(lines);
  const int lineHeight = Frm_Shared::MMn_LinHT > 0 ? Frm_Shared::MMn_LinHT : int(QFontMetrics(CodeFont()).lineSpacing() * TwpY());
  win32::RECT work{}, ide{};
  win32::SystemParametersInfo(win32::SPI_GETWORKAREA, 0, &work, 0);
  win32::GetWindowRect(Mod_Main::MMn_VBIWH, ide);
  const int ideHeight = ide.bottom - ide.top > 0 ? ide.bottom - ide.top : 800;
  // At 15 twips per pixel a widest line of 500 pixels gives (500 + 20) * 15 = 7800. Lines under
  // 280 pixels end at the minimum of 4500, and those over 640 at 9900.
  const int w = qMax(4500, int((qMin(widest, 640) + 20) * TwpX()));
  // The text height is capped at 80 percent of the IDE window: with 800 pixels and 15 twips per
  // pixel that is 9600, and the 135 added afterwards makes 9735.
  const int h = qMin(int(lines.size()) * lineHeight + int(24 * TwpY()), int(0.8 * ideHeight * TwpY())) + 135;
  FRt_Info->Move(0, 0, w, h);
  Get_Crt_pos();
  int x = Mod_FormS::MMn_CrtPt.x + 18, y = Mod_FormS::MMn_CrtPt.y + 48;
  const int wp = int((w + dx) / TwpX()), hp = int((h + dy) / TwpY());
  // A window that would pass the right or bottom edge is moved back to end there, though not below
  // 0: with the edge at 1920, x at 1700 and a width of 400, x becomes 1520. An empty work area
  // skips the step.
  if (work.right > work.left && x + wp > work.right) x = qMax(0, int(work.right) - wp);
  if (work.bottom > work.top && y + hp > work.bottom) y = qMax(0, int(work.bottom) - hp);
  auto* bar = find<PictureBox>(QStringLiteral("FPc_SLine"));
  bar->setBackColor(FRt_Info->BackColor());
  // P and M offer the control-structure link, D, C and A the search. Other kinds get an empty
  // caption, which hides the label and lets the line link take its place at the left.
  if (IsProcedureKind()) FLb_DspCS->setCaption(kControl);
  else if (MPs_SelKd == u"D" || MPs_SelKd == u"C" || MPs_SelKd == u"A") FLb_DspCS->setCaption(kSearch);
  else FLb_DspCS->setCaption(QString());
  FLb_DspCS->setVisible(!FLb_DspCS->Caption().isEmpty());
  FLb_SLine->setVisible(MPs_SelKd != u"C");
  FLb_DspCS->Move(15, 15);
  FLb_SLine->Move(FLb_DspCS->Visible() ? FLb_DspCS->Left() + FLb_DspCS->Width() + 15 : 15, 15);
  bar->Move(0, 0);
  bar->ZOrder(0);
  // A window that cannot be placed closes itself. The unload stays last so that no control is used
  // after it.
  if (Ign_Err([&] { Move(int(x * TwpX()), int(y * TwpY()), w + dx, h + dy); }) != 0) Forms::Unload(*this);
}

void Frm_PopUp::Form_Activate() {
  setCaption(u' ' + MPs_SelWd + QStringLiteral("の定義情報"));
  // The box stays hidden while it is filled and coloured, so the steps in between are not seen.
  // Colouring has to follow setText, which replaces the content.
  FRt_Info->setVisible(false);
  FRt_Info->setText(MPs_DefTx);
  Int_RTx_Inf();
  const QStringList calls = MPs_DefCl;
  Set_KWd_Txt(*FRt_Info, &calls, MPs_SelWd + u'\t' + MPs_SelQl);
  FRt_Info->setVisible(true);
  focusBack();
}

void Frm_PopUp::Form_Unload() {
  if (MPs_PUpTm != 0) {
    win32::KillTimer(0, MPs_PUpTm);
    MPs_PUpTm = 0;
  }
  wrappers_.clear();
  Frm_Shared::MMn_PUpFm.clear();
  MPs_PUpFg = false;
}

void Frm_PopUp::focusBack() {
  Ign_Err([this] {
    SetFocus();
    FRt_Info->SetFocus();
  });
}

void Frm_PopUp::FLb_SLine_Click() {
  if (FLb_SLine->Caption() == kToDefinition) {
    if (IsProcedureKind() || MPs_SelKd == u"A") Set_Prc_Lin();
    else if (MPs_SelKd == u"D") Set_Def_Lin();
    FLb_SLine->setCaption(kBack);
  } else {
    Mod_Ref::MRf_MdlNm = MPs_SelMd;
    Mod_Ref::MRf_MemNm = MPs_SelMm;
    if (Get_CMm_Inf()) Set_Prc_Pos(MPs_SelCl - Mod_Ref::MRf_MemSL + 1, MPs_SelWd);
    FLb_SLine->setCaption(kToDefinition);
  }
  QCoreApplication::processEvents();
  focusBack();
}

void Frm_PopUp::Set_Prc_Lin() {
  Mod_Ref::MRf_MdlNm = MPs_DefMd;
  if (MPs_SelKd == u"A" && MPs_DefLn > 0) {
    // An API declaration: its line counts from the top of the module, the way a line of the declarations section
    // does, and that section holds the Declare statement. As a member of its own the Declare counts only its own
    // lines (one, or one per continued line), so its line would read as past the member's end there.
    Mod_Ref::MRf_MemNm = QStringLiteral("%Declare");
    if (Get_CMm_Inf()) Set_Prc_Pos(MPs_DefLn - Mod_Ref::MRf_MemSL + 1, MPs_SelWd);
  } else {
    // Procedures, and an A without a line number, are found by member name alone; 0 is passed in
    // place of a line.
    Mod_Ref::MRf_MemNm = MPs_DefMm;
    Mod_Sub::Set_Mem_Fld(MPs_DefMd, MPs_DefMm);
    Set_Prc_Pos(0, MPs_SelWd);
  }
  focusBack();
}

void Frm_PopUp::Set_Def_Lin() {
  if (MPs_DefLn == 0) return;
  Mod_Ref::MRf_MdlNm = MPs_DefMd;
  Mod_Ref::MRf_MemNm = MPs_DefMm;
  if (Get_CMm_Inf()) Set_Prc_Pos(MPs_DefLn - Mod_Ref::MRf_MemSL + 1, MPs_SelWd);
  focusBack();
}

void Frm_PopUp::FLb_DspCS_Click() {
  // Copied before the unload, because the choice below must not depend on a label of a closed
  // window.
  const QString caption = FLb_DspCS->Caption();
  Forms::Unload(*this);
  if (caption == kControl) {
    MMn_ACsFg = true;
    Mod_Form::Set_Dva_Frm(QStringLiteral("Frm_Control"), false);
  } else {
    Srv_Links::call(Hook_Links::Set_ASR_Cnd, false);
    Mod_Form::Set_Dva_Frm(QStringLiteral("Frm_Search"), false);
  }
}

void Frm_PopUp::FRt_Info_Click() {
  if (!IsProcedureKind() || MPs_DefMm.isEmpty()) return;
  Mod_Ref::MRf_MdlNm = MPs_DefMd;
  Mod_Ref::MRf_MemNm = MPs_DefMm;
  // Get_CMm_Inf has to succeed before MRf_MemCL is read as the limit for the clicked line. A
  // selection means that text was being marked, so no jump follows.
  if (!Get_CMm_Inf() || FRt_Info->SelLength() > 0) return;
  const int count = Mod_Ref::MRf_MemCL;
  // The line of the caret in the text as it was given (the colouring may put blank lines before it).
  const QString shown = FRt_Info->Text();
  auto leading = [](const QString& t) {
    int n = 0;
    for (const QString& l : t.split(QStringLiteral("\r\n"))) {
      if (!vb::Trim(l).isEmpty()) break;
      ++n;
    }
    return n;
  };
  const int t = int(shown.left(FRt_Info->SelStart()).count(QStringLiteral("\r\n"))) - (leading(shown) - leading(MPs_DefTx));
  // Text line 0 lies under the link bar. It is the line put before the code, unless the code's own first line was
  // blank (a procedure that starts at the blank line after another's end): then it is the procedure's first line,
  // and text line t is the procedure's line t + 1.
  const int i = MPs_DefTx == paddedText_ ? t : t + 1;
  if (t < 1 || i > count) return;
  if (Chk_Prc_Exs(MPs_DefMd + u'.' + MPs_DefMm, 2)) {
    Get_ACp_Inf();
    if (Mod_Ref::MRf_MdlNm != MPs_DefMd || Mod_Ref::MRf_MemNm != MPs_DefMm) Set_Sif_Inf();
    Mod_Sub::Set_Mem_Fld(MPs_DefMd, MPs_DefMm);
    Set_Prc_Pos(i, QString());
    QCoreApplication::processEvents();
    focusBack();
  }
  FLb_SLine->setCaption(kBack);
}

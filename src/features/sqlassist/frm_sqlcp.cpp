/*
 * Shows the SQL found in the member at the caret as coloured text, and turns SQL on the clipboard
 * into code that builds it in a chosen variable. The first activation after a load fixes the
 * module and member; each display then gathers the text, filling the names that the colouring
 * reads, and hands it to the text box. Strip labels, pop-up items and Ctrl or Alt keys lead to the
 * same handlers. Position and size go back to the settings on resize and unload, but only between
 * the end of loading and the unload.
 */
#include "features/sqlassist/frm_sqlcp.h"

#include "core/hooks/hook_state.h"
#include "core/services/error_routine.h"
#include "core/services/mod_main.h"
#include "core/services/mod_service.h"
#include "core/services/ref_registers.h"
#include "core/services/srv_links.h"
#include "core/services/srv_text.h"
#include "core/services/sub_position.h"
#include "core/store/mod_sysinf.h"
#include "features/sqlassist/sql_colour.h"
#include "platform/forms/basic_controls.h"
#include "platform/forms/picture_box.h"
#include "platform/forms/rich_text_box.h"
#include "platform/forms/screen.h"
#include "platform/scripting/vb_string.h"
#include "platform/win32/clipboard.h"
#include "platform/win32/timers.h"
#include "platform/win32/window_registry.h"
#include "ui/framework/form_access.h"
#include "ui/framework/frm_shared.h"
#include "ui/framework/mod_entry.h"
#include "ui/framework/mod_form.h"
#include "ui/framework/tool_form.h"

#include <QTextEdit>

using namespace vb::forms;
namespace SI = store::SI;

namespace {

const QString kName = QStringLiteral("Frm_SQLCp");
const QString kCrLf = QStringLiteral("\r\n");
const QString kNoSql = QStringLiteral("-- SQL関連文は定義されていません");

// Runs a handler through Error_Dis_E under the name "Frm_SQLCp -> place", so an error is reported
// with the event it came from.
void boundary(const char* place, const std::function<void()>& f) {
  Error_Dis_E(kName + QStringLiteral(" -> ") + QLatin1String(place), f);
}

// The hourglass over the program while the window works, the default pointer again on every way out.
struct Hourglass {
  Hourglass() { Screen::setMousePointer(11); }
  ~Hourglass() { Screen::setMousePointer(0); }
};

// Falls back to 15 until the shared value is positive, so the spacing computed from it in
// Form_Load cannot collapse to nothing.
float twpX() { return Frm_Shared::MMn_TwpPX > 0 ? Frm_Shared::MMn_TwpPX : 15; }
float twpY() { return Frm_Shared::MMn_TwpPY > 0 ? Frm_Shared::MMn_TwpPY : 15; }

// With an index the label becomes an element of a control array, without one a single control. It
// sizes itself to its caption, so its width may be measured only after the caption is set, as
// Form_Load does.
Label& stripLabel(Form& f, const QString& name, std::optional<int> index, PictureBox* strip, const QString& caption) {
  Label& l = index ? f.addElement<Label>(name, *index, strip) : f.add<Label>(name, strip);
  l.setAutoSize(true);
  l.setTag(QStringLiteral("NR"));
  l.setBackColor(0x008000);
  l.setForeColor(0xFFFFFF);
  l.setCaption(caption);
  return l;
}

}  // namespace

Frm_SQLCp::Frm_SQLCp() : Form(kName) {
  setBorderStyle(5);
  setMinButton(false);
  setShowInTaskbar(false);
  setKeyPreview(true);
  setBackColor(0xFFB0B0);
  FPc_CmdLB = &add<PictureBox>(QStringLiteral("FPc_CmdLB"));
  FPc_CmdLB->setBorderStyle(0);
  FPc_CmdLB->setTag(QStringLiteral("NR"));
  FLb_Copy = &stripLabel(*this, QStringLiteral("FLb_Copy"), std::nullopt, FPc_CmdLB, QStringLiteral("  Copy(&C)  "));
  for (int i = 0; i < 6; ++i)
    FLb_CnvCd[size_t(i)] = &stripLabel(*this, QStringLiteral("FLb_CnvCd"), i, FPc_CmdLB, QStringLiteral("  Name   "));
  FLb_RevVC[0] = &stripLabel(*this, QStringLiteral("FLb_RevVC"), 0, FPc_CmdLB, QStringLiteral("  変数値(&V)  "));
  FLb_RevVC[1] = &stripLabel(*this, QStringLiteral("FLb_RevVC"), 1, FPc_CmdLB, QStringLiteral("  変数名(&N)  "));
  FPc_SQLCd = &add<PictureBox>(QStringLiteral("FPc_SQLCd"));
  FPc_SQLCd->setBorderStyle(0);
  FPc_SQLCd->setTag(QStringLiteral("NR"));
  FRt_SQLCd = &add<RichTextBox>(QStringLiteral("FRt_SQLCd"), FPc_SQLCd);
  FRt_SQLCd->setLocked(true);
  // Keeps the selection visible while the focus is elsewhere, so the user can still see what a
  // copy would take.
  FRt_SQLCd->setHideSelection(false);
  // A click on the margin beside the text counts as a click on the text: the focus stays where Esc and the keys act.
  FPc_SQLCd->GotFocus.connect([this] { Ign_Err([this] { FRt_SQLCd->SetFocus(); }); });

  FMn_PopUp = &add<Menu>(QStringLiteral("FMn_PopUp"));
  FMn_PopUp->setCaption(QStringLiteral("編集(&E)"));
  auto item = [this](const QString& name, std::optional<int> index, const QString& caption) -> Menu& {
    Menu& m = index ? addElement<Menu>(name, *index, FMn_PopUp) : add<Menu>(name, FMn_PopUp);
    m.setCaption(caption);
    return m;
  };
  item(QStringLiteral("FMn_Copy"), std::nullopt, QStringLiteral("コピー(&C)")).Click.connect([this] {
    boundary("FMn_Copy_Click", [this] { FMn_Copy_Click(); });
  });
  item(QStringLiteral("FMn_Sep01"), std::nullopt, QStringLiteral("-"));
  // Only the first two entries have a name; the other four are empty strings, and Form_Load hides
  // the menu items and labels that belong to them.
  const QString captions[6] = {QStringLiteral("strSQL"), QStringLiteral("strWHERE")};
  for (int i = 0; i < 6; ++i) {
    FMn_CnvCd[size_t(i)] = &item(QStringLiteral("FMn_CnvCd"), i, captions[i]);
    // The index is captured by value because the handler outlives the loop. The label connected
    // next runs the same handler under its own place name.
    FMn_CnvCd[size_t(i)]->Click.connect([this, i] { boundary("FMn_CnvCd_Click", [this, i] { FMn_CnvCd_Click(i); }); });
    FLb_CnvCd[size_t(i)]->Click.connect([this, i] { boundary("FLb_CnvCd_Click", [this, i] { FMn_CnvCd_Click(i); }); });
  }
  item(QStringLiteral("FMn_Sep02"), std::nullopt, QStringLiteral("-"));
  // The names view's menu item does what its label and keys do.
  item(QStringLiteral("FMn_RevVC"), 0, QStringLiteral("変数値")).Click.connect([this] {
    boundary("FMn_RevVC_Click", [this] { FMn_RevVC_Click(0); });
  });
  item(QStringLiteral("FMn_ReDis"), 1, QStringLiteral("変数名")).Click.connect([this] {
    boundary("FMn_ReDis_Click", [this] { FMn_RevVC_Click(1); });
  });

  FLb_Copy->Click.connect([this] { boundary("FLb_Copy_Click", [this] { FMn_Copy_Click(); }); });
  for (int i = 0; i < 2; ++i)
    FLb_RevVC[size_t(i)]->Click.connect([this, i] { boundary("FLb_RevVC_Click", [this, i] { FMn_RevVC_Click(i); }); });
  FRt_SQLCd->KeyDown.connect([this](int& key, int) {
    boundary("FRt_SQLCd_KeyDown", [&] {
      if (key == 27) Forms::Unload(*this);
    });
  });
  FRt_SQLCd->KeyUp.connect([this](int& key, int shift) {
    boundary("FRt_SQLCd_KeyUp", [&] { FRt_SQLCd_KeyUp(key, shift); });
  });
  FRt_SQLCd->MouseUp.connect([this](int button, int, double, double) {
    boundary("FRt_SQLCd_MouseUp", [&] {
      if (button == 2) Dsp_PUp_Mnu();
    });
  });
  Load.connect([this] { boundary("Form_Load", [this] { Form_Load(); }); });
  Activate.connect([this] { boundary("Form_Activate", [this] { Form_Activate(); }); });
  Resize.connect([this] { boundary("Form_Resize", [this] { Form_Resize(); }); });
  Unload.connect([this](int&) { boundary("Form_Unload", [this] { Form_Unload(); }); });
}

// Clears the pop-up owner only while it is still this window, since another form may have put its
// own name there in the meantime.
Frm_SQLCp::~Frm_SQLCp() {
  if (Frm_Shared::MMn_PUpFm == kName) Frm_Shared::MMn_PUpFm.clear();
}

void Frm_SQLCp::Form_Load() {
  Frm_Shared::MMn_PUpFm = kName;
  setCaption(QStringLiteral(" ＳＱＬアシスタント ∞"));
  Mod_Entry::Set_Chk_Col(*this, FVl_WrpCl);
  // Rebuilt from the captions on each load; with the captions given in the constructor it holds
  // strSQL and strWHERE. Both the conversion and the check in Dsp_Sql_Cod read this list.
  names_.FVl_CnvVr.Clear();
  for (Menu* m : FMn_CnvCd) {
    const QString caption = vb::Trim(m->Caption());
    m->setVisible(!caption.isEmpty());
    if (!caption.isEmpty()) Add_Col_Itm(names_.FVl_CnvVr, caption);
  }
  const store::FontVal font = Mod_SysInf::SysInf.get(SI::CodFnt);
  FRt_SQLCd->Font().setName(font.name.trimmed());
  FRt_SQLCd->Font().setCharset(Frm_Shared::MMn_SysCS);
  // A size of 0 in the settings leaves the control's own size in place.
  if (font.size > 0) FRt_SQLCd->Font().setSize(font.size);
  FRt_SQLCd->setBackColor(Mod_SysInf::SysInf.get(SI::BkcCtl));
  if (FRt_SQLCd->editor()) FRt_SQLCd->editor()->setLineWrapMode(QTextEdit::NoWrap);
  FPc_SQLCd->setBackColor(FRt_SQLCd->BackColor());
  FPc_CmdLB->setBackColor(BackColor());
  // Makes the editor's main window the owner, so this window stays above it and is hidden when it
  // is minimised.
  win32::SetWindowLong(hWnd(), win32::GWL_HWNDPARENT, Mod_Main::MMn_VBIWH);

  const int p = int(twpX()), q = int(twpY());
  FLb_Copy->Move(p, q);
  // x is the left edge of the next label. Each visible label moves it on by its own width plus one
  // gap; a hidden one takes no room, so the value and name labels follow the last visible
  // variable.
  int x = FLb_Copy->Left() + FLb_Copy->Width() + p;
  for (int i = 0; i < 6; ++i) {
    Label& l = *FLb_CnvCd[size_t(i)];
    const QString caption = vb::Trim(FMn_CnvCd[size_t(i)]->Caption());
    l.setVisible(!caption.isEmpty());
    if (caption.isEmpty()) continue;
    // The number is the index plus one: item 0 reads "strSQL(&1)", matching the digit that
    // FRt_SQLCd_KeyUp accepts for it.
    l.setCaption(QStringLiteral("  ") + caption + QStringLiteral("(&") + QString::number(i + 1) + QStringLiteral(")  "));
    l.Move(x, q);
    x += l.Width() + p;
  }
  for (Label* l : FLb_RevVC) {
    l->Move(x, q);
    x += l->Width() + p;
  }
  const auto& si = Mod_SysInf::SysInf;
  // The stored order is top, left, width, height, while Move takes left first, hence indexes 1, 0,
  // 2, 3. Sav_Frm_Inf must write the same order.
  Move(int(si.get(SI::SqlRct, 1)), int(si.get(SI::SqlRct, 0)), int(si.get(SI::SqlRct, 2)), int(si.get(SI::SqlRct, 3)));
  // A position of zero or less counts as none stored, and the window is centred on the editor
  // instead.
  if (Left() <= 0 || Top() <= 0) Mod_Form::Mov_Frm_Ctr(hWnd(), Mod_Main::MMn_VBIWH);
  // Hidden as a menu of the window itself; it appears only when popped up.
  FMn_PopUp->setVisible(false);
  FVl_ActFg = false;
  // Set last, because the moves above can raise Resize, and Sav_Frm_Inf would then store a
  // half-built window over the user's settings.
  loaded_ = true;
}

void Frm_SQLCp::Form_Activate() {
  Ign_Err([this] { SetFocus(); });
  FPc_CmdLB->Refresh();
  FPc_SQLCd->Refresh();
  FRt_SQLCd->Refresh();
  // Later activations only repaint and take the focus; the gathering below runs once per load, so
  // coming back to the window keeps the text it shows.
  if (FVl_ActFg) return;
  FVl_ActFg = true;
  if (Get_ACp_Inf()) {
    FVl_MdlNm = Mod_Ref::MRf_MdlNm;
    FVl_MemNm = Mod_Ref::MRf_MemNm;
  }
  // Mode 0 is the variable values view and 1 the variable names view, the same numbers
  // FMn_RevVC_Click receives.
  FVl_DspMd = 0;
  Dsp_Sql_Cod();
}

void Frm_SQLCp::Form_Resize() {
  // Moving the controls can raise Resize again; the flag, held for this scope, stops the nested
  // call.
  if (resizing_) return;
  Mod_Form::FlagOn on(resizing_);
  FPc_CmdLB->Move(0, 0, Width(), FLb_Copy->Height() + 120);
  const int top = FPc_CmdLB->Top() + FPc_CmdLB->Height();
  // The size is held at zero or more, since a window shorter than the strip would give a negative
  // height.
  FPc_SQLCd->Move(0, top, std::max(0, ScaleWidth()), std::max(0, ScaleHeight() - top));
  // The 60 left free is the margin whose clicks the picture box passes on to the text.
  FRt_SQLCd->Move(60, 0, std::max(0, FPc_SQLCd->ScaleWidth() - 60), std::max(0, FPc_SQLCd->ScaleHeight()));
  Sav_Frm_Inf();
}

void Frm_SQLCp::Sav_Frm_Inf() {
  // Only the window as the user placed it: not the sizes it passes through while it loads.
  if (!loaded_ || WindowState() != 0) return;
  auto& si = Mod_SysInf::SysInf;
  // Top and left are stored together and only when left is positive; otherwise the last good
  // position stays, while the size is still updated.
  if (Left() > 0) {
    si.set(SI::SqlRct, float(Top()), 0);
    si.set(SI::SqlRct, float(Left()), 1);
  }
  si.set(SI::SqlRct, float(Width()), 2);
  si.set(SI::SqlRct, float(Height()), 3);
}

void Frm_SQLCp::Form_Unload() {
  // A pending pop-up timer is stopped and its id zeroed, so it cannot fire for a window that is
  // gone.
  if (Mod_Post::MPs_PUpTm != 0) {
    win32::KillTimer(0, Mod_Post::MPs_PUpTm);
    Mod_Post::MPs_PUpTm = 0;
  }
  // Must come before loaded_ is cleared, as Sav_Frm_Inf does nothing once it is false.
  Sav_Frm_Inf();
  loaded_ = false;
  FVl_WrpCl.clear();
  names_ = {};
  Frm_Shared::MMn_PUpFm.clear();
}

QStringList Frm_SQLCp::variables() const {
  QStringList out;
  // Empty captions are kept, so a position in the list is also the menu index.
  for (Menu* m : FMn_CnvCd) out << m->Caption();
  return out;
}

// The text must be in place before Set_KWd_SQL colours it, and names_ must already match the
// member. The box is hidden meanwhile so the recolouring is not seen. A refused focus is ignored.
void Frm_SQLCp::showText(const QString& text) {
  FRt_SQLCd->setVisible(false);
  FRt_SQLCd->setText(text + kCrLf);
  Mod_SqlCp::Set_KWd_SQL(*FRt_SQLCd, names_);
  FRt_SQLCd->setVisible(true);
  Ign_Err([this] { FRt_SQLCd->SetFocus(); });
}

void Frm_SQLCp::Dsp_Sql_Cod() {
  Hourglass busy;
  // This check and the scroll position describe the text still in the box, so both are read before
  // showText replaces it. The position is put back only when that text was not converted code;
  // otherwise it would belong to a different text.
  const bool converted = Mod_SqlCp::Chk_Str_Cod(FRt_SQLCd->Text(), names_.FVl_CnvVr);
  const QPoint scroll = FRt_SQLCd->ScrollPos();
  // The text is gathered (and the project analysed) before the rich text is built.
  FVl_SqlTx = FVl_MdlNm.isEmpty() ? QString()
                                  : Mod_SqlCp::Get_Sql_Cod(FVl_MdlNm, FVl_MemNm, FVl_DspMd, variables(), names_);
  showText(FVl_SqlTx.isEmpty() ? kNoSql : FVl_SqlTx);
  if (!converted) FRt_SQLCd->setScrollPos(scroll);
}

void Frm_SQLCp::FMn_RevVC_Click(int index) {
  // The mode is kept, so a later conversion gathers its names in the same view.
  FVl_DspMd = index;
  Dsp_Sql_Cod();
  Ign_Err([this] {
    SetFocus();
    FRt_SQLCd->SetFocus();
  });
}

void Frm_SQLCp::FMn_Copy_Click() {
  // Takes the selection when there is one, otherwise the whole text; a single leading line break
  // is dropped.
  QString text = FRt_SQLCd->SelLength() > 0 ? FRt_SQLCd->SelText() : FRt_SQLCd->Text();
  if (text.startsWith(kCrLf)) text = text.mid(2);
  // Ign_Err gives back the error number, so anything but 0 means that clearing or setting the
  // clipboard failed.
  const bool failed = Ign_Err([&] {
                        win32::Clipboard::Clear();
                        win32::Clipboard::SetText(text, win32::CF_TEXT);
                      }) != 0;
  if (failed) {
    Srv_Dsp_Msg(QStringLiteral("コピーに失敗しました。    "), 4, 0, 0, Name());
    return;  // the notice says the copy was made: only when it was
  }
  Mod_Main::MMn_NtcKd = 5;
  Srv_Links::call(Srv_Links::Frm_SetHs, Name());
}

void Frm_SQLCp::FMn_CnvCd_Click(int index) {
  if (index < 0 || index > 5) return;
  QString clip;
  // A failed read leaves clip empty, and the conversion goes on with that.
  Ign_Err([&] { clip = win32::Clipboard::GetText(win32::CF_TEXT); });
  Hourglass busy;
  // The clipboard is text from outside: it only ever becomes code text, shown and put back on the clipboard.
  const QString code = Mod_SqlCp::Cnv_Sql_Txt(clip, vb::Trim(FMn_CnvCd[size_t(index)]->Caption()), index == 0,
                                              names_.FVl_CnvVr);
  // A blank result stops here, before the window's text or the clipboard is touched.
  if (vb::Trim(code).isEmpty()) {
    Srv_Dsp_Msg(QStringLiteral("クリップボードに有効なSQL文がありません"), 4, 0, 0, Name());
    return;
  }
  // The names the colouring reads are those of the member the window shows.
  if (!FVl_MdlNm.isEmpty())
    FVl_SqlTx = Mod_SqlCp::Get_Sql_Cod(FVl_MdlNm, FVl_MemNm, FVl_DspMd, variables(), names_);
  showText(code);
  // Read back from the box, so the clipboard gets the text as displayed, with the closing line
  // break showText adds.
  const QString shown = FRt_SQLCd->Text();
  if (Ign_Err([&] {
        win32::Clipboard::Clear();
        win32::Clipboard::SetText(shown, win32::CF_TEXT);
      }) != 0)
    Srv_Dsp_Msg(QStringLiteral("クリップボードへのコピーに失敗しました。"), 4, 0, 0, Name());
}

void Frm_SQLCp::FRt_SQLCd_KeyUp(int keyCode, int shift) {
  // Exactly Ctrl (2) or Alt (4): a combination such as Ctrl+Shift (3) is left alone.
  if (shift != 2 && shift != 4) return;
  int index = -1;
  // Digits 1 to 6 on the main row (49 to 54) or the number pad (97 to 102) become 0 to 5: key 51,
  // "3", gives 2.
  if (keyCode >= 49 && keyCode <= 54) index = keyCode - 49;
  else if (keyCode >= 97 && keyCode <= 102) index = keyCode - 97;
  // 67, 86 and 78 are C, V and N, the letters in the label captions. A digit whose menu item is
  // hidden does nothing, since it has no variable name to convert into.
  if (keyCode == 67) FMn_Copy_Click();
  else if (keyCode == 86) FMn_RevVC_Click(0);
  else if (keyCode == 78) FMn_RevVC_Click(1);
  else if (index >= 0 && FMn_CnvCd[size_t(index)]->Visible()) FMn_CnvCd_Click(index);
}

void Frm_SQLCp::Dsp_PUp_Mnu() {
  Mod_Form::Pop_Up_Mnu(*this, *FMn_PopUp);
}

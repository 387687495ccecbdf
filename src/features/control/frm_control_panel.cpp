// The header panel and the commands of the control-structure window: the rows of the shown and the edited
// procedure, the code-changed banner, the enabled states, the buttons and the pop-up menu, the display options,
// a click on an outline line, the display level and the copies.
#include "features/control/frm_control.h"

#include "features/control/ctl_outline.h"
#include "features/control/ctl_views.h"

#include "core/analysis/mod_ref.h"
#include "core/analysis/mod_sub_store.h"
#include "core/hooks/hook_links.h"
#include "core/services/error_routine.h"
#include "core/services/mod_main.h"
#include "core/services/ref_registers.h"
#include "core/services/srv_links.h"
#include "core/services/sub_history.h"
#include "core/services/sub_ide.h"
#include "core/services/sub_position.h"
#include "core/store/mod_sysinf.h"
#include "core/hooks/mod_forms.h"
#include "core/hooks/result_view.h"
#include "core/services/mod_service.h"
#include "platform/forms/basic_controls.h"
#include "platform/forms/image_list.h"
#include "platform/forms/picture_box.h"
#include "platform/forms/rich_text_box.h"
#include "platform/vbe/vbe.h"
#include "platform/win32/clipboard.h"
#include "platform/win32/input_state.h"
#include "ui/framework/form_access.h"
#include "ui/framework/frm_util.h"
#include "ui/framework/mod_apidf.h"
#include "ui/framework/mod_entry.h"
#include "ui/framework/mod_form.h"

#include <QCoreApplication>
#include <QMenu>

using namespace vb::forms;
using namespace Mod_Control;
namespace SI = store::SI;

namespace {

// Keeps the header rows and command states in step with the current view and the caret, and turns
// clicks on buttons, options and outline lines into view changes. The handlers share the CtlView
// that View() returns and the Mod_Ref registers, which many calls overwrite, so names needed later
// are copied out first. An option handler updates its controls and then rebuilds with
// Dsp_Start_Proc(1), but only if the CDOpt setting is 1. Commands that move the caret end in
// Edt_Dsp_Btn, which works out both rows and the enabled states again.
constexpr qint64 kWhite = 0xFFFFFF;
// Red is the lowest byte and blue the highest, so the 160 of blue leads the hex form.
constexpr qint64 kPaleYellow = 0xA0FFFF;   // RGB(255,255,160)
constexpr qint64 kLevelYellow = 0x80FFFF;  // RGB(255,255,128)

// The member name that stands for a module's declaration section; the header shows it as 【宣言部】.
const QString kDeclare = QStringLiteral("%Declare");

quint8 Opt(store::Field<store::SysInfTag, store::FieldType::Byte> f) { return Mod_SysInf::SysInf.get(f); }


}  // namespace

// ---- the header panel --------------------------------------------------------------------------------------------

void Frm_Control::Edt_Dsp_Btn() {
  using namespace Mod_Ref;
  VB_PLACE("Frm_Control -> Edt_Dsp_Btn");
  // The controls looked up below are used without a null check, so nothing may run before the form
  // has loaded.
  if (!loaded_) return;
  const CtlView& v = View();
  const bool built = !v.MMn_CVwTS.isEmpty();
  auto* row0 = find<PictureBox>(QStringLiteral("FPc_SelMM"), 0);
  auto* row1 = find<PictureBox>(QStringLiteral("FPc_SelMM"), 1);
  // Both rows stay hidden while their parts are filled and moved, and are shown together near the
  // end.
  row0->setVisible(false);
  row1->setVisible(false);
  Get_ACp_Inf();
  // Without a module at the caret the member register still names the last member read: no member either.
  const QString caretMdl = MRf_MdlNm, caretMem = caretMdl.isEmpty() ? QString() : MRf_MemNm;
  const bool declare = caretMem == kDeclare;
  // Pale yellow marks a caret outside the shown procedure. In a declaration section the row is
  // always yellow, and the scope choices keep the state they had.
  qint64 colour1 = kPaleYellow;
  if (!declare) {
    // An empty view does not count as different here, so the row stays white and the scope choices
    // enabled. The buttons below use otherProc, which treats an empty view the other way.
    const bool differ = built && (v.MMn_CVwMd != caretMdl || v.MMn_CVwMm != caretMem);
    colour1 = differ ? kPaleYellow : kWhite;
    for (int i = 0; i < 2; ++i) {
      find<OptionButton>(QStringLiteral("FOp_Scope"), i)->setEnabled(!differ);
      find<Menu>(QStringLiteral("FMn_Scope"), i)->setEnabled(!differ);
    }
  }
  find<PictureBox>(QStringLiteral("FPc_CurPX"), 1)->setBackColor(colour1);
  const auto& si = Mod_SysInf::SysInf;
  auto fillRow = [&](int i, const QString& module, const QString& member, qint64 colour, bool same) {
    auto* sel = find<PictureBox>(QStringLiteral("FPc_SelMM"), i);
    sel->setBackColor(colour);
    // This overwrites the member registers, so the comment is read at once, and the caret's names
    // come from the copies made above.
    Mod_Sub::Set_Mem_Fld(module, member);
    const QString comment = Mod_Ref::MRf_MemCm;
    auto* icon = find<PictureBox>(QStringLiteral("FPc_MemIM"), i);
    icon->setBackColor(colour);
    if (auto* images = find<ImageList>(QStringLiteral("FIm_Menu1")))
      if (const ListImage* img = images->ListImages().find(Mod_Sub::Set_Mem_Img()))
        icon->setPicture(::Rev_Fil_Clr(img->Picture(), quint32(colour)));
    auto* name = find<Label>(QStringLiteral("FLb_MemNm"), i);
    auto* mdl = find<Label>(QStringLiteral("FLb_MdlNm"), i);
    auto* text = find<Label>(QStringLiteral("FLb_MemTx"), i);
    // The tags keep the plain names, because the captions may show an arrow or brackets instead.
    name->setTag(member);
    mdl->setTag(module);
    name->setCaption(same ? QStringLiteral("↑") : member == kDeclare ? QStringLiteral("【宣言部】") : member);
    mdl->setCaption(QStringLiteral("（") + module + QStringLiteral("）"));
    text->setCaption(comment);
    text->setToolTipText(comment);
    name->setForeColor(si.get(SI::ClrPrc));
    mdl->setForeColor(si.get(SI::ClrMdl));
    text->setForeColor(si.get(SI::ClrCmt));
    icon->setTop((sel->ScaleHeight() - icon->Height()) / 2);
    // Each label starts where the one before it ends, so the moves have to run from left to right.
    name->Move(icon->Left() + icon->Width() + 120, (sel->ScaleHeight() - name->Height()) / 2);
    mdl->Move(name->Left() + name->Width(), name->Top());
    text->Move(mdl->Left() + mdl->Width(), name->Top());
  };
  fillRow(1, caretMdl, caretMem, colour1, false);

  // The buttons. An empty view always differs from the caret's procedure.
  const bool otherProc = !built || v.MMn_CVwMd != caretMdl || v.MMn_CVwMm != caretMem;
  // Button 0 builds the caret's procedure, which makes sense only if it is not the one shown and
  // not a declaration section. Button 1 rebuilds, so it needs a built view.
  find<CommandButton>(QStringLiteral("FBt_Start"), 0)->setEnabled(otherProc && !declare);
  find<CommandButton>(QStringLiteral("FBt_Start"), 1)->setEnabled(built);
  // A lone tab means that no words are emphasised; it is the value FBt_CanBd_Click writes.
  find<CommandButton>(QStringLiteral("FBt_CanBd"))->setEnabled(v.MMn_CVwEm != u"\t");
  find<CommandButton>(QStringLiteral("FBt_SLine"))->setEnabled(Chk_SLine(v.MMn_CVwOP));
  find<CommandButton>(QStringLiteral("FBt_Align"))->setEnabled(true);
  Get_ACp_Inf();

  // Row 0: the procedure shown, or the guide while the view holds nothing.
  auto* gidPic = find<PictureBox>(QStringLiteral("FPc_GidMs"));
  auto* gid = find<Label>(QStringLiteral("FLb_GidMs"));
  for (const char* n : {"FLb_MemNm", "FLb_MdlNm", "FLb_MemTx"}) find<Label>(QLatin1String(n), 0)->setVisible(built);
  find<PictureBox>(QStringLiteral("FPc_MemIM"), 0)->setVisible(built);
  gidPic->setVisible(!built);
  gid->setVisible(!built);
  for (const char* n : {"FPc_State", "FPc_Scope", "FPc_DCom", "FPc_Level", "FPc_Disp"})
    find<PictureBox>(QLatin1String(n))->setEnabled(built);
  if (built) {
    const bool same = v.MMn_CVwMd == caretMdl && v.MMn_CVwMm == caretMem;
    fillRow(0, v.MMn_CVwMd, v.MMn_CVwMm, kWhite, same);
    // When both rows name the same procedure, row 0 keeps only its name label, which then shows
    // the arrow. The other three parts were made visible above for any built view and are hidden
    // again here.
    for (Control* c : std::initializer_list<Control*>{find<PictureBox>(QStringLiteral("FPc_MemIM"), 0),
                                                      find<Label>(QStringLiteral("FLb_MdlNm"), 0),
                                                      find<Label>(QStringLiteral("FLb_MemTx"), 0)})
      c->setVisible(!same);
  } else {
    row0->setBackColor(kWhite);
    // In a declaration section the guide first asks for the caret to be moved to a procedure,
    // since button 0 is disabled there.
    gid->setCaption(declare ? QStringLiteral("キャレットを表示対象プロシージャに移動し「制御文表示(&D)」ボタンをクリックしてください。")
                            : QStringLiteral("「制御文表示(&D)」ボタンをクリックすると、カレントプロシージャの制御文を表示します。"));
    gid->setForeColor(0x0000FF);
    gidPic->setTop((row0->ScaleHeight() - gidPic->Height()) / 2);
    gid->Move(gidPic->Left() + gidPic->Width() + 45, (row0->ScaleHeight() - gid->Height()) / 2);
  }
  row0->setVisible(true);
  row1->setVisible(true);
  Mod_Entry::Set_Cmd_Img(this);
  FPc_Base_Resize();
}

// ---- commands ------------------------------------------------------------------------------------------------------

void Frm_Control::FBt_Start_Click(int index) {
  // While MMn_EvtSp is set, clicks raised by code must not start a build.
  if (MMn_EvtSp) return;
  Dsp_Start_Proc(index);
}

void Frm_Control::FBt_CanBd_Click() {
  if (vbe::VBE* ide = Mod_Main::MMn_VBEOb) Mod_Form::Can_Sel_Chr(ide->ActiveCodePane());
  // The words are dropped before the rebuild, so that the new outline is made without them.
  View().MMn_CVwEm = QStringLiteral("\t");
  Dsp_Start_Proc(1);
}

void Frm_Control::FBt_SLine_Click() {
  Bak_SLine(View().MMn_CVwOP);
  // Going back may put the caret in another procedure, so the rows and enabled states are worked
  // out again.
  Edt_Dsp_Btn();
  Mod_Entry::Set_Cmd_Img(this);
}

void Frm_Control::FBt_Align_Click() { Srv_Links::call(Hook_Links::Rev_Indent); }

void Frm_Control::showListSize(int mode, const QString& word) {
  auto* rev = find<CommandButton>(QStringLiteral("FBt_RevRH"));
  // The button offers the opposite of the present mode: in mode 0 it shows ▼ and the tip offers to
  // turn size adjustment off, in mode 1 it shows ▲ and the tip offers to turn it on.
  rev->setCaption(mode == 0 ? QStringLiteral("▼") : QStringLiteral("▲"));
  rev->setToolTipText(word + QStringLiteral("サイズ調整を") + (mode == 0 ? QStringLiteral("無効") : QStringLiteral("有効")) +
                      QStringLiteral("にします"));
}

void Frm_Control::FBt_RevRH_Click() {
  const quint8 mode = Opt(SI::CtlLMd) == 0 ? 1 : 0;
  Mod_SysInf::SysInf.set(SI::CtlLMd, mode);
  showListSize(mode, QStringLiteral("リスト"));
  // The setting and the button change even for an empty view; only the placing of the result needs
  // outline lines.
  if (View().FLs_Result.isEmpty()) return;
  FVl_LstMd = mode;
  // Placed as the mouse watch places it: not while a drop-down list of the window is open.
  Ctl_RVw_Rsz(1);
  FPc_Base_Resize();
}

void Frm_Control::Dsp_PUp_Mnu() {
  VB_PLACE("Frm_Control -> Dsp_PUp_Mnu");
  // GetKeyState is negative while the key is down, so no menu opens as long as the left button is
  // held.
  if (win32::GetKeyState(win32::VK_LBUTTON) < 0) return;
  for (int i = 0; i < 4; ++i)
    find<Menu>(QStringLiteral("FMn_State"), i)->setChecked(find<OptionButton>(QStringLiteral("FOp_State"), i)->Value());
  // The menu copies the enabled states from the controls at each opening, so Edt_Dsp_Btn and
  // FOp_State_Click need not set every menu item themselves.
  for (int i = 0; i < 2; ++i)
    find<Menu>(QStringLiteral("FMn_Scope"), i)->setEnabled(find<OptionButton>(QStringLiteral("FOp_Scope"), i)->Enabled());
  for (int i = 0; i < 4; ++i)
    find<Menu>(QStringLiteral("FMn_DCom"), i)->setEnabled(find<CheckBox>(QStringLiteral("FCk_DCom"), i)->Enabled());
  for (const char* box : {"FCk_RefSt", "FCk_RefCm", "FCk_ComOS", "FCk_SelOt", "FCk_SLnOS"}) {
    const QString name = QLatin1String(box);
    // Box and menu item share the end of their names: FCk_RefSt belongs to FMn_RefSt. A new option
    // needs both controls named this way.
    find<Menu>(QString(name).replace(QStringLiteral("FCk_"), QStringLiteral("FMn_")))->setEnabled(find<CheckBox>(name)->Enabled());
  }
  for (int i = 0; i < 2; ++i)
    find<Menu>(QStringLiteral("FMn_Start"), i)->setEnabled(find<CommandButton>(QStringLiteral("FBt_Start"), i)->Enabled());
  for (const char* n : {"CanBd", "SLine", "Align"})
    find<Menu>(QStringLiteral("FMn_") + QLatin1String(n))->setEnabled(find<CommandButton>(QStringLiteral("FBt_") + QLatin1String(n))->Enabled());
  const bool named = !View().MMn_CVwMd.isEmpty();
  // Copying needs a view that names a module; the second copy item also needs the CCpSc setting at
  // 1.
  find<Menu>(QStringLiteral("FMn_Clip"), 0)->setVisible(named);
  find<Menu>(QStringLiteral("FMn_Clip"), 1)->setVisible(named && Opt(SI::CCpSc) == 1);
  // The separator above the copy items stands whether they show or not, drawn at the menu's end without them.
  find<Menu>(QStringLiteral("FMn_SepPC"))->setVisible(true);
  FMn_Popup->subMenu()->setSeparatorsCollapsible(false);
  Mod_Entry::Set_Cmd_Img(this);
  Mod_Form::Pop_Up_Mnu(*this, *FMn_Popup);
}

void Frm_Control::FMn_Clip_Click(int index) {
  // A view without a result box passes an empty text on.
  RichTextBox* box = resultBox(MMn_CVwNo);
  Mod_Form::Cpy_Res_Viw(*this, View().MMn_CVwRT, box ? box->Text() : QString(), index);
}

// ---- the display options -----------------------------------------------------------------------------------------

void Frm_Control::setDisplayItem(const QString& box, int value) {
  // The box raises its Click only when its value changes: a view whose call-statement box holds the value already
  // shown leaves "&T" in the state its statement kind gave it.
  find<CheckBox>(box)->setValue(value);
}

void Frm_Control::displayItemClicked(const QString& box) {
  auto* c = find<CheckBox>(box);
  // Any value other than 1 is stored as off.
  const quint8 value = c->Value() == 1 ? 1 : 0;
  CtlView& v = View();
  // The choice is written into the current view, so each view keeps its own options.
  if (box == u"FCk_RefSt") v.MMn_CVwRS = value;
  else if (box == u"FCk_RefCm") v.MMn_CVwRC = value;
  else if (box == u"FCk_ComOS") v.MMn_CVwCO = value;
  else if (box == u"FCk_SLnOS") v.MMn_CVwSL = value;
  else if (box == u"FCk_SelOt") v.MMn_CVwSO = value;
  find<Menu>(QString(box).replace(QStringLiteral("FCk_"), QStringLiteral("FMn_")))->setChecked(value == 1);
  // FCk_RefCm can be changed only while FCk_RefSt is on.
  if (box == u"FCk_RefSt") find<CheckBox>(QStringLiteral("FCk_RefCm"))->setEnabled(value == 1);
  // The view and the menu mark are already up to date here; only the rebuild is held back while
  // code sets the boxes.
  if (MMn_EvtSp) return;
  if (Opt(SI::CDOpt) == 1) Dsp_Start_Proc(1);
}

void Frm_Control::FCk_DCom_Click(int) {
  // The index is not needed: all four marks are copied from their boxes each time.
  for (int k = 0; k < 4; ++k)
    find<Menu>(QStringLiteral("FMn_DCom"), k)->setChecked(find<CheckBox>(QStringLiteral("FCk_DCom"), k)->Value() == 1);
  if (Opt(SI::CDOpt) == 1) Dsp_Start_Proc(1);
}

void Frm_Control::FOp_State_Click(int index) {
  if (index < 0 || index > 3) return;
  for (int i = 0; i < 4; ++i) find<OptionButton>(QStringLiteral("FOp_State"), i)->setTabStop(false);
  {
    // The block ends the life of quiet before the rebuild is decided below, so the many changes in
    // it lead to one rebuild at most.
    Quiet quiet;
    // The tables are read by the chosen index. Index 2, for example, disables the scope choices,
    // the level and the five option boxes, clears comment box 0 and sets boxes 1 to 3. Index 1
    // leaves only FCk_RefCm enabled among the five and clears comment boxes 0 and 1.
    const bool on[4] = {true, true, false, true};
    const bool refSt[4] = {true, false, false, true};
    const bool refCm[4] = {true, true, false, true};
    const bool items[4] = {true, false, false, true};
    const int dc0[4] = {1, 0, 0, 1};
    const int dc1[4] = {0, 0, 1, 1};
    for (int i = 0; i < 2; ++i) find<OptionButton>(QStringLiteral("FOp_Scope"), i)->setEnabled(on[index]);
    FUd_DLev->setEnabled(on[index]);
    find<CheckBox>(QStringLiteral("FCk_DCom"), 0)->setValue(dc0[index]);
    find<CheckBox>(QStringLiteral("FCk_DCom"), 1)->setValue(dc1[index]);
    find<CheckBox>(QStringLiteral("FCk_DCom"), 2)->setValue(1);
    find<CheckBox>(QStringLiteral("FCk_DCom"), 3)->setValue(1);
    find<CheckBox>(QStringLiteral("FCk_RefSt"))->setEnabled(refSt[index]);
    find<CheckBox>(QStringLiteral("FCk_RefCm"))->setEnabled(refCm[index]);
    find<CheckBox>(QStringLiteral("FCk_ComOS"))->setEnabled(index == 3);
    find<CheckBox>(QStringLiteral("FCk_SLnOS"))->setEnabled(items[index]);
    find<CheckBox>(QStringLiteral("FCk_SelOt"))->setEnabled(items[index]);
  }
  if (!MMn_EvtSp && Opt(SI::CDOpt) == 1) Dsp_Start_Proc(1);
}

void Frm_Control::FOp_Scope_Click(int index) {
  for (int i = 0; i < 2; ++i) {
    find<OptionButton>(QStringLiteral("FOp_Scope"), i)->setTabStop(false);
    // Both marks are read back from the buttons, so the menu agrees with them whichever one was
    // clicked.
    find<Menu>(QStringLiteral("FMn_Scope"), i)->setChecked(find<OptionButton>(QStringLiteral("FOp_Scope"), i)->Value());
  }
  Q_UNUSED(index);
  if (!MMn_EvtSp && Opt(SI::CDOpt) == 1) Dsp_Start_Proc(1);
}

// ---- a click on the outline ----------------------------------------------------------------------------------------

void Frm_Control::FRt_Result_Click() {
  using namespace Mod_Ref;
  // Only a plain left click navigates. With another button recorded or held down, the recorded
  // button is reset and the caret stays.
  if (FVl_MsBtn != 1 || win32::GetKeyState(win32::VK_RBUTTON) < 0 || win32::GetKeyState(win32::VK_MBUTTON) < 0) {
    FVl_MsBtn = 0;
    return;
  }
  CtlView& v = View();
  RichTextBox* box = resultBox(MMn_CVwNo);
  // Marked text means the user is selecting and not clicking, so the selection is left alone.
  if (!box || Chk_CSA_Key() > 0 || v.FLs_Result.isEmpty() || box->SelLength() > 0) return;
  box->setSelLength(0);
  const int p = box->SelStart();
  const QString text = box->Text();
  // The first text line is no outline entry, hence the minus 1: a caret on the third line has two
  // line breaks before it and gives entry 1. On the first line the result is -1, and the click
  // ends below.
  const int entry = int(text.left(p).count(QStringLiteral("\r\n"))) - 1;
  find<OptionButton>(QStringLiteral("FOp_Scope"), 1)->setEnabled(true);
  find<Menu>(QStringLiteral("FMn_Scope"), 1)->setEnabled(true);
  if (entry < 0 || entry >= v.FLs_Result.size()) return;
  const QString& item = v.FLs_Result.at(entry);
  // Cleared first, so that a click that finds no callee does not follow the one from an earlier
  // click.
  v.MMn_CVwBM.clear();
  v.MMn_CVwBP.clear();
  // The word begins after the last delimiter at or before the character after the caret, so a click just before
  // a blank or "(" takes the name that follows it; an empty word stands for every callee of the line. At a line's
  // end there is no word and the click goes to the line.
  QString word;
  int wordStart = p;
  if (p < text.size() && text.at(p) != u'\r') {
    static const QString left = QStringLiteral("( .|\n");
    static const QString right = QStringLiteral("( ),.%&!#$@\r");
    // In "Call Save(x)" with the caret at 7, the search runs back to the blank at 4, so the word
    // starts at 5 and ends before the bracket at 9: "Save". If no delimiter is found, s ends at -1
    // and the word starts at 0.
    int s = p;
    while (s >= 0 && !left.contains(text.at(s))) --s;
    wordStart = s + 1;
    int e = wordStart;
    while (e < text.size() && !right.contains(text.at(e))) ++e;
    word = text.mid(wordStart, e - wordStart);
    RefCur cur;
    cur.FrMdl = v.MMn_CVwMd;
    cur.FrMem = v.MMn_CVwMm;
    cur.ToMem = word;
    cur.RecPs = 1;
    // Walks the references from the shown procedure to the word until one is found whose call
    // lines include the clicked line. That tells apart callees of the same name in different
    // modules.
    while (Set_Ref_Fld(MRf_PrjRf, cur)) {
      if ((u' ' + cur.CalLn + u' ').contains(u' ' + Ctl_Out::Hit_Fld(item, 2) + u' ')) {
        v.MMn_CVwBM = cur.ToMdl;
        v.MMn_CVwBP = cur.ToMem;
        break;
      }
      // The search fills these fields with its hit, so they are set back before it goes on from
      // NxtPs; otherwise it would look for that hit only.
      cur.ToMdl.clear();
      cur.ToMem = word;
      cur.RecPs = cur.NxtPs;
    }
  }
  Get_ACp_Inf();
  if (MRf_MemNm == kDeclare) Chk_Api_Def();
  // If the caret is already in the callee, the click goes to the clicked line of the shown
  // procedure instead, so clicking the same call again leads back.
  const bool callee = !v.MMn_CVwBM.isEmpty() && (v.MMn_CVwBM != MRf_MdlNm || v.MMn_CVwBP != MRf_MemNm);
  if (callee) {
    box->setSelStart(wordStart);
    box->setSelLength(int(word.size()));
    // Set_Prc_Pos is given no module, so the registers have to name the target before the call.
    MRf_MdlNm = v.MMn_CVwBM;
    MRf_MemNm = v.MMn_CVwBP;
    Set_Prc_Pos(0, v.MMn_CVwBP);
  } else {
    MRf_MdlNm = v.MMn_CVwMd;
    MRf_MemNm = v.MMn_CVwMm;
    // The selection goes to the start of the clicked line: the last line break before the caret,
    // plus 2 for its two characters. In "ab\r\ncd" with the caret at 5, the break is at 2 and the
    // line starts at 4.
    const qsizetype lf = text.left(p).lastIndexOf(QStringLiteral("\r\n"));
    box->setSelStart(lf < 0 ? 0 : int(lf) + 2);
    box->setSelLength(0);
    // Field 1 of the outline entry is the code line to go to; field 2, used above, is the number
    // compared with the call lines.
    Set_Prc_Pos(Ctl_Out::Hit_Fld(item, 1).toInt(), QString());
  }
  QCoreApplication::processEvents();
  Ign_Err([box] { box->SetFocus(); });
  Srv_Links::call(Srv_Links::Set_Obj_Btn, true);
  // The caret has moved, perhaps into another procedure, so row 1, its colour and the buttons are
  // worked out again.
  Edt_Dsp_Btn();
}

void Frm_Control::FUd_DLev_Change() {
  // The highest level counts as at least 1, so the caption never shows a 0 after the slash.
  const int m = FVl_MaxLv > 0 ? FVl_MaxLv : 1;
  const int value = FUd_DLev->Value();
  FLb_DLev->setCaption(QString::number(value) + QStringLiteral("／") + QString::number(m));
  auto* back = find<PictureBox>(QStringLiteral("FPc_DLev"));
  // Yellow warns that the outline is cut off at a lower level: 2 of 5 gives yellow, 5 of 5 or the
  // value 77 gives white.
  back->setBackColor(value == m || value == 77 ? kWhite : kLevelYellow);
  frm::centreIn(*FLb_DLev, *back);
  // The caption and colour are already set, so they follow the control even when no rebuild comes.
  // A value equal to the level already in use has nothing to rebuild.
  if (MMn_EvtSp || value == FVl_DspLv || Opt(SI::CDOpt) != 1) return;
  // Set before the call, so that the flag already stands while the view is rebuilt.
  FVl_LvChg = true;
  Dsp_Start_Proc(1);
}

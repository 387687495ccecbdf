#include "hosts/vb6/frm_ctlinfo_vb6.h"

#include "hosts/vb6/frm_inform_vb6.h"
#include "hosts/vb6/vb6_values.h"

#include "core/services/error_routine.h"
#include "core/services/mod_main.h"
#include "core/services/mod_service.h"
#include "core/services/sub_host.h"
#include "core/store/mod_sysinf.h"
#include "features/controlinfo/ctl_state.h"
#include "platform/forms/basic_controls.h"
#include "platform/forms/list_view.h"
#include "platform/forms/picture_box.h"
#include "platform/scripting/vb_error.h"
#include "platform/scripting/vb_string.h"
#include "platform/vb6designer/vb_form.h"
#include "platform/vbe/vb_component.h"
#include "platform/win32/timers.h"
#include "platform/win32/window_registry.h"
#include "ui/framework/form_access.h"
#include "ui/framework/mod_entry.h"
#include "ui/framework/mod_form.h"
#include "ui/framework/tool_form.h"

#include <cmath>
#include <limits>

using namespace vb::forms;
using hosts::vb6::prop;
using hosts::vb6::vbText;
using vb6designer::VBControl;
namespace SI = store::SI;

namespace {

constexpr qint64 kCaptionBack = 0xD0FFFF;  // the cells of the field captions
constexpr qint64 kWindow = 0xFFFFFF;
constexpr int kNoMinTop = std::numeric_limits<int>::min();  // the font sample may rise above its frame's top
const char* const kPositions[] = {"Left", "Top", "Width", "Height"};
const char* const kPositionBoxes[] = {"FTx_Left", "FTx_Top", "FTx_Width", "FTx_Height"};

template <class Body>
void entry(const char* procedure, Body&& body) {
  Error_Dis_E(QStringLiteral("Frm_CtlInfo -> ") + QString::fromLatin1(procedure), std::forward<Body>(body));
}

Frm_InformVB6* inform() { return dynamic_cast<Frm_InformVB6*>(Forms::Find(QStringLiteral("Frm_Inform"))); }

// A borderless cell holding one caption label (tag "V": centred vertically at load).
Label& cell(Form& f, Control* in, const char* box, const char* label, const char* text, int left, int top, int width,
            qint64 back = kCaptionBack) {
  auto& p = f.add<PictureBox>(QString::fromLatin1(box), in);
  p.setBorderStyle(0);
  p.setTag(QStringLiteral("NR"));
  p.setBackColor(back);
  p.Move(left, top, width, 330);
  auto& l = f.add<Label>(QString::fromLatin1(label), &p);
  l.setCaption(QString::fromUtf8(text));
  l.setTag(QStringLiteral("V"));
  l.setBackStyle(0);
  l.setAutoSize(true);
  l.Move(0, 0);
  return l;
}

TextBox& box(Form& f, Control* in, const char* name, const char* tag, int left, int top, int width, bool centred,
             int maxLength = 0) {
  auto& t = f.add<TextBox>(QString::fromLatin1(name), in);
  t.setTag(QString::fromLatin1(tag));
  t.setBorderStyle(0);
  t.setAlignment(centred ? 2 : 0);
  if (maxLength > 0) t.setMaxLength(maxLength);
  t.Font().setName(QStringLiteral("ＭＳ ゴシック"));
  t.Font().setSize(9.75);
  t.Move(left, top, width, 330);
  return t;
}

// A toggle label in a cell of the window colour: "True" or "False", flipped by a click.
Label& toggle(Form& f, Control* in, const char* boxName, const char* name, int left, int width) {
  Label& l = cell(f, in, boxName, name, "False", left, 15, width, kWindow);
  l.setAutoSize(false);
  l.setAlignment(2);
  l.Move(0, 0, width, 240);
  return l;
}

// A number typed into a box as a whole number of 32 bits; anything else raises the conversion's error.
qint32 whole32(const QString& text) {
  bool ok = false;
  const qint64 v = text.trimmed().toLongLong(&ok);
  if (!ok) throw vb::Error(vb::ErrTypeMismatch);
  if (v < std::numeric_limits<qint32>::min() || v > std::numeric_limits<qint32>::max()) throw vb::Error(vb::ErrOverflow);
  return qint32(v);
}

bool isNumber(const QString& text) {
  bool ok = false;
  const double v = text.trimmed().toDouble(&ok);
  return ok && std::isfinite(v);
}

void put(VBControl* c, const char* name, const QVariant& value) {
  if (!c) throw vb::Error(vb::ErrObjectNotSet);
  c->Properties().Item(QString::fromLatin1(name)).setValue(value);
}

}  // namespace

Frm_CtlInfoVB6::Frm_CtlInfoVB6() : Form(QStringLiteral("Frm_CtlInfo")) {
  setBorderStyle(4);
  setMinButton(false);
  setMaxButton(false);
  setShowInTaskbar(false);
  setKeyPreview(true);
  setTag(QStringLiteral("1711"));
  // The property field (the font frame and the buttons) ends at 3440; below it the margin kept at its left.
  setClientFloor(3440 + 120);
  Move(0, 0, 9270, 3585);

  auto& title = add<Label>(QStringLiteral("FLb_Title"));
  title.setTag(QStringLiteral("NR"));
  title.setBackColor(0xFFFFF0);
  title.Font().setName(QStringLiteral("ＭＳ Ｐゴシック"));
  title.Font().setSize(9.75);
  title.Font().setBold(true);
  title.Move(195, 180, 8880, 330);
  Label& objName = cell(*this, nullptr, "FPc_ObjNm", "FLb_ObjNm", " (オブジェクト名)", 195, 540, 1830);
  objName.Font().setName(QStringLiteral("Meiryo UI"));
  objName.Font().setSize(9.75);
  objName.Font().setBold(true);
  box(*this, nullptr, "FTx_CtlNm", "C", 2055, 540, 4980, false);
  cell(*this, nullptr, "FPc_Index", "LLLLL1", "  Index", 7065, 540, 1200);
  TextBox& index = box(*this, nullptr, "FTx_Index", "N", 8295, 540, 780, true, 3);
  index.Font().setName(QStringLiteral("Meiryo UI"));

  auto& field = add<PictureBox>(QStringLiteral("FPc_Field"));
  field.setBorderStyle(0);
  field.Move(120, 890, 9030, 2550);
  cell(*this, &field, "Picture3", "FLb_TabIx", "  TabIndex", 75, 15, 1830).Font().setName(QStringLiteral("Meiryo UI"));
  box(*this, &field, "FTx_TabIx", "N", 1935, 15, 810, true, 3);
  cell(*this, &field, "Picture4", "FLb_TabSt", "  TabStop", 2760, 15, 1275);
  toggle(*this, &field, "FPc_TabStB", "FLb_TabStB", 4065, 750);
  cell(*this, &field, "Picture2", "FLb_Enabl", "  Enabled", 4845, 15, 1290);
  toggle(*this, &field, "FPc_EnablB", "FLb_EnablB", 6165, 750);
  cell(*this, &field, "Picture5", "FLb_Vsibl", " Visible", 6945, 15, 1200);
  toggle(*this, &field, "FPc_VsiblB", "FLb_VsiblB", 8175, 780);
  cell(*this, &field, "FPc_CapTx", "FLb_CapTx", "  Caption", 75, 375, 1830);
  box(*this, &field, "FTx_CapTx", "C", 1935, 375, 7020, false);
  cell(*this, &field, "Picture7", "FLb_TolTp", "  ToolTipText", 75, 735, 1830);
  box(*this, &field, "FTx_TolTp", "C", 1935, 735, 7020, false);
  cell(*this, &field, "Picture8", "FLb_Tag", "  Tag", 75, 1095, 1830);
  box(*this, &field, "FTx_Tag", "C", 1935, 1095, 4215, false);
  cell(*this, &field, "Picture9", "FLb_HlpId", "  HelpContextID", 6180, 1095, 1950);
  box(*this, &field, "FTx_HlpId", "N", 8160, 1095, 795, true);
  const char* const cells[] = {"FPc_Left", "FPc_Top", "FPc_Width", "FPc_Height"};
  const char* const labels[] = {"FLb_Left", "FLb_Top", "FLb_Width", "FLb_Height"};
  const char* const captions[] = {"  Left", "  Top", "  Width", "  Height"};
  for (int i = 0; i < 4; ++i) {
    cell(*this, &field, cells[i], labels[i], captions[i], 75 + i * 1860, 1455, 915);
    box(*this, &field, kPositionBoxes[i], "P", 1020 + i * 1860, 1455, 885, true);
  }
  auto& unit = add<Label>(QStringLiteral("FLb_PUnit"), &field);
  unit.setAutoSize(true);
  unit.setBackStyle(0);
  unit.Font().setName(QStringLiteral("MS UI Gothic"));
  unit.Font().setUnderline(true);
  unit.Move(7560, 1560);
  auto& font = Mod_Form::captioned<Frame>(*this, QStringLiteral("FFr_Font"), &field, QStringLiteral(" Font "),
                                          90, 1860, 5265, 675);
  auto& change = Mod_Form::captioned<CommandButton>(*this, QStringLiteral("FBt_FontS"), &font, QStringLiteral("変更"),
                                                    180, 225, 705, 345);
  auto& sample = add<Label>(QStringLiteral("FLb_Font"), &font);
  sample.setAutoSize(true);
  sample.setBackStyle(0);
  sample.Font().setName(QStringLiteral("ＭＳ Ｐゴシック"));
  sample.Font().setSize(15.75);
  sample.Move(1020, 210);
  auto& cancel = add<CommandButton>(QStringLiteral("FBt_Cancel"), &field);
  cancel.setCaption(QStringLiteral("キャンセル"));
  cancel.setCancel(true);
  cancel.Font().setName(QStringLiteral("Meiryo UI"));
  cancel.Move(6750, 1995, 1080, 360);
  auto& update = add<CommandButton>(QStringLiteral("FBt_Update"), &field);
  update.setCaption(QStringLiteral("適用(&U)"));
  update.setDefault(true);
  update.Font().setName(QStringLiteral("Meiryo UI"));
  update.Move(7860, 1995, 1080, 450);

  cancel.Click.connect([this] { entry("FBt_Cancel_Click", [this] { FBt_Cancel_Click(); }); });
  // The apply ends its own failure, whether the button (a click, Enter, Alt+U), the picture over it (by name) or
  // Ctrl+U runs it.
  const auto apply = Mod_Form::Wire_Btn_Prc(*this, update, QStringLiteral("FBt_Update_Click"), [this] { FBt_Update_Click(); });
  change.Click.connect([this] { entry("FBt_FontS_Click", [this] { FBt_FontS_Click(); }); });
  for (const char* n : {"FLb_TabStB", "FLb_EnablB", "FLb_VsiblB"}) {
    Label* l = find<Label>(QString::fromLatin1(n));
    l->Click.connect([l] {
      entry("FLb_Click", [l] {
        if (l->Enabled()) Upd_Pro_Bol(*l);
      });
    });
  }
  find<TextBox>(QStringLiteral("FTx_CtlNm"))->LostFocus.connect([this] {
    entry("FTx_CtlNm_Validate", [this] { FTx_CtlNm_Validate(); });
  });
  addProcedure(QStringLiteral("FBt_Cancel_Click"), [this](const QVariantList&) { FBt_Cancel_Click(); return QVariant(); }, 0);
  addProcedure(QStringLiteral("FBt_FontS_Click"), [this](const QVariantList&) { FBt_FontS_Click(); return QVariant(); }, 0);
  Load.connect([this] { entry("Form_Load", [this] { Form_Load(); }); });
  Activate.connect([this] { entry("Form_Activate", [this] { Form_Activate(); }); });
  Unload.connect([this](int&) { entry("Form_Unload", [this] { Form_Unload(); }); });
  KeyUp.connect([apply](int& key, int shift) {
    entry("Form_KeyUp", [&] {
      if ((shift == 2 || shift == 4) && key == 85) apply();
    });
  });
}

VBControl* Frm_CtlInfoVB6::control() const {
  return FVl_CtlOb.controls.empty() ? nullptr : FVl_CtlOb.controls.front();
}

void Frm_CtlInfoVB6::Form_Load() {
  Mod_Main::MMn_DlgFg = true;
  focusPlaced_ = false;
  win32::SetWindowLong(win32::HWND(hWnd()), win32::GWL_HWNDPARENT, Mod_Main::MMn_VBIWH);
  Mod_Form::Mov_Frm_Ctr(hWnd(), Mod_Main::MMn_VBIWH);
  setCaption(QStringLiteral(" プロパティ設定"));
  Mod_Entry::Set_Chk_Col(*this, FVl_WrpCl);
  Frm_InformVB6* window = inform();
  ListItem* row = window ? window->controlList().SelectedItem() : nullptr;
  if (!row) throw vb::Error(vb::ErrObjectNotSet);
  const QString rowText = vb::Trim(row->Text());
  FVl_CtlOb = hosts::vb6::Ref_Control(rowText, window->FVl_MdlNm);
  VBControl* c = control();

  // From here a property the control lacks leaves its field empty and disabled, and never stops the dialog.
  Ign_Err([&] { find<PictureBox>(QStringLiteral("FPc_Field"))->setBackColor(BackColor()); });
  for (Control* x : Controls.all()) {
    auto* l = dynamic_cast<Label*>(x);
    auto* holder = l ? dynamic_cast<PictureBox*>(l->Container()) : nullptr;
    if (l && holder && l->Tag() == u"V") l->setTop((holder->ScaleHeight() - l->Height()) / 2);
  }
  auto* unit = find<Label>(QStringLiteral("FLb_PUnit"));
  unit->Font().setSize(9);
  find<Frame>(QStringLiteral("FFr_Font"))->setVisible(false);
  unit->setCaption(QStringLiteral("(Twip)"));

  QString classText;
  if (c) {
    const QString p = c->ProgId();
    const int dot = int(p.indexOf(u'.'));
    classText = dot < 0                             ? p
                : p.startsWith(QLatin1String("VB.")) ? p.mid(dot + 1)
                                                     : p.mid(dot + 1) + u'(' + p.left(dot) + u')';
  }
  find<Label>(QStringLiteral("FLb_Title"))->setCaption(u' ' + rowText + QStringLiteral(" - ") + classText);
  find<TextBox>(QStringLiteral("FTx_CtlNm"))->setText(vbText(prop(c, "Name")));

  // A control the designer no longer holds reads as index 0, as a failed read leaves the number.
  const std::optional<QVariant> index = prop(c, "Index");
  FVl_OrgIx = index ? index->toInt() : 0;
  auto* indexBox = find<TextBox>(QStringLiteral("FTx_Index"));
  indexBox->setText(FVl_OrgIx >= 0 ? QString::number(FVl_OrgIx) : QString());
  indexBox->setEnabled(FVl_OrgIx >= 0);

  auto Get_Pro_Txt = [this](const char* boxName, const std::optional<QVariant>& v, bool whole) {
    auto* b = find<TextBox>(QString::fromLatin1(boxName));
    b->setText(!v ? QString() : whole ? QString::number(qint64(v->toDouble())) : vbText(v));
    b->setEnabled(v.has_value());
  };
  Get_Pro_Txt("FTx_TabIx", prop(c, "TabIndex"), true);
  Get_Pro_Txt("FTx_CapTx", prop(c, "Caption"), false);
  Get_Pro_Txt("FTx_TolTp", prop(c, "ToolTipText"), false);
  Get_Pro_Txt("FTx_Tag", prop(c, "Tag"), false);
  Get_Pro_Txt("FTx_HlpId", prop(c, "HelpContextID"), true);
  const std::pair<const char*, const char*> flags[] = {{"TabStop", "FLb_TabStB"}, {"Enabled", "FLb_EnablB"}, {"Visible", "FLb_VsiblB"}};
  for (const auto& [property, label] : flags) {
    const std::optional<QVariant> v = prop(c, property);
    auto* l = find<Label>(QString::fromLatin1(label));
    l->setCaption(vbText(v));
    l->setEnabled(v.has_value());
  }
  for (int i = 0; i < 4; ++i) {
    const std::optional<QVariant> v = prop(c, kPositions[i]);
    FVl_OrgPs[size_t(i)] = v ? float(v->toDouble()) : 0.0f;
    Get_Pro_Txt(kPositionBoxes[i], v ? std::optional<QVariant>(QVariant(double(FVl_OrgPs[size_t(i)]))) : std::nullopt,
                false);
  }

  const QVariantMap font = prop(c, "Font").value_or(QVariant()).toMap();
  if (font.contains(QStringLiteral("Name"))) {
    auto* sample = find<Label>(QStringLiteral("FLb_Font"));
    auto* frame = find<Frame>(QStringLiteral("FFr_Font"));
    fontName_ = font.value(QStringLiteral("Name")).toString();
    sample->Font().setName(fontName_);
    sample->Font().setSize(font.value(QStringLiteral("Size")).toDouble());
    sample->Font().setItalic(font.value(QStringLiteral("Italic")).toBool());
    sample->Font().setBold(font.value(QStringLiteral("Bold")).toBool());
    sample->Font().setUnderline(font.value(QStringLiteral("Underline")).toBool());
    ctlinfo::Set_Smp_Cap(*this, fontName_, kNoMinTop);
    frame->setVisible(true);
  }
}

void Frm_CtlInfoVB6::Form_Activate() { ctlinfo::Act_Dlg_Fcs(*this, focusPlaced_); }

void Frm_CtlInfoVB6::Form_Unload() {
  Mod_Main::MMn_DlgFg = false;
  FVl_WrpCl.clear();
}

void Frm_CtlInfoVB6::FTx_CtlNm_Validate() {
  auto* name = find<TextBox>(QStringLiteral("FTx_CtlNm"));
  // Read with its error raised: a control the designer no longer holds ends in the failure report.
  if (name->Text().isEmpty()) name->setText(vbText(hosts::vb6::propValue(control(), "Name")));
}

void Frm_CtlInfoVB6::Upd_Pro_Bol(Label& l) {
  l.setCaption(l.Caption() == u"True" ? QStringLiteral("False") : QStringLiteral("True"));
}

void Frm_CtlInfoVB6::FBt_Cancel_Click() { Forms::Unload(*this); }

void Frm_CtlInfoVB6::FBt_FontS_Click() {
  auto* b = find<CommandButton>(QStringLiteral("FBt_FontS"));
  b->setEnabled(false);
  if (ctlinfo::Sel_Smp_Fnt(*find<Label>(QStringLiteral("FLb_Font")), fontName_))
    ctlinfo::Set_Smp_Cap(*this, fontName_, kNoMinTop);
  b->setEnabled(true);
  Mod_Entry::Set_Cmd_Img(this);
}

bool Frm_CtlInfoVB6::refuse(const QString& message, Control& field) {
  Srv_Dsp_Msg(message, 3, 0, 0, Name());
  Ign_Err([&] { field.SetFocus(); });
  return false;
}

void Frm_CtlInfoVB6::FBt_Update_Click() {
  // What the designer refuses stops the apply in the order name, index, positions; what was written before the
  // refusal stays written.
  VBControl* c = control();
  auto* name = find<TextBox>(QStringLiteral("FTx_CtlNm"));
  if (Ign_Err([&] { put(c, "Name", name->Text()); }) != 0)
    return void(refuse(QStringLiteral("オブジェクト名が不正です。    "), *name));
  auto* index = find<TextBox>(QStringLiteral("FTx_Index"));
  if (index->Text().isEmpty() && FVl_OrgIx >= 0)
    return void(refuse(QStringLiteral("Indexを無効にすることはできません。    "), *index));
  if (!index->Text().isEmpty() && Ign_Err([&] { put(c, "Index", whole32(index->Text())); }) != 0)
    return void(refuse(QStringLiteral("Indexの値が不正です。    "), *index));
  for (int i = 0; i < 4; ++i) {
    auto* b = find<TextBox>(QString::fromLatin1(kPositionBoxes[i]));
    const QString kept = vbText(QVariant(double(FVl_OrgPs[size_t(i)])));
    if (!b->Enabled() || b->Text() == kept) continue;
    if (Ign_Err([&] { put(c, kPositions[i], b->Text()); }) == 0) continue;
    // The message is read over the value as typed; the value of load time comes back once it is answered.
    Srv_Dsp_Msg(QString::fromLatin1(kPositions[i]) + QStringLiteral("の値が不正です。    "), 3, 0, 0, Name());
    Ign_Err([&] { put(c, kPositions[i], double(FVl_OrgPs[size_t(i)])); });
    b->setText(kept);
    Ign_Err([&] { b->SetFocus(); });
    return;
  }
  auto* help = find<TextBox>(QStringLiteral("FTx_HlpId"));
  if (!isNumber(help->Text())) help->setText(QStringLiteral("0"));

  {
    // From here a fault is no refusal to tell the user: it ends in the failure report of the apply.
    auto text = [this](const char* box) { return find<TextBox>(QString::fromLatin1(box)); };
    if (text("FTx_TabIx")->Enabled()) put(c, "TabIndex", whole32(text("FTx_TabIx")->Text()));
    const std::pair<const char*, const char*> flags[] = {{"TabStop", "FLb_TabStB"}, {"Enabled", "FLb_EnablB"}, {"Visible", "FLb_VsiblB"}};
    for (const auto& [property, label] : flags) {
      Label* l = find<Label>(QString::fromLatin1(label));
      if (l->Enabled()) put(c, property, l->Caption() == u"True");
    }
    const std::pair<const char*, const char*> texts[] = {{"Caption", "FTx_CapTx"}, {"ToolTipText", "FTx_TolTp"}, {"Tag", "FTx_Tag"}};
    for (const auto& [property, box] : texts)
      if (text(box)->Enabled()) put(c, property, text(box)->Text());
    if (text("FTx_HlpId")->Enabled()) put(c, "HelpContextID", whole32(text("FTx_HlpId")->Text()));

    if (find<Frame>(QStringLiteral("FFr_Font"))->Visible()) {
      // The control again by its name and index as they are now.
      const Frm_InformVB6* window = inform();
      vbe::VBComponent* component = window ? Srv_Cmp_Of(window->FVl_MdlNm) : nullptr;
      if (!component) throw vb::Error(vb::ErrSubscript);
      vb6designer::VBForm designer(component);
      const QString now = prop(c, "Name").value_or(QVariant()).toString();
      const int at = prop(c, "Index").value_or(QVariant(-1)).toInt();
      VBControl* target = at < 0 ? designer.VBControls().Item(now) : designer.VBControls().Item(now, at);
      auto* sample = find<Label>(QStringLiteral("FLb_Font"));
      QVariantMap font;
      font[QStringLiteral("Name")] = fontName_;
      font[QStringLiteral("Size")] = std::round(sample->Font().Size() * 10000) / 10000;
      font[QStringLiteral("Italic")] = sample->Font().Italic();
      font[QStringLiteral("Bold")] = sample->Font().Bold();
      font[QStringLiteral("Underline")] = sample->Font().Underline();
      put(target, "Font", font);
    }
    refreshList();
  }
  Forms::Unload(*this);
}

void Frm_CtlInfoVB6::refreshList() {
  Frm_InformVB6* window = inform();
  if (!window) return;
  ListView& list = window->controlList();
  if (ListItem* row = list.SelectedItem()) window->Set_Lst_Itm(control(), *row);
  if (!find<TextBox>(QStringLiteral("FTx_TabIx"))->Enabled()) return;
  // The designer renumbered the other controls: every row's tab column is read again.
  list.setVisible(false);
  for (int i = 1; i <= list.ListItems().Count(); ++i) {
    ListItem& row = list.ListItems().Item(i);
    const hosts::vb6::DesignerControls found = hosts::vb6::Ref_Control(row.Text(), window->FVl_MdlNm);
    VBControl* c = found.controls.empty() ? nullptr : found.controls.front();
    if (!c) continue;
    const std::optional<QVariant> tab = prop(c, "TabIndex");
    const int tabIndex = tab ? int(tab->toDouble()) : -1;
    const std::optional<QVariant> stop = prop(c, "TabStop");
    if (tabIndex >= 0)
      row.setSubItems(1, QStringLiteral("%1").arg(tabIndex, 3) + (stop && stop->toBool() ? QString() : QStringLiteral("*")));
    window->Set_Tab_Seq(c, row, tabIndex);
  }
  window->FLv_Cntrl_ColumnClick(int(Mod_SysInf::SysInf.get(SI::CtlSeq)) + 1);
  list.setVisible(true);
  Mod_Form::Set_Lst_Pos(list);
}

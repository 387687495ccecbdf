// The property-setting dialog and the tab-order dialog of the control information.
#include "features/controlinfo/frm_ctlinfo.h"

#include "features/controlinfo/ctl_state.h"
#include "features/controlinfo/frm_inform.h"

#include "core/hooks/designer_objects.h"
#include "core/services/error_routine.h"
#include "core/services/mod_main.h"
#include "core/services/mod_service.h"
#include "core/services/sub_host.h"
#include "core/store/mod_sysinf.h"
#include "platform/access/access_application.h"
#include "platform/forms/basic_controls.h"
#include "platform/forms/list_view.h"
#include "platform/forms/picture_box.h"
#include "platform/scripting/vb_error.h"
#include "platform/win32/timers.h"
#include "platform/win32/window_registry.h"
#include "ui/framework/frm_shared.h"
#include "ui/framework/mod_apidf.h"
#include "ui/framework/mod_entry.h"
#include "ui/framework/mod_form.h"
#include "ui/framework/tool_form.h"

#include <cmath>

using namespace vb::forms;
namespace SI = store::SI;

namespace {

constexpr qint64 kCaptionBack = 0xC0FFFF;  // light yellow
constexpr int kRow = 390;

template <class Body>
void entry(const char* form, const char* procedure, Body&& body) {
  Error_Dis_E(QString::fromLatin1(form) + QStringLiteral(" -> ") + QString::fromLatin1(procedure), std::forward<Body>(body));
}

// A row caption: a label on its own light yellow panel. The window's styling makes labels transparent and keeps a
// panel of this colour, so the colour belongs to the panel; the label (tag "V") is centred vertically in it at load.
Label& caption(Form& f, const char* name, const char* text, int left, int top, int width) {
  const QString labelName = QString::fromLatin1(name);
  auto& panel = f.add<PictureBox>(QStringLiteral("FPc_") + labelName.mid(4));
  panel.setBackColor(kCaptionBack);
  panel.setAppearance(0);
  panel.setBorderStyle(1);
  panel.Move(left, top, width, 315);
  auto& l = f.add<Label>(labelName, &panel);
  l.setCaption(QString::fromUtf8(text));
  l.setBackColor(kCaptionBack);
  l.setTag(QStringLiteral("V"));
  l.setAutoSize(true);
  l.Move(0, 0);
  return l;
}

TextBox& field(Form& f, const char* name, const char* tag, int left, int top, int width, int alignment = 0) {
  auto& t = f.add<TextBox>(QString::fromLatin1(name));
  t.setTag(QString::fromLatin1(tag));
  t.setAlignment(alignment);
  t.Move(left, top, width, 315);
  return t;
}

Label& yesNo(Form& f, const char* name, int left, int top) {
  auto& l = f.add<Label>(QString::fromLatin1(name));
  l.setBorderStyle(1);
  l.setAlignment(2);
  l.Move(left, top, 720, 315);
  return l;
}

CommandButton& button(Form& f, const char* name, const char* text, int left, int top, int width, Control* in = nullptr) {
  auto& b = f.add<CommandButton>(QString::fromLatin1(name), in);
  b.setCaption(QString::fromUtf8(text));
  b.Move(left, top, width, 375);
  return b;
}

Frm_Inform* inform() { return dynamic_cast<Frm_Inform*>(Forms::Find(QStringLiteral("Frm_Inform"))); }

const char* const kPositions[] = {"Left", "Top", "Width", "Height"};
const char* const kPositionFields[] = {"FTx_Left", "FTx_Top", "FTx_Width", "FTx_Height"};
const char* const kPositionNames[] = {"左位置", "上位置", "幅", "高さ"};

}  // namespace

bool ctlinfo::Sel_Smp_Fnt(Label& sample, QString& name) {
  Mod_ApiDf::FntInf font;
  font.Name = name;
  font.Size = qint32(std::nearbyint(sample.Font().Size()));
  font.Bold = sample.Font().Bold();
  font.Italic = sample.Font().Italic();
  font.Underline = sample.Font().Underline();
  font.Strikethrough = sample.Font().Strikethrough();
  if (!Mod_ApiDf::Sel_Fnt_Inf(font, true, 72)) return false;
  name = font.Name;
  sample.Font().setName(font.Name);
  sample.Font().setSize(font.Size);
  sample.Font().setBold(font.Bold);
  sample.Font().setItalic(font.Italic);
  sample.Font().setUnderline(font.Underline);
  sample.Font().setStrikethrough(font.Strikethrough);
  return true;
}

void ctlinfo::Set_Smp_Cap(Form& dialog, const QString& name, int minTop) {
  auto* sample = dialog.find<Label>(QStringLiteral("FLb_Font"));
  sample->setCaption(name + QStringLiteral("  (") + QString::number(qint64(std::floor(sample->Font().Size() + 0.25))) +
                     QStringLiteral("pt)"));
  auto* frame = dialog.find<Frame>(QStringLiteral("FFr_Font"));
  sample->setTop(std::max(minTop, (frame->Height() - sample->Height()) / 2 + 60));
}

void ctlinfo::Act_Dlg_Fcs(Form& dialog, bool& placed) {
  Mod_Entry::Set_Cmd_Img(&dialog);
  if (placed) return;
  placed = true;
  auto* tab = dialog.find<TextBox>(QStringLiteral("FTx_TabIx"));
  if (Mod_SysInf::SysInf.get(SI::CtlSeq) == 1 && tab->Enabled())
    tab->SetFocus();
  else
    dialog.find<TextBox>(QStringLiteral("FTx_CtlNm"))->SetFocus();
  win32::DoEvents();
}

// --- the property-setting dialog --------------------------------------------------------------------------------

Frm_CtlInfo::Frm_CtlInfo() : Form(QStringLiteral("Frm_CtlInfo")) {
  setBorderStyle(3);
  setMinButton(false);
  setMaxButton(false);
  setShowInTaskbar(false);
  setKeyPreview(true);
  setTag(QStringLiteral("1701"));
  Move(0, 0, 9200, 4300);
  auto& title = add<Label>(QStringLiteral("FLb_Title"));
  title.Move(120, 120, 8600, 315);
  title.Font().setBold(true);
  int y = 500;
  caption(*this, "FLb_ObjNm", " 名前", 120, y, 1800);
  field(*this, "FTx_CtlNm", "C", 1950, y, 7020);
  y += kRow;
  caption(*this, "FLb_TabIx", " タブ移動順", 120, y, 1800);
  auto& tab = field(*this, "FTx_TabIx", "N", 1950, y, 720, 2);
  tab.setMaxLength(3);
  caption(*this, "FLb_TabSt", " タブストップ", 2820, y, 1300);
  yesNo(*this, "FLb_TabStB", 4150, y);
  caption(*this, "FLb_Enabl", " 使用可能", 5020, y, 1100);
  yesNo(*this, "FLb_EnablB", 6150, y);
  caption(*this, "FLb_Vsibl", " 可視", 7020, y, 1200);
  yesNo(*this, "FLb_VsiblB", 8250, y);
  y += kRow;
  caption(*this, "FLb_CapTx", " 表題", 120, y, 1800);
  field(*this, "FTx_CapTx", "C", 1950, y, 7020);
  y += kRow;
  caption(*this, "FLb_TolTp", " ヒントテキスト", 120, y, 1800);
  field(*this, "FTx_TolTp", "C", 1950, y, 7020);
  y += kRow;
  caption(*this, "FLb_Tag", " タグ", 120, y, 1800);
  field(*this, "FTx_Tag", "C", 1950, y, 3800);
  caption(*this, "FLb_HlpId", " ヘルプコンテキストID", 5880, y, 2200);
  field(*this, "FTx_HlpId", "N", 8110, y, 860, 2);
  y += kRow;
  const char* captions[] = {"  左位置", "  上位置", "  幅", "  高さ"};
  const char* names[] = {"FLb_Left", "FLb_Top", "FLb_Width", "FLb_Height"};
  for (int i = 0; i < 4; ++i) {
    caption(*this, names[i], captions[i], 120 + i * 2100, y, 1000);
    field(*this, kPositionFields[i], "P", 1150 + i * 2100, y, 950, 2);
  }
  auto& unit = add<Label>(QStringLiteral("FLb_PUnit"));
  unit.setCaption(QStringLiteral("(Cm)"));
  unit.Font().setSize(9);
  unit.Move(8450, y + 30, 600, 300);
  y += kRow + 60;
  auto& font = add<Frame>(QStringLiteral("FFr_Font"));
  font.setCaption(QStringLiteral(" Font "));
  font.Move(120, y, 5900, 780);
  auto& sample = add<Label>(QStringLiteral("FLb_Font"), &font);
  sample.setAutoSize(true);
  sample.Move(150, 300);
  auto& fontButton = button(*this, "FBt_FontS", "変更", 4800, 270, 960, &font);
  fontButton.setHeight(360);
  auto& cancel = button(*this, "FBt_Cancel", "キャンセル", 6200, y + 330, 1320);
  cancel.setCancel(true);
  auto& update = button(*this, "FBt_Update", "適用(&U)", 7650, y + 330, 1320);
  update.setDefault(true);

  const char* me = "Frm_CtlInfo";
  cancel.Click.connect([this, me] { entry(me, "FBt_Cancel_Click", [this] { FBt_Cancel_Click(); }); });
  // The apply ends its own failure, whether the button (a click, Enter, Alt+U), the picture over it (by name) or
  // Ctrl+U runs it.
  const auto apply = Mod_Form::Wire_Btn_Prc(*this, update, QStringLiteral("FBt_Update_Click"), [this] { FBt_Update_Click(); });
  fontButton.Click.connect([this, me] { entry(me, "FBt_FontS_Click", [this] { FBt_FontS_Click(); }); });
  for (const char* n : {"FLb_TabStB", "FLb_EnablB", "FLb_VsiblB"}) {
    Label* l = find<Label>(QString::fromLatin1(n));
    l->Click.connect([me, l] {
      entry(me, "FLb_Click", [l] {
        if (l->Enabled()) Upd_Pro_Bol(*l);
      });
    });
  }
  find<TextBox>(QStringLiteral("FTx_CtlNm"))->LostFocus.connect([this, me] {
    entry(me, "FTx_CtlNm_Validate", [this] { FTx_CtlNm_Validate(); });
  });
  addProcedure(QStringLiteral("FBt_Cancel_Click"), [this](const QVariantList&) { FBt_Cancel_Click(); return QVariant(); }, 0);
  addProcedure(QStringLiteral("FBt_FontS_Click"), [this](const QVariantList&) { FBt_FontS_Click(); return QVariant(); }, 0);
  Load.connect([this, me] { entry(me, "Form_Load", [this] { Form_Load(); }); });
  Activate.connect([this, me] { entry(me, "Form_Activate", [this] { Form_Activate(); }); });
  Unload.connect([this, me](int&) { entry(me, "Form_Unload", [this] { Form_Unload(); }); });
  KeyUp.connect([me, apply](int& key, int shift) {
    entry(me, "Form_KeyUp", [&] {
      if ((shift == 2 || shift == 4) && key == 85) apply();
    });
  });
}

void Frm_CtlInfo::Get_Pro_Txt(TextBox& f, const QString& text, int error) {
  f.setText(error == 0 ? text : QString());
  f.setEnabled(error == 0);
}

void Frm_CtlInfo::Get_Pro_Bol(Label& l, const QString& text, int error) {
  QString shown = text;
  if (text == u"True") shown = QStringLiteral("はい");
  if (text == u"False") shown = QStringLiteral("いいえ");
  l.setCaption(error == 0 ? shown : QString());
  l.setEnabled(error == 0);
}

bool Frm_CtlInfo::Cnv_Pro_Bol(const QString& text) {
  if (text == u"はい") return true;
  if (text == u"いいえ") return false;
  if (text.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0) return true;
  if (text.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0) return false;
  throw vb::Error(vb::ErrTypeMismatch);
}

void Frm_CtlInfo::Upd_Pro_Bol(Label& l) {
  l.setCaption(l.Caption() == u"はい" ? QStringLiteral("いいえ") : QStringLiteral("はい"));
}

void Frm_CtlInfo::showFontSample() { ctlinfo::Set_Smp_Cap(*this, fontName_, 240); }

void Frm_CtlInfo::Form_Load() {
  Mod_Main::MMn_DlgFg = true;
  focusPlaced_ = false;
  win32::SetWindowLong(hWnd(), win32::GWL_HWNDPARENT, Mod_Main::MMn_VBIWH);
  Mod_Form::Mov_Frm_Ctr(hWnd(), Mod_Main::MMn_VBIWH);
  setCaption(QStringLiteral(" プロパティ設定"));
  Mod_Entry::Set_Chk_Col(*this, wrappers_);
  for (Control* x : Controls.all()) {
    auto* l = dynamic_cast<Label*>(x);
    auto* holder = l ? dynamic_cast<PictureBox*>(l->Container()) : nullptr;
    if (holder && l->Tag() == u"V") l->setTop((holder->ScaleHeight() - l->Height()) / 2);
  }
  Frm_Inform* window = inform();
  ListItem* row = window ? window->controlList().SelectedItem() : nullptr;
  if (row) Ign_Err([&] { control_ = Ref_Control(row->Text().trimmed(), window->FVl_MdlNm); });
  find<Frame>(QStringLiteral("FFr_Font"))->setVisible(false);
  auto* title = find<Label>(QStringLiteral("FLb_Title"));
  title->setCaption(u' ' + (row ? row->Text().trimmed() : QString()) + QStringLiteral(" = ") +
                    (control_ ? control_->TypeName() : QString()));
  auto read = [this](const char* name, QString& out) {
    return Ign_Err([&] {
      if (!control_) throw vb::Error(vb::ErrObjectNotSet);
      const QVariant v = control_->property(QString::fromLatin1(name));
      out = v.typeId() == QMetaType::Bool ? (v.toBool() ? QStringLiteral("True") : QStringLiteral("False")) : v.toString();
    });
  };
  QString text;
  int err = read("Name", text);
  Get_Pro_Txt(*find<TextBox>(QStringLiteral("FTx_CtlNm")), text, err);
  err = read("TabIndex", text);
  Get_Pro_Txt(*find<TextBox>(QStringLiteral("FTx_TabIx")), text, err);
  err = read("Caption", text);
  if (err != 0) {
    err = read("ControlSource", text);
    if (err == 0) find<Label>(QStringLiteral("FLb_CapTx"))->setCaption(QStringLiteral(" コントロールソース"));
  }
  Get_Pro_Txt(*find<TextBox>(QStringLiteral("FTx_CapTx")), text, err);
  const std::pair<const char*, const char*> texts[] = {
      {"ControlTipText", "FTx_TolTp"}, {"Tag", "FTx_Tag"}, {"HelpContextID", "FTx_HlpId"}};
  for (const auto& [property, name] : texts) {
    err = read(property, text);
    if (err == 0 && QString::fromLatin1(property) == u"HelpContextID") text = QString::number(qint64(text.toDouble()));
    Get_Pro_Txt(*find<TextBox>(QString::fromLatin1(name)), text, err);
  }
  const std::pair<const char*, const char*> flags[] = {{"TabStop", "FLb_TabStB"}, {"Enabled", "FLb_EnablB"}, {"Visible", "FLb_VsiblB"}};
  for (const auto& [property, name] : flags) {
    err = read(property, text);
    Get_Pro_Bol(*find<Label>(QString::fromLatin1(name)), text, err);
  }
  for (int i = 0; i < 4; ++i) {
    err = read(kPositions[i], text);
    kept_[size_t(i)] = err == 0 ? ctlinfo::cmValue(text.toDouble()) : 0;
    Get_Pro_Txt(*find<TextBox>(QString::fromLatin1(kPositionFields[i])), err == 0 ? ctlinfo::cmText(text.toDouble()) : QString(), err);
  }
  QString fontName;
  if (read("FontName", fontName) == 0 && control_) {
    auto* sample = find<Label>(QStringLiteral("FLb_Font"));
    fontName_ = fontName;
    Ign_Err([&] {
      sample->Font().setName(fontName);
      sample->Font().setSize(control_->property(QStringLiteral("FontSize")).toDouble());
      sample->Font().setItalic(control_->property(QStringLiteral("FontItalic")).toBool());
      sample->Font().setBold(control_->property(QStringLiteral("FontBold")).toBool());
      sample->Font().setUnderline(control_->property(QStringLiteral("FontUnderline")).toBool());
    });
    showFontSample();
    find<Frame>(QStringLiteral("FFr_Font"))->setVisible(true);
  }
}

void Frm_CtlInfo::Form_Activate() { ctlinfo::Act_Dlg_Fcs(*this, focusPlaced_); }

void Frm_CtlInfo::Form_Unload() {
  Mod_Main::MMn_DlgFg = false;
  wrappers_.clear();
}

void Frm_CtlInfo::FTx_CtlNm_Validate() {
  auto* name = find<TextBox>(QStringLiteral("FTx_CtlNm"));
  if (name->Text().isEmpty() && control_) name->setText(control_->Name());
}

void Frm_CtlInfo::FBt_Cancel_Click() { Forms::Unload(*this); }

void Frm_CtlInfo::FBt_FontS_Click() {
  auto* b = find<CommandButton>(QStringLiteral("FBt_FontS"));
  b->setEnabled(false);
  if (ctlinfo::Sel_Smp_Fnt(*find<Label>(QStringLiteral("FLb_Font")), fontName_)) showFontSample();
  b->setEnabled(true);
  Mod_Entry::Set_Cmd_Img(this);
}

bool Frm_CtlInfo::trial(const char* property, const QVariant& value, Control& f,
                        const std::function<QString(int, const QString&)>& message) {
  QString description;
  int number = 0;
  try {
    if (!control_) throw vb::Error(vb::ErrObjectNotSet);
    if (!value.isValid()) throw vb::Error(vb::ErrTypeMismatch);
    control_->setProperty(QString::fromLatin1(property), value);
  } catch (const vb::Error& e) {
    number = e.number();
    description = e.description();
  }
  if (number == 0) return true;
  const QString text = message(number, description);
  if (!text.isEmpty()) Srv_Dsp_Msg(text, 3, 0, 0, text.contains(u"||") ? QString() : Name());
  Ign_Err([&] { f.SetFocus(); });
  return false;
}

void Frm_CtlInfo::FBt_Update_Click() {
  auto* name = find<TextBox>(QStringLiteral("FTx_CtlNm"));
  if (!trial("Name", name->Text(), *name, [](int, const QString&) { return QStringLiteral("名前が不正です。    "); })) return;
  auto* tab = find<TextBox>(QStringLiteral("FTx_TabIx"));
  if (tab->Enabled()) {
    bool ok = false;
    const int v = tab->Text().trimmed().toInt(&ok);
    if (!trial("TabIndex", ok ? QVariant(v) : QVariant(), *tab, [](int number, const QString& d) {
          const int at = int(d.indexOf(QStringLiteral("に指定")));
          return QStringLiteral("タブ移動順") +
                 (number == msaccess::ErrTabIndexRange && at >= 0 ? d.mid(at) : QStringLiteral("の値が不正です。")) +
                 QStringLiteral("    ");
        }))
      return;
  }
  auto* capText = find<TextBox>(QStringLiteral("FTx_CapTx"));
  const QString rowCaption = find<Label>(QStringLiteral("FLb_CapTx"))->Caption();
  const bool source = rowCaption == u" コントロールソース";
  if (capText->Enabled() && source) {
    if (!trial("ControlSource", capText->Text(), *capText, [&](int, const QString& d) {
          return rowCaption.mid(1) + QStringLiteral("の値が不正です。    ||詳細 = ") + d;
        }))
      return;
  }
  for (int i = 0; i < 4; ++i) {
    auto* f = find<TextBox>(QString::fromLatin1(kPositionFields[i]));
    const QString keptText = ctlinfo::cmText(kept_[size_t(i)] * 567.0);
    if (!f->Enabled() || f->Text() == keptText) continue;
    const std::optional<int> twips = ctlinfo::cmToTwips(f->Text());
    if (!trial(kPositions[i], twips ? QVariant(*twips) : QVariant(), *f, [](int, const QString&) { return QString(); })) {
      Srv_Dsp_Msg(QString::fromUtf8(kPositionNames[i]) + QStringLiteral("の値が不正です。    "), 3, 0, 0, Name());
      Ign_Err([&] { control_->setProperty(QString::fromLatin1(kPositions[i]), int(std::nearbyint(kept_[size_t(i)] * 567.0))); });
      f->setText(keptText);
      return;
    }
  }
  // Phase two: plain writes; a failure here is a failure of the dialog.
  {
    const std::pair<const char*, const char*> flags[] = {{"TabStop", "FLb_TabStB"}, {"Enabled", "FLb_EnablB"}, {"Visible", "FLb_VsiblB"}};
    for (const auto& [property, label] : flags) {
      Label* l = find<Label>(QString::fromLatin1(label));
      if (l->Enabled()) control_->setProperty(QString::fromLatin1(property), Cnv_Pro_Bol(l->Caption()));
    }
    if (capText->Enabled() && !source) control_->setProperty(QStringLiteral("Caption"), capText->Text());
    if (auto* f = find<TextBox>(QStringLiteral("FTx_TolTp")); f->Enabled())
      control_->setProperty(QStringLiteral("ControlTipText"), f->Text());
    if (auto* f = find<TextBox>(QStringLiteral("FTx_Tag")); f->Enabled()) control_->setProperty(QStringLiteral("Tag"), f->Text());
    // An emptied help context is left as it was.
    if (auto* f = find<TextBox>(QStringLiteral("FTx_HlpId")); f->Enabled() && !f->Text().trimmed().isEmpty())
      control_->setProperty(QStringLiteral("HelpContextID"), f->Text().trimmed().toLongLong());
    if (find<Frame>(QStringLiteral("FFr_Font"))->Visible()) {
      auto* sample = find<Label>(QStringLiteral("FLb_Font"));
      control_->setProperty(QStringLiteral("FontName"), fontName_);
      control_->setProperty(QStringLiteral("FontSize"), sample->Font().Size());
      control_->setProperty(QStringLiteral("FontItalic"), sample->Font().Italic());
      control_->setProperty(QStringLiteral("FontBold"), sample->Font().Bold());
      control_->setProperty(QStringLiteral("FontUnderline"), sample->Font().Underline());
    }
  }
  refreshList();
  Forms::Unload(*this);
}

void Frm_CtlInfo::refreshList() {
  Frm_Inform* window = inform();
  if (!window) return;
  ListView& list = window->controlList();
  if (ListItem* row = list.SelectedItem()) window->Set_Lst_Itm(control_, *row);
  if (!find<TextBox>(QStringLiteral("FTx_TabIx"))->Enabled()) return;
  // A new tab index renumbers the other controls of the section: every row's tab column is read again.
  list.setVisible(false);
  for (int i = 1; i <= list.ListItems().Count(); ++i) {
    ListItem& row = list.ListItems().Item(i);
    msaccess::Control* c = Ref_Control(row.Text().trimmed(), window->FVl_MdlNm);
    int index = -1;
    bool stop = false;
    Ign_Err([&] { index = c ? c->property(QStringLiteral("TabIndex")).toInt() : -1; });
    Ign_Err([&] { stop = c && c->property(QStringLiteral("TabStop")).toBool(); });
    if (index >= 0) row.setSubItems(1, QStringLiteral("%1").arg(index, 3) + (stop ? QString() : QStringLiteral("*")));
    if (c) window->Set_Tab_Seq(c, row, index);
  }
  window->FLv_Cntrl_ColumnClick(int(Mod_SysInf::SysInf.get(SI::CtlSeq)) + 1);
  list.setVisible(true);
  Mod_Form::Set_Lst_Pos(list);
}

// --- the tab-order dialog ---------------------------------------------------------------------------------------

Frm_TabOdr::Frm_TabOdr() : Form(QStringLiteral("Frm_TabOdr")) {
  setBorderStyle(4);
  setMinButton(false);
  setMaxButton(false);
  setShowInTaskbar(false);
  setKeyPreview(true);
  setTag(QStringLiteral("1702"));
  Move(0, 0, 6840, 1260 + 420);
  auto& frame = add<Frame>(QStringLiteral("FFr_TabOp"));
  frame.setCaption(QStringLiteral(" 次の条件を満たすコントロールのTabIndexを下位に設定します "));
  frame.Move(150, 150, 5310, 1080);
  auto& l1 = add<Label>(QStringLiteral("Label1"), &frame);
  l1.setCaption(QStringLiteral("(1) アクセラレータの指定がない"));
  l1.setAutoSize(true);
  l1.Move(285, 330);
  auto& l2 = add<Label>(QStringLiteral("Label2"), &frame);
  l2.setCaption(QStringLiteral("(2) TabStopプロパティがないかTabStopプロパティがFalse"));
  l2.setAutoSize(true);
  l2.Move(285, 660);
  auto& start = button(*this, "FBt_Start", "設定(&S)", 5595, 225, 1095);
  start.setDefault(true);
  auto& cancel = button(*this, "FBt_Cancel", "終了", 5610, 675, 1080);
  cancel.setCancel(true);
  const char* me = "Frm_TabOdr";
  start.Click.connect([this, me] { entry(me, "FBt_Start_Click", [this] { FBt_Start_Click(); }); });
  cancel.Click.connect([this, me] { entry(me, "FBt_Cancel_Click", [this] { FBt_Cancel_Click(); }); });
  addProcedure(QStringLiteral("FBt_Start_Click"), [this](const QVariantList&) { FBt_Start_Click(); return QVariant(); }, 0);
  addProcedure(QStringLiteral("FBt_Cancel_Click"), [this](const QVariantList&) { FBt_Cancel_Click(); return QVariant(); }, 0);
  Load.connect([this, me] { entry(me, "Form_Load", [this] { Form_Load(); }); });
  Activate.connect([this, me] { entry(me, "Form_Activate", [this] { Mod_Entry::Set_Cmd_Img(this); }); });
  Unload.connect([this, me](int&) {
    entry(me, "Form_Unload", [this] {
      Mod_Main::MMn_DlgFg = false;
      wrappers_.clear();
    });
  });
  KeyUp.connect([this, me](int& key, int shift) {
    entry(me, "Form_KeyUp", [&] {
      if ((shift == 2 || shift == 4) && key == 83) FBt_Start_Click();
    });
  });
}

void Frm_TabOdr::Form_Load() {
  Mod_Main::MMn_DlgFg = true;
  win32::SetWindowLong(hWnd(), win32::GWL_HWNDPARENT, Mod_Main::MMn_VBIWH);
  Mod_Form::Mov_Frm_Ctr(hWnd(), Mod_Main::MMn_VBIWH);
  setCaption(QStringLiteral(" タブオーダーの一括設定"));
  Mod_Entry::Set_Chk_Col(*this, wrappers_);
}

void Frm_TabOdr::FBt_Cancel_Click() { Forms::Unload(*this); }

void Frm_TabOdr::FBt_Start_Click() {
  if (Srv_Dsp_Msg(QStringLiteral("タブオーダーを一括補正します。    |実行しますか。\r\n"), 2, 4, 0, Name()) == 6) Set_Tab_Odr();
  Forms::Unload(*this);
}

// The correction belongs to the edition with a forms designer of its own; the Access build changes nothing.
void Frm_TabOdr::Set_Tab_Odr() {
  VB_PLACE("Frm_TabOdr -> Set_Tab_Odr");
  const auto* inform = dynamic_cast<const Frm_Inform*>(Mod_Form::loadedForm(QStringLiteral("Frm_Inform")));
  const QString module = inform ? inform->FVl_MdlNm : QString();
  if (!Srv_Cmp_Of(module)) throw vb::Error(vb::ErrSubscript);
  if (ctlinfo::Set_Tab_Odr) ctlinfo::Set_Tab_Odr(module);
}

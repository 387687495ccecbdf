// The control list of the control-information window: its rows from the design-view controls, the property
// column, the tab keys, the section column and the two combo boxes.
#include "features/controlinfo/ctl_state.h"
#include "features/controlinfo/frm_inform.h"

#include "core/hooks/designer_objects.h"
#include "core/services/error_routine.h"
#include "core/services/ref_registers.h"
#include "core/analysis/mod_ref.h"
#include "core/services/sub_host.h"
#include "core/services/sub_position.h"
#include "core/store/mod_sysinf.h"
#include "platform/access/access_application.h"
#include "platform/forms/basic_controls.h"
#include "platform/forms/list_view.h"
#include "platform/scripting/vb_error.h"
#include "ui/framework/mod_apidf.h"

#include <QLocale>

#include <algorithm>
#include <cmath>
#include <optional>

using namespace vb::forms;
using namespace Mod_Ref;
namespace SI = store::SI;

namespace {

std::optional<QVariant> prop(const msaccess::Control* c, const char* name) {
  if (!c) return std::nullopt;
  try {
    return c->property(QString::fromLatin1(name));
  } catch (const vb::Error&) {
    return std::nullopt;
  }
}

QString typeNameOf(const msaccess::Control* c) {
  QString t = c->TypeName();
  const int dot = int(t.indexOf(u'.'));
  return dot < 0 ? t : t.mid(dot + 1);
}

QString threeDigits(qint64 v) { return QStringLiteral("%1").arg(v, 3, 10, QLatin1Char('0')); }

// The code of one level of the tab key: its TabIndex, a page's PageIndex, else `otherwise`.
QString levelCode(const msaccess::Control* c, int tabIndex, const QString& otherwise) {
  if (tabIndex >= 0) return threeDigits(tabIndex);
  if (typeNameOf(c) == u"Page") {
    if (auto p = prop(c, "PageIndex")) return threeDigits(p->toLongLong());
  }
  return otherwise;
}

QString yesNo(const std::optional<QVariant>& v) {
  if (!v) return {};
  return v->toBool() ? QStringLiteral("はい") : QStringLiteral("いいえ");
}

QString padRight(const QString& s, int n) { return s.size() < n ? s + QString(n - s.size(), u' ') : s; }

}  // namespace

namespace ctlinfo {

const std::vector<ProChoice>& proChoices() {
  static const std::vector<ProChoice> choices = {
      {" 表題／コントロールソース", 1, false}, {" タイプ", 2, false},       {" 使用可能 | 可視", 3, false},
      {" フォント", 4, false},                 {" セクション", 10, false},   {" ヒントテキスト", 5, true},
      {" ヘルプコンテキストID", 7, true},      {" タグ", 6, false},          {" コンテナ", 8, false},
      {" 位置/サイズ(Cm)", 9, false}};
  return choices;
}

double cmValue(double twips) { return std::nearbyint(twips / 567.0 * 1000.0) / 1000.0; }

QString cmText(double twips) {
  QString s = QString::number(cmValue(twips), 'f', 3);
  while (s.contains(u'.') && (s.endsWith(u'0') || s.endsWith(u'.'))) s.chop(1);
  if (s == u"-0") s = QStringLiteral("0");
  return s.replace(u'.', QLocale().decimalPoint());
}

std::optional<int> cmToTwips(const QString& text) {
  QString t = text.trimmed();
  t.replace(QLocale().decimalPoint(), QStringLiteral("."));
  bool ok = false;
  const double v = t.toDouble(&ok);
  if (!ok || !std::isfinite(v) || std::abs(v) > 1e6) return std::nullopt;
  return int(std::nearbyint(v * 567.0));
}

QString csvField(const QString& field) {
  if (!field.contains(u',') && !field.contains(u'"') && !field.contains(u'\n') && !field.contains(u'\r'))
    return field;
  QString q = field;
  q.replace(QStringLiteral("\""), QStringLiteral("\"\""));
  return u'"' + q + u'"';
}

QString baseName(const QString& rowText) {
  const int open = int(rowText.indexOf(u'('));
  return open < 0 ? rowText : rowText.left(open);
}

}  // namespace ctlinfo

namespace Mod_CtlInf {
void reset() {
  MMn_EvtVw = 1;
  MMn_ProIx = 0;
  MMn_SrcCt.clear();
  MMn_ColS2 = QStringLiteral(" ");
}
}  // namespace Mod_CtlInf

bool Frm_Inform::isReport() const { return Rev_Mdl_Typ(FVl_MdlNm) == 82; }

int Frm_Inform::chosenCode() const {
  const int i = FCx_ProSb_->ListIndex();
  return i < 0 ? 1 : int(FCx_ProSb_->ItemData(i));
}

bool Frm_Inform::Set_Cntrl(bool force) {
  VB_PLACE("Frm_Inform -> Set_Cntrl");
  msaccess::DesignObject* object = Mod_FormS::MMn_AcsOb;
  int count = 0;
  if (!force) {
    if (!object) return false;
    if (Ign_Err([&] { count = object->Count(); }) != 0) return false;
    if (count == FVl_CtlCn && FLv_Cntrl_->ListItems().Count() > 0) {
      bool all = true;
      for (int i = 1; i <= FLv_Cntrl_->ListItems().Count() && all; ++i)
        all = Ref_Control(FLv_Cntrl_->ListItems().Item(i).Text().trimmed(), FVl_MdlNm) != nullptr;
      if (all) return false;
    }
  }
  FVl_CtlCn = count;
  Set_Ctl_CBx();
  FVl_TabLn = 0;
  FLv_Cntrl_->setVisible(false);
  FLv_Cntrl_->ListItems().Clear();
  FLv_Cntrl_->ColumnHeaders().Item(2).setWidth(isReport() ? 0 : int(Mod_SysInf::SysInf.get(SI::CtlCol, 1)));
  const int filter = FCx_Cntrl_->ListIndex() < 0 ? 0 : int(FCx_Cntrl_->ItemData(FCx_Cntrl_->ListIndex()));
  const QString filterType = FCx_Cntrl_->Text().trimmed();
  const qint64 ctlColour = Mod_SysInf::SysInf.get(SI::ClrCtl), lstColour = Mod_SysInf::SysInf.get(SI::ClrLst);
  const bool bold = Mod_SysInf::SysInf.get(SI::BldCtl) == 1;
  if (object) {
    for (int i = 0; i < object->Count(); ++i) {
      msaccess::Control* c = object->Item(i);
      const QString type = typeNameOf(c);
      const bool events = Chk_Event(c->Name());
      if (!(filter == 0 || (filter == 1 && events) || (filter == 2 && type == filterType))) continue;
      ListItem& row = FLv_Cntrl_->ListItems().Add(std::nullopt, c->Name());
      row.setForeColor(ctlColour);
      row.setBold(bold);
      // The name's bold flag is the name's own: the other cells are plain, in the list colour.
      ListItem::SubItemStyle plain;
      plain.foreColor = lstColour;
      for (int s = 1; s <= 6; ++s) {
        row.setSubItems(s, QString());
        row.setSubItemStyle(s, plain);
      }
      Set_Lst_Itm(c, row);
    }
  }
  FLv_Cntrl_ColumnClick(int(Mod_SysInf::SysInf.get(SI::CtlSeq)) + 1);
  FLv_Cntrl_->setVisible(true);
  return true;
}

void Frm_Inform::Set_Lst_Itm(msaccess::Control* control, ListItem& row) {
  VB_PLACE("Frm_Inform -> Set_Lst_Itm");
  if (!control) return;
  row.setText(u' ' + control->Name());
  row.setSubItems(6, typeNameOf(control));
  // The key follows a rename, so that the designer's next selection of the control still finds its row.
  Ign_Err([&] { row.setKey(control->Name()); });
  const int tabIndex = prop(control, "TabIndex").value_or(QVariant(-1)).toInt();
  const std::optional<QVariant> tabStop = prop(control, "TabStop");
  // The mark is only ever set: a row filled again after its control was renamed keeps the events it was listed with.
  if (Chk_Event(row.Text().trimmed())) row.setSmallIcon(QStringLiteral("C_Event"));
  row.setSubItems(1, QString());
  if (tabIndex >= 0) {
    QString cell = QStringLiteral("%1").arg(tabIndex, 3);
    if (tabStop && !tabStop->toBool()) cell += u'*';
    row.setSubItems(1, cell);
  }
  Set_Tab_Seq(control, row, tabIndex);
  const int section = prop(control, "Section").value_or(QVariant(99)).toInt();
  QString sectionCell = QStringLiteral("99");
  if (section < 99 && Mod_FormS::MMn_AcsOb) {
    QString name;
    Ign_Err([&] { name = Mod_FormS::MMn_AcsOb->SectionName(section); });
    sectionCell = QStringLiteral("%1").arg(section, 2, 10, QLatin1Char('0')) + name;
  }
  row.setSubItems(4, sectionCell);
  const int code = chosenCode();
  row.setSubItems(2, Get_Pro_Fld(control, &row, code));
  if (Mod_SysInf::SysInf.get(SI::TlTip) == 1) {
    QString tip = row.Text().trimmed();
    if (code != 2) tip += QStringLiteral("｜") + Get_Pro_Fld(control, &row, 2);
    if (!row.SmallIcon().isEmpty()) tip += QStringLiteral("（イベント定義あり）");
    row.setToolTipText(tip);
    row.setSubItemToolTipText(2, code == 1 || code == 5 ? row.SubItems(2) : QString());
  }
}

void Frm_Inform::Set_Tab_Seq(msaccess::Control* control, ListItem& row, int tabIndex) {
  VB_PLACE("Frm_Inform -> Set_Tab_Seq");
  QString key = levelCode(control, tabIndex, QStringLiteral("999"));
  const QString formName = FVl_MdlNm.mid(FVl_MdlNm.indexOf(u'_') + 1);
  QString previous;
  const msaccess::Control* parent = nullptr;
  Ign_Err([&] { parent = control->Parent(); });
  while (parent) {
    const QString name = parent->Name();
    if (name == previous || name == formName) break;
    const int index = prop(parent, "TabIndex").value_or(QVariant(-1)).toInt();
    key = levelCode(parent, index, QStringLiteral("・・・")) + key;
    previous = name;
    const msaccess::Control* next = nullptr;
    if (Ign_Err([&] { next = parent->Parent(); }) != 0) break;
    parent = next;
  }
  row.setSubItems(3, key);
  FVl_TabLn = std::max(FVl_TabLn, int(key.size()));
}

QString Frm_Inform::Get_Pro_Fld(msaccess::Control* c, const ListItem* row, int code) {
  if (!c) return {};
  switch (code) {
    case 1: {
      if (auto v = prop(c, "Caption")) return v->toString();
      if (auto v = prop(c, "ControlSource")) return v->toString();
      return {};
    }
    case 2:
      return typeNameOf(c);
    case 3: {
      const std::optional<QVariant> enabled = prop(c, "Enabled"), visible = prop(c, "Visible");
      if (!enabled && !visible) return {};
      QString e = yesNo(enabled);
      if (e.size() < 4) e += QString(4 - e.size(), QChar(0x3000));
      return e + QStringLiteral(" | ") + yesNo(visible);
    }
    case 4: {
      const QString font = prop(c, "FontName").value_or(QVariant()).toString();
      if (font.isEmpty()) return {};
      const double size = prop(c, "FontSize").value_or(QVariant(0)).toDouble();
      return font + QStringLiteral(" (") + QString::number(qint64(std::nearbyint(size))) + QStringLiteral("pt)");
    }
    case 5:
      return prop(c, "ControlTipText").value_or(QVariant()).toString();
    case 6:
      return prop(c, "Tag").value_or(QVariant()).toString();
    case 7: {
      const auto v = prop(c, "HelpContextID");
      if (!v || v->toLongLong() == 0) return {};
      return QString::number(v->toLongLong());
    }
    case 8: {
      const msaccess::Control* parent = nullptr;
      Ign_Err([&] { parent = c->Parent(); });
      const QString formName = FVl_MdlNm.mid(FVl_MdlNm.indexOf(u'_') + 1);
      if (!parent || parent->Name() == formName) return {};
      return parent->Name();
    }
    case 9: {
      const auto left = prop(c, "Left");
      if (!left) return {};
      QString cell = u' ' + padRight(ctlinfo::cmText(left->toDouble()), 7) + QStringLiteral("| ");
      const auto top = prop(c, "Top");
      cell += padRight(top ? ctlinfo::cmText(top->toDouble()) : QString(), 7) + QStringLiteral("| ");
      const auto width = prop(c, "Width");
      if (!width) return cell;
      cell += padRight(ctlinfo::cmText(width->toDouble()), 7) + QStringLiteral("| ");
      const auto height = prop(c, "Height");
      return cell + padRight(height ? ctlinfo::cmText(height->toDouble()) : QString(), 7);
    }
    case 10:
      return row ? row->SubItems(4).mid(2) : QString();
    default:
      return {};
  }
}

void Frm_Inform::Set_Pro_CBx() {
  VB_PLACE("Frm_Inform -> Set_Pro_CBx");
  Get_ACp_Inf();
  const bool form = Rev_Mdl_Typ(MRf_MdlNm) == 81;
  FCx_ProSb_->Clear();
  for (const ctlinfo::ProChoice& c : ctlinfo::proChoices()) {
    if (c.formsOnly && !form) continue;
    FCx_ProSb_->AddItem(QString::fromUtf8(c.text));
    FCx_ProSb_->setItemData(FCx_ProSb_->ListCount() - 1, c.code);
  }
  // A position beyond a report's shorter list shows the first entry.
  const int index = Mod_CtlInf::MMn_ProIx < FCx_ProSb_->ListCount() ? Mod_CtlInf::MMn_ProIx : 0;
  Mod_ApiDf::MAp_CbLix_Set(*FCx_ProSb_, index);
  Mod_ApiDf::MAp_CbLst_Set(*FCx_ProSb_, *this);
}

void Frm_Inform::Set_Ctl_CBx() {
  VB_PLACE("Frm_Inform -> Set_Ctl_CBx");
  vbPlace_.detail(QStringLiteral(" FVl_MdlNm=") + FVl_MdlNm);
  const QString remembered = FCx_Cntrl_->ListIndex() >= 1 ? FCx_Cntrl_->Text() : QString();
  QStringList types;
  if (!Srv_Cmp_Of(FVl_MdlNm)) throw vb::Error(vb::ErrSubscript);
  bool events = false;
  if (msaccess::DesignObject* object = Mod_FormS::MMn_AcsOb) {
    for (int i = 0; i < object->Count(); ++i) {
      msaccess::Control* c = object->Item(i);
      const QString type = typeNameOf(c);
      if (!types.contains(type, Qt::CaseInsensitive)) types << type;
      if (!events) events = Chk_Event(c->Name());
    }
  }
  Fil_Ctl_CBx(types, events, remembered);
}

void Frm_Inform::Fil_Ctl_CBx(QStringList types, bool events, const QString& remembered) {
  // The sorted work list's order: text order without regard to case, ties in binary order.
  std::sort(types.begin(), types.end(), [](const QString& a, const QString& b) {
    const int c = a.compare(b, Qt::CaseInsensitive);
    return c != 0 ? c < 0 : a < b;
  });
  FCx_Cntrl_->setVisible(false);
  FCx_Cntrl_->Clear();
  FCx_Cntrl_->AddItem(QStringLiteral(" すべてのコントロール"));
  FCx_Cntrl_->setItemData(0, 0);
  if (events) {
    FCx_Cntrl_->AddItem(QStringLiteral(" イベントコントロール"));
    FCx_Cntrl_->setItemData(FCx_Cntrl_->ListCount() - 1, 1);
  }
  for (const QString& t : types) {
    FCx_Cntrl_->AddItem(u' ' + t);
    FCx_Cntrl_->setItemData(FCx_Cntrl_->ListCount() - 1, 2);
  }
  int chosen = 0;
  for (int i = 0; i < FCx_Cntrl_->ListCount() && !remembered.isEmpty(); ++i)
    if (FCx_Cntrl_->List(i) == remembered) chosen = i;
  Mod_ApiDf::MAp_CbLix_Set(*FCx_Cntrl_, chosen);
  Mod_ApiDf::MAp_CbLst_Set(*FCx_Cntrl_, *this);
  FCx_Cntrl_->setVisible(true);
}

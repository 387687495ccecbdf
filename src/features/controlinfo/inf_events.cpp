// The event procedures of the control-information window, the selection that follows the designer or the code
// pane, the window's pop-up menu and the copy of the control list.
#include "features/controlinfo/ctl_state.h"
#include "features/controlinfo/frm_inform.h"

#include "core/analysis/mod_ref.h"
#include "core/analysis/mod_sub_store.h"
#include "core/hooks/designer_objects.h"
#include "core/services/error_routine.h"
#include "core/services/mod_main.h"
#include "core/services/mod_service.h"
#include "core/services/srv_links.h"
#include "core/services/sub_host.h"
#include "core/services/sub_ide.h"
#include "core/services/sub_position.h"
#include "core/store/mod_sysinf.h"
#include "platform/access/access_application.h"
#include "platform/forms/basic_controls.h"
#include "platform/forms/list_view.h"
#include "platform/scripting/vb_error.h"
#include "platform/win32/clipboard.h"
#include "platform/win32/timers.h"
#include "ui/framework/mod_apidf.h"
#include "ui/framework/mod_form.h"
#include "ui/framework/tool_form.h"

#include <QGuiApplication>
#include <QHash>

#include <vector>

using namespace vb::forms;
using namespace Mod_Ref;
namespace SI = store::SI;

namespace {

// The kind "0" members of a module whose names begin with the prefix (letter case ignored), in store order.
QStringList eventMembers(const QString& module, const QString& prefix, bool firstOnly = false) {
  // A module name that is not in the store raises the subscript error instead of giving an empty
  // list, so callers can take an empty result to mean that no member matched.
  const Mod_Ref::MdlEnt* entry = MRf_MdlCl.find(module);
  if (!entry) throw vb::Error(vb::ErrSubscript);
  QStringList out;
  for (int i = 0; i < entry->Mem.count(); ++i) {
    const QString key = entry->Mem.keyAt(i);
    if (!key.startsWith(prefix, Qt::CaseInsensitive)) continue;
    // MRf_MemKd is a shared register that this call loads for the member, so the kind can be
    // tested only after it. When the function returns, the registers still describe the last
    // member loaded here, not a member the caller chose.
    Set_Mem_Fld(module, key);
    if (MRf_MemKd != u"0") continue;
    out << key;
    // Callers that need just a yes or no stop at the first match and save unpacking the rest.
    if (firstOnly) break;
  }
  return out;
}

// A report's own events begin "Report_"; those of an Access form and of a VB6 form "Form_".
QString objectPrefix(const QString& module) {
  return Rev_Mdl_Typ(module) == 82 ? QStringLiteral("Report_") : QStringLiteral("Form_");
}

}  // namespace

// The underscore ends the name: the prefix Text1_ matches Text1_Click but not Text10_Click.
bool Frm_Inform::Chk_Event(const QString& rowText) {
  VB_PLACE("Frm_Inform -> Chk_Event");
  return !eventMembers(FVl_MdlNm, ctlinfo::baseName(rowText) + u'_', true).isEmpty();
}

// Rebuilds the event list when another control is selected or the analysis flag is up, otherwise
// keeps the rows. In both cases it then tries to select the row of the procedure at the caret.
void Frm_Inform::Set_Event() {
  VB_PLACE("Frm_Inform -> Set_Event");
  ListItem* selected = FLv_Cntrl_->SelectedItem();
  if (!selected) return;
  const QString prefix = ctlinfo::baseName(selected->Text().trimmed()) + u'_';
  ListItem* current = FLv_Event_->SelectedItem();
  // Each row's tag holds the prefix it was listed for, so a selected event row with the same tag
  // shows that the list already belongs to this control. An empty list or one with no selected row
  // is filled again.
  if (!(FLv_Event_->ListItems().Count() > 0 && current && current->Tag() == prefix && !MRf_AnlUp)) {
    FLv_Event_->setVisible(false);
    FLv_Event_->ListItems().Clear();
    const qint64 prcColour = Mod_SysInf::SysInf.get(SI::ClrPrc), cmtColour = Mod_SysInf::SysInf.get(SI::ClrCmt),
                 lstColour = Mod_SysInf::SysInf.get(SI::ClrLst);
    const bool bold = Mod_SysInf::SysInf.get(SI::BldPrc) == 1, commentBold = Mod_SysInf::SysInf.get(SI::BldCmt) == 1;
    auto add = [&](const QString& member, int cut, const char* group, const char* icon) {
      // eventMembers has finished its loop by now and left the registers on a later member, so
      // this member is loaded again before MRf_MemCm is read.
      Set_Mem_Fld(FVl_MdlNm, member);
      const QString text = u' ' + member.mid(cut);
      // The key is module, dot and full member name; the caret lookup at the end of Set_Event
      // finds the row by the same form.
      ListItem& row = FLv_Event_->ListItems().Add(std::nullopt, FVl_MdlNm + u'.' + member, text,
                                                  QString::fromLatin1(icon));
      row.setSubItems(1, MRf_MemCm);
      // This column exists for sorting: "C Click" comes before "F Load", which puts the control's
      // events ahead of those of the form or report.
      row.setSubItems(2, QString::fromLatin1(group) + text);
      row.setTag(prefix);
      row.setForeColor(prcColour);
      row.setBold(bold);
      // The style is a local copy, so changes to it take effect only once it is written back with
      // setSubItemStyle.
      ListItem::SubItemStyle comment = row.SubItemStyleOf(1);
      comment.foreColor = cmtColour;
      comment.bold = commentBold;
      row.setSubItemStyle(1, comment);
      row.setSubItemForeColor(2, lstColour);
    };
    // The prefix length is cut from the member name: Text1_Click with the prefix Text1_ loses 6
    // characters and shows as Click.
    for (const QString& m : eventMembers(FVl_MdlNm, prefix)) add(m, int(prefix.size()), "C", "C_Event");
    const QString own = objectPrefix(FVl_MdlNm);
    for (const QString& m : eventMembers(FVl_MdlNm, own)) add(m, int(own.size()), "F", "C_FrmEv");
    FLv_Event_->setSortKey(2);
    FLv_Event_->setSortOrder(0);
    FLv_Event_->setSorted(true);
    FLv_Event_->setVisible(true);
  }
  Ign_Err([&] {
    // With the design view in front the caret is not read: the registers hold the last event unpacked above, which
    // is no event of the caret's.
    if (!Get_ACp_Inf()) return;
    // The key is not found when the caret is in a procedure that is not listed; the selection then
    // stays as it is.
    if (ListItem* row = FLv_Event_->ListItems().find(MRf_MdlNm + u'.' + MRf_MemNm)) row->setSelected(true);
  });
}

// Of several controls selected in the designer, the first one decides the row. A row that is
// already selected ends the work, so its events are not listed again.
void Frm_Inform::Set_Ctl_Lst() {
  VB_PLACE("Frm_Inform -> Set_Ctl_Lst");
  std::vector<msaccess::Control*> selected;
  Ref_Sel_Ctl(selected, FVl_MdlNm);
  if (selected.empty()) return;
  Ign_Err([&] {
    const QString name = selected.front()->Name();
    ListItem* row = FLv_Cntrl_->ListItems().find(name);
    if (!row) {
      // The row may be missing because the type filter hides it, so the filter goes back to its
      // first entry and the list is refilled before the second lookup.
      Mod_ApiDf::MAp_CbLix_Set(*FCx_Cntrl_, 0);
      colourFilter();
      Set_Cntrl(true);
    } else if (row->Selected()) {
      return;
    }
    row = FLv_Cntrl_->ListItems().find(name);
    if (row) Sel_Ctl_Row(*row);
  });
}

// The row must be selected before Set_Event runs, because Set_Event takes its control from the
// list's selected item.
void Frm_Inform::Sel_Ctl_Row(ListItem& row) {
  row.setSelected(true);
  Mod_Form::Set_Lst_Pos(*FLv_Cntrl_);
  if (Mod_CtlInf::MMn_EvtVw == 1) {
    Set_Event();
    Mod_Form::Set_Lst_Pos(*FLv_Event_);
  }
}

void Frm_Inform::Set_Sel_Typ() {
  VB_PLACE("Frm_Inform -> Set_Sel_Typ");
  const qintptr next = Mod_ApiDf::Get_Nxt_Win(Mod_Form::MMn_TolWH, false);
  // The caret is followed when code is being edited and, under Access, only if the next window is
  // also the MMn_VBIWH one. In the remaining cases the designer's selection is used.
  if (Chk_Edt_Mod() && (Mod_Main::MMn_HstKd != u"Access" || next == Mod_Main::MMn_VBIWH))
    Set_Sel_Lst();
  else
    Set_Ctl_Lst();
}

void Frm_Inform::Set_Sel_Lst() {
  VB_PLACE("Frm_Inform -> Set_Sel_Lst");
  QString name = Get_Sel_Chr(QStringLiteral("C")).trimmed();
  if (name.isEmpty()) {
    name = Mod_CtlInf::MMn_SrcCt;
    // The remembered name serves once; left in place, it would pull the selection back on later
    // calls that find no name at the caret.
    Mod_CtlInf::MMn_SrcCt.clear();
  }
  if (name.isEmpty()) return;
  ListItem* found = nullptr;
  const int n = FLv_Cntrl_->ListItems().Count();
  // A whole-name match, case-sensitive, is tried over all rows first, so the looser search below
  // cannot take a row ahead of an exact one. Items count from 1.
  for (int i = 1; i <= n && !found; ++i)
    if (FLv_Cntrl_->ListItems().Item(i).Text().trimmed() == name) found = &FLv_Cntrl_->ListItems().Item(i);
  if (!found) {
    // An index is dropped before the prefix search: Text1(0) becomes Text1, and the first row
    // beginning with that is taken. A name that starts with the bracket is left whole.
    const int open = int(name.indexOf(u'('));
    if (open > 0) name = name.left(open);
    for (int i = 1; i <= n && !found; ++i)
      if (FLv_Cntrl_->ListItems().Item(i).Text().trimmed().startsWith(name)) found = &FLv_Cntrl_->ListItems().Item(i);
  }
  if (found && !found->Selected()) found->setSelected(true);
}

void Frm_Inform::Dsp_PUp_Mnu(ListView& list) {
  VB_PLACE("Frm_Inform -> Dsp_PUp_Mnu");
  if (QGuiApplication::mouseButtons() & Qt::LeftButton) return;
  const bool design = Chk_Des_Mod(), editing = Chk_Edt_Mod();
  const bool onControls = &list == FLv_Cntrl_;
  // The positions match the FMn_PopMn indexes 0 to 4. For the event list in design mode without
  // editing, only item 0 stays visible.
  const bool visible[] = {design && !editing, design && editing, onControls, onControls,
                          onControls && Mod_SysInf::SysInf.get(SI::SepCh) == 0};
  for (int i = 0; i < 5; ++i)
    if (auto* item = find<Menu>(QStringLiteral("FMn_PopMn"), i)) item->setVisible(visible[i]);
  Mod_Form::Pop_Up_Mnu(*this, *find<Menu>(QStringLiteral("FMn_Popup")));
}

QString Frm_Inform::Cpy_Ctl_Txt() {
  VB_PLACE("Frm_Inform -> Cpy_Ctl_Inf");
  const bool comma = Mod_SysInf::SysInf.get(SI::SepCh) == 1;
  // Loads the module's registers, from which the title takes MRf_MdlCm.
  Set_Mdl_Fld(FVl_MdlNm);
  QString text = u'(' + FVl_MdlNm;
  if (!MRf_MdlCm.isEmpty()) text += QStringLiteral("：") + MRf_MdlCm;
  text += QStringLiteral(")のコントロール情報\r\n");
  const QString own = objectPrefix(FVl_MdlNm);
  QStringList names;
  for (const QString& m : eventMembers(FVl_MdlNm, own)) names << m.mid(own.size());
  if (!names.isEmpty()) {
    text += QStringLiteral("　★") + (own == u"Form_" ? QStringLiteral("フォーム") : QStringLiteral("レポート")) +
            QStringLiteral("イベント＝") + names.join(Mod_Main::MMn_ColSp == u"\t" ? QStringLiteral(",") : Mod_CtlInf::MMn_ColS2) +
            QStringLiteral("\r\n\r\n");
  }
  // The property codes the choice list offers, in code order, with their headings.
  std::vector<int> codes;
  // Sorting the codes breaks their link to the chooser's positions, so the captions are kept by
  // code. Header and rows both walk the sorted codes, which keeps their columns aligned.
  QHash<int, QString> entries;
  for (int i = 0; i < FCx_ProSb_->ListCount(); ++i) {
    codes.push_back(int(FCx_ProSb_->ItemData(i)));
    entries.insert(codes.back(), FCx_ProSb_->List(i));
  }
  std::sort(codes.begin(), codes.end());
  // Line breaks inside a field are removed so that one control stays on one line of the copy; with
  // the comma setting each field also goes through csvField.
  auto line = [&](const QStringList& fields) {
    QStringList out;
    for (QString f : fields) {
      f.remove(QStringLiteral("\r\n"));
      out << (comma ? ctlinfo::csvField(f) : f);
    }
    return out.join(comma ? u',' : u'\t') + QStringLiteral("\r\n");
  };
  QStringList header = {FLv_Cntrl_->ColumnHeaders().Item(1).Text(), FLv_Cntrl_->ColumnHeaders().Item(2).Text()};
  for (int code : codes) header << Cpy_Col_Ttl(code, entries.value(code));
  header << Cpy_Ttl().event;
  text += line(header);
  for (int r = 1; r <= FLv_Cntrl_->ListItems().Count(); ++r) {
    ListItem& row = FLv_Cntrl_->ListItems().Item(r);
    const QString name = row.Text().trimmed();
    const std::function<QString(int)> value = Cpy_Row_Fld(row);
    QStringList fields = {name, row.SubItems(1).trimmed().remove(u'*')};
    for (int code : codes) {
      const QString cell = value(code);
      // These two codes hold several values in one cell, and the header has 2 and 4 titles for
      // them. The parts are padded or cut to that number: for code 9, "10 | 20 | 30" gives 10, 20,
      // 30 and an empty field, so later columns do not shift.
      if (code == 3 || code == 9) {
        QStringList parts = QString(cell).remove(u' ').split(u'|');
        const int want = code == 3 ? 2 : 4;
        while (parts.size() < want) parts << QString();
        fields << parts.mid(0, want);
      } else {
        fields << cell;
      }
    }
    QStringList events;
    const QString prefix = ctlinfo::baseName(name) + u'_';
    for (const QString& m : eventMembers(FVl_MdlNm, prefix)) events << m.mid(prefix.size());
    // All the control's events share one field, matching the single event title in the header.
    fields << events.join(u',');
    text += line(fields);
  }
  return text;
}

const Frm_Inform::CopyTitles& Frm_Inform::Cpy_Ttl() const {
  // Static, because callers receive a reference that must outlive the call.
  static const CopyTitles titles{{QStringLiteral("使用可能"), QStringLiteral("可視")},
                                 {QStringLiteral("左位置"), QStringLiteral("上位置"), QStringLiteral("幅"), QStringLiteral("高さ")},
                                 QStringLiteral("イベント")};
  return titles;
}

QStringList Frm_Inform::Cpy_Col_Ttl(int code, const QString& entry) const {
  if (code == 3) return Cpy_Ttl().state;
  if (code == 9) return Cpy_Ttl().position;
  return {entry.trimmed()};
}

std::function<QString(int)> Frm_Inform::Cpy_Row_Fld(ListItem& row) {
  msaccess::Control* control = Ref_Control(row.Text().trimmed(), FVl_MdlNm);
  // The function keeps a reference to the row and a bare control pointer, so it must be used while
  // both exist; Cpy_Ctl_Txt uses it up within the same pass of its row loop.
  return [this, control, &row](int code) { return Get_Pro_Fld(control, &row, code); };
}

void Frm_Inform::Cpy_Ctl_Inf(bool excel) {
  VB_PLACE("Frm_Inform -> Cpy_Ctl_Inf");
  Srv_Links::call(Srv_Links::setMousePointer, 11);
  struct Pointer {
    // The destructor puts the mouse pointer back on every way out, including an error thrown while
    // the text is built.
    ~Pointer() { Srv_Links::call(Srv_Links::setMousePointer, 0); }
  } pointer;
  // The text is complete before the clipboard is cleared, so a failure while building it leaves
  // the old clipboard contents alone.
  const QString text = Cpy_Ctl_Txt();
  const int err = Ign_Err([&] {
    win32::DoEvents();
    win32::Clipboard::Clear();
    win32::Clipboard::SetText(text);
  });
  if (err != 0) {
    Srv_Dsp_Msg(QStringLiteral("コピーに失敗しました。    "), 4, 0, 0, Name());
  } else if (excel) {
    Mod_ApiDf::Exc_Cpy_App(QStringLiteral("Excel"));
  } else if (Mod_SysInf::SysInf.get(SI::CClMs) == 1) {
    Srv_Dsp_Msg(QStringLiteral("コピーしました。    "), 4, 0, 0, Name());
  }
}

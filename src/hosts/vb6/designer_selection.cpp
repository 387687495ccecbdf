#include "hosts/vb6/designer_selection.h"

#include "core/analysis/mod_ref.h"
#include "core/hooks/hook_links.h"
#include "core/services/error_routine.h"
#include "core/services/mod_main.h"
#include "core/services/ref_registers.h"
#include "core/services/mod_service.h"
#include "core/services/sub_host.h"
#include "core/services/sub_position.h"
#include "core/store/mod_sysinf.h"
#include "platform/scripting/vb_error.h"
#include "platform/scripting/vb_string.h"
#include "platform/vbe/vb_component.h"
#include "platform/vbe/vbe_window.h"

#include <limits>

namespace hosts::vb6 {

using vb6designer::VBControl;
using vb6designer::VBForm;

namespace {

// The reference text split into a name and an index: "Text1(3)" gives Text1 and 3, "Text1(i)" Text1 and -1 (any
// element); an opening parenthesis in first place is part of the name. An index is any number the language takes
// as one ("3.0", "&H3", " 3 "), rounded to a whole number; one past the range of whole numbers names no element.
std::pair<QString, int> nameAndIndex(const QString& text) {
  const qsizetype open = text.indexOf(QLatin1Char('('));
  if (open <= 0) return {text, -1};
  QString indexText = text.mid(open + 1);
  indexText.remove(QLatin1Char(')'));
  if (!vb::IsNumericLiteral(indexText)) return {text.left(open), -1};
  int index = std::numeric_limits<int>::min();
  Ign_Err([&] { index = int(vb::CLng(vb::Val(indexText))); });
  return {text.left(open), index};
}

bool onForm(const VBControl* c) { return c->Container() == nullptr; }

}  // namespace

void Dsp_Obj_VB() {
  VB_PLACE("Mod_Form -> Dsp_Obj_VB");
  const QString module = Mod_Ref::MRf_MdlNm;
  Mod_Main::MMn_ErrNo = Ign_Err([&] {
    vbe::VBComponent* c = Srv_Cmp_Of(module);
    if (!c) throw vb::Error(vb::ErrSubscript);
    vbe::Window* w = c->DesignerWindow();
    if (!w) throw vb::Error(vb::ErrObjectNotSet);
    w->setVisible(true);
  });
  if (Mod_Main::MMn_ErrNo != 0) {
    Srv_Dsp_Msg(QStringLiteral("オブジェクトを表示できません。   "), 3, 0, 0, QString());
    return;
  }
  if (Rev_Mdl_Typ(module) == 11 || Mod_SysInf::SysInf.get(store::SI::SelCt) != 1) return;
  const Hook_Links::FormInfo tool = Hook_Links::toolWindow ? Hook_Links::toolWindow() : Hook_Links::FormInfo{};
  if (tool.name == QLatin1String("Frm_Inform")) return;

  VBForm designer(Srv_Cmp_Of(module));
  std::vector<VBControl*> found;
  const auto [name, index] = nameAndIndex(Get_Sel_Chr(QStringLiteral("C")));
  if (!name.isEmpty()) Set_Frm_Ctl(designer, found, name, index);
  const QString& member = Mod_Ref::MRf_MemNm;
  if (found.empty() && member.contains(QLatin1Char('_')))
    Set_Frm_Ctl(designer, found, member.left(member.lastIndexOf(QLatin1Char('_'))), -1);
  if (found.empty()) return;
  designer.SelectedVBControls().Clear();
  for (VBControl* c : found) {
    c->setInSelection(true);
    if (VBControl* tab = Set_Con_Obj(c)) tab->setInSelection(true);
  }
}

void Set_Frm_Ctl(VBForm& designer, std::vector<VBControl*>& found, const QString& name, int index) {
  VB_PLACE("Mod_Form -> Set_Frm_Ctl");
  Ign_Err([&] {
    vb6designer::VBControls all = designer.VBControls();
    for (int i = 1; i <= all.Count(); ++i) {
      VBControl* c = all.Item(i);
      if (c->Properties().Item(QStringLiteral("Name")).Value().toString() != name) continue;
      // Menus, lines, shapes, images and timers have no tab order and are never selected this way.
      if (Ign_Err([&] { c->Properties().Item(QStringLiteral("TabIndex")).Value(); }) != 0) continue;
      if (index == -1 || c->Properties().Item(QStringLiteral("Index")).Value().toInt() == index) found.push_back(c);
    }
  });
}

VBControl* Set_Con_Obj(VBControl* control) {
  VB_PLACE("Mod_Form -> Set_Con_Obj");
  if (!control || onForm(control)) return nullptr;
  for (VBControl* at = control->Container(); at; at = at->Container()) {
    if (at->ProgId().contains(QLatin1String("SSTab"))) return at;
    if (onForm(at)) break;
  }
  return nullptr;
}

DesignerControls Ref_Sel_Ctl(const QString& module) {
  VB_PLACE("Mod_Form -> Ref_Sel_Ctl");
  DesignerControls out;
  vbe::VBComponent* component = nullptr;
  Mod_Main::MMn_ErrNo = Ign_Err([&] {
    component = Srv_Cmp_Of(module);
    if (!component) throw vb::Error(vb::ErrSubscript);
  });
  if (Mod_Main::MMn_ErrNo != 0) return out;
  Ign_Err([&] {
    out.designer = std::make_unique<VBForm>(component);
    vb6designer::VBControls all = out.designer->VBControls();
    for (int i = 1; i <= all.Count(); ++i)
      if (all.Item(i)->InSelection()) out.controls.push_back(all.Item(i));
  });
  return out;
}

DesignerControls Ref_Control(const QString& text, const QString& component) {
  VB_PLACE("Mod_FormS -> Ref_Control");
  QString name = vb::Trim(text);
  int index = -1;
  const qsizetype open = name.indexOf(QLatin1Char('('));
  if (open >= 0) {
    const qsizetype close = name.indexOf(QLatin1Char(')'));
    bool numeric = false;
    if (close > open) index = name.mid(open + 1, close - open - 1).trimmed().toInt(&numeric);
    if (!numeric) throw vb::Error(13);  // as the conversion of a malformed index fails
    name = name.left(open);
  }
  DesignerControls out;
  Ign_Err([&] {
    vbe::VBComponent* c = Srv_Cmp_Of(component);
    if (!c) return;
    auto designer = std::make_unique<VBForm>(c);
    VBControl* found = index >= 0 ? designer->VBControls().Item(name, index) : designer->VBControls().Item(name);
    out.designer = std::move(designer);
    out.controls.push_back(found);
  });
  return out;
}

}  // namespace hosts::vb6

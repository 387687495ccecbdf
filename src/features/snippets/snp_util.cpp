/*
 * Builds and drives the shared layout and events of several tool windows: a split work area, list
 * clicks, refresh guards. Add_Spl_Are makes the panes once, and Lay_Spl_Are places them from the
 * splitter's stored position. Handlers connected here go through Error_Dis_E under a "form ->
 * control" place name. The run guards share a caller's flag, which is set only while the step
 * runs.
 */
#include "features/snippets/snp_util.h"

#include "core/analysis/mod_ref.h"
#include "core/hooks/mod_forms.h"
#include "core/services/error_routine.h"
#include "core/services/ref_registers.h"
#include "platform/forms/list_view.h"
#include "platform/forms/picture_box.h"
#include "platform/scripting/vb_string.h"
#include "ui/framework/cls_split.h"
#include "ui/framework/frm_links.h"
#include "ui/framework/mod_form.h"
#include "ui/framework/frm_shared.h"
#include "ui/framework/frm_util.h"

namespace snp {

void Set_Snp_Fnt(vb::forms::Control& control, const store::FontVal& font) {
  control.Font().setName(vb::Trim(font.name));
  control.Font().setSize(font.size);
  control.Font().setCharset(Frm_Shared::MMn_SysCS);
}

SplitPanes Add_Spl_Are(vb::forms::Form& form, const QString& top, const QString& bar, const QString& bottom,
                       std::function<void()> onResize) {
  using vb::forms::PictureBox;
  auto& base = form.add<PictureBox>(QStringLiteral("FPc_Base"));
  base.setBorderStyle(0);
  // Creates the base's window first, so the panes added below have a parent window to belong to.
  base.hWnd();
  const QString names[] = {top, bar, bottom};
  const char* tags[] = {"1", "S", "2"};
  PictureBox* panes[3] = {};
  for (int i = 0; i < 3; ++i) {
    panes[i] = &form.add<PictureBox>(names[i], &base);
    panes[i]->setBorderStyle(0);
    panes[i]->setTag(QLatin1String(tags[i]));
    // The pane's window exists before the controls put into it, so that they are its child windows and the
    // window under the mouse over one of them is that control, not the pane.
    panes[i]->hWnd();
  }
  panes[1]->setHeight(100);
  const QString place = form.Name() + QStringLiteral(" -> FPc_Base_Resize");
  base.Resize.connect([place, onResize] { Error_Dis_E(place, onResize); });
  return {*panes[0], *panes[2]};
}

void Lay_Spl_Are(vb::forms::Form& form, Cls_Split& split, const QString& bar) {
  auto& base = snp::at<vb::forms::PictureBox>(form, QStringLiteral("FPc_Base"));
  // SpPar is a percentage of the base's height: 40 over a ScaleHeight of 6000 puts the bar at
  // 2400. The height of 100 matches the one given in Add_Spl_Are.
  snp::at<vb::forms::PictureBox>(form, bar).Move(0, int(split.SpPar() * base.ScaleHeight() / 100), base.ScaleWidth(), 100);
  split.Resize(0);
}

void Con_Lst_Clk(vb::forms::Form& form, vb::forms::ListView& list, std::function<void()> click) {
  const QString place = form.Name() + QStringLiteral(" -> ") + list.Name();
  list.ItemClick.connect([place, click](vb::forms::ListItem&) { Error_Dis_E(place + QStringLiteral("_ItemClick"), click); });
  list.MouseDown.connect([place, click, &list](int button, int shift, double x, double y) {
    Error_Dis_E(place + QStringLiteral("_MouseDown"), [&] {
      if (button == 1 && shift == 0 && Mod_Form::Sel_LVw_Row(list, x, y)) click();
    });
  });
}

bool Sel_RBt_Row(vb::forms::ListView& list) {
  if (!Frm_Shared::MPs_RBtFg) return false;
  // An index of 0 means no row. A row that has gone since is ignored, and the click still counts
  // as taken.
  if (Frm_Shared::MPs_RBtIx > 0) Ign_Err([&list] { list.ListItems().Item(Frm_Shared::MPs_RBtIx).setSelected(true); });
  return true;
}

bool Run_Pgm_Chk(vb::forms::Form& form) {
  frm::analyse(false);
  if (!Mod_Ref::MRf_CanFg) return true;
  vb::forms::Forms::Unload(form);
  return false;
}

// While an analysis runs this returns false at once, leaving the flag untouched and queuing
// nothing, so a caller that needs the refresh must ask again.
bool Run_Guarded(bool& flag, const std::function<void()>& f) { return !Mod_Ref::MRf_AnlRn && Run_Once(flag, f); }

bool Run_Once(bool& flag, const std::function<void()>& f) {
  if (flag) return false;
  flag = true;
  // The destructor clears the flag even when f throws; otherwise every later call would be turned
  // away.
  struct Clear {
    bool& f;
    ~Clear() { f = false; }
  } clear{flag};
  f();
  return true;
}

// Empty parts are kept: empty text gives one empty line, and text ending in CR LF gives an empty
// last line.
QStringList Spl_Lines(const QString& text) { return text.split(QStringLiteral("\r\n")); }

}  // namespace snp

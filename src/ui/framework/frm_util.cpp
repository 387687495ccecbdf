/*
 * Gives the framework short calls for timer, event, message, picture and analysis work done
 * elsewhere. Where a link in Srv_Links or Frm_Links can supply the work, doEvents and analyse
 * prefer it and otherwise call the built-in routine. The functions keep no state of their own.
 */
#include "ui/framework/frm_util.h"

#include "core/analysis/mod_ref.h"
#include "core/services/error_routine.h"
#include "core/services/mod_main.h"
#include "core/services/mod_service.h"
#include "core/services/srv_links.h"
#include "core/services/sub_host.h"
#include "core/services/sub_ide.h"
#include "core/services/sub_position.h"
#include "platform/forms/form.h"
#include "platform/forms/picture_box.h"
#include "platform/forms/resources.h"
#include "platform/win32/timers.h"
#include "ui/framework/frm_links.h"

#include <QImage>
#include <QPainter>

namespace frm {

bool setTimer(bool on) { return Srv_Links::call_or(Srv_Links::Set_Timer, false, on); }

void doEvents() {
  if (Srv_Links::doEvents)
    Srv_Links::doEvents();
  else
    win32::DoEvents();
}

void centreIn(vb::forms::Control& inner, const vb::forms::PictureBox& outer) {
  inner.Move((outer.ScaleWidth() - inner.Width()) / 2, (outer.ScaleHeight() - inner.Height()) / 2);
}

// White is made transparent before scaling, so the smoothed edges blend into the box's own colour.
// Afterwards the mixed edge pixels would no longer equal white and would stay pale.
void setBannerMark(vb::forms::PictureBox& mark) {
  QImage big = vb::forms::LoadResPicture(13).convertToFormat(QImage::Format_ARGB32);
  for (int y = 0; y < big.height(); ++y)
    for (int x = 0; x < big.width(); ++x)
      if (big.pixel(x, y) == 0xFFFFFFFFu) big.setPixel(x, y, 0);
  QImage icon(16, 16, QImage::Format_RGB32);
  icon.fill(vb::forms::toQColor(mark.BackColor()));
  QPainter(&icon).drawImage(QRect(0, 0, 16, 16), big.scaled(16, 16, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
  mark.setPicture(icon);
}

bool anyFormLoaded() { return vb::forms::Forms::Count() > 0; }

void warn(const QString& text) { Srv_Dsp_Msg(text, 3, 0, 0, QString()); }

int message(const QString& text, int icon, int buttons, int deflt, const QString& owner) {
  return Srv_Dsp_Msg(text, icon, buttons, deflt, owner);
}

// Ign_Err gives 0 when the step raised no error.
bool tryStep(const std::function<void()>& step) { return Ign_Err(step) == 0; }

bool analyse(bool keepHook) {
  if (Frm_Links::Get_Pgm_Inf) return Frm_Links::Get_Pgm_Inf(keepHook);
  return Mod_Ref::Get_Pgm_Inf(keepHook);
}

bool isAccessHost() { return Mod_Main::MMn_HstKd == QLatin1String("Access"); }

void showCaretModuleCode() {
  // Must come first, since the module name looked up next belongs to the caret's position.
  Get_ACp_Inf();
  if (vbe::VBComponent* c = Srv_Cmp_Of(Mod_Ref::MRf_MdlNm)) Set_Window(c, true);
}

}  // namespace frm

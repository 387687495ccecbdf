#include "ui/framework/cls_split.h"

#include "core/services/error_routine.h"
#include "core/store/mod_sysinf.h"
#include "platform/forms/form.h"
#include "platform/forms/picture_box.h"
#include "platform/scripting/place_guard.h"
#include "ui/framework/form_access.h"
#include "ui/framework/frm_shared.h"

#include <algorithm>

using namespace vb::forms;

namespace {
constexpr int kBar = 45;
constexpr int kEdge = 330;
constexpr int kGap = 15;
}  // namespace

Cls_Split::Cls_Split() = default;

Cls_Split::~Cls_Split() {
  if (bar_) {
    bar_->MouseDown.disconnect(subscriptions_[0]);
    bar_->MouseMove.disconnect(subscriptions_[1]);
    bar_->MouseUp.disconnect(subscriptions_[2]);
  }
}

int Cls_Split::SetItem(Form& form, PictureBox& base, const QString& vec, float par) {
  VB_PLACE("Cls_Split -> SetItem");
  if (vec != QLatin1String("H") && vec != QLatin1String("V")) return 1;
  if (par < 10 || par > 90) return 2;
  SpBas_ = &base;
  SpVec_ = vec;
  SpPar_ = par;
  SpLiv_ = Get_Drg_Inf();
  for (Control* c : form.Controls.all()) {
    if (c->Tag().isEmpty() || !c->Container() || c->Container()->Name() != base.Name()) continue;
    const QChar kind = c->Tag().at(0);
    if (kind == QLatin1Char('1')) {
      if (SpIt1_) return 3;
      SpIt1_ = c;
    } else if (kind == QLatin1Char('2')) {
      if (SpIt2_) return 4;
      SpIt2_ = c;
    } else if (kind == QLatin1Char('S')) {
      if (bar_) return 5;
      bar_ = dynamic_cast<PictureBox*>(c);
      if (bar_) {
        subscriptions_[0] = bar_->MouseDown.connect([this](int b, int s, double x, double y) {
          Error_Dis_E(QStringLiteral("Cls_Split -> Cls_Split_MouseDown"), [&] { Cls_Split_MouseDown(b, s, x, y); });
        });
        subscriptions_[1] = bar_->MouseMove.connect([this](int b, int s, double x, double y) {
          Error_Dis_E(QStringLiteral("Cls_Split -> Cls_Split_MouseMove"), [&] { Cls_Split_MouseMove(b, s, x, y); });
        });
        subscriptions_[2] = bar_->MouseUp.connect([this](int b, int s, double x, double y) {
          Error_Dis_E(QStringLiteral("Cls_Split -> Cls_Split_MouseUp"), [&] { Cls_Split_MouseUp(b, s, x, y); });
        });
      }
    }
  }
  if (!SpIt1_ || !SpIt2_ || !bar_) return 6;
  SpFrm_ = &base.Parent();
  SpImg_ = &form.Controls.Add<PictureBox>(QStringLiteral("FPc_SbBar"));
  SpImg_->setAutoRedraw(true);
  SpImg_->setVisible(false);
  SpImg_->setTabStop(false);
  SpImg_->setBorderStyle(0);
  return 0;
}

void Cls_Split::raise(Control* c) {
  if (c && dynamic_cast<PictureBox*>(c)) Resized(*c);
}

void Cls_Split::Resize(float posit) {
  VB_PLACE("Cls_Split -> Resize");
  if (!SpBas_ || !SpIt1_ || !SpIt2_ || !bar_ || !SpBas_->Visible()) return;
  const int sw = SpBas_->ScaleWidth(), sh = SpBas_->ScaleHeight();
  if (!SpIt1_->Visible() || !SpIt2_->Visible()) {
    Control* whole = SpIt1_->Visible() ? SpIt1_.data() : SpIt2_.data();
    whole->Move(0, 0, sw, sh);
    bar_->setVisible(false);
    raise(whole);
    return;
  }
  bar_->setVisible(true);
  if (SpVec_ == QLatin1String("V"))
    Resize_V(posit);
  else
    Resize_H(posit);
}

void Cls_Split::Resize_V(float posit) {
  VB_PLACE("Cls_Split -> Resize_V");
  const int sw = SpBas_->ScaleWidth(), sh = SpBas_->ScaleHeight();
  if (!SpDrg_.isEmpty()) {
    const float a = bar_->Left() + posit;
    if (a <= kEdge || sw - a <= kEdge) {
      // A release out of range puts the bar back where it was, as the stacked layout does: no pane may end up
      // narrower than nothing.
      if (SpDrg_ == QLatin1String("U")) bar_->setLeft(SpIt1_->Width() - kGap);
      return;
    }
  }
  const int L = SpDrg_.isEmpty() ? int(SpPar_ * sw / 100) : int(bar_->Left() + posit);
  bar_->Move(L, 0, kBar, sh);
  if (SpDrg_ == QLatin1String("D") && SpLiv_ == 0) return;
  SpIt1_->Move(0, 0, std::max(0, bar_->Left() + kGap), sh);
  raise(SpIt1_);
  const int second = sw - (SpIt1_->Width() + bar_->Width());
  SpIt2_->Move(bar_->Width() + bar_->Left() + int(Frm_Shared::MMn_TwpPX), 0, std::max(0, second), sh);
  raise(SpIt2_);
  if (SpDrg_ == QLatin1String("U")) {
    SpPar_ = float(SpIt1_->Width()) / float(SpBas_->Width()) * 100;
    Resized(*SpBas_);
  }
}

void Cls_Split::Resize_H(float posit) {
  const int sw = SpBas_->ScaleWidth(), sh = SpBas_->ScaleHeight();
  const int g = SpFrm_ && SpFrm_->Name() == QLatin1String("Frm_List") ? 30 : 0;
  vb::PlaceGuard place("Cls_Split -> Resize_H ");
  place.detail(QString::number(sh - SpIt1_->Height() - bar_->Height() + g));
  // The edges stop a drag and its release, not a layout at a given position: a window that moves its split next
  // to an edge on purpose (a pane shrunk to its button) and back must get both layouts.
  if (!SpDrg_.isEmpty()) {
    const float t = bar_->Top() + posit;
    const float d = sh - posit - bar_->Height();
    if (t <= kEdge || sh - t <= kEdge || d <= kEdge) {
      if (SpDrg_ == QLatin1String("U")) bar_->setTop(SpIt1_->Height());
      return;
    }
  }
  const int T = SpDrg_.isEmpty() ? int(SpPar_ * sh / 100) : int(bar_->Top() + posit);
  bar_->Move(0, T, sw, kBar);
  if (SpDrg_ == QLatin1String("D") && SpLiv_ == 0) return;
  SpIt1_->Move(0, 0, sw, std::max(0, bar_->Top() - kGap));
  raise(SpIt1_);
  const int second = sh - (SpIt1_->Height() + bar_->Height()) + g;
  SpIt2_->Move(0, bar_->Height() + bar_->Top() + int(Frm_Shared::MMn_TwpPY) - g, sw, std::max(0, second));
  raise(SpIt2_);
  if (SpDrg_ == QLatin1String("U")) {
    SpPar_ = float(SpIt1_->Height()) / float(SpBas_->Height()) * 100;
    Resized(*SpBas_);
  }
}

void Cls_Split::placeImage() {
  SpImg_->Move(SpBas_->Left() + bar_->Left(), SpBas_->Top() + bar_->Top(), bar_->Width(), bar_->Height());
}

void Cls_Split::Cls_Split_MouseDown(int button, int, double, double) {
  if (button != 1 || !bar_ || !SpImg_) return;
  bar_->setBackColor(kSystemColour | 0x0D);
  bar_->setMousePointer(SpVec_ == QLatin1String("H") ? 7 : 9);
  SpDrg_ = QStringLiteral("D");
  SpLiv_ = Get_Drg_Inf();
  placeImage();
  SpImg_->setBackColor(bar_->BackColor());
  SpImg_->ZOrder(0);
  SpImg_->setVisible(true);
}

void Cls_Split::Cls_Split_MouseMove(int button, int, double x, double y) {
  if (!bar_ || !SpImg_) return;
  bar_->setMousePointer(SpVec_ == QLatin1String("H") ? 7 : 9);
  if (button != 1 || SpDrg_ != QLatin1String("D")) return;
  Resize(float(SpVec_ == QLatin1String("H") ? y : x));
  placeImage();
}

void Cls_Split::Cls_Split_MouseUp(int button, int, double x, double y) {
  if (button != 1 || !bar_ || !SpImg_) return;
  bar_->setMousePointer(0);
  bar_->setBackColor(Mod_SysInf::SysInf.get(store::SI::WinBC));
  SpImg_->setVisible(false);
  if (SpDrg_ == QLatin1String("D")) {
    SpDrg_ = QStringLiteral("U");
    bar_->setMousePointer(SpVec_ == QLatin1String("H") ? 7 : 9);
    Resize(float(SpVec_ == QLatin1String("H") ? y : x));
    SpDrg_.clear();
  }
  SpImg_->setVisible(false);
}

std::unique_ptr<Cls_Split> Int_Spl_Obj(vb::forms::Form& form, store::Field<store::SysInfTag, store::FieldType::Single> field,
                                       std::function<void()> onResize, float fallback) {
  auto split = std::make_unique<Cls_Split>();
  float at = Mod_SysInf::SysInf.get(field);
  if (at < 10 || at > 90) {
    at = fallback;
    Mod_SysInf::SysInf.set(field, at);
  }
  split->SetItem(form, Mod_Form::at<vb::forms::PictureBox>(form, "FPc_Base"), QStringLiteral("H"), at);
  const QString place = form.Name() + QStringLiteral(" -> FOb_Split_Resize");
  split->Resized.connect([place, onResize](vb::forms::Control&) { Error_Dis_E(place, onResize); });
  return split;
}

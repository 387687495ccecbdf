// The notice window: a small borderless box centred over the IDE that confirms a manual change-history
// registration or says that a mouse gesture found nothing, then fades out and closes itself.
#pragma once

#include "platform/forms/form.h"
#include "ui/framework/control_wrappers.h"

#include <QString>

// The notice window.
class Frm_SetHs : public vb::forms::Form {
  Q_OBJECT
 public:
  Frm_SetHs();
  ~Frm_SetHs() override;

  // The text and back colour of a notice kind (0 to 4); nothing for any other kind.
  struct Kind {
    QString text;
    qint64 colour = 0;
  };
  static std::optional<Kind> kindOf(int kind, bool vb6);
  // The opacity (0 to 255) after tick n (from 1); 0 means the notice closes.
  static int alphaAt(int tick);
  int ticks() const { return ticks_; }
  int alpha() const { return alpha_; }

 private:
  void Form_Resize();
  void FTm_Disp_Timer();
  void applyAlpha();
  int ticks_ = 0;
  int alpha_ = 0;
  bool laidOut_ = false;
};

// Shows the notice of Mod_Main::MMn_NtcKd modally over the loaded form named owner (none when empty or not
// loaded); returns when it has faded out. Kinds outside 0 to 4 (0 to 5 in the VB6 build) show nothing.
void Show_SetHs(const QString& owner = {});

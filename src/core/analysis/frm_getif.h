// The analysis progress window: phase, module and step counter, a coloured bar, the elapsed time and the button
// that cancels the analysis. The progress display of the engine drives it.
#pragma once

#include "core/analysis/mod_ref.h"
#include "platform/forms/basic_controls.h"
#include "platform/forms/form.h"
#include "platform/forms/picture_box.h"

#include <functional>
#include <memory>

// The analysis progress window: phase, module, bar, elapsed time and the cancel button.
class Frm_GetIf : public vb::forms::Form {
  Q_OBJECT
 public:
  Frm_GetIf();

  // The cancel button (also the public procedure "FBt_CanAn_Click" the image-button dispatcher calls).
  void FBt_CanAn_Click();

  vb::forms::PictureBox& FPc_Title;
  vb::forms::Label& FLb_ProNm;
  vb::forms::Line& FSp_Line1_0;
  vb::forms::Line& FSp_Line1_1;
  vb::forms::Label& FLb_ActMs;
  vb::forms::PictureBox& FPc_Prog;
  vb::forms::Label& FLb_Prog;
  vb::forms::Label& FLb_MdlNm;
  vb::forms::Label& FLb_Time;
  vb::forms::CommandButton& FBt_CanAn;
  vb::forms::PictureBox& FPc_GetIf;
  vb::forms::Timer& FTm_DspCt;

  // What the window framework adds when it is present: styling and the image button at load (the result holds the
  // controls' wrappers until unload), the image buttons' faces at activation, topmost on and off (load, unload).
  static inline std::function<std::shared_ptr<void>(vb::forms::Form&)> FormSetUp;
  static inline std::function<void(vb::forms::Form&)> ButtonFaces;
  static inline std::function<void(vb::forms::Form&, bool)> SetTopmost;
  // Places the window centred over its owner (window, owner) as it starts.
  static inline std::function<void(qintptr, qintptr)> CentreOver;

 private:
  void Form_Load();
  void Form_Activate();
  void Form_Unload(int& cancel);
  void FTm_DspCt_Timer();
  int counter_ = 0;
  std::shared_ptr<void> setUp_;
};

namespace Mod_Ref {
// Registers the form and makes it the window of the progress display.
void Use_Frm_GetIf();
}  // namespace Mod_Ref

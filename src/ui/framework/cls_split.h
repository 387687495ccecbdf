// A container divided into two panes by a bar that the user drags: "H" stacks the panes under a horizontal bar,
// "V" sets them side by side. The bar's place is kept as a percentage of the container; while it is dragged only
// the bar moves, and the panes are laid out once at the release.
#pragma once

#include "core/store/settings_record.h"
#include "platform/forms/forms_base.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>

namespace vb::forms {
class Control;
class Form;
class PictureBox;
}  // namespace vb::forms

// The splitter bar between two panes of a window: drags the bar and lays the panes out.
class Cls_Split : public QObject {

 public:
  Cls_Split();
  ~Cls_Split() override;

  float SpPar() const { return SpPar_; }
  void setSpPar(float ag_SpPar) { SpPar_ = ag_SpPar; }
  // 0 bound; 1 bad direction; 2 percentage outside 10..90; 3, 4, 5 a second first pane, second pane or bar;
  // 6 a part missing.
  int SetItem(vb::forms::Form& form, vb::forms::PictureBox& base, const QString& vec, float par);
  void Resize(float posit);

  // Raised for a pane or the container that has just been laid out.
  vb::forms::Event<vb::forms::Control&> Resized;

  // The bar's mouse events (button 1 left; coordinates in twips on the bar).
  void Cls_Split_MouseDown(int button, int shift, double x, double y);
  void Cls_Split_MouseMove(int button, int shift, double x, double y);  // drags the bar while button 1 is held
  void Cls_Split_MouseUp(int button, int shift, double x, double y);  // ends the drag and lays the panes out

  vb::forms::Control* firstPane() const { return SpIt1_; }
  vb::forms::PictureBox* bar() const { return bar_; }
  vb::forms::PictureBox* dragImage() const { return SpImg_; }
  const QString& dragState() const { return SpDrg_; }

 private:
  void Resize_V(float posit);
  void Resize_H(float posit);
  int Get_Drg_Inf() const { return 0; }
  void raise(vb::forms::Control* c);
  void placeImage();

  QPointer<vb::forms::PictureBox> SpBas_;
  QPointer<vb::forms::Control> SpIt1_;
  QPointer<vb::forms::Control> SpIt2_;
  QString SpDrg_;
  float SpPar_ = 0;
  QString SpVec_;
  int SpLiv_ = 0;
  QPointer<vb::forms::PictureBox> SpImg_;
  QPointer<vb::forms::Form> SpFrm_;
  QPointer<vb::forms::PictureBox> bar_;
  int subscriptions_[3] = {0, 0, 0};
};

// The window's splitter over its "FPc_Base" at the place kept in the settings field (outside 10 to 90 it becomes
// `fallback`, which is kept); its Resized event runs `onResize` under the window's error routine.
std::unique_ptr<Cls_Split> Int_Spl_Obj(vb::forms::Form& form, store::Field<store::SysInfTag, store::FieldType::Single> field,
                                       std::function<void()> onResize, float fallback = 37);

// The analysis progress window.
#include "core/analysis/frm_getif.h"

#include "core/analysis/anl_internal.h"
#include "core/services/error_routine.h"
#include "core/services/srv_links.h"
#include "core/services/mod_main.h"
#include "core/services/sub_host.h"
#include "core/services/sub_text.h"
#include "platform/forms/forms_base.h"
#include "platform/scripting/vb_string.h"
#include "platform/win32/window_registry.h"

#include <QWidget>

using namespace vb::forms;

namespace {

void Meiryo(Control& c, double size, bool bold = false, bool italic = false) {
  c.Font().setName(QStringLiteral("Meiryo UI"));
  c.Font().setSize(size);
  c.Font().setBold(bold);
  c.Font().setItalic(italic);
}

// The engine's view of the window.
class GetIfView : public Mod_Ref::ProgressView {
 public:
  GetIfView() : form_(&Forms::Get<Frm_GetIf>(QStringLiteral("Frm_GetIf"))) {}
  ~GetIfView() override {
    if (Forms::Find(QStringLiteral("Frm_GetIf")) == form_) Error_Dis_E(QStringLiteral("Frm_GetIf -> Form_Unload"), [&] {
      Forms::Unload(*form_);
    });
  }
  void show() override {
    if (Alive()) form_->Show(0);
  }
  void setPhaseText(const QString& t) override {
    if (Alive()) form_->FLb_ActMs.setCaption(t);
  }
  void setCaption(const QString& t) override {
    if (Alive()) form_->FLb_MdlNm.setCaption(t);
  }
  void setBar(double fraction, unsigned rgb) override {
    if (!Alive()) return;
    Label& bar = form_->FLb_Prog;
    if (fraction < 0) {
      bar.setVisible(false);
      return;
    }
    // Colours of the run time are &HBBGGRR.
    bar.setBackColor(qint64(((rgb & 0xFF) << 16) | (rgb & 0xFF00) | ((rgb >> 16) & 0xFF)));
    const PictureBox& frame = form_->FPc_Prog;
    bar.Move(0, 0, int(fraction * frame.ScaleWidth()), frame.ScaleHeight());
    bar.setVisible(true);
  }
  void setTime(const QString& t) override {
    if (Alive()) form_->FLb_Time.setCaption(t);
  }
  void repaint() override {
    if (Alive()) form_->Refresh();
  }
  bool alive() const override { return Alive(); }

 private:
  bool Alive() const { return Forms::Find(QStringLiteral("Frm_GetIf")) == form_; }
  Frm_GetIf* form_;
};

}  // namespace

Frm_GetIf::Frm_GetIf()
    : Form(QStringLiteral("Frm_GetIf")),
      FPc_Title(add<PictureBox>(QStringLiteral("FPc_Title"))),
      FLb_ProNm(addElement<Label>(QStringLiteral("FLb_ProNm"), 0, &FPc_Title)),
      FSp_Line1_0(addElement<Line>(QStringLiteral("FSp_Line1"), 0)),
      FSp_Line1_1(addElement<Line>(QStringLiteral("FSp_Line1"), 1)),
      FLb_ActMs(add<Label>(QStringLiteral("FLb_ActMs"))),
      FPc_Prog(add<PictureBox>(QStringLiteral("FPc_Prog"))),
      FLb_Prog(add<Label>(QStringLiteral("FLb_Prog"), &FPc_Prog)),
      FLb_MdlNm(add<Label>(QStringLiteral("FLb_MdlNm"))),
      FLb_Time(add<Label>(QStringLiteral("FLb_Time"))),
      FBt_CanAn(add<CommandButton>(QStringLiteral("FBt_CanAn"))),
      FPc_GetIf(add<PictureBox>(QStringLiteral("FPc_GetIf"))),
      FTm_DspCt(add<Timer>(QStringLiteral("FTm_DspCt"))) {
  setCaption(QStringLiteral(" Trevik for Access VBA"));
  setBorderStyle(0);
  setMinButton(false);
  setMaxButton(false);
  setShowInTaskbar(false);
  setAutoRedraw(true);
  Move(0, 0, 6120, 1890);

  FPc_Title.setBackColor(0xFF8080);
  FPc_Title.setBorderStyle(0);
  FPc_Title.Move(60, 60, 4755, 390);
  FPc_Title.setTag(QStringLiteral("NR"));
  FLb_ProNm.setForeColor(0xFFFFFF);
  FLb_ProNm.setBackStyle(0);
  Meiryo(FLb_ProNm, 9, true, true);
  FLb_ProNm.setAutoSize(true);
  FLb_ProNm.setTag(QStringLiteral("NR"));
  FSp_Line1_0.setBorderColor(0xC0C0C0);
  FSp_Line1_1.setBorderColor(0xFFFFFF);
  FLb_ActMs.setForeColor(0xFF0000);
  FLb_ActMs.setBackStyle(0);
  Meiryo(FLb_ActMs, 9.75);
  FLb_ActMs.setAutoSize(true);
  FLb_ActMs.Move(450, 540);
  FLb_ActMs.setTag(QStringLiteral("NR"));
  FPc_Prog.setBackColor(vb::forms::kSystemColour | 5);  // the window background: the bar's empty part reads white
  FPc_Prog.Move(390, 810, 5370, 270);
  FPc_Prog.setTag(QStringLiteral("NR"));
  FLb_Prog.setBackColor(0xFFFF00);
  FLb_Prog.setVisible(false);
  FLb_MdlNm.setAlignment(1);
  FLb_MdlNm.setBackStyle(0);
  Meiryo(FLb_MdlNm, 9.75);
  FLb_MdlNm.Move(390, 1080, 5355, 345);
  FLb_MdlNm.setTag(QStringLiteral("NR"));
  FLb_Time.setAlignment(1);
  FLb_Time.setBackStyle(0);
  Meiryo(FLb_Time, 9.75);
  FLb_Time.Move(2310, 1395, 2700, 315);
  FLb_Time.setTag(QStringLiteral("NR"));
  FBt_CanAn.setCaption(QStringLiteral("中止"));
  Meiryo(FBt_CanAn, 9.75);
  FBt_CanAn.Move(5100, 1380, 675, 345);
  FPc_GetIf.setAutoSize(true);
  FPc_GetIf.setBorderStyle(0);
  FPc_GetIf.setVisible(false);
  FPc_GetIf.Move(1680, 540);
  FTm_DspCt.setInterval(500);
  FTm_DspCt.setTag(QStringLiteral("1000"));
  FTm_DspCt.setEnabled(false);

  Load.connect([this] { Error_Dis_E(QStringLiteral("Frm_GetIf -> Form_Load"), [this] { Form_Load(); }); });
  Activate.connect([this] { Error_Dis_E(QStringLiteral("Frm_GetIf -> Form_Activate"), [this] { Form_Activate(); }); });
  Unload.connect([this](int& cancel) {
    Error_Dis_E(QStringLiteral("Frm_GetIf -> Form_Unload"), [&] { Form_Unload(cancel); });
  });
  FTm_DspCt.Tick.connect(
      [this] { Error_Dis_E(QStringLiteral("Frm_GetIf -> FTm_DspCt_Timer"), [this] { FTm_DspCt_Timer(); }); });
  FBt_CanAn.Click.connect([this] {
    Error_Dis_E(QStringLiteral("Frm_GetIf -> FBt_CanAn_Click"), [this] { FBt_CanAn_Click(); });
  });
  addProcedure(QStringLiteral("FBt_CanAn_Click"), [this](const QVariantList&) {
    FBt_CanAn_Click();
    return QVariant();
  }, 0);
}

void Frm_GetIf::Form_Load() {
  if (FormSetUp) setUp_ = FormSetUp(*this);
  FPc_Title.Move(0, 0, ScaleWidth());
  FLb_ProNm.setCaption(vb::Trim(Set_Pro_Nam()));
  FLb_ProNm.setLeft(FPc_Title.ScaleWidth() - FLb_ProNm.Width() - 90);
  FSp_Line1_1.setX1(0);
  FSp_Line1_1.setX2(ScaleWidth());
  FSp_Line1_1.setY1(FPc_Title.Height());
  FSp_Line1_1.setY2(FPc_Title.Height());
  FSp_Line1_0.setX1(0);
  FSp_Line1_0.setX2(ScaleWidth());
  FSp_Line1_0.setY1(FPc_Title.Height() + kTwipsPerPixel);
  FSp_Line1_0.setY2(FPc_Title.Height() + kTwipsPerPixel);
  FLb_ActMs.setCaption(QString());
  FLb_MdlNm.setCaption(QString());
  FLb_Time.setCaption(QString());
  if (QImage picture = FPc_GetIf.Picture(); !picture.isNull()) {
    Rev_Picture(picture, vb::forms::toQColor(BackColor()));
    FPc_GetIf.setPicture(picture);
  }
  // Owned by the host's main window when the programmer is looking at it, else by the IDE's.
  using namespace Mod_Main;
  const qintptr owner = MMn_HstWH != 0 && win32::GetForegroundWindow() == MMn_HstWH ? MMn_HstWH : MMn_VBIWH;
  win32::SetWindowLong(hWnd(), win32::GWL_HWNDPARENT, owner);
  if (CentreOver) CentreOver(hWnd(), owner);
  counter_ = 0;
  if (SetTopmost) SetTopmost(*this, true);
}

void Frm_GetIf::Form_Activate() {
  if (ButtonFaces) ButtonFaces(*this);
  Refresh();
}

void Frm_GetIf::Form_Unload(int&) {
  if (SetTopmost) SetTopmost(*this, false);
  setUp_.reset();
  Mod_Ref::MRf_PrgSw = false;
  Mod_Ref::MMn_PrgFm = nullptr;
}

void Frm_GetIf::FTm_DspCt_Timer() {
  counter_ += FTm_DspCt.Interval();
  if (counter_ >= FTm_DspCt.Tag().toInt() && !Mod_Ref::MRf_AnlRn) {
    Ign_Err([this] { Forms::Unload(*this); });
  } else {
    Srv_Links::call(Srv_Links::doEvents);
  }
}

void Frm_GetIf::FBt_CanAn_Click() {
  VB_PLACE("Frm_GetIf -> FBt_CanAn_Click");
  Mod_Ref::FBt_CanAn_Click();  // asks, sets the cancel flag and unloads this window
}

namespace Mod_Ref {
void Use_Frm_GetIf() {
  Forms::Register<Frm_GetIf>(QStringLiteral("Frm_GetIf"));
  SetProgressFactory([] { return std::unique_ptr<ProgressView>(new GetIfView); });
}
}  // namespace Mod_Ref

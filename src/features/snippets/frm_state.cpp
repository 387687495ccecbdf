#include "features/snippets/frm_state.h"

#include "core/services/error_routine.h"
#include "core/services/mod_main.h"
#include "core/services/mod_service.h"
#include "features/snippets/frm_insert.h"
#include "features/snippets/snp_util.h"
#include "platform/forms/basic_controls.h"
#include "platform/forms/picture_box.h"
#include "platform/scripting/vb_string.h"
#include "platform/win32/window_registry.h"
#include "ui/framework/frm_shared.h"
#include "ui/framework/mod_entry.h"
#include "ui/framework/mod_form.h"
#include "ui/framework/tool_form.h"

#include <QEvent>

using namespace vb::forms;
using snp::at;
using snp::si;

namespace Mod_Sta {

QString Cln_Sta_Ttl(const QString& title) {
  QString t = title;
  t.remove(QStringLiteral("\r\n")).remove(u'\t');
  return vb::Trim(t);
}

QString Cln_Sta_Txt(const QString& text) {
  QString t = text;
  t.replace(QStringLiteral("\r\n"), kStaBrk).remove(u'\t');
  t = vb::RTrim(t);
  if (t.endsWith(kStaBrk)) t.chop(kStaBrk.size());
  return t;
}

QString Dsp_Sta_Txt(const QString& entryText) {
  QStringList lines = entryText.split(kStaBrk);
  for (QString& l : lines) l = vb::RTrim(l);
  return lines.join(QStringLiteral("\r\n"));
}

}  // namespace Mod_Sta

namespace {
Frm_Insert* insertWindow() { return dynamic_cast<Frm_Insert*>(Forms::Find(QStringLiteral("Frm_Insert"))); }
}  // namespace

Frm_State::Frm_State() : Form(QStringLiteral("Frm_State")) {
  setTag(QStringLiteral("1901"));
  setBorderStyle(4);
  setShowInTaskbar(false);
  setKeyPreview(true);
  Move(0, 0, 10845, 6060);
  add<Label>(QStringLiteral("FLb_Title")).setCaption(QStringLiteral(" タイトル"));
  add<TextBox>(QStringLiteral("FTx_Title"));
  add<Label>(QStringLiteral("FLb_State")).setCaption(QStringLiteral(" 定型文 "));
  auto& frame = add<PictureBox>(QStringLiteral("FPc_State"));
  frame.setBorderStyle(0);
  add<TextBox>(QStringLiteral("FTx_State"), &frame).setMultiLine(true);
  auto& strip = add<PictureBox>(QStringLiteral("FPc_CmdBt"));
  strip.setBorderStyle(0);
  strip.Move(0, 0, 2700, 480);
  auto& cancel = add<CommandButton>(QStringLiteral("FBt_Cancel"), &strip);
  cancel.setCaption(QStringLiteral("キャンセル"));
  cancel.setCancel(true);
  cancel.Move(60, 60, 1260, 360);
  auto& ok = add<CommandButton>(QStringLiteral("FBt_OK"), &strip);
  ok.setCaption(QStringLiteral("登録(&C)"));
  ok.Move(1380, 60, 1260, 360);
  // Each button's procedure ends its own failure, whether the button or the picture over it (by name) runs it.
  Mod_Form::Wire_Btn_Prc(*this, cancel, QStringLiteral("FBt_Cancel_Click"), [this] { FBt_Cancel_Click(); });
  Mod_Form::Wire_Btn_Prc(*this, ok, QStringLiteral("FBt_OK_Click"), [this] { FBt_OK_Click(); });
  Load.connect([this] { Error_Dis_E(QStringLiteral("Frm_State -> Form_Load"), [this] { Form_Load(); }); });
  Activate.connect([this] { Error_Dis_E(QStringLiteral("Frm_State -> Form_Activate"), [this] { Mod_Entry::Set_Cmd_Img(this); }); });
  QueryUnload.connect([this](int&, int mode) {
    Error_Dis_E(QStringLiteral("Frm_State -> Form_QueryUnload"), [&] { Form_QueryUnload(mode); });
  });
  Unload.connect([this](int&) { Error_Dis_E(QStringLiteral("Frm_State -> Form_Unload"), [this] { Form_Unload(); }); });
  // The window system frames the dialog only once it is shown, and a frame taller than the one its size counts
  // makes the client area lower: the controls follow, so that the buttons at the bottom stay whole.
  Resize.connect([this] { Error_Dis_E(QStringLiteral("Frm_State -> Form_Resize"), [this] { Lay_Controls(); }); });
}

Frm_State::~Frm_State() {
  // A close forced from outside (the owner going away) is a cancel too.
  Mod_Main::MMn_DlgFg = false;
}

void Frm_State::Form_Load() {
  Mod_Main::MMn_DlgFg = true;
  // Owned by the IDE's main window unless the window that opens it gives itself as the owner.
  win32::SetWindowLong(hWnd(), win32::GWL_HWNDPARENT, Mod_Main::MMn_VBIWH);
  setCaption(QStringLiteral(" 定型文の編集"));
  Mod_Entry::Set_Chk_Col(*this, wrappers_);
  auto& text = at<TextBox>(*this, QStringLiteral("FTx_State"));
  snp::Set_Snp_Fnt(text, si().get(store::SI::CodFnt));
  const qint64 back = si().get(store::SI::BkcStT);
  auto& title = at<TextBox>(*this, QStringLiteral("FTx_Title"));
  auto& frame = at<PictureBox>(*this, QStringLiteral("FPc_State"));
  for (Control* c : std::initializer_list<Control*>{&title, &frame, &text}) c->setBackColor(back);
  Lay_Controls();
  if (Frm_Insert* w = insertWindow()) {
    title.setText(w->FVl_Title);
    text.setText(w->FVl_State);
  }
}

bool Frm_State::eventFilter(QObject* watched, QEvent* event) {
  // Centred on its owner as it comes up, before the window system shows it: the owner is known only then.
  if (watched == window() && event->type() == QEvent::Show && !event->spontaneous())
    Error_Dis_E(QStringLiteral("Frm_State -> Form_Show"), [this] {
      Mod_Form::Mov_Frm_Ctr(hWnd(), win32::GetWindowLong(hWnd(), win32::GWL_HWNDPARENT));
    });
  return Form::eventFilter(watched, event);
}

void Frm_State::Lay_Controls() {
  auto& title = at<TextBox>(*this, QStringLiteral("FTx_Title"));
  auto& frame = at<PictureBox>(*this, QStringLiteral("FPc_State"));
  auto& text = at<TextBox>(*this, QStringLiteral("FTx_State"));
  auto& lbTitle = at<Label>(*this, QStringLiteral("FLb_Title"));
  auto& lbState = at<Label>(*this, QStringLiteral("FLb_State"));
  auto& strip = at<PictureBox>(*this, QStringLiteral("FPc_CmdBt"));
  const int W = ScaleWidth(), H = ScaleHeight();
  lbTitle.Move(0, 0, W, lbTitle.Height());
  title.Move(0, lbTitle.Height(), W, title.Height());
  lbState.Move(0, title.Top() + title.Height(), W, lbState.Height());
  const int frameTop = lbState.Top() + lbState.Height();
  frame.Move(0, frameTop, W, std::max(240, H - frameTop - strip.Height()));
  text.Move(60, 60, std::max(120, frame.ScaleWidth() - 120), std::max(120, frame.ScaleHeight() - 120));
  strip.Move(W - strip.Width(), frame.Top() + frame.Height());
}

void Frm_State::FBt_OK_Click() {
  auto& title = at<TextBox>(*this, QStringLiteral("FTx_Title"));
  auto& text = at<TextBox>(*this, QStringLiteral("FTx_State"));
  const QString t = Mod_Sta::Cln_Sta_Ttl(title.Text());
  if (t.isEmpty()) {
    Srv_Dsp_Msg(QStringLiteral("タイトルを入力してください。    "), 3, 0, 0, QString());
    Ign_Err([&] { title.SetFocus(); });
    return;
  }
  QString bare = text.Text();
  bare.remove(QStringLiteral("\r\n")).remove(u'\t');
  if (vb::Trim(bare).isEmpty()) {
    Srv_Dsp_Msg(QStringLiteral("定型文を入力してください。    "), 3, 0, 0, QString());
    Ign_Err([&] { text.SetFocus(); });
    return;
  }
  if (Frm_Insert* w = insertWindow()) {
    w->FVl_Title = t;
    w->FVl_State = Mod_Sta::Cln_Sta_Txt(text.Text());
  }
  confirmed_ = true;
  Forms::Unload(*this);
}

void Frm_State::FBt_Cancel_Click() {
  if (Frm_Insert* w = insertWindow()) {
    w->FVl_Title.clear();
    w->FVl_State.clear();
  }
  Forms::Unload(*this);
}

void Frm_State::Form_QueryUnload(int mode) {
  if (mode != 0) return;
  if (Frm_Insert* w = insertWindow()) {
    w->FVl_Title.clear();
    w->FVl_State.clear();
  }
}

void Frm_State::Form_Unload() {
  // Closed by anything but OK (the program unloading every window after a failure, an owner closing): the window
  // must not store the starting values it handed in, whose line breaks are real ones, not entry form.
  if (!confirmed_)
    if (Frm_Insert* w = insertWindow()) {
      w->FVl_Title.clear();
      w->FVl_State.clear();
    }
  Mod_Main::MMn_DlgFg = false;
  wrappers_.clear();
}

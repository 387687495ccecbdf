/*
 * Asks for a replacement for each word in a shared list and hands the answers back through the
 * same list. Opening copies Src_Eng::MMn_RepWd into paired rows, hides the rows without a word and
 * fits the window's height to the rest. Starting refuses blank answers and a set in which nothing
 * was changed, then overwrites the list and sets MMn_RepOk. Cancelling touches neither, so an
 * earlier answer has to be cleared with reset before the dialog is shown again.
 */
#include "features/search/frm_replace.h"

#include "features/search/src_engine.h"
#include "features/search/src_views.h"

#include "core/services/error_routine.h"
#include "core/services/mod_main.h"
#include "core/services/mod_service.h"
#include "platform/forms/basic_controls.h"
#include "platform/forms/picture_box.h"
#include "platform/scripting/vb_string.h"
#include "platform/win32/window_registry.h"
#include "ui/framework/frm_shared.h"
#include "ui/framework/mod_entry.h"
#include "ui/framework/mod_form.h"
#include "ui/framework/tool_form.h"

#include <QCoreApplication>

using namespace vb::forms;

namespace Src_Rep {

// One word containing a blank switches the separator for the whole list to a bar, so that the
// words can still be told apart. Empty words are skipped, and only blanks are cut from the end:
// "a" and "b" give "a b", while "a b" and "c" give "a b|c|".
QString Join_Words(const QStringList& words) {
  bool blank = false;
  for (const QString& w : words) blank = blank || w.contains(u' ');
  const QChar sep = blank ? u'|' : u' ';
  QString out;
  for (const QString& w : words)
    if (!w.isEmpty()) out += w + sep;
  while (out.endsWith(u' ')) out.chop(1);
  return out;
}

void reset() {
  MMn_RepOk = false;
  MMn_RepSW.clear();
  MMn_RepUd.clear();
  MMn_RepUdSet = false;
}

}  // namespace Src_Rep

Frm_Replace::Frm_Replace() : Form(QStringLiteral("Frm_Replace")) {
  setBorderStyle(4);
  setMinButton(false);
  setMaxButton(false);
  setShowInTaskbar(false);
  setKeyPreview(true);
  setHelpContextID(1310);
  Move(0, 0, 8730, 7770);
  add<Label>(QStringLiteral("Label1")).setCaption(QStringLiteral("置換対象文字列"));
  add<Label>(QStringLiteral("Label2")).setCaption(QStringLiteral("置換後の文字列"));
  find<Label>(QStringLiteral("Label1"))->Move(135, 135, 4200, 270);
  find<Label>(QStringLiteral("Label2"))->Move(4410, 135, 4200, 270);
  auto& left = add<PictureBox>(QStringLiteral("FPc_SrcWd"));
  auto& right = add<PictureBox>(QStringLiteral("FPc_RepWd"));
  // Black behind the rows: the gaps between the rows and beside them draw the grid. The window's styling leaves
  // them black.
  for (PictureBox* p : {&left, &right}) {
    p->setBorderStyle(0);
    p->setBackColor(0);
    p->setTag(QStringLiteral("NR"));
  }
  left.Move(135, 435, 4200, 6690);
  right.Move(4410, 435, 4200, 6675);
  // Rows lie 330 apart but are 315 high, which leaves 15 of the black panel as a grid line: row 2
  // covers 660 to 975 and row 3 starts at 990.
  for (int i = 0; i < Src_Rep::kMaxWords; ++i) {
    auto& s = addElement<TextBox>(QStringLiteral("FTx_SrcWd"), i, &left);
    auto& r = addElement<TextBox>(QStringLiteral("FTx_RepWd"), i, &right);
    for (TextBox* t : {&s, &r}) {
      t->setBorderStyle(0);
      t->Move(0, 330 * i, 4185, 315);
      t->Font().setName(QStringLiteral("Meiryo UI"));
      t->Font().setSize(9.75);
      t->Font().setBold(true);
      t->Font().setCharset(128);
    }
    s.setBackColor(0xD0FFFF);
    s.setTag(QStringLiteral("X"));
    r.GotFocus.connect([&r] {
      r.setSelStart(0);
      r.setSelLength(int(r.Text().size()));
    });
  }
  auto& cancel = add<CommandButton>(QStringLiteral("FBt_Cancel"));
  cancel.setCaption(QStringLiteral("キャンセル"));
  cancel.setCancel(true);
  auto& start = add<CommandButton>(QStringLiteral("FBt_Start"));
  start.setCaption(QStringLiteral("実 行 (&S)"));
  cancel.Move(4410, 7200, 2000, 390);
  start.Move(6610, 7200, 2000, 390);
  // Each button's procedure ends its own failure, whether the button, the picture over it (by name) or the key
  // runs it.
  Mod_Form::Wire_Btn_Prc(*this, cancel, QStringLiteral("FBt_Cancel_Click"), [this] { FBt_Cancel_Click(); });
  const auto run = Mod_Form::Wire_Btn_Prc(*this, start, QStringLiteral("FBt_Start_Click"), [this] { FBt_Start_Click(); });
  Load.connect([this] { Error_Dis_E(QStringLiteral("Frm_Replace -> Form_Load"), [this] { Form_Load(); }); });
  Activate.connect([this] { Mod_Entry::Set_Cmd_Img(this); });
  KeyPress.connect([](int& k) {
    if (k == 13) k = 0;  // Enter never confirms
  });
  // Shift is compared as a whole value, so S works with Ctrl (2) or Alt (4) alone and not with
  // both together (6).
  KeyUp.connect([run](int& k, int shift) {
    if (k == 'S' && (shift == 2 || shift == 4)) run();
  });
  Unload.connect([this](int&) {
    Mod_Main::MMn_DlgFg = false;
    wrappers_.clear();
  });
}

Frm_Replace::~Frm_Replace() = default;

void Frm_Replace::Form_Load() {
  Mod_Main::MMn_DlgFg = true;
  win32::SetWindowLong(hWnd(), win32::GWL_HWNDPARENT, Mod_Main::MMn_VBIWH);
  setCaption(QStringLiteral(" 文字列置換"));
  Mod_Entry::Set_Chk_Col(*this, wrappers_);
  const int kind = Mod_Search::View().MMn_SVwKd;
  int last = 0;
  for (int i = 0; i < Src_Eng::MMn_RepWd.size() && i < Src_Rep::kMaxWords; ++i) {
    find<TextBox>(QStringLiteral("FTx_SrcWd"), i)->setText(Src_Eng::MMn_RepWd[i]);
    auto* r = find<TextBox>(QStringLiteral("FTx_RepWd"), i);
    r->setText(Src_Eng::MMn_RepWd[i]);
    // Unless the view kind is -1, only words whose hit flag is 1 can be edited; the other rows
    // keep their original word and so replace nothing.
    if (kind != -1) r->setEnabled(Src_Eng::MMn_HitFg.value(i) == 1);
    last = i;
  }
  for (int i = 0; i < Src_Rep::kMaxWords; ++i) {
    const bool shown = !find<TextBox>(QStringLiteral("FTx_SrcWd"), i)->Text().isEmpty();
    find<TextBox>(QStringLiteral("FTx_SrcWd"), i)->setVisible(shown);
    find<TextBox>(QStringLiteral("FTx_RepWd"), i)->setVisible(shown);
  }
  auto* left = find<PictureBox>(QStringLiteral("FPc_SrcWd"));
  // Disabling the panel blocks input to all the source boxes inside it at once.
  left->setEnabled(false);
  // The word panels keep their size: the dialog's height, set below, ends them, and the buttons stand on them.
  const auto* lastRow = find<TextBox>(QStringLiteral("FTx_SrcWd"), last);
  // With three words the last row starts at 660, so bottom is 435 + 660 + 315 = 1410. At 15 twips
  // per pixel the buttons then go to 1530 and the window's height becomes 2490.
  const int bottom = left->Top() + lastRow->Top() + lastRow->Height();
  const int twp = int(Frm_Shared::MMn_TwpPY > 0 ? Frm_Shared::MMn_TwpPY : 15);
  for (const char* b : {"FBt_Cancel", "FBt_Start"}) {
    find<CommandButton>(QLatin1String(b))->setTop(bottom + 8 * twp);
    if (auto* image = find<PictureBox>(QStringLiteral("IB_") + QLatin1String(b))) image->setTop(bottom + 8 * twp);
  }
  setHeight(bottom + 72 * twp);
  Mod_Form::Mov_Frm_Ctr(hWnd(), Mod_Main::MMn_VBIWH);
}

void Frm_Replace::FBt_Start_Click() {
  const int n = qMin(int(Src_Eng::MMn_RepWd.size()), Src_Rep::kMaxWords);
  bool changed = false, empty = false;
  for (int i = 0; i < n; ++i) {
    auto* s = find<TextBox>(QStringLiteral("FTx_SrcWd"), i);
    auto* r = find<TextBox>(QStringLiteral("FTx_RepWd"), i);
    if (r->Text() != s->Text()) changed = true;
    // Disabled rows and rows without a source word are exempt, and an answer made only of blanks
    // counts as empty.
    if (r->Enabled() && !s->Text().isEmpty() && vb::Trim(r->Text()).isEmpty()) empty = true;
  }
  auto* first = find<TextBox>(QStringLiteral("FTx_RepWd"), 0);
  if (!changed) {
    Srv_Dsp_Msg(QStringLiteral("置換後の文字列がすべて置換対象文字列と同じです。   "), 3, 0, 0, Name());
    // The first row may be disabled and unable to take the focus, so a failure here is ignored.
    Ign_Err([first] { first->SetFocus(); });
    return;
  }
  if (empty) {
    Srv_Dsp_Msg(QStringLiteral("空文字への置換はサポートしていません。   "), 3, 0, 0, Name());
    Ign_Err([first] { first->SetFocus(); });
    return;
  }
  // The answers are stored before the unload because they are read from the window's own boxes.
  // The old words in the list are lost at this point.
  Src_Rep::MMn_RepOk = true;
  for (int i = 0; i < n; ++i) Src_Eng::MMn_RepWd[i] = find<TextBox>(QStringLiteral("FTx_RepWd"), i)->Text();
  Hide();
  QCoreApplication::processEvents();
  Forms::Unload(*this);
}

void Frm_Replace::FBt_Cancel_Click() { Forms::Unload(*this); }

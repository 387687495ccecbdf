/*
 * Shows one message described by variables of Mod_Main and writes the pressed button's answer back
 * there. The constructor creates the title band, the first text line and three buttons; Form_Load
 * then reads the text, button set, default, icon and owner, and sizes and places the window;
 * Form_Activate plays the sound and sets the focus. Clicks, access letters and Alt or Ctrl with Y
 * or N end in FBt_Buttun_Click, which stores the answer and unloads the form. The variables must
 * be set before loading, and the button set kept until the answer, because the click reads it
 * again.
 */
#include "ui/framework/frm_msgbox.h"

#include "core/services/error_routine.h"
#include "core/services/mod_main.h"
#include "core/services/srv_links.h"
#include "core/services/sub_host.h"
#include "platform/forms/basic_controls.h"
#include "platform/forms/picture_box.h"
#include "platform/scripting/vb_string.h"
#include "platform/win32/clicking_key.h"
#include "platform/win32/sound.h"
#include "platform/win32/system_info.h"
#include "platform/win32/window_registry.h"
#include "ui/framework/frm_shared.h"
#include "ui/framework/mod_apidf.h"
#include "ui/framework/mod_entry.h"
#include "ui/framework/mod_form.h"

#include <vector>

using namespace vb::forms;

namespace {
const QString kMsg = QStringLiteral("FLb_Msg");
const QString kButton = QStringLiteral("FBt_Buttun");

void setFont(Control& c, double size, bool bold = false, bool italic = false) {
  c.Font().setName(QStringLiteral("Meiryo UI"));
  c.Font().setSize(size);
  c.Font().setBold(bold);
  c.Font().setItalic(italic);
  c.Font().setCharset(128);
}
}  // namespace

Frm_MsgBox::Frm_MsgBox() : Form(QStringLiteral("Frm_MsgBox")) {
  setBorderStyle(0);
  setMinButton(false);
  setMaxButton(false);
  setShowInTaskbar(false);
  // Colours are 0x00BBGGRR: this one is red F8, green F8, blue FF, a very pale blue.
  setBackColor(0x00FFF8F8);
  // Sizes are in twips. Form_Load takes this size as the minimum, so a short message keeps it.
  Move(0, 0, 5880, 1950);

  auto& title = add<PictureBox>(QStringLiteral("FPc_Title"));
  title.Move(60, 0, 4755, 315);
  title.setBorderStyle(0);
  title.setBackColor(0x00FF8080);
  title.setTag(QStringLiteral("NR"));
  auto& product = addElement<Label>(QStringLiteral("FLb_ProNm"), 0, &title);
  product.Move(930, 60);
  product.setAutoSize(true);
  product.setBackStyle(0);
  product.setForeColor(0xFFFFFF);
  product.setTag(QStringLiteral("NR"));
  setFont(product, 9, true, true);
  addElement<Line>(QStringLiteral("FSp_Line1"), 0).setBorderColor(0x00C0C0C0);
  addElement<Line>(QStringLiteral("FSp_Line1"), 1).setBorderColor(0x00FFFFFF);
  auto& icon = add<PictureBox>(QStringLiteral("FPc_Icon"));
  icon.Move(270, 480, 720, 720);
  icon.setAutoSize(true);
  icon.setBorderStyle(0);
  // Only the first text line exists from the start. Form_Load loads the further ones as elements
  // 1, 2 and so on, and reads this label's height for the line pitch.
  auto& line0 = addElement<Label>(kMsg, 0);
  line0.Move(1200, 540);
  line0.setAutoSize(true);
  line0.setBackStyle(0);
  setFont(line0, 9.75);
  const QString captions[3] = {QStringLiteral("はい(&Y)"), QStringLiteral("いいえ(&N)"), QStringLiteral("キャンセル")};
  for (int i = 0; i < 3; ++i) {
    auto& b = addElement<CommandButton>(kButton, i);
    b.Move(0, 0, 1335, 435);
    setFont(b, 9.75);
    b.setCaption(captions[i]);
    b.setVisible(i == 0);
    // The index is captured by value, since the loop variable is gone by the time of a click.
    b.Click.connect([this, i] {
      Error_Dis_E(QStringLiteral("Frm_MsgBox -> FBt_Buttun_Click"), [&] { FBt_Buttun_Click(i); });
    });
    // The form's KeyDown calls the same method. A letter used here leaves keyCode at 0, so a
    // second call with it does nothing.
    b.KeyDown.connect([this](int& keyCode, int shift) { pressByLetter(keyCode, shift); });
  }
  auto& bottom = add<PictureBox>(QStringLiteral("FPc_Line"));
  bottom.Move(0, 0, 5880, 30);
  bottom.setBorderStyle(0);
  bottom.setTag(QStringLiteral("NR"));

  // Lets the click be run by name; without an argument it counts as button 0.
  addProcedure(QStringLiteral("FBt_Buttun_Click"), [this](const QVariantList& args) {
    VB_PLACE("Frm_MsgBox -> FBt_Buttun_Click");
    FBt_Buttun_Click(args.isEmpty() ? 0 : args.first().toInt());
    return QVariant();
  });
  Load.connect([this] { Error_Dis_E(QStringLiteral("Frm_MsgBox -> Form_Load"), [this] { Form_Load(); }); });
  Activate.connect(
      [this] { Error_Dis_E(QStringLiteral("Frm_MsgBox -> Form_Activate"), [this] { Form_Activate(); }); });
  KeyDown.connect([this](int& keyCode, int shift) { pressByLetter(keyCode, shift); });
  KeyUp.connect([this](int& keyCode, int shift) {
    Error_Dis_E(QStringLiteral("Frm_MsgBox -> Form_KeyUp"), [&] { Form_KeyUp(keyCode, shift); });
  });
  QueryUnload.connect([this](int& cancel, int mode) {
    Error_Dis_E(QStringLiteral("Frm_MsgBox -> Form_QueryUnload"), [&] { Form_QueryUnload(cancel, mode); });
  });
  Unload.connect([this](int&) { wrappers_.clear(); });
}

Frm_MsgBox::~Frm_MsgBox() = default;

// Button 0 serves as both Yes and OK, so its answer depends on the set: 6 for sets 3 and 4,
// otherwise 1.
int Frm_MsgBox::answerOf(int index, int buttonSet) {
  switch (index) {
    case 0: return buttonSet == 3 || buttonSet == 4 ? 6 : 1;
    case 1: return 7;
    case 2: return 2;
    default: return 0;
  }
}

// Turns a position among the shown buttons into a button index. Set 1 shows {0, 2}, so code 2
// gives place 1 and index 2, the cancel button; set 4 shows {0, 1}, so code 3 gives place 2, which
// is past the end, and falls back to 0.
int Frm_MsgBox::defaultIndex(int deflt, int buttonSet) {
  // The buttons shown, left to right.
  std::vector<int> shown{0};
  if (buttonSet == 4 || buttonSet == 3) shown.push_back(1);
  if (buttonSet == 3 || buttonSet == 1) shown.push_back(2);
  const int place = deflt <= 1 ? 0 : deflt - 1;
  return place < int(shown.size()) ? shown[size_t(place)] : 0;
}

QString Frm_MsgBox::trimLine(QString line) {
  // Under the text comparison a full-width blank equals a blank.
  while (line.size() > 1 && (line.back() == QLatin1Char(' ') || line.back() == QChar(0x3000))) line.chop(1);
  return line;
}

// The order matters: the text fixes the size, the IDE's width may cut it, and only then can the
// buttons, the position and the title band be worked out.
void Frm_MsgBox::Form_Load() {
  Mod_Entry::Set_Chk_Col(*this, wrappers_);
  Mod_ApiDf::Set_Win_Top(hWnd());
  const int W0 = Width(), H0 = Height();
  const int BW = Width() - ScaleWidth(), BH = Height() - ScaleHeight();

  // Each '|' starts a new line. An empty text still gives one empty part, so label 0 always gets
  // its caption.
  const QStringList lines = Mod_Main::MMn_MsgTx.split(QLatin1Char('|'));
  auto* first = find<Label>(kMsg, 0);
  int T = first->Top();
  int M = 0;
  for (int i = 0; i < lines.size(); ++i) {
    Label* label = first;
    if (i > 0) {
      label = static_cast<Label*>(&LoadElement(kMsg, i));
      label->setVisible(true);
      // T is the top of the line above: with a label height of 240, a line at 540 is followed by
      // one at 840.
      label->setTop(int(first->Height() * 1.25 + T));
      label->setAutoSize(true);
    }
    label->setCaption(trimLine(lines.at(i)));
    T = label->Top();
    M = std::max(M, label->Width());
  }
  int CW = std::max(first->Left() + M + 300, W0);
  // 1410 twips below the last line's top hold the button row. A single line at 540 gives 1950,
  // just the design height.
  const int CH = std::max(T + 1410, H0);
  setWidth(BW + CW);
  setHeight(BH + CH);

  win32::RECT ide;
  if (Mod_Main::MMn_VBIWH != 0 && win32::GetWindowRect(Mod_Main::MMn_VBIWH, ide)) {
    const int limit = int(Frm_Shared::MMn_TwpPX * (ide.right - ide.left));
    if (limit > 0 && Width() > limit) {
      setWidth(limit);
      // The buttons go by the window's final width, so that a long line never pushes them out of the window.
      CW = Width() - BW;
    }
  }

  const int set = Mod_Main::MMn_MsgBt;
  // Buttons are placed from the right, the last one first. The step of 1470 is the button width of
  // 1335 plus a gap of 135. At a width of 5880, set 3 puts cancel at 4290, No at 2820 and Yes at
  // 1350.
  int X = CW - 1590;
  const int Y = CH - 660;
  if (set == 3 || set == 1) {
    auto* b = find<CommandButton>(kButton, 2);
    b->setVisible(true);
    b->Move(X, Y);
    X -= 1470;
  }
  if (set == 4 || set == 3) {
    auto* b = find<CommandButton>(kButton, 1);
    b->setVisible(true);
    b->Move(X, Y);
    X -= 1470;
  }
  auto* yes = find<CommandButton>(kButton, 0);
  yes->setVisible(true);
  yes->setCaption(set == 3 || set == 4 ? QStringLiteral("はい(&Y)") : QStringLiteral("Ｏｋ"));
  yes->Move(X, Y);
  // Enter answers with the caller's default button (the first when the box has no such button); Esc with
  // キャンセル, or with the only button of an OK box.
  find<CommandButton>(kButton, defaultIndex(Mod_Main::MMn_MsgDf, set))->setDefault(true);
  find<CommandButton>(kButton, 2)->setCancel(set == 3 || set == 1);
  // A Yes/No box (set 4) has no cancel button at all, so Esc cannot pick an answer there.
  yes->setCancel(set != 3 && set != 1 && set != 4);

  // The IDE's window is the owner unless the caller named a form that is loaded.
  qintptr owner = Mod_Main::MMn_VBIWH;
  if (!Mod_Main::MMn_MsgOw.isEmpty())
    if (Form* f = Mod_Form::loadedForm(Mod_Main::MMn_MsgOw)) owner = f->hWnd();
  // Owned by that window, the box stays in front of it: a modal dialog of the add-in would otherwise hide it.
  if (owner != 0) win32::SetWindowLong(hWnd(), win32::GWL_HWNDPARENT, owner);
  win32::RECT work;
  win32::SystemParametersInfo(win32::SPI_GETWORKAREA, 0, &work, 0);
  // Without an owner the box is centred in the work area.
  win32::RECT orc = work;
  if (owner != 0) win32::GetWindowRect(owner, orc);
  const int w = Mod_Form::roundHalfEven(Width() / Frm_Shared::MMn_TwpPX);
  const int h = Mod_Form::roundHalfEven(Height() / Frm_Shared::MMn_TwpPY);
  // Worked out in pixels: an owner from 100 to 1100 and a box 400 wide give (1000 - 400) / 2 + 100
  // = 400.
  int x = Mod_Form::roundHalfEven((orc.right - orc.left - w) / 2.0 + orc.left);
  if (x < 0) x = 0;
  if (x + w > work.right) x = work.right - w;
  int y = Mod_Form::roundHalfEven((orc.bottom - orc.top - h) / 2.0 + orc.top);
  if (y < 0) y = 0;
  if (y + h > work.bottom) y = work.bottom - h;
  Move(int(x * Frm_Shared::MMn_TwpPX), int(y * Frm_Shared::MMn_TwpPY));

  auto* title = find<PictureBox>(QStringLiteral("FPc_Title"));
  title->Move(0, 0, ScaleWidth());
  auto* product = find<Label>(QStringLiteral("FLb_ProNm"), 0);
  product->setCaption(vb::Trim(Set_Pro_Nam()));
  // Set after the caption, because the label sizes itself to its text and is aligned by its right
  // edge, 150 twips from the band's end.
  product->setLeft(title->ScaleWidth() - product->Width() - 150);
  product->setForeColor(0xFFFFFF);

  auto* upper = find<Line>(QStringLiteral("FSp_Line1"), 1);
  auto* lower = find<Line>(QStringLiteral("FSp_Line1"), 0);
  upper->setX1(0);
  upper->setX2(ScaleWidth());
  upper->setY1(title->Height());
  upper->setY2(title->Height());
  lower->setX1(0);
  lower->setX2(ScaleWidth());
  // The grey line lies one pixel below the white one.
  lower->setY1(upper->Y1() + int(Frm_Shared::MMn_TwpPY));
  lower->setY2(lower->Y1());

  // The picture's resource number is the icon code plus 10, so code 3 takes 13; its white pixels
  // become the window's background colour.
  auto* icon = find<PictureBox>(QStringLiteral("FPc_Icon"));
  // Code 0 and codes above 4 have no picture: the window shows no icon for them.
  if (Mod_Main::MMn_MsgIc >= 1 && Mod_Main::MMn_MsgIc <= 4)
    Mod_ApiDf::Rev_Image(Mod_Main::MMn_MsgIc + 10, *icon, 0xFFFFFF, BackColor());
  else
    icon->setVisible(false);

  find<PictureBox>(QStringLiteral("FPc_Line"))->Move(0, Height() - 30, ScaleWidth());
}

void Frm_MsgBox::Form_Activate() {
  static const char* const aliases[] = {"SystemHand", "SystemQuestion", "SystemExclamation", "SystemAsterisk"};
  const int ic = Mod_Main::MMn_MsgIc;
  if (ic >= 1 && ic <= 4) win32::PlaySound(QString::fromLatin1(aliases[ic - 1]), 0, 1);
  Srv_Links::call(Srv_Links::setMousePointer, 1);
  Mod_Entry::Set_Cmd_Img(this);
  // The keyboard is on the default button, as in the system's box.
  for (int i = 0; i < 3; ++i)
    if (auto* b = find<CommandButton>(kButton, i); b && b->Default() && b->Visible()) b->SetFocus();
}

void Frm_MsgBox::FBt_Buttun_Click(int index) {
  const int answer = answerOf(index, Mod_Main::MMn_MsgBt);
  // An index without an answer leaves the earlier result as it is, but the window still closes.
  if (answer != 0) Mod_Main::MMn_MsgRs = answer;
  Forms::Unload(*this);
}

void Frm_MsgBox::Form_KeyUp(int& keyCode, int shift) {
  // Alt (4) or Ctrl (2) must be held alone; both together, or either with Shift, is ignored.
  if (shift != 4 && shift != 2) return;
  int index = -1;
  if (keyCode == 89) index = 0;
  if (keyCode == 78) index = 1;
  // The keys answer whatever buttons show: Alt+N on an OK box answers "No" (7), which its callers ignore.
  if (index >= 0) FBt_Buttun_Click(index);
}

// A button's access letter typed alone presses it, as in a dialog box of the system: the window holds no text box
// that would take the letter. The letter's release is the button's too, so it reaches no window behind.
void Frm_MsgBox::pressByLetter(int& keyCode, int shift) {
  if (shift != 0 || keyCode < 'A' || keyCode > 'Z') return;
  for (int i = 0; i < 3; ++i) {
    auto* b = find<CommandButton>(kButton, i);
    // Hidden buttons are passed over, so a plain N does nothing on an OK box, unlike Alt+N in
    // Form_KeyUp.
    if (!b || !b->Visible() || !b->Enabled()) continue;
    const QString caption = b->Caption();
    const qsizetype amp = caption.indexOf(QLatin1Char('&'));
    // In "はい(&Y)" the '&' is at 3 and the letter at 4. A caption without '&' matches no key.
    if (amp < 0 || amp + 1 >= caption.size() || caption.at(amp + 1).toUpper() != QChar(keyCode)) continue;
    // Kept before keyCode is cleared, as the next call still needs the letter.
    const int letter = keyCode;
    keyCode = 0;
    win32::noteClickingKey(QKeyCombination(Qt::Key(letter)));  // a letter's virtual key is its Qt key
    Error_Dis_E(QStringLiteral("Frm_MsgBox -> FBt_Buttun_Click"), [&] { FBt_Buttun_Click(i); });
    // The click has unloaded the window, so the loop must not go on to its other buttons.
    return;
  }
}

void Frm_MsgBox::Form_QueryUnload(int& cancel, int unloadMode) {
  // Closing from the control menu is refused; the unload that a button starts goes through.
  if (unloadMode == vbFormControlMenu) cancel = 1;
}

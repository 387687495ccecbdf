/*
 * Turns a plain form into the framework's flat look and keeps its image buttons up to date. At
 * load Set_Chk_Col adds the auxiliary controls, lays a picture with a caption label over the
 * command buttons, sets colours and fonts, and binds the wrappers into the list its caller owns.
 * The command buttons stay underneath as the model: later calls of Set_Cmd_Img copy their state to
 * the pictures and paint the face that fits the pointer. The parts find each other by name alone,
 * through prefixes such as IB_ and LB_, so renaming a control breaks the link. Set_Frame and
 * Drw_Frame build flat boxes and borders from extra controls in the same way.
 */
#include "ui/framework/mod_entry.h"

#include "core/hooks/hook_state.h"
#include "core/services/mod_main.h"
#include "platform/forms/bars.h"
#include "platform/forms/basic_controls.h"
#include "platform/forms/form.h"
#include "platform/forms/image_list.h"
#include "platform/forms/list_view.h"
#include "platform/forms/picture_box.h"
#include "platform/forms/resources.h"
#include "platform/forms/rich_text_box.h"
#include "platform/forms/tree_view.h"
#include "platform/scripting/place_guard.h"
#include "platform/win32/input_state.h"
#include "platform/win32/system_info.h"
#include "platform/win32/window_registry.h"
#include "ui/framework/frm_shared.h"
#include "ui/framework/frm_util.h"
#include "ui/framework/mod_apidf.h"
#include "ui/framework/mod_form.h"

using namespace vb::forms;

namespace Mod_Entry {

namespace {
// The kSystemColour bit marks the low part as a system colour index, not an RGB value; Set_Cmd_Img
// relies on this to tell the two apart.
constexpr qint64 kWindowText = kSystemColour | 8;
constexpr qint64 kButtonText = kSystemColour | 18;

// The tag NR lets a control keep its own font size and, for labels, pictures, frames and option
// buttons, its own background. Font name and character set are applied regardless.
bool isNR(const Control& c) { return c.Tag() == QLatin1String("NR"); }

// Index 1 with the separator "_" gives "_1"; a control outside an index array gives an empty
// string, so its name stays as it is.
QString arraySuffix(const Control& c, const QString& separator) {
  return c.IsArrayElement() ? separator + QString::number(c.Index()) : QString();
}

// Controls whose widget takes no font (menus, timers, image lists, lines, shapes, scroll bars).
bool takesFont(Control& c) {
  return c.widget() && !dynamic_cast<Menu*>(&c) && !dynamic_cast<Timer*>(&c) && !dynamic_cast<ImageList*>(&c) &&
         !dynamic_cast<Line*>(&c) && !dynamic_cast<Shape*>(&c) && !dynamic_cast<FlatScrollBar*>(&c);
}
}  // namespace

// The factories return wrappers not yet tied to a control; bind below does that through ISetup.
std::unique_ptr<Cls_Form> En_GenForm() { return std::make_unique<Cls_Form>(); }
std::unique_ptr<Cls_TxTBx> En_GenTxtBx() { return std::make_unique<Cls_TxTBx>(); }
std::unique_ptr<Cls_CmdBt> En_GenCmdBt() { return std::make_unique<Cls_CmdBt>(); }
std::unique_ptr<Cls_Label> En_GenLabel() { return std::make_unique<Cls_Label>(); }
std::unique_ptr<Cls_PicBx> En_GenPicBx() { return std::make_unique<Cls_PicBx>(); }
std::unique_ptr<Cls_Menu> En_GenMenu() { return std::make_unique<Cls_Menu>(); }
std::unique_ptr<Cls_LstVw> En_GenLstVw() { return std::make_unique<Cls_LstVw>(); }
std::unique_ptr<Cls_StsBr> En_GenStsBr() { return std::make_unique<Cls_StsBr>(); }
std::unique_ptr<Cls_TreVw> En_GenTreVw() { return std::make_unique<Cls_TreVw>(); }
std::unique_ptr<Cls_TolBr> En_GenTolBr() { return std::make_unique<Cls_TolBr>(); }
std::unique_ptr<Cls_CmbBX> En_GenCmbBx() { return std::make_unique<Cls_CmbBX>(); }
std::unique_ptr<Cls_FSBar> En_GenFSBar() { return std::make_unique<Cls_FSBar>(); }
std::unique_ptr<Cls_RTxBx> En_GenRTxBx() { return std::make_unique<Cls_RTxBx>(); }

namespace {
template <class W, class C>
void bind(Wrappers& wrappers, std::unique_ptr<W> w, C& control) {
  // Set up before it is stored: if ISetup throws, the wrapper is destroyed and the list holds no
  // half-bound entry.
  w->ISetup(control);
  wrappers.push_back(std::move(w));
}

// The first matching type wins. A frame gets no wrapper but is redrawn flat, which adds controls
// to its form; types without a branch, such as check boxes, are left alone.
void bindWrapper(Wrappers& wrappers, Control& c) {
  if (auto* x = dynamic_cast<TextBox*>(&c))
    bind(wrappers, En_GenTxtBx(), *x);
  else if (auto* x = dynamic_cast<CommandButton*>(&c)) {
    bind(wrappers, En_GenCmdBt(), *x);
    if (x->Name() == QLatin1String("FBt_Erase")) {
      // Parked far left of the form and behind the rest instead of being hidden. Set_Chk_Col skips
      // this button too when it makes the image buttons.
      x->Move(-10000, 0);
      x->ZOrder(1);
    }
  } else if (auto* x = dynamic_cast<Label*>(&c)) {
    bind(wrappers, En_GenLabel(), *x);
    // Labels become transparent so that the surface behind shows through, except those that must
    // keep a background of their own.
    if (!isNR(*x) && x->Name() != QLatin1String("FLb_Prog")) x->setBackStyle(0);
  } else if (auto* x = dynamic_cast<PictureBox*>(&c))
    bind(wrappers, En_GenPicBx(), *x);
  else if (auto* x = dynamic_cast<Menu*>(&c))
    bind(wrappers, En_GenMenu(), *x);
  else if (auto* x = dynamic_cast<ListView*>(&c))
    bind(wrappers, En_GenLstVw(), *x);
  else if (auto* x = dynamic_cast<StatusBar*>(&c))
    bind(wrappers, En_GenStsBr(), *x);
  else if (auto* x = dynamic_cast<TreeView*>(&c))
    bind(wrappers, En_GenTreVw(), *x);
  else if (auto* x = dynamic_cast<Toolbar*>(&c))
    bind(wrappers, En_GenTolBr(), *x);
  else if (auto* x = dynamic_cast<ComboBox*>(&c))
    bind(wrappers, En_GenCmbBx(), *x);
  else if (auto* x = dynamic_cast<FlatScrollBar*>(&c))
    bind(wrappers, En_GenFSBar(), *x);
  else if (auto* x = dynamic_cast<RichTextBox*>(&c))
    bind(wrappers, En_GenRTxBx(), *x);
  else if (auto* x = dynamic_cast<Frame*>(&c))
    Set_Frame(*x);
}

// Visibility is left to the caller, which sets it explicitly after the other properties.
PictureBox& addPicture(Form& form, const QString& name, Control* container = nullptr) {
  auto& p = form.Controls.Add<PictureBox>(name, container);
  p.setTabStop(false);
  p.setBorderStyle(0);
  return p;
}
}  // namespace

// Meant for one run per load, since it adds its controls without looking for existing ones. The
// order matters: auxiliary controls and image buttons come first so that the styling pass covers
// them as well, and the faces come last.
void Set_Chk_Col(Form& form, Wrappers& wrappers) {
  VB_PLACE("Mod_Entry -> Set_Chk_Col");
  const qint64 winBC = frm::sys().get(store::SI::WinBC);
  form.setKeyPreview(true);
  MMn_BakCl = winBC;
  // Frm_Snippet keeps its own colour, and its pictures and frames follow that one, because the
  // styling pass reads the colour back from the form.
  if (form.Name() != QLatin1String("Frm_Snippet")) form.setBackColor(MMn_BakCl);

  auto& bitmap = addPicture(form, QStringLiteral("FPc_BitMap"));
  bitmap.setAutoRedraw(true);
  bitmap.setAutoSize(true);
  bitmap.setVisible(false);

  const bool sizable = form.BorderStyle() == 2;
  if (sizable && form.find<Toolbar>(QStringLiteral("FTb_FncBt"))) {
    const bool menus = frm::sys().get(store::SI::WinDs1) == 1;
    for (const QString& n : {QStringLiteral("FMn_Func"), QStringLiteral("FMn_Window"), QStringLiteral("FMn_Help")})
      if (auto* m = form.find<Menu>(n)) m->setVisible(menus);
    auto& fight = addPicture(form, QStringLiteral("FPc_Fight"));
    fight.setAutoRedraw(true);
    fight.setAutoSize(true);
    // White in the resource picture is swapped for the window colour, so the picture blends into
    // the form.
    Mod_ApiDf::Rev_Image(7, fight, vbRGB(255, 255, 255), winBC);
    fight.setVisible(true);
    auto& corner = addPicture(form, QStringLiteral("FPc_Coner"));
    corner.setBackColor(winBC);
    corner.setVisible(true);
    auto& c1 = addPicture(form, QStringLiteral("FPc_Coner1"), &corner);
    c1.setBackColor(vbRGB(160, 160, 160));
    // Without this tag the styling pass below would paint the line in the window colour and it
    // would disappear.
    c1.setTag(QStringLiteral("NR"));
    c1.setHeight(15);
    c1.setVisible(true);
    auto& c2 = addPicture(form, QStringLiteral("FPc_Coner2"), &corner);
    c2.setBackColor(vbRGB(255, 255, 255));
    c2.setTag(QStringLiteral("NR"));
    c2.setHeight(15);
    c2.setVisible(true);
    auto& park = form.Controls.Add<TextBox>(QStringLiteral("FTx_FMove"), &corner);
    park.setTabStop(false);
    park.setBorderStyle(0);
    park.setTop(15);
    park.setBackColor(winBC);
    park.setVisible(true);
  }
  if (sizable && form.find<StatusBar>(QStringLiteral("FSb_Info"))) {
    for (const QString& n : {QStringLiteral("FPc_SbMdl"), QStringLiteral("FPc_SbMem")}) {
      auto& p = addPicture(form, n);
      p.setAutoRedraw(true);
      p.setAutoSize(true);
      p.setVisible(false);
    }
  }

  // Drops the wrappers of an earlier set-up before new ones are bound; the form's own wrapper is
  // the first in the list.
  wrappers.clear();
  bind(wrappers, En_GenForm(), form);

  for (Control* c : form.Controls.all()) {
    auto* button = dynamic_cast<CommandButton*>(c);
    if (!button || button->Name() == QLatin1String("FBt_Erase")) continue;
    // Element 1 of FBt_Diff gets the picture IB_FBt_Diff_1 and the label LB_FBt_Diff_1;
    // Set_Cmd_Img takes these names apart again to find the button.
    const QString rest = button->Name() + arraySuffix(*button, QStringLiteral("_"));
    // Shares the button's container, so the button's coordinates hold for the picture unchanged.
    // Its visibility is not set here: Set_Cmd_Img copies it from the button.
    auto& pic = form.Controls.Add<PictureBox>(QStringLiteral("IB_") + rest, button->Container());
    pic.Move(button->Left(), button->Top(), button->Width(), button->Height());
    pic.setBorderStyle(0);
    pic.setAutoRedraw(true);
    pic.setTabStop(false);
    pic.ZOrder(0);
    auto& label = form.Controls.Add<Label>(QStringLiteral("LB_") + rest, &pic);
    label.setVisible(true);
    label.setAutoSize(true);
    label.setBackStyle(0);
    label.setCaption(button->Caption());
    // Only a first placement: the caption has sized the label by now, but the styling pass may
    // still change its font, and Set_Cmd_Img centres it again.
    label.Move((pic.Width() - label.Width()) / 2, (pic.Height() - label.Height()) / 2);
  }

  const qint64 windowColour = form.BackColor();
  for (Control* c : form.Controls.all()) {
    const QString& name = c->Name();
    if (name == QLatin1String("FSb_Info") || name == QLatin1String("FLb_Status")) c->setForeColor(kButtonText);
    // Only controls for text, lists and trees stay in the tab order; combo boxes and buttons leave
    // it too.
    if (!dynamic_cast<TextBox*>(c) && !dynamic_cast<RichTextBox*>(c) && !dynamic_cast<ListView*>(c) &&
        !dynamic_cast<TreeView*>(c))
      c->setTabStop(false);
    if (takesFont(*c)) {
      if (name == QLatin1String("FSb_Info") && dynamic_cast<StatusBar*>(c)) c->Font().setBold(true);
      c->Font().setName(Frm_Shared::MMn_SysFN);
      c->Font().setCharset(Frm_Shared::MMn_SysCS);
      if (!isNR(*c)) {
        // Entry controls take the size MMn_FixFS, the others MMn_SysFS.
        const bool entry = dynamic_cast<TextBox*>(c) || dynamic_cast<ComboBox*>(c) || dynamic_cast<ListBox*>(c);
        c->Font().setSize(entry ? Frm_Shared::MMn_FixFS : Frm_Shared::MMn_SysFS);
      }
    }
    if (auto* p = dynamic_cast<PictureBox*>(c)) {
      // A picture in this light yellow keeps it, as do those tagged NR and FPc_Prog. The named
      // cases below then override whatever was set here.
      if (!isNR(*p) && p->BackColor() != vbRGB(255, 255, 192) && name != QLatin1String("FPc_Prog"))
        p->setBackColor(windowColour);
      if (name == QLatin1String("FPc_Split")) {
        p->ZOrder(0);
        p->setAppearance(1);
        p->setBackColor(windowColour);
      } else if (name == QLatin1String("FPc_Status")) {
        p->setBackColor(win32::GetSysColor(win32::COLOR_BTNFACE));
      } else if (name == QLatin1String("FPc_Line")) {
        p->setBackColor(vbRGB(192, 192, 192));
      }
    } else if (auto* f = dynamic_cast<Frame*>(c)) {
      if (!isNR(*f)) f->setBackColor(windowColour);
    } else if (auto* o = dynamic_cast<OptionButton*>(c)) {
      if (!isNR(*o)) {
        o->setAppearance(0);
        o->setBackColor(windowColour);
      }
    } else if (auto* k = dynamic_cast<CheckBox*>(c)) {
      // Unlike option buttons, check boxes are recoloured even when tagged NR.
      k->setAppearance(0);
      k->setBackColor(windowColour);
    } else if (auto* s = dynamic_cast<StatusBar*>(c)) {
      s->setBackColor(windowColour);
    }
    // Elements of index arrays get no wrapper here, and so also miss what bindWrapper does
    // besides: transparent labels and flat frames.
    if (!c->IsArrayElement()) bindWrapper(wrappers, *c);
  }
  // Shows the first faces, but only if the window is already in front or is the message box;
  // otherwise they wait for a later call.
  Set_Cmd_Img(&form);
}

// --- image-button faces -------------------------------------------------------------------------------------------

namespace {
// The window is in front, also while one of its own drop-down lists or pop-up menus is open: such a list takes the
// foreground here, where the system it stands in for leaves the foreground with the window.
bool inFront(const Form& form) {
  const qintptr front = win32::GetForegroundWindow();
  if (front == form.hWnd()) return true;
  const QWidget* w = win32::WindowRegistry::instance().widgetOf(front);
  // The popup test keeps out ordinary dialogs, which may also be owned by the form but do cover it
  // as the front window.
  return w && w->windowType() == Qt::Popup && win32::GetWindow(front, win32::GW_OWNER) == form.hWnd();
}
}  // namespace

// Given a form, refreshes that one; given null, looks for the form under the pointer. Properties
// are compared before they are written, so repeated calls on an unchanged window repaint nothing.
void Set_Cmd_Img(Form* form) {
  VB_PLACE("Mod_Entry -> Set_Cmd_Img");
  if (!form && Forms::Count() == 0) return;
  win32::POINT pt;
  win32::GetCursorPos(pt);
  qintptr under = win32::WindowFromPoint(pt);
  Form* target = form;
  if (!target) {
    // While both flags are set the message box is chosen wherever the pointer is.
    if (Mod_Main::MMn_MsgFg && Mod_Main::MMn_ConFg) target = Mod_Form::loadedForm(QStringLiteral("Frm_MsgBox"));
    if (!target) {
      const qintptr root = win32::GetAncestor(under, win32::GA_ROOT);
      for (Form* f : Forms::All())
        if (f->hWnd() == root) {
          target = f;
          break;
        }
    }
    if (!target) {
      // Second attempt, by position within each window: with the pointer at (510, 320) and a
      // window at (500, 300), the point asked for is (10, 20). The child found replaces `under`,
      // so the hover test below uses it.
      for (Form* f : Forms::All()) {
        win32::RECT r;
        win32::GetWindowRect(f->hWnd(), r);
        const qintptr child = win32::ChildWindowFromPoint(f->hWnd(), {pt.x - r.left, pt.y - r.top});
        if (child != 0) {
          target = f;
          under = child;
          break;
        }
      }
    }
    if (!target) return;
  }
  // Windows behind others keep their last faces; the message box is refreshed even when it is not
  // in front.
  if (target->Name() != QLatin1String("Frm_MsgBox") && !inFront(*target)) return;

  // A negative key state means the button is held down.
  const bool leftDown = win32::GetKeyState(win32::VK_LBUTTON) < 0;
  for (Control* c : target->Controls.all()) {
    if (auto* o = dynamic_cast<OptionButton*>(c)) {
      o->setTabStop(false);
      continue;
    }
    auto* pic = dynamic_cast<PictureBox*>(c);
    if (!pic || !pic->Name().startsWith(QLatin1String("IB_"))) continue;
    const QString key = pic->Name().mid(3);
    // "FBt_Diff_1" splits into FBt_Diff and 1 and is looked up as an array element; with index -1
    // the whole key is the button's name.
    const Mod_Form::CBtName split = Mod_Form::splitButtonName(key);
    auto* button = split.index >= 0 ? target->find<CommandButton>(split.name, split.index)
                                    : target->find<CommandButton>(key);
    auto* label = target->find<Label>(QStringLiteral("LB_") + key);
    // An image button with its command button or label missing ends the whole pass with an error.
    if (!button || !label) throw vb::Error(ErrNoSuchControl, pic->Name());

    // Only the position follows the button; the picture keeps the size it was given at set-up.
    if (pic->Left() != button->Left() || pic->Top() != button->Top()) {
      pic->Move(button->Left(), button->Top());
      pic->ZOrder(0);
    }
    if (pic->Visible() != button->Visible()) pic->setVisible(button->Visible());
    if (pic->Enabled() != button->Enabled()) pic->setEnabled(button->Enabled());
    if (pic->ToolTipText() != button->ToolTipText()) pic->setToolTipText(button->ToolTipText());

    // 702 is pressed, 701 hovered, 703 idle and 704 disabled. 0 means no painting while MPs_FSBDn
    // is set.
    int face = 0;
    if (!Mod_Post::MPs_FSBDn) {
      // The caption label draws on the picture, so the pointer over it is over the picture.
      const bool hover = under != 0 && (under == pic->hWnd() || under == label->hWnd());
      if (hover && pic->Enabled())
        face = leftDown ? 702 : 701;
      else
        face = pic->Enabled() ? 703 : 704;
    }
    // The picture's tag holds the face painted last, so a face is painted only when it changes.
    if (face != 0 && QString::number(face) != pic->Tag())
      pic->PaintPicture(LoadResPicture(face), 0, 0, pic->Width(), pic->Height());

    // Caption and font size go first because the label sizes itself to them, and the centring
    // below needs the final width.
    if (label->Caption() != button->Caption()) label->setCaption(button->Caption());
    if (label->Font().Size() != button->Font().Size()) label->Font().setSize(button->Font().Size());
    if (label->ToolTipText() != button->ToolTipText()) label->setToolTipText(button->ToolTipText());
    // A non-zero number in the button's tag fixes the caption's left edge: "120" puts it at 120.
    // An empty or non-numeric tag reads as 0 and centres it, so a label 400 wide on a picture 1200
    // wide starts at 400.
    const int offset = button->Tag().toInt();
    const int left = offset != 0 ? offset : (pic->Width() - label->Width()) / 2;
    const int top = (pic->Height() - label->Height()) / 2;
    if (label->Left() != left || label->Top() != top) label->Move(left, top);
    // The button's own background is covered by the picture, so it serves as the caption's colour.
    // Only plain RGB values count; a system colour falls back to window text.
    const qint64 fore = button->BackColor() >= 0 && button->BackColor() < kSystemColour ? button->BackColor() : kWindowText;
    if (label->ForeColor() != fore) label->setForeColor(fore);
    // Face 0 is stored as well, so the first pass after MPs_FSBDn is cleared differs from the tag
    // and repaints.
    if (pic->Tag() != QString::number(face)) pic->setTag(QString::number(face));
  }
}

// --- flat frames and borders --------------------------------------------------------------------------------------

void Set_Frame(Frame& f) {
  // The frame's index is appended without a separator, and the label lies inside the picture,
  // which becomes the title box.
  VB_PLACE("Mod_Entry -> Set_Frame");
  Form& form = f.Parent();
  const QString key = f.Name() + arraySuffix(f, QString());
  auto& shape = form.Controls.Add<Shape>(QStringLiteral("SP") + key, &f);
  auto& pic = form.Controls.Add<PictureBox>(QStringLiteral("PB") + key, &f);
  auto& label = form.Controls.Add<Label>(QStringLiteral("LB") + key, &pic);
  label.setAutoSize(true);
  label.Font().setName(f.Font().Name());
  label.Font().setSize(9);
  label.Font().setBold(f.Font().Bold());
  label.setCaption(f.Caption());
  label.setForeColor(kWindowText);
  label.setBackColor(f.BackColor());
  label.setAppearance(0);
  label.setBorderStyle(1);
  label.setVisible(true);
  pic.setAppearance(0);
  pic.setBorderStyle(0);
  // Right-aligned with a gap of 90 twips: a frame 3000 wide with a label 600 wide puts the title
  // at 2310. The label must have its font and caption by now, as its size is used.
  pic.Move(f.Width() - label.Width() - 90, 0, label.Width(), label.Height());
  pic.setTabStop(false);
  pic.setVisible(true);
  shape.setBorderWidth(1);
  shape.setBorderStyle(6);
  shape.setBorderColor(vbRGB(0, 128, 192));
  // Lets the box's top line run through the middle of the title: a label 195 high gives 90. The
  // height shrinks by the same amount, so the bottom edge stays on the frame's.
  const int y = (label.Height() - 15) / 2;
  shape.Move(0, y, f.Width(), f.Height() - y);
  shape.setVisible(true);
  f.setBorderStyle(0);
  // A frame without its border shows no caption of its own either: the title box carries it.
  if (QWidget* w = f.widget()) w->setStyleSheet(w->styleSheet() + QStringLiteral(" QGroupBox::title{color:transparent;}"));
}

// A side in the background colour blends into the window, one in the control's colour extends the
// control. Mode 1 keeps only the left side in the control's colour, mode 2 left and right, mode 8
// none; mode -1 hides the strips.
StripColours stripColours(int mode, qint64 control, qint64 background) {
  const qint64 c = control, b = background;
  switch (mode) {
    case 1: return {{c, b, b, b}, true};
    case 2: return {{c, c, b, b}, true};
    case 8: return {{b, b, b, b}, true};
    case -1: return {{c, c, c, c}, false};
    default: return {{c, c, c, c}, true};
  }
}

// Lays four thin pictures on the form over the control's edges. They are created at the first call
// and found by name afterwards, so a further call moves and recolours the same strips.
void Drw_Frame(Control& control, int mode) {
  VB_PLACE("Mod_Entry -> Drw_Frame");
  const int px = win32::TwipsPerPixelX();
  Form& form = control.Parent();
  const int k = dynamic_cast<ComboBox*>(&control) ? 1 : 0;
  const QString key = control.Name() + arraySuffix(control, QString());
  MMn_BakCl = frm::sys().get(store::SI::WinBC);
  const StripColours colours = stripColours(mode, control.BackColor(), MMn_BakCl);

  win32::RECT wr, cr;
  // Measured on the screen because the control may sit inside a container, while the strips lie
  // directly on the form.
  win32::GetWindowRect(form.hWnd(), wr);
  win32::GetWindowRect(control.hWnd(), cr);
  const int wp = control.Width() / px, hp = control.Height() / px;
  int dx = 0, dy = 0;
  for (int i = 0; i < 4; ++i) {
    auto* strip = form.find<PictureBox>(key + QString::number(i));
    if (!strip) {
      strip = &form.Controls.Add<PictureBox>(key + QString::number(i));
      strip->Move(0, 0, 15, 15);
    }
    // Strip 0 must come first: placed at the form's origin, it shows how far that lies from the
    // window's corner. With the window at (100, 100), the strip at (108, 130) and the control at
    // (158, 180), the offset is (8, 30) and dx and dy are both 50, which the other strips reuse.
    if (i == 0) {
      strip->Move(0, 0);
      win32::RECT sr;
      win32::GetWindowRect(strip->hWnd(), sr);
      const int offX = sr.left - wr.left, offY = sr.top - wr.top;
      dx = cr.left - wr.left - offX;
      dy = cr.top - wr.top - offY;
    }
    int l = dx, t = dy, w = 2, h = hp;
    if (i == 1) {
      // The right strip is one pixel wider on a combo box: at a width of 100 it starts at 97 and
      // is 3 wide, elsewhere at 98 and 2 wide.
      l = dx + wp - (k + 2);
      w = k + 2;
    } else if (i == 2) {
      w = wp;
      h = 2;
    } else if (i == 3) {
      t = dy + hp - 2;
      w = wp;
      h = 2;
    }
    // The sums above are in pixels; Move takes twips.
    strip->Move(l * px, t * px, w * px, h * px);
    strip->setBackColor(colours.colour[i]);
    strip->setBorderStyle(0);
    strip->setTabStop(false);
    strip->ZOrder(0);
    // Mode -1 only hides the strips, so a later call with another mode can show them again.
    strip->setVisible(colours.visible);
  }
}

}  // namespace Mod_Entry

/*
 * Ties the events of a window's controls to the shared routines of the framework. Each wrapper's
 * ISetup keeps a guarded pointer to its control, and those with work to do subscribe handlers that
 * run under Error_Dis_E. From there control goes to the image-button dispatch, to the menu and
 * toolbar dispatchers below, or to a link filled in by another layer. Mouse and focus handlers
 * also leave flags in Frm_Shared for code that runs after them. A second ISetup on the same
 * wrapper would add a second set of handlers, as the earlier subscriptions end only with the
 * wrapper.
 */
#include "ui/framework/control_wrappers.h"

#include "core/analysis/mod_ref.h"
#include "core/hooks/window_services.h"
#include "core/services/error_routine.h"
#include "core/services/mod_main.h"
#include "core/services/ref_registers.h"
#include "core/services/mod_service.h"
#include "core/services/srv_links.h"
#include "core/services/sub_ide.h"
#include "core/services/sub_position.h"
#include "platform/forms/bars.h"
#include "platform/forms/basic_controls.h"
#include "platform/forms/form.h"
#include "platform/forms/list_view.h"
#include "platform/forms/picture_box.h"
#include "platform/forms/rich_text_box.h"
#include "platform/forms/tree_view.h"
#include "platform/vbe/code_pane.h"
#include "platform/vbe/vbe.h"
#include "platform/win32/sound.h"
#include "ui/framework/frm_shared.h"
#include "ui/framework/frm_util.h"
#include "ui/framework/mod_apidf.h"
#include "ui/framework/mod_entry.h"
#include "ui/framework/mod_form.h"

using namespace vb::forms;

namespace Mod_Entry {

// Runs the disconnects that keep() gathered. The handlers hold `this`, so they must not outlive
// the wrapper; each disconnect first checks that the control still exists, because the event is a
// member of it.
Cls_Base::~Cls_Base() {
  for (auto& u : undo_) u();
}

Cls_Form& Cls_Form::ISetup(Form& form) {
  my_Form = &form;
  return *this;
}

// --- command button: the hidden cancel button closes its window ---------------------------------------------------

Cls_CmdBt& Cls_CmdBt::ISetup(CommandButton& button) {
  my_CmdBtn = &button;
  subscribe(&button, button.Click, [this] {
    Error_Dis_E(QStringLiteral("Cls_CmdBt -> my_CmdBtn_Click"), [this] { my_CmdBtn_Click(); });
  });
  return *this;
}

// Acts only for a button named FBt_Erase. The window's own FBt_Erase_Click is tried first, and
// when tryStep answers true the matter ends there; otherwise the window is closed here. Frm_Search
// is only hidden and so stays loaded, while other windows are unloaded.
void Cls_CmdBt::my_CmdBtn_Click() {
  if (!my_CmdBtn || my_CmdBtn->Name() != QLatin1String("FBt_Erase")) return;
  Form* form = &my_CmdBtn->Parent();
  if (frm::tryStep([form] { form->CallByName(QStringLiteral("FBt_Erase_Click")); })) return;
  frm::tryStep([form] {
    if (form->Name() == QLatin1String("Frm_Search"))
      form->Hide();
    else
      Forms::Unload(*form);
  });
}

// --- labels and pictures forward to the image-button dispatch -----------------------------------------------------

Cls_Label& Cls_Label::ISetup(Label& label) {
  my_Label = &label;
  subscribe(&label, label.Click, [this] {
    // The place text is built at each click, and the label may be gone by then, hence the null
    // test before its name is read.
    const QString place = QStringLiteral("Cls_Label -> my_Label_Click ") + (my_Label ? my_Label->Name() : QString());
    Error_Dis_E(place, [this] { forward(QStringLiteral("Click")); });
  });
  subscribe(&label, label.MouseDown, [this](int button, int, double, double) {
    Error_Dis_E(QStringLiteral("Cls_Label -> my_Label_MouseDown"), [&] {
      // Recorded before the forward, so that whatever the dispatch runs finds the button of this
      // press.
      Frm_Shared::MPs_RBtFg = button == 2;
      forward(QStringLiteral("Down"));
    });
  });
  subscribe(&label, label.MouseUp, [this](int, int, double, double) {
    Error_Dis_E(QStringLiteral("Cls_Label -> my_Label_MouseUp"), [this] { forward(QStringLiteral("Up")); });
  });
  return *this;
}

// Only a label named "LB_..." that sits directly in a picture box is forwarded. The picture is
// handed on, not the label, so a press on the caption reaches the dispatch just as a press on the
// picture itself does through Cls_PicBx.
void Cls_Label::forward(const QString& event) {
  if (!my_Label || !my_Label->Name().startsWith(QLatin1String("LB_"))) return;
  if (auto* pic = dynamic_cast<PictureBox*>(my_Label->Container())) Mod_Form::Exc_CBt_Evt(*pic, event);
}

Cls_PicBx& Cls_PicBx::ISetup(PictureBox& picture) {
  my_PictureBox = &picture;
  subscribe(&picture, picture.Click, [this] {
    const QString place = QStringLiteral("Cls_PicBx -> my_PictureBox_Click ") +
                          (my_PictureBox ? my_PictureBox->Parent().Name() + QStringLiteral("->") +
                                               my_PictureBox->Name()
                                         : QString());
    Error_Dis_E(place, [this] { forward(QStringLiteral("Click")); });
  });
  subscribe(&picture, picture.MouseDown, [this](int, int, double, double) {
    Error_Dis_E(QStringLiteral("Cls_PicBx -> my_PictureBox_MouseDown"), [this] { forward(QStringLiteral("Down")); });
  });
  subscribe(&picture, picture.MouseUp, [this](int, int, double, double) {
    Error_Dis_E(QStringLiteral("Cls_PicBx -> my_PictureBox_MouseUp"), [this] { forward(QStringLiteral("Up")); });
  });
  return *this;
}

void Cls_PicBx::forward(const QString& event) {
  if (my_PictureBox) Mod_Form::Exc_CBt_Evt(*my_PictureBox, event);
}

// --- list views ---------------------------------------------------------------------------------------------------

Cls_LstVw& Cls_LstVw::ISetup(ListView& list) {
  my_ListView = &list;
  subscribe(&list, list.LostFocus, [this] {
    Error_Dis_E(QStringLiteral("Cls_LstVw -> my_ListView_LostFocus"), [this] {
      if (!my_ListView) return;
      const QString& n = my_ListView->Name();
      // These two lists disappear as soon as the focus leaves them; other lists stay as they are.
      if (n == QLatin1String("FLv_DDLst") || n == QLatin1String("FLv_Hstry")) my_ListView->setVisible(false);
    });
  });
  // The window's own handlers of the press read the button recorded here.
  subscribeFirst(&list, list.MouseDown, [this](int button, int, double, double) {
    Error_Dis_E(QStringLiteral("Cls_LstVw -> my_ListView_MouseDown"), [&] {
      Frm_Shared::MPs_RBtFg = button == 2;
      // A right press also records the selected item's index, or 0 when nothing is selected. A
      // press of another button leaves the earlier index standing, so MPs_RBtIx means something
      // only while MPs_RBtFg is up.
      if (button == 2 && my_ListView) {
        ListItem* sel = my_ListView->SelectedItem();
        Frm_Shared::MPs_RBtIx = sel ? sel->Index() : 0;
      }
    });
  });
  return *this;
}

// --- text boxes ---------------------------------------------------------------------------------------------------

bool Chk_Key_Flt(const QString& tag, int keyAscii, int keys) {
  // Only plain and shifted typing is filtered. With Ctrl or Alt held, for example 1 or 3, the key
  // passes, which keeps shortcuts working.
  if (keys != 0 && keys != 2) return true;
  // Control characters such as Backspace (8) and Enter (13) pass whatever the Tag says.
  if (keyAscii < 32) return true;
  static const QString digits = QStringLiteral("0123456789");
  static const QString letters = QStringLiteral("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ");
  // The Tag's first letters choose the allowed set. "NR" has to be tested before "N", or such a
  // box would be held to digits. With Tag "N", "5" is taken and "a" refused; with "P", "-" is
  // taken too. An empty or other Tag allows everything.
  QString allowed;
  if (tag.startsWith(QLatin1String("NR")))
    return true;
  else if (tag.startsWith(QLatin1Char('N')))
    allowed = digits;
  else if (tag.startsWith(QLatin1Char('P')))
    allowed = digits + QStringLiteral(".-");
  else if (tag.startsWith(QLatin1Char('A')))
    allowed = letters + digits;
  else
    return true;
  // The length test matters because contains() finds an empty string in any text, and would also
  // find a run such as "12" among the digits.
  const QString ch = textOfKeyAscii(keyAscii);
  return ch.size() == 1 && allowed.contains(ch);
}

Cls_TxTBx& Cls_TxTBx::ISetup(TextBox& box) {
  my_TextBox = &box;
  subscribe(&box, box.GotFocus, [this] {
    Error_Dis_E(QStringLiteral("Cls_TxTBx -> my_TextBox_GotFocus"), [this] {
      // The flag holds for one arrival only: it is lowered here and the selection is left as it
      // was.
      if (Frm_Shared::MMn_NoSel) {
        Frm_Shared::MMn_NoSel = false;
        return;
      }
      if (!my_TextBox) return;
      my_TextBox->setSelStart(0);
      // The selection runs from the start set just above. A locked or multi-line box gets length
      // 0, so only the caret moves to the start.
      my_TextBox->setSelLength(my_TextBox->Locked() || my_TextBox->MultiLine() ? 0 : int(my_TextBox->Text().size()));
    });
  });
  subscribe(&box, box.KeyPress, [this](int& keyAscii) {
    Error_Dis_E(QStringLiteral("Cls_TxTBx -> my_TextBox_KeyPress"), [&] {
      if (!my_TextBox) return;
      if (!Chk_Key_Flt(my_TextBox->Tag(), keyAscii, Chk_CSA_Key())) {
        win32::Beep();
        // keyAscii is a reference, and writing 0 into it cancels the character, as in a VB
        // KeyPress handler.
        keyAscii = 0;
      }
    });
  });
  subscribe(&box, box.LostFocus, [this] {
    Error_Dis_E(QStringLiteral("Cls_TxTBx -> my_TextBox_LostFocus"), [this] {
      if (my_TextBox) my_TextBox->setSelLength(0);
    });
  });
  return *this;
}

void focusWithoutSelectAll(Control& box) {
  // Must be up before SetFocus, since GotFocus may run inside that call and reads it there.
  Frm_Shared::MMn_NoSel = true;
  // GotFocus runs as the focus arrives, inside SetFocus, in the active window; in a window that is not active the
  // box waits as its window's focus control and GotFocus comes with the activation. A flag still up otherwise was
  // for an arrival that does not come (the box had the focus already, or cannot take it).
  const struct TakeDown {
    Control& box;
    ~TakeDown() {
      const QWidget* w = box.widget();
      // The flag stays up only for an enabled box without focus in an inactive window. If GotFocus
      // has already run, the flag is down and lowering it again changes nothing. As a destructor,
      // this also runs when SetFocus throws.
      const bool waits = w && w->isEnabled() && !w->hasFocus() && !w->isActiveWindow();
      if (!waits) Frm_Shared::MMn_NoSel = false;
    }
  } takeDown{box};
  box.SetFocus();
}

// --- menus --------------------------------------------------------------------------------------------------------

QString Win_MD_Cap(int winDs0) {
  // The caption names the state a click would bring, not the present one: for 0 it offers 有効 (on),
  // otherwise 無効 (off).
  return QStringLiteral("複数ウィンドウ表示を「") + (winDs0 == 0 ? QStringLiteral("有効") : QStringLiteral("無効")) +
         QStringLiteral("」にする");
}

QString Win_RS_Cap(int winRS) {
  // The sense is the reverse of Win_MD_Cap: 0 means the adjustment is on, so the caption offers 無効
  // (off).
  return QStringLiteral("ウィンドウサイズ調整を「") + (winRS == 0 ? QStringLiteral("無効") : QStringLiteral("有効")) +
         QStringLiteral("」にする");
}

void Rel_Prj_Inf() {
  // 7 is the message box's answer for No; any other answer goes on.
  if (Srv_Dsp_Msg(QStringLiteral("プロジェクトの全情報を再取得します。    |") + QStringLiteral("実行しますか。"), 2, 4, 2,
                  QString()) == 7)
    return;
  if (Srv_Links::All_Unl_Prc)
    Srv_Links::All_Unl_Prc(false);
  else
    Mod_Form::All_Unl_Prc(false);
  // Both are set before analyse() starts, so that the run finds them.
  frm::sys().set(store::SI::LinSec, 0);
  Mod_Ref::MRf_ReAnl = true;
  frm::analyse(false);
}

// Items named after a window, "Frm...", pass their own name on as the form name; the rest are
// matched by exact, case-sensitive name, and an unknown name does nothing.
void Exc_Mnu_Itm(Form& form, const QString& name) {
  if (name.startsWith(QLatin1String("Frm"))) {
    Mod_Form::Set_Dva_Frm(name, false);
  } else if (name == QLatin1String("FMn_Window")) {
    // The captions are rewritten from the settings each time the parent menu is clicked. A window
    // that lacks either item is passed over.
    if (auto* md = form.find<Menu>(QStringLiteral("FMn_WinMD"))) md->setCaption(Win_MD_Cap(frm::sys().get(store::SI::WinDs0)));
    if (auto* rs = form.find<Menu>(QStringLiteral("FMn_WinRS"))) rs->setCaption(Win_RS_Cap(frm::sys().get(store::SI::WinRS)));
  } else if (name == QLatin1String("FMn_WinMD")) {
    Srv_Links::call(Frm_Links::Set_Win_Dis);
  } else if (name == QLatin1String("FMn_WinRS")) {
    // Flips the switch and applies it at once to the current tool window, if there is one. From 0
    // it becomes 1, MMn_RszSk goes down and mode 1 restores the window; from 1 it becomes 0, the
    // flag goes up and mode 2 rolls it up.
    const int rs = frm::sys().get(store::SI::WinRS) == 0 ? 1 : 0;
    frm::sys().set(store::SI::WinRS, quint8(rs));
    Mod_Form::MMn_RszSk = rs == 0;
    if (Form* tol = Mod_Form::currentToolWindow()) Mod_Form::Rev_Win_Siz(tol, Mod_Form::MMn_RszSk ? 2 : 1);
  } else if (name == QLatin1String("FMn_Topic")) {
    // The help topic number is kept in the window's Tag; a Tag that is not a number reads as 0.
    Mod_ApiDf::Disp_Help(Mod_Form::roundHalfEven(form.Tag().toDouble()));
  } else if (name == QLatin1String("FMn_Reg")) {
    Mod_ApiDf::Disp_Help(-1);
  } else if (name == QLatin1String("FMn_Index")) {
    Mod_ApiDf::Disp_Help(-2);
  } else if (name == QLatin1String("FMn_Ver")) {
    Mod_Form::Exc_SFn_Frm(QStringLiteral("Frm_Version"), nullptr);
  } else if (name == QLatin1String("FMn_GetIf")) {
    Rel_Prj_Inf();
  }
}

Cls_Menu& Cls_Menu::ISetup(Menu& menu) {
  my_Menu = &menu;
  subscribe(&menu, menu.Click, [this] {
    Error_Dis_E(QStringLiteral("Cls_Menu -> my_Menu_Click"), [this] { my_Menu_Click(); });
  });
  return *this;
}

void Cls_Menu::my_Menu_Click() {
  if (my_Menu) Exc_Mnu_Itm(my_Menu->Parent(), my_Menu->Name());
}

Cls_StsBr& Cls_StsBr::ISetup(StatusBar& bar) {
  // No event is connected here or for the tree view below; these wrappers just hold their control.
  my_StsBr = &bar;
  return *this;
}

Cls_TreVw& Cls_TreVw::ISetup(TreeView& tree) {
  my_TreeView = &tree;
  return *this;
}

// --- the function toolbar -----------------------------------------------------------------------------------------

void Exc_TBr_Tag(Form& form, int tag) {
  // Tags 0 to 10 are handed on as they are, so 7 calls Dsp_Sel_Frm(7); the others each stand for
  // one command. A tag outside the list, such as 11, does nothing.
  if (tag == 17)
    Srv_Links::call(Frm_Links::Add_SIf_His);
  else if (tag >= 0 && tag <= 10)
    Mod_Form::Dsp_Sel_Frm(tag);
  else if (tag == 77)
    Srv_Links::call(Frm_Links::Chg_Window, &form, QString());
  else if (tag == 92)
    Mod_Form::Set_Win_Mnu(false);
  else if (tag == 88)
    Rel_Prj_Inf();
  else if (tag == 87)
    Mod_Form::Exc_SFn_Frm(QStringLiteral("Frm_Option"), nullptr);
  else if (tag == 99)
    Mod_ApiDf::Disp_Help(form.HelpContextID());
}

Cls_TolBr& Cls_TolBr::ISetup(Toolbar& bar) {
  my_ToolBr = &bar;
  subscribe(&bar, bar.ButtonClick, [this](ToolButton& b) {
    Error_Dis_E(QStringLiteral("Cls_TolBr -> my_ToolBr_ButtonClick"), [&] {
      bool ok = false;
      // `ok` has to be checked, since toInt() gives 0 for an empty or non-numeric Tag and 0 is
      // itself a valid tag.
      const int tag = b.Tag().trimmed().toInt(&ok);
      // A button without a whole-number Tag does nothing.
      if (ok && my_ToolBr) Exc_TBr_Tag(my_ToolBr->Parent(), tag);
    });
  });
  return *this;
}

Cls_CmbBX& Cls_CmbBX::ISetup(ComboBox& combo) {
  my_ComboBox = &combo;
  subscribe(&combo, combo.MouseDown, [](int, int, double, double) {});
  return *this;
}

// --- the code scroll bar ------------------------------------------------------------------------------------------

Cls_FSBar& Cls_FSBar::ISetup(FlatScrollBar& bar) {
  my_FSBar = &bar;
  subscribe(&bar, bar.Change, [this] {
    Error_Dis_E(QStringLiteral("Cls_FSBar -> my_FSBar_Change"), [this] { my_FSBar_Change(); });
  });
  // Scroll comes while the thumb is dragged and Change when the value is set; both move the code
  // pane the same way.
  subscribe(&bar, bar.Scroll, [this] {
    Error_Dis_E(QStringLiteral("Cls_FSBar -> my_FSBar_Scroll"), [this] { my_FSBar_Change(); });
  });
  return *this;
}

void Cls_FSBar::my_FSBar_Change() {
  if (!my_FSBar || my_FSBar->Name() != QLatin1String("FVS_Code")) return;
  vbe::VBE* vbe = Mod_Main::MMn_VBEOb;
  vbe::CodePane* pane = vbe ? vbe->ActiveCodePane() : nullptr;
  // Nothing is moved without an active code pane or while MMn_ScrFg is up.
  if (!pane || Mod_FormS::MMn_ScrFg) return;
  // 1 is the full-module view, where the bar's value is the module line itself.
  if (pane->CodePaneView() == 1) {
    pane->setTopLine(my_FSBar->Value());
  } else {
    Get_ACp_Inf();
    pane->setTopLine(my_FSBar->Value() + Mod_Ref::MRf_MemSL - 1);
  }
  Srv_Links::call(Frm_Links::Set_Scr_Bar);
}

// --- rich-text result views ---------------------------------------------------------------------------------------

Cls_RTxBx& Cls_RTxBx::ISetup(RichTextBox& box) {
  my_RTxtBox = &box;
  subscribe(&box, box.KeyDown, [this](int& keyCode, int) {
    Error_Dis_E(QStringLiteral("Cls_RxTBx -> my_RTxtBox_KeyDown"), [&] {
      // 93 is the Windows context-menu key. Only FRt_Result answers it, and only when it holds
      // text, by calling the window's own Dsp_PUp_Mnu.
      if (keyCode != 93 || !my_RTxtBox || my_RTxtBox->Name() != QLatin1String("FRt_Result")) return;
      if (my_RTxtBox->Text().isEmpty()) return;
      my_RTxtBox->Parent().CallByName(QStringLiteral("Dsp_PUp_Mnu"));
    });
  });
  return *this;
}

}  // namespace Mod_Entry

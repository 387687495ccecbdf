// The control wrapper classes: one small object per control (and one for the window) that gives every window the
// same behaviour for its controls beside the window's own handlers. A window keeps them in its wrapper collection
// from Set_Chk_Col until its unload.
#pragma once

#include <QPointer>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

namespace vb::forms {
class CheckBox;
class ComboBox;
class CommandButton;
class Control;
class FlatScrollBar;
class Form;
class Label;
class ListView;
class Menu;
class PictureBox;
class RichTextBox;
class StatusBar;
class TextBox;
class Toolbar;
class TreeView;
}  // namespace vb::forms

namespace Mod_Entry {

// The common base of the control wrappers: a wrapper receives the events of the control it wraps.
class Cls_Base {
 public:
  virtual ~Cls_Base();
  virtual const char* className() const = 0;

 protected:
  // Subscribes to one event of the wrapped object; the subscription ends with the wrapper (while the object lives).
  template <class Event, class Handler>
  void subscribe(QObject* owner, Event& event, Handler h) {
    keep(owner, event, event.connect(std::move(h)));
  }
  // The same, heard before the window's own handlers of the event (which the window connected as it built its
  // controls, before the wrappers came).
  template <class Event, class Handler>
  void subscribeFirst(QObject* owner, Event& event, Handler h) {
    keep(owner, event, event.connectFirst(std::move(h)));
  }

 private:
  template <class Event>
  void keep(QObject* owner, Event& event, int id) {
    QPointer<QObject> alive(owner);
    Event* e = &event;
    undo_.push_back([alive, e, id] {
      if (alive) e->disconnect(id);
    });
  }

  std::vector<std::function<void()>> undo_;
};

using Wrappers = std::vector<std::unique_ptr<Cls_Base>>;

// The wrapper of a form.
class Cls_Form : public Cls_Base {
 public:
  Cls_Form& ISetup(vb::forms::Form& form);
  const char* className() const override { return "Cls_Form"; }
  QPointer<vb::forms::Form> my_Form;
};

// The wrapper of a command button.
class Cls_CmdBt : public Cls_Base {
 public:
  Cls_CmdBt& ISetup(vb::forms::CommandButton& button);
  const char* className() const override { return "Cls_CmdBt"; }
  QPointer<vb::forms::CommandButton> my_CmdBtn;

 private:
  void my_CmdBtn_Click();
};

// The wrapper of a label.
class Cls_Label : public Cls_Base {
 public:
  Cls_Label& ISetup(vb::forms::Label& label);
  const char* className() const override { return "Cls_Label"; }
  QPointer<vb::forms::Label> my_Label;

 private:
  void forward(const QString& event);
};

// The wrapper of a picture box.
class Cls_PicBx : public Cls_Base {
 public:
  Cls_PicBx& ISetup(vb::forms::PictureBox& picture);
  const char* className() const override { return "Cls_PicBx"; }
  QPointer<vb::forms::PictureBox> my_PictureBox;

 private:
  void forward(const QString& event);
};

// The wrapper of a list view.
class Cls_LstVw : public Cls_Base {
 public:
  Cls_LstVw& ISetup(vb::forms::ListView& list);
  const char* className() const override { return "Cls_LstVw"; }
  QPointer<vb::forms::ListView> my_ListView;
};

// The wrapper of a text box: selection on focus and the typed-character filter.
class Cls_TxTBx : public Cls_Base {
 public:
  Cls_TxTBx& ISetup(vb::forms::TextBox& box);
  const char* className() const override { return "Cls_TxTBx"; }
  QPointer<vb::forms::TextBox> my_TextBox;
};

// The wrapper of a menu item.
class Cls_Menu : public Cls_Base {
 public:
  Cls_Menu& ISetup(vb::forms::Menu& menu);
  const char* className() const override { return "Cls_Menu"; }
  QPointer<vb::forms::Menu> my_Menu;

 private:
  void my_Menu_Click();
};

// The wrapper of a status bar.
class Cls_StsBr : public Cls_Base {
 public:
  Cls_StsBr& ISetup(vb::forms::StatusBar& bar);
  const char* className() const override { return "Cls_StsBr"; }
  QPointer<vb::forms::StatusBar> my_StsBr;
};

// The wrapper of a tree view.
class Cls_TreVw : public Cls_Base {
 public:
  Cls_TreVw& ISetup(vb::forms::TreeView& tree);
  const char* className() const override { return "Cls_TreVw"; }
  QPointer<vb::forms::TreeView> my_TreeView;
};

// The wrapper of a toolbar.
class Cls_TolBr : public Cls_Base {
 public:
  Cls_TolBr& ISetup(vb::forms::Toolbar& bar);
  const char* className() const override { return "Cls_TolBr"; }
  QPointer<vb::forms::Toolbar> my_ToolBr;
};

// The wrapper of a combo box.
class Cls_CmbBX : public Cls_Base {
 public:
  Cls_CmbBX& ISetup(vb::forms::ComboBox& combo);
  const char* className() const override { return "Cls_CmbBX"; }
  QPointer<vb::forms::ComboBox> my_ComboBox;
};

// The wrapper of a flat scroll bar.
class Cls_FSBar : public Cls_Base {
 public:
  Cls_FSBar& ISetup(vb::forms::FlatScrollBar& bar);
  const char* className() const override { return "Cls_FSBar"; }
  QPointer<vb::forms::FlatScrollBar> my_FSBar;

 private:
  void my_FSBar_Change();
};

// The wrapper of a rich-text box.
class Cls_RTxBx : public Cls_Base {
 public:
  Cls_RTxBx& ISetup(vb::forms::RichTextBox& box);
  const char* className() const override { return "Cls_RxTBx"; }
  QPointer<vb::forms::RichTextBox> my_RTxtBox;
};

// Whether a text box whose Tag is `tag` takes the typed character `keyAscii` with the modifier state `keys`
// (1 Ctrl, 2 Shift, 4 Alt).
bool Chk_Key_Flt(const QString& tag, int keyAscii, int keys);
// The captions the window menu gives its two switch items.
QString Win_MD_Cap(int winDs0);
QString Win_RS_Cap(int winRS);  // the size-adjustment switch
// Reads the whole project again after asking; nothing when the user says no.
void Rel_Prj_Inf();
// What a function-toolbar button does, by its Tag.
void Exc_TBr_Tag(vb::forms::Form& form, int tag);
// What a window-menu item does, by its name.
void Exc_Mnu_Itm(vb::forms::Form& form, const QString& name);

}  // namespace Mod_Entry

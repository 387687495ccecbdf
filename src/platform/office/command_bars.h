// The host's command bars: menu bar, context menus, toolbars and pop-ups by name, with their buttons and pop-up
// controls, the click event of every control, and the bars and controls kept between runs (those not added as
// temporary) in a settings file. The host program draws them; the add-in adds, finds, enables and runs them.
#pragma once

#include <QIcon>
#include <QImage>
#include <QObject>
#include <QPoint>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

namespace office {

enum MsoControlType : int {
  msoControlButton = 1,
  msoControlDropdown = 3,
  msoControlComboBox = 4,
  msoControlPopup = 10,
};

enum MsoBarPosition : int {
  msoBarLeft = 0,
  msoBarTop = 1,
  msoBarRight = 2,
  msoBarBottom = 3,
  msoBarFloating = 4,
  msoBarPopup = 5,
  msoBarMenuBar = 6,
};

enum MsoBarType : int { msoBarTypeNormal = 0, msoBarTypeMenuBar = 1, msoBarTypePopup = 2 };

// How the host draws a control's face: the picture as it is, and greyed for a disabled control. The add-ins paint
// their faces' background in the button face colour, the colour bars and menus are drawn in; that background stays
// as it is in the greyed picture too, so a face shows no box of another colour around it.
QIcon faceIcon(const QImage& face);
// The style of a menu drawn in the button face colour, as the system draws its menus.
QString menuStyleSheet();

class CommandBar;
class CommandBarControl;
class CommandBars;
using BarPtr = std::shared_ptr<CommandBar>;
using ControlPtr = std::shared_ptr<CommandBarControl>;

// A click on a control: (the control, Handled, CancelDefault). Every sink sees the flags the sinks before it left;
// CancelDefault set by any sink keeps the control's own command from running.
using ClickHandler = std::function<void(CommandBarControl& control, bool& handled, bool& cancelDefault)>;

// The controls of a bar or of a pop-up control, 1-based.
class CommandBarControls {
 public:
  int Count() const { return int(items_.size()); }
  // By position or by caption (exact, else ignoring case and "&"); a miss raises run-time error 5.
  ControlPtr Item(int index) const;
  ControlPtr Item(const QString& caption) const;
  ControlPtr find(const QString& caption) const;  // nullptr when there is none
  // Type 1 button, 10 pop-up, 3/4 drop-down/combo box. Before: the 1-based position to insert at (0 = at the end).
  // A control not added as temporary is kept between runs.
  ControlPtr Add(int type = msoControlButton, int before = 0, bool temporary = false);
  const std::vector<ControlPtr>& items() const { return items_; }
  auto begin() const { return items_.begin(); }
  auto end() const { return items_.end(); }

 private:
  friend class CommandBar;
  friend class CommandBarControl;
  friend class CommandBars;
  CommandBar* owner_ = nullptr;
  std::vector<ControlPtr> items_;
};

class CommandBarControl {
 public:
  int Type() const { return type_; }
  int Id() const { return builtIn_ ? id_ : 1; }
  bool BuiltIn() const { return builtIn_; }
  bool Temporary() const { return temporary_; }
  QString commandKey() const { return key_; }  // the built-in command it runs ("" for controls of the add-in)
  QString Caption() const { return caption_; }
  void setCaption(const QString& caption);
  QString Tag() const { return tag_; }
  void setTag(const QString& tag);
  QString TooltipText() const { return tooltip_; }
  void setTooltipText(const QString& text);
  // The key shown beside the caption in a menu ("Ctrl+S"); the host binds it.
  QString ShortcutText() const { return shortcut_; }
  void setShortcutText(const QString& text);
  bool Enabled() const { return enabled_; }
  void setEnabled(bool enabled);
  bool Visible() const { return visible_; }
  void setVisible(bool visible);
  bool BeginGroup() const { return beginGroup_; }
  void setBeginGroup(bool beginGroup);
  int Index() const;      // 1-based position in its bar; 0 once deleted
  CommandBar* Parent() const;  // the bar it is on (a pop-up's own bar for its items)
  // The items of a pop-up control; other controls have none (run-time error 438).
  CommandBarControls& Controls();
  CommandBar* CommandBarOf() const { return popup_.get(); }  // a pop-up's own bar

  // The face picture. PasteFace takes the picture on the clipboard (run-time error 5 when there is none).
  QImage Picture() const { return face_; }
  void setPicture(const QImage& face);
  void PasteFace();

  // Drop-down and combo box controls.
  void AddItem(const QString& text, int index = 0);
  void RemoveItem(int index);
  void Clear();
  int ListCount() const { return int(list_.size()); }
  QString List(int index) const;  // 1-based
  int ListIndex() const { return listIndex_; }
  void setListIndex(int index);  // runs the control's change action
  QString Text() const { return text_; }
  void setText(const QString& text);

  // Removes the control from its bar. A reference kept elsewhere stays valid but every use raises an error.
  void Delete(bool temporary = false);
  bool isDeleted() const { return deleted_; }
  // Runs the control as a click does: the click sinks, then (unless a sink cancelled it) the control's own command.
  void Execute();

  int connectClick(ClickHandler handler);  // returns an id for disconnectClick
  void disconnectClick(int id);
  // The control's own command: for built-in controls the host's command, for the add-in's none.
  void setAction(std::function<void(CommandBarControl&)> action);

  CommandBarControl(int type, bool temporary, CommandBar* parent);

 private:
  friend class CommandBarControls;
  friend class CommandBar;
  friend class CommandBars;
  void check() const;
  void changed();

  int type_;
  int id_ = 1;
  bool builtIn_ = false;
  bool temporary_;
  bool deleted_ = false;
  QString key_;
  QString caption_;
  QString tag_;
  QString tooltip_;
  QString shortcut_;
  bool enabled_ = true;
  bool visible_ = true;
  bool beginGroup_ = false;
  QImage face_;
  QStringList list_;
  int listIndex_ = 0;
  QString text_;
  CommandBar* parent_;
  std::unique_ptr<CommandBar> popup_;
  std::vector<std::pair<int, ClickHandler>> sinks_;
  int nextSink_ = 1;
  std::function<void(CommandBarControl&)> action_;
};

class CommandBar {
 public:
  QString Name() const { return name_; }
  void setName(const QString& name);
  int Position() const { return position_; }
  int Type() const;
  bool BuiltIn() const { return builtIn_; }
  bool Temporary() const { return temporary_; }
  bool Visible() const { return visible_; }
  void setVisible(bool visible);
  bool Enabled() const { return enabled_; }
  void setEnabled(bool enabled);
  int Index() const;  // 1-based in CommandBars; 0 for a pop-up control's own bar
  CommandBarControls& Controls();
  const CommandBarControls& Controls() const { return controls_; }
  CommandBarControl* popupControl() const { return popupOf_; }  // the pop-up control this bar belongs to
  // Shows a pop-up bar as a context menu at a screen point (default: the cursor) and returns once it closes, after
  // running the chosen control. Only for pop-up bars. Tests answer through the modal runner (kind "Popup"): a
  // caption, a list of captions down the sub-menus, or a 1-based index; no answer = closed without a choice.
  void ShowPopup(int x = -1, int y = -1);
  // Built-in bars cannot be deleted (run-time error 5).
  void Delete();
  bool isDeleted() const { return deleted_; }

  CommandBar(QString name, int position, bool builtIn, bool temporary, CommandBarControl* popupOf);

 private:
  friend class CommandBars;
  friend class CommandBarControls;
  friend class CommandBarControl;
  void check() const;
  QString name_;
  int position_;
  bool builtIn_;
  bool temporary_;
  bool visible_ = false;
  bool enabled_ = true;
  bool menuBar_ = false;
  bool deleted_ = false;
  CommandBarControls controls_;
  CommandBarControl* popupOf_;
};

// All the bars of the host, in the order they were made.
class CommandBars : public QObject {
  Q_OBJECT
 public:
  static CommandBars& instance();
  // Forgets every bar (tests; the host before it builds its bars anew).
  void reset();

  int Count() const { return int(bars_.size()); }
  BarPtr Item(int index) const;           // 1-based; run-time error 9 when out of range
  BarPtr Item(const QString& name) const;  // ignoring case; run-time error 5 when there is none
  BarPtr find(const QString& name) const;  // nullptr when there is none
  // A new bar of the add-in. A name that a bar has already raises run-time error 5, as the host does.
  BarPtr Add(const QString& name, int position = msoBarTop, bool menuBar = false, bool temporary = false);
  const std::vector<BarPtr>& items() const { return bars_; }
  auto begin() const { return bars_.begin(); }
  auto end() const { return bars_.end(); }

  // For the host: a built-in bar and its built-in controls, with the command key the host's handler runs.
  BarPtr addBuiltInBar(const QString& name, int position, bool menuBar = false);
  ControlPtr addBuiltInControl(CommandBarControls& to, int type, const QString& caption, const QString& key, int id = 0);
  // Runs the command of a built-in control that has no action of its own.
  void setBuiltInHandler(std::function<void(CommandBarControl&)> handler);
  void runBuiltIn(CommandBarControl& control);

  // Where the bars and controls not made temporary are kept; by default under the application-data folder.
  void setStorePath(const QString& path);
  QString storePath() const;
  // Puts back what an earlier run kept: its bars, and its controls on the host's built-in bars. Call once, after
  // the built-in bars exist; nothing is saved before, so a run that has not loaded never overwrites the file.
  // Returns false (and keeps the file, saving nothing this run) when the file cannot be read.
  bool load();
  bool save() const;

  void notifyChanged(bool persistent);

 signals:
  // Something about the bars changed: the host redraws its menus and toolbars. Sent once for a run of changes,
  // from the event loop, so a menu or toolbar is never rebuilt under the click that is changing it.
  void changed();

 private:
  friend class CommandBar;
  CommandBars() = default;
  std::vector<BarPtr> bars_;
  std::function<void(CommandBarControl&)> builtInHandler_;
  QString storePath_;
  bool loading_ = false;
  bool loaded_ = false;
  bool changePending_ = false;
};

}  // namespace office

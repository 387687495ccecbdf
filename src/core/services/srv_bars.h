// The command bars and their controls as the shared services use them: the add-in's toolbar and pop-ups and the
// IDE's own bars. The layer that builds the bars hands the services these views of them.
#pragma once

#include <QString>

class Srv_BarCtl {  // one control of a command bar: caption, tag, visibility, state, and its click
 public:
  virtual ~Srv_BarCtl() = default;
  virtual QString Caption() const = 0;
  virtual QString Tag() const = 0;
  virtual bool Visible() const = 0;
  virtual void setVisible(bool visible) = 0;
  virtual bool Enabled() const = 0;
  virtual void setEnabled(bool enabled) = 0;
  virtual void Execute() = 0;
  // The controls of a menu or pop-up control, 1-based; by caption nullptr when missing.
  virtual int count() const { return 0; }
  virtual Srv_BarCtl* item(int) const { return nullptr; }
  virtual Srv_BarCtl* control(const QString&) const { return nullptr; }
};

class Srv_Bar {  // a command bar: its name, visibility, state and controls
 public:
  virtual ~Srv_Bar() = default;
  virtual QString Name() const = 0;
  virtual bool Visible() const = 0;
  virtual void setVisible(bool visible) = 0;
  virtual bool Enabled() const = 0;
  virtual void setEnabled(bool enabled) = 0;
  virtual int count() const = 0;                              // controls, 1-based
  virtual Srv_BarCtl* item(int index) const = 0;
  virtual Srv_BarCtl* control(const QString& caption) const = 0;  // nullptr when missing
  virtual void ShowPopup() = 0;  // at the mouse cursor; returns when the pop-up closes
};

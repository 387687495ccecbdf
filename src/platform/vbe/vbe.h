// The root of the host's extensibility model: projects, code panes, windows, add-ins and events.
#pragma once

#include <QObject>
#include <QString>
#include <memory>
#include <vector>

#include "platform/vbe/change_notifier.h"
#include "platform/vbe/code_module.h"
#include "platform/vbe/code_pane.h"
#include "platform/vbe/vb_component.h"
#include "platform/vbe/vb_project.h"
#include "platform/vbe/vbe_window.h"

namespace vbe {

class VBE;

// The code panes the VBE has open, in the order they were opened.
class CodePanes {
 public:
  explicit CodePanes(VBE* vbe) : vbe_(vbe) {}
  int Count() const { return int(items_.size()); }
  CodePane* Item(int index) const;  // 1-based; vb::Error 9
  VBE* Parent() const { return vbe_; }
  auto begin() const { return items_.begin(); }
  auto end() const { return items_.end(); }

  void open(CodePane* pane);   // listed once
  void close(CodePane* pane);

 private:
  VBE* vbe_;
  std::vector<CodePane*> items_;
};

// The windows of the VBE: main window, tool windows, then open code and designer windows.
class Windows {
 public:
  explicit Windows(const VBE* vbe) : vbe_(vbe) {}
  int Count() const;
  Window* Item(int index) const;  // 1-based; vb::Error 9
  std::vector<Window*> list() const;

 private:
  const VBE* vbe_;
};

class AddIn {
 public:
  AddIn(VBE* vbe, QString progId, QString description) : vbe_(vbe), progId_(progId), description_(description) {}
  QString ProgId() const { return progId_; }
  QString Description() const { return description_; }
  bool Connect() const { return connected_; }
  // Setting it tells the host program (through the change notifier) to load or unload the add-in.
  void setConnect(bool connect);
  // The add-in's own object while it is connected.
  QObject* Object() const { return object_; }
  void setObject(QObject* o) { object_ = o; }

 private:
  VBE* vbe_;
  QString progId_;
  QString description_;
  bool connected_ = false;
  QObject* object_ = nullptr;
};

class Addins {
 public:
  explicit Addins(VBE* vbe) : vbe_(vbe) {}
  int Count() const { return int(items_.size()); }
  AddIn* Item(int index) const;            // 1-based; vb::Error 9
  AddIn* Item(const QString& progId) const;  // case-insensitive; vb::Error 9
  AddIn* add(const QString& progId, const QString& description);  // the host program registers its add-ins
  auto begin() const { return items_.begin(); }
  auto end() const { return items_.end(); }

 private:
  VBE* vbe_;
  std::vector<std::unique_ptr<AddIn>> items_;
};

class Events;

// The event source Events::CommandBarEvents hands out for one command-bar control. Its Click passes handled and
// cancelDefault on from sink to sink, as the host does.
class CommandBarEvents : public QObject {
  Q_OBJECT
 public:
  CommandBarEvents(Events* events, QObject* control);
  ~CommandBarEvents() override;
  QObject* control() const { return control_; }
  void detach() { events_ = nullptr; }

 signals:
  void Click(QObject* commandBarControl, bool& handled, bool& cancelDefault);

 private:
  Events* events_;
  QObject* control_;
};

class Events {
 public:
  ~Events();
  // A new event source for the control; the caller owns it and stops hearing clicks by destroying it.
  std::unique_ptr<vbe::CommandBarEvents> CommandBarEvents(QObject* commandBarControl);
  // Called by the command bars when the control is clicked; true when a sink asked to cancel the default action.
  bool fireClick(QObject* commandBarControl);

  void remove(vbe::CommandBarEvents* sink);

 private:
  std::vector<vbe::CommandBarEvents*> sinks_;
};

class VBE {
 public:
  VBE();
  ~VBE();
  VBE(const VBE&) = delete;
  VBE& operator=(const VBE&) = delete;

  QString Version() const { return version_; }
  void setVersion(const QString& v) { version_ = v; }
  vbe::Window* MainWindow() const { return mainWindow_.get(); }
  VBProject* ActiveVBProject() const { return activeProject_; }
  void setActiveVBProject(VBProject* project);
  vbe::VBProjects& VBProjects() { return projects_; }
  const vbe::VBProjects& VBProjects() const { return projects_; }
  CodePane* ActiveCodePane() const { return activePane_; }  // nullptr when none
  void setActiveCodePane(CodePane* pane);
  vbe::CodePanes& CodePanes() { return panes_; }
  const vbe::CodePanes& CodePanes() const { return panes_; }
  vbe::Windows Windows() const { return vbe::Windows(this); }
  Window* ActiveWindow() const { return activeWindow_; }
  void setActiveWindow(Window* w);
  vbe::Addins& Addins() { return addins_; }
  vbe::Events& Events() { return events_; }

  ChangeNotifier& notifier() { return notifier_; }
  // What follows the module name in a code window's caption: " (コード)" in the VBA editor; the VB6 host
  // program sets its own.
  QString codeCaptionSuffix() const { return codeCaptionSuffix_; }
  void setCodeCaptionSuffix(const QString& s) { codeCaptionSuffix_ = s; }
  // The tool window of a type (Immediate, Project, Properties, Find ...); created hidden on first use.
  Window* toolWindow(int type);
  const std::vector<std::unique_ptr<Window>>& toolWindows() const { return toolWindows_; }

  // Called by the parts of the model before an object goes away.
  void forgetPane(CodePane* pane);
  void forgetWindow(Window* w);
  void forgetProject(VBProject* p);

 private:
  QString version_ = QStringLiteral("7.01");
  QString codeCaptionSuffix_ = QStringLiteral(" (コード)");
  ChangeNotifier notifier_;
  std::unique_ptr<Window> mainWindow_;
  std::vector<std::unique_ptr<Window>> toolWindows_;
  vbe::VBProjects projects_;
  vbe::CodePanes panes_;
  vbe::Addins addins_;
  vbe::Events events_;
  VBProject* activeProject_ = nullptr;
  CodePane* activePane_ = nullptr;
  Window* activeWindow_ = nullptr;
};

}  // namespace vbe

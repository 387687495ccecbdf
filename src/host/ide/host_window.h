// The IDE's main window: project explorer, code windows, designer windows, the tool windows (Properties,
// Immediate, Object Browser, Toolbox, Form Layout, Find, Replace), the menus and toolbars drawn from the command
// bars, the add-in manager, saving and asking before closing with unsaved changes. In the Access flavour it also
// shows the host's own main window (class "OMain") with the forms and reports.
#pragma once

#include <QMainWindow>
#include <QMessageBox>
#include <QPointer>
#include <QToolBar>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "platform/vbe/exported_source.h"
#include "platform/vbe/vbe.h"

class QDockWidget;
class QMdiArea;
class QMdiSubWindow;
class QTreeWidget;
class QTableWidget;
class QPlainTextEdit;
class QDialog;
class QLineEdit;
class QAction;
class QMenu;


namespace msaccess {
class Application;
}
namespace office {
class CommandBar;
class CommandBarControl;
}

namespace host {

class AddInManager;
class CodeWindow;
class CodeEditor;
class DesignerView;
class AccessMainWindow;

enum class Flavour { Access, Vb6 };

class HostWindow : public QMainWindow {
  Q_OBJECT
 public:
  explicit HostWindow(Flavour flavour, QWidget* parent = nullptr);
  ~HostWindow() override;

  Flavour flavour() const { return flavour_; }
  vbe::VBE& vbe() { return *vbe_; }
  vbe::VBProject* project() const { return project_; }
  AddInManager& addIns() { return *addins_; }

  // Loads the project (a .vbp or an Access export folder). A project that cannot be loaded leaves the IDE empty
  // with the error shown (loadError()); files with problems are named there and never written. Files that loaded
  // with something to say (bytes not valid in their encoding) are named in loadNotices().
  bool openProject(const QString& path);
  QString loadError() const { return loadError_; }
  QStringList loadNotices() const { return loadNotices_; }
  // The code page the project's own files are read and written in when they carry no byte-order mark and are
  // neither UTF-8 nor UTF-16 (the machine's "language for non-Unicode programs"; 932 unless told otherwise).
  void setCodePage(int codePage) { codePage_ = codePage; }
  int codePage() const { return codePage_; }

  // Opens (or brings up) the component's code window and makes its pane the active one.
  CodeWindow* showCode(vbe::VBComponent* component);
  CodeWindow* codeWindow(const vbe::VBComponent* component) const;
  CodeEditor* activeEditor() const;
  // The component the View commands act on: the explorer's while it is the active window, else the front one.
  vbe::VBComponent* currentComponent() const;
  // Opens (or brings up) the component's designer; nullptr for a component without one.
  DesignerView* showDesigner(vbe::VBComponent* component);
  DesignerView* designerView(const vbe::VBComponent* component) const;

  // Runs the command-bar control with this caption (menu bar, "Code Window", toolbars; "&" and case ignored),
  // as a click would. False when no control has the caption.
  bool executeCommand(const QString& caption);

  // Writes every changed module and form back to its file. When another program changed some of those files since
  // they were read or saved, asks first: keep theirs (those files are not written; their modules' edits stay in the
  // IDE, unsaved), overwrite them, or cancel (nothing is written). False (with the files named in lastSaveProblems)
  // when a file could not be written or was kept as the other program left it, and when cancelled; the others are
  // written.
  bool save();
  QStringList lastSaveProblems() const { return saveProblems_; }
  bool isModified() const;
  bool isClosing() const { return closing_; }
  // The question asked before closing with unsaved changes; tests answer it. Default: a message box.
  void setCloseQuestion(std::function<QMessageBox::StandardButton()> ask) { askClose_ = std::move(ask); }

  // Places the IDE (and Access's window beside it, or behind it where the screen is narrow) inside the work area.
  void placeInWorkArea(const QRect& workArea);

  // Tool windows by their model type (vbext_wt_*).
  QWidget* toolWidget(int windowType) const;
  QTreeWidget* projectExplorer() const { return explorer_; }
  QTableWidget* propertiesTable() const { return properties_; }
  QMdiArea* mdiArea() const { return mdi_; }
  AccessMainWindow* accessWindow() const { return accessWindow_; }
  msaccess::Application* accessApplication() const { return accessApp_.get(); }

  // The caret history of definition jumps ("定義" pushes, "元の位置へ移動" pops).
  struct Position {
    vbe::VBComponent* component = nullptr;
    vbe::CodeSelection selection;
  };
  bool jumpToDefinition();
  bool returnToLastPosition();
  void showToolWindow(int windowType);
  void cascade();
  void commentBlock(bool comment);
  void refreshCaption();
  void refreshProperties();

 protected:
  void closeEvent(QCloseEvent* event) override;
  void changeEvent(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void buildToolWindows();
  void rebuildMenus();
  void drawToolBar(office::CommandBar& bar);
  // Runs the control; `entry` is the menu entry it was chosen by, when it was.
  void execute(const std::weak_ptr<office::CommandBarControl>& control, QAction* entry = nullptr);
  // Remembers the menu as one just closed, until the program next lets events run: an entry run then was chosen in
  // it.
  void noteClosing(QMenu* menu);
  // Deletes (once control is back in the event loop) the retired menus that are closed.
  void dropRetiredMenus();
  void fillExplorer();
  void mirrorToolWindow(vbe::Window* w);
  // A docked tool window about to go: the sizes of its area's docked windows are kept, as they are with it still
  // there, unless kept already since another of them went. A docked window shown again: its area's windows kept
  // that are shown take those sizes again, and the sizes are forgotten once all of them are back.
  void rememberDockSizes(QDockWidget* going);
  void restoreDockSizes(QDockWidget* shown);
  std::optional<QSize> keptDockSize(QDockWidget* d) const;  // its size before the first of its area went, if kept
  void setToolWidgetVisible(QWidget* widget, bool visible);
  QMdiSubWindow* subWindowOf(const vbe::Window* w) const;
  void onFocusChanged(QWidget* old, QWidget* now);
  void onSubWindowActivated(QMdiSubWindow* sub);
  void activateCodeWindow(CodeWindow* w);
  // Makes the IDE the desktop's active window, with the keyboard in its widget that had it (or the code in front).
  void takeKeyboard();
  void showError(const QString& text);
  vbe::TheirChanges askAboutTheirChanges(const std::vector<vbe::ChangedFile>& files);
  QString hostFileTitle() const;

  Flavour flavour_;
  std::unique_ptr<vbe::VBE> vbe_;
  vbe::VBProject* project_ = nullptr;
  std::unique_ptr<AddInManager> addins_;
  std::unique_ptr<msaccess::Application> accessApp_;
  QMdiArea* mdi_ = nullptr;
  QTreeWidget* explorer_ = nullptr;
  QTableWidget* properties_ = nullptr;
  QPlainTextEdit* immediate_ = nullptr;
  std::map<int, QWidget*> toolWidgets_;  // window type -> dock or dialog
  // By dock area: the docked windows' sizes as they were before the first of them went, until all are back.
  std::map<int, std::vector<std::pair<QDockWidget*, QSize>>> dockSizes_;
  std::map<const vbe::VBComponent*, QMdiSubWindow*> codeWindows_;
  std::map<const vbe::VBComponent*, QMdiSubWindow*> designers_;
  AccessMainWindow* accessWindow_ = nullptr;
  QPointer<DesignerView> currentDesigner_;  // the designer the Properties window shows
  QPointer<QObject> lastPressedWindow_;     // the code or designer window that had the last press on its frame
  vbe::VBComponent* propertiesComponent_ = nullptr;  // else the module of the active code window
  std::vector<Position> returnStack_;
  QString loadError_;
  QStringList loadNotices_;
  int codePage_ = 932;
  QStringList saveProblems_;
  std::function<QMessageBox::StandardButton()> askClose_;
  struct DrawnBar {
    QPointer<QToolBar> bar;
    QStringList shape;  // the controls drawn, in order, with their separators
    std::vector<QAction*> actions;
    bool used = false;
  };
  std::map<QString, DrawnBar> drawnBars_;       // the toolbars drawn from the command bars, by bar name
  std::vector<QPointer<QToolBar>> retiredBars_;  // drawn anew; deleted once no click can be under way in them
  // No longer on the menu bar; deleted once closed and no command chosen from a menu runs any more: the menu the
  // entry was chosen in is still handling its click until the command returns, and a command that lets pending
  // events run (the add-in manager connecting an add-in) would otherwise have it deleted under that click.
  std::vector<QPointer<QMenu>> retiredMenus_;
  int commandsRunning_ = 0;
  std::vector<QPointer<QMenu>> closedMenus_;  // the menus that closed as an entry was chosen
  bool updatingProperties_ = false;
  bool closing_ = false;
  int mainState_ = vbe::vbext_ws_Normal;  // the main window's state the IDE and the model last had in common
};

}  // namespace host

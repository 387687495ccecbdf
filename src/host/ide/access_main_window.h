// The Access host's own main window (class "OMain"): the navigation pane with the database's forms and reports,
// and the design views they open in with a double click.
#pragma once

#include <QMainWindow>

class QMdiArea;
class QTreeWidget;

namespace msaccess {
class Application;
class DesignObject;
}  // namespace msaccess

namespace host {

class HostWindow;

class AccessMainWindow : public QMainWindow {
  Q_OBJECT
 public:
  AccessMainWindow(HostWindow* ide, msaccess::Application* app);
  // Lists the forms and reports of the loaded project again.
  void refresh();
  // Opens a form or report in design view (as the navigation pane's design-view command does).
  msaccess::DesignObject* openInDesign(const QString& name, bool report);
  QTreeWidget* navigation() const { return nav_; }
  // Where forms and reports open in design view.
  QMdiArea* designArea() const { return designs_; }

 protected:
  // Closing Access ends the session: the IDE closes with it (and asks about unsaved changes first).
  void closeEvent(QCloseEvent* event) override;

 private:
  // Shows the object's design view and gives the object that view's window handle.
  void showDesignView(msaccess::DesignObject* o);

  HostWindow* ide_;
  msaccess::Application* app_;
  QTreeWidget* nav_;
  QMdiArea* designs_;
};

}  // namespace host

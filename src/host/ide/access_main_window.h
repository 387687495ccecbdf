// The Access host's own main window (class "OMain"): the database's forms and reports, opened in design view
// with a double click, and the host's open-object list that the add-in reads.
#pragma once

#include <QMainWindow>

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

 private:
  HostWindow* ide_;
  msaccess::Application* app_;
  QTreeWidget* nav_;
};

}  // namespace host

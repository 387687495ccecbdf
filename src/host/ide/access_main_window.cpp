#include "host/ide/access_main_window.h"

#include <QCloseEvent>
#include <QFileInfo>
#include <QDockWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QStatusBar>
#include <QTreeWidget>

#include "host/ide/designer_view.h"
#include "host/ide/host_window.h"
#include "platform/access/access_application.h"
#include "platform/scripting/vb_error.h"
#include "platform/vbe/vb_project.h"
#include "platform/win32/desktop_owner.h"
#include "platform/win32/window_registry.h"

namespace host {

AccessMainWindow::AccessMainWindow(HostWindow* ide, msaccess::Application* app)
    : QMainWindow(nullptr), ide_(ide), app_(app), nav_(new QTreeWidget), designs_(new QMdiArea(this)) {
  setProperty("win32Class", QStringLiteral("OMain"));
  setAttribute(Qt::WA_DeleteOnClose, false);
  nav_->setHeaderLabel(QStringLiteral("すべての Access オブジェクト"));
  auto* pane = new QDockWidget(QStringLiteral("ナビゲーション ウィンドウ"), this);
  pane->setObjectName(QStringLiteral("navigation"));
  pane->setFeatures(QDockWidget::NoDockWidgetFeatures);
  pane->setWidget(nav_);
  addDockWidget(Qt::LeftDockWidgetArea, pane);
  designs_->setViewMode(QMdiArea::TabbedView);
  designs_->setTabsClosable(true);
  setCentralWidget(designs_);
  win32::WindowRegistry::instance().registerWidget(this, QStringLiteral("OMain"));
  // Access's own window beside the IDE: the windows the IDE owns stay above the IDE, not above Access.
  win32::standApart(this);
  connect(nav_, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item) {
    if (!item->parent()) return;
    openInDesign(item->text(0), item->data(0, Qt::UserRole).toBool());
  });
  // A form or report the add-in opens (OpenForm, OpenReport) shows in design view as one the user opens.
  connect(app_, &msaccess::Application::opened, this, [this](msaccess::DesignObject* o) { showDesignView(o); });
  // A form activated by its SetFocus (or a control's) comes to the front of the document windows, as one whose tab
  // the user clicks.
  connect(app_, &msaccess::Application::broughtToFront, this, [this](msaccess::DesignObject* o) {
    const DesignerView* v = o ? ide_->designerView(o->component()) : nullptr;
    if (auto* sub = v ? qobject_cast<QMdiSubWindow*>(v->parentWidget()) : nullptr) designs_->setActiveSubWindow(sub);
  });
  statusBar()->showMessage(QStringLiteral("デザイン ビュー"));
  resize(900, 640);
  refresh();
}

void AccessMainWindow::refresh() {
  nav_->clear();
  auto* forms = new QTreeWidgetItem(nav_, {QStringLiteral("フォーム")});
  for (const QString& n : app_->formNames()) new QTreeWidgetItem(forms, {n});
  auto* reports = new QTreeWidgetItem(nav_, {QStringLiteral("レポート")});
  for (const QString& n : app_->reportNames()) {
    auto* item = new QTreeWidgetItem(reports, {n});
    item->setData(0, Qt::UserRole, true);
  }
  nav_->expandAll();
  const QString db = app_->project() ? QFileInfo(app_->project()->FileName()).completeBaseName() : QString();
  setWindowTitle(db.isEmpty() ? QStringLiteral("Microsoft Access")
                              : QStringLiteral("Microsoft Access - %1 : データベース").arg(db));
}

void AccessMainWindow::closeEvent(QCloseEvent* event) {
  if (ide_ && !ide_->isClosing() && !ide_->close()) {
    event->ignore();
    return;
  }
  event->accept();
}

msaccess::DesignObject* AccessMainWindow::openInDesign(const QString& name, bool report) {
  msaccess::DesignObject* o = nullptr;
  try {
    o = report ? app_->OpenReport(name) : app_->OpenForm(name);
  } catch (const vb::Error& e) {
    statusBar()->showMessage(e.description(), 8000);
    return nullptr;
  }
  showDesignView(o);
  return o;
}

void AccessMainWindow::showDesignView(msaccess::DesignObject* o) {
  if (!o) return;
  const bool report = o->isReport();
  const bool fresh = ide_->designerView(o->component()) == nullptr;
  if (DesignerView* v = ide_->showDesigner(o->component())) {
    // A design view is one of Access's document windows, of the class Access gives a form's or a report's.
    o->setHwnd(quintptr(win32::WindowRegistry::instance().registerWidget(v, report ? QStringLiteral("OReport")
                                                                                    : QStringLiteral("OForm"))));
    if (fresh) {
      msaccess::Application* app = app_;
      vbe::VBComponent* comp = o->component();
      // What the add-in selects or writes shows in the designer at once.
      QObject::connect(app_, &msaccess::Application::selectionChanged, v, [v, comp](msaccess::DesignObject* d) {
        if (d && d->component() == comp) v->refresh();
      });
      QObject::connect(app_, &msaccess::Application::designChanged, v, [v, comp](msaccess::DesignObject* d) {
        if (d && d->component() == comp) v->refresh();
      });
      QObject::connect(v, &DesignerView::selectionChanged, app_, [app, comp](DesignerView*) {
        // The object may have been closed and opened again since: find it by its component.
        for (const auto& list : {&app->Forms(), &app->Reports()}) {
          for (const auto& d : *list) {
            if (d->component() == comp) emit app->selectionChanged(d.get());
          }
        }
      });
    }
  }
}

}  // namespace host

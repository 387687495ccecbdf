#include "host/ide/host_window.h"

#include <QApplication>
#include <QClipboard>
#include <QCursor>
#include <QCloseEvent>
#include <QDialog>
#include <QDir>
#include <QDockWidget>
#include <QFileInfo>
#include <QFormLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTableWidget>
#include <QTimer>
#include <QTextBlock>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>
#include <utility>

#include "host/ide/access_main_window.h"
#include "host/ide/addin_manager.h"
#include "host/ide/builtin_commands.h"
#include "host/ide/code_editor.h"
#include "host/ide/designer_properties.h"
#include "host/ide/designer_view.h"
#include "host/ide/toolbar_rows.h"
#include "platform/access/access_application.h"
#include "platform/office/command_bars.h"
#include "platform/scripting/vb_error.h"
#include "platform/vbe/exported_source.h"
#include "platform/win32/desktop_owner.h"
#include "platform/win32/input_state.h"
#include "platform/win32/system_info.h"
#include "platform/win32/message_hook.h"
#include "platform/win32/window_registry.h"

namespace host {
namespace {

// The Project window's tree. As the IDE's, it opens a double-clicked item when the double-click's button is released,
// not at its second press: the release passes the thread's message hooks while the Project window is still the IDE's
// active window, and the window opened comes after it. A release off the item (a drag) opens nothing.
class ProjectTree : public QTreeWidget {
 public:
  explicit ProjectTree(std::function<void(QTreeWidgetItem*)> open) : open_(std::move(open)) {
    connect(this, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item) {
      pending_ = indexFromItem(item);
    });
  }

 protected:
  void mousePressEvent(QMouseEvent* event) override {
    pending_ = QPersistentModelIndex();
    QTreeWidget::mousePressEvent(event);
  }
  void mouseDoubleClickEvent(QMouseEvent* event) override {
    pending_ = QPersistentModelIndex();
    QTreeWidget::mouseDoubleClickEvent(event);
    pendingButton_ = event->button();
  }
  void mouseReleaseEvent(QMouseEvent* event) override {
    QTreeWidget::mouseReleaseEvent(event);
    const QPersistentModelIndex index = std::exchange(pending_, QPersistentModelIndex());
    if (!index.isValid() || event->button() != pendingButton_) return;
    QTreeWidgetItem* item = itemFromIndex(index);
    if (item && itemAt(event->position().toPoint()) == item) open_(item);
  }

 private:
  std::function<void(QTreeWidgetItem*)> open_;
  QPersistentModelIndex pending_;
  Qt::MouseButton pendingButton_ = Qt::NoButton;
};

// The explorer's folders, in the order the host shows them.
QString folderOf(int type, bool vb6) {
  switch (type) {
    case vbe::vbext_ct_Document: return QStringLiteral("Microsoft Access Class Objects");
    case vbe::vbext_ct_StdModule: return vb6 ? QStringLiteral("標準ﾓｼﾞｭｰﾙ") : QStringLiteral("標準モジュール");
    case vbe::vbext_ct_ClassModule: return vb6 ? QStringLiteral("ｸﾗｽ ﾓｼﾞｭｰﾙ") : QStringLiteral("クラス モジュール");
    case vbe::vbext_ct_VBForm:
    case vbe::vbext_ct_VBMDIForm:
    case vbe::vbext_ct_MSForm: return vb6 ? QStringLiteral("ﾌｫｰﾑ") : QStringLiteral("フォーム");
    case vbe::vbext_ct_UserControl: return QStringLiteral("ﾕｰｻﾞｰ ｺﾝﾄﾛｰﾙ");
    default: return QStringLiteral("ﾃﾞｻﾞｲﾅ");
  }
}

QString toolCaption(int type, bool vb6) {
  switch (type) {
    case vbe::vbext_wt_ProjectWindow: return vb6 ? QStringLiteral("ﾌﾟﾛｼﾞｪｸﾄ") : QStringLiteral("プロジェクト");
    case vbe::vbext_wt_PropertyWindow: return vb6 ? QStringLiteral("ﾌﾟﾛﾊﾟﾃｨ") : QStringLiteral("プロパティ");
    case vbe::vbext_wt_Immediate: return vb6 ? QStringLiteral("ｲﾐﾃﾞｨｴｲﾄ") : QStringLiteral("イミディエイト");
    case vbe::vbext_wt_Browser: return vb6 ? QStringLiteral("ｵﾌﾞｼﾞｪｸﾄ ﾌﾞﾗｳｻﾞ") : QStringLiteral("オブジェクト ブラウザー");
    case vbe::vbext_wt_Toolbox: return QStringLiteral("ﾂｰﾙﾎﾞｯｸｽ");
    case vbe::vbext_wt_Preview: return QStringLiteral("ﾌｫｰﾑ ﾚｲｱｳﾄ");
    case vbe::vbext_wt_Find: return vb6 ? QStringLiteral("検索") : QStringLiteral("検索");
    case vbe::vbext_wt_FindReplace: return QStringLiteral("置換");
    default: return QString();
  }
}

void closeOnCtrlF4Only(QMdiSubWindow* sub) {
  // The window's own Close takes the platform's close keys, Ctrl+W among them on X11; in the IDE Ctrl+W closes no
  // window (in a code window it is the add-in's key, which splits it), so Close keeps its menu entry and Ctrl+F4 only.
  const QList<QKeySequence> platformClose = QKeySequence::keyBindings(QKeySequence::Close);
  if (platformClose.isEmpty() || !sub->systemMenu()) return;
  for (QAction* a : sub->systemMenu()->actions()) {
    if (a->shortcuts() == platformClose) a->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F4));
  }
}

// The IDE's command bars are drawn in the system's button face colour, the colour the add-ins recolour their faces'
// background to: a face shows no box of another colour around it, at rest, hovered, pressed or checked.
QString commandBarStyle() {
  const win32::COLORREF c = win32::GetSysColor(win32::COLOR_BTNFACE);
  const QString face = QStringLiteral("rgb(%1,%2,%3)").arg(c & 0xFF).arg((c >> 8) & 0xFF).arg((c >> 16) & 0xFF);
  return QStringLiteral("QMainWindow > QToolBar { background: %1; border: none; }"
                        "QMainWindow > QToolBar > QToolButton { background: %1; border: 1px solid %1; padding: 0px; }"
                        "QMainWindow > QToolBar > QToolButton:hover { border-color: rgb(160,160,160); }"
                        "QMainWindow > QToolBar > QToolButton:pressed,"
                        "QMainWindow > QToolBar > QToolButton:checked { border-color: rgb(105,105,105); }")
      .arg(face);
}

}  // namespace

HostWindow::HostWindow(Flavour flavour, QWidget* parent)
    : QMainWindow(parent), flavour_(flavour), vbe_(std::make_unique<vbe::VBE>()) {
  const bool vb6 = flavour_ == Flavour::Vb6;
  setProperty("win32Class", QStringLiteral("wndclass_desked_gsk"));
  if (vb6) {
    vbe_->setVersion(QStringLiteral("6.00"));
    vbe_->setCodeCaptionSuffix(QStringLiteral(" (ｺｰﾄﾞ)"));
  }
  win32::MessageHook::install();
  const win32::HWND h = win32::WindowRegistry::instance().registerWidget(this, QStringLiteral("wndclass_desked_gsk"));
  vbe_->MainWindow()->setHWnd(quintptr(h));
  addins_ = std::make_unique<AddInManager>(vbe_.get());

  mdi_ = new QMdiArea(this);
  mdi_->setViewMode(QMdiArea::SubWindowView);
  mdi_->setBackground(QColor(0x80, 0x80, 0x80));
  setCentralWidget(mdi_);
  // The area around the code and designer windows is a window of its own, as the IDE's: a press on it is a press in
  // no code window, whatever the main window's caption says.
  win32::WindowRegistry::instance().registerWidget(mdi_, QStringLiteral("MDIClient"));
  buildToolWindows();

  auto run = [this](const QString& key) {
    try {
      runBuiltInCommand(*this, key);
    } catch (const vb::Error& e) {
      showError(e.description());
    } catch (const std::exception& e) {
      showError(QString::fromLocal8Bit(e.what()));
    }
  };
  buildBuiltInBars(vb6, run);
  // The menu bar is a command-bar window of its own, as the IDE's: a click on it is no click in a code window.
  const win32::HWND menuBarWindow = win32::WindowRegistry::instance().registerWidget(menuBar(), QStringLiteral("MsoCommandBar"));
  win32::WindowRegistry::instance().setCaption(menuBarWindow, QStringLiteral("ﾒﾆｭｰ ﾊﾞｰ"));
  office::CommandBars::instance().setBuiltInHandler([run](office::CommandBarControl& c) { run(c.commandKey()); });
  // The add-in's bars and controls of an earlier run come back onto the built-in bars.
  if (!office::CommandBars::instance().load()) showError(QStringLiteral("ツール バーの設定を読み込めません"));
  // The menus and the command bars take their look from the menu bar and the main window, set once: a sheet set on
  // each menu or bar drawn anew would be read again at every change of a command's state.
  menuBar()->setStyleSheet(office::menuStyleSheet());
  setStyleSheet(commandBarStyle());
  connect(&office::CommandBars::instance(), &office::CommandBars::changed, this, &HostWindow::rebuildMenus);
  new ToolBarRows(this);  // the toolbars in rows, as many as the window's width needs
  rebuildMenus();

  vbe::ChangeNotifier* n = &vbe_->notifier();
  connect(n, &vbe::ChangeNotifier::windowChanged, this, [this](vbe::Window* w) { mirrorToolWindow(w); });
  connect(n, &vbe::ChangeNotifier::activeCodePaneChanged, this, [this](vbe::CodePane*) { refreshCaption(); });
  connect(n, &vbe::ChangeNotifier::activeWindowChanged, this, [this](vbe::Window* w) {
    // The main window's SetFocus (an add-in handing the keyboard back to the IDE): the IDE becomes the active
    // window of the desktop, with the keyboard where it had it.
    if (w && w == vbe_->MainWindow()) {
      takeKeyboard();
      return;
    }
    // The model made a window active (SetFocus, Show): bring up its widget.
    if (QMdiSubWindow* sub = subWindowOf(w); sub && sub->mdiArea() && sub->mdiArea()->activeSubWindow() != sub) {
      sub->show();
      sub->mdiArea()->setActiveSubWindow(sub);
    }
    refreshCaption();
  });
  connect(n, &vbe::ChangeNotifier::designerChanged, this, [this](vbe::VBComponent* c) {
    // An add-in selected a control or wrote a property: the designer and the Properties window show it.
    auto it = designers_.find(c);
    if (it == designers_.end()) return;
    auto* dv = qobject_cast<DesignerView*>(it->second->widget());
    if (!dv) return;
    dv->refresh();
    if (dv == currentDesigner_) refreshProperties();
  });
  connect(n, &vbe::ChangeNotifier::componentAdded, this, [this](vbe::VBComponent*) { fillExplorer(); });
  connect(n, &vbe::ChangeNotifier::componentRenamed, this, [this](vbe::VBComponent*, const QString&) {
    fillExplorer();
  });
  connect(n, &vbe::ChangeNotifier::componentRemoved, this, [this](vbe::VBComponent* c) {
    if (propertiesComponent_ == c) {
      propertiesComponent_ = nullptr;
      refreshProperties();
    }
    if (auto it = codeWindows_.find(c); it != codeWindows_.end()) {
      delete it->second;
      codeWindows_.erase(it);
    }
    if (auto it = designers_.find(c); it != designers_.end()) {
      delete it->second;
      designers_.erase(it);
    }
    QMetaObject::invokeMethod(this, [this] { fillExplorer(); }, Qt::QueuedConnection);
  });
  connect(mdi_, &QMdiArea::subWindowActivated, this, &HostWindow::onSubWindowActivated);
  connect(qApp, &QApplication::focusChanged, this, &HostWindow::onFocusChanged);

  if (!vb6) {
    accessApp_ = std::make_unique<msaccess::Application>(vbe_.get());
    accessWindow_ = new AccessMainWindow(this, accessApp_.get());
    connect(accessWindow_->designArea(), &QMdiArea::subWindowActivated, this, &HostWindow::onSubWindowActivated);
  }
  // The status bar is a window of its own, as the IDE's: a press on it is a press in no code window, whatever the
  // main window's caption says.
  win32::WindowRegistry::instance().registerWidget(statusBar(), QStringLiteral("msctls_statusbar32"));
  statusBar()->showMessage(vb6 ? QStringLiteral("ﾃﾞｻﾞｲﾝ") : QStringLiteral("準備完了"));
  resize(1180, 780);
  resizeDocks({qobject_cast<QDockWidget*>(toolWidgets_[vbe::vbext_wt_Immediate])}, {140}, Qt::Vertical);
  refreshCaption();
}

HostWindow::~HostWindow() {
  if (!closing_) addins_->shutdown();
  // The model goes before the base class deletes the child widgets: nothing may call back into it on the way.
  disconnect(qApp, nullptr, this, nullptr);
  for (const auto& [type, widget] : toolWidgets_) widget->disconnect(this);
  office::CommandBars::instance().setBuiltInHandler({});
  office::CommandBars::instance().reset();
  // The widgets go before the model they show.
  for (auto& [c, sub] : codeWindows_) delete sub;
  codeWindows_.clear();
  for (auto& [c, sub] : designers_) delete sub;
  designers_.clear();
  delete accessWindow_;
}

void HostWindow::buildToolWindows() {
  const bool vb6 = flavour_ == Flavour::Vb6;
  auto dock = [&](int type, QWidget* content, Qt::DockWidgetArea area, Qt::Orientation along = Qt::Vertical) {
    auto* d = new QDockWidget(toolCaption(type, vb6), this);
    d->setObjectName(QStringLiteral("tool%1").arg(type));
    d->setWidget(content);
    addDockWidget(area, d, along);
    // Each docked tool window is a window of its own under its title, as the IDE's: a press on its title or in it is
    // no press in a code window.
    win32::WindowRegistry::instance().registerWidget(d, QStringLiteral("DockingView"));
    d->installEventFilter(this);  // its going and coming back keep its area's sizes
    toolWidgets_[type] = d;
    vbe::Window* w = vbe_->toolWindow(type);
    connect(d, &QDockWidget::visibilityChanged, this, [this, d, w](bool) {
      if (w->Visible() != d->isVisibleTo(this)) w->setVisible(d->isVisibleTo(this));
    });
    return d;
  };
  explorer_ = new ProjectTree([this](QTreeWidgetItem* item) {
    auto* c = static_cast<vbe::VBComponent*>(item->data(0, Qt::UserRole).value<void*>());
    if (!c) return;
    if (c->hasDesignerType() && c->Type() != vbe::vbext_ct_Document && flavour_ == Flavour::Vb6) showDesigner(c);
    else showCode(c);
  });
  explorer_->setHeaderHidden(true);
  dock(vbe::vbext_wt_ProjectWindow, explorer_, Qt::LeftDockWidgetArea);

  properties_ = new QTableWidget(0, 2);
  properties_->horizontalHeader()->setVisible(false);
  properties_->verticalHeader()->setVisible(false);
  properties_->horizontalHeader()->setStretchLastSection(true);
  connect(properties_, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
    if (updatingProperties_ || item->column() != 1) return;
    DesignerView* dv = currentDesigner_;
    if (!dv) return;
    const QString prop = properties_->item(item->row(), 0)->text();
    const QString error = writeDesignerProperty(dv->component(), dv->selectedName(), dv->selectedIndex(), prop,
                                                item->text());
    if (!error.isEmpty()) showError(error);
    dv->refresh();
    refreshProperties();
  });
  dock(vbe::vbext_wt_PropertyWindow, properties_, Qt::LeftDockWidgetArea);

  immediate_ = new QPlainTextEdit;
  immediate_->setFont(CodeEditor::codeFont());
  dock(vbe::vbext_wt_Immediate, immediate_, Qt::BottomDockWidgetArea);

  auto* browser = new QListWidget;
  dock(vbe::vbext_wt_Browser, browser, Qt::RightDockWidgetArea)->hide();
  if (vb6) {
    auto* toolbox = new QListWidget;
    toolbox->setSizeAdjustPolicy(QAbstractScrollArea::AdjustToContents);  // as wide as its names
    for (const char* t : {"PictureBox", "Label", "TextBox", "Frame", "CommandButton", "CheckBox", "OptionButton",
                          "ComboBox", "ListBox", "Timer", "Shape", "Line", "Image"}) {
      toolbox->addItem(QString::fromLatin1(t));
    }
    // A column of its own beside the Project and Properties windows: shown, it takes the code's width, not their
    // height.
    dock(vbe::vbext_wt_Toolbox, toolbox, Qt::LeftDockWidgetArea, Qt::Horizontal)->hide();
    dock(vbe::vbext_wt_Preview, new QLabel(QStringLiteral("ﾌｫｰﾑ ﾚｲｱｳﾄ")), Qt::RightDockWidgetArea)->hide();
  }
  // Find and Replace are small dialogs of their own on the desktop, and windows of the IDE as its docked tool windows
  // are: a message to them is a message to the IDE, and shown they are no pop-up in front of it (a menu or a box).
  // They are dialog boxes of a fixed size, as large as their rows need, with a caption and a close box only: the
  // user neither sizes, minimises nor maximises them.
  for (int type : {int(vbe::vbext_wt_Find), int(vbe::vbext_wt_FindReplace)}) {
    auto* dlg = new QDialog(this, Qt::SubWindow);  // not yet a window of its own: registered under the IDE
    win32::WindowRegistry::instance().registerWidget(dlg, QStringLiteral("#32770"));
    dlg->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                        Qt::WindowCloseButtonHint);
    win32::offerBoxes(dlg, false, false);
    dlg->setWindowTitle(toolCaption(type, vb6));
    auto* form = new QFormLayout(dlg);
    form->setSizeConstraint(QLayout::SetFixedSize);
    auto* what = new QLineEdit(dlg);
    what->setObjectName(QStringLiteral("findWhat"));
    form->addRow(QStringLiteral("検索する文字列(&N):"), what);
    QLineEdit* with = nullptr;
    if (type == vbe::vbext_wt_FindReplace) {
      with = new QLineEdit(dlg);
      with->setObjectName(QStringLiteral("replaceWith"));
      form->addRow(QStringLiteral("置換後の文字列(&W):"), with);
    }
    auto* next = new QPushButton(QStringLiteral("次を検索(&F)"), dlg);
    form->addRow(next);
    connect(next, &QPushButton::clicked, this, [this, what] {
      CodeEditor* e = activeEditor();
      if (!e || what->text().isEmpty()) return;
      vbe::CodePane* pane = e->module()->CodePane();
      const vbe::CodeSelection s = pane->GetSelection();
      int sl = s.endLine, sc = s.endColumn, el = -1, ec = -1;
      try {
        bool found = e->module()->Find(what->text(), sl, sc, el, ec);
        if (!found) {
          // Past the end the search goes on from the top, up to where it started.
          sl = 1, sc = 1, el = s.endLine, ec = s.endColumn;
          found = e->module()->Find(what->text(), sl, sc, el, ec);
        }
        if (found) pane->SetSelection(sl, sc, el, ec);
        else statusBar()->showMessage(QStringLiteral("検索文字列が見つかりません"), 5000);
      } catch (const vb::Error& err) {
        showError(err.description());
      }
    });
    if (with) {
      auto* replace = new QPushButton(QStringLiteral("置換(&R)"), dlg);
      form->addRow(replace);
      connect(replace, &QPushButton::clicked, this, [this, what, with] {
        CodeEditor* e = activeEditor();
        if (!e || what->text().isEmpty()) return;
        QTextCursor c = e->textCursor();
        if (c.selectedText() == what->text()) c.insertText(with->text());
      });
    }
    toolWidgets_[type] = dlg;
    vbe::Window* w = vbe_->toolWindow(type);
    connect(dlg, &QDialog::finished, this, [w] { w->setVisible(false); });
  }
  for (const auto& [type, widget] : toolWidgets_) {
    vbe::Window* w = vbe_->toolWindow(type);
    w->setCaption(toolCaption(type, vb6));
    w->setVisible(!widget->isHidden() && !qobject_cast<QDialog*>(widget));
  }
}

QWidget* HostWindow::toolWidget(int windowType) const {
  auto it = toolWidgets_.find(windowType);
  return it == toolWidgets_.end() ? nullptr : it->second;
}

QMdiSubWindow* HostWindow::subWindowOf(const vbe::Window* w) const {
  if (!w) return nullptr;
  for (const auto& [c, sub] : codeWindows_) {
    const vbe::CodePane* pane = c->CodeModule()->existingCodePane();
    if (pane && pane->Window() == w) return sub;
  }
  for (const auto& [c, sub] : designers_) {
    if (c->existingDesignerWindow() == w) return sub;
  }
  return nullptr;
}

void HostWindow::mirrorToolWindow(vbe::Window* w) {
  if (!w) return;
  if (!subWindowOf(w) && w->Visible() && project_ &&
      (w->Type() == vbe::vbext_wt_CodeWindow || w->Type() == vbe::vbext_wt_Designer)) {
    // The model opened a window the IDE does not show yet (CodePane.Show, DesignerWindow.Visible): open it.
    for (const auto& c : project_->VBComponents()) {
      const vbe::CodePane* pane = c->CodeModule()->existingCodePane();
      if (pane && pane->Window() == w) QMetaObject::invokeMethod(this, [this, c = c.get()] { showCode(c); });
      if (c->existingDesignerWindow() == w) QMetaObject::invokeMethod(this, [this, c = c.get()] { showDesigner(c); });
    }
    return;
  }
  if (QMdiSubWindow* sub = subWindowOf(w)) {
    // Code and designer windows follow the model's Visible and WindowState (the add-in maximises them).
    if (!w->Visible()) {
      if (sub->isVisible()) sub->hide();
      return;
    }
    const bool max = w->WindowState() == vbe::vbext_ws_Maximize;
    const bool min = w->WindowState() == vbe::vbext_ws_Minimize;
    if (max && !sub->isMaximized()) sub->showMaximized();
    else if (min && !sub->isMinimized()) sub->showMinimized();
    else if (!max && !min && (sub->isMaximized() || sub->isMinimized() || sub->isHidden())) sub->showNormal();
    return;
  }
  for (const auto& [type, widget] : toolWidgets_) {
    if (vbe_->toolWindow(type) != w) continue;
    if (widget->isVisibleTo(this) != w->Visible() || widget->isHidden() == w->Visible())
      setToolWidgetVisible(widget, w->Visible());
  }
  if (w != vbe_->MainWindow()) return;
  if (windowTitle() != w->Caption()) setWindowTitle(w->Caption());
  // An add-in minimised, maximised or restored the IDE through the model. Only a state the model took since the IDE
  // last told it its own counts: the window is minimised by the user before the model hears of it (the code window
  // losing its activation on the way renames the main window), and that state is not to be undone.
  const int state = w->WindowState();
  if (state == mainState_) return;
  mainState_ = state;
  if (state == vbe::vbext_ws_Minimize && !isMinimized()) showMinimized();
  else if (state == vbe::vbext_ws_Maximize && !isMaximized()) showMaximized();
  else if (state == vbe::vbext_ws_Normal && (isMinimized() || isMaximized())) showNormal();
}

namespace {
// The direction the docked windows of an area stand one after another in.
Qt::Orientation stacking(Qt::DockWidgetArea area) {
  return area == Qt::LeftDockWidgetArea || area == Qt::RightDockWidgetArea ? Qt::Vertical : Qt::Horizontal;
}
}  // namespace

void HostWindow::rememberDockSizes(QDockWidget* going) {
  // Put away as the IDE is built, before it shows, a window has no size yet to come back at.
  if (!isVisible() || going->isFloating()) return;
  const Qt::DockWidgetArea area = dockWidgetArea(going);
  if (area == Qt::NoDockWidgetArea) return;
  // The area's layout gives the room of each window that went to the others; the sizes kept are those from before
  // the first went, with the window that goes now as it is.
  std::vector<std::pair<QDockWidget*, QSize>>& kept = dockSizes_[area];
  const auto keep = [&](QDockWidget* d) {
    if (std::none_of(kept.begin(), kept.end(), [d](const auto& k) { return k.first == d; })) kept.emplace_back(d, d->size());
  };
  if (kept.empty()) {
    for (const auto& [type, widget] : toolWidgets_) {
      auto* d = qobject_cast<QDockWidget*>(widget);
      if (d && d != going && !d->isHidden() && !d->isFloating() && dockWidgetArea(d) == area) keep(d);
    }
  }
  keep(going);
}

std::optional<QSize> HostWindow::keptDockSize(QDockWidget* d) const {
  auto it = dockSizes_.find(dockWidgetArea(d));
  if (it == dockSizes_.end()) return std::nullopt;
  for (const auto& [dock, size] : it->second)
    if (dock == d) return size;
  return std::nullopt;
}

void HostWindow::restoreDockSizes(QDockWidget* shown) {
  if (shown->isFloating()) return;
  const Qt::DockWidgetArea area = dockWidgetArea(shown);
  auto it = dockSizes_.find(area);
  if (it == dockSizes_.end()) return;
  QList<QDockWidget*> docks;
  QList<int> sizes;
  bool allBack = true;
  for (const auto& [d, size] : it->second) {
    if (d->isFloating() || dockWidgetArea(d) != area) continue;  // moved off the area since: left where it is
    if (d->isHidden()) {
      allBack = false;
      continue;
    }
    docks << d;
    sizes << (stacking(area) == Qt::Vertical ? size.height() : size.width());
  }
  if (!docks.isEmpty()) resizeDocks(docks, sizes, stacking(area));
  if (allBack) dockSizes_.erase(it);
}

void HostWindow::setToolWidgetVisible(QWidget* widget, bool visible) {
  auto* shown = qobject_cast<QDockWidget*>(widget);
  const Qt::DockWidgetArea area = shown ? dockWidgetArea(shown) : Qt::NoDockWidgetArea;
  if (!visible || !shown || !shown->isHidden() || shown->isFloating() || area == Qt::NoDockWidgetArea || !isVisible()) {
    widget->setVisible(visible);
    return;
  }
  // Shown beside the others of its area (VB6's Toolbox in a column of its own), a docked window takes its breadth from
  // the code: the others keep theirs, as they were before the first of the area went or, shown since, as the layout
  // has them before it makes room for this one. Listed first, it gives way to them where it shares their column.
  // Never shown yet, it is as broad as its contents ask.
  const Qt::Orientation across = stacking(area) == Qt::Vertical ? Qt::Horizontal : Qt::Vertical;
  const auto breadth = [across](QSize s) { return across == Qt::Horizontal ? s.width() : s.height(); };
  const std::optional<QSize> kept = keptDockSize(shown);
  QList<QDockWidget*> docks{shown};
  QList<int> sizes{breadth(kept.value_or(shown->sizeHint()))};
  for (const auto& [type, other] : toolWidgets_) {
    auto* d = qobject_cast<QDockWidget*>(other);
    if (!d || d == shown || d->isHidden() || d->isFloating() || dockWidgetArea(d) != area) continue;
    docks << d;
    sizes << breadth(keptDockSize(d).value_or(d->size()));
  }
  shown->show();
  if (docks.size() > 1 || kept) resizeDocks(docks, sizes, across);
}

void HostWindow::changeEvent(QEvent* event) {
  QMainWindow::changeEvent(event);
  if (event->type() != QEvent::WindowStateChange) return;
  // The user minimised, maximised or restored the IDE: the model's main window says so to the add-ins.
  const int state = isMinimized() ? vbe::vbext_ws_Minimize : isMaximized() ? vbe::vbext_ws_Maximize : vbe::vbext_ws_Normal;
  mainState_ = state;
  vbe_->MainWindow()->setWindowState(state);
}

void HostWindow::showToolWindow(int windowType) {
  QWidget* widget = toolWidget(windowType);
  if (!widget) throw vb::Error(vb::ErrInvalidCall, QStringLiteral("this IDE has no such window"));
  vbe::Window* w = vbe_->toolWindow(windowType);
  w->setVisible(true);
  setToolWidgetVisible(widget, true);
  // Find and Replace are windows the IDE owns on the desktop, as the add-ins' windows are: the one shown last comes
  // in front of the others, where a window the desktop knew as the IDE's own child stayed beneath those it keeps
  // above the IDE's windows.
  if (qobject_cast<QDialog*>(widget)) win32::setDesktopOwner(widget, this);
  widget->raise();
  if (auto* d = qobject_cast<QDockWidget*>(widget); d && d->widget()) d->widget()->setFocus();
  // Find and Replace take the keyboard as they open, in the text to find with that text selected, whatever had the
  // keyboard in them when they were put away.
  if (qobject_cast<QDialog*>(widget)) {
    if (auto* what = widget->findChild<QLineEdit*>(QStringLiteral("findWhat"))) {
      what->setFocus();
      what->selectAll();
    }
    win32::WindowRegistry::instance().requestActivation(widget);
  }
  vbe_->setActiveWindow(w);
}

void HostWindow::takeKeyboard() {
  if (isHidden() || isMinimized() || closing_) return;
  if (!isActiveWindow()) win32::WindowRegistry::instance().requestActivation(this);
  // The keyboard goes back to the IDE's own widget that had it, else to the code window in front.
  QWidget* f = focusWidget();
  if (!f || !f->isVisible()) {
    if (CodeEditor* e = activeEditor(); e && e->isVisible()) f = e;
  }
  if (f && QApplication::focusWidget() != f) f->setFocus(Qt::ActiveWindowFocusReason);
  // The model's active window is the IDE's window holding the keyboard again, as the IDE's own is, not the frame.
  for (QWidget* p = f; p; p = p->parentWidget()) {
    if (auto* cw = qobject_cast<CodeWindow*>(p)) {
      activateCodeWindow(cw);
      return;
    }
  }
  if (f) onFocusChanged(nullptr, f);
}

void HostWindow::onFocusChanged(QWidget*, QWidget* now) {
  if (!now) return;
  for (const auto& [type, widget] : toolWidgets_) {
    if (widget == now || widget->isAncestorOf(now)) {
      vbe_->setActiveWindow(vbe_->toolWindow(type));
      return;
    }
  }
}

bool HostWindow::openProject(const QString& path) {
  loadError_.clear();
  loadNotices_.clear();
  vbe::LoadResult r;
  try {
    r = vbe::loadProject(path, codePage_);
  } catch (const vb::Error& e) {
    r.problems << e.description();
  }
  if (!r.project) {
    loadError_ = QStringLiteral("プロジェクトを読み込めません: %1\n%2").arg(path, r.problems.join(u'\n'));
    showError(loadError_);
    return false;
  }
  if (!r.problems.isEmpty()) {
    // Files that could not be read are left out and never written back; say which.
    loadError_ = QStringLiteral("読み込めなかったファイルがあります:\n%1").arg(r.problems.join(u'\n'));
  }
  project_ = vbe_->VBProjects().Add(std::move(r.project));
  vbe_->setActiveVBProject(project_);
  if (accessApp_) accessApp_->setProject(project_);
  if (accessWindow_) accessWindow_->refresh();
  fillExplorer();
  loadNotices_ = r.notices;
  QString shown = loadError_;
  if (!r.notices.isEmpty()) {
    // Loaded, with their bytes kept as they are: say which files, so a wrong code page is noticed.
    if (!shown.isEmpty()) shown += u'\n';
    shown += QStringLiteral("コード ページ %1 では読めないバイトを含むファイルがあります (そのまま保存されます):\n%2")
                 .arg(codePage_)
                 .arg(r.notices.join(u'\n'));
  }
  if (!shown.isEmpty()) showError(shown);
  refreshCaption();
  return true;
}

void HostWindow::fillExplorer() {
  explorer_->clear();
  if (!project_) return;
  const bool vb6 = flavour_ == Flavour::Vb6;
  auto* root = new QTreeWidgetItem(explorer_, {QStringLiteral("%1 (%2)").arg(project_->Name(),
                                                                       QFileInfo(project_->FileName()).fileName())});
  std::map<QString, QTreeWidgetItem*> folders;
  const QList<int> order = {vbe::vbext_ct_Document, vbe::vbext_ct_VBForm, vbe::vbext_ct_VBMDIForm,
                            vbe::vbext_ct_MSForm,   vbe::vbext_ct_StdModule, vbe::vbext_ct_ClassModule,
                            vbe::vbext_ct_UserControl, vbe::vbext_ct_ActiveXDesigner, vbe::vbext_ct_DocObject,
                            vbe::vbext_ct_PropPage};
  for (int type : order) {
    for (const auto& c : project_->VBComponents()) {
      if (c->Type() != type) continue;
      const QString folder = folderOf(type, vb6);
      QTreeWidgetItem*& f = folders[folder];
      if (!f) f = new QTreeWidgetItem(root, {folder});
      auto* item = new QTreeWidgetItem(f, {c->Name()});
      item->setData(0, Qt::UserRole, QVariant::fromValue<void*>(c.get()));
    }
  }
  explorer_->expandAll();
}

QString HostWindow::hostFileTitle() const {
  if (!project_) return QString();
  return QFileInfo(project_->FileName()).completeBaseName();
}

void HostWindow::refreshCaption() {
  const bool vb6 = flavour_ == Flavour::Vb6;
  QString active;
  // A closed window only hides: it is in front no longer.
  if (QMdiSubWindow* sub = mdi_->activeSubWindow(); sub && sub->widget() && sub->widget()->isVisibleTo(this)) {
    if (auto* cw = qobject_cast<CodeWindow*>(sub->widget())) active = vbe::codeWindowCaption(cw->component());
    else if (auto* dv = qobject_cast<DesignerView*>(sub->widget())) {
      active = dv->component()->Name() + (vb6 ? QStringLiteral(" (ﾌｫｰﾑ)") : QStringLiteral(" (フォーム)"));
    }
  }
  QString caption;
  if (vb6) {
    caption = (project_ ? project_->Name() + QStringLiteral(" - ") : QString()) +
              QStringLiteral("Microsoft Visual Basic [ﾃﾞｻﾞｲﾝ]");
  } else {
    caption = QStringLiteral("Microsoft Visual Basic for Applications");
    if (project_) caption += QStringLiteral(" - ") + hostFileTitle();
  }
  if (!active.isEmpty()) caption += QStringLiteral(" - [") + active + u']';
  vbe_->MainWindow()->setCaption(caption);
  setWindowTitle(caption);
}

CodeWindow* HostWindow::codeWindow(const vbe::VBComponent* component) const {
  auto it = codeWindows_.find(component);
  return it == codeWindows_.end() ? nullptr : qobject_cast<CodeWindow*>(it->second->widget());
}

CodeWindow* HostWindow::showCode(vbe::VBComponent* component) {
  if (!component) return nullptr;
  QMdiSubWindow* sub = nullptr;
  if (auto it = codeWindows_.find(component); it != codeWindows_.end()) {
    sub = it->second;
  } else {
    auto* cw = new CodeWindow(component);
    // The VB6 IDE's code window does not scroll by the wheel; Access's does.
    cw->setScrollsByWheel(flavour_ != Flavour::Vb6);
    sub = mdi_->addSubWindow(cw);
    sub->setAttribute(Qt::WA_DeleteOnClose, false);
    closeOnCtrlF4Only(sub);
    sub->setWindowTitle(vbe::codeWindowCaption(component));
    sub->resize(760, 480);
    codeWindows_[component] = sub;
    connect(cw, &CodeWindow::activated, this, &HostWindow::activateCodeWindow);
    vbe::CodePane* pane = component->CodeModule()->CodePane();
    const win32::HWND h = win32::WindowRegistry::instance().registerWidget(cw, QStringLiteral("VbaWindow"));
    pane->Window()->setHWnd(quintptr(h));
    // Closing the window hides it; the model's Close does the same.
    sub->installEventFilter(this);
  }
  sub->show();
  if (sub->widget()) sub->widget()->show();
  mdi_->setActiveSubWindow(sub);
  auto* cw = qobject_cast<CodeWindow*>(sub->widget());
  activateCodeWindow(cw);
  cw->lastEditor()->setFocus();
  return cw;
}

void HostWindow::activateCodeWindow(CodeWindow* w) {
  if (!w) return;
  vbe::CodePane* pane = w->activePane();
  pane->Window()->setVisible(true);
  // Both panes of a split window, the first one first.
  vbe::CodeModule* m = w->component()->CodeModule();
  for (vbe::CodePane* p : {m->existingCodePane(), m->existingSecondPane()}) {
    if (p) vbe_->CodePanes().open(p);
  }
  vbe_->setActiveCodePane(pane);
  vbe_->setActiveWindow(pane->Window());
  // The Properties window follows the active window: a code window shows its module (or its form).
  if (!currentDesigner_ || currentDesigner_->component() != w->component()) {
    currentDesigner_ = nullptr;
    propertiesComponent_ = w->component();
    refreshProperties();
  }
  refreshCaption();
}

vbe::VBComponent* HostWindow::currentComponent() const {
  const vbe::Window* active = vbe_->ActiveWindow();
  if (active && active->Type() == vbe::vbext_wt_ProjectWindow && explorer_->currentItem()) {
    if (auto* c = static_cast<vbe::VBComponent*>(explorer_->currentItem()->data(0, Qt::UserRole).value<void*>())) {
      return c;
    }
  }
  if (QMdiSubWindow* sub = mdi_->activeSubWindow()) {
    if (auto* cw = qobject_cast<CodeWindow*>(sub->widget())) return cw->component();
    if (auto* dv = qobject_cast<DesignerView*>(sub->widget())) return dv->component();
  }
  return nullptr;
}

CodeEditor* HostWindow::activeEditor() const {
  if (vbe::CodePane* pane = vbe_->ActiveCodePane()) {
    if (auto* e = dynamic_cast<CodeEditor*>(pane->view())) return e;  // either pane of a split window
    if (CodeWindow* w = codeWindow(pane->CodeModule()->Parent())) return w->editor();
  }
  return nullptr;
}

DesignerView* HostWindow::designerView(const vbe::VBComponent* component) const {
  auto it = designers_.find(component);
  return it == designers_.end() ? nullptr : qobject_cast<DesignerView*>(it->second->widget());
}

DesignerView* HostWindow::showDesigner(vbe::VBComponent* component) {
  if (!component || !component->Designer()) return nullptr;
  // Access shows forms and reports in design view in its own window; VB6 designers live in the IDE.
  const bool inAccess = accessWindow_ && component->Type() == vbe::vbext_ct_Document;
  QMdiArea* area = inAccess ? accessWindow_->designArea() : mdi_;
  QMdiSubWindow* sub = nullptr;
  if (auto it = designers_.find(component); it != designers_.end()) {
    sub = it->second;
  } else {
    auto* dv = new DesignerView(component);
    sub = area->addSubWindow(dv);
    // The IDE's designer closes as its code windows do; Access's design view is Access's own window and keeps its keys.
    if (!inAccess) closeOnCtrlF4Only(sub);
    const QString name = inAccess ? component->Name().section(u'_', 1) : component->Name();
    // A report's design view says it holds a report, as a form's says it holds a form.
    const bool report = inAccess && component->Designer()->type.compare(QLatin1String("Report"), Qt::CaseInsensitive) == 0;
    sub->setWindowTitle(name + (flavour_ == Flavour::Vb6 ? QStringLiteral(" (ﾌｫｰﾑ)")
                                : report                  ? QStringLiteral(" (レポート)")
                                                          : QStringLiteral(" (フォーム)")));
    sub->resize(640, 460);
    designers_[component] = sub;
    connect(dv, &DesignerView::selectionChanged, this, [this](DesignerView* v) {
      currentDesigner_ = v;
      refreshProperties();
    });
    // Back into the designer from a tool window or another program: it is the IDE's active window again.
    connect(dv, &DesignerView::activated, this, [this, sub] { onSubWindowActivated(sub); });
    sub->installEventFilter(this);
    if (vbe::Window* w = component->DesignerWindow()) {
      w->setCaption(sub->windowTitle());
      const win32::HWND h = win32::WindowRegistry::instance().registerWidget(dv, QStringLiteral("DesignerWindow"));
      w->setHWnd(quintptr(h));
    }
  }
  auto* dv = qobject_cast<DesignerView*>(sub->widget());
  currentDesigner_ = dv;
  if (vbe::Window* w = component->DesignerWindow()) w->setVisible(true);
  sub->show();
  area->setActiveSubWindow(sub);
  if (inAccess) {
    accessWindow_->show();
    accessWindow_->raise();
    accessWindow_->activateWindow();
  }
  refreshProperties();
  refreshCaption();
  return dv;
}

void HostWindow::onSubWindowActivated(QMdiSubWindow* sub) {
  if (!sub) {
    // The last window closed: the title and the Properties window show no window any more.
    refreshCaption();
    return;
  }
  if (auto* cw = qobject_cast<CodeWindow*>(sub->widget())) activateCodeWindow(cw);
  if (auto* dv = qobject_cast<DesignerView*>(sub->widget())) {
    currentDesigner_ = dv;
    if (vbe::Window* w = dv->component()->DesignerWindow()) vbe_->setActiveWindow(w);
    if (accessApp_) {
      for (const auto* list : {&accessApp_->Forms(), &accessApp_->Reports()}) {
        for (const auto& o : *list) {
          if (o->component() == dv->component()) accessApp_->setActive(o.get());
        }
      }
    }
    refreshProperties();
    refreshCaption();
  }
}

void HostWindow::refreshProperties() {
  DesignerView* dv = currentDesigner_;
  vbe::VBComponent* component = dv ? dv->component() : propertiesComponent_;
  updatingProperties_ = true;
  properties_->setRowCount(0);
  if (component) {
    const vbe::Designer* d = component->Designer();
    const vbe::DesignerControl* c =
        dv && d && !dv->selectedName().isEmpty() ? d->control(dv->selectedName(), dv->selectedIndex()) : nullptr;
    vbe::PropertyList props = c ? c->properties : d ? d->properties : vbe::PropertyList{};
    // A form's own name is its module's: an Access form "Form_Orders" is "Orders".
    const QString ownName = component->Type() == vbe::vbext_ct_Document && accessWindow_
                                ? component->Name().section(u'_', 1)
                                : component->Name();
    props.prepend({QStringLiteral("Name"), c ? c->name : ownName});
    const bool access = component->Type() == vbe::vbext_ct_Document;
    for (const auto& [name, value] : props) {
      if (name.compare(QLatin1String("Name"), Qt::CaseInsensitive) == 0 && properties_->rowCount() > 0) continue;
      const int row = properties_->rowCount();
      properties_->insertRow(row);
      auto* key = new QTableWidgetItem(name);
      key->setFlags(key->flags() & ~Qt::ItemIsEditable);
      properties_->setItem(row, 0, key);
      auto* item = new QTableWidgetItem(row == 0 ? value : displayPropertyValue(name, value, access));
      if (!dv) item->setFlags(item->flags() & ~Qt::ItemIsEditable);  // written through the designer only
      properties_->setItem(row, 1, item);
    }
  }
  updatingProperties_ = false;
}

bool HostWindow::executeCommand(const QString& caption) {
  auto plain = [](QString s) { return s.remove(u'&').toLower(); };
  const QString want = plain(caption);
  std::function<office::ControlPtr(const office::CommandBarControls&)> search =
      [&](const office::CommandBarControls& controls) -> office::ControlPtr {
    for (const office::ControlPtr& c : controls) {
      if (plain(c->Caption()) == want) return c;
      if (c->Type() == office::msoControlPopup) {
        if (office::ControlPtr inner = search(c->Controls())) return inner;
      }
    }
    return nullptr;
  };
  for (const office::BarPtr& bar : office::CommandBars::instance()) {
    if (office::ControlPtr c = search(bar->Controls())) {
      try {
        c->Execute();
      } catch (const vb::Error& e) {
        showError(e.description());
      }
      return true;
    }
  }
  return false;
}

void HostWindow::execute(const std::weak_ptr<office::CommandBarControl>& control, QAction* entry) {
  // A control deleted since the menus were drawn does nothing; the menus are redrawn after the change anyway.
  const office::ControlPtr c = control.lock();
  if (!c || c->isDeleted()) return;
  // An entry chosen in an open menu with the pointer elsewhere (from the keyboard) runs with the pointer taken as
  // being beside it, where a click on it would have it: a pop-up menu its command opens at the pointer shows beside
  // the menu, not wherever the pointer happens to be.
  std::optional<QPoint> beside;
  if (entry) {
    for (QObject* o : entry->associatedObjects()) {
      auto* menu = qobject_cast<QMenu*>(o);
      // Chosen in the open menu (which closes as its entry runs), not by the entry's shortcut.
      if (!menu || std::find(closedMenus_.begin(), closedMenus_.end(), menu) == closedMenus_.end()) continue;
      const QRect r = menu->actionGeometry(entry);
      if (r.isEmpty()) continue;
      const QRect shown(menu->mapToGlobal(r.topLeft()), r.size());
      if (!shown.contains(QCursor::pos())) beside = shown.topRight();
      break;
    }
  }
  if (beside) win32::InputState::setCursor({beside->x(), beside->y()});
  ++commandsRunning_;
  try {
    c->Execute();
  } catch (const vb::Error& e) {
    showError(e.description());
  }
  if (--commandsRunning_ == 0) dropRetiredMenus();
  if (beside) {
    const QPoint pointer = QCursor::pos();
    win32::InputState::setCursor({pointer.x(), pointer.y()});
  }
}

void HostWindow::noteClosing(QMenu* menu) {
  connect(menu, &QMenu::aboutToHide, this, [this, menu] {
    if (closedMenus_.empty()) QTimer::singleShot(0, this, [this] { closedMenus_.clear(); });
    closedMenus_.emplace_back(menu);
  });
}

void HostWindow::dropRetiredMenus() {
  std::erase_if(retiredMenus_, [](const QPointer<QMenu>& m) {
    if (m && m->isVisible()) return false;
    if (m) m->deleteLater();
    return true;
  });
}

void HostWindow::rebuildMenus() {
  // The bar's menus are drawn anew each time: the ones drawn before are deleted once they are closed (a menu left open
  // while its commands change stays until it closes), so the rebuilds of a start leave no hidden menus behind.
  for (QAction* a : menuBar()->actions()) {
    if (QMenu* m = a->menu(); m && m->parent() == menuBar()) retiredMenus_.emplace_back(m);
  }
  menuBar()->clear();
  if (commandsRunning_ == 0) dropRetiredMenus();
  // A bar can change while one of its own buttons is still handling a click: the add-in's hook sees the press
  // first and may let pending events run (DoEvents). So a toolbar whose buttons are the same is only brought up to
  // date, never drawn anew, and one that must be drawn anew leaves the window now and is deleted by a later
  // redraw, once no button is held.
  if (QApplication::mouseButtons() == Qt::NoButton && !QApplication::activePopupWidget()) {
    for (const QPointer<QToolBar>& t : retiredBars_) delete t.data();
    retiredBars_.clear();
  }
  for (auto& [name, drawn] : drawnBars_) drawn.used = false;
  std::function<void(QMenu*, const office::CommandBarControls&)> fill = [&](QMenu* menu,
                                                                             const office::CommandBarControls& cs) {
    for (const office::ControlPtr& c : cs) {
      if (!c->Visible()) continue;
      if (c->BeginGroup()) menu->addSeparator();
      if (c->Type() == office::msoControlPopup) {
        QMenu* sub = menu->addMenu(c->Caption());
        noteClosing(sub);
        sub->setToolTipsVisible(true);
        sub->setEnabled(c->Enabled());
        fill(sub, c->Controls());
      } else {
        QAction* a = menu->addAction(c->Caption());
        if (!c->Picture().isNull()) a->setIcon(office::faceIcon(c->Picture()));
        a->setEnabled(c->Enabled());
        if (!c->TooltipText().isEmpty()) a->setToolTip(c->TooltipText());
        if (const QString keys = c->ShortcutText(); !keys.isEmpty()) {
          a->setShortcut(QKeySequence(keys, QKeySequence::PortableText));
          // The editor answers its own editing keys; the menu only shows them.
          a->setShortcutContext(editorOwnsShortcut(keys) ? Qt::WidgetShortcut : Qt::WindowShortcut);
        }
        connect(a, &QAction::triggered, this, [this, a, weak = std::weak_ptr(c)] { execute(weak, a); });
      }
    }
  };
  for (const office::BarPtr& bar : office::CommandBars::instance()) {
    if (bar->Type() == office::msoBarTypeMenuBar) {
      for (const office::ControlPtr& c : bar->Controls()) {
        if (!c->Visible()) continue;
        if (c->Type() == office::msoControlPopup) {
          QMenu* m = menuBar()->addMenu(c->Caption());
          noteClosing(m);
          m->setToolTipsVisible(true);
          fill(m, c->Controls());
        } else {
          connect(menuBar()->addAction(c->Caption()), &QAction::triggered, this,
                  [this, weak = std::weak_ptr(c)] { execute(weak); });
        }
      }
    } else if (bar->Position() != office::msoBarPopup && bar->Visible()) {
      drawToolBar(*bar);
    }
  }
  for (auto& [name, drawn] : drawnBars_) {
    if (!drawn.used && drawn.bar) drawn.bar->hide();
  }
}

void HostWindow::drawToolBar(office::CommandBar& bar) {
  std::vector<office::ControlPtr> shown;
  QStringList shape;
  for (const office::ControlPtr& c : bar.Controls()) {
    if (!c->Visible()) continue;
    shown.push_back(c);
    shape << QStringLiteral("%1/%2/%3").arg(quintptr(c.get())).arg(c->BeginGroup()).arg(c->Picture().isNull());
  }
  DrawnBar& drawn = drawnBars_[bar.Name()];
  drawn.used = true;
  const auto update = [&bar](QAction* a, const office::CommandBarControl& c) {
    if (c.Picture().isNull()) {
      a->setText(c.Caption().remove(u'&'));
    } else {
      a->setText(c.Caption());
      a->setIcon(office::faceIcon(c.Picture()));
    }
    a->setEnabled(c.Enabled() && bar.Enabled());
    a->setToolTip(c.TooltipText());
  };
  if (drawn.bar && drawn.shape == shape) {
    for (size_t i = 0; i < shown.size(); ++i) update(drawn.actions[i], *shown[i]);
    drawn.bar->show();
    return;
  }
  QToolBar* old = drawn.bar;
  auto* tb = new QToolBar(bar.Name(), this);
  tb->setObjectName(bar.Name());
  if (old && toolBarArea(old) != Qt::NoToolBarArea) insertToolBar(old, tb);
  else addToolBar(tb);
  win32::WindowRegistry::instance().registerWidget(tb, QStringLiteral("MsoCommandBar"));
  if (old) {
    removeToolBar(old);
    old->setWindowTitle(QString());
    retiredBars_.push_back(old);
  }
  drawn = DrawnBar{tb, shape, {}, true};
  for (const office::ControlPtr& c : shown) {
    if (c->BeginGroup()) tb->addSeparator();
    QAction* a = tb->addAction(QString());
    update(a, *c);
    connect(a, &QAction::triggered, this, [this, weak = std::weak_ptr(c)] { execute(weak); });
    drawn.actions.push_back(a);
  }
}

bool HostWindow::jumpToDefinition() {
  CodeEditor* e = activeEditor();
  if (!e || !project_) return false;
  QTextCursor c = e->textCursor();
  c.select(QTextCursor::WordUnderCursor);
  const QString word = c.selectedText().trimmed();
  if (word.isEmpty()) return false;
  Position from{e->module()->Parent(), e->module()->CodePane()->GetSelection()};
  for (const auto& comp : project_->VBComponents()) {
    vbe::CodeModule* m = comp->CodeModule();
    for (int kind : {vbe::vbext_pk_Proc, vbe::vbext_pk_Get, vbe::vbext_pk_Let, vbe::vbext_pk_Set}) {
      int line = 0;
      try {
        line = m->ProcBodyLine(word, kind);
      } catch (const vb::Error&) {
        continue;
      }
      returnStack_.push_back(from);
      CodeWindow* w = showCode(comp.get());
      const int col = m->lines().at(line - 1).indexOf(word, 0, Qt::CaseInsensitive);
      w->editor()->setSelection({line, std::max(0, col), line, std::max(0, col)});
      m->CodePane()->setTopLine(std::max(1, line - 2));
      return true;
    }
  }
  return false;
}

bool HostWindow::returnToLastPosition() {
  while (!returnStack_.empty()) {
    const Position p = returnStack_.back();
    returnStack_.pop_back();
    bool alive = false;
    if (project_) {
      for (const auto& c : project_->VBComponents()) alive = alive || c.get() == p.component;
    }
    if (!alive) continue;
    showCode(p.component);
    vbe::CodePane* pane = p.component->CodeModule()->CodePane();
    const int last = std::max(1, p.component->CodeModule()->CountOfLines());
    pane->SetSelection(std::min(p.selection.startLine, last), p.selection.startColumn,
                       std::min(p.selection.endLine, last), p.selection.endColumn);
    return true;
  }
  return false;
}

void HostWindow::cascade() {
  // The open windows: a closed one only hides and stays in the area's list.
  for (QMdiSubWindow* s : mdi_->subWindowList()) {
    if (s->isVisible()) s->showNormal();
  }
  mdi_->cascadeSubWindows();
  for (const auto& [c, sub] : codeWindows_) {
    if (!sub->isVisible()) continue;
    if (vbe::CodePane* p = c->CodeModule()->existingCodePane()) p->Window()->setWindowState(vbe::vbext_ws_Normal);
  }
}

void HostWindow::commentBlock(bool comment) {
  CodeEditor* e = activeEditor();
  if (!e) return;
  vbe::CodeModule* m = e->module();
  const vbe::CodeSelection s = m->CodePane()->GetSelection();
  int last = s.endLine;
  if (s.endLine > s.startLine && s.endColumn == 1) --last;  // a selection ending at a line's start leaves it out
  int startShift = 0, endShift = 0;  // columns gained or lost on the selection's first and last lines
  for (int line = s.startLine; line <= std::min(last, m->CountOfLines()); ++line) {
    const QString text = m->lines().at(line - 1);
    int shift = 0;
    if (comment) {
      m->ReplaceLine(line, u'\'' + text);
      shift = 1;
    } else {
      int i = 0;
      while (i < text.size() && (text.at(i) == u' ' || text.at(i) == u'\t')) ++i;
      if (i < text.size() && text.at(i) == u'\'') {
        m->ReplaceLine(line, text.left(i) + text.mid(i + 1));
        shift = -1;
      }
    }
    if (line == s.startLine) startShift = shift;
    if (line == s.endLine) endShift = shift;
  }
  // The selection keeps covering the same text, as the IDE's own block commands leave it.
  const auto moved = [](int column, int shift) { return column > 1 ? std::max(1, column + shift) : column; };
  m->CodePane()->SetSelection(s.startLine, moved(s.startColumn, startShift), s.endLine,
                              s.endLine > last ? s.endColumn : moved(s.endColumn, endShift));
}

namespace {
// Keeps a window inside the work area once the window manager has framed it: the frame's size is known only then
// (on X it differs between window managers), so the guess made before the first show is mended once.
class FitOnceFramed : public QObject {
 public:
  FitOnceFramed(QWidget* window, const QRect& work) : QObject(window), window_(window), work_(work) {
    window->installEventFilter(this);
  }
  bool eventFilter(QObject*, QEvent* event) override {
    const QEvent::Type t = event->type();
    if (t != QEvent::Move && t != QEvent::Resize && t != QEvent::Paint) return false;
    const QSize frame = window_->frameGeometry().size() - window_->size();
    if (frame.isEmpty() && t != QEvent::Paint) return false;  // not framed yet
    window_->removeEventFilter(this);
    deleteLater();
    const QRect outer = window_->frameGeometry();
    if (work_.contains(outer) || frame.isEmpty()) return false;
    const QSize client = window_->size().boundedTo(work_.size() - frame);
    const QPoint at(std::clamp(outer.left(), work_.left(), work_.right() + 1 - client.width() - frame.width()),
                    std::clamp(outer.top(), work_.top(), work_.bottom() + 1 - client.height() - frame.height()));
    window_->resize(client);
    window_->move(at);
    return false;
  }

 private:
  QWidget* window_;
  QRect work_;
};
}  // namespace

void HostWindow::placeInWorkArea(const QRect& work) {
  new FitOnceFramed(this, work);
  if (accessWindow_) new FitOnceFramed(accessWindow_, work);
  // Room is left for the window frame the window manager draws around each window.
  const QSize frame(8, 34);
  const QSize room = (work.size() - frame).expandedTo(QSize(200, 150));
  const QSize ide = QSize(1180, 780).boundedTo(room);
  setGeometry(QRect(work.topLeft() + QPoint(frame.width() / 2, frame.height() - 4), ide));
  if (!accessWindow_) return;
  const int width = std::min(410, room.width());
  const int height = std::min(640, room.height() - 40);
  // Beside the IDE where it fits, as the database window stands behind the editor; else at the right edge.
  int x = work.left() + ide.width() + frame.width() + 5;
  if (x + width + frame.width() / 2 > work.right()) x = work.right() - width - frame.width() / 2;
  accessWindow_->setGeometry(QRect(QPoint(std::max(work.left(), x), work.top() + 40 + frame.height() - 4),
                                   QSize(width, std::max(150, height))));
}

bool HostWindow::isModified() const {
  if (!project_) return false;
  if (project_->vbpChanged()) return true;
  for (const auto& c : project_->VBComponents()) {
    if (c->IsDirty()) return true;
  }
  for (const auto& c : project_->codelessDocuments()) {
    if (c->source().headerChanged) return true;
  }
  return false;
}

bool HostWindow::save() {
  saveProblems_.clear();
  if (!project_) return true;
  if (CodeEditor* e = activeEditor()) e->normaliseEditedLine();
  vbe::SaveResult r = vbe::saveProject(*project_);
  // Files another program changed since they were read or saved are written only as the user says; a file that
  // changes again while the question is open is asked about again.
  while (!r.changedOnDisk.empty()) {
    const vbe::TheirChanges answer = askAboutTheirChanges(r.changedOnDisk);
    if (answer == vbe::TheirChanges::Ask) {
      statusBar()->showMessage(QStringLiteral("保存を取り消しました"), 3000);
      return false;
    }
    r = vbe::saveProject(*project_, {answer, r.changedOnDisk});
  }
  QStringList messages;
  if (!r.problems.isEmpty()) messages << QStringLiteral("保存できなかったファイルがあります:\n%1").arg(r.problems.join(u'\n'));
  if (!r.keptTheirs.isEmpty()) {
    QStringList names;
    for (const QString& f : r.keptTheirs) names << QDir::toNativeSeparators(f);
    messages << QStringLiteral("次のファイルはほかのプログラムが変更したまま残しました。これらのモジュールの変更は IDE "
                               "に残っていて、保存されていません:\n%1")
                    .arg(names.join(u'\n'));
  }
  saveProblems_ = r.problems + r.keptTheirs;
  if (!r.ok || !messages.isEmpty()) {
    showError(messages.join(QStringLiteral("\n\n")));
    return false;
  }
  statusBar()->showMessage(QStringLiteral("保存しました"), 3000);
  return true;
}

vbe::TheirChanges HostWindow::askAboutTheirChanges(const std::vector<vbe::ChangedFile>& files) {
  const QDir folder(project_->folder());
  QStringList names;
  for (const vbe::ChangedFile& f : files) {
    names << QStringLiteral("    ") + QDir::toNativeSeparators(folder.relativeFilePath(f.path)) +
                 (f.digest.isEmpty() ? QStringLiteral(" (削除されています)") : QString());
  }
  QMessageBox box(QMessageBox::Warning, windowTitle(),
                  QStringLiteral("次のファイルは、読み込んだ後 (または前回の保存の後) にほかのプログラムが変更しています:\n\n"
                                 "%1\n\n"
                                 "・ほかのプログラムの変更を残す: これらのファイルには書き込みません。これらのモジュールの "
                                 "IDE での変更は IDE に残り、保存されないままになります (次の保存でもう一度お尋ねします)。"
                                 "ほかのファイルは保存します。\n"
                                 "・上書きする: IDE の内容で書き込みます。ほかのプログラムの変更は失われます。\n"
                                 "・キャンセル: 何も保存しません。")
                      .arg(names.join(u'\n')),
                  QMessageBox::NoButton, this);
  QPushButton* keep = box.addButton(QStringLiteral("ほかのプログラムの変更を残す(&K)"), QMessageBox::AcceptRole);
  QPushButton* overwrite = box.addButton(QStringLiteral("上書きする(&O)"), QMessageBox::DestructiveRole);
  QPushButton* cancel = box.addButton(QStringLiteral("キャンセル"), QMessageBox::RejectRole);
  box.setDefaultButton(cancel);
  box.setEscapeButton(cancel);
  box.exec();
  if (box.clickedButton() == keep) return vbe::TheirChanges::Keep;
  if (box.clickedButton() == overwrite) return vbe::TheirChanges::Overwrite;
  return vbe::TheirChanges::Ask;
}

void HostWindow::closeEvent(QCloseEvent* event) {
  if (isModified()) {
    const QMessageBox::StandardButton answer =
        askClose_ ? askClose_()
                  : QMessageBox::question(this, windowTitle(),
                                          QStringLiteral("%1 の変更を保存しますか?").arg(project_->Name()),
                                          QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    if (answer == QMessageBox::Cancel || (answer == QMessageBox::Yes && !save())) {
      event->ignore();
      return;
    }
  }
  closing_ = true;
  addins_->shutdown();
  if (accessWindow_) accessWindow_->close();
  for (const auto& [type, widget] : toolWidgets_) {
    if (qobject_cast<QDialog*>(widget)) widget->close();
  }
  event->accept();
}

bool HostWindow::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::HideToParent || event->type() == QEvent::ShowToParent) {
    if (auto* d = qobject_cast<QDockWidget*>(watched)) {
      if (event->type() == QEvent::HideToParent) rememberDockSizes(d);
      else restoreDockSizes(d);
    }
  }
  if (event->type() == QEvent::HideToParent || event->type() == QEvent::Show) {
    // A closed code window only hides and stays in the area's list of windows, the last active first: with no window
    // active, the area makes that one active again when the IDE becomes the desktop's active program once more (the
    // user clicked outside it and back), which would put a maximised window's buttons back on the menu bar and open
    // its panes in the model. Closed, the window is disabled, which the area never makes active; shown again, it is
    // enabled before it takes its place.
    for (const auto& [c, sub] : codeWindows_) {
      if (sub == watched) sub->setEnabled(event->type() == QEvent::Show);
    }
  }
  if (event->type() == QEvent::MouseButtonPress) {
    lastPressedWindow_ = watched;
    // A press on a window's frame acts on the frame's button under it (the ×, the minimise and maximise buttons)
    // wherever the pointer's moves went: the frame otherwise acts on the button it last saw the pointer move over,
    // and a busy program may get the press before the move that brought the pointer there.
    auto* press = static_cast<QMouseEvent*>(event);
    if (press->buttons() == press->button()) {
      QMouseEvent move(QEvent::MouseMove, press->position(), press->scenePosition(), press->globalPosition(),
                       Qt::NoButton, Qt::NoButton, press->modifiers(), press->pointingDevice());
      QCoreApplication::sendEvent(watched, &move);
    }
  }
  if (event->type() == QEvent::MouseButtonDblClick && lastPressedWindow_ != watched) {
    // A double-click whose first press another window had (the window closed by that press, this one opened in its
    // place under the pointer) is this window's first press: its × closes it, as the user's own click does.
    auto* click = static_cast<QMouseEvent*>(event);
    lastPressedWindow_ = watched;
    QMouseEvent press(QEvent::MouseButtonPress, click->position(), click->scenePosition(), click->globalPosition(),
                      click->button(), click->buttons(), click->modifiers(), click->pointingDevice());
    QCoreApplication::sendEvent(watched, &press);
    return true;
  }
  if (event->type() == QEvent::WindowStateChange) {
    for (const auto& [c, sub] : codeWindows_) {
      if (sub != watched) continue;
      if (vbe::CodePane* pane = c->CodeModule()->existingCodePane()) {
        const int state = sub->isMaximized() ? vbe::vbext_ws_Maximize
                          : sub->isMinimized() ? vbe::vbext_ws_Minimize : vbe::vbext_ws_Normal;
        if (pane->Window()->WindowState() != state) pane->Window()->setWindowState(state);
      }
    }
  }
  if (event->type() == QEvent::Close) {
    for (auto it = designers_.begin(); it != designers_.end(); ++it) {
      const vbe::VBComponent* c = it->first;
      if (it->second != watched) continue;
      // A designer window is deleted once closed: the IDE forgets it now, and opening the designer again shows a
      // new one.
      designers_.erase(it);
      if (c->existingDesignerWindow()) c->existingDesignerWindow()->setVisible(false);
      if (accessApp_) {
        // Closing the design view closes the form or report in the host.
        for (const auto* list : {&accessApp_->Forms(), &accessApp_->Reports()}) {
          for (const auto& o : *list) {
            if (o->component() == c) {
              accessApp_->Close(o.get());
              break;
            }
          }
        }
      }
      break;
    }
    // A code window closed by its frame only hides, like the host's; the model's window follows.
    for (const auto& [c, sub] : codeWindows_) {
      if (sub != watched) continue;
      if (vbe::CodePane* pane = c->CodeModule()->existingCodePane()) pane->Window()->setVisible(false);
      for (vbe::CodePane* pane : {c->CodeModule()->existingCodePane(), c->CodeModule()->existingSecondPane()}) {
        if (!pane) continue;
        vbe_->CodePanes().close(pane);
        if (vbe_->ActiveCodePane() == pane) vbe_->setActiveCodePane(nullptr);
      }
      // The title names the window in front once this one has gone.
      QMetaObject::invokeMethod(this, [this] { refreshCaption(); }, Qt::QueuedConnection);
    }
  }
  return QMainWindow::eventFilter(watched, event);
}

void HostWindow::showError(const QString& text) {
  statusBar()->showMessage(text.section(u'\n', 0, 0), 10000);
  if (immediate_) immediate_->appendPlainText(text);
  if (QGuiApplication::platformName() == QLatin1String("offscreen")) return;  // headless: never block on a box
  QMessageBox::warning(this, windowTitle(), text);
}

}  // namespace host

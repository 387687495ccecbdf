#include "platform/vbe/vbe.h"

#include "platform/scripting/vb_error.h"

namespace vbe {

CodePane* CodePanes::Item(int index) const {
  if (index < 1 || index > Count()) throw vb::Error(vb::ErrSubscript);
  return items_[index - 1];
}

void CodePanes::open(CodePane* pane) {
  if (std::find(items_.begin(), items_.end(), pane) == items_.end()) items_.push_back(pane);
}

void CodePanes::close(CodePane* pane) { std::erase(items_, pane); }

std::vector<Window*> Windows::list() const {
  std::vector<Window*> out;
  out.push_back(vbe_->MainWindow());
  for (const auto& w : vbe_->toolWindows()) out.push_back(w.get());
  for (CodePane* p : vbe_->CodePanes()) {
    if (std::find(out.begin(), out.end(), p->Window()) == out.end()) out.push_back(p->Window());  // split: once
  }
  for (const auto& project : vbe_->VBProjects()) {
    for (const auto& c : project->VBComponents()) {
      if (Window* w = c->existingDesignerWindow(); w && w->Visible()) out.push_back(w);
    }
  }
  return out;
}

int Windows::Count() const { return int(list().size()); }

Window* Windows::Item(int index) const {
  const std::vector<Window*> l = list();
  if (index < 1 || index > int(l.size())) throw vb::Error(vb::ErrSubscript);
  return l[index - 1];
}

void AddIn::setConnect(bool connect) {
  if (connect == connected_) return;
  connected_ = connect;
  if (vbe_) emit vbe_->notifier().addinConnectChanged(this, connect);
}

AddIn* Addins::Item(int index) const {
  if (index < 1 || index > Count()) throw vb::Error(vb::ErrSubscript);
  return items_[index - 1].get();
}

AddIn* Addins::Item(const QString& progId) const {
  for (const auto& a : items_) {
    if (a->ProgId().compare(progId, Qt::CaseInsensitive) == 0) return a.get();
  }
  throw vb::Error(vb::ErrSubscript);
}

AddIn* Addins::add(const QString& progId, const QString& description) {
  items_.push_back(std::make_unique<AddIn>(vbe_, progId, description));
  return items_.back().get();
}

CommandBarEvents::CommandBarEvents(Events* events, QObject* control) : events_(events), control_(control) {}

CommandBarEvents::~CommandBarEvents() {
  if (events_) events_->remove(this);
}

Events::~Events() {
  for (vbe::CommandBarEvents* s : sinks_) s->detach();
}

std::unique_ptr<vbe::CommandBarEvents> Events::CommandBarEvents(QObject* commandBarControl) {
  auto sink = std::make_unique<vbe::CommandBarEvents>(this, commandBarControl);
  sinks_.push_back(sink.get());
  return sink;
}

void Events::remove(vbe::CommandBarEvents* sink) { std::erase(sinks_, sink); }

bool Events::fireClick(QObject* commandBarControl) {
  bool handled = false;
  bool cancelDefault = false;
  // A handler may destroy sinks (unloading the add-in), so walk a copy and skip the ones gone.
  const std::vector<vbe::CommandBarEvents*> copy = sinks_;
  for (vbe::CommandBarEvents* s : copy) {
    if (std::find(sinks_.begin(), sinks_.end(), s) == sinks_.end()) continue;
    if (s->control() == commandBarControl) emit s->Click(commandBarControl, handled, cancelDefault);
  }
  return cancelDefault;
}

VBE::VBE()
    : mainWindow_(std::make_unique<Window>(this, vbext_wt_MainWindow,
                                           QStringLiteral("Microsoft Visual Basic for Applications"))),
      projects_(this), panes_(this), addins_(this) {
  mainWindow_->setVisible(true);
}

VBE::~VBE() {
  while (projects_.Count() > 0) projects_.Remove(projects_.Item(projects_.Count()));
}

void VBE::setActiveVBProject(VBProject* project) {
  if (project == activeProject_) return;
  activeProject_ = project;
  emit notifier_.activeProjectChanged(project);
}

void VBE::setActiveCodePane(CodePane* pane) {
  if (pane) pane->CodeModule()->paneActivated(pane);
  if (pane == activePane_) return;
  activePane_ = pane;
  if (pane) panes_.open(pane);
  emit notifier_.activeCodePaneChanged(pane);
}

void VBE::setActiveWindow(Window* w) {
  if (w == activeWindow_) return;
  activeWindow_ = w;
  emit notifier_.activeWindowChanged(w);
}

Window* VBE::toolWindow(int type) {
  for (const auto& w : toolWindows_) {
    if (w->Type() == type) return w.get();
  }
  QString caption;
  switch (type) {
    case vbext_wt_Immediate: caption = QStringLiteral("イミディエイト"); break;
    case vbext_wt_ProjectWindow: caption = QStringLiteral("プロジェクト"); break;
    case vbext_wt_PropertyWindow: caption = QStringLiteral("プロパティ"); break;
    case vbext_wt_Find: caption = QStringLiteral("検索"); break;
    case vbext_wt_FindReplace: caption = QStringLiteral("置換"); break;
    case vbext_wt_Locals: caption = QStringLiteral("ローカル"); break;
    case vbext_wt_Watch: caption = QStringLiteral("ウォッチ"); break;
    case vbext_wt_Browser: caption = QStringLiteral("オブジェクト ブラウザー"); break;
    default: break;
  }
  toolWindows_.push_back(std::make_unique<Window>(this, type, caption));
  return toolWindows_.back().get();
}

void VBE::forgetPane(CodePane* pane) {
  panes_.close(pane);
  if (activePane_ == pane) setActiveCodePane(nullptr);
  if (!pane || activeWindow_ != pane->Window()) return;
  // A split window's other pane keeps the window active.
  for (CodePane* other : panes_) {
    if (other->Window() == activeWindow_) return;
  }
  setActiveWindow(nullptr);
}

void VBE::forgetWindow(Window* w) {
  if (activeWindow_ == w) setActiveWindow(nullptr);
}

void VBE::forgetProject(VBProject* p) {
  for (const auto& c : p->VBComponents()) {
    if (CodePane* pane = c->CodeModule()->existingCodePane()) forgetPane(pane);
    if (Window* w = c->existingDesignerWindow()) forgetWindow(w);
  }
  if (activeProject_ == p) {
    VBProject* next = nullptr;
    for (const auto& other : projects_) {
      if (other.get() != p) next = next ? next : other.get();
    }
    setActiveVBProject(next);
  }
}

}  // namespace vbe

/*
 * Wraps the host's command bars and controls in view objects that the shared services use through
 * plain pointers. Each view is made on first request and cached under the address of what it
 * wraps, so repeated lookups give the same pointer until reset. Beside the views stand a table
 * from control to command member and a mask predicate; enabling a control through its view
 * consults both.
 */
#include "connect/bar_views.h"

#include <QHash>

#include <memory>
#include <unordered_map>

namespace Con_Bars {

namespace {

QHash<const void*, QString>& members() {
  static QHash<const void*, QString> m;
  return m;
}
std::function<bool(const QString&)>& maskFn() {
  static std::function<bool(const QString&)> f;
  return f;
}

class CtlView : public Srv_BarCtl {
 public:
  explicit CtlView(office::ControlPtr c) : c_(std::move(c)) {}
  QString Caption() const override { return c_->Caption(); }
  QString Tag() const override { return c_->Tag(); }
  bool Visible() const override { return c_->Visible(); }
  void setVisible(bool visible) override { c_->setVisible(visible); }
  bool Enabled() const override { return c_->Enabled(); }
  // A masked control turns a request for true into false, while a request for false passes
  // unchanged.
  void setEnabled(bool enabled) override { c_->setEnabled(enabled && !masked(c_.get())); }
  void Execute() override { c_->Execute(); }
  // Anything but a popup counts 0 children, so item() then returns nullptr for every index.
  int count() const override { return c_->Type() == office::msoControlPopup ? c_->Controls().Count() : 0; }
  Srv_BarCtl* item(int index) const override {
    // Positions start at 1: with three children, 1 to 3 are valid, and 0 or 4 gives nullptr.
    if (index < 1 || index > count()) return nullptr;
    return child(c_->Controls().Item(index));
  }
  Srv_BarCtl* control(const QString& caption) const override {
    if (c_->Type() != office::msoControlPopup) return nullptr;
    office::ControlPtr c = c_->Controls().find(caption);
    return c ? child(c) : nullptr;
  }

 private:
  // The map owns the child view; holding it by unique_ptr keeps its address stable when the map
  // rehashes.
  Srv_BarCtl* child(const office::ControlPtr& c) const {
    auto& v = children_[c.get()];
    if (!v) v = std::make_unique<CtlView>(c);
    return v.get();
  }
  office::ControlPtr c_;
  mutable std::unordered_map<const office::CommandBarControl*, std::unique_ptr<CtlView>> children_;
};

class BarView : public Srv_Bar {
 public:
  explicit BarView(office::BarPtr b) : b_(std::move(b)) {}
  QString Name() const override { return b_->Name(); }
  bool Visible() const override { return b_->Visible(); }
  void setVisible(bool visible) override { b_->setVisible(visible); }
  bool Enabled() const override { return b_->Enabled(); }
  void setEnabled(bool enabled) override { b_->setEnabled(enabled); }
  int count() const override { return b_->Controls().Count(); }
  Srv_BarCtl* item(int index) const override {
    if (index < 1 || index > count()) return nullptr;
    return child(b_->Controls().Item(index));
  }
  Srv_BarCtl* control(const QString& caption) const override {
    office::ControlPtr c = b_->Controls().find(caption);
    return c ? child(c) : nullptr;
  }
  void ShowPopup() override { b_->ShowPopup(); }
  const office::BarPtr& bar() const { return b_; }

 private:
  Srv_BarCtl* child(const office::ControlPtr& c) const {
    auto& v = children_[c.get()];
    if (!v) v = std::make_unique<CtlView>(c);
    return v.get();
  }
  office::BarPtr b_;
  // Mutable because the const lookups fill it on demand.
  mutable std::unordered_map<const office::CommandBarControl*, std::unique_ptr<CtlView>> children_;
};

std::unordered_map<const office::CommandBar*, std::unique_ptr<BarView>>& views() {
  static std::unordered_map<const office::CommandBar*, std::unique_ptr<BarView>> v;
  return v;
}

}  // namespace

Srv_Bar* view(const office::BarPtr& bar) {
  // Tested before the map is touched, so a null bar leaves no entry.
  if (!bar) return nullptr;
  auto& v = views()[bar.get()];
  if (!v) v = std::make_unique<BarView>(bar);
  return v.get();
}

Srv_Bar* ideBar(const QString& name) { return view(office::CommandBars::instance().find(name)); }

void setMember(const office::CommandBarControl* control, const QString& member) { members().insert(control, member); }
QString memberOf(const office::CommandBarControl* control) { return members().value(control); }
void setMask(std::function<bool(const QString&)> masked) { maskFn() = std::move(masked); }
// Without a mask, or for a control with no recorded member, the answer is false and the control
// stays free to be enabled.
bool masked(const office::CommandBarControl* control) {
  if (!maskFn()) return false;
  const QString m = members().value(control);
  return !m.isEmpty() && maskFn()(m);
}

// Destroys the views with their children, so pointers handed out earlier dangle; the disconnection
// nulls its bar pointers first. The mask goes too, and nothing is masked until setMask runs again.
void reset() {
  views().clear();
  members().clear();
  maskFn() = nullptr;
}

}  // namespace Con_Bars

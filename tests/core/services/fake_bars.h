// Command bars for tests: controls with captions, tags, sub-controls and an execution count.
#pragma once

#include "core/services/srv_bars.h"
#include "platform/scripting/vb_error.h"

#include <QStringList>

#include <memory>
#include <vector>

class FakeCtl : public Srv_BarCtl {
 public:
  FakeCtl(QString caption, QString tag = {}) : caption_(std::move(caption)), tag_(std::move(tag)) {}
  QString Caption() const override { return caption_; }
  QString Tag() const override { return tag_; }
  bool Visible() const override { return visible; }
  void setVisible(bool v) override {
    visible = v;
    ++writes;
  }
  bool Enabled() const override { return enabled; }
  void setEnabled(bool e) override {
    enabled = e;
    ++writes;
  }
  void Execute() override {
    if (fails) throw vb::Error(vb::ErrInvalidCall);
    ++executed;
    if (log) *log << caption_;
  }
  int count() const override { return int(children.size()); }
  Srv_BarCtl* item(int i) const override { return children.at(size_t(i - 1)).get(); }
  Srv_BarCtl* control(const QString& caption) const override {
    for (const auto& c : children)
      if (c->Caption() == caption) return c.get();
    return nullptr;
  }
  FakeCtl* add(const QString& caption, const QString& tag = {}) {
    children.push_back(std::make_unique<FakeCtl>(caption, tag));
    children.back()->log = log;
    return children.back().get();
  }

  bool visible = true;
  bool enabled = true;
  bool fails = false;
  int executed = 0;
  int writes = 0;
  QStringList* log = nullptr;
  std::vector<std::unique_ptr<FakeCtl>> children;

 private:
  QString caption_;
  QString tag_;
};

class FakeBar : public Srv_Bar {
 public:
  explicit FakeBar(QString name) : root_(name) {}
  QString Name() const override { return root_.Caption(); }
  bool Visible() const override { return visible; }
  void setVisible(bool v) override { visible = v; }
  bool Enabled() const override { return enabled; }
  void setEnabled(bool e) override { enabled = e; }
  int count() const override { return root_.count(); }
  Srv_BarCtl* item(int i) const override { return root_.item(i); }
  Srv_BarCtl* control(const QString& caption) const override { return root_.control(caption); }
  void ShowPopup() override {
    ++popups;
    if (onPopup) onPopup();
  }
  FakeCtl* add(const QString& caption, const QString& tag = {}) {
    root_.log = log;
    return root_.add(caption, tag);
  }

  bool visible = true;
  bool enabled = true;
  int popups = 0;
  std::function<void()> onPopup;
  QStringList* log = nullptr;

 private:
  FakeCtl root_;
};

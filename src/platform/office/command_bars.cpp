#include "platform/office/command_bars.h"

#include "platform/scripting/vb_error.h"
#include "platform/scripting/vb_file.h"
#include "platform/win32/clipboard.h"
#include "platform/win32/error_sink.h"
#include "platform/win32/input_state.h"
#include "platform/win32/shell.h"
#include "platform/win32/system_info.h"
#include "platform/win32/timers.h"
#include "platform/win32/window_registry.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QKeySequence>
#include <QMenu>

#include <algorithm>
#include <map>

namespace office {

namespace {

QString folded(const QString& caption) {
  QString s = caption;
  s.remove(QLatin1Char('&'));
  return s.toCaseFolded();
}

[[noreturn]] void raiseDeleted() { throw vb::Error(vb::ErrInvalidCall, QStringLiteral("このオブジェクトは削除されています。")); }

// A bar keeps its controls between runs when it is the host's own or was not made temporary.
bool containerKeeps(const CommandBar* bar) {
  if (!bar || bar->isDeleted()) return false;
  if (const CommandBarControl* owner = bar->popupControl())
    return owner->BuiltIn() || (!owner->Temporary() && containerKeeps(owner->Parent()));
  return bar->BuiltIn() || !bar->Temporary();
}

bool keeps(const CommandBarControl& c) { return !c.BuiltIn() && !c.Temporary() && containerKeeps(c.Parent()); }

void markDeleted(CommandBarControls& controls);

void markDeleted(CommandBarControl& c) {
  if (CommandBar* popup = c.CommandBarOf()) markDeleted(popup->Controls());
}

void markDeleted(CommandBarControls& controls) {
  for (const ControlPtr& c : controls.items()) markDeleted(*c);
}

QString imageToText(const QImage& image) {
  if (image.isNull()) return {};
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return QString::fromLatin1(bytes.toBase64());
}

QImage imageFromText(const QString& text) {
  if (text.isEmpty()) return {};
  QImage image;
  image.loadFromData(QByteArray::fromBase64(text.toLatin1()), "PNG");
  return image;
}

}  // namespace

// --- controls -------------------------------------------------------------------------------------------------

ControlPtr CommandBarControls::Item(int index) const {
  if (owner_) owner_->check();
  if (index < 1 || index > Count()) throw vb::Error(vb::ErrInvalidCall);
  return items_[size_t(index - 1)];
}

ControlPtr CommandBarControls::Item(const QString& caption) const {
  if (owner_) owner_->check();
  ControlPtr c = find(caption);
  if (!c) throw vb::Error(vb::ErrInvalidCall);
  return c;
}

ControlPtr CommandBarControls::find(const QString& caption) const {
  for (const ControlPtr& c : items_)
    if (c->Caption() == caption) return c;
  const QString wanted = folded(caption);
  for (const ControlPtr& c : items_)
    if (folded(c->Caption()) == wanted) return c;
  return nullptr;
}

ControlPtr CommandBarControls::Add(int type, int before, bool temporary) {
  if (owner_) owner_->check();
  if (type != msoControlButton && type != msoControlPopup && type != msoControlDropdown && type != msoControlComboBox)
    throw vb::Error(vb::ErrInvalidCall);
  if (before < 0 || before > Count() + 1) throw vb::Error(vb::ErrInvalidCall);
  auto c = std::make_shared<CommandBarControl>(type, temporary, owner_);
  if (before == 0) items_.push_back(c);
  else items_.insert(items_.begin() + (before - 1), c);
  CommandBars::instance().notifyChanged(keeps(*c));
  return c;
}

CommandBarControl::CommandBarControl(int type, bool temporary, CommandBar* parent)
    : type_(type), temporary_(temporary), parent_(parent) {
  if (type == msoControlPopup)
    popup_ = std::make_unique<CommandBar>(QString(), msoBarPopup, false, temporary, this);
}

void CommandBarControl::check() const {
  if (deleted_) raiseDeleted();
}

void CommandBarControl::changed() { CommandBars::instance().notifyChanged(keeps(*this)); }

void CommandBarControl::setCaption(const QString& caption) {
  check();
  caption_ = caption;
  changed();
}

void CommandBarControl::setTag(const QString& tag) {
  check();
  tag_ = tag;
  changed();
}

void CommandBarControl::setTooltipText(const QString& text) {
  check();
  tooltip_ = text;
  changed();
}

void CommandBarControl::setShortcutText(const QString& text) {
  check();
  shortcut_ = text;
  changed();
}

void CommandBarControl::setEnabled(bool enabled) {
  check();
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  changed();
}

void CommandBarControl::setVisible(bool visible) {
  check();
  if (visible_ == visible) return;
  visible_ = visible;
  changed();
}

void CommandBarControl::setBeginGroup(bool beginGroup) {
  check();
  beginGroup_ = beginGroup;
  changed();
}

int CommandBarControl::Index() const {
  if (deleted_ || !parent_) return 0;
  const auto& items = parent_->Controls().items();
  for (size_t i = 0; i < items.size(); ++i)
    if (items[i].get() == this) return int(i + 1);
  return 0;
}

CommandBar* CommandBarControl::Parent() const { return parent_; }

CommandBarControls& CommandBarControl::Controls() {
  check();
  if (!popup_) throw vb::Error(438, QStringLiteral("オブジェクトは、このプロパティまたはメソッドをサポートしていません。"));
  return popup_->Controls();
}

void CommandBarControl::setPicture(const QImage& face) {
  check();
  face_ = face;
  changed();
}

void CommandBarControl::PasteFace() {
  check();
  const QImage picture = win32::Clipboard::GetData();
  if (picture.isNull()) throw vb::Error(vb::ErrInvalidCall);
  setPicture(picture);
}

void CommandBarControl::AddItem(const QString& text, int index) {
  check();
  if (index <= 0 || index > list_.size()) list_.append(text);
  else list_.insert(index - 1, text);
  changed();
}

void CommandBarControl::RemoveItem(int index) {
  check();
  if (index < 1 || index > list_.size()) throw vb::Error(vb::ErrInvalidCall);
  list_.removeAt(index - 1);
  if (listIndex_ > list_.size()) listIndex_ = 0;
  changed();
}

void CommandBarControl::Clear() {
  check();
  list_.clear();
  listIndex_ = 0;
  text_.clear();
  changed();
}

QString CommandBarControl::List(int index) const {
  check();
  if (index < 1 || index > list_.size()) throw vb::Error(vb::ErrInvalidCall);
  return list_[index - 1];
}

void CommandBarControl::setListIndex(int index) {
  check();
  if (index < 0 || index > list_.size()) throw vb::Error(vb::ErrInvalidCall);
  listIndex_ = index;
  text_ = index ? list_[index - 1] : QString();
  changed();
  if (action_) action_(*this);
}

void CommandBarControl::setText(const QString& text) {
  check();
  text_ = text;
  const qsizetype at = list_.indexOf(text);
  listIndex_ = at < 0 ? 0 : int(at + 1);
  changed();
}

void CommandBarControl::Delete(bool) {
  check();
  const bool kept = keeps(*this);
  if (parent_) {
    auto& items = parent_->controls_.items_;
    const auto it = std::find_if(items.begin(), items.end(), [&](const ControlPtr& c) { return c.get() == this; });
    // The bar's reference may be the last one: keep the control alive until this call returns.
    const ControlPtr self = it != items.end() ? *it : nullptr;
    if (it != items.end()) items.erase(it);
    deleted_ = true;
    markDeleted(*this);
    CommandBars::instance().notifyChanged(kept);
    return;
  }
  deleted_ = true;
}

void CommandBarControl::Execute() {
  check();
  if (!enabled_) throw vb::Error(vb::ErrInvalidCall);
  bool handled = false;
  bool cancelDefault = false;
  const auto sinks = sinks_;  // a sink may disconnect itself
  for (const auto& entry : sinks) {
    const ClickHandler& sink = entry.second;
    win32::runGuarded(QStringLiteral("click of %1").arg(caption_), [&] { sink(*this, handled, cancelDefault); });
  }
  if (cancelDefault || deleted_) return;
  if (action_) {
    const auto action = action_;
    action(*this);
  } else if (builtIn_) {
    CommandBars::instance().runBuiltIn(*this);
  }
}

int CommandBarControl::connectClick(ClickHandler handler) {
  check();
  const int id = nextSink_++;
  sinks_.emplace_back(id, std::move(handler));
  return id;
}

void CommandBarControl::disconnectClick(int id) {
  sinks_.erase(std::remove_if(sinks_.begin(), sinks_.end(), [&](const auto& s) { return s.first == id; }),
               sinks_.end());
}

void CommandBarControl::setAction(std::function<void(CommandBarControl&)> action) { action_ = std::move(action); }

// --- bars -----------------------------------------------------------------------------------------------------

CommandBar::CommandBar(QString name, int position, bool builtIn, bool temporary, CommandBarControl* popupOf)
    : name_(std::move(name)), position_(position), builtIn_(builtIn), temporary_(temporary), popupOf_(popupOf) {
  controls_.owner_ = this;
}

void CommandBar::check() const {
  if (deleted_ || (popupOf_ && popupOf_->isDeleted())) raiseDeleted();
}

void CommandBar::setName(const QString& name) {
  check();
  if (!popupOf_) {
    const BarPtr other = CommandBars::instance().find(name);
    if (other && other.get() != this) throw vb::Error(vb::ErrInvalidCall);
  }
  name_ = name;
  CommandBars::instance().notifyChanged(containerKeeps(this) && !builtIn_);
}

int CommandBar::Type() const {
  if (position_ == msoBarPopup) return msoBarTypePopup;
  return menuBar_ ? msoBarTypeMenuBar : msoBarTypeNormal;
}

void CommandBar::setVisible(bool visible) {
  check();
  if (visible_ == visible) return;
  visible_ = visible;
  CommandBars::instance().notifyChanged(!builtIn_ && containerKeeps(this));
}

void CommandBar::setEnabled(bool enabled) {
  check();
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  CommandBars::instance().notifyChanged(!builtIn_ && containerKeeps(this));
}

int CommandBar::Index() const {
  if (popupOf_ || deleted_) return 0;
  const auto& bars = CommandBars::instance().items();
  for (size_t i = 0; i < bars.size(); ++i)
    if (bars[i].get() == this) return int(i + 1);
  return 0;
}

CommandBarControls& CommandBar::Controls() {
  check();
  return controls_;
}

void CommandBar::Delete() {
  check();
  if (builtIn_) throw vb::Error(vb::ErrInvalidCall);
  if (popupOf_) {
    popupOf_->Delete();
    return;
  }
  const bool kept = !temporary_;
  CommandBars& all = CommandBars::instance();
  auto& bars = all.bars_;
  const auto it = std::find_if(bars.begin(), bars.end(), [&](const BarPtr& b) { return b.get() == this; });
  const BarPtr self = it != bars.end() ? *it : nullptr;
  if (it != bars.end()) bars.erase(it);
  deleted_ = true;
  markDeleted(controls_);
  all.notifyChanged(kept);
}

namespace {

ControlPtr chosenControl(CommandBarControls& controls, const QVariant& answer) {
  auto usable = [](const ControlPtr& c) { return c && c->Visible() && c->Enabled() ? c : nullptr; };
  if (answer.typeId() == QMetaType::QStringList) {
    CommandBarControls* level = &controls;
    ControlPtr c;
    for (const QString& caption : answer.toStringList()) {
      if (!level) return nullptr;
      c = usable(level->find(caption));
      if (!c) return nullptr;
      level = c->CommandBarOf() ? &c->Controls() : nullptr;
    }
    return c;
  }
  if (answer.typeId() == QMetaType::Int) {
    const int i = answer.toInt();
    return i >= 1 && i <= controls.Count() ? usable(controls.items()[size_t(i - 1)]) : nullptr;
  }
  return usable(controls.find(answer.toString()));
}

QRgb buttonFace() {
  const win32::COLORREF c = win32::GetSysColor(win32::COLOR_BTNFACE);
  return qRgb(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}

}  // namespace

QIcon faceIcon(const QImage& face) {
  if (face.isNull()) return QIcon();
  QIcon icon(QPixmap::fromImage(face));
  // Greyed: the drawing in light greys, its background of the button face colour (and a transparent one) kept.
  QImage grey = face.convertToFormat(QImage::Format_ARGB32);
  const QRgb backdrop = buttonFace();
  for (int y = 0; y < grey.height(); ++y) {
    auto* row = reinterpret_cast<QRgb*>(grey.scanLine(y));
    for (int x = 0; x < grey.width(); ++x) {
      const QRgb p = row[x];
      if (qAlpha(p) == 0 || (p | 0xFF000000u) == (backdrop | 0xFF000000u)) continue;
      const int v = 255 - (255 - qGray(p)) * 9 / 20;
      row[x] = qRgba(v, v, v, qAlpha(p));
    }
  }
  icon.addPixmap(QPixmap::fromImage(grey), QIcon::Disabled);
  return icon;
}

QString menuStyleSheet() {
  const QRgb face = buttonFace();
  const win32::COLORREF edge = win32::GetSysColor(win32::COLOR_BTNSHADOW);
  // The entry under the pointer keeps its highlight, which a menu given a background of its own no longer draws;
  // the menu keeps the edge of the system's menus, which such a menu no longer draws either (without it, a menu
  // opened over a toolbar of the same colour shows as a strip of the toolbar).
  return QStringLiteral("QMenu { background: rgb(%1,%2,%3); border: 1px solid rgb(%4,%5,%6); }"
                        "QMenu::item:selected { background: palette(highlight); color: palette(highlighted-text); }")
             .arg(qRed(face))
             .arg(qGreen(face))
             .arg(qBlue(face))
             .arg(int(edge & 0xFF))
             .arg(int((edge >> 8) & 0xFF))
             .arg(int((edge >> 16) & 0xFF)) +
         win32::menuSeparatorStyleSheet() + win32::menuBarStyleSheet();
}

namespace {

void fillMenu(QMenu& menu, CommandBarControls& controls, std::map<QAction*, ControlPtr>& actions) {
  bool first = true;
  for (const ControlPtr& c : controls.items()) {
    if (!c->Visible()) continue;
    if (c->BeginGroup() && !first) menu.addSeparator();
    first = false;
    if (c->CommandBarOf()) {
      QMenu* sub = menu.addMenu(c->Caption());
      sub->setEnabled(c->Enabled());
      fillMenu(*sub, c->Controls(), actions);
      continue;
    }
    QAction* a = menu.addAction(c->Caption());
    a->setEnabled(c->Enabled());
    if (!c->Picture().isNull()) a->setIcon(faceIcon(c->Picture()));
    if (!c->TooltipText().isEmpty()) a->setToolTip(c->TooltipText());
    if (!c->ShortcutText().isEmpty()) {
      // Shown beside the caption; the key itself belongs to the window the menu was opened over.
      a->setShortcut(QKeySequence(c->ShortcutText(), QKeySequence::PortableText));
      a->setShortcutContext(Qt::WidgetShortcut);
    }
    actions[a] = c;
  }
}

}  // namespace

void CommandBar::ShowPopup(int x, int y) {
  check();
  if (position_ != msoBarPopup) throw vb::Error(vb::ErrInvalidCall);
  win32::POINT at{x, y};
  if (x < 0 || y < 0) win32::GetCursorPos(at);

  win32::ModalRequest request;
  request.kind = QStringLiteral("Popup");
  request.caption = name_;
  QStringList captions;
  for (const ControlPtr& c : controls_.items())
    if (c->Visible()) captions << c->Caption();
  request.detail = {{QStringLiteral("x"), at.x}, {QStringLiteral("y"), at.y}, {QStringLiteral("captions"), captions}};

  ControlPtr chosen;
  if (win32::ModalLoop::hasRunner()) {
    // The open menu is a pop-up window on top of everything while it is up, as the window queries expect.
    win32::WindowSpec spec;
    spec.className = QStringLiteral("#32768");
    spec.style = win32::WS_POPUP | win32::WS_VISIBLE;
    spec.exStyle = win32::WS_EX_TOPMOST | win32::WS_EX_TOOLWINDOW;
    spec.rect = QRect(at.x, at.y, 200, 20 * std::max<int>(1, captions.size()));
    win32::WindowRegistry& reg = win32::WindowRegistry::instance();
    const win32::HWND menuWindow = reg.registerWindow(spec);
    struct Gone {
      win32::HWND h;
      ~Gone() { win32::WindowRegistry::instance().unregisterWindow(h); }
    } gone{menuWindow};
    const QVariant answer = win32::ModalLoop::run(request, {});
    if (answer.isValid() && !answer.isNull()) chosen = chosenControl(controls_, answer);
  } else {
    win32::ModalLoop::run(request, [&]() -> QVariant {
      QMenu menu;
      menu.setStyleSheet(menuStyleSheet());
      menu.setToolTipsVisible(true);
      std::map<QAction*, ControlPtr> actions;
      fillMenu(menu, controls_, actions);
      if (QAction* a = menu.exec(QPoint(at.x, at.y)); a && actions.count(a)) chosen = actions[a];
      return QVariant();
    });
  }
  if (chosen) chosen->Execute();
}

// --- the collection -------------------------------------------------------------------------------------------

CommandBars& CommandBars::instance() {
  static CommandBars bars;
  return bars;
}

void CommandBars::reset() {
  for (const BarPtr& b : bars_) {
    b->deleted_ = true;
    markDeleted(b->controls_);
  }
  bars_.clear();
  builtInHandler_ = nullptr;
  storePath_.clear();
  loaded_ = false;
  notifyChanged(false);
}

BarPtr CommandBars::Item(int index) const {
  if (index < 1 || index > Count()) throw vb::Error(vb::ErrSubscript);
  return bars_[size_t(index - 1)];
}

BarPtr CommandBars::Item(const QString& name) const {
  BarPtr b = find(name);
  if (!b) throw vb::Error(vb::ErrInvalidCall);
  return b;
}

BarPtr CommandBars::find(const QString& name) const {
  for (const BarPtr& b : bars_)
    if (b->Name().compare(name, Qt::CaseInsensitive) == 0) return b;
  return nullptr;
}

BarPtr CommandBars::Add(const QString& name, int position, bool menuBar, bool temporary) {
  // Names are unique among the bars; a bar may be made without one, and bars without a name never clash.
  if (!name.isEmpty() && find(name)) throw vb::Error(vb::ErrInvalidCall);
  if (position < msoBarLeft || position > msoBarMenuBar) throw vb::Error(vb::ErrInvalidCall);
  auto bar = std::make_shared<CommandBar>(name, position, false, temporary, nullptr);
  bar->menuBar_ = menuBar;
  bars_.push_back(bar);
  notifyChanged(!temporary);
  return bar;
}

BarPtr CommandBars::addBuiltInBar(const QString& name, int position, bool menuBar) {
  if (BarPtr existing = find(name)) return existing;
  auto bar = std::make_shared<CommandBar>(name, position, true, false, nullptr);
  bar->menuBar_ = menuBar;
  bar->visible_ = position != msoBarPopup;
  bars_.push_back(bar);
  notifyChanged(false);
  return bar;
}

ControlPtr CommandBars::addBuiltInControl(CommandBarControls& to, int type, const QString& caption, const QString& key,
                                          int id) {
  auto c = std::make_shared<CommandBarControl>(type, false, to.owner_);
  c->builtIn_ = true;
  c->id_ = id > 0 ? id : 1;
  c->key_ = key;
  c->caption_ = caption;
  to.items_.push_back(c);
  notifyChanged(false);
  return c;
}

void CommandBars::setBuiltInHandler(std::function<void(CommandBarControl&)> handler) {
  builtInHandler_ = std::move(handler);
}

void CommandBars::runBuiltIn(CommandBarControl& control) {
  if (builtInHandler_) {
    const auto handler = builtInHandler_;
    handler(control);
  }
}

void CommandBars::setStorePath(const QString& path) { storePath_ = path; }

QString CommandBars::storePath() const {
  if (!storePath_.isEmpty()) return storePath_;
  return win32::SHGetSpecialFolderPath(win32::CSIDL_APPDATA) + QStringLiteral("/VyxHost/commandbars.json");
}

void CommandBars::notifyChanged(bool persistent) {
  if (persistent && loaded_ && !loading_) save();
  if (changePending_) return;
  changePending_ = true;
  QMetaObject::invokeMethod(
      this,
      [this] {
        changePending_ = false;
        emit changed();
      },
      Qt::QueuedConnection);
}

namespace {

QJsonArray saveControls(const CommandBarControls& controls);

QJsonObject saveControl(const CommandBarControl& c, int index) {
  QJsonObject o;
  o[QStringLiteral("index")] = index;
  o[QStringLiteral("type")] = c.Type();
  o[QStringLiteral("caption")] = c.Caption();
  o[QStringLiteral("tag")] = c.Tag();
  o[QStringLiteral("tooltip")] = c.TooltipText();
  o[QStringLiteral("enabled")] = c.Enabled();
  o[QStringLiteral("visible")] = c.Visible();
  o[QStringLiteral("beginGroup")] = c.BeginGroup();
  o[QStringLiteral("face")] = imageToText(c.Picture());
  if (c.CommandBarOf()) o[QStringLiteral("controls")] = saveControls(c.CommandBarOf()->Controls());
  return o;
}

bool hasKept(const CommandBarControls& controls) {
  for (const ControlPtr& c : controls.items()) {
    if (!c->Temporary() && !c->BuiltIn()) return true;
    if (c->BuiltIn() && c->CommandBarOf() && hasKept(c->CommandBarOf()->Controls())) return true;
  }
  return false;
}

QJsonArray saveControls(const CommandBarControls& controls) {
  QJsonArray out;
  int index = 0;
  for (const ControlPtr& c : controls.items()) {
    ++index;
    if (c->BuiltIn()) {
      if (c->CommandBarOf() && hasKept(c->CommandBarOf()->Controls())) {
        QJsonObject o;
        o[QStringLiteral("builtIn")] = true;
        o[QStringLiteral("caption")] = c->Caption();
        o[QStringLiteral("controls")] = saveControls(c->CommandBarOf()->Controls());
        out.append(o);
      }
    } else if (!c->Temporary()) {
      out.append(saveControl(*c, index));
    }
  }
  return out;
}

void restoreControls(CommandBarControls& controls, const QJsonArray& entries) {
  for (const QJsonValue& v : entries) {
    const QJsonObject o = v.toObject();
    if (o.value(QStringLiteral("builtIn")).toBool()) {
      ControlPtr c = controls.find(o.value(QStringLiteral("caption")).toString());
      if (c && c->CommandBarOf()) restoreControls(c->Controls(), o.value(QStringLiteral("controls")).toArray());
      continue;
    }
    const int type = o.value(QStringLiteral("type")).toInt(msoControlButton);
    const int index = std::clamp(o.value(QStringLiteral("index")).toInt(0), 0, controls.Count() + 1);
    ControlPtr c;
    try {
      c = controls.Add(type, index, false);
    } catch (const vb::Error&) {
      continue;  // a control of a kind this version does not know is left out
    }
    c->setCaption(o.value(QStringLiteral("caption")).toString());
    c->setTag(o.value(QStringLiteral("tag")).toString());
    c->setTooltipText(o.value(QStringLiteral("tooltip")).toString());
    c->setEnabled(o.value(QStringLiteral("enabled")).toBool(true));
    c->setVisible(o.value(QStringLiteral("visible")).toBool(true));
    c->setBeginGroup(o.value(QStringLiteral("beginGroup")).toBool());
    c->setPicture(imageFromText(o.value(QStringLiteral("face")).toString()));
    if (c->CommandBarOf()) restoreControls(c->Controls(), o.value(QStringLiteral("controls")).toArray());
  }
}

}  // namespace

bool CommandBars::save() const {
  QJsonArray bars;
  for (const BarPtr& b : bars_) {
    if (b->Temporary()) continue;
    if (b->BuiltIn() && !hasKept(b->Controls())) continue;
    QJsonObject o;
    o[QStringLiteral("name")] = b->Name();
    o[QStringLiteral("builtIn")] = b->BuiltIn();
    o[QStringLiteral("position")] = b->Position();
    o[QStringLiteral("menuBar")] = b->Type() == msoBarTypeMenuBar;
    o[QStringLiteral("visible")] = b->Visible();
    o[QStringLiteral("enabled")] = b->Enabled();
    o[QStringLiteral("controls")] = saveControls(b->Controls());
    bars.append(o);
  }
  QJsonObject root;
  root[QStringLiteral("version")] = 1;
  root[QStringLiteral("bars")] = bars;
  const QString path = storePath();
  QDir().mkpath(QFileInfo(path).absolutePath());
  try {
    vb::WriteAllBytes(path, QJsonDocument(root).toJson());
  } catch (const vb::Error&) {
    win32::reportError(QStringLiteral("CommandBars"), QStringLiteral("cannot write %1").arg(path));
    return false;
  }
  return true;
}

bool CommandBars::load() {
  QFile file(storePath());
  if (!file.exists()) {
    loaded_ = true;
    return true;
  }
  if (!file.open(QIODevice::ReadOnly)) {
    win32::reportError(QStringLiteral("CommandBars"), QStringLiteral("cannot read %1").arg(file.fileName()));
    return false;
  }
  QJsonParseError error;
  const QJsonDocument doc = QJsonDocument::fromJson(file.readAll(), &error);
  if (error.error != QJsonParseError::NoError || !doc.isObject()) {
    win32::reportError(QStringLiteral("CommandBars"),
                       QStringLiteral("%1 is not a command-bar file: %2").arg(file.fileName(), error.errorString()));
    return false;
  }
  loading_ = true;
  for (const QJsonValue& v : doc.object().value(QStringLiteral("bars")).toArray()) {
    const QJsonObject o = v.toObject();
    const QString name = o.value(QStringLiteral("name")).toString();
    if (name.isEmpty()) continue;
    BarPtr bar = find(name);
    if (!bar) {
      if (o.value(QStringLiteral("builtIn")).toBool()) continue;  // the host no longer has that bar
      const int position = std::clamp(o.value(QStringLiteral("position")).toInt(msoBarTop), 0, int(msoBarMenuBar));
      bar = Add(name, position, o.value(QStringLiteral("menuBar")).toBool(), false);
      bar->setVisible(o.value(QStringLiteral("visible")).toBool());
      bar->setEnabled(o.value(QStringLiteral("enabled")).toBool(true));
    }
    restoreControls(bar->Controls(), o.value(QStringLiteral("controls")).toArray());
  }
  loading_ = false;
  loaded_ = true;
  notifyChanged(false);
  return true;
}

}  // namespace office

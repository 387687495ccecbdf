#include "platform/vbe/vb_component.h"

#include <QHash>

#include "platform/scripting/vb_error.h"
#include "platform/vbe/component_index.h"
#include "platform/vbe/vb_project.h"
#include "platform/vbe/vbe.h"

namespace vbe {

namespace {

bool accessNames(const VBProject* p) { return p && p->format() == ProjectFormat::AccessFolder; }

}  // namespace

bool isValidComponentName(const QString& name, bool access) {
  if (access) {
    // Access object names: no leading blank, no control characters, none of . ! ` [ ] (nor " in a module name).
    if (name.isEmpty() || name.size() > 64 || name.at(0).isSpace()) return false;
    for (QChar c : name) {
      if (c.unicode() < 0x20 || c == u'.' || c == u'!' || c == u'`' || c == u'[' || c == u']' || c == u'"')
        return false;
    }
    return true;
  }
  if (name.isEmpty() || name.size() > 31) return false;
  if (!name.at(0).isLetter()) return false;
  for (QChar c : name) {
    if (!(c.isLetterOrNumber() || c == u'_')) return false;
  }
  return true;
}

QString codeWindowCaption(const VBComponent* c) {
  if (!c) return {};
  const VBE* v = c->vbe();
  return c->Name() + (v ? v->codeCaptionSuffix() : QStringLiteral(" (コード)"));
}

VBComponent::VBComponent(VBProject* project, int type, QString name, QStringList codeLines)
    : project_(project), type_(type), name_(std::move(name)),
      code_(std::make_unique<vbe::CodeModule>(this, std::move(codeLines))) {}

VBComponent::~VBComponent() {
  if (VBE* v = vbe()) {
    if (designerWindow_) v->forgetWindow(designerWindow_.get());
  }
}

VBE* VBComponent::vbe() const { return project_ ? project_->vbe() : nullptr; }

void VBComponent::setName(const QString& name) {
  if (name == name_) return;
  if (!isValidComponentName(name, accessNames(project_))) {
    throw vb::Error(ErrInvalidPropertyValue, QStringLiteral("プロパティの値が不正です。"));
  }
  if (project_) {
    VBComponent* other = project_->VBComponents().find(name);
    if (other && other != this) {
      throw vb::Error(ErrNameConflict,
                      QStringLiteral("名前が既存のモジュール、プロジェクト、またはオブジェクト ライブラリと競合しています。"));
    }
  }
  const QString old = name_;
  name_ = name;
  if (project_) dropComponentIndex(&project_->VBComponents());
  source_.headerChanged = true;
  if (CodePane* p = code_->existingCodePane()) p->Window()->setCaption(codeWindowCaption(this));
  if (VBE* v = vbe()) emit v->notifier().componentRenamed(this, old);
}

bool VBComponent::hasDesignerType() const {
  switch (type_) {
    case vbext_ct_MSForm:
    case vbext_ct_VBForm:
    case vbext_ct_VBMDIForm:
    case vbext_ct_PropPage:
    case vbext_ct_UserControl:
    case vbext_ct_DocObject:
    case vbext_ct_ActiveXDesigner:
      return true;
    default:
      return designer_.has_value();
  }
}

bool VBComponent::IsDirty() const {
  return source_.path.isEmpty() || source_.headerChanged || source_.savedRevision != code_->revision();
}

QString VBComponent::FileNames(int index) const {
  if (index == 1 && !source_.path.isEmpty()) return source_.path;
  if (index == 2 && !source_.definitionPath.isEmpty()) return source_.definitionPath;
  throw vb::Error(vb::ErrSubscript);
}

bool VBComponent::HasOpenDesigner() const { return designerWindow_ && designerWindow_->Visible(); }

vbe::Window* VBComponent::DesignerWindow() {
  if (!hasDesignerType()) return nullptr;
  if (designerUnreadable_) throw vb::Error(vb::ErrInvalidCall, QStringLiteral("デザイナーを開けません。"));
  if (!designerWindow_) {
    designerWindow_ = std::make_unique<vbe::Window>(vbe(), vbext_wt_Designer, name_);
  }
  designerWindow_->setVbe(vbe());
  return designerWindow_.get();
}

VBComponent* VBComponents::Item(int index) const {
  if (index < 1 || index > Count()) throw vb::Error(vb::ErrSubscript);
  return items_[index - 1].get();
}

namespace {

// The key under which two names fall together exactly when they compare equal without regard to case: each code
// point folded on its own, as the comparison does.
QString NameKey(const QString& name) {
  QString key;
  key.reserve(name.size());
  const qsizetype n = name.size();
  for (qsizetype i = 0; i < n; ++i) {
    const char16_t c = name.at(i).unicode();
    if (c < 0x80) {
      key.append(QChar(c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c));
    } else if (QChar::isHighSurrogate(c) && i + 1 < n && name.at(i + 1).isLowSurrogate()) {
      const char32_t f = QChar::toCaseFolded(QChar::surrogateToUcs4(c, name.at(++i).unicode()));
      if (QChar::requiresSurrogates(f)) {
        key.append(QChar(QChar::highSurrogate(f)));
        key.append(QChar(QChar::lowSurrogate(f)));
      } else {
        key.append(QChar(char16_t(f)));
      }
    } else {
      key.append(QChar(char16_t(QChar::toCaseFolded(char32_t(c)))));
    }
  }
  return key;
}

// Positions in the list by name key.
using NameIndex = QHash<QString, qsizetype>;
QHash<const VBComponents*, NameIndex>& Indexes() {
  static QHash<const VBComponents*, NameIndex> all;
  return all;
}

}  // namespace

void dropComponentIndex(const VBComponents* list) { Indexes().remove(list); }

VBComponent* VBComponents::find(const QString& name) const {
  if (items_.empty()) return nullptr;
  NameIndex& index = Indexes()[this];
  if (index.isEmpty()) {
    index.reserve(qsizetype(items_.size()));
    // The first of two names that fall together wins, as in a walk of the list.
    for (size_t i = 0; i < items_.size(); ++i) {
      const QString key = NameKey(items_[i]->Name());
      if (!index.contains(key)) index.insert(key, qsizetype(i));
    }
  }
  const qsizetype at = index.value(NameKey(name), -1);
  if (at < 0) return nullptr;
  // The position is checked against the list, so a stale index is never trusted.
  if (size_t(at) < items_.size() && items_[size_t(at)]->Name().compare(name, Qt::CaseInsensitive) == 0)
    return items_[size_t(at)].get();
  // An index older than a change it was not told of: walk the list, and build the index anew next time.
  dropComponentIndex(this);
  for (const auto& c : items_)
    if (c->Name().compare(name, Qt::CaseInsensitive) == 0) return c.get();
  return nullptr;
}

VBComponent* VBComponents::Item(const QString& name) const {
  if (VBComponent* c = find(name)) return c;
  throw vb::Error(vb::ErrSubscript);
}

namespace {

QString defaultBaseName(int type) {
  switch (type) {
    case vbext_ct_StdModule: return QStringLiteral("Module");
    case vbext_ct_ClassModule: return QStringLiteral("Class");
    case vbext_ct_MSForm: return QStringLiteral("UserForm");
    case vbext_ct_VBForm: return QStringLiteral("Form");
    case vbext_ct_VBMDIForm: return QStringLiteral("MDIForm");
    case vbext_ct_PropPage: return QStringLiteral("PropertyPage");
    case vbext_ct_UserControl: return QStringLiteral("UserControl");
    case vbext_ct_DocObject: return QStringLiteral("UserDocument");
    case vbext_ct_ActiveXDesigner: return QStringLiteral("Designer");
    default: return QStringLiteral("Document");
  }
}

}  // namespace

VBComponent* VBComponents::Add(int componentType) {
  const QString base = defaultBaseName(componentType);
  int n = 1;
  while (find(base + QString::number(n))) ++n;
  return Add(componentType, base + QString::number(n));
}

VBComponent* VBComponents::Add(int componentType, const QString& name, const QStringList& codeLines) {
  if (!isValidComponentName(name, accessNames(project_))) throw vb::Error(ErrInvalidPropertyValue, QStringLiteral("プロパティの値が不正です。"));
  if (find(name)) {
    throw vb::Error(ErrNameConflict,
                    QStringLiteral("名前が既存のモジュール、プロジェクト、またはオブジェクト ライブラリと競合しています。"));
  }
  items_.push_back(std::make_unique<VBComponent>(project_, componentType, name, codeLines));
  // The name is new to the list (find said so just now): the index, when there is one, takes it at its place.
  const auto index = Indexes().find(this);
  if (index != Indexes().end() && !index->isEmpty()) index->insert(NameKey(name), qsizetype(items_.size()) - 1);
  VBComponent* c = items_.back().get();
  if (project_) project_->setVbpChanged(true);
  if (VBE* v = c->vbe()) emit v->notifier().componentAdded(c);
  return c;
}

void VBComponents::Remove(VBComponent* component) {
  auto it = std::find_if(items_.begin(), items_.end(), [&](const auto& p) { return p.get() == component; });
  if (it == items_.end()) throw vb::Error(vb::ErrSubscript);
  if (component->Type() == vbext_ct_Document) throw vb::Error(vb::ErrInvalidCall);
  if (VBE* v = component->vbe()) {
    emit v->notifier().componentRemoved(component);
    component->CodeModule()->closePane();
  }
  if (project_) {
    for (VbpLine& l : project_->vbpLines()) {
      if (l.component == component) {
        l.component = nullptr;
        l.key = QStringLiteral("-");  // dropped from the .vbp on the next save
      }
    }
    project_->setVbpChanged(true);
  }
  std::unique_ptr<VBComponent> gone = std::move(*it);
  items_.erase(it);
  dropComponentIndex(this);
}

}  // namespace vbe

#include "platform/access/access_application.h"

#include <QRegularExpression>
#include <algorithm>
#include <cmath>
#include <optional>

#include "platform/office/command_bars.h"
#include "platform/scripting/vb_error.h"
#include "platform/vb6designer/vb_form.h"
#include "platform/vbe/vb_project.h"
#include "platform/vbe/vbe.h"

namespace msaccess {
namespace {

Application* g_current = nullptr;

bool sameName(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

bool oneOf(const QString& s, std::initializer_list<const char*> names) {
  for (const char* n : names) {
    if (sameName(s, QLatin1String(n))) return true;
  }
  return false;
}

bool focusable(const QString& t) {
  return oneOf(t, {"TextBox", "ComboBox", "ListBox", "CommandButton", "CheckBox", "OptionGroup", "OptionButton",
                   "ToggleButton", "TabCtl", "SubForm", "ObjectFrame", "BoundObjectFrame"});
}
bool hasFont(const QString& t) {
  return oneOf(t, {"Label", "TextBox", "ComboBox", "ListBox", "CommandButton", "ToggleButton", "TabCtl"});
}

// Which properties a control type has; a report's controls lack the tip text and help context.
bool typeHas(const QString& type, const QString& p, bool report) {
  if (oneOf(p, {"Name", "Section", "Left", "Top", "Width", "Height", "Visible", "Tag"})) return true;
  if (oneOf(p, {"ControlTipText", "HelpContextID"})) return !report && !oneOf(type, {"Line", "Rectangle", "Page"}) && (focusable(type) || type == u"Label" || type == u"Image");
  if (oneOf(p, {"TabIndex", "TabStop", "Enabled"})) return focusable(type);
  if (sameName(p, QLatin1String("Caption"))) return oneOf(type, {"Label", "CommandButton", "ToggleButton", "Page"});
  if (sameName(p, QLatin1String("ControlSource"))) return oneOf(type, {"TextBox", "ComboBox", "ListBox", "CheckBox", "OptionGroup", "BoundObjectFrame"});
  if (oneOf(p, {"FontName", "FontSize", "FontBold", "FontItalic", "FontUnderline"})) return hasFont(type);
  if (sameName(p, QLatin1String("PageIndex"))) return type == u"Page";
  return false;
}





std::optional<bool> toBool(const QVariant& v) {
  if (v.typeId() == QMetaType::Bool) return v.toBool();
  const QString s = v.toString().trimmed();
  if (sameName(s, QLatin1String("True")) || s == u"-1" || sameName(s, QLatin1String("Yes"))) return true;
  if (sameName(s, QLatin1String("False")) || s == u"0" || sameName(s, QLatin1String("No"))) return false;
  return std::nullopt;
}

bool yesNoDefault(const QString& property) { return oneOf(property, {"TabStop", "Enabled", "Visible"}); }

// The value a form file gives every control of a type that names none of its own: the per-type defaults block
// ("Begin Label" ... "End") beside the sections, before the first section; "" when the file names none.
QString typeDefault(const QStringList& lines, const QString& type, const QString& property) {
  int depth = 0;
  bool inDefaults = false;
  for (const QString& line : lines) {
    const QString t = line.trimmed();
    const qsizetype eq = t.indexOf(u'=');
    const bool binaryValue = eq > 0 && sameName(t.mid(eq + 1).trimmed(), QLatin1String("Begin"));
    if (binaryValue || t.startsWith(QLatin1String("Begin"), Qt::CaseInsensitive)) {
      ++depth;
      const QStringList words = t.split(u' ', Qt::SkipEmptyParts);
      // Begin Form (1), its anonymous Begin (2), then a defaults block or a section (3).
      if (!binaryValue && depth == 3 && words.size() == 2) {
        if (sameName(words[0], QLatin1String("Begin")) && sameName(words[1], type)) inDefaults = true;
        else if (!inDefaults && words.size() == 2 && oneOf(words[1], {"Section", "FormHeader", "FormFooter", "PageHeader", "PageFooter", "BreakLevel"})) return {};
      }
      continue;
    }
    if (sameName(t, QLatin1String("End"))) {
      if (depth == 3 && inDefaults) return {};
      --depth;
      continue;
    }
    if (inDefaults && depth == 3 && eq > 0 && sameName(t.left(eq).trimmed(), property))
      return vbe::unquoteAccessValue(t.mid(eq + 1).trimmed());
  }
  return {};
}

// What a control without a font of its own shows, as the host's standard template has it.
const char* const kDefaultFontName = "ＭＳ Ｐゴシック";
constexpr double kDefaultFontSize = 9;

bool isName(const QString& s) {
  static const QRegularExpression bad(QStringLiteral("[.!`\\[\\]\"]"));
  return !s.trimmed().isEmpty() && s.size() <= 64 && !s.contains(bad) && !s.startsWith(u' ');
}

}  // namespace

// --- Control ------------------------------------------------------------------------------------------------------

const vbe::DesignerControl& Control::data() const { return owner_->component()->Designer()->controls[position_]; }
vbe::DesignerControl& Control::data() { return owner_->component()->Designer()->controls[position_]; }

QString Control::TypeName() const {
  QString t = data().type;
  const int dot = int(t.indexOf(u'.'));
  return dot < 0 ? t : t.mid(dot + 1);
}

QString Control::Name() const { return data().name; }

Control* Control::Parent() const {
  for (const QString& holder : data().containerChain) {
    if (Control* c = owner_->find(holder)) return c;
  }
  return nullptr;
}

bool Control::InSelection() const { return data().inSelection; }
void Control::setInSelection(bool selected) { data().inSelection = selected; }

void Control::SetFocus() {
  const bool holder = oneOf(TypeName(), {"Subform", "Subreport"});
  owner_->focusControl_ = holder ? Name() : QString();
  owner_->subobject_.reset();
  if (Application* app = Application::current()) {
    app->setActive(owner_);
    emit app->broughtToFront(owner_);
  }
}

int Control::Section() const {
  for (const QString& holder : data().containerChain) {
    const int n = owner_->sectionNumberOf(holder);
    if (n >= 0) return n;
  }
  return 0;
}

bool Control::hasProperty(const QString& name) const { return typeHas(TypeName(), name, owner_->isReport()); }

QVariant Control::property(const QString& name) const {
  if (!hasProperty(name)) {
    throw vb::Error(ErrPropertyNotSupported, QStringLiteral("このオブジェクトには %1 プロパティがありません").arg(name));
  }
  const vbe::DesignerControl& c = data();
  if (sameName(name, QLatin1String("Name"))) return c.name;
  if (sameName(name, QLatin1String("Section"))) return Section();
  if (sameName(name, QLatin1String("Caption"))) return c.caption;
  if (sameName(name, QLatin1String("PageIndex"))) {
    int i = 0;
    for (const auto& o : owner_->component()->Designer()->controls) {
      if (&o == &c) return i;
      if (o.type == u"Page" && o.container == c.container) ++i;
    }
    return i;
  }
  const QString raw = vbe::unescapeAccessText(vbe::unquoteAccessValue(c.property(name)));
  if (oneOf(name, {"Left", "Top", "Width", "Height"})) {
    if (sameName(name, QLatin1String("Left"))) return c.left.value_or(0);
    if (sameName(name, QLatin1String("Top"))) return c.top.value_or(0);
    if (sameName(name, QLatin1String("Width"))) return c.width.value_or(0);
    return c.height.value_or(0);
  }
  if (sameName(name, QLatin1String("TabIndex"))) return std::max(0, c.tabIndex);
  if (sameName(name, QLatin1String("FontBold"))) {
    return vbe::unquotePropertyValue(c.property(QStringLiteral("FontWeight"))).toInt() >= 700;
  }
  if (oneOf(name, {"TabStop", "Enabled", "Visible", "FontItalic", "FontUnderline"})) {
    // The export writes only values that differ from the default, as "NotDefault".
    const bool byDefault = yesNoDefault(name);
    if (raw.isEmpty()) return byDefault;
    if (sameName(raw, QLatin1String("NotDefault"))) return !byDefault;
    return toBool(raw).value_or(byDefault);
  }
  if (oneOf(name, {"FontName", "FontSize"}) && raw.isEmpty()) {
    // A control without a font line of its own has the type's default of the form, else the host's.
    const QString byType = typeDefault(owner_->blockLines(), TypeName(), name);
    if (sameName(name, QLatin1String("FontName"))) return byType.isEmpty() ? QString::fromUtf8(kDefaultFontName) : byType;
    const std::optional<double> size = vbe::propertyNumber(byType);
    return size ? *size : kDefaultFontSize;
  }
  if (oneOf(name, {"FontSize", "HelpContextID"})) return raw.isEmpty() ? 0.0 : raw.toDouble();
  return raw;
}

bool Control::holds(const QString& name, const QVariant& value) const {
  if (!hasProperty(name) || oneOf(name, {"Section", "PageIndex"})) return false;
  const QVariant now = property(name);
  if (oneOf(name, {"TabStop", "Enabled", "Visible", "FontItalic", "FontUnderline", "FontBold"})) {
    const std::optional<bool> v = toBool(value);
    return v && *v == now.toBool();
  }
  if (oneOf(name, {"Left", "Top", "Width", "Height", "TabIndex", "FontSize", "HelpContextID"})) {
    const std::optional<double> v = vbe::propertyNumber(value);
    if (!v) return false;
    if (oneOf(name, {"Left", "Top", "Width", "Height"})) return std::lround(*v) == now.toInt();
    if (sameName(name, QLatin1String("HelpContextID"))) return qint64(*v) == qint64(now.toDouble());
    return *v == now.toDouble();
  }
  return value.toString() == now.toString();
}

void Control::setProperty(const QString& name, const QVariant& value) {
  // The host changes nothing when a property is given the value it has: the form file keeps its lines.
  if (holds(name, value)) return;
  writeProperty(name, value);
  if (Application* app = Application::current()) emit app->designChanged(owner_);
}

void Control::writeProperty(const QString& name, const QVariant& value) {
  if (!hasProperty(name)) {
    throw vb::Error(ErrPropertyNotSupported, QStringLiteral("このオブジェクトには %1 プロパティがありません").arg(name));
  }
  vbe::DesignerControl& c = data();
  vbe::Designer* d = owner_->component()->Designer();
  QStringList& lines = owner_->blockLines();
  auto write = [&](vbe::DesignerControl& target, const QString& key, const QString& text) {
    target.setProperty(key, text);
    vb6designer::writeBlockProperty(lines, *d, target.line, key, text, true);
    owner_->component()->source().headerChanged = true;
  };
  const QString text = value.toString();
  if (sameName(name, QLatin1String("Section")) || sameName(name, QLatin1String("PageIndex"))) {
    throw vb::Error(ErrValueInvalid, QStringLiteral("%1 プロパティは読み取り専用です").arg(name));
  }
  if (sameName(name, QLatin1String("Name"))) {
    if (!isName(text)) throw vb::Error(ErrBadName, QStringLiteral("'%1' はコントロール名に使えません").arg(text));
    for (const auto& o : d->controls) {
      if (&o != &c && sameName(o.name, text)) {
        throw vb::Error(ErrBadName, QStringLiteral("コントロール名 '%1' は既に使われています").arg(text));
      }
    }
    c.name = text;
    write(c, QStringLiteral("Name"), vbe::quotePropertyValue(text));
    return;
  }
  if (oneOf(name, {"Left", "Top", "Width", "Height"})) {
    const std::optional<double> v = vbe::propertyNumber(value);
    if (!v) throw vb::Error(ErrValueInvalid, QStringLiteral("%1 に数値を指定してください").arg(name));
    if (*v < 0 || *v > 31680) {
      throw vb::Error(ErrValueInvalid, QStringLiteral("%1 に指定した値は 0 から 31680 の範囲外です").arg(name));
    }
    const int twips = int(std::lround(*v));
    if (sameName(name, QLatin1String("Left"))) c.left = twips;
    else if (sameName(name, QLatin1String("Top"))) c.top = twips;
    else if (sameName(name, QLatin1String("Width"))) c.width = twips;
    else c.height = twips;
    write(c, name.left(1).toUpper() + name.mid(1).toLower(), QString::number(twips));
    return;
  }
  if (sameName(name, QLatin1String("TabIndex"))) {
    // The other controls of the same section close up and make room, as the host renumbers them.
    const int section = Section();
    std::vector<vbe::DesignerControl*> order;
    for (int i = 0; i < int(d->controls.size()); ++i) {
      vbe::DesignerControl& o = d->controls[i];
      // A control without a TabIndex line has the default, 0: the export leaves defaults out.
      Control probe(owner_, i);
      if (&o != &c && probe.hasProperty(QStringLiteral("TabIndex")) && probe.Section() == section) order.push_back(&o);
    }
    const std::optional<double> v = vbe::propertyNumber(value);
    // The value it already has changes nothing (a form file may hold gaps in the tab order).
    if (v && c.tabIndex >= 0 && *v == double(c.tabIndex)) return;
    if (!v || *v < 0 || *v > double(order.size())) {
      throw vb::Error(ErrTabIndexRange,
                      QStringLiteral("TabIndex プロパティに指定した値が 0 から %1 の範囲にありません").arg(order.size()));
    }
    std::stable_sort(order.begin(), order.end(),
                     [](auto* a, auto* b) { return std::max(0, a->tabIndex) < std::max(0, b->tabIndex); });
    order.insert(order.begin() + int(*v), &c);
    for (int i = 0; i < int(order.size()); ++i) {
      if (order[i]->tabIndex == i) continue;
      order[i]->tabIndex = i;
      write(*order[i], QStringLiteral("TabIndex"), QString::number(i));
    }
    return;
  }
  if (oneOf(name, {"TabStop", "Enabled", "Visible", "FontItalic", "FontUnderline", "FontBold"})) {
    const std::optional<bool> v = toBool(value);
    if (!v) throw vb::Error(ErrValueInvalid, QStringLiteral("%1 には True か False を指定してください").arg(name));
    if (sameName(name, QLatin1String("FontBold"))) {
      write(c, QStringLiteral("FontWeight"), QString::number(*v ? 700 : 400));
    } else if (*v == yesNoDefault(name)) {
      // back to the default: the export leaves the line out
      for (qsizetype i = 0; i < c.properties.size(); ++i) {
        if (sameName(c.properties[i].first, name)) c.properties.removeAt(i--);
      }
      vb6designer::removeBlockProperty(lines, *d, c.line, name);
      owner_->component()->source().headerChanged = true;
    } else {
      write(c, name, QStringLiteral("NotDefault"));
    }
    return;
  }
  if (oneOf(name, {"FontSize", "HelpContextID"})) {
    const std::optional<double> v = vbe::propertyNumber(value);
    if (!v || *v < 0) throw vb::Error(ErrValueInvalid, QStringLiteral("%1 に指定した値が不正です").arg(name));
    const QString out = sameName(name, QLatin1String("FontSize")) ? QString::number(*v) : QString::number(qint64(*v));
    write(c, name, out);
    return;
  }
  if (sameName(name, QLatin1String("ControlSource")) && text.startsWith(u'=') &&
      text.count(u'(') != text.count(u')')) {
    throw vb::Error(ErrValueInvalid, QStringLiteral("ControlSource に指定した式の構文が正しくありません"));
  }
  if (sameName(name, QLatin1String("Caption"))) c.caption = text;
  write(c, name, vbe::quotePropertyValue(vbe::escapeAccessText(text)));
}

// --- DesignObject -------------------------------------------------------------------------------------------------

DesignObject::DesignObject(vbe::VBComponent* component, bool report) : component_(component), report_(report) {}

QString DesignObject::Name() const {
  const QString n = component_->Name();
  const QString prefix = report_ ? QStringLiteral("Report_") : QStringLiteral("Form_");
  return n.startsWith(prefix, Qt::CaseInsensitive) ? n.mid(prefix.size()) : n;
}

QStringList& DesignObject::blockLines() {
  return component_->source().definitionPath.isEmpty() ? component_->source().header : component_->source().definition;
}

bool DesignObject::HasModule() const {
  const vbe::VBProject* project = component_->project();
  return !project || project->codelessDocument(component_->Name()) != component_;
}

bool DesignObject::Modal() const {
  const vbe::Designer* d = component_->Designer();
  if (!d) return false;
  const QString v = vbe::unquotePropertyValue(d->property(QStringLiteral("Modal"))).trimmed();
  return v.compare(QLatin1String("NotDefault"), Qt::CaseInsensitive) == 0 || v == QLatin1String("-1") ||
         v.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0;
}

int DesignObject::Count() const { return component_->Designer() ? int(component_->Designer()->controls.size()) : 0; }

Control* DesignObject::Item(int index) const {
  if (index < 0 || index >= Count()) throw vb::Error(2465, QStringLiteral("指定したコントロールがありません"));
  if (int(controls_.size()) < Count()) controls_.resize(Count());
  if (!controls_[index]) controls_[index] = std::make_unique<Control>(const_cast<DesignObject*>(this), index);
  return controls_[index].get();
}

Control* DesignObject::find(const QString& name) const {
  for (int i = 0; i < Count(); ++i) {
    if (sameName(component_->Designer()->controls[i].name, name)) return Item(i);
  }
  return nullptr;
}

int DesignObject::CurrentView() const {
  if (!viewReadable_) throw vb::Error(ErrPropertyNotSupported, QStringLiteral("CurrentView プロパティを参照できません"));
  return view_;
}

void DesignObject::setCurrentView(int v) {
  view_ = v;
  // The formatting bar follows the active object's view.
  if (Application* app = Application::current(); app && app->active_ == this) app->fillObjectList();
}

void DesignObject::SetFocus() {
  if (Application* app = Application::current()) {
    app->setActive(this);
    emit app->broughtToFront(this);
  }
}

DesignObject* DesignObject::focusedSubobject() const {
  if (focusControl_.isEmpty()) return nullptr;
  if (!subobject_) {
    const Control* holder = find(focusControl_);
    // "Form.受注明細_sub" or "Report.x"; a bare name is a form.
    const QString source =
        holder ? vbe::unquotePropertyValue(holder->data().property(QStringLiteral("SourceObject"))).trimmed() : QString();
    const bool report = source.startsWith(QLatin1String("Report."), Qt::CaseInsensitive);
    const qsizetype dot = source.indexOf(u'.');
    const QString name = (report ? QStringLiteral("Report_") : QStringLiteral("Form_")) + source.mid(dot + 1);
    const vbe::VBProject* project = component_->project();
    vbe::VBComponent* comp = project ? project->VBComponents().find(name) : nullptr;
    if (!comp && project) comp = project->codelessDocument(name);
    if (!comp || !comp->Designer()) return nullptr;
    subobject_ = std::make_unique<DesignObject>(comp, report);
    subobject_->view_ = view_;
  }
  return subobject_.get();
}

bool DesignObject::SelectControl(const QString& name) {
  Control* found = find(name);
  if (!found) return false;
  focusControl_.clear();
  subobject_.reset();
  for (int i = 0; i < Count(); ++i) Item(i)->setInSelection(Item(i) == found);
  if (Application* app = Application::current()) emit app->selectionChanged(this);
  return true;
}

Control* DesignObject::Item(const QString& name) const {
  if (Control* c = find(name)) return c;
  throw vb::Error(2465, QStringLiteral("コントロール '%1' が見つかりません").arg(name));
}

int DesignObject::sectionNumberOf(const QString& sectionName) const {
  const vbe::Designer* d = component_->Designer();
  if (!d) return -1;
  const int pos = int(d->sections.indexOf(sectionName));
  if (pos < 0) return -1;
  // The section kinds in file order, from the Begin lines of the block.
  static const QRegularExpression begin(
      QStringLiteral("^\\s*Begin\\s+(FormHeader|PageHeader|Section|PageFooter|FormFooter|BreakHeader|BreakFooter)\\s*$"));
  QStringList kinds;
  const QStringList& lines = const_cast<DesignObject*>(this)->blockLines();
  for (const QString& l : lines) {
    // Every control asks for its section: the expression runs only on the few lines that can match.
    if (!l.contains(QLatin1String("Begin"))) continue;
    const QRegularExpressionMatch m = begin.match(l);
    if (m.hasMatch()) kinds << m.captured(1);
  }
  const QString kind = kinds.value(pos, d->sections.value(pos));
  if (kind == u"Section") return 0;
  if (kind == u"FormHeader") return 1;
  if (kind == u"FormFooter") return 2;
  if (kind == u"PageHeader") return 3;
  if (kind == u"PageFooter") return 4;
  int breaks = 0;
  for (int i = 0; i < pos; ++i) breaks += kinds.value(i).startsWith(QLatin1String("Break")) ? 1 : 0;
  return 5 + breaks;
}

QString DesignObject::SectionName(int n) const {
  const vbe::Designer* d = component_->Designer();
  if (d) {
    for (const QString& s : d->sections) {
      if (sectionNumberOf(s) == n) return s;
    }
  }
  throw vb::Error(2462, QStringLiteral("セクション番号 %1 はありません").arg(n));
}

// --- Application --------------------------------------------------------------------------------------------------

Application::Application(vbe::VBE* vbe) : vbe_(vbe) {
  g_current = this;
  formatting_ = std::make_shared<office::CommandBar>(QStringLiteral("Formatting (Form/Report)"), office::msoBarTop,
                                                     true, false, nullptr);
  objectList_ = office::CommandBars::instance().addBuiltInControl(
      formatting_->Controls(), office::msoControlComboBox, QStringLiteral("オブジェクト (&O):"), QString());
  objectList_->setAction([this](office::CommandBarControl& list) {
    DesignObject* o = focused();
    if (o && list.ListIndex() > 0) o->SelectControl(list.List(list.ListIndex()));
  });
  fillObjectList();
}

Application::~Application() {
  if (g_current == this) g_current = nullptr;
}

Application* Application::current() { return g_current; }

Application::ProjectFile Application::CurrentProject() const {
  const QString full = project_ ? project_->FileName() : QString();
  const qsizetype slash = full.lastIndexOf(QLatin1Char('/'));
  if (slash < 0) throw vb::Error(vb::ErrObjectNotSet);
  return {full, full.mid(slash + 1), full.left(slash)};
}

// Forms and reports with code behind them, then those without (which are no VBComponents).
static QStringList documentNames(vbe::VBProject* p, const QString& prefix) {
  QStringList out;
  if (!p) return out;
  for (const auto& c : p->VBComponents()) {
    if (c->Type() == vbe::vbext_ct_Document && c->Name().startsWith(prefix, Qt::CaseInsensitive)) {
      out << c->Name().mid(prefix.size());
    }
  }
  for (const auto& c : p->codelessDocuments()) {
    if (c->Name().startsWith(prefix, Qt::CaseInsensitive)) out << c->Name().mid(prefix.size());
  }
  return out;
}

QStringList Application::formNames() const { return documentNames(project_, QStringLiteral("Form_")); }
QStringList Application::reportNames() const { return documentNames(project_, QStringLiteral("Report_")); }

DesignObject* Application::form(const QString& name) const {
  for (const auto& f : forms_) {
    if (sameName(f->Name(), name)) return f.get();
  }
  return nullptr;
}

DesignObject* Application::report(const QString& name) const {
  for (const auto& r : reports_) {
    if (sameName(r->Name(), name)) return r.get();
  }
  return nullptr;
}

DesignObject* Application::open(const QString& name, bool report, int view) {
  if (DesignObject* o = report ? this->report(name) : form(name)) {
    o->setCurrentView(view);
    setActive(o);
    return o;
  }
  const QString full = (report ? QStringLiteral("Report_") : QStringLiteral("Form_")) + name;
  vbe::VBComponent* comp = project_ ? project_->VBComponents().find(full) : nullptr;
  if (!comp && project_) comp = project_->codelessDocument(full);
  if (!comp || !comp->Designer()) {
    throw vb::Error(2102, QStringLiteral("'%1' という名前の%2はありません").arg(name, report ? QStringLiteral("レポート") : QStringLiteral("フォーム")));
  }
  auto o = std::make_unique<DesignObject>(comp, report);
  o->setCurrentView(view);
  DesignObject* raw = o.get();
  (report ? reports_ : forms_).push_back(std::move(o));
  setActive(raw);
  emit opened(raw);
  return raw;
}

DesignObject* Application::OpenForm(const QString& name, int view) { return open(name, false, view); }
DesignObject* Application::OpenReport(const QString& name, int view) { return open(name, true, view); }

void Application::Close(DesignObject* object) {
  if (!object) return;
  emit closing(object);
  if (active_ == object) setActive(nullptr);
  auto& list = object->isReport() ? reports_ : forms_;
  std::erase_if(list, [object](const auto& p) { return p.get() == object; });
}

void Application::setActive(DesignObject* object) {
  active_ = object;
  fillObjectList();
}

DesignObject* Application::focused() const {
  if (!active_) return nullptr;
  DesignObject* inner = active_->focusedSubobject();
  return inner ? inner : active_;
}

DesignObject* Application::ActiveForm() const {
  DesignObject* o = focused();
  if (!o || o->isReport()) throw vb::Error(2475, QStringLiteral("アクティブなフォームがありません"));
  return o;
}

DesignObject* Application::ActiveReport() const {
  DesignObject* o = focused();
  if (!o || !o->isReport()) throw vb::Error(2476, QStringLiteral("アクティブなレポートがありません"));
  return o;
}

std::shared_ptr<office::CommandBar> Application::CommandBars(const QString& name) const {
  if (!sameName(name, formatting_->Name())) throw vb::Error(vb::ErrInvalidCall);
  return formatting_;
}

void Application::fillObjectList() {
  const DesignObject* o = focused();
  const bool design = o && o->view_ == acViewDesign;
  objectList_->Clear();
  if (design) {
    for (int i = 0; i < o->Count(); ++i) objectList_->AddItem(o->Item(i)->Name());
  }
  objectList_->setVisible(design);
  objectList_->setEnabled(design);
}

}  // namespace msaccess

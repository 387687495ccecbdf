#include "platform/vb6designer/vb_form.h"

#include <QRegularExpression>
#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

#include "platform/scripting/vb_error.h"
#include "platform/vbe/change_notifier.h"
#include "platform/vbe/vb_component.h"
#include "platform/vbe/vbe.h"

namespace vb6designer {
namespace {

constexpr int ErrNoProperty = 438;
constexpr int ErrBadValue = 380;

// Letter case folds one unit to one, so names of different lengths differ without a comparison.
bool sameName(const QString& a, const QString& b) {
  return a.size() == b.size() && a.compare(b, Qt::CaseInsensitive) == 0;
}
// A name against a literal, compared as it stands (no string made of the literal for each comparison).
bool sameName(const QString& a, QLatin1String b) {
  return a.size() == b.size() && a.compare(b, Qt::CaseInsensitive) == 0;
}

// Which of the common properties a kind of control lacks.
bool lacks(const QString& kind, const QString& p) {
  auto is = [&](std::initializer_list<const char*> names) {
    for (const char* n : names) {
      if (sameName(p, QLatin1String(n))) return true;
    }
    return false;
  };
  if (kind == u"Menu") return is({"TabIndex", "TabStop", "Left", "Top", "Width", "Height", "ToolTipText", "Font"});
  if (kind == u"Timer") return is({"Width", "Height", "TabIndex", "TabStop", "ToolTipText", "Font", "Visible"});
  if (kind == u"Line") return is({"TabIndex", "TabStop", "Enabled", "ToolTipText", "Font", "HelpContextID"});
  if (kind == u"Shape" || kind == u"Image") return is({"TabIndex", "TabStop", "Font", "HelpContextID"});
  if (kind == u"Label" || kind == u"Frame") return is({"TabStop"});
  return false;
}

bool hasCaption(const QString& kind) {
  static const QStringList k = {"CommandButton", "Label", "Frame", "CheckBox", "OptionButton", "Menu", "SSTab"};
  return k.contains(kind);
}

bool hasText(const QString& kind) {
  static const QStringList k = {"TextBox", "ComboBox", "RichTextBox", "MaskEdBox"};
  return k.contains(kind);
}

const QStringList& commonProperties() {
  static const QStringList p = {"Name",  "Index", "TabIndex", "TabStop",     "Tag",   "ToolTipText", "HelpContextID",
                                "Enabled", "Visible", "Left", "Top", "Width", "Height", "Font"};
  return p;
}

bool isVbIdentifier(const QString& s) {
  static const QRegularExpression re(QStringLiteral("^[\\p{L}][\\p{L}\\p{N}_]{0,39}$"));
  return re.match(s).hasMatch();
}



QString boolText(bool b) { return b ? QStringLiteral("-1  'True") : QStringLiteral("0   'False"); }

std::optional<bool> toBool(const QVariant& v) {
  const QString s = v.toString().trimmed();
  if (v.typeId() == QMetaType::Bool) return v.toBool();
  if (sameName(s, QLatin1String("True")) || s == u"-1" || s == u"1") return true;
  if (sameName(s, QLatin1String("False")) || s == u"0") return false;
  return std::nullopt;
}




// What a trimmed line of a designer block does to the nesting: it opens or closes a control block ("Begin" ...
// "End") or a property group ("BeginProperty" ... "EndProperty").
struct BlockLine {
  bool opensBlock = false, opensGroup = false, closesBlock = false, closesGroup = false;
};

BlockLine classify(const QString& t) {
  BlockLine k;
  k.opensBlock = t.startsWith(QLatin1String("Begin"), Qt::CaseInsensitive) && (t.size() == 5 || t.at(5) == u' ');
  k.opensGroup = t.startsWith(QLatin1String("BeginProperty"), Qt::CaseInsensitive);
  k.closesBlock = sameName(t, QLatin1String("End"));
  k.closesGroup = t.startsWith(QLatin1String("EndProperty"), Qt::CaseInsensitive);
  return k;
}

// A trimmed "Key = value" line of the given key.
bool isPropertyLine(const QString& t, const QString& key) {
  const int eq = int(t.indexOf(u'='));
  return eq > 0 && sameName(t.left(eq).trimmed(), key);
}

// The controls whose Begin line is at or after the 0-based line move by the lines inserted (or removed) there.
void shiftControls(vbe::Designer& designer, int fromLine, int by) {
  for (vbe::DesignerControl& c : designer.controls) {
    if (c.line - 1 >= fromLine) c.line += by;
  }
}

// Tells the host that the designer changed (a selection or a property), so that it shows the change.
void announceChange(vbe::VBComponent* component) {
  if (vbe::VBE* v = component->vbe()) emit v->notifier().designerChanged(component);
}

}  // namespace

void writeBlockProperty(QStringList& lines, vbe::Designer& designer, int beginLine, const QString& key,
                        const QString& valueText, bool accessStyle) {
  const int begin = beginLine - 1;
  if (begin < 0 || begin >= lines.size()) return;
  const QString beginText = lines.at(begin);
  const int baseIndent = int(beginText.indexOf(QStringView(beginText).trimmed()));
  const QString inner = QString(baseIndent, u' ') + (accessStyle ? QStringLiteral("    ") : QStringLiteral("   "));
  // Access writes its yes/no flags as "Key = NotDefault" and every other value as "Key =value".
  const QString newLine = accessStyle ? inner + key + (valueText == u"NotDefault" ? QStringLiteral(" = ") : QStringLiteral(" =")) + valueText
                                      : inner + key.leftJustified(16, u' ') + QStringLiteral("=   ") + valueText;
  int depth = 0;
  int insertAt = -1;
  for (int i = begin + 1; i < lines.size(); ++i) {
    const QString t = lines.at(i).trimmed();
    const BlockLine k = classify(t);
    const bool opens = k.opensBlock, opensGroup = k.opensGroup, closes = k.closesBlock || k.closesGroup;
    if (depth == 0 && (opens || opensGroup || closes)) {
      if (insertAt < 0) insertAt = i;
      if (closes || opens) break;
    }
    if (opens || opensGroup) {
      ++depth;
      continue;
    }
    if (closes) {
      --depth;
      continue;
    }
    if (depth == 0 && isPropertyLine(t, key)) {
      lines[i] = newLine;
      return;
    }
  }
  const int at = insertAt < 0 ? int(lines.size()) : insertAt;
  lines.insert(at, newLine);
  shiftControls(designer, at, 1);
}

void writeFontMember(QStringList& lines, vbe::Designer& designer, int beginLine, const QString& key,
                     const QString& valueText) {
  const int base = int(lines.value(beginLine - 1).indexOf(QStringView(lines.value(beginLine - 1)).trimmed()));
  const QString inner = QString(base + 3, u' ');
  auto memberLine = [&](const QString& k, const QString& v) {
    return inner + QStringLiteral("   ") + k.leftJustified(16, u' ') + QStringLiteral("=   ") + v;
  };
  int depth = 0;
  int groupStart = -1;
  int insertAt = -1;
  for (int i = beginLine; i < lines.size(); ++i) {
    const QString t = lines.at(i).trimmed();
    const auto [opensBlock, opensGroup, closesBlock, closesGroup] = classify(t);
    if (depth == 0 && (opensBlock || closesBlock)) {
      insertAt = i;
      break;
    }
    if (opensGroup) {
      if (depth == 0 && sameName(t.mid(13).trimmed().section(u' ', 0, 0), QLatin1String("Font"))) groupStart = i;
      ++depth;
      continue;
    }
    if (opensBlock) {
      ++depth;
      continue;
    }
    if (closesGroup || closesBlock) {
      --depth;
      if (depth == 0 && groupStart >= 0 && closesGroup) {
        // the Font group ends here without the member: add it
        lines.insert(i, memberLine(key, valueText));
        shiftControls(designer, i, 1);
        return;
      }
      continue;
    }
    if (groupStart >= 0 && depth == 1 && isPropertyLine(t, key)) {
      lines[i] = memberLine(key, valueText);
      return;
    }
  }
  if (insertAt < 0) return;
  // No Font group yet: the control had the form's font; write a group of its own.
  const QStringList group = {inner + QStringLiteral("BeginProperty Font "), memberLine(key, valueText),
                             inner + QStringLiteral("EndProperty")};
  for (int k = 0; k < group.size(); ++k) lines.insert(insertAt + k, group.at(k));
  shiftControls(designer, insertAt, int(group.size()));
}

void removeBlockProperty(QStringList& lines, vbe::Designer& designer, int beginLine, const QString& key) {
  int depth = 0;
  for (int i = beginLine; i < lines.size(); ++i) {
    const QString t = lines.at(i).trimmed();
    const auto [opensBlock, opensGroup, closesBlock, closesGroup] = classify(t);
    if (depth == 0 && (opensBlock || closesBlock)) return;  // the block's own properties come first
    if (opensBlock || opensGroup) {
      ++depth;
      continue;
    }
    if (closesBlock || closesGroup) {
      --depth;
      continue;
    }
    if (depth == 0 && isPropertyLine(t, key)) {
      lines.removeAt(i);
      shiftControls(designer, i + 1, -1);
      return;
    }
  }
}

VBForm::VBForm(vbe::VBComponent* component) : component_(component) {
  if (!component || !component->Designer()) throw vb::Error(ErrNoProperty, QStringLiteral("このコンポーネントにはデザイナがありません"));
}

VBControl* VBForm::control(int position) const {
  const int n = int(component_->Designer()->controls.size());
  if (int(controls_.size()) < n) controls_.resize(n);
  if (position < 0 || position >= n) return nullptr;
  if (!controls_[position]) controls_[position] = std::make_unique<VBControl>(const_cast<VBForm*>(this), position);
  return controls_[position].get();
}

int VBControls::Count() const { return int(form_->component()->Designer()->controls.size()); }

VBControl* VBControls::Item(int position) const {
  if (position < 1 || position > Count()) throw vb::Error(vb::ErrSubscript);
  return form_->control(position - 1);
}

VBControl* VBControls::Item(const QString& name) const {
  const auto& cs = form_->component()->Designer()->controls;
  for (int i = 0; i < int(cs.size()); ++i) {
    if (sameName(cs[i].name, name)) return form_->control(i);
  }
  throw vb::Error(vb::ErrSubscript);
}

VBControl* VBControls::Item(const QString& name, int index) const {
  const auto& cs = form_->component()->Designer()->controls;
  for (int i = 0; i < int(cs.size()); ++i) {
    if (sameName(cs[i].name, name) && cs[i].index == index) return form_->control(i);
  }
  throw vb::Error(vb::ErrSubscript);
}

int SelectedVBControls::Count() const {
  int n = 0;
  for (const auto& c : form_->component()->Designer()->controls) n += c.inSelection ? 1 : 0;
  return n;
}

VBControl* SelectedVBControls::Item(int position) const {
  const auto& cs = form_->component()->Designer()->controls;
  int n = 0;
  for (int i = 0; i < int(cs.size()); ++i) {
    if (cs[i].inSelection && ++n == position) return form_->control(i);
  }
  throw vb::Error(vb::ErrSubscript);
}

void SelectedVBControls::Clear() {
  for (auto& c : form_->component()->Designer()->controls) c.inSelection = false;
  announceChange(form_->component());
}

const vbe::DesignerControl& VBControl::data() const { return form_->component()->Designer()->controls[position_]; }
vbe::DesignerControl& VBControl::data() { return form_->component()->Designer()->controls[position_]; }
QString VBControl::name() const { return data().name; }
int VBControl::index() const { return data().index; }
QString VBControl::ProgId() const { return data().type; }

QString VBControl::kind() const {
  const QString t = data().type;
  const int dot = int(t.indexOf(u'.'));
  return dot < 0 ? t : t.mid(dot + 1);
}

VBControl* VBControl::Container() const {
  const QString holder = data().container;
  const auto& cs = form_->component()->Designer()->controls;
  for (int i = 0; i < int(cs.size()); ++i) {
    if (sameName(cs[i].name, holder)) return form_->control(i);
  }
  return nullptr;
}

bool VBControl::InSelection() const { return data().inSelection; }
void VBControl::setInSelection(bool selected) {
  data().inSelection = selected;
  announceChange(form_->component());
}

bool Properties::has(const QString& name) const {
  const QString kind = control_->kind();
  if (sameName(name, QLatin1String("Caption"))) return hasCaption(kind) || control_->data().hasProperty(name);
  if (sameName(name, QLatin1String("Text"))) return hasText(kind) || control_->data().hasProperty(name);
  if (lacks(kind, name)) return false;
  for (const QString& p : commonProperties()) {
    if (sameName(p, name)) return true;
  }
  return control_->data().hasProperty(name);
}

Property Properties::Item(const QString& name) const {
  if (!has(name)) throw vb::Error(ErrNoProperty, QStringLiteral("プロパティ %1 はありません").arg(name));
  return Property(control_, name);
}

QVariant Property::Value() const {
  if (!Properties(control_).has(name_)) throw vb::Error(ErrNoProperty);
  const vbe::DesignerControl& c = control_->data();
  if (sameName(name_, QLatin1String("Name"))) return c.name;
  if (sameName(name_, QLatin1String("Index"))) return c.index;
  if (sameName(name_, QLatin1String("Caption"))) return c.caption;
  if (sameName(name_, QLatin1String("Font"))) {
    // A control without a Font group of its own has the form's font, and a form without one the designer's
    // default font.
    const vbe::Designer* d = control_->form()->component()->Designer();
    auto member = [&](const char* m) {
      const QString key = QStringLiteral("Font.") + QLatin1String(m);
      return c.hasProperty(key) ? c.property(key) : d->property(key);
    };
    const QString name = vbe::unquotePropertyValue(member("Name"));
    QVariantMap f;
    f[QStringLiteral("Name")] = name.isEmpty() ? QStringLiteral("MS UI Gothic") : name;
    const QString size = vbe::unquotePropertyValue(member("Size"));
    f[QStringLiteral("Size")] = size.isEmpty() ? 9.0 : size.toDouble();
    f[QStringLiteral("Bold")] = member("Weight").toInt() >= 700;
    f[QStringLiteral("Italic")] = member("Italic").startsWith(u'-');
    f[QStringLiteral("Underline")] = member("Underline").startsWith(u'-');
    return f;
  }
  const QString raw = vbe::unquotePropertyValue(c.property(name_));
  static const QStringList yesNo = {"TabStop", "Enabled", "Visible"};
  for (const QString& b : yesNo) {
    if (sameName(name_, b)) return c.hasProperty(name_) ? raw.toInt() != 0 : true;
  }
  static const QStringList numbers = {"Left", "Top", "Width", "Height", "TabIndex", "HelpContextID"};
  for (const QString& n : numbers) {
    if (sameName(name_, n)) return raw.isEmpty() ? 0.0 : raw.toDouble();
  }
  return raw;
}

// A value the control already has is not written: as in the designer, applying unchanged values leaves the form
// file as it was, and the host hears of no change.
void Property::setValue(const QVariant& value) {
  vbe::VBComponent* component = control_->form()->component();
  bool& headerChanged = component->source().headerChanged;
  const bool before = std::exchange(headerChanged, false);
  try {
    assign(value);
  } catch (...) {
    headerChanged = headerChanged || before;  // members of a font written before a refusal stay written
    throw;
  }
  const bool wrote = std::exchange(headerChanged, headerChanged || before);
  if (wrote) announceChange(component);
}

void Property::assign(const QVariant& value) {
  if (!Properties(control_).has(name_)) throw vb::Error(ErrNoProperty);
  vbe::VBComponent* comp = control_->form()->component();
  vbe::Designer* d = comp->Designer();
  vbe::DesignerControl& c = control_->data();
  QStringList& lines = comp->source().header;
  auto write = [&](vbe::DesignerControl& target, const QString& key, const QString& text) {
    target.setProperty(key, text);
    writeBlockProperty(lines, *d, target.line, key, text, false);
    comp->source().headerChanged = true;
  };
  auto bad = [&](const QString& why) { throw vb::Error(ErrBadValue, why); };
  const QString text = value.toString();
  if (sameName(name_, QLatin1String("Name"))) {
    if (!isVbIdentifier(text)) bad(QStringLiteral("名前 '%1' は使えません").arg(text));
    for (const auto& o : d->controls) {
      if (&o != &c && sameName(o.name, text) && !sameName(o.name, c.name)) bad(QStringLiteral("名前 '%1' は既にあります").arg(text));
    }
    const QString old = c.name;
    if (text == old) return;  // the same name: the form file stays as it is
    // A control array is renamed as a whole, as the designer does.
    for (auto& o : d->controls) {
      if (!sameName(o.name, old)) continue;
      if (o.line > 0 && o.line <= lines.size()) {
        QString& l = lines[o.line - 1];
        const int at = int(l.lastIndexOf(old, -1, Qt::CaseInsensitive));
        if (at >= 0) l.replace(at, old.size(), text);
      }
      o.name = text;
    }
    comp->source().headerChanged = true;
    return;
  }
  if (sameName(name_, QLatin1String("Index"))) {
    bool ok = false;
    const int idx = text.toInt(&ok);
    if (!ok) throw vb::Error(vb::ErrTypeMismatch);
    if (c.index >= 0 && idx < 0) bad(QStringLiteral("コントロール配列の要素のインデックスは外せません"));
    // The designer keeps an index as an Integer from 0; "Index = -1" in the form file would make an array member.
    if (idx < 0 || idx > 32767) bad(QStringLiteral("インデックスは 0 から 32767 までです"));
    for (const auto& o : d->controls) {
      if (&o != &c && sameName(o.name, c.name) && o.index == idx) bad(QStringLiteral("インデックス %1 は既にあります").arg(idx));
    }
    if (idx == c.index) return;
    c.index = idx;
    write(c, QStringLiteral("Index"), QString::number(idx));
    return;
  }
  static const QStringList geometry = {"Left", "Top", "Width", "Height"};
  for (const QString& g : geometry) {
    if (!sameName(name_, g)) continue;
    const std::optional<double> v = vbe::propertyNumber(value);
    // The form file holds whole twips: a value no 32-bit number can hold (or no number at all) is refused.
    if (!v || !std::isfinite(*v) || std::abs(*v) > 2147483647.0) bad(QStringLiteral("%1 には数値を指定してください").arg(g));
    if ((g == u"Width" || g == u"Height") && *v < 0) bad(QStringLiteral("%1 に負の値は指定できません").arg(g));
    const int twips = int(std::lround(*v));
    if (c.hasProperty(g) && twips == Value().toInt()) return;
    if (g == u"Left") c.left = twips;
    if (g == u"Top") c.top = twips;
    if (g == u"Width") c.width = twips;
    if (g == u"Height") c.height = twips;
    write(c, g, QString::number(twips));
    return;
  }
  if (sameName(name_, QLatin1String("TabIndex"))) {
    const std::optional<double> v = vbe::propertyNumber(value);
    if (!v || !(*v >= 0 && *v <= 32767)) bad(QStringLiteral("TabIndex の値が不正です"));
    // The others close up and make room, so the tab order stays 0..n-1 with this control at the new place.
    std::vector<vbe::DesignerControl*> order;
    for (auto& o : d->controls) {
      if (&o != &c && o.tabIndex >= 0) order.push_back(&o);
    }
    std::stable_sort(order.begin(), order.end(), [](auto* a, auto* b) { return a->tabIndex < b->tabIndex; });
    const int at = std::min(int(*v), int(order.size()));
    if (c.tabIndex == at) return;
    order.insert(order.begin() + at, &c);
    for (int i = 0; i < int(order.size()); ++i) {
      if (order[i]->tabIndex == i && order[i] != &c) continue;
      order[i]->tabIndex = i;
      write(*order[i], QStringLiteral("TabIndex"), QString::number(i));
    }
    return;
  }
  static const QStringList yesNo = {"TabStop", "Enabled", "Visible"};
  for (const QString& b : yesNo) {
    if (!sameName(name_, b)) continue;
    const std::optional<bool> v = toBool(value);
    if (!v) throw vb::Error(vb::ErrTypeMismatch);
    if (*v == Value().toBool()) return;
    write(c, b, boolText(*v));
    return;
  }
  if (sameName(name_, QLatin1String("HelpContextID"))) {
    const std::optional<double> v = vbe::propertyNumber(value);
    if (!v || !(std::abs(*v) <= 2147483647.0)) throw vb::Error(vb::ErrTypeMismatch);
    if (qint64(*v) == qint64(Value().toDouble())) return;
    write(c, name_, QString::number(qint64(*v)));
    return;
  }
  if (sameName(name_, QLatin1String("Font"))) {
    // Members given by name, as the font object's default member sets them; the others stay as they are.
    const QVariantMap f = value.toMap();
    // The font the control already has (its own or the form's) is not written again: the font group stays as it
    // is, or absent.
    const QVariantMap now = Value().toMap();
    bool same = true;
    for (auto it = f.begin(); it != f.end() && same; ++it) {
      const QString member = it.key().left(1).toUpper() + it.key().mid(1).toLower();
      if (member == u"Name") same = it.value().toString() == now.value(member).toString();
      else if (member == u"Size") same = vbe::propertyNumber(it.value()) == std::optional<double>(now.value(member).toDouble());
      else if (now.contains(member)) same = toBool(it.value()) == std::optional<bool>(now.value(member).toBool());
      else same = false;  // no such member: refused below
    }
    if (same) return;
    for (auto it = f.begin(); it != f.end(); ++it) {
      const QString member = it.key();
      QString key = member;
      QString text;
      if (sameName(member, QLatin1String("Name"))) {
        text = vbe::quotePropertyValue(it.value().toString());
      } else if (sameName(member, QLatin1String("Size"))) {
        const std::optional<double> v = vbe::propertyNumber(it.value());
        if (!v || !(*v > 0 && *v <= 2160)) bad(QStringLiteral("フォント サイズが不正です"));
        text = QString::number(std::round(*v * 10000) / 10000, 'g', 12);
      } else if (sameName(member, QLatin1String("Bold"))) {
        const std::optional<bool> v = toBool(it.value());
        if (!v) throw vb::Error(vb::ErrTypeMismatch);
        key = QStringLiteral("Weight");
        text = QString::number(*v ? 700 : 400);
      } else if (sameName(member, QLatin1String("Italic")) || sameName(member, QLatin1String("Underline"))) {
        const std::optional<bool> v = toBool(it.value());
        if (!v) throw vb::Error(vb::ErrTypeMismatch);
        text = boolText(*v);
      } else {
        throw vb::Error(ErrNoProperty, QStringLiteral("フォントに %1 はありません").arg(member));
      }
      key = key.left(1).toUpper() + key.mid(1).toLower();
      c.setProperty(QStringLiteral("Font.") + key, text);
      writeFontMember(lines, *d, c.line, key, text);
      comp->source().headerChanged = true;
    }
    return;
  }
  if (text == Value().toString()) return;
  if (sameName(name_, QLatin1String("Caption"))) c.caption = text;
  write(c, name_, vbe::quotePropertyValue(text));
}

}  // namespace vb6designer

#include "platform/vbe/designer.h"

#include <QVariant>

#include "platform/vbe/code_lines.h"

namespace vbe {

namespace {
template <class List>
auto* findProperty(List& properties, const QString& name) {
  // Letter case folds one unit to one, so a name of another length never matches: no comparison for it.
  for (auto& p : properties) {
    if (p.first.size() == name.size() && p.first.compare(name, Qt::CaseInsensitive) == 0) return &p;
  }
  return static_cast<decltype(&*properties.begin())>(nullptr);
}
}  // namespace

QString DesignerControl::property(const QString& n) const {
  const auto* p = findProperty(properties, n);
  return p ? p->second : QString();
}

bool DesignerControl::hasProperty(const QString& n) const { return findProperty(properties, n) != nullptr; }

void DesignerControl::setProperty(const QString& n, const QString& value) {
  if (auto* p = findProperty(properties, n))
    p->second = value;
  else
    properties.append({n, value});
}

QString Designer::property(const QString& n) const {
  const auto* p = findProperty(properties, n);
  return p ? p->second : QString();
}

const DesignerControl* Designer::control(const QString& n, int index) const {
  for (const DesignerControl& c : controls) {
    if (c.index == index && c.name.compare(n, Qt::CaseInsensitive) == 0) return &c;
  }
  return nullptr;
}

QString quotePropertyValue(const QString& text) {
  QString q = text;
  q.replace(u'"', QStringLiteral("\"\""));
  return u'"' + q + u'"';
}

std::optional<double> propertyNumber(const QVariant& value) {
  bool ok = false;
  const double d = value.toString().trimmed().toDouble(&ok);
  return ok ? std::optional<double>(d) : std::nullopt;
}

namespace {
// The text inside a quoted value: quotes inside doubled, and in Access's export also written after a backslash (a
// backslash before the value's closing quote is the text's own last character, "C:\").
QString unquoteText(const QString& v, bool backslashQuotes) {
  QString out;
  for (qsizetype i = 1; i < v.size(); ++i) {
    const QChar c = v.at(i);
    if (backslashQuotes && c == u'\\' && i + 2 < v.size() && v.at(i + 1) == u'"') {
      out += u'"';
      ++i;
    } else if (c == u'"') {
      if (i + 1 < v.size() && v.at(i + 1) == u'"') {
        out += u'"';
        ++i;
      } else {
        break;
      }
    } else {
      out += c;
    }
  }
  return out;
}
}  // namespace

QString unquotePropertyValue(const QString& value) {
  const QString v = value.trimmed();
  if (v.startsWith(u'"')) return unquoteText(v, false);
  // Numbers carry the designer's comment on the value: "-1  'True".
  const int quote = int(v.indexOf(u'\''));
  return (quote >= 0 ? v.left(quote) : v).trimmed();
}

namespace {
bool isOctal(QChar c) { return c >= u'0' && c <= u'7'; }
bool escapeAt(const QString& s, qsizetype i) {
  return s.at(i) == u'\\' && i + 3 < s.size() && isOctal(s.at(i + 1)) && isOctal(s.at(i + 2)) &&
         isOctal(s.at(i + 3)) && (s.at(i + 1).unicode() - u'0') <= 3;
}
}  // namespace

QString unescapeAccessText(const QString& exported) {
  QString out;
  out.reserve(exported.size());
  for (qsizetype i = 0; i < exported.size(); ++i) {
    if (escapeAt(exported, i)) {
      out += QChar(((exported.at(i + 1).unicode() - u'0') << 6) | ((exported.at(i + 2).unicode() - u'0') << 3) |
                   (exported.at(i + 3).unicode() - u'0'));
      i += 3;
    } else {
      out += exported.at(i);
    }
  }
  return out;
}

QString escapeAccessText(const QString& text) {
  QString out;
  out.reserve(text.size());
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text.at(i);
    if (c.unicode() < 0x20 || escapeAt(text, i)) out += QStringLiteral("\\%1").arg(c.unicode(), 3, 8, QLatin1Char('0'));
    else out += c;
  }
  return out;
}

QString unquoteAccessValue(const QString& value) {
  const QString v = value.trimmed();
  return v.startsWith(u'"') ? unquoteText(v, true) : unquotePropertyValue(v);
}

namespace {

bool startsWithWord(QStringView t, QLatin1String w) {
  return t.size() >= w.size() && t.startsWith(w, Qt::CaseInsensitive) &&
         (t.size() == w.size() || t.at(w.size()) == u' ' || t.at(w.size()) == u'\t');
}

bool isSectionType(const QString& type) {
  // A report's BreakLevel is a sorting and grouping level: it holds no controls and is no section.
  static const QStringList kSections = {"FormHeader", "FormFooter", "PageHeader", "PageFooter", "Section",
                                        "BreakHeader", "BreakFooter", "ReportHeader", "ReportFooter"};
  return kSections.contains(type, Qt::CaseInsensitive);
}

std::optional<int> toInt(const QString& v) {
  bool ok = false;
  const int n = unquotePropertyValue(v).toInt(&ok);
  return ok ? std::optional<int>(n) : std::nullopt;
}

void applyKnown(DesignerControl& c, QStringView key, const QString& value) {
  auto is = [key](QLatin1String k) { return key.size() == k.size() && key.compare(k, Qt::CaseInsensitive) == 0; };
  if (is(QLatin1String("left"))) c.left = toInt(value);
  else if (is(QLatin1String("top"))) c.top = toInt(value);
  else if (is(QLatin1String("width"))) c.width = toInt(value);
  else if (is(QLatin1String("height"))) c.height = toInt(value);
  else if (is(QLatin1String("caption"))) c.caption = unquotePropertyValue(value);
  else if (is(QLatin1String("tabindex"))) c.tabIndex = toInt(value).value_or(-1);
  else if (is(QLatin1String("index"))) c.index = toInt(value).value_or(-1);
  else if (is(QLatin1String("name"))) c.name = unquotePropertyValue(value);
}

}  // namespace

DesignerParseResult parseDesigner(const QStringList& lines) {
  DesignerParseResult result;
  Designer d;
  enum class Kind {
    Root,     // the form, user control or designer itself
    Group,    // an anonymous "Begin": it only gathers the blocks inside it
    Section,  // an Access section (Detail, FormHeader ...); it holds controls
    Control,
    Ignored,  // Access's per-type defaults and grouping levels, and everything inside them
  };
  struct Open {
    Open(Kind k, int c = -1, int s = -1) : kind(k), control(c), section(s) {}
    Kind kind;
    int control = -1;  // into d.controls for a control
    int section = -1;  // into d.sections for a section
    // What the blocks around it say, so a Begin needs no walk over the stack: inside an ignored block, inside a
    // section or control.
    bool ignored = false;
    bool inSectionOrControl = false;
    // The chain the controls directly inside it get, made when the first of them is read (a block's name may be
    // given by a property after its Begin) and made again if that name changes.
    std::optional<ContainerChain> chain;
    QString chainName;
  };
  std::vector<Open> stack;
  QStringList groups;  // open BeginProperty names
  bool found = false;
  // Access names a control by its Name property and keeps the per-type defaults in the same anonymous block as
  // the sections; there, only blocks inside a section are controls. A VB6 designer names every control on its
  // Begin line and has no defaults blocks.
  bool accessLayout = false;
  int lastPropertyOwner = -2;  // -1 root, >= 0 control, for Access continuation lines
  // The name a block gives to the container chains of the controls inside it; "" for blocks that give none.
  auto chainLabel = [&d](const Open& o) -> QString {
    switch (o.kind) {
      case Kind::Root: return d.name;
      case Kind::Section: return d.sections.at(o.section);
      case Kind::Control: return d.controls[o.control].name;
      default: return {};
    }
  };
  // The chain of the controls directly inside stack[k]: its label before the chain of the blocks around it.
  auto chainInside = [&](size_t k) -> ContainerChain {
    size_t from = k;  // the outermost block whose chain is missing or stale
    while (true) {
      const Open& o = stack[from];
      if (o.chain && o.chainName == chainLabel(o)) {
        ++from;
        break;
      }
      if (from == 0) break;
      --from;
    }
    for (size_t j = from; j <= k; ++j) {
      Open& o = stack[j];
      const ContainerChain outer = j > 0 ? *stack[j - 1].chain : ContainerChain();
      o.chainName = chainLabel(o);
      o.chain = o.chainName.isEmpty() ? outer : ContainerChain(o.chainName, outer);
    }
    return *stack[k].chain;
  };
  // Room for every block at once (a control takes a Begin line): a designer of thousands of controls is never
  // moved to a larger table as it is read.
  qsizetype blocks = 0;
  for (const QString& l : lines) {
    const QStringView t = QStringView(l).trimmed();
    if (t.size() > 5 && t.startsWith(QLatin1String("Begin"), Qt::CaseInsensitive) && (t.at(5) == u' ' || t.at(5) == u'\t'))
      ++blocks;
  }
  d.controls.reserve(size_t(blocks));
  stack.reserve(size_t(blocks) + 1);
  for (int i = 0; i < lines.size(); ++i) {
    // The names, types and values kept share the line's characters (a loaded file's lines share one block), so a
    // designer of many controls takes little room beyond its text.
    const QString& line = lines.at(i);
    const QStringView t = QStringView(line).trimmed();
    auto kept = [&line](QStringView part) {
      return line.data_ptr().isMutable() ? sharedPart(line, part.data() - line.constData(), part.size()) : part.toString();
    };
    auto word = [&kept](const QList<QStringView>& words, qsizetype k) {
      return k < words.size() ? kept(words.at(k)) : QString();
    };
    if (stack.empty()) {
      if (found) break;
      if (startsWithWord(t, QLatin1String("Begin"))) {
        const QList<QStringView> words = t.split(u' ', Qt::SkipEmptyParts);
        if (words.at(0) == QLatin1String("BEGIN") && words.size() == 1) {
          // the class block of a class module: skip to its END
          int j = i + 1;
          while (j < lines.size() && lines.at(j).trimmed() != QLatin1String("END")) ++j;
          i = j;
          continue;
        }
        found = true;
        d.type = word(words, 1);
        d.name = word(words, 2);
        accessLayout = d.name.isEmpty();
        if (d.name.isEmpty()) d.name = d.type;  // Access: "Begin Form"
        stack.push_back({Kind::Root});
      }
      continue;
    }
    if (startsWithWord(t, QLatin1String("BeginProperty"))) {
      groups.append(word(t.split(u' ', Qt::SkipEmptyParts), 1));
      continue;
    }
    if (t.compare(QLatin1String("EndProperty"), Qt::CaseInsensitive) == 0) {
      if (groups.isEmpty()) {
        result.error = QStringLiteral("EndProperty without BeginProperty");
        result.errorLine = i + 1;
        return result;
      }
      groups.removeLast();
      continue;
    }
    if (t.compare(QLatin1String("End"), Qt::CaseInsensitive) == 0) {
      if (!groups.isEmpty()) {
        result.error = QStringLiteral("BeginProperty %1 is not closed").arg(groups.last());
        result.errorLine = i + 1;
        return result;
      }
      // A control's properties are all read at its End (an Access text continued after it adds to the last
      // value, not to the list): its list gives back the room it grew beyond them.
      if (stack.back().kind == Kind::Control) d.controls[stack.back().control].properties.squeeze();
      stack.pop_back();
      lastPropertyOwner = -2;
      continue;
    }
    if (startsWithWord(t, QLatin1String("Begin"))) {
      const QList<QStringView> words = t.split(u' ', Qt::SkipEmptyParts);
      const QString type = word(words, 1);
      const QString name = word(words, 2);
      lastPropertyOwner = -2;
      const Open& around = stack.back();
      const bool ignored = around.ignored || around.kind == Kind::Ignored;
      const bool inSectionOrControl =
          around.inSectionOrControl || around.kind == Kind::Section || around.kind == Kind::Control;
      auto push = [&](Open o) {
        o.ignored = ignored;
        o.inSectionOrControl = inSectionOrControl;
        stack.push_back(std::move(o));
      };
      if (ignored) {
        push({Kind::Ignored});
      } else if (type.isEmpty()) {
        push({Kind::Group});
      } else if (name.isEmpty() && isSectionType(type)) {
        d.sections.append(type);  // until its Name property says otherwise
        push({Kind::Section, -1, int(d.sections.size()) - 1});
      } else if (accessLayout && !inSectionOrControl) {
        push({Kind::Ignored});
      } else {
        DesignerControl c;
        c.type = type;
        c.name = name;
        c.line = i + 1;
        c.containerChain = chainInside(stack.size() - 1);
        c.container = c.containerChain.value(0);
        d.controls.push_back(std::move(c));
        push({Kind::Control, int(d.controls.size()) - 1});
        lastPropertyOwner = int(d.controls.size()) - 1;
      }
      continue;
    }
    // A property line: "Key = value", or Access's "Key =value"; an Access binary value runs to its End.
    const int eq = int(t.indexOf(u'='));
    const Open& top = stack.back();
    if (eq > 0) {
      QString key = kept(t.left(eq).trimmed());
      QString value = kept(t.mid(eq + 1).trimmed());
      if (value.compare(QLatin1String("Begin"), Qt::CaseInsensitive) == 0) {
        QStringList raw;
        int j = i + 1;
        while (j < lines.size() && lines.at(j).trimmed().compare(QLatin1String("End"), Qt::CaseInsensitive) != 0) {
          raw.append(lines.at(j).trimmed());
          ++j;
        }
        if (j >= lines.size()) break;  // reported as an unterminated block below
        value = raw.join(u' ');
        i = j;
      }
      if (!groups.isEmpty()) key = groups.join(u'.') + u'.' + key;
      lastPropertyOwner = -2;
      if (top.kind == Kind::Control) {
        DesignerControl& c = d.controls[top.control];
        c.properties.append({key, value});
        if (groups.isEmpty()) applyKnown(c, key, value);
        lastPropertyOwner = top.control;
      } else if (top.kind == Kind::Root) {
        d.properties.append({key, value});
        lastPropertyOwner = -1;
      } else if (top.kind == Kind::Section && key.compare(QLatin1String("Name"), Qt::CaseInsensitive) == 0) {
        d.sections[top.section] = unquotePropertyValue(value);
      }
      continue;
    }
    if (t.startsWith(u'"') && lastPropertyOwner >= -1) {
      // Access splits long strings over several quoted lines.
      PropertyList& props = lastPropertyOwner >= 0 ? d.controls[lastPropertyOwner].properties : d.properties;
      if (!props.isEmpty()) {
        props.last().second += t;
        if (lastPropertyOwner >= 0 && props.last().first.compare(QLatin1String("Caption"), Qt::CaseInsensitive) == 0) {
          d.controls[lastPropertyOwner].caption += unquotePropertyValue(t.toString());
        }
      }
    }
  }
  if (!stack.empty()) {
    result.error = QStringLiteral("Begin block is not closed by End");
    int line = 0;
    for (int i = 0; i < lines.size() && line == 0; ++i) {
      if (startsWithWord(lines.at(i).trimmed(), QLatin1String("Begin"))) line = i + 1;
    }
    result.errorLine = line;
    return result;
  }
  // An Access caption reads with the export's escapes turned back into their characters (a line break, a tab).
  if (accessLayout)
    for (DesignerControl& c : d.controls) c.caption = unescapeAccessText(c.caption);
  if (found) result.designer = std::move(d);
  return result;
}

}  // namespace vbe

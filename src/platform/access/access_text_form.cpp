#include "platform/access/access_text_form.h"

#include "platform/vbe/vb_component.h"

namespace msaccess {
namespace {

bool isSection(const QString& t) {
  static const QStringList k = {"FormHeader", "FormFooter", "PageHeader", "PageFooter", "Section",
                                "BreakHeader", "BreakFooter", "ReportHeader", "ReportFooter"};
  return k.contains(t, Qt::CaseInsensitive);
}

void applyKnown(vbe::DesignerControl& c, const QString& key, const QString& value) {
  const QString k = key.toLower();
  bool ok = false;
  const int n = vbe::unquotePropertyValue(value).toInt(&ok);
  if (k == u"left" && ok) c.left = n;
  else if (k == u"top" && ok) c.top = n;
  else if (k == u"width" && ok) c.width = n;
  else if (k == u"height" && ok) c.height = n;
  else if (k == u"caption") c.caption = vbe::unquotePropertyValue(value);
  else if (k == u"tabindex" && ok) c.tabIndex = n;
  else if (k == u"name") c.name = vbe::unquotePropertyValue(value);
}

}  // namespace

std::optional<vbe::Designer> readAccessDesigner(const QStringList& lines) {
  struct Open {
    enum Kind { Root, Anonymous, Section, Control, Other } kind;
    int control = -1;   // into d.controls
    int section = -1;   // into d.sections
  };
  vbe::Designer d;
  std::vector<Open> stack;
  bool found = false;
  int lastOwner = -2;  // the control whose property was read last (-1 the form, -2 none)
  for (int i = 0; i < lines.size(); ++i) {
    const QString t = lines.at(i).trimmed();
    if (t.compare(QLatin1String("End"), Qt::CaseInsensitive) == 0) {
      if (!stack.empty()) stack.pop_back();
      lastOwner = -2;
      if (found && stack.empty()) break;
      continue;
    }
    if (t.startsWith(QLatin1String("Begin"), Qt::CaseInsensitive) && (t.size() == 5 || t.at(5) == u' ')) {
      const QString type = t.mid(5).trimmed();
      lastOwner = -2;
      if (stack.empty()) {
        if (type.compare(QLatin1String("Form"), Qt::CaseInsensitive) != 0 &&
            type.compare(QLatin1String("Report"), Qt::CaseInsensitive) != 0) {
          continue;
        }
        found = true;
        d.type = type;
        stack.push_back({Open::Root});
        lastOwner = -1;
        continue;
      }
      int inSection = -1;
      int inControl = -1;
      for (const Open& o : stack) {
        if (o.kind == Open::Section) inSection = o.section;
        if (o.kind == Open::Control) inControl = o.control;
      }
      if (type.isEmpty()) {
        stack.push_back({Open::Anonymous, -1, -1});
      } else if (isSection(type)) {
        d.sections.append(type);
        stack.push_back({Open::Section, -1, int(d.sections.size()) - 1});
      } else if (inSection >= 0 && type.compare(QLatin1String("BreakLevel"), Qt::CaseInsensitive) != 0) {
        vbe::DesignerControl c;
        c.type = type;
        c.line = i + 1;
        if (inControl >= 0) {
          for (const QString& outer : QStringList{d.controls[inControl].name} + d.controls[inControl].containerChain) {
            c.containerChain.append(outer);
          }
        } else {
          c.containerChain.append(d.sections.at(inSection));
        }
        d.controls.push_back(c);
        stack.push_back({Open::Control, int(d.controls.size()) - 1, -1});
        lastOwner = int(d.controls.size()) - 1;
      } else {
        stack.push_back({Open::Other});  // a type's defaults or a grouping level
      }
      continue;
    }
    if (stack.empty()) continue;
    const int eq = int(t.indexOf(u'='));
    const Open& top = stack.back();
    if (eq > 0) {
      const QString key = t.left(eq).trimmed();
      QString value = t.mid(eq + 1).trimmed();
      if (value.compare(QLatin1String("Begin"), Qt::CaseInsensitive) == 0) {
        // a binary value: its lines run to the next End
        int j = i + 1;
        while (j < lines.size() && lines.at(j).trimmed().compare(QLatin1String("End"), Qt::CaseInsensitive) != 0) ++j;
        i = j;
        lastOwner = -2;
        continue;
      }
      if (top.kind == Open::Control) {
        vbe::DesignerControl& c = d.controls[top.control];
        c.properties.append({key, value});
        applyKnown(c, key, value);
        lastOwner = top.control;
      } else if (top.kind == Open::Root) {
        d.properties.append({key, value});
        if (key.compare(QLatin1String("Name"), Qt::CaseInsensitive) == 0) d.name = vbe::unquotePropertyValue(value);
        lastOwner = -1;
      } else if (top.kind == Open::Section && key.compare(QLatin1String("Name"), Qt::CaseInsensitive) == 0) {
        d.sections[top.section] = vbe::unquotePropertyValue(value);
        lastOwner = -2;
      } else {
        lastOwner = -2;
      }
      continue;
    }
    if (t.startsWith(u'"') && lastOwner >= 0) {
      // a long string continued on the next line
      vbe::DesignerControl& c = d.controls[lastOwner];
      if (!c.properties.isEmpty()) {
        c.properties.last().second += t;
        if (c.properties.last().first.compare(QLatin1String("Caption"), Qt::CaseInsensitive) == 0) {
          c.caption += vbe::unquotePropertyValue(t);
        }
      }
    }
  }
  if (!found) return std::nullopt;
  for (vbe::DesignerControl& c : d.controls) c.container = c.containerChain.value(0);
  return d;
}

bool repairAccessDesigner(vbe::VBComponent* component) {
  if (!component || component->Type() != vbe::vbext_ct_Document) return false;
  const vbe::Designer* now = component->Designer();
  if (now && !now->controls.empty()) return false;
  const QStringList& lines =
      component->source().definitionPath.isEmpty() ? component->source().header : component->source().definition;
  std::optional<vbe::Designer> read = readAccessDesigner(lines);
  if (!read || read->controls.empty()) return false;
  component->setDesigner(std::move(read));
  return true;
}

}  // namespace msaccess

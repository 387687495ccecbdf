// The controls of a form, user control, designer or Access form/report, read from the designer block of its
// exported file ("Begin <type> <name> ... End" with nested BeginProperty groups, or Access's text export).
#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace vbe {

using PropertyList = QList<QPair<QString, QString>>;  // name, value as written; "Font.Name" inside groups

struct DesignerControl {
  QString name;
  QString type;        // "VB.CommandButton", "Project1.MyControl", "Label", "CommandButton" ...
  int index = -1;      // index within a control array, -1 when the control is not in one
  std::optional<int> left, top, width, height;  // twips
  QString caption;     // unquoted
  int tabIndex = -1;
  QString container;   // the control, section or form that holds it
  QStringList containerChain;  // innermost first, up to the form itself
  PropertyList properties;
  int line = 0;        // line of its Begin in the file
  bool inSelection = false;  // selected in the designer (set by the designer stand-ins, never read from files)

  QString property(const QString& name) const;  // "" when absent; names compare without regard to case
};

struct Designer {
  QString type;  // "VB.Form", "VB.MDIForm", "VB.UserControl", "Form", "Report", a class id ...
  QString name;
  PropertyList properties;
  std::vector<DesignerControl> controls;  // in file order
  QStringList sections;                   // Access sections (Detail, FormHeader ...) in file order

  QString property(const QString& name) const;
  const DesignerControl* control(const QString& name, int index = -1) const;
};

struct DesignerParseResult {
  std::optional<Designer> designer;  // none when the lines hold no designer block
  QString error;                     // "" when parsed; else what went wrong
  int errorLine = 0;                 // 1-based line within the given lines
};

// Reads the first top-level designer block of the lines (a file's header). The class block of a .cls file
// ("BEGIN ... END" without a type) is not a designer.
DesignerParseResult parseDesigner(const QStringList& headerLines);

// The value of a property as text: surrounding quotes removed, doubled quotes undone, a trailing comment dropped.
QString unquotePropertyValue(const QString& value);
// A text property value as a form file writes it: in quotes, quotes inside doubled.
QString quotePropertyValue(const QString& text);
// The number a property value holds, none when it holds no number.
std::optional<double> propertyNumber(const QVariant& value);

}  // namespace vbe

// The controls of a form, user control, designer or Access form/report, read from the designer block of its
// exported file ("Begin <type> <name> ... End" with nested BeginProperty groups, or Access's text export).
#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <iterator>
#include <memory>
#include <optional>
#include <vector>

namespace vbe {

using PropertyList = QList<QPair<QString, QString>>;  // name, value as written; "Font.Name" inside groups

// The names of the blocks that hold a control, innermost first, up to the form itself. Controls inside one block
// share the outer part of their chains, so a deeply nested designer takes room in proportion to its size.
class ContainerChain {
  struct Node {
    QString name;
    std::shared_ptr<Node> outer;
    qsizetype size = 0;
  };

 public:
  ContainerChain() = default;
  ContainerChain(const QString& innermost, const ContainerChain& outer)
      : head_(std::make_shared<Node>(Node{innermost, outer.head_, outer.size() + 1})) {}
  ContainerChain(const ContainerChain&) = default;
  ContainerChain(ContainerChain&&) = default;
  ContainerChain& operator=(const ContainerChain&) = default;
  ContainerChain& operator=(ContainerChain&&) = default;
  ~ContainerChain() {
    // Let go of a long chain node by node, never by recursion.
    std::shared_ptr<Node> n = std::move(head_);
    while (n && n.use_count() == 1) n = std::move(n->outer);
  }

  class const_iterator {
   public:
    using value_type = QString;
    using difference_type = std::ptrdiff_t;
    using reference = const QString&;
    using pointer = const QString*;
    using iterator_category = std::forward_iterator_tag;
    const_iterator() = default;
    explicit const_iterator(const Node* n) : n_(n) {}
    const QString& operator*() const { return n_->name; }
    const QString* operator->() const { return &n_->name; }
    const_iterator& operator++() {
      n_ = n_->outer.get();
      return *this;
    }
    const_iterator operator++(int) {
      const_iterator old = *this;
      ++*this;
      return old;
    }
    bool operator==(const const_iterator& o) const { return n_ == o.n_; }

   private:
    const Node* n_ = nullptr;
  };
  const_iterator begin() const { return const_iterator(head_.get()); }
  const_iterator end() const { return const_iterator(); }
  qsizetype size() const { return head_ ? head_->size : 0; }
  bool isEmpty() const { return !head_; }
  QString value(qsizetype i) const {
    for (const QString& s : *this) {
      if (i-- == 0) return s;
    }
    return {};
  }
  QString first() const { return value(0); }
  bool contains(const QString& s, Qt::CaseSensitivity cs = Qt::CaseSensitive) const {
    for (const QString& n : *this) {
      if (n.compare(s, cs) == 0) return true;
    }
    return false;
  }
  QStringList toList() const { return QStringList(begin(), end()); }
  QString join(const QString& sep) const { return toList().join(sep); }
  friend bool operator==(const ContainerChain& a, const QStringList& b) { return a.toList() == b; }
  friend bool operator==(const ContainerChain& a, const ContainerChain& b) { return a.toList() == b.toList(); }

 private:
  std::shared_ptr<Node> head_;
};

struct DesignerControl {
  QString name;
  QString type;        // "VB.CommandButton", "Project1.MyControl", "Label", "CommandButton" ...
  int index = -1;      // index within a control array, -1 when the control is not in one
  std::optional<int> left, top, width, height;  // twips
  QString caption;     // unquoted
  int tabIndex = -1;
  QString container;   // the control, section or form that holds it
  ContainerChain containerChain;  // innermost first, up to the form itself
  PropertyList properties;
  int line = 0;        // line of its Begin in the file
  bool inSelection = false;  // selected in the designer (set by the designer stand-ins, never read from files)

  QString property(const QString& name) const;  // "" when absent; names compare without regard to case
  bool hasProperty(const QString& name) const;
  // Replaces the value as written, or appends the property when the control has none of that name.
  void setProperty(const QString& name, const QString& value);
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
// Access's text export writes a control character of a text as a backslash and three octal digits ("\015\012" for
// CR LF). The first turns such escapes back into their characters, as Access reads them; the second writes a text
// in the export's form again (a backslash that would read as an escape is itself escaped).
QString unescapeAccessText(const QString& exported);
QString escapeAccessText(const QString& text);
// The value of a property of Access's text export as text: surrounding quotes removed and a quote inside, which the
// export writes as a backslash and the quote, undone (doubled quotes too); a value that is no text as
// unquotePropertyValue reads it.
QString unquoteAccessValue(const QString& value);
// The number a property value holds, none when it holds no number.
std::optional<double> propertyNumber(const QVariant& value);

}  // namespace vbe

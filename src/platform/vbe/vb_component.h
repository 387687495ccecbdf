// A component of a project (module, class, form, designer, document module) and the project's list of them.
#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <vector>

#include "platform/vbe/code_module.h"
#include "platform/vbe/designer.h"
#include "platform/vbe/vbe_types.h"

namespace vbe {

class VBProject;
class VBE;
class Window;

// CodePage: the project's code page (932 unless the host is told otherwise); the others are Unicode files with or
// without their byte-order mark.
enum class TextEncoding { CodePage, Utf8Bom, Utf16LeBom, Utf8, Utf16Le };
enum class LineEnd : quint8 { CrLf, Lf, Cr };

// A line whose bytes the encoder would not give back from its text (another byte form of the same characters, a
// line end other than the file's usual one, a reserved character that stood for a real one), as read.
struct KeptLine {
  QByteArray bytes;  // without the line end
  LineEnd end = LineEnd::CrLf;
};
// Per text of such a line, every line of the file with that text in file order, so the n-th line of a text is
// written as the n-th was read.
using KeptLines = QHash<QString, QList<KeptLine>>;

// How a file was read, so it is written back the same way: unchanged lines byte for byte, new lines in the
// encoding and the file's usual line end.
struct TextFormat {
  TextEncoding encoding = TextEncoding::CodePage;
  int codePage = 932;
  LineEnd lineEnd = LineEnd::CrLf;  // the file's usual line end, taken by new lines
  bool finalNewline = true;
  std::shared_ptr<const KeptLines> kept;  // nullptr when every line re-encodes to its own bytes
};

// Where a component came from on disk and the parts of its files that are not code, kept exactly as read.
struct ExportedSource {
  QString path;              // the file holding the code (absolute)
  TextFormat format;
  QStringList header;        // VERSION, Object=, Begin..End, CodeBehindForm, module Attribute lines
  QString definitionPath;    // Access: the .form/.report beside the .cls, "" when none
  TextFormat definitionFormat;
  QStringList definition;    // its lines as read
  QByteArray definitionDigest;
  quint64 savedRevision = 0; // the code module's revision when last read or written
  QByteArray digest;         // of the code file as last read or written ("" while it has none), to see another
                             // program's change
  bool headerChanged = false;
};

class VBComponent {
 public:
  VBComponent(VBProject* project, int type, QString name, QStringList codeLines = {});
  ~VBComponent();
  VBComponent(const VBComponent&) = delete;
  VBComponent& operator=(const VBComponent&) = delete;

  QString Name() const { return name_; }
  // Renames the component. vb::Error 380 for a name the host does not accept (isValidComponentName),
  // vb::Error 32813 when another component of the project has it.
  void setName(const QString& name);
  int Type() const { return type_; }
  vbe::CodeModule* CodeModule() const { return code_.get(); }
  VBProject* Collection() const { return project_; }
  bool HasOpenDesigner() const;
  // The designer window; created on first use. nullptr for a component without a designer (module, class).
  // vb::Error 5 for a designer the IDE cannot open (setDesignerUnreadable: its stored form is damaged).
  vbe::Window* DesignerWindow();
  void setDesignerUnreadable(bool unreadable) { designerUnreadable_ = unreadable; }
  // The controls read from the designer block; nullptr for a component without one.
  const vbe::Designer* Designer() const { return designer_ ? &*designer_ : nullptr; }
  vbe::Designer* Designer() { return designer_ ? &*designer_ : nullptr; }
  void setDesigner(std::optional<vbe::Designer> d) { designer_ = std::move(d); }
  bool hasDesignerType() const;
  // Whether the code or the name changed since the component was read or last saved.
  bool IsDirty() const;
  // The files the component is kept in: 1 the code file, 2 the Access form/report definition beside it.
  // vb::Error 9 for other indexes or a component never saved.
  QString FileNames(int index) const;

  ExportedSource& source() { return source_; }
  const ExportedSource& source() const { return source_; }
  VBE* vbe() const;
  VBProject* project() const { return project_; }
  // Windows of this component the VBE lists (code window, designer window) are closed with it.
  vbe::Window* existingDesignerWindow() const { return designerWindow_.get(); }

 private:
  VBProject* project_;
  int type_;
  QString name_;
  std::unique_ptr<vbe::CodeModule> code_;
  std::optional<vbe::Designer> designer_;
  std::unique_ptr<vbe::Window> designerWindow_;
  bool designerUnreadable_ = false;
  ExportedSource source_;
};

class VBComponents {
 public:
  explicit VBComponents(VBProject* project) : project_(project) {}
  int Count() const { return int(items_.size()); }
  // 1-based index; vb::Error 9 when out of range.
  VBComponent* Item(int index) const;
  // Name compared without regard to case; vb::Error 9 when missing.
  VBComponent* Item(const QString& name) const;
  VBComponent* find(const QString& name) const;  // nullptr when missing
  VBProject* Parent() const { return project_; }

  // A new component with the host's next free default name ("Module1", "Class1", "Form1", ...).
  VBComponent* Add(int componentType);
  // A new component with the given name and code (for the host program, the loader and tests).
  VBComponent* Add(int componentType, const QString& name, const QStringList& codeLines = {});
  // Removes and destroys the component. vb::Error 5 for a document module, which belongs to its host object.
  void Remove(VBComponent* component);

  auto begin() const { return items_.begin(); }
  auto end() const { return items_.end(); }

 private:
  VBProject* project_;
  std::vector<std::unique_ptr<VBComponent>> items_;
};

// The caption of the component's code window: its name and the VBE's code caption suffix.
QString codeWindowCaption(const VBComponent* component);

// Whether the text is a name the host accepts for a component. The VB IDE takes an identifier of at most 31
// characters; Access takes the name of one of its objects: up to 64 characters, blanks inside allowed.
bool isValidComponentName(const QString& name, bool access = false);

}  // namespace vbe

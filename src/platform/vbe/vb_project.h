// A project of the host: its components and references, and where it was loaded from.
#pragma once

#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

#include "platform/vbe/vb_component.h"

namespace vbe {

class VBE;

struct Reference {
  QString Name;
  QString Guid;
  int Major = 0;
  int Minor = 0;
  QString FullPath;
  QString Description;
  bool IsBroken = false;  // its library is neither registered by the system nor found at its path
  bool BuiltIn = false;
  QString line;  // the .vbp line it came from ("" when none)
};

class References {
 public:
  int Count() const { return int(items_.size()); }
  const Reference& Item(int index) const;  // 1-based; vb::Error 9 when out of range
  void add(Reference r) { items_.push_back(std::move(r)); }
  auto begin() const { return items_.begin(); }
  auto end() const { return items_.end(); }

 private:
  std::vector<Reference> items_;
};

enum class ProjectFormat { None, Vb6, AccessFolder };

// A line of the .vbp file: kept verbatim, and tied to the component it names, if any.
struct VbpLine {
  QString text;
  QString key;            // "Module", "Class", "Form" ... ("" for other lines)
  VBComponent* component = nullptr;  // the component it names, nullptr if none or not loaded
  QByteArray bytes;       // its bytes as read when the encoder would not give them back from its text, else ""
};

class VBProject {
 public:
  VBProject();
  ~VBProject();
  VBProject(const VBProject&) = delete;
  VBProject& operator=(const VBProject&) = delete;

  QString Name() const { return name_; }
  void setName(const QString& name) { name_ = name; }
  // The .vbp of a VB6 project; for an exported Access project the database file inside the export folder.
  QString FileName() const { return fileName_; }
  void setFileName(const QString& f) { fileName_ = f; }
  int Protection() const { return protection_; }
  void setProtection(int p) { protection_ = p; }
  vbe::VBComponents& VBComponents() { return components_; }
  const vbe::VBComponents& VBComponents() const { return components_; }
  vbe::References& References() { return references_; }
  const vbe::References& References() const { return references_; }
  // The make command: there is no compiler here, so it checks that every module's blocks close in order and
  // fails with "メソッドは失敗しました" (vb::Error -2147467259) naming the first fault.
  void MakeCompiledFile() const;

  VBE* vbe() const { return vbe_; }
  void setVbe(VBE* vbe) { vbe_ = vbe; }

  // Where the project was loaded from.
  ProjectFormat format() const { return format_; }
  void setFormat(ProjectFormat f) { format_ = f; }
  QString folder() const { return folder_; }  // the .vbp's folder or the export folder
  void setFolder(const QString& f) { folder_ = f; }
  std::vector<VbpLine>& vbpLines() { return vbpLines_; }
  const std::vector<VbpLine>& vbpLines() const { return vbpLines_; }
  TextFormat& vbpFormat() { return vbpFormat_; }
  const TextFormat& vbpFormat() const { return vbpFormat_; }
  bool vbpChanged() const { return vbpChanged_; }
  void setVbpChanged(bool c) { vbpChanged_ = c; }
  // Of the .vbp as last read or written, to see another program's change.
  QByteArray vbpDigest() const { return vbpDigest_; }
  void setVbpDigest(const QByteArray& d) { vbpDigest_ = d; }
  // The code page the project's files without a byte-order mark were read in; new files are written in it.
  int codePage() const { return codePage_; }
  void setCodePage(int codePage) { codePage_ = codePage; }

  // Access: the forms and reports without code behind them ("Form_<name>", "Report_<name>", type Document).
  // They are no VBComponents, as in the IDE; the host lists and designs them, and saving writes them back.
  std::vector<std::unique_ptr<VBComponent>>& codelessDocuments() { return codeless_; }
  const std::vector<std::unique_ptr<VBComponent>>& codelessDocuments() const { return codeless_; }
  VBComponent* codelessDocument(const QString& name) const;  // name compared without regard to case; nullptr

 private:
  VBE* vbe_ = nullptr;  // before the components: they reach the VBE through it while they go
  QString name_;
  QString fileName_;
  int protection_ = vbext_pp_none;
  vbe::VBComponents components_;
  vbe::References references_;
  ProjectFormat format_ = ProjectFormat::None;
  QString folder_;
  std::vector<VbpLine> vbpLines_;
  TextFormat vbpFormat_;
  bool vbpChanged_ = false;
  QByteArray vbpDigest_;
  int codePage_ = 932;
  std::vector<std::unique_ptr<VBComponent>> codeless_;
};

class VBProjects {
 public:
  explicit VBProjects(VBE* vbe) : vbe_(vbe) {}
  ~VBProjects();
  int Count() const { return int(items_.size()); }
  VBProject* Item(int index) const;                 // 1-based; vb::Error 9
  VBProject* Item(const QString& name) const;       // case-insensitive; vb::Error 9
  // Takes the project into the VBE; the first one becomes the active project.
  VBProject* Add(std::unique_ptr<VBProject> project);
  void Remove(VBProject* project);
  auto begin() const { return items_.begin(); }
  auto end() const { return items_.end(); }

 private:
  VBE* vbe_;
  std::vector<std::unique_ptr<VBProject>> items_;
};

}  // namespace vbe

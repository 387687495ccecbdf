// The VB6 forms designer as the add-in reaches it through VBComponent.Designer: VBForm, its VBControls with their
// Properties, the selection, and writes that change the designer block of the form file (saved with the project).
#pragma once

#include <QString>
#include <QVariant>
#include <memory>
#include <vector>

namespace vbe {
class VBComponent;
struct DesignerControl;
struct Designer;
}  // namespace vbe

namespace vb6designer {

class VBForm;
class VBControl;

// One property of a control: read and written by name through the control's Properties.
class Property {
 public:
  Property(VBControl* control, QString name) : control_(control), name_(std::move(name)) {}
  QString Name() const { return name_; }
  // Raises vb::Error 438 for a property the control lacks, 380 for a value it refuses.
  QVariant Value() const;
  void setValue(const QVariant& value);

 private:
  void assign(const QVariant& value);

  VBControl* control_;
  QString name_;
};

class Properties {
 public:
  explicit Properties(VBControl* control) : control_(control) {}
  // vb::Error 438 when the control has no such property.
  Property Item(const QString& name) const;
  Property operator()(const QString& name) const { return Item(name); }
  bool has(const QString& name) const;

 private:
  VBControl* control_;
};

class VBControl {
 public:
  VBControl(VBForm* form, int position) : form_(form), position_(position) {}
  // "VB.TextBox", "MSComctlLib.ListView", or the type as written when it has no library part.
  QString ProgId() const;
  vb6designer::Properties Properties() { return vb6designer::Properties(this); }
  // The control that holds it, or nullptr when the form itself does.
  VBControl* Container() const;
  bool InSelection() const;
  void setInSelection(bool selected);

  QString name() const;
  int index() const;
  VBForm* form() const { return form_; }
  const vbe::DesignerControl& data() const;
  vbe::DesignerControl& data();
  // The class part of the ProgId ("TextBox"), which decides the properties the control has.
  QString kind() const;

 private:
  VBForm* form_;
  int position_;  // in the designer's control list
};

class VBControls {
 public:
  explicit VBControls(VBForm* form) : form_(form) {}
  int Count() const;
  VBControl* Item(int position) const;  // 1-based; vb::Error 9
  VBControl* Item(const QString& name) const;  // the control, or the first member of an array; vb::Error 9
  VBControl* Item(const QString& name, int index) const;  // a control-array member; vb::Error 9

 private:
  VBForm* form_;
};

class SelectedVBControls {
 public:
  explicit SelectedVBControls(VBForm* form) : form_(form) {}
  int Count() const;
  VBControl* Item(int position) const;  // 1-based among the selected; vb::Error 9
  void Clear();

 private:
  VBForm* form_;
};

class VBForm {
 public:
  // vb::Error 438 when the component has no designer (a standard or class module).
  explicit VBForm(vbe::VBComponent* component);
  static QString TypeName() { return QStringLiteral("VBForm"); }
  vb6designer::VBControls VBControls() { return vb6designer::VBControls(this); }
  vb6designer::SelectedVBControls SelectedVBControls() { return vb6designer::SelectedVBControls(this); }
  vbe::VBComponent* component() const { return component_; }
  VBControl* control(int position) const;

 private:
  vbe::VBComponent* component_;
  mutable std::vector<std::unique_ptr<VBControl>> controls_;
};

// Writes one property line into the block of the control whose Begin line is given (1-based) in the lines; adds
// the line before the block's first nested Begin or its End when the property is not there yet, and moves the Begin
// lines the designer keeps for the controls below it.
void writeBlockProperty(QStringList& lines, vbe::Designer& designer, int beginLine, const QString& key,
                        const QString& valueText, bool accessStyle);
// Writes one member line ("Name", "Size", "Weight", "Italic", "Underline") of the control's Font group, adding the
// group when the control has none.
void writeFontMember(QStringList& lines, vbe::Designer& designer, int beginLine, const QString& key,
                     const QString& valueText);
// Removes the property's line from the block (the value goes back to its default), moving the Begin lines below.
void removeBlockProperty(QStringList& lines, vbe::Designer& designer, int beginLine, const QString& key);

}  // namespace vb6designer

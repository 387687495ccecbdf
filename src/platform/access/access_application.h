// The Access host's objects the add-in reaches: the Application with its open Forms and Reports, the Screen's
// active form or report (a subform's when the focus lies in it) and the design view's object list, and the
// design-view objects of a form or report: its controls with per-type properties, parent chains, sections,
// selection and writes (tab order renumbering included) that change the form file.
#pragma once

#include <QObject>
#include <QString>
#include <QVariant>
#include <memory>
#include <vector>

namespace office {
class CommandBar;
class CommandBarControl;
}  // namespace office

namespace vbe {
class VBE;
class VBProject;
class VBComponent;
struct DesignerControl;
}  // namespace vbe

namespace msaccess {

// Errors as the host raises them.
enum AccessError : int {
  ErrPropertyNotSupported = 2455,  // the control has no such property
  ErrBadName = 2101,               // an invalid or duplicate name
  ErrTabIndexRange = 2184,
  ErrValueInvalid = 2113,          // the value cannot be converted or is out of range
  ErrNotOpen = 2450,               // no form or report of that name is open
};

enum AcView : int { acViewNormal = 0, acViewDesign = 1, acViewPreview = 2 };

class DesignObject;

class Control {
 public:
  Control(DesignObject* owner, int position) : owner_(owner), position_(position) {}
  // "TextBox", "Label", "CommandButton", "TabCtl", "Page", "Line" ...
  QString TypeName() const;
  QString Name() const;
  // The control that holds it (an attached label's control, a page's tab control), or nullptr for the form.
  Control* Parent() const;
  bool InSelection() const;
  void setInSelection(bool selected);
  // Puts the focus on the control: its form or report becomes the active object, and for a subform or subreport
  // control Screen's active form or report is then the object the control shows.
  void SetFocus();
  int Section() const;
  // vb::Error ErrPropertyNotSupported for a property the type lacks; other errors as the host raises them.
  QVariant property(const QString& name) const;
  // Writes the property into the form file's block; the application tells its designer views (designChanged).
  void setProperty(const QString& name, const QVariant& value);
  bool hasProperty(const QString& name) const;

  const vbe::DesignerControl& data() const;
  vbe::DesignerControl& data();

 private:
  void writeProperty(const QString& name, const QVariant& value);
  // Whether the property already reads as the value would set it.
  bool holds(const QString& name, const QVariant& value) const;
  DesignObject* owner_;
  int position_;
};

// A form or report open in design view.
class DesignObject {
 public:
  DesignObject(vbe::VBComponent* component, bool report);
  QString Name() const;  // without "Form_"/"Report_"
  bool isReport() const { return report_; }
  int Count() const;
  Control* Item(int index) const;           // 0-based, as the host's Controls; vb::Error 2465 when out of range
  Control* Item(const QString& name) const;  // vb::Error 2465 when missing
  Control* find(const QString& name) const;  // nullptr when missing
  // Selects the control of that name alone, as a choice in the host's object list does; false when it is missing.
  bool SelectControl(const QString& name);
  // The name of section n (0 detail, 1/2 form header/footer, 3/4 page header/footer); vb::Error 2462 when absent.
  QString SectionName(int n) const;
  // vb::Error 2455 while the host cannot tell the view (setViewReadable(false): a report in its design view may
  // not answer).
  int CurrentView() const;
  void setCurrentView(int v);
  void setViewReadable(bool readable) { viewReadable_ = readable; }
  // The form's SetFocus: it becomes the active object, the focus going back to the control that had it, and its
  // window comes to the front of Access's document windows.
  void SetFocus();
  // The form or report shown by the subform or subreport control that has the focus; nullptr when the focus lies
  // on the object itself.
  DesignObject* focusedSubobject() const;
  // The form's Modal property (the export writes "Modal = NotDefault" for True; absent is False).
  bool Modal() const;
  quintptr hwnd() const { return hwnd_; }
  void setHwnd(quintptr h) { hwnd_ = h; }
  vbe::VBComponent* component() const { return component_; }
  // Whether the form or report has a class module (a codeless one is no component of the project).
  bool HasModule() const;
  // The lines that hold the designer block (the .form/.report file, or the module file's header).
  QStringList& blockLines();
  int sectionNumberOf(const QString& sectionName) const;

 private:
  friend class Application;
  friend class Control;
  vbe::VBComponent* component_;
  bool report_;
  int view_ = acViewDesign;
  bool viewReadable_ = true;
  quintptr hwnd_ = 0;
  QString focusControl_;  // the subform or subreport control that has the focus ("" = the object itself)
  mutable std::unique_ptr<DesignObject> subobject_;
  mutable std::vector<std::unique_ptr<Control>> controls_;
};

class Application : public QObject {
  Q_OBJECT
 public:
  explicit Application(vbe::VBE* vbe);
  ~Application() override;
  // The running host (what GetObject(, "Access.Application") finds); nullptr when none runs.
  static Application* current();

  QString Version() const { return QStringLiteral("16.0"); }
  QString Build() const { return QStringLiteral("5000"); }
  vbe::VBE* VBE() const { return vbe_; }
  void setProject(vbe::VBProject* project) { project_ = project; }
  vbe::VBProject* project() const { return project_; }
  // CurrentProject: the open database file's full path, its name and its folder. Raises when no project with a
  // saved file is open.
  struct ProjectFile {
    QString FullName, Name, Path;
  };
  ProjectFile CurrentProject() const;

  // Names of every form and report of the database.
  QStringList formNames() const;
  QStringList reportNames() const;
  // The open ones, in the order they were opened.
  const std::vector<std::unique_ptr<DesignObject>>& Forms() const { return forms_; }
  const std::vector<std::unique_ptr<DesignObject>>& Reports() const { return reports_; }
  DesignObject* form(const QString& name) const;
  DesignObject* report(const QString& name) const;
  // DoCmd.OpenForm / OpenReport in design view; vb::Error 2102 for a name the database lacks.
  DesignObject* OpenForm(const QString& name, int view = acViewDesign);
  DesignObject* OpenReport(const QString& name, int view = acViewDesign);
  void Close(DesignObject* object);

  // Screen.ActiveForm / ActiveReport: vb::Error 2475 / 2476 when none is active.
  DesignObject* ActiveForm() const;
  DesignObject* ActiveReport() const;
  void setActive(DesignObject* object);

  // CommandBars(name): the host's own bars (not the IDE's); vb::Error 5 for a name it has none of. The bar
  // "Formatting (Form/Report)" holds the combo box "オブジェクト (&O):", visible and enabled while a form or report
  // is active in design view: its list names that object's controls (1-based), it shows no text once an object
  // becomes active, and choosing an entry (ListIndex) selects that control alone in the design view.
  std::shared_ptr<office::CommandBar> CommandBars(const QString& name) const;

 signals:
  void opened(msaccess::DesignObject* object);
  void closing(msaccess::DesignObject* object);
  // A form's or a control's SetFocus activated the object: its window comes to the front of the document windows.
  void broughtToFront(msaccess::DesignObject* object);
  void selectionChanged(msaccess::DesignObject* object);
  // A property of a control was written: designer views draw the object again.
  void designChanged(msaccess::DesignObject* object);

 private:
  friend class DesignObject;
  DesignObject* open(const QString& name, bool report, int view);
  // The object the focus lies in: the active object, or the subform or subreport it shows with the focus.
  DesignObject* focused() const;
  void fillObjectList();
  vbe::VBE* vbe_;
  std::shared_ptr<office::CommandBar> formatting_;
  std::shared_ptr<office::CommandBarControl> objectList_;
  vbe::VBProject* project_ = nullptr;
  std::vector<std::unique_ptr<DesignObject>> forms_;
  std::vector<std::unique_ptr<DesignObject>> reports_;
  DesignObject* active_ = nullptr;
};

}  // namespace msaccess

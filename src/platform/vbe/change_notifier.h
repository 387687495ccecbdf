// Signals of the extensibility model for the host program (to mirror the model on its widgets) and for the
// analysis (to notice changed modules). One per VBE; direct connections, emitted after the change is made
// (componentRemoved and projectRemoved before the object goes away).
#pragma once

#include <QObject>
#include <QString>

namespace vbe {

class CodeModule;
class CodePane;
class VBComponent;
class VBProject;
class Window;
class AddIn;

class ChangeNotifier : public QObject {
  Q_OBJECT
 signals:
  void linesInserted(vbe::CodeModule* module, int line, int count);
  void linesDeleted(vbe::CodeModule* module, int line, int count);
  void lineReplaced(vbe::CodeModule* module, int line);
  void componentAdded(vbe::VBComponent* component);
  void componentRemoved(vbe::VBComponent* component);
  void componentRenamed(vbe::VBComponent* component, const QString& oldName);
  void projectAdded(vbe::VBProject* project);
  void projectRemoved(vbe::VBProject* project);
  void activeProjectChanged(vbe::VBProject* project);
  void activeCodePaneChanged(vbe::CodePane* pane);
  void activeWindowChanged(vbe::Window* window);
  void windowChanged(vbe::Window* window);  // caption, visibility or state
  void topLineChanged(vbe::CodePane* pane);
  void selectionChanged(vbe::CodePane* pane);
  void designerChanged(vbe::VBComponent* component);  // a control's selection or a property of the designer
  void addinConnectChanged(vbe::AddIn* addin, bool connected);
};

}  // namespace vbe

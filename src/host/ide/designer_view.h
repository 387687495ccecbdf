// A designer window: the controls of a form, report or designer drawn as rectangles with their captions, one
// selected by a click (the designer's selection event), or listed when the block cannot be drawn.
#pragma once

#include <QWidget>
#include <functional>

#include "platform/vbe/designer.h"

class QListWidget;

namespace vbe {
class VBComponent;
}

namespace host {

class DesignerCanvas;

class DesignerView : public QWidget {
  Q_OBJECT
 public:
  explicit DesignerView(vbe::VBComponent* component, QWidget* parent = nullptr);

  vbe::VBComponent* component() const { return component_; }
  // The selected control (by name and array index); "" when the form itself is selected.
  QString selectedName() const;
  int selectedIndex() const;
  // Selects a control as a click would (false for a name the designer lacks); "" selects the form.
  bool selectControl(const QString& name, int index = -1);
  // Whether the controls are shown as a list because they have no positions to draw.
  bool showsList() const { return list_ != nullptr; }
  // Redraws from the designer block (after a property change).
  void refresh();
  // Where each control is drawn (in the view's pixels), for clicks in tests.
  QRect controlRect(const QString& name, int index = -1) const;

 signals:
  // The selection changed or the left button was released over the designer.
  void selectionChanged(host::DesignerView* view);
  // A button went down in the designer or it took the focus, also when it already was the front window of its area.
  void activated(host::DesignerView* view);

 private:
  friend class DesignerCanvas;
  void layoutControls();
  void clickAt(QPoint p);

  vbe::VBComponent* component_;
  DesignerCanvas* canvas_ = nullptr;
  QListWidget* list_ = nullptr;
  std::vector<std::pair<int, QRect>> rects_;  // control position in the designer -> drawn rectangle
  std::vector<std::pair<QString, QRect>> bands_;  // Access sections: name and where its bar is drawn
};

}  // namespace host

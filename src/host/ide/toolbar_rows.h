// The toolbars of the IDE's main window laid in rows, as the IDE docks its command bars: a bar that does not fit
// beside the bars before it starts a row of its own, so that every button shows instead of going behind the bar's
// overflow button when the window is narrower than the bars side by side.
#pragma once

#include <QObject>

class QMainWindow;

namespace host {

class ToolBarRows : public QObject {
  Q_OBJECT
 public:
  // Keeps the window's toolbars in rows from now on: after every change of the window's size or of its bars.
  explicit ToolBarRows(QMainWindow* window);

  // Lays the bars in rows now: a row starts before each bar that does not fit beside the ones before it.
  void lay();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QMainWindow* window_;
  bool pending_ = false;
};

}  // namespace host

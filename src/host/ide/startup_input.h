// The input a user makes while the IDE starts (its add-ins connecting, which takes seconds on a large project):
// held from the IDE's first showing until the add-ins are ready, then handed on in the order it was made, as a busy
// program's queued input is. Each click goes to the window under it when it is handed on (a click made over an
// add-in's start-up window reaches the code beneath once that window is gone), the keys to the window holding the
// keyboard then (the IDE when no window of the program has it). The busy pointer shows while input is held.
#pragma once

#include <QObject>
#include <QPointer>
#include <QWindow>

#include <deque>
#include <memory>
#include <vector>

class QEvent;
class QWidget;

namespace host {

class StartupInput : public QObject {
  Q_OBJECT
 public:
  // Holds input from now on for the program's windows; `ide` has the keyboard when no other window has it.
  explicit StartupInput(QWidget* ide);
  ~StartupInput() override;

  // The add-ins are ready: the busy pointer goes and the held input is handed on, in order, each event when the
  // program next lets events run (the handling of one may run the next, as a busy program's queue does). Input made
  // meanwhile goes behind it, until everything is handed on.
  void release();
  bool released() const { return released_; }
  // How many events are waiting.
  int waiting() const { return int(held_.size()); }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  struct Held {
    std::unique_ptr<QEvent> event;
    // For a click: the widget of the IDE's own windows under it when it was made, and the place in it, so that it
    // reaches what the user saw there though a start-up window covered it or the IDE's layout moved since.
    QPointer<QWidget> under;
    QPoint at;
  };
  bool holds() const;
  // A mouse event of the input being handed on, as it reaches a window: whether it is kept from the window.
  bool passOn(QObject* window, QEvent* event) const;
  void schedule(int ms);
  void handOnNext();
  void deliver(Held& h);
  QWindow* keyboardWindow() const;

  QPointer<QWidget> ide_;
  std::vector<QPointer<QWidget>> ideWindows_;  // the windows there before the start (the IDE's own)
  std::deque<Held> held_;
  bool released_ = false;
  bool scheduled_ = false;
  bool busyPointer_ = false;
  // The event being handed on: it passes the filter this time.
  int passingKey_ = 0;
  bool passingMouse_ = false;
  quint64 passingTime_ = 0;
  bool passingDoubleClick_ = false;  // the press being handed on was the second of a double click when made
  QPointer<QWindow> pressWindow_;  // the window the last handed-on press went to: its release and drag go there too
};

}  // namespace host

// The code window of one module: a plain-text editor that shows the CodeModule's lines, writes what the user types
// back into them, tidies a line when the caret leaves it after an edit (until then the module's procedure structure
// reads the line as it stood before), and serves as the CodePane's view.
#pragma once

#include <QPlainTextEdit>
#include <QPointer>
#include <QWidget>

#include <map>
#include <vector>

#include "platform/vbe/code_module.h"
#include "platform/vbe/code_pane.h"

class QSplitter;
class QTextBlock;

namespace vbe {
class CodeModule;
class VBComponent;
}  // namespace vbe

namespace host {

// The editor of a code window. It works in characters; the pane turns them into byte columns.
class CodeEditor : public QPlainTextEdit, public vbe::PaneView {
  Q_OBJECT
 public:
  explicit CodeEditor(vbe::CodeModule* module, QWidget* parent = nullptr);
  // A second view of the same text (a split window); edits go through the primary editor.
  CodeEditor(CodeEditor* primary, QWidget* parent);

  // vbe::PaneView
  vbe::ViewSelection selection() const override;
  void setSelection(const vbe::ViewSelection& s) override;
  int topLine() const override;
  void setTopLine(int line) override;
  int visibleLineCount() const override;
  void show() override;

  vbe::CodeModule* module() const { return module_; }
  // The line (1-based) the user changed and the caret has not yet left; 0 when none.
  int editedLine() const { return edited_.isNull() ? 0 : edited_.blockNumber() + 1; }
  // Tidies the edited line now (the caret leaving it does the same).
  void normaliseEditedLine();
  // Bookmarked lines (1-based); a bookmark stays with its line as lines are inserted or deleted above it.
  QList<int> bookmarks() const;
  void toggleBookmark(int line);
  void clearBookmarks();
  // Makes the document show the module's lines again (after a change made through the model).
  void pullFromModule();
  // Undo and redo of the code (the keys, the Edit menu; in either view of a split window): a step that deleted a
  // member's lines took its attribute lines along, and taking the step back gives them back with the lines; redoing
  // it takes them again. They stand in for the editor's own.
  void undo();
  void redo();

  static QFont codeFont();
  // Whether the wheel scrolls the code by itself (false: the window leaves the wheel to whoever watches its
  // messages, as the VB6 IDE's code window does).
  void setScrollsByWheel(bool scrolls) { scrollsByWheel_ = scrolls; }

 protected:
  bool event(QEvent* e) override;
  void focusInEvent(QFocusEvent* e) override;
  void focusOutEvent(QFocusEvent* e) override;
  void showEvent(QShowEvent* e) override;
  // The "Code Window" command bar is the context menu. From the mouse it opens at the right button's release, once
  // the add-in's hook has seen that release and set its entries for the place clicked (the window system here
  // asks for the menu at the press); the menu key and Shift+F10 open it at once.
  void contextMenuEvent(QContextMenuEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseDoubleClickEvent(QMouseEvent* e) override;
  // Tab indents with blanks (a selection of lines as a block), Shift+Tab outdents, Enter keeps the indentation.
  // The X desktops' line-editor keys edit nothing (Alt+Backspace undoes, as in the text boxes).
  void keyPressEvent(QKeyEvent* e) override;
  // The middle button pastes nothing (the X selection paste of Qt's editors): the IDE leaves it to add-ins.
  void mouseReleaseEvent(QMouseEvent* e) override;
  void wheelEvent(QWheelEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* e) override;
  // Every paste (the Paste command, Ctrl+V, Shift+Insert, a drop) ends here. A clipboard that nobody owns offers
  // data of no format, which Qt's editor cannot take: nothing is pasted then.
  void insertFromMimeData(const QMimeData* source) override;

 private:
  void onContentsChange();
  void onCursorMoved();
  void caretOnLine(int line);
  // Lines the module inserted before `line`: the text shows them, and the caret and selection ends stand as the
  // editor keeps them.
  void linesInserted(int line, int count);
  // Lines the module deleted from `line` on: a caret or selection end that stood inside them stays at its line and
  // column, on the line that takes their place (at that line's end where it is shorter, its column kept for lines
  // inserted there next).
  void linesDeleted(int line, int count);
  // This editor and the other views of its text (the other pane of a split window).
  QList<CodeEditor*> views();
  // Writes the line back tidied (keyword case, blanks), through the module, when tidying changes it.
  void normaliseLine(int line);
  void pushToModule();
  // Holds the edited line back from the module's procedure structure with the text it had before it was typed on
  // (a null text: the line's text now), or commits the module's held line when no line is being edited.
  void holdEditedLine(const QString& committedText);
  // A line split at its start (lines put in before its text) keeps its bookmark on its text, now on the block `to`.
  void carryBookmark(QTextBlock from, QTextBlock to);
  void refreshMarks();
  QStringList documentLines() const;
  void showContextMenu(const QPoint& global);
  void keepRoomBelowLastLine();
  int lastScrollValue() const;
  void stepHistory(bool back);
  // After a change of the text written into the module or shown from it: an undo or redo puts back the attribute
  // lines of the step it lands on; a new change keeps those of its own step.
  void stepTaken();
  // The module's member attribute lines as they stand at the document's undo step `step` (its count of undo steps).
  void keepAttributes(int step);

  vbe::CodeModule* module_;
  QTextCursor edited_;  // on the edited line; moves with it when lines above change
  int lastLine_ = 1;
  bool syncing_ = false;
  // The change of the code that the last undo step holds, when the add-in made it: later changes made before the
  // user's next key or click join it, so that one command is undone by one press.
  int joinUndoSteps_ = -1;     // the document's undo steps right after that change
  quint64 joinInputStamp_ = 0;  // the user's input count then
  CodeEditor* primary_ = nullptr;  // this editor for the primary one
  // The member attribute lines of the module at each undo step of the document (by its count of undo steps), and
  // the step the document stood at after the last change: an undo or redo that lands on a step puts them back.
  std::map<int, std::vector<vbe::AttributeGroup>> attributesAt_;
  int lastStep_ = 0;
  bool stepping_ = false;  // an undo or redo is writing the document's lines into the module
  // A caret or selection end that deleted lines left on the line taking their place, with the column it had there:
  // lines inserted at that line next put it back at that column. Forgotten when the caret moves.
  struct KeptColumns {
    int line = 0;                          // 1-based; 0: nothing kept
    int anchorColumn = -1, caretColumn = -1;  // -1: that end was not inside the deleted lines
  };
  KeptColumns keptColumns_;
  bool rightPressed_ = false;  // the right button went down in this editor and is not up yet
  bool revealCaret_ = false;   // the caret was set while the editor was hidden: brought into view as it shows
  bool scrollsByWheel_ = true;
};

// The window around a module's editor (class "VbaWindow"): one editor, or two over the same text when split.
class CodeWindow : public QWidget {
  Q_OBJECT
 public:
  CodeWindow(vbe::VBComponent* component, QWidget* parent = nullptr);
  ~CodeWindow() override;

  vbe::VBComponent* component() const { return component_; }
  CodeEditor* editor() const { return editor_; }
  bool isSplit() const { return second_ != nullptr; }
  // Split: a second editor over the same text, the module's second code pane, with the first one's caret and
  // scrolling; unsplit removes both.
  void setSplit(bool split);
  // The editor that had the keyboard last, and its code pane.
  CodeEditor* lastEditor() const { return second_ && focused_ == second_ ? second_.data() : editor_; }
  vbe::CodePane* activePane() const;
  void editorFocused(CodeEditor* e) { focused_ = e; }
  // Whether the wheel scrolls the code by itself, in both editors of a split window.
  void setScrollsByWheel(bool scrolls);

 signals:
  void activated(host::CodeWindow* window);

 private:
  vbe::VBComponent* component_;
  QSplitter* splitter_;
  CodeEditor* editor_;
  QPointer<CodeEditor> second_;
  CodeEditor* focused_ = nullptr;
};

}  // namespace host

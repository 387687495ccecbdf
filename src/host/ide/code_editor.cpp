#include "host/ide/code_editor.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QFontDatabase>
#include <QPlainTextDocumentLayout>
#include <QScrollBar>
#include <QShowEvent>
#include <QSplitter>
#include <QTextBlock>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

#include "host/ide/line_normaliser.h"
#include "platform/forms/edit_keys.h"
#include "platform/office/command_bars.h"
#include "platform/scripting/vb_error.h"
#include "platform/vbe/code_module.h"
#include "platform/vbe/vb_component.h"
#include "platform/vbe/vbe.h"

namespace host {
namespace {

constexpr int kBookmarkState = 1;

// Counts the user's keys and clicks anywhere in the program: changes of the code made between two of them belong to
// one command.
class InputCounter : public QObject {
 public:
  static quint64 now() {
    static InputCounter* counter = [] {
      auto* c = new InputCounter;
      qApp->installEventFilter(c);
      return c;
    }();
    return counter->count_;
  }
  bool eventFilter(QObject*, QEvent* e) override {
    const QEvent::Type t = e->type();
    if (t == QEvent::KeyPress || t == QEvent::MouseButtonPress || t == QEvent::MouseButtonDblClick) ++count_;
    return false;
  }

 private:
  InputCounter() : QObject(qApp) {}
  quint64 count_ = 0;
};

QStringList moduleLines(const vbe::CodeModule* m) {
  return m->CountOfLines() == 0 ? QStringList{QString()} : m->lineList();
}

}  // namespace

QFont CodeEditor::codeFont() {
  // IPAGothic's full-width glyphs are exactly two half-width cells, as the host's code font is.
  QFont f(QStringLiteral("IPAGothic"));
  f.setPointSize(11);
  f.setStyleHint(QFont::TypeWriter);
  f.setFixedPitch(true);
  return f;
}

CodeEditor::CodeEditor(vbe::CodeModule* module, QWidget* parent) : QPlainTextEdit(parent), module_(module) {
  primary_ = this;
  setFont(codeFont());
  setLineWrapMode(QPlainTextEdit::NoWrap);
  setTabChangesFocus(false);
  setTabStopDistance(QFontMetricsF(font()).horizontalAdvance(u' ') * 4);
  syncing_ = true;
  setPlainText(module->lines().join(u"\n"));
  document()->clearUndoRedoStacks();
  syncing_ = false;
  keepAttributes(0);
  connect(document(), &QTextDocument::contentsChange, this, [this](int, int, int) { onContentsChange(); });
  connect(this, &QPlainTextEdit::cursorPositionChanged, this, &CodeEditor::onCursorMoved);
  verticalScrollBar()->installEventFilter(this);
  horizontalScrollBar()->installEventFilter(this);
  keepRoomBelowLastLine();
  if (vbe::VBComponent* c = module->Parent(); c && c->vbe()) {
    vbe::ChangeNotifier* n = &c->vbe()->notifier();
    // A line written through the model (an add-in's ReplaceLine or DeleteLines) is committed as written: the
    // user's pending edit of that line is over, and the caret leaving it later tidies nothing.
    auto committed = [this](int firstWritten, int written) {
      if (const int line = editedLine(); line >= firstWritten && line < firstWritten + written) {
        edited_ = QTextCursor();
        module_->commitLine();
      }
    };
    connect(n, &vbe::ChangeNotifier::linesInserted, this, [this](vbe::CodeModule* m, int line, int count) {
      if (m != module_ || syncing_) return;
      linesInserted(line, count);
    });
    connect(n, &vbe::ChangeNotifier::linesDeleted, this,
            [this, committed](vbe::CodeModule* m, int line, int count) {
              if (m != module_ || syncing_) return;
              committed(line, count);
              linesDeleted(line, count);
            });
    connect(n, &vbe::ChangeNotifier::lineReplaced, this, [this, committed](vbe::CodeModule* m, int line) {
      if (m != module_ || syncing_) return;
      committed(line, 1);
      pullFromModule();
    });
  }
}

CodeEditor::CodeEditor(CodeEditor* primary, QWidget* parent)
    : QPlainTextEdit(parent), module_(primary->module_), primary_(primary) {
  setFont(codeFont());
  setLineWrapMode(QPlainTextEdit::NoWrap);
  setTabStopDistance(primary->tabStopDistance());
  setDocument(primary->document());
  connect(this, &QPlainTextEdit::cursorPositionChanged, this, &CodeEditor::onCursorMoved);
  verticalScrollBar()->installEventFilter(this);
  horizontalScrollBar()->installEventFilter(this);
  keepRoomBelowLastLine();
  scrollsByWheel_ = primary->scrollsByWheel_;
}

vbe::ViewSelection CodeEditor::selection() const {
  const QTextCursor c = textCursor();
  const QTextBlock a = document()->findBlock(c.anchor());
  const QTextBlock p = document()->findBlock(c.position());
  return {a.blockNumber() + 1, c.anchor() - a.position(), p.blockNumber() + 1, c.position() - p.position()};
}

void CodeEditor::setSelection(const vbe::ViewSelection& s) {
  auto position = [this](int line, int ch) {
    const QTextBlock b = document()->findBlockByNumber(std::max(0, line - 1));
    if (!b.isValid()) return document()->characterCount() - 1;
    return b.position() + std::clamp(ch, 0, b.length() - 1);
  };
  QTextCursor c(document());
  c.setPosition(position(s.startLine, s.startChar));
  c.setPosition(position(s.endLine, s.endChar), QTextCursor::KeepAnchor);
  if (isVisible()) {
    setTextCursor(c);
    ensureCursorVisible();
    return;
  }
  // An editor not shown yet (its window opening) has no size to scroll in: it keeps its top line, and the caret
  // comes into view as it shows, at its size.
  const int top = verticalScrollBar()->value();
  setTextCursor(c);
  verticalScrollBar()->setValue(top);
  revealCaret_ = true;
}

void CodeEditor::showEvent(QShowEvent* e) {
  QPlainTextEdit::showEvent(e);
  if (std::exchange(revealCaret_, false)) ensureCursorVisible();
}

int CodeEditor::topLine() const { return firstVisibleBlock().blockNumber() + 1; }

void CodeEditor::setTopLine(int line) {
  QScrollBar* bar = verticalScrollBar();
  const int value = std::clamp(line - 1, 0, lastScrollValue());
  if (value > bar->maximum()) bar->setMaximum(value);
  bar->setValue(value);
}

int CodeEditor::lastScrollValue() const { return std::max(0, document()->blockCount() - 1); }

void CodeEditor::keepRoomBelowLastLine() {
  // The code window scrolls until its last line stands at the top, where Qt's editor stops at the last full page:
  // each time the editor works out its scroll range anew, the range reaches the last line again, whenever the code
  // is taller than the window or is scrolled down already (a short module at rest keeps no scroll bar).
  QScrollBar* bar = verticalScrollBar();
  connect(bar, &QScrollBar::rangeChanged, this, [this, bar](int, int max) {
    const int last = lastScrollValue();
    if (max < last && (max > 0 || firstVisibleBlock().blockNumber() > 0)) bar->setMaximum(last);
  });
}

int CodeEditor::visibleLineCount() const {
  // The whole lines the viewport shows, counted from where the editor lays them out: one line's height apart (the
  // editor does not wrap), the first below the document's margin while the text stands at its top.
  const QRectF first = blockBoundingGeometry(firstVisibleBlock()).translated(contentOffset());
  const qreal pitch = first.height() > 0 ? first.height() : qreal(std::max(1, fontMetrics().lineSpacing()));
  const qreal top = std::max<qreal>(0, first.top());
  return std::max(1, int((viewport()->height() - top) / pitch));
}

void CodeEditor::show() {
  QWidget* w = window();
  if (w) w->show();
  for (QWidget* p = this; p; p = p->parentWidget()) {
    p->setVisible(true);
    if (auto* cw = qobject_cast<CodeWindow*>(p)) cw->editorFocused(this);
  }
  setFocus();
}

QStringList CodeEditor::documentLines() const {
  QStringList out;
  for (QTextBlock b = document()->begin(); b.isValid(); b = b.next()) out.append(b.text());
  return out;
}

void CodeEditor::onContentsChange() {
  if (primary_ != this) return;
  if (syncing_) return;
  pushToModule();
  refreshMarks();
}

void CodeEditor::pushToModule() {
  const QStringList doc = documentLines();
  const QStringList have = module_->lineList();
  if (have.isEmpty() && doc == QStringList{QString()}) return;
  // The module still stands as it did at the step the document left: so do its attribute lines.
  keepAttributes(lastStep_);
  int p = 0;
  const int common = int(std::min(doc.size(), have.size()));
  while (p < common && doc.at(p) == have.at(p)) ++p;
  int s = 0;
  while (s < common - p && doc.at(doc.size() - 1 - s) == have.at(have.size() - 1 - s)) ++s;
  const int docMid = int(doc.size()) - p - s;
  const int haveMid = int(have.size()) - p - s;
  syncing_ = true;
  const int both = std::min(docMid, haveMid);
  for (int k = 0; k < both; ++k) {
    if (doc.at(p + k) != have.at(p + k)) module_->ReplaceLine(p + k + 1, doc.at(p + k));
  }
  if (docMid > both) module_->InsertLines(p + both + 1, doc.mid(p + both, docMid - both).join(QStringLiteral("\r\n")));
  if (haveMid > both) module_->DeleteLines(p + both + 1, haveMid - both);
  syncing_ = false;
  stepTaken();
  edited_ = QTextCursor(textCursor().block());
  if (docMid > 1 || haveMid > 1) edited_ = QTextCursor();  // whole lines pasted or removed: nothing half-typed
  // The line now typed on stands in the procedure structure as it stood before the typing on it began; a line this
  // edit made, as it was made.
  const int line = editedLine();
  holdEditedLine(line > 0 && docMid == 1 && haveMid == 1 && line - 1 == p ? have.at(p) : QString());
}

void CodeEditor::holdEditedLine(const QString& committedText) {
  const int line = editedLine();
  if (line == 0) {
    module_->commitLine();
  } else if (line != module_->heldLine()) {
    module_->holdLine(line, committedText.isNull() ? edited_.block().text() : committedText);
  }
}

void CodeEditor::pullFromModule() {
  const QStringList want = moduleLines(module_);
  const QStringList have = documentLines();
  int p = 0;
  const int common = int(std::min(want.size(), have.size()));
  while (p < common && want.at(p) == have.at(p)) ++p;
  int s = 0;
  while (s < common - p && want.at(want.size() - 1 - s) == have.at(have.size() - 1 - s)) ++s;
  const QStringList wantMid = want.mid(p, want.size() - p - s);
  const int haveMid = int(have.size()) - p - s;
  if (wantMid.isEmpty() && haveMid == 0) return;
  syncing_ = true;
  // A line the module replaces keeps the caret and selection ends on it at their columns (cut to its new length),
  // in every view of the text, as the host does: replacing the text would put them at its end. Ends above and below
  // the change move with their lines by themselves.
  struct Kept {
    CodeEditor* view;
    int anchorLine, anchorColumn, caretLine, caretColumn;
    int vertical, horizontal;
  };
  std::vector<Kept> kept;
  const int replaced = std::min(int(wantMid.size()), haveMid);
  if (replaced > 0) {
    for (CodeEditor* v : views()) {
      const QTextCursor t = v->textCursor();
      const QTextBlock a = document()->findBlock(t.anchor());
      const QTextBlock b = document()->findBlock(t.position());
      kept.push_back({v, a.blockNumber(), t.anchor() - a.position(), b.blockNumber(), t.position() - b.position(),
                      v->verticalScrollBar()->value(), v->horizontalScrollBar()->value()});
    }
  }
  QTextCursor c(document());
  // Put where the change is, so that undoing it shows that place.
  c.setPosition(document()->findBlockByNumber(std::min(p, int(have.size()) - 1)).position());
  const quint64 input = InputCounter::now();
  if (joinUndoSteps_ == document()->availableUndoSteps() && joinInputStamp_ == input) c.joinPreviousEditBlock();
  else c.beginEditBlock();
  if (haveMid > 0) {
    const QTextBlock first = document()->findBlockByNumber(p);
    const QTextBlock last = document()->findBlockByNumber(p + haveMid - 1);
    int start = first.position();
    int end = last.position() + last.length() - 1;
    // The last lines deleted take the line break of the line above them, which keeps its bookmark.
    std::optional<int> aboveState;
    if (wantMid.isEmpty()) {
      if (p + haveMid < have.size()) {
        end = last.next().position();
      } else if (p > 0) {
        start = first.position() - 1;
        aboveState = first.previous().userState();
      }
    }
    c.setPosition(start);
    c.setPosition(end, QTextCursor::KeepAnchor);
    if (wantMid.isEmpty()) c.removeSelectedText();
    else c.insertText(wantMid.join(u'\n'));
    if (aboveState) document()->findBlockByNumber(p - 1).setUserState(*aboveState);
  } else if (p < have.size()) {
    c.setPosition(document()->findBlockByNumber(p).position());
    c.insertText(wantMid.join(u'\n') + u'\n');
    // The lines went in at the start of the line that stood there, which keeps its bookmark on its own text.
    carryBookmark(document()->findBlockByNumber(p), document()->findBlockByNumber(p + int(wantMid.size())));
  } else {
    c.movePosition(QTextCursor::End);
    c.insertText(u'\n' + wantMid.join(u'\n'));
  }
  c.endEditBlock();
  for (const Kept& k : kept) {
    const bool anchorKept = k.anchorLine >= p && k.anchorLine < p + replaced;
    const bool caretKept = k.caretLine >= p && k.caretLine < p + replaced;
    if (!anchorKept && !caretKept) continue;
    QTextCursor t = k.view->textCursor();
    auto at = [this](int line, int column) {
      const QTextBlock b = document()->findBlockByNumber(line);
      return b.position() + std::clamp(column, 0, b.length() - 1);
    };
    const int anchor = anchorKept ? at(k.anchorLine, k.anchorColumn) : t.anchor();
    const int caret = caretKept ? at(k.caretLine, k.caretColumn) : t.position();
    t.setPosition(anchor);
    t.setPosition(caret, QTextCursor::KeepAnchor);
    k.view->setTextCursor(t);
    k.view->verticalScrollBar()->setValue(k.vertical);
    k.view->horizontalScrollBar()->setValue(k.horizontal);
  }
  joinUndoSteps_ = document()->availableUndoSteps();
  joinInputStamp_ = input;
  syncing_ = false;
  stepTaken();
  lastLine_ = textCursor().blockNumber() + 1;
  refreshMarks();
}

void CodeEditor::keepAttributes(int step) { attributesAt_[step] = module_->attributeGroups(); }

void CodeEditor::stepTaken() {
  const int step = document()->availableUndoSteps();
  if (stepping_) {
    // The lines written back brought no attribute lines, and lines deleted took theirs along: the step's own come
    // back with the step.
    if (const auto kept = attributesAt_.find(step); kept != attributesAt_.end()) module_->attributeGroups() = kept->second;
  } else {
    // A new change: the steps undone before it can be redone no more.
    attributesAt_.erase(attributesAt_.upper_bound(lastStep_), attributesAt_.end());
    keepAttributes(step);
  }
  lastStep_ = step;
}

void CodeEditor::undo() { stepHistory(true); }

void CodeEditor::redo() { stepHistory(false); }

void CodeEditor::stepHistory(bool back) {
  struct Stepping {
    bool& on;
    ~Stepping() { on = false; }
  };
  primary_->stepping_ = true;
  const Stepping stepping{primary_->stepping_};
  if (back) QPlainTextEdit::undo();
  else QPlainTextEdit::redo();
}

QList<CodeEditor*> CodeEditor::views() {
  QList<CodeEditor*> out{this};
  if (QWidget* w = parentWidget()) {
    for (CodeEditor* other : w->findChildren<CodeEditor*>()) {
      if (other != this && other->document() == document()) out.append(other);
    }
  }
  return out;
}

void CodeEditor::linesInserted(int line, int count) {
  // Where each view's caret and selection ends stand, by line and column, before the text changes.
  struct End {
    int line, column;
  };
  struct Ends {
    CodeEditor* view;
    End anchor, caret;
    int vertical, horizontal;
  };
  auto endAt = [this](int position) {
    const QTextBlock b = document()->findBlock(position);
    return End{b.blockNumber() + 1, position - b.position()};
  };
  std::vector<Ends> ends;
  for (CodeEditor* v : views()) {
    const QTextCursor t = v->textCursor();
    ends.push_back({v, endAt(t.anchor()), endAt(t.position()), v->verticalScrollBar()->value(),
                    v->horizontalScrollBar()->value()});
  }
  const int blocks = document()->blockCount();
  pullFromModule();
  if (document()->blockCount() == blocks) return;  // the text showed these lines already
  // An end below the insertion moves down with its line; one above it, or on the line the lines went before, stays
  // at its line and column: the text that stood there moves down beneath it.
  // An end that deleted lines left on this line, cut to its length, goes back to the column it had.
  auto position = [this, line, count](const End& e, int keptColumn) {
    const int at = e.line > line ? e.line + count : e.line;
    const QTextBlock b = document()->findBlockByNumber(at - 1);
    const int column = keptColumn >= 0 && e.line == line ? keptColumn : e.column;
    return b.position() + std::clamp(column, 0, b.length() - 1);
  };
  syncing_ = true;
  for (const Ends& e : ends) {
    const KeptColumns kept = e.view->keptColumns_.line == line ? e.view->keptColumns_ : KeptColumns{};
    e.view->keptColumns_ = {};
    QTextCursor t = e.view->textCursor();
    t.setPosition(position(e.anchor, kept.anchorColumn));
    t.setPosition(position(e.caret, kept.caretColumn), QTextCursor::KeepAnchor);
    e.view->setTextCursor(t);
    e.view->verticalScrollBar()->setValue(e.vertical);
    e.view->horizontalScrollBar()->setValue(e.horizontal);
  }
  syncing_ = false;
  lastLine_ = textCursor().blockNumber() + 1;
}

void CodeEditor::linesDeleted(int line, int count) {
  struct Ends {
    CodeEditor* view;
    int anchorLine, anchorColumn, caretLine, caretColumn;
    int vertical, horizontal;
  };
  std::vector<Ends> ends;
  for (CodeEditor* v : views()) {
    const QTextCursor t = v->textCursor();
    const QTextBlock a = document()->findBlock(t.anchor());
    const QTextBlock b = document()->findBlock(t.position());
    ends.push_back({v, a.blockNumber() + 1, t.anchor() - a.position(), b.blockNumber() + 1, t.position() - b.position(),
                    v->verticalScrollBar()->value(), v->horizontalScrollBar()->value()});
  }
  pullFromModule();
  // Where no line takes the deleted ones' place, the ends stay where the text's change left them: at the end of the
  // line above.
  if (line > document()->blockCount()) return;
  const QTextBlock placed = document()->findBlockByNumber(line - 1);
  auto inside = [line, count](int endLine) { return endLine >= line && endLine < line + count; };
  syncing_ = true;
  for (const Ends& e : ends) {
    const bool anchorInside = inside(e.anchorLine), caretInside = inside(e.caretLine);
    if (!anchorInside && !caretInside) continue;
    QTextCursor t = e.view->textCursor();
    const int anchor = anchorInside ? placed.position() + std::min(e.anchorColumn, placed.length() - 1) : t.anchor();
    const int caret = caretInside ? placed.position() + std::min(e.caretColumn, placed.length() - 1) : t.position();
    t.setPosition(anchor);
    t.setPosition(caret, QTextCursor::KeepAnchor);
    e.view->setTextCursor(t);
    e.view->verticalScrollBar()->setValue(e.vertical);
    e.view->horizontalScrollBar()->setValue(e.horizontal);
    e.view->keptColumns_ = {line, anchorInside ? e.anchorColumn : -1, caretInside ? e.caretColumn : -1};
  }
  syncing_ = false;
  lastLine_ = textCursor().blockNumber() + 1;
}

void CodeEditor::onCursorMoved() {
  if (!primary_->syncing_) keptColumns_ = {};
  const int line = textCursor().blockNumber() + 1;
  primary_->caretOnLine(line);
}

void CodeEditor::caretOnLine(int line) {
  if (syncing_) return;
  if (editedLine() != 0 && line != editedLine()) normaliseEditedLine();
  lastLine_ = line;
  if (vbe::VBComponent* c = module_->Parent(); c && c->vbe()) {
    if (vbe::CodePane* pane = module_->existingCodePane()) emit c->vbe()->notifier().selectionChanged(pane);
  }
}

void CodeEditor::normaliseEditedLine() {
  const int line = editedLine();
  edited_ = QTextCursor();
  module_->commitLine();
  normaliseLine(line);
}

void CodeEditor::normaliseLine(int line) {
  if (line < 1 || line > module_->CountOfLines()) return;
  const QString text = module_->lines().at(line - 1);
  const QString tidy = normaliseCodeLine(text);
  if (tidy != text) module_->ReplaceLine(line, tidy);
}

void CodeEditor::focusInEvent(QFocusEvent* e) {
  QPlainTextEdit::focusInEvent(e);
  // The window being closed hands the focus on, at times to its other pane, already hidden: a closed window is
  // made active no more.
  if (!isVisible()) return;
  for (QWidget* p = parentWidget(); p; p = p->parentWidget()) {
    if (auto* w = qobject_cast<CodeWindow*>(p)) {
      w->editorFocused(this);
      emit w->activated(w);
      break;
    }
  }
}

void CodeEditor::focusOutEvent(QFocusEvent* e) { QPlainTextEdit::focusOutEvent(e); }

bool CodeEditor::event(QEvent* e) {
  // Nor does such a key keep a window's shortcut from the keyboard.
  if (e->type() == QEvent::ShortcutOverride &&
      vb::forms::desktopEditKey(static_cast<QKeyEvent*>(e)) != vb::forms::EditKey::Own) {
    e->ignore();
    return true;
  }
  return QPlainTextEdit::event(e);
}

void CodeEditor::wheelEvent(QWheelEvent* e) {
  if (scrollsByWheel_) {
    QPlainTextEdit::wheelEvent(e);
    return;
  }
  e->accept();  // taken here, so no window around the editor scrolls by it either
}

bool CodeEditor::eventFilter(QObject* watched, QEvent* e) {
  // Nor do its scroll bars scroll by the wheel.
  if (e->type() == QEvent::Wheel && !scrollsByWheel_ &&
      (watched == verticalScrollBar() || watched == horizontalScrollBar())) {
    e->accept();
    return true;
  }
  return QPlainTextEdit::eventFilter(watched, e);
}

void CodeEditor::mousePressEvent(QMouseEvent* e) {
  if (e->button() != Qt::RightButton) {
    QPlainTextEdit::mousePressEvent(e);
    return;
  }
  e->accept();
  // A right click off the selection moves the caret there at the press, as the host does, so whatever reads the
  // caret before the menu opens reads the place clicked.
  const QTextCursor at = cursorForPosition(e->position().toPoint());
  const QTextCursor sel = textCursor();
  if (!sel.hasSelection() || at.position() < sel.selectionStart() || at.position() > sel.selectionEnd()) {
    setTextCursor(at);
  }
  rightPressed_ = true;
}

void CodeEditor::mouseDoubleClickEvent(QMouseEvent* e) {
  // A second right click at once is a press of the right button all the same.
  if (e->button() == Qt::RightButton) {
    mousePressEvent(e);
    return;
  }
  QPlainTextEdit::mouseDoubleClickEvent(e);
}

void CodeEditor::insertFromMimeData(const QMimeData* source) {
  if (!source || source->formats().isEmpty()) return;
  QPlainTextEdit::insertFromMimeData(source);
}

void CodeEditor::mouseReleaseEvent(QMouseEvent* e) {
  if (e->button() == Qt::MiddleButton) {
    e->accept();
    return;
  }
  if (e->button() == Qt::RightButton) {
    e->accept();
    if (std::exchange(rightPressed_, false)) showContextMenu(e->globalPosition().toPoint());
    return;
  }
  QPlainTextEdit::mouseReleaseEvent(e);
}

void CodeEditor::keyPressEvent(QKeyEvent* e) {
  if (e->key() == Qt::Key_F10 && (e->modifiers() & ~Qt::KeypadModifier) == Qt::ShiftModifier) {
    // Shift+F10 opens the context menu at the caret, as the menu key does; the window system here does not make
    // it a context-menu request by itself.
    const QPoint at = cursorRect().center();
    QContextMenuEvent menu(QContextMenuEvent::Keyboard, at, viewport()->mapToGlobal(at));
    contextMenuEvent(&menu);
    return;
  }
  // The IDE's editor takes none of the X desktops' line-editor keys, as the text boxes take none: Ctrl+K (which
  // deleted to the end of the line) and Ctrl+Shift+Insert (which pasted the X selection) are the add-in's keys for
  // its snippet picker. The message hook has seen the key before it comes here.
  switch (vb::forms::desktopEditKey(e)) {
    case vb::forms::EditKey::None:
      e->accept();
      return;
    case vb::forms::EditKey::Undo:
      e->accept();
      if (!isReadOnly()) undo();
      return;
    case vb::forms::EditKey::Own:
      break;
  }
  // Alt with a key that no menu and no command took types nothing: the window system makes it a system key, whose
  // characters no editor of the IDE's takes.
  if (vb::forms::isSystemCharacter(e)) {
    e->accept();
    return;
  }
  if (e == QKeySequence::Undo || e == QKeySequence::Redo) {
    e->accept();
    if (!isReadOnly()) stepHistory(e == QKeySequence::Undo);
    return;
  }
  constexpr int kIndent = 4;
  const bool tab = e->key() == Qt::Key_Tab && !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
  const bool backtab = e->key() == Qt::Key_Backtab || (e->key() == Qt::Key_Tab && (e->modifiers() & Qt::ShiftModifier));
  QTextCursor c = textCursor();
  const QTextBlock first = document()->findBlock(c.selectionStart());
  const QTextBlock last = document()->findBlock(c.selectionEnd());
  if (backtab || (tab && first != last)) {
    // Block indent or outdent of every selected line, as one undo step.
    c.beginEditBlock();
    for (QTextBlock b = first; b.isValid(); b = b.next()) {
      QTextCursor at(b);
      if (backtab) {
        int n = 0;
        while (n < kIndent && n < b.text().size() && b.text().at(n) == u' ') ++n;
        at.movePosition(QTextCursor::Right, QTextCursor::KeepAnchor, n);
        at.removeSelectedText();
      } else if (!b.text().isEmpty()) {
        at.insertText(QString(kIndent, u' '));
      }
      if (b == last) break;
    }
    c.endEditBlock();
    return;
  }
  if (tab) {
    const int column = c.positionInBlock();
    c.insertText(QString(kIndent - column % kIndent, u' '));
    return;
  }
  if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && !(e->modifiers() & Qt::ControlModifier)) {
    const QString text = c.block().text();
    int n = 0;
    while (n < text.size() && (text.at(n) == u' ' || text.at(n) == u'\t') && n < c.positionInBlock()) ++n;
    // The line the caret leaves is tidied when it was being edited or Enter splits it; the new line is the one
    // edited now. The key's release, and whatever the message hook does at it, finds the line tidied.
    const bool leavesAnEdit = primary_->editedLine() == c.blockNumber() + 1 || c.hasSelection() || !c.atBlockEnd();
    // Enter with nothing but blanks before the caret puts an empty line above the line, which moves down.
    const bool lineMovesDown = !c.hasSelection() && n == c.positionInBlock();
    c.insertText(u'\n' + text.left(n));
    if (lineMovesDown) primary_->carryBookmark(c.block().previous(), c.block());
    setTextCursor(c);
    primary_->edited_ = QTextCursor(c.block());
    primary_->holdEditedLine(c.block().text());
    if (leavesAnEdit) primary_->normaliseLine(c.blockNumber());
    return;
  }
  // Delete at a line's end, or Backspace at the start of the line below, joins the two lines into the upper one,
  // which keeps its bookmark.
  const bool joins = !c.hasSelection() && ((e->key() == Qt::Key_Delete && c.atBlockEnd() && c.block().next().isValid()) ||
                                           (e->key() == Qt::Key_Backspace && c.atBlockStart() &&
                                            c.block().previous().isValid()));
  const QTextBlock upper = e->key() == Qt::Key_Delete ? c.block() : c.block().previous();
  const bool upperMarked = joins && upper.userState() == kBookmarkState;
  QPlainTextEdit::keyPressEvent(e);
  if (upperMarked) {
    textCursor().block().setUserState(kBookmarkState);
    primary_->refreshMarks();
  }
}

void CodeEditor::contextMenuEvent(QContextMenuEvent* e) {
  e->accept();
  // The mouse's request comes with the press; the release opens the menu.
  if (e->reason() == QContextMenuEvent::Mouse) return;
  showContextMenu(e->globalPos());
}

void CodeEditor::showContextMenu(const QPoint& global) {
  const office::BarPtr bar = office::CommandBars::instance().find(QStringLiteral("Code Window"));
  if (!bar || !bar->Enabled()) return;
  try {
    bar->ShowPopup(global.x(), global.y());
  } catch (const vb::Error&) {
    // a bar deleted or disabled while the menu was up: nothing to run
  }
}

QList<int> CodeEditor::bookmarks() const {
  QList<int> out;
  for (QTextBlock b = document()->begin(); b.isValid(); b = b.next()) {
    if (b.userState() == kBookmarkState) out.append(b.blockNumber() + 1);
  }
  return out;
}

void CodeEditor::toggleBookmark(int line) {
  QTextBlock b = document()->findBlockByNumber(line - 1);
  if (!b.isValid()) return;
  b.setUserState(b.userState() == kBookmarkState ? -1 : kBookmarkState);
  primary_->refreshMarks();
}

void CodeEditor::clearBookmarks() {
  for (QTextBlock b = document()->begin(); b.isValid(); b = b.next()) b.setUserState(-1);
  primary_->refreshMarks();
}

void CodeEditor::carryBookmark(QTextBlock from, QTextBlock to) {
  if (!from.isValid() || !to.isValid() || from == to || from.userState() != kBookmarkState) return;
  from.setUserState(-1);
  to.setUserState(kBookmarkState);
  refreshMarks();
}

void CodeEditor::refreshMarks() {
  QList<QTextEdit::ExtraSelection> marks;
  for (QTextBlock b = document()->begin(); b.isValid(); b = b.next()) {
    if (b.userState() != kBookmarkState) continue;
    QTextEdit::ExtraSelection x;
    x.cursor = QTextCursor(b);
    x.format.setBackground(QColor(0xC8, 0xE6, 0xFF));
    x.format.setProperty(QTextFormat::FullWidthSelection, true);
    marks.append(x);
  }
  for (CodeEditor* v : views()) v->setExtraSelections(marks);
}

CodeWindow::CodeWindow(vbe::VBComponent* component, QWidget* parent)
    : QWidget(parent), component_(component), splitter_(new QSplitter(Qt::Vertical, this)) {
  setProperty("win32Class", QStringLiteral("VbaWindow"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(splitter_);
  editor_ = new CodeEditor(component->CodeModule(), splitter_);
  splitter_->addWidget(editor_);
  component->CodeModule()->CodePane()->setView(editor_);
  setWindowTitle(vbe::codeWindowCaption(component));
}

CodeWindow::~CodeWindow() {
  component_->CodeModule()->commitLine();
  if (second_) component_->CodeModule()->closeSecondPane();
  if (vbe::CodePane* pane = component_->CodeModule()->existingCodePane(); pane && pane->view() == editor_) {
    pane->setView(nullptr);
  }
}

void CodeWindow::setScrollsByWheel(bool scrolls) {
  editor_->setScrollsByWheel(scrolls);
  if (second_) second_->setScrollsByWheel(scrolls);
}

void CodeWindow::setSplit(bool split) {
  if (split == isSplit()) return;
  vbe::CodeModule* m = component_->CodeModule();
  if (split) {
    second_ = new CodeEditor(editor_, splitter_);
    splitter_->insertWidget(0, second_);
    const int h = std::max(2, splitter_->height());
    splitter_->setSizes({h / 2, h - h / 2});
    // The new pane takes its editor first, then the first pane's caret and scrolling.
    m->openSecondPane()->setView(second_);
    second_->setTextCursor(editor_->textCursor());
    second_->verticalScrollBar()->setValue(editor_->verticalScrollBar()->value());
  } else {
    CodeEditor* gone = second_.data();
    const bool hadKeyboard = focused_ == gone;
    // The pane that stays shows what the pane last worked in showed: its caret, selection and scrolling.
    if (focused_ == gone) {
      editor_->setTextCursor(gone->textCursor());
      editor_->verticalScrollBar()->setValue(gone->verticalScrollBar()->value());
    }
    m->closeSecondPane();
    second_ = nullptr;
    focused_ = editor_;
    // The pane may be the one whose key or click is being handled (a command run inside it removes the split): it
    // leaves the window now and is deleted once that event is over.
    gone->hide();
    gone->setParent(this);
    gone->deleteLater();
    if (hadKeyboard) editor_->setFocus();
  }
}

vbe::CodePane* CodeWindow::activePane() const {
  vbe::CodeModule* m = component_->CodeModule();
  if (lastEditor() == second_.data() && m->existingSecondPane()) return m->existingSecondPane();
  return m->existingCodePane() ? m->existingCodePane() : m->CodePane();
}

}  // namespace host

#include "platform/forms/rich_text_box.h"

#include "platform/forms/screen.h"

#include "platform/forms/rtf.h"
#include "platform/forms/text_positions.h"
#include "platform/win32/win32_types.h"

#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>

#include <functional>

namespace vb::forms {

namespace {

constexpr int kTextInset = 1;  // pixels between the box's inner edge and its text, on every side

// The text control, which tells when it has handled a button's release.
class ReleaseReportingEdit : public QTextEdit {
 public:
  explicit ReleaseReportingEdit(std::function<void(QMouseEvent*)> released) : released_(std::move(released)) {}

 protected:
  void mouseReleaseEvent(QMouseEvent* e) override {
    QTextEdit::mouseReleaseEvent(e);
    released_(e);
  }

 private:
  std::function<void(QMouseEvent*)> released_;
};

}  // namespace

RichTextBox::RichTextBox(Form& form, const QString& name, Control* container)
    : Control(form, name, container),
      edit_(new ReleaseReportingEdit([self = QPointer<RichTextBox>(this)](QMouseEvent* e) {
        if (self) self->widgetReleased(e);
      })) {
  // A click on selected text drops the selection as the button comes up: MouseUp and Click come after that, so
  // that what their handlers select stays.
  releaseAfterWidget_ = true;
  edit_->setAcceptRichText(false);
  edit_->setLineWrapMode(QTextEdit::NoWrap);
  edit_->document()->setUndoRedoEnabled(false);
  // The rich-text control has no menu of its own: a right click is the form's to answer (its MouseUp).
  edit_->setContextMenuPolicy(Qt::NoContextMenu);
  // The text starts a pixel inside the box's edge; there is no further margin around it.
  edit_->document()->setDocumentMargin(kTextInset);
  attach(edit_, {edit_->viewport()});
  useWindowColours();
  hideInactiveSelection(edit_, hideSelection_);
  connect(edit_, &QTextEdit::textChanged, this, [this] {
    if (!silent_) guarded([this] { Change(); });
  });
  connect(edit_, &QTextEdit::selectionChanged, this, [this] {
    if (!silent_) guarded([this] { SelChange(); });
  });
}

void RichTextBox::setMousePointer(int v) {
  mousePointer_ = v;
  edit_->viewport()->setCursor(v == 0 ? Qt::IBeamCursor : Screen::CursorShapeOf(v));
}

QString RichTextBox::Text() const { return documentTextWithCrLf(*edit_->document()); }

void RichTextBox::setText(const QString& t) {
  edit_->setPlainText(toDocumentText(t));
}

QString RichTextBox::TextRTF() const { return writeRtf(*edit_->document()); }

void RichTextBox::setTextRTF(const QString& rtf) {
  // The document is built away from the editor and handed over whole, so the editor lays it out once.
  auto* doc = new QTextDocument(edit_);
  doc->setUndoRedoEnabled(false);
  doc->setDefaultFont(edit_->font());
  doc->setDocumentMargin(edit_->document()->documentMargin());
  if (!readRtf(rtf, *doc, QFontInfo(edit_->font()).family(), edit_->font().pointSizeF())) {
    doc->setPlainText(toDocumentText(rtf));
  } else if (doc->blockCount() > 1 && doc->lastBlock().length() == 1) {
    // Rich text that replaces the whole text ends at its last paragraph mark: that mark ends the last paragraph
    // and opens no empty one below it to draw or scroll to (the text still reads with the mark at its end).
    doc->lastBlock().setVisible(false);
  }
  silent_ = true;
  // The editor deletes a document it made itself; one of ours goes once it is replaced.
  QPointer<QTextDocument> old = edit_->document();
  edit_->setDocument(doc);
  if (old && old->parent() == edit_) delete old.data();
  silent_ = false;
  guarded([this] { Change(); });
}

QTextCursor RichTextBox::selectionCursor() const { return edit_->textCursor(); }

int RichTextBox::SelStart() const {
  return runTimePosition(*edit_->document(), edit_->textCursor().selectionStart());
}
void RichTextBox::setSelStart(int v) {
  const QTextDocument& d = *edit_->document();
  const int total = runTimePosition(d, d.characterCount() - 1);
  QTextCursor c(edit_->document());
  c.setPosition(documentPosition(d, std::clamp(v, 0, total)));
  edit_->setTextCursor(c);
}
int RichTextBox::SelLength() const {
  const QTextCursor c = edit_->textCursor();
  const QTextDocument& d = *edit_->document();
  return runTimePosition(d, c.selectionEnd()) - runTimePosition(d, c.selectionStart());
}
void RichTextBox::setSelLength(int v) {
  const QTextDocument& d = *edit_->document();
  const int start = SelStart();
  const int total = runTimePosition(d, d.characterCount() - 1);
  QTextCursor c(edit_->document());
  c.setPosition(documentPosition(d, start));
  c.setPosition(documentPosition(d, std::clamp(start + std::max(0, v), start, total)), QTextCursor::KeepAnchor);
  edit_->setTextCursor(c);
}
QString RichTextBox::SelText() const {
  QString t = edit_->textCursor().selectedText();
  t.replace(QChar::ParagraphSeparator, QLatin1String("\r\n"));
  return t;
}
void RichTextBox::setSelText(const QString& t) {
  QTextCursor c = edit_->textCursor();
  c.insertText(toDocumentText(t));
  edit_->setTextCursor(c);
}

template <class T, class Get>
std::optional<T> RichTextBox::uniform(Get get) const {
  const QTextCursor c = edit_->textCursor();
  if (!c.hasSelection()) return get(c.charFormat());
  std::optional<T> value;
  const QTextDocument& d = *edit_->document();
  const int from = c.selectionStart(), to = c.selectionEnd();
  for (QTextBlock b = d.findBlock(from); b.isValid() && b.position() < to; b = b.next()) {
    for (auto it = b.begin(); !it.atEnd(); ++it) {
      const QTextFragment f = it.fragment();
      if (f.position() + f.length() <= from || f.position() >= to) continue;
      const T v = get(f.charFormat());
      if (value && *value != v) return std::nullopt;
      value = v;
    }
  }
  return value;
}

std::optional<qint64> RichTextBox::SelColor() const {
  const qint64 fore = ForeColor();
  return uniform<qint64>([fore](const QTextCharFormat& f) {
    return f.hasProperty(QTextFormat::ForegroundBrush) ? fromQColor(f.foreground().color()) : fore;
  });
}
std::optional<bool> RichTextBox::SelBold() const {
  return uniform<bool>([](const QTextCharFormat& f) { return f.fontWeight() >= QFont::Bold; });
}
std::optional<bool> RichTextBox::SelItalic() const {
  return uniform<bool>([](const QTextCharFormat& f) { return f.fontItalic(); });
}
std::optional<bool> RichTextBox::SelUnderline() const {
  return uniform<bool>([](const QTextCharFormat& f) { return f.fontUnderline(); });
}
std::optional<bool> RichTextBox::SelStrikeThru() const {
  return uniform<bool>([](const QTextCharFormat& f) { return f.fontStrikeOut(); });
}

void RichTextBox::mergeFormat(const QTextCharFormat& f) {
  QTextCursor c = edit_->textCursor();
  c.mergeCharFormat(f);
  edit_->mergeCurrentCharFormat(f);
}
void RichTextBox::setSelColor(qint64 c) {
  QTextCharFormat f;
  f.setForeground(toQColor(c));
  mergeFormat(f);
}
void RichTextBox::setSelBold(bool v) {
  QTextCharFormat f;
  f.setFontWeight(v ? QFont::Bold : QFont::Normal);
  mergeFormat(f);
}
void RichTextBox::setSelItalic(bool v) {
  QTextCharFormat f;
  f.setFontItalic(v);
  mergeFormat(f);
}
void RichTextBox::setSelUnderline(bool v) {
  QTextCharFormat f;
  f.setFontUnderline(v);
  mergeFormat(f);
}
void RichTextBox::setSelStrikeThru(bool v) {
  QTextCharFormat f;
  f.setFontStrikeOut(v);
  mergeFormat(f);
}

void RichTextBox::setHideSelection(bool v) {
  hideSelection_ = v;
  hideInactiveSelection(edit_, v);
}
bool RichTextBox::Locked() const { return edit_->isReadOnly(); }
void RichTextBox::setLocked(bool v) {
  edit_->setReadOnly(v);
  // A locked box refuses typing only: the arrow keys still move its caret, and Shift with them selects.
  if (v) edit_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
}
void RichTextBox::setScrollBars(int v) {
  scrollBars_ = v;
  edit_->setHorizontalScrollBarPolicy(v & 1 ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
  edit_->setVerticalScrollBarPolicy(v & 2 ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
}
QPoint RichTextBox::ScrollPos() const {
  return QPoint(edit_->horizontalScrollBar()->value(), edit_->verticalScrollBar()->value());
}
void RichTextBox::setScrollPos(const QPoint& p) {
  edit_->horizontalScrollBar()->setValue(p.x());
  edit_->verticalScrollBar()->setValue(p.y());
}
int RichTextBox::GetLineFromChar(int position) const {
  const QTextDocument& d = *edit_->document();
  return d.findBlock(documentPosition(d, position)).blockNumber();
}
void RichTextBox::setBackColor(qint64 c) { Control::setBackColor(c); }
void RichTextBox::setForeColor(qint64 c) {
  Control::setForeColor(c);
  edit_->viewport()->update();
}

std::optional<qintptr> RichTextBox::answerMessage(quint32 msg, qintptr, qintptr lParam) {
  auto* pt = reinterpret_cast<win32::POINT*>(lParam);
  if (!pt || (msg != 1245 && msg != 1246)) return std::nullopt;
  if (msg == 1245) {
    const QPoint p = ScrollPos();
    pt->x = p.x();
    pt->y = p.y();
  } else {
    setScrollPos(QPoint(pt->x, pt->y));
  }
  return 1;
}

}  // namespace vb::forms

// The rich-text box: formatted text set as RTF or plain text, with selection and its formatting in the run
// time's positions (a line break counts two characters) and the scroll position in pixels.
#pragma once

#include "platform/forms/control.h"

class QTextEdit;
class QTextCursor;
class QTextCharFormat;

namespace vb::forms {

class RichTextBox : public Control {
  Q_OBJECT
 public:
  RichTextBox(Form& form, const QString& name, Control* container = nullptr);
  QString TypeName() const override { return QStringLiteral("RichTextBox"); }

  QString Text() const;  // paragraphs joined by CR LF; an embedded picture is one U+FFFC character
  void setText(const QString& t);
  QString TextRTF() const;
  // Text that is not RTF shows as it stands, as plain text.
  void setTextRTF(const QString& rtf);
  int SelStart() const;
  void setSelStart(int v);
  int SelLength() const;
  void setSelLength(int v);
  QString SelText() const;
  void setSelText(const QString& t);
  // The selection's formatting; empty when the selection mixes values.
  std::optional<qint64> SelColor() const;
  void setSelColor(qint64 c);
  std::optional<bool> SelBold() const;
  void setSelBold(bool v);
  std::optional<bool> SelItalic() const;
  void setSelItalic(bool v);
  std::optional<bool> SelUnderline() const;
  void setSelUnderline(bool v);
  std::optional<bool> SelStrikeThru() const;
  void setSelStrikeThru(bool v);
  bool Locked() const;
  void setLocked(bool v);
  bool HideSelection() const { return hideSelection_; }
  void setHideSelection(bool v);
  // 0 none, 1 horizontal, 2 vertical, 3 both.
  int ScrollBars() const { return scrollBars_; }
  void setScrollBars(int v);
  // The scroll position in pixels (the window messages that read and set it).
  QPoint ScrollPos() const;
  void setScrollPos(const QPoint& p);
  int GetLineFromChar(int position) const;  // 0-based line of a run-time position
  // The pointer over the text: 0 the control's own (the text beam), otherwise as the screen's pointer values.
  int MousePointer() const { return mousePointer_; }
  void setMousePointer(int v);
  void setBackColor(qint64 c) override;
  void setForeColor(qint64 c) override;
  QTextEdit* editor() const { return edit_; }

  Event<> Change;
  Event<> SelChange;

 protected:
  // EM_GETSCROLLPOS and EM_SETSCROLLPOS, lParam pointing at a win32::POINT.
  std::optional<qintptr> answerMessage(quint32 msg, qintptr wParam, qintptr lParam) override;

 private:
  QTextCursor selectionCursor() const;
  template <class T, class Get>
  std::optional<T> uniform(Get get) const;
  void mergeFormat(const QTextCharFormat& f);
  QTextEdit* edit_;
  bool hideSelection_ = true;
  int scrollBars_ = 3;
  int mousePointer_ = 0;
  bool silent_ = false;
};

}  // namespace vb::forms

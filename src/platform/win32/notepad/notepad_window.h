// The window of the stand-in's plain-text editor, where the system opens a text file in Notepad: the file's text in
// an editable pane under the menus ファイル, 編集, 書式, 表示 and ヘルプ, saved back in the encoding it was read in.
#pragma once

#include "platform/scripting/vb_file.h"

#include <QMainWindow>

class QAction;
class QLabel;
class QPlainTextEdit;

namespace win32 {

class NotepadWindow : public QMainWindow {
  Q_OBJECT
 public:
  explicit NotepadWindow(QWidget* parent = nullptr);

  // Reads the file (a byte-order mark decides UTF-8 or UTF-16, otherwise code page 932); false, with nothing
  // changed, when it is not a readable file of a sensible size.
  bool open(const QString& path);
  // 上書き保存: the text written back to its file in the encoding it was read in; a text that encoding cannot hold
  // goes out as UTF-8 with a byte-order mark, so no character is lost;
  // lines end as the file's did. False, with a message, when the write fails.
  bool save();
  // 名前を付けて保存: asks for a file name first; false when the user cancels or the write fails.
  bool saveAs();

  QPlainTextEdit* editor() const { return edit_; }
  QString filePath() const { return path_; }
  vb::TextEncoding encoding() const { return encoding_; }

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void buildMenus();
  bool writeTo(const QString& path);
  void showTitle();
  void showCaretPlace();

  QPlainTextEdit* edit_;
  QLabel* place_;
  QString path_;
  vb::TextEncoding encoding_ = vb::TextEncoding::Cp932;
  QString lineEnd_ = QStringLiteral("\r\n");
};

}  // namespace win32

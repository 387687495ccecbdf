/*
 * Shows one text file in an editable pane and writes it back. open() loads the text and keeps its
 * path, encoding and line end; save() and saveAs() both end in writeTo(), which applies them and
 * updates the path and encoding once the write succeeds. The document's modified flag links the
 * rest: open() and writeTo() clear it, the title shows it as a star, and closeEvent() asks about
 * saving only while it is set.
 */
#include "platform/win32/notepad/notepad_window.h"

#include "platform/scripting/vb_error.h"
#include "platform/win32/desktop_owner.h"

#include <QCloseEvent>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFontDialog>
#include <QLabel>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTextBlock>

namespace win32 {

namespace {
// Reports are a few KB; a bound keeps a wrong argument (a device, a huge file) from filling the memory.
constexpr qint64 kMaxBytes = 64 * 1024 * 1024;
const QString kProgram = QStringLiteral("メモ帳");
}  // namespace

NotepadWindow::NotepadWindow(QWidget* parent)
    : QMainWindow(parent), edit_(new QPlainTextEdit(this)), place_(new QLabel(this)) {
  edit_->setLineWrapMode(QPlainTextEdit::NoWrap);
  edit_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  setCentralWidget(edit_);
  statusBar()->addPermanentWidget(place_);
  buildMenus();
  // The signal comes only when the flag flips, not on each edit, so a change of path alone needs
  // its own showTitle() call.
  connect(edit_->document(), &QTextDocument::modificationChanged, this, [this] { showTitle(); });
  connect(edit_, &QPlainTextEdit::cursorPositionChanged, this, [this] { showCaretPlace(); });
  showTitle();
  showCaretPlace();
  resize(900, 600);
}

void NotepadWindow::buildMenus() {
  QMenu* file = menuBar()->addMenu(QStringLiteral("ファイル(&F)"));
  file->addAction(QStringLiteral("上書き保存(&S)"), QKeySequence(Qt::CTRL | Qt::Key_S), this, [this] { save(); });
  file->addAction(QStringLiteral("名前を付けて保存(&A)..."), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S), this,
                  [this] { saveAs(); });
  file->addSeparator();
  // close() goes through closeEvent(), so leaving by the menu also asks about unsaved changes.
  file->addAction(QStringLiteral("メモ帳の終了(&X)"), this, [this] { close(); });

  QMenu* edit = menuBar()->addMenu(QStringLiteral("編集(&E)"));
  QAction* undo = edit->addAction(QStringLiteral("元に戻す(&U)"), QKeySequence::Undo, edit_, &QPlainTextEdit::undo);
  edit->addSeparator();
  QAction* cut = edit->addAction(QStringLiteral("切り取り(&T)"), QKeySequence::Cut, edit_, &QPlainTextEdit::cut);
  QAction* copy = edit->addAction(QStringLiteral("コピー(&C)"), QKeySequence::Copy, edit_, &QPlainTextEdit::copy);
  edit->addAction(QStringLiteral("貼り付け(&P)"), QKeySequence::Paste, edit_, &QPlainTextEdit::paste);
  QAction* remove = edit->addAction(QStringLiteral("削除(&L)"), this, [this] { edit_->textCursor().removeSelectedText(); });
  remove->setShortcut(QKeySequence::Delete);
  remove->setShortcutContext(Qt::WidgetShortcut);  // the editor's own Delete key deletes a character too
  edit->addSeparator();
  edit->addAction(QStringLiteral("すべて選択(&A)"), QKeySequence::SelectAll, edit_, &QPlainTextEdit::selectAll);
  // These signals report changes only, so the actions must start out matching an empty editor:
  // nothing to undo and nothing selected.
  for (QAction* a : {undo, cut, copy, remove}) a->setEnabled(false);
  connect(edit_, &QPlainTextEdit::undoAvailable, undo, &QAction::setEnabled);
  for (QAction* a : {cut, copy, remove}) connect(edit_, &QPlainTextEdit::copyAvailable, a, &QAction::setEnabled);

  QMenu* format = menuBar()->addMenu(QStringLiteral("書式(&O)"));
  QAction* wrap = format->addAction(QStringLiteral("右端で折り返す(&W)"));
  wrap->setCheckable(true);
  connect(wrap, &QAction::toggled, this, [this](bool on) {
    edit_->setLineWrapMode(on ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
  });
  format->addAction(QStringLiteral("フォント(&F)..."), this, [this] {
    bool chosen = false;
    const QFont font = QFontDialog::getFont(&chosen, edit_->font(), this, QStringLiteral("フォント"));
    if (chosen) edit_->setFont(font);
  });

  QMenu* view = menuBar()->addMenu(QStringLiteral("表示(&V)"));
  QAction* bar = view->addAction(QStringLiteral("ステータス バー(&S)"));
  bar->setCheckable(true);
  // Checked before the signal is connected, so building the menu does not touch the status bar's
  // visibility.
  bar->setChecked(true);
  connect(bar, &QAction::toggled, statusBar(), &QStatusBar::setVisible);

  QMenu* help = menuBar()->addMenu(QStringLiteral("ヘルプ(&H)"));
  help->addAction(QStringLiteral("バージョン情報(&A)"), this, [this] {
    QMessageBox::about(this, QStringLiteral("メモ帳のバージョン情報"), QStringLiteral("メモ帳"));
  });
}

// Both checks throw into the same handler that catches a failed read, so each of these failures
// ends as false. A file of exactly kMaxBytes still passes.
bool NotepadWindow::open(const QString& path) {
  const QFileInfo info(path);
  vb::TextFile file;
  try {
    if (!info.isFile()) throw vb::Error(53, info.filePath());
    if (info.size() > kMaxBytes) throw vb::Error(7, info.filePath());
    file = vb::ReadTextFile(info.absoluteFilePath());
  } catch (const vb::Error&) {
    return false;
  }
  // Members change only from here on, after the read has succeeded; a failed open keeps the
  // earlier text and path.
  path_ = info.absoluteFilePath();
  encoding_ = file.encoding;
  // Lines go back out with the line end the file used (CR LF unless it used another one throughout).
  lineEnd_ = file.text.contains(u"\r\n") ? QStringLiteral("\r\n")
             : file.text.contains(u'\n')  ? QStringLiteral("\n")
             : file.text.contains(u'\r')  ? QStringLiteral("\r")
                                          : QStringLiteral("\r\n");
  edit_->setPlainText(file.text);
  edit_->document()->setModified(false);
  showTitle();
  return true;
}

// Without a path, as before the first successful open, there is nothing to overwrite, so a name is
// asked for.
bool NotepadWindow::save() { return path_.isEmpty() ? saveAs() : writeTo(path_); }

bool NotepadWindow::saveAs() {
  const QString chosen = QFileDialog::getSaveFileName(this, QStringLiteral("名前を付けて保存"), path_,
                                                      QStringLiteral("テキスト文書 (*.txt);;すべてのファイル (*)"));
  // A cancelled dialog gives an empty name, and nothing is written.
  return !chosen.isEmpty() && writeTo(chosen);
}

// On failure the path, encoding and modified flag stay as they were, so the user can try again and
// closing still asks.
bool NotepadWindow::writeTo(const QString& path) {
  QString text = edit_->toPlainText();
  // The editor gives its lines separated by a bare LF whatever the file used: with a CR LF file
  // "a\nb" goes out as "a\r\nb". A file with mixed line ends that held any CR LF is written with
  // CR LF throughout.
  text.replace(u'\n', lineEnd_);
  vb::TextEncoding encoding = encoding_;
  // Encoding and decoding again shows whether code page 932 holds the whole text: a Hangul letter
  // does not come back the same, so the file becomes UTF-8. The new encoding is kept after the
  // write, so later saves stay in UTF-8.
  if (encoding == vb::TextEncoding::Cp932 && vb::DecodeText(vb::EncodeText(text, encoding)).text != text)
    encoding = vb::TextEncoding::Utf8Bom;
  try {
    vb::WriteTextFile(path, text, encoding);
  } catch (const vb::Error&) {
    QMessageBox::warning(this, kProgram, QStringLiteral("ファイル「%1」を保存できませんでした。").arg(path));
    return false;
  }
  path_ = QFileInfo(path).absoluteFilePath();
  encoding_ = encoding;
  edit_->document()->setModified(false);
  // Saving unmodified text under a new name flips no flag, so the title is refreshed here.
  showTitle();
  return true;
}

void NotepadWindow::closeEvent(QCloseEvent* event) {
  if (!edit_->document()->isModified()) return event->accept();
  QMessageBox ask(QMessageBox::NoIcon, kProgram,
                  QStringLiteral("変更内容を %1 に保存しますか?")
                      .arg(path_.isEmpty() ? QStringLiteral("無題") : QDir::toNativeSeparators(path_)),
                  QMessageBox::NoButton, this);
  QPushButton* yes = ask.addButton(QStringLiteral("保存する(&S)"), QMessageBox::AcceptRole);
  QPushButton* no = ask.addButton(QStringLiteral("保存しない(&N)"), QMessageBox::DestructiveRole);
  // As the only button with the reject role, this is also the one Escape picks.
  ask.addButton(QStringLiteral("キャンセル"), QMessageBox::RejectRole);
  ask.setDefaultButton(yes);
  offerBoxes(&ask, false, false);  // framed as the system's message box: its close box only
  ask.exec();
  // save() runs only after the yes button; if it fails or its file dialog is cancelled, the window
  // stays open with the text.
  if (ask.clickedButton() == no || (ask.clickedButton() == yes && save())) return event->accept();
  event->ignore();
}

// For a modified /tmp/report.txt this gives "*report.txt - メモ帳".
void NotepadWindow::showTitle() {
  const QString name = path_.isEmpty() ? QStringLiteral("無題") : QFileInfo(path_).fileName();
  setWindowTitle((edit_->document()->isModified() ? QStringLiteral("*") : QString()) + name + QStringLiteral(" - ") +
                 kProgram);
}

void NotepadWindow::showCaretPlace() {
  const QTextCursor caret = edit_->textCursor();
  place_->setText(QStringLiteral("%1 行、%2 列").arg(caret.blockNumber() + 1).arg(caret.positionInBlock() + 1));
}

}  // namespace win32

// vyx_notepad FILE: shows a text file (a byte-order mark decides UTF-8 or UTF-16, otherwise code page 932) in a
// window of its own, as the system's plain-text editor does for the reports the add-in writes.
#include "platform/scripting/vb_error.h"
#include "platform/scripting/vb_file.h"

#include <QApplication>
#include <QFileInfo>
#include <QFontDatabase>
#include <QMessageBox>
#include <QPlainTextEdit>

namespace {
// Reports are a few KB; a bound keeps a wrong argument (a device, a huge file) from filling the memory.
constexpr qint64 kMaxBytes = 64 * 1024 * 1024;
}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  const QStringList args = app.arguments();
  if (args.size() != 2) {
    QMessageBox::warning(nullptr, QStringLiteral("vyx_notepad"), QStringLiteral("使い方: vyx_notepad ファイル"));
    return 2;
  }
  const QFileInfo info(args.at(1));
  QString text;
  try {
    if (!info.isFile()) throw vb::Error(53, info.filePath());
    if (info.size() > kMaxBytes) throw vb::Error(7, info.filePath());
    text = vb::ReadTextFile(info.absoluteFilePath()).text;
  } catch (const vb::Error&) {
    QMessageBox::warning(nullptr, QStringLiteral("vyx_notepad"),
                         QStringLiteral("ファイル「%1」を読み込めませんでした。").arg(info.filePath()));
    return 1;
  }
  QPlainTextEdit view;
  view.setReadOnly(true);
  view.setLineWrapMode(QPlainTextEdit::NoWrap);
  view.setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  view.setPlainText(text);
  view.setWindowTitle(info.fileName() + QStringLiteral(" - メモ帳"));
  view.resize(900, 600);
  view.show();
  return app.exec();
}

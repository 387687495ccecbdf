// vyx_notepad FILE: shows a text file in the stand-in's plain-text editor, as the system's Notepad does for the
// reports the add-in writes.
#include "platform/win32/notepad/notepad_window.h"

#include <QApplication>
#include <QMessageBox>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  const QStringList args = app.arguments();
  if (args.size() != 2) {
    QMessageBox::warning(nullptr, QStringLiteral("vyx_notepad"), QStringLiteral("使い方: vyx_notepad ファイル"));
    return 2;
  }
  win32::NotepadWindow window;
  if (!window.open(args.at(1))) {
    QMessageBox::warning(nullptr, QStringLiteral("vyx_notepad"),
                         QStringLiteral("ファイル「%1」を読み込めませんでした。").arg(args.at(1)));
    return 1;
  }
  window.show();
  return app.exec();
}

// The add-in's shipped help file for the tests of its help topics and of the F1 key.
#pragma once

#include "platform/win32/shell.h"
#include "ui/framework/frm_shared.h"

#include <QFile>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <optional>

namespace vyxtest {

inline QString shippedHelpFile() { return QStringLiteral(VYX_SOURCE_DIR "/src/addins/acs/seed/Vyx-Help.html"); }

// The text of the shipped help file; empty when it cannot be read.
inline QString shippedHelp() {
  QFile file(shippedHelpFile());
  return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// The address a document handed to the desktop's opener shows: where a page of the help's own sends the viewer on
// (to a section of the help file), that address; else the document itself.
inline QString addressShown(const QString& opened) {
  const QString path = opened.startsWith(QLatin1String("file:")) ? QUrl(opened).toLocalFile() : opened;
  QFile page(path);
  if (!path.endsWith(QLatin1String(".html")) || !page.open(QIODevice::ReadOnly)) return opened;
  const QString text = QString::fromUtf8(page.read(4096));
  const QString mark = QStringLiteral("http-equiv=\"refresh\" content=\"0; url=");
  const qsizetype at = text.indexOf(mark);
  if (at < 0) return opened;
  const qsizetype from = at + mark.size();
  const qsizetype end = text.indexOf(u'"', from);
  if (end < 0) return opened;
  return text.mid(from, end - from).replace(QLatin1String("&amp;"), QLatin1String("&"));
}

// While it lives, the shipped file is the help file and the system's launcher only records the documents the help
// command hands it (in `opened`); the help file and the launcher before come back at its end.
class HelpViewer {
 public:
  HelpViewer() : before_(Frm_Shared::MMn_HlpFl) {
    Frm_Shared::MMn_HlpFl = shippedHelpFile();
    win32::setProcessLauncher([this](const QString&, const QStringList& args, const QString&) -> std::optional<qint64> {
      opened << addressShown(args.value(0));
      return 1;
    });
  }
  ~HelpViewer() {
    win32::setProcessLauncher({});
    Frm_Shared::MMn_HlpFl = before_;
  }
  HelpViewer(const HelpViewer&) = delete;
  HelpViewer& operator=(const HelpViewer&) = delete;

  const QString help = shippedHelp();  // the help file's text
  QStringList opened;

 private:
  QString before_;
};

}  // namespace vyxtest

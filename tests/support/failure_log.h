// The newest failure report of the failure log in a data folder: the place that ended the failure ("Code = ")
// and the call chain below it, outermost place first.
#pragma once

#include <QFile>
#include <QString>
#include <QStringDecoder>
#include <QStringList>

namespace vyxtest {

struct FailureReport {
  QString code;       // empty when the folder holds no report
  QStringList chain;  // outermost first, as the report lists them
};

inline FailureReport newestFailureReport(const QString& dataFolder) {
  FailureReport r;
  QFile file(dataFolder + QStringLiteral("/Logfile.txt"));
  if (!file.open(QIODevice::ReadOnly)) return r;
  const QString text = QStringDecoder("windows-31j").decode(file.readAll());
  const QString codeMark = QStringLiteral("Code = ");
  for (const QString& line : text.split(QStringLiteral("\r\n"))) {
    if (line.startsWith(QString(100, QLatin1Char('-')))) break;  // the older reports follow
    const QString t = line.trimmed();
    if (t.startsWith(codeMark)) {
      r.code = t.mid(codeMark.size());
    } else if (t.startsWith(QStringLiteral("├─ ")) || t.startsWith(QStringLiteral("└─ "))) {
      r.chain << t.mid(3);
    }
  }
  return r;
}

}  // namespace vyxtest

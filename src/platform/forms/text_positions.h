// Character positions of multi-line text boxes, counted as the run time counts them: a line break is two
// characters (CR LF), whereas the Qt document keeps one separator per paragraph.
#pragma once

#include <QString>

class QTextDocument;

namespace vb::forms {

QString documentTextWithCrLf(const QTextDocument& doc);
// CR LF, CR and LF all become one paragraph break of the Qt document.
QString toDocumentText(const QString& text);
int runTimePosition(const QTextDocument& doc, int documentPosition);
// A position that falls between the CR and the LF of a break maps to the end of the line.
int documentPosition(const QTextDocument& doc, int runTimePosition);

}  // namespace vb::forms

// The questions a benchmark's analysis asks (a real project's broken reference asks whether to go on): no window in
// a benchmark, so each is answered as a user who goes on answers it, counted, and said once on the error output.
// Header only: the generator's library stays free of the services.
#pragma once

#include "core/services/srv_links.h"

#include <QHash>
#include <QString>

#include <cstdio>

namespace benchgen {

// How often each question was asked since the answering began, by its text.
inline QHash<QString, int>& askedQuestions() {
  static QHash<QString, int> asked;
  return asked;
}

inline int askedQuestionCount() {
  int n = 0;
  for (int c : askedQuestions()) n += c;
  return n;
}

// From now on the services' message box answers without a window: Yes to a Yes/No question, OK to anything else.
inline void answerQuestionsAsAUserGoingOn() {
  Srv_Links::Start_MHk_MBox = [](qintptr) {};
  Srv_Links::systemMessageBox = [](qintptr, const QString& text, const QString&, int style) {
    const int buttons = style & 0xF;
    const bool yesNo = buttons == 3 || buttons == 4;  // Yes/No/Cancel, Yes/No
    if (askedQuestions()[text]++ == 0) {
      QString line = text;
      line.replace(QLatin1String("\r\n"), QLatin1String(" "));
      std::fprintf(stderr, "asked: %s -> answered %s\n", line.simplified().toUtf8().constData(), yesNo ? "Yes" : "OK");
    }
    return yesNo ? 6 : 1;
  };
}

}  // namespace benchgen

// Helpers shared by the parts of the search engine.
#pragma once

#include "core/analysis/anl_collection.h"
#include "core/services/error_routine.h"
#include "core/services/mod_service.h"
#include "core/services/srv_links.h"
#include "features/search/src_engine.h"

#include <QString>

namespace Src_Eng {

// Candidate numbers by key; keys ignore letter case, as names in the code do.
struct CndKeys : anl::KeyedCol<int> {
  // The definition names the keys begin with: a word that is none of them needs no key looked up.
  anl::KeyedCol<int> names;
  void clear() {
    anl::KeyedCol<int>::clear();
    names.clear();
  }
};

}  // namespace Src_Eng

namespace Src_Eng::src_detail {

inline int Message(const QString& text, int icon, int buttons, int deflt) {
  if (Ui().message) return Ui().message(text, icon, buttons, deflt);
  return Srv_Dsp_Msg(text, icon, buttons, deflt, QStringLiteral("Frm_Search"));
}
inline void DoEvents() {
  if (Ui().doEvents) Ui().doEvents();
}
// After Yes to a question asked during a run: the question's box left the arrow, so the hourglass comes back
// before the window is refreshed and the run goes on.
inline void GoOnUnderTheHourglass() {
  DoEvents();
  Srv_Links::call(Srv_Links::setMousePointer, 11);
  DoEvents();
}
// The colours of the progress bar (&HBBGGRR): RGB(0, 255, 255) while searching, RGB(0, 255, 0) while the usage
// is examined and the result is written.
constexpr unsigned kCyanBar = 0xFFFF00;
constexpr unsigned kGreenBar = 0x00FF00;
inline void Progress(const QString& caption, double fraction, unsigned colour) {
  if (Ui().progress) Ui().progress(caption, fraction, colour);
}
template <class Body>
void EventBoundary(const char* place, Body&& body) {
  Error_Dis_E(QString::fromUtf8(place), std::forward<Body>(body));
}

// The word folded for a text comparison (vb::FoldText), kept for the words of the search.
const QString& FoldedWord(const QString& word);
// Whether the text, folded for a text comparison, holds `folded` (a word so folded, not empty): what
// vb::FoldText(text).text.contains(folded) gives, without folding a text of ASCII characters only.
bool TextHolds(const QString& text, const QString& folded);

// The statement trimmed of blanks.
QString TrimmedStmt();
// The same, without a copy: valid while the statement is unchanged.
QStringView TrimmedStmtView();
// True when the trimmed text begins with an apostrophe.
inline bool IsComment(const QString& trimmed) { return trimmed.startsWith(u'\''); }
// The statement with CR LF replaced by one blank, trimmed (the parser's input).
QString OneLine();
// Raised out of the walk when the expression engine gives up on the pattern over a statement: the module and the
// line where the statement begins. The search stops there and says so.
struct PatternGivenUp {
  QString module;
  int line = 0;
};

// The usage search kinds of the two passes.
inline bool IsUsageKind(int k) {
  return k == 7 || k == 10 || k == 14 || k == 15 || k == 16 || k == 19 || k == 22 || k == 23;
}

}  // namespace Src_Eng::src_detail

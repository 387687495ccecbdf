// Helpers shared by the engine's source files: 1-based position searches with the run time's semantics, and the
// parts of the module that only the engine itself touches.
#pragma once

#include <QString>
#include "platform/scripting/place_guard.h"
#include "platform/vbe/code_lines.h"

#include <QList>
#include <QStringView>

#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace vbe {
class VBComponent;
class VBProject;
}  // namespace vbe

// Ends a function-try-block: records the procedure's place with a detail (the statement, the module) as an error
// passes, at no cost while nothing fails.
#define ANL_FAIL_PLACE(place, detail)             \
  catch (...) {                                   \
    ::vb::PlaceTrail::push(place, 0, (detail));   \
    throw;                                        \
  }

namespace Mod_Ref {

struct MdlEnt;
class ProgressView;
ProgressView* PrgWindow(bool create);
// Chk_Ref_Inf over one line of the normalised code, read in place. MRf_Sentc is left alone unless the line is a
// Dim or Static statement, which is read through it (the result is then true).
bool Chk_Ref_Lin(QStringView line);
void PrgRelease();

namespace detail {

void ResetInternals();

// The word is the literal: sizes first, then the characters, all inline (comparing with a literal through
// QStringView measures the literal at run time).
template <size_t N>
inline bool Is(QStringView w, const char16_t (&lit)[N]) {
  if (w.size() != qsizetype(N - 1)) return false;
  const char16_t* d = w.utf16();
  for (size_t i = 0; i + 1 < N; ++i)
    if (d[i] != lit[i]) return false;
  return true;
}

// The text begins with the literal, compared inline as Is does.
template <size_t N>
inline bool Starts(QStringView w, const char16_t (&lit)[N]) {
  return w.size() >= qsizetype(N - 1) && Is(w.left(qsizetype(N - 1)), lit);
}

// InStr: 1-based position of find in s from start (1-based), 0 when absent.
// The statements are short: an inline search beats the library's search set-up. The first character is looked
// for eight places at a time, as most places hold none.
inline int InStr(int start, const QString& s, QStringView find) {
  if (start < 1) start = 1;
  const qsizetype n = s.size(), m = find.size();
  if (start > n + 1) return 0;
  if (m == 0) return start;
  const char16_t* d = reinterpret_cast<const char16_t*>(s.constData());  // no detach, as utf16() would
  const char16_t* f = find.utf16();
  const char16_t first = f[0];
  const auto matchesAt = [&](qsizetype i) {
    qsizetype k = 1;
    while (k < m && d[i + k] == f[k]) ++k;
    return k == m;
  };
  qsizetype i = start - 1;
#if defined(__SSE2__)
  const __m128i wanted = _mm_set1_epi16(short(first));
  for (; i + 8 <= n; i += 8) {
    unsigned hits = unsigned(
        _mm_movemask_epi8(_mm_cmpeq_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(d + i)), wanted)));
    while (hits != 0) {
      const qsizetype at = i + qsizetype(__builtin_ctz(hits) / 2);
      if (at + m > n) return 0;
      if (matchesAt(at)) return int(at) + 1;
      hits &= hits - 1;  // each character sets two bits
      hits &= hits - 1;
    }
  }
#endif
  for (; i + m <= n; ++i)
    if (d[i] == first && matchesAt(i)) return int(i) + 1;
  return 0;
}
inline int InStr(const QString& s, QStringView find) { return InStr(1, s, find); }
inline int InStrRev(const QString& s, QStringView find) {
  const qsizetype at = s.lastIndexOf(find);
  return at < 0 ? 0 : int(at) + 1;
}
// Mid: from the 1-based start, n characters (all when n < 0).
inline QString Mid(const QString& s, int start, int n = -1) {
  if (start < 1) start = 1;
  if (start > s.size()) return QString();
  return s.mid(start - 1, n);
}
inline QString Left(const QString& s, int n) { return n <= 0 ? QString() : s.left(n); }
// Trims blanks only (not tabs), as the run time's Trim does.
// A free text (a comment, a value, a caption) as a field of a TAB-joined record: a TAB in it becomes a blank, so
// the record keeps its fields when it is read back.
inline QString FieldText(QString s) {
  s.replace(u'\t', u' ');
  return s;
}

inline QString Trim(const QString& s) {
  qsizetype b = 0, e = s.size();
  while (b < e && s[b] == u' ') ++b;
  while (e > b && s[e - 1] == u' ') --e;
  return (b == 0 && e == s.size()) ? s : s.mid(b, e - b);
}
inline QString RTrim(const QString& s) {
  qsizetype e = s.size();
  while (e > 0 && s[e - 1] == u' ') --e;
  return e == s.size() ? s : s.left(e);
}
inline QString LTrim(const QString& s) {
  qsizetype b = 0;
  while (b < s.size() && s[b] == u' ') ++b;
  return b == 0 ? s : s.mid(b);
}
// The word of s from the 1-based start up to the next blank (to the end when there is none).
inline QString WordAt(const QString& s, int start) {
  const int q = InStr(start, s, u" ");
  return q == 0 ? Mid(s, start) : Mid(s, start, q - start);
}
// The n-th (0-based) TAB field of a record, read in place; a null view when the record has fewer fields.
inline QStringView Field(const QString& rec, int n) {
  const char16_t* d = reinterpret_cast<const char16_t*>(rec.constData());
  const qsizetype size = rec.size();
  qsizetype start = 0;
  for (int i = 0; i < n; ++i) {
    while (start < size && d[start] != u'\t') ++start;
    if (start >= size) return QStringView();
    ++start;
  }
  qsizetype end = start;
  while (end < size && d[end] != u'\t') ++end;
  return QStringView(d + start, end - start);
}
// A numeric literal as the tokenizer and the label tests read it: decimal with sign, point and exponent, or
// &H / &O with their digits, optionally with a type suffix.
bool IsNumLit(QStringView s);

// The scope of a statement without scope word from the member holding the work line of the current module:
// "2" in the declarations section, "4" in a procedure. Moves the member registers as the member lookup does.
QString ScopeOfWorkLine();
// The member that holds the line (the host's procedure segmentation): key, kind, start, body and count registers.
void ResolveMember(const vbe::VBComponent* comp, int line);
// True when a component of that name is in the active project and of a type the analysis reads.
bool IsAnalysedComponent(const QString& name);
// The host type of a component is one the analysis reads (by edition): the rule of Chk_Mdl_Typ for a
// component in hand, so that walking the project does not look every name up again.
bool IsAnalysedType(int hostType);
// The module type code of a component (Access document modules "Form_x"/"Report_x" give 81/82 and set
// MRf_HstOb), 0 for none.
int TypeCodeOf(const vbe::VBComponent* comp);
// The active project, or nullptr.
vbe::VBProject* ActiveProject();
// The component of that name in the active project, or nullptr.
vbe::VBComponent* FindComponent(const QString& name);
// The component being read by a pass.
inline vbe::VBComponent* CurComp = nullptr;
// The snapshot of a component's code: all lines joined, trimmed of blanks.
QString SnapshotOf(const vbe::VBComponent* comp);
// The same of a list of lines.
QString JoinSnapshot(const vbe::CodeLines& lines);
// Remembers that the entry of that serial holds the component's code at its present revision, so an unchanged
// module need not be read again by the full comparison.
void RememberSnapshot(const vbe::VBComponent* comp, quint64 serial);
void ClearSnapshotMarks();
// One entry of the member index: a module that has a member of a given key.
struct MemEnt {
  quint64 serial = 0;
  QString mdl, tp, sc;
};
// The modules that have a member of that key, in store order (nullptr when none). Built by the reference pass
// and kept from pass to pass, following the entries that were rebuilt or removed.
const QList<MemEnt>* MemberEntries(const QString& key);
void InvalidateMemberIndex();
// One argument of the member in the registers (MRf_DefNm ...) as Set_Arg_Inf reads it; its kind is "A", its module
// MRf_MdlNm and its line MRf_MemBL.
struct ArgFields {
  QString nm, sc, tp, dm, vl, cm;
};
// Set_Arg_Inf with the arguments' fields handed back instead of records in MRf_ArgCl (which it leaves alone); the
// registers end as Set_Arg_Inf leaves them.
// The module's store entry and component may be given when the caller has them.
void ArgumentFields(std::vector<ArgFields>& fields, const MdlEnt* ent = nullptr, const vbe::VBComponent* comp = nullptr);
// A new identity for an entry built by the definition pass.
quint64 NextSerial();
// Elapsed-time clock of the runs (milliseconds).
qint64 Clock();

}  // namespace detail
}  // namespace Mod_Ref

// The search kinds: the rows of the kinds list with their codes and captions, and the option controls each
// kind offers.
#pragma once

#include <QList>
#include <QString>

namespace Src_Knd {

constexpr int kSeparator = 77;

struct KindRow {
  QString caption;  // as the list shows it, with its leading blank
  int kind = 0;     // the row's item data
};

// The rows in list order; the pattern row only with a pattern engine, the developer rows only in developer mode.
// vb6 words the form-control row for that host.
QList<KindRow> Src_Knd_Rows(bool pattern, bool developer, bool vb6);
// The list position of the procedure-reference row (kind 18).
int Src_Ref_Idx(const QList<KindRow>& rows);

// Which option controls a kind offers.
struct KindOptions {
  bool scopeProcedure = false, scopeOthers = false;  // FOp_Scope 0, and 1 and 2
  bool matchOption = false;                          // FOp_SrcOp
  bool condition = false;                            // FOp_Cond
  bool comparison = false;                           // FOp_CCmp
  bool namesAndComments = false;                     // FCk_MemDs, FCk_ComSc
  bool commentedOut = false;                         // FCk_ComOc
  bool constants = false;                            // FCk_CnsDs
  bool operator==(const KindOptions&) const = default;
};
KindOptions Src_Knd_Opt(int kind);  // the options a search kind offers (scope, match, condition)
// Kinds whose definitions live at module level: they take no procedure scope.
bool Src_Knd_Mdl(int kind);

}  // namespace Src_Knd

// The search window's result views: one slot per view with the conditions it was searched with, its hit list,
// result and flags; the current view, the number of views and the view order; the guard of the option controls.
// Shared code outside the window (the hit colouring, the code-pane selection) reads the current view's slot.
#pragma once

#include "core/services/srv_reset.h"

#include <QString>
#include <QStringList>

#include <array>
#include <vector>

namespace Mod_Search {

constexpr int kSlotCount = 31;  // slot 0 is never a view

struct SrcSlot {
  QString MMn_SVwWd;        // search text
  qint32 MMn_SVwKd = 0;     // search kind
  quint8 MMn_SVwOp = 0;     // match option: 0 partial, 1 whole word, 2 assignment
  quint8 MMn_SVwSc = 0;     // scope: 0 procedure, 1 module, 2 project
  quint8 MMn_SVwCd = 0;     // multi-word condition: 0 every word, 1 any word
  quint8 MMn_SVwCm = 1;     // 1 text comparison, 0 binary
  quint8 MMn_SVwCS = 1;     // comment statements searched
  quint8 MMn_SVwCO = 1;     // commented-out statements searched
  quint8 MMn_SVwMN = 1;     // procedure names shown in the result
  quint8 MMn_SVwCN = 1;     // "定数": a double quote delimits whole words
  QString MMn_SVwCM, MMn_SVwCP;  // caret module and member of the search
  QString MMn_SVwSM, MMn_SVwSP;  // module and member that bound the scope
  QString MMn_SVwEM, MMn_SVwEP;  // module and member of the searched element
  QStringList MMn_SVwCl;    // distinct hit texts of the result (a keyed set: no duplicates)
  QString MMn_SVwPs;        // start position: module TAB member TAB relative line
  qint32 MMn_SVwHt = 0;     // hit statements; 0 = no result
  bool MMn_SVwCh = false;   // the code in scope changed after the search
  bool MMn_SVwRp = false;   // replacement allowed
  bool MMn_SVwUd = false;   // the last replacement can be undone
  QString MMn_SVwTs;        // "YYMMDDHHMMSS" of the search; empty = no search
  QString MMn_SVwRT;        // rich text of the result, kept for copying
  bool MMn_SVwLd = false;   // the view's result controls exist (not changed by a reset)

  // The view's hidden hit list (FLs_Result) and what its result box (FRt_Result) shows.
  QStringList FLs_Result;
  QString FRt_Text;         // plain text of the result box
  QString FRt_MsgWd;        // the word a message in the result box emphasises (the search text of a no-hit note)
  bool FRt_Truncated = false;  // the result box shows only the first items of a larger list
};

inline std::array<SrcSlot, kSlotCount> MMn_SrcSl;  // the search views, 1 to MMn_SrcVC
inline qint32 MMn_SrcVw = 1;   // the current view
inline qint32 MMn_SrcVC = 10;  // number of views
inline bool MMn_SrcGd = false; // the option controls are being set by code

// The current view's slot.
inline SrcSlot& View() { return MMn_SrcSl[size_t(MMn_SrcVw)]; }
// Adds a hit text to the current view's set, once.
void Add_Hit_Txt(const QString& text);

// Every field of a view back to its empty state; the controls-loaded flag stays.
void Rst_Res_Viw(int view);
// The views of a freshly loaded window: count from the setting, every view reset, view 1 current.
void Int_Res_Viw(int count);
// Everything back to its state before the window was first loaded (tests, unload).
void reset();
inline const bool viewsResetAdded = Srv_Reset::add(reset);

}  // namespace Mod_Search

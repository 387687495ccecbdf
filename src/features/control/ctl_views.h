// The views of the control-structure window: 31 slots (slot 0 is never a view) that outlive the window, each with
// the procedure it shows, the display switches it was built with, its line list and rendered text; the current
// view and the number of views. The procedure history itself belongs to the project's histories.
#pragma once

#include "core/services/srv_reset.h"

#include <QString>
#include <QStringList>

#include <array>

namespace Mod_Control {

constexpr int kSlotCount = 31;

struct CtlView {
  quint8 MMn_CVwSt = 0;                          // statement kind 0..3
  quint8 MMn_CVwSc = 0;                          // scope: 0 all, 1 from the selected line
  std::array<quint8, 4> MMn_CVwDC{{1, 1, 1, 1}}; // comment switches
  std::array<bool, 4> MMn_CVwCF{};               // comment kinds found by the last build
  // Switches: project calls count as calls, callee comments, commented-out statements shown, the StOpt2
  // setting, statements without emphasised words kept.
  quint8 MMn_CVwRS = 1, MMn_CVwRC = 1, MMn_CVwCO = 1, MMn_CVwSL = 1, MMn_CVwSO = 0;
  qint32 MMn_CVwLv = 0;                          // deepest level of the procedure
  qint32 MMn_CVwMx = 77;                         // display level of the build; 77 all
  QString MMn_CVwMd, MMn_CVwMm;                  // the procedure
  QString MMn_CVwRT;                             // rendered rich text
  QString MMn_CVwEm = QStringLiteral("\t");      // emphasised words
  QString MMn_CVwBM, MMn_CVwBP;                  // callee of the last accepted click
  QString MMn_CVwTS;                             // "YYMMDDHHMMSS" of the last build; empty = free slot
  quint64 MMn_CVwGn = 0;                         // generation of the analysis stamps at the build
  QString MMn_CVwPS;                             // change record of the procedure at the build
  bool MMn_CVwLd = false;                        // the slot's result box exists (not changed by a reset)
  quint8 MMn_CVwMk = 0;                          // 255: commented-out statements in the procedure (not reset)
  qint32 MMn_CVwNl = 0;                          // caret line of the build (not reset)
  QString MMn_CVwOP;                             // start position: module TAB member TAB relative line (not reset)
  QStringList FLs_Result;                        // the line list: "text TAB line TAB statement line"
};

inline std::array<CtlView, kSlotCount> MMn_CVw;  // the views, 1 to the number of views
inline qint32 MMn_CVwNo = 1;   // the current view
inline qint32 MMn_CVwCt = 10;  // number of views the window keeps (3 to 30)
inline bool MMn_EvtSp = false; // the window is setting its own controls: their handlers do not rebuild

inline CtlView& View() { return MMn_CVw[size_t(MMn_CVwNo)]; }

// The window's own controls set by program for the life of a scope: their handlers do not rebuild.
struct Quiet {
  bool saved = MMn_EvtSp;
  Quiet() { MMn_EvtSp = true; }
  ~Quiet() { MMn_EvtSp = saved; }
  Quiet(const Quiet&) = delete;
  Quiet& operator=(const Quiet&) = delete;
};

// The fields of a slot back to their defaults; the statement kind, blank-line and selection switches from the
// settings as they are now.
void Rst_Res_Viw(int view);
// The number of views the settings ask for, within 3 to 30.
int Viw_Count();
// Puts a procedure at the front of the procedure history (nothing for an empty module name).
void Set_Ctl_His(const QString& module, const QString& member);
// Everything back to its state before the window was first loaded.
void reset();
inline const bool controlResetAdded = Srv_Reset::add(reset);

}  // namespace Mod_Control

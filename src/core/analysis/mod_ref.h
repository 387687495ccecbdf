// The analysis engine's module: the analysis store of the active project, the current-record registers, the state
// of a run and its two passes, and the procedures that build and read the store.
#pragma once

#include "core/analysis/anl_collection.h"
#include "core/services/mod_main.h"
#include "core/services/ref_registers.h"
#include "core/services/srv_reset.h"
#include "platform/vbe/code_lines.h"

#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <utility>
#include <vector>


namespace vbe {
class VBE;
class VBComponent;
}  // namespace vbe

namespace Mod_Ref {

// One module's entry of the store, its parts in the order "Mdl", "Mem", "InV", "Def", "Ctl", "RCd", "CCd".
struct MdlEnt {
  QString Mdl;                     // MdlRec
  anl::KeyedCol<QString> Mem;      // MemRec by member key
  QStringList InV;                 // InVRec, no keys
  QStringList Def;                 // DefRec, no keys
  QStringList Ctl;                 // CtlItm: each word once (letter case ignored), in the order added
  bool HasRCd = false;             // entries loaded from the analysis file carry no normalised code
  QString RCd;                     // RCdTxt
  quint64 Serial = 0;              // identity of this build of the entry (0: not yet given one)

  // CCdTxt, the code snapshot: all lines of the module joined, trimmed of blanks. An entry the analysis builds
  // holds the lines it read, shared with the module (nothing copied), and joins them the first time the text is
  // asked for; most entries are never asked.
  const QString& CCd() const;
  void setCCd(QString text);
  void setCCdLines(vbe::CodeLines lines);
  // Characters the joined text takes (0 while the entry holds the lines).
  qsizetype CCdCapacity() const { return ccd_.capacity(); }

 private:
  mutable QString ccd_;
  mutable vbe::CodeLines ccdLines_;
  mutable bool ccdPending_ = false;  // ccdLines_ not joined yet
};

// One entry of the object-variable class table.
struct CsIRec {
  QString VarNm, MdlNm, VarSc, ClsKd, VarOr;
  QStringList ClsLs;
  bool RplFg = false;
};

// One entry of a call table.
struct RCaEnt {
  QString CalKy;
  QString LinLs;
  QString WrtMk;
};

// The reference cursor of Set_Ref_Fld.
struct RefCur {
  QString FrMdl, FrMem, ToMdl, ToMem, CalLn, LblFg;
  int RecPs = 0;
  int NxtPs = 0;
};

// Progress state of the progress display.
struct PrgSt {
  QString phase;
  int total = 0;
  int count = 0;
  int shownSeconds = 0;
  // what the window shows (kept also while no window exists)
  QString actText, mdlText, timeText;
  double bar = -1;  // bar width as a fraction of the frame, negative while hidden
  unsigned barColour = 0;
};

// The settings the engine reads (the settings record's fields of the same names); the connection copies them
// in, and reads LinSec back after a run.
struct AnlOpt {
  QString ModCC = QStringLiteral("概要：|説明：|処理内容：");
  QString MemCC = QStringLiteral("概要：|説明：|処理内容：");
  int WrdCD = 1;
  QString DelCH = QStringLiteral("*=-/■");
  QString EvtPx = QStringLiteral("Evt_");
  int LinSec = 0;
};

// What the engine asks of the layers above it beyond the shared services' links (Srv_Links): the message hook
// and the project switch of the hook module, and the view states the store reset clears. Each may be left empty.
struct Services {
  std::function<void()> Stop_MHk_Post;          // remove the message hook
  std::function<void()> Ctl_MHk_Prc;            // restart the hook-check timer (reinstalls the hook)
  std::function<bool(bool)> Chk_Prj_Chg;        // project switch check; True when the project changed
  std::function<void()> ResetViewStates;        // remembered view states of the history and definitions windows
};

// The progress window as the engine drives it; the forms layer supplies the real one.
class ProgressView {
 public:
  virtual ~ProgressView() = default;
  virtual void show() = 0;
  virtual void setPhaseText(const QString& text) = 0;
  virtual void setCaption(const QString& text) = 0;
  // width fraction 0..1 of the bar, or a negative value to hide it; colour as 0xRRGGBB
  virtual void setBar(double fraction, unsigned rgb) = 0;
  virtual void setTime(const QString& text) = 0;
  virtual void repaint() = 0;
  // False once the window behind the view has been unloaded by other means (by its name).
  virtual bool alive() const { return true; }
};

// ---- the store ----
inline bool MRf_Live = true;  // false between a release of the store and its next creation
// The store: module name -> its entry (module record, members, definitions, controls).
inline anl::KeyedCol<MdlEnt> MRf_MdlCl;
inline anl::KeyedCol<QString> MRf_AnlQu;  // modules waiting to be analysed (module name -> the same name)
inline anl::KeyedCol<QString> MRf_PrjCl;  // the project's modules seen by the last change check
inline anl::KeyedCol<QString> MRf_RefCl;  // module name -> its reference text
inline QString MRf_PrjRf;  // the reference texts of all modules joined
inline anl::ExactDic<QString> MRf_RIfDc;  // qualified member key -> its call flags
inline anl::KeyedCol<QString> MRf_AdrCl;  // names the reference tokenizer has placed
inline qint32 MRf_MLLen = 9999;  // shortest member-name length in the project
inline qint32 MRf_MHLen = 0;  // longest member-name length in the project
inline QStringList MRf_ArgCl;  // the arguments of the current member, in parameter order
inline QString MRf_UpdTS;  // "YYMMDDHHMMSS" of the last update of the store

// ---- run control ----
inline bool MRf_AnlRn = false;  // a run is in progress
inline bool MRf_CanFg = false;  // the run was cancelled or abandoned; the store has been discarded
inline bool MRf_ReAnl = false;  // a full re-analysis is requested
inline bool MPs_FulCk = false;  // compare every snapshot at the next check (the message hook sets it)
inline bool MRf_PrjCg = false;  // the last change check saw a project switch
inline bool MRf_DelFg = false;  // the last change check removed modules that left the project
inline bool MRf_AnlUp = false;  // the last run analysed something
inline QString MRf_ChgTS;  // "YYMMDDHHMMSS" of the last check that found work
inline qint64 MRf_RunT0 = 0;  // millisecond clock at the start of the run
inline qint64 MRf_AnlMs = 0;  // milliseconds spent in the per-module passes of this run
inline qint64 MRf_LnAll = 0;  // lines of the procedures the definition pass read in this run
inline qint64 MRf_LnCdC = 0;  // their code and comment lines
inline QString MRf_MCmKT, MRf_PCmKT;  // module and member comment keywords of this run, as text
inline QStringList MRf_MCmKL, MRf_PCmKL;  // the same as lists
inline QString MRf_EdtMd, MRf_EdtMm;  // last recorded edit position (the hooks write it)
inline qint32 MRf_EdtLn = 0;  // its line

// ---- registers of the passes beyond the shared ones ----
inline QString MRf_SntCm;  // the trailing comment of the statement being read
inline qint32 MRf_NstLv = 0;  // nesting level at the statement being read
inline bool MRf_MulDf = false;  // the statement declares further names after a comma or colon
// Name, type, dimensions and comment of the Type member being read.
inline QString MRf_TMbNm, MRf_TMbTp, MRf_TMbDm, MRf_TMbCm;
inline QString MRf_EMbNm, MRf_EMbCm;  // name and comment of the Enum member being read
inline qint32 MRf_EMbVl = 0;  // its value
inline qint32 MRf_EnmCt = -1;  // value of the last Enum member read; -1 before the first

// ---- definition pass ----
inline std::unique_ptr<MdlEnt> MRf_EntCl;  // the entry being built; its Mem/InV/Def are the working parts
inline anl::KeyedCol<QString> MRf_CtlCl;  // the control and event words of the module being read
inline QString MRf_RCdTx;  // the normalised code text being built
inline qint32 MRf_RCdPs = 1;  // its next write position (1 = empty)
// Candidates of the module and member comment and the keyword that matched.
inline QString MRf_MCmCd, MRf_MCmKw, MRf_PCmCd, MRf_PCmKw;
inline bool MRf_MCmFx = false, MRf_PCmFx = false;  // the module and member comment are settled
inline qint64 MRf_MdlT0 = 0;  // millisecond clock at the start of the current module
inline QStringList* MRf_DefCl = nullptr;  // where the definition parser appends DefRec (none: nothing stored)
inline QStringList* MRf_InVCl = nullptr;  // where it appends InVRec

// ---- reference pass ----
inline bool MRf_RefCh = false;  // some module's reference text changed in the last analysis; every build clears it
inline QString MRf_WrkMd, MRf_WrkMm;  // module and member whose references are being read
inline std::vector<CsIRec> MRf_CsITb;  // entries from position 1
// Number of base entries (object variables of the store) and of all entries of the class table.
inline qint32 MRf_CsIBs = 0, MRf_CsICt = 0;
inline anl::KeyedCol<QString> MRf_ObjCl;  // names of the object variables in the class table
inline QString MRf_ErrLb;  // label of the current error handler
// Where the reference pass reads: "N" the body, "Y" after an error label.
inline QString MRf_ErrFg = QStringLiteral("N");
inline QString MRf_WthTx;  // the target of the innermost With block
inline QStringList MRf_WthSt;  // grows as deep as the code nests its With blocks
inline qint32 MRf_WthDp = 0;  // depth of the With stack
inline std::vector<RCaEnt> MRf_RCaTN, MRf_RCaTY;  // entries from position 0
inline qint32 MRf_RCaCN = 0, MRf_RCaCY = 0;  // entries in use of the body and after-label call tables
inline bool MRf_RCaYP = false;  // the after-label table holds lines not yet written
inline std::vector<std::pair<QString, QString>> MRf_CalCl;  // the statement's calls: token and callee key

// ---- queries ----
// Definitions tables of the definitions window and of the pop-up, built on demand.
inline QStringList MRf_ValDT, MRf_PopDT;
inline anl::KeyedCol<QString> MRf_TypCl;  // user-defined Type name -> the module that defines it

// ---- progress ----
inline PrgSt MRf_PrgSt;  // the progress state: phase, totals, step
inline bool MRf_PrgSw = false;  // the progress window is shown
inline ProgressView* MMn_PrgFm = nullptr;  // the window while it is loaded

// ---- environment the connection sets ----
inline AnlOpt MRf_Opt;  // the analysis settings the connection hands over
inline QSet<QString> MRf_KWdBn;  // language keywords, compared exactly (the start-up's MMn_KWdBn)

// Everything above back to its state at load (tests call it); the shared registers are reset by their owner.
void reset();
inline const bool analysisResetAdded = Srv_Reset::add(reset);
// The services of the layers above; empty members are skipped.
Services& Svc();
// Adds a window's view-state reset to Svc().ResetViewStates, run after the resets added before it; an owner whose
// reset is there already adds nothing (a feature installed again, as after the add-in is put back as it loads).
void Add_View_Reset(const QString& owner, std::function<void()> reset);
// The progress window maker; without one the progress is kept in MRf_PrgSt only (Use_Frm_GetIf sets the window).
void SetProgressFactory(std::function<std::unique_ptr<ProgressView>()> make);
// Hands the shared services what they call of the engine: the record unpackers and the store reset of the failure
// report. The connection calls it once.
void Install_Links();

// ---- store (store.cpp) ----
void Int_Anl_Res(bool create);  // creates the store (create) or releases it
QString NowStamp();  // "YYMMDDHHMMSS"

// ---- comment capture and literal masking ----
bool Sep_Comment();  // splits the trailing comment off the statement into MRf_SntCm
// A comment text without its leading comment marks and the deletion characters of the settings.
QString Rev_CTx_Fmt(const QString& text);
void Get_Mdl_CTx();  // captures the module comment from the declarations section
void Get_Mem_CTx();  // captures the member comment above or below its header
// Masks the string literals of the statement so that their text is not read as code.
void Rev_Cst_Val(QString& text);

// ---- definition statement parser ----
// Reads a declaration statement into definition records (mode: module level or inside a member).
void Chk_Def_Inf(int mode, const QString& module);
// Reads one declared name: its type, dimensions, value and scope.
void Set_DSc_Inf(const QString& piece, const QString& module, int mode);
void Chk_Typ_Inf();  // reads a member line of a Type block into MRf_TMb*
void Chk_Enm_Inf();  // reads a member line of an Enum block into MRf_EMb* and counts its value
// The type a name's type character gives (% Integer, & Long ...); strips it from the name.
QString Rev_Pic_Val(QString& name);
// Records an object variable of a class or form type (origin "F" a form) for the class table.
void Set_RCk_Inf(const QString& origin);
// "1" for a class or form of the project, "2" for a generic form or object, "" otherwise.
QString Chk_InV_Typ(const QString& type);

// ---- tokenizer and name resolution ----
void Chk_Ref_Inf();  // reads the references of the statement in MRf_Sentc
QString Del_Mod_Idx(const QString& text);  // the text without index parentheses and module qualifiers
// Registers the object variables a statement declares in the class table.
void Chk_Cls_Inf(const QString& sentence, int mode, const QString& module);
// Adds (mode 1) or updates an entry of the class table.
void Set_CsI_Tbl(const QString& name, const QString& module, const QString& kind, const QString& cls, int mode);
// The class table's entry of an object variable visible in the module; empty when none.
CsIRec Chk_CsI_Tbl(const QString& name, const QString& module);
// The token was already registered as a call on this line (body or after-label table).
bool Chk_RCa_Tbl(const QString& token, const QString& lineKey);
void Add_RCa_Tbl(const QString& lineKey);  // registers the line's call in the body or after-label table
void ResetMemberState();   // the member start of the reference pass (error switch, With stack, class table, the
                           // after-label names to resolve again)
void ResetBodyTable();  // empties the body call table
void ResetAfterLabelTable();  // empties the after-label call table
void ResetClassTable();  // empties the class table down to its base entries
void AddBaseEntry(CsIRec rec);      // a base entry of the class table (an object variable of the store)
QList<int>& PendingAfterLabel();    // after-label entries holding lines not yet written

// ---- definition pass ----
void Get_Mdl_Man();  // the definition pass over the modules waiting for analysis
void Get_Mdl_Lop();  // the definition pass over one module: its record, members and definitions
void Get_Mem_Inf();  // reads the module's members: headers, line counts, comments
void Chk_Dec_Inf();  // reads one statement of the declarations section
void Chk_Mem_Inf();  // reads one statement of a member: its header, definitions and metrics
void Chk_Mem_Lin(QStringView stmt);  // counts a code line of a member and follows its nesting
// Updates the declaration count and the nesting of a member for one statement.
void Chk_Metrics(const QString& stmt);

// ---- reference pass ----
void Get_Ref_Man();  // the reference pass over the modules of the project
void Get_Ref_Lop();  // the reference pass over one module: the calls of each member
void Upd_Ref_Inf();  // writes the calls of the member just read into the reference text and the call flags
void Upd_RIf_Dic(const QString& key, int position);  // sets the call flag at position for a member key
// Rebuilds MRf_PrjRf from MRf_RefCl (in collection order); the module texts then share its buffer. The reference
// pass ends with it; loading the analysis file calls it after filling MRf_RefCl.
void Join_Ref_Txt();

// ---- run control ----
bool Get_Pgm_Inf(bool keepHook);  // runs the analysis of what changed; keepHook leaves the message hook installed
bool Chk_Pgm_Inf();  // the change check: queues the modules that changed; true when there is work
bool Chk_Ref_Err();  // true to go on: no reference is broken, or the user chose to continue
QString Get_Mdl_Cod(const QString& module);  // the module's code as one text, as the change check compares it
void Alg_Del_Mdl();  // removes the modules that left the project from the store

// ---- record access and queries ----
void Set_Mdl_Inf(const QString& rec);  // unpacks a module record into the registers
void Set_Mem_Inf(const QString& rec);  // unpacks a member record into the registers
void Set_VCs_Inf(const QString& rec);  // unpacks a definition record (with its module and line) into the registers
void Set_Arg_Inf();  // fills MRf_ArgCl with the arguments of the current member
// Fills the table with the definitions visible from the current member (whole: of the module).
void Set_Def_Tbl(QStringList& table, int mode, bool whole);
// The reference mark of a module or member: called or not, as its call flags say.
QString Set_Ref_Mrk(const QString& module, const QString& member);
bool Set_Ref_Fld(const QString& text, RefCur& cur);  // reads the next reference of a reference text into cur

// ---- progress ----
void Dsp_Anl_Res(const QString& phase, const QString& caption, int total);
void FBt_CanAn_Click();     // the cancel button of the progress window
void Unl_Prg_Frm();         // unload the progress window (run end, project switch, disconnection)
QString Fmt_Elapsed(qint64 seconds);  // "( 1m 5s )", empty for 0

}  // namespace Mod_Ref

// The module's procedures are the system's, called by their names from everywhere.
using Mod_Ref::Int_Anl_Res;
using Mod_Ref::Sep_Comment;
using Mod_Ref::Rev_CTx_Fmt;
using Mod_Ref::Get_Mdl_CTx;
using Mod_Ref::Get_Mem_CTx;
using Mod_Ref::Rev_Cst_Val;
using Mod_Ref::Chk_Def_Inf;
using Mod_Ref::Set_DSc_Inf;
using Mod_Ref::Chk_Typ_Inf;
using Mod_Ref::Chk_Enm_Inf;
using Mod_Ref::Rev_Pic_Val;
using Mod_Ref::Set_RCk_Inf;
using Mod_Ref::Chk_InV_Typ;
using Mod_Ref::Chk_Ref_Inf;
using Mod_Ref::Del_Mod_Idx;
using Mod_Ref::Chk_Cls_Inf;
using Mod_Ref::Set_CsI_Tbl;
using Mod_Ref::Chk_CsI_Tbl;
using Mod_Ref::Chk_RCa_Tbl;
using Mod_Ref::Add_RCa_Tbl;
using Mod_Ref::Get_Mdl_Man;
using Mod_Ref::Get_Mdl_Lop;
using Mod_Ref::Get_Mem_Inf;
using Mod_Ref::Chk_Dec_Inf;
using Mod_Ref::Chk_Mem_Inf;
using Mod_Ref::Chk_Mem_Lin;
using Mod_Ref::Chk_Metrics;
using Mod_Ref::Get_Ref_Man;
using Mod_Ref::Get_Ref_Lop;
using Mod_Ref::Upd_Ref_Inf;
using Mod_Ref::Upd_RIf_Dic;
using Mod_Ref::Get_Pgm_Inf;
using Mod_Ref::Chk_Pgm_Inf;
using Mod_Ref::Chk_Ref_Err;
using Mod_Ref::Get_Mdl_Cod;
using Mod_Ref::Alg_Del_Mdl;
using Mod_Ref::Set_Mdl_Inf;
using Mod_Ref::Set_Mem_Inf;
using Mod_Ref::Set_VCs_Inf;
using Mod_Ref::Set_Arg_Inf;
using Mod_Ref::Set_Def_Tbl;
using Mod_Ref::Set_Ref_Mrk;
using Mod_Ref::Set_Ref_Fld;
using Mod_Ref::Dsp_Anl_Res;

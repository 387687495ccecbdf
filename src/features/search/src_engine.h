// The search engine of the search window: the search start and its checks, the module loop with its pre-test,
// the statement walk, the matchers of every search kind, the hit list and the result text. It runs without a
// window against the host's project model and the analysis store; the window supplies what it shows through
// Src_Ui.
#pragma once

#include "core/services/srv_reset.h"
#include "features/search/src_views.h"
#include "platform/scripting/reg_exp.h"

#include <QImage>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <vector>

namespace Src_Eng {

// The option controls of the window as the search reads them (the window keeps them in step with its controls).
struct SrcCond {
  QString FTx_SrcWd;       // text of the search-word box
  qint32 kindData = 0;     // item data of the selected row of the kinds list
  quint8 op = 0, scope = 0, cond = 0, cmp = 1;
  quint8 comSc = 1, comOc = 1, memDs = 1, cnsDs = 1;
};

// What the search asks of the window. Every member may be left empty: the search then goes on without it.
struct SrcUi {
  // The program's message box; returns the answer (1 OK, 2 Cancel, 6 Yes, 7 No). Default: Srv_Dsp_Msg.
  std::function<int(const QString& text, int icon, int buttons, int deflt)> message;
  std::function<void()> doEvents;                        // let pending window events run
  // Progress panel: caption and bar fraction 0..1 with its colour (&HBBGGRR, as RGB() gives it); a fraction of 0
  // starts a new display, a negative one hides the panel.
  std::function<void(const QString& caption, double fraction, unsigned colour)> progress;
  // The search set an option control by code (scope index, match-option index); the window mirrors it.
  std::function<void(int index)> setScope;
  std::function<void(int index)> setMatchOption;
  std::function<void(const QString& text)> setSearchText;
  // The 16 x 16 picture of an image-list key for the result (module and member icons).
  std::function<QImage(const QString& key)> picture;
  std::function<void()> resultShown;                     // the current view's result text changed
  std::function<void()> chooseView;                      // pick the view slot for a new search
  std::function<void()> recordCondition;                 // keep the condition in the search history
  // The start ended, with or without a search: lay the window out and show the view with the focus.
  std::function<void()> closing;
  // The search paints the scope buttons: all in the window-text colour, the one of the index (when not negative) red.
  std::function<void(int redIndex)> markScope;
  // A search with hits over a module or the project offers "プロシージャ名" whatever the kind's options say.
  std::function<void()> offerProcedureNames;
  // The search ended without a result to show: the keyboard goes to the start button (true) or the search box.
  std::function<void(bool startButton)> focusAfterEnd;
};

SrcUi& Ui();
inline SrcCond FCnd;  // the option controls

// The emphasis words of the hit being reported, TAB-separated (the walk empties them before each statement).
inline QString MRf_EmpWd;

// ---- form-level state of the search (the window's private variables) ----
inline QStringList MMn_SWord;   // the search words (kinds 0, 1, 2, 6, 18) or the pattern as one element (-1)
inline QList<int> MMn_HitFg;    // one found flag per search word
inline QStringList MMn_RepWd;   // words offered for replacement
inline QStringList MMn_HitWd;   // words coloured as hits
inline QString MMn_CalWd = QStringLiteral(" ");  // the called word of a call search
inline QString MMn_WdDlm = QStringLiteral(" ()[]!.:,'\"");  // the characters that end a word
inline vb::RegExp MMn_RegEx;  // the pattern of a pattern search
inline QStringList MMn_PatHt;   // texts a pattern search matched (a keyed set)

inline QString FVl_OneCh;       // the one-character word last asked about
inline bool FVl_EntSk = false;  // swallow the Enter that closes a message
inline bool FVl_FcsRq = false;  // move the focus into the result at the next tick
inline bool FVl_ScpAu = false;  // the scope was chosen automatically
inline bool FVl_ReSrc = false;  // a search repeated by replace or undo
inline qint32 FVl_LstMd = 1;

inline qint32 FVl_MemIx = 0;
inline QString FVl_CalRc;
inline QStringList FVl_ArgLs;
inline std::vector<quint8> FVl_ArgMk;  // index 1..n
inline QString FVl_ArgAs;
inline bool FVl_BlkFg = false;
inline std::array<QString, 11> FVl_WthLs;  // levels 1..10
inline std::array<QString, 11> FVl_WthPd;
inline qint32 FVl_WthDp = 0;
inline qint32 FVl_DirLv = 0;

inline QString FVl_HitMd, FVl_HitMm, FVl_GrpMd, FVl_GrpMm;

// Candidates of the usage kinds: number by key (keys ignore letter case), records in number order, use marks.
struct CndKeys;
CndKeys& FVl_CndKy();  // the candidate keys of the definition search
inline QStringList FVl_CndLs;
inline std::vector<quint8> FVl_CndMk;
inline bool FVl_CndPb = false;

// Everything above back to the state of a freshly loaded window.
void reset();
inline const bool engineResetAdded = Srv_Reset::add(reset);

// ---- the edition's own steps ----
// An edition whose host differs fills these when its add-in installs (the VB6 edition does); left empty, the
// shared steps run. The search feature's install empties them.
struct SrcEdition {
  // The word list of kind 6: the names of the project's form-like components.
  std::function<QStringList()> formNames;
  // The usage matcher of the second pass, in place of the shared Chk_Refer.
  std::function<void()> Chk_Refer;
  // The refresh narrows the scope of a followed word by the module named in front of it.
  bool scopeByQualifier = true;
};
inline SrcEdition Edition;

// Starting a search.
void FBt_Start_Click();
void Src_Start_Proc(int startMode);  // runs the search of the current view (startMode 1: again with its conditions)
// The words of a text search split from the search-box text; the largest word's byte length in code page 932.
QStringList Spl_Src_Wrd(const QString& text, int* maxBytes = nullptr);

// Whether the code under a view changed since its search.
// Marks the current view changed once the code in its scope changed after its search; a changed view allows
// neither replacement nor undo.
void Set_Edt_Inf();

// The main loop and the module pre-test.
void Src_Main();
// The module's code contains one of the search words; false skips the module.
bool Tes_CMd_Fnd(const QString& module);

// The walk over a module's lines.
void Src_Modul(int pass);
void Src_Modul_Lop(int first, int last, int pass);  // searches the module's lines first to last
// The statement that begins on a line of a module, its continuation lines joined by CR LF.
QString Get_Def_Lin(const QString& module, int line);

// Text, word and pattern matching of one line.
void Chk_RegEx();
void Chk_Char();  // matches a text search in the statement
void Chk_Word();  // matches a whole-word search in the statement
void Chk_Comm();  // matches the search in a comment statement
bool Chk_Let_Sta(const QString& text, int position);  // the word at position is the target of an assignment

// The hit list and the result lines.
void Set_Hit_Lst();
// A hit item's fields are TAB-joined, so its line (field 5) holds a TAB of the code as kItemEsc and "t", and
// kItemEsc itself doubled. ItemLine puts a code line into that form, HitLine gives the line back as the code holds it.
inline constexpr QChar kItemEsc = QChar(0x1F);
QString ItemLine(const QString& line);
QString HitLine(const QStringList& fields);
void Set_Res_Lin();  // builds the result lines from the hit list
void Set_Res_Lop(int index);  // writes one result line
void Set_Not_Msg();  // the result text when nothing was found
// The item order of the hit list: whole texts compared ignoring letter case, code order otherwise.
bool Hit_Less(const QString& a, const QString& b);

// Call, With and definition matchers.
void Chk_Call();
void Chk_With();  // matches the target of a With block
void Chk_Value();  // matches a variable's definition
void Chk_Const();  // matches a constant's definition
void Chk_Type();  // matches a Type definition
void Chk_Enum();  // matches an Enum definition
void Chk_Delec();  // matches the conditional-compilation statements (#If ...)

// Usage and reference matchers.
void Chk_ValCs();
void Chk_Refer();  // the usage matcher with the edition's rules
// How the usage matcher reads a statement; the defaults are the shared build's.
struct RefRules {
  // Where the search for the space that ends a With block's target starts (1-based, in " With target ").
  int withTargetEndFrom = 8;
  // The word before is tried with the name even where it is empty (two separators in a row), so that the name
  // alone finds a public definition of a standard or class module before the With object is tried.
  bool previousAfterGap = true;
  // A name after a word is tried as that word's document module's (Form_ or Report_) own.
  bool documentModules = true;
  // A member access ".name" inside a With block is looked up as a member of the With object (the name followed by
  // the object, and no other key); else it is skipped like any word that begins with a punctuation mark.
  bool withMembers = true;
};
// The usage matcher by the given rules; Chk_Refer runs the edition's hook, or this with the defaults.
void Chk_Refer(const RefRules& rules);
void Chk_RfArg();  // marks the current member's arguments that its statements use

// Form-control and error-handler matchers.
void Chk_Form();
void Chk_EErSt();  // matches inconsistent error-handler calls (developer mode)

}  // namespace Src_Eng

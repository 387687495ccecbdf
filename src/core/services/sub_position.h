// Code positions: reading the caret and its member from the code pane into the registers, the line range and
// header line of a member, the selected text, jumps to a line of a member, and whether a member still exists.
#pragma once

#include <QString>

bool Get_ACp_Inf();  // the caret, its module and member; False when it could not be read
bool Get_CML_Inf();  // the member of line MRf_WrkLn in MRf_MdlNm; False for a module the analysis does not handle
bool Get_CMm_Inf();  // the line range of member MRf_MemNm in MRf_MdlNm; True when it exists in the code
void Get_Prc_Pnt();  // MRf_MemSL and the header line MRf_MemHL of the current member
void Chk_Api_Def();  // the Declare statement at MRf_LinNo: MRf_ApiNm (and MRf_MemNm)
// The selected text of the active pane: mode "C" the characters within one line, other modes whole lines.
QString Get_Sel_Chr(const QString& mode);
// The selection registers as whole lines: a selection that ends in column 1 of a later line stops on the line
// before; MRf_SelLC counts the lines.
void Set_Sel_Lns();
// Jumps to a line of member MRf_MemNm of MRf_MdlNm: 0 its definition line, -1 its last line, n its n-th line;
// selects the word (or a search hit) there.
void Set_Prc_Pos(qint32 line, const QString& word);
// Selects the word (or a search hit) on a line of the active pane, or puts the caret at its first non-blank.
void Sel_Acp_AcL(qint32 line, const QString& word);
// Whether the member of a qualified key still exists; mode 1-3 explains a miss with a hint, above 3 without.
bool Chk_Prc_Exs(const QString& key, qint32 mode);
// Removes a leading numeric line label ("10: " or "10 ") from a statement.
void Del_Label(QString& text);

// The host procedure name and kind of a member key ("Value(Let)" -> "Value", 1).
struct Srv_PrcKey {
  QString name;
  int kind = 0;
};
// A member key's name and property kind: 0 none, 1 Let, 2 Set, 3 Get.
Srv_PrcKey Srv_Spl_Key(const QString& memberKey);

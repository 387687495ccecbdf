// The reference relations chart Frm_Chart: for the procedure at the caret, the procedures it calls (call tree),
// the procedures that call it (caller tree), or the procedures of its module that nothing calls, as an owner-drawn
// tree of two-line nodes, with a detail view of the call lines, a history of the roots shown, display editing and
// a copy as text.
#pragma once

#include "features/chart/chart_text.h"
#include "ui/framework/tool_form.h"

#include <QSet>
#include <QString>
#include <QStringList>

#include <memory>

class Cls_Split;
class QPainter;
class QRect;
class QStyleOptionViewItem;

namespace vb::forms {
class ListImage;
class Node;
class TreeView;
class RichTextBox;
}  // namespace vb::forms

// The reference chart: the calls of a member, its callers, or the members nobody calls, as a tree.
class Frm_Chart : public ToolForm {
  Q_OBJECT
 public:
  Frm_Chart();
  ~Frm_Chart() override;

  // --- refresh and modes ---
  void Get_Inform(const QVariant& arg = {}) override;
  void Run_Focus_Timer() override;  // the window's tick
  void FBt_Normal_Click();  // charts the calls of the caret's member
  void FBt_Reverce_Click();  // charts the callers of the caret's member
  void FBt_NoRef_Click();  // charts the members of the caret's module that nobody calls
  void FBt_Node_Click();  // the node pop-up of the selected node
  void FBt_SLine_Click();  // goes back to the position the chart started from
  void FCx_DspLv_Click();  // the display level: rebuilds the chart to that depth
  void FCk_CmpDs_Click();  // compact display on or off: rebuilds the chart
  void FCk_Info_Click();  // shows or hides the reference information pane

  // --- tree builders ---
  void Set_Ref_Tree(int rebuild);
  void Set_Rev_Tree(int rebuild);  // grows the callers' tree (rebuild 0: from the caret's member)
  void Set_NRf_Tree(int rebuild);  // grows the tree of the members nobody calls

  // --- header rows, placeholder, tree events ---
  void Ctl_Cmd_Btn();
  void FTv_Chart_NodeClick(vb::forms::Node& node);  // a node picked with the left button: shows its module or member
  void FTv_Chart_MouseDown(int button, int shift, double x, double y);  // remembers the button pressed on the tree
  // A release on a node: the pop-up for the right button, the code for the left.
  void FTv_Chart_MouseUp(int button, int shift, double x, double y);  // a release beside a node acts on that node's row
  void Dsp_PUp_Mnu(const QString& kind);  // the pop-up menu of the chart ("C") or of the information pane

  // --- display editing ---
  void Sav_Nod_Exp();
  void Set_Nod_Exp();  // expands the nodes remembered in MMn_CrtEx, then forgets them
  void Rev_Nod_Opn(bool open);  // expands (open) or collapses the selected node's subtree
  void Dsp_PUp_Dsp();  // the pop-up over the selected node (or the first one)
  void FMn_Select_Click();  // charts again from the selected node
  void FMn_Expand_Click();  // rebuilds the chart and expands the nodes as they were

  // --- detail view ---
  void Set_Des_Inf(vb::forms::Node* node);
  void FRt_Info_Click();  // a click on a reference in the information pane jumps to its code

  // --- history ---
  void Set_Crt_His(const QString& module, const QString& member);
  void Dsp_DDL_Viw();  // shows the drop-down list of the chart history
  void Set_DDL_Inf();  // charts the entry picked in the drop-down list
  void FMn_LstDl_Click();  // deletes the drop-down list's entries from the picked one on

  // --- copy ---
  void FMn_Copy_Click(int index);
  void FMn_LCopy_Click(int index);  // copies the chart in the format of the menu item
  // The open part of the tree as the plain text a copy puts on the clipboard.
  QString Cpy_Crt_Txt() const;

  // --- layout and lifecycle ---
  void FPc_Base_Resize();

  vb::forms::TreeView& tree() const { return *tree_; }
  vb::forms::RichTextBox& info() const { return *info_; }
  // The line map of the detail view and the jump target a position leads to (tests read them).
  const QStringList& detailLines() const { return FVl_DtlLn; }
  // The reference at the position of the information pane into FVl_Jmp*; false when none.
  bool Upd_FRt_Inf(int position, bool afterBuild);
  QString jumpMember() const { return FVl_JmpMm; }
  int jumpLine() const { return FVl_JmpLn; }
  bool pruned() const { return FVl_PrnFg; }
  // A node as the painter sees it: its texts, the tree's heading module and its comment; *exists tells whether
  // its procedure is still in the code.
  Mod_Chart::Crt_Node nodeInfo(vb::forms::Node& node, bool* exists = nullptr);

 protected:
  void layoutControls() override;

 private:
  void buildControls();
  void Form_Load();
  void Form_KeyUp(int keyCode, int shift);
  void Form_QueryUnload(int& cancel, int mode);
  void Form_Unload();
  void FOb_Split_Resize();
  void paneLayout();
  bool Chk_Dsp_Mem(const QString& button);
  void refresh();  // the body of Get_Inform, under its error routine
  void rebuild(int mode, int flag);

  // tree builders
  void prepareTree(int mode);
  void addModuleNode(const QString& module);
  vb::forms::Node& addMemberRoot(vb::forms::Node& module);
  void noteOrigin();
  // The call tree (direction 1) or the caller tree (direction 2) of the caret's procedure, or again of the chart's
  // own procedure when `rebuild` is not 0.
  void growTree(int direction, int rebuild);
  bool Set_Ref_Info(bool inForest);
  bool Set_Rev_Info();
  bool walk(int direction, bool inForest);
  void putGuide(vb::forms::RichTextBox& box, const QString& message);
  void finishBuild(bool listed, const QString& message, vb::forms::Node* messageParent);
  void Set_Ope_Msg();
  void clearTree();
  bool paintNode(QPainter& p, const QStyleOptionViewItem& option, vb::forms::Node& node);
  // The node's icon, and the box of its label in the row `item` (pixels).
  const vb::forms::ListImage* nodeIcon(vb::forms::Node& node) const;
  QRect labelBox(vb::forms::Node& node, const QRect& item) const;
  // Whether a point of the tree (twips) lies on a node's icon or label rather than beside it on its row.
  bool onLabel(vb::forms::Node& node, double x, double y) const;

  // detail view
  int Set_DIf_Prc();
  int Set_DIf_Ref();
  int headerLine(const QString& module, const QString& member, int nodeIndex, bool callerBlock, const QString& item);
  void lineNumber(int n);
  void clearMarks();
  void putCaveat();

  // copy
  void deliverCopy(const QString& rtf, const QString& plain, int index);

  std::unique_ptr<Cls_Split> FOb_Split;
  vb::forms::TreeView* tree_ = nullptr;
  vb::forms::RichTextBox* info_ = nullptr;

  QString FVl_OrgMd, FVl_OrgMm;
  int FVl_OrgLn = 0;
  bool FVl_FstFg = true;
  bool FVl_BsyFg = false;
  bool FVl_PrnFg = false;
  bool FVl_TglFg = false;
  int FVl_MsBtn = 0;
  int pressSelected_ = 0;  // index of the node selected before the last right press (0: none)
  int FVl_NodNo = 0;
  int FVl_NodHt = 0;
  bool FVl_AcsNw = false;
  bool resizing_ = false;

  QString FVl_FrMdl, FVl_FrMem, FVl_ToMdl, FVl_ToMem, FVl_FrKey, FVl_ToKey;
  int FVl_FrIdx = 0, FVl_ToIdx = 0;
  bool FVl_DtlRf = false;
  QStringList FVl_DtlLn;
  QString FVl_DtlTx;
  QString FVl_JmpMd, FVl_JmpMm;
  int FVl_JmpLn = 0;
  int FVl_ArwSt = 0, FVl_ArwLn = 0;
};

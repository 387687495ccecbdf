// The snippet picker Frm_Snippet: a borderless pop-up beside the caret that shows the snippet folder one level at
// a time under a staircase of breadcrumb boxes, with the parameter inputs of the selected snippet beside the
// list; a confirmed snippet is inserted at the caret and the picker closes.
#pragma once

#include "features/snippets/snp_file.h"
#include "platform/forms/form.h"
#include "ui/framework/control_wrappers.h"

#include <QStringList>

#include <array>
#include <optional>
#include <vector>

namespace vb::forms {
class Label;
class PictureBox;
class TextBox;
class TreeView;
class Node;
}  // namespace vb::forms

// The snippet picker.
class Frm_Snippet : public vb::forms::Form {
  Q_OBJECT
 public:
  Frm_Snippet();
  ~Frm_Snippet() override;

  // Public: the options dialog uses it too.
  static bool Chk_Snp_Fil(const QString& folder) { return Mod_Snp::Chk_Snp_Fil(folder); }

  void FLb_Title_Click(int index);  // goes up to the folder level of the title label
  void FTv_List_NodeClick(vb::forms::Node& node);  // a folder opens, a snippet shows its keyword boxes
  void FTv_List_KeyDown(int& keyCode, int shift);  // moving and opening in the list by key
  void FTv_List_DblClick();  // inserts the snippet once its keywords are filled in
  // Home or Left at the start goes back to the list; Ctrl+Enter inserts.
  void FTx_KeyWd_KeyDown(int index, int& keyCode, int shift);
  // Inserts the selected snippet (parameters checked) and closes the picker.
  void Ins_Code();
  bool Chk_Kwd_Inp() const;  // every keyword box of the snippet is filled in

  vb::forms::TreeView& list() const { return *FTv_List; }
  const QStringList& levels() const { return FVl_LvlLs; }
  const Mod_Snp::SnpRec& snippet() const { return FVl_SnpIt; }
  vb::forms::TextBox& input(int i) const { return *FTx_KeyWd[size_t(i)]; }
  vb::forms::Label& inputLabel(int i) const { return *FLb_KeyWd[size_t(i)]; }
  vb::forms::PictureBox& parameters() const { return *FPc_KeyWd; }
  vb::forms::Label& crumb(int i) const { return *FLb_Title[size_t(i)]; }
  vb::forms::PictureBox& crumbBox(int i) const { return *FPc_Item[size_t(i)]; }

  // Where the picker stands for a caret at (x, y) pixels: right of and below it, pushed back inside the work
  // area but never beyond its left or top edge.
  static QPoint Get_Snp_Pos(QPoint caret, QSize sizePx, QRect work);

 private:
  void Form_Load();
  void Form_Activate();
  void Form_KeyDown(int& keyCode, int shift);
  void Form_Unload();
  bool Chk_Snp_Opt();
  void Set_Tree();
  void Rev_Window();
  void Dsp_Snp_Prm(const QString& fileName);
  void backLevel();
  // Names what the level leaves out: snippet files that could not be read, folders past the walk's bounds.
  void sayLeftOut();
  std::vector<vb::forms::Control*> shownParts() const;  // the boxes, the list and the panel that show
  void cutAway();  // the window's shape: its shown parts only

  std::array<vb::forms::PictureBox*, 8> FPc_Item{};
  std::array<vb::forms::Label*, 8> FLb_Title{};
  std::array<vb::forms::Label*, 10> FLb_KeyWd{};
  std::array<vb::forms::TextBox*, 10> FTx_KeyWd{};
  vb::forms::PictureBox* FPc_List = nullptr;
  vb::forms::PictureBox* FPc_KeyWd = nullptr;
  vb::forms::TreeView* FTv_List = nullptr;
  vb::forms::Label* FLb_CmpLn = nullptr;

  QStringList FVl_LvlLs;
  QString FVl_CurPt;
  std::array<QString, 9> FVl_LvlKy;
  Mod_Snp::SnpRec FVl_SnpIt;
  bool FVl_ActFg = false;
  bool FVl_ArwFg = false;
  bool keyMove_ = false;  // a key that the list handles itself is under way: the row it reaches is handled once
  QStringList unreadable_;  // what kept each left-out snippet file of the level from being read
  QString pastBounds_;       // the level, when the walk below it stopped at its bounds
  float FVl_WinWd = 0, FVl_WinHt = 0;
  Mod_Entry::Wrappers wrappers_;
};

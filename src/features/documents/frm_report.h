// The document window Frm_Report: the project, module and procedure a document describes, the bound
// format-definition document and the report kinds it offers here, each kind's options, and the generation run
// that writes the chosen report into a new or existing .docx.
#pragma once

#include "features/documents/rep_gen.h"
#include "features/documents/rep_template.h"
#include "ui/framework/tool_form.h"

#include <QString>
#include <QStringList>

#include <functional>

// The document window.
class Frm_Report : public ToolForm {
  Q_OBJECT
 public:
  Frm_Report();
  ~Frm_Report() override;

  // Refresh: the project, module and procedure the document describes.
  void Get_Inform(const QVariant& arg = {}) override;
  void Run_Focus_Timer() override;  // the window's tick
  void FBt_OpenDc_Click(int index);  // 0 opens an existing document, 1 a new one after asking
  void FBt_Report_Click();  // writes the chosen report into the document
  void FBt_TplRf_Click();  // chooses the format-definition document
  void FCx_RepKb_Click();  // chooses the report kind and shows its options

  // The bound format-definition document (Opn_Tpl_Doc), with the failure messages when report is set.
  void Opn_Tpl_Doc(const QString& path, bool report);
  // Chooses the target: an existing .docx (Opn_Ext_doc) or the path of a new one (Opn_New_Doc).
  bool Opn_Ext_doc();
  bool Opn_New_Doc();  // opens a new document named after the project in the documents folder; false when it failed
  bool isTemplate(const QString& path);  // refused with a message when it names the format-definition document

  // The window's name of a format-definition document: its file name without its extension.
  static QString templateName(const QString& path);
  // How a generated document is shown; by default the desktop's handler for .docx opens it.
  static std::function<void(const QString&)>& openDocument();

  QString FVl_MdlNm, FVl_MemNm;
  int FVl_TplSt = 0;
  int FVl_RepKd = 0;
  int FVl_RepIx = 0;
  int FVl_TypIx = 0;
  QString FVl_FmtNm;
  QString FVl_TgtPt;        // the target document's path ("" until chosen)
  bool FVl_TgtEx = false;   // the target exists: the report is added to it
  bool FVl_TgtOw = false;   // the target was written by this window (no backup needed)
  const Rep_Template& templ() const { return tpl_; }

 protected:
  void layoutControls() override;

 private:
  void refresh();  // the body of Get_Inform, under its error routine
  void buildControls();
  void Form_Load();
  void Form_KeyUp(int keyCode, int shift);
  bool Form_QueryUnload();
  void Form_Unload();
  void Set_Prj_Inf();
  void Set_Rep_Cmb(int kind);
  void Fit_Obj_Lst();
  void Sav_Opt_Prm();
  void Set_Pgl_Bar(const QString& text);
  void Sav_Frm_Inf();
  void FCk_CPage_Click();
  void Set_Tpl_Ctl();
  Rep_Opts options() const;
  int message(const QString& text, int icon, int buttons, int deflt = 0);
  void showStatus(const QString& text);

  Rep_Template tpl_;
  bool FVl_GetFg = false;
  bool FVl_TplMs = false;
  bool FVl_RunFg = false;
  bool resizing_ = false;
};

// The folder-diff dialog: the files of folder 1 whose namesakes in folder 2 differ, and a compare program of the
// user's choice started with the folders and a chosen file put into its argument list.
#pragma once

#include "platform/forms/form.h"
#include "ui/framework/control_wrappers.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace Mod_Exs {
// A command template split into its program and arguments, honouring the user's quotes, with "%1", "%2" and
// "%F" replaced inside each argument in one pass, so a substituted text is never read again. A value never begins
// an argument with "-", so it is never taken for an option: "-x" goes in as "./-x", the same file. Nothing for a
// template without a program.
struct Command {
  QString program;
  QStringList arguments;
};
// The compare program and its arguments with the folders and the file put in.
std::optional<Command> Exs_Cmd_Args(const QString& commandTemplate, const QString& folder1, const QString& folder2,
                                    const QString& file);
// The names of the plain files of folder 1 whose namesakes in folder 2 hold other text, and the counts of the
// listing: n files in folder 1, i with a namesake; progress is told after each namesake.
struct Check {
  QStringList differing;
  int n = 0, i = 0;
};
// Lists the files that differ between the folders.
Check Chk_Fdr_Dif(const QString& folder1, const QString& folder2,
                  const std::function<void(int i, int n)>& progress = {});
}  // namespace Mod_Exs

// The folder-diff dialog.
class Frm_ExpSrc : public vb::forms::Form {
  Q_OBJECT
 public:
  Frm_ExpSrc();
  ~Frm_ExpSrc() override;

  void FBt_Cancel_Click();  // closes the dialog
  void FBt_Check_Click();  // lists the files that differ between the two folders
  void FBt_FCopy_Click();  // takes folder 1 from the code-diff window's folder
  void FBt_SelCf_Click(int index);  // chooses folder 1 or 2 (index)
  void FBt_Start_Click();  // starts the compare program on the folders and the chosen file
  // The two folders, the command and the file list, as the dialog shows them.
  QString folder(int index) const;
  void setFolder(int index, const QString& path);
  QString command() const;
  void setCommand(const QString& text);

 private:
  bool Chk_Inp_Fld();
  void Form_Load();
  Mod_Entry::Wrappers wrappers_;
};

/*
 * Compares two folders file by file and starts a compare program of the user's choice on them. The
 * functions in Mod_Exs work without the window: one finds the namesakes that differ, the other
 * turns a command template into a program and its argument list. The dialog keeps its working
 * values in its own controls, so the folder labels, the command box and the file list are read
 * back at each click. Form_Load fills them from the tab-separated MMn_ExsPm, and a successful
 * start writes that value anew. A command with "%F" needs a check first, since the check is what
 * fills the file list.
 */
#include "features/history/frm_expsrc.h"

#include "core/services/error_routine.h"
#include "core/services/mod_main.h"
#include "core/services/mod_service.h"
#include "core/services/srv_text.h"
#include "core/store/mod_sysinf.h"
#include "core/store/project_histories.h"
#include "platform/forms/basic_controls.h"
#include "platform/forms/forms_base.h"
#include "platform/forms/picture_box.h"
#include "platform/scripting/path.h"
#include "platform/scripting/vb_error.h"
#include "platform/scripting/vb_string.h"
#include "platform/win32/shell.h"
#include "platform/win32/window_registry.h"
#include "ui/framework/frm_util.h"
#include "ui/framework/mod_apidf.h"
#include "ui/framework/mod_entry.h"
#include "ui/framework/mod_form.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

using namespace vb::forms;

namespace {

const QString kBlanks = QStringLiteral("    ");

void warn(const QString& text) { Srv_Dsp_Msg(text + kBlanks, 3, 0, 0, QStringLiteral("Frm_ExpSrc")); }
void inform(const QString& text) { Srv_Dsp_Msg(text + kBlanks, 4, 0, 0, QStringLiteral("Frm_ExpSrc")); }

// Regular files only (a link counts by what it leads to): a device or a pipe under a file's name would be read for
// ever.
bool isPlainFile(const QFileInfo& info) { return info.exists() && info.isFile(); }

QStringList plainFiles(const QString& folder) {
  // Names as the file system lists them: no sub-folders, no hidden files.
  QStringList names;
  // Unsorted keeps the order the directory yields, and Chk_Fdr_Dif hands the same order on to its
  // list of differing names.
  for (const QFileInfo& info : QDir(folder).entryInfoList(QDir::Files | QDir::NoDotAndDotDot, QDir::Unsorted))
    if (isPlainFile(info)) names << info.fileName();
  return names;
}

// Files up to this size are read whole and compared as text. Larger ones are compared piece by piece as bytes,
// which answers the same (both are read in one code page) without holding them in memory.
constexpr qint64 kWholeText = qint64(64) << 20;

// Compares the sizes first and then pieces of 1 MiB, so no more than one piece of each file is
// held at a time. A file that cannot be opened raises ErrPermission instead of counting as
// different.
bool sameBytes(const QString& path1, const QString& path2) {
  QFile a(path1), b(path2);
  if (!a.open(QIODevice::ReadOnly) || !b.open(QIODevice::ReadOnly)) throw vb::Error(vb::ErrPermission);
  if (a.size() != b.size()) return false;
  constexpr qint64 kPiece = qint64(1) << 20;
  for (;;) {
    const QByteArray x = a.read(kPiece), y = b.read(kPiece);
    // A failed read gives an empty array, just as the end of a file does. Without this test before
    // the comparison, two failed reads would pass for two equal ends.
    if (a.error() != QFileDevice::NoError || b.error() != QFileDevice::NoError) throw vb::Error(vb::ErrDeviceIO);
    if (x != y) return false;
    // The pieces are known to be equal here, so an empty one means that both files have ended.
    if (x.isEmpty()) return true;
  }
}

// One file above 64 MiB is enough to send the pair to sameBytes; at exactly 64 MiB a file is still
// read whole.
bool sameText(const QString& path1, const QString& path2) {
  if (QFileInfo(path1).size() > kWholeText || QFileInfo(path2).size() > kWholeText) return sameBytes(path1, path2);
  QString a, b;
  Srv_RAl_TFl(path1, a);
  Srv_RAl_TFl(path2, b);
  return a == b;
}

}  // namespace

namespace Mod_Exs {

// Splits the template before anything is put in, so a folder with blanks stays a single argument.
// With folders "/a b" and "/c" and the file "m.bas", the template prog -l "%1/%F" %2 gives the
// program prog and the arguments "-l", "/a b/m.bas" and "/c".
std::optional<Command> Exs_Cmd_Args(const QString& commandTemplate, const QString& folder1, const QString& folder2,
                                    const QString& file) {
  QStringList parts = QProcess::splitCommand(commandTemplate);
  if (parts.isEmpty()) return std::nullopt;
  for (QString& part : parts) {
    QString out;
    for (qsizetype i = 0; i < part.size(); ++i) {
      // A "%" at the end of a part or before another character is copied as it stands, so "100%"
      // and "%3" survive. There is no escape: "%%1" gives a "%" followed by folder 1.
      if (part.at(i) == QLatin1Char('%') && i + 1 < part.size()) {
        const QChar c = part.at(i + 1);
        if (c == QLatin1Char('1') || c == QLatin1Char('2') || c == QLatin1Char('F')) {
          const QString value = vb::Trim(c == QLatin1Char('1') ? folder1 : c == QLatin1Char('2') ? folder2 : file);
          // A value that would begin the argument with "-" names the same file relative to the working folder.
          if (out.isEmpty() && value.startsWith(QLatin1Char('-'))) out += QStringLiteral("./");
          out += value;
          // Moves onto the mark's letter; the loop's own step then passes it.
          ++i;
          continue;
        }
      }
      out += part.at(i);
    }
    part = out;
  }
  Command cmd;
  // The program is taken after the replacement, so a mark may stand in the program's place too.
  cmd.program = parts.takeFirst();
  cmd.arguments = parts;
  // A template that begins with "%F" while no file is given ends up here: the first part exists
  // but is empty.
  if (cmd.program.isEmpty()) return std::nullopt;
  return cmd;
}

// Walks the names of folder 1, so a file found only in folder 2 is not counted and one found only
// in folder 1 counts in n alone. With five files in folder 1, three namesakes and one of them
// changed, n is 5, i is 3 and differing holds one name. The progress count can therefore end below
// n.
Check Chk_Fdr_Dif(const QString& folder1, const QString& folder2, const std::function<void(int, int)>& progress) {
  VB_PLACE("Frm_ExpSrc -> Chk_Fdr_Dif");
  Check result;
  const QStringList names = plainFiles(folder1);
  result.n = int(names.size());
  for (const QString& name : names) {
    const QString other = vb::path::Join(folder2, name);
    if (!isPlainFile(QFileInfo(other))) continue;
    ++result.i;
    if (progress) progress(result.i, result.n);
    if (!sameText(vb::path::Join(folder1, name), other)) result.differing << name;
  }
  return result;
}

}  // namespace Mod_Exs

// Creates the controls and connects their events. What depends on measured heights, such as
// centring the captions in their panels, is left to Form_Load, as are the stored folders and
// command.
Frm_ExpSrc::Frm_ExpSrc() : Form(QStringLiteral("Frm_ExpSrc")) {
  setBorderStyle(4);
  setMinButton(false);
  setMaxButton(false);
  setShowInTaskbar(false);
  setKeyPreview(true);
  setCaption(QStringLiteral(" コマンド実行"));
  setHelpContextID(1610);
  // The second folder row ends at 2325 (its "選択" button); below it the margin the rows keep at the left.
  setClientFloor(2325 + 150);
  Move(0, 0, 11460, 2475);
  // Gives every handler the same error handling under its own name. The connections below capture
  // this lambda by value, because it is a local of the constructor and is gone by the time a click
  // arrives.
  const auto handler = [this](const QString& what, std::function<void()> f) {
    Error_Dis_E(QStringLiteral("Frm_ExpSrc -> ") + what, f);
  };
  // With an index the button becomes an element of a control array and must later be looked up by
  // name and index; without one it is looked up by name alone.
  const auto button = [&](const char* name, const char* caption, int x, int y, int w, std::optional<int> index = {}) -> CommandButton& {
    CommandButton& b = index ? addElement<CommandButton>(QString::fromLatin1(name), *index)
                             : add<CommandButton>(QString::fromLatin1(name));
    b.setCaption(QString::fromUtf8(caption));
    b.Move(x, y, w, 375);
    return b;
  };
  const auto panel = [&](const char* name, int x, int y, int w, std::optional<int> index = {}) -> PictureBox& {
    PictureBox& p = index ? addElement<PictureBox>(QString::fromLatin1(name), *index) : add<PictureBox>(QString::fromLatin1(name));
    p.setBorderStyle(0);
    p.setTag(QStringLiteral("NR"));  // stays white through the window's styling
    p.setBackColor(vbRGB(255, 255, 255));
    p.Move(x, y, w, 345);
    return p;
  };
  button("FBt_Start", "コ マ ン ド 実 行 (&R)", 150, 180, 2145).Click.connect([this, handler] { handler(QStringLiteral("FBt_Start_Click"), [this] { FBt_Start_Click(); }); });
  auto& check = button("FBt_Check", "差分のあるファイルを確認", 2445, 210, 2325);
  check.setToolTipText(QStringLiteral("フォルダ１(%1)を基準に差分のあるモジュール名をリストに設定します"));
  check.Click.connect([this, handler] { handler(QStringLiteral("FBt_Check_Click"), [this] { FBt_Check_Click(); }); });
  auto& copy = button("FBt_FCopy", "最終指定フォルダ名を設定", 4875, 210, 2325);
  copy.setToolTipText(QStringLiteral("コード差分表示で最後に指定したフォルダ名をフォルダ１(%1)にコピーします"));
  copy.Click.connect([this, handler] { handler(QStringLiteral("FBt_FCopy_Click"), [this] { FBt_FCopy_Click(); }); });
  auto& guide = add<Label>(QStringLiteral("FLb_Guide"));
  guide.setForeColor(vbRGB(0, 0, 255));
  guide.setAutoSize(true);
  guide.Move(7410, 270);
  auto& cancel = button("FBt_Cancel", "閉じる", 10305, 210, 1005);
  cancel.setCancel(true);
  cancel.Click.connect([this, handler] { handler(QStringLiteral("FBt_Cancel_Click"), [this] { FBt_Cancel_Click(); }); });

  auto& shlIx = panel("FPc_ShlIx", 150, 735, 1125);
  add<Label>(QStringLiteral("FLb_Shell"), &shlIx).setCaption(QStringLiteral("コ マ ン ド"));
  auto& shell = panel("FPc_Shell", 1335, 735, 9960);
  auto& box = add<TextBox>(QStringLiteral("FTx_Shell"), &shell);
  box.setBorderStyle(0);
  box.setMaxLength(200);
  auto& mdlIx = panel("FPc_MdlNm", 150, 1140, 2235);
  add<Label>(QStringLiteral("FLb_MdlNm"), &mdlIx).setCaption(QStringLiteral("ファイル名(%F)"));
  auto& files = add<ComboBox>(QStringLiteral("FCx_MdlNm"));
  files.setStyle(2);
  files.Move(2445, 1140, 8850);
  // The list stays disabled until a check has found differing files; FBt_Check_Click is the place
  // that enables it.
  files.setEnabled(false);
  // Index 0 is folder 1 and the mark "%1", index 1 is folder 2 and "%2". The same index selects
  // the button, the panels and the path label of a row.
  for (int i = 0; i < 2; ++i) {
    const int y = i == 0 ? 1545 : 1950;
    button("FBt_SelCf", "選択", 150, y, 720, i).Click.connect([this, handler, i] {
      handler(QStringLiteral("FBt_SelCf_Click"), [this, i] { FBt_SelCf_Click(i); });
    });
    auto& ix = panel("FPc_ExpIx", 930, y, 1455, i);
    addElement<Label>(QStringLiteral("FLb_ExpIx"), i, &ix).setCaption(i == 0 ? QStringLiteral("フォルダ１(%1)") : QStringLiteral("フォルダ２(%2)"));
    auto& fl = panel("FPc_ExpFl", 2445, y, 8850, i);
    auto& path = addElement<Label>(QStringLiteral("FLb_ExPFl"), i, &fl);
    path.Font().setBold(true);
  }
  // The click handlers are also registered under their names. The lambda keeps the pointer n,
  // which stays valid after the loop because it points to a string literal.
  for (const char* n : {"FBt_Cancel_Click", "FBt_Check_Click", "FBt_FCopy_Click", "FBt_Start_Click"})
    addProcedure(QString::fromLatin1(n), [this, n](const QVariantList&) {
      // A name added to the list above needs its own branch here, since the last else starts the
      // command.
      const QString name = QString::fromLatin1(n);
      if (name == QLatin1String("FBt_Cancel_Click")) FBt_Cancel_Click();
      else if (name == QLatin1String("FBt_Check_Click")) FBt_Check_Click();
      else if (name == QLatin1String("FBt_FCopy_Click")) FBt_FCopy_Click();
      else FBt_Start_Click();
      return QVariant();
    }, 0);
  // A call without an argument chooses folder 1.
  addProcedure(QStringLiteral("FBt_SelCf_Click"), [this](const QVariantList& a) {
    FBt_SelCf_Click(a.isEmpty() ? 0 : a.first().toInt());
    return QVariant();
  });
  Load.connect([this, handler] { handler(QStringLiteral("Form_Load"), [this] { Form_Load(); }); });
  Activate.connect([this] { Mod_Entry::Set_Cmd_Img(this); });
  Resize.connect([this] { Refresh(); });
  KeyUp.connect([this, handler](int& key, int shift) {
    // Shift 2 is Ctrl and 4 is Alt, so either of them with R takes the folder over; further
    // modifiers held at the same time rule it out.
    if (key == 'R' && (shift == 2 || shift == 4)) handler(QStringLiteral("Form_KeyUp"), [this] { FBt_FCopy_Click(); });
  });
  // Alt+R is the dialog's own key, taking the code-diff window's folder, though the run button's caption carries the
  // R: the command runs only by its button.
  setOwnAltLetters(QStringLiteral("R"));
  // Takes back what Form_Load set up: the dialog flag goes down and the wrappers filled by
  // Set_Chk_Col are released.
  Unload.connect([this](int&) {
    Mod_Main::MMn_DlgFg = false;
    wrappers_.clear();
  });
}

Frm_ExpSrc::~Frm_ExpSrc() = default;

// The index must be 0 or 1, the two labels the constructor makes.
QString Frm_ExpSrc::folder(int index) const { return find<Label>(QStringLiteral("FLb_ExPFl"), index)->Caption(); }
void Frm_ExpSrc::setFolder(int index, const QString& path) { find<Label>(QStringLiteral("FLb_ExPFl"), index)->setCaption(path); }
QString Frm_ExpSrc::command() const { return find<TextBox>(QStringLiteral("FTx_Shell"))->Text(); }
void Frm_ExpSrc::setCommand(const QString& text) { find<TextBox>(QStringLiteral("FTx_Shell"))->setText(text); }

// Prepares the dialog each time it loads. The panel heights are settled first, because the
// captions, the command box and the paths are then placed by them.
void Frm_ExpSrc::Form_Load() {
  Mod_Main::MMn_DlgFg = true;
  Mod_Entry::Set_Chk_Col(*this, wrappers_);
  // Makes the window in MMn_VBIWH the owner, which under Win32 keeps the dialog in front of it.
  win32::SetWindowLong(hWnd(), win32::GWL_HWNDPARENT, Mod_Main::MMn_VBIWH);
  const Form* diff = Forms::Find(QStringLiteral("Frm_Diff"));
  Mod_Form::Mov_Frm_Ctr(hWnd(), diff ? diff->hWnd() : Mod_Main::MMn_VBIWH);
  setCaption(QStringLiteral(" コマンド実行"));
  // The file row's caption panel is as high as the drop-down beside it.
  auto* files = find<ComboBox>(QStringLiteral("FCx_MdlNm"));
  auto* mdlIx = find<PictureBox>(QStringLiteral("FPc_MdlNm"));
  mdlIx->Move(mdlIx->Left(), mdlIx->Top(), mdlIx->Width(), files->Height());
  // Captions centred in their panels; boxes and paths 60 twips in, 120 narrower than their panel.
  for (auto [label, index] : {std::pair{"FLb_Shell", -1}, {"FLb_MdlNm", -1}, {"FLb_ExpIx", 0}, {"FLb_ExpIx", 1}}) {
    // Index -1 stands for a label that is not part of a control array.
    Label* l = index < 0 ? find<Label>(QString::fromLatin1(label)) : find<Label>(QString::fromLatin1(label), index);
    l->setAutoSize(true);
    auto* p = dynamic_cast<PictureBox*>(l->Container());
    if (p) frm::centreIn(*l, *p);
  }
  auto* shell = find<PictureBox>(QStringLiteral("FPc_Shell"));
  auto* box = find<TextBox>(QStringLiteral("FTx_Shell"));
  // Half of the height left over goes above the box, which centres it in its panel.
  box->Move(60, (shell->ScaleHeight() - box->Height()) / 2, shell->ScaleWidth() - 120);
  for (int i = 0; i < 2; ++i) {
    auto* fl = find<PictureBox>(QStringLiteral("FPc_ExpFl"), i);
    auto* path = find<Label>(QStringLiteral("FLb_ExPFl"), i);
    path->Move(60, (fl->ScaleHeight() - path->Height()) / 2, fl->ScaleWidth() - 120);
  }
  find<Label>(QStringLiteral("FLb_Guide"))->setCaption(QString());
  const QStringList fields = Mod_Main::MMn_ExsPm.split(QLatin1Char('\t'));
  // The stored value counts only as exactly three fields: folder 1, folder 2 and command. With any
  // other number all three start empty, so a half-read value cannot put a folder into the command
  // box.
  const bool three = !Mod_Main::MMn_ExsPm.isEmpty() && fields.size() == 3;
  setFolder(0, three ? vb::Trim(fields.at(0)) : QString());
  setFolder(1, three ? vb::Trim(fields.at(1)) : QString());
  setCommand(three ? vb::Trim(fields.at(2)) : QString());
  Mod_Entry::Drw_Frame(*files, 0);
  files->setEnabled(false);
}

void Frm_ExpSrc::FBt_Cancel_Click() { Forms::Unload(*this); }

// Does nothing while Frm_Diff is not open. The folder is not compared with folder 2 here;
// FBt_Check_Click refuses equal folders.
void Frm_ExpSrc::FBt_FCopy_Click() {
  const Form* diff = Forms::Find(QStringLiteral("Frm_Diff"));
  if (!diff) return;
  if (auto* label = diff->find<Label>(QStringLiteral("FLb_ValFl"))) setFolder(0, label->Caption());
}

void Frm_ExpSrc::FBt_SelCf_Click(int index) {
  QString start = folder(index);
  // A row without a folder begins at the other row's one: choosing folder 2 for the first time
  // starts at folder 1.
  if (start.isEmpty()) start = !folder(0).isEmpty() ? folder(0) : folder(1);
  const QString chosen = Mod_ApiDf::Get_Folder(this, QStringLiteral("選択対象 ： フォルダ") + QString::number(index + 1),
                                               start, false);
  if (!chosen.isEmpty() && chosen != folder(index)) {
    // With indexes 0 and 1, 1 - index is the other row. The same folder twice is refused and the
    // old choice stays.
    if (chosen == folder(1 - index)) {
      warn(QStringLiteral("同一のフォルダが選択されました。"));
    } else {
      setFolder(index, chosen);
      // The names listed came from the previous pair of folders and no longer hold for the new
      // one.
      find<ComboBox>(QStringLiteral("FCx_MdlNm"))->Clear();
    }
  }
  // Reached after a cancelled choice as well; the list can be used again once a check has found
  // differences.
  find<ComboBox>(QStringLiteral("FCx_MdlNm"))->setEnabled(false);
  Ign_Err([this] { find<TextBox>(QStringLiteral("FTx_Shell"))->SetFocus(); });
  Mod_Entry::Set_Cmd_Img(this);
}

void Frm_ExpSrc::FBt_Check_Click() {
  const QString f1 = folder(0), f2 = folder(1);
  // Both folders must be empty to stop here; a single empty one goes on to its own Chk_Folder
  // test. The early returns work because warn returns nothing, like this handler.
  if (f1.isEmpty() && f2.isEmpty()) return warn(QStringLiteral("フォルダを指定してください。。"));
  if (f1 == f2) return warn(QStringLiteral("同じフォルダが選択されています。"));
  if (!Mod_SysInf::Chk_Folder(f1)) return warn(QStringLiteral("フォルダ１が見つかりません。"));
  if (!Mod_SysInf::Chk_Folder(f2)) return warn(QStringLiteral("フォルダ２が見つかりません。"));
  auto* files = find<ComboBox>(QStringLiteral("FCx_MdlNm"));
  auto* guide = find<Label>(QStringLiteral("FLb_Guide"));
  files->Clear();
  // The callback runs inside the call, while the label exists. Refresh draws the count at once;
  // without it the loop would keep the window from repainting.
  const Mod_Exs::Check result = Mod_Exs::Chk_Fdr_Dif(f1, f2, [guide](int i, int n) {
    guide->setCaption(QStringLiteral("差分を確認しています (%1／%2)").arg(i).arg(n));
    guide->Refresh();
  });
  for (const QString& name : result.differing) files->AddItem(name);
  guide->setCaption(QString());
  QString message;
  // The tests go from the widest cause to the narrowest: no files means no namesakes, and no
  // namesakes means no differences, so another order would name the wrong reason.
  if (result.n == 0)
    message = QStringLiteral("フォルダ１にファイルが登録されていません。");
  else if (result.i == 0)
    message = QStringLiteral("フォルダ２に名前が一致するファイルがありません。");
  else if (result.differing.isEmpty())
    message = QStringLiteral("指定されたフォルダ内に差異のあるファイルはありませんでした。");
  if (!message.isEmpty()) {
    inform(message);
    files->setEnabled(false);
    Ign_Err([this] { find<TextBox>(QStringLiteral("FTx_Shell"))->SetFocus(); });
  } else {
    Mod_ApiDf::MAp_CbLst_Set(*files, *this);
    files->setEnabled(true);
    Ign_Err([files] { files->SetFocus(); });
  }
  // Names are present only when no message was due. Choosing the first one gives "%F" a value
  // straight away.
  if (files->ListCount() > 0) files->setListIndex(0);
}

// Asks for just those values whose marks occur in the command, so a command without marks needs
// neither folder nor file. The first one lacking is reported: for "prog %1 %2" with both folders
// empty that is folder 1.
bool Frm_ExpSrc::Chk_Inp_Fld() {
  VB_PLACE("Frm_ExpSrc -> Chk_Inp_Fld");
  const QString cmd = command();
  QString message;
  if (vb::Trim(cmd).isEmpty())
    message = QStringLiteral("コマンドを指定してください。");
  else if (cmd.contains(QLatin1String("%1")) && folder(0).isEmpty())
    message = QStringLiteral("フォルダ１を指定してください。");
  else if (cmd.contains(QLatin1String("%2")) && folder(1).isEmpty())
    message = QStringLiteral("フォルダ２を指定してください。");
  else if (cmd.contains(QLatin1String("%F")) && find<ComboBox>(QStringLiteral("FCx_MdlNm"))->ListIndex() < 0)
    message = QStringLiteral("ファイル名を選択してください。");
  if (message.isEmpty()) return true;
  warn(message);
  return false;
}

// Checks the input, builds the argument list, asks where the command needs accepting, and then
// starts it. The command and folders are stored after a successful start, so a failed one leaves
// the stored value as it was.
void Frm_ExpSrc::FBt_Start_Click() {
  if (!Chk_Inp_Fld()) return;
  const QString cmd = command();
  auto* files = find<ComboBox>(QStringLiteral("FCx_MdlNm"));
  // The name can be empty only for a command without "%F", since Chk_Inp_Fld has asked for a
  // choice otherwise.
  const QString file = files->ListIndex() >= 0 ? files->List(files->ListIndex()) : QString();
  const auto args = Mod_Exs::Exs_Cmd_Args(cmd, folder(0), folder(1), file);
  const QString folder1 = vb::Trim(folder(0)), folder2 = vb::Trim(folder(1)), typed = vb::Trim(cmd);
  // While a command or folders that came with a shared analysis file stand unaccepted, whatever the dialog holds runs
  // only once this user has seen and accepted exactly that command line, its folders in place: the box keeps only
  // the first 200 characters of a longer command.
  if (Mod_SysInf::MSI_ExsPmForeign && !Mod_SysInf::Chk_Exs_Cmd(typed, folder1, folder2)) {
    // Shows the arguments as the program will get them, each in brackets, so that blanks inside
    // one can be told from the gaps between them: prog [/a b] [/c].
    QString shown = args ? args->program : QString();
    if (args)
      for (const QString& a : args->arguments) shown += QStringLiteral(" [") + a + QLatin1Char(']');
    // 6 is the Yes of a message box; any other answer leaves without starting anything.
    if (Srv_Dsp_Msg(QStringLiteral("このコマンドとフォルダはプロジェクトの解析ファイルから読み込まれました。    |") + shown +
                        QStringLiteral("|実行しますか。"),
                    2, 4, 2, Name()) != 6)
      return;
  }
  std::optional<qint64> started;
  // Cleared first, so that the message below does not show the code of an earlier error.
  Mod_Main::MMn_ErrNo = 0;
  if (args) started = win32::StartProgram(args->program, args->arguments);
  // A command line without a program is an invalid call; a program that does not start was not found.
  if (!started) Mod_Main::MMn_ErrNo = args ? vb::ErrFileNotFound : vb::ErrInvalidCall;
  // A returned 0 counts as a failed start too. The code is shown just where MMn_ErrNo holds one.
  if (!started || *started == 0) {
    QString code;
    if (Mod_Main::MMn_ErrNo != 0) code = QStringLiteral("(Code=%1)    |").arg(Mod_Main::MMn_ErrNo);
    Srv_Dsp_Msg(QStringLiteral("シェルの実行に失敗しました。") + code +
                    QStringLiteral("プログラムがインストールされているか、またパラメータが正しいか確認してください。    |"),
                3, 0, 0, Name());
    return;
  }
  Mod_Main::MMn_ExsPm = Srv_Str_Txt(folder1, folder2, typed);
  // The program is already running at this point, so an acceptance that cannot be stored leads to
  // a message and not to a failure.
  if (!Mod_SysInf::Acc_Exs_Cmd(typed, folder1, folder2))
    Srv_Dsp_Msg(QStringLiteral("実行したコマンドを承認済みとして保存できません。次回も確認します。    "), 3, 0, 0, Name());
  Mod_SysInf::MSI_ExsPmForeign = false;
  Mod_Main::MSI_UpdFg = true;
}

// The settings dialogs: the options window (sixteen pages editing the settings record), the scroll-mouse dialog
// and the version window.
#pragma once

#include "core/store/settings_record.h"
#include "platform/forms/form.h"
#include "ui/framework/control_wrappers.h"

#include <functional>
#include <vector>

namespace vb::forms {
class CheckBox;
class Frame;
class Label;
class TextBox;
class UpDown;
}  // namespace vb::forms

// The options window.
class Frm_Option : public vb::forms::Form {
  Q_OBJECT
 public:
  Frm_Option();
  ~Frm_Option() override;

  // Copies a settings record into the controls; mode 0 (load) also shows the boilerplate folder.
  void Set_Opt_Val(int mode, const store::SysInfRecord& sys, const store::SysPthRecord& paths);
  // Writes the controls into the records.
  void storeControls(store::SysInfRecord& sys, store::SysPthRecord& paths) const;
  bool Chk_Fnc_Opt();  // every number box holds a value in its range; otherwise says which and answers false
  void FBt_Update_Click();  // checks and saves the settings, then closes
  void FBt_Default_Click();  // puts the settings back to their defaults after asking
  void FBt_Cancel_Click();  // closes without saving
  void FBt_Font_Click(int index);  // chooses a font in the font dialog for the sample of the index
  void FBt_StaRf_Click(int index);  // chooses the boilerplate folder (0) or the office programs' folder (1)
  void FBt_StaDf_Click();  // sets the boilerplate folder back to the data folder
  void FLb_FntCl_Click(int index);  // chooses the text colour of a sample
  void FLb_FBClr_Click(int index);  // chooses the background colour of a sample
  void FLx_Menu_Click();  // shows the page picked in the page list
  // The page shown (1-based).
  int currentPage() const;

 private:
  struct Binding {
    std::function<void(const store::SysInfRecord&, const store::SysPthRecord&, int mode)> load;
    std::function<void(store::SysInfRecord&, store::SysPthRecord&)> store;
  };
  // A row of option buttons in a box of their own beside the row's caption.
  struct RowChoice {
    vb::forms::Frame* page;
    vb::forms::Label* caption;
    vb::forms::PictureBox* group;
  };
  class PageBuilder;
  friend class PageBuilder;

  void buildPages();
  void fitRowChoices();
  void Form_Load();
  void Form_Unload();
  void Form_KeyUp(int& keyCode, int shift);
  void colourPicked(vb::forms::Label& sample, bool textColours, int index);
  void windowColourNotice();
  void Chk_UPB_Txt(vb::forms::UpDown& updown, const QString& name);
  bool Chk_UPB_Val(vb::forms::UpDown& updown, int listIndex, const QString& name);
  bool checkStateFolder();
  void setSampleFont(int index, const QString& name, double size, bool bold = false, bool italic = false,
                     bool underline = false, bool strike = false);

  std::vector<vb::forms::Frame*> pages_;
  std::vector<Binding> bindings_;
  std::vector<RowChoice> rowChoices_;
  QString FVl_OrgFd;
  QString fontNames_[3];
  double fontSizes_[3] = {0, 0, 0};
  QSize pageSize_;
  bool loading_ = false;
  int labels_ = 0;
  int groups_ = 0;
  Mod_Entry::Wrappers wrappers_;
};

// The scroll-mouse dialog.
class Frm_Mouse : public vb::forms::Form {
  Q_OBJECT
 public:
  Frm_Mouse();
  ~Frm_Mouse() override;
  void FBt_Setup_Click();  // saves the wheel's step and closes

 private:
  Mod_Entry::Wrappers wrappers_;
};

// The version window.
class Frm_Version : public vb::forms::Form {
  Q_OBJECT
 public:
  Frm_Version();
  ~Frm_Version() override;
  static QString versionText(int major, int minor, int revision);
  void FBt_Cancl_Click();  // closes the window

 private:
  Mod_Entry::Wrappers wrappers_;
};

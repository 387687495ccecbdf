#include "core/services/srv_bars.h"
#include "hook_fixture.h"

#include <QDateTime>
#include "core/services/sub_position.h"

using namespace hooktest;
using namespace win32;

namespace {

class EditRecord : public HookTest {
 protected:
  void SetUp() override {
    HookTest::SetUp();
    Srv_Links::now = [] { return QDateTime(QDate(2026, 3, 4), QTime(5, 6, 7)); };
    Mod_Ref::MRf_EdtMd.clear();
    Mod_Ref::MRf_EdtMm.clear();
    Mod_Ref::MRf_EdtLn = 0;
    Mod_Ref::MRf_AnlQu.clear();
  }
  bool editAt(int line) {
    pane->SetSelection(line, 5, line, 5);
    Get_ACp_Inf();
    return Upd_Edt_Inf();
  }
  static QString stamp(bool module, const QString& key) {
    const auto& col = module ? Mod_Main::MMn_MdlUp : Mod_Main::MMn_PrcUp;
    if (!col) return {};
    const QString* s = col->Find(key);
    return s ? *s : QString();
  }
};

// One record per edited line: a new module gets a module stamp (absolute line) and is queued, a new line of the
// member a member stamp (line relative to the member's start).
TEST_F(EditRecord, StampsFollowModuleMemberAndLine) {
  EXPECT_TRUE(editAt(6));
  EXPECT_EQ(stamp(true, QStringLiteral("Module1")), QStringLiteral("26030405060700006Module1"));
  EXPECT_EQ(stamp(false, QStringLiteral("Module1.Calc")), QStringLiteral("26030405060700004Module1.Calc"));
  EXPECT_TRUE(Mod_Ref::MRf_AnlQu.contains(QStringLiteral("Module1")));
  EXPECT_TRUE(Mod_Main::MSI_UpdFg);
  EXPECT_EQ(Mod_Ref::MRf_UpdTS, QStringLiteral("260304050607"));

  Srv_Links::now = [] { return QDateTime(QDate(2026, 3, 4), QTime(9, 0, 0)); };
  EXPECT_FALSE(editAt(6));  // the same line again
  EXPECT_TRUE(editAt(7));
  EXPECT_EQ(stamp(true, QStringLiteral("Module1")), QStringLiteral("26030405060700006Module1"));  // unchanged
  EXPECT_EQ(stamp(false, QStringLiteral("Module1.Calc")), QStringLiteral("26030409000000005Module1.Calc"));
  EXPECT_EQ(Mod_Main::MMn_PrcHs->Count(), 1);

  // While another project is active nothing is stamped, but the module is still queued.
  Mod_Ref::MRf_AnlQu.clear();
  Mod_Ref::MRf_EdtMd.clear();
  Mod_Ref::MRf_PrjNm = QStringLiteral("other");
  Mod_Main::MMn_MdlUp.reset();
  EXPECT_TRUE(editAt(11));
  EXPECT_EQ(stamp(true, QStringLiteral("Module1")), QString());
  EXPECT_TRUE(Mod_Ref::MRf_AnlQu.contains(QStringLiteral("Module1")));
}

// The first edit in a second module is recorded whole (module stamp, member stamp, queue) even when its member key
// and line are those of the edit before.
TEST_F(EditRecord, ASecondModuleIsRecordedAlsoAtTheSameMemberAndLine) {
  EXPECT_TRUE(editAt(1));  // Module1, declarations section, line 1
  vbe::CodePane* other = vbe_->ActiveVBProject()->VBComponents().Item(QStringLiteral("Class1"))->CodeModule()->CodePane();
  other->Show();
  other->SetSelection(1, 3, 1, 3);
  win32::WindowRegistry::instance().setCaption(
      ide, QStringLiteral("Microsoft Visual Basic for Applications - db1.accdb - [Class1 (コード)]"));
  win32::WindowRegistry::instance().setCaption(code, other->Window()->Caption());
  Get_ACp_Inf();
  ASSERT_EQ(Mod_Ref::MRf_MdlNm, QStringLiteral("Class1"));
  ASSERT_EQ(Mod_Ref::MRf_MemNm, Mod_Ref::MRf_EdtMm);
  ASSERT_EQ(Mod_Ref::MRf_LinNo, Mod_Ref::MRf_EdtLn);
  EXPECT_TRUE(Upd_Edt_Inf());
  EXPECT_EQ(stamp(true, QStringLiteral("Class1")), QStringLiteral("26030405060700001Class1"));
  EXPECT_EQ(stamp(false, QStringLiteral("Class1.%Declare")), QStringLiteral("26030405060700001Class1.%Declare"));
  EXPECT_TRUE(Mod_Ref::MRf_AnlQu.contains(QStringLiteral("Class1")));
}

TEST(CodeKeys, TypingAndCaretKeysCountOthersDoNot) {
  for (int vk : {8, 9, 13, 32, 46, 33, 40, 48, 57, 65, 90, 96, 111, 186, 229, 230}) EXPECT_TRUE(Chk_Key_Cod(vk)) << vk;
  for (int vk : {16, 17, 18, 27, 45, 112, 123, 231, 255, 0}) EXPECT_FALSE(Chk_Key_Cod(vk)) << vk;
}

// The context menu's reference item is on exactly for a member that others call; right-button chords keep the
// host's context menu off.
TEST_F(HookTest, ContextMenuFollowsTheCallersOfTheCaretMember) {
  vbe::CodeModule* cls = vbe_->ActiveVBProject()->VBComponents().Item(QStringLiteral("Class1"))->CodeModule();
  cls->InsertLines(cls->CountOfLines() + 1, QStringLiteral("Public Sub UseIt()\r\n    Module1.Calc 1\r\nEnd Sub"));
  for (const char* k : {"Public", "Private", "Sub", "Function", "End", "Dim", "As", "Long", "Option", "Explicit"})
    Mod_Ref::MRf_KWdBn.insert(QLatin1String(k));
  ASSERT_TRUE(::Get_Pgm_Inf(true));
  FakeBar bar(codeWindowCaptions());
  Mod_Main::MMn_CBrCW = &bar;
  pane->SetSelection(6, 5, 6, 5);  // in Calc, which Class1 calls
  post(code, WM_RBUTTONDOWN);
  EXPECT_TRUE(bar.enabled);
  post(code, WM_RBUTTONUP);
  EXPECT_TRUE(bar.at("参照文...(&2)").enabled);
  pane->SetSelection(11, 5, 11, 5);  // in Helper, called by nobody
  post(code, WM_RBUTTONDOWN);
  post(code, WM_RBUTTONUP);
  EXPECT_FALSE(bar.at("参照文...(&2)").enabled);
  // A left press turns the host's menu off; a right press while the left is held keeps it off.
  post(code, WM_LBUTTONDOWN);
  EXPECT_FALSE(bar.enabled);
  post(code, WM_RBUTTONDOWN);
  EXPECT_FALSE(bar.enabled);
  post(code, WM_RBUTTONUP);
  post(code, WM_LBUTTONUP);
  // The left button let go with no other held gives the host's menu back, for the menu key and Shift+F10 too;
  // let go while the right is still held, it stays off so that the chord's right release opens no menu.
  EXPECT_TRUE(bar.enabled);
  post(code, WM_LBUTTONDOWN);
  post(code, WM_RBUTTONDOWN);
  post(code, WM_LBUTTONUP);
  EXPECT_FALSE(bar.enabled);
  post(code, WM_RBUTTONUP);
  Mod_Main::MMn_CBrCW = nullptr;
  Mod_Ref::MRf_KWdBn.clear();
}

// The right click writes the reference item (and the outline and chart items) only: a menu from which the user or
// another add-in removed other items opens without a failure report, and the visibility of the items stays as
// the user left it.
TEST_F(HookTest, ContextMenuWritesOnlyItsOwnItemsWhateverElseTheMenuHolds) {
  vbe::CodeModule* cls = vbe_->ActiveVBProject()->VBComponents().Item(QStringLiteral("Class1"))->CodeModule();
  cls->InsertLines(cls->CountOfLines() + 1, QStringLiteral("Public Sub UseIt()\r\n    Module1.Calc 1\r\nEnd Sub"));
  for (const char* k : {"Public", "Private", "Sub", "Function", "End", "Dim", "As", "Long", "Option", "Explicit"})
    Mod_Ref::MRf_KWdBn.insert(QLatin1String(k));
  ASSERT_TRUE(::Get_Pgm_Inf(true));
  Mod_Main::MMn_SnpEn = true;
  struct Case {
    const char* what;
    QStringList removed;
  };
  const Case cases[] = {
      {"without the change-history item", {QStringLiteral("変更履歴...(&5)")}},
      {"without the search, other-functions and snippet items",
       {QStringLiteral("検索...(&1)"), QStringLiteral("その他の機能...(&7)"), QStringLiteral("スニペットの挿入...(&0)")}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QStringList captions = codeWindowCaptions();
    captions.prepend(QStringLiteral("スニペットの挿入...(&0)"));
    for (const QString& r : c.removed) captions.removeAll(r);
    FakeBar bar(captions);  // every item hidden, as the user may have left it
    Mod_Main::MMn_CBrCW = &bar;
    for (const auto& [line, called] : {std::pair{6, true}, std::pair{11, false}}) {
      pane->SetSelection(line, 5, line, 5);
      take();
      post(code, WM_RBUTTONDOWN);
      post(code, WM_RBUTTONUP);
      for (const QString& said : take()) EXPECT_FALSE(said.startsWith(QLatin1String("msg"))) << said.toStdString();
      EXPECT_EQ(bar.at("参照文...(&2)").enabled, called) << line;
      EXPECT_TRUE(bar.at("コード制御構造...(&3)").enabled) << line;
      EXPECT_TRUE(bar.at("参照関係...(&4)").enabled) << line;
      for (const QString& caption : captions) EXPECT_FALSE(bar.control(caption)->Visible()) << caption.toStdString();
    }
  }
  Mod_Main::MMn_CBrCW = nullptr;
  Mod_Ref::MRf_KWdBn.clear();
}

}  // namespace

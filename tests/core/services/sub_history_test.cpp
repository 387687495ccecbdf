/*
 * Checks the history of visited members and the caret jumps that belong to it. Tests place a caret
 * in a fake IDE, call a registration or jump function and read back shared global state: the
 * history in Mod_Main::MMn_PrcHs, the update stamps, and the registers MRf_MdlNm and MRf_MemNm. A
 * history item is a five-digit line counted from the member's first line, then module, dot and
 * member. Registration needs MRf_PrjNm to agree with the project in the window caption, so the
 * fixture sets both before a test body runs.
 */
#include "ide_fixture.h"

#include "core/services/sub_history.h"

using namespace Mod_Ref;

class HistoryTest : public IdeTest {
 protected:
  // The caption and MRf_PrjNm both say db1. With a different name in MRf_PrjNm, registration and
  // stamp access are refused, and most expectations below would meet an empty history.
  void SetUp() override {
    IdeTest::SetUp();
    Mod_Sub::srv_reset();
    MRf_PrjNm = QStringLiteral("db1");
    setCaption(caption(QStringLiteral("[Module1 (コード)]")));
  }
  // The collection counts from 1, and its pointer can still be null when nothing has been
  // registered; that reads as an empty list.
  QStringList history() const {
    QStringList items;
    if (Mod_Main::MMn_PrcHs)
      for (int i = 1; i <= Mod_Main::MMn_PrcHs->Count(); ++i) items << Mod_Main::MMn_PrcHs->Item(i);
    return items;
  }
};

TEST_F(HistoryTest, RegistrationKeepsOneItemPerMemberNewestFirst) {
  struct Step {
    int caretLine;
    QStringList expected;
  };
  const Step steps[] = {
      {22, {"00007Module1.Calc"}},
      {22, {"00007Module1.Calc"}},                         // same member and line: nothing new
      {10, {"00006Module1.Value(Get)", "00007Module1.Calc"}},
      {30, {"00015Module1.Calc", "00006Module1.Value(Get)"}},  // the member's item moves to the front
      // The same place as an item further back, but not the last registration: it comes to the front again.
      {10, {"00006Module1.Value(Get)", "00015Module1.Calc"}},
  };
  for (const Step& s : steps) {
    caretAt(s.caretLine);
    Set_Sif_Inf();
    EXPECT_EQ(history(), s.expected) << s.caretLine;
  }
  EXPECT_TRUE(Mod_Main::MSI_UpdFg);
  EXPECT_TRUE(Mod_Main::MMn_HisFg);
}

// Without a separator, AB with c and A with Bc would both give the key ABc, and the second
// registration would push out the first. The dot keeps AB.c and A.Bc apart.
TEST_F(HistoryTest, MembersWhoseNamesRunTogetherKeepTheirOwnEntries) {
  auto& comps = ide->ActiveVBProject()->VBComponents();
  comps.Add(vbe::vbext_ct_StdModule, QStringLiteral("AB"), {QStringLiteral("Sub c()"), QStringLiteral("End Sub")});
  comps.Add(vbe::vbext_ct_StdModule, QStringLiteral("A"), {QStringLiteral("Sub Bc()"), QStringLiteral("End Sub")});
  for (const char* m : {"AB", "A"}) {
    setCaption(caption(QStringLiteral("[%1 (コード)]").arg(QString::fromLatin1(m))));
    comps.Item(QString::fromLatin1(m))->CodeModule()->CodePane()->SetSelection(1, 1, 1, 1);
    Set_Sif_Inf();
  }
  EXPECT_EQ(history(), (QStringList{"00001A.Bc", "00001AB.c"}));
  EXPECT_EQ(Srv_His_Key(QStringLiteral("AB"), QStringLiteral("c")), QStringLiteral("AB.c"));
}

TEST_F(HistoryTest, AnEntryLoadedUnderAnOlderKeyIsReplacedNotDoubled) {
  Mod_Main::MMn_PrcHs = std::make_unique<vb::KeyedCollection<QString>>();
  Mod_Main::MMn_PrcHs->Add(QStringLiteral("00003Module1.Calc"), QStringLiteral("Module1Calc"));
  Mod_Main::MMn_PrcHs->Add(QStringLiteral("00001Class1.%Declare"), QStringLiteral("Class1%Declare"));
  caretAt(22);
  Set_Sif_Inf();
  EXPECT_EQ(history(), (QStringList{"00007Module1.Calc", "00001Class1.%Declare"}));
}

TEST_F(HistoryTest, NothingIsRegisteredForAProjectWhoseStoreIsNotLoaded) {
  MRf_PrjNm = QStringLiteral("other");
  caretAt(22);
  Set_Sif_Inf();
  EXPECT_TRUE(history().isEmpty());
  EXPECT_FALSE(Mod_Main::MSI_UpdFg);
  QString item = QStringLiteral("x");
  // First argument 2 puts a stamp and 1 gets one. For a project that is not loaded both fail and
  // leave the caller's text as it was, whereas a get that finds no stamp in a loaded project
  // empties it.
  EXPECT_FALSE(Prc_Upd_Inf(2, 1, QStringLiteral("Module1"), item));
  EXPECT_FALSE(Prc_Upd_Inf(1, 1, QStringLiteral("Module1"), item));
  EXPECT_EQ(item, QStringLiteral("x"));
}

// The module and member registers come back to what the caller had (its record unpacked again only as far as it
// differs from the caret's); a caller without a current module keeps the caret's registers.
TEST_F(HistoryTest, TheCallersCurrentRecordComesBack) {
  struct Case {
    const char* name;
    const char* module;
    const char* member;
    // The unpack calls expected, in order: the module's before the member's, and none for a part
    // that already equals the caret's.
    QStringList unpacked;
    const char* moduleAfter;
    const char* memberAfter;
  } const cases[] = {
      {"another module", "Class1", "%Declare", {"Mdl:Class1", "Mem:Class1.%Declare"}, "Class1", "%Declare"},
      {"the caret's module, another member", "Module1", "Value(Get)", {"Mem:Module1.Value(Get)"}, "Module1",
       "Value(Get)"},
      {"the caret's own member", "Module1", "Calc", {}, "Module1", "Calc"},
      {"no current module", "", "Value(Get)", {}, "Module1", "Calc"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QStringList unpacked;
    // The hooks read the registers at the moment of the call, so the recorded text also proves
    // that the names were put back before the unpacking started.
    Srv_Links::Set_Mdl_Fld = [&] { unpacked << QStringLiteral("Mdl:") + MRf_MdlNm; };
    Srv_Links::Set_Mem_Fld = [&] { unpacked << QStringLiteral("Mem:") + MRf_MdlNm + QLatin1Char('.') + MRf_MemNm; };
    MRf_MdlNm = QString::fromUtf8(c.module);
    MRf_MemNm = QString::fromUtf8(c.member);
    caretAt(22);
    Set_Sif_Inf();
    EXPECT_EQ(MRf_MdlNm, QString::fromUtf8(c.moduleAfter));
    EXPECT_EQ(MRf_MemNm, QString::fromUtf8(c.memberAfter));
    EXPECT_EQ(MRf_LinNo, 22);
    EXPECT_EQ(unpacked, c.unpacked);
  }
}

// A caret that lies before the member's first line (the member registers kept from an earlier read, as a module
// the analysis does not handle leaves them) registers nothing.
TEST_F(HistoryTest, ACaretBeforeItsMembersFirstLineRegistersNothing) {
  auto* form = ide->ActiveVBProject()->VBComponents().Add(vbe::vbext_ct_VBForm, QStringLiteral("Form1"));
  form->CodeModule()->InsertLines(1, QStringLiteral("Sub Click()\r\nEnd Sub"));
  caretAt(40);
  ASSERT_TRUE(Get_ACp_Inf());  // Calc: its first line is 16
  vbe::CodePane* formPane = form->CodeModule()->CodePane();
  formPane->Show();
  setCaption(caption(QStringLiteral("[Form1 (コード)]")));
  for (const int line : {1, 2}) {
    SCOPED_TRACE(line);
    formPane->SetSelection(line, 1, line, 1);
    Set_Sif_Inf();
    EXPECT_TRUE(history().isEmpty());
    EXPECT_FALSE(Mod_Main::MSI_UpdFg);
  }
}

TEST_F(HistoryTest, UpdateStampsPutAtTheEndAndGetByKey) {
  // A stamp is twelve digits, a five-digit line and the name. Jumps to the last changed line read
  // the five digits in the middle.
  QString a = QStringLiteral("260101120000" "00003" "Module1");
  QString b = QStringLiteral("260101120500" "00009" "Class1");
  QString a2 = QStringLiteral("260101121000" "00004" "Module1");
  EXPECT_TRUE(Prc_Upd_Inf(2, 1, QStringLiteral("Module1"), a));
  EXPECT_TRUE(Prc_Upd_Inf(2, 1, QStringLiteral("Class1"), b));
  // The key ignores case, so module1 replaces the Module1 stamp. The count stays 2 and the new
  // stamp goes to the end, behind Class1.
  EXPECT_TRUE(Prc_Upd_Inf(2, 1, QStringLiteral("module1"), a2));
  ASSERT_EQ(Mod_Main::MMn_MdlUp->Count(), 2);
  EXPECT_EQ(Mod_Main::MMn_MdlUp->Item(2), a2);
  QString got;
  EXPECT_TRUE(Prc_Upd_Inf(1, 1, QStringLiteral("Class1"), got));
  EXPECT_EQ(got, b);
  // Second argument 2 selects the member stamps, which are kept apart from the module stamps put
  // above. The failed get must also clear the Class1 text still in the variable.
  EXPECT_FALSE(Prc_Upd_Inf(1, 2, QStringLiteral("Module1.Calc"), got));
  EXPECT_TRUE(got.isEmpty());
}

TEST_F(HistoryTest, MovingInsideTheCurrentMember) {
  struct Case {
    const char* name;
    int mode;
    QString stamp;  // member stamp of Module1.Calc, "" for none
    int expectedLine;
  };
  const Case cases[] = {
      {"definition line", 1, "", 18},
      {"last changed line", 2, "26010112000000012Module1.Calc", 27},
      {"no stamp: the caret stays", 2, "", 40},
      {"last line", 3, "", 71},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Mod_Main::MMn_PrcUp.reset();
    if (!c.stamp.isEmpty()) {
      QString item = c.stamp;
      Prc_Upd_Inf(2, 2, QStringLiteral("Module1.Calc"), item);
    }
    pane->setTopLine(30);
    caretAt(40);
    Mov_Prc_His(qint16(c.mode));
    EXPECT_EQ(pane->GetSelection().startLine, c.expectedLine);
  }
}

TEST_F(HistoryTest, MovingNeedsCodeBeingEditedAndAKnownModeAndRefreshesTheCommands) {
  std::vector<bool> refreshes;
  Srv_Links::Set_Obj_Btn = [&](bool byModule) { refreshes.push_back(byModule); };
  pane->setTopLine(30);
  caretAt(40);
  Mov_Prc_His(4);  // no such mode: nothing moves
  EXPECT_EQ(pane->GetSelection().startLine, 40);
  // An unknown mode moves nothing but still refreshes the commands once. The two refusals below
  // return without a refresh.
  EXPECT_EQ(refreshes, std::vector<bool>{true});

  win32::WindowSpec spec;
  spec.className = QStringLiteral("OMain");
  const win32::HWND host = win32::WindowRegistry::instance().registerWindow(spec);
  // The window must be known as the host. Some other program's window in front of the IDE does not
  // end code editing.
  Mod_Main::MMn_HstWH = host;
  win32::WindowRegistry::instance().activate(host);  // the host in front: no code is being edited
  refreshes.clear();
  Mov_Prc_His(1);
  EXPECT_EQ(pane->GetSelection().startLine, 40);
  EXPECT_TRUE(refreshes.empty());

  // Brings the IDE to the front again, so that the missing code pane is the one reason left for
  // the refusal.
  win32::WindowRegistry::instance().activate(mainWindow);
  ide->setActiveCodePane(nullptr);  // no active code pane
  Mov_Prc_His(3);
  EXPECT_EQ(pane->GetSelection().startLine, 40);
  EXPECT_TRUE(refreshes.empty());
}

// Chk_SLine returns true when the caret has left the stored place. An empty record counts as not
// away, so there is nothing to go back to.
TEST_F(HistoryTest, AStoredPositionIsAwayWhenModuleMemberOrLineDiffer) {
  caretAt(20);  // line 5 of Calc
  struct Case {
    const char* name;
    QString record;
    bool away;
  } const cases[] = {
      {"the same place", Srv_Str_Txt(QStringLiteral("Module1"), QStringLiteral("Calc"), 5), false},
      {"another line", Srv_Str_Txt(QStringLiteral("Module1"), QStringLiteral("Calc"), 6), true},
      {"another member", Srv_Str_Txt(QStringLiteral("Module1"), QStringLiteral("Value(Get)"), 5), true},
      {"another module", Srv_Str_Txt(QStringLiteral("Class1"), QStringLiteral("Calc"), 5), true},
      {"no stored position", QString(), false},
  };
  for (const Case& c : cases) EXPECT_EQ(Chk_SLine(c.record), c.away) << c.name;
}

TEST_F(HistoryTest, ManualRegistrationRefreshesTheHistoryWindowAndShowsTheNotice) {
  int rebuilt = 0, notices = 0, refreshes = 0;
  Srv_Links::Frm_Move_Set_MovLs = [&] { ++rebuilt; };
  Srv_Links::Frm_SetHs = [&](const QString&) {
    ++notices;
    // Checked inside the hook because the kind must already be 0 when the notice is raised.
    EXPECT_EQ(Mod_Main::MMn_NtcKd, 0);
  };
  Srv_Links::Set_Obj_Btn = [&](bool byModule) {
    ++refreshes;
    EXPECT_TRUE(byModule);
  };
  // The settings hook captures this by reference, so setting it to 0 later switches the notice off
  // without a new hook.
  int dspHs = 1;
  Srv_Links::sysInf = [&] {
    Srv_SysInf s;
    s.DspHs = dspHs;
    return s;
  };
  Mod_Main::MMn_TolFm = QStringLiteral("Frm_Move");
  caretAt(22);
  Add_SIf_His();
  Add_SIf_His();  // unchanged position: the notice still shows
  EXPECT_EQ(history().size(), 1);
  EXPECT_EQ(rebuilt, 2);
  EXPECT_EQ(notices, 2);
  dspHs = 0;
  Add_SIf_His();
  EXPECT_EQ(notices, 2);
  EXPECT_EQ(refreshes, 3);
}

TEST_F(HistoryTest, StoredPositionLeadsBackWhileItsMemberExists) {
  const QString record = Srv_Str_Txt(QStringLiteral("Module1"), QStringLiteral("Calc"), 5);
  caretAt(20);
  EXPECT_FALSE(Chk_SLine(record));
  EXPECT_FALSE(Chk_SLine(QString()));
  caretAt(40);
  EXPECT_TRUE(Chk_SLine(record));
  Bak_SLine(record);
  EXPECT_EQ(pane->GetSelection().startLine, 20);

  caretAt(40);
  // No member has this name, so there is no first line to count from and the caret stays at 40.
  Bak_SLine(Srv_Str_Txt(QStringLiteral("Module1"), QStringLiteral("Renamed"), 5));
  EXPECT_EQ(pane->GetSelection().startLine, 40);
  Bak_SLine(QString());
  EXPECT_EQ(pane->GetSelection().startLine, 40);
}

// The whole analysis of a small project: records, normalised code, references and marks.
#include "anl_fixture.h"

#include "core/analysis/mod_sub_store.h"

using namespace Mod_Ref;

namespace {

// Loads the same four modules, read from exported fixture files, before each test. Module1's Main
// calls Tally in Module2 and reaches Run and Refresh of the two classes through object variables,
// so one project exercises plain calls, typed objects and nested With blocks. The expected strings
// below depend on the exact lines of those files: adding a line to one shifts the recorded
// numbers.
class PriceImport : public anltest::AnlTest {
 protected:
  void SetUp() override {
    AnlTest::SetUp();
    Use(testproject::make({
        {QStringLiteral("Module1"), vbe::vbext_ct_StdModule, anltest::Fixture(QStringLiteral("price_import_module1.bas"))},
        {QStringLiteral("Module2"), vbe::vbext_ct_StdModule, anltest::Fixture(QStringLiteral("price_import_module2.bas"))},
        {QStringLiteral("Class1"), vbe::vbext_ct_ClassModule, anltest::Fixture(QStringLiteral("price_import_class1.cls"))},
        {QStringLiteral("Class2"), vbe::vbext_ct_ClassModule, anltest::Fixture(QStringLiteral("price_import_class2.cls"))},
    }));
  }
};

TEST_F(PriceImport, BuildsTheModuleEntry) {
  ASSERT_TRUE(Get_Pgm_Inf(false));
  const MdlEnt& m1 = Entry(QStringLiteral("Module1"));
  EXPECT_EQ(m1.Mdl, QStringLiteral("Module1\t1\tPrice import\t"));
  // The key order is checked too: the Declare comes before the "%Declare" entry, which stands for
  // the declarations section as if it were a member, and the procedures follow in source order.
  EXPECT_EQ(MemKeys(m1), (QStringList{QStringLiteral("GetTickCount"), QStringLiteral("%Declare"),
                                      QStringLiteral("Main"), QStringLiteral("cmdOK_Click")}));
  // The Declare takes the last comment line above it; the member comment comes from its keyword block.
  EXPECT_EQ(*m1.Mem.find(QStringLiteral("GetTickCount")),
            QStringLiteral("GetTickCount\tModule1\t4\t1\t2\t概要：Price import\t4\t0\t0\t0"));
  EXPECT_EQ(*m1.Mem.find(QStringLiteral("%Declare")), QStringLiteral("%Declare\tModule1\t\t\t\t\t1\t16\t1\t0\t0\t0"));
  // Looked up as "main" on purpose: member keys ignore case, while the item keeps the spelling of
  // the code. The keys of MRf_RIfDc, tested further down, are exact.
  EXPECT_EQ(*m1.Mem.find(QStringLiteral("main")), QStringLiteral("Main\tModule1\t1\t1\t\tEntry point\t18\t20\t2\t0\t2\t1"));
  EXPECT_EQ(*m1.Mem.find(QStringLiteral("cmdOK_Click")), QStringLiteral("cmdOK_Click\tModule1\t0\t2\t\t\t40\t2\t0\t0\t0\t0"));
  // Holds gObj alone. The other records with scope 1 in Def are the enum Colors and the event
  // Changed, which are no variables, and the variables a, b, m and n have scope 2.
  EXPECT_EQ(m1.InV, QStringList{QStringLiteral("gObj\tModule1\t1\t1\tV\tClass1")});
  EXPECT_EQ(m1.Def, (QStringList{
                        QStringLiteral("MAX_ITEMS\t2\t6\tLong\t\t100\tlimit\tModule1\t3"),
                        QStringLiteral("POINTAPI\t2\t8\tType\t\t\t\tModule1\t5"),
                        QStringLiteral("Colors\t1\tN\tEnum\t\t\t\tModule1\t8"),
                        QStringLiteral("a\t2\t5\tVariant\t\t\t\tModule1\t13"),
                        QStringLiteral("b\t2\t5\tString\t\t\t\tModule1\t13"),
                        QStringLiteral("m\t2\t5\tInteger\t(1To10,2)\t\t\tModule1\t14"),
                        QStringLiteral("n\t2\t5\tInteger\t\t\t\tModule1\t14"),
                        QStringLiteral("mTimer\t2\t9\tTimer\t\t\t\tModule1\t15"),
                        QStringLiteral("Changed\t1\tE\tEvent\t\t(ByVal Value As Long)\t\tModule1\t16"),
                        QStringLiteral("gObj\t1\tV\tClass1\t\t\t\tModule1\t17"),
                    }));
  EXPECT_TRUE(m1.Ctl.contains(QStringLiteral("mTimer")));
  EXPECT_EQ(m1.Ctl.count(QStringLiteral("Current")), 1);
  EXPECT_EQ(m1.RCd, QStringLiteral("#Main\r\n00004Dim obj As Object\r\n00005On Error GoTo ErrH\r\n00006Call Tally(1, 2)\r\n"
                                   "00007x = \"?????\"\r\n00007y = Tally(3, 4)\r\n00008Set obj = New Class2\r\n"
                                   "00009obj.Run\r\n00010With gObj\r\n00011.Run\r\n00012With .Child\r\n00013.Refresh\r\n"
                                   "00014End With\r\n00015End With\r\n00016For i = 1 To 3\r\n"
                                   "00017If i > 1 Then Tally 1, 2\r\n00020ErrH:\r\n00021Tally 0, 0\r\n#cmdOK_Click\r\n"));
  // The lines of the module are run together with no break between them, so "==" meets "Option
  // Explicit" directly.
  EXPECT_TRUE(m1.CCd().startsWith(QStringLiteral("'== 概要：Price import ==Option Explicit")));
  EXPECT_TRUE(m1.CCd().endsWith(QStringLiteral("Private Sub cmdOK_Click()End Sub")));
  EXPECT_EQ(Entry(QStringLiteral("Module2")).Mdl, QStringLiteral("Module2\t1\tTallies two numbers\t"));
}

TEST_F(PriceImport, RecordsTheCallsAndMarks) {
  ASSERT_TRUE(Get_Pgm_Inf(false));
  EXPECT_EQ(*MRf_RefCl.find(QStringLiteral("Module1")),
            QStringLiteral("%Module1.Main#Module2.Tally|00006 00007 00017N%Module1.Main#Class2.Run|00009N"
                           "%Module1.Main#Class1.Run|00011N%Module1.Main#Class1.Refresh|00013N"
                           "%Module1.Main#Module2.Tally|00021Y"));
  // A module that calls nothing still has an entry, holding an empty text.
  EXPECT_EQ(*MRf_RefCl.find(QStringLiteral("Module2")), QString());
  EXPECT_EQ(*MRf_RefCl.find(QStringLiteral("Class1")), QStringLiteral("%Class1.Run#Class1.Refresh|00003N"));
  QString joined;
  for (const auto& s : MRf_RefCl) joined += s.item;
  EXPECT_EQ(MRf_PrjRf, joined);
  // The module texts share the joined text's buffer; changing either leaves the other as it was.
  const QString before = MRf_PrjRf;
  // Appending must detach this string from the shared buffer. Were it to write in place, the
  // joined text would change with it.
  MRf_RefCl.find(QStringLiteral("Class1"))->append(QStringLiteral("%x"));
  EXPECT_EQ(MRf_PrjRf, before);
  MRf_PrjRf.replace(0, 1, u'#');
  MRf_PrjRf.clear();
  EXPECT_TRUE(MRf_RefCl.find(QStringLiteral("Module1"))->startsWith(QStringLiteral("%Module1.Main#")));
  EXPECT_EQ(*MRf_RefCl.find(QStringLiteral("Class1")), QStringLiteral("%Class1.Run#Class1.Refresh|00003N%x"));
  // Rebuilds the joined text, just cleared, from the module texts. It ends in "%x" because no
  // module after Class1 adds any text.
  Join_Ref_Txt();
  EXPECT_TRUE(MRf_PrjRf.endsWith(QStringLiteral("%x")));
  // Two characters follow the name: the first is 1 when the member calls others, the second is 1
  // when it is called, and a dash means no. Class1.Run is called by Main and calls Refresh, hence
  // 11.
  const std::pair<QString, QString> marks[] = {
      {QStringLiteral("Module1.Main"), QStringLiteral("Module1.Main1-")},
      {QStringLiteral("Module2.Tally"), QStringLiteral("Module2.Tally-1")},
      {QStringLiteral("Class1.Run"), QStringLiteral("Class1.Run11")},
      {QStringLiteral("Class1.Refresh"), QStringLiteral("Class1.Refresh-1")},
      {QStringLiteral("Class2.Run"), QStringLiteral("Class2.Run-1")},
  };
  for (const auto& [key, item] : marks) {
    ASSERT_NE(MRf_RIfDc.find(key), nullptr) << key.toStdString();
    EXPECT_EQ(*MRf_RIfDc.find(key), item);
  }
  EXPECT_EQ(MRf_RIfDc.find(QStringLiteral("module1.Main")), nullptr);  // dictionary keys are exact
  // The down arrow marks a member that calls, the up arrow one that is called. A full-width blank
  // takes the place of a missing down arrow, so the up arrow keeps its column. The key may also
  // come whole in the first argument with the second empty, and a member without a record gives an
  // empty string.
  EXPECT_EQ(Set_Ref_Mrk(QStringLiteral("Module1"), QStringLiteral("Main")), QStringLiteral("↓"));
  EXPECT_EQ(Set_Ref_Mrk(QStringLiteral("Module2"), QStringLiteral("Tally")), QStringLiteral("　↑"));
  EXPECT_EQ(Set_Ref_Mrk(QStringLiteral("Class1.Run"), QString()), QStringLiteral("↓↑"));
  EXPECT_EQ(Set_Ref_Mrk(QStringLiteral("Module1"), QStringLiteral("cmdOK_Click")), QString());
  EXPECT_EQ(MRf_MLLen, 3);  // "Run"
  EXPECT_EQ(MRf_MHLen, 12);  // "GetTickCount"
}

TEST_F(PriceImport, AnalysingAgainGivesTheSameEntryAtTheEnd) {
  ASSERT_TRUE(Get_Pgm_Inf(false));
  // A copy, not a reference: the second run replaces the entry and moves it to the end, so a
  // reference could not show the earlier state.
  const MdlEnt before = Entry(QStringLiteral("Module1"));
  MRf_AnlQu.add(QStringLiteral("Module1"), QStringLiteral("Module1"));
  // Set beforehand, so that the false expected below proves the run itself cleared the flag.
  MRf_RefCh = true;
  EXPECT_TRUE(Get_Pgm_Inf(false));
  EXPECT_EQ(MRf_MdlCl.keyAt(MRf_MdlCl.count() - 1), QStringLiteral("Module1"));
  const MdlEnt& after = Entry(QStringLiteral("Module1"));
  EXPECT_EQ(after.Mdl, before.Mdl);
  EXPECT_EQ(after.Def, before.Def);
  EXPECT_EQ(after.RCd, before.RCd);
  EXPECT_FALSE(MRf_RefCh);  // the calls did not change
  EXPECT_FALSE(Get_Pgm_Inf(false));  // nothing queued now
  EXPECT_FALSE(MRf_AnlUp);
}

// Names all longer than "%Declare", a callee reached only after the error label, and a module that calls nothing.
class LongNames : public anltest::AnlTest {};

TEST_F(LongNames, ReferencePassFlagsTextsAndNameLengths) {
  Use(testproject::make({
      {QStringLiteral("Alpha"), vbe::vbext_ct_StdModule,
       QStringLiteral("Public Sub StartWork()\nOn Error GoTo HandleErr\nExit Sub\nHandleErr:\nCleanupAll\nEnd Sub\n"
                      "Public Sub CleanupAll()\nEnd Sub\n")},
      {QStringLiteral("Bravo"), vbe::vbext_ct_StdModule, QStringLiteral("Public Sub DoesNothing()\nEnd Sub\n")},
  }));
  ASSERT_TRUE(Get_Pgm_Inf(false));
  EXPECT_TRUE(MRf_RefCh);  // every module was read for the first time
  // The "%Declare" entry counts in the shortest length even where the module declares nothing; the
  // shortest real name here, StartWork, has 9 letters.
  EXPECT_EQ(MRf_MLLen, 8);  // "%Declare"
  EXPECT_EQ(MRf_MHLen, 11);  // "DoesNothing"
  // CleanupAll is called on the fifth line, below HandleErr, so its only record ends in Y.
  EXPECT_EQ(*MRf_RefCl.find(QStringLiteral("Alpha")), QStringLiteral("%Alpha.StartWork#Alpha.CleanupAll|00005Y"));
  ASSERT_NE(MRf_RefCl.find(QStringLiteral("Bravo")), nullptr);
  EXPECT_TRUE(MRf_RefCl.find(QStringLiteral("Bravo"))->isEmpty());
  ASSERT_NE(MRf_RIfDc.find(QStringLiteral("Alpha.CleanupAll")), nullptr);
  EXPECT_EQ(*MRf_RIfDc.find(QStringLiteral("Alpha.CleanupAll")), QStringLiteral("Alpha.CleanupAll-1"));
  EXPECT_EQ(*MRf_RIfDc.find(QStringLiteral("Alpha.StartWork")), QStringLiteral("Alpha.StartWork1-"));
  // A member that neither calls nor is called gets no mark record at all.
  EXPECT_EQ(MRf_RIfDc.find(QStringLiteral("Bravo.DoesNothing")), nullptr);

  MRf_AnlQu.add(QStringLiteral("Bravo"), QStringLiteral("Bravo"));
  ASSERT_TRUE(Get_Pgm_Inf(false));
  EXPECT_FALSE(MRf_RefCh);  // read again with the same (no) calls
}

}  // namespace

#include "platform/vbe/exported_source.h"

namespace {

// The bundled sample projects, loaded from their exported files, analyse completely.
TEST(SampleProjects, EveryAnalysableModuleGetsAnEntry) {
  struct Case {
    QString path, hostKind;
  };
  const Case cases[] = {{QStringLiteral(VYX_SOURCE_DIR "/samples/access"), QStringLiteral("Access")},
                        {QStringLiteral(VYX_SOURCE_DIR "/samples/vb6/SalesMgr.vbp"), QStringLiteral("VB6")}};
  for (const Case& c : cases) {
    // These tests have no fixture and the analysis state is global, so each project must start
    // from a reset.
    Mod_Main::reset();
    Mod_Ref::srv_reset();
    Mod_Ref::reset();
    vbe::LoadResult loaded = vbe::loadProject(c.path);
    ASSERT_TRUE(loaded.project) << c.path.toStdString();
    vbe::VBE v;
    vbe::VBProject* p = v.VBProjects().Add(std::move(loaded.project));
    v.setActiveVBProject(p);
    Mod_Main::MMn_VBEOb = &v;
    Mod_Main::MMn_HstKd = c.hostKind;
    ASSERT_TRUE(Get_Pgm_Inf(false)) << c.path.toStdString();
    int analysable = 0, withProcedures = 0;
    for (const auto& comp : p->VBComponents()) {
      const int t = comp->Type();
      const bool vb6 = c.hostKind == u"VB6";
      // The host decides which component types count: 1, 2 and 11 do in both, 5, 6, 8 and 9 only
      // in VB6, 3 and 100 only elsewhere.
      if (vb6 ? (t == 1 || t == 2 || t == 5 || t == 6 || t == 8 || t == 9 || t == 11)
              : (t == 1 || t == 2 || t == 3 || t == 11 || t == 100)) {
        ++analysable;
        const MdlEnt* e = MRf_MdlCl.find(comp->Name());
        ASSERT_NE(e, nullptr) << comp->Name().toStdString();
        // More than one, because "%Declare" alone already makes one member.
        if (e->Mem.count() > 1) ++withProcedures;
      }
    }
    // Equality also catches an entry made for a component that should have been passed over.
    EXPECT_EQ(MRf_MdlCl.count(), analysable) << c.path.toStdString();
    EXPECT_GT(withProcedures, 0);
    EXPECT_FALSE(MRf_PrjRf.isEmpty()) << c.path.toStdString();
    if (c.hostKind == u"Access") {
      const MdlEnt* form = MRf_MdlCl.find(QStringLiteral("Form_受注入力"));
      ASSERT_NE(form, nullptr);
      EXPECT_EQ(form->Mdl.section(u'\t', 1, 1), QStringLiteral("81"));
      EXPECT_EQ(form->Mdl.section(u'\t', 3, 3), QStringLiteral("受注入力"));
    }
    EXPECT_FALSE(Get_Pgm_Inf(false));
    // v ends with this pass of the loop, so the global pointer to it must be cleared first.
    Mod_Main::MMn_VBEOb = nullptr;
    Mod_Ref::reset();
  }
}

}  // namespace

// A TAB typed into a comment or a text of the code is a blank in the records, whose fields TABs part: the module is
// analysed, and every field stays where it belongs.
class TabsInTheCode : public anltest::AnlTest {};

TEST_F(TabsInTheCode, AreBlanksInTheRecordsAndTheAnalysisGoesThrough) {
  Use(testproject::make({{QStringLiteral("Module1"), vbe::vbext_ct_StdModule,
                          QStringLiteral("' 概要：Tab\tmodule\r\n"
                                         "Option Explicit\r\n"
                                         "Const LIMIT As String = \"a\tb\" ' max\tcount\r\n"
                                         "Dim total As Long ' running\ttotal\t\r\n"
                                         "' 概要：Adds\tone\r\n"
                                         "Public Function Add(ByVal n As Long) As Long\r\n"
                                         "  Add = n + 1\r\n"
                                         "End Function\r\n")}}));
  ASSERT_TRUE(Get_Pgm_Inf(false));
  const MdlEnt& m = Entry(QStringLiteral("Module1"));
  EXPECT_EQ(m.Mdl, QStringLiteral("Module1\t1\tTab module\t"));
  const QStringList add = m.Mem.find(QStringLiteral("Add"))->split(u'\t');
  // A TAB let through from the comment would part it in two and give 13 fields, shifting all that
  // follow.
  ASSERT_EQ(add.size(), 12);
  EXPECT_EQ(add[5], QStringLiteral("Adds one"));
  ASSERT_EQ(m.Def.size(), 2);
  const QStringList limit = m.Def[0].split(u'\t');
  ASSERT_EQ(limit.size(), 9);
  EXPECT_EQ(limit[0], QStringLiteral("LIMIT"));
  EXPECT_EQ(limit[5], QStringLiteral("\"a b\""));
  EXPECT_EQ(limit[6], QStringLiteral("max count"));
  const QStringList total = m.Def[1].split(u'\t');
  ASSERT_EQ(total.size(), 9);
  EXPECT_EQ(total[6], QStringLiteral("running total "));  // blanks are trimmed, the TAB at the end was none
  EXPECT_EQ(total[7], QStringLiteral("Module1"));
  // The statement's own comment keeps its TAB for whatever reads or writes the code back.
  MRf_Sentc = QStringLiteral("a = b ' x\ty");
  // Splits MRf_Sentc in place: the comment, with its apostrophe, goes to MRf_SntCm, and the code
  // left behind loses the blank before it.
  ASSERT_TRUE(Sep_Comment());
  EXPECT_EQ(MRf_SntCm, QStringLiteral("' x\ty"));
  EXPECT_EQ(MRf_Sentc, QStringLiteral("a = b"));
}

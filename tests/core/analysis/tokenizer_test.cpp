// Name resolution through the whole reference pass: qualified and unqualified calls, object variables, With
// blocks, function results, index expressions, AddressOf, the error-label switch and what is never looked up.
#include "anl_fixture.h"
#include "core/services/mod_service.h"
#include "platform/scripting/place_guard.h"
#include "platform/scripting/vb_error.h"
#include "platform/scripting/vb_string.h"

#include <QDir>
#include <QFileInfo>

using namespace Mod_Ref;

namespace {

class TokenizerTest : public anltest::AnlTest {
 protected:
  // Makes the project of the library modules (Lib1 and Lib2 ending with the extra procedures given) plus module
  // "Caller" holding the code the active one.
  void UseLibrariesAndCaller(const QString& declarations, const QString& body, const QString& libExtra = {}) {
    const QString lib1 = QStringLiteral(
        "Option Explicit\nPublic gCls As Class1\nPublic gObj As Object\nPrivate pCls As Class1\n"
        "Public Sub Tally(a, b)\nEnd Sub\nPrivate Sub Hidden()\nEnd Sub\nPublic Function GetObj() As Class1\nEnd Function\n"
        "Public Sub TimerProc()\nEnd Sub\nPublic Sub Init()\nEnd Sub\n") + libExtra;
    const QString lib2 = QStringLiteral("Option Explicit\nPublic Sub Init()\nEnd Sub\nFriend Sub Pal()\nEnd Sub\n") + libExtra;
    const QString cls1 = QStringLiteral("Option Explicit\nPublic Sub Run()\nEnd Sub\nPublic Sub Refresh()\nEnd Sub\n");
    const QString cls2 = QStringLiteral("Option Explicit\nPublic Sub Run()\nEnd Sub\n");
    const QString cls3 = QStringLiteral("Option Explicit\nPublic Sub Run()\nEnd Sub\nPublic Sub Refresh()\nEnd Sub\n");
    const QString caller =
        QStringLiteral("Option Explicit\n") + declarations + QStringLiteral("Public Sub Work()\n") + body + QStringLiteral("End Sub\n");
    Use(testproject::make({{QStringLiteral("Lib1"), vbe::vbext_ct_StdModule, lib1},
                           {QStringLiteral("Lib2"), vbe::vbext_ct_StdModule, lib2},
                           {QStringLiteral("Class1"), vbe::vbext_ct_ClassModule, cls1},
                           {QStringLiteral("Class2"), vbe::vbext_ct_ClassModule, cls2},
                           {QStringLiteral("Class3"), vbe::vbext_ct_ClassModule, cls3},
                           {QStringLiteral("Caller"), vbe::vbext_ct_StdModule, caller}}));
  }
  // The report folders, a fixed clock for the trace's stamps and a project check that names the project, as the
  // connection wires them.
  void UseReportFolders() {
    Mod_Main::MMn_DatFd = qEnvironmentVariable("XDG_DATA_HOME") + QStringLiteral("/Morvane/VyxAcs");
    QDir().mkpath(Mod_Main::MMn_DatFd);
    QDir().mkpath(QFileInfo(Srv_Trc_Pth()).path());
    Srv_Links::now = [] { return QDateTime(QDate(2026, 3, 4), QTime(5, 6, 7)); };
    Svc().Chk_Prj_Chg = [this](bool) {
      if (vbe_) MRf_PrjNm = Project()->Name();
      return false;
    };
  }
  // Analyses that project and answers Caller's RefTxt.
  QString RefsOf(const QString& declarations, const QString& body, const QString& libExtra = {}) {
    UseLibrariesAndCaller(declarations, body, libExtra);
    EXPECT_TRUE(Get_Pgm_Inf(false));
    const QString* t = MRf_RefCl.find(QStringLiteral("Caller"));
    return t ? *t : QStringLiteral("<none>");
  }
};

TEST_F(TokenizerTest, ResolvesCallsAsTheRulesSay) {
  struct Case {
    const char* what;
    QString decl, body, refs;
  };
  const QString W = QStringLiteral("%Caller.Work#");
  const Case cases[] = {
      {"call of the first public one", {}, QStringLiteral("Call Tally(1, 2)\n"), W + QStringLiteral("Lib1.Tally|00002N")},
      {"bare call and call in an expression", {}, QStringLiteral("Tally 1, 2\nx = Tally(3, 4)\n"),
       W + QStringLiteral("Lib1.Tally|00002 00003N")},
      {"first public in store order", {}, QStringLiteral("Init\n"), W + QStringLiteral("Lib1.Init|00002N")},
      {"qualified by module, private found", {}, QStringLiteral("Lib1.Hidden\nLib2.Init\n"),
       W + QStringLiteral("Lib1.Hidden|00002N") + W + QStringLiteral("Lib2.Init|00003N")},
      {"private and friend not found unqualified", {}, QStringLiteral("Hidden\nPal\n"), QString()},
      {"Me and collections dropped", {}, QStringLiteral("Me.Tally\nForms!frmA.Tally\n"), QString()},
      {"object variable of a class", QStringLiteral("Dim wrk As Class1\n"), QStringLiteral("wrk.Run\n"),
       W + QStringLiteral("Class1.Run|00002N")},
      {"Object without Set: every public one", {}, QStringLiteral("gObj.Run\n"),
       W + QStringLiteral("Class1.Run|00002N") + W + QStringLiteral("Class2.Run|00002N") + W +
           QStringLiteral("Class3.Run|00002N")},
      {"Set gives the class, a Set after a use replaces it", {},
       QStringLiteral("Dim obj As Object\nSet obj = New Class2\nobj.Run\nSet obj = New Class3\nobj.Refresh\n"),
       W + QStringLiteral("Class2.Run|00004N") + W + QStringLiteral("Class3.Refresh|00006N")},
      {"a token met again in the member is taken from the cache", {},
       QStringLiteral("Dim obj As Object\nSet obj = New Class2\nobj.Run\nSet obj = New Class3\nobj.Run\n"),
       W + QStringLiteral("Class2.Run|00004 00006N")},
      {"two Sets without a use keep the first", {},
       QStringLiteral("Dim obj As Object\nSet obj = New Class2\nSet obj = New Class3\nobj.Run\n"),
       W + QStringLiteral("Class2.Run|00005N")},
      {"one-letter local is passed over", {}, QStringLiteral("Dim e As Class1\ne.Run\n"), QString()},
      {"function result", {}, QStringLiteral("x = GetObj().Run\n"),
       W + QStringLiteral("Lib1.GetObj|00002N") + W + QStringLiteral("Class1.Run|00002N")},
      {"index moved out", QStringLiteral("Dim arr As Class1\n"), QStringLiteral("x = arr(Tally).Run\n"),
       W + QStringLiteral("Lib1.Tally|00002N") + W + QStringLiteral("Class1.Run|00002N")},
      {"nested With, middle part ignored", QStringLiteral("Dim wrk As Class1\n"),
       QStringLiteral("With wrk\nWith .Child\n.Refresh\nEnd With\n.Run\nEnd With\n"),
       W + QStringLiteral("Class1.Refresh|00004N") + W + QStringLiteral("Class1.Run|00006N")},
      {"AddressOf", {}, QStringLiteral("r = SetTimer(0, 0, 100, AddressOf TimerProc)\n"),
       W + QStringLiteral("Lib1.TimerProc|00002N")},
      {"type suffix stripped, numbers and literals never looked up", {},
       QStringLiteral("Tally$ \"Init\", 10\n"), W + QStringLiteral("Lib1.Tally|00002N")},
      {"not in Dim, With expressions or label lines", {}, QStringLiteral("Dim q As Long\nWith GetObj()\nEnd With\nTally:\n"),
       QString()},
      {"a name twice in a line gives the line once", {}, QStringLiteral("Tally Tally(1), 2\n"),
       W + QStringLiteral("Lib1.Tally|00002N")},
      {"after the error label", {},
       QStringLiteral("On Error GoTo ErrH\nTally 1, 2\nExit Sub\nErrH:\nTally 0, 0\n"),
       W + QStringLiteral("Lib1.Tally|00003N") + W + QStringLiteral("Lib1.Tally|00006Y")},
      {"a label line shorter than every member name still switches", {},
       QStringLiteral("On Error GoTo E\nTally 1, 2\nExit Sub\nE:\nTally 0, 0\n"),
       W + QStringLiteral("Lib1.Tally|00003N") + W + QStringLiteral("Lib1.Tally|00006Y")},
      {"GoTo 0 clears the label", {},
       QStringLiteral("On Error GoTo ErrH\nOn Error GoTo 0\nErrH:\nTally 0, 0\n"),
       W + QStringLiteral("Lib1.Tally|00005N")},
      {"a Set class lacking the member falls back to every public one", {},
       QStringLiteral("Dim obj As Object\nSet obj = New Class2\nobj.Refresh\n"),
       W + QStringLiteral("Class1.Refresh|00004N") + W + QStringLiteral("Class3.Refresh|00004N")},
      {"public object variable of another module", {}, QStringLiteral("gCls.Run\n"),
       W + QStringLiteral("Class1.Run|00002N")},
      {"private object variable of another module is not seen", {}, QStringLiteral("pCls.Run\n"), QString()},
      {"private object variable of the own module", QStringLiteral("Private mine As Class1\n"),
       QStringLiteral("mine.Refresh\n"), W + QStringLiteral("Class1.Refresh|00002N")},
      {"later name of a local Dim", {}, QStringLiteral("Dim n As Long, wrk As Class1\nwrk.Run\n"),
       W + QStringLiteral("Class1.Run|00003N")},
      {"local Static and Dim with New", {},
       QStringLiteral("Static keep As Class1\nDim made As New Class3\nkeep.Run\nmade.Refresh\n"),
       W + QStringLiteral("Class1.Run|00004N") + W + QStringLiteral("Class3.Refresh|00005N")},
      {"With a new object", {}, QStringLiteral("With New Class1\n.Refresh\nEnd With\n"),
       W + QStringLiteral("Class1.Refresh|00003N")},
      {"a point outside any With finds nothing", {}, QStringLiteral(".Run\n"), QString()},
      {"a twelfth nested With block resolves its point and the run goes on", QStringLiteral("Dim wrk As Class1\n"),
       QStringLiteral("With GetObj()\nWith GetObj()\nWith GetObj()\nWith GetObj()\nWith GetObj()\nWith GetObj()\nWith GetObj()\nWith GetObj()\nWith GetObj()\nWith GetObj()\nWith GetObj()\nWith wrk\n.Refresh\nEnd With\nEnd With\nEnd With\nEnd With\nEnd With\nEnd With\nEnd With\nEnd With\nEnd With\nEnd With\nEnd With\nEnd With\nwrk.Run\n"),
       W + QStringLiteral("Class1.Refresh|00014N") + W + QStringLiteral("Class1.Run|00027N")},
      {"names compare with their case", {}, QStringLiteral("tally 1, 2\n"), QString()},
      {"label and statement on one line do not switch", {},
       QStringLiteral("On Error GoTo ErrH\nExit Sub\nErrH: Tally 0, 0\n"), W + QStringLiteral("Lib1.Tally|00004N")},
      {"the own module's member first, whatever its scope", QStringLiteral("Private Sub Tally(a, b)\nEnd Sub\n"),
       QStringLiteral("Tally 1, 2\n"), W + QStringLiteral("Caller.Tally|00002N")},
      {"a name inside a string literal is never a call", {}, QStringLiteral("MsgBox \"then Tally here\"\n"), QString()},
      {"a Set does not change a variable declared as a class", QStringLiteral("Dim wrk As Class1\n"),
       QStringLiteral("Set wrk = New Class2\nwrk.Run\n"), W + QStringLiteral("Class1.Run|00003N")},
      {"declared As Form without a Set: every public one", QStringLiteral("Dim frm As Form\n"), QStringLiteral("frm.Run\n"),
       W + QStringLiteral("Class1.Run|00002N") + W + QStringLiteral("Class2.Run|00002N") + W +
           QStringLiteral("Class3.Run|00002N")},
      {"an On Error GoTo after the label does not switch back", {},
       QStringLiteral("On Error GoTo ErrH\nExit Sub\nErrH:\nOn Error GoTo 0\nTally 0, 0\n"),
       W + QStringLiteral("Lib1.Tally|00006Y")},
  };
  for (const Case& c : cases) {
    SetUp();
    EXPECT_EQ(RefsOf(c.decl, c.body), c.refs) << c.what;
  }
  EXPECT_TRUE(MRf_AdrCl.isEmpty());
  // The procedure named after the first " AddressOf " of a statement, up to the next "," or else ")", is collected
  // (names compare without their case); one followed by neither is not.
  struct Addr {
    const char* what;
    QString body;
    QStringList names;
  };
  const Addr addresses[] = {
      {"before a comma, not as an assignment", QStringLiteral("r = SetTimer(0, 0, 100, AddressOf TimerProc)\np = AddressOf Init\n"),
       {QStringLiteral("TimerProc")}},
      {"before a closing bracket", QStringLiteral("r = Hook(0, AddressOf Tally)\n"), {QStringLiteral("Tally")}},
      {"only the first of a statement", QStringLiteral("r = Two(0, AddressOf Tally, AddressOf Init)\n"), {QStringLiteral("Tally")}},
      {"a name met again is kept once", QStringLiteral("r = Hook(0, AddressOf Tally)\nr = Hook(0, AddressOf TALLY)\n"),
       {QStringLiteral("Tally")}},
  };
  for (const Addr& a : addresses) {
    SetUp();
    RefsOf({}, a.body);
    EXPECT_EQ(MRf_AdrCl.count(), a.names.size()) << a.what;
    for (const QString& n : a.names) {
      const QString* item = MRf_AdrCl.find(n.toLower());
      EXPECT_EQ(item ? *item : QStringLiteral("<none>"), n) << a.what;
    }
  }
}

TEST_F(TokenizerTest, UnqualifiedCallFollowsTheStoreOrderAfterAModuleMoved) {
  const QString W = QStringLiteral("%Caller.Work#");
  EXPECT_EQ(RefsOf({}, QStringLiteral("Init\n")), W + QStringLiteral("Lib1.Init|00002N"));
  // Lib1 analysed again goes behind the others, so Lib2's Init is now the first public one.
  MRf_AnlQu.add(QStringLiteral("Lib1"), QStringLiteral("Lib1"));
  ASSERT_TRUE(Get_Pgm_Inf(false));
  MRf_AnlQu.add(QStringLiteral("Caller"), QStringLiteral("Caller"));
  ASSERT_TRUE(Get_Pgm_Inf(false));
  EXPECT_EQ(*MRf_RefCl.find(QStringLiteral("Caller")), W + QStringLiteral("Lib2.Init|00002N"));
  // With Lib2 gone, Lib1's is the only one left.
  Project()->VBComponents().Remove(Project()->VBComponents().find(QStringLiteral("Lib2")));
  MRf_AnlQu.add(QStringLiteral("Caller"), QStringLiteral("Caller"));
  ASSERT_TRUE(Get_Pgm_Inf(false));
  EXPECT_EQ(*MRf_RefCl.find(QStringLiteral("Caller")), W + QStringLiteral("Lib1.Init|00002N"));
}

TEST_F(TokenizerTest, LocalDeclarationsDoNotAskTheHostAboutAStaleLine) {
  RefsOf({}, QStringLiteral("x = 1\n"));
  // The work line still holds whatever a pass read last, here far beyond the module's end.
  MRf_MdlNm = QStringLiteral("Caller");
  MRf_WrkMd = QStringLiteral("Caller");
  MRf_WrkLn = 99999;
  MRf_AnlRn = true;
  MRf_Sentc = QStringLiteral("00002Dim wrk As Class1");
  EXPECT_NO_THROW(Chk_Ref_Inf());
  EXPECT_EQ(MRf_DefSc, QStringLiteral("4"));
  EXPECT_EQ(Chk_CsI_Tbl(QStringLiteral("wrk"), QStringLiteral("Caller")).ClsLs, QStringList{QStringLiteral("Class1")});
  MRf_AnlRn = false;
}

// A member's call table is walked while it is small and hashed once it grows: both give the same records, a token
// that names several callees included.
TEST_F(TokenizerTest, LargeCallTablesRecordWhatSmallOnesDo) {
  for (const int n : {3, 40}) {
    SetUp();
    QString many = QStringLiteral("Option Explicit\n");
    QString body;
    for (int k = 1; k <= n; ++k) {
      many += QStringLiteral("Public Sub Proc%1()\nEnd Sub\n").arg(k, 2, 10, QLatin1Char('0'));
      body += QStringLiteral("Proc%1\n").arg(k, 2, 10, QLatin1Char('0'));
    }
    body += QStringLiteral("gObj.Run\n");
    for (int k = 1; k <= n; ++k) body += QStringLiteral("x = Proc%1 + 1\n").arg(k, 2, 10, QLatin1Char('0'));
    body += QStringLiteral("gObj.Run\n");
    const QString cls = QStringLiteral("Option Explicit\nPublic Sub Run()\nEnd Sub\n");
    Use(testproject::make(
        {{QStringLiteral("Many"), vbe::vbext_ct_StdModule, many},
         {QStringLiteral("Lib1"), vbe::vbext_ct_StdModule, QStringLiteral("Option Explicit\nPublic gObj As Object\n")},
         {QStringLiteral("Class1"), vbe::vbext_ct_ClassModule, cls},
         {QStringLiteral("Class2"), vbe::vbext_ct_ClassModule, cls},
         {QStringLiteral("Caller"), vbe::vbext_ct_StdModule,
          QStringLiteral("Option Explicit\nPublic Sub Work()\n") + body + QStringLiteral("End Sub\n")}}));
    ASSERT_TRUE(Get_Pgm_Inf(false));
    auto line = [](int k) { return QStringLiteral("%1").arg(k, 5, 10, QLatin1Char('0')); };
    QString want;
    for (int k = 1; k <= n; ++k)
      want += QStringLiteral("%Caller.Work#Many.Proc%1|").arg(k, 2, 10, QLatin1Char('0')) + line(k + 1) + u' ' +
              line(n + k + 2) + u'N';
    for (const char* c : {"Class1", "Class2"})
      want += QStringLiteral("%Caller.Work#") + QLatin1String(c) + QStringLiteral(".Run|") + line(n + 2) + u' ' +
              line(2 * n + 3) + u'N';
    EXPECT_EQ(*MRf_RefCl.find(QStringLiteral("Caller")), want) << n << " callees";
  }
}

TEST_F(TokenizerTest, ArgumentsOfAClassTypeResolveLikeLocals) {
  const QString take = QStringLiteral("Public Sub Take(ByVal src As Class1, ByVal any As Object)\nsrc.Run\nany.Refresh\nEnd Sub\n");
  EXPECT_EQ(RefsOf(take, QString()), QStringLiteral("%Caller.Take#Class1.Run|00002N%Caller.Take#Class1.Refresh|00003N"
                                                    "%Caller.Take#Class3.Refresh|00003N"));
}

TEST_F(TokenizerTest, FlagsCallersAndCalleesAndKeepsThem) {
  RefsOf({}, QStringLiteral("On Error GoTo ErrH\nExit Sub\nErrH:\nTally 0, 0\n"));
  struct Case {
    QString key, item;
  };
  const Case flags[] = {
      {QStringLiteral("Caller.Work"), QStringLiteral("Caller.Work1-")},
      {QStringLiteral("Lib1.Tally"), QStringLiteral("Lib1.Tally-1")},  // called only after the error label
  };
  for (const Case& c : flags) {
    ASSERT_NE(MRf_RIfDc.find(c.key), nullptr) << c.key.toStdString();
    EXPECT_EQ(*MRf_RIfDc.find(c.key), c.item);
  }
  EXPECT_EQ(MRf_RIfDc.find(QStringLiteral("Lib1.Init")), nullptr);
  // The call removed: the module's text is empty, but the flags set once stay until the store is reset.
  Code(QStringLiteral("Caller"))->ReplaceLine(6, QStringLiteral("x = 0"));
  MRf_RefCh = false;
  MPs_FulCk = true;
  EXPECT_TRUE(Get_Pgm_Inf(false));
  EXPECT_EQ(*MRf_RefCl.find(QStringLiteral("Caller")), QString());
  EXPECT_TRUE(MRf_RefCh);
  EXPECT_EQ(*MRf_RIfDc.find(QStringLiteral("Caller.Work")), QStringLiteral("Caller.Work1-"));
  EXPECT_EQ(*MRf_RIfDc.find(QStringLiteral("Lib1.Tally")), QStringLiteral("Lib1.Tally-1"));
}

// Calls after an error label are written by the member that made them: each member's records come in code order,
// its body records before its after-label ones, and a later member writes only its own after-label lines.
TEST_F(TokenizerTest, EachMemberWritesItsOwnCallsAfterItsErrorLabel) {
  Use(testproject::make(
      {{QStringLiteral("Lib1"), vbe::vbext_ct_StdModule,
        QStringLiteral("Option Explicit\nPublic Sub Init()\nEnd Sub\nPublic Sub Tally()\nEnd Sub\n")},
       {QStringLiteral("Caller"), vbe::vbext_ct_StdModule,
        QStringLiteral("Option Explicit\nPublic Sub First()\nOn Error GoTo ErrH\nExit Sub\nErrH:\nTally\nInit\nEnd Sub\n"
                       "Public Sub Second()\nOn Error GoTo ErrH\nInit\nExit Sub\nErrH:\nInit\nEnd Sub\n"
                       "Public Sub Third()\nTally\nEnd Sub\n")}}));
  ASSERT_TRUE(Get_Pgm_Inf(false));
  EXPECT_EQ(*MRf_RefCl.find(QStringLiteral("Caller")),
            QStringLiteral("%Caller.First#Lib1.Tally|00005Y%Caller.First#Lib1.Init|00006Y"
                           "%Caller.Second#Lib1.Init|00003N%Caller.Second#Lib1.Init|00006Y"
                           "%Caller.Third#Lib1.Tally|00002N"));
  for (const char* key : {"Lib1.Init", "Lib1.Tally"}) {
    ASSERT_NE(MRf_RIfDc.find(QLatin1String(key)), nullptr) << key;
    EXPECT_EQ(*MRf_RIfDc.find(QLatin1String(key)), QLatin1String(key) + QStringLiteral("-1"));
  }
}

// A name after an error label means what it means in the member that writes it: its own module's procedure, its own
// local object variable, even when an earlier member's after-label lines used the same name for another.
TEST_F(TokenizerTest, AfterLabelCallsResolveInTheMemberThatMakesThem) {
  const QString run = QStringLiteral("Option Explicit\nPublic Sub Run()\nEnd Sub\n");
  Use(testproject::make(
      {{QStringLiteral("Lib1"), vbe::vbext_ct_StdModule, QStringLiteral("Option Explicit\nPublic Sub Init()\nEnd Sub\n")},
       {QStringLiteral("Class1"), vbe::vbext_ct_ClassModule, run},
       {QStringLiteral("Class2"), vbe::vbext_ct_ClassModule, run},
       {QStringLiteral("Caller"), vbe::vbext_ct_StdModule,
        QStringLiteral("Option Explicit\nPublic Sub First()\nDim obj As Class1\nOn Error GoTo ErrH\nExit Sub\nErrH:\n"
                       "obj.Run\nInit\nEnd Sub\n"
                       "Public Sub Second()\nDim obj As Class2\nOn Error GoTo ErrH\nExit Sub\nErrH:\nobj.Run\nEnd Sub\n")},
       {QStringLiteral("Lib2"), vbe::vbext_ct_StdModule,
        QStringLiteral("Option Explicit\nPublic Sub Init()\nEnd Sub\n"
                       "Public Sub Third()\nOn Error GoTo ErrH\nExit Sub\nErrH:\nInit\nEnd Sub\n")}}));
  ASSERT_TRUE(Get_Pgm_Inf(false));
  EXPECT_EQ(*MRf_RefCl.find(QStringLiteral("Caller")),
            QStringLiteral("%Caller.First#Class1.Run|00006Y%Caller.First#Lib1.Init|00007Y"
                           "%Caller.Second#Class2.Run|00006Y"));
  EXPECT_EQ(*MRf_RefCl.find(QStringLiteral("Lib2")), QStringLiteral("%Lib2.Third#Lib2.Init|00005Y"));
  for (const char* key : {"Lib1.Init", "Lib2.Init", "Class1.Run", "Class2.Run"}) {
    const QString* flags = MRf_RIfDc.find(QLatin1String(key));
    EXPECT_EQ(flags ? *flags : QStringLiteral("<none>"), QLatin1String(key) + QStringLiteral("-1"));
  }
}

TEST_F(TokenizerTest, NeverRecordsACallOfItself) {
  EXPECT_EQ(RefsOf({}, QStringLiteral("Work\nCaller.Work\n")), QString());
}

TEST_F(TokenizerTest, MovesIndexExpressionsOutOfQualifiedNames) {
  const std::pair<QString, QString> cases[] = {
      {QStringLiteral("x = obj(i).Run"), QStringLiteral("x = i obj.Run")},
      {QStringLiteral("a(b(c)).d"), QStringLiteral("b(c) a.d")},
      {QStringLiteral("x = (a).b"), QStringLiteral("x = (a).b")},
      {QStringLiteral("f(1, g(2)).h.k(3).m"), QStringLiteral("1, 3 g(2) f.h.k.m")},
      {QStringLiteral("plain text"), QStringLiteral("plain text")},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(Del_Mod_Idx(in), out) << in.toStdString();
}

// The plain form of the rewrite, one step at a time from the last ")." (slow on long statements, but plainly right).
QString PlainDelModIdx(const QString& text) {
  QString s = text;
  while (true) {
    const int p = vb::InStrRev(s, QStringLiteral(")."));
    if (p == 0) return s;
    int depth = 1, o = 0;
    for (int i = p - 1; i >= 2; --i) {
      const QChar c = s[i - 1];
      if (c == u')') ++depth;
      else if (c == u'(' && --depth == 0) {
        o = i;
        break;
      }
    }
    if (o == 0) return s;
    int j = o - 1;
    while (j >= 1 && s[j - 1] != u' ' && s[j - 1] != u',') --j;
    const QString name = vb::Mid(s, j + 1, o - j - 1);
    if (name.isEmpty()) return s;
    s = vb::Left(s, j) + vb::Mid(s, o + 1, p - o - 1) + u' ' + name + vb::Mid(s, p + 1);
  }
}

TEST_F(TokenizerTest, MovingIndexExpressionsGivesThePlainRewriteOnAnyStatement) {
  // Statements built from the characters that steer the rewrite, in every mix.
  const QString alphabet = QStringLiteral("ab().., ");
  quint32 seed = 12345;
  auto next = [&seed] { return seed = seed * 1103515245u + 12345u, int((seed >> 16) & 0x7FFF); };
  for (int round = 0; round < 20000; ++round) {
    QString s;
    const int len = next() % 24;
    for (int i = 0; i < len; ++i) s += alphabet.at(next() % alphabet.size());
    ASSERT_EQ(Del_Mod_Idx(s), PlainDelModIdx(s)) << s.toStdString();
  }
  for (const QString& s : {QStringLiteral("y = x(1).x(1).x(1).z"), QStringLiteral("a(b(c(d).e).f).g"),
                           QStringLiteral("f(1)(2).x"), QStringLiteral("(a(1).b).c"), QStringLiteral("a(1).b c(2).d, e(3).f")})
    EXPECT_EQ(Del_Mod_Idx(s), PlainDelModIdx(s)) << s.toStdString();
}

// ---- what the reference pass tells the developer and the statistics report, and where its failures are placed ----

// Developer mode traces how an unqualified "Value" (also written with its type suffix) found its callee in the
// caller's own module: "-2|", the slot, "|", the module, "|" and the line read (line key and statement). A name
// taken from the member's cache, another name, a qualified "Value", one found as the first public one and one found
// through an object's class write nothing, and with developer mode off nothing is traced at all.
TEST_F(TokenizerTest, DeveloperTraceTellsWhereAnUnqualifiedValueWasFound) {
  struct Case {
    const char* what;
    QString decl, body;
    bool developer;
    QStringList traced;
    QString refs;
  };
  const QString W = QStringLiteral("%Caller.Work#");
  const QString ownValue = QStringLiteral("Private Function Value()\nEnd Function\n");
  const Case cases[] = {
      {"the own module's Value, once for the line that resolved it", ownValue,
       QStringLiteral("x = Value\ny = Value + 1\n"), true, {QStringLiteral("-2|1|Caller|00002x = Value")},
       W + QStringLiteral("Caller.Value|00002 00003N")},
      {"the own module's Value written with a type suffix", ownValue, QStringLiteral("x = Value$\n"), true,
       {QStringLiteral("-2|1|Caller|00002x = Value$")}, W + QStringLiteral("Caller.Value|00002N")},
      {"the first public Value of another module", {}, QStringLiteral("x = Value\n"), true, {},
       W + QStringLiteral("Lib1.Value|00002N")},
      {"a Value qualified by its module", ownValue, QStringLiteral("x = Lib2.Value\n"), true, {},
       W + QStringLiteral("Lib2.Value|00002N")},
      {"a Value of an object never assigned", {}, QStringLiteral("x = gObj.Value\n"), true, {},
       W + QStringLiteral("Lib1.Value|00002N") + W + QStringLiteral("Lib2.Value|00002N")},
      {"another name of the own module", QStringLiteral("Private Sub Total()\nEnd Sub\n"), QStringLiteral("Total\n"),
       true, {}, W + QStringLiteral("Caller.Total|00002N")},
      {"developer mode off", ownValue, QStringLiteral("x = Value\n"), false, {},
       W + QStringLiteral("Caller.Value|00002N")},
  };
  for (const Case& c : cases) {
    SetUp();
    UseReportFolders();
    Mod_Main::MMn_DevMd = c.developer;
    Mod_Main::MMn_TrcOK = true;
    const QString trace = Srv_Trc_Pth();
    QFile::remove(trace);
    EXPECT_EQ(RefsOf(c.decl, c.body, QStringLiteral("Public Function Value()\nEnd Function\n")), c.refs) << c.what;
    QStringList traced;
    for (const QString& line : anltest::ReadCp932(trace).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts)) {
      ASSERT_TRUE(line.startsWith(QStringLiteral("260304-050607 "))) << line.toStdString();
      const QString text = line.mid(14);
      if (text.startsWith(QStringLiteral("-1 ")) || text.startsWith(QStringLiteral("-2|")) ||
          text.startsWith(QStringLiteral("-3 ")))
        traced << text;
    }
    EXPECT_EQ(traced, c.traced) << c.what;
  }
}

// Statistics mode: after the check's line, one line per module the definition pass read, the reference pass's
// preparation timed from the start of the last module the definition pass read, one line per module the reference
// pass read, then the whole run. Only the queued modules get lines; each run writes the report anew. Here the clock
// moves only while the message loop runs: once per queued module in each pass and once for the walks over the
// whole store that prepare the reference pass.
TEST_F(TokenizerTest, StatisticsReportTimesEachModuleOfBothPasses) {
  UseReportFolders();
  Mod_Main::MMn_MsrMd = true;
  MRf_Opt.LinSec = 100000000;  // fast enough that the progress window stays away
  Srv_Links::doEvents = [] { win32::TimerEngine::advance(7); };
  auto reportLines = [] {
    QStringList lines = anltest::ReadCp932(Srv_Log_Pth(0)).split(QStringLiteral("\r\n"));
    EXPECT_GE(lines.size(), 5) << lines.join(u'\n').toStdString();
    return lines.mid(4);  // after the four header lines
  };
  RefsOf({}, QStringLiteral("Tally 1, 2\n"));
  const QStringList all = {QStringLiteral("Lib1"),   QStringLiteral("Lib2"),   QStringLiteral("Class1"),
                           QStringLiteral("Class2"), QStringLiteral("Class3"), QStringLiteral("Caller")};
  QStringList want = {QStringLiteral("初期処理・実行判定\t0\tVBAProject")};
  for (const QString& m : all) want << QStringLiteral("モジュール別定義情報取得\t") + m + QStringLiteral("\t0");
  want << QStringLiteral("参照関係取得時の初期処理\t\t7");  // not the 42 ms of the definition pass's earlier yields
  for (const QString& m : all) want << QStringLiteral("モジュール別参照情報取得\t") + m + QStringLiteral("\t0");
  want << QStringLiteral("総合実行時間\t\t91") << QString();  // 13 yields; the file ends with its last line break
  EXPECT_EQ(reportLines(), want);
  // Only Caller queued: one line from each pass for it.
  MRf_AnlQu.add(QStringLiteral("Caller"), QStringLiteral("Caller"));
  ASSERT_TRUE(Get_Pgm_Inf(false));
  EXPECT_EQ(reportLines(), (QStringList{QStringLiteral("初期処理・実行判定\t0\tVBAProject"),
                                        QStringLiteral("モジュール別定義情報取得\tCaller\t0"),
                                        QStringLiteral("参照関係取得時の初期処理\t\t7"),
                                        QStringLiteral("モジュール別参照情報取得\tCaller\t0"),
                                        QStringLiteral("総合実行時間\t\t21"), QString()}));
  // Statistics mode off: the run leaves the last report as it was.
  Mod_Main::MMn_MsrMd = false;
  MRf_AnlQu.add(QStringLiteral("Lib1"), QStringLiteral("Lib1"));
  ASSERT_TRUE(Get_Pgm_Inf(false));
  EXPECT_TRUE(reportLines().contains(QStringLiteral("モジュール別参照情報取得\tCaller\t0")));
}

// A module the user removes from the project while the analysis lets the message loop run, before the reference
// pass reads it (whether or not its definitions were read already), is passed over: the run ends normally with
// the other modules' references, and the next run drops what was stored of it.
TEST_F(TokenizerTest, AModuleRemovedDuringTheRunIsPassedOver) {
  struct Case {
    const char* what;
    bool afterItsDefinitions;
  };
  const Case cases[] = {{"removed before its definitions were read", false},
                        {"removed after its definitions were read", true}};
  for (const Case& c : cases) {
    SetUp();
    UseLibrariesAndCaller({}, QStringLiteral("Tally 1, 2\n"));
    Project()->VBComponents().Add(vbe::vbext_ct_StdModule, QStringLiteral("Later"),
                                  testproject::codeLines(QStringLiteral("Public Sub Again()\nInit\nEnd Sub\n")));
    bool removed = false;
    Srv_Links::doEvents = [&] {
      const bool callerRead = MRf_MdlCl.find(QStringLiteral("Caller")) != nullptr;
      const bool lib2Read = MRf_MdlCl.find(QStringLiteral("Lib2")) != nullptr;
      if (removed || !lib2Read || callerRead != c.afterItsDefinitions) return;
      Project()->VBComponents().Remove(Project()->VBComponents().find(QStringLiteral("Caller")));
      removed = true;
    };
    vb::PlaceTrail::clear();
    EXPECT_TRUE(Get_Pgm_Inf(false)) << c.what;
    Srv_Links::doEvents = nullptr;
    EXPECT_TRUE(removed) << c.what;
    EXPECT_EQ(vb::PlaceTrail::count(), 0) << c.what;
    EXPECT_FALSE(MRf_CanFg) << c.what;
    EXPECT_EQ(MRf_RefCl.find(QStringLiteral("Caller")), nullptr) << c.what;
    const QString* later = MRf_RefCl.find(QStringLiteral("Later"));
    EXPECT_EQ(later ? *later : QStringLiteral("<none>"), QStringLiteral("%Later.Again#Lib1.Init|00002N")) << c.what;
    EXPECT_FALSE(Get_Pgm_Inf(false)) << c.what;
    EXPECT_EQ(MRf_MdlCl.find(QStringLiteral("Caller")), nullptr) << c.what;
    EXPECT_FALSE(MRf_PrjRf.contains(QStringLiteral("Caller"))) << c.what;
  }
}

}  // namespace

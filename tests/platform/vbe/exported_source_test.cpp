// Loading and saving exported source: VB6 projects, Access export folders, round trips and bad input.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QLockFile>
#include <QTemporaryDir>

#include <functional>
#include <random>

#include <fcntl.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/vbe/exported_source.h"
#include "platform/scripting/checked_file.h"
#include "platform/scripting/code_page.h"
#include "platform/scripting/vb_error.h"
#include "platform/vbe/vbe.h"
#include "support/folder_copy.h"
#include "support/hostile_folder.h"
#include "support/run_within.h"

namespace {

QString fixture(const char* rel) { return QStringLiteral(VYX_SOURCE_DIR "/tests/fixtures/vbe/") + QString::fromUtf8(rel); }

QByteArray readAll(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// A copy of a fixture folder, so saving never touches the repository's files.
QString copyOf(const QString& from, const QTemporaryDir& tmp) {
  const QString to = tmp.filePath(QFileInfo(from).fileName());
  vyxtest::copyFolder(from, to);
  return to;
}

TEST(LoadVb6, ComponentsInProjectOrderWithTypesNamesAndReferences) {
  const vbe::LoadResult r = vbe::loadProject(fixture("vb6/Inventory.vbp"));
  ASSERT_TRUE(r.project);
  EXPECT_TRUE(r.problems.isEmpty()) << r.problems.join(u'\n').toStdString();
  const vbe::VBProject& p = *r.project;
  EXPECT_EQ(p.Name(), QStringLiteral("Inventory"));
  EXPECT_EQ(p.FileName(), QFileInfo(fixture("vb6/Inventory.vbp")).absoluteFilePath());
  struct Expect {
    const char* name;
    int type;
    int lines;
  };
  const Expect expect[] = {{"frmMain", 5, 14}, {"modUtil", 1, 19}, {"clsItem", 2, 15},
                           {"ctlGauge", 8, 5}, {"modLf", 1, 5},    {"modUtf8", 1, 5}};
  ASSERT_EQ(p.VBComponents().Count(), 6);
  for (int i = 0; i < 6; ++i) {
    const vbe::VBComponent* c = p.VBComponents().Item(i + 1);
    EXPECT_EQ(c->Name(), QString::fromUtf8(expect[i].name));
    EXPECT_EQ(c->Type(), expect[i].type) << expect[i].name;
    EXPECT_EQ(c->CodeModule()->CountOfLines(), expect[i].lines) << expect[i].name;
  }
  ASSERT_EQ(p.References().Count(), 1);
  EXPECT_EQ(p.References().Item(1).Guid, QStringLiteral("{00020430-0000-0000-C000-000000000046}"));
  EXPECT_EQ(p.References().Item(1).Major, 2);
}

// A copy of the VB6 fixture whose project file has the given reference lines (in place of its own) and a file
// lib\<present> beside it; each line's reference as loaded, by the line, in the order given.
struct ReferenceCase {
  const char* line;
  bool broken;
};
// `prepare`, when given, adds more to the copy's folder first; `problems`, when given, gets what the load reported.
void expectReferences(const char* present, const ReferenceCase* from, const ReferenceCase* to,
                      const std::function<void(const QString& folder)>& prepare = {}, QStringList* problems = nullptr) {
  QTemporaryDir tmp;
  const QString folder = copyOf(fixture("vb6"), tmp);
  ASSERT_TRUE(QDir().mkpath(folder + QStringLiteral("/lib")));
  QFile lib(folder + QStringLiteral("/lib/") + QString::fromUtf8(present));
  ASSERT_TRUE(lib.open(QIODevice::WriteOnly));
  lib.close();
  if (prepare) prepare(folder);
  QFile vbp(folder + QStringLiteral("/Inventory.vbp"));
  ASSERT_TRUE(vbp.open(QIODevice::ReadOnly));
  QList<QByteArray> lines = vbp.readAll().split('\n');
  vbp.close();
  lines.removeIf([](const QByteArray& l) { return l.startsWith("Reference="); });
  for (const ReferenceCase* c = to; c-- != from;) lines.insert(1, QByteArray(c->line) + '\r');
  ASSERT_TRUE(vbp.open(QIODevice::WriteOnly | QIODevice::Truncate));
  vbp.write(lines.join('\n'));
  vbp.close();

  const vbe::LoadResult r = vbe::loadProject(vbp.fileName());
  ASSERT_TRUE(r.project);
  if (problems) *problems = r.problems;
  ASSERT_EQ(r.project->References().Count(), int(to - from));
  int i = 0;
  for (const vbe::Reference& ref : r.project->References()) {
    const ReferenceCase& c = from[i++];
    EXPECT_EQ(ref.line, QString::fromUtf8(c.line)) << c.line;
    EXPECT_EQ(ref.IsBroken, c.broken) << c.line;
  }
}

// A reference is broken when its library can be had neither from the system (the standard libraries every
// installation carries, found by their identifier wherever the project file says they lie) nor from the file its line
// names, taken beside the project when the path is relative.
TEST(LoadVb6, AReferenceWhoseLibraryCannotBeFoundIsBroken) {
  const ReferenceCase cases[] = {
      {R"(Reference=*\G{00020430-0000-0000-C000-000000000046}#2.0#0#..\..\..\Windows\SysWOW64\stdole2.tlb#OLE Automation)",
       false},
      {R"(Reference=*\G{2A75196C-D9EB-4129-B803-931327F72D5C}#2.8#0#C:\Program Files (x86)\Common Files\System\ado\msado28.tlb#Microsoft ActiveX Data Objects 2.8 Library)",
       false},
      {R"(Reference=*\G{420B2830-E718-11CF-893D-00A0C9054228}#1.0#0#C:\Windows\SysWOW64\scrrun.dll#Microsoft Scripting Runtime)",
       false},
      {R"(Reference=*\G{DEADBEEF-0000-0000-0000-000000000001}#1.0#0#C:\Nowhere\missing.dll#Missing Test Library)", true},
      {R"(Reference=*\G{DEADBEEF-0000-0000-0000-000000000002}#1.0#0#lib\Present.tlb#Present Library)", false},
      {R"(Reference=*\G{DEADBEEF-0000-0000-0000-000000000003}#1.0#0#lib\Absent.tlb#Absent Library)", true},
  };
  expectReferences("Present.tlb", std::begin(cases), std::end(cases));
}

// As every Windows finds them: a library in the Windows folder (however the line reaches it: by drive, or climbing
// out of the project's folder as VB6 writes it) or one the system has registered is found; any other library only
// at its path, beside the project when relative.
TEST(LoadVb6, AReferenceIsFoundAsWindowsFindsItInItsFolderOrByItsRegisteredIdentifier) {
  const ReferenceCase cases[] = {
      {R"(Reference=*\G{50A7E9B0-70EF-11D1-B75A-00A0C90564FE}#1.0#0#..\..\Windows\SysWOW64\shell32.dll#Microsoft Shell Controls And Automation)",
       false},
      {R"(Reference=*\G{F5078F18-C551-11D3-89B9-0000F81FE221}#6.0#0#C:\Windows\System32\msxml6.dll#Microsoft XML, v6.0)",
       false},
      {R"(Reference=*\G{3F4DACA7-160D-11D2-A8E9-00104B365C9F}#5.5#0#..\..\..\WINDOWS\system32\vbscript.dll\3#Microsoft VBScript Regular Expressions 5.5)",
       false},
      {R"(Reference=*\G{DEADBEEF-0000-0000-0000-000000000004}#1.0#0#lib\Present.dll#Present Library)", false},
      {R"(Reference=*\G{DEADBEEF-0000-0000-0000-000000000005}#1.0#0#lib\Missing.dll#Missing Library)", true},
      // Each rule alone: a library of the Windows folder the system has not registered, and a registered one whose
      // line names a folder this machine does not have.
      {R"(Reference=*\G{DEADBEEF-0000-0000-0000-000000000006}#1.0#0#..\..\Windows\System32\vendor.ocx#Vendor Controls)",
       false},
      {R"(Reference=*\G{00020813-0000-0000-C000-000000000046}#1.9#0#C:\Program Files\Microsoft Office\root\Office16\EXCEL.EXE#Microsoft Excel 16.0 Object Library)",
       false},
      // A folder named Windows that is not the Windows folder.
      {R"(Reference=*\G{DEADBEEF-0000-0000-0000-000000000007}#1.0#0#lib\Windows\Missing.dll#Missing In A Windows Folder Of Ours)",
       true},
      {R"(Reference=*\G{DEADBEEF-0000-0000-0000-000000000008}#1.0#0#C:\WindowsApps\Missing.dll#Missing Beside The Windows Folder)",
       true},
      // A path that climbs out of the Windows folder lies where it lands.
      {R"(Reference=*\G{DEADBEEF-0000-0000-0000-000000000009}#1.0#0#C:\Windows\..\nowhere\Missing.dll#Missing Out Of The Windows Folder)",
       true},
  };
  expectReferences("Present.dll", std::begin(cases), std::end(cases));
}

// Many lines naming files in the same folders: each is found or not as the file system has it, whatever the lines
// before it found (a folder looked through for one line, a name missing there, the same line again), and the
// module lines after them still find their files.
TEST(LoadVb6, EachOfManyReferencesInOneFolderIsFoundAsItsOwnLineSays) {
  const ReferenceCase cases[] = {
      {R"(Reference=*\G{DEADBEEF-0000-0000-0000-000000000011}#1.0#0#lib\Absent.tlb#Absent)", true},
      {R"(Reference=*\G{DEADBEEF-0000-0000-0000-000000000012}#1.0#0#lib\Present.tlb#Present)", false},
      {R"(Reference=*\G{DEADBEEF-0000-0000-0000-000000000011}#1.0#0#lib\Absent.tlb#Absent)", true},
      {R"(Reference=*\G{DEADBEEF-0000-0000-0000-000000000013}#1.0#0#lib\PRESENT.TLB#Present in other letters)", false},
      {R"(Reference=*\G{DEADBEEF-0000-0000-0000-000000000014}#1.0#0#LIB\Later.tlb#In a folder of other letters)", false},
      {R"(Reference=*\G{DEADBEEF-0000-0000-0000-000000000015}#1.0#0#lib\sub\Deep.tlb#Deeper)", false},
      {R"(Reference=*\G{DEADBEEF-0000-0000-0000-000000000016}#1.0#0#lib\sub\Absent.tlb#Absent deeper)", true},
      {R"(Reference=*\G{DEADBEEF-0000-0000-0000-000000000017}#1.0#0#lib\Dangling.tlb#A link to nothing)", true},
      {R"(Reference=*\G{DEADBEEF-0000-0000-0000-000000000018}#1.0#0#lib\Linked.tlb#A link to a file)", false},
      {R"(Reference=*\G{DEADBEEF-0000-0000-0000-000000000019}#1.0#0#nolib\Absent.tlb#In no folder)", true},
      {R"(Reference=*\G{DEADBEEF-0000-0000-0000-000000000019}#1.0#0#nolib\Absent.tlb#In no folder)", true},
      {R"(Reference=*\G{DEADBEEF-0000-0000-0000-00000000001A}#1.0#0#Beside.tlb#Beside the project)", true},
      {R"(Reference=*\G{DEADBEEF-0000-0000-0000-000000000012}#1.0#0#lib\Present.tlb#Present)", false},
      {R"(Reference=*\G{DEADBEEF-0000-0000-0000-00000000001B}#1.0#0#lib\sub\..\Present.tlb#Present by a climb)", false},
  };
  QStringList problems;
  expectReferences("Present.tlb", std::begin(cases), std::end(cases), [](const QString& folder) {
    ASSERT_TRUE(QDir().mkpath(folder + QStringLiteral("/lib/sub")));
    for (const char* name : {"lib/Later.tlb", "lib/sub/Deep.tlb"}) {
      QFile f(folder + u'/' + QString::fromUtf8(name));
      ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    ASSERT_TRUE(QFile::link(folder + QStringLiteral("/lib/Nowhere.tlb"), folder + QStringLiteral("/lib/Dangling.tlb")));
    ASSERT_TRUE(QFile::link(folder + QStringLiteral("/lib/Present.tlb"), folder + QStringLiteral("/lib/Linked.tlb")));
  }, &problems);
  EXPECT_EQ(problems, QStringList());
}

// A library whose file is named in other bytes than UTF-8 (as an archive made on a Japanese system unpacks it) is
// found by the bytes its line gives, as a module's file is; a name missing there is still broken.
TEST(LoadVb6, AReferenceToAFileNamedInCodePageBytesIsFoundByItsBytes) {
  for (const vyxtest::RawName& n : vyxtest::kRawNames) {
    SCOPED_TRACE(n.what);
    const vyxtest::HostileFolder h;
    const QByteArray present = "Reference=*\\G{DEADBEEF-0000-0000-0000-000000000031}#1.0#0#lib\\" + n.bytes + ".tlb#Raw\r\n";
    const QByteArray missing = "Reference=*\\G{DEADBEEF-0000-0000-0000-000000000032}#1.0#0#lib\\" + n.bytes + "2.tlb#Raw 2\r\n";
    ASSERT_TRUE(h.putRaw("P.vbp", "Type=Exe\r\n" + present + missing + "Module=modGood; modGood.bas\r\nName=\"P\"\r\n"));
    ASSERT_TRUE(h.putRaw("lib/" + n.bytes + ".tlb", "library"));
    ASSERT_TRUE(h.putRaw("modGood.bas", "Attribute VB_Name = \"modGood\"\r\nSub G()\r\nEnd Sub\r\n"));
    const vbe::LoadResult r = vbe::loadProject(h.at(QStringLiteral("P.vbp")));
    ASSERT_TRUE(r.project);
    EXPECT_TRUE(r.problems.isEmpty()) << r.problems.join(u'\n').toStdString();
    ASSERT_EQ(r.project->References().Count(), 2);
    EXPECT_FALSE(r.project->References().Item(1).IsBroken);
    EXPECT_TRUE(r.project->References().Item(2).IsBroken);
  }
}

TEST(LoadVb6, HeadersAndAttributesAreKeptAsideFromTheCode) {
  const vbe::LoadResult r = vbe::loadProject(fixture("vb6/Inventory.vbp"));
  const vbe::CodeModule* cls = r.project->VBComponents().Item(QStringLiteral("clsItem"))->CodeModule();
  EXPECT_EQ(cls->Lines(1, 1), QStringLiteral("Option Explicit"));
  EXPECT_FALSE(cls->Find(QStringLiteral("Attribute"), *std::make_unique<int>(1), *std::make_unique<int>(1),
                         *std::make_unique<int>(-1), *std::make_unique<int>(-1)));
  // Value's body line is its header; the attribute lines under it are not code lines.
  EXPECT_EQ(cls->ProcBodyLine(QStringLiteral("Value"), vbe::vbext_pk_Get), 8);
  EXPECT_EQ(cls->Lines(9, 1), QStringLiteral("    Value = m_value"));
  const vbe::CodeModule* frm = r.project->VBComponents().Item(QStringLiteral("frmMain"))->CodeModule();
  EXPECT_EQ(frm->Lines(4, 2), QStringLiteral("Private WithEvents m_item As clsItem\r\nPrivate m_count As Long"));
  EXPECT_EQ(frm->CountOfDeclarationLines(), 5);
  const vbe::CodeModule* lf = r.project->VBComponents().Item(QStringLiteral("modLf"))->CodeModule();
  EXPECT_EQ(lf->Lines(4, 1), QStringLiteral("    Debug.Print \"こんにちは\""));
  const vbe::CodeModule* u8 = r.project->VBComponents().Item(QStringLiteral("modUtf8"))->CodeModule();
  EXPECT_EQ(u8->Lines(4, 1), QStringLiteral("    Greeting = \"𠮷野家\""));
}

TEST(LoadVb6, DesignerBlocksBecomeControls) {
  const vbe::LoadResult r = vbe::loadProject(fixture("vb6/Inventory.vbp"));
  const vbe::Designer* d = r.project->VBComponents().Item(QStringLiteral("frmMain"))->Designer();
  ASSERT_TRUE(d);
  EXPECT_EQ(d->type, QStringLiteral("VB.Form"));
  EXPECT_EQ(vbe::unquotePropertyValue(d->property(QStringLiteral("Caption"))), QStringLiteral("在庫一覧"));
  EXPECT_EQ(d->property(QStringLiteral("Font.Name")), QStringLiteral("\"ＭＳ Ｐゴシック\""));
  struct Expect {
    const char* name;
    int index;
    const char* type;
    int left, top, width, height, tab;
    const char* caption;
    QStringList chain;
  };
  const Expect expect[] = {
      {"ctlGauge1", -1, "Inventory.ctlGauge", 120, 2640, 2175, 375, 4, "", {"frmMain"}},
      {"fraKind", -1, "VB.Frame", 120, 120, 2175, 1215, 0, "区分", {"frmMain"}},
      {"optKind", 1, "VB.OptionButton", 120, 720, 1455, 255, 2, "出庫", {"fraKind", "frmMain"}},
      {"optKind", 0, "VB.OptionButton", 120, 360, 1455, 255, 1, "入庫", {"fraKind", "frmMain"}},
      {"cmdOK", -1, "VB.CommandButton", 3240, 2640, 1215, 375, 3, "OK(&O)", {"frmMain"}},
  };
  for (const Expect& e : expect) {
    SCOPED_TRACE(e.name);
    const vbe::DesignerControl* c = d->control(QString::fromUtf8(e.name), e.index);
    ASSERT_TRUE(c);
    EXPECT_EQ(c->type, QString::fromUtf8(e.type));
    EXPECT_EQ(c->left, e.left);
    EXPECT_EQ(c->top, e.top);
    EXPECT_EQ(c->width, e.width);
    EXPECT_EQ(c->height, e.height);
    EXPECT_EQ(c->tabIndex, e.tab);
    EXPECT_EQ(c->caption, QString::fromUtf8(e.caption));
    EXPECT_EQ(c->containerChain, e.chain);
  }
  const vbe::DesignerControl* opt0 = d->control(QStringLiteral("optKind"), 0);
  EXPECT_EQ(opt0->property(QStringLiteral("Font.Name")), QStringLiteral("\"ＭＳ ゴシック\""));
  EXPECT_EQ(opt0->property(QStringLiteral("Value")), QStringLiteral("-1  'True"));
  const vbe::DesignerControl* exit = d->control(QStringLiteral("mnuExit"));
  ASSERT_TRUE(exit);
  EXPECT_EQ(exit->containerChain, (QStringList{"mnuFile", "frmMain"}));
  EXPECT_EQ(d->controls.size(), 7u);
}

TEST(LoadAccess, ModulesDocumentModulesAndFormDefinitions) {
  const vbe::LoadResult r = vbe::loadProject(fixture("access/SalesDb"));
  ASSERT_TRUE(r.project);
  EXPECT_TRUE(r.problems.isEmpty()) << r.problems.join(u'\n').toStdString();
  const vbe::VBProject& p = *r.project;
  EXPECT_EQ(p.Name(), QStringLiteral("SalesDb"));
  EXPECT_EQ(p.FileName(), QDir(fixture("access/SalesDb")).absoluteFilePath(QStringLiteral("SalesDb.accdb")));
  QStringList names;
  for (const auto& c : p.VBComponents()) names << QStringLiteral("%1:%2").arg(c->Name()).arg(c->Type());
  EXPECT_EQ(names, (QStringList{"clsOrder:2", "Form_Customer:100", "modMain:1", "Report_Sales:100"}));

  const vbe::VBComponent* form = p.VBComponents().Item(QStringLiteral("Form_Customer"));
  ASSERT_TRUE(form->Designer());
  const vbe::Designer& d = *form->Designer();
  EXPECT_EQ(d.sections, (QStringList{"FormHeader", "Detail"}));
  EXPECT_EQ(vbe::unquotePropertyValue(d.property(QStringLiteral("Caption"))), QStringLiteral("顧客"));
  EXPECT_TRUE(d.property(QStringLiteral("RecordSource")).contains(QStringLiteral("ORDER BY")));
  EXPECT_EQ(form->CodeModule()->ProcOfLine(6), QStringLiteral("cmdClose_Click"));

  const vbe::VBComponent* report = p.VBComponents().Item(QStringLiteral("Report_Sales"));
  EXPECT_EQ(report->CodeModule()->Lines(1, 1), QStringLiteral("Option Compare Database"));
  EXPECT_EQ(report->CodeModule()->ProcBodyLine(QStringLiteral("Report_Open"), 0), 3);
  ASSERT_TRUE(report->Designer());
  // A grouping level is no section.
  EXPECT_EQ(report->Designer()->sections, (QStringList{"得意先ヘッダー", "Detail"}));

  // The sections stand inside the block that also holds the per-type defaults; those defaults are no controls.
  struct Expect {
    const vbe::VBComponent* component;
    const char* name;
    const char* type;
    int left;
    int tab;
    const char* caption;
    QStringList chain;
  };
  const Expect expect[] = {
      {form, "lblTitle", "Label", 120, -1, "顧客一覧", {"FormHeader", "Form"}},
      {form, "txtName", "TextBox", 1200, 0, "", {"Detail", "Form"}},
      {form, "lblName", "Label", 120, -1, "氏名", {"txtName", "Detail", "Form"}},  // attached to its text box
      {form, "cmdClose", "CommandButton", 4200, 1, "閉じる", {"Detail", "Form"}},
      {report, "txtCustomer", "TextBox", 0, -1, "", {"得意先ヘッダー", "Report"}},
      {report, "txtAmount", "TextBox", 0, -1, "", {"Detail", "Report"}},
  };
  QStringList all;
  for (const vbe::VBComponent* c : {form, report}) {
    for (const vbe::DesignerControl& ctl : c->Designer()->controls) all << c->Name() + u'.' + ctl.name;
  }
  QStringList expected;
  for (const Expect& e : expect) {
    SCOPED_TRACE(e.name);
    expected << e.component->Name() + u'.' + QString::fromUtf8(e.name);
    const vbe::DesignerControl* c = e.component->Designer()->control(QString::fromUtf8(e.name));
    ASSERT_TRUE(c);
    EXPECT_EQ(c->type, QString::fromUtf8(e.type));
    EXPECT_EQ(c->left, e.left);
    EXPECT_EQ(c->tabIndex, e.tab);
    EXPECT_EQ(c->caption, QString::fromUtf8(e.caption));
    EXPECT_EQ(c->containerChain, e.chain);
    EXPECT_EQ(c->container, e.chain.first());
  }
  EXPECT_EQ(all, expected);
}

class RoundTrip : public ::testing::TestWithParam<const char*> {};

TEST_P(RoundTrip, UnchangedProjectSavesBackByteForByte) {
  QTemporaryDir tmp;
  const QString src = fixture(GetParam());
  const vbe::LoadResult r = vbe::loadProject(src);
  ASSERT_TRUE(r.problems.isEmpty()) << r.problems.join(u'\n').toStdString();
  // Saving an unchanged project writes nothing.
  EXPECT_TRUE(vbe::saveProject(*r.project).written.isEmpty());
  const vbe::SaveResult s = vbe::saveProjectCopy(*r.project, tmp.path());
  EXPECT_TRUE(s.ok) << s.problems.join(u'\n').toStdString();
  const QString root = QFileInfo(src).isDir() ? src : QFileInfo(src).absolutePath();
  QDirIterator it(root, QDir::Files, QDirIterator::Subdirectories);
  int compared = 0;
  while (it.hasNext()) {
    const QString f = it.next();
    const QString rel = QDir(root).relativeFilePath(f);
    EXPECT_EQ(readAll(tmp.filePath(rel)), readAll(f)) << rel.toStdString();
    ++compared;
  }
  EXPECT_EQ(compared, s.written.size());
}

std::string fixtureName(const ::testing::TestParamInfo<const char*>& info) {
  const char* names[] = {"vb6", "access", "byte_cases"};
  return names[info.index];
}

INSTANTIATE_TEST_SUITE_P(Fixtures, RoundTrip, ::testing::Values("vb6/Inventory.vbp", "access/SalesDb", "bytes/Bytes.vbp"),
                         fixtureName);

QStringList componentList(const vbe::VBProject& p) {
  QStringList out;
  for (const auto& c : p.VBComponents()) out << QStringLiteral("%1:%2").arg(c->Name()).arg(c->Type());
  return out;
}

QStringList codelessList(const vbe::VBProject& p) {
  QStringList out;
  for (const auto& c : p.codelessDocuments()) out << c->Name();
  return out;
}

TEST(LoadAccess, ExportInSubFoldersLoadsEveryModuleFormAndReportAndSavesBackExactly) {
  const QString src = fixture("access/Nested");
  const vbe::LoadResult r = vbe::loadProject(src);
  ASSERT_TRUE(r.project);
  EXPECT_TRUE(r.problems.isEmpty()) << r.problems.join(u'\n').toStdString();
  EXPECT_TRUE(r.notices.isEmpty()) << r.notices.join(u'\n').toStdString();
  const vbe::VBProject& p = *r.project;
  // queries/, tables/ and the json, sql and xml files are passed over quietly (a query saved as .bas too).
  const QStringList expected = {"clsOrder:2",
                                "Form_frmOrders:100",  // frmOrders.cls without a name line + frmOrders.form
                                "modWithALongNameOfMoreThanThirtyOneCharacters:1",
                                "modText:1",
                                "Form_Order Details:100",  // one file: designer, CodeBehindForm, code (UTF-8)
                                "Report_rptSales:100"};    // one file, UTF-16LE
  EXPECT_EQ(componentList(p), expected);
  // Without code behind them: no components, but kept for the host.
  EXPECT_EQ(codelessList(p), (QStringList{"Form_frmSplash", "Report_rptBlank Page"}));

  const vbe::VBComponent* orders = p.VBComponents().Item(QStringLiteral("Form_frmOrders"));
  ASSERT_TRUE(orders->Designer());
  EXPECT_TRUE(orders->Designer()->control(QStringLiteral("cmdOk")));
  EXPECT_EQ(orders->CodeModule()->ProcOfLine(5), QStringLiteral("cmdOk_Click"));
  EXPECT_TRUE(orders->FileNames(2).endsWith(QStringLiteral("forms/frmOrders.form")));
  const vbe::VBComponent* details = p.VBComponents().Item(QStringLiteral("Form_Order Details"));
  ASSERT_TRUE(details->Designer());
  EXPECT_TRUE(details->Designer()->control(QStringLiteral("txtQty")));
  EXPECT_EQ(details->CodeModule()->Lines(1, 1), QStringLiteral("Option Compare Database"));
  EXPECT_EQ(details->CodeModule()->ProcStartLine(QStringLiteral("txtQty_AfterUpdate"), 0), 2);
  EXPECT_EQ(details->source().format.encoding, vbe::TextEncoding::Utf8);
  EXPECT_EQ(p.VBComponents().Item(QStringLiteral("Report_rptSales"))->source().format.encoding,
            vbe::TextEncoding::Utf16LeBom);
  const vbe::VBComponent* text = p.VBComponents().Item(QStringLiteral("modText"));
  EXPECT_EQ(text->source().format.lineEnd, vbe::LineEnd::Lf);
  EXPECT_EQ(text->CodeModule()->Lines(5, 1), QStringLiteral("    Greeting = \"こんにちは\""));
  ASSERT_TRUE(p.codelessDocument(QStringLiteral("form_frmsplash"))->Designer());
  EXPECT_TRUE(p.codelessDocument(QStringLiteral("Form_frmSplash"))->Designer()->control(QStringLiteral("lblWelcome")));

  // Every VB source file comes back byte for byte in the copy, in its sub-folder, and the copy loads the same.
  QTemporaryDir tmp;
  const vbe::SaveResult s = vbe::saveProjectCopy(p, tmp.path());
  EXPECT_TRUE(s.ok) << s.problems.join(u'\n').toStdString();
  const QStringList sourceFiles = {"classes/clsOrder.cls", "forms/frmOrders.cls", "forms/frmOrders.form",
                                   "forms/Order Details.form", "forms/frmSplash.form",
                                   "modules/modWithALongNameOfMoreThanThirtyOneCharacters.bas",
                                   "modules/util/modText.bas", "reports/rptBlank Page.report",
                                   "reports/rptSales.report"};
  for (const QString& f : sourceFiles) EXPECT_EQ(readAll(tmp.filePath(f)), readAll(src + u'/' + f)) << f.toStdString();
  EXPECT_EQ(s.written.size(), sourceFiles.size());
  const vbe::LoadResult again = vbe::loadProject(tmp.path());
  ASSERT_TRUE(again.project);
  EXPECT_TRUE(again.problems.isEmpty()) << again.problems.join(u'\n').toStdString();
  EXPECT_EQ(componentList(*again.project), expected);
  EXPECT_EQ(codelessList(*again.project), codelessList(p));
}

TEST(LoadAccess, NamesWithBlanksAndUpTo64CharactersAreAccessNames) {
  vbe::LoadResult r = vbe::loadProject(fixture("access/Nested"));
  vbe::VBComponents& comps = r.project->VBComponents();
  const QString name64 = QStringLiteral("Form_") + QString(59, u'x');
  EXPECT_NO_THROW(comps.Item(QStringLiteral("modText"))->setName(QStringLiteral("mod Text Tools")));
  EXPECT_NO_THROW(comps.Add(vbe::vbext_ct_ClassModule, name64));
  for (const QString& bad : {name64 + u'x', QStringLiteral(" lead"), QStringLiteral("a.b"), QStringLiteral("a[1]"),
                             QStringLiteral("a!b"), QString()}) {
    EXPECT_THROW(comps.Add(vbe::vbext_ct_StdModule, bad), vb::Error) << bad.toStdString();
  }
  // The VB IDE keeps to identifiers of at most 31 characters.
  EXPECT_FALSE(vbe::isValidComponentName(QStringLiteral("Form_Order Details")));
  EXPECT_FALSE(vbe::isValidComponentName(QString(32, u'x')));
  EXPECT_TRUE(vbe::isValidComponentName(QStringLiteral("Form_Order Details"), true));
}

TEST(LoadAccess, AFolderWithoutVbSourceSaysSo) {
  QTemporaryDir tmp;
  QDir().mkpath(tmp.filePath(QStringLiteral("queries")));
  QFile f(tmp.filePath(QStringLiteral("queries/q.sql")));
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("SELECT 1;\n");
  f.close();
  const vbe::LoadResult r = vbe::loadProject(tmp.path());
  EXPECT_FALSE(r.project);
  ASSERT_EQ(r.problems.size(), 1);
  EXPECT_TRUE(r.problems.first().contains(QStringLiteral("holds no VB source"))) << r.problems.first().toStdString();
}

TEST(SaveVb6, CopyOfAProjectWithModulesOutsideItsFolderReloadsWhole) {
  const QString vbp = fixture("shared/App/App.vbp");
  const vbe::LoadResult r = vbe::loadProject(vbp);
  ASSERT_TRUE(r.problems.isEmpty()) << r.problems.join(u'\n').toStdString();
  const QStringList expected = {"frmApp:5", "modApp:1", "modShared:1", "clsShared:2", "frmAbout:5"};
  EXPECT_EQ(componentList(*r.project), expected);
  QTemporaryDir tmp;
  const QString copy = tmp.filePath(QStringLiteral("copy"));
  const vbe::SaveResult s = vbe::saveProjectCopy(*r.project, copy);
  ASSERT_TRUE(s.ok) << s.problems.join(u'\n').toStdString();
  // The copy holds the shared files and its project file names them there.
  const QString text = QString::fromLatin1(readAll(copy + QStringLiteral("/App.vbp")));
  EXPECT_TRUE(text.contains(QStringLiteral("Module=modShared; Common\\modShared.bas\r\n"))) << text.toStdString();
  EXPECT_TRUE(text.contains(QStringLiteral("Class=clsShared; Common\\clsShared.cls\r\n")));
  EXPECT_TRUE(text.contains(QStringLiteral("Form=Common\\frmAbout.frm\r\n")));
  EXPECT_TRUE(text.contains(QStringLiteral("Module=modApp; modApp.bas\r\n")));
  EXPECT_FALSE(text.contains(QStringLiteral("..")));
  for (const char* f : {"modShared.bas", "clsShared.cls", "frmAbout.frm", "frmAbout.frx"}) {
    EXPECT_EQ(readAll(copy + QStringLiteral("/Common/") + QLatin1String(f)),
              readAll(fixture("shared/Common/") + QLatin1String(f))) << f;
  }
  const vbe::LoadResult again = vbe::loadProject(copy + QStringLiteral("/App.vbp"));
  EXPECT_TRUE(again.problems.isEmpty()) << again.problems.join(u'\n').toStdString();
  EXPECT_EQ(componentList(*again.project), expected);
  // The original still points outside its folder.
  EXPECT_TRUE(QString::fromLatin1(readAll(vbp)).contains(QStringLiteral("..\\Common\\modShared.bas")));
}

TEST(LoadBytes, EveryByteCaseLoadsWithOneNoticeAndEditsKeepTheOtherLinesBytes) {
  QTemporaryDir tmp;
  const QString dir = copyOf(fixture("bytes"), tmp);
  vbe::LoadResult r = vbe::loadProject(dir + QStringLiteral("/Bytes.vbp"));
  ASSERT_TRUE(r.project);
  EXPECT_TRUE(r.problems.isEmpty()) << r.problems.join(u'\n').toStdString();
  // "passé" ends a line: E9 has no trail byte in code page 932. One notice, naming the file and the line.
  ASSERT_EQ(r.notices.size(), 1) << r.notices.join(u'\n').toStdString();
  EXPECT_TRUE(r.notices.first().contains(QStringLiteral("modWestern.bas:4:"))) << r.notices.first().toStdString();
  vbe::VBComponents& comps = r.project->VBComponents();
  EXPECT_EQ(comps.Count(), 7);
  auto code = [&](const char* name) { return comps.Item(QString::fromLatin1(name))->CodeModule(); };
  auto format = [&](const char* name) { return comps.Item(QString::fromLatin1(name))->source().format; };
  EXPECT_EQ(code("modDup")->Lines(3, 2), QStringLiteral("' 髙橋さん 髙\r\n' ≒ ≒"));
  EXPECT_EQ(code("modCr")->CountOfLines(), 5);
  EXPECT_EQ(code("modCr")->Lines(4, 1), QStringLiteral("    Debug.Print \"あ\""));
  EXPECT_EQ(format("modCr").lineEnd, vbe::LineEnd::Cr);
  EXPECT_EQ(format("modUtf8").encoding, vbe::TextEncoding::Utf8);
  EXPECT_EQ(code("modUtf8")->Lines(3, 1), QStringLiteral("' 日本語のコメント"));
  EXPECT_EQ(format("modUtf16").encoding, vbe::TextEncoding::Utf16Le);
  EXPECT_EQ(code("modUtf16")->Lines(3, 1), QStringLiteral("' 日本語のコメント"));
  EXPECT_TRUE(code("modWestern")->Lines(3, 1).endsWith(QChar(0xF7E9)));

  QHash<QString, QByteArray> before;
  for (const char* f : {"modDup.bas", "modMixed.bas", "modCr.bas", "modWestern.bas", "clsMember.cls", "modUtf16.bas"})
    before.insert(QLatin1String(f), readAll(dir + u'/' + QLatin1String(f)));
  code("modDup")->ReplaceLine(5, QStringLiteral("Public Sub B()"));
  code("modMixed")->InsertLines(4, QStringLiteral("    Debug.Print 0"));
  code("modCr")->InsertLines(4, QStringLiteral("    Debug.Print 0"));
  code("modWestern")->ReplaceLine(3, code("modWestern")->Lines(3, 1) + QStringLiteral(" (edited)"));
  code("modUtf16")->ReplaceLine(4, QStringLiteral("Sub B()"));
  code("clsMember")->DeleteLines(3, 1);  // the WithEvents declaration: its VB_VarHelpID line goes too
  const vbe::SaveResult s = vbe::saveProject(*r.project);
  ASSERT_TRUE(s.ok) << s.problems.join(u'\n').toStdString();
  EXPECT_EQ(s.written.size(), 6);
  auto edited = [&](const char* f, const QByteArray& from, const QByteArray& to) {
    QByteArray b = before.value(QLatin1String(f));
    EXPECT_TRUE(b.contains(from)) << f;
    return b.replace(from, to);
  };
  // Both forms of 髙 and of ≒ stay as read; only the edited line changes.
  EXPECT_EQ(readAll(dir + QStringLiteral("/modDup.bas")), edited("modDup.bas", "Sub A()", "Sub B()"));
  // A new line takes the file's usual line end; the LF lines keep theirs.
  EXPECT_EQ(readAll(dir + QStringLiteral("/modMixed.bas")),
            edited("modMixed.bas", "Sub A()\r\n", "Sub A()\r\n    Debug.Print 0\r\n"));
  EXPECT_EQ(readAll(dir + QStringLiteral("/modCr.bas")), edited("modCr.bas", "Sub A()\r", "Sub A()\r    Debug.Print 0\r"));
  // The reserved character saves back as the byte it stood for.
  EXPECT_EQ(readAll(dir + QStringLiteral("/modWestern.bas")), edited("modWestern.bas", "pass\xE9", "pass\xE9 (edited)"));
  EXPECT_EQ(readAll(dir + QStringLiteral("/modUtf16.bas")),
            edited("modUtf16.bas", QByteArray("S\0u\0b\0 \0A\0", 10), QByteArray("S\0u\0b\0 \0B\0", 10)));
  const QByteArray member = readAll(dir + QStringLiteral("/clsMember.cls"));
  EXPECT_FALSE(member.contains("Conn")) << member.toStdString();
  EXPECT_TRUE(member.contains("Attribute Count.VB_UserMemId = 0\r\n"));

  const vbe::LoadResult again = vbe::loadProject(dir + QStringLiteral("/Bytes.vbp"));
  EXPECT_TRUE(again.problems.isEmpty());
  EXPECT_EQ(again.project->VBComponents().Item(QStringLiteral("modMixed"))->CodeModule()->Lines(4, 1),
            QStringLiteral("    Debug.Print 0"));
}

// A module loads as its whole file decodes: its header (the leading VERSION, BEGIN..END and Attribute lines), its
// member attribute lines wherever they stand in the code, and its code lines, each ending in a NUL as a string of its
// own does; an unchanged module saves back byte for byte. For files built from lines that sit at the edges: header
// only, code only, attribute lines first, last and side by side, blank lines, CR, LF and CR LF mixed, bytes of no
// character, no final newline, an empty file, with and without a UTF-8 byte-order mark.
TEST(LoadBytes, AModuleLoadsAsItsWholeFileDecodesLineByLine) {
  const QByteArray headerPieces[] = {"Attribute VB_Name = \"modBytes\"", "Attribute VB_Exposed = False",
                                     "Attribute VB_PredeclaredId = True"};
  const QByteArray codePieces[] = {"Option Explicit", "", "Sub A()", "    x = 1 ' \x82\xA0\x82\xA2", "End Sub",
                                   "Attribute A.VB_Description = \"d\"", "Attribute A.VB_UserMemId = 0",
                                   "' \x80\xFF", "   ", "AttributeX = 1", "Attribute", "\tDebug.Print \"\x8F\x57\""};
  const QByteArray ends[] = {"\r\n", "\r\n", "\r\n", "\n", "\r"};
  auto isAttribute = [](const QString& l) { return l.startsWith(QLatin1String("Attribute ")); };
  std::mt19937 rng(3);
  for (int round = 0; round < 300; ++round) {
    const bool utf8 = round % 5 == 4;
    QByteArray bytes = utf8 ? QByteArray("\xEF\xBB\xBF") : QByteArray();
    QList<QByteArray> lines;
    if (round % 3 == 0) lines << "VERSION 1.0 CLASS" << "BEGIN" << "  MultiUse = -1  'True" << "END";
    for (int i = 0, n = int(rng() % 3); i < n; ++i) lines << headerPieces[rng() % std::size(headerPieces)];
    for (int i = 0, n = round == 0 ? 0 : int(rng() % 12); i < n; ++i) lines << codePieces[rng() % std::size(codePieces)];
    if (round == 1) lines.clear();
    for (qsizetype i = 0; i < lines.size(); ++i) {
      bytes += utf8 ? QString::fromLocal8Bit(lines[i]).toUtf8() : lines[i];
      if (i + 1 < lines.size() || rng() % 3 != 0) bytes += ends[rng() % std::size(ends)];
    }
    SCOPED_TRACE(bytes.toHex().constData());
    QTemporaryDir tmp;
    const QString file = tmp.filePath(QStringLiteral("modBytes.bas"));
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    f.close();

    // What the whole file decodes to, cut as the text says: the header, then code and attribute lines.
    const vbe::DecodedText d = vbe::decodeText(bytes);
    qsizetype headerLines = round % 3 == 0 ? 4 : 0;
    while (headerLines < d.lines.size() && isAttribute(d.lines[headerLines])) ++headerLines;
    QStringList code;
    std::vector<vbe::AttributeGroup> groups;
    for (qsizetype i = headerLines; i < d.lines.size(); ++i) {
      if (!isAttribute(d.lines[i])) {
        code << d.lines[i];
      } else if (!groups.empty() && groups.back().afterLine == code.size()) {
        groups.back().lines << d.lines[i];
      } else {
        groups.push_back({int(code.size()), {d.lines[i]}});
      }
    }

    vbe::LoadResult r = vbe::loadProject(tmp.path());
    ASSERT_TRUE(r.project) << r.problems.join(u'\n').toStdString();
    ASSERT_TRUE(r.problems.isEmpty()) << r.problems.join(u'\n').toStdString();
    ASSERT_EQ(r.notices.size(), d.invalidLine > 0 ? 1 : 0);
    if (d.invalidLine > 0) EXPECT_TRUE(r.notices[0].contains(QStringLiteral("modBytes.bas:%1: ").arg(d.invalidLine)));
    ASSERT_EQ(r.project->VBComponents().Count(), 1);
    const vbe::VBComponent& c = *r.project->VBComponents().Item(1);
    EXPECT_EQ(c.source().header, d.lines.mid(0, headerLines));
    const vbe::CodeLines& loaded = c.CodeModule()->lines();
    ASSERT_EQ(loaded.size(), code.size());
    for (qsizetype i = 0; i < code.size(); ++i) {
      EXPECT_EQ(loaded.at(i), code[i]);
      EXPECT_EQ(loaded.view(i), code[i]);
      EXPECT_EQ(loaded.at(i).utf16()[code[i].size()], 0);
    }
    EXPECT_EQ(loaded, vbe::CodeLines(code));
    EXPECT_EQ(loaded.join(u"\n"), code.join(u'\n'));
    const std::vector<vbe::AttributeGroup>& got = c.CodeModule()->attributeGroups();
    ASSERT_EQ(got.size(), groups.size());
    for (size_t g = 0; g < groups.size(); ++g) {
      EXPECT_EQ(got[g].afterLine, groups[g].afterLine);
      EXPECT_EQ(got[g].lines, groups[g].lines);
    }
    EXPECT_EQ(c.source().format.lineEnd, d.format.lineEnd);
    EXPECT_EQ(c.source().format.finalNewline, d.format.finalNewline);
    EXPECT_EQ(c.source().format.encoding, d.format.encoding);

    const QString copy = tmp.filePath(QStringLiteral("copy"));
    ASSERT_TRUE(vbe::saveProjectCopy(*r.project, copy).ok);
    ASSERT_EQ(readAll(copy + QStringLiteral("/modBytes.bas")), bytes);
  }
}

TEST(LoadBytes, AWesternProjectOpensReadablyInItsOwnCodePage) {
  const vbe::LoadResult r = vbe::loadProject(fixture("bytes/Bytes.vbp"), 1252);
  ASSERT_TRUE(r.project);
  EXPECT_TRUE(r.problems.isEmpty());
  EXPECT_TRUE(r.notices.isEmpty()) << r.notices.join(u'\n').toStdString();
  const vbe::CodeModule* m = r.project->VBComponents().Item(QStringLiteral("modWestern"))->CodeModule();
  EXPECT_EQ(m->Lines(3, 2), QStringLiteral("' Numéro de commande passé\r\nPublic Const Title = \"Être ou ne pas être\""));
  // Unicode files are found as they are, whatever the code page.
  EXPECT_EQ(r.project->VBComponents().Item(QStringLiteral("modUtf8"))->CodeModule()->Lines(3, 1),
            QStringLiteral("' 日本語のコメント"));
  QTemporaryDir tmp;
  ASSERT_TRUE(vbe::saveProjectCopy(*r.project, tmp.path()).ok);
  for (const char* f : {"modWestern.bas", "modDup.bas", "Bytes.vbp"})
    EXPECT_EQ(readAll(tmp.filePath(QLatin1String(f))), readAll(fixture("bytes/") + QLatin1String(f))) << f;
  // A new module is written in the project's code page too.
  vbe::LoadResult copy = vbe::loadProject(tmp.filePath(QStringLiteral("Bytes.vbp")), 1252);
  copy.project->VBComponents().Add(vbe::vbext_ct_StdModule, QStringLiteral("modNew"), {QStringLiteral("' café")});
  ASSERT_TRUE(vbe::saveProject(*copy.project).ok);
  EXPECT_TRUE(readAll(tmp.filePath(QStringLiteral("modNew.bas"))).contains("' caf\xE9\r\n"));
}

TEST(SaveVb6, EditsRenamesAdditionsAndRemovalsReachTheFiles) {
  QTemporaryDir tmp;
  const QString dir = copyOf(fixture("vb6"), tmp);
  vbe::LoadResult r = vbe::loadProject(dir + QStringLiteral("/Inventory.vbp"));
  vbe::VBProject& p = *r.project;
  const QByteArray lfBefore = readAll(dir + QStringLiteral("/modLf.bas"));
  p.VBComponents().Item(QStringLiteral("clsItem"))->CodeModule()->InsertLines(7, QStringLiteral("' 追加行"));
  p.VBComponents().Item(QStringLiteral("modUtil"))->setName(QStringLiteral("modCommon"));
  p.VBComponents().Item(QStringLiteral("frmMain"))->setName(QStringLiteral("frmStart"));
  p.VBComponents().Remove(p.VBComponents().Item(QStringLiteral("modUtf8")));
  p.VBComponents().Add(vbe::vbext_ct_StdModule, QStringLiteral("modNew"), {QStringLiteral("Option Explicit")});
  const vbe::SaveResult s = vbe::saveProject(p);
  ASSERT_TRUE(s.ok) << s.problems.join(u'\n').toStdString();
  EXPECT_EQ(s.written.size(), 5);  // clsItem, frmMain.frm, modutil.bas, modNew.bas, the .vbp
  EXPECT_EQ(readAll(dir + QStringLiteral("/modLf.bas")), lfBefore);
  EXPECT_TRUE(QFile::exists(dir + QStringLiteral("/modUtf8.bas")));  // removed from the project, not deleted

  vbe::LoadResult again = vbe::loadProject(dir + QStringLiteral("/Inventory.vbp"));
  EXPECT_TRUE(again.problems.isEmpty()) << again.problems.join(u'\n').toStdString();
  QStringList names;
  for (const auto& c : again.project->VBComponents()) names << c->Name();
  EXPECT_EQ(names, (QStringList{"frmStart", "modCommon", "clsItem", "ctlGauge", "modLf", "modNew"}));
  const QString frm = vbe::decodeText(readAll(dir + QStringLiteral("/frmMain.frm"))).lines.join(u'\n');
  EXPECT_TRUE(frm.contains(QStringLiteral("\nBegin VB.Form frmStart \n")));
  EXPECT_TRUE(frm.contains(QStringLiteral("\nAttribute VB_Name = \"frmStart\"\n")));
  EXPECT_EQ(again.project->VBComponents().Item(QStringLiteral("frmStart"))->Designer()->controls.size(), 7u);
  const vbe::CodeModule* cls = again.project->VBComponents().Item(QStringLiteral("clsItem"))->CodeModule();
  EXPECT_EQ(cls->Lines(7, 1), QStringLiteral("' 追加行"));
  EXPECT_EQ(cls->ProcBodyLine(QStringLiteral("Value"), vbe::vbext_pk_Get), 9);
  const QString clsText = vbe::decodeText(readAll(dir + QStringLiteral("/clsItem.cls"))).lines.join(u'\n');
  EXPECT_TRUE(clsText.contains(QStringLiteral("Public Property Get Value() As Long\nAttribute Value.VB_Description")));
  const QString vbp = QString::fromLatin1(readAll(dir + QStringLiteral("/Inventory.vbp")));
  EXPECT_TRUE(vbp.contains(QStringLiteral("Module=modCommon; Common\\ModUtil.bas\r\n")));
  EXPECT_FALSE(vbp.contains(QStringLiteral("modUtf8")));
  EXPECT_TRUE(vbp.contains(QStringLiteral("Module=modNew; modNew.bas\r\n")));
}

TEST(SaveVb6, TextTheFileEncodingCannotHoldIsReportedAndNotWritten) {
  QTemporaryDir tmp;
  const QString dir = copyOf(fixture("vb6"), tmp);
  vbe::LoadResult r = vbe::loadProject(dir + QStringLiteral("/Inventory.vbp"));
  const QByteArray before = readAll(dir + QStringLiteral("/modLf.bas"));
  r.project->VBComponents().Item(QStringLiteral("modLf"))->CodeModule()->ReplaceLine(1, QStringLiteral("' 𠮷"));
  r.project->VBComponents().Item(QStringLiteral("modUtf8"))->CodeModule()->ReplaceLine(1, QStringLiteral("' 𠮷"));
  const vbe::SaveResult s = vbe::saveProject(*r.project);
  EXPECT_FALSE(s.ok);
  ASSERT_EQ(s.problems.size(), 1);
  EXPECT_TRUE(s.problems.first().contains(QStringLiteral("modLf.bas:2:"))) << s.problems.first().toStdString();
  EXPECT_EQ(readAll(dir + QStringLiteral("/modLf.bas")), before);
  EXPECT_EQ(s.written.size(), 1);  // the UTF-8 module holds it
}

TEST(SaveAccess, FormCodeIsWrittenInItsOwnEncodingAndTheDefinitionIsLeftAlone) {
  QTemporaryDir tmp;
  const QString dir = copyOf(fixture("access/SalesDb"), tmp);
  vbe::LoadResult r = vbe::loadProject(dir);
  const QByteArray definition = readAll(dir + QStringLiteral("/Customer.form"));
  r.project->VBComponents().Item(QStringLiteral("Report_Sales"))->CodeModule()->InsertLines(
      1, QStringLiteral("' 帳票"));
  r.project->VBComponents().Item(QStringLiteral("Form_Customer"))->CodeModule()->InsertLines(
      1, QStringLiteral("' 画面"));
  const vbe::SaveResult s = vbe::saveProject(*r.project);
  ASSERT_TRUE(s.ok) << s.problems.join(u'\n').toStdString();
  EXPECT_EQ(s.written.size(), 2);
  EXPECT_EQ(readAll(dir + QStringLiteral("/Customer.form")), definition);
  const vbe::DecodedText report = vbe::decodeText(readAll(dir + QStringLiteral("/Report_Sales.report")));
  EXPECT_EQ(report.format.encoding, vbe::TextEncoding::Utf16LeBom);
  EXPECT_TRUE(report.lines.join(u'\n').contains(QStringLiteral("Attribute VB_Exposed = False\n' 帳票\nOption Compare")));
  vbe::LoadResult again = vbe::loadProject(dir);
  EXPECT_TRUE(again.problems.isEmpty());
  EXPECT_EQ(again.project->VBComponents().Item(QStringLiteral("Form_Customer"))->CodeModule()->Lines(1, 1),
            QStringLiteral("' 画面"));
  EXPECT_FALSE(again.project->VBComponents().Item(QStringLiteral("Form_Customer"))->IsDirty());
}

struct BadCase {
  const char* what;
  const char* file;       // written into a VB6 project beside a good module
  QByteArray bytes;
  const char* expected;   // part of the problem text
};

TEST(LoadBadInput, NamesTheFileAndLineAndLoadsTheRest) {
  const BadCase cases[] = {
      {"unterminated_begin", "Form1.frm",
       "VERSION 5.00\r\nBegin VB.Form Form1 \r\n   Caption = \"x\"\r\n   Begin VB.Label Label1 \r\n   End\r\n",
       "Form1.frm:2:"},
      {"unterminated_property_group", "Form1.frm",
       "VERSION 5.00\r\nBegin VB.Form Form1 \r\n   BeginProperty Font \r\n      Size = 9\r\nEnd\r\n"
       "Attribute VB_Name = \"Form1\"\r\n",
       "Form1.frm:5:"},
      {"device", "Form1.frm", {}, "Form1.frm: is not a regular file"},
      {"larger_than_a_module", "Form1.frm", {}, "Form1.frm: is larger than a module can be"},
      {"missing_file", nullptr, {}, "Project.vbp:2:"},
  };
  for (const BadCase& c : cases) {
    SCOPED_TRACE(c.what);
    QTemporaryDir tmp;
    QFile vbp(tmp.filePath(QStringLiteral("Project.vbp")));
    ASSERT_TRUE(vbp.open(QIODevice::WriteOnly));
    vbp.write("Type=Exe\r\nForm=Form1.frm\r\nModule=Good; Good.bas\r\nName=\"P\"\r\n");
    vbp.close();
    QFile good(tmp.filePath(QStringLiteral("Good.bas")));
    ASSERT_TRUE(good.open(QIODevice::WriteOnly));
    good.write("Attribute VB_Name = \"Good\"\r\nSub A()\r\nEnd Sub\r\n");
    good.close();
    const bool device = QByteArrayView(c.what) == "device";
    const bool huge = QByteArrayView(c.what) == "larger_than_a_module";
    if (device) {
      // A project line that names a device would be read until memory runs out.
      ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), tmp.filePath(QString::fromUtf8(c.file))));
    } else if (huge) {
      QFile big(tmp.filePath(QString::fromUtf8(c.file)));  // sparse: no disk space taken
      ASSERT_TRUE(big.open(QIODevice::WriteOnly));
      ASSERT_TRUE(big.resize(vbe::kMaxSourceFileBytes + 1));
    } else if (c.file) {
      QFile bad(tmp.filePath(QString::fromUtf8(c.file)));
      ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
      bad.write(c.bytes);
    }
    const QByteArray vbpBefore = readAll(vbp.fileName());
    vbe::LoadResult r = vbe::loadProject(vbp.fileName());
    ASSERT_TRUE(r.project);
    ASSERT_EQ(r.problems.size(), 1);
    EXPECT_TRUE(r.problems.first().contains(QString::fromUtf8(c.expected))) << r.problems.first().toStdString();
    ASSERT_EQ(r.project->VBComponents().Count(), 1);
    EXPECT_EQ(r.project->VBComponents().Item(1)->Name(), QStringLiteral("Good"));
    // The project file keeps naming the file that could not be loaded.
    r.project->VBComponents().Add(vbe::vbext_ct_StdModule, QStringLiteral("Added"));
    vbe::saveProject(*r.project);
    EXPECT_TRUE(QString::fromLatin1(readAll(vbp.fileName())).contains(QStringLiteral("Form=Form1.frm\r\n")));
    if (c.file && !device && !huge) {
      EXPECT_EQ(readAll(tmp.filePath(QString::fromUtf8(c.file))), c.bytes);
    }
    (void)vbpBefore;
  }
}

void writeBytes(const QString& path, const QByteArray& bytes) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
  f.write(bytes);
}

// Two project lines that reach one file by other names would load two modules over it, and the save of the second
// would undo the edits saved through the first.
TEST(LoadBadInput, TwoProjectLinesNamingOneFileLoadItOnceAndSaveEachEditOnce) {
  struct Case {
    const char* what;
    const char* second;   // the second line's path; the first line is "Module=A; X.bas"
    const char* linkFrom;  // a link made to X.bas under this name ("" none; "=" a hard link named Y.bas)
  };
  const Case cases[] = {
      {"dot_dot_and_backslashes", "sub\\..\\X.bas", ""},
      {"letter_case", "x.BAS", ""},
      {"symbolic_link", "Y.bas", "Y.bas"},
      {"link_to_the_folder", "alias\\X.bas", "alias"},
      {"hard_link", "Y.bas", "="},
      {"the_project_file_itself", "P.vbp", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QTemporaryDir tmp;
    const QString vbp = tmp.filePath(QStringLiteral("P.vbp"));
    const QString second = QStringLiteral("Module=B; ") + QString::fromUtf8(c.second);
    writeBytes(vbp, "Type=Exe\r\nModule=A; X.bas\r\n" + second.toLatin1() + "\r\nName=\"P\"\r\n");
    // No name line: each project line names its module.
    writeBytes(tmp.filePath(QStringLiteral("X.bas")), "Option Explicit\r\nSub S()\r\nEnd Sub\r\n");
    QDir().mkpath(tmp.filePath(QStringLiteral("sub")));
    const QByteArray link(c.linkFrom);
    if (link == "=") {
      ASSERT_EQ(::link(QFile::encodeName(tmp.filePath(QStringLiteral("X.bas"))).constData(),
                       QFile::encodeName(tmp.filePath(QStringLiteral("Y.bas"))).constData()), 0);
    } else if (link == "alias") {
      ASSERT_TRUE(QFile::link(tmp.path(), tmp.filePath(QStringLiteral("alias"))));
    } else if (!link.isEmpty()) {
      ASSERT_TRUE(QFile::link(tmp.filePath(QStringLiteral("X.bas")), tmp.filePath(QString::fromLatin1(link))));
    }
    const QByteArray vbpBefore = readAll(vbp);
    vbe::LoadResult r = vbe::loadProject(vbp);
    ASSERT_TRUE(r.project);
    EXPECT_EQ(r.problems.size(), 1) << r.problems.join(u'\n').toStdString();
    if (r.problems.size() != 1) continue;
    const QString text = r.problems.first();
    // The message names both lines and the file.
    EXPECT_TRUE(text.contains(QStringLiteral("P.vbp:3:"))) << text.toStdString();
    EXPECT_TRUE(text.contains(second)) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("line 2 (Module=A; X.bas)")) ||
                (QByteArrayView(c.what) == "the_project_file_itself" && text.contains(QStringLiteral("project file"))))
        << text.toStdString();
    ASSERT_EQ(componentList(*r.project), (QStringList{"A:1"}));
    // The edit is saved once and stays; the project file keeps the line it could not load.
    r.project->VBComponents().Item(QStringLiteral("A"))->CodeModule()->InsertLines(2, QStringLiteral("' edited"));
    const vbe::SaveResult s = vbe::saveProject(*r.project);
    ASSERT_TRUE(s.ok) << s.problems.join(u'\n').toStdString();
    EXPECT_EQ(s.written.size(), 1);
    EXPECT_TRUE(readAll(tmp.filePath(QStringLiteral("X.bas"))).contains("' edited\r\n"));
    EXPECT_EQ(readAll(vbp), vbpBefore);
  }
}

TEST(LoadBadInput, AnExportFolderReachingOneFileByTwoNamesLoadsItOnce) {
  QTemporaryDir tmp;
  writeBytes(tmp.filePath(QStringLiteral("modules/modA.bas")), "Option Compare Database\r\nSub S()\r\nEnd Sub\r\n");
  ASSERT_TRUE(QFile::link(tmp.filePath(QStringLiteral("modules/modA.bas")), tmp.filePath(QStringLiteral("modules/modB.bas"))));
  // A form's definition reached under a second name would be a second form without code over one file.
  writeBytes(tmp.filePath(QStringLiteral("forms/frmA.form")),
             "Version =20\r\nBegin Form\r\n    Caption =\"A\"\r\nEnd\r\n");
  ASSERT_TRUE(QFile::link(tmp.filePath(QStringLiteral("forms/frmA.form")), tmp.filePath(QStringLiteral("forms/frmB.form"))));
  vbe::LoadResult r = vbe::loadProject(tmp.path());
  ASSERT_TRUE(r.project);
  ASSERT_EQ(r.problems.size(), 2) << r.problems.join(u'\n').toStdString();
  // Each refusal names the second name and the first.
  for (const auto& [second, first] : {std::pair{"modB.bas", "modA.bas"}, std::pair{"frmB.form", "frmA.form"}}) {
    EXPECT_EQ(r.problems.filter(QLatin1String(second)).filter(QLatin1String(first)).size(), 1)
        << second << "\n" << r.problems.join(u'\n').toStdString();
  }
  EXPECT_EQ(componentList(*r.project), (QStringList{"modA:1"}));
  EXPECT_EQ(codelessList(*r.project), (QStringList{"Form_frmA"}));
}

// What a load said, each text holding its part, in this order.
void expectEachInTurn(const QStringList& said, const QStringList& parts) {
  ASSERT_EQ(said.size(), parts.size()) << said.join(u'\n').toStdString();
  for (qsizetype i = 0; i < parts.size(); ++i) EXPECT_TRUE(said.at(i).contains(parts.at(i))) << said.at(i).toStdString();
}

// Each component as "Name: its code line at index".
QStringList codeLineOfEach(const vbe::VBProject& p, int index) {
  QStringList out;
  for (const auto& c : p.VBComponents()) out << c->Name() + QStringLiteral(": ") + c->CodeModule()->lines().at(index);
  return out;
}

// A project of more module files than a load reads at once, good ones between ones that cannot load or load with a
// notice: each module holds its own file's code, and what the load says stands in the project file's order.
TEST(LoadBadInput, ManyModulesLoadTheirOwnCodeAndWhatIsSaidStandsInTheProjectFilesOrder) {
  QTemporaryDir tmp;
  QByteArray vbp = "Type=Exe\r\n";
  QStringList loaded;
  auto module = [&](const QByteArray& name, const QByteArray& header) {
    writeBytes(tmp.filePath(QString::fromLatin1(name + ".bas")),
               "Attribute VB_Name = \"" + name + "\"\r\nSub " + name + header + "\r\n    x = 1\r\nEnd Sub\r\n");
    vbp += "Module=" + name + "; " + name + ".bas\r\n";
    loaded << QString::fromLatin1(name) + QStringLiteral(": Sub ") + QString::fromLatin1(name) + vb::DecodeCodePage(header, 932);
  };
  module("M01", "()");
  // E9 has no trail byte in code page 932: the module loads, with a notice naming its line.
  module("M02", "(\xE9)");
  writeBytes(tmp.filePath(QStringLiteral("F03.frm")),
             "VERSION 5.00\r\nBegin VB.Form F03 \r\n   Caption = \"x\"\r\n   Begin VB.Label Label1 \r\n   End\r\n");
  vbp += "Form=F03.frm\r\n";
  vbp += "Module=M04; Missing.bas\r\n";
  module("M05", "()");
  ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), tmp.filePath(QStringLiteral("Dev.cls"))));
  vbp += "Class=C06; Dev.cls\r\n";
  module("M07", "(ByVal \xE9)");
  vbp += "Module=M01b; M01.bas\r\n";
  for (int i = 10; i <= 21; ++i) module("M" + QByteArray::number(i), "()");
  writeBytes(tmp.filePath(QStringLiteral("F22.frm")),
             "VERSION 5.00\r\nBegin VB.Form F22 \r\n   BeginProperty Font \r\n      Size = 9\r\nEnd\r\n"
             "Attribute VB_Name = \"F22\"\r\n");
  vbp += "Form=F22.frm\r\nName=\"P\"\r\n";
  writeBytes(tmp.filePath(QStringLiteral("Project.vbp")), vbp);

  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    const vbe::LoadResult r = vbe::loadProject(tmp.filePath(QStringLiteral("Project.vbp")));
    ASSERT_TRUE(r.project);
    expectEachInTurn(r.problems, {QStringLiteral("F03.frm:2:"), QStringLiteral("Project.vbp:5:"),
                                  QStringLiteral("Dev.cls: is not a regular file"),
                                  QStringLiteral("Project.vbp:9: Module=M01b; M01.bas: the file"), QStringLiteral("F22.frm:5:")});
    expectEachInTurn(r.notices, {QStringLiteral("M02.bas:2:"), QStringLiteral("M07.bas:2:")});
    EXPECT_EQ(codeLineOfEach(*r.project, 0), loaded);
  }
}

// The same for an export folder: its modules in path order.
TEST(LoadBadInput, ManyModulesOfAnExportFolderLoadTheirOwnCodeAndWhatIsSaidStandsInPathOrder) {
  QTemporaryDir tmp;
  QStringList loaded;
  for (int i = 1; i <= 14; ++i) {
    const QByteArray name = "mod" + QByteArray::number(i).rightJustified(2, '0');
    // A notice each for two of them.
    const QByteArray end = i == 4 || i == 11 ? "End Sub \xE9\r\n" : "End Sub\r\n";
    writeBytes(tmp.filePath(QString::fromLatin1("modules/" + name + ".bas")),
               "Option Compare Database\r\nSub " + name + "()\r\n" + end);
    loaded << QString::fromLatin1(name + ": Sub " + name + "()");
  }
  // A second name of one of them, and a module that cannot be read, between the others in path order.
  ASSERT_TRUE(QFile::link(tmp.filePath(QStringLiteral("modules/mod02.bas")), tmp.filePath(QStringLiteral("modules/mod05b.bas"))));
  ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), tmp.filePath(QStringLiteral("modules/mod09b.bas"))));
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    const vbe::LoadResult r = vbe::loadProject(tmp.path());
    ASSERT_TRUE(r.project);
    expectEachInTurn(r.problems, {QStringLiteral("mod05b.bas: is another name of"), QStringLiteral("mod09b.bas: is not a regular file")});
    expectEachInTurn(r.notices, {QStringLiteral("mod04.bas:3:"), QStringLiteral("mod11.bas:3:")});
    EXPECT_EQ(codeLineOfEach(*r.project, 1), loaded);
  }
}

// The address space this process holds now, in bytes.
qint64 addressSpaceNow() {
  QFile f(QStringLiteral("/proc/self/statm"));
  if (!f.open(QIODevice::ReadOnly)) return -1;
  return f.readAll().split(' ').value(0).toLongLong() * ::sysconf(_SC_PAGESIZE);
}

// Leaves this process no more memory than it holds now and `more` bytes: an allocation beyond fails as it does on a
// machine, or under a limit, that has no more to give. For a child process only.
bool limitMemoryTo(qint64 more) {
  const qint64 now = addressSpaceNow();
  const struct rlimit limit {rlim_t(now + more), rlim_t(now + more)};
  return now > 0 && ::setrlimit(RLIMIT_AS, &limit) == 0;
}

// A module of code of about `bytes` bytes named by its name line, lines of about a hundred bytes.
QByteArray largeModule(const QByteArray& name, qsizetype bytes) {
  const QByteArray line = "    x = \"" + QByteArray(88, 'x') + "\"\r\n";
  QByteArray text = "Attribute VB_Name = \"" + name + "\"\r\nSub " + name + "()\r\n";
  text.reserve(bytes + 64);
  while (text.size() < bytes) text += line;
  return text + "End Sub\r\n";
}

QByteArray smallModule(const QByteArray& name) {
  return "Attribute VB_Name = \"" + name + "\"\r\nSub " + name + "()\r\nEnd Sub\r\n";
}

// A load in a child process under a memory limit; 0 when it loaded `components` and said `problems` (each text
// holding its part, in this order), else the number of the check that failed (what it found on stderr).
int loadWithin(qint64 memory, int processors, const QString& path, const QStringList& components, const QStringList& problems) {
  const std::optional<int> code = vyxtest::exitCodeWithin(
      [&] {
        if (processors > 0) {
          cpu_set_t set;
          CPU_ZERO(&set);
          for (int i = 0; i < processors; ++i) CPU_SET(i, &set);
          if (::sched_setaffinity(0, sizeof set, &set) != 0) return 20;
        }
        if (!limitMemoryTo(memory)) return 21;
        const vbe::LoadResult r = vbe::loadProject(path);
        if (!r.project) return 10;
        const auto fails = [](int check, const QStringList& found) {
          fprintf(stderr, "check %d:\n%s\n", check, found.join(u'\n').toLocal8Bit().constData());
          return check;
        };
        if (componentList(*r.project) != components) return fails(11, componentList(*r.project));
        if (r.problems.size() != problems.size()) return fails(12, r.problems);
        for (qsizetype i = 0; i < problems.size(); ++i) {
          if (!r.problems.at(i).contains(problems.at(i))) return fails(13, r.problems);
        }
        return 0;
      },
      120);
  return code.value_or(-1);
}

constexpr qint64 kMB = 1024 * 1024;

// A project naming one large module by its path and by other names of it (hard links, symbolic links): the load
// reads that file once, by the first name, and needs no more memory than one load of it does; the other names are
// refused as second names of a file loaded already, in the order they stand.
TEST(LoadBadInput, OneFileNamedManyTimesIsReadOnceWithinTheMemoryOfOneRead) {
  struct Case {
    const char* what;
    bool exportFolder;  // else a project file
    int hardLinks, symbolicLinks;
    const char* secondName;  // what each refusal of a second name says
  };
  const Case cases[] = {
      {"project_file", false, 6, 6, "is loaded by line 2 (Module=Big; Big.bas) already"},
      {"export_folder", true, 4, 3, "is another name of modules/Big.bas"},
  };
  // Each name read into a block of its own would take 96 MB a name, beyond the limit by the sixth.
  const qsizetype size = 48 * kMB;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QTemporaryDir tmp;
    const QString folder = c.exportFolder ? tmp.filePath(QStringLiteral("modules")) : tmp.path();
    const QString big = folder + QStringLiteral("/Big.bas");
    writeBytes(big, largeModule("Big", size));
    QStringList names{QStringLiteral("Big.bas")};
    for (int i = 1; i <= c.hardLinks; ++i) {
      names << QStringLiteral("H%1.bas").arg(i);
      ASSERT_EQ(::link(QFile::encodeName(big).constData(), QFile::encodeName(folder + u'/' + names.last()).constData()), 0);
    }
    for (int i = 1; i <= c.symbolicLinks; ++i) {
      names << QStringLiteral("L%1.bas").arg(i);
      ASSERT_TRUE(QFile::link(big, folder + u'/' + names.last()));
    }
    // Modules of their own before and after the other names.
    names.insert(1, QStringLiteral("M1.bas"));
    names << QStringLiteral("M2.bas") << QStringLiteral("M3.bas");
    for (const char* m : {"M1", "M2", "M3"}) writeBytes(folder + u'/' + QLatin1String(m) + QStringLiteral(".bas"), smallModule(m));
    QByteArray vbp = "Type=Exe\r\n";
    for (const QString& n : names) vbp += "Module=" + QFileInfo(n).completeBaseName().toLatin1() + "; " + n.toLatin1() + "\r\n";
    writeBytes(tmp.filePath(QStringLiteral("P.vbp")), vbp + "Name=\"P\"\r\n");
    const QString path = c.exportFolder ? tmp.path() : tmp.filePath(QStringLiteral("P.vbp"));
    const QStringList second(c.hardLinks + c.symbolicLinks, QString::fromLatin1(c.secondName));
    EXPECT_EQ(loadWithin(512 * kMB, 0, path, {"Big:1", "M1:1", "M2:1", "M3:1"}, second), 0)
        << "10+: which check failed (on stderr); 255: the load threw; -1: it did not end or was killed";
  }
}

// A module there is not the memory to read is named in the load's problems, whether it was read beside the others
// or alone at its turn, and the modules around it load.
TEST(LoadBadInput, AModuleThereIsNoMemoryForIsNamedAndTheOthersLoad) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the address sanitizer ends the program where an allocation fails instead of throwing";
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
  GTEST_SKIP() << "the address sanitizer ends the program where an allocation fails instead of throwing";
#endif
#endif
  struct Case {
    const char* what;
    int processors;  // 0: as many as the test has
  };
  const Case cases[] = {{"read_beside_the_others", 0}, {"read_at_its_turn", 1}};
  QTemporaryDir tmp;
  // 48 MB of bytes decode into 96 MB: more than the limit below leaves.
  writeBytes(tmp.filePath(QStringLiteral("Big.bas")), largeModule("Big", 48 * kMB));
  for (const char* m : {"M1", "M2", "M3"}) writeBytes(tmp.filePath(QLatin1String(m) + QStringLiteral(".bas")), smallModule(m));
  writeBytes(tmp.filePath(QStringLiteral("P.vbp")),
             "Type=Exe\r\nModule=M1; M1.bas\r\nModule=Big; Big.bas\r\nModule=M2; M2.bas\r\nModule=M3; M3.bas\r\nName=\"P\"\r\n");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(loadWithin(64 * kMB, c.processors, tmp.filePath(QStringLiteral("P.vbp")), {"M1:1", "M2:1", "M3:1"},
                         {QStringLiteral("Big.bas: cannot be read: there is not the memory for it")}),
              0)
        << "10+: which check failed (on stderr); 255: the load threw; -1: it did not end or was killed";
  }
}

void editModule(vbe::VBProject& p, const char* name, const char* text) {
  p.VBComponents().Item(QString::fromLatin1(name))->CodeModule()->InsertLines(2, QString::fromUtf8(text));
}

// An export folder unpacked from an archive made on a Japanese system holds names in code page 932 bytes, which are
// no valid UTF-8. Each such module loads (or, when it cannot, is named in the load's problems) and saves back under
// its own bytes, in a sub-folder of such a name too; nothing is passed over in silence and no file appears beside it.
TEST(LoadBadInput, ExportedNamesThatAreNoUtf8LoadAndSaveUnderTheirOwnBytes) {
  const QByteArray formsFolder("\x83t\x83H\x81[\x83\x80");  // フォーム in code page 932
  struct Case {
    const vyxtest::RawName* name;
    bool inFolderOfSuchAName;
  };
  std::vector<Case> cases;
  for (const vyxtest::RawName& n : vyxtest::kRawNames) {
    for (bool sub : {false, true}) cases.push_back({&n, sub});
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name->what) + (c.inFolderOfSuchAName ? " in a folder named so" : ""));
    const vyxtest::HostileFolder h;
    const QByteArray under = c.inFolderOfSuchAName ? formsFolder + '/' : QByteArray();
    const QByteArray named = under + c.name->bytes + ".bas";
    const QByteArray unnamed = under + c.name->bytes + "2.bas";  // no name line: named after its file
    const QByteArray text = "Attribute VB_Name = \"modRaw\"\r\nSub S()\r\nEnd Sub\r\n";
    ASSERT_TRUE(h.putRaw(named, text));
    ASSERT_TRUE(h.putRaw(unnamed, "Option Compare Database\r\nSub T()\r\nEnd Sub\r\n"));
    ASSERT_TRUE(h.putRaw("modGood.bas", "Attribute VB_Name = \"modGood\"\r\nSub G()\r\nEnd Sub\r\n"));
    const QList<QByteArray> namesBefore = h.rawNames(under.chopped(under.isEmpty() ? 0 : 1));

    vbe::LoadResult r = vbe::loadProject(h.folder());
    ASSERT_TRUE(r.project);
    const QStringList components = componentList(*r.project);
    EXPECT_TRUE(components.contains(QStringLiteral("modRaw:1"))) << components.join(u' ').toStdString();
    if (!components.contains(QStringLiteral("modRaw:1"))) continue;
    EXPECT_TRUE(components.contains(QStringLiteral("modGood:1")));
    // The module named after its file is loaded, or the load says why not, by the file's name.
    EXPECT_EQ(components.size() + r.problems.size(), 3) << r.problems.join(u'\n').toStdString();
    for (const QString& p : r.problems) EXPECT_TRUE(p.contains(QStringLiteral("2.bas"))) << p.toStdString();

    editModule(*r.project, "modRaw", "' edited");
    const vbe::SaveResult s = vbe::saveProject(*r.project);
    EXPECT_TRUE(s.ok) << s.problems.join(u'\n').toStdString();
    EXPECT_EQ(s.written.size(), 1);
    EXPECT_EQ(h.readRaw(named).toStdString(), "Attribute VB_Name = \"modRaw\"\r\nSub S()\r\n' edited\r\nEnd Sub\r\n");
    EXPECT_EQ(h.rawNames(under.chopped(under.isEmpty() ? 0 : 1)), namesBefore);
    // A copy of the project holds it under the same bytes.
    const QString copy = QFileInfo(h.folder()).absolutePath() + QStringLiteral("/copy");  // removed with the folder
    const vbe::SaveResult copied = vbe::saveProjectCopy(*r.project, copy);
    EXPECT_TRUE(copied.ok) << copied.problems.join(u'\n').toStdString();
    QFile copiedFile;
    const int fd = ::open((QFile::encodeName(copy) + '/' + named).constData(), O_RDONLY);
    ASSERT_GE(fd, 0);
    ASSERT_TRUE(copiedFile.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle));
    EXPECT_EQ(copiedFile.readAll(), h.readRaw(named));
    // Reloaded, the edit is there and nothing else has changed.
    vbe::LoadResult again = vbe::loadProject(h.folder());
    EXPECT_EQ(componentList(*again.project), components);
    EXPECT_TRUE(again.project->VBComponents().Item(QStringLiteral("modRaw"))->CodeModule()->Lines(1, 3).contains(
        QStringLiteral("' edited")));
  }
}

// A project file made on a Japanese system names its modules in its own code page, and an archive made there unpacks
// those files under their names' code page 932 bytes, which are no UTF-8. Each module is found by the bytes its
// project line names (or by its name in the project's code page without regard to case), loads, and saves back under
// its own bytes; the project file keeps the line's bytes when it is written again.
TEST(LoadBadInput, ModuleFilesNamedInCodePageBytesAreFoundByTheirProjectLineAndSavedUnderTheirBytes) {
  const QByteArray module1 = vyxtest::kRawNames[0].bytes;   // モジュール1 in code page 932
  const QByteArray formsFolder("\x83t\x83H\x81[\x83\x80");  // フォーム in code page 932
  struct Case {
    std::string what;
    QByteArray onDisk;   // the module's file, under the project's folder
    QByteArray written;  // the path as the project file's bytes give it
    int codePage = 932;
  };
  std::vector<Case> cases;
  for (const vyxtest::RawName& n : vyxtest::kRawNames) cases.push_back({n.what, n.bytes + ".bas", n.bytes + ".bas"});
  cases.push_back({"in a folder named in code page 932", formsFolder + '/' + module1 + ".bas",
                   formsFolder + '\\' + module1 + ".bas"});
  cases.push_back({"named in another letter case", module1 + ".bas", module1 + ".BAS"});
  cases.push_back({"named by a project file in UTF-8", module1 + ".bas", QStringLiteral("モジュール1.bas").toUtf8()});
  cases.push_back({"Latin-1 bytes of a Western project", QByteArray("Donn\xe9" "es.bas"),
                   QByteArray("Donn\xe9" "es.bas"), 1252});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const vyxtest::HostileFolder h;
    const QByteArray line = "Module=modRaw; " + c.written;
    ASSERT_TRUE(h.putRaw("P.vbp", "Type=Exe\r\n" + line + "\r\nModule=modGood; modGood.bas\r\nName=\"P\"\r\n"));
    ASSERT_TRUE(h.putRaw(c.onDisk, "Attribute VB_Name = \"modRaw\"\r\nSub S()\r\nEnd Sub\r\n"));
    ASSERT_TRUE(h.putRaw("modGood.bas", "Attribute VB_Name = \"modGood\"\r\nSub G()\r\nEnd Sub\r\n"));
    const QByteArray under = c.onDisk.contains('/') ? c.onDisk.left(c.onDisk.lastIndexOf('/')) : QByteArray();
    const QList<QByteArray> namesBefore = h.rawNames(under);

    vbe::LoadResult r = vbe::loadProject(h.at(QStringLiteral("P.vbp")), c.codePage);
    ASSERT_TRUE(r.project);
    EXPECT_TRUE(r.problems.isEmpty()) << r.problems.join(u'\n').toStdString();
    EXPECT_EQ(componentList(*r.project), (QStringList{"modRaw:1", "modGood:1"}));
    if (!r.project->VBComponents().find(QStringLiteral("modRaw"))) continue;

    editModule(*r.project, "modRaw", "' edited");
    const vbe::SaveResult s = vbe::saveProject(*r.project);
    EXPECT_TRUE(s.ok) << s.problems.join(u'\n').toStdString();
    EXPECT_EQ(s.written.size(), 1);
    EXPECT_EQ(h.readRaw(c.onDisk).toStdString(), "Attribute VB_Name = \"modRaw\"\r\nSub S()\r\n' edited\r\nEnd Sub\r\n");
    EXPECT_EQ(h.rawNames(under), namesBefore);
    // A module added rewrites the project file: the line keeps its bytes.
    r.project->VBComponents().Add(vbe::vbext_ct_StdModule, QStringLiteral("modNew"));
    EXPECT_TRUE(vbe::saveProject(*r.project).ok);
    EXPECT_TRUE(h.readRaw("P.vbp").contains(line + "\r\n")) << h.readRaw("P.vbp").toStdString();
    vbe::LoadResult again = vbe::loadProject(h.at(QStringLiteral("P.vbp")), c.codePage);
    EXPECT_TRUE(again.problems.isEmpty()) << again.problems.join(u'\n').toStdString();
    EXPECT_EQ(componentList(*again.project), (QStringList{"modRaw:1", "modGood:1", "modNew:1"}));
  }
}

// Code page 932 has two byte forms for some characters (NEC's and IBM's rows of the same kanji and symbols): a project
// unpacked from an archive can hold two modules whose names read alike but are other bytes. Each project line finds
// the file of its own bytes, a rewritten project file keeps each line's bytes (a renamed module's too), and what is
// said of a file names that file.
TEST(LoadBadInput, TwoModuleNamesThatReadAlikeInTheProjectsCodePageAreTwoModules) {
  struct Pair {
    const char* what;
    QByteArray first, second;  // the names (without ".bas") of M1's and M2's files
    const char* firstShown;
    const char* secondShown;
  };
  const Pair pairs[] = {
      {"ED40 and FA5C", QByteArray("\xED\x40"), QByteArray("\xFA\x5C"), "\\xED@.bas", "\\xFA\\.bas"},
      {"81E0 and 8790", QByteArray("\x81\xE0"), QByteArray("\x87\x90"), "\\x81\\xE0.bas", "\\x87\\x90.bas"},
  };
  const QByteArray good1 = "Attribute VB_Name = \"M1\"\r\nSub One()\r\nEnd Sub\r\n";
  const QByteArray good2 = "Attribute VB_Name = \"M2\"\r\nSub Two()\r\nEnd Sub\r\n";
  const QByteArray broken = "Attribute VB_Name = \"Mx\"\r\nBegin VB.Form F\r\n";
  for (const Pair& p : pairs) {
    const QByteArray line1 = "Module=M1; " + p.first + ".bas";
    const QByteArray line2 = "Module=M2; " + p.second + ".bas";
    struct Case {
      const char* what;
      int broken;  // 0 none, 1 M1's file, 2 M2's, 3 a third line naming M2's file too
    };
    for (const Case& c : {Case{"both files good", 0}, Case{"M1's file broken", 1}, Case{"M2's file broken", 2},
                          Case{"a third line naming M2's file", 3}}) {
      SCOPED_TRACE(std::string(p.what) + ", " + c.what);
      const vyxtest::HostileFolder h;
      const QByteArray line3 = c.broken == 3 ? "Module=M3; " + p.second + ".bas\r\n" : QByteArray();
      ASSERT_TRUE(h.putRaw("P.vbp", "Type=Exe\r\n" + line1 + "\r\n" + line2 + "\r\n" + line3 + "Name=\"P\"\r\n"));
      ASSERT_TRUE(h.putRaw(p.first + ".bas", c.broken == 1 ? broken : good1));
      ASSERT_TRUE(h.putRaw(p.second + ".bas", c.broken == 2 ? broken : good2));

      vbe::LoadResult r = vbe::loadProject(h.at(QStringLiteral("P.vbp")));
      ASSERT_TRUE(r.project);
      if (c.broken == 3) {
        ASSERT_EQ(r.problems.size(), 1) << r.problems.join(u'\n').toStdString();
        const QString text = r.problems.first();
        EXPECT_TRUE(text.contains(QStringLiteral("P.vbp:4:"))) << text.toStdString();
        EXPECT_TRUE(text.contains(QString::fromUtf8(p.secondShown))) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("line 3 (Module=M2;"))) << text.toStdString();
        EXPECT_FALSE(text.contains(QString::fromUtf8(p.firstShown))) << text.toStdString();
        EXPECT_EQ(componentList(*r.project), (QStringList{"M1:1", "M2:1"}));
        continue;
      }
      if (c.broken != 0) {
        // The one problem names the broken file, its own bytes shown, and the other module loads.
        ASSERT_EQ(r.problems.size(), 1) << r.problems.join(u'\n').toStdString();
        const QString text = r.problems.first();
        EXPECT_TRUE(text.contains(QString::fromUtf8(c.broken == 1 ? p.firstShown : p.secondShown))) << text.toStdString();
        EXPECT_FALSE(text.contains(QString::fromUtf8(c.broken == 1 ? p.secondShown : p.firstShown))) << text.toStdString();
        EXPECT_EQ(componentList(*r.project), QStringList{c.broken == 1 ? QStringLiteral("M2:1") : QStringLiteral("M1:1")});
        continue;
      }
      EXPECT_TRUE(r.problems.isEmpty()) << r.problems.join(u'\n').toStdString();
      ASSERT_EQ(componentList(*r.project), (QStringList{"M1:1", "M2:1"}));
      EXPECT_EQ(r.project->VBComponents().Item(QStringLiteral("M1"))->CodeModule()->Lines(1, 1), QStringLiteral("Sub One()"));
      EXPECT_EQ(r.project->VBComponents().Item(QStringLiteral("M2"))->CodeModule()->Lines(1, 1), QStringLiteral("Sub Two()"));

      // Each edit reaches its own file; a module added rewrites the project file with both lines as they were.
      editModule(*r.project, "M1", "' one");
      editModule(*r.project, "M2", "' two");
      r.project->VBComponents().Add(vbe::vbext_ct_StdModule, QStringLiteral("M3"));
      vbe::SaveResult s = vbe::saveProject(*r.project);
      EXPECT_TRUE(s.ok) << s.problems.join(u'\n').toStdString();
      EXPECT_EQ(h.readRaw(p.first + ".bas").toStdString(), "Attribute VB_Name = \"M1\"\r\nSub One()\r\n' one\r\nEnd Sub\r\n");
      EXPECT_EQ(h.readRaw(p.second + ".bas").toStdString(), "Attribute VB_Name = \"M2\"\r\nSub Two()\r\n' two\r\nEnd Sub\r\n");
      EXPECT_TRUE(h.readRaw("P.vbp").contains(line1 + "\r\n" + line2 + "\r\n")) << h.readRaw("P.vbp").toStdString();

      // A module renamed: its line says the new name and still names its file by the file's bytes.
      r.project->VBComponents().Item(QStringLiteral("M1"))->setName(QStringLiteral("Renamed"));
      s = vbe::saveProject(*r.project);
      EXPECT_TRUE(s.ok) << s.problems.join(u'\n').toStdString();
      EXPECT_TRUE(h.readRaw("P.vbp").contains("Module=Renamed; " + p.first + ".bas\r\n" + line2 + "\r\n"))
          << h.readRaw("P.vbp").toStdString();
      const vbe::LoadResult again = vbe::loadProject(h.at(QStringLiteral("P.vbp")));
      ASSERT_TRUE(again.project);
      EXPECT_TRUE(again.problems.isEmpty()) << again.problems.join(u'\n').toStdString();
      EXPECT_EQ(componentList(*again.project), (QStringList{"Renamed:1", "M2:1", "M3:1"}));
    }
  }
}

// A module grown past what the loader reads (64 MiB of bytes) is never written: the project would not open again
// with it. Its save is refused by the module's name, its file stays as it was, the other edits are saved, and the
// module keeps its text for the user to shorten and save.
TEST(SaveVb6, AModuleLargerThanTheLoaderReadsIsNotWrittenAndTheSaveSaysSo) {
  const vyxtest::HostileFolder h;
  const QByteArray a = "Attribute VB_Name = \"modBig\"\r\nSub S()\r\nEnd Sub\r\n";
  const QByteArray b = "Attribute VB_Name = \"modSmall\"\r\nSub T()\r\nEnd Sub\r\n";
  ASSERT_TRUE(h.putRaw("P.vbp", "Type=Exe\r\nModule=modBig; Big.bas\r\nModule=modSmall; Small.bas\r\nName=\"P\"\r\n"));
  ASSERT_TRUE(h.putRaw("Big.bas", a));
  ASSERT_TRUE(h.putRaw("Small.bas", b));
  vbe::LoadResult r = vbe::loadProject(h.at(QStringLiteral("P.vbp")));
  ASSERT_TRUE(r.project);
  ASSERT_TRUE(r.problems.isEmpty()) << r.problems.join(u'\n').toStdString();
  vbe::CodeModule* big = r.project->VBComponents().Item(QStringLiteral("modBig"))->CodeModule();
  // One line that alone is as large as a module file can be: with the rest of the file, it is more.
  big->InsertLines(2, QStringLiteral("' ") + QString(vbe::kMaxSourceFileBytes - 2, u'x'));
  editModule(*r.project, "modSmall", "' small");

  const vbe::SaveResult s = vbe::saveProject(*r.project);
  EXPECT_FALSE(s.ok);
  ASSERT_EQ(s.problems.size(), 1) << s.problems.join(u'\n').toStdString();
  EXPECT_TRUE(s.problems.first().contains(QStringLiteral("modBig"))) << s.problems.first().toStdString();
  EXPECT_TRUE(s.problems.first().contains(QStringLiteral("Big.bas"))) << s.problems.first().toStdString();
  EXPECT_TRUE(s.problems.first().contains(QStringLiteral("64 MB"))) << s.problems.first().toStdString();
  EXPECT_EQ(h.readRaw("Big.bas"), a);
  EXPECT_EQ(h.readRaw("Small.bas").toStdString(), "Attribute VB_Name = \"modSmall\"\r\nSub T()\r\n' small\r\nEnd Sub\r\n");
  EXPECT_EQ(s.written, QStringList{h.at(QStringLiteral("Small.bas"))});

  // Shortened again, the module saves.
  big->DeleteLines(2);
  big->InsertLines(2, QStringLiteral("' shorter"));
  const vbe::SaveResult again = vbe::saveProject(*r.project);
  EXPECT_TRUE(again.ok) << again.problems.join(u'\n').toStdString();
  EXPECT_EQ(h.readRaw("Big.bas").toStdString(), "Attribute VB_Name = \"modBig\"\r\nSub S()\r\n' shorter\r\nEnd Sub\r\n");
}

// A project unpacked or copied into a folder whose name is no UTF-8 (code page 932 bytes, Latin-1 bytes), opened
// by the folder's own bytes: it loads, saves under the same names, and leaves no lock or other file behind.
TEST(LoadBadInput, AProjectUnderAFolderNamedInOtherBytesThanUtf8LoadsAndSaves) {
  struct Case {
    const char* what;
    QByteArray folder;
    bool vb6;  // else an Access export folder
    QByteArray projectFile = "P.vbp";
  };
  const Case cases[] = {
      {"VB6 project in a code page 932 folder", QByteArray("\x83t\x83H\x81[\x83\x80"), true},
      {"VB6 project in a Latin-1 folder", QByteArray("Donn\xe9" "es"), true},
      {"VB6 project file named in code page 932 too", QByteArray("\x83t\x83H\x81[\x83\x80"), true,
       QByteArray("\x94\x84\x8f\xe3.vbp")},  // 売上.vbp
      {"Access export in a code page 932 folder", QByteArray("\x83t\x83H\x81[\x83\x80"), false},
      {"Access export in a Latin-1 folder", QByteArray("Donn\xe9" "es"), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const vyxtest::HostileFolder h;
    const QByteArray module = c.folder + (c.vb6 ? "/A.bas" : "/modules/modA.bas");
    const QByteArray name = c.vb6 ? "A" : "modA";
    ASSERT_TRUE(h.putRaw(module, "Attribute VB_Name = \"" + name + "\"\r\nSub S()\r\nEnd Sub\r\n"));
    ASSERT_TRUE(c.vb6 ? h.putRaw(c.folder + '/' + c.projectFile, "Type=Exe\r\nModule=A; A.bas\r\nName=\"P\"\r\n")
                      : h.putRaw(c.folder + "/project.txt", "Name=Sales\r\n"));
    const QList<QByteArray> namesBefore = h.rawNames(c.folder);
    const QString project = vb::PathFromNative(h.nativeAt(c.folder + (c.vb6 ? '/' + c.projectFile : QByteArray())));

    vbe::LoadResult r = vbe::loadProject(project);
    EXPECT_TRUE(r.project) << r.problems.join(u'\n').toStdString();
    if (!r.project) continue;
    EXPECT_TRUE(r.problems.isEmpty()) << r.problems.join(u'\n').toStdString();
    EXPECT_EQ(r.project->Name(), c.vb6 ? QStringLiteral("P") : QStringLiteral("Sales"));
    EXPECT_EQ(componentList(*r.project), QStringList{QString::fromLatin1(name) + QStringLiteral(":1")});
    if (componentList(*r.project).isEmpty()) continue;
    editModule(*r.project, name.constData(), "' edited");
    const vbe::SaveResult s = vbe::saveProject(*r.project);
    EXPECT_TRUE(s.ok) << s.problems.join(u'\n').toStdString();
    EXPECT_EQ(h.readRaw(module).toStdString(), "Attribute VB_Name = \"" + name.toStdString() + "\"\r\nSub S()\r\n' edited\r\nEnd Sub\r\n");
    EXPECT_EQ(h.rawNames(c.folder), namesBefore);
  }
}

// A project folder (a shared folder, a cloned repository) can hold anything where a module or a form's companion
// belongs. Nothing of it hangs the load or fills memory, each refusal names the file, and nothing is written through
// a link that leads out of the project's folder.
TEST(LoadBadInput, WhatIsNoFileWhereAModuleOrACompanionBelongsIsRefusedByNameAndNeverWrittenThrough) {
  struct Case {
    vyxtest::Hostile kind;
    const char* name;  // "M.bas": a module the project file names; "F.frx": the companion of the form F.frm
  };
  std::vector<Case> cases;
  for (const char* name : {"M.bas", "F.frx"}) {
    for (vyxtest::Hostile kind : vyxtest::kHostileKinds) cases.push_back({kind, name});
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(vyxtest::hostileName(c.kind)) + " as " + c.name);
    const vyxtest::HostileFolder hostile;
    const QString vbp = hostile.at(QStringLiteral("P.vbp"));
    writeBytes(vbp, "Type=Exe\r\nForm=F.frm\r\nModule=M; M.bas\r\nModule=G; G.bas\r\nName=\"P\"\r\n");
    writeBytes(hostile.at(QStringLiteral("F.frm")),
               "VERSION 5.00\r\nBegin VB.Form F \r\n   Caption         =   \"F\"\r\n   Icon            =   \"F.frx\":0000\r\n"
               "End\r\nAttribute VB_Name = \"F\"\r\nOption Explicit\r\n");
    writeBytes(hostile.at(QStringLiteral("F.frx")), QByteArrayLiteral("\x01\x02 icon bytes"));
    writeBytes(hostile.at(QStringLiteral("M.bas")), "Attribute VB_Name = \"M\"\r\nSub SM()\r\nEnd Sub\r\n");
    writeBytes(hostile.at(QStringLiteral("G.bas")), "Attribute VB_Name = \"G\"\r\nSub SG()\r\nEnd Sub\r\n");
    hostile.put(c.kind, QString::fromLatin1(c.name));
    const bool module = QByteArrayView(c.name) == "M.bas";
    const QTemporaryDir copy;
    const auto fails = [](int code, const QString& why) {
      fprintf(stderr, "check %d: %s\n", code, why.toLocal8Bit().constData());
      return code;
    };
    // Run where a read that never ends or a write through the link cannot harm the test binary.
    const std::optional<int> step = vyxtest::exitCodeWithin(
        [&] {
          vbe::LoadResult r = vbe::loadProject(vbp);
          if (!r.project) return fails(10, QStringLiteral("nothing loaded"));
          const QString problems = r.problems.join(u'\n');
          if (module && vyxtest::hostileToRead(c.kind)) {
            // Refused at load, by the name of the file; the rest of the project loads.
            if (r.problems.size() != 1 || !problems.contains(QStringLiteral("M.bas"))) return fails(11, problems);
            if (componentList(*r.project) != QStringList{"F:5", "G:1"}) return fails(12, componentList(*r.project).join(u' '));
            return 0;
          }
          if (!r.problems.isEmpty()) return fails(13, problems);
          if (module) {
            // A link to a file outside is read, but the save never writes through it: the edit is refused by the
            // module's name and the other edits are saved.
            if (componentList(*r.project) != QStringList{"F:5", "M:1", "G:1"}) return fails(14, componentList(*r.project).join(u' '));
            editModule(*r.project, "M", "' edited M");
            editModule(*r.project, "G", "' edited G");
            const vbe::SaveResult s = vbe::saveProject(*r.project);
            const QString saveProblems = s.problems.join(u'\n');
            if (s.ok || s.problems.size() != 1 || !saveProblems.contains(QStringLiteral("M.bas"))) return fails(15, saveProblems);
            return 0;
          }
          // The form's companion is read only when the project is copied: the copy holds everything else and
          // names the companion it could not read.
          const vbe::SaveResult s = vbe::saveProjectCopy(*r.project, copy.path());
          const QString copyProblems = s.problems.join(u'\n');
          if (!vyxtest::hostileToRead(c.kind)) return s.ok ? 0 : fails(16, copyProblems);
          if (s.ok || s.problems.size() != 1 || !copyProblems.contains(QStringLiteral("F.frx"))) return fails(17, copyProblems);
          return 0;
        },
        20);
    EXPECT_EQ(step, std::optional<int>(0)) << "10+: which check failed (printed above); none: the step did not end";
    EXPECT_EQ(hostile.outsideNow().toStdString(), vyxtest::HostileFolder::outsideBytes().toStdString());
    if (module && !vyxtest::hostileToRead(c.kind)) {
      EXPECT_TRUE(readAll(hostile.at(QStringLiteral("G.bas"))).contains("' edited G\r\n"));
    }
    if (!module) {
      for (const char* f : {"P.vbp", "F.frm", "M.bas", "G.bas"}) {
        EXPECT_EQ(readAll(copy.filePath(QLatin1String(f))).toStdString(), readAll(hostile.at(QLatin1String(f))).toStdString()) << f;
      }
      EXPECT_EQ(readAll(copy.filePath(QStringLiteral("F.frx"))).toStdString(),
                (vyxtest::hostileToRead(c.kind) ? QByteArray("<missing>") : vyxtest::HostileFolder::outsideBytes()).toStdString());
    }
  }
}

TEST(LoadBadInput, MissingProjectAndCaseInsensitivePaths) {
  vbe::LoadResult none = vbe::loadProject(QStringLiteral("/nonexistent/x.vbp"));
  EXPECT_FALSE(none.project);
  EXPECT_EQ(none.problems.size(), 1);
  // "Common\ModUtil.bas" in the fixture names common/modutil.bas on disk.
  vbe::LoadResult r = vbe::loadProject(fixture("vb6/Inventory.vbp"));
  EXPECT_TRUE(r.project->VBComponents().Item(QStringLiteral("modUtil"))->source().path.endsWith(
      QStringLiteral("common/modutil.bas")));
}

// A project of two modules in a folder of its own.
QString twoModuleProject(const QTemporaryDir& tmp) {
  writeBytes(tmp.filePath(QStringLiteral("P.vbp")), "Type=Exe\r\nModule=A; A.bas\r\nModule=B; B.bas\r\nName=\"P\"\r\n");
  writeBytes(tmp.filePath(QStringLiteral("A.bas")), "Attribute VB_Name = \"A\"\r\nSub SA()\r\nEnd Sub\r\n");
  writeBytes(tmp.filePath(QStringLiteral("B.bas")), "Attribute VB_Name = \"B\"\r\nSub SB()\r\nEnd Sub\r\n");
  return tmp.filePath(QStringLiteral("P.vbp"));
}

QStringList changedPaths(const vbe::SaveResult& s) {
  QStringList out;
  for (const vbe::ChangedFile& f : s.changedOnDisk) out << QFileInfo(f.path).fileName();
  return out;
}

// A module's file that another program made into another name of a project file (a link, a hard link) after the
// load: the user's answer to overwrite it would write one module through it over the other's file, and the save
// would say it succeeded. Neither file is written, both are named, and the edits stay in the IDE.
TEST(LoadBadInput, AModuleFileThatBecameAnotherNameOfAProjectFileIsNotWrittenOverIt) {
  struct Case {
    const char* what;
    const char* target;  // A.bas becomes another name of this file
    bool hard;           // a hard link; else a symbolic one within the folder
    bool editB;          // B edited too: both modules would be written onto one file
  };
  const Case cases[] = {
      {"link_to_the_other_module_both_edited", "B.bas", false, true},
      {"link_to_the_other_module_one_edited", "B.bas", false, false},
      {"hard_link_to_the_other_module", "B.bas", true, true},
      {"link_to_the_project_file", "P.vbp", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QTemporaryDir tmp;
    vbe::LoadResult r = vbe::loadProject(twoModuleProject(tmp));
    ASSERT_TRUE(r.project);
    vbe::VBProject& p = *r.project;
    editModule(p, "A", "' ours in A");
    if (c.editB) editModule(p, "B", "' ours in B");
    const QString a = tmp.filePath(QStringLiteral("A.bas"));
    const QString target = tmp.filePath(QString::fromLatin1(c.target));
    ASSERT_TRUE(QFile::remove(a));
    if (c.hard) ASSERT_EQ(::link(QFile::encodeName(target).constData(), QFile::encodeName(a).constData()), 0);
    else ASSERT_TRUE(QFile::link(QString::fromLatin1(c.target), a));
    const QByteArray targetBefore = readAll(target);

    // The user is asked about A.bas (it reads as the other file now) and answers to overwrite.
    vbe::SaveResult s = vbe::saveProject(p);
    if (!s.changedOnDisk.empty()) s = vbe::saveProject(p, {vbe::TheirChanges::Overwrite, s.changedOnDisk});
    EXPECT_FALSE(s.ok);
    EXPECT_EQ(s.problems.filter(QStringLiteral("A.bas")).filter(QString::fromLatin1(c.target)).size(), c.editB ? 2 : 1)
        << s.problems.join(u'\n').toStdString();
    EXPECT_TRUE(s.written.isEmpty()) << s.written.join(u' ').toStdString();
    EXPECT_EQ(readAll(target).toStdString(), targetBefore.toStdString());
    EXPECT_EQ(QFileInfo(a).isSymLink(), !c.hard);
    EXPECT_TRUE(p.VBComponents().Item(QStringLiteral("A"))->IsDirty());
    EXPECT_EQ(p.VBComponents().Item(QStringLiteral("B"))->IsDirty(), c.editB);
  }
}

// A module another program changed since it was read is never overwritten unasked; the content decides, not the
// time stamp, and an answer holds only for the file as it was when asked.
TEST(SaveChangedOnDisk, AChangedFileIsNamedAndWrittenOnlyAsAnswered) {
  struct Case {
    const char* what;
    std::function<void(const QString& file)> change;  // another program's change to A.bas
  };
  const Case cases[] = {
      {"edited",
       [](const QString& f) { writeBytes(f, "Attribute VB_Name = \"A\"\r\nSub Theirs()\r\nEnd Sub\r\n"); }},
      {"same_size_and_time",
       [](const QString& f) {
         const QDateTime time = QFileInfo(f).lastModified();
         QByteArray b = readAll(f);
         b.replace("Sub SA()", "Sub SZ()");
         writeBytes(f, b);
         QFile file(f);
         ASSERT_TRUE(file.open(QIODevice::ReadWrite));
         ASSERT_TRUE(file.setFileTime(time, QFileDevice::FileModificationTime));
       }},
      {"removed", [](const QString& f) { ASSERT_TRUE(QFile::remove(f)); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QTemporaryDir tmp;
    vbe::LoadResult r = vbe::loadProject(twoModuleProject(tmp));
    vbe::VBProject& p = *r.project;
    const QString a = tmp.filePath(QStringLiteral("A.bas"));
    const QString b = tmp.filePath(QStringLiteral("B.bas"));
    editModule(p, "A", "' ours");
    editModule(p, "B", "' ours in B");
    c.change(a);
    const QByteArray theirs = readAll(a);
    const QByteArray bBefore = readAll(b);

    // Asked: nothing is written, not even the module nobody else changed.
    vbe::SaveResult s = vbe::saveProject(p);
    EXPECT_FALSE(s.ok);
    EXPECT_EQ(changedPaths(s), QStringList{"A.bas"});
    EXPECT_TRUE(s.written.isEmpty());
    EXPECT_EQ(readAll(a), theirs);
    EXPECT_EQ(readAll(b), bBefore);

    // Keep theirs: their file stays, the other module is saved, and A keeps its edit unsaved, asked again next time.
    s = vbe::saveProject(p, {vbe::TheirChanges::Keep, s.changedOnDisk});
    EXPECT_TRUE(s.ok) << s.problems.join(u'\n').toStdString();
    EXPECT_EQ(s.written, QStringList{b});
    EXPECT_EQ(s.keptTheirs, QStringList{a});
    EXPECT_EQ(readAll(a), theirs);
    EXPECT_TRUE(readAll(b).contains("' ours in B"));
    EXPECT_TRUE(p.VBComponents().Item(QStringLiteral("A"))->IsDirty());
    EXPECT_FALSE(p.VBComponents().Item(QStringLiteral("B"))->IsDirty());
    s = vbe::saveProject(p);
    EXPECT_EQ(changedPaths(s), QStringList{"A.bas"});

    // An answer given for the file as it was does not cover a later change.
    const std::vector<vbe::ChangedFile> asked = s.changedOnDisk;
    writeBytes(a, "Attribute VB_Name = \"A\"\r\nSub Again()\r\nEnd Sub\r\n");
    s = vbe::saveProject(p, {vbe::TheirChanges::Overwrite, asked});
    EXPECT_EQ(changedPaths(s), QStringList{"A.bas"});
    EXPECT_TRUE(readAll(a).contains("Sub Again()"));

    // Overwrite: ours is written, and from then on the file is ours: the next edit saves without a question.
    s = vbe::saveProject(p, {vbe::TheirChanges::Overwrite, s.changedOnDisk});
    EXPECT_TRUE(s.ok) << s.problems.join(u'\n').toStdString();
    EXPECT_EQ(s.written, QStringList{a});
    EXPECT_TRUE(readAll(a).contains("Sub SA()\r\n' ours\r\n"));
    editModule(p, "A", "' more");
    s = vbe::saveProject(p);
    EXPECT_TRUE(s.changedOnDisk.empty());
    EXPECT_EQ(s.written, QStringList{a});
  }
}

TEST(SaveChangedOnDisk, AChangedFileWhoseModuleWasNotEditedIsLeftAloneWithoutAQuestion) {
  QTemporaryDir tmp;
  vbe::LoadResult r = vbe::loadProject(twoModuleProject(tmp));
  writeBytes(tmp.filePath(QStringLiteral("A.bas")), "Attribute VB_Name = \"A\"\r\nSub Theirs()\r\nEnd Sub\r\n");
  editModule(*r.project, "B", "' ours");
  const vbe::SaveResult s = vbe::saveProject(*r.project);
  EXPECT_TRUE(s.ok);
  EXPECT_TRUE(s.changedOnDisk.empty());
  EXPECT_EQ(s.written, QStringList{tmp.filePath(QStringLiteral("B.bas"))});
  EXPECT_TRUE(readAll(tmp.filePath(QStringLiteral("A.bas"))).contains("Sub Theirs()"));
}

// Two IDEs with one project open: the second save finds the first one's files and asks.
TEST(SaveChangedOnDisk, TheSecondOfTwoSavesOfOneProjectFindsTheFirstOnesFiles) {
  QTemporaryDir tmp;
  const QString vbp = twoModuleProject(tmp);
  vbe::LoadResult one = vbe::loadProject(vbp);
  vbe::LoadResult two = vbe::loadProject(vbp);
  editModule(*one.project, "A", "' one");
  editModule(*one.project, "B", "' one");
  editModule(*two.project, "A", "' two");
  editModule(*two.project, "B", "' two");
  // A list change rewrites the project file too.
  one.project->VBComponents().Add(vbe::vbext_ct_StdModule, QStringLiteral("C"));
  two.project->VBComponents().Item(QStringLiteral("B"))->setName(QStringLiteral("B2"));
  ASSERT_TRUE(vbe::saveProject(*one.project).ok);
  const vbe::SaveResult s = vbe::saveProject(*two.project);
  EXPECT_FALSE(s.ok);
  EXPECT_EQ(changedPaths(s), (QStringList{"A.bas", "B.bas", "P.vbp"}));
  EXPECT_TRUE(s.written.isEmpty());
  for (const char* f : {"A.bas", "B.bas"}) EXPECT_TRUE(readAll(tmp.filePath(QLatin1String(f))).contains("' one")) << f;
  EXPECT_TRUE(readAll(vbp).contains("Module=C; C.bas"));
}

TEST(SaveChangedOnDisk, ASaveUnderWayElsewhereIsWaitedForNeverAndALeftOverLockIsTakenOver) {
  QTemporaryDir tmp;
  const QString vbp = twoModuleProject(tmp);
  vbe::LoadResult r = vbe::loadProject(vbp);
  editModule(*r.project, "A", "' ours");
  const QString lockPath = vbe::saveLockPath(*r.project);
  ASSERT_FALSE(lockPath.isEmpty());
  const QByteArray before = readAll(tmp.filePath(QStringLiteral("A.bas")));
  {
    // Another IDE of this machine is saving: nothing is written and the message says who holds the project.
    QLockFile other(lockPath);
    ASSERT_TRUE(other.tryLock(0));
    const vbe::SaveResult s = vbe::saveProject(*r.project);
    EXPECT_FALSE(s.ok);
    EXPECT_TRUE(s.written.isEmpty());
    ASSERT_EQ(s.problems.size(), 1);
    EXPECT_TRUE(s.problems.first().contains(QStringLiteral("being saved by another program"))) << s.problems.first().toStdString();
    EXPECT_TRUE(s.problems.first().contains(QString::number(QCoreApplication::applicationPid())));
    EXPECT_EQ(readAll(tmp.filePath(QStringLiteral("A.bas"))), before);
  }
  // Something else where the lock goes (a project folder can hold anything) is neither read nor removed: nothing is
  // written, and the save ends.
  for (const char* other : {"link_to_dev_zero", "pipe"}) {
    SCOPED_TRACE(other);
    if (QByteArrayView(other) == "pipe") ASSERT_EQ(::mkfifo(QFile::encodeName(lockPath).constData(), 0600), 0);
    else ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), lockPath));
    const std::optional<int> step = vyxtest::exitCodeWithin(
        [&] {
          const vbe::SaveResult s = vbe::saveProject(*r.project);
          if (s.ok || s.problems.size() != 1 || !s.problems.first().contains(QStringLiteral(".P.vbp.lock"))) return 10;
          return s.written.isEmpty() ? 0 : 11;
        },
        20);
    EXPECT_EQ(step, std::optional<int>(0)) << "10+: which check failed; none: the save did not end";
    EXPECT_EQ(readAll(tmp.filePath(QStringLiteral("A.bas"))), before);
    ASSERT_TRUE(QFile::remove(lockPath));
  }
  // A lock left by a process that ended in the middle of its save does not stand in the way.
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    QLockFile left(lockPath);
    _exit(left.tryLock(0) ? 0 : 1);  // ends without unlocking
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  ASSERT_TRUE(QFileInfo::exists(lockPath));
  const vbe::SaveResult s = vbe::saveProject(*r.project);
  EXPECT_TRUE(s.ok) << s.problems.join(u'\n').toStdString();
  EXPECT_TRUE(readAll(tmp.filePath(QStringLiteral("A.bas"))).contains("' ours"));
  EXPECT_FALSE(QFileInfo::exists(lockPath));
}

// A save lock that cannot be taken over (another user's, in a project folder both share): when its program has ended
// on this machine, the message says that program is no longer running and how to remove the lock; a lock of a program
// still running, or of another machine whose processes cannot be seen from here, says who is saving. Nothing is
// written either way.
TEST(SaveChangedOnDisk, ALockThatCannotBeTakenOverSaysWhetherItsProgramIsStillRunning) {
  enum class Holder { EndedHere, RunningHere, OtherMachine };
  struct Case {
    const char* what;
    Holder holder;
    const char* said;
  };
  const Case cases[] = {
      {"ended_on_this_machine", Holder::EndedHere, "no longer running"},
      {"running_on_this_machine", Holder::RunningHere, "is being saved by another program"},
      {"ended_on_another_machine", Holder::OtherMachine, "is being saved by another program"},
  };
  // A process that has ended: its number is free.
  auto endedProcess = [](const std::function<int()>& before) {
    const pid_t child = fork();
    if (child == 0) _exit(before());
    int status = 0;
    waitpid(child, &status, 0);
    return std::pair{child, WIFEXITED(status) && WEXITSTATUS(status) == 0};
  };
  const bool root = ::geteuid() == 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QTemporaryDir tmp;
    // A folder both users write in: the lock is not ours to remove only for being another user's.
    ASSERT_EQ(::chmod(QFile::encodeName(tmp.path()).constData(), 0777), 0);
    vbe::LoadResult r = vbe::loadProject(twoModuleProject(tmp));
    editModule(*r.project, "A", "' ours");
    const QString lockPath = vbe::saveLockPath(*r.project);
    const QByteArray before = readAll(tmp.filePath(QStringLiteral("A.bas")));
    std::optional<QLockFile> running;
    pid_t holder = 0;
    if (c.holder == Holder::EndedHere) {
      const auto [pid, locked] = endedProcess([&] {
        QLockFile left(lockPath);
        _exit(left.tryLock(0) ? 0 : 1);  // ends without unlocking
        return 1;
      });
      ASSERT_TRUE(locked);
      holder = pid;
    } else if (c.holder == Holder::RunningHere) {
      running.emplace(lockPath);
      ASSERT_TRUE(running->tryLock(0));
      holder = ::getpid();
    } else {
      holder = endedProcess([] { return 0; }).first;
      writeBytes(lockPath, QByteArray::number(holder) + "\nvyx\nelsewhere.invalid\n0123456789abcdef\n");
    }
    // Run as another user (root's tests as "nobody"), the lock writable by its owner only, as the usual umask leaves
    // it; a user without root cannot hand a file to another, so there the lock is made read-only, which refuses its
    // removal alike.
    ASSERT_EQ(::chmod(QFile::encodeName(lockPath).constData(), root ? 0644 : 0444), 0);
    const QByteArray lockBefore = readAll(lockPath);
    const std::optional<int> step = vyxtest::exitCodeWithin(
        [&] {
          if (root && (::setgid(65534) != 0 || ::setuid(65534) != 0)) return 20;
          const vbe::SaveResult s = vbe::saveProject(*r.project);
          const QString said = s.problems.join(u'\n');
          const int failed = s.ok || !s.written.isEmpty() || s.problems.size() != 1       ? 10
                             : !said.contains(QString::fromLatin1(c.said))                ? 11
                             : !said.contains(QStringLiteral("process %1 ").arg(holder))  ? 12
                             : !said.contains(QStringLiteral("remove ") + lockPath, Qt::CaseInsensitive) ? 13
                             : c.holder == Holder::EndedHere && root && !said.contains(QStringLiteral("another user")) ? 14
                                                                                                                    : 0;
          if (failed) fprintf(stderr, "check %d: %s\n", failed, said.toLocal8Bit().constData());
          return failed;
        },
        20);
    EXPECT_EQ(step, std::optional<int>(0)) << "10+: which check failed (printed above with the message)";
    EXPECT_EQ(readAll(tmp.filePath(QStringLiteral("A.bas"))), before);
    EXPECT_EQ(readAll(lockPath), lockBefore);
  }
}

// A lock left empty by a program that stopped between making it and writing it does not refuse every save for
// minutes: after a few seconds it is taken over, and before that the message says how to remove it. A lock that
// cannot be made says why, naming the folder.
TEST(SaveChangedOnDisk, AnEmptyLeftOverLockIsTakenOverAndALockThatCannotBeMadeSaysWhy) {
  struct Case {
    const char* what;
    int emptyLockAgeSeconds;  // -1: no lock file
    bool folderGone;
    const char* said;  // part of the problem; "" the save succeeds
  };
  const Case cases[] = {
      {"empty_lock_of_a_minute", 60, false, ""},
      {"empty_lock_just_made", 0, false, "remove"},
      {"project_folder_gone", -1, true, "does not exist"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QTemporaryDir tmp;
    const QString folder = tmp.filePath(QStringLiteral("P"));
    QDir().mkpath(folder);
    writeBytes(folder + QStringLiteral("/P.vbp"), "Type=Exe\r\nModule=A; A.bas\r\nName=\"P\"\r\n");
    writeBytes(folder + QStringLiteral("/A.bas"), "Attribute VB_Name = \"A\"\r\nSub SA()\r\nEnd Sub\r\n");
    vbe::LoadResult r = vbe::loadProject(folder + QStringLiteral("/P.vbp"));
    ASSERT_TRUE(r.project);
    editModule(*r.project, "A", "' ours");
    const QString lockPath = vbe::saveLockPath(*r.project);
    if (c.emptyLockAgeSeconds >= 0) {
      writeBytes(lockPath, {});
      QFile lock(lockPath);
      ASSERT_TRUE(lock.open(QIODevice::ReadWrite));
      ASSERT_TRUE(lock.setFileTime(QDateTime::currentDateTime().addSecs(-c.emptyLockAgeSeconds),
                                   QFileDevice::FileModificationTime));
    }
    if (c.folderGone) {
      ASSERT_TRUE(QDir(folder).removeRecursively());
    }
    const vbe::SaveResult s = vbe::saveProject(*r.project);
    if (!*c.said) {
      EXPECT_TRUE(s.ok) << s.problems.join(u'\n').toStdString();
      EXPECT_TRUE(readAll(folder + QStringLiteral("/A.bas")).contains("' ours"));
      EXPECT_FALSE(QFileInfo::exists(lockPath));
      continue;
    }
    EXPECT_FALSE(s.ok);
    EXPECT_TRUE(s.written.isEmpty());
    ASSERT_EQ(s.problems.size(), 1);
    const QString said = s.problems.first();
    EXPECT_TRUE(said.contains(QString::fromLatin1(c.said))) << said.toStdString();
    // The message names what to remove, or the folder that is missing.
    EXPECT_TRUE(said.contains(c.folderGone ? folder : lockPath)) << said.toStdString();
    EXPECT_TRUE(r.project->VBComponents().Item(QStringLiteral("A"))->IsDirty());
  }
}

TEST(TextFiles, EncodingLineEndsAndFinalNewlineAreDetectedAndWrittenBackAsRead) {
  using vbe::LineEnd;
  using vbe::TextEncoding;
  struct Case {
    const char* what;
    QByteArray bytes;
    TextEncoding enc;
    LineEnd usualEnd;
    bool finalNewline;
    QStringList lines;
    int invalidLine;
  };
  const Case cases[] = {
      {"cp932_crlf", "a\r\n\x82\xA0\r\n", TextEncoding::CodePage, LineEnd::CrLf, true, {"a", "あ"}, 0},
      {"backslash_and_wave_dash", "\x5C\x81\x60", TextEncoding::CodePage, LineEnd::CrLf, false, {"\\～"}, 0},
      {"lf_without_final_newline", "a\nb", TextEncoding::CodePage, LineEnd::Lf, false, {"a", "b"}, 0},
      {"utf8_bom", "\xEF\xBB\xBF\xE3\x81\x82\r\n", TextEncoding::Utf8Bom, LineEnd::CrLf, true, {"あ"}, 0},
      {"utf16_bom", QByteArray("\xFF\xFE\x42\x30\r\0\n\0", 8), TextEncoding::Utf16LeBom, LineEnd::CrLf, true, {"あ"}, 0},
      {"empty", "", TextEncoding::CodePage, LineEnd::CrLf, true, {}, 0},
      // Found without a byte-order mark, by the house's detector.
      {"cr_only", "Sub A()\r' x\rEnd Sub\r", TextEncoding::CodePage, LineEnd::Cr, true, {"Sub A()", "' x", "End Sub"}, 0},
      {"utf8_without_bom", "' \xE3\x81\x82\xE3\x81\x84\xE3\x81\x86\r\nSub A()\r\n", TextEncoding::Utf8, LineEnd::CrLf,
       true, {"' あいう", "Sub A()"}, 0},
      {"utf16_without_bom", QByteArray("'\0 \0B0D0\r\0\n\0x\0\r\0\n\0", 18), TextEncoding::Utf16Le, LineEnd::CrLf, true,
       {"' あい", "x"}, 0},
      // Each line keeps its own line end; the most frequent one is the file's.
      {"mixed_line_ends", "a\r\nb\nc\r\nd\r\n\n", TextEncoding::CodePage, LineEnd::CrLf, true, {"a", "b", "c", "d", ""}, 0},
      // Both forms of a character with two codes (NEC and IBM rows) stay as read.
      {"nec_and_ibm_forms", "' \xED\x40 \xFA\x5C \x87\x90 \x81\xE0\r\n", TextEncoding::CodePage, LineEnd::CrLf, true,
       {"' 纊 纊 ≒ ≒"}, 0},
      // Bytes the code page does not hold load as reserved characters and save back as they were.
      {"invalid_cp932_bytes", "Option Explicit\r\n' \x80\xFF caf\xE9\r\n", TextEncoding::CodePage, LineEnd::CrLf,
       true, {"Option Explicit", QStringLiteral("' ") + QChar(0xF780) + QChar(0xF7FF) + " caf" + QChar(0xF7E9)}, 2},
      {"invalid_utf8_bytes", "\xEF\xBB\xBF" "a\r\n' \xC3\x28\r\n", TextEncoding::Utf8Bom, LineEnd::CrLf, true,
       {"a", QStringLiteral("' ") + QChar(0xF7C3) + "("}, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const vbe::DecodedText d = vbe::decodeText(c.bytes);
    EXPECT_TRUE(d.error.isEmpty());
    EXPECT_EQ(d.lines, c.lines);
    EXPECT_EQ(d.format.encoding, c.enc);
    EXPECT_EQ(d.format.lineEnd, c.usualEnd);
    EXPECT_EQ(d.format.finalNewline, c.finalNewline);
    EXPECT_EQ(d.invalidLine, c.invalidLine);
    int bad = -1;
    EXPECT_EQ(vbe::encodeText(d.lines, d.format, &bad), c.bytes);
    EXPECT_EQ(bad, 0);
  }
}

// A file read whole reads as its lines do one by one: each line (cut at CR, LF and CR LF, in UTF-16 at those code
// units) decoded alone, the first line holding bytes not valid in the encoding, the usual line end and the final
// newline; and it writes back byte for byte. For texts mixed from pieces that sit at the edges: multibyte characters
// cut short at a line end or at the file's end, CR alone, byte-order marks, half-width kana, bytes of no character,
// characters with two byte forms, reserved characters read as real ones, long plain runs, in every code page kind.
TEST(TextFiles, AFileReadWholeReadsAsItsLinesDoOneByOne) {
  const QByteArray pieces[] = {
      "Sub A()", "\r\n", "\r", "\n", "\n\r", "\t", " ", "x", "?", "\x7F", "\x1F", "\x1A", QByteArray("\0", 1),
      "\x82\xA0\x82\xA2", "\x82", "\xB1\xB2\xDF", "\xE3\x81\x82", "\xE3\x81", "\xC3\xA9", "\xC3",
      "\xF0\x9F\x98\x80", "\xF0\x9F", "\x80", "\xFF", "\xED\x40", "\xFA\x5C", "\x87\x90", "\x81\xE0",
      "\xEF\xBB\xBF", "\xFF\xFE", "\xEF\x9C\x80", QByteArray("B0\r\0\n\0", 6), QByteArray("a\0", 2),
      QByteArray("\r\0", 2), "' \x8F\x57\x8C\x76\r\n", "' agr\xE9g\xE9 ", "\xC4\xE3\xBA\xC3",
      "Private Function Calc(ByVal x As Long) As Long",
  };
  std::mt19937 rng(5);
  for (int round = 0; round < 3000; ++round) {
    QByteArray bytes;
    for (int i = 0, n = int(rng() % 30); i < n; ++i) bytes += pieces[rng() % std::size(pieces)];
    if (round % 4 == 0 && !bytes.isEmpty()) bytes.chop(int(rng() % 3));  // cut short anywhere
    const int codePage = round % 5 == 4 ? 1252 : round % 7 == 6 ? 936 : 932;
    SCOPED_TRACE(bytes.toHex().constData());
    const vbe::DecodedText d = vbe::decodeText(bytes, codePage);

    // The same, line by line.
    using vbe::TextEncoding;
    QByteArrayView body(bytes);
    TextEncoding enc = TextEncoding::CodePage;
    if (bytes.startsWith("\xEF\xBB\xBF")) {
      enc = TextEncoding::Utf8Bom;
      body = body.sliced(3);
    } else if (bytes.startsWith("\xFF\xFE")) {
      enc = TextEncoding::Utf16LeBom;
      body = body.sliced(2);
    } else if (const vb::GuessedEncoding g = vb::GuessEncoding(bytes); g != vb::GuessedEncoding::CodePage) {
      enc = g == vb::GuessedEncoding::Utf8 ? TextEncoding::Utf8 : TextEncoding::Utf16Le;
    }
    const bool wide = enc == TextEncoding::Utf16Le || enc == TextEncoding::Utf16LeBom;
    const qsizetype unit = wide ? 2 : 1;
    auto unitAt = [&](qsizetype i) { return wide ? char16_t(uchar(body[i]) | (uchar(body[i + 1]) << 8)) : char16_t(uchar(body[i])); };
    QStringList lines;
    int invalidLine = 0;
    int ends[3] = {0, 0, 0};  // CR LF, LF, CR
    qsizetype start = 0;
    auto addLine = [&](qsizetype to) {
      const QByteArrayView b = body.sliced(start, to - start);
      bool valid = true;
      lines << (wide ? vb::DecodeUtf16LeLossless(b, &valid)
                : enc == TextEncoding::CodePage ? vb::DecodeCodePage(b, codePage, &valid)
                                                : vb::DecodeUtf8Lossless(b, &valid));
      if (!valid && invalidLine == 0) invalidLine = int(lines.size());
    };
    for (qsizetype i = 0; i + unit <= body.size();) {
      const char16_t c = unitAt(i);
      if (c != u'\r' && c != u'\n') {
        i += unit;
        continue;
      }
      addLine(i);
      const bool crLf = c == u'\r' && i + 2 * unit <= body.size() && unitAt(i + unit) == u'\n';
      ++ends[crLf ? 0 : c == u'\n' ? 1 : 2];
      start = i = i + (crLf ? 2 : 1) * unit;
    }
    const bool finalNewline = start == body.size();
    if (!finalNewline) addLine(body.size());
    const vbe::LineEnd usual = ends[2] > std::max(ends[0], ends[1]) ? vbe::LineEnd::Cr
                               : ends[1] > ends[0]                  ? vbe::LineEnd::Lf
                                                                    : vbe::LineEnd::CrLf;

    ASSERT_EQ(d.format.encoding, enc);
    ASSERT_EQ(d.lines, lines);
    ASSERT_EQ(d.invalidLine, invalidLine);
    ASSERT_EQ(d.format.finalNewline, finalNewline);
    ASSERT_EQ(d.format.lineEnd, usual);
    for (const QString& l : d.lines) ASSERT_EQ(l.utf16()[l.size()], 0);
    ASSERT_EQ(vbe::encodeText(d.lines, d.format), bytes);
  }
}

QByteArray utf16le(const char16_t* text) {
  return QByteArray(reinterpret_cast<const char*>(text), qsizetype(std::char_traits<char16_t>::length(text) * 2));
}

// A UTF-16 module whose byte count is odd has a stray byte at its very end. A line added after it, or a copy of the
// line that holds it put elsewhere, never puts the bytes after it out of step: the file reloads to exactly the
// edited text. Left at the end, the stray byte stays there, and an unchanged module saves back byte for byte.
TEST(TextFiles, AStrayByteOfAUtf16ModuleKeepsTheSavedTextInStep) {
  enum class Edit { AddLastLine, CopyLastLineFirst, AddFirstLine };
  struct Case {
    const char* what;
    QByteArray bytes;
    Edit edit;
    bool strayStaysLast;  // the last line is not moved: the file keeps its stray byte at its end
  };
  const QByteArray bom("\xFF\xFE");
  const QByteArray body = utf16le(u"Attribute VB_Name = \"modWide\"\r\nSub S()\r\n' あ\r\nEnd Sub");
  const Case cases[] = {
      {"stray_byte_after_the_last_line_added_after", bom + body + utf16le(u"\r\n") + "\x41", Edit::AddLastLine, false},
      {"stray_byte_in_an_unended_last_line_added_after", bom + body + "\x41", Edit::AddLastLine, false},
      {"its_line_copied_to_the_top", bom + body + "\x41", Edit::CopyLastLineFirst, true},
      {"a_line_added_at_the_top", bom + body + "\x41", Edit::AddFirstLine, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QTemporaryDir tmp;
    const QString file = tmp.filePath(QStringLiteral("modWide.bas"));
    writeBytes(file, c.bytes);
    vbe::LoadResult r = vbe::loadProject(tmp.path());
    ASSERT_TRUE(r.project);
    vbe::CodeModule& code = *r.project->VBComponents().Item(QStringLiteral("modWide"))->CodeModule();
    ASSERT_EQ(vbe::saveProject(*r.project).written.size(), 0);
    const int n = code.CountOfLines();
    switch (c.edit) {
      case Edit::AddLastLine: code.InsertLines(n + 1, QStringLiteral("' added い")); break;
      case Edit::CopyLastLineFirst: code.InsertLines(1, code.Lines(n, 1)); break;
      case Edit::AddFirstLine: code.InsertLines(1, QStringLiteral("' added い")); break;
    }
    const QString edited = code.Lines(1, code.CountOfLines());
    const vbe::SaveResult s = vbe::saveProject(*r.project);
    ASSERT_TRUE(s.ok) << s.problems.join(u'\n').toStdString();
    ASSERT_EQ(s.written.size(), 1);
    if (c.strayStaysLast) {
      EXPECT_TRUE(readAll(file).endsWith(utf16le(u"End Sub") + "\x41"));
    }
    vbe::LoadResult again = vbe::loadProject(tmp.path());
    ASSERT_TRUE(again.project);
    const vbe::CodeModule& reloaded = *again.project->VBComponents().Item(QStringLiteral("modWide"))->CodeModule();
    EXPECT_EQ(reloaded.Lines(1, reloaded.CountOfLines()).toStdU16String(), edited.toStdU16String());
  }
}

TEST(TextFiles, EditedLinesAroundKeptOnesTakeTheUsualEndAndTheEncoderForm) {
  // Lines: IBM form of 纊 with LF (minority), a reserved byte, a plain line with CR LF.
  const QByteArray bytes = "' \xFA\x5C\n' \x80 x\r\nEnd\r\nEnd\r\n";
  const vbe::DecodedText d = vbe::decodeText(bytes);
  QStringList lines = d.lines;
  lines[1] = lines[1] + QStringLiteral(" edited");  // edited around the reserved character
  lines.insert(2, QStringLiteral("' 纊 new"));       // new text: the encoder's form, the usual end
  int bad = -1;
  EXPECT_EQ(vbe::encodeText(lines, d.format, &bad),
            QByteArray("' \xFA\x5C\n' \x80 x edited\r\n' \xFA\x5C new\r\nEnd\r\nEnd\r\n"));
  EXPECT_EQ(bad, 0);
  // A character the code page cannot hold is still refused, with its line.
  lines.append(QStringLiteral("' 𠮷"));
  vbe::encodeText(lines, d.format, &bad);
  EXPECT_EQ(bad, 6);
}

// The lines of a file are read into one block together; each must still behave as a string of its own: changed
// alone, ended by a NUL, and readable after the file's other lines are gone.
TEST(TextFiles, LinesReadTogetherChangeAloneAndOutliveTheirFile) {
  const QByteArray bytes = "Sub A()\r\n' \x82\xA0\r\n\r\nEnd Sub\r\n";
  QString kept;
  QString grown;
  {
    vbe::DecodedText d = vbe::decodeText(bytes);
    ASSERT_EQ(d.lines, (QStringList{"Sub A()", "' あ", "", "End Sub"}));
    for (const QString& l : d.lines) {
      EXPECT_FALSE(l.isNull());
      EXPECT_EQ(l.utf16()[l.size()], 0) << l.toStdString();
    }
    grown = d.lines.at(0);
    grown += QStringLiteral(" ' x");
    d.lines[1].replace(u'あ', u'い');
    d.lines[2].append(u'z');
    kept = d.lines.at(3);
    EXPECT_EQ(d.lines, (QStringList{"Sub A()", "' い", "z", "End Sub"}));
    EXPECT_EQ(vbe::encodeText(d.lines, d.format), QByteArray("Sub A()\r\n' \x82\xA2\r\nz\r\nEnd Sub\r\n"));
  }
  EXPECT_EQ(grown, QStringLiteral("Sub A() ' x"));
  EXPECT_EQ(kept, QStringLiteral("End Sub"));
  kept.append(QStringLiteral(" ' last"));  // the block's last owner grows in place
  EXPECT_EQ(kept, QStringLiteral("End Sub ' last"));
}

TEST(TextFiles, ProjectCodePageDecidesFilesWithoutAMark) {
  const QByteArray western = "' d'\xEAtre \xE9t\xE9\r\n";
  const vbe::DecodedText w = vbe::decodeText(western, 1252);
  EXPECT_EQ(w.lines, QStringList{QStringLiteral("' d'être été")});
  EXPECT_EQ(w.invalidLine, 0);
  EXPECT_EQ(w.format.codePage, 1252);
  EXPECT_EQ(vbe::encodeText({QStringLiteral("' à")}, w.format), QByteArray("' \xE0\r\n"));
  int bad = 0;
  vbe::encodeText({QStringLiteral("' あ")}, w.format, &bad);
  EXPECT_EQ(bad, 1);
  EXPECT_EQ(vbe::encodingName(w.format), QStringLiteral("code page 1252"));
}

}  // namespace

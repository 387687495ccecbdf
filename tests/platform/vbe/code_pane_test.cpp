// Code pane selections in code page 932 byte columns, Find, line editing and the change signals.
#include <gtest/gtest.h>

#include <QSignalSpy>

#include "platform/scripting/vb_error.h"
#include "support/project/test_project.h"

namespace {

using testproject::make;

// Line 1 mixes full-width, half-width katakana and ASCII: 全角 = 2 bytes each, ｶﾅ = 1 byte each.
const char* kText = "s = \"全角ｶﾅabc\" ' 注釈\r\nDim x\r\n";

struct SelCase {
  const char* what;
  int column;        // byte column set
  int expectChar;    // character index the editor gets
  int expectColumn;  // byte column read back
};

TEST(CodePaneSelection, ColumnsCountCodePage932Bytes) {
  auto v = make({{"Module1", vbe::vbext_ct_StdModule, QString::fromUtf8(kText)}});
  vbe::CodePane* pane = v->ActiveVBProject()->VBComponents().Item(1)->CodeModule()->CodePane();
  const SelCase cases[] = {
      {"line_start", 1, 0, 1},
      {"before_full_width", 6, 5, 6},
      {"after_one_full_width", 8, 6, 8},
      {"inside_a_full_width_takes_the_whole_character", 7, 5, 6},
      {"after_two_full_width", 10, 7, 10},
      {"half_width_kana_is_one_byte", 11, 8, 11},
      {"after_kana", 12, 9, 12},
      {"end_of_line", 23, 18, 23},
      {"past_the_end_stops_at_the_end", 99, 18, 23},
  };
  for (const SelCase& c : cases) {
    SCOPED_TRACE(c.what);
    pane->SetSelection(1, c.column, 1, c.column);
    EXPECT_EQ(pane->view()->selection().startChar, c.expectChar);
    int sl = 0, sc = 0, el = 0, ec = 0;
    pane->GetSelection(sl, sc, el, ec);
    EXPECT_EQ(sl, 1);
    EXPECT_EQ(sc, c.expectColumn);
    EXPECT_EQ(ec, c.expectColumn);
  }
}

TEST(CodePaneSelection, BackwardSelectionIsReportedStartFirstAndBadPositionsRaise) {
  auto v = make({{"Module1", vbe::vbext_ct_StdModule, QString::fromUtf8(kText)}});
  vbe::CodePane* pane = v->ActiveVBProject()->VBComponents().Item(1)->CodeModule()->CodePane();
  pane->view()->setSelection({2, 3, 1, 5});
  EXPECT_EQ(pane->GetSelection(), (vbe::CodeSelection{1, 6, 2, 4}));
  for (auto [sl, sc, el, ec] : {std::array{0, 1, 1, 1}, std::array{3, 1, 3, 1}, std::array{1, 0, 1, 1}}) {
    try {
      pane->SetSelection(sl, sc, el, ec);
      ADD_FAILURE() << "accepted " << sl << "," << sc;
    } catch (const vb::Error& e) {
      EXPECT_EQ(e.number(), 5);
    }
  }
  pane->setTopLine(50);
  EXPECT_EQ(pane->TopLine(), 2);
}

TEST(CodePaneSelection, ShowMakesThePaneActiveAndCloseForgetsIt) {
  auto v = make({{"Module1", vbe::vbext_ct_StdModule, "x"}, {"Module2", vbe::vbext_ct_StdModule, "y"}});
  vbe::CodePane* p1 = v->ActiveVBProject()->VBComponents().Item(1)->CodeModule()->CodePane();
  vbe::CodePane* p2 = v->ActiveVBProject()->VBComponents().Item(QStringLiteral("module2"))->CodeModule()->CodePane();
  EXPECT_EQ(v->ActiveCodePane(), nullptr);
  p2->Show();
  EXPECT_EQ(v->ActiveCodePane(), p2);
  EXPECT_EQ(v->ActiveWindow(), p2->Window());
  EXPECT_EQ(v->CodePanes().Count(), 2);
  EXPECT_TRUE(p2->Window()->Caption().contains(QStringLiteral("(コード)")));
  p1->Window()->SetFocus();
  EXPECT_EQ(v->ActiveCodePane(), p1);
  p1->Window()->Close();
  EXPECT_EQ(v->ActiveCodePane(), nullptr);
  EXPECT_EQ(v->CodePanes().Count(), 1);
  EXPECT_EQ(v->CodePanes().Item(1), p2);
}

struct FindCase {
  const char* what;
  const char* target;
  int startLine, startColumn, endLine, endColumn;
  bool wholeWord, matchCase, pattern;
  bool found;
  int sl, sc, el, ec;
};

TEST(CodeModuleFind, ReportsTheMatchInByteColumns) {
  auto v = make({{"Module1", vbe::vbext_ct_StdModule,
                  QString::fromUtf8("Option Explicit\r\n' 全角の Total\r\nDim Totals As Long\r\nx = 123\r\n")}});
  vbe::CodeModule* m = v->ActiveVBProject()->VBComponents().Item(1)->CodeModule();
  const FindCase cases[] = {
      {"after_full_width_text", "Total", 1, 1, -1, -1, false, false, false, true, 2, 10, 2, 15},
      {"case_blind_by_default", "total", 1, 1, -1, -1, false, false, false, true, 2, 10, 2, 15},
      {"match_case_skips", "total", 1, 1, -1, -1, false, true, false, false, 0, 0, 0, 0},
      {"whole_word_skips_a_longer_word", "Totals", 3, 1, -1, -1, true, false, false, true, 3, 5, 3, 11},
      {"whole_word", "Total", 3, 1, -1, -1, true, false, false, false, 0, 0, 0, 0},
      {"starts_at_the_start_column", "Total", 2, 11, -1, -1, false, false, false, true, 3, 5, 3, 10},
      {"stops_at_the_end_position", "123", 1, 1, 4, 6, false, false, false, false, 0, 0, 0, 0},
      {"pattern_digits", "x = ###", 1, 1, -1, -1, false, false, true, true, 4, 1, 4, 8},
      {"pattern_list", "D[!x]m", 1, 1, -1, -1, false, false, true, true, 3, 1, 3, 4},
      {"full_width_target", "全角", 1, 1, -1, -1, false, false, false, true, 2, 3, 2, 7},
  };
  for (const FindCase& c : cases) {
    SCOPED_TRACE(c.what);
    int sl = c.startLine, sc = c.startColumn, el = c.endLine, ec = c.endColumn;
    EXPECT_EQ(m->Find(QString::fromUtf8(c.target), sl, sc, el, ec, c.wholeWord, c.matchCase, c.pattern), c.found);
    if (c.found) {
      EXPECT_EQ((std::array{sl, sc, el, ec}), (std::array{c.sl, c.sc, c.el, c.ec}));
    }
  }
}

TEST(CodeModuleEditing, EditsSignalTheirRangeAndMemberAttributesGoWithTheirMember) {
  auto v = make({{"Class1", vbe::vbext_ct_ClassModule, "Option Explicit\r\nSub A()\r\nEnd Sub"}});
  vbe::CodeModule* m = v->ActiveVBProject()->VBComponents().Item(1)->CodeModule();
  m->attributeGroups().push_back({2, {QStringLiteral("Attribute A.VB_UserMemId = 0")}});
  m->attributeGroups().push_back({1, {QStringLiteral("Attribute VB_Ext_KEY = \"x\" ,\"y\"")}});
  QSignalSpy inserted(&v->notifier(), &vbe::ChangeNotifier::linesInserted);
  QSignalSpy deleted(&v->notifier(), &vbe::ChangeNotifier::linesDeleted);
  QSignalSpy replaced(&v->notifier(), &vbe::ChangeNotifier::lineReplaced);
  const quint64 rev = m->revision();

  m->InsertLines(2, QStringLiteral("' one\r\n' two"));
  ASSERT_EQ(inserted.count(), 1);
  EXPECT_EQ(inserted.at(0).at(1).toInt(), 2);
  EXPECT_EQ(inserted.at(0).at(2).toInt(), 2);
  EXPECT_EQ(m->attributeGroups().front().afterLine, 4);  // still after "Sub A()"
  m->ReplaceLine(1, QStringLiteral("Option Explicit ' kept"));
  EXPECT_EQ(replaced.count(), 1);
  m->DeleteLines(2, 3);  // takes the header line with it: A's attribute goes too, as in the IDE
  EXPECT_EQ(deleted.count(), 1);
  ASSERT_EQ(m->attributeGroups().size(), 1u);  // a module attribute among the code stays
  EXPECT_EQ(m->attributeGroups().front().lines.first(), QStringLiteral("Attribute VB_Ext_KEY = \"x\" ,\"y\""));
  m->DeleteLines(1, 1);
  ASSERT_EQ(m->attributeGroups().size(), 1u);
  EXPECT_EQ(m->attributeGroups().front().afterLine, 0);
  m->InsertLines(1, QStringLiteral("Option Explicit ' kept"));
  EXPECT_GT(m->revision(), rev);
  EXPECT_EQ(m->Lines(1, 5), QStringLiteral("Option Explicit ' kept\r\nEnd Sub"));
  for (auto bad : {std::function<void()>([&] { m->InsertLines(4, QStringLiteral("x")); }),
                   std::function<void()>([&] { m->DeleteLines(2, 2); }),
                   std::function<void()>([&] { m->ReplaceLine(3, QStringLiteral("x")); })}) {
    EXPECT_THROW(bad(), vb::Error);
  }
}

TEST(Components, LookupRenameAddAndRemoveAsTheHostDoes) {
  auto v = make({{"Module1", vbe::vbext_ct_StdModule, ""}, {"Form_Main", vbe::vbext_ct_Document, ""}});
  vbe::VBComponents& comps = v->ActiveVBProject()->VBComponents();
  QSignalSpy renamed(&v->notifier(), &vbe::ChangeNotifier::componentRenamed);
  QSignalSpy added(&v->notifier(), &vbe::ChangeNotifier::componentAdded);
  QSignalSpy removed(&v->notifier(), &vbe::ChangeNotifier::componentRemoved);
  EXPECT_EQ(comps.Item(QStringLiteral("MODULE1")), comps.Item(1));
  auto errorOf = [](const std::function<void()>& f) {
    try {
      f();
    } catch (const vb::Error& e) {
      return e.number();
    }
    return 0;
  };
  EXPECT_EQ(errorOf([&] { comps.Item(QStringLiteral("Nope")); }), 9);
  EXPECT_EQ(errorOf([&] { comps.Item(3); }), 9);
  EXPECT_EQ(errorOf([&] { comps.Item(1)->setName(QStringLiteral("form_main")); }), 32813);
  EXPECT_EQ(errorOf([&] { comps.Item(1)->setName(QStringLiteral("1abc")); }), 380);
  EXPECT_EQ(errorOf([&] { comps.Remove(comps.Item(2)); }), 5);
  comps.Item(1)->setName(QStringLiteral("Utils"));
  ASSERT_EQ(renamed.count(), 1);
  EXPECT_EQ(renamed.at(0).at(1).toString(), QStringLiteral("Module1"));
  vbe::VBComponent* c = comps.Add(vbe::vbext_ct_StdModule);
  EXPECT_EQ(c->Name(), QStringLiteral("Module1"));
  EXPECT_EQ(comps.Add(vbe::vbext_ct_StdModule)->Name(), QStringLiteral("Module2"));
  EXPECT_EQ(added.count(), 2);
  c->CodeModule()->CodePane()->Show();
  comps.Remove(c);
  EXPECT_EQ(removed.count(), 1);
  EXPECT_EQ(v->ActiveCodePane(), nullptr);
  EXPECT_EQ(comps.Count(), 3);
}

TEST(VbeRoot, AddinConnectAndCommandBarClicksReachTheirListeners) {
  vbe::VBE v;
  vbe::AddIn* a = v.Addins().add(QStringLiteral("Vyx.Connect"), QStringLiteral("Vyx"));
  QSignalSpy connect(&v.notifier(), &vbe::ChangeNotifier::addinConnectChanged);
  a->setConnect(true);
  v.Addins().Item(QStringLiteral("vyx.connect"))->setConnect(false);
  EXPECT_EQ(connect.count(), 2);

  QObject button;
  auto sink = v.Events().CommandBarEvents(&button);
  int clicks = 0;
  QObject::connect(sink.get(), &vbe::CommandBarEvents::Click, [&](QObject* c, bool& handled, bool& cancel) {
    EXPECT_EQ(c, &button);
    ++clicks;
    handled = true;
    cancel = true;
  });
  EXPECT_TRUE(v.Events().fireClick(&button));
  sink.reset();
  EXPECT_FALSE(v.Events().fireClick(&button));
  EXPECT_EQ(clicks, 1);
}

}  // namespace

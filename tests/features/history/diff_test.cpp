// Code snapshots and the code-diff window: the module text that is saved, the snapshot extensions, runs of one
// kind, member and consecutive lines, the member of a deleted line, the row order of both list orders, the
// folder status texts, the comparison through the line-diff library created by its class identifier, the
// rendered lines, and the jump from a line of the view.
#include "history_fixture.h"

#include "connect/connect.h"
#include "core/hooks/mod_post_hook.h"
#include "core/services/sub_position.h"
#include "core/services/sub_history.h"
#include "features/history/dif_code.h"
#include "features/history/frm_diff.h"
#include "platform/com/class_registry.h"
#include "platform/forms/basic_controls.h"
#include "platform/forms/picture_box.h"
#include "platform/forms/rich_text_box.h"
#include "platform/scripting/vb_string.h"
#include "platform/win32/input_state.h"
#include "platform/win32/message_hook.h"
#include "platform/win32/shell.h"
#include "platform/win32/window_registry.h"
#include "support/rich_message.h"
#include "support/popup_items.h"
#include "support/in_event_loop.h"
#include "support/menu_chord.h"
#include "support/control_caption.h"
#include "support/failure_log.h"
#include "support/image_button.h"
#include "support/desktop_stacking.h"
#include "support/framed_form.h"
#include "support/x_input.h"
#include "ui/framework/mod_entry.h"
#include "ui/framework/mod_form.h"

#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFontMetrics>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QFile>
#include <QFileInfo>
#include <QAbstractScrollArea>
#include <QTest>
#include <QMenu>
#include <QMenuBar>
#include <QTemporaryDir>

namespace histtest {
namespace {

using vb::forms::Forms;
namespace SI = store::SI;

TEST(DifText, LabelsBlanksAndTrailingEmptyLinesDoNotCount) {
  EXPECT_EQ(Dif::Mdl_Text({"Option Explicit", "10 Public Sub A()", "20 MsgBox \"a:b\"", "   ", "End Sub", "", ""}),
            QStringLiteral("Option Explicit\r\nPublic Sub A()\r\n20 MsgBox \"a:b\"\r\n\r\nEnd Sub\r\n"));
  EXPECT_EQ(Dif::Mdl_Text({"  ", "", "   "}), QStringLiteral("\r\n"));
  EXPECT_EQ(Dif::Mdl_Text({}), QString());
}

TEST(DifText, ExtensionsFollowTheComponentType) {
  const std::pair<int, const char*> cases[] = {{1, ".bas"}, {2, ".cls"}, {3, ".frm"}, {5, ".frm"}, {8, ".ctl"},
                                               {9, ".dob"}, {11, ".dsr"}, {100, ".cls"}, {6, ".cls"}};
  for (auto [type, ext] : cases) EXPECT_EQ(Dif::Set_Mdl_PFx(type), QString::fromLatin1(ext)) << type;
}

// A diff table of rows (type, old no, old line, new no, new line) with its header row.
com::StringArray2D table(const std::vector<std::array<QString, 5>>& rows) {
  com::StringArray2D t(5, int(rows.size()) + 1);
  for (size_t r = 0; r < rows.size(); ++r)
    for (int c = 0; c < 5; ++c) t(c, int(r) + 1) = rows[r][size_t(c)];
  return t;
}

TEST(DifRuns, LongAddedRunsAreCutAndChangedRunsAreNot) {
  std::vector<std::array<QString, 5>> added, changed;
  for (int i = 1; i <= 25; ++i) {
    added.push_back({"ADD", "", "", QString::number(i), QStringLiteral("x = %1").arg(i)});
    changed.push_back({"UPD", QString::number(i), QStringLiteral("y = %1").arg(i), QString::number(i), "z"});
  }
  const auto member = [](int) { return QStringLiteral("A"); };
  const QStringList a = Dif::Dif_Records("M", table(added), QString(), 10, member);
  ASSERT_EQ(a.size(), 11);
  EXPECT_EQ(Dif::DifRec::parse(a.last()).text, QStringLiteral("↓以下表示省略"));
  EXPECT_EQ(Dif::Dif_Records("M", table(changed), QString(), 10, member).size(), 25);
  EXPECT_EQ(Dif::Dif_Records("M", table(added), QString(), 0, member).size(), 25);  // 0: nothing is cut
}

TEST(DifRuns, TypeMemberOrGapStartsANewRun) {
  const auto member = [](int line) { return line < 10 ? QStringLiteral("A") : QStringLiteral("B"); };
  const QStringList r = Dif::Dif_Records("M",
                                         table({{"ADD", "", "", "2", "a"},
                                                {"ADD", "", "", "3", "b"},     // same run
                                                {"ADD", "", "", "5", "c"},     // a gap
                                                {"UPD", "6", "  old", "6", "d"},  // another type
                                                {"", "7", "same", "7", "same"},
                                                {"ADD", "", "", "10", "e"}}),  // another member
                                         QString(), 10, member);
  QStringList runs;
  for (const QString& rec : r) runs << Dif::DifRec::parse(rec).run + QLatin1Char('/') + Dif::DifRec::parse(rec).position;
  EXPECT_EQ(runs, (QStringList{"00001/0001", "00001/0002", "00002/0001", "00003/0001", "00004/0001"}));
  const Dif::DifRec upd = Dif::DifRec::parse(r.at(3));
  EXPECT_EQ(upd.changedWidth, 1);
  EXPECT_EQ(upd.leastIndent, 2);
  EXPECT_EQ(Dif::DifRec::parse(r.at(0)).leastIndent, 9999);  // no old text
}

TEST(DifRuns, WidthsCountDoubleByteCharactersTwice) {
  const QStringList r = Dif::Dif_Records("M", table({{"DEL", "1", "あい", "", ""}, {"DEL", "2", "a", "", ""}}),
                                         QStringLiteral("あい\r\na\r\n"), 10, [](int) { return QString(); });
  EXPECT_EQ(Dif::DifRec::parse(r.at(0)).deletedWidth, 4);
}

TEST(DifRuns, ADeletedLineTakesTheProcedureTheSnapshotHadThere) {
  Dif::MemberScan scan(QStringLiteral("Option Explicit\r\n' Sub X()\r\nPublic Property Get Name() As String\r\n"
                                      "    Name = 1\r\nEnd Property\r\nPrivate Sub Go()\r\nEnd Sub\r\n"));
  EXPECT_EQ(scan.Get_MNm_Cod(1), QStringLiteral("%Declare"));
  EXPECT_EQ(scan.Get_MNm_Cod(2), QStringLiteral("%Declare"));  // a comment line names nothing
  EXPECT_EQ(scan.Get_MNm_Cod(4), QStringLiteral("Name(Get)"));
  EXPECT_EQ(scan.Get_MNm_Cod(7), QStringLiteral("Go"));
  // The kind of a property is the word after "Property".
  Dif::MemberScan props(QStringLiteral("Public Property Let Name(v As String)\r\n    m = v\r\nEnd Property\r\n"
                                       "Friend Property Set Obj(o As Object)\r\n    Set p = o\r\nEnd Property\r\n"
                                       "Private Function F() As Long\r\n    F = 1\r\nEnd Function\r\n"));
  EXPECT_EQ(props.Get_MNm_Cod(2), QStringLiteral("Name(Let)"));
  EXPECT_EQ(props.Get_MNm_Cod(5), QStringLiteral("Obj(Set)"));
  EXPECT_EQ(props.Get_MNm_Cod(8), QStringLiteral("F"));
}

QString rec(const char* module, const char* member, const char* run, const char* type, const char* line) {
  return QStringList{module, member, run, "0001", "~~", line, type, "t", type == QLatin1String("UPD") ? "o" : "", "1", "1", "9999"}
      .join(QLatin1Char('\t'));
}

QStringList kinds(const QStringList& rows) {
  QStringList out;
  for (const QString& r : rows) {
    const Dif::DifRow row = Dif::DifRow::parse(r);
    out << row.kind + QLatin1Char(':') + row.rec.module + QLatin1Char('.') + row.rec.member +
               (row.kind == QLatin1String("R") ? QLatin1Char(':') + row.rec.slot : QString());
  }
  return out;
}

TEST(DifRows, ModuleOrderPutsTheCaretModuleAndProcedureFirst) {
  const QStringList records{rec("Alpha", "Z", "00001", "ADD", "3"), rec("Caret", "B", "00001", "UPD", "5"),
                            rec("Caret", "Here", "00002", "DEL", "9")};
  const auto none = [](const QString&) { return QString(); };
  const QStringList rows = Dif::Srt_Dif_Inf(records, true, true, "Caret", "Here", none);
  EXPECT_EQ(kinds(rows), (QStringList{"L:Caret.B", "M:Caret.B", "P:Caret.Here", "R:Caret.Here:D ", "P:Caret.B",
                                      "R:Caret.B:U ", "R:Caret.B:ZZ", "L:Alpha.Z", "M:Alpha.Z", "P:Alpha.Z",
                                      "R:Alpha.Z:A "}));
  EXPECT_EQ(Dif::Row_Of_Line(0, true), 1);
  EXPECT_EQ(Dif::Row_Of_Line(0, false), 0);
  // Side by side: a changed line is one row.
  EXPECT_EQ(Dif::Srt_Dif_Inf(records, true, false, "Caret", "Here", none).size(), rows.size() - 1);
}

TEST(DifRows, LastChangeOrderPutsTheNewestFirstAndUnstampedLast) {
  const QStringList records{rec("M", "Old", "00001", "ADD", "3"), rec("M", "None", "00002", "ADD", "8"),
                            rec("M", "New", "00003", "ADD", "12")};
  const auto stamps = [](const QString& key) {
    if (key == QLatin1String("M.Old")) return QStringLiteral("250101000000");
    if (key == QLatin1String("M.New")) return QStringLiteral("260101000000");
    return QString();
  };
  const QStringList rows = Dif::Srt_Dif_Inf(records, false, true, "", "", stamps);
  EXPECT_EQ(kinds(rows), (QStringList{"P:M.New", "R:M.New:A ", "P:M.Old", "R:M.Old:A ", "P:M.None", "R:M.None:A "}));
  EXPECT_EQ(Dif::DifRow::parse(rows.at(0)).stamp, QStringLiteral("260101000000"));
}

class DiffWindowTest : public HistoryTest {
 protected:
  QTemporaryDir dir;
  void SetUp() override {
    HistoryTest::SetUp();
    QString message;
    ASSERT_EQ(com::RegisterServerLibrary(QStringLiteral(VYX_BINARY_DIR "/bin/libQuellVb6.so"), false, &message), com::S_OK)
        << message.toStdString();
    project({{QStringLiteral("Module1"), vbe::vbext_ct_StdModule,
              QStringLiteral("Option Explicit\r\nPublic Sub A()\r\n    x = 1\r\n    y = 2\r\nEnd Sub\r\n"
                             "Public Sub B()\r\n    z = 3\r\nEnd Sub\r\n")},
             {QStringLiteral("Class1"), vbe::vbext_ct_ClassModule, QStringLiteral("Sub C()\r\nEnd Sub")},
             {QStringLiteral("Module2"), vbe::vbext_ct_StdModule, QStringLiteral("Sub D()\r\n    w = 4\r\nEnd Sub")}});
  }
  Frm_Diff& window(const QString& folder) {
    auto& f = static_cast<Frm_Diff&>(Forms::Get(QStringLiteral("Frm_Diff")));
    f.Show();
    f.setFolder(folder);
    f.Set_Dif_Mdl();
    return f;
  }
  QString snapshot() { return dir.path() + QStringLiteral("/snap"); }
  QString read(const QString& name) {
    QString text;
    Srv_RAl_TFl(snapshot() + QLatin1Char('/') + name, text);
    return text;
  }
};

TEST_F(DiffWindowTest, SavingWritesOneFilePerModuleAndTheFolderThenShowsNoDifference) {
  Frm_Diff& f = window(snapshot());
  EXPECT_EQ(f.status(), QStringLiteral("（このフォルダを参照できません）"));
  f.FBt_Diff_Click(0);
  EXPECT_TRUE(shown(QStringLiteral("照合用コードを保存しました。")));
  EXPECT_EQ(read(QStringLiteral("Module1.bas")), code()->Lines(1, code()->CountOfLines()) + QStringLiteral("\r\n"));
  EXPECT_TRUE(QFile::exists(snapshot() + QStringLiteral("/Class1.cls")));
  EXPECT_EQ(f.status(), QStringLiteral("（このフォルダには差分のあるファイルはありません）"));
  // Saving again asks before it overwrites.
  answer = 7;
  messages.clear();
  f.FBt_Diff_Click(0);
  EXPECT_TRUE(shown(QStringLiteral("同名のフォルダが存在します。")));
  EXPECT_FALSE(shown(QStringLiteral("照合用コードを保存しました。")));
}

// Saving, listing the differing modules and comparing move the status panel's progress bar module by module, to
// the end of its box.
TEST_F(DiffWindowTest, SavingListingAndComparingMoveTheProgressBarToItsEnd) {
  Frm_Diff& f = window(snapshot());
  auto* bar = f.find<vb::forms::Label>(QStringLiteral("FLb_Prog"));
  auto* box = f.find<vb::forms::PictureBox>(QStringLiteral("FPc_Prog"));
  ASSERT_TRUE(bar && box);
  f.FBt_Diff_Click(0);  // save, then list
  ASSERT_GT(box->ScaleWidth(), 200);
  EXPECT_EQ(bar->Width(), box->ScaleWidth());
  code()->ReplaceLine(3, QStringLiteral("    x = 10"));
  f.Set_Dif_Mdl();
  EXPECT_EQ(bar->Width(), box->ScaleWidth());
  bar->setWidth(60);
  f.chooseModule(1);  // compare Module1
  ASSERT_FALSE(f.records().isEmpty());
  EXPECT_EQ(bar->Width(), box->ScaleWidth());
}

TEST_F(DiffWindowTest, FolderStatusTexts) {
  EXPECT_EQ(window(QString()).status(), QStringLiteral(" フォルダを選択してください。"));
  {
    // The status stands right after the folder label, on its line.
    Frm_Diff& f = window(snapshot());
    auto* folder = f.find<vb::forms::Label>(QStringLiteral("FLb_ValFl"));
    auto* status = f.find<vb::forms::Label>(QStringLiteral("FLb_ValMs"));
    EXPECT_EQ(status->Left(), folder->Left() + folder->Width());
    EXPECT_EQ(status->Top(), folder->Top());
  }
  QDir().mkpath(dir.path() + QStringLiteral("/empty"));
  EXPECT_EQ(window(dir.path() + QStringLiteral("/empty")).status(), QStringLiteral("（このフォルダには比較対象のファイルはありません）"));
  // A file that no module names is no snapshot: not compared, and a save leaves it in place.
  const QString gone = dir.path() + QStringLiteral("/empty/Gone.bas");
  Srv_WAl_TFl(gone, QStringLiteral("Sub Old()\r\nEnd Sub\r\n"));
  EXPECT_EQ(window(dir.path() + QStringLiteral("/empty")).status(), QStringLiteral("（このフォルダには比較対象のファイルはありません）"));
  window(dir.path() + QStringLiteral("/empty")).FBt_Diff_Click(0);
  EXPECT_TRUE(QFile::exists(gone));
  EXPECT_EQ(window(dir.path() + QStringLiteral("/empty")).status(), QStringLiteral("（このフォルダには差分のあるファイルはありません）"));
  messages.clear();
  window(dir.path() + QStringLiteral("/missing/deeper")).FBt_Diff_Click(0);
  EXPECT_TRUE(shown(QStringLiteral("照合用コードフォルダを作成できません。")));
}

// Two changed modules are listed; comparing all modules also shows a module emptied since the save, which is not
// listed, as deleted lines.
TEST_F(DiffWindowTest, ChangedModulesAreListedAndAllModulesCompareAnEmptiedOneToo) {
  Frm_Diff& f = window(snapshot());
  f.FBt_Diff_Click(0);
  code()->ReplaceLine(3, QStringLiteral("    x = 10"));
  code()->InsertLines(5, QStringLiteral("    q = 5"));
  code(QStringLiteral("Class1"))->InsertLines(2, QStringLiteral("    c = 1"));
  auto* m2 = code(QStringLiteral("Module2"));
  m2->DeleteLines(1, m2->CountOfLines());
  caret(QStringLiteral("Module1"), 3);
  f.Set_Dif_Mdl();
  EXPECT_EQ(f.status(), QStringLiteral("（このフォルダの2個のファイルに差分があります）"));
  EXPECT_EQ(f.moduleItems(), (QStringList{" このリストから表示するモジュールを選択してください", " すべてのモジュール",
                                          " Class1", " Module1←カレントモジュール"}));
  f.chooseModule(1);  // all modules
  QStringList types;
  for (const QString& r : f.records()) types << Dif::DifRec::parse(r).module + QLatin1Char(':') + Dif::DifRec::parse(r).type;
  EXPECT_EQ(types, (QStringList{"Module1:UPD", "Module1:ADD", "Class1:ADD", "Module2:DEL", "Module2:DEL", "Module2:DEL"}));
  const QString text = f.viewText();
  EXPECT_TRUE(text.contains(QStringLiteral("           3|U     x = 10"))) << text.toStdString();
  EXPECT_TRUE(text.contains(QStringLiteral("            ||     x = 1"))) << text.toStdString();
  EXPECT_TRUE(text.contains(QStringLiteral("           5|A     q = 5"))) << text.toStdString();
  EXPECT_TRUE(text.contains(QStringLiteral("            |D     w = 4 (2)"))) << text.toStdString();
  EXPECT_TRUE(text.contains(QStringLiteral("            |D Sub D()   (1)"))) << text.toStdString();  // filled to the widest
  EXPECT_TRUE(f.rtf().startsWith(QStringLiteral("{\\rtf1")));
  // The copy: the rendered rich text with the view's text beside it, or the text alone with the text format. The
  // plain text holds the lines as they read, without the headings' icons (which stand in the view as pictures).
  ASSERT_TRUE(text.contains(QChar(0xFFFC))) << "the headings carry their icons";
  QString plain = text;
  plain.remove(QChar(0xFFFC));
  EXPECT_TRUE(plain.contains(QStringLiteral("     x = 10\r\n"))) << plain.toStdString();
  Mod_SysInf::SysInf.set(SI::CCpSc, quint8(1));
  f.FMn_Clip_Click(0);
  EXPECT_EQ(win32::Clipboard::GetRichText(), f.rtf());
  EXPECT_EQ(win32::Clipboard::GetText(), plain);
  Mod_SysInf::SysInf.set(SI::CCpSc, quint8(0));
  f.FMn_Clip_Click(0);
  EXPECT_TRUE(win32::Clipboard::GetRichText().isEmpty());
  EXPECT_EQ(win32::Clipboard::GetText(), plain);
  // The copy is confirmed (information, OK) only with the confirmation setting on; the Word item opens the rich
  // text in the word processor and confirms nothing.
  QStringList exported;  // the programs started, and the document handed to each
  win32::setProcessLauncher([&](const QString& program, const QStringList& args, const QString&) -> std::optional<qint64> {
    QFile document(args.isEmpty() ? QString() : args.last());
    exported << QFileInfo(program).fileName() + QLatin1Char(':') +
                    (document.open(QIODevice::ReadOnly) ? QString::fromUtf8(document.readAll()) : QString());
    document.remove();
    return 42;
  });
  const QString office = dir.path() + QStringLiteral("/office/");
  QDir().mkpath(office);
  QFile writer(office + QStringLiteral("lowriter"));
  ASSERT_TRUE(writer.open(QIODevice::WriteOnly));
  writer.close();
  writer.setPermissions(QFile::ReadOwner | QFile::ExeOwner | QFile::WriteOwner);
  Mod_SysInf::SysPth.set(store::SP::OfcFdr, office);
  struct Case {
    int confirm, item;
    bool confirmed;
  };
  for (const Case c : {Case{1, 0, true}, Case{0, 0, false}, Case{1, 1, false}}) {
    SCOPED_TRACE(testing::Message() << "confirm " << c.confirm << " item " << c.item);
    Mod_SysInf::SysInf.set(SI::CCpSc, quint8(1));
    Mod_SysInf::SysInf.set(SI::CClMs, quint8(c.confirm));
    messages.clear();
    styles.clear();
    exported.clear();
    win32::Clipboard::Clear();
    f.FMn_Clip_Click(c.item);
    EXPECT_EQ(win32::Clipboard::GetRichText(), f.rtf());
    ASSERT_EQ(messages.size(), c.confirmed ? 1 : 0) << messages.join(u'|').toStdString();
    if (c.confirmed) {
      EXPECT_EQ(messages[0].trimmed(), QStringLiteral("コピーしました。"));
      EXPECT_EQ(styles[0] & 0xFF, 0x40);
    }
    EXPECT_EQ(exported, c.item == 1 ? QStringList{QStringLiteral("lowriter:") + f.rtf()} : QStringList());
  }
  win32::setProcessLauncher({});
  Mod_SysInf::SysPth.set(store::SP::OfcFdr, QString());
}

// The prompt of the module list reads whole in its drop-down, beside the arrow.
TEST_F(DiffWindowTest, TheModulePromptFitsItsDropDown) {
  Frm_Diff& f = window(snapshot());
  f.FBt_Diff_Click(0);
  code()->ReplaceLine(3, QStringLiteral("    x = 10"));
  f.Set_Dif_Mdl();
  auto* combo = qobject_cast<QComboBox*>(f.find<vb::forms::ComboBox>(QStringLiteral("FCx_MdlNm"))->widget());
  ASSERT_NE(combo, nullptr);
  ASSERT_EQ(combo->currentText(), QStringLiteral(" このリストから表示するモジュールを選択してください"));
  QStyleOptionComboBox opt;
  opt.initFrom(combo);
  opt.editable = false;
  opt.frame = true;
  opt.currentText = combo->currentText();
  const QRect field = combo->style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, combo);
  EXPECT_LE(QFontMetrics(combo->font()).horizontalAdvance(combo->currentText()), field.width());
  // The label beside it starts after the drop-down ends.
  auto* label = f.find<vb::forms::Label>(QStringLiteral("Label1"));
  EXPECT_GE(label->widget()->geometry().left(), combo->geometry().right());
}

TEST_F(DiffWindowTest, SideBySideAlignsTheFormerTextAfterTheWidestChangedLine) {
  Mod_SysInf::SysInf.set(SI::DifDsp, 1);
  Frm_Diff& f = window(snapshot());
  f.FBt_Diff_Click(0);
  code()->ReplaceLine(3, QStringLiteral("    x = 100"));
  code()->ReplaceLine(4, QStringLiteral("    y = 2000"));
  f.Set_Dif_Mdl();
  f.chooseModule(1);
  const QString text = f.viewText();
  EXPECT_TRUE(text.contains(QStringLiteral("|U     x = 100  | x = 1\r\n"))) << text.toStdString();
  EXPECT_TRUE(text.contains(QStringLiteral("|U     y = 2000 | y = 2\r\n"))) << text.toStdString();
}

TEST_F(DiffWindowTest, AClickOnAChangedLineJumpsToItInTheCode) {
  Frm_Diff& f = window(snapshot());
  f.FBt_Diff_Click(0);
  code()->ReplaceLine(7, QStringLiteral("    z = 30"));
  caret(QStringLiteral("Module2"), 1);
  f.Set_Dif_Mdl();
  f.chooseModule(1);
  const QString text = f.viewText();
  const int at = int(text.indexOf(QStringLiteral("z = 30")));
  ASSERT_GE(at, 0);
  f.clickAt(at);
  EXPECT_EQ(pane()->CodeModule()->Parent()->Name(), QStringLiteral("Module1"));
  int sl = 0, sc = 0, el = 0, ec = 0;
  pane()->GetSelection(sl, sc, el, ec);
  EXPECT_EQ(sl, 7);
}

// Code edited after the comparison: the refresh shows the notice bar with its mark and enables "表示更新", which
// compares the same module again and takes the notice away.
TEST_F(DiffWindowTest, AnEditAfterTheComparisonShowsTheNoticeAndTheRefreshComparesAgain) {
  Frm_Diff& f = window(snapshot());
  f.FBt_Diff_Click(0);
  code()->ReplaceLine(3, QStringLiteral("    x = 10"));
  f.Set_Dif_Mdl();
  const int module1 = int(f.moduleItems().indexOf(QStringLiteral(" Module1←カレントモジュール")));
  ASSERT_GT(module1, 0) << f.moduleItems().join(u'|').toStdString();
  f.chooseModule(module1);
  auto* notice = f.find<vb::forms::PictureBox>(QStringLiteral("FPc_ChgMM"));
  auto* refresh = f.find<vb::forms::CommandButton>(QStringLiteral("FBt_Diff"), 2);
  EXPECT_FALSE(notice->Visible());
  EXPECT_FALSE(refresh->Enabled());

  // A minute later a line is typed over; the hook records the edit as it does for a key in the code window.
  Srv_Links::now = [] { return QDateTime(QDate(2026, 3, 5), QTime(9, 8, 0)); };
  code()->ReplaceLine(4, QStringLiteral("    y = 20"));
  caret(QStringLiteral("Module1"), 4);
  Get_ACp_Inf();
  Upd_Edt_Inf();
  f.Get_Inform(QVariant());
  EXPECT_TRUE(notice->Visible());
  EXPECT_TRUE(refresh->Enabled());
  EXPECT_FALSE(f.find<vb::forms::PictureBox>(QStringLiteral("FPc_SelIM"))->Picture().isNull());
  EXPECT_FALSE(f.viewText().contains(QStringLiteral("y = 20")));

  f.FBt_Diff_Click(2);
  EXPECT_TRUE(f.viewText().contains(QStringLiteral("y = 20"))) << f.viewText().toStdString();
  EXPECT_FALSE(notice->Visible());
  EXPECT_FALSE(refresh->Enabled());
}

// Code saved with no difference, then a line typed over: the listing after the save compared the folder, so the
// focus timer's next tick (the window in front) turns "表示更新(&U)" on; listing the folder again shows the edited
// module.
TEST_F(DiffWindowTest, AnEditAfterASaveWithNoDifferenceTurnsTheRefreshOn) {
  Frm_Diff& f = window(snapshot());
  f.FBt_Diff_Click(0);
  ASSERT_EQ(f.status(), QStringLiteral("（このフォルダには差分のあるファイルはありません）"));
  auto* refresh = f.find<vb::forms::CommandButton>(QStringLiteral("FBt_Diff"), 2);
  EXPECT_FALSE(refresh->Enabled());

  Srv_Links::now = [] { return QDateTime(QDate(2026, 3, 5), QTime(9, 8, 0)); };
  code()->ReplaceLine(4, QStringLiteral("    y = 20"));
  caret(QStringLiteral("Module1"), 4);
  Get_ACp_Inf();
  Upd_Edt_Inf();
  f.Move(300 * 15, 100 * 15, 600 * 15, 400 * 15);
  win32::WindowRegistry::instance().activate(f.hWnd());
  win32::InputState::setCursor({500, 300});  // over the window
  ASSERT_TRUE(Mod_Form::Get_For_Tol());
  f.CallByName(QStringLiteral("Run_Focus_Timer"));
  EXPECT_TRUE(refresh->Enabled()) << "the code changed after the folder was listed";
  f.Set_Dif_Mdl();
  EXPECT_TRUE(f.moduleItems().join(u'|').contains(QStringLiteral("Module1"))) << f.moduleItems().join(u'|').toStdString();
}

// Code saved with no difference, then a line typed over and the window's refresh after it (the focus timer's): a
// click on "表示更新(&U)" made by the X server compares again as Alt+U does, and both find the edited module.
TEST_F(DiffWindowTest, TheRefreshByAClickAndByAltUFindTheLineTypedAfterASave) {
  if (QGuiApplication::platformName() != QLatin1String("xcb")) GTEST_SKIP() << "the input comes from the X server";
#ifndef VYX_HAVE_XCB
  GTEST_SKIP() << "built without xcb: no input from the X server";
#else
  namespace desk = vyxtest::desktop;
  Frm_Diff& f = window(snapshot());
  f.Move(200 * 15, 100 * 15, 900 * 15, 600 * 15);
  vyxtest::waitFramed(f);
  struct Case {
    const char* way;
    bool click;
  } const cases[] = {{"a click on the button", true}, {"Alt+U", false}};
  int round = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.way);
    ++round;
    const QTime saved(9, 10 * round, 0);
    Srv_Links::now = [saved] { return QDateTime(QDate(2026, 3, 5), saved); };
    answer = 6;  // the folder is there from the first round: overwritten
    f.FBt_Diff_Click(0);
    ASSERT_EQ(f.status(), QStringLiteral("（このフォルダには差分のあるファイルはありません）"));

    // A minute later a line is typed over; the hook records the edit, and the window's refresh follows it.
    Srv_Links::now = [saved] { return QDateTime(QDate(2026, 3, 5), saved.addSecs(60)); };
    code()->ReplaceLine(4, QStringLiteral("    y = %1").arg(20 + round));
    caret(QStringLiteral("Module1"), 4);
    Get_ACp_Inf();
    Upd_Edt_Inf();
    f.Get_Inform(QVariant());

    desk::bringToFront(f.window());
    ASSERT_TRUE(QTest::qWaitFor([&] { return f.window()->isActiveWindow(); }, 5000));
    if (c.click) {
      QWidget* refresh = f.find<vb::forms::CommandButton>(QStringLiteral("FBt_Diff"), 2)->widget();
      ASSERT_TRUE(desk::clickAt(refresh->mapToGlobal(refresh->rect().center())));
    } else {
      ASSERT_TRUE(desk::pressChord({0xffe9 /* Alt_L */, 'u'}));
    }
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return f.status() == QStringLiteral("（このフォルダの1個のファイルに差分があります）"); }, 5000))
        << f.status().toStdString();
  }
#endif
}

TEST_F(DiffWindowTest, ANewFolderNameIsASiblingOfAGeneratedOne) {
  Frm_Diff& f = window(QString());
  f.FBt_AddBF_Click();
  EXPECT_TRUE(shown(QStringLiteral("上位フォルダを先に選択してください。")));
  f.setFolder(dir.path());
  f.FBt_AddBF_Click();
  const QString first = f.folder();
  EXPECT_EQ(first, dir.path() + QLatin1Char('/') + Get_Prj_Nam() + QStringLiteral("-260305-0907"));
  EXPECT_EQ(f.status(), QStringLiteral("（このフォルダはコード保存時に作成されます）"));
  f.FBt_AddBF_Click();  // again before saving: replaced, not nested
  EXPECT_EQ(f.folder(), first);
  // A chosen folder that ends with the separator gets no second one.
  f.setFolder(dir.path() + QLatin1Char('/'));
  f.FBt_AddBF_Click();
  EXPECT_EQ(f.folder(), first);
}

TEST_F(DiffWindowTest, TheSnapshotFolderOutlivesTheWindowOnlyWhenItExists) {
  Frm_Diff& f = window(snapshot());
  f.FBt_Diff_Click(0);
  Forms::Unload(f);
  EXPECT_EQ(Mod_Main::MMn_DifFd, snapshot());
  Frm_Diff& again = window(QStringLiteral("/no/such/folder"));
  Forms::Unload(again);
  EXPECT_EQ(Mod_Main::MMn_DifFd, QString());
}

TEST_F(DiffWindowTest, MoreThanTheViewCanShowAsksAndNoStopsTheComparison) {
  Frm_Diff& f = window(snapshot());
  QStringList body;
  for (int i = 0; i < 5100; ++i) body << QStringLiteral("    v = %1").arg(i);
  code()->InsertLines(4, body.join(QStringLiteral("\r\n")));
  f.FBt_Diff_Click(0);
  for (int line = 4; line < 4 + 5100; ++line) code()->ReplaceLine(line, QStringLiteral("    w = %1").arg(line));
  f.Set_Dif_Mdl();
  answer = 7;
  messages.clear();
  f.chooseModule(1);  // above and below: two rows for each changed line
  EXPECT_TRUE(shown(QStringLiteral("差分コードの表示可能行数は最大９９９９行です。")));
  ASSERT_EQ(messages.size(), 1);
  EXPECT_TRUE(messages[0].endsWith(QStringLiteral("処理を続行しますか。"))) << messages[0].toStdString();
  EXPECT_EQ(styles.last() & 0xF0, 0x20);   // question
  EXPECT_EQ(styles.last() & 0x0F, 4);      // Yes/No
  EXPECT_EQ(styles.last() & 0xF00, 0x100);  // No the default
  EXPECT_TRUE(f.records().isEmpty());
  vyxtest::expectMessage(*f.find<vb::forms::RichTextBox>(QStringLiteral("FRt_Code")), QStringLiteral("●コード差分表示を中止しました。"));
}

// The messages of a save: the overwrite question (Yes/No, question icon), the refusal to create a folder whose
// parent is missing (exclamation), and the end of a save (information).
TEST_F(DiffWindowTest, TheSavesMessagesCarryTheirButtonsAndIcons) {
  Frm_Diff& f = window(snapshot());
  f.FBt_Diff_Click(0);
  ASSERT_EQ(messages.size(), 1);
  EXPECT_EQ(messages[0].trimmed(), QStringLiteral("照合用コードを保存しました。"));
  EXPECT_EQ(styles[0] & 0xF0, 0x40);
  EXPECT_EQ(styles[0] & 0x0F, 0);  // OK
  messages.clear();
  styles.clear();
  answer = 7;
  f.FBt_Diff_Click(0);
  ASSERT_EQ(messages.size(), 1);
  EXPECT_TRUE(messages[0].contains(QStringLiteral("同名のフォルダが存在します。")));
  EXPECT_TRUE(messages[0].contains(QStringLiteral("上書きしますか。")));
  EXPECT_EQ(styles[0] & 0xF0, 0x20);
  EXPECT_EQ(styles[0] & 0x0F, 4);     // Yes/No
  EXPECT_EQ(styles[0] & 0xF00, 0);    // Yes the default
  messages.clear();
  styles.clear();
  window(dir.path() + QStringLiteral("/missing/deeper")).FBt_Diff_Click(0);
  ASSERT_EQ(messages.size(), 1);
  EXPECT_EQ(messages[0].trimmed(), QStringLiteral("照合用コードフォルダを作成できません。"));
  EXPECT_EQ(styles[0] & 0xF0, 0x30);
  EXPECT_FALSE(QDir(dir.path() + QStringLiteral("/missing")).exists());
}

// A module with no code on one side is never listed as differing, whether it was empty when the snapshot was saved
// or was emptied since; comparing all modules diffs a module emptied since as deleted lines, but never an empty
// snapshot. A change of blanks alone is listed but shows no line; one differing module is offered without the item
// for all modules.
TEST_F(DiffWindowTest, AnEmptySideIsNoDifferenceAndBlanksAloneShowNoLine) {
  const QString empty = QString(), kept = QStringLiteral("Sub D()\r\n    w = 4\r\nEnd Sub");
  struct Case {
    const char* name;
    QString atSave, afterSave;    // Module2's code when the snapshot is saved, and then
    QStringList allModulesTypes;  // Module2's lines when all modules are compared
  } cases[] = {
      {"an empty snapshot", empty, QStringLiteral("Sub D()\r\nEnd Sub"), {}},
      {"a module emptied since", kept, empty, {"DEL", "DEL", "DEL"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QDir(snapshot()).removeRecursively();
    code()->DeleteLines(1, code()->CountOfLines());
    code()->InsertLines(1, QStringLiteral("Option Explicit\r\nPublic Sub A()\r\n    x = 1\r\nEnd Sub"));
    auto* m2 = code(QStringLiteral("Module2"));
    auto* c1 = code(QStringLiteral("Class1"));
    c1->DeleteLines(1, c1->CountOfLines());
    c1->InsertLines(1, QStringLiteral("Sub C()\r\nEnd Sub"));
    m2->DeleteLines(1, m2->CountOfLines());
    if (!c.atSave.isEmpty()) m2->InsertLines(1, c.atSave);
    Frm_Diff& f = window(snapshot());
    f.FBt_Diff_Click(0);
    ASSERT_EQ(read(QStringLiteral("Module2.bas")).isEmpty(), c.atSave.isEmpty());
    m2->DeleteLines(1, m2->CountOfLines());
    if (!c.afterSave.isEmpty()) m2->InsertLines(1, c.afterSave);
    caret(QStringLiteral("Module1"), 3);
    f.Set_Dif_Mdl();
    EXPECT_EQ(f.status(), QStringLiteral("（このフォルダには差分のあるファイルはありません）"));
    EXPECT_EQ(f.moduleItems(), QStringList());

    code()->ReplaceLine(3, QStringLiteral("    x = 10"));
    c1->InsertLines(2, QStringLiteral("    c = 1"));
    f.Set_Dif_Mdl();
    EXPECT_EQ(f.status(), QStringLiteral("（このフォルダの2個のファイルに差分があります）"));
    EXPECT_EQ(f.moduleItems(), (QStringList{" このリストから表示するモジュールを選択してください", " すべてのモジュール", " Class1",
                                            " Module1←カレントモジュール"}));
    f.chooseModule(1);
    QStringList module2, modules;
    for (const QString& r : f.records()) {
      const Dif::DifRec d = Dif::DifRec::parse(r);
      if (!modules.contains(d.module)) modules << d.module;
      if (d.module == QLatin1String("Module2")) module2 << d.type;
    }
    EXPECT_TRUE(modules.contains(QStringLiteral("Module1")) && modules.contains(QStringLiteral("Class1")))
        << modules.join(u'|').toStdString();
    EXPECT_EQ(module2, c.allModulesTypes);
    Forms::Unload(QStringLiteral("Frm_Diff"));
  }

  Frm_Diff& f = window(snapshot());
  f.FBt_Diff_Click(0);
  code()->ReplaceLine(3, QStringLiteral("\tx  =  10"));  // "    x = 10" with other blanks
  f.Set_Dif_Mdl();
  EXPECT_EQ(f.status(), QStringLiteral("（このフォルダの1個のファイルに差分があります）"));
  EXPECT_EQ(f.moduleItems(), (QStringList{" このリストから表示するモジュールを選択してください", " Module1←カレントモジュール"}));
  f.chooseModule(1);
  QStringList got;
  for (const QString& r : f.records()) got << Dif::DifRec::parse(r).type + QLatin1Char(':') + Dif::DifRec::parse(r).text;
  EXPECT_TRUE(got.isEmpty()) << got.join(u'|').toStdString();
}

// The snapshot folder gone before a comparison: the exclamation refusal, nothing compared, the view as it was.
TEST_F(DiffWindowTest, AFolderGoneBeforeTheComparisonIsRefusedAndTheViewStays) {
  Frm_Diff& f = window(snapshot());
  f.FBt_Diff_Click(0);
  code()->ReplaceLine(3, QStringLiteral("    x = 10"));
  f.Set_Dif_Mdl();
  f.chooseModule(1);
  const QStringList before = f.records();
  const QString view = f.viewText();
  ASSERT_FALSE(before.isEmpty());
  ASSERT_TRUE(QDir(snapshot()).removeRecursively());
  messages.clear();
  styles.clear();
  ASSERT_EQ(f.moduleItems(), QStringList{" Module1←カレントモジュール"});  // the prompt went with the first choice
  f.chooseModule(0);
  ASSERT_EQ(messages.size(), 1);
  EXPECT_EQ(messages[0].trimmed(), QStringLiteral("照合用コードフォルダを参照できません。"));
  EXPECT_EQ(styles[0] & 0xF0, 0x30);
  EXPECT_EQ(f.records(), before);
  EXPECT_EQ(f.viewText(), view);
}

// A deleted line keeps the member it had in the snapshot, a property's with its kind, the same key an added line of
// that property gets; lines deleted before any procedure belong to the declarations section.
TEST_F(DiffWindowTest, DeletedAndAddedLinesOfAPropertyShareItsKey) {
  code()->InsertLines(2, QStringLiteral("Private m As Long\r\nPublic Property Get Size() As Long\r\n    Size = m\r\nEnd Property"));
  Frm_Diff& f = window(snapshot());
  f.FBt_Diff_Click(0);
  code()->DeleteLines(2, 1);                                // the declaration
  code()->ReplaceLine(3, QStringLiteral("    Size = m + 1"));  // inside the property
  code()->InsertLines(4, QStringLiteral("    Size = Size * 2"));
  f.Set_Dif_Mdl();
  f.chooseModule(1);
  QStringList got;
  for (const QString& r : f.records()) {
    const Dif::DifRec d = Dif::DifRec::parse(r);
    got << d.type + QLatin1Char(':') + d.member;
  }
  EXPECT_EQ(got, (QStringList{"DEL:%Declare", "UPD:Size(Get)", "ADD:Size(Get)"})) << got.join(u'|').toStdString();
}

// The window as designed: its caption, the captions and tool tips of its controls, the notice and the pop-up items.
TEST_F(DiffWindowTest, WindowConstants) {
  Frm_Diff& f = window(QString());
  EXPECT_TRUE(f.Caption().startsWith(u' ')) << f.Caption().toStdString();
  EXPECT_TRUE(f.Caption().endsWith(QStringLiteral(" - ") + Mod_Main::MMn_ProNm + QStringLiteral(" [コード差分]")))
      << f.Caption().toStdString();
  struct Case {
    const char* name;
    int index;
    const char* caption;
    const char* tip;
  };
  const Case cases[] = {
      {"FLb_ExpIx", -1, "比較／保存フォルダ", nullptr},
      {"FBt_SelCf", 0, "フォルダ選択(&F)", "差分の比較または最新コードを保存するフォルダを選択します"},
      {"FBt_AddBF", -1, "新規フォルダ(&N)", "プロジェクト名と日時から新規保存用フォルダ名を設定します"},
      {"FBt_Diff", 0, "コード保存(&S)", "最新のコードを保存フォルダに出力します"},
      {"FBt_Diff", 1, "コマンド実行(&C)", "外部ツール連携用シェルコマンドを実行します"},
      {"FBt_Diff", 2, "表示更新(&U)", "差分を再取得します"},
      {"FLb_MdlNm", -1, "表示対象モジュール", nullptr},
      {"FLb_DspSq", -1, "リスト表示順 ", nullptr},
      {"FOp_SrtSq", 0, "&1 プロシージャ最終変更日時順", nullptr},
      {"FOp_SrtSq", 1, "&2 モジュール、プロシージャ名順", nullptr},
      {"Label1", -1, " 変更コード表示 ", nullptr},
      {"FOp_HCDsp", 0, "&1 上下に表示", nullptr},
      {"FOp_HCDsp", 1, "&2 左右に表示", nullptr},
      {"FLb_SelMM", -1, "差分取得後にコードが変更されました。以降、正確なコード位置を表示できないことがあります。", nullptr},
      {"FMn_Clip", 0, "クリップボードにコピー", nullptr},
      {"FMn_Clip", 1, "Wordにエクスポート", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.name << " " << c.index);
    vb::forms::Control* ctl = vyxtest::controlNamed(f, c.name, c.index);
    ASSERT_TRUE(ctl);
    vyxtest::expectCaptionAndTip(ctl, c.caption, c.tip);
  }
  EXPECT_TRUE(f.find<vb::forms::Label>(QStringLiteral("FLb_ValFl"))->Font().Bold());
  EXPECT_EQ(f.find<vb::forms::PictureBox>(QStringLiteral("FPc_ChgMM"))->BackColor(), 0xA0FFFF);
  EXPECT_EQ(f.find<vb::forms::PictureBox>(QStringLiteral("FPc_SelIM"))->BackColor(), 0xA0FFFF);
}

// The shortcuts act whether their buttons are enabled or not: with no folder chosen the new folder name asks for
// an upper folder first (information), the save for a folder (exclamation), and nothing changes; a generated
// folder keeps the new-folder button off until the save creates it.
TEST_F(DiffWindowTest, ShortcutsWithoutAFolderAndANewFolderUntilItIsSaved) {
  Frm_Diff& f = window(QString());
  auto press = [&](int key, int shift) {
    int code = key;
    f.KeyUp(code, shift);
  };
  struct Case {
    int key, shift;
    const char* message;
    int icon;
  };
  const Case cases[] = {
      {'N', 2, "上位フォルダを先に選択してください。", 0x40},
      {'N', 4, "上位フォルダを先に選択してください。", 0x40},
      {'D', 2, "照合用コードフォルダを指定してください。", 0x30},
      {'U', 4, "照合用コードフォルダを指定してください。", 0x30},
      {'S', 2, "照合用コードフォルダを指定してください。", 0x30},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << char(c.key) << " " << c.shift);
    messages.clear();
    styles.clear();
    press(c.key, c.shift);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages[0].trimmed(), QString::fromUtf8(c.message));
    EXPECT_EQ(styles[0] & 0xF0, c.icon);
    EXPECT_EQ(f.folder(), QString());
  }
  messages.clear();
  press('N', 3);  // Ctrl+Shift: not a shortcut
  EXPECT_TRUE(messages.isEmpty());

  f.setFolder(dir.path());
  f.FPc_Base_Resize();
  auto* newFolder = f.find<vb::forms::CommandButton>(QStringLiteral("FBt_AddBF"));
  auto* save = f.find<vb::forms::CommandButton>(QStringLiteral("FBt_Diff"), 0);
  EXPECT_TRUE(newFolder->Enabled());
  press('N', 2);
  EXPECT_TRUE(f.folder().startsWith(dir.path() + QLatin1Char('/')));
  EXPECT_FALSE(newFolder->Enabled());
  EXPECT_TRUE(save->Enabled());  // its parent exists
  press('D', 4);
  EXPECT_TRUE(QDir(f.folder()).exists());
  EXPECT_TRUE(newFolder->Enabled());
}

// The view's pop-up opens only over a comparison with rows; its Word item only with rich-text copies. A click on
// a deleted line marks it and leaves the code caret where it is.
TEST_F(DiffWindowTest, ThePopupNeedsRowsAndADeletedLineDoesNotJump) {
  Frm_Diff& f = window(snapshot());
  f.FBt_Diff_Click(0);
  QStringList offered;
  int shown = 0;
  vb::forms::setPopupRunner([&](QMenu& menu, const QPoint&) {
    ++shown;
    offered = vyxtest::offeredItems(menu);
  });
  auto* view = f.find<vb::forms::RichTextBox>(QStringLiteral("FRt_Code"));
  auto rightClick = [&] {
    QWidget* w = view->widget();
    if (auto* area = qobject_cast<QAbstractScrollArea*>(w)) w = area->viewport();
    QTest::mouseClick(w, Qt::RightButton, {}, QPoint(20, 10));
  };
  f.Show();
  rightClick();
  EXPECT_EQ(shown, 0);
  code()->DeleteLines(7, 1);  // "    z = 3" of B
  f.Set_Dif_Mdl();
  f.chooseModule(1);
  ASSERT_FALSE(f.records().isEmpty());
  for (const int rich : {1, 0}) {
    SCOPED_TRACE(rich);
    Mod_SysInf::SysInf.set(SI::CCpSc, quint8(rich));
    shown = 0;
    rightClick();
    ASSERT_EQ(shown, 1);
    QStringList expected{QStringLiteral("クリップボードにコピー")};
    if (rich) expected << QStringLiteral("Wordにエクスポート");
    EXPECT_EQ(offered, expected);
  }
  // With the left button held, letting the right one go opens nothing.
  {
    QWidget* w = view->widget();
    if (auto* area = qobject_cast<QAbstractScrollArea*>(w)) w = area->viewport();
    shown = 0;
    win32::InputState::setKeyDown(win32::VK_LBUTTON, true);  // held, as the input hook records it
    QTest::mouseClick(w, Qt::RightButton, Qt::NoModifier, QPoint(20, 10));
    win32::InputState::setKeyDown(win32::VK_LBUTTON, false);
    EXPECT_EQ(shown, 0);
  }
  caret(QStringLiteral("Module1"), 2);
  const QString text = f.viewText();
  const int at = int(text.indexOf(QStringLiteral("z = 3")));
  ASSERT_GE(at, 0) << text.toStdString();
  f.clickAt(at);
  int sl = 0, sc = 0, el = 0, ec = 0;
  pane()->GetSelection(sl, sc, el, ec);
  EXPECT_EQ(sl, 2);
  EXPECT_EQ(view->SelLength(), 1);
}

// Without line numbers the prefix is eight blanks and a deleted line still names its snapshot line; switching the
// options with no comparison renders nothing.
TEST_F(DiffWindowTest, WithoutLineNumbersADeletedLineKeepsItsSnapshotNumber) {
  Frm_Diff& f = window(snapshot());
  f.FBt_Diff_Click(0);
  f.find<vb::forms::OptionButton>(QStringLiteral("FOp_HCDsp"), 1)->setValue(true);
  f.find<vb::forms::OptionButton>(QStringLiteral("FOp_SrtSq"), 0)->setValue(true);
  EXPECT_TRUE(f.rows().isEmpty());
  EXPECT_TRUE(f.viewText().trimmed().isEmpty()) << f.viewText().toStdString();
  f.find<vb::forms::OptionButton>(QStringLiteral("FOp_HCDsp"), 0)->setValue(true);
  Mod_SysInf::SysInf.set(SI::DspLN, quint8(2));
  code()->DeleteLines(7, 1);  // "    z = 3"
  code()->ReplaceLine(3, QStringLiteral("    x = 10"));
  f.Set_Dif_Mdl();
  f.chooseModule(1);
  const QString text = f.viewText();
  EXPECT_TRUE(text.contains(QStringLiteral("        |D     z = 3 (7)"))) << text.toStdString();
  EXPECT_TRUE(text.contains(QStringLiteral("        |U     x = 10"))) << text.toStdString();
  EXPECT_FALSE(text.contains(QStringLiteral("           3|"))) << text.toStdString();
}

// A comment line ending in " _" carries on to the next line only: an empty line after it ends the comment, and
// the code under that is coloured as code again. A changed line shown above its former version keeps each
// version's comment going to the next changed line.
TEST_F(DiffWindowTest, AnEmptyLineEndsACommentsContinuation) {
  const qint64 comment = qint64(Mod_SysInf::SysInf.get(SI::ClrCmt));
  auto colourOf = [](Frm_Diff& f, const QString& after, int offset) {
    auto& view = *f.find<vb::forms::RichTextBox>(QStringLiteral("FRt_Code"));
    const int at = int(view.Text().indexOf(after));
    if (at < 0) return qint64(-2);
    view.setSelStart(at + offset);
    view.setSelLength(1);
    return view.SelColor().value_or(-1);
  };
  struct Case {
    const char* what;
    bool aboveBelow;
  } cases[] = {{"above and below", true}, {"side by side", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Mod_SysInf::SysInf.set(SI::DifDsp, quint8(c.aboveBelow ? 0 : 1));
    Frm_Diff& f = window(snapshot());
    code()->ReplaceLine(4, QStringLiteral("    ' a _"));
    code()->InsertLines(5, QStringLiteral("    b"));
    f.FBt_Diff_Click(0);
    code()->ReplaceLine(3, QStringLiteral("    x = 9"));
    code()->ReplaceLine(4, QStringLiteral("    ' x _"));
    code()->ReplaceLine(5, QStringLiteral("    c"));
    code()->InsertLines(6, QStringLiteral("    ' note _\r\n\r\n    Call Foo"));
    f.Set_Dif_Mdl();
    f.chooseModule(1);
    const QString text = f.viewText();
    const qint64 code = colourOf(f, QStringLiteral("|U     x = 9"), 6);
    EXPECT_NE(code, comment);
    EXPECT_EQ(colourOf(f, QStringLiteral("Call Foo"), 0), code) << text.toStdString();
    EXPECT_EQ(colourOf(f, QStringLiteral("Call Foo"), 5), code) << text.toStdString();
    EXPECT_EQ(colourOf(f, QStringLiteral("' note _"), 0), comment);
    if (c.aboveBelow) {
      EXPECT_EQ(colourOf(f, QStringLiteral("|U     c"), 7), comment) << text.toStdString();
      EXPECT_EQ(colourOf(f, QStringLiteral("||     b"), 7), comment) << text.toStdString();
    } else {
      EXPECT_EQ(colourOf(f, QStringLiteral("|U     c"), 7), comment) << text.toStdString();
      EXPECT_EQ(colourOf(f, QStringLiteral("| b"), 2), comment) << text.toStdString();
    }
    Forms::Unload(f);
    project({{QStringLiteral("Module1"), vbe::vbext_ct_StdModule,
              QStringLiteral("Option Explicit\r\nPublic Sub A()\r\n    x = 1\r\n    y = 2\r\nEnd Sub\r\n")}});
  }
}

// In module order the first separator draws nothing and every later one ends with its row number; a click on line
// k of the view is row k + 1. A cut run of short deleted lines ends with the cut line and no filler before its
// number.
TEST_F(DiffWindowTest, ModuleOrderSeparatorsAndTheCutLineOfADeletedRun) {
  Frm_Diff& f = window(snapshot());
  code()->InsertLines(5, QStringLiteral("    a\r\n    b\r\n    c\r\n    d"));  // inside A, before End Sub
  f.FBt_Diff_Click(0);
  Mod_SysInf::SysInf.set(SI::DspAD, quint8(2));
  code()->DeleteLines(5, 4);
  code(QStringLiteral("Module2"))->ReplaceLine(2, QStringLiteral("    w = 40"));
  f.find<vb::forms::OptionButton>(QStringLiteral("FOp_SrtSq"), 1)->setValue(true);  // module order
  caret(QStringLiteral("Module1"), 3);
  f.Set_Dif_Mdl();
  f.chooseModule(1);  // all modules
  const QString text = f.viewText();
  EXPECT_TRUE(text.contains(QStringLiteral("|D     a (5)"))) << text.toStdString();
  EXPECT_TRUE(text.contains(QStringLiteral("|D     b (6)"))) << text.toStdString();
  EXPECT_TRUE(text.contains(QStringLiteral("|D ↓以下表示省略 (7)"))) << text.toStdString();
  EXPECT_FALSE(text.contains(QStringLiteral("    d (8)"))) << text.toStdString();
  int second = -1, first = -1;
  for (int i = 0; i < f.rows().size(); ++i)
    if (Dif::DifRow::parse(f.rows().at(i)).kind == QLatin1String("L")) (first < 0 ? first : second) = i;
  ASSERT_EQ(first, 0);
  ASSERT_GT(second, 0);
  const QStringList lines = text.split(QStringLiteral("\r\n"));
  // Line k shows row k + 1: the second separator is line second - 1, ending with its row number.
  ASSERT_GT(lines.size(), second - 1);
  EXPECT_TRUE(lines.at(second - 1).endsWith(QStringLiteral("%1").arg(second, 5, 10, QLatin1Char('0'))))
      << lines.at(second - 1).toStdString();
  EXPECT_FALSE(lines.at(0).contains(QStringLiteral("00000")));
  // The separator is the separator character 377 times, trimmed: an emptied character (stored as a blank) draws an
  // empty line before the row number.
  const QString number = QStringLiteral("%1").arg(second, 5, 10, QLatin1Char('0'));
  EXPECT_EQ(lines.at(second - 1), QString(377, u'-') + number);
}

// An emptied separator character (stored as a blank) draws the module separator as an empty line before its row
// number.
TEST_F(DiffWindowTest, AnEmptiedSeparatorCharacterDrawsAnEmptyLine) {
  Frm_Diff& f = window(snapshot());
  f.FBt_Diff_Click(0);
  code()->ReplaceLine(2, QStringLiteral("    x = 10"));
  code(QStringLiteral("Module2"))->ReplaceLine(2, QStringLiteral("    w = 40"));
  Mod_SysInf::SysInf.set(SI::SLChr, QStringLiteral(" "));
  f.find<vb::forms::OptionButton>(QStringLiteral("FOp_SrtSq"), 1)->setValue(true);  // module order
  caret(QStringLiteral("Module1"), 3);
  f.Set_Dif_Mdl();
  f.chooseModule(1);  // all modules
  int second = -1, first = -1;
  for (int i = 0; i < f.rows().size(); ++i)
    if (Dif::DifRow::parse(f.rows().at(i)).kind == QLatin1String("L")) (first < 0 ? first : second) = i;
  ASSERT_GT(second, 0) << f.viewText().toStdString();
  EXPECT_EQ(f.viewText().split(QStringLiteral("\r\n")).value(second - 1),
            QStringLiteral("%1").arg(second, 5, 10, QLatin1Char('0')));
}

// The window opens on the folder kept from its last closing, trimmed, only while that folder still exists.
TEST_F(DiffWindowTest, TheWindowOpensOnTheKeptFolderOnlyWhileItExists) {
  QDir().mkpath(snapshot());
  struct Case {
    QString kept, shown;
  };
  const Case cases[] = {{QStringLiteral(" ") + snapshot() + QStringLiteral("  "), snapshot()},
                        {dir.path() + QStringLiteral("/gone"), QString()}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kept.toStdString());
    Mod_Main::MMn_DifFd = c.kept;
    auto& f = static_cast<Frm_Diff&>(Forms::Get(QStringLiteral("Frm_Diff")));
    f.Show();
    EXPECT_EQ(f.folder(), c.shown);
    Forms::Unload(f);
  }
}

// Saving into an existing folder: Yes writes the current code over the snapshot, No leaves the files as they were.
// A numeric line label and trailing empty lines added since make no difference.
TEST_F(DiffWindowTest, TheOverwriteAnswerDecidesWhatTheSnapshotHolds) {
  Frm_Diff& f = window(snapshot());
  f.FBt_Diff_Click(0);
  const QString saved = read(QStringLiteral("Module1.bas"));
  code()->ReplaceLine(3, QStringLiteral("    x = 10"));
  answer = 7;
  f.FBt_Diff_Click(0);
  EXPECT_EQ(read(QStringLiteral("Module1.bas")), saved);
  answer = 6;
  f.FBt_Diff_Click(0);
  EXPECT_TRUE(read(QStringLiteral("Module1.bas")).contains(QStringLiteral("    x = 10\r\n")));
  EXPECT_EQ(f.status(), QStringLiteral("（このフォルダには差分のあるファイルはありません）"));

  code()->ReplaceLine(2, QStringLiteral("10 Public Sub A()"));
  code()->InsertLines(code()->CountOfLines() + 1, QStringLiteral("\r\n   \r\n"));
  f.Set_Dif_Mdl();
  EXPECT_EQ(f.status(), QStringLiteral("（このフォルダには差分のあるファイルはありません）"));
}

// A snapshot folder whose name ends in an ideographic space or a TAB is that folder, as its label names it: the
// listing reads the snapshots inside it, and a save answered Yes writes into it and nowhere else.
TEST_F(DiffWindowTest, AFolderNameEndingInAWideBlankOrATabNamesThatFolder) {
  struct Case {
    const char* name;
    QString end;
  };
  for (const Case& c : {Case{"wide", QString(QChar(0x3000))}, Case{"tab", QStringLiteral("\t")}}) {
    SCOPED_TRACE(c.name);
    const QString plain = dir.path() + QLatin1Char('/') + QLatin1String(c.name);
    const QString folder = plain + c.end;
    QDir().mkpath(folder);
    Srv_WAl_TFl(folder + QStringLiteral("/Module1.bas"),
                QStringLiteral("Option Explicit\r\nPublic Sub A()\r\n    x = 0\r\nEnd Sub\r\n"));
    Frm_Diff& f = window(folder);
    EXPECT_EQ(f.status(), QStringLiteral("（このフォルダの1個のファイルに差分があります）"));
    messages.clear();
    answer = 6;
    f.FBt_Diff_Click(0);
    EXPECT_TRUE(shown(QStringLiteral("同名のフォルダが存在します。")));
    EXPECT_TRUE(shown(QStringLiteral("照合用コードを保存しました。")));
    QString saved;
    Srv_RAl_TFl(folder + QStringLiteral("/Module1.bas"), saved);
    EXPECT_EQ(saved, code()->Lines(1, code()->CountOfLines()) + QStringLiteral("\r\n"));
    EXPECT_TRUE(QFile::exists(folder + QStringLiteral("/Class1.cls")));
    EXPECT_FALSE(QFileInfo::exists(plain));
    EXPECT_EQ(f.status(), QStringLiteral("（このフォルダには差分のあるファイルはありません）"));
  }
}

// The differing modules are offered in name order, whatever their letter case, and the list stays disabled while
// no module differs.
TEST_F(DiffWindowTest, DifferingModulesAreOfferedInNameOrderWhateverTheLetterCase) {
  vbe_->ActiveVBProject()->VBComponents().Add(vbe::vbext_ct_StdModule, QStringLiteral("aux"),
                                                {QStringLiteral("Sub E()"), QStringLiteral("End Sub")});
  Frm_Diff& f = window(snapshot());
  f.FBt_Diff_Click(0);
  auto* list = f.find<vb::forms::ComboBox>(QStringLiteral("FCx_MdlNm"));
  EXPECT_FALSE(list->Enabled());
  code(QStringLiteral("aux"))->InsertLines(2, QStringLiteral("    e = 1"));
  code(QStringLiteral("Module2"))->ReplaceLine(2, QStringLiteral("    w = 40"));
  code(QStringLiteral("Class1"))->InsertLines(2, QStringLiteral("    c = 1"));
  caret(QStringLiteral("Module1"), 3);
  f.Set_Dif_Mdl();
  EXPECT_EQ(f.moduleItems(), (QStringList{" このリストから表示するモジュールを選択してください", " すべてのモジュール", " aux",
                                          " Class1", " Module2"}));
  EXPECT_TRUE(list->Enabled());
}

// A refresh looks the chosen item up by its text: once the caret moved to another module the current-module mark
// moved with it, the item is not found, the prompt stays and nothing is compared. Choosing one module compares
// that module alone.
TEST_F(DiffWindowTest, ARefreshFindsTheChosenModuleByItsTextAlone) {
  Frm_Diff& f = window(snapshot());
  f.FBt_Diff_Click(0);
  code()->ReplaceLine(3, QStringLiteral("    x = 10"));
  code(QStringLiteral("Module2"))->ReplaceLine(2, QStringLiteral("    w = 40"));
  caret(QStringLiteral("Module1"), 3);
  f.Set_Dif_Mdl();
  const auto comparedModules = [&] {
    QStringList out;
    for (const QString& r : f.records()) out << Dif::DifRec::parse(r).module;
    out.removeDuplicates();
    return out;
  };
  f.chooseModule(int(f.moduleItems().indexOf(QStringLiteral(" Module1←カレントモジュール"))));
  EXPECT_EQ(comparedModules(), QStringList{QStringLiteral("Module1")});
  auto* list = qobject_cast<QComboBox*>(f.find<vb::forms::ComboBox>(QStringLiteral("FCx_MdlNm"))->widget());
  ASSERT_NE(list, nullptr);

  caret(QStringLiteral("Module2"), 1);
  int key = 'U';
  f.KeyUp(key, 2);
  EXPECT_EQ(f.moduleItems(), (QStringList{" このリストから表示するモジュールを選択してください", " すべてのモジュール", " Module1",
                                          " Module2←カレントモジュール"}));
  EXPECT_EQ(list->currentText(), QStringLiteral(" このリストから表示するモジュールを選択してください"));
  EXPECT_TRUE(f.records().isEmpty());
  EXPECT_TRUE(f.viewText().trimmed().isEmpty()) << f.viewText().toStdString();

  f.chooseModule(int(f.moduleItems().indexOf(QStringLiteral(" Module2←カレントモジュール"))));
  EXPECT_EQ(comparedModules(), QStringList{QStringLiteral("Module2")});
  code(QStringLiteral("Module2"))->ReplaceLine(2, QStringLiteral("    w = 400"));
  key = 'U';
  f.KeyUp(key, 4);
  EXPECT_EQ(list->currentText(), QStringLiteral(" Module2←カレントモジュール"));
  EXPECT_EQ(comparedModules(), QStringList{QStringLiteral("Module2")});
  EXPECT_TRUE(f.viewText().contains(QStringLiteral("w = 400"))) << f.viewText().toStdString();
}

// Ctrl+U typed in the window, with the add-in's hook watching the keys, is the window's own refresh: the chosen
// module is compared again, and the change history (Ctrl+U of the code window) does not open over it.
TEST_F(DiffWindowTest, CtrlUTypedInTheWindowComparesAgainAndOpensNoChangeHistory) {
  win32::MessageHook::install();
  Hooks_Register_Links();
  Connect::Wire_Hook_Links();
  Start_MHk_Post();
  ASSERT_TRUE(Mod_Post::MPs_MHkFg);
  Mod_Form::Set_Dva_Frm(QStringLiteral("Frm_Diff"), false);
  auto* shown = dynamic_cast<Frm_Diff*>(Forms::Find(QStringLiteral("Frm_Diff")));
  ASSERT_TRUE(shown);
  Frm_Diff& f = window(snapshot());
  ASSERT_EQ(&f, shown);
  f.FBt_Diff_Click(0);
  code()->ReplaceLine(3, QStringLiteral("    x = 10"));
  caret(QStringLiteral("Module1"), 3);
  f.Set_Dif_Mdl();
  f.chooseModule(int(f.moduleItems().indexOf(QStringLiteral(" Module1←カレントモジュール"))));
  ASSERT_TRUE(f.viewText().contains(QStringLiteral("x = 10")));
  code()->ReplaceLine(3, QStringLiteral("    x = 11"));
  QApplication::setActiveWindow(f.window());
  QWidget* view = f.find<vb::forms::RichTextBox>(QStringLiteral("FRt_Code"))->widget();
  view->setFocus();
  inEventLoop([&] { QTest::keyPress(view, Qt::Key_Control); });
  inEventLoop([&] { QTest::keyClick(view, Qt::Key_U, Qt::ControlModifier); });
  inEventLoop([&] { QTest::keyRelease(view, Qt::Key_Control); });
  EXPECT_TRUE(f.viewText().contains(QStringLiteral("x = 11"))) << f.viewText().toStdString();
  EXPECT_FALSE(Forms::Find(QStringLiteral("Frm_Move"))) << "the change history opened";
  EXPECT_TRUE(Forms::Find(QStringLiteral("Frm_Diff")));
}

// The window's keys typed in it as a hand types them, with the add-in's hook watching: S with Ctrl or Alt opens the
// folder-diff dialog and D saves, as the window's key table gives, though the save button's caption "コード保存(&S)"
// carries the S; Alt+C, the letter of "コマンド実行(&C)", opens the dialog as that button does.
TEST_F(DiffWindowTest, SOpensTheFolderDiffAndDSavesWithCtrlOrAltWhateverTheCaptionsLetter) {
  win32::MessageHook::install();
  Hooks_Register_Links();
  Connect::Wire_Hook_Links();
  Start_MHk_Post();
  Mod_Form::Set_Dva_Frm(QStringLiteral("Frm_Diff"), false);
  Frm_Diff& f = window(snapshot());
  QStringList dialogs;
  vb::forms::setModalRunner([&](vb::forms::Form& d) {
    dialogs << d.Name();
    Forms::Unload(d);
  });
  struct Case {
    const char* what;
    Qt::Key key;
    Qt::KeyboardModifier modifier;
    bool dialog;
    bool saved;
  };
  const Case cases[] = {{"Alt+S", Qt::Key_S, Qt::AltModifier, true, false},
                        {"Ctrl+S", Qt::Key_S, Qt::ControlModifier, true, false},
                        {"Alt+C", Qt::Key_C, Qt::AltModifier, true, false},
                        {"Alt+D", Qt::Key_D, Qt::AltModifier, false, true},
                        {"Ctrl+D", Qt::Key_D, Qt::ControlModifier, false, true}};
  answer = 6;  // the snapshot folder of an earlier save is overwritten
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const bool existed = QFileInfo(snapshot()).isDir();
    dialogs.clear();
    messages.clear();
    QApplication::setActiveWindow(f.window());
    f.find<vb::forms::RichTextBox>(QStringLiteral("FRt_Code"))->widget()->setFocus();
    QWidget* keys = QApplication::focusWidget();
    ASSERT_TRUE(keys);
    const Qt::Key held = c.modifier == Qt::AltModifier ? Qt::Key_Alt : Qt::Key_Control;
    inEventLoop([&] { QTest::keyPress(keys, held); });
    inEventLoop([&] { QTest::keyClick(keys, c.key, c.modifier); });
    inEventLoop([&] { QTest::keyRelease(keys, held); });
    EXPECT_EQ(dialogs, c.dialog ? QStringList{QStringLiteral("Frm_ExpSrc")} : QStringList());
    EXPECT_EQ(shown(QStringLiteral("照合用コードを保存しました。")), c.saved);
    if (!c.saved) EXPECT_EQ(QFileInfo(snapshot()).isDir(), existed) << "the snapshot was saved";
  }
  vb::forms::setModalRunner({});
}

// With the tool windows' menus shown (their first title "機能(&F)"), Alt+F is still the window's key of the folder
// choice, as Ctrl+F is: the menu does not open. Alt with the letter of another title still opens that menu.
TEST_F(DiffWindowTest, AltFChoosesTheFolderWhileTheMenusAreShown) {
  Mod_SysInf::SysInf.set(store::SI::WinDs1, 1);
  int folderAsked = 0;
  win32::ModalLoop::setRunner([&](const win32::ModalRequest& r) {
    if (r.kind == QLatin1String("Folder")) ++folderAsked;
    return QVariant();
  });
  Frm_Diff& f = window(snapshot());
  QMenuBar* bar = f.window()->findChild<QMenuBar*>();
  ASSERT_TRUE(bar && bar->isVisible()) << "the menus are not shown";
  struct Case {
    const char* what;
    Qt::Key key;
    Qt::KeyboardModifier modifier;
    int folder;          // folder choices asked for
    const char* opened;  // the menu title that opened, or none
  };
  // Alt+F three times in a row: the caption of the folder button carries the F too, and each press is the window's.
  const Case cases[] = {{"Alt+F", Qt::Key_F, Qt::AltModifier, 1, nullptr},
                        {"Alt+F again", Qt::Key_F, Qt::AltModifier, 1, nullptr},
                        {"Alt+F a third time", Qt::Key_F, Qt::AltModifier, 1, nullptr},
                        {"Ctrl+F", Qt::Key_F, Qt::ControlModifier, 1, nullptr},
                        {"Alt+W", Qt::Key_W, Qt::AltModifier, 0, "ウィンドウ(&W)"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    folderAsked = 0;
    QApplication::setActiveWindow(f.window());
    f.find<vb::forms::RichTextBox>(QStringLiteral("FRt_Code"))->widget()->setFocus();
    QWidget* keys = QApplication::focusWidget();
    ASSERT_TRUE(keys);
    const Qt::Key held = c.modifier == Qt::AltModifier ? Qt::Key_Alt : Qt::Key_Control;
    const QString opened = chordOpensMenu(keys, f.window(), held, c.key, c.modifier);
    EXPECT_EQ(folderAsked, c.folder);
    EXPECT_EQ(opened, c.opened ? QString::fromUtf8(c.opened) : QString());
  }
  win32::ModalLoop::setRunner({});
}

// Every button refuses a folder that is not set or whose path ends with the separator, before it acts.
TEST_F(DiffWindowTest, EveryButtonRefusesAFolderPathEndingWithTheSeparator) {
  Frm_Diff& f = window(QString());
  const QString labels[] = {QString(), QStringLiteral("   "), dir.path() + QLatin1Char('/')};
  for (const QString& label : labels)
    for (int index = 0; index <= 2; ++index) {
      SCOPED_TRACE(testing::Message() << "[" << label.toStdString() << "] button " << index);
      f.setFolder(label);
      messages.clear();
      styles.clear();
      f.FBt_Diff_Click(index);
      ASSERT_EQ(messages.size(), 1);
      EXPECT_EQ(messages[0].trimmed(), QStringLiteral("照合用コードフォルダを指定してください。"));
      EXPECT_EQ(styles[0] & 0xF0, 0x30);
      EXPECT_EQ(styles[0] & 0x0F, 0);
      EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot).isEmpty());
      EXPECT_FALSE(Forms::Find(QStringLiteral("Frm_ExpSrc")));
    }
}

// The folder dialog (Ctrl+F, Alt+F or the button) starts at the shown folder, or at its parent when the folder does
// not exist yet; a cancel changes nothing, a choice shows the folder and lists its modules.
TEST_F(DiffWindowTest, TheFolderDialogStartsAtTheFolderOrItsParentAndAChoiceListsItsModules) {
  QString reply;
  std::vector<win32::ModalRequest> asked;
  win32::ModalLoop::setRunner([&](const win32::ModalRequest& r) {
    if (r.kind == QLatin1String("Folder")) asked.push_back(r);
    return r.kind == QLatin1String("Folder") ? QVariant(reply) : QVariant();
  });
  Frm_Diff& f = window(snapshot());
  f.FBt_Diff_Click(0);
  QDir().mkpath(dir.path() + QStringLiteral("/empty"));
  struct Case {
    QString label;
    int shift;  // 0: the button
    QString reply, start, after;
    const char* status;
  };
  const Case cases[] = {
      {snapshot(), 2, QString(), snapshot(), snapshot(), "（このフォルダには差分のあるファイルはありません）"},
      {dir.path() + QStringLiteral("/gen"), 4, QString(), dir.path(), dir.path() + QStringLiteral("/gen"), nullptr},
      {snapshot(), 2, dir.path() + QStringLiteral("/empty"), snapshot(), dir.path() + QStringLiteral("/empty"),
       "（このフォルダには比較対象のファイルはありません）"},
      {QString(), 0, snapshot(), QString(), snapshot(), "（このフォルダには差分のあるファイルはありません）"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.label.toStdString() << " -> " << c.reply.toStdString());
    f.setFolder(c.label);
    if (c.status) f.Set_Dif_Mdl();
    asked.clear();
    reply = c.reply;
    if (c.shift) {
      int key = 'F';
      f.KeyUp(key, c.shift);
    } else {
      f.FBt_SelCf_Click(0);
    }
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].text, QStringLiteral("選択対象 ： 照合用コードフォルダ"));
    EXPECT_EQ(asked[0].detail.value(QStringLiteral("initialPath")).toString(), c.start);
    EXPECT_EQ(f.folder(), c.after);
    if (c.status) {
      EXPECT_EQ(f.status(), QString::fromUtf8(c.status));
    }
  }
  win32::ModalLoop::setRunner({});
}

// A click on a procedure heading puts the caret on the procedure's definition line with its name selected; once
// the procedure was renamed the same click does nothing.
TEST_F(DiffWindowTest, AClickOnAProcedureHeadingSelectsItsNameUntilItIsRenamed) {
  Frm_Diff& f = window(snapshot());
  QCoreApplication::processEvents();  // the window's first activation, which lists the modules, is over
  f.FBt_Diff_Click(0);
  code()->ReplaceLine(7, QStringLiteral("    z = 30"));
  caret(QStringLiteral("Module2"), 1);
  f.Set_Dif_Mdl();
  f.chooseModule(1);
  int heading = -1;
  for (int i = 0; i < f.rows().size(); ++i) {
    const Dif::DifRow row = Dif::DifRow::parse(f.rows().at(i));
    if (row.kind == QLatin1String("P") && row.rec.member == QLatin1String("B")) heading = i;
  }
  ASSERT_GE(heading, 0);
  const QStringList lines = f.viewText().split(QStringLiteral("\r\n"));
  ASSERT_GT(lines.size(), heading);
  int at = 0;
  for (int i = 0; i < heading; ++i) at += int(lines.at(i).size()) + 2;  // last-change order: line k is row k
  f.clickAt(at + 1);
  EXPECT_EQ(pane()->CodeModule()->Parent()->Name(), QStringLiteral("Module1"));
  int sl = 0, sc = 0, el = 0, ec = 0;
  pane()->GetSelection(sl, sc, el, ec);
  EXPECT_EQ(sl, 6);
  EXPECT_EQ(el, 6);
  EXPECT_EQ(code()->Lines(6, 1).mid(sc - 1, ec - sc), QStringLiteral("B"));
  // Enter on the view acts as a click at its caret.
  caret(QStringLiteral("Module2"), 1);
  auto* view = f.find<vb::forms::RichTextBox>(QStringLiteral("FRt_Code"));
  view->setSelStart(at + 1);
  view->setSelLength(0);
  QTest::keyClick(view->widget(), Qt::Key_Return);
  EXPECT_EQ(pane()->CodeModule()->Parent()->Name(), QStringLiteral("Module1"));
  pane()->GetSelection(sl, sc, el, ec);
  EXPECT_EQ(sl, 6);
  EXPECT_EQ(f.viewText().split(QStringLiteral("\r\n")), lines);

  code()->ReplaceLine(6, QStringLiteral("Public Sub B2()"));
  f.Get_Inform(QVariant());  // the refresh analyses the change; it does not compare again
  caret(QStringLiteral("Module1"), 3);
  f.clickAt(at + 1);
  pane()->GetSelection(sl, sc, el, ec);
  EXPECT_EQ(sl, 3);
  EXPECT_EQ(ec, sc);
}

// In the last-change order a procedure heading names its module and, with the change time shown, the time of its
// last change; a procedure without a change entry follows the changed ones with no time; the declarations section
// is headed "【宣言部】".
TEST_F(DiffWindowTest, LastChangeHeadingsNameTheModuleAndTheTimeOfTheChange) {
  Mod_SysInf::SysInf.set(SI::DspDT, quint8(1));
  Frm_Diff& f = window(snapshot());
  f.FBt_Diff_Click(0);
  code()->ReplaceLine(7, QStringLiteral("    z = 30"));             // B: no change entry
  code()->InsertLines(2, QStringLiteral("Private q As Long"));     // the declarations section
  Srv_Links::now = [] { return QDateTime(QDate(2026, 3, 5), QTime(9, 8, 0)); };
  code()->ReplaceLine(5, QStringLiteral("    y = 20"));            // A, typed over at 9:08
  caret(QStringLiteral("Module1"), 5);
  Get_ACp_Inf();
  Upd_Edt_Inf();
  f.Set_Dif_Mdl();
  f.chooseModule(1);
  const QStringList lines = f.viewText().split(QStringLiteral("\r\n"));
  QStringList headings;
  for (const QString& l : lines)
    if (l.contains(QStringLiteral(" (Module1)"))) headings << l;
  ASSERT_EQ(headings.size(), 3) << lines.join(u'\n').toStdString();
  EXPECT_TRUE(headings[0].endsWith(QStringLiteral(" A (Module1) 2026/03/05 09:08:00"))) << headings[0].toStdString();
  EXPECT_TRUE(headings[1].endsWith(QStringLiteral(" 【宣言部】 (Module1)"))) << headings[1].toStdString();
  EXPECT_TRUE(headings[2].endsWith(QStringLiteral(" B (Module1)"))) << headings[2].toStdString();
  // With the change time off no heading shows a time.
  Mod_SysInf::SysInf.set(SI::DspDT, quint8(0));
  f.find<vb::forms::OptionButton>(QStringLiteral("FOp_HCDsp"), 1)->setValue(true);
  EXPECT_FALSE(f.viewText().contains(QStringLiteral("2026/03/05"))) << f.viewText().toStdString();
  EXPECT_TRUE(f.viewText().contains(QStringLiteral(" A (Module1)\r\n"))) << f.viewText().toStdString();
}

// Either option renders the same comparison again at once, without comparing anew, and is kept as the setting.
TEST_F(DiffWindowTest, SwitchingAnOptionRendersTheSameComparisonAgainAndKeepsIt) {
  Frm_Diff& f = window(snapshot());
  f.FBt_Diff_Click(0);
  code()->ReplaceLine(3, QStringLiteral("    x = 10"));
  caret(QStringLiteral("Module1"), 3);
  f.Set_Dif_Mdl();
  f.chooseModule(1);
  const QStringList records = f.records();
  ASSERT_FALSE(records.isEmpty());
  code()->ReplaceLine(4, QStringLiteral("    y = 20"));  // after the comparison: not shown until compared again
  struct Case {
    const char* group;
    int index;
    const char* line;     // a line the view then holds
    bool separators;      // module order: the rows begin with a module separator
    const char* heading;  // how the procedure's heading line ends
  };
  const Case cases[] = {
      {"FOp_HCDsp", 1, "           3|U     x = 10 | x = 1\r\n", false, " A (Module1)\r\n"},
      {"FOp_SrtSq", 1, "           3|U     x = 10 | x = 1\r\n", true, " A\r\n"},
      {"FOp_HCDsp", 0, "            ||     x = 1", true, " A\r\n"},
      {"FOp_SrtSq", 0, "           3|U     x = 10\r\n", false, " A (Module1)\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.group << " " << c.index);
    f.find<vb::forms::OptionButton>(QLatin1String(c.group), c.index)->setValue(true);
    EXPECT_EQ(Mod_SysInf::SysInf.get(QLatin1String(c.group) == QLatin1String("FOp_HCDsp") ? SI::DifDsp : SI::DifSrt), c.index);
    EXPECT_EQ(f.records(), records);
    const QString text = f.viewText();
    EXPECT_TRUE(text.contains(QString::fromUtf8(c.line))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("y = 20"))) << text.toStdString();
    ASSERT_FALSE(f.rows().isEmpty());
    EXPECT_EQ(Dif::DifRow::parse(f.rows().first()).kind == QLatin1String("L"), c.separators);
    EXPECT_TRUE(text.contains(QString::fromUtf8(c.heading))) << text.toStdString();
    EXPECT_EQ(text.contains(QStringLiteral(" Module1\r\n")), c.separators) << text.toStdString();  // the module's heading
  }
}

// The line number is the module's whether the setting asks for absolute or procedure-relative numbers; without
// numbers the prefix is eight blanks.
TEST_F(DiffWindowTest, TheLineNumberShownIsTheModulesWhateverTheNumbering) {
  Frm_Diff& f = window(snapshot());
  f.FBt_Diff_Click(0);
  code()->ReplaceLine(7, QStringLiteral("    z = 30"));
  caret(QStringLiteral("Module1"), 7);
  f.Set_Dif_Mdl();
  f.chooseModule(1);
  struct Case {
    int dspLN;
    const char* line;
  };
  for (const Case c : {Case{1, "           7|U     z = 30\r\n"}, Case{0, "           7|U     z = 30\r\n"},
                       Case{2, "        |U     z = 30\r\n"}}) {
    SCOPED_TRACE(c.dspLN);
    Mod_SysInf::SysInf.set(SI::DspLN, quint8(c.dspLN));
    f.FBt_Diff_Click(2);  // the refresh compares the chosen module again
    EXPECT_TRUE(f.viewText().contains(QString::fromUtf8(c.line))) << f.viewText().toStdString();
  }
}

// The window keeps its rectangle when it closes; a maximised window leaves the kept rectangle as it was.
TEST_F(DiffWindowTest, TheWindowKeepsItsRectangleUnlessMaximised) {
  Frm_Diff& f = window(QString());
  f.Move(1500, 1200, 12000, 9000);
  QCoreApplication::processEvents();
  Forms::Unload(f);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(Mod_SysInf::SysInf.get(SI::DifRct, 0), 1200.0f);
  EXPECT_EQ(Mod_SysInf::SysInf.get(SI::DifRct, 1), 1500.0f);
  EXPECT_EQ(Mod_SysInf::SysInf.get(SI::DifRct, 2), 12000.0f);
  EXPECT_EQ(Mod_SysInf::SysInf.get(SI::DifRct, 3), 9000.0f);
  Frm_Diff& again = window(QString());
  QCoreApplication::processEvents();
  std::vector<float> kept;
  for (int i = 0; i < 4; ++i) kept.push_back(Mod_SysInf::SysInf.get(SI::DifRct, i));
  again.setWindowState(2);
  QCoreApplication::processEvents();
  ASSERT_EQ(again.WindowState(), 2);
  Forms::Unload(again);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(Mod_SysInf::SysInf.get(SI::DifRct, i), kept[size_t(i)]) << i;
}

// The numbers of a deleted run stand in one column: a shorter line is filled with blanks up to the widest, a
// double-byte character counting two.
TEST_F(DiffWindowTest, DeletedLinesAlignTheirNumbersByByteWidth) {
  code()->InsertLines(5, QStringLiteral("    あいう\r\n    abcd"));  // inside A, before End Sub
  Frm_Diff& f = window(snapshot());
  f.FBt_Diff_Click(0);
  code()->DeleteLines(5, 2);
  f.Set_Dif_Mdl();
  f.chooseModule(1);
  const QString text = f.viewText();
  EXPECT_TRUE(text.contains(QStringLiteral("|D     あいう (5)\r\n"))) << text.toStdString();
  EXPECT_TRUE(text.contains(QStringLiteral("|D     abcd   (6)\r\n"))) << text.toStdString();
}

TEST_F(DiffWindowTest, NoCommandOfTheFeatureStaysUnavailable) {
  const QStringList missing = Connect::unavailableMembers();
  for (const char* m : {"CTE_CT_V", "CEP_CT_V", "CTS_CT_V"}) EXPECT_FALSE(missing.contains(QLatin1String(m))) << m;
}

// The view shows the arrow over its text, and the module box lies over its panel, centred on it, with a flat frame.
TEST_F(DiffWindowTest, TheViewShowsTheArrowAndTheModuleBoxHasAFlatFrame) {
  Frm_Diff& f = window(snapshot());
  f.Show();
  QCoreApplication::processEvents();
  auto* view = f.find<vb::forms::RichTextBox>(QStringLiteral("FRt_Code"));
  EXPECT_EQ(view->MousePointer(), 1);
  QWidget* w = view->widget();
  if (auto* area = qobject_cast<QAbstractScrollArea*>(w)) w = area->viewport();
  EXPECT_EQ(w->cursor().shape(), Qt::ArrowCursor);
  auto* box = f.find<vb::forms::ComboBox>(QStringLiteral("FCx_MdlNm"));
  auto* panel = f.find<vb::forms::PictureBox>(QStringLiteral("FPc_MdlNm"), 1);
  EXPECT_EQ(box->Left(), panel->Left());
  EXPECT_EQ(box->Width(), panel->Width());
  EXPECT_EQ(box->Top(), panel->Top() + (panel->Height() - box->Height()) / 2);
  for (int i = 0; i < 4; ++i) {
    auto* strip = f.find<vb::forms::PictureBox>(QStringLiteral("FCx_MdlNm") + QString::number(i));
    ASSERT_TRUE(strip) << i;
    EXPECT_TRUE(strip->Visible()) << i;
  }
}


// A click on the picture drawn over a button runs the button's procedure by name. The save and command buttons (like
// every button of the window) end their own failure, so the report names that button's place, as a click on the
// button itself does, and not the picture's click. The failures: the save's closing message, and the focus timer
// stopped for the command dialog.
TEST_F(DiffWindowTest, AnImageButtonReportsAFailureUnderTheButtonsPlace) {
  struct Case {
    const char* picture;
    const char* place;
  };
  const Case cases[] = {{"FBt_Diff_0", "Frm_Diff -> FBt_Diff_Click"}, {"FBt_Diff_1", "Frm_Diff -> FBt_Diff_Click"}};
  const auto timer = Srv_Links::Set_Timer;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.picture);
    QFile::remove(Mod_Main::MMn_DatFd + QStringLiteral("/Logfile.txt"));
    if (Forms::Find(QStringLiteral("Frm_Diff"))) Forms::Unload(QStringLiteral("Frm_Diff"));
    Frm_Diff& f = window(snapshot());
    win32::WindowRegistry::instance().activate(f.hWnd());
    Mod_Entry::Set_Cmd_Img(&f);  // the pictures take their buttons' state while the window is in front
    inEventLoop([&] { f.SetFocus(); });
    Srv_Links::systemMessageBox = [this](qintptr, const QString& text, const QString&, int) -> int {
      messages << text;
      if (!text.startsWith(QStringLiteral("要求された処理を実行することができませんでした。"))) throw vb::Error(5);
      return 1;
    };
    Srv_Links::Set_Timer = [](bool) -> bool { throw vb::Error(5); };
    const bool clicked = vyxtest::clickImageButton(f, QLatin1String(c.picture));
    Srv_Links::Set_Timer = timer;
    ASSERT_TRUE(clicked);
    EXPECT_EQ(vyxtest::newestFailureReport(Mod_Main::MMn_DatFd).code.toStdString(), c.place);
  }
}

}  // namespace
}  // namespace histtest


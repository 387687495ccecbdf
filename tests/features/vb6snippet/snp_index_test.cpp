// The index lines, the search over them, the usage history file, the options file and its dialog, and the preview
// colouring.
#include "vb6snippet_fixture.h"

#include "core/hooks/mod_forms.h"
#include "features/vb6snippet/frm_sniopt.h"
#include "features/vb6snippet/snp_colour.h"
#include "platform/forms/basic_controls.h"
#include "platform/forms/rich_text_box.h"
#include "platform/win32/timers.h"

#include "support/error_of.h"
#include "support/hostile_folder.h"
#include "support/run_within.h"

#include <QTest>

namespace vb6snptest {
namespace {

using namespace vb6snp;
using vb::forms::Forms;

TEST(SnpIndex, LinesSplitIntoSixFields) {
  const SnpRec four = Set_Snp_Dtl(line({"P", "K", "T|~n~n|x", "D|~n~n|y"}));
  EXPECT_EQ(four.SnpTl, QStringLiteral("T|~n~n|x"));  // only the code's line breaks are restored
  EXPECT_EQ(four.SnpDs, QStringLiteral("D|~n~n|y"));
  EXPECT_EQ(four.SnpCd, QString());
  EXPECT_EQ(four.SnpPm, QString());
  const SnpRec eight = Set_Snp_Dtl(line({"P", "K", "T", "D", "a|~n~n|b", "<@?x>", "7", "8"}));
  EXPECT_EQ(eight.SnpCd, QStringLiteral("a\r\nb"));
  EXPECT_EQ(eight.SnpPm, QStringLiteral("<@?x>"));
  EXPECT_EQ(Snp_Key(line({"Snippets\\A", "K9", "T"})), QStringLiteral("Snippets\\AK9"));
  EXPECT_EQ(Get_Snp_Mrk(QStringLiteral("<@CLIPBOARD TEXT> <@SET CLIPBOARD>")), QStringLiteral(" ★"));
  EXPECT_EQ(Get_Snp_Mrk(QStringLiteral("<@CLIPBOARD TEXT>")), QStringLiteral(" ●"));
  EXPECT_EQ(Get_Snp_Mrk(QStringLiteral("<@set clipboard>")), QString());
}

// Words of the search box are separated by any blank, the full-width one an input method types included.
TEST(SnpIndex, SearchWordsSplitAtHalfAndFullWidthBlanks) {
  const QStringList both{QStringLiteral("msgbox"), QStringLiteral("エラー")};
  EXPECT_EQ(Get_Src_KWd(QStringLiteral("  msgbox   エラー ")), both);
  EXPECT_EQ(Get_Src_KWd(QStringLiteral("msgbox　エラー")), both);
  EXPECT_EQ(Get_Src_KWd(QStringLiteral("　msgbox 　エラー　")), both);
  EXPECT_EQ(Get_Src_KWd(QStringLiteral("　 ")), QStringList());
}

TEST(SnpIndex, TheSearchTestsTheFolderAsAPrefixAndEveryWord) {
  const QStringList lines = {
      line({"Snippets\\Ex", "1", "MsgBox の表示", "", "x = 1|~n~n|' エラー", ""}),
      line({"Snippets\\Ex\\Sub", "2", "MsgBox だけ", "", "", ""}),
      line({"Snippets\\Excel", "3", "Range", "msgbox", "", ""}),
      line({"snippets\\Ex", "4", "MsgBox エラー", "", "", ""}),
      line({"Snippets\\Ex", "msgbox", "Key only", "", "", "<@?エラー>"}),
  };
  // A blank line inside the file and the empty piece after the last line break never match.
  const QString text = lines.mid(0, 2).join(QStringLiteral("\r\n")) + QStringLiteral("\r\n\r\n") +
                       lines.mid(2).join(QStringLiteral("\r\n")) + QStringLiteral("\r\n\r\n");
  struct Case {
    const char* name;
    QStringList words;
    QList<int> found;  // indexes into lines
  };
  const std::vector<Case> cases = {
      {"no words: everything under the folder, in file order, siblings by prefix too", {}, {0, 1, 2, 4}},
      {"every word in title, description or code, any case", {"msgbox", "エラー"}, {0}},
      {"one word", {"MSGBOX"}, {0, 1, 2}},
      {"the identifier and the parameters are not searched", {"エラー"}, {0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QStringList expected;
    for (int i : c.found) expected << lines.at(i);
    EXPECT_EQ(Src_Snp_Lin(text, QStringLiteral("Snippets\\Ex"), c.words), expected);
  }
}

class HistoryTest : public SnippetTest {};

TEST_F(HistoryTest, NewestFirstOncePerKeyAtMost36) {
  const QString path = Mod_Main::MMn_DatFd + QStringLiteral("/SnippetHist.txt");
  EXPECT_TRUE(Lod_Snp_Hst().isEmpty());  // no file
  write(path, QStringLiteral("\r\n\r\n"));
  EXPECT_TRUE(Lod_Snp_Hst().isEmpty());  // line breaks only
  QStringList h;
  for (int i = 1; i <= 37; ++i) Add_Snp_Hst(h, line({"Snippets", qPrintable(QString::number(i)), "T"}));
  Add_Snp_Hst(h, line({"Snippets", "5", "T again"}));
  EXPECT_EQ(h.size(), 37);
  EXPECT_EQ(h.first(), line({"Snippets", "5", "T again"}));
  Sav_Snp_Hst(h);
  const QStringList saved = read(path).split(QStringLiteral("\r\n"));
  EXPECT_EQ(saved.size(), 37);  // 36 lines and the empty piece after the last line break
  EXPECT_EQ(saved.at(1), line({"Snippets", "37", "T"}));
  EXPECT_FALSE(saved.contains(line({"Snippets", "1", "T"})));  // the oldest is gone
  write(path, saved.first() + QStringLiteral("\r\n\r\n") + saved.at(1) + QStringLiteral("\r\n"));
  EXPECT_EQ(Lod_Snp_Hst(), (QStringList{saved.first(), saved.at(1)}));  // blank lines skipped
}

// The index, the history and the options: what stands there and is no file is refused with a message naming it,
// and none of them is written through a link out of its folder.
TEST_F(HistoryTest, IndexHistoryAndOptionsThatAreNoFileAreRefusedByNameAndNeverWrittenThrough) {
  vyxtest::HostileFolder h;
  Mod_Main::MMn_DatFd = h.folder();
  for (const vyxtest::Hostile kind : vyxtest::kHostileKinds) {
    const char* what = vyxtest::hostileName(kind);
    const QString path = h.put(kind, QStringLiteral("SnippetHist.txt"));
    const auto read = vyxtest::exitCodeWithin([&] { return errorOf([&] { Rd_Snp_Fil(path); }) == 0 ? 0 : 1; }, 20);
    ASSERT_EQ(read, std::optional<int>(vyxtest::hostileToRead(kind) ? 1 : 0)) << what;
    if (vyxtest::hostileToRead(kind)) {
      QString said;
      EXPECT_EQ(errorOf([&] { Rd_Snp_Fil(path); }, &said), vb::ErrSoftMessage) << what;
      EXPECT_TRUE(said.contains(path)) << what << ": " << said.toStdString();
    }
    EXPECT_NE(errorOf([] { Sav_Snp_Hst({line({"Snippets", "1", "T"})}); }), 0) << what;
    // The index copied from the master folder into the data folder.
    Mod_Main::MMn_SnpFd = root;
    index({line({"Snippets", "1", "T"})});
    h.put(kind, QFileInfo(Snp_Idx_Path()).fileName());
    EXPECT_NE(errorOf([] { Cpy_Snp_Idx(); }), 0) << what;
    EXPECT_EQ(h.outsideNow(), vyxtest::HostileFolder::outsideBytes()) << what;
    vb::PlaceTrail::clear();
  }
}

// --- options ----------------------------------------------------------------------------------------------------

class OptionsTest : public SnippetTest {};

TEST_F(OptionsTest, TheFileIsReadWithItsFieldsAndCompleteWithAnIndexFolder) {
  EXPECT_FALSE(Lod_Snp_Opt());
  write(Mod_Main::MMn_DatFd + QStringLiteral("/DA-Snp.txt"), QStringLiteral(" Sato \tACME\t") + root + QStringLiteral("\t1\r\n"));
  EXPECT_FALSE(Lod_Snp_Opt());  // the folder holds no index yet
  EXPECT_EQ(Mod_Main::MMn_SnpUs, QStringLiteral("Sato"));
  EXPECT_EQ(Mod_Main::MMn_SnpId, QStringLiteral("1"));  // the line break at the file's end is no part of the flag
  index({line({"Snippets", "1", "T"})});
  EXPECT_TRUE(Lod_Snp_Opt());
  write(Mod_Main::MMn_DatFd + QStringLiteral("/DA-Snp.txt"), QStringLiteral("\tACME"));
  EXPECT_FALSE(Lod_Snp_Opt());  // an empty user name
  write(Mod_Main::MMn_DatFd + QStringLiteral("/DA-Snp.txt"), QStringLiteral("Sato\t \t") + root + QStringLiteral("\t1"));
  EXPECT_FALSE(Lod_Snp_Opt());  // a company name of blanks is empty
  // Snippet files without the index do not make the folder complete; the indent flag does not count.
  const QString plain = dir.path() + QStringLiteral("/Plain");
  write(plain + QStringLiteral("/a.snippet"), QStringLiteral("<CodeSnippets/>"));
  write(Mod_Main::MMn_DatFd + QStringLiteral("/DA-Snp.txt"), QStringLiteral("Sato\tACME\t") + plain + QStringLiteral("\t1"));
  EXPECT_FALSE(Lod_Snp_Opt());
  write(Mod_Main::MMn_DatFd + QStringLiteral("/DA-Snp.txt"), QStringLiteral("Sato\tACME\t") + root + QStringLiteral("\t"));
  EXPECT_TRUE(Lod_Snp_Opt());
  // Without the file the options stay as they were, and so does the answer.
  ASSERT_TRUE(QFile::remove(Mod_Main::MMn_DatFd + QStringLiteral("/DA-Snp.txt")));
  EXPECT_TRUE(Lod_Snp_Opt());
  EXPECT_EQ(Mod_Main::MMn_SnpCo, QStringLiteral("ACME"));
  EXPECT_EQ(Mod_Main::MMn_SnpFd, root);
}

// A snippet folder whose name code page 932 cannot hold is stored whole (UTF-8 after its byte-order mark) and read
// back as the same folder: the options stay complete, and a line the code page holds is still written in it.
TEST_F(OptionsTest, AFolderOutsideTheCodePageIsStoredWholeAndStaysComplete) {
  const QString folder = dir.path() + QStringLiteral("/Café");
  write(folder + QStringLiteral("/SnippetInfo.txt"), line({"Snippets", "1", "T"}) + QStringLiteral("\r\n"));
  index({line({"Snippets", "1", "T"})});
  const QString file = Mod_Main::MMn_DatFd + QStringLiteral("/DA-Snp.txt");
  for (const QString& chosen : {folder, root}) {
    Mod_Main::MMn_SnpUs = QStringLiteral("佐藤");
    Mod_Main::MMn_SnpCo = QStringLiteral("ACME");
    Mod_Main::MMn_SnpFd = chosen;
    Mod_Main::MMn_SnpId = QStringLiteral("0");
    Sav_Snp_Opt();
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString line = QStringLiteral("佐藤\tACME\t") + chosen + QStringLiteral("\t0\r\n");
    EXPECT_EQ(f.readAll(), chosen == root ? vb::ToCp932(line) : QByteArray("\xEF\xBB\xBF") + line.toUtf8());
    Mod_Main::MMn_SnpUs = Mod_Main::MMn_SnpCo = Mod_Main::MMn_SnpFd = QString();
    EXPECT_TRUE(Lod_Snp_Opt()) << chosen.toStdString();
    EXPECT_EQ(Mod_Main::MMn_SnpUs, QStringLiteral("佐藤"));
    EXPECT_EQ(Mod_Main::MMn_SnpFd, chosen);
  }
}

TEST_F(OptionsTest, TheDialogChecksItsFieldsInOrderAndWritesTheFile) {
  index({line({"Snippets", "1", "T"})});
  const QString other = dir.path() + QStringLiteral("/Other");
  QDir().mkpath(other);
  QString chosen = other;
  QStringList prompts;
  QStringList starts;
  win32::ModalLoop::setRunner([&](const win32::ModalRequest& r) {
    if (r.kind == QLatin1String("Folder")) {
      prompts << r.text;
      starts << r.detail.value(QStringLiteral("initialPath")).toString();
      return QVariant(chosen);
    }
    shown << r.text;
    return QVariant(1);
  });
  auto& d = Forms::Get<vb6snp::Frm_SniOpt>(QStringLiteral("Frm_SniOpt"));
  EXPECT_EQ(d.Caption(), QStringLiteral(" スニペットオプション"));
  auto* user = d.find<vb::forms::TextBox>(QStringLiteral("FTx_UsrNm"));
  auto* company = d.find<vb::forms::TextBox>(QStringLiteral("FTx_CamNm"));
  auto* folder = d.find<vb::forms::Label>(QStringLiteral("FLb_FldPt"));
  auto* setup = d.find<vb::forms::CommandButton>(QStringLiteral("FBt_Setup"));
  auto* pick = d.find<vb::forms::CommandButton>(QStringLiteral("FBt_Foldr"));
  ASSERT_TRUE(user && company && folder && setup && pick);
  const auto press = [](vb::forms::CommandButton* b) {
    QTest::mouseClick(b->widget(), Qt::LeftButton);
    QCoreApplication::processEvents();
  };
  user->setText(QStringLiteral("   "));
  press(setup);
  user->setText(QStringLiteral(" Sato "));
  company->setText(QStringLiteral("  "));
  press(setup);
  company->setText(QStringLiteral(" ACME "));
  press(setup);
  press(pick);  // a folder without an index is refused and the label keeps what it had
  EXPECT_EQ(folder->Caption(), QString());
  chosen = root;
  press(pick);
  EXPECT_EQ(folder->Caption(), root);
  QFile::remove(root + QStringLiteral("/SnippetInfo.txt"));
  press(setup);
  ASSERT_EQ(shown.size(), 5);
  EXPECT_TRUE(shown.at(0).contains(QStringLiteral("ユーザ名を指定してください。")));
  EXPECT_TRUE(shown.at(1).contains(QStringLiteral("会社名を指定してください。")));
  EXPECT_TRUE(shown.at(2).contains(QStringLiteral("スニペットフォルダを選択してください。")));
  EXPECT_TRUE(shown.at(3).contains(QStringLiteral("「") + other + QStringLiteral("」には、")));
  EXPECT_TRUE(shown.at(4).contains(QStringLiteral("指定フォルダにはスニペット索引ファイルがありません｡")));
  EXPECT_FALSE(QFileInfo::exists(Mod_Main::MMn_DatFd + QStringLiteral("/DA-Snp.txt")));
  index({line({"Snippets", "1", "T"})});
  d.find<vb::forms::CheckBox>(QStringLiteral("FCk_RevId"))->setValue(1);
  press(setup);
  EXPECT_FALSE(Forms::Find(QStringLiteral("Frm_SniOpt")));
  EXPECT_EQ(read(Mod_Main::MMn_DatFd + QStringLiteral("/DA-Snp.txt")),
            QStringLiteral("Sato\tACME\t") + root + QStringLiteral("\t1\r\n"));
  EXPECT_EQ(prompts.value(0), QStringLiteral("選択対象 ： スニペット索引ファイル管理フォルダ"));
  // The folder dialog starts at the root of the drive that holds the desktop: here the root of the file system.
  EXPECT_EQ(starts.value(0), QStringLiteral("/"));
  // Registered again with the box not ticked: the line ends in "0".
  auto& again = Forms::Get<vb6snp::Frm_SniOpt>(QStringLiteral("Frm_SniOpt"));
  EXPECT_EQ(again.find<vb::forms::CheckBox>(QStringLiteral("FCk_RevId"))->Value(), 1);
  again.find<vb::forms::CheckBox>(QStringLiteral("FCk_RevId"))->setValue(0);
  press(again.find<vb::forms::CommandButton>(QStringLiteral("FBt_Setup")));
  EXPECT_EQ(read(Mod_Main::MMn_DatFd + QStringLiteral("/DA-Snp.txt")),
            QStringLiteral("Sato\tACME\t") + root + QStringLiteral("\t0\r\n"));
}

// An options file that is refused (here one far too large to be read) is named in a message, and the dialog opens
// as itself all the same: its caption, the mark of the open modal dialog, and the options in force in its fields.
TEST_F(OptionsTest, ARefusedFileIsNamedAndTheDialogOpensWithTheOptionsInForce) {
  index({line({"Snippets", "1", "T"})});
  Mod_Main::MMn_SnpUs = QStringLiteral("Sato");
  Mod_Main::MMn_SnpCo = QStringLiteral("ACME");
  Mod_Main::MMn_SnpFd = root;
  Mod_Main::MMn_SnpId = QStringLiteral("1");
  const QString path = Mod_Main::MMn_DatFd + QStringLiteral("/DA-Snp.txt");
  write(path, QStringLiteral("Other\tCorp\t") + root + QStringLiteral("\t0\r\n"));
  ASSERT_TRUE(QFile::resize(path, (qint64(64) << 20) + 1));  // far beyond any options line: refused unread
  shown.clear();
  auto& d = Forms::Get<vb6snp::Frm_SniOpt>(QStringLiteral("Frm_SniOpt"));
  ASSERT_EQ(shown.size(), 1);
  EXPECT_TRUE(shown.at(0).contains(path)) << shown.at(0).toStdString();
  EXPECT_EQ(d.Caption(), QStringLiteral(" スニペットオプション"));
  EXPECT_TRUE(Mod_Main::MMn_DlgFg);
  EXPECT_EQ(d.find<vb::forms::TextBox>(QStringLiteral("FTx_UsrNm"))->Text(), QStringLiteral("Sato"));
  EXPECT_EQ(d.find<vb::forms::TextBox>(QStringLiteral("FTx_CamNm"))->Text(), QStringLiteral("ACME"));
  EXPECT_EQ(d.find<vb::forms::Label>(QStringLiteral("FLb_FldPt"))->Caption(), root);
  EXPECT_EQ(d.find<vb::forms::CheckBox>(QStringLiteral("FCk_RevId"))->Value(), 1);
  Forms::Unload(d);
  EXPECT_FALSE(Mod_Main::MMn_DlgFg);
}

// --- preview colouring ------------------------------------------------------------------------------------------

class ColourTest : public SnippetTest {};

TEST_F(ColourTest, CommentsDescriptionsKeywordsAndMarkers) {
  auto& si = Mod_SysInf::SysInf;
  si.set(store::SI::ClrOth, 0x000000);
  si.set(store::SI::ClrCmt, 0x008000);
  si.set(store::SI::ClrKwd, 0x800000);
  Mod_Ref::MRf_KWdBn = {QStringLiteral("If"), QStringLiteral("Then"), QStringLiteral("MsgBox")};
  vb::forms::Form form(QStringLiteral("Frm_Test"));
  auto& box = form.add<vb::forms::RichTextBox>(QStringLiteral("FRt_Code"));
  const QStringList text = {
      "※説明",                      // 0: red
      "   'x = 1",                   // 1: comment
      "If a Then b ' note <@X>",     // 2: keywords, comment tail
      "select * from t",             // 3: SQL words in any case
      "MsgBox(<@?text>)",            // 4: keyword, marker
      "",
  };
  Int_RTx_Inf();
  box.setText(text.join(QStringLiteral("\r\n")));
  Set_KWd_Snp(box);
  EXPECT_TRUE(Mod_Ref::MRf_TxtBf.isEmpty());
  const QString all = box.Text();
  const auto colour = [&](int line, const char* part) {
    const int start = int(all.indexOf(text.at(line))) + int(text.at(line).indexOf(QString::fromUtf8(part)));
    box.setSelStart(start);
    box.setSelLength(int(QString::fromUtf8(part).size()));
    return box.SelColor().value_or(-1);
  };
  EXPECT_EQ(colour(0, "※説明"), 0x0000FF);
  EXPECT_EQ(colour(1, "'x = 1"), 0x008000);
  EXPECT_EQ(colour(2, "If"), 0x800000);
  EXPECT_EQ(colour(2, "Then"), 0x800000);
  EXPECT_EQ(colour(2, " a "), 0x000000);
  EXPECT_EQ(colour(2, "' note <@X>"), 0x008000);  // a marker in a trailing comment stays a comment
  EXPECT_EQ(colour(3, "select"), 0x800000);
  EXPECT_EQ(colour(3, "from"), 0x800000);
  EXPECT_EQ(colour(4, "MsgBox"), 0x800000);
  EXPECT_EQ(colour(4, "<@?text>"), 0xC08000);
  Mod_Ref::MRf_KWdBn.clear();
}

}  // namespace
}  // namespace vb6snptest

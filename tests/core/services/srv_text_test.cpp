/*
 * Checks the helpers that join and split text records, build long strings, read and write code
 * page files, and look up keys or values. The tests call the helpers directly and compare what
 * comes back with the variables passed in, the bytes on disk and the errors raised. File tests
 * work in the folder named by Mod_Main::MMn_DatFd, which the fixture sets up. Two pieces of shared
 * state matter: the key helpers leave their outcome in Mod_Main::MMn_ErrNo, and a raised error
 * leaves its place in vb::PlaceTrail, which tests clear once they have caused an error on purpose.
 */
#include "services_fixture.h"

#include "core/services/srv_text.h"
#include "support/error_of.h"
#include "support/hostile_folder.h"
#include "support/run_within.h"

#include "platform/scripting/dictionary.h"
#include "platform/scripting/keyed_collection.h"

#include <QHash>
#include <QLocale>
#include <QStringEncoder>

namespace {

// The smallest keyed container the helpers work with: keys compare without regard to case.
struct FoldedCollection {
  // Keys are stored in lower case and the values as given, so a test that reads items directly has
  // to ask for "main", not "Main".
  QHash<QString, QString> items;
  bool contains(const QString& k) const { return items.contains(k.toLower()); }
  void add(const QString& k, const QString& v) { items.insert(k.toLower(), v); }
  // The pointer leads into the hash itself and holds only until the next add, which may move the
  // entries.
  const QString* find(const QString& k) const {
    auto it = items.constFind(k.toLower());
    return it == items.cend() ? nullptr : &*it;
  }
};

}  // namespace

using TextRecordTest = ServicesTest;

TEST_F(TextRecordTest, JoinAndSplitKeepFieldsPositional) {
  const QString rec = Srv_Str_Txt(QStringLiteral("a"), QString(), 3);
  // The empty string still takes its place between two tabs; dropping it would make 3 the second
  // field instead of the third.
  EXPECT_EQ(rec, QStringLiteral("a\t\t3"));
  EXPECT_EQ(Srv_Str_Txt(), QString());
  EXPECT_EQ(Srv_Str_Txt(QStringLiteral("x"), true, qint64(-5)), QStringLiteral("x\tTrue\t-5"));

  // The "?" marks tell a field that was set to empty from one that was never set: f2 must lose its
  // mark, while f4 must keep its text.
  QString f1 = "?", f2 = "?", f3 = "?", f4 = "keep";
  Srv_Sep_Txt(rec, f1, f2, f3, f4);
  EXPECT_EQ(f1, QStringLiteral("a"));
  EXPECT_EQ(f2, QString());
  EXPECT_EQ(f3, QStringLiteral("3"));
  EXPECT_EQ(f4, QStringLiteral("keep"));  // fewer fields than variables: the rest keep their values

  QString g1, g2;
  Srv_Sep_Txt(QStringLiteral("x\ty\tz"), g1, g2);  // extra fields are ignored
  EXPECT_EQ(g1 + g2, QStringLiteral("xy"));

  QString untouched = QStringLiteral("u");
  Srv_Sep_Txt(QString(), untouched);  // an empty record has no field
  EXPECT_EQ(untouched, QStringLiteral("u"));

  qint32 n = 0;
  bool b = false;
  QString s;
  // The variable's type decides the conversion: "00042" becomes 42, so leading zeros do not turn
  // it octal, and "True" becomes a bool.
  Srv_Sep_Txt(QStringLiteral("00042\tTrue\ttext"), n, b, s);
  EXPECT_EQ(n, 42);
  EXPECT_TRUE(b);
}

// Unlike Srv_Sep_Txt, which leaves surplus variables alone, Srv_Sep_TSp overwrites them with the
// default of their type.
TEST_F(TextRecordTest, TypedSplitGivesDefaultsForMissingFields) {
  QString mdl = "?", mem = "?";
  qint32 line = 9;
  // The text holds a single dot, so it gives two fields, and line falls from 9 to 0 because there
  // is no third.
  Srv_Sep_TSp(QStringLiteral("Module1.Value(Let)"), QStringLiteral("."), mdl, mem, line);
  EXPECT_EQ(mdl, QStringLiteral("Module1"));
  EXPECT_EQ(mem, QStringLiteral("Value(Let)"));
  EXPECT_EQ(line, 0);

  QDate d(1999, 9, 9);
  bool flag = true;
  double x = 1.5;
  QVariant v = QStringLiteral("stays");
  QString first;
  // Only first gets a field. The date falls back to 1 January 2000, the bool to false and the
  // double to 0, but a QVariant has no fixed type to take a default from and keeps its value.
  Srv_Sep_TSp(QStringLiteral("only"), QStringLiteral("::"), first, d, flag, x, v);
  EXPECT_EQ(first, QStringLiteral("only"));
  EXPECT_EQ(d, QDate(2000, 1, 1));
  EXPECT_FALSE(flag);
  EXPECT_EQ(x, 0.0);
  EXPECT_EQ(v.toString(), QStringLiteral("stays"));
}

TEST_F(TextRecordTest, FieldThatDoesNotConvertIsATypeMismatchWithItsPlace) {
  qint32 n = 0;
  try {
    Srv_Sep_Txt(QStringLiteral("abc"), n);
    FAIL() << "no error";
  } catch (const vb::Error& e) {
    EXPECT_EQ(e.number(), vb::ErrTypeMismatch);
  }
  // The count is exact: one failed split adds one place, and the trail must have been empty when
  // the test began.
  ASSERT_EQ(vb::PlaceTrail::count(), 1);
  EXPECT_STREQ(vb::PlaceTrail::at(0).place, "Mod_Service -> Srv_Sep_Txt");
  // The trail outlives the catch, so it is emptied here to keep this place out of later checks.
  vb::PlaceTrail::clear();
}

TEST_F(TextRecordTest, NumbersAreJoinedInPlainDecimalWhateverTheLocale) {
  const QLocale was;
  // German groups digits with dots, so a join that followed the default locale could give
  // 1.234.567.
  QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
  EXPECT_EQ(Srv_Str_Txt(1234567, QStringLiteral("x"), qint64(-1234567)), QStringLiteral("1234567\tx\t-1234567"));
  // The default locale belongs to the whole process, so it has to be put back for the tests that
  // follow.
  QLocale::setDefault(was);
}

TEST_F(TextRecordTest, TypedSplitSetsEveryNumericKindAndRefusesAFieldThatDoesNotConvert) {
  quint8 byte = 7;
  qint16 word = 7;
  float single = 7.5f;
  qint32 line = 7;
  QString mdl;
  // Two fields meet five variables: "00012" goes to line as 12, and the three numbers after it
  // drop from 7 or 7.5 to zero.
  Srv_Sep_TSp(QStringLiteral("Module1|00012"), QStringLiteral("|"), mdl, line, byte, word, single);
  EXPECT_EQ(mdl, QStringLiteral("Module1"));
  EXPECT_EQ(line, 12);  // a present field is converted to the variable's type
  EXPECT_EQ(byte, 0);
  EXPECT_EQ(word, 0);
  EXPECT_EQ(single, 0.0f);

  vb::PlaceTrail::clear();
  try {
    // "Run" is present but is no number. The default stands in for a missing field only, never for
    // one that fails to convert.
    Srv_Sep_TSp(QStringLiteral("Module1.Run"), QStringLiteral("."), mdl, line);
    FAIL() << "no error";
  } catch (const vb::Error& e) {
    EXPECT_EQ(e.number(), vb::ErrTypeMismatch);
  }
  ASSERT_GE(vb::PlaceTrail::count(), 1);
  EXPECT_STREQ(vb::PlaceTrail::at(0).place, "Mod_Service -> Srv_Sep_TSp");
  vb::PlaceTrail::clear();
}

TEST_F(TextRecordTest, BuilderGrowsInWholeStepsAndKeepsReserve) {
  QString buf;
  qint32 pos = 1;
  // pos counts from 1 and names the next free character: three characters written at 1 leave it at
  // 4. The rest of the buffer is blanks, so its size says nothing about how much text it holds.
  Srv_Set_Txt(buf, QStringLiteral("abc"), pos, 16384);
  EXPECT_EQ(buf.size(), 16384);
  EXPECT_TRUE(buf.startsWith(QStringLiteral("abc ")));
  EXPECT_EQ(pos, 4);
  Srv_Set_Txt(buf, QString(), pos, 16384);
  EXPECT_EQ(pos, 4);

  // Filling up to exactly the end still leaves one blank of reserve.
  Srv_Set_Txt(buf, QString(16384 - 3, QLatin1Char('x')), pos, 16384);
  // 16381 characters from position 4 end exactly at 16384. The text would fit, but no blank would
  // be left after it, so the buffer grows by one more step to 32768.
  EXPECT_EQ(buf.size(), 2 * 16384);
  EXPECT_EQ(pos, 16385);

  // A long text grows the buffer by as many steps as it needs.
  QString small;
  qint32 p = 1;
  Srv_Set_Txt(small, QString(25, QLatin1Char('y')), p, 10);
  // 25 characters with a step of 10 need three steps. p ends at 26, so left(p - 1) cuts off the
  // blank reserve.
  EXPECT_EQ(small.size(), 30);
  EXPECT_EQ(small.left(p - 1), QString(25, QLatin1Char('y')));

  // A growth that is not positive is refused instead of looping for ever.
  EXPECT_THROW(Srv_Set_Txt(small, QStringLiteral("z"), p, 0), vb::Error);

  // Text taken from the buffer itself is written as it was, even when the buffer grows for it.
  QString own;
  qint32 q = 1;
  Srv_Set_Txt(own, QStringLiteral("abcdefgh"), q, 10);
  // The view points into own. Eight more characters from position 9 end at 16, past the size of
  // 10, so the buffer grows to 20 and may move its storage while the source is still needed.
  Srv_Set_Txt(own, QStringView(own).left(8), q, 10);
  EXPECT_EQ(own.size(), 20);
  EXPECT_EQ(own.left(q - 1), QStringLiteral("abcdefghabcdefgh"));
}

TEST_F(TextRecordTest, DataFolderFileRoundTripAndShortFiles) {
  QString text = QStringLiteral("１行目\r\n2行目");
  // The first argument picks the action: 2 writes, 1 reads and 3 deletes. The text is passed by
  // reference because reading fills it.
  ASSERT_TRUE(Srv_Fil_Ctl(2, QStringLiteral("t.txt"), text));
  EXPECT_EQ(readBytes(dataPath(QStringLiteral("t.txt"))).right(2), QByteArray("\r\n"));
  QString back = QStringLiteral("old");
  ASSERT_TRUE(Srv_Fil_Ctl(1, QStringLiteral("t.txt"), back));
  EXPECT_EQ(back, text);

  QFile one(dataPath(QStringLiteral("one.txt")));
  ASSERT_TRUE(one.open(QIODevice::WriteOnly));
  one.write("x");
  // Closing flushes the byte to disk; before that a reader could find the file empty.
  one.close();
  back = QStringLiteral("old");
  // One byte is shorter than the two-byte line end that reading takes off, so the read fails and
  // the old text is cleared.
  EXPECT_FALSE(Srv_Fil_Ctl(1, QStringLiteral("one.txt"), back));
  EXPECT_TRUE(back.isEmpty());
  EXPECT_FALSE(Srv_Fil_Ctl(1, QStringLiteral("missing.txt"), back));

  EXPECT_TRUE(Srv_Fil_Ctl(3, QStringLiteral("t.txt"), back));
  EXPECT_FALSE(QFile::exists(dataPath(QStringLiteral("t.txt"))));
  // Deleting a file that is already gone reports false and raises no error.
  EXPECT_FALSE(Srv_Fil_Ctl(3, QStringLiteral("t.txt"), back));
}

TEST_F(TextRecordTest, AFolderTestNeedsANameAndAnExistingFolder) {
  // The temporary QFile creates the file and closes it at the end of the statement, which leaves
  // an empty plain file.
  QFile(dataPath(QStringLiteral("plain.txt"))).open(QIODevice::WriteOnly);
  struct Case {
    const char* what;
    QString path;
    bool folder;
  } const cases[] = {
      {"empty path", QString(), false},
      {"existing folder", Mod_Main::MMn_DatFd, true},
      {"existing folder with a separator", Mod_Main::MMn_DatFd + QLatin1Char('/'), true},
      {"a file, not a folder", dataPath(QStringLiteral("plain.txt")), false},
      {"missing folder", dataPath(QStringLiteral("nowhere")), false},
  };
  for (const Case& c : cases) EXPECT_EQ(Srv_Chk_Fdr(c.path), c.folder) << c.what;
}

// The data folder's small files are ANSI text (code page 932) ending in the line end that writing adds.
TEST_F(TextRecordTest, DataFolderFilesAreCodePageTextWithTheirLineEndAndModes) {
  const QString text = QStringLiteral("定型文\tＡ");
  QString t = text;
  ASSERT_TRUE(Srv_Fil_Ctl(2, QStringLiteral("cp.txt"), t));
  QStringEncoder enc("windows-31j");
  EXPECT_EQ(readBytes(dataPath(QStringLiteral("cp.txt"))), QByteArray(enc(text)) + "\r\n");

  // A longer file is replaced whole, not overwritten in part.
  writeCp932(dataPath(QStringLiteral("long.txt")), QStringLiteral("0123456789abcdef\r\n"));
  // The new text is shorter than the old one on purpose: without truncation the tail "4567..."
  // would still follow "ab" and its line end.
  t = QStringLiteral("ab");
  ASSERT_TRUE(Srv_Fil_Ctl(2, QStringLiteral("long.txt"), t));
  EXPECT_EQ(readBytes(dataPath(QStringLiteral("long.txt"))), QByteArray("ab\r\n"));

  // Reading takes off the last two bytes whatever they are, so "abcd" gives "ab", and a file of
  // just the line end succeeds with empty text.
  struct Case {
    const char* what;
    QByteArray bytes;  // the file as another writer left it
    bool ok;
    QString text;
  } const cases[] = {
      {"code page text with its line end", QByteArray(enc(QStringLiteral("設定"))) + "\r\n", true,
       QStringLiteral("設定")},
      {"no line end: the last two bytes go all the same", "abcd", true, QStringLiteral("ab")},
      {"only the line end", "\r\n", true, QString()},
      {"one byte", "x", false, QString()},
  };
  for (const Case& c : cases) {
    QFile f(dataPath(QStringLiteral("read.txt")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(c.bytes);
    f.close();
    // Starts as "old" so that an empty result proves the helper cleared it.
    QString back = QStringLiteral("old");
    EXPECT_EQ(Srv_Fil_Ctl(1, QStringLiteral("read.txt"), back), c.ok) << c.what;
    EXPECT_EQ(back, c.text) << c.what;
  }
  QString back = QStringLiteral("old");
  EXPECT_FALSE(Srv_Fil_Ctl(1, QStringLiteral("missing.txt"), back));
  EXPECT_TRUE(back.isEmpty());  // a failed read leaves the text empty

  // Any other mode does nothing, and nothing fails.
  for (const int mode : {0, 4}) {
    QString other = QStringLiteral("other");
    // True here means only that nothing failed: the variable and the file both stay as they were.
    EXPECT_TRUE(Srv_Fil_Ctl(mode, QStringLiteral("long.txt"), other)) << mode;
    EXPECT_EQ(other, QStringLiteral("other")) << mode;
    EXPECT_EQ(readBytes(dataPath(QStringLiteral("long.txt"))), QByteArray("ab\r\n")) << mode;
  }
}

TEST_F(TextRecordTest, WholeTextFileReadAndWrite) {
  const QString path = dataPath(QStringLiteral("w.txt"));
  ASSERT_TRUE(Srv_WAl_TFl(path, QStringLiteral("あ\r\nb")));
  // The kana takes two bytes in code page 932, the line end two and the letter one, which makes 5.
  EXPECT_EQ(readBytes(path).size(), 5);  // no line end added
  QString t;
  EXPECT_TRUE(Srv_RAl_TFl(path, t));
  EXPECT_EQ(t, QStringLiteral("あ\r\nb"));

  QFile(dataPath(QStringLiteral("empty.txt"))).open(QIODevice::WriteOnly);
  t = QStringLiteral("old");
  // An empty file is a success here, while Srv_Fil_Ctl in read mode refuses a file shorter than
  // two bytes.
  EXPECT_TRUE(Srv_RAl_TFl(dataPath(QStringLiteral("empty.txt")), t));
  EXPECT_TRUE(t.isEmpty());

  try {
    // A missing file raises an error in this helper, where Srv_Fil_Ctl just returns false.
    Srv_RAl_TFl(dataPath(QStringLiteral("missing.txt")), t);
    FAIL() << "no error";
  } catch (const vb::Error& e) {
    EXPECT_EQ(e.number(), vb::ErrFileNotFound);
  }
  vb::PlaceTrail::clear();
  EXPECT_THROW(Srv_WAl_TFl(dataPath(QStringLiteral("no/such/dir.txt")), QStringLiteral("x")), vb::Error);
  vb::PlaceTrail::clear();
}

TEST_F(TextRecordTest, WholeTextFilesAreCodePageTextAndAWriteReplacesTheOldFile) {
  const QString path = dataPath(QStringLiteral("sjis.txt"));
  // The half-width kana and its voiced mark are two characters of one byte each, and they must
  // come back as two, not merged into one.
  writeCp932(path, QStringLiteral("ｶﾞ全角\r\n"));
  QString t;
  EXPECT_TRUE(Srv_RAl_TFl(path, t));
  EXPECT_EQ(t, QStringLiteral("ｶﾞ全角\r\n"));

  writeCp932(path, QStringLiteral("a much longer old content"));
  ASSERT_TRUE(Srv_WAl_TFl(path, QStringLiteral("全")));
  QStringEncoder enc("windows-31j");
  EXPECT_EQ(readBytes(path), QByteArray(enc(QStringLiteral("全"))));
}

// The data folder's reports and the text files compared or kept as code snapshots: what stands there and is no
// file is refused by name and never waited on, and a link out of the folder is never written through.
TEST_F(TextRecordTest, TextFilesThatAreNoFileAreRefusedByNameAndNeverWrittenThrough) {
  vyxtest::HostileFolder h;
  // Srv_Fil_Ctl takes a bare name and looks in this folder, while Srv_RAl_TFl and Srv_WAl_TFl get
  // the full path, so both routes reach the same entry.
  Mod_Main::MMn_DatFd = h.folder();
  for (const vyxtest::Hostile kind : vyxtest::kHostileKinds) {
    const char* what = vyxtest::hostileName(kind);
    const QString path = h.put(kind, QStringLiteral("障害ログ.txt"));
    // Both reads run under a time limit, so one that waits on the entry fails the test instead of
    // hanging it. The result packs two answers: 2 when the whole-file read raised an error, plus 1
    // when the data folder read succeeded.
    const auto read = vyxtest::exitCodeWithin(
        [&] {
          QString t;
          const bool ok = Srv_Fil_Ctl(1, QStringLiteral("障害ログ.txt"), t);
          return (errorOf([&] { Srv_RAl_TFl(path, t); }) ? 2 : 0) + (ok ? 1 : 0);
        },
        20);
    // Exactly 2 means both reads refused the entry and exactly 1 means both accepted it; 0 or 3
    // would mean that they disagree. ASSERT stops here because the read below runs without a time
    // limit.
    ASSERT_EQ(read, std::optional<int>(vyxtest::hostileToRead(kind) ? 2 : 1)) << what;
    QString said;
    QString t;
    if (vyxtest::hostileToRead(kind)) {
      EXPECT_NE(errorOf([&] { Srv_RAl_TFl(path, t); }, &said), 0) << what;
      EXPECT_TRUE(said.contains(path)) << what << ": " << said.toStdString();
    }
    vb::PlaceTrail::clear();
    QString text = QStringLiteral("report");
    // The two writers refuse in different ways: this one returns false, the other raises an error.
    EXPECT_FALSE(Srv_Fil_Ctl(2, QStringLiteral("障害ログ.txt"), text)) << what;
    EXPECT_NE(errorOf([&] { Srv_WAl_TFl(path, text); }), 0) << what;
    vb::PlaceTrail::clear();
    // Compared after both write attempts, so a write that reported failure but still reached the
    // outside file is caught too.
    EXPECT_EQ(h.outsideNow(), vyxtest::HostileFolder::outsideBytes()) << what;
  }
}

TEST_F(TextRecordTest, CollectionHelpersAddOnlyNewKeys) {
  FoldedCollection col;
  EXPECT_FALSE(Add_Col_Itm(col, QString()));
  EXPECT_TRUE(Add_Col_Itm(col, QStringLiteral("Main")));
  EXPECT_EQ(col.items.value(QStringLiteral("main")), QStringLiteral("Main"));  // no item: the key itself
  // Add_Col_Itm looks the key up first, and MMn_ErrNo keeps the outcome of that lookup: not zero
  // when the key was absent, even though the add succeeded, and 0 when it was already there.
  EXPECT_NE(Mod_Main::MMn_ErrNo, 0);
  EXPECT_FALSE(Add_Col_Itm(col, QStringLiteral("MAIN"), QStringLiteral("other")));
  EXPECT_EQ(Mod_Main::MMn_ErrNo, 0);
  // The refused add must leave the first value in place, not replace it with "other".
  EXPECT_EQ(col.items.value(QStringLiteral("main")), QStringLiteral("Main"));

  QString got;
  EXPECT_TRUE(Chk_Col_Key(&col, QStringLiteral("mAiN"), &got));
  EXPECT_EQ(got, QStringLiteral("Main"));
  EXPECT_FALSE(Chk_Col_Key(&col, QStringLiteral("none"), &got));
  EXPECT_NE(Mod_Main::MMn_ErrNo, 0);
  // Without an item pointer nothing tells the compiler the item type, so it is spelled out. The
  // extra parentheses keep the comma between the template arguments from splitting the macro's
  // arguments.
  EXPECT_TRUE((Chk_Col_Key<FoldedCollection, QString>(&col, QStringLiteral("MAIN"))));  // no item asked for
  const FoldedCollection* none = nullptr;
  // A null collection counts as one without the key; it is not an error.
  EXPECT_FALSE(Chk_Col_Key(none, QStringLiteral("Main"), &got));

  FoldedCollection dic;
  EXPECT_TRUE(Add_Dic_Itm(dic, QStringLiteral("k"), QStringLiteral("+")));
  EXPECT_FALSE(Add_Dic_Itm(dic, QStringLiteral("k"), QStringLiteral("-")));
  EXPECT_FALSE(Add_Dic_Itm(dic, QString(), QStringLiteral("-")));
}

TEST_F(TextRecordTest, CollectionHelpersOnTheRunTimeContainers) {
  vb::KeyedCollection<QString> col;
  EXPECT_TRUE(Add_Col_Itm(col, QStringLiteral("Form1"), QStringLiteral("item")));
  // This collection ignores case in keys, so FORM1 meets Form1 and is refused. The dictionary
  // below takes Dim and DIM as two keys.
  EXPECT_FALSE(Add_Col_Itm(col, QStringLiteral("FORM1")));
  EXPECT_EQ(col.Count(), 1);
  QString got;
  EXPECT_TRUE(Chk_Col_Key(&col, QStringLiteral("form1"), &got));
  EXPECT_EQ(got, QStringLiteral("item"));

  vb::Dictionary<QString> exact;  // binary compare: case matters
  EXPECT_TRUE(Add_Dic_Itm(exact, QStringLiteral("Dim"), QStringLiteral("+")));
  EXPECT_TRUE(Add_Dic_Itm(exact, QStringLiteral("DIM"), QStringLiteral("+")));
  EXPECT_FALSE(Add_Dic_Itm(exact, QStringLiteral("Dim"), QStringLiteral("-")));
  EXPECT_EQ(exact.Count(), 2);
}

TEST_F(TextRecordTest, ValueTests) {
  // Both bounds belong to the range: 5 and 9 are inside 5 to 9, and 10 is out.
  EXPECT_TRUE(Rn(5, 5, 9));
  EXPECT_TRUE(Rn(9, 5, 9));
  EXPECT_FALSE(Rn(10, 5, 9));
  // Ix gives the place of the first match, counted from 1: 3 stands second and third in the list,
  // so the result is 2. No match gives 0.
  EXPECT_EQ(Ix(3, 1, 3, 3), 2);
  EXPECT_EQ(Ix(QStringLiteral("b"), "a", "B", "b"), 3);
  EXPECT_EQ(Ix(7, 1, 2), 0);
  EXPECT_TRUE(Eq(81, 3, 5, 81, 82));
  // Text is compared with regard to case, as in Ix above, where "b" passes over "B" and matches at
  // place 3.
  EXPECT_FALSE(Eq(QStringLiteral("Frm_List"), "frm_list"));
  EXPECT_TRUE(Eq(2.0, 1, 2));
}

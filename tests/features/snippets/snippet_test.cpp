// Snippets: reading a snippet file, the folder test, the options file, the expansion of a template in every
// placement mode, and the picker over a folder tree: levels, breadcrumb, parameters, insertion, options first.
#include "snippets_fixture.h"

#include "features/snippets/frm_insert.h"
#include "features/snippets/frm_sniopt.h"
#include "features/snippets/frm_snippet.h"
#include "features/snippets/frm_state.h"
#include "features/snippets/snp_file.h"
#include "features/snippets/snp_insert.h"
#include "features/snippets/snp_util.h"
#include "platform/access/access_application.h"
#include "platform/forms/basic_controls.h"
#include "platform/forms/picture_box.h"
#include "platform/forms/tree_view.h"
#include "platform/scripting/vb_error.h"
#include "platform/scripting/vb_string.h"
#include "platform/vbe/change_notifier.h"
#include "platform/win32/clipboard.h"
#include "platform/win32/input_state.h"
#include "platform/win32/system_info.h"
#include "platform/win32/timers.h"
#include "platform/win32/window_registry.h"

#include "support/desktop_stacking.h"
#include "support/error_of.h"
#include "support/folder_copy.h"
#include "support/framed_form.h"
#include "support/hostile_folder.h"
#include "support/in_event_loop.h"
#include "support/module_room.h"
#include "support/run_within.h"

#include <QFile>
#include <QFontMetrics>
#include <QInputMethodEvent>
#include <QLocale>
#include <QPointer>
#include <QScopeGuard>
#include <QScrollBar>
#include <QSet>
#include <QStyleOptionViewItem>
#include <QTest>
#include <QTreeView>

#include <algorithm>
#include <cmath>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace snptest {
namespace {

using Mod_Snp::SnpCtx;
using Mod_Snp::SnpMode;
using Mod_Snp::SnpRec;
using vb::forms::Forms;

void writeFile(const QString& path, const QByteArray& bytes) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(bytes);
}

QByteArray snippetText(const char* title, const char* code, const char* descr = "") {
  return QByteArray("<CodeSnippet><Header><Title>") + title + "</Title><Description>" + descr +
         "</Description></Header><Code><![CDATA[" + code + "]]></Code></CodeSnippet>";
}

TEST(SnpFile, RecordsAreFoundByTheirMarkersAndTokensCollectedOnce) {
  SnpRec r = Mod_Snp::Get_Snp_Rec(QStringLiteral(
      "<Title>T <@?a></Title><Description>D</Description><![CDATA[x = <@?b> + <@?a>\r\n<@?c\r\nd> <@?e]]>"));
  EXPECT_EQ(r.Title, QStringLiteral("T <@?a>"));
  EXPECT_EQ(r.Descr, QStringLiteral("D"));
  EXPECT_EQ(r.KeyCt, 4);  // a in the title, b, c across lines, and "<@?e]]>" runs to the next ">"
  EXPECT_EQ(r.KeyWd[0], QStringLiteral("<@?a>"));
  EXPECT_EQ(r.KeyWd[2], QStringLiteral("<@?c\r\nd>"));
  EXPECT_EQ(Mod_Snp::Get_Key_Nam(r.KeyWd[1]), QStringLiteral("b"));

  QString many = QStringLiteral("<![CDATA[");
  for (int i = 1; i <= 11; ++i) many += QStringLiteral("<@?p%1> ").arg(i);
  r = Mod_Snp::Get_Snp_Rec(many + QStringLiteral("]]>"));
  EXPECT_EQ(r.KeyCt, 10);  // the eleventh stays text
  EXPECT_TRUE(Mod_Snp::Get_Snp_Rec(QStringLiteral("<@?open no close")).KeyCt == 0);
  r = Mod_Snp::Get_Snp_Rec(QStringLiteral("<Title></Title><Description>only"));
  EXPECT_TRUE(r.Title.isEmpty() && r.Descr.isEmpty() && r.Code.isEmpty());
  EXPECT_EQ(Mod_Snp::Get_Snp_Nam(r, QStringLiteral("a.snippet.SNIPPET")), QStringLiteral("a"));
}

TEST(SnpFile, FolderTestWantsTheExactExtensionAtAnyDepth) {
  QTemporaryDir dir;
  const QString root = dir.path();
  EXPECT_FALSE(Mod_Snp::Chk_Snp_Fil(root + QStringLiteral("/missing")));
  writeFile(root + QStringLiteral("/caps/A.SNIPPET"), "x");
  EXPECT_FALSE(Mod_Snp::Chk_Snp_Fil(root));
  writeFile(root + QStringLiteral("/deep/er/b.snippet"), "x");
  EXPECT_TRUE(Mod_Snp::Chk_Snp_Fil(root));
  EXPECT_FALSE(Mod_Snp::Chk_Snp_Fil(root + QStringLiteral("/caps")));
  EXPECT_TRUE(Mod_Snp::Chk_Snp_Ext(QStringLiteral("A.SNIPPET"), true));
}

// Hidden entries (their names start with a dot) are not listed in a level, so they make no folder one of snippets.
TEST(SnpFile, FolderTestPassesOverHiddenEntriesAsTheListingDoes) {
  struct Case {
    const char* name;
    const char* file;  // below the folder
    bool found;
  };
  const Case cases[] = {
      {"only a hidden snippet file", ".draft.snippet", false},
      {"a snippet file in a hidden folder only", ".old/a.snippet", false},
      {"a snippet below a folder beside a hidden one", "sub/a.snippet", true},
  };
  for (const Case& c : cases) {
    QTemporaryDir dir;
    writeFile(dir.path() + u'/' + QString::fromUtf8(c.file), "x");
    if (c.found) writeFile(dir.path() + QStringLiteral("/.git/b.snippet"), "x");
    EXPECT_EQ(Mod_Snp::Chk_Snp_Fil(dir.path()), c.found) << c.name;
  }
}

// An options file that is empty, or only a line break, holds no field: every option stays as it was, as for a
// missing field.
TEST(SnpFile, AnEmptyOptionsFileLeavesEveryOptionAsItWas) {
  for (const char* text : {"", "\r\n", "\r\n\r\n"}) {
    Mod_Main::reset();
    Mod_Main::MMn_SnpUs = QStringLiteral("Sato");
    Mod_Main::MMn_SnpCo = QStringLiteral("ACME");
    Mod_Main::MMn_SnpFd = QStringLiteral("/snip");
    Mod_Main::MMn_SnpId = QStringLiteral("1");
    Mod_Snp::Set_Snp_Opt(QString::fromLatin1(text));
    EXPECT_EQ(Mod_Main::MMn_SnpUs, QStringLiteral("Sato")) << QByteArray(text).toHex().constData();
    EXPECT_EQ(Mod_Main::MMn_SnpCo, QStringLiteral("ACME"));
    EXPECT_EQ(Mod_Main::MMn_SnpFd, QStringLiteral("/snip"));
    EXPECT_EQ(Mod_Main::MMn_SnpId, QStringLiteral("1"));
  }
  Mod_Main::reset();
}

TEST(SnpFile, FolderTestWalksEachRealFolderOnceWhateverLinksItHolds) {
  const struct {
    const char* name;
    QStringList links;  // "link=target", relative to the snippet folder
    const char* snippet;
    bool found;
  } cases[] = {
      {"two links to the folder itself, no snippet", {"a=.", "b=."}, nullptr, false},
      {"three links to the folder itself, a snippet below", {"a=.", "b=.", "c=."}, "sub/x/y.snippet", true},
      {"links back up from a sub-folder", {"sub/up=..", "sub/top=../sub"}, nullptr, false},
      {"a link to a folder outside that holds a snippet", {"a=.", "b=.", "out=../outside"}, "../outside/o.snippet", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QTemporaryDir dir;
    const QString root = dir.path() + QStringLiteral("/Snippets");
    QDir().mkpath(root + QStringLiteral("/sub"));
    QDir().mkpath(dir.path() + QStringLiteral("/outside"));
    if (c.snippet) writeFile(root + u'/' + QString::fromUtf8(c.snippet), "x");
    for (const QString& l : c.links) {
      const QString link = root + u'/' + l.section(u'=', 0, 0);
      ASSERT_EQ(symlink(QFile::encodeName(l.section(u'=', 1)).constData(), QFile::encodeName(link).constData()), 0);
    }
    // In a child process: before, the walk went round the links for ever.
    EXPECT_EQ(vyxtest::exitCodeWithin([&] { return Mod_Snp::Chk_Snp_Fil(root) ? 1 : 0; }, 20),
              std::optional<int>(c.found ? 1 : 0));
  }
}

// One walk below a folder looks into each real folder once and no deeper than its bound: 1,500 nested empty
// folders are looked into down to the bound, and 200 folders that each hold 50 links to others are each looked
// into once, every one found to lead to the one snippet among them.
TEST(SnpFile, TheWalkBelowAFolderLooksIntoEachRealFolderOnceAndNoDeeperThanItsBound) {
  QTemporaryDir dir;
  const QByteArray nested = QFile::encodeName(dir.path() + QStringLiteral("/nested"));
  ASSERT_EQ(::mkdir(nested.constData(), 0777), 0);
  {
    int at = ::open(nested.constData(), O_RDONLY | O_DIRECTORY);
    for (int i = 0; i < 1500 && at >= 0; ++i) {
      ::mkdirat(at, "d", 0777);
      const int inner = ::openat(at, "d", O_RDONLY | O_DIRECTORY);
      ::close(at);
      at = inner;
    }
    ASSERT_GE(at, 0);
    ::close(at);
  }
  const QString linked = dir.path() + QStringLiteral("/linked");
  for (int i = 0; i < 200; ++i) QDir().mkpath(linked + QStringLiteral("/f%1").arg(i, 3, 10, QLatin1Char('0')));
  for (int i = 0; i < 200; ++i) {
    for (int k = 0; k < 50; ++k) {
      const QByteArray to = QStringLiteral("../f%1").arg((i + 1 + k) % 200, 3, 10, QLatin1Char('0')).toLatin1();
      const QString link = linked + QStringLiteral("/f%1/l%2").arg(i, 3, 10, QLatin1Char('0')).arg(k);
      ASSERT_EQ(::symlink(to.constData(), QFile::encodeName(link).constData()), 0);
    }
  }
  QStringList all;
  for (int i = 0; i < 200; ++i) all << QStringLiteral("f%1").arg(i, 3, 10, QLatin1Char('0'));
  struct Case {
    const char* name;
    QString folder;
    const char* snippet;  // below the folder, or none
    bool found;
    QStringList subFolders;
    int folders;
    bool bounded;
  } cases[] = {
      {"1,500 nested empty folders", QFile::decodeName(nested), nullptr, false, {}, Mod_Snp::kMaxSnpDepth + 1, true},
      {"200 folders of 50 links each, no snippet", linked, nullptr, false, {}, 201, false},
      {"200 folders of 50 links each, one snippet", linked, "f150/x.snippet", true, all, 201, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.snippet) writeFile(c.folder + u'/' + QString::fromUtf8(c.snippet), "x");
    const Mod_Snp::SnpFolderWalk walk = Mod_Snp::Get_Snp_Fdr(c.folder);
    EXPECT_EQ(walk.found, c.found);
    EXPECT_EQ(walk.subFolders, c.subFolders);
    EXPECT_EQ(walk.folders, c.folders);
    EXPECT_EQ(walk.bounded, c.bounded);
    EXPECT_EQ(Mod_Snp::Chk_Snp_Fil(c.folder), c.found);
  }
}

TEST(SnpFile, OptionsAreReadByTheirFieldsAndWrittenAsOneLine) {
  Mod_Main::reset();
  Mod_Snp::Set_Snp_Opt(QStringLiteral(" Sato \t ACME\r\n\t/snip \t 1\textra"));
  // The two lines run together: the first line's last field and the second's first are one.
  EXPECT_EQ(Mod_Main::MMn_SnpUs, QStringLiteral("Sato"));
  EXPECT_EQ(Mod_Main::MMn_SnpCo, QStringLiteral("ACME"));
  EXPECT_EQ(Mod_Main::MMn_SnpFd, QStringLiteral("/snip"));
  EXPECT_EQ(Mod_Main::MMn_SnpId, QStringLiteral(" 1"));  // the flag is not trimmed
  Mod_Snp::Set_Snp_Opt(QStringLiteral("Kato"));
  EXPECT_EQ(Mod_Main::MMn_SnpUs, QStringLiteral("Kato"));
  EXPECT_EQ(Mod_Main::MMn_SnpCo, QStringLiteral("ACME"));  // missing fields keep their values

  QTemporaryDir dir;
  Mod_Main::MMn_DatFd = dir.path();
  ASSERT_TRUE(Mod_Snp::Sav_Snp_Opt());
  QFile f(Mod_Snp::Snp_Opt_Path());
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(vb::FromCp932(f.readAll()), QStringLiteral("Kato\tACME\t/snip\t 1\r\n"));
  Mod_Main::reset();
}

// The options come back from their file as they were registered, whatever characters the names and the folder
// hold: a line that code page 932 holds whole is written in it, as every reader of the file reads it; one it
// cannot hold is written in UTF-8 after its byte-order mark, never with "?" for the characters it lacks.
TEST(SnpFile, OptionsOutsideTheCodePageComeBackWhole) {
  struct Case {
    const char* what;
    QString user, company, folder;
    bool ansi;  // written in code page 932
  };
  const Case cases[] = {
      {"Japanese names", QStringLiteral("佐藤"), QStringLiteral("株式会社ＡＣＭＥ"), QStringLiteral("/home/u/スニペット"),
       true},
      {"a folder outside the code page", QStringLiteral("佐藤"), QStringLiteral("ACME"),
       QStringLiteral("/home/u/Café/snippets"), false},
      {"a user name outside the code page", QStringLiteral("Jürgen"), QStringLiteral("ACME"),
       QStringLiteral("/snip"), false},
      {"a character beyond the first plane", QStringLiteral("Sato"), QStringLiteral("ACME"),
       QStringLiteral("/snip/\U0001F600"), false},
  };
  QTemporaryDir dir;
  for (const Case& c : cases) {
    Mod_Main::reset();
    Mod_Main::MMn_DatFd = dir.path();
    Mod_Main::MMn_SnpUs = c.user;
    Mod_Main::MMn_SnpCo = c.company;
    Mod_Main::MMn_SnpFd = c.folder;
    Mod_Main::MMn_SnpId = QStringLiteral("1");
    ASSERT_TRUE(Mod_Snp::Sav_Snp_Opt()) << c.what;
    QFile f(Mod_Snp::Snp_Opt_Path());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << c.what;
    const QByteArray bytes = f.readAll();
    const QString line = c.user + u'\t' + c.company + u'\t' + c.folder + QStringLiteral("\t1\r\n");
    EXPECT_EQ(bytes, c.ansi ? vb::ToCp932(line) : QByteArray("\xEF\xBB\xBF") + line.toUtf8()) << c.what;
    Mod_Main::MMn_SnpUs = Mod_Main::MMn_SnpCo = Mod_Main::MMn_SnpFd = Mod_Main::MMn_SnpId = QString();
    Mod_Snp::Lod_Snp_Opt();
    EXPECT_EQ(Mod_Main::MMn_SnpUs, c.user) << c.what;
    EXPECT_EQ(Mod_Main::MMn_SnpCo, c.company) << c.what;
    EXPECT_EQ(Mod_Main::MMn_SnpFd, c.folder) << c.what;
    EXPECT_EQ(Mod_Main::MMn_SnpId, QStringLiteral("1")) << c.what;
  }
  Mod_Main::reset();
}

// A snippet file or the options file that is no file (a device, a pipe, a folder, a link loop) is refused with a
// message naming it, never waited on; the options are never written through a link out of the data folder.
TEST(SnpFile, SnippetsAndOptionsThatAreNoFileAreRefusedByNameAndNeverWrittenThrough) {
  Mod_Main::reset();
  vyxtest::HostileFolder h;
  Mod_Main::MMn_DatFd = h.folder();
  for (const vyxtest::Hostile kind : vyxtest::kHostileKinds) {
    const char* what = vyxtest::hostileName(kind);
    const QString path = h.put(kind, QStringLiteral("挨拶.snippet"));
    const auto read =
        vyxtest::exitCodeWithin([&] { return errorOf([&] { Mod_Snp::Get_CodeItem(path); }) == 0 ? 0 : 1; }, 20);
    ASSERT_EQ(read, std::optional<int>(vyxtest::hostileToRead(kind) ? 1 : 0)) << what;
    if (vyxtest::hostileToRead(kind)) {
      QString said;
      EXPECT_EQ(errorOf([&] { Mod_Snp::Get_CodeItem(path); }, &said), vb::ErrSoftMessage) << what;
      EXPECT_TRUE(said.contains(path)) << what << ": " << said.toStdString();
    }
    h.put(kind, QStringLiteral("DA-Snp.txt"));
    Mod_Main::MMn_SnpUs = QStringLiteral("Sato");
    EXPECT_FALSE(Mod_Snp::Sav_Snp_Opt()) << what;
    EXPECT_EQ(h.outsideNow(), vyxtest::HostileFolder::outsideBytes()) << what;
  }
  Mod_Main::reset();
}

SnpRec rec(const QString& code, const QStringList& tokens = {}) {
  SnpRec r;
  r.Code = code;
  for (const QString& t : tokens) r.KeyWd[size_t(r.KeyCt++)] = t;
  return r;
}

TEST(SnpInsert, TemplatesExpandInTheirPlacementModes) {
  SnpCtx base;
  base.date = QStringLiteral("2026/05/20");
  base.member = QStringLiteral("Main");
  base.module = QStringLiteral("Module1");
  base.selected = {QStringLiteral("        a = 1"), QStringLiteral("            b = 2")};
  struct Case {
    const char* name;
    QString code;
    QStringList args;
    bool returns;
    bool fix;
    QString want;
    SnpMode mode;
  };
  const QString cr = QStringLiteral("\r\n");
  const Case cases[] = {
      {"no arguments drop both argument lines", "' <@FIRST ARGUMENT>\r\n' <@AFTER ARGUMENT>\r\nx\r\n", {}, false, false,
       "x", SnpMode::Plain},
      {"one argument keeps the first line", "' <@FIRST ARGUMENT>\r\n' <@AFTER ARGUMENT>\r\nx", {"a"}, false, false,
       "' a\r\nx", SnpMode::Plain},
      {"three arguments repeat the after line", "' <@FIRST ARGUMENT>\r\n' <@AFTER ARGUMENT>\r\nx", {"a", "b", "c"},
       false, false, "' a\r\n' b\r\n' c\r\nx", SnpMode::Plain},
      {"a Sub drops the return line", "v<@RETURN VALUE>\r\ny", {}, false, false, "y", SnpMode::Plain},
      {"a Function keeps it", "v<@RETURN VALUE>\r\ny", {}, true, false, "v\r\ny", SnpMode::Plain},
      {"placeholders", "<@MODULE NAME>.<@PROCEDURE NAME> <@GETDATE>", {}, false, false, "Module1.Main 2026/05/20",
       SnpMode::Plain},
      {"outside with indentation", "If x Then\r\n<@INSERT OUTSIDE>\r\nEnd If\r\n", {}, false, true,
       "        If x Then\r\n        a = 1\r\n            b = 2\r\n        End If", SnpMode::Outside},
      {"outside without", "If x Then\r\n  <@INSERT OUTSIDE>\r\nEnd If", {}, false, false,
       "If x Then\r\n        a = 1\r\n            b = 2\r\nEnd If", SnpMode::Outside},
      {"comment out", "'old:\r\n<@COMMENT OUT>\r\nnew", {}, false, false,
       "'old:\r\n        'a = 1\r\n        '    b = 2\r\nnew", SnpMode::CommentOut},
      {"upperside", "<@INSERT UPPERSIDE>\r\ntop\r\n", {}, false, false, "top", SnpMode::Upperside},
      {"a lone line break stays", "\r\n", {}, false, false, "\r\n", SnpMode::Plain},
  };
  for (const Case& c : cases) {
    SnpCtx ctx = base;
    ctx.args = c.args;
    ctx.returnsValue = c.returns;
    ctx.indentFlag = c.fix ? QStringLiteral("1") : QStringLiteral("0");
    const auto out = Mod_Snp::Edt_Snp_Cod(rec(c.code), ctx);
    EXPECT_EQ(out.text, c.want) << c.name;
    EXPECT_EQ(out.mode, c.mode) << c.name;
  }
  // An empty selected line puts every apostrophe in column 1.
  SnpCtx ctx = base;
  ctx.selected = {QStringLiteral("    a"), QString()};
  EXPECT_EQ(Mod_Snp::Edt_Snp_Cod(rec(QStringLiteral("<@COMMENT OUT>")), ctx).text, QStringLiteral("'    a\r\n'"));
  Q_UNUSED(cr);
}

TEST(SnpInsert, AValueHoldingAKeywordActsAsOne) {
  // The mode is chosen after the values are in: a parameter holding a position keyword places the snippet, and a
  // value holding a later parameter's token is filled in by it.
  SnpCtx ctx;
  ctx.selected = {QStringLiteral("keep me")};
  ctx.values = {QStringLiteral(" <@INSERT OUTSIDE> "), QStringLiteral("<@?a>")};
  const auto out = Mod_Snp::Edt_Snp_Cod(rec(QStringLiteral("x = \"<@?a>\" & <@?b>\r\nEnd"), {"<@?a>", "<@?b>"}), ctx);
  EXPECT_EQ(out.mode, SnpMode::Outside);
  EXPECT_EQ(out.text, QStringLiteral("keep me\r\nEnd"));
  ctx.values = {QStringLiteral("<@?b>"), QStringLiteral("2")};
  EXPECT_EQ(Mod_Snp::Edt_Snp_Cod(rec(QStringLiteral("f <@?a>, <@?b>"), {"<@?a>", "<@?b>"}), ctx).text,
            QStringLiteral("f 2, 2"));
  // A placeholder in the member's key is read by the keyword step after it.
  ctx.member = QStringLiteral("<@COMMENT OUT>");
  const auto commented = Mod_Snp::Edt_Snp_Cod(rec(QStringLiteral("' <@PROCEDURE NAME>")), ctx);
  EXPECT_EQ(commented.mode, SnpMode::CommentOut);
  EXPECT_EQ(commented.text, QStringLiteral("'keep me"));
  EXPECT_EQ(Mod_Snp::Get_Val_Lin(QStringLiteral("a\r\nb K c\r\nd"), QStringLiteral("K")), QStringLiteral("b K c\r\n"));
  EXPECT_EQ(Mod_Snp::Get_Val_Lin(QStringLiteral("a\r\nK"), QStringLiteral("K")), QStringLiteral("K"));
}

// The code may grow up to the largest module the loader reads back, counted in characters, and not one character
// further, whichever step would grow it: a parameter, a placeholder, the argument lines or the selected lines.
TEST(SnpInsert, TheCodeGrowsUpToTheLargestModuleAndNoFurther) {
  const qint64 limit = qint64(64) << 20;
  const int wide = 8192;  // wide × wide is the limit
  ASSERT_EQ(qint64(wide) * wide, limit);
  struct Case {
    const char* name;
    int last;  // the length of the last value
    bool refused;
  } cases[] = {{"exactly at the limit", wide, false}, {"one character past it", wide + 1, true}};
  for (const Case& c : cases) {
    SnpCtx ctx;
    ctx.values = {QStringLiteral("<@?b>").repeated(wide), QString(c.last, u'x')};
    const auto out = Mod_Snp::Edt_Snp_Cod(rec(QStringLiteral("<@?a>"), {"<@?a>", "<@?b>"}), ctx);
    EXPECT_EQ(out.tooLarge, c.refused) << c.name;
    EXPECT_EQ(out.text.size(), c.refused ? 0 : limit) << c.name;
  }
  // Every other step that can grow the code is bounded the same way.
  const QString big = QString(int(limit / 4), u'x');
  SnpCtx ctx;
  ctx.member = big;
  EXPECT_TRUE(Mod_Snp::Edt_Snp_Cod(rec(QStringLiteral("<@PROCEDURE NAME>").repeated(5)), ctx).tooLarge);
  ctx = SnpCtx();
  ctx.args = {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("d"), QStringLiteral("e"),
              QStringLiteral("f")};
  ctx.values = {big};
  EXPECT_TRUE(Mod_Snp::Edt_Snp_Cod(rec(QStringLiteral("<@AFTER ARGUMENT><@?v>"), {"<@?v>"}), ctx).tooLarge);
  ctx = SnpCtx();
  ctx.selected = {big};
  ctx.values = {QStringLiteral("<@INSERT OUTSIDE>\r\n").repeated(5)};
  EXPECT_TRUE(Mod_Snp::Edt_Snp_Cod(rec(QStringLiteral("<@?v>"), {"<@?v>"}), ctx).tooLarge);
  ctx.selected = {QString(9000, u' ') + u'x'};
  ctx.indentFlag = QStringLiteral("1");
  ctx.values = {QStringLiteral("y\r\n").repeated(8000)};
  EXPECT_TRUE(Mod_Snp::Edt_Snp_Cod(rec(QStringLiteral("<@COMMENT OUT>\r\n<@?v>"), {"<@?v>"}), ctx).tooLarge)
      << "each line indented to the selection's indentation";
}

TEST(SnpPicker, ThePickerStaysInsideTheWorkArea) {
  const QRect work(0, 0, 1000, 800);
  EXPECT_EQ(Frm_Snippet::Get_Snp_Pos({100, 100}, {200, 100}, work), QPoint(118, 148));
  EXPECT_EQ(Frm_Snippet::Get_Snp_Pos({900, 780}, {200, 100}, work), QPoint(800, 700));
  EXPECT_EQ(Frm_Snippet::Get_Snp_Pos({900, 780}, {1200, 900}, work), QPoint(0, 0));
}

class PickerTest : public SnippetsTest {
 public:
  void SetUp() override {
    SnippetsTest::SetUp();
    root = dir.path() + QStringLiteral("/Snippets");
    writeFile(root + QStringLiteral("/Loops/For.snippet"),
              snippetText("For <@?var>", "For <@?var> = 1 To <@?last>\r\n<@INSERT OUTSIDE>\r\nNext\r\n", "a loop"));
    writeFile(root + QStringLiteral("/Loops/Inner/Do.snippet"), snippetText("Do", "Do\r\nLoop\r\n"));
    writeFile(root + QStringLiteral("/Empty/readme.txt"), "x");
    writeFile(root + QStringLiteral("/Header.snippet"), snippetText("", "' <@PROCEDURE NAME> by <@USER NAME>\r\n"));
    vb::forms::setModalRunner([this](vb::forms::Form& f) {
      dialogs << f.Name();
      if (dialogAnswer) dialogAnswer(f);
    });
  }
  void options(const QString& folder) {
    writeFile(Mod_Main::MMn_DatFd + QStringLiteral("/DA-Snp.txt"),
              vb::ToCp932(QStringLiteral("Sato\tACME\t") + folder + QStringLiteral("\t1\r\n")));
  }
  Frm_Snippet* openPicker() {
    Forms::Get(QStringLiteral("Frm_Snippet")).Show();
    if (auto* p = dynamic_cast<Frm_Snippet*>(Forms::Find(QStringLiteral("Frm_Snippet")))) p->Activate();
    return dynamic_cast<Frm_Snippet*>(Forms::Find(QStringLiteral("Frm_Snippet")));
  }
  static QStringList nodes(Frm_Snippet& p) {
    QStringList out;
    for (int i = 1; i <= p.list().Nodes().Count(); ++i) out << p.list().Nodes().Item(i).Text();
    return out;
  }
  static void click(Frm_Snippet& p, const QString& key) {
    vb::forms::Node& n = p.list().Nodes().Item(key);
    n.setSelected(true);
    p.list().NodeClick(n);  // through the window's own handler of the list's event
  }
  // The IDE's main window over a screen of 1000 × 700 pixels and Module1's code window in it, at (10, 60), with the
  // caret on line 6 at the given point of the window and the focus.
  win32::HWND codeWindowWithCaret(const QPoint& at) {
    auto& reg = win32::WindowRegistry::instance();
    win32::SystemInfo::setScreen(QRect(0, 0, 1000, 700), QRect(0, 0, 1000, 700));
    Mod_Main::MMn_VBIWH = reg.registerWindow(win32::WindowSpec{
        QStringLiteral("wndclass_desked_gsk"), QStringLiteral("Microsoft Visual Basic for Applications"), 0, 0,
        win32::WS_VISIBLE | win32::WS_CAPTION, 0, QRect(0, 0, 1000, 700)});
    caret(6);
    const QString caption = code()->CodePane()->Window()->Caption();
    const win32::HWND window =
        reg.registerWindow(win32::WindowSpec{QStringLiteral("VbaWindow"), caption,
                                             Mod_Main::MMn_VBIWH, 0, win32::WS_VISIBLE, 0, QRect(10, 60, 980, 620)});
    reg.setFocusWindow(window);
    reg.setCaret(window, at);
    return window;
  }
  QString root;
  QStringList dialogs;
  std::function<void(vb::forms::Form&)> dialogAnswer;
};

TEST_F(PickerTest, LevelsOpenAndCloseThroughTheBreadcrumb) {
  options(root);
  Frm_Snippet* p = openPicker();
  ASSERT_TRUE(p);
  EXPECT_TRUE(dialogs.isEmpty());
  EXPECT_EQ(nodes(*p), (QStringList{QStringLiteral("Loops"), QStringLiteral("Header")}));  // folders first
  EXPECT_EQ(p->crumb(0).Caption(), QStringLiteral("Snippets"));
  click(*p, QStringLiteral("FLoops"));
  EXPECT_EQ(p->levels().size(), 2);
  EXPECT_EQ(nodes(*p), (QStringList{QStringLiteral("Inner"), QStringLiteral("For <@?var>")}));
  EXPECT_TRUE(p->crumbBox(1).Visible());
  EXPECT_FALSE(p->crumbBox(1).Enabled());  // the current level takes no clicks
  EXPECT_GT(p->crumbBox(1).Left(), p->crumbBox(0).Left());
  // Arrow keys only select a folder; Left goes back and the folder left from is selected again.
  int down = 40;
  p->FTv_List_KeyDown(down, 0);
  click(*p, QStringLiteral("FInner"));
  EXPECT_EQ(p->levels().size(), 2);
  int left = 37;
  p->FTv_List_KeyDown(left, 0);
  EXPECT_EQ(p->levels().size(), 1);
  ASSERT_TRUE(p->list().SelectedItem());
  EXPECT_EQ(p->list().SelectedItem()->Key(), QStringLiteral("FLoops"));
  p->FTv_List_KeyDown(left, 0);  // at the snippet folder's own level nothing happens
  EXPECT_EQ(p->levels().size(), 1);
}

// A folder removed while the picker shows it is a failure the programmer is told of (the failure report), never
// a level shown again as an empty list; the same for the snippet folder itself when a level is shown again.
// The current level's box takes no clicks, yet its caption reads white on blue, and an earlier level's blue on
// light cyan: the box being disabled does not grey the label it holds.
TEST_F(PickerTest, BreadcrumbCaptionsKeepTheirColours) {
  options(root);
  Frm_Snippet* p = openPicker();
  ASSERT_TRUE(p);
  click(*p, QStringLiteral("FLoops"));
  ASSERT_EQ(p->levels().size(), 2);
  // Pixels of the box near the caption's colour (the glyphs' edges are blended into the box's colour).
  const auto count = [](const vb::forms::Control& box, QColor text) {
    const QImage shot = box.widget()->grab().toImage();
    int n = 0;
    for (int y = 0; y < shot.height(); ++y)
      for (int x = 0; x < shot.width(); ++x) {
        const QColor c = shot.pixelColor(x, y);
        n += std::abs(c.red() - text.red()) < 48 && std::abs(c.green() - text.green()) < 48 &&
             std::abs(c.blue() - text.blue()) < 48;
      }
    return n;
  };
  EXPECT_FALSE(p->crumbBox(1).Enabled());
  EXPECT_GT(count(p->crumbBox(1), QColor(255, 255, 255)), 0);  // current: white on blue
  EXPECT_TRUE(p->crumbBox(0).Enabled());
  EXPECT_GT(count(p->crumbBox(0), QColor(0, 0, 255)), 0);  // earlier: blue on light cyan
}

TEST_F(PickerTest, AFolderRemovedWhileThePickerIsOpenIsReported) {
  struct Case {
    const char* name;
    const char* removed;  // under the snippet folder ("" = the snippet folder itself)
    const char* opened;   // the node clicked afterwards ("" = the breadcrumb back to the first level)
  };
  for (const Case& c : {Case{"a sub-folder opened after its removal", "/Loops", "FLoops"},
                        Case{"the snippet folder shown again by the breadcrumb", "", ""}}) {
    options(root);
    Frm_Snippet* p = openPicker();
    ASSERT_TRUE(p) << c.name;
    if (!*c.removed) click(*p, QStringLiteral("FLoops"));
    ASSERT_TRUE(QDir(root + QLatin1String(c.removed)).removeRecursively()) << c.name;
    messages.clear();
    inEventLoop([&] {
      if (*c.opened)
        click(*p, QLatin1String(c.opened));
      else
        p->crumb(0).Click();
    });
    ASSERT_EQ(messages.size(), 1u) << c.name;
    EXPECT_TRUE(messages.front().text.startsWith(QStringLiteral("要求された処理を実行することができませんでした。")))
        << c.name;
    Forms::Unload(QStringLiteral("Frm_Snippet"));  // as the failure report does with every window
    flush();
    writeFile(root + QStringLiteral("/Loops/Inner/Do.snippet"), snippetText("Do", "Do\r\nLoop\r\n"));
  }
}

// A snippet file that cannot be read (a device under its name, a pipe, a link loop) is named and left out; the
// level's other snippets stay listed and are inserted by the keys as ever.
TEST_F(PickerTest, ASnippetThatCannotBeReadIsNamedAndTheOthersStay) {
  struct Case {
    vyxtest::Hostile kind;
    bool named;  // a pipe and a link loop are no files of the listing: passed over without a word
  };
  vyxtest::HostileFolder h;
  vyxtest::copyFolder(root, h.folder());
  root = h.folder();
  for (const Case& c : {Case{vyxtest::Hostile::LinkToDevZero, true}, Case{vyxtest::Hostile::Fifo, false},
                        Case{vyxtest::Hostile::LinkLoop, false}}) {
    const char* what = vyxtest::hostileName(c.kind);
    const QString zero = h.put(c.kind, QStringLiteral("Zero.snippet"));
    options(root);
    messages.clear();
    Frm_Snippet* p = nullptr;
    inEventLoop([&] { p = openPicker(); });
    ASSERT_TRUE(p) << what;
    EXPECT_EQ(nodes(*p), (QStringList{QStringLiteral("Loops"), QStringLiteral("Header")})) << what;
    EXPECT_TRUE(p->list().Visible()) << what;
    if (c.named) {
      ASSERT_EQ(messages.size(), 1u) << what;
      EXPECT_TRUE(messages.front().text.contains(zero)) << what << ": " << messages.front().text.toStdString();
    } else {
      EXPECT_TRUE(messages.empty()) << what;
    }
    QTreeView* view = p->list().view();
    caret(12);
    inEventLoop([&] { QTest::keyClick(view, Qt::Key_Down); });
    QCoreApplication::processEvents();
    inEventLoop([&] { QTest::keyClick(view, Qt::Key_Return); });
    QCoreApplication::processEvents();
    EXPECT_FALSE(Forms::Find(QStringLiteral("Frm_Snippet"))) << what;
    EXPECT_EQ(lines().at(12), QStringLiteral("' Value(Get) by Sato")) << what;
    code()->DeleteLines(13, 1);
  }
}

// A snippet folder whose tree goes deeper than the walk below a level looks: the walk stops at its bound, the
// folder that leads only past it is not listed, and the picker says where it stopped; the level's other entries
// stay.
TEST_F(PickerTest, AFolderTreePastTheWalksBoundIsLeftOutAndSaid) {
  QString deep = root + QStringLiteral("/Deep");
  for (int i = 0; i < 100; ++i) deep += QStringLiteral("/d");
  writeFile(deep + QStringLiteral("/Bottom.snippet"), snippetText("Bottom", "x"));
  options(root);
  messages.clear();
  Frm_Snippet* p = nullptr;
  inEventLoop([&] { p = openPicker(); });
  ASSERT_TRUE(p);
  EXPECT_EQ(nodes(*p), (QStringList{QStringLiteral("Loops"), QStringLiteral("Header")}));
  ASSERT_EQ(messages.size(), 1u);
  const QString said = messages.front().text;
  for (const QString& part : {root, QStringLiteral("64 階層"), QStringLiteral("10000 個")})
    EXPECT_TRUE(said.contains(part)) << part.toStdString() << "\n" << said.toStdString();
}

// A level lists neither hidden entries nor folders that hold snippets only among them.
TEST_F(PickerTest, FoldersOfHiddenSnippetsAreNotListed) {
  writeFile(root + QStringLiteral("/Drafts/.draft.snippet"), snippetText("Draft", "x"));
  writeFile(root + QStringLiteral("/Cache/.old/Old.snippet"), snippetText("Old", "x"));
  writeFile(root + QStringLiteral("/.Hidden.snippet"), snippetText("Hidden", "x"));
  options(root);
  Frm_Snippet* p = openPicker();
  ASSERT_TRUE(p);
  EXPECT_EQ(nodes(*p), (QStringList{QStringLiteral("Loops"), QStringLiteral("Header")}));
}

// The list's rows are the tree font's line pitch and four pixels high; at most eleven show, and an empty level
// (its snippets removed while the picker was open) shows none.
TEST_F(PickerTest, TheListShowsUpToElevenRowsOfTheTreeFontsPitch) {
  Frm_Shared::MMn_LinPC = 20;  // the pitch the connection measured: rows of 24 pixels
  for (int i = 1; i <= 12; ++i)
    writeFile(root + QStringLiteral("/Many/S%1.snippet").arg(i, 2, 10, QLatin1Char('0')), snippetText("", "x"));
  writeFile(root + QStringLiteral("/Gone/Only.snippet"), snippetText("", "x"));
  options(root);
  Frm_Snippet* p = openPicker();
  ASSERT_TRUE(p);
  struct Case {
    const char* level;  // "" for the snippet folder's own
    int count;          // nodes of the level
    int rows;           // rows shown
  };
  QTreeView* view = p->list().view();
  for (const Case& c : {Case{"", 4, 4}, Case{"Many", 12, 11}, Case{"Gone", 0, 0}}) {
    if (*c.level) {
      p->crumb(0).Click();
      // Emptied while its folder is listed.
      if (c.count == 0) {
        ASSERT_TRUE(QFile::remove(root + u'/' + QString::fromUtf8(c.level) + QStringLiteral("/Only.snippet")));
      }
      vb::forms::Node& n = p->list().Nodes().Item(u'F' + QString::fromUtf8(c.level));
      n.setSelected(true);
      inEventLoop([&] { QTest::keyClick(view, Qt::Key_Right); });
      QCoreApplication::processEvents();
      ASSERT_EQ(p->levels().size(), 2) << c.level;
    }
    view = p->list().view();
    EXPECT_EQ(p->list().Nodes().Count(), c.count) << c.level;
    if (c.count > 0) {
      EXPECT_EQ(view->visualRect(view->model()->index(0, 0)).height(), 24) << c.level;
    }
    EXPECT_EQ(view->viewport()->height(), c.rows * 24) << c.level;
    // The list is as high as its rows, and as wide as its widest text and 600 twips, within its blue frame.
    const double twpX = Frm_Shared::MMn_TwpPX, twpY = Frm_Shared::MMn_TwpPY;
    EXPECT_EQ(p->list().Height(), int(std::lround(c.rows * 24 * twpY))) << c.level;
    const QFontMetrics metrics(view->font());
    int widest = 0;
    for (const QString& t : nodes(*p)) widest = std::max(widest, int(std::ceil(metrics.horizontalAdvance(t) * twpX)));
    // A level that scrolls adds its scroll bar, which would otherwise cover the ends of the texts.
    const int scroll = c.count > 11 ? int(std::ceil(view->verticalScrollBar()->sizeHint().width() * twpX)) : 0;
    EXPECT_EQ(p->list().Width(), widest + 600 + scroll) << c.level;
    EXPECT_EQ(p->list().Left(), 15) << c.level;
    EXPECT_EQ(p->list().Top(), 15) << c.level;
    // No row's text is cut at the right: each row's icon and text fit in the view.
    QStyleOptionViewItem option;
    option.initFrom(view);
    option.font = view->font();
    option.decorationSize = view->iconSize().isValid() ? view->iconSize() : QSize(16, 16);
    for (int r = 0; r < c.count; ++r) {
      const QModelIndex index = view->model()->index(r, 0);
      EXPECT_LE(view->itemDelegateForIndex(index)->sizeHint(option, index).width(), view->viewport()->width())
          << c.level << " row " << r;
    }
  }
  Frm_Shared::MMn_LinPC = 0;
}

// Where the parameter panel hid (a snippet without parameters after one with them), the window keeps its size
// but the panel's place no longer shows: nothing of the window stands beside the list there.
TEST_F(PickerTest, AHiddenParameterPanelLeavesNothingBehind) {
  options(root);
  Frm_Snippet* p = openPicker();
  ASSERT_TRUE(p);
  QTreeView* view = p->list().view();
  const auto clickRow = [&](const QString& key) {
    vb::forms::Node& n = p->list().Nodes().Item(key);
    const QModelIndex at = view->model()->index(n.Index() - 1, 0);
    inEventLoop([&] { QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(at).center()); });
    QCoreApplication::processEvents();
  };
  const auto shows = [&](vb::forms::Control& part) {
    QWidget* w = p->window();
    const QPoint middle = part.widget()->mapTo(w, part.widget()->rect().center());
    return w->mask().isEmpty() ? w->rect().contains(middle) : w->mask().contains(middle);
  };
  clickRow(QStringLiteral("FLoops"));
  writeFile(root + QStringLiteral("/Loops/Plain.snippet"), snippetText("Plain", "x"));
  p->crumb(0).Click();
  clickRow(QStringLiteral("FLoops"));
  ASSERT_EQ(p->levels().size(), 2);
  clickRow(QStringLiteral("DFor.snippet"));
  ASSERT_TRUE(p->parameters().Visible());
  EXPECT_TRUE(shows(p->parameters()));
  const QSize size(p->Width(), p->Height());
  clickRow(QStringLiteral("DPlain.snippet"));
  EXPECT_FALSE(p->parameters().Visible());
  EXPECT_EQ(QSize(p->Width(), p->Height()), size);  // the window keeps its size
  p->parameters().setVisible(true);  // only to find where it stood
  const bool stillShown = shows(p->parameters());
  p->parameters().setVisible(false);
  EXPECT_FALSE(stillShown);
  EXPECT_TRUE(shows(p->list()));
}

// The indent flag: "1" in any spelling of the number corrects, "0" and a missing flag do not, and a flag that is
// not a number is a failure the programmer is told of, with nothing changed; a snippet that corrects nothing takes
// no notice of the flag.
TEST_F(PickerTest, TheIndentFlagOfTheOptions) {
  struct Case {
    const char* name;
    const char* flag;
    const char* snippet;  // the node of the Loops level
    bool fails;
    QStringList written;  // lines 6 to 8 afterwards
  };
  writeFile(root + QStringLiteral("/Loops/Plain.snippet"), snippetText("Plain", "' plain\r\n"));
  const QStringList unchanged{QStringLiteral("        m = 1   "), QStringLiteral("    End If"), QStringLiteral("\tx = 2")};
  const QStringList corrected{QStringLiteral("        For i = 1 To n"), QStringLiteral("        m = 1   "),
                              QStringLiteral("        Next")};
  const QStringList asWritten{QStringLiteral("For i = 1 To n"), QStringLiteral("        m = 1   "), QStringLiteral("Next")};
  const Case cases[] = {
      {"one with a blank before it", " 1", "DFor.snippet", false, corrected},
      {"zero", "0", "DFor.snippet", false, asWritten},
      {"no number", "x", "DFor.snippet", true, unchanged},
      {"no number, a plain snippet", "x", "DPlain.snippet", false,
       {QStringLiteral("        m = 1   "), QStringLiteral("' plain"), QStringLiteral("    End If")}},
  };
  for (const Case& c : cases) {
    code()->DeleteLines(1, code()->CountOfLines());
    code()->InsertLines(1, QString::fromUtf8(kModule).chopped(2));
    writeFile(Mod_Main::MMn_DatFd + QStringLiteral("/DA-Snp.txt"),
              vb::ToCp932(QStringLiteral("Sato\tACME\t") + root + u'\t' + QString::fromUtf8(c.flag) + QStringLiteral("\r\n")));
    Frm_Snippet* p = openPicker();
    ASSERT_TRUE(p) << c.name;
    click(*p, QStringLiteral("FLoops"));
    click(*p, QLatin1String(c.snippet));
    select(6, 1, 7, 1);
    QWidget* target = p->list().view();
    if (p->parameters().Visible()) {
      QTest::keyClicks(p->input(0).widget(), QStringLiteral("i"));
      QTest::keyClicks(p->input(1).widget(), QStringLiteral("n"));
      target = p->input(1).widget();
    }
    messages.clear();
    inEventLoop([&] { QTest::keyClick(target, Qt::Key_Return, target == p->list().view() ? Qt::NoModifier : Qt::ControlModifier); });
    QCoreApplication::processEvents();
    if (c.fails) {
      ASSERT_EQ(messages.size(), 1u) << c.name;
      EXPECT_TRUE(messages.front().text.startsWith(QStringLiteral("要求された処理を実行することができませんでした。"))) << c.name;
    } else {
      EXPECT_TRUE(messages.empty()) << c.name;
    }
    EXPECT_EQ(lines().mid(5, 3), c.written) << c.name;
    Forms::Unload(QStringLiteral("Frm_Snippet"));  // as the failure report does with every window
    flush();
  }
}

// The input method's blank ("　") typed as a parameter is a value, as it is for the insertion: Ctrl+Enter inserts it.
TEST_F(PickerTest, AFullWidthBlankIsAParameterValue) {
  options(root);
  Frm_Snippet* p = openPicker();
  ASSERT_TRUE(p);
  click(*p, QStringLiteral("FLoops"));
  click(*p, QStringLiteral("DFor.snippet"));
  ASSERT_TRUE(p->parameters().Visible());
  QInputMethodEvent typed;  // what the input method commits for its space key
  typed.setCommitString(QStringLiteral("\u3000"));
  p->input(0).widget()->setFocus();
  QCoreApplication::sendEvent(p->input(0).widget(), &typed);
  ASSERT_EQ(p->input(0).Text(), QStringLiteral("\u3000"));
  QTest::keyClicks(p->input(1).widget(), QStringLiteral("n"));
  select(6, 1, 7, 1);
  inEventLoop([&] { QTest::keyClick(p->input(1).widget(), Qt::Key_Return, Qt::ControlModifier); });
  QCoreApplication::processEvents();
  EXPECT_FALSE(Forms::Find(QStringLiteral("Frm_Snippet")));
  EXPECT_EQ(lines().at(5), QStringLiteral("        For \u3000 = 1 To n"));
}

// The placeholders of the clock, the computer and the database: the date as year/month/day and the time as
// hours:minutes:seconds (the clock stands at 2026-05-20 13:45:07), the computer's name, and the database file's
// full path, name and folder; without a database the three are empty.
TEST_F(PickerTest, ThePlaceholdersOfTheClockTheComputerAndTheDatabase) {
  writeFile(root + QStringLiteral("/Stamp.snippet"),
            snippetText("Stamp", "' <@GETDATE> <@GETTIME> <@COMPUTER NAME>|<@CURRENTDB NAME>|<@CURRENTPROJECT NAME>|"
                                 "<@CURRENTPROJECT PATH>\r\n"));
  const QString computer = QSysInfo::machineHostName().toUpper();
  struct Case {
    const char* name;
    bool database;
    QString written;
  };
  const Case cases[] = {
      {"with a database", true,
       QStringLiteral("' 2026/05/20 13:45:07 ") + computer + QStringLiteral("|/db/Orders.accdb|Orders.accdb|/db")},
      {"without a database", false, QStringLiteral("' 2026/05/20 13:45:07 ") + computer + QStringLiteral("|||")},
  };
  for (const Case& c : cases) {
    std::unique_ptr<msaccess::Application> access;
    if (c.database) {
      project()->setFileName(QStringLiteral("/db/Orders.accdb"));
      access = std::make_unique<msaccess::Application>(vbe_.get());
      access->setProject(project());
    }
    options(root);
    Frm_Snippet* p = openPicker();
    ASSERT_TRUE(p) << c.name;
    p->list().Nodes().Item(QStringLiteral("DHeader.snippet")).setSelected(true);
    caret(12);
    inEventLoop([&] { QTest::keyClick(p->list().view(), Qt::Key_Down); });  // onto the snippet
    QCoreApplication::processEvents();
    inEventLoop([&] { QTest::keyClick(p->list().view(), Qt::Key_Return); });
    QCoreApplication::processEvents();
    EXPECT_EQ(lines().at(12), c.written) << c.name << ": " << lines().join(u'|').toStdString();
    code()->DeleteLines(13, 1);
  }
}

// A font of the settings goes on a control with its name trimmed of blanks only: a full-width blank belongs to the
// name.
TEST_F(PickerTest, ASettingsFontsNameLosesOnlyItsBlanks) {
  options(root);
  Frm_Snippet* p = openPicker();
  ASSERT_TRUE(p);
  snp::Set_Snp_Fnt(p->list(), store::FontVal{QStringLiteral("  IPAGothic\u3000 "), 11});
  EXPECT_EQ(p->list().widget()->font().families().value(0), QStringLiteral("IPAGothic\u3000"));  // the name asked for
}

// The options dialog and the picker stand over the IDE and are owned by it.
TEST_F(PickerTest, TheOptionsDialogAndThePickerAreOwnedByTheIde) {
  qintptr owner = 0;
  dialogAnswer = [&](vb::forms::Form& f) {
    owner = win32::GetWindowLong(f.hWnd(), win32::GWL_HWNDPARENT);
    Forms::Unload(f);
  };
  openPicker();
  ASSERT_EQ(dialogs, QStringList{QStringLiteral("Frm_SniOpt")});
  EXPECT_NE(Mod_Main::MMn_VBIWH, 0);
  EXPECT_EQ(owner, Mod_Main::MMn_VBIWH);
  options(root);
  Frm_Snippet* p = openPicker();
  ASSERT_TRUE(p);
  EXPECT_EQ(win32::GetWindowLong(p->hWnd(), win32::GWL_HWNDPARENT), Mod_Main::MMn_VBIWH);
}

// The parameter panel shows the rows of the selected snippet only, and the window's extent only grows while the
// picker is open; Right on a folder opens it, and Esc closes the picker.
TEST_F(PickerTest, ParameterRowsFollowTheSnippetAndTheWindowNeverShrinks) {
  writeFile(root + QStringLiteral("/Loops/Three.snippet"), snippetText("Three", "<@?a> <@?b> <@?c> <@?a>"));
  options(root);
  Frm_Snippet* p = openPicker();
  ASSERT_TRUE(p);
  const QSize first(p->Width(), p->Height());
  click(*p, QStringLiteral("DHeader.snippet"));  // no parameters: no panel, no change of size
  EXPECT_FALSE(p->parameters().Visible());
  EXPECT_EQ(QSize(p->Width(), p->Height()), first);

  ASSERT_TRUE(p->list().SelectedItem());
  p->list().Nodes().Item(QStringLiteral("FLoops")).setSelected(true);
  int right = 39;
  p->FTv_List_KeyDown(right, 0);  // Right on a folder opens it
  ASSERT_EQ(p->levels().size(), 2);
  const QSize second(p->Width(), p->Height());
  EXPECT_GE(second.width(), first.width());
  EXPECT_GE(second.height(), first.height());

  click(*p, QStringLiteral("DThree.snippet"));
  ASSERT_TRUE(p->parameters().Visible());
  EXPECT_EQ(p->snippet().KeyCt, 3);  // a repeated token is one parameter
  EXPECT_EQ(p->parameters().Height(), p->input(2).Top() + p->input(2).Height() + 15);  // three rows show
  EXPECT_TRUE(p->input(2).Enabled());
  EXPECT_FALSE(p->input(3).Enabled());
  EXPECT_GE(p->Width(), p->parameters().Left() + p->parameters().Width());
  const QSize third(p->Width(), p->Height());

  p->crumb(0).Click();  // back to the shorter first level: the window keeps its extent
  EXPECT_EQ(p->levels().size(), 1);
  EXPECT_EQ(QSize(p->Width(), p->Height()), third);

  QTest::keyClick(p->list().widget(), Qt::Key_Escape);
  QCoreApplication::processEvents();
  EXPECT_FALSE(Forms::Find(QStringLiteral("Frm_Snippet")));
  EXPECT_TRUE(Frm_Shared::MMn_PUpFm.isEmpty());
}

// The list's keys: Enter opens a folder, Home goes back a level, and the pointer over a snippet shows its
// description as the list's tool tip (nothing over a folder).
TEST_F(PickerTest, EnterOpensHomeGoesBackAndThePointerShowsTheDescription) {
  options(root);
  Frm_Snippet* p = openPicker();
  ASSERT_TRUE(p);
  p->list().Nodes().Item(QStringLiteral("FLoops")).setSelected(true);
  int enter = 13;
  p->FTv_List_KeyDown(enter, 0);
  EXPECT_EQ(enter, 0);  // swallowed
  ASSERT_EQ(p->levels().size(), 2);
  QTreeView* view = p->list().view();
  for (const auto& [key, tip] : {std::pair{"DFor.snippet", "a loop"}, std::pair{"FInner", ""}}) {
    vb::forms::Node& n = p->list().Nodes().Item(QLatin1String(key));
    n.setSelected(true);
    QTest::mouseMove(view->viewport(), view->visualRect(view->currentIndex()).center());
    QCoreApplication::processEvents();
    EXPECT_EQ(p->list().ToolTipText(), QString::fromUtf8(tip)) << key;
  }
  int home = 36;
  p->FTv_List_KeyDown(home, 0);
  EXPECT_EQ(p->levels().size(), 1);
}

// The picker worked by keys alone, as the programmer does: Down over a folder only selects it, Right opens it,
// Left goes back with that folder selected, Enter on a snippet with parameters goes to the first input, and
// Ctrl+Enter there inserts once every input is filled.
TEST_F(PickerTest, WorkedByKeysAlone) {
  options(root);
  Frm_Snippet* p = openPicker();
  ASSERT_TRUE(p);
  QTreeView* view = p->list().view();
  const auto press = [](QWidget* w, Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) {
    inEventLoop([&] { QTest::keyClick(w, k, m); });
    QCoreApplication::processEvents();  // whatever the key left queued
  };
  p->list().Nodes().Item(QStringLiteral("DHeader.snippet")).setSelected(true);
  press(view, Qt::Key_Up);  // onto the folder: selected, not opened
  ASSERT_TRUE(p->list().SelectedItem());
  EXPECT_EQ(p->list().SelectedItem()->Key(), QStringLiteral("FLoops"));
  EXPECT_EQ(p->levels().size(), 1);
  press(view, Qt::Key_Right);
  ASSERT_EQ(p->levels().size(), 2);
  press(view, Qt::Key_Left);
  EXPECT_EQ(p->levels().size(), 1);
  ASSERT_TRUE(p->list().SelectedItem());
  EXPECT_EQ(p->list().SelectedItem()->Key(), QStringLiteral("FLoops"));
  press(view, Qt::Key_Return);  // Enter opens a folder too
  ASSERT_EQ(p->levels().size(), 2);
  p->list().Nodes().Item(QStringLiteral("FInner")).setSelected(true);
  press(view, Qt::Key_Down);  // onto the snippet: its inputs are shown
  ASSERT_TRUE(p->parameters().Visible());
  press(view, Qt::Key_Return);  // parameters missing: to the first input
  EXPECT_TRUE(p->input(0).widget()->hasFocus());
  QTest::keyClicks(p->input(0).widget(), QStringLiteral("i"));
  select(6, 1, 7, 1);
  press(p->input(0).widget(), Qt::Key_Return, Qt::ControlModifier);  // the second is empty: nothing
  ASSERT_TRUE(Forms::Find(QStringLiteral("Frm_Snippet")));
  p->input(1).setText(QStringLiteral("n"));
  press(p->input(0).widget(), Qt::Key_Return, Qt::ControlModifier);
  EXPECT_FALSE(Forms::Find(QStringLiteral("Frm_Snippet")));
  EXPECT_EQ(lines().mid(5, 3), (QStringList{QStringLiteral("        For i = 1 To n"), QStringLiteral("        m = 1   "),
                                           QStringLiteral("        Next")}));
}

// Home pressed in the list goes back a level as Left does, and the folder left from is selected again: the list's
// own step to its first row does not follow.
TEST_F(PickerTest, HomeGoesBackToTheFolderLeftFrom) {
  const QString top = dir.path() + QStringLiteral("/Two");
  writeFile(top + QStringLiteral("/A/a.snippet"), snippetText("", "a"));
  writeFile(top + QStringLiteral("/B/b.snippet"), snippetText("", "b"));
  options(top);
  Frm_Snippet* p = openPicker();
  ASSERT_TRUE(p);
  ASSERT_EQ(nodes(*p), (QStringList{QStringLiteral("A"), QStringLiteral("B")}));
  QTreeView* view = p->list().view();
  const auto press = [](QWidget* w, Qt::Key k) {
    inEventLoop([&] { QTest::keyClick(w, k); });
    QCoreApplication::processEvents();
  };
  struct Case {
    const char* what;
    Qt::Key key;
  };
  for (const Case& c : {Case{"Home", Qt::Key_Home}, Case{"Left", Qt::Key_Left}}) {
    press(view, Qt::Key_Down);  // from A onto B: only selected
    ASSERT_EQ(p->levels().size(), 1) << c.what;
    press(view, Qt::Key_Right);
    ASSERT_EQ(p->levels(), (QStringList{top, QStringLiteral("B")})) << c.what;
    view = p->list().view();
    press(view, c.key);
    EXPECT_EQ(p->levels().size(), 1) << c.what;
    ASSERT_TRUE(p->list().SelectedItem()) << c.what;
    EXPECT_EQ(p->list().SelectedItem()->Key(), QStringLiteral("FB")) << c.what;
    press(view, Qt::Key_Up);  // back onto A for the next key
  }
}

// The keys as a keyboard gives them: whatever a key-down leaves queued runs while the key is still held, and only
// then is it let go.
void keyHeld(QWidget* w, Qt::Key k, Qt::KeyboardModifiers modifiers = {}) {
  const QPointer<QWidget> target(w);  // a key that closes the picker is let go over no window of it
  inEventLoop([&] { QTest::keyPress(w, k, modifiers); });
  QCoreApplication::processEvents();
  if (target) QTest::keyRelease(w, k, modifiers);
  QCoreApplication::processEvents();
}

// A level of a folder Zfolder (holding a folder of its own ahead of its snippet) and three snippets, the second
// with one parameter; the picker opened on it with Gamma, the last row, reached by the arrows.
class PickerLevelTest : public PickerTest {
 public:
  void SetUp() override {
    PickerTest::SetUp();
    top = dir.path() + QStringLiteral("/Level");
    writeFile(top + QStringLiteral("/Alpha.snippet"), snippetText("Alpha", "AAA"));
    writeFile(top + QStringLiteral("/Beta.snippet"), snippetText("Beta", "<@?x>"));
    writeFile(top + QStringLiteral("/Gamma.snippet"), snippetText("Gamma", "GGG"));
    writeFile(top + QStringLiteral("/Zfolder/Deeper/d.snippet"), snippetText("Deep", "DDD"));
    writeFile(top + QStringLiteral("/Zfolder/z.snippet"), snippetText("Zed", "ZZZ"));
  }
  Frm_Snippet* openOnGamma() {
    options(top);
    Frm_Snippet* p = openPicker();
    if (!p) return nullptr;
    for (int i = 0; i < 3; ++i) keyHeld(p->list().view(), Qt::Key_Down);
    return p;
  }
  static QString selected(Frm_Snippet& p) { return p.list().SelectedItem() ? p.list().SelectedItem()->Text() : QString(); }
  QString top;
};

// A letter typed in the list moves to the next row that begins with it, and the row reached is handled as a
// click handles it: a snippet is read (its parameter rows shown when it has any) and Enter inserts that snippet;
// a folder opens.
TEST_F(PickerLevelTest, ALetterTypedInTheListHandlesTheRowItReaches) {
  {
    Frm_Snippet* p = openOnGamma();
    ASSERT_TRUE(p);
    ASSERT_EQ(nodes(*p), (QStringList{QStringLiteral("Zfolder"), QStringLiteral("Alpha"), QStringLiteral("Beta"),
                                      QStringLiteral("Gamma")}));
    ASSERT_EQ(selected(*p), QStringLiteral("Gamma"));
    EXPECT_EQ(p->snippet().Title, QStringLiteral("Gamma"));
    keyHeld(p->list().view(), Qt::Key_A);
    EXPECT_EQ(selected(*p), QStringLiteral("Alpha"));
    EXPECT_EQ(p->snippet().Title, QStringLiteral("Alpha"));
    EXPECT_FALSE(p->parameters().Visible());
    caret(2);
    keyHeld(p->list().view(), Qt::Key_Return);
    EXPECT_FALSE(Forms::Find(QStringLiteral("Frm_Snippet")));
    EXPECT_EQ(lines().mid(1, 3), (QStringList{QStringLiteral("Dim m As Long"), QStringLiteral("AAA"), QString()}));
  }
  {
    Frm_Snippet* p = openOnGamma();
    ASSERT_TRUE(p);
    keyHeld(p->list().view(), Qt::Key_B);
    EXPECT_EQ(selected(*p), QStringLiteral("Beta"));
    EXPECT_EQ(p->snippet().Title, QStringLiteral("Beta"));
    ASSERT_TRUE(p->parameters().Visible());
    EXPECT_EQ(p->parameters().Height(), p->input(0).Top() + p->input(0).Height() + 15);  // one row shows
    EXPECT_EQ(p->inputLabel(0).Caption(), QStringLiteral("x"));
    EXPECT_TRUE(p->input(0).Enabled());
    EXPECT_FALSE(p->input(1).Enabled());
    Forms::Unload(QStringLiteral("Frm_Snippet"));
  }
  {
    Frm_Snippet* p = openOnGamma();
    ASSERT_TRUE(p);
    keyHeld(p->list().view(), Qt::Key_Z);
    // Opened, and only that folder: the row that its level selects is not taken for the key's.
    EXPECT_EQ(p->levels(), (QStringList{top, QStringLiteral("Zfolder")}));
    EXPECT_EQ(nodes(*p), (QStringList{QStringLiteral("Deeper"), QStringLiteral("Zed")}));
    EXPECT_EQ(selected(*p), QStringLiteral("Deeper"));
    Forms::Unload(QStringLiteral("Frm_Snippet"));
  }
}

// Home at the snippet folder's own level goes to the first row, and that row is handled as a click handles it: a
// folder there opens; a snippet there is read, the parameter rows of the snippet left go, and Enter inserts it.
// Page Up reaching the folder in the first row opens it as well, and only it.
TEST_F(PickerLevelTest, HomeAtTheFirstLevelHandlesTheFirstRow) {
  for (Qt::Key key : {Qt::Key_Home, Qt::Key_PageUp}) {
    Frm_Snippet* p = openOnGamma();
    ASSERT_TRUE(p);
    keyHeld(p->list().view(), key);
    EXPECT_EQ(p->levels(), (QStringList{top, QStringLiteral("Zfolder")})) << key;
    EXPECT_EQ(selected(*p), QStringLiteral("Deeper")) << key;
    Forms::Unload(QStringLiteral("Frm_Snippet"));
  }
  QDir(top + QStringLiteral("/Zfolder")).removeRecursively();  // the first row is now Alpha
  Frm_Snippet* p = openOnGamma();
  ASSERT_TRUE(p);
  ASSERT_EQ(nodes(*p), (QStringList{QStringLiteral("Alpha"), QStringLiteral("Beta"), QStringLiteral("Gamma")}));
  keyHeld(p->list().view(), Qt::Key_Up);  // onto Beta: its parameter row shows
  ASSERT_TRUE(p->parameters().Visible());
  keyHeld(p->list().view(), Qt::Key_Home);
  EXPECT_EQ(p->levels().size(), 1);
  EXPECT_EQ(selected(*p), QStringLiteral("Alpha"));
  EXPECT_EQ(p->snippet().Title, QStringLiteral("Alpha"));
  EXPECT_FALSE(p->parameters().Visible());
  caret(2);
  keyHeld(p->list().view(), Qt::Key_Return);
  EXPECT_FALSE(Forms::Find(QStringLiteral("Frm_Snippet")));
  EXPECT_EQ(lines().mid(1, 2), (QStringList{QStringLiteral("Dim m As Long"), QStringLiteral("AAA")}));
}

// Ctrl with Up, Page Up or Home scrolls the list and leaves its selection where it is: the snippet on the selected
// row stays loaded, and Beta above it (with a parameter) is neither read nor shown. Up alone then moves onto Beta.
TEST_F(PickerLevelTest, CtrlWithTheMovingKeysScrollsTheListAndLoadsNothing) {
  Frm_Snippet* p = openOnGamma();
  ASSERT_TRUE(p);
  ASSERT_EQ(selected(*p), QStringLiteral("Gamma"));
  for (Qt::Key key : {Qt::Key_Up, Qt::Key_PageUp, Qt::Key_Home}) {
    keyHeld(p->list().view(), key, Qt::ControlModifier);
    EXPECT_EQ(selected(*p), QStringLiteral("Gamma")) << key;
    EXPECT_EQ(p->snippet().Title, QStringLiteral("Gamma")) << key;
    EXPECT_FALSE(p->parameters().Visible()) << key;
    EXPECT_EQ(p->levels(), QStringList{top}) << key;
  }
  keyHeld(p->list().view(), Qt::Key_Up);
  EXPECT_EQ(selected(*p), QStringLiteral("Beta"));
  EXPECT_EQ(p->snippet().Title, QStringLiteral("Beta"));
  EXPECT_TRUE(p->parameters().Visible());
}

// A level of short names: the list is narrower than a tree's usual column, and every row fits it. Right on a
// snippet, Ctrl+Right, and Right or Enter on a folder scroll nothing sideways: each row's picture stays at the
// list's left edge. Right on the snippet with a parameter goes to its input.
TEST_F(PickerTest, RightOnAShortLevelLeavesTheRowsWhereTheyAre) {
  const QString top = dir.path() + QStringLiteral("/Short");
  writeFile(top + QStringLiteral("/F1/S03.snippet"), snippetText("S03", "333"));
  writeFile(top + QStringLiteral("/S01.snippet"), snippetText("S01", "<@?x>"));
  writeFile(top + QStringLiteral("/S02.snippet"), snippetText("S02", "222"));
  options(top);
  Frm_Snippet* p = openPicker();
  ASSERT_TRUE(p);
  ASSERT_EQ(nodes(*p), (QStringList{QStringLiteral("F1"), QStringLiteral("S01"), QStringLiteral("S02")}));
  const auto selected = [](Frm_Snippet& p) { return p.list().SelectedItem() ? p.list().SelectedItem()->Text() : QString(); };
  // Every row of the list shown starts at its left edge, picture first, and nothing scrolls sideways.
  const auto inPlace = [&](const char* what) {
    QTreeView* view = p->list().view();
    ASSERT_LT(view->viewport()->width(), 100) << what;
    EXPECT_EQ(view->horizontalScrollBar()->value(), 0) << what;
    EXPECT_EQ(view->horizontalScrollBar()->maximum(), 0) << what;
    for (int row = 0; row < view->model()->rowCount(); ++row) {
      const QModelIndex index = view->model()->index(row, 0);
      EXPECT_EQ(view->visualRect(index).left(), 0) << what << " row " << row;
      EXPECT_LE(view->visualRect(index).right(), view->viewport()->width() - 1) << what << " row " << row;
      EXPECT_FALSE(index.data(Qt::DecorationRole).isNull()) << what << " row " << row;
    }
  };
  inPlace("opened");
  QTreeView* view = p->list().view();

  keyHeld(view, Qt::Key_Down);  // onto S01: its input row shows
  ASSERT_EQ(selected(*p), QStringLiteral("S01"));
  ASSERT_TRUE(p->parameters().Visible());
  keyHeld(view, Qt::Key_Right);
  inPlace("Right on the snippet with a parameter");
  // The input is the picker's focus (whether the window manager has made the picker the active window yet or not).
  EXPECT_EQ(view->window()->focusWidget(), p->input(0).widget());

  view->setFocus();
  keyHeld(view, Qt::Key_Down);  // onto S02: no parameters
  ASSERT_EQ(selected(*p), QStringLiteral("S02"));
  ASSERT_FALSE(p->parameters().Visible());
  keyHeld(view, Qt::Key_Right);
  inPlace("Right on the snippet without parameters");
  EXPECT_EQ(selected(*p), QStringLiteral("S02"));
  keyHeld(view, Qt::Key_Right, Qt::ControlModifier);
  inPlace("Ctrl+Right");

  for (Qt::Key key : {Qt::Key_Right, Qt::Key_Return}) {
    view = p->list().view();
    for (int up = 0; up < 2 && selected(*p) != u"F1"; ++up) keyHeld(view, Qt::Key_Up);  // onto the folder: selected only
    ASSERT_EQ(selected(*p), QStringLiteral("F1")) << key;
    ASSERT_EQ(p->levels().size(), 1) << key;
    keyHeld(view, key);
    ASSERT_EQ(p->levels(), (QStringList{top, QStringLiteral("F1")})) << key;
    inPlace(key == Qt::Key_Right ? "the folder opened by Right" : "the folder opened by Enter");
    view = p->list().view();
    keyHeld(view, Qt::Key_Right);  // on S03, the new level's only row
    inPlace(key == Qt::Key_Right ? "Right in the folder opened by Right" : "Right in the folder opened by Enter");
    keyHeld(view, Qt::Key_Left);
    ASSERT_EQ(p->levels().size(), 1) << key;
  }
}

// Names that differ only in letter case are different folders and files here: each is listed, and each opens
// as itself; the level's first row is selected when no folder was left from.
TEST_F(PickerTest, NamesThatDifferOnlyInLetterCaseAreEachListed) {
  const QString top = dir.path() + QStringLiteral("/Cased");
  writeFile(top + QStringLiteral("/Abc/one.snippet"), snippetText("One", "1"));
  writeFile(top + QStringLiteral("/abc/two.snippet"), snippetText("Two", "2"));
  writeFile(top + QStringLiteral("/Z.snippet"), snippetText("Upper", "Z"));
  writeFile(top + QStringLiteral("/z.snippet"), snippetText("Lower", "z"));
  options(top);
  messages.clear();
  Frm_Snippet* p = openPicker();
  ASSERT_TRUE(p);
  EXPECT_TRUE(messages.empty());
  QStringList shown = nodes(*p);
  ASSERT_EQ(shown.size(), 4);
  const auto set = [](const QString& a, const QString& b) { return QSet<QString>{a, b}; };
  EXPECT_EQ(set(shown.at(0), shown.at(1)), set(QStringLiteral("Abc"), QStringLiteral("abc")));  // folders first
  EXPECT_EQ(set(shown.at(2), shown.at(3)), set(QStringLiteral("Upper"), QStringLiteral("Lower")));
  ASSERT_TRUE(p->list().SelectedItem());
  EXPECT_EQ(p->list().SelectedItem()->Text(), shown.at(0));
  QTreeView* view = p->list().view();
  const auto press = [](QWidget* w, Qt::Key k) {
    inEventLoop([&] { QTest::keyClick(w, k); });
    QCoreApplication::processEvents();
  };
  for (int row : {1, 2}) {
    const QString name = shown.at(row - 1);
    const QString inside = name == u"Abc" ? QStringLiteral("One") : QStringLiteral("Two");
    p->list().Nodes().Item(row).setSelected(true);
    press(view, Qt::Key_Right);
    ASSERT_EQ(p->levels(), (QStringList{top, name})) << qPrintable(name);
    EXPECT_EQ(nodes(*p), QStringList{inside}) << qPrintable(name);
    view = p->list().view();
    press(view, Qt::Key_Left);
    ASSERT_EQ(p->levels().size(), 1) << qPrintable(name);
    ASSERT_TRUE(p->list().SelectedItem()) << qPrintable(name);
    EXPECT_EQ(p->list().SelectedItem()->Text(), name);
  }
  // Each of the two snippets is read from its own file.
  for (const QString& title : {QStringLiteral("Upper"), QStringLiteral("Lower")}) {
    const int row = int(nodes(*p).indexOf(title));
    caret(12);
    const QPoint at = view->visualRect(view->model()->index(row, 0)).center();
    inEventLoop([&] { QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at); });
    press(view, Qt::Key_Return);
    EXPECT_FALSE(Forms::Find(QStringLiteral("Frm_Snippet"))) << qPrintable(title);
    EXPECT_EQ(lines().at(12), title == u"Upper" ? QStringLiteral("Z") : QStringLiteral("z"));
    code()->DeleteLines(13, 1);
    p = openPicker();
    ASSERT_TRUE(p);
    view = p->list().view();
  }
  EXPECT_TRUE(messages.empty());
}

// In the declarations section the return-value line is decided by the module's first line: a Declare Function
// there keeps it, without the keyword.
TEST_F(PickerTest, TheReturnValueLineInTheDeclarationsFollowsTheFirstLine) {
  const QString top = dir.path() + QStringLiteral("/Ret");
  writeFile(top + QStringLiteral("/Ret.snippet"), snippetText("Ret", "' ret <@RETURN VALUE>\r\nx"));
  options(top);
  struct Case {
    const char* first;
    QStringList inserted;  // below line 2
  };
  const Case cases[] = {
      {"Private Declare Function GetTickCount Lib \"kernel32\" () As Long", {QStringLiteral("' ret "), QStringLiteral("x")}},
      {"Option Explicit", {QStringLiteral("x")}},
  };
  for (const Case& c : cases) {
    code()->ReplaceLine(1, QString::fromUtf8(c.first));
    const int before = code()->CountOfLines();
    Frm_Snippet* p = openPicker();
    ASSERT_TRUE(p) << c.first;
    caret(2);
    inEventLoop([&] { QTest::keyClick(p->list().view(), Qt::Key_Return); });
    QCoreApplication::processEvents();
    EXPECT_FALSE(Forms::Find(QStringLiteral("Frm_Snippet"))) << c.first;
    EXPECT_EQ(code()->CountOfLines(), before + int(c.inserted.size())) << c.first;
    EXPECT_EQ(lines().mid(2, int(c.inserted.size())), c.inserted) << c.first;
    code()->DeleteLines(3, int(c.inserted.size()));
  }
}

// An options file that cannot be written after the options dialog is a failure the programmer is told of, with
// the file named; the picker stays closed.
TEST_F(PickerTest, OptionsThatCannotBeSavedAreReported) {
  writeFile(dir.path() + QStringLiteral("/plain.txt"), "x");
  Mod_Main::MMn_DatFd = dir.path() + QStringLiteral("/plain.txt/data");
  messages.clear();
  EXPECT_FALSE(openPicker());
  EXPECT_EQ(dialogs, QStringList{QStringLiteral("Frm_SniOpt")});
  const QStringList said = shown();
  ASSERT_EQ(said.size(), 1);
  EXPECT_TRUE(said.front().startsWith(QStringLiteral("スニペットオプションを保存できません。"))) << said.front().toStdString();
  EXPECT_TRUE(said.front().endsWith(Mod_Main::MMn_DatFd + QStringLiteral("/DA-Snp.txt"))) << said.front().toStdString();
}

// An options file refused (a link out of the data folder, never written through) is said with the link named.
TEST_F(PickerTest, OptionsRefusedAreReportedWithTheLinkNamed) {
  QTemporaryDir elsewhere;
  const QString outside = elsewhere.filePath(QStringLiteral("options.txt"));
  writeFile(outside, "");
  const QString file = Mod_Main::MMn_DatFd + QStringLiteral("/DA-Snp.txt");
  ASSERT_TRUE(QFile::link(outside, file));
  messages.clear();
  EXPECT_FALSE(openPicker());
  const QStringList said = shown();
  ASSERT_EQ(said.size(), 1);
  EXPECT_TRUE(said.front().startsWith(QStringLiteral("スニペットオプションを保存できません。"))) << said.front().toStdString();
  EXPECT_TRUE(said.front().contains(file) && said.front().contains(QStringLiteral("リンク"))) << said.front().toStdString();
  QFile f(outside);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_TRUE(f.readAll().isEmpty());
}

// The picker stays beside the code window's caret while it is worked: a parameter input that had the keyboard
// focus, and so the caret, does not move the picker when a later snippet lays it out again.
TEST_F(PickerTest, ThePickerStaysAtTheCaretAfterAParameterInputHadTheFocus) {
  auto& reg = win32::WindowRegistry::instance();
  const win32::HWND window = codeWindowWithCaret(QPoint(100, 100));
  options(root);
  Frm_Snippet* p = openPicker();
  ASSERT_TRUE(p);
  const QPoint placed(p->Left(), p->Top());
  EXPECT_NEAR(placed.x() / Frm_Shared::MMn_TwpPX, 10 + 100 + 18, 2);
  EXPECT_NEAR(placed.y() / Frm_Shared::MMn_TwpPY, 60 + 100 + 48, 2);
  QTreeView* view = p->list().view();
  const auto press = [](QWidget* w, Qt::Key k) {
    inEventLoop([&] { QTest::keyClick(w, k); });
    QCoreApplication::processEvents();
  };
  press(view, Qt::Key_Right);  // into Loops: the folder Inner, then the snippet For with two parameters
  ASSERT_EQ(p->levels().size(), 2);
  press(view, Qt::Key_Down);
  ASSERT_TRUE(p->parameters().Visible());
  press(view, Qt::Key_Return);  // to the first input
  ASSERT_TRUE(p->input(0).widget()->hasFocus());
  QTest::keyClicks(p->input(0).widget(), QStringLiteral("i"));
  press(p->input(0).widget(), Qt::Key_Home);  // back to the list
  ASSERT_TRUE(view->hasFocus());
  press(view, Qt::Key_Up);  // the folder: only selected
  press(view, Qt::Key_Down);  // the snippet again: the window is laid out again
  ASSERT_TRUE(Forms::Find(QStringLiteral("Frm_Snippet")));
  EXPECT_EQ(QPoint(p->Left(), p->Top()), placed);
  Forms::Unload(*p);
  reg.unregisterWindow(window);
  reg.unregisterWindow(Mod_Main::MMn_VBIWH);
  Mod_Main::MMn_VBIWH = 0;
}

// The picker stands beside the caret at each of its layouts: when the code scrolled under it after it opened, the
// next level or snippet with parameters moves it beside the caret where it now shows.
TEST_F(PickerTest, EachLayoutPlacesThePickerBesideTheCaretWhereItNowShows) {
  auto& reg = win32::WindowRegistry::instance();
  const win32::HWND window = codeWindowWithCaret(QPoint(100, 100));
  options(root);
  Frm_Snippet* p = openPicker();
  ASSERT_TRUE(p);
  const auto place = [&] {
    return QPoint(int(std::lround(p->Left() / Frm_Shared::MMn_TwpPX)), int(std::lround(p->Top() / Frm_Shared::MMn_TwpPY)));
  };
  EXPECT_LE((place() - QPoint(10 + 100 + 18, 60 + 100 + 48)).manhattanLength(), 2) << place().x() << "," << place().y();
  QTreeView* view = p->list().view();
  const auto press = [](QWidget* w, Qt::Key k) {
    inEventLoop([&] { QTest::keyClick(w, k); });
    QCoreApplication::processEvents();
  };
  reg.setCaret(window, QPoint(100, 150));  // the code scrolled: the caret's line shows lower down
  press(view, Qt::Key_Right);              // into Loops: a new level
  ASSERT_EQ(p->levels().size(), 2);
  EXPECT_LE((place() - QPoint(10 + 100 + 18, 60 + 150 + 48)).manhattanLength(), 2) << place().x() << "," << place().y();
  reg.setCaret(window, QPoint(200, 120));
  press(view, Qt::Key_Down);  // the snippet For, with two parameters
  ASSERT_TRUE(p->parameters().Visible());
  EXPECT_LE((place() - QPoint(10 + 200 + 18, 60 + 120 + 48)).manhattanLength(), 2) << place().x() << "," << place().y();
  Forms::Unload(*p);
  reg.unregisterWindow(window);
  reg.unregisterWindow(Mod_Main::MMn_VBIWH);
  Mod_Main::MMn_VBIWH = 0;
}

// The mouse: a click on a breadcrumb label goes back to its level, and a double-click on a snippet without
// parameters inserts it.
TEST_F(PickerTest, WorkedByTheMouse) {
  options(root);
  Frm_Snippet* p = openPicker();
  ASSERT_TRUE(p);
  QTreeView* view = p->list().view();
  const auto at = [&](const char* key) {
    p->list().Nodes().Item(QLatin1String(key)).setSelected(true);
    return view->visualRect(view->currentIndex()).center();
  };
  inEventLoop([&] { QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at("FLoops")); });
  ASSERT_EQ(p->levels().size(), 2);
  inEventLoop([&] { QTest::mouseClick(p->crumb(0).widget(), Qt::LeftButton); });
  ASSERT_EQ(p->levels().size(), 1);
  caret(12);
  const QPoint header = at("DHeader.snippet");
  inEventLoop([&] {
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, header);
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, header);
  });
  QCoreApplication::processEvents();
  EXPECT_FALSE(Forms::Find(QStringLiteral("Frm_Snippet")));
  EXPECT_EQ(lines().at(12), QStringLiteral("' Value(Get) by Sato"));
}

TEST_F(PickerTest, ASnippetWithParametersIsFilledAndInserted) {
  options(root);
  Frm_Snippet* p = openPicker();
  ASSERT_TRUE(p);
  click(*p, QStringLiteral("FLoops"));
  click(*p, QStringLiteral("DFor.snippet"));
  EXPECT_TRUE(p->parameters().Visible());
  EXPECT_EQ(p->snippet().KeyCt, 2);
  EXPECT_EQ(p->inputLabel(0).Caption(), QStringLiteral("var"));
  EXPECT_TRUE(p->input(1).Enabled());
  EXPECT_FALSE(p->input(2).Enabled());
  EXPECT_FALSE(p->Chk_Kwd_Inp());
  p->input(0).setText(QStringLiteral("i"));
  int enter = 13;
  p->FTx_KeyWd_KeyDown(0, enter, 2);  // Ctrl+Enter with a parameter missing: nothing
  ASSERT_TRUE(Forms::Find(QStringLiteral("Frm_Snippet")));
  p->input(1).setText(QStringLiteral(" n "));
  select(6, 1, 7, 1);
  enter = 13;
  p->FTx_KeyWd_KeyDown(0, enter, 2);
  EXPECT_FALSE(Forms::Find(QStringLiteral("Frm_Snippet")));
  EXPECT_EQ(lines().mid(5, 3), (QStringList{QStringLiteral("        For i = 1 To n"), QStringLiteral("        m = 1   "),
                                           QStringLiteral("        Next")}));
  EXPECT_EQ(lines().at(8), QStringLiteral("    End If"));
}

// The module a snippet goes into must stay one its save writes, counted as the save counts: in its file's bytes in
// its code page, where a kana takes two. An insertion that would make the file larger is refused with the module's
// name and the size its file would have; nothing changes.
TEST_F(PickerTest, AnInsertionThatWouldMakeTheModulesFileLargerThanASaveWritesIsRefused) {
  writeFile(root + QStringLiteral("/Note.snippet"), snippetText("Note <@?v>", "' <@?v>\r\n"));
  options(root);
  const qint64 room = 4000;
  vbe::VBComponent& module1 = *project()->VBComponents().Item(QStringLiteral("Module1"));
  vyxtest::leaveRoom(module1, room);
  const QString kana(1, QChar(0x3042));
  struct Case {
    const char* name;
    QString value;  // the inserted line is "' " and the value
    bool inserted;
  } cases[] = {
      {"ASCII up to the largest file", QString(room - 4, u'x'), true},
      {"ASCII one byte past it", QString(room - 3, u'x'), false},
      {"kana up to the largest file", kana.repeated((room - 4) / 2), true},
      {"kana of as many characters as the ASCII that fits", kana.repeated(room - 4), false},
  };
  for (const Case& c : cases) {
    const QStringList before = lines();
    QStringList after = before;
    after.insert(6, QStringLiteral("' ") + c.value);
    messages.clear();
    Frm_Snippet* p = openPicker();
    ASSERT_TRUE(p) << c.name;
    click(*p, QStringLiteral("DNote.snippet"));
    p->input(0).setText(c.value);
    caret(6);
    int enter = 13;
    p->FTx_KeyWd_KeyDown(0, enter, 2);
    if (c.inserted) {
      EXPECT_EQ(lines(), after) << c.name;
      EXPECT_TRUE(messages.empty()) << c.name;
      code()->DeleteLines(7, 1);
    } else {
      EXPECT_EQ(lines(), before) << c.name;
      ASSERT_EQ(messages.size(), 1u) << c.name;
      QLocale english(QLocale::English);
      const QString said = messages.front().text;
      for (const QString& part : {QStringLiteral("Module1"), english.toString(vyxtest::savedBytesWith(module1, after))})
        EXPECT_TRUE(said.contains(part)) << c.name << ": " << part.toStdString() << "\n" << said.toStdString();
    }
    if (Forms::Find(QStringLiteral("Frm_Snippet"))) Forms::Unload(QStringLiteral("Frm_Snippet"));
  }
}

// A snippet that replaces the selected lines is measured with them gone: a module whose file has room for what the
// snippet adds takes it although it has none for the selected lines twice, and one without room for what it adds
// refuses it with nothing changed.
// A snippet that takes the place of the selected lines and fails once they are gone puts them back: the module is
// as it was when the failure leaves the insertion.
TEST_F(PickerTest, ASnippetFailingAfterTheLinesItReplacesWentPutsThemBack) {
  writeFile(root + QStringLiteral("/Wrap.snippet"), snippetText("Wrap", "' begin\r\n<@COMMENT OUT>\r\n' end\r\n"));
  options(root);
  const QStringList before = lines();
  messages.clear();
  Frm_Snippet* p = openPicker();
  ASSERT_TRUE(p);
  select(6, 1, 7, 1);
  click(*p, QStringLiteral("DWrap.snippet"));
  bool failed = false;
  const QMetaObject::Connection c =
      QObject::connect(&vbe_->notifier(), &vbe::ChangeNotifier::linesDeleted, [&](vbe::CodeModule*, int, int) {
        if (failed) return;
        failed = true;
        throw vb::Error(5);
      });
  EXPECT_THROW(p->FTv_List_DblClick(), vb::Error);
  QObject::disconnect(c);
  EXPECT_TRUE(failed);
  EXPECT_EQ(lines(), before);
  if (Forms::Find(QStringLiteral("Frm_Snippet"))) Forms::Unload(QStringLiteral("Frm_Snippet"));
}

TEST_F(PickerTest, ASnippetReplacingTheSelectedLinesIsMeasuredWithoutThem) {
  writeFile(root + QStringLiteral("/Wrap.snippet"), snippetText("Wrap", "' begin\r\n<@COMMENT OUT>\r\n' end\r\n"));
  options(root);
  struct Case {
    const char* name;
    qint64 room;  // "' begin" and "' end" indented by eight blanks, and the apostrophe, add 33 bytes
    bool inserted;
  } cases[] = {
      {"room for what the snippet adds", 100, true},
      {"no room for it", 10, false},
  };
  const QString selected = QStringLiteral("        m = 1 ' ") + QString(1000, u'x');
  for (const Case& c : cases) {
    code()->ReplaceLine(6, selected);
    vbe::VBComponent& module1 = *project()->VBComponents().Item(QStringLiteral("Module1"));
    vyxtest::leaveRoom(module1, c.room);
    const QStringList before = lines();
    messages.clear();
    Frm_Snippet* p = openPicker();
    ASSERT_TRUE(p) << c.name;
    select(6, 1, 7, 1);
    click(*p, QStringLiteral("DWrap.snippet"));
    p->FTv_List_DblClick();
    if (c.inserted) {
      // The options correct the indentation: the snippet's lines take the selected line's eight blanks.
      QStringList after = before;
      after.replace(5, QStringLiteral("        'm = 1 ' ") + QString(1000, u'x'));
      after.insert(5, QStringLiteral("        ' begin"));
      after.insert(7, QStringLiteral("        ' end"));
      EXPECT_EQ(lines(), after) << c.name;
      EXPECT_TRUE(messages.empty()) << c.name;
      code()->DeleteLines(6, 3);
      code()->InsertLines(6, selected);
    } else {
      EXPECT_EQ(lines(), before) << c.name;
      EXPECT_EQ(messages.size(), 1u) << c.name;
    }
    if (Forms::Find(QStringLiteral("Frm_Snippet"))) Forms::Unload(QStringLiteral("Frm_Snippet"));
  }
}

// Each parameter value may name a later parameter, which fills it in; values that each name the next parameter
// eight times would grow the code eightfold per parameter. The insertion is refused before the code grows past the
// largest module the loader reads back, with nothing changed, the selection neither; an ordinary chain is inserted.
TEST_F(PickerTest, AChainOfParametersIsFilledInAndOneThatOutgrowsAModuleIsRefused) {
  QByteArray tokens;
  for (int i = 0; i < 10; ++i) tokens += "<@?k" + QByteArray::number(i) + ">";
  writeFile(root + QStringLiteral("/Chain.snippet"), snippetText(("Chain " + tokens).constData(), "x = <@?k0>\r\n"));
  struct Case {
    const char* name;
    std::function<QString(int)> value;  // the value of parameter i
    QStringList inserted;               // below the caret's line; empty: refused
  } cases[] = {
      {"each value names the next parameter eight times",
       [](int i) { return i == 9 ? QStringLiteral("y") : QStringLiteral("<@?k%1> ").arg(i + 1).repeated(8); }, {}},
      {"an ordinary chain",
       [](int i) {
         return i == 0   ? QStringLiteral("<@?k1> + <@?k2>")
                : i == 1 ? QStringLiteral("a * <@?k3>")
                         : QString::number(i);
       },
       {QStringLiteral("x = a * 3 + 2")}},
  };
  options(root);
  for (const Case& c : cases) {
    const QStringList before = lines();
    Frm_Snippet* p = openPicker();
    ASSERT_TRUE(p) << c.name;
    click(*p, QStringLiteral("DChain.snippet"));
    ASSERT_EQ(p->snippet().KeyCt, 10) << c.name;
    for (int i = 0; i < 10; ++i) p->input(i).setText(c.value(i));
    select(6, 1, 7, 1);
    const auto insert = [&] {
      int enter = 13;
      p->FTx_KeyWd_KeyDown(0, enter, 2);
    };
    // First in a child process: before, the insertion grew the code without end.
    ASSERT_EQ(vyxtest::exitCodeWithin(
                  [&] {
                    insert();
                    return 0;
                  },
                  30),
              std::optional<int>(0))
        << c.name;
    messages.clear();
    insert();
    int sl = 0, sc = 0, el = 0, ec = 0;
    code()->CodePane()->GetSelection(sl, sc, el, ec);
    if (c.inserted.isEmpty()) {
      EXPECT_EQ(lines(), before) << c.name;
      EXPECT_TRUE(Forms::Find(QStringLiteral("Frm_Snippet"))) << "the picker stays open to mend the values";
      ASSERT_EQ(messages.size(), 1u) << c.name;
      EXPECT_TRUE(shown().first().contains(QStringLiteral("(64 MB)"))) << shown().first().toStdString();
      EXPECT_EQ((QList<int>{sl, sc, el, ec}), (QList<int>{6, 1, 7, 1})) << c.name;
      Forms::Unload(QStringLiteral("Frm_Snippet"));
    } else {
      EXPECT_FALSE(Forms::Find(QStringLiteral("Frm_Snippet"))) << c.name;
      EXPECT_TRUE(messages.empty()) << c.name;
      EXPECT_EQ(lines().mid(6, c.inserted.size()), c.inserted) << c.name;
      EXPECT_EQ(lines().size(), before.size() + c.inserted.size()) << c.name;
    }
  }
}

// Each insertion is within the bound on its own, but the module it goes into is bounded too: two insertions of
// 40 Mi characters each would make a module the loader refuses to read back, so the second is refused with a
// message that names the module, with nothing inserted and the selection as it was.
TEST_F(PickerTest, AnInsertionThatWouldGrowTheModulePastTheLargestOneIsRefused) {
  // 4,096 times a value of 10,240 characters: 40 Mi characters on one line.
  writeFile(root + QStringLiteral("/Big.snippet"), snippetText("Big <@?k0><@?k1>", "x = <@?k0>\r\n"));
  options(root);
  const QString block = QStringLiteral("<@?k1>").repeated(4096);
  const QString run = QStringLiteral("y").repeated(10240);
  const auto insertOnce = [&] {
    Frm_Snippet* p = openPicker();
    EXPECT_TRUE(p);
    if (!p) return;
    click(*p, QStringLiteral("DBig.snippet"));
    p->input(0).setText(block);
    p->input(1).setText(run);
    select(6, 1, 6, 1);
    int enter = 13;
    p->FTx_KeyWd_KeyDown(0, enter, 2);
  };
  const qsizetype linesBefore = lines().size();
  insertOnce();
  ASSERT_FALSE(Forms::Find(QStringLiteral("Frm_Snippet"))) << "the first insertion goes in";
  ASSERT_EQ(lines().size(), linesBefore + 1);
  EXPECT_EQ(lines().at(6).size(), 4 + 4096 * 10240);
  EXPECT_TRUE(messages.empty());

  const QStringList after = lines();
  messages.clear();
  insertOnce();
  EXPECT_TRUE(lines() == after) << "the second insertion changed the module";
  EXPECT_TRUE(Forms::Find(QStringLiteral("Frm_Snippet"))) << "the picker stays open";
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_TRUE(shown().first().contains(QStringLiteral("Module1"))) << shown().first().left(300).toStdString();
  EXPECT_TRUE(shown().first().contains(QStringLiteral("(64 MB)"))) << shown().first().left(300).toStdString();
  int sl = 0, sc = 0, el = 0, ec = 0;
  code()->CodePane()->GetSelection(sl, sc, el, ec);
  EXPECT_EQ((QList<int>{sl, sc, el, ec}), (QList<int>{6, 1, 6, 1}));
  Forms::Unload(QStringLiteral("Frm_Snippet"));
}

TEST_F(PickerTest, AnOptionsFileWithoutTheIndentFlagWrapsWithoutCorrecting) {
  // Three fields are complete options; the missing flag corrects nothing and is no failure.
  writeFile(Mod_Main::MMn_DatFd + QStringLiteral("/DA-Snp.txt"),
            vb::ToCp932(QStringLiteral("Sato\tACME\t") + root + QStringLiteral("\r\n")));
  Frm_Snippet* p = openPicker();
  ASSERT_TRUE(p);
  EXPECT_TRUE(Mod_Main::MMn_SnpId.isEmpty());
  click(*p, QStringLiteral("FLoops"));
  click(*p, QStringLiteral("DFor.snippet"));
  p->input(0).setText(QStringLiteral("i"));
  p->input(1).setText(QStringLiteral("n"));
  select(6, 1, 7, 1);
  int enter = 13;
  p->FTx_KeyWd_KeyDown(0, enter, 2);
  EXPECT_FALSE(Forms::Find(QStringLiteral("Frm_Snippet")));
  EXPECT_EQ(lines().mid(5, 3), (QStringList{QStringLiteral("For i = 1 To n"), QStringLiteral("        m = 1   "),
                                           QStringLiteral("Next")}));
}

TEST_F(PickerTest, APlainSnippetGoesBelowTheCaretLine) {
  options(root);
  Frm_Snippet* p = openPicker();
  ASSERT_TRUE(p);
  click(*p, QStringLiteral("DHeader.snippet"));
  EXPECT_FALSE(p->parameters().Visible());
  caret(12);
  p->FTv_List_DblClick();
  EXPECT_EQ(lines().at(11), QStringLiteral("    Value = m"));
  EXPECT_EQ(lines().at(12), QStringLiteral("' Value(Get) by Sato"));
}

// The snippet folder the README offers for a first try: each of its snippets, its parameters filled, goes into the
// code with every keyword expanded, over a selection of two lines as over none.
TEST_F(PickerTest, TheBundledSnippetsExpandEveryKeyword) {
  const QString bundled = QStringLiteral(VYX_SOURCE_DIR "/samples/snippets");
  QStringList files;
  for (const QFileInfo& f : QDir(bundled).entryInfoList({QStringLiteral("*.snippet")}, QDir::Files)) files << f.fileName();
  ASSERT_FALSE(files.isEmpty());
  options(bundled);
  for (const QString& file : files) {
    for (const bool selection : {true, false}) {
      SCOPED_TRACE((file + (selection ? QStringLiteral(" over lines 6 and 7") : QStringLiteral(" at a caret")))
                       .toStdString());
      code()->DeleteLines(1, code()->CountOfLines());
      code()->InsertLines(1, QString::fromUtf8(kModule));
      Frm_Snippet* p = openPicker();
      ASSERT_TRUE(p);
      click(*p, QLatin1Char('D') + file);
      for (int i = 0; i < p->snippet().KeyCt; ++i) p->input(i).setText(QStringLiteral("v%1").arg(i));
      if (selection) select(6, 1, 7, 1);
      else caret(6);
      win32::Clipboard::SetText(QStringLiteral("Beep"));
      if (p->snippet().KeyCt > 0) {
        int enter = 13;
        p->FTx_KeyWd_KeyDown(0, enter, 2);
      } else {
        p->FTv_List_DblClick();
      }
      ASSERT_FALSE(Forms::Find(QStringLiteral("Frm_Snippet")));
      const QString text = lines().join(QStringLiteral("\n"));
      EXPECT_FALSE(text.contains(QStringLiteral("<@"))) << text.toStdString();
      EXPECT_TRUE(text.contains(QStringLiteral("        m = 1   "))) << text.toStdString();  // the selection kept
    }
  }
}

// The options dialog: its caption and fields, the folder label that only shows the folder (a click on it chooses
// nothing), a chosen folder without snippet files refused with the label kept, a cancelled choice changing nothing,
// a blank company name refused, and a hand-written flag " 1" that ticks no box.
TEST_F(PickerTest, TheOptionsDialogTakesOnlyAFolderWithSnippets) {
  writeFile(Mod_Main::MMn_DatFd + QStringLiteral("/DA-Snp.txt"),
            vb::ToCp932(QStringLiteral("Sato\tACME\t") + root + QStringLiteral("/Empty\t 1\r\n")));
  QString chosen;
  QStringList starts;
  win32::ModalLoop::setRunner([&](const win32::ModalRequest& r) {
    if (r.kind == u"Folder") starts << r.detail.value(QStringLiteral("initialPath")).toString();
    return r.kind == u"Folder" && !chosen.isEmpty() ? QVariant(chosen) : QVariant();
  });
  dialogAnswer = [&](vb::forms::Form& f) {
    auto& d = static_cast<Frm_SniOpt&>(f);
    EXPECT_EQ(f.Caption(), QStringLiteral(" スニペットオプション"));
    struct Caption {
      const char* control;
      const char* caption;
    };
    for (const Caption& c : {Caption{"FLb_UsrNm", "ユーザ名"}, Caption{"FLb_CamNm", "会社名"},
                             Caption{"FLb_FldPX", "スニペットフォルダ"}})
      EXPECT_EQ(f.find<vb::forms::Label>(QLatin1String(c.control))->Caption(), QString::fromUtf8(c.caption)) << c.control;
    EXPECT_EQ(f.find<vb::forms::CheckBox>(QStringLiteral("FCk_RevId"))->Caption(), QStringLiteral("OUTSIDE構文のインデントを補正"));
    EXPECT_EQ(f.find<vb::forms::CommandButton>(QStringLiteral("FBt_Foldr"))->Caption(), QStringLiteral("スニペットフォルダ選択"));
    EXPECT_EQ(f.find<vb::forms::CommandButton>(QStringLiteral("FBt_Setup"))->Caption(), QStringLiteral("登録"));
    EXPECT_EQ(f.find<vb::forms::CheckBox>(QStringLiteral("FCk_RevId"))->Value(), 0);  // " 1" is not "1"
    vb::forms::Label& folder = *f.find<vb::forms::Label>(QStringLiteral("FLb_FldPt"));
    EXPECT_EQ(folder.Caption(), root + QStringLiteral("/Empty"));
    // The folder is chosen with its button only.
    ASSERT_TRUE(clickInFront(f, QStringLiteral("FLb_FldPt")));
    EXPECT_EQ(starts, QStringList()) << "a click on the folder label opened the folder choice";
    EXPECT_EQ(folder.Caption(), root + QStringLiteral("/Empty"));

    chosen = root + QStringLiteral("/Empty");
    folder.setCaption(root);
    messages.clear();
    d.FBt_Foldr_Click();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_TRUE(messages.front().text.contains(QStringLiteral("「") + chosen + QStringLiteral("」配下には")));
    EXPECT_TRUE(messages.front().text.contains(QStringLiteral("スニペットファイルがありません｡")));
    EXPECT_EQ(folder.Caption(), root);  // kept
    chosen.clear();  // cancelled
    messages.clear();
    d.FBt_Foldr_Click();
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(folder.Caption(), root);
    chosen = root + QStringLiteral("/Loops");
    d.FBt_Foldr_Click();
    EXPECT_EQ(folder.Caption(), chosen);

    f.find<vb::forms::TextBox>(QStringLiteral("FTx_CamNm"))->setText(QStringLiteral("  "));
    messages.clear();
    d.FBt_Setup_Click();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages.front().text.trimmed(), QStringLiteral("会社名を指定してください。"));
    EXPECT_TRUE(Forms::Find(QStringLiteral("Frm_SniOpt")));
    f.find<vb::forms::TextBox>(QStringLiteral("FTx_CamNm"))->setText(QStringLiteral(" ACME2 "));
    d.FBt_Setup_Click();
  };
  openPicker();
  EXPECT_EQ(dialogs, QStringList{QStringLiteral("Frm_SniOpt")});
  EXPECT_EQ(Mod_Main::MMn_SnpCo, QStringLiteral("ACME2"));
  EXPECT_EQ(Mod_Main::MMn_SnpFd, root + QStringLiteral("/Loops"));
  EXPECT_EQ(Mod_Main::MMn_SnpId, QStringLiteral("0"));
  // Each choice starts at the root of the drive that holds the desktop: here the root of the file system.
  EXPECT_EQ(starts, QStringList(3, QStringLiteral("/")));
  win32::ModalLoop::setRunner({});
}

// The options dialog's register and folder buttons, and the pictures drawn over them, run the button's procedure,
// which ends a failure in the report under its own place, whichever of the two was clicked: here the message of a
// blank company name or of a folder without snippets fails.
TEST_F(PickerTest, TheOptionsDialogReportsAFailureUnderItsButtonsPlace) {
  struct Case {
    const char* control;  // the button, or the picture over it
    const char* failingMessage;
    const char* place;
  };
  const Case cases[] = {
      {"FBt_Setup", "会社名を指定", "Frm_SniOpt -> FBt_Setup_Click"},
      {"IB_FBt_Setup", "会社名を指定", "Frm_SniOpt -> FBt_Setup_Click"},
      {"FBt_Foldr", "スニペットファイルがありません", "Frm_SniOpt -> FBt_Foldr_Click"},
      {"IB_FBt_Foldr", "スニペットファイルがありません", "Frm_SniOpt -> FBt_Foldr_Click"},
  };
  const QString chosen = root + QStringLiteral("/Empty");
  win32::ModalLoop::setRunner([&](const win32::ModalRequest& r) { return r.kind == u"Folder" ? QVariant(chosen) : QVariant(); });
  const auto keptBox = Srv_Links::systemMessageBox;
  const auto restore = qScopeGuard([&] {
    win32::ModalLoop::setRunner({});
    Srv_Links::systemMessageBox = keptBox;
  });
  for (const Case& c : cases) {
    SCOPED_TRACE(c.control);
    for (vb::forms::Form* f : Forms::All()) Forms::Unload(*f);
    QFile::remove(Mod_Main::MMn_DatFd + QStringLiteral("/Logfile.txt"));
    options(chosen);  // no snippets there: the picker asks for the options
    Srv_Links::systemMessageBox = [&](qintptr, const QString& text, const QString&, int style) -> int {
      messages.push_back({text, style});
      if (text.contains(QString::fromUtf8(c.failingMessage))) throw vb::Error(5);
      return 1;
    };
    bool clicked = false;
    dialogAnswer = [&](vb::forms::Form& f) {
      if (f.Name() != u"Frm_SniOpt") return;
      f.find<vb::forms::TextBox>(QStringLiteral("FTx_CamNm"))->setText(QString());
      clicked = clickInFront(f, QLatin1String(c.control));
    };
    messages.clear();
    openPicker();
    ASSERT_TRUE(clicked);
    ASSERT_FALSE(messages.empty());
    EXPECT_TRUE(messages.back().text.startsWith(QStringLiteral("要求された処理を実行することができませんでした。")))
        << messages.back().text.toStdString();
    const QString report = failureReport();
    EXPECT_TRUE(report.contains(QStringLiteral("Code = ") + QLatin1String(c.place))) << report.toStdString();
    EXPECT_FALSE(report.contains(QStringLiteral("Cls_PicBx"))) << report.toStdString();
  }
}

// Both names are required, and both boxes read as inputs to fill in: each has an entry box's white background, in
// the window in front and behind, never the grey face of the dialog around it that reads as a disabled box.
TEST_F(PickerTest, BothNameBoxesOfTheOptionsDialogReadAsInputs) {
  QStringList looks;
  dialogAnswer = [&](vb::forms::Form& f) {
    const QColor face = f.window()->palette().color(QPalette::Window);
    for (const char* name : {"FTx_UsrNm", "FTx_CamNm"}) {
      auto* box = f.find<vb::forms::TextBox>(QLatin1String(name));
      if (!box) {
        looks << QStringLiteral("%1 missing").arg(QLatin1String(name));
        continue;
      }
      for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        const QColor base = box->widget()->palette().color(group, QPalette::Base);
        if (!box->Enabled() || base != QColor(Qt::white) || base == face)
          looks << QStringLiteral("%1: %2 on a %3 dialog").arg(QLatin1String(name), base.name(), face.name());
      }
    }
    Forms::Unload(f);
  };
  openPicker();
  EXPECT_EQ(dialogs, QStringList{QStringLiteral("Frm_SniOpt")});
  EXPECT_TRUE(looks.isEmpty()) << looks.join(u'\n').toStdString();
}

// The options dialog asked for at the first use shows its lowest row (the check box and both buttons) whole, also
// under a window manager whose title bar is taller than the one the dialog's height counts.
TEST_F(PickerTest, TheOptionsDialogShowsItsLowestRowWhole) {
  QStringList cut{QStringLiteral("(not shown)")};
  dialogAnswer = [&](vb::forms::Form& f) {
    vyxtest::waitFramed(f);
    cut = vyxtest::cutOffControls(f, {"FCk_RevId", "FBt_Foldr", "FBt_Setup"});
    Forms::Unload(f);
  };
  openPicker();
  EXPECT_EQ(dialogs, QStringList{QStringLiteral("Frm_SniOpt")});
  EXPECT_TRUE(cut.isEmpty()) << cut.join(u'\n').toStdString();
}

// On the desktop, with the IDE and the boilerplate window it owns on screen, the options dialog asked for by the
// picker and the boilerplate editor (opened without an owner of its own) come in front of the boilerplate window and
// stay there when the IDE is clicked meanwhile.
TEST_F(PickerTest, TheOptionsDialogAndTheBoilerplateEditorComeInFrontOfTheToolWindows) {
  QWidget ide;
  ide.setGeometry(0, 0, 1200, 900);
  const qintptr ideHandle = win32::WindowRegistry::instance().registerWidget(&ide, QStringLiteral("wndclass_desked_gsk"));
  win32::SetWindowText(ideHandle, ideCaption() + QStringLiteral(" - [Module1 (コード)]"));
  Mod_Main::MMn_VBIWH = ideHandle;
  ide.show();
  const bool onX11 = QGuiApplication::platformName() == QLatin1String("xcb");
  if (onX11) {
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&ide));
  }
  win32::WindowRegistry::instance().activate(ideHandle);
  Mod_Form::Set_Dva_Frm(QStringLiteral("Frm_Insert"), false);
  auto* boilerplate = dynamic_cast<Frm_Insert*>(Forms::Find(QStringLiteral("Frm_Insert")));
  ASSERT_TRUE(boilerplate);
  vyxtest::waitFramed(*boilerplate);

  QStringList behind;
  const auto checkInFront = [&](vb::forms::Form& dialog) {
    vyxtest::waitFramed(dialog);
#ifdef VYX_HAVE_XCB
    if (!onX11) return;
    if (!vyxtest::desktop::stackedAbove(dialog.window(), boilerplate->window())) behind << dialog.Name();
    vyxtest::desktop::bringToFront(&ide);
    if (!vyxtest::desktop::stackedAbove(dialog.window(), boilerplate->window()))
      behind << dialog.Name() + QStringLiteral(" after a click into the IDE");
#endif
  };
  dialogAnswer = [&](vb::forms::Form& f) {
    checkInFront(f);
    if (auto* editor = dynamic_cast<Frm_State*>(&f)) editor->FBt_Cancel_Click();
    else Forms::Unload(f);
  };
  openPicker();
  boilerplate->FBt_Add_Click();
  EXPECT_EQ(dialogs, (QStringList{QStringLiteral("Frm_SniOpt"), QStringLiteral("Frm_State")}));
  EXPECT_TRUE(behind.isEmpty()) << behind.join(u'\n').toStdString();
  Forms::Unload(*boilerplate);
}

TEST_F(PickerTest, MissingOptionsOpenTheDialogAndAreWrittenBack) {
  // Closed with Esc: the picker stays closed and the file holds the empty options.
  dialogAnswer = [](vb::forms::Form& f) { Forms::Unload(f); };
  EXPECT_FALSE(openPicker());
  EXPECT_EQ(dialogs, QStringList{QStringLiteral("Frm_SniOpt")});
  QFile f(Mod_Main::MMn_DatFd + QStringLiteral("/DA-Snp.txt"));
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll(), QByteArray("\t\t\t\r\n"));
  f.close();

  // Stored: the dialog checks its fields in order, then the picker opens again on the first level.
  dialogAnswer = [this](vb::forms::Form& f) {
    auto& d = static_cast<Frm_SniOpt&>(f);
    d.FBt_Setup_Click();
    f.find<vb::forms::TextBox>(QStringLiteral("FTx_UsrNm"))->setText(QStringLiteral("  Sato "));
    f.find<vb::forms::TextBox>(QStringLiteral("FTx_CamNm"))->setText(QStringLiteral("ACME"));
    d.FBt_Setup_Click();
    f.find<vb::forms::Label>(QStringLiteral("FLb_FldPt"))->setCaption(root + QStringLiteral("/Empty"));
    d.FBt_Setup_Click();
    f.find<vb::forms::Label>(QStringLiteral("FLb_FldPt"))->setCaption(root);
    d.FBt_Setup_Click();
  };
  dialogs.clear();
  Frm_Snippet* p = openPicker();
  EXPECT_EQ(shown().mid(shown().size() - 3),
            (QStringList{QStringLiteral("ユーザ名を指定してください。"), QStringLiteral("スニペットフォルダを選択してください。"),
                         QStringLiteral("選択フォルダの配下にはスニペットファイルがありません｡")}));
  if (!p) p = dynamic_cast<Frm_Snippet*>(Forms::Find(QStringLiteral("Frm_Snippet")));
  ASSERT_TRUE(p);
  if (p->levels().isEmpty()) p->Activate();
  EXPECT_EQ(p->levels(), QStringList{root});
  EXPECT_EQ(Mod_Main::MMn_SnpUs, QStringLiteral("Sato"));
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(vb::FromCp932(f.readAll()), QStringLiteral("Sato\tACME\t") + root + QStringLiteral("\t0\r\n"));
}

}  // namespace
}  // namespace snptest

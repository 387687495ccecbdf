// The snippet assistant as the programmer works it, by keys and clicks on the offscreen platform: opening checks,
// the folder and history views, search, preview, parameters, insertion, the clipboard part and the history keys.
#include "vb6snippet_fixture.h"

#include "connect/connect.h"
#include "features/vb6snippet/snp_code.h"
#include "platform/forms/basic_controls.h"
#include "platform/forms/picture_box.h"
#include "platform/forms/rich_text_box.h"
#include "platform/forms/tree_view.h"
#include "platform/win32/clipboard.h"
#include "platform/win32/shell.h"
#include "platform/win32/system_info.h"
#include "platform/win32/window_registry.h"
#include "support/help_viewer.h"
#include "support/hostile_folder.h"
#include "support/key_release_order.h"

#include "core/hooks/mod_forms.h"

#include <QDir>
#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QRegion>
#include <QSet>
#include <QTest>
#include <QTextEdit>
#include <QTreeView>

#include <array>
#include <functional>

namespace vb6snptest {
namespace {

using vb::forms::Forms;
using vb6snp::Frm_Snippet;

const QStringList kIndex = {
    line({"Snippets", "K1", "MsgBox 表示", "メッセージを表示", "MsgBox \"<@?text:こんにちは>\"", "<@?text:こんにちは>"}),
    line({"Snippets\\Loops", "K2", "For ループ", "回数ループ", "For <@?var> = 1 To <@?last>|~n~n|<@INSERT OUTSIDE>|~n~n|Next",
          "<@?var> <@?last>"}),
    line({"Snippets\\Loops\\Inner", "K3", "Do ループ", "", "Do|~n~n|Loop", ""}),
    line({"Snippets\\Err", "K4", "エラー処理", "On Error", "' <@PROCEDURE NAME> by <@USER NAME>|~n~n|<@SET CLIPBOARD>|~n~n|ErrHandler:", ""}),
    line({"Snippets", "K5", "Header", "見出し", "' <@MODULE NAME>.<@PROCEDURE NAME>", ""}),
};

class AssistantTest : public SnippetTest {
 protected:
  void SetUp() override {
    SnippetTest::SetUp();
    index(kIndex);
    win32::Clipboard::Clear();
  }
  // Opens the assistant as the code window's key does, the caret in modSnip.
  Frm_Snippet* open(const char* mode, int caretLine = 3) {
    showCode(QStringLiteral("modSnip"), caretLine, 5);
    Mod_Post::MMn_SnpMd = QString::fromLatin1(mode);
    Forms::Get(QStringLiteral("Frm_Snippet")).Show();
    QCoreApplication::processEvents();
    if (auto* f = dynamic_cast<Frm_Snippet*>(Forms::Find(QStringLiteral("Frm_Snippet")))) f->Activate();
    return dynamic_cast<Frm_Snippet*>(Forms::Find(QStringLiteral("Frm_Snippet")));
  }
  // The options set, the preview shown, and the assistant opened in its snippet view as the active window.
  Frm_Snippet* openActiveWithPreview() {
    options();
    vb6snp::kept.FVl_CodFg = true;
    Frm_Snippet* f = open("S");
    if (!f) return nullptr;
    f->window()->activateWindow();
    QApplication::setActiveWindow(f->window());
    QCoreApplication::processEvents();
    return f;
  }
  static QStringList items(Frm_Snippet& f) {
    QStringList out;
    for (int i = 1; i <= f.list().Nodes().Count(); ++i) out << f.list().Nodes().Item(i).Text();
    return out;
  }
  static QWidget* tree(Frm_Snippet& f) { return f.list().view(); }
  static void key(QWidget* w, int k, Qt::KeyboardModifiers m = Qt::NoModifier) {
    QTest::keyClick(w, Qt::Key(k), m);
    QCoreApplication::processEvents();
  }
  static void click(Frm_Snippet& f, const QString& nodeKey) {
    QTreeView* v = f.list().view();
    vb::forms::Node& n = f.list().Nodes().Item(nodeKey);
    n.setSelected(true);
    const QRect r = v->visualRect(v->currentIndex());
    QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, r.center());
    QCoreApplication::processEvents();
  }
  static bool loaded() { return Forms::Find(QStringLiteral("Frm_Snippet")) != nullptr; }
  // The folder the README offers for a first try: a copy of it, as the options name it.
  void copyBundledSnippets() {
    root = dir.path() + QStringLiteral("/snippets");
    QDir().mkpath(root);
    for (const QFileInfo& f : QDir(QStringLiteral(VYX_SOURCE_DIR "/samples/snippets")).entryInfoList(QDir::Files))
      ASSERT_TRUE(QFile::copy(f.absoluteFilePath(), root + u'/' + f.fileName()));
  }
  // Whether the middle of a panel's place is part of what the window shows on the screen.
  static bool shows(Frm_Snippet& f, vb::forms::Control& panel) {
    QWidget* w = f.window();
    const QRegion shape = w->mask();
    const QPoint middle = panel.widget()->mapTo(w, panel.widget()->rect().center());
    return shape.isEmpty() ? w->rect().contains(middle) : shape.contains(middle);
  }
  QStringList history() { return read(Mod_Main::MMn_DatFd + QStringLiteral("/SnippetHist.txt")).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts); }
};

TEST_F(AssistantTest, AnAssistantThatCannotOpenShowsItsMessageWithoutAnEmptyWindowBehind) {
  bool windowShown = true;
  win32::ModalLoop::setRunner([&](const win32::ModalRequest& r) {
    shown << r.text;
    const vb::forms::Form* f = Forms::Find(QStringLiteral("Frm_Snippet"));
    windowShown = f && f->Visible();
    return QVariant(1);
  });
  EXPECT_FALSE(open("S"));
  ASSERT_FALSE(shown.isEmpty());
  EXPECT_TRUE(shown.last().contains(QStringLiteral("スニペットオプションが未設定です。")));
  EXPECT_FALSE(windowShown) << "the empty assistant window stood over the IDE while its message showed";
}

TEST_F(AssistantTest, TheBundledSnippetFolderOpensWithItsSnippets) {
  copyBundledSnippets();
  options();
  Frm_Snippet* f = open("S");
  ASSERT_TRUE(f) << shown.join(u'\n').toStdString();
  EXPECT_EQ(items(*f).size(), 3) << items(*f).join(u'|').toStdString();
  EXPECT_TRUE(items(*f).join(u'|').contains(QStringLiteral("エラー処理付きのプロシージャ")));
}

// Each snippet of that folder, its parameters filled, goes into the code with every keyword expanded, over a
// selection of two lines as at a caret.
TEST_F(AssistantTest, TheBundledSnippetsExpandEveryKeyword) {
  copyBundledSnippets();
  options();
  const QStringList index = read(root + QStringLiteral("/SnippetInfo.txt")).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
  ASSERT_FALSE(index.isEmpty());
  for (qsizetype at = 0; at < index.size(); ++at) {
    const vb6snp::SnpRec rec = vb6snp::Set_Snp_Dtl(index.at(at));
    for (const bool selection : {true, false}) {
      SCOPED_TRACE((rec.SnpKy + (selection ? QStringLiteral(" over lines 3 and 4") : QStringLiteral(" at a caret")))
                       .toStdString());
      snip()->DeleteLines(1, snip()->CountOfLines());
      snip()->InsertLines(1, kModule.join(QStringLiteral("\r\n")));
      win32::Clipboard::SetText(QStringLiteral("Beep"));
      Frm_Snippet* f = open("S");
      ASSERT_TRUE(f);
      click(*f, QStringLiteral("K%1").arg(at + 1));  // the list's keys count the folder's snippets in index order
      const int params = rec.SnpPm.isEmpty() ? 0 : int(rec.SnpPm.split(u' ').size());
      for (int i = 0; i < params; ++i) f->input(i).setText(QStringLiteral("v%1").arg(i));
      if (selection) showCode(QStringLiteral("modSnip"), 3, 1)->SetSelection(3, 1, 5, 1);
      else showCode(QStringLiteral("modSnip"), 3, 1);
      if (params > 0) key(f->input(0).widget(), Qt::Key_Return, Qt::ControlModifier);
      else key(tree(*f), Qt::Key_Return);
      ASSERT_FALSE(loaded());
      const QString text = lines().join(u'\n');
      EXPECT_FALSE(text.contains(QStringLiteral("<@"))) << text.toStdString();
      EXPECT_TRUE(text.contains(QStringLiteral("        Total = Total + 1"))) << text.toStdString();
    }
  }
}

TEST_F(AssistantTest, OpeningNeedsTheOptionsTheIndexAndInHistoryModeAHistory) {
  EXPECT_FALSE(open("S"));
  ASSERT_FALSE(shown.isEmpty());
  EXPECT_TRUE(shown.last().contains(QStringLiteral("スニペットオプションが未設定です。")));
  EXPECT_TRUE(shown.last().contains(QStringLiteral("「Ctrl＋Shift＋I」キーを押下してこのオプションを設定してください。")));
  options();
  EXPECT_FALSE(open("H"));
  EXPECT_TRUE(shown.last().contains(QStringLiteral("スニペット使用履歴がありません。")));
  // That opening got as far as the history: its unloading wrote it, empty.
  EXPECT_TRUE(QFileInfo::exists(Mod_Main::MMn_DatFd + QStringLiteral("/SnippetHist.txt")));
  // The working copy follows the master while the master is newer; a newer copy is left alone.
  const QString copy = Mod_Main::MMn_DatFd + QStringLiteral("/SnippetInfo.txt");
  EXPECT_EQ(read(copy), read(root + QStringLiteral("/SnippetInfo.txt")));
  write(copy, kIndex.first() + QStringLiteral("\r\n"));
  QFile(copy).open(QIODevice::Append);
  {
    QFile c(copy);
    ASSERT_TRUE(c.open(QIODevice::ReadWrite));
    c.setFileTime(QDateTime::currentDateTime().addDays(1), QFileDevice::FileModificationTime);
  }
  Frm_Snippet* f = open("S");
  ASSERT_TRUE(f);
  EXPECT_EQ(items(*f), QStringList{QStringLiteral("MsgBox 表示")});
  Forms::Unload(*f);
  QFile::remove(copy);
  f = open("S");
  ASSERT_TRUE(f);
  EXPECT_EQ(items(*f).size(), 4);
}

// Every opening that cannot go on says why, with its icon and no owner form, and leaves no window open; the same
// situation without its cause opens the window.
TEST_F(AssistantTest, EachFailedOpeningSaysWhyWithItsIconAndClosesTheWindow) {
  const QString options = QStringLiteral("スニペットオプションが未設定です。");
  const QString noHistory = QStringLiteral("スニペット使用履歴がありません。");
  const QString noCopy = QStringLiteral("スニペット索引ファイルをコピーできません。");
  const QString data = Mod_Main::MMn_DatFd;
  struct Case {
    const char* name;
    const char* mode;
    std::function<void()> arrange;
    QString message;  // empty: the window opens
    int icon;
  };
  const auto opts = [this](const QString& text) { write(Mod_Main::MMn_DatFd + QStringLiteral("/DA-Snp.txt"), text); };
  const auto history = [&](const QString& text) { write(data + QStringLiteral("/SnippetHist.txt"), text); };
  const Case cases[] = {
      {"no options file", "S", [] {}, options, 0x40},
      {"no user", "S", [&] { opts(QStringLiteral(" \tACME\t") + root + QStringLiteral("\t1\r\n")); }, options, 0x40},
      {"no company", "S", [&] { opts(QStringLiteral("Sato\t \t") + root + QStringLiteral("\t1\r\n")); }, options, 0x40},
      {"no index in the folder", "S",
       [&] {
         this->options();
         QFile::remove(root + QStringLiteral("/SnippetInfo.txt"));
       },
       options, 0x40},
      {"the working copy cannot be written", "S",
       [&] {
         this->options();
         QDir().mkpath(data + QStringLiteral("/SnippetInfo.txt"));  // a folder where the copy goes
         QFile master(root + QStringLiteral("/SnippetInfo.txt"));
         ASSERT_TRUE(master.open(QIODevice::ReadWrite));
         master.setFileTime(QDateTime::currentDateTime().addDays(1), QFileDevice::FileModificationTime);
       },
       noCopy, 0x30},
      {"history mode, no history file", "H", [&] { this->options(); }, noHistory, 0x30},
      {"history mode, an empty history file", "H",
       [&] {
         this->options();
         history(QString());
       },
       noHistory, 0x30},
      {"history mode, a history of empty lines", "H",
       [&] {
         this->options();
         history(QStringLiteral("\r\n\r\n\r\n"));
       },
       noHistory, 0x30},
      {"snippet mode, a history of empty lines", "S",
       [&] {
         this->options();
         history(QStringLiteral("\r\n\r\n"));
       },
       QString(), 0},
  };
  for (const Case& c : cases) {
    QDir(data).removeRecursively();
    QDir().mkpath(data);
    index(kIndex);
    vb6snp::Rst_Snp_Kpt();
    Mod_Main::MMn_SnpUs.clear();
    Mod_Main::MMn_SnpCo.clear();
    Mod_Main::MMn_SnpFd.clear();
    c.arrange();
    QStringList said;
    QList<int> icons;
    QList<qintptr> owners;
    win32::ModalLoop::setRunner([&](const win32::ModalRequest& r) {
      said << r.text;
      icons << int(r.detail.value(QStringLiteral("type")).toUInt() & 0xF0);
      owners << r.owner;
      return QVariant(1);
    });
    Frm_Snippet* f = open(c.mode);
    if (c.message.isEmpty()) {
      EXPECT_TRUE(f) << c.name << ": " << said.join(u'|').toStdString();
      EXPECT_TRUE(said.isEmpty()) << c.name;
      if (f) Forms::Unload(*f);
      continue;
    }
    EXPECT_FALSE(loaded()) << c.name;
    ASSERT_EQ(said.size(), 1) << c.name << ": " << said.join(u'|').toStdString();
    EXPECT_TRUE(said[0].trimmed().startsWith(c.message)) << c.name << ": " << said[0].toStdString();
    EXPECT_EQ(icons[0], c.icon) << c.name;
    EXPECT_EQ(owners[0], ide) << c.name;  // no owner form: the box stands over the IDE main window
    EXPECT_TRUE(Frm_Shared::MMn_PUpFm.isEmpty()) << c.name;
  }
}

// A master index that cannot be read (a device under its name, a pipe, a link loop) is not taken for options
// never set: the message says the index cannot be copied and names it.
TEST_F(AssistantTest, AMasterIndexThatCannotBeReadIsNamed) {
  const QString noCopy = QStringLiteral("スニペット索引ファイルをコピーできません。");
  vyxtest::HostileFolder h;
  root = h.folder();  // the snippet folder the options name
  const QString master = h.at(QStringLiteral("SnippetInfo.txt"));
  for (const vyxtest::Hostile kind : {vyxtest::Hostile::LinkToDevZero, vyxtest::Hostile::Fifo, vyxtest::Hostile::LinkLoop}) {
    const char* what = vyxtest::hostileName(kind);
    QDir(Mod_Main::MMn_DatFd).removeRecursively();
    QDir().mkpath(Mod_Main::MMn_DatFd);
    vb6snp::Rst_Snp_Kpt();
    options();
    h.put(kind, QStringLiteral("SnippetInfo.txt"));
    QStringList said;
    win32::ModalLoop::setRunner([&](const win32::ModalRequest& r) {
      said << r.text;
      return QVariant(1);
    });
    open("S");
    EXPECT_FALSE(loaded()) << what;
    ASSERT_EQ(said.size(), 1) << what;
    EXPECT_TRUE(said[0].trimmed().startsWith(noCopy)) << what << ": " << said[0].toStdString();
    EXPECT_TRUE(said[0].contains(master)) << what << ": " << said[0].toStdString();
  }
}

// The working copy of the index is replaced only by a master newer than it.
TEST_F(AssistantTest, TheWorkingCopyIsReplacedOnlyByANewerMaster) {
  options();
  const QString copy = Mod_Main::MMn_DatFd + QStringLiteral("/SnippetInfo.txt");
  const QString master = root + QStringLiteral("/SnippetInfo.txt");
  const QDateTime base = QDateTime(QDate(2026, 5, 1), QTime(10, 0, 0));
  const auto stamp = [](const QString& path, const QDateTime& t) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.setFileTime(t, QFileDevice::FileModificationTime));
  };
  struct Case {
    const char* name;
    int copyAge;  // seconds after the master's time; none: no working copy
    bool replaced;
  };
  for (const Case c : {Case{"as new as the master", 0, false}, Case{"newer than the master", 60, false},
                       Case{"older than the master", -60, true}, Case{"no working copy", 99999, true}}) {
    vb6snp::Rst_Snp_Kpt();
    stamp(master, base);
    QFile::remove(copy);
    if (c.copyAge != 99999) {
      write(copy, kIndex.first() + QStringLiteral("\r\n"));
      stamp(copy, base.addSecs(c.copyAge));
    }
    Frm_Snippet* f = open("S");
    ASSERT_TRUE(f) << c.name << ": " << shown.join(u'|').toStdString();
    EXPECT_EQ(items(*f).size(), c.replaced ? 4 : 1) << c.name;
    EXPECT_EQ(read(copy) == read(master), c.replaced) << c.name;
    Forms::Unload(*f);
  }
}

// The window as it loads: a borderless pop-up owned by the IDE main window, its search strip, breadcrumb staircase
// and parameter rows at their fixed places, the preview in the code font on the control back colour.
TEST_F(AssistantTest, TheWindowIsLaidOutAsDesigned) {
  options();
  Mod_SysInf::SysInf.set(store::SI::CodFnt, store::FontVal{QStringLiteral("IPAGothic"), 11});
  Mod_SysInf::SysInf.set(store::SI::BkcCtl, 0xE0F0FF);
  Frm_Snippet* f = open("S");
  ASSERT_TRUE(f);
  const int px = int(Frm_Shared::MMn_TwpPX);
  const int py = int(Frm_Shared::MMn_TwpPY);
  EXPECT_EQ(f->BorderStyle(), 0);
  EXPECT_FALSE(f->MinButton());
  EXPECT_FALSE(f->MaxButton());
  EXPECT_FALSE(f->ShowInTaskbar());
  EXPECT_TRUE(f->KeyPreview());
  EXPECT_EQ(Frm_Shared::MMn_PUpFm, QStringLiteral("Frm_Snippet"));
  EXPECT_EQ(win32::GetWindowLong(f->hWnd(), win32::GWL_HWNDPARENT), ide);

  auto* title = f->find<vb::forms::Label>(QStringLiteral("FLb_SnpTl"));
  std::array<vb::forms::Label*, 3> cmd{};
  for (int i = 0; i < 3; ++i) cmd[size_t(i)] = f->find<vb::forms::Label>(QStringLiteral("FLb_CmdLb"), i);
  auto* white = f->find<vb::forms::PictureBox>(QStringLiteral("FPc_ListW"));
  ASSERT_TRUE(title && cmd[0] && cmd[1] && cmd[2] && white);
  struct Case {
    const char* what;
    QString got, want;
  };
  const Case captions[] = {
      {"search label", title->Caption(), QStringLiteral("検索文字列(&K)")},
      {"clear", cmd[0]->Caption(), QStringLiteral("｜クリア(&I)｜")},
      {"tree or list", cmd[1]->Caption(), QStringLiteral("ツリー／リスト(&P)｜")},
      {"code", cmd[2]->Caption(), QStringLiteral("コード(L)｜")},
  };
  for (const Case& c : captions) EXPECT_EQ(c.got, c.want) << c.what;

  const vb::forms::PictureBox& strip = f->searchStrip();
  const vb::forms::TextBox& words = f->search();
  EXPECT_EQ(strip.Left(), 0);
  EXPECT_EQ(strip.Height(), 8 * py + words.Height());
  EXPECT_EQ(title->Left(), 8 * px);
  EXPECT_NEAR(title->Top(), (strip.ScaleHeight() - title->Height()) / 2, py);
  EXPECT_NEAR(cmd[2]->Left() + cmd[2]->Width(), strip.ScaleWidth() - 4 * px, px);
  EXPECT_EQ(cmd[1]->Left() + cmd[1]->Width(), cmd[2]->Left());
  EXPECT_EQ(cmd[0]->Left() + cmd[0]->Width(), cmd[1]->Left());
  EXPECT_EQ(cmd[0]->Top(), cmd[2]->Top());
  EXPECT_EQ(cmd[1]->Top(), cmd[2]->Top());
  EXPECT_EQ(words.Left(), title->Left() + title->Width() + 6 * px);
  EXPECT_EQ(words.Top(), 4 * py);
  EXPECT_EQ(words.Width(), cmd[0]->Left() - words.Left() - 4 * px);
  EXPECT_EQ(words.Text(), QString());

  // The boxes and rows are laid out by the labels' heights at load, before the views give the labels their texts;
  // an empty label stands one pixel taller than one with text.
  for (int i = 0; i < 8; ++i) {
    const vb::forms::PictureBox& box = f->crumbBox(i);
    EXPECT_NEAR(box.Height(), f->crumb(i).Height() + 60, py) << "crumb " << i;
    EXPECT_EQ(box.Height(), f->crumbBox(0).Height()) << "crumb " << i;
    EXPECT_EQ(f->crumb(i).Left(), 120) << "crumb " << i;
    EXPECT_EQ(f->crumb(i).Top(), 30) << "crumb " << i;
    EXPECT_EQ(box.Left(), i * 300) << "crumb " << i;
    EXPECT_EQ(box.Top(), i * (box.Height() + 30) + strip.Height() + 30) << "crumb " << i;
    EXPECT_FALSE(box.TabStop()) << "crumb " << i;
  }
  const int labelAtLoad = f->input(0).Top() - 30 - 15;
  EXPECT_NEAR(labelAtLoad, f->inputLabel(0).Height(), py);
  int t = 30;
  for (int i = 0; i < 10; ++i) {
    EXPECT_EQ(f->inputLabel(i).Left(), 90) << "row " << i;
    EXPECT_EQ(f->inputLabel(i).Top(), t) << "row " << i;
    t += labelAtLoad + 15;
    EXPECT_EQ(f->input(i).Left(), 15) << "row " << i;
    EXPECT_EQ(f->input(i).Top(), t) << "row " << i;
    EXPECT_EQ(f->input(i).Width(), f->input(0).Width()) << "row " << i;
    t += f->input(i).Height() + 30;
  }
  EXPECT_EQ(f->parameters().Width(), f->input(0).Width() + 30);
  EXPECT_EQ(white->BackColor(), 0xFFFFFF);
  EXPECT_EQ(f->code().Font().Name(), QStringLiteral("IPAGothic"));
  EXPECT_EQ(f->code().Font().Size(), 11);
  EXPECT_EQ(f->code().BackColor(), 0xE0F0FF);
  auto* codeBox = f->find<vb::forms::PictureBox>(QStringLiteral("FPc_Code"));
  ASSERT_TRUE(codeBox);
  EXPECT_EQ(codeBox->BackColor(), 0xE0F0FF);

  // A second activation (back from another application) changes nothing.
  key(tree(*f), Qt::Key_Down);
  key(tree(*f), Qt::Key_Right);
  ASSERT_EQ(f->currentFolder(), QStringLiteral("Snippets\\Loops"));
  const QStringList before = items(*f);
  f->Activate();
  QCoreApplication::processEvents();
  EXPECT_EQ(f->currentFolder(), QStringLiteral("Snippets\\Loops"));
  EXPECT_EQ(items(*f), before);
  key(tree(*f), Qt::Key_Escape);
  EXPECT_FALSE(loaded());
  EXPECT_TRUE(Frm_Shared::MMn_PUpFm.isEmpty());
}

// The parameter panel and the preview follow the selected snippet: a name with a default splits at its first
// ":", a token without one leaves its box empty, the panel stands right of the list and the preview below the
// panel, a value typed for one snippet is gone when another is selected, and a snippet without parameters shows no
// panel while the window keeps its size.
TEST_F(AssistantTest, TheParameterPanelAndThePreviewFollowTheSelectedSnippet) {
  index({line({"Snippets", "K1", "A", "説明A", "x = <@?name:de:fault> + <@?other>", "<@?name:de:fault> <@?other>"}),
         line({"Snippets", "K2", "B", "説明B", "Beep", ""}),
         line({"Snippets", "K3", "C", "説明C", "y = <@?v:1>", "<@?v:1>"})});
  options();
  vb6snp::kept.FVl_CodFg = true;
  Frm_Snippet* f = open("S");
  ASSERT_TRUE(f);
  ASSERT_EQ(items(*f), (QStringList{"A", "B", "C"}));
  struct Row {
    const char* label;
    const char* value;
  };
  const Row rows[] = {{"name", "de:fault"}, {"other", ""}};
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(f->inputLabel(i).Caption(), QString::fromUtf8(rows[i].label)) << i;
    EXPECT_EQ(f->input(i).Text(), QString::fromUtf8(rows[i].value)) << i;
    EXPECT_TRUE(f->input(i).Enabled()) << i;
  }
  for (int i = 2; i < 10; ++i) EXPECT_FALSE(f->input(i).Enabled()) << i;
  const vb::forms::PictureBox& list = f->listFrame();
  const vb::forms::PictureBox& panel = f->parameters();
  EXPECT_TRUE(panel.Visible());
  EXPECT_EQ(panel.Left(), list.Left() + list.Width() + 30);
  EXPECT_EQ(panel.Top(), list.Top());
  EXPECT_EQ(panel.Height(), f->input(1).Top() + f->input(1).Height() + 15);
  ASSERT_TRUE(f->preview().Visible());
  EXPECT_EQ(f->preview().Left(), panel.Left());
  EXPECT_EQ(f->preview().Top(), panel.Top() + panel.Height() + 30);
  EXPECT_TRUE(f->code().Text().startsWith(QStringLiteral("※説明A"))) << f->code().Text().toStdString();

  QTest::keyClicks(f->input(0).widget(), QStringLiteral("typed"));
  key(tree(*f), Qt::Key_Down);  // B: no parameters, the preview at the list's top
  EXPECT_FALSE(f->parameters().Visible());
  ASSERT_TRUE(f->preview().Visible());
  EXPECT_EQ(f->preview().Top(), list.Top());
  EXPECT_TRUE(f->code().Text().startsWith(QStringLiteral("※説明B"))) << f->code().Text().toStdString();
  key(tree(*f), Qt::Key_Up);
  EXPECT_EQ(f->input(0).Text(), QStringLiteral("de:fault"));
  // End and Home select the last and the first item as well, and the panel and the preview follow.
  key(tree(*f), Qt::Key_End);
  ASSERT_EQ(f->list().SelectedItem()->Text(), QStringLiteral("C"));
  EXPECT_TRUE(f->parameters().Visible());
  EXPECT_EQ(f->inputLabel(0).Caption(), QStringLiteral("v"));
  EXPECT_EQ(f->input(0).Text(), QStringLiteral("1"));
  EXPECT_FALSE(f->input(1).Enabled()) << "the box of the snippet shown before stays in use";
  EXPECT_TRUE(f->code().Text().startsWith(QStringLiteral("※説明C"))) << f->code().Text().toStdString();
  key(tree(*f), Qt::Key_Home);
  ASSERT_EQ(f->list().SelectedItem()->Text(), QStringLiteral("A"));
  EXPECT_EQ(f->inputLabel(0).Caption(), QStringLiteral("name"));
  EXPECT_EQ(f->input(0).Text(), QStringLiteral("de:fault"));
  EXPECT_TRUE(f->input(1).Enabled());
  EXPECT_TRUE(f->code().Text().startsWith(QStringLiteral("※説明A"))) << f->code().Text().toStdString();
  // A letter typed in the list selects the next item that begins with it, and the panel and the preview follow.
  key(tree(*f), Qt::Key_C);
  ASSERT_EQ(f->list().SelectedItem()->Text(), QStringLiteral("C"));
  EXPECT_EQ(f->inputLabel(0).Caption(), QStringLiteral("v"));
  EXPECT_TRUE(f->code().Text().startsWith(QStringLiteral("※説明C"))) << f->code().Text().toStdString();
  Forms::Unload(*f);

  vb6snp::kept.FVl_CodFg = false;
  f = open("S");
  ASSERT_TRUE(f);
  ASSERT_TRUE(f->parameters().Visible());
  EXPECT_FALSE(f->preview().Visible());
  const int width = f->Width();
  const int height = f->Height();
  ASSERT_TRUE(shows(*f, f->parameters()));
  key(tree(*f), Qt::Key_Down);
  EXPECT_FALSE(f->parameters().Visible());
  EXPECT_FALSE(f->preview().Visible());
  EXPECT_EQ(f->Width(), width);
  EXPECT_EQ(f->Height(), height);
  // The room the panel leaves shows nothing of the window: only the visible panels are seen.
  EXPECT_TRUE(shows(*f, f->listFrame()));
  EXPECT_FALSE(shows(*f, f->parameters())) << "the window's own background stands where the panel was";
  Forms::Unload(*f);

  // The same for a folder reached with the arrow keys while the preview is on: the folder is only selected.
  index({line({"Snippets", "K1", "A", "説明A", "x = <@?name>", "<@?name>"}), line({"Snippets\\Sub", "K2", "B", "", "Beep", ""})});
  QFile::remove(Mod_Main::MMn_DatFd + QStringLiteral("/SnippetInfo.txt"));  // the working copy follows the new index
  vb6snp::kept.FVl_CodFg = true;
  f = open("S");
  ASSERT_TRUE(f);
  ASSERT_EQ(items(*f), (QStringList{"A", "Sub"}));
  ASSERT_TRUE(shows(*f, f->preview()));
  key(tree(*f), Qt::Key_Down);
  EXPECT_EQ(f->currentFolder(), QStringLiteral("Snippets"));
  EXPECT_TRUE(shows(*f, f->listFrame()));
  EXPECT_FALSE(shows(*f, f->parameters()));
  EXPECT_FALSE(shows(*f, f->preview())) << "the window's own background stands where the preview was";
}

// The focus moves by keys alone: Right from a snippet to its first parameter box, Alt+Right to the preview, Home
// or Left at the box's start back to the list, Alt+Left from the preview back to the list; at the root Left and
// Home stay; Code pressed twice hides the preview again.
TEST_F(AssistantTest, TheFocusMovesByKeysBetweenTheListTheBoxesAndThePreview) {
  Frm_Snippet* f = openActiveWithPreview();
  ASSERT_TRUE(f);
  const auto focused = [&]() -> vb::forms::Control* { return f->ActiveControl(); };
  ASSERT_EQ(f->list().SelectedItem()->Text(), QStringLiteral("MsgBox 表示"));
  f->list().SetFocus();
  for (const int k : {int(Qt::Key_Left), int(Qt::Key_Home)}) {
    key(tree(*f), k);
    EXPECT_EQ(f->currentFolder(), QStringLiteral("Snippets")) << k;
    EXPECT_EQ(f->list().SelectedItem()->Text(), QStringLiteral("MsgBox 表示")) << k;
  }
  key(tree(*f), Qt::Key_Right);
  EXPECT_EQ(focused(), &f->input(0));
  key(f->input(0).widget(), Qt::Key_Home);
  EXPECT_EQ(focused(), &f->list());
  key(tree(*f), Qt::Key_Right);
  ASSERT_EQ(focused(), &f->input(0));
  f->input(0).setSelStart(0);
  f->input(0).setSelLength(0);
  key(f->input(0).widget(), Qt::Key_Left);
  EXPECT_EQ(focused(), &f->list());
  key(tree(*f), Qt::Key_Right, Qt::AltModifier);
  EXPECT_EQ(focused(), &f->code());
  key(f->code().widget(), Qt::Key_Left);
  EXPECT_EQ(focused(), &f->code());
  key(f->code().widget(), Qt::Key_Left, Qt::AltModifier);
  EXPECT_EQ(focused(), &f->list());
  ASSERT_TRUE(f->preview().Visible());
  key(tree(*f), Qt::Key_L, Qt::ControlModifier);
  EXPECT_FALSE(f->preview().Visible());
  key(tree(*f), Qt::Key_L, Qt::ControlModifier);
  EXPECT_TRUE(f->preview().Visible());
}

// The parameter box Right reaches holds its default with the caret before it and nothing selected: Left goes
// straight back to the list, and a character typed goes in before the default.
TEST_F(AssistantTest, ABoxReachedByRightKeepsItsDefaultWithTheCaretAtItsStart) {
  struct Case {
    const char* name;
    int key;
    bool backInTheList;
    const char* text;
  };
  const Case cases[] = {{"Left", Qt::Key_Left, true, "こんにちは"}, {"a letter", Qt::Key_Q, false, "Qこんにちは"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Frm_Snippet* f = openActiveWithPreview();
    ASSERT_TRUE(f);
    ASSERT_EQ(f->list().SelectedItem()->Text(), QStringLiteral("MsgBox 表示"));
    f->list().SetFocus();
    key(tree(*f), Qt::Key_Right);
    ASSERT_EQ(f->ActiveControl(), &f->input(0));
    if (c.key == Qt::Key_Q)
      QTest::keyClicks(f->input(0).widget(), QStringLiteral("Q"));
    else
      key(f->input(0).widget(), c.key);
    EXPECT_EQ(f->ActiveControl() == &f->list(), c.backInTheList);
    EXPECT_EQ(f->input(0).Text(), QString::fromUtf8(c.text));
    Forms::Unload(*f);
  }
}

// A click on the edge of the preview or of the list counts as a click on what the edge frames: the focus goes
// there, and the keys typed next act there (Alt+Left from the preview back to the list, Down in the list).
TEST_F(AssistantTest, AClickOnTheEdgeOfThePreviewOrOfTheListLeavesTheirKeysWorking) {
  Frm_Snippet* f = openActiveWithPreview();
  ASSERT_TRUE(f);
  ASSERT_TRUE(f->preview().Visible());
  ASSERT_EQ(f->list().SelectedItem()->Text(), QStringLiteral("MsgBox 表示"));
  QWidget* window = f->window();
  // Clicks where the user clicks: on whatever lies at that place of the window.
  const auto clickAt = [&](QWidget* framed, QPoint at) {
    const QPoint inWindow = framed->mapTo(window, at);
    QWidget* hit = window->childAt(inWindow);
    ASSERT_NE(hit, nullptr);
    ASSERT_FALSE(hit == framed || framed->isAncestorOf(hit)) << "the place lies on the framed control itself";
    QTest::mouseClick(hit, Qt::LeftButton, {}, hit->mapFrom(window, inWindow));
    QCoreApplication::processEvents();
  };
  const auto typed = [](int k, Qt::KeyboardModifiers m) {
    QWidget* focus = QApplication::focusWidget();
    ASSERT_NE(focus, nullptr);
    key(focus, k, m);
  };
  QWidget* code = f->code().widget();
  clickAt(code, QPoint(-1, code->height() / 2));
  EXPECT_EQ(f->ActiveControl(), &f->code());
  typed(Qt::Key_Left, Qt::AltModifier);
  EXPECT_EQ(f->ActiveControl(), &f->list());
  QWidget* list = f->list().widget();
  clickAt(list, QPoint(-2, list->height() / 2));
  EXPECT_EQ(f->ActiveControl(), &f->list());
  typed(Qt::Key_Down, Qt::NoModifier);
  ASSERT_TRUE(f->list().SelectedItem());
  EXPECT_EQ(f->list().SelectedItem()->Text(), QStringLiteral("Loops"));
  EXPECT_EQ(f->currentFolder(), QStringLiteral("Snippets"));  // reached with Down: only selected
}

// The window stands beside the caret but inside the work area: pushed left and up by what it would overflow, to
// the screen's corner when it is larger than the work area.
TEST_F(AssistantTest, TheWindowStaysInsideTheWorkArea) {
  options();
  Frm_Snippet* f = open("S");
  ASSERT_TRUE(f);
  const int px = int(Frm_Shared::MMn_TwpPX);
  const int py = int(Frm_Shared::MMn_TwpPY);
  const int w = f->Width() / px;
  const int h = f->Height() / py;
  Forms::Unload(*f);
  struct Case {
    const char* name;
    QRect work;  // pixels
    int left, top;  // pixels
  };
  const Case cases[] = {
      {"overflowing right and bottom", QRect(0, 0, w + 10, h + 10), 10, 10},
      {"larger than the work area", QRect(0, 0, w - 20, h - 20), 0, 0},
      {"no code window to stand by: near the screen's corner", QRect(0, 0, 1920, 1040), 18, 48},
  };
  for (const Case& c : cases) {
    win32::SystemInfo::setScreen(QRect(0, 0, 1920, 1080), c.work);
    f = open("S");
    ASSERT_TRUE(f) << c.name;
    EXPECT_EQ(f->Left(), c.left * px) << c.name;
    EXPECT_EQ(f->Top(), c.top * py) << c.name;
    EXPECT_EQ(f->Width(), w * px) << c.name;
    Forms::Unload(*f);
  }
  win32::SystemInfo::setScreen(QRect(), QRect());
}

// A search that finds nothing hides the list and leaves the window where it stands, as large as it was, its search
// strip and breadcrumb showing: also at the edge of the work area, where a new placement would move it. An opening
// on a folder without snippets shows the window all the same, with its strip and breadcrumb.
TEST_F(AssistantTest, ASearchThatFindsNothingLeavesTheWindowWhereItStands) {
  options();
  Frm_Snippet* f = open("S");
  ASSERT_TRUE(f);
  const int px = int(Frm_Shared::MMn_TwpPX);
  const int py = int(Frm_Shared::MMn_TwpPY);
  const int w = f->Width() / px;
  const int h = f->Height() / py;
  Forms::Unload(*f);
  win32::SystemInfo::setScreen(QRect(0, 0, 1920, 1080), QRect(0, 0, w + 10, h + 10));
  f = open("S");
  win32::SystemInfo::setScreen(QRect(), QRect());
  ASSERT_TRUE(f);
  ASSERT_TRUE(f->parameters().Visible());  // the first snippet's parameters stand beside the list
  const QRect placed(f->Left(), f->Top(), f->Width(), f->Height());
  const QRect onScreen = f->window()->geometry();
  key(tree(*f), Qt::Key_K, Qt::ControlModifier);
  QTest::keyClicks(f->search().widget(), QStringLiteral("zzz"));
  key(f->search().widget(), Qt::Key_Return);
  EXPECT_FALSE(f->listFrame().Visible());
  EXPECT_EQ(QRect(f->Left(), f->Top(), f->Width(), f->Height()), placed);
  EXPECT_EQ(f->window()->geometry(), onScreen);
  EXPECT_TRUE(shows(*f, f->searchStrip()));
  EXPECT_TRUE(shows(*f, f->crumbBox(0)));
  EXPECT_FALSE(shows(*f, f->listFrame()));
  EXPECT_FALSE(shows(*f, f->parameters()));
  EXPECT_EQ(f->search().Text(), QStringLiteral("zzz"));
  EXPECT_EQ(f->search().SelStart(), 3);
  Forms::Unload(*f);

  // Snippets only in another folder: the first opening finds none.
  index({line({"Other", "K9", "Elsewhere", "", "' elsewhere", ""})});
  QFile::remove(vb6snp::Snp_Idx_Path());
  f = open("S");
  ASSERT_TRUE(f) << shown.join(u'\n').toStdString();
  EXPECT_TRUE(f->Visible());
  EXPECT_FALSE(f->listFrame().Visible());
  EXPECT_TRUE(shows(*f, f->searchStrip()));
  EXPECT_TRUE(shows(*f, f->crumbBox(0)));
  EXPECT_EQ(f->crumb(0).Caption(), QStringLiteral("Snippets"));
}

// The history view offers one key per entry, 1 to 9, 0 and A to Z: of 40 entries 36 are listed, the last under
// "Z"; the list shows 3 rows for 3 entries and at most 11.
TEST_F(AssistantTest, TheHistoryViewListsAtMost36EntriesAndShowsAtMost11Rows) {
  options();
  const QString path = Mod_Main::MMn_DatFd + QStringLiteral("/SnippetHist.txt");
  const auto entries = [](int n) {
    QStringList out;
    for (int i = 1; i <= n; ++i)
      out << line({"Snippets", qPrintable(QStringLiteral("H%1").arg(i)), qPrintable(QStringLiteral("Entry %1").arg(i)), "", "x", ""});
    return out.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
  };
  write(path, entries(3));
  Frm_Snippet* f = open("H");
  ASSERT_TRUE(f);
  EXPECT_EQ(items(*f), (QStringList{"1 Entry 1", "2 Entry 2", "3 Entry 3"}));
  const int three = f->list().Height();
  Forms::Unload(*f);
  write(path, entries(40));
  f = open("H");
  ASSERT_TRUE(f);
  const QStringList all = items(*f);
  ASSERT_EQ(all.size(), 36);
  EXPECT_EQ(all.at(9), QStringLiteral("0 Entry 10"));
  EXPECT_EQ(all.at(10), QStringLiteral("A Entry 11"));
  EXPECT_EQ(all.last(), QStringLiteral("Z Entry 36"));
  EXPECT_EQ(f->list().Height() * 3, three * 11);
}

// In the folder view a folder is written in black and a snippet in blue (RGB 0, 0, 255); in the usage history every
// entry is a snippet, in blue.
TEST_F(AssistantTest, FoldersAreBlackAndSnippetsBlueInBothViews) {
  constexpr qint64 kBlack = 0, kBlue = 0xFF0000;  // colours as the run time writes them: blue in the high byte
  options();
  write(Mod_Main::MMn_DatFd + QStringLiteral("/SnippetHist.txt"), kIndex.at(0) + QStringLiteral("\r\n") +
                                                                       kIndex.at(3) + QStringLiteral("\r\n"));
  struct Case {
    const char* mode;
    QStringList keys;
    QList<qint64> colours;
  };
  const Case cases[] = {
      {"S", {QStringLiteral("Snippets\\Loops"), QStringLiteral("Snippets\\Err"), QStringLiteral("K1"), QStringLiteral("K5")},
       {kBlack, kBlack, kBlue, kBlue}},
      {"H", {QStringLiteral("K1"), QStringLiteral("K2")}, {kBlue, kBlue}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    Frm_Snippet* f = open(c.mode);
    ASSERT_TRUE(f);
    ASSERT_EQ(f->list().Nodes().Count(), c.keys.size()) << items(*f).join(u'|').toStdString();
    for (qsizetype i = 0; i < c.keys.size(); ++i) {
      vb::forms::Node& n = f->list().Nodes().Item(c.keys.at(i));
      EXPECT_EQ(n.ForeColor(), c.colours.at(i)) << n.Text().toStdString();
    }
    Forms::Unload(*f);
  }
}

// A snippet whose code is all for the clipboard places nothing, copies and closes; one without any code does
// nothing at all and the window stays.
TEST_F(AssistantTest, ASnippetForTheClipboardOnlyOrWithoutCode) {
  index({line({"Snippets", "K1", "ClipOnly", "", "<@SET CLIPBOARD>|~n~n|Dim x As Long", ""}),
         line({"Snippets", "K2", "Empty", "", "", ""})});
  options();
  Frm_Snippet* f = open("S");
  ASSERT_TRUE(f);
  ASSERT_EQ(items(*f), (QStringList{"ClipOnly ★", "Empty"}));  // the star marks a part for the clipboard
  shown.clear();
  key(tree(*f), Qt::Key_Return);
  EXPECT_FALSE(loaded());
  EXPECT_EQ(lines(), kModule);
  EXPECT_EQ(win32::Clipboard::GetText(), QStringLiteral("Dim x As Long"));
  ASSERT_EQ(shown.size(), 1);
  EXPECT_TRUE(shown.first().contains(QStringLiteral("クリップボードにコードをコピーしました。")));
  f = open("S");
  ASSERT_TRUE(f);
  key(tree(*f), Qt::Key_Down);
  ASSERT_EQ(f->list().SelectedItem()->Text(), QStringLiteral("Empty"));
  shown.clear();
  key(tree(*f), Qt::Key_Return);
  EXPECT_TRUE(loaded());
  EXPECT_EQ(lines(), kModule);
  EXPECT_EQ(shown, QStringList());
}

TEST_F(AssistantTest, FoldersSearchAndTheTreeAndListViews) {
  options();
  Frm_Snippet* f = open("S");
  ASSERT_TRUE(f);
  EXPECT_TRUE(f->Visible());
  EXPECT_TRUE(f->searchStrip().Visible());
  // Folder items stand where the first snippet below them stands in the index.
  EXPECT_EQ(items(*f), (QStringList{QStringLiteral("MsgBox 表示"), QStringLiteral("Loops"), QStringLiteral("Err"),
                                    QStringLiteral("Header")}));
  EXPECT_EQ(f->crumb(0).Caption(), QStringLiteral("Snippets"));
  EXPECT_FALSE(f->crumbBox(0).Enabled());
  // The first item, a snippet, is selected and prepared: its parameter with its default.
  EXPECT_TRUE(f->parameters().Visible());
  EXPECT_EQ(f->inputLabel(0).Caption(), QStringLiteral("text"));
  EXPECT_EQ(f->input(0).Text(), QStringLiteral("こんにちは"));
  // Down onto a folder only selects it; Right opens it, and its level is indented under the breadcrumb.
  key(tree(*f), Qt::Key_Down);
  EXPECT_EQ(f->currentFolder(), QStringLiteral("Snippets"));
  key(tree(*f), Qt::Key_Right);
  EXPECT_EQ(f->currentFolder(), QStringLiteral("Snippets\\Loops"));
  EXPECT_EQ(items(*f), (QStringList{QStringLiteral("For ループ"), QStringLiteral("Inner")}));
  EXPECT_TRUE(f->crumbBox(0).Enabled());
  EXPECT_FALSE(f->crumbBox(1).Enabled());
  EXPECT_EQ(f->listFrame().Left(), 300);
  // Left goes back up and selects the folder it came from.
  key(tree(*f), Qt::Key_Left);
  EXPECT_EQ(f->currentFolder(), QStringLiteral("Snippets"));
  ASSERT_TRUE(f->list().SelectedItem());
  EXPECT_EQ(f->list().SelectedItem()->Text(), QStringLiteral("Loops"));
  // Ctrl+P: every snippet below the folder, no folder items.
  key(tree(*f), Qt::Key_P, Qt::ControlModifier);
  EXPECT_EQ(f->viewKind(), QStringLiteral("L"));
  EXPECT_EQ(items(*f).size(), 5);
  // Words in the search box: typing hides the list, Enter searches (any case, all words).
  key(tree(*f), Qt::Key_K, Qt::ControlModifier);
  QTest::keyClicks(f->search().widget(), QStringLiteral("LOOP"));
  EXPECT_FALSE(f->listFrame().Visible());
  key(f->search().widget(), Qt::Key_Return);
  EXPECT_EQ(items(*f), QStringList{QStringLiteral("Do ループ")});  // in its code
  EXPECT_EQ(f->search().SelStart(), 4);
  f->search().setText(QStringLiteral("msgbox nothing"));
  key(f->search().widget(), Qt::Key_Return);
  EXPECT_FALSE(f->listFrame().Visible());
  // Ctrl+I clears the search and returns to the tree of the index folder.
  key(f->search().widget(), Qt::Key_I, Qt::ControlModifier);
  EXPECT_EQ(f->viewKind(), QStringLiteral("T"));
  EXPECT_EQ(items(*f).size(), 4);
  // The code preview: on with Ctrl+L over a snippet (the folder opened last is selected again), its first line
  // the description in red.
  EXPECT_EQ(f->list().SelectedItem()->Text(), QStringLiteral("Loops"));
  key(tree(*f), Qt::Key_L, Qt::ControlModifier);
  EXPECT_FALSE(f->preview().Visible());
  key(tree(*f), Qt::Key_Up);
  key(tree(*f), Qt::Key_L, Qt::ControlModifier);
  EXPECT_TRUE(f->preview().Visible());
  EXPECT_TRUE(f->code().Text().startsWith(QStringLiteral("※メッセージを表示\r\nMsgBox")));
  f->code().setSelStart(0);
  f->code().setSelLength(3);
  EXPECT_EQ(f->code().SelColor(), std::optional<qint64>(0x0000FF));
  // Escape closes the window.
  key(tree(*f), Qt::Key_Escape);
  EXPECT_FALSE(loaded());
  // The preview stays on for the next opening, which selects the folder opened last again.
  f = open("S");
  ASSERT_TRUE(f);
  EXPECT_EQ(f->list().SelectedItem()->Text(), QStringLiteral("Loops"));
  key(tree(*f), Qt::Key_Up);
  EXPECT_TRUE(f->preview().Visible());
}

// While search words are being typed the list is hidden, and Tree/List and Code do nothing until Enter shows it.
TEST_F(AssistantTest, TreeListAndCodeWaitForTheListWhileWordsAreTyped) {
  options();
  Frm_Snippet* f = open("S");
  ASSERT_TRUE(f);
  key(tree(*f), Qt::Key_K, Qt::ControlModifier);
  QTest::keyClicks(f->search().widget(), QStringLiteral("For"));
  ASSERT_FALSE(f->listFrame().Visible());
  key(f->search().widget(), Qt::Key_P, Qt::ControlModifier);
  EXPECT_EQ(f->viewKind(), QStringLiteral("T"));
  key(f->search().widget(), Qt::Key_L, Qt::ControlModifier);
  EXPECT_FALSE(f->preview().Visible());
  EXPECT_FALSE(f->listFrame().Visible());
  key(f->search().widget(), Qt::Key_Return);
  EXPECT_TRUE(f->listFrame().Visible());
  EXPECT_EQ(f->search().SelStart(), 3);  // the caret stays after the words
  EXPECT_EQ(f->search().SelLength(), 0);
}

// The folder view's size and breadcrumb: the list is as many rows high as it has items (up to 11) and at least 3000
// twips wide; at the third level the boxes are as wide as the widest caption and 240 twips, the current one
// (disabled) at least as wide as the list below it, all in the list frame's colour, and the list is indented 600
// twips.
TEST_F(AssistantTest, TheListsRowsAndWidthAndTheBreadcrumbsBoxes) {
  options();
  Frm_Snippet* f = open("S");
  ASSERT_TRUE(f);
  ASSERT_EQ(f->list().Nodes().Count(), 4);
  const int rootHeight = f->list().Height();
  EXPECT_EQ(f->list().Width(), 3000);  // short texts
  key(tree(*f), Qt::Key_Down);
  key(tree(*f), Qt::Key_Right);  // Snippets\Loops: two items
  ASSERT_EQ(f->list().Nodes().Count(), 2);
  EXPECT_EQ(f->list().Height() * 2, rootHeight);
  key(tree(*f), Qt::Key_Down);  // onto the folder Inner, after the snippet
  key(tree(*f), Qt::Key_Right);
  ASSERT_EQ(f->currentFolder(), QStringLiteral("Snippets\\Loops\\Inner"));
  int widest = 0;
  for (int i = 0; i < 3; ++i) widest = std::max(widest, f->crumb(i).Width());
  for (int i = 0; i < 3; ++i) {
    EXPECT_TRUE(f->crumbBox(i).Visible()) << i;
    // The current level's box reaches across the list below it when the list is wider.
    EXPECT_EQ(f->crumbBox(i).Width(), i < 2 ? widest + 240 : std::max(widest + 240, f->listFrame().Width())) << i;
    EXPECT_EQ(f->crumbBox(i).Enabled(), i < 2) << i;
    // Every box has the list frame's colour, and the captions of all levels are written alike.
    EXPECT_EQ(f->crumbBox(i).BackColor(), f->listFrame().BackColor()) << i;
    EXPECT_EQ(f->crumb(i).ForeColor(), f->crumb(2).ForeColor()) << i;
  }
  EXPECT_FALSE(f->crumbBox(3).Visible());
  EXPECT_EQ(f->listFrame().Left(), 600);
}

// Each row of the list is the tree font's line pitch and four pixels high, and the list is exactly as high as its
// rows: no blank band under the last one, and no row taller than the pitch asks for.
TEST_F(AssistantTest, TheListsRowsAreTheTreeFontsPitchAndFourPixels) {
  index({line({"Snippets", "K1", "One", "", "x", ""}), line({"Snippets", "K2", "Two", "", "y", ""}),
         line({"Snippets", "K3", "Three", "", "z", ""})});
  options();
  struct Case {
    int pitch;  // the tree font's line pitch the connection measured, pixels
    int row;    // the row's height, pixels
  };
  const double twpY = Frm_Shared::MMn_TwpPY;
  for (const Case& c : {Case{20, 24}, Case{30, 34}, Case{8, 12}}) {
    SCOPED_TRACE(c.pitch);
    Frm_Shared::MMn_LinPC = c.pitch;
    Frm_Snippet* f = open("S");
    ASSERT_TRUE(f);
    ASSERT_EQ(f->list().Nodes().Count(), 3);
    QTreeView* view = f->list().view();
    for (int r = 0; r < 3; ++r) EXPECT_EQ(view->visualRect(view->model()->index(r, 0)).height(), c.row) << r;
    EXPECT_EQ(f->list().Height(), int(std::lround(3 * c.row * twpY)));
    EXPECT_EQ(view->visualRect(view->model()->index(2, 0)).bottom() + 1, view->viewport()->height());
    Forms::Unload(*f);
  }
  Frm_Shared::MMn_LinPC = 0;
}

// The keys that move the list's selection: the arrows and Home only select a folder they reach; Page Up, Page
// Down, End and a typed letter select it as a click does, and the folder opens.
TEST_F(AssistantTest, AFolderReachedByKeysOpensUnlessReachedByTheArrowsOrHome) {
  index({line({"Snippets\\Alpha", "K1", "In alpha", "", "a = 1", ""}), line({"Snippets", "K2", "Mid", "", "m = 1", ""}),
         line({"Snippets\\Zed", "K3", "In zed", "", "z = 1", ""})});
  options();
  struct Case {
    const char* what;
    Qt::Key key;
    const char* folder;  // the current folder afterwards
    const char* item;    // the item selected afterwards
  };
  const Case cases[] = {
      {"Down", Qt::Key_Down, "Snippets", "Zed"},
      {"Up", Qt::Key_Up, "Snippets", "Alpha"},
      {"Home", Qt::Key_Home, "Snippets", "Alpha"},
      {"End", Qt::Key_End, "Snippets\\Zed", "In zed"},
      {"Page Down", Qt::Key_PageDown, "Snippets\\Zed", "In zed"},
      {"Page Up", Qt::Key_PageUp, "Snippets\\Alpha", "In alpha"},
      {"a letter", Qt::Key_Z, "Snippets\\Zed", "In zed"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    vb6snp::Rst_Snp_Kpt();
    Frm_Snippet* f = open("S");
    ASSERT_TRUE(f);
    ASSERT_EQ(items(*f), (QStringList{"Alpha", "Mid", "Zed"}));
    click(*f, QStringLiteral("K2"));  // Mid, between the two folders
    ASSERT_EQ(f->list().SelectedItem()->Text(), QStringLiteral("Mid"));
    key(tree(*f), c.key);
    EXPECT_EQ(f->currentFolder(), QString::fromUtf8(c.folder));
    ASSERT_TRUE(f->list().SelectedItem());
    EXPECT_EQ(f->list().SelectedItem()->Text(), QString::fromUtf8(c.item));
    Forms::Unload(*f);
  }
}

TEST_F(AssistantTest, ASnippetIsFilledInsertedAndRemembered) {
  options();
  Frm_Snippet* f = open("S");
  ASSERT_TRUE(f);
  click(*f, QStringLiteral("Snippets\\Loops"));
  EXPECT_EQ(f->currentFolder(), QStringLiteral("Snippets\\Loops"));
  click(*f, QStringLiteral("K1"));
  EXPECT_TRUE(f->input(1).Enabled());
  EXPECT_FALSE(f->input(2).Enabled());
  // Enter with a parameter missing goes to the first box instead of inserting.
  key(tree(*f), Qt::Key_Return);
  ASSERT_TRUE(loaded());
  // A box of blanks only is not filled in: Ctrl+Enter waits.
  f->input(0).setText(QStringLiteral("i"));
  f->input(1).setText(QStringLiteral("   "));
  key(f->input(1).widget(), Qt::Key_Return, Qt::ControlModifier);
  ASSERT_TRUE(loaded());
  EXPECT_EQ(lines(), kModule);
  f->input(1).setText(QStringLiteral(" n "));
  showCode(QStringLiteral("modSnip"), 3, 1)->SetSelection(3, 1, 4, 5);
  key(f->input(1).widget(), Qt::Key_Return, Qt::ControlModifier);
  EXPECT_FALSE(loaded());
  EXPECT_EQ(lines().mid(2, 4), (QStringList{QStringLiteral("    For i = 1 To n"), QStringLiteral("    Total = a"),
                                           QStringLiteral("        Total = Total + 1"), QStringLiteral("    Next")}));
  EXPECT_EQ(history(), QStringList{kIndex.at(1)});
}

// Enter in the search box asks the box's focus arrival not to select its text; when the search finds nothing the
// focus never left the box, so no arrival comes, and the request must not wait for the next box's focus (which
// would then keep its old selection).
TEST_F(AssistantTest, AnEnterInTheSearchBoxLeavesNoSelectRequestPendingWhenTheFocusStayed) {
  struct Case {
    const char* name;
    const char* words;
    bool found;
  };
  const Case cases[] = {{"nothing found", "zzz", false}, {"found", "For", true}};
  options();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Frm_Snippet* f = open("S");
    ASSERT_TRUE(f);
    key(tree(*f), Qt::Key_K, Qt::ControlModifier);
    QTest::keyClicks(f->search().widget(), QString::fromUtf8(c.words));
    key(f->search().widget(), Qt::Key_Return);
    ASSERT_EQ(f->listFrame().Visible(), c.found);
    EXPECT_EQ(f->search().SelStart(), int(qstrlen(c.words)));  // the caret stays after the words
    EXPECT_EQ(f->search().SelLength(), 0);
    EXPECT_FALSE(Frm_Shared::MMn_NoSel);
    Forms::Unload(*f);
  }
}

TEST_F(AssistantTest, TheClipboardPartIsCopiedAndAnnounced) {
  options();
  Frm_Snippet* f = open("S", 7);
  ASSERT_TRUE(f);
  click(*f, QStringLiteral("Snippets\\Err"));
  click(*f, QStringLiteral("K1"));
  vb::forms::Node* n = f->list().SelectedItem();
  ASSERT_TRUE(n);
  EXPECT_EQ(n->Text(), QStringLiteral("エラー処理 ★"));
  shown.clear();
  QTest::mouseDClick(f->list().view()->viewport(), Qt::LeftButton, {},
                     f->list().view()->visualRect(f->list().view()->currentIndex()).center());
  QCoreApplication::processEvents();
  EXPECT_FALSE(loaded());
  EXPECT_EQ(lines().at(7), QStringLiteral("' Tail by Sato"));
  EXPECT_EQ(win32::Clipboard::GetText(), QStringLiteral("ErrHandler:"));
  ASSERT_EQ(shown.size(), 1);
  EXPECT_TRUE(shown.first().contains(QStringLiteral("クリップボードにコードをコピーしました。")));

  // A clipboard another program holds: the code is still placed, but nothing says it was copied.
  win32::Clipboard::setHeldElsewhere(true);
  f = open("S", 3);
  ASSERT_TRUE(f);
  click(*f, QStringLiteral("Snippets\\Err"));
  click(*f, QStringLiteral("K1"));
  shown.clear();
  key(tree(*f), Qt::Key_Return);
  win32::Clipboard::setHeldElsewhere(false);
  EXPECT_FALSE(loaded());
  EXPECT_EQ(lines().at(3), QStringLiteral("' Total by Sato"));
  EXPECT_EQ(shown, QStringList());
}

// A key counts with the Ctrl, Shift or Alt still held when it is let go: let go after its modifiers it is a plain
// key. In the list, Ctrl+L switches the code preview and Ctrl+2 of the usage history is still the second entry's
// key; in the preview, Alt+Left goes back to the list and Shift+Alt+Down makes the preview taller.
TEST_F(AssistantTest, AKeyCountsWithTheModifiersStillHeldWhenItIsLetGo) {
  using vyxtest::LetGo;
  enum Where { List, Preview, HistoryList };
  struct Case {
    const char* what;
    Where where;
    Qt::Key key;
    Qt::KeyboardModifiers mods;
    LetGo order;
    bool acts;  // the key's command ran
  };
  const Qt::KeyboardModifiers ctrl(Qt::ControlModifier), alt(Qt::AltModifier),
      shiftAlt(Qt::ShiftModifier | Qt::AltModifier);
  const std::vector<Case> cases = {
      {"Ctrl+L, L let go first", List, Qt::Key_L, ctrl, LetGo::KeyFirst, true},
      {"Ctrl let go before L", List, Qt::Key_L, ctrl, LetGo::ModifiersFirst, false},
      {"Alt+Left, Left let go first", Preview, Qt::Key_Left, alt, LetGo::KeyFirst, true},
      {"Alt let go before Left", Preview, Qt::Key_Left, alt, LetGo::ModifiersFirst, false},
      {"Shift+Alt+Down, Down let go first", Preview, Qt::Key_Down, shiftAlt, LetGo::KeyFirst, true},
      {"Shift and Alt let go before Down", Preview, Qt::Key_Down, shiftAlt, LetGo::ModifiersFirst, false},
      // In the usage history 2 inserts the second entry, whatever modifier is held when it is let go.
      {"Ctrl+2, 2 let go first", HistoryList, Qt::Key_2, ctrl, LetGo::KeyFirst, true},
      {"Ctrl let go before 2", HistoryList, Qt::Key_2, ctrl, LetGo::ModifiersFirst, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case starts from the same history and the same module: "2" is the message box.
    write(Mod_Main::MMn_DatFd + QStringLiteral("/SnippetHist.txt"),
          QStringList{kIndex.at(4), QString(), kIndex.at(0), kIndex.at(1)}.join(QStringLiteral("\r\n")));
    snip()->DeleteLines(1, snip()->CountOfLines());
    snip()->InsertLines(1, kModule.join(QStringLiteral("\r\n")));
    Frm_Snippet* f = c.where == HistoryList ? open("H", 7) : openActiveWithPreview();
    ASSERT_TRUE(f) << shown.join(u'\n').toStdString();
    QWidget* at = c.where == Preview ? f->code().editor() : tree(*f);
    at->setFocus();
    const float height = float(Mod_SysInf::SysInf.get(store::SI::SnpCdH));
    vyxtest::pressAndLetGo(at, c.key, c.mods, c.order);
    switch (c.where) {
      case List: EXPECT_EQ(f->preview().Visible(), !c.acts); break;
      case Preview:
        if (c.key == Qt::Key_Left) {
          EXPECT_EQ(QApplication::focusWidget() == tree(*f), c.acts);
        } else {
          EXPECT_EQ(float(Mod_SysInf::SysInf.get(store::SI::SnpCdH)), c.acts ? height + 300 : height);
        }
        break;
      case HistoryList:
        EXPECT_EQ(loaded(), !c.acts);
        EXPECT_EQ(lines() != kModule, c.acts);
        break;
    }
    if (loaded()) Forms::Unload(QStringLiteral("Frm_Snippet"));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    if (c.acts && c.where == HistoryList) {
      ASSERT_EQ(lines().at(7), QStringLiteral("MsgBox \"こんにちは\""));
    }
    Mod_SysInf::SysInf.set(store::SI::SnpCdH, height);
  }
}

// History mode: a key inserts its own entry at once with its own parameter defaults, whatever modifier is held, and
// closes the window, also when a parameter has no default (it stays empty: nothing is asked for); a key past the
// list inserts nothing, and neither do the window's command letters K, I, P and L with Ctrl (the K of the
// Ctrl+Shift+K that opened the view among them).
TEST_F(AssistantTest, HistoryKeysInsertOnlyTheirOwnEntry) {
  options();
  write(Mod_Main::MMn_DatFd + QStringLiteral("/SnippetHist.txt"),
        QStringList{kIndex.at(4), QString(), kIndex.at(0), kIndex.at(1)}.join(QStringLiteral("\r\n")));
  Frm_Snippet* f = open("H", 7);
  ASSERT_TRUE(f);
  EXPECT_FALSE(f->searchStrip().Visible());
  EXPECT_EQ(items(*f), (QStringList{QStringLiteral("1 Header"), QStringLiteral("2 MsgBox 表示"), QStringLiteral("3 For ループ")}));
  f->input(0).setText(QStringLiteral("typed for another"));
  const Qt::KeyboardModifiers ctrl(Qt::ControlModifier);
  for (const auto& [k, m] : {std::pair{int(Qt::Key_9), Qt::KeyboardModifiers()},
                             std::pair{int(Qt::Key_K), ctrl | Qt::ShiftModifier}, std::pair{int(Qt::Key_K), ctrl},
                             std::pair{int(Qt::Key_I), ctrl}, std::pair{int(Qt::Key_P), ctrl},
                             std::pair{int(Qt::Key_L), ctrl}}) {
    key(tree(*f), k, m);
    EXPECT_TRUE(loaded()) << k;
  }
  EXPECT_EQ(lines(), kModule);
  // "3", whose parameters have no default, goes in at once around the caret line, both parameters empty, and the
  // window closes: the keys typed next go to the code.
  key(tree(*f), Qt::Key_3);
  EXPECT_FALSE(loaded());
  EXPECT_EQ(lines().mid(6, 3), (QStringList{QStringLiteral("    For  = 1 To "), QStringLiteral("    x = 1"),
                                           QStringLiteral("    Next")}));
  EXPECT_EQ(lines().size(), kModule.size() + 2);
  EXPECT_EQ(history().first(), kIndex.at(1));
  EXPECT_EQ(history().size(), 3);
  // The keypad's 2 in the same history and module as before: entry 2 with its own default, not with what its box
  // held, below the caret line.
  write(Mod_Main::MMn_DatFd + QStringLiteral("/SnippetHist.txt"),
        QStringList{kIndex.at(4), kIndex.at(0), kIndex.at(1)}.join(QStringLiteral("\r\n")));
  snip()->DeleteLines(1, snip()->CountOfLines());
  snip()->InsertLines(1, kModule.join(QStringLiteral("\r\n")));
  f = open("H", 7);
  ASSERT_TRUE(f);
  f->input(0).setText(QStringLiteral("typed for another"));
  key(tree(*f), Qt::Key_2, Qt::KeypadModifier);
  EXPECT_FALSE(loaded());
  EXPECT_EQ(lines().at(7), QStringLiteral("MsgBox \"こんにちは\""));
  EXPECT_EQ(history().first(), kIndex.at(0));
  EXPECT_EQ(history().size(), 3);
  // With Alt held an entry's key still inserts it: "2" is now the header.
  f = open("H", 7);
  ASSERT_TRUE(f);
  key(tree(*f), Qt::Key_2, Qt::AltModifier);
  EXPECT_FALSE(loaded());
  EXPECT_EQ(history().first(), kIndex.at(4));
  // And with Ctrl held: "2" is now the message box again.
  f = open("H", 7);
  ASSERT_TRUE(f);
  key(tree(*f), Qt::Key_2, ctrl);
  EXPECT_FALSE(loaded());
  EXPECT_EQ(history().first(), kIndex.at(0));
}

TEST_F(AssistantTest, TheSnippetCommandsAreAvailable) {
  const QStringList missing = Connect::unavailableMembers();
  EXPECT_FALSE(missing.contains(QStringLiteral("CEd_SN_1")));
}

}  // namespace
}  // namespace vb6snptest

namespace vb6snptest {
namespace {

// The snippet window has no help key: F1 there opens nothing; the options dialog's F1 opens its own section.
TEST_F(AssistantTest, F1OpensNoHelpInTheSnippetWindowAndTheOptionsSectionInItsDialog) {
  options();
  vyxtest::HelpViewer viewer;
  ASSERT_FALSE(viewer.help.isEmpty());
  const QString& help = viewer.help;
  QStringList& opened = viewer.opened;
  Frm_Snippet* f = open("S");
  ASSERT_TRUE(f);
  key(tree(*f), Qt::Key_F1);
  EXPECT_TRUE(opened.isEmpty()) << opened.join(u'\n').toStdString();
  auto& dialog = Forms::Get(QStringLiteral("Frm_SniOpt"));
  QTest::keyClick(dialog.find<vb::forms::Control>(QStringLiteral("FTx_UsrNm"))->widget(), Qt::Key_F1);
  ASSERT_EQ(opened.size(), 1) << opened.join(u'\n').toStdString();
  const QString anchor = QStringLiteral("topic-2011");
  EXPECT_TRUE(opened.at(0).endsWith(u'#' + anchor)) << opened.at(0).toStdString();
  EXPECT_TRUE(help.contains(QStringLiteral("id=\"%1\"").arg(anchor)));
}

}  // namespace
}  // namespace vb6snptest

namespace vb6snptest {
namespace {

// Shift+Alt with the arrow keys in the preview resizes it in 300-twip steps within its limits, and the window
// follows; the size is kept in the settings.
TEST_F(AssistantTest, ThePreviewIsResizedByKeysWithinItsLimits) {
  options();
  auto& si = Mod_SysInf::SysInf;
  si.set(store::SI::SnpCdW, 20000.0f);
  si.set(store::SI::SnpCdH, 1000.0f);
  vb6snp::kept.FVl_CodFg = true;
  Frm_Snippet* f = open("S");
  ASSERT_TRUE(f);
  EXPECT_EQ(float(si.get(store::SI::SnpCdW)), 16200.0f);  // corrected in the settings when the window loads
  EXPECT_EQ(float(si.get(store::SI::SnpCdH)), 1500.0f);
  ASSERT_TRUE(f->preview().Visible());
  QWidget* code = f->code().widget();
  const int width = f->Width();
  key(code, Qt::Key_Left, Qt::ShiftModifier | Qt::AltModifier);
  EXPECT_EQ(f->preview().Width(), 15900);
  EXPECT_EQ(f->Width(), width - 300);
  key(code, Qt::Key_Down, Qt::ShiftModifier | Qt::AltModifier);
  EXPECT_EQ(f->preview().Height(), 1800);
  key(code, Qt::Key_Up, Qt::ShiftModifier | Qt::AltModifier);
  key(code, Qt::Key_Up, Qt::ShiftModifier | Qt::AltModifier);
  EXPECT_EQ(f->preview().Height(), 1500);
  EXPECT_EQ(float(si.get(store::SI::SnpCdH)), 1500.0f);
}

// Folders deeper than the breadcrumb's eight boxes are listed and left again without failing.
TEST_F(AssistantTest, FoldersBelowTheEighthLevel) {
  options();
  QStringList path = {"Snippets"};
  for (int i = 1; i <= 9; ++i) path << QStringLiteral("L%1").arg(i);
  index({line({qPrintable(path.join(u'\\')), "D", "Deep", "", "x = 1", ""})});
  Frm_Snippet* f = open("S");
  ASSERT_TRUE(f);
  for (int i = 1; i <= 9; ++i) {
    ASSERT_EQ(f->list().Nodes().Count(), 1) << i;
    key(tree(*f), Qt::Key_Right);
  }
  EXPECT_EQ(f->currentFolder(), path.join(u'\\'));
  EXPECT_EQ(items(*f), QStringList{QStringLiteral("Deep")});
  key(tree(*f), Qt::Key_Left);
  EXPECT_EQ(f->currentFolder(), path.mid(0, 9).join(u'\\'));
  key(tree(*f), Qt::Key_Home);
  EXPECT_EQ(f->currentFolder(), path.mid(0, 8).join(u'\\'));
  EXPECT_EQ(shown, QStringList());
}

// Pictures of the assistant in both modes and of its options dialog: each is drawn (more than a blank surface).
// With VYX_SHOTS naming a folder they are kept there to be looked at.
TEST_F(AssistantTest, Screenshots) {
  Mod_SysInf::Int_SysInf(0);  // the colours and fonts of a first start
  Frm_Shared::MMn_SysFN = QStringLiteral("IPAPGothic");
  Mod_FormS::lineHeight = [] { return 270; };
  Mod_Ref::MRf_KWdBn = {QStringLiteral("MsgBox"), QStringLiteral("For"), QStringLiteral("To"), QStringLiteral("Next")};
  options();
  write(Mod_Main::MMn_DatFd + QStringLiteral("/SnippetHist.txt"), QStringList{kIndex.at(3), kIndex.at(1), kIndex.at(0)}.join(QStringLiteral("\r\n")));
  const auto shoot = [](vb::forms::Form& form, const QString& name) {
    SCOPED_TRACE(name.toStdString());
    form.window()->show();
    QCoreApplication::processEvents();
    const QImage shot = form.window()->grab().toImage();
    ASSERT_FALSE(shot.isNull());
    QSet<QRgb> seen;
    for (int y = 0; y < shot.height() && seen.size() < 8; ++y)
      for (int x = 0; x < shot.width() && seen.size() < 8; ++x) seen.insert(shot.pixel(x, y));
    EXPECT_GE(seen.size(), 3) << "a blank picture";
    if (const QString folder = qEnvironmentVariable("VYX_SHOTS"); !folder.isEmpty()) {
      QDir().mkpath(folder);
      EXPECT_TRUE(shot.save(folder + QLatin1Char('/') + name + QStringLiteral(".png")));
    }
  };
  vb6snp::kept.FVl_CodFg = true;
  Frm_Snippet* f = open("S");
  ASSERT_TRUE(f);
  key(tree(*f), Qt::Key_Down);
  key(tree(*f), Qt::Key_Right);
  shoot(*f, QStringLiteral("vb6_snippet_assistant"));
  Forms::Unload(*f);
  f = open("H");
  ASSERT_TRUE(f);
  key(tree(*f), Qt::Key_Down);
  shoot(*f, QStringLiteral("vb6_snippet_history"));
  Forms::Unload(*f);
  shoot(Forms::Get(QStringLiteral("Frm_SniOpt")), QStringLiteral("vb6_snippet_options"));
  Mod_FormS::lineHeight = nullptr;
  Mod_Ref::MRf_KWdBn.clear();
}

}  // namespace
}  // namespace vb6snptest

namespace vb6snptest {
namespace {

// The context-menu entry before any key opening: no mode yet, so the history view, also when it is empty.
TEST_F(AssistantTest, TheMenuEntryBeforeAnyKeyOpensTheHistoryView) {
  options();
  showCode(QStringLiteral("modSnip"), 3, 5);
  ASSERT_TRUE(Connect::Run_Cmd(QStringLiteral("CEd_SN_1")));
  auto* f = dynamic_cast<Frm_Snippet*>(Forms::Find(QStringLiteral("Frm_Snippet")));
  ASSERT_TRUE(f);
  f->Activate();
  ASSERT_TRUE(loaded());
  EXPECT_FALSE(f->searchStrip().Visible());
  EXPECT_EQ(f->list().Nodes().Count(), 0);
  EXPECT_EQ(shown, QStringList()) << shown.join(u'\n').toStdString();
}

}  // namespace
}  // namespace vb6snptest

// The folder dialog and the font dialog as the add-in opens them: what they show, and what the user's choice gives
// back to the caller.
#include "platform/win32/common_dialogs.h"
#include "platform/win32/timers.h"
#include "support/qt_print.h"
#include "support/window_system.h"
#include "support/x_input.h"
#include "ui/framework/mod_apidf.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QDialogButtonBox>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFileDialog>
#include <QFontDialog>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QStackedWidget>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>

namespace {

class DialogsTest : public testing::Test {
 protected:
  void SetUp() override {
    vyxtest::resetWindowSystem();
    win32::ModalLoop::setRunner({});  // the real dialogs
  }
  void TearDown() override { vyxtest::resetWindowSystem(); }

  // Runs the steps one after another while a dialog is up: each is tried every 25 ms until it says it is done. A
  // step that never gets done within about ten seconds leaves the dialog to the closing step.
  struct Steps {
    explicit Steps(std::vector<std::function<bool()>> list) : steps(std::move(list)) {
      timer.setInterval(25);
      QObject::connect(&timer, &QTimer::timeout, [this] {
        if (next >= steps.size()) return timer.stop();
        if (steps[next]()) {
          ++next;
          tries = 0;
        } else if (++tries > 400) {
          stuck = true;
          if (QWidget* w = QApplication::activeModalWidget()) QMetaObject::invokeMethod(w, "reject", Qt::QueuedConnection);
          timer.stop();
        }
      });
      timer.start();
    }
    std::vector<std::function<bool()>> steps;
    size_t next = 0;
    int tries = 0;
    bool stuck = false;
    QTimer timer;
  };

  static QFontDialog* fontDialog() { return qobject_cast<QFontDialog*>(QApplication::activeModalWidget()); }
  static QFileDialog* folderDialog() { return qobject_cast<QFileDialog*>(QApplication::activeModalWidget()); }

  // The list the "Font style" caption names (by its access key, it takes the keyboard for the caption).
  static QListView* styleList(QDialog* dialog) {
    for (QLabel* label : dialog->findChildren<QLabel*>()) {
      const QString caption = label->text().remove(u'&');
      if (label->isVisible() && (caption.contains(QLatin1String("style"), Qt::CaseInsensitive) ||
                                 caption.contains(QStringLiteral("スタイル"))))
        return qobject_cast<QListView*>(label->buddy());
    }
    return nullptr;
  }
  static QStringList rows(QListView* list) {
    QStringList out;
    for (int r = 0; list && r < list->model()->rowCount(); ++r)
      if (!list->isRowHidden(r)) out << list->model()->index(r, 0).data().toString();
    return out;
  }
  static QModelIndex rowOf(QListView* list, const QString& text) {
    const QModelIndexList found =
        list->model()->match(list->model()->index(0, 0), Qt::DisplayRole, text, 1, Qt::MatchExactly);
    return found.isEmpty() ? QModelIndex() : found.first();
  }
  static QPushButton* okButton(QDialog* dialog) {
    auto* buttons = dialog->findChild<QDialogButtonBox*>();
    return buttons ? buttons->button(QDialogButtonBox::Ok) : nullptr;
  }
};

// The folder dialog's window bears the system's own title; the caller's prompt stands inside, above the folders. The
// button that makes a new folder is there in the new style only.
TEST_F(DialogsTest, TheFolderDialogShowsThePromptAboveTheFoldersUnderTheSystemsTitle) {
  QTemporaryDir existing;
  const QString prompt = QStringLiteral("参照対象 = [ 定型文管理フォルダ ]");
  struct Case {
    const char* what;
    QVariant start;
    bool newStyle;
  };
  const Case cases[] = {{"the classic style on an existing folder", QVariant(existing.path()), false},
                        {"the classic style from the desktop", QVariant(0), false},
                        {"the new style", QVariant(existing.path()), true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QString title;
    bool promptShown = false, promptAbove = false, newFolderButton = false;
    Steps steps({[&] {
      QFileDialog* dialog = folderDialog();
      if (!dialog || !dialog->isVisible()) return false;
      title = dialog->windowTitle();
      auto* folders = dialog->findChild<QStackedWidget*>(QStringLiteral("stackedWidget"));
      for (QLabel* label : dialog->findChildren<QLabel*>())
        if (label->isVisible() && label->text() == prompt) {
          promptShown = true;
          promptAbove = folders && label->mapTo(dialog, QPoint(0, label->height())).y() <=
                                       folders->mapTo(dialog, QPoint(0, 0)).y();
        }
      auto* button = dialog->findChild<QToolButton*>(QStringLiteral("newFolderButton"));
      newFolderButton = button && button->isVisible();
      dialog->reject();
      return true;
    }});
    EXPECT_EQ(Mod_ApiDf::Get_Folder(nullptr, prompt, c.start, c.newStyle), QString());
    ASSERT_FALSE(steps.stuck);
    EXPECT_EQ(title, QStringLiteral("フォルダーの参照"));
    EXPECT_TRUE(promptShown) << "the prompt is a text inside the dialog";
    EXPECT_TRUE(promptAbove) << "the prompt stands above the folders";
    EXPECT_EQ(newFolderButton, c.newStyle);
  }
}

// The folder dialog opens at the folder asked for when it exists, and otherwise at the top of the tree, the user's
// desktop folder (the home folder where there is none), never at the file system's root; every column of its folder
// list shows whole, the date the folder was changed included.
TEST_F(DialogsTest, TheFolderDialogOpensAtTheFolderAskedForWithEveryColumnReadable) {
  QTemporaryDir existing;
  ASSERT_TRUE(QDir().mkpath(QDir::homePath()));  // the test's own home folder, which every user has
  const QString desktop = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
  const QString top = QFileInfo(desktop).isDir() ? desktop : QDir::homePath();
  struct Case {
    const char* what;
    QVariant start;
    QString folder;  // where the dialog opens
  };
  const Case cases[] = {{"an existing folder", QVariant(existing.path()), existing.path()},
                        {"from the desktop", QVariant(0), top},
                        {"a folder that does not exist", QVariant(existing.path() + QStringLiteral("/gone")), top}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QString opened;
    QStringList cut;
    Steps steps({[&] {
      QFileDialog* dialog = folderDialog();
      if (!dialog || !dialog->isVisible()) return false;
      opened = dialog->directory().absolutePath();
      auto* list = dialog->findChild<QTreeView*>(QStringLiteral("treeView"));
      if (!list || !list->isVisible()) {
        cut << QStringLiteral("no folder list with its columns");
      } else {
        const QHeaderView* header = list->header();
        const int width = list->viewport()->width();
        for (int i = 0; i < header->count(); ++i) {
          if (header->isSectionHidden(i)) continue;
          const int end = header->sectionViewportPosition(i) + header->sectionSize(i);
          // A long name may be cut short at its end, as the system does; the other columns show whole.
          if (end > width || header->sectionSize(i) < header->sectionSizeHint(i) ||
              (i > 0 && header->sectionSize(i) < static_cast<const QAbstractItemView*>(list)->sizeHintForColumn(i)))
            cut << QStringLiteral("%1 (%2 wide, ends at %3 of %4)")
                       .arg(list->model()->headerData(i, Qt::Horizontal).toString())
                       .arg(header->sectionSize(i))
                       .arg(end)
                       .arg(width);
        }
      }
      dialog->reject();
      return true;
    }});
    EXPECT_EQ(Mod_ApiDf::Get_Folder(nullptr, QStringLiteral("フォルダ"), c.start, false), QString());
    ASSERT_FALSE(steps.stuck);
    EXPECT_EQ(opened, QDir(c.folder).absolutePath());
    EXPECT_TRUE(cut.isEmpty()) << cut.join(QStringLiteral("; ")).toStdString();
  }
}

// Enter in the folder list chooses: the folder selected in it, in either view of the list, or the folder shown when
// none is selected; it never opens the selected folder and leaves the dialog up.
TEST_F(DialogsTest, EnterInTheFolderListChoosesTheSelectedFolder) {
  QTemporaryDir root;
  ASSERT_TRUE(QDir(root.path()).mkpath(QStringLiteral("sub/inner")));
  const QString sub = QDir(root.path()).absoluteFilePath(QStringLiteral("sub"));
  struct Case {
    const char* what;
    const char* view;  // the dialog's list in its detail or its list view
    bool select;       // "sub" selected before Enter
    QString chosen;
  };
  const Case cases[] = {{"the detail view, a folder selected", "treeView", true, sub},
                        {"the list view, a folder selected", "listView", true, sub},
                        {"nothing selected", "treeView", false, QDir(root.path()).absolutePath()}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Steps steps({[&] {
                   QFileDialog* dialog = folderDialog();
                   if (!dialog || !dialog->isVisible()) return false;
                   dialog->setViewMode(QString::fromLatin1(c.view) == QLatin1String("listView") ? QFileDialog::List
                                                                                                : QFileDialog::Detail);
                   auto* list = dialog->findChild<QAbstractItemView*>(QString::fromLatin1(c.view));
                   if (!list || !list->isVisible() || list->model()->rowCount(list->rootIndex()) == 0) return false;
                   list->setFocus();
                   if (c.select) {
                     const QModelIndex folder = list->model()->index(0, 0, list->rootIndex());
                     if (folder.data().toString() != QLatin1String("sub")) return false;
                     list->setCurrentIndex(folder);
                   }
                   QTest::keyClick(list, Qt::Key_Return);
                   return true;
                 },
                 [&] {
                   // Still up after Enter: it opened the folder rather than choosing it.
                   if (QFileDialog* dialog = folderDialog()) dialog->reject();
                   return true;
                 }});
    EXPECT_EQ(Mod_ApiDf::Get_Folder(nullptr, QStringLiteral("フォルダ"), QVariant(root.path()), false), c.chosen);
    ASSERT_FALSE(steps.stuck);
  }
}

// The cells of the file and folder lists read as the system's do on a Japanese desktop: a folder's kind
// "ファイル フォルダー" and no size, a file's kind named by its extension ("TXT ファイル", "ファイル" without one), its size
// in whole kilobytes rounded up, the date it was changed to the minute ("2026/12/06 9:05"), under the columns' titles
// 名前, サイズ, 種類, 更新日時.
TEST_F(DialogsTest, TheFileAndFolderListsShowTheirCellsAsTheSystemDoes) {
  QTemporaryDir root;
  const QDir dir(root.path());
  const QDateTime changed(QDate(2026, 12, 6), QTime(9, 5, 30));
  struct Entry {
    const char* name;
    qint64 bytes;  // -1: a folder
    const char* size;
    const char* kind;
  };
  const Entry entries[] = {{"sub", -1, "", "ファイル フォルダー"},
                           {"notes.txt", 1500, "2 KB", "TXT ファイル"},
                           {"empty.bas", 0, "0 KB", "BAS ファイル"},
                           {"README", 1024, "1 KB", "ファイル"},
                           {"big.dat", 1300000, "1,270 KB", "DAT ファイル"}};
  for (const Entry& e : entries) {
    const QString path = dir.absoluteFilePath(QString::fromLatin1(e.name));
    if (e.bytes < 0) {
      ASSERT_TRUE(dir.mkdir(QString::fromLatin1(e.name)));
      continue;
    }
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(e.bytes, 'x'));
    file.flush();  // written before the time is set: a write after it would set it anew
    ASSERT_TRUE(file.setFileTime(changed, QFileDevice::FileModificationTime));
  }
  {
    // A folder's time, set by its path.
    const timespec times[2] = {{0, UTIME_OMIT}, {time_t(changed.toSecsSinceEpoch()), 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, QFile::encodeName(dir.absoluteFilePath(QStringLiteral("sub"))).constData(), times, 0),
              0);
  }
  const QString date = QStringLiteral("2026/12/06 9:05");
  // The rows of the dialog's detail list, each "name | size | kind | date", once every name expected is there.
  const auto readRows = [](QStringList names, QStringList& out) {
    auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    auto* list = dialog ? dialog->findChild<QTreeView*>(QStringLiteral("treeView")) : nullptr;
    if (!list || !dialog->isVisible()) return false;
    QAbstractItemModel* model = list->model();
    QStringList rows;
    for (int r = 0; r < model->rowCount(list->rootIndex()); ++r) {
      QStringList cells;
      for (int c = 0; c < 4; ++c) cells << model->index(r, c, list->rootIndex()).data().toString();
      rows << cells.join(QStringLiteral(" | "));
      names.removeAll(cells.first());
    }
    if (!names.isEmpty()) return false;
    QStringList titles;
    for (int c = 0; c < 4; ++c) titles << model->headerData(c, Qt::Horizontal).toString();
    rows.prepend(titles.join(QStringLiteral(" | ")));
    rows.sort();
    out = rows;
    dialog->reject();
    return true;
  };
  QStringList all, folders;
  for (const Entry& e : entries) {
    const QString row =
        QStringList{QString::fromLatin1(e.name), QString::fromUtf8(e.size), QString::fromUtf8(e.kind), date}.join(
            QStringLiteral(" | "));
    all << row;
    if (e.bytes < 0) folders << row;
  }
  const QString titles = QStringLiteral("名前 | サイズ | 種類 | 更新日時");
  all << titles;
  folders << titles;
  all.sort();
  folders.sort();
  struct Case {
    const char* what;
    std::function<void()> open;
    QStringList expected;
  };
  // "*.*" lists every file, README without an extension among them.
  const QString everything = QStringLiteral("すべてのファイル (*.*)|*.*");
  const Case cases[] = {
      {"the folder dialog", [&] { Mod_ApiDf::Get_Folder(nullptr, QStringLiteral("フォルダ"), root.path(), false); },
       folders},
      {"the open dialog", [&] { Mod_ApiDf::Dsp_Fil_Dlg(1, nullptr, everything, root.path(), QString(), QString()); }, all},
      {"the save dialog", [&] { Mod_ApiDf::Dsp_Fil_Dlg(2, nullptr, everything, root.path(), QString(), QString()); }, all}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QStringList shown;
    QStringList names;
    for (const QString& row : c.expected)
      if (row != titles) names << row.section(QStringLiteral(" | "), 0, 0);
    Steps steps({[&] { return readRows(names, shown); }});
    c.open();
    ASSERT_FALSE(steps.stuck) << "the list never showed every entry";
    EXPECT_EQ(shown, c.expected);
  }
}

// Whatever styles a face has of its own, the style list offers the four basic ones under their Japanese names.
TEST_F(DialogsTest, TheFontDialogOffersTheFourBasicStylesForEveryFace) {
  const QStringList four{QStringLiteral("標準"), QStringLiteral("斜体"), QStringLiteral("太字"),
                         QStringLiteral("太字 斜体")};
  for (const char* face : {"IPAGothic", "IPAPGothic", "IPAMincho", "IPAPMincho"}) {
    SCOPED_TRACE(face);
    QStringList offered;
    Steps steps({[&] {
      QFontDialog* dialog = fontDialog();
      if (!dialog || !dialog->isVisible()) return false;
      offered = rows(styleList(dialog));
      dialog->reject();
      return true;
    }});
    Mod_ApiDf::FntInf font{QString::fromUtf8(face), 10, false, false, false, false};
    EXPECT_FALSE(Mod_ApiDf::Sel_Fnt_Inf(font, true, 16));
    ASSERT_FALSE(steps.stuck);
    EXPECT_EQ(offered, four);
  }
}

// A style clicked in the list comes back as the record's Bold and Italic, on faces that have no bold or italic of
// their own as well; the sample shows the style before OK.
TEST_F(DialogsTest, TheStyleClickedInTheFontDialogComesBackAsBoldAndItalic) {
  struct Case {
    const char* face;
    const char* style;
    bool bold;
    bool italic;
  };
  const Case cases[] = {{"IPAPGothic", "太字", true, false},     {"IPAPGothic", "斜体", false, true},
                        {"IPAGothic", "太字 斜体", true, true},  {"IPAMincho", "標準", false, false},
                        {"DejaVu Sans", "太字", true, false},     {"DejaVu Sans", "太字 斜体", true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.face) + " " + c.style);
    QFont sample;
    Steps steps({[&] {
      QFontDialog* dialog = fontDialog();
      if (!dialog || !dialog->isVisible()) return false;
      QListView* list = styleList(dialog);
      if (!list) return false;
      const QModelIndex row = rowOf(list, QString::fromUtf8(c.style));
      if (!row.isValid()) return false;
      list->scrollTo(row);
      QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(row).center());
      sample = dialog->currentFont();
      QTest::mouseClick(okButton(dialog), Qt::LeftButton);
      return true;
    }});
    // The record starts in the other style, so the click changes both.
    Mod_ApiDf::FntInf font{QString::fromUtf8(c.face), 10, !c.bold, !c.italic, false, false};
    ASSERT_TRUE(Mod_ApiDf::Sel_Fnt_Inf(font, true, 16));
    ASSERT_FALSE(steps.stuck);
    EXPECT_EQ(font.Name, QString::fromUtf8(c.face));
    EXPECT_EQ(font.Size, 10);
    EXPECT_EQ(font.Bold, c.bold);
    EXPECT_EQ(font.Italic, c.italic);
    EXPECT_EQ(sample.weight(), c.bold ? QFont::Bold : QFont::Normal) << "the sample";
    EXPECT_EQ(sample.italic(), c.italic) << "the sample";
  }
}

// The record's style is the one chosen when the dialog opens, on a face without that style too, and OK without a
// change hands it back as it was.
TEST_F(DialogsTest, TheFontDialogOpensOnTheRecordsStyle) {
  struct Case {
    bool bold;
    bool italic;
    const char* shown;
  };
  const Case cases[] = {{false, false, "標準"}, {false, true, "斜体"}, {true, false, "太字"}, {true, true, "太字 斜体"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shown);
    QString current;
    Steps steps({[&] {
      QFontDialog* dialog = fontDialog();
      if (!dialog || !dialog->isVisible()) return false;
      QListView* list = styleList(dialog);
      current = list ? list->currentIndex().data().toString() : QString();
      QTest::mouseClick(okButton(dialog), Qt::LeftButton);
      return true;
    }});
    Mod_ApiDf::FntInf font{QStringLiteral("IPAPGothic"), 12, c.bold, c.italic, false, false};
    ASSERT_TRUE(Mod_ApiDf::Sel_Fnt_Inf(font, true, 16));
    ASSERT_FALSE(steps.stuck);
    EXPECT_EQ(current, QString::fromUtf8(c.shown));
    EXPECT_EQ(font.Bold, c.bold);
    EXPECT_EQ(font.Italic, c.italic);
    EXPECT_EQ(font.Size, 12);
  }
}

// On the desktop: the folder dialog's title as the window manager has it, and a style of the font dialog clicked and
// OK pressed with keys, both made by the X server.
TEST_F(DialogsTest, TheDialogsOnTheDesktopThroughTheXServer) {
#ifndef VYX_HAVE_XCB
  GTEST_SKIP() << "built without xcb";
#else
  if (QGuiApplication::platformName() != QLatin1String("xcb")) GTEST_SKIP() << "not on an X desktop";
  namespace desktop = vyxtest::desktop;
  const auto wmName = [](QWidget* w) {
    desktop::x11();
    xcb_flush(desktop::x11());
    const xcb_get_property_cookie_t cookie =
        xcb_get_property(desktop::x11(), 0, xcb_window_t(w->winId()), desktop::atom("_NET_WM_NAME"),
                         desktop::atom("UTF8_STRING"), 0, 1024);
    xcb_get_property_reply_t* reply = xcb_get_property_reply(desktop::x11(), cookie, nullptr);
    QString name;
    if (reply) {
      name = QString::fromUtf8(static_cast<const char*>(xcb_get_property_value(reply)),
                               xcb_get_property_value_length(reply));
      free(reply);
    }
    return name;
  };

  // The actions the window manager offers on a dialog box: a close box, and no minimise or maximise box.
  const auto offered = [](QWidget* w) {
    const xcb_window_t id = xcb_window_t(w->winId());
    const auto actions = [id] {
      return desktop::windowProperty(id, desktop::atom("_NET_WM_ALLOWED_ACTIONS"), XCB_ATOM_ATOM);
    };
    QTest::qWaitFor([&] { return !actions().empty(); }, 5000);
    const std::vector<quint32> a = actions();
    const auto has = [&a](const char* name) { return std::find(a.begin(), a.end(), desktop::atom(name)) != a.end(); };
    return QStringLiteral("close %1 minimise %2 maximise %3")
        .arg(has("_NET_WM_ACTION_CLOSE"))
        .arg(has("_NET_WM_ACTION_MINIMIZE"))
        .arg(has("_NET_WM_ACTION_MAXIMIZE_HORZ") || has("_NET_WM_ACTION_MAXIMIZE_VERT"));
  };
  const QString dialogBox = QStringLiteral("close 1 minimise 0 maximise 0");

  QString title;
  QString folderActions;
  bool promptShown = false;
  Steps folder({[&] {
                  QFileDialog* dialog = folderDialog();
                  return dialog && dialog->isVisible() && dialog->isActiveWindow();
                },
                [&] {
                  QFileDialog* dialog = folderDialog();
                  title = wmName(dialog);
                  folderActions = offered(dialog);
                  for (QLabel* label : dialog->findChildren<QLabel*>())
                    if (label->isVisible() && label->text() == QStringLiteral("定型文管理フォルダ")) promptShown = true;
                  desktop::typeKeys({0xff1b /* Escape */});
                  return true;
                }});
  EXPECT_EQ(Mod_ApiDf::Get_Folder(nullptr, QStringLiteral("定型文管理フォルダ"), QVariant(0), false), QString());
  ASSERT_FALSE(folder.stuck);
  EXPECT_EQ(title, QStringLiteral("フォルダーの参照")) << "the title the window manager shows";
  EXPECT_EQ(folderActions, dialogBox) << "the folder dialog's boxes";
  EXPECT_TRUE(promptShown);

  // The font dialog is a dialog box of a fixed size besides: the user cannot size it, and its size hints hold it.
  const desktop::FrameOffer fixedDialogBox{false, false, false, true, true};
  QString chosen;
  desktop::FrameOffer fontFrame;
  Steps font({[&] {
                QFontDialog* dialog = fontDialog();
                return dialog && dialog->isVisible() && dialog->isActiveWindow() && styleList(dialog);
              },
              [&] {
                // Held up while the window manager is read, which may take a moment.
                fontDialog()->setProperty("vyxHeldByTheCase", true);
                fontFrame = desktop::frameOfferOnceManaged(fontDialog(), fixedDialogBox);
                QListView* list = styleList(fontDialog());
                const QModelIndex row = rowOf(list, QStringLiteral("太字 斜体"));
                if (!row.isValid()) return false;
                desktop::clickAt(list->viewport()->mapToGlobal(list->visualRect(row).center()));
                return true;
              },
              [&] {
                QListView* list = styleList(fontDialog());
                chosen = list->currentIndex().data().toString();
                if (chosen != QStringLiteral("太字 斜体")) return false;
                desktop::typeKeys({0xff0d /* Return */});
                return true;
              }});
  Mod_ApiDf::FntInf record{QStringLiteral("IPAGothic"), 10, false, false, false, false};
  EXPECT_TRUE(Mod_ApiDf::Sel_Fnt_Inf(record, true, 16));
  EXPECT_FALSE(font.stuck) << "chosen: " << chosen.toStdString();
  EXPECT_TRUE(record.Bold);
  EXPECT_TRUE(record.Italic);
  EXPECT_EQ(record.Name, QStringLiteral("IPAGothic"));
  EXPECT_EQ(fontFrame.text(), fixedDialogBox.text()) << "the font dialog's frame";
#endif
}

}  // namespace

#include "platform/win32/clipboard.h"
#include "platform/win32/common_dialogs.h"
#include "platform/win32/cursors.h"
#include "platform/win32/error_sink.h"
#include "platform/win32/message_box.h"
#include "platform/win32/message_hook.h"
#include "platform/win32/shell.h"
#include "platform/win32/sound.h"
#include "platform/win32/system_info.h"
#include "platform/win32/timers.h"
#include "platform/win32/window_registry.h"
#include "support/qt_print.h"
#include "support/desktop_stacking.h"
#include "support/message_notice.h"
#include "support/test_desktop.h"
#include "support/x_input.h"

#include <QApplication>
#include <QColorDialog>
#include <QComboBox>
#include <QFontDialog>
#include <QListView>
#include <QDialog>
#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QFileInfo>
#include <QFrame>
#include <QVBoxLayout>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QStandardPaths>
#include <QUrl>
#include <QTest>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

#include <csignal>

#include <spawn.h>

using namespace win32;

namespace {

class OsServicesTest : public testing::Test {
 protected:
  void SetUp() override {
    WindowRegistry::instance().reset();
    MessageHook::reset();
    TimerEngine::reset();
    Sounds::reset();
    setErrorSink([this](const QString& where, const QString& what) { reports_ << where + ": " + what; });
  }
  void TearDown() override {
    ModalLoop::setRunner(nullptr);
    setErrorSink(nullptr);
    setProcessLauncher(nullptr);
    SystemInfo::reset();
    MessageHook::reset();
    WindowRegistry::instance().reset();
  }
  QStringList reports_;
};

TEST_F(OsServicesTest, MessageBoxButtonsDefaultsAndAnswers) {
  struct Case {
    const char* what;
    UINT type;
    QVariant answer;
    int want;
    const char* sound;
    bool reported;
  } cases[] = {
      {"OK box closed", MB_OK | MB_ICONEXCLAMATION, QVariant(), IDOK, "SystemExclamation", false},
      {"Yes/No answered No", MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2, 7, IDNO, "SystemQuestion", false},
      {"Yes/No closed gives the default", MB_YESNO | MB_DEFBUTTON2, QVariant(), IDNO, "SystemDefault", false},
      {"Yes/No/Cancel closed is Cancel", MB_YESNOCANCEL | MB_ICONHAND, QVariant(), IDCANCEL, "SystemHand", false},
      {"an answer the box cannot give", MB_OKCANCEL | MB_ICONASTERISK | MB_DEFBUTTON2, IDYES, IDCANCEL,
       "SystemAsterisk", true},
  };
  for (const Case& c : cases) {
    Sounds::reset();
    reports_.clear();
    QVariantMap detail;
    ModalLoop::setRunner([&](const ModalRequest& r) {
      detail = r.detail;
      return c.answer;
    });
    EXPECT_EQ(MessageBox(0, "本文", "Trevik", c.type), c.want) << c.what;
    EXPECT_EQ(Sounds::played(), QStringList{QString::fromLatin1(c.sound)}) << c.what;
    EXPECT_EQ(reports_.isEmpty(), !c.reported) << c.what;
    EXPECT_EQ(detail.value("type").toUInt(), c.type);
  }
}

TEST_F(OsServicesTest, AMessageBoxIsTheForegroundPopupWhileItIsUp) {
  WindowSpec ide;
  ide.className = "IDE";
  ide.rect = QRect(0, 0, 800, 600);
  const HWND owner = WindowRegistry::instance().registerWindow(ide);
  SetForegroundWindow(owner);
  std::vector<HWND> activated;
  SetWindowsHookEx(WH_CBT, [&](int code, WPARAM w, LPARAM) -> LRESULT {
    if (code == HCBT_ACTIVATE) activated.push_back(HWND(w));
    return 0;
  });
  HWND box = 0;
  bool ownerEnabledInside = true;
  ModalLoop::setRunner([&](const ModalRequest&) -> QVariant {
    box = GetForegroundWindow();
    ownerEnabledInside = IsWindowEnabled(owner);
    return IDOK;
  });
  MessageBox(owner, "text", "caption", MB_OK);
  ASSERT_NE(box, owner);
  EXPECT_EQ(activated.front(), box) << "the CBT hook hears of the box before it is up";
  EXPECT_FALSE(ownerEnabledInside);
  EXPECT_FALSE(IsWindow(box));
  EXPECT_TRUE(IsWindowEnabled(owner));
  EXPECT_EQ(GetForegroundWindow(), owner);
}

TEST_F(OsServicesTest, TheRealMessageBoxAnswersWithTheButtonClicked) {
  QTimer::singleShot(0, [] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->defaultButton()->text(), QStringLiteral("いいえ(&N)"));
    for (QAbstractButton* b : box->buttons())
      if (b->text() == QStringLiteral("キャンセル")) b->click();
  });
  EXPECT_EQ(MessageBox(0, "保存しますか?", "Trevik", MB_YESNOCANCEL | MB_DEFBUTTON2), IDCANCEL);
}

// A message box asked for without an owner belongs to the window that asked for it, the program's active window,
// as a common dialog does: it opens in front of that window, not as a window of its own beneath it.
TEST_F(OsServicesTest, AMessageBoxWithoutAnOwnerBelongsToTheActiveWindow) {
  QWidget asking;
  asking.setGeometry(100, 100, 400, 300);
  asking.show();
  asking.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&asking));
  QWidget* parent = nullptr;
  bool seen = false;
  QTimer::singleShot(0, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    ASSERT_NE(box, nullptr);
    seen = true;
    parent = box->parentWidget();
    box->reject();
  });
  MessageBox(0, "本文", "Trevik", MB_OK);
  ASSERT_TRUE(seen);
  EXPECT_EQ(parent, &asking);
}

TEST_F(OsServicesTest, TheFileDialogListsEachFilterByItsOwnName) {
  // The filter row shows each description as the caller wrote it, with no pattern list added after it.
  QStringList shown;
  QTimer::singleShot(0, [&shown] {
    QWidget* dialog = QApplication::activeModalWidget();
    ASSERT_NE(dialog, nullptr);
    auto* combo = dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
    ASSERT_NE(combo, nullptr);
    for (int i = 0; i < combo->count(); ++i) shown << combo->itemText(i);
    static_cast<QDialog*>(dialog)->reject();
  });
  OPENFILENAME ofn;
  ofn.lpstrFilter = QStringLiteral("すべてのファイル(*.*)|*.*|標準モジュール|*.bas;*.cls|");
  ofn.lpstrInitialDir = QDir::tempPath();
  EXPECT_FALSE(GetOpenFileName(ofn));
  EXPECT_EQ(shown, (QStringList{"すべてのファイル(*.*)", "標準モジュール"}));
}

// A file dialog opens at the folder asked for; where that folder does not exist it opens at the nearest folder above
// it that does, with nothing in the file-name box: the missing folder's name is no file name. A file name asked for
// is filled in whatever its folder.
TEST_F(OsServicesTest, TheFileDialogOpensAtAFolderThatExistsWithOnlyTheNameAskedFor) {
  QTemporaryDir top;
  ASSERT_TRUE(top.isValid());
  const QString base = top.path();
  ASSERT_TRUE(QDir(base).mkpath(QStringLiteral("Projects")));
  struct Case {
    const char* what;
    QString initialDir;
    QString file;
    QString shownDir;
    QString shownName;
  };
  const Case cases[] = {
      {"a folder that exists", base + "/Projects", {}, base + "/Projects", {}},
      {"a missing folder", base + "/Documents", {}, base, {}},
      {"a missing folder two levels down", base + "/Documents/Reports", {}, base, {}},
      {"a file in a missing folder", {}, base + "/Documents/old.docx", base, "old.docx"},
      {"a file name with a missing folder", base + "/Documents", "new.docx", base, "new.docx"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QString dir, name;
    bool seen = false;
    QTimer::singleShot(0, [&] {
      auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
      ASSERT_NE(dialog, nullptr);
      seen = true;
      dir = dialog->directory().absolutePath();
      if (auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))) name = edit->text();
      dialog->reject();
    });
    OPENFILENAME ofn;
    ofn.lpstrFilter = QStringLiteral("文書|*.docx|");
    ofn.lpstrInitialDir = c.initialDir;
    ofn.lpstrFile = c.file;
    ofn.Flags = OFN_FILEMUSTEXIST;
    EXPECT_FALSE(GetOpenFileName(ofn));
    ASSERT_TRUE(seen);
    EXPECT_EQ(dir, c.shownDir);
    EXPECT_EQ(name, c.shownName);
  }
}

TEST_F(OsServicesTest, ClipboardHoldsTextOrAPicture) {
  Clipboard::SetText(QStringLiteral("行1\r\n行2"));
  EXPECT_EQ(Clipboard::GetText(), QStringLiteral("行1\r\n行2"));
  QImage face(16, 16, QImage::Format_RGB32);
  face.fill(Qt::yellow);
  Clipboard::SetData(face);
  EXPECT_EQ(Clipboard::GetData().pixelColor(3, 3), QColor(Qt::yellow));
  EXPECT_TRUE(Clipboard::GetFormat(CF_BITMAP));
  Clipboard::Clear();
  EXPECT_EQ(Clipboard::GetText(), "");
  EXPECT_FALSE(Clipboard::GetFormat(CF_TEXT));
}

TEST_F(OsServicesTest, FileDialogsCheckTheirFlags) {
  const QString dir = qEnvironmentVariable("HOME");
  QDir().mkpath(dir);
  const QString existing = dir + "/Module1.bas";
  QFile f(existing);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.close();
  EXPECT_EQ(qtNameFilters(QStringLiteral("標準モジュール|*.bas;*.cls|全て|*.*|")),
            (QStringList{"標準モジュール (*.bas *.cls)", "全て (*)"}));
  EXPECT_EQ(qtNameFilters(QStringLiteral("Text") + QChar(0) + "*.txt" + QChar(0) + QChar(0)),
            QStringList{"Text (*.txt)"});

  struct Case {
    const char* what;
    bool save;
    DWORD flags;
    QVariant answer;
    bool ok;
    QString path;
  } cases[] = {
      {"open an existing file", false, 6148, existing, true, existing},
      {"open refuses a missing file", false, 6148, dir + "/none.bas", false, {}},
      {"open without the flag takes a new name", false, 4, dir + "/new.bas", true, dir + "/new.bas"},
      {"save ignores must-exist and adds the extension", true, 6150, dir + "/out", true, dir + "/out.txt"},
      {"save into a missing folder", true, OFN_PATHMUSTEXIST, dir + "/nofolder/x.txt", false, {}},
      {"cancelled", false, 0, QVariant(), false, {}},
  };
  for (const Case& c : cases) {
    ModalLoop::setRunner([&](const ModalRequest& r) {
      EXPECT_EQ(r.kind, c.save ? "SaveFile" : "OpenFile");
      return c.answer;
    });
    OPENFILENAME ofn;
    ofn.lpstrFilter = "Text|*.txt";
    ofn.lpstrDefExt = "txt";
    ofn.Flags = c.flags;
    const bool ok = c.save ? GetSaveFileName(ofn) : GetOpenFileName(ofn);
    EXPECT_EQ(ok, c.ok) << c.what;
    if (c.ok) {
      EXPECT_EQ(ofn.lpstrFile, c.path) << c.what;
    }
  }
}

TEST_F(OsServicesTest, ColourFontAndFolderDialogs) {
  CHOOSECOLOR cc;
  cc.rgbResult = RGB(1, 2, 3);
  cc.Flags = CC_RGBINIT;
  cc.custColors[0] = RGB(9, 9, 9);
  ModalLoop::setRunner([](const ModalRequest& r) -> QVariant {
    EXPECT_EQ(r.detail.value("color").toUInt(), RGB(1, 2, 3));
    QVariantList custom = r.detail.value("custom").toList();
    custom[1] = RGB(255, 0, 0);
    return QVariantMap{{"color", RGB(0, 128, 255)}, {"custom", custom}};
  });
  ASSERT_TRUE(ChooseColor(cc));
  EXPECT_EQ(cc.rgbResult, RGB(0, 128, 255));
  EXPECT_EQ(cc.custColors[0], RGB(9, 9, 9));
  EXPECT_EQ(cc.custColors[1], RGB(255, 0, 0)) << "custom colours are written back";

  CHOOSEFONT cf;
  cf.Flags = CF_SCREENFONTS | CF_INITTOLOGFONTSTRUCT | CF_LIMITSIZE;
  cf.nSizeMin = 8;
  cf.nSizeMax = 20;
  cf.lf.lfHeight = -16;
  cf.lf.lfFaceName = "IPAGothic";
  ModalLoop::setRunner([](const ModalRequest& r) -> QVariant {
    EXPECT_DOUBLE_EQ(r.detail.value("font").value<QFont>().pointSizeF(), 12.0);
    QFont f("IPAMincho");
    f.setPointSize(36);
    f.setBold(true);
    return f;
  });
  ASSERT_TRUE(ChooseFont(cf));
  EXPECT_EQ(cf.lf.lfFaceName, "IPAMincho");
  EXPECT_EQ(cf.iPointSize, 200) << "the size is held to the limit";
  EXPECT_EQ(cf.lf.lfHeight, -27);
  EXPECT_EQ(cf.lf.lfWeight, 700);

  const QString home = qEnvironmentVariable("HOME");
  QDir().mkpath(home);
  ModalLoop::setRunner([&](const ModalRequest&) -> QVariant { return home; });
  EXPECT_EQ(SHBrowseForFolder({0, "フォルダー", home, BIF_RETURNONLYFSDIRS}), std::optional<QString>(home));
  ModalLoop::setRunner([&](const ModalRequest&) -> QVariant { return home + "/missing"; });
  EXPECT_EQ(SHBrowseForFolder({0, "フォルダー", home, BIF_RETURNONLYFSDIRS}), std::nullopt);
}

// A colour added to the custom colours in the colour dialog stays in its slot when the dialog is cancelled, and the
// dialog opened again shows it there.
TEST_F(OsServicesTest, CustomColoursAddedInTheColourDialogAreKeptWhenItIsCancelled) {
  ModalLoop::setRunner(nullptr);
  CHOOSECOLOR cc;
  cc.rgbResult = RGB(1, 2, 3);
  cc.Flags = CC_RGBINIT;
  for (int i = 0; i < 16; ++i) cc.custColors[size_t(i)] = RGB(9, 9, i);
  QList<QColor> shown;
  const auto inDialog = [&](bool addRed) {
    QTimer::singleShot(0, [&, addRed] {
      auto* dialog = qobject_cast<QColorDialog*>(QApplication::activeModalWidget());
      ASSERT_NE(dialog, nullptr);
      EXPECT_EQ(dialog->windowTitle(), QStringLiteral("色の設定")) << "the system's colour dialog's title";
      if (addRed) {
        dialog->setCurrentColor(QColor(255, 0, 0));
        QPushButton* add = nullptr;
        for (QPushButton* b : dialog->findChildren<QPushButton*>())
          if (b->text().contains(QLatin1String("Custom"))) add = b;
        ASSERT_NE(add, nullptr);
        add->click();
      }
      shown.clear();
      for (int i = 0; i < 16; ++i) shown << QColorDialog::customColor(i);
      dialog->reject();
    });
  };
  inDialog(true);
  EXPECT_FALSE(ChooseColor(cc)) << "cancelled";
  EXPECT_EQ(cc.rgbResult, RGB(1, 2, 3)) << "a cancelled dialog picks no colour";
  const int slot = int(shown.indexOf(QColor(255, 0, 0)));
  ASSERT_GE(slot, 0) << "the dialog took the colour into a custom slot";
  for (int i = 0; i < 16; ++i)
    EXPECT_EQ(cc.custColors[size_t(i)], i == slot ? RGB(255, 0, 0) : RGB(9, 9, i)) << "slot " << i;
  // Whatever the dialog keeps between runs, the next one starts from the caller's custom colours.
  for (int i = 0; i < 16; ++i) QColorDialog::setCustomColor(i, Qt::white);
  inDialog(false);
  EXPECT_FALSE(ChooseColor(cc));
  ASSERT_EQ(shown.size(), 16);
  EXPECT_EQ(shown[slot], QColor(255, 0, 0)) << "opened again, the colour is in its slot";
  EXPECT_EQ(cc.custColors[size_t(slot)], RGB(255, 0, 0));
}

// The font dialog with size limits offers only the sizes within them, for the first face and for any face chosen
// after; the size picked is the one the caller gets.
TEST_F(OsServicesTest, TheFontDialogOffersOnlyTheSizesWithinItsLimits) {
  ModalLoop::setRunner(nullptr);
  CHOOSEFONT cf;
  cf.Flags = CF_SCREENFONTS | CF_INITTOLOGFONTSTRUCT | CF_LIMITSIZE;
  cf.nSizeMin = 8;
  cf.nSizeMax = 16;
  cf.lf.lfHeight = -13;
  cf.lf.lfFaceName = "IPAPGothic";
  // The sizes the list whose every row is a number shows.
  const auto sizesOf = [](QFontDialog* d) {
    for (QListView* v : d->findChildren<QListView*>()) {
      QList<int> sizes;
      bool numbers = v->model() && v->model()->rowCount() > 0;
      for (int r = 0; numbers && r < v->model()->rowCount(); ++r) {
        bool ok = false;
        const int size = v->model()->index(r, 0).data().toString().toInt(&ok);
        if (ok && !v->isRowHidden(r)) sizes << size;
        numbers = ok;
      }
      if (numbers) return std::pair{v, sizes};
    }
    return std::pair<QListView*, QList<int>>{nullptr, {}};
  };
  QList<QList<int>> offered;
  QTimer::singleShot(0, [&] {
    auto* dialog = qobject_cast<QFontDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    offered << sizesOf(dialog).second;
    dialog->setCurrentFont(QFont("IPAMincho", 12));
    QCoreApplication::processEvents();
    auto [list, sizes] = sizesOf(dialog);
    offered << sizes;
    ASSERT_NE(list, nullptr);
    const QModelIndexList rows = list->model()->match(list->model()->index(0, 0), Qt::DisplayRole, QStringLiteral("14"), 1,
                                                      Qt::MatchExactly);
    ASSERT_FALSE(rows.isEmpty());
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(rows.first()).center());
    dialog->accept();
  });
  ASSERT_TRUE(ChooseFont(cf));
  ASSERT_EQ(offered.size(), 2);
  for (const QList<int>& sizes : offered) {
    ASSERT_FALSE(sizes.isEmpty());
    EXPECT_EQ(sizes.first(), 8);
    EXPECT_EQ(sizes.last(), 16);
    for (int size : sizes) EXPECT_TRUE(size >= 8 && size <= 16) << size;
  }
  EXPECT_EQ(cf.iPointSize, 140) << "the size picked in the list";
}

// The font dialog opens on the installed face its caller names, by any of the face's names (a Japanese family is
// listed by its English name), and OK without a change hands back the face under the name the caller gave.
TEST_F(OsServicesTest, TheFontDialogOpensOnTheNamedFaceByAnyOfItsNames) {
  ModalLoop::setRunner(nullptr);
  struct Case {
    const char* face;
    const char* listed;
  } cases[] = {
      {"IPAゴシック", "IPAGothic"},   {"IPA Pゴシック", "IPAPGothic"}, {"IPA明朝", "IPAMincho"},
      {"IPA P明朝", "IPAPMincho"},     {"IPAGothic", "IPAGothic"},     {"IPAPGothic", "IPAPGothic"},
      {"ipamincho", "IPAMincho"},
  };
  for (const Case& c : cases) {
    CHOOSEFONT cf;
    cf.Flags = CF_SCREENFONTS | CF_INITTOLOGFONTSTRUCT | CF_LIMITSIZE;
    cf.nSizeMin = 8;
    cf.nSizeMax = 16;
    cf.lf.lfHeight = -12;
    cf.lf.lfFaceName = QString::fromUtf8(c.face);
    QString shown;
    QTimer::singleShot(0, [&] {
      auto* dialog = qobject_cast<QFontDialog*>(QApplication::activeModalWidget());
      ASSERT_NE(dialog, nullptr);
      shown = dialog->currentFont().family();
      dialog->accept();
    });
    ASSERT_TRUE(ChooseFont(cf)) << c.face;
    EXPECT_EQ(shown.toStdString(), std::string(c.listed)) << c.face;
    EXPECT_EQ(cf.lf.lfFaceName.toStdString(), std::string(c.face)) << "OK without a change keeps the face " << c.face;
    EXPECT_EQ(cf.iPointSize, 90) << c.face;
  }
  // A face this desktop has no font of, shown in the face standing in for it (as the forms put the IPA faces in the
  // Windows faces' place): OK without a change of face hands back the name the caller gave, whatever else changed.
  QFont::insertSubstitution(QStringLiteral("ＭＳ Ｐゴシック"), QStringLiteral("IPAPGothic"));
  QFont::insertSubstitution(QStringLiteral("ＭＳ 明朝"), QStringLiteral("IPAMincho"));
  for (const char* face : {"ＭＳ Ｐゴシック", "ＭＳ 明朝"}) {
    CHOOSEFONT cf;
    cf.Flags = CF_SCREENFONTS | CF_INITTOLOGFONTSTRUCT;
    cf.lf.lfHeight = -12;
    cf.lf.lfFaceName = QString::fromUtf8(face);
    QTimer::singleShot(0, [&] {
      auto* dialog = qobject_cast<QFontDialog*>(QApplication::activeModalWidget());
      ASSERT_NE(dialog, nullptr);
      QFont bigger = dialog->currentFont();
      bigger.setPointSize(14);
      dialog->setCurrentFont(bigger);
      dialog->accept();
    });
    ASSERT_TRUE(ChooseFont(cf)) << face;
    EXPECT_EQ(cf.lf.lfFaceName.toStdString(), std::string(face)) << "only the size changed";
    EXPECT_EQ(cf.iPointSize, 140) << face;
  }
}

// A size typed outside the limits of the font dialog is refused with a message and the dialog stays open; a size
// within them is then taken.
TEST_F(OsServicesTest, TheFontDialogRefusesATypedSizeOutsideItsLimits) {
  ModalLoop::setRunner(nullptr);
  for (const char* typed : {"6", "20", "17"}) {
    CHOOSEFONT cf;
    cf.Flags = CF_SCREENFONTS | CF_INITTOLOGFONTSTRUCT | CF_LIMITSIZE;
    cf.nSizeMin = 8;
    cf.nSizeMax = 16;
    cf.lf.lfHeight = -13;
    cf.lf.lfFaceName = "IPAGothic";
    QStringList messages;
    bool openAfterMessage = false;
    QTimer::singleShot(0, [&] {
      auto* dialog = qobject_cast<QFontDialog*>(QApplication::activeModalWidget());
      ASSERT_NE(dialog, nullptr);
      QLineEdit* field = nullptr;
      for (QLineEdit* e : dialog->findChildren<QLineEdit*>())
        if (e->validator()) field = e;
      ASSERT_NE(field, nullptr);
      QPushButton* ok = nullptr;
      for (QPushButton* b : dialog->findChildren<QPushButton*>())
        if (dialog->findChildren<QDialogButtonBox*>().value(0) &&
            dialog->findChildren<QDialogButtonBox*>().value(0)->buttonRole(b) == QDialogButtonBox::AcceptRole)
          ok = b;
      ASSERT_NE(ok, nullptr);
      field->setFocus();
      field->selectAll();
      QTest::keyClicks(field, QString::fromLatin1(typed));
      ASSERT_EQ(field->text(), QString::fromLatin1(typed)) << "the size field takes the typed size";
      // The message comes up over the dialog; it is answered, then the dialog is looked at.
      QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr) << "a message for " << typed;
        messages << box->text();
        box->accept();
      });
      QTest::mouseClick(ok, Qt::LeftButton);
      openAfterMessage = dialog->isVisible();
      field->selectAll();
      QTest::keyClicks(field, QStringLiteral("12"));
      QTest::mouseClick(ok, Qt::LeftButton);
    });
    ASSERT_TRUE(ChooseFont(cf)) << typed;
    EXPECT_EQ(messages, QStringList{QStringLiteral("サイズは 8 から 16 ポイントの間で指定してください。")}) << typed;
    EXPECT_TRUE(openAfterMessage) << "the dialog stays open after the message for " << typed;
    EXPECT_EQ(cf.iPointSize, 120) << "the size typed next is taken, after " << typed;
  }
}

TEST_F(OsServicesTest, FoldersAndProgramsStartWithArgumentLists) {
  const QString data = qEnvironmentVariable("XDG_DATA_HOME");
  EXPECT_EQ(SHGetSpecialFolderPath(CSIDL_APPDATA), data);
  EXPECT_EQ(SHGetSpecialFolderPath(CSIDL_FONTS), data + "/fonts");
  EXPECT_EQ(SHGetSpecialFolderPath(999), "");
  // A relative data folder is no data folder: the user's default stands in for it, as for the add-in's own data.
  qputenv("XDG_DATA_HOME", "relative/data");
  const QString fallback = qEnvironmentVariable("HOME") + "/.local/share";
  EXPECT_EQ(SHGetSpecialFolderPath(CSIDL_APPDATA), fallback);
  EXPECT_EQ(SHGetSpecialFolderPath(CSIDL_FONTS), fallback + "/fonts");
  qputenv("XDG_DATA_HOME", data.toUtf8());

  QList<QStringList> started;
  setProcessLauncher([&](const QString& program, const QStringList& args, const QString&) -> std::optional<qint64> {
    started << (QStringList{program} + args);
    return 42;
  });
  const QString home = qEnvironmentVariable("HOME");
  QDir().mkpath(home);
  QDir::setCurrent(home);
  QFile odd(home + "/-rf; echo x.txt");
  ASSERT_TRUE(odd.open(QIODevice::WriteOnly));
  odd.close();
  EXPECT_TRUE(OpenWithAssociatedProgram("-rf; echo x.txt"));
  EXPECT_FALSE(OpenWithAssociatedProgram(home + "/missing.txt"));
  EXPECT_TRUE(OpenWithAssociatedProgram("https://example.com/help?a=1"));
  EXPECT_EQ(StartProgram("diff", {"a b", "c"}), std::optional<qint64>(42));
  ASSERT_EQ(started.size(), 3);
  EXPECT_EQ(started[0], (QStringList{"xdg-open", home + "/-rf; echo x.txt"}))
      << "a name is one argument, made absolute";
  EXPECT_EQ(started[1], (QStringList{"xdg-open", "https://example.com/help?a=1"}));
  EXPECT_EQ(started[2], (QStringList{"diff", "a b", "c"}));
}

// Without a desktop opener a text file still opens: in the platform's plain-text viewer, whose own process id
// is what the caller keeps (a check that refuses to run while the report is open relies on it).
TEST_F(OsServicesTest, TextFilesOpenInThePlainTextViewerWhenTheDesktopHasNoOpener) {
  const QString home = qEnvironmentVariable("HOME");
  QDir().mkpath(home);
  for (const char* name : {"/report.TXT", "/trace.log", "/picture.png"}) {
    QFile f(home + name);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  }
  QList<QStringList> started;
  setProcessLauncher([&](const QString& program, const QStringList& args, const QString&) -> std::optional<qint64> {
    started << (QStringList{QFileInfo(program).fileName()} + args);
    if (program == u"xdg-open") return std::nullopt;  // not installed
    return 77;
  });
  EXPECT_TRUE(OpenWithAssociatedProgram(home + "/report.TXT"));
  EXPECT_TRUE(OpenWithAssociatedProgram(home + "/trace.log"));
  EXPECT_FALSE(OpenWithAssociatedProgram(home + "/picture.png")) << "no program for it: the caller must say so";
  EXPECT_FALSE(OpenWithAssociatedProgram("https://example.com/"));
  EXPECT_EQ(started, (QList<QStringList>{{"xdg-open", home + "/report.TXT"}, {"vyx_notepad", home + "/report.TXT"},
                                         {"xdg-open", home + "/trace.log"}, {"vyx_notepad", home + "/trace.log"},
                                         {"xdg-open", home + "/picture.png"}, {"xdg-open", "https://example.com/"}}));
}

// A program of the system started as a child of ours (what the desktop's opener is), its process id.
qint64 spawn(const char* program) {
  char* argv[] = {const_cast<char*>(program), nullptr};
  pid_t pid = 0;
  return posix_spawn(&pid, program, nullptr, nullptr, argv, nullptr) == 0 ? pid : -1;
}

// The desktop's opener starts but finds no program for the file and ends with an error: the caller hears of it
// later, from the event loop, and a text file goes to the plain-text viewer instead. An opener that ends well (or
// runs on, showing the file) is no failure.
TEST_F(OsServicesTest, AnOpenerThatFindsNoProgramIsAFailureHeardLater) {
  const QString home = qEnvironmentVariable("HOME");
  QDir().mkpath(home);
  for (const char* name : {"/picture.png", "/notes.txt"}) {
    QFile f(home + name);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  }
  struct Case {
    const char* file;
    const char* opener;  // what stands for xdg-open
    bool failed;
    bool viewer;
  };
  const Case cases[] = {{"/picture.png", "/bin/false", true, false},
                        {"/picture.png", "/bin/true", false, false},
                        {"/notes.txt", "/bin/false", false, true},
                        {"/notes.txt", "/bin/true", false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.file) + " " + c.opener);
    qint64 opener = -1;
    QStringList viewers;
    setProcessLauncher([&](const QString& program, const QStringList& args, const QString&) -> std::optional<qint64> {
      if (program == u"xdg-open") return opener = spawn(c.opener);
      viewers << args;
      return 77;
    });
    bool failed = false;
    EXPECT_TRUE(OpenWithAssociatedProgram(home + c.file, [&] { failed = true; })) << "the opener started";
    EXPECT_FALSE(failed) << "nothing is known before the opener ends";
    ASSERT_GT(opener, 0);
    // Once the opener is reaped, the caller has heard how it ended.
    QTRY_VERIFY_WITH_TIMEOUT(!QFileInfo::exists(QStringLiteral("/proc/%1").arg(opener)), 5000);
    QCoreApplication::processEvents();
    EXPECT_EQ(failed, c.failed);
    EXPECT_EQ(viewers, c.viewer ? QStringList{home + c.file} : QStringList{});
  }
  setProcessLauncher({});
}

// What the desktop has to open a file with, asked before its opener starts: an installed program that the user's
// associations name for the file's type or whose desktop entry says it opens the type; for a web page also a web
// browser. An entry whose program is not installed opens nothing.
TEST_F(OsServicesTest, TheDesktopIsAskedForAProgramForTheFilesType) {
  const QString docx = QStringLiteral("application/vnd.openxmlformats-officedocument.wordprocessingml.document");
  struct Case {
    const char* what;
    const char* file;  // a file name, or a URL
    std::function<void(vyxtest::TestDesktop&, const QString& program)> install;
    bool opens;
  };
  const Case cases[] = {
      {"a document with no program for its type", "report.docx", {}, false},
      {"a document whose type's default program is installed", "report.docx",
       [&](vyxtest::TestDesktop& d, const QString& p) { d.opens(docx, p); }, true},
      {"a document a desktop entry says it opens", "report.docx",
       [&](vyxtest::TestDesktop& d, const QString& p) { d.opens(docx, p, false); }, true},
      {"a document whose type's program is not installed", "report.docx",
       [&](vyxtest::TestDesktop& d, const QString&) { d.opens(docx, QStringLiteral("/nonexistent/writer")); }, false},
      {"a document with a program for another type only", "report.docx",
       [](vyxtest::TestDesktop& d, const QString& p) { d.opens(QStringLiteral("application/msword"), p); }, false},
      {"a document with only a web browser", "report.docx",
       [](vyxtest::TestDesktop& d, const QString& p) { d.setBrowser(p); }, false},
      {"a page with no program and no web browser", "help.html", {}, false},
      {"a page with a web browser named in BROWSER", "help.html",
       [](vyxtest::TestDesktop& d, const QString& p) { d.setBrowser(p + QStringLiteral(" --new-window %s")); }, true},
      {"a page with only the opener itself in BROWSER", "help.html",
       [](vyxtest::TestDesktop& d, const QString&) { d.setBrowser(QStringLiteral("xdg-open")); }, false},
      {"a page's section with the default program for pages", "help.html#topic-3",
       [](vyxtest::TestDesktop& d, const QString& p) { d.opens(QStringLiteral("text/html"), p); }, true},
      {"a web address with no web browser", "https://example.com/", {}, false},
      {"a web address with a web browser", "https://example.com/",
       [](vyxtest::TestDesktop& d, const QString& p) { d.setBrowser(p); }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    vyxtest::TestDesktop desktop;
    const QString name = QString::fromLatin1(c.file);
    QString target = name;
    if (!name.contains(QLatin1String("://"))) {
      const QString path = desktop.folder() + u'/' + name.section(u'#', 0, 0);
      QFile file(path);
      ASSERT_TRUE(file.open(QIODevice::WriteOnly));
      file.write("<html><body>x</body></html>\n");
      file.close();
      target = name.contains(u'#') ? QUrl::fromLocalFile(path).toString() + u'#' + name.section(u'#', 1) : path;
    }
    const bool web = name.endsWith(QLatin1String(".html")) || name.contains(QLatin1String("html#")) ||
                     name.startsWith(QLatin1String("https"));
    if (!c.opens && web && vyxtest::TestDesktop::machineHasWebBrowser()) continue;  // it has one of its own
    if (c.install) c.install(desktop, desktop.program(QStringLiteral("viewer"), QStringLiteral("exit 0")));
    EXPECT_EQ(DesktopHasProgramFor(target), c.opens) << target.toStdString();
  }
}

// A page's section handed to the desktop's real opener reaches the browser: the browser is given a page that sends
// it on to the section, not the page's top. With no browser, opening fails at once as for the page itself.
TEST_F(OsServicesTest, APagesSectionReachesTheBrowserThroughTheDesktopsOpener) {
  if (QStandardPaths::findExecutable(QStringLiteral("xdg-open")).isEmpty()) GTEST_SKIP() << "no desktop opener";
  vyxtest::TestDesktop desktop;
  const QString help = desktop.folder() + QStringLiteral("/Vyx Help.html");
  QFile file(help);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("<html><body><h2 id=\"topic-1300\">Search</h2></body></html>\n");
  file.close();
  QUrl section = QUrl::fromLocalFile(help);
  section.setFragment(QStringLiteral("topic-1300"));
  const QString address = section.toString(QUrl::FullyEncoded);
  if (!vyxtest::TestDesktop::machineHasWebBrowser()) {
    EXPECT_FALSE(OpenWithAssociatedProgram(address)) << "no browser";
  }
  const QString browser = desktop.program(QStringLiteral("browser"), QStringLiteral("echo \"$1\" >\"$0.log\""));
  desktop.setBrowser(browser);
  ASSERT_TRUE(OpenWithAssociatedProgram(address));
  QFile log(browser + QStringLiteral(".log"));
  QElapsedTimer waited;
  waited.start();
  while (!log.exists() && waited.elapsed() < 15000) QTest::qWait(50);
  ASSERT_TRUE(log.open(QIODevice::ReadOnly)) << "the browser was started";
  QString given = QString::fromUtf8(log.readAll()).trimmed();
  if (given.startsWith(QLatin1String("file:"))) given = QUrl(given).toLocalFile();
  EXPECT_NE(QFileInfo(given).absoluteFilePath(), QFileInfo(help).absoluteFilePath()) << "not the page's top";
  QFile page(given);
  ASSERT_TRUE(page.open(QIODevice::ReadOnly)) << given.toStdString();
  const QString text = QString::fromUtf8(page.readAll());
  EXPECT_TRUE(text.contains(QStringLiteral("http-equiv=\"refresh\" content=\"0; url=") + address + u'"'))
      << text.toStdString();
  EXPECT_TRUE(text.contains(QStringLiteral("location.replace(\"") + address + QStringLiteral("\")")));
}

// With no program for a help page, the desktop's real opener finds none either and ends with an error; asked first,
// the desktop says so before anything starts, and opening the page fails at once. With a program, the page reaches
// it through the real opener; a program that fails after it started is heard of later, from the event loop.
TEST_F(OsServicesTest, OpeningAPageTheDesktopHasNoProgramForFailsAtOnce) {
  if (vyxtest::TestDesktop::machineHasWebBrowser()) GTEST_SKIP() << "this machine has a web browser of its own";
  if (QStandardPaths::findExecutable(QStringLiteral("xdg-open")).isEmpty()) GTEST_SKIP() << "no desktop opener";
  struct Case {
    const char* what;
    const char* program;  // the body of the program the desktop opens pages with; nullptr: none
    bool opens;
    bool failsLater;
  };
  const Case cases[] = {{"no program for pages", nullptr, false, false},
                        {"a program that shows the page", "echo \"$1\" >\"$0.log\"", true, false},
                        {"a program that fails once started", "echo \"$1\" >\"$0.log\"; sleep 1; exit 1", true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    vyxtest::TestDesktop desktop;
    const QString page = desktop.folder() + QStringLiteral("/Vyx-Help.html");
    QFile file(page);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("<html><body>help</body></html>\n");
    file.close();
    QString log;
    if (c.program) {
      const QString program = desktop.program(QStringLiteral("viewer"), QString::fromLatin1(c.program));
      desktop.opens(QStringLiteral("text/html"), program);
      log = program + QStringLiteral(".log");
    } else {
      ASSERT_NE(vyxtest::TestDesktop::openerExit(page), 0) << "the desktop's own opener finds no program";
    }
    bool failed = false;
    EXPECT_EQ(OpenWithAssociatedProgram(page, [&] { failed = true; }), c.opens);
    EXPECT_FALSE(failed) << "nothing is heard later before the event loop runs";
    if (!c.program) continue;
    // The program's shell makes its log before it writes the page's name into it: the name is waited for.
    const auto said = [&log] {
      QFile f(log);
      return f.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(f.readAll()) : QString();
    };
    ASSERT_TRUE(QTest::qWaitFor([&] { return !said().isEmpty(); }, 15000)) << "the program got nothing";
    EXPECT_TRUE(QTest::qWaitFor([&] { return said().contains(QStringLiteral("Vyx-Help.html")); }, 5000)) << said().toStdString();
    if (c.failsLater) EXPECT_TRUE(QTest::qWaitFor([&] { return failed; }, 15000)) << "the failure is heard of";
    else {
      QTest::qWait(2000);
      EXPECT_FALSE(failed);
    }
  }
}

// The viewer really starts, from beside the running program, and runs as its own process until it is closed.
TEST_F(OsServicesTest, ThePlainTextViewerRunsAsItsOwnProcess) {
  const QString home = qEnvironmentVariable("HOME");
  QDir().mkpath(home);
  QFile f(home + "/EControl.TXT");
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("\x83\x65\x83\x58\x83\x67\r\n");
  f.close();
  qputenv("QT_QPA_PLATFORM", "offscreen");
  const std::optional<qint64> pid = StartTextViewer(home + "/EControl.TXT");
  ASSERT_TRUE(pid.has_value());
  EXPECT_NE(*pid, QCoreApplication::applicationPid());
  QTest::qWait(300);
  EXPECT_TRUE(IsProcessRunning(*pid));
  ::kill(pid_t(*pid), SIGTERM);
  for (int i = 0; i < 100 && IsProcessRunning(*pid); ++i) QTest::qWait(20);
  EXPECT_FALSE(IsProcessRunning(*pid));
}

// The viewer's window opens whole on the screen, as a new window without a place of its own does: the frame the
// window manager gives it, read from the X server, stands inside the work area, with a large window of the program
// on the screen before it (at 1600 x 1000, and at 1280 x 800 in its own run).
TEST_F(OsServicesTest, OnTheDesktopThePlainTextViewerOpensWholeOnTheScreen) {
#ifdef VYX_HAVE_XCB
  if (QGuiApplication::platformName() != QLatin1String("xcb")) GTEST_SKIP() << "needs a window manager";
  namespace x = vyxtest::desktop;
  if (x::windowProperty(x::root(), x::atom("_NET_SUPPORTING_WM_CHECK")).empty()) GTEST_SKIP() << "no window manager runs";
  const QString home = qEnvironmentVariable("HOME");
  QDir().mkpath(home);
  QFile f(home + "/Report.TXT");
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("Module1\r\n");
  f.close();
  const QRect work = SystemInfo::workArea();
  QWidget ide;  // the program's main window, over most of the screen
  ide.setWindowTitle(QStringLiteral("IDE"));
  ide.resize(work.width() * 3 / 4, work.height() * 3 / 4);
  ide.move(work.topLeft());
  ide.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&ide));

  // The client window the window manager holds for the viewer's process (by the process id the window tells), and
  // its frame on the screen: its rectangle on the root window with the frame's extents around it.
  const auto managedWindowOf = [](qint64 pid) -> xcb_window_t {
    for (const quint32 w : x::windowProperty(x::root(), x::atom("_NET_CLIENT_LIST"))) {
      const auto owner = x::windowProperty(w, x::atom("_NET_WM_PID"), XCB_ATOM_CARDINAL);
      if (!owner.empty() && owner.front() == quint32(pid)) return w;
    }
    return 0;
  };
  const auto frameOnScreenOf = [](xcb_window_t id) {
    xcb_connection_t* c = x::x11();
    xcb_get_geometry_reply_t* g = xcb_get_geometry_reply(c, xcb_get_geometry(c, id), nullptr);
    xcb_translate_coordinates_reply_t* t =
        xcb_translate_coordinates_reply(c, xcb_translate_coordinates(c, id, x::root(), 0, 0), nullptr);
    QRect r;
    if (g && t) r = QRect(t->dst_x, t->dst_y, g->width, g->height);
    free(g);
    free(t);
    const auto extents = x::windowProperty(id, x::atom("_NET_FRAME_EXTENTS"), XCB_ATOM_CARDINAL);
    if (!r.isEmpty() && extents.size() == 4) r.adjust(-int(extents[0]), -int(extents[2]), int(extents[1]), int(extents[3]));
    return r;
  };
  const std::optional<qint64> pid = StartTextViewer(home + "/Report.TXT");
  ASSERT_TRUE(pid.has_value());
  xcb_window_t viewer = 0;
  // Managed and mapped: the window manager has framed it and put it in its normal state.
  const bool shown = QTest::qWaitFor([&] {
    viewer = managedWindowOf(*pid);
    if (!viewer) return false;
    const xcb_atom_t state = x::atom("WM_STATE");
    const auto s = x::windowProperty(viewer, state, state);
    return !s.empty() && s.front() == 1 &&
           x::windowProperty(viewer, x::atom("_NET_FRAME_EXTENTS"), XCB_ATOM_CARDINAL).size() == 4;
  }, 15000);
  QRect frame;
  if (shown) {
    EXPECT_TRUE(QTest::qWaitFor([&] { return (frame = frameOnScreenOf(viewer)).isValid(); }, 2000));
  }
  ::kill(pid_t(*pid), SIGTERM);
  for (int i = 0; i < 100 && IsProcessRunning(*pid); ++i) QTest::qWait(20);
  ASSERT_TRUE(shown) << "the viewer's window never showed";
  EXPECT_TRUE(work.contains(frame)) << "frame " << frame.x() << "," << frame.y() << " " << frame.width() << "x"
                                    << frame.height() << " on the work area " << work.width() << "x" << work.height();
#else
  GTEST_SKIP() << "built without xcb: no desktop";
#endif
}

// A message said inside a window of ours on the desktop: a band across the window's foot with the text and an OK
// button; the window stays the active one and the keyboard stays where it was (keys typed go on into the box), a
// later message replaces the band, and OK clicked through the X server takes it away. A hidden window says nothing.
TEST_F(OsServicesTest, OnTheDesktopAMessageNoticeLiesAtTheWindowsFootAndLeavesTheKeyboardWhereItWas) {
#ifdef VYX_HAVE_XCB
  if (QGuiApplication::platformName() != QLatin1String("xcb")) GTEST_SKIP() << "needs a window manager";
  QWidget window;
  window.setWindowTitle(QStringLiteral("検索"));
  auto* box = new QLineEdit(&window);
  (new QVBoxLayout(&window))->addWidget(box);
  window.resize(420, 260);
  const HWND h = WindowRegistry::instance().registerWidget(&window, QStringLiteral("ThunderFormDC"));
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  vyxtest::desktop::bringToFront(&window);
  ASSERT_TRUE(QTest::qWaitFor([&] { return vyxtest::desktop::activeWindow() == quint32(window.winId()); }, 3000));
  box->setFocus();
  ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == box; }, 2000));

  ASSERT_TRUE(MessageNotice(h, QStringLiteral("先頭行\r\n次の行"), MB_ICONEXCLAMATION));
  const auto bands = [&] {
    QList<QFrame*> shown;
    for (QFrame* f : window.findChildren<QFrame*>(QStringLiteral("vyxMessageNotice")))
      if (f->isVisible()) shown << f;
    return shown;
  };
  ASSERT_TRUE(QTest::qWaitFor([&] { return bands().size() == 1; }, 2000));
  EXPECT_EQ(vyxtest::noticeIn(&window).toStdString(), "先頭行\n次の行");
  const QRect band = bands().front()->geometry();
  EXPECT_EQ(band.bottom(), window.rect().bottom()) << "the band lies at the window's foot";
  EXPECT_EQ(band.width(), window.width()) << "across the window's width";
  ASSERT_TRUE(vyxtest::desktop::windowManagerCaughtUp()) << "the window manager did not answer";
  EXPECT_EQ(vyxtest::desktop::activeWindow(), quint32(window.winId())) << "the window stays the active one";
  EXPECT_EQ(QApplication::focusWidget(), box) << "the keyboard stays in the box";
  ASSERT_TRUE(vyxtest::desktop::typeKeys({'a', 'b'})) << "the X server makes no input";
  EXPECT_TRUE(QTest::qWaitFor([&] { return box->text() == QLatin1String("ab"); }, 2000)) << box->text().toStdString();

  ASSERT_TRUE(MessageNotice(h, QStringLiteral("二つ目"), MB_ICONASTERISK));
  ASSERT_TRUE(QTest::qWaitFor([&] { return bands().size() == 1 && vyxtest::noticeIn(&window) == QStringLiteral("二つ目"); }, 2000))
      << "a later message replaces the band";
  QPushButton* ok = bands().front()->findChild<QPushButton*>();
  ASSERT_NE(ok, nullptr);
  ASSERT_TRUE(vyxtest::desktop::clickAt(ok->mapToGlobal(ok->rect().center())));
  EXPECT_TRUE(QTest::qWaitFor([&] { return bands().isEmpty(); }, 2000)) << "OK takes the band away";
  EXPECT_EQ(QApplication::focusWidget(), box) << "the click on OK leaves the keyboard in the box";

  window.hide();
  EXPECT_FALSE(MessageNotice(h, QStringLiteral("隠れた窓"), MB_ICONEXCLAMATION)) << "a hidden window says nothing";
  EXPECT_EQ(vyxtest::noticeIn(&window), QString());
#else
  GTEST_SKIP() << "built without xcb: no desktop";
#endif
}

// On the desktop a message box is a dialog box of a fixed size: the window manager offers its close box, and neither
// sizing nor a minimise or maximise box, whatever buttons and icon the box has.
TEST_F(OsServicesTest, OnTheDesktopAMessageBoxOffersOnlyItsCloseBox) {
#ifdef VYX_HAVE_XCB
  if (QGuiApplication::platformName() != QLatin1String("xcb")) GTEST_SKIP() << "needs a window manager";
  namespace x = vyxtest::desktop;
  if (x::windowProperty(x::root(), x::atom("_NET_SUPPORTING_WM_CHECK")).empty()) GTEST_SKIP() << "no window manager runs";
  QWidget ide;
  ide.setWindowTitle(QStringLiteral("IDE"));
  ide.resize(640, 480);
  const HWND owner = WindowRegistry::instance().registerWidget(&ide, QStringLiteral("wndclass_desked_gsk"));
  ide.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&ide));
  x::bringToFront(&ide);
  // A dialog box of a fixed size with a close box, neither sized, minimised nor maximised by the user.
  x::FrameOffer kDialogBox;
  kDialogBox.close = kDialogBox.fixedSize = true;
  struct Case {
    UINT type;
    int closedAnswer;  // 0: the close box closes nothing
  };
  // The close box answers Cancel, or OK where OK is the only button; a box whose answers hold no Cancel (Yes/No,
  // Abort/Retry/Ignore) cannot be closed: its close box and Esc do nothing.
  for (const Case& c : {Case{MB_OK, IDOK}, Case{MB_YESNOCANCEL | MB_ICONQUESTION, IDCANCEL},
                        Case{MB_OKCANCEL | MB_ICONEXCLAMATION, IDCANCEL}, Case{MB_YESNO | MB_ICONQUESTION, 0},
                        Case{MB_ABORTRETRYIGNORE, 0}}) {
    SCOPED_TRACE(testing::Message() << "type " << c.type);
    QString boxes;
    bool upAfterClose = false;
    QTimer::singleShot(0, [&] {
      QPointer<QMessageBox> box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      ASSERT_NE(box, nullptr);
      ASSERT_TRUE(QTest::qWaitForWindowExposed(box));
      boxes = QString::fromStdString(x::frameOfferOnceManaged(box, kDialogBox).text());
      x::askToClose(box);
      upAfterClose = !QTest::qWaitFor([&] { return !box || !box->isVisible(); }, c.closedAnswer ? 3000 : 500);
      if (box && box->isVisible()) {
        ASSERT_TRUE(x::typeKeys({0xff1b /* Escape */}));
        upAfterClose = upAfterClose && !QTest::qWaitFor([&] { return !box || !box->isVisible(); }, 500);
      }
      if (box && box->isVisible()) box->buttons().front()->click();
    });
    const int answer = MessageBox(owner, "本文", "Trevik", c.type);
    EXPECT_EQ(boxes.toStdString(), kDialogBox.text());
    EXPECT_EQ(upAfterClose, c.closedAnswer == 0);
    if (c.closedAnswer) {
      EXPECT_EQ(answer, c.closedAnswer);
    }
  }
#else
  GTEST_SKIP() << "built without xcb: no desktop";
#endif
}

// A program started by the program in front comes up in front with the keyboard, also right after a message box
// of the program's main window was answered by a click through the X server: the box gives the activation back to
// its owner as it closes, and the started program's window, mapped after that, still takes the front and keeps it.
TEST_F(OsServicesTest, OnTheDesktopAProgramStartedAsAMessageBoxClosesComesUpInFrontWithTheKeyboard) {
#ifdef VYX_HAVE_XCB
  if (QGuiApplication::platformName() != QLatin1String("xcb")) GTEST_SKIP() << "needs a window manager";
  namespace x = vyxtest::desktop;
  if (x::windowProperty(x::root(), x::atom("_NET_SUPPORTING_WM_CHECK")).empty()) GTEST_SKIP() << "no window manager runs";
  const QString home = qEnvironmentVariable("HOME");
  QDir().mkpath(home);
  QFile f(home + "/Report.TXT");
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("Module1\r\n");
  f.close();
  WindowRegistry::instance().watchApplication();  // as the program's message hook has it
  QWidget ide;
  ide.setWindowTitle(QStringLiteral("IDE"));
  ide.resize(640, 480);
  const HWND owner = WindowRegistry::instance().registerWidget(&ide, QStringLiteral("wndclass_desked_gsk"));
  ide.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&ide));
  x::bringToFront(&ide);
  ASSERT_EQ(x::activeWindow(), quint32(ide.winId()));
  // OK clicked once the box is in front, as a hand clicks it.
  bool clicked = false;
  QTimer::singleShot(0, [&] {
    QPointer<QMessageBox> box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    ASSERT_NE(box, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return box && x::activeWindow() == quint32(box->winId()); }, x::kDesktopWaitMs));
    // On top and where the program has it on the screen, so that the click lands on its button.
    ASSERT_TRUE(x::waitSettledOnScreen(box)) << "the box is not framed as the program has it";
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return box && box->windowHandle()->frameGeometry() == x::frameOnScreen(box); }, x::kDesktopWaitMs))
        << "the box is not where the program has it";
    ASSERT_TRUE(QTest::qWaitFor([&] { return box && x::stacking().back() == quint32(box->winId()); }, x::kDesktopWaitMs))
        << "the box is not on top";
    QAbstractButton* ok = box->buttons().front();
    clicked = x::clickAt(ok->mapToGlobal(ok->rect().center()));
  });
  EXPECT_EQ(MessageBox(owner, "レポートを出力しました。", "Trevik", MB_OK), IDOK);
  ASSERT_TRUE(clicked);
  const std::optional<qint64> pid = StartTextViewer(home + "/Report.TXT");
  ASSERT_TRUE(pid.has_value());
  x::ProgramWindow viewer;
  const bool shown = QTest::qWaitFor([&] {
    viewer = x::windowOfProgram(QStringLiteral("vyx_notepad"));
    return viewer.window != 0;
  }, x::kDesktopWaitMs);
  quint32 active = 0, focus = 0;
  std::vector<quint32> order;
  const auto read = [&] {
    active = x::activeWindow();
    focus = x::inputFocus();
    order = x::stacking();
    return active == viewer.window && focus == viewer.window && !order.empty() && order.back() == viewer.window;
  };
  // Once in front with the keyboard, watched for a while: the program may ask for its own window meanwhile.
  if (shown && QTest::qWaitFor(read, x::kDesktopWaitMs)) {
    QElapsedTimer held;
    held.start();
    while (held.elapsed() < 3000 && read()) QTest::qWait(20);
  }
  ::kill(pid_t(*pid), SIGTERM);
  for (int i = 0; i < 100 && IsProcessRunning(*pid); ++i) QTest::qWait(20);
  ASSERT_TRUE(shown) << "the viewer's window never showed";
  EXPECT_EQ(viewer.pid, *pid);
  EXPECT_EQ(active, viewer.window) << "the active window is " << (active == quint32(ide.winId()) ? "the IDE" : "another");
  EXPECT_EQ(focus, viewer.window) << "the viewer does not have the keyboard";
  ASSERT_FALSE(order.empty());
  EXPECT_EQ(order.back(), viewer.window) << "the viewer is not on top";
#else
  GTEST_SKIP() << "built without xcb: no desktop";
#endif
}

// The work area is the primary screen less the bars docked at its edges, as the window manager counts it: a bar of
// another program that reserves the screen's foot takes that strip out of it, and gives it back as it goes.
TEST_F(OsServicesTest, OnTheDesktopTheWorkAreaIsTheScreenLessABarDockedAtItsFoot) {
#ifdef VYX_HAVE_XCB
  if (QGuiApplication::platformName() != QLatin1String("xcb")) GTEST_SKIP() << "needs a window manager";
  namespace x = vyxtest::desktop;
  if (x::windowProperty(x::root(), x::atom("_NET_SUPPORTING_WM_CHECK")).empty()) GTEST_SKIP() << "no window manager runs";
  const QRect screen = SystemInfo::screen();
  const auto shown = [] {
    const QRect r = SystemInfo::workArea();
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height()).toStdString();
  };
  const auto workArea = [] {
    RECT r{};
    SystemParametersInfo(SPI_GETWORKAREA, 0, &r, 0);
    return QRect(QPoint(r.left, r.top), QPoint(r.right - 1, r.bottom - 1));
  };
  ASSERT_TRUE(QTest::qWaitFor([&] { return SystemInfo::workArea() == screen; }, 3000))
      << "no bar docked yet: " << shown();
  constexpr int kBar = 40;
  xcb_connection_t* c = x::x11();
  const xcb_window_t bar = xcb_generate_id(c);
  xcb_create_window(c, XCB_COPY_FROM_PARENT, bar, x::root(), 0, int16_t(screen.height() - kBar), uint16_t(screen.width()),
                    kBar, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, 0, nullptr);
  const xcb_atom_t dock = x::atom("_NET_WM_WINDOW_TYPE_DOCK");
  xcb_change_property(c, XCB_PROP_MODE_REPLACE, bar, x::atom("_NET_WM_WINDOW_TYPE"), XCB_ATOM_ATOM, 32, 1, &dock);
  const uint32_t strut[12] = {0, 0, 0, kBar, 0, 0, 0, 0, 0, 0, 0, uint32_t(screen.width() - 1)};
  xcb_change_property(c, XCB_PROP_MODE_REPLACE, bar, x::atom("_NET_WM_STRUT_PARTIAL"), XCB_ATOM_CARDINAL, 32, 12, strut);
  xcb_change_property(c, XCB_PROP_MODE_REPLACE, bar, x::atom("_NET_WM_STRUT"), XCB_ATOM_CARDINAL, 32, 4, strut);
  xcb_map_window(c, bar);
  xcb_flush(c);
  const QRect less = screen.adjusted(0, 0, 0, -kBar);
  EXPECT_TRUE(QTest::qWaitFor([&] { return SystemInfo::workArea() == less; }, 5000)) << shown();
  EXPECT_EQ(workArea(), less) << "SPI_GETWORKAREA";
  xcb_destroy_window(c, bar);
  xcb_flush(c);
  EXPECT_TRUE(QTest::qWaitFor([&] { return SystemInfo::workArea() == screen; }, 5000))
      << "the bar gone: " << shown();
#else
  GTEST_SKIP() << "built without xcb: no desktop";
#endif
}

TEST_F(OsServicesTest, SystemInformationAndCursors) {
  SystemInfo::setScreen(QRect(0, 0, 1280, 1024), QRect(0, 0, 1280, 984));
  RECT work;
  ASSERT_TRUE(SystemParametersInfo(SPI_GETWORKAREA, 0, &work, 0));
  EXPECT_EQ(work, (RECT{0, 0, 1280, 984}));
  EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 1280);
  EXPECT_EQ(TwipsPerPixelX(), 15);
  NONCLIENTMETRICS ncm;
  ASSERT_TRUE(SystemParametersInfo(SPI_GETNONCLIENTMETRICS, 0, &ncm, 0));
  EXPECT_EQ(ncm.lfMenuFont.lfHeight, -12);
  DWORD timeout = 0;
  SystemParametersInfo(SPI_SETFOREGROUNDLOCKTIMEOUT, 0, static_cast<DWORD*>(nullptr), 0);
  SystemParametersInfo(SPI_GETFOREGROUNDLOCKTIMEOUT, 0, &timeout, 0);
  EXPECT_EQ(timeout, 0u);
  OSVERSIONINFO v;
  ASSERT_TRUE(GetVersionEx(v));
  EXPECT_EQ(v.szCSDVersion.size(), 128);
  EXPECT_EQ(v.szCSDVersion.at(0), QChar(0));
  EXPECT_EQ(GetSysColor(COLOR_BTNFACE), RGB(240, 240, 240));

  for (int id : {32651, 32653, 32514, 32648}) EXPECT_EQ(LoadCursor(0, id), HCURSOR(id));
  EXPECT_EQ(LoadCursor(0, 1), 0);
  SetCursor(LoadCursor(0, IDC_HELP));
  EXPECT_EQ(GetCursor(), IDC_HELP);
  Cursors::pointerMoved();
  EXPECT_EQ(GetCursor(), IDC_ARROW) << "a feedback cursor lasts until the pointer moves";
}

}  // namespace

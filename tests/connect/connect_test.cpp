// The connection and disconnection of the add-in against an in-memory IDE: the start-up sequence and its
// refusals, the command bars with their captions, tags and positions, reconnection, and what disconnection removes
// and saves.
#include "connect_fixture.h"

#include <QRegularExpression>

#include "connect/startup.h"
#include "core/hooks/hook_links.h"
#include "core/hooks/hook_state.h"
#include "core/hooks/mod_post_hook.h"
#include "core/services/sub_host.h"
#include "core/analysis/frm_getif.h"
#include "ui/framework/frm_links.h"
#include "ui/framework/frm_shared.h"
#include "ui/framework/tool_form.h"
#include "core/services/srv_links.h"
#include "platform/win32/window_registry.h"
#include "platform/vbe/code_module.h"
#include "platform/vbe/code_pane.h"
#include "platform/vbe/designer.h"
#include "platform/vbe/vb_component.h"
#include "platform/vbe/vb_project.h"

#include <QColor>
#include <QCoreApplication>
#include <QImage>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace {

const QStringList kCodeWindowItems = {"検索...(&1)",        "参照文...(&2)",   "コード制御構造...(&3)", "参照関係...(&4)",
                                      "変更履歴...(&5)",    "変更履歴登録...(&6)", "その他の機能...(&7)"};

int count(const office::CommandBarControls& controls, const QString& caption) {
  int n = 0;
  for (const auto& c : controls) n += c->Caption() == caption;
  return n;
}

TEST_F(ConnectTest, ConnectionBuildsTheBarsWithTheirCaptionsTagsAndPositions) {
  connect();
  ASSERT_TRUE(Mod_Main::MMn_ConFg);
  EXPECT_EQ(Mod_Main::MMn_ProNm, QStringLiteral("Vyx/Access"));
  EXPECT_EQ(Mod_Main::MMn_ProID, QStringLiteral("VyxAcs"));
  EXPECT_EQ(Mod_Main::MMn_HstKd, QStringLiteral("Access"));
  EXPECT_EQ(Mod_Main::MMn_PrgID, QStringLiteral("VyxAcs.Connect"));
  EXPECT_EQ(Mod_Main::MMn_DatFd, dataFolder());

  auto tools = toolsMenu();
  ASSERT_TRUE(tools);
  EXPECT_EQ(tools->Controls().Item(1)->Caption(), QStringLiteral("Vyx/Access サポートメニュー(&F)"));
  EXPECT_EQ(tools->Controls().Item(1)->Tag(), QStringLiteral("100"));
  EXPECT_TRUE(tools->Controls().Item(2)->BeginGroup());

  auto cw = bar(QStringLiteral("Code Window"));
  EXPECT_EQ(captions(cw->Controls()).mid(0, 7), kCodeWindowItems);
  EXPECT_TRUE(cw->Controls().Item(8)->BeginGroup());  // the IDE's own first item
  EXPECT_FALSE(cw->Controls().Item(1)->BeginGroup());
  auto other = cw->Controls().Item(7);
  EXPECT_EQ(other->Type(), office::msoControlPopup);
  EXPECT_EQ(other->Tag(), QStringLiteral("-1"));
  EXPECT_TRUE(other->Picture().isNull());
  EXPECT_EQ(other->Controls().Count(), 14);
  EXPECT_EQ(other->Controls().Item(14)->Caption(), QStringLiteral("ヘルプの表示...(&H)"));

  auto support = bar(QStringLiteral("Vyx/Accessサポート"));
  ASSERT_TRUE(support);
  EXPECT_EQ(support->Position(), office::msoBarPopup);
  EXPECT_EQ(captions(support->Controls()),
            (QStringList{"オプション設定...(&O)", "更新情報の初期化(&D)", "障害レポート表示(&E)", "ヘルプの表示...(&H)",
                         "バージョン情報...(&A)"}));

  auto toolbar = bar(QStringLiteral("Vyx/Access"));
  ASSERT_TRUE(toolbar);
  EXPECT_FALSE(toolbar->Visible());
  EXPECT_EQ(toolbar->Controls().Count(), 29);  // without the disabled-code button outside debug mode
  EXPECT_EQ(count(toolbar->Controls(), QStringLiteral("無効コード管理...")), 0);
  EXPECT_EQ(toolbar->Controls().Item(5)->Tag(), QStringLiteral("124"));
  EXPECT_FALSE(toolbar->Controls().Item(9)->Visible());  // control information: shown by the state updates
  EXPECT_FALSE(toolbar->Controls().Item(1)->Picture().isNull());

  auto select = bar(QStringLiteral("Vyx Select"));
  ASSERT_TRUE(select);
  EXPECT_EQ(select->Controls().Count(), 16);
  EXPECT_EQ(select->Controls().Item(12)->Tag(), QString());
  EXPECT_TRUE(select->Controls().Item(12)->BeginGroup());
  EXPECT_EQ(select->Controls().Item(15)->Caption(), QStringLiteral("複数ウィンドウ同時表示を無効にする&M)"));

  // Every control of the add-in is temporary: the host drops them when it closes.
  for (const auto& b : {toolbar, select, support})
    for (const auto& c : b->Controls()) EXPECT_TRUE(c->Temporary()) << c->Caption().toStdString();
  EXPECT_TRUE(messages.empty());
}

// Every item of the pop-up "その他の機能", the support pop-up, the edition toolbar and "Vyx Select": caption, tag,
// separator above, visibility, and a face exactly where the tag is positive.
TEST_F(ConnectTest, EveryItemOfTheAddInsBarsHasItsCaptionTagSeparatorAndVisibility) {
  struct Case {
    const char* caption;
    int tag;
    bool separator;
    bool visible = true;
  };
  struct BarCase {
    QString bar;  // "" for the pop-up "その他の機能" on the Code Window menu
    std::vector<Case> items;
  };
  const BarCase bars[] = {
      {QString(),
       {{"プロジェクト構成情報...(&1)", 122, false}, {"コントロール情報...(&2)", 128, false},
        {"変数・定数定義情報...(&3)", 130, false}, {"コード差分...(&4)", 138, false},
        {"ドキュメント生成...(&5)", 129, true}, {"コード整形(&N)", 278, true},
        {"As句の整列(&A)", 132, false}, {"行内コメントの整列(&M)", 131, false},
        {"代入文の反転 (&R)", 133, false}, {"コードウィンドウ分割・解除(&Y)", 177, true},
        {"IDE内ウィンドウの表示切替(&P)", 142, false}, {"コード・オブジェクトの表示切替(&B)", 150, false},
        {"オプション設定...(&O)", 146, true}, {"ヘルプの表示...(&H)", 777, true}}},
      {QStringLiteral("Vyx/Accessサポート"),
       {{"オプション設定...(&O)", 146, false}, {"更新情報の初期化(&D)", 147, true}, {"障害レポート表示(&E)", 888, true},
        {"ヘルプの表示...(&H)", 777, true}, {"バージョン情報...(&A)", 272, false}}},
      {QStringLiteral("Vyx/Access"),  // outside debug mode: no "無効コード管理..."
       {{"変更履歴登録", 188, false},
        {"プロシージャ変更履歴...", 151, true},
        {"プロジェクト構成情報...", 122, false},
        {"プロシージャ参照関係...", 123, false},
        {"検索...", 124, false},
        {"コード制御構造...", 125, false},
        {"変数・定数定義情報...", 130, false},
        {"コード差分...", 138, false},
        {"コントロール情報...", 128, false, false},
        {"ドキュメント生成...", 129, true},
        {"定型文挿入...", 126, true},
        {"プロシージャ定義行に移動", 153, true},
        {"最終変更行に移動", 154, false},
        {"プロシージャ最終行に移動", 155, false},
        {"行ジャンプ...", 283, false},
        {"コード整形", 278, true},
        {"As句の整列", 132, false},
        {"行内コメントの整列", 131, false},
        {"代入文の反転", 133, false},
        {"IDE内ウィンドウの表示切替", 142, true},
        {"コードウィンドウ分割・解除", 177, false},
        {"すべてのコード・デザイナウィンドウを閉じる", 144, false},
        {"コード・オブジェクトの表示切替", 150, false},
        {"トレース用命令文の設定・解除...", 135, true},
        {"エラー処理用行ラベルの解除...", 137, false},
        {"エラー処理用行ラベルの設定...", 134, false},
        {"プロジェクト情報取得", 377, true},
        {"オプション設定", 146, false},
        {"ヘルプの表示", 777, false}}},
      {QStringLiteral("Vyx Select"),
       {{"プロシージャ変更履歴...(&0)", 151, false},
        {"プロジェクト構成情報...(&1)", 122, false},
        {"プロシージャ参照関係...(&2)", 123, false},
        {"検索...(&3)", 124, false},
        {"コード制御構造...(&4)", 125, false},
        {"コントロール情報...(&5)", 128, false, false},
        {"変数・定数定義情報...(&6)", 130, false},
        {"コード差分...(&7)", 138, false},
        {"ドキュメント生成...(&8)", 129, false},
        {"定型文挿入...(&9)", 126, false},
        {"無効コード管理...(&A)", 127, false},
        {"すべて最小化する(&N)", 0, true},
        {"すべて元のサイズに戻す(&R)", 0, false},
        {"すべて閉じる(&C)", 0, false},
        {"複数ウィンドウ同時表示を無効にする&M)", 146, true},
        {"ウィンドウサイズ自動調整を有効にする(&S)", 146, false}}},
  };
  connect();
  ASSERT_TRUE(Mod_Main::MMn_ConFg);
  for (const BarCase& b : bars) {
    SCOPED_TRACE(b.bar.isEmpty() ? std::string("その他の機能") : b.bar.toStdString());
    const office::CommandBarControls* controls = nullptr;
    if (b.bar.isEmpty()) {
      auto other = bar(QStringLiteral("Code Window"))->Controls().find(QStringLiteral("その他の機能...(&7)"));
      ASSERT_TRUE(other);
      controls = &other->Controls();
    } else {
      auto found = bar(b.bar);
      ASSERT_TRUE(found);
      controls = &found->Controls();
    }
    ASSERT_EQ(controls->Count(), int(b.items.size()));
    for (int i = 0; i < int(b.items.size()); ++i) {
      const Case& c = b.items[size_t(i)];
      const auto ctl = controls->Item(i + 1);
      SCOPED_TRACE(c.caption);
      EXPECT_EQ(ctl->Caption(), QString::fromUtf8(c.caption));
      EXPECT_EQ(ctl->Type(), office::msoControlButton);
      EXPECT_EQ(ctl->Tag(), c.tag == 0 ? QString() : QString::number(c.tag));
      EXPECT_EQ(ctl->BeginGroup(), c.separator);
      EXPECT_EQ(ctl->Visible(), c.visible);
      EXPECT_EQ(!ctl->Picture().isNull(), c.tag > 0);
      if (c.tag > 0) {
        EXPECT_EQ(ctl->Picture().size(), QSize(16, 16));
      }
      EXPECT_TRUE(ctl->Temporary());
    }
  }
  // The Code Window items: tags, faces and positions from 1 upward.
  const int cwTags[] = {124, 136, 125, 123, 151, 188, -1};
  auto cw = bar(QStringLiteral("Code Window"));
  for (int i = 0; i < 7; ++i) {
    SCOPED_TRACE(kCodeWindowItems[i].toStdString());
    EXPECT_EQ(cw->Controls().Item(i + 1)->Tag(), QString::number(cwTags[i]));
    EXPECT_EQ(!cw->Controls().Item(i + 1)->Picture().isNull(), cwTags[i] > 0);
    EXPECT_TRUE(cw->Controls().Item(i + 1)->Temporary());
  }
  // The shared measures: a window rolled up to its title bar, and the smallest tool-window width.
  EXPECT_GT(Frm_Shared::MMn_MinHt, 0);
  EXPECT_EQ(Frm_Shared::MMn_MinWd, Frm_Shared::MMn_TwpPX * 260);
}

TEST_F(ConnectTest, SnippetFolderAndDebugMarkerAddTheirItems) {
  QDir().mkpath(dataRoot() + QStringLiteral("/Velmora2"));
  QFile marker(install_->filePath(QStringLiteral("debug.txt")));
  ASSERT_TRUE(marker.open(QIODevice::WriteOnly));
  marker.close();
  connect();
  ASSERT_TRUE(Mod_Main::MMn_ConFg);
  EXPECT_TRUE(Mod_Main::MMn_DbgMd);
  EXPECT_TRUE(Mod_Main::MMn_SnpEn);
  auto cw = bar(QStringLiteral("Code Window"));
  EXPECT_EQ(cw->Controls().Item(1)->Caption(), QStringLiteral("スニペットの挿入...(&0)"));
  EXPECT_EQ(captions(cw->Controls()).mid(1, 7), kCodeWindowItems);
  EXPECT_TRUE(cw->Controls().Item(2)->BeginGroup());
  EXPECT_TRUE(cw->Controls().Item(9)->BeginGroup());
  EXPECT_EQ(bar(QStringLiteral("Vyx/Access"))->Controls().Count(), 30);
}

// The debug and statistics markers count only as files in the install folder; what they hold does not matter.
TEST_F(ConnectTest, TheModeMarkersCountOnlyAsFilesInTheInstallFolder) {
  struct Case {
    const char* what;
    const char* name;
    bool inInstall;
    bool asFolder;
    bool debug, statistics;
  };
  const Case cases[] = {{"debug marker", "debug.txt", true, false, true, false},
                        {"statistics marker", "measure.txt", true, false, false, true},
                        {"a folder named like the marker", "debug.txt", true, true, false, false},
                        {"the marker in the data folder", "measure.txt", false, false, false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const QString where = (c.inInstall ? install_->path() : dataFolder()) + QLatin1Char('/') + QLatin1String(c.name);
    QDir().mkpath(c.inInstall ? install_->path() : dataFolder());
    if (c.asFolder) {
      ASSERT_TRUE(QDir().mkpath(where));
    } else {
      QFile marker(where);
      ASSERT_TRUE(marker.open(QIODevice::WriteOnly));
      marker.write("anything");
    }
    connect();
    ASSERT_TRUE(Mod_Main::MMn_ConFg);
    EXPECT_EQ(Mod_Main::MMn_DbgMd, c.debug);
    EXPECT_EQ(Mod_Main::MMn_MsrMd, c.statistics);
    EXPECT_EQ(bar(QStringLiteral("Vyx/Access"))->Controls().Count(), c.debug ? 30 : 29);
    disconnect();
    if (c.asFolder)
      QDir(where).removeRecursively();
    else
      QFile::remove(where);
  }
}

TEST_F(ConnectTest, ReconnectingGivesTheSameBarsAndLeftoversAreCleanedUp) {
  connect();
  const QStringList cwBefore = captions(bar(QStringLiteral("Code Window"))->Controls());
  const QStringList toolsBefore = captions(toolsMenu()->Controls());
  disconnect();
  EXPECT_FALSE(bar(QStringLiteral("Code Window"))->Controls().find(kCodeWindowItems.first()));
  connect();
  EXPECT_EQ(captions(bar(QStringLiteral("Code Window"))->Controls()), cwBefore);
  EXPECT_EQ(captions(toolsMenu()->Controls()), toolsBefore);

  // A run that crashed leaves its bars behind: the next connection removes them first.
  disconnect();
  auto& bars = office::CommandBars::instance();
  for (const QString& name : {QStringLiteral("Vyx/Accessサポート"), QStringLiteral("Vyx Select"), QStringLiteral("Vyx/Access")})
    bars.Add(name, office::msoBarPopup, false, true)->Controls().Add(office::msoControlButton, 0, true)->setCaption(name);
  toolsMenu()->Controls().Add(office::msoControlButton, 1, true)->setCaption(QStringLiteral("Vyx/Access サポートメニュー(&F)"));
  bar(QStringLiteral("Code Window"))->Controls().Add(office::msoControlButton, 1, true)->setCaption(kCodeWindowItems.first());
  connect();
  ASSERT_TRUE(Mod_Main::MMn_ConFg);
  EXPECT_EQ(captions(bar(QStringLiteral("Code Window"))->Controls()), cwBefore);
  EXPECT_EQ(captions(toolsMenu()->Controls()), toolsBefore);
  int supportBars = 0;
  for (const auto& b : office::CommandBars::instance())
    supportBars += b->Name() == QStringLiteral("Vyx/Accessサポート");
  EXPECT_EQ(supportBars, 1);
  EXPECT_EQ(count(bar(QStringLiteral("Code Window"))->Controls(), QStringLiteral("検索...(&1)")), 1);
}

TEST_F(ConnectTest, DamagedIdeMenusStopTheBuildWithItsMessage) {
  bar(QStringLiteral("Code Window"))->setName(QStringLiteral("Renamed Window"));
  win32::Clipboard::SetText(QStringLiteral("kept"));
  connect();
  EXPECT_FALSE(Mod_Main::MMn_ConFg);
  EXPECT_TRUE(Mod_Main::MMn_StpFg);
  EXPECT_TRUE(messageShown(QStringLiteral("Trevik for Access VBA のツールバーを設定できません。 (5)"))) << shown();
  EXPECT_TRUE(messageShown(QStringLiteral("ＩＤＥメニューおよびツールバーを復旧してください。"))) << shown();
  // One message, with the stop icon, its lines in order; the fatal stop that follows says nothing more.
  ASSERT_EQ(messages.size(), 1u) << shown();
  EXPECT_EQ(messages[0].style & 0x70, 16);
  const QString t = messages[0].text;
  const QStringList lines = {QStringLiteral("のツールバーを設定できません。"),
                             QStringLiteral("ＩＤＥ標準のメニューまたはツールバーが破損している可能性があります。"),
                             QStringLiteral("このアドインをアンロードします。"),
                             QStringLiteral("ＩＤＥメニューおよびツールバーを復旧してください。")};
  qsizetype at = 0;
  for (const QString& l : lines) {
    const qsizetype found = t.indexOf(l, at);
    EXPECT_GT(found, at - 1) << l.toStdString() << " in " << t.toStdString();
    if (found >= 0) at = found + l.size();
  }
  // What was built before the failure stays until the unload takes it away.
  EXPECT_TRUE(toolsMenu()->Controls().find(QStringLiteral("Vyx/Access サポートメニュー(&F)")));
  EXPECT_EQ(win32::Clipboard::GetText(), QStringLiteral("kept"));
  disconnect();
  EXPECT_FALSE(toolsMenu()->Controls().find(QStringLiteral("Vyx/Access サポートメニュー(&F)")));
  EXPECT_FALSE(QFileInfo(dataFolder() + QStringLiteral("/Logfile.txt")).exists());
}

TEST_F(ConnectTest, AnEditionCanBuildAMenuOfItsOwn) {
  Con_Edition edition = Con_Acs_Edition();
  int runs = 0;
  edition.addMenu = [&](Connect& c) {
    Connect::Add_Cmd(QStringLiteral("CXX_Own_1"), [&] { ++runs; });
    auto tools = toolsMenu();
    c.Add_Control(tools->Controls(), QStringLiteral("独自の項目(&X)"), office::msoControlButton, 1, 0, true,
                  QStringLiteral("CXX_Own_1"));
  };
  connect_ = std::make_unique<Connect>(edition, library_);
  connect_->AddinInstance_OnConnection(vbe_.get(), 1, vbe_->Addins().add(QStringLiteral("VyxAcs.Connect"), QString()));
  ASSERT_TRUE(Mod_Main::MMn_ConFg);
  EXPECT_FALSE(bar(QStringLiteral("Vyx Select")));  // the shared menus were not built
  toolsMenu()->Controls().find(QStringLiteral("独自の項目(&X)"))->Execute();
  EXPECT_EQ(runs, 1);
}

TEST_F(ConnectTest, TheMenuBuildLeavesTheClipboardAlone) {
  // Text, and a picture a copy-through-text would have lost.
  win32::Clipboard::SetText(QStringLiteral("the programmer's text"));
  connect();
  EXPECT_EQ(win32::Clipboard::GetText(), QStringLiteral("the programmer's text"));
  disconnect();
  QImage picture(4, 4, QImage::Format_RGB32);
  picture.fill(Qt::red);
  win32::Clipboard::SetData(picture);
  connect();
  ASSERT_TRUE(Mod_Main::MMn_ConFg);
  EXPECT_EQ(win32::Clipboard::GetData().pixelColor(1, 1), QColor(Qt::red));
}

TEST_F(ConnectTest, DisconnectionRemovesEverythingAndSaves) {
  connect();
  ASSERT_TRUE(Mod_Main::MMn_ConFg);
  Mod_Main::MMn_StaLs << QStringLiteral("新しい定型文#||||#Debug.Print 1");
  disconnect();
  EXPECT_EQ(win32::TimerEngine::activeTimers(), 0);
  EXPECT_FALSE(bar(QStringLiteral("Vyx/Access")));
  EXPECT_FALSE(bar(QStringLiteral("Vyx Select")));
  EXPECT_FALSE(bar(QStringLiteral("Vyx/Accessサポート")));
  for (const QString& c : kCodeWindowItems) EXPECT_FALSE(bar(QStringLiteral("Code Window"))->Controls().find(c));
  EXPECT_FALSE(toolsMenu()->Controls().find(QStringLiteral("Vyx/Access サポートメニュー(&F)")));
  EXPECT_EQ(Mod_Main::MMn_CBrTB, nullptr);
  EXPECT_TRUE(bar(QStringLiteral("Code Window"))->Enabled());
  EXPECT_TRUE(QFileInfo(dataFolder() + QStringLiteral("/DA-Sys.KJX")).isFile());
  const auto list = Con_Start::Red_Ans_Fil(dataFolder() + QStringLiteral("/DA-Sta.KJX"));
  ASSERT_TRUE(list);
  EXPECT_TRUE(list->contains(QStringLiteral("新しい定型文#||||#Debug.Print 1")));
  EXPECT_FALSE(Mod_Main::MMn_KWdBn);
  EXPECT_EQ(vb::forms::Forms::Count(), 0);
}

TEST_F(ConnectTest, AnEarlierFailureReportDoesNotStopTheSaving) {
  connect();
  ASSERT_TRUE(Mod_Main::MMn_ConFg);
  Error_Dis_E(QStringLiteral("Test -> Failing_Command"), [] { throw vb::Error(5); });
  ASSERT_TRUE(QFileInfo(dataFolder() + QStringLiteral("/Logfile.txt")).isFile());
  Mod_Main::MMn_StaLs << QStringLiteral("報告の後の定型文#||||#x = 1");
  disconnect();
  const auto list = Con_Start::Red_Ans_Fil(dataFolder() + QStringLiteral("/DA-Sta.KJX"));
  ASSERT_TRUE(list);
  EXPECT_TRUE(list->contains(QStringLiteral("報告の後の定型文#||||#x = 1")));
}

TEST_F(ConnectTest, AFatalStopAfterTheConnectionStillKeepsTheBoilerplateList) {
  connect();
  ASSERT_TRUE(Mod_Main::MMn_ConFg);
  Mod_Main::MMn_StaLs << QStringLiteral("停止の前の定型文#||||#y = 2");
  Sys_Err_Prc(QStringLiteral("ＩＤＥ標準コマンドを実行できません。"));
  ASSERT_TRUE(Mod_Main::MMn_StpFg);
  disconnect();
  const auto list = Con_Start::Red_Ans_Fil(dataFolder() + QStringLiteral("/DA-Sta.KJX"));
  ASSERT_TRUE(list);
  EXPECT_TRUE(list->contains(QStringLiteral("停止の前の定型文#||||#y = 2")));
}

// A connection after an earlier one starts as the first did: until it completes, its messages use the system
// message box, and a fatal stop while it starts saves nothing at the disconnection, though the earlier connection
// had completed.
TEST_F(ConnectTest, AReconnectionIsNotCompletedUntilItsLastStep) {
  connect();
  ASSERT_TRUE(Mod_Main::MMn_ConFg);
  disconnect();
  bar(QStringLiteral("Code Window"))->setName(QStringLiteral("Renamed Window"));
  messages.clear();
  connect();
  ASSERT_TRUE(Mod_Main::MMn_StpFg);
  EXPECT_FALSE(Mod_Main::MMn_ConFg);
  ASSERT_FALSE(messages.empty());
  for (const ShownMessage& m : messages) EXPECT_FALSE(m.ownWindow) << m.text.toStdString();
  Mod_Main::MMn_StaLs << QStringLiteral("起動中の定型文#||||#z = 3");
  disconnect();
  const auto list = Con_Start::Red_Ans_Fil(dataFolder() + QStringLiteral("/DA-Sta.KJX"));
  ASSERT_TRUE(list);
  EXPECT_FALSE(list->contains(QStringLiteral("起動中の定型文#||||#z = 3")));
}

// Settings that cannot be written at the disconnection are said, with the file, and the rest is still saved.
TEST_F(ConnectTest, SettingsThatCannotBeWrittenAtTheDisconnectionAreSaid) {
  connect();
  ASSERT_TRUE(Mod_Main::MMn_ConFg);
  const QString settings = dataFolder() + QStringLiteral("/DA-Sys.KJX");
  ASSERT_TRUE(QFile::remove(settings));
  ASSERT_TRUE(QDir().mkpath(settings));  // a folder where the file belongs
  Mod_Main::MMn_StaLs << QStringLiteral("終了時の定型文#||||#w = 4");
  messages.clear();
  disconnect();
  EXPECT_TRUE(messageShown(QStringLiteral("オプション設定をファイルに保存できませんでした。"))) << shown();
  EXPECT_TRUE(messageShown(QStringLiteral("DA-Sys.KJX"))) << shown();
  const auto list = Con_Start::Red_Ans_Fil(dataFolder() + QStringLiteral("/DA-Sta.KJX"));
  ASSERT_TRUE(list);
  EXPECT_TRUE(list->contains(QStringLiteral("終了時の定型文#||||#w = 4")));
}

// Settings that cannot be written at the connection (a link out of the data folder where the file belongs, which is
// never written through) are said with the link named; the settings read through it are in force.
TEST_F(ConnectTest, SettingsThatCannotBeWrittenAtTheConnectionAreSaid) {
  connect();
  ASSERT_TRUE(Mod_Main::MMn_ConFg);
  disconnect();
  const QString settings = dataFolder() + QStringLiteral("/DA-Sys.KJX");
  QTemporaryDir elsewhere;
  const QString outside = elsewhere.filePath(QStringLiteral("DA-Sys.KJX"));
  ASSERT_TRUE(QFile::rename(settings, outside));
  ASSERT_TRUE(QFile::link(outside, settings));
  const QByteArray before = [&] {
    QFile f(outside);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }();
  messages.clear();
  connect();
  EXPECT_TRUE(Mod_Main::MMn_ConFg) << shown();
  EXPECT_TRUE(messageShown(QStringLiteral("オプション設定をファイルに保存できませんでした。"))) << shown();
  EXPECT_TRUE(messageShown(settings) && messageShown(QStringLiteral("リンク"))) << shown();
  QFile f(outside);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll(), before);  // never written through
  QFile::remove(settings);
}

// The analysis progress window starts centred over its owner, the IDE's main window in front.
TEST_F(ConnectTest, TheProgressWindowStartsCentredOverItsOwner) {
  connect();
  ASSERT_TRUE(Mod_Main::MMn_ConFg);
  win32::WindowRegistry::instance().activate(Mod_Main::MMn_VBIWH);
  Mod_Ref::Dsp_Anl_Res(QStringLiteral("Chk"), QString(), 2);
  vb::forms::Form* progress = vb::forms::Forms::Find(QStringLiteral("Frm_GetIf"));
  ASSERT_NE(progress, nullptr);
  win32::RECT owner, window;
  ASSERT_TRUE(win32::GetWindowRect(Mod_Main::MMn_VBIWH, owner));
  ASSERT_TRUE(win32::GetWindowRect(progress->hWnd(), window));
  EXPECT_NEAR((window.left + window.right) / 2.0, (owner.left + owner.right) / 2.0, 1.0);
  EXPECT_NEAR((window.top + window.bottom) / 2.0, (owner.top + owner.bottom) / 2.0, 1.0);
  Mod_Ref::Unl_Prg_Frm();
}

// A project switch seen by the focus timer loads the other project's saved analysis file with the progress window
// and then closes it; the next run shows the window again for its change check.
TEST_F(ConnectTest, TheProgressWindowShowsAgainAfterAProjectSwitch) {
  QTemporaryDir dir;
  connect();
  ASSERT_TRUE(Mod_Main::MMn_ConFg);
  // The programmer opens a database in the host: the IDE's caption names it.
  auto open = [&](const QString& name) {
    win32::SetWindowText(Mod_Main::MMn_VBIWH, QStringLiteral("Microsoft Visual Basic for Applications - ") + name);
    vbe_->ActiveVBProject()->setFileName(dir.path() + QLatin1Char('/') + name + QStringLiteral(".accdb"));
  };
  open(QStringLiteral("db1"));
  ASSERT_TRUE(Mod_Ref::Get_Pgm_Inf(false));
  ASSERT_EQ(Mod_Ref::MRf_PrjNm, QStringLiteral("db1"));
  open(QStringLiteral("db2"));
  ASSERT_TRUE(Chk_Prj_Chg(false));  // db1's analysis file is written
  ASSERT_TRUE(QFileInfo::exists(dir.filePath(QStringLiteral("db1.KJH"))));
  open(QStringLiteral("db1"));
  ASSERT_TRUE(Chk_Prj_Chg(false));  // and read back, with the progress window for the loading
  ASSERT_GT(Mod_Ref::MRf_MdlCl.count(), 0);
  EXPECT_EQ(vb::forms::Forms::Find(QStringLiteral("Frm_GetIf")), nullptr);
  EXPECT_FALSE(Mod_Ref::MRf_PrgSw);

  // One module changed; the next run looks at every module (as after the IDE's own Find window).
  vbe_->ActiveVBProject()->VBComponents().Item(QStringLiteral("Module1"))->CodeModule()->InsertLines(
      1, QStringLiteral("Dim gX As Long"));
  Mod_Ref::MPs_FulCk = true;
  // What the window shows while it is up (every progress step repaints it at once).
  struct Watch : QObject {
    QStringList phases;
    bool eventFilter(QObject*, QEvent* e) override {
      if (e->type() == QEvent::Timer || e->type() == QEvent::MetaCall) return false;
      auto* w = dynamic_cast<Frm_GetIf*>(vb::forms::Forms::Find(QStringLiteral("Frm_GetIf")));
      if (w && w->Visible() && (phases.isEmpty() || phases.back() != w->FLb_ActMs.Caption()))
        phases << w->FLb_ActMs.Caption();
      return false;
    }
  } watch;
  QCoreApplication::instance()->installEventFilter(&watch);
  const bool ran = Mod_Ref::Get_Pgm_Inf(false);
  QCoreApplication::instance()->removeEventFilter(&watch);
  ASSERT_TRUE(ran);
  EXPECT_GE(watch.phases.indexOf(QStringLiteral("変更内容を調査しています。(1／3)")), 0)
      << watch.phases.join(u'|').toStdString();
  EXPECT_EQ(vb::forms::Forms::Find(QStringLiteral("Frm_GetIf")), nullptr);  // the run's end closes it
}

// A connection again in the same process holds no project's analysis until its first project check, which reads
// the active project's analysis file that the earlier connection wrote at its end.
TEST_F(ConnectTest, AConnectionAgainReadsTheProjectsAnalysisFileAtItsFirstCheck) {
  QTemporaryDir dir;
  connect();
  ASSERT_TRUE(Mod_Main::MMn_ConFg);
  win32::SetWindowText(Mod_Main::MMn_VBIWH, QStringLiteral("Microsoft Visual Basic for Applications - db1"));
  vbe_->ActiveVBProject()->setFileName(dir.filePath(QStringLiteral("db1.accdb")));
  ASSERT_TRUE(Mod_Ref::Get_Pgm_Inf(false));
  const int analysed = Mod_Ref::MRf_MdlCl.count();
  ASSERT_GT(analysed, 0);
  disconnect();
  ASSERT_TRUE(QFileInfo::exists(dir.filePath(QStringLiteral("db1.KJH"))));
  EXPECT_TRUE(Mod_Ref::MRf_PrjNm.isEmpty());
  EXPECT_TRUE(Mod_Ref::MRf_HFlNm.isEmpty());
  connect();
  ASSERT_TRUE(Mod_Main::MMn_ConFg);
  EXPECT_EQ(Mod_Ref::MRf_MdlCl.count(), 0);
  Chk_Prj_Chg(false);
  EXPECT_EQ(Mod_Ref::MRf_PrjNm, QStringLiteral("db1"));
  EXPECT_EQ(Mod_Ref::MRf_MdlCl.count(), analysed);
}

// In developer mode, analysis data that a project in a system folder would lose is said in the system's plain
// message box, also once the add-in's own message window is in use.
TEST_F(ConnectTest, TheSystemFolderWarningIsAPlainMessageBox) {
  QTemporaryDir dir;
  QDir().mkpath(dir.path() + QStringLiteral("/Program Files"));
  vbe_->ActiveVBProject()->setFileName(dir.path() + QStringLiteral("/Program Files/db1.accdb"));
  {
    QFile marker(install_->filePath(QStringLiteral("develop.txt")));  // developer mode
    ASSERT_TRUE(marker.open(QIODevice::WriteOnly));
  }
  connect();
  ASSERT_TRUE(Mod_Main::MMn_ConFg);
  ASSERT_TRUE(Mod_Main::MMn_DevMd);
  win32::SetWindowText(Mod_Main::MMn_VBIWH, QStringLiteral("Microsoft Visual Basic for Applications - db1"));
  ASSERT_TRUE(Mod_Ref::Get_Pgm_Inf(false));
  ASSERT_TRUE(Mod_Main::MMn_PrcHs);
  Mod_Main::MMn_PrcHs->Add(QStringLiteral("00003Module1.A"), QStringLiteral("Module1.A"));
  Mod_Main::MSI_UpdFg = true;
  messages.clear();
  Mod_SysInf::Sav_UpdInf(true);
  ASSERT_EQ(messages.size(), 1u) << shown();
  EXPECT_FALSE(messages[0].ownWindow) << "not the add-in's own message window";
  EXPECT_EQ(messages[0].text, QStringLiteral("システム関連フォルダに保存するプロジェクトの解析情報は保存されません。    \r\n"
                                             "プロジェクト名：db1"));
  EXPECT_EQ(messages[0].style, 48);  // the exclamation icon and an OK button
  EXPECT_EQ(messages[0].title, Set_Pro_Nam());
  EXPECT_FALSE(QFileInfo::exists(dir.path() + QStringLiteral("/Program Files/db1.KJH")));
}

TEST_F(ConnectTest, ShutdownInDesignModeClosesTheCodeWindows) {
  connect();
  vbe::CodePane* pane = vbe_->ActiveVBProject()->VBComponents().Item(QStringLiteral("Module1"))->CodeModule()->CodePane();
  pane->Show();
  ASSERT_TRUE(pane->Window()->Visible());
  connect_->AddinInstance_OnBeginShutdown();
  EXPECT_FALSE(pane->Window() && pane->Window()->Visible());
  EXPECT_FALSE(QFileInfo(dataFolder() + QStringLiteral("/Logfile.txt")).exists());
}

TEST_F(ConnectTest, RefusalsAndFatalStopSaveNothing) {
  struct Case {
    const char* name;
    std::function<void(ConnectTest&)> prepare;
    const char* message;  // nullptr: no message at all
  } cases[] = {
      {"IDE 5", [](ConnectTest& t) { t.vbe_->setVersion(QStringLiteral("5.00")); },
       "ＩＤＥのバージョンが対象外です。    "},
      {"no host", [](ConnectTest& t) { t.access_.reset(); }, nullptr},
      {"data folder", [](ConnectTest&) {
         QDir().mkpath(QFileInfo(dataRoot()).path());
         QFile f(dataRoot());
         (void)f.open(QIODevice::WriteOnly);
       },
       "データ管理用フォルダ（組織）を作成できません。"},
  };
  for (Case& c : cases) {
    TearDown();
    SetUp();
    messages.clear();
    c.prepare(*this);
    connect();
    EXPECT_FALSE(Mod_Main::MMn_ConFg) << c.name;
    EXPECT_TRUE(Mod_Main::MMn_StpFg) << c.name;
    EXPECT_NE(Mod_Post::MPs_UnlTm, 0) << c.name;
    EXPECT_EQ(Mod_Main::MMn_PrgID, QStringLiteral("VyxAcs.Connect")) << c.name;  // the unload timer's way to it
    if (c.message)
      EXPECT_TRUE(messageShown(QString::fromUtf8(c.message).trimmed())) << c.name << shown();
    else
      EXPECT_TRUE(messages.empty()) << c.name << shown();
    EXPECT_FALSE(bar(QStringLiteral("Vyx/Access"))) << c.name;
    disconnect();
    EXPECT_FALSE(QFileInfo(dataFolder() + QStringLiteral("/DA-Sys.KJX")).exists()) << c.name;
    EXPECT_EQ(Mod_Post::MPs_UnlTm, 0) << c.name;  // the pending unload timer went with the add-in
    EXPECT_EQ(win32::TimerEngine::activeTimers(), 0) << c.name;
  }
}

TEST_F(ConnectTest, AConnectionAfterAFatalStopStartsAfresh) {
  vbe_->setVersion(QStringLiteral("5.00"));
  connect();
  ASSERT_TRUE(Mod_Main::MMn_StpFg);
  disconnect();
  vbe_->setVersion(QStringLiteral("7.01"));
  messages.clear();
  connect();
  EXPECT_TRUE(Mod_Main::MMn_ConFg) << shown();
  EXPECT_FALSE(Mod_Main::MMn_StpFg);
  EXPECT_TRUE(bar(QStringLiteral("Vyx/Access")));
}

TEST_F(ConnectTest, AccessEditionAnswersForItsHost) {
  connect();
  ASSERT_TRUE(Mod_Main::MMn_ConFg);
  EXPECT_EQ(Srv_Links::hostAppVersion(), QStringLiteral("16.0"));
  ASSERT_TRUE(Frm_Links::hostOpenObjects);
  EXPECT_EQ(Frm_Links::hostOpenObjects(), std::optional<int>(0));
  EXPECT_FALSE(Frm_Links::hostActiveObject());
  EXPECT_TRUE(Srv_Links::hostForms().empty());
  access_.reset();
  EXPECT_FALSE(Frm_Links::hostOpenObjects());
  EXPECT_THROW(Srv_Links::hostAppVersion(), vb::Error);
}

TEST_F(ConnectTest, NotBoundByHandTellsWhy) {
  access_.reset();
  connect(0);
  EXPECT_TRUE(messageShown(QStringLiteral("以外のアプリケーションでは使用できません。")));
  EXPECT_FALSE(Mod_Main::MMn_ConFg);
}

// A data folder without a settings file gets one at the connection, with the folders repaired to the data folder;
// a settings file of another program version is reset (its folders kept), written and announced once.
TEST_F(ConnectTest, NewProgramVersionReinitialisesTheSettingsOnce) {
  const QString image = dataFolder() + QStringLiteral("/DA-Sys.KJX");
  const auto imageBytes = [&image](int at, int length) {
    QFile f(image);
    return f.open(QIODevice::ReadOnly) ? f.readAll().mid(at, length) : QByteArray();
  };
  const auto utf16 = [](const QString& s) { return QByteArray(reinterpret_cast<const char*>(s.utf16()), s.size() * 2); };
  QFile::remove(image);
  connect();
  EXPECT_TRUE(messages.empty());
  const QString folder = dataFolder() + QLatin1Char('/');
  EXPECT_EQ(imageBytes(4096 + 1296, int(folder.size()) * 2 + 2), utf16(folder + QLatin1Char(' '))) << "the boilerplate folder";
  disconnect();
  // The settings file of another version.
  Mod_SysInf::Lod_SysInf();
  Mod_SysInf::SysInf.set(store::SI::VerRev, Mod_Main::App_Revision + 1);
  Mod_SysInf::SysInf.set(store::SI::FTime, 7);
  Mod_SysInf::SysPth.set(store::SP::OfcFdr, QStringLiteral("/opt/office/"));
  ASSERT_TRUE(Mod_SysInf::Upd_SysInf());
  messages.clear();
  connect();
  EXPECT_TRUE(messageShown(QStringLiteral("プログラムのバージョンにあわせシステム情報を初期化しました。")));
  EXPECT_TRUE(messageShown(QStringLiteral("（すべてのオプション項目が規定値となっています）")));
  EXPECT_NE(Mod_SysInf::SysInf.get(store::SI::FTime), 7);
  EXPECT_EQ(imageBytes(32, 4).toHex(), "03000000") << "the reset settings are written";
  EXPECT_EQ(Mod_SysInf::SysPth.get(store::SP::OfcFdr), QStringLiteral("/opt/office/"));
  disconnect();
  messages.clear();
  connect();
  EXPECT_TRUE(messages.empty());
}

TEST_F(ConnectTest, UnknownLibraryNameLeavesTheDisplayNameEmpty) {
  // The add-in runs as any edition does; only where the display name would show, nothing shows.
  library_ = install_->filePath(QStringLiteral("Other.so"));
  connect();
  EXPECT_EQ(Mod_Main::MMn_ProNm, QString());
  EXPECT_EQ(Mod_Main::MMn_ProID, QStringLiteral("VyxAcs"));
  EXPECT_TRUE(Mod_Main::MMn_ConFg) << shown();
  EXPECT_FALSE(Mod_Main::MMn_StpFg);
  EXPECT_FALSE(messageShown(QStringLiteral("ツールバーを設定できません"))) << shown();
  EXPECT_EQ(toolsMenu()->Controls().Item(1)->Caption(), QStringLiteral(" サポートメニュー(&F)"));
  auto support = bar(QStringLiteral("サポート"));
  ASSERT_TRUE(support);
  EXPECT_EQ(support->Position(), office::msoBarPopup);
  EXPECT_EQ(support->Controls().Count(), 5);
  auto toolbar = bar(QString());
  ASSERT_TRUE(toolbar) << "the toolbar is made without a name";
  EXPECT_EQ(toolbar->Position(), office::msoBarTop);
  EXPECT_GT(toolbar->Controls().Count(), 20);
  disconnect();
  EXPECT_FALSE(toolsMenu()->Controls().find(QStringLiteral(" サポートメニュー(&F)")));
  EXPECT_FALSE(bar(QStringLiteral("サポート")));
  EXPECT_FALSE(bar(QString())) << "the toolbar without a name goes with the add-in";
}

TEST_F(ConnectTest, StartUpSetsTheSharedStateAndTheHookCheck) {
  connect();
  ASSERT_TRUE(Mod_Main::MMn_ConFg);
  EXPECT_TRUE(Mod_Main::MMn_KWdBn && Mod_Main::MMn_KWdBn->Exists(QStringLiteral("Dim")));
  EXPECT_TRUE(Mod_Main::MMn_KWdTx->Exists(QStringLiteral("dim")));
  EXPECT_TRUE(Mod_Ref::MRf_KWdBn.contains(QStringLiteral("ByVal")));
  EXPECT_EQ(Mod_Main::MMn_ColSp, QStringLiteral("\t"));
  EXPECT_GT(Frm_Shared::MMn_LinHT, 0);
  EXPECT_GE(Frm_Shared::MMn_RowHT, 375);
  EXPECT_FALSE(Mod_Main::MMn_StaLs.isEmpty());  // the seed boilerplate list
  EXPECT_NE(Mod_Post::MPs_MHkTm, 0u);
  EXPECT_EQ(vb::forms::Forms::Find(QStringLiteral("Frm_Start")), nullptr);
  EXPECT_EQ(vb::forms::Forms::Find(QStringLiteral("Frm_BitMap")), nullptr);
  EXPECT_EQ(Frm_Shared::MMn_HlpFl, install_->filePath(QStringLiteral("Vyx-Help.html")));
  EXPECT_EQ(Frm_Shared::MMn_HlpTl, QStringLiteral("Trevik ヘルプ"));
}

TEST_F(ConnectTest, HelpFileFallsBackToTheBuildFolderBesideTheInstallFolder) {
  QFile::remove(install_->filePath(QStringLiteral("Vyx-Help.html")));
  connect();
  ASSERT_TRUE(Mod_Main::MMn_ConFg);
  EXPECT_EQ(Frm_Shared::MMn_HlpFl, QFileInfo(install_->path()).path() + QStringLiteral("/Build/Vyx-Help.html"));
}

TEST_F(ConnectTest, TheShippedHelpFileNumbersNoTopics) {
  // The windows give no help topic numbers yet, so the topics are found by their titles alone.
  QFile help(seedFolder() + QStringLiteral("/Vyx-Help.html"));
  ASSERT_TRUE(help.open(QIODevice::ReadOnly));
  const QString text = QString::fromUtf8(help.readAll());
  const QRegularExpression numbered(QStringLiteral(R"((^|[>\s])\d+\.\d{3}\b)"));
  const QRegularExpressionMatch m = numbered.match(text);
  EXPECT_FALSE(m.hasMatch()) << m.captured(0).toStdString();
  EXPECT_TRUE(text.contains(QStringLiteral("<h2 id=\"options\">オプション設定</h2>")));
}

}  // namespace

namespace {

// A tool window with the framework's standard layout only, as a window of a later subsystem starts out.
class StandardTool : public ToolForm {
 public:
  StandardTool() : ToolForm(QStringLiteral("Frm_Chart")) { addStandardControls(); }
};

// The window framework and the hook module reach each other through the links the connection fills; a standard
// tool window is laid out by the hook module without a failure report.
TEST_F(ConnectTest, FrameworkAndHooksAreWiredByTheConnection) {
  connect();
  ASSERT_TRUE(Mod_Main::MMn_ConFg) << shown();
  const std::vector<std::pair<const char*, bool>> links = {
      {"Dsp_Scr_Bar", bool(Frm_Links::Dsp_Scr_Bar)},       {"Set_Scr_Bar", bool(Frm_Links::Set_Scr_Bar)},
      {"Dsp_Obj_Win", bool(Frm_Links::Dsp_Obj_Win)},       {"Chk_Acs_Obj", bool(Frm_Links::Chk_Acs_Obj)},
      {"Chk_AOb_Act", bool(Frm_Links::Chk_AOb_Act)},       {"Start_MHk_Post", bool(Frm_Links::Start_MHk_Post)},
      {"Stop_MHk_Post", bool(Frm_Links::Stop_MHk_Post)},   {"Set_Win_Dis", bool(Frm_Links::Set_Win_Dis)},
      {"Chg_Window", bool(Frm_Links::Chg_Window)},         {"rolledUpHeight", bool(Hook_Links::rolledUpHeight)},
      {"twipsPerPixelY", bool(Hook_Links::twipsPerPixelY)}, {"Set_Cmd_Img", bool(Hook_Links::Set_Cmd_Img)},
      {"controlWindow", bool(Hook_Links::controlWindow)},   {"toolWindow", bool(Hook_Links::toolWindow)},
      {"doEvents", bool(Srv_Links::doEvents)},
  };
  for (const auto& [name, set] : links) EXPECT_TRUE(set) << name;
  EXPECT_EQ(Hook_Links::rolledUpHeight(), Frm_Shared::MMn_MinHt);
  EXPECT_EQ(Hook_Links::twipsPerPixelY(), Frm_Shared::MMn_TwpPY);

  Mod_Form::registerToolWindow<StandardTool>(QStringLiteral("Frm_Chart"));
  vb::forms::Form& tool = vb::forms::Forms::Get(QStringLiteral("Frm_Chart"));
  tool.Show();
  tool.Move(0, 0, 6000, 6000);
  QCoreApplication::processEvents();
  auto* row = tool.Controls.find(QStringLiteral("FPc_FncBt"));
  auto* status = tool.Controls.find(QStringLiteral("FSb_Info"));
  ASSERT_TRUE(row && status);
  EXPECT_EQ(row->Top(), 0);
  EXPECT_GT(row->Left(), 0);  // beside the code scroll bar's margin, as the hook module places it
  EXPECT_EQ(status->Top() + status->Height(), tool.ScaleHeight());
  EXPECT_EQ(Hook_Links::controlWindow(QStringLiteral("Frm_Chart"), QStringLiteral("FSb_Info")), status->hWnd());
  EXPECT_EQ(Hook_Links::controlWindow(QStringLiteral("Frm_Chart"), QStringLiteral("FVS_None")), 0);
  vb::forms::Forms::Unload(tool);

  // The hooks' notes reach the window manager, and a form's properties come from its designer.
  Hook_Links::setEditMode(true);
  EXPECT_TRUE(Mod_Form::MMn_EdtMd);
  Mod_Form::MMn_IfmOK = true;
  Hook_Links::toolDataStale();
  EXPECT_FALSE(Mod_Form::MMn_IfmOK);
  vbe::Designer form;
  form.type = QStringLiteral("Form");
  form.properties = {{QStringLiteral("Caption"), QStringLiteral("\"受注 \"\"入力\"\"\"")}, {QStringLiteral("Tag"), QStringLiteral("7")}};
  vbe_->ActiveVBProject()->VBComponents().Item(QStringLiteral("Module1"))->setDesigner(form);
  EXPECT_EQ(Hook_Links::componentProperty(QStringLiteral("Module1"), QStringLiteral("Caption")), QStringLiteral("受注 \"入力\""));
  EXPECT_EQ(Hook_Links::componentProperty(QStringLiteral("module1"), QStringLiteral("Tag")), QStringLiteral("7"));
  EXPECT_THROW(Hook_Links::componentProperty(QStringLiteral("Missing"), QStringLiteral("Caption")), vb::Error);

  // A system message box is centred over its owner by the window manager's routine.
  auto& reg = win32::WindowRegistry::instance();
  const win32::HWND owner = reg.registerWindow(
      win32::WindowSpec{QStringLiteral("wndclass_desked_gsk"), QString(), 0, 0, win32::WS_VISIBLE, 0, QRect(100, 100, 800, 600)});
  const win32::HWND box = reg.registerWindow(win32::WindowSpec{QStringLiteral("#32770"), QStringLiteral("Vyx"), 0, owner,
                                                               win32::WS_POPUP | win32::WS_VISIBLE, 0, QRect(0, 0, 200, 100)});
  Srv_Links::Start_MHk_MBox(owner);
  reg.activate(box);
  EXPECT_EQ(reg.rect(box).center(), QRect(100, 100, 800, 600).center());
  reg.unregisterWindow(box);
  reg.unregisterWindow(owner);
  EXPECT_FALSE(QFileInfo(dataFolder() + QStringLiteral("/Logfile.txt")).exists()) << shown();
}

TEST_F(ConnectTest, TheFocusTickAndTheFocusDecisionShareTheWindowLastLetFollow) {
  connect();
  ASSERT_TRUE(Mod_Main::MMn_ConFg) << shown();
  Frm_Links::Get_Pgm_Inf = [](bool) { return false; };
  Mod_Form::registerToolWindow<StandardTool>(QStringLiteral("Frm_Chart"));
  vbe::CodePane* pane = vbe_->ActiveVBProject()->VBComponents().Item(QStringLiteral("Module1"))->CodeModule()->CodePane();
  pane->Show();
  vbe_->setActiveCodePane(pane);
  win32::SetWindowText(ide_, vbe_->MainWindow()->Caption() + QStringLiteral(" - [Module1 (コード)]"));
  Mod_SysInf::SysInf.set(store::SI::WinRS, 0);

  // The window manager lets the window it shows follow the focus.
  Mod_Form::Set_Dva_Frm(QStringLiteral("Frm_Chart"), false);
  vb::forms::Form* tool = vb::forms::Forms::Find(QStringLiteral("Frm_Chart"));
  ASSERT_NE(tool, nullptr);
  EXPECT_EQ(Mod_Post::MMn_LstWH, tool->hWnd());

  // Another program comes to the front: the hook's focus tick forgets that window, and the focus decision reads
  // the same variable (its rows are in the framework's focus tests).
  const qintptr other = win32::WindowRegistry::instance().registerWindow(
      {QStringLiteral("Other"), QStringLiteral("Other"), 0, 0, win32::WS_VISIBLE, 0, QRect(1700, 900, 100, 100)});
  win32::WindowRegistry::instance().activate(other);
  win32::TimerEngine::advance(2000);
  EXPECT_EQ(Mod_Post::MMn_LstWH, 0) << "the focus tick did not run";

  EXPECT_FALSE(QFileInfo(dataFolder() + QStringLiteral("/Logfile.txt")).exists()) << shown();
}

// Resize handlers lay their controls out from the window's size; shrunk to nothing, none may ask a control for a
// negative size (the forms run time refuses it with error 380) or fail otherwise.
TEST_F(ConnectTest, EveryWindowShrinksToItsSmallestSizeWithoutAFailure) {
  connect();
  ASSERT_TRUE(Mod_Main::MMn_ConFg) << shown();
  Mod_Form::registerToolWindow<StandardTool>(QStringLiteral("Frm_Chart"));
  QStringList unhandled;
  vb::forms::setUnhandledErrorSink([&](const QString& description, int number) {
    unhandled << QString::number(number) + QLatin1Char(' ') + description;
  });
  // The windows the build holds: the framework's own, the start-up and progress windows, and a tool window.
  const QStringList names = {QStringLiteral("Frm_BitMap"), QStringLiteral("Frm_MsgBox"),  QStringLiteral("Frm_Option"),
                             QStringLiteral("Frm_Mouse"),  QStringLiteral("Frm_Version"), QStringLiteral("Frm_Start"),
                             QStringLiteral("Frm_GetIf"),  QStringLiteral("Frm_Chart")};
  for (const QString& name : names) {
    SCOPED_TRACE(name.toStdString());
    vb::forms::Form* form = nullptr;
    try {
      form = &vb::forms::Forms::Load(name);
    } catch (const vb::Error&) {
      continue;  // a window this build does not hold
    }
    form->Show();
    form->Move(form->Left(), form->Top(), 9000, 6000);
    QCoreApplication::processEvents();
    for (int w : {0, 15, 300}) {
      form->Move(form->Left(), form->Top(), w, w);
      QCoreApplication::processEvents();
    }
    vb::forms::Forms::Unload(*form);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  vb::forms::setUnhandledErrorSink({});
  EXPECT_TRUE(unhandled.isEmpty()) << unhandled.join(QLatin1Char('\n')).toStdString();
  EXPECT_FALSE(QFileInfo(dataFolder() + QStringLiteral("/Logfile.txt")).exists()) << shown();
}

}  // namespace

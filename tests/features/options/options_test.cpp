// The options window (every field of its pages round-trips; conversions, checks, defaults, keys), the
// scroll-mouse dialog and the version window.
#include "ui/framework/framework_fixture.h"

#include "platform/forms/basic_controls.h"
#include "platform/forms/picture_box.h"
#include "features/options/frm_option.h"
#include "features/options/options_feature.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QApplication>
#include <QColor>
#include <QImage>
#include <QAbstractButton>
#include <QCheckBox>
#include <QFontMetrics>
#include <QLabel>
#include <QStyle>
#include <QStyleOptionButton>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>

#include "core/services/mod_service.h"
#include "ui/framework/frm_shared.h"
#include "ui/framework/frm_msgbox.h"
#include "ui/framework/mod_form.h"
#include "support/control_caption.h"
#include "support/framed_form.h"
#include "support/project/analyse.h"
#include "core/analysis/mod_sub_store.h"

using vb::forms::Form;
using vb::forms::Forms;
using namespace store;
using vb::forms::vbRGB;

namespace {

// An IDE main window of 900 x 600 pixels at (200, 150), made the IDE's window while it lives; registered before it
// is shown, as the host does, then shown (framed under a window manager).
struct IdeWindow {
  QWidget widget;
  qintptr before = Mod_Main::MMn_VBIWH;
  bool shown = false;
  IdeWindow() {
    widget.setGeometry(200, 150, 900, 600);
    Mod_Main::MMn_VBIWH = win32::WindowRegistry::instance().registerWidget(&widget, QStringLiteral("wndclass_desked_gsk"));
    widget.show();
    shown = QTest::qWaitForWindowExposed(&widget);
    if (QGuiApplication::platformName() == QLatin1String("xcb")) QTest::qWait(300);  // framed by the window manager
  }
  ~IdeWindow() { Mod_Main::MMn_VBIWH = before; }
};

class OptionsTest : public FrameworkTest {
 protected:
  void SetUp() override {
    FrameworkTest::SetUp();
    features::options::install();
    Mod_Main::MMn_DatFd = qEnvironmentVariable("XDG_DATA_HOME") + QStringLiteral("/Morvane/VyxAcs");
    QDir().mkpath(Mod_Main::MMn_DatFd);
    Mod_SysInf::Lod_SysInf();
    stateFolder = Mod_Main::MMn_DatFd + QLatin1Char('/');
    QFile(stateFolder + QStringLiteral("DA-Sta.KJX")).open(QIODevice::WriteOnly);
    Mod_SysInf::SysPth.set(SP::StaFdr, stateFolder);
    Mod_SysInf::Lod_State();
  }
  // A message as the message box shows it, laid out by the message routine.
  static QString shown(const QString& text) { return Srv_Msg_Lay(text, Mod_Main::MMn_OSMaj); }
  Frm_Option& open() { return Forms::Get<Frm_Option>(QStringLiteral("Frm_Option")); }
  template <class T>
  static T* ctl(Form& f, const char* name, std::optional<int> index = {}) {
    return f.find<T>(QString::fromLatin1(name), index);
  }
  QString stateFolder;
};

TEST_F(OptionsTest, OpensOnTheFirstOfSixteenPagesOfOneSize) {
  Frm_Option& f = open();
  auto* menu = ctl<vb::forms::ListBox>(f, "FLx_Menu");
  ASSERT_EQ(menu->ListCount(), 16);
  EXPECT_EQ(menu->List(0), QStringLiteral("  全般 "));
  EXPECT_EQ(menu->List(15), QStringLiteral("  マウス操作 "));
  EXPECT_EQ(menu->ListIndex(), 0);
  EXPECT_EQ(f.currentPage(), 1);
  const auto* first = ctl<vb::forms::Frame>(f, "FFr_Option", 1);
  for (int n = 1; n <= 16; ++n) {
    const auto* page = ctl<vb::forms::Frame>(f, "FFr_Option", n);
    EXPECT_EQ(QRect(page->Left(), page->Top(), page->Width(), page->Height()),
              QRect(first->Left(), first->Top(), first->Width(), first->Height()))
        << n;
  }
  EXPECT_EQ(f.Caption(), QStringLiteral(" VyxAcs - オプション設定"));
  // A fixed dialog: its title bar offers no minimise or maximise button.
  EXPECT_FALSE(f.MinButton());
  EXPECT_FALSE(f.MaxButton());
  EXPECT_FALSE(f.window()->windowFlags() & Qt::WindowMinimizeButtonHint);
  EXPECT_FALSE(f.window()->windowFlags() & Qt::WindowMaximizeButtonHint);
  EXPECT_TRUE(Mod_Main::MMn_DlgFg);
  menu->setListIndex(6);
  EXPECT_EQ(f.currentPage(), 7);
  Forms::Unload(f);
  EXPECT_FALSE(Mod_Main::MMn_DlgFg);
}

// Random valid values for every field the pages show; the other fields get random bytes, which the window must
// leave alone.
void randomise(SysInfRecord& r, QRandomGenerator& g, const QString& stateFolder) {
  QByteArray bytes = r.bytes();
  for (char& b : bytes) b = char(g.bounded(256));
  r.setBytes(bytes);
  const FieldDef* defs = RecordLayout<SysInfTag>::fields();
  auto word = [&](int n) {
    QString s;
    const QString pool = QStringLiteral("abcXYZ012概要説明：|*=-");
    for (int i = 0; i < n; ++i) s += pool.at(int(g.bounded(int(pool.size()))));
    return s;
  };
  for (int id = 0; id < RecordLayout<SysInfTag>::count(); ++id) {
    const FieldDef& d = defs[id];
    if (!r.has(id)) continue;
    if (d.type == FieldType::Byte)
      for (int i = 0; i < d.count; ++i) r.set(Field<SysInfTag, FieldType::Byte>{id}, quint8(g.bounded(2)), i);
    if (d.type == FieldType::Long)
      for (int i = 0; i < d.count; ++i) r.set(Field<SysInfTag, FieldType::Long>{id}, qint32(g.bounded(0x1000000)), i);
    if (d.type == FieldType::Text && d.count <= 64) r.set(Field<SysInfTag, FieldType::Text>{id}, word(1 + int(g.bounded(d.count))));
    if (d.type == FieldType::Font)
      r.set(Field<SysInfTag, FieldType::Font>{id}, FontVal{QStringLiteral("Font") + word(int(g.bounded(7))), float(8 + g.bounded(9))});
  }
  auto in = [&](int lo, int hi) { return lo + int(g.bounded(hi - lo + 1)); };
  r.set(SI::ScrBr, quint8(in(0, 2)));
  r.set(SI::DspSt, quint8(in(0, 2)));
  r.set(SI::AScSc, quint8(in(0, 3)));
  r.set(SI::DspLN, in(0, 2));
  r.set(SI::SLlen, in(0, 200));
  r.set(SI::SCMax, in(50, 2000));
  r.set(SI::DspAD, in(0, 100));
  r.set(SI::DfMax, in(100, 2000));
  r.set(SI::DTime, 200 * in(1, 10));
  r.set(SI::FTime, in(1, 10));
  r.set(SI::WMove, quint8(in(1, 10)));
  r.set(SI::ViwCn0, quint8(in(3, 30)));
  r.set(SI::ViwCn1, quint8(in(3, 30)));
  r.set(SI::IdtCn, quint8(in(2, 8)));
  r.set(SI::AutSL0, quint8(in(1, 8)));
  r.set(SI::AutSL1, quint8(in(1, 8)));
  r.set(SI::DfOpt0, quint8(in(1, 10)));
  r.set(SI::DfOpt1, quint8(in(1, 20)));
  r.set(SI::DfOpt2, quint8(in(1, 5)));
  r.set(SI::SLChr, word(1));
  Mod_SysInf::SysPth.set(SP::StaFdr, stateFolder);
  Mod_SysInf::SysPth.set(SP::OfcFdr, QStringLiteral("/opt/office/") + word(5) + QLatin1Char('/'));
}

// Every captioned control of the pages: its caption and the page it stands on.
TEST_F(OptionsTest, EveryPageShowsItsControlsWithTheirCaptions) {
  struct Case {
    const char* name;
    int index;  // -1: not an array element
    int page;
    QString caption;
  };
  const Case cases[] = {
      {"FCk_WinBC", -1, 1, QStringLiteral("Windows標準")},
      {"FCk_WinDs", 1, 1, QStringLiteral("Vyxウィンドウのメニューバーを表示する")},
      {"FCk_WinSz", -1, 1, QStringLiteral("起動時にコード・デザイナウィンドウを最大化する")},
      {"FCk_SelWd", -1, 1, QStringLiteral("キャレット位置の対象文字列を選択する")},
      {"FCk_BokMk", -1, 1, QStringLiteral("キャレット位置にブックマークを設定する")},
      {"FCk_EndWd", -1, 1, QStringLiteral("コード入力支援を有効にする")},
      {"FCk_AutVS", -1, 1, QStringLiteral("ビュー、履歴リストのアイテムをマウス移動で選択する")},
      {"FCk_VDsCm", -1, 1, QStringLiteral("ビュー、履歴リストにプロシージャコメントを表示する")},
      {"FCk_TlTip", -1, 1, QStringLiteral("リストビューアイテムのツールチップテキストを表示する")},
      {"FCk_SelCt", -1, 1, QStringLiteral("コードに関連するコントロールを選択する")},
      {"FCk_DTask", -1, 1, QStringLiteral("タスクバーにツールウィンドウを表示する")},
      {"FCk_OpWin", -1, 1, QStringLiteral("周辺ウィンドウの表示を自動調整する")},
      {"FCk_WinDs", 0, 1, QStringLiteral("複数の機能ウィンドウを同時に表示する")},
      {"FCk_JmpHs", -1, 1, QStringLiteral("初回の解析時に前回の変更位置を表示する")},
      {"FOp_DspLN", 0, 1, QStringLiteral("絶対行番号")},
      {"FOp_DspLN", 1, 1, QStringLiteral("相対行番号")},
      {"FOp_DspLN", 2, 1, QStringLiteral("表示しない")},
      {"FCk_WrdCD", -1, 2, QStringLiteral("取得キーワードは表示しない")},
      {"FBt_Font", 0, 3, QStringLiteral("変更")},
      {"FBt_Font", 2, 3, QStringLiteral("変更")},
      {"FCk_DspEP", -1, 6, QStringLiteral("エラー処理部のプロシージャは表示しない")},
      {"FCk_DspCm", 0, 6, QStringLiteral("詳細ビューにモジュールおよびプロシージャのコメントを表示する")},
      {"FOp_ScOpt", 0, 7, QStringLiteral("コードウィンドウで文字列が選択されたとき検索を自動実行する")},
      {"FOp_ScOpt", 1, 7, QStringLiteral("検索条件が変更されたとき自動で再検索する")},
      {"FOp_ScOpt", 2, 7, QStringLiteral("検索結果リストをモジュール・プロシージャ名順に表示する")},
      {"FOp_ScOpt", 5, 7, QStringLiteral("カレントモジュール・プロシージャをリストの先頭に表示する")},
      {"FOp_ScOpt", 7, 7, QStringLiteral("要素(変数・プロシージャ)の宣言部をリストの先頭に表示する")},
      {"FCk_ParHt", -1, 7, QStringLiteral("検索文字が半角１桁のときは完全一致で判定する")},
      {"FOp_SrcSN", 0, 7, QStringLiteral("自動設定")},
      {"FOp_SrcSN", 1, 7, QStringLiteral("直前の範囲")},
      {"FOp_SrcSE", 0, 7, QStringLiteral("プロシージャ")},
      {"FOp_SrcSE", 1, 7, QStringLiteral("直前の範囲")},
      {"FOp_AScSc", 0, 7, QStringLiteral("プロシージャ")},
      {"FOp_AScSc", 1, 7, QStringLiteral("モジュール")},
      {"FOp_AScSc", 2, 7, QStringLiteral("プロジェクト")},
      {"FOp_AScSc", 3, 7, QStringLiteral("直前の範囲")},
      {"FCk_DspCm", 1, 7, QStringLiteral("モジュールおよびプロシージャのコメントを表示する")},
      {"FOp_DspSt", 0, 8, QStringLiteral("制御文")},
      {"FOp_DspSt", 1, 8, QStringLiteral("呼出文")},
      {"FOp_DspSt", 2, 8, QStringLiteral("コメント文")},
      {"FCk_StOpt", 0, 8, QStringLiteral("On ErrorおよびGoTo文を表示対象とする")},
      {"FCk_StOpt", 1, 8, QStringLiteral("ディレクティブ文を表示対象とする")},
      {"FCk_StOpt", 2, 8, QStringLiteral("空白行を表示対象とする")},
      {"FCk_CDOpt", 0, 8, QStringLiteral("表示条件変更時に自動表示")},
      {"FCk_RevDS", -1, 8, QStringLiteral("整形処理の対象に変数・定数の宣言文を含める")},
      {"FCk_SelOt", -1, 8, QStringLiteral("選択対象外コードの表示を規定とする")},
      {"FCk_RCmDs", -1, 8, QStringLiteral("先頭の呼出プロシージャコメントのみを表示する")},
      {"FOp_DspHs", -1, 9, QStringLiteral("変更履歴登録メッセージを表示する")},
      {"FCk_Bold", 0, 10, QStringLiteral("太字")},
      {"FCk_DspCm", 2, 12, QStringLiteral("モジュールおよびプロシージャのコメントを表示する")},
      {"FCk_DspDT", -1, 12, QStringLiteral("プロシージャの最終変更日時を表示する")},
      {"FBt_StaDf", -1, 13, QStringLiteral("規定値")},
      {"FBt_StaRf", 0, 13, QStringLiteral("参照")},
      {"FOp_SepCh", 0, 15, QStringLiteral("タブ")},
      {"FOp_SepCh", 1, 15, QStringLiteral("カンマ")},
      {"FOp_CCpSc", 1, 15, QStringLiteral("リッチテキスト")},
      {"FOp_CCpSc", 0, 15, QStringLiteral("テキスト")},
      {"FCk_CClMs", -1, 15, QStringLiteral("コピー後にメッセージを表示する")},
      {"FBt_StaRf", 1, 15, QStringLiteral("参照")},
      {"FCk_WScrl", -1, 16, QStringLiteral("マウスホイール操作にあわせコードウィンドウをスクロールする")},
      {"FCk_DspGd", -1, 16, QStringLiteral("マウスカーソル位置の単語の関連ガイドを表示する")},
      {"FLb_WMove", -1, 16, QStringLiteral("(移動量)")},
      {"FLb_WMovL", -1, 16, QStringLiteral("小")},
      {"FLb_WMovR", -1, 16, QStringLiteral("大")},
      {"FLb_DTime", -1, 16, QStringLiteral("(表示間隔)")},
      {"FLb_DTimL", -1, 16, QStringLiteral("短")},
      {"FLb_DTimR", -1, 16, QStringLiteral("長")},
      {"FLb_FTimL", -1, 16, QStringLiteral("短")},
      {"FLb_FTimR", -1, 16, QStringLiteral("長")},
      {"FOp_ScrBr", 0, 16, QStringLiteral("左端に表示")},
      {"FOp_ScrBr", 1, 16, QStringLiteral("右端に表示")},
      {"FOp_ScrBr", 2, 16, QStringLiteral("表示しない")},
      {"FLb_WSMax", -1, 7, QStringLiteral("50～2000")},
      // The emphasis boxes below a colour row carry their own words (only pages 4 and 11 name them by columns).
      {"FCk_RePBd", 1, 6, QStringLiteral("太字")},
      {"FCk_RePBd", 2, 6, QStringLiteral("斜体")},
      {"FCk_RePBd", 0, 6, QStringLiteral("下線")},
      {"FCk_SrcBd", 1, 7, QStringLiteral("太字")},
      {"FCk_SrcBd", 2, 7, QStringLiteral("斜体")},
      {"FCk_SrcBd", 0, 7, QStringLiteral("下線")},
      {"FCk_CtlBd", 1, 8, QStringLiteral("太字")},
      {"FCk_CtlBd", 2, 8, QStringLiteral("斜体")},
      {"FCk_CtlBd", 0, 8, QStringLiteral("下線")},
      {"FCk_RefBd", 1, 8, QStringLiteral("太字")},
      {"FCk_RefBd", 2, 8, QStringLiteral("斜体")},
      {"FCk_RefBd", 0, 8, QStringLiteral("下線")},
      {"FCk_RefBd", 4, 8, QStringLiteral("太字")},
      {"FCk_RefBd", 3, 8, QStringLiteral("斜体")},
      {"FCk_SMkBd", 0, 12, QStringLiteral("太字")},
      {"FCk_SMkBd", 1, 12, QStringLiteral("斜体")},
      {"FCk_SMkBd", 2, 12, QStringLiteral("下線")},
      {"FCk_SLnBd", 0, 12, QStringLiteral("太字")},
      {"FCk_SLnBd", 1, 12, QStringLiteral("斜体")},
      {"FCk_SLnBd", 2, 12, QStringLiteral("下線")},
      {"FCk_CodIt", 0, 12, QStringLiteral("斜体")},
      {"FCk_CodUl", 0, 12, QStringLiteral("下線")},
      {"FCk_CodIt", 1, 12, QStringLiteral("斜体")},
      {"FCk_CodUl", 1, 12, QStringLiteral("下線")},
      {"FCk_CodIt", 2, 12, QStringLiteral("斜体")},
      {"FCk_CodUl", 2, 12, QStringLiteral("下線")},
      {"FCk_CodIt", 3, 12, QStringLiteral("斜体")},
      {"FCk_CodUl", 3, 12, QStringLiteral("下線")},
      {"FCk_CodEl", 1, 12, QStringLiteral("取消線")},
      {"FCk_CodEl", 3, 12, QStringLiteral("取消線")},
  };
  Frm_Option& f = open();
  auto pageOf = [&](vb::forms::Control* c) {
    for (vb::forms::Control* up = c ? c->Container() : nullptr; up; up = up->Container())
      if (up->Name() == QLatin1String("FFr_Option")) return up->Index();
    return 0;
  };
  auto captionOf = [](vb::forms::Control* c) -> QString {
    if (auto* x = dynamic_cast<vb::forms::CheckBox*>(c)) return x->Caption();
    if (auto* x = dynamic_cast<vb::forms::OptionButton*>(c)) return x->Caption();
    if (auto* x = dynamic_cast<vb::forms::CommandButton*>(c)) return x->Caption();
    if (auto* x = dynamic_cast<vb::forms::Label*>(c)) return x->Caption();
    return QStringLiteral("<no caption>");
  };
  for (const Case& c : cases) {
    const std::string what = std::string(c.name) + "(" + std::to_string(c.index) + ")";
    vb::forms::Control* ctl = vyxtest::controlNamed(f, c.name, c.index);
    ASSERT_NE(ctl, nullptr) << what;
    EXPECT_EQ(captionOf(ctl), c.caption) << what;
    EXPECT_EQ(pageOf(ctl), c.page) << what;
  }
  // The buttons' tips, and the three inner frames of the font page.
  EXPECT_EQ(f.find<vb::forms::CommandButton>(QStringLiteral("FBt_Default"))->ToolTipText(), QStringLiteral("全ての設定項目を規定値に戻します"));
  EXPECT_EQ(f.find<vb::forms::CommandButton>(QStringLiteral("FBt_StaDf"))->ToolTipText(), QStringLiteral("定型文管理フォルダを規定値に戻します"));
  for (int i : {0, 1})
    EXPECT_EQ(f.find<vb::forms::CommandButton>(QStringLiteral("FBt_StaRf"), i)->ToolTipText(), QStringLiteral("フォルダ指定ダイアログを表示します")) << i;
  EXPECT_EQ(f.find<vb::forms::CommandButton>(QStringLiteral("FBt_Update"))->Caption(), QStringLiteral("設定(&S)"));
  EXPECT_EQ(f.find<vb::forms::CommandButton>(QStringLiteral("FBt_Cancel"))->Caption(), QStringLiteral("キャンセル"));
  EXPECT_EQ(f.find<vb::forms::CommandButton>(QStringLiteral("FBt_Default"))->Caption(), QStringLiteral("規定値(&D)"));
  struct FontFrame {
    const char* name;
    QString caption;
  };
  for (const FontFrame& ff : {FontFrame{"FFr_Font0", QStringLiteral(" プロシージャ、コントロール、変数定義リスト ")},
                              FontFrame{"FFr_Font1", QStringLiteral(" 参照ツリー ")}, FontFrame{"FFr_Font2", QStringLiteral(" コード、検索結果 ")}}) {
    auto* frame = f.find<vb::forms::Frame>(QString::fromLatin1(ff.name));
    ASSERT_NE(frame, nullptr) << ff.name;
    auto* title = f.find<vb::forms::Label>(QStringLiteral("LB") + QString::fromLatin1(ff.name));
    EXPECT_EQ(title ? title->Caption() : frame->Caption(), ff.caption) << ff.name;
  }
}

TEST_F(OptionsTest, EveryFieldSurvivesAnOpenAndApply) {
  QRandomGenerator g(20261213);
  for (int round = 0; round < 6; ++round) {
    SCOPED_TRACE(round);
    randomise(Mod_SysInf::SysInf, g, stateFolder);
    const QByteArray sys = Mod_SysInf::SysInf.bytes();
    const QByteArray paths = Mod_SysInf::SysPth.bytes();
    Frm_Option& f = open();
    f.FBt_Update_Click();
    flush();
    EXPECT_EQ(Forms::Find(QStringLiteral("Frm_Option")), nullptr);
    for (int i = 0; i < sys.size(); ++i)
      if (Mod_SysInf::SysInf.bytes()[i] != sys[i]) {
        ADD_FAILURE() << "byte " << i << " changed";
        break;
      }
    EXPECT_EQ(Mod_SysInf::SysPth.bytes(), paths);
    EXPECT_TRUE(messages.empty());
    messages.clear();
  }
  // What was applied is what the settings file now holds.
  const QByteArray applied = Mod_SysInf::SysInf.bytes();
  Mod_SysInf::Lod_SysInf();
  EXPECT_EQ(Mod_SysInf::SysInf.bytes(), applied);
}

TEST_F(OptionsTest, ConversionsBetweenFieldsAndControls) {
  struct Case {
    int dtime;
    int slider;
  };
  for (const Case& c : {Case{600, 3}, Case{700, 4}, Case{500, 2}}) {
    Mod_SysInf::SysInf.set(SI::DTime, c.dtime);
    Frm_Option& f = open();
    EXPECT_EQ(ctl<vb::forms::FlatScrollBar>(f, "FSl_DTime")->Value(), c.slider) << c.dtime;
    Forms::Unload(f);
    flush();
  }
  Mod_SysInf::SysInf.set(SI::CodFnt, FontVal{QStringLiteral("IPAGothic"), 9.75f});
  Mod_SysInf::SysInf.set(SI::ScrBr, 1);
  Mod_SysInf::SysInf.set(SI::WScrl, 0);
  Frm_Option& f = open();
  EXPECT_EQ(ctl<vb::forms::Label>(f, "FLb_Font", 2)->Caption(), QStringLiteral("IPAGothic  (10pt)"));
  EXPECT_TRUE(ctl<vb::forms::OptionButton>(f, "FOp_ScrBr", 0)->Value());
  EXPECT_FALSE(ctl<vb::forms::FlatScrollBar>(f, "FSl_WMove")->Enabled());
  ctl<vb::forms::CheckBox>(f, "FCk_WScrl")->setValue(1);
  EXPECT_TRUE(ctl<vb::forms::FlatScrollBar>(f, "FSl_WMove")->Enabled());
  // The guide's check box takes its slider with it and stays enabled itself, so it can be ticked again.
  for (const int value : {0, 1}) {
    ctl<vb::forms::CheckBox>(f, "FCk_DspGd")->setValue(value);
    EXPECT_EQ(ctl<vb::forms::FlatScrollBar>(f, "FSl_DTime")->Enabled(), value == 1);
    EXPECT_TRUE(ctl<vb::forms::CheckBox>(f, "FCk_DspGd")->Enabled());
  }
  f.FBt_Update_Click();
  EXPECT_EQ(Mod_SysInf::SysInf.get(SI::CodFnt).size, 10.0f);
  EXPECT_EQ(Mod_SysInf::SysInf.get(SI::ScrBr), 1);
  EXPECT_EQ(Mod_SysInf::SysInf.get(SI::WScrl), 1);
}

// A font chosen with a long name shows whole in its sample and is stored cut to the field's 12 characters; a folder
// chosen without a closing separator shows with one, a root folder as it is.
TEST_F(OptionsTest, ALongFontNameIsStoredCutAndAChosenFolderEndsWithASeparator) {
  QVariant chosen;
  win32::ModalLoop::setRunner([&](const win32::ModalRequest&) { return chosen; });
  Frm_Option& f = open();
  QFont font(QStringLiteral("ABCDEFGHIJKLMNOP"));
  font.setPointSizeF(10);
  chosen = font;
  f.FBt_Font_Click(2);
  EXPECT_EQ(ctl<vb::forms::Label>(f, "FLb_Font", 2)->Caption(), QStringLiteral("ABCDEFGHIJKLMNOP  (10pt)"));

  QTemporaryDir folder;
  struct Case {
    QString picked;
    QString shown;
  };
  for (const Case& c : {Case{folder.path(), folder.path() + QLatin1Char('/')}, Case{QStringLiteral("/"), QStringLiteral("/")}}) {
    chosen = c.picked;
    f.FBt_StaRf_Click(1);
    EXPECT_EQ(ctl<vb::forms::TextBox>(f, "FTx_OffPt")->Text(), c.shown) << c.picked.toStdString();
  }
  f.FBt_Update_Click();
  win32::ModalLoop::setRunner({});
  EXPECT_EQ(Mod_SysInf::SysInf.get(SI::CodFnt).name, QStringLiteral("ABCDEFGHIJKL"));
  EXPECT_EQ(Mod_SysInf::SysInf.get(SI::CodFnt).size, 10.0f);
  EXPECT_EQ(Mod_SysInf::SysPth.get(SP::OfcFdr), QStringLiteral("/"));
}

// The keyword boxes take a text of any length, which is stored cut to its field's 64 or 24 characters; the event
// prefix box takes at most its 10 characters; an empty separator character is stored as a blank; the arrows step
// the indent by 2 up to 8 and the separator length by 10 up to 200.
TEST_F(OptionsTest, TypedTextsKeepToTheirFieldsAndTheArrowsStepByTheirIncrement) {
  Frm_Option& f = open();
  f.Show();
  QString typed;
  for (int i = 0; i < 70; ++i) typed += QChar(u'a' + i % 26);
  struct Typed {
    const char* box;
    int held;
    Field<SysInfTag, FieldType::Text> field;
    int stored;
  };
  const std::vector<Typed> cases = {Typed{"FTx_ModCC", 70, SI::ModCC, 64}, Typed{"FTx_MemCC", 70, SI::MemCC, 64},
                                    Typed{"FTx_DelCH", 70, SI::DelCH, 24}, Typed{"FTx_EvtPx", 10, SI::EvtPx, 10}};
  for (const Typed& t : cases) {
    auto* box = ctl<vb::forms::TextBox>(f, t.box);
    box->setText(QString());
    QTest::keyClicks(box->widget(), typed);
    EXPECT_EQ(box->Text(), typed.left(t.held)) << t.box;
  }
  ctl<vb::forms::TextBox>(f, "FTx_SLChr")->setText(QString());
  struct Arrow {
    const char* box;
    const char* updown;
    QString start;
    QStringList steps;
  };
  for (const Arrow& a : {Arrow{"FTx_IdtCn", "FUp_IdtCn", QStringLiteral("2"), {"4", "6", "8", "8"}},
                         Arrow{"FTx_SLlen", "FUp_SLLen", QStringLiteral("180"), {"190", "200", "200"}}}) {
    auto* box = ctl<vb::forms::TextBox>(f, a.box);
    auto* arrows = ctl<vb::forms::UpDown>(f, a.updown);
    box->setText(a.start);
    arrows->setValue(a.start.toInt());
    QWidget* up = arrows->widget()->childAt(arrows->widget()->width() / 2, arrows->widget()->height() / 4);
    ASSERT_NE(up, nullptr) << a.updown;
    for (const QString& expected : a.steps) {
      QTest::mouseClick(up, Qt::LeftButton);  // the upper arrow
      EXPECT_EQ(box->Text(), expected) << a.box;
    }
  }
  f.FBt_Update_Click();
  for (const Typed& t : cases) EXPECT_EQ(Mod_SysInf::SysInf.get(t.field), typed.left(t.stored)) << t.box;
  EXPECT_EQ(Mod_SysInf::SysInf.raw(SI::SLChr), QStringLiteral(" "));
  EXPECT_EQ(Mod_SysInf::SysInf.get(SI::IdtCn), 8);
  EXPECT_EQ(Mod_SysInf::SysInf.get(SI::SLlen), 200);
}

TEST_F(OptionsTest, OnlyTheFirstFailingCheckIsReportedOnItsPage) {
  struct Case {
    const char* what;
    std::vector<const char*> emptied;
    QString message;
    int page;
  };
  for (const Case& c : {Case{"two bad numbers", {"FTx_SLlen", "FTx_IdtCn"}, QStringLiteral("分割線文字数が不正です。   "), 4},
                        Case{"warning count", {"FTx_SCMax", "FTx_IdtCn"}, QStringLiteral("警告メッセージ表示件数が不正です。   "), 7},
                        Case{"search views", {"FTx_ViwCn0"}, QStringLiteral("検索結果表示ビュー数が不正です。   "), 7},
                        Case{"indent", {"FTx_IdtCn"}, QStringLiteral("インデント数が不正です。   "), 8},
                        Case{"control views", {"FTx_ViwCn1", "FTx_AutSL0"}, QStringLiteral("制御文表示ビュー数が不正です。   "), 8},
                        Case{"variable list", {"FTx_AutSL0"}, QStringLiteral("変数リスト選択開始文字数が不正です。   "), 11},
                        Case{"history list", {"FTx_AutSL1"}, QStringLiteral("変更リスト選択開始文字数が不正です。   "), 9}}) {
    const QByteArray before = Mod_SysInf::SysInf.bytes();
    Frm_Option& f = open();
    for (const char* n : c.emptied) ctl<vb::forms::TextBox>(f, n)->setText(QString());
    messages.clear();
    f.FBt_Update_Click();
    ASSERT_EQ(messages.size(), 1u) << c.what;
    EXPECT_EQ(messages[0].text, shown(c.message)) << c.what;
    EXPECT_EQ(messages[0].style, 48) << c.what;  // exclamation, OK
    EXPECT_EQ(f.currentPage(), c.page) << c.what;
    EXPECT_EQ(Mod_SysInf::SysInf.bytes(), before) << c.what;
    Forms::Unload(f);
    flush();
  }
}

// A number that changes is checked at once: out of its arrows' range it is named and emptied; what is no number is
// emptied quietly; a number in range sets the arrows.
TEST_F(OptionsTest, ANumberOutOfRangeIsNamedAndEmptiedAsItChanges) {
  struct Case {
    const char* box;
    const char* updown;
    QString typed;
    QString name;  // empty: no message
    QString text;  // the box's text afterwards
    int value;     // the arrows' value afterwards (-1: not looked at)
  };
  const Case cases[] = {
      {"FTx_IdtCn", "FUp_IdtCn", QStringLiteral("9"), QStringLiteral("インデント数"), QString(), -1},
      {"FTx_IdtCn", "FUp_IdtCn", QStringLiteral("1"), QStringLiteral("インデント数"), QString(), -1},
      {"FTx_IdtCn", "FUp_IdtCn", QStringLiteral("x"), QString(), QString(), -1},
      {"FTx_IdtCn", "FUp_IdtCn", QStringLiteral("6"), QString(), QStringLiteral("6"), 6},
      {"FTx_SLlen", "FUp_SLLen", QStringLiteral("201"), QStringLiteral("分割線文字数"), QString(), -1},
      {"FTx_SLlen", "FUp_SLLen", QStringLiteral("200"), QString(), QStringLiteral("200"), 200},
      {"FTx_SCMax", "FUp_SCMax", QStringLiteral("49"), QStringLiteral("警告メッセージ表示件数"), QString(), -1},
      {"FTx_ViwCn0", "FUp_ViwCn0", QStringLiteral("31"), QStringLiteral("検索結果表示ビュー数"), QString(), -1},
      {"FTx_ViwCn1", "FUp_ViwCn1", QStringLiteral("31"), QStringLiteral("制御文表示ビュー数"), QString(), -1},
      {"FTx_AutSL1", "FUp_AutSL1", QStringLiteral("9"), QStringLiteral("変更リスト選択開始文字数"), QString(), -1},
      {"FTx_AutSL0", "FUp_AutSL0", QStringLiteral("0"), QStringLiteral("変数リスト選択開始文字数"), QString(), -1},
      {"FTx_DspAD", "FUp_DspAD", QStringLiteral("101"), QStringLiteral("追加、削除行最大表示行数"), QString(), -1},
      {"FTx_DfMax", "FUp_DfMax", QStringLiteral("99"), QStringLiteral("警告メッセージ表示件数"), QString(), -1},
      {"FTx_DfOpt0", "FUp_DfOpt0", QStringLiteral("11"), QStringLiteral("一致判定行数"), QString(), -1},
      {"FTx_DfOpt0", "FUp_DfOpt0", QStringLiteral("10"), QString(), QStringLiteral("10"), 10},
  };
  Frm_Option& f = open();
  for (const Case& c : cases) {
    const QString what = QString::fromLatin1(c.box) + QLatin1Char(' ') + c.typed;
    messages.clear();
    auto* box = ctl<vb::forms::TextBox>(f, c.box);
    box->setText(c.typed);
    if (c.name.isEmpty()) {
      EXPECT_TRUE(messages.empty()) << what.toStdString();
    } else {
      ASSERT_EQ(messages.size(), 1u) << what.toStdString();
      EXPECT_EQ(messages[0].text, shown(c.name + QStringLiteral("が不正です。   "))) << what.toStdString();
      EXPECT_EQ(messages[0].style, 48) << what.toStdString();
    }
    EXPECT_EQ(box->Text(), c.text) << what.toStdString();
    if (c.value >= 0) {
      EXPECT_EQ(ctl<vb::forms::UpDown>(f, c.updown)->Value(), c.value) << what.toStdString();
    }
  }
}

// The defaults in force pass every check: the settings file is written and the window closes, with the analysis
// and the boilerplate list in memory left as they are.
TEST_F(OptionsTest, ApplyingUnchangedSettingsWritesTheFileAndResetsNothing) {
  QFile::remove(Mod_Main::MMn_DatFd + QStringLiteral("/DA-Sys.KJX"));
  Mod_Main::MMn_StaLs = QStringList{QStringLiteral("見出し#||||#本文")};
  Mod_Ref::MRf_MLLen = 5;
  Frm_Option& f = open();
  f.FBt_Update_Click();
  flush();
  EXPECT_TRUE(messages.empty());
  EXPECT_EQ(Forms::Find(QStringLiteral("Frm_Option")), nullptr);
  EXPECT_TRUE(QFile::exists(Mod_Main::MMn_DatFd + QStringLiteral("/DA-Sys.KJX")));
  EXPECT_EQ(Mod_Ref::MRf_MLLen, 5);
  EXPECT_EQ(Mod_Main::MMn_StaLs, QStringList{QStringLiteral("見出し#||||#本文")});
}

// A new boilerplate folder switches the list: the list in memory is saved to the old folder's file and the new
// folder's list is loaded; choosing the same folder again reloads nothing, and the first folder chosen again brings
// back the list saved at the change.
TEST_F(OptionsTest, ANewBoilerplateFolderSavesTheOldListAndLoadsTheNewOne) {
  const QString other = qEnvironmentVariable("XDG_DATA_HOME") + QStringLiteral("/other/");
  QDir().mkpath(other);
  {
    QFile list(other + QStringLiteral("DA-Sta.KJX"));
    ASSERT_TRUE(list.open(QIODevice::WriteOnly));
    list.write("B#||||#b\r\n");
  }
  Mod_Main::MMn_StaLs = QStringList{QStringLiteral("A#||||#a")};
  Frm_Option& f = open();
  ctl<vb::forms::TextBox>(f, "FTx_StaFL")->setText(stateFolder);  // the same folder
  f.FBt_Update_Click();
  flush();
  EXPECT_EQ(Mod_Main::MMn_StaLs, QStringList{QStringLiteral("A#||||#a")});

  Frm_Option& g = open();
  ctl<vb::forms::TextBox>(g, "FTx_StaFL")->setText(other);
  g.FBt_Update_Click();
  flush();
  EXPECT_TRUE(messages.empty());
  EXPECT_EQ(Mod_Main::MMn_StaLs, QStringList{QStringLiteral("B#||||#b")});
  QFile old(stateFolder + QStringLiteral("DA-Sta.KJX"));
  ASSERT_TRUE(old.open(QIODevice::ReadOnly));
  EXPECT_EQ(old.readAll(), QByteArray("A#||||#a\r\n"));
  old.close();

  // An entry added in the new folder's list, then the first folder chosen again: its list is the one saved at the
  // change, and the entry stays in the other folder's file.
  Mod_Main::MMn_StaLs << QStringLiteral("C#||||#c");
  Frm_Option& h = open();
  ctl<vb::forms::TextBox>(h, "FTx_StaFL")->setText(stateFolder);
  h.FBt_Update_Click();
  flush();
  EXPECT_TRUE(messages.empty());
  EXPECT_EQ(Mod_Main::MMn_StaLs, QStringList{QStringLiteral("A#||||#a")});
  QFile kept(other + QStringLiteral("DA-Sta.KJX"));
  ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
  EXPECT_EQ(kept.readAll(), QByteArray("B#||||#b\r\nC#||||#c\r\n"));
}

TEST_F(OptionsTest, ABadBoilerplateFolderStopsAndAMissingListFileIsCreatedOnYes) {
  Frm_Option& f = open();
  ctl<vb::forms::TextBox>(f, "FTx_StaFL")->setText(QStringLiteral("/no/such/folder/"));
  f.FBt_Update_Click();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].text, shown(QStringLiteral("定型文管理フォルダのパスが無効です。   ")));
  EXPECT_EQ(messages[0].style, 48);
  EXPECT_EQ(f.currentPage(), 13);

  const QString other = qEnvironmentVariable("XDG_DATA_HOME") + QStringLiteral("/other/");
  QDir().mkpath(other);
  ctl<vb::forms::TextBox>(f, "FTx_StaFL")->setText(other);
  answer = 7;
  ctl<vb::forms::ListBox>(f, "FLx_Menu")->setListIndex(0);
  f.FBt_Update_Click();
  EXPECT_NE(Forms::Find(QStringLiteral("Frm_Option")), nullptr);
  EXPECT_EQ(f.currentPage(), 13);
  EXPECT_FALSE(QFile::exists(other + QStringLiteral("DA-Sta.KJX")));
  answer = 6;
  f.FBt_Update_Click();
  EXPECT_TRUE(QFile::exists(other + QStringLiteral("DA-Sta.KJX")));
  EXPECT_EQ(Mod_SysInf::SysPth.get(SP::StaFdr), other);
  EXPECT_EQ(Mod_SysInf::MSI_StaFP, other + QStringLiteral("DA-Sta.KJX"));
}

// "規定値" answered No changes nothing; answered Yes it puts every option back to its default in the running add-in at
// once, so a following "キャンセル" leaves the defaults in force, while the settings file keeps the old values until
// it is next written.
TEST_F(OptionsTest, DefaultsAreInForceAtOnceAndStayAfterCancel) {
  Mod_SysInf::SysInf.set(SI::WinBC, vbRGB(10, 20, 30));
  Mod_SysInf::SysInf.set(SI::IdtCn, 8);
  Mod_SysInf::SysInf.set(SI::MovRct, 1234, 0);  // a field no page shows
  ASSERT_TRUE(Mod_SysInf::Upd_SysInf());
  const QByteArray before = Mod_SysInf::SysInf.bytes();
  const QByteArray file = Mod_SysInf::imageBytes();
  Mod_SysInf::Int_SysInf(0);
  const QByteArray defaults = Mod_SysInf::SysInf.bytes();
  Mod_SysInf::SysInf.setBytes(before);

  Frm_Option& f = open();
  answer = 7;
  f.FBt_Default_Click();
  EXPECT_EQ(ctl<vb::forms::Label>(f, "FLb_FntCl", 0)->BackColor(), vbRGB(10, 20, 30));
  EXPECT_EQ(Mod_SysInf::SysInf.bytes(), before);
  answer = 6;
  f.FBt_Default_Click();
  EXPECT_EQ(ctl<vb::forms::Label>(f, "FLb_FntCl", 0)->BackColor(), vbRGB(247, 244, 234));
  EXPECT_EQ(ctl<vb::forms::TextBox>(f, "FTx_IdtCn")->Text(), QStringLiteral("4"));
  EXPECT_EQ(Mod_SysInf::SysInf.bytes(), defaults);
  EXPECT_EQ(Mod_SysInf::SysInf.get(SI::WinBC), vbRGB(247, 244, 234));
  EXPECT_EQ(Mod_SysInf::SysInf.get(SI::IdtCn), 4);
  f.FBt_Cancel_Click();
  flush();
  EXPECT_EQ(Mod_SysInf::SysInf.bytes(), defaults);
  EXPECT_NE(Mod_SysInf::SysInf.get(SI::MovRct, 0), 1234);
  QFile image(Mod_Main::MMn_DatFd + QStringLiteral("/DA-Sys.KJX"));
  ASSERT_TRUE(image.open(QIODevice::ReadOnly));
  EXPECT_EQ(image.readAll(), file);

  // Applied after the defaults, they are in force and written.
  Mod_SysInf::SysInf.setBytes(before);
  Frm_Option& g = open();
  g.FBt_Default_Click();
  g.FBt_Update_Click();
  EXPECT_EQ(Mod_SysInf::SysInf.get(SI::WinBC), vbRGB(247, 244, 234));
  EXPECT_NE(Mod_SysInf::SysInf.get(SI::MovRct, 0), 1234);
  image.close();
  ASSERT_TRUE(image.open(QIODevice::ReadOnly));
  EXPECT_EQ(image.readAll(), Mod_SysInf::imageBytes());
}

// Custom colours defined in the colour dialog are kept at once: with the colour dialog closed by OK or cancelled,
// also after "規定値" and a following "キャンセル" of the options.
TEST_F(OptionsTest, CustomColoursAreKeptAtOnceWhateverHappensToTheOptions) {
  QVariantList custom;
  for (int i = 0; i < 16; ++i) custom << uint(0x010203 * (i + 1));
  bool colourChosen = true;
  win32::ModalLoop::setRunner([&](const win32::ModalRequest& r) -> QVariant {
    if (r.kind != QLatin1String("Color")) return {};
    QVariantMap answer{{QStringLiteral("custom"), custom}};
    if (colourChosen) answer.insert(QStringLiteral("color"), uint(0x112233));
    return answer;
  });
  Frm_Shared::MPs_RBtFg = false;
  struct Case {
    const char* what;
    bool colourChosen;
    bool defaultsFirst;
  };
  for (const Case& c : {Case{"a colour chosen, options cancelled", true, false},
                        Case{"defaults, a colour chosen, options cancelled", true, true},
                        Case{"the colour dialog cancelled", false, false}}) {
    Mod_SysInf::Int_SysInf(0);
    colourChosen = c.colourChosen;
    Frm_Option& f = open();
    answer = 6;
    if (c.defaultsFirst) f.FBt_Default_Click();
    f.FLb_FBClr_Click(0);
    f.FBt_Cancel_Click();
    flush();
    for (int i = 0; i < 16; ++i)
      EXPECT_EQ(uint(Mod_SysInf::SysInf.get(SI::CusClr, i)), custom[i].toUInt()) << c.what << " " << i;
  }
}

// A stored number outside its arrows' range is named by the box's change check as the window opens, and its box is
// left empty, so the window cannot apply it until a number is chosen; numbers set through the arrows alone are held
// inside their range.
TEST_F(OptionsTest, AStoredNumberOutOfRangeIsNamedWhenTheWindowOpens) {
  Mod_SysInf::SysInf.set(SI::IdtCn, 9);
  Mod_SysInf::SysInf.set(SI::SCMax, 10);
  Mod_SysInf::SysInf.set(SI::AutSL0, 0);
  const QByteArray before = Mod_SysInf::SysInf.bytes();
  messages.clear();
  Frm_Option& f = open();
  QStringList said;
  for (const auto& m : messages) said << m.text;
  EXPECT_TRUE(said.contains(shown(QStringLiteral("警告メッセージ表示件数が不正です。   ")))) << said.join(u'/').toStdString();
  EXPECT_TRUE(said.contains(shown(QStringLiteral("インデント数が不正です。   ")))) << said.join(u'/').toStdString();
  EXPECT_EQ(said.size(), 2);
  EXPECT_EQ(ctl<vb::forms::TextBox>(f, "FTx_IdtCn")->Text(), QString());
  EXPECT_EQ(ctl<vb::forms::TextBox>(f, "FTx_SCMax")->Text(), QString());
  EXPECT_EQ(ctl<vb::forms::TextBox>(f, "FTx_AutSL0")->Text(), QStringLiteral("1"));
  messages.clear();
  f.FBt_Update_Click();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].text, shown(QStringLiteral("警告メッセージ表示件数が不正です。   ")));
  EXPECT_EQ(f.currentPage(), 7);
  EXPECT_EQ(Mod_SysInf::SysInf.bytes(), before);
  Forms::Unload(f);
  flush();
}

// The defaults asked for and then applied are the whole default record: the fields no page shows (the window
// places, the custom colours) included, in the running add-in and in the settings file.
TEST_F(OptionsTest, DefaultsThenApplyPutEveryFieldBackNotOnlyThoseOnThePages) {
  Mod_SysInf::Int_SysInf(0);
  const QByteArray defaults = Mod_SysInf::SysInf.bytes();
  Mod_SysInf::SysInf.set(SI::CusClr, 0x123456, 0);
  Mod_SysInf::SysInf.set(SI::SrcRct, 1234.0f, 0);
  Mod_SysInf::SysInf.set(SI::IdtCn, 8);
  Mod_SysInf::SysInf.set(SI::WinBC, vbRGB(10, 20, 30));
  Frm_Option& f = open();
  answer = 6;
  f.FBt_Default_Click();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].text, shown(QStringLiteral("オプション設定値を規定値に戻します。    |実行しますか。")));
  EXPECT_EQ(messages[0].style, 32 + 4 + 256);  // question, Yes and No, No the default
  f.FBt_Update_Click();
  flush();
  EXPECT_EQ(Forms::Find(QStringLiteral("Frm_Option")), nullptr);
  EXPECT_EQ(Mod_SysInf::SysInf.get(SI::CusClr, 0), 0xFFFFFF);
  EXPECT_EQ(Mod_SysInf::SysInf.get(SI::SrcRct, 0), 0.0f);
  EXPECT_EQ(Mod_SysInf::SysInf.get(SI::IdtCn), 4);
  for (int i = 0; i < defaults.size(); ++i)
    if (Mod_SysInf::SysInf.bytes()[i] != defaults[i]) {
      ADD_FAILURE() << "byte " << i << " is not the default";
      break;
    }
  EXPECT_EQ(Mod_SysInf::SysPth.get(SP::StaFdr), stateFolder);
  EXPECT_EQ(Mod_SysInf::SysPth.get(SP::OfcFdr).trimmed(), QString());
  Mod_SysInf::Lod_SysInf();
  EXPECT_EQ(Mod_SysInf::SysInf.bytes(), defaults);
}

// Yes to creating the missing list file where no file can be made, or where a link in a shared folder would make it
// outside the folder: the user is told which file (and of the link), the window stays open on the boilerplate page,
// nothing is applied and nothing is made outside.
TEST_F(OptionsTest, AListFileThatCannotBeCreatedIsNamedAndNothingIsApplied) {
  QTemporaryDir tmp;
  const QString shared = tmp.path() + QStringLiteral("/shared/");
  QDir().mkpath(shared);
  const QString outside = tmp.path() + QStringLiteral("/outside.txt");
  ASSERT_TRUE(QFile::link(QStringLiteral("../outside.txt"), shared + QStringLiteral("DA-Sta.KJX")));  // leads nowhere yet
  struct Case {
    const char* what;
    QString folder;
    bool link;  // the message says what stood in the way: a link, and where it leads
  };
  const Case cases[] = {
      {"a folder where no file can be made", QStringLiteral("/proc/"), false},
      {"a link out of the folder where the file goes", shared, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    messages.clear();
    const QByteArray before = Mod_SysInf::SysInf.bytes();
    const QByteArray paths = Mod_SysInf::SysPth.bytes();
    Frm_Option& f = open();
    ctl<vb::forms::TextBox>(f, "FTx_StaFL")->setText(c.folder);
    ctl<vb::forms::TextBox>(f, "FTx_IdtCn")->setText(QStringLiteral("6"));
    answer = 6;
    f.FBt_Update_Click();
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0].text, shown(QStringLiteral("定型文管理ファイルが見つかりません。    |作成しますか。")));
    EXPECT_EQ(messages[0].style, 32 + 4);  // question, Yes and No, Yes the default
    EXPECT_TRUE(messages[1].text.contains(c.folder + QStringLiteral("DA-Sta.KJX"))) << messages[1].text.toStdString();
    EXPECT_EQ(messages[1].text.contains(QStringLiteral("リンク")), c.link) << messages[1].text.toStdString();
    EXPECT_EQ(messages[1].style, 48);
    ASSERT_NE(Forms::Find(QStringLiteral("Frm_Option")), nullptr);
    EXPECT_EQ(f.currentPage(), 13);
    EXPECT_EQ(Mod_SysInf::SysInf.bytes(), before);
    EXPECT_EQ(Mod_SysInf::SysPth.bytes(), paths);
    EXPECT_FALSE(QFileInfo::exists(outside));
    Forms::Unload(f);
  }
}

TEST_F(OptionsTest, CommentCriteriaAndTheEventPrefixEmptyTheStoreButBlanksDoNot) {
  struct Case {
    const char* what;
    std::function<void(Form&)> edit;
    bool reset;
  };
  for (const Case& c : {Case{"blanks only", [](Form& f) {
                          auto* t = ctl<vb::forms::TextBox>(f, "FTx_ModCC");
                          t->setText(QStringLiteral("  ") + t->Text() + QStringLiteral(" "));
                        }, false},
                        // Only half-width blanks are surrounding blanks: a full-width one changes the text.
                        Case{"a full-width blank", [](Form& f) {
                          auto* t = ctl<vb::forms::TextBox>(f, "FTx_ModCC");
                          t->setText(QStringLiteral("\u3000") + t->Text());
                        }, true},
                        Case{"a keyword", [](Form& f) { ctl<vb::forms::TextBox>(f, "FTx_MemCC")->setText(QStringLiteral("目的：")); }, true},
                        Case{"the hide box", [](Form& f) {
                          auto* k = ctl<vb::forms::CheckBox>(f, "FCk_WrdCD");
                          k->setValue(k->Value() ? 0 : 1);
                        }, true},
                        Case{"the event prefix", [](Form& f) { ctl<vb::forms::TextBox>(f, "FTx_EvtPx")->setText(QStringLiteral("On_")); }, true}}) {
    Mod_Ref::Int_Anl_Res(true);
    Mod_Ref::MRf_MLLen = 5;
    Frm_Option& f = open();
    c.edit(f);
    f.FBt_Update_Click();
    flush();
    EXPECT_EQ(Mod_Ref::MRf_MLLen == 9999, c.reset) << c.what;
  }
}

// The event prefix decides which Subs are event procedures, and the analysis reads again only modules whose code
// changed: a new prefix empties the store, so that the next analysis marks the procedures by it.
TEST_F(OptionsTest, ANewEventPrefixMarksTheEventProceduresAnewAtTheNextAnalysis) {
  ASSERT_TRUE(testproject::analyse(vbe_, {{QStringLiteral("Module1"), 1,
                                           QStringLiteral("Sub Evt_Go()\r\nEnd Sub\r\nSub On_Go()\r\nEnd Sub\r\n")}}));
  const auto kind = [](const char* member) {
    return Mod_Sub::Set_Mem_Fld(QStringLiteral("Module1"), QString::fromLatin1(member)) ? Mod_Ref::MRf_MemKd : QString();
  };
  ASSERT_EQ(kind("Evt_Go"), QStringLiteral("0"));
  ASSERT_EQ(kind("On_Go"), QStringLiteral("1"));
  Frm_Option& f = open();
  ctl<vb::forms::TextBox>(f, "FTx_EvtPx")->setText(QStringLiteral("On_"));
  f.FBt_Update_Click();
  flush();
  Mod_Ref::MRf_Opt.EvtPx = Mod_SysInf::SysInf.get(SI::EvtPx);
  ASSERT_TRUE(Mod_Ref::Get_Pgm_Inf(false));
  EXPECT_EQ(kind("Evt_Go"), QStringLiteral("1"));
  EXPECT_EQ(kind("On_Go"), QStringLiteral("0"));
}

// "規定値" puts the defaults in force at once: when the comment criteria or the event prefix in force were others,
// the store is emptied then, "キャンセル" or "設定" afterwards; when they were the defaults already, it is kept.
TEST_F(OptionsTest, DefaultsOverOtherCriteriaEmptyTheStoreAtOnce) {
  struct Case {
    const char* what;
    std::function<void()> before;
    bool apply;
    bool reset;
  };
  const Case cases[] = {
      {"default criteria, cancelled", [] {}, false, false},
      {"default criteria, applied", [] {}, true, false},
      {"another event prefix, cancelled", [] { Mod_SysInf::SysInf.set(SI::EvtPx, QStringLiteral("On_")); }, false, true},
      {"another keyword, applied", [] { Mod_SysInf::SysInf.set(SI::ModCC, QStringLiteral("目的：")); }, true, true},
      {"the hide box off, cancelled", [] { Mod_SysInf::SysInf.set(SI::WrdCD, quint8(0)); }, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Mod_SysInf::Int_SysInf(0);
    Mod_SysInf::SysPth.set(SP::StaFdr, stateFolder);
    c.before();
    Mod_Ref::Int_Anl_Res(true);
    Mod_Ref::MRf_MLLen = 5;
    Frm_Option& f = open();
    answer = 6;
    f.FBt_Default_Click();
    EXPECT_EQ(Mod_Ref::MRf_MLLen == 9999, c.reset);
    Mod_Ref::MRf_MLLen = 5;
    if (c.apply) f.FBt_Update_Click();
    else f.FBt_Cancel_Click();
    flush();
    EXPECT_EQ(Forms::Find(QStringLiteral("Frm_Option")), nullptr);
    EXPECT_EQ(Mod_Ref::MRf_MLLen, 5) << "nothing more to empty";
  }
}

TEST_F(OptionsTest, AltOrCtrlWithSOrDAppliesOrAsksForTheDefaults) {
  struct Case {
    int key;
    int shift;
    bool applied;
    size_t questions;
  };
  for (const Case& c : {Case{83, 4, true, 0}, Case{83, 2, true, 0}, Case{83, 6, false, 0}, Case{68, 2, false, 1},
                        Case{68, 4, false, 1}, Case{68, 0, false, 0}}) {
    messages.clear();
    answer = 7;
    Frm_Option& f = open();
    int key = c.key;
    f.KeyUp(key, c.shift);
    EXPECT_EQ(Forms::Find(QStringLiteral("Frm_Option")) == nullptr, c.applied) << c.key << " " << c.shift;
    EXPECT_EQ(messages.size(), c.questions) << c.key << " " << c.shift;
    if (Forms::Find(QStringLiteral("Frm_Option"))) Forms::Unload(f);
    flush();
  }
  // Alt+S typed on a real keyboard with an empty number behaves as the button: the number is named, its page shows.
  messages.clear();
  Frm_Option& f = open();
  ctl<vb::forms::TextBox>(f, "FTx_IdtCn")->setText(QString());
  f.Show();
  QApplication::setActiveWindow(f.window());
  QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : f.window();
  QTest::keyClick(target, Qt::Key_S, Qt::AltModifier);
  QTest::qWait(300);  // time for a button's click that would follow the key: the button's and the key's run are one
  ASSERT_NE(Forms::Find(QStringLiteral("Frm_Option")), nullptr);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].text, shown(QStringLiteral("インデント数が不正です。   ")));
  EXPECT_EQ(f.currentPage(), 8);
  Forms::Unload(f);
  flush();
  // Alt+D typed as a keyboard sends it (Alt down, D down and up, Alt up) on the page list asks for the defaults.
  messages.clear();
  answer = 7;
  Frm_Option& again = open();
  again.Show();
  QApplication::setActiveWindow(again.window());
  QWidget* list = ctl<vb::forms::ListBox>(again, "FLx_Menu")->widget();
  list->setFocus();
  QTest::keyPress(list, Qt::Key_Alt, Qt::AltModifier);
  QTest::keyPress(list, Qt::Key_D, Qt::AltModifier);
  QTest::keyRelease(list, Qt::Key_D, Qt::AltModifier);
  QTest::keyRelease(list, Qt::Key_Alt);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].style & 7, 4);  // Yes and No
  ASSERT_NE(Forms::Find(QStringLiteral("Frm_Option")), nullptr);
  Forms::Unload(again);
}

// The box under the pages holding 設定, キャンセル and 規定値 wears the window colour like the rest of the window, so no
// strip of another colour shows between the buttons.
TEST_F(OptionsTest, TheButtonBoxWearsTheWindowColourBetweenTheButtons) {
  const qint64 colour = vbRGB(0xF7, 0xF4, 0xEA);
  Mod_SysInf::SysInf.set(SI::WinBC, qint32(colour));
  Frm_Option& f = open();
  f.Show();
  auto* box = ctl<vb::forms::PictureBox>(f, "FPc_CmdBt");
  EXPECT_EQ(f.BackColor(), colour);
  EXPECT_EQ(box->BackColor(), colour);
  auto* update = ctl<vb::forms::PictureBox>(f, "IB_FBt_Update");
  auto* cancel = ctl<vb::forms::PictureBox>(f, "IB_FBt_Cancel");
  ASSERT_TRUE(update && cancel);
  QCoreApplication::processEvents();
  const QImage shot = box->widget()->grab().toImage();
  const QPoint gap((update->widget()->geometry().right() + cancel->widget()->geometry().left()) / 2,
                   update->widget()->geometry().center().y());
  EXPECT_EQ(QColor(shot.pixel(gap * shot.devicePixelRatio())).rgb() & 0xFFFFFF, qRgb(0xF7, 0xF4, 0xEA) & 0xFFFFFF);
  Forms::Unload(f);
}

// A wheel step of 11 to 24, set in the scroll-mouse dialog, lies beyond the options page's slider (1 to 10): the
// slider shows its end, and 設定 writes the step back as it was unless the user moved the slider.
TEST_F(OptionsTest, AWheelStepBeyondTheSliderIsKeptUnlessTheSliderIsMoved) {
  struct Case {
    int stored;
    int shown;
    Qt::Key key;  // typed on the slider; Qt::Key_unknown: not touched
    int applied;
  };
  // Home takes the slider to its low end, End to its high end, where a step beyond it already stands.
  for (const Case& c : {Case{24, 10, Qt::Key_unknown, 24}, Case{11, 10, Qt::Key_unknown, 11},
                        Case{17, 10, Qt::Key_Home, 1}, Case{17, 10, Qt::Key_End, 17}, Case{7, 7, Qt::Key_unknown, 7},
                        Case{7, 7, Qt::Key_End, 10}}) {
    SCOPED_TRACE(QStringLiteral("stored %1, key %2").arg(c.stored).arg(int(c.key)).toStdString());
    Mod_SysInf::SysInf.set(SI::WScrl, 1);
    Mod_SysInf::SysInf.set(SI::WMove, quint8(c.stored));
    Frm_Option& f = open();
    f.Show();
    auto* slider = ctl<vb::forms::FlatScrollBar>(f, "FSl_WMove");
    EXPECT_EQ(slider->Value(), c.shown);
    if (c.key != Qt::Key_unknown) {
      slider->widget()->setFocus();
      QTest::keyClick(slider->widget(), c.key);
    }
    f.FBt_Update_Click();
    EXPECT_EQ(Mod_SysInf::SysInf.get(SI::WMove), c.applied);
    ASSERT_EQ(Forms::Find(QStringLiteral("Frm_Option")), nullptr);
    flush();
  }
}

TEST_F(OptionsTest, TheScrollMouseDialogStoresTheStepOnlyWhenSet) {
  Mod_SysInf::SysInf.set(SI::WMove, 5);
  auto& m = Forms::Get<Frm_Mouse>(QStringLiteral("Frm_Mouse"));
  auto* slider = m.find<vb::forms::Slider>(QStringLiteral("FSl_WMove"));
  EXPECT_EQ(slider->Value(), 5);
  EXPECT_EQ(m.Caption(), QStringLiteral(" スクロールマウス移動量の設定"));
  EXPECT_TRUE(Mod_Main::MMn_DlgFg);
  slider->setValue(24);
  Forms::Unload(m, vb::forms::vbFormControlMenu);
  EXPECT_EQ(Mod_SysInf::SysInf.get(SI::WMove), 5);
  EXPECT_FALSE(Mod_Main::MMn_DlgFg);
  flush();
  auto& again = Forms::Get<Frm_Mouse>(QStringLiteral("Frm_Mouse"));
  again.find<vb::forms::Slider>(QStringLiteral("FSl_WMove"))->setValue(24);
  again.FBt_Setup_Click();
  EXPECT_EQ(Mod_SysInf::SysInf.get(SI::WMove), 24);
}

// Shown modally, the scroll-mouse dialog shows its slider, its two end labels and its button whole, also under a
// window manager whose title bar is taller than the one its height counts; with its frame it stands in the middle of
// the IDE window it was centred on.
TEST_F(OptionsTest, TheScrollMouseDialogShowsItsControlsWhole) {
  const IdeWindow ideWindow;
  ASSERT_TRUE(ideWindow.shown);
  const QWidget& ide = ideWindow.widget;

  QStringList cut{QStringLiteral("(not shown)")};
  QRect framed;
  vb::forms::setModalRunner([&](vb::forms::Form& form) {
    vyxtest::waitFramed(form);
    framed = form.window()->frameGeometry();
    cut = vyxtest::cutOffControls(form, {"FSl_WMove", "Label1", "Label2", "FBt_Setup"});
    Forms::Unload(form, vb::forms::vbFormControlMenu);
  });
  Forms::Get<Frm_Mouse>(QStringLiteral("Frm_Mouse")).Show(1);
  vb::forms::setModalRunner({});
  EXPECT_TRUE(cut.isEmpty()) << cut.join(u'\n').toStdString();
  const QPoint centre = framed.center(), ideCentre = ide.frameGeometry().center();
  EXPECT_LE(std::abs(centre.x() - ideCentre.x()), 1) << "dialog " << framed.x() << "," << framed.y() << " "
                                                      << framed.width() << "x" << framed.height();
  EXPECT_LE(std::abs(centre.y() - ideCentre.y()), 1) << "dialog " << framed.x() << "," << framed.y() << " "
                                                      << framed.width() << "x" << framed.height() << ", IDE centre "
                                                      << ideCentre.x() << "," << ideCentre.y();
}

// Framed by the window manager, the options window leaves 300 twips (20 pixels) right of its pages inside its client
// area and is as high as the pages' bottom plus 80 pixels and 240 twips: its width counts the frame the desktop gives
// it, known before it is first shown. With that frame it stands in the middle of the IDE window.
TEST_F(OptionsTest, TheOptionsWindowFramedLeavesItsMarginRightOfThePages) {
  if (QGuiApplication::platformName() != QLatin1String("xcb")) GTEST_SKIP() << "framing needs a window manager";
  const IdeWindow ideWindow;
  ASSERT_TRUE(ideWindow.shown);
  const QWidget& ide = ideWindow.widget;

  bool ran = false;
  int scaleWidth = 0, height = 0, pagesRight = 0, pagesBottom = 0;
  QRect framed;
  vb::forms::setModalRunner([&](vb::forms::Form& form) {
    vyxtest::waitFramed(form);
    ran = true;
    framed = form.window()->frameGeometry();
    scaleWidth = form.ScaleWidth();
    height = form.Height();
    const auto* page = form.find<vb::forms::Control>(QStringLiteral("FFr_Option"), 1);
    if (page) {
      pagesRight = page->Left() + page->Width();
      pagesBottom = page->Top() + page->Height();
    }
    Forms::Unload(form, vb::forms::vbFormControlMenu);
  });
  open().Show(1);
  vb::forms::setModalRunner({});
  ASSERT_TRUE(ran);
  ASSERT_GT(pagesRight, 0) << "no first page";
  EXPECT_EQ(scaleWidth, pagesRight + 20 * int(Frm_Shared::MMn_TwpPX));
  EXPECT_EQ(height, pagesBottom + 80 * int(Frm_Shared::MMn_TwpPY) + 240);
  const QPoint centre = framed.center(), ideCentre = ide.frameGeometry().center();
  EXPECT_LE(std::abs(centre.x() - ideCentre.x()), 1) << framed.x() << "," << framed.y() << " " << framed.width() << "x"
                                                      << framed.height();
  EXPECT_LE(std::abs(centre.y() - ideCentre.y()), 1) << framed.x() << "," << framed.y() << " " << framed.width() << "x"
                                                      << framed.height();
}

// The scroll-mouse dialog's and the version window's places, sizes, captions and colours as designed.
TEST_F(OptionsTest, TheSmallDialogsKeepTheirDesignedLayout) {
  struct Case {
    const char* form;
    const char* control;
    QRect place;     // twips; an empty size is not looked at
    QString caption;  // empty: not looked at
  };
  const Case cases[] = {
      {"Frm_Mouse", "FSl_WMove", {315, 120, 2430, 360}, {}},
      {"Frm_Mouse", "Label1", {105, 195, 300, 300}, QStringLiteral("小")},
      {"Frm_Mouse", "Label2", {2745, 210, 225, 300}, QStringLiteral("大")},
      {"Frm_Mouse", "FBt_Setup", {3090, 180, 645, 300}, QStringLiteral("設定")},
      {"Frm_Version", "FLb_ProIx", {1035, 390, 0, 0}, QStringLiteral("Trevik for Access VBA")},
      {"Frm_Version", "FLb_Cpyrt", {885, 1080, 0, 0}, {}},
      {"Frm_Version", "FPc_Vyx", {6885, 180, 1095, 1170}, {}},
      {"Frm_Version", "FBt_Cancl", {6810, 3420, 1185, 450}, QStringLiteral("閉じる")},
  };
  for (const Case& c : cases) {
    Form& f = Forms::Get<Form>(QString::fromLatin1(c.form));
    const std::string what = std::string(c.form) + " " + c.control;
    vb::forms::Control* ctl = f.find<vb::forms::Control>(QString::fromLatin1(c.control));
    ASSERT_NE(ctl, nullptr) << what;
    EXPECT_EQ(ctl->Left(), c.place.x()) << what;
    EXPECT_EQ(ctl->Top(), c.place.y()) << what;
    if (c.place.width()) {
      EXPECT_EQ(ctl->Width(), c.place.width()) << what;
      EXPECT_EQ(ctl->Height(), c.place.height()) << what;
    }
    if (!c.caption.isEmpty()) {
      if (auto* l = dynamic_cast<vb::forms::Label*>(ctl)) {
        EXPECT_EQ(l->Caption(), c.caption) << what;
      }
      if (auto* b = dynamic_cast<vb::forms::CommandButton*>(ctl)) {
        EXPECT_EQ(b->Caption(), c.caption) << what;
      }
    }
    Forms::Unload(f);
    flush();
  }
  auto& mouse = Forms::Get<Frm_Mouse>(QStringLiteral("Frm_Mouse"));
  auto* slider = mouse.find<vb::forms::Slider>(QStringLiteral("FSl_WMove"));
  EXPECT_EQ(slider->Min(), 1);
  EXPECT_EQ(slider->Max(), 24);
  EXPECT_EQ(mouse.Width(), 3825);
  EXPECT_EQ(mouse.Height(), 525);
  EXPECT_FALSE(mouse.MinButton());
  EXPECT_FALSE(mouse.MaxButton());
  for (const char* end : {"Label1", "Label2"}) {
    auto* l = mouse.find<vb::forms::Label>(QString::fromLatin1(end));
    EXPECT_EQ(l->Font().Size(), 9) << end;
    EXPECT_TRUE(l->Font().Bold()) << end;
  }
  Forms::Unload(mouse);
  flush();
  auto& version = Forms::Get<Frm_Version>(QStringLiteral("Frm_Version"));
  EXPECT_EQ(version.Width(), 8205);
  EXPECT_EQ(version.Height(), 4500);
  EXPECT_EQ(version.find<vb::forms::Label>(QStringLiteral("FLb_ProIx"))->ForeColor(), vbRGB(0, 0, 128));
  EXPECT_EQ(version.find<vb::forms::Label>(QStringLiteral("FLb_RevNo"))->ForeColor(), vbRGB(192, 64, 0));
  EXPECT_EQ(version.find<vb::forms::Label>(QStringLiteral("FLb_Cpyrt"))->ForeColor(), 0);
  struct FontCase {
    const char* label;
    double size;
    bool bold;
  };
  for (const FontCase& fc : {FontCase{"FLb_ProIx", 14.25, true}, FontCase{"FLb_RevNo", 9.75, true}, FontCase{"FLb_Cpyrt", 8.25, false}}) {
    auto* l = version.find<vb::forms::Label>(QString::fromLatin1(fc.label));
    EXPECT_NEAR(l->Font().Size(), fc.size, 0.01) << fc.label;
    EXPECT_EQ(l->Font().Bold(), fc.bold) << fc.label;
    EXPECT_EQ(l->Alignment(), 1) << fc.label << ": right-aligned";
  }
  EXPECT_FALSE(version.MinButton());
  EXPECT_FALSE(version.MaxButton());
  // Closed by its close box the dialog flag is clear again.
  Forms::Unload(version, vb::forms::vbFormControlMenu);
  EXPECT_FALSE(Mod_Main::MMn_DlgFg);
}

TEST_F(OptionsTest, TheVersionWindowShowsTitleAndVersion) {
  EXPECT_EQ(Frm_Version::versionText(7, 1, 27), QStringLiteral("Version：7.1.27"));
  Mod_Main::App_Major = 7;
  Mod_Main::App_Minor = 1;
  Mod_Main::App_Revision = 17;
  vb::forms::setModalRunner([this](Form& f) {
    EXPECT_EQ(f.Caption(), QStringLiteral(" Trevik for Access VBA  - [バージョン情報]"));
    EXPECT_EQ(f.find<vb::forms::Label>(QStringLiteral("FLb_RevNo"))->Caption(), QStringLiteral("Version：7.1.17"));
    EXPECT_EQ(f.find<vb::forms::Label>(QStringLiteral("FLb_ProIx"))->Caption(), QStringLiteral("Trevik for Access VBA"));
    EXPECT_TRUE(Mod_Main::MMn_DlgFg);
    static_cast<Frm_Version&>(f).FBt_Cancl_Click();
  });
  Mod_Form::Exc_SFn_Frm(QStringLiteral("Frm_Version"), nullptr);
  EXPECT_FALSE(Mod_Main::MMn_DlgFg);
  EXPECT_EQ(Forms::Count(), 0);
}

}  // namespace

namespace {

TEST_F(OptionsTest, ColourSamplesTakeTheDialogsChoiceAndTheWindowColourNotice) {
  QVariant choice;
  win32::ModalLoop::setRunner([&](const win32::ModalRequest& r) -> QVariant {
    if (r.kind != QLatin1String("Color")) return {};
    return choice;
  });
  Frm_Option& f = open();
  auto* window = f.find<vb::forms::Label>(QStringLiteral("FLb_FntCl"), 0);
  auto* standard = f.find<vb::forms::CheckBox>(QStringLiteral("FCk_WinBC"));
  const qint64 face = win32::GetSysColor(win32::COLOR_BTNFACE);
  struct Step {
    const char* what;
    QVariant chosen;
    bool rightButton;
    qint64 colour;
    int checked;
    size_t notices;
  };
  const qint64 start = window->BackColor();
  for (const Step& s : {Step{"cancelled", QVariant(), false, start, 0, 0},
                        Step{"after a right click", QVariant::fromValue(win32::COLORREF(0x112233)), true, start, 0, 0},
                        Step{"the system face", QVariant::fromValue(win32::COLORREF(face)), false, face, 1, 1},
                        Step{"the same again", QVariant::fromValue(win32::COLORREF(face)), false, face, 1, 0},
                        Step{"another colour", QVariant::fromValue(win32::COLORREF(0x112233)), false, 0x112233, 0, 1}}) {
    messages.clear();
    choice = s.chosen;
    Frm_Shared::MPs_RBtFg = s.rightButton;
    f.FLb_FntCl_Click(0);
    EXPECT_EQ(window->BackColor(), s.colour) << s.what;
    EXPECT_EQ(standard->Value(), s.checked) << s.what;
    EXPECT_EQ(messages.size(), s.notices) << s.what;
  }
  // Checking "Windows標準" puts the system face in and tells once.
  messages.clear();
  standard->setValue(1);
  EXPECT_EQ(window->BackColor(), face);
  EXPECT_EQ(messages.size(), 1u);

  // The boundary colour also colours the separator character.
  choice = QVariant::fromValue(win32::COLORREF(0x0000C0));
  f.FLb_FntCl_Click(1);
  EXPECT_EQ(f.find<vb::forms::TextBox>(QStringLiteral("FTx_SLChr"))->ForeColor(), 0x0000C0);
}

}  // namespace

namespace {

TEST_F(OptionsTest, RealClicksOnTheColourBoxesAndTheFolderButtonReachTheWindow) {
  // Their handlers once held the builder that made the pages, gone by the time of a click: a click crashed.
  QStringList asked;
  win32::ModalLoop::setRunner([&](const win32::ModalRequest& r) -> QVariant {
    asked << r.kind;
    if (r.kind == QLatin1String("Color")) return QVariant::fromValue(win32::COLORREF(0x112233));
    return {};
  });
  Frm_Shared::MPs_RBtFg = false;
  Frm_Option& f = open();
  for (const char* name : {"FLb_FntCl", "FLb_FBClr"}) {
    auto* sample = f.find<vb::forms::Label>(QString::fromLatin1(name), 0);
    ASSERT_TRUE(sample) << name;
    QTest::mouseClick(sample->widget(), Qt::LeftButton);
    EXPECT_EQ(sample->BackColor(), 0x112233) << name;
  }
  auto* folder = f.find<vb::forms::CommandButton>(QStringLiteral("FBt_StaRf"), 0);
  ASSERT_TRUE(folder);
  QTest::mouseClick(folder->widget(), Qt::LeftButton);
  EXPECT_TRUE(asked.contains(QStringLiteral("Folder"))) << asked.join(u' ').toStdString();
}

// Its one button is neither the default nor the cancel button: Esc leaves the window open, the button closes it.
TEST_F(OptionsTest, EscLeavesTheVersionWindowOpenItsButtonClosesIt) {
  bool openAfterEsc = false;
  vb::forms::setModalRunner([&](Form& f) {
    QApplication::setActiveWindow(f.window());
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : f.window(), Qt::Key_Escape);
    openAfterEsc = Forms::Find(QStringLiteral("Frm_Version")) != nullptr;
    if (openAfterEsc) static_cast<Frm_Version&>(f).FBt_Cancl_Click();
  });
  Mod_Form::Exc_SFn_Frm(QStringLiteral("Frm_Version"), nullptr);
  EXPECT_TRUE(openAfterEsc);
  EXPECT_EQ(Forms::Count(), 0);
}

}  // namespace

namespace {

TEST_F(OptionsTest, NoLabelOnAnyPageIsCutByItsOwnWidth) {
  Frm_Option& f = open();
  QStringList cut;
  for (vb::forms::Control* c : f.Controls.all()) {
    auto* l = dynamic_cast<vb::forms::Label*>(c);
    if (!l || l->AutoSize() || l->WordWrap() || l->Caption().trimmed().isEmpty()) continue;
    QString text = l->Caption();
    text.replace(QStringLiteral("&&"), QStringLiteral("\x01")).remove(u'&').replace(u'\x01', u'&');
    QWidget* w = l->widget();
    const int need = QFontMetrics(w->font()).horizontalAdvance(text.trimmed()) + 2 * w->contentsMargins().left();
    if (need > w->width()) cut << QStringLiteral("%1 \"%2\" %3>%4").arg(l->Name(), text).arg(need).arg(w->width());
  }
  EXPECT_TRUE(cut.isEmpty()) << cut.join(u'\n').toStdString();
}

// Every caption on every page shows whole: no control of its page stands over its words, and they end inside the
// page (page 7's row "変数、プロシージャ、コントロール名" beside its option buttons among them).
TEST_F(OptionsTest, NoCaptionOnAnyPageIsCoveredByAnotherControl) {
  QStringList covered;
  const auto words = [](vb::forms::Control* c) -> QString {
    if (auto* l = dynamic_cast<vb::forms::Label*>(c)) return l->Caption();
    if (auto* k = dynamic_cast<vb::forms::CheckBox*>(c)) return k->Caption();
    if (auto* o = dynamic_cast<vb::forms::OptionButton*>(c)) return o->Caption();
    return QString();
  };
  // Where a control's words stand on its page, in pixels: a check box's and an option button's after their mark.
  const auto wordsAt = [](QWidget* w, const QString& text, QWidget* page) {
    const QPoint at = w->mapTo(page, QPoint(0, 0));
    const int width = QFontMetrics(w->font()).horizontalAdvance(text.trimmed());
    if (auto* b = qobject_cast<QAbstractButton*>(w)) {
      QStyleOptionButton opt;
      opt.initFrom(b);
      opt.text = b->text();
      const QStyle::SubElement e = qobject_cast<QCheckBox*>(w) ? QStyle::SE_CheckBoxContents : QStyle::SE_RadioButtonContents;
      const QRect r = b->style()->subElementRect(e, &opt, b);
      return QRect(at.x() + r.x(), at.y(), width, w->height());
    }
    return QRect(at.x() + w->contentsMargins().left(), at.y(), width, w->height());
  };
  Frm_Option& f = open();
  for (int n = 1; n <= 16; ++n) {
    auto* page = ctl<vb::forms::Frame>(f, "FFr_Option", n);
    QWidget* pw = page->widget();
    std::vector<vb::forms::Control*> on;
    for (vb::forms::Control* c : f.Controls.all()) {
      if (!c->Visible()) continue;
      for (vb::forms::Control* up = c->Container(); up; up = up->Container()) {
        if (up == page) {
          on.push_back(c);
          break;
        }
      }
    }
    for (vb::forms::Control* c : on) {
      QString text = words(c);
      text.replace(QStringLiteral("&&"), QStringLiteral("\x01")).remove(u'&').replace(u'\x01', u'&');
      if (text.trimmed().isEmpty() || text.contains(u'\n')) continue;
      const QRect r = wordsAt(c->widget(), text, pw);
      const QString what = QStringLiteral("page %1: %2 \"%3\"").arg(n).arg(c->Name(), text.trimmed());
      if (r.right() >= pw->width()) covered << what + QStringLiteral(" ends past the page");
      const QWidget* w = c->widget();
      if (qobject_cast<const QAbstractButton*>(w) && r.right() > w->mapTo(pw, QPoint(w->width() - 1, 0)).x())
        covered << what + QStringLiteral(" ends past its own width");
      for (vb::forms::Control* other : on) {
        if (other == c || other->Container() == c || c->Container() == other) continue;
        // A frame covers nothing where nothing of it is drawn, nor does the flat frame's line; a command button lies
        // under the image button that shows it.
        if (dynamic_cast<vb::forms::Frame*>(other) || dynamic_cast<vb::forms::Shape*>(other)) continue;
        if (dynamic_cast<vb::forms::CommandButton*>(other)) continue;
        QWidget* ow = other->widget();
        if (QRect(ow->mapTo(pw, QPoint(0, 0)), ow->size()).intersects(r)) covered << what + QStringLiteral(" under ") + other->Name();
      }
    }
  }
  EXPECT_TRUE(covered.isEmpty()) << covered.join(u'\n').toStdString();
}

}  // namespace

namespace {

// The defaults question belongs to the options window that asks it: the window system keeps it above that window
// (its transient), so the user sees it while the options window waits for the answer.
TEST_F(OptionsTest, TheDefaultsQuestionStandsAboveTheOptionsWindow) {
  Mod_Main::MMn_ConFg = true;
  QStringList seen;
  QWindow* optionsWindow = nullptr;
  QWindow* questionOver = nullptr;
  vb::forms::setModalRunner([&](Form& f) {
    QApplication::setActiveWindow(f.window());
    QCoreApplication::processEvents();
    seen << f.Name();
    if (f.Name() == QLatin1String("Frm_MsgBox")) {
      questionOver = f.window()->windowHandle() ? f.window()->windowHandle()->transientParent() : nullptr;
      static_cast<Frm_MsgBox&>(f).FBt_Buttun_Click(1);  // No
      return;
    }
    optionsWindow = f.window()->windowHandle();
    auto* defaults = f.find<vb::forms::CommandButton>(QStringLiteral("FBt_Default"));
    ASSERT_TRUE(defaults);
    const QPoint at = defaults->widget()->mapTo(f.window(), defaults->widget()->rect().center());
    QWidget* under = f.window()->childAt(at);
    QTest::mouseClick(under ? under : defaults->widget(), Qt::LeftButton, {},
                      under ? under->mapFrom(f.window(), at) : defaults->widget()->rect().center());
    if (Forms::Find(QStringLiteral("Frm_Option"))) static_cast<Frm_Option&>(f).FBt_Cancel_Click();
  });
  Mod_Form::Exc_SFn_Frm(QStringLiteral("Frm_Option"), nullptr);
  ASSERT_EQ(seen, (QStringList{QStringLiteral("Frm_Option"), QStringLiteral("Frm_MsgBox")}));
  ASSERT_TRUE(optionsWindow);
  EXPECT_EQ(questionOver, optionsWindow);
}

}  // namespace

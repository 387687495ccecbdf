#include "platform/office/standard_bars.h"

#include "platform/office/command_bars.h"

namespace office {

namespace {

void add(CommandBarControls& to, const QString& caption, const QString& commandKey) {
  CommandBars::instance().addBuiltInControl(to, msoControlButton, caption, commandKey);
}

CommandBarControls& popup(CommandBarControls& to, const QString& caption) {
  return CommandBars::instance().addBuiltInControl(to, msoControlPopup, caption, {})->Controls();
}

}  // namespace

void buildStandardBars(IdeFlavour flavour) {
  CommandBars& bars = CommandBars::instance();

  if (!bars.find(QStringLiteral("ﾒﾆｭｰ ﾊﾞｰ"))) {
    CommandBarControls& menu = bars.addBuiltInBar(QStringLiteral("ﾒﾆｭｰ ﾊﾞｰ"), msoBarTop, true)->Controls();
    CommandBarControls& edit = popup(menu, QStringLiteral("編集(&E)"));
    add(edit, QStringLiteral("切り取り(&T)"), key::Cut);
    add(edit, QStringLiteral("ｺﾋﾟｰ(&C)"), key::Copy);
    add(edit, QStringLiteral("貼り付け(&P)"), key::Paste);
    CommandBarControls& bookmarks = popup(edit, QStringLiteral("ﾌﾞｯｸﾏｰｸ(&B)"));
    add(bookmarks, QStringLiteral("ﾌﾞｯｸﾏｰｸの設定/解除(&T)"), key::BookmarkToggle);
    add(bookmarks, QStringLiteral("すべてのﾌﾞｯｸﾏｰｸの解除(&C)"), key::BookmarkClearAll);

    CommandBarControls& view = popup(menu, QStringLiteral("表示(&V)"));
    add(view, QStringLiteral("ｺｰﾄﾞ(&C)"), key::Code);
    add(view, QStringLiteral("ｵﾌﾞｼﾞｪｸﾄ(&B)"), key::Obj);
    add(view, QStringLiteral("ｲﾐﾃﾞｨｴｲﾄ ｳｨﾝﾄﾞｳ(&I)"), key::Immediate);
    add(view, flavour == IdeFlavour::Vb6 ? QStringLiteral("ﾌﾟﾛｼﾞｪｸﾄ ｴｸｽﾌﾟﾛｰﾗｰ(&P)")
                                         : QStringLiteral("ﾌﾟﾛｼﾞｪｸﾄ ｴｸｽﾌﾟﾛｰﾗ(&P)"),
        key::Proj);
    add(view, QStringLiteral("ﾌﾟﾛﾊﾟﾃｨ ｳｨﾝﾄﾞｳ(&W)"), key::Prop);
    if (flavour == IdeFlavour::Vb6) add(view, QStringLiteral("ﾌｫｰﾑ ﾚｲｱｳﾄ ｳｨﾝﾄﾞｳ(&F)"), key::FormLayout);
    add(view, QStringLiteral("ﾂｰﾙﾎﾞｯｸｽ(&X)"), key::Toolbox);

    CommandBarControls& tools = popup(menu, QStringLiteral("ﾂｰﾙ(&T)"));
    add(tools, QStringLiteral("ｵﾌﾟｼｮﾝ(&O)..."), key::Options);

    CommandBarControls& window = popup(menu, QStringLiteral("ｳｨﾝﾄﾞｳ(&W)"));
    add(window, QStringLiteral("分割(&P)"), key::Split);
    add(window, QStringLiteral("重ねて表示(&C)"), key::Cascade);
  }

  if (!bars.find(QStringLiteral("Code Window"))) {
    CommandBarControls& code = bars.addBuiltInBar(QStringLiteral("Code Window"), msoBarPopup)->Controls();
    add(code, QStringLiteral("切り取り(&T)"), key::Cut);
    add(code, QStringLiteral("ｺﾋﾟｰ(&C)"), key::Copy);
    add(code, QStringLiteral("貼り付け(&P)"), key::Paste);
    add(code, QStringLiteral("定義(&D)"), key::Define);
    add(code, QStringLiteral("元の位置へ移動(&N)"), key::Resume);
    code.Item(4)->setBeginGroup(true);
  }

  if (!bars.find(QStringLiteral("編集"))) {
    BarPtr edit = bars.addBuiltInBar(QStringLiteral("編集"), msoBarTop);
    edit->setVisible(false);
    add(edit->Controls(), QStringLiteral("ｺﾒﾝﾄ ﾌﾞﾛｯｸ"), key::CommentBlock);
    add(edit->Controls(), QStringLiteral("非ｺﾒﾝﾄ ﾌﾞﾛｯｸ"), key::UncommentBlock);
  }
}

}  // namespace office

#include "host/ide/builtin_commands.h"

#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QVBoxLayout>
#include <QPushButton>
#include <QCheckBox>
#include <map>
#include <QDialogButtonBox>

#include "host/ide/access_main_window.h"
#include "host/ide/addin_manager.h"
#include "host/ide/code_editor.h"
#include "host/ide/designer_view.h"
#include "host/ide/host_window.h"
#include "platform/office/command_bars.h"
#include "platform/office/standard_bars.h"

namespace host {
namespace {

struct Item {
  const char* caption;
  const char* key;  // "" for a pop-up
  std::vector<Item> items = {};
  bool beginGroup = false;
};

void addItems(office::CommandBars& bars, office::CommandBarControls& to, const std::vector<Item>& items) {
  for (const Item& i : items) {
    const bool popup = !i.items.empty();
    office::ControlPtr c = bars.addBuiltInControl(to, popup ? office::msoControlPopup : office::msoControlButton,
                                                  QString::fromUtf8(i.caption), QString::fromLatin1(i.key));
    if (i.beginGroup) c->setBeginGroup(true);
    if (popup) addItems(bars, c->Controls(), i.items);
  }
}

void showAddInManager(HostWindow& host) {
  QDialog dlg(&host);
  dlg.setWindowTitle(QStringLiteral("アドイン マネージャー"));
  auto* layout = new QVBoxLayout(&dlg);
  auto* list = new QListWidget(&dlg);
  for (const auto& a : host.vbe().Addins()) {
    auto* item = new QListWidgetItem(a->Description() + QStringLiteral("  (") + a->ProgId() + u')', list);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(host.addIns().isConnected(a.get()) ? Qt::Checked : Qt::Unchecked);
  }
  layout->addWidget(list);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dlg);
  layout->addWidget(buttons);
  QObject::connect(buttons, &QDialogButtonBox::accepted, &dlg, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, &dlg, &QDialog::reject);
  if (dlg.exec() != QDialog::Accepted) return;
  for (int i = 0; i < list->count(); ++i) {
    vbe::AddIn* a = host.vbe().Addins().Item(i + 1);
    const bool want = list->item(i)->checkState() == Qt::Checked;
    if (want && !host.addIns().isConnected(a)) host.addIns().connect(a, vbe::ext_cm_AfterStartup);
    if (!want && host.addIns().isConnected(a)) host.addIns().disconnect(a, vbe::ext_dm_UserClosed);
  }
}

}  // namespace

// This IDE's own additions go in as temporary controls whose action runs the command: they are not kept between
// runs, and the standard bars stay as the command bars define them.
using KeyRunner = std::function<void(const QString&)>;

office::ControlPtr addOwn(const KeyRunner& run, office::CommandBarControls& to, int type, const QString& caption,
                          const QString& key, int before = 0, bool beginGroup = false) {
  office::ControlPtr c = to.Add(type, before, true);
  c->setCaption(caption);
  c->setBeginGroup(beginGroup);
  if (!key.isEmpty()) {
    c->setAction([run, key](office::CommandBarControl&) { run(key); });
    c->setShortcutText(shortcutOf(key));
  }
  return c;
}

QString shortcutOf(const QString& key) {
  static const std::map<QString, QString> keys = {
      {QLatin1String(cmd::Save), QStringLiteral("Ctrl+S")},
      {QLatin1String(cmd::Undo), QStringLiteral("Ctrl+Z")},
      {QLatin1String(cmd::Cut), QStringLiteral("Ctrl+X")},
      {QLatin1String(cmd::Copy), QStringLiteral("Ctrl+C")},
      {QLatin1String(cmd::Paste), QStringLiteral("Ctrl+V")},
      {QLatin1String(cmd::Find), QStringLiteral("Ctrl+F")},
      {QLatin1String(cmd::Replace), QStringLiteral("Ctrl+H")},
      {QLatin1String(cmd::ViewCode), QStringLiteral("F7")},
      {QLatin1String(cmd::ViewObject), QStringLiteral("Shift+F7")},
      {QLatin1String(cmd::Definition), QStringLiteral("Shift+F2")},
      {QLatin1String(cmd::LastPosition), QStringLiteral("Ctrl+Shift+F2")},
      {QLatin1String(cmd::Immediate), QStringLiteral("Ctrl+G")},
      {QLatin1String(cmd::ProjectExplorer), QStringLiteral("Ctrl+R")},
      {QLatin1String(cmd::Properties), QStringLiteral("F4")},
      {QLatin1String(cmd::ObjectBrowser), QStringLiteral("F2")},
  };
  const auto it = keys.find(key);
  return it == keys.end() ? QString() : it->second;
}

bool editorOwnsShortcut(const QString& shortcut) {
  static const QStringList own = {QStringLiteral("Ctrl+Z"), QStringLiteral("Ctrl+X"), QStringLiteral("Ctrl+C"),
                                  QStringLiteral("Ctrl+V")};
  return own.contains(shortcut);
}

namespace {
// The built-in controls of the standard bars show their command's key.
void setShortcuts(office::CommandBarControls& controls) {
  for (const office::ControlPtr& c : controls) {
    if (c->Type() == office::msoControlPopup) setShortcuts(c->Controls());
    else if (!c->commandKey().isEmpty() && c->ShortcutText().isEmpty()) c->setShortcutText(shortcutOf(c->commandKey()));
  }
}
}  // namespace

void buildBuiltInBars(bool vb6, const std::function<void(const QString&)>& run) {
  office::CommandBars& bars = office::CommandBars::instance();
  bars.reset();
  office::buildStandardBars(vb6 ? office::IdeFlavour::Vb6 : office::IdeFlavour::Vba);
  office::BarPtr menuBar = bars.Item(QStringLiteral("ﾒﾆｭｰ ﾊﾞｰ"));
  menuBar->setVisible(true);
  office::CommandBarControls& menu = menuBar->Controls();
  const int popup = office::msoControlPopup;
  const int button = office::msoControlButton;
  office::ControlPtr file = addOwn(run, menu, popup, QStringLiteral("ﾌｧｲﾙ(&F)"), {}, 1);
  // The VB6 IDE names the save of the whole project so; add-ins run it by that caption.
  addOwn(run, file->Controls(), button,
         vb6 ? QStringLiteral("ﾌﾟﾛｼﾞｪｸﾄの上書き保存(&V)") : QStringLiteral("上書き保存(&S)"), cmd::Save);
  addOwn(run, file->Controls(), button,
         vb6 ? QStringLiteral("終了(&X)") : QStringLiteral("終了して Microsoft Access へ戻る(&C)"), cmd::Close, 0, true);
  if (office::ControlPtr edit = menu.find(QStringLiteral("編集(&E)"))) {
    addOwn(run, edit->Controls(), button, QStringLiteral("元に戻す(&U)"), cmd::Undo, 1);
    edit->Controls().Item(2)->setBeginGroup(true);
    addOwn(run, edit->Controls(), button, QStringLiteral("検索(&F)..."), cmd::Find, 5, true);
    addOwn(run, edit->Controls(), button, QStringLiteral("置換(&E)..."), cmd::Replace, 6);
  }
  if (office::ControlPtr view = menu.find(QStringLiteral("表示(&V)"))) {
    // Spelled as the window's own caption.
    addOwn(run, view->Controls(), button,
           vb6 ? QStringLiteral("ｵﾌﾞｼﾞｪｸﾄ ﾌﾞﾗｳｻﾞ(&O)") : QStringLiteral("オブジェクト ブラウザー(&O)"), cmd::ObjectBrowser, 3,
           true);
  }
  // This IDE has no options of its own to show: the entry stays in place for the add-ins that count on it, unseen.
  if (office::ControlPtr tools = menu.find(QStringLiteral("ﾂｰﾙ(&T)"))) {
    if (office::ControlPtr options = tools->Controls().find(QStringLiteral("ｵﾌﾟｼｮﾝ(&O)..."))) options->setVisible(false);
  }
  office::ControlPtr window = menu.find(QStringLiteral("ｳｨﾝﾄﾞｳ(&W)"));
  office::ControlPtr addins =
      addOwn(run, menu, popup, QStringLiteral("ｱﾄﾞｲﾝ(&A)"), {}, window ? window->Index() : 0);
  addOwn(run, addins->Controls(), button, QStringLiteral("ｱﾄﾞｲﾝ ﾏﾈｰｼﾞｬ(&A)..."), cmd::AddInManager);
  bars.Item(QStringLiteral("編集"))->setVisible(true);
  office::BarPtr standard = bars.addBuiltInBar(QStringLiteral("標準"), office::msoBarTop);
  standard->setVisible(true);
  addItems(bars, standard->Controls(),
           {{"上書き保存", cmd::Save}, {"切り取り", cmd::Cut, {}, true}, {"ｺﾋﾟｰ", cmd::Copy}, {"貼り付け", cmd::Paste},
            {"ﾌﾟﾛｼﾞｪｸﾄ ｴｸｽﾌﾟﾛｰﾗ", cmd::ProjectExplorer, {}, true}, {"ﾌﾟﾛﾊﾟﾃｨ ｳｨﾝﾄﾞｳ", cmd::Properties}});
  for (const office::BarPtr& bar : bars) {
    if (bar->Type() == office::msoBarTypeMenuBar || bar->Position() == office::msoBarPopup) setShortcuts(bar->Controls());
  }
}

bool runBuiltInCommand(HostWindow& host, const QString& key) {
  CodeEditor* e = host.activeEditor();
  const auto is = [&](const char* k) { return key == QLatin1String(k); };
  if (is(cmd::Save)) {
    host.save();
  } else if (is(cmd::Close)) {
    // The Access flavour goes back to Access, which stays open; the VB6 IDE ends.
    if (AccessMainWindow* access = host.accessWindow()) {
      host.hide();
      access->show();
      access->raise();
      access->activateWindow();
    } else {
      host.close();
    }
  } else if (is(cmd::Undo)) {
    if (e) e->undo();
  } else if (is(cmd::Cut)) {
    if (e) e->cut();
  } else if (is(cmd::Copy)) {
    if (e) e->copy();
  } else if (is(cmd::Paste)) {
    if (e) {
      e->paste();
      e->normaliseEditedLine();
    }
  } else if (is(cmd::Find)) {
    host.showToolWindow(vbe::vbext_wt_Find);
  } else if (is(cmd::Replace)) {
    host.showToolWindow(vbe::vbext_wt_FindReplace);
  } else if (is(cmd::CommentBlock) || is(cmd::UncommentBlock)) {
    host.commentBlock(is(cmd::CommentBlock));
  } else if (is(cmd::ToggleBookmark)) {
    if (e) e->toggleBookmark(e->textCursor().blockNumber() + 1);
  } else if (is(cmd::ClearBookmarks)) {
    if (auto* a = host.mdiArea()) {
      for (QMdiSubWindow* s : a->subWindowList()) {
        if (auto* w = qobject_cast<CodeWindow*>(s->widget())) w->editor()->clearBookmarks();
      }
    }
  } else if (is(cmd::ViewCode)) {
    if (vbe::VBComponent* c = host.currentComponent()) host.showCode(c);
  } else if (is(cmd::ViewObject)) {
    if (vbe::VBComponent* c = host.currentComponent()) {
      if (host.accessWindow() && c->Type() == vbe::vbext_ct_Document) {
        const bool report = c->Name().startsWith(QLatin1String("Report_"), Qt::CaseInsensitive);
        host.accessWindow()->openInDesign(c->Name().section(u'_', 1), report);
      } else {
        host.showDesigner(c);
      }
    }
  } else if (is(cmd::Definition)) {
    host.jumpToDefinition();
  } else if (is(cmd::LastPosition)) {
    host.returnToLastPosition();
  } else if (is(cmd::Immediate)) {
    host.showToolWindow(vbe::vbext_wt_Immediate);
  } else if (is(cmd::ProjectExplorer)) {
    host.showToolWindow(vbe::vbext_wt_ProjectWindow);
  } else if (is(cmd::Properties)) {
    host.showToolWindow(vbe::vbext_wt_PropertyWindow);
  } else if (is(cmd::ObjectBrowser)) {
    host.showToolWindow(vbe::vbext_wt_Browser);
  } else if (is(cmd::Toolbox)) {
    host.showToolWindow(vbe::vbext_wt_Toolbox);
  } else if (is(cmd::FormLayout)) {
    host.showToolWindow(vbe::vbext_wt_Preview);
  } else if (is(cmd::Split)) {
    if (e) {
      for (QWidget* p = e; p; p = p->parentWidget()) {
        if (auto* w = qobject_cast<CodeWindow*>(p)) {
          w->setSplit(!w->isSplit());
          break;
        }
      }
    }
  } else if (is(cmd::Cascade)) {
    host.cascade();
  } else if (is(cmd::AddInManager)) {
    showAddInManager(host);
  } else {
    return false;
  }
  return true;
}

}  // namespace host

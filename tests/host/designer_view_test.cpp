#include "host/ide/designer_view.h"

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QPointer>
#include <QSignalSpy>
#include <QStyleHints>
#include <QTabBar>
#include <QTableWidget>
#include <QTreeWidget>

#include "host/ide/access_main_window.h"
#include "host_fixture.h"
#include "platform/access/access_application.h"
#include "platform/vb6designer/vb_form.h"
#include "platform/vbe/exported_source.h"
#include "platform/win32/window_registry.h"
#include "support/folder_copy.h"
#include "support/title_bar.h"
#include "support/wait_for.h"
#include "support/x_input.h"

namespace {

// Sets a property through the Properties window as a user would: find its row and type the new value.
bool editProperty(host::HostWindow& w, const QString& name, const QString& value) {
  QTableWidget* t = w.propertiesTable();
  for (int row = 0; row < t->rowCount(); ++row) {
    if (t->item(row, 0)->text() != name) continue;
    t->item(row, 1)->setText(value);
    return true;
  }
  return false;
}

QString shownProperty(host::HostWindow& w, const QString& name) {
  QTableWidget* t = w.propertiesTable();
  for (int row = 0; row < t->rowCount(); ++row) {
    if (t->item(row, 0)->text() == name) return t->item(row, 1)->text();
  }
  return QStringLiteral("<none>");
}

TEST(DesignerView, Vb6ControlsAreSelectedByClickEditedAndSavedToTheFormFile) {
  hosttest::SampleHost h(host::Flavour::Vb6);
  vbe::VBComponent* form = h.component(QStringLiteral("frmCustomer"));
  host::DesignerView* v = h.window->showDesigner(form);
  ASSERT_TRUE(v);
  EXPECT_FALSE(v->showsList());
  EXPECT_EQ(h.window->vbe().ActiveWindow()->Type(), vbe::vbext_wt_Designer);
  QSignalSpy selected(v, &host::DesignerView::selectionChanged);
  // A click in the middle of the search box selects it (a control inside a frame is drawn inside it too).
  const QRect r = v->controlRect(QStringLiteral("txtSearch"));
  ASSERT_TRUE(r.isValid());
  QWidget* canvas = v->findChild<QWidget*>(QStringLiteral("designerCanvas"));
  ASSERT_TRUE(canvas);
  QTest::mouseClick(canvas, Qt::LeftButton, {}, r.center());
  EXPECT_EQ(v->selectedName(), QStringLiteral("txtSearch"));
  EXPECT_EQ(selected.count(), 1);
  EXPECT_EQ(vb6designer::VBForm(form).SelectedVBControls().Count(), 1);
  EXPECT_EQ(shownProperty(*h.window, QStringLiteral("Name")), QStringLiteral("txtSearch"));
  ASSERT_TRUE(editProperty(*h.window, QStringLiteral("Width"), QStringLiteral("2500")));
  EXPECT_EQ(shownProperty(*h.window, QStringLiteral("Width")), QStringLiteral("2500"));
  // A refused value leaves the property as it was and says why.
  ASSERT_TRUE(editProperty(*h.window, QStringLiteral("Left"), QStringLiteral("left")));
  EXPECT_EQ(shownProperty(*h.window, QStringLiteral("Left")), QStringLiteral("120"));
  EXPECT_TRUE(h.window->isModified());
  ASSERT_TRUE(h.window->save());

  const auto reloaded = vbe::loadProject(h.path).project;
  ASSERT_TRUE(reloaded);
  const vbe::DesignerControl* c =
      reloaded->VBComponents().Item(QStringLiteral("frmCustomer"))->Designer()->control(QStringLiteral("txtSearch"));
  ASSERT_TRUE(c);
  EXPECT_EQ(c->width, 2500);
  EXPECT_EQ(c->left, 120);
}

// The VB6 sample's customer form open in its designer, with the IDE shown.
class ShownDesigner : public ::testing::Test {
 protected:
  void SetUp() override {
    form = h.component(QStringLiteral("frmCustomer"));
    v = h.window->showDesigner(form);
    ASSERT_TRUE(v);
    canvas = v->findChild<QWidget*>(QStringLiteral("designerCanvas"));
    ASSERT_TRUE(canvas);
    h.window->show();
  }
  hosttest::SampleHost h{host::Flavour::Vb6};
  vbe::VBComponent* form = nullptr;
  host::DesignerView* v = nullptr;
  QWidget* canvas = nullptr;
};

// What an add-in selects or writes through the designer's object model shows at once, as the user's own click
// does: the designer draws the new selection and the Properties window lists the control and its new values.
TEST_F(ShownDesigner, SelectionsAndWritesOfTheObjectModelShowInTheDesignerAndThePropertiesWindow) {
  QTest::mouseClick(canvas, Qt::LeftButton, {}, v->controlRect(QStringLiteral("txtSearch")).center());
  ASSERT_EQ(shownProperty(*h.window, QStringLiteral("Name")), QStringLiteral("txtSearch"));
  QCoreApplication::processEvents();

  // Redraws of the designer, counted from here.
  struct PaintCounter : QObject {
    int paints = 0;
    bool eventFilter(QObject*, QEvent* e) override {
      paints += e->type() == QEvent::Paint ? 1 : 0;
      return false;
    }
  } counter;
  canvas->installEventFilter(&counter);
  vb6designer::VBForm model(form);
  model.SelectedVBControls().Clear();
  model.VBControls().Item(QStringLiteral("lstCustomer"))->setInSelection(true);
  QCoreApplication::processEvents();
  EXPECT_EQ(v->selectedName(), QStringLiteral("lstCustomer"));
  EXPECT_EQ(shownProperty(*h.window, QStringLiteral("Name")), QStringLiteral("lstCustomer"));
  EXPECT_GT(counter.paints, 0) << "the designer still draws the old selection";

  // A tab index written through the model (the last place) is what the Properties window shows.
  model.VBControls().Item(QStringLiteral("lstCustomer"))->Properties().Item(QStringLiteral("TabIndex")).setValue(9999);
  const QString written =
      model.VBControls().Item(QStringLiteral("lstCustomer"))->Properties().Item(QStringLiteral("TabIndex")).Value().toString();
  EXPECT_NE(written, QStringLiteral("0"));
  EXPECT_EQ(shownProperty(*h.window, QStringLiteral("TabIndex")), written);
}

// A click into the designer makes it the IDE's active window again, also when the focus was in a tool window of the
// IDE (the Project window the designer was opened from) or in another program's window: an add-in's hook then
// takes the click for one in the designer. With another window in front, the click reaches the IDE's window from
// the window system before that window is active (no focus comes to the designer): the button going down makes the
// designer the active window all the same.
TEST_F(ShownDesigner, AClickIntoTheDesignerMakesItTheActiveWindowAgain) {
  struct Case {
    const char* name;
    bool otherWindowInFront;
    const char* control;
  };
  QWidget other;
  other.resize(200, 100);
  for (const Case c : {Case{"the IDE's window active", false, "txtSearch"},
                       Case{"another window in front", true, "lstCustomer"}}) {
    SCOPED_TRACE(c.name);
    QApplication::setActiveWindow(h.window.get());
    QCoreApplication::processEvents();
    h.window->projectExplorer()->setFocus();
    QCoreApplication::processEvents();
    ASSERT_EQ(h.window->vbe().ActiveWindow()->Type(), vbe::vbext_wt_ProjectWindow);
    const QPoint at = v->controlRect(QLatin1String(c.control)).center();
    if (c.otherWindowInFront) {
      other.show();
      QApplication::setActiveWindow(&other);
      QCoreApplication::processEvents();
      ASSERT_FALSE(h.window->isActiveWindow());
      QTest::mousePress(h.window->windowHandle(), Qt::LeftButton, {}, canvas->mapTo(h.window.get(), at));
      EXPECT_EQ(h.window->vbe().ActiveWindow(), form->DesignerWindow()) << "with the button down";
      QTest::mouseRelease(h.window->windowHandle(), Qt::LeftButton, {}, canvas->mapTo(h.window.get(), at));
    } else {
      QTest::mouseClick(canvas, Qt::LeftButton, {}, at);
    }
    QCoreApplication::processEvents();
    EXPECT_EQ(h.window->vbe().ActiveWindow(), form->DesignerWindow());
    EXPECT_EQ(v->selectedName(), QLatin1String(c.control));
  }
}

// Each design view's tab names the object whole and says whether it is a form or a report.
TEST(DesignerView, AnAccessDesignViewsTabNamesTheObjectAndItsKind) {
  hosttest::SampleHost h;
  host::AccessMainWindow* main = h.window->accessWindow();
  ASSERT_TRUE(main);
  struct Case {
    const char* name;
    bool report;
    const char* caption;
  } const cases[] = {
      {"顧客検索", false, "顧客検索 (フォーム)"},
      {"受注明細_sub", false, "受注明細_sub (フォーム)"},  // a name holding "_" is shown whole
      {"受注一覧", true, "受注一覧 (レポート)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    msaccess::DesignObject* o = main->openInDesign(QString::fromUtf8(c.name), c.report);
    ASSERT_TRUE(o);
    host::DesignerView* v = h.window->designerView(o->component());
    ASSERT_TRUE(v);
    QCoreApplication::processEvents();
    auto* tabs = main->designArea()->findChild<QTabBar*>();
    ASSERT_TRUE(tabs);
    QStringList shown;
    for (int i = 0; i < tabs->count(); ++i) shown << tabs->tabText(i);
    EXPECT_TRUE(shown.contains(QString::fromUtf8(c.caption))) << shown.join(u',').toStdString();
    ASSERT_TRUE(o->component()->DesignerWindow());
    EXPECT_EQ(o->component()->DesignerWindow()->Caption().toStdString(), c.caption);
  }
}

// A form activated by its own SetFocus or a control's, by its document window brought to the foreground, or by a
// click on its tab, comes to the front of Access's document windows: its tab is the current one, and it is the first
// document window a walk of Access's child windows finds (the one whose design view is the active document).
TEST(DesignerView, AnAccessFormActivatedComesToTheFrontOfTheDocumentWindows) {
  enum class By { FormSetFocus, ControlSetFocus, ForegroundWindow, TabClick };
  for (const By by : {By::FormSetFocus, By::ControlSetFocus, By::ForegroundWindow, By::TabClick}) {
    SCOPED_TRACE(int(by));
    hosttest::SampleHost h;
    host::AccessMainWindow* main = h.window->accessWindow();
    ASSERT_TRUE(main);
    msaccess::DesignObject* entry = main->openInDesign(QStringLiteral("受注入力"), false);
    ASSERT_TRUE(entry);
    ASSERT_TRUE(main->openInDesign(QStringLiteral("顧客検索"), false));
    QCoreApplication::processEvents();
    auto* tabs = main->designArea()->findChild<QTabBar*>();
    ASSERT_TRUE(tabs);
    ASSERT_EQ(tabs->tabText(tabs->currentIndex()), QStringLiteral("顧客検索 (フォーム)"));
    switch (by) {
      case By::FormSetFocus: entry->SetFocus(); break;
      case By::ControlSetFocus: entry->Item(QStringLiteral("txt受注番号"))->SetFocus(); break;
      case By::ForegroundWindow: EXPECT_TRUE(win32::SetForegroundWindow(win32::HWND(entry->hwnd()))); break;
      case By::TabClick:
        for (int i = 0; i < tabs->count(); ++i) {
          if (tabs->tabText(i) == QStringLiteral("受注入力 (フォーム)"))
            QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(i).center());
        }
        break;
    }
    QCoreApplication::processEvents();
    EXPECT_EQ(tabs->tabText(tabs->currentIndex()), QStringLiteral("受注入力 (フォーム)"));
    host::DesignerView* v = h.window->designerView(entry->component());
    ASSERT_TRUE(v);
    ASSERT_TRUE(main->designArea()->activeSubWindow());
    EXPECT_EQ(main->designArea()->activeSubWindow()->widget(), v);
    win32::HWND document = 0;
    win32::EnumChildWindows(win32::WindowRegistry::instance().handleOf(main), [&](win32::HWND c) {
      const QString cls = win32::GetClassName(c);
      if (cls == QLatin1String("OForm") || cls == QLatin1String("OReport")) document = c;
      return document == 0;
    });
    EXPECT_EQ(quintptr(document), entry->hwnd());
    EXPECT_EQ(h.window->accessApplication()->ActiveForm(), entry);
  }
}

TEST(DesignerView, AccessFormsOpenFromTheHostWindowInDesignView) {
  hosttest::SampleHost h;
  host::AccessMainWindow* main = h.window->accessWindow();
  ASSERT_TRUE(main);
  EXPECT_EQ(main->property("win32Class").toString(), QStringLiteral("OMain"));
  msaccess::DesignObject* o = main->openInDesign(QStringLiteral("顧客検索"), false);
  ASSERT_TRUE(o);
  EXPECT_EQ(h.window->accessApplication()->ActiveForm(), o);
  host::DesignerView* v = h.window->designerView(o->component());
  ASSERT_TRUE(v);
  // The design view is a window of the host's main window, not of the IDE.
  const auto hwnd = win32::WindowRegistry::instance().handleOf(v);
  EXPECT_EQ(win32::GetClassName(win32::GetAncestor(hwnd, 2)), QStringLiteral("OMain"));
  EXPECT_EQ(quintptr(hwnd), o->hwnd());
  QSignalSpy follow(h.window->accessApplication(), &msaccess::Application::selectionChanged);
  ASSERT_TRUE(v->selectControl(QStringLiteral("cmdOK")));
  EXPECT_EQ(follow.count(), 1);
  EXPECT_TRUE(o->Item(QStringLiteral("cmdOK"))->InSelection());
  ASSERT_TRUE(editProperty(*h.window, QStringLiteral("Caption"), QStringLiteral("決定")));
  EXPECT_EQ(o->Item(QStringLiteral("cmdOK"))->property(QStringLiteral("Caption")), QStringLiteral("決定"));
  // What the add-in selects and writes shows in the designer at once.
  ASSERT_TRUE(o->SelectControl(QStringLiteral("txt選択コード")));
  EXPECT_EQ(v->selectedName(), QStringLiteral("txt選択コード"));
  const QRect before = v->controlRect(QStringLiteral("txt選択コード"));
  o->Item(QStringLiteral("txt選択コード"))->setProperty(QStringLiteral("Left"),
                                                        o->Item(QStringLiteral("txt選択コード"))->property(QStringLiteral("Left")).toInt() + 1134);
  EXPECT_GT(v->controlRect(QStringLiteral("txt選択コード")).left(), before.left());
  ASSERT_TRUE(h.window->save());
  const auto reloaded = vbe::loadProject(h.path).project;
  vbe::VBComponent* comp = reloaded->VBComponents().Item(QStringLiteral("Form_顧客検索"));
  msaccess::DesignObject again(comp, false);
  EXPECT_EQ(again.Item(QStringLiteral("cmdOK"))->property(QStringLiteral("Caption")), QStringLiteral("決定"));
  // Closing the design view closes the form in the host.
  auto* sub = qobject_cast<QMdiSubWindow*>(v->parentWidget());
  ASSERT_TRUE(sub);
  EXPECT_EQ(sub->mdiArea(), main->designArea());
  sub->close();
  EXPECT_TRUE(h.window->accessApplication()->Forms().empty());
}

// Clicks the × of a designer's window as the user does: on its tab where the windows are tabs (Access's design views),
// else in its title bar.
void clickCloseButton(QMdiSubWindow* sub) {
  QMdiArea* area = sub->mdiArea();
  ASSERT_TRUE(area);
  if (area->viewMode() == QMdiArea::TabbedView) {
    auto* tabs = area->findChild<QTabBar*>();
    ASSERT_TRUE(tabs);
    const int index = int(area->subWindowList().indexOf(sub));
    QWidget* button = tabs->tabButton(index, QTabBar::RightSide);
    if (!button) button = tabs->tabButton(index, QTabBar::LeftSide);
    ASSERT_TRUE(button) << "the tab has no close button";
    QTest::mouseClick(button, Qt::LeftButton);
    return;
  }
  const QPoint close = vyxtest::closeButtonCentre(sub);
  ASSERT_TRUE(sub->rect().contains(close));
  // The button reacts to the pointer over it, as the user's hand brings it there from outside the window (the window
  // system reports no move to where the pointer already stands, as it may from an earlier round).
  const QPoint outside(sub->width() + 20, sub->height() / 2);
#ifdef VYX_HAVE_XCB
  // On the desktop the X server moves the pointer and clicks, each in its turn, as the user's hand does, once the
  // window manager has put the window where it shows it.
  if (QGuiApplication::platformName() == QLatin1String("xcb")) {
    ASSERT_TRUE(QTest::qWaitForWindowExposed(sub->window()));
    ASSERT_TRUE(vyxtest::desktop::moveTo(sub->mapToGlobal(outside)));
    ASSERT_TRUE(vyxtest::desktop::clickAt(sub->mapToGlobal(close)));
    return;
  }
#endif
  QTest::mouseMove(sub, outside);
  QTest::mouseMove(sub, close);
  QTest::mouseClick(sub, Qt::LeftButton, {}, close);
}

void doubleClickItem(QTreeWidget* tree, const QString& text) {
  const QList<QTreeWidgetItem*> found = tree->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
  ASSERT_FALSE(found.isEmpty()) << text.toStdString();
  tree->scrollToItem(found.first());
  QCoreApplication::processEvents();
  const QRect r = tree->visualItemRect(found.first());
  ASSERT_TRUE(r.isValid()) << text.toStdString() << " is not shown";
  QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, r.center());
  QTest::mouseDClick(tree->viewport(), Qt::LeftButton, {}, r.center());
  QTest::mouseRelease(tree->viewport(), Qt::LeftButton, {}, r.center());  // a double-click ends with its release
}

// A designer closed with its × button is deleted with its window: opened again, by the user or by the object model
// (the control information opens the form for its list), it shows anew, as often as the user likes.
TEST(DesignerView, ADesignerClosedByItsCloseButtonOpensAgain) {
  struct Case {
    const char* name;
    host::Flavour flavour;
    const char* component;
    const char* listed;  // the name the user double-clicks in the navigation tree or project explorer
    bool byModel;        // opened through the host's object model instead
  };
  for (const Case c : {Case{"Access, from the navigation tree", host::Flavour::Access, "Form_顧客検索", "顧客検索", false},
                       Case{"Access, by OpenForm", host::Flavour::Access, "Form_顧客検索", "顧客検索", true},
                       Case{"VB6, from the project explorer", host::Flavour::Vb6, "frmCustomer", "frmCustomer", false}}) {
    SCOPED_TRACE(c.name);
    hosttest::SampleHost h(c.flavour);
    ASSERT_TRUE(h.opened);
    vbe::VBComponent* form = h.component(QString::fromUtf8(c.component));
    ASSERT_TRUE(form);
    if (h.window->accessWindow()) h.window->accessWindow()->show();
    const QString listed = QString::fromUtf8(c.listed);
    const auto open = [&] {
      if (c.byModel) h.window->accessApplication()->OpenForm(listed);
      else if (c.flavour == host::Flavour::Access) doubleClickItem(h.window->accessWindow()->navigation(), listed);
      else doubleClickItem(h.window->projectExplorer(), listed);
      QCoreApplication::processEvents();
    };
    for (int round = 1; round <= 3; ++round) {
      SCOPED_TRACE(round);
      open();
      QPointer<host::DesignerView> v = h.window->designerView(form);
      ASSERT_TRUE(v) << "no designer shown";
      EXPECT_TRUE(v->isVisible());
      if (c.flavour == host::Flavour::Access) {
        EXPECT_EQ(h.window->accessApplication()->Forms().size(), 1u);
      }
      auto* sub = qobject_cast<QMdiSubWindow*>(v->parentWidget());
      ASSERT_TRUE(sub);
      clickCloseButton(sub);
      // The closed window is deleted by the event loop, once the click has come.
      EXPECT_TRUE(vyxtest::waitFor([&] {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return !v;
      }, 10000)) << "the × button did not close the designer";
      EXPECT_EQ(h.window->designerView(form), nullptr);
      EXPECT_FALSE(form->DesignerWindow()->Visible());
      if (c.flavour == host::Flavour::Access) {
        EXPECT_TRUE(h.window->accessApplication()->Forms().empty());
      }
    }
  }
}

// The user clicks the × of a designer, and again on the × of the designer that opens in its place (as the first
// closed, the next opened by a key): the second click, which the window system counts as the first one's double-click,
// closes the second designer too. Any hand is quick enough: the double-click time is made long for the case.
TEST(DesignerView, TheCloseButtonOfADesignerOpenedWhereTheLastClickClosedOneClosesItAtOnce) {
  if (QGuiApplication::platformName() != QLatin1String("xcb")) GTEST_SKIP() << "needs the X server's pointer";
#ifndef VYX_HAVE_XCB
  GTEST_SKIP() << "built without xcb: no input from the X server";
#else
  hosttest::SampleHost h(host::Flavour::Vb6);
  ASSERT_TRUE(h.opened);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(h.window.get()));
  const int interval = QGuiApplication::styleHints()->mouseDoubleClickInterval();
  QGuiApplication::styleHints()->setMouseDoubleClickInterval(600000);
  vbe::VBComponent* form = h.component(QStringLiteral("frmCustomer"));
  QPoint close;
  for (const char* which : {"the first designer", "the designer opened in its place"}) {
    SCOPED_TRACE(which);
    QPointer<host::DesignerView> v = h.window->showDesigner(form);
    ASSERT_TRUE(v);
    auto* sub = qobject_cast<QMdiSubWindow*>(v->parentWidget());
    ASSERT_TRUE(sub);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(sub));
    if (close.isNull()) {
      close = sub->mapToGlobal(vyxtest::closeButtonCentre(sub));
      ASSERT_TRUE(vyxtest::desktop::moveTo(close + QPoint(0, 40)));
    }
    ASSERT_EQ(sub->mapToGlobal(vyxtest::closeButtonCentre(sub)), close) << "the designer opened elsewhere";
    ASSERT_TRUE(vyxtest::desktop::clickAt(close));
    EXPECT_TRUE(vyxtest::waitFor([&] {
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
      return !v;
    }, 10000)) << "the × button did not close the designer";
    EXPECT_EQ(h.window->designerView(form), nullptr);
  }
  QGuiApplication::styleHints()->setMouseDoubleClickInterval(interval);
#endif
}

TEST(DesignerView, ABlockWithoutPositionsShowsItsControlsAsAList) {
  auto project = std::make_unique<vbe::VBProject>();
  vbe::VBComponent* c = project->VBComponents().Add(vbe::vbext_ct_VBForm, QStringLiteral("Form1"));
  vbe::Designer d;
  d.type = QStringLiteral("VB.Form");
  d.name = QStringLiteral("Form1");
  vbe::DesignerControl ctl;
  ctl.name = QStringLiteral("Command1");
  ctl.type = QStringLiteral("VB.CommandButton");
  d.controls.push_back(ctl);
  c->setDesigner(d);
  host::DesignerView v(c);
  EXPECT_TRUE(v.showsList());
  EXPECT_TRUE(v.selectControl(QStringLiteral("Command1")));
  EXPECT_FALSE(v.selectControl(QStringLiteral("Nothing")));
}

TEST(DesignerView, AFormWithoutCodeIsListedOpensInDesignViewAndSavesButIsNoComponent) {
  QTemporaryDir dir;
  vyxtest::copyFolder(QStringLiteral(VYX_SOURCE_DIR "/tests/fixtures/vbe/access/Nested"), dir.path());
  host::HostWindow w(host::Flavour::Access);
  w.setCloseQuestion([] { return QMessageBox::No; });
  w.show();
  ASSERT_TRUE(w.openProject(dir.path())) << w.loadError().toStdString();
  EXPECT_TRUE(w.loadError().isEmpty()) << w.loadError().toStdString();
  host::AccessMainWindow* main = w.accessWindow();
  ASSERT_TRUE(main);
  // Listed in the navigation pane under forms and reports, names with blanks as they are.
  QStringList listed;
  for (int g = 0; g < main->navigation()->topLevelItemCount(); ++g) {
    const QTreeWidgetItem* group = main->navigation()->topLevelItem(g);
    for (int i = 0; i < group->childCount(); ++i) listed << group->text(0) + u'/' + group->child(i)->text(0);
  }
  EXPECT_TRUE(listed.contains(QStringLiteral("フォーム/frmSplash"))) << listed.join(u',').toStdString();
  EXPECT_TRUE(listed.contains(QStringLiteral("フォーム/Order Details")));
  EXPECT_TRUE(listed.contains(QStringLiteral("レポート/rptBlank Page")));
  // ... but not in the project explorer: no module, no component.
  EXPECT_TRUE(w.projectExplorer()->findItems(QStringLiteral("Form_frmSplash"), Qt::MatchRecursive).isEmpty());
  EXPECT_FALSE(w.projectExplorer()->findItems(QStringLiteral("Form_Order Details"), Qt::MatchRecursive).isEmpty());

  msaccess::DesignObject* o = main->openInDesign(QStringLiteral("frmSplash"), false);
  ASSERT_TRUE(o);
  host::DesignerView* v = w.designerView(o->component());
  ASSERT_TRUE(v);
  ASSERT_TRUE(v->selectControl(QStringLiteral("lblWelcome")));
  ASSERT_TRUE(editProperty(w, QStringLiteral("Caption"), QStringLiteral("いらっしゃいませ")));
  EXPECT_TRUE(w.isModified());
  ASSERT_TRUE(w.save()) << w.lastSaveProblems().join(u'\n').toStdString();
  EXPECT_FALSE(w.isModified());
  const auto reloaded = vbe::loadProject(dir.path()).project;
  ASSERT_TRUE(reloaded);
  const vbe::VBComponent* splash = reloaded->codelessDocument(QStringLiteral("Form_frmSplash"));
  ASSERT_TRUE(splash);
  EXPECT_EQ(splash->Designer()->control(QStringLiteral("lblWelcome"))->caption, QStringLiteral("いらっしゃいませ"));
}

}  // namespace

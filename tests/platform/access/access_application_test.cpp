#include "platform/access/access_application.h"
#include "platform/office/command_bars.h"
#include "support/error_of.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "platform/scripting/vb_error.h"
#include "platform/vbe/designer.h"
#include "platform/vbe/exported_source.h"
#include "platform/vbe/vbe.h"
#include "support/folder_copy.h"

namespace {

// A loaded copy of the bundled Access sample, so writes never reach the repository's files.
struct AccessSample {
  AccessSample() {
    vyxtest::copyFolder(QStringLiteral(VYX_SOURCE_DIR "/samples/access"), dir.path());
    load();
  }
  void load() {
    app.reset();
    while (vbe.VBProjects().Count() > 0) vbe.VBProjects().Remove(vbe.VBProjects().Item(1));
    project = vbe.VBProjects().Add(vbe::loadProject(dir.path()).project);
    app = std::make_unique<msaccess::Application>(&vbe);
    app->setProject(project);
  }

  QTemporaryDir dir;
  vbe::VBE vbe;
  vbe::VBProject* project = nullptr;
  std::unique_ptr<msaccess::Application> app;
};


TEST(AccessApplication, OpensFormsAndReportsInDesignView) {
  AccessSample s;
  EXPECT_EQ(msaccess::Application::current(), s.app.get());
  EXPECT_TRUE(s.app->formNames().contains(QStringLiteral("受注入力")));
  EXPECT_TRUE(s.app->reportNames().contains(QStringLiteral("受注一覧")));
  EXPECT_TRUE(s.app->Forms().empty());
  EXPECT_EQ(errorOf([&] { s.app->ActiveForm(); }), 2475);
  msaccess::DesignObject* f = s.app->OpenForm(QStringLiteral("受注入力"));
  EXPECT_EQ(f->Name(), QStringLiteral("受注入力"));
  EXPECT_EQ(f->CurrentView(), msaccess::acViewDesign);
  EXPECT_EQ(s.app->ActiveForm(), f);
  EXPECT_EQ(errorOf([&] { s.app->ActiveReport(); }), 2476);
  EXPECT_EQ(s.app->OpenForm(QStringLiteral("受注入力")), f);  // opened once
  msaccess::DesignObject* r = s.app->OpenReport(QStringLiteral("受注一覧"));
  EXPECT_EQ(s.app->ActiveReport(), r);
  EXPECT_EQ(s.app->Reports().size(), 1u);
  EXPECT_EQ(errorOf([&] { s.app->OpenForm(QStringLiteral("ない")); }), 2102);
  s.app->Close(f);
  EXPECT_TRUE(s.app->Forms().empty());
}

// A quote inside a text property is written by the export as a backslash and the quote: read back, the text holds
// the quote and goes on to its end.
TEST(AccessApplication, AQuoteInsideATextPropertyIsReadBackWhole) {
  AccessSample s;
  msaccess::DesignObject* r = s.app->OpenReport(QStringLiteral("受注一覧"));
  EXPECT_EQ(r->Item(QStringLiteral("txtページ"))->property(QStringLiteral("ControlSource")).toString(),
            QStringLiteral("=[Page] & \" / \" & [Pages]"));
  EXPECT_EQ(r->Item(QStringLiteral("txt得意先"))->property(QStringLiteral("ControlSource")).toString(),
            QStringLiteral("=[得意先コード] & \"  \" & [得意先名]"));
  // A backslash as a text's last character stays one, before the closing quote.
  EXPECT_EQ(vbe::unquoteAccessValue(QStringLiteral("\"C:\\\"")), QStringLiteral("C:\\"));
  EXPECT_EQ(vbe::unquoteAccessValue(QStringLiteral("\"a\"\"b\"")), QStringLiteral("a\"b"));
  EXPECT_EQ(vbe::unquoteAccessValue(QStringLiteral("-1")), QStringLiteral("-1"));
}

// The formatting bar's object list names the controls of the object active in design view; choosing an entry
// selects that control alone. Out of design view the list is hidden and disabled.
TEST(AccessApplication, TheObjectListFollowsTheActiveDesignView) {
  AccessSample s;
  EXPECT_EQ(errorOf([&] { s.app->CommandBars(QStringLiteral("ない")); }), 5);
  const std::shared_ptr<office::CommandBar> bar = s.app->CommandBars(QStringLiteral("Formatting (Form/Report)"));
  const office::ControlPtr list = bar->Controls().Item(QStringLiteral("オブジェクト (&O):"));
  EXPECT_FALSE(list->Visible());
  EXPECT_EQ(list->ListCount(), 0);
  msaccess::DesignObject* f = s.app->OpenForm(QStringLiteral("受注入力"));
  EXPECT_TRUE(list->Visible());
  EXPECT_TRUE(list->Enabled());
  ASSERT_EQ(list->ListCount(), f->Count());
  EXPECT_EQ(list->List(1), f->Item(0)->Name());
  EXPECT_EQ(list->Text(), QString());
  list->setListIndex(3);
  for (int i = 0; i < f->Count(); ++i) EXPECT_EQ(f->Item(i)->InSelection(), i == 2) << i;
  EXPECT_EQ(list->Text(), f->Item(2)->Name());
  f->setCurrentView(msaccess::acViewNormal);
  EXPECT_FALSE(list->Visible());
  EXPECT_FALSE(list->Enabled());
  EXPECT_EQ(list->ListCount(), 0);
}

// The focus on a subform control puts Screen's active form on the form it shows; the main form's SetFocus keeps
// it there, and selecting a control of the main form brings it back.
TEST(AccessApplication, TheFocusInASubformMakesItTheActiveForm) {
  AccessSample s;
  msaccess::DesignObject* f = s.app->OpenForm(QStringLiteral("受注入力"));
  f->find(QStringLiteral("sub明細"))->SetFocus();
  EXPECT_EQ(s.app->ActiveForm()->Name(), QStringLiteral("受注明細_sub"));
  EXPECT_TRUE(s.app->Forms().size() == 1u);  // a subform is no open form of its own
  f->SetFocus();
  EXPECT_EQ(s.app->ActiveForm()->Name(), QStringLiteral("受注明細_sub"));
  f->SelectControl(QStringLiteral("txt受注番号"));
  EXPECT_EQ(s.app->ActiveForm(), f);
  f->find(QStringLiteral("sub明細"))->SetFocus();
  f->find(QStringLiteral("txt受注日"))->SetFocus();
  EXPECT_EQ(s.app->ActiveForm(), f);
}

// A report whose view the host cannot tell raises on CurrentView.
TEST(AccessApplication, AReportsViewCanBeUnreadable) {
  AccessSample s;
  msaccess::DesignObject* r = s.app->OpenReport(QStringLiteral("受注一覧"));
  r->setViewReadable(false);
  EXPECT_EQ(errorOf([&] { r->CurrentView(); }), msaccess::ErrPropertyNotSupported);
  r->setViewReadable(true);
  EXPECT_EQ(r->CurrentView(), msaccess::acViewDesign);
}

// The export writes "Modal = NotDefault" for a modal form and leaves the line out otherwise.
TEST(AccessApplication, FormsTellWhetherTheyAreModal) {
  AccessSample s;
  EXPECT_TRUE(s.app->OpenForm(QStringLiteral("顧客検索"))->Modal());
  EXPECT_FALSE(s.app->OpenForm(QStringLiteral("受注入力"))->Modal());
}

TEST(AccessApplication, ControlsHaveTypesSectionsAndPerTypeProperties) {
  AccessSample s;
  msaccess::DesignObject* f = s.app->OpenForm(QStringLiteral("受注入力"));
  msaccess::Control* title = f->Item(QStringLiteral("lblタイトル"));
  EXPECT_EQ(title->TypeName(), QStringLiteral("Label"));
  EXPECT_EQ(title->Section(), 1);
  EXPECT_EQ(f->Item(QStringLiteral("txt受注番号"))->Section(), 0);
  EXPECT_EQ(f->Item(QStringLiteral("cmd登録"))->Section(), 2);
  EXPECT_EQ(f->SectionName(0), QStringLiteral("詳細"));
  EXPECT_EQ(f->SectionName(2), QStringLiteral("フォームフッター"));
  EXPECT_EQ(errorOf([&] { f->SectionName(4); }), 2462);
  EXPECT_EQ(title->Parent(), nullptr);
  EXPECT_EQ(f->Item(QStringLiteral("TXT受注番号")), f->Item(QStringLiteral("txt受注番号")));
  EXPECT_EQ(errorOf([&] { f->Item(QStringLiteral("none")); }), 2465);

  struct Case {
    const char* control;
    const char* property;
    bool present;
  };
  const Case cases[] = {{"lblタイトル", "Caption", true},      {"lblタイトル", "TabIndex", false},
                        {"lblタイトル", "ControlSource", false}, {"txt受注番号", "ControlSource", true},
                        {"txt受注番号", "Caption", false},      {"cmd登録", "Caption", true},
                        {"cmd登録", "FontSize", true},          {"txt受注番号", "ControlTipText", true}};
  for (const Case& c : cases) {
    msaccess::Control* ctl = f->Item(QString::fromUtf8(c.control));
    EXPECT_EQ(ctl->hasProperty(QString::fromUtf8(c.property)), c.present) << c.control << "." << c.property;
    EXPECT_EQ(errorOf([&] { ctl->property(QString::fromUtf8(c.property)); }), c.present ? 0 : msaccess::ErrPropertyNotSupported)
        << c.control << "." << c.property;
  }
  EXPECT_EQ(f->Item(QStringLiteral("cmd登録"))->property(QStringLiteral("Caption")), QStringLiteral("登録(&S)"));
  // A report's controls have no tip text.
  msaccess::DesignObject* r = s.app->OpenReport(QStringLiteral("受注一覧"));
  EXPECT_FALSE(r->Item(QStringLiteral("txt条件"))->hasProperty(QStringLiteral("ControlTipText")));
  EXPECT_EQ(r->Item(QStringLiteral("lh受注番号"))->Section(), 3);
}

TEST(AccessApplication, RefusesBadWritesWithTheHostsErrors) {
  AccessSample s;
  msaccess::DesignObject* f = s.app->OpenForm(QStringLiteral("受注入力"));
  msaccess::Control* total = f->Item(QStringLiteral("txt合計"));
  const QStringList before = f->blockLines();
  struct Case {
    const char* fault;
    const char* property;
    QVariant value;
    int error;
  };
  const Case cases[] = {
      {"a duplicate name", "Name", QStringLiteral("txt備考"), msaccess::ErrBadName},
      {"a name with a dot", "Name", QStringLiteral("a.b"), msaccess::ErrBadName},
      {"a tab index past the section's controls", "TabIndex", 99, msaccess::ErrTabIndexRange},
      {"a negative width", "Width", -1, msaccess::ErrValueInvalid},
      {"a position that is not a number", "Left", QStringLiteral("abc"), msaccess::ErrValueInvalid},
      {"a yes/no that is neither", "Visible", QStringLiteral("maybe"), msaccess::ErrValueInvalid},
      {"a read-only section", "Section", 1, msaccess::ErrValueInvalid},
      {"a property the type lacks", "Caption", QStringLiteral("x"), msaccess::ErrPropertyNotSupported},
  };
  for (const Case& c : cases) {
    QString description;
    EXPECT_EQ(errorOf([&] { total->setProperty(QString::fromUtf8(c.property), c.value); }, &description), c.error)
        << c.fault;
    EXPECT_FALSE(description.isEmpty()) << c.fault;
  }
  QString description;
  errorOf([&] { total->setProperty(QStringLiteral("TabIndex"), 99); }, &description);
  EXPECT_TRUE(description.contains(QStringLiteral("に指定"))) << description.toStdString();
  // The tab index a control already has is taken as it is, even where the file's tab order has gaps.
  EXPECT_EQ(errorOf([&] { f->Item(QStringLiteral("cmd登録"))->setProperty(QStringLiteral("TabIndex"), 6); }), 0);
  EXPECT_EQ(f->blockLines(), before);
}

TEST(AccessApplication, TabIndexRenumbersTheSectionAndWritesSurviveReloading) {
  AccessSample s;
  {
    msaccess::DesignObject* f = s.app->OpenForm(QStringLiteral("受注入力"));
    f->Item(QStringLiteral("txt合計"))->setProperty(QStringLiteral("TabIndex"), 0);
    f->Item(QStringLiteral("lbl備考"))->setProperty(QStringLiteral("Caption"), QStringLiteral("メモ"));
    f->Item(QStringLiteral("txt備考"))->setProperty(QStringLiteral("Width"), 4000.4);
    f->Item(QStringLiteral("txt備考"))->setProperty(QStringLiteral("ControlTipText"), QStringLiteral("自由記入"));
    f->Item(QStringLiteral("cmd印刷"))->setProperty(QStringLiteral("Name"), QStringLiteral("cmdPrint"));
    const vbe::SaveResult saved = vbe::saveProject(*s.project);
    ASSERT_TRUE(saved.ok) << saved.problems.join(u'\n').toStdString();
  }
  s.load();
  msaccess::DesignObject* f = s.app->OpenForm(QStringLiteral("受注入力"));
  EXPECT_EQ(f->Item(QStringLiteral("lbl備考"))->property(QStringLiteral("Caption")), QStringLiteral("メモ"));
  EXPECT_EQ(f->Item(QStringLiteral("txt備考"))->property(QStringLiteral("Width")).toInt(), 4000);
  EXPECT_EQ(f->Item(QStringLiteral("txt備考"))->property(QStringLiteral("ControlTipText")), QStringLiteral("自由記入"));
  ASSERT_TRUE(f->find(QStringLiteral("cmdPrint")));
  // The detail section's tab order is 0..n-1 with txt合計 first and the others in their old order.
  const QStringList expected = {"txt合計", "txt受注日", "txt納期",   "cbo得意先", "cmd得意先検索",
                                "sub明細", "txt備考",   "txt受注番号", "txt得意先名"};
  for (int i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(f->Item(expected.at(i))->property(QStringLiteral("TabIndex")).toInt(), i) << expected.at(i).toStdString();
  }
  // Other sections keep theirs.
  EXPECT_EQ(f->Item(QStringLiteral("cmd登録"))->property(QStringLiteral("TabIndex")).toInt(), 6);
}

TEST(AccessApplication, YesNoPropertiesFollowTheExportsNotDefaultRule) {
  AccessSample s;
  msaccess::DesignObject* f = s.app->OpenForm(QStringLiteral("顧客検索"));
  msaccess::Control* box = f->Item(QStringLiteral("txt選択コード"));
  const bool tabStop = box->property(QStringLiteral("TabStop")).toBool();
  // Written as "NotDefault" when it differs from the default, left out when it is the default again.
  box->setProperty(QStringLiteral("TabStop"), !tabStop);
  box->setProperty(QStringLiteral("Visible"), false);
  box->setProperty(QStringLiteral("FontBold"), true);
  EXPECT_EQ(box->property(QStringLiteral("TabStop")).toBool(), !tabStop);
  EXPECT_EQ(box->property(QStringLiteral("Visible")).toBool(), false);
  EXPECT_EQ(box->property(QStringLiteral("FontBold")).toBool(), true);
  const QStringList& lines = f->blockLines();
  EXPECT_TRUE(lines.contains(QStringLiteral("                    Visible = NotDefault"))) << lines.join(u'\n').toStdString();
  box->setProperty(QStringLiteral("Visible"), true);
  EXPECT_FALSE(lines.contains(QStringLiteral("                    Visible = NotDefault")));
  ASSERT_TRUE(vbe::saveProject(*s.project).ok);
  s.load();
  msaccess::DesignObject* again = s.app->OpenForm(QStringLiteral("顧客検索"));
  msaccess::Control* reread = again->Item(QStringLiteral("txt選択コード"));
  EXPECT_EQ(reread->property(QStringLiteral("TabStop")).toBool(), !tabStop);
  EXPECT_EQ(reread->property(QStringLiteral("Visible")).toBool(), true);
  EXPECT_EQ(reread->property(QStringLiteral("FontBold")).toBool(), true);
}

}  // namespace

TEST(AccessApplication, FormsAndReportsWithoutCodeAreListedDesignedAndSavedButAreNoComponents) {
  QTemporaryDir dir;
  vyxtest::copyFolder(QStringLiteral(VYX_SOURCE_DIR "/tests/fixtures/vbe/access/Nested"), dir.path());
  vbe::VBE vbe;
  vbe::VBProject* project = vbe.VBProjects().Add(vbe::loadProject(dir.path()).project);
  msaccess::Application app(&vbe);
  app.setProject(project);
  EXPECT_EQ(app.formNames(), (QStringList{"frmOrders", "Order Details", "frmSplash"}));
  EXPECT_EQ(app.reportNames(), (QStringList{"rptSales", "rptBlank Page"}));
  EXPECT_FALSE(project->VBComponents().find(QStringLiteral("Form_frmSplash")));

  msaccess::DesignObject* splash = app.OpenForm(QStringLiteral("frmSplash"));
  EXPECT_FALSE(splash->HasModule());
  EXPECT_TRUE(app.OpenForm(QStringLiteral("frmOrders"))->HasModule());
  ASSERT_EQ(splash->Count(), 1);
  EXPECT_EQ(splash->Item(0)->Name(), QStringLiteral("lblWelcome"));
  splash->Item(QStringLiteral("lblWelcome"))->setProperty(QStringLiteral("Caption"), QStringLiteral("いらっしゃいませ"));
  EXPECT_EQ(app.OpenReport(QStringLiteral("rptBlank Page"))->SectionName(0), QStringLiteral("Detail"));
  // A form whose design stands in a file of its own beside its code: the design is saved there.
  app.OpenForm(QStringLiteral("frmOrders"))->Item(QStringLiteral("cmdOk"))->setProperty(QStringLiteral("Caption"),
                                                                                    QStringLiteral("確定"));
  const vbe::SaveResult saved = vbe::saveProject(*project);
  ASSERT_TRUE(saved.ok) << saved.problems.join(u'\n').toStdString();
  EXPECT_EQ(saved.written, (QStringList{dir.filePath(QStringLiteral("forms/frmOrders.form")),
                                        dir.filePath(QStringLiteral("forms/frmSplash.form"))}));
  EXPECT_FALSE(project->VBComponents().Item(QStringLiteral("Form_frmOrders"))->IsDirty());

  const vbe::LoadResult again = vbe::loadProject(dir.path());
  const vbe::VBComponent* reloaded = again.project->codelessDocument(QStringLiteral("Form_frmSplash"));
  ASSERT_TRUE(reloaded);
  EXPECT_EQ(reloaded->Designer()->control(QStringLiteral("lblWelcome"))->caption, QStringLiteral("いらっしゃいませ"));
  EXPECT_EQ(reloaded->source().format.encoding, vbe::TextEncoding::Utf16LeBom);
  const vbe::VBComponent* orders = again.project->VBComponents().Item(QStringLiteral("Form_frmOrders"));
  EXPECT_EQ(orders->Designer()->control(QStringLiteral("cmdOk"))->caption, QStringLiteral("確定"));
  EXPECT_EQ(orders->source().definitionFormat.encoding, vbe::TextEncoding::Utf16LeBom);
}

namespace {
// A form as Access exports it: per-type defaults before the section, a caption holding a line break and a tip
// holding a tab as the export's octal escapes, and a text box without a font of its own.
const char* kEscapesForm =
    "Version =20\r\nVersionRequired =20\r\nBegin Form\r\n    Width =7000\r\n    Begin\r\n        Begin Label\r\n"
    "            FontName =\"IPAゴシック\"\r\n        End\r\n        Begin TextBox\r\n            FontSize =11\r\n"
    "        End\r\n        Begin Section\r\n            Height =1500\r\n            Name =\"Detail\"\r\n"
    "            Begin\r\n                Begin Label\r\n                    Left =120\r\n                    Top =120\r\n"
    "                    Width =2000\r\n                    Height =600\r\n                    Name =\"lblTwoLines\"\r\n"
    "                    Caption =\"一行目\\015\\012二行目 C:\\134015\"\r\n"
    "                    ControlTipText =\"a\\011b\"\r\n                End\r\n"
    "                Begin TextBox\r\n                    Left =120\r\n                    Top =900\r\n"
    "                    Width =2000\r\n                    Height =300\r\n                    Name =\"txtQty\"\r\n"
    "                End\r\n            End\r\n        End\r\n    End\r\nEnd\r\n";
}  // namespace

TEST(AccessApplication, WritesOnlyChangedValuesAndKeepsTheExportsEscapesAndFonts) {
  QTemporaryDir dir;
  vyxtest::copyFolder(QStringLiteral(VYX_SOURCE_DIR "/tests/fixtures/vbe/access/Nested"), dir.path());
  const QString file = dir.filePath(QStringLiteral("forms/frmEscapes.form"));
  const QByteArray original = QByteArray(kEscapesForm);
  {
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(original);
  }
  const auto saved = [&] {
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  };
  vbe::VBE vbe;
  vbe::VBProject* project = vbe.VBProjects().Add(vbe::loadProject(dir.path()).project);
  msaccess::Application app(&vbe);
  app.setProject(project);
  msaccess::DesignObject* form = app.OpenForm(QStringLiteral("frmEscapes"));
  msaccess::Control* label = form->Item(QStringLiteral("lblTwoLines"));
  msaccess::Control* text = form->Item(QStringLiteral("txtQty"));

  // Read as Access reads the export: escapes decoded (an escaped backslash stays one), fonts by the type's default.
  EXPECT_EQ(label->property(QStringLiteral("Caption")).toString(), QStringLiteral("一行目\r\n二行目 C:\\015"));
  EXPECT_EQ(form->component()->Designer()->control(QStringLiteral("lblTwoLines"))->caption,
            QStringLiteral("一行目\r\n二行目 C:\\015"));
  EXPECT_EQ(label->property(QStringLiteral("ControlTipText")).toString(), QStringLiteral("a\tb"));
  EXPECT_EQ(label->property(QStringLiteral("FontName")).toString(), QStringLiteral("IPAゴシック"));
  EXPECT_EQ(label->property(QStringLiteral("FontSize")).toDouble(), 9.0);
  EXPECT_EQ(text->property(QStringLiteral("FontName")).toString(), QStringLiteral("ＭＳ Ｐゴシック"));
  EXPECT_EQ(text->property(QStringLiteral("FontSize")).toDouble(), 11.0);

  // Every property written with the value it has, as the property dialog writes every field: nothing changes.
  for (msaccess::Control* c : {label, text}) {
    for (const char* p : {"Name", "Caption", "ControlSource", "ControlTipText", "Tag", "HelpContextID", "TabIndex",
                          "TabStop", "Enabled", "Visible", "Left", "Top", "Width", "Height", "FontName", "FontSize",
                          "FontBold", "FontItalic", "FontUnderline"}) {
      const QString name = QString::fromLatin1(p);
      if (c->hasProperty(name)) c->setProperty(name, c->property(name));
    }
  }
  ASSERT_TRUE(vbe::saveProject(*project).ok);
  EXPECT_EQ(saved(), original) << "values written unchanged changed the export";

  // Only the tag given: the export gains that one line. A new caption with a line break is written escaped.
  text->setProperty(QStringLiteral("Tag"), QStringLiteral("memo"));
  ASSERT_TRUE(vbe::saveProject(*project).ok);
  QByteArray expected = original;
  expected.replace("                    Name =\"txtQty\"\r\n",
                   "                    Name =\"txtQty\"\r\n                    Tag =\"memo\"\r\n");
  EXPECT_EQ(saved(), expected);
  label->setProperty(QStringLiteral("Caption"), QStringLiteral("上\r\n下"));
  ASSERT_TRUE(vbe::saveProject(*project).ok);
  EXPECT_TRUE(saved().contains("Caption =\"上\\015\\012下\"\r\n")) << saved().toStdString();
}

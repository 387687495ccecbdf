#include "platform/vb6designer/vb_form.h"
#include "support/error_of.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "platform/scripting/vb_error.h"
#include "platform/vbe/change_notifier.h"
#include "platform/vbe/exported_source.h"
#include "platform/vbe/vb_component.h"
#include "platform/vbe/vbe.h"
#include "support/folder_copy.h"

namespace {

// A loaded copy of the bundled VB6 sample, so writes never reach the repository's files.
struct Vb6Sample {
  Vb6Sample() {
    vyxtest::copyFolder(QStringLiteral(VYX_SOURCE_DIR "/samples/vb6"), dir.path());
    load();
  }
  void load() { project = vbe::loadProject(dir.filePath(QStringLiteral("SalesMgr.vbp"))).project; }
  vbe::VBComponent* component(const QString& name) { return project->VBComponents().Item(name); }

  QTemporaryDir dir;
  std::unique_ptr<vbe::VBProject> project;
};


TEST(VBForm, ListsControlsWithTheirContainersAndArrays) {
  Vb6Sample s;
  ASSERT_TRUE(s.project);
  vb6designer::VBForm form(s.component(QStringLiteral("frmCustomer")));
  EXPECT_EQ(vb6designer::VBForm::TypeName(), QStringLiteral("VBForm"));
  vb6designer::VBControls controls = form.VBControls();
  ASSERT_GT(controls.Count(), 10);
  EXPECT_EQ(controls.Item(1)->ProgId(), QStringLiteral("VB.ListBox"));
  EXPECT_EQ(controls.Item(QStringLiteral("LSTCUSTOMER")), controls.Item(1));
  vb6designer::VBControl* field = controls.Item(QStringLiteral("txtField"), 1);
  EXPECT_EQ(field->Properties().Item(QStringLiteral("Index")).Value().toInt(), 1);
  EXPECT_EQ(field->Container()->name(), QStringLiteral("fraBasic"));
  EXPECT_EQ(field->Container()->Container()->name(), QStringLiteral("fraDetail"));
  EXPECT_EQ(field->Container()->Container()->Container(), nullptr);  // the form holds the outer frame
  EXPECT_EQ(controls.Item(QStringLiteral("lstCustomer"))->Properties().Item(QStringLiteral("Index")).Value().toInt(), -1);
  EXPECT_EQ(errorOf([&] { controls.Item(QStringLiteral("nothing")); }), vb::ErrSubscript);
  EXPECT_EQ(errorOf([&] { controls.Item(QStringLiteral("txtField"), 99); }), vb::ErrSubscript);
  // A module has no designer.
  EXPECT_EQ(errorOf([&] { vb6designer::VBForm f(s.component(QStringLiteral("modMain"))); }), 438);
}

TEST(VBForm, PropertiesExistPerKindOfControl) {
  Vb6Sample s;
  vb6designer::VBForm form(s.component(QStringLiteral("frmCustomer")));
  vb6designer::VBControls controls = form.VBControls();
  struct Case {
    QString control;
    int index;
    QString property;
    bool present;
  };
  const Case cases[] = {
      {"txtSearch", -1, "Text", true},     {"txtSearch", -1, "Caption", false}, {"fraDetail", -1, "Caption", true},
      {"fraDetail", -1, "TabStop", false}, {"lblField", 0, "TabIndex", true},  {"lblField", 0, "TabStop", false},
      {"lstCustomer", -1, "TabStop", true}, {"lstCustomer", -1, "Font", true},
  };
  for (const Case& c : cases) {
    vb6designer::VBControl* ctl = controls.Item(c.control, c.index);
    EXPECT_EQ(ctl->Properties().has(c.property), c.present) << c.control.toStdString() << "." << c.property.toStdString();
    EXPECT_EQ(errorOf([&] { ctl->Properties().Item(c.property).Value(); }), c.present ? 0 : 438)
        << c.control.toStdString() << "." << c.property.toStdString();
  }
  EXPECT_EQ(controls.Item(QStringLiteral("fraDetail"))->Properties().Item(QStringLiteral("Caption")).Value(),
            QStringLiteral("得意先の内容"));
  EXPECT_EQ(controls.Item(QStringLiteral("lstCustomer"))->Properties().Item(QStringLiteral("Enabled")).Value(), true);
}

TEST(VBForm, RefusesBadWritesAndKeepsTheFormAsItWas) {
  Vb6Sample s;
  vbe::VBComponent* comp = s.component(QStringLiteral("frmCustomer"));
  vb6designer::VBForm form(comp);
  vb6designer::VBControl* search = form.VBControls().Item(QStringLiteral("txtSearch"));
  vb6designer::VBControl* field = form.VBControls().Item(QStringLiteral("txtField"), 0);
  const QStringList before = comp->source().header;
  struct Case {
    const char* fault;
    vb6designer::VBControl* control;
    QString property;
    QVariant value;
  };
  const Case cases[] = {
      {"a name that is not an identifier", search, "Name", "1abc"},
      {"a name another control has", search, "Name", "lstCustomer"},
      {"an index another member has", field, "Index", 1},
      {"an array member losing its index", field, "Index", -1},
      {"a negative index on a control outside an array", search, "Index", -1},
      {"an index beyond an Integer", field, "Index", 40000},
      {"a tab index beyond an Integer", search, "TabIndex", 40000},
      {"a position no 32-bit number holds", search, "Left", 1e30},
      {"a position that is no finite number", search, "Top", QStringLiteral("inf")},
      {"a help context beyond a Long", search, "HelpContextID", 1e12},
      {"a position that is not a number", search, "Left", "left"},
      {"a negative width", search, "Width", -10},
      {"a property the control lacks", search, "Caption", "x"},
  };
  for (const Case& c : cases) {
    EXPECT_NE(errorOf([&] { c.control->Properties().Item(c.property).setValue(c.value); }), 0) << c.fault;
  }
  EXPECT_EQ(comp->source().header, before);
  EXPECT_FALSE(comp->source().headerChanged);
}

TEST(VBForm, WritesGoToTheFormFileAndSurviveReloading) {
  Vb6Sample s;
  {
    vb6designer::VBForm form(s.component(QStringLiteral("frmCustomer")));
    vb6designer::VBControls controls = form.VBControls();
    controls.Item(QStringLiteral("txtSearch"))->Properties().Item(QStringLiteral("Left")).setValue(QStringLiteral("240"));
    controls.Item(QStringLiteral("txtSearch"))->Properties().Item(QStringLiteral("ToolTipText")).setValue(QStringLiteral("検索語"));
    controls.Item(QStringLiteral("fraDetail"))->Properties().Item(QStringLiteral("Caption")).setValue(QStringLiteral("詳細 \"A\""));
    // TabIndex 9999 moves the control last and closes up the others.
    controls.Item(QStringLiteral("lstCustomer"))->Properties().Item(QStringLiteral("TabIndex")).setValue(9999);
    controls.Item(QStringLiteral("txtSearch"))->Properties().Item(QStringLiteral("Name")).setValue(QStringLiteral("txtFind"));
    ASSERT_TRUE(vbe::saveProject(*s.project).ok);
  }
  s.load();
  vb6designer::VBForm form(s.component(QStringLiteral("frmCustomer")));
  vb6designer::VBControls controls = form.VBControls();
  vb6designer::VBControl* find = controls.Item(QStringLiteral("txtFind"));
  EXPECT_EQ(find->Properties().Item(QStringLiteral("Left")).Value().toInt(), 240);
  EXPECT_EQ(find->Properties().Item(QStringLiteral("ToolTipText")).Value(), QStringLiteral("検索語"));
  EXPECT_EQ(find->Properties().Item(QStringLiteral("TabIndex")).Value().toInt(), 0);
  EXPECT_EQ(controls.Item(QStringLiteral("fraDetail"))->Properties().Item(QStringLiteral("Caption")).Value(),
            QStringLiteral("詳細 \"A\""));
  QList<int> tabs;
  int last = -1;
  for (int i = 1; i <= controls.Count(); ++i) {
    vb6designer::VBControl* c = controls.Item(i);
    if (!c->Properties().has(QStringLiteral("TabIndex")) || c->data().tabIndex < 0) continue;
    tabs << c->data().tabIndex;
    last = std::max(last, c->data().tabIndex);
  }
  std::sort(tabs.begin(), tabs.end());
  for (int i = 0; i < tabs.size(); ++i) EXPECT_EQ(tabs.at(i), i) << "tab order has a gap or a double";
  EXPECT_EQ(controls.Item(QStringLiteral("lstCustomer"))->data().tabIndex, last);
}

// Writing a value a control already has changes nothing: the form file stays unchanged and the IDE hears of no
// change (it would redraw the designer for nothing). A value that changes is heard once; a refused one not at all.
TEST(VBForm, AWriteThatChangesNothingIsNoChangeForTheIde) {
  vbe::VBE ide;
  Vb6Sample s;
  s.project->setVbe(&ide);
  vbe::VBComponent* component = s.component(QStringLiteral("frmCustomer"));
  int heard = 0;
  QObject::connect(&ide.notifier(), &vbe::ChangeNotifier::designerChanged, [&](vbe::VBComponent* c) {
    EXPECT_EQ(c, component);
    ++heard;
  });
  vb6designer::VBForm form(component);
  vb6designer::VBControl* save = form.VBControls().Item(QStringLiteral("cmdAction"), 1);
  ASSERT_TRUE(save);
  vb6designer::Properties props = save->Properties();
  struct Case {
    const char* property;
    QVariant value;
  };
  const Case same[] = {{"Name", QStringLiteral("cmdAction")}, {"Index", 1},
                       {"Left", props.Item(QStringLiteral("Left")).Value().toString()},
                       {"Caption", props.Item(QStringLiteral("Caption")).Value()},
                       {"TabIndex", props.Item(QStringLiteral("TabIndex")).Value()}, {"Enabled", true}};
  for (const Case& c : same) {
    props.Item(QString::fromLatin1(c.property)).setValue(c.value);
    EXPECT_EQ(heard, 0) << c.property;
    EXPECT_FALSE(component->source().headerChanged) << c.property;
  }
  // The designer refuses an index the array already holds: nothing written, nothing heard.
  EXPECT_NE(errorOf([&] { props.Item(QStringLiteral("Index")).setValue(0); }), 0);
  EXPECT_EQ(heard, 0);
  EXPECT_FALSE(component->source().headerChanged);
  props.Item(QStringLiteral("Left")).setValue(QStringLiteral("1440"));
  EXPECT_EQ(heard, 1);
  EXPECT_TRUE(component->source().headerChanged);
  // The change stays to be saved through later writes that change nothing or are refused.
  props.Item(QStringLiteral("Left")).setValue(1440);
  EXPECT_NE(errorOf([&] { props.Item(QStringLiteral("Left")).setValue(QStringLiteral("x")); }), 0);
  EXPECT_EQ(heard, 1);
  EXPECT_TRUE(component->source().headerChanged);
  s.project->setVbe(nullptr);
}

TEST(VBForm, FontMembersAreWrittenIntoTheControlsFontGroup) {
  Vb6Sample s;
  {
    vb6designer::VBForm form(s.component(QStringLiteral("frmCustomer")));
    vb6designer::Property font = form.VBControls().Item(QStringLiteral("txtSearch"))->Properties().Item(QStringLiteral("Font"));
    // The control has no font group of its own yet; the first member adds one, the next go into it.
    font.setValue(QVariantMap{{"Name", QStringLiteral("IPAGothic")}, {"Size", 10.55555}});
    font.setValue(QVariantMap{{"Bold", true}, {"Italic", true}});
    EXPECT_NE(errorOf([&] { font.setValue(QVariantMap{{"Size", QStringLiteral("big")}}); }), 0);
    EXPECT_NE(errorOf([&] { font.setValue(QVariantMap{{"Colour", 1}}); }), 0);
    // A later control's block is still found after the lines added above it.
    form.VBControls().Item(QStringLiteral("fraDetail"))->Properties().Item(QStringLiteral("Top")).setValue(90);
    ASSERT_TRUE(vbe::saveProject(*s.project).ok);
  }
  s.load();
  vb6designer::VBForm form(s.component(QStringLiteral("frmCustomer")));
  const QVariantMap f =
      form.VBControls().Item(QStringLiteral("txtSearch"))->Properties().Item(QStringLiteral("Font")).Value().toMap();
  EXPECT_EQ(f.value(QStringLiteral("Name")).toString(), QStringLiteral("IPAGothic"));
  EXPECT_DOUBLE_EQ(f.value(QStringLiteral("Size")).toDouble(), 10.5556);
  EXPECT_TRUE(f.value(QStringLiteral("Bold")).toBool());
  EXPECT_TRUE(f.value(QStringLiteral("Italic")).toBool());
  EXPECT_FALSE(f.value(QStringLiteral("Underline")).toBool());
  EXPECT_EQ(form.VBControls().Item(QStringLiteral("fraDetail"))->Properties().Item(QStringLiteral("Top")).Value().toInt(), 90);
  EXPECT_EQ(form.VBControls().Item(QStringLiteral("txtSearch"))->Properties().Item(QStringLiteral("Left")).Value().toInt(), 120);
}

TEST(VBForm, AControlWithoutAFontOfItsOwnHasTheFormsFontOrTheDesignersDefault) {
  Vb6Sample s;
  vb6designer::VBForm form(s.component(QStringLiteral("frmCustomer")));
  const QVariantMap inherited =
      form.VBControls().Item(QStringLiteral("txtSearch"))->Properties().Item(QStringLiteral("Font")).Value().toMap();
  const vbe::Designer* d = s.component(QStringLiteral("frmCustomer"))->Designer();
  const QString formFont = vbe::unquotePropertyValue(d->property(QStringLiteral("Font.Name")));
  EXPECT_EQ(inherited.value(QStringLiteral("Name")).toString(), formFont.isEmpty() ? QStringLiteral("MS UI Gothic") : formFont);
  EXPECT_GT(inherited.value(QStringLiteral("Size")).toDouble(), 0);
}

}  // namespace

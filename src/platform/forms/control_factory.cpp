// Creation of controls by type name, for Controls.Add and for loading control-array elements.
#include "platform/forms/bars.h"
#include "platform/forms/basic_controls.h"
#include "platform/forms/image_list.h"
#include "platform/forms/list_view.h"
#include "platform/forms/picture_box.h"
#include "platform/forms/rich_text_box.h"
#include "platform/forms/tree_view.h"
#include "platform/forms/form.h"

namespace vb::forms {

namespace {
template <class T>
std::unique_ptr<Control> make(Form& f, const QString& n, Control* c) {
  return std::make_unique<T>(f, n, c);
}
}  // namespace

std::unique_ptr<Control> makeControl(const QString& progId, Form& form, const QString& name, Control* container) {
  using Maker = std::unique_ptr<Control> (*)(Form&, const QString&, Control*);
  static const QHash<QString, Maker> makers = {
      {QStringLiteral("vb.commandbutton"), &make<CommandButton>},
      {QStringLiteral("vb.label"), &make<Label>},
      {QStringLiteral("vb.textbox"), &make<TextBox>},
      {QStringLiteral("vb.frame"), &make<Frame>},
      {QStringLiteral("vb.optionbutton"), &make<OptionButton>},
      {QStringLiteral("vb.checkbox"), &make<CheckBox>},
      {QStringLiteral("vb.combobox"), &make<ComboBox>},
      {QStringLiteral("vb.listbox"), &make<ListBox>},
      {QStringLiteral("vb.timer"), &make<Timer>},
      {QStringLiteral("vb.shape"), &make<Shape>},
      {QStringLiteral("vb.line"), &make<Line>},
      {QStringLiteral("vb.menu"), &make<Menu>},
      {QStringLiteral("flatscrollbar"), &make<FlatScrollBar>},
      {QStringLiteral("slider"), &make<Slider>},
      {QStringLiteral("updown"), &make<UpDown>},
      {QStringLiteral("vb.picturebox"), &make<PictureBox>},
      {QStringLiteral("listview"), &make<ListView>},
      {QStringLiteral("treeview"), &make<TreeView>},
      {QStringLiteral("statusbar"), &make<StatusBar>},
      {QStringLiteral("toolbar"), &make<Toolbar>},
      {QStringLiteral("imagelist"), &make<ImageList>},
      {QStringLiteral("richtextbox"), &make<RichTextBox>},
  };
  const Maker m = makers.value(progId.toLower());
  return m ? m(form, name, container) : nullptr;
}

}  // namespace vb::forms

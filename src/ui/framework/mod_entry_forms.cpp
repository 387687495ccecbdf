// The framework's own small windows: the hidden scratch window, and their registration by name.
#include "core/services/error_routine.h"
#include "platform/forms/basic_controls.h"
#include "platform/forms/form.h"
#include "ui/framework/frm_msgbox.h"
#include "ui/framework/mod_entry.h"

using namespace vb::forms;

namespace {
// A window that is never shown: a scratch picture for recolouring bitmaps and two labels for font probes.
class Frm_BitMap : public Form {
 public:
  Frm_BitMap() : Form(QStringLiteral("Frm_BitMap")) {
    setCaption(QStringLiteral("ビットマップイメージの背景色変換用（非表示)"));
    setAutoRedraw(true);
    Move(0, 0, 6315, 2340);
    for (const auto& [name, caption] : {std::pair{"FLb_FntNm", "フォント存在チェック用"}, std::pair{"FLb_LinHt", "フォント高取得用"}}) {
      auto& l = add<Label>(QString::fromLatin1(name));
      l.setAutoSize(true);
      l.Font().setName(QStringLiteral("Meiryo UI"));
      l.Font().setSize(8.25);
      l.Font().setCharset(128);
      l.setCaption(QString::fromUtf8(caption));
    }
    Load.connect([this] {
      Error_Dis_E(QStringLiteral("Frm_BitMap -> Form_Load"), [this] { Mod_Entry::Set_Chk_Col(*this, wrappers_); });
    });
    Unload.connect([this](int&) { wrappers_.clear(); });
  }

 private:
  Mod_Entry::Wrappers wrappers_;
};
}  // namespace

namespace Mod_Entry {

void registerForms() {
  Forms::Register<Frm_BitMap>(QStringLiteral("Frm_BitMap"));
  Forms::Register<Frm_MsgBox>(QStringLiteral("Frm_MsgBox"));
}

void showMessageBox() {
  Form& box = Forms::Get(QStringLiteral("Frm_MsgBox"));
  box.Show(1);  // the box takes its owner itself when it loads
}

}  // namespace Mod_Entry

#include "features/options/frm_option.h"

#include "core/analysis/mod_ref.h"
#include "core/services/error_routine.h"
#include "core/services/mod_main.h"
#include "core/services/mod_service.h"
#include "core/services/srv_links.h"
#include "core/services/srv_text.h"
#include "core/services/sub_host.h"
#include "core/services/sub_text.h"
#include "core/store/mod_sysinf.h"
#include "platform/forms/basic_controls.h"
#include "platform/forms/picture_box.h"
#include "platform/scripting/checked_file.h"
#include "platform/scripting/place_guard.h"
#include "platform/scripting/vb_file.h"
#include "platform/scripting/vb_string.h"
#include "platform/win32/system_info.h"
#include "platform/win32/window_registry.h"
#include "ui/framework/frm_links.h"
#include "ui/framework/frm_shared.h"
#include "ui/framework/frm_util.h"
#include "ui/framework/mod_apidf.h"
#include "ui/framework/mod_entry.h"
#include "ui/framework/mod_form.h"

#include <QFileInfo>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <variant>
#include <vector>

using namespace vb::forms;
using namespace store;

namespace {
using ByteF = Field<SysInfTag, FieldType::Byte>;
using LongF = Field<SysInfTag, FieldType::Long>;
using TextF = Field<SysInfTag, FieldType::Text>;
using FontF = Field<SysInfTag, FieldType::Font>;

constexpr int kRow = 330;
constexpr int kLeft = 240;
constexpr int kColour = 3300;      // the colour column of the tables
constexpr int kEmph[3] = {4200, 4800, 5400};  // bold, italic, underline columns

qint64 buttonFace() { return win32::GetSysColor(win32::COLOR_BTNFACE); }

const QString kNotice = QStringLiteral("ウィンドウの背景色はこのフォームを閉じた後に反映されます");

// What the analysis of a record's settings depends on: the comment criteria without surrounding blanks, and the
// event prefix.
QStringList analysisCriteria(const SysInfRecord& r) {
  return {vb::Trim(r.get(SI::ModCC)), vb::Trim(r.get(SI::MemCC)), vb::Trim(r.get(SI::DelCH)),
          QString::number(r.get(SI::WrdCD)), vb::Trim(r.get(SI::EvtPx))};
}
}  // namespace

// The rows of a page: the page builder lays them out from the top, one after another.
namespace {

// A check box without caption in one of the bold, italic and underline columns (index -1: not a control array).
struct Box {
  const char* name = nullptr;  // none: the column stays empty
  int index = 0;
  ByteF field = SI::BldMdl;
  int element = 0;
};
Box box(const char* name, int index, ByteF field, int element = 0) { return {name, index, field, element}; }
Box grid(const char* name, ByteF field) { return {name, -1, field, 0}; }

struct Heading {
  const char* caption;
};
// Underlined column captions over the caption, colour and three check-box columns.
struct Columns {
  std::vector<const char*> captions;
};
struct Check {
  const char* name;
  int index;  // -1: not a control array
  const char* caption;
  ByteF field;
  int element = 0;
};
// A group of option buttons; values[i] is the field's value of button i.
struct Choice {
  const char* caption;  // "" for none
  const char* name;
  std::vector<const char*> captions;
  QList<int> indexes, values;
  ByteF byteField;
  std::optional<LongF> longField = {};
  int x = 2700;
};
// A colour sample, with check boxes in the columns beside it when any are given; when words are given, the boxes
// carry them as captions on the line below the row instead.
struct Colour {
  const char* caption;
  bool textColours;
  int index;
  LongF field;
  std::vector<Box> beside = {};
  std::vector<const char*> words = {};
};
// A caption without a sample and the check boxes beside it, each carrying its word.
struct Marks {
  const char* caption;
  std::vector<Box> beside;
  std::vector<const char*> words;
};
struct Numeric {
  const char* caption;
  const char* text;
  const char* updown;
  const char* range;
  int lo, hi, step, maxLength;
  std::optional<ByteF> byteField;
  std::optional<LongF> longField;
  const char* message;
  const char* rangeName = nullptr;  // the range caption's own name where other parts refer to it
};
struct Text {
  const char* caption;
  const char* name;
  TextF field;
  int width, maxLength;  // 0: any length; the field keeps its own width when applied
  bool below = false;
  const char* tag = nullptr;
};
struct Folder {
  const char* caption;
  const char* name;
  Field<SysPthTag, FieldType::Text> field;
  int refIndex;
  bool withDefault, hideOnDefaults;
};
// The labels at a slider's low and high ends: its caption label's name with the last letter changed to "L" or
// "R" ("FLb_WMove" has the ends "FLb_WMovL" and "FLb_WMovR").
QString sliderEnd(const QString& captionLabel, QChar side) { return captionLabel.chopped(1) + side; }

struct Track {
  const char* name;
  const char* caption;
  const char* low;
  const char* high;
  const char* labelName;
  std::optional<LongF> longField;
  std::optional<ByteF> byteField;
  int scale;
};
// A line of explanation under the row above.
struct Note {
  const char* caption;
};
}  // namespace

// Lays the controls of one page out row by row and records how each one loads and stores its field.
class Frm_Option::PageBuilder {
 public:
  PageBuilder(Frm_Option& f, Frame& page) : f_(f), page_(page) {}
  // What a table cannot say: controls with handlers or layout of their own.
  using Custom = std::function<void(PageBuilder&, Frame&)>;
  using Row = std::variant<Heading, Columns, Check, Choice, Colour, Marks, Numeric, Text, Folder, Track, Note, Custom>;

  void row(const Row& r) {
    std::visit([this](const auto& x) { add(x); }, r);
  }
  int bottom() const { return y_; }
  int right() const { return right_; }

  Label& label(const QString& caption, int x, int width = 0, const QString& name = QString()) {
    auto& l = f_.Controls.Add<Label>(name.isEmpty() ? QStringLiteral("FLb_T%1").arg(++f_.labels_) : name, &page_);
    l.setCaption(caption);
    l.setAutoSize(width == 0);
    l.Move(x, y_ + 30, width > 0 ? width : std::optional<int>(), std::optional<int>());
    grow(l);
    return l;
  }
  void heading(const QString& caption) {
    label(caption, kLeft).Font().setUnderline(true);
    y_ += kRow;
  }
  void columns(const QStringList& captions, const QList<int>& xs) {
    for (int i = 0; i < captions.size(); ++i) label(captions[i], xs[i]).Font().setUnderline(true);
    y_ += kRow;
  }
  void next(int rows = 1) { y_ += kRow * rows; }

  CheckBox& check(const QString& name, int index, const QString& caption, ByteF field, int element = 0, int x = kLeft,
                  bool advance = true) {
    CheckBox& c = index < 0 ? f_.add<CheckBox>(name, &page_) : f_.addElement<CheckBox>(name, index, &page_);
    c.setCaption(caption);
    c.Move(x, y_, caption.isEmpty() ? 300 : 7200 - x, 270);
    grow(c);
    CheckBox* p = &c;
    f_.bindings_.push_back({[p, field, element](const SysInfRecord& s, const SysPthRecord&, int) {
                              p->setValue(s.get(field, element) ? 1 : 0);
                            },
                            [p, field, element](SysInfRecord& s, SysPthRecord&) {
                              s.set(field, quint8(p->Value() == 1 ? 1 : 0), element);
                            }});
    if (advance) y_ += kRow;
    return c;
  }
  // A group of option buttons in a borderless box of its own; values[i] is the field's value of button i.
  void options(const QString& caption, const QString& name, const QStringList& captions, const QList<int>& indexes,
               const QList<int>& values, ByteF byteField, std::optional<LongF> longField = {}, int x = 2700) {
    Label* rowCaption = caption.isEmpty() ? nullptr : &label(caption, kLeft);
    auto& box = f_.Controls.Add<PictureBox>(QStringLiteral("FPc_Grp%1").arg(++f_.groups_), &page_);
    box.setBorderStyle(0);
    int bx = 0;
    std::vector<OptionButton*> buttons;
    for (int i = 0; i < captions.size(); ++i) {
      auto& o = f_.addElement<OptionButton>(name, indexes[i], &box);
      o.setCaption(captions[i]);
      const int w = 300 + int(captions[i].size()) * 210;
      o.Move(bx, 0, w, 270);
      bx += w + 120;
      buttons.push_back(&o);
    }
    box.Move(x, y_, bx, 300);
    grow(box);
    if (rowCaption) f_.rowChoices_.push_back({&page_, rowCaption, &box});
    f_.bindings_.push_back(
        {[buttons, values, byteField, longField](const SysInfRecord& s, const SysPthRecord&, int) {
           const int v = longField ? s.get(*longField) : s.get(byteField);
           for (size_t i = 0; i < buttons.size(); ++i)
             if (values[int(i)] == v) buttons[i]->setValue(true);
         },
         [buttons, values, byteField, longField](SysInfRecord& s, SysPthRecord&) {
           for (size_t i = 0; i < buttons.size(); ++i) {
             if (!buttons[i]->Value()) continue;
             if (longField)
               s.set(*longField, values[int(i)]);
             else
               s.set(byteField, quint8(values[int(i)]));
           }
         }});
    y_ += kRow;
  }
  Label& colour(const QString& caption, bool textColours, int index, LongF field, bool advance = true) {
    if (!caption.isEmpty()) label(caption, kLeft, kColour - kLeft - 60);
    auto& sample = f_.addElement<Label>(textColours ? QStringLiteral("FLb_FntCl") : QStringLiteral("FLb_FBClr"), index, &page_);
    sample.setTag(QStringLiteral("NR"));
    sample.setBorderStyle(1);
    sample.setBackStyle(1);
    sample.Move(kColour, y_ + 15, 720, 240);
    grow(sample);
    Label* p = &sample;
    // The handlers outlive this builder: they hold the form, never the builder.
    Frm_Option* form = &f_;
    sample.Click.connect([form, textColours, index] {
      Error_Dis_E(QStringLiteral("Frm_Option -> ") + (textColours ? QStringLiteral("FLb_FntCl_Click") : QStringLiteral("FLb_FBClr_Click")),
                  [&] {
                    if (textColours)
                      form->FLb_FntCl_Click(index);
                    else
                      form->FLb_FBClr_Click(index);
                  });
    });
    f_.bindings_.push_back({[p, field](const SysInfRecord& s, const SysPthRecord&, int) { p->setBackColor(s.get(field)); },
                            [p, field](SysInfRecord& s, SysPthRecord&) { s.set(field, qint32(p->BackColor())); }});
    if (advance) y_ += kRow;
    return sample;
  }
  // A row of check boxes without captions in the bold, italic and underline columns.
  void emphasis(const std::vector<Box>& boxes) {
    int column = 0;
    for (const Box& b : boxes) {
      if (b.name) check(QLatin1String(b.name), b.index, QString(), b.field, b.element, kEmph[column] + 120, false);
      ++column;
    }
  }
  // Check boxes that carry their own words, side by side from x.
  void worded(const std::vector<Box>& boxes, const std::vector<const char*>& words, int x) {
    for (size_t i = 0; i < boxes.size() && i < words.size(); ++i) {
      const Box& b = boxes[i];
      if (!b.name) continue;
      const QString word = QString::fromUtf8(words[i]);
      CheckBox& c = check(QLatin1String(b.name), b.index, word, b.field, b.element, x, false);
      const int w = 300 + int(word.size()) * 210;
      c.Move(x, y_, w, 270);
      x += w + 240;
    }
  }
  void numeric(const QString& caption, const QString& text, const QString& updown, const QString& rangeCaption, int lo,
               int hi, int step, int maxLength, std::optional<ByteF> byteField, std::optional<LongF> longField,
               const QString& messageName, const QString& rangeName) {
    label(caption, kLeft);
    auto& box = f_.add<TextBox>(text, &page_);
    box.setTag(QStringLiteral("N"));
    box.setLocked(true);
    box.setAlignment(1);
    box.setMaxLength(maxLength);
    box.Move(kColour, y_, 720, 285);
    auto& ud = f_.add<UpDown>(updown, &page_);
    ud.setMin(lo);
    ud.setMax(hi);
    ud.setIncrement(step);
    ud.Move(kColour + 720, y_, 255, 285);
    ud.setBuddyControl(&box);
    grow(ud);
    if (!rangeCaption.isEmpty()) label(rangeCaption, kColour + 1100, 0, rangeName);
    UpDown* u = &ud;
    TextBox* t = &box;
    // These numbers are put into their boxes when the window loads; the others reach their boxes through the arrows.
    const bool textFirst = QStringList{QStringLiteral("FTx_SLlen"), QStringLiteral("FTx_SCMax"), QStringLiteral("FTx_ViwCn0"),
                                       QStringLiteral("FTx_IdtCn"), QStringLiteral("FTx_ViwCn1")}
                               .contains(text);
    box.Change.connect([form = &f_, u, messageName, text] {
      Error_Dis_E(QStringLiteral("Frm_Option -> ") + text + QStringLiteral("_Change"), [&] { form->Chk_UPB_Txt(*u, messageName); });
    });
    f_.bindings_.push_back(
        {[u, t, byteField, longField, textFirst](const SysInfRecord& s, const SysPthRecord&, int) {
           const int v = byteField ? s.get(*byteField) : s.get(*longField);
           const int lo = std::min(u->Min(), u->Max()), hi = std::max(u->Min(), u->Max());
           if (textFirst) {
             // The box's change check names a number outside the arrows' range and empties the box, so that it is
             // entered anew before it can be applied.
             t->setText(QString::number(v));
             if (v >= lo && v <= hi) u->setValue(v);
           } else {
             // Set through the arrows alone, which hold it inside their range; the box follows them.
             u->setValue(std::clamp(v, lo, hi));
           }
         },
         [t, byteField, longField](SysInfRecord& s, SysPthRecord&) {
           bool ok = false;
           const int v = t->Text().trimmed().toInt(&ok);
           if (!ok) return;
           if (byteField)
             s.set(*byteField, quint8(v));
           else
             s.set(*longField, v);
         }});
    y_ += kRow + 60;
  }
  TextBox& text(const QString& caption, const QString& name, TextF field, int width, int maxLength, bool below = false) {
    label(caption, kLeft);
    if (below) y_ += kRow;
    auto& box = f_.add<TextBox>(name, &page_);
    box.setMaxLength(maxLength);
    box.Move(below ? kLeft + 240 : kColour, y_, width, 285);
    grow(box);
    TextBox* p = &box;
    f_.bindings_.push_back({[p, field](const SysInfRecord& s, const SysPthRecord&, int) { p->setText(s.get(field)); },
                            [p, field](SysInfRecord& s, SysPthRecord&) { s.set(field, p->Text()); }});
    y_ += kRow + 60;
    return box;
  }
  FlatScrollBar& slider(const QString& name, const QString& caption, const QString& low, const QString& high,
                        const QString& labelName, std::optional<LongF> lf, std::optional<ByteF> bf, int scale) {
    auto& cap = f_.add<Label>(labelName, &page_);
    cap.setCaption(caption);
    cap.setAutoSize(true);
    cap.Move(kLeft + 240, y_ + 30);
    auto& l = f_.add<Label>(sliderEnd(labelName, u'L'), &page_);
    l.setCaption(low);
    l.setAutoSize(true);
    l.Move(2400, y_ + 30);
    auto& bar = f_.add<FlatScrollBar>(name, &page_);
    bar.setOrientation(1);
    bar.setMin(1);
    bar.setMax(10);
    bar.setSmallChange(1);
    bar.setLargeChange(1);
    bar.Move(2700, y_, 3000, 270);
    auto& r = f_.add<Label>(sliderEnd(labelName, u'R'), &page_);
    r.setCaption(high);
    r.setAutoSize(true);
    r.Move(5800, y_ + 30);
    grow(r);
    FlatScrollBar* p = &bar;
    // A stored value the slider cannot show (a wheel step of 11 to 24 set in the scroll-mouse dialog): the slider
    // stands at its end, and the value is written back as it was stored until the user moves the slider.
    auto kept = std::make_shared<std::optional<int>>();
    bar.Change.connect([kept] { kept->reset(); });
    f_.bindings_.push_back({[p, lf, bf, scale, kept](const SysInfRecord& s, const SysPthRecord&, int) {
                              const int raw = lf ? s.get(*lf) : s.get(*bf);
                              const int v = scale > 1 ? Mod_Form::roundHalfEven(double(raw) / scale) : raw;
                              const int shown = std::clamp(v, p->Min(), p->Max());
                              p->setValue(shown);
                              kept->reset();
                              if (shown != v) *kept = raw;
                            },
                            [p, lf, bf, scale, kept](SysInfRecord& s, SysPthRecord&) {
                              const int value = kept->has_value() ? **kept : p->Value() * scale;
                              if (lf)
                                s.set(*lf, value);
                              else
                                s.set(*bf, quint8(value));
                            }});
    y_ += kRow + 60;
    return bar;
  }
  TextBox& folder(const QString& caption, const QString& name, Field<SysPthTag, FieldType::Text> field, int refIndex,
                  bool withDefault, bool hideOnDefaults) {
    label(caption, kLeft);
    y_ += kRow;
    auto& box = f_.add<TextBox>(name, &page_);
    box.setLocked(true);
    box.Move(kLeft + 240, y_, 5200, 285);
    auto& ref = f_.addElement<CommandButton>(QStringLiteral("FBt_StaRf"), refIndex, &page_);
    ref.setCaption(QStringLiteral("参照"));
    ref.setToolTipText(QStringLiteral("フォルダ指定ダイアログを表示します"));
    ref.Move(kLeft + 5520, y_, 720, 300);
    ref.Click.connect([form = &f_, refIndex] {
      Error_Dis_E(QStringLiteral("Frm_Option -> FBt_StaRf_Click"), [&] { form->FBt_StaRf_Click(refIndex); });
    });
    grow(ref);
    if (withDefault) {
      y_ += kRow + 60;
      auto& def = f_.add<CommandButton>(QStringLiteral("FBt_StaDf"), &page_);
      def.setCaption(QStringLiteral("規定値"));
      def.setToolTipText(QStringLiteral("定型文管理フォルダを規定値に戻します"));
      def.Move(kLeft + 5520, y_, 720, 300);
      def.Click.connect([form = &f_] {
        Error_Dis_E(QStringLiteral("Frm_Option -> FBt_StaDf_Click"), [&] { form->FBt_StaDf_Click(); });
      });
    }
    TextBox* p = &box;
    Frm_Option* form = &f_;
    f_.bindings_.push_back({[p, field, hideOnDefaults, form](const SysInfRecord&, const SysPthRecord& paths, int mode) {
                              if (hideOnDefaults && mode != 0) return;
                              p->setText(vb::Trim(QString(paths.raw(field)).replace(QChar(0), QChar(' '))));
                              if (hideOnDefaults) form->FVl_OrgFd = p->Text();
                            },
                            [p, field](SysInfRecord&, SysPthRecord& paths) { paths.set(field, p->Text()); }});
    y_ += kRow + 60;
    return box;
  }
  void add(const Heading& h) { heading(QString::fromUtf8(h.caption)); }
  void add(const Columns& c) {
    static const int xs[] = {kLeft, kColour, kEmph[0], kEmph[1], kEmph[2]};
    QStringList captions;
    for (const char* caption : c.captions) captions << QString::fromUtf8(caption);
    columns(captions, QList<int>(std::begin(xs), std::begin(xs) + captions.size()));
  }
  void add(const Check& c) { check(QLatin1String(c.name), c.index, QString::fromUtf8(c.caption), c.field, c.element); }
  void add(const Choice& c) {
    QStringList captions;
    for (const char* caption : c.captions) captions << QString::fromUtf8(caption);
    options(QString::fromUtf8(c.caption), QLatin1String(c.name), captions, c.indexes, c.values, c.byteField, c.longField, c.x);
  }
  void add(const Colour& c) {
    colour(QString::fromUtf8(c.caption), c.textColours, c.index, c.field, c.beside.empty() || !c.words.empty());
    if (c.beside.empty()) return;
    if (c.words.empty())
      emphasis(c.beside);
    else
      worded(c.beside, c.words, kLeft + 480);
    next();
  }
  void add(const Marks& m) {
    label(QString::fromUtf8(m.caption), kLeft);
    worded(m.beside, m.words, kColour);
    next();
  }
  void add(const Numeric& n) {
    numeric(QString::fromUtf8(n.caption), QLatin1String(n.text), QLatin1String(n.updown), QString::fromUtf8(n.range), n.lo, n.hi,
            n.step, n.maxLength, n.byteField, n.longField, QString::fromUtf8(n.message), QLatin1String(n.rangeName));
  }
  void add(const Text& t) {
    TextBox& box = text(QString::fromUtf8(t.caption), QLatin1String(t.name), t.field, t.width, t.maxLength, t.below);
    if (t.tag) box.setTag(QLatin1String(t.tag));
  }
  void add(const Folder& d) {
    folder(QString::fromUtf8(d.caption), QLatin1String(d.name), d.field, d.refIndex, d.withDefault, d.hideOnDefaults);
  }
  void add(const Track& d) {
    slider(QLatin1String(d.name), QString::fromUtf8(d.caption), QString::fromUtf8(d.low), QString::fromUtf8(d.high),
           QLatin1String(d.labelName), d.longField, d.byteField, d.scale);
  }
  void add(const Note& n) {
    label(QString::fromUtf8(n.caption), kLeft + 240);
    next();
  }
  void add(const Custom& c) { c(*this, page_); }

  void grow(Control& c) {
    right_ = std::max(right_, c.Left() + c.Width());
    bottomOf_ = std::max(bottomOf_, c.Top() + c.Height());
  }
  int contentBottom() const { return std::max(bottomOf_, y_); }

 private:
  Frm_Option& f_;
  Frame& page_;
  int y_ = 420;
  int right_ = 0;
  int bottomOf_ = 0;
};

// ---------------------------------------------------------------------------------------------------------------

Frm_Option::Frm_Option() : Form(QStringLiteral("Frm_Option")) {
  setBorderStyle(1);
  setMinButton(false);
  setMaxButton(false);
  setKeyPreview(true);
  auto& menu = add<ListBox>(QStringLiteral("FLx_Menu"));
  menu.Move(300, 300, 2925, 5490);
  menu.setBackColor(vbRGB(255, 255, 255));
  menu.Click.connect([this] { Error_Dis_E(QStringLiteral("Frm_Option -> FLx_Menu_Click"), [this] { FLx_Menu_Click(); }); });
  buildPages();

  auto& box = add<PictureBox>(QStringLiteral("FPc_CmdBt"));
  box.setBorderStyle(0);
  const std::pair<const char*, const char*> buttons[] = {
      {"FBt_Update", "設定(&S)"}, {"FBt_Cancel", "キャンセル"}, {"FBt_Default", "規定値(&D)"}};
  int x = 0;
  for (const auto& [name, caption] : buttons) {
    auto& b = add<CommandButton>(QString::fromLatin1(name), &box);
    b.setCaption(QString::fromUtf8(caption));
    b.Move(x, 0, 1200, 390);
    x += 1290;
  }
  box.Move(0, 0, x - 90, 390);
  find<CommandButton>(QStringLiteral("FBt_Cancel"))->setCancel(true);
  find<CommandButton>(QStringLiteral("FBt_Default"))->setToolTipText(QStringLiteral("全ての設定項目を規定値に戻します"));
  find<CommandButton>(QStringLiteral("FBt_Update"))->Click.connect([this] {
    Error_Dis_E(QStringLiteral("Frm_Option -> FBt_Update_Click"), [this] { FBt_Update_Click(); });
  });
  find<CommandButton>(QStringLiteral("FBt_Cancel"))->Click.connect([this] {
    Error_Dis_E(QStringLiteral("Frm_Option -> FBt_Cancel_Click"), [this] { FBt_Cancel_Click(); });
  });
  find<CommandButton>(QStringLiteral("FBt_Default"))->Click.connect([this] {
    Error_Dis_E(QStringLiteral("Frm_Option -> FBt_Default_Click"), [this] { FBt_Default_Click(); });
  });

  auto proc = [this](const char* name, std::function<void(int)> f, int args) {
    addProcedure(QString::fromLatin1(name), [f](const QVariantList& a) {
      f(a.isEmpty() ? 0 : a.first().toInt());
      return QVariant();
    }, args);
  };
  proc("FBt_Update_Click", [this](int) { FBt_Update_Click(); }, 0);
  proc("FBt_Cancel_Click", [this](int) { FBt_Cancel_Click(); }, 0);
  proc("FBt_Default_Click", [this](int) { FBt_Default_Click(); }, 0);
  proc("FBt_StaDf_Click", [this](int) { FBt_StaDf_Click(); }, 0);
  proc("FBt_Font_Click", [this](int i) { FBt_Font_Click(i); }, 1);
  proc("FBt_StaRf_Click", [this](int i) { FBt_StaRf_Click(i); }, 1);

  Load.connect([this] { Error_Dis_E(QStringLiteral("Frm_Option -> Form_Load"), [this] { Form_Load(); }); });
  Activate.connect([this] {
    Error_Dis_E(QStringLiteral("Frm_Option -> Form_Activate"), [this] {
      frm::tryStep([this] { find<ListBox>(QStringLiteral("FLx_Menu"))->SetFocus(); });
      Mod_Entry::Set_Cmd_Img(this);
    });
  });
  Resize.connect([this] { Refresh(); });
  KeyUp.connect([this](int& k, int s) { Error_Dis_E(QStringLiteral("Frm_Option -> Form_KeyUp"), [&] { Form_KeyUp(k, s); }); });
  Unload.connect([this](int&) { Error_Dis_E(QStringLiteral("Frm_Option -> Form_Unload"), [this] { Form_Unload(); }); });
}

Frm_Option::~Frm_Option() = default;

void Frm_Option::buildPages() {
  using Custom = PageBuilder::Custom;
  const Box none;
  const std::vector<const char*> shown = {"対象", "表示色", "太字", "斜体", "下線"};
  const std::vector<const char*> boldItalicUnderline = {"太字", "斜体", "下線"};
  const std::vector<const char*> marks = {"斜体", "下線", "取消線"};
  const std::vector<const char*> background = {"対象", "背景色", "グリッド"};
  const std::vector<const char*> scope = {"プロシージャ", "モジュール", "プロジェクト", "直前の範囲"};

  struct Page {
    const char* title;
    std::vector<PageBuilder::Row> rows;
    std::optional<QSize> size = {};  // fixed instead of what the rows take
  };
  const std::vector<Page> pages = {
      {" 全般/1 ",
       {Custom([this](PageBuilder& b, Frame& pg) {
          b.colour(QStringLiteral("ウィンドウの背景色"), true, 0, SI::WinBC, false);
          auto& standard = add<CheckBox>(QStringLiteral("FCk_WinBC"), &pg);
          standard.setCaption(QStringLiteral("Windows標準"));
          standard.Move(kColour + 900, b.bottom(), 1800, 270);
          CheckBox* standardP = &standard;
          bindings_.push_back({[standardP](const SysInfRecord& s, const SysPthRecord&, int) {
                                 standardP->setValue(s.get(SI::WinBC) == buttonFace() ? 1 : 0);
                               },
                               [](SysInfRecord&, SysPthRecord&) {}});
          standard.Click.connect([this] {
            Error_Dis_E(QStringLiteral("Frm_Option -> FCk_WinBC_Click"), [this] {
              auto* sample = find<Label>(QStringLiteral("FLb_FntCl"), 0);
              if (loading_ || find<CheckBox>(QStringLiteral("FCk_WinBC"))->Value() != 1 || sample->BackColor() == buttonFace()) return;
              sample->setBackColor(buttonFace());
              windowColourNotice();
            });
          });
          b.next();
        }),
        Check{"FCk_WinDs", 1, "Vyxウィンドウのメニューバーを表示する", SI::WinDs1},
        Check{"FCk_WinSz", -1, "起動時にコード・デザイナウィンドウを最大化する", SI::WinSz},
        Check{"FCk_SelWd", -1, "キャレット位置の対象文字列を選択する", SI::SelWd},
        Check{"FCk_BokMk", -1, "キャレット位置にブックマークを設定する", SI::BokMk},
        Check{"FCk_EndWd", -1, "コード入力支援を有効にする", SI::EndWd},
        Check{"FCk_AutVS", -1, "ビュー、履歴リストのアイテムをマウス移動で選択する", SI::AutVS},
        Check{"FCk_VDsCm", -1, "ビュー、履歴リストにプロシージャコメントを表示する", SI::VDsCm},
        Check{"FCk_TlTip", -1, "リストビューアイテムのツールチップテキストを表示する", SI::TlTip},
        Check{"FCk_SelCt", -1, "コードに関連するコントロールを選択する", SI::SelCt},
        Check{"FCk_DTask", -1, "タスクバーにツールウィンドウを表示する", SI::DTask},
        Check{"FCk_OpWin", -1, "周辺ウィンドウの表示を自動調整する", SI::OpWin},
        Check{"FCk_WinDs", 0, "複数の機能ウィンドウを同時に表示する", SI::WinDs0},
        Check{"FCk_JmpHs", -1, "初回の解析時に前回の変更位置を表示する", SI::JmpHs},
        Heading{"コードリストの行番号表示種別"},
        Choice{"", "FOp_DspLN", {"絶対行番号", "相対行番号", "表示しない"}, {0, 1, 2}, {0, 1, 2}, SI::WinDs0, SI::DspLN, kLeft + 240}}},
      {" コメント取得基準/2 ",
       {Heading{"コメント取得キーワード"},
        Text{"モジュール", "FTx_ModCC", SI::ModCC, 3600, 0, false, "X"},
        Text{"プロシージャ", "FTx_MemCC", SI::MemCC, 3600, 0, false, "X"},
        Check{"FCk_WrdCD", -1, "取得キーワードは表示しない", SI::WrdCD},
        Text{"次の文字は取得判定・表示に含めない", "FTx_DelCH", SI::DelCH, 3600, 0, true, "X"},
        Text{"イベントプロシージャ判定用プリフィックス", "FTx_EvtPx", SI::EvtPx, 1800, 10, true}}},
      {" フォント指定/3 ",
       {Custom([this](PageBuilder&, Frame& pg) {
          const char* captions[] = {" プロシージャ、コントロール、変数定義リスト ", " 参照ツリー ", " コード、検索結果 "};
          const FontF fields[] = {SI::LstFnt, SI::TreFnt, SI::CodFnt};
          for (int i = 0; i < 3; ++i) {
            auto& fr = add<Frame>(QStringLiteral("FFr_Font%1").arg(i), &pg);
            fr.setCaption(QString::fromUtf8(captions[i]));
            fr.Move(kLeft, 420 + i * 1320, 6000, 1140);
            auto& sample = addElement<Label>(QStringLiteral("FLb_Font"), i, &fr);
            sample.setAutoSize(true);
            sample.setTag(QStringLiteral("NR"));
            sample.Move(300, 420);
            sample.Click.connect([this, i] { Error_Dis_E(QStringLiteral("Frm_Option -> FLb_Font_Click"), [&] { FBt_Font_Click(i); }); });
            auto& change = addElement<CommandButton>(QStringLiteral("FBt_Font"), i, &fr);
            change.setCaption(QStringLiteral("変更"));
            change.Move(4800, 390, 900, 330);
            change.Click.connect([this, i] { Error_Dis_E(QStringLiteral("Frm_Option -> FBt_Font_Click"), [&] { FBt_Font_Click(i); }); });
            const FontF field = fields[i];
            bindings_.push_back({[this, i, field](const SysInfRecord& s, const SysPthRecord&, int) {
                                   const FontVal v = s.get(field);
                                   setSampleFont(i, vb::Trim(v.name), v.size);
                                 },
                                 [this, i, field](SysInfRecord& s, SysPthRecord&) {
                                   s.set(field, FontVal{fontNames_[i].left(12), float(int(fontSizes_[i] + 0.25))});
                                 }});
          }
        })},
       QSize(6600, 420 + 3 * 1320 + 300)},
      {" 共通の表示色/4 ",
       {Columns{shown},
        Colour{"モジュール名", true, 2, SI::ClrMdl, {box("FCk_Bold", 2, SI::BldMdl), box("FCk_Itric", 2, SI::ItlMdl), box("FCk_Bold", 12, SI::UdlMdl)}},
        Colour{"プロシージャ名", true, 3, SI::ClrPrc, {box("FCk_Bold", 3, SI::BldPrc), box("FCk_Itric", 3, SI::ItlPrc), box("FCk_Bold", 13, SI::UdlPrc)}},
        Colour{"キーワード", true, 7, SI::ClrKwd, {box("FCk_Bold", 7, SI::BldKwd), box("FCk_Itric", 7, SI::ItlKwd), none}},
        Colour{"コメント", true, 8, SI::ClrCmt, {box("FCk_Bold", 14, SI::BldCmt), box("FCk_Itric", 14, SI::ItlCmt), none}},
        Colour{"強調コメント　①", true, 28, SI::ClrCm1, {box("FCk_Bold", 16, SI::BldCm1), box("FCk_Itric", 1, SI::ItlCm1), box("FCk_Bold", 19, SI::UdlCm1)}},
        Colour{"　〃　　　　②", true, 29, SI::ClrCm2, {box("FCk_Bold", 17, SI::BldCm2), box("FCk_Itric", 4, SI::ItlCm2), box("FCk_Bold", 20, SI::UdlCm2)}},
        Colour{"条件分岐 (If､Select)", true, 11, SI::ClrIf, {box("FCk_Bold", 8, SI::BldIf), box("FCk_Itric", 8, SI::ItlIf), none}},
        Colour{"繰返し (For､Do､While)", true, 12, SI::ClrLop, {box("FCk_Bold", 9, SI::BldLop), box("FCk_Itric", 9, SI::ItlLop), none}},
        Colour{"修飾 (With)", true, 13, SI::ClrWth, {box("FCk_Bold", 10, SI::BldWth), box("FCk_Itric", 10, SI::ItlWth), none}},
        Colour{"エラー､分岐 (On､GoTo)", true, 14, SI::ClrErr, {box("FCk_Bold", 11, SI::BldErr), box("FCk_Itric", 11, SI::ItlErr), none}},
        Colour{"行番号", true, 27, SI::ClrLNo, {box("FCk_Bold", 15, SI::BldLNo), box("FCk_Itric", 0, SI::ItlLNo), none}},
        Colour{"その他の語、文字列", true, 6, SI::ClrOth, {none, none, none}},
        Colour{"その他のリスト項目", true, 22, SI::ClrLst, {none, none, none}},
        Colour{"モジュール境界線", true, 1, SI::ClrBnd, {none, none, none}},
        Custom([this](PageBuilder& b, Frame& pg) {
          b.label(QStringLiteral("└→文字"), kLeft + 240);
          auto& sl = add<TextBox>(QStringLiteral("FTx_SLChr"), &pg);
          sl.setMaxLength(1);
          sl.setAlignment(2);
          sl.Move(kLeft + 1200, b.bottom(), 450, 285);
          TextBox* slp = &sl;
          bindings_.push_back({[slp](const SysInfRecord& s, const SysPthRecord&, int) { slp->setText(s.get(SI::SLChr)); },
                               [slp](SysInfRecord& s, SysPthRecord&) { s.set(SI::SLChr, slp->Text()); }});
          // The separator character shows in the boundary colour.
          bindings_.push_back({[slp](const SysInfRecord& s, const SysPthRecord&, int) { slp->setForeColor(s.get(SI::ClrBnd)); },
                               [](SysInfRecord&, SysPthRecord&) {}});
          b.next();
        }),
        Numeric{"　　桁数", "FTx_SLlen", "FUp_SLLen", "", 0, 200, 10, 3, std::nullopt, SI::SLlen, "分割線文字数"}}},
      {" プロジェクト構成/5 ",
       {Heading{"フォームデザイン"},
        Columns{background},
        Colour{"モジュール一覧", false, 0, SI::BkcMdl, {grid("FCk_FMGLn", SI::FMGLn)}},
        Colour{"プロシージャ一覧", false, 1, SI::BkcMem}}},
      {" プロシージャ参照関係/6 ",
       {Check{"FCk_DspEP", -1, "エラー処理部のプロシージャは表示しない", SI::DspEP},
        Colour{"呼出・参照プロシージャの表示色・強調", true, 4, SI::ClrRef,
               {box("FCk_RePBd", 1, SI::BldRef), box("FCk_RePBd", 2, SI::ItlRef), box("FCk_RePBd", 0, SI::UdlRef)},
               boldItalicUnderline},
        Colour{"呼出・参照元プロシージャの背景色", true, 5, SI::BkcRFr},
        Colour{"呼出・参照先プロシージャの背景色", true, 26, SI::BkcRTo},
        Colour{"選択プロシージャの背景色", true, 10, SI::BkcRSl},
        Colour{"詳細ビューの背景色", false, 6, SI::BkcCDt},
        Check{"FCk_DspCm", 0, "詳細ビューにモジュールおよびプロシージャのコメントを表示する", SI::DspCm0}}},
      {" 情報検索/7 ",
       {Check{"FOp_ScOpt", 0, "コードウィンドウで文字列が選択されたとき検索を自動実行する", SI::ScOpt0},
        Check{"FOp_ScOpt", 1, "検索条件が変更されたとき自動で再検索する", SI::ScOpt1},
        Check{"FOp_ScOpt", 2, "検索結果リストをモジュール・プロシージャ名順に表示する", SI::ScOpt2},
        Check{"FOp_ScOpt", 5, "カレントモジュール・プロシージャをリストの先頭に表示する", SI::ScOpt5},
        Check{"FOp_ScOpt", 7, "要素(変数・プロシージャ)の宣言部をリストの先頭に表示する", SI::ScOpt7},
        Check{"FCk_ParHt", -1, "検索文字が半角１桁のときは完全一致で判定する", SI::ParHt},
        Heading{"文字列選択による自動実行時の検索対象範囲"},
        Choice{"変数、プロシージャ、コントロール名", "FOp_SrcSN", {"自動設定", "直前の範囲"}, {0, 1}, {0, 1}, SI::SrcSN},
        Choice{"その他(キワード､プロパティ名等)", "FOp_SrcSE", {"プロシージャ", "直前の範囲"}, {0, 1}, {0, 1}, SI::SrcSE},
        Heading{"文字列以外の情報検索時の検索対象範囲"},
        Choice{"", "FOp_AScSc", scope, {0, 1, 2, 3}, {0, 1, 2, 3}, SI::AScSc, {}, kLeft + 240},
        Colour{"対象文字列の表示色・強調", true, 15, SI::ClrSrc,
               {box("FCk_SrcBd", 1, SI::SrcBd, 1), box("FCk_SrcBd", 2, SI::SrcBd, 2), box("FCk_SrcBd", 0, SI::SrcBd, 0)},
               boldItalicUnderline},
        Numeric{"警告メッセージ表示行数", "FTx_SCMax", "FUp_SCMax", "50～2000", 50, 2000, 50, 4, std::nullopt, SI::SCMax,
                "警告メッセージ表示件数", "FLb_WSMax"},
        Numeric{"検索結果表示ビュー数", "FTx_ViwCn0", "FUp_ViwCn0", "3 ～ 30", 3, 30, 1, 3, SI::ViwCn0, std::nullopt,
                "検索結果表示ビュー数"},
        Heading{"フォームデザイン"},
        Colour{"検索結果リストの背景色", false, 7, SI::BkcSrc},
        Check{"FCk_DspCm", 1, "モジュールおよびプロシージャのコメントを表示する", SI::DspCm1}}},
      {" 制御文表示/8 ",
       {Choice{"既定の表示対象文", "FOp_DspSt", {"制御文", "呼出文", "コメント文"}, {0, 1, 2}, {0, 1, 2}, SI::DspSt},
        Check{"FCk_StOpt", 0, "On ErrorおよびGoTo文を表示対象とする", SI::StOpt0},
        Check{"FCk_StOpt", 1, "ディレクティブ文を表示対象とする", SI::StOpt1},
        Check{"FCk_StOpt", 2, "空白行を表示対象とする", SI::StOpt2},
        Check{"FCk_CDOpt", 0, "表示条件変更時に自動表示", SI::CDOpt},
        Check{"FCk_RevDS", -1, "整形処理の対象に変数・定数の宣言文を含める", SI::RevDS},
        Check{"FCk_SelOt", -1, "選択対象外コードの表示を規定とする", SI::SelOt},
        Check{"FCk_RCmDs", -1, "先頭の呼出プロシージャコメントのみを表示する", SI::RCmDs},
        Colour{"選択要素表示色・強調", true, 16, SI::ClrSel,
               {box("FCk_CtlBd", 1, SI::CtlBd, 1), box("FCk_CtlBd", 2, SI::CtlBd, 2), box("FCk_CtlBd", 0, SI::CtlBd, 0)},
               boldItalicUnderline},
        Colour{"呼出プロシージャ表示色・強調", true, 19, SI::ClrCal,
               {box("FCk_RefBd", 1, SI::RefBd, 1), box("FCk_RefBd", 2, SI::RefBd, 2), box("FCk_RefBd", 0, SI::RefBd, 0)},
               boldItalicUnderline},
        Colour{"　　〃　　コメント表示色・強調", true, 31, SI::ClrCCm, {box("FCk_RefBd", 4, SI::CCmBd), box("FCk_RefBd", 3, SI::CCmIt)},
               boldItalicUnderline},
        Colour{"インデント線色", true, 9, SI::ClrIdt},
        Numeric{"インデント間隔", "FTx_IdtCn", "FUp_IdtCn", "2 ～ 8", 2, 8, 2, 2, SI::IdtCn, std::nullopt, "インデント数"},
        Numeric{"制御文表示ビュー数", "FTx_ViwCn1", "FUp_ViwCn1", "3 ～ 30", 3, 30, 1, 3, SI::ViwCn1, std::nullopt, "制御文表示ビュー数"},
        Heading{"フォームデザイン"},
        Colour{"制御文リストの背景色", false, 8, SI::BkcCtl}}},
      {" 変更・選択プロシージャ履歴/9 ",
       {Numeric{"リスト選択の開始文字(バイト)数", "FTx_AutSL1", "FUp_AutSL1", "1～8", 1, 8, 1, 3, SI::AutSL1, std::nullopt,
                "変更リスト選択開始文字数"},
        Check{"FOp_DspHs", -1, "変更履歴登録メッセージを表示する", SI::DspHs},
        Heading{"フォームデザイン"},
        Columns{background},
        Colour{"プロシージャ一覧", false, 11, SI::BkcMov, {grid("FCk_HGLin", SI::HGLin)}},
        Colour{"　〃　（選択時）", false, 15, SI::BkcMSl}}},
      {" コントロール情報/10 ",
       {Custom([](PageBuilder& b, Frame&) {
          b.colour(QStringLiteral("コントロール名の表示色"), true, 20, SI::ClrCtl, false);
          b.check(QStringLiteral("FCk_Bold"), 0, QStringLiteral("太字"), SI::BldCtl, 0, kEmph[0], false);
          b.next();
        }),
        Heading{"フォームデザイン"},
        Columns{background},
        Colour{"コントロール一覧", false, 4, SI::BkcCtI, {grid("FCk_MGLin", SI::MGLin)}},
        Colour{"イベント情報リスト", false, 5, SI::BkcEvt}}},
      {" 変数・定数定義情報/11 ",
       {Numeric{"リスト選択の開始文字(バイト)数", "FTx_AutSL0", "FUp_AutSL0", "1～8", 1, 8, 1, 3, SI::AutSL0, std::nullopt,
                "変数リスト選択開始文字数"},
        Heading{"変数・定数の有効範囲別の表示色"},
        Columns{{"対象", "文字色", "太字"}},
        Colour{"カレントプロシージャ内の変数・定数", true, 21, SI::ClrVPr, {box("FCk_Bold", 1, SI::BldVPr), none, none}},
        Colour{"カレントモジュール内の変数・定数", true, 23, SI::ClrVMd, {box("FCk_Bold", 4, SI::BldVMd), none, none}},
        Colour{"他モジュールのグローバル変数・定数", true, 24, SI::ClrVGl, {box("FCk_Bold", 5, SI::BldVGl), none, none}},
        Colour{"引数", true, 25, SI::ClrVAr, {box("FCk_Bold", 6, SI::BldVAr), none, none}},
        Heading{"フォームデザイン"},
        Columns{background},
        Colour{"変数・定数情報一覧", false, 12, SI::BkcVal, {grid("FCk_VGLin", SI::VGLin)}},
        Colour{"　〃　（選択時）", false, 14, SI::BkcVSl},
        Colour{"詳細情報リスト", false, 13, SI::BkcVDt}}},
      {" コード差分表示/12 ",
       {Numeric{"連続する追加、削除行の最大表示行数", "FTx_DspAD", "FUp_DspAD", "0 ～ 100", 0, 100, 10, 3, std::nullopt, SI::DspAD,
                "追加、削除行最大表示行数"},
        Numeric{"警告メッセージ表示行数", "FTx_DfMax", "FUp_DfMax", "100 ～ 2000", 100, 2000, 100, 4, std::nullopt, SI::DfMax,
                "警告メッセージ表示件数"},
        Colour{"差異識別子の表示色・強調", true, 18, SI::ClrSMk,
               {box("FCk_SMkBd", 0, SI::SMkBd, 0), box("FCk_SMkBd", 1, SI::SMkBd, 1), box("FCk_SMkBd", 2, SI::SMkBd, 2)},
               boldItalicUnderline},
        Colour{"変更コード区分線の色・強調", true, 17, SI::ClrSLn,
               {box("FCk_SLnBd", 0, SI::SLnBd, 0), box("FCk_SLnBd", 1, SI::SLnBd, 1), box("FCk_SLnBd", 2, SI::SLnBd, 2)},
               boldItalicUnderline},
        Marks{"変更コードの強調", {box("FCk_CodIt", 0, SI::CodIt, 0), box("FCk_CodUl", 0, SI::CodUl, 0), box("FCk_CodEl", 0, SI::CodEl, 0)}, marks},
        Marks{"変更前コードの強調", {box("FCk_CodIt", 1, SI::CodIt, 1), box("FCk_CodUl", 1, SI::CodUl, 1), box("FCk_CodEl", 1, SI::CodEl, 1)}, marks},
        Marks{"追加コードの強調", {box("FCk_CodIt", 2, SI::CodIt, 2), box("FCk_CodUl", 2, SI::CodUl, 2), box("FCk_CodEl", 2, SI::CodEl, 2)}, marks},
        Marks{"削除コードの強調", {box("FCk_CodIt", 3, SI::CodIt, 3), box("FCk_CodUl", 3, SI::CodUl, 3), box("FCk_CodEl", 3, SI::CodEl, 3)}, marks},
        // The strike-through of changed and added code carries its field unchanged: the box is not shown.
        Custom([this](PageBuilder&, Frame&) {
          for (int k : {0, 2}) find<CheckBox>(QStringLiteral("FCk_CodEl"), k)->setVisible(false);
        }),
        Heading{"フォームデザイン"},
        Colour{"コード差異リストの背景色", false, 16, SI::BkcDif},
        Check{"FCk_DspCm", 2, "モジュールおよびプロシージャのコメントを表示する", SI::DspCm2},
        Check{"FCk_DspDT", -1, "プロシージャの最終変更日時を表示する", SI::DspDT},
        Heading{"解析精度調整オプション"},
        Numeric{"一致判定行数", "FTx_DfOpt0", "FUp_DfOpt0", "1～10", 1, 10, 1, 3, SI::DfOpt0, std::nullopt, "一致判定行数"},
        Numeric{"一致判定文字数", "FTx_DfOpt1", "FUp_DfOpt1", "1～20", 1, 20, 1, 3, SI::DfOpt1, std::nullopt, "一致判定文字数"},
        Numeric{"一致判定文字数", "FTx_DfOpt2", "FUp_DfOpt2", "1～5", 1, 5, 1, 3, SI::DfOpt2, std::nullopt, "一致行解析数"}}},
      {" 定型文挿入/13 ",
       {Heading{"フォームデザイン"},
        Columns{background},
        Colour{"定型文一覧", false, 2, SI::BkcSta, {grid("FCk_TGLin", SI::TGLin)}},
        Colour{"定型文リスト", false, 9, SI::BkcStT},
        Folder{"定型文管理フォルダ", "FTx_StaFL", SP::StaFdr, 0, true, true}}},
      {" エクスポート・インポート/14 ",
       {Heading{"フォームデザイン"},
        Columns{background},
        Colour{"エクスポート情報リスト", false, 3, SI::BkcExp, {grid("FCk_IGLin", SI::IGLin)}},
        Colour{"対象コードリスト", false, 10, SI::BkcExC}}},
      {" クリップボード設定/15 ",
       {Heading{"リスト部"},
        Choice{"区切り文字", "FOp_SepCh", {"タブ", "カンマ"}, {0, 1}, {0, 1}, SI::SepCh},
        Note{"項目区切りテキスト形式でコピーされます。"},
        Heading{"ツリー、テキスト部"},
        Choice{"コピー形式", "FOp_CCpSc", {"リッチテキスト", "テキスト"}, {1, 0}, {1, 0}, SI::CCpSc},
        Check{"FCk_CClMs", -1, "コピー後にメッセージを表示する", SI::CClMs},
        Folder{"Excel､Wordインストールフォルダ", "FTx_OffPt", SP::OfcFdr, 1, false, false}}},
      {" マウス操作/16 ",
       {Check{"FCk_WScrl", -1, "マウスホイール操作にあわせコードウィンドウをスクロールする", SI::WScrl},
        Track{"FSl_WMove", "(移動量)", "小", "大", "FLb_WMove", std::nullopt, SI::WMove, 1},
        Check{"FCk_DspGd", -1, "マウスカーソル位置の単語の関連ガイドを表示する", SI::DspGd},
        Track{"FSl_DTime", "(表示間隔)", "短", "長", "FLb_DTime", SI::DTime, std::nullopt, 200},
        Heading{"マウスカーソル移動によるフォーカス移行のタイミング"},
        Track{"FSl_FTime", "(移行間隔)", "短", "長", "FLb_FTime", SI::FTime, std::nullopt, 1},
        Choice{"コードスクロールバー表示位置", "FOp_ScrBr", {"左端に表示", "右端に表示", "表示しない"}, {0, 1, 2}, {1, 2, 0}, SI::ScrBr},
        // A slider and its captions are enabled while the check box above them is on.
        Custom([this](PageBuilder&, Frame&) {
          auto follow = [this](const QString& check, const QString& slider, const QString& labels) {
            const bool on = find<CheckBox>(check)->Value() == 1;
            find<Control>(slider)->setEnabled(on);
            for (const QString& label : {labels, sliderEnd(labels, u'L'), sliderEnd(labels, u'R')}) find<Control>(label)->setEnabled(on);
          };
          const std::pair<const char*, const char*> pairs[] = {{"FCk_WScrl", "WMove"}, {"FCk_DspGd", "DTime"}};
          for (const auto& [check, what] : pairs) {
            const QString box = QLatin1String(check), slider = QStringLiteral("FSl_") + QLatin1String(what),
                          labels = QStringLiteral("FLb_") + QLatin1String(what);
            find<CheckBox>(box)->Click.connect([follow, box, slider, labels] { follow(box, slider, labels); });
          }
          // After the sliders are loaded their enabled state follows the check boxes.
          bindings_.push_back({[follow](const SysInfRecord&, const SysPthRecord&, int) {
                                 follow(QStringLiteral("FCk_WScrl"), QStringLiteral("FSl_WMove"), QStringLiteral("FLb_WMove"));
                                 follow(QStringLiteral("FCk_DspGd"), QStringLiteral("FSl_DTime"), QStringLiteral("FLb_DTime"));
                               },
                               [](SysInfRecord&, SysPthRecord&) {}});
        })}},
  };

  for (int n = 1; n <= int(pages.size()); ++n) {
    auto& page = addElement<Frame>(QStringLiteral("FFr_Option"), n);
    page.setCaption(QString::fromUtf8(pages[size_t(n - 1)].title));
    pages_.push_back(&page);
  }
  for (size_t n = 0; n < pages.size(); ++n) {
    Frame& pg = *pages_[n];
    PageBuilder b(*this, pg);
    for (const PageBuilder::Row& r : pages[n].rows) b.row(r);
    if (const auto& size = pages[n].size)
      pg.Move(3450, 420, size->width(), size->height());
    else
      pg.Move(3450, 420, std::max(b.right() + 300, 6600), b.contentBottom() + 300);
    pageSize_ = pageSize_.expandedTo(QSize(pg.Width(), pg.Height()));
  }
}

// The option buttons of the captioned rows of a page stand in one column: at their place, or right of the widest of
// the page's row captions in the font the window has now, so that every caption shows whole.
void Frm_Option::fitRowChoices() {
  constexpr int kGap = 120;
  std::map<const Frame*, int> column;
  for (const RowChoice& r : rowChoices_) {
    const int x = std::max(r.group->Left(), r.caption->Left() + r.caption->Width() + kGap);
    auto [it, added] = column.try_emplace(r.page, x);
    if (!added) it->second = std::max(it->second, x);
  }
  for (const RowChoice& r : rowChoices_) {
    r.group->setLeft(column[r.page]);
    pageSize_.setWidth(std::max(pageSize_.width(), r.group->Left() + r.group->Width() + 300));
  }
}

void Frm_Option::setSampleFont(int index, const QString& name, double size, bool bold, bool italic, bool underline,
                               bool strike) {
  auto* sample = find<Label>(QStringLiteral("FLb_Font"), index);
  fontNames_[index] = name;
  fontSizes_[index] = size;
  sample->Font().setName(name);
  sample->Font().setSize(size > 0 ? size : 9);
  sample->Font().setBold(bold);
  sample->Font().setItalic(italic);
  sample->Font().setUnderline(underline);
  sample->Font().setStrikethrough(strike);
  sample->setCaption(name + QStringLiteral("  (") + QString::number(int(size + 0.25)) + QStringLiteral("pt)"));
  if (auto* frame = dynamic_cast<Frame*>(sample->Container())) sample->setTop((frame->Height() - sample->Height()) / 2 + 90);
}

void Frm_Option::Set_Opt_Val(int mode, const SysInfRecord& sys, const SysPthRecord& paths) {
  VB_PLACE("Frm_Option -> Set_Opt_Val");
  for (const Binding& b : bindings_) b.load(sys, paths, mode);
}

void Frm_Option::storeControls(SysInfRecord& sys, SysPthRecord& paths) const {
  for (const Binding& b : bindings_) b.store(sys, paths);
}

void Frm_Option::Form_Load() {
  Mod_Main::MMn_DlgFg = true;
  win32::SetWindowLong(hWnd(), win32::GWL_HWNDPARENT, Mod_Main::MMn_VBIWH);
  setCaption(QStringLiteral(" ") + Mod_Main::MMn_ProNm + QStringLiteral(" - オプション設定"));
  Mod_Entry::Set_Chk_Col(*this, wrappers_);
  for (Control* c : Controls.all())
    if (auto* l = dynamic_cast<Label*>(c); l && l->Caption().contains(QLatin1Char('|')))
      l->setCaption(l->Caption().replace(QLatin1Char('|'), QLatin1Char('\n')));
  fitRowChoices();
  auto* menu = find<ListBox>(QStringLiteral("FLx_Menu"));
  const int W = pageSize_.width(), H = pageSize_.height();
  Frame* first = pages_.front();
  for (Frame* page : pages_) {
    page->Move(first->Left(), first->Top(), W, H);
    page->setVisible(false);
    const QString title = page->Caption().section(QLatin1Char('/'), 0, 0) + QLatin1Char(' ');
    page->setCaption(title);
    menu->AddItem(QLatin1Char(' ') + title);
    page->ZOrder(0);
    Mod_Entry::Set_Frame(*page);
  }
  const int borderW = Width() - ScaleWidth();
  Move(Left(), Top(), first->Left() + W + 20 * int(Frm_Shared::MMn_TwpPX) + borderW,
       first->Top() + H + 80 * int(Frm_Shared::MMn_TwpPY) + 240);
  auto* box = find<PictureBox>(QStringLiteral("FPc_CmdBt"));
  box->Move(first->Left() + W - box->Width(), first->Top() + H + 14 * int(Frm_Shared::MMn_TwpPX));
  menu->setListIndex(0);
  Mod_Form::Mov_Frm_Ctr(hWnd(), Mod_Main::MMn_VBIWH);
  loading_ = true;
  Set_Opt_Val(0, Mod_SysInf::SysInf, Mod_SysInf::SysPth);
  loading_ = false;
}

void Frm_Option::Form_Unload() {
  Mod_Main::MMn_DlgFg = false;
  wrappers_.clear();
  Srv_Links::call(Frm_Links::Set_Drw_Inf);
}

void Frm_Option::Form_KeyUp(int& keyCode, int shift) {
  if (shift != 4 && shift != 2) return;
  if (keyCode == 83)
    FBt_Update_Click();
  else if (keyCode == 68)
    FBt_Default_Click();
}

int Frm_Option::currentPage() const {
  for (size_t i = 0; i < pages_.size(); ++i)
    if (pages_[i]->Visible()) return int(i) + 1;
  return 0;
}

void Frm_Option::FLx_Menu_Click() {
  const int selected = find<ListBox>(QStringLiteral("FLx_Menu"))->ListIndex();
  for (size_t n = 0; n < pages_.size(); ++n) {
    pages_[n]->setEnabled(true);
    pages_[n]->setVisible(int(n) == selected);
  }
  Mod_Entry::Set_Cmd_Img(this);
}

void Frm_Option::windowColourNotice() { Srv_Dsp_Msg(kNotice, 4, 0, 0, Name()); }

void Frm_Option::colourPicked(Label& sample, bool textColours, int index) {
  if (Frm_Shared::MPs_RBtFg) return;
  std::array<win32::COLORREF, 16> custom;
  for (int i = 0; i < 16; ++i) custom[size_t(i)] = win32::COLORREF(Mod_SysInf::SysInf.get(SI::CusClr, i));
  const qint64 chosen = Mod_ApiDf::Get_Color(hWnd(), sample.BackColor(), custom);
  // The custom colours the user defined are kept at once, whether or not the options are applied.
  for (int i = 0; i < 16; ++i) Mod_SysInf::SysInf.set(SI::CusClr, qint32(custom[size_t(i)]), i);
  if (chosen < 0) return;
  if (textColours && chosen == sample.BackColor()) return;
  sample.setBackColor(chosen);
  if (textColours && index == 0) {
    find<CheckBox>(QStringLiteral("FCk_WinBC"))->setValue(chosen == buttonFace() ? 1 : 0);
    windowColourNotice();
  }
  if (textColours && index == 1) find<TextBox>(QStringLiteral("FTx_SLChr"))->setForeColor(chosen);
}

void Frm_Option::FLb_FntCl_Click(int index) {
  if (auto* s = find<Label>(QStringLiteral("FLb_FntCl"), index)) colourPicked(*s, true, index);
}

void Frm_Option::FLb_FBClr_Click(int index) {
  if (auto* s = find<Label>(QStringLiteral("FLb_FBClr"), index)) colourPicked(*s, false, index);
}

void Frm_Option::FBt_Font_Click(int index) {
  auto* button = find<CommandButton>(QStringLiteral("FBt_Font"), index);
  auto* sample = find<Label>(QStringLiteral("FLb_Font"), index);
  if (!button || !sample) return;
  button->setEnabled(false);
  Mod_ApiDf::FntInf font;
  font.Name = fontNames_[index];
  font.Size = int(std::lround(fontSizes_[index]));
  font.Bold = sample->Font().Bold();
  font.Italic = sample->Font().Italic();
  font.Underline = sample->Font().Underline();
  font.Strikethrough = sample->Font().Strikethrough();
  if (Mod_ApiDf::Sel_Fnt_Inf(font, true, 16))
    setSampleFont(index, font.Name, font.Size, font.Bold, font.Italic, font.Underline, font.Strikethrough);
  button->setEnabled(true);
  Mod_Entry::Set_Cmd_Img(this);
}

void Frm_Option::FBt_StaRf_Click(int index) {
  const QString prompt = QStringLiteral("参照対象 = ") +
                         (index == 0 ? QStringLiteral("[ 定型文管理フォルダ ]") : QStringLiteral("[ Excel､Wordインストールフォルダ ]"));
  QString path = Mod_ApiDf::Get_Folder(this, prompt, 0, false);
  if (path.isEmpty()) return;
  if (!path.endsWith(QLatin1Char('/'))) path += QLatin1Char('/');
  find<TextBox>(index == 0 ? QStringLiteral("FTx_StaFL") : QStringLiteral("FTx_OffPt"))->setText(path);
}

void Frm_Option::FBt_StaDf_Click() {
  find<TextBox>(QStringLiteral("FTx_StaFL"))->setText(Mod_Main::MMn_DatFd + QLatin1Char('/'));
}

void Frm_Option::Chk_UPB_Txt(UpDown& updown, const QString& name) {
  VB_PLACE("Frm_Option -> Chk_UPB_Txt");
  auto* box = dynamic_cast<TextBox*>(updown.BuddyControl());
  if (!box) return;
  bool ok = false;
  const double v = box->Text().trimmed().toDouble(&ok);
  if (!ok) {
    if (!box->Text().isEmpty()) box->setText(QString());
    return;
  }
  if (v >= std::min(updown.Min(), updown.Max()) && v <= std::max(updown.Min(), updown.Max())) {
    updown.setValue(Mod_Form::roundHalfEven(v));
    return;
  }
  Srv_Dsp_Msg(name + QStringLiteral("が不正です。   "), 3, 0, 0, Name());
  box->setText(QString());
}

bool Frm_Option::Chk_UPB_Val(UpDown& updown, int listIndex, const QString& name) {
  VB_PLACE("Frm_Option -> Chk_UPB_Val");
  auto* box = dynamic_cast<TextBox*>(updown.BuddyControl());
  bool ok = false;
  const double v = box ? box->Text().trimmed().toDouble(&ok) : 0;
  if (ok && v >= std::min(updown.Min(), updown.Max()) && v <= std::max(updown.Min(), updown.Max())) return true;
  Srv_Dsp_Msg(name + QStringLiteral("が不正です。   "), 3, 0, 0, Name());
  find<ListBox>(QStringLiteral("FLx_Menu"))->setListIndex(listIndex);
  return false;
}

bool Frm_Option::checkStateFolder() {
  const QString folder = find<TextBox>(QStringLiteral("FTx_StaFL"))->Text();
  auto* menu = find<ListBox>(QStringLiteral("FLx_Menu"));
  if (Srv_Chk_Fdr(folder)) {
    const QString file = folder + QStringLiteral("DA-Sta.KJX");
    if (QFileInfo::exists(file)) return true;
    menu->setListIndex(12);
    if (Srv_Dsp_Msg(QStringLiteral("定型文管理ファイルが見つかりません。    |作成しますか。"), 2, 4, 1, Name()) == 7) return false;
    // A folder where no file can be made is the user's choice to mend: the window keeps the edits open. Made the
    // checked way: a link where the file goes is not followed out of the folder.
    QString why = file;
    try {
      vb::WriteCheckedFile(file, QByteArray());
      return true;
    } catch (const vb::Error& e) {
      vb::PlaceTrail::clear();
      if (vb::IsRefusal(e)) why = e.description();  // names the file, and what stood in the way
    }
    Srv_Dsp_Msg(QStringLiteral("定型文管理ファイルを作成できません。    |") + why, 3, 0, 0, Name());
    return false;
  }
  menu->setListIndex(12);
  Srv_Dsp_Msg(QStringLiteral("定型文管理フォルダのパスが無効です。   "), 3, 0, 0, QString());
  return false;
}

bool Frm_Option::Chk_Fnc_Opt() {
  VB_PLACE("Frm_Option -> Chk_Fnc_Opt");
  const std::tuple<const char*, int, const char*> checks[] = {
      {"FUp_SLLen", 3, "分割線文字数"},       {"FUp_SCMax", 6, "警告メッセージ表示件数"},
      {"FUp_ViwCn0", 6, "検索結果表示ビュー数"}, {"FUp_IdtCn", 7, "インデント数"},
      {"FUp_ViwCn1", 7, "制御文表示ビュー数"},   {"FUp_AutSL0", 10, "変数リスト選択開始文字数"},
      {"FUp_AutSL1", 8, "変更リスト選択開始文字数"}};
  for (const auto& [name, page, message] : checks)
    if (!Chk_UPB_Val(*find<UpDown>(QString::fromLatin1(name)), page, QString::fromUtf8(message))) return false;
  return checkStateFolder();
}

void Frm_Option::FBt_Update_Click() {
  if (!Chk_Fnc_Opt()) return;
  auto text = [this](const char* n) { return vb::Trim(find<TextBox>(QString::fromLatin1(n))->Text()); };
  SysInfRecord& sys = Mod_SysInf::SysInf;
  // The analysis classifies comments by these criteria and members by the event prefix: a change of either
  // makes the stored results stale, as the analysis reads again only modules whose code changed.
  const bool criteria = text("FTx_ModCC") != vb::Trim(sys.get(SI::ModCC)) || text("FTx_MemCC") != vb::Trim(sys.get(SI::MemCC)) ||
                        text("FTx_DelCH") != vb::Trim(sys.get(SI::DelCH)) ||
                        find<CheckBox>(QStringLiteral("FCk_WrdCD"))->Value() != sys.get(SI::WrdCD) ||
                        text("FTx_EvtPx") != vb::Trim(sys.get(SI::EvtPx));
  storeControls(sys, Mod_SysInf::SysPth);
  if (find<TextBox>(QStringLiteral("FTx_StaFL"))->Text() != FVl_OrgFd) {
    Mod_SysInf::Upd_State();
    Mod_SysInf::Lod_State();
  }
  if (criteria) Mod_Ref::Int_Anl_Res(true);
  Mod_SysInf::Sav_Sys_Inf(Name(), QStringLiteral("設定は次に保存されるまでこの実行中のみ有効です。    "));
  Forms::Unload(*this);
}

void Frm_Option::FBt_Default_Click() {
  if (Srv_Dsp_Msg(QStringLiteral("オプション設定値を規定値に戻します。    |実行しますか。"), 2, 4, 2, Name()) == 7) return;
  // The defaults are in force at once, "キャンセル" afterwards included; the settings file keeps the old values until
  // it is next written. Analysis results made under other comment criteria or another event prefix are stale.
  const SysInfRecord before = Mod_SysInf::SysInf;
  Mod_SysInf::Int_SysInf(0);
  if (analysisCriteria(before) != analysisCriteria(Mod_SysInf::SysInf)) Mod_Ref::Int_Anl_Res(true);
  loading_ = true;
  Set_Opt_Val(1, Mod_SysInf::SysInf, Mod_SysInf::SysPth);
  loading_ = false;
}

void Frm_Option::FBt_Cancel_Click() { Forms::Unload(*this); }

// --- the scroll-mouse dialog ------------------------------------------------------------------------------------

Frm_Mouse::Frm_Mouse() : Form(QStringLiteral("Frm_Mouse")) {
  setBorderStyle(4);
  setMinButton(false);
  setMaxButton(false);
  setShowInTaskbar(false);
  setCaption(QStringLiteral("Form1"));
  // The labels end at 510: the client keeps the designed height, whatever title bar the desktop draws above it.
  setClientFloor(525);
  Move(0, 0, 3825, 525);
  auto& slider = add<Slider>(QStringLiteral("FSl_WMove"));
  slider.Move(315, 120, 2430, 360);
  slider.setMin(1);
  slider.setMax(24);
  for (const auto& [name, caption, x, y, w] : {std::tuple{"Label1", "小", 105, 195, 300}, std::tuple{"Label2", "大", 2745, 210, 225}}) {
    auto& l = add<Label>(QString::fromLatin1(name));
    l.setCaption(QString::fromUtf8(caption));
    l.Move(x, y, w, 300);
    l.Font().setName(QStringLiteral("ＭＳ Ｐゴシック"));
    l.Font().setSize(9);
    l.Font().setBold(true);
  }
  auto& setup = add<CommandButton>(QStringLiteral("FBt_Setup"));
  setup.setStyle(1);
  setup.setCaption(QStringLiteral("設定"));
  setup.Move(3090, 180, 645, 300);
  setup.Click.connect([this] { Error_Dis_E(QStringLiteral("Frm_Mouse -> FBt_Setup_Click"), [this] { FBt_Setup_Click(); }); });
  addProcedure(QStringLiteral("FBt_Setup_Click"), [this](const QVariantList&) {
    FBt_Setup_Click();
    return QVariant();
  }, 0);
  slider.MouseMove.connect([this](int, int, double, double) {
    Error_Dis_E(QStringLiteral("Frm_Mouse -> FSl_WMove_MouseMove"),
                [this] { find<Slider>(QStringLiteral("FSl_WMove"))->setText(QString()); });
  });
  Load.connect([this] {
    Error_Dis_E(QStringLiteral("Frm_Mouse -> Form_Load"), [this] {
      Mod_Main::MMn_DlgFg = true;
      Mod_Form::Mov_Frm_Ctr(hWnd(), Mod_Main::MMn_VBIWH);
      setCaption(QStringLiteral(" スクロールマウス移動量の設定"));
      Mod_Entry::Set_Chk_Col(*this, wrappers_);
      // A step outside the slider's range (a settings file from elsewhere) shows at the nearest end.
      find<Slider>(QStringLiteral("FSl_WMove"))->setValue(std::clamp(int(Mod_SysInf::SysInf.get(SI::WMove)), 1, 24));
    });
  });
  Unload.connect([this](int&) {
    Error_Dis_E(QStringLiteral("Frm_Mouse -> Form_Unload"), [this] {
      Mod_Main::MMn_DlgFg = false;
      wrappers_.clear();
    });
  });
}

Frm_Mouse::~Frm_Mouse() = default;

void Frm_Mouse::FBt_Setup_Click() {
  Mod_SysInf::SysInf.set(SI::WMove, quint8(find<Slider>(QStringLiteral("FSl_WMove"))->Value()));
  Forms::Unload(*this);
}

// --- the version window -----------------------------------------------------------------------------------------

namespace {
// The product logo: a rounded tile with the product's initial, drawn on white so that it takes the window colour.
QImage productLogo() {
  QImage img(73, 78, QImage::Format_RGB32);
  img.fill(Qt::white);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  QLinearGradient g(0, 0, 0, 78);
  g.setColorAt(0, QColor(64, 128, 192));
  g.setColorAt(1, QColor(0, 64, 128));
  p.setBrush(g);
  p.setPen(Qt::NoPen);
  p.drawRoundedRect(QRectF(4, 6, 64, 64), 12, 12);
  QFont f = p.font();
  f.setPixelSize(44);
  f.setBold(true);
  f.setItalic(true);
  p.setFont(f);
  p.setPen(Qt::white);
  p.drawText(QRect(4, 6, 64, 64), Qt::AlignCenter, QStringLiteral("V"));
  return img;
}
}  // namespace

Frm_Version::Frm_Version() : Form(QStringLiteral("Frm_Version")) {
  setBorderStyle(4);
  setMinButton(false);
  setMaxButton(false);
  setShowInTaskbar(false);
  auto label = [this](const char* name, int x, int y, double size, bool bold, qint64 colour) -> Label& {
    auto& l = add<Label>(QString::fromLatin1(name));
    l.setAutoSize(true);
    l.setBackStyle(0);
    l.setAlignment(1);
    l.setTag(QStringLiteral("NR"));
    l.Move(x, y);
    l.Font().setName(QStringLiteral("Meiryo UI"));
    l.Font().setSize(size);
    l.Font().setBold(bold);
    l.setForeColor(colour);
    return l;
  };
  label("FLb_ProIx", 1035, 390, 14.25, true, vbRGB(0, 0, 128));
  label("FLb_RevNo", 5265, 720, 9.75, true, vbRGB(192, 64, 0));
  label("FLb_Cpyrt", 885, 1080, 8.25, false, vbRGB(0, 0, 0)).setCaption(QStringLiteral("Copyright © the Vyx developers. All rights reserved."));
  auto& logo = add<PictureBox>(QStringLiteral("FPc_Vyx"));
  logo.setBorderStyle(0);
  logo.setAutoSize(true);
  logo.setAutoRedraw(true);
  logo.Move(6885, 180, 1095, 1170);
  logo.setPicture(productLogo());
  auto& close = add<CommandButton>(QStringLiteral("FBt_Cancl"));
  close.setStyle(1);
  close.Move(6810, 3420, 1185, 450);
  close.Font().setName(QStringLiteral("ＭＳ Ｐゴシック"));
  close.Font().setSize(9);
  close.setCaption(QStringLiteral("閉じる"));
  close.Click.connect([this] { Error_Dis_E(QStringLiteral("Frm_Version -> FBt_Cancl_Click"), [this] { FBt_Cancl_Click(); }); });
  addProcedure(QStringLiteral("FBt_Cancl_Click"), [this](const QVariantList&) {
    FBt_Cancl_Click();
    return QVariant();
  }, 0);
  Load.connect([this] {
    Error_Dis_E(QStringLiteral("Frm_Version -> Form_Load"), [this] {
      Mod_Main::MMn_DlgFg = true;
      win32::SetWindowLong(hWnd(), win32::GWL_HWNDPARENT, Mod_Main::MMn_VBIWH);
      Mod_Entry::Set_Chk_Col(*this, wrappers_);
      Move(Left(), Top(), 8205, 4500);
      Mod_Form::Mov_Frm_Ctr(hWnd(), Mod_Main::MMn_VBIWH);
      setCaption(Set_Pro_Nam() + QStringLiteral(" - [バージョン情報]"));
      find<Label>(QStringLiteral("FLb_ProIx"))->setCaption(vb::Trim(Set_Pro_Nam()));
      find<Label>(QStringLiteral("FLb_RevNo"))->setCaption(versionText(Mod_Main::App_Major, Mod_Main::App_Minor, Mod_Main::App_Revision));
      auto* logo = find<PictureBox>(QStringLiteral("FPc_Vyx"));
      QImage img = logo->Picture();
      Rev_Picture(img, toQColor(BackColor()));
      logo->setPicture(img);
      Mod_Entry::Set_Cmd_Img(this);
      find<CommandButton>(QStringLiteral("FBt_Cancl"))->setCaption(QStringLiteral("閉じる"));
    });
  });
  Activate.connect([this] { Error_Dis_E(QStringLiteral("Frm_Version -> Form_Activate"), [this] { Mod_Entry::Set_Cmd_Img(this); }); });
  Resize.connect([this] { Error_Dis_E(QStringLiteral("Frm_Version -> Form_Resize"), [this] { Refresh(); }); });
  Unload.connect([this](int&) {
    Error_Dis_E(QStringLiteral("Frm_Version -> Form_Unload"), [this] {
      Mod_Main::MMn_DlgFg = false;
      wrappers_.clear();
    });
  });
}

Frm_Version::~Frm_Version() = default;

QString Frm_Version::versionText(int major, int minor, int revision) {
  return QStringLiteral("Version：%1.%2.%3").arg(major).arg(minor).arg(revision);
}

void Frm_Version::FBt_Cancl_Click() { Forms::Unload(*this); }

/*
 * Gives listed list-view headers and toolbars their own painters and records in two fixed tables
 * which of them are taken. Names are first turned into a slot from 1 up, with 0 for those not
 * listed; the slot's flag and the painter are then set together, and later cleared together. The
 * two namespaces share no state, and the painters capture nothing, so they hold no reference to a
 * form.
 */
#include "ui/framework/subclassing.h"

#include "core/store/mod_sysinf.h"
#include "platform/forms/bars.h"
#include "platform/forms/form.h"
#include "platform/forms/list_view.h"
#include "platform/scripting/place_guard.h"
#include "platform/win32/system_info.h"

#include <QPainter>

#include <array>

using namespace vb::forms;

namespace Mod_LvWndProc {

namespace {
struct Slot {
  const char* form;
  const char* list;
  bool inUse = false;
};
// A function-local static is built on first use, so the table is ready whatever the order of
// static initialisation.
std::array<Slot, 16>& slotTable() {
  static std::array<Slot, 16> s = {{{"Frm_Control", "FLv_DDLst"}, {"Frm_Control", "FLv_Hstry"},
                                    {"Frm_Export", "FLv_Title"},  {"Frm_Inform", "FLv_Event"},
                                    {"Frm_Inform", "FLv_Cntrl"},  {"Frm_Insert", "FLv_Title"},
                                    {"Frm_List", "FLv_Membr"},    {"Frm_List", "FLv_Modul"},
                                    {"Frm_Move", "FLv_Move"},     {"Frm_Move", "FLv_DDLst"},
                                    {"Frm_Report", "FLv_Object"}, {"Frm_Search", "FLv_Hstry"},
                                    {"Frm_Search", "FLv_DDLst"},  {"Frm_Value", "FLv_Item"},
                                    {"Frm_Value", "FLv_Value"},   {"Frm_Value", "FLv_DDLst"}}};
  return s;
}

// The item over the header's own drawing: the background, a soft raised outer edge (light above and left, the dark
// shadow below and right; flat in the button shadow while pressed) one pixel short of the right edge, and the caption 5 pixels in, on one line, centred vertically.
bool paintHeader(QPainter& p, const QRect& rect, const QString& text, bool pressed) {
  const QColor background(252, 252, 252);
  p.fillRect(rect, background);
  QRect r = rect.adjusted(0, 0, -1, 0);
  const QColor shadow = toQColor(kSystemColour | win32::COLOR_BTNSHADOW);
  if (pressed) {
    p.setPen(shadow);
    p.setBrush(Qt::NoBrush);
    // With a one-pixel pen drawRect covers one pixel more than the rectangle's width and height,
    // so both are cut by one to keep the outline inside r.
    p.drawRect(r.adjusted(0, 0, -1, -1));
  } else {
    p.setPen(toQColor(kSystemColour | win32::COLOR_BTNHIGHLIGHT));
    p.drawLine(r.topLeft(), r.topRight());
    p.drawLine(r.topLeft(), r.bottomLeft());
    // Drawn after the light lines, so the dark colour takes the two shared corners, top right and
    // bottom left.
    p.setPen(toQColor(kSystemColour | win32::COLOR_3DDKSHADOW));
    p.drawLine(r.bottomLeft(), r.bottomRight());
    p.drawLine(r.topRight(), r.bottomRight());
  }
  r.setLeft(r.left() + 5);
  p.setPen(toQColor(MLv_TxClr));
  // A caption wider than its column is cut here instead of running into the next item.
  p.setClipRect(rect.adjusted(0, 0, -1, 0));
  p.drawText(r, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text);
  return true;
}
}  // namespace

int slotOf(const QString& form, const QString& list) {
  // Both names must match, because list names recur: FLv_DDLst is slot 1 on Frm_Control but slot
  // 10 on Frm_Move.
  for (size_t i = 0; i < slotTable().size(); ++i)
    if (list == QLatin1String(slotTable()[i].list) && form == QLatin1String(slotTable()[i].form)) return int(i) + 1;
  return 0;
}

// The range is tested first, so the 0 that slotOf gives for an unknown pair does not reach the
// index slot - 1.
bool isSubclassed(int slot) { return slot >= 1 && slot <= 16 && slotTable()[size_t(slot - 1)].inUse; }

void LVw_SubClass(ListView& list) {
  VB_PLACE("Mod_LvWndProc -> LVw_SubClass");
  if (list.HideColumnHeaders()) return;
  const int slot = slotOf(list.Parent().Name(), list.Name());
  if (slot == 0) return;
  slotTable()[size_t(slot - 1)].inUse = true;
  list.setHeaderPainter([](QPainter& p, const QRect& r, int, const QString& text, bool pressed) {
    return paintHeader(p, r, text, pressed);
  });
}

// Applies the same tests as LVw_SubClass: if the column headers were hidden in between, flag and
// painter both stay.
void LVw_UnSubClass(ListView& list) {
  VB_PLACE("Mod_LvWndProc -> LVw_UnSubClass");
  if (list.HideColumnHeaders()) return;
  const int slot = slotOf(list.Parent().Name(), list.Name());
  if (slot == 0) return;
  slotTable()[size_t(slot - 1)].inUse = false;
  list.setHeaderPainter({});
}

void reset() {
  for (auto& s : slotTable()) s.inUse = false;
}

}  // namespace Mod_LvWndProc

namespace Mod_TBWndProc {

namespace {
std::array<bool, 11>& used() {
  static std::array<bool, 11> u{};
  return u;
}
}  // namespace

int slotOf(const QString& form) {
  // The position here plus one is the slot, so Frm_Control gives 2; the number of names, the loop
  // bound and the size of used() must agree.
  static const char* const names[] = {"Frm_Chart", "Frm_Control", "Frm_Export", "Frm_Inform", "Frm_Insert", "Frm_List",
                                      "Frm_Move",  "Frm_Search",  "Frm_Value",  "Frm_Report", "Frm_Diff"};
  for (int i = 0; i < 11; ++i)
    if (form == QLatin1String(names[i])) return i + 1;
  return 0;
}

bool isSubclassed(int slot) { return slot >= 1 && slot <= 11 && used()[size_t(slot - 1)]; }

void TBW_SubClass(Toolbar& bar) {
  VB_PLACE("Mod_TBWndProc -> TBW_SubClass");
  const int slot = slotOf(bar.Parent().Name());
  // A slot in use turns away a second toolbar under the same form name. A bar without an inner
  // window leaves the flag down, so a later call can still take it.
  if (slot == 0 || isSubclassed(slot) || !bar.innerWindow()) return;
  used()[size_t(slot - 1)] = true;
  bar.setButtonPainter([](QPainter& p, const QRect& r, ToolButton&, bool, bool) {
    // The colour is read at every paint, so a changed window colour shows at the next repaint.
    p.fillRect(r, toQColor(Mod_SysInf::SysInf.get(store::SI::WinBC)));
    return false;
  });
}

void TBW_UnSubClass(Toolbar& bar) {
  VB_PLACE("Mod_TBWndProc -> TBW_UnSubClass");
  const int slot = slotOf(bar.Parent().Name());
  if (!isSubclassed(slot)) return;
  used()[size_t(slot - 1)] = false;
  bar.setButtonPainter({});
}

void reset() { used().fill(false); }

}  // namespace Mod_TBWndProc

#include "core/hooks/list_copy.h"

#include "core/analysis/mod_sub_store.h"
#include "core/hooks/hook_links.h"
#include "core/services/error_routine.h"
#include "core/services/mod_main.h"
#include "core/services/mod_service.h"
#include "core/services/srv_links.h"
#include "core/store/mod_sysinf.h"
#include "platform/forms/list_view.h"
#include "platform/scripting/vb_string.h"
#include "platform/win32/clipboard.h"
#include "platform/win32/timers.h"

#include <algorithm>

Lst_Table Lst_Table_Of(const vb::forms::ListView& list) {
  Lst_Table t;
  auto& lv = const_cast<vb::forms::ListView&>(list);
  for (int c = 1; c <= lv.ColumnHeaders().Count(); ++c) {
    t.headers << lv.ColumnHeaders().Item(c).Text();
    t.widths << lv.ColumnHeaders().Item(c).Width();
  }
  // A cell that repeats the one above it ("|" under a row of the same module) shows a plain icon; its key names
  // the kind of the cell it repeats, as "|" + five blanks + that cell's icon key (the kind from its 7th character).
  std::vector<QString> kindAbove(size_t(std::max<qsizetype>(t.headers.size(), 1)));
  for (int i = 1; i <= lv.ListItems().Count(); ++i) {
    const vb::forms::ListItem& item = lv.ListItems().Item(i);
    Lst_Table::Row row{item.Text(), item.SmallIcon(), {}};
    for (int c = 2; c <= t.headers.size(); ++c) {
      const auto& style = item.SubItemStyleOf(c - 1);
      Lst_Table::Cell cell{item.SubItems(c - 1), style.tag, style.icon, {}};
      QString& above = kindAbove[size_t(c - 1)];
      if (!Set_Icn_NmE(style.icon).isEmpty())
        above = style.icon;
      else if (cell.text == QLatin1String("|") && !above.isEmpty())
        cell.key = QStringLiteral("|     ") + above;
      row.cells.push_back(cell);
    }
    t.rows.push_back(row);
  }
  return t;
}

namespace {

QString cellKind(const Lst_Table::Cell& c) {
  QString k = Set_Icn_NmE(c.icon);
  if (k.isEmpty() && c.key.size() >= 7) k = Set_Icn_NmE(c.key.mid(6));
  return k;
}

QString cellText(const Lst_Table::Cell& c) {
  const QString tag = vb::Trim(c.tag);
  if (!tag.isEmpty() && !vb::IsNumericLiteral(tag)) return tag;
  return vb::Trim(c.text);
}

// One copied line: its fields joined by TAB, every TAB turned into "," for the comma separator (fields are not
// quoted), and the line breaks inside removed.
QString copyLine(const QStringList& fields, bool comma) {
  QString s = fields.join(QLatin1Char('\t'));
  if (comma) s.replace(QLatin1Char('\t'), QLatin1Char(','));
  s.remove(QStringLiteral("\r\n"));
  return s + QStringLiteral("\r\n");
}

}  // namespace

QString Cpy_Lst_Txt(const Lst_Table& table, const QString& title, bool valueWindow, bool comma) {
  VB_PLACE("Mod_FormS -> Cpy_Lst_Inf");
  std::vector<int> columns;
  for (int c = 0; c < table.headers.size(); ++c)
    if (table.widths.value(c) > 0 || !table.headers.at(c).isEmpty()) columns.push_back(c);
  // The header names a kind column where the first row's icon has a kind (a list without rows names none).
  const Lst_Table::Row* first = table.rows.empty() ? nullptr : &table.rows.front();
  QString out = title + QStringLiteral("\r\n\r\n");
  QStringList head;
  for (int c : columns) {
    head << table.headers.at(c);
    if (!first) continue;
    const QString icon = c == 0 ? (valueWindow ? QString() : first->smallIcon)
                                : (size_t(c - 1) < first->cells.size() ? first->cells[size_t(c - 1)].icon : QString());
    if (!Set_Icn_NmE(icon).isEmpty()) head << QStringLiteral("種別");
  }
  out += copyLine(head, comma);
  // Every row carries the first column's kind (not in the definitions window), empty or not, and a later column's
  // kind only where its own cell has one.
  for (const auto& row : table.rows) {
    QStringList fields;
    for (int c : columns) {
      if (c == 0) {
        fields << vb::Trim(row.text);
        if (!valueWindow) fields << Set_Icn_NmE(row.smallIcon);
      } else {
        const Lst_Table::Cell cell = size_t(c - 1) < row.cells.size() ? row.cells[size_t(c - 1)] : Lst_Table::Cell{};
        fields << cellText(cell);
        if (const QString kind = cellKind(cell); !kind.isEmpty()) fields << kind;
      }
    }
    out += copyLine(fields, comma);
  }
  return out;
}

void Cpy_Lst_Inf(const Lst_Table& table, const QString& title, int excel, bool valueWindow) {
  VB_PLACE("Mod_FormS -> Cpy_Lst_Inf");
  Srv_Links::call(Srv_Links::setMousePointer, 11);
  struct Pointer {
    ~Pointer() { Srv_Links::call(Srv_Links::setMousePointer, 0); }
  } pointer;
  const bool comma = Mod_SysInf::SysInf.get(store::SI::SepCh) == 1;
  const QString text = Cpy_Lst_Txt(table, title, valueWindow, comma);
  const int err = Ign_Err([&] {
    win32::DoEvents();
    win32::Clipboard::Clear();
    win32::Clipboard::SetText(text);
  });
  if (err != 0) {
    Srv_Dsp_Msg(QStringLiteral("コピーに失敗しました。    "), 4, 0, 0, Mod_Main::MMn_TolFm);
  } else if (excel != 0) {
    Srv_Links::call(Hook_Links::Exc_Cpy_App, QStringLiteral("Excel"));
  } else if (Mod_SysInf::SysInf.get(store::SI::CClMs) == 1) {
    Srv_Dsp_Msg(QStringLiteral("コピーしました。    "), 4, 0, 0, Mod_Main::MMn_TolFm);
  }
}

void Set_TTp_Txt(const QString& cellText, QString& toolTip) {
  if (Mod_SysInf::SysInf.get(store::SI::TlTip) == 0) {
    toolTip.clear();
    return;
  }
  static const std::pair<QString, QString> kMarks[] = {
      {QStringLiteral("★"), QStringLiteral("今回の変更があります")},
      {QStringLiteral("☆"), QStringLiteral("以前の変更があります")},
      {QStringLiteral("－"), QStringLiteral("有効な宣言がありません")},
      {QStringLiteral("↓"), QStringLiteral("呼出プロシージャがあります")},
      {QStringLiteral("　↑"), QStringLiteral("参照プロシージャがあります")},
      {QStringLiteral("↓↑"), QStringLiteral("呼出・参照プロシージャがあります")},
      {QStringLiteral("　×"), QStringLiteral("このプロシージャは使用されていない可能性があります")},
  };
  for (const auto& [mark, tip] : kMarks) {
    if (cellText == mark) {
      toolTip = tip;
      return;
    }
  }
}

bool Chk_NRf_Mem(const QString& name) {
  for (const char* n : {"Main", "Class_Initialize", "Class_Terminate", "Auto_Open"})
    if (name == QLatin1String(n)) return true;
  return false;
}

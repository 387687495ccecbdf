// List services of the list windows: a list view copied as a text table (clipboard, optionally a spreadsheet),
// the tooltips of the mark cells, and the entry points that never count as unreferenced.
#pragma once

#include <QString>
#include <QStringList>

#include <vector>

namespace vb::forms {
class ListView;
}

// A report-view list as the copy reads it.
struct Lst_Table {
  struct Cell {
    QString text;
    QString tag;
    QString icon;  // report icon key
    QString key;   // names the cell's kind icon from its 7th character (a repeated cell's kind)
  };
  struct Row {
    QString text;
    QString smallIcon;
    std::vector<Cell> cells;  // sub-items 1.. in column order
  };
  QStringList headers;
  QList<int> widths;  // twips
  std::vector<Row> rows;
};
Lst_Table Lst_Table_Of(const vb::forms::ListView& list);  // a list view's columns and rows as text, for copying

// The copy text: title, blank line, header line and one line per row. The header names the kind columns of the
// first row's icons; a row carries its own kinds, so its fields may outrun the header's; with the comma separator
// every TAB of a line becomes "," and fields are not quoted.
QString Cpy_Lst_Txt(const Lst_Table& table, const QString& title, bool valueWindow, bool comma);
// Copies the list to the clipboard (excel: and pastes it into a new spreadsheet window) with the messages of a copy.
void Cpy_Lst_Inf(const Lst_Table& table, const QString& title, int excel, bool valueWindow);

// The tooltip of a mark cell; a text outside the mark table leaves it as it was.
void Set_TTp_Txt(const QString& cellText, QString& toolTip);
// A procedure the system calls by itself (Main, Class_Initialize ...), counted as referenced.
bool Chk_NRf_Mem(const QString& name);

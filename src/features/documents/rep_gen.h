// The report generators of the document window: module, procedure, definition and Type member lists, the
// user-defined documents and the procedure specification, written block by block into a sink with common
// headers and footers, page counting, section breaks and blank rows that fill the last page.
#pragma once

#include "features/documents/rep_sink.h"

#include <QString>
#include <QStringList>

#include <functional>

// What the window hands a generation run: the options of the report kind and the shared lists.
struct Rep_Opts {
  int RepHed = 1;   // the common header is used (its block counts the page)
  int RepCPg = 1;   // a new page after RepPgN rows
  int RepPgN = 16;  // rows per page
  bool CmHed = true, CmFot = true;                                // add the common header / footer
  bool ArgLs = true, RtVLs = true, ValLs = true, CnsLs = true, RefLs = true;  // lists of the specification
  QString RepSys;   // system name
  QString PrjDsc;   // the project's description
  QString TypNm;    // the chosen Type (kind 5)
  int TypIx = 0;    // its position in the choice list
};

// The report generators: each kind's blocks written through the sink.
class Rep_Gen {
 public:
  Rep_Gen(Rep_Sink& sink, const Rep_Opts& opts, int kind, const QString& module, const QString& member);

  // The generator of the report kind.
  void run();
  void Gen_Mdl_Rep();  // the module report
  void Gen_Mem_Rep();  // the member report
  void Gen_Def_Rep();  // the definitions report
  void Gen_Typ_Rep();  // the report of the chosen Type
  void Gen_Usr_Rep();  // the user-defined reports (kinds 70 to 77)
  void Gen_Prc_Rep();  // the procedure report
  // One header-vocabulary block: letter "C" common header, "H" report header, "F" common footer, any other the
  // given format (a heading of the procedure specification).
  void Gen_Rep_Hed(const QString& letter, const QString& tag = {});

  // The tag of a part of this report kind ("R" + two digits + letter).
  QString tag(const QString& letter) const;

  std::function<void(int done, int total)> progress;  // the share of rows done
  std::function<void(const QString&)> status;         // the status text of a section

  int FVl_PagNo = 0;
  int FVl_RowNo = 0;
  bool FVl_PgSFg = true;

 private:
  void blockStep(const QString& tag, const QList<Rep_Fill>& fills);
  void listReport(int rows, const std::function<QList<Rep_Fill>()>& row, const QStringList& rowKeys);
  QList<Rep_Fill> headerFills() const;

  Rep_Sink& sink_;
  Rep_Opts opts_;
  int kind_;
  QString module_, member_;
};

#include "features/documents/rep_gen.h"

#include "core/analysis/mod_ref.h"
#include "core/analysis/mod_sub_store.h"
#include "core/services/error_routine.h"
#include "core/services/srv_text.h"
#include "core/services/sub_position.h"
#include "features/documents/rep_args.h"
#include "features/documents/rep_scan.h"
#include "platform/scripting/vb_string.h"

#include <QCollator>
#include <QLocale>

#include <algorithm>

using namespace Mod_Ref;

namespace {

const QString kDeclare = QStringLiteral("%Declare");
const QString kStar = QStringLiteral("★");

Rep_Fill text(const char* key, const QString& value) { return {QLatin1String(key), value, false}; }
Rep_Fill number(int n) { return {QStringLiteral("%NO"), QString::number(n), false}; }
Rep_Fill icon(const char* key, const QString& iconKey) { return {QLatin1String(key), iconKey, true}; }
QString star(const QString& scope) { return scope == u"1" ? kStar : QString(); }

// Sorted case-insensitively in the order of the user's locale; a locale without an order of its own (C) sorts as
// Japanese does. Equal names keep their exact order. The first `kindChars` characters of each entry are a kind code
// that groups the entries, compared as they stand before the names.
void sortNames(QStringList& names, int kindChars = 0) {
  QLocale locale;
  if (locale.language() == QLocale::C) locale = QLocale(QLocale::Japanese, QLocale::Japan);
  QCollator collator(locale);
  collator.setCaseSensitivity(Qt::CaseInsensitive);
  std::stable_sort(names.begin(), names.end(), [&](const QString& a, const QString& b) {
    int c = QStringView(a).left(kindChars).compare(QStringView(b).left(kindChars));
    if (c == 0) c = collator.compare(QStringView(a).mid(kindChars), QStringView(b).mid(kindChars));
    return c != 0 ? c < 0 : a < b;
  });
}

}  // namespace

Rep_Gen::Rep_Gen(Rep_Sink& sink, const Rep_Opts& opts, int kind, const QString& module, const QString& member)
    : sink_(sink), opts_(opts), kind_(kind), module_(module), member_(member) {
  if (opts_.RepPgN < 1) opts_.RepPgN = 1;
}

QString Rep_Gen::tag(const QString& letter) const {
  return u'R' + QString::number(kind_).rightJustified(2, u'0') + letter;
}

void Rep_Gen::run() {
  switch (kind_) {
    case 1: Gen_Mdl_Rep(); break;
    case 11: Gen_Mem_Rep(); break;
    case 2:
    case 3:
    case 4: Gen_Def_Rep(); break;
    case 5: Gen_Typ_Rep(); break;
    case 21: Gen_Prc_Rep(); break;
    default:
      if (kind_ >= 70 && kind_ <= 77) Gen_Usr_Rep();
      break;
  }
}

void Rep_Gen::blockStep(const QString& tag, const QList<Rep_Fill>& fills) {
  if (!sink_.has(tag)) return;
  if (FVl_PgSFg) {
    FVl_PgSFg = false;
    sink_.applyPageSetup(tag);
  }
  sink_.block(tag, fills);
}

QList<Rep_Fill> Rep_Gen::headerFills() const {
  const bool decl = member_ == kDeclare;
  return {text("%SN", vb::Trim(opts_.RepSys)),
          text("%PC", QString::number(FVl_PagNo)),
          text("%JN", MRf_PrjNm),
          text("%JX", opts_.PrjDsc),
          text("%MT", Set_Mdl_Typ(MRf_MdlTp)),
          text("%MN", MRf_MdlNm),
          text("%MX", MRf_MdlCm),
          text("%PT", decl ? QString() : Set_Mem_Typ()),
          text("%PS", star(MRf_MemSc)),
          text("%PN", MRf_MemNm),
          text("%PX", MRf_MemCm),
          text("%DN", MRf_DefNm),
          text("%DS", star(MRf_DefSc)),
          text("%DT", MRf_DefTp),
          text("%DX", MRf_DefCm),
          icon("%JP", QStringLiteral("C_Prj")),
          icon("%MP", Set_Mdl_Img()),
          icon("%PP", decl ? QStringLiteral("C_Def") : Set_Mem_Img())};
}

void Rep_Gen::Gen_Rep_Hed(const QString& letter, const QString& given) {
  VB_PLACE("Frm_Report -> Gen_Rep_Hed");
  if ((letter == u"F" && !opts_.CmFot) || (letter == u"C" && !opts_.CmHed)) return;
  Set_Mdl_Fld(module_);
  if (member_ == kDeclare) {
    MRf_MemNm = QStringLiteral("【宣言部】");
    MRf_MemKd.clear();
    MRf_MemSc.clear();
    MRf_MemCm.clear();
  } else {
    Set_Mem_Fld(module_, member_);
  }
  if ((letter == u"H" && opts_.RepHed == 0) || (letter == u"C" && opts_.RepHed == 1)) {
    if (++FVl_PagNo > 1) {
      sink_.sectionBreak();
      FVl_PgSFg = true;
    }
  }
  QString range = given;
  if (letter == u"C") range = QStringLiteral("RCMH");
  else if (letter == u"F") range = QStringLiteral("RCMF");
  else if (letter == u"H") range = tag(kind_ >= 70 ? QStringLiteral("U") : QStringLiteral("H"));
  if (range.isEmpty() || !sink_.has(range)) return;
  blockStep(range, headerFills());
}

void Rep_Gen::listReport(int rows, const std::function<QList<Rep_Fill>()>& row, const QStringList& rowKeys) {
  Gen_Rep_Hed(QStringLiteral("C"));
  Gen_Rep_Hed(QStringLiteral("H"));
  FVl_RowNo = 0;
  int onPage = 0;
  const QString detail = tag(QStringLiteral("D"));
  for (int i = 0; i < rows; ++i) {
    ++FVl_RowNo;
    if (progress) progress(FVl_RowNo, rows);
    ++onPage;
    if (opts_.RepCPg == 1 && onPage > opts_.RepPgN) {
      Gen_Rep_Hed(QStringLiteral("F"));
      Gen_Rep_Hed(QStringLiteral("C"));
      Gen_Rep_Hed(QStringLiteral("H"));
      onPage = 1;
    }
    blockStep(detail, row());
  }
  if (opts_.RepCPg == 1 && onPage < opts_.RepPgN && sink_.has(detail))
    sink_.padRows(detail, rowKeys, opts_.RepPgN - onPage);
  Gen_Rep_Hed(QStringLiteral("F"));
}

void Rep_Gen::Gen_Mdl_Rep() {
  VB_PLACE("Frm_Report -> Gen_Mdl_Rep");
  QStringList names;
  for (int i = 1; i <= MRf_MdlCl.count(); ++i)
    if (Set_Mdl_Fld(i)) names << MRf_MdlNm;
  sortNames(names);
  int i = 0;
  listReport(int(names.size()), [&] {
    Set_Mdl_Fld(names.at(i++));
    return QList<Rep_Fill>{number(FVl_RowNo), text("%MT", Set_Mdl_Typ(MRf_MdlTp)), text("%MN", MRf_MdlNm),
                           text("%MX", MRf_MdlCm), icon("%MP", Set_Mdl_Img())};
  }, {"%NO", "%MT", "%MN", "%MX", "%MP"});
}

void Rep_Gen::Gen_Mem_Rep() {
  VB_PLACE("Frm_Report -> Gen_Mem_Rep");
  QStringList entries;
  if (const Mod_Ref::MdlEnt* e = MRf_MdlCl.find(module_)) {
    for (const auto& slot : e->Mem) {
      Set_Mem_Fld(module_, slot.key);
      if (MRf_MemKd == u"0" || MRf_MemKd == u"1" || MRf_MemKd == u"2" || MRf_MemKd == u"3")
        entries << MRf_MemKd + MRf_MemNm;
    }
  }
  sortNames(entries, 1);
  int i = 0;
  listReport(int(entries.size()), [&] {
    Set_Mem_Fld(module_, entries.at(i++).mid(1));
    return QList<Rep_Fill>{number(FVl_RowNo),        text("%PT", Set_Mem_Typ()), text("%PN", MRf_MemNm),
                           text("%PX", MRf_MemCm),    text("%PS", star(MRf_MemSc)),
                           icon("%PP", Set_Mem_Img())};
  }, {"%NO", "%PT", "%PN", "%PX", "%PS", "%PP"});
}

void Rep_Gen::Gen_Def_Rep() {
  VB_PLACE("Frm_Report -> Gen_Def_Rep");
  const Mod_RepScan::ScanRes scan = Mod_RepScan::Src_Object(1, module_, member_, kind_, opts_.TypNm);
  int i = 0;
  listReport(int(scan.FVl_DefCl.size()), [&] {
    Srv_Sep_Txt(scan.FVl_DefCl.at(i++), MRf_DefNm, MRf_DefSc, MRf_DefKd, MRf_DefTp, MRf_DefDm, MRf_DefVl,
                MRf_DefCm);
    return QList<Rep_Fill>{number(FVl_RowNo),       text("%DN", MRf_DefNm), text("%DS", star(MRf_DefSc)),
                           text("%DT", MRf_DefTp),  text("%DO", MRf_DefDm), text("%DC", MRf_DefVl),
                           text("%DX", MRf_DefCm)};
  }, {"%NO", "%DN", "%DS", "%DT", "%DO", "%DC", "%DX"});
}

void Rep_Gen::Gen_Typ_Rep() {
  VB_PLACE("Frm_Report -> Gen_Typ_Rep");
  const Mod_RepScan::ScanRes scan = Mod_RepScan::Src_Object(1, module_, member_, 5, opts_.TypNm);
  if (opts_.TypIx >= 0 && opts_.TypIx < scan.FVl_DefCl.size())
    Srv_Sep_Txt(scan.FVl_DefCl.at(opts_.TypIx), MRf_DefNm, MRf_DefSc, MRf_DefKd, MRf_DefTp, MRf_DefDm, MRf_DefVl,
                MRf_DefCm);
  int i = 0;
  listReport(int(scan.FVl_TMbCl.size()), [&] {
    QString name, type, dims, comment;
    Srv_Sep_Txt(scan.FVl_TMbCl.at(i++), name, type, dims, comment);
    MRf_TMbNm = name;
    MRf_TMbTp = type;
    MRf_TMbDm = dims;
    MRf_TMbCm = comment;
    return QList<Rep_Fill>{number(FVl_RowNo), text("%TN", name), text("%TT", type), text("%TO", dims),
                           text("%TX", comment)};
  }, {"%NO", "%TN", "%TT", "%TO", "%TX"});
}

void Rep_Gen::Gen_Usr_Rep() {
  VB_PLACE("Frm_Report -> Gen_Usr_Rep");
  Gen_Rep_Hed(QStringLiteral("C"));
  Gen_Rep_Hed(QStringLiteral("H"));
  Gen_Rep_Hed(QStringLiteral("F"));
}

void Rep_Gen::Gen_Prc_Rep() {
  VB_PLACE("Frm_Report -> Gen_Prc_Rep");
  const Mod_RepScan::ScanRes scan = Mod_RepScan::Src_Object(2, module_, member_, 21, QString());
  const Mod_RepArgs::ArgRes args = Mod_RepArgs::Get_Arg_Inf(module_, member_);
  const QStringList refs = Mod_RepArgs::Get_Ref_Inf(module_, member_);
  MRf_MdlNm = module_;
  MRf_MemNm = member_;
  Get_CMm_Inf();
  Set_Mem_Fld(module_, member_);
  const QString memberKind = MRf_MemKd;
  auto say = [this](const char* s) {
    if (status) status(QString::fromUtf8(s));
  };
  Gen_Rep_Hed(QStringLiteral("C"));
  Gen_Rep_Hed(QStringLiteral("H"));

  if (!args.FVl_ArgCl.isEmpty() && opts_.ArgLs) {
    say("引数一覧設定中");
    Gen_Rep_Hed(QStringLiteral("E"), tag(QStringLiteral("1")));
    for (int i = 0; i < args.FVl_ArgCl.size(); ++i) {
      FVl_RowNo = i + 1;
      if (progress) progress(FVl_RowNo, int(args.FVl_ArgCl.size()));
      QString name, type, comment, passing, optional, deflt;
      Srv_Sep_Txt(args.FVl_ArgCl.at(i), name, type, comment, passing, optional, deflt);
      blockStep(tag(QStringLiteral("A")), {number(FVl_RowNo), text("%AN", name), text("%AT", type),
                                           text("%AX", comment), text("%AR", passing), text("%AO", optional),
                                           text("%AV", deflt)});
    }
  }
  if (memberKind == u"2" && opts_.RtVLs)
    blockStep(tag(QStringLiteral("R")), {text("%RT", args.FVl_RtnTp), text("%RX", args.FVl_RtnCm)});

  auto definitions = [&](bool constants) {
    const int total = constants ? scan.FVl_CnsCt : scan.FVl_VarCt;
    say(constants ? "定数一覧設定中" : "変数一覧設定中");
    Gen_Rep_Hed(QStringLiteral("E"), tag(constants ? QStringLiteral("3") : QStringLiteral("2")));
    FVl_RowNo = 0;
    for (const QString& rec : scan.FVl_DefCl) {
      Srv_Sep_Txt(rec, MRf_DefNm, MRf_DefSc, MRf_DefKd, MRf_DefTp, MRf_DefDm, MRf_DefVl, MRf_DefCm);
      if (MRf_DefVl.isEmpty() == constants) continue;
      ++FVl_RowNo;
      if (progress) progress(FVl_RowNo, std::max(total, FVl_RowNo));
      if (constants)
        blockStep(tag(QStringLiteral("S")), {number(FVl_RowNo), text("%DN", MRf_DefNm), text("%DS", star(MRf_DefSc)),
                                             text("%DT", MRf_DefTp), text("%DO", MRf_DefDm), text("%DC", MRf_DefVl),
                                             text("%DX", MRf_DefCm)});
      else
        blockStep(tag(QStringLiteral("V")), {number(FVl_RowNo), text("%DN", MRf_DefNm), text("%DT", MRf_DefTp),
                                             text("%DO", MRf_DefDm), text("%DX", MRf_DefCm)});
    }
  };
  if (scan.FVl_VarCt > 0 && opts_.ValLs) definitions(false);
  if (scan.FVl_CnsCt > 0 && opts_.CnsLs) definitions(true);

  if (!refs.isEmpty() && opts_.RefLs) {
    say("参照一覧設定中");
    Gen_Rep_Hed(QStringLiteral("E"), tag(QStringLiteral("4")));
    for (int i = 0; i < refs.size(); ++i) {
      FVl_RowNo = i + 1;
      if (progress) progress(FVl_RowNo, int(refs.size()));
      if (!Chk_Prc_Exs(refs.at(i), 0)) continue;
      const qsizetype dot = refs.at(i).indexOf(u'.');
      const QString module = refs.at(i).left(dot), member = refs.at(i).mid(dot + 1);
      Set_Mdl_Fld(module);
      Set_Mem_Fld(module, member);
      blockStep(tag(QStringLiteral("P")),
                {number(FVl_RowNo), text("%MN", MRf_MdlNm), text("%MT", Set_Mdl_Typ(MRf_MdlTp)),
                 text("%MX", MRf_MdlCm), text("%PN", MRf_MemNm), text("%PT", Set_Mem_Typ()), text("%PX", MRf_MemCm),
                 icon("%MP", Set_Mdl_Img()), icon("%PP", Set_Mem_Img())});
    }
  }
  Gen_Rep_Hed(QStringLiteral("F"));
}

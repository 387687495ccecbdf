/*
 * Turns entries of the definitions table into list rows, filter decisions, titles and search
 * settings. An entry is one level digit followed by a tab-separated record. Lvl_Of and Def_Of take
 * it apart, the filters and Edt_Val_Row work on the resulting fields, and a caret word goes
 * through Sep_Sel_Wrd to Fnd_Sel_Def, whose hit Adj_Opt_Val can make visible. Most functions
 * depend on their arguments alone, but Edt_Dcl_Txt and Get_Blk_Rows pass statements through
 * Mod_Ref's shared variables, so neither may run in the middle of another parse that uses the
 * variables it leaves changed.
 */
#include "features/values/val_rows.h"

#include "core/analysis/mod_ref.h"
#include "core/services/sub_position.h"
#include "platform/scripting/vb_error.h"
#include "platform/scripting/vb_string.h"

#include <QStringView>

namespace Mod_Value {

namespace {

// Member key for code outside procedures; a VB name cannot start with "%", so it never collides
// with a real one.
const QString kDeclare = QStringLiteral("%Declare");

bool isTypeChar(QChar c) {
  return c == u'%' || c == u'&' || c == u'@' || c == u'!' || c == u'#' || c == u'$';
}

// A pattern whose "[" lists are not all closed reads its "[" as plain characters.
QString literalBrackets(const QString& pattern) {
  QString out;
  out.reserve(pattern.size() + 8);
  // "[[]" is a list holding just the bracket, so "a[b" becomes "a[[]b" and matches the text a[b.
  for (QChar c : pattern) out += c == u'[' ? QStringLiteral("[[]") : QString(c);
  return out;
}

// Ignores case by raising both sides. A pattern that Like rejects is tried again with its brackets
// taken literally, and a second failure counts as no match, so a half-typed filter does not raise
// an error.
bool likeUpper(const QString& text, const QString& pattern) {
  const QString t = vb::UCase(text), p = vb::UCase(pattern);
  try {
    return vb::Like(t, p);
  } catch (const vb::Error&) {
  }
  try {
    return vb::Like(t, literalBrackets(p));
  } catch (const vb::Error&) {
    return false;
  }
}

}  // namespace

// Reads up to nine fields in a fixed order, the ninth being the line number. A short record leaves
// the remaining fields at their defaults, and a line that is not a number becomes 0.
DefFld Sep_Def_Rec(const QString& record) {
  DefFld d;
  QString* fields[] = {&d.Nm, &d.Sc, &d.Kd, &d.Tp, &d.Dm, &d.Vl, &d.Cm, &d.Md};
  qsizetype from = 0;
  int i = 0;
  for (; i < 9; ++i) {
    const qsizetype tab = record.indexOf(u'\t', from);
    const QStringView part = tab < 0 ? QStringView(record).mid(from) : QStringView(record).mid(from, tab - from);
    if (i < 8)
      *fields[i] = part.toString();
    else
      d.Ln = qint32(part.toInt());
    if (tab < 0) break;
    from = tab + 1;
  }
  return d;
}

// An empty entry has level 0; a first character that is no digit gives -1.
int Lvl_Of(const QString& entry) {
  return entry.isEmpty() ? 0 : entry.at(0).digitValue();
}

DefFld Def_Of(const QString& entry) { return Sep_Def_Rec(entry.mid(1)); }

// The first character chooses the text searched: "/" the module, "." the comment and name
// together, "," the type, anything else the name. A prefix with nothing after it accepts every
// definition, so the list does not empty while the user is still typing.
bool Chk_Flt_Wrd(const QString& word, const DefFld& d) {
  if (word.isEmpty()) return true;
  QString w = word;
  QString text;
  switch (w.at(0).unicode()) {
    case u'/':
      text = d.Md;
      w.remove(0, 1);
      break;
    case u'.':
      text = d.Cm + u' ' + d.Nm;
      w.remove(0, 1);
      break;
    case u',':
      text = d.Tp;
      w.remove(0, 1);
      break;
    default: text = d.Nm; break;
  }
  if (w.isEmpty()) return true;
  // Like has to cover the whole text: "cnt*" finds names that begin with cnt, while plain "cnt"
  // finds it anywhere in the name.
  if (w.contains(u'*')) return likeUpper(text, w);
  // Case alone is ignored, as in a pattern: a word and its pattern with "*" find the same names.
  return vb::UCase(text).contains(vb::UCase(w));
}

// The words are joined by And; an empty list accepts everything.
bool Chk_Flt_All(const QStringList& words, const DefFld& d) {
  for (const QString& w : words)
    if (!Chk_Flt_Wrd(w, d)) return false;
  return true;
}

// Kind option 1 is the remainder, so it takes arguments and events as well as variables.
bool Chk_Knd_Scp(int level, const QString& kind, int kindOption, int scopeOption) {
  if (level > scopeOption) return false;
  const bool constant = kind == u"6", type = kind == u"8", enumeration = kind == u"N";
  switch (kindOption) {
    case 0: return true;
    case 1: return !constant && !type && !enumeration;
    case 2: return constant;
    case 3: return type;
    case 4: return enumeration;
    default: return true;
  }
}

// Undoes the moduleKey of Edt_Val_Row by skipping its leading digits; this relies on icon names
// not starting with a digit.
QString Mdl_Icn_Of_Key(const QString& moduleKey) {
  qsizetype digits = 0;
  while (digits < moduleKey.size() && moduleKey.at(digits) >= u'0' && moduleKey.at(digits) <= u'9') ++digits;
  return moduleKey.mid(digits);
}

QString Knd_Of_Icn(const QString& icon) {
  if (icon == u"V_ArgVl") return QStringLiteral("Argument");
  if (icon.isEmpty()) return QStringLiteral("Value");
  // The test is case-sensitive: "V_PublicC" is a Const, whereas the bare "V_Public" ends in a
  // small c and falls through to Value.
  switch (icon.back().unicode()) {
    case u'C': return QStringLiteral("Const");
    case u'E': return QStringLiteral("Event");
    case u'U': return QStringLiteral("UserType");
    case u'T': return QStringLiteral("Type");
    case u'N': return QStringLiteral("Enum");
    default: return QStringLiteral("Value");
  }
}

ValRow Edt_Val_Row(int index, int rowIndex, int level, const DefFld& d, const QString& listModule,
                   const std::function<bool(const QString&)>& isUserType, const QString& moduleIcon) {
  Q_UNUSED(level);
  ValRow r;
  r.text = u' ' + d.Nm + d.Dm;
  r.tag = d.Nm;
  // Zero padding makes text order equal number order up to 99999: index 12 gives "I00012".
  r.key = u'I' + QString::number(index).rightJustified(5, u'0');
  r.typeValue = d.Tp;
  if (!d.Vl.isEmpty() && d.Kd != u"E") r.typeValue = d.Tp.isEmpty() ? d.Vl : d.Tp + u'=' + d.Vl;
  r.module = d.Md;
  // Row 12 gives "001203" plus the icon name. The product is taken in 64 bits so that a large row
  // index cannot overflow.
  r.moduleKey = QString::number(qint64(rowIndex) * 100 + 3).rightJustified(6, u'0') + moduleIcon;
  r.comment = d.Cm;
  // The blank sorts ahead of module names, putting the list's own module first; within a module
  // the key keeps table order.
  r.defOrder = (d.Md == listModule ? QStringLiteral(" ") : d.Md) + r.key;
  const bool argument = d.Kd == u"A";
  QString base;
  if (argument) {
    r.style = ValRow::Argument;
    r.icon = QStringLiteral("V_ArgVl");
  } else if (d.Sc == u"1") {
    r.style = ValRow::Public;
    base = QStringLiteral("V_Public");
  } else if (d.Sc == u"2") {
    r.style = ValRow::Module;
    base = QStringLiteral("V_Modul");
  } else if (d.Sc == u"4") {
    r.style = ValRow::Local;
    base = QStringLiteral("V_Local");
  }
  // A scope other than 1, 2 or 4 has no base, so the icon stays empty and the kind name becomes
  // Value.
  if (!base.isEmpty()) {
    QString suffix;
    if (d.Kd == u"6")
      suffix = QStringLiteral("C");
    else if (d.Kd == u"8")
      suffix = QStringLiteral("T");
    else if (d.Kd == u"N")
      suffix = QStringLiteral("N");
    else if (d.Kd == u"E" || d.Kd == u"9")
      suffix = QStringLiteral("E");
    else if ((d.Kd == u"5" || d.Kd == u"7" || d.Kd == u"V") && !d.Tp.isEmpty() && isUserType && isUserType(d.Tp))
      suffix = QStringLiteral("U");
    r.icon = base + suffix;
  }
  r.kindName = Knd_Of_Icn(r.icon);
  if (argument) {
    r.nameOrder = u'0' + d.Nm;
  } else {
    bool ok = false;
    const int scope = d.Sc.toInt(&ok);
    // Subtracting from 9 sorts narrow scopes first: arguments have "0", then scope 4 gives "5",
    // scope 2 "7" and scope 1 "8".
    r.nameOrder = QString::number(9 - (ok ? scope : 0)) + d.Nm;
  }
  // Arguments and locals keep an empty mark, which Scp_Txt_Of reads back as Local.
  if (!argument) {
    if (d.Sc == u"1") {
      r.scopeMark = QStringLiteral("◎");
      r.scopeTip = QStringLiteral("Scope=Global");
    } else if (d.Sc == u"2") {
      r.scopeMark = QStringLiteral("○");
      r.scopeTip = QStringLiteral("Scope=Modul");
    } else if (d.Sc == u"3") {
      r.scopeMark = QStringLiteral("●");
      r.scopeTip = QStringLiteral("Scope=Friend");
    }
  }
  return r;
}

// The type character goes first, then a leading dot, then the split at the first remaining dot.
// "Cust.Name$" yields prefix Cust and word Name with stripped set; ".Name" yields Name without a
// prefix. A lone type character is kept as the word.
CaretWord Sep_Sel_Wrd(const QString& word) {
  CaretWord w;
  w.word = word;
  if (w.word.size() > 1 && isTypeChar(w.word.back())) {
    w.word.chop(1);
    w.stripped = true;
  }
  if (w.word.startsWith(u'.')) w.word.remove(0, 1);
  const qsizetype p = w.word.indexOf(u'.');
  if (p > 0) {
    w.prefix = w.word.left(p);
    w.word = w.word.mid(p + 1);
  }
  return w;
}

// Returns the position counted from 1, or 0 for no hit. Each pass takes the first match in table
// order, and names are compared with case.
int Fnd_Sel_Def(const QStringList& table, const CaretWord& w) {
  if (w.word.isEmpty()) return 0;
  auto pass = [&](auto&& accept) {
    for (int i = 0; i < table.size(); ++i) {
      const QString& e = table.at(i);
      // The name is the record's first field: compare it before splitting the whole record.
      const qsizetype tab = e.indexOf(u'\t', 1);
      const QStringView name = QStringView(e).mid(1, tab < 0 ? -1 : tab - 1);
      if (accept(Lvl_Of(e), name, e)) return i + 1;
    }
    return 0;
  };
  auto scopeOf = [](const QString& e) { return Def_Of(e).Sc; };
  // A level 2 entry counts here only for an unqualified word and with scope 1.
  int hit = pass([&](int level, QStringView name, const QString& e) {
    return name == w.word && (level != 2 || (w.prefix.isEmpty() && scopeOf(e) == u"1"));
  });
  // Next the prefix is read as a module name, which reaches level 2 entries of any scope.
  if (hit == 0 && !w.prefix.isEmpty())
    hit = pass([&](int, QStringView name, const QString& e) { return name == w.word && Def_Of(e).Md == w.prefix; });
  // Last the prefix itself is looked up, so "rec.Field" lands on the variable rec when Field is
  // not in the table.
  if (hit == 0 && !w.prefix.isEmpty())
    hit = pass([&](int level, QStringView name, const QString& e) {
      return name == w.prefix && (level != 2 || scopeOf(e) == u"1");
    });
  return hit;
}

// Changes the options only as far as Chk_Knd_Scp needs to show the entry: with kind 2 chosen, a
// variable switches it to 1, while kind 0 already shows everything and stays. Too narrow a scope
// goes straight to 2. Without an entry, a move resets both to their widest and no move leaves them
// alone.
Options Adj_Opt_Val(const std::optional<QString>& entry, bool moved, Options now) {
  Options o = now;
  if (entry) {
    const DefFld d = Def_Of(*entry);
    if (d.Kd == u"6") {
      if (o.kind != 0 && o.kind != 2) o.kind = 2;
    } else if (d.Kd == u"8") {
      if (o.kind != 0 && o.kind != 3) o.kind = 3;
    } else if (d.Kd == u"N") {
      if (o.kind != 0 && o.kind != 4) o.kind = 4;
    } else if (o.kind != 0 && o.kind != 1) {
      o.kind = 1;
    }
    if (Lvl_Of(*entry) > o.scope) o.scope = 2;
  } else if (moved) {
    o.kind = 0;
    o.scope = 2;
  }
  return o;
}

QString Edt_Dcl_Txt(const QString& line) {
  QString t = vb::LTrim(line);
  while (t.contains(QLatin1String("  "))) t.replace(QLatin1String("  "), QLatin1String(" "));
  // Sep_Comment works on the shared statement, so the caller's values are put back afterwards.
  const QString keepS = Mod_Ref::MRf_Sentc, keepC = Mod_Ref::MRf_SntCm;
  Mod_Ref::MRf_Sentc = t;
  Sep_Comment();
  t = Mod_Ref::MRf_Sentc;
  Mod_Ref::MRf_Sentc = keepS;
  Mod_Ref::MRf_SntCm = keepC;
  return t;
}

QString Scp_Txt_Of(const QString& mark) {
  if (mark == u"◎") return QStringLiteral("Global ") + mark;
  if (mark == u"○") return QStringLiteral("Module ") + mark;
  if (mark == u"●") return QStringLiteral("Friend ") + mark;
  return QStringLiteral("Local");
}

// Yields the row of the opening statement first, then one per member, and nothing if the block is
// not found. Lines count from 1, and one that lineOf cannot supply is treated as blank.
std::vector<BlkRow> Get_Blk_Rows(const std::function<std::optional<QString>(int)>& lineOf, int count,
                                 const QString& block, bool enumView) {
  using namespace Mod_Ref;
  std::vector<BlkRow> rows;
  const QString opening = enumView ? QStringLiteral("N") : QStringLiteral("8");
  const QString closing = enumView ? QStringLiteral("End Enum") : QStringLiteral("End Type");
  bool inside = false;
  QString statement;
  bool pending = false;
  qint32 first = 0;
  // This counter is shared, so a value left by an earlier scan would otherwise carry over into
  // this one.
  MRf_EnmCt = -1;
  for (int n = 1; n <= count; ++n) {
    const QString line = lineOf(n).value_or(QString());
    if (!pending) {
      first = n;
      statement = line;
    } else {
      statement += u' ' + line;
    }
    // Continued lines are joined before parsing: "A As _" and "Long" become "A As Long". The row
    // keeps the number of the first physical line.
    if (vb::RTrim(statement).endsWith(QLatin1String(" _"))) {
      statement = vb::RTrim(statement);
      statement.chop(2);
      pending = true;
      continue;
    }
    pending = false;
    if (statement.left(32).contains(u':')) Del_Label(statement);
    const QString s = vb::Trim(statement);
    statement.clear();
    if (s.isEmpty()) continue;
    MRf_WrkLn = first;
    if (!inside) {
      MRf_Sentc = s;
      // Only the kind and the name are read here; a scope the parser cannot derive for another module's line
      // does not matter.
      try {
        // A statement the parser rejects cannot open the block, so the scan moves on.
        Chk_Def_Inf(9, QString());
      } catch (const vb::Error&) {
        continue;
      }
      if (MRf_DefKd == opening && MRf_DefNm == block) {
        inside = true;
        BlkRow h;
        h.line = first;
        h.comment = MRf_DefCm;  // the comment on the Type or Enum statement
        rows.push_back(h);
      }
      continue;
    }
    // Both closing phrases are eight characters long, so a comment behind them does not hide the
    // end.
    if (s.left(8) == closing) break;
    MRf_Sentc = s;
    BlkRow r;
    r.member = true;
    r.line = first;
    if (enumView) {
      Chk_Enm_Inf();
      // A line that names no member, such as a comment, gets no row.
      if (MRf_EMbNm.isEmpty()) continue;
      r.name = u' ' + MRf_EMbNm;
      r.tag = MRf_EMbNm;
      r.value = QString::number(MRf_EMbVl);
      r.comment = MRf_EMbCm;
    } else {
      Chk_Typ_Inf();
      if (MRf_TMbNm.isEmpty()) continue;
      r.name = u' ' + MRf_TMbNm + MRf_TMbDm;
      r.tag = MRf_TMbNm;
      r.value = MRf_TMbTp;
      r.comment = MRf_TMbCm;
    }
    rows.push_back(r);
  }
  MRf_WrkLn = 0;
  return rows;
}

// For member Foo, module Mod1, scope 1 and kind 2 the result is "（FooおよびMod1）の定数の定義情報". Under the
// declarations key the member part drops out, leaving just Mod1 in the brackets.
QString Cpy_Val_Ttl(const QString& memberKey, const QString& module, int scopeOption, int kindOption) {
  QString place = memberKey == kDeclare ? QString() : memberKey;
  auto join = [&](const QString& more) { place = place.isEmpty() ? more : place + QStringLiteral("および") + more; };
  if (scopeOption == 1)
    join(module);
  else if (scopeOption == 2)
    join(QStringLiteral("すべのモジュール"));  // the title as the add-in has always written it
  static const char* const kinds[] = {"すべて", "変数(引数)", "定数", "構造体", "列挙型"};
  // Clamping keeps an unexpected option inside the table.
  const QString kind = QString::fromUtf8(kinds[qBound(0, kindOption, 4)]);
  return QStringLiteral("（") + place + QStringLiteral("）の") + kind + QStringLiteral("の定義情報");
}

// Any kind other than Type or Enum is titled as a variable of a user-defined type. Trimming
// removes the blank that rows carry before the name.
QString Cpy_Itm_Ttl(const QString& kindColumn, const QString& rowText) {
  const QString word = kindColumn == u"Type"   ? QStringLiteral("構造体")
                       : kindColumn == u"Enum" ? QStringLiteral("列挙型")
                                               : QStringLiteral("ユーザ定義変数");
  return word + QStringLiteral("：") + vb::Trim(rowText) + QStringLiteral("の詳細定義情報");
}

int Src_Scp_Of(const DefFld& d, bool selectionList, const QString& listModule) {
  if (d.Kd == u"A") return 0;
  // Tested before the scopes, so a scope 2 definition from another module gives 2 rather than 1.
  if (selectionList && d.Md != listModule) return 2;
  if (d.Sc == u"4") return 0;
  if (d.Sc == u"2") return 1;
  return 2;
}

// A member of a Type is searched by its own name; otherwise the owner's name goes in front,
// separated by a blank.
QString Src_Wrd_Of(const DefFld& d, const QString& memberRow) {
  if (memberRow.isEmpty()) return d.Nm;
  if (d.Kd == u"8") return memberRow;
  return d.Nm + u' ' + memberRow;
}

qint32 Rel_Dcl_Lin(const DefFld& d, qint32 memberStart) {
  if (d.Kd == u"A" || d.Sc == u"4") return d.Ln - memberStart + 1;
  return d.Ln;
}

}  // namespace Mod_Value

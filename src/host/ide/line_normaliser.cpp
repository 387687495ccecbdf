/*
 * Tidies one line of Basic code by cutting it into tokens and joining them again with rule-based
 * spacing. The scan runs left to right, and the tokens already collected decide what an ambiguous
 * character means: a sign, "&", "#" or "." reads differently after an operand than elsewhere.
 * Keyword case is settled as a token is stored, spacing only in the second pass. Apart from letter
 * case and the blanks between tokens, the text passes through unchanged. Nothing is remembered
 * between calls, so a construct has to be recognisable from its own line.
 */
#include "host/ide/line_normaliser.h"

#include <QHash>
#include <QRegularExpression>
#include <vector>

namespace host {
namespace {

const QHash<QString, QString>& keywords() {
  static const QHash<QString, QString> table = [] {
    const char* const words[] = {
        "Access", "AddressOf", "Alias", "And", "Any", "Append", "As", "Base", "Binary", "Boolean", "ByRef", "Byte",
        "ByVal", "Call", "Case", "CBool", "CByte", "CCur", "CDate", "CDbl", "CDec", "CInt", "CLng", "CSng", "CStr",
        "CVar", "Close", "Compare", "Const", "Currency", "Date", "Debug", "Decimal", "Declare", "DefBool",
        "DefByte", "DefCur", "DefDate", "DefDbl", "DefInt", "DefLng", "DefObj", "DefSng", "DefStr", "DefVar",
        "Dim", "Do", "Double", "Each", "Else", "ElseIf", "Empty", "End", "Enum", "Eqv", "Erase", "Error", "Event",
        "Exit", "Explicit", "False", "For", "Friend", "Function", "Get", "Global", "GoSub", "GoTo", "If", "Imp",
        "Implements", "In", "Input", "Integer", "Is", "Let", "Lib", "Like", "Line", "Lock", "Long", "LongLong",
        "LongPtr", "Loop", "LSet", "Me", "Mod", "Module", "Name", "New", "Next", "Not", "Nothing", "Null", "Object",
        "On", "Open", "Option", "Optional", "Or", "Output", "ParamArray", "Preserve", "Print", "Private",
        "Property", "PtrSafe", "Public", "Put", "RaiseEvent", "Random", "Read", "ReDim", "Rem", "Resume", "Return",
        "RSet", "Seek", "Select", "Set", "Shared", "Single", "Static", "Step", "Stop", "String", "Sub", "Then",
        "To", "True", "Type", "TypeOf", "Unlock", "Until", "Variant", "Wend", "While", "With", "WithEvents",
        "Write", "Xor"};
    // Keyed by the lower-case form, so a lookup ignores case while the value holds the spelling to
    // write.
    QHash<QString, QString> t;
    for (const char* w : words) t.insert(QString::fromLatin1(w).toLower(), QString::fromLatin1(w));
    return t;
  }();
  return table;
}

// The kind drives both passes: endsOperand() reads it to classify the next token, and the joining
// loop reads it to choose the blank in front.
enum class Kind { Word, Number, String, Date, Op, Comma, Colon, NamedArg, Comment, Other };

struct Token {
  Kind kind = Kind::Other;
  QString text;
  // Kept exactly as typed, but only a comment gets it back verbatim; for other tokens it matters
  // only whether it is empty.
  QString blanksBefore;
  bool binary = false;  // an operator that stands between two operands
};

bool isIdentChar(QChar c) { return c.isLetterOrNumber() || c == u'_'; }
bool isBlank(QChar c) { return c == u' ' || c == u'\t'; }

// Words after which a sign belongs to an operand rather than being an operator of its own.
bool isOperandWord(const QString& word) {
  const QString k = canonicalKeyword(word);
  if (k.isEmpty()) return true;
  // These keywords stand for values, so in "Date - 1" the minus is binary, whereas after "Then" or
  // "To" it is a sign.
  static const QStringList operandKeywords = {"Me", "True", "False", "Nothing", "Null", "Empty", "Date"};
  return operandKeywords.contains(k);
}

// True when the last token can close an operand, such as a name, a literal or ")". An empty list
// gives false, so a sign at the start of a line is unary.
bool endsOperand(const std::vector<Token>& tokens) {
  if (tokens.empty()) return false;
  const Token& t = tokens.back();
  switch (t.kind) {
    case Kind::Number:
    case Kind::String:
    case Kind::Date: return true;
    case Kind::Word: return isOperandWord(t.text);
    case Kind::Other: return t.text == u")";
    default: return false;
  }
}

bool atStatementStart(const std::vector<Token>& tokens) {
  return tokens.empty() || tokens.back().kind == Kind::Colon;
}

// A field name after "!" is the data's own name, not a word of the language.
bool afterBang(const std::vector<Token>& tokens) {
  return !tokens.empty() && tokens.back().kind == Kind::Other && tokens.back().text == u"!";
}

}  // namespace

// An unknown word gives an empty string. A word with its type suffix, such as "Date$", is not in
// the table either and so keeps its typed case.
QString canonicalKeyword(const QString& word) { return keywords().value(word.toLower()); }

QString normaliseCodeLine(const QString& line) {
  int i = 0;
  const int n = int(line.size());
  while (i < n && isBlank(line.at(i))) ++i;
  const QString indent = line.left(i);
  if (i == n) return line;

  std::vector<Token> tokens;
  QString trailing;
  while (i < n) {
    const int wsStart = i;
    while (i < n && isBlank(line.at(i))) ++i;
    QString ws = line.mid(wsStart, i - wsStart);
    if (i == n) {
      trailing = ws;
      break;
    }
    Token t;
    t.blanksBefore = ws.isEmpty() ? QString() : ws;
    const QChar c = line.at(i);
    const int start = i;
    const QChar next = i + 1 < n ? line.at(i + 1) : QChar();
    if (c == u'"') {
      ++i;
      while (i < n) {
        if (line.at(i) == u'"') {
          // A doubled quote is a quote inside the literal, so "a""b" stays one token. An unclosed
          // literal runs to the end of the line.
          if (i + 1 < n && line.at(i + 1) == u'"') {
            i += 2;
            continue;
          }
          ++i;
          break;
        }
        ++i;
      }
      t.kind = Kind::String;
    } else if (c == u'\'') {
      i = n;
      t.kind = Kind::Comment;
    } else if (c.isLetter() || c == u'_') {
      while (i < n && isIdentChar(line.at(i))) ++i;
      // A suffix character joins the name only when no identifier character or quote follows. "s$"
      // is one token, but in "a&b" and "rs!Name" the character is left to be a token of its own.
      if (i < n && QStringLiteral("%&!#@$").contains(line.at(i))) {
        const QChar after = i + 1 < n ? line.at(i + 1) : QChar();
        if (!isIdentChar(after) && after != u'"') ++i;
      }
      t.kind = Kind::Word;
      const QString word = line.mid(start, i - start);
      if (word.compare(QLatin1String("Rem"), Qt::CaseInsensitive) == 0 && atStatementStart(tokens) &&
          (i == n || isBlank(line.at(i)))) {
        t.kind = Kind::Comment;
        t.text = QStringLiteral("Rem") + line.mid(i);
        tokens.push_back(t);
        break;
      }
    } else if (c.isDigit() || (c == u'.' && next.isDigit() && !endsOperand(tokens))) {
      while (i < n && (line.at(i).isDigit() || line.at(i) == u'.')) ++i;
      // The exponent is taken only if a digit follows, after an optional sign: "1E+5" is one
      // number, while in "1E" the letter starts a new word.
      if (i < n && QStringLiteral("EeDd").contains(line.at(i))) {
        int j = i + 1;
        if (j < n && (line.at(j) == u'+' || line.at(j) == u'-')) ++j;
        if (j < n && line.at(j).isDigit()) {
          i = j;
          while (i < n && line.at(i).isDigit()) ++i;
        }
      }
      if (i < n && QStringLiteral("%&!#@$").contains(line.at(i))) ++i;
      t.kind = Kind::Number;
    } else if (c == u'&' && (next == u'H' || next == u'h' || next == u'O' || next == u'o') && i + 2 < n &&
               isxdigit(line.at(i + 2).toLatin1()) && !endsOperand(tokens)) {
      // After an operand the "&" would be concatenation and does not get here. In "x = &H1F&" the
      // prefix, the digits and the closing "&" become one number.
      i += 2;
      while (i < n && line.at(i).isLetterOrNumber()) ++i;
      if (i < n && (line.at(i) == u'&' || line.at(i) == u'%')) ++i;
      t.kind = Kind::Number;
    } else if (c == u'#' && !endsOperand(tokens)) {
      static const QRegularExpression dateBody(QStringLiteral("^#[0-9/\\-:. APMapm]*[0-9][0-9/\\-:. APMapm]*#"));
      // A date needs a digit and a closing "#" with only date characters between. In "Close #1,
      // #2" the comma prevents a match, so "#" stands alone as a file number's mark.
      const QRegularExpressionMatch m = dateBody.match(QStringView(line).mid(i));
      if (m.hasMatch()) {
        i += int(m.capturedLength());
        t.kind = Kind::Date;
      } else {
        ++i;
        t.kind = Kind::Other;
      }
    } else if (c == u':') {
      if (next == u'=') {
        i += 2;
        // Kept apart from Colon so that "Key:=1" gains no blank and does not start a new
        // statement.
        t.kind = Kind::NamedArg;
      } else {
        ++i;
        t.kind = Kind::Colon;
      }
    } else if (c == u'<' && (next == u'>' || next == u'=')) {
      // Two-character operators are tested before single ones, or "<>" would be split and written
      // as "< >".
      i += 2;
      t.kind = Kind::Op;
      t.binary = true;
    } else if (c == u'>' && next == u'=') {
      i += 2;
      t.kind = Kind::Op;
      t.binary = true;
    } else if (QStringLiteral("=<>*/\\^&").contains(c)) {
      ++i;
      t.kind = Kind::Op;
      t.binary = true;
    } else if (c == u'+' || c == u'-') {
      ++i;
      t.kind = Kind::Op;
      // In "a-1" the minus follows an operand and gets blanks on both sides; in "x=-1" it follows
      // "=" and stays attached to the 1.
      t.binary = endsOperand(tokens);
    } else if (c == u',') {
      ++i;
      t.kind = Kind::Comma;
    } else {
      ++i;
      t.kind = Kind::Other;
    }
    t.text = line.mid(start, i - start);
    if (t.kind == Kind::Word && !afterBang(tokens)) {
      if (const QString k = canonicalKeyword(t.text); !k.isEmpty()) t.text = k;
    }
    tokens.push_back(t);
  }

  QString out = indent;
  // The first matching rule decides the blank, so the order matters. "x=a+-1:y=2" becomes "x = a +
  // -1: y = 2": the unary minus gets its blank from the "+" before it and adds none after itself.
  for (size_t k = 0; k < tokens.size(); ++k) {
    const Token& t = tokens[k];
    if (k > 0) {
      const Token& prev = tokens[k - 1];
      // Tested first, so a comment right after a colon or comma gains no blank.
      if (t.kind == Kind::Comment) {
        out += t.blanksBefore;
      } else if (t.kind == Kind::Colon) {
        // no blank before a statement separator
      } else if (prev.kind == Kind::Colon || t.binary || prev.binary || prev.kind == Kind::Comma) {
        out += u' ';
      } else if (!t.blanksBefore.isEmpty()) {
        out += u' ';
      }
    }
    out += t.text;
  }
  return out + trailing;
}

}  // namespace host

#include "platform/vbe/code_module.h"

#include <QRegularExpression>
#include <algorithm>

#include "platform/scripting/vb_error.h"
#include "platform/vbe/code_pane.h"
#include "platform/vbe/cp932_columns.h"
#include "platform/vbe/vb_component.h"
#include "platform/vbe/vb_project.h"
#include "platform/vbe/vbe.h"

namespace vbe {

bool isMemberAttributeLine(const QString& line) {
  static const QRegularExpression rx(QStringLiteral("^Attribute\\s+[^\\s=.]+\\.[^\\s=]+\\s*="),
                                     QRegularExpression::CaseInsensitiveOption);
  return rx.match(line).hasMatch();
}

QStringList splitCodeLines(const QString& text) {
  QStringList out;
  int from = 0;
  for (int i = 0; i < text.size(); ++i) {
    const QChar c = text.at(i);
    if (c == u'\r' || c == u'\n') {
      out.append(text.mid(from, i - from));
      if (c == u'\r' && i + 1 < text.size() && text.at(i + 1) == u'\n') ++i;
      from = i + 1;
    }
  }
  out.append(text.mid(from));
  return out;
}

CodeModule::CodeModule(VBComponent* parent, QStringList lines) : parent_(parent), lines_(std::move(lines)) {}

CodeModule::~CodeModule() = default;

QString CodeModule::Name() const { return parent_ ? parent_->Name() : QString(); }

VBE* CodeModule::vbe() const { return parent_ ? parent_->vbe() : nullptr; }

void CodeModule::setLineList(CodeLines lines) {
  lines_ = std::move(lines);
  heldLine_ = 0;
  heldText_.clear();
  changed();
}

void CodeModule::changed() {
  ++revision_;
  segmentation_.reset();
}

const Segmentation& CodeModule::segmentation() const {
  if (!segmentation_) {
    if (heldLine_ > 0 && heldLine_ <= lines_.size() && lines_.at(heldLine_ - 1) != heldText_) {
      CodeLines committed = lines_;
      committed.edit()[heldLine_ - 1] = heldText_;
      segmentation_ = segmentProcedures(committed);
    } else {
      segmentation_ = segmentProcedures(lines_);
    }
    procIndex_.clear();
  }
  return *segmentation_;
}

void CodeModule::holdLine(int line, const QString& committedText) {
  if (line < 1 || line > CountOfLines()) line = 0;
  const QString text = line > 0 ? committedText : QString();
  if (line == heldLine_ && text == heldText_) return;
  // The structure read so far changes only where a held line's committed text differs from what stands there.
  const auto differs = [this](int l, const QString& t) { return l > 0 && lines_.at(l - 1) != t; };
  const bool structureMayChange = differs(heldLine_, heldText_) || differs(line, text);
  heldLine_ = line;
  heldText_ = text;
  if (structureMayChange) changed();
}

int CodeModule::CountOfDeclarationLines() const { return segmentation().declarationLines; }

void CodeModule::checkLine(int line, int last) const {
  if (line < 1 || line > last) throw vb::Error(vb::ErrInvalidCall);
}

QString CodeModule::Lines(int startLine, int count) const {
  if (startLine < 1 || count < 0) throw vb::Error(vb::ErrInvalidCall);
  QString out;
  const int last = std::min<qint64>(qint64(startLine) + count - 1, lines_.size());
  for (int i = startLine; i <= last; ++i) {
    if (i > startLine) out += QLatin1String("\r\n");
    out += lines_.at(i - 1);
  }
  return out;
}

QString CodeModule::ProcOfLine(int line, int* kind) const {
  // An empty module still shows one empty line in its pane, where the caret stands: that line lies in the
  // declarations section.
  checkLine(line, std::max(1, CountOfLines()));
  const Segmentation& seg = segmentation();
  if (kind) *kind = vbext_pk_Proc;
  if (line <= seg.declarationLines || seg.procs.empty()) return {};
  auto it = std::upper_bound(seg.procs.begin(), seg.procs.end(), line,
                             [](int l, const ProcRange& p) { return l < p.startLine; });
  if (it == seg.procs.begin()) return {};
  --it;
  if (kind) *kind = it->kind;
  return it->name;
}

namespace {
// The index key of a procedure: its name case-folded and its kind's digit. An ASCII name is folded in place into
// the buffer, which keeps its room from call to call.
void procKey(const QString& name, int kind, QString& key) {
  const QChar* d = name.constData();
  const qsizetype n = name.size();
  qsizetype i = 0;
  while (i < n && d[i].unicode() < 0x80) ++i;
  if (i < n) {
    key = name.toCaseFolded();
    key += QChar(u'0' + kind);
    return;
  }
  key.resize(n + 1);
  QChar* w = key.data();
  for (i = 0; i < n; ++i) {
    const char16_t c = d[i].unicode();
    w[i] = QChar(c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c);
  }
  w[n] = QChar(u'0' + kind);
}
}  // namespace

const ProcRange& CodeModule::findProc(const QString& procName, int kind) const {
  if (kind < vbext_pk_Proc || kind > vbext_pk_Get) throw vb::Error(vb::ErrInvalidCall);
  const Segmentation& seg = segmentation();
  // Procedures first, then the API declarations (indexes past the procedures).
  const int procs = int(seg.procs.size());
  auto member = [&](int i) -> const ProcRange& { return i < procs ? seg.procs[i] : seg.declares[i - procs]; };
  if (procIndex_.isEmpty()) {
    for (int i = 0; i < procs + int(seg.declares.size()); ++i) {
      const ProcRange& p = member(i);
      QString key;
      procKey(p.name, p.kind, key);
      if (!procIndex_.contains(key)) procIndex_.insert(key, i);  // the first of a name wins, as in a scan
    }
  }
  static thread_local QString key;
  procKey(procName, kind, key);
  const auto it = procIndex_.constFind(key);
  if (it != procIndex_.cend()) return member(*it);
  throw vb::Error(ErrProcNotDefined, QStringLiteral("Sub または Function が定義されていません。"));
}

int CodeModule::ProcStartLine(const QString& procName, int kind) const { return findProc(procName, kind).startLine; }
int CodeModule::ProcBodyLine(const QString& procName, int kind) const { return findProc(procName, kind).bodyLine; }
int CodeModule::ProcCountLines(const QString& procName, int kind) const {
  return findProc(procName, kind).countLines();
}

void CodeModule::InsertLines(int line, const QString& text) {
  checkLine(line, CountOfLines() + 1);
  const QStringList add = splitCodeLines(text);
  QStringList& lines = lines_.edit();
  for (int i = 0; i < add.size(); ++i) lines.insert(line - 1 + i, add.at(i));
  // Attribute lines stay with the line they followed: those after the line before the insertion stay put.
  for (AttributeGroup& g : attributes_) {
    if (g.afterLine >= line) g.afterLine += int(add.size());
  }
  if (heldLine_ >= line) heldLine_ += int(add.size());
  changed();
  if (VBE* v = vbe()) emit v->notifier().linesInserted(this, line, int(add.size()));
}

void CodeModule::DeleteLines(int startLine, int count) {
  if (count < 0) throw vb::Error(vb::ErrInvalidCall);
  if (count == 0) return;
  checkLine(startLine, CountOfLines());
  checkLine(startLine + count - 1, CountOfLines());
  lines_.edit().remove(startLine - 1, count);
  const int lastDeleted = startLine + count - 1;
  // Member attribute lines ("Attribute x.VB_VarHelpID = -1") follow their member's declaration line and go with
  // it, as in the IDE; any other attribute line stays.
  for (auto g = attributes_.begin(); g != attributes_.end();) {
    if (g->afterLine > lastDeleted) {
      g->afterLine -= count;
    } else if (g->afterLine >= startLine) {
      g->lines.removeIf([](const QString& l) { return isMemberAttributeLine(l); });
      if (g->lines.isEmpty()) {
        g = attributes_.erase(g);
        continue;
      }
      g->afterLine = startLine - 1;
    }
    ++g;
  }
  if (heldLine_ > lastDeleted) {
    heldLine_ -= count;
  } else if (heldLine_ >= startLine) {
    heldLine_ = 0;
    heldText_.clear();
  }
  changed();
  if (VBE* v = vbe()) emit v->notifier().linesDeleted(this, startLine, count);
}

void CodeModule::ReplaceLine(int line, const QString& text) {
  checkLine(line, CountOfLines());
  const QStringList parts = splitCodeLines(text);
  QStringList& lines = lines_.edit();
  lines[line - 1] = parts.first();
  for (int i = 1; i < parts.size(); ++i) lines.insert(line - 1 + i, parts.at(i));
  if (parts.size() > 1) {
    for (AttributeGroup& g : attributes_) {
      if (g.afterLine > line) g.afterLine += int(parts.size()) - 1;
    }
    if (heldLine_ > line) heldLine_ += int(parts.size()) - 1;
  }
  changed();
  if (VBE* v = vbe()) {
    emit v->notifier().lineReplaced(this, line);
    if (parts.size() > 1) emit v->notifier().linesInserted(this, line + 1, int(parts.size()) - 1);
  }
}

namespace {

// The host's pattern search: * any run, ? one character, # one digit, [list] / [!list] one character.
QRegularExpression patternRegex(const QString& pattern, bool matchCase) {
  QString rx;
  for (int i = 0; i < pattern.size(); ++i) {
    const QChar c = pattern.at(i);
    if (c == u'*') {
      rx += QLatin1String(".*");
    } else if (c == u'?') {
      rx += u'.';
    } else if (c == u'#') {
      rx += QLatin1String("[0-9]");
    } else if (c == u'[') {
      const int close = int(pattern.indexOf(u']', i + 1));
      if (close < 0) {
        rx += QRegularExpression::escape(QString(c));
        continue;
      }
      QString body = pattern.mid(i + 1, close - i - 1);
      QString cls = QStringLiteral("[");
      int j = 0;
      if (body.startsWith(u'!')) {
        cls += u'^';
        j = 1;
      }
      for (; j < body.size(); ++j) {
        const QChar b = body.at(j);
        if (b == u'-' && j > 0 && j + 1 < body.size()) cls += u'-';
        else if (b == u'\\' || b == u']' || b == u'[' || b == u'^' || b == u'-') cls += QString(u'\\') + b;
        else cls += b;
      }
      cls += u']';
      rx += (cls == QLatin1String("[]") ? QStringLiteral("(?!)") : cls);
      i = close;
    } else {
      rx += QRegularExpression::escape(QString(c));
    }
  }
  QRegularExpression::PatternOptions opts = QRegularExpression::UseUnicodePropertiesOption;
  if (!matchCase) opts |= QRegularExpression::CaseInsensitiveOption;
  return QRegularExpression(rx, opts);
}

bool isIdentChar(QChar c) { return c.isLetterOrNumber() || c == u'_'; }

}  // namespace

bool CodeModule::Find(const QString& target, int& startLine, int& startColumn, int& endLine, int& endColumn,
                      bool wholeWord, bool matchCase, bool patternSearch) const {
  if (target.isEmpty() || lines_.isEmpty()) return false;
  const int lastLine = endLine < 1 ? CountOfLines() : std::min(endLine, CountOfLines());
  const int firstLine = std::max(startLine, 1);
  QRegularExpression rx;
  if (patternSearch) {
    rx = patternRegex(target, matchCase);
    if (!rx.isValid()) return false;
  }
  const Qt::CaseSensitivity cs = matchCase ? Qt::CaseSensitive : Qt::CaseInsensitive;
  for (int l = firstLine; l <= lastLine; ++l) {
    const QString text = lines_.at(l - 1);
    int from = l == firstLine ? cp932::charIndexOfColumn(text, std::max(startColumn, 1)) : 0;
    const int limit = (l == lastLine && endColumn >= 1) ? cp932::charIndexOfColumn(text, endColumn)
                                                        : int(text.size());
    while (from <= limit) {
      int at = -1;
      int len = 0;
      if (patternSearch) {
        const QRegularExpressionMatch m = rx.match(text, from);
        if (m.hasMatch()) {
          at = int(m.capturedStart());
          len = int(m.capturedLength());
        }
      } else {
        at = int(text.indexOf(target, from, cs));
        len = int(target.size());
      }
      if (at < 0 || at + len > limit) break;
      const bool wordOk = !wholeWord || ((at == 0 || !isIdentChar(text.at(at - 1))) &&
                                         (at + len >= text.size() || !isIdentChar(text.at(at + len))));
      if (wordOk && len > 0) {
        startLine = l;
        endLine = l;
        startColumn = cp932::columnOfCharIndex(text, at);
        endColumn = cp932::columnOfCharIndex(text, at + len);
        return true;
      }
      from = at + 1;
    }
  }
  return false;
}

vbe::CodePane* CodeModule::CodePane() {
  if (!pane_) pane_ = std::make_unique<vbe::CodePane>(this);
  pane_->Window()->setVbe(vbe());
  if (VBE* v = vbe()) v->CodePanes().open(pane_.get());
  if (second_ && lastActive_ == second_.get()) {
    if (VBE* v = vbe()) v->CodePanes().open(second_.get());
    return second_.get();
  }
  return pane_.get();
}

vbe::CodePane* CodeModule::openSecondPane() {
  CodePane();
  if (!second_) second_ = std::make_unique<vbe::CodePane>(this, pane_->Window());
  if (VBE* v = vbe()) v->CodePanes().open(second_.get());
  return second_.get();
}

void CodeModule::closeSecondPane() {
  if (!second_) return;
  VBE* v = vbe();
  const bool wasActive = v && v->ActiveCodePane() == second_.get();
  second_.reset();
  lastActive_ = pane_.get();
  if (wasActive) v->setActiveCodePane(pane_.get());
}

void CodeModule::closePane() {
  if (!pane_) return;
  if (VBE* v = vbe()) {
    if (second_) v->forgetPane(second_.get());
    v->forgetPane(pane_.get());
  }
}

}  // namespace vbe

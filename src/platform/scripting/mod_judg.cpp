#include "platform/scripting/mod_judg.h"

#include "platform/scripting/code_page.h"
#include "platform/scripting/vb_error.h"

namespace modJUDG {

namespace {

constexpr qsizetype kExamined = 100000;

qsizetype upper(const QByteArray& b) { return std::min(b.size(), kExamined) - 1; }

double normalise(double sum, qsizetype u) { return sum * 100.0 / (double(u + 1) * 2.0); }

uchar at(const QByteArray& b, qsizetype i) { return uchar(b[i]); }

bool isPrintable(uchar x) { return x >= 0x20 && x <= 0x7E; }
bool isControl(uchar x) { return x < 0x20 || x == 0x7F; }
bool isLineOrTab(uchar x) { return x == 0x0D || x == 0x09 || x == 0x0A; }

double singleByte(uchar x) {
  if (isPrintable(x)) return 1;
  if (isControl(x)) return isLineOrTab(x) ? 1 : 0.5;
  return 0;
}

bool inRange(uchar x, uchar lo, uchar hi) { return x >= lo && x <= hi; }

const char kBase64[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

int base64Position(uchar x) {
  for (int i = 0; i < 64; ++i)
    if (uchar(kBase64[i]) == x) return i;
  return -1;
}

}  // namespace

double ScoreSJIS(const QByteArray& b) {
  const qsizetype u = upper(b);
  double sum = 0;
  for (qsizetype i = 0; i <= u; ++i) {
    const uchar x = at(b, i);
    if (inRange(x, 0x81, 0x9F) || inRange(x, 0xE0, 0xEF)) {
      if (i + 1 < b.size()) {
        const uchar t = at(b, i + 1);
        sum += (inRange(t, 0x40, 0x7E) || inRange(t, 0x80, 0xFC)) ? 4 : -4;
        ++i;
      }
    } else if (inRange(x, 0xA1, 0xDF)) {
      sum += 1;
    } else {
      sum += singleByte(x);
    }
  }
  return normalise(sum, u);
}

double ScoreJIS(const QByteArray& b) {
  const qsizetype u = upper(b);
  bool doubleByte = false;
  double sum = 0;
  for (qsizetype i = 0; i <= u; ++i) {
    const uchar x = at(b, i);
    if (x == 0x1B) {
      if (i + 2 < b.size() && (at(b, i + 1) == 0x28 || at(b, i + 1) == 0x24)) {
        doubleByte = at(b, i + 1) == 0x24;
        sum += 6;
        i += 2;
      }
    } else if (!doubleByte) {
      sum += singleByte(x);
    } else if (i + 1 < b.size() && inRange(x, 0x21, 0x7E) && inRange(at(b, i + 1), 0x21, 0x7E)) {
      sum += 4;
      ++i;
    }
  }
  return normalise(sum, u);
}

double ScoreEUC(const QByteArray& b) {
  const qsizetype u = upper(b);
  double sum = 0;
  for (qsizetype i = 0; i <= u; ++i) {
    const uchar x = at(b, i);
    if (x == 0x8E) {
      if (i + 1 < b.size()) {
        sum += inRange(at(b, i + 1), 0xA1, 0xDF) ? 4 : -4;
        ++i;
      }
    } else if (x == 0x8F) {
      if (i + 2 < b.size()) {
        sum += (inRange(at(b, i + 1), 0xA1, 0xFE) && inRange(at(b, i + 2), 0xA1, 0xFE)) ? 6 : -6;
        i += 2;
      }
    } else if (inRange(x, 0xA1, 0xFE)) {
      if (i + 1 < b.size()) {
        sum += inRange(at(b, i + 1), 0xA1, 0xFE) ? 4 : -4;
        ++i;
      }
    } else {
      sum += singleByte(x);
    }
  }
  return normalise(sum, u);
}

double ScoreCodeUnit(uchar lo, uchar hi) {
  const char16_t unit = char16_t(lo | (hi << 8));
  // A unit whose ANSI form is "?" earns nothing: it has no form, or it is "?" itself.
  if (unit == u'?' || !vb::HasCp932Form(unit)) return 0;
  if (lo > 0x7E || hi == 0 || hi > 0x7E) {
    if (hi != 0) return 4;
    return (lo >= 0x20 || isLineOrTab(lo)) ? 4 : 1;
  }
  return (lo >= 0x20 ? 1 : 0.5) + (hi >= 0x20 ? 1 : 0.5);
}

double ScoreUNICODE(const QByteArray& b) {
  const qsizetype u = upper(b);
  double sum = 0;
  for (qsizetype i = 0; i + 1 <= u; i += 2) {
    const uchar lo = at(b, i);
    const uchar hi = at(b, i + 1);
    if (inRange(hi, 0x34, 0x4D) || inRange(hi, 0xA0, 0xD7) || inRange(hi, 0xE0, 0xF7)) continue;
    sum += ScoreCodeUnit(lo, hi);
  }
  return normalise(sum, u);
}

double ScoreUTF7(const QByteArray& b) {
  const qsizetype u = upper(b);
  double sum = 0;
  int n = 0;     // 0: no run; else the run's length counting the "+"
  int bits = 0;  // a
  int mask = 0;  // m
  for (qsizetype i = 0; i <= u; ++i) {
    const uchar x = at(b, i);
    if (x == '+' && n == 0) {
      n = 1;
    } else if (x == '-') {
      if (n == 0) {
        sum += 1;
      } else if (n == 1) {
        sum += 4;
      } else {
        const int p = base64Position(at(b, i - 1));
        if (bits < 6 && n > 3 && p >= 0 && (mask & p) == 0) sum += 2.0 * (n + 1);
      }
      n = 0;
    } else if (n > 0) {
      if (base64Position(x) >= 0) {
        bits = (6 * n) % 8;
        mask = (1 << bits) - 1;
        ++n;
      } else {
        n = 0;
      }
    } else {
      sum += singleByte(x);
    }
  }
  return normalise(sum, u);
}

double ScoreUTF8(const QByteArray& b) {
  const qsizetype u = upper(b);
  double sum = 0;
  for (qsizetype i = 0; i <= u; ++i) {
    const uchar x = at(b, i);
    int k = 0;
    double points = 0;
    if (x >= 0xFC) {
      k = 5, points = 12;
    } else if (x >= 0xF8) {
      k = 4, points = 10;
    } else if (x >= 0xF0) {
      k = 3, points = 8;
    } else if (x >= 0xE0) {
      k = 2, points = 6;
    } else if (x >= 0xC0) {
      k = 1, points = 4;
    }
    if (k == 0) {
      sum += singleByte(x);
      continue;
    }
    if (i + k >= b.size()) continue;
    bool continued = true;
    for (int j = 1; j <= k; ++j) continued = continued && inRange(at(b, i + j), 0x80, 0xBF);
    if (continued) {
      sum += points;
      i += k;
    }
  }
  return normalise(sum, u);
}

double ScoreBIN(const QByteArray& b) {
  const qsizetype u = upper(b);
  double sum = 0;
  for (qsizetype i = 0; i <= u; ++i) {
    const uchar x = at(b, i);
    sum += (isControl(x) && !isLineOrTab(x)) ? 2 : 1;
  }
  return normalise(sum, u);
}

QString JudgeCode(const QByteArray& bytCode, bool blnBin) {
  if (bytCode.isEmpty())
    throw vb::Error(vb::ErrInvalidCall, QStringLiteral("空のバイト配列の文字コードは判定できません。"),
                    QStringLiteral("QuellVb6"));
  struct Entry {
    const char* name;
    double score;
  };
  // In the order that settles ties.
  const Entry scores[] = {
      {"SJIS", ScoreSJIS(bytCode)}, {"UNICODE", ScoreUNICODE(bytCode)},
      {"JIS", ScoreJIS(bytCode)},   {"UTF7", ScoreUTF7(bytCode)},
      {"UTF8", ScoreUTF8(bytCode)}, {"EUC", ScoreEUC(bytCode)},
      {"BIN", blnBin ? ScoreBIN(bytCode) : 0.0},
  };
  const Entry* best = &scores[0];
  for (const Entry& e : scores)
    if (e.score > best->score) best = &e;
  return QString::fromLatin1(best->name);
}

}  // namespace modJUDG

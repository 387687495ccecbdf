#include "features/snippets/snp_insert.h"

#include "core/analysis/mod_ref.h"
#include "core/services/error_routine.h"
#include "core/services/mod_main.h"
#include "core/services/snippet_options.h"
#include "core/services/mod_service.h"
#include "core/services/ref_registers.h"
#include "core/services/srv_links.h"
#include "core/services/sub_host.h"
#include "core/services/sub_position.h"
#include "features/editing/edit_guard.h"
#include "platform/access/access_application.h"
#include "platform/scripting/vb_error.h"
#include "platform/scripting/vb_string.h"
#include "platform/vbe/code_module.h"
#include "platform/vbe/code_pane.h"
#include "platform/vbe/exported_source.h"
#include "platform/vbe/vb_component.h"
#include "platform/win32/message_box.h"
#include "ui/framework/mod_apidf.h"
#include "ui/framework/mod_form.h"

#include <QDateTime>

#include <algorithm>

namespace Mod_Snp {

namespace {

const QString kCrLf = QStringLiteral("\r\n");
using namespace Keyword;
// The mask is a private-use character, which a line of code can hold (code page 932's first user-defined
// character decodes to it): in the working text it is always followed by what it stands for.
constexpr QChar kMask = QChar(0xE000);
constexpr QChar kOwnMask = QChar(0xE001);  // after the mask: the mask's own character
constexpr QChar kValueLt = QChar(0xE002);  // after the mask: a value's "<"
// The expansion stops growing past this many characters: no encoding writes a character in less than a byte, so code
// of more characters than the largest module file has bytes could never be saved. Whether the module takes it is
// measured once it is expanded, in its file's own bytes.
constexpr qint64 kMaxCodeChars = vbe::kMaxSourceFileBytes;

int leading(const QString& line) {
  int n = 0;
  while (n < line.size() && line.at(n) == u' ') ++n;
  return n;
}

// The expansion would grow past the largest module the project's loader reads back.
struct TooLarge {};

void checkSize(qint64 size) {
  if (size > kMaxCodeChars) throw TooLarge{};
}

// Replaces every occurrence of key (never empty) by value, once the result's size, counted over the same
// occurrences the replacement takes, is known to stay within the bound.
void replaceBounded(QString& text, const QString& key, const QString& value) {
  const qint64 growth = qint64(value.size()) - key.size();
  if (growth > 0) {
    qint64 size = text.size();
    for (qsizetype at = text.indexOf(key); at >= 0; at = text.indexOf(key, at + key.size())) checkSize(size += growth);
  }
  text.replace(key, value);
}

// Replaces every occurrence of the keyword's line by what `make` builds from that line.
template <class Make>
void lineWise(QString& text, const QString& keyword, Make make) {
  const QString line = Get_Val_Lin(text, keyword);
  if (!line.isEmpty()) replaceBounded(text, line, make(line));
}

}  // namespace

QString Msk_Txt(const QString& text) {
  QString t = text;
  return t.replace(kMask, QString(kMask) + kOwnMask);
}

QString Msk_Val(const QString& value) { return Msk_Txt(value).replace(u'<', QString(kMask) + kValueLt); }

QString Unm_Val(const QString& text) {
  QString out;
  out.reserve(text.size());
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text.at(i);
    const QChar next = i + 1 < text.size() ? text.at(i + 1) : QChar();
    if (c == kMask && (next == kOwnMask || next == kValueLt)) {
      out += next == kOwnMask ? kMask : QChar(u'<');
      ++i;
    } else {
      out += c;
    }
  }
  return out;
}

QString Get_Val_Lin(const QString& text, const QString& keyword, vb::Compare compare) {
  const qsizetype at = vb::InStr(text, keyword, compare) - 1;
  if (at < 0 || keyword.isEmpty()) return {};
  const qsizetype before = text.lastIndexOf(kCrLf, at);
  const qsizetype start = before < 0 ? 0 : before + 2;
  const qsizetype after = text.indexOf(kCrLf, at);
  const qsizetype end = after < 0 ? text.size() : after + 2;
  return text.mid(start, end - start);
}

int Get_Min_Idt(const QStringList& lines) {
  int least = 9999;
  for (const QString& l : lines) least = std::min(least, leading(l));
  return least;
}

namespace {

// Each step replaces over the text the steps before it left, so a value may hold a placeholder or keyword that a
// later step reads; every replacement is bounded before it is made.
SnpOut expand(const SnpRec& rec, const SnpCtx& ctx) {
  QString t = rec.Code;
  checkSize(t.size());
  const std::pair<const char*, QString> fixed[] = {
      {"<@GETDATE>", ctx.date},          {"<@GETTIME>", ctx.time},
      {"<@USER NAME>", ctx.user},        {"<@COMPANY NAME>", ctx.company},
      {"<@COMPUTER NAME>", ctx.computer}, {"<@PROCEDURE NAME>", ctx.member},
      {"<@MODULE NAME>", ctx.module},    {"<@CURRENTDB NAME>", ctx.dbFullName},
      {"<@CURRENTPROJECT NAME>", ctx.dbName}, {"<@CURRENTPROJECT PATH>", ctx.dbPath}};
  // Each value goes in as it is: a placeholder or keyword in it is read by the steps that follow, as in the template.
  for (const auto& [key, value] : fixed) replaceBounded(t, QString::fromLatin1(key), value);

  // A line with the argument's name in place of the keyword, bounded before it is built.
  const auto named = [](const QString& line, const QString& keyword, const QString& name) {
    QString l = line;
    replaceBounded(l, keyword, name);
    return l;
  };
  lineWise(t, kFirst, [&](const QString& line) {
    return ctx.args.isEmpty() ? QString() : named(line, kFirst, ctx.args.first());
  });
  lineWise(t, kAfter, [&](const QString& line) {
    QString out;
    for (int i = 1; i < ctx.args.size(); ++i) {
      out += named(line, kAfter, ctx.args.at(i));
      checkSize(out.size());
    }
    return out;
  });
  lineWise(t, kReturn, [&](QString line) { return ctx.returnsValue ? line.remove(kReturn) : QString(); });
  for (int i = 0; i < rec.KeyCt && i < kMaxKeys; ++i)
    replaceBounded(t, rec.KeyWd[size_t(i)], vb::Trim(ctx.values.value(i)));

  SnpOut out;
  QString keyword;
  if (t.contains(kOutside)) {
    out.mode = SnpMode::Outside;
    keyword = kOutside;
  } else if (t.contains(kUpper)) {
    out.mode = SnpMode::Upperside;
    keyword = kUpper;
  } else if (t.contains(kComment)) {
    out.mode = SnpMode::CommentOut;
    keyword = kComment;
  }
  const QString K = keyword.isEmpty() ? QString() : Get_Val_Lin(t, keyword);
  int least = Get_Min_Idt(ctx.selected);
  if (least == 9999) least = 0;
  const bool around = out.mode == SnpMode::Outside || out.mode == SnpMode::CommentOut;
  if (around && Chk_Idt_Opt(ctx.indentFlag)) {
    QStringList lines = t.split(kCrLf);
    const auto corrects = [&](const QString& l) { return !l.isEmpty() && !l.contains(keyword); };
    qint64 size = t.size();
    for (const QString& l : lines)
      if (corrects(l)) checkSize(size += least - (l.size() - vb::LTrim(l).size()));
    for (QString& l : lines)
      if (corrects(l)) l = QString(least, u' ') + vb::LTrim(l);
    t = lines.join(kCrLf);
  }
  if (out.mode == SnpMode::Outside) {
    replaceBounded(t, K, ctx.selected.join(kCrLf) + kCrLf);
  } else if (out.mode == SnpMode::CommentOut) {
    QStringList block;
    for (const QString& l : ctx.selected) block << QString(least, u' ') + u'\'' + l.mid(least);
    replaceBounded(t, K, block.join(kCrLf) + kCrLf);
  } else if (out.mode == SnpMode::Upperside) {
    t.replace(K, QString());
  }
  if (t.size() > 2 && t.endsWith(kCrLf)) t.chop(2);
  out.text = t;
  return out;
}

}  // namespace

SnpOut Edt_Snp_Cod(const SnpRec& rec, const SnpCtx& ctx) {
  try {
    return expand(rec, ctx);
  } catch (const TooLarge&) {
    SnpOut out;
    out.tooLarge = true;
    return out;
  }
}

bool Chk_Idt_Opt(const QString& flag) {
  const QString value = vb::Trim(flag);
  if (value.isEmpty()) return false;
  if (!vb::IsNumericLiteral(value)) throw vb::Error(vb::ErrTypeMismatch, flag);
  return value.toDouble() == 1;
}

bool Chk_Kwd_Val(const SnpRec& rec, const QStringList& values) {
  for (int i = 0; i < rec.KeyCt; ++i)
    if (vb::Trim(values.value(i)).isEmpty()) return false;
  return true;
}

bool Ins_Snp_Cod(const SnpRec& rec, const QStringList& values) {
  VB_PLACE("Frm_Snippet -> Ins_Code");
  using namespace Mod_Ref;
  using namespace Mod_Main;
  if (!Chk_Kwd_Val(rec, values)) {
    const QString text = QStringLiteral("未入力のパラメータがあります。");
    if (Srv_Links::systemMessageBox)
      Srv_Links::systemMessageBox(MMn_VBIWH, text, MMn_ProNm, 0);
    else
      win32::MessageBox(MMn_VBIWH, text, MMn_ProNm, win32::MB_OK);
    return false;
  }
  if (!Get_ACp_Inf()) return false;
  const bool declarations = MRf_MemNm == QLatin1String("%Declare");
  SnpCtx ctx;
  MRf_ArgCl.clear();
  if (!declarations) Set_Arg_Inf();
  for (const QString& a : MRf_ArgCl) {
    Set_VCs_Inf(a);
    ctx.args << MRf_DefNm;
  }
  const QString module = MRf_MdlNm;
  ctx.module = module;
  ctx.member = declarations ? QStringLiteral("(Declarations)") : MRf_MemNm;
  Ign_Err([&] {
    if (msaccess::Application* app = msaccess::Application::current()) {
      const auto file = app->CurrentProject();
      ctx.dbFullName = file.FullName;
      ctx.dbName = file.Name;
      ctx.dbPath = file.Path;
    }
  });
  const QDateTime now = Srv_Links::Now();
  ctx.date = now.toString(QStringLiteral("yyyy/MM/dd"));
  ctx.time = now.toString(QStringLiteral("HH:mm:ss"));
  ctx.user = MMn_SnpUs;
  ctx.company = MMn_SnpCo;
  ctx.computer = Mod_ApiDf::Get_Cmp_Nam();
  ctx.values = values;

  vbe::VBComponent* component = Srv_Cmp_Of(module);
  if (!component) throw vb::Error(vb::ErrSubscript, module);
  vbe::CodeModule* code = component->CodeModule();
  const QString header = MRf_MemBL >= 1 && MRf_MemBL <= code->CountOfLines() ? code->Lines(MRf_MemBL, 1) : QString();
  ctx.returnsValue = header.contains(QLatin1String("Function ")) || header.contains(QLatin1String("Property Get "));
  int sl = 0, sc = 0, el = 0, ec = 0;
  code->CodePane()->GetSelection(sl, sc, el, ec);
  if (el > sl && ec == 1) --el;
  ctx.selected = code->Lines(sl, el - sl + 1).split(QStringLiteral("\r\n"));
  ctx.indentFlag = MMn_SnpId;

  const SnpOut out = Edt_Snp_Cod(rec, ctx);
  if (out.tooLarge) {
    // Refused before anything changes, the selection too, so the same lines are taken when the values are mended.
    Srv_Dsp_Msg(QStringLiteral("スニペットを展開したコードが、モジュールの上限 (%1 MB) を超えるため、挿入しません。    |"
                               "パラメータの値に、パラメータやキーワードを繰り返し含んでいないか確認してください。    ")
                    .arg(vbe::kMaxSourceFileBytes / (1024 * 1024)),
                3, 0, 0, QStringLiteral("Frm_Snippet"));
    return false;
  }
  // Where the text goes and which lines it takes the place of.
  const bool replacing = out.mode == SnpMode::Outside || out.mode == SnpMode::CommentOut;
  const int at = out.mode == SnpMode::Plain ? std::min(el + 1, code->CountOfLines() + 1) : sl;
  const int replaced = replacing ? el - sl + 1 : 0;
  // The module must stay one its save writes: measured in its file's bytes, before anything changes.
  if (!Chk_Cod_Chg(*code, at, replaced, out.text, QStringLiteral("Frm_Snippet"))) return false;
  Mod_Form::Can_Sel_Chr(nullptr);
  // All or nothing: an insertion that fails after the lines it replaces went puts them back.
  Edit_Guard guard(code);
  if (replaced > 0) code->DeleteLines(sl, replaced);
  code->InsertLines(at, out.text);
  return true;
}

}  // namespace Mod_Snp

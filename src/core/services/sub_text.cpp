/*
 * Formats a guidance message as rich text, screens characters typed into a filter box, measures
 * filter words, and converts or recolours picture data. The functions do not call one another and
 * keep no state between calls; only Edt_RTx_Msg reads shared settings, through Srv_Links. It
 * drives the builder in a fixed order: start, runs of text, cut, hand-over to the box, release.
 */
#include "core/services/sub_text.h"

#include "core/services/error_routine.h"
#include "core/services/srv_links.h"
#include "platform/scripting/vb_string.h"

#include <QImage>

#include <cmath>

namespace {

constexpr quint32 kMarkerColour = 0x0080FF;  // RGB(255, 128, 0) as the settings store colours (BGR)

QChar mapped(QChar c) {
  switch (c.unicode()) {
    case u'：': return QLatin1Char(':');
    case u'・':
    case u'／': return QLatin1Char('/');
    case u'。':
    case u'．': return QLatin1Char('.');
    case u'、':
    case u'，': return QLatin1Char(',');
    case u'＊': return QLatin1Char('*');
    case u'　': return QLatin1Char(' ');
    default: return c;
  }
}

}  // namespace

void Edt_RTx_Msg(Srv_RichBox& box, Srv_RtfBuilder& builder, const QString& word) {
  VB_PLACE("Mod_Sub -> Edt_RTx_Msg");
  builder.Int_RTx_Inf();
  box.setVisible(false);
  QString text = box.Text();
  text.replace(QStringLiteral("\\n"), QStringLiteral("\r\n"));
  box.setText(QString());
  builder.Set_RTx_Txt(QString(), 300, 0, false, false, false, false);
  const Srv_SysInf opt = Srv_Links::SysInf();
  const int plain = builder.Set_RTx_CIx(opt.ClrOth);
  if (!text.isEmpty() && QStringLiteral("★▲▼●").contains(text.front())) {
    builder.Set_RTx_Txt(text.left(1), 0, builder.Set_RTx_CIx(kMarkerColour), false, false, false, false);
    text.remove(0, 1);
  }
  // The marker is already off, so the position counts from the text after it: in "★Find x" the
  // word "x" is found at 5 and coloured, while "Find" is at 0 and stays plain.
  const qsizetype at = word.isEmpty() ? -1 : text.indexOf(word);
  if (at >= 1) {
    builder.Set_RTx_Txt(text.left(at), 0, plain, false, false, false, false);
    builder.Set_RTx_Txt(word, 0, builder.Set_RTx_CIx(opt.ClrSrc), opt.SrcBd[0] != 0, opt.SrcBd[1] != 0,
                        opt.SrcBd[2] != 0, false);
    builder.Set_RTx_Txt(text.mid(at + word.size()), 0, plain, false, false, false, false);
  } else {
    builder.Set_RTx_Txt(text, 0, plain, false, false, false, false);
  }
  // The buffer grows ahead of what is written: wrapped uncut, the box would hold its spare blanks and not wrap.
  builder.Cut_RTx_Hed();
  box.setTextRTF(builder.text());
  box.setSelStart(0);
  box.setSelLength(0);
  box.setVisible(true);
  box.Refresh();
  builder.Rls_RTx_Inf();
}

qint32 Chk_Src_Chr(qint32 keyCode, const QString& before) {
  VB_PLACE("Mod_Sub -> Chk_Src_Chr");
  QByteArray bytes;
  // A double-byte key arrives as a 16-bit code, negative when taken as signed: -32442 is 0x8146,
  // split into 0x81 and 0x46, which decodes to "：" and is returned as ":" (58).
  if (keyCode > 0xFF || keyCode < 0) {
    const quint16 code = quint16(keyCode);
    bytes.append(char(code >> 8));
    bytes.append(char(code & 0xFF));
  } else {
    bytes.append(char(keyCode));
  }
  const QString typed = vb::FromCp932(bytes);
  if (typed.isEmpty()) return 0;
  const QChar c = mapped(typed.front());
  const QChar prev = before.isEmpty() ? QChar() : before.back();
  const bool prevEmpty = before.isEmpty();
  const bool prevBlank = !prevEmpty && prev == QLatin1Char(' ');
  if (c == QLatin1Char(' ') && (prevEmpty || prevBlank)) return 0;
  if (c == QLatin1Char('*') && prev == QLatin1Char('*')) return 0;
  // A slash may only start a word or follow another slash or a colon; "a/" is refused.
  if (c == QLatin1Char('/') && !(prevEmpty || prevBlank || prev == QLatin1Char('/') || prev == QLatin1Char(':')))
    return 0;
  if (c == QLatin1Char('.') && !(prevEmpty || prevBlank)) return 0;
  const QByteArray out = vb::ToCp932(QString(c));
  if (out.size() == 1) return quint8(out[0]);
  return (qint32(quint8(out[0])) << 8) | quint8(out[1]);
}

// The operators are deleted rather than turned into blanks, so they add no length and the text on
// either side joins up: ":ab *漢字x" becomes "ab 漢字x", whose words take 2 and 5 bytes, giving 5.
qint16 Chk_Src_Len(const QString& text) {
  VB_PLACE("Mod_Sub -> Chk_Src_Len");
  QString s = vb::Trim(text);
  for (const char* c : {":", "/", ".", ",", "*"})
    s = vb::Replace(s, QLatin1String(c), QString(), 1, -1, vb::Compare::Binary);
  qint16 longest = 0;
  if (s.isEmpty()) return 0;
  for (const QString& part : s.split(QLatin1Char(' '))) longest = qMax<qint16>(longest, qint16(vb::LenB932(part)));
  return longest;
}

// Both values are rounded first and the division then drops the remainder: 1000 twips at 15 per
// pixel give 66. A scale that rounds to zero or less gives 0.
int Srv_Twp_Pix(double twips, double twipsPerPixel) {
  const long perPixel = std::lround(twipsPerPixel);
  return perPixel > 0 ? int(std::lround(twips) / perPixel) : 0;
}

void Rev_Picture(QImage& picture, const QColor& background) {
  VB_PLACE("Mod_Sub -> Rev_Picture");
  const QRgb white = qRgb(255, 255, 255);
  const QRgb yellow = qRgb(255, 255, 0);
  for (int x = 0; x < picture.width(); ++x) {
    for (int y = 0; y < picture.height(); ++y) {
      // Forcing the alpha to opaque makes the comparison ignore transparency, so a transparent
      // white pixel is repainted too.
      const QRgb p = picture.pixel(x, y) | 0xFF000000u;
      if (p == white || p == yellow) picture.setPixel(x, y, background.rgb());
    }
  }
}

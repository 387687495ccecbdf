/*
 * Builds an RTF document piece by piece in the shared buffer Mod_Ref::MRf_TxtBf, with MRf_TxtPs as
 * the 1-based position of the next write. Int_RTx_Inf opens a build, the Set_RTx_ functions append
 * escaped text and pictures, and Cut_RTx_Hed trims the buffer and wraps it. The header comes last
 * because its colour table is complete only once the runs are written. Rls_RTx_Inf then frees the
 * text and closes the build. The buffer, colour table and run states are global, so one build must
 * end before another starts.
 */
#include "core/hooks/mod_forms.h"

#include "core/services/srv_text.h"
#include "core/store/mod_sysinf.h"
#include "core/services/ref_registers.h"
#include "core/services/sub_text.h"
#include "platform/forms/form.h"
#include "platform/forms/image_list.h"
#include "platform/forms/picture_box.h"
#include "platform/forms/rich_text_box.h"
#include "platform/scripting/place_guard.h"
#include "platform/scripting/vb_error.h"
#include "platform/scripting/vb_string.h"

#include <QStringDecoder>
#include <QStringEncoder>
#include <QVarLengthArray>

#include <cstring>

namespace Mod_FormS {

// Returns the build state to its starting values and drops both callbacks. The text buffer is not
// touched here; Int_RTx_Inf and Rls_RTx_Inf empty that.
void reset() {
  MMn_RClTb.clear();
  MMn_RClIx = 0;
  MMn_RUlSt = MMn_RBdSt = MMn_RItSt = MMn_RSkSt = 0;
  MMn_RChCt = 0;
  MMn_RImCl.clear();
  MMn_RImOn = false;
  lineHeight = nullptr;
  progress = nullptr;
}

}  // namespace Mod_FormS

using namespace Mod_FormS;

namespace {

// Growth step handed to Srv_Set_Txt with each append, and also the spare room Cut_RTx_Hed
// tolerates before it squeezes the buffer.
constexpr qint32 kGrowth = 16384;

// The last line holds 56 digits of a 78-digit line, so the first 22 digits from Rtx_Pixel_Text
// complete it. A change to this text's length must be matched by the break positions there.
const QString kPictHead = QStringLiteral(
    "{\\pict\\wmetafile8\\picw423\\pich423\\picwgoal240\\pichgoal240\r\n"
    "010009000003b80100000000a20100000000050000000b0200000000050000000c02a701a701a2\r\n"
    "010000430f2000cc0000001000100000000000a701a70100000000280000001000000010000000\r\n"
    "010018000000000000030000c40e0000c40e00000000000000000000");
const QString kPictTail = QStringLiteral("030000000000}\r\n");

const char* const kHex = "0123456789abcdef";

void appendByteEscape(QString& out, quint8 b) {
  out += QLatin1String("\\'");
  out += QLatin1Char(kHex[b >> 4]);
  out += QLatin1Char(kHex[b & 15]);
}

// One character (or surrogate pair) that is not plain ASCII: its code-page bytes, or a Unicode escape when the
// code page lacks it (so no character is lost to a "?").
void appendWide(QString& out, QStringView ch) {
  // The converters are kept between calls because this runs once per wide character; their state
  // is reset after each use so that one character cannot affect the next.
  static QStringEncoder enc("windows-31j", QStringConverter::Flag::Stateless);
  static QStringDecoder dec("windows-31j", QStringConverter::Flag::Stateless);
  const QByteArray bytes = enc.encode(ch);
  const QString back = dec.decode(bytes);
  enc.resetState();
  dec.resetState();
  // A character the code page lacks is encoded as a substitute, not reported, so the bytes are
  // decoded again and compared with the original.
  const bool lost = bytes.isEmpty() || back != ch;
  if (lost) {
    for (QChar c : ch) out += QStringLiteral("\\u%1?").arg(qint16(c.unicode()));
  } else if (bytes.size() == 2) {
    appendByteEscape(out, quint8(bytes.at(0)));
    appendByteEscape(out, quint8(bytes.at(1)));
  } else {
    out += ch;
  }
}

}  // namespace

QString Cnv_RTx_Txt(const QString& text) {
  VB_PLACE("Mod_FormS -> Cnv_RTx_Txt");
  QString s = text;
  // Backslashes must be doubled before the braces are escaped, or the ones added for the braces
  // would be doubled too: "{a}" has to become "\{a\}".
  if (s.contains(QLatin1Char('\\'))) s.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
  if (s.contains(QLatin1Char('{'))) s.replace(QLatin1Char('{'), QLatin1String("\\{"));
  if (s.contains(QLatin1Char('}'))) s.replace(QLatin1Char('}'), QLatin1String("\\}"));
  bool plain = true;
  for (QChar c : s) {
    // ASCII and the half-width katakana U+FF61 to U+FF9F go out as they are. Text made only of
    // these is returned at once, without the character-by-character pass.
    if (c.unicode() >= 0x80 && !(c.unicode() >= 0xFF61 && c.unicode() <= 0xFF9F)) {
      plain = false;
      break;
    }
  }
  if (plain) return s;
  QString out;
  out.reserve(s.size() * 2);
  for (qsizetype i = 0; i < s.size(); ++i) {
    const QChar c = s.at(i);
    const char16_t u = c.unicode();
    if (u < 0x80 || (u >= 0xFF61 && u <= 0xFF9F)) {
      out += c;
    } else if (c.isHighSurrogate() && i + 1 < s.size() && s.at(i + 1).isLowSurrogate()) {
      appendWide(out, QStringView(s).mid(i, 2));
      ++i;
    } else {
      appendWide(out, QStringView(s).mid(i, 1));
    }
  }
  return out;
}

// The lowest byte is red, as in a Windows COLORREF: 0x0080FF gives \red255\green128\blue0;.
QString Cnv_RTx_Clr(quint32 colour) {
  return QStringLiteral("\\red%1\\green%2\\blue%3;").arg(colour & 0xFF).arg((colour >> 8) & 0xFF).arg((colour >> 16) & 0xFF);
}

void Int_RTx_Inf() {
  VB_PLACE("Mod_FormS -> Int_RTx_Inf");
  Mod_Ref::MRf_TxtBf.clear();
  Mod_Ref::MRf_TxtPs = 1;
  MMn_RImCl.clear();
  MMn_RImOn = true;
  // The default text colour takes entry 1, the one the header selects with \cf1, so the table is
  // never empty during a build.
  MMn_RClTb.assign(1, quint32(Mod_SysInf::SysInf.get(store::SI::ClrOth)));
  // Index 0 matches no table entry, so the first run with a real index writes its \cf word even
  // when that index is 1.
  MMn_RClIx = 0;
  MMn_RUlSt = MMn_RBdSt = MMn_RItSt = MMn_RSkSt = 0;
  MMn_RChCt = 0;
  // Writes only the line spacing. The states above must be zero by now, or this empty run would
  // also emit words to switch them off. Without a lineHeight callback the spacing is 0 and nothing
  // is written.
  Set_RTx_Txt(QString(), lineHeight ? lineHeight() : 0, 0, 0, 0, 0, 0);
}

void Set_RTx_Txt(const QString& text, qint32 lineSpacing, qint32 colour, qint32 underline, qint32 bold, qint32 italic,
                 qint32 strike) {
  VB_PLACE("Mod_FormS -> Set_RTx_Txt");
  QString body = Cnv_RTx_Txt(text);
  // Counts the caller's characters before escaping; a "\r\n" counts as two.
  MMn_RChCt += text.size();
  // Line breaks are turned into \par after the escaping, which would otherwise double the
  // backslash of the control word.
  if (body.contains(QLatin1String("\r\n"))) body.replace(QLatin1String("\r\n"), QLatin1String("\\par \r\n"));
  // The control words are put together in place: a long result writes hundreds of thousands of runs.
  QVarLengthArray<char16_t, 96> words;
  const auto word = [&words](QLatin1StringView w) {
    for (const char c : w) words.append(char16_t(c));
  };
  const auto number = [&words](qint64 v) {
    char16_t digits[24];
    int n = 0;
    // Negating in unsigned arithmetic also holds for the smallest qint64, whose positive value
    // does not fit the signed type.
    quint64 u = v < 0 ? quint64(0) - quint64(v) : quint64(v);
    do {
      digits[n++] = char16_t(u'0' + u % 10);
      u /= 10;
    } while (u != 0);
    if (v < 0) words.append(u'-');
    while (n > 0) words.append(digits[--n]);
  };
  // The minus sign makes the spacing exact instead of a minimum: 240 gives \pard\sl-240\slmult0.
  // \pard resets paragraph settings only, so the remembered colour and character styles stay true.
  if (lineSpacing > 0) {
    word(QLatin1StringView("\\pard\\sl-"));
    number(lineSpacing);
    word(QLatin1StringView("\\slmult0"));
  }
  // Colour and styles are compared with what the previous run left behind, so a run in the same
  // format adds no control words.
  if (colour != MMn_RClIx) {
    word(QLatin1StringView("\\cf"));
    number(colour);
    MMn_RClIx = colour;
  }
  if (underline != MMn_RUlSt) {
    word(underline ? QLatin1StringView("\\ul") : QLatin1StringView("\\ulnone"));
    MMn_RUlSt = underline;
  }
  if (bold != MMn_RBdSt) {
    word(bold ? QLatin1StringView("\\b") : QLatin1StringView("\\b0"));
    MMn_RBdSt = bold;
  }
  if (italic != MMn_RItSt) {
    word(italic ? QLatin1StringView("\\i") : QLatin1StringView("\\i0"));
    MMn_RItSt = italic;
  }
  if (strike != MMn_RSkSt) {
    word(strike ? QLatin1StringView("\\strike") : QLatin1StringView("\\strike0"));
    MMn_RSkSt = strike;
  }
  if (!words.isEmpty()) {
    // The space ends the last control word and is swallowed by the reader. Without it, the text
    // "12" after \cf3 would be read as colour 312.
    words.append(u' ');
    Srv_Set_Txt(Mod_Ref::MRf_TxtBf, QStringView(words.constData(), words.size()), Mod_Ref::MRf_TxtPs, kGrowth);
  }
  Srv_Set_Txt(Mod_Ref::MRf_TxtBf, body, Mod_Ref::MRf_TxtPs, kGrowth);
}

// Raises the capacity only; the text and the write position stay as they are.
void Ext_RTx_Inf(qsizetype characters) {
  // Room the build grows into without moving: a buffer that moves is copied whole each time.
  const qsizetype room = qsizetype(Mod_Ref::MRf_TxtPs) + characters;
  if (room > Mod_Ref::MRf_TxtBf.capacity()) Mod_Ref::MRf_TxtBf.reserve(room);
}

// Indices start at 1 because 0 stands for the empty first entry of the RTF colour table. The
// number is final once given, since entries are only added at the end during a build.
qint32 Set_RTx_CIx(quint32 colour) {
  for (size_t i = 0; i < MMn_RClTb.size(); ++i)
    if (MMn_RClTb[i] == colour) return qint32(i + 1);
  MMn_RClTb.push_back(colour);
  return qint32(MMn_RClTb.size());
}

QString Rtx_Pixel_Text(const QImage& picture, quint32 keyColour) {
  const QImage img = picture.isNull() ? QImage() : picture.convertToFormat(QImage::Format_RGB32);
  QString work;
  work.reserve(1576);
  int pos = 1;  // 1-based position of the next character of the pixel text
  auto put = [&](quint8 b) {
    // A break comes before position 23 and then every 80 positions, 78 digits plus the two break
    // characters. The 768 pixel bytes give 1536 digits and 20 breaks, 1576 characters in all.
    if (pos == 23 || (pos > 23 && (pos - 23) % 80 == 0)) {
      work += QLatin1String("\r\n");
      pos += 2;
    }
    work += QLatin1Char(kHex[b >> 4]);
    work += QLatin1Char(kHex[b & 15]);
    pos += 2;
  };
  // Bitmap rows run from the bottom up and each pixel is stored blue, green, red. A row is 48
  // bytes, a multiple of four, so it needs no padding. Pixels beyond a smaller picture stay white.
  for (int y = 15; y >= 0; --y) {
    for (int x = 0; x < 16; ++x) {
      quint32 bgr = 0xFFFFFF;
      if (x < img.width() && y < img.height()) {
        const QRgb p = img.pixel(x, y);
        bgr = quint32(qRed(p)) | quint32(qGreen(p)) << 8 | quint32(qBlue(p)) << 16;
      }
      if (bgr == 0x00FFFF) bgr = keyColour & 0xFFFFFF;  // yellow is the icons' transparent colour
      put(quint8(bgr >> 16));
      put(quint8(bgr >> 8));
      put(quint8(bgr));
    }
  }
  return work;
}

void Set_RTx_Img(const QString& key, const QImage& picture, quint32 keyColour) {
  VB_PLACE("Mod_FormS -> Set_RTx_Img");
  if (!MMn_RImOn) throw vb::Error(vb::ErrObjectNotSet);
  auto it = MMn_RImCl.constFind(key);
  QString text;
  if (it != MMn_RImCl.constEnd()) {
    text = *it;
  } else {
    // A null picture is refused only on a cache miss; on a hit it is never looked at, which the
    // overload taking a form relies on.
    if (picture.isNull()) throw vb::Error(vb::ErrInvalidCall);
    text = kPictHead + Rtx_Pixel_Text(picture, keyColour) + kPictTail;
    MMn_RImCl.insert(key, text);
  }
  Srv_Set_Txt(Mod_Ref::MRf_TxtBf, text, Mod_Ref::MRf_TxtPs, kGrowth);
}

void Cut_RTx_Hed() {
  // The position is one past the written part, so 101 keeps 100 characters. The cut must come
  // before the header, which closes the document right behind whatever the buffer holds.
  Mod_Ref::MRf_TxtBf.truncate(std::max(0, Mod_Ref::MRf_TxtPs - 1));
  Add_RTx_Hed();
  // The finished text keeps no room it was given ahead.
  if (Mod_Ref::MRf_TxtBf.capacity() - Mod_Ref::MRf_TxtBf.size() > kGrowth) Mod_Ref::MRf_TxtBf.squeeze();
}

void Add_RTx_Hed() {
  VB_PLACE("Mod_FormS -> Add_RTx_Hed");
  const store::FontVal font = Mod_SysInf::SysInf.get(store::SI::CodFnt);
  QString colours;
  for (quint32 c : MMn_RClTb) colours += Cnv_RTx_Clr(c);
  // \fs counts in half points, so a 9-point font is written as 18.
  const double half = double(font.size) * 2;
  const QString size = half == qRound(half) ? QString::number(qRound(half)) : QString::number(half, 'f', 1);
  // The lone ";" after \colortbl is entry 0, the reader's automatic colour, which makes the first
  // colour of the table number 1. Character set 128 is the Japanese one, so the \' byte escapes
  // are read in that code page.
  const QString head = QStringLiteral("{\\rtf1\\ansi\\deff0\r\n{\\fonttbl{\\f0\\fnil\\fcharset128 ") +
                       Cnv_RTx_Txt(vb::Trim(font.name)) + QStringLiteral(";}}{\\colortbl ;") + colours +
                       QStringLiteral("}\\viewkind4\\uc1\\pard\\cf1\\lang1041\\f0\\fs") + size + QLatin1Char(' ');
  // Put in front of the buffer where it lies: a long result is not copied into a new one.
  QString& b = Mod_Ref::MRf_TxtBf;
  // The old length is taken before the resize and the data pointer after it, because resizing can
  // move the buffer. With 100 characters written and a header of 150, the text moves to 150 to 249
  // and the brace lands at 250. The text can overlap its old place, hence memmove. MRf_TxtPs is
  // not advanced, so nothing may be appended afterwards.
  const qsizetype written = b.size();
  b.resize(written + head.size() + 1);
  char16_t* d = reinterpret_cast<char16_t*>(b.data());
  std::memmove(d + head.size(), d, size_t(written) * sizeof(char16_t));
  std::memcpy(d, head.utf16(), size_t(head.size()) * sizeof(char16_t));
  d[written + head.size()] = u'}';
}

// Closes the build: a picture added after this raises an error until Int_RTx_Inf runs again. The
// colour table and run states remain until then.
void Rls_RTx_Inf() {
  Mod_Ref::MRf_TxtBf.clear();
  Mod_Ref::MRf_TxtPs = 1;
  MMn_RImCl.clear();
  MMn_RImOn = false;
}

namespace {

// Lets the shared formatter drive a real rich-text box. It keeps a reference, so the box must
// outlive it.
class MessageBox : public Srv_RichBox {
 public:
  explicit MessageBox(vb::forms::RichTextBox& b) : b_(b) {}
  QString Text() const override { return b_.Text(); }
  void setText(const QString& t) override { b_.setText(t); }
  void setTextRTF(const QString& rtf) override { b_.setTextRTF(rtf); }
  void setSelStart(int s) override { b_.setSelStart(s); }
  void setSelLength(int l) override { b_.setSelLength(l); }
  void setVisible(bool v) override { b_.setVisible(v); }
  void Refresh() override { b_.Refresh(); }

 private:
  vb::forms::RichTextBox& b_;
};

// Has no state of its own: each call works on the global build, so formatting a message replaces a
// build in progress. The leading :: is needed, since without it a method would call itself.
class MessageBuilder : public Srv_RtfBuilder {
 public:
  void Int_RTx_Inf() override { ::Int_RTx_Inf(); }
  void Set_RTx_Txt(const QString& text, int spacing, int colour, bool u, bool b, bool i, bool s) override {
    ::Set_RTx_Txt(text, spacing, colour, u, b, i, s);
  }
  int Set_RTx_CIx(quint32 colour) override { return ::Set_RTx_CIx(colour); }
  void Cut_RTx_Hed() override { ::Cut_RTx_Hed(); }
  QString text() const override { return Mod_Ref::MRf_TxtBf; }
  void Rls_RTx_Inf() override { ::Rls_RTx_Inf(); }
};

}  // namespace

void Edt_RTx_Msg(vb::forms::RichTextBox& box, const QString& word) {
  MessageBox b(box);
  MessageBuilder builder;
  Edt_RTx_Msg(b, builder, word);
}

QString Rtx_Pln_Txt(const vb::forms::RichTextBox& box) {
  QString text = box.Text();
  text.remove(QChar(0xFFFC));  // the box's stand-in for each picture
  return text;
}

// Works on a converted copy and looks only at the top left 16 x 16 pixels. The comparison masks
// out alpha, and the colour is repacked because its low byte is red while QRgb keeps red higher
// up.
QImage Rev_Fil_Clr(const QImage& picture, quint32 colour) {
  QImage img = picture.convertToFormat(QImage::Format_RGB32);
  const QRgb paint = qRgb(int(colour & 0xFF), int((colour >> 8) & 0xFF), int((colour >> 16) & 0xFF));
  for (int y = 0; y < std::min(16, img.height()); ++y)
    for (int x = 0; x < std::min(16, img.width()); ++x)
      if ((img.pixel(x, y) & 0xFFFFFF) == (qRgb(255, 255, 0) & 0xFFFFFF)) img.setPixel(x, y, paint);
  return img;
}

namespace {

QImage listPicture(vb::forms::Form& form, const QString& key) {
  auto* list = form.find<vb::forms::ImageList>(QStringLiteral("FIm_Menu1"));
  if (!list) throw vb::Error(vb::ErrObjectNotSet);
  return list->ListImages().Item(key).Picture();  // a missing key raises
}

}  // namespace

void Set_RTx_Img(vb::forms::Form& form, const QString& key, quint32 keyColour) {
  VB_PLACE("Mod_FormS -> Set_RTx_Img");
  // The cache is asked first so that a repeated key needs no image list; the null picture passed
  // then is never used.
  const QImage picture = MMn_RImCl.contains(key) ? QImage() : listPicture(form, key);
  Set_RTx_Img(key, picture, keyColour);
}

void Rev_Fil_Clr(vb::forms::Form& form, const QString& key, quint32 colour) {
  VB_PLACE("Mod_FormS -> Rev_Fil_Clr");
  auto* box = form.find<vb::forms::PictureBox>(QStringLiteral("FPc_BitMap"));
  if (!box) throw vb::Error(vb::ErrObjectNotSet);
  // The picture is found and painted before the box is changed, so a missing key leaves the box as
  // it was.
  box->setPicture(Rev_Fil_Clr(listPicture(form, key), colour));
}

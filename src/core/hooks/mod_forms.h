// The rich-text builder (Mod_FormS): every formatted view of the tool windows is an RTF document written here
// as runs of text with a colour and four attributes, 16 x 16 pictures, and a header with the font and colour
// table. Control words are written only on change; double-byte characters as code-page-932 byte escapes.
#pragma once

#include <QHash>
#include <QImage>
#include <QString>

#include <functional>
#include <vector>

namespace vb::forms {
class Form;
class RichTextBox;
}

namespace Mod_FormS {

// Colour table of the build: entry i (1-based) at index i - 1, in the order first asked for. It grows as far as a
// document needs; RTF sets no limit on it.
inline std::vector<quint32> MMn_RClTb;
inline qint32 MMn_RClIx = 0;   // colour index of the last run
// Underline, bold, italic and strike states of the run being built.
inline qint32 MMn_RUlSt = 0, MMn_RBdSt = 0, MMn_RItSt = 0, MMn_RSkSt = 0;
inline qint64 MMn_RChCt = 0;   // plain-text characters appended since the build started
inline QHash<QString, QString> MMn_RImCl;  // picture text per image key, for the build
inline bool MMn_RImOn = false;             // a build is open (the picture cache exists)

// The code font's line pitch in twips; every build starts with it as exact line spacing (0 = none).
inline std::function<int()> lineHeight;

// Progress of a long whole-text colouring in the window's status bar: done 0 starts it, -1 ends it.
inline std::function<void(const QString& form, int done, int total)> progress;

void reset();

}  // namespace Mod_FormS

void Int_RTx_Inf();  // starts a new rich text in MRf_TxtBf
// Appends a run of text with its line spacing, colour index and style.
void Set_RTx_Txt(const QString& text, qint32 lineSpacing, qint32 colour, qint32 underline, qint32 bold,
                 qint32 italic, qint32 strike);
// Makes room for about this many more characters at once, for a build whose size is known ahead.
void Ext_RTx_Inf(qsizetype characters);
qint32 Set_RTx_CIx(quint32 colour);  // the colour table's index of the colour, added when new
// Appends the picture for an image key; yellow pixels take the key colour. The first picture of a key is kept for
// the rest of the build.
void Set_RTx_Img(const QString& key, const QImage& picture, quint32 keyColour);
// The same with the picture of the calling form's image list "FIm_Menu1" (read only on a cache miss).
void Set_RTx_Img(vb::forms::Form& form, const QString& key, quint32 keyColour);
// Wraps the buffer in the document header (font and colour table), spare room included.
void Add_RTx_Hed();
// The finished document: the buffer cut to the part written so far (it grows ahead of what is written), then
// wrapped in the header.
void Cut_RTx_Hed();
void Rls_RTx_Inf();  // releases the text buffer and the picture cache
// The shared message formatter on a window's rich-text box: the box's plain text ("\n" stands for a line break)
// becomes a formatted message with this builder, its leading marker in orange and the word emphasised.
void Edt_RTx_Msg(vb::forms::RichTextBox& box, const QString& word);
// A rich-text box's text as a plain copy takes it: the pictures of the headings have no place in plain text.
QString Rtx_Pln_Txt(const vb::forms::RichTextBox& box);
// The text escaped for rich text (backslash, braces, characters outside ASCII).
QString Cnv_RTx_Txt(const QString& text);
QString Cnv_RTx_Clr(quint32 colour);  // a colour as a rich-text colour table entry
// The 1576-character hexadecimal pixel text of a 16 x 16 picture (with its line breaks).
QString Rtx_Pixel_Text(const QImage& picture, quint32 keyColour);
// Paints the yellow pixels of a 16 x 16 picture in a colour.
QImage Rev_Fil_Clr(const QImage& picture, quint32 colour);
// Loads the image-list picture of the key into the form's picture box "FPc_BitMap" with its yellow painted over.
void Rev_Fil_Clr(vb::forms::Form& form, const QString& key, quint32 colour);

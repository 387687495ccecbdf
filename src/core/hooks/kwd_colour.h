// Keyword colouring for the rich-text builder: one code line of the search results or the reference chart with
// its comments, search hits, names and keywords; whole result texts of the control-structure, pop-up,
// disabled-code and boilerplate windows; the two sides of a code-diff row.
#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

namespace vb {
class RegExp;
}
namespace vb::forms {
class RichTextBox;
}

// A character's attribute: the colour's index in the document's colour table in the low 16 bits (so a document
// may use as many colours as its settings ask for), and the emphasis bits above it.
using Kwd_Att = quint32;
constexpr Kwd_Att kAttColour = 0xFFFF;
constexpr Kwd_Att kAttUnderline = 0x10000;
constexpr Kwd_Att kAttBold = 0x20000;
constexpr Kwd_Att kAttItalic = 0x40000;
constexpr Kwd_Att kAttStrike = 0x80000;

// The attribute of a colour with its emphasis flags (0/1), the colour taken into the document's table.
Kwd_Att Kwd_Style(quint32 colour, int underline, int bold, int italic);

// The search window's state of the current result view, as the line colouring reads and fills it.
struct Kwd_Search {
  int kind = 0;                 // 0 text, 1 whole word, -1 pattern, 2 qualification targets, 6 controls, 18 references
  bool textCompare = false;     // case and width ignored
  bool comments = false;        // comments are searched
  QStringList words;            // the search words; a pattern search replaces them with its matches per line
  QList<int> found;             // found flag per search word
  QString delimiters = QStringLiteral(" ()[]!.:,'\"");
  vb::RegExp* regex = nullptr;  // the pattern object of the search window
  QString pattern;
  std::function<void(const QString&)> addHit;    // the view's hit texts (duplicates ignored by the owner)
  std::function<void(const QString&)> addRxHit;  // texts matched by pattern searches
};

// True for a word of the SQL keyword list that the snippet preview and the SQL assistant colour, by the text
// comparison (letter case and width ignored); "UNION ALL" is no single word.
bool Chk_SQL_Kwd(const QString& word);

// Appends the line to the build in runs of equal attributes (one per character), the tail (a line break) in
// the last run.
void Set_KWd_Run(const QString& line, const std::vector<Kwd_Att>& atts, const QString& tail);

// The control-keyword style of a word from its place in the statement; 0 when it has none.
Kwd_Att Set_Eff_Cwd(const QString& word, int index, const QString& firstWord, const QString& nextWord);
// Under text comparison the length of the text at position p (0-based) of the line that equals the word: letter
// case and width folding can make it differ from the word's own length. Colouring and replacing share it.
int textHitLength(const QString& line, int p, const QString& word);

// Appends one code line (the search window may end it with the comment tag "'~~~n") to the build. form is
// "Frm_Search" (with its search state) or "Frm_Chart"; names are TAB-separated.
void Set_KWd_Lin(const QString& form, const QString& line, const QString& names, Kwd_Search* search = nullptr);

// Colours the box's text into the build its caller began, wraps it and puts it back into the box. calls holds
// "name TAB lines" records (nullptr for none); lineKey gives the key of text line i in the control-structure
// window (default: i + 1 in five digits).
void Set_KWd_Txt(vb::forms::RichTextBox& box, const QStringList* calls, const QString& names,
                 const std::function<QString(int)>& lineKey = {});

// One side of a code-diff row. kind: 0 changed, 1 before the change, 2 added, 3 deleted.
void Set_KWd_Dif(const QString& line, int side, int firstRow, int kind);
void Kwd_Dif_Reset();  // forgets the comment continuation of both sides

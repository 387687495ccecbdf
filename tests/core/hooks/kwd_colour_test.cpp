#include "core/hooks/kwd_colour.h"

#include "core/analysis/mod_ref.h"
#include "core/hooks/hook_state.h"
#include "core/hooks/mod_forms.h"
#include "core/services/mod_main.h"
#include "core/services/ref_registers.h"
#include "core/store/mod_sysinf.h"
#include "platform/forms/form.h"
#include "platform/forms/rich_text_box.h"
#include "platform/forms/rtf.h"
#include "platform/scripting/reg_exp.h"
#include "support/qt_print.h"

#include <gtest/gtest.h>

#include <QTextBlock>
#include <QTextDocument>
#include <QTextFragment>

namespace {

using namespace store;

// Every style its own colour, so a rendering reads back as style names.
const std::vector<std::pair<const char*, int>> kStyles = {
    {"Oth", 1}, {"Kwd", 2}, {"If", 3}, {"Lop", 4}, {"Wth", 5}, {"Err", 6}, {"Cmt", 7}, {"Cm1", 8}, {"Cm2", 9},
    {"Src", 10}, {"Ref", 11}, {"LNo", 12}, {"Idt", 13}, {"CCm", 14}, {"Mdl", 15}, {"Cal", 16}, {"Sel", 17},
    {"SMk", 18}, {"Star", 255}};

class Colouring : public ::testing::Test {
 protected:
  void SetUp() override {
    Mod_FormS::reset();
    Mod_SysInf::reset();
    Kwd_Dif_Reset();
    auto& s = Mod_SysInf::SysInf;
    const auto setC = [&](auto field, int v) { s.set(field, qint32(v)); };
    setC(SI::ClrOth, 1), setC(SI::ClrKwd, 2), setC(SI::ClrIf, 3), setC(SI::ClrLop, 4), setC(SI::ClrWth, 5);
    setC(SI::ClrErr, 6), setC(SI::ClrCmt, 7), setC(SI::ClrCm1, 8), setC(SI::ClrCm2, 9), setC(SI::ClrSrc, 10);
    setC(SI::ClrRef, 11), setC(SI::ClrLNo, 12), setC(SI::ClrIdt, 13), setC(SI::ClrCCm, 14), setC(SI::ClrMdl, 15);
    setC(SI::ClrCal, 16), setC(SI::ClrSel, 17), setC(SI::ClrSMk, 18);
    s.set(SI::SrcBd, 0, 0), s.set(SI::SrcBd, 1, 1), s.set(SI::SrcBd, 0, 2);
    s.set(SI::CodFnt, FontVal{QStringLiteral("IPAGothic"), 10});
    s.set(SI::DspLN, 1);
    Mod_Ref::MRf_KWdBn = {QStringLiteral("Dim"), QStringLiteral("As"), QStringLiteral("Long"), QStringLiteral("If"),
                          QStringLiteral("Then"), QStringLiteral("End"), QStringLiteral("Sub"), QStringLiteral("Call"),
                          QStringLiteral("Private"), QStringLiteral("Exit")};
    Mod_Main::MMn_HstKd = QStringLiteral("Access");
  }
  void TearDown() override {
    Rls_RTx_Inf();
    Mod_FormS::reset();
    Mod_Ref::MRf_KWdBn.clear();
  }

  // The document read back through the rich-text box's reader, as "Style:text" runs joined by "|" (lines by "/").
  static QString describe(const QString& rtf) {
    QTextDocument doc;
    if (!vb::forms::readRtf(rtf, doc)) return QStringLiteral("<not rtf>");
    QStringList lines;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
      QStringList runs;
      QString lastKey;
      for (auto it = b.begin(); !it.atEnd(); ++it) {
        const QTextFragment f = it.fragment();
        const QTextCharFormat cf = f.charFormat();
        QString key = QStringLiteral("?");
        const int red = cf.foreground().color().red();
        for (const auto& [name, v] : kStyles)
          if (v == red) key = QLatin1String(name);
        if (cf.fontUnderline()) key += QStringLiteral("+u");
        if (cf.font().bold()) key += QStringLiteral("+b");
        if (cf.fontItalic()) key += QStringLiteral("+i");
        if (cf.fontStrikeOut()) key += QStringLiteral("+s");
        if (key == lastKey && !runs.isEmpty())
          runs.last() += f.text();
        else
          runs << key + QLatin1Char(':') + f.text();
        lastKey = key;
      }
      lines << runs.join(QLatin1Char('|'));
    }
    while (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    while (!lines.isEmpty() && lines.first().isEmpty()) lines.removeFirst();
    return lines.join(QLatin1Char('/'));
  }
  static QString finish() {
    Mod_Ref::MRf_TxtBf = Mod_Ref::MRf_TxtBf.left(Mod_Ref::MRf_TxtPs - 1);
    Add_RTx_Hed();
    return Mod_Ref::MRf_TxtBf;
  }
  static QString line(const QString& text, const QString& names = {}, Kwd_Search* s = nullptr,
                      const QString& form = QStringLiteral("Frm_Search")) {
    Int_RTx_Inf();
    Set_KWd_Lin(form, text, names, s);
    return describe(finish());
  }
};

TEST_F(Colouring, ControlKeywordsFollowTheirPlaceInTheStatement) {
  // Blanks between words keep the Other style.
  const std::vector<std::pair<QString, QString>> cases = {
      {QStringLiteral("Exit Sub"), QStringLiteral("Err:Exit|Oth: |Err:Sub")},
      {QStringLiteral("Exit For"), QStringLiteral("Lop:Exit|Oth: |Lop:For")},
      {QStringLiteral("End If"), QStringLiteral("If:End|Oth: |If:If")},
      {QStringLiteral("End With"), QStringLiteral("Wth:End|Oth: |Wth:With")},
      {QStringLiteral("End Sub"), QStringLiteral("Kwd:End|Oth: |Kwd:Sub")},
      {QStringLiteral("On Error GoTo 0"), QStringLiteral("Err:On|Oth: |Err:Error|Oth: |Err:GoTo|Oth: 0")},
      {QStringLiteral("Resume Next"), QStringLiteral("Err:Resume|Oth: |Err:Next")},
      {QStringLiteral("On Error Resume Next"), QStringLiteral("Err:On|Oth: |Err:Error|Oth: |Err:Resume|Oth: |Err:Next")},
      {QStringLiteral("GoTo L"), QStringLiteral("Err:GoTo|Oth: L")},
      {QStringLiteral("Exit Function"), QStringLiteral("Err:Exit|Oth: |Err:Function")},
      {QStringLiteral("Exit Do"), QStringLiteral("Lop:Exit|Oth: |Lop:Do")},
      {QStringLiteral("Do While x"), QStringLiteral("Lop:Do|Oth: |Lop:While|Oth: x")},
      {QStringLiteral("For i = 1 To n"), QStringLiteral("Lop:For|Oth: i = 1 |Lop:To|Oth: n")},
      {QStringLiteral("x = a To b"), QStringLiteral("Oth:x = a To b")},
      {QStringLiteral("Select Case x"), QStringLiteral("If:Select|Oth: |If:Case|Oth: x")},
      {QStringLiteral("End Select"), QStringLiteral("If:End|Oth: |If:Select")},
      {QStringLiteral("Next i"), QStringLiteral("Lop:Next|Oth: i")},
      {QStringLiteral("For Each c In col"), QStringLiteral("Lop:For|Oth: |Lop:Each|Oth: c |Lop:In|Oth: col")},
      {QStringLiteral("If x Then Exit Sub"), QStringLiteral("If:If|Oth: x |If:Then|Oth: |Kwd:Exit|Oth: |Kwd:Sub")},
      {QStringLiteral("x = If1"), QStringLiteral("Oth:x = If1")},
      {QStringLiteral("s = \"a If b\""), QStringLiteral("Oth:s = \"a |If:If|Oth: b\"")},
      {QStringLiteral("s = \"If\""), QStringLiteral("Oth:s = \"If\"")},
  };
  for (const auto& [text, expected] : cases) EXPECT_EQ(line(text), expected) << text.toStdString();
}

// A document whose colour table already holds sixteen colours: the styles that follow get indexes 16 and above
// and still come out in their own colour, with no attribute of their own gained from the index.
TEST_F(Colouring, StylesPastTheSixteenthColourKeepTheirColourAndAttributes) {
  const std::vector<std::pair<QString, QString>> cases = {
      {QStringLiteral("If x Then Exit Sub"), QStringLiteral("If:If|Oth: x |If:Then|Oth: |Kwd:Exit|Oth: |Kwd:Sub")},
      {QStringLiteral("x = 1 ' If y"), QStringLiteral("Oth:x = 1 |Cmt:' If y")},
      {QStringLiteral("On Error GoTo 0"), QStringLiteral("Err:On|Oth: |Err:Error|Oth: |Err:GoTo|Oth: 0")},
  };
  for (const auto& [text, expected] : cases) {
    Int_RTx_Inf();
    for (int i = 0; i < 14; ++i) Set_RTx_CIx(quint32(0x300 + i));  // entries 2 to 15 (entry 1 is ClrOth)
    Set_KWd_Lin(QStringLiteral("Frm_Search"), text, QString(), nullptr);
    EXPECT_EQ(describe(finish()), expected) << text.toStdString();
  }
}

TEST_F(Colouring, CommentsTagsAndTrailingComments) {
  const std::vector<std::pair<QString, QString>> cases = {
      {QStringLiteral("    ' note'~~~0"), QStringLiteral("Oth:    |Cmt:' note")},
      {QStringLiteral("' mark ①'~~~1"), QStringLiteral("Cm1:' mark ①")},
      {QStringLiteral("  ' mark ②'~~~2"), QStringLiteral("Oth:  |Cm2:' mark ②")},
      {QStringLiteral("x = 1 ' If y"), QStringLiteral("Oth:x = 1 |Cmt:' If y")},
      {QStringLiteral("' If y"), QStringLiteral("Oth:' |If:If|Oth: y")},
      {QStringLiteral("s = \"a'b\" ' c"), QStringLiteral("Oth:s = \"a'b\" |Cmt:' c")},
      {QString(), QString()},
  };
  for (const auto& [text, expected] : cases) EXPECT_EQ(line(text), expected) << text.toStdString();
}

TEST_F(Colouring, SearchHitsByKind) {
  struct Case {
    const char* name;
    int kind;
    QStringList words;
    bool comments;
    QString text;
    QString expected;
    QStringList hits;  // the texts handed to the view, one per hit
    bool flagsFound = true;  // whether a found word sets its flag (not for procedure references)
  };
  const QString ab = QStringLiteral("ab"), x = QStringLiteral("x"), a = QStringLiteral("a");
  const std::vector<Case> cases = {
      {"partial", 0, {ab}, true, QStringLiteral("abab"), QStringLiteral("Src+b:abab"), {ab, ab}},
      {"whole word needs delimiters", 1, {ab}, true, QStringLiteral("abab"), QStringLiteral("Oth:abab"), {}},
      {"type characters after a word", 1, {x}, true, QStringLiteral("x% = x$"),
       QStringLiteral("Src+b:x|Oth:% = |Src+b:x|Oth:$"), {x, x}},
      {"comment not searched", 0, {a}, false, QStringLiteral("a = 1 ' a"), QStringLiteral("Src+b:a|Oth: = 1 |Cmt:' a"),
       {a}},
      {"comment searched", 0, {a}, true, QStringLiteral("a = 1 ' a"),
       QStringLiteral("Src+b:a|Oth: = 1 |Cmt:' |Src+b:a"), {a, a}},
      {"the second word found, the first not", 0, {QStringLiteral("zz"), a}, true, QStringLiteral("a = 1"),
       QStringLiteral("Src+b:a|Oth: = 1"), {a}},
      {"procedure references are whole words", 18, {QStringLiteral("Calc")}, true, QStringLiteral("x = Calc(1) + Calc2"),
       QStringLiteral("Oth:x = |Src+b:Calc|Oth:(1) + Calc2"), {QStringLiteral("Calc")}, false},
      {"a reference in a comment not searched", 18, {QStringLiteral("Calc")}, false, QStringLiteral("Calc ' Calc"),
       QStringLiteral("Src+b:Calc|Oth: |Cmt:' Calc"), {QStringLiteral("Calc")}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Kwd_Search s;
    s.kind = c.kind;
    s.words = c.words;
    s.comments = c.comments;
    QStringList hits;
    s.addHit = [&](const QString& h) { hits << h; };
    EXPECT_EQ(line(c.text, {}, &s), c.expected);
    EXPECT_EQ(hits, c.hits);
    // Which words were found at all: a flag per word, in the order of the words.
    for (int k = 0; k < c.words.size(); ++k)
      EXPECT_EQ(s.found.value(k), c.flagsFound && c.hits.contains(c.words.at(k)) ? 1 : 0) << c.words.at(k).toStdString();
  }
}

// Whole word under text comparison: the character after the occurrence is the one after the text that matched,
// which can be shorter than the word ("ガ" matches "ｶﾞ").
TEST_F(Colouring, WholeWordUnderTextComparisonLooksBehindTheMatchedText) {
  Kwd_Search s;
  s.kind = 1;
  s.textCompare = true;
  s.comments = true;
  s.words = {QStringLiteral("ｶﾞ")};
  EXPECT_EQ(line(QStringLiteral("ガ = 1"), {}, &s), QStringLiteral("Src+b:ガ|Oth: = 1"));
  EXPECT_EQ(s.found.value(0), 1);
  EXPECT_EQ(line(QStringLiteral("ガギ = 1"), {}, &s), QStringLiteral("Oth:ガギ = 1"));
}

TEST_F(Colouring, WhiteHitColourKeepsTheColourAndAddsTheEmphasis) {
  Mod_SysInf::SysInf.set(SI::ClrSrc, qint32(0xFFFFFF));
  Kwd_Search s;
  s.kind = 0;
  s.comments = true;
  s.words = {QStringLiteral("y")};
  EXPECT_EQ(line(QStringLiteral("y = 1 ' y"), {}, &s), QStringLiteral("Oth+b:y|Oth: = 1 |Cmt:' |Cmt+b:y"));
  // A keyword hit in code keeps the other-text colour with the emphasis: the keyword step leaves a marked word.
  s.words = {QStringLiteral("If")};
  EXPECT_EQ(line(QStringLiteral("If y Then"), {}, &s), QStringLiteral("Oth+b:If|Oth: y |If:Then"));
  // Emphasis already there stays: a hit in a bold comment is still bold (adding the bold again would make it italic).
  Mod_SysInf::SysInf.set(SI::BldCmt, 1);
  s.words = {QStringLiteral("y")};
  EXPECT_EQ(line(QStringLiteral("x = 1 ' y"), {}, &s), QStringLiteral("Oth:x = 1 |Cmt+b:' y"));
}

TEST_F(Colouring, PatternSearchReplacesTheWordsAndMarksComments) {
  vb::RegExp rx;
  Kwd_Search s;
  s.kind = -1;
  s.regex = &rx;
  s.pattern = QStringLiteral("v[0-9]");
  QStringList rxHits;
  s.addRxHit = [&](const QString& h) { rxHits << h; };
  EXPECT_EQ(line(QStringLiteral("  v1 = 2 ' v3"), {}, &s), QStringLiteral("Oth:  |Src+b:v1|Oth: = 2 |Cmt:' |Src+b:v3"));
  EXPECT_EQ(s.words, (QStringList{QStringLiteral("v1"), QStringLiteral("v3")}));
  EXPECT_EQ(rxHits, s.words);
  line(QStringLiteral("x = 1"), {}, &s);
  EXPECT_EQ(s.words, QStringList{QString()});
}

TEST_F(Colouring, QualificationTargets) {
  Kwd_Search s;
  s.kind = 2;
  EXPECT_EQ(line(QStringLiteral(".Name = 1"), {}, &s), QStringLiteral("Src+b:.Name|Oth: = 1"));
  EXPECT_EQ(line(QStringLiteral("Call Foo(.Name)"), {}, &s), QStringLiteral("Kwd:Call|Oth: Foo(|Src+b:.Name|Oth:)"));
  EXPECT_EQ(line(QStringLiteral("With frm"), {}, &s), QStringLiteral("Wth:With|Oth: |Src+b:frm"));
}

TEST_F(Colouring, NamesAreWholeWordsInTheSearchAndTheChart) {
  EXPECT_EQ(line(QStringLiteral("x1 = x"), QStringLiteral("x")), QStringLiteral("Oth:x1 = |Src+b:x"));
  EXPECT_EQ(line(QStringLiteral("★Calc x"), QStringLiteral("★Calc")), QStringLiteral("Star+b:★Calc|Oth: x"));
  EXPECT_EQ(line(QStringLiteral("Call Helper"), QStringLiteral("Helper"), nullptr, QStringLiteral("Frm_Chart")),
            QStringLiteral("Kwd:Call|Oth: |Ref:Helper"));
}

// --- whole texts ------------------------------------------------------------------------------------------------

class PlainForm : public vb::forms::Form {
 public:
  explicit PlainForm(const QString& name) : Form(name) {}
};

class WholeText : public Colouring {
 protected:
  int selStart = -1;
  QString render(const QString& formName, const QString& text, const QStringList* calls = nullptr,
                 const QString& names = {}, const std::function<QString(int)>& key = {}) {
    PlainForm form(formName);
    auto& box = form.add<vb::forms::RichTextBox>(QStringLiteral("FRt_Info"));
    box.setText(text);
    box.setSelStart(3);
    Int_RTx_Inf();
    Set_KWd_Txt(box, calls, names, key);
    selStart = box.SelStart();
    return describe(box.TextRTF());
  }
};

TEST_F(WholeText, PopupTextWithCommentsCallsAndNames) {
  const QStringList calls = {QStringLiteral("Foo\t00002 00009")};
  const QString text = QStringLiteral(" Dim x As Long   \r\n x = Foo(1) ' note\r\n\r\n ' a _\r\n   b _\r\n   c ②\r\n '→ callee");
  EXPECT_EQ(render(QStringLiteral("Frm_PopUp"), text, &calls, QStringLiteral("x\t")),
            QStringLiteral("Oth: |Kwd:Dim|Oth: |Sel:x|Oth: |Kwd:As|Oth: |Kwd:Long/"
                           "Oth: |Sel:x|Oth: = |Cal:Foo|Oth:(1) |Cmt:' note//"
                           "Oth: |Cm2:' a _/Oth:   |Cm2:b _/Oth:   |Cm2:c ②/Oth: |CCm:'→ callee"));
  EXPECT_EQ(selStart, 3);  // the caret is put back
}

// The pop-up's text starts with an empty paragraph: 240 twips high, or 120 for a control or module (kind "C").
TEST_F(WholeText, PopupFirstParagraphHeightByTheWordsKind) {
  struct Case {
    const char* kind;
    const char* spacing;
  };
  for (const Case& c : {Case{"P", "\\sl-240\\slmult0"}, Case{"D", "\\sl-240\\slmult0"}, Case{"C", "\\sl-120\\slmult0"}}) {
    SCOPED_TRACE(c.kind);
    Mod_Post::MPs_SelKd = QLatin1String(c.kind);
    PlainForm form(QStringLiteral("Frm_PopUp"));
    auto& box = form.add<vb::forms::RichTextBox>(QStringLiteral("FRt_Info"));
    box.setText(QStringLiteral(" Dim x As Long"));
    Int_RTx_Inf();
    Set_KWd_Txt(box, nullptr, {}, {});
    const QString rtf = box.TextRTF();
    const int first = int(rtf.indexOf(QStringLiteral("\\sl-")));
    ASSERT_GE(first, 0) << rtf.toStdString();
    EXPECT_TRUE(rtf.mid(first).startsWith(QLatin1String(c.spacing))) << rtf.mid(first, 40).toStdString();
  }
  Mod_Post::MPs_SelKd.clear();
}

TEST_F(WholeText, ControlStructureLineNumbersAndGuides) {
  const QString text = QStringLiteral("    12|    |   If x Then\r\n    13|    |   Next");
  EXPECT_EQ(render(QStringLiteral("Frm_Control"), text),
            QStringLiteral("LNo:    12||Oth:    |Idt:||Oth:   |If:If|Oth: x |If:Then/LNo:    13||Oth:    |Idt:||Oth:   |Lop:Next"));
  // Without the number column the guides are no guides: they keep the plain colour and stay characters of the
  // code, so the statement's first word is the guide and a word behind it takes no first-word style.
  Mod_SysInf::SysInf.set(SI::DspLN, 2);
  struct Case {
    const char* text;
    const char* want;
  };
  for (const Case& c : {Case{" |   Next", "Oth: |   Next"}, Case{" |   On Error", "Oth: |   On Error"},
                        Case{" |   |   Next", "Oth: |   |   Next"}}) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(render(QStringLiteral("Frm_Control"), QLatin1String(c.text)), QLatin1String(c.want));
  }
}

// In the control-structure view a comment block is comment text to its last line: a continuation line is not
// split at an apostrophe nor drawn as a module line for a leading box character, and a selected name is found
// anywhere in it. A continuation line is one behind a line ending in "_", whatever it begins with.
TEST_F(WholeText, ControlStructureCommentBlocksKeepTheirStyleToTheLastLine) {
  struct Case {
    const char* text;
    const char* names;
    const char* want;
  };
  const Case cases[] = {
      {"    12|    ' first line _\r\n    13|    it's second ①", "",
       "LNo:    12||Oth:    |Cm1:' first line _/LNo:    13||Oth:    |Cm1:it's second ①"},
      {"    12|    ' first line _\r\n    13|    it's second ①", "\tsecond\t",
       "LNo:    12||Oth:    |Cm1:' first line _/LNo:    13||Oth:    |Cm1:it's |Sel:second|Cm1: ①"},
      {"    12|    ' top _\r\n    13|    │ boxed ①", "",
       "LNo:    12||Oth:    |Cm1:' top _/LNo:    13||Oth:    |Cm1:│ boxed ①"},
      {"    12|    ' top _\r\n    13|    │ it's boxed", "\tboxed\t",
       "LNo:    12||Oth:    |Cmt:' top _/LNo:    13||Oth:    |Cmt:│ it's |Sel:boxed"},
      // Not behind a comment, a line beginning with a box character is code, and its own comment is split off.
      {"    12|    │ x = 1 ' it's", "", "LNo:    12||Oth:    │ x = 1 |Cmt:' it's"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(render(QStringLiteral("Frm_Control"), QString::fromUtf8(c.text), nullptr, QString::fromUtf8(c.names)),
              QString::fromUtf8(c.want));
  }
}

// The definition pop-up's text ends with the module it was found in, behind a box character: that line takes the
// module line style.
TEST_F(WholeText, PopupModuleLineTakesTheModuleStyle) {
  EXPECT_EQ(render(QStringLiteral("Frm_PopUp"), QString::fromUtf8(" Dim x As Long\r\n  └(Module1)\r\n")),
            QString::fromUtf8("Oth: |Kwd:Dim|Oth: x |Kwd:As|Oth: |Kwd:Long/Oth:  |Mdl:└(Module1)"));
  EXPECT_EQ(render(QStringLiteral("Frm_PopUp"), QString::fromUtf8(" │ x")), QString::fromUtf8("Oth: |Mdl:│ x"));
}

// An API declaration's text, and a procedure's, gives its first line as the code writes it and every later line
// behind a blank; under the pop-up's link line a comment standing in the code's first column is a comment line
// all the same, and a statement there keeps its first word.
TEST_F(WholeText, PopupFirstDefinitionLineFromTheCodesFirstColumn) {
  struct Case {
    const char* name;
    QString text, expected;
  };
  const std::vector<Case> cases = {
      {"comment above a declaration",
       QString::fromUtf8(" \r\n' 計測用\r\n Private Declare Function GetTickCount Lib \"kernel32\" () As Long\r\n └(modCommon)\r\n"),
       QString::fromUtf8("Cmt:' 計測用/Oth: |Kwd:Private|Oth: Declare Function GetTickCount Lib \"kernel32\" () |Kwd:As|Oth: "
                         "|Kwd:Long/Oth: |Mdl:└(modCommon)")},
      {"statement first", QString::fromUtf8(" \r\nPrivate Sub A() \r\n ' x \r\n └(M)"),
       QString::fromUtf8("Kwd:Private|Oth: |Kwd:Sub|Oth: A()/Oth: |Cmt:' x/Oth: |Mdl:└(M)")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(render(QStringLiteral("Frm_PopUp"), c.text), c.expected);
  }
}

TEST_F(WholeText, BoilerplatePlaceholdersAndTheDisabledCodeFirstColumn) {
  EXPECT_EQ(render(QStringLiteral("Frm_Insert"), QStringLiteral(" %mn %MN x|")),
            QStringLiteral("Oth: |Kwd+b:%mn|Oth: %MN x|Kwd+b:|"));
  // Placeholders and the closing bar are marked in a trailing comment too, and in a whole-line comment; other
  // windows leave such a comment in the comment colour.
  EXPECT_EQ(render(QStringLiteral("Frm_Insert"), QStringLiteral(" x = 1 ' %MN|")),
            QStringLiteral("Oth: x = 1 |Cmt:' |Kwd+b:%MN|"));  // the word and the bar, one run
  EXPECT_EQ(render(QStringLiteral("Frm_Insert"), QStringLiteral(" ' by %UN")), QStringLiteral("Oth: |Cmt:' by |Kwd+b:%UN"));
  EXPECT_EQ(render(QStringLiteral("Frm_Export"), QStringLiteral(" x = 1 ' %MN|")), QStringLiteral("Oth: x = 1 |Cmt:' %MN|"));
  // The disabled-code window's lines are read from their second character, whatever the first one is: a comment
  // mark in the first column is left out (no comment line), and so is the first letter of a statement.
  EXPECT_EQ(render(QStringLiteral("Frm_Export"), QStringLiteral("'note\r\nPrivate Sub A()")),
            QStringLiteral("Oth:'note/Oth:Private |Kwd:Sub|Oth: A()"));
}

TEST_F(WholeText, LongTextsReportProgressEveryTenth) {
  QStringList steps;
  Mod_FormS::progress = [&](const QString&, int done, int) { steps << QString::number(done); };
  QString text;
  for (int i = 0; i < 100; ++i) text += QStringLiteral(" x\r\n");
  render(QStringLiteral("Frm_Export"), text.chopped(2));
  EXPECT_EQ(steps, QStringList{QStringLiteral("-1")});  // no bar, but the progress panel is hidden all the same
  steps.clear();
  render(QStringLiteral("Frm_Export"), text + QStringLiteral(" y"));
  EXPECT_EQ(steps.size(), 12);  // start, ten steps, end
  EXPECT_EQ(steps.last(), QStringLiteral("-1"));
}

// --- diff rows ----------------------------------------------------------------------------------------------------

TEST_F(Colouring, DiffRowsTakeTheirKindsStyle) {
  auto& s = Mod_SysInf::SysInf;
  const int it[4] = {0, 0, 1, 1}, el[4] = {0, 0, 0, 1}, ul[4] = {0, 1, 0, 0};
  for (int k = 0; k < 4; ++k) s.set(SI::CodIt, quint8(it[k]), k), s.set(SI::CodEl, quint8(el[k]), k), s.set(SI::CodUl, quint8(ul[k]), k);
  const auto dif = [&](const QString& text, int side, int first, int kind) {
    Int_RTx_Inf();
    Set_KWd_Dif(text, side, first, kind);
    return describe(finish());
  };
  EXPECT_EQ(dif(QStringLiteral("  If x Then ' c"), 0, 1, 0), QStringLiteral("Oth:  |Kwd:If|Oth: x |Kwd:Then|Oth: |Cmt:' c"));
  EXPECT_EQ(dif(QStringLiteral("  If x"), 0, 0, 3), QStringLiteral("Oth:  |Kwd+i+s:If|Oth+s: |Oth+i+s:x"));
  EXPECT_EQ(dif(QStringLiteral("  If x"), 1, 0, 1), QStringLiteral("Oth:  |Kwd+u:If|Oth+u: x"));
  EXPECT_EQ(dif(QStringLiteral("  If x"), 0, 0, 2), QStringLiteral("Oth:  |Kwd+i:If|Oth: |Oth+i:x"));
  EXPECT_EQ(dif(QStringLiteral("if x"), 0, 0, 0), QStringLiteral("Oth:if x"));
  // A deleted line's trailing comment takes the kind's italic and strike-through too, the blank before it only
  // the strike-through.
  EXPECT_EQ(dif(QStringLiteral("  x ' c"), 0, 0, 3), QStringLiteral("Oth:  |Oth+i+s:x|Oth+s: |Cmt+i+s:' c"));
  // The keyword and comment weights of the options.
  s.set(SI::BldKwd, quint8(1)), s.set(SI::ItlCmt, quint8(1));
  EXPECT_EQ(dif(QStringLiteral("If x ' c"), 0, 1, 0), QStringLiteral("Kwd+b:If|Oth: x |Cmt+i:' c"));
  s.set(SI::BldKwd, quint8(0)), s.set(SI::ItlCmt, quint8(0));
  // Inside a string a keyword standing between blanks is coloured; one glued to a quote is not.
  EXPECT_EQ(dif(QStringLiteral("x = \" If \""), 0, 0, 0), QStringLiteral("Oth:x = \" |Kwd:If|Oth: \""));
  EXPECT_EQ(dif(QStringLiteral("x = \"If\""), 0, 0, 0), QStringLiteral("Oth:x = \"If\""));
  // A comment ending in " _" carries over to the next line of its side only, until a first row.
  dif(QStringLiteral("  ' a _"), 0, 1, 0);
  EXPECT_EQ(dif(QStringLiteral("If y"), 1, 0, 0), QStringLiteral("Kwd:If|Oth: y"));
  EXPECT_EQ(dif(QStringLiteral("If y"), 0, 0, 0), QStringLiteral("Cmt:If y"));
  dif(QStringLiteral("  ' a _"), 0, 1, 0);
  EXPECT_EQ(dif(QStringLiteral("If y"), 0, 1, 0), QStringLiteral("Kwd:If|Oth: y"));
  EXPECT_EQ(dif(QStringLiteral("↓以下表示省略"), 0, 0, 3), QStringLiteral("SMk+i:↓以下表示省略"));
  EXPECT_EQ(dif(QStringLiteral("↓以下表示省略"), 1, 0, 1), QStringLiteral("SMk+u:↓以下表示省略"));
  EXPECT_EQ(dif(QString(), 0, 0, 0), QString());
}

}  // namespace


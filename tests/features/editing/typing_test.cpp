// Typing assistance and generated text: block-end completion, shorthand expansion, property procedures and
// boilerplate insertion with its placeholders.
#include "editing_fixture.h"

#include "features/editing/mod_post_edit.h"
#include "features/editing/mod_sub_edit.h"
#include "core/services/snippet_options.h"
#include "platform/scripting/vb_error.h"
#include "support/module_room.h"

namespace edittest {
namespace {

// --- block-end completion ---------------------------------------------------------------------------------------

struct EndCase {
  const char* name;
  QStringList before;  // the caret on the line holding "|" (which is made blank)
  QStringList after;
  bool result;
  int step = 4;
};

TEST_F(EditTest, BlockEndCompletionTable) {
  const EndCase cases[] = {
      {"opener", {"Sub A()", "    If a Then", "|", "End Sub"},
       {"Sub A()", "    If a Then", "        ", "    End If", "End Sub"}, true},
      {"closer already there", {"Sub A()", "    If a Then", "|", "        x = 1", "", "    ' c", "    End If", "End Sub"},
       {"Sub A()", "    If a Then", "        ", "        x = 1", "", "    ' c", "    End If", "End Sub"}, true},
      {"ElseIf counts as Else", {"Sub A()", "    If a Then", "|", "    ElseIf b Then", "    End If", "End Sub"},
       {"Sub A()", "    If a Then", "        ", "    ElseIf b Then", "    End If", "End Sub"}, true},
      {"one-line If", {"Sub A()", "    If a Then b = 1", "|", "End Sub"},
       {"Sub A()", "    If a Then b = 1", "", "End Sub"}, false},
      {"continued header", {"Sub A()", "  If a And _", "     b Then", "|", "End Sub"},
       {"Sub A()", "  If a And _", "     b Then", "      ", "  End If", "End Sub"}, true},
      {"For with a comment", {"Sub A()", "For i = 1 To 3 ' loop", "|", "End Sub"},
       {"Sub A()", "For i = 1 To 3 ' loop", "    ", "Next", "End Sub"}, true},
      {"line above blank", {"Sub A()", "", "|", "End Sub"}, {"Sub A()", "", "", "End Sub"}, false},
      {"line above continues", {"Sub A()", "    x = a + _", "|", "End Sub"}, {"Sub A()", "    x = a + _", "", "End Sub"}, false},
      // The new line gets four blanks more whatever the step; the caret goes one step in.
      {"step 2", {"Sub A()", "    With Me", "|", "End Sub"}, {"Sub A()", "    With Me", "        ", "    End With", "End Sub"}, true, 2},
      {"deeper line ends at a shallower one", {"Sub A()", "  Do", "|", "      x", "End Sub"},
       {"Sub A()", "  Do", "      ", "  Loop", "      x", "End Sub"}, true},
      {"Select", {"Sub A()", "Select Case a", "|", "End Sub"}, {"Sub A()", "Select Case a", "    ", "End Select", "End Sub"}, true},
      {"While", {"Sub A()", "While a", "|", "End Sub"}, {"Sub A()", "While a", "    ", "Wend", "End Sub"}, true},
      {"directive", {"Sub A()", "#If DEBUG Then", "|", "End Sub"},
       {"Sub A()", "#If DEBUG Then", "    ", "#End If", "End Sub"}, true},
      {"directive with its #Else below", {"Sub A()", "#If DEBUG Then", "|", "#Else", "#End If", "End Sub"},
       {"Sub A()", "#If DEBUG Then", "    ", "#Else", "#End If", "End Sub"}, true},
      {"Next naming its counter", {"Sub A()", "For i = 1 To 3", "|", "Next i", "End Sub"},
       {"Sub A()", "For i = 1 To 3", "    ", "Next i", "End Sub"}, true},
      {"If ending in Then and a continuation", {"Sub A()", "If a Then _", "    x = 1", "|", "End Sub"},
       {"Sub A()", "If a Then _", "    x = 1", "    ", "End If", "End Sub"}, true},
      {"keywords are compared exactly", {"Sub A()", "if a Then", "|", "End Sub"}, {"Sub A()", "if a Then", "", "End Sub"}, false},
  };
  for (const EndCase& c : cases) {
    QStringList before = c.before;
    const int at = int(before.indexOf("|"));
    before[at] = QString();
    module(before);
    Mod_SysInf::SysInf.set(store::SI::IdtCn, quint8(c.step));
    caret(at + 1);
    EXPECT_EQ(Mod_Post::Add_End_Wrd(), c.result) << c.name;
    EXPECT_EQ(lines(), c.after) << c.name;
    if (c.result) {
      int sl, sc, el, ec;
      pane()->GetSelection(sl, sc, el, ec);
      // The new line holds the opener's indentation and four blanks; the caret stands one step in.
      EXPECT_EQ(sc, int(lines().at(at).size()) - 4 + c.step + 1) << c.name;
    }
  }
  // Enter inside a statement: the new line holds the rest of it, and nothing is completed.
  Mod_SysInf::SysInf.set(store::SI::IdtCn, 4);
  module({"Sub A()", "If a Then", "x = 1", "End Sub"});
  caret(3);
  EXPECT_FALSE(Mod_Post::Add_End_Wrd());
  EXPECT_EQ(lines(), (QStringList{"Sub A()", "If a Then", "x = 1", "End Sub"}));
}

// --- shorthand expansion ----------------------------------------------------------------------------------------

struct IncCase {
  const char* typed;
  const char* written;  // nullptr: the line stays as typed
};

TEST_F(EditTest, ShorthandExpansionTable) {
  Mod_Ref::MRf_KWdBn = {QStringLiteral("Dim"), QStringLiteral("Call"), QStringLiteral("If"), QStringLiteral("Case"),
                        QStringLiteral("Then"), QStringLiteral("Else")};
  const IncCase cases[] = {
      {"    total++", "    total = total + 1 "},
      {"total++ 5", "total = total + 5"},
      {"total--5", "total = total - 5"},
      {"msg&&tail", "msg = msg & tail"},
      {"a++: b--", "a = a + 1 : b = b - 1 "},
      {"If ok Then n++ Else n--", "If ok Then n = n + 1 Else n = n - 1 "},
      {"n++   ' count", "n = n + 1   ' count"},
      {"n++' count", "n = n + 1' count"},
      {"10: n++", "10: n = n + 1 "},           // the label stays: a GoTo or Resume may name it
      {"a++:", "a = a + 1 "},                   // a separator ending the statement goes with it
      {"x--5-", "x = x - 5"},                   // so does an operator character ending the operand
      {"a++:b", "a = a + 1 :b"},
      {"Dim x++", nullptr},                     // keyword statement
      {"++x", nullptr},                         // operator at the start
      {"msg&&\"a\"", "msg = msg & \"a\""},
      {"msg&&\"a b\"", nullptr},                // literal with a blank
      {"a&&\"", nullptr},                       // a lone quote is no literal: nothing is written
      {"s = \"x\" & y++", nullptr},             // quote before the operator
      {"plain = 1", nullptr},
      {"' n++", nullptr},
  };
  for (const IncCase& c : cases) {
    const QString typed = QString::fromUtf8(c.typed);
    module({"Sub A()", typed, "", "End Sub"});
    caret(3);
    Mod_Ref::MRf_LinNo = 3;
    Mod_Post::MPs_EdtTx = typed;
    Mod_Post::MPs_EdtLn = QStringLiteral("2");
    Mod_Post::MPs_KeyCd = 13;
    Mod_Post::Rev_Inc_Sta();
    EXPECT_EQ(lines().at(1), c.written ? QString::fromUtf8(c.written) : typed) << c.typed;
  }
}

TEST_F(EditTest, ShorthandOnlyForTheLineJustLeftAndOnlyItsUpperPart) {
  module({"Sub A()", "x++", "End Sub"});
  caret(3);
  Mod_Ref::MRf_LinNo = 3;
  Mod_Post::MPs_EdtTx = QStringLiteral("x++");
  Mod_Post::MPs_EdtLn = QStringLiteral("5");  // recorded elsewhere
  EXPECT_FALSE(Mod_Post::Rev_Inc_Sta());
  EXPECT_EQ(lines().at(1), QString("x++"));
  // Enter in the middle: "n++ y" split into "n++" above and "y" on the caret line.
  module({"Sub A()", "n++", "y", "End Sub"});
  caret(3);
  Mod_Ref::MRf_LinNo = 3;
  Mod_Post::MPs_EdtTx = QStringLiteral("n++ y");
  Mod_Post::MPs_EdtLn = QStringLiteral("2");
  Mod_Post::MPs_KeyCd = 13;
  EXPECT_TRUE(Mod_Post::Rev_Inc_Sta());
  EXPECT_EQ(lines().at(1), QString("n = n + 1 "));
  EXPECT_TRUE(Mod_Post::MPs_EdtTx.isEmpty());
}

TEST_F(EditTest, DeveloperShorthandForms) {
  Mod_Main::MMn_DevMd = true;
  struct Dev {
    QStringList module;
    int line;
    const char* typed;
    QString written;
  };
  const QStringList proc = {"Option Explicit", "", "Public Function Twice(x As Long) As Long", "", "End Function"};
  const QStringList decl = {"Option Explicit", "", "Dim z As Long", "", "Public Function Twice(x As Long) As Long",
                            "End Function"};
  const QStringList sub = {"Option Explicit", "", "Sub Work()", "", "End Sub"};
  // A property header that starts the line, without Public or Private, is a property all the same.
  const QStringList prop = {"Option Explicit", "", "Property Get Value() As Long", "", "End Property"};
  const QString head = "Srv_Log_Out \"|\" & ", sep = " & \"|\" & ";
  const Dev cases[] = {
      {proc, 4, ":LIMIT 100", "    Const LIMIT = 100"},
      {proc, 4, ":TITLE abc note", QString("    Const TITLE = \"abc\"").leftJustified(36, ' ') + "' note"},
      {proc, 4, "@count l", QString("    Dim count").leftJustified(23, ' ') + "As Long"},
      {proc, 4, "[name s", QString("    name").leftJustified(23, ' ') + "As String"},
      {proc, 4, "@flag Byte", QString("    Dim flag").leftJustified(23, ' ') + "As Byte"},
      {proc, 4, "        -", "        Exit Function"},
      {proc, 4, "  ==x * 2", "  Twice =x * 2"},
      {proc, 4, "/a b", "Srv_Log_Out \"|\" & a & \"|\" & b"},
      {proc, 4, "//a b", head + "/a" + sep + "b"},
      {sub, 4, "    -", "    Exit Sub"},
      {prop, 4, "    -", "    Exit Property"},
      {prop, 4, "    ==x * 2", "    Value =x * 2"},
      {decl, 2, "@count l", QString("Private count").leftJustified(27, ' ') + "As Long"},
      {decl, 2, "::MAX 9", "Public Const MAX = 9"},
      // Columns count bytes of the line's ANSI form, as the code pane shows them: a double-byte name takes two
      // columns a character, so the type and the comment stand in the same screen columns as the lines above.
      {proc, 4, "@件数 l", QString("    Dim 件数").leftJustified(23 - 2, ' ') + "As Long"},
      {proc, 4, "[名前 s 氏名", QString("    名前").leftJustified(23 - 2, ' ') + QString("As String").leftJustified(25, ' ') + "' 氏名"},
      {proc, 4, ":題名 請求書 件名", QString("    Const 題名 = \"請求書\"").leftJustified(36 - 5, ' ') + "' 件名"},
      {decl, 2, "@@全角の長い変数名ですね s", "Public 全角の長い変数名ですね As String"},
  };
  for (const Dev& c : cases) {
    QStringList m = c.module;
    m[c.line - 1] = QString::fromUtf8(c.typed);
    m.insert(c.line, QString());
    module(m);
    caret(c.line + 1);
    Mod_Ref::MRf_LinNo = c.line + 1;
    Mod_Post::MPs_EdtTx = QString::fromUtf8(c.typed);
    Mod_Post::MPs_EdtLn = QString::number(c.line);
    Mod_Post::MPs_KeyCd = 13;
    EXPECT_TRUE(Mod_Post::Rev_Inc_Sta()) << c.typed;
    EXPECT_EQ(lines().at(c.line - 1), c.written) << c.typed;
  }
  // A Sub returns no value: "==" writes nothing there, and the line has no operator to expand either.
  QStringList m = sub;
  m[3] = "    ==x * 2";
  m.insert(4, QString());
  module(m);
  caret(5);
  Mod_Ref::MRf_LinNo = 5;
  Mod_Post::MPs_EdtTx = m[3];
  Mod_Post::MPs_EdtLn = QStringLiteral("4");
  Mod_Post::MPs_KeyCd = 13;
  EXPECT_FALSE(Mod_Post::Rev_Inc_Sta());
  EXPECT_EQ(lines(), m);
}

// --- property procedures ----------------------------------------------------------------------------------------

TEST_F(EditTest, PropertyProceduresForValueObjectEnumAndNamedForms) {
  module({"Option Explicit", "Public Enum Color", "    Red", "End Enum", "Sub A()", "End Sub"});
  Mod_Ref::MdlEnt entry;
  entry.Def << QStringLiteral("Color\t1\tN\t\t\t\t\tModule1\t2") << QStringLiteral("Point\t1\t8\t\t\t\t\tModule1\t5");
  Mod_Ref::MRf_MdlCl.add(QStringLiteral("Module1"), entry);
  const QString text = Mod_Post::Gen_Pro_Txt({"Private m_Count As Long ' 件数", "Private m_List As New Collection",
                                              "Private mName As String", "Private mTone As Color",
                                              "Dim notMe As Long", "Private Const K = 1",
                                              "Private mTitle As String ' Title<見出し", "Private a As _",
                                              "  Integer"});
  const QStringList got = text.split("\r\n");
  const QStringList count = {"", "' 件数を通知", "Public Property Get Count() As Long", "    Count = m_Count",
                             "End Property", "", "' 件数を設定", "Public Property Let Count(NewValue As Long)",
                             "    m_Count = NewValue", "End Property"};
  EXPECT_EQ(got.mid(0, 10), count);
  EXPECT_EQ(got.at(13), QString("    Set List = m_List"));
  EXPECT_EQ(got.at(17), QString("Public Property Set List(NewValue As Collection)"));
  EXPECT_EQ(got.at(18), QString("    Set m_List = NewValue"));
  EXPECT_EQ(got.at(22), QString("Public Property Get pmName() As String"));
  EXPECT_EQ(got.at(21), QString("' mNameを通知"));
  // An enum of the project is a value: Let, no Set.
  EXPECT_EQ(got.at(37), QString("Public Property Let pmTone(NewValue As Color)"));
  EXPECT_EQ(got.at(42), QString("Public Property Get Title() As String"));
  EXPECT_EQ(got.at(41), QString("' 見出しを通知"));
  EXPECT_EQ(got.at(52), QString("Public Property Get pa() As Integer"));
  EXPECT_EQ(text.count("Public Property Get"), 6);
  // A user type of the project is a value too: Let, no Set.
  EXPECT_TRUE(Mod_Post::Gen_Pro_Txt({"Private mPt As Point"}).contains("Public Property Let pmPt(NewValue As Point)"));
}

TEST_F(EditTest, PropertyProceduresGoToTheClipboardOnlyWhenSomethingQualifies) {
  module({"Private m_Count As Long", "Dim x As Long", "Sub A()", "End Sub"});
  win32::Clipboard::SetText(QStringLiteral("old"));
  select(2, 1, 3, 1);
  Mod_Post::Gen_Pro_Prc();
  EXPECT_EQ(win32::Clipboard::GetText(), QString("old"));
  EXPECT_TRUE(messages.isEmpty());
  select(1, 1, 2, 1);
  Mod_Post::Gen_Pro_Prc();
  EXPECT_TRUE(win32::Clipboard::GetText().contains("Public Property Get Count() As Long"));
  EXPECT_EQ(messages.size(), 1);
}

// A selection that ends at column 1 leaves that line out, and a declaration still continued after the last
// selected line is not read; a clipboard held by another program takes nothing, shows no message and leaves the
// error's number.
TEST_F(EditTest, PropertyProceduresFromWhatTheSelectionReallyHolds) {
  module({"Private mA As Long", "Private mB As Long", "Private mC As _", "    Long", "Sub A()", "End Sub"});
  win32::Clipboard::SetText(QStringLiteral("old"));
  select(1, 1, 2, 1);
  Mod_Post::Gen_Pro_Prc();
  const QString first = win32::Clipboard::GetText();
  EXPECT_TRUE(first.contains(QStringLiteral("Public Property Get pmA() As Long")));
  EXPECT_FALSE(first.contains(QStringLiteral("pmB")));

  messages.clear();
  win32::Clipboard::SetText(QStringLiteral("old"));
  select(3, 1, 4, 1);
  Mod_Post::Gen_Pro_Prc();
  EXPECT_EQ(win32::Clipboard::GetText(), QStringLiteral("old"));
  EXPECT_TRUE(messages.isEmpty());
  select(3, 1, 5, 1);
  Mod_Post::Gen_Pro_Prc();
  EXPECT_TRUE(win32::Clipboard::GetText().contains(QStringLiteral("Public Property Get pmC() As Long")));

  messages.clear();
  win32::Clipboard::SetText(QStringLiteral("old"));
  Mod_Main::MMn_ErrNo = 0;
  win32::Clipboard::setHeldElsewhere(true);
  select(1, 1, 2, 1);
  Mod_Post::Gen_Pro_Prc();
  win32::Clipboard::setHeldElsewhere(false);
  EXPECT_TRUE(messages.isEmpty());
  EXPECT_NE(Mod_Main::MMn_ErrNo, 0);
  EXPECT_EQ(win32::Clipboard::GetText(), QStringLiteral("old"));
}

// The generated text for the selected declarations, through the command: which declarations qualify, the property
// name and description from the comment or the name, and Let or Set by the type.
TEST_F(EditTest, PropertyProceduresFromTheSelectedDeclarations) {
  struct Case {
    const char* name;
    QStringList declarations;  // all selected
    QStringList want;          // the clipboard's lines; empty: nothing generated
  };
  const auto pair = [](const QString& property, const QString& variable, const QString& type, const QString& about,
                       bool object) {
    const QString set = object ? QStringLiteral("Set ") : QString();
    return QStringList{"",
                       "' " + about + "を通知",
                       "Public Property Get " + property + "() As " + type,
                       "    " + set + property + " = " + variable,
                       "End Property",
                       "",
                       "' " + about + "を設定",
                       "Public Property " + (object ? QStringLiteral("Set ") : QStringLiteral("Let ")) + property +
                           "(NewValue As " + type + ")",
                       "    " + set + variable + " = NewValue",
                       "End Property",
                       ""};
  };
  const Case cases[] = {
      {"a description before \">\" and the name after it", {"Private mAge As Integer ' 年齢>Age"},
       pair("Age", "mAge", "Integer", "年齢", false)},
      {"blanks around \"<\": the name is trimmed, the description keeps its blank",
       {"Private mTitle As String ' Title < 見出し"}, pair("Title", "mTitle", "String", " 見出し", false)},
      {"blanks around \">\": the same the other way round", {"Private mAge As Integer ' 年齢 > Age"},
       pair("Age", "mAge", "Integer", "年齢 ", false)},
      {"\"<\" as the comment's first character names nothing", {"Private mAge As Integer ' <年齢"},
       pair("pmAge", "mAge", "Integer", "<年齢", false)},
      {"several variables in one statement: the first only", {"Private mA As Long, mB As Long"},
       pair("pmA", "mA", "Long", "mA", false)},
      {"Public and no type: a Variant", {"Public gTotal"}, pair("pgTotal", "gTotal", "Variant", "gTotal", false)},
      {"Global, the name after its underscore", {"Global g_Day As Date"}, pair("Day", "g_Day", "Date", "g_Day", false)},
      {"an object type", {"Private m_Doc As Object"}, pair("Doc", "m_Doc", "Object", "m_Doc", true)},
      {"a pointer-sized integer is a value", {"Private m_Handle As LongPtr"},
       pair("Handle", "m_Handle", "LongPtr", "m_Handle", false)},
      {"a class named by part of a value type's name is an object", {"Private m_Ant As Ant"},
       pair("Ant", "m_Ant", "Ant", "m_Ant", true)},
      {"a type-declaration character", {"Private mTotal& ' 合計"}, pair("pmTotal", "mTotal", "Long", "合計", false)},
      {"Dim, Const, WithEvents and Public Const", {"Dim d As Long", "Private Const K = 1",
                                                   "Private WithEvents mForm As Form", "Public Const P = 2"}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QStringList code = c.declarations;
    code << "Sub A()" << "End Sub";
    module(code);
    boxes.clear();
    win32::Clipboard::SetText(QStringLiteral("old"));
    select(1, 1, c.declarations.size() + 1, 1);
    Mod_Post::Gen_Pro_Prc();
    if (c.want.isEmpty()) {
      EXPECT_EQ(win32::Clipboard::GetText(), QStringLiteral("old"));
      EXPECT_TRUE(boxes.empty());
      continue;
    }
    EXPECT_EQ(win32::Clipboard::GetText().split(QStringLiteral("\r\n")), c.want);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes.front().text.trimmed(), QStringLiteral("選択された変数のプロパティプロシージャをクリップボードに生成しました。"));
    EXPECT_EQ(boxes.front().icon, 64);
    EXPECT_EQ(boxes.front().owner, Mod_Main::MMn_VBIWH);  // no owner: the IDE's main window
  }
}

// --- boilerplate ------------------------------------------------------------------------------------------------

const QStringList kProject = {"Option Explicit",
                              "",
                              "Public Function Calc(base As Long, tax As Long) As Long",
                              "    Calc = base",
                              "End Function",
                              "",
                              "Private Sub Helper()",
                              "    x = 1",
                              "End Sub",
                              "",
                              "Public Property Get Value() As Long",
                              "    Value = 1",
                              "End Property"};

void useEntry(const QString& text) { Mod_Main::MMn_StaLs = {QStringLiteral("title#||||#") + text}; }

TEST_F(EditTest, BoilerplatePlaceholdersPerKindOfMember) {
  useEntry("' %MN.%PN#vbCrLf#' %ANT#vbCrLf#' %ANS#vbCrLf#' %RV#vbCrLf#%Exit");
  module(kProject);
  caret(4);
  Mod_Sub::Ins_State(1);
  EXPECT_EQ(lines().mid(3, 6), (QStringList{"' Module1.Calc", "' base", "' tax", "' ", "Exit Function", "    Calc = base"}));
  EXPECT_TRUE(Mod_Ref::MRf_AnlQu.contains("Module1"));
  EXPECT_EQ(Mod_Ref::MRf_UpdTS, QString("260305090703"));

  module(kProject);
  caret(8);
  Mod_Sub::Ins_State(1);
  EXPECT_EQ(lines().mid(7, 3), (QStringList{"' Module1.Helper", "Exit Sub", "    x = 1"}));

  module(kProject);
  caret(12);
  Mod_Sub::Ins_State(1);
  EXPECT_EQ(lines().mid(11, 3), (QStringList{"' Module1.Value(Get)", "' ", "Exit Property"}));

  // The markers are replaced in any letter case; the lower-case %ant line is no parameter line, so it is written
  // once with its marker emptied.
  useEntry("' %mn.%pn %ant|#vbCrLf#%exit");
  module(kProject);
  caret(8);
  Mod_Sub::Ins_State(1);
  EXPECT_EQ(lines().mid(7, 3), (QStringList{"    x = 1 ' Module1.Helper ", "Exit Sub", "End Sub"}));
}

// Placeholders are found ignoring letter case only: a marker typed in full-width letters, or a date or time
// format closed by a full-width "％", is ordinary text and stays as typed.
TEST_F(EditTest, BoilerplateMarkersInFullWidthLettersAreOrdinaryText) {
  Mod_Main::MMn_SnpUs = QStringLiteral("山田");
  Mod_Main::MMn_SnpCo = QStringLiteral("Morvane");
  struct Case {
    const char* entry;
    const char* written;  // the line written above the caret's line
  };
  const Case cases[] = {
      {"' ％ＭＮ x", "' ％ＭＮ x"},
      {"' %ＭＮ x", "' %ＭＮ x"},
      {"' ％ＰＮ", "' ％ＰＮ"},
      {"' ％ＵＮ ％ＣＮ", "' ％ＵＮ ％ＣＮ"},
      {"' ％ＡＮＴ", "' ％ＡＮＴ"},
      {"' ％ＡＮＳ", "' ％ＡＮＳ"},
      {"' ％ＲＶ", "' ％ＲＶ"},
      {"' ％Ｅｘｉｔ", "' ％Ｅｘｉｔ"},
      {"' %PT ％ＰＴ", "' S ％ＰＴ"},  // the half-width marker brings the analysis store up to date
      {"' ％Ｄａｔｅyyyy% y", "' ％Ｄａｔｅyyyy% y"},
      {"' %Ｄａｔｅyyyy% y", "' %Ｄａｔｅyyyy% y"},
      {"' ％Ｔｉｍｅhh% y", "' ％Ｔｉｍｅhh% y"},
      {"' %Dateyyyy％ z", "' %Dateyyyy％ z"},
      {"' %Timehh％ z", "' %Timehh％ z"},
      // Half-width markers in any letter case are still placeholders.
      {"' %Mn.%pN %un %DATEyyyy% %tImEhh%", "' Module1.Helper 山田 2026 09"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.entry);
    module(kProject);
    useEntry(QString::fromUtf8(c.entry));
    caret(8);
    Mod_Sub::Ins_State(1);
    EXPECT_EQ(lines().at(7), QString::fromUtf8(c.written));
    EXPECT_EQ(lines().at(8), QStringLiteral("    x = 1"));
  }
  Mod_Main::MMn_SnpUs.clear();
  Mod_Main::MMn_SnpCo.clear();
}

TEST_F(EditTest, BoilerplateMarkersDatesAndSelections) {
  module(kProject);
  // The stop marker ends the text and is written with its line; the lower-case %rv is no condition but still
  // removed.
  useEntry("first %L#vbCrLf#never");
  caret(8);
  Mod_Sub::Ins_State(1);
  EXPECT_EQ(lines().at(7), QString("first %L"));
  EXPECT_EQ(lines().at(8), QString("    x = 1"));

  module(kProject);
  useEntry("d %DateYYYY% %Date% t %Timehh:nn%#vbCrLf#x %rv");
  caret(8);
  Mod_Sub::Ins_State(1);
  EXPECT_EQ(lines().at(7), QString("d 2026 %Date% t 09:07"));
  EXPECT_EQ(lines().at(8), QString("x "));

  // Names, weeks and quarters as the run time writes them on Thursday 5 March 2026; a code it cannot apply
  // leaves its placeholder as it stands.
  module(kProject);
  useEntry("' %Dateyyyy/mm/dd(aaa) dddd mmm ww q%#vbCrLf#' %Dateaa% %Timehh時 AMPM%");
  caret(8);
  Mod_Sub::Ins_State(1);
  EXPECT_EQ(lines().at(7), QString("' 2026/03/05(木) Thursday Mar 10 1"));
  EXPECT_EQ(lines().at(8), QString("' %Dateaa% 09時 午前"));

  // A line ending in "|" is appended to the code line at its target and the caret goes to its end.
  module(kProject);
  useEntry("' 注|#vbCrLf#next");
  caret(8);
  Mod_Sub::Ins_State(1);
  EXPECT_EQ(lines().at(7), QString("    x = 1 ' 注"));
  EXPECT_EQ(lines().at(8), QString("next"));
  int sl, sc, el, ec;
  pane()->GetSelection(sl, sc, el, ec);
  EXPECT_EQ(sl, 8);
  EXPECT_EQ(sc, vb::LenB932("    x = 1 ' 注") + 1);

  // A selection from line 7 column 1 to line 9 column 1 is replaced.
  module(kProject);
  useEntry("one#vbCrLf#two");
  select(7, 1, 9, 1);
  Mod_Sub::Ins_State(1);
  EXPECT_EQ(lines().mid(6, 3), (QStringList{"one", "two", "End Sub"}));

  // Line 1, index out of range, an empty text: nothing.
  module(kProject);
  caret(1);
  Mod_Sub::Ins_State(1);
  Mod_Sub::Ins_State(2);
  useEntry("");
  caret(8);
  Mod_Sub::Ins_State(1);
  EXPECT_EQ(lines(), kProject);
}

// A template line ending in "|" loses its bars when it is appended; the code line it is appended to keeps every
// character, bars in its strings and comments included, and the caret goes to the end of the joined line.
TEST_F(EditTest, BoilerplateAppendedToALineKeepsTheBarsOfThatLine) {
  struct Case {
    const char* code;    // line 8, the caret's line
    const char* entry;
    const char* joined;
  };
  const Case cases[] = {
      {"    s = \"a|b\"", "' appended|", "    s = \"a|b\" ' appended"},
      {"    s = \"|\" ", "' %PN|", "    s = \"|\" ' Helper"},
      {"    x = y Or z ' a|b", "c|", "    x = y Or z ' a|b c"},
      {"    x = 1", "' a|b|", "    x = 1 ' ab"},  // the template's own bars all go
      {"    s = \"表|\"", "' 注|", "    s = \"表|\" ' 注"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    QStringList code = kProject;
    code[7] = QString::fromUtf8(c.code);
    module(code);
    useEntry(QString::fromUtf8(c.entry));
    caret(8);
    Mod_Sub::Ins_State(1);
    const QString joined = QString::fromUtf8(c.joined);
    EXPECT_EQ(lines().at(7), joined);
    EXPECT_EQ(lines().at(8), QStringLiteral("End Sub"));
    int sl, sc, el, ec;
    pane()->GetSelection(sl, sc, el, ec);
    EXPECT_EQ(sl, 8);
    EXPECT_EQ(el, 8);
    EXPECT_EQ(sc, vb::LenB932(joined) + 1);
    EXPECT_EQ(ec, sc);
  }
}

// The user's and company's names from the snippet options; a Sub with one parameter; the error kind of the
// member ("E" for an event procedure, Main and a procedure named after AddressOf, else "S").
TEST_F(EditTest, BoilerplateNamesParametersAndTheErrorKind) {
  Mod_Main::MMn_SnpUs = QStringLiteral("山田");
  Mod_Main::MMn_SnpCo = QStringLiteral("Morvane");
  const QString sub = QStringLiteral("Sub One(ByVal only As Long)\r\n    x = 1\r\nEnd Sub");
  struct Case {
    const char* name;
    const char* entry;
    QString code;
    int type;
    QStringList want;  // the lines written above the caret's line (line 2)
  };
  const Case cases[] = {
      {"names", "' %UN %cn", sub, vbe::vbext_ct_StdModule, {"' 山田 Morvane"}},
      {"one parameter", "' %ANT#vbCrLf#' %ANS#vbCrLf#' %RV#vbCrLf#%Exit", sub, vbe::vbext_ct_StdModule,
       {"' only", "Exit Sub"}},
      {"an ordinary procedure", "%PT", sub, vbe::vbext_ct_StdModule, {"S"}},
      {"Main", "%PT", QStringLiteral("Sub Main()\r\n    x = 1\r\nEnd Sub"), vbe::vbext_ct_StdModule, {"E"}},
      {"an event procedure", "%PT", QStringLiteral("Private Sub Class_Initialize()\r\n    x = 1\r\nEnd Sub"),
       vbe::vbext_ct_ClassModule, {"E"}},
      {"three parameters", "' %ANT#vbCrLf#' %ANS#vbCrLf#' %RV",
       QStringLiteral("Function Three(a As Long, b As Long, c As Long) As Long\r\n    x = 1\r\nEnd Function"),
       vbe::vbext_ct_StdModule, {"' a", "' b", "' c", "' "}},
      {"named after AddressOf", "%PT",
       QStringLiteral("Sub Back()\r\n    x = 1\r\nEnd Sub\r\nSub Hook()\r\n    x = SetTimer(0, 0, 9, AddressOf Back)\r\nEnd Sub"),
       vbe::vbext_ct_StdModule, {"E"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    useEntry(QString::fromUtf8(c.entry));
    project({{QStringLiteral("Module1"), c.type, c.code}});
    caret(2);
    Mod_Sub::Ins_State(1);
    EXPECT_EQ(lines().mid(1, c.want.size()), c.want);
    EXPECT_EQ(lines().value(1 + c.want.size()), QStringLiteral("    x = 1"));
  }
  // A line appended to the code line changes neither the stamp nor the queue; a template beginning with a blank
  // gets no second one.
  useEntry(QStringLiteral(" ' 注|"));
  project({{QStringLiteral("Module1"), vbe::vbext_ct_StdModule, sub}});
  Mod_Ref::MRf_AnlQu.clear();
  Mod_Ref::MRf_UpdTS.clear();
  Mod_Main::MSI_UpdFg = false;
  caret(2);
  Mod_Sub::Ins_State(1);
  EXPECT_EQ(lines().at(1), QStringLiteral("    x = 1 ' 注"));
  EXPECT_FALSE(Mod_Ref::MRf_AnlQu.contains(QStringLiteral("Module1")));
  EXPECT_EQ(Mod_Ref::MRf_UpdTS, QString());
  EXPECT_FALSE(Mod_Main::MSI_UpdFg);
  Mod_Main::MMn_SnpUs.clear();
  Mod_Main::MMn_SnpCo.clear();
}

// A header continued over two lines is read whole (every parameter, and a Function returns a value); in the
// declarations section a value-only line is left out; a selection over several lines is replaced (its last line
// too when it does not end at column 1), one within a line replaces nothing; the hourglass shows while the text is
// written and not at all for an empty entry.
TEST_F(EditTest, BoilerplateOverAContinuedHeaderTheDeclarationsAndSelections) {
  const QStringList code = {"Option Explicit",
                            "Dim m As Long",
                            "",
                            "Public Function G(a As Long, _",
                            "        b As Long, c As Long) As Long",
                            "    x = 1",
                            "    y = 2",
                            "End Function"};
  QList<int> pointers;
  Srv_Links::setMousePointer = [&](int p) { pointers << p; };
  useEntry("' %ANT#vbCrLf#' %ANS#vbCrLf#' %RV#vbCrLf#%Exit");
  module(code);
  caret(6);
  Mod_Sub::Ins_State(1);
  EXPECT_EQ(lines().mid(5, 6), (QStringList{"' a", "' b", "' c", "' ", "Exit Function", "    x = 1"}));
  EXPECT_EQ(pointers, (QList<int>{11, 0}));

  useEntry("first#vbCrLf#' %RV#vbCrLf#last");
  module(code);
  caret(2);
  Mod_Sub::Ins_State(1);
  EXPECT_EQ(lines().mid(1, 3), (QStringList{"first", "last", "Dim m As Long"}));

  useEntry("one");
  module(code);
  select(6, 1, 7, 3);
  Mod_Sub::Ins_State(1);
  EXPECT_EQ(lines().mid(5, 2), (QStringList{"one", "End Function"}));
  module(code);
  select(6, 5, 6, 8);
  Mod_Sub::Ins_State(1);
  EXPECT_EQ(lines().mid(5, 3), (QStringList{"one", "    x = 1", "    y = 2"}));

  pointers.clear();
  useEntry("");
  module(code);
  caret(6);
  Mod_Sub::Ins_State(1);
  EXPECT_TRUE(pointers.isEmpty());
  EXPECT_EQ(lines(), code);
  Srv_Links::setMousePointer = nullptr;
}

TEST_F(EditTest, BoilerplateFailingHalfWayLeavesTheCodeAsItWas) {
  module(kProject);
  useEntry("first#vbCrLf#second %DateYYYY%");
  Srv_Links::now = []() -> QDateTime { throw vb::Error(5); };
  caret(8);
  EXPECT_THROW(Mod_Sub::Ins_State(1), vb::Error);
  Srv_Links::now = nullptr;
  EXPECT_EQ(lines(), kProject);
}

// A boilerplate insertion over a selected procedure that is refused, or that fails half way, changes nothing, not
// even for a moment: the procedure's lines are there and so are its attribute lines, in the module and in its file
// after the next save.
TEST_F(EditTest, ABoilerplateRefusedOrFailingOverAProcedureKeepsItsAttributeLines) {
  struct Case {
    const char* name;
    QString entry;
    qint64 room;  // left between the module's file and the largest a save writes; 0: the module stays small
    bool fails;
  };
  const Case cases[] = {
      {"refused: the file would pass the largest a save writes", QString(1000, QChar(0x3042)), 1500, false},
      {"failing half way", QStringLiteral("first#vbCrLf#second %DateYYYY%"), 0, true},
  };
  for (const Case& c : cases) {
    loadModule(kCalcFile);
    ASSERT_EQ(whole(*code()), kCalcWhole) << c.name;
    if (c.room > 0) vyxtest::leaveRoom(*code()->Parent(), c.room);
    useEntry(c.entry);
    const auto clock = Srv_Links::now;
    if (c.fails) Srv_Links::now = []() -> QDateTime { throw vb::Error(5); };
    select(4, 1, 7, 1);  // the whole of Calc
    messages.clear();
    const quint64 revision = code()->revision();
    if (c.fails) EXPECT_THROW(Mod_Sub::Ins_State(1), vb::Error) << c.name;
    else Mod_Sub::Ins_State(1);
    Srv_Links::now = clock;
    EXPECT_EQ(whole(*code()), kCalcWhole) << c.name;
    EXPECT_EQ(code()->revision(), revision) << c.name << ": the module was changed and put back";
    EXPECT_EQ(messages.size(), c.fails ? 0 : 1) << c.name;
    EXPECT_EQ(savedAndReadBack(), kCalcWhole) << c.name;
  }
}

// An editing command may not leave a module's file larger than a save writes, counted as the save counts: in the
// file's bytes in its code page, where a kana takes two. The module is measured before it changes, and the message
// names the module and the size its file would have had.
TEST_F(EditTest, ACommandThatWouldMakeTheModulesFileLargerThanASaveWritesChangesNothing) {
  struct Case {
    const char* name;
    QStringList before;  // the caret on line 3
    std::function<void()> command;
    qint64 room;
    bool changed;
  };
  const QStringList sub{"Sub A()", "    If a Then", "", "End Sub"};
  const auto boilerplate = [](QString text) {
    return [text] {
      Mod_Main::MMn_StaLs = {QStringLiteral("title#||||#") + text};
      Mod_Sub::Ins_State(1);
    };
  };
  const auto endWord = [] { Mod_Post::Add_End_Wrd(); };
  const Case cases[] = {
      {"boilerplate of 1000 ASCII characters", kProject, boilerplate(QString(1000, u'x')), 1500, true},
      {"boilerplate of 1000 kana", kProject, boilerplate(QString(1000, QChar(0x3042))), 1500, false},
      // Eight blanks on the new line and "    End If" below it with its line end: 20 bytes.
      {"block end with room for it", sub, endWord, 20, true},
      {"block end one byte short", sub, endWord, 19, false},
  };
  for (const Case& c : cases) {
    module(c.before);
    vbe::VBComponent& component = *code(QStringLiteral("Module1"))->Parent();
    vyxtest::leaveRoom(component, c.room);
    caret(3);
    messages.clear();
    const quint64 revision = code()->revision();
    c.command();
    if (c.changed) {
      EXPECT_NE(lines(), c.before) << c.name;
      EXPECT_LE(vyxtest::savedBytesWith(component, lines()), vbe::kMaxSourceFileBytes) << c.name;
      EXPECT_TRUE(messages.isEmpty()) << c.name;
    } else {
      EXPECT_EQ(lines(), c.before) << c.name;
      EXPECT_EQ(code()->revision(), revision) << c.name << ": measured after the change, not before";
      ASSERT_EQ(messages.size(), 1) << c.name;
      EXPECT_TRUE(messages[0].contains(QStringLiteral("モジュール Module1 "))) << messages[0].toStdString();
    }
  }
}

}  // namespace
}  // namespace edittest

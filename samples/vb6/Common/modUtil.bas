Attribute VB_Name = "modUtil"
Option Explicit

'******************************************************************************
'* 共通ユーティリティ（文字列・日付・画面）
'******************************************************************************

Private Declare Function SendMessage Lib "user32" Alias "SendMessageA" _
    (ByVal hWnd As Long, ByVal wMsg As Long, ByVal wParam As Long, lParam As Any) As Long
Private Declare Function lstrlenA Lib "kernel32" (ByVal lpString As String) As Long
Private Declare Sub CopyMemory Lib "kernel32" Alias "RtlMoveMemory" _
    (Destination As Any, Source As Any, ByVal Length As Long)

Private Const CB_SHOWDROPDOWN As Long = &H14F
Private Const CB_FINDSTRINGEXACT As Long = &H158
Private Const LB_SETHORIZONTALEXTENT As Long = &H194
Private Const EM_LIMITTEXT As Long = &HC5

'------------------------------------------------------------------------------
' 文字列
'------------------------------------------------------------------------------

' バイト数（全角 2）で切る。全角文字の途中では切らない
Public Function LeftB932(ByVal s As String, ByVal maxBytes As Long) As String
    Dim i As Long, bytes As Long, w As Long
    For i = 1 To Len(s)
        w = LenB(StrConv(Mid$(s, i, 1), vbFromUnicode))
        If bytes + w > maxBytes Then Exit For
        bytes = bytes + w
    Next i
    LeftB932 = Left$(s, i - 1)
End Function

' 文字列を連結する。空の要素は飛ばす
Public Function JoinNonEmpty(ByVal separator As String, ParamArray items() As Variant) As String
    Dim item As Variant
    Dim result As String
    For Each item In items
        If Len(item & "") > 0 Then
            If Len(result) > 0 Then result = result & separator
            result = result & item
        End If
    Next item
    JoinNonEmpty = result
End Function

' "a=1;b=2" の形から値を取り出す
Public Function GetOption(ByVal text As String, ByVal name As String, _
                          Optional ByVal defaultValue As String) As String
    Dim parts() As String
    Dim i As Integer, p As Integer
    parts = Split(text, ";")
    For i = 0 To UBound(parts)
        p = InStr(parts(i), "=")
        If p > 0 Then
            If StrComp(Trim$(Left$(parts(i), p - 1)), name, vbTextCompare) = 0 Then
                GetOption = Trim$(Mid$(parts(i), p + 1))
                Exit Function
            End If
        End If
    Next i
    GetOption = defaultValue
End Function

' 郵便番号の整形: "1234567" -> "123-4567"
Public Function FormatZip(ByVal zip As String) As String
    zip = Replace(StrConv(zip, vbNarrow), "-", "")
    If Len(zip) = 7 And IsNumeric(zip) Then
        FormatZip = Left$(zip, 3) & "-" & Right$(zip, 4)
    Else
        FormatZip = zip
    End If
End Function

' Long の上位・下位 16 ビット（メッセージのパラメーター分解用）
Public Function HiWord(ByVal value As Long) As Integer
    CopyMemory HiWord, ByVal VarPtr(value) + 2, 2
End Function

Public Function LoWord(ByVal value As Long) As Integer
    CopyMemory LoWord, value, 2
End Function

' 電話番号の数字だけを残す
Public Function DigitsOnly(ByVal s As String) As String
    Dim i As Long, c As String
    s = StrConv(s, vbNarrow)
    For i = 1 To Len(s)
        c = Mid$(s, i, 1)
        If c Like "#" Then DigitsOnly = DigitsOnly & c
    Next
End Function

'------------------------------------------------------------------------------
' 日付
'------------------------------------------------------------------------------

' 和暦の年を返す（令和・平成のみ）
Public Function JapaneseYear(ByVal d As Date) As String
    Select Case d
        Case Is >= #5/1/2019#
            JapaneseYear = "令和" & IIf(Year(d) = 2019, "元", CStr(Year(d) - 2018)) & "年"
        Case Is >= #1/8/1989#
            JapaneseYear = "平成" & (Year(d) - 1988) & "年"
        Case Else
            JapaneseYear = Year(d) & "年"
    End Select
End Function

' 営業日を足す（土日と t_holiday を除く）
Public Function AddBusinessDays(ByVal d As Date, ByVal n As Integer) As Date
    Dim stepDir As Integer
    stepDir = IIf(n >= 0, 1, -1)
    Do While n <> 0
        d = d + stepDir
        If Not IsHoliday(d) Then n = n - stepDir
    Loop
    AddBusinessDays = d
End Function

Public Function IsHoliday(ByVal d As Date) As Boolean
    Select Case Weekday(d)
        Case vbSaturday, vbSunday
            IsHoliday = True
        Case Else
            IsHoliday = (LookupValue("SELECT COUNT(*) FROM t_holiday WHERE holiday = ?", 0, d) > 0)
    End Select
End Function

'------------------------------------------------------------------------------
' 画面
'------------------------------------------------------------------------------

' コンボボックスの項目を値で選ぶ。なければ -1
Public Function SelectComboValue(ByVal cbo As ComboBox, ByVal text As String) As Long
    SelectComboValue = SendMessage(cbo.hWnd, CB_FINDSTRINGEXACT, -1, ByVal text)
    cbo.ListIndex = SelectComboValue
End Function

Public Sub DropDown(ByVal cbo As ComboBox)
    SendMessage cbo.hWnd, CB_SHOWDROPDOWN, 1, ByVal 0&
End Sub

Public Sub LimitText(ByVal txt As TextBox, ByVal maxBytes As Long)
    SendMessage txt.hWnd, EM_LIMITTEXT, maxBytes, ByVal 0&
End Sub

' テキストボックスの全選択（フォーカスを受けたとき用）
Public Sub SelectAllText(ByVal txt As TextBox)
    txt.SelStart = 0
    txt.SelLength = Len(txt.Text)
End Sub

' フォームを画面の中央に置く
Public Sub CenterForm(ByVal frm As Form, Optional ByVal owner As Form)
    If owner Is Nothing Then
        frm.Move (Screen.Width - frm.Width) \ 2, (Screen.Height - frm.Height) \ 2
    Else
        frm.Move owner.Left + (owner.Width - frm.Width) \ 2, owner.Top + (owner.Height - frm.Height) \ 2
    End If
End Sub

' コントロールの配列の表示・有効を一度に切り替える
Public Sub EnableControls(ByVal enabled As Boolean, ParamArray ctls() As Variant)
    Dim i As Integer
    For i = 0 To UBound(ctls)
        ctls(i).Enabled = enabled
    Next i
#If USE_LOG Then
    Debug.Print "EnableControls " & enabled & " (" & (UBound(ctls) + 1) & " 個)"
#End If
End Sub

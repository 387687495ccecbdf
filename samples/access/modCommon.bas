Attribute VB_Name = "modCommon"
Option Compare Database
Option Explicit

'==============================================================================
' 共通モジュール
'   受注管理システムの各画面・帳票から呼ばれる共通処理をまとめる。
'   作成: 2019/04/01  システム課
'   変更: 2021/10/15  ログ出力を ParamArray 版に変更
'==============================================================================

#If VBA7 Then
    Private Declare PtrSafe Function GetUserName Lib "advapi32.dll" Alias "GetUserNameA" _
        (ByVal lpBuffer As String, nSize As Long) As Long
    Private Declare PtrSafe Function GetComputerName Lib "kernel32" Alias "GetComputerNameA" _
        (ByVal lpBuffer As String, nSize As Long) As Long
    Public Declare PtrSafe Sub Sleep Lib "kernel32" (ByVal dwMilliseconds As Long)
#Else
    Private Declare Function GetUserName Lib "advapi32.dll" Alias "GetUserNameA" _
        (ByVal lpBuffer As String, nSize As Long) As Long
    Private Declare Function GetComputerName Lib "kernel32" Alias "GetComputerNameA" _
        (ByVal lpBuffer As String, nSize As Long) As Long
    Public Declare Sub Sleep Lib "kernel32" (ByVal dwMilliseconds As Long)
#End If
' 処理時間の計測用。Access 2010 以降（32/64 ビット版とも）専用
Private Declare PtrSafe Function GetTickCount Lib "kernel32" () As Long

' メッセージの見出し
Public Const APP_TITLE As String = "受注管理システム"
Public Const APP_VERSION As String = "2.4.1"
' ログファイル名（データベースと同じフォルダーに作る）
Private Const LOG_FILE_NAME As String = "受注管理.log"
Private Const MAX_LOG_SIZE As Long = 1048576, LOG_GENERATIONS As Integer = 3
' 消費税率（%）
Public Const TAX_RATE_STANDARD As Currency = 10, TAX_RATE_REDUCED As Currency = 8

' 端数処理の方法
Public Enum 端数処理
    端数切捨て = 0
    端数切上げ = 1
    端数四捨五入 = 2
End Enum

' メッセージの種類
Public Enum MsgKind
    mkInfo = 1
    mkWarning
    mkError
    mkQuestion = 10
End Enum

' 得意先の締め情報
Public Type 締め情報
    得意先コード As String * 6
    締め日 As Integer       ' 99 = 月末
    支払月 As Integer       ' 0 = 当月, 1 = 翌月 ...
    支払日 As Integer
    端数 As 端数処理
End Type

' 操作ログの 1 件
Public Type LogEntry
    Stamp As Date
    UserName As String
    Message As String
    Level As MsgKind
End Type

Private m_UserName$
Private m_LogBuffer() As LogEntry
Private m_LogCount As Long

'------------------------------------------------------------------------------
' ログイン中のユーザー名（Windows のユーザー名）を返す
'------------------------------------------------------------------------------
Public Function CurrentUserName() As String
    Dim buf As String, size As Long
    If Len(m_UserName) > 0 Then
        CurrentUserName = m_UserName
        Exit Function
    End If
    buf = String$(256, vbNullChar): size = Len(buf)
    If GetUserName(buf, size) <> 0 Then
        m_UserName = Left$(buf, size - 1)
    Else
        m_UserName = "不明"
    End If
    CurrentUserName = m_UserName
End Function

' コンピューター名を返す。取れないときは空文字
Public Function CurrentComputerName() As String
    Dim buf As String, size As Long
    buf = String$(64, 0): size = 64
    If GetComputerName(buf, size) <> 0 Then CurrentComputerName = Left$(buf, size)
End Function

'------------------------------------------------------------------------------
' Null を既定値に置き換える（Nz が使えない式の中から呼ぶ）
'------------------------------------------------------------------------------
Public Function NullTo(ByVal v As Variant, Optional ByVal defaultValue As Variant = "") As Variant
    If IsNull(v) Or IsEmpty(v) Then
        NullTo = defaultValue
    Else
        NullTo = v
    End If
End Function

' 文字列を SQL の文字列リテラルにする（' を '' に）
Public Function SqlText(ByVal s As Variant) As String
    If IsNull(s) Then
        SqlText = "Null"
    Else
        SqlText = "'" & Replace(CStr(s), "'", "''") & "'"   ' O'Brien -> 'O''Brien'
    End If
End Function

' 日付を SQL の日付リテラルにする
Public Function SqlDate(ByVal d As Variant) As String
    If IsNull(d) Or Not IsDate(d) Then
        SqlDate = "Null"
    Else
        SqlDate = "#" & Format$(d, "yyyy\/mm\/dd") & "#"
    End If
End Function

'------------------------------------------------------------------------------
' 金額の端数処理
'------------------------------------------------------------------------------
Public Function RoundAmount(ByVal amount As Currency, ByVal mode As 端数処理) As Currency
    Select Case mode
        Case 端数切捨て
            RoundAmount = Fix(amount)
        Case 端数切上げ
            If amount = Fix(amount) Then
                RoundAmount = amount
            Else
                RoundAmount = Fix(amount) + Sgn(amount)
            End If
        Case 端数四捨五入
            RoundAmount = Fix(amount + 0.5 * Sgn(amount))
        Case Else
            Err.Raise vbObjectError + 513, "RoundAmount", "端数処理の指定が不正です: " & mode
    End Select
End Function

' 税込み金額を求める
Public Function TaxIncluded(ByVal amount As Currency, Optional ByVal reduced As Boolean = False, _
                            Optional ByVal mode As 端数処理 = 端数切捨て) As Currency
    Dim rate As Currency
    rate = IIf(reduced, TAX_RATE_REDUCED, TAX_RATE_STANDARD)
    TaxIncluded = amount + RoundAmount(amount * rate / 100, mode)
End Function

'------------------------------------------------------------------------------
' 締め日から請求日を求める
'   例) 20 日締め翌月 10 日払い: 受注日 2021/05/21 -> 2021/07/10
'------------------------------------------------------------------------------
Public Function 支払予定日(ByVal 受注日 As Date, info As 締め情報) As Date
    Dim 締め As Date
    Dim y As Integer, m As Integer

    y = Year(受注日): m = Month(受注日)
    If info.締め日 = 99 Then
        締め = DateSerial(y, m + 1, 0)
    ElseIf Day(受注日) <= info.締め日 Then
        締め = DateSerial(y, m, info.締め日)
    Else
        締め = DateSerial(y, m + 1, info.締め日)
    End If

    If info.支払日 = 99 Then
        支払予定日 = DateSerial(Year(締め), Month(締め) + info.支払月 + 1, 0)
    Else
        支払予定日 = DateSerial(Year(締め), Month(締め) + info.支払月, info.支払日)
    End If
End Function

'------------------------------------------------------------------------------
' 操作ログを書く。引数はいくつでも並べられる
'   WriteLog mkInfo, "受注登録", "受注番号=", 1234
'------------------------------------------------------------------------------
Public Sub WriteLog(ByVal level As MsgKind, ParamArray parts() As Variant)
    Dim i As Long
    Dim text As String

    For i = LBound(parts) To UBound(parts)
        If i > LBound(parts) Then text = text & " "
        text = text & NullTo(parts(i), "(Null)")
    Next i

    If m_LogCount = 0 Then
        ReDim m_LogBuffer(1 To 16)
    ElseIf m_LogCount >= UBound(m_LogBuffer) Then
        ReDim Preserve m_LogBuffer(1 To UBound(m_LogBuffer) * 2)
    End If
    m_LogCount = m_LogCount + 1
    With m_LogBuffer(m_LogCount)
        .Stamp = Now
        .UserName = CurrentUserName()
        .Message = "[" & NextLogSeq() & "] " & text
        .Level = level
    End With

    If m_LogCount >= 50 Or level >= mkError Then FlushLog
End Sub

' ログの通し番号（起動してからの連番）
Private Static Function NextLogSeq() As Long
    Dim seq As Long
    seq = seq + 1
    NextLogSeq = seq
End Function

' バッファーのログをファイルに書き出す
Public Sub FlushLog()
    Dim fileNo As Integer
    Dim path As String
    Dim i As Long

    On Error GoTo ErrHandler
    If m_LogCount = 0 Then Exit Sub

    path = CurrentProject.Path & "\" & LOG_FILE_NAME
    RotateLog path
    fileNo = FreeFile
    Open path For Append As #fileNo
    For i = 1 To m_LogCount
        With m_LogBuffer(i)
            Print #fileNo, Format$(.Stamp, "yyyy/mm/dd hh:nn:ss"); vbTab; .UserName; vbTab; _
                           LevelText(.Level); vbTab; .Message
        End With
    Next i
    Close #fileNo
    m_LogCount = 0
    Erase m_LogBuffer
    Exit Sub

ErrHandler:
    ' ログが書けなくても業務は止めない
    If fileNo <> 0 Then Close #fileNo
    Debug.Print "FlushLog: " & Err.Number & " " & Err.Description
End Sub

Private Function LevelText(ByVal level As MsgKind) As String
    Select Case level
        Case mkInfo: LevelText = "情報"
        Case mkWarning: LevelText = "警告"
        Case mkError: LevelText = "エラー"
        Case Else: LevelText = "確認"
    End Select
End Function

' ログが大きくなったら世代を送る（受注管理.log -> 受注管理.log.1 -> ...）
Private Sub RotateLog(ByVal path As String)
    Dim gen As Integer
    On Error Resume Next
    If Len(Dir$(path)) = 0 Then Exit Sub
    If FileLen(path) < MAX_LOG_SIZE Then Exit Sub
    Kill path & "." & LOG_GENERATIONS
    For gen = LOG_GENERATIONS - 1 To 1 Step -1
        Name path & "." & gen As path & "." & (gen + 1)
    Next gen
    Name path As path & ".1"
    On Error GoTo 0
End Sub

'------------------------------------------------------------------------------
' メッセージ表示。本文の "|" は改行になる
'------------------------------------------------------------------------------
Public Function ShowMessage(ByVal text As String, Optional ByVal kind As MsgKind = mkInfo, _
                            Optional ByVal title As String = APP_TITLE) As VbMsgBoxResult
    Dim style As VbMsgBoxStyle
    text = Replace(text, "|", vbCrLf)
    Select Case kind
        Case mkInfo:     style = vbInformation + vbOKOnly
        Case mkWarning:  style = vbExclamation + vbOKOnly
        Case mkError:    style = vbCritical + vbOKOnly
        Case mkQuestion: style = vbQuestion + vbYesNo + vbDefaultButton2
    End Select
    ShowMessage = MsgBox(text, style, title)
    If kind = mkError Then WriteLog mkError, text
End Function

' 全角を半角に、カタカナはそのまま（コード入力欄の正規化）
Public Function NormalizeCode(ByVal s As String) As String
    Dim i As Long, ch As String, result As String
    s = Trim$(s)
    For i = 1 To Len(s)
        ch = Mid$(s, i, 1)
        Select Case ch
            Case "０" To "９", "Ａ" To "Ｚ", "ａ" To "ｚ", "－"
                result = result & StrConv(ch, vbNarrow)
            Case " ", "　"
                ' 空白は詰める
            Case Else
                result = result & ch
        End Select
    Next i
    NormalizeCode = UCase$(result)
End Function

'------------------------------------------------------------------------------
' 部品構成を再帰で展開し、末端部品の所要数を集計する
'   親品番 -> 子品番 の構成表 T_部品構成 を辿る
'------------------------------------------------------------------------------
Public Sub ExpandParts(ByVal parentCode As String, ByVal quantity As Double, _
                       ByVal totals As Object, Optional ByVal depth As Integer = 0)
    Dim rs As DAO.Recordset
    Dim sql As String

    If depth > 20 Then
        Err.Raise vbObjectError + 600, "ExpandParts", "部品構成が循環しています: " & parentCode
    End If

    sql = "SELECT 子品番, 員数 FROM T_部品構成 WHERE 親品番 = " & SqlText(parentCode) & _
          " ORDER BY 子品番"
    Set rs = CurrentDb.OpenRecordset(sql, dbOpenSnapshot)
    If rs.EOF Then
        ' 末端部品
        If totals.Exists(parentCode) Then
            totals(parentCode) = totals(parentCode) + quantity
        Else
            totals.Add parentCode, quantity
        End If
    Else
        Do Until rs.EOF
            ExpandParts rs!子品番, quantity * rs!員数, totals, depth + 1
            rs.MoveNext
        Loop
    End If
    rs.Close
    Set rs = Nothing
End Sub

' 処理時間の計測（ミリ秒）。初回呼び出しで基準を覚える
Public Function ElapsedMs(Optional ByVal reset As Boolean = False) As Long
    Static started As Long
    If reset Or started = 0 Then
        started = GetTickCount()
        ElapsedMs = 0
    Else
        ElapsedMs = GetTickCount() - started
    End If
End Function

' 連番を発番する（T_採番 の 1 行を更新する）
Public Function NextNumber(ByVal key As String) As Long
    Dim db As DAO.Database
    Dim rs As DAO.Recordset
    Dim retry As Integer

    On Error GoTo ErrHandler
    Set db = CurrentDb
10  Set rs = db.OpenRecordset("SELECT * FROM T_採番 WHERE キー = " & SqlText(key), dbOpenDynaset)
20  If rs.EOF Then
30      rs.AddNew
40      rs!キー = key
50      rs!現在値 = 1
60  Else
70      rs.Edit
80      rs!現在値 = rs!現在値 + 1
90  End If
100 NextNumber = rs!現在値
110 rs.Update
    rs.Close
    Exit Function

ErrHandler:
    ' 他の端末が更新中（ロック）なら少し待って再試行
    If Err.Number = 3218 Or Err.Number = 3260 Then
        retry = retry + 1
        If retry <= 5 Then
            Sleep 200
            Resume
        End If
    End If
    Err.Raise Err.Number, "NextNumber(" & Erl & ")", Err.Description
End Function

' 使われていない旧版の発番（v1 の互換用に残している）
Public Function NextNumberOld(ByVal key As String) As Long
    NextNumberOld = DMax("現在値", "T_採番", "キー='" & key & "'") + 1
End Function

' 画面が開いているか
Public Function IsFormOpen(ByVal formName As String) As Boolean
    IsFormOpen = (SysCmd(acSysCmdGetObjectState, acForm, formName) And acObjStateOpen) <> 0
End Function

' 文字列の左詰め（全角は 2 桁と数える）
Public Function PadRightB(ByVal s As String, ByVal width As Integer) As String
    Dim bytes As Integer
    bytes = LenB(StrConv(s, vbFromUnicode))
    If bytes >= width Then
        PadRightB = s
    Else
        PadRightB = s & Space$(width - bytes)
    End If
End Function

Attribute VB_Name = "modOrder"
Option Compare Database
Option Explicit

'==============================================================================
' 受注処理
'   受注の登録・取消、在庫の引当て、出荷指示の作成
'==============================================================================

Public Const ORDER_STATUS_NEW As Integer = 0        ' 新規
Public Const ORDER_STATUS_ALLOCATED As Integer = 1  ' 引当済
Public Const ORDER_STATUS_SHIPPED As Integer = 2    ' 出荷済
Public Const ORDER_STATUS_CANCELED As Integer = 9   ' 取消

Public Enum AllocResult
    arAll = 0       ' 全数引当て
    arPartial = 1   ' 一部引当て
    arNone = 2      ' 在庫なし
End Enum

' 引当て結果の明細
Public Type AllocLine
    品番 As String
    受注数 As Long
    引当数 As Long
    倉庫コード As String
End Type

Private m_LastError As String

' 最後に起きたエラーの内容（画面の表示用）
Public Property Get LastOrderError() As String
    LastOrderError = m_LastError
End Property

'------------------------------------------------------------------------------
' 受注を登録する。成功すれば受注番号、失敗すれば 0 を返す
'------------------------------------------------------------------------------
Public Function RegisterOrder(ByVal order As clsOrder) As Long
    Dim ws As DAO.Workspace
    Dim db As DAO.Database
    Dim rsHead As DAO.Recordset, rsLine As DAO.Recordset
    Dim line As clsOrderLine
    Dim orderNo As Long
    Dim inTrans As Boolean

    On Error GoTo ErrHandler
    m_LastError = ""

    If Not order.Validate() Then
        m_LastError = order.ValidationMessage
        Exit Function
    End If

    Set ws = DBEngine.Workspaces(0)
    Set db = CurrentDb
    ws.BeginTrans: inTrans = True

    orderNo = NextNumber("受注")
    Set rsHead = db.OpenRecordset("T_受注", dbOpenDynaset, dbAppendOnly)
    With rsHead
        .AddNew
        !受注番号 = orderNo
        !受注日 = order.OrderDate
        !得意先コード = order.CustomerCode
        !納期 = order.DueDate
        !状態 = ORDER_STATUS_NEW
        !備考 = NullTo(order.Note, Null)
        !登録者 = CurrentUserName()
        !登録日時 = Now
        .Update
        .Close
    End With

    Set rsLine = db.OpenRecordset("T_受注明細", dbOpenDynaset, dbAppendOnly)
    For Each line In order.Lines
        With rsLine
            .AddNew
            !受注番号 = orderNo
            !行番号 = line.LineNo
            !品番 = line.ItemCode
            !数量 = line.Quantity
            !単価 = line.UnitPrice
            !金額 = line.Amount
            !軽減税率 = line.Reduced
            .Update
        End With
    Next line
    rsLine.Close

    ws.CommitTrans: inTrans = False
    order.OrderNo = orderNo
    WriteLog mkInfo, "受注登録", "受注番号=" & orderNo, "得意先=" & order.CustomerCode, _
             "明細数=" & order.Lines.Count
    RegisterOrder = orderNo
    Exit Function

ErrHandler:
    m_LastError = "受注の登録に失敗しました。|" & Err.Description & " (" & Err.Number & ")"
    If inTrans Then ws.Rollback
    WriteLog mkError, "RegisterOrder", Err.Number, Err.Description
    RegisterOrder = 0
End Function

'------------------------------------------------------------------------------
' 受注を取り消す。引当済みの在庫は戻す
'------------------------------------------------------------------------------
Public Function CancelOrder(ByVal orderNo As Long, Optional ByVal reason As String) As Boolean
    Dim db As DAO.Database
    Dim status As Variant

    On Error GoTo ErrHandler
    Set db = CurrentDb
    status = DLookup("状態", "T_受注", "受注番号=" & orderNo)

    Select Case NullTo(status, -1)
        Case -1
            m_LastError = "受注番号 " & orderNo & " は登録されていません。"
            Exit Function
        Case ORDER_STATUS_SHIPPED
            m_LastError = "出荷済みの受注は取り消せません。"
            Exit Function
        Case ORDER_STATUS_CANCELED
            ' 既に取消済み: 何もしない
            CancelOrder = True
            Exit Function
        Case ORDER_STATUS_ALLOCATED
            ReleaseAllocation orderNo
    End Select

    db.Execute "UPDATE T_受注 SET 状態 = " & ORDER_STATUS_CANCELED & _
               ", 取消理由 = " & SqlText(IIf(Len(reason) = 0, Null, reason)) & _
               ", 更新日時 = Now() WHERE 受注番号 = " & orderNo, dbFailOnError
    WriteLog mkInfo, "受注取消", orderNo, reason
    CancelOrder = True
    Exit Function

ErrHandler:
    m_LastError = Err.Description
    CancelOrder = False
End Function

'------------------------------------------------------------------------------
' 在庫を引き当てる
'   倉庫の優先順に在庫を探し、足りなければ一部引当てとする
'------------------------------------------------------------------------------
Public Function AllocateStock(ByVal orderNo As Long, lines() As AllocLine) As AllocResult
    Dim db As DAO.Database
    Dim rsLine As DAO.Recordset, rsStock As DAO.Recordset
    Dim need As Long, take As Long
    Dim n As Long
    Dim totalOrdered As Long, totalAllocated As Long

    On Error GoTo ErrHandler
    Set db = CurrentDb
    Set rsLine = db.OpenRecordset( _
        "SELECT 品番, 数量 FROM T_受注明細 WHERE 受注番号 = " & orderNo & " ORDER BY 行番号", _
        dbOpenSnapshot)

    n = 0
    Erase lines
    Do While Not rsLine.EOF
        need = rsLine!数量
        totalOrdered = totalOrdered + need
        Set rsStock = db.OpenRecordset( _
            "SELECT S.倉庫コード, S.在庫数, S.引当数 " & _
            "FROM T_在庫 AS S INNER JOIN M_倉庫 AS W ON S.倉庫コード = W.倉庫コード " & _
            "WHERE S.品番 = " & SqlText(rsLine!品番) & " AND S.在庫数 - S.引当数 > 0 " & _
            "ORDER BY W.優先順", dbOpenDynaset)
        Do Until rsStock.EOF Or need = 0
            take = rsStock!在庫数 - rsStock!引当数
            If take > need Then take = need
            rsStock.Edit
            rsStock!引当数 = rsStock!引当数 + take
            rsStock.Update

            n = n + 1
            ReDim Preserve lines(1 To n)
            lines(n).品番 = rsLine!品番
            lines(n).受注数 = rsLine!数量
            lines(n).引当数 = take
            lines(n).倉庫コード = rsStock!倉庫コード
            need = need - take
            totalAllocated = totalAllocated + take
            rsStock.MoveNext
        Loop
        rsStock.Close
        rsLine.MoveNext
    Loop
    rsLine.Close

    If totalAllocated = 0 Then
        AllocateStock = arNone
    ElseIf totalAllocated < totalOrdered Then
        AllocateStock = arPartial
    Else
        AllocateStock = arAll
        db.Execute "UPDATE T_受注 SET 状態 = " & ORDER_STATUS_ALLOCATED & _
                   " WHERE 受注番号 = " & orderNo, dbFailOnError
    End If
    Exit Function

ErrHandler:
    m_LastError = "在庫引当てでエラーが発生しました: " & Err.Description
    AllocateStock = arNone
End Function

' 引当てを解除する
Private Sub ReleaseAllocation(ByVal orderNo As Long)
    Dim sql As String
    sql = "UPDATE T_在庫 AS S INNER JOIN T_引当 AS A " & _
          "ON (S.品番 = A.品番) AND (S.倉庫コード = A.倉庫コード) " & _
          "SET S.引当数 = S.引当数 - A.引当数 " & _
          "WHERE A.受注番号 = " & orderNo
    CurrentDb.Execute sql, dbFailOnError
    CurrentDb.Execute "DELETE FROM T_引当 WHERE 受注番号 = " & orderNo, dbFailOnError
End Sub

'------------------------------------------------------------------------------
' 出荷指示を作る。GoSub で明細の書き出しを共通化している（古い書き方のまま）
'------------------------------------------------------------------------------
Public Function MakeShippingList(ByVal shipDate As Date) As Long
    Dim db As DAO.Database
    Dim rs As DAO.Recordset
    Dim fileNo As Integer
    Dim path As String
    Dim count As Long
    Dim lastOrder As Long

    On Error GoTo ErrHandler
    Set db = CurrentDb
    path = CurrentProject.Path & "\出荷指示_" & Format$(shipDate, "yyyymmdd") & ".csv"
    Set rs = db.OpenRecordset( _
        "SELECT H.受注番号, H.得意先コード, C.得意先名, D.品番, D.数量 " & _
        "FROM (T_受注 AS H INNER JOIN T_受注明細 AS D ON H.受注番号 = D.受注番号) " & _
        "INNER JOIN M_得意先 AS C ON H.得意先コード = C.得意先コード " & _
        "WHERE H.状態 = " & ORDER_STATUS_ALLOCATED & " AND H.納期 <= " & SqlDate(shipDate) & _
        " ORDER BY H.受注番号, D.行番号", dbOpenSnapshot)

    fileNo = FreeFile
    Open path For Output As #fileNo
    Print #fileNo, """受注番号"",""得意先"",""品番"",""数量"""

    Do
        If rs.EOF Then Exit Do
        If rs!受注番号 <> lastOrder Then
            GoSub WriteHeader
            lastOrder = rs!受注番号
        End If
        GoSub WriteDetail
        rs.MoveNext
    Loop
    Close #fileNo
    rs.Close
    MakeShippingList = count
    Exit Function

WriteHeader:
    Print #fileNo, "# 受注 " & rs!受注番号 & " " & rs!得意先名
    Return

WriteDetail:
    Print #fileNo, rs!受注番号 & "," & CsvField(rs!得意先コード) & "," & CsvField(rs!品番) & "," & rs!数量
    count = count + 1
    Return

ErrHandler:
    If fileNo <> 0 Then Close #fileNo
    m_LastError = "出荷指示の作成に失敗しました: " & Err.Description
    MakeShippingList = -1
End Function

' CSV の 1 項目（" を "" にして囲む）
Public Function CsvField(ByVal v As Variant) As String
    CsvField = """" & Replace(NullTo(v), """", """""") & """"    ' 例: a"b -> "a""b"
End Function

'------------------------------------------------------------------------------
' 受注を読み込んでオブジェクトにする
'------------------------------------------------------------------------------
Public Function LoadOrder(ByVal orderNo As Long) As clsOrder
    Dim db As DAO.Database
    Dim rs As DAO.Recordset
    Dim order As clsOrder
    Dim line As clsOrderLine

    Set db = CurrentDb
    Set rs = db.OpenRecordset("SELECT * FROM T_受注 WHERE 受注番号 = " & orderNo, dbOpenSnapshot)
    If rs.EOF Then
        rs.Close
        Set LoadOrder = Nothing
        Exit Function
    End If

    Set order = New clsOrder
    With order
        .OrderNo = rs!受注番号
        .OrderDate = rs!受注日
        .CustomerCode = rs!得意先コード
        .DueDate = NullTo(rs!納期, Date)
        .Note = NullTo(rs!備考)
    End With
    rs.Close

    Set rs = db.OpenRecordset("SELECT * FROM T_受注明細 WHERE 受注番号 = " & orderNo & _
                              " ORDER BY 行番号", dbOpenSnapshot)
    Do While Not rs.EOF
        Set line = order.Lines.Add(rs!品番, rs!数量, rs!単価)
        line.Reduced = rs!軽減税率
        rs.MoveNext
    Loop
    rs.Close
    Set LoadOrder = order
End Function

' 得意先の締め情報を読む
Public Function GetClosingInfo(ByVal customerCode As String) As 締め情報
    Dim rs As DAO.Recordset
    Dim info As 締め情報

    info.得意先コード = customerCode
    info.締め日 = 99: info.支払月 = 1: info.支払日 = 99
    Set rs = CurrentDb.OpenRecordset("SELECT 締め日, 支払月, 支払日, 端数処理 FROM M_得意先 " & _
                                     "WHERE 得意先コード = " & SqlText(customerCode), dbOpenSnapshot)
    If Not rs.EOF Then
        info.締め日 = NullTo(rs!締め日, 99)
        info.支払月 = NullTo(rs!支払月, 1)
        info.支払日 = NullTo(rs!支払日, 99)
        info.端数 = NullTo(rs!端数処理, 端数切捨て)
    End If
    rs.Close
    GetClosingInfo = info
End Function

' 与信限度の確認。限度を超えるときは False
Public Function CheckCredit(ByVal customerCode As String, ByVal addAmount As Currency) As Boolean
    Dim limit As Currency, balance As Currency
    limit = NullTo(DLookup("与信限度額", "M_得意先", "得意先コード=" & SqlText(customerCode)), 0)
    If limit = 0 Then
        CheckCredit = True      ' 限度なし
        Exit Function
    End If
    balance = NullTo(DSum("金額", "Q_売掛残高", "得意先コード=" & SqlText(customerCode)), 0)
    CheckCredit = (balance + addAmount <= limit)
End Function

' 月別の受注金額（年度 4 月始まり）を配列で返す
Public Function MonthlyTotals(ByVal fiscalYear As Integer) As Currency()
    Dim totals(1 To 12) As Currency
    Dim rs As DAO.Recordset
    Dim idx As Integer

    Set rs = CurrentDb.OpenRecordset( _
        "SELECT Month(H.受注日) AS 月, Sum(D.金額) AS 合計 " & _
        "FROM T_受注 AS H INNER JOIN T_受注明細 AS D ON H.受注番号 = D.受注番号 " & _
        "WHERE H.受注日 BETWEEN " & SqlDate(DateSerial(fiscalYear, 4, 1)) & _
        " AND " & SqlDate(DateSerial(fiscalYear + 1, 3, 31)) & _
        " AND H.状態 <> " & ORDER_STATUS_CANCELED & _
        " GROUP BY Month(H.受注日)", dbOpenSnapshot)
    While Not rs.EOF
        idx = ((rs!月 + 8) Mod 12) + 1     ' 4 月 = 1
        totals(idx) = NullTo(rs!合計, 0)
        rs.MoveNext
    Wend
    rs.Close
    MonthlyTotals = totals
End Function

' 受注の状態名
Public Function StatusName(ByVal status As Integer) As String
    Select Case status
        Case ORDER_STATUS_NEW: StatusName = "新規"
        Case ORDER_STATUS_ALLOCATED: StatusName = "引当済"
        Case ORDER_STATUS_SHIPPED: StatusName = "出荷済"
        Case ORDER_STATUS_CANCELED: StatusName = "取消"
        Case Is < 0, 3 To 8: StatusName = "(不明:" & status & ")"
        Case Else: StatusName = ""
    End Select
End Function

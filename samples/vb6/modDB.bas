Attribute VB_Name = "modDB"
Option Explicit

'******************************************************************************
'* データベース接続（ADO）
'*   画面から SQL を組み立てず、ここの関数を通すこと。値は ? で渡す。
'******************************************************************************

Private m_Conn As ADODB.Connection
Private m_LastError$
Private m_TransDepth As Integer

Public Property Get LastDbError() As String
    LastDbError = m_LastError
End Property

Public Property Get Connection() As ADODB.Connection
    Set Connection = m_Conn
End Property

Public Function OpenDatabase(ByVal connectString As String) As Boolean
    On Error GoTo ErrHandler
    Set m_Conn = New ADODB.Connection
    m_Conn.CommandTimeout = g_Settings.CommandTimeout
    m_Conn.CursorLocation = adUseClient
    m_Conn.Open connectString
    OpenDatabase = True
    Exit Function
ErrHandler:
    m_LastError = Err.Description
    Set m_Conn = Nothing
End Function

Public Sub CloseDatabase()
    On Error Resume Next
    If Not m_Conn Is Nothing Then
        If m_Conn.State = adStateOpen Then m_Conn.Close
    End If
    Set m_Conn = Nothing
End Sub

'------------------------------------------------------------------------------
' パラメーター付きの問い合わせ。params は ? の順に並べる
'   Set rs = OpenQuery("SELECT * FROM m_item WHERE item_cd = ? AND wh_cd = ?", code, wh)
'------------------------------------------------------------------------------
Public Function OpenQuery(ByVal sql As String, ParamArray params() As Variant) As ADODB.Recordset
    Dim cmd As ADODB.Command
    Dim i As Long

    On Error GoTo ErrHandler
    Set cmd = New ADODB.Command
    With cmd
        Set .ActiveConnection = m_Conn
        .CommandType = adCmdText
        .CommandText = sql
        For i = 0 To UBound(params)
            .Parameters.Append MakeParam(cmd, params(i))
        Next i
    End With
    Set OpenQuery = New ADODB.Recordset
    OpenQuery.CursorLocation = adUseClient
    OpenQuery.Open cmd, , adOpenStatic, adLockReadOnly
    Set OpenQuery.ActiveConnection = Nothing
    Exit Function

ErrHandler:
    m_LastError = Err.Description & vbCrLf & "SQL: " & sql
    Set OpenQuery = Nothing
End Function

' 更新系 SQL を実行して件数を返す。失敗は -1
Public Function ExecuteSql(ByVal sql As String, ParamArray params() As Variant) As Long
    Dim cmd As New ADODB.Command
    Dim affected As Long
    Dim i As Long

    On Error GoTo ErrHandler
    Set cmd.ActiveConnection = m_Conn
    cmd.CommandText = sql
    For i = LBound(params) To UBound(params)
        cmd.Parameters.Append MakeParam(cmd, params(i))
    Next
    cmd.Execute affected, , adExecuteNoRecords
    ExecuteSql = affected
    Exit Function

ErrHandler:
    m_LastError = Err.Description
    ExecuteSql = -1
End Function

Private Function MakeParam(ByVal cmd As ADODB.Command, ByVal value As Variant) As ADODB.Parameter
    Select Case VarType(value)
        Case vbString
            Set MakeParam = cmd.CreateParameter(, adVarWChar, adParamInput, IIf(Len(value) = 0, 1, Len(value)), value)
        Case vbInteger, vbLong, vbByte
            Set MakeParam = cmd.CreateParameter(, adInteger, adParamInput, , value)
        Case vbCurrency
            Set MakeParam = cmd.CreateParameter(, adCurrency, adParamInput, , value)
        Case vbDate
            Set MakeParam = cmd.CreateParameter(, adDBTimeStamp, adParamInput, , value)
        Case vbBoolean
            Set MakeParam = cmd.CreateParameter(, adBoolean, adParamInput, , value)
        Case vbNull, vbEmpty
            Set MakeParam = cmd.CreateParameter(, adVarWChar, adParamInput, 1, Null)
        Case Else
            Set MakeParam = cmd.CreateParameter(, adDouble, adParamInput, , value)
    End Select
End Function

'------------------------------------------------------------------------------
' トランザクション（入れ子で呼ばれても外側だけが効く）
'------------------------------------------------------------------------------
Public Sub BeginTrans()
    If m_TransDepth = 0 Then m_Conn.BeginTrans
    m_TransDepth = m_TransDepth + 1
End Sub

Public Sub CommitTrans()
    m_TransDepth = m_TransDepth - 1
    If m_TransDepth = 0 Then m_Conn.CommitTrans
End Sub

Public Sub RollbackTrans()
    If m_TransDepth > 0 Then
        m_TransDepth = 0
        m_Conn.RollbackTrans
    End If
End Sub

' 接続が切れていたらつなぎ直して 1 回だけやり直す
Public Function EnsureConnected() As Boolean
    Dim retried As Boolean
    On Error GoTo Reconnect
Retry:
    If m_Conn.State <> adStateOpen Then m_Conn.Open
    m_Conn.Execute "SELECT 1", , adExecuteNoRecords
    EnsureConnected = True
    Exit Function

Reconnect:
    If retried Then Exit Function
    retried = True
    CloseDatabase
    Set m_Conn = New ADODB.Connection
    m_Conn.ConnectionString = g_Settings.ConnectString
    Resume Retry
End Function

' 1 つの値を取り出す。行がなければ既定値
Public Function LookupValue(ByVal sql As String, ByVal defaultValue As Variant, _
                            ParamArray params() As Variant) As Variant
    Dim rs As ADODB.Recordset
    Select Case UBound(params)
        Case -1: Set rs = OpenQuery(sql)
        Case 0: Set rs = OpenQuery(sql, params(0))
        Case 1: Set rs = OpenQuery(sql, params(0), params(1))
        Case Else: Set rs = OpenQuery(sql, params(0), params(1), params(2))
    End Select
    LookupValue = defaultValue
    If rs Is Nothing Then Exit Function
    If Not rs.EOF Then
        If Not IsNull(rs.Fields(0).Value) Then LookupValue = rs.Fields(0).Value
    End If
    rs.Close
End Function

' 旧バージョンの直接 SQL 実行（もう使っていない）
Public Sub ExecuteRaw(ByVal sql As String)
    m_Conn.Execute sql
End Sub

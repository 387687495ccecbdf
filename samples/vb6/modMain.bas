Attribute VB_Name = "modMain"
Option Explicit

'******************************************************************************
'* 販売在庫管理  メインモジュール
'*   起動処理、設定ファイル、共通の変数
'******************************************************************************

Private Declare Function GetPrivateProfileString Lib "kernel32" Alias "GetPrivateProfileStringA" _
    (ByVal lpApplicationName As String, ByVal lpKeyName As Any, ByVal lpDefault As String, _
     ByVal lpReturnedString As String, ByVal nSize As Long, ByVal lpFileName As String) As Long
Private Declare Function WritePrivateProfileString Lib "kernel32" Alias "WritePrivateProfileStringA" _
    (ByVal lpApplicationName As String, ByVal lpKeyName As Any, ByVal lpString As Any, _
     ByVal lpFileName As String) As Long
Public Declare Function GetTickCount Lib "kernel32" () As Long
Public Declare Sub Sleep Lib "kernel32" (ByVal dwMilliseconds As Long)
Private Declare Function FindWindow Lib "user32" Alias "FindWindowA" _
    (ByVal lpClassName As String, ByVal lpWindowName As String) As Long
Private Declare Function SetForegroundWindow Lib "user32" (ByVal hWnd As Long) As Long

' 設定ファイルの区分
Public Const INI_FILE As String = "SalesMgr.ini"
Public Const SEC_DB As String = "Database", SEC_UI As String = "Window", SEC_PRINT As String = "Print"

' 画面の色
Public Const COLOR_REQUIRED As Long = &HC0FFFF      ' 必須項目（薄い黄色）
Public Const COLOR_ERROR As Long = &HC0C0FF         ' エラー項目（薄い赤）
Public Const COLOR_NORMAL As Long = &H80000005

' ユーザーの権限
Public Enum UserRole
    urGuest = 0
    urClerk = 1
    urManager = 2
    urAdmin = 9
End Enum

' 起動時の設定
Public Type AppSettings
    ConnectString As String
    CommandTimeout As Long
    WindowLeft As Long
    WindowTop As Long
    WindowWidth As Long
    WindowHeight As Long
    LastUser As String
    RecentFiles(1 To 4) As String
    PrinterName As String
End Type

Public g_Settings As AppSettings
Public g_UserID As String
Public g_UserName As String
Public g_Role As UserRole
Public g_Customers As clsCustomers

Private m_IniPath As String

'------------------------------------------------------------------------------
' 起動
'------------------------------------------------------------------------------
Public Sub Main()
Attribute Main.VB_Description = "起動処理"
    Dim hWnd As Long

    On Error GoTo ErrHandler
    ' 二重起動の防止: 既に動いていればそちらを前に出して終わる
    If App.PrevInstance Then
        hWnd = FindWindow(vbNullString, "販売在庫管理")
        If hWnd <> 0 Then SetForegroundWindow hWnd
        Exit Sub
    End If

    m_IniPath = AppPath() & INI_FILE
    LoadSettings

#If DEBUG_MODE = 1 Then
    g_UserID = "DEBUG"
    g_UserName = "デバッグ"
    g_Role = urAdmin
#Else
    If Not Login() Then End
#End If

    If Not OpenDatabase(g_Settings.ConnectString) Then
        MsgBox "データベースに接続できません。" & vbCrLf & LastDbError, vbCritical, App.Title
        End
    End If

    Set g_Customers = New clsCustomers
    g_Customers.LoadAll

    frmMain.Show
    Exit Sub

ErrHandler:
    MsgBox "起動できません。" & vbCrLf & Err.Description & " (" & Err.Number & ")", vbCritical, App.Title
End Sub

' 終了処理。どの画面から呼んでもよい
Public Sub ShutDown()
    Dim frm As Form
    SaveSettings
    For Each frm In Forms
        If Not frm Is frmMain Then Unload frm
    Next frm
    Set g_Customers = Nothing
    CloseDatabase
End Sub

' 実行ファイルのフォルダー（末尾に \ を付ける）
Public Function AppPath() As String
    AppPath = App.Path
    If Right$(AppPath, 1) <> "\" Then AppPath = AppPath & "\"
End Function

'------------------------------------------------------------------------------
' 設定ファイル
'------------------------------------------------------------------------------
Public Function ReadIni(ByVal section As String, ByVal key As String, _
                        Optional ByVal defaultValue As String = "") As String
    Dim buf As String * 1024
    Dim n As Long
    n = GetPrivateProfileString(section, key, defaultValue, buf, Len(buf), m_IniPath)
    ReadIni = Left$(buf, n)
End Function

Public Sub WriteIni(ByVal section As String, ByVal key As String, ByVal value As String)
    WritePrivateProfileString section, key, value, m_IniPath
End Sub

Private Sub LoadSettings()
    Dim i As Integer
    With g_Settings
        .ConnectString = ReadIni(SEC_DB, "Connect", _
            "Provider=SQLOLEDB;Data Source=(local);Initial Catalog=Sales;Integrated Security=SSPI")
        .CommandTimeout = Val(ReadIni(SEC_DB, "Timeout", "30"))
        .WindowLeft = Val(ReadIni(SEC_UI, "Left", "0"))
        .WindowTop = Val(ReadIni(SEC_UI, "Top", "0"))
        .WindowWidth = Val(ReadIni(SEC_UI, "Width", "12000"))
        .WindowHeight = Val(ReadIni(SEC_UI, "Height", "8000"))
        .LastUser = ReadIni(SEC_UI, "LastUser")
        For i = 1 To 4
            .RecentFiles(i) = ReadIni(SEC_UI, "Recent" & i)
        Next i
        .PrinterName = ReadIni(SEC_PRINT, "Printer")
    End With
End Sub

Public Sub SaveSettings()
    Dim i As Integer
    With g_Settings
        WriteIni SEC_UI, "Left", CStr(.WindowLeft)
        WriteIni SEC_UI, "Top", CStr(.WindowTop)
        WriteIni SEC_UI, "Width", CStr(.WindowWidth)
        WriteIni SEC_UI, "Height", CStr(.WindowHeight)
        WriteIni SEC_UI, "LastUser", g_UserID
        For i = 1 To 4
            WriteIni SEC_UI, "Recent" & i, .RecentFiles(i)
        Next
    End With
End Sub

' 最近使ったファイルの先頭に追加する（重複は除く）
Public Sub AddRecentFile(ByVal path As String)
    Dim i As Integer, j As Integer
    With g_Settings
        For i = 1 To 4
            If StrComp(.RecentFiles(i), path, vbTextCompare) = 0 Then Exit For
        Next i
        If i > 4 Then i = 4
        For j = i To 2 Step -1
            .RecentFiles(j) = .RecentFiles(j - 1)
        Next j
        .RecentFiles(1) = path
    End With
End Sub

'------------------------------------------------------------------------------
' ログイン。3 回まちがえたら終わる
'------------------------------------------------------------------------------
Private Function Login() As Boolean
    Dim tries As Integer
    Dim userID As String

    userID = g_Settings.LastUser
    Do
        userID = InputBox("ユーザーID を入力してください。", App.Title, userID)
        If Len(userID) = 0 Then Exit Function
        tries = tries + 1
        If LookupUser(userID) Then
            Login = True
            Exit Function
        End If
        MsgBox "ユーザーID """ & userID & """ は登録されていません。", vbExclamation, App.Title
    Loop While tries < 3
End Function

Private Function LookupUser(ByVal userID As String) As Boolean
    Dim rs As ADODB.Recordset
    Set rs = OpenQuery("SELECT user_name, role FROM m_user WHERE user_id = ?", userID)
    If Not rs Is Nothing Then
        If Not rs.EOF Then
            g_UserID = userID
            g_UserName = rs!user_name & ""
            g_Role = rs!role
            LookupUser = True
        End If
        rs.Close
    End If
End Function

' 権限の確認。足りなければメッセージを出して False
Public Function RequireRole(ByVal needed As UserRole, Optional ByVal action As String = "この操作") As Boolean
    If g_Role >= needed Then
        RequireRole = True
    Else
        MsgBox action & "を行う権限がありません。", vbExclamation, App.Title
    End If
End Function

' 砂時計カーソルの入れ子を数える
Public Sub BusyCursor(ByVal busy As Boolean)
    Static depth As Integer
    If busy Then
        depth = depth + 1
        Screen.MousePointer = vbHourglass
    ElseIf depth > 0 Then
        depth = depth - 1
        If depth = 0 Then Screen.MousePointer = vbDefault
    End If
End Sub

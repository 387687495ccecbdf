VERSION 5.00
Object = "{831FDD16-0C5C-11D2-A9FC-0000F8754DA1}#2.0#0"; "MSCOMCTL.OCX"
Begin VB.Form frmMain 
   Caption         =   "販売在庫管理"
   ClientHeight    =   6495
   ClientLeft      =   165
   ClientTop       =   855
   ClientWidth     =   9600
   BeginProperty Font 
      Name            =   "IPAGothic"
      Size            =   9
      Charset         =   128
      Weight          =   400
      Underline       =   0   'False
      Italic          =   0   'False
      Strikethrough   =   0   'False
   EndProperty
   LinkTopic       =   "Form1"
   ScaleHeight     =   6495
   ScaleWidth      =   9600
   StartUpPosition =   3  'Windows の既定値
   Begin MSComctlLib.StatusBar sbrMain 
      Align           =   2  '下揃え
      Height          =   315
      Left            =   0
      TabIndex        =   4
      Top             =   6180
      Width           =   9600
      _ExtentX        =   16933
      _ExtentY        =   556
      _Version        =   393216
      BeginProperty Panels {8E3867A5-8586-11D1-B16A-00C0F0283628} 
         NumPanels       =   3
         BeginProperty Panel1 {8E3867AB-8586-11D1-B16A-00C0F0283628} 
            AutoSize        =   1
            Object.Width           =   11360
            Key             =   "msg"
         EndProperty
         BeginProperty Panel2 {8E3867AB-8586-11D1-B16A-00C0F0283628} 
            Object.Width           =   2540
            MinWidth        =   2540
            Key             =   "user"
         EndProperty
         BeginProperty Panel3 {8E3867AB-8586-11D1-B16A-00C0F0283628} 
            Style           =   6
            Object.Width           =   2117
            MinWidth        =   2117
            TextSave        =   "2021/06/01"
         EndProperty
      EndProperty
   End
   Begin VB.Timer tmrClock 
      Interval        =   60000
      Left            =   8880
      Top             =   120
   End
   Begin VB.Frame fraMenu 
      Caption         =   "業務メニュー"
      Height          =   4575
      Left            =   240
      TabIndex        =   0
      Top             =   240
      Width           =   4215
      Begin VB.CommandButton cmdMenu 
         Caption         =   "得意先マスタ(&C)"
         Height          =   615
         Index           =   0
         Left            =   360
         TabIndex        =   1
         Top             =   480
         Width           =   3495
      End
      Begin VB.CommandButton cmdMenu 
         Caption         =   "在庫照会(&S)"
         Height          =   615
         Index           =   1
         Left            =   360
         TabIndex        =   2
         Top             =   1320
         Width           =   3495
      End
      Begin VB.CommandButton cmdMenu 
         Caption         =   "棚卸差異表(&I)"
         Height          =   615
         Index           =   2
         Left            =   360
         TabIndex        =   3
         Top             =   2160
         Width           =   3495
      End
      Begin VB.CommandButton cmdMenu 
         Caption         =   "終了(&X)"
         Height          =   615
         Index           =   3
         Left            =   360
         TabIndex        =   5
         Top             =   3480
         Width           =   3495
      End
   End
   Begin VB.Label lblInfo 
      BackStyle       =   0  '透明
      Caption         =   "お知らせ"
      Height          =   3975
      Left            =   4800
      TabIndex        =   6
      Top             =   360
      Width           =   4455
      WordWrap        =   -1  'True
   End
   Begin VB.Menu mnuFile 
      Caption         =   "ファイル(&F)"
      Begin VB.Menu mnuFileExport 
         Caption         =   "CSV 出力(&E)..."
         Shortcut        =   ^E
      End
      Begin VB.Menu mnuFileSep1 
         Caption         =   "-"
      End
      Begin VB.Menu mnuFileRecent 
         Caption         =   "(なし)"
         Enabled         =   0   'False
         Index           =   0
      End
      Begin VB.Menu mnuFileRecent 
         Caption         =   ""
         Index           =   1
         Visible         =   0   'False
      End
      Begin VB.Menu mnuFileRecent 
         Caption         =   ""
         Index           =   2
         Visible         =   0   'False
      End
      Begin VB.Menu mnuFileRecent 
         Caption         =   ""
         Index           =   3
         Visible         =   0   'False
      End
      Begin VB.Menu mnuFileSep2 
         Caption         =   "-"
      End
      Begin VB.Menu mnuFileExit 
         Caption         =   "終了(&X)"
      End
   End
   Begin VB.Menu mnuMaster 
      Caption         =   "マスタ(&M)"
      Begin VB.Menu mnuMasterCustomer 
         Caption         =   "得意先(&C)..."
         Shortcut        =   {F2}
      End
      Begin VB.Menu mnuMasterItem 
         Caption         =   "商品(&I)..."
         Enabled         =   0   'False
      End
   End
   Begin VB.Menu mnuStock 
      Caption         =   "在庫(&S)"
      Begin VB.Menu mnuStockList 
         Caption         =   "在庫照会(&L)..."
         Shortcut        =   {F3}
      End
      Begin VB.Menu mnuStockDiff 
         Caption         =   "棚卸差異表(&D)..."
      End
   End
   Begin VB.Menu mnuHelp 
      Caption         =   "ヘルプ(&H)"
      Begin VB.Menu mnuHelpAbout 
         Caption         =   "バージョン情報(&A)..."
      End
   End
End
Attribute VB_Name = "frmMain"
Attribute VB_GlobalNameSpace = False
Attribute VB_Creatable = False
Attribute VB_PredeclaredId = True
Attribute VB_Exposed = False
Option Explicit

'------------------------------------------------------------------------------
' メイン画面（業務メニュー）
'------------------------------------------------------------------------------

Private WithEvents m_Customers As clsCustomers
Attribute m_Customers.VB_VarHelpID = -1

Private Enum MenuIndex
    miCustomer = 0
    miStock = 1
    miInventory = 2
    miExit = 3
End Enum

Private Sub Form_Load()
    With g_Settings
        If .WindowWidth > 0 Then Me.Move .WindowLeft, .WindowTop, .WindowWidth, .WindowHeight
    End With
    Set m_Customers = g_Customers
    sbrMain.Panels("user").Text = g_UserName
    cmdMenu(miCustomer).Enabled = (g_Role >= urClerk)
    mnuMasterItem.Enabled = (g_Role >= urManager)
    ShowRecentFiles
    ShowNotice
    SetStatus "得意先 " & g_Customers.Count & " 件を読み込みました。"
End Sub

Private Sub Form_Resize()
    If Me.WindowState = vbMinimized Then Exit Sub
    If Me.ScaleWidth > fraMenu.Width + 600 Then
        lblInfo.Width = Me.ScaleWidth - lblInfo.Left - 240
    End If
End Sub

Private Sub Form_QueryUnload(Cancel As Integer, UnloadMode As Integer)
    If UnloadMode = vbFormControlMenu Or UnloadMode = vbFormCode Then
        If MsgBox("終了しますか？", vbQuestion + vbYesNo, App.Title) = vbNo Then
            Cancel = True
            Exit Sub
        End If
    End If
    If Me.WindowState = vbNormal Then
        With g_Settings
            .WindowLeft = Me.Left: .WindowTop = Me.Top
            .WindowWidth = Me.Width: .WindowHeight = Me.Height
        End With
    End If
End Sub

Private Sub Form_Unload(Cancel As Integer)
    Set m_Customers = Nothing
    ShutDown
End Sub

Private Sub cmdMenu_Click(Index As Integer)
    Select Case Index
        Case miCustomer: mnuMasterCustomer_Click
        Case miStock: mnuStockList_Click
        Case miInventory: mnuStockDiff_Click
        Case miExit: Unload Me
    End Select
End Sub

Private Sub mnuFileExport_Click()
    Dim exporter As IExporter
    Dim csv As clsCsvExporter
    Dim c As clsCustomer
    Dim path As String

    path = AppPath() & "customers_" & Format$(Date, "yyyymmdd") & ".csv"
    Set csv = New clsCsvExporter
    Set exporter = csv
    exporter.FileName = path
    exporter.WriteHeader "コード", "得意先名", "カナ", "郵便番号", "住所", "電話", "ランク"
    For Each c In g_Customers
        exporter.WriteRow c.Code, c.Name, c.Kana, c.Zip, c.Address, c.Phone, c.RankName
    Next c
    SetStatus exporter.Finish() & " 件を出力しました: " & path
    AddRecentFile path
    ShowRecentFiles
End Sub

Private Sub mnuFileRecent_Click(Index As Integer)
    Dim path As String
    path = g_Settings.RecentFiles(Index + 1)
    If Len(Dir$(path)) = 0 Then
        MsgBox "ファイルが見つかりません。" & vbCrLf & path, vbExclamation, App.Title
        Exit Sub
    End If
    Shell "notepad.exe """ & path & """", vbNormalFocus
End Sub

Private Sub mnuFileExit_Click()
    Unload Me
End Sub

Private Sub mnuMasterCustomer_Click()
    If Not RequireRole(urClerk, "得意先の登録") Then Exit Sub
    frmCustomer.Show vbModeless, Me
End Sub

Private Sub mnuStockList_Click()
    frmStock.Show vbModeless, Me
End Sub

Private Sub mnuStockDiff_Click()
    Dim wh As String, n As Long
    wh = InputBox("倉庫コードを入力してください。", "棚卸差異表", "01")
    If Len(wh) = 0 Then Exit Sub
    BusyCursor True
    n = InventoryDiff(wh, AppPath() & "inventory_" & wh & ".txt")
    BusyCursor False
    If n >= 0 Then SetStatus "差異 " & n & " 件"
End Sub

Private Sub mnuHelpAbout_Click()
    MsgBox App.Title & "  Ver." & App.Major & "." & App.Minor & "." & App.Revision, vbInformation
End Sub

Private Sub tmrClock_Timer()
    ShowNotice
End Sub

Private Sub m_Customers_Loaded(ByVal count As Long)
    SetStatus "得意先を読み直しました（" & count & " 件）"
End Sub

Public Sub SetStatus(ByVal text As String)
    sbrMain.Panels("msg").Text = text
End Sub

Private Sub ShowRecentFiles()
    Dim i As Integer
    Dim found As Boolean
    For i = 1 To 4
        With mnuFileRecent(i - 1)
            If Len(g_Settings.RecentFiles(i)) > 0 Then
                .Caption = "&" & i & " " & g_Settings.RecentFiles(i)
                .Visible = True
                .Enabled = True
                found = True
            ElseIf i > 1 Then
                .Visible = False
            End If
        End With
    Next i
    If Not found Then
        mnuFileRecent(0).Caption = "(なし)"
        mnuFileRecent(0).Enabled = False
    End If
End Sub

' 発注点を下回った品目の数を知らせる
Private Sub ShowNotice()
    Dim rows() As StockRow
    Dim n As Long
    n = LoadStock(rows, "", True)
    If n > 0 Then
        lblInfo.Caption = "発注点を下回っている品目が " & n & " 件あります。" & vbCrLf & _
                          "「在庫照会」で確認してください。"
        lblInfo.ForeColor = vbRed
    Else
        lblInfo.Caption = "お知らせはありません。"
        lblInfo.ForeColor = vbWindowText
    End If
End Sub

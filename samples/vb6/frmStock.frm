VERSION 5.00
Object = "{831FDD16-0C5C-11D2-A9FC-0000F8754DA1}#2.0#0"; "MSCOMCTL.OCX"
Begin VB.Form frmStock 
   Caption         =   "在庫照会"
   ClientHeight    =   6375
   ClientLeft      =   60
   ClientTop       =   345
   ClientWidth     =   10215
   LinkTopic       =   "Form1"
   ScaleHeight     =   6375
   ScaleWidth      =   10215
   StartUpPosition =   1  'ｵｰﾅｰ ﾌｫｰﾑの中央
   Begin VB.PictureBox picTool 
      Align           =   1  '上揃え
      BorderStyle     =   0  'なし
      Height          =   855
      Left            =   0
      ScaleHeight     =   855
      ScaleWidth      =   10215
      TabIndex        =   0
      Top             =   0
      Width           =   10215
      Begin VB.ComboBox cboWarehouse 
         Height          =   300
         Left            =   960
         Style           =   2  'ﾄﾞﾛｯﾌﾟﾀﾞｳﾝ ﾘｽﾄ
         TabIndex        =   1
         Top             =   120
         Width           =   2175
      End
      Begin VB.CheckBox chkShort 
         Caption         =   "発注点割れのみ"
         Height          =   255
         Left            =   3360
         TabIndex        =   2
         Top             =   150
         Width           =   1935
      End
      Begin VB.CommandButton cmdRefresh 
         Caption         =   "再表示(&R)"
         Default         =   -1  'True
         Height          =   375
         Left            =   8640
         TabIndex        =   3
         Top             =   80
         Width           =   1455
      End
      Begin VB.Frame fraMove 
         BorderStyle     =   0  'なし
         Height          =   375
         Left            =   120
         TabIndex        =   4
         Top             =   480
         Width           =   9975
         Begin VB.OptionButton optMove 
            Caption         =   "入庫"
            Height          =   255
            Index           =   0
            Left            =   840
            TabIndex        =   5
            Top             =   60
            Value           =   -1  'True
            Width           =   855
         End
         Begin VB.OptionButton optMove 
            Caption         =   "出庫"
            Height          =   255
            Index           =   1
            Left            =   1800
            TabIndex        =   6
            Top             =   60
            Width           =   855
         End
         Begin VB.OptionButton optMove 
            Caption         =   "棚卸調整"
            Height          =   255
            Index           =   2
            Left            =   2760
            TabIndex        =   7
            Top             =   60
            Width           =   1215
         End
         Begin SalesMgr.ctlNumBox numQty 
            Height          =   330
            Left            =   4200
            TabIndex        =   8
            Top             =   20
            Width           =   1455
            _ExtentX        =   2566
            _ExtentY        =   582
            Min             =   1
            Max             =   99999
            Value           =   1
         End
         Begin VB.CommandButton cmdMove 
            Caption         =   "実行(&E)"
            Height          =   330
            Left            =   5760
            TabIndex        =   9
            Top             =   20
            Width           =   1215
         End
         Begin VB.Label lblMove 
            Caption         =   "入出庫"
            Height          =   255
            Left            =   0
            TabIndex        =   10
            Top             =   60
            Width           =   735
         End
      End
      Begin VB.Label lblWarehouse 
         Caption         =   "倉庫"
         Height          =   255
         Left            =   120
         TabIndex        =   11
         Top             =   150
         Width           =   735
      End
   End
   Begin MSComctlLib.ListView lvwStock 
      Height          =   5295
      Left            =   0
      TabIndex        =   12
      Top             =   960
      Width           =   10215
      _ExtentX        =   18018
      _ExtentY        =   9340
      View            =   3
      LabelEdit       =   1
      Sorted          =   -1  'True
      LabelWrap       =   -1  'True
      HideSelection   =   0   'False
      FullRowSelect   =   -1  'True
      GridLines       =   -1  'True
      _Version        =   393217
      ForeColor       =   -2147483640
      BackColor       =   -2147483643
      BorderStyle     =   1
      Appearance      =   1
      NumItems        =   0
   End
End
Attribute VB_Name = "frmStock"
Attribute VB_GlobalNameSpace = False
Attribute VB_Creatable = False
Attribute VB_PredeclaredId = True
Attribute VB_Exposed = False
Option Explicit

'------------------------------------------------------------------------------
' 在庫照会と入出庫
'------------------------------------------------------------------------------

Private Const COL_ITEM As Integer = 1, COL_NAME As Integer = 2, COL_WH As Integer = 3
Private Const COL_ONHAND As Integer = 4, COL_ALLOC As Integer = 5, COL_FREE As Integer = 6
Private Const COL_REORDER As Integer = 7

Private m_Rows() As StockRow
Private m_Count As Long
Private m_SortKey As Integer

Private Sub Form_Load()
    Dim rs As ADODB.Recordset

    With lvwStock.ColumnHeaders
        .Clear
        .Add , "item", "品番", 1100
        .Add , "name", "品名", 3000
        .Add , "wh", "倉庫", 700
        .Add , "onhand", "在庫", 1000, lvwColumnRight
        .Add , "alloc", "引当", 1000, lvwColumnRight
        .Add , "free", "有効在庫", 1100, lvwColumnRight
        .Add , "reorder", "発注点", 1000, lvwColumnRight
    End With

    cboWarehouse.AddItem "(すべて)"
    cboWarehouse.ItemData(cboWarehouse.NewIndex) = 0
    Set rs = OpenQuery("SELECT wh_cd, wh_name FROM m_warehouse ORDER BY priority")
    If Not rs Is Nothing Then
        Do Until rs.EOF
            cboWarehouse.AddItem rs!wh_cd & " " & rs!wh_name
            rs.MoveNext
        Loop
        rs.Close
    End If
    cboWarehouse.ListIndex = 0
    RefreshList
End Sub

Private Sub Form_Resize()
    If Me.WindowState = vbMinimized Then Exit Sub
    On Error Resume Next
    lvwStock.Move 0, picTool.Height, Me.ScaleWidth, Me.ScaleHeight - picTool.Height
    cmdRefresh.Left = Me.ScaleWidth - cmdRefresh.Width - 120
End Sub

Private Sub cboWarehouse_Click()
    RefreshList
End Sub

Private Sub chkShort_Click()
    RefreshList
End Sub

Private Sub cmdRefresh_Click()
    RefreshList
End Sub

Private Sub lvwStock_ColumnClick(ByVal ColumnHeader As MSComctlLib.ColumnHeader)
    ' 品番と有効在庫の列だけ独自の並べ替え、他は ListView に任せる
    Select Case ColumnHeader.Index
        Case COL_ITEM
            m_SortKey = 0
        Case COL_FREE
            m_SortKey = 1
        Case Else
            lvwStock.Sorted = True
            lvwStock.SortKey = ColumnHeader.Index - 1
            lvwStock.SortOrder = IIf(lvwStock.SortOrder = lvwAscending, lvwDescending, lvwAscending)
            Exit Sub
    End Select
    lvwStock.Sorted = False
    If m_Count > 1 Then SortStock m_Rows, 1, m_Count, m_SortKey
    ShowRows
End Sub

Private Sub lvwStock_DblClick()
    If lvwStock.SelectedItem Is Nothing Then Exit Sub
    numQty.SetFocus
End Sub

Private Sub optMove_Click(Index As Integer)
    numQty.Min = IIf(Index = 2, 0, 1)
End Sub

Private Sub cmdMove_Click()
    Dim kind As StockMoveKind
    Dim itm As MSComctlLib.ListItem

    Set itm = lvwStock.SelectedItem
    If itm Is Nothing Then
        MsgBox "品目を選んでください。", vbExclamation, App.Title
        Exit Sub
    End If
    If optMove(0).Value Then
        kind = smReceive
    ElseIf optMove(1).Value Then
        kind = smShip
    Else
        If Not RequireRole(urManager, "棚卸調整") Then Exit Sub
        kind = smAdjust
    End If

    If MoveStock(kind, itm.Text, CLng(numQty.Value), itm.SubItems(COL_WH - 1)) Then
        frmMain.SetStatus itm.Text & " の在庫を更新しました。"
        RefreshList
    End If
End Sub

' 在庫を読み直して表示する
Private Sub RefreshList()
    Dim wh As String
    BusyCursor True
    If cboWarehouse.ListIndex > 0 Then wh = Left$(cboWarehouse.Text, InStr(cboWarehouse.Text, " ") - 1)
    m_Count = LoadStock(m_Rows, wh, chkShort.Value = vbChecked)
    If m_Count < 0 Then
        BusyCursor False
        MsgBox "在庫を読めませんでした。" & vbCrLf & LastDbError, vbExclamation, App.Title
        Exit Sub
    End If
    ShowRows
    BusyCursor False
End Sub

Private Sub ShowRows()
    Dim i As Long
    Dim itm As MSComctlLib.ListItem
    Dim free As Long

    lvwStock.ListItems.Clear
    For i = 1 To m_Count
        With m_Rows(i)
            free = .OnHand - .Allocated
            Set itm = lvwStock.ListItems.Add(, "K" & i, .ItemCode)
            With itm
                .SubItems(COL_NAME - 1) = m_Rows(i).ItemName
                .SubItems(COL_WH - 1) = m_Rows(i).WarehouseCode
                .SubItems(COL_ONHAND - 1) = Format$(m_Rows(i).OnHand, "#,##0")
                .SubItems(COL_ALLOC - 1) = Format$(m_Rows(i).Allocated, "#,##0")
                .SubItems(COL_FREE - 1) = Format$(free, "#,##0")
                .SubItems(COL_REORDER - 1) = Format$(m_Rows(i).ReorderPoint, "#,##0")
                If free < m_Rows(i).ReorderPoint Then .ForeColor = vbRed
            End With
        End With
    Next i
    Me.Caption = "在庫照会（" & m_Count & " 件）"
End Sub

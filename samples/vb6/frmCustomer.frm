VERSION 5.00
Begin VB.Form frmCustomer 
   BorderStyle     =   1  '固定(実線)
   Caption         =   "得意先マスタ"
   ClientHeight    =   6840
   ClientLeft      =   45
   ClientTop       =   330
   ClientWidth     =   9135
   KeyPreview      =   -1  'True
   LinkTopic       =   "Form1"
   MaxButton       =   0   'False
   MinButton       =   0   'False
   ScaleHeight     =   6840
   ScaleWidth      =   9135
   ShowInTaskbar   =   0   'False
   StartUpPosition =   1  'ｵｰﾅｰ ﾌｫｰﾑの中央
   Begin VB.ListBox lstCustomer 
      Height          =   5820
      Left            =   120
      TabIndex        =   0
      Top             =   480
      Width           =   3015
   End
   Begin VB.TextBox txtSearch 
      Height          =   270
      IMEMode         =   4  '全角ひらがな
      Left            =   120
      TabIndex        =   1
      Top             =   120
      Width           =   3015
   End
   Begin VB.Frame fraDetail 
      Caption         =   "得意先の内容"
      Height          =   6255
      Left            =   3240
      TabIndex        =   2
      Top             =   60
      Width           =   5775
      Begin VB.Frame fraBasic 
         Caption         =   "基本情報"
         Height          =   2895
         Left            =   120
         TabIndex        =   3
         Top             =   240
         Width           =   5535
         Begin VB.TextBox txtField 
            Height          =   300
            IMEMode         =   3  'ｵﾌ固定
            Index           =   0
            Left            =   1320
            MaxLength       =   6
            TabIndex        =   4
            Top             =   300
            Width           =   1200
         End
         Begin VB.TextBox txtField 
            Height          =   300
            Index           =   1
            Left            =   1320
            MaxLength       =   40
            TabIndex        =   5
            Top             =   720
            Width           =   4000
         End
         Begin VB.TextBox txtField 
            Height          =   300
            Index           =   2
            Left            =   1320
            MaxLength       =   40
            TabIndex        =   6
            Top             =   1140
            Width           =   4000
         End
         Begin VB.TextBox txtField 
            Height          =   300
            IMEMode         =   3  'ｵﾌ固定
            Index           =   3
            Left            =   1320
            MaxLength       =   8
            TabIndex        =   7
            Top             =   1560
            Width           =   1200
         End
         Begin VB.TextBox txtField 
            Height          =   300
            Index           =   4
            Left            =   1320
            MaxLength       =   80
            TabIndex        =   8
            Top             =   1980
            Width           =   4000
         End
         Begin VB.TextBox txtField 
            Height          =   300
            IMEMode         =   3  'ｵﾌ固定
            Index           =   5
            Left            =   1320
            MaxLength       =   15
            TabIndex        =   9
            Top             =   2400
            Width           =   4000
         End
         Begin VB.Label lblField 
            Caption         =   "得意先コード"
            Height          =   255
            Index           =   0
            Left            =   120
            TabIndex        =   10
            Top             =   330
            Width           =   1095
         End
         Begin VB.Label lblField 
            Caption         =   "得意先名"
            Height          =   255
            Index           =   1
            Left            =   120
            TabIndex        =   11
            Top             =   750
            Width           =   1095
         End
         Begin VB.Label lblField 
            Caption         =   "カナ"
            Height          =   255
            Index           =   2
            Left            =   120
            TabIndex        =   12
            Top             =   1170
            Width           =   1095
         End
         Begin VB.Label lblField 
            Caption         =   "郵便番号"
            Height          =   255
            Index           =   3
            Left            =   120
            TabIndex        =   13
            Top             =   1590
            Width           =   1095
         End
         Begin VB.Label lblField 
            Caption         =   "住所"
            Height          =   255
            Index           =   4
            Left            =   120
            TabIndex        =   14
            Top             =   2010
            Width           =   1095
         End
         Begin VB.Label lblField 
            Caption         =   "電話番号"
            Height          =   255
            Index           =   5
            Left            =   120
            TabIndex        =   15
            Top             =   2430
            Width           =   1095
         End
      End
      Begin VB.Frame fraTrade 
         Caption         =   "取引条件"
         Height          =   2415
         Left            =   120
         TabIndex        =   16
         Top             =   3240
         Width           =   5535
         Begin VB.Frame fraRank 
            Caption         =   "ランク"
            Height          =   1455
            Left            =   120
            TabIndex        =   17
            Top             =   240
            Width           =   2415
            Begin VB.OptionButton optRank 
               Caption         =   "A"
               Height          =   255
               Index           =   0
               Left            =   240
               TabIndex        =   18
               Top             =   360
               Width           =   975
            End
            Begin VB.OptionButton optRank 
               Caption         =   "B"
               Height          =   255
               Index           =   1
               Left            =   240
               TabIndex        =   19
               Top             =   840
               Width           =   975
            End
            Begin VB.OptionButton optRank 
               Caption         =   "C"
               Height          =   255
               Index           =   2
               Left            =   1200
               TabIndex        =   20
               Top             =   360
               Width           =   975
            End
            Begin VB.OptionButton optRank 
               Caption         =   "新規"
               Height          =   255
               Index           =   3
               Left            =   1200
               TabIndex        =   21
               Top             =   840
               Value           =   -1  'True
               Width           =   975
            End
         End
         Begin SalesMgr.ctlNumBox numCredit 
            Height          =   330
            Left            =   2760
            TabIndex        =   22
            Top             =   600
            Width           =   2055
            _ExtentX        =   3625
            _ExtentY        =   582
            Max             =   100000000
            StepValue       =   100000
         End
         Begin VB.CheckBox chkStopped 
            Caption         =   "取引停止"
            Height          =   255
            Left            =   2760
            TabIndex        =   23
            Top             =   1200
            Width           =   1815
         End
         Begin VB.Label lblCredit 
            Caption         =   "与信限度額"
            Height          =   255
            Left            =   2760
            TabIndex        =   24
            Top             =   360
            Width           =   1335
         End
      End
   End
   Begin VB.CommandButton cmdAction 
      Caption         =   "新規(&N)"
      Height          =   375
      Index           =   0
      Left            =   3240
      TabIndex        =   25
      Top             =   6390
      Width           =   1335
   End
   Begin VB.CommandButton cmdAction 
      Caption         =   "保存(&S)"
      Height          =   375
      Index           =   1
      Left            =   4710
      TabIndex        =   26
      Top             =   6390
      Width           =   1335
   End
   Begin VB.CommandButton cmdAction 
      Caption         =   "削除(&D)"
      Height          =   375
      Index           =   2
      Left            =   6180
      TabIndex        =   27
      Top             =   6390
      Width           =   1335
   End
   Begin VB.CommandButton cmdAction 
      Cancel          =   -1  'True
      Caption         =   "閉じる(&X)"
      Height          =   375
      Index           =   3
      Left            =   7650
      TabIndex        =   28
      Top             =   6390
      Width           =   1335
   End
End
Attribute VB_Name = "frmCustomer"
Attribute VB_GlobalNameSpace = False
Attribute VB_Creatable = False
Attribute VB_PredeclaredId = True
Attribute VB_Exposed = False
Option Explicit

'------------------------------------------------------------------------------
' 得意先マスタの登録・訂正
'   左の一覧で選び、右で編集する。項目はコントロール配列 txtField(0..5)
'------------------------------------------------------------------------------

Private Enum FieldIndex
    fiCode = 0
    fiName
    fiKana
    fiZip
    fiAddress
    fiPhone
End Enum

Private Enum ActionIndex
    aiNew = 0
    aiSave
    aiDelete
    aiClose
End Enum

Private WithEvents m_Current As clsCustomer
Attribute m_Current.VB_VarHelpID = -1
Private m_Showing As Boolean
Private m_Filtered As clsCustomers

Private Sub Form_Load()
    Dim i As Integer
    For i = fiCode To fiPhone
        txtField(i).Tag = lblField(i).Caption
    Next i
    txtField(fiCode).BackColor = COLOR_REQUIRED
    txtField(fiName).BackColor = COLOR_REQUIRED
    FillList ""
    If lstCustomer.ListCount > 0 Then lstCustomer.ListIndex = 0 Else NewCustomer
End Sub

Private Sub Form_KeyDown(KeyCode As Integer, Shift As Integer)
    ' Ctrl+S で保存
    If KeyCode = vbKeyS And (Shift And vbCtrlMask) <> 0 Then
        KeyCode = 0
        cmdAction_Click aiSave
    End If
End Sub

Private Sub Form_QueryUnload(Cancel As Integer, UnloadMode As Integer)
    Cancel = Not ConfirmDiscard()
End Sub

Private Sub Form_Unload(Cancel As Integer)
    Set m_Current = Nothing
    Set m_Filtered = Nothing
End Sub

'--- 一覧 ---------------------------------------------------------------------

Private Sub txtSearch_Change()
    FillList txtSearch.Text
End Sub

Private Sub lstCustomer_Click()
    Dim code As String
    If lstCustomer.ListIndex < 0 Then Exit Sub
    code = Left$(lstCustomer.List(lstCustomer.ListIndex), 6)
    If Not m_Current Is Nothing Then
        If m_Current.Code = code Then Exit Sub
    End If
    If Not ConfirmDiscard() Then Exit Sub
    Set m_Current = g_Customers(code)
    ShowCustomer
End Sub

Private Sub FillList(ByVal keyword As String)
    Dim c As clsCustomer
    lstCustomer.Clear
    If Len(keyword) = 0 Then
        Set m_Filtered = g_Customers
    Else
        Set m_Filtered = g_Customers.Search(keyword)
    End If
    For Each c In m_Filtered
        lstCustomer.AddItem c.DisplayText
        lstCustomer.ItemData(lstCustomer.NewIndex) = c.Rank
    Next c
End Sub

'--- 編集 ---------------------------------------------------------------------

Private Sub txtField_GotFocus(Index As Integer)
    SelectAllText txtField(Index)
End Sub

Private Sub txtField_Validate(Index As Integer, Cancel As Boolean)
    Dim value As String
    If m_Showing Or m_Current Is Nothing Then Exit Sub
    value = txtField(Index).Text

    On Error GoTo Invalid
    Select Case Index
        Case fiCode
            If m_Current.IsNew Then
                If Len(value) > 0 And g_Customers.Exists(value) Then
                    MsgBox "得意先コード """ & value & """ は既に使われています。", vbExclamation, App.Title
                    Cancel = True
                    Exit Sub
                End If
                m_Current.Code = value
            End If
        Case fiName: m_Current.Name = value
        Case fiKana: m_Current.Kana = value
        Case fiZip
            m_Current.Zip = value
            txtField(fiZip).Text = m_Current.Zip
        Case fiAddress: m_Current.Address = value
        Case fiPhone: m_Current.Phone = value
    End Select
    txtField(Index).BackColor = IIf(Index <= fiName, COLOR_REQUIRED, COLOR_NORMAL)
    Exit Sub

Invalid:
    txtField(Index).BackColor = COLOR_ERROR
    MsgBox txtField(Index).Tag & ": " & Err.Description, vbExclamation, App.Title
    Cancel = True
End Sub

Private Sub optRank_Click(Index As Integer)
    If m_Showing Or m_Current Is Nothing Then Exit Sub
    m_Current.Rank = Choose(Index + 1, crA, crB, crC, crNew)
End Sub

Private Sub numCredit_Change()
    If m_Showing Or m_Current Is Nothing Then Exit Sub
    m_Current.CreditLimit = numCredit.Value
End Sub

Private Sub numCredit_OutOfRange(ByVal value As Double, cancel As Boolean)
    MsgBox "与信限度額は " & Format$(numCredit.Max, "#,##0") & " 円までです。", vbExclamation, App.Title
    cancel = True
End Sub

Private Sub chkStopped_Click()
    If m_Showing Or m_Current Is Nothing Then Exit Sub
    m_Current.Stopped = (chkStopped.Value = vbChecked)
End Sub

Private Sub cmdAction_Click(Index As Integer)
    Select Case Index
        Case aiNew
            If ConfirmDiscard() Then NewCustomer
        Case aiSave
            SaveCustomer
        Case aiDelete
            DeleteCustomer
        Case aiClose
            Unload Me
    End Select
End Sub

'--- 得意先オブジェクトのイベント ---------------------------------------------

Private Sub m_Current_Changed(ByVal field As String)
    cmdAction(aiSave).Enabled = True
    Me.Caption = "得意先マスタ *"
End Sub

Private Sub m_Current_BeforeSave(cancel As Boolean, reason As String)
    If Len(m_Current.Code) <> 6 Then
        cancel = True: reason = "得意先コードは 6 桁で入力してください。"
    ElseIf Len(m_Current.Name) = 0 Then
        cancel = True: reason = "得意先名を入力してください。"
    ElseIf m_Current.CreditLimit > 50000000 And g_Role < urManager Then
        cancel = True: reason = "5,000 万円を超える与信限度額は管理者が登録してください。"
    End If
End Sub

'--- 内部処理 -----------------------------------------------------------------

Private Sub ShowCustomer()
    m_Showing = True
    With m_Current
        txtField(fiCode).Text = .Code
        txtField(fiCode).Locked = Not .IsNew
        txtField(fiName).Text = .Name
        txtField(fiKana).Text = .Kana
        txtField(fiZip).Text = .Zip
        txtField(fiAddress).Text = .Address
        txtField(fiPhone).Text = .Phone
        Select Case .Rank
            Case crA: optRank(0).Value = True
            Case crB: optRank(1).Value = True
            Case crC: optRank(2).Value = True
            Case Else: optRank(3).Value = True
        End Select
        numCredit.Value = .CreditLimit
        chkStopped.Value = IIf(.Stopped, vbChecked, vbUnchecked)
        cmdAction(aiDelete).Enabled = Not .IsNew And g_Role >= urManager
    End With
    cmdAction(aiSave).Enabled = False
    Me.Caption = "得意先マスタ"
    m_Showing = False
End Sub

Private Sub NewCustomer()
    Set m_Current = New clsCustomer
    ShowCustomer
    txtField(fiCode).SetFocus
End Sub

Private Sub SaveCustomer()
    Dim wasNew As Boolean
    If m_Current Is Nothing Then Exit Sub
    If Not Me.ValidateControls Then Exit Sub    ' Validate イベントを全部走らせる
    wasNew = m_Current.IsNew
    BusyCursor True
    If m_Current.Save() Then
        If wasNew Then g_Customers.Add m_Current
        BusyCursor False
        FillList txtSearch.Text
        ShowCustomer
        frmMain.SetStatus "得意先 " & m_Current.Code & " を保存しました。"
    Else
        BusyCursor False
        If Len(LastDbError) > 0 Then MsgBox "保存できませんでした。" & vbCrLf & LastDbError, vbExclamation
    End If
End Sub

Private Sub DeleteCustomer()
    Dim orders As Long
    If m_Current Is Nothing Then Exit Sub
    If Not RequireRole(urManager, "得意先の削除") Then Exit Sub

    orders = LookupValue("SELECT COUNT(*) FROM t_order WHERE cust_cd = ?", 0, m_Current.Code)
    If orders > 0 Then
        MsgBox "受注が " & orders & " 件ある得意先は削除できません。" & vbCrLf & _
               "取引停止にしてください。", vbExclamation, App.Title
        Exit Sub
    End If
    If MsgBox("得意先 """ & m_Current.Name & """ を削除しますか？", vbQuestion + vbYesNo + vbDefaultButton2, _
              App.Title) <> vbYes Then Exit Sub

    If ExecuteSql("DELETE FROM m_customer WHERE cust_cd = ?", m_Current.Code) = 1 Then
        g_Customers.Remove m_Current.Code
        Set m_Current = Nothing
        FillList txtSearch.Text
        If lstCustomer.ListCount > 0 Then lstCustomer.ListIndex = 0 Else NewCustomer
    End If
End Sub

' 変更を捨ててよいか。変更がなければ聞かずに True
Private Function ConfirmDiscard() As Boolean
    ConfirmDiscard = True
    If m_Current Is Nothing Then Exit Function
    If Not m_Current.IsDirty Then Exit Function
    Select Case MsgBox("変更を保存しますか？", vbQuestion + vbYesNoCancel, App.Title)
        Case vbYes
            SaveCustomer
            ConfirmDiscard = Not m_Current.IsDirty
        Case vbNo
            If Not m_Current.IsNew Then g_Customers.LoadAll
        Case vbCancel
            ConfirmDiscard = False
    End Select
End Function

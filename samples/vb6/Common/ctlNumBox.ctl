VERSION 5.00
Begin VB.UserControl ctlNumBox 
   ClientHeight    =   330
   ClientLeft      =   0
   ClientTop       =   0
   ClientWidth     =   1800
   ScaleHeight     =   330
   ScaleWidth      =   1800
   Begin VB.CommandButton cmdSpin 
      Caption         =   "▲"
      Height          =   165
      Index           =   0
      Left            =   1560
      TabIndex        =   1
      TabStop         =   0   'False
      Top             =   0
      Width           =   240
   End
   Begin VB.CommandButton cmdSpin 
      Caption         =   "▼"
      Height          =   165
      Index           =   1
      Left            =   1560
      TabIndex        =   2
      TabStop         =   0   'False
      Top             =   165
      Width           =   240
   End
   Begin VB.TextBox txtValue 
      Alignment       =   1  '右揃え
      BeginProperty Font 
         Name            =   "IPAGothic"
         Size            =   9
         Charset         =   128
         Weight          =   400
         Underline       =   0   'False
         Italic          =   0   'False
         Strikethrough   =   0   'False
      EndProperty
      Height          =   330
      IMEMode         =   3  'ｵﾌ固定
      Left            =   0
      TabIndex        =   0
      Text            =   "0"
      Top             =   0
      Width           =   1560
   End
End
Attribute VB_Name = "ctlNumBox"
Attribute VB_GlobalNameSpace = False
Attribute VB_Creatable = True
Attribute VB_PredeclaredId = False
Attribute VB_Exposed = False
Option Explicit

'------------------------------------------------------------------------------
' 数値入力ボックス
'   桁区切りで表示し、上下ボタンで増減できる。範囲外の値は入れさせない。
'------------------------------------------------------------------------------

Private Const DEF_MIN As Double = 0
Private Const DEF_MAX As Double = 999999999
Private Const DEF_STEP As Double = 1
Private Const DEF_DECIMALS As Integer = 0

Public Event Change()
Attribute Change.VB_Description = "値が変わったとき"
Public Event OutOfRange(ByVal value As Double, ByRef cancel As Boolean)

Private m_Value As Double
Private m_Min As Double
Private m_Max As Double
Private m_Step As Double
Private m_Decimals As Integer
Private m_Updating As Boolean

'--- プロパティ ---------------------------------------------------------------

Public Property Get Value() As Double
Attribute Value.VB_Description = "入力された値"
Attribute Value.VB_ProcData.VB_Invoke_Property = ";データ"
Attribute Value.VB_UserMemId = 0
    Value = m_Value
End Property

Public Property Let Value(ByVal newValue As Double)
    Dim cancel As Boolean
    If newValue < m_Min Or newValue > m_Max Then
        RaiseEvent OutOfRange(newValue, cancel)
        If cancel Then Exit Property
        If newValue < m_Min Then newValue = m_Min Else newValue = m_Max
    End If
    If newValue = m_Value Then Exit Property
    m_Value = newValue
    ShowValue
    PropertyChanged "Value"
    RaiseEvent Change
End Property

Public Property Get Min() As Double
    Min = m_Min
End Property

Public Property Let Min(ByVal newValue As Double)
    m_Min = newValue
    If m_Value < m_Min Then Value = m_Min
    PropertyChanged "Min"
End Property

Public Property Get Max() As Double
    Max = m_Max
End Property

Public Property Let Max(ByVal newValue As Double)
    m_Max = newValue
    If m_Value > m_Max Then Value = m_Max
    PropertyChanged "Max"
End Property

Public Property Get StepValue() As Double
    StepValue = m_Step
End Property

Public Property Let StepValue(ByVal newValue As Double)
    m_Step = newValue
    PropertyChanged "StepValue"
End Property

Public Property Get Decimals() As Integer
    Decimals = m_Decimals
End Property

Public Property Let Decimals(ByVal newValue As Integer)
    If newValue < 0 Or newValue > 4 Then Err.Raise 380
    m_Decimals = newValue
    ShowValue
    PropertyChanged "Decimals"
End Property

Public Property Get Enabled() As Boolean
Attribute Enabled.VB_UserMemId = -514
    Enabled = UserControl.Enabled
End Property

Public Property Let Enabled(ByVal newValue As Boolean)
    UserControl.Enabled = newValue
    txtValue.Enabled = newValue
    cmdSpin(0).Enabled = newValue: cmdSpin(1).Enabled = newValue
    PropertyChanged "Enabled"
End Property

Public Property Get Font() As StdFont
    Set Font = txtValue.Font
End Property

Public Property Set Font(ByVal newFont As StdFont)
    Set txtValue.Font = newFont
    PropertyChanged "Font"
End Property

'--- UserControl のイベント ---------------------------------------------------

Private Sub UserControl_InitProperties()
    m_Min = DEF_MIN: m_Max = DEF_MAX: m_Step = DEF_STEP: m_Decimals = DEF_DECIMALS
    m_Value = m_Min
    ShowValue
End Sub

Private Sub UserControl_ReadProperties(PropBag As PropertyBag)
    With PropBag
        m_Min = .ReadProperty("Min", DEF_MIN)
        m_Max = .ReadProperty("Max", DEF_MAX)
        m_Step = .ReadProperty("StepValue", DEF_STEP)
        m_Decimals = .ReadProperty("Decimals", DEF_DECIMALS)
        m_Value = .ReadProperty("Value", m_Min)
        UserControl.Enabled = .ReadProperty("Enabled", True)
        Set txtValue.Font = .ReadProperty("Font", Ambient.Font)
    End With
    ShowValue
End Sub

Private Sub UserControl_WriteProperties(PropBag As PropertyBag)
    With PropBag
        .WriteProperty "Min", m_Min, DEF_MIN
        .WriteProperty "Max", m_Max, DEF_MAX
        .WriteProperty "StepValue", m_Step, DEF_STEP
        .WriteProperty "Decimals", m_Decimals, DEF_DECIMALS
        .WriteProperty "Value", m_Value, m_Min
        .WriteProperty "Enabled", UserControl.Enabled, True
        .WriteProperty "Font", txtValue.Font, Ambient.Font
    End With
End Sub

Private Sub UserControl_Resize()
    On Error Resume Next
    txtValue.Move 0, 0, ScaleWidth - cmdSpin(0).Width, ScaleHeight
    cmdSpin(0).Move ScaleWidth - cmdSpin(0).Width, 0, cmdSpin(0).Width, ScaleHeight \ 2
    cmdSpin(1).Move ScaleWidth - cmdSpin(1).Width, ScaleHeight \ 2, cmdSpin(1).Width, ScaleHeight \ 2
End Sub

'--- コントロールのイベント ---------------------------------------------------

Private Sub cmdSpin_Click(Index As Integer)
    Select Case Index
        Case 0: Value = m_Value + m_Step
        Case 1: Value = m_Value - m_Step
    End Select
End Sub

Private Sub txtValue_GotFocus()
    ' 編集中は桁区切りを外す
    m_Updating = True
    txtValue.Text = CStr(m_Value)
    m_Updating = False
    txtValue.SelStart = 0: txtValue.SelLength = Len(txtValue.Text)
End Sub

Private Sub txtValue_LostFocus()
    If IsNumeric(txtValue.Text) Then
        Value = CDbl(txtValue.Text)
    End If
    ShowValue
End Sub

Private Sub txtValue_KeyPress(KeyAscii As Integer)
    Select Case KeyAscii
        Case vbKey0 To vbKey9, vbKeyBack
        Case Asc("-")
            If m_Min >= 0 Then KeyAscii = 0
        Case Asc(".")
            If m_Decimals = 0 Or InStr(txtValue.Text, ".") > 0 Then KeyAscii = 0
        Case Else
            KeyAscii = 0
            Beep
    End Select
End Sub

Private Sub txtValue_KeyDown(KeyCode As Integer, Shift As Integer)
    If KeyCode = vbKeyUp Then
        cmdSpin_Click 0: KeyCode = 0
    ElseIf KeyCode = vbKeyDown Then
        cmdSpin_Click 1: KeyCode = 0
    End If
End Sub

Private Sub ShowValue()
    If m_Updating Then Exit Sub
    If m_Decimals = 0 Then
        txtValue.Text = Format$(m_Value, "#,##0")
    Else
        txtValue.Text = Format$(m_Value, "#,##0." & String$(m_Decimals, "0"))
    End If
End Sub

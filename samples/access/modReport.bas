Attribute VB_Name = "modReport"
Option Compare Database
Option Explicit

'==============================================================================
' 帳票・データ出力
'   受注一覧、売上集計、テキスト出力
'==============================================================================

Private Const REPORT_ORDER_LIST As String = "受注一覧"
Private Const CSV_SEPARATOR As String = ","
Private Const QUOTE As String = """"     ' ダブルクォート 1 文字

Public Enum OutputKind
    okPreview = 0
    okPrint = 1
    okPdf = 2
    okCsv = 3
End Enum

' 集計の 1 行
Private Type SummaryRow
    Key As String
    Caption As String
    Count As Long
    Amount As Currency
End Type

Private m_Rows() As SummaryRow
Private m_RowCount As Long

'------------------------------------------------------------------------------
' 受注一覧を出力する
'------------------------------------------------------------------------------
Public Sub OutputOrderList(ByVal fromDate As Date, ByVal toDate As Date, _
                           Optional ByVal kind As OutputKind = okPreview, _
                           Optional ByVal customerCode As String = "")
    Dim where As String
    Dim pdfPath As String

    On Error GoTo ErrHandler
    where = "受注日 Between " & SqlDate(fromDate) & " And " & SqlDate(toDate)
    If Len(customerCode) > 0 Then where = where & " And 得意先コード = " & SqlText(customerCode)

    Select Case kind
        Case okPreview
            DoCmd.OpenReport REPORT_ORDER_LIST, acViewPreview, , where
        Case okPrint
            DoCmd.OpenReport REPORT_ORDER_LIST, acViewNormal, , where
        Case okPdf
            pdfPath = CurrentProject.Path & "\受注一覧_" & Format$(fromDate, "yyyymmdd") & "-" & _
                      Format$(toDate, "yyyymmdd") & ".pdf"
            DoCmd.OpenReport REPORT_ORDER_LIST, acViewPreview, , where, acHidden
            DoCmd.OutputTo acOutputReport, REPORT_ORDER_LIST, acFormatPDF, pdfPath, False
            DoCmd.Close acReport, REPORT_ORDER_LIST, acSaveNo
            ShowMessage "PDF を出力しました。|" & pdfPath
        Case okCsv
            ExportOrdersCsv where, CurrentProject.Path & "\受注一覧.csv"
    End Select
    Exit Sub

ErrHandler:
    Select Case Err.Number
        Case 2501
            ' 印刷の取り消し（データがないときの Cancel を含む）
            Resume Next
        Case 2212, 2213
            ShowMessage "プリンターに出力できません。|" & Err.Description, mkWarning
        Case Else
            ShowMessage "受注一覧の出力でエラーが発生しました。|" & Err.Description, mkError
    End Select
End Sub

'------------------------------------------------------------------------------
' 受注を CSV に出力する。項目に , や " が含まれていても崩れない
'------------------------------------------------------------------------------
Public Function ExportOrdersCsv(ByVal where As String, ByVal path As String) As Long
    Dim rs As DAO.Recordset
    Dim fld As DAO.Field
    Dim fileNo As Integer
    Dim text As String
    Dim count As Long

    On Error GoTo ErrHandler
    Set rs = CurrentDb.OpenRecordset("SELECT * FROM Q_受注一覧 WHERE " & where, dbOpenSnapshot)
    fileNo = FreeFile
    Open path For Output As #fileNo

    ' 見出し行
    text = ""
    For Each fld In rs.Fields
        If Len(text) > 0 Then text = text & CSV_SEPARATOR
        text = text & QUOTE & fld.Name & QUOTE
    Next fld
    Print #fileNo, text

    Do Until rs.EOF
        text = ""
        For Each fld In rs.Fields
            If Len(text) > 0 Then text = text & CSV_SEPARATOR
            Select Case fld.Type
                Case dbText, dbMemo
                    text = text & CsvField(fld.Value)
                Case dbDate
                    If Not IsNull(fld.Value) Then text = text & Format$(fld.Value, "yyyy/mm/dd")
                Case dbBoolean
                    text = text & IIf(fld.Value, "1", "0")
                Case Else
                    text = text & NullTo(fld.Value)
            End Select
        Next fld
        Print #fileNo, text
        count = count + 1
        rs.MoveNext
    Loop

    Close #fileNo
    rs.Close
    ExportOrdersCsv = count
    Exit Function

ErrHandler:
    If fileNo <> 0 Then Close #fileNo
    Err.Raise Err.Number, "ExportOrdersCsv", Err.Description
End Function

'------------------------------------------------------------------------------
' 得意先別・月別の集計表を作る
'------------------------------------------------------------------------------
Public Function BuildSummary(ByVal fiscalYear As Integer, Optional ByVal byItem As Boolean = False) As Long
    Dim rs As DAO.Recordset
    Dim sql As String
    Dim groupField As String, captionField As String

    If byItem Then
        groupField = "D.品番": captionField = "M.品名"
        sql = "SELECT " & groupField & " AS キー, First(" & captionField & ") AS 見出し, " & _
              "Count(*) AS 件数, Sum(D.金額) AS 金額 " & _
              "FROM (T_受注 AS H INNER JOIN T_受注明細 AS D ON H.受注番号 = D.受注番号) " & _
              "INNER JOIN M_商品 AS M ON D.品番 = M.品番 "
    Else
        groupField = "H.得意先コード": captionField = "C.得意先名"
        sql = "SELECT " & groupField & " AS キー, First(" & captionField & ") AS 見出し, " & _
              "Count(*) AS 件数, Sum(D.金額) AS 金額 " & _
              "FROM (T_受注 AS H INNER JOIN T_受注明細 AS D ON H.受注番号 = D.受注番号) " & _
              "INNER JOIN M_得意先 AS C ON H.得意先コード = C.得意先コード "
    End If
    sql = sql & "WHERE H.受注日 Between " & SqlDate(DateSerial(fiscalYear, 4, 1)) & _
                " And " & SqlDate(DateSerial(fiscalYear + 1, 3, 31)) & _
                " AND H.状態 <> " & ORDER_STATUS_CANCELED & _
                " GROUP BY " & groupField & " ORDER BY Sum(D.金額) DESC"

    m_RowCount = 0
    Erase m_Rows
    Set rs = CurrentDb.OpenRecordset(sql, dbOpenSnapshot)
    Do While Not rs.EOF
        m_RowCount = m_RowCount + 1
        ReDim Preserve m_Rows(1 To m_RowCount)
        With m_Rows(m_RowCount)
            .Key = rs!キー
            .Caption = NullTo(rs!見出し, "(名称なし)")
            .Count = rs!件数
            .Amount = NullTo(rs!金額, 0)
        End With
        rs.MoveNext
    Loop
    rs.Close
    BuildSummary = m_RowCount
End Function

' 集計表をテキストで返す（上位 n 件、残りは「その他」）
Public Function SummaryText(Optional ByVal topN As Long = 10) As String
    Dim i As Long
    Dim text As String
    Dim otherCount As Long, otherAmount As Currency

    For i = 1 To m_RowCount
        If i <= topN Then
            With m_Rows(i)
                text = text & PadRightB(.Caption, 30) & Right$(Space$(6) & .Count, 6) & _
                       Right$(Space$(14) & Format$(.Amount, "#,##0"), 14) & vbCrLf
            End With
        Else
            otherCount = otherCount + m_Rows(i).Count
            otherAmount = otherAmount + m_Rows(i).Amount
        End If
    Next i
    If m_RowCount > topN Then
        text = text & PadRightB("その他（" & (m_RowCount - topN) & " 件）", 30) & _
               Right$(Space$(6) & otherCount, 6) & Right$(Space$(14) & Format$(otherAmount, "#,##0"), 14) & vbCrLf
    End If
    SummaryText = text
End Function

'------------------------------------------------------------------------------
' IPrintable を実装したものをテキストファイルに出す
'------------------------------------------------------------------------------
Public Function PrintToFile(ByVal target As IPrintable, ByVal path As String, _
                            Optional ByVal widthBytes As Integer = 80) As Boolean
    Dim fileNo As Integer
    Dim item As Variant

    If Not target.BeforePrint() Then Exit Function
    fileNo = FreeFile
    Open path For Output As #fileNo
    Print #fileNo, target.Title
    Print #fileNo,
    For Each item In target.PrintLines(widthBytes)
        Print #fileNo, item
    Next item
    Close #fileNo
    PrintToFile = True
End Function

'------------------------------------------------------------------------------
' 商品分類の木を文字で描く（分類は親子関係を持つ）。再帰
'------------------------------------------------------------------------------
Public Function CategoryTree(Optional ByVal parentCode As String = "", Optional ByVal indent As Integer = 0) As String
    Dim rs As DAO.Recordset
    Dim text As String

    Set rs = CurrentDb.OpenRecordset("SELECT 分類コード, 分類名 FROM M_商品分類 WHERE " & _
        IIf(Len(parentCode) = 0, "親分類コード Is Null", "親分類コード = " & SqlText(parentCode)) & _
        " ORDER BY 表示順", dbOpenSnapshot)
    Do Until rs.EOF
        text = text & String$(indent * 2, " ") & "├ " & rs!分類名 & vbCrLf
        text = text & CategoryTree(rs!分類コード, indent + 1)
        rs.MoveNext
    Loop
    rs.Close
    CategoryTree = text
End Function

' 帳票の余白を設定する（mm 単位を twips にする）
Public Sub SetReportMargins(ByVal rpt As Report, Optional ByVal topMm As Single = 10, _
                            Optional ByVal leftMm As Single = 10, Optional ByVal rightMm As Single = 10, _
                            Optional ByVal bottomMm As Single = 10)
    Const TWIPS_PER_MM As Single = 56.7
    With rpt
        With .Printer
            .TopMargin = topMm * TWIPS_PER_MM
            .LeftMargin = leftMm * TWIPS_PER_MM
            .RightMargin = rightMm * TWIPS_PER_MM
            .BottomMargin = bottomMm * TWIPS_PER_MM
            .Orientation = acPRORLandscape
        End With
        .Caption = .Caption & "（横）"
    End With
End Sub

' 前年同月比を文字にする（例: "+12.5%"、前年なしは "---"）
Public Function RatioText(ByVal thisYear As Currency, ByVal lastYear As Currency) As String
    Dim r As Double
    If lastYear = 0 Then
        RatioText = "---"
        Exit Function
    End If
    r = (thisYear - lastYear) / lastYear * 100
    RatioText = IIf(r >= 0, "+", "") & Format$(r, "0.0") & "%"
End Function

' 使わなくなった旧帳票の出力（参照されていない）
Private Sub OutputOldList()
    Rem 旧帳票は 2020 年度で廃止
    DoCmd.OpenReport "受注一覧_旧", acViewPreview
End Sub

' ---- ここまで（帳票を追加するときは上に書くこと） ----

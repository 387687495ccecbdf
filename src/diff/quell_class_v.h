// QuellClassV: the diff class whose array arguments and results are Variants.
#pragma once

#include "diff/quell_interface.h"
#include "platform/com/com_object.h"

namespace QuellVb6 {

class QuellClassV final : public com::ComObject, public _QuellClassV {
 public:
  explicit QuellClassV(com::ServerModule* module = nullptr) : com::ComObject(module) {}

  QUuid classId() const override { return CLSID_QuellClassV; }
  QString className() const override { return QStringLiteral("QuellClassV"); }
  const com::TypeInfo& dispatchInterface() const override;
  void* QueryInterface(const QUuid& iid) override;

  QVariant Quell(const QString& strData0, const QString& strData1, bool blnNoSp = false, int p1 = 5, int p2 = 0,
                 int p3 = 1, const QString& file0 = QStringLiteral("file0PATH"),
                 const QString& file1 = QStringLiteral("file1PATH")) override;
  QString GetCodeName(const QVariant& bytCode, bool blnBin = false) override;
  QString UNICODE_To_VbUnicode(const QVariant& bytCode) override;  // decodes UTF-16 bytes into text
  // Encodes the text as UTF-16 (BOMflag: with a byte-order mark).
  QVariant VbUnicode_To_UNICODE(const QString& strUni, bool BOMflag = false) override;
  QString SJIS_To_VbUnicode(const QVariant& bytCode) override;  // decodes Shift JIS bytes into text
  QVariant VbUnicode_To_SJIS(const QString& strUni) override;  // encodes the text as Shift JIS
  QString JIS_To_VbUnicode(const QVariant& bytCode) override;  // decodes JIS (ISO-2022-JP) bytes into text
  QVariant VbUnicode_To_JIS(const QString& strUni) override;  // encodes the text as JIS (ISO-2022-JP)
  QString EUC_To_VbUnicode(const QVariant& bytCode) override;  // decodes EUC-JP bytes into text
  QVariant VbUnicode_To_EUC(const QString& strUni) override;  // encodes the text as EUC-JP
  QString UTF7_To_VbUnicode(const QVariant& bytCode) override;  // decodes UTF-7 bytes into text
  QVariant VbUnicode_To_UTF7(const QString& strUni) override;  // encodes the text as UTF-7
  QString UTF8_To_VbUnicode(const QVariant& bytCode) override;  // decodes UTF-8 bytes into text
  // Encodes the text as UTF-8 (BOMflag: with a byte-order mark).
  QVariant VbUnicode_To_UTF8(const QString& strUni, bool BOMflag = false) override;
  QVariant CutBOM(const QVariant& bytCode, const QVariant& BOM) override;
  QVariant AddBOM(const QVariant& bytCode, const QVariant& BOM) override;

  // The bytes a Variant argument stands for: a byte array as it is, a string as its UTF-16LE code units; raises
  // vb::Error 13 for anything else.
  static QByteArray BytesOf(const QVariant& v, const char* parameter);

 protected:
  QVariant InvokeMethod(int dispId, const QList<QVariant*>& args) override;
};

}  // namespace QuellVb6

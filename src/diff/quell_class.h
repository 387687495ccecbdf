// QuellClass: the diff class with typed arrays; QuellClassV in quell_class_v.h passes the arrays as Variants.
#pragma once

#include "diff/quell_interface.h"
#include "platform/com/com_object.h"

namespace QuellVb6 {

class QuellClass final : public com::ComObject, public _QuellClass {
 public:
  explicit QuellClass(com::ServerModule* module = nullptr) : com::ComObject(module) {}

  QUuid classId() const override { return CLSID_QuellClass; }
  QString className() const override { return QStringLiteral("QuellClass"); }
  const com::TypeInfo& dispatchInterface() const override;
  void* QueryInterface(const QUuid& iid) override;

  com::StringArray2D Quell(const QString& strData0, const QString& strData1, bool blnNoSp = false, int p1 = 5,
                           int p2 = 0, int p3 = 1, const QString& file0 = QStringLiteral("file0PATH"),
                           const QString& file1 = QStringLiteral("file1PATH")) override;
  QString GetCodeName(const QByteArray& bytCode, bool blnBin = false) override;
  QString UNICODE_To_VbUnicode(const QByteArray& bytCode) override;  // decodes UTF-16 bytes into text
  // Encodes the text as UTF-16 (BOMflag: with a byte-order mark).
  QByteArray VbUnicode_To_UNICODE(const QString& strUni, bool BOMflag = false) override;
  QString SJIS_To_VbUnicode(const QByteArray& bytCode) override;  // decodes Shift JIS bytes into text
  QByteArray VbUnicode_To_SJIS(const QString& strUni) override;  // encodes the text as Shift JIS
  QString JIS_To_VbUnicode(const QByteArray& bytCode) override;  // decodes JIS (ISO-2022-JP) bytes into text
  QByteArray VbUnicode_To_JIS(const QString& strUni) override;  // encodes the text as JIS (ISO-2022-JP)
  QString EUC_To_VbUnicode(const QByteArray& bytCode) override;  // decodes EUC-JP bytes into text
  QByteArray VbUnicode_To_EUC(const QString& strUni) override;  // encodes the text as EUC-JP
  QString UTF7_To_VbUnicode(const QByteArray& bytCode) override;  // decodes UTF-7 bytes into text
  QByteArray VbUnicode_To_UTF7(const QString& strUni) override;  // encodes the text as UTF-7
  QString UTF8_To_VbUnicode(const QByteArray& bytCode) override;  // decodes UTF-8 bytes into text
  // Encodes the text as UTF-8 (BOMflag: with a byte-order mark).
  QByteArray VbUnicode_To_UTF8(const QString& strUni, bool BOMflag = false) override;
  QByteArray CutBOM(const QByteArray& bytCode, const QByteArray& BOM) override;
  QByteArray AddBOM(const QByteArray& bytCode, const QByteArray& BOM) override;

 protected:
  QVariant InvokeMethod(int dispId, const QList<QVariant*>& args) override;
};

}  // namespace QuellVb6

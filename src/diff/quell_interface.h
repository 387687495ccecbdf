// The published interface of the line-diff library QuellVb6: its fixed identifiers and the two default interfaces
// for early binding. Declarations only, so a client can include it without linking the library; objects are
// created through the class registry (com::CreateObject) and the interface is taken with ComObject::query<>().
#pragma once

#include "platform/com/com_types.h"

#include <QByteArray>
#include <QString>
#include <QUuid>
#include <QVariant>

namespace QuellVb6 {

// Identifier of the type library.
inline constexpr QUuid LIBID_QuellVb6{0xE5C2FB66, 0x4E3B, 0x4143, 0xA9, 0x97, 0x63, 0x13, 0xC2, 0xD2, 0xEC, 0xA0};
// Class identifier of QuellClass (byte arrays).
inline constexpr QUuid CLSID_QuellClass{0x5D75EA8E, 0xB4B5, 0x4FA8, 0xA5, 0xFB, 0xCA, 0x12, 0x50, 0x57, 0xCA, 0x48};
// Interface identifier of _QuellClass.
inline constexpr QUuid IID__QuellClass{0xEB333329, 0x569D, 0x4E48, 0xBB, 0x73, 0xCC, 0x79, 0x5A, 0x01, 0x75, 0x6E};
// Class identifier of QuellClassV (Variants).
inline constexpr QUuid CLSID_QuellClassV{0x554626DB, 0xF13D, 0x4595, 0xB6, 0x29, 0x87, 0x5A, 0xAF, 0xD5, 0x4C, 0x36};
// Interface identifier of _QuellClassV.
inline constexpr QUuid IID__QuellClassV{0x5E5B1CC6, 0x4EF8, 0x4FEF, 0xB9, 0x89, 0x56, 0xFD, 0xD2, 0x37, 0xE9, 0x85};

inline constexpr char kProgIdQuellClass[] = "QuellVb6.QuellClass";
inline constexpr char kProgIdQuellClassV[] = "QuellVb6.QuellClassV";

// Dispatch identifiers: the slots, in order.
enum DispId : int {
  DISPID_Quell = 1,
  DISPID_GetCodeName,
  DISPID_UNICODE_To_VbUnicode,
  DISPID_VbUnicode_To_UNICODE,
  DISPID_SJIS_To_VbUnicode,
  DISPID_VbUnicode_To_SJIS,
  DISPID_JIS_To_VbUnicode,
  DISPID_VbUnicode_To_JIS,
  DISPID_EUC_To_VbUnicode,
  DISPID_VbUnicode_To_EUC,
  DISPID_UTF7_To_VbUnicode,
  DISPID_VbUnicode_To_UTF7,
  DISPID_UTF8_To_VbUnicode,
  DISPID_VbUnicode_To_UTF8,
  DISPID_CutBOM,
  DISPID_AddBOM,
};

// Byte data and the diff table as typed arrays. Errors are raised as vb::Error.
class _QuellClass {
 public:
  static constexpr QUuid IID = IID__QuellClass;

  // The diff table [column 0..4][row 0..n]; UBound(2) is n.
  virtual com::StringArray2D Quell(const QString& strData0, const QString& strData1, bool blnNoSp = false,
                                   int p1 = 5, int p2 = 0, int p3 = 1,
                                   const QString& file0 = QStringLiteral("file0PATH"),
                                   const QString& file1 = QStringLiteral("file1PATH")) = 0;
  virtual QString GetCodeName(const QByteArray& bytCode, bool blnBin = false) = 0;
  virtual QString UNICODE_To_VbUnicode(const QByteArray& bytCode) = 0;  // decodes UTF-16 bytes into text
  // Encodes the text as UTF-16 (BOMflag: with a byte-order mark).
  virtual QByteArray VbUnicode_To_UNICODE(const QString& strUni, bool BOMflag = false) = 0;
  virtual QString SJIS_To_VbUnicode(const QByteArray& bytCode) = 0;  // decodes Shift JIS bytes into text
  virtual QByteArray VbUnicode_To_SJIS(const QString& strUni) = 0;  // encodes the text as Shift JIS
  virtual QString JIS_To_VbUnicode(const QByteArray& bytCode) = 0;  // decodes JIS (ISO-2022-JP) bytes into text
  virtual QByteArray VbUnicode_To_JIS(const QString& strUni) = 0;  // encodes the text as JIS (ISO-2022-JP)
  virtual QString EUC_To_VbUnicode(const QByteArray& bytCode) = 0;  // decodes EUC-JP bytes into text
  virtual QByteArray VbUnicode_To_EUC(const QString& strUni) = 0;  // encodes the text as EUC-JP
  virtual QString UTF7_To_VbUnicode(const QByteArray& bytCode) = 0;  // decodes UTF-7 bytes into text
  virtual QByteArray VbUnicode_To_UTF7(const QString& strUni) = 0;  // encodes the text as UTF-7
  virtual QString UTF8_To_VbUnicode(const QByteArray& bytCode) = 0;  // decodes UTF-8 bytes into text
  // Encodes the text as UTF-8 (BOMflag: with a byte-order mark).
  virtual QByteArray VbUnicode_To_UTF8(const QString& strUni, bool BOMflag = false) = 0;
  virtual QByteArray CutBOM(const QByteArray& bytCode, const QByteArray& BOM) = 0;
  virtual QByteArray AddBOM(const QByteArray& bytCode, const QByteArray& BOM) = 0;

 protected:
  ~_QuellClass() = default;
};

// Every array passed as a Variant: byte arguments hold a QByteArray (or a QString, taken as its UTF-16LE bytes);
// Quell returns a com::VariantArray2D of string Variants; the byte results hold QByteArrays.
class _QuellClassV {
 public:
  static constexpr QUuid IID = IID__QuellClassV;

  virtual QVariant Quell(const QString& strData0, const QString& strData1, bool blnNoSp = false, int p1 = 5,
                         int p2 = 0, int p3 = 1, const QString& file0 = QStringLiteral("file0PATH"),
                         const QString& file1 = QStringLiteral("file1PATH")) = 0;
  virtual QString GetCodeName(const QVariant& bytCode, bool blnBin = false) = 0;
  virtual QString UNICODE_To_VbUnicode(const QVariant& bytCode) = 0;  // decodes UTF-16 bytes into text
  // Without BOMflag the result is strUni itself as a string Variant.
  // Encodes the text as UTF-16 (BOMflag: with a byte-order mark).
  virtual QVariant VbUnicode_To_UNICODE(const QString& strUni, bool BOMflag = false) = 0;
  virtual QString SJIS_To_VbUnicode(const QVariant& bytCode) = 0;  // decodes Shift JIS bytes into text
  virtual QVariant VbUnicode_To_SJIS(const QString& strUni) = 0;  // encodes the text as Shift JIS
  virtual QString JIS_To_VbUnicode(const QVariant& bytCode) = 0;  // decodes JIS (ISO-2022-JP) bytes into text
  virtual QVariant VbUnicode_To_JIS(const QString& strUni) = 0;  // encodes the text as JIS (ISO-2022-JP)
  virtual QString EUC_To_VbUnicode(const QVariant& bytCode) = 0;  // decodes EUC-JP bytes into text
  virtual QVariant VbUnicode_To_EUC(const QString& strUni) = 0;  // encodes the text as EUC-JP
  virtual QString UTF7_To_VbUnicode(const QVariant& bytCode) = 0;  // decodes UTF-7 bytes into text
  virtual QVariant VbUnicode_To_UTF7(const QString& strUni) = 0;  // encodes the text as UTF-7
  virtual QString UTF8_To_VbUnicode(const QVariant& bytCode) = 0;  // decodes UTF-8 bytes into text
  // Encodes the text as UTF-8 (BOMflag: with a byte-order mark).
  virtual QVariant VbUnicode_To_UTF8(const QString& strUni, bool BOMflag = false) = 0;
  virtual QVariant CutBOM(const QVariant& bytCode, const QVariant& BOM) = 0;
  virtual QVariant AddBOM(const QVariant& bytCode, const QVariant& BOM) = 0;

 protected:
  ~_QuellClassV() = default;
};

}  // namespace QuellVb6

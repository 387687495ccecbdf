/*
 * Builds the exception that carries a run-time error number with its texts. The description is
 * kept twice, as a QString and as the UTF-8 bytes what() points into, so both are set together.
 */
#include "platform/scripting/vb_error.h"

namespace vb {

Error::Error(int number, QString description, QString source)
    : number_(number), description_(description.isEmpty() ? standardDescription(number) : std::move(description)),
      source_(std::move(source)) {
  // Taken from the member, since the parameter may have been moved from by now.
  what_ = description_.toUtf8();
}

// An empty text stays empty here; only the constructor falls back to the standard one.
void Error::setDescription(const QString& d) {
  description_ = d;
  what_ = d.toUtf8();
}

QString Error::standardDescription(int number) {
  switch (number) {
    case 5: return QStringLiteral("プロシージャの呼び出し、または引数が不正です。");
    case 6: return QStringLiteral("オーバーフローしました。");
    case 7: return QStringLiteral("メモリが不足しています。");
    case 9: return QStringLiteral("インデックスが有効範囲にありません。");
    case 13: return QStringLiteral("型が一致しません。");
    case 52: return QStringLiteral("ファイル名または番号が不正です。");
    case 53: return QStringLiteral("ファイルが見つかりません。");
    case 54: return QStringLiteral("ファイル モードが不正です。");
    case 55: return QStringLiteral("ファイルは既に開かれています。");
    case 57: return QStringLiteral("デバイス I/O エラーです。");
    case 58: return QStringLiteral("既に同名のファイルが存在しています。");
    case 61: return QStringLiteral("ディスクの空き領域が足りません。");
    case 62: return QStringLiteral("ファイルにこれ以上データがありません。");
    case 70: return QStringLiteral("書き込みできません。");
    case 75: return QStringLiteral("パス名が無効です。");
    case 76: return QStringLiteral("パスが見つかりません。");
    case 91: return QStringLiteral("オブジェクト変数または With ブロック変数が設定されていません。");
    case 93: return QStringLiteral("パターン文字列が不正です。");
    case 457: return QStringLiteral("このキーは既にこのコレクションの要素に割り当てられています。");
    case 5017: return QStringLiteral("正規表現の構文エラーです。");
    case 32811: return QStringLiteral("要素が見つかりません。");
    // 9999 has no case, so an Error raised with it and no description has an empty what().
    default: return {};
  }
}

}  // namespace vb

#include "features/search/src_kinds.h"

namespace Src_Knd {

QList<KindRow> Src_Knd_Rows(bool pattern, bool developer, bool vb6) {
  const QString sep = QStringLiteral(" ‥");
  QList<KindRow> r;
  auto add = [&](const char* caption, int kind) { r.append(KindRow{QString::fromUtf8(caption), kind}); };
  add(" 文字列", 0);
  if (pattern) add(" パターン文字列", -1);
  r.append({sep, kSeparator});
  add(" 修飾対象文", 2);
  add(" コメント文", 5);
  r.append({sep, kSeparator});
  add(" プロシージャ呼出文", 13);
  add(" プロシージャ参照文", 18);
  r.append({sep, kSeparator});
  add(vb6 ? " フォーム制御文" : " フォーム・レポート制御文", 6);
  r.append({sep, kSeparator});
  add(" グローバル変数使用文", 14);
  add(" モジュール変数使用文", 15);
  add(" ローカル変数使用文", 16);
  r.append({sep, kSeparator});
  add(" 変数定義文", 3);
  add(" 定数定義文", 4);
  r.append({sep, kSeparator});
  add(" 未使用変数定義文", 7);
  add(" 未使用定数定義文", 10);
  add(" 代入のみの変数定義文", 19);
  r.append({sep, kSeparator});
  add(" 未使用引数", 21);
  add(" 参照渡し引数への代入文", 20);
  r.append({sep, kSeparator});
  add(" 複数変数定義文", 11);
  add(" 複数定数定義文", 12);
  r.append({sep, kSeparator});
  add(" 構造体定義文", 9);
  add(" 列挙型定義文", 17);
  r.append({sep, kSeparator});
  add(" 未使用構造体定義文", 22);
  add(" 未使用列挙型定義文", 23);
  r.append({sep, kSeparator});
  add(" API定義文", 24);
  add(" 未使用API定義文", 25);
  r.append({sep, kSeparator});
  add(" ディレクティブ", 8);
  if (developer) {
    r.append({sep, kSeparator});
    add(" 不整合の例外処理呼出文", 71);
  }
  return r;
}

int Src_Ref_Idx(const QList<KindRow>& rows) {
  for (int i = 0; i < rows.size(); ++i)
    if (rows[i].kind == 18) return i;
  return -1;
}

bool Src_Knd_Mdl(int kind) {
  return kind == 9 || kind == 17 || kind == 22 || kind == 23 || kind == 24 || kind == 25;
}

KindOptions Src_Knd_Opt(int kind) {
  KindOptions o;
  if (kind == kSeparator || kind == 18) return o;
  o.scopeOthers = true;
  o.scopeProcedure = !Src_Knd_Mdl(kind);
  if (kind == 0 || kind == 1) {
    o.matchOption = o.condition = o.comparison = o.namesAndComments = o.commentedOut = true;
    o.constants = kind == 1;
  } else if (kind == -1) {
    o.comparison = o.namesAndComments = o.commentedOut = true;
  } else if (kind == 5) {
    o.commentedOut = true;
  }
  return o;
}

}  // namespace Src_Knd

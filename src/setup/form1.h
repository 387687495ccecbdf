// The launcher's confirmation window: names the product the package installs and the host program it needs, and
// asks to go on ("セットアップ") or to stop ("キャンセル", Esc or the close box).
#pragma once

#include <QDialog>

#include <optional>

class QLabel;
class QPushButton;

class Form1 : public QDialog {
  Q_OBJECT
 public:
  explicit Form1(QWidget* parent = nullptr);

  void FBt_Setup_Click(int index);  // 0 installs, others cancel

  QLabel* FLb_Title = nullptr;
  QLabel* FLb_Guide = nullptr;
  QLabel* Label1 = nullptr;
  QLabel* FLb_FntNm = nullptr;
  QPushButton* FBt_Setup[2] = {nullptr, nullptr};

  // The font the texts are laid out in: "Meiryo UI" where it is installed, else "MS UI Gothic".
  QString fontName() const { return fontName_; }

  // The edition texts of a package name: the product and requirement texts of the first marker it contains
  // (upper and lower case distinguished), or nothing.
  struct EditionTexts {
    QString product;
    QString requirement;
  };
  // The product name and requirement text of the edition a package name holds.
  static std::optional<EditionTexts> Edition_Texts(const QString& packageName);

 public slots:
  void reject() override;  // Esc and the close box count as "キャンセル"

 private:
  void Form_Load();
  QString fontName_;
};

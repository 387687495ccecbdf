// The launcher's confirmation window: names the product the package installs and the host program it needs, and
// asks to go on ("セットアップ") or to stop ("キャンセル", Esc or the close box).
#pragma once

#include <QDialog>

#include <optional>

class QFrame;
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

 protected:
  bool event(QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void Form_Load();
  // The window's size is its outer size: once the window system has framed the window, the client shrinks by the
  // frame, and the window is centred on the screen with its frame.
  void fitIntoFrame();
  void centre();
  void layOut();  // the title and the panel span the client; the button row keeps its place above its bottom edge
  QString fontName_;
  QFrame* picture4 = nullptr;
  QFrame* picture2 = nullptr;
  QFrame* picture3 = nullptr;
  bool fitPending_ = false;
};

// The status bar (panels) and the toolbar (keyed buttons with separators and image keys); both lay out and paint
// themselves so that panel and button positions are known in twips without a screen.
#pragma once

#include "platform/forms/control.h"
#include "platform/forms/item_list.h"

class QPainter;

namespace vb::forms {

class ImageList;
class StatusBar;
class Toolbar;

class Panel {
 public:
  QString Text() const { return text_; }
  void setText(const QString& t);
  const QString& Key() const { return key_; }
  const QString& Tag() const { return tag_; }
  void setTag(const QString& t) { tag_ = t; }
  int Index() const { return index_; }
  bool Visible() const { return visible_; }
  void setVisible(bool v);
  int AutoSize() const { return autoSize_; }  // 0 none, 1 spring (takes the rest), 2 contents
  void setAutoSize(int v);
  int MinWidth() const { return minWidth_; }  // twips
  void setMinWidth(int twips);
  int Width() const;  // twips, as laid out
  void setWidth(int twips);
  int Left() const;   // twips from the bar's left edge
  int Alignment() const { return alignment_; }  // 0 left, 1 centre, 2 right
  void setAlignment(int v);
  int Bevel() const { return bevel_; }  // 0 none, 1 inset, 2 raised
  void setBevel(int v);
  // Room at the panel's left end (twips from its left edge) kept for a picture laid over the bar there: the text's
  // first visible character starts past it, and a panel sized to its text grows by what that moves the text.
  int PictureRoom() const { return pictureRoom_; }
  void setPictureRoom(int twips);

 private:
  friend class PanelCollection;
  friend class StatusBar;
  explicit Panel(StatusBar& b) : b_(b) {}
  StatusBar& b_;
  QString text_, key_, tag_;
  int index_ = 1;
  bool visible_ = true;
  int autoSize_ = 0;
  int minWidth_ = 1440;
  int width_ = 1440;
  int alignment_ = 0;
  int bevel_ = 1;
  int pictureRoom_ = 0;  // twips
  int left_ = 0;    // pixels, from the last layout
  int actual_ = 0;  // pixels
};

class PanelCollection : public ControlItems<Panel, FoldedCaseKeys> {
 public:
  Panel& Add(std::optional<int> index = {}, const QString& key = {}, const QString& text = {});
  void Remove(int index);
  void Clear();

 private:
  friend class StatusBar;
  explicit PanelCollection(StatusBar& b) : b_(b) {}
  StatusBar& b_;
};

class StatusBar : public Control {
  Q_OBJECT
 public:
  StatusBar(Form& form, const QString& name, Control* container = nullptr);
  QString TypeName() const override { return QStringLiteral("StatusBar"); }
  PanelCollection& Panels() { return panels_; }
  // Lays the panels out again (after text or size changes) and repaints.
  void Refresh() override;
  void layoutPanels();
  void paint(QPainter& p);

 protected:
  // CCM_SETBKCOLOR: lParam the COLORREF, answers the previous colour.
  std::optional<qintptr> answerMessage(quint32 msg, qintptr wParam, qintptr lParam) override;

 private:
  friend class Panel;
  PanelCollection panels_{*this};
};

class ToolButton {
 public:
  const QString& Key() const { return key_; }
  const QString& Tag() const { return tag_; }
  void setTag(const QString& t) { tag_ = t; }
  int Index() const { return index_; }
  QString Caption() const { return caption_; }
  void setCaption(const QString& c);
  QString ToolTipText() const { return toolTip_; }
  void setToolTipText(const QString& t) { toolTip_ = t; }
  // 0 default, 1 check, 2 button group, 3 separator, 4 placeholder, 5 drop-down.
  int Style() const { return style_; }
  void setStyle(int s);
  bool Visible() const { return visible_; }
  void setVisible(bool v);
  bool Enabled() const { return enabled_; }
  void setEnabled(bool v);
  int Value() const { return value_; }  // 1 pressed (check and group buttons)
  void setValue(int v);
  // The image list key (or 1-based number as text) of the face.
  QString Image() const { return image_; }
  void setImage(const QString& key);
  int Left() const;   // twips, as laid out
  int Width() const;  // twips
  void setWidth(int twips);  // placeholders only

 private:
  friend class ButtonCollection;
  friend class Toolbar;
  explicit ToolButton(Toolbar& t) : t_(t) {}
  Toolbar& t_;
  QString key_, tag_, caption_, toolTip_, image_;
  int index_ = 1;
  int style_ = 0;
  bool visible_ = true;
  bool enabled_ = true;
  int value_ = 0;
  int placeholderWidth_ = 0;  // pixels
  QRect rect_;
};

class ButtonCollection : public ControlItems<ToolButton, FoldedCaseKeys> {
 public:
  ToolButton& Add(std::optional<int> index = {}, const QString& key = {}, const QString& caption = {},
                  int style = 0, const QString& image = {});
  void Remove(int index);
  void Clear();

 private:
  friend class Toolbar;
  friend class ToolButton;
  explicit ButtonCollection(Toolbar& t) : t_(t) {}
  Toolbar& t_;
};

class Toolbar : public Control {
  Q_OBJECT
 public:
  Toolbar(Form& form, const QString& name, Control* container = nullptr);
  QString TypeName() const override { return QStringLiteral("Toolbar"); }
  ButtonCollection& Buttons() { return buttons_; }
  vb::forms::ImageList* ImageList() const;
  void setImageList(vb::forms::ImageList* l);
  int ButtonWidth() const { return toTwips(buttonWidth_); }
  void setButtonWidth(int twips);
  int ButtonHeight() const { return toTwips(buttonHeight_); }
  void setButtonHeight(int twips);
  void Refresh() override;
  // The inner window that draws the buttons (its class name is "msvb_lib_toolbar").
  QWidget* innerWindow() const { return inner_; }
  ToolButton* buttonAt(const QPoint& pixel) const;
  // A painter for buttons: return true when it painted the button itself.
  using ButtonPainter = std::function<bool(QPainter&, const QRect&, ToolButton&, bool hot, bool pressed)>;
  void setButtonPainter(ButtonPainter p);
  // A click on the button, as the user's (fires ButtonClick when the button is enabled and visible).
  void click(ToolButton& b);
  void layoutButtons();
  void paint(QPainter& p);

  Event<ToolButton&> ButtonClick;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void registerInnerWindows() const override;

 private:
  friend class ToolButton;
  friend class ButtonCollection;
  ButtonCollection buttons_{*this};
  QPointer<vb::forms::ImageList> images_;
  QWidget* inner_;
  ButtonPainter painter_;
  int buttonWidth_ = 23;
  int buttonHeight_ = 22;
  ToolButton* hot_ = nullptr;
  ToolButton* pressed_ = nullptr;
};

}  // namespace vb::forms

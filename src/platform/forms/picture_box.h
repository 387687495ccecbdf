// The picture box: a container whose surface keeps what is drawn on it (pixels, pictures) and shows a picture.
#pragma once

#include "platform/forms/control.h"

#include <QImage>

namespace vb::forms {

class PictureBox : public Control {
  Q_OBJECT
 public:
  PictureBox(Form& form, const QString& name, Control* container = nullptr);
  QString TypeName() const override { return QStringLiteral("VB.PictureBox"); }

  // The picture shown under the drawing; with AutoSize the box takes the picture's size.
  const QImage& Picture() const { return picture_; }
  void setPicture(const QImage& p);
  // The surface: the picture with everything drawn on it (what the run time's Image gives).
  QImage Image() const;
  bool AutoRedraw() const { return autoRedraw_; }
  void setAutoRedraw(bool v) { autoRedraw_ = v; }
  bool AutoSize() const { return autoSize_; }
  void setAutoSize(bool v);
  int BorderStyle() const { return borderStyle_; }
  void setBorderStyle(int v);
  int Appearance() const { return appearance_; }  // 0 flat, 1 3-D
  void setAppearance(int v);
  // 0 default, 7 north-south, 9 west-east ...
  int MousePointer() const { return mousePointer_; }
  void setMousePointer(int v);
  int ScaleWidth() const { return toTwips(clientSize().width()); }
  int ScaleHeight() const { return toTwips(clientSize().height()); }
  void setBackColor(qint64 c) override;

  // Pixels of the surface in pixel coordinates (the device-context calls); -1 outside the surface.
  qint64 GetPixel(int x, int y) const;
  void SetPixel(int x, int y, qint64 colour);
  // Point and PSet take twips.
  qint64 Point(double x, double y) const { return GetPixel(toPixels(x), toPixels(y)); }
  void PSet(double x, double y, qint64 colour) { SetPixel(toPixels(x), toPixels(y), colour); }
  // Draws a picture at (x, y), stretched to (w, h) when given; twips.
  void PaintPicture(const QImage& picture, double x, double y, std::optional<double> w = {},
                    std::optional<double> h = {});
  // Clears the surface to the back colour and the picture.
  void Cls();
  // Direct access for drawing code of the platform layer.
  QImage& surface();
  void Refresh() override;
  void Move(int left, int top, std::optional<int> width = {}, std::optional<int> height = {}) override;
  // The controls the box holds are placed and measured from inside its border.
  QPoint clientOrigin() const override;

  Event<> Resize;
  Event<> Paint;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void copyTo(Control& e) const override;

 private:
  QSize clientSize() const;
  void fitSurface();
  void makeSurface() const;
  void sizeChanged();
  QSize lastSize_;
  QImage picture_;
  mutable QImage surface_;
  mutable bool fitted_ = false;  // surface_ has the box's size
  bool drawn_ = false;           // surface_ holds more than the back colour and the picture
  bool autoRedraw_ = false;
  bool autoSize_ = false;
  int borderStyle_ = 1;
  int appearance_ = 1;
  int mousePointer_ = 0;
};

// Cuts a widget placed in a bordered picture box off at the box's client area (nothing for any other parent).
void clipToClientArea(QWidget* child);

}  // namespace vb::forms

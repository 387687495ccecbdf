// The image list: pictures under keys and 1-based indexes, for list views, tree views and toolbars.
#pragma once

#include "platform/forms/control.h"
#include "platform/forms/item_list.h"

#include <QImage>

#include <optional>

namespace vb::forms {

class ListImage {
 public:
  const QString& Key() const { return key_; }
  const QString& Tag() const { return tag_; }
  void setTag(const QString& t) { tag_ = t; }
  int Index() const { return index_; }
  const QImage& Picture() const { return picture_; }

 private:
  friend class ListImageCollection;
  friend class ImageList;
  QString key_, tag_;
  QImage picture_;
  int index_ = 1;
  // The picture as drawn with a mask colour, made once for that colour (the picture never changes).
  mutable QImage masked_;
  mutable std::optional<QRgb> maskedFor_;
};

class ListImageCollection : public ControlItems<ListImage, LowerCaseKeys> {
 public:
  // A key in use raises 35602; a picture of another size than the list's first one is scaled to it.
  ListImage& Add(std::optional<int> index, const QString& key, const QImage& picture);
  const ListImage* find(const QString& key) const { return items_.find(key); }
  void Remove(int index);
  void Clear() { items_.clear(); }
};

class ImageList : public Control {
  Q_OBJECT
 public:
  ImageList(Form& form, const QString& name, Control* container = nullptr);
  QString TypeName() const override { return QStringLiteral("ImageList"); }
  ListImageCollection& ListImages() { return images_; }
  const ListImageCollection& ListImages() const { return images_; }
  int ImageWidth() const { return imageWidth_; }
  void setImageWidth(int px) { imageWidth_ = px; }
  int ImageHeight() const { return imageHeight_; }
  void setImageHeight(int px) { imageHeight_ = px; }
  qint64 MaskColor() const { return maskColor_; }
  void setMaskColor(qint64 c) { maskColor_ = c; }
  bool UseMaskColor() const { return useMaskColor_; }
  void setUseMaskColor(bool v) { useMaskColor_ = v; }
  // The picture as the controls draw it: with UseMaskColor, its pixels of MaskColor are transparent, so the
  // control's background shows through them.
  QImage Drawn(const ListImage& image) const;
  bool Visible() const override { return false; }
  void setVisible(bool) override {}

 private:
  ListImageCollection images_;
  int imageWidth_ = 16;
  int imageHeight_ = 16;
  qint64 maskColor_ = vbRGB(255, 255, 0);
  bool useMaskColor_ = true;
};

}  // namespace vb::forms

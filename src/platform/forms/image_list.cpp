/*
 * Keeps the pictures of an image list at one common size and hands them out with the mask colour
 * made transparent. Adding and removing renumber the pictures that moved, and drawing caches its
 * masked copy in the picture itself.
 */
#include "platform/forms/image_list.h"

namespace vb::forms {

ListImage& ListImageCollection::Add(std::optional<int> index, const QString& key, const QImage& picture) {
  const int pos = items_.insertPosition(index);
  auto img = std::make_unique<ListImage>();
  img->key_ = key;
  img->picture_ = picture;
  // The picture at the front before the insertion sets the size, even when the new one goes in
  // ahead of it: with a 16x16 first picture, a 32x20 one is stretched to 16x16, proportions
  // ignored.
  if (!items_.isEmpty() && !picture.isNull() && picture.size() != items_.at(0).picture_.size() &&
      !items_.at(0).picture_.isNull())
    img->picture_ = picture.scaled(items_.at(0).picture_.size());
  ListImage& added = items_.insert(pos, std::move(img), key);
  items_.number(&ListImage::index_, 1, pos);
  return added;
}

void ListImageCollection::Remove(int index) {
  const int pos = items_.position(index);
  items_.removeAt(pos);
  items_.number(&ListImage::index_, 1, pos);
}

ImageList::ImageList(Form& form, const QString& name, Control* container) : Control(form, name, container) {}

QImage ImageList::Drawn(const ListImage& image) const {
  if (!useMaskColor_ || image.Picture().isNull()) return image.Picture();
  // The alpha byte is cut off so that the comparison with the pixels below looks at red, green and
  // blue only.
  const QRgb key = toQColor(maskColor_).rgb() & 0xFFFFFF;
  // The views ask at every paint of every row: the masked copy is made once per colour.
  if (image.maskedFor_ == key) return image.masked_;
  // ARGB32 gives each pixel an alpha byte and a QRgb layout, so writing 0 makes it fully
  // transparent.
  QImage masked = image.Picture().convertToFormat(QImage::Format_ARGB32);
  for (int y = 0; y < masked.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(masked.scanLine(y));
    for (int x = 0; x < masked.width(); ++x)
      if ((line[x] & 0xFFFFFF) == key) line[x] = 0;
  }
  image.masked_ = masked;
  image.maskedFor_ = key;
  return masked;
}

}  // namespace vb::forms

#include "platform/forms/image_list.h"

namespace vb::forms {

ListImage& ListImageCollection::Add(std::optional<int> index, const QString& key, const QImage& picture) {
  const int pos = items_.insertPosition(index);
  auto img = std::make_unique<ListImage>();
  img->key_ = key;
  img->picture_ = picture;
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

}  // namespace vb::forms

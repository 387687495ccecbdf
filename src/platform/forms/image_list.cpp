#include "platform/forms/image_list.h"

namespace vb::forms {

ListImage& ListImageCollection::Add(std::optional<int> index, const QString& key, const QImage& picture) {
  if (index && (*index < 1 || *index > Count() + 1)) raise(ErrIndexOutOfBounds);
  if (!key.isEmpty() && keys_.contains(key.toLower())) raise(ErrKeyNotUnique);
  auto img = std::make_unique<ListImage>();
  img->key_ = key;
  img->picture_ = picture;
  if (!images_.empty() && !picture.isNull() && picture.size() != images_.front()->picture_.size() &&
      !images_.front()->picture_.isNull())
    img->picture_ = picture.scaled(images_.front()->picture_.size());
  ListImage* raw = img.get();
  images_.insert(images_.begin() + (index ? *index - 1 : Count()), std::move(img));
  for (size_t i = 0; i < images_.size(); ++i) images_[i]->index_ = int(i) + 1;
  if (!key.isEmpty()) keys_.insert(key.toLower(), raw);
  return *raw;
}

ListImage& ListImageCollection::Item(int index) const {
  if (index < 1 || index > Count()) raise(ErrIndexOutOfBounds);
  return *images_[size_t(index - 1)];
}

ListImage& ListImageCollection::Item(const QString& key) const {
  const ListImage* i = find(key);
  if (!i) raise(ErrElementNotFound);
  return const_cast<ListImage&>(*i);
}

const ListImage* ListImageCollection::find(const QString& key) const { return keys_.value(key.toLower(), nullptr); }

void ListImageCollection::Remove(int index) {
  ListImage& i = Item(index);
  keys_.remove(i.Key().toLower());
  images_.erase(images_.begin() + index - 1);
  for (size_t n = 0; n < images_.size(); ++n) images_[n]->index_ = int(n) + 1;
}

void ListImageCollection::Clear() {
  images_.clear();
  keys_.clear();
}

ImageList::ImageList(Form& form, const QString& name, Control* container) : Control(form, name, container) {}

}  // namespace vb::forms

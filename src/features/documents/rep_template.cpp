#include "features/documents/rep_template.h"

#include "platform/forms/resources.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImage>

using vb::word::Block;
using vb::word::Document;

namespace {

const QString kMarker = QStringLiteral("#R01HS%");
const QString kLabel = QStringLiteral("【書式No】");
const QString kHint = QStringLiteral("(書式を指定した場合はここに書式名を指定して下さい)");
constexpr int kValueLimit = 240;

}  // namespace

Rep_Template::Status Rep_Template::open(const QString& path) {
  Document::OpenStatus status = Document::OpenStatus::Ok;
  std::optional<Document> doc = Document::open(path, &status);
  if (!doc) return Status::CannotOpen;
  if (!doc->text().contains(kMarker)) return Status::NotFormatDefinition;
  doc_ = std::move(doc);
  path_ = path;
  const QFileInfo info(path);
  modified_ = info.lastModified();
  size_ = info.size();
  refusedSize_ = -1;
  unreadable_ = false;
  namesRead_ = false;
  ranges_.clear();
  return Status::Ok;
}

bool Rep_Template::isStale() const {
  if (!doc_) return false;
  const QFileInfo info(path_);
  if (unreadable_ && info.exists() == unreadableExists_ &&
      (!info.exists() || (info.lastModified() == unreadableModified_ && info.size() == unreadableSize_)))
    return false;
  if (!info.exists()) return true;
  return (info.lastModified() != modified_ || info.size() != size_) && !isRefused();
}

void Rep_Template::refuseChange() {
  const QFileInfo info(path_);
  refusedModified_ = info.lastModified();
  refusedSize_ = info.exists() ? info.size() : -1;
}

void Rep_Template::keepCopy() {
  const QFileInfo info(path_);
  unreadable_ = true;
  unreadableExists_ = info.exists();
  unreadableModified_ = info.lastModified();
  unreadableSize_ = info.exists() ? info.size() : -1;
  refusedSize_ = -1;
}

bool Rep_Template::isRefused() const {
  if (!doc_ || refusedSize_ < 0) return false;
  const QFileInfo info(path_);
  return info.exists() && info.lastModified() == refusedModified_ && info.size() == refusedSize_;
}

bool Rep_Template::validNumber(const QString& number) {
  return number.size() >= 3 && number.front() == u'R' && number.at(number.size() - 1).isDigit() &&
         number.at(number.size() - 2).isDigit() && number.at(number.size() - 1).unicode() < 128 &&
         number.at(number.size() - 2).unicode() < 128;
}

bool Rep_Template::validName(const QString& name) { return !name.isEmpty() && name != kHint; }

const QList<std::pair<QString, QString>>& Rep_Template::Get_Fmt_Nam() {
  if (isStale() && open(path_) == Status::CannotOpen) keepCopy();
  if (namesRead_ || !doc_) return names_;
  names_.clear();
  for (const auto& [number, name] : doc_->labelledTables(kLabel)) {
    if (!validNumber(number) || !validName(name) || !formatName(number).isNull()) continue;
    names_.append({number, name});
  }
  hasHeader_ = Ext_Fmt_Rng(QStringLiteral("RCMH")).has_value();
  hasFooter_ = Ext_Fmt_Rng(QStringLiteral("RCMF")).has_value();
  namesRead_ = true;
  return names_;
}

QString Rep_Template::formatName(const QString& number) const {
  for (const auto& [n, name] : names_)
    if (n == number) return name;
  return {};
}

const Block* Rep_Template::range(const QString& tag) const {
  if (!doc_) return nullptr;
  auto it = ranges_.find(tag);
  if (it == ranges_.end())
    it = ranges_.emplace(tag, doc_->range(u'#' + tag + QStringLiteral("S%"), u'#' + tag + QStringLiteral("F%"))).first;
  return it->second.has_value() ? &*it->second : nullptr;
}

std::optional<Block> Rep_Template::Ext_Fmt_Rng(const QString& tag) const {
  const Block* b = range(tag);
  return b ? std::optional<Block>(*b) : std::nullopt;
}

// --- the .docx sink -------------------------------------------------------------------------------------------------

Rep_DocxSink::Rep_DocxSink(const Rep_Template& tpl, Document& target) : tpl_(tpl), target_(target) {}

bool Rep_DocxSink::has(const QString& tag) const { return tpl_.range(tag) != nullptr; }

void Rep_DocxSink::applyPageSetup(const QString& tag) {
  if (const Block* b = tpl_.range(tag)) target_.applyPageSetup(*b);
}

void Rep_DocxSink::Rep_Key_Wrd(Block& block, const QString& key, const QString& value) {
  block.replaceAll(key, value.left(kValueLimit), Qt::CaseInsensitive);
}

QByteArray Rep_DocxSink::iconPng(const QString& iconKey) {
  static QHash<QString, QByteArray> cache;
  auto it = cache.constFind(iconKey);
  if (it != cache.cend()) return *it;
  QByteArray png;
  if (std::optional<QImage> image = vb::forms::iconByKey(iconKey)) {
    QImage img = image->convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < img.height(); ++y)
      for (int x = 0; x < img.width(); ++x)
        if ((img.pixel(x, y) & 0xFFFFFF) == 0xFFFF00) img.setPixel(x, y, 0xFFFFFFFF);
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    img.save(&buffer, "PNG");
  }
  cache.insert(iconKey, png);
  return png;
}

void Rep_DocxSink::Set_Img_Pic(Block& block, const QString& key, const QString& iconKey) {
  const QByteArray png = iconPng(iconKey);
  if (png.isEmpty()) {
    block.replaceAll(key, QString(), Qt::CaseInsensitive);
    return;
  }
  block.replaceFirstWithImage(key, png, 16, 16, Qt::CaseInsensitive);
}

void Rep_DocxSink::block(const QString& tag, const QList<Rep_Fill>& fills) {
  const Block* source = tpl_.range(tag);
  if (!source) return;
  Block b = *source;
  // Each placeholder is looked for in the block as it stands: an earlier value may bring in a later placeholder.
  for (const Rep_Fill& f : fills) {
    if (!b.text().contains(f.key, Qt::CaseInsensitive)) continue;
    if (f.icon) Set_Img_Pic(b, f.key, f.value);
    else Rep_Key_Wrd(b, f.key, f.value);
  }
  target_.insertBlock(b);
}

void Rep_DocxSink::padRows(const QString& tag, const QStringList& keys, int count) {
  const Block* source = tpl_.range(tag);
  if (!source || count <= 0) return;
  Block b = *source;
  for (const QString& k : keys) b.replaceAll(k, QString(), Qt::CaseInsensitive);
  for (int i = 0; i < count; ++i) target_.insertBlock(b);
}

void Rep_DocxSink::sectionBreak() { target_.insertSectionBreakNextPage(); }

// The format-definition document of the document window: recognised by its marker, indexed by its format tables,
// cut into format ranges between marker paragraphs; and the .docx sink the generators write through.
#pragma once

#include "features/documents/rep_sink.h"
#include "platform/word/word_document.h"

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>

#include <map>
#include <optional>
#include <utility>

// The format-definition document.
class Rep_Template {
 public:
  enum class Status { Ok, CannotOpen, NotFormatDefinition };

  // Reads the document at path; it is bound only when it opens and holds the marker "#R01HS%".
  Status open(const QString& path);
  bool isBound() const { return doc_.has_value(); }
  QString path() const { return path_; }
  // Whether the file changed since it was read (time or size), and that change was neither refused already nor
  // found unreadable already.
  bool isStale() const;
  // Remembers the file as it now stands as refused (a document without the marker in place of the one read): it is
  // not read again until it changes once more.
  void refuseChange();
  // Whether the file stands as it was when it was refused.
  bool isRefused() const;
  void forgetRefusal() { refusedSize_ = -1; }
  // Remembers the file as it now stands (gone, or there but not readable) as one that cannot be read: the copy read
  // before stays in use, and the file is not tried again until it changes.
  void keepCopy();

  // The format names by format number ("R01" -> "モジュール一覧"), in the order of their tables; a number whose
  // first character is "R" and last two are digits, a name that is not empty nor the hint text; the first table
  // of a number wins. Read again when the file changed.
  const QList<std::pair<QString, QString>>& Get_Fmt_Nam();
  QString formatName(const QString& number) const;
  bool hasCommonHeader() const { return hasHeader_; }
  bool hasCommonFooter() const { return hasFooter_; }

  // The format range of a tag, between "#" tag "S%" and "#" tag "F%"; nullopt when absent.
  std::optional<vb::word::Block> Ext_Fmt_Rng(const QString& tag) const;
  // The same range without a copy (nullptr when absent), valid while the document stays read.
  const vb::word::Block* range(const QString& tag) const;
  const vb::word::Document& document() const { return *doc_; }

  static bool validNumber(const QString& number);
  static bool validName(const QString& name);

 private:
  QString path_;
  QDateTime modified_;
  qint64 size_ = -1;
  QDateTime refusedModified_;
  qint64 refusedSize_ = -1;
  bool unreadable_ = false;  // the file stands as it did when it could not be read
  bool unreadableExists_ = false;
  QDateTime unreadableModified_;
  qint64 unreadableSize_ = -1;
  std::optional<vb::word::Document> doc_;
  QList<std::pair<QString, QString>> names_;
  mutable std::map<QString, std::optional<vb::word::Block>> ranges_;  // cut once per reading of the file
  bool namesRead_ = false;
  bool hasHeader_ = false, hasFooter_ = false;
};

// Writes the generators' blocks into a .docx target: text placeholders replaced literally and cut to 240
// characters, icon placeholders as 16 x 16 pictures at their first occurrence. A placeholder is found in any
// letter case ("%mn" and "%Mn" are "%MN").
class Rep_DocxSink : public Rep_Sink {
 public:
  Rep_DocxSink(const Rep_Template& tpl, vb::word::Document& target);

  bool has(const QString& tag) const override;
  void applyPageSetup(const QString& tag) override;
  void block(const QString& tag, const QList<Rep_Fill>& fills) override;
  void padRows(const QString& tag, const QStringList& keys, int count) override;
  void sectionBreak() override;

  // Rep_Key_Wrd and Set_Img_Pic on one block.
  static void Rep_Key_Wrd(vb::word::Block& block, const QString& key, const QString& value);
  // Puts the icon of iconKey in place of the placeholder key (or removes it).
  static void Set_Img_Pic(vb::word::Block& block, const QString& key, const QString& iconKey);
  // The PNG of an icon key with its yellow made white ("" for a key the program has no icon for).
  static QByteArray iconPng(const QString& iconKey);

 private:
  const Rep_Template& tpl_;
  vb::word::Document& target_;
};

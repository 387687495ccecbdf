// The run-time error of the VB language: a number and a description, raised as a C++ exception.
#pragma once

#include <QString>
#include <exception>

namespace vb {

// Error numbers the run time raises (the descriptions are the run time's own Japanese texts).
enum ErrNo : int {
  ErrInvalidCall = 5,
  ErrOverflow = 6,
  ErrOutOfMemory = 7,
  ErrSubscript = 9,
  ErrTypeMismatch = 13,
  ErrBadFileName = 52,
  ErrFileNotFound = 53,
  ErrBadFileMode = 54,
  ErrFileAlreadyOpen = 55,
  ErrDeviceIO = 57,
  ErrFileExists = 58,
  ErrDiskFull = 61,
  ErrInputPastEnd = 62,
  ErrPermission = 70,
  ErrPathAccess = 75,
  ErrPathNotFound = 76,
  ErrObjectNotSet = 91,
  ErrInvalidPattern = 93,
  ErrKeyExists = 457,
  ErrRegExpSyntax = 5017,      // the regular-expression engine's syntax error
  ErrElementNotFound = 32811,  // the scripting Dictionary's Remove of a missing key
  ErrSoftMessage = 9999,
};

class Error : public std::exception {
 public:
  explicit Error(int number, QString description = {}, QString source = {});

  int number() const noexcept { return number_; }
  const QString& description() const noexcept { return description_; }
  const QString& source() const noexcept { return source_; }
  void setDescription(const QString& d);
  void setSource(const QString& s) { source_ = s; }
  const char* what() const noexcept override { return what_.constData(); }

  // The run time's own description of an error number ("" for numbers it does not know).
  static QString standardDescription(int number);

 private:
  int number_;
  QString description_;
  QString source_;
  QByteArray what_;
};

}  // namespace vb

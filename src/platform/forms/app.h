// The run time's App object: the running library's version, title and folder, set once at start-up.
#pragma once

#include <QString>

namespace vb::forms::App {

int Major();
int Minor();
int Revision();
void setVersion(int major, int minor, int revision);
QString Title();
void setTitle(const QString& title);
// The folder of the running library, without a trailing separator, and its file name without extension.
QString Path();
QString EXEName();
void setLocation(const QString& path, const QString& exeName);
void reset();

}  // namespace vb::forms::App

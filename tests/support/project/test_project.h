// Builds a host project in memory from module texts, for tests:
//   auto vbe = testproject::make({{"Module1", vbe::vbext_ct_StdModule, "Option Explicit\r\n..."}});
#pragma once

#include <QString>
#include <QStringList>
#include <initializer_list>
#include <memory>

#include "platform/vbe/vbe.h"

namespace testproject {

struct Module {
  QString name;
  int type = vbe::vbext_ct_StdModule;
  QString text;  // lines separated by CR LF or LF; a final line break adds no empty line
};

// A VBE with one active project holding the modules in the given order.
std::unique_ptr<vbe::VBE> make(std::initializer_list<Module> modules,
                               const QString& projectName = QStringLiteral("VBAProject"));
std::unique_ptr<vbe::VBProject> makeProject(std::initializer_list<Module> modules,
                                            const QString& projectName = QStringLiteral("VBAProject"));
// The lines of a module text as the model keeps them.
QStringList codeLines(const QString& text);

}  // namespace testproject

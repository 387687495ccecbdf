#include "support/project/test_project.h"

namespace testproject {

QStringList codeLines(const QString& text) {
  if (text.isEmpty()) return {};
  QStringList lines = vbe::splitCodeLines(text);
  if (text.endsWith(u'\n') || text.endsWith(u'\r')) lines.removeLast();
  return lines;
}

std::unique_ptr<vbe::VBProject> makeProject(std::initializer_list<Module> modules, const QString& projectName) {
  auto project = std::make_unique<vbe::VBProject>();
  project->setName(projectName);
  for (const Module& m : modules) project->VBComponents().Add(m.type, m.name, codeLines(m.text));
  project->setVbpChanged(false);
  return project;
}

std::unique_ptr<vbe::VBE> make(std::initializer_list<Module> modules, const QString& projectName) {
  auto vbe = std::make_unique<vbe::VBE>();
  vbe->VBProjects().Add(makeProject(modules, projectName));
  return vbe;
}

}  // namespace testproject

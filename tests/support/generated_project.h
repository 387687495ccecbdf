// A project of a user's size for the pictures of windows: written by the benchmarks' generator under a folder and
// loaded as the active project with a fresh analysis.
#pragma once

#include "core/analysis/mod_ref.h"
#include "support/analysed_project.h"
#include "support/project_generator.h"

#include <gtest/gtest.h>

#include <QString>

#include <memory>
#include <utility>

namespace vyxtest {

// The project `spec` describes, written under `folder` and analysed; its `error` says why there is none.
inline benchgen::AnalysedProject generatedProject(const QString& folder, const benchgen::GeneratorSpec& spec) {
  const benchgen::GeneratedProject gen = benchgen::generateProject(folder, spec);
  if (gen.vbpPath.isEmpty()) {
    benchgen::AnalysedProject none;
    none.error = QStringLiteral("the project was not generated");
    return none;
  }
  Mod_Ref::reset();
  return benchgen::loadAnalysedProject(gen.vbpPath);
}

// The large project the windows' pictures are taken on (24 modules of 30 procedures of 160 statements), written
// under `folder`, analysed and kept in `vbe`; `longest` is the module and first line of its longest procedure.
// Fails the test where the project or the procedure is missing (call it under ASSERT_NO_FATAL_FAILURE).
inline void openLargeProject(const QString& folder, std::unique_ptr<vbe::VBE>& vbe, std::pair<QString, int>& longest) {
  benchgen::GeneratorSpec spec;
  spec.modules = 24;
  spec.proceduresPerModule = 30;
  spec.statementsPerProcedure = 160;
  benchgen::AnalysedProject project = generatedProject(folder, spec);
  ASSERT_TRUE(project.error.isEmpty()) << project.error.toStdString();
  vbe = std::move(project.vbe);
  longest = benchgen::longestProcedure(*vbe->ActiveVBProject());
  ASSERT_FALSE(longest.first.isEmpty());
}

}  // namespace vyxtest

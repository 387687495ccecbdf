// Large synthetic VB6 projects for the benchmarks: a .vbp with standard modules and classes of realistic code
// (declarations, comments, control blocks, calls between procedures and modules), written as the IDE exports
// them (code page 932, CR LF). The same size and seed always give the same files.
//
// With `realShapes`, the code also has what large real projects are full of: long Select Case blocks, many Dim
// lines in procedures, type characters, statements continued over several lines, long member chains, and big
// forms (a designer block of many controls, event procedures). With a `codePage` other than 932 the comments,
// texts and some names are Western (accented) and the files are written in that code page.
#pragma once

#include <QString>
#include <QtGlobal>

namespace benchgen {

struct GeneratorSpec {
  int modules = 20;             // standard modules and classes together (every fourth one is a class)
  int proceduresPerModule = 40;
  int statementsPerProcedure = 30;  // statements of the body; blocks and continuations add lines on top
  unsigned seed = 1;
  bool realShapes = false;  // every tenth module (index % 10 == 5) is then a form
  int codePage = 932;
};

struct GeneratedProject {
  QString vbpPath;     // the project file
  QString folder;      // where its files are
  qint64 lines = 0;    // lines of all module files written
  qint64 bytes = 0;    // bytes of all files written
  int modules = 0;
  int procedures = 0;
};

// Settings whose project has about `lines` lines in all (within a few per cent), with the shapes of real code, in
// the code page given.
GeneratorSpec specForLines(qint64 lines, int codePage = 932);

// Writes the project into `folder` (created when missing; files of the same names are overwritten).
// Returns an empty vbpPath when a file cannot be written.
GeneratedProject generateProject(const QString& folder, const GeneratorSpec& spec);

// The line count the benchmarks use: VYX_BENCH_LINES when set (a smaller project for a profiler), else small under
// VYX_BENCH_SMOKE=1 (as CTest runs them), else 500 000.
qint64 benchLineCount();

// The code page the benchmarks load with: VYX_BENCH_CODEPAGE when set (1252 for a Western project), else 932.
int benchCodePage();

// The project a benchmark should load: VYX_BENCH_PROJECT when set (a .vbp or an exported Access folder), else a
// project of benchLineCount() lines in benchCodePage() generated once per process into a temporary folder that
// lives until exit.
QString benchProjectPath();

// The source files of the project at `path` (.vbp or folder): the .vbp and the files it names, or every file of the
// folder.
QStringList projectFiles(const QString& path);

// Bytes of the source files of the project at `path` (.vbp or folder): the .vbp and the files it names, or
// every file of the folder. What "source size" means in the memory figures.
qint64 projectSourceBytes(const QString& path);

// Lines of those files (line ends counted, plus a last line without one).
qint64 projectSourceLines(const QString& path);

}  // namespace benchgen

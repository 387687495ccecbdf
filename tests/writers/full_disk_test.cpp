// Every writer of the system on a full disk. Each case puts an old file in place, then runs the writer in a child
// process whose file-size limit is below what the writer writes, with SIGXFSZ ignored: a write past the limit then
// fails with EFBIG, as on a full disk, without root. The old file must stay as it was, nothing half-written may be
// left beside it, and the writer must report the failure (a false result, a failed save or a raised error).
#include "core/services/mod_main.h"
#include "core/services/snippet_options.h"
#include "core/services/srv_links.h"
#include "core/services/srv_text.h"
#include "core/analysis/mod_ref.h"
#include "core/store/mod_sysinf.h"
#include "core/store/project_histories.h"
#include "features/snippets/snp_file.h"
#include "features/vb6snippet/snp_index.h"
#include "platform/com/class_registry.h"
#include "platform/installer/package.h"
#include "platform/office/command_bars.h"
#include "platform/office/standard_bars.h"
#include "platform/scripting/path.h"
#include "platform/scripting/place_guard.h"
#include "platform/scripting/vb_error.h"
#include "platform/scripting/vb_file.h"
#include "platform/vbe/exported_source.h"
#include "platform/vbe/code_module.h"
#include "platform/vbe/vb_component.h"
#include "platform/word/word_document.h"
#include "platform/win32/error_sink.h"
#include "support/project/test_project.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <functional>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Every case writes more than this; the old files are written before the limit is set.
constexpr rlim_t kLimit = 512;
// At 43 bytes it is far shorter than the limit, so a truncated, emptied or partly overwritten file
// shows up as a difference.
const QByteArray kOld = "the file as it was before the failed save\r\n";
// 1024 characters, so at one byte each the text alone is twice the limit. Cases put it into
// whatever the writer stores, so that the write has to cross byte 512.
const QString kLong = QString(2 * kLimit, QLatin1Char('x'));

// These double as exit codes of the child. They must stay below 100, because underFullDisk uses
// 100 and up for a child killed by a signal.
enum Outcome { Reported = 0, ReportedSuccess = 1, ThrewOther = 2 };

// Runs the writer in a child process under the file-size limit; its outcome comes back as the exit code.
int underFullDisk(const std::function<bool()>& writeReportsFailure) {
  // Empties the stdio buffers before the fork; otherwise the child would hold a copy of pending
  // output and could print it a second time.
  std::fflush(nullptr);
  const pid_t pid = fork();
  if (pid == 0) {
    std::signal(SIGXFSZ, SIG_IGN);
    // Soft and hard limit are both lowered, and only in the child, so the test process can still
    // write its own files and prepare the next case.
    const rlimit limit{kLimit, kLimit};
    setrlimit(RLIMIT_FSIZE, &limit);
    int outcome = ReportedSuccess;
    try {
      outcome = writeReportsFailure() ? Reported : ReportedSuccess;
    } catch (const vb::Error&) {
      // A raised vb::Error counts as a report for every writer, also for one that normally answers
      // with a bool.
      outcome = Reported;
    } catch (...) {
      outcome = ThrewOther;
    }
    // Leaves without running exit handlers or static destructors. Returning instead would let the
    // child carry on with the test and delete the temporary directory that the parent has yet to
    // inspect.
    _exit(outcome);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  // A child that crashes with signal 11 gives 111, which no Outcome equals, so the case fails with
  // a number that tells how it died.
  return WIFEXITED(status) ? WEXITSTATUS(status) : 100 + WTERMSIG(status);
}

// The ASSERT leaves only this function, and the calling prepare goes on. The test body catches a
// file that was not made through its own check for "<missing>". The file is closed on return, so
// its bytes are on disk before the child starts.
void putOld(const QString& path) {
  QDir().mkpath(vb::path::Folder(path));
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
  f.write(kOld);
}

// A file that cannot be opened yields a marker and not an empty array, which keeps a deleted file
// apart from one truncated to nothing.
QByteArray bytesOf(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// Hidden entries are included so that a leftover temporary file with a leading dot is seen too.
// Subfolders are listed by name but not searched.
QStringList entriesBeside(const QString& path) {
  return QDir(vb::path::Folder(path)).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
}

// Each call makes new GUIDs, so two libraries never share an identity. The name goes in twice, as
// itself and in the class name: "Old" also gives "OldClass".
com::TypeLibrary library(const QString& name) {
  com::TypeLibrary lib;
  lib.libid = QUuid::createUuid();
  lib.name = name;
  lib.fileVersion = QStringLiteral("1.0.0.0");
  com::TypeInfo cls;
  cls.kind = com::TypeInfo::Kind::CoClass;
  cls.guid = QUuid::createUuid();
  cls.name = name + QStringLiteral("Class");
  lib.types = {cls};
  return lib;
}

// The old file and the write to try on it on a full disk, true when that write reported its failure.
struct Trial {
  QString path;
  std::function<bool()> writeReportsFailure;
};

// A writer that raises on failure: coming back means it took the write for a success.
Trial raising(const QString& path, std::function<void()> write) {
  // The lambda catches nothing: the exception has to travel up to underFullDisk, which turns a
  // vb::Error into Reported.
  return {path, [write] {
            write();
            return false;
          }};
}

// One writer: prepare puts the old file in place (or has the writer put it there while the disk has room).
struct Writer {
  const char* name;
  // Runs in the parent without the limit, while the returned write runs in the child. The child
  // starts with a copy of the memory, so globals set here are visible to the write, but what the
  // write changes never comes back.
  std::function<Trial(const QString& dir)> prepare;
};

// These two outlive prepare because the write still needs the objects after it has returned;
// TearDown releases them.
std::unique_ptr<vbe::VBE> g_vbe;
vbe::LoadResult g_loaded;

// To add a writer, have prepare leave an existing file at Trial::path and make the write exceed
// kLimit. A write that fits would succeed and be counted as ReportedSuccess.
const Writer kWriters[] = {
    {"RunTimeWrite",
     [](const QString& dir) {
       const QString path = dir + QStringLiteral("/text.txt");
       putOld(path);
       return raising(path, [path] { vb::WriteTextFile(path, kLong); });
     }},
    {"HostSaveOfAModule",
     [](const QString& dir) {
       const QString vbp = dir + QStringLiteral("/Project1.vbp");
       const QString bas = dir + QStringLiteral("/Module1.bas");
       QFile p(vbp);
       EXPECT_TRUE(p.open(QIODevice::WriteOnly));
       p.write("Type=Exe\r\nModule=Module1; Module1.bas\r\nName=\"Project1\"\r\n");
       p.close();
       QFile m(bas);
       EXPECT_TRUE(m.open(QIODevice::WriteOnly));
       // The old content differs from plain kOld here, which is fine because the test compares
       // with the bytes it reads after prepare.
       m.write("Attribute VB_Name = \"Module1\"\r\n" + kOld);
       m.close();
       g_loaded = vbe::loadProject(vbp);
       EXPECT_TRUE(g_loaded.project && g_loaded.problems.isEmpty()) << g_loaded.problems.join(u'\n').toStdString();
       return Trial{bas, [] {
                      vbe::VBProject& project = *g_loaded.project;
                      // The change is made in the child's copy of the project; the inserted
                      // comment line of 1026 characters pushes the module past the limit.
                      project.VBComponents().Item(QStringLiteral("Module1"))->CodeModule()->InsertLines(
                      1, QStringLiteral("' ") + kLong);
                      return !vbe::saveProject(project).ok;
                    }};
     }},
    {"SettingsImage",
     [](const QString& dir) {
       Mod_SysInf::reset();
       Mod_SysInf::MSI_SysFP = dir + QStringLiteral("/DA-Sys.KJX");
       putOld(Mod_SysInf::MSI_SysFP);
       return Trial{Mod_SysInf::MSI_SysFP, [] { return !Mod_SysInf::Upd_SysInf(); }};
     }},
    {"BoilerplateList",
     [](const QString& dir) {
       Mod_SysInf::reset();
       Mod_SysInf::MSI_StaFP = dir + QStringLiteral("/DA-Sta.KJX");
       putOld(Mod_SysInf::MSI_StaFP);
       Mod_Main::MMn_StaLs = {kLong};
       return raising(Mod_SysInf::MSI_StaFP, [] { Mod_SysInf::Upd_State(); });
     }},
    {"AnalysisFile",
     [](const QString& dir) {
       using namespace Mod_Main;
       Mod_SysInf::reset();
       Mod_Main::reset();
       Mod_Ref::reset();
       MMn_DatFd = dir + QStringLiteral("/data");
       QDir().mkpath(MMn_DatFd);
       const QString file = dir + QStringLiteral("/proj/Sales.KJH");
       QDir().mkpath(dir + QStringLiteral("/proj"));
       g_vbe = testproject::make({{"Module1", vbe::vbext_ct_StdModule, "Option Explicit\r\n"}}, "Sales");
       g_vbe->ActiveVBProject()->setFileName(dir + QStringLiteral("/proj/Sales.accdb"));
       MMn_VBEOb = g_vbe.get();
       // Answers a message box at once with 1, so the case cannot hang waiting for a user.
       Srv_Links::systemMessageBox = [](qintptr, const QString&, const QString&, int) { return 1; };
       QFile f(file);
       EXPECT_TRUE(f.open(QIODevice::WriteOnly));
       f.write("Ver7\r\n");
       f.close();
       Mod_Ref::MRf_PrjNm = QStringLiteral("Sales");
       Mod_Ref::MRf_HFlNm = QStringLiteral("Sales.accdb");
       Mod_Ref::Int_Anl_Res(true);
       Mod_SysInf::Lod_UpdInf();
       // Set after Lod_UpdInf so that loading cannot put another value over the long one.
       MMn_DifFd = kLong;
       MSI_UpdFg = true;
       return Trial{file, [] { return !Mod_SysInf::Sav_UpdInf(false); }};
     }},
    {"AcceptedCommands",
     [](const QString& dir) {
       Mod_Main::MMn_DatFd = dir;
       const QString path = dir + QStringLiteral("/DA-Exs.txt");
       putOld(path);
       return Trial{path, [] { return !Mod_SysInf::Acc_Exs_Cmd(kLong); }};
     }},
    {"SnippetOptions",
     [](const QString& dir) {
       Mod_Main::MMn_DatFd = dir;
       Mod_Main::MMn_SnpFd = kLong;
       putOld(Mod_Snp::Snp_Opt_Path());
       return Trial{Mod_Snp::Snp_Opt_Path(), [] { return !Mod_Snp::Sav_Snp_Opt(); }};
     }},
    {"Vb6SnippetOptions",
     [](const QString& dir) {
       Mod_Main::MMn_DatFd = dir;
       Mod_Main::MMn_SnpFd = kLong;
       putOld(Mod_Snp::Snp_Opt_Path());
       // Same path as in the case before, but this writer returns nothing, so only an exception
       // can report the failure.
       return raising(Mod_Snp::Snp_Opt_Path(), [] { vb6snp::Sav_Snp_Opt(); });
     }},
    {"Vb6SnippetHistory",
     [](const QString& dir) {
       Mod_Main::MMn_DatFd = dir;
       putOld(vb6snp::Snp_Hst_Path());
       return raising(vb6snp::Snp_Hst_Path(), [] { vb6snp::Sav_Snp_Hst({kLong}); });
     }},
    {"Vb6SnippetIndexCopy",
     [](const QString& dir) {
       Mod_Main::MMn_DatFd = dir + QStringLiteral("/data");
       Mod_Main::MMn_SnpFd = dir + QStringLiteral("/snippets");
       putOld(vb6snp::Snp_Idx_Path());
       QDir().mkpath(Mod_Main::MMn_SnpFd);
       QFile master(vb6snp::Snp_Mst_Path());
       EXPECT_TRUE(master.open(QIODevice::WriteOnly));
       // The master is closed when prepare returns, so all 1024 bytes are on disk before the child
       // copies them over the index.
       master.write(kLong.toLatin1());
       return raising(vb6snp::Snp_Idx_Path(), [] { vb6snp::Cpy_Snp_Idx(); });
     }},
    {"ServicesTextFile",
     [](const QString& dir) {
       Mod_Main::MMn_DatFd = dir;
       const QString path = dir + QStringLiteral("/Logfile.txt");
       putOld(path);
       return Trial{path, [] {
                      QString text = kLong;
                      return !Srv_Fil_Ctl(2, QStringLiteral("Logfile.txt"), text);
                    }};
     }},
    {"ServicesWholeTextFile",
     [](const QString& dir) {
       const QString path = dir + QStringLiteral("/report.txt");
       putOld(path);
       return Trial{path, [path] { return !Srv_WAl_TFl(path, kLong); }};
     }},
    {"ClassRegistry",
     [](const QString&) {
       // The registry chooses its own path, so dir goes unused and the old file comes from
       // registering a first library while there is room.
       EXPECT_EQ(com::ClassRegistry::registerServer(library(QStringLiteral("Old")), QStringLiteral("/opt/old.so")),
                 com::S_OK);
       return Trial{com::ClassRegistry::path(), [] {
                      return com::ClassRegistry::registerServer(library(QStringLiteral("New") + kLong),
                                                            QStringLiteral("/opt/new.so")) != com::S_OK;
                    }};
     }},
    {"CommandBarState",
     [](const QString& dir) {
       office::CommandBars& bars = office::CommandBars::instance();
       bars.reset();
       bars.setStorePath(dir + QStringLiteral("/bars.json"));
       office::buildStandardBars(office::IdeFlavour::Vba);
       // No store file exists at this path yet, and load is still expected to return true. The
       // save below then creates the old file.
       EXPECT_TRUE(bars.load());
       bars.Add(QStringLiteral("Old"));
       EXPECT_TRUE(bars.save());
       return Trial{bars.storePath(), [] {
                      office::CommandBars::instance().Add(kLong);
                      return !office::CommandBars::instance().save();
                    }};
     }},
    {"InstalledProgram",
     [](const QString& dir) {
       const QString bin = dir + QStringLiteral("/bin");
       const QString target = dir + QStringLiteral("/Program Files/Vyx");
       const QString package = dir + QStringLiteral("/Vyx.msi");
       putOld(bin + QStringLiteral("/DA-Seed.txt"));
       const installer::Manifest m{QStringLiteral("Vyx"), QStringLiteral("Acs"), QStringLiteral("1.0"),
                               QStringLiteral("Vyx"), {QStringLiteral("DA-Seed.txt")}, {}};
       QString error;
       // The first package carries the short seed and is installed with room to spare, which
       // creates the old file. The seed is then replaced by 1024 bytes and packed again, so the
       // child's install has to overwrite the installed file with one that is too long.
       EXPECT_TRUE(installer::BuildPackage(bin, package, m, &error)) << error.toStdString();
       EXPECT_TRUE(installer::InstallPackage(package, target, nullptr, &error)) << error.toStdString();
       QFile seed(bin + QStringLiteral("/DA-Seed.txt"));
       EXPECT_TRUE(seed.open(QIODevice::WriteOnly));
       seed.write(kLong.toLatin1());
       seed.close();
       EXPECT_TRUE(installer::BuildPackage(bin, package, m, &error)) << error.toStdString();
       return Trial{target + QStringLiteral("/DA-Seed.txt"), [package, target] {
                      QString why;
                      // The report names the file in the program folder, not the staging folder it went through.
                      return !installer::InstallPackage(package, target, nullptr, &why) &&
                             why.contains(target + QStringLiteral("/DA-Seed.txt"));
                    }};
     }},
    {"WordDocument",
     [](const QString& dir) {
       const QString path = dir + QStringLiteral("/spec.docx");
       putOld(path);
       return Trial{path, [path] {
                      const auto model = vb::word::Document::open(
                          QStringLiteral(VYX_SOURCE_DIR "/src/addins/acs/seed/標準書式.docx"));
                      // Exits with its own code, since returning true would count as a reported
                      // failure and returning false as a save that claimed success, though no save
                      // was tried.
                      if (!model) _exit(ThrewOther);
                      return !model->save(path);
                    }};
     }},
};

// Each case gets a new fixture and so an empty directory of its own, but the writers keep their
// state in globals, which TearDown has to put back for the next case.
class FullDiskTest : public testing::TestWithParam<Writer> {
 protected:
  void SetUp() override { win32::setErrorSink([](const QString&, const QString&) {}); }
  void TearDown() override {
    win32::setErrorSink(nullptr);
    Srv_Links::systemMessageBox = nullptr;
    // Cleared before g_vbe is reset, because it is a plain pointer to that object and would
    // otherwise dangle.
    Mod_Main::MMn_VBEOb = nullptr;
    g_vbe.reset();
    g_loaded = {};
    office::CommandBars::instance().reset();
    vb::PlaceTrail::clear();
  }
  QTemporaryDir dir;
};

TEST_P(FullDiskTest, KeepsTheOldFileWholeAndReportsTheFailure) {
  const auto [path, write] = GetParam().prepare(dir.path());
  const QByteArray old = bytesOf(path);
  // Without this stop, a prepare that made no file would pass the comparison below, as "<missing>"
  // equals "<missing>".
  ASSERT_NE(old, QByteArray("<missing>"));
  // Taken after prepare, so files it placed there itself, such as Project1.vbp, are not mistaken
  // for leftovers.
  const QStringList before = entriesBeside(path);

  EXPECT_EQ(underFullDisk(write), Reported) << "the failed write passed for a success";
  const QByteArray after = bytesOf(path);
  // Compared inside EXPECT_TRUE so that a failure prints the two sizes and not the whole contents.
  EXPECT_TRUE(after == old) << "the old file was not kept whole: " << after.size() << " bytes where there were "
                            << old.size();
  // Comparing whole lists also catches a neighbouring file that the failed write removed.
  EXPECT_EQ(entriesBeside(path), before) << "something half-written was left beside it";
}

// The name becomes the end of the test name, as in
// EveryWriter/FullDiskTest.KeepsTheOldFileWholeAndReportsTheFailure/RunTimeWrite, so it must be
// unique and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(EveryWriter, FullDiskTest, testing::ValuesIn(kWriters),
                         [](const testing::TestParamInfo<Writer>& info) { return std::string(info.param.name); });

}  // namespace

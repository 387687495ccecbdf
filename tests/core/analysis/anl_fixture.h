// A fresh analysis module over an in-memory project, for the engine's tests.
#pragma once

#include <gtest/gtest.h>

#include "core/analysis/mod_ref.h"
#include "core/services/mod_main.h"
#include "core/services/ref_registers.h"
#include "core/services/srv_links.h"
#include "platform/win32/timers.h"
#include "support/addin_state.h"
#include "support/project/keywords.h"
#include "support/project/test_project.h"
#include "support/qt_print.h"

#include <QFile>
#include <QStringDecoder>
#include <ostream>
#include <QStringList>

namespace anltest {

// The keywords of the language as the keyword list holds them (the tokenizer skips these tokens).
inline QSet<QString> Keywords() { return testproject::languageKeywords(); }

// Reads a fixture file of tests/fixtures/analysis.
inline QString Fixture(const QString& name) {
  QFile f(QStringLiteral(VYX_SOURCE_DIR "/tests/fixtures/analysis/") + name);
  if (!f.open(QIODevice::ReadOnly)) return QString();
  return QString::fromUtf8(f.readAll());
}

// Reads a report or trace file as the program writes it, in the ANSI code page (empty when there is none).
inline QString ReadCp932(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return QString();
  QStringDecoder dec("windows-31j");
  return dec(f.readAll());
}

class AnlTest : public ::testing::Test {
 public:
  void SetUp() override {
    vyxtest::resetAddinState();
    win32::TimerEngine::useVirtualClock(5000);
    Mod_Main::MMn_HstKd = QStringLiteral("Access");
    Mod_Ref::MRf_KWdBn = Keywords();
  }
  void TearDown() override {
    vyxtest::resetAddinState();
    vbe_.reset();
  }
  // Makes the project the active one of the engine.
  void Use(std::unique_ptr<vbe::VBE> v) {
    vbe_ = std::move(v);
    Mod_Main::MMn_VBEOb = vbe_.get();
  }
  vbe::VBProject* Project() { return vbe_->ActiveVBProject(); }
  vbe::CodeModule* Code(const QString& module) { return Project()->VBComponents().find(module)->CodeModule(); }
  const Mod_Ref::MdlEnt& Entry(const QString& module) {
    const Mod_Ref::MdlEnt* e = Mod_Ref::MRf_MdlCl.find(module);
    EXPECT_NE(e, nullptr) << module.toStdString();
    static const Mod_Ref::MdlEnt empty;
    return e ? *e : empty;
  }
  static QStringList MemKeys(const Mod_Ref::MdlEnt& e) {
    QStringList k;
    for (const auto& s : e.Mem) k << s.key;
    return k;
  }
  std::unique_ptr<vbe::VBE> vbe_;
};

}  // namespace anltest

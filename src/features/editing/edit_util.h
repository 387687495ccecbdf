// Small helpers the editing commands share: recording a change of a module, the busy pointer, and the user and
// company names of the snippet options.
#pragma once

#include "core/analysis/mod_ref.h"

#include <QString>

#include <utility>
#include <vector>

namespace vbe {
class CodeModule;
}

// Counts a change of the module: it joins the re-analysis queue, the analysis data are marked changed, and (with
// `stamp`) the change time is taken.
void Edit_Stamp(const QString& module, bool stamp);

// Replaces lines of the module (1-based line, new text of one line) once the module with all of them in place is one
// its save writes; else the message naming the module is shown, nothing changes and the result is false.
bool Put_Lines(vbe::CodeModule& module, const std::vector<std::pair<int, QString>>& lines);

// Runs `f` (a store read that moves the member registers) and puts the module and member registers and the
// member's line numbers back as they were.
template <class F>
void Keep_Member(F&& f) {
  using namespace Mod_Ref;
  const QString module = MRf_MdlNm, member = MRf_MemNm;
  const int sl = MRf_MemSL, bl = MRf_MemBL, cl = MRf_MemCL;
  std::forward<F>(f)();
  MRf_MdlNm = module;
  MRf_MemNm = member;
  MRf_MemSL = sl;
  MRf_MemBL = bl;
  MRf_MemCL = cl;
}

// Shows a mouse pointer (11 hourglass) for its lifetime and the default pointer after.
class Pointer_Guard {
 public:
  explicit Pointer_Guard(int pointer);
  ~Pointer_Guard();
  Pointer_Guard(const Pointer_Guard&) = delete;
  Pointer_Guard& operator=(const Pointer_Guard&) = delete;
};

// The user and company names of the snippet options (as loaded from "DA-Snp.txt").
std::pair<QString, QString> Snp_Names();

// Every change a command makes to the programmer's code is all or nothing: the guard keeps the lines of each
// module before its first change, and when the command leaves by an error it puts them back through the host. So
// it does when the command leaves a module larger than a save writes: the message names the module and its size.
#pragma once

#include <vector>

#include "platform/vbe/code_lines.h"

namespace vbe {
class CodeModule;
}

// The all-or-nothing guard of a command's code changes.
class Edit_Guard {
 public:
  Edit_Guard() = default;
  explicit Edit_Guard(vbe::CodeModule* module) { watch(module); }
  ~Edit_Guard();
  Edit_Guard(const Edit_Guard&) = delete;
  Edit_Guard& operator=(const Edit_Guard&) = delete;

  // Keeps the module's lines (once per module) before the command changes it.
  void watch(vbe::CodeModule* module);
  // Puts every watched module back as it was (the error path; also callable on its own).
  void restore() noexcept;

 private:
  struct Kept {
    vbe::CodeModule* module;
    vbe::CodeLines lines;
    quint64 revision;  // the module's, when kept
  };
  std::vector<Kept> kept_;
  int exceptions_ = std::uncaught_exceptions();
};

// Every change a command makes to the programmer's code is all or nothing: the guard keeps each module whole (its
// lines and the member attribute lines among them) before its first change, and when the command leaves by an error
// it puts the module back through the host. So it does when the command leaves a module larger than a save writes:
// the message names the module and its size.
#pragma once

#include <vector>

#include "platform/vbe/code_lines.h"
#include "platform/vbe/code_module.h"


// The all-or-nothing guard of a command's code changes.
class Edit_Guard {
 public:
  Edit_Guard() = default;
  explicit Edit_Guard(vbe::CodeModule* module) { watch(module); }
  ~Edit_Guard();
  Edit_Guard(const Edit_Guard&) = delete;
  Edit_Guard& operator=(const Edit_Guard&) = delete;

  // Keeps the module (once per module) before the command changes it.
  void watch(vbe::CodeModule* module);
  // Puts every watched module back as it was, its attribute lines too (the error path; also callable on its own).
  void restore() noexcept;

 private:
  struct Kept {
    vbe::CodeModule* module;
    vbe::CodeLines lines;
    std::vector<vbe::AttributeGroup> attributes;  // deleting a member's lines takes its attribute lines along
    quint64 revision;                              // the module's, when kept
  };
  std::vector<Kept> kept_;
  int exceptions_ = std::uncaught_exceptions();
};

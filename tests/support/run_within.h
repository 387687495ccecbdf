// Runs a step in a child process with a time limit, so a step that never ends (a read of an endless device, a walk
// around a link loop) fails its test instead of hanging the test binary. The child shares the test's memory as it
// was at the fork; only its exit code comes back.
#pragma once

#include <functional>
#include <optional>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace vyxtest {

// The exit code of the step (0..255), or nothing when it did not end within the time (the child is killed) or
// ended by a signal. A step that throws ends with 255.
inline std::optional<int> exitCodeWithin(const std::function<int()>& step, int seconds) {
  const pid_t child = fork();
  if (child < 0) return std::nullopt;
  if (child == 0) {
    // An exception must end the child here: unwound into the test framework, the child would run on as a second
    // copy of the test binary.
    try {
      _exit(step());
    } catch (...) {
      _exit(255);
    }
  }
  int status = 0;
  for (int i = 0; i < seconds * 20; ++i) {
    if (waitpid(child, &status, WNOHANG) == child)
      return WIFEXITED(status) ? std::optional<int>(WEXITSTATUS(status)) : std::nullopt;
    usleep(50000);
  }
  kill(child, SIGKILL);
  waitpid(child, &status, 0);
  return std::nullopt;
}

}  // namespace vyxtest

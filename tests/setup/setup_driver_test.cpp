// The driver of the launcher's windows: a step that fails ends the run at once instead of leaving the launcher's
// modal loop waiting until the test runner's time-out.
#include "setup_fixture.h"

#include <cstdio>
#include <cstdlib>

namespace {

using SetupDriverTest = SetupFixture;

// Run in a child process of its own (the step's failure is the point, so it must not fail this test): the step
// expects the confirmation window, but without a package the launcher shows its message box instead. The step
// fails, the driver closes the box, and the launcher's run returns.
TEST_F(SetupDriverTest, AStepWhoseWindowNeverComesFailsAtOnceInsteadOfWaiting) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        driver.then(click(0));
        ModMain::Main(media);
        std::fprintf(stderr, "step failed: %d, windows closed: %d\n", int(::testing::Test::HasFailure()),
                     int(driver.stoppedAfterFailure()));
        // What the child's fixture and data folder hold goes with it.
        dir.remove();
        QDir(QFileInfo(qEnvironmentVariable("XDG_DATA_HOME")).path()).removeRecursively();
        std::exit(3);
      },
      ::testing::ExitedWithCode(3), "step failed: 1, windows closed: 1");
}

}  // namespace

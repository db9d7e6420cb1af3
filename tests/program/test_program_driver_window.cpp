// The whole-run driver never names to xdotool a window that the server no
// longer shows: a step after the program's window went away fails, saying
// so, where xdotool's X error (BadWindow, BadMatch) hid what had happened to
// the program.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/program_driver.h"
#include "tests/support/temp_folder.h"
#include "tests/support/whole_run.h"

// The steps of the driver after its window was destroyed from outside (the
// program then leaves by itself): each is refused, with no X error.
TEST(DriverWindowGuard, StepsAfterTheWindowIsGoneAreRefusedWithoutAnXError)
{
    if (!has_xvfb_and_xdotool()) GTEST_SKIP() << "needs Xvfb and xdotool (tools/install_packages.sh)";
    TempFolder folder(true);
    ASSERT_TRUE(prepare_sample_project());
    ProgramDriver program(true);
    ASSERT_TRUE(program.start());
    ASSERT_TRUE(program.wait_for_window(640, 480)) << folder.read_file("stderr.txt");
    program.wait_frames(10);
    ASSERT_TRUE(run_xdotool(program.display(), "windowclose " + std::to_string(program.window())));

    ::testing::internal::CaptureStderr();
    bool focused = program.focus_window();
    bool pressed = program.press_key("space");
    bool moved = program.move_mouse(10, 10);
    std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_FALSE(focused);
    EXPECT_FALSE(pressed);
    EXPECT_FALSE(moved);
    EXPECT_EQ(std::string::npos, said.find("X Error")) << said;
    EXPECT_NE(std::string::npos, said.find("the program")) << "the refusal says nothing:\n" << said;
    program.wait_for_end(HUNG_PROGRAM_SECONDS);
}

// Every shipped project, prepared as the README prepares it, runs in each
// of the five build modes through the menus, plays, and is left without a
// single message: one unexpected box would hold an unattended run up.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <sys/wait.h>
#include <tuple>
#include <vector>

#include "tests/support/whole_run.h"
#include "tests/support/program_driver.h"
#include "tests/support/temp_folder.h"
#include "tests/support/tool_runs.h"

namespace {

// What dat says while it packs, and the prepare's line per step.
bool is_dat_line(const std::string &line)
{
    return line.compare(0, 10, "Inserting ") == 0 || line.compare(0, 8, "Writing ") == 0 ||
           line.compare(0, 8, "Reading ") == 0 || line.find(" not found: creating new datafile") != std::string::npos ||
           line.compare(0, 25, "arcade_prepare: compiled ") == 0 ||
           line.compare(0, 23, "arcade_prepare: packed ") == 0 || line.compare(0, 22, "arcade_prepare: done: ") == 0;
}

std::string own_lines_of(const std::string &text)
{
    std::string lines;
    for (const std::string &line : own_error_lines(text))
        if (!is_dat_line(line)) lines += line + "\n";
    return lines;
}

class ShippedProjectBuildModes : public ::testing::TestWithParam<std::tuple<const char *, int>> {};

TEST_P(ShippedProjectBuildModes, PreparesRunsAndIsLeftWithoutAMessage)
{
    if (system("command -v Xvfb >/dev/null && command -v xdotool >/dev/null") != 0)
        GTEST_SKIP() << "needs Xvfb and xdotool (tools/install_packages.sh)";
    const std::string project = std::get<0>(GetParam());
    const int mode = std::get<1>(GetParam());
    TempFolder folder(true);
    // The packed configuration needs the prepared files; the source
    // configuration starts from the committed files alone, as a new user's
    // first run with the menus does.
    if (mode == 5) {
        std::string said;
        ASSERT_TRUE(tool_succeeds(
            "ARCADE_MESSAGES=stderr " + std::string(ARCADE_BINARY_DIR) + "/arcade_prepare " + project, &said));
        EXPECT_EQ("", own_lines_of(said)) << said;
    }

    ProgramDriver program;
    ASSERT_TRUE(program.start());
    auto failure = [&]() {
        return std::string(program.running() ? "(running)\n" : "(ended)\n") + folder.read_file("logfile.txt") +
               folder.read_file("stderr.txt");
    };
    ASSERT_TRUE(program.wait_for_window(320, 240)) << "no project menu\n" << failure();
    ASSERT_TRUE(program.press_key(project_menu_key(project + ".prj")));
    program.wait_frames(10);
    ASSERT_TRUE(program.press_key(std::to_string(mode)));
    ASSERT_TRUE(program.wait_for_window(640, 480, 120)) << "no game window\n" << failure();
    // The source configuration asks "1 = GAME" / "2 = EDITOR" first.
    program.wait_frames(20);
    if (mode != 5) {
        ASSERT_TRUE(program.press_key("1"));
    }
    program.wait_frames(120);
    // The game plays: its picture moves on between two photographs. The
    // prompt, still waiting for its key, polls as often but shows the same
    // picture, and so does a game whose logic or drawing stopped.
    const std::string shot = "build_mode_" + project + "_" + std::to_string(mode);
    WindowPicture playing, later;
    ASSERT_TRUE(program.photograph(shot + ".png", &playing)) << failure();
    program.wait_frames(60);
    ASSERT_TRUE(program.photograph(shot + "_later.png", &later)) << failure();
    EXPECT_TRUE(playing.rgb != later.rgb) << "the game does not play: its picture stayed the same for 60 frames\n"
                                          << failure();
    ASSERT_TRUE(program.running()) << failure();

    // Left as a user leaves it; build modes 1 and 4 pack the datafiles now.
    int status = program.end(120);
    ASSERT_NE(-1, status) << "still running after SIGTERM\n" << failure();
    ASSERT_TRUE(WIFEXITED(status)) << failure();
    EXPECT_EQ(0, WEXITSTATUS(status)) << failure();
    EXPECT_EQ("", own_lines_of(folder.read_file("stderr.txt")));
    if (mode == 1 || mode == 2) {
        EXPECT_NE(std::string::npos, folder.read_file("logfile.txt").find("Shutting down Allegro...")) << failure();
    }
    if (mode == 1 || mode == 4) {
        EXPECT_FALSE(folder.read_file(project + "/data.dat").empty()) << "the packed datafiles";
    }
}

std::string case_name(const ::testing::TestParamInfo<std::tuple<const char *, int>> &info)
{
    return std::string(std::get<0>(info.param)) + "_mode_" + std::to_string(std::get<1>(info.param));
}

INSTANTIATE_TEST_SUITE_P(EveryProjectAndMode, ShippedProjectBuildModes,
                         ::testing::Combine(::testing::Values("zentha", "orbit"), ::testing::Range(1, 6)), case_name);

}  // namespace

// A whole run in this process with the menus: "-debug", the project menu,
// build mode 3 and the "1 = GAME" prompt.
#include <gtest/gtest.h>

#include <cstdlib>

#include "core/files.h"
#include "core/input.h"
#include "core/run_flags.h"
#include "program/startup.h"
#include "tests/core/run_log_check.h"
#include "tests/support/display.h"
#include "tests/support/temp_folder.h"

namespace {

int game_start_frame = -1;

// B (the second project, zentha), 3 (the build mode) and 1 (the game) go
// down in turn; a few frames into the game, the game ends.
void menu_and_prompt_keys(RawInput *raw)
{
    switch (input_frame_counter % 6) {
    case 0: raw->key_down[KEYCODE_B] = 1; break;
    case 2: raw->key_down[KEYCODE_3] = 1; break;
    case 4: raw->key_down[KEYCODE_1] = 1; break;
    default: break;
    }
    if (program_mode == PROGRAM_MODE_GAME) {
        if (game_start_frame < 0) game_start_frame = frame_counter;
        if (frame_counter >= game_start_frame + 3) program_mode = PROGRAM_MODE_QUIT;
    }
}

TEST(WholeRun, BuildModeThreeWithDebugLogsOnlyTheFirstTwoSteps)
{
    if (!getenv("DISPLAY")) GTEST_SKIP() << "needs a display (run under xvfb-run)";
    end_test_allegro();  // the run installs the platform itself
    TempFolder folder(true);
    folder.write_file("logfile.txt", "EARLIER RUN\n");
    folder.write_file("the_last_thing_i_did.txt", "old trace\n");
    direct_start = 0;
    set_input_feed_function(menu_and_prompt_keys);
    char name[] = "arcade";
    char debug[] = "-debug";
    char *argv[] = {name, debug};
    EXPECT_EQ(0, run_program(2, argv));
    set_input_feed_function(nullptr);
    direct_start = 1;  // as built, for the tests after

    EXPECT_STREQ("zentha", project_name);
    EXPECT_EQ(1, parse_scripts);
    EXPECT_EQ(0, load_from_datfiles);
    EXPECT_EQ(0, editor_chosen);
    EXPECT_GE(game_start_frame, 0);
    EXPECT_FALSE(file_exists("the_last_thing_i_did.txt"));  // deleted outside debug mode
    EXPECT_EQ("LOG FILE\n\nSTARTING UP\n\n"
              "Initialised Allegro...\n\tOK!\n"
              "Setting up control code...\n\tOK!\n",
              folder.read_file("logfile.txt"));
}

}  // namespace

#include <gtest/gtest.h>

#include <cstring>

#include "core/input.h"
#include "core/run_flags.h"
#include "core/settings.h"
#include "program/engine_state.h"
#include "program/loading.h"
#include "program/loops.h"
#include "program/startup.h"
#include "runtime/entities.h"
#include "tests/core/raw_input_feed.h"
#include "tests/support/temp_folder.h"

namespace {

class LoopTest : public ::testing::Test {
protected:
    TempFolder folder;
    void SetUp() override
    {
        reset_engine_state();
        memset(&devices, 0, sizeof devices);
        set_input_feed(&devices);
    }
    // A loop ran and the prompt chose: a fresh process has done neither.
    void TearDown() override { reset_engine_state(); }
};

TEST_F(LoopTest, TenPendingTicksGiveTenStepAndRenderPairs)
{
    GameLoop loop;
    begin_game_loop(&loop);
    EXPECT_EQ(PROGRAM_MODE_GAME, program_mode);
    int frames_before = frame_counter;
    for (int i = 0; i < 10; i++) count_logic_tick();
    for (int pass = 1; pass <= 10; pass++) {
        EXPECT_FALSE(run_game_loop_pass(&loop));
        EXPECT_EQ(pass, loop.steps_run);
        EXPECT_EQ(pass, loop.renders_run);  // every step is rendered before the next
    }
    EXPECT_EQ(0, logic_ticks.load());
    EXPECT_EQ(frames_before + 10, frame_counter);
    // With no tick pending a pass does nothing.
    EXPECT_FALSE(run_game_loop_pass(&loop));
    EXPECT_EQ(10, loop.steps_run);
    EXPECT_EQ(10, loop.renders_run);
    // No loading image: the two splash renders still run out.
    EXPECT_EQ(0, loop.splash_renders);
}

TEST_F(LoopTest, LoopStartDropsTheTicksOfTheLoadingTime)
{
    for (int i = 0; i < 50; i++) count_logic_tick();
    GameLoop loop;
    begin_game_loop(&loop);
    EXPECT_EQ(0, logic_ticks.load());
    EXPECT_FALSE(run_game_loop_pass(&loop));
    EXPECT_EQ(0, loop.steps_run);
}

TEST_F(LoopTest, GameEndsOneRenderedStepAfterTheStepThatAskedForIt)
{
    GameLoop loop;
    begin_game_loop(&loop);
    count_logic_tick();
    EXPECT_FALSE(run_game_loop_pass(&loop));  // step 1 starts the game only
    EXPECT_EQ(0, game_restart_pending);

    request_game_exit();  // what the end-game command does in step 2's scripts
    count_logic_tick();
    EXPECT_FALSE(run_game_loop_pass(&loop));
    EXPECT_EQ(PROGRAM_MODE_QUIT, program_mode);
    EXPECT_EQ(1, game_restart_pending);
    EXPECT_EQ(2, loop.renders_run);  // step 2 was rendered

    int input_frames = input_frame_counter;
    int frames = frame_counter;
    count_logic_tick();
    count_logic_tick();
    EXPECT_TRUE(run_game_loop_pass(&loop));  // step 3: input, sound, the count
    EXPECT_EQ(3, loop.steps_run);
    EXPECT_EQ(3, loop.renders_run);  // and it is rendered before the loop returns
    EXPECT_EQ(input_frames + 1, input_frame_counter);
    EXPECT_EQ(frames + 1, frame_counter);
    EXPECT_EQ(1, game_restart_pending);  // no game step ran
    EXPECT_EQ(1, logic_ticks.load());
}

TEST_F(LoopTest, EditorLoopStepsThenFlipsAndQuitsAStepLater)
{
    EditorLoop loop;
    begin_editor_loop(&loop);
    EXPECT_EQ(PROGRAM_MODE_EDITOR_MENU, program_mode);
    EXPECT_EQ(1, loop.first_call);
    for (int i = 0; i < 3; i++) count_logic_tick();
    EXPECT_FALSE(run_editor_loop_pass(&loop));  // a step
    EXPECT_EQ(1, loop.steps_run);
    EXPECT_EQ(0, loop.renders_run);
    EXPECT_FALSE(run_editor_loop_pass(&loop));  // its flip
    EXPECT_EQ(1, loop.renders_run);

    program_mode = 42;  // no mode: empty steps that still flip
    EXPECT_FALSE(run_editor_loop_pass(&loop));
    EXPECT_FALSE(run_editor_loop_pass(&loop));
    EXPECT_EQ(2, loop.steps_run);
    EXPECT_EQ(2, loop.renders_run);

    program_mode = PROGRAM_MODE_QUIT;
    EXPECT_FALSE(run_editor_loop_pass(&loop));
    EXPECT_TRUE(run_editor_loop_pass(&loop));  // returns after the flip
    EXPECT_EQ(3, loop.renders_run);
}

TEST_F(LoopTest, EscapeInTheEditorMenuLeavesTheEditor)
{
    EditorLoop loop;
    begin_editor_loop(&loop);
    for (int i = 0; i < 10; i++) count_logic_tick();
    // The opening call ignores keys; a quiet step stays in the menu.
    devices.key_down[KEYCODE_ESCAPE] = 1;
    EXPECT_FALSE(run_editor_loop_pass(&loop));
    EXPECT_FALSE(run_editor_loop_pass(&loop));
    EXPECT_EQ(PROGRAM_MODE_EDITOR_MENU, program_mode);
    devices.key_down[KEYCODE_ESCAPE] = 0;
    EXPECT_FALSE(run_editor_loop_pass(&loop));
    EXPECT_FALSE(run_editor_loop_pass(&loop));
    EXPECT_EQ(PROGRAM_MODE_EDITOR_MENU, program_mode);

    devices.key_down[KEYCODE_ESCAPE] = 1;
    EXPECT_FALSE(run_editor_loop_pass(&loop));  // the step that reads it
    EXPECT_EQ(PROGRAM_MODE_QUIT, program_mode);
    EXPECT_EQ(1, loop.first_call);
    bool left = false;
    for (int pass = 0; pass < 4 && !left; pass++) left = run_editor_loop_pass(&loop);
    EXPECT_TRUE(left);
}

TEST_F(LoopTest, ModePromptWorksOffPendingTicksOneStepAndRenderAtATime)
{
    struct Case {
        int pressed_first, pressed_second;
        int chosen;
    } cases[] = {{KEYCODE_1, -1, 0}, {KEYCODE_2, -1, 1}, {KEYCODE_1, KEYCODE_2, 1}};
    for (const Case &c : cases) {
        memset(&devices, 0, sizeof devices);
        update_input();
        editor_chosen = -1;
        ModePrompt prompt;
        begin_mode_prompt(&prompt);
        for (int i = 0; i < 5; i++) count_logic_tick();
        int frames = frame_counter;
        // Two quiet steps, each rendered, then the key goes down.
        for (int pass = 0; pass < 4; pass++) EXPECT_FALSE(run_mode_prompt_pass(&prompt));
        devices.key_down[c.pressed_first] = 1;
        if (c.pressed_second >= 0) devices.key_down[c.pressed_second] = 1;
        EXPECT_FALSE(run_mode_prompt_pass(&prompt));  // the step that reads it
        EXPECT_EQ(c.chosen, editor_chosen);
        EXPECT_TRUE(run_mode_prompt_pass(&prompt));  // ends after its render
        EXPECT_EQ(frames + 3, frame_counter);
        EXPECT_EQ(2, logic_ticks.load());
        logic_ticks.store(0);
    }
}

TEST(LoadingScreen, BarLayoutByPercent)
{
    reset_settings();
    struct Case {
        int percent;
        bool fill;
        int fill_width, red;
    } cases[] = {{0, false, 0, 0}, {20, true, 47, 51}, {50, true, 118, 127}, {100, true, 237, 255}};
    for (const Case &c : cases) {
        LoadingBarLayout layout;
        compute_loading_bar_layout(c.percent, &layout);
        EXPECT_TRUE(layout.bar_shown);
        EXPECT_EQ(200, layout.box_x);
        EXPECT_EQ(400, layout.box_y);
        EXPECT_EQ(240, layout.box_width);
        EXPECT_EQ(16, layout.box_height);
        EXPECT_EQ(c.fill, layout.fill_shown) << c.percent;
        if (!c.fill) continue;
        EXPECT_EQ(202, layout.fill_x);
        EXPECT_EQ(402, layout.fill_y);
        EXPECT_EQ(c.fill_width, layout.fill_width) << c.percent;
        EXPECT_EQ(12, layout.fill_height);
        EXPECT_EQ(c.red, layout.fill_r) << c.percent;
        EXPECT_EQ(0, layout.fill_g);
        EXPECT_EQ(255, layout.fill_b);
        EXPECT_EQ(320, layout.caption_x);
        EXPECT_EQ(404, layout.caption_y);
    }
    loading_bar_width = 0;
    LoadingBarLayout hidden;
    compute_loading_bar_layout(100, &hidden);
    EXPECT_FALSE(hidden.bar_shown);
    reset_settings();
}

// Values set outside the settings reader (which clamps them) still lay out
// without overflowing: the sums are taken wide and kept in range.
TEST(LoadingScreen, ExtremeBarLayoutDoesNotOverflow)
{
    reset_settings();
    loading_bar_x = 2147483647;
    loading_bar_y = 2147483647;
    loading_bar_width = 2147483647;
    loading_bar_height = -2147483647 - 1;
    LoadingBarLayout layout;
    compute_loading_bar_layout(100, &layout);
    EXPECT_TRUE(layout.bar_shown);
    EXPECT_EQ(2147483647, layout.fill_x);
    EXPECT_EQ(2147483647, layout.fill_y);
    EXPECT_EQ(2147483647, layout.caption_x);
    EXPECT_EQ(2147483647, layout.caption_y);
    EXPECT_GT(layout.fill_width, 0);
    EXPECT_EQ(-2147483647 - 1, layout.fill_height);
    reset_settings();
}

TEST(LoadingScreen, BarClosesTowardsItsCentreWithoutAnImage)
{
    reset_settings();
    loading_frame = -1;
    close_loading_bar();
    EXPECT_EQ(320, loading_bar_x);
    EXPECT_EQ(0, loading_bar_width);
    loading_bar_width = 6;
    close_loading_bar();
    EXPECT_LE(loading_bar_width, 0);
    reset_settings();
}

}  // namespace

// The keyboard commands of scripts, compiled with the sample language file and
// driven by input states fed frame by frame.
#include <gtest/gtest.h>

#include <cstring>

#include "core/input.h"
#include "core/trig.h"
#include "core/word_lists.h"
#include "runtime/entities.h"
#include "runtime/entity_creation.h"
#include "runtime/interpreter.h"
#include "runtime/logic_frame.h"
#include "core/log.h"
#include "tests/runtime/interp_fixture.h"

namespace {

// Kept outside the fixture and set as the feed by SetUp(); the tests change its keys between
// frames.
RawInput key_feed;

class KeyCommands : public ::testing::Test {
protected:
    TempFolder folder;
    int boot = -1;
    void SetUp() override
    {
        // The resume line comes first, so every frame runs the whole script. TEMP_A is zeroed each
        // time and shows this frame alone, while TEMP_B keeps its value between frames and counts
        // how long the key has been held, until a frame without it sets it back to 0.
        compile_test_scripts(folder, {{"STARTUP", "SET_RESUME_LINE\n"
                                                  "LET TEMP_A = 0\n"
                                                  "IF_KEY_PRESSED KEY_SPACE THEN\n"
                                                  "    LET TEMP_A = 1\n"
                                                  "END_IF\n"
                                                  "IF_KEY_HELD KEY_LEFT THEN\n"
                                                  "    LET TEMP_B = TEMP_B + 1\n"
                                                  "ELSE\n"
                                                  "    LET TEMP_B = 0\n"
                                                  "END_IF\n"
                                                  "LET TEMP_C = GET_PRESSED_KEY\n"
                                                  "LET TEMP_D = KEY_TO_CHARACTER KEY_A\n"
                                                  "END_FRAME\n"}});
        create_trig_tables(10000, 36000);
        init_command_table();
        reset_entities_for_new_game();
        boot = create_boot_entity("STARTUP", 0, 0, 1, 2, 0);
        std::memset(&key_feed, 0, sizeof key_feed);
        set_input_feed(&key_feed);
        // Forgets the keys seen by earlier tests; a key still taken as held would not count as
        // newly pressed.
        reset_key_states();
    }
    void TearDown() override
    {
        set_input_feed(nullptr);
        reset_key_states();  // no key stays held for the tests after
    }
    void frame()
    {
        // A press is the change between two updates, so there must be exactly one update for each
        // run of the script.
        update_input();
        run_entity_script(boot, -1);
    }
    int32_t value(const char *name) { return entity_table[boot].slots[variable_slot(name)]; }
};

TEST_F(KeyCommands, PressedOncePerPressHeldEveryFrame)
{
    // Space stays down for two frames but counts as pressed only in the first; after a frame up,
    // it counts again. Left is down for three frames, counted 1, 2, 3, and its release returns the
    // count to 0.
    struct {
        bool space, left;
        int pressed, held_frames;
    } frames[] = {{false, false, 0, 0}, {true, true, 1, 1},  {true, true, 0, 2},
                  {false, true, 0, 3},  {true, false, 1, 0}, {false, false, 0, 0}};
    for (const auto &f : frames) {
        key_feed.key_down[KEYCODE_SPACE] = f.space;
        key_feed.key_down[KEYCODE_LEFT] = f.left;
        frame();
        EXPECT_EQ(f.pressed, value("TEMP_A"));
        EXPECT_EQ(f.held_frames, value("TEMP_B"));
    }
    EXPECT_EQ('A', value("TEMP_D"));
}

TEST_F(KeyCommands, FirstPressedKeyIsReported)
{
    frame();
    // With no key down the script must pass on whatever the input code returns for that, so the
    // two are compared instead of naming a number.
    EXPECT_EQ(get_first_pressed_key(), value("TEMP_C"));
    key_feed.key_down[KEYCODE_Q] = 1;
    frame();
    EXPECT_EQ(KEYCODE_Q, value("TEMP_C"));
}

}  // namespace

namespace {

// Escape ends the sample game: the frame in which a script asks for it
// returns the request to the game step.
TEST(EndGame, AskedByAScriptEndsTheFrameWithTheRequest)
{
    TempFolder folder;
    compile_test_scripts(folder, {{"STARTUP", "SET_RESUME_LINE\n"
                                              "IF_KEY_PRESSED KEY_ESC THEN\n"
                                              "    STOP_MESSAGE\n"
                                              "    END_GAME\n"
                                              "END_IF\n"
                                              "END_FRAME\n"}});
    create_trig_tables(10000, 36000);
    init_command_table();
    reset_entities_for_new_game();
    create_boot_entity("STARTUP", 0, 0, 1, 2, 0);
    // The request is a global that outlives the test, so it is cleared here and again at the end;
    // left set, it could end the first frame at once.
    exit_game_requested = 0;
    clear_recorded_messages();
    RawInput keys;
    std::memset(&keys, 0, sizeof keys);
    set_input_feed(&keys);
    reset_key_states();
    update_input();
    // Without the key the step returns 0, which shows that the nonzero result below comes from the
    // key press.
    EXPECT_EQ(0, update_all_entities());
    keys.key_down[KEYCODE_ESCAPE] = 1;
    update_input();
    EXPECT_NE(0, update_all_entities());
    // The feed is a local variable, so it has to be detached before the test returns, or later
    // updates would read a dead object.
    set_input_feed(nullptr);
    reset_key_states();
    // The script shows its message before it asks for the end, and the block runs only in the
    // frame of the press, so there is exactly one.
    ASSERT_EQ(1u, get_recorded_messages().size());
    EXPECT_EQ("STOP!", get_recorded_messages()[0]);
    exit_game_requested = 0;
}

}  // namespace

// The player-control, demo, configuration and text commands of scripts,
// compiled with the sample language file and driven by input states fed
// step by step.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "core/demos.h"
#include "core/input.h"
#include "core/log.h"
#include "core/player_controls.h"
#include "core/settings.h"
#include "core/sound.h"
#include "core/text_table.h"
#include "core/trig.h"
#include "core/word_lists.h"
#include "runtime/entities.h"
#include "runtime/entity_creation.h"
#include "runtime/interpreter.h"
#include "tests/runtime/interp_fixture.h"

namespace {

// The input state that update_input() reads while it is set as the feed; the tests change its keys
// between frames.
RawInput feed;

// The key is bound above the resume line, so only in the first frame; later frames start at the
// lines that zero the results, so a 1 always belongs to the current frame. The last query names
// player 8 to look past the end of the control table.
const char *CONTROLS_SCRIPT = "ASSIGN_CONTROL_KEY 1 FIRE KEY_SPACE\n"
                              "SET_RESUME_LINE\n"
                              "LET TEMP_A = 0\n"
                              "LET TEMP_B = 0\n"
                              "LET TEMP_C = 0\n"
                              "LET TEMP_D = 0\n"
                              "LET RESULT = 0\n"
                              "IF_CONTROL_PRESSED 1 FIRE THEN\n"
                              "    LET TEMP_A = 1\n"
                              "END_IF\n"
                              "IF_CONTROL_HELD 1 FIRE THEN\n"
                              "    LET TEMP_B = 1\n"
                              "END_IF\n"
                              "IF_CONTROL_REPEATING 1 FIRE 2 2 THEN\n"
                              "    LET TEMP_C = 1\n"
                              "END_IF\n"
                              "IF_CONTROL_UNSET 1 BOMB THEN\n"
                              "    LET TEMP_D = 1\n"
                              "END_IF\n"
                              "IF_CONTROL_HELD 8 FIRE THEN\n"
                              "    LET RESULT = 1\n"
                              "END_IF\n"
                              "LET COUNTER = GET_CONTROL_TYPE 1 FIRE\n"
                              "LET SPEED = GET_CONTROL_BUTTON 1 FIRE\n"
                              "LET HEALTH = GET_CONTROL_PORT 1 FIRE\n"
                              "LET SCORE = GET_CONTROL_STICK 9 FIRE\n"
                              "LET LIVES = GET_CONTROL_AXIS 1 FIRE\n"
                              "LET TARGET = LEARN_CONTROL 1 BOMB\n"
                              "END_FRAME\n";

// TIMER starts at 0 and grows by one a frame, so the block for 3 runs in the fourth frame and the
// one for 5 in the sixth. The status is read above these blocks and therefore shows the state
// before their commands. Players 0 and 9 are asked for as well, to show that they leave no request
// in any slot.
const char *DEMO_SCRIPT = "RECORD_DEMO 1\n"
                          "RECORD_DEMO 0\n"
                          "RECORD_DEMO 9\n"
                          "LET TEMP_A = GET_DEMO_STATUS 1\n"
                          "SET_RESUME_LINE\n"
                          "LET TEMP_B = GET_DEMO_STATUS 1\n"
                          "LET TEMP_C = GET_DEMO_STATUS 0\n"
                          "IF TIMER = 3 THEN\n"
                          "    STOP_DEMO_RECORDING 1\n"
                          "    SAVE_DEMO 1 DEMO_NAME\n"
                          "    LOAD_DEMO 1 DEMO_NAME\n"
                          "    PLAY_DEMO 1\n"
                          "END_IF\n"
                          "IF TIMER = 5 THEN\n"
                          "    STOP_DEMO 1\n"
                          "END_IF\n"
                          "LET TIMER = TIMER + 1\n"
                          "END_FRAME\n";

// ASSIGN_CONTROL_KEY counts players from 0 but WRITE_CONTROL_BINDING from 1: the key given to
// player 0 is written as that of player 1. The bindings of 0 and 9 and the text 999 try numbers
// that name nothing.
const char *CONFIG_SCRIPT = "OPEN_CONFIG\n"
                            "WRITE_CONFIG_TEXT CONFIG_LINE\n"
                            "WRITE_VOLUMES\n"
                            "ASSIGN_CONTROL_KEY 0 UP KEY_UP\n"
                            "WRITE_CONTROL_BINDING 1 UP\n"
                            "WRITE_CONTROL_BINDING 0 UP\n"
                            "WRITE_CONTROL_BINDING 9 UP\n"
                            "WRITE_CONFIG_TEXT 999\n"
                            "CLOSE_CONFIG\n"
                            "LET TEMP_A = GET_TEXT_LENGTH CONFIG_LINE\n"
                            "LET TEMP_B = GET_TEXT_LENGTH 999\n"
                            "LET TEMP_C = GET_TEXT_LENGTH TAG_ALONE\n"
                            "SET_RESUME_LINE\n"
                            "END_FRAME\n";

class IoCommands : public ::testing::Test {
protected:
    TempFolder folder;
    int entity = -1;
    void SetUp() override
    {
        // The scripts refer to these tags and load_text_files() reads the file below, so it is
        // written before either.
        folder.write_file("interp/textfiles/GAME.TXT", "CONFIG_LINE #WINDOWED = FALSE\n"
                                                       "DEMO_NAME script_demo\n"
                                                       "TAG_ALONE\n");
        compile_test_scripts(folder, {{"STARTUP", "END_FRAME\n"},
                                      {"CONTROLS", CONTROLS_SCRIPT},
                                      {"DEMO", DEMO_SCRIPT},
                                      {"CONFIG", CONFIG_SCRIPT}});
        load_text_files();
        create_trig_tables(10000, 36000);
        init_command_table();
        reset_entities_for_new_game();
        clear_player_controls();
        reset_demo_slots();
        // The feed outlives each test, so keys left down by the one before are released here
        // before it is set.
        std::memset(&feed, 0, sizeof feed);
        set_input_feed(&feed);
        reset_key_states();
        clear_recorded_messages();
    }
    void TearDown() override
    {
        set_input_feed(nullptr);
        // These are globals that the tests change; left alone, an installed keyboard or a halved
        // volume would carry over into later tests.
        keyboard_installed = 0;
        clear_player_controls();
        reset_demo_slots();
        free_text_table();
        set_effects_volume(10000);
        set_music_volume(10000);
    }
    void start(const char *script) { entity = create_boot_entity(script, 0, 0, 1, 2, 0); }
    void frame()
    {
        // The input is updated first, so that the script sees the keys of this frame and pending
        // demo requests have taken effect.
        update_input();
        run_entity_script(entity, -1);
    }
    int32_t value(const char *name) { return entity_table[entity].slots[get_parameter_value("VARIABLE", name)]; }
};

// The control commands pass the player as written: 1 is the second player.
TEST_F(IoCommands, ControlQueriesAndBindingsOfTheGivenPlayer)
{
    start("CONTROLS");
    ASSERT_NE(-1, entity);
    // One press held for three frames: pressed is true in the first alone, held in all three, and
    // the repeat with 2 and 2 is true for two frames and false in the third.
    struct {
        bool space;
        int pressed, held, repeating;
    } steps[] = {{false, 0, 0, 0}, {true, 1, 1, 1}, {true, 0, 1, 1}, {true, 0, 1, 0}, {false, 0, 0, 0}};
    for (const auto &s : steps) {
        feed.key_down[KEYCODE_SPACE] = s.space;
        frame();
        EXPECT_EQ(s.pressed, value("TEMP_A"));
        EXPECT_EQ(s.held, value("TEMP_B"));
        EXPECT_EQ(s.repeating, value("TEMP_C"));
        EXPECT_EQ(1, value("TEMP_D"));
        EXPECT_EQ(0, value("RESULT")) << "player 8 lies outside the table";
    }
    // FIRE is control 4 in the table, and the script's player 1 is row 1, without subtracting one.
    EXPECT_EQ(CONTROL_TYPE_KEYBOARD, player_controls[1][4].type);
    EXPECT_EQ(KEYCODE_SPACE, player_controls[1][4].button);
    EXPECT_EQ(CONTROL_TYPE_KEYBOARD, value("COUNTER"));
    EXPECT_EQ(KEYCODE_SPACE, value("SPEED"));
    // A key has no port and no axis, so these give -1; the stick is asked of player 9, who is
    // outside the table, and gives -1 as well.
    EXPECT_EQ(-1, value("HEALTH"));
    EXPECT_EQ(-1, value("SCORE"));
    EXPECT_EQ(-1, value("LIVES"));
    EXPECT_EQ(0, value("TARGET")) << "no keyboard to learn from";

    // Space is up again by now, so B is the one key down that LEARN_CONTROL can find; it returns 1
    // and binds that key to control 5, BOMB.
    keyboard_installed = 1;
    feed.key_down[KEYCODE_B] = 1;
    frame();
    EXPECT_EQ(1, value("TARGET"));
    EXPECT_EQ(KEYCODE_B, get_player_control_button(1, 5));
    EXPECT_TRUE(get_recorded_messages().empty());
}

// The demo commands pass the player minus 1; the request takes effect at the
// next update; the saved demo is named by a text.
TEST_F(IoCommands, DemoCommandsReachTheSlotOfPlayerMinusOne)
{
    start("DEMO");
    frame();
    EXPECT_EQ(0, value("TEMP_A"));
    EXPECT_EQ(0, value("TEMP_B")) << "recording starts at the next update";
    EXPECT_EQ(-1, value("TEMP_C"));
    // The request waits in slot 0, the slot of player 1, and no other slot may have one.
    EXPECT_EQ(1, demo_slots[0].start_recording_request);
    for (int p = 1; p < DEMO_SLOT_COUNT; p++) EXPECT_EQ(0, demo_slots[p].start_recording_request);
    frame();
    EXPECT_EQ(1, value("TEMP_B"));
    frame();
    frame();  // timer 3: stopped, saved, loaded and asked to play
    // Saving writes the header and the two frames recorded. The slot is then loaded from that
    // file, so its frame count below has come back from disk.
    EXPECT_EQ(DEMO_HEADER_SIZE + 2 * DEMO_FRAME_SIZE, (int)folder.read_file("interp/script_demo.dem").size());
    EXPECT_EQ(2, demo_slots[0].frame_count);
    frame();
    // Status 2 is playback, which like recording shows from the frame after it was asked for.
    EXPECT_EQ(2, value("TEMP_B"));
    frame();  // timer 5: stopped
    // The frame that stops the demo has already read its status, so it takes one more to see 0.
    frame();
    EXPECT_EQ(0, value("TEMP_B"));
    EXPECT_TRUE(get_recorded_messages().empty());
}

TEST_F(IoCommands, ConfigLinesTextsVolumesAndBindings)
{
    // Set to something other than the 10000 that TearDown() restores, so that the file shows the
    // current volumes and not a default.
    set_effects_volume(5000);
    set_music_volume(5000);
    start("CONFIG");
    frame();
    // Lines come in the order of the commands. The bindings of players 0 and 9 leave no line at
    // all, while the unknown text leaves one saying so, and closing adds the last line.
    EXPECT_EQ("#WINDOWED = FALSE\n"
              "#SOUND EFFECTS VOLUME = 5000\n"
              "#MUSIC VOLUME = 5000\n"
              "#PLAYER_INPUT 1 UP = (KEYBOARD)(CURSOR UP)\n"
              "INVALID INDEX!\n"
              "#END OF FILE\n",
              folder.read_file("interp/config.txt"));
    // The length is one less than the number of characters: `#WINDOWED = FALSE` has 17 and gives
    // 16. An unknown text gives -1, which no text of one character or more can give.
    EXPECT_EQ(16, value("TEMP_A"));
    EXPECT_EQ(-1, value("TEMP_B"));
    EXPECT_EQ(10, value("TEMP_C")) << "a tag alone holds \"EMPTY LINE!\", 11 characters";
    EXPECT_TRUE(get_recorded_messages().empty());
}

}  // namespace

// The window, drawing and starfield commands as compiled scripts run them,
// through the sample game's language file and the interpreter's table.
#include <gtest/gtest.h>

#include <cmath>

#include "core/log.h"
#include "core/maths.h"
#include "core/run_flags.h"
#include "core/settings.h"
#include "render/render_commands.h"
#include "render/render_state.h"
#include "render/screen.h"
#include "render/starfields.h"
#include "runtime/command_groups.h"
#include "runtime/entities.h"
#include "runtime/interpreter.h"
#include "runtime/runtime_state.h"
#include "runtime/windows.h"
#include "tests/runtime/interp_fixture.h"
#include "tests/support/entity_slots.h"

namespace {

// Compiles its scripts into a temporary folder before each test and fills the command table; run()
// then executes one script for a newly started entity. A test reads the results from that entity's
// slots and from the global windows, starfields and settings. TearDown resets the runtime and
// render state between tests.
class WindowCommands : public ::testing::Test {
protected:
    TempFolder folder;

    void SetUp() override
    {
        // Set before compiling, so that a compile error lands in the recorded list, which has to
        // be empty further down.
        set_message_box_mode(MESSAGE_BOX_RECORD);
        // Zoom factors and anchors are given in ten-thousandths: 20000 reads back as 2.0 and 2500
        // as 0.25. Commands without a window number, such as SKIP_WINDOW_FRAMES, act on the window
        // in the entity's WINDOW variable, hence the LET lines before them.
        compile_test_scripts(folder, {{"STARTUP", "END_FRAME\n"},
                                      {"WINDOWS", "ALLOCATE_WINDOWS 2\n"
                                                  "SET_UP_WINDOW 1 10 20 300 200 8 3 4\n"
                                                  "ACTIVATE_WINDOW 1\n"
                                                  "LET WINDOW = 1\n"
                                                  "REQUEST_WINDOW_RECT 5 6 100 50\n"
                                                  "GET_WINDOW_RECT TEMP_A TEMP_B TEMP_C TEMP_D\n"
                                                  "REQUEST_WINDOW_SCROLL 30 40\n"
                                                  "GET_WINDOW_SCROLL X Y\n"
                                                  "SET_WINDOW_COLOUR 1 2 3\n"
                                                  "SET_WINDOW_ZOOM 1 20000 30000 5000 2500\n"
                                                  "ENABLE_SECONDARY_COLOUR\n"
                                                  "SKIP_WINDOW_FRAMES 3\n"
                                                  "END_FRAME\n"},
                                      {"NO_WINDOW", "LET WINDOW = -1\n"
                                                    "SKIP_WINDOW_FRAMES 3\n"
                                                    "REQUEST_WINDOW_RECT 5 6 100 50\n"
                                                    "GET_WINDOW_RECT TEMP_A TEMP_B TEMP_C TEMP_D\n"
                                                    "ENABLE_SECONDARY_COLOUR\n"
                                                    "LET WINDOW = 7\n"
                                                    "SKIP_WINDOW_FRAMES 3\n"
                                                    "END_FRAME\n"},
                                      {"STARS", "CREATE_STARFIELD 5 4 STARFIELD_LAYERED 640 480 100 500\n"
                                                "SET_STARFIELD_COLOUR 5 STAR_COLOUR_1 255 0 0\n"
                                                "SET_STARFIELD_COLOUR 5 STAR_COLOUR_2 0 255 0\n"
                                                "SET_STARFIELD_COLOUR 5 STAR_COLOUR_3 0 0 255\n"
                                                "BUILD_STARFIELD_RAMP 5\n"
                                                "MOVE_STARFIELD 5 0 10000 NO_WRAP\n"
                                                "END_FRAME\n"},
                                      {"FREE_STARS", "FREE_STARFIELD 5\nEND_FRAME\n"},
                                      {"FREE_ALL", "FREE_ALL_STARFIELDS\nEND_FRAME\n"},
                                      {"SETTINGS", "LET TEMP_A = GET_MULTITEXTURE_CAPABLE\n"
                                                   "LET TEMP_B = GET_MULTITEXTURE\n"
                                                   "LET TEMP_C = GET_WINDOWED\n"
                                                   "LET TEMP_D = GET_COLOUR_DEPTH\n"
                                                   "TOGGLE_DEBUG_OVERLAY\n"
                                                   "SET_COLOUR_FROM_HSL 120 200 100\n"
                                                   "LET X = 0\n"
                                                   "IF_MULTITEXTURE THEN\n"
                                                   "LET X = 1\n"
                                                   "END_IF\n"
                                                   "IF_SOFTWARE_MODE THEN\n"
                                                   "LET Y = 1\n"
                                                   "ELSE\n"
                                                   "LET Y = 2\n"
                                                   "END_IF\n"
                                                   "IF_NOT_SOFTWARE_MODE THEN\n"
                                                   "LET FRAME = 3\n"
                                                   "END_IF\n"
                                                   "DISABLE_MULTITEXTURE\n"
                                                   "LET FRAME_2 = GET_MULTITEXTURE\n"
                                                   "ENABLE_MULTITEXTURE\n"
                                                   "SET_BASE_SCREEN_SIZE 320 240\n"
                                                   "END_FRAME\n"}});
        // A failed assertion in SetUp keeps the test body from running, so no test goes on with
        // scripts that gave messages while compiling.
        ASSERT_TRUE(get_recorded_messages().empty());
        init_command_table();
        register_render_commands();
    }
    void TearDown() override
    {
        reset_runtime_state();
        reset_render_state();
    }

    // Starts an entity on the named script, runs it to its END_FRAME and returns the entity's
    // index, through which the caller reads the slots the script filled.
    int run(const char *script)
    {
        int e = start_test_entity(script_number(script));
        run_entity_script(e, -1);
        return e;
    }
};

TEST_F(WindowCommands, SetUpRequestAndReadBackAWindow)
{
    int e = run("WINDOWS");
    ASSERT_EQ(2, window_count);
    // A reference, so the checks after update_windows() see the changed record.
    const Window &w = windows[1];
    // Activation is a request as well: the flag in use is still 0 when the script ends.
    EXPECT_EQ(1, w.active_requested);
    EXPECT_EQ(0, w.active);
    // GET_WINDOW_RECT answers with the requested rectangle, 5 6 100 50, though the window still
    // has the 10 20 300 200 of its set-up.
    EXPECT_EQ(5, slots(e)[variable_slot("TEMP_A")]);
    EXPECT_EQ(6, slots(e)[variable_slot("TEMP_B")]);
    EXPECT_EQ(100, slots(e)[variable_slot("TEMP_C")]);
    EXPECT_EQ(50, slots(e)[variable_slot("TEMP_D")]);
    // The request waits for the next frame; the rectangle in use is the set-up's.
    EXPECT_EQ(300, w.width);
    EXPECT_FLOAT_EQ(10.0f, w.screen_x);
    EXPECT_EQ(30, slots(e)[X]);
    EXPECT_EQ(40, slots(e)[Y]);
    // The colour, unlike the rectangle, is in the record without waiting for update_windows().
    EXPECT_EQ(1, w.red);
    EXPECT_EQ(2, w.green);
    EXPECT_EQ(3, w.blue);
    EXPECT_FLOAT_EQ(2.0f, w.zoom_requested_x);
    EXPECT_FLOAT_EQ(3.0f, w.zoom_requested_y);
    EXPECT_FLOAT_EQ(0.5f, w.zoom_anchor_x);
    EXPECT_FLOAT_EQ(0.25f, w.zoom_anchor_y);
    EXPECT_EQ(1, w.secondary_colour_on);
    EXPECT_EQ(3, w.skip_count);
    // Carries the requests over to the values in use: the width goes from 300 to 100 and the
    // scroll to 30. The skip count of 3 does not hold this back.
    update_windows();
    EXPECT_EQ(100, w.width);
    EXPECT_EQ(30, w.scroll_x);
}

TEST_F(WindowCommands, CommandsOfAnEntityWithoutAWindowTouchNoWindow)
{
    run("WINDOWS");
    // A copy, not a reference, so it keeps window 1 as the first script left it while the second
    // one runs.
    Window before = windows[1];
    int e = run("NO_WINDOW");
    // With WINDOW at -1 the query has no rectangle to give, and TEMP_A reads 0 instead of the
    // requested 5.
    EXPECT_EQ(0, slots(e)[variable_slot("TEMP_A")]);
    EXPECT_EQ(before.skip_count, windows[1].skip_count);
    EXPECT_EQ(0, windows[0].skip_count);
    EXPECT_EQ(0, windows[2].skip_count);  // the spare record
}

TEST_F(WindowCommands, StarfieldsAreMadeColouredMovedAndFreed)
{
    run("STARS");
    // The number 5 is the script's own name for the field; find_starfield() turns it into an
    // index, here 0, or -1 when no field has that number.
    ASSERT_EQ(0, find_starfield(5));
    const Starfield &field = starfields[0];
    ASSERT_EQ(4, field.star_count);
    // The speed arguments 100 and 500 give the four stars speeds of 1, 2, 3 and 4. A move of 10000
    // adds one whole speed, so star 2 ends 3 below its previous_y. NO_WRAP matters here: a star
    // sent back to the other edge would break that sum.
    for (int i = 0; i < 4; i++) {
        EXPECT_FLOAT_EQ(1.0f + i, field.stars[i].speed_y);
        EXPECT_FLOAT_EQ(field.stars[i].previous_y + 1.0f + i, field.stars[i].y);
    }
    // Colour 1 sits at the start of the ramp and colour 2 at entry 128, with 255 stored as 1.0.
    EXPECT_FLOAT_EQ(1.0f, field.red_ramp[0]);
    EXPECT_FLOAT_EQ(1.0f, field.green_ramp[128]);
    run("FREE_STARS");
    EXPECT_EQ(-1, find_starfield(5));
    // Made again so that FREE_ALL has a field to free; otherwise the -1 below would already hold
    // from FREE_STARS.
    run("STARS");
    run("FREE_ALL");
    EXPECT_EQ(-1, find_starfield(5));
    EXPECT_TRUE(get_recorded_messages().empty());
}

TEST_F(WindowCommands, SettingsQueriesConditionsAndSwitches)
{
    // The first four values are set before the script runs, the last four are what it must leave.
    // In the first row multitexture is available and software mode is off, giving X 1, Y 2 and
    // FRAME 3; in the second both are the other way round, giving X 0, Y 1 and FRAME still 0.
    struct Case {
        unsigned char capable, use;
        int software, depth;
        int multitexture_branch, software_branch, not_software_branch, after_enable;
    } cases[] = {{1, 1, 0, 32, 1, 2, 3, 1}, {0, 0, 1, 16, 0, 1, 0, 0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.software);
        multitexture_capable = c.capable;
        use_multitexture = c.use;
        software_mode = c.software;
        colour_depth = c.depth;
        windowed = 1;
        // Read before the run because the script toggles it, so each pass expects the opposite of
        // what it found.
        int overlay = show_debug_overlay;
        int e = run("SETTINGS");
        EXPECT_EQ(c.capable, slots(e)[variable_slot("TEMP_A")]);
        EXPECT_EQ(c.use, slots(e)[variable_slot("TEMP_B")]);
        EXPECT_EQ(1, slots(e)[variable_slot("TEMP_C")]);
        EXPECT_EQ(c.depth, slots(e)[variable_slot("TEMP_D")]);
        EXPECT_EQ(!overlay, show_debug_overlay);
        EXPECT_EQ(c.multitexture_branch, slots(e)[X]);
        EXPECT_EQ(c.software_branch, slots(e)[Y]);
        EXPECT_EQ(c.not_software_branch, slots(e)[FRAME]);
        // Read by the script between the disabling and the enabling, so it is 0 in both cases.
        EXPECT_EQ(0, slots(e)[FRAME_2]);
        // Enabling takes effect only where the capability is there: the second case asks for it
        // and stays at 0.
        EXPECT_EQ(c.after_enable, use_multitexture);
        int r, g, b;
        // The expected colour comes from the same conversion function, so this checks that the
        // command passes its three arguments in order and stores the results in the right slots.
        hsl_to_rgb(120, 200, 100, r, g, b);
        EXPECT_EQ(r, slots(e)[COLOUR_RED]);
        EXPECT_EQ(g, slots(e)[COLOUR_GREEN]);
        EXPECT_EQ(b, slots(e)[COLOUR_BLUE]);
        EXPECT_EQ(320, base_width);
        EXPECT_EQ(240, base_height);
    }
    // Two toggles leave the overlay as it was.
    EXPECT_EQ(0, show_debug_overlay);
    // The last case leaves software mode on, and the variable is global, so it is put back for the
    // tests that follow.
    software_mode = 0;
}

// Hand-built lines of one command, run by entity 0 with the given window.
std::vector<std::string> messages_of_line(const std::vector<ProgramArgument> &line, int window)
{
    EXPECT_TRUE(load_hand_program({line, {command_word(OPCODE_END_FRAME)}}));
    int e = start_test_entity(0);
    // Set after the entity is started and before its line runs, so the command sees this window
    // number.
    entity_table[e].slots[WINDOW] = window;
    // Drops what loading and starting may have recorded; the returned list holds the messages of
    // the run alone.
    clear_recorded_messages();
    run_entity_script(e, -1);
    return get_recorded_messages();
}

// The skip command writes the counter of the entity's window itself; with no
// such window it reads its count and reports as the other window commands do.
TEST(WindowCommandLines, SkipFramesWithABadWindowBehavesAsTheOthers)
{
    set_message_box_mode(MESSAGE_BOX_RECORD);
    init_command_table();
    // With one window only number 0 is valid, so the loop tries the numbers just below and just
    // above the range.
    allocate_windows(1);
    const ProgramArgument empty{-1, 0, 0};
    for (int window : {-1, 1}) {
        std::vector<std::string> scroll =
            messages_of_line({command_word(OPCODE_REQUEST_WINDOW_SCROLL), empty, number(0)}, window);
        std::vector<std::string> skip = messages_of_line({command_word(OPCODE_SKIP_WINDOW_FRAMES), empty}, window);
        // Requiring two messages keeps the comparison from passing on two empty lists. Equal lists
        // also mean that the texts do not tell one command from the other.
        ASSERT_EQ(2u, scroll.size());
        EXPECT_EQ(scroll, skip) << window;
    }
    free_windows();
}

// A star count from a script is capped before anything is allocated.
TEST(WindowCommandLines, StarfieldStarCountIsCapped)
{
    set_message_box_mode(MESSAGE_BOX_RECORD);
    init_command_table();
    register_render_commands();
    // Two billion still fits a 32-bit int, but multiplied by the size of a star it would not. The
    // arguments follow the order of CREATE_STARFIELD in the STARS script: number, count, kind,
    // width, height and the two speeds.
    std::vector<std::string> m = messages_of_line({command_word(OPCODE_CREATE_STARFIELD), number(5), number(2000000000),
                                                   number(1), number(640), number(480), number(100), number(500)},
                                                  -1);
    ASSERT_EQ(0, find_starfield(5));
    EXPECT_EQ(MAX_STARFIELD_STARS, starfields[0].star_count);
    ASSERT_EQ(1u, m.size());
    EXPECT_NE(std::string::npos, m[0].find(std::to_string(MAX_STARFIELD_STARS))) << m[0];
    // Removes field 5, so the second command makes a new one instead of meeting the first.
    clear_starfields();
    // A count equal to the limit is accepted in full and without a message; only a larger one is
    // cut.
    m = messages_of_line({command_word(OPCODE_CREATE_STARFIELD), number(5), number(MAX_STARFIELD_STARS), number(1),
                          number(640), number(480), number(100), number(500)},
                         -1);
    EXPECT_TRUE(m.empty());
    EXPECT_EQ(MAX_STARFIELD_STARS, starfields[0].star_count);
    clear_starfields();
}

}  // namespace

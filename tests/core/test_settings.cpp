/*
 * Checks how the texts of config.txt and project_settings.txt end up in the global settings
 * variables, and how the config writer puts config.txt together. A test writes a small text into a
 * temporary project folder, calls a loader, and compares the globals and the recorded messages
 * with what that text should give. Settings, messages and volumes are shared globals, so the
 * fixture resets the core state around each test, and the loops over several texts reset the
 * settings again for each one. Without that, a value left by one text could pass for the result of
 * the next.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "core/core_state.h"
#include "core/log.h"
#include "core/run_flags.h"
#include "core/settings.h"
#include "core/sound.h"
#include "tests/support/temp_folder.h"
#include "tests/support/whole_file.h"

class Settings : public ::testing::Test {
protected:
    TempFolder folder;
    void SetUp() override
    {
        reset_core_state();
        // Set after the reset, so that the reset cannot undo it. The name has to match the "proj/"
        // in the paths the tests write to, or the loaders would take the path of a missing file.
        strcpy(project_name, "proj");
    }
    // The settings outlive the fixture, so they are reset again for whichever test runs next in
    // the process.
    void TearDown() override { reset_core_state(); }
};

TEST_F(Settings, InitialValuesAndMissingConfigIsSilent)
{
    // No file has been written, so the values checked below are the ones the reset gave. The load
    // has to leave them alone.
    load_config();
    EXPECT_TRUE(get_recorded_messages().empty());
    EXPECT_EQ(1, windowed);
    EXPECT_EQ(0, software_mode);
    EXPECT_EQ(1, opengl13_setting);
    EXPECT_EQ(16, colour_depth);
    EXPECT_STREQ("", loading_screen_name);
    EXPECT_EQ(-1, loading_frame);
    EXPECT_FLOAT_EQ(1.0f, loading_scale);
    EXPECT_EQ(200, loading_bar_x);
    EXPECT_EQ(400, loading_bar_y);
    EXPECT_STREQ("", system_font_name);
    EXPECT_EQ(240, loading_bar_width);
    EXPECT_EQ(16, loading_bar_height);
}

// An #END OF FILE mark ends the reading after its own line. In the case that has one, the colour
// depth behind the mark on the same line is still read as 32, while #HARDWARE on the next line is
// not, and software_mode stays 0.
TEST_F(Settings, ConfigKeys)
{
    // The four numbers are the whole expected state, so a case also shows which settings its text
    // left at 1, 0, 1 and 16. The software value is the reverse of its key: #HARDWARE = FALSE
    // gives 1. A colour depth of 24 is not taken over and leaves 16.
    struct Case {
        std::string text;
        int windowed, software, opengl13, depth;
    } cases[] = {
        {"#windowed = false\n", 0, 0, 1, 16},                   // any case
        {"#WINDOWED = MAYBE\n", 1, 0, 1, 16},                   // neither TRUE nor FALSE
        {"junk #HARDWARE = FALSE junk\n", 1, 1, 1, 16},         // a key anywhere in its line
        {"#HARDWARE = FALSE #HARDWARE = TRUE\n", 1, 0, 1, 16},  // the later test wins
        {"#OPENGL_13 = FALSE\r\n#COLOUR DEPTH = 32\r\n", 1, 0, 0, 32},
        {"#COLOUR DEPTH = 24\n", 1, 0, 1, 16},
        {"#COLOUR DEPTH = 32 #WINDOWED = FALSE\n", 0, 0, 1, 32},  // two keys on one line
        {"#WINDOWED = FALSE #END OF FILE #COLOUR DEPTH = 32\n#HARDWARE = FALSE\n", 0, 0, 1, 32},
        // The end of an over-long line is dropped, not read as a line of its own.
        {std::string(600, 'x') + "#WINDOWED = FALSE\n#COLOUR DEPTH = 32\n", 1, 0, 1, 32},
    };
    for (const Case &c : cases) {
        // Cut to 80 characters, so that the case with 600 x's does not flood the failure output.
        SCOPED_TRACE(c.text.substr(0, 80));
        // A key missing from a text keeps its old value. Without this reset the first case's
        // windowed of 0 would still stand in the second, whose MAYBE sets nothing and which
        // expects 1.
        reset_settings();
        folder.write_file("proj/config.txt", c.text);
        load_config();
        EXPECT_EQ(c.windowed, windowed);
        EXPECT_EQ(c.software, software_mode);
        EXPECT_EQ(c.opengl13, opengl13_setting);
        EXPECT_EQ(c.depth, colour_depth);
    }
}

TEST_F(Settings, ProjectSettingsKeysAndNames)
{
    // Keys and values are both read in upper case, which is why the lower-case first line counts
    // and its name comes out as TITLE_PICTURE. The width shares its line with the end mark and is
    // still read; the height stands on the line after it and is not.
    folder.write_file("proj/project_settings.txt", "#loading_screen = title_picture \n"
                                                   "#LOADING_FRAME = 2 #SCALE = 1.5\n"
                                                   "#LOADING_BAR_POSITION_X = 10\n#LOADING_BAR_POSITION_Y = -20\n"
                                                   "#SYSTEM_FONT = " +
                                                       std::string(100, 'F') +
                                                       "\n"
                                                       "#LOADING_BAR_WIDTH = 100 #END OF FILE\n"
                                                       "#LOADING_BAR_HEIGHT = 99\n");
    // A name from before the load has to be replaced whole.
    strcpy(loading_screen_name, "OLD");
    load_project_settings();
    EXPECT_TRUE(get_recorded_messages().empty());
    EXPECT_STREQ("TITLE_PICTURE ", loading_screen_name);  // trailing blanks are kept
    EXPECT_EQ(2, loading_frame);
    EXPECT_FLOAT_EQ(1.5f, loading_scale);
    EXPECT_EQ(10, loading_bar_x);
    EXPECT_EQ(0, loading_bar_y);  // kept on the screen
    // Of the 100 letters the first 63 are kept. The cut is silent, as no message was recorded
    // above.
    EXPECT_EQ(std::string(63, 'F'), system_font_name);
    EXPECT_EQ(100, loading_bar_width);
    EXPECT_EQ(16, loading_bar_height);  // after the end line
}

// The bar is clamped to the 640 by 480 screen as it is read, so that no
// value makes its closing run for ever or its layout overflow.
TEST_F(Settings, LoadingBarClampedToTheScreen)
{
    // The size gets what the clamped position leaves of the screen: at x = 200 a width of
    // 2000000000 becomes 640 - 200 = 440, and at y = 470 the height becomes 480 - 470 = 10. An x
    // of 2147483647 becomes 640, which leaves a width of 0. The lower ends differ: a height of -9
    // becomes 0, while a negative width is kept as read.
    struct Case {
        const char *text;
        int x, y, width, height;
    } cases[] = {
        {"", 200, 400, 240, 16},
        {"#LOADING_BAR_WIDTH = 2000000000\n", 200, 400, 440, 16},
        {"#LOADING_BAR_POSITION_X = 2147483647\n#LOADING_BAR_POSITION_Y = -2147483648\n", 640, 0, 0, 16},
        {"#LOADING_BAR_POSITION_X = -50\n#LOADING_BAR_WIDTH = 700\n", 0, 400, 640, 16},
        {"#LOADING_BAR_POSITION_Y = 470\n#LOADING_BAR_HEIGHT = 2147483647\n", 200, 470, 240, 10},
        {"#LOADING_BAR_HEIGHT = -9\n#LOADING_BAR_WIDTH = -2147483648\n", 200, 400, -2147483647 - 1, 0},
        {"#LOADING_BAR_POSITION_X = 0\n#LOADING_BAR_POSITION_Y = 0\n#LOADING_BAR_WIDTH = 640\n"
         "#LOADING_BAR_HEIGHT = 480\n",
         0, 0, 640, 480},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        // Rows that leave out a key expect 200, 400, 240 or 16 for it, so each row has to start
        // from the reset values.
        reset_settings();
        folder.write_file("proj/project_settings.txt", c.text);
        load_project_settings();
        EXPECT_EQ(c.x, loading_bar_x);
        EXPECT_EQ(c.y, loading_bar_y);
        EXPECT_EQ(c.width, loading_bar_width);
        EXPECT_EQ(c.height, loading_bar_height);
    }
}

// A number beyond 32 bits is held at the nearest end of the range instead
// of wrapping (atoi gave 2^32 + 32 as 32), and the volumes are held to 0 to
// 10000: the game reads back the held value, and the log says each held
// key once.
TEST_F(Settings, NumbersBeyondTheirRangeAreHeldAndSaidOnceInTheLog)
{
    // The row that sets #MUSIC VOLUME twice ends at 0, from the later -5, yet expects one log
    // line, as both values belong to one key. The two colour depths are 2^32 + 32 and -2^32 + 32,
    // which would both wrap to a valid 32. Held at the ends of the range they are no valid depth,
    // so 16 stays.
    struct Case {
        std::string text;
        int effects, music, depth, frame;
        int held_lines;
    } cases[] = {
        {"#SOUND EFFECTS VOLUME = 5000\n#MUSIC VOLUME = 0\n", 5000, 0, 16, -1, 0},
        {"#SOUND EFFECTS VOLUME = -2147483648\n#MUSIC VOLUME = -99999999999\n", 0, 0, 16, -1, 2},
        {"#SOUND EFFECTS VOLUME = 2147483647\n#MUSIC VOLUME = 10001\n", 10000, 10000, 16, -1, 2},
        {"#MUSIC VOLUME = 99999999999999999999999\n#MUSIC VOLUME = -5\n", 10000, 0, 16, -1, 1},
        {"#COLOUR DEPTH = 4294967328\n", 10000, 10000, 16, -1, 1},
        {"#COLOUR DEPTH = -4294967264\n", 10000, 10000, 16, -1, 1},
    };
    // The held keys are counted in logfile.txt, so debug_mode is on while the cases run and is put
    // back at the end.
    debug_mode = 1;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        reset_settings();
        // The rows about the colour depth alone expect both volumes at 10000, so the volumes are
        // set for each row and not left from the one before.
        set_effects_volume(10000);
        set_music_volume(10000);
        // Lines of earlier cases would add to the count, so each case starts without a log.
        std::remove("logfile.txt");
        folder.write_file("proj/config.txt", c.text);
        load_config();
        EXPECT_EQ(c.effects, get_effects_volume());
        EXPECT_EQ(c.music, get_music_volume());
        EXPECT_EQ(c.depth, colour_depth);
        std::string log = folder.read_file("logfile.txt");
        int held = 0;
        // The search goes on one character past the last hit; starting at the hit itself would
        // find it again for ever.
        for (size_t at = log.find("is held at"); at != std::string::npos; at = log.find("is held at", at + 1)) held++;
        EXPECT_EQ(c.held_lines, held) << log;
    }
    // project_settings.txt is the project's own: a value beyond 32 bits is
    // held the same, and the file named damaged (ProjectSettingsDamage).
    reset_settings();
    // These are 2^32 + 2 and -2^32 + 6. Wrapped, they would pass for an ordinary frame 2 and
    // height 6.
    folder.write_file("proj/project_settings.txt",
                      "#LOADING_FRAME = 4294967298\n#LOADING_BAR_HEIGHT = -4294967290\n#END OF FILE\n");
    load_project_settings();
    EXPECT_EQ(2147483647, loading_frame);
    EXPECT_EQ(0, loading_bar_height);  // held at the 32-bit end, then kept on the screen
    // Two values are out of range, but the file gets a single message, which quotes the first of
    // them.
    ASSERT_EQ(1u, get_recorded_messages().size());
    EXPECT_NE(std::string::npos, get_recorded_messages()[0].find("its '#LOADING_FRAME' value '4294967298' is not"))
        << get_recorded_messages()[0];
    debug_mode = 0;
    set_effects_volume(10000);
    set_music_volume(10000);
}

// project_settings.txt is written by hand: a line that does not read as
// what it says names the file, its fault and its line, once; the settings
// are read as far as they go. What the format reads leniently stays silent.
TEST_F(Settings, ProjectSettingsDamage)
{
    // The damaged texts are made from the settings files of two committed games, and the silent
    // rows check that both files are accepted as they stand.
    const std::string zentha = read_whole_file(committed_game_path("zentha/project_settings.txt"));
    const std::string orbit = read_whole_file(committed_game_path("orbit/project_settings.txt"));
    // Several rows replace this very text and others expect the frame 0 it gives. If the committed
    // file changed here, those rows would no longer test what they say, so the test stops.
    ASSERT_NE(std::string::npos, zentha.find("#LOADING_FRAME = 0\n"));
    // Changes the first occurrence only. A pattern that is not found fails the test and returns
    // the text unchanged, so a row cannot pass unnoticed with a file that was not damaged.
    auto replaced = [](std::string text, const std::string &from, const std::string &to) {
        size_t at = text.find(from);
        EXPECT_NE(std::string::npos, at) << from;
        if (at != std::string::npos) text.replace(at, from.size(), to);
        return text;
    };
    std::string crlf;
    for (char c : zentha) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    // The frame shows how far the reading got: 2x still gives 2, and a line cut after "#LOADING_"
    // leaves the -1 from the reset. The row with a NUL byte passes a length, because a string made
    // from the bare literal would end at that byte. An end mark alone counts as a complete file
    // and is silent, whereas an empty file is damage.
    struct Case {
        const char *what;
        std::string text;
        int frame;         // loading_frame as read
        const char *says;  // nullptr for silence
    } cases[] = {
        {"a junk line", replaced(zentha, "#SCALE", "LOADING FRAME IS 3\n#SCALE"), 0,
         "a line holds no key of its settings: mend its key, or remove the line (its line 3: 'LOADING FRAME IS 3')"},
        {"a misspelt key", replaced(zentha, "#LOADING_FRAME = 0", "#LOADING FRAME = 3"), -1,
         "a line holds no key of its settings"},
        {"a number beyond 32 bits", replaced(zentha, "#LOADING_FRAME = 0", "#LOADING_FRAME = 12345678901234567890"),
         2147483647,
         "its '#LOADING_FRAME' value '12345678901234567890' is not a number from -2147483648 to 2147483647: write "
         "the value as its field holds it (its line 2: '#LOADING_FRAME = 12345678901234567890')"},
        {"a number that does not read whole", replaced(zentha, "#LOADING_FRAME = 0", "#LOADING_FRAME = 2x"), 2,
         "its '#LOADING_FRAME' value '2X' is not a number"},
        {"a scale that is no fraction", replaced(zentha, "#SCALE = 2.0", "#SCALE = 2,5"), 0,
         "its '#SCALE' value '2,5' is not a decimal fraction"},
        {"a NUL byte", replaced(zentha, "#LOADING_FRAME = 0", std::string("#LOADING_FRAME = 0\0 5", 22)), 0,
         "a line holds a NUL byte, and what follows the byte was not read: remove the byte, and mend what the line "
         "lost (its line 2: '#LOADING_FRAME = 0')"},
        {"an over-long line", replaced(zentha, "#SCALE", std::string(600, ' ') + "#SCALE"), 0,
         "a line is longer than 511 characters, and its end was not read"},
        {"cut short", zentha.substr(0, zentha.find("#LOADING_BAR_POSITION_Y")), 0,
         "it has no '#END OF FILE' line: it may be cut short; if it is whole, add '#END OF FILE' as its last line."},
        {"cut in a line", zentha.substr(0, zentha.find("#LOADING_FRAME") + 9), -1, "it has no '#END OF FILE' line"},
        {"none of its keys", "LOADING SCREEN: TITLE\nFONT: FONT\n", -1,
         "it holds none of a project settings file's keys ('#SYSTEM_FONT', '#LOADING_SCREEN', '#END OF FILE'...): it "
         "may not be a project settings file."},
        {"zentha's", zentha, 0, nullptr},
        {"orbit's", orbit, 0, nullptr},
        {"zentha's with line ends of two bytes", crlf, 0, nullptr},
        {"zentha's with a byte order mark", "\xEF\xBB\xBF" + zentha, 0, nullptr},
        {"blank lines, lower case, two keys on a line and text after the end",
         "\n   \t\n#loading_frame = 4 #SCALE = -1.5E2\n#END OF FILE\nnotes of the author\n", 4, nullptr},
        {"an end line alone", "#END OF FILE\n", -1, nullptr},
        {"a name longer than its field", "#SYSTEM_FONT = " + std::string(100, 'F') + "\n#END OF FILE\n", -1, nullptr},
        {"an empty file", "", -1, "it is empty: it may have lost all it held; give it its keys again."},
        {"a file of blank lines", "\n \t\r\n", -1, "it is empty"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        reset_settings();
        // Messages add up over the loads, and the check below wants exactly one from this case.
        clear_recorded_messages();
        folder.write_file("proj/project_settings.txt", c.text);
        load_project_settings();
        EXPECT_EQ(c.frame, loading_frame);
        if (!c.says) {
            // The text after << is built only when the check fails, so index 0 is not touched
            // while the list is empty.
            EXPECT_TRUE(get_recorded_messages().empty()) << get_recorded_messages()[0];
            continue;
        }
        // An ASSERT, because the next line takes the first message and must not run on an empty
        // list.
        ASSERT_EQ(1u, get_recorded_messages().size());
        const std::string &message = get_recorded_messages()[0];
        EXPECT_EQ(0u, message.find("Project settings file 'project_settings.txt' is damaged: ")) << message;
        EXPECT_NE(std::string::npos, message.find(c.says)) << message;
        EXPECT_NE(std::string::npos, message.find(". It was read as far as it goes, and its file is left as it is."))
            << message;
    }
    // config.txt, which scripts write and the game reads back, keeps its
    // lenient reading.
    clear_recorded_messages();
    // Both lines would be damage in project_settings.txt. Here the junk is passed over and 32x
    // gives 32.
    folder.write_file("proj/config.txt", "junk\n#COLOUR DEPTH = 32x\n");
    load_config();
    EXPECT_EQ(32, colour_depth);
    EXPECT_TRUE(get_recorded_messages().empty()) << get_recorded_messages()[0];
}

TEST_F(Settings, MissingProjectSettingsAreReported)
{
    // The two values show what a failed load does to earlier settings: the name is emptied, while
    // the bar position keeps its 5.
    strcpy(loading_screen_name, "OLD");
    loading_bar_x = 5;
    load_project_settings();
    ASSERT_EQ(1u, get_recorded_messages().size());
    EXPECT_EQ("Project setting file not found!", get_recorded_messages()[0]);
    EXPECT_STREQ("", loading_screen_name);
    EXPECT_EQ(5, loading_bar_x);
    EXPECT_EQ(-1, loading_frame);

    // The next loader reports the very same text, which would otherwise count as a repeat. After
    // the clearing, the one message found is its own.
    clear_recorded_messages();
    load_project_settings_from_packfile();  // no data.dat
    ASSERT_EQ(1u, get_recorded_messages().size());
    EXPECT_EQ("Project setting file not found!", get_recorded_messages()[0]);
}

TEST_F(Settings, ConfigWriterAndItsMisuse)
{
    open_config_file();  // no project folder: nothing to create, silently
    EXPECT_EQ(nullptr, config_file);
    // With config_file still null, both writes are refused with the same text and so add one
    // message between them. The close adds the second.
    write_config_line("#WINDOWED = FALSE");
    write_config_line("#COLOUR DEPTH = 32");
    close_config_file();
    folder.write_file("proj/config.txt", "old\n");
    open_config_file();
    // The repeated open is refused and the file opened first stays in use, so the lines that
    // follow arrive in it once.
    open_config_file();
    write_config_line("#WINDOWED = FALSE");
    write_config_line("#COLOUR DEPTH = 32");
    close_config_file();
    // Each text is shown once; its repeat goes to the log.
    const char *expected[] = {"Trying to write to 'config.txt' before opening it.",
                              "Trying to close 'config.txt' without opening it.",
                              "Trying to open 'config.txt' repeatedly"};
    // Four misuses make three messages, as the two early writes share a text. The order is that of
    // the calls.
    ASSERT_EQ(3u, get_recorded_messages().size());
    for (int i = 0; i < 3; i++) EXPECT_EQ(expected[i], get_recorded_messages()[i]);
    // Opening dropped the old line, and closing added the end mark, which the caller does not
    // write itself.
    EXPECT_EQ("#WINDOWED = FALSE\n#COLOUR DEPTH = 32\n#END OF FILE\n", folder.read_file("proj/config.txt"));
    EXPECT_EQ(nullptr, config_file);
    // Reads the written file back, so that writer and reader are shown to agree on the format.
    load_config();
    EXPECT_EQ(0, windowed);
    EXPECT_EQ(32, colour_depth);
}

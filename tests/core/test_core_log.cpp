#include <gtest/gtest.h>

#include <cstring>

#include "core/files.h"
#include "core/log.h"
#include "core/terminal_text.h"
#include "core/run_flags.h"
#include "tests/support/temp_folder.h"

TEST(ProjectPath, SharedBufferAndSeparator)
{
    strcpy(project_name, "zentha");
    const char *first = make_project_path("config.txt");
    EXPECT_STREQ("zentha/config.txt", first);
    make_project_path("sound_fx\\BANG.WAV");
    EXPECT_STREQ("zentha/sound_fx/BANG.WAV", first);  // overwritten by the second call
    strcpy(project_name, "zentha/");
    EXPECT_STREQ("zentha/x.txt", make_project_path("x.txt"));
    strcpy(project_name, "zentha");
}

TEST(Trace, StopsAfterThousandLinesAndDebugOffDeletes)
{
    TempFolder folder;
    debug_mode = 1;
    trace_line_count = 0;
    start_debug_trace_file();
    for (int i = 0; i < 1005; i++) write_debug_trace_line("line");
    std::string text = folder.read_file("the_last_thing_i_did.txt");
    int lines = 0;
    for (char c : text) lines += c == '\n';
    EXPECT_EQ(1001, lines);  // the heading and the first 1000 lines
    debug_mode = 0;
    start_debug_trace_file();
    EXPECT_FALSE(file_exists("the_last_thing_i_did.txt"));
    EXPECT_TRUE(get_recorded_messages().empty());
}

TEST(Log, WrittenOnlyInDebugMode)
{
    TempFolder folder;
    debug_mode = 0;
    start_log();
    write_log_line("lost");
    EXPECT_FALSE(file_exists("logfile.txt"));
    debug_mode = 1;
    start_log();
    write_log_line("Installing timer...");
    write_log_line("\tOK!");
    EXPECT_EQ("LOG FILE\n\nSTARTING UP\n\nInstalling timer...\n\tOK!\n", folder.read_file("logfile.txt"));
    debug_mode = 0;
}

TEST(Resolver, MixedCaseNamesAndFiles)
{
    TempFolder folder;
    folder.write_file("zentha/sprites/Ship.bmp", "x");
    folder.write_file("zentha/scriptfile.tsl", "y");
    EXPECT_TRUE(file_exists("ZENTHA/SPRITES/SHIP.BMP"));
    EXPECT_TRUE(file_exists("zentha/SCRIPTFILE.TSL"));
    EXPECT_TRUE(folder_exists("Zentha/Sprites"));
    EXPECT_FALSE(file_exists("zentha/sprites/missing.bmp"));
    // A writer replaces the existing file of another case.
    FILE *f = open_file("zentha/SCRIPTFILE.TSL", "w");
    ASSERT_NE(nullptr, f);
    fputs("z", f);
    fclose(f);
    EXPECT_EQ("z", folder.read_file("zentha/scriptfile.tsl"));
    // A new file in a missing folder keeps the name as given.
    char out[RESOLVED_PATH_SIZE];
    EXPECT_STREQ("zentha/NEW/Thing.txt", resolve_file_case("zentha\\NEW/Thing.txt", out, sizeof out));
}

TEST(ErrorBox, PercentShownLiterally)
{
    set_message_box_mode(MESSAGE_BOX_RECORD);
    clear_recorded_messages();
    show_error_message("100% done %s");
    ASSERT_EQ(1u, get_recorded_messages().size());
    EXPECT_EQ("100% done %s", get_recorded_messages()[0]);
}

// A fault a script repeats every frame opens one box; its repeats go to the
// log with how often they came, so the log does not grow a line a frame.
TEST(ErrorBox, RepeatedMessageShownOnceThenLoggedWithACount)
{
    TempFolder folder;
    debug_mode = 1;
    start_log();
    set_message_box_mode(MESSAGE_BOX_RECORD);
    clear_recorded_messages();
    for (int frame = 0; frame < 100; frame++) {
        show_error_message("Window number out of range!");
        show_error_message("Script 99 is outside of the program!");
    }
    show_error_message("Something else");
    ASSERT_EQ(3u, get_recorded_messages().size());
    EXPECT_EQ("Window number out of range!", get_recorded_messages()[0]);
    EXPECT_EQ("Script 99 is outside of the program!", get_recorded_messages()[1]);
    EXPECT_EQ("Something else", get_recorded_messages()[2]);

    std::string log = folder.read_file("logfile.txt");
    EXPECT_NE(std::string::npos, log.find("repeated 1 time: Window number out of range!"));
    EXPECT_NE(std::string::npos, log.find("repeated 64 times: Window number out of range!"));
    EXPECT_NE(std::string::npos, log.find("repeated 64 times: Script 99 is outside of the program!"));
    EXPECT_EQ(std::string::npos, log.find("repeated 3 times"));  // only at doubling counts
    EXPECT_EQ(std::string::npos, log.find("Something else"));
    int lines = 0;
    for (char c : log) lines += c == '\n';
    EXPECT_LT(lines, 25);

    // A test, or a new run, starts with nothing shown yet.
    clear_recorded_messages();
    show_error_message("Window number out of range!");
    EXPECT_EQ(1u, get_recorded_messages().size());
    debug_mode = 0;
}

// A fault met once for each sprite or entity says the same with other names
// and numbers: one box of each kind, the others logged in full.
TEST(ErrorBox, AKindOfMessageIsShownOnceAndItsOthersAreLogged)
{
    TempFolder folder;
    debug_mode = 1;
    start_log();
    set_message_box_mode(MESSAGE_BOX_RECORD);
    clear_recorded_messages();
    const char *frame = "Entity %s is trying to access frame %i (max is %i)";
    show_error_format(frame, "CANYON", 0, -1);
    for (int n = 1; n <= 27; n++) show_error_format(frame, "LETTER", n, -1);
    show_error_format("Flag %i is outside the flag list (%i flags)!", 4, 0);
    show_error_message_of_kind("Cannot load sprite image '%s'!", "Cannot load sprite image 'A.BMP'!");
    show_error_message_of_kind("Cannot load sprite image '%s'!", "Cannot load sprite image 'B.BMP'!");
    ASSERT_EQ(3u, get_recorded_messages().size());
    EXPECT_EQ("Entity CANYON is trying to access frame 0 (max is -1)", get_recorded_messages()[0]);
    EXPECT_EQ("Flag 4 is outside the flag list (0 flags)!", get_recorded_messages()[1]);
    EXPECT_EQ("Cannot load sprite image 'A.BMP'!", get_recorded_messages()[2]);
    EXPECT_EQ(28u, get_recorded_kind_repeats().size());
    std::string log = folder.read_file("logfile.txt");
    EXPECT_NE(std::string::npos, log.find("Entity LETTER is trying to access frame 27 (max is -1)")) << log;
    EXPECT_NE(std::string::npos, log.find("Cannot load sprite image 'B.BMP'!")) << log;
    EXPECT_EQ(std::string::npos, log.find("CANYON")) << "what had its box is not logged";

    // Unattended, standard error tells every text.
    set_message_box_mode(MESSAGE_BOX_STDERR);
    testing::internal::CaptureStderr();
    show_error_format(frame, "BOULDER", 3, -1);
    EXPECT_EQ("Entity BOULDER is trying to access frame 3 (max is -1)\n", testing::internal::GetCapturedStderr());
    set_message_box_mode(MESSAGE_BOX_RECORD);
    clear_recorded_messages();
    debug_mode = 0;
}

// A failure whose cause had its box (a datafile's) is logged and counted,
// and leaves the box of its kind to the first failure that is shown; a
// formatted text is shown whole, however long its names.
TEST(ErrorBox, AFormattedFailureIsLoggedWhenItsCauseWasReportedAndShownWholeOtherwise)
{
    TempFolder folder;
    debug_mode = 1;
    start_log();
    set_message_box_mode(MESSAGE_BOX_RECORD);
    clear_recorded_messages();
    const char *image = "Cannot load sprite image '%s'!";
    long before = count_shown_messages();
    show_error_format_unless_reported(true, image, "A.BMP");
    EXPECT_TRUE(get_recorded_messages().empty());
    EXPECT_EQ(before + 1, count_shown_messages());
    std::string log = folder.read_file("logfile.txt");
    EXPECT_NE(std::string::npos, log.find("Cannot load sprite image 'A.BMP'!\n")) << log;

    std::string name(3000, 'N');
    show_error_format_unless_reported(false, image, name.c_str());
    show_error_format(image, "B.BMP");
    ASSERT_EQ(1u, get_recorded_messages().size());
    EXPECT_EQ("Cannot load sprite image '" + name + "'!", get_recorded_messages()[0]);
    ASSERT_EQ(1u, get_recorded_kind_repeats().size());
    EXPECT_EQ("Cannot load sprite image 'B.BMP'!", get_recorded_kind_repeats()[0]);
    clear_recorded_messages();
    debug_mode = 0;
}

// A script line can carry terminal commands; a terminal sees them as text,
// while the log and the box keep the text as it is.
TEST(ErrorBox, ControlBytesReachATerminalEscaped)
{
    struct Case {
        std::string text, printed;
    } cases[] = {
        {"BAD\x1b[2J\x1b]0;pwned\a 1 2", "BAD\\x1B[2J\\x1B]0;pwned\\x07 1 2"},
        {"tab\tand\nline", "tab\tand\nline"},
        {std::string("\x01\x1f\x7f\x20\xc3\xa9", 6), "\\x01\\x1F\\x7F \xc3\xa9"},
        {"\r", "\\x0D"},
    };
    for (const Case &c : cases) EXPECT_EQ(c.printed, escape_control_bytes(c.text.c_str())) << c.text;

    TempFolder folder;
    debug_mode = 1;
    start_log();
    const char *line = "BAD\x1b[2J\x1b]0;pwned\a 1 2";
    set_message_box_mode(MESSAGE_BOX_STDERR);
    clear_recorded_messages();
    testing::internal::CaptureStderr();
    show_error_message(line);
    print_to_terminal("arcade_prepare: '%s'\n", "\x1b[2J");
    EXPECT_EQ("BAD\\x1B[2J\\x1B]0;pwned\\x07 1 2\narcade_prepare: '\\x1B[2J'\n",
              testing::internal::GetCapturedStderr());
    set_message_box_mode(MESSAGE_BOX_RECORD);
    clear_recorded_messages();
    show_error_message(line);
    ASSERT_EQ(1u, get_recorded_messages().size());
    EXPECT_EQ(line, get_recorded_messages()[0]);
    write_log_line(line);
    EXPECT_NE(std::string::npos, folder.read_file("logfile.txt").find(line));
    clear_recorded_messages();
    debug_mode = 0;
}

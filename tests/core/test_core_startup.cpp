#include <gtest/gtest.h>

#include <algorithm>
#include <allegro.h>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include "core/input.h"
#include "core/log.h"
#include "core/run_flags.h"
#include "program/startup.h"
#include "tests/core/run_log_check.h"
#include "tests/support/display.h"
#include "tests/support/temp_folder.h"
#include "world/tilemaps.h"
#include "world/tileset_files.h"
#include "world/tilesets.h"

namespace {

std::string project(int n) { return n < project_count ? project_names[n] : "<none>"; }

TEST(Projects, FirstLinesOfThePrjFilesInListingOrder)
{
    TempFolder folder;
    folder.write_file("zentha.prj", "  zentha \t\r\nsecond line\n");
    folder.write_file("Orbit.PRJ", "orbit");
    folder.write_file("long.prj", std::string(70000, 'L') + "\n");
    folder.write_file("empty.prj", "");
    folder.write_file("blank.prj", " \t\n");
    folder.write_file("marked.prj", "\xEF\xBB\xBF"
                                    "gems\r\n");  // as other systems' editors save it
    folder.write_file("folder.prj/inside.txt", "a folder, not a file");
    folder.write_file("readme.txt", "not a project");
    free_project_names();
    find_projects();
    // Every .prj file keeps its place, so the menu letters of the projects
    // after a blank or empty one do not shift; a folder is not a .prj file.
    ASSERT_EQ(6, project_count);
    EXPECT_EQ("", project(0));                     // blank.prj
    EXPECT_EQ("", project(1));                     // empty.prj
    EXPECT_EQ(std::string(255, 'L'), project(2));  // cut to a project name's size
    EXPECT_EQ("gems", project(3));                 // read past its byte order mark
    EXPECT_EQ("orbit", project(4));
    EXPECT_EQ("zentha", project(5));
    char text[PROJECT_MENU_TEXT_SIZE];
    build_project_menu_text(text, sizeof text);
    EXPECT_EQ(0, strncmp(text, "A = \nB = \nC = LLL", 17));
    free_project_names();

    TempFolder none;
    find_projects();
    EXPECT_EQ(0, project_count);
}

TEST(Projects, MenuTextKeepsWholeLinesThatFit)
{
    free_project_names();
    TempFolder folder;
    for (int i = 0; i < 30; i++)
        folder.write_file("p" + std::to_string(100 + i) + ".prj", std::string(60, 'a' + i % 26));
    find_projects();
    ASSERT_EQ(30, project_count);
    char text[PROJECT_MENU_TEXT_SIZE];
    build_project_menu_text(text, sizeof text);
    EXPECT_LT(strlen(text), (size_t)PROJECT_MENU_TEXT_SIZE);
    EXPECT_EQ(0, strncmp(text, "A = aaaa", 8));
    EXPECT_EQ('\n', text[strlen(text) - 1]);
    EXPECT_EQ(15u * 65, strlen(text));  // 15 lines of 65 characters fit in 1023
    free_project_names();
}

TEST(BuildModes, FlagsOfEachModeAndTheDirectStart)
{
    struct Case {
        int mode;
        int parse, debug, output, packed;
    } cases[] = {{1, 1, 1, 1, 0}, {2, 1, 1, 0, 0}, {3, 1, 0, 0, 0}, {4, 1, 0, 1, 0}, {5, 0, 0, 0, 1}};
    for (const Case &c : cases) {
        set_build_mode_flags(c.mode);
        EXPECT_EQ(c.parse, parse_scripts) << c.mode;
        EXPECT_EQ(c.debug, debug_mode) << c.mode;
        EXPECT_EQ(c.output, output_datfiles) << c.mode;
        EXPECT_EQ(c.packed, load_from_datfiles) << c.mode;
    }
    set_build_mode_flags(9);  // not a mode: nothing changes
    EXPECT_EQ(1, load_from_datfiles);
    set_direct_start_flags();
    EXPECT_EQ(0, parse_scripts);
    EXPECT_EQ(1, debug_mode);
    EXPECT_EQ(0, output_datfiles);
    EXPECT_EQ(1, load_from_datfiles);
    // A fresh process's flags, for the tests after this one.
    debug_mode = 0;
    parse_scripts = 1;
    load_from_datfiles = 0;
}

// Frame 2: A and B together; frame 4: keys 4 and 2 together.
void menu_keys(RawInput *raw)
{
    if (input_frame_counter == 2) raw->key_down[KEYCODE_A] = raw->key_down[KEYCODE_B] = 1;
    if (input_frame_counter == 4) raw->key_down[KEYCODE_4] = raw->key_down[KEYCODE_2] = 1;
}

TEST(Menus, LaterKeyInOnePassWins)
{
    TempFolder folder;
    folder.write_file("first.prj", "first\n");
    folder.write_file("second.prj", "second\n");
    free_project_names();
    find_projects();
    // No screen: the menus draw nothing, but they still read the keys.
    install_allegro_without_screen();
    input_frame_counter = 0;
    reset_key_states();
    set_input_feed_function(menu_keys);
    const char *chosen = choose_project_and_build_mode();
    set_input_feed_function(nullptr);
    EXPECT_STREQ("second", chosen);
    EXPECT_EQ(1, output_datfiles);  // mode 4 over mode 2
    EXPECT_EQ(0, debug_mode);
    EXPECT_EQ(5, input_frame_counter);
    free_project_names();
    allegro_exit();
}

// The one check of a project name that every program makes.
TEST(Projects, ANameThatWouldLeaveTheWorkingFolderIsNoProjectName)
{
    struct Case {
        std::string name;
        bool plain;
    } cases[] = {{"zentha", true}, {"my game", true}, {"..a", true},          {std::string(255, 'n'), true},
                 {"", false},      {".", false},      {"..", false},          {"../escape", false},
                 {"a/b", false},   {"/tmp", false},   {"back\\slash", false}, {std::string(256, 'n'), false}};
    for (const Case &c : cases) EXPECT_EQ(c.plain, is_plain_project_name(c.name.c_str())) << "'" << c.name << "'";
}

// Frames 2, 4, 6 and 8: the letters of the four projects that are none;
// frame 10: C, the one that is; frame 12: build mode 3 (the counter has
// moved on by one when a key is read).
void refused_project_keys(RawInput *raw)
{
    const int keys[] = {KEYCODE_A, KEYCODE_B, KEYCODE_D, KEYCODE_E, KEYCODE_C, KEYCODE_3};
    if (input_frame_counter % 2 == 0 && input_frame_counter >= 2 && input_frame_counter <= 12)
        raw->key_down[keys[input_frame_counter / 2 - 1]] = 1;
}

// A .prj file whose first line would lead out of the working folder keeps
// its letter (the others keep theirs); choosing it shows a message that
// names the file, and the menu stays for another choice.
TEST(Menus, ANameThatIsNoProjectKeepsItsLetterAndIsRefused)
{
    TempFolder folder;
    folder.write_file("a_escape.prj", "../escape\n");
    folder.write_file("b_blank.prj", "  \n");
    folder.write_file("c_game.prj", "game\n");
    folder.write_file("d_dots.prj", "..\n");
    folder.write_file("e_slash.prj", "back\\slash\n");
    free_project_names();
    find_projects();
    ASSERT_EQ(5, project_count);
    char text[PROJECT_MENU_TEXT_SIZE];
    build_project_menu_text(text, sizeof text);
    EXPECT_STREQ("A = ../escape\nB = \nC = game\nD = ..\nE = back\\slash\n", text);
    install_allegro_without_screen();
    clear_recorded_messages();
    input_frame_counter = 0;
    reset_key_states();
    set_input_feed_function(refused_project_keys);
    const char *chosen = choose_project_and_build_mode();
    set_input_feed_function(nullptr);
    EXPECT_STREQ("game", chosen);
    EXPECT_EQ(13, input_frame_counter);
    const std::vector<std::string> &messages = get_recorded_messages();
    ASSERT_EQ(4u, messages.size());
    const char *files[] = {"A_ESCAPE.PRJ", "B_BLANK.PRJ", "D_DOTS.PRJ", "E_SLASH.PRJ"};
    for (int i = 0; i < 4; i++) {
        EXPECT_NE(std::string::npos, messages[i].find(std::string("The project file '") + files[i] + "'"))
            << messages[i];
        EXPECT_NE(std::string::npos, messages[i].find("is not a project name")) << messages[i];
    }
    clear_recorded_messages();
    free_project_names();
    allegro_exit();
}

}  // namespace

namespace {

TEST(Shutdown, EditorRunSavesBeforeFreeingAndAGameRunOnlyFrees)
{
    for (int editor : {1, 0}) {
        TempFolder folder(true);
        debug_mode = 1;
        editor_chosen = editor;
        start_log();
        shut_down(0);
        debug_mode = 0;
        std::string log = folder.read_file("logfile.txt");
        const char *saves = "Saving paths...\n\tOK!\nSaving tilemaps...\n\tOK!\nSaving tilesets...\n\tOK!\n"
                            "Saving compiled textfile...\n\tOK!\nSaving editor settings...\n\tOK!\n"
                            "Saving Compiled prefabs...\n\tOK!\n";
        size_t closing = log.find("CLOSING DOWN...\n\n");
        size_t saved = log.find(saves);
        size_t freed = log.find("Destroying textfiles...\n\tOK!\n");
        size_t last = log.find("Destroying Global Parameter Lists...\n\tOK!\n");
        ASSERT_NE(std::string::npos, closing);
        ASSERT_NE(std::string::npos, freed);
        ASSERT_NE(std::string::npos, last);
        EXPECT_LT(freed, last);
        if (editor) {
            ASSERT_NE(std::string::npos, saved) << log;
            EXPECT_LT(closing, saved);
            EXPECT_LT(saved, freed);
        } else {
            EXPECT_EQ(std::string::npos, log.find("Saving paths..."));
        }
    }
    editor_chosen = 0;
}

}  // namespace

namespace {

// The editor's exit into a project that cannot be written where it saves,
// as a user meets another user's copy: run as another user when the tests
// run as root, whom no mode denies. Each save step that failed is followed
// in the log by what failed, a box's text and a repeat of a kind alike,
// and never by "OK!"; every other step keeps its "OK!", also one whose file
// could not be written but already held what it would have been given.
struct UnwritableExit {
    const char *name;
    const char *read_only;  // the folder made read-only
    // Per save step, the lines that follow it.
    std::vector<std::pair<const char *, std::vector<std::string>>> steps;
};

#define CANNOT_BE_WRITTEN "cannot be written (permission denied), so nothing can be saved there."
#define PROJECT_FOLDER_DENIED "its folder 'zentha' " CANNOT_BE_WRITTEN
const std::vector<std::string> OK_CLOSING = {"\tOK!"};

const UnwritableExit UNWRITABLE_EXITS[] = {
    {"the project folder",
     "zentha",
     {{"Saving paths...", OK_CLOSING},
      {"Saving tilemaps...", {"Could not save tilemaps.dat! 'zentha/tilemaps.dat': " PROJECT_FOLDER_DENIED}},
      {"Saving tilesets...",
       {"Could not save tilesets.dat! The old tilesets.dat was kept as it was. 'zentha/tilesets.dat': " PROJECT_FOLDER_DENIED}},
      {"Saving compiled textfile...", {"Cannot create 'cptf.txt'! 'zentha/cptf.txt': " PROJECT_FOLDER_DENIED}},
      {"Saving editor settings...",
       {"Cannot save editor settings! 'zentha/editor_settings.txt': " PROJECT_FOLDER_DENIED}},
      {"Saving Compiled prefabs...", {"Cannot create 'prefabs.dat'! 'zentha/prefabs.dat': " PROJECT_FOLDER_DENIED}}}},
    {"the tilemaps folder",
     "zentha/tilemaps",
     {{"Saving paths...", OK_CLOSING},
      {"Saving tilemaps...",
       {"Could not save map! 'zentha/tilemaps/NEW_MAP.txt': its folder 'zentha/tilemaps' " CANNOT_BE_WRITTEN}},
      {"Saving tilesets...", OK_CLOSING},
      {"Saving compiled textfile...", OK_CLOSING},
      {"Saving editor settings...", OK_CLOSING},
      {"Saving Compiled prefabs...", OK_CLOSING}}},
    {"the tilesets folder, its file as it would be written",
     "zentha/tilesets",
     {{"Saving tilemaps...", OK_CLOSING},
      {"Saving tilesets...",
       {"'zentha/tilesets/ROCKS.TXT': its folder 'zentha/tilesets' " CANNOT_BE_WRITTEN
        " It was not written again, but it already holds what would have been written: nothing was lost.",
        "\tOK!"}}}},
};

TEST(Shutdown, AnExitSaveThatFailedLogsWhatFailedAndNoOk)
{
    set_message_box_mode(MESSAGE_BOX_RECORD);
    for (const UnwritableExit &exit : UNWRITABLE_EXITS) {
        SCOPED_TRACE(exit.name);
        TempFolder folder;
        folder.write_file("zentha/tilemaps/.keep", "");
        folder.write_file("logfile.txt", "");
        // A map created in the editor, saved at its exit, and a tileset as
        // its file holds it.
        int map = create_tilemap(true);
        ASSERT_GE(map, 0);
        snprintf(tilemaps[map].name, sizeof tilemaps[map].name, "NEW_MAP");
        tilemaps[map].changed = 1;
        int rocks = create_tileset(true);
        ASSERT_GE(rocks, 0);
        snprintf(tilesets[rocks].name, sizeof tilesets[rocks].name, "ROCKS");
        folder.write_file("zentha/tilesets/ROCKS.TXT", format_tileset_text(rocks));
        // Open to the other user but for the folder that is read-only.
        for (const char *path : {".", "zentha", "zentha/tilemaps", "zentha/tilesets"}) ASSERT_EQ(0, chmod(path, 0777));
        ASSERT_EQ(0, chmod("logfile.txt", 0666));
        ASSERT_EQ(0, chmod(exit.read_only, 0555));
        clear_recorded_messages();
        debug_mode = 1;
        editor_chosen = 1;
        bool as_other = geteuid() == 0;
        if (as_other) {
            ASSERT_EQ(0, seteuid(65534));
        }
        shut_down(0);
        if (as_other) {
            ASSERT_EQ(0, seteuid(0));
        }
        debug_mode = 0;
        editor_chosen = 0;
        chmod(exit.read_only, 0755);

        std::string text = folder.read_file("logfile.txt");
        std::vector<std::string> log = split_log_lines(text);
        for (const auto &step : exit.steps) {
            size_t at = 0;
            while (at < log.size() && log[at] != step.first) at++;
            ASSERT_LT(at, log.size()) << step.first << "\n" << text;
            // Its lines up to the next step's ("Destroying textfiles...").
            std::vector<std::string> closing;
            for (size_t line = at + 1; line < log.size(); line++) {
                const std::string &next = log[line];
                if (next.size() >= 3 && next.compare(next.size() - 3, 3, "...") == 0) break;
                closing.push_back(next);
            }
            EXPECT_EQ(step.second, closing) << step.first << "\n" << text;
        }
        // Every box the exit showed can be read again.
        for (const std::string &box : get_recorded_messages())
            EXPECT_NE(log.end(), std::find(log.begin(), log.end(), box)) << box << "\n" << text;
        expect_shutdown_step_ended(log, "Destroying Global Parameter Lists...");
    }
    clear_recorded_messages();
}

}  // namespace

// arcade_prepare, run as the README's run command runs it: a compile or a
// packing that reported an error must fail the command, so that no game
// starts whose faulty lines compiled to nothing.
#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>
#include <sys/wait.h>

#include "core/datafiles.h"
#include "core/files.h"
#include "core/run_flags.h"
#include "tests/support/input_polls.h"
#include "tests/support/temp_folder.h"
#include "tests/support/whole_run.h"
#include "tests/support/tool_runs.h"
#include "tests/tools/making_a_game_page.h"

namespace {

// Runs arcade_prepare on the project in the working folder, with the
// environment settings given first ("NAME=value ..."); the exit status (128
// and the signal for a prepare that was killed) and everything it printed.
int run_prepare(const TempFolder &folder, const char *project, std::string *errors, const std::string &settings = "")
{
    std::string command = "exec env ARCADE_MESSAGES=stderr " + settings + " " + ARCADE_BINARY_DIR + "/arcade_prepare " +
                          project + " >prepare_errors.txt 2>&1";
    int status = std::system(command.c_str());
    *errors = folder.read_file("prepare_errors.txt");
    if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(PrepareProject, ExitsNonZeroWhenTheCompileReportedAnError)
{
    TempFolder folder(true);
    std::string errors;
    ASSERT_EQ(0, run_prepare(folder, "zentha", &errors)) << errors;
    EXPECT_EQ(std::string::npos, errors.find("failed")) << errors;

    folder.write_file("zentha/scripts/PLAYER.TXT",
                      folder.read_file("zentha/scripts/PLAYER.TXT") + "THIS IS NO LINE OF THE LANGUAGE\n");
    EXPECT_NE(0, run_prepare(folder, "zentha", &errors));
    EXPECT_NE(std::string::npos, errors.find("ERROR = 'THIS IS NO LINE OF THE LANGUAGE '")) << errors;
    EXPECT_NE(std::string::npos, errors.find("arcade_prepare: the compile of 'zentha' reported 1 error(s)")) << errors;
}

// Every file below the folder with its bytes, but the prepare's own
// standard error.
void read_tree(const std::string &root, const std::string &relative, std::map<std::string, std::string> *files)
{
    DIR *folder = opendir((root + "/" + relative).c_str());
    if (!folder) return;
    while (dirent *entry = readdir(folder)) {
        std::string name = entry->d_name;
        if (name == "." || name == ".." || name == "prepare_errors.txt") continue;
        std::string path = relative.empty() ? name : relative + "/" + name;
        struct stat info;
        if (lstat((root + "/" + path).c_str(), &info) != 0) continue;
        if (S_ISDIR(info.st_mode)) {
            read_tree(root, path, files);
        } else if (!S_ISREG(info.st_mode)) {
            // A pipe would hold the read, and a link to a device never end it.
            (*files)[path] = S_ISLNK(info.st_mode) ? "<a link>" : "<not a regular file>";
        } else {
            FILE *file = fopen((root + "/" + path).c_str(), "rb");
            std::string bytes;
            char buffer[65536];
            size_t got;
            while (file && (got = fread(buffer, 1, sizeof buffer, file)) > 0) bytes.append(buffer, got);
            if (file) fclose(file);
            (*files)[path] = bytes;
        }
    }
    closedir(folder);
}

using Tree = std::map<std::string, std::string>;

Tree snapshot(const TempFolder &folder)
{
    Tree files;
    read_tree(folder.path(), "", &files);
    return files;
}

// The tree as it was, file for file and byte for byte, but for the
// report, which a prepare writes beside the project whether it passes or
// fails.
void expect_same_tree(const Tree &before, const Tree &after)
{
    for (const auto &file : after) {
        if (file.first == "zentha/report.txt") continue;
        auto old = before.find(file.first);
        if (old == before.end()) ADD_FAILURE() << "made: " << file.first;
        else EXPECT_TRUE(old->second == file.second) << "changed: " << file.first;
    }
    for (const auto &file : before)
        if (file.first != "zentha/report.txt") {
            EXPECT_EQ(1u, after.count(file.first)) << "removed: " << file.first;
        }
}

// The folders of image copies of the project's prepares (one per process
// id), by their paths.
std::vector<std::string> list_pack_folders()
{
    char stem[128];
    snprintf(project_name, sizeof project_name, "zentha");
    get_pack_folder_stem(stem, sizeof stem);
    std::string prefix = std::string(strrchr(stem, '/') + 1) + ".";
    std::vector<std::string> found;
    if (DIR *folder = opendir("/tmp")) {
        while (dirent *entry = readdir(folder))
            if (strncmp(entry->d_name, prefix.c_str(), prefix.size()) == 0)
                found.push_back(std::string("/tmp/") + entry->d_name);
        closedir(folder);
    }
    return found;
}

// Neither a folder of image copies nor the batch file of a data compile of
// the project is left.
void expect_no_packing_left()
{
    for (const std::string &left : list_pack_folders()) ADD_FAILURE() << left << " was left";
    struct stat st;
    EXPECT_FALSE(lstat("data_compile_zentha.BAT", &st) == 0 && S_ISREG(st.st_mode)) << "the batch file was left";
}

// The README's example of a faulty script// The README's example of a faulty script: every "THEN" misspelt.
void misspell_then(const TempFolder &folder)
{
    std::string text = folder.read_file("zentha/scripts/BULLET.TXT");
    for (size_t at = text.find("THEN"); at != std::string::npos; at = text.find("THEN", at)) text.replace(at, 4, "THN");
    folder.write_file("zentha/scripts/BULLET.TXT", text);
}

// A change of the scripts and of the texts: the next prepare makes a set
// that differs in the script file, the listing, the compiled texts and
// "data.dat".
void change_sources(const TempFolder &folder)
{
    std::string bullet = folder.read_file("zentha/scripts/BULLET.TXT");
    bullet.replace(bullet.find("LET VEL_Y = -2048"), 17, "LET VEL_Y = -3072");
    folder.write_file("zentha/scripts/BULLET.TXT", bullet);
    std::string texts = folder.read_file("zentha/textfiles/STATUS.TXT");
    texts.replace(texts.find("SCORE_LABEL         SCORE"), 25, "SCORE_LABEL         POINTS");
    folder.write_file("zentha/textfiles/STATUS.TXT", texts);
}

struct Fault {
    const char *name;
    void (*make)(const TempFolder &folder);
    const char *settings;  // for the prepare's environment
    const char *says;      // in its standard error (each of its lines)
    bool also_unprepared;  // tried on a project never prepared as well
    bool reports_anew;     // report.txt describes the maps as they are now
};

// A prepare that failed before it compiled has no word lists to look the
// maps' names up in: the report an earlier run left stays.
constexpr bool REPORTS_ANEW = true;
constexpr bool REPORT_LEFT = false;

// The line the user was still shown after giving LEVEL2 its
// tileset: stale once the map has one, or is gone.
const char STALE_REPORT[] = "'LEVEL2' STILL NEEDS TILESET ASSIGNED.\n";

void break_a_map(const TempFolder &folder)
{
    folder.write_file("zentha/tilemaps/HUGE.TXT",
                      "#DEFAULT TILE SET = ROCKS\n#MAP WIDTH = 100000\n#MAP HEIGHT = 100000\n#MAP LAYERS = 100\n");
}

// LEVEL.TXT cut to half its bytes (in its helper tag plane), ROCKS.TXT
// emptied: both are read as far as they go, and neither may be packed.
void damage_a_map_and_a_tileset(const TempFolder &folder)
{
    std::string level = folder.read_file("zentha/tilemaps/LEVEL.TXT");
    folder.write_file("zentha/tilemaps/LEVEL.TXT", level.substr(0, level.size() / 2));
    folder.write_file("zentha/tilesets/ROCKS.TXT", "");
}

// GLYPH.TXT cut before its #END, a frame of STARS[ARB].TXT given a
// number beyond 32 bits: each is read as far as it goes, and named.
void damage_a_prefab_and_a_frame_descriptor(const TempFolder &folder)
{
    std::string glyph = folder.read_file("zentha/prefabs/GLYPH.TXT");
    folder.write_file("zentha/prefabs/GLYPH.TXT", glyph.substr(0, glyph.find("#END")));
    std::string stars = folder.read_file("zentha/sprites/STARS[ARB].TXT");
    stars.replace(stars.find("5,0,3,3,1,1"), 11, "5,0,99999999999999999999,3,1,1");
    folder.write_file("zentha/sprites/STARS[ARB].TXT", stars);
}

// A word of GLYPH.TXT misspelt, a term of NO_FAMILY.TXT begun as a number
// that is none: a run reads each as -1, so the letters would draw as no
// sprite, and the links would name entity -2.
void misword_two_prefabs(const TempFolder &folder)
{
    std::string glyph = folder.read_file("zentha/prefabs/GLYPH.TXT");
    glyph.replace(glyph.find("DRAW_MODE_SPRITE"), 16, "DRAW_MODE_SPRITZ");
    folder.write_file("zentha/prefabs/GLYPH.TXT", glyph);
    std::string links = folder.read_file("zentha/prefabs/NO_FAMILY.TXT");
    links.replace(links.find("PARENT       -1"), 15, "PARENT       -1 5");
    folder.write_file("zentha/prefabs/NO_FAMILY.TXT", links);
}

// circuit.txt cut in half, a 20-digit number in project_settings.txt: the
// prepare reads both with the game's readers, and packs neither.
void damage_a_path_and_the_settings(const TempFolder &folder)
{
    std::string circuit = folder.read_file("zentha/paths/circuit.txt");
    folder.write_file("zentha/paths/circuit.txt", circuit.substr(0, circuit.size() / 2));
    std::string settings = folder.read_file("zentha/project_settings.txt");
    settings.replace(settings.find("#LOADING_FRAME = 0"), 18, "#LOADING_FRAME = 12345678901234567890");
    folder.write_file("zentha/project_settings.txt", settings);
}

// A prefab of no byte, a map and project_settings.txt of blank lines: each
// format with keys is damaged when empty, and the game's readers say so.
void empty_a_prefab_a_map_and_the_settings(const TempFolder &folder)
{
    folder.write_file("zentha/prefabs/GLYPH.TXT", "");
    folder.write_file("zentha/tilemaps/LEVEL.TXT", "\n\r\n\n");
    folder.write_file("zentha/project_settings.txt", "\n \n");
}

// A NUL byte in a text file, which the compile reads for the TEXT list.
void put_a_nul_in_a_text(const TempFolder &folder)
{
    folder.write_file("zentha/textfiles/ZENTHA.TXT",
                      folder.read_file("zentha/textfiles/ZENTHA.TXT") + std::string("MORE_TITLE Zen\0tha\n", 19));
}

// The language file without its lines from the one that begins with first
// to the one that begins with last.
void cut_the_language_file(const TempFolder &folder, const char *first, const char *last)
{
    std::string text = folder.read_file("scriptlanguage.txt");
    size_t from = text.find(std::string("\n") + first) + 1;
    size_t to = text.find('\n', text.find(std::string("\n") + last) + 1);
    folder.write_file("scriptlanguage.txt", text.erase(from, to + 1 - from));
}

// The compile would write no word lists, and the earlier prepare's would be
// packed beside scripts numbered anew: a sprite more puts every later
// sprite one further on.
void cut_the_parameter_list_block(const TempFolder &folder)
{
    cut_the_language_file(folder, "#START_GLOBAL_PARAMETER_LIST", "#END_GLOBAL_PARAMETER_LIST");
    folder.write_file("zentha/sprites/AAA[SET][32][32][16][16].BMP",
                      folder.read_file("zentha/sprites/SHIP[SET][32][32][16][16].BMP"));
}

void cut_the_block_start(const TempFolder &folder)
{
    cut_the_language_file(folder, "#START_GLOBAL_PARAMETER_LIST", "#START_GLOBAL_PARAMETER_LIST");
}

void cut_the_block_end(const TempFolder &folder)
{
    cut_the_language_file(folder, "#END_GLOBAL_PARAMETER_LIST", "#END_GLOBAL_PARAMETER_LIST");
}

// A NEXT after line 7 of STATUS.TXT, which no FOR opened.
void add_a_stray_next(const TempFolder &folder)
{
    std::string status = folder.read_file("zentha/scripts/STATUS.TXT");
    size_t at = 0;
    for (int line = 0; line < 7; line++) at = status.find('\n', at) + 1;
    folder.write_file("zentha/scripts/STATUS.TXT", status.insert(at, "NEXT\n"));
}

#define COMPILE_FAILED "arcade_prepare: the compile of 'zentha' reported 1 error(s)"
// Stands in a message for the line of the language file's parameter-list
// block, found in the file: a new command moves it.
#define BLOCK_LINE "<block line>"

// The message with the block's line, as the language file has it.
std::string with_block_line(std::string says, const TempFolder &folder)
{
    size_t at = says.find(BLOCK_LINE);
    if (at == std::string::npos) return says;
    std::string text = folder.read_file("scriptlanguage.txt");
    size_t block = text.find("\n#START_GLOBAL_PARAMETER_LIST\n");
    if (block == std::string::npos) return says;
    int line = 2 + (int)std::count(text.begin(), text.begin() + (long)block, '\n');
    return says.replace(at, strlen(BLOCK_LINE), std::to_string(line));
}

const Fault FAULTS[] = {
    {"a compile error", misspell_then, "", "IN SCRIPT 'SCRIPTS/BULLET.TXT'", true, REPORTS_ANEW},
    // The word lists packed are this compile's: a language file that would
    // leave an earlier prepare's, or grow or end them again, is named, on a
    // project never prepared too (no later fault is told in its place).
    // Without lists of its own the compile leaves the report as it was.
    {"a language file without its parameter-list block", cut_the_parameter_list_block, "",
     "THE LANGUAGE FILE 'scriptlanguage.txt' HAS NO #START_GLOBAL_PARAMETER_LIST ... #END_GLOBAL_PARAMETER_LIST BLOCK: "
     "IT WRITES NO WORD LISTS FOR THE GAME\n" COMPILE_FAILED,
     true, REPORT_LEFT},
    {"a language file without the start of its parameter-list block", cut_the_block_start, "",
     "THE LANGUAGE FILE 'scriptlanguage.txt' HAS NO #START_GLOBAL_PARAMETER_LIST BEFORE THIS LINE: ITS WORD LISTS "
     "WOULD GO ON AN EARLIER RUN'S FILE IN SCRIPT 'LANGUAGE FILE' ON LINE " BLOCK_LINE "\n" COMPILE_FAILED,
     true, REPORT_LEFT},
    {"a language file without the end of its parameter-list block", cut_the_block_end, "",
     "THE LANGUAGE FILE 'scriptlanguage.txt' HAS NO #END_GLOBAL_PARAMETER_LIST AFTER THIS LINE: ITS WORD LISTS HAVE "
     "NO END AND NO SIZE IN SCRIPT 'LANGUAGE FILE' ON LINE " BLOCK_LINE "\n" COMPILE_FAILED,
     false, REPORT_LEFT},
    {"a NEXT that closes no FOR", add_a_stray_next, "",
     "COULD NOT FIND THE FOR OF 'NEXT' IN SCRIPT 'SCRIPTS/STATUS.TXT' ON LINE 8\n" COMPILE_FAILED, false, REPORTS_ANEW},
    {"tilemaps.dat is a folder",
     [](const TempFolder &folder) {
         remove("zentha/tilemaps.dat");
         folder.write_file("zentha/tilemaps.dat/in_the_way.txt", "a folder\n");
     },
     "", "Could not save tilemaps.dat!", false, REPORTS_ANEW},
    {"a tilemap refused at load", break_a_map, "", "Tilemap 'tilemaps/HUGE.TXT'", false, REPORTS_ANEW},
    // Two maps of one word: which of them the word would load is not said.
    {"two tilemaps that differ in letter case",
     [](const TempFolder &folder) {
         folder.write_file("zentha/tilemaps/level.TXT", folder.read_file("zentha/tilemaps/LEVEL.TXT"));
     },
     "", "FILES 'TILEMAPS/LEVEL.TXT' AND 'TILEMAPS/level.TXT' BOTH BECOME THE WORD 'LEVEL' OF LIST 'TILEMAPS'", false,
     REPORTS_ANEW},
    // A prepare writes no log: its messages say where they are.
    {"a damaged tilemap and tileset", damage_a_map_and_a_tileset, "",
     "Tilemap 'tilemaps/LEVEL.TXT' is damaged: its helper tag plane ends after\n"
     "Tileset 'tilesets/ROCKS.TXT' is damaged: it is empty: it may have lost all it held\n"
     "its file is left as it is. This message is on the prepare's standard error: a prepare writes no logfile.txt.",
     false, REPORTS_ANEW},
    {"a damaged prefab source and frame descriptor", damage_a_prefab_and_a_frame_descriptor, "",
     "Prefab 'zentha/prefabs/GLYPH.TXT' is damaged: it has no '#END' line\n"
     "Frame descriptor 'zentha/sprites/STARS[ARB].TXT' is damaged: its frame 2 width value '99999999999999999999'",
     false, REPORTS_ANEW},
    {"a prefab word in no list and a prefab term that is no number", misword_two_prefabs, "",
     "Prefab 'zentha/prefabs/GLYPH.TXT', its line 4: 'DRAW_MODE_SPRITZ' is no entry of word list 'CONSTANT'\n"
     "Prefab 'zentha/prefabs/NO_FAMILY.TXT' is damaged: its 'PARENT' value '-1 5' is not a number\n"
     "arcade_prepare: preparing 'zentha' failed: 1 name(s) in its prefabs name nothing in the project;",
     false, REPORTS_ANEW},
    // The editor offers the 34 block shapes; the collision would read 0.
    {"a tile shape past the block shapes",
     [](const TempFolder &folder) {
         std::string rocks = folder.read_file("zentha/tilesets/ROCKS.TXT");
         rocks.replace(rocks.find("#TILE SHAPE = 4\n"), 15, "#TILE SHAPE = 999");
         folder.write_file("zentha/tilesets/ROCKS.TXT", rocks);
     },
     "", "Tileset 'tilesets/ROCKS.TXT' is damaged: its '#TILE SHAPE' value '999' is not a number from 0 to 33", false,
     REPORTS_ANEW},
    // A datatable's damage is among the compile's messages.
    {"a damaged datatable source",
     [](const TempFolder &folder) {
         folder.write_file("zentha/datatables/WAVES.TXT", std::string("#SIZE 2\n.FIRST\n#DATA 1 2\0 3\n", 28));
     },
     "", "Datatable 'DATATABLES/WAVES.TXT' is damaged: a line holds a NUL byte", false, REPORTS_ANEW},
    {"a damaged path and project_settings.txt", damage_a_path_and_the_settings, "",
     "Path 'paths/circuit.txt' is damaged: it has no '#END OF NODE DATA' line\n"
     "Project settings file 'project_settings.txt' is damaged: its '#LOADING_FRAME' value '12345678901234567890' is "
     "not a number",
     false, REPORTS_ANEW},
    {"an empty prefab, map and project_settings.txt", empty_a_prefab_a_map_and_the_settings, "",
     "Prefab 'zentha/prefabs/GLYPH.TXT' is damaged: it is empty: it may have lost all it held; give it its keys "
     "again.\n"
     "Tilemap 'tilemaps/LEVEL.TXT' is damaged: it is empty\n"
     "Project settings file 'project_settings.txt' is damaged: it is empty",
     false, REPORTS_ANEW},
    {"a NUL in a text file", put_a_nul_in_a_text, "",
     "Word-list file 'TEXTFILES/ZENTHA.TXT' is damaged: a line holds a NUL byte, and what follows the byte was not "
     "read",
     false, REPORTS_ANEW},
    {"no project_settings.txt", [](const TempFolder &) { remove("zentha/project_settings.txt"); }, "",
     "has no 'project_settings.txt'", false, REPORT_LEFT},
    {"no scripts folder", [](const TempFolder &) { rename("zentha/scripts", "zentha/scripts.gone"); }, "",
     "has no 'scripts' folder", false, REPORT_LEFT},
    // The rest compiles, but the game would stop at its first frame.
    {"no STARTUP script", [](const TempFolder &) { remove("zentha/scripts/STARTUP.TXT"); }, "",
     "preparing 'zentha' failed: the game cannot start: there is no script \"STARTUP\" (it belongs in "
     "'zentha/scripts/STARTUP.TXT')",
     false, REPORTS_ANEW},
    {"an image that cannot be read",
     [](const TempFolder &folder) { folder.write_file("zentha/sprites/BULLET[SET][8][16][4][8].BMP", "no image"); }, "",
     "image(s) cannot be read", false, REPORTS_ANEW},
    {"a dat that fails",
     [](const TempFolder &folder) {
         folder.write_file("failing_bin/dat", "#!/bin/sh\nexit 1\n");
         chmod("failing_bin/dat", 0755);
     },
     "PATH=failing_bin:/usr/bin:/bin", "Data compile failed", true, REPORTS_ANEW},
    {"no batch file can be made",
     [](const TempFolder &folder) { folder.write_file("data_compile_zentha.BAT/in_the_way.txt", "a folder\n"); }, "",
     "the batch file could not be created", false, REPORTS_ANEW},
};

TEST(PrepareProject, EveryFaultFailsThePrepareAndLeavesTheEarlierFilesByteForByte)
{
    for (const Fault &fault : FAULTS) {
        for (bool prepared_before : {true, false}) {
            if (!prepared_before && !fault.also_unprepared) continue;
            SCOPED_TRACE(std::string(fault.name) + (prepared_before ? ", prepared before" : ", never prepared"));
            TempFolder folder(true);
            std::string errors;
            if (prepared_before) {
                ASSERT_EQ(0, run_prepare(folder, "zentha", &errors)) << errors;
                change_sources(folder);
            }
            std::string says = with_block_line(fault.says, folder);
            fault.make(folder);
            folder.write_file("zentha/report.txt", STALE_REPORT);
            Tree before = snapshot(folder);

            EXPECT_EQ(1, run_prepare(folder, "zentha", &errors, fault.settings)) << errors;
            for (size_t at = 0, end; at < says.size(); at = end + 1) {
                end = std::min(says.find('\n', at), says.size());
                EXPECT_NE(std::string::npos, errors.find(says.substr(at, end - at))) << errors;
            }
            EXPECT_NE(std::string::npos, errors.find("arcade_prepare: ")) << errors;
            EXPECT_EQ(std::string::npos, errors.find("kept in logfile.txt")) << errors;
            // Nothing was changed, so nothing had to be put back.
            EXPECT_EQ(std::string::npos, errors.find("put back")) << errors;
            expect_same_tree(before, snapshot(folder));
            expect_no_packing_left();
            std::string report = folder.read_file("zentha/report.txt");
            if (fault.reports_anew) {
                EXPECT_EQ(0u, report.find("TILESET REPORTS\n")) << report;
                EXPECT_NE(std::string::npos, report.find("\nEND OF REPORT\n")) << report;
                EXPECT_EQ(std::string::npos, report.find("LEVEL2")) << report;
            } else {
                EXPECT_EQ(STALE_REPORT, report);
            }
        }
    }
}

// A project file that is there but cannot be read whole, or that the
// packer would take for a missing one; and a name in a map or tileset that
// names nothing in the project. Each fails the prepare with its own words
// and leaves every prepared file as it was.
struct UnreadableOrUnresolved {
    const char *name;
    void (*make)(const TempFolder &folder);
    const char *says;    // in its standard error (each of its lines)
    const char *report;  // in the report.txt it writes; nullptr when it writes none
    const char *never;   // in no report.txt it writes, or nullptr
};

// Run through ./as_other_user, the prepare runs as nobody when the tests run
// as root, whom no mode denies; the whole tree is then nobody's.
void deny_the_level(const TempFolder &folder)
{
    folder.write_file("as_other_user", "#!/bin/sh\nif [ \"$(id -u)\" = 0 ]; then\n"
                                       "    exec setpriv --reuid=65534 --regid=65534 --clear-groups \"$@\"\nfi\n"
                                       "exec \"$@\"\n");
    chmod("as_other_user", 0755);
    ASSERT_EQ(0, chmod("zentha/tilemaps/LEVEL.TXT", 0));
    if (geteuid() == 0) {
        ASSERT_TRUE(tool_succeeds("chown -R 65534:65534 '" + folder.path() + "'"));
        ASSERT_EQ(0, chmod(folder.path().c_str(), 0755));
    }
}

void replace_in(const TempFolder &folder, const char *path, const char *from, const char *to)
{
    std::string text = folder.read_file(path);
    size_t at = text.find(from);
    ASSERT_NE(std::string::npos, at) << from;
    text.replace(at, strlen(from), to);
    folder.write_file(path, text);
}

#define LACKS_TILESETS "which the project lacks (word list 'TILESETS' holds the files of 'tilesets/')"
#define LACKS_SCRIPTS "which the project lacks (word list 'SCRIPTS' holds the files of 'scripts/')"
#define LACKS_LANGUAGE(list)                                                                                           \
    "which the project lacks (word list '" list "' holds the entries 'scriptlanguage.txt' gives it)"

void add_a_sprite_with_a_blank(const TempFolder &folder)
{
    folder.write_file("zentha/sprites/MY SHIP[SET][32][32][16][16].BMP",
                      folder.read_file("zentha/sprites/SHIP[SET][32][32][16][16].BMP"));
}

#define SPRITE_WITH_A_BLANK                                                                                            \
    "arcade_prepare: 'zentha/sprites/MY SHIP[SET][32][32][16][16].BMP': a name of word list 'SPRITES' cannot hold a "  \
    "blank (its word would end at the first one)\n"                                                                    \
    "arcade_prepare: 1 file name(s) of 'zentha' hold a blank; nothing was prepared"

const UnreadableOrUnresolved UNREADABLE_OR_UNRESOLVED[] = {
    {"a map that is a folder",
     [](const TempFolder &folder) {
         remove("zentha/tilemaps/LEVEL.TXT");
         folder.write_file("zentha/tilemaps/LEVEL.TXT/inside.txt", "a folder\n");
     },
     "Tilemap 'tilemaps/LEVEL.TXT' cannot be read: is a folder. It was read as empty, and its file is left as it is.",
     "'LEVEL' COULD NOT BE READ: IS A FOLDER.\n\n", "TILEMAPS PEACHY"},
    {"a tileset that is a named pipe",
     [](const TempFolder &) {
         remove("zentha/tilesets/ROCKS.TXT");
         ASSERT_EQ(0, mkfifo("zentha/tilesets/ROCKS.TXT", 0600));
     },
     "Tileset 'tilesets/ROCKS.TXT' cannot be read: is not a regular file. It was read as empty, and its file is left "
     "as it is.",
     "TILESET 'ROCKS' REPORT:\n    COULD NOT BE READ: IS NOT A REGULAR FILE!\n\n", "TILESETS PEACHY"},
    {"a map that is a link to a device",
     [](const TempFolder &) {
         remove("zentha/tilemaps/LEVEL.TXT");
         ASSERT_EQ(0, symlink("/dev/zero", "zentha/tilemaps/LEVEL.TXT"));
     },
     "Tilemap 'tilemaps/LEVEL.TXT' cannot be read: is not a regular file.",
     "'LEVEL' COULD NOT BE READ: IS NOT A REGULAR FILE.\n", "TILEMAPS PEACHY"},
    {"a map its user may not read", deny_the_level, "Tilemap 'tilemaps/LEVEL.TXT' cannot be read: permission denied.",
     "'LEVEL' COULD NOT BE READ: PERMISSION DENIED.\n", "ALL TILEMAPS PEACHY"},
    {"a script that is a folder",
     [](const TempFolder &folder) { folder.write_file("zentha/scripts/WALL.TXT/inside.txt", "a folder\n"); },
     "'zentha/scripts/WALL.TXT' cannot be read: is a folder.", nullptr, nullptr},
    {"an empty path file", [](const TempFolder &folder) { folder.write_file("zentha/paths/circuit.txt", ""); },
     "arcade_prepare: 'zentha/paths/circuit.txt' is empty\n"
     "arcade_prepare: preparing 'zentha' failed: 1 file(s) to pack are empty;",
     nullptr, nullptr},
    {"a sound that is a named pipe",
     [](const TempFolder &) {
         remove("zentha/sound_fx/BOOM.WAV");
         ASSERT_EQ(0, mkfifo("zentha/sound_fx/BOOM.WAV", 0600));
     },
     "arcade_prepare: 'zentha/sound_fx/BOOM.WAV' cannot be read: is not a regular file", nullptr, nullptr},
    {"an empty project_settings.txt",
     [](const TempFolder &folder) { folder.write_file("zentha/project_settings.txt", ""); },
     "arcade_prepare: 'zentha/project_settings.txt' is empty; nothing was prepared", nullptr, nullptr},
    {"a misspelt tileset",
     [](const TempFolder &folder) {
         replace_in(folder, "zentha/tilemaps/LEVEL.TXT", "#DEFAULT TILE SET = ROCKS", "#DEFAULT TILE SET = ROCKZ");
     },
     "arcade_prepare: zentha/tilemaps/LEVEL.TXT: map 'LEVEL' names tileset 'ROCKZ', " LACKS_TILESETS,
     "'LEVEL' CANNOT FIND TILESET 'ROCKZ'.", "ALL TILEMAPS PEACHY"},
    {"a tileset with two blanks after it",
     [](const TempFolder &folder) {
         replace_in(folder, "zentha/tilemaps/LEVEL.TXT", "#DEFAULT TILE SET = ROCKS", "#DEFAULT TILE SET = ROCKS  ");
     },
     "arcade_prepare: zentha/tilemaps/LEVEL.TXT: map 'LEVEL' names tileset 'ROCKS  ', " LACKS_TILESETS,
     "'LEVEL' CANNOT FIND TILESET 'ROCKS  '.", nullptr},
    {"a misspelt spawn point script and one with a blank after it",
     [](const TempFolder &folder) {
         replace_in(folder, "zentha/tilemaps/LEVEL.TXT", "#SCRIPT = ENEMY\n", "#SCRIPT = ENEMYX\n");
         replace_in(folder, "zentha/tilemaps/LEVEL.TXT", "#SCRIPT = ENEMY\n", "#SCRIPT = ENEMY \n");
     },
     "arcade_prepare: zentha/tilemaps/LEVEL.TXT: spawn point 'ENEMY000' of map 'LEVEL' names script 'ENEMYX', " LACKS_SCRIPTS
     "\n"
     "arcade_prepare: zentha/tilemaps/LEVEL.TXT: spawn point 'ENEMY001' of map 'LEVEL' names script 'ENEMY ', " LACKS_SCRIPTS
     "\n"
     "arcade_prepare: preparing 'zentha' failed: 2 name(s) in its tilesets and tilemaps name nothing in the project",
     "   TILEMAP 'LEVEL' SPAWN POINT 'ENEMY001' CANNOT FIND SCRIPT 'ENEMY '.", "ARE OKAY"},
    {"a misspelt tileset image",
     [](const TempFolder &folder) {
         replace_in(folder, "zentha/tilesets/ROCKS.TXT", "#TILESET IMAGE = TILES", "#TILESET IMAGE = TILEZ");
     },
     "arcade_prepare: zentha/tilesets/ROCKS.TXT: tileset 'ROCKS' names image 'TILEZ[SET][16][16][0][0]', which the "
     "project lacks (word list 'SPRITES' holds the files of 'sprites/')",
     "    CANNOT FIND SPRITE 'TILEZ[SET][16][16][0][0]'.", "TILESETS PEACHY"},
    // The names a game run takes as none, in silence.
    {"a misspelt zone type",
     [](const TempFolder &folder) {
         replace_in(folder, "zentha/tilemaps/LEVEL.TXT", "#ID TYPE = BONUS", "#ID TYPE = BONUZ");
     },
     "arcade_prepare: zentha/tilemaps/LEVEL.TXT: zone 3 of map 'LEVEL' names zone type 'BONUZ', " LACKS_LANGUAGE(
         "ZONE_TYPES") "\n"
                       "arcade_prepare: preparing 'zentha' failed: 1 name(s) in its tilesets and tilemaps name nothing",
     "   TILEMAP 'LEVEL' ZONE 3 CANNOT FIND ZONE TYPE 'BONUZ'.\n", "ALL TILEMAPS PEACHY"},
    // The game would spawn them at random, not at the map's points.
    {"every enemy spawn point of a misspelt type",
     [](const TempFolder &folder) {
         for (int n = 0; n < 5; n++)
             replace_in(folder, "zentha/tilemaps/LEVEL.TXT", "#ID TYPE = ENEMY_START", "#ID TYPE = ENEMY_STRAT");
     },
     "arcade_prepare: zentha/tilemaps/LEVEL.TXT: spawn point 'ENEMY004' of map 'LEVEL' names spawn point type "
     "'ENEMY_STRAT', " LACKS_LANGUAGE("SPAWN_POINT_TYPES") "\n"
                                                           "arcade_prepare: preparing 'zentha' failed: 5 name(s)",
     "   TILEMAP 'LEVEL' SPAWN POINT 'ENEMY000' CANNOT FIND SPAWN POINT TYPE 'ENEMY_STRAT'.\n", "ARE OKAY"},
    {"misspelt AI node and location types and a connection to no node",
     [](const TempFolder &folder) {
         replace_in(folder, "zentha/tilemaps/LEVEL.TXT", "#ID TYPE: AMBUSH", "#ID TYPE: AMBUZH");
         replace_in(folder, "zentha/tilemaps/LEVEL.TXT", "#LOCATION TYPE: OPEN_SPACE", "#LOCATION TYPE: OPEN_SPAZE");
         replace_in(folder, "zentha/tilemaps/LEVEL.TXT", "#CONNECTION (0) = 1(0)", "#CONNECTION (0) = 7(0)");
     },
     "arcade_prepare: zentha/tilemaps/LEVEL.TXT: AI node 0 of map 'LEVEL' names location type 'OPEN_SPAZE', " LACKS_LANGUAGE(
         "LOCATION_TYPES") "\n"
                           "arcade_prepare: zentha/tilemaps/LEVEL.TXT: AI node 0 of map 'LEVEL', connection 0 names node uid 7, which none "
                           "of the AI nodes of map 'LEVEL' has\n"
                           "arcade_prepare: zentha/tilemaps/LEVEL.TXT: AI node 1 of map 'LEVEL' names AI node type 'AMBUZH', " LACKS_LANGUAGE(
                               "AI_NODE_TYPES"),
     "   TILEMAP 'LEVEL' AI NODE 0 CONNECTION 0 CANNOT FIND NODE UID 7.\n", "ALL TILEMAPS PEACHY"},
    {"a parent and a next sibling that are no spawn point",
     [](const TempFolder &folder) {
         replace_in(folder, "zentha/tilemaps/LEVEL.TXT", "#NEXT SIBLING UID = 1\n", "#NEXT SIBLING UID = 99\n");
         replace_in(folder, "zentha/tilemaps/LEVEL.TXT", "#PARENT UID = -1", "#PARENT UID = 42");
     },
     "arcade_prepare: zentha/tilemaps/LEVEL.TXT: spawn point 'ENEMY000' of map 'LEVEL' names parent uid 42, which "
     "none of the spawn points of map 'LEVEL' has\n"
     "arcade_prepare: zentha/tilemaps/LEVEL.TXT: spawn point 'ENEMY000' of map 'LEVEL' names next sibling uid 99, "
     "which none of the spawn points of map 'LEVEL' has",
     "   TILEMAP 'LEVEL' SPAWN POINT 'ENEMY000' CANNOT FIND NEXT SIBLING UID 99.\n", "ARE OKAY"},
    // Its files would be dropped from the list in silence; named before
    // anything else is said.
    {"a word list's folder its user may not list",
     [](const TempFolder &folder) {
         deny_the_level(folder);
         chmod("zentha/tilemaps/LEVEL.TXT", 0644);
         ASSERT_EQ(0, chmod("zentha/datatables", 0));
     },
     "arcade_prepare: the folder 'zentha/datatables' that word list 'DATATABLES' is made from cannot be listed: "
     "permission denied; nothing was prepared",
     nullptr, nullptr},
    // The word-list file cuts the name at the blank: "MY" would name no file.
    {"a sprite whose name holds a blank", add_a_sprite_with_a_blank, SPRITE_WITH_A_BLANK, nullptr, nullptr},
    // The compiler strips the comment: the extension is ".BMP", not ".BMP//",
    // and the image is named before the packer would call it "MY.BMP".
    {"a sprite whose name holds a blank, its #LIST_DIR line with a comment",
     [](const TempFolder &folder) {
         replace_in(folder, "scriptlanguage.txt", "#LIST_DIR SPRITES 15 .BMP\n",
                    "#LIST_DIR SPRITES 15 .BMP// the images\n");
         add_a_sprite_with_a_blank(folder);
     },
     SPRITE_WITH_A_BLANK, nullptr, nullptr},
    // A "#LIST_DIR" on an existing list lists its folder again by the list's
    // own extension, not by its third word: the image is named once, the
    // ".PNG" file that is never listed not at all.
    {"a sprite whose name holds a blank, listed again by a #LIST_DIR on its list",
     [](const TempFolder &folder) {
         replace_in(folder, "scriptlanguage.txt", "#LIST_DIR SPRITES 15 .BMP\n",
                    "#LIST_DIR SPRITES 15 .BMP\n#LIST_DIR SPRITES 15 .PNG\n");
         add_a_sprite_with_a_blank(folder);
         folder.write_file("zentha/sprites/MY SKETCH.PNG", "not listed\n");
     },
     SPRITE_WITH_A_BLANK, nullptr, nullptr},
    // Its one message, counted as one.
    {"a prefab of nothing but a comment",
     [](const TempFolder &folder) { folder.write_file("zentha/prefabs/GLYPH.TXT", "// only a comment\n"); },
     "Prefab 'zentha/prefabs/GLYPH.TXT' is damaged: it holds none of a prefab's keys\n"
     "arcade_prepare: preparing 'zentha' failed: 1 message(s) above;",
     nullptr, nullptr},
};

TEST(PrepareProject, AFileThatCannotBeReadOrANameThatNamesNothingFailsIt)
{
    for (const UnreadableOrUnresolved &fault : UNREADABLE_OR_UNRESOLVED) {
        SCOPED_TRACE(fault.name);
        TempFolder folder(true);
        std::string errors;
        ASSERT_EQ(0, run_prepare(folder, "zentha", &errors)) << errors;
        change_sources(folder);
        fault.make(folder);
        Tree before = snapshot(folder);

        std::string runner = file_exists("as_other_user") ? "./as_other_user" : "";
        EXPECT_EQ(1, run_prepare(folder, "zentha", &errors, runner)) << errors;
        std::string says = fault.says;
        for (size_t at = 0, end; at < says.size(); at = end + 1) {
            end = std::min(says.find('\n', at), says.size());
            EXPECT_NE(std::string::npos, errors.find(says.substr(at, end - at))) << errors;
        }
        // The packer's own words for a file it could not take are never the
        // message, nor is "cannot be read" for a file that can.
        EXPECT_EQ(std::string::npos, errors.find("not found")) << errors;
        EXPECT_EQ(std::string::npos, errors.find("cannot be read: is empty")) << errors;
        expect_same_tree(before, snapshot(folder));
        expect_no_packing_left();
        // The report describes the files this prepare read.
        std::string report = folder.read_file("zentha/report.txt");
        if (fault.report) {
            EXPECT_NE(std::string::npos, report.find(fault.report)) << fault.report << "\n" << report;
        }
        if (fault.never) {
            EXPECT_EQ(std::string::npos, report.find(fault.never)) << report;
        }
        // A folder its user may not list would stay in the temporary folder.
        chmod("zentha/datatables", 0755);
    }
}

// A prepare that passes writes the report of what it prepared, beside the
// project, in place of the last run's. Parameter rows the editor left
// unfilled are in the report, as a run reports them, but fail nothing; nor
// do the editor's other empty values, "UNSET" types and the uid -1.
TEST(PrepareProject, WritesTheReportOfTheFilesItPrepared)
{
    TempFolder folder(true);
    folder.write_file("zentha/report.txt", "'LEVEL2' STILL NEEDS TILESET ASSIGNED.\n");
    replace_in(folder, "zentha/tilemaps/LEVEL.TXT", "#PARAMETERS = 1\n\t\t\t#PARAMETER LAYER=NUMBER:1\n",
               "#PARAMETERS = 2\n\t\t\t#PARAMETER LAYER=NUMBER:1\n\t\t\t#PARAMETER UNSET=UNSET:UNSET\n");
    replace_in(folder, "zentha/tilemaps/LEVEL.TXT", "#ID TYPE = BONUS", "#ID TYPE = UNSET");
    replace_in(folder, "zentha/tilemaps/LEVEL.TXT", "#ID TYPE = PICKUP_START", "#ID TYPE = UNSET");
    replace_in(folder, "zentha/tilemaps/LEVEL.TXT", "#ID TYPE: AMBUSH", "#ID TYPE: UNSET");
    replace_in(folder, "zentha/tilemaps/LEVEL.TXT", "#LOCATION TYPE: OPEN_SPACE", "#LOCATION TYPE: UNSET");
    replace_in(folder, "zentha/tilemaps/LEVEL.TXT", "#CONNECTIONS = 1\n\t\t\t#CONNECTION (0) = 1(0)",
               "#CONNECTIONS = 2\n\t\t\t#CONNECTION (0) = 1(0)\n\t\t\t#CONNECTION (1) = -1(0)");
    replace_in(folder, "zentha/tilesets/ROCKS.TXT", "#PARAMETERS = 0\n",
               "#PARAMETERS = 1\n\t\t\t#PARAMETER UNSET=UNSET:UNSET\n");
    std::string errors;
    ASSERT_EQ(0, run_prepare(folder, "zentha", &errors)) << errors;
    std::string report = folder.read_file("zentha/report.txt");
    EXPECT_NE(
        std::string::npos,
        report.find("   TILEMAP 'LEVEL' SPAWN POINT 'ENEMY000' PARAMETER 1 = 'UNSET' CANNOT FIND WORD LIST 'UNSET'.\n"))
        << report;
    EXPECT_NE(std::string::npos, report.find("'LEVEL' HAS A TILESET ASSIGNED.\n")) << report;
    EXPECT_NE(std::string::npos, report.find("ALL TILEMAPS PEACHY!\n")) << report;
    EXPECT_EQ(std::string::npos, report.find("LEVEL2")) << report;
    EXPECT_FALSE(file_exists("zentha/report.txt.prepared"));
}

std::vector<std::string> lines_of(const std::string &text)
{
    std::vector<std::string> lines;
    for (size_t start = 0, end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
        lines.push_back(text.substr(start, end - start));
    return lines;
}

// Files the compiler gives no word, whose names no word list holds: a name
// that begins with "." (what a copy from another system leaves), a file of
// another extension, a folder; and a "#LIST_DIR" after #INTERPRET_DIR, which
// ends the directives. Each, added to what the rows above it added, leaves
// the prepare silent and its prepared files byte for byte as they were.
struct NoWord {
    const char *name;
    void (*make)(const TempFolder &folder);
};

const NoWord NO_WORDS[] = {
    {"a hidden copy of a script",
     [](const TempFolder &folder) { folder.write_file("zentha/scripts/.old copy.txt", "NEXT\n"); }},
    {"a hidden copy of an image",
     [](const TempFolder &folder) {
         folder.write_file("zentha/sprites/._MY SHIP[SET][32][32][16][16].BMP", "no image");
     }},
    {"a hidden script", [](const TempFolder &folder) { folder.write_file("zentha/scripts/.HIDDEN.TXT", "NEXT\n"); }},
    {"a file of another extension and a folder",
     [](const TempFolder &folder) {
         folder.write_file("zentha/sprites/MY NOTES.TXT", "notes\n");
         folder.write_file("zentha/sprites/old copies/SHIP.BMP", "no image");
     }},
    {"a #LIST_DIR after #INTERPRET_DIR",
     [](const TempFolder &folder) {
         folder.write_file("scriptlanguage.txt", folder.read_file("scriptlanguage.txt") + "#LIST_DIR NOTES 40 .TXT\n");
         folder.write_file("zentha/notes/my note.txt", "a note\n");
     }},
};

TEST(PrepareProject, AFileTheCompilerGivesNoWordLeavesItSilentAndItsFilesAsTheyWere)
{
    TempFolder folder(true);
    std::string said;
    ASSERT_EQ(0, run_prepare(folder, "zentha", &said)) << said;
    for (const NoWord &row : NO_WORDS) {
        SCOPED_TRACE(row.name);
        row.make(folder);
        Tree before = snapshot(folder);
        EXPECT_EQ(0, run_prepare(folder, "zentha", &said)) << said;
        EXPECT_EQ(3u, lines_of(said).size()) << said;
        expect_same_tree(before, snapshot(folder));
    }
}

// The shipped projects and the page's, as given, with two-byte line ends in
// every text file of theirs (and the language and project files), and with
// a byte order mark at the start of each: each prepares saying only its
// three steps. What the game's readers take from such files raises no alarm.
TEST(PrepareProject, TheShippedAndThePagesProjectsPrepareInSilenceAsGivenWithCrlfAndMarked)
{
    TempFolder folder;
    ASSERT_TRUE(make_making_a_game_project());
    const std::string texts = "find zentha orbit " MAKING_A_GAME_PROJECT
                              " -type f -iname '*.txt' | while read -r f; do sed -i '%s' \"$f\"; done;"
                              " sed -i '%s' scriptlanguage.txt *.prj";
    const struct {
        const char *name, *sed;
    } copies[] = {{"as_given", ""}, {"crlf", "s/$/\\r/"}, {"marked", "1s/^/\\xEF\\xBB\\xBF/"}};
    for (const auto &copy : copies) {
        const std::string at = std::string("copy_") + copy.name;
        std::string convert = "cp -a game " + at + " && cd " + at;
        if (copy.sed[0]) {
            char command[512];
            snprintf(command, sizeof command, texts.c_str(), copy.sed, copy.sed);
            convert += std::string(" && ") + command;
        }
        ASSERT_TRUE(tool_succeeds(convert));
        for (const char *project : {"zentha", "orbit", MAKING_A_GAME_PROJECT}) {
            SCOPED_TRACE(std::string(project) + ", " + copy.name);
            std::string said;
            EXPECT_TRUE(tool_succeeds("cd " + at + " && ARCADE_MESSAGES=stderr " + ARCADE_BINARY_DIR +
                                          "/arcade_prepare " + project + " 2>&1",
                                      &said))
                << said;
            std::vector<std::string> lines = lines_of(said);
            EXPECT_EQ(3u, lines.size()) << said;
            const std::string report = folder.read_file(at + "/" + project + "/report.txt");
            EXPECT_EQ(std::string::npos, report.find(" CANNOT ")) << report;
        }
    }
}

// A prepare that fails before it has read the maps for packing: at the
// compile, at the files to pack, for want of STARTUP. Its output, but for
// the line of the compiled step, is what it says whole: reading the maps
// for the report adds nothing to it (the empty image of the tileset would
// be named by the sprite loader as well).
struct FailureBeforeTheMaps {
    const char *name;
    void (*make)(const TempFolder &folder);
    const char *says;
};

const FailureBeforeTheMaps FAILURES_BEFORE_THE_MAPS[] = {
    {"a script with an unknown word",
     [](const TempFolder &folder) {
         replace_in(folder, "zentha/scripts/BULLET.TXT", "LET VEL_Y = -2048", "LET VEL_Y = NO_SUCH_WORD");
     },
     "ERROR = 'LET VEL_Y = NO_SUCH_WORD '\n"
     "IN SCRIPT 'SCRIPTS/BULLET.TXT' ON LINE 11\n"
     "arcade_prepare: the compile of 'zentha' reported 1 error(s); see the messages above\n"
     "arcade_prepare: preparing 'zentha' failed: the compile reported errors; its prepared files were left as they "
     "were\n"},
    {"an empty sound", [](const TempFolder &folder) { folder.write_file("zentha/sound_fx/BOOM.WAV", ""); },
     "arcade_prepare: 'zentha/sound_fx/BOOM.WAV' is empty\n"
     "arcade_prepare: preparing 'zentha' failed: 1 file(s) to pack are empty; its prepared files were left as they "
     "were\n"},
    {"an empty tileset image",
     [](const TempFolder &folder) { folder.write_file("zentha/sprites/TILES[SET][16][16][0][0].BMP", ""); },
     "arcade_prepare: 'zentha/sprites/TILES[SET][16][16][0][0].BMP' is empty\n"
     "arcade_prepare: preparing 'zentha' failed: 1 file(s) to pack are empty; its prepared files were left as they "
     "were\n"},
    {"no STARTUP script", [](const TempFolder &) { remove("zentha/scripts/STARTUP.TXT"); },
     "arcade_prepare: preparing 'zentha' failed: the game cannot start: there is no script \"STARTUP\" (it belongs "
     "in 'zentha/scripts/STARTUP.TXT'); its prepared files were left as they were\n"},
    // Told by the prepare and failing its step, with nothing else said.
    {"a prefab word in no list",
     [](const TempFolder &folder) {
         replace_in(folder, "zentha/prefabs/GLYPH.TXT", "DRAW_MODE_SPRITE", "DRAW_MODE_SPRITZ");
     },
     "arcade_prepare: Prefab 'zentha/prefabs/GLYPH.TXT', its line 4: 'DRAW_MODE_SPRITZ' is no entry of word list "
     "'CONSTANT', where a prefab's words are looked up (it holds the entries 'scriptlanguage.txt' gives it), so it "
     "counts as -1.\n"
     "arcade_prepare: preparing 'zentha' failed: 1 name(s) in its prefabs name nothing in the project; its prepared "
     "files were left as they were\n"},
};

// Writes back every file of the tree that is missing or differs now.
void put_back(const TempFolder &folder, const Tree &tree)
{
    Tree now = snapshot(folder);
    for (const auto &file : tree) {
        auto found = now.find(file.first);
        if (found == now.end() || found->second != file.second) folder.write_file(file.first, file.second);
    }
}

std::string without_compiled_line(const std::string &said)
{
    const std::string compiled = "arcade_prepare: compiled '";
    std::string kept;
    for (const std::string &line : lines_of(said))
        if (line.compare(0, compiled.size(), compiled) != 0) kept += line + "\n";
    return kept;
}

// The user gave LEVEL2 its tileset, and a prepare that failed
// before it read the maps left the report that said it still needed one.
// Such a prepare now writes the report of the maps as they are, byte for
// byte the report that a passing prepare of the same maps writes, and says
// what it said before.
TEST(PrepareProject, APrepareThatFailsBeforeReadingTheMapsReportsThemAsTheyAreNow)
{
    for (const FailureBeforeTheMaps &failure : FAILURES_BEFORE_THE_MAPS) {
        SCOPED_TRACE(failure.name);
        TempFolder folder(true);
        const std::string level = folder.read_file("zentha/tilemaps/LEVEL.TXT");
        folder.write_file("zentha/tilemaps/LEVEL2.TXT", level);
        replace_in(folder, "zentha/tilemaps/LEVEL2.TXT", "#DEFAULT TILE SET = ROCKS", "#DEFAULT TILE SET = UNSET");
        std::string errors;
        ASSERT_EQ(0, run_prepare(folder, "zentha", &errors)) << errors;
        ASSERT_NE(std::string::npos, folder.read_file("zentha/report.txt").find(STALE_REPORT));
        folder.write_file("zentha/tilemaps/LEVEL2.TXT", level);
        Tree sources = snapshot(folder);
        failure.make(folder);

        EXPECT_EQ(1, run_prepare(folder, "zentha", &errors)) << errors;
        EXPECT_EQ(failure.says, without_compiled_line(errors));
        std::string report = folder.read_file("zentha/report.txt");
        EXPECT_NE(std::string::npos, report.find("'LEVEL2' HAS A TILESET ASSIGNED.\n")) << report;
        EXPECT_EQ(std::string::npos, report.find("STILL NEEDS")) << report;

        put_back(folder, sources);
        ASSERT_EQ(0, run_prepare(folder, "zentha", &errors)) << errors;
        EXPECT_EQ(folder.read_file("zentha/report.txt"), report);
    }
}

// The processes running in the folder (the batch's sh and dat run there),
// but this one.
int count_processes_in(const std::string &folder)
{
    int count = 0;
    DIR *processes = opendir("/proc");
    if (!processes) return 0;
    while (dirent *entry = readdir(processes)) {
        pid_t pid = (pid_t)atoi(entry->d_name);
        if (pid <= 0 || pid == getpid()) continue;
        char cwd[4096];
        ssize_t length = readlink(("/proc/" + std::string(entry->d_name) + "/cwd").c_str(), cwd, sizeof cwd - 1);
        if (length > 0 && std::string(cwd, (size_t)length) == folder) count++;
    }
    closedir(processes);
    return count;
}

// A tree without the files of the output set's own making: what the game
// would see.
Tree without_staged_files(const Tree &tree)
{
    Tree seen;
    for (const auto &file : tree) {
        const std::string &name = file.first;
        if (name.find(".prepared") == std::string::npos && name != "zentha/prepared_set.mark" &&
            name.compare(0, 13, "data_compile_") != 0)
            seen.insert(file);
    }
    return seen;
}

// The tree as it is once the set that a stopped prepare marked complete is
// in place: each staged file in its place, each file the mark removes gone.
Tree finished_set(const Tree &stopped)
{
    Tree finished = without_staged_files(stopped);
    for (const auto &file : stopped) {
        size_t at = file.first.rfind(".prepared");
        if (at != std::string::npos && at + 9 == file.first.size()) finished[file.first.substr(0, at)] = file.second;
    }
    std::string mark = stopped.at("zentha/prepared_set.mark");
    for (size_t start = 0, end; (end = mark.find('\n', start)) != std::string::npos; start = end + 1)
        if (mark.compare(start, 2, "D ") == 0) finished.erase(mark.substr(start + 2, end - start - 2));
    return finished;
}

// A prepare stopped dead at any of its points leaves the earlier set in
// place until the set is marked complete, and its batch does not run on
// without it; the next prepare rolls an unmarked set back and finishes a
// marked one, and clears what the stopped one left.
TEST(PrepareProject, AStoppedPrepareIsRolledBackOrFinishedByTheNextOne)
{
    struct Stop {
        const char *point;
        bool new_set;  // the set was complete when it stopped
    };
    for (Stop stop : {Stop{"compiled", false}, Stop{"packing", false}, Stop{"marked", true}, Stop{"renaming", true}}) {
        SCOPED_TRACE(stop.point);
        TempFolder folder(true);
        std::string errors;
        ASSERT_EQ(0, run_prepare(folder, "zentha", &errors)) << errors;
        Tree earlier = snapshot(folder);
        change_sources(folder);
        Tree sources = snapshot(folder);

        ASSERT_EQ(128 + SIGKILL, run_prepare(folder, "zentha", &errors, std::string("ARCADE_STOP_AT=") + stop.point))
            << errors;
        // Nothing of the batch goes on after its prepare.
        double hung = seconds_now() + HUNG_PROGRAM_SECONDS;
        while (count_processes_in(folder.path()) > 0 && seconds_now() < hung) usleep(1000);
        EXPECT_EQ(0, count_processes_in(folder.path()));
        Tree stopped = snapshot(folder);
        if (!stop.new_set) expect_same_tree(without_staged_files(sources), without_staged_files(stopped));
        // A batch that ran on would have moved its new datafiles onto the
        // staged ones, which start as the earlier ones.
        for (const char *datafile : {"zentha/data.dat", "zentha/gfx.dat"}) {
            auto staged = stopped.find(std::string(datafile) + ".prepared");
            if (!stop.new_set && staged != stopped.end()) {
                EXPECT_TRUE(staged->second == earlier.at(datafile)) << datafile;
            }
        }

        ASSERT_EQ(128 + SIGKILL, run_prepare(folder, "zentha", &errors, "ARCADE_STOP_AT=recovered")) << errors;
        Tree recovered = snapshot(folder);
        expect_no_packing_left();
        if (!stop.new_set) {
            expect_same_tree(sources, recovered);
        } else {
            // The whole new set that the stopped prepare had staged.
            expect_same_tree(finished_set(stopped), recovered);
            EXPECT_NE(earlier.at("zentha/scriptfile.tsl"), recovered.at("zentha/scriptfile.tsl"));
            EXPECT_NE(earlier.at("zentha/data.dat"), recovered.at("zentha/data.dat"));
        }
    }
}

// A full disk (a small file system of its own, filled to a few levels of
// room) fails the prepare at whatever write it stops, and every earlier
// file stays; with room enough the prepare succeeds.
TEST(PrepareProject, AFullDiskFailsThePrepareAndKeepsTheEarlierFiles)
{
    if (geteuid() != 0) GTEST_SKIP() << "mounting a small file system needs root";
    // The game's copy moves onto a small file system mounted over its folder.
    TempFolder folder(true);
    std::string aside = folder.path() + "_aside";
    ASSERT_EQ(0, std::system(("cp -a '" + folder.path() + "' '" + aside + "'").c_str()));
    if (mount("tmpfs", folder.path().c_str(), "tmpfs", 0, "size=16m") != 0) {
        std::system(("rm -rf '" + aside + "'").c_str());
        GTEST_SKIP() << "no tmpfs could be mounted: " << strerror(errno);
    }
    struct Unmount {
        std::string at;
        ~Unmount()
        {
            if (chdir("/") == 0) umount2(at.c_str(), MNT_DETACH);
        }
    } unmount{folder.path()};
    ASSERT_EQ(0, chdir(folder.path().c_str()));
    ASSERT_EQ(0, std::system(("cp -a '" + aside + "/.' . && rm -rf '" + aside + "'").c_str()));
    std::string errors;
    ASSERT_EQ(0, run_prepare(folder, "zentha", &errors)) << errors;
    change_sources(folder);
    int failed = 0;
    for (long room : {0L, 16L << 10, 256L << 10, 1L << 20, 2L << 20, 6L << 20}) {
        SCOPED_TRACE("room " + std::to_string(room));
        // The filler takes everything but the room.
        std::string fill = "rm -f filler; dd if=/dev/zero of=filler bs=4k 2>/dev/null; truncate -s -" +
                           std::to_string(room) + " filler";
        ASSERT_NE(-1, std::system(fill.c_str()));
        Tree before = snapshot(folder);
        int status = run_prepare(folder, "zentha", &errors);
        if (status == 0) {
            // With room enough the changed sources were prepared.
            EXPECT_NE(before.at("zentha/data.dat"), folder.read_file("zentha/data.dat"));
            continue;
        }
        failed++;
        EXPECT_EQ(1, status) << errors;
        EXPECT_EQ(std::string::npos, errors.find("put back")) << errors;
        Tree after = snapshot(folder);
        before.erase("filler");
        after.erase("filler");
        expect_same_tree(before, after);
        expect_no_packing_left();
    }
    EXPECT_GT(failed, 0);
}

// A prepare started as the test's child, its standard output and error in
// the file, with the environment setting given ("" none).
pid_t start_prepare(const std::string &output, const std::string &setting)
{
    std::string program = std::string(ARCADE_BINARY_DIR) + "/arcade_prepare";
    std::vector<char> environment(setting.begin(), setting.end());
    environment.push_back('\0');
    pid_t pid = fork();
    if (pid == 0) {
        if (!setting.empty()) putenv(environment.data());
        setenv("ARCADE_MESSAGES", "stderr", 1);
        int out = open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (out < 0 || dup2(out, 1) < 0 || dup2(out, 2) < 0) _exit(127);
        execl(program.c_str(), "arcade_prepare", "zentha", (char *)nullptr);
        _exit(127);
    }
    return pid;
}

// Waits until the child stands stopped: false when it ended (or hung)
// first.
bool wait_until_stopped(pid_t pid)
{
    for (double give_up = seconds_now() + HUNG_PROGRAM_SECONDS; seconds_now() < give_up; usleep(1000)) {
        int status = 0;
        pid_t got = waitpid(pid, &status, WNOHANG | WUNTRACED);
        if (got == pid) return WIFSTOPPED(status);
        if (got < 0) return false;
    }
    return false;
}

// Waits until the file holds the text; false when the child ended (or
// hung) first.
bool wait_for_output(const TempFolder &folder, const std::string &file, const std::string &text, pid_t pid)
{
    for (double give_up = seconds_now() + HUNG_PROGRAM_SECONDS; seconds_now() < give_up; usleep(1000)) {
        if (folder.read_file(file).find(text) != std::string::npos) return true;
        if (has_ended(pid)) return folder.read_file(file).find(text) != std::string::npos;
    }
    return false;
}

int count_of(const std::string &text, const std::string &part)
{
    int count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) count++;
    return count;
}

const char WAITING_LINE[] = "arcade_prepare: waiting for another prepare of 'zentha' to end\n";

// Two prepares of one project started together end with one whole set,
// whatever point the first stands at when the second starts (held there
// by the stop hook's pause): the second waits for the first, saying so
// once, or (the first not yet locked) runs before it; both exit 0, and the
// set is the one a prepare alone makes of the same sources, byte for byte.
TEST(PrepareProject, TwoPreparesAtOnceLeaveOneWholeSet)
{
    Tree alone;
    {
        TempFolder folder(true);
        std::string errors;
        ASSERT_EQ(0, run_prepare(folder, "zentha", &errors)) << errors;
        change_sources(folder);
        ASSERT_EQ(0, run_prepare(folder, "zentha", &errors)) << errors;
        alone = snapshot(folder);
    }
    for (const char *point : {"started", "compiled", "packing", "marked", "renaming"}) {
        SCOPED_TRACE(point);
        TempFolder folder(true);
        std::string errors;
        ASSERT_EQ(0, run_prepare(folder, "zentha", &errors)) << errors;
        change_sources(folder);
        pid_t first = start_prepare("first.txt", std::string("ARCADE_STOP_AT=pause:") + point);
        ASSERT_GT(first, 0);
        ASSERT_TRUE(wait_until_stopped(first)) << folder.read_file("first.txt");
        pid_t second = start_prepare("second.txt", "");
        ASSERT_GT(second, 0);
        bool first_locked = strcmp(point, "started") != 0;
        int second_status = -1;
        if (first_locked)
            EXPECT_TRUE(wait_for_output(folder, "second.txt", WAITING_LINE, second)) << folder.read_file("second.txt");
        else wait_for_exit(&second, HUNG_PROGRAM_SECONDS, &second_status);
        kill(first, SIGCONT);
        int first_status = -1;
        wait_for_exit(&first, HUNG_PROGRAM_SECONDS, &first_status);
        if (second > 0) wait_for_exit(&second, HUNG_PROGRAM_SECONDS, &second_status);
        std::string said = "first:\n" + folder.read_file("first.txt") + "second:\n" + folder.read_file("second.txt");
        EXPECT_TRUE(WIFEXITED(first_status) && WEXITSTATUS(first_status) == 0) << first_status << "\n" << said;
        EXPECT_TRUE(WIFEXITED(second_status) && WEXITSTATUS(second_status) == 0) << second_status << "\n" << said;
        EXPECT_EQ(first_locked ? 1 : 0, count_of(folder.read_file("second.txt"), WAITING_LINE)) << said;
        EXPECT_EQ(0, count_of(folder.read_file("first.txt"), WAITING_LINE)) << said;
        Tree after = snapshot(folder);
        after.erase("first.txt");
        after.erase("second.txt");
        expect_same_tree(alone, after);
        expect_no_packing_left();
    }
}

// The folders of image copies are one per prepare, named by its process
// id: a prepare removes those of prepares whose process is gone, and
// leaves that of one that still lives.
TEST(PrepareProject, RemovesOnlyThePackFoldersOfPreparesThatAreGone)
{
    TempFolder folder(true);
    char stem[128];
    snprintf(project_name, sizeof project_name, "zentha");
    get_pack_folder_stem(stem, sizeof stem);
    pid_t gone = fork();
    if (gone == 0) _exit(0);
    ASSERT_GT(gone, 0);
    waitpid(gone, nullptr, 0);
    const std::string dead = std::string(stem) + "." + std::to_string(gone);
    const std::string living = std::string(stem) + "." + std::to_string(getpid());
    for (const std::string &left : {dead, living}) {
        ASSERT_EQ(0, mkdir(left.c_str(), 0700)) << left;
        ASSERT_EQ(0, mkdir((left + "/0").c_str(), 0700)) << left;
        FILE *file = fopen((left + "/0/IMAGE.BMP").c_str(), "w");
        ASSERT_NE(nullptr, file);
        fclose(file);
    }
    std::string errors;
    EXPECT_EQ(0, run_prepare(folder, "zentha", &errors)) << errors;
    struct stat st;
    EXPECT_NE(0, lstat(dead.c_str(), &st)) << dead << " of a prepare that is gone was left";
    EXPECT_EQ(0, lstat((living + "/0/IMAGE.BMP").c_str(), &st)) << living << " of a living process was removed";
    tool_succeeds("rm -rf '" + living + "'");
}

// A project folder that cannot be written: every file the prepare could
// not write is counted and the first named, as files that could not be
// written, not as errors of the compile; nothing changes.
TEST(PrepareProject, FilesThatCannotBeWrittenAreSaidSoAndNotCalledCompileErrors)
{
    TempFolder folder(true);
    std::string errors;
    ASSERT_EQ(0, run_prepare(folder, "zentha", &errors)) << errors;
    change_sources(folder);
    Tree before = snapshot(folder);
    const std::string project = folder.path() + "/zentha";
    // Root writes any folder whatever its mode: a read-only mount then.
    bool mounted = false;
    if (geteuid() == 0) {
        if (mount(project.c_str(), project.c_str(), nullptr, MS_BIND, nullptr) != 0)
            GTEST_SKIP() << "no bind mount: " << strerror(errno);
        mounted = true;
        if (mount(nullptr, project.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) != 0) {
            umount2(project.c_str(), MNT_DETACH);
            GTEST_SKIP() << "no read-only remount: " << strerror(errno);
        }
    } else {
        ASSERT_EQ(0, chmod(project.c_str(), 0555));
    }
    int status = run_prepare(folder, "zentha", &errors);
    if (mounted) umount2(project.c_str(), MNT_DETACH);
    else chmod(project.c_str(), 0755);
    EXPECT_EQ(1, status) << errors;
    EXPECT_NE(std::string::npos, errors.find("arcade_prepare: preparing 'zentha' failed: could not write ")) << errors;
    EXPECT_NE(std::string::npos, errors.find(" file(s), the first: zentha/")) << errors;
    EXPECT_EQ(std::string::npos, errors.find("error(s)")) << errors;
    expect_same_tree(before, snapshot(folder));
    expect_no_packing_left();
}

// A prepare says one line per step, each with its count of files; dat's
// own lines show only with -v (an "Inserting" or "Replacing" line per file
// packed) or when the packing failed.
TEST(PrepareProject, SaysOneLinePerStepAndThePackersLinesOnlyWhenAsked)
{
    TempFolder folder(true);
    std::string said;
    ASSERT_EQ(0, run_prepare(folder, "zentha", &said)) << said;
    std::vector<std::string> lines = lines_of(said);
    ASSERT_EQ(3u, lines.size()) << said;
    DIR *scripts = opendir("zentha/scripts");
    ASSERT_NE(nullptr, scripts);
    int script_count = 0;
    while (dirent *entry = readdir(scripts)) script_count += entry->d_name[0] != '.';
    closedir(scripts);
    EXPECT_EQ("arcade_prepare: compiled 'zentha': " + std::to_string(script_count) + " script(s)", lines[0]);
    int packed = 0, placed = 0;
    EXPECT_EQ(1, sscanf(lines[1].c_str(), "arcade_prepare: packed 'zentha': %d file(s) into its datafiles", &packed))
        << lines[1];
    EXPECT_EQ(1, sscanf(lines[2].c_str(), "arcade_prepare: done: %d prepared file(s) of 'zentha' in place", &placed))
        << lines[2];
    EXPECT_GT(placed, 0);

    ASSERT_EQ(0, run_prepare(folder, "-v zentha", &said)) << said;
    int added = 0;
    for (const std::string &line : lines_of(said))
        added += line.compare(0, 10, "Inserting ") == 0 || line.compare(0, 10, "Replacing ") == 0;
    EXPECT_EQ(packed, added) << said;
    EXPECT_NE(std::string::npos, said.find(lines[1])) << said;

    folder.write_file("failing_bin/dat", "#!/bin/sh\necho 'the packer refuses this file'\nexit 1\n");
    chmod("failing_bin/dat", 0755);
    EXPECT_EQ(1, run_prepare(folder, "zentha", &said, "PATH=failing_bin:/usr/bin:/bin")) << said;
    EXPECT_NE(std::string::npos, said.find("the packer refuses this file")) << said;
}

// The state a run keeps ships in defaults/: a prepare puts each shipped
// file in place where the project has none, and never over a user's file,
// whatever the case of its name.
TEST(PrepareProject, PutsTheShippedDefaultsInPlaceOnlyWhereMissing)
{
    TempFolder folder(true);
    const std::string shipped_save = folder.read_file("zentha/defaults/PROGRESS.SAV");
    ASSERT_FALSE(shipped_save.empty());
    ASSERT_TRUE(tool_succeeds("rm zentha/PROGRESS.SAV zentha/hiscores.txt"));
    folder.write_file("zentha/HISCORES.TXT", "a user's table\n");
    std::string errors;
    ASSERT_EQ(0, run_prepare(folder, "zentha", &errors)) << errors;
    EXPECT_EQ(shipped_save, folder.read_file("zentha/PROGRESS.SAV"));
    EXPECT_EQ("a user's table\n", folder.read_file("zentha/HISCORES.TXT"));
    EXPECT_FALSE(tool_succeeds("test -e zentha/hiscores.txt")) << "a second table beside the user's";

    // A default that cannot be put in place fails the prepare before it
    // prepares anything: the run would start without the state it ships.
    const std::string program = folder.read_file("zentha/scriptfile.tsl");
    ASSERT_TRUE(
        tool_succeeds("rm zentha/PROGRESS.SAV && mkdir zentha/PROGRESS.SAV.new && touch zentha/scripts/PLAYER.TXT"));
    EXPECT_EQ(1, run_prepare(folder, "zentha", &errors)) << errors;
    EXPECT_NE(std::string::npos, errors.find("could not be copied to 'zentha/PROGRESS.SAV'")) << errors;
    EXPECT_NE(std::string::npos, errors.find("nothing was prepared")) << errors;
    EXPECT_EQ(program, folder.read_file("zentha/scriptfile.tsl"));
}

}  // namespace

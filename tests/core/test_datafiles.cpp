#include <gtest/gtest.h>

#include <allegro.h>
#include <fcntl.h>
#include <sched.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "tests/support/hang_guard.h"
#include "core/core_state.h"
#include "core/datafiles.h"
#include "core/files.h"
#include "core/log.h"
#include "core/project_lock.h"
#include "core/run_flags.h"
#include "core/settings.h"
#include "core/text_damage.h"
#include "core/word_lists.h"
#include "tests/support/display.h"
#include "tests/support/input_polls.h"
#include "tests/support/temp_folder.h"
#include "tests/support/tool_runs.h"

// Allegro without a screen: enough for datafiles and bitmaps in memory.
class Datafiles : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        install_test_allegro(SYSTEM_NONE);
        set_color_depth(32);
    }
    TempFolder folder;
    void SetUp() override { reset_core_state(); }
    void TearDown() override { reset_core_state(); }

    // Names here may hold quotes and blanks, so no shell is involved.
    void put_file(const std::string &relative, const std::string &text)
    {
        std::filesystem::path path(relative);
        if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path());
        std::ofstream(relative, std::ios::binary) << text;
    }
    void write_bmp(const std::string &relative)
    {
        put_file(relative, "");
        BITMAP *bitmap = create_bitmap(4, 2);
        clear_to_color(bitmap, makecol(255, 0, 0));
        save_bmp(relative.c_str(), bitmap, nullptr);
        destroy_bitmap(bitmap);
    }
};

TEST_F(Datafiles, AllegroObjectNamesAndOurLookupsIgnoreCase)
{
    folder.write_file("My_File.txt", "first line\nsecond\n");
    ASSERT_TRUE(tool_succeeds("dat x.dat -a My_File.txt -k -t DATA -c0"));
    DATAFILE *datafile = load_datafile("x.dat");
    ASSERT_NE(nullptr, datafile);
    // What Allegro itself does, found out here; our lookups do not rely on it.
    bool allegro_ignores_case = find_datafile_object(datafile, "MY_FILE.TXT") != nullptr &&
                                find_datafile_object(datafile, "my_file.txt") != nullptr;
    PACKFILE *upper = pack_fopen("x.dat#MY_FILE.TXT", F_READ);
    bool pack_ignores_case = upper != nullptr;
    if (upper) pack_fclose(upper);
    RecordProperty("find_datafile_object_ignores_case", allegro_ignores_case ? "yes" : "no");
    RecordProperty("pack_fopen_ignores_case", pack_ignores_case ? "yes" : "no");
    EXPECT_TRUE(allegro_ignores_case);
    EXPECT_TRUE(pack_ignores_case);

    for (const char *name : {"My_File.txt", "MY_FILE.TXT", "my_file.txt"}) {
        SCOPED_TRACE(name);
        int size = -1;
        EXPECT_NE(nullptr, find_named_object(datafile, name, &size));
        EXPECT_EQ(18, size);
    }
    int size = -1;
    EXPECT_EQ(nullptr, find_named_object(datafile, "OTHER.TXT", &size));
    EXPECT_EQ(0, size);
    unload_datafile(datafile);

    // Text objects of a project datafile, read by name in any case, line by line.
    strcpy(project_name, "p");
    ASSERT_TRUE(tool_succeeds("mkdir p && mv x.dat p/DATA.DAT"));
    TextSource source;
    ASSERT_TRUE(open_packed_text(&source, "data.dat", "MY_FILE.TXT"));
    char line[8];
    bool cut = false;
    ASSERT_TRUE(read_text_line(&source, line, sizeof line, &cut));
    EXPECT_STREQ("first l", line);
    EXPECT_TRUE(cut);
    ASSERT_TRUE(read_text_line(&source, line, sizeof line, &cut));
    EXPECT_STREQ("second", line);
    EXPECT_FALSE(cut);
    EXPECT_FALSE(read_text_line(&source, line, sizeof line, &cut));
    close_text(&source);
    EXPECT_FALSE(open_packed_text(&source, "data.dat", "NONE.TXT"));
    EXPECT_FALSE(open_packed_text(&source, "paths.dat", "MY_FILE.TXT"));
}

// A text read from a loose file or from a datafile's object begins after a
// byte order mark; any other start is kept, though the packed file cannot
// seek back over what was looked at.
TEST_F(Datafiles, TextSourcesBeginAfterAByteOrderMark)
{
    const struct {
        const char *name;
        std::string text;
        std::vector<std::string> lines;
    } cases[] = {
        {"MARKED.TXT", BYTE_ORDER_MARK "#KEY\nB\n", {"#KEY", "B"}},
        {"HALF.TXT", "\xEF\xBB\x41\n", {"\xEF\xBB\x41"}},
        {"BYTE.TXT", "\xEF\n", {"\xEF"}},
        {"PLAIN.TXT", "A\n", {"A"}},
        {"ONLY.TXT", BYTE_ORDER_MARK, {}},
    };
    strcpy(project_name, "p");
    std::string names;
    for (const auto &c : cases) {
        folder.write_file(std::string("p/") + c.name, c.text);
        names += std::string(" ") + c.name;
    }
    ASSERT_TRUE(tool_succeeds("cd p && dat data.dat -a" + names + " -k -t DATA -c0"));
    for (const auto &c : cases) {
        for (int packed = 0; packed < 2; packed++) {
            TextSource source;
            ASSERT_TRUE(packed ? open_packed_text(&source, "data.dat", c.name)
                               : open_loose_text(&source, (std::string("p/") + c.name).c_str()))
                << c.name;
            std::vector<std::string> lines;
            char line[64];
            while (read_text_line(&source, line, sizeof line, nullptr)) lines.push_back(line);
            close_text(&source);
            EXPECT_EQ(c.lines, lines) << c.name << (packed ? " packed" : " loose");
        }
    }
}

TEST_F(Datafiles, MissingDatafilesAnswerAsMissingObjects)
{
    strcpy(project_name, "p");
    load_media_datafiles();
    EXPECT_EQ(nullptr, sfx_datafile);
    EXPECT_EQ(nullptr, gfx_datafile);
    EXPECT_EQ(nullptr, stream_datafile);
    int size = 5;
    EXPECT_EQ(nullptr, find_sound_object("BANG.WAV", &size));
    EXPECT_EQ(0, size);
    size = 5;
    EXPECT_EQ(nullptr, find_stream_object("SONG.OGG", &size));
    EXPECT_EQ(0, size);
    unload_datafiles();
    EXPECT_TRUE(get_recorded_messages().empty());
}

// A datafile that is there but cannot be read (a folder, a named pipe) is
// no missing one: it is named once with its cause, and nothing waits on the
// pipe.
TEST_F(Datafiles, ADatafileThatCannotBeReadIsNamedWithItsCause)
{
    strcpy(project_name, "p");
    folder.write_file("p/gfx.dat/inside.txt", "a folder\n");
    ASSERT_EQ(0, mkfifo("p/data.dat", 0600));
    alarm(HANG_GUARD_SECONDS);
    load_media_datafiles();
    EXPECT_EQ(nullptr, gfx_datafile);
    TextSource source;
    for (int i = 0; i < 2; i++) EXPECT_FALSE(open_packed_text(&source, "data.dat", "cptf.txt"));
    alarm(0);
    std::vector<std::string> expected = {
        "The datafile 'p/gfx.dat' cannot be read (is a folder): it is not loaded, and the run goes without its "
        "sprites.",
        "The datafile 'p/data.dat' cannot be read (is not a regular file): it is not loaded, and the run goes "
        "without its project settings, global parameters and texts."};
    EXPECT_EQ(expected, get_recorded_messages());
    EXPECT_TRUE(is_reported_datafile("gfx.dat"));
    unload_datafiles();
}

// Where the first object of the given four-letter type starts in a datafile
// packed without compression: its type, then its stored and unpacked sizes
// (equal), then its data.
static size_t find_object(const std::string &bytes, const char *type)
{
    for (size_t at = bytes.find(type); at != std::string::npos; at = bytes.find(type, at + 1)) {
        if (at + 12 > bytes.size()) break;
        if (bytes.compare(at + 4, 4, bytes, at + 8, 4) == 0) return at;
    }
    return std::string::npos;
}

static void put_word(std::string &bytes, size_t at, unsigned value)
{
    bytes[at] = (char)(value >> 8);
    bytes[at + 1] = (char)value;
}

// A datafile can be whole, every object within the file, and still hold an
// image header that Allegro's loader would trust into a huge allocation or
// a colour depth it has no code for; or an object of a kind whose loader
// trusts its counts. Such files are refused with a message naming them.
TEST_F(Datafiles, WholeDatafilesWithDamagedContentsAreRefused)
{
    strcpy(project_name, "p");
    write_bmp("p/a.bmp");
    ASSERT_TRUE(tool_succeeds("cd p && dat plain.dat -a a.bmp -k -t BMP -c0"));
    ASSERT_TRUE(tool_succeeds("cd p && dat packed.dat -a a.bmp -k -t BMP -c2"));
    const std::string plain = folder.read_file("p/plain.dat");
    const size_t bmp = find_object(plain, "BMP ");
    ASSERT_NE(std::string::npos, bmp);
    struct Case {
        const char *name;
        std::string bytes;
        const char *message;  // none: it loads
    };
    std::vector<Case> cases;
    cases.push_back({"as packed", plain, nullptr});
    cases.push_back({"compressed", folder.read_file("p/packed.dat"), nullptr});
    std::string huge = plain;
    put_word(huge, bmp + 14, 0xFFFF);
    put_word(huge, bmp + 16, 0xFFFF);
    cases.push_back({"image larger than its object", huge, "is damaged or cut short"});
    std::string depth = plain;
    put_word(depth, bmp + 12, 7);
    cases.push_back({"unknown colour depth", depth, "is damaged or cut short"});
    std::string unpacked = plain;
    unpacked.replace(bmp + 8, 4, std::string("\x7f\xff\xff\xf0", 4));
    cases.push_back({"unpacked size beyond the stored one", unpacked, "is damaged or cut short"});
    std::string font = plain;
    font.replace(bmp, 4, "FONT");
    cases.push_back({"a font object", font, "holds an object of a kind the program does not read ('FONT')"});

    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        clear_recorded_messages();
        folder.write_file("p/gfx.dat", c.bytes);
        load_media_datafiles();
        if (c.message == nullptr) {
            EXPECT_NE(nullptr, gfx_datafile);
            EXPECT_TRUE(get_recorded_messages().empty()) << get_recorded_messages()[0];
        } else {
            EXPECT_EQ(nullptr, gfx_datafile);
            ASSERT_EQ(1u, get_recorded_messages().size());
            EXPECT_NE(std::string::npos, get_recorded_messages()[0].find("'p/gfx.dat'")) << get_recorded_messages()[0];
            EXPECT_NE(std::string::npos, get_recorded_messages()[0].find(c.message)) << get_recorded_messages()[0];
        }
        unload_datafiles();
    }
}

// A project whose folder name and entry names would be shell syntax if they
// reached a shell unquoted; the folders on disk are lower case while the
// lists are upper case.
static const char *PROJECT = "my 'proj' $(touch PWNED_BY_FOLDER)";

static std::string source_lists()
{
    return "#PARAMETER LIST NAME = SPRITES\n#PARAMETER LIST EXTENSION = .BMP\n#PARAMETER LIST SIZE = 2\n"
           "HERO = 0\nNAME[ARB] = 1\n\n"
           "#PARAMETER LIST NAME = SOUND_FX\n#PARAMETER LIST EXTENSION = .WAV\n#PARAMETER LIST SIZE = 1\n"
           "B;TOUCH${IFS}PWNED_BY_ENTRY = 0\n\n"
           "#PARAMETER LIST NAME = STREAMS\n#PARAMETER LIST EXTENSION = .OGG\n#PARAMETER LIST SIZE = 1\n"
           "SONG$(TOUCH${IFS}PWNED_BY_ENTRY) = 0\n\n"
           "#PARAMETER LIST NAME = PATHS\n#PARAMETER LIST EXTENSION = .TXT\n#PARAMETER LIST SIZE = 0\n\n"
           "#PARAMETER LIST NAME = CONSTANT\n#PARAMETER LIST SIZE = 2\nTRUE = 1\nNONE = -1\n\n"
           "#END_OF_PARAMETER_LIST\n";
}

class DataCompile : public Datafiles {
protected:
    void SetUp() override
    {
        Datafiles::SetUp();
        strcpy(project_name, PROJECT);
        std::string p = std::string(PROJECT) + "/";
        put_file(p + "global_parameter_list.txt", source_lists());
        put_file(p + "gpl_list_size.txt", "6\n");
        put_file(p + "cptf.txt", "1\n5\nHELLO\n");
        put_file(p + "project_settings.txt", "#SYSTEM_FONT = HERO\n#LOADING_FRAME = 3\n#END OF FILE\n");
        write_bmp(p + "sprites/hero.bmp");
        write_bmp(p + "sprites/name[arb].bmp");
        put_file(p + "sprites/NAME[ARB].txt", "frames\n");
        put_file(p + "sound_fx/B;TOUCH${IFS}PWNED_BY_ENTRY.wav", "RIFF-bang");
        put_file(p + "streams/song$(touch${IFS}pwned_by_entry).ogg", "OggS-song");
        put_file(p + "data_compile.bat", "left from an earlier run\n");
        for (const char *image :
             {"editor/editor_gui.bmp", "editor/editor_bitmask.bmp", "editor/editor_object_sides.bmp"})
            write_bmp(image);
        load_parameter_lists();
        ASSERT_TRUE(get_recorded_messages().empty());
    }
    std::string project_file(const std::string &name) { return std::string(PROJECT) + "/" + name; }
};

TEST_F(DataCompile, RoundTripThroughRealDat)
{
    // The source configuration's tables, to compare with the packed ones.
    std::vector<std::string> names(parameter_entry_names, parameter_entry_names + parameter_entry_count);
    std::vector<int> values(parameter_entry_values, parameter_entry_values + parameter_entry_count);
    int list_count = parameter_list_count;
    std::vector<std::string> lists, extensions;
    for (int i = 0; i < list_count; i++) {
        lists.push_back(parameter_list_names[i]);
        extensions.push_back(parameter_list_extensions[i]);
    }

    ASSERT_EQ(1, write_data_compile_batch());
    EXPECT_TRUE(get_recorded_messages().empty()) << get_recorded_messages()[0];
    EXPECT_FALSE(file_exists((std::string("data_compile_") + PROJECT + ".BAT").c_str()));
    EXPECT_FALSE(file_exists(project_file("data_compile.bat").c_str()));
    EXPECT_FALSE(file_exists("PWNED_BY_FOLDER"));
    EXPECT_FALSE(file_exists("PWNED_BY_ENTRY"));
    EXPECT_FALSE(file_exists(project_file("data.dat.new").c_str()));
    EXPECT_FALSE(file_exists(project_file("paths.dat").c_str()));  // an empty PATHS list writes none
    EXPECT_FALSE(file_exists(project_file("music.dat").c_str()));

    clear_parameter_lists();
    reset_settings();
    load_parameter_lists_from_packfile();
    load_project_settings_from_packfile();
    EXPECT_TRUE(get_recorded_messages().empty());
    ASSERT_EQ(list_count, parameter_list_count);
    for (int i = 0; i < list_count; i++) {
        EXPECT_EQ(lists[i], parameter_list_names[i]);
        EXPECT_EQ(extensions[i], parameter_list_extensions[i]);
        EXPECT_EQ(get_parameter_list_size(lists[i].c_str()), parameter_list_sizes[i]);
    }
    ASSERT_EQ((int)names.size(), parameter_entry_count);
    for (int i = 0; i < parameter_entry_count; i++) {
        EXPECT_EQ(names[i], parameter_entry_names[i]);
        EXPECT_EQ(values[i], parameter_entry_values[i]);
    }
    EXPECT_EQ(-1, get_parameter_value("CONSTANT", "NONE"));
    EXPECT_STREQ("HERO", system_font_name);
    EXPECT_EQ(3, loading_frame);

    load_media_datafiles();
    ASSERT_NE(nullptr, sfx_datafile);
    ASSERT_NE(nullptr, gfx_datafile);
    ASSERT_NE(nullptr, stream_datafile);
    int size = 0;
    void *bang = find_sound_object("B;TOUCH${IFS}PWNED_BY_ENTRY.WAV", &size);
    ASSERT_NE(nullptr, bang);
    EXPECT_EQ(std::string("RIFF-bang"), std::string((const char *)bang, size));
    void *song = find_stream_object("SONG$(TOUCH${IFS}PWNED_BY_ENTRY).OGG", &size);
    ASSERT_NE(nullptr, song);
    EXPECT_EQ(9, size);
    EXPECT_NE(nullptr, find_named_object(gfx_datafile, "HERO.BMP", &size));
    EXPECT_NE(nullptr, find_named_object(gfx_datafile, "NAME[ARB].BMP", &size));
    EXPECT_NE(nullptr, find_named_object(gfx_datafile, "NAME[ARB].TXT", &size));
    EXPECT_NE(nullptr, find_named_object(gfx_datafile, "EDITOR_GUI.BMP", &size));
    EXPECT_EQ(nullptr, find_named_object(gfx_datafile, "HERO.TXT", &size));  // no descriptor without [ARB]
    TextSource source;
    EXPECT_TRUE(open_packed_text(&source, "data.dat", "CPTF.TXT"));
    close_text(&source);
}

// The old datafiles stay when dat fails (here a dat first on the PATH that
// always fails), and the failure is reported. A broken image is refused by
// our reader before dat sees it, and named.
TEST_F(DataCompile, FailedDatKeepsOldDatafiles)
{
    ASSERT_EQ(1, write_data_compile_batch());
    std::string old_data = folder.read_file(project_file("data.dat"));
    std::string old_gfx = folder.read_file(project_file("gfx.dat"));
    put_file(project_file("gpl_list_size.txt"), "99\n");
    put_file(project_file("sprites/hero.bmp"), "not a bitmap");
    put_file("failing_bin/dat", "#!/bin/sh\nexit 1\n");
    chmod("failing_bin/dat", 0755);
    std::string path = getenv("PATH");
    setenv("PATH", (folder.path() + "/failing_bin:" + path).c_str(), 1);
    EXPECT_EQ(0, write_data_compile_batch());
    setenv("PATH", path.c_str(), 1);
    ASSERT_EQ(2u, get_recorded_messages().size());
    EXPECT_NE(std::string::npos, get_recorded_messages()[0].find("1 image(s) cannot be read"));
    EXPECT_NE(std::string::npos, get_recorded_messages()[0].find("sprites/hero.bmp (it is not a BMP file)"));
    EXPECT_EQ("Data compile failed: the datafiles were left as they were.", get_recorded_messages()[1]);
    EXPECT_EQ(old_data, folder.read_file(project_file("data.dat")));
    EXPECT_EQ(old_gfx, folder.read_file(project_file("gfx.dat")));
    EXPECT_FALSE(file_exists(project_file("data.dat.new").c_str()));
    EXPECT_FALSE(file_exists(project_file("gfx.dat.new").c_str()));
    EXPECT_FALSE(file_exists((std::string("data_compile_") + PROJECT + ".BAT").c_str()));
}

// The datafiles are replaced together or not at all: when one cannot be
// replaced (here a folder stands in its place), every earlier datafile stays
// and one message names the one in the way.
TEST_F(DataCompile, ADatafileThatCannotBeReplacedKeepsThemAll)
{
    ASSERT_EQ(1, write_data_compile_batch());
    std::map<std::string, std::string> before;
    for (const char *name : {"data.dat", "gfx.dat", "stream.dat"}) before[name] = folder.read_file(project_file(name));
    remove_file(project_file("sfx.dat").c_str());
    put_file(project_file("sfx.dat/keep.txt"), "a folder where a datafile goes");
    put_file(project_file("gpl_list_size.txt"), "99\n");

    EXPECT_EQ(0, write_data_compile_batch());
    ASSERT_EQ(1u, get_recorded_messages().size());
    EXPECT_EQ("Data compile: '" + project_file("sfx.dat") +
                  "' cannot be replaced by a datafile; no datafile was built.",
              get_recorded_messages()[0]);
    for (const auto &file : before) EXPECT_EQ(file.second, folder.read_file(project_file(file.first))) << file.first;
    EXPECT_EQ("a folder where a datafile goes", folder.read_file(project_file("sfx.dat/keep.txt")));
    for (const char *stem : {"data", "gfx", "sfx", "stream", "music", "paths"}) {
        EXPECT_FALSE(entry_exists(project_file(std::string(stem) + ".dat" STAGED_SUFFIX).c_str())) << stem;
        EXPECT_FALSE(entry_exists(project_file(std::string(stem) + ".dat.new").c_str())) << stem;
    }
    EXPECT_FALSE(entry_exists((std::string("data_compile_") + PROJECT + ".BAT").c_str()));
}

// A missing loose file is named and left out; the rest is still packed.
// Paths are added to the existing "paths.dat".
TEST_F(DataCompile, MissingFileReportedAndPathsAddedTo)
{
    put_file(project_file("paths/old.txt"), "old path\n");
    insert_parameter_entry_sorted("PATHS", "OLD", 0);
    ASSERT_EQ(1, write_data_compile_batch());
    delete_parameter_entry("PATHS", "OLD");
    put_file(project_file("paths/loop.txt"), "path\n");
    insert_parameter_entry_sorted("PATHS", "LOOP", 0);
    remove_file(project_file("cptf.txt").c_str());

    // Packed without it, but not every file was.
    ASSERT_EQ(0, write_data_compile_batch());
    ASSERT_EQ(1u, get_recorded_messages().size());
    EXPECT_NE(std::string::npos, get_recorded_messages()[0].find("1 file(s) not found"));
    EXPECT_NE(std::string::npos, get_recorded_messages()[0].find("cptf.txt"));
    TextSource source;
    EXPECT_FALSE(open_packed_text(&source, "data.dat", "cptf.txt"));
    ASSERT_TRUE(open_packed_text(&source, "data.dat", "project_settings.txt"));
    close_text(&source);
    for (const char *name : {"OLD.TXT", "LOOP.TXT"}) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(open_packed_text(&source, "paths.dat", name));
        close_text(&source);
    }
}

// The packing at the end of a run that outputs datafiles is a prepare of
// its project: while another process holds the project's lock it waits,
// says so once, and packs once the lock is let go. The other process (a
// child here) lets go only once it has read the line, so the packing can
// only have waited.
TEST_F(DataCompile, ThePackingWaitsForAnotherPrepareOfTheProject)
{
    const std::string said = folder.path() + "/packing_stderr.txt";
    int ready[2];
    ASSERT_EQ(0, pipe(ready));
    pid_t holder = fork();
    if (holder == 0) {
        int project = open(PROJECT, O_RDONLY | O_DIRECTORY);
        if (project < 0 || flock(project, LOCK_EX) != 0) _exit(2);
        if (write(ready[1], "r", 1) != 1) _exit(2);
        for (double give_up = seconds_now() + HUNG_PROGRAM_SECONDS; seconds_now() < give_up; usleep(2000)) {
            std::ifstream file(said);
            std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
            if (text.find("waiting for another prepare of") != std::string::npos) _exit(0);
        }
        _exit(1);
    }
    ASSERT_GT(holder, 0);
    char word = 0;
    ASSERT_EQ(1, read(ready[0], &word, 1));
    fflush(stderr);
    int kept_stderr = dup(2);
    int capture = open(said.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(capture, 0);
    dup2(capture, 2);
    close(capture);
    int packed = write_data_compile_batch();
    fflush(stderr);
    dup2(kept_stderr, 2);
    close(kept_stderr);
    int status = -1;
    waitpid(holder, &status, 0);
    std::string text = folder.read_file("packing_stderr.txt");
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the holder did not see the line: " << text;
    EXPECT_EQ(1, packed) << text;
    std::string line =
        std::string(program_invocation_short_name) + ": waiting for another prepare of '" + PROJECT + "' to end\n";
    size_t at = text.find(line);
    EXPECT_NE(std::string::npos, at) << text;
    EXPECT_EQ(std::string::npos, text.find(line, at + 1)) << "said more than once: " << text;
    EXPECT_FALSE(holds_project_lock());
    close(ready[0]);
    close(ready[1]);
}

// Where the pack folders are made, as the packing meets it: a folder that
// is not there, or a small file system of its own, read-only, with no room
// for one more folder, or with no room for a byte.
struct PackFolderParent {
    const char *name;
    const char *mount_options;  // null: no file system of its own
    unsigned long mount_flags;
    bool filled;
    bool in_prepare_set;  // packed inside a prepare's output set
    bool folder_made;     // the pack folder was made, and a file in it failed
    int error;
};

static const PackFolderParent PACK_FOLDER_PARENTS[] = {
    {"missing", nullptr, 0, false, false, false, ENOENT},
    {"read-only", "size=64k", MS_RDONLY, false, false, false, EROFS},
    {"no room for a folder", "nr_inodes=1", 0, false, false, false, ENOSPC},
    {"full", "size=64k", 0, true, false, true, ENOSPC},
    {"full, a prepared file first", "size=64k", 0, true, true, true, ENOSPC},
};

// Mounts of this process's own, which go with the process, so a mount
// never outlives a test: in a user namespace, which needs no privilege, or
// else (where user namespaces are shut) in a mount namespace alone, which
// needs root.
static bool enter_own_mounts(std::string *why)
{
    uid_t uid = geteuid();
    gid_t gid = getegid();
    if (unshare(CLONE_NEWUSER | CLONE_NEWNS) == 0) {
        std::ofstream("/proc/self/setgroups") << "deny";
        std::ofstream("/proc/self/uid_map") << uid << " " << uid << " 1";
        std::ofstream("/proc/self/gid_map") << gid << " " << gid << " 1";
    } else if (unshare(CLONE_NEWNS) != 0) {
        *why = std::string("no mount namespace of its own: ") + strerror(errno);
        return false;
    }
    if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
        *why = std::string("no mounts of its own: ") + strerror(errno);
        return false;
    }
    return true;
}

// The pack folder that cannot be made or written is named once, with its
// cause, in place of an unreadable image for every copy that failed; an
// image that cannot be read keeps its own message, and nothing is built.
// Each case packs in a child, which can mount what it needs for itself.
TEST_F(DataCompile, APackFolderThatCannotBeMadeOrWrittenIsNamedWithItsCause)
{
    ASSERT_EQ(1, write_data_compile_batch());
    std::map<std::string, std::string> before;
    for (const char *name : {"data.dat", "gfx.dat", "sfx.dat", "stream.dat"})
        before[name] = folder.read_file(project_file(name));
    put_file(project_file("sprites/hero.bmp"), "not a bitmap");
    put_file(project_file("gpl_list_size.txt"), "99\n");
    const std::string said = folder.path() + "/packing_said.txt";
    std::vector<std::string> skipped;
    for (const PackFolderParent &parent : PACK_FOLDER_PARENTS) {
        SCOPED_TRACE(parent.name);
        std::string parent_folder = folder.path() + "/" + parent.name;
        if (parent.mount_options) {
            ASSERT_EQ(0, mkdir(parent_folder.c_str(), 0700)) << parent_folder;
        }
        pid_t child = fork();
        if (child == 0) {
            std::ofstream out(said);
            std::string why;
            if (parent.mount_options &&
                (!enter_own_mounts(&why) ||
                 mount("tmpfs", parent_folder.c_str(), "tmpfs", parent.mount_flags, parent.mount_options) != 0)) {
                out << (why.empty() ? std::string("no tmpfs: ") + strerror(errno) : why);
                out.close();
                _exit(77);
            }
            if (parent.filled) {
                FILE *filler = fopen((parent_folder + "/filler").c_str(), "wb");
                static const char BLOCK[4096] = {};
                while (filler && fwrite(BLOCK, 1, sizeof BLOCK, filler) == sizeof BLOCK) {}
                if (filler) fclose(filler);
            }
            set_pack_folder_parent(parent_folder.c_str());
            if (parent.in_prepare_set) {
                open_output_set(PROJECT);
                FILE *cptf = open_file(project_file("cptf.txt").c_str(), "w");
                fputs("1\n5\nPREPARED\n", cptf);
                fclose(cptf);
            }
            out << write_data_compile_batch() << "\n";
            drop_output_set();
            for (const std::string &message : get_recorded_messages()) out << message << "\n";
            char pack_folder[RESOLVED_PATH_SIZE];
            get_pack_folder_name(pack_folder, sizeof pack_folder);
            if (entry_exists(pack_folder)) out << "left: " << pack_folder << "\n";
            out.close();
            _exit(0);
        }
        ASSERT_GT(child, 0);
        int status = -1;
        waitpid(child, &status, 0);
        std::string text = folder.read_file("packing_said.txt");
        if (WIFEXITED(status) && WEXITSTATUS(status) == 77) {
            skipped.push_back(std::string(parent.name) + " (" + text + ")");
            continue;
        }
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the packing did not end: " << text;

        set_pack_folder_parent(parent_folder.c_str());
        char stem[RESOLVED_PATH_SIZE];
        get_pack_folder_stem(stem, sizeof stem);
        set_pack_folder_parent(nullptr);
        std::string expected = "0\n";
        // The images are read only once the pack folder is there.
        if (parent.folder_made)
            expected += "Data compile: 1 image(s) cannot be read and were left out of the datafiles, the first: " +
                        project_file("sprites/hero.bmp") + " (it is not a BMP file)\n";
        expected += std::string("Data compile: the folder to pack in, '") + stem + "." + std::to_string(child) +
                    "', could not be " + (parent.folder_made ? "written" : "made") + " (" + strerror(parent.error) +
                    "); no datafile was built.\n";
        EXPECT_EQ(expected, text);
        for (const auto &file : before)
            EXPECT_EQ(file.second, folder.read_file(project_file(file.first))) << file.first;
        EXPECT_FALSE(entry_exists((std::string("data_compile_") + PROJECT + ".BAT").c_str()));
        EXPECT_FALSE(entry_exists(project_file("cptf.txt" STAGED_SUFFIX).c_str()));
        EXPECT_FALSE(entry_exists(project_file("data.dat.new").c_str()));
    }
    if (!skipped.empty()) GTEST_SKIP() << "not shown here: " << ::testing::PrintToString(skipped);
}

TEST_F(Datafiles, ProjectNameWithHashIsRefused)
{
    strcpy(project_name, "pr#j");
    EXPECT_EQ(0, write_data_compile_batch());
    ASSERT_EQ(1u, get_recorded_messages().size());
    EXPECT_FALSE(file_exists("data_compile_pr#j.BAT"));
}

TEST_F(DataCompile, DescriptorLinesOnlyForArbSheets)
{
    FILE *batch = tmpfile();
    write_data_compile_lines(batch, "SPRITES", "", "gfx", 1);
    write_data_compile_lines(batch, "SPRITES", "-k -t BMP -c0", "gfx", 0);
    write_data_compile_lines(batch, "MISSING", "-k -t DATA -c0", "gfx", 0);
    rewind(batch);
    std::vector<std::string> lines;
    char line[1024];
    while (fgets(line, sizeof line, batch)) lines.push_back(line);
    fclose(batch);
    ASSERT_EQ(3u, lines.size());
    std::string gfx = "'my '\\''proj'\\'' $(touch PWNED_BY_FOLDER)/gfx.dat.new'";
    std::string sprites = "'my '\\''proj'\\'' $(touch PWNED_BY_FOLDER)/sprites/";
    EXPECT_EQ("dat " + gfx + " -a " + sprites + "NAME[ARB].txt' -k -t DATA -s1 || failed=1\n", lines[0]);
    EXPECT_EQ("dat " + gfx + " -a " + sprites + "hero.bmp' -k -t BMP -c0 -s1 || failed=1\n", lines[1]);
    EXPECT_EQ("dat " + gfx + " -a " + sprites + "name[arb].bmp' -k -t BMP -c0 -s1 || failed=1\n", lines[2]);
}

// A CRLF line whose text exactly fills the buffer lost nothing: only its
// carriage return found no room, and that is its line end, not its text.
TEST(TextLines, CarriageReturnAtAFullBufferIsNoCut)
{
    TempFolder folder;
    struct Case {
        int size;  // the reader's buffer
        int text;  // characters of the line before its end
        const char *line_end;
        bool cut;
    } cases[] = {
        {512, 511, "\r\n", false}, {512, 511, "\n", false},   {512, 512, "\r\n", true}, {512, 510, "\r\n", false},
        {512, 511, "\rX\n", true}, {128, 127, "\r\n", false}, {128, 128, "\n", true},
    };
    for (const Case &c : cases) {
        std::string line(c.text, 'A');
        folder.write_file("lines.txt", line + c.line_end + "NEXT\r\n");
        TextSource source{};
        ASSERT_TRUE(open_loose_text(&source, "lines.txt"));
        std::vector<char> buffer(c.size);
        bool cut = false;
        ASSERT_TRUE(read_text_line(&source, buffer.data(), c.size, &cut));
        EXPECT_EQ(c.cut, cut) << c.size << " " << c.text << " " << (int)strlen(c.line_end);
        EXPECT_EQ(std::min(c.text, c.size - 1), (int)strspn(buffer.data(), "A"));
        ASSERT_TRUE(read_text_line(&source, buffer.data(), c.size, &cut));
        EXPECT_EQ(0, strncmp(buffer.data(), "NEXT", 4));
        EXPECT_FALSE(cut);
        close_text(&source);
    }
}

// A cut data.dat is named once, with what the run goes without; its
// objects then read as missing, and nothing of a cut object is taken.
TEST_F(Datafiles, ACutDataDatIsNamedOnceAndNothingOfItIsRead)
{
    strcpy(project_name, "p");
    folder.write_file("p/project_settings.txt", "#SYSTEM_FONT = HERO\n#END OF FILE\n");
    folder.write_file("p/cptf.txt", std::string(3000, 'T') + "\n");
    ASSERT_TRUE(tool_succeeds("cd p && dat data.dat -a project_settings.txt cptf.txt -k -t DATA -c0"));
    clear_recorded_messages();
    TextSource source;
    ASSERT_TRUE(open_packed_text(&source, "data.dat", "cptf.txt"));
    close_text(&source);
    EXPECT_TRUE(get_recorded_messages().empty());

    std::string whole = folder.read_file("p/data.dat");
    folder.write_file("p/data.dat", whole.substr(0, whole.size() / 2));
    for (const char *object : {"project_settings.txt", "cptf.txt", "project_settings.txt"})
        EXPECT_FALSE(open_packed_text(&source, "data.dat", object)) << object;
    ASSERT_EQ(1u, get_recorded_messages().size());
    EXPECT_EQ("The datafile 'p/data.dat' is damaged or cut short: it is not loaded, and the run goes without its "
              "project settings, global parameters and texts.",
              get_recorded_messages()[0]);
    EXPECT_TRUE(is_reported_datafile("data.dat"));
    EXPECT_FALSE(is_reported_datafile("gfx.dat"));
    // A second damaged datafile is another fault: it has its own box.
    folder.write_file("p/ROUND.TXT", std::string(3000, 'P') + "\n");
    ASSERT_TRUE(tool_succeeds("cd p && dat paths.dat -a ROUND.TXT -k -t DATA -c0"));
    std::string paths = folder.read_file("p/paths.dat");
    folder.write_file("p/paths.dat", paths.substr(0, paths.size() / 2));
    for (int i = 0; i < 2; i++) EXPECT_FALSE(open_packed_text(&source, "paths.dat", "ROUND.TXT"));
    ASSERT_EQ(2u, get_recorded_messages().size());
    EXPECT_EQ("The datafile 'p/paths.dat' is damaged or cut short: it is not loaded, and the run goes without its "
              "paths.",
              get_recorded_messages()[1]);
    // A new run (each test) reads the file again.
    folder.write_file("p/data.dat", whole);
    clear_recorded_messages();
    EXPECT_TRUE(open_packed_text(&source, "data.dat", "cptf.txt"));
    close_text(&source);
}

// A NUL byte ends its line as a C text does; the next line is read whole,
// wherever the NUL stands and however full the buffer is.
TEST(TextLines, ANulByteEndsItsLineAndTheNextLineIsReadWhole)
{
    TempFolder folder;
    struct Case {
        std::string text;
        int size;
        const char *first;
    } cases[] = {
        {std::string("AB\0CD\nNEXT\n", 11), 512, "AB"},
        {std::string("\0\nNEXT\n", 7), 512, ""},
        {std::string("ABC\0\r\nNEXT\r\n", 12), 512, "ABC"},
        {std::string("ABC\0DEFGHIJ\nNEXT\n", 17), 6, "ABC"},  // the NUL inside an over-long line
        {std::string("ABCDE\0\nNEXT\n", 12), 6, "ABCDE"},     // the NUL just past the buffer
    };
    for (const Case &c : cases) {
        folder.write_file("lines.txt", c.text);
        FILE *file = fopen("lines.txt", "rb");
        ASSERT_NE(nullptr, file);
        std::vector<char> line(c.size);
        ASSERT_TRUE(read_file_line(file, line.data(), c.size));
        EXPECT_STREQ(c.first, line.data()) << c.size;
        ASSERT_TRUE(read_file_line(file, line.data(), c.size)) << c.first;
        EXPECT_STREQ("NEXT", line.data()) << c.first;
        EXPECT_FALSE(read_file_line(file, line.data(), c.size)) << c.first;
        fclose(file);
    }
}

// What a NUL byte cut off its line is judged by one rule, the same for the
// line reader and the reader of lines in parts (their buffers here hold
// seven bytes, so the line goes on past them): text behind the NUL, in the
// buffer or past it, was lost; NUL bytes and carriage returns alone were
// not. Either way the line ends at the NUL and the next one is read whole.
TEST(TextLines, TheTextANulCutOffIsToldByOneRule)
{
    TempFolder folder;
    const int size = 8;
    struct Case {
        std::string line;
        bool lost;
    } cases[] = {
        {std::string("AB\0CD", 5), true},
        {std::string("AB\0\rCD", 6), true},
        {std::string("AB\0\0\0\0\0\0\0\0CD", 12), true},  // text only past the buffer
        {std::string("AB\0\r", 4), false},
        {std::string("AB\0\0\0\0\0\0\0\0\0\0\0\r", 14), false},
        {std::string("\0", 1), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.line));
        folder.write_file("lines.txt", c.line + "\nNEXT\n");
        TextSource source{};
        char buffer[size];
        bool cut = false, nul_cut = false;
        ASSERT_TRUE(open_loose_text(&source, "lines.txt"));
        ASSERT_TRUE(read_source_line(&source, buffer, size, &cut, &nul_cut));
        EXPECT_EQ(c.lost, nul_cut);
        EXPECT_STREQ(c.line.c_str(), buffer);
        ASSERT_TRUE(read_source_line(&source, buffer, size, &cut, &nul_cut));
        EXPECT_STREQ("NEXT", buffer);
        close_text(&source);

        TextDamage damage;
        bool ended = false;
        ASSERT_TRUE(open_loose_text(&source, "lines.txt"));
        ASSERT_LE(0, read_noted_line_part(&source, buffer, size, &damage, true, &ended));
        EXPECT_TRUE(ended) << "the NUL ends the line";
        EXPECT_EQ(c.lost ? DAMAGE_NUL_BYTE : -1, damage.kind);
        ASSERT_EQ(4, read_noted_line_part(&source, buffer, size, &damage, true, &ended));
        EXPECT_STREQ("NEXT", buffer);
        EXPECT_EQ(2, damage.lines_read);
        close_text(&source);
    }
}

// A buffer with no room for a byte reads none, and still tells the text's
// end only at its end: a line of text is no end, and neither is an empty one.
TEST(TextLines, ABufferOfOneByteReadsNothingButTellsTheEndOnlyAtTheEnd)
{
    TempFolder folder;
    folder.write_file("lines.txt", "AB\n\nC");
    TextSource source{};
    ASSERT_TRUE(open_loose_text(&source, "lines.txt"));
    char buffer[1] = {'X'};
    bool ended = true;
    EXPECT_EQ(0, read_source_line_part(&source, buffer, 1, &ended));
    EXPECT_FALSE(ended);
    EXPECT_EQ('\0', buffer[0]);
    bool cut = false;
    ASSERT_TRUE(read_source_line(&source, buffer, 1, &cut, nullptr)) << "the rest of the line AB";
    EXPECT_TRUE(cut);
    ASSERT_TRUE(read_source_line(&source, buffer, 1, &cut, nullptr)) << "the empty line";
    EXPECT_FALSE(cut);
    EXPECT_EQ(0, read_source_line_part(&source, buffer, 0, &ended)) << "C, into no buffer at all";
    ASSERT_TRUE(read_source_line(&source, buffer, 1, &cut, nullptr));
    EXPECT_TRUE(cut);
    EXPECT_EQ(-1, read_source_line_part(&source, buffer, 1, &ended));
    EXPECT_FALSE(read_source_line(&source, buffer, 1, &cut, nullptr));
    close_text(&source);
}

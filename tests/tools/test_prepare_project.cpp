// arcade_prepare, run as the README's run command runs it: a compile or a
// packing that reported an error must fail the command, so that no game
// starts whose faulty lines compiled to nothing.
#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <map>
#include <string>
#include <sys/wait.h>

#include "core/datafiles.h"
#include "core/run_flags.h"
#include "tests/support/input_polls.h"
#include "tests/support/temp_folder.h"
#include "tests/support/tool_runs.h"

namespace {

// Runs arcade_prepare on the project in the working folder, with the
// environment settings given first ("NAME=value ..."); the exit status (128
// and the signal for a prepare that was killed) and everything it printed.
int run_prepare(const TempFolder &folder, const char *project, std::string *errors, const std::string &settings = "")
{
    std::string command = "exec env ARCADE_MESSAGES=stderr " + settings + " " + ARCADE_BINARY_DIR +
                          "/arcade_prepare " + project + " >prepare_errors.txt 2>&1";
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
    EXPECT_EQ(std::string::npos, errors.find("arcade_prepare:")) << errors;

    folder.write_file("zentha/scripts/PLAYER.TXT",
                      folder.read_file("zentha/scripts/PLAYER.TXT") + "THIS IS NO LINE OF THE LANGUAGE\n");
    EXPECT_NE(0, run_prepare(folder, "zentha", &errors));
    EXPECT_NE(std::string::npos, errors.find("ERROR = 'THIS IS NO LINE OF THE LANGUAGE '")) << errors;
    EXPECT_NE(std::string::npos, errors.find("arcade_prepare:")) << errors;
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

// The tree as it was, file for file and byte for byte.
void expect_same_tree(const Tree &before, const Tree &after)
{
    for (const auto &file : after) {
        auto old = before.find(file.first);
        if (old == before.end())
            ADD_FAILURE() << "made: " << file.first;
        else
            EXPECT_TRUE(old->second == file.second) << "changed: " << file.first;
    }
    for (const auto &file : before) EXPECT_EQ(1u, after.count(file.first)) << "removed: " << file.first;
}

// Neither the folder of image copies nor the batch file of a data compile
// of the project is left.
void expect_no_packing_left()
{
    char pack_folder[128];
    snprintf(project_name, sizeof project_name, "zentha");
    get_pack_folder_name(pack_folder, sizeof pack_folder);
    struct stat st;
    EXPECT_NE(0, lstat(pack_folder, &st)) << pack_folder << " was left";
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
    const char *says;      // in its standard error
    bool also_unprepared;  // tried on a project never prepared as well
};

void break_a_map(const TempFolder &folder)
{
    folder.write_file("zentha/tilemaps/HUGE.TXT",
                      "#DEFAULT TILE SET = ROCKS\n#MAP WIDTH = 100000\n#MAP HEIGHT = 100000\n#MAP LAYERS = 100\n");
}

const Fault FAULTS[] = {
    {"a compile error", misspell_then, "", "IN SCRIPT 'SCRIPTS/BULLET.TXT'", true},
    {"tilemaps.dat is a folder",
     [](const TempFolder &folder) {
         remove("zentha/tilemaps.dat");
         folder.write_file("zentha/tilemaps.dat/in_the_way.txt", "a folder\n");
     },
     "", "Could not save tilemaps.dat!", false},
    {"a tilemap refused at load", break_a_map, "", "Tilemap 'tilemaps/HUGE.TXT'", false},
    {"no project_settings.txt", [](const TempFolder &) { remove("zentha/project_settings.txt"); }, "",
     "has no 'project_settings.txt'", false},
    {"no scripts folder", [](const TempFolder &) { rename("zentha/scripts", "zentha/scripts.gone"); }, "",
     "has no 'scripts' folder", false},
    {"an image that cannot be read",
     [](const TempFolder &folder) { folder.write_file("zentha/sprites/BULLET[SET][8][16][4][8].BMP", "no image"); },
     "", "image(s) cannot be read", false},
    {"a dat that fails",
     [](const TempFolder &folder) {
         folder.write_file("failing_bin/dat", "#!/bin/sh\nexit 1\n");
         chmod("failing_bin/dat", 0755);
     },
     "PATH=failing_bin:/usr/bin:/bin", "Data compile failed", true},
    {"no batch file can be made",
     [](const TempFolder &folder) { folder.write_file("data_compile_zentha.BAT/in_the_way.txt", "a folder\n"); }, "",
     "the batch file could not be created", false},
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
            fault.make(folder);
            Tree before = snapshot(folder);

            EXPECT_EQ(1, run_prepare(folder, "zentha", &errors, fault.settings)) << errors;
            EXPECT_NE(std::string::npos, errors.find(fault.says)) << errors;
            EXPECT_NE(std::string::npos, errors.find("arcade_prepare: ")) << errors;
            // Nothing was changed, so nothing had to be put back.
            EXPECT_EQ(std::string::npos, errors.find("put back")) << errors;
            expect_same_tree(before, snapshot(folder));
            expect_no_packing_left();
        }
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
    ASSERT_TRUE(tool_succeeds("rm zentha/PROGRESS.SAV && mkdir zentha/PROGRESS.SAV.new && touch zentha/scripts/PLAYER.TXT"));
    EXPECT_EQ(1, run_prepare(folder, "zentha", &errors)) << errors;
    EXPECT_NE(std::string::npos, errors.find("could not be copied to 'zentha/PROGRESS.SAV'")) << errors;
    EXPECT_NE(std::string::npos, errors.find("nothing was prepared")) << errors;
    EXPECT_EQ(program, folder.read_file("zentha/scriptfile.tsl"));
}

} // namespace

// Saving the tilemaps at exit: changed maps' text files and "tilemaps.dat"
// through temporary files, renamed maps leaving no file under their old
// names, and failed writes keeping the old files.
#include "tests/world/tilemap_file_fixture.h"

#include <strings.h>
#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>

#include "core/files.h"

namespace {

class TilemapSaves : public TilemapFileTest {
protected:
    int map_named(const char *name, const char *load_name, bool changed)
    {
        int t = create_tilemap(1);
        strcpy(tilemaps[t].name, name);
        strcpy(tilemaps[t].load_name, load_name);
        tilemaps[t].changed = changed ? 1 : 0;
        return t;
    }
    // A folder where the temporary file would go makes its write fail.
    void block_temporary_file(const std::string &relative)
    {
        ASSERT_EQ(0, mkdir((folder.path() + "/" + relative + ".new").c_str(), 0755));
    }
};

TEST_F(TilemapSaves, ARenamedMapLeavesOnlyItsNewFile)
{
    folder.write_file("proj/tilemaps/CAVE.txt", "old cave\n");
    int t = map_named("LEVEL", "CAVE", true);
    tilemaps[t].tiles[0] = 5;
    save_all_tilemaps();
    EXPECT_TRUE(messages().empty());
    EXPECT_FALSE(file_exists("proj/tilemaps/CAVE.txt"));
    EXPECT_NE(std::string::npos, folder.read_file("proj/tilemaps/LEVEL.txt").find("#MAP TILE DATA\n5\n"));
    EXPECT_EQ(4u + 356 + 6, folder.read_file("proj/tilemaps.dat").size());
}

TEST_F(TilemapSaves, OldFilesStayWhereTheyAreStillAMapsFile)
{
    struct Case {
        const char *name, *load_name;
        bool changed;
        const char *old_file;
    } cases[] = {
        {"CAVE", "CAVE", true, "CAVE.txt"},     // the same name: the new file replaces the old one
        {"CAVE", "cave", true, "cave.TXT"},     // names differing in case are one file
        {"LEVEL", "CAVE", false, "CAVE.txt"},   // not marked changed: nothing is written
        {"LEVEL", "UNSET", true, "UNSET.txt"},  // made in the editor
    };
    for (const Case &c : cases) {
        destroy_all_tilemaps();
        folder.write_file(std::string("proj/tilemaps/") + c.old_file, "old\n");
        map_named(c.name, c.load_name, c.changed);
        save_all_tilemaps();
        std::string old_path = std::string("proj/tilemaps/") + c.old_file;
        ASSERT_TRUE(file_exists(old_path.c_str())) << c.name << " " << c.load_name;
        EXPECT_EQ(strcasecmp(c.name, c.load_name) == 0, folder.read_file(old_path) != "old\n") << c.name;
        EXPECT_EQ(c.changed, file_exists((std::string("proj/tilemaps/") + c.name + ".txt").c_str()) != 0) << c.name;
        remove_file(old_path.c_str());
        remove_file((std::string("proj/tilemaps/") + c.name + ".txt").c_str());
    }
    // Two maps that swapped names: each file is the other's now.
    destroy_all_tilemaps();
    int a = map_named("LEVEL", "CAVE", true);
    int b = map_named("CAVE", "LEVEL", true);
    tilemaps[a].tiles[0] = 1;
    tilemaps[b].tiles[0] = 2;
    save_all_tilemaps();
    EXPECT_NE(std::string::npos, folder.read_file("proj/tilemaps/LEVEL.txt").find("#MAP TILE DATA\n1\n"));
    EXPECT_NE(std::string::npos, folder.read_file("proj/tilemaps/CAVE.txt").find("#MAP TILE DATA\n2\n"));
}

TEST_F(TilemapSaves, AFailedWriteKeepsTheOldFilesAndSaysSo)
{
    folder.write_file("proj/tilemaps/CAVE.txt", "old cave\n");
    folder.write_file("proj/tilemaps/LEVEL.txt", "old level\n");
    folder.write_file("proj/tilemaps.dat", "old dat");
    block_temporary_file("proj/tilemaps/LEVEL.txt");
    block_temporary_file("proj/tilemaps.dat");
    map_named("LEVEL", "CAVE", true);  // its new file cannot be written: CAVE.txt must stay
    map_named("ROOM", "ROOM", true);
    save_all_tilemaps();
    EXPECT_EQ("old cave\n", folder.read_file("proj/tilemaps/CAVE.txt"));
    EXPECT_EQ("old level\n", folder.read_file("proj/tilemaps/LEVEL.txt"));
    EXPECT_TRUE(file_exists("proj/tilemaps/ROOM.txt"));  // the others are still written
    EXPECT_EQ("old dat", folder.read_file("proj/tilemaps.dat"));
    ASSERT_EQ(2u, messages().size());
    EXPECT_EQ("Could not save map! 'proj/tilemaps/LEVEL.txt' could not be written: a folder is in its way.",
              messages()[0]);
    EXPECT_EQ("Could not save tilemaps.dat! 'proj/tilemaps.dat' could not be written: a folder is in its way.",
              messages()[1]);
}

TEST_F(TilemapSaves, AReadOnlyFolderKeepsEveryOldFile)
{
    if (geteuid() == 0) GTEST_SKIP() << "the superuser writes into read-only folders";
    folder.write_file("proj/tilemaps/LEVEL.txt", "old level\n");
    folder.write_file("proj/tilemaps.dat", "old dat");
    map_named("LEVEL", "LEVEL", true);
    ASSERT_EQ(0, chmod((folder.path() + "/proj/tilemaps").c_str(), 0555));
    ASSERT_EQ(0, chmod((folder.path() + "/proj").c_str(), 0555));
    save_all_tilemaps();
    chmod((folder.path() + "/proj").c_str(), 0755);
    chmod((folder.path() + "/proj/tilemaps").c_str(), 0755);
    EXPECT_EQ("old level\n", folder.read_file("proj/tilemaps/LEVEL.txt"));
    EXPECT_EQ("old dat", folder.read_file("proj/tilemaps.dat"));
    EXPECT_FALSE(file_exists("proj/tilemaps/LEVEL.txt.new"));
    ASSERT_EQ(2u, messages().size());
    EXPECT_EQ(
        "Could not save map! 'proj/tilemaps/LEVEL.txt': its folder 'proj/tilemaps' cannot be written (permission denied), so nothing can be saved there.",
        messages()[0]);
}

TEST_F(TilemapSaves, AWriteThatFailsHalfwayKeepsEveryOldFile)
{
    folder.write_file("proj/tilemaps/CAVE.txt", "old cave\n");
    folder.write_file("proj/tilemaps.dat", "old dat");
    int t = map_named("LEVEL", "CAVE", true);
    resize_tilemap(t, 99, 99, 0);  // far more than the files may grow to
    // Files may grow to 300 bytes: both writes fail part of the way through.
    struct rlimit old_limit;
    ASSERT_EQ(0, getrlimit(RLIMIT_FSIZE, &old_limit));
    struct rlimit limit = old_limit;
    limit.rlim_cur = 300;
    void (*old_handler)(int) = signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(0, setrlimit(RLIMIT_FSIZE, &limit));
    save_all_tilemaps();
    setrlimit(RLIMIT_FSIZE, &old_limit);
    signal(SIGXFSZ, old_handler);
    EXPECT_EQ("old cave\n", folder.read_file("proj/tilemaps/CAVE.txt"));
    EXPECT_FALSE(file_exists("proj/tilemaps/LEVEL.txt"));
    EXPECT_FALSE(file_exists("proj/tilemaps/LEVEL.txt.new"));
    EXPECT_EQ("old dat", folder.read_file("proj/tilemaps.dat"));
    EXPECT_FALSE(file_exists("proj/tilemaps.dat.new"));
    EXPECT_EQ((std::vector<std::string>{
                  "Could not save map! 'proj/tilemaps/LEVEL.txt' could not be written: File too large.",
                  "Could not save tilemaps.dat! 'proj/tilemaps.dat' could not be written: File too large."}),
              messages());
}

TEST_F(TilemapSaves, UnchangedMapsKeepTheirTextFilesButAreAllPacked)
{
    folder.write_file("proj/tilemaps/CAVE.txt", "hand made\n");
    map_named("CAVE", "CAVE", false);
    map_named("LEVEL", "LEVEL", false);
    save_all_tilemaps();
    EXPECT_EQ("hand made\n", folder.read_file("proj/tilemaps/CAVE.txt"));
    EXPECT_FALSE(file_exists("proj/tilemaps/LEVEL.txt"));
    EXPECT_EQ(4u + 2 * (356 + 6), folder.read_file("proj/tilemaps.dat").size());
}

// A map refused at load is empty in memory, and a map whose file is damaged
// holds only what could be read of it: opened in the editor (which marks it
// changed) and saved at exit, either must leave its file as it was, and
// tilemaps.dat too, which would lose the same.
TEST_F(TilemapSaves, AMapNotReadWholeNeverWritesOverItsFileNorTilemapsDat)
{
    std::string refused = "#MAP WIDTH = 20\n#MAP HEIGHT = 10\n#MAP LAYERS = 1\n#MAP TILE DATA\n";
    for (int n = 0; n < 200; n++) refused += std::to_string(n % 9) + ",";
    refused += "\n\n#END OF FILE\n";
    struct Case {
        const char *what;
        std::string level;
        int cell_limit;
        const char *says;  // the load's message
    } cases[] = {
        {"refused", refused, 100, "20 x 10 x 1"},  // 200 cells are past the limit
        {"damaged", refused.substr(0, refused.size() / 2), TILEMAP_CELL_LIMIT, "its tile plane ends after"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        destroy_all_tilemaps();
        clear_recorded_messages();
        remove_file((folder.path() + "/proj/tilemaps/TILEMAP_#000.txt").c_str());
        folder.write_file("proj/tilemaps/LEVEL.TXT", c.level);
        folder.write_file("proj/tilemaps.dat", "old dat");
        tilemap_cell_limit = c.cell_limit;
        load_all_tilemaps();
        tilemap_cell_limit = TILEMAP_CELL_LIMIT;
        ASSERT_EQ(2, tilemap_count);
        ASSERT_EQ(1u, messages().size());
        EXPECT_NE(std::string::npos, messages()[0].find(c.says)) << messages()[0];
        EXPECT_EQ(1, tilemaps[1].file_refused + tilemaps[1].file_damaged);
        clear_recorded_messages();
        for (int t = 0; t < tilemap_count; t++) tilemaps[t].changed = 1;
        strcpy(tilemaps[1].name, "RENAMED");  // not even under another name
        debug_mode = 1;                       // the log is written
        remove_file("logfile.txt");
        save_all_tilemaps();
        debug_mode = 0;
        EXPECT_EQ(c.level, folder.read_file("proj/tilemaps/LEVEL.TXT"));
        EXPECT_FALSE(file_exists("proj/tilemaps/RENAMED.txt"));
        EXPECT_TRUE(file_exists("proj/tilemaps/TILEMAP_#000.txt"));  // CAVE had no file: written as made
        EXPECT_EQ("old dat", folder.read_file("proj/tilemaps.dat"));
        // No box holds the shutdown up: the log says why.
        EXPECT_TRUE(messages().empty()) << messages()[0];
        EXPECT_EQ("tilemaps.dat was left as it was: the map 'LEVEL' was not read whole from its file, and packed it "
                  "would lose what the file lost.\n",
                  folder.read_file("logfile.txt"));
    }
}

}  // namespace

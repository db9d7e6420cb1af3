// Saving the tilesets at exit: both forms written through temporary files,
// renamed tilesets leaving no file under their old names, and failed writes
// keeping the old files.
#include "tests/world/tileset_fixture.h"

#include <strings.h>
#include <sys/stat.h>

#include "core/files.h"

namespace {

class TilesetSaves : public TilesetTest {
protected:
    int tileset_named(const char *name, const char *load_name, bool changed)
    {
        int t = create_tileset(true);
        strcpy(tilesets[t].name, name);
        strcpy(tilesets[t].load_name, load_name);
        tilesets[t].changed = changed ? 1 : 0;
        set_tile_count(t, 1);
        return t;
    }
    // A folder where the temporary file would go makes its write fail.
    void block_temporary_file(const std::string &relative)
    {
        ASSERT_EQ(0, mkdir((folder.path() + "/" + relative + ".new").c_str(), 0755));
    }
};

TEST_F(TilesetSaves, ARenamedTilesetLeavesOnlyItsNewFile)
{
    folder.write_file("proj/tilesets/A.TXT", "old A\n");
    int t = tileset_named("B", "A", true);
    tilesets[t].tiles[0].shape = 5;
    save_all_tilesets();
    EXPECT_TRUE(messages().empty());
    EXPECT_FALSE(file_exists("proj/tilesets/A.TXT"));
    EXPECT_EQ(format_tileset_text(t), folder.read_file("proj/tilesets/B.TXT"));
    EXPECT_EQ(4u + 216 + 180, folder.read_file("proj/tilesets.dat").size());
}

TEST_F(TilesetSaves, OldFilesStayWhereTheyAreStillSomeTilesetsFile)
{
    struct Case {
        const char *name, *load_name;
        bool changed;
        const char *old_file;
    } cases[] = {
        {"A", "A", true, "A.TXT"},              // the same name: the new file replaces the old one
        {"BRICK", "brick", true, "brick.txt"},  // names differing in case are one file
        {"B", "A", false, "A.TXT"},             // not marked changed
        {"B", "UNSET", true, "UNSET.TXT"},
    };
    for (const Case &c : cases) {
        destroy_all_tilesets();
        folder.write_file(std::string("proj/tilesets/") + c.old_file, "old\n");
        int t = tileset_named(c.name, c.load_name, c.changed);
        save_all_tilesets();
        EXPECT_TRUE(file_exists((std::string("proj/tilesets/") + c.old_file).c_str())) << c.name << c.load_name;
        if (strcasecmp(c.name, c.load_name) == 0) {
            EXPECT_EQ(format_tileset_text(t), folder.read_file(std::string("proj/tilesets/") + c.old_file));
        }
        remove_file((std::string("proj/tilesets/") + c.old_file).c_str());
    }
    // Two tilesets that swapped names: each file is the other's now.
    destroy_all_tilesets();
    int a = tileset_named("B", "A", true);
    int b = tileset_named("A", "B", true);
    tilesets[a].tiles[0].shape = 1;
    tilesets[b].tiles[0].shape = 2;
    save_all_tilesets();
    EXPECT_EQ(format_tileset_text(a), folder.read_file("proj/tilesets/B.TXT"));
    EXPECT_EQ(format_tileset_text(b), folder.read_file("proj/tilesets/A.TXT"));
}

TEST_F(TilesetSaves, AFailedWriteKeepsTheOldFileAndSaysSo)
{
    folder.write_file("proj/tilesets/A.TXT", "old A\n");
    folder.write_file("proj/tilesets/B.TXT", "old B\n");
    folder.write_file("proj/tilesets.dat", "old dat");
    block_temporary_file("proj/tilesets/B.TXT");
    block_temporary_file("proj/tilesets.dat");
    tileset_named("B", "A", true);  // its new file cannot be written: A.TXT must stay
    int c = tileset_named("C", "C", true);
    save_all_tilesets();
    EXPECT_EQ("old A\n", folder.read_file("proj/tilesets/A.TXT"));
    EXPECT_EQ("old B\n", folder.read_file("proj/tilesets/B.TXT"));
    EXPECT_EQ(format_tileset_text(c), folder.read_file("proj/tilesets/C.TXT"));  // the others are still written
    EXPECT_EQ("old dat", folder.read_file("proj/tilesets.dat"));
    ASSERT_EQ(2u, messages().size());
    EXPECT_EQ(
        "Could not save Tileset! 'tilesets/B.TXT' was kept as it was. 'proj/tilesets/B.TXT' could not be written: a folder is in its way.",
        messages()[0]);
    EXPECT_EQ(
        "Could not save tilesets.dat! The old tilesets.dat was kept as it was. 'proj/tilesets.dat' could not be written: a folder is in its way.",
        messages()[1]);
}

TEST_F(TilesetSaves, TextFilesLoadBackAsTheyWereSaved)
{
    int t = tileset_named("ROUND", "ROUND", true);
    strcpy(tilesets[t].image_name, "TILES[SET][16][16][0][0]");
    set_tile_count(t, 2);
    fill_tile_with_non_defaults(tilesets[t].tiles[1], 2);
    add_tile_parameter(t, 1, "SCORE", "NUMBER", "12");
    save_all_tilesets();
    std::string saved = folder.read_file("proj/tilesets/ROUND.TXT");
    destroy_all_tilesets();
    int again = create_tileset(false);
    load_tileset_text("ROUND.TXT", again);
    EXPECT_EQ(saved, format_tileset_text(again));
    EXPECT_EQ(1, tilesets[again].tiles[1].parameter_count);
    EXPECT_EQ(60 + 2, tilesets[again].tiles[1].bounce);
}

// A damaged file holds only what could be read of it: saved, it would lose
// the rest. It stays as it was, and so does tilesets.dat; the others are
// written as ever.
TEST_F(TilesetSaves, ADamagedTilesetWritesNeitherItsFileNorTilesetsDat)
{
    const std::string damaged = "#TILESET IMAGE = X\n\n#TILE DATA = 2\n\n\t#TILE NUMBER = 0\n\t\t#TILE SHAPE = 3\n";
    folder.write_file("proj/tilesets/GRASS.TXT", damaged);
    folder.write_file("proj/tilesets.dat", "old dat");
    load_all_tilesets();  // BRICK has no file
    ASSERT_EQ(2, tileset_count);
    EXPECT_EQ(1, tilesets[1].file_damaged);
    ASSERT_EQ(1u, messages().size());
    clear_recorded_messages();
    for (int t = 0; t < tileset_count; t++) tilesets[t].changed = 1;
    strcpy(tilesets[1].name, "MEADOW");  // not even under another name
    debug_mode = 1;                      // the log is written
    remove_file("logfile.txt");
    save_all_tilesets();
    debug_mode = 0;
    EXPECT_EQ(damaged, folder.read_file("proj/tilesets/GRASS.TXT"));
    EXPECT_FALSE(file_exists("proj/tilesets/MEADOW.TXT"));
    EXPECT_EQ(format_tileset_text(0), folder.read_file("proj/tilesets/TILESET_#000.TXT"));
    EXPECT_EQ("old dat", folder.read_file("proj/tilesets.dat"));
    // No box holds the shutdown up: the log says why.
    EXPECT_TRUE(messages().empty()) << messages()[0];
    EXPECT_EQ("tilesets.dat was left as it was: the tileset 'GRASS' was not read whole from its file, and packed it "
              "would lose what the file lost.\n",
              folder.read_file("logfile.txt"));
}

}  // namespace

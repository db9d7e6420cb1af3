// The report buffer, the tileset section of "report.txt", the per-tile
// check and the renames.
#include "tests/world/tileset_fixture.h"
#include "tests/world/unresolved_names_check.h"

#include "world/tileset_report.h"

namespace {

// Copies the lines into strings, so a result stays good after free_report_lines. With no buffer
// and a count of 0 the range is empty, and so is the result.
std::vector<std::string> report_lines()
{
    return std::vector<std::string>(report_buffer, report_buffer + report_line_count);
}

class TilesetReport : public TilesetTest {
protected:
    // Adds a tileset with the given name and image and returns its index in tilesets. The load
    // name and the tiles' contents are left to the caller, and the texts must fit their fields, as
    // strcpy does not check.
    int tileset(const char *name, const char *image, int tiles)
    {
        int t = create_tileset(true);
        strcpy(tilesets[t].name, name);
        strcpy(tilesets[t].image_name, image);
        set_tile_count(t, tiles);
        return t;
    }
};

TEST_F(TilesetReport, NoTilesetsGiveTheWholeReportWithItsHeadings)
{
    EXPECT_TRUE(cross_reference_resources());
    std::vector<std::string> expected = {
        "TILESET REPORTS\n", "---------------\n", "\n", "NO TILESETS TO PROCESS...\n", "\n\n\n",
        "TILEMAP REPORTS\n", "---------------\n", "\n", "NO TILEMAPS TO PROCESS...\n", "\n\n\n",
        "END OF REPORT\n"};
    EXPECT_EQ(expected, report_lines());
    // Entries are counted, not line ends: the one holding three line ends counts once. Five for
    // each section and the closing one make 11.
    EXPECT_EQ(11, report_lines_to_write);
    folder.write_file("proj/report.txt", "an older report");
    write_report();
    std::string whole;
    for (const std::string &line : expected) whole += line;
    EXPECT_EQ(whole, folder.read_file("proj/report.txt"));
    free_report_lines();
    EXPECT_EQ(0, report_line_count);
    EXPECT_EQ(0, report_lines_to_write);
    EXPECT_EQ(nullptr, report_buffer);
}

TEST_F(TilesetReport, TheBufferGrowsBySixtyFourLinesAndCutsLongOnes)
{
    // add_report_line returns the new number of lines. 130 of them pass the growth steps at 64 and
    // 128, so text on both sides of a step has to survive the buffer being enlarged.
    for (int n = 0; n < 130; n++) EXPECT_EQ(n + 1, add_report_line(std::to_string(n).c_str()));
    EXPECT_STREQ("63", report_buffer[63]);
    EXPECT_STREQ("64", report_buffer[64]);
    EXPECT_STREQ("129", report_buffer[129]);
    add_report_line(std::string(600, 'L').c_str());
    // 511 of the 600 letters are kept, as a line has room for 512 bytes with its terminator. Index
    // 130 is the 131st line.
    EXPECT_EQ(std::string(511, 'L'), report_buffer[130]);
    // Only the lines counted by the report are written.
    report_lines_to_write = 2;
    write_report();
    // The two lines run together because write_report adds no line ends; a line has to bring its
    // own.
    EXPECT_EQ("01", folder.read_file("proj/report.txt"));
}

TEST_F(TilesetReport, ImagesResolveToTheirSpriteSetAndTileSize)
{
    int found = tileset("FOUND", "TILES[SET][16][16][0][0]", 1);
    int unset = tileset("UNSET_ONE", "UNSET", 1);
    tilesets[unset].tile_size = 24;
    int missing = tileset("MISSING", "NO_SUCH_IMAGE", 0);
    int deleted = tileset("DELETED", "NO_SUCH_IMAGE", 0);
    tilesets[deleted].deleted = 1;
    EXPECT_FALSE(report_all_tilesets());
    EXPECT_EQ(0, tilesets[found].image_sprite);
    EXPECT_EQ(16, tilesets[found].tile_size);
    // -1 stands for an image left UNSET and -2, checked below, for a name that cannot be found.
    // The first is no failure: UNSET_ONE is still reported as peachy.
    EXPECT_EQ(-1, tilesets[unset].image_sprite);
    EXPECT_EQ(24, tilesets[unset].tile_size);  // kept
    EXPECT_EQ(-2, tilesets[missing].image_sprite);
    std::vector<std::string> expected = {"TILESET 'FOUND' REPORT:\n",
                                         "    EVERYTHING IS PEACHY!\n",
                                         "TILESET 'UNSET_ONE' REPORT:\n",
                                         "    STILL NEEDS SPRITE ASSIGNED!\n",
                                         "    EVERYTHING IS PEACHY!\n",
                                         "TILESET 'MISSING' REPORT:\n",
                                         "    CANNOT FIND SPRITE 'NO_SUCH_IMAGE'.\n",
                                         "TILESET 'DELETED' REPORT:\n",
                                         "    MISSING PRESUMED DELETED!\n"};
    EXPECT_EQ(expected, report_lines());
    EXPECT_EQ(-1, tilesets[deleted].image_sprite);  // nothing else is checked
    EXPECT_TRUE(report_tileset(deleted, false));    // without report lines a deleted tileset passes

    // An image whose set has no frames leaves the tile size unknown.
    strcpy(tilesets[found].image_name, "EMPTY");
    EXPECT_TRUE(report_tileset(found, false));
    EXPECT_EQ(1, tilesets[found].image_sprite);
    EXPECT_EQ(-1, tilesets[found].tile_size);
}

TEST_F(TilesetReport, TileReferencesResolveOrAreReported)
{
    // Tile 0 gets names that all resolve, tile 1 names that each fail in a different way, and tile
    // 2 keeps its defaults.
    int t = tileset("BRICK", "UNSET", 3);
    Tile *tiles = tilesets[t].tiles;
    strcpy(tiles[0].dead_script, "EXPLOSION");
    add_tile_parameter(t, 0, "SCORE", "NUMBER", "12");
    add_tile_parameter(t, 0, "X", "CONSTANT", "TRUE");
    strcpy(tiles[1].dead_script, "NOT_A_SCRIPT");
    add_tile_parameter(t, 1, "NOT_A_VARIABLE", "CONSTANT", "FALSE");
    add_tile_parameter(t, 1, "X", "NO_LIST", "TRUE");
    EXPECT_TRUE(check_tile_references(t, 0, true));
    EXPECT_EQ(1, tiles[0].dead_script_index);
    EXPECT_EQ(150, tiles[0].parameters[0].variable);
    EXPECT_EQ(12, tiles[0].parameters[0].value);
    EXPECT_EQ(25, tiles[0].parameters[1].variable);
    EXPECT_EQ(1, tiles[0].parameters[1].value);
    EXPECT_EQ(0, report_line_count);

    EXPECT_FALSE(check_tile_references(t, 1, true));
    EXPECT_EQ(-2, tiles[1].dead_script_index);
    EXPECT_EQ(-1, tiles[1].parameters[0].variable);
    // FALSE is not in this fixture's CONSTANT list. The value is looked up even though the
    // variable has already failed, so parameter 0 accounts for two of the four messages below.
    EXPECT_EQ(-1, tiles[1].parameters[0].value);
    EXPECT_EQ(25, tiles[1].parameters[1].variable);
    EXPECT_EQ(-1, tiles[1].parameters[1].value);
    std::vector<std::string> expected = {
        "   TILE 1 CANNOT FIND SCRIPT 'NOT_A_SCRIPT'.\n",
        "   TILESET 'BRICK' TILE #1 PARAMETER VARIABLE 0 = 'NOT_A_VARIABLE' CANNOT FIND THAT IN VARIABLE LIST.\n",
        "   TILESET 'BRICK' TILE #1 PARAMETER 0 = 'NOT_A_VARIABLE' CANNOT FIND 'FALSE' IN WORD LIST 'CONSTANT'.\n",
        "   TILESET 'BRICK' TILE #1 PARAMETER 1 = 'X' CANNOT FIND WORD LIST 'NO_LIST'.\n"};
    EXPECT_EQ(expected, report_lines());

    // "UNSET" is no script and no complaint; without report lines nothing is added.
    EXPECT_TRUE(check_tile_references(t, 2, true));
    EXPECT_EQ(-1, tiles[2].dead_script_index);
    free_report_lines();
    // The failure is still returned; the flag only decides whether lines are written. The buffer
    // was emptied first, so that a count of 0 proves it.
    EXPECT_FALSE(check_tile_references(t, 1, false));
    EXPECT_EQ(0, report_line_count);

    // With no VARIABLE list the variable check says so.
    clear_parameter_lists();
    EXPECT_FALSE(check_tile_references(t, 0, true));
    // This is the second line, as the dead script is checked before the parameters and fails first
    // with the lists gone.
    EXPECT_EQ("   TILESET 'BRICK' TILE #0 PARAMETER 0 = 'SCORE' CANNOT FIND VARIABLE LIST.\n", report_lines()[1]);
}

// Each name the section finds missing is kept as the file holds it, with
// its file and record, for the prepare to tell; "UNSET" names and rows left
// unfilled are none.
TEST_F(TilesetReport, NamesThatNameNothingAreKeptAsWrittenButUnsetOnesAreNot)
{
    // The trailing blank in the image name matters: the name has to be kept exactly as written.
    int t = tileset("BRICK", "TILEZ ", 2);
    strcpy(tilesets[t].load_name, "BRICK");
    strcpy(tilesets[t].tiles[0].dead_script, "NOT_A_SCRIPT");
    // Only the variable is wrong here and only the value in the next row, since TRUE and X both
    // resolve. So each of these parameters adds one entry, and with the image and the dead script
    // that makes four.
    add_tile_parameter(t, 0, "NOT_A_VARIABLE", "CONSTANT", "TRUE");
    add_tile_parameter(t, 0, "X", "CONSTANT", "FALSE");
    add_tile_parameter(t, 1, "UNSET", "UNSET", "UNSET");  // a row the editor left unfilled
    add_tile_parameter(t, 1, "X", "CONSTANT", "UNSET");
    tileset("GRASS", "UNSET", 1);

    prepare_run = 1;
    EXPECT_FALSE(cross_reference_resources());
    const char *FILE_NAME = "tilesets/BRICK.TXT";
    expect_unresolved_names({
        {FILE_NAME, "tileset 'BRICK'", "image", "TILEZ ", "SPRITES", false, false},
        {FILE_NAME, "tile 0 of tileset 'BRICK'", "dead script", "NOT_A_SCRIPT", "SCRIPTS", false, false},
        {FILE_NAME, "tile 0 of tileset 'BRICK', parameter 0", "variable", "NOT_A_VARIABLE", "VARIABLE", false, false},
        {FILE_NAME, "tile 0 of tileset 'BRICK', parameter 1", "value", "FALSE", "CONSTANT", false, false},
    });
}

TEST_F(TilesetReport, OneFailingTilesetFailsTheSection)
{
    int first = tileset("FIRST", "UNSET", 1);
    strcpy(tilesets[first].tiles[0].dead_script, "GONE");
    // This one passes after the first has failed, so the section must remember an earlier failure
    // and not just return the last result.
    tileset("SECOND", "TILES[SET][16][16][0][0]", 1);
    EXPECT_FALSE(report_all_tilesets());
    std::vector<std::string> lines = report_lines();
    for (const std::string &line : lines) EXPECT_NE("ALL TILESETS PEACHY!\n", line);
    EXPECT_EQ("    EVERYTHING IS PEACHY!\n", lines.back());  // the second one is fine

    // Empties the buffer, so that the last line read below comes from the second run.
    free_report_lines();
    strcpy(tilesets[first].tiles[0].dead_script, "BOOM");
    EXPECT_TRUE(report_all_tilesets());
    EXPECT_EQ("ALL TILESETS PEACHY!\n", report_lines().back());
}

TEST_F(TilesetReport, RenamesReachNamesImagesScriptsAndParameterValues)
{
    int a = tileset("OLD", "PIC", 2);
    // PIC2 and, below, BOOMER begin with names that are renamed, so a match on the beginning alone
    // would change them too.
    int b = tileset("OTHER", "PIC2", 1);
    strcpy(tilesets[a].load_name, "OLD");
    strcpy(tilesets[a].tiles[1].dead_script, "BOOM");
    strcpy(tilesets[b].tiles[0].dead_script, "BOOMER");
    add_tile_parameter(a, 0, "X", "CONSTANT", "TRUE");
    // The same value under another list: renaming CONSTANT's TRUE must pass it by.
    add_tile_parameter(a, 0, "X", "OTHER_LIST", "TRUE");
    rename_tileset("OLD", "NEW");
    rename_tileset_image("PIC", "PICTURE");
    rename_tile_dead_script("BOOM", "BANG");
    rename_tile_parameter_value("CONSTANT", "TRUE", "YES");
    EXPECT_STREQ("NEW", tilesets[a].name);
    // The load name keeps the name of the file the tileset came from; saving needs it to remove
    // that file after a rename.
    EXPECT_STREQ("OLD", tilesets[a].load_name);
    EXPECT_STREQ("OTHER", tilesets[b].name);
    EXPECT_STREQ("PICTURE", tilesets[a].image_name);
    EXPECT_STREQ("PIC2", tilesets[b].image_name);
    EXPECT_STREQ("BANG", tilesets[a].tiles[1].dead_script);
    EXPECT_STREQ("BOOMER", tilesets[b].tiles[0].dead_script);
    EXPECT_STREQ("UNSET", tilesets[a].tiles[0].dead_script);
    EXPECT_STREQ("YES", tilesets[a].tiles[0].parameters[0].value_name);
    EXPECT_STREQ("TRUE", tilesets[a].tiles[0].parameters[1].value_name);
}

}  // namespace

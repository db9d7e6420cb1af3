// Tileset text files: the lines as written, every key read back, and files
// that are damaged or miscounted.
#include "tests/world/tileset_fixture.h"

#include "core/files.h"

namespace {

// Tile 0 sets every key to a value other than its default; tile 1 is a
// default tile.
const char *FULL_TILESET = "#TILESET IMAGE = TILES[SET][16][16][0][0]\n\n"
                           "#TILE DATA = 2\n\n"
                           "\t#TILE NUMBER = 0\n"
                           "\t\t#TILE SHAPE = 26\n"
                           "\t\t#SOLID SIDES = 17\n"
                           "\t\t#VULNERABLE = TRUE\n"
                           "\t\t#DEFAULT ENERGY = 8\n"
                           "\t\t#NEXT OF KIN = 3\n"
                           "\t\t#VULNERABILITY (TOP) = 5\n"
                           "\\ A C             \n"
                           "\t\t#VULNERABILITY (RIGHT) = 32768\n"
                           "\\                P\n"
                           "\t\t#VULNERABILITY (BOTTOM) = 0\n"
                           "\t\t#VULNERABILITY (LEFT) = -4\n"
                           "\t\t#COLLISION MASK =  200\n"
                           "\t\t#BOOLEAN PROPERTIES = 1114113\n"
                           "\t\t#X CONVEY = -513\n"
                           "\t\t#Y CONVEY = 256\n"
                           "\t\t#X ACCELL = 12\n"
                           "\t\t#Y ACCELL = -13\n"
                           "\t\t#FRICTION = 95\n"
                           "\t\t#PRIORITY = 3\n"
                           "\t\t#DEAD SCRIPT = EXPLOSION\n"
                           "\t\t#PARAMETERS = 2\n"
                           "\t\t\t#PARAMETER SCORE=NUMBER:50\n"
                           "\t\t\t#PARAMETER X=CONSTANT:TRUE\n"
                           "\t\t#GROUP LINKS = 2\n"
                           "\t\t#FAMILY LINKS = 9\n"
                           "\t\t#FAMILY ID = 4\n"
                           "\t\t#ENERGY = 41\n"
                           "\t\t#BOUNCE = 61\n"
                           "\t\t#ONE VULNERABILITY ROW = 0\n"
                           "\n"
                           "\t#TILE NUMBER = 1\n"
                           "\t\t#TILE SHAPE = 0\n"
                           "\t\t#SOLID SIDES = 0\n"
                           "\t\t#VULNERABLE = FALSE\n"
                           "\t\t#DEFAULT ENERGY = 1\n"
                           "\t\t#NEXT OF KIN = -1\n"
                           "\t\t#VULNERABILITY (TOP) = 0\n"
                           "\t\t#VULNERABILITY (RIGHT) = 0\n"
                           "\t\t#VULNERABILITY (BOTTOM) = 0\n"
                           "\t\t#VULNERABILITY (LEFT) = 0\n"
                           "\t\t#COLLISION MASK =  0\n"
                           "\t\t#BOOLEAN PROPERTIES = 0\n"
                           "\t\t#X CONVEY = 0\n"
                           "\t\t#Y CONVEY = 0\n"
                           "\t\t#X ACCELL = 0\n"
                           "\t\t#Y ACCELL = 0\n"
                           "\t\t#FRICTION = 0\n"
                           "\t\t#PRIORITY = 0\n"
                           "\t\t#DEAD SCRIPT = UNSET\n"
                           "\t\t#PARAMETERS = 0\n"
                           "\t\t#GROUP LINKS = 0\n"
                           "\t\t#FAMILY LINKS = 0\n"
                           "\t\t#FAMILY ID = -1\n"
                           "\t\t#ENERGY = 0\n"
                           "\t\t#BOUNCE = 0\n"
                           "\t\t#ONE VULNERABILITY ROW = 1\n"
                           "\n"
                           "#END OF TILE DATA\n\n"
                           "#END OF FILE\n";

// The lines of a file without the extra keys (as older files are).
std::string without_extra_keys(const std::string &text)
{
    // The copy goes line by line, newline included, so the lines that stay come out byte for byte
    // as they were. From FULL_TILESET it drops twelve lines, six for each of the two tiles.
    std::string out;
    size_t at = 0;
    while (at < text.size()) {
        // The text has to end in a newline, as FULL_TILESET does. Without one, find gives npos,
        // end + 1 wraps to 0 and the loop starts again from the top.
        size_t end = text.find('\n', at);
        std::string line = text.substr(at, end - at + 1);
        at = end + 1;
        bool extra = false;
        // A key is looked for anywhere in the line, so the tabs before it don't matter. One hit is
        // enough to drop the whole line.
        for (const char *key :
             {"#GROUP LINKS", "#FAMILY LINKS", "#FAMILY ID", "\t#ENERGY", "#BOUNCE", "#ONE VULNERABILITY ROW"})
            extra = extra || line.find(key) != std::string::npos;
        if (!extra) out += line;
    }
    return out;
}

// Adds the step shared by these tests: put a text on disk under the project's tileset folder, then
// read it through the real loader into a new record.
class TilesetText : public TilesetTest {
protected:
    // Returns the number of the new record. The file has to be on disk before load_tileset_text
    // runs, because the loader is given only a file name and a record. Earlier records stay, so a
    // test that loads in a loop calls destroy_all_tilesets first.
    int load(const std::string &file_name, const std::string &text)
    {
        folder.write_file("proj/tilesets/" + file_name, text);
        // With false the record starts with an empty image name instead of "UNSET", so an image
        // name found after the load came from the file.
        int t = create_tileset(false);
        load_tileset_text(file_name.c_str(), t);
        return t;
    }
};

// A round trip: the text is read into fields, the fields are checked one by one, then the text is
// written again and compared whole. The field checks tell a wrong reading from a wrong writing,
// which could otherwise cancel each other out.
TEST_F(TilesetText, AFileWithEveryKeyLoadsEveryFieldAndIsWrittenBackAsItWas)
{
    int t = load("brick.txt", FULL_TILESET);
    const Tileset &set = tilesets[t];
    // Both names come from the file name, without its ending and in capitals: brick.txt gives
    // BRICK.
    EXPECT_STREQ("BRICK", set.name);
    EXPECT_STREQ("BRICK", set.load_name);
    EXPECT_STREQ("TILES[SET][16][16][0][0]", set.image_name);
    // A created record starts with changed at 1, so the 0 here shows that the load cleared it.
    EXPECT_EQ(0, set.changed);
    // This has to be an ASSERT, since tiles 0 and 1 are read below.
    ASSERT_EQ(2, set.tile_count);
    const Tile &tile = set.tiles[0];
    EXPECT_EQ(26, tile.shape);
    EXPECT_EQ(17, tile.solid_sides);
    EXPECT_EQ(1, tile.vulnerable);
    EXPECT_EQ(8, tile.default_energy);
    EXPECT_EQ(3, tile.next_of_kin);
    // The four sides are stored in the order top, right, bottom, left, the order in which the file
    // lists them.
    EXPECT_EQ(5, tile.vulnerability[0]);
    // 32768 is one more than a signed 16-bit number can hold, so this fails if the field is ever
    // made that narrow.
    EXPECT_EQ(32768, tile.vulnerability[1]);
    EXPECT_EQ(0, tile.vulnerability[2]);
    EXPECT_EQ(-4, tile.vulnerability[3]);
    EXPECT_EQ(200, tile.collision_mask);
    // 1114113 is 1048576 + 65536 + 1. The two named flags and the lowest bit have to make up that
    // sum between them.
    EXPECT_EQ(TILE_PROPERTY_SLOPE_RIGHT | TILE_PROPERTY_WATER | 1, tile.properties);
    EXPECT_EQ(-513, tile.convey_x);
    EXPECT_EQ(256, tile.convey_y);
    EXPECT_EQ(12, tile.accel_x);
    EXPECT_EQ(-13, tile.accel_y);
    EXPECT_EQ(95, tile.friction);
    EXPECT_EQ(3, tile.priority);
    // The file has no key for has_stats; it follows from the statistics that were read. Tile 1,
    // whose statistics are all 0, shows the other outcome further down.
    EXPECT_EQ(1, tile.has_stats);
    EXPECT_STREQ("EXPLOSION", tile.dead_script);
    ASSERT_EQ(2, tile.parameter_count);
    // A parameter line is split at '=' and then at ':', so SCORE=NUMBER:50 gives the variable
    // SCORE, the list NUMBER and the value 50, all three kept as text.
    EXPECT_STREQ("SCORE", tile.parameters[0].variable_name);
    EXPECT_STREQ("NUMBER", tile.parameters[0].list_name);
    EXPECT_STREQ("50", tile.parameters[0].value_name);
    EXPECT_STREQ("X", tile.parameters[1].variable_name);
    EXPECT_STREQ("CONSTANT", tile.parameters[1].list_name);
    EXPECT_STREQ("TRUE", tile.parameters[1].value_name);
    EXPECT_EQ(2, tile.group_links);
    EXPECT_EQ(9, tile.family_links);
    EXPECT_EQ(4, tile.family_id);
    EXPECT_EQ(41, tile.energy);
    EXPECT_EQ(61, tile.bounce);
    EXPECT_EQ(0, tile.one_vulnerability_row);
    EXPECT_EQ(0, set.tiles[1].has_stats);

    // The left side is a char pointer and the right a std::string, so this compares the
    // characters. A key left out, moved or spaced differently fails it, down to the two spaces
    // after "#COLLISION MASK =".
    EXPECT_EQ(FULL_TILESET, format_tileset_text(t));
    ASSERT_TRUE(save_tileset_text(t));
    EXPECT_EQ(FULL_TILESET, folder.read_file("proj/tilesets/brick.txt"));  // replaced in its own case
    // No file with the ending .new may be left beside the tileset once the save has succeeded.
    EXPECT_FALSE(file_exists("proj/tilesets/brick.txt.new"));
}

// Keys that are missing keep the value a reset tile has, which isn't 0 for all of them: family_id
// stays -1 and one_vulnerability_row stays 1. Their absence is no damage, so no message may
// appear.
TEST_F(TilesetText, AFileWithoutTheExtraKeysLoadsWithTheirDefaults)
{
    int t = load("OLD.TXT", without_extra_keys(FULL_TILESET));
    const Tile &tile = tilesets[t].tiles[0];
    EXPECT_EQ(26, tile.shape);
    EXPECT_EQ(0, tile.energy);
    EXPECT_EQ(8, tile.default_energy);  // "#DEFAULT ENERGY" is not the energy key
    EXPECT_EQ(0, tile.group_links);
    EXPECT_EQ(0, tile.family_links);
    EXPECT_EQ(-1, tile.family_id);
    EXPECT_EQ(0, tile.bounce);
    EXPECT_EQ(1, tile.one_vulnerability_row);
    EXPECT_EQ(2, tile.parameter_count);
    EXPECT_TRUE(messages().empty());
}

// The first part loads small files that hold one tile and the lines under test. The second part
// builds a tile in memory and looks only at how its vulnerabilities are written.
TEST_F(TilesetText, SingleKeysReadAsTheFormatSays)
{
    // The number in field is an index into the array got below, so a new check needs its value
    // appended there and its index used here.
    struct Case {
        const char *tile_lines;
        int field;  // which check below
        int expected;
    } cases[] = {
        {"\t\t#VULNERABLE = TRUE\n", 0, 1},
        {"\t\t#VULNERABLE = YES\n", 0, 0},
        {"\t\t#PRIORITY = 3\n", 1, 1},  // has_stats from the priority alone
        {"\t\t#FRICTION = 0\n", 1, 0},
        {"\t\t#COLLISION MASK = 300\n", 2, 44},  // stored into the byte
        {"\t\t#TILE SHAPE = 99\n", 3, 99},       // kept, though damage; it counts as 0 where used
        {"\t\t#TILE SHAPE = 99999999999\n", 3, 2147483647},
        {"#TILE SHAPE = 4 #SOLID SIDES = 64\n", 4, 64},  // several keys on one line
    };
    for (const Case &c : cases) {
        // Starts each case from an empty store, so nothing an earlier case loaded can be mistaken
        // for this one's result.
        destroy_all_tilesets();
        int t = load("ONE.TXT", std::string("#TILESET IMAGE = X\n#TILE DATA = 1\n\t#TILE NUMBER = 0\n") + c.tile_lines +
                                    "#END OF TILE DATA\n#END OF FILE\n");
        const Tile &tile = tilesets[t].tiles[0];
        // The order here has to match the field numbers of the table: 0 vulnerable, 1 has_stats, 2
        // collision mask, 3 shape, 4 solid sides.
        int got[] = {tile.vulnerable, tile.has_stats, tile.collision_mask, tile.shape, tile.solid_sides};
        // In the table, a mask of 300 is expected as 300 - 256 = 44, and a shape of 99999999999
        // stops at 2147483647, the largest 32-bit int, instead of wrapping. Any word but TRUE
        // tried for #VULNERABLE, here YES, reads as 0.
        EXPECT_EQ(c.expected, got[c.field]) << c.tile_lines;
    }
    // The letter line follows only a value above 0.
    int t = create_tileset(true);
    set_tile_count(t, 1);
    // 5 is 1 + 4, bits 0 and 2, which the letter line shows as A and C with a blank in the place
    // of B. In the same way 32768, bit 15, is the lone P in FULL_TILESET.
    tilesets[t].tiles[0].vulnerability[0] = 5;
    std::string text = format_tileset_text(t);
    EXPECT_NE(std::string::npos,
              text.find("#VULNERABILITY (TOP) = 5\n\\ A C             \n\t\t#VULNERABILITY (RIGHT)"));
    // The right side is still 0 from the reset, so the key for the bottom has to follow at once,
    // with no letter line between them.
    EXPECT_NE(std::string::npos, text.find("#VULNERABILITY (RIGHT) = 0\n\t\t#VULNERABILITY (BOTTOM)"));
}

// Whatever the counts and numbers in a file claim, only tiles inside the count in force may be
// filled. The table gives the tiles, shapes and parameters that should remain.
TEST_F(TilesetText, MiscountedAndDamagedFilesKeepToTheirTiles)
{
    const std::string head = "#TILESET IMAGE = X\n";
    // shape1 is compared only when a case ends with two tiles or more, so the cases with one tile
    // put -1 there as a filler.
    struct Case {
        const char *name;
        std::string text;
        int tiles;
        int shape0, shape1;
        int parameters0;
    } cases[] = {
        {"negative count", head + "#TILE DATA = -5\n\t#TILE NUMBER = 0\n\t\t#TILE SHAPE = 3\n", 0, 0, 0, 0},
        {"lines before the first number",
         head + "#TILE DATA = 2\n\t\t#TILE SHAPE = 3\n\t#TILE NUMBER = 1\n"
                "\t\t#TILE SHAPE = 4\n#END OF TILE DATA\n",
         2, 0, 4, 0},
        {"numbers outside the tiles",
         head + "#TILE DATA = 2\n\t#TILE NUMBER = 2\n\t\t#TILE SHAPE = 3\n"
                "\t#TILE NUMBER = -1\n\t\t#TILE SHAPE = 3\n",
         2, 0, 0, 0},
        {"tile lines before the tile data", head + "\t#TILE NUMBER = 0\n\t\t#TILE SHAPE = 3\n#TILE DATA = 1\n", 1, 0,
         -1, 0},
        {"lines after the end of the tile data",
         head + "#TILE DATA = 1\n\t#TILE NUMBER = 0\n#END OF TILE DATA\n"
                "\t\t#TILE SHAPE = 3\n",
         1, 0, -1, 0},
        {"no end of tile data", head + "#TILE DATA = 2\n\t#TILE NUMBER = 1\n\t\t#TILE SHAPE = 5", 2, 0, 5, 0},
        {"lines after the end of the file",
         head + "#TILE DATA = 1\n#END OF FILE\n\t#TILE NUMBER = 0\n"
                "\t\t#TILE SHAPE = 3\n",
         1, 0, -1, 0},
        {"parameter count beyond the file",
         head + "#TILE DATA = 1\n\t#TILE NUMBER = 0\n\t\t#PARAMETERS = 2000000000\n"
                "\t\t\t#PARAMETER SCORE=NUMBER:1\n",
         1, 0, -1, 1},
        {"parameter count above its lines",
         head + "#TILE DATA = 2\n\t#TILE NUMBER = 0\n\t\t#PARAMETERS = 5\n"
                "\t\t\t#PARAMETER SCORE=NUMBER:1\n\n\t#TILE NUMBER = 1\n"
                "\t\t#TILE SHAPE = 6\n#END OF TILE DATA\n",
         2, 0, 6, 1},
        {"negative parameter count",
         head + "#TILE DATA = 1\n\t#TILE NUMBER = 0\n\t\t#PARAMETERS = -2\n"
                "\t\t\t#PARAMETER SCORE=NUMBER:1\n",
         1, 0, -1, 0},
        {"parameters of a tile outside",
         head + "#TILE DATA = 1\n\t#TILE NUMBER = 4\n\t\t#PARAMETERS = 1\n"
                "\t\t\t#PARAMETER SCORE=NUMBER:1\n",
         1, 0, -1, 0},
        {"tile data given twice",
         head + "#TILE DATA = 3\n\t#TILE NUMBER = 0\n\t\t#TILE SHAPE = 3\n"
                "#TILE DATA = 2\n",
         2, 0, 0, 0},
        {"tile data given again after parameters",
         head + "#TILE DATA = 3\n\t#TILE NUMBER = 1\n\t\t#TILE SHAPE = 3\n"
                "\t\t#PARAMETERS = 1\n\t\t\t#PARAMETER SCORE=NUMBER:1\n"
                "#TILE DATA = 2\n\t#TILE NUMBER = 0\n\t\t#TILE SHAPE = 4\n",
         2, 4, 0, 0},
        {"tile data shrunk then grown",
         head + "#TILE DATA = 4\n\t#TILE NUMBER = 1\n\t\t#TILE SHAPE = 3\n"
                "#TILE DATA = 1\n#TILE DATA = 3\n",
         3, 0, 0, 0},
        {"empty file", "", 0, 0, 0, 0},
    };
    for (const Case &c : cases) {
        destroy_all_tilesets();
        // Messages have to be cleared for each case, because the check below counts those of this
        // load alone.
        clear_recorded_messages();
        int t = load("BAD.TXT", c.text);
        const Tileset &set = tilesets[t];
        // Stops the test on a wrong count, since the checks below index the tiles by the count the
        // case expects.
        ASSERT_EQ(c.tiles, set.tile_count) << c.name;
        if (c.tiles > 0) {
            EXPECT_EQ(c.shape0, set.tiles[0].shape) << c.name;
            // The count follows the parameter lines found, not the number announced: 5 announced
            // with one line gives 1, and so does 2000000000. A count of -2 takes none, even though
            // a line follows it.
            EXPECT_EQ(c.parameters0, set.tiles[0].parameter_count) << c.name;
        }
        if (c.tiles > 1) {
            // For the data shrunk from 4 to 1 and grown to 3, tile 1 must read 0 and not its old
            // shape 3, so no earlier tile comes back.
            EXPECT_EQ(c.shape1, set.tiles[1].shape) << c.name;
        }
        // Only a file that reaches its end line is one the program could
        // have written; every other is named as damaged.
        bool whole = c.text.find("#END OF FILE") != std::string::npos;
        // Exactly one message is expected even when a file has several faults, such as a negative
        // count together with a missing end line.
        ASSERT_EQ(whole ? 0u : 1u, messages().size()) << c.name;
        if (!whole) {
            // A find result of 0 means that the message begins with this text, not merely that it
            // holds it.
            EXPECT_EQ(0u, messages()[0].find("Tileset 'tilesets/BAD.TXT' is damaged: ")) << messages()[0];
        }
    }
}

// Each "#TILE DATA" line starts the tiles afresh, however many a file has.
TEST_F(TilesetText, ManyTileDataLinesEndWithTheLastCountAndFreshTiles)
{
    // Forty rounds switch between a count of 1 and one of 65535, so the tiles are made anew at
    // very different sizes before the last count of 5.
    std::string text = "#TILESET IMAGE = X\n";
    for (int i = 0; i < 40; i++) {
        text += i % 2 ? "#TILE DATA = 65535\n" : "#TILE DATA = 1\n";
        // i % 30 + 1 stays within 1 to 30 and is never 0, so a shape left over from a round can't
        // pass for a fresh tile.
        text += "\t#TILE NUMBER = 0\n\t\t#TILE SHAPE = " + std::to_string(i % 30 + 1) + "\n";
    }
    text += "#TILE DATA = 5\n\t#TILE NUMBER = 4\n\t\t#TILE SHAPE = 9\n#END OF TILE DATA\n";
    int t = load("MANY.TXT", text);
    const Tileset &set = tilesets[t];
    ASSERT_EQ(5, set.tile_count);
    // The last round, i = 39, gave tile 0 the shape 39 % 30 + 1 = 10. It must read 0 here, because
    // the final tile data line fills only tile 4.
    for (int n = 0; n < 4; n++) EXPECT_EQ(0, set.tiles[n].shape) << n;
    EXPECT_EQ(9, set.tiles[4].shape);
    // It has no end line.
    ASSERT_EQ(1u, messages().size());
    EXPECT_NE(std::string::npos, messages()[0].find("is damaged")) << messages()[0];
}

// Covers parameter lines with one or both separators missing, and names of 100 characters in every
// text field a tileset file fills here.
TEST_F(TilesetText, ParameterLinesWithoutTheirSeparatorsAndLongTextAreCut)
{
    std::string long_name(100, 'Q');
    int t = load("PARAMS.TXT", "#TILESET IMAGE = " + long_name +
                                   "\n#TILE DATA = 1\n\t#TILE NUMBER = 0\n"
                                   "\t\t#DEAD SCRIPT = " +
                                   long_name +
                                   "\n\t\t#PARAMETERS = 3\n"
                                   "\t\t\t#PARAMETER SCORE\n\t\t\t#PARAMETER SCORE=NUMBER\n"
                                   "\t\t\t#PARAMETER " +
                                   long_name + "=" + long_name + ":" + long_name + "\n");
    const Tileset &set = tilesets[t];
    // Of the 100 letters 63 are kept, for the image name as for the other names below.
    EXPECT_EQ(std::string(63, 'Q'), set.image_name);
    const Tile &tile = set.tiles[0];
    EXPECT_EQ(std::string(63, 'Q'), tile.dead_script);
    // Incomplete lines still count as parameters. SCORE alone has an empty list, and SCORE=NUMBER
    // has a list but an empty value.
    ASSERT_EQ(3, tile.parameter_count);
    EXPECT_STREQ("SCORE", tile.parameters[0].variable_name);
    EXPECT_STREQ("", tile.parameters[0].list_name);
    EXPECT_STREQ("NUMBER", tile.parameters[1].list_name);
    EXPECT_STREQ("", tile.parameters[1].value_name);
    // The line is split before its parts are cut. Had the cut come first, the '=' behind the 100th
    // letter would be lost and the list would be empty.
    EXPECT_EQ(std::string(63, 'Q'), tile.parameters[2].variable_name);
    EXPECT_EQ(std::string(63, 'Q'), tile.parameters[2].list_name);
    EXPECT_EQ(std::string(63, 'Q'), tile.parameters[2].value_name);
}

TEST_F(TilesetText, OverLongLinesAndHugeCountsAreSaidOnce)
{
    // The 3000 blanks push the second key far past the 1023 characters that are read of a line,
    // while the first key stays well inside them.
    std::string long_line = "\t\t#TILE SHAPE = 7" + std::string(3000, ' ') + "#SOLID SIDES = 9\n";
    // The long line is given twice and the end line is missing, which makes three faults for the
    // one message expected below.
    int t = load("LONG.TXT", "#TILE DATA = 1\n\t#TILE NUMBER = 0\n" + long_line + long_line);
    EXPECT_EQ(7, tilesets[t].tiles[0].shape);
    EXPECT_EQ(0, tilesets[t].tiles[0].solid_sides);  // the end of the line was dropped
    // One message: the cut line, the first fault (it has no end line too).
    ASSERT_EQ(1u, messages().size());
    // The expected text stops inside the quoted line, so the test doesn't fix how much of a long
    // line is quoted. The tabs before the key are not part of the quote.
    EXPECT_EQ(0u, messages()[0].find("Tileset 'tilesets/LONG.TXT' is damaged: a line is longer than 1023 characters, "
                                     "and its end was not read: shorten the line to what it should hold (its line 3: "
                                     "'#TILE SHAPE = 7      "))
        << messages()[0];

    // Without this the message of the first file would be counted with that of the second.
    clear_recorded_messages();
    // This file has its end line, so the count above the limit is its only fault and the one
    // message must be about it.
    t = load("HUGE.TXT", "#TILE DATA = 2000000000\n#END OF FILE\n");
    EXPECT_EQ(TILESET_TILE_LIMIT, tilesets[t].tile_count);
    ASSERT_EQ(1u, messages().size());
    EXPECT_NE(std::string::npos, messages()[0].find("only the first 65536"));
}

// With no file to read, the record keeps the name and the changed mark that create_tileset gave
// it, and nothing is reported.
TEST_F(TilesetText, AMissingFileLeavesTheRecordAsCreated)
{
    int t = create_tileset(false);
    load_tileset_text("NOWHERE.TXT", t);
    EXPECT_STREQ("TILESET_#000", tilesets[t].name);
    EXPECT_EQ(1, tilesets[t].changed);
    EXPECT_TRUE(messages().empty());
}

TEST_F(TilesetText, EveryTilesetsEntryLoadsInListOrderShowingTheLoadingScreen)
{
    // The lambda below captures nothing and can reach this vector only because it is static. A
    // static also outlives the test, so it is cleared first in case the test runs again in the
    // same process.
    static std::vector<std::string> captions;
    captions.clear();
    world_hooks.draw_loading_screen = [](const char *caption, int percent) {
        captions.push_back(std::string(caption) + " " + std::to_string(percent));
    };
    // grass.txt is written first and yet expected second, so the list order is not the order in
    // which the files were made. Its lower-case name also has to be found.
    folder.write_file("proj/tilesets/grass.txt", "#TILESET IMAGE = FLAT\n#TILE DATA = 3\n#END OF FILE\n");
    folder.write_file("proj/tilesets/BRICK.TXT", FULL_TILESET);
    create_tileset(true);  // replaced
    load_all_tilesets();
    // Two and not three: the tileset created by hand just before is gone after the load.
    ASSERT_EQ(2, tileset_count);
    EXPECT_STREQ("BRICK", tilesets[0].name);
    EXPECT_EQ(2, tilesets[0].tile_count);
    EXPECT_STREQ("GRASS", tilesets[1].name);
    EXPECT_STREQ("FLAT", tilesets[1].image_name);
    EXPECT_EQ(3, tilesets[1].tile_count);
    // One caption is expected per file, in the order of the records, with the percentage at 20 for
    // both. The outer parentheses keep the macro from splitting the braced list at its comma.
    EXPECT_EQ((std::vector<std::string>{"LOADING TILEMAP : BRICK 20", "LOADING TILEMAP : GRASS 20"}), captions);
}

// Changes the first match only, which for keys that both tiles have is the one in tile 0. A part
// that isn't found leaves the text as it was; the loop over the cases checks for that.
std::string replaced(std::string text, const std::string &part, const std::string &by)
{
    size_t at = text.find(part);
    return at == std::string::npos ? text : text.replace(at, part.size(), by);
}

// A file whose reading dropped or bent what it holds is named once and
// marked, so that it is never saved over; what the format allows stays
// silent.
TEST_F(TilesetText, DamagedFilesAreNamedAndTheReadingsTheFormatAllowsAreNot)
{
    const std::string full = FULL_TILESET;
    // Cuts off the end line alone, so all tiles are still complete and the missing line is the
    // only fault.
    const std::string no_end = full.substr(0, full.find("#END OF FILE"));
    std::string crlf;
    for (char c : full) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    std::string random_bytes;
    // The bytes are the same on every run and range from 1 to 251, so there is no NUL among them.
    // 251 is prime, so the sequence passes through all those values and a newline comes every 251
    // bytes, which keeps the lines below the length limit.
    for (int n = 0; n < 3000; n++) random_bytes += (char)((n * 7919 + 13) % 251 + 1);
    // A case with nullptr in says must load with no message and no damage mark. The text with a
    // NUL byte is built with its length, 16, since a plain literal would end at the NUL: 13
    // characters, the NUL, a blank and the 2.
    struct Case {
        const char *what;
        std::string text;
        const char *says;  // what the message says, nullptr for none
    } cases[] = {
        // Its next of kin, 3, is past its 2 tiles: the editor leaves such
        // numbers when it cuts a tileset's count.
        {"as written", full, nullptr},
        {"an empty file", "", "it is empty: it may have lost all it held; give it its keys again"},
        {"a file of blank lines", "\r\n\n \t\n", "it is empty"},
        {"random bytes", random_bytes, "it holds none of a tileset's keys"},
        {"cut inside a tile", full.substr(0, full.size() / 3), "it has no '#END OF FILE' line: it may be cut short"},
        {"no end line", no_end, "it has no '#END OF FILE' line"},
        {"left-out tiles", "#TILE DATA = 5\n\t#TILE NUMBER = 1\n\t\t#TILE SHAPE = 2\n#END OF FILE\n", nullptr},
        // A setting before any tile number, the image inside the tiles and
        // the tile data twice each lose or bend what the file holds.
        {"keys out of order and repeated",
         "#TILE DATA = 1\n\t\t#TILE SHAPE = 2\n#TILESET IMAGE = A\n#TILESET IMAGE = B\n#END OF TILE DATA\n"
         "#TILE DATA = 1\n#END OF FILE\n",
         "its tile data sets a tile before any '#TILE NUMBER' line, and that setting was ignored: put the line under "
         "the number of its tile (its line 2: '#TILE SHAPE = 2')"},
        {"the image inside the tiles", replaced(full, "\t\t#PRIORITY = 3\n", "\t\t#PRIORITY = 3\n#TILESET IMAGE = B\n"),
         "its tile data holds a '#TILESET IMAGE' line, a key of the tileset's head"},
        {"the tile data twice", replaced(full, "#END OF TILE DATA", "#TILE DATA = 2\n#END OF TILE DATA"),
         "its '#TILE DATA' line comes a second time, over the tiles read before it: keep one '#TILE DATA' line, with "
         "the count of all its tiles"},
        {"head keys repeated in the head", "#TILESET IMAGE = A\n" + full, nullptr},
        {"a misspelt key", replaced(full, "#COLLISION MASK =  200", "#COLLISxON MASK =  200"),
         "a line holds no key of a tile: mend its key, or remove the line (its line 17: '#COLLISxON MASK =  200')"},
        {"a line cut by a NUL byte", replaced(full, "#TILE DATA = 2", std::string("#TILE DATA = \0 2", 16)),
         "a line holds a NUL byte, and what follows the byte was not read"},
        {"a negative count", replaced(full, "#TILE DATA = 2", "#TILE DATA = -2"),
         "its '#TILE DATA' value '-2' is not a count from 0 to 2147483647"},
        {"a word for a number", replaced(full, "#TILE SHAPE = 26", "#TILE SHAPE = twenty"),
         "its '#TILE SHAPE' value 'twenty' is not a number from -2147483648 to 2147483647"},
        {"a mask past a byte", replaced(full, "#COLLISION MASK =  200", "#COLLISION MASK =  300"),
         "its '#COLLISION MASK' value '300' is not a number from 0 to 255"},
        {"a shape past the block shapes", replaced(full, "#TILE SHAPE = 26", "#TILE SHAPE = 34"),
         "its '#TILE SHAPE' value '34' is not a number from 0 to 33: write the value as its field holds it (its line "
         "6: '#TILE SHAPE = 34')"},
        {"a shape below the block shapes", replaced(full, "#TILE SHAPE = 26", "#TILE SHAPE = -1"),
         "its '#TILE SHAPE' value '-1' is not a number from 0 to 33"},
        {"a tile numbered outside the count", replaced(full, "#TILE NUMBER = 1", "#TILE NUMBER = 2"),
         "its tile data names tile 2, outside the 2 that its '#TILE DATA' line gives"},
        {"a tile numbered twice", replaced(full, "#TILE NUMBER = 1", "#TILE NUMBER = 0"),
         "its tile data names tile 0 a second time, and the lines after it fill that tile again"},
        {"a tile's setting after the tile data", replaced(full, "#END OF FILE", "\t\t#TILE SHAPE = 3\n#END OF FILE"),
         "its head holds a '#TILE SHAPE' line, a key of a tile"},
        {"a parameter count with text after it", replaced(full, "#PARAMETERS = 2", "#PARAMETERS = 2 or 3"),
         "its '#PARAMETERS' value '2 or 3' is not a count from 0 to 2147483647"},
        {"a statistic past 32 bits", replaced(full, "#FRICTION = 95", "#FRICTION = 99999999999"),
         "its '#FRICTION' value '99999999999' is not a number from -2147483648 to 2147483647"},
        {"a parameter line no list takes",
         replaced(full, "#PARAMETER X=CONSTANT:TRUE\n", "#PARAMETER X=CONSTANT:TRUE\n\t\t\t#PARAMETER Y=A:B\n"),
         "its tile data holds a '#PARAMETER' line that no list takes: count it in its record's '#PARAMETERS' line"},
        {"a line too long", replaced(full, "#DEAD SCRIPT = EXPLOSION", "#DEAD SCRIPT = " + std::string(3000, 'E')),
         "a line is longer than 1023 characters, and its end was not read"},
        {"free text where the format takes it", replaced(full, "#VULNERABLE = TRUE", "#VULNERABLE = YES"), nullptr},
        {"a byte order mark", "\xEF\xBB\xBF\n" + full, nullptr},
        {"fewer parameters than their count",
         "#TILE DATA = 1\n\t#TILE NUMBER = 0\n\t\t#PARAMETERS = 4\n\t\t\t#PARAMETER A=B:C\n#END OF FILE\n", nullptr},
        {"blank lines, line ends of two bytes and lines after the end", crlf + "\n\n#TILE DATA = 9\n", nullptr},
        {"only the end line", "#END OF FILE\n", nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        if (c.says) {
            // Guards the table itself: if a replaced call no longer finds its part, say after
            // FULL_TILESET was edited, the text equals the full one and the case would test
            // nothing.
            ASSERT_NE(full, c.text) << "the case changes nothing";
        }
        destroy_all_tilesets();
        clear_recorded_messages();
        int t = load("ROCKS.TXT", c.text);
        // The mark on the record and the message have to agree, so both are checked for every
        // case.
        EXPECT_EQ(c.says ? 1 : 0, tilesets[t].file_damaged);
        if (!c.says) {
            EXPECT_TRUE(messages().empty()) << messages()[0];
            continue;
        }
        ASSERT_EQ(1u, messages().size());
        EXPECT_EQ(0u, messages()[0].find(std::string("Tileset 'tilesets/ROCKS.TXT' is damaged: ") + c.says))
            << messages()[0];
        EXPECT_NE(std::string::npos,
                  messages()[0].find(". It was read as far as it goes, and its file is left as it is."))
            << messages()[0];
    }
    // A second damaged file says so in the log, not in a box of its own.
    // Each is named as it is spelt on disk, not by its word.
    clear_recorded_messages();
    load("ROCKS.TXT", "");
    folder.write_file("proj/tilesets/brick.txt", "");
    // Here load isn't used, because the name asked for, BRICK.TXT, has to differ in case from the
    // brick.txt on disk.
    load_tileset_text("BRICK.TXT", create_tileset(false));
    EXPECT_EQ(1u, messages().size());
    // The box count stays at 1 from ROCKS.TXT, and the second file shows up among the repeats
    // instead. The ASSERT protects the index in the next check.
    ASSERT_EQ(1u, get_recorded_kind_repeats().size());
    EXPECT_NE(std::string::npos, get_recorded_kind_repeats()[0].find("'tilesets/brick.txt' is damaged"));
}

}  // namespace

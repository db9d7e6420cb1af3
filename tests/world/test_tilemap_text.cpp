// Tilemap text files: a file written by hand loads with every field, maps
// round-trip through their text in every vertex mode, and damaged or
// miscounted files are mended, never overrun.
#include "tests/world/tilemap_file_fixture.h"

#include "core/files.h"

namespace {

// Written as the file's description gives it: 2 x 2 x 1 cells, vertex mode 1,
// one of each record. Lower case in the head is read as upper case, names in
// the sections keep theirs.
const char *HAND_WRITTEN_MAP =
    "#default tile set = rocks\n\n"
    "#MAP WIDTH = 2\n#MAP HEIGHT = 2\n#MAP LAYERS = 1\n#MAP UID = 77\n"
    "#MAP SPAWN POINT NEXT UID = 6\n#MAP WAYPOINT NEXT UID = 8\n#MAP ZONE NEXT UID = 4\n"
    "#RLE MAP = TRUE\n\n"
    "#VERTEX_MODE_SINGLE_MAP_VALUE#MAP DEFAULT VERTEX COLOUR\n0.250000,0.500000,0.750000\n\n"
    "#MAP TILE DATA\n3,-1,\n1200,0\n\n"
    "#MAP GROUP DATA\n2,8,-1,99\n\n"
    "#MAP HELPER TAG DATA\n1,-2,3,0,0,0,5,6,-7,255,127,-128\n\n"
    "#ZONE DATA = 1\n\n"
    "\t#ZONE NUMBER = 0\n\t\t#NAME = Hall\n\t\t#X POS = 1\n\t\t#Y POS = 0\n\t\t#WIDTH = 1\n\t\t#HEIGHT = 2\n"
    "\t\t#ID TYPE = BONUS\n\t\t#UID = 3\n\n"
    "#END OF ZONE DATA\n\n"
    "#SPAWN POINT DATA = 1\n"
    "\t#SPAWN POINT NUMBER = 0\n\t#UNIQUE IDENTIFIER NUMBER = 5\n\t#PARENT UID = -1\n\t#NEXT SIBLING UID = 2\n"
    "\t\t#NAME = Door000\n\t\t#SCRIPT = ENEMY\n\t\t#X POS = 24\n\t\t#Y POS = -8\n\t\t#ID TYPE = ENEMY_START\n"
    "\t\t#PARAMETERS = 2\n\t\t\t#PARAMETER SCORE=NUMBER:50\n\t\t\t#PARAMETER X=SPRITES:SHIP\n\n"
    "#END OF SPAWN POINT DATA\n\n"
    "#AI ZONE GATE DATA = 1\n\n"
    "\t#GATE NUMBER = 0\n\t#START X = 1\n\t#START Y = 0\n\t#END X = 1\n\t#END Y = 2\n\n"
    "#END OF AI ZONE GATE DATA\n\n"
    "#AI ZONE REMOTE DATA = 1\n\n"
    "\t#REMOTE CONNECTION NUMBER = 0\n\t#CONNECTIVE DIRECTION = 2\n\t#START X = 0\n\t#START Y = 1\n"
    "\t#END X = 1\n\t#END Y = 0\n\n"
    "#END OF AI ZONE REMOTE DATA\n\n"
    "#AI NODE DATA = 2\n\n"
    "\t#WAYPOINT NUMBER = 0\n\t\t#UNIQUE IDENTIFIER NUMBER = 6\n\t\t#X POS = 8\n\t\t#Y POS = 9\n"
    "\t\t#ID TYPE: PATROL\n\t\t#LOCATION TYPE: CORRIDOR\n\t\t#CONNECTIONS = 2\n"
    "\t\t\t#CONNECTION (0) = 7(12)\n#END OF AI NODE DATA\n\n"
    "\t#WAYPOINT NUMBER = 1\n\t\t#UNIQUE IDENTIFIER NUMBER = 7\n\t\t#CONNECTIONS = 0\n\n"
    "#END OF AI NODE DATA\n\n"
    "#END OF FILE\n"
    "#MAP WIDTH = 9\n";

// Gives the tests two steps: load turns a text into a file and reads it into a new map, and
// saved_text writes a map and returns the file's text. Faults do not come back as return values:
// the tests look for them in messages() and in the map's own flags.
class TilemapText : public TilemapFileTest {
protected:
    // Returns the map's index even when the text is refused or damaged. The map is made bare, so
    // whatever it holds afterwards came from the reader.
    int load(const std::string &file_name, const std::string &text)
    {
        folder.write_file("proj/tilemaps/" + file_name, text);
        int t = create_tilemap(0);
        load_tilemap_text(file_name.c_str(), t);
        return t;
    }
    // The file is found by the map's current name, so two maps of the same name write over each
    // other's file. The text is returned as a copy and outlives such a second save.
    std::string saved_text(int t)
    {
        // EXPECT is used because GoogleTest's fatal ASSERT macros return without a value and so
        // cannot stand in a function that returns a string.
        EXPECT_TRUE(save_tilemap_text(t));
        return folder.read_file(std::string("proj/tilemaps/") + tilemaps[t].name + ".txt");
    }
};

TEST_F(TilemapText, AHandWrittenFileLoadsEveryField)
{
    // The file's name without its extension, in upper case, becomes both name and load_name:
    // level.txt gives LEVEL.
    int t = load("level.txt", HAND_WRITTEN_MAP);
    // The streamed message is evaluated just on failure, when the list is not empty, so
    // messages()[0] is not reached on success.
    ASSERT_TRUE(messages().empty()) << messages()[0];
    const Tilemap &map = tilemaps[t];
    EXPECT_STREQ("LEVEL", map.name);
    EXPECT_STREQ("LEVEL", map.load_name);
    EXPECT_STREQ("ROCKS", map.default_tileset_name);
    // A map starts out marked changed when it is made. Reading its file clears the mark, or every
    // map loaded would be written again at exit.
    EXPECT_EQ(0, map.changed);
    EXPECT_EQ(2, map.width);  // the line after "#END OF FILE" is not read
    EXPECT_EQ(2, map.height);
    EXPECT_EQ(1, map.layers);
    // The uid in the file replaces the one handed out when the map was made, and the next-uid
    // counters are the map's own values from its head.
    EXPECT_EQ(77, map.uid);
    EXPECT_EQ(6, map.next_spawn_point_uid);
    EXPECT_EQ(8, map.next_ai_node_uid);
    EXPECT_EQ(4, map.next_zone_uid);
    // The mode's key and the key of the colour plane stand on one line in the text, so the reader
    // must take both from it.
    EXPECT_EQ(VERTEX_MODE_SINGLE_MAP_VALUE, map.vertex_mode);
    ASSERT_NE(nullptr, map.layer_colours);
    EXPECT_FLOAT_EQ(0.25f, map.layer_colours[0]);
    EXPECT_FLOAT_EQ(0.75f, map.layer_colours[2]);
    // One colour plane at most belongs to a mode. Mode 1 has three floats a layer, and the planes
    // per tile and per corner stay null.
    EXPECT_EQ(nullptr, map.tile_colours);
    EXPECT_EQ(nullptr, map.corner_colours);
    // The plane's first line ends in a comma and the values go on in the next line: the line break
    // neither ends the plane nor adds an empty value.
    const int16_t tiles[4] = {3, -1, 1200, 0};
    // Block groups are unsigned bytes in memory, so the -1 of the text is held as 255.
    const uint8_t groups[4] = {2, 8, 255, 99};
    for (int n = 0; n < 4; n++) {
        EXPECT_EQ(tiles[n], map.tiles[n]) << n;
        EXPECT_EQ(groups[n], map.block_groups[n]) << n;
    }
    // The helper plane gives three values a cell: tag, dx, dy. Twelve values fill the four cells,
    // and the last cell has the extremes: 255 for the unsigned tag, 127 and -128 for the signed
    // offsets.
    EXPECT_EQ(1, map.helper_tags[0]);
    EXPECT_EQ(-2, map.helper_dx[0]);
    EXPECT_EQ(3, map.helper_dy[0]);
    EXPECT_EQ(255, map.helper_tags[3]);
    EXPECT_EQ(127, map.helper_dx[3]);
    EXPECT_EQ(-128, map.helper_dy[3]);

    ASSERT_EQ(1, map.zone_count);
    const Zone &z = map.zones[0];
    EXPECT_STREQ("Hall", z.name);
    EXPECT_EQ(1, z.x);
    EXPECT_EQ(0, z.y);
    EXPECT_EQ(1, z.width);
    EXPECT_EQ(2, z.height);
    EXPECT_STREQ("BONUS", z.type_name);
    EXPECT_EQ(3, z.uid);
    // The text has no key for these two, so they must hold the values of a fresh zone and not
    // whatever the memory held.
    EXPECT_EQ(-1, z.name_index);
    EXPECT_EQ(0, z.flag);

    ASSERT_EQ(1, map.spawn_point_count);
    const SpawnPoint &p = map.spawn_points[0];
    EXPECT_EQ(5, p.uid);
    EXPECT_EQ(-1, p.parent_uid);
    EXPECT_EQ(2, p.next_sibling_uid);
    EXPECT_STREQ("Door000", p.name);
    EXPECT_STREQ("ENEMY", p.script_name);
    EXPECT_EQ(24, p.x);
    EXPECT_EQ(-8, p.y);
    EXPECT_STREQ("ENEMY_START", p.type_name);
    // The last spawn's frame and entity are not in the file. -1 stands for none, as 0 could be a
    // real frame or entity.
    EXPECT_EQ(-1, p.last_spawn_frame);
    EXPECT_EQ(-1, p.last_spawn_entity);
    ASSERT_EQ(2, p.parameter_count);
    // A parameter line is cut at '=' and ':' into variable, list and value: SCORE=NUMBER:50 gives
    // SCORE, NUMBER and 50. The value stays text.
    EXPECT_STREQ("SCORE", p.parameters[0].variable_name);
    EXPECT_STREQ("NUMBER", p.parameters[0].list_name);
    EXPECT_STREQ("50", p.parameters[0].value_name);
    EXPECT_STREQ("X", p.parameters[1].variable_name);
    EXPECT_STREQ("SPRITES", p.parameters[1].list_name);
    EXPECT_STREQ("SHIP", p.parameters[1].value_name);

    ASSERT_EQ(1, map.ai_zone_gate_count);
    EXPECT_EQ(1, map.ai_zone_gates[0].start_x);
    EXPECT_EQ(0, map.ai_zone_gates[0].start_y);
    EXPECT_EQ(1, map.ai_zone_gates[0].end_x);
    EXPECT_EQ(2, map.ai_zone_gates[0].end_y);
    // The file gives a gate's two end points but not the zones it joins, so zone_a stays -1 after
    // loading.
    EXPECT_EQ(-1, map.ai_zone_gates[0].zone_a);
    ASSERT_EQ(1, map.ai_zone_remote_count);
    const AiZoneRemote &r = map.ai_zone_remotes[0];
    EXPECT_EQ(2, r.direction);
    EXPECT_EQ(0, r.start_x);
    EXPECT_EQ(1, r.start_y);
    EXPECT_EQ(1, r.end_x);
    EXPECT_EQ(0, r.end_y);
    EXPECT_EQ(-1, r.reserved_1);
    EXPECT_EQ(-1, r.reserved_2);

    // Node 0's two connection lines are the next two lines whatever they
    // hold: the end key among them ends nothing and adds no connection.
    ASSERT_EQ(2, map.ai_node_count);
    // A connection line such as '7(12)' gives the other node's uid and then the value in brackets.
    // They are kept in two arrays that share one index.
    const AiNode &n = map.ai_nodes[0];
    EXPECT_EQ(6, n.uid);
    EXPECT_EQ(8, n.x);
    EXPECT_EQ(9, n.y);
    EXPECT_STREQ("PATROL", n.type_name);
    EXPECT_STREQ("CORRIDOR", n.location_name);
    // The text promises two connections and one line holds one. The count must be that of the
    // connections found, or code that walks the arrays would read an entry that was not filled.
    ASSERT_EQ(1, n.connection_count);
    EXPECT_EQ(7, n.connection_uids[0]);
    EXPECT_EQ(12, n.connection_values[0]);
    // Node 1 is read because the first end key was used up as node 0's second connection line. The
    // section therefore stayed open until the next end key.
    EXPECT_EQ(7, map.ai_nodes[1].uid);
    EXPECT_EQ(0, map.ai_nodes[1].connection_count);
}

TEST_F(TilemapText, MapsRoundTripThroughTheirTextInEveryVertexMode)
{
    for (int mode = 0; mode < 4; mode++) {
        destroy_all_tilemaps();
        int t = make_full_tilemap(mode);
        std::string text = saved_text(t);
        int again = create_tilemap(0);
        load_tilemap_text("LEVEL.txt", again);
        ASSERT_TRUE(messages().empty()) << messages()[0];
        SCOPED_TRACE(mode);
        // The maps are compared field by field first, which shows where they differ. The
        // comparison of texts below then also covers how they are written.
        expect_same_tilemap(tilemaps[t], tilemaps[again], false);
        EXPECT_STREQ("LEVEL", tilemaps[again].load_name);
        // This second save goes to the same file, as both maps are named LEVEL. The first text was
        // copied before, so the two can still be compared.
        EXPECT_EQ(text, saved_text(again));
    }
}

TEST_F(TilemapText, TheFileIsWrittenInTheOrderAndWithTheTextsOfItsDescription)
{
    // Helper tags are unsigned bytes in memory but are written signed: the -56 expected below is a
    // tag of 200. The reader turns it back into the same byte.
    int t = make_full_tilemap(VERTEX_MODE_SIMPLE_TILE_VALUES);
    std::string text = saved_text(t);
    // The parts need not touch: the stretches between them, such as the rest of the helper tags
    // and colours, are passed over. Within a part, every tab, blank line and line feed counts.
    const char *expected_in_order[] = {
        "#DEFAULT TILE SET = ROCKS\n\n#MAP WIDTH = 3\n#MAP HEIGHT = 2\n#MAP LAYERS = 2\n#MAP UID = 41\n"
        "#MAP SPAWN POINT NEXT UID = 12\n#MAP WAYPOINT NEXT UID = 14\n#MAP ZONE NEXT UID = 13\n#RLE MAP = FALSE\n\n"
        "#VERTEX_MODE_SIMPLE_TILE_VALUES#MAP TILE DATA\n1000,-3,1002,-5,1004,-7,1006,-9,1008,-11,1010,-13\n\n"
        "#MAP GROUP DATA\n99,1,2,99,4,5,99,7,8,99,10,11\n\n#MAP HELPER TAG DATA\n-56,0,0,-55,-1,3,",
        "\n\n#MAP VERTEX DATA\n0.500000,0.484375,",
        "\n\n#ZONE DATA = 2\n\n\t#ZONE NUMBER = 0\n\t\t#NAME = Zone0\n\t\t#X POS = 1\n\t\t#Y POS = 2\n"
        "\t\t#WIDTH = 3\n\t\t#HEIGHT = 4\n\t\t#ID TYPE = ARENA\n\t\t#UID = 7\n\n\t#ZONE NUMBER = 1\n",
        "#END OF ZONE DATA\n\n#SPAWN POINT DATA = 2\n\t#SPAWN POINT NUMBER = 0\n\t#UNIQUE IDENTIFIER NUMBER = 20\n"
        "\t#PARENT UID = -1\n\t#NEXT SIBLING UID = 21\n\t\t#NAME = Door000\n\t\t#SCRIPT = ENEMY\n\t\t#X POS = 5\n"
        "\t\t#Y POS = -3\n\t\t#ID TYPE = ENEMY_START\n\t\t#PARAMETERS = 1\n\t\t\t#PARAMETER SCORE=SPRITES:SHIP\n\n",
        "\t\t#PARAMETERS = 2\n\t\t\t#PARAMETER SCORE=SPRITES:SHIP\n\t\t\t#PARAMETER X=NUMBER:-12\n\n"
        "#END OF SPAWN POINT DATA\n\n#AI ZONE GATE DATA = 2\n\n\t#GATE NUMBER = 0\n\t#START X = 1\n\t#START Y = 0\n"
        "\t#END X = 1\n\t#END Y = 2\n\n",
        "#END OF AI ZONE GATE DATA\n\n#AI ZONE REMOTE DATA = 1\n\n\t#REMOTE CONNECTION NUMBER = 0\n"
        "\t#CONNECTIVE DIRECTION = 3\n\t#START X = 0\n\t#START Y = 1\n\t#END X = 2\n\t#END Y = 1\n\n"
        "#END OF AI ZONE REMOTE DATA\n\n#AI NODE DATA = 3\n\n\t#WAYPOINT NUMBER = 0\n"
        "\t\t#UNIQUE IDENTIFIER NUMBER = 30\n\t\t#X POS = 0\n\t\t#Y POS = 20\n\t\t#ID TYPE: UNSET\n"
        "\t\t#LOCATION TYPE: UNSET\n\t\t#CONNECTIONS = 2\n\t\t\t#CONNECTION (0) = 31(5)\n"
        "\t\t\t#CONNECTION (1) = 32(4)\n\n",
        "#END OF AI NODE DATA\n\n#END OF FILE\n"};
    size_t at = 0;
    for (const char *part : expected_in_order) {
        // The search starts where the last part ended, so a part that stands earlier in the text
        // is not found and a wrong order of sections fails.
        size_t found = text.find(part, at);
        ASSERT_NE(std::string::npos, found) << part << "\n--- in ---\n" << text.substr(at);
        at = found + strlen(part);
    }
    // The last part has to end exactly where the text ends, so nothing may follow '#END OF FILE'
    // and its line feed.
    EXPECT_EQ(text.size(), at);
}

TEST_F(TilemapText, LongPlanesAreWrittenInLinesShorterThan1024AndReadBack)
{
    int t = create_tilemap(1);
    strcpy(tilemaps[t].name, "WIDE");
    resize_tilemap(t, 29, 19, 0);  // 30 x 20 = 600 cells
    // The values run from 1000 to 1000 + 4193 = 5193, four digits each. With commas the 600 values
    // take about 3000 characters, far more than one line may hold.
    for (int n = 0; n < 600; n++) tilemaps[t].tiles[n] = (int16_t)(1000 + n * 7 % 9000);
    std::string text = saved_text(t);
    // 15 is the length of the key with its line feed, so the search starts at the plane's first
    // value. The plane ends at the blank line after it.
    size_t plane = text.find("#MAP TILE DATA\n") + 15;
    size_t end = text.find("\n\n", plane);
    int lines = 0;
    for (size_t at = plane; at < end;) {
        size_t line_end = text.find('\n', at);
        // The reader's buffer holds 1023 characters, so a written line must be no longer than that
        // without its line feed.
        EXPECT_LT(line_end - at, 1024u);
        lines++;
        at = line_end + 1;
    }
    // Two lines of 1023 characters hold 2046, less than the plane needs, so a correct writer uses
    // at least three.
    EXPECT_GE(lines, 3);
    int again = create_tilemap(0);
    load_tilemap_text("WIDE.txt", again);
    for (int n = 0; n < 600; n++) ASSERT_EQ(tilemaps[t].tiles[n], tilemaps[again].tiles[n]) << n;
}

TEST_F(TilemapText, EveryTilemapsEntryIsReadInListOrderWithItsLoadingCaption)
{
    // The captions are static because the hook takes a plain function pointer. A lambda that
    // captured a local could not be turned into one, while a static can be used without capture.
    static std::vector<std::string> captions;
    captions.clear();
    world_hooks.draw_loading_screen = [](const char *caption, int percent) {
        captions.push_back(std::string(caption) + " " + std::to_string(percent));
    };
    folder.write_file("proj/tilemaps/LEVEL.TXT", "#MAP WIDTH = 2\n#MAP HEIGHT = 1\n#MAP LAYERS = 1\n#END OF FILE\n");
    load_all_tilemaps();  // CAVE has no file
    ASSERT_EQ(2, tilemap_count);
    // The caption is drawn for CAVE too, although it has no file, and it comes before LEVEL's as
    // in the list.
    EXPECT_EQ((std::vector<std::string>{"LOADING TILEMAP : CAVE 20", "LOADING TILEMAP : LEVEL 20"}), captions);
    // A map without a file still takes its place in the store, with a default name and no cells.
    // The indices therefore match the list of entries, and nothing is reported.
    EXPECT_STREQ("TILEMAP_#000", tilemaps[0].name);
    EXPECT_EQ(0, tilemaps[0].width);
    EXPECT_EQ(0, tilemaps[0].layers);
    EXPECT_STREQ("LEVEL", tilemaps[1].name);
    EXPECT_EQ(2, tilemaps[1].width);
    EXPECT_TRUE(messages().empty());
}

TEST_F(TilemapText, PlanesAlwaysMatchTheSizeTheFileEndsWith)
{
    // In tile_1, -1 marks a case that ends without cells. Together with mode 0 it also marks the
    // texts that are refused, as opposed to merely damaged.
    struct Case {
        const char *what, *text;
        int cells;  // layers x width x height after reading
        int mode;
        int tile_1;  // tile 1 after reading
    } cases[] = {
        {"no planes at all", "#MAP WIDTH = 2\n#MAP HEIGHT = 2\n#MAP LAYERS = 1\n#VERTEX_MODE_COMPLEX_TILE_VALUES\n", 4,
         3, 0},
        {"short planes",
         "#MAP WIDTH = 3\n#MAP HEIGHT = 1\n#MAP LAYERS = 1\n#VERTEX_MODE_SIMPLE_TILE_VALUES\n"
         "#MAP TILE DATA\n5,6\n",
         3, 2, 6},
        {"a size changed after the planes",
         "#MAP WIDTH = 1\n#MAP HEIGHT = 1\n#MAP LAYERS = 1\n#MAP TILE DATA\n4,9\n\n"
         "#MAP WIDTH = 4\n",
         4, 0, 0},
        {"a negative size", "#MAP WIDTH = -2\n#MAP HEIGHT = 3\n#MAP LAYERS = 1\n#MAP TILE DATA\n1,2\n", 0, 0, -1},
        {"too many cells", "#MAP WIDTH = 100000\n#MAP HEIGHT = 100000\n#MAP LAYERS = 100000\n#MAP TILE DATA\n1,2\n", 0,
         0, -1},
        {"a width past 32 bits", "#MAP WIDTH = 99999999999\n#MAP HEIGHT = 0\n#MAP LAYERS = 0\n", 0, 0, -1},
        {"layer colours without a plane",
         "#MAP WIDTH = 0\n#MAP HEIGHT = 0\n#MAP LAYERS = 3\n"
         "#VERTEX_MODE_SINGLE_MAP_VALUE\n",
         0, 1, -1},
    };
    for (const Case &c : cases) {
        destroy_all_tilemaps();
        clear_recorded_messages();
        int t = load("case.txt", c.text);
        const Tilemap &map = tilemaps[t];
        int cells = map.layers * map.width * map.height;
        // A refused map has sizes whose product is 0. Multiplying the sizes in int is possible
        // because a size past the limit does not stay in the map.
        EXPECT_EQ(c.cells, cells) << c.what;
        EXPECT_EQ(c.mode, map.vertex_mode) << c.what;
        if (cells > 0) {
            ASSERT_NE(nullptr, map.tiles) << c.what;
            ASSERT_NE(nullptr, map.helper_dy) << c.what;
            EXPECT_EQ(c.tile_1, map.tiles[1]) << c.what;
            // Cells the text gives no value for must be 0 and not leftover memory. For '5,6' on
            // three cells, tile 1 is 6 and tile 2 is filled with 0.
            EXPECT_EQ(0, map.tiles[cells - 1]) << c.what;
            EXPECT_EQ(0, map.block_groups[cells - 1]) << c.what;
            EXPECT_EQ(0, map.helper_dy[cells - 1]) << c.what;
            if (c.mode == 2) {
                // Colours default to 1.0 where tiles default to 0. With three floats a cell, the
                // last float of three cells is index 8.
                EXPECT_FLOAT_EQ(1.0f, map.tile_colours[3 * cells - 1]) << c.what;
            }
            if (c.mode == 3) {
                // This mode has twelve floats a cell, three for each of the four corners, so the
                // last of the map's floats is at 12 * cells - 1.
                EXPECT_FLOAT_EQ(1.0f, map.corner_colours[12 * cells - 1]) << c.what;
            }
        } else {
            EXPECT_EQ(nullptr, map.tiles) << c.what;
        }
        // Layer colours depend on the number of layers and not on cells: three layers of 0 x 0
        // cells still have nine floats.
        if (c.mode == 1) {
            ASSERT_NE(nullptr, map.layer_colours) << c.what;
            EXPECT_FLOAT_EQ(1.0f, map.layer_colours[3 * map.layers - 1]) << c.what;
        }
        // None reaches an end line: a map not refused is named as damaged.
        bool refused = c.tile_1 == -1 && c.mode == 0;
        // The refused texts are the negative size, the 100000 cube and the width past 32 bits.
        // Each text gives exactly one message, whatever else is wrong with it.
        ASSERT_EQ(1u, messages().size()) << c.what;
        EXPECT_NE(std::string::npos, messages()[0].find(refused ? "which cannot be" : "is damaged"))
            << c.what << ": " << messages()[0];
        // What was read writes out and reads back the same.
        std::string text = saved_text(t);
        int again = create_tilemap(0);
        load_tilemap_text("case.txt", again);
        EXPECT_EQ(text, saved_text(again)) << c.what;
    }
}

TEST_F(TilemapText, SectionsAreMadeAsTheirLinesAreReadAndKeepToTheirRecords)
{
    // The zone count of 2000000000 is far beyond the one zone that follows. Allocating by the
    // count alone would ask for gigabytes, so records have to be made as their lines come.
    int t = load(
        "sections.txt",
        "#MAP WIDTH = 1\n#MAP HEIGHT = 1\n#MAP LAYERS = 1\n#ZONE DATA = 2000000000\n\t#ZONE NUMBER = 0\n\t\t#UID = 5\n#END OF ZONE DATA\n"
        "#SPAWN POINT DATA = 3\n\t\t#NAME = BeforeTheFirstNumber\n\t#SPAWN POINT NUMBER = 7\n"
        "\t\t#NAME = Outside\n\t#SPAWN POINT NUMBER = 1\n\t\t#NAME = Second\n"
        "\t\t#NAME = " +
            std::string(100, 'N') +
            "\n"
            "\t\t#PARAMETERS = 1000000000\n\t\t\t#PARAMETER A=B:C\n#END OF SPAWN POINT DATA\n"
            "#AI NODE DATA = 0\n\t\t#UNIQUE IDENTIFIER NUMBER = 5\n#END OF AI NODE DATA\n"
            "#AI ZONE GATE DATA = 1\n#END OF AI ZONE GATE DATA\n"
            "#END OF FILE\n");
    const Tilemap &map = tilemaps[t];
    // One message is about the count that was cut to the cap, the other about the damage. The
    // damage message names the first fault, here the zone section's.
    ASSERT_EQ(2u, messages().size());
    EXPECT_NE(std::string::npos, messages()[0].find("only the first 65536 are kept")) << messages()[0];
    // The damage names the count the file gives, not the one kept.
    EXPECT_EQ(0u, messages()[1].find("Tilemap 'tilemaps/sections.txt' is damaged: its zone section has 1 of the "
                                     "2000000000 zones that its '#ZONE DATA' line gives: if none is lost, make that "
                                     "count 1 (its line 4: '#ZONE DATA = 2000000000')."))
        << messages()[1];
    // The count ends at the records met, not at the 65536 the cap would let through.
    ASSERT_EQ(1, map.zone_count);
    EXPECT_EQ(5, map.zones[0].uid);
    // Record 0 takes the lines before the first numbering line; record 7 is
    // outside the count of 3 and its lines are ignored.
    ASSERT_EQ(2, map.spawn_point_count);
    // Record 0 is open from the start of the section. Records end at the highest number used, so
    // numbers 0 and 1 give two spawn points, not three.
    EXPECT_STREQ("BeforeTheFirstNumber", map.spawn_points[0].name);
    // A later name replaces an earlier one, so 'Second' is gone. The 100 letters are cut to 63,
    // which leaves room for the terminator in a field of 64.
    EXPECT_EQ(std::string(63, 'N'), map.spawn_points[1].name);
    // The parameter count swallowed the rest of the file but made only the
    // one parameter it found.
    ASSERT_EQ(1, map.spawn_points[1].parameter_count);
    EXPECT_STREQ("C", map.spawn_points[1].parameters[0].value_name);
    // The parameter list above took the rest of the file as its lines, so the node and gate
    // sections were not opened, and both counts stay 0.
    EXPECT_EQ(0, map.ai_node_count);
    EXPECT_EQ(0, map.ai_zone_gate_count);
}

TEST_F(TilemapText, AFileCutAtAnyLengthLoadsAsAWholeMap)
{
    std::string text = HAND_WRITTEN_MAP;
    // Every cut before the end line is named, once.
    size_t whole = text.find("#END OF FILE") + strlen("#END OF FILE");
    for (size_t length = 0; length < text.size(); length++) {
        clear_recorded_messages();
        put_file("proj/tilemaps/CUT.txt", text.substr(0, length));
        int cut = create_tilemap(0);
        load_tilemap_text("CUT.txt", cut);
        const Tilemap &map = tilemaps[cut];
        // The product is taken in 64 bits, so that sizes gone wrong cannot wrap into a small
        // number and pass.
        int64_t cells = (int64_t)map.layers * map.width * map.height;
        ASSERT_GE(cells, 0) << length;
        // The map is 2 x 2 x 1, so more than 4 cells would mean that a cut number was read as a
        // larger one, or that the width of 9 after the end line was used.
        ASSERT_LE(cells, 4) << length;
        if (cells > 0) {
            ASSERT_NE(nullptr, map.tiles) << length;
        }
        if (map.vertex_mode == VERTEX_MODE_SINGLE_MAP_VALUE && map.layers > 0) {
            // The mode may be read while the cut removes its colour values. The plane must exist
            // all the same, as code that uses the map goes by the mode.
            ASSERT_NE(nullptr, map.layer_colours) << length;
        }
        for (int s = 0; s < map.spawn_point_count; s++) {
            // The text promises two parameters at most. A cut between them may leave fewer, but
            // the count must not exceed the array.
            ASSERT_LE(map.spawn_points[s].parameter_count, 2) << length;
        }
        // What was read can be written (one in fifty, as writing is slow).
        ASSERT_EQ(length < whole ? 1u : 0u, messages().size()) << length;
        if (length < whole) {
            ASSERT_EQ(0u, messages()[0].find("Tilemap 'tilemaps/CUT.txt' is damaged: ")) << messages()[0];
        }
        if (length % 50 == 0) {
            ASSERT_FALSE(saved_text(cut).empty()) << length;
        }
        // The store is emptied each round. Otherwise it would grow by one map for each length of
        // the text.
        destroy_all_tilemaps();
    }
}

// The reader's buffer holds 1023 characters; a value it would cut in two
// must not become two cells.
TEST_F(TilemapText, PlaneLinesLongerThanTheBufferAreReadWhole)
{
    std::string tiles, groups;
    // 300 values of four digits and 299 commas are 1499 characters. The first 204 values with
    // their commas take 1020, so a buffer of 1023 ends inside 1204: read piece by piece, it would
    // become 120 and 4, and all later cells would shift.
    for (int n = 0; n < 300; n++) tiles += (n ? "," : "") + std::to_string(1000 + n);
    ASSERT_EQ(1499u, tiles.size());
    // A group line of 3000 characters: two values too many, and a value
    // too long for any number, which stays one cell.
    for (int n = 0; n < 300; n++)
        groups += (n ? "," : "") + std::string(n == 150 ? 90 : 8, '0') + std::to_string(n % 7);
    // Two values more than the 300 cells. They must be dropped without being written past the
    // plane.
    groups += ",5,6";
    ASSERT_GT(groups.size(), 3000u);
    int t = load("wide.txt", "#MAP WIDTH = 20\n#MAP HEIGHT = 15\n#MAP LAYERS = 1\n#MAP TILE DATA\n" + tiles +
                                 "\n\n#MAP GROUP DATA\n" + groups + "\n#MAP UID = 42\n#END OF FILE\n");
    const Tilemap &map = tilemaps[t];
    ASSERT_EQ(300, map.width * map.height);
    for (int n = 0; n < 300; n++) ASSERT_EQ(1000 + n, map.tiles[n]) << n;
    // Leading zeros make the tokens long without changing their value. Token 150 is 91 characters,
    // and its last digit, 150 % 7 = 3, lies beyond what is kept of it, so the cell reads 0.
    for (int n = 0; n < 300; n++) ASSERT_EQ(n == 150 ? 0 : n % 7, map.block_groups[n]) << n;
    EXPECT_EQ(42, map.uid);  // the line after the long one is a line of its own
    // The value too long for any number reads as its first characters: the
    // plane took it bent.
    ASSERT_EQ(1u, messages().size());
    EXPECT_EQ(0u, messages()[0].find("Tilemap 'tilemaps/wide.txt' is damaged: its block group plane value "
                                     "'000000000000000000000000...' is not a number from -128 to 255"))
        << messages()[0];

    // A last line without its line feed ends the plane at its last value.
    t = load("open.txt", "#MAP WIDTH = 300\n#MAP HEIGHT = 1\n#MAP LAYERS = 1\n#MAP TILE DATA\n" + tiles);
    // The last value, 1000 + 299, has neither a comma nor a line feed after it. The end of the
    // file must finish it like a separator, with all four digits.
    EXPECT_EQ(1299, tilemaps[t].tiles[299]);
}

// The box of a damaged file closes, and the editor's menu sends the user to
// the log for the fault: each damaged file's text is there, also the second
// of its kind, which gets no box.
TEST_F(TilemapText, EachDamagedFileIsNamedInTheLog)
{
    // The log is written while debug_mode is on. It is switched off again before the first
    // expectation, so a failing one cannot leave it on for later tests.
    debug_mode = 1;
    start_log();
    // The plane gives one value for two cells, so both files have the same fault and their
    // messages are of the same kind.
    const std::string text = "#MAP WIDTH = 2\n#MAP HEIGHT = 1\n#MAP LAYERS = 1\n#MAP TILE DATA\n1\n#END OF FILE\n";
    load("A.TXT", text);
    load("B.TXT", text);
    debug_mode = 0;
    // The second message of a kind gets no box, so the box list alone would miss B. The log must
    // name both.
    EXPECT_EQ(1u, messages().size());
    const std::string log = folder.read_file("logfile.txt");
    for (const char *name : {"A", "B"})
        EXPECT_NE(std::string::npos, log.find(std::string("\nTilemap 'tilemaps/") + name +
                                              ".TXT' is damaged: its tile plane ends after 1 of 2 cells"))
            << log;
}

// The cell limit lets a map of one layer 4096 cells square load; past it
// the message gives the size the file gave.
TEST_F(TilemapText, AMapOf4096By4096CellsLoadsAndALargerOneIsNamedWithItsSize)
{
    // The map has 16,777,216 cells, but the text gives two values: the size alone decides whether
    // it is allowed, and the other cells are 0.
    int t = load("big.txt", "#MAP WIDTH = 4096\n#MAP HEIGHT = 4096\n#MAP LAYERS = 1\n#MAP TILE DATA\n7,8\n");
    EXPECT_EQ(4096, tilemaps[t].width);
    EXPECT_EQ(4096, tilemaps[t].height);
    EXPECT_EQ(8, get_tile(t, 0, 1, 0));
    EXPECT_EQ(0, get_tile(t, 0, 4095, 4095));
    EXPECT_EQ(0, tilemaps[t].file_refused);
    ASSERT_EQ(1u, messages().size());  // its tile plane is short
    EXPECT_NE(std::string::npos, messages()[0].find("is damaged")) << messages()[0];
    destroy_all_tilemaps();
    clear_recorded_messages();

    // One more column makes 16,781,312 cells, the smallest step past the largest square map.
    t = load("bigger.txt", "#MAP WIDTH = 4097\n#MAP HEIGHT = 4096\n#MAP LAYERS = 1\n");
    EXPECT_EQ(0, tilemaps[t].width);
    EXPECT_EQ(1, tilemaps[t].file_refused);
    ASSERT_EQ(1u, messages().size());
    // The refused map holds sizes of 0, so the message must take its numbers from what was read in
    // the file.
    EXPECT_NE(std::string::npos, messages()[0].find("4097 x 4096 x 1 cells")) << messages()[0];
}

// A cell's colour floats count against the limit: a short file of the
// complex vertex mode cannot ask for gigabytes, the simple one for a third
// of the plain size, and the limit still lets each mode's largest map load.
TEST_F(TilemapText, TheCellLimitWeighsEachVertexModesColourFloats)
{
    // The edges fit a weight of 9 for a complex cell and 3 for a simple one: 1365 * 1365 * 9 is
    // 16,769,025, within 4096 * 4096 = 16,777,216, while 1366 * 1366 * 9 is 16,793,604. This
    // matches the bytes of a cell: 6 without colours, 18 with three floats, 54 with twelve.
    struct Case {
        const char *mode;
        int width, height;
        bool loads;
    } cases[] = {
        {"#VERTEX_MODE_COMPLEX_TILE_VALUES", 4096, 4096, false}, {"#VERTEX_MODE_COMPLEX_TILE_VALUES", 1365, 1365, true},
        {"#VERTEX_MODE_COMPLEX_TILE_VALUES", 1366, 1366, false}, {"#VERTEX_MODE_SIMPLE_TILE_VALUES", 4096, 4096, false},
        {"#VERTEX_MODE_SIMPLE_TILE_VALUES", 2048, 2730, true},   {"#VERTEX_MODE_SINGLE_MAP_VALUE", 4096, 4096, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.mode) + " " + std::to_string(c.width) + " x " + std::to_string(c.height));
        destroy_all_tilemaps();
        clear_recorded_messages();
        std::string text = std::string(c.mode) + "\n#MAP WIDTH = " + std::to_string(c.width) +
                           "\n#MAP HEIGHT = " + std::to_string(c.height) + "\n#MAP LAYERS = 1\n";
        int t = load("weighed.txt", text);
        // A refused map has its sizes set back to 0 and its flag set. A map that loads keeps the
        // width of the text.
        EXPECT_EQ(c.loads ? 0 : 1, tilemaps[t].file_refused);
        EXPECT_EQ(c.loads ? c.width : 0, tilemaps[t].width);
        // A file read has no end line and is named as damaged.
        ASSERT_EQ(1u, messages().size());
        EXPECT_NE(std::string::npos, messages()[0].find(c.loads ? "is damaged" : "which cannot be")) << messages()[0];
    }
    destroy_all_tilemaps();
    // The editor's resize counts the same.
    int t = create_tilemap(false);
    // The mode comes before the allocation, as the weight of a cell and the planes to make both
    // depend on it.
    tilemaps[t].vertex_mode = VERTEX_MODE_COMPLEX_TILE_VALUES;
    ASSERT_TRUE(allocate_tilemap_planes(t, 1, 1000, 1000));
    // 2000 x 2000 is 4,000,000 cells, which a plain map could have. In the complex mode they weigh
    // 36,000,000, so the resize is refused and the map keeps its 1000 x 1000 cells.
    EXPECT_FALSE(resize_tilemap(t, 1000, 1000, 0));
    EXPECT_EQ(1000, tilemaps[t].width);
}

// A NUL byte in a plane's line ends that line: its next line's first number
// is never joined to the number before the NUL.
TEST_F(TilemapText, ANulByteInAPlaneLineEndsThatLineOnly)
{
    std::string text = "#MAP WIDTH = 2\n#MAP HEIGHT = 2\n#MAP LAYERS = 1\n#MAP TILE DATA\n";
    // The length of 12 is given because the text holds a NUL byte: without it the string would end
    // at '1,2', and the part under test would be lost.
    text += std::string("1,2\0,66\n3,4\n", 12);
    int t = load("nul.txt", text);
    EXPECT_EQ(1, get_tile(t, 0, 0, 0));
    EXPECT_EQ(2, get_tile(t, 0, 1, 0));
    // The 66 after the NUL is dropped and the next line's 3 goes into the next cell. Joined to the
    // text before the NUL, the 2 and the 3 would have read as 23.
    EXPECT_EQ(3, get_tile(t, 0, 0, 1));
    EXPECT_EQ(4, get_tile(t, 0, 1, 1));
}

// The text with the last value of the plane after key left out: the plane
// then takes what follows it as its last value.
std::string without_last_plane_value(std::string text, const char *key)
{
    // A plane ends at the first blank line after its key, so the last comma before that point
    // stands in front of the plane's last value.
    size_t end = text.find("\n\n", text.find(key));
    size_t comma = text.rfind(',', end);
    // The comma goes with the value: '1010,-13' becomes '1010' and 11 of 12 tiles are left. In a
    // plane with several values a cell, the last cell is left incomplete and does not count as
    // read.
    return text.erase(comma, end - comma);
}

// Removes the first occurrence. A part that is not found leaves the text as it was, which the
// table's loop below can notice by comparing with the base text.
std::string without(std::string text, const std::string &part)
{
    size_t at = text.find(part);
    return at == std::string::npos ? text : text.erase(at, part.size());
}

// Replaces the first occurrence, so a key that stands several times in the text, such as
// '#PARAMETERS = 2', is changed in one place.
std::string replaced(std::string text, const std::string &part, const std::string &by)
{
    size_t at = text.find(part);
    return at == std::string::npos ? text : text.replace(at, part.size(), by);
}

// A file whose reading dropped or bent what it holds is named once and
// marked, so that it is never saved over; what the format allows stays
// silent, and so does every file the program writes.
TEST_F(TilemapText, DamagedFilesAreNamedAndTheReadingsTheFormatAllowsAreNot)
{
    std::string written[4];
    for (int mode = 0; mode < 4; mode++) {
        destroy_all_tilemaps();
        // The writer's own texts are the starting point for the table: they must load silently,
        // and the damaged cases are mostly made from them by one small change.
        written[mode] = saved_text(make_full_tilemap(mode));
    }
    destroy_all_tilemaps();
    const std::string &base = written[0];
    // 3 x 2 x 2 cells; the helper tag plane cut after three cells and one value.
    size_t cut = base.find("#MAP HELPER TAG DATA\n");
    // Ten steps from comma to comma put the cut just before the tenth comma. Ten values are left:
    // three whole cells of three values, and one value of a fourth cell.
    for (int commas = 0; commas < 10; commas++) cut = base.find(',', cut + 1);
    std::string random_bytes;
    // The bytes come from a formula, so each run has the same ones. They lie between 1 and 251, so
    // there is no NUL byte and the case is about unknown lines alone.
    for (int n = 0; n < 3000; n++) random_bytes += (char)((n * 7919 + 13) % 251 + 1);
    // The gate section is cut out whole, from its key up to the next section's key, so that a case
    // below can put it in front of the zones. The order of sections must not matter.
    std::string gates = base.substr(base.find("#AI ZONE GATE DATA"),
                                    base.find("#AI ZONE REMOTE DATA") - base.find("#AI ZONE GATE DATA"));
    // Each line feed becomes a carriage return and a line feed, and extra blank lines are put
    // before the zones. Neither may count as a line without a key.
    std::string crlf;
    for (char c : replaced(base, "#ZONE DATA", "\n\n\n#ZONE DATA"))
        crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    // A text in says is the start of the message's own part, after the file's name. A null pointer
    // means that the text must load without a word, which keeps the reader from reporting what the
    // format allows.
    struct Case {
        const char *what;
        std::string text;
        const char *says;  // what the message says, nullptr for none
    } cases[] = {
        {"written in mode 0", written[0], nullptr},
        {"written in mode 1", written[1], nullptr},
        {"written in mode 2", written[2], nullptr},
        {"written in mode 3", written[3], nullptr},
        {"an empty file", "", "it is empty: it may have lost all it held; give it its keys again."},
        {"a file of blank lines", "\n\r\n \t\n", "it is empty"},
        {"random bytes", random_bytes, "it holds none of a map's size lines"},
        {"no size lines", "#ZONE DATA = 0\n#END OF ZONE DATA\n#END OF FILE\n", "it holds none of a map's size lines"},
        {"the tile plane short", without_last_plane_value(base, "#MAP TILE DATA"),
         "its tile plane ends after 11 of 12 cells"},
        {"the block group plane short", without_last_plane_value(base, "#MAP GROUP DATA"),
         "its block group plane ends after 11 of 12 cells"},
        {"the helper tag plane short", without_last_plane_value(base, "#MAP HELPER TAG DATA"),
         "its helper tag plane ends after 11 of 12 cells"},
        {"the layer colours short", without_last_plane_value(written[1], "#MAP DEFAULT VERTEX COLOUR"),
         "its layer colour plane ends after 1 of 2 layers"},
        {"the vertex colours short", without_last_plane_value(written[2], "#MAP VERTEX DATA"),
         "its vertex colour plane ends after 11 of 12 cells"},
        {"the detailed vertex colours short", without_last_plane_value(written[3], "#MAP DETAILED VERTEX DATA"),
         "its detailed vertex colour plane ends after 11 of 12 cells"},
        {"cut in the helper tag plane", base.substr(0, cut), "its helper tag plane ends after 3 of 12 cells"},
        {"cut in the head", base.substr(0, 60),
         "it has no '#END OF FILE' line: it may be cut short; if it is whole, add '#END OF FILE' as its last line"},
        {"a zone count above its zones", replaced(base, "#ZONE DATA = 2", "#ZONE DATA = 3"),
         "its zone section has 2 of the 3 zones that its '#ZONE DATA' line gives: if none is lost, make that count 2 "
         "(its line 21: '#ZONE DATA = 3')"},
        {"a zone numbered twice", replaced(base, "#ZONE NUMBER = 1", "#ZONE NUMBER = 0"),
         "its zone section names zone 0 a second time, and the lines after it fill that zone again: give each zone "
         "its own number (its line "},
        {"a zone numbered outside its count", replaced(base, "#ZONE NUMBER = 1", "#ZONE NUMBER = 5"),
         "its zone section names zone 5, outside the 2 that its '#ZONE DATA' line gives"},
        {"a misspelt head key", replaced(base, "#MAP UID = 41", "#MAP UxD = 41"),
         "a line holds no key of its main level: mend its key, or remove the line (its line 6: '#MAP UXD = 41')"},
        {"a misspelt section key", replaced(base, "#WIDTH = 3", "#WIDTx = 3"),
         "a line holds no key of its zone section"},
        {"a line cut by a NUL byte", replaced(base, "#MAP LAYERS = 2", std::string("#MAP LAYERS = \0 2", 17)),
         "a line holds a NUL byte, and what follows the byte was not read"},
        {"a word for a count", replaced(base, "#ZONE DATA = 2", "#ZONE DATA = two"),
         "its '#ZONE DATA' value 'TWO' is not a count from 0 to 2147483647"},
        {"a negative count", replaced(base, "#ZONE DATA = 2", "#ZONE DATA = -2"),
         "its '#ZONE DATA' value '-2' is not a count"},
        {"a count read at the line's start after blanks",
         replaced(base, "#SPAWN POINT DATA = 2", "  #SPAWN POINT DATA = 2"),
         "its '#SPAWN POINT DATA' value '= 2' is not a count"},
        {"a number past 32 bits", replaced(base, "#X POS = 1", "#X POS = 99999999999"),
         "its '#X POS' value '99999999999' is not a number from -2147483648 to 2147483647"},
        {"trailing text after a number", replaced(base, "#MAP UID = 41", "#MAP UID = 41 and more"),
         "its '#MAP UID' value '41 AND MORE' is not a number"},
        {"a tile past 16 bits", replaced(base, "1000,-3", "70000,-3"),
         "its tile plane value '70000' is not a number from -32768 to 32767"},
        {"a block group past a byte", replaced(base, "99,1,2", "300,1,2"),
         "its block group plane value '300' is not a number from -128 to 255"},
        {"a helper offset past a signed byte", replaced(base, "-56,0,0", "-56,200,0"),
         "its helper tag plane value '200' is not a number from -128 to 127"},
        {"a colour that is no finite number", replaced(written[2], "0.500000,", "inf,"),
         "its vertex colour plane value 'inf' is not a finite number"},
        {"an over-long plane token", replaced(base, "1000,-3", std::string(80, '0') + "1000,-3"),
         "its tile plane value '000000000000000000000000...' is not a number"},
        {"a key of another section", replaced(base, "\t\t#WIDTH = 3", "\t#GATE NUMBER = 0\n\t\t#WIDTH = 3"),
         "its zone section holds a '#GATE NUMBER' line, a key of its AI zone gate section: move the line"},
        {"a head key in a section", replaced(base, "\t\t#WIDTH = 3", "#MAP UID = 41\n\t\t#WIDTH = 3"),
         "its zone section holds a '#MAP UID' line, a key of the map's main level"},
        {"a section key on the main level", replaced(base, "#SPAWN POINT DATA", "#END OF ZONE DATA\n#SPAWN POINT DATA"),
         "its main level holds a '#END OF ZONE DATA' line, a key of its zone section"},
        {"a colour plane of another vertex mode",
         replaced(written[2], "#VERTEX_MODE_SIMPLE_TILE_VALUES", "#VERTEX_MODE_NONE"),
         "its main level holds a '#MAP VERTEX DATA' line, a key of the vertex mode '#VERTEX_MODE_SIMPLE_TILE_VALUES'"},
        {"a count key twice", replaced(base, "#END OF FILE", "#ZONE DATA = 0\n#END OF ZONE DATA\n#END OF FILE"),
         "its '#ZONE DATA' line comes a second time, over the zones read before it: keep one '#ZONE DATA' line"},
        {"a size changed after the planes", replaced(base, "#END OF FILE", "#MAP WIDTH = 4\n#END OF FILE"),
         "its '#MAP WIDTH' line comes after a plane that it shapes, with another value"},
        {"a mode changed after its colour plane",
         replaced(written[1], "#END OF FILE", "#VERTEX_MODE_NONE\n#END OF FILE"),
         "its '#VERTEX_MODE_NONE' line comes after a plane that it shapes, with another value"},
        {"a parameter list that swallows a count line", replaced(base, "#PARAMETERS = 2", "#PARAMETERS = 6"),
         "its spawn point 1 has a '#PARAMETERS' count of 6, and that list took a '#AI ZONE GATE DATA' line as one of "
         "its parameters: if the list is shorter, make that count the lines it has"},
        {"a connection list that swallows a numbering line", replaced(base, "#CONNECTIONS = 2", "#CONNECTIONS = 9"),
         "its AI node 0 has a '#CONNECTIONS' count of 9, and that list took a '#WAYPOINT NUMBER' line"},
        {"a parameter list that swallows the end line",
         "#MAP WIDTH = 1\n#MAP HEIGHT = 1\n#MAP LAYERS = 1\n#SPAWN POINT DATA = 1\n\t#SPAWN POINT NUMBER = 0\n"
         "\t\t#PARAMETERS = 5\n\t\t\t#PARAMETER A=B:C\n#END OF SPAWN POINT DATA\n#END OF FILE\n",
         "its spawn point 0 has a '#PARAMETERS' count of 5, and that list took a '#END OF FILE' line"},
        {"a parameter line no list takes",
         replaced(base, "#PARAMETER X=NUMBER:-12\n", "#PARAMETER X=NUMBER:-12\n\t\t\t#PARAMETER Y=NUMBER:1\n"),
         "its spawn point section holds a '#PARAMETER' line that no list takes: count it in its record's "
         "'#PARAMETERS' line, or remove it"},
        {"a line too long", replaced(base, "#NAME = Zone0", "#NAME = " + std::string(5000, 'N')),
         "a line is longer than 1023 characters, and its end was not read"},
        {"an AI node count above its nodes", replaced(base, "#AI NODE DATA = 3", "#AI NODE DATA = 5"),
         "its AI node section has 3 of the 5 AI nodes"},
        {"no end of the zones", without(base, "#END OF ZONE DATA\n"),
         "its zone section has no '#END OF ZONE DATA' line and read a '#SPAWN POINT DATA' line as its own: add "
         "'#END OF ZONE DATA' after its last zone"},
        {"no end line", without(base, "#END OF FILE\n"), "it has no '#END OF FILE' line"},
        {"a head alone",
         "#DEFAULT TILE SET = BRICKS\n\n#MAP WIDTH = 20\n#MAP HEIGHT = 15\n#MAP LAYERS = 1\n#MAP UID = 0\n"
         "#MAP SPAWN POINT NEXT UID = 0\n#MAP WAYPOINT NEXT UID = 0\n#MAP ZONE NEXT UID = 0\n#RLE MAP = FALSE\n\n"
         "#END OF FILE\n",
         nullptr},
        {"keys out of order and repeated",
         replaced(replaced(without(without(base, gates), "#MAP UID = 41\n"), "#ZONE DATA", gates + "#ZONE DATA"),
                  "#END OF FILE", "#MAP UID = 41\n#MAP WIDTH = 3\n#END OF FILE"),
         nullptr},
        {"values past a plane's last cell", replaced(base, "\n\n#MAP GROUP DATA", ",7,8\n9,9\n\n#MAP GROUP DATA"),
         "its tile plane holds 16 values, 4 more than its 12 cells: remove the values that are too many, or mend "
         "the size lines that shape the plane (its line 13: '7,8')"},
        {"a value past the helper tags' last cell on a line of its own",
         replaced(base, "\n\n#ZONE DATA", "\n5\n\n#ZONE DATA"),
         "its helper tag plane holds 37 values, 1 more than the 36 of its 12 cells"},
        {"a number line where no plane is open", replaced(base, "#MAP UID = 41\n", "#MAP UID = 41\n5,5,5\n"),
         "a line holds no key of its main level: mend its key, or remove the line (its line 7: '5,5,5')"},
        {"numbers strtod alone reads", replaced(base, "#MAP UID = 41\n", "#MAP UID = 41\nnan\ninf,0x10\n"),
         "a line holds no key of its main level: mend its key, or remove the line (its line 7: 'NAN')"},
        {"a plane value of only blanks", replaced(base, "1000,-3", "1000,   ,-3"),
         "its tile plane value '' is not a number from -32768 to 32767: write the value as its field holds it (its "
         "line 13: '1000,   ,-3,1002,-5,1004,-7,1006,-9,1008...')"},
        // Named at the line that holds it, not at the plane's key; the plane
        // reads on past it.
        {"a plane value that is no number", replaced(base, "1000,-3,1002", "1000,\n-3,Q7"),
         "its tile plane value 'Q7' is not a number from -32768 to 32767: write the value as its field holds it (its "
         "line 14: '-3,Q7,-5,1004,-7,1006,-9,1008,-11,1010,-...')"},
        {"a short plane named at its key", without_last_plane_value(base, "#MAP TILE DATA"),
         "its tile plane ends after 11 of 12 cells: give the plane all its values, or mend the one that is no number "
         "(its line 12: '#VERTEX_MODE_NONE#MAP TILE DATA')"},
        {"the file's end line inside the zones", replaced(base, "#END OF ZONE DATA", "#END OF FILE\n#END OF ZONE DATA"),
         "its zone section has no '#END OF ZONE DATA' line and read a '#END OF FILE' line as its own: add '#END OF "
         "ZONE DATA' after its last zone (its line "},
        {"lines of separators between and after the planes",
         replaced(replaced(base, "\n\n#MAP GROUP DATA", "\n,,\t,\r\n\n#MAP GROUP DATA"), "#RLE MAP", ",\t,\n#RLE MAP"),
         nullptr},
        {"head keys repeated in the head",
         replaced(base, "#RLE MAP",
                  "#MAP WIDTH = 3\n#DEFAULT TILE SET = ROCKS\n#MAP UID = 7\n#RLE MAP = TRUE\n#RLE MAP"),
         nullptr},
        {"a byte order mark and blanks around numbers",
         "\xEF\xBB\xBF\n" + replaced(base, "1000,-3,1002", " 1000 ,-3,\t1002"), nullptr},
        {"no end of the last section", without(base, "#END OF AI NODE DATA\n"), nullptr},
        // What follows the file's end line is not the file's, also when a
        // section without its end key reads it.
        {"a bad value after the end line of a section without its end",
         without(base, "#END OF AI NODE DATA\n") + "\t\t#X POS = abc\n", nullptr},
        {"blank lines and line ends of two bytes", crlf, nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        if (strncmp(c.what, "written", 7) != 0) {
            // Guards against a replacement that found nothing, for instance after the writer's
            // layout changes: the case would then load an undamaged text. The cases named
            // 'written' are left out, as the first of them is the base itself.
            ASSERT_NE(base, c.text) << "the case changes nothing";
        }
        destroy_all_tilemaps();
        clear_recorded_messages();
        int t = load("DAMAGED.TXT", c.text);
        // The flag matters more than the message: saving goes by it when it leaves a damaged file
        // alone. It has to agree with whether a message is expected.
        EXPECT_EQ(c.says ? 1 : 0, tilemaps[t].file_damaged);
        if (!c.says) {
            EXPECT_TRUE(messages().empty()) << messages()[0];
            continue;
        }
        // One damage can lead to several, such as a count that swallows the sections after it. One
        // message must come of it, naming the fault that the case expects.
        ASSERT_EQ(1u, messages().size());
        // The message has to begin with this text, so position 0 is asked for. A match further on
        // would mean that another fault was named first.
        EXPECT_EQ(0u, messages()[0].find(std::string("Tilemap 'tilemaps/DAMAGED.TXT' is damaged: ") + c.says))
            << messages()[0];
        // The box closes: it says where the message can be read again.
        const std::string ending = ". It was read as far as it goes, and its file is left as it is. This message is "
                                   "kept in logfile.txt of the working folder (build modes 1 and 2 write it).";
        // The position of the last match must be the message's length less the ending's length, so
        // nothing may follow the ending.
        EXPECT_EQ(messages()[0].size() - ending.size(), messages()[0].rfind(ending)) << messages()[0];
    }
}

}  // namespace

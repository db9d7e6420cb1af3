// The obstacle probes as a script asks them, on a tileset and a tilemap read
// from their text files: an entity whose tile-collision box ends 12 free
// pixel rows above a row of bricks probes 50 pixels down. Every setting the
// answer rests on is named here, and each case takes one away.
#include <gtest/gtest.h>

#include <string>

#include "core/log.h"
#include "runtime/entities.h"
#include "runtime/interpreter.h"
#include "runtime/runtime_state.h"
#include "runtime/tile_collision_maps.h"
#include "runtime/tile_probes.h"
#include "tests/runtime/interp_fixture.h"
#include "tests/support/entity_slots.h"
#include "world/tilemap_files.h"
#include "world/tilemaps.h"
#include "world/tileset_files.h"
#include "world/tilesets.h"
#include "world/world_state.h"

namespace {

// Tile 1 is a brick: a full block shape (1), stopping every direction
// (SOLID SIDES 255) for entities whose TILE_MASK has bit 0 (COLLISION MASK
// 1). The other two tilesets lack one of the two.
std::string tileset_text(int solid_sides, int collision_mask)
{
    return "#TILESET IMAGE = TILES[SET][32][32][0][0]\n\n"
           "#TILE DATA = 2\n\n"
           "\t#TILE NUMBER = 0\n"
           "\t\t#TILE SHAPE = 0\n\n"
           "\t#TILE NUMBER = 1\n"
           "\t\t#TILE SHAPE = 1\n"
           "\t\t#SOLID SIDES = " +
           std::to_string(solid_sides) +
           "\n"
           "\t\t#COLLISION MASK =  " +
           std::to_string(collision_mask) +
           "\n\n"
           "#END OF TILE DATA\n\n#END OF FILE\n";
}

// Four by four cells of 32 pixels, the bottom row bricks: their top is y 96.
const char *MAP_TEXT = "#DEFAULT TILE SET = BRICKS\n\n"
                       "#MAP WIDTH = 4\n#MAP HEIGHT = 4\n#MAP LAYERS = 1\n"
                       "#VERTEX_MODE_NONE#MAP TILE DATA\n"
                       "0,0,0,0\n0,0,0,0\n0,0,0,0\n1,1,1,1\n\n"
                       "#END OF FILE\n";

// The collision map built, selected and sized as the docs give it, then the
// entity: at (64, 75) its box reaches 8 pixels each way, so its bottom edge
// is row 83 and rows 84 to 95 are free above the bricks.
std::string probe_script(bool build_maps, const char *flags, int tile_mask)
{
    std::string s;
    if (build_maps) s += "BUILD_COLLISION_MAPS\nSELECT_COLLISION_TILEMAP PROBE\nSET_COLLISION_TILE_SIZE 32\n";
    s += "LET TILE_LAYER = 0\n"
         "LET TILE_MASK = " +
         std::to_string(tile_mask) +
         "\n"
         "LET TILE_COLLISION_FLAGS = " +
         flags +
         "\n"
         "LET TILE_BOX_LEFT = 8\nLET TILE_BOX_TOP = 8\nLET TILE_BOX_RIGHT = 8\nLET TILE_BOX_BOTTOM = 8\n"
         "LET FIXED_SHIFT = 8\nLET X = 64\nLET Y = 75\nPIXELS_TO_FIXED\n"
         "LET RESULT = PROBE_OBSTACLE_DISTANCE PROBE_DOWN 50\n"
         "LET KIND = PROBE_OBSTACLE PROBE_DOWN 50 FALSE\n"
         "LET COUNTER = PROBE_OBSTACLE_DISTANCE PROBE_DOWN 20\n"
         "LET SCORE = CHECK_PIXEL_CONTACT TRUE TRUE 0 25\n"
         "END_FRAME\n";
    return s;
}

class TileProbeCommands : public ::testing::Test {
protected:
    void SetUp() override
    {
        set_message_box_mode(MESSAGE_BOX_RECORD);
        reset_world_state();
        folder.write_file("interp/tilesets/BRICKS.TXT", tileset_text(255, 1));
        folder.write_file("interp/tilesets/NO_SIDES.TXT", tileset_text(0, 1));
        folder.write_file("interp/tilesets/NO_MASK.TXT", tileset_text(255, 0));
        folder.write_file("interp/tilemaps/PROBE.TXT", MAP_TEXT);
        compile_test_scripts(folder, {{"STARTUP", "END_FRAME\n"},
                                      {"AS_DOCUMENTED", probe_script(true, "TILE_LOOK_AHEAD", 1)},
                                      {"NO_LOOK_AHEAD", probe_script(true, "0", 1)},
                                      {"NO_TILE_MASK", probe_script(true, "TILE_LOOK_AHEAD", 0)},
                                      {"MAPS_NOT_BUILT", probe_script(false, "TILE_LOOK_AHEAD", 1)}});
        ASSERT_GT(program_line_count, 0);
        init_command_table();
        load_all_tilesets();
        load_all_tilemaps();
        ASSERT_EQ(3, tileset_count);
        ASSERT_EQ(1, tilemap_count);
        // What the loading report gives the map and the tilesets once the
        // image is loaded: the tileset it names and the image's frame width.
        for (int t = 0; t < tileset_count; t++) tilesets[t].tile_size = 32;
        tilemaps[0].tileset = get_parameter_value("TILESETS", "BRICKS");
        ASSERT_TRUE(get_recorded_messages().empty()) << get_recorded_messages()[0];
    }
    void TearDown() override
    {
        reset_runtime_state();
        reset_world_state();
    }
    TempFolder folder{true};
};

TEST_F(TileProbeCommands, TwelveFreePixelsAboveBricksAndWhatEachSettingAdds)
{
    struct Case {
        const char *script, *tileset;
        int distance, found, distance_20, pixel_contact;
    };
    const Case cases[] = {
        // Everything set: 12 pixels to the bricks, found; the pixel 25 below
        // the position is the first row of a brick.
        {"AS_DOCUMENTED", "BRICKS", 12, 1, 12, 1},
        // Without the look-ahead a probe tests the pixel at the full distance
        // (row 133, below the bricks) and finds nothing; at 20 pixels its
        // target lies inside them.
        {"NO_LOOK_AHEAD", "BRICKS", 50, 0, 12, 1},
        // SOLID SIDES 0: the bricks stop no direction, so the probes pass
        // them, while the pixel test reads the shape and mask alone.
        {"AS_DOCUMENTED", "NO_SIDES", 50, 0, 20, 1},
        // No shared bit between the tiles' mask and the entity's TILE_MASK:
        // nothing is solid to it.
        {"AS_DOCUMENTED", "NO_MASK", 50, 0, 20, 0},
        {"NO_TILE_MASK", "BRICKS", 50, 0, 20, 0},
        // No collision map built and selected: no tile at all.
        {"MAPS_NOT_BUILT", "BRICKS", 50, 0, 20, 0},
    };
    for (const Case &c : cases) {
        free_shape_tables();
        select_collision_tilemap(-1);
        tilemaps[0].tileset = get_parameter_value("TILESETS", c.tileset);
        int e = start_test_entity(script_number(c.script));
        // The game's first step turned every tile's SOLID SIDES into the
        // directions it lets pass, as the collision code reads them.
        ASSERT_EQ(255 - tilesets[get_parameter_value("TILESETS", c.tileset)].tiles[1].solid_sides,
                  c.tileset == std::string("NO_SIDES") ? 0 : 255);
        run_entity_script(e, -1);
        const int32_t *s = slots(e);
        const std::string where = std::string(c.script) + " on " + c.tileset;
        EXPECT_EQ(c.distance, s[variable_slot("RESULT")]) << where;
        EXPECT_EQ(c.found, s[variable_slot("KIND")]) << where;
        EXPECT_EQ(c.distance_20, s[variable_slot("COUNTER")]) << where;
        EXPECT_EQ(c.pixel_contact, s[variable_slot("SCORE")]) << where;
        EXPECT_EQ(75, s[Y]) << where << ": the probes without a move leave the entity";
    }
    EXPECT_TRUE(get_recorded_messages().empty()) << get_recorded_messages()[0];
}

}  // namespace

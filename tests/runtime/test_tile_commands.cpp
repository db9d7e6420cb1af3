// The tile collision and tile query commands, compiled with the sample
// game's language file and run on a map made in code: building and
// selecting the collision map, the sizes, stamping and copying, the probes,
// the contacts and their statistics, and the tile-collision handler.
#include <gtest/gtest.h>

#include <string>

#include "runtime/interpreter.h"
#include "runtime/logic_frame.h"
#include "runtime/tile_probes.h"
#include "tests/runtime/interp_fixture.h"
#include "tests/runtime/tile_fixture.h"

namespace {

const char *QUERIES_SCRIPT = "BUILD_COLLISION_MAPS\n"
                             "SELECT_COLLISION_TILEMAP 0\n"
                             "SET_COLLISION_TILE_SIZE 16\n"
                             "LET TEMP_A = GET_TILEMAP_WIDTH FALSE\n"
                             "LET TEMP_B = GET_TILEMAP_WIDTH TRUE 0\n"
                             "LET TEMP_C = GET_TILEMAP_HEIGHT TRUE\n"
                             "LET TEMP_D = GET_TILEMAP_HEIGHT FALSE 0\n"
                             "STAMP_TILE_COLLISION 1 0 1 1 1\n"
                             "COPY_COLLISION_LAYER 0 0 1 0\n"
                             "LET TILE_BOX_LEFT = 3\n"
                             "LET TILE_BOX_TOP = 3\n"
                             "LET TILE_BOX_RIGHT = 3\n"
                             "LET TILE_BOX_BOTTOM = 3\n"
                             "LET TILE_MASK = 1\n"
                             "LET FIXED_SHIFT = 8\n"
                             "LET X = 25\n"
                             "LET Y = 40\n"
                             "PIXELS_TO_FIXED\n"
                             "LET RESULT = PROBE_OBSTACLE_DISTANCE PROBE_RIGHT 10\n"
                             "LET KIND = PROBE_OBSTACLE PROBE_RIGHT 10 TRUE\n"
                             "LET COUNTER RANGE = CHECK_TILE_CONTACTS CONTACTS_CORNERS PROBE_RIGHT TRUE 1 0\n"
                             "LET SCORE = CHECK_PIXEL_CONTACT TRUE FALSE 8 0\n"
                             "LET VEL_X = 1000\n"
                             "APPLY_TILE_STATS STAT_FRICTION_X 1\n"
                             "LET HEALTH = GET_TOUCHED_PROPERTIES\n"
                             "LET DX DY = CHECK_TILE_CONTACTS 7 PROBE_RIGHT FALSE 1 0\n"
                             "SELECT_COLLISION_TILEMAP -1\n"
                             "LET LIVES = GET_TILEMAP_WIDTH TRUE\n"
                             "END_FRAME\n";

// Runs into the room's right wall; the handler counts its calls and keeps
// the side and axis it was given. KILLER dies in its handler.
const char *HANDLER_SCRIPT = "LET TILE_COLLISION_FLAGS = TILE_CALL_SCRIPT\n"
                             "SET_TILE_COLLISION_LINE TO HIT\n"
                             "SET_RESUME_LINE\n"
                             "END_FRAME\n"
                             ".HIT\n"
                             "LET COUNTER = COUNTER + 1\n"
                             "LET DX = TILE_HIT_SIDE\n"
                             "LET DY = TILE_HIT_AXIS\n"
                             "END_FRAME\n";
const char *NO_LINE_SCRIPT = "LET TILE_COLLISION_FLAGS = TILE_CALL_SCRIPT\n"
                             "SET_RESUME_LINE\n"
                             "END_FRAME\n";
const char *KILLER_SCRIPT = "LET TILE_COLLISION_FLAGS = TILE_CALL_SCRIPT\n"
                            "SET_TILE_COLLISION_LINE TO HIT\n"
                            "SET_RESUME_LINE\n"
                            "END_FRAME\n"
                            ".HIT\n"
                            "KILL INDEX\n"
                            "END_FRAME\n";

// The three set-up commands in several orders, then what the running entity
// sees from (8, 8) of the empty first cell: the tile of the cell to its
// right, that tile's properties, and that tile as a wall.
const std::string SEEN_FROM_THE_FIRST_CELL = "LET TILE_MASK = 1\n"
                                             "LET FIXED_SHIFT = 8\n"
                                             "LET X = 8\n"
                                             "LET Y = 8\n"
                                             "PIXELS_TO_FIXED\n"
                                             "LET COUNTER = CHECK_PIXEL_CONTACT FALSE TRUE 16 0\n"
                                             "LET HEALTH = GET_TOUCHED_PROPERTIES\n"
                                             "LET RESULT = PROBE_OBSTACLE PROBE_RIGHT 16 FALSE\n"
                                             "END_FRAME\n";
const std::string SELECT_THEN_SIZE_SCRIPT =
    "BUILD_COLLISION_MAPS\nSELECT_COLLISION_TILEMAP 0\nSET_COLLISION_TILE_SIZE 16\n" + SEEN_FROM_THE_FIRST_CELL;
const std::string BUILD_LAST_SCRIPT =
    "SELECT_COLLISION_TILEMAP 0\nSET_COLLISION_TILE_SIZE 16\nBUILD_COLLISION_MAPS\n" + SEEN_FROM_THE_FIRST_CELL;
const std::string SIZE_THEN_SELECT_SCRIPT =
    "BUILD_COLLISION_MAPS\nSET_COLLISION_TILE_SIZE 16\nSELECT_COLLISION_TILEMAP 0\n" + SEEN_FROM_THE_FIRST_CELL;
const std::string NO_SELECT_SCRIPT = "BUILD_COLLISION_MAPS\nSET_COLLISION_TILE_SIZE 16\n" + SEEN_FROM_THE_FIRST_CELL;

class TileCommands : public TileMapTest {
protected:
    TempFolder folder;

    void SetUp() override
    {
        TileMapTest::SetUp();
        compile_test_scripts(folder, {{"STARTUP", "END_FRAME\n"},
                                      {"QUERIES", QUERIES_SCRIPT},
                                      {"HANDLER", HANDLER_SCRIPT},
                                      {"NO_LINE", NO_LINE_SCRIPT},
                                      {"KILLER", KILLER_SCRIPT},
                                      {"SELECT_THEN_SIZE", SELECT_THEN_SIZE_SCRIPT},
                                      {"BUILD_LAST", BUILD_LAST_SCRIPT},
                                      {"SIZE_THEN_SELECT", SIZE_THEN_SELECT_SCRIPT},
                                      {"NO_SELECT", NO_SELECT_SCRIPT}});
        init_command_table();
        clear_recorded_messages();
    }

    int start(const char *script)
    {
        int e = start_test_entity(script_number(script));
        run_entity_script(e, -1);
        return e;
    }
};

TEST_F(TileCommands, BuildSelectSizeStampCopyProbeAndCollect)
{
    int map = make_map({"......", "......", "..s...", "......", "......", "......", "......", "......"}, 2, false);
    int e = start("QUERIES");
    const int32_t *s = slots(e);
    EXPECT_EQ(6, s[get_parameter_value("VARIABLE", "TEMP_A")]);
    EXPECT_EQ(96, s[get_parameter_value("VARIABLE", "TEMP_B")]);
    EXPECT_EQ(64, s[get_parameter_value("VARIABLE", "TEMP_C")]);
    EXPECT_EQ(4, s[get_parameter_value("VARIABLE", "TEMP_D")]);
    // The stamp: exactly the cell (1, 0); the copy carried it to layer 1.
    EXPECT_EQ(1, tilemaps[map].shape_map[1]);
    EXPECT_EQ(0, tilemaps[map].shape_map[0]);
    EXPECT_EQ(0, tilemaps[map].shape_map[2]);
    EXPECT_EQ(1, tilemaps[map].shape_map[24 + 1]);
    EXPECT_EQ(1, tilemaps[map].shape_map[24 + 14]);
    // Three free pixels to the block, then moved up to it.
    EXPECT_EQ(3, s[get_parameter_value("VARIABLE", "RESULT")]);
    EXPECT_EQ(1, s[get_parameter_value("VARIABLE", "KIND")]);
    EXPECT_EQ(28, s[X]);
    EXPECT_EQ(2, s[get_parameter_value("VARIABLE", "COUNTER")]);
    EXPECT_EQ(0, s[get_parameter_value("VARIABLE", "RANGE")]);
    EXPECT_EQ(3, s[get_parameter_value("VARIABLE", "SCORE")]);
    EXPECT_EQ(500, s[VEL_X]);  // friction 50
    EXPECT_EQ(1, s[get_parameter_value("VARIABLE", "HEALTH")]);
    // The invalid mode leaves the list and reports the counts as they are;
    // the width of an unset collision map is 0.
    EXPECT_EQ(3, s[get_parameter_value("VARIABLE", "DX")]);
    EXPECT_EQ(0, s[get_parameter_value("VARIABLE", "DY")]);
    EXPECT_EQ(0, s[get_parameter_value("VARIABLE", "LIVES")]);
    const auto &messages = get_recorded_messages();
    ASSERT_EQ(2u, messages.size());
    EXPECT_EQ("INVALID CHECKING MODE!", messages[0]);
    EXPECT_EQ("Trying to use collision map when getting width and height when collision map is unset!", messages[1]);
}

// The size takes the tile properties from the tileset of the map selected
// when it runs; with no map selected no tile is seen at all, though tilemap
// 0 is the one the zone commands use.
TEST_F(TileCommands, TheOrderOfTheSetUpDecidesWhatTheTilesShow)
{
    struct Case {
        const char *script;
        int touched, properties, wall, stopped_at;
    };
    const Case cases[] = {
        {"SELECT_THEN_SIZE", 1, 1, 1, 15},
        {"BUILD_LAST", 1, 1, 1, 15},
        {"SIZE_THEN_SELECT", 1, 0, 1, 15},
        {"NO_SELECT", 0, 0, 0, 48},
    };
    make_map({".s..", "...."}, 1, false);
    for (const Case &c : cases) {
        // Nothing set up, as at a game's start.
        free_all_collision_maps();
        collision_map = {-1, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr, -1, -1};
        current_tilemap = 0;
        free_shape_tables();
        int e = start(c.script);
        int32_t *s = slots(e);
        EXPECT_EQ(c.touched, s[get_parameter_value("VARIABLE", "COUNTER")]) << c.script;
        EXPECT_EQ(c.properties, s[get_parameter_value("VARIABLE", "HEALTH")]) << c.script;
        EXPECT_EQ(c.wall, s[get_parameter_value("VARIABLE", "RESULT")]) << c.script;
        s[TILE_COLLISION_FLAGS] = TILE_COLLISION_SLIDE_X;
        s[VEL_X] = 1024;
        for (int i = 0; i < 10; i++) move_entity(e);
        EXPECT_EQ(c.stopped_at, s[X]) << c.script;
        EXPECT_TRUE(get_recorded_messages().empty()) << c.script << ": " << get_recorded_messages()[0];
    }
}

TEST_F(TileCommands, TheHandlerRunsWithTheSideAndAxisOfTheBlockedMove)
{
    make_map({"########", "#......#", "#......#", "#......#", "########"});
    struct Case {
        int vel_x, vel_y, side, axis;
    };
    const Case cases[] = {{512, 0, 1, 0}, {-512, 0, 3, 0}, {0, 512, 2, 1}, {0, -512, 0, 1}};
    for (const Case &c : cases) {
        int e = start("HANDLER");
        int32_t *s = slots(e);
        s[X] = 64;
        s[Y] = 40;
        s[FIXED_SHIFT] = 8;
        s[FIXED_X] = 64 << 8;
        s[FIXED_Y] = 40 << 8;
        s[TILE_BOX_LEFT] = s[TILE_BOX_TOP] = s[TILE_BOX_RIGHT] = s[TILE_BOX_BOTTOM] = 3;
        s[TILE_MASK] = 1;
        s[VEL_X] = c.vel_x;
        s[VEL_Y] = c.vel_y;
        for (int i = 0; i < 40; i++) move_entity(e);
        int counter = s[get_parameter_value("VARIABLE", "COUNTER")];
        EXPECT_GT(counter, 5) << c.vel_x << "," << c.vel_y;
        EXPECT_LT(counter, 40);  // only frames that were blocked
        EXPECT_EQ(c.side, s[get_parameter_value("VARIABLE", "DX")]);
        EXPECT_EQ(c.axis, s[get_parameter_value("VARIABLE", "DY")]);
    }
    // Flags 0x80 without a handler line: nothing runs.
    int e = start("NO_LINE");
    slots(e)[X] = 100;
    slots(e)[FIXED_X] = 100 << 8;
    slots(e)[Y] = 40;
    slots(e)[FIXED_Y] = 40 << 8;
    slots(e)[FIXED_SHIFT] = 8;
    slots(e)[TILE_MASK] = 1;
    slots(e)[VEL_X] = 1024;
    for (int i = 0; i < 20; i++) move_entity(e);
    EXPECT_EQ(111, slots(e)[X]);
    EXPECT_EQ(0, slots(e)[get_parameter_value("VARIABLE", "COUNTER")]);
}

TEST_F(TileCommands, AHandlerThatKillsItsEntityEndsTheMove)
{
    make_map({"########", "#......#", "#......#", "#......#", "########"});
    int e = start("KILLER");
    int32_t *s = slots(e);
    s[X] = 108;
    s[Y] = 40;
    s[FIXED_SHIFT] = 8;
    s[FIXED_X] = 108 << 8;
    s[FIXED_Y] = 40 << 8;
    s[TILE_BOX_LEFT] = s[TILE_BOX_TOP] = s[TILE_BOX_RIGHT] = s[TILE_BOX_BOTTOM] = 3;
    s[TILE_MASK] = 1;
    s[VEL_X] = 512;
    s[VEL_Y] = 512;
    move_entity(e);
    EXPECT_NE(ENTITY_STATE_ACTIVE, s[STATE]);
    EXPECT_EQ(40, s[Y]);  // the y axis never moved
    // The whole frame goes on past it.
    update_all_entities();
}

}  // namespace

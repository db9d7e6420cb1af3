// Spawning from the spawn points of a map built in code, zone by zone,
// through compiled scripts: a family of linked points spawns once a frame,
// presets land after the position, and every index a script passes is
// checked.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/log.h"
#include "core/run_flags.h"
#include "runtime/collision.h"
#include "runtime/entities.h"
#include "runtime/interpreter.h"
#include "runtime/logic_frame.h"
#include "runtime/runtime_state.h"
#include "runtime/script_loader.h"
#include "runtime/spawning.h"
#include "tests/runtime/interp_fixture.h"
#include "tests/support/entity_slots.h"
#include "world/spawn_points.h"
#include "world/tilemaps.h"
#include "world/world_state.h"
#include "world/zones.h"

namespace {

std::vector<int> used_entities()
{
    std::vector<int> out;
    for (int e = first_used_entity; e != -1 && out.size() <= MAX_ENTITIES; e = next_listed_entity(e)) out.push_back(e);
    return out;
}

class SpawningTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        set_message_box_mode(MESSAGE_BOX_RECORD);
        clear_recorded_messages();
        reset_world_state();
        compile_test_scripts(folder, {{"STARTUP", "END_FRAME\n"},
                                      {"SAUCER", "END_FRAME\n"},
                                      {"PICKUP", "END_FRAME\n"},
                                      {"SPAWNER", "SET_RESUME_LINE\n"
                                                  "SPAWN_IN_ZONE 0 INSERT_AFTER_CREATOR ENEMY_START\n"
                                                  "SPAWN_IN_ZONE 0 INSERT_AFTER_CREATOR ENEMY_START\n"
                                                  "LET RESULT = LAST_CHILD\n"
                                                  "LET COUNTER = COUNT_ZONE_SPAWN_POINTS 0 ENEMY_START\n"
                                                  "LET TARGET = COUNT_ZONE_SPAWN_POINTS 0 PICKUP_START\n"
                                                  "END_FRAME\n"},
                                      {"QUERIES", "LET TEMP_A = FIND_ZONE_AT 400 100 DANGER\n"
                                                  "LET TEMP_B = FIND_ZONE_AT 320 100 PLAY_AREA\n"
                                                  "LET TEMP_C = FIND_ZONE_AT 320 100 DANGER\n"
                                                  "LET TEMP_D = FIND_ZONE_AT 700 100 DANGER\n"
                                                  "LET DX DY = GET_ZONE_X_SPAN 1\n"
                                                  "LET HEALTH SCORE = GET_ZONE_Y_SPAN 1\n"
                                                  "LET LIVES TIMER = GET_ZONE_POSITION 1\n"
                                                  "SET_ZONE_FLAG 77 1\n"
                                                  "LET RANGE = GET_ZONE_FLAG 1\n"
                                                  "SET_SPAWN_POINT_FLAG 55 2\n"
                                                  "LET SPEED = GET_SPAWN_POINT_FLAG 2\n"
                                                  "END_FRAME\n"},
                                      {"BAD_INDEXES", "SPAWN_IN_ZONE 99 INSERT_AT_TAIL ENEMY_START\n"
                                                      "SPAWN_IN_ZONE -1 INSERT_AT_TAIL ENEMY_START\n"
                                                      "SPAWN_IN_ZONE 0 INSERT_AT_TAIL 99\n"
                                                      "LET COUNTER = COUNT_ZONE_SPAWN_POINTS 99 ENEMY_START\n"
                                                      "LET TEMP_A = FIND_ZONE_AT 100 100 99\n"
                                                      "LET TEMP_B = FIND_ZONE_AT -100000 100 PLAY_AREA\n"
                                                      "LET DX DY = GET_ZONE_X_SPAN 99\n"
                                                      "SET_SPAWN_POINT_FLAG 5 999\n"
                                                      "LET SPEED = GET_SPAWN_POINT_FLAG -7\n"
                                                      "SET_ZONE_FLAG 5 -3\n"
                                                      "COLLISION_AREA_FROM_ZONE 42\n"
                                                      "END_FRAME\n"}});
        ASSERT_GT(program_line_count, 0);
        build_map();
        frame_counter = 100;
    }
    void TearDown() override
    {
        reset_runtime_state();
        reset_world_state();
    }

    // 40 x 30 cells of 16 pixels: zone 0 the left half (PLAY_AREA), zone 1
    // the right half (DANGER). In zone 0: A with next sibling B and child C;
    // C's child D lies in zone 1 and is of another type; E stands alone.
    void build_map()
    {
        map = create_tilemap(true);
        ASSERT_TRUE(allocate_tilemap_planes(map, 1, 40, 30));
        add_zone(map, 0, 0, 20, 30, get_parameter_value("ZONE_TYPES", "PLAY_AREA"));
        add_zone(map, 20, 0, 20, 30, get_parameter_value("ZONE_TYPES", "DANGER"));
        struct {
            int x, y;
            const char *type, *script;
        } points[] = {{100, 50, "ENEMY_START", "SAUCER"},
                      {120, 50, "ENEMY_START", "SAUCER"},
                      {100, 90, "ENEMY_START", "SAUCER"},
                      {400, 90, "PICKUP_START", "PICKUP"},
                      {200, 200, "ENEMY_START", "SAUCER"}};
        for (auto &p : points) {
            int i = create_spawn_point(map, p.x, p.y, "P", 16);
            copy_world_name(tilemaps[map].spawn_points[i].type_name, p.type);
            copy_world_name(tilemaps[map].spawn_points[i].script_name, p.script);
        }
        SpawnPoint *s = tilemaps[map].spawn_points;
        s[0].next_sibling_uid = s[1].uid;
        s[2].parent_uid = s[0].uid;
        s[3].parent_uid = s[2].uid;
        add_spawn_point_parameter(map, 0, "X", "NUMBER", "5");
        add_spawn_point_parameter(map, 0, "HEALTH", "NUMBER", "3");
        add_spawn_point_parameter(map, 1, "NO_SUCH_SLOT", "NUMBER", "9");
        resolve_all_spawn_points();
        compute_zone_pixel_rects();
        list_spawn_points_in_zones();
        build_zone_grids();
        current_tilemap = map;
        clear_recorded_messages();
    }

    // The entity that a spawn point made last.
    int entity_of(int point) { return tilemaps[map].spawn_points[point].last_spawn_entity; }

    int run(const char *script_name)
    {
        int e = start_test_entity(script_number(script_name));
        run_entity_script(e, -1);
        return e;
    }

    TempFolder folder{true};
    int map = -1;
};

TEST_F(SpawningTest, AFamilyOfLinkedPointsSpawnsOnceAFrameAroundItsFirst)
{
    int spawner = run("SPAWNER");
    int a = entity_of(0), b = entity_of(1), c = entity_of(2), d = entity_of(3), e = entity_of(4);
    for (int x : {a, b, c, d, e}) {
        ASSERT_TRUE(is_entity_index(x));
        EXPECT_EQ(slots(x)[STATE], ENTITY_STATE_NEW) << "even after the creator";
        EXPECT_EQ(slots(x)[SPAWN_TILEMAP], map);
    }
    // Spawned once each, although the zone was spawned twice: the spawner,
    // then E (the last point of the zone, placed after the spawner), then A
    // with its next sibling and its child placed after it, and C's child.
    EXPECT_EQ(used_entities(), (std::vector<int>{spawner, e, a, b, c, d}));
    EXPECT_EQ(slots(a)[SPAWN_POINT], 0);
    EXPECT_EQ(slots(d)[SPAWN_POINT], 3);
    EXPECT_EQ(slots(d)[SCRIPT], script_number("PICKUP"));
    EXPECT_EQ(slots(a)[NEXT_SIBLING], b);
    EXPECT_EQ(slots(b)[PREV_SIBLING], a);
    EXPECT_EQ(slots(a)[FIRST_CHILD], c);
    EXPECT_EQ(slots(a)[LAST_CHILD], c);
    EXPECT_EQ(slots(c)[PARENT], a);
    EXPECT_EQ(slots(c)[FIRST_CHILD], d);
    EXPECT_EQ(slots(d)[PARENT], c);
    // Links the family does not set keep the template's values (0 here).
    EXPECT_EQ(slots(e)[PARENT], 0);
    EXPECT_EQ(slots(e)[NEXT_SIBLING], 0);
    EXPECT_EQ(slots(a)[PARENT], 0);
    EXPECT_EQ(slots(b)[NEXT_SIBLING], 0);
    // Presets are written after the position; one naming no slot is skipped.
    EXPECT_EQ(slots(a)[X], 5);
    EXPECT_EQ(slots(a)[Y], 50);
    EXPECT_EQ(slots(a)[variable_slot("HEALTH")], 3);
    EXPECT_EQ(slots(b)[X], 120);
    // The last entity the second command made: none, so the first's stands.
    EXPECT_EQ(slots(spawner)[variable_slot("RESULT")], e);
    EXPECT_EQ(slots(spawner)[variable_slot("COUNTER")], 4);
    EXPECT_EQ(slots(spawner)[variable_slot("TARGET")], 0);
    EXPECT_TRUE(get_recorded_messages().empty());

    // The next frame the points spawn again, now from a template whose
    // links a game set to none.
    for (int link : {PARENT, FIRST_CHILD, LAST_CHILD, PREV_SIBLING, NEXT_SIBLING}) entity_template.slots[link] = -1;
    frame_counter++;
    run_entity_script(spawner, -1);
    EXPECT_EQ(used_entities().size(), 11u);
    EXPECT_NE(entity_of(0), a);
    EXPECT_EQ(slots(entity_of(4))[PARENT], -1);
    EXPECT_EQ(slots(entity_of(0))[PARENT], -1);
    EXPECT_EQ(slots(entity_of(1))[NEXT_SIBLING], -1);
    EXPECT_EQ(slots(entity_of(0))[NEXT_SIBLING], entity_of(1));
}

// A spawn writes the pixel place alone: the fixed-point place stays the
// template's, and the first move puts the entity there unless its script
// converted its place first.
TEST_F(SpawningTest, ASpawnLeavesTheFixedPointPlaceToTheTemplate)
{
    int spawner = start_test_entity(script_number("SPAWNER"));
    entity_template.slots[FIXED_SHIFT] = 8;
    entity_template.slots[FIXED_X] = 7 << 8;
    entity_template.slots[FIXED_Y] = 0;
    run_entity_script(spawner, -1);
    int b = entity_of(1);
    ASSERT_TRUE(is_entity_index(b));
    EXPECT_EQ(slots(b)[X], 120);
    EXPECT_EQ(slots(b)[Y], 50);
    EXPECT_EQ(slots(b)[FIXED_X], 7 << 8) << "the spawn must not set the fixed-point place";
    EXPECT_EQ(slots(b)[FIXED_Y], 0);
    move_entity(b);
    EXPECT_EQ(slots(b)[X], 7) << "the first move puts it at the template's place";
    EXPECT_EQ(slots(b)[Y], 0);
}

TEST_F(SpawningTest, ZoneQueriesAndFlagsActOnTheCurrentMap)
{
    int q = run("QUERIES");
    const int32_t *s = slots(q);
    EXPECT_EQ(s[variable_slot("TEMP_A")], 1);
    // The point on the shared edge lies in both; each type finds its own.
    EXPECT_EQ(s[variable_slot("TEMP_B")], 0);
    EXPECT_EQ(s[variable_slot("TEMP_C")], 1);
    EXPECT_EQ(s[variable_slot("TEMP_D")], -1) << "right of every zone";
    EXPECT_EQ(s[variable_slot("DX")], 320);
    EXPECT_EQ(s[variable_slot("DY")], 640);
    EXPECT_EQ(s[variable_slot("HEALTH")], 0);
    EXPECT_EQ(s[variable_slot("SCORE")], 480);
    EXPECT_EQ(s[variable_slot("LIVES")], 320);
    EXPECT_EQ(s[variable_slot("TIMER")], 0);
    EXPECT_EQ(s[variable_slot("RANGE")], 77);
    EXPECT_EQ(tilemaps[map].zones[1].flag, 77);
    EXPECT_EQ(s[variable_slot("SPEED")], 55);
    EXPECT_EQ(tilemaps[map].spawn_points[2].flag, 55);
}

TEST_F(SpawningTest, IndexesOutOfRangeDoNothing)
{
    request_collision_area(1, 2, 3, 4);
    int e = run("BAD_INDEXES");
    EXPECT_EQ(used_entities(), std::vector<int>{e});
    const int32_t *s = slots(e);
    EXPECT_EQ(s[variable_slot("COUNTER")], 0);
    EXPECT_EQ(s[variable_slot("TEMP_A")], -1);
    EXPECT_EQ(s[variable_slot("TEMP_B")], -1);
    EXPECT_EQ(s[variable_slot("DX")], 0);
    EXPECT_EQ(s[variable_slot("SPEED")], 0);
    EXPECT_EQ(tilemaps[map].zones[0].flag, 0);
    for (int i = 0; i < tilemaps[map].spawn_point_count; i++) EXPECT_EQ(tilemaps[map].spawn_points[i].flag, 0);
    // A zone that is not there leaves the requested area as it was.
    EXPECT_EQ(collision_grid.requested_area_x, 1);
    EXPECT_EQ(collision_grid.requested_area_height, 4);

    // No map selected: the commands find nothing.
    current_tilemap = 5;
    run("SPAWNER");
    EXPECT_EQ(used_entities().size(), 1u);
}

TEST_F(SpawningTest, NoFreeEntityStillStampsThePointAndAStaleCreatorGivesTheTail)
{
    int spawner = start_test_entity(script_number("SPAWNER"));
    while (allocate_entity()) {}
    clear_recorded_messages();
    EXPECT_EQ(spawn_with_relatives(map, 0, spawner, INSERT_AT_TAIL), -1);
    EXPECT_EQ(tilemaps[map].spawn_points[0].last_spawn_frame, frame_counter);
    EXPECT_EQ(tilemaps[map].spawn_points[0].last_spawn_entity, -1);
    EXPECT_EQ(tilemaps[map].spawn_points[2].last_spawn_frame, -1) << "its relatives were not tried";
    EXPECT_TRUE(get_recorded_messages().empty()) << "a full table shows nothing";

    // A creator killed earlier: its links are stale, so the new entity goes
    // to the tail of the used list instead of beside it.
    reset_entities_for_new_game();
    int first = start_test_entity(script_number("SPAWNER"));
    int dead = create_child_entity(first, 0, 0, 0, INSERT_AT_TAIL, -1);
    int last = create_child_entity(first, 0, 0, 0, INSERT_AT_TAIL, -1);
    kill_entity(dead);
    int n = create_entity_at_spawn_point(map, 4, script_number("SAUCER"), 1, 2, INSERT_AFTER_CREATOR, dead);
    EXPECT_EQ(used_entities(), (std::vector<int>{first, last, n}));
    int m = create_entity_at_spawn_point(map, 4, script_number("SAUCER"), 1, 2, 17, first);
    EXPECT_EQ(used_entities(), (std::vector<int>{first, last, n, m})) << "an unknown mode loses no entity";
}

// A point whose script is UNSET (as the editor leaves a new one) or names
// no script spawns an entity without one: the spawn says so, once however
// often it comes, and the entity runs nothing, in silence, frame after
// frame.
TEST_F(SpawningTest, APointWithNoScriptIsToldOnceAndItsEntityRunsNothing)
{
    SpawnPoint *s = tilemaps[map].spawn_points;
    copy_world_name(s[4].script_name, "UNSET");
    copy_world_name(s[1].script_name, "NO_SUCH_SCRIPT");
    resolve_all_spawn_points();
    clear_recorded_messages();
    start_test_entity(script_number("SPAWNER"));
    for (int frame = 0; frame < 60; frame++, frame_counter++) update_all_entities();
    // The second point's text is of the kind of the first's: logged.
    std::vector<std::string> told = get_recorded_messages();
    told.insert(told.end(), get_recorded_kind_repeats().begin(), get_recorded_kind_repeats().end());
    std::sort(told.begin(), told.end());
    const std::string tilemap = std::to_string(map);
    EXPECT_EQ(told, (std::vector<std::string>{
                        "Spawn point 1 of tilemap " + tilemap + " has script -1, which does not exist!",
                        "Spawn point 4 of tilemap " + tilemap + " has script -1, which does not exist!"}));
    int scriptless = 0;
    for (int e : used_entities()) scriptless += slots(e)[SCRIPT] == -1;
    EXPECT_EQ(2 * 60, scriptless);
}

// A zone holds the pixels from its left and top span to its right and
// bottom span, both included; on a border two zones of a type share, the
// first listed wins. Zones 2 and 3 (BONUS): cells 2 to 5 and 6 to 9 wide,
// rows 2 to 4: x spans 32-96 and 96-160, y 32-80.
TEST_F(SpawningTest, FindZoneAtTakesEveryEdgeOfTheSpans)
{
    const int bonus = get_parameter_value("ZONE_TYPES", "BONUS");
    add_zone(map, 2, 2, 4, 3, bonus);
    add_zone(map, 6, 2, 4, 3, bonus);
    compute_zone_pixel_rects();
    build_zone_grids();
    const struct {
        int x, y, zone;
    } cases[] = {{31, 50, -1},  {32, 50, 2},  {95, 50, 2}, {96, 50, 2}, {97, 50, 3}, {160, 50, 3},
                 {161, 50, -1}, {96, 31, -1}, {96, 32, 2}, {96, 80, 2}, {96, 81, -1}};
    for (const auto &c : cases) EXPECT_EQ(c.zone, find_zone_at(map, c.x, c.y, bonus)) << c.x << ", " << c.y;
    // At the map's own right and bottom edges too.
    const int danger = get_parameter_value("ZONE_TYPES", "DANGER");
    EXPECT_EQ(1, find_zone_at(map, 640, 480, danger));
    EXPECT_EQ(-1, find_zone_at(map, 641, 100, danger));
}

}  // namespace

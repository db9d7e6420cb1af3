// The obstacle probe, the contact queries and the touched-tile statistics
// on small hand-made maps.
#include <gtest/gtest.h>

#include "runtime/tile_probes.h"
#include "tests/runtime/tile_fixture.h"

namespace {

using TileProbes = TileMapTest;

TEST_F(TileProbes, ObstacleDistanceInEachDirection)
{
    // A full tile at pixels 32..47 both ways; the box is 7 by 7.
    make_map({"......", "......", "..#...", "......", "......"});
    struct Case {
        int x, y, direction, distance;
        int result, out;
    };
    const Case cases[] = {
        {25, 40, 1, 10, 1, 3},   // right edge 28: pixels 29..31 free
        {28, 40, 1, 10, 2, 0},   // right edge 31: touching
        {15, 40, 1, 10, 0, 10},  // nothing within 10
        {52, 40, 3, 10, 1, 1},   // left edge 49: pixel 48 free
        {40, 51, 0, 10, 2, 0},   // top edge 48: touching from below
        {40, 20, 2, 10, 1, 8},   // bottom edge 23: rows 24..31 free
        {40, 20, 2, 5, 0, 5},
    };
    for (const Case &c : cases) {
        int e = place_entity(c.x, c.y, 3, 3, 3, 3, 0);
        int out = -7;
        EXPECT_EQ(c.result, probe_obstacle_distance(e, c.direction, c.distance, true, false, false, &out))
            << c.x << "," << c.y << " direction " << c.direction;
        EXPECT_EQ(c.out, out) << c.x << "," << c.y << " direction " << c.direction;
        EXPECT_EQ(c.x, slots(e)[X]);
    }
    // Moving to the contact moves the fixed position and the pixels.
    int e = place_entity(40, 20, 3, 3, 3, 3, 0);
    int out;
    EXPECT_EQ(1, probe_obstacle_distance(e, 2, 10, true, false, true, &out));
    EXPECT_EQ(28, slots(e)[Y]);
    EXPECT_EQ(28 << 8, slots(e)[FIXED_Y]);
    e = place_entity(54, 40, 3, 3, 3, 3, 0);
    EXPECT_EQ(1, probe_obstacle_distance(e, 3, 10, true, false, true, nullptr));
    EXPECT_EQ(51, slots(e)[X]);
    // A side that starts inside the wall: moving right or down there is no
    // answer and out is left as it was; moving left or up such probes are
    // passed over.
    e = place_entity(30, 40, 3, 3, 3, 3, 0);
    out = -7;
    EXPECT_EQ(0, probe_obstacle_distance(e, 1, 10, true, false, true, &out));
    EXPECT_EQ(-7, out);
    EXPECT_EQ(30, slots(e)[X]);
    e = place_entity(46, 40, 3, 3, 3, 3, 0);
    EXPECT_EQ(0, probe_obstacle_distance(e, 3, 10, true, false, false, &out));
    EXPECT_EQ(10, out);
}

TEST_F(TileProbes, ObstacleProbesSeeBlocksBetweenTheirCornersAndFarAway)
{
    // A block beside the middle of a tall box: only the row probes find it.
    make_map({"......", "...#..", "......", "......", "......"});
    int e = place_entity(40, 40, 3, 38, 3, 30, 0);
    int out;
    EXPECT_EQ(1, probe_obstacle_distance(e, 1, 10, true, false, false, &out));
    EXPECT_EQ(4, out);
    // A probe longer than a tile to a free target finds the block on its
    // way only when it looks ahead.
    e = place_entity(8, 24, 3, 3, 3, 3, 0);
    EXPECT_EQ(1, probe_obstacle_distance(e, 1, 60, true, true, false, &out));
    EXPECT_EQ(36, out);
    EXPECT_EQ(0, probe_obstacle_distance(e, 1, 60, true, false, false, &out));
    EXPECT_EQ(60, out);
}

TEST_F(TileProbes, CornerContactsLeaveOutSlopesOnTheirOpenSide)
{
    // Under a tile with SLOPE_LEFT, then under one with SLOPE_RIGHT; the
    // box's top edge touches them (distance 1).
    make_map({"..L.R.", "......"});
    int e = place_entity(40, 19, 6, 3, 6, 3, 0);
    EXPECT_EQ(1, collect_corner_contacts(e, 0, 1, true));
    EXPECT_EQ(TILE_SLOPE_LEFT, touched_tiles.entries[0].tile);
    EXPECT_EQ(2, touched_tiles.entries[0].column);
    EXPECT_EQ(0, touched_tiles.entries[0].row);
    // Straddling both columns 2 and 3: only the left corner is under a
    // tile, a SLOPE_LEFT one, which the left corner leaves out.
    e = place_entity(50, 19, 12, 3, 2, 3, 0);
    EXPECT_EQ(0, collect_corner_contacts(e, 0, 1, true));
    e = place_entity(72, 19, 2, 3, 2, 3, 0);
    EXPECT_EQ(1, collect_corner_contacts(e, 0, 1, true));
    EXPECT_EQ(TILE_SLOPE_RIGHT, touched_tiles.entries[0].tile);
    // Without reset the list grows. Sideways both corners leave out the
    // slopes that open toward the entity: SLOPE_RIGHT moving left,
    // SLOPE_LEFT moving right.
    e = place_entity(83, 8, 3, 3, 3, 3, 0);
    EXPECT_EQ(1, collect_corner_contacts(e, 3, 1, false));
    e = place_entity(60, 8, 3, 3, 3, 3, 0);
    EXPECT_EQ(3, collect_corner_contacts(e, 1, 1, false));
    e = place_entity(28, 8, 3, 3, 3, 3, 0);
    EXPECT_EQ(3, collect_corner_contacts(e, 1, 1, false));
}

TEST_F(TileProbes, ContactsCountTouchingAndEmbeddedProbes)
{
    make_map({"......", "......", "##s#..", "......"});
    // Standing on the floor row (32..47) across columns 0..2.
    int e = place_entity(24, 28, 20, 3, 20, 3, 0);
    EXPECT_EQ(2, collect_corner_contacts(e, 2, 1, true));
    EXPECT_EQ(0, touched_tiles.embedded_count);
    // The side without its corners, 5..43: a probe pair at each tile
    // boundary, two boundaries.
    EXPECT_EQ(6, collect_side_contacts(e, 2, 1, false));
    EXPECT_EQ(6, touched_tiles.count);
    EXPECT_EQ(TILE_SLOW, touched_tiles.entries[5].tile);
    // Sunk two pixels into the floor: the probes count as embedded.
    e = place_entity(24, 30, 20, 3, 20, 3, 0);
    EXPECT_EQ(0, collect_corner_contacts(e, 2, 1, true));
    EXPECT_EQ(2, touched_tiles.embedded_count);
    // A narrow side inside one tile: one probe at X.
    e = place_entity(24, 28, 2, 3, 2, 3, 0);
    EXPECT_EQ(1, collect_side_contacts(e, 2, 1, true));
    EXPECT_EQ(1, touched_tiles.entries[0].column);
}

TEST_F(TileProbes, PointAndPixelContacts)
{
    make_map({"......", "......", "##s#..", "......"});
    int e = place_entity(24, 28, 3, 3, 3, 3, 0);
    touched_tiles.embedded_count = 5;
    EXPECT_EQ(1, collect_point_contact(e, 2, 1, true, 16));
    EXPECT_EQ(TILE_SLOW, touched_tiles.entries[0].tile);
    EXPECT_EQ(5, touched_tiles.embedded_count);              // only the list is emptied
    EXPECT_EQ(1, collect_point_contact(e, 2, 3, false, 0));  // nothing touched three rows down
    // The pixel itself: solid or not, as asked.
    EXPECT_EQ(1, collect_pixel_contact(e, 0, 0, false, true));
    EXPECT_EQ(0, touched_tiles.entries[0].tile);
    EXPECT_EQ(0, touched_tiles.embedded_count);
    EXPECT_EQ(1, collect_pixel_contact(e, 0, 0, true, false));
    EXPECT_EQ(2, collect_pixel_contact(e, 16, 6, true, false));
    EXPECT_EQ(2, collect_pixel_contact(e, 1000, 6, false, false));  // outside the map: nothing
    EXPECT_EQ(1, get_touched_properties());
}

TEST_F(TileProbes, TheTouchedListHoldsAHundredAndTwentyEight)
{
    make_map({"k"});
    int e = place_entity(8, 8, 3, 3, 3, 3, 0);
    for (int i = 0; i < 200; i++) collect_pixel_contact(e, 0, 0, false, false);
    EXPECT_EQ(TOUCHED_TILE_LIMIT, touched_tiles.count);
    EXPECT_EQ(1 | 4, get_touched_properties());
}

TEST_F(TileProbes, StatisticsAverageOverTheTouchedTilesWithTheProperties)
{
    make_map({"sk#"});
    int e = place_entity(8, 8, 3, 3, 3, 3, 0);
    collect_pixel_contact(e, 0, 0, false, true);
    collect_pixel_contact(e, 16, 0, false, false);
    collect_pixel_contact(e, 32, 0, false, false);
    EXPECT_EQ(1 | 4, get_touched_properties());
    // Friction 50 and 100: three quarters of the velocity.
    slots(e)[VEL_X] = 1000;
    apply_touched_tile_stats(e, 4, 1);
    EXPECT_EQ(750, slots(e)[VEL_X]);
    slots(e)[VEL_Y] = -1001;
    apply_touched_tile_stats(e, 5, 1);
    EXPECT_EQ(-750, slots(e)[VEL_Y]);
    // Only the sticky tile has property 4.
    apply_touched_tile_stats(e, 2, 4);
    EXPECT_EQ(128, slots(e)[CONVEYOR_X]);
    apply_touched_tile_stats(e, 2, 1);
    EXPECT_EQ(96, slots(e)[CONVEYOR_X]);
    // No touched tile with the property, or another stat: nothing changes.
    apply_touched_tile_stats(e, 2, 1 << 12);
    apply_touched_tile_stats(e, 6, 1);
    EXPECT_EQ(96, slots(e)[CONVEYOR_X]);
    EXPECT_EQ(750, slots(e)[VEL_X]);
    apply_touched_tile_stats(e, 0, 1);
    apply_touched_tile_stats(e, 1, 1);
    EXPECT_EQ(0, slots(e)[TILE_ACCEL_X]);
    EXPECT_EQ(0, slots(e)[TILE_ACCEL_Y]);
}

}  // namespace

namespace {

TEST_F(TileProbes, StatisticsOfOneOrTwoGivenTiles)
{
    make_map({"sk#"});
    int e = place_entity(8, 8, 3, 3, 3, 3, 0);
    // Friction 50 and 100 average to 75 percent.
    slots(e)[VEL_X] = 400;
    apply_tile_pair_stat(e, 4, TILE_SLOW, TILE_STICKY);
    EXPECT_EQ(300, slots(e)[VEL_X]);
    slots(e)[VEL_Y] = 400;
    apply_tile_stat(e, 5, TILE_SLOW);
    EXPECT_EQ(200, slots(e)[VEL_Y]);
    apply_tile_stat(e, 2, TILE_STICKY);
    EXPECT_EQ(128, slots(e)[CONVEYOR_X]);
    apply_tile_pair_stat(e, 2, TILE_SLOW, TILE_STICKY);
    EXPECT_EQ(96, slots(e)[CONVEYOR_X]);
    // A tile outside the tileset, or another stat: nothing changes.
    apply_tile_pair_stat(e, 2, TILE_SLOW, TEST_TILE_COUNT);
    apply_tile_stat(e, 2, -1);
    apply_tile_stat(e, 6, TILE_SLOW);
    EXPECT_EQ(96, slots(e)[CONVEYOR_X]);
}

TEST_F(TileProbes, SidesAndPropertiesOfTheCollisionTilesetsTiles)
{
    make_map({"k-.", "..."});
    EXPECT_EQ(1 | 4, get_collision_tile_properties(TILE_STICKY));
    EXPECT_EQ(1 | 4, get_collision_tile_properties_at(0, 5, 5));
    EXPECT_EQ(255 - SIDE_DOWN, get_collision_tile_sides(TILE_LEDGE));
    EXPECT_EQ(255 - SIDE_DOWN, get_collision_tile_sides_at(0, 20, 12));
    // The record as it is now, not as the tables copied it.
    tilesets[tileset].tiles[TILE_LEDGE].properties = 8;
    EXPECT_EQ(8, get_collision_tile_properties_at(0, 20, 12));
    // Outside the map or the tileset: 0.
    EXPECT_EQ(0, get_collision_tile_properties_at(0, 48, 5));
    EXPECT_EQ(0, get_collision_tile_sides_at(1, 5, 5));
    EXPECT_EQ(0, get_collision_tile_sides(TEST_TILE_COUNT));
    EXPECT_EQ(0, get_collision_tile_properties(-1));
}

}  // namespace

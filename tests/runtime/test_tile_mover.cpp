// The tile-collision mover on small hand-made maps: falls, walls on every
// side, corners, slides down slopes and along ceilings, climbing, carrying,
// bouncing, conveyors, the look-ahead, tall boxes and moves that leave the
// map.
#include <gtest/gtest.h>

#include <algorithm>

#include "runtime/logic_frame.h"
#include "tests/runtime/tile_fixture.h"

namespace {

class TileMover : public TileMapTest {
protected:
    // Frames of the movement pass for entity 0 alone; fails the test when
    // its box ever overlaps a solid pixel.
    void run_frames(int e, int frames)
    {
        for (int i = 0; i < frames; i++) {
            move_entity(e);
            ASSERT_TRUE(box_is_free(e)) << "frame " << i << " at " << slots(e)[X] << ", " << slots(e)[Y];
        }
    }
};

// The flag when on, else one without meaning that still hands the entity
// to the mover.
int flag_if(bool on, int flag) { return on ? flag : 0x8000; }

const std::vector<std::string> ROOM = {
    "########", "#......#", "#......#", "#......#", "########",
};

TEST_F(TileMover, FallsOntoTheFloorAndRestsOnItsTopPixel)
{
    // The floor is one tile thick: the fall speed keeps building up, and
    // the look-ahead keeps the floor once a frame's move reaches past it.
    make_map({"......", "......", "......", "......", "......", "######"});
    int e = place_entity(40, 20, 4, 5, 4, 6, TILE_COLLISION_SLIDE_Y | TILE_COLLISION_LOOK_AHEAD);
    slots(e)[ACCEL_Y] = 64;
    run_frames(e, 200);
    EXPECT_EQ(79, slots(e)[Y] + slots(e)[TILE_BOX_BOTTOM]);  // the floor's top row is 80
    EXPECT_EQ(40, slots(e)[X]);
    // A blocked axis keeps its velocity: the entity keeps pressing.
    EXPECT_GT(slots(e)[VEL_Y], 64 * 150);
}

TEST_F(TileMover, StopsAgainstTheWallOnEachSide)
{
    struct Case {
        int vel_x, vel_y;
        int expected_x, expected_y;
    };
    // Box 3 left, 4 up, 5 right, 6 down in a room whose inside spans pixels
    // 16..111 across and 16..63 down.
    const Case cases[] = {
        {640, 0, 111 - 5, 40},  // right
        {-640, 0, 16 + 3, 40},  // left
        {0, -640, 64, 16 + 4},  // up
        {0, 640, 64, 63 - 6},   // down
        {640, 640, 106, 57},    // into the bottom-right corner
        {-640, -640, 19, 20},   // into the top-left corner
    };
    make_map(ROOM);
    for (const Case &c : cases) {
        int e = place_entity(64, 40, 3, 4, 5, 6, 0x8000);  // a flag without meaning hands it to the mover
        slots(e)[VEL_X] = c.vel_x;
        slots(e)[VEL_Y] = c.vel_y;
        run_frames(e, 60);
        EXPECT_EQ(c.expected_x, slots(e)[X]) << c.vel_x << ", " << c.vel_y;
        EXPECT_EQ(c.expected_y, slots(e)[Y]) << c.vel_x << ", " << c.vel_y;
    }
}

TEST_F(TileMover, ClippingNamesTheCornerThatStoppedTheMove)
{
    // A block whose top-left pixel is (48, 48).
    make_map({"......", "......", "......", "...#..", "......"});
    int corner, free;
    // Only the bottom-right corner meets the block: corner 2, clipped to
    // the pixel before it.
    int e = place_entity(40, 40, 2, 2, 2, 8, 1);
    EXPECT_EQ(5, clip_move_x(e, 10, &corner, false, false, false, &free));
    EXPECT_EQ(2, corner);
    EXPECT_EQ(0, free);
    // One pixel higher the box passes over it.
    slots(e)[Y] = 39;
    EXPECT_EQ(10, clip_move_x(e, 10, &corner, false, false, false, &free));
    EXPECT_EQ(0, corner);
    EXPECT_EQ(1, free);
    // Moving up into the block from below, its top-left corner (the first)
    // meets the block's bottom-right pixel (63, 63).
    e = place_entity(66, 70, 3, 2, 3, 2, 1);
    EXPECT_EQ(-4, clip_move_y(e, -10, &corner, false, false, false, &free));
    EXPECT_EQ(1, corner);
    // Both corners on it: the first wins the tie.
    e = place_entity(56, 70, 2, 2, 2, 2, 1);
    EXPECT_EQ(-4, clip_move_y(e, -10, &corner, false, false, false, &free));
    EXPECT_EQ(1, corner);
    // A box wider than the block: only the middle probe stops it, corner 0.
    e = place_entity(56, 70, 10, 2, 10, 2, 1);
    EXPECT_EQ(-4, clip_move_y(e, -10, &corner, false, false, false, &free));
    EXPECT_EQ(0, corner);
}

TEST_F(TileMover, AnEmbeddedProbeLetsTheMoveThroughUnlessIgnored)
{
    make_map({"......", "..#...", "......"});
    // The box's right edge starts inside the block (32..47).
    int e = place_entity(30, 24, 2, 2, 4, 2, 1);
    int corner, free;
    EXPECT_EQ(6, clip_move_x(e, 6, &corner, false, false, false, &free));
    EXPECT_EQ(1, free);
    EXPECT_EQ(6, clip_move_x(e, 6, &corner, false, false, true, &free));
    EXPECT_EQ(0, free);
}

// A rider that a platform carries (its move in CONVEYOR_X) over a block
// beside it lands on the block from one pixel above; one pixel inside it,
// its probes start embedded and the whole fall goes through, also with
// embedded probes ignored (which only makes the move count as stopped).
// The block: cells 3 to 5 of row 2, y 32 to 47.
TEST_F(TileMover, ARiderCarriedOverABlockLandsOnItOnlyFromAbove)
{
    make_map({"......", "......", "...###", "......", "......"});
    const struct {
        int y;  // the box's bottom row is y + 4
        int flags;
        int y_after;
    } cases[] = {{27, 1, 27}, {28, 1, 30}, {28, 1 | TILE_COLLISION_IGNORE_EMBEDDED, 30}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.y);
        int e = place_entity(60, c.y, 4, 4, 4, 4, c.flags);
        slots(e)[VEL_Y] = 2 * 256;
        slots(e)[CONVEYOR_X] = 256;
        move_entity(e);
        EXPECT_EQ(61, slots(e)[X]) << "carried by its CONVEYOR_X";
        EXPECT_EQ(c.y_after, slots(e)[Y]) << c.flags;
    }
}

struct SlideCase {
    const char *slope_row;  // row 4; row 5 is floor
    int start_x;
    int foot_x;  // the box's left edge at rest, -1: anywhere downhill
};

TEST_F(TileMover, SlidesDownEachKindOfSlopeToItsFoot)
{
    const SlideCase cases[] = {
        {"..\\.....", 36, 48},  // 45 degrees
        {"..d.....", 36, 40},   // double gradient: the left half of the tile
        {"..q.....", 44, 48},   // convex quarter circle, from its steep part
        {"..c.....", 36, -1},   // concave quarter circle: comes to rest on its flat foot
    };
    for (const SlideCase &c : cases) {
        SCOPED_TRACE(c.slope_row);
        make_map({"........", "........", "........", "........", c.slope_row, "########"});
        int e = place_entity(c.start_x, 20, 3, 3, 3, 3, TILE_COLLISION_SLIDE_Y | TILE_COLLISION_LOOK_AHEAD);
        slots(e)[ACCEL_Y] = 32;
        int last_x = slots(e)[X];
        for (int i = 0; i < 240; i++) {
            move_entity(e);
            ASSERT_TRUE(box_is_free(e));
            ASSERT_GE(slots(e)[X], last_x);  // only ever downhill
            last_x = slots(e)[X];
        }
        int left = slots(e)[X] - 3, bottom = slots(e)[Y] + 3;
        EXPECT_GT(slots(e)[X], c.start_x + 3);
        // At rest: a bottom corner stands on a solid pixel.
        EXPECT_TRUE(get_pixel_solid(0, left, bottom + 1, 1) || get_pixel_solid(0, left + 6, bottom + 1, 1));
        if (c.foot_x != -1) {
            EXPECT_EQ(c.foot_x, left);
            EXPECT_EQ(79, bottom);
        }
        TearDown();
        SetUp();
    }
}

TEST_F(TileMover, SlidesDownASlopeRisingToTheRightFromTheOtherCorner)
{
    make_map({"........", "........", "........", "........", "...../..", "########"});
    int e = place_entity(92, 20, 3, 3, 3, 3, TILE_COLLISION_SLIDE_Y | TILE_COLLISION_LOOK_AHEAD);
    slots(e)[ACCEL_Y] = 32;
    run_frames(e, 240);
    EXPECT_EQ(79, slots(e)[X] + 3);  // the slope's foot is column 80
    EXPECT_EQ(79, slots(e)[Y] + 3);
}

TEST_F(TileMover, AHalfGradientHoldsAFallingEntityAndIsClimbedSideways)
{
    make_map({"........", "........", "........", "........", "..ab....", "########"});
    int e = place_entity(44, 20, 3, 3, 3, 3, TILE_COLLISION_SLIDE_Y);
    slots(e)[ACCEL_Y] = 32;
    run_frames(e, 120);
    int x = slots(e)[X];
    EXPECT_LE(x, 46);  // at most a pixel's slip
    EXPECT_TRUE(get_pixel_solid(0, x - 3, slots(e)[Y] + 4, 1));

    // Walking left up the same slope with sliding on x climbs it.
    TearDown();
    SetUp();
    make_map({"........", "........", "........", "........", "..ab....", "########"});
    e = place_entity(70, 76, 3, 3, 3, 3, TILE_COLLISION_SLIDE_X);
    slots(e)[VEL_X] = -256;
    run_frames(e, 30);
    EXPECT_EQ(40, slots(e)[X]);
    EXPECT_LT(slots(e)[Y], 66);
}

TEST_F(TileMover, SlidingOnXClimbsA45DegreeFloorPixelForPixel)
{
    make_map({"......", "......", "......", "../###", "######"});
    // Bottom-right corner at (29, 63), just left of the slope's foot.
    int e = place_entity(26, 60, 3, 3, 3, 3, TILE_COLLISION_SLIDE_X);
    slots(e)[VEL_X] = 256;
    for (int i = 1; i <= 10; i++) {
        move_entity(e);
        ASSERT_TRUE(box_is_free(e));
        EXPECT_EQ(26 + i, slots(e)[X]);
        // From the third pixel on the corner is on the slope (its foot
        // column 32 holds only row 63).
        EXPECT_EQ(i < 3 ? 60 : 60 - (i - 2), slots(e)[Y]) << i;
    }
    // Without sliding the same walk stops at the slope's foot.
    TearDown();
    SetUp();
    make_map({"......", "......", "......", "../###", "######"});
    e = place_entity(26, 60, 3, 3, 3, 3, 0x8000);
    slots(e)[VEL_X] = 256;
    run_frames(e, 10);
    EXPECT_EQ(28, slots(e)[X]);
    EXPECT_EQ(60, slots(e)[Y]);
}

TEST_F(TileMover, SlidingUpAlongASlantedCeilingFollowsItsUnderside)
{
    // The upper-left half of tile (2, 1): its underside rises to the right
    // by a pixel a column. Moving up into it with its top-left corner, the
    // entity goes up and right alike until it is past the tile.
    make_map({"......", "..C...", "......", "......", "......"});
    int e = place_entity(38, 45, 3, 3, 3, 3, TILE_COLLISION_SLIDE_Y);
    slots(e)[VEL_Y] = -(2 << 8);
    bool slid = false;
    for (int i = 0; i < 40; i++) {
        const int x = slots(e)[X], y = slots(e)[Y];
        move_entity(e);
        ASSERT_TRUE(box_is_free(e)) << i;
        const int dx = slots(e)[X] - x, dy = slots(e)[Y] - y;
        ASSERT_EQ(-2, dy) << i;
        // Each pixel of the slide goes one up and one right.
        ASSERT_TRUE(dx >= 0 && dx <= 2) << i << ": " << dx;
        slid = slid || dx != 0;
    }
    EXPECT_TRUE(slid);
    EXPECT_GT(slots(e)[X] - 3, 47);  // the box's left edge is right of the tile
    EXPECT_LT(slots(e)[Y] + 3, 16);  // and its bottom edge above it
    // Without sliding it stops under the tile.
    e = place_entity(38, 45, 3, 3, 3, 3, 0x8000);
    slots(e)[VEL_Y] = -(2 << 8);
    for (int i = 0; i < 40; i++) move_entity(e);
    EXPECT_EQ(38, slots(e)[X]);
    EXPECT_EQ(29 + 3, slots(e)[Y]);  // column 35 is solid down to row 28
}

TEST_F(TileMover, CarryPullsTheOtherVelocityHalfwayTowardsTheSlide)
{
    struct Case {
        bool x_slide;
        int flags;
        int other_velocity;  // VEL_Y for the x slide, VEL_X for the y slide
        int expected;
    };
    // An x slide climbing a 45-degree floor by 4 pixels (moved y -4), and a
    // y slide down a 45-degree slope by 4 pixels (moved x +4).
    const int SLIDE_X = TILE_COLLISION_SLIDE_X, SLIDE_Y = TILE_COLLISION_SLIDE_Y;
    const int CARRY_X = TILE_COLLISION_CARRY_X, CARRY_Y = TILE_COLLISION_CARRY_Y;
    const Case cases[] = {
        {true, SLIDE_X | CARRY_Y, 0, -512},
        {true, SLIDE_X | CARRY_Y, 256, (256 - 1024) / 2},
        {true, SLIDE_X | CARRY_Y, -2048, -2048},  // already rising faster
        {true, SLIDE_X | CARRY_X, 0, 0},          // the other axis's carry
        {true, SLIDE_X, 0, 0},
        {false, SLIDE_Y | CARRY_X, 0, 512},
        {false, SLIDE_Y | CARRY_X, 2048, 2048},
        {false, SLIDE_Y | CARRY_Y, 0, 0},
        {false, SLIDE_Y, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.flags);
        SCOPED_TRACE(c.other_velocity);
        int e;
        if (c.x_slide) {
            make_map({"......", "......", "......", "../###", "######"});
            // The bottom-right corner (36, 58) sits just above the slope.
            e = place_entity(33, 55, 3, 3, 3, 3, c.flags);
            slots(e)[VEL_X] = 4 << 8;
            slots(e)[VEL_Y] = c.other_velocity;
        } else {
            make_map({"......", "......", "..\\...", "######"});
            // The bottom-left corner (36, 35) sits just above the slope; the
            // x axis, moved first, keeps its pixel.
            e = place_entity(39, 32, 3, 3, 3, 3, c.flags);
            slots(e)[VEL_Y] = 4 << 8;
            slots(e)[VEL_X] = c.other_velocity;
            slots(e)[FIXED_X] = 39 * 256 - c.other_velocity;
        }
        move_entity(e);
        EXPECT_EQ(c.x_slide ? 37 : 43, slots(e)[X]);
        EXPECT_EQ(c.x_slide ? c.expected : 4 << 8, slots(e)[VEL_Y]);
        if (!c.x_slide) {
            EXPECT_EQ(36, slots(e)[Y]);
            EXPECT_EQ(c.expected, slots(e)[VEL_X]);
        }
        TearDown();
        SetUp();
    }
}

TEST_F(TileMover, BounceScalesTheVelocityOfTheBlockedAxis)
{
    make_map(ROOM);
    for (int percent : {-50, 50}) {
        int e = place_entity(100, 40, 3, 3, 3, 3, TILE_COLLISION_BOUNCE);
        slots(e)[BOUNCE_X] = percent;
        slots(e)[VEL_X] = 300;
        int frames = 0;
        while (slots(e)[VEL_X] == 300 && frames < 60) {
            move_entity(e);
            frames++;
        }
        EXPECT_EQ(percent * 3, slots(e)[VEL_X]) << percent;
        EXPECT_EQ(108, slots(e)[X]);
    }
    // A ball dropped on the floor comes back up, lower each time.
    int e = place_entity(64, 20, 3, 3, 3, 3, TILE_COLLISION_BOUNCE);
    slots(e)[BOUNCE_Y] = -80;
    slots(e)[ACCEL_Y] = 32;
    int highest_after_bounce = 1000, bounces = 0;
    for (int i = 0; i < 300; i++) {
        int before = slots(e)[VEL_Y];
        move_entity(e);
        ASSERT_TRUE(box_is_free(e));
        if (before > 0 && slots(e)[VEL_Y] < 0) bounces++;
        if (bounces == 1 && slots(e)[Y] < highest_after_bounce) highest_after_bounce = slots(e)[Y];
    }
    EXPECT_GE(bounces, 2);
    EXPECT_GT(highest_after_bounce, 20);
    EXPECT_LT(highest_after_bounce, 60);
}

TEST_F(TileMover, AConveyorMovesAPixelAFrameUntilAWallStopsIt)
{
    make_map(ROOM);
    int e = place_entity(100, 40, 3, 3, 3, 3, 0x8000);
    slots(e)[CONVEYOR_X] = 256;
    for (int i = 1; i <= 8; i++) {
        move_entity(e);
        EXPECT_EQ(std::min(100 + i, 108), slots(e)[X]);
    }
    EXPECT_EQ(108 << 8, slots(e)[FIXED_X]);
}

TEST_F(TileMover, AMoveLongerThanATilePassesAWallUnlessItLooksAhead)
{
    // A one-tile wall at pixels 48..63; a box 16 pixels wide moves 40
    // pixels in a frame to a free target beyond it.
    make_map({"...#......", "...#......", "...#......"});
    for (bool look_ahead : {true, false}) {
        const int flags = flag_if(look_ahead, TILE_COLLISION_LOOK_AHEAD);
        int e = place_entity(24, 24, 8, 3, 7, 3, flags);
        slots(e)[VEL_X] = 40 << 8;
        move_entity(e);
        EXPECT_EQ(look_ahead ? 40 : 64, slots(e)[X]) << look_ahead;
        e = place_entity(90, 24, 8, 3, 7, 3, flags);
        slots(e)[VEL_X] = -(40 << 8);
        move_entity(e);
        EXPECT_EQ(look_ahead ? 72 : 50, slots(e)[X]) << look_ahead;
    }
    // A fall of 100 pixels in a frame onto a floor one tile thick, to a
    // target below the map.
    TearDown();
    SetUp();
    make_map({"......", "......", "......", "......", "......", "..#..."});
    for (bool look_ahead : {true, false}) {
        int e = place_entity(40, 10, 3, 3, 3, 3, flag_if(look_ahead, TILE_COLLISION_LOOK_AHEAD));
        slots(e)[VEL_Y] = 100 << 8;
        move_entity(e);
        EXPECT_EQ(look_ahead ? 76 : 110, slots(e)[Y]) << look_ahead;
    }
}

TEST_F(TileMover, ARestingEntityDropsThroughALedgeOnceItsFallSpeedPassesTheTile)
{
    // A ledge one tile high (rows 48..63) in the open; the entity stands on
    // it, its fall speed growing by a pixel a frame.
    make_map({"......", "......", "......", "..#...", "......", "......", "......", "......"});
    for (bool look_ahead : {false, true}) {
        SCOPED_TRACE(look_ahead);
        int e = place_entity(40, 44, 3, 3, 3, 3, flag_if(look_ahead, TILE_COLLISION_LOOK_AHEAD));
        slots(e)[ACCEL_Y] = 256;
        // Frame k moves by k pixels: up to 16 the target lies in the ledge.
        for (int k = 0; k <= 16; k++) {
            move_entity(e);
            ASSERT_EQ(44, slots(e)[Y]) << k;
        }
        move_entity(e);
        EXPECT_EQ(look_ahead ? 44 : 61, slots(e)[Y]);
        if (look_ahead) {
            for (int k = 0; k < 100; k++) move_entity(e);
            EXPECT_EQ(44, slots(e)[Y]);
            EXPECT_EQ(118 * 256, slots(e)[VEL_Y]);
        }
    }
}

TEST_F(TileMover, LookAheadChecksTheTileColumnsAShortMoveCrosses)
{
    // The right half of tile 2 is solid (pixels 40..47); a box whose right
    // edge is at 36 moves 12 pixels to a free target in tile 3.
    make_map({"......", "..r...", "......"});
    for (bool look_ahead : {true, false}) {
        int e = place_entity(33, 24, 3, 3, 3, 3, look_ahead ? TILE_COLLISION_LOOK_AHEAD : 0x8000);
        slots(e)[VEL_X] = 12 << 8;
        move_entity(e);
        EXPECT_EQ(look_ahead ? 36 : 45, slots(e)[X]) << look_ahead;
    }
}

TEST_F(TileMover, LookAheadWalksTheEdgesOwnTileAlsoOnTheMapsFirstAndLastPixel)
{
    // The leading edge stands inside a full tile on the map's last pixel
    // (or on pixel 0) and moves off the map, with embedded probes ignored.
    // A move into the next tile walks the edge's own tile, finds it
    // embedded and is clipped (and bounces) instead of free; a longer move
    // walks only the tiles between, all off the map, and is free. Pixels off
    // the map are empty, so the same map with one more empty tile beyond
    // the edge gives the same result.
    struct Case {
        const char *name;
        std::vector<std::string> map;
        int x, y;  // the box (3 pixels each side) is centred here
        int axis, d;
        bool clipped;
    };
    const int FLAGS = TILE_COLLISION_LOOK_AHEAD | TILE_COLLISION_IGNORE_EMBEDDED | TILE_COLLISION_BOUNCE;
    const Case cases[] = {
        {"right, last pixel", {"..#", "..#", "..#"}, 44, 24, 0, 5, true},
        {"right, one more tile", {"..#.", "..#.", "..#."}, 44, 24, 0, 5, true},
        {"right, last pixel, two tiles on", {"..#", "..#", "..#"}, 44, 24, 0, 20, false},
        {"right, one more tile, two tiles on", {"..#.", "..#.", "..#."}, 44, 24, 0, 20, false},
        {"left, pixel 0", {"#..", "#..", "#.."}, 3, 24, 0, -5, true},
        {"left, one more tile", {".#..", ".#..", ".#.."}, 19, 24, 0, -5, true},
        {"left, pixel 0, two tiles on", {"#..", "#..", "#.."}, 3, 24, 0, -20, false},
        {"down, last pixel", {"...", "...", "###"}, 24, 44, 1, 5, true},
        {"down, one more tile", {"...", "...", "###", "..."}, 24, 44, 1, 5, true},
        {"down, last pixel, two tiles on", {"...", "...", "###"}, 24, 44, 1, 20, false},
        {"up, pixel 0", {"###", "...", "..."}, 24, 3, 1, -5, true},
        {"up, one more tile", {"...", "###", "...", "..."}, 24, 19, 1, -5, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        make_map(c.map);
        int e = place_entity(c.x, c.y, 3, 3, 3, 3, FLAGS);
        int corner = -1, free = -1;
        int a = c.axis == 0 ? clip_move_x(e, c.d, &corner, false, true, true, &free)
                            : clip_move_y(e, c.d, &corner, false, true, true, &free);
        EXPECT_EQ(c.d, a);
        EXPECT_EQ(c.clipped ? 0 : 1, free);
        EXPECT_EQ(0, corner);
        if (c.axis == 0) {
            slots(e)[BOUNCE_X] = -50;
            slots(e)[VEL_X] = c.d * 256;
            move_entity(e);
            EXPECT_EQ(c.clipped ? -c.d * 128 : c.d * 256, slots(e)[VEL_X]);
            EXPECT_EQ(c.x + c.d, slots(e)[X]);
        }
        TearDown();
        SetUp();
    }
}

TEST_F(TileMover, ATallBoxFindsABlockBesideItsMiddleOnlyWhenItProbesEveryRow)
{
    // A single block at rows 16..31 beside a box 70 pixels tall whose
    // corners and middle lie in rows 0, 4 and 3.
    make_map({"......", "...#..", "......", "......", "......", "......"});
    for (bool every_row : {true, false}) {
        int e = place_entity(40, 60, 3, 58, 3, 12, flag_if(every_row, TILE_COLLISION_PROBE_EVERY_ROW));
        slots(e)[VEL_X] = 1024;
        for (int i = 0; i < 10; i++) move_entity(e);
        EXPECT_EQ(every_row ? 44 : 80, slots(e)[X]) << every_row;
    }
    // The same on y: a wide box moving up under a block (columns 32..47)
    // that its corners (12, 80) and middle (70) miss.
    TearDown();
    SetUp();
    make_map({"......", "......", "..#...", "......", "......", "......"});
    for (bool every_row : {true, false}) {
        int e = place_entity(70, 70, 58, 3, 10, 3, flag_if(every_row, TILE_COLLISION_PROBE_EVERY_ROW));
        slots(e)[VEL_Y] = -1024;
        for (int i = 0; i < 10; i++) move_entity(e);
        EXPECT_EQ(every_row ? 51 : 30, slots(e)[Y]) << every_row;
    }
}

TEST_F(TileMover, StopYAfterXHoldsTheVerticalMoveOfAClippedFrame)
{
    make_map(ROOM);
    int e = place_entity(106, 40, 3, 3, 5, 3, TILE_COLLISION_STOP_Y_AFTER_X);
    slots(e)[VEL_X] = 512;
    slots(e)[VEL_Y] = 512;
    move_entity(e);
    EXPECT_EQ(40, slots(e)[Y]);
    EXPECT_EQ(40 << 8, slots(e)[FIXED_Y]);
}

TEST_F(TileMover, MovesOutsideTheMapOrWithoutOneAreFreeAndEnd)
{
    make_map(ROOM);
    // Far outside, with huge velocities and the look-ahead: no probe reads
    // outside a plane and the frame ends.
    int e = place_entity(-5000, 300000, 3, 3, 3, 3, TILE_COLLISION_LOOK_AHEAD | TILE_COLLISION_SLIDE_X);
    slots(e)[FIXED_SHIFT] = 0;
    slots(e)[FIXED_X] = -5000;
    slots(e)[FIXED_Y] = 300000;
    slots(e)[VEL_X] = 1 << 30;
    slots(e)[VEL_Y] = -(1 << 29);
    move_entity(e);
    EXPECT_EQ(-5000 + (1 << 30), slots(e)[X]);
    // Entering the map from far outside at speed, into the room's wall.
    e = place_entity(-100000, 40, 3, 3, 3, 3, TILE_COLLISION_LOOK_AHEAD);
    slots(e)[VEL_X] = 100100 << 8;
    move_entity(e);
    EXPECT_EQ(-4, slots(e)[X]);
    // Huge box extents: every probe stays inside the plane.
    e = place_entity(64, 40, 1 << 30, 1 << 30, 1 << 30, 1 << 30,
                     TILE_COLLISION_SLIDE_X | TILE_COLLISION_SLIDE_Y | TILE_COLLISION_PROBE_EVERY_ROW |
                         TILE_COLLISION_LOOK_AHEAD);
    slots(e)[VEL_X] = 512;
    slots(e)[VEL_Y] = 512;
    move_entity(e);
    // No map selected: everything is free.
    select_collision_tilemap(-1);
    e = place_entity(64, 40, 3, 3, 3, 3, TILE_COLLISION_SLIDE_X);
    slots(e)[VEL_X] = 100 << 8;
    move_entity(e);
    EXPECT_EQ(164, slots(e)[X]);
}

TEST_F(TileMover, TheMaskAndTheSidesDecideWhatBlocks)
{
    // A ghost block stops only mask 2; a ledge stops only downward moves.
    make_map({"......", "..g...", "......", "..-...", "......"});
    int e = place_entity(20, 24, 3, 3, 3, 3, 0x8000);
    slots(e)[VEL_X] = 1024;
    run_frames(e, 10);
    EXPECT_GT(slots(e)[X], 48);
    e = place_entity(20, 24, 3, 3, 3, 3, 0x8000);
    slots(e)[TILE_MASK] = 2;
    slots(e)[VEL_X] = 1024;
    run_frames(e, 10);
    EXPECT_EQ(28, slots(e)[X]);
    // Falling onto the ledge (rows 48..55) stops; rising through it does not.
    e = place_entity(40, 30, 3, 3, 3, 3, 0x8000);
    slots(e)[VEL_Y] = 512;
    run_frames(e, 20);
    EXPECT_EQ(44, slots(e)[Y]);
    e = place_entity(40, 70, 3, 3, 3, 3, 0x8000);
    slots(e)[VEL_Y] = -512;
    for (int i = 0; i < 20; i++) move_entity(e);
    EXPECT_LT(slots(e)[Y], 40);
}

TEST_F(TileMover, TileMoveOffHoldsTheEntity)
{
    make_map(ROOM);
    int e = place_entity(64, 40, 3, 3, 3, 3, 0x8000);
    slots(e)[TILE_MOVE_OFF] = 1;
    slots(e)[VEL_X] = 512;
    move_entity(e);
    EXPECT_EQ(64, slots(e)[X]);
}

}  // namespace

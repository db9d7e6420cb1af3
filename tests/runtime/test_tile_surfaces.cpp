// The surface direction of a pixel and the swept test of a point entity's
// next move, on small hand-made maps.
#include <gtest/gtest.h>

#include <string>

#include "runtime/tile_surfaces.h"
#include "tests/runtime/tile_fixture.h"

namespace {

using TileSurfaces = TileMapTest;

TEST_F(TileSurfaces, BorderPixelsFaceTheirCornerOrEdgeAndInsidePixelsTheirShape)
{
    // Cell i of the row holds block shape i.
    make_map({std::string(BLOCK_SHAPE_COUNT, '.')});
    for (int shape = 0; shape < BLOCK_SHAPE_COUNT; shape++) stamp_tile_collision(0, shape, 0, shape, 0, shape);
    const int expected[BLOCK_SHAPE_COUNT] = {0,  0, 10, 6, 14, 2, 9,  9, 7, 7,  15, 15, 1, 1, 11, 11, 13,
                                             13, 5, 5,  3, 3,  4, 12, 8, 0, 14, 2,  10, 6, 6, 10, 2,  14};
    for (int shape = 0; shape < BLOCK_SHAPE_COUNT; shape++)
        EXPECT_EQ(expected[shape], get_surface_direction(0, shape * 16 + 5, 9)) << shape;
    struct Case {
        int x, y, direction;
    };
    const Case border[] = {
        {16, 0, 14}, {16, 15, 10}, {31, 0, 2}, {31, 15, 6},  // the corners of cell 1
        {16, 7, 12}, {31, 7, 4},   {20, 0, 0}, {20, 15, 8},  // its edges
    };
    for (const Case &c : border) EXPECT_EQ(c.direction, get_surface_direction(0, c.x, c.y)) << c.x << ", " << c.y;
    EXPECT_EQ(-1, get_surface_direction(0, -1, 5));
    EXPECT_EQ(-1, get_surface_direction(1, 5, 5));
    // Direction i is i times 22.5 degrees clockwise from up.
    EXPECT_FLOAT_EQ(0.0f, shape_tables.surface_sine[0]);
    EXPECT_FLOAT_EQ(1.0f, shape_tables.surface_cosine[0]);
    EXPECT_FLOAT_EQ(1.0f, shape_tables.surface_sine[4]);
    EXPECT_NEAR(0.70710678f, shape_tables.surface_sine[2], 1e-6f);
    EXPECT_NEAR(-1.0f, shape_tables.surface_cosine[8], 1e-6f);
    EXPECT_NEAR(-0.38268343f, shape_tables.surface_sine[15], 1e-6f);
}

TEST_F(TileSurfaces, ASweptPointFindsTheFirstSolidPixelOfItsMove)
{
    // A full tile at columns 48..63, a one-way ledge (stops only downward
    // moves) at columns 16..31 of row 1.
    make_map({"...#..", ".-....", "......"});
    int e = place_entity(20, 8, 0, 0, 0, 0, 0);
    slots(e)[COLLISION_SHAPE] = COLLISION_SHAPE_POINT;
    slots(e)[VEL_X] = 40 << 8;
    SweptPoint hit = {-7, -7, -7, -7.0f};
    // 40 pixels to (60, 8): halving from 20 pixels down to one.
    ASSERT_EQ(1, test_swept_point(e, &hit));
    EXPECT_EQ(48, hit.x);
    EXPECT_EQ(8, hit.y);
    EXPECT_EQ(12, hit.direction);  // the left edge of its cell
    EXPECT_FLOAT_EQ(0.703125f, hit.fraction);

    // Down into the ledge it stops; sideways into it the ledge lets it pass.
    slots(e)[VEL_X] = 0;
    slots(e)[VEL_Y] = 12 << 8;
    ASSERT_EQ(1, test_swept_point(e, &hit));
    EXPECT_EQ(20, hit.x);
    EXPECT_EQ(16, hit.y);
    EXPECT_EQ(0, hit.direction);
    auto put = [&](int x, int y, int vel_x, int shape) {
        e = place_entity(x, y, 0, 0, 0, 0, 0);
        slots(e)[COLLISION_SHAPE] = shape;
        slots(e)[VEL_X] = vel_x << 8;
    };
    hit = {-7, -7, -7, -7.0f};
    put(5, 20, 15, COLLISION_SHAPE_POINT);
    EXPECT_EQ(0, test_swept_point(e, &hit));
    EXPECT_EQ(-7, hit.x);
    // A free end, or an entity that is not a point: no test.
    put(5, 20, 5, COLLISION_SHAPE_POINT);
    EXPECT_EQ(0, test_swept_point(e, &hit));
    put(40, 8, 15, COLLISION_SHAPE_CIRCLE);
    EXPECT_EQ(0, test_swept_point(e, &hit));
}

TEST_F(TileSurfaces, ASweptPointInsideSolidFindsWhereTheSidesChange)
{
    // A full tile, then the ledge: both solid in their top rows, with
    // different sides.
    make_map({"#-#", "..."});
    int e = place_entity(4, 4, 0, 0, 0, 0, 0);
    slots(e)[COLLISION_SHAPE] = COLLISION_SHAPE_POINT;
    slots(e)[VEL_X] = 20 << 8;
    SweptPoint hit;
    ASSERT_EQ(2, test_swept_point(e, &hit));
    EXPECT_EQ(16, hit.x);
    EXPECT_EQ(4, hit.y);
    EXPECT_EQ(12, hit.direction);
    // Two cells of the same sides: nothing to find.
    slots(e)[VEL_X] = 8 << 8;
    EXPECT_EQ(0, test_swept_point(e, &hit));
}

}  // namespace

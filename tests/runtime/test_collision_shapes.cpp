// The shape tests of entity collision, pair by pair, at positions where the
// shapes overlap, just touch and are just apart.
#include <gtest/gtest.h>

#include <cstring>

#include "core/maths.h"
#include "runtime/collision_shapes.h"
#include "runtime/entities.h"

namespace {

struct Shape {
    int kind;      // COLLISION_SHAPE
    int rotation;  // 1/100 degree, turned boxes only
};

const Shape POINT = {COLLISION_SHAPE_POINT, 0};
const Shape CIRCLE = {COLLISION_SHAPE_CIRCLE, 0};
const Shape BOX = {COLLISION_SHAPE_BOX, 0};
const Shape TURNED_0 = {COLLISION_SHAPE_ROTATED_BOX, 0};
const Shape TURNED_45 = {COLLISION_SHAPE_ROTATED_BOX, 4500};

// Every shape reaches 10 pixels from its centre along x: the circle's
// radius, the box's extents, the turned box's extents at 0 degrees. At 45
// degrees the turned box is a diamond whose corners lie 14 pixels out.
void make_shape(int32_t *s, Shape shape, int x, int y)
{
    std::memset(s, 0, sizeof(int32_t) * ENTITY_SLOT_COUNT);
    s[COLLISION_SHAPE] = shape.kind;
    s[X] = x;
    s[Y] = y;
    s[RADIUS] = 10;
    s[BOX_LEFT] = s[BOX_TOP] = s[BOX_RIGHT] = s[BOX_BOTTOM] = 10;
    s[ROTATION] = shape.rotation;
}

bool touch(Shape tester, int tx, int ty, Shape other, int ox, int oy)
{
    int32_t t[ENTITY_SLOT_COUNT], o[ENTITY_SLOT_COUNT];
    make_shape(t, tester, tx, ty);
    make_shape(o, other, ox, oy);
    RotatedBox box = {};
    if (tester.kind == COLLISION_SHAPE_ROTATED_BOX) entity_rotated_box(t, box);
    return entity_shapes_touch(t, box, o);
}

struct PairCase {
    const char *name;
    Shape tester, other;
    int boundary;          // the other's x (tester at 0) where the two just meet
    bool touching_counts;  // whether meeting exactly is a hit
};

// Circles exclude their boundary; boxes and the edges of turned boxes
// include theirs.
const PairCase PAIRS[] = {
    {"point-circle", POINT, CIRCLE, 10, false},
    {"point-box", POINT, BOX, 10, true},
    {"point-turned0", POINT, TURNED_0, 10, true},
    {"point-turned45", POINT, TURNED_45, 14, true},
    {"circle-point", CIRCLE, POINT, 10, false},
    {"circle-circle", CIRCLE, CIRCLE, 20, false},
    {"circle-box", CIRCLE, BOX, 20, true},
    {"circle-turned0", CIRCLE, TURNED_0, 20, true},
    {"circle-turned45", CIRCLE, TURNED_45, 24, false},  // a corner: inside strictly
    {"box-point", BOX, POINT, 10, true},
    {"box-circle", BOX, CIRCLE, 20, true},
    {"box-box", BOX, BOX, 20, true},
    {"box-turned0", BOX, TURNED_0, 20, true},
    {"box-turned45", BOX, TURNED_45, 24, true},
    {"turned0-point", TURNED_0, POINT, 10, true},
    {"turned45-point", TURNED_45, POINT, 14, true},
    {"turned0-circle", TURNED_0, CIRCLE, 20, true},
    {"turned45-circle", TURNED_45, CIRCLE, 24, false},
    {"turned0-box", TURNED_0, BOX, 20, true},
    {"turned45-box", TURNED_45, BOX, 24, true},
    {"turned0-turned0", TURNED_0, TURNED_0, 20, true},
    {"turned45-turned45", TURNED_45, TURNED_45, 28, true},
    {"turned0-turned45", TURNED_0, TURNED_45, 24, true},
};

TEST(CollisionShapes, EveryPairOverlapsTouchesAndIsApartWhereItShould)
{
    for (const PairCase &c : PAIRS) {
        for (int sign : {1, -1}) {
            // Overlapping by two pixels, meeting exactly, one pixel apart:
            // along x both ways, and along y (every shape here is symmetric).
            int d = c.boundary * sign, step = sign;
            EXPECT_TRUE(touch(c.tester, 0, 0, c.other, d - 2 * step, 0)) << c.name << " overlapping, x " << sign;
            EXPECT_EQ(touch(c.tester, 0, 0, c.other, d, 0), c.touching_counts) << c.name << " touching, x " << sign;
            EXPECT_FALSE(touch(c.tester, 0, 0, c.other, d + step, 0)) << c.name << " apart, x " << sign;
            EXPECT_TRUE(touch(c.tester, 0, 0, c.other, 0, d - 2 * step)) << c.name << " overlapping, y " << sign;
            EXPECT_EQ(touch(c.tester, 0, 0, c.other, 0, d), c.touching_counts) << c.name << " touching, y " << sign;
            EXPECT_FALSE(touch(c.tester, 0, 0, c.other, 0, d + step)) << c.name << " apart, y " << sign;
        }
    }
    EXPECT_FALSE(touch(POINT, 0, 0, POINT, 0, 0)) << "a point tester never meets a point";
    Shape none = {0, 0};
    EXPECT_FALSE(touch(BOX, 0, 0, none, 0, 0));
    EXPECT_FALSE(touch(none, 0, 0, BOX, 0, 0));
}

TEST(CollisionShapes, CircleTestsExcludeTheirBoundaryAndBoxEdgesIncludeTheirs)
{
    EXPECT_FALSE(point_in_circle(0, 0, 5, 3, 4));  // exactly 5 away
    EXPECT_TRUE(point_in_circle(0, 0, 5, 3, 3));
    EXPECT_FALSE(circles_overlap(0, 0, 3, 6, 8, 7));  // 10 apart, radii sum 10
    EXPECT_TRUE(circles_overlap(0, 0, 3, 6, 8, 8));
    // Centre R above the top edge, within the box across: touching.
    EXPECT_TRUE(box_overlaps_circle(0, 10, 20, 30, 5, 4, 6));
    EXPECT_FALSE(box_overlaps_circle(0, 10, 20, 30, 5, 3, 6));
    // Exactly R from a corner diagonally (3, 4, 5): not touching.
    EXPECT_FALSE(box_overlaps_circle(0, 0, 10, 10, 13, 14, 5));
    EXPECT_TRUE(box_overlaps_circle(0, 0, 10, 10, 13, 13, 5));
    // Positions and radii far apart in 32 bits: the squares do not overflow.
    EXPECT_FALSE(circles_overlap(-2000000000, 0, 1, 2000000000, 0, 1));
    EXPECT_TRUE(circles_overlap(-2000000000, 0, 2000000000, 2000000000, 0, 2000000001));
    EXPECT_FALSE(point_in_circle(2000000000, 2000000000, 46341, -2000000000, -2000000000));
}

TEST(CollisionShapes, TurnedBoxAtZeroIsTheAxisBoxEdgesIncluded)
{
    RotatedBox box;
    init_rotated_box(box, 100, 50, 10, 5, 20, 15, 0.0f);
    turn_rotated_box(box);
    const int xs[4] = {90, 120, 120, 90}, ys[4] = {45, 45, 65, 65};
    for (int i = 0; i < 4; i++) {
        EXPECT_EQ(box.corner_x[i], xs[i]) << i;
        EXPECT_EQ(box.corner_y[i], ys[i]) << i;
    }
    for (int x = 88; x <= 122; x++)
        for (int y = 43; y <= 67; y++)
            EXPECT_EQ(point_in_rotated_box(box, x, y), point_in_box(90, 45, 120, 65, x, y)) << x << "," << y;
    int l, t, r, b;
    rotated_box_bounds(box, l, t, r, b);
    EXPECT_EQ(l, 90);
    EXPECT_EQ(t, 45);
    EXPECT_EQ(r, 120);
    EXPECT_EQ(b, 65);
}

TEST(CollisionShapes, QuarterTurnMakesAWideBoxTall)
{
    // 30 wide and 6 high, turned by 90 degrees about (100, 100).
    int32_t s[ENTITY_SLOT_COUNT] = {};
    s[X] = s[Y] = 100;
    s[BOX_LEFT] = s[BOX_RIGHT] = 15;
    s[BOX_TOP] = s[BOX_BOTTOM] = 3;
    s[ROTATION] = 9000;
    RotatedBox box;
    entity_rotated_box(s, box);
    int l, t, r, b;
    rotated_box_bounds(box, l, t, r, b);
    EXPECT_NEAR(l, 97, 1);
    EXPECT_NEAR(r, 103, 1);
    EXPECT_NEAR(t, 85, 1);
    EXPECT_NEAR(b, 115, 1);
    EXPECT_TRUE(point_in_rotated_box(box, 100, 112));
    EXPECT_FALSE(point_in_rotated_box(box, 112, 100));
    EXPECT_TRUE(rotated_box_overlaps_box(box, 90, 113, 99, 120));
    EXPECT_FALSE(rotated_box_overlaps_box(box, 105, 95, 120, 105));
    EXPECT_TRUE(rotated_box_overlaps_circle(box, 100, 120, 6));
    EXPECT_FALSE(rotated_box_overlaps_circle(box, 110, 100, 6));
}

TEST(CollisionShapes, CrossedBoxesOverlapThroughTheirDiagonals)
{
    // A plus sign: neither box has a corner inside the other.
    RotatedBox wide, tall;
    init_rotated_box(wide, 0, 0, 30, 4, 30, 4, 0.0f);
    turn_rotated_box(wide);
    init_rotated_box(tall, 0, 0, 4, 30, 4, 30, 0.0f);
    turn_rotated_box(tall);
    for (int i = 0; i < 4; i++) {
        EXPECT_FALSE(point_in_rotated_box(tall, wide.corner_x[i], wide.corner_y[i]));
        EXPECT_FALSE(point_in_rotated_box(wide, tall.corner_x[i], tall.corner_y[i]));
    }
    EXPECT_TRUE(rotated_boxes_overlap(wide, tall));
    EXPECT_TRUE(rotated_box_overlaps_box(wide, -4, -30, 4, 30));
    // Bounds that overlap while the diamonds do not: both turned by 45
    // degrees, side by side diagonally.
    RotatedBox a, b;
    init_rotated_box(a, 0, 0, 10, 10, 10, 10, 0.78539816f);
    turn_rotated_box(a);
    init_rotated_box(b, 22, 22, 10, 10, 10, 10, 0.78539816f);
    turn_rotated_box(b);
    EXPECT_TRUE(rotated_bounds_overlap(a, b));
    EXPECT_FALSE(rotated_boxes_overlap(a, b));
}

}  // namespace

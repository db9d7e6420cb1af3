/*
 * Checks the number helpers against values worked out by hand, mostly at the places where they
 * could go wrong: range ends, ties, zero sizes and the limits of int. The random generator keeps
 * its state between calls, so a test that expects exact values seeds it first. The angle and
 * scaled interpolation checks create the trig tables before they call anything. Many helpers
 * answer through reference arguments, and the tests reuse those variables from call to call, so
 * the order of the checks matters.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>

#include "core/maths.h"
#include "core/trig.h"

namespace {

// The values follow state = state * 214013 + 2531011, returning bits 16 to 30. From seed 1 the
// state becomes 2745024, and shifted right by 16 that is 41.
TEST(Random, GeneratorFollowsTheOriginalPlatformsSequence)
{
    seed_random(1);
    const int expected[] = {41, 18467, 6334, 26500, 19169, 15724, 11478, 29358};
    for (int v : expected) EXPECT_EQ(v, next_random_number());
    seed_random(1);
    EXPECT_EQ(41, next_random_number());  // seeding restarts it
}

TEST(Random, RangesIncludeTheLowEndAndNeverTheHigh)
{
    // Equal ends leave nothing to choose from, and the end itself comes back.
    EXPECT_EQ(5, random_in_range(5, 5));
    seed_random(7);
    bool low_seen = false;
    for (int i = 0; i < 2000; i++) {
        // The ends may come in either order; both calls draw from 0 to 9.
        int a = random_in_range(0, 10), b = random_in_range(10, 0);
        EXPECT_TRUE(a >= 0 && a < 10);
        EXPECT_TRUE(b >= 0 && b < 10);
        low_seen = low_seen || a == 0;
    }
    EXPECT_TRUE(low_seen);
    // Wider than the generator: reached by widening, never out of range or
    // overflowing at the 32-bit ends.
    for (int i = 0; i < 200; i++) {
        int v = random_in_range(INT_MIN, INT_MAX);
        EXPECT_LT(v, INT_MAX);
        int w = random_in_range(-5, 1000000);
        EXPECT_TRUE(w >= -5 && w < 1000000);
    }
    // The first value after seed 1: (41 + 1) mod 10.
    seed_random(1);
    EXPECT_EQ(2, random_in_range(0, 10));
}

TEST(Ranges, ModuloWrapsAndMultiples)
{
    EXPECT_EQ(4, positive_modulo(-1, 5));
    // A modulus of zero or less gives 0 instead of a division.
    EXPECT_EQ(0, positive_modulo(7, 0));
    EXPECT_EQ(0, positive_modulo(7, -3));
    EXPECT_EQ(2, positive_modulo(INT_MIN, 5));  // -2147483648 = -429496730 * 5 + 2
    // The high end is outside the range, so the span here is 10: 2 moves up to 12, -1 to 19, and
    // 20 itself goes back to 10.
    EXPECT_EQ(12, wrap_into_range(2, 10, 20));
    EXPECT_EQ(19, wrap_into_range(-1, 10, 20));
    EXPECT_EQ(10, wrap_into_range(20, 10, 20));
    EXPECT_EQ(0, nearest_multiple(64, 128));  // tie goes toward zero
    EXPECT_EQ(128, nearest_multiple(65, 128));
    EXPECT_EQ(0, nearest_multiple(-64, 128));
    EXPECT_EQ(-128, nearest_multiple(-65, 128));
    EXPECT_EQ(7, nearest_multiple(7, 0));
    // Only the low five bits of the index count: 32 acts as 0, and -1 as 31, the sign bit.
    EXPECT_EQ(1, bit_of(32));
    EXPECT_EQ((int)0x80000000u, bit_of(-1));
    EXPECT_EQ(3, clamp_int(9, 0, 3));
    EXPECT_EQ(INT_MIN, abs_int(INT_MIN));  // wraps as the machine does
}

TEST(HitTests, EdgesAndCornersCount)
{
    // The rectangle is a corner with width and height, and its far edge counts: x = 10 is inside,
    // 11 is not.
    EXPECT_TRUE(point_in_rect(0, 0, 10, 10, 10, 10));
    EXPECT_FALSE(point_in_rect(0, 0, 10, 10, 11, 10));
    EXPECT_TRUE(point_in_rect(INT_MAX - 1, 0, 10, 10, INT_MAX, 5));  // no wrap of x + width
    EXPECT_TRUE(point_in_box(0, 0, 5, 5, 0, 5));
    EXPECT_TRUE(boxes_overlap(0, 0, 10, 10, 10, 0, 20, 10));  // sharing an edge
    EXPECT_FALSE(boxes_overlap(0, 0, 10, 10, 11, 0, 20, 10));
    EXPECT_TRUE(segments_cross(0, 0, 10, 10, 0, 10, 10, 0));
    EXPECT_FALSE(segments_cross(0, 0, 10, 0, 0, 5, 10, 5));   // parallel
    EXPECT_FALSE(segments_cross(0, 0, 10, 0, 20, 0, 30, 0));  // collinear
    EXPECT_FALSE(segments_cross(0, 0, 10, 10, 0, 10, 4, 6));  // stops short
    EXPECT_TRUE(segments_cross(0, 0, 10, 0, 5, 0, 5, 5));     // an end on the line
    EXPECT_EQ(5, distance_int(0, 0, 3, 4));
    // Both start at 9, a value no check expects, so a call that failed to write them would show.
    int side = 9;
    float t = 9;
    // The nearest point is (5, 0), halfway along, so t is 0.5 and side is 0 for a point beside the
    // segment.
    EXPECT_FLOAT_EQ(5.0f, point_segment_distance(0, 0, 10, 0, 5, 5, side, t));
    EXPECT_EQ(0, side);
    EXPECT_FLOAT_EQ(0.5f, t);
    // The point lies past the second end, so the distance is taken to (10, 0): 3 across and 4 down
    // give 5, and side is 1.
    EXPECT_FLOAT_EQ(5.0f, point_segment_distance(0, 0, 10, 0, 13, 4, side, t));
    EXPECT_EQ(1, side);
    EXPECT_FLOAT_EQ(5.0f, point_segment_distance(2, 2, 2, 2, 5, 6, side, t));  // no length
    EXPECT_EQ(-1, side);
}

TEST(Directions, SplitsAndSteps)
{
    // Index 0 is up, 1 right, 2 down and 3 left, with y growing downwards, and the bit is 1
    // shifted by the index. Exact diagonals need a fixed answer: (1, 1) counts as down and (1, -1)
    // as up, while both leftward ones, and no movement at all, count as left.
    struct {
        int dx, dy, bit, index;
    } cases[] = {{1, 1, 4, 2}, {-1, -1, 8, 3}, {1, -1, 1, 0}, {-1, 1, 8, 3}, {0, 0, 8, 3}, {5, 0, 2, 1}, {0, -5, 1, 0}};
    for (const auto &c : cases) {
        EXPECT_EQ(c.bit, direction_bit_between(10, 10, 10 + c.dx, 10 + c.dy)) << c.dx << "," << c.dy;
        EXPECT_EQ(c.index, direction_index_between(10, 10, 10 + c.dx, 10 + c.dy));
    }
    int dx = 7, dy = 7;
    direction4_offset_by_bit(3, dx, dy);  // not a single direction
    EXPECT_EQ(7, dx);
    direction4_offset(40, dx, dy);  // no such index: nothing, and no undefined shift
    EXPECT_EQ(7, dx);
    direction8_offset_by_bit(128, dx, dy);
    EXPECT_EQ(-1, dx);
    EXPECT_EQ(-1, dy);
    // The mask 0x5 holds bits 0 and 2, so direction 1 is refused and direction 2 passes and writes
    // its step.
    EXPECT_FALSE(test_direction4(0x5, 1, dx, dy));
    EXPECT_TRUE(test_direction4(0x5, 2, dx, dy));
    EXPECT_EQ(0, dx);
    EXPECT_EQ(1, dy);
    // From the corner cell of a 4 by 4 grid, a step left would leave it, while a step right stays
    // inside.
    EXPECT_FALSE(step_direction4_in_bounds(3, 0, 0, 4, 4, dx, dy));
    EXPECT_TRUE(step_direction4_in_bounds(1, 0, 0, 4, 4, dx, dy));
}

TEST(Interpolation, ScaledEndsAndTurning)
{
    // Sets 10000 as the scale that stands for 1.0 and 36000 as a full circle, which the numbers
    // below rely on.
    create_trig_tables(10000, 36000);
    EXPECT_EQ(-40, interpolate_scaled(-40, 260, 0));
    EXPECT_EQ(260, interpolate_scaled(-40, 260, 10000));
    EXPECT_EQ(110, interpolate_scaled(-40, 260, 5000));
    EXPECT_EQ(2500, inverse_interpolate_scaled(0, 200, 50));
    EXPECT_EQ(0, inverse_interpolate_scaled(7, 7, 7));  // no span: no division by zero
    // The short way from 35900 to 100 is 200 forward through the full circle, so one step of 50
    // adds to the angle.
    EXPECT_EQ(35950, turn_angle_towards(35900, 100, 50));
    // An exact half turn goes forward. One unit more makes backward shorter, and the result stays
    // at -50 without being wrapped into the circle.
    EXPECT_EQ(50, turn_angle_towards(0, 18000, 50));
    EXPECT_EQ(-50, turn_angle_towards(0, 18001, 50));
    EXPECT_EQ(100, turn_angle_towards(70, 100, 50));  // closer than a step
    EXPECT_FLOAT_EQ(1.0f, catmull_rom(0, 1, 2, 3, 0));
    EXPECT_FLOAT_EQ(2.0f, catmull_rom(0, 1, 2, 3, 1));
    EXPECT_FLOAT_EQ(1.5f, bezier_point(0, 1, 2, 3, 0.5f));
}

TEST(Colours, ConversionsTruncate)
{
    int r, g, b;
    // Hue 30 is halfway from red to yellow, so green is 127.5, cut to 127.
    hsv_to_rgb(30, 255, 255, r, g, b);
    EXPECT_EQ(255, r);
    EXPECT_EQ(127, g);
    EXPECT_EQ(0, b);
    // Hue 360 is not wrapped round to red; it gives black.
    hsv_to_rgb(360, 255, 255, r, g, b);
    EXPECT_EQ(0, r + g + b);
    hsv_to_rgb(100, 0, 77, r, g, b);
    EXPECT_EQ(77, g);
    hsl_to_rgb(0, 256, 128, r, g, b);  // full red at half lightness
    EXPECT_EQ(255, r);
    EXPECT_EQ(0, g);
    EXPECT_EQ(0, b);
    // Without saturation the result is grey: 128 / 256 of 255 is 127.5, cut to 127.
    hsl_to_rgb(0, 0, 128, r, g, b);
    EXPECT_EQ(127, r);
    int h, s, v;
    rgb_to_hsv(50, 50, 50, h, s, v);
    // A grey has no hue, which is reported as -1.
    EXPECT_EQ(-1, h);
}

TEST(Triples, AppendGrowsTheQueue)
{
    IntTriple *queue = nullptr;
    // The first argument is the number of triples already held. The array may move as it grows, so
    // the returned pointer must replace the old one.
    for (int i = 0; i < 100; i++) queue = append_triple(i, queue, i, -i, 2 * i);
    ASSERT_NE(nullptr, queue);
    EXPECT_EQ(0, queue[0].first);
    EXPECT_EQ(-99, queue[99].second);
    EXPECT_EQ(198, queue[99].third);
    free(queue);
}

}  // namespace

/*
 * Checks the table-based trigonometry in whole numbers: sines and cosines are scaled by 10000, and
 * a turn has 36000 steps, so 9000 is a right angle. The fixture creates the tables before each of
 * its tests; the last test frees them to check that lookups rebuild them.
 */
#include <gtest/gtest.h>

#include <climits>

#include "core/trig.h"

namespace {

class Trig : public ::testing::Test {
protected:
    void SetUp() override { create_trig_tables(10000, 36000); }
};

struct AngleCase {
    int angle;
    int sin;
    int cos;
};

// The values of the accumulated single-precision angle, not exact sines.
TEST_F(Trig, TableValuesAtTheQuarterTurns)
{
    const AngleCase cases[] = {
        {0, 0, 10000},
        {9000, 9999, 0},
        {18000, 1, -9999},
        {36000, 0, 10000},
    };
    for (const AngleCase &c : cases) {
        EXPECT_EQ(c.sin, table_sin(c.angle)) << c.angle;
        EXPECT_EQ(c.cos, table_cos(c.angle)) << c.angle;
    }
    // -9000 plus one turn is 27000, so both read the same entry.
    EXPECT_EQ(table_sin(27000), table_sin(-9000));
    EXPECT_LT(table_sin(27000), -9990);
}

TEST_F(Trig, AnglesOfAnySizeWrapIntoOneTurn)
{
    EXPECT_EQ(0, wrap_angle(36000));
    EXPECT_EQ(27000, wrap_angle(-9000));
    EXPECT_EQ(35999, wrap_angle(-1));
    EXPECT_EQ(100, wrap_angle(72100));
    int w = wrap_angle(INT_MIN);
    EXPECT_GE(w, 0);
    EXPECT_LT(w, 36000);
    EXPECT_EQ(table_cos(INT_MIN), table_cos(w));
    EXPECT_EQ(table_sin(INT_MAX), table_sin(wrap_angle(INT_MAX)));
}

TEST_F(Trig, ArcsineAndArccosineWrapTheRatio)
{
    // Ratios repeat every 20000: 10000 becomes -10000, so the answer is -8999 and not 8999.
    EXPECT_EQ(-8999, table_asin(10000));  // +1 wraps to -1
    EXPECT_EQ(-8999, table_asin(-10000));
    EXPECT_EQ(17999, table_acos(-10000));
    EXPECT_EQ(0, table_asin(0));
    EXPECT_EQ(table_asin(5000), table_asin(5000 + 20000));
    EXPECT_EQ(table_acos(-3000), table_acos(-3000 - 40000));
    // The last entry uses the ratio 1 - 1/scale, not the accumulated one.
    EXPECT_GT(table_asin(9999), 8900);
    EXPECT_LT(table_acos(9999), 100);
    EXPECT_GE(table_acos(9999), 0);
    table_asin(INT_MIN);
    table_acos(INT_MAX);
}

// Results are signed, with negative dy giving negative angles, and lie one step short of the exact
// angle, as 8999 for 9000. The zero vector gives 0.
TEST_F(Trig, AngleOfVectorOnAxesAndDiagonals)
{
    struct {
        int dx, dy, angle;
    } cases[] = {
        {0, 0, 0},    {1, 0, 0},      {0, 1, 8999},     {-1, 0, 17999}, {0, -1, -8999},
        {5, 5, 4499}, {-5, 5, 13499}, {-5, -5, -13499}, {5, -5, -4499},
    };
    for (const auto &c : cases) EXPECT_EQ(c.angle, angle_of_vector(c.dx, c.dy)) << c.dx << "," << c.dy;
}

TEST_F(Trig, AngleDifferenceCorrectsOnce)
{
    // 10000 - 36000 is -26000; adding one turn gives 10000. Differences of exactly half a turn
    // keep their sign.
    EXPECT_EQ(10000, angle_difference(10000, 36000));
    EXPECT_EQ(18000, angle_difference(18000, 0));
    EXPECT_EQ(-18000, angle_difference(0, 18000));
    EXPECT_EQ(-200, angle_difference(35900, 100));
    EXPECT_EQ(54000, angle_difference(90000, 0));  // one correction only
}

TEST(TrigBeforeLoading, LookupsBuildTheTablesThemselves)
{
    free_trig_tables();
    EXPECT_EQ(9999, table_sin(9000));
    // Freed again so that the arccosine has to build the tables too, without help from the sine
    // lookup.
    free_trig_tables();
    EXPECT_EQ(17999, table_acos(-10000));
}

}  // namespace

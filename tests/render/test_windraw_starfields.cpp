// Starfields without a screen: creation into the one current slot, speeds
// and colour indexes, the colour ramp, movement with and without wrapping,
// and the stars that creation leaves unset.
#include <gtest/gtest.h>

#include <cmath>

#include "core/log.h"
#include "core/maths.h"
#include "render/render_state.h"
#include "render/starfields.h"

namespace {

// Drives the starfield functions by id and then reads slot 0 of the global starfields array
// directly. Creation fills the stars, a move advances them by their speed times the given
// distance, and the ramp turns three set colours into the table that a star's colour index points
// into. Render state is reset before and after a test because that array outlives it, and the
// fixed seed makes random star positions repeat.
class Starfields : public ::testing::Test {
protected:
    void SetUp() override
    {
        set_message_box_mode(MESSAGE_BOX_RECORD);
        clear_recorded_messages();
        reset_render_state();
        seed_random(1);
    }
    void TearDown() override { reset_render_state(); }

    // Goes through the slot afresh on each call, as creating a starfield replaces its stars. After
    // free_all_starfields the pointer is null, so this must not be called then.
    static Star &star(int i) { return starfields[0].stars[i]; }
};

TEST_F(Starfields, ANewStarfieldReplacesTheOneInSlotZero)
{
    create_starfield(5, 10, STARFIELD_LAYERED, 640, 480, 100, 200);
    create_starfield(7, 3, STARFIELD_LAYERED, 320, 200, 100, 200);
    EXPECT_EQ(-1, find_starfield(5));
    EXPECT_EQ(0, find_starfield(7));
    EXPECT_EQ(3, starfields[0].star_count);
    for (int slot = 1; slot < MAX_STARFIELDS; slot++) EXPECT_FALSE(starfields[slot].in_use);
    float x = star(0).x;
    // Id 5 is gone, so moving and freeing by it must leave the field now in the slot untouched.
    move_starfield(5, 10000, 10000, 0);
    free_starfield(5);
    EXPECT_EQ(x, star(0).x);
    EXPECT_EQ(0, find_starfield(7));
    free_all_starfields();
    EXPECT_EQ(-1, find_starfield(7));
    EXPECT_EQ(-1, starfields[0].id);
    EXPECT_EQ(nullptr, starfields[0].stars);
}

TEST_F(Starfields, LayeredStarsSpeedUpAndTakeLaterColoursWithTheirNumber)
{
    // The range 100 to 500 is split by the star count: (500 - 100) / 4 is a step of 100, which in
    // hundredths gives speeds 1, 2, 3 and 4, so the upper limit itself is not reached. Colour
    // indexes step by 256 / 4 = 64.
    create_starfield(1, 4, STARFIELD_LAYERED, 640, 480, 100, 500);
    const float speeds[] = {1, 2, 3, 4};
    const int colours[] = {0, 64, 128, 192};
    for (int i = 0; i < 4; i++) {
        EXPECT_FLOAT_EQ(speeds[i], star(i).speed_x);
        EXPECT_FLOAT_EQ(speeds[i], star(i).speed_y);
        EXPECT_EQ(colours[i], star(i).colour_index);
        EXPECT_GE(star(i).x, 0.0f);
        EXPECT_LE(star(i).x, 640.0f);
        EXPECT_GE(star(i).y, 0.0f);
        EXPECT_LE(star(i).y, 480.0f);
    }
    EXPECT_FLOAT_EQ(320.0f, starfields[0].centre_x);
}

TEST_F(Starfields, RampRunsFromTheFirstColourThroughTheSecondToTheLast)
{
    create_starfield(2, 1, STARFIELD_LAYERED, 10, 10, 100, 100);
    set_starfield_colour(2, STARFIELD_COLOUR_A, 255, 0, 0);
    set_starfield_colour(2, STARFIELD_COLOUR_B, 0, 255, 0);
    set_starfield_colour(2, STARFIELD_COLOUR_C, 0, 0, 255);
    build_starfield_colour_ramp(2);
    const Starfield &f = starfields[0];
    struct Step {
        int i;
        float r, g, b;
    } steps[] = {{0, 1, 0, 0}, {64, 0.5f, 0.5f, 0}, {128, 0, 1, 0}, {192, 0, 0.5f, 0.5f}};
    // Colours are scaled from 255 to 1.0. The first blend spans entries 0 to 128 and the second
    // starts there, so 64 and 192 are the halfway mixes.
    for (const Step &s : steps) {
        SCOPED_TRACE(s.i);
        EXPECT_FLOAT_EQ(s.r, f.red_ramp[s.i]);
        EXPECT_FLOAT_EQ(s.g, f.green_ramp[s.i]);
        EXPECT_FLOAT_EQ(s.b, f.blue_ramp[s.i]);
    }
    // Set 3 names no colour: it logs one message and leaves the blue of the last colour at 1.0.
    set_starfield_colour(2, 3, 1, 2, 3);
    ASSERT_EQ(1u, get_recorded_messages().size());
    EXPECT_EQ("Invalide Colour Set in Starfield", get_recorded_messages()[0]);
    EXPECT_FLOAT_EQ(1.0f, f.colour_c[2]);
}

TEST_F(Starfields, LayeredStarsWrapAcrossTheBoxWithoutAStreak)
{
    // Equal speed limits give the star speed 1, and a distance of 10000 applies that speed once.
    // So 639.5 becomes 640.5, past the width, and is put at exactly 0, not 0.5; going left, 0.5
    // becomes -0.5 and is put at 640.
    create_starfield(1, 1, STARFIELD_LAYERED, 640, 480, 100, 100);
    struct Case {
        float x, y;
        int dx, dy;
        float wrapped_x, wrapped_y;
    } cases[] = {
        {639.5f, 10, 10000, 0, 0, 10},
        {10, 479.5f, 0, 10000, 10, 0},
        {0.5f, 10, -10000, 0, 640, 10},
        {10, 0.5f, 0, -10000, 10, 480},
    };
    for (const Case &c : cases) {
        star(0).x = c.x, star(0).y = c.y;
        move_starfield(1, c.dx, c.dy, 1);
        EXPECT_FLOAT_EQ(c.wrapped_x, star(0).x);
        EXPECT_FLOAT_EQ(c.wrapped_y, star(0).y);
        EXPECT_FLOAT_EQ(star(0).x, star(0).previous_x);
        EXPECT_FLOAT_EQ(star(0).y, star(0).previous_y);
    }
    // Without wrap the star leaves the box; standing still keeps it and
    // its previous position in place.
    star(0).x = 639.5f;
    move_starfield(1, 10000, 0, 0);
    EXPECT_FLOAT_EQ(640.5f, star(0).x);
    star(0).x = 300.0f, star(0).y = 200.0f;
    move_starfield(1, 0, 0, 1);
    EXPECT_FLOAT_EQ(300.0f, star(0).x);
    EXPECT_FLOAT_EQ(300.0f, star(0).previous_x);
    EXPECT_FLOAT_EQ(200.0f, star(0).previous_y);
}

TEST_F(Starfields, RadialStarsFlyOutAndRestartAtTheCentre)
{
    create_starfield(9, 50, STARFIELD_RADIAL, 200, 100, 100, 300);
    for (int i = 0; i < 50; i++) {
        const Star &s = star(i);
        // Away from the centre, and set up so that drawing reads sound values.
        if (s.x > 100.5f) {
            EXPECT_GT(s.speed_x, 0.0f);
        }
        if (s.x < 99.5f) {
            EXPECT_LT(s.speed_x, 0.0f);
        }
        EXPECT_EQ(s.x, s.previous_x);
        EXPECT_EQ(s.y, s.previous_y);
        EXPECT_GE(s.colour_index, 0);
        EXPECT_LT(s.colour_index, STARFIELD_RAMP_STEPS);
    }
    // Flying out far enough, every star leaves the box and restarts.
    for (int frame = 0; frame < 400; frame++) move_starfield(9, 10000, 10000, 1);
    for (int i = 0; i < 50; i++) {
        EXPECT_GE(star(i).x, 0.0f);
        EXPECT_LE(star(i).x, 200.0f);
        EXPECT_GE(star(i).y, 0.0f);
        EXPECT_LE(star(i).y, 100.0f);
    }
    // Moving back, a star that crosses the centre restarts there.
    Star &s = star(0);
    // The step is -2 on both axes and would take the star from (101, 51) to (99, 49), past the
    // centre at (100, 50), so it is put on the centre together with its previous position.
    s.x = 101.0f, s.y = 51.0f, s.speed_x = 2.0f, s.speed_y = 2.0f;
    move_starfield(9, -10000, -10000, 1);
    EXPECT_FLOAT_EQ(100.0f, s.x);
    EXPECT_FLOAT_EQ(50.0f, s.y);
    EXPECT_FLOAT_EQ(100.0f, s.previous_x);
    EXPECT_FLOAT_EQ(50.0f, s.previous_y);
}

TEST_F(Starfields, UnknownTypesAndBadCountsMakeStillStarsOrNone)
{
    create_starfield(3, 5, 9, 100, 100, 100, 200);
    ASSERT_EQ(5, starfields[0].star_count);
    for (int i = 0; i < 5; i++) {
        EXPECT_EQ(0.0f, star(i).x);
        EXPECT_EQ(0, star(i).colour_index);
    }
    move_starfield(3, 10000, 10000, 1);
    EXPECT_EQ(0.0f, star(0).x);
    // A negative count becomes 0, yet the field takes the slot and can be found. Moving it and
    // building its ramp must cope with having no stars, and do so without a message.
    create_starfield(4, -3, STARFIELD_LAYERED, 100, 100, 100, 200);
    EXPECT_EQ(0, starfields[0].star_count);
    EXPECT_EQ(0, find_starfield(4));
    move_starfield(4, 10000, 0, 1);
    build_starfield_colour_ramp(4);
    EXPECT_TRUE(get_recorded_messages().empty());
}

}  // namespace

// Keep-inside box, placement at an angle and animation frames.
#include <gtest/gtest.h>

#include "core/log.h"
#include "core/trig.h"
#include "runtime/command_helpers.h"
#include "runtime/entities.h"

namespace {

// Tests the per-entity helpers by writing an entity's slots, calling a helper with the entity's
// index and reading the slots back. SetUp points e at the slots of entity 10 and o at those of
// entity 11, so a call on index 10 shows in e without another lookup. Messages are recorded rather
// than shown and cleared before each test, which lets a test compare the whole list. The trig
// tables are built for each test and freed after it.
class HelpersTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        set_message_box_mode(MESSAGE_BOX_RECORD);
        clear_recorded_messages();
        reset_entities_for_new_game();
        create_trig_tables(10000, 36000);
        e = entity_table[10].slots;
        o = entity_table[11].slots;
    }
    void TearDown() override { free_trig_tables(); }
    int32_t *e;
    int32_t *o;
};

TEST_F(HelpersTest, AnimationModesFollowTheirPeriods)
{
    // Every list runs past one full cycle, so the wrap is checked too. Mode 3 with 3 frames and an
    // end delay of 2 plays 0, 1, 2, 1, holds 0 for counters 4 and 5, and starts again at counter
    // 6.
    struct Case {
        int mode, base, count, ticks, end_delay, extra_delay;
        std::vector<int> frames;  // for counters 0, 1, 2, ...
    } cases[] = {
        {0, 10, 4, 2, 0, 0, {10, 10, 11, 11, 12, 12, 13, 13, 10}},
        {1, 0, 2, 1, 3, 0, {0, 1, 1, 1, 1, 0}},
        {2, 0, 3, 1, 0, 0, {0, 1, 2, 1, 0}},
        {3, 0, 3, 1, 2, 0, {0, 1, 2, 1, 0, 0, 0, 1}},
        {4, 0, 3, 1, 2, 0, {0, 1, 2, 2, 2, 1, 0}},
        {5, 0, 3, 1, 1, 2, {0, 1, 2, 2, 1, 0, 0, 0}},
    };
    for (const Case &c : cases) {
        for (size_t k = 0; k < c.frames.size(); k++) {
            compute_animation_frame(10, c.mode, c.base, c.count, c.ticks, (int)k, 0, c.end_delay, c.extra_delay);
            EXPECT_EQ(e[FRAME], c.frames[k]) << "mode " << c.mode << " counter " << k;
        }
    }
}

TEST_F(HelpersTest, SignedCounterClampsAndShowsFramesBelowTheBase)
{
    // The counter is divided by the 2 ticks and the step limited to -3..3 for 4 frames: -9 gives
    // -4, held at -3, so frame 17, and 100 gives 50, held at 3, so frame 23.
    struct Case {
        int counter, frame;
    } cases[] = {{-9, 20 - 3}, {-7, 20 - 3}, {-2, 20 - 1}, {0, 20}, {7, 23}, {100, 23}};
    for (const Case &c : cases) {
        compute_animation_frame(10, 8, 20, 4, 2, c.counter, 0, 0, 0);
        EXPECT_EQ(e[FRAME], c.frame) << "counter " << c.counter;
    }
}

TEST_F(HelpersTest, RandomModesStayInRange)
{
    for (int k = 0; k < 200; k++) {
        compute_animation_frame(10, 6, 5, 4, 1, k, 0, 0, 0);
        EXPECT_GE(e[FRAME], 5);
        EXPECT_LE(e[FRAME], 8);
    }
    // 77 lies outside the range 5 to 8, so it survives only if the call leaves the frame alone.
    e[FRAME] = 77;
    compute_animation_frame(10, 7, 5, 4, 3, 4, 0, 0, 0);  // 4 is no multiple of 3
    EXPECT_EQ(e[FRAME], 77);
    compute_animation_frame(10, 7, 5, 4, 3, 6, 0, 0, 0);
    EXPECT_NE(e[FRAME], 77);
}

TEST_F(HelpersTest, DegenerateAnimationsNeverDivideByZero)
{
    // A single frame: every cyclic mode has a period of 0 or shows frame 0.
    for (int mode = 0; mode <= 8; mode++) {
        for (int k : {0, 1, 5, -3}) {
            compute_animation_frame(10, mode, 40, 1, 1, k, 0, 0, 0);
            EXPECT_EQ(e[FRAME], 40) << "mode " << mode << " counter " << k;
        }
    }
    EXPECT_TRUE(get_recorded_messages().empty());

    // A frame count or delay below 1, or an unknown mode: reported, frame kept.
    e[FRAME] = 3;
    // Four calls break the count or delay rule and the fifth has valid numbers with a bad mode, so
    // five faults leave two texts.
    compute_animation_frame(10, 0, 40, 0, 2, 5, 0, 0, 0);
    compute_animation_frame(10, 2, 40, 4, 0, 5, 0, 0, 0);
    compute_animation_frame(10, 7, 40, 4, 0, 5, 0, 0, 0);
    compute_animation_frame(10, 8, 40, -2, 1, 5, 0, 0, 0);
    compute_animation_frame(10, 9, 40, 4, 1, 5, 0, 0, 0);
    EXPECT_EQ(e[FRAME], 3);
    // Each distinct text once: the count or delay, and the unknown mode.
    EXPECT_EQ(get_recorded_messages(),
              (std::vector<std::string>{"Animation with a frame count or ticks per frame below 1!",
                                        "Unknown animation mode!"}));
    // Mode 6 needs no delay.
    compute_animation_frame(10, 6, 40, 1, 0, 5, 0, 0, 0);
    // With a count of 1 the random pick has one possible result, so it can be checked exactly.
    EXPECT_EQ(e[FRAME], 40);
}

TEST_F(HelpersTest, KeepInsideMovesOnlyTheFixedPosition)
{
    e[FIXED_SHIFT] = 8;
    e[KEEP_LEFT] = 10;
    e[KEEP_RIGHT] = 100;
    e[KEEP_TOP] = 20;
    e[KEEP_BOTTOM] = 200;
    // With a shift of 8 a pixel is 256 fixed units: x 5 is 5 short of the left edge 10, so FIXED_X
    // gains 5 * 256 = 1280.
    struct Case {
        int x, y, dfx, dfy;
    } cases[] = {
        {5, 50, 1280, 0},     // left of the box
        {103, 50, -768, 0},   // right
        {50, 19, 0, 256},     // above
        {50, 210, 0, -2560},  // below
        {10, 200, 0, 0},      // on the edges: inside
        {0, 0, 2560, 5120},
    };
    for (const Case &c : cases) {
        e[X] = c.x;
        e[Y] = c.y;
        // The fixed position deliberately disagrees with X and Y, which shows that the correction
        // is added to it and not rebuilt from the pixels.
        e[FIXED_X] = 1000;
        e[FIXED_Y] = 2000;
        keep_inside_box(10);
        EXPECT_EQ(e[FIXED_X] - 1000, c.dfx) << c.x << "," << c.y;
        EXPECT_EQ(e[FIXED_Y] - 2000, c.dfy) << c.x << "," << c.y;
        EXPECT_EQ(e[X], c.x);
        EXPECT_EQ(e[Y], c.y);
    }
}

TEST_F(HelpersTest, PlacementUsesTheSingleFloatSineOfTheRadianAngle)
{
    o[X] = 100;
    o[Y] = 50;
    // Angles are hundredths of a degree and a scale of 10000 means 1. In the 4500 case the offset
    // is cut to 35 before it is applied, giving x 100 - 35 = 65; cutting the sum 64.65 instead
    // would give 64.
    struct Case {
        int angle, distance, scale, x, y;
    } cases[] = {
        {0, 10, 10000, 100, 60},      // below
        {9000, 10, 10000, 90, 50},    // left; the table's 9999 would give 91
        {18000, 10, 10000, 100, 40},  // above
        {27000, 10, 10000, 110, 50},  // right
        {4500, 100, 5000, 65, 85},    // 50 pixels at 45 degrees: 35.35 truncated toward 0
        {0, 10, 0, 100, 50},
    };
    for (const Case &c : cases) {
        place_at_angle(10, c.angle, c.distance, 11, c.scale);
        EXPECT_EQ(e[X], c.x) << "angle " << c.angle;
        EXPECT_EQ(e[Y], c.y) << "angle " << c.angle;
    }
    // Placement writes the pixel position and must leave the fixed one as it was.
    e[FIXED_X] = 1234;
    place_at_angle(10, 0, 10, 11, 10000);
    EXPECT_EQ(e[FIXED_X], 1234);
}

TEST_F(HelpersTest, PlacementFromAnEntityOutsideTheTableIsRefused)
{
    e[X] = 7;
    place_at_angle(10, 0, 10, 4096, 10000);
    // The second refusal repeats the first one's text, so the list below holds it once.
    place_at_angle(10, 0, 10, -2, 10000);
    EXPECT_EQ(e[X], 7);
    EXPECT_EQ(get_recorded_messages(),
              std::vector<std::string>{"Placing an entity at an angle from a non-existant entity!"});
    entity_template.slots[X] = 30;  // -1 reaches the template
    place_at_angle(10, 27000, 5, -1, 10000);
    EXPECT_EQ(e[X], 35);
    // The template outlives this test, so its X is put back.
    entity_template.slots[X] = 0;
}

TEST(FixedPoint, ShiftsAreArithmeticAndMasked)
{
    EXPECT_EQ(pixels_to_fixed(10, 8), 2560);
    EXPECT_EQ(fixed_to_pixels(-1, 8), -1);
    // The shift rounds toward minus infinity, where a division would round toward 0: -257 gives
    // -2, not -1.
    EXPECT_EQ(fixed_to_pixels(-256, 8), -1);
    EXPECT_EQ(fixed_to_pixels(-257, 8), -2);
    EXPECT_EQ(pixels_to_fixed(-3, 4), -48);
    EXPECT_EQ(pixels_to_fixed(1, 40), 256);  // a shift of 40 acts as 8
}

}  // namespace

// Moving along a baked path by distance: folding by the looping type,
// positions between points and the flags crossed by a step.
#include <cmath>

#include "tests/world/path_fixture.h"

class PathFollowing : public PathTest {
protected:
    // (0, 0) -> (100, 0) -> (100, 50): pieces 100 and 50, length 150.
    int corner(int looping_type)
    {
        int path = make_path(LINEAR, {{0, 0}, {100, 0}, {100, 50}}, false, looping_type);
        bake_path(path);
        return path;
    }
};

TEST_F(PathFollowing, LoopTypesFoldADistance)
{
    struct Case {
        int looping_type, distance, folded, laps;
    } cases[] = {
        {NO_LOOP, 60, 60, 0},       {NO_LOOP, 400, 150, 2},     {LOOP_TO_START, 400, 100, 2},
        {LOOP_ON_END, 400, 100, 2}, {PING_PONG, 400, 100, 2},   {PING_PONG, 170, 130, 1},
        {PING_PONG, 450, 150, 3},   {LOOP_TO_START, 150, 0, 1}, {LOOP_TO_START, -20, -20, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "looping " << c.looping_type << " distance " << c.distance);
        int path = corner(c.looping_type);
        int laps = -9;
        EXPECT_EQ(c.folded, fold_path_distance(path, c.distance, &laps));
        EXPECT_EQ(c.laps, laps);
    }
    // A path of no length cannot be folded: every distance is its start.
    int still = make_path(LINEAR, {{4, 4}}, false, LOOP_TO_START);
    bake_path(still);
    int laps = -9;
    EXPECT_EQ(0, fold_path_distance(still, 75, &laps));
    EXPECT_EQ(0, laps);
}

TEST_F(PathFollowing, FindsThePieceHoldingADistance)
{
    int path = corner(NO_LOOP);
    EXPECT_EQ(0, find_path_point_segment(path, 0, 0));
    EXPECT_EQ(0, find_path_point_segment(path, 99, 0));
    EXPECT_EQ(1, find_path_point_segment(path, 100, 0));
    EXPECT_EQ(1, find_path_point_segment(path, 149, 0));  // the last piece runs to the length
    EXPECT_EQ(0, find_path_point_segment(path, 10, 1));   // searching back from the start point
    EXPECT_EQ(-1, find_path_point_segment(path, 150, 0));
    EXPECT_EQ(-1, find_path_point_segment(path, -1, 1));
    EXPECT_EQ(1, find_path_point_segment(path, 120, 99));  // a start point past the end is held inside
}

TEST_F(PathFollowing, PositionsAtADistance)
{
    struct Case {
        int looping_type, distance;
        float x, y;
        int segment;
    } cases[] = {
        {NO_LOOP, 0, 0, 0, 0},
        {NO_LOOP, 25, 50, 0, 0},
        {NO_LOOP, 120, 200, 40, 1},
        {NO_LOOP, 500, 200, 100, 2},
        {NO_LOOP, -30, 0, 0, 0},
        {LOOP_TO_START, 170, 40, 0, 0},
        // Each lap of LOOP_ON_END goes on from where the last one ended.
        {LOOP_ON_END, 170, 240, 100, 0},
        {LOOP_ON_END, 430, 600, 260, 1},
        {PING_PONG, 170, 200, 60, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "looping " << c.looping_type << " distance " << c.distance);
        int path = corner(c.looping_type);
        float x = -1, y = -1;
        int segment = -9;
        get_path_point_at(path, c.distance, &x, &y, 2.0f, 2.0f, &segment);
        EXPECT_FLOAT_EQ(c.x, x);
        EXPECT_FLOAT_EQ(c.y, y);
        EXPECT_EQ(c.segment, segment);
    }
    int none = make_path(LINEAR, {});
    float x = -1, y = -1;
    int segment = 0;
    get_path_point_at(none, 10, &x, &y, 1, 1, &segment);
    EXPECT_EQ(0, x);
    EXPECT_EQ(-1, segment);
}

TEST_F(PathFollowing, StepsReportTheFlagTheyCross)
{
    int path = make_path(LINEAR, {{0, 0}, {100, 0}, {100, 50}}, false, LOOP_TO_START);
    paths[path].nodes[1].flag_on = 1;
    paths[path].nodes[1].flag_value = 7;
    bake_path(path);
    ASSERT_EQ(1, point(path, 1).flag_on);

    PathStep step;
    step_along_path(path, 50, 120, &step, 1, 1);
    EXPECT_FLOAT_EQ(50, step.x_difference);
    EXPECT_FLOAT_EQ(20, step.y_difference);
    EXPECT_FLOAT_EQ((float)std::atan2(50.0, 20.0), step.angle);
    EXPECT_EQ(1, step.flag_on);
    EXPECT_EQ(7, step.flag_value);

    step_along_path(path, 120, 50, &step, 1, 1);  // backwards over the same point
    EXPECT_EQ(7, step.flag_value);

    step_along_path(path, 10, 20, &step, 1, 1);
    EXPECT_EQ(0, step.flag_on);
    EXPECT_EQ(-1, step.flag_value);

    // Across a lap the crossed point is point 0, which carries no flag.
    step_along_path(path, 140, 160, &step, 1, 1);
    EXPECT_EQ(0, step.flag_on);
    EXPECT_EQ(-1, step.flag_value);

    EXPECT_EQ(-1, find_flagged_path_point(path, 1, 1));
    EXPECT_EQ(1, find_flagged_path_point(path, 0, 2));
    EXPECT_EQ(1, find_flagged_path_point(path, 2, 0));
    EXPECT_EQ(-1, find_flagged_path_point(path, 1, 2));
    EXPECT_EQ(1, find_flagged_path_point(path, -5, 99));  // indexes outside the points are passed over
}

TEST_F(PathFollowing, PingPongTurnsAtTheLastPoint)
{
    int path = make_path(LINEAR, {{0, 0}, {100, 0}, {100, 50}}, false, PING_PONG);
    paths[path].nodes[2].flag_on = 1;
    paths[path].nodes[2].flag_value = 3;
    bake_path(path);
    PathStep step;
    step_along_path(path, 140, 160, &step, 1, 1);  // from lap 0 into lap 1: the turn at the end
    EXPECT_EQ(1, step.flag_on);
    EXPECT_EQ(3, step.flag_value);
    EXPECT_FLOAT_EQ(0, step.x_difference);
    EXPECT_FLOAT_EQ(0, step.y_difference);  // 140 and 160 fold to the same place
}

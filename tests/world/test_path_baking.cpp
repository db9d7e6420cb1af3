// Bakes worked out by hand from the spline and distance formulas: first and
// last points exactly, inner points as the truncated spline values, piece
// lengths within 1 pixel of the exact chord (the bake truncates each).
#include <cmath>
#include <vector>

#include "tests/world/path_fixture.h"

using PathBaking = PathTest;

struct ExpectedPoint {
    int x, y;
};

// Points, cumulative distances, piece lengths and angles of the whole bake.
static void expect_polyline(int path, const std::vector<ExpectedPoint> &expected)
{
    const Path &p = paths[path];
    ASSERT_EQ((int)expected.size(), p.point_count);
    int covered = 0;
    for (int k = 0; k < p.point_count; k++) {
        SCOPED_TRACE(k);
        const PathPoint &pt = p.points[k];
        EXPECT_EQ(expected[k].x, pt.x);
        EXPECT_EQ(expected[k].y, pt.y);
        if (k == p.point_count - 1) {
            EXPECT_EQ(-1, pt.cumulative_distance);
            EXPECT_EQ(-1, pt.piece_length);
            EXPECT_FLOAT_EQ(-1.0f, pt.angle);
            continue;
        }
        double dx = expected[k].x - expected[k + 1].x, dy = expected[k].y - expected[k + 1].y;
        double chord = p.type == SIMPLE ? std::fmax(std::fabs(dx), std::fabs(dy)) : std::sqrt(dx * dx + dy * dy);
        EXPECT_NEAR(chord, pt.piece_length, 1.0);
        EXPECT_LE(pt.piece_length, chord);
        EXPECT_EQ(covered, pt.cumulative_distance);
        EXPECT_NEAR(std::atan2(dx, dy), pt.angle, 1e-6);
        covered += pt.piece_length;
    }
    EXPECT_EQ(covered, p.length);
    EXPECT_EQ(expected.back().x, p.last_point_x);
    EXPECT_EQ(expected.back().y, p.last_point_y);
}

TEST_F(PathBaking, CatmullBetweenTwoNodesClampsItsEndNodes)
{
    // Control values 0, 0, 100, 100 at t = 0.25, 0.5, 0.75, 1:
    // 20.3125, 50, 79.6875, 100, truncated.
    int path = make_path(CATMULL, {{0, 0}, {100, 0}});
    paths[path].nodes[1].speed = 200;
    EXPECT_EQ(100, bake_path(path));
    expect_polyline(path, {{0, 0}, {20, 0}, {50, 0}, {79, 0}, {100, 0}});
    int pieces[] = {20, 30, 29, 21};
    for (int k = 0; k < 4; k++) EXPECT_EQ(pieces[k], point(path, k).piece_length);
    // Straight along +x: atan2(x - next x, 0) is -pi/2.
    EXPECT_FLOAT_EQ((float)std::atan2(-20.0, 0.0), point(path, 0).angle);
    int speeds[] = {100, 125, 150, 175, 200};
    for (int k = 0; k < 5; k++) EXPECT_EQ(speeds[k], point(path, k).speed);
}

TEST_F(PathBaking, BezierFollowsTheHandles)
{
    // Controls x 0, 30, 90, 90 and y 0, 0, 30, 60; at t = 0.5 the value is
    // (p0 + 3 p1 + 3 p2 + p3) / 8: (56.25, 18.75).
    int path = make_path(BEZIER, {{0, 0}, {90, 60}});
    paths[path].nodes[0].segments = 2;
    set_path_node_aft_handle(path, 0, 30, 0);
    set_path_node_pre_handle(path, 1, 0, -30);
    EXPECT_EQ(58 + 54, bake_path(path));  // sqrt(3460) = 58.8, sqrt(2920) = 54.0
    expect_polyline(path, {{0, 0}, {56, 18}, {90, 60}});
}

TEST_F(PathBaking, BezierWithoutHandlesLiesOnTheLines)
{
    int path = make_path(BEZIER, {{0, 0}, {80, 40}, {80, 120}});
    for (int n = 0; n < 3; n++) {
        set_path_node_pre_handle(path, n, 0, 0);
        set_path_node_aft_handle(path, n, 0, 0);
    }
    bake_path(path);
    ASSERT_EQ(9, paths[path].point_count);
    for (int k = 0; k < 9; k++) {
        SCOPED_TRACE(k);
        const PathPoint &pt = point(path, k);
        if (k <= 4) EXPECT_NEAR(pt.x, 2 * pt.y, 2);  // on (0, 0)-(80, 40)
        else EXPECT_EQ(80, pt.x);
    }
    EXPECT_EQ(80, point(path, 8).x);
    EXPECT_EQ(120, point(path, 8).y);
}

TEST_F(PathBaking, LinearAndSimpleMeasureTheirPieces)
{
    int linear = make_path(LINEAR, {{0, 0}, {100, 0}});
    EXPECT_EQ(100, bake_path(linear));
    expect_polyline(linear, {{0, 0}, {100, 0}});

    int slanted = make_path(LINEAR, {{0, 0}, {100, 30}});
    EXPECT_EQ(104, bake_path(slanted));  // sqrt(10900) = 104.4
    expect_polyline(slanted, {{0, 0}, {100, 30}});
    EXPECT_FLOAT_EQ((float)std::atan2(-100.0, -30.0), point(slanted, 0).angle);

    int simple = make_path(SIMPLE, {{0, 0}, {100, 30}, {70, 130}});
    EXPECT_EQ(100 + 100, bake_path(simple));  // the larger axis difference of each piece
    expect_polyline(simple, {{0, 0}, {100, 30}, {70, 130}});
    // The node's segments play no part in straight types; the point takes
    // the end node's speed.
    paths[simple].nodes[1].speed = 40;
    paths[simple].nodes[0].segments = 9;
    bake_path(simple);
    EXPECT_EQ(3, paths[simple].point_count);
    EXPECT_EQ(40, point(simple, 1).speed);
}

TEST_F(PathBaking, ClosedPathsReturnToTheirFirstNode)
{
    int linear = make_path(LINEAR, {{0, 0}, {30, 40}, {0, 40}}, true);
    EXPECT_EQ(50 + 30 + 40, bake_path(linear));
    expect_polyline(linear, {{0, 0}, {30, 40}, {0, 40}, {0, 0}});

    // Catmull nodes wrap: the last segment's controls are nodes 1, 2, 0, 1
    // (3 segments of 2 points each).
    int catmull = make_path(CATMULL, {{0, 0}, {100, 0}, {50, 80}}, true);
    for (int n = 0; n < 3; n++) paths[catmull].nodes[n].segments = 2;
    bake_path(catmull);
    ASSERT_EQ(7, paths[catmull].point_count);
    EXPECT_EQ(0, point(catmull, 0).x);
    EXPECT_EQ(0, point(catmull, 6).x);
    EXPECT_EQ(0, point(catmull, 6).y);
    EXPECT_EQ(100, point(catmull, 2).x);
    EXPECT_EQ(50, point(catmull, 4).x);
    EXPECT_EQ(80, point(catmull, 4).y);
    // Segment 0 at t = 0.5 has the controls (50, 80), (0, 0), (100, 0), (50, 80):
    // x = 0.5 (-300 * 0.125 + 450 * 0.25 + 50 * 0.5) = 50,
    // y = 0.5 (0 * 0.125 + 80 * 0.25 - 80 * 0.5) = -10.
    EXPECT_EQ(50, point(catmull, 1).x);
    EXPECT_EQ(-10, point(catmull, 1).y);
}

TEST_F(PathBaking, OneNodeZeroNodesAndPiecesOfNoLength)
{
    int one = make_path(CATMULL, {{7, 9}});
    EXPECT_EQ(0, bake_path(one));
    expect_polyline(one, {{7, 9}});

    int none = make_path(BEZIER, {});
    EXPECT_EQ(0, bake_path(none));
    EXPECT_EQ(0, paths[none].point_count);
    EXPECT_EQ(nullptr, paths[none].points);

    // One node on a closed path: its only segment runs from the node to itself.
    int closed = make_path(LINEAR, {{5, 5}}, true);
    EXPECT_EQ(0, bake_path(closed));
    expect_polyline(closed, {{5, 5}, {5, 5}});
    int q[4];
    get_path_segment_nodes(closed, 0, q);
    for (int i : q) EXPECT_EQ(0, i);
    get_path_segment_nodes(none, 0, q);
    for (int i : q) EXPECT_EQ(-1, i);
}

TEST_F(PathBaking, SegmentNodesWrapOrClamp)
{
    int open = make_path(LINEAR, {{0, 0}, {1, 0}, {2, 0}, {3, 0}});
    int q[4];
    get_path_segment_nodes(open, 0, q);
    EXPECT_EQ((std::vector<int>{0, 0, 1, 2}), std::vector<int>(q, q + 4));
    get_path_segment_nodes(open, 3, q);
    EXPECT_EQ((std::vector<int>{2, 3, 3, 3}), std::vector<int>(q, q + 4));
    set_path_looped(open, 1);
    get_path_segment_nodes(open, 0, q);
    EXPECT_EQ((std::vector<int>{3, 0, 1, 2}), std::vector<int>(q, q + 4));
    get_path_segment_nodes(open, 3, q);
    EXPECT_EQ((std::vector<int>{2, 3, 0, 1}), std::vector<int>(q, q + 4));
    get_path_segment_nodes(open, 9, q);  // far out wraps as often as needed
    EXPECT_EQ((std::vector<int>{0, 1, 2, 3}), std::vector<int>(q, q + 4));
}

TEST_F(PathBaking, OnlyTheFirstPointOfASegmentCarriesTheEndNodesFlag)
{
    int path = make_path(CATMULL, {{0, 0}, {100, 0}, {200, 0}});
    bake_path(path);
    for (int k = 0; k < paths[path].point_count; k++) {
        EXPECT_EQ(0, point(path, k).flag_on);
        EXPECT_EQ(-1, point(path, k).flag_value);
    }
    set_path_node_flag(path, 1, "GATE", 1);
    paths[path].nodes[1].flag_value = 7;
    bake_path(path);
    for (int k = 0; k < paths[path].point_count; k++) {
        SCOPED_TRACE(k);
        EXPECT_EQ(k == 1 ? 1 : 0, point(path, k).flag_on);
        EXPECT_EQ(k == 1 ? 7 : -1, point(path, k).flag_value);
    }
}

// Node fields straight from a file: the bake's own limits hold.
TEST_F(PathBaking, SegmentsBelowOneAndSpeedsBelowZero)
{
    for (int segments : {0, -3}) {
        SCOPED_TRACE(segments);
        int path = make_path(CATMULL, {{0, 0}, {60, 0}});
        paths[path].nodes[0].segments = segments;
        paths[path].nodes[0].speed = -50;
        paths[path].nodes[1].speed = -1;
        EXPECT_EQ(60, bake_path(path));
        expect_polyline(path, {{0, 0}, {60, 0}});
        EXPECT_EQ(0, point(path, 0).speed);
        EXPECT_EQ(0, point(path, 1).speed);
    }
    int x, y, speed;
    int straight = make_path(LINEAR, {{0, 0}, {10, 0}});
    paths[straight].nodes[1].speed = -9;
    ASSERT_TRUE(get_path_segment_position(straight, 0, 0.5f, &x, &y, &speed));
    EXPECT_EQ(0, speed);
}

TEST_F(PathBaking, TooManyPointsIsRefusedWithOneMessage)
{
    int path = make_path(CATMULL, {{0, 0}, {100, 0}});
    bake_path(path);
    ASSERT_EQ(5, paths[path].point_count);
    paths[path].nodes[0].segments = PATH_POINT_LIMIT;  // one more point than allowed
    EXPECT_EQ(100, bake_path(path));
    ASSERT_EQ(1u, get_recorded_messages().size());
    EXPECT_NE(std::string::npos, get_recorded_messages()[0].find("PATH_0000")) << get_recorded_messages()[0];
    EXPECT_EQ(5, paths[path].point_count);  // the earlier bake stays
    // A count that would overflow 32 bits is refused alike, and the editor's
    // repeated bakes show no further box.
    paths[path].nodes[0].segments = 0x7FFFFFFF;
    add_path_node(path, 0, 50);
    paths[path].nodes[1].segments = 0x7FFFFFFF;
    bake_path(path);
    EXPECT_EQ(1u, get_recorded_messages().size());
    EXPECT_EQ(5, paths[path].point_count);
    // Exactly at the limit it bakes.
    paths[path].nodes[0].segments = PATH_POINT_LIMIT - 2;
    paths[path].nodes[1].segments = 1;
    bake_path(path);
    EXPECT_EQ(PATH_POINT_LIMIT, paths[path].point_count);
}

TEST_F(PathBaking, SegmentPositionsMatchTheBake)
{
    int path = make_path(CATMULL, {{0, 0}, {100, 0}});
    paths[path].nodes[1].speed = 200;
    int x, y, speed;
    ASSERT_TRUE(get_path_segment_position(path, 0, 0.25f, &x, &y, &speed));
    EXPECT_EQ(20, x);
    EXPECT_EQ(0, y);
    EXPECT_EQ(125, speed);
    set_path_type(path, LINEAR);  // the end node, whatever t is
    ASSERT_TRUE(get_path_segment_position(path, 0, 0.25f, &x, &y, &speed));
    EXPECT_EQ(100, x);
    EXPECT_EQ(200, speed);
    int none = make_path(LINEAR, {});
    EXPECT_FALSE(get_path_segment_position(none, 0, 0.5f, &x, &y, &speed));

    EXPECT_FALSE(is_path_parameter_past_end(path, 1.9f));
    EXPECT_TRUE(is_path_parameter_past_end(path, 2.0f));
    set_path_looped(path, 1);
    EXPECT_FALSE(is_path_parameter_past_end(path, 2.5f));
    EXPECT_TRUE(is_path_parameter_past_end(path, 3.0f));
}

// Fewer nodes than a type's four control nodes: the bake uses the nodes
// there are (clamped or wrapped), so every point lies on them or between.
TEST_F(PathBaking, FewNodesOfEveryType)
{
    for (int type : {LINEAR, CATMULL, BEZIER, SIMPLE}) {
        for (bool looped : {false, true}) {
            for (int nodes = 0; nodes <= 3; nodes++) {
                SCOPED_TRACE(testing::Message() << "type " << type << " looped " << looped << " nodes " << nodes);
                free_all_paths();
                int path = make_path(type, {}, looped);
                for (int n = 0; n < nodes; n++) {
                    add_path_node(path, 30 * n, 10 * n);
                    set_path_node_pre_handle(path, n, 0, 0);
                    set_path_node_aft_handle(path, n, 0, 0);
                }
                bake_path(path);
                int segment_count = nodes == 0 ? 0 : (looped ? nodes : nodes - 1);
                int per_segment = (type == CATMULL || type == BEZIER) ? 4 : 1;
                ASSERT_EQ(nodes == 0 ? 0 : 1 + segment_count * per_segment, paths[path].point_count);
                if (nodes == 0) continue;
                const PathPoint &last = point(path, paths[path].point_count - 1);
                int end = looped ? 0 : nodes - 1;
                EXPECT_EQ(0, point(path, 0).x);
                EXPECT_EQ(30 * end, last.x);
                EXPECT_EQ(10 * end, last.y);
                for (int k = 0; k < paths[path].point_count; k++) {
                    EXPECT_GE(point(path, k).x, 0);
                    EXPECT_LE(point(path, k).x, 30 * (nodes - 1));
                }
            }
        }
    }
}

// The baked polylines drawn on the real OpenGL screen and read back.
#include <gtest/gtest.h>

#include "core/log.h"
#include "editor/path_drawing.h"
#include "render/screen.h"
#include "tests/support/gl_screen.h"
#include "world/path_baking.h"
#include "world/paths.h"
#include "world/world_state.h"

namespace {

bool lit(int x, int y)
{
    Rgb p = read_screen_pixel(x, y);
    return p.r > 0 || p.g > 0 || p.b > 0;
}

// Something is drawn in the screen box (edges inclusive).
bool any_lit(int x0, int y0, int x1, int y1)
{
    int left, top, right, bottom;
    return lit_bounds(x0, y0, x1, y1, &left, &top, &right, &bottom);
}

class PathDrawing : public ::testing::Test {
protected:
    void SetUp() override
    {
        open_gl_test_screen();
        reset_world_state();
        clear_screen();
    }
    void TearDown() override { reset_world_state(); }

    // A LINEAR path at the origin through the offsets.
    static int make_path(int x, int y, std::initializer_list<std::pair<int, int>> offsets)
    {
        int path = add_path(true);
        set_path_type(path, LINEAR);
        set_path_origin(path, x, y);
        for (const auto &o : offsets) add_path_node(path, o.first, o.second);
        compute_path_bounds(path);
        bake_path(path);
        return path;
    }
};

TEST_F(PathDrawing, LineRunsThroughTheScaledOffsetPoints)
{
    int path = make_path(500, 500, {{0, 0}, {40, 0}, {40, 30}});
    // The origin takes no part: the caller's offset places the line.
    draw_path_line(path, 0, 10, 20, 2.0f, 255, 255, 0, 0);
    EXPECT_TRUE(lit(60, 40));   // (10 + 20, 20) * 2 on the first piece
    EXPECT_TRUE(lit(100, 60));  // (50, 30) * 2 on the second
    EXPECT_FALSE(lit(60, 50));
    Rgb p = read_screen_pixel(60, 40);
    EXPECT_GT(p.r, 200);
    EXPECT_GT(p.g, 200);
    EXPECT_EQ(0, p.b);
    EXPECT_FALSE(lit(20 - 3, 40));  // no point marks
    save_screen_png("path_line.png");
}

TEST_F(PathDrawing, PointMarksBoxEachLineStartButTheLastPoint)
{
    int path = make_path(0, 0, {{0, 0}, {40, 0}});
    draw_path_line(path, 0, 100, 100, 1.0f, 255, 255, 255, 1);
    // The square of half size 2 around (100, 100) reaches above and below
    // the line; the last point starts no line and has none.
    EXPECT_TRUE(any_lit(97, 97, 103, 99));
    EXPECT_TRUE(any_lit(97, 101, 103, 103));
    EXPECT_FALSE(any_lit(137, 101, 143, 103));
}

TEST_F(PathDrawing, IndexesOutsideTheStoreAndUnbakedPathsDrawNothing)
{
    int path = make_path(0, 0, {{0, 0}});  // one node: one point, no line
    make_path(0, 0, {{0, 0}, {600, 400}});
    for (int bad : {-1, path_count, path_count + 7, path}) draw_path_line(bad, 0, 0, 0, 1.0f, 255, 255, 255, 1);
    EXPECT_FALSE(any_lit(0, 0, 639, 479));
}

TEST_F(PathDrawing, AllPathsKeepsThoseMeetingTheViewAndHighlightsOne)
{
    make_path(100, 100, {{0, 0}, {50, 0}});
    make_path(1000, 100, {{0, 0}, {50, 0}});  // outside the view
    int other = make_path(100, 200, {{0, 0}, {50, 0}});
    // The view of 400 by 300 world pixels from (0, 0).
    draw_all_paths(other, 0, 0, 400, 300, 1.0f, 0, 0, 255, 255, 0, 255);
    Rgb a = read_screen_pixel(120, 100), c = read_screen_pixel(120, 200);
    EXPECT_GT(a.b, 200);
    EXPECT_EQ(0, a.r);
    EXPECT_GT(c.r, 200);
    EXPECT_GT(c.b, 200);
    EXPECT_TRUE(any_lit(97, 201, 103, 203));  // the highlighted path's point mark
    EXPECT_FALSE(any_lit(97, 101, 103, 103));
    // Scrolled 1000 pixels right the far path comes into view at x 0..50,
    // drawn with the scroll taken off its origin.
    clear_screen();
    draw_all_paths(-1, 1000, 0, 400, 300, 1.0f, 0, 0, 255, 255, 0, 255);
    EXPECT_TRUE(lit(20, 100));
    EXPECT_FALSE(lit(120, 200));
}

TEST_F(PathDrawing, AllPathsScalesByTheZoom)
{
    make_path(100, 50, {{0, 0}, {50, 0}});
    draw_all_paths(-1, 20, 0, 320, 240, 2.0f, 0, 255, 0, 255, 0, 0);
    EXPECT_TRUE(lit(200, 100));  // (100 - 20 + 20) * 2, 50 * 2
    EXPECT_FALSE(lit(150, 100));
}

}  // namespace

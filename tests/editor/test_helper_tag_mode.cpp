// The helper tag mode: a click sets the chosen tag, the drag that follows
// sets the cell's vector (held to the signed byte range), the vectors are
// drawn as a band with a travelling marker, and tags and vectors are saved.
#include "tests/editor/panel_mode_fixture.h"

#include "editor/helper_tag_mode.h"
#include "editor/helper_tags.h"

namespace {

const int TAG_VIEW_HEIGHT = 480 - 96;

class HelperTagMode : public PanelModeTest {
protected:
    void SetUp() override
    {
        PanelModeTest::SetUp();
        open_mode(MAP_MODE_HELPER_TAG);
    }
    // Radio button i (tag i + 1) lies at (32i, TAG_VIEW_HEIGHT + 32).
    void choose_tag(int tag) { click(32 * (tag - 1) + 10, TAG_VIEW_HEIGHT + 40); }
    int tag(int x, int y, int layer = 0) const { return tilemaps[map].helper_tags[cell(layer, x, y)]; }
    int dx(int x, int y, int layer = 0) const { return tilemaps[map].helper_dx[cell(layer, x, y)]; }
    int dy(int x, int y, int layer = 0) const { return tilemaps[map].helper_dy[cell(layer, x, y)]; }
};

TEST_F(HelperTagMode, AClickSetsTheTagAndTheDragSetsTheVectorUntilTheRelease)
{
    EXPECT_EQ(1, current_helper_tag);
    choose_tag(3);
    EXPECT_EQ(3, current_helper_tag);
    editing_layer = 1;
    drag_cells({{8, 6}, {7, 6}, {6, 5}});
    EXPECT_EQ(3, tag(8, 6, 1));
    EXPECT_EQ(-2, dx(8, 6, 1));
    EXPECT_EQ(-1, dy(8, 6, 1));
    EXPECT_EQ(0, tag(8, 6, 0));
    EXPECT_EQ(0, helper_tag_drag);
    frame(at_x(1), at_y(1), 0);  // moving after the release changes nothing
    EXPECT_EQ(-2, dx(8, 6, 1));

    // A new click on the cell starts again from no vector, with the new tag.
    choose_tag(14);
    click(at_x(8), at_y(6));
    EXPECT_EQ(14, tag(8, 6, 1));
    EXPECT_EQ(0, dx(8, 6, 1));
    EXPECT_EQ(0, dy(8, 6, 1));
}

// A vector that would wrap round in its signed byte points the far way
// instead; the drag past 127 cells holds at 127.
TEST_F(HelperTagMode, VectorsAreHeldToTheSignedByteRange)
{
    struct Case {
        int dx, dy, stored_dx, stored_dy;
    } cases[] = {{200, -300, 127, -128}, {-129, 128, -128, 127}, {127, -128, 127, -128}, {-5, 6, -5, 6}};
    for (const Case &c : cases) {
        set_helper_tag(map, 2, 3, 0, c.dx, c.dy, 5);
        EXPECT_EQ(c.stored_dx, dx(2, 3)) << c.dx;
        EXPECT_EQ(c.stored_dy, dy(2, 3)) << c.dy;
    }
    set_helper_tag(map, 2, 3, 0, 1, 1, -1);  // -1 keeps the tag
    EXPECT_EQ(5, tag(2, 3));

    frame(24, 24, 1);
    scroll_x = 300, scroll_y = -300;  // the view moves on while the drag goes on
    frame(24, 24, 1);
    EXPECT_EQ(127, dx(1, 1));
    EXPECT_EQ(-128, dy(1, 1));
}

TEST_F(HelperTagMode, ClicksOutsideTheMapOrOverThePanelSetNothing)
{
    drag_cells({{20, 3}, {19, 3}});
    drag_cells({{3, 12}, {3, 11}});
    scroll_x = -2;
    drag_cells({{-1, 0}, {0, 0}});
    scroll_x = 0;
    click(600, TAG_VIEW_HEIGHT + 10);
    editing_layer = 5;  // past the map's layers: the last layer is edited
    click(at_x(4), at_y(4));
    for (long n = 0; n < 2 * 20 * 12; n++) {
        if (n == cell(1, 4, 4)) continue;
        ASSERT_EQ(0, tilemaps[map].helper_tags[n]) << n;
        ASSERT_EQ(0, tilemaps[map].helper_dx[n]) << n;
        ASSERT_EQ(0, tilemaps[map].helper_dy[n]) << n;
    }
    EXPECT_EQ(1, tag(4, 4, 1));
}

TEST_F(HelperTagMode, TagsAndVectorsSurviveTheTextFile)
{
    choose_tag(7);
    drag_cells({{2, 2}, {3, 3}, {4, 4}, {5, 4}});
    editing_layer = 1;
    choose_tag(2);
    drag_cells({{19, 11}, {18, 11}, {17, 10}});
    set_helper_tag(map, 0, 0, 0, -128, 127, 14);
    int again = save_and_reload();
    ASSERT_TRUE(get_recorded_messages().empty()) << get_recorded_messages()[0];
    const Tilemap &a = tilemaps[map], &b = tilemaps[again];
    ASSERT_EQ(a.layers * a.width * a.height, b.layers * b.width * b.height);
    for (long n = 0; n < 2 * 20 * 12; n++) {
        ASSERT_EQ(a.helper_tags[n], b.helper_tags[n]) << n;
        ASSERT_EQ(a.helper_dx[n], b.helper_dx[n]) << n;
        ASSERT_EQ(a.helper_dy[n], b.helper_dy[n]) << n;
    }
    EXPECT_EQ(7, b.helper_tags[cell(0, 2, 2)]);
    EXPECT_EQ(3, b.helper_dx[cell(0, 2, 2)]);
    EXPECT_EQ(2, b.helper_dy[cell(0, 2, 2)]);
    EXPECT_EQ(-2, b.helper_dx[cell(1, 19, 11)]);
    EXPECT_EQ(-128, b.helper_dx[cell(0, 0, 0)]);
}

TEST_F(HelperTagMode, EveryMessageLeavesTheKeyboardToTheShell)
{
    choose_tag(4);
    EXPECT_EQ(0, frame(at_x(1), at_y(1), 1));
    EXPECT_EQ(0, frame(at_x(2), at_y(1), 1));
    EXPECT_EQ(0, send(MODE_MSG_LEAVE));
    EXPECT_EQ(0, send(MODE_MSG_ENTER));
    EXPECT_EQ(4, current_helper_tag);
    EXPECT_EQ(0, send(MODE_MSG_SHUTDOWN));
    EXPECT_EQ(0, send(MODE_MSG_INIT));
    EXPECT_EQ(1, current_helper_tag);
}

class HelperTagDrawing : public PanelModeTest {
protected:
    void SetUp() override
    {
        PanelModeTest::SetUp();
        set_editor_view_size(640, TAG_VIEW_HEIGHT);
    }
};

// The cell at (8, 6) is drawn at (128, 96), 16 pixels wide.
TEST_F(HelperTagDrawing, TheBandRunsFromTheCornersThatBoundItToTheTarget)
{
    const Rgb RED{255, 0, 0}, GREEN{0, 255, 0};
    struct Case {
        int dx, dy;
        int from_x[2], from_y[2];  // the two corners whose lines are drawn
        int not_x, not_y;          // a corner whose line is not, -1 for a straight band
    } cases[] = {
        {-2, -1, {143, 128}, {96, 111}, 128, 96},
        {2, -1, {128, 143}, {96, 111}, 143, 96},
        {0, -2, {128, 143}, {96, 96}, -1, -1},
        {3, 0, {143, 143}, {96, 111}, -1, -1},
    };
    for (const Case &c : cases) {
        set_helper_tag(map, 8, 6, 0, c.dx, c.dy, 3);
        clear_screen();
        draw_helper_tags(map, 0, 0, 0, 1.0f, 8, 6);
        int ox = c.dx * TEST_CELL, oy = c.dy * TEST_CELL;
        for (int k = 0; k < 2; k++) {
            // The middle of each red line.
            EXPECT_TRUE(colour_near(c.from_x[k] + ox / 2, c.from_y[k] + oy / 2, RED))
                << c.dx << "," << c.dy << " " << k;
        }
        if (c.not_x >= 0) {
            EXPECT_FALSE(colour_near(c.not_x + ox / 2, c.not_y + oy / 2, RED)) << c.dx << "," << c.dy;
        }
        EXPECT_TRUE(colour_near(128 + ox + 8, 96 + oy, GREEN)) << c.dx << "," << c.dy;
    }
    save_screen_png("helper_tag_band.png");
}

TEST_F(HelperTagDrawing, OnlyTheHighlightedCellShowsItsVectorUnlessNoneIs)
{
    const Rgb GREEN{0, 255, 0};
    set_helper_tag(map, 2, 2, 0, 2, 0, 1);
    set_helper_tag(map, 10, 8, 0, 0, 2, 1);
    clear_screen();
    draw_helper_tags(map, 0, 0, 0, 1.0f, 2, 2);
    EXPECT_TRUE(colour_near(4 * 16 + 8, 2 * 16, GREEN));
    EXPECT_FALSE(colour_near(10 * 16 + 8, 10 * 16, GREEN));
    clear_screen();
    draw_helper_tags(map, 0, 0, 0, 1.0f, -1, 0);
    EXPECT_TRUE(colour_near(4 * 16 + 8, 2 * 16, GREEN));
    EXPECT_TRUE(colour_near(10 * 16 + 8, 10 * 16, GREEN));
}

TEST_F(HelperTagDrawing, TheMarkerTravelsToTheTargetAndStartsAgain)
{
    set_helper_tag(map, 2, 2, 0, 4, 0, 1);
    float phases[60];
    for (int k = 0; k < 60; k++) {
        draw_helper_tags(map, 0, 0, 0, 1.0f, 2, 2);
        phases[k] = helper_tag_phase;
    }
    EXPECT_FLOAT_EQ(0.02f, phases[0]);
    int wraps = 0;
    for (int k = 1; k < 60; k++) {
        if (phases[k] < phases[k - 1]) {
            wraps++;
            EXPECT_EQ(0.0f, phases[k]);
        }
        EXPECT_LE(phases[k], 1.0f);
    }
    EXPECT_EQ(1, wraps);
    // Half way, the white outline sits half way along the vector.
    helper_tag_phase = 0.48f;
    clear_screen();
    draw_helper_tags(map, 0, 0, 0, 1.0f, 2, 2);
    EXPECT_TRUE(colour_near(32 + 32 + 8, 32, Rgb{255, 255, 255}));
}

TEST_F(HelperTagDrawing, TagsShowTheirIconsAndThePointerShowsTheChosenTag)
{
    load_test_icons();
    set_helper_tag(map, 1, 1, 0, 0, 0, 5);
    set_helper_tag(map, 2, 1, 0, 0, 0, 200);  // no icon: nothing drawn, no fault
    clear_screen();
    draw_helper_tags(map, 0, 0, 0, 2.0f, 0, 0);
    EXPECT_TRUE(same(test_icon_colour(164), read_screen_pixel(32 + 16, 32 + 16)));
    EXPECT_TRUE(same(Rgb{0, 0, 0}, read_screen_pixel(64 + 16, 32 + 16)));

    open_mode(MAP_MODE_HELPER_TAG);
    current_helper_tag = 9;
    frame(at_x(5) + 3, at_y(4) + 3, 0);
    EXPECT_TRUE(same(test_icon_colour(168), read_screen_pixel(5 * 16 + 8, 4 * 16 + 8)));
    EXPECT_TRUE(colour_near(5 * 16 + 8, 4 * 16, Rgb{255, 255, 255}));
}

}  // namespace

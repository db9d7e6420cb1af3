// Windows: culling against the world rectangle, row buckets turned into
// layer lists, requests taking effect, and bad window numbers.
#include <gtest/gtest.h>

#include <vector>

#include "core/log.h"
#include "runtime/entities.h"
#include "runtime/entity_creation.h"
#include "runtime/runtime_state.h"
#include "runtime/windows.h"
#include "tests/runtime/frame_test_program.h"

namespace {

using namespace frame_test;

class WindowsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        set_message_box_mode(MESSAGE_BOX_RECORD);
        clear_recorded_messages();
        reset_entities_for_new_game();
        allocate_windows(2);
        // A window at scroll (100, 200), 200 x 100, margin 16, 3 layers,
        // rows of 16 pixels: world rectangle 84..316 x 184..316.
        set_up_window(0, 0, 0, 200, 100, 16, 3, 4);
        request_window_scroll(0, 100, 200);
        activate_window(0);
        apply_window_activation();
        update_windows();
    }
    void TearDown() override { reset_runtime_state(); }

    int make_entity(int x, int y, int cull = CULL_INSIDE_RECT, int layer = 0)
    {
        int e = make_active_entity();
        EXPECT_NE(e, -1);
        int32_t *s = entity_table[e].slots;
        s[X] = x;
        s[Y] = y;
        s[WINDOW] = 0;
        s[LAYER] = layer;
        s[CULL_MODE] = cull;
        s[DRAW_MODE] = 2;
        return e;
    }

    std::vector<int> queued_after_sort(const std::vector<int> &entities, int layer = 0)
    {
        for (int e : entities) add_entity_to_window(e);
        sort_window_layers(0);
        return window_layer_list(0, layer);
    }
};

TEST_F(WindowsTest, CullingModesAgainstTheWorldRectangle)
{
    const Window &w = windows[0];
    ASSERT_EQ(w.world_left, 84);
    ASSERT_EQ(w.world_top, 184);
    ASSERT_EQ(w.world_right, 316);
    ASSERT_EQ(w.world_bottom, 316);

    struct Case {
        int x, y, cull;
        bool queued;
    } cases[] = {
        {84, 184, CULL_INSIDE_RECT, true},  // corner, edges included
        {316, 316, CULL_INSIDE_RECT, true},
        {83, 200, CULL_INSIDE_RECT, false},
        {200, 317, CULL_INSIDE_RECT, false},
        {200, 184, CULL_BETWEEN_TOP_BOTTOM, false},   // strict at the top
        {200, 316, CULL_BETWEEN_TOP_BOTTOM, false},   // and at the bottom
        {-5000, 185, CULL_BETWEEN_TOP_BOTTOM, true},  // x is not tested
        {-5000, -5000, CULL_NONE, true},
        {200, 200, 7, false},  // no such culling mode
    };
    for (const Case &c : cases) {
        int e = make_entity(c.x, c.y, c.cull);
        std::vector<int> list = queued_after_sort({e});
        EXPECT_EQ(list.size(), c.queued ? 1u : 0u) << "x " << c.x << " y " << c.y << " cull " << c.cull;
        windows[0].layer_first[0] = windows[0].layer_last[0] = -1;
    }
}

TEST_F(WindowsTest, LayerListsAreInRowOrderThenQueueOrder)
{
    int low = make_entity(150, 300);                // row (300 - 184) >> 4 = 7
    int high_a = make_entity(150, 190);             // row 0
    int far = make_entity(-9999, 9999, CULL_NONE);  // row 0 whatever its place
    int high_b = make_entity(250, 195);             // row 0, queued after high_a
    int mid = make_entity(150, 250);                // row 4
    int other_layer = make_entity(150, 186, CULL_INSIDE_RECT, 2);
    int beyond = make_entity(150, 186, CULL_INSIDE_RECT, 3);  // layer == layer count

    std::vector<int> list = queued_after_sort({low, high_a, far, high_b, mid, other_layer, beyond});
    EXPECT_EQ(list, (std::vector<int>{high_a, far, high_b, mid, low}));
    EXPECT_EQ(window_layer_list(0, 2), std::vector<int>{other_layer});
    EXPECT_TRUE(window_layer_list(0, 1).empty());
    for (int row = 0; row < windows[0].row_count; row++)
        EXPECT_EQ(windows[0].row_first[row], -1) << "row " << row << " not emptied";
    // The list is doubly linked for window drawing.
    EXPECT_EQ(entity_table[far].slots[WINDOW_PREV], high_a);
    // The entity beyond the layers is reported once, not every frame.
    queued_after_sort({beyond});
    ASSERT_EQ(get_recorded_messages().size(), 1u);
    EXPECT_NE(get_recorded_messages()[0].find("layer 3"), std::string::npos);
}

TEST_F(WindowsTest, SortingAgainWithoutDrawingNeverLinksACycle)
{
    int a = make_entity(150, 190);
    int b = make_entity(150, 250);
    queued_after_sort({a, b});
    // No drawing emptied the lists (software mode): the next frame's sort
    // must start them afresh.
    EXPECT_EQ(queued_after_sort({a, b}), (std::vector<int>{a, b}));
}

TEST_F(WindowsTest, InactiveOrMissingWindowQueuesNothing)
{
    int e = make_entity(150, 190);
    deactivate_window(0);
    apply_window_activation();
    add_entity_to_window(e);
    EXPECT_EQ(windows[0].row_first[0], -1);

    entity_table[e].slots[WINDOW] = 1;  // allocated but never set up or activated
    add_entity_to_window(e);
    entity_table[e].slots[WINDOW] = -1;
    add_entity_to_window(e);
    entity_table[e].slots[WINDOW] = 2;  // the spare record, not a window
    add_entity_to_window(e);
    EXPECT_EQ(windows[1].row_first, nullptr);
    EXPECT_EQ(windows[0].row_first[0], -1);
}

// Two windows over the same world: an entity is queued in its WINDOW only,
// so a split screen needs an entity for each window.
TEST_F(WindowsTest, AnEntityIsQueuedInItsOwnWindowOnly)
{
    set_up_window(1, 200, 0, 200, 100, 16, 3, 4);
    request_window_scroll(1, 100, 200);
    activate_window(1);
    apply_window_activation();
    update_windows();
    int in_0 = make_entity(150, 190);
    int in_1 = make_entity(150, 190);
    entity_table[in_1].slots[WINDOW] = 1;
    add_entity_to_window(in_0);
    add_entity_to_window(in_1);
    sort_window_layers(0);
    sort_window_layers(1);
    EXPECT_EQ(window_layer_list(0, 0), std::vector<int>{in_0});
    EXPECT_EQ(window_layer_list(1, 0), std::vector<int>{in_1});
}

TEST_F(WindowsTest, RowsBeyondTheBucketsAreNeverWritten)
{
    // A taller requested height than the buckets were made for.
    request_window_rect(0, 0, 0, 200, 1000);
    update_windows();
    int deep = make_entity(150, 1100);
    int top = make_entity(150, 190);
    std::vector<int> list = queued_after_sort({deep, top});
    EXPECT_EQ(list, (std::vector<int>{top, deep}));
}

TEST_F(WindowsTest, SetUpSizesTheBucketsAndZoomAppliesOnUpdate)
{
    set_up_window(1, 0, 0, 200, 480, 16, 2, 5);
    EXPECT_EQ(windows[1].row_count, 17);
    EXPECT_EQ(windows[1].layer_count, 2);
    EXPECT_EQ(windows[1].red, 256);

    set_window_zoom(1, 20000, 20000, 5000, 5000);
    EXPECT_FLOAT_EQ(windows[1].zoom_x, 1.0f);  // only requested so far
    update_windows();
    EXPECT_FLOAT_EQ(windows[1].zoomed_width, 400.0f);
    EXPECT_FLOAT_EQ(windows[1].zoom_offset_x, -100.0f);

    request_window_rect(1, 10, 20, 300, 400);
    int x, y, w, h;
    get_requested_window_rect(1, &x, &y, &w, &h);
    EXPECT_EQ(x, 10);
    EXPECT_EQ(h, 400);
    EXPECT_EQ(windows[1].width, 200);
    update_windows();
    EXPECT_EQ(windows[1].width, 300);
    EXPECT_FLOAT_EQ(windows[1].screen_y, 20.0f);
}

TEST_F(WindowsTest, BadWindowNumbersAreReportedAndNotUsed)
{
    Window before = windows[1];
    activate_window(1);  // allocated but not set up
    set_up_window(2, 0, 0, 10, 10, 0, 1, 4);
    set_up_window(-1, 0, 0, 10, 10, 0, 1, 4);
    activate_window(99);
    request_window_scroll(-3, 5, 5);
    request_window_rect(2, 5, 5, 5, 5);
    set_window_zoom(7, 1, 1, 1, 1);
    set_window_colour(2, 1, 1, 1);
    deactivate_window(1000000);
    set_up_window(1, 0, 0, 10, -10, 0, 1, 4);  // negative height
    set_up_window(1, 0, 0, 10, 10, 0, 1, 40);  // shift beyond 32 bits
    set_up_window(1, 0, 0, 10, 10, -6, 1, 4);  // a rectangle turned inside out

    const std::vector<std::string> &m = get_recorded_messages();
    // Each distinct text is shown once.
    ASSERT_EQ(m.size(), 4u);
    EXPECT_EQ(m[0], "Trying to activate a window before setting it up!");
    EXPECT_EQ(m[1], "Trying to activate a non-existant window number!");
    EXPECT_EQ(m[2], "Window number out of range!");
    EXPECT_EQ(m[3], "Window set up with a size, margin, layer count or row shift out of range!");
    EXPECT_EQ(windows[1].active_requested, before.active_requested);
    EXPECT_EQ(windows[1].row_first, nullptr);
    EXPECT_EQ(windows[2].row_first, nullptr);  // the spare record stays untouched

    set_up_window(1, 0, 0, 10, 10, -5, 1, 4);  // a narrowing margin is fine
    EXPECT_EQ(m.size(), 4u);
    EXPECT_EQ(windows[1].row_count, 1);
}

TEST_F(WindowsTest, ReallocatingKeepsNothingOfTheOldSetUp)
{
    allocate_windows(3);
    EXPECT_EQ(window_count, 3);
    EXPECT_EQ(windows[0].row_first, nullptr);
    EXPECT_EQ(windows[0].margin, -1);
    EXPECT_FLOAT_EQ(windows[2].zoom_requested_y, 1.0f);
    allocate_windows(1 << 30);  // refused: the table stays
    EXPECT_EQ(window_count, 3);
    EXPECT_EQ(get_recorded_messages().size(), 1u);
    allocate_windows(0);
    EXPECT_EQ(window_count, 0);
    EXPECT_EQ(windows, nullptr);
}

// A restart resets every entity, links included; the row buckets must not
// keep naming entities whose links are now the template's.
TEST_F(WindowsTest, RestartEmptiesTheRowBucketsAndLayerLists)
{
    ASSERT_TRUE(load_hand_program({{cmd(OPCODE_END_FRAME)}}));
    int a = make_entity(200, 200);
    int b = make_entity(200, 300);
    add_entity_to_window(a);
    add_entity_to_window(b);
    restart_game(a, 0);
    const Window &w = windows[0];
    for (int row = 0; row < w.row_count; row++) {
        EXPECT_EQ(-1, w.row_first[row]) << row;
        EXPECT_EQ(-1, w.row_last[row]) << row;
    }
    sort_window_layers(0);
    for (int layer = 0; layer < w.layer_count; layer++) EXPECT_TRUE(window_layer_list(0, layer).empty()) << layer;
}

}  // namespace

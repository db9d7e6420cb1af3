// The block grouping, helper tag and vertex colour modes run by the real
// map editor shell: selected with F9 to F11, editing the map with the
// mouse, leaving the shell its keys, and holding a raised editing layer
// after F3.
#include "tests/editor/panel_mode_fixture.h"

#include "editor/helper_tag_mode.h"
#include "editor/vertex_colour_mode.h"
#include "tests/support/editor_map.h"
#include "world/block_groups.h"
#include "world/tilesets.h"
#include "world/world_state.h"

namespace {

class PanelModesInShell : public PanelModeTest {
protected:
    void SetUp() override
    {
        PanelModeTest::SetUp();
        reset_world_state();
        map = make_test_map(3, 30, 20, true);
        dialogues_shown = 1;
        program_mode = PROGRAM_MODE_TILEMAP_EDITOR;
        run_map_editor(1, map);
    }
    void TearDown() override { PanelModeTest::TearDown(); }
    // One shell frame with the mouse and the keys.
    void step(int x, int y, int mouse_buttons, std::initializer_list<int> keys = {})
    {
        std::memset(feed.key_down, 0, sizeof feed.key_down);
        for (int k : keys) feed.key_down[k] = 1;
        feed.mouse_x = x, feed.mouse_y = y, feed.mouse_buttons = mouse_buttons;
        update_input();
        run_map_editor(0, -1);
    }
    void press(int key)
    {
        step(700, 700, 0, {key});
        step(700, 700, 0);
        give_buttons_boxes();
    }
};

TEST_F(PanelModesInShell, EachModeEditsThroughTheShellAndLeavesItItsKeys)
{
    press(KEYCODE_F9);
    EXPECT_EQ(MAP_MODE_BLOCK_GROUPING, map_editing_mode);
    step(2 * 16 + 4, 3 * 16 + 4, 1);
    step(3 * 16 + 4, 3 * 16 + 4, 1);
    step(3 * 16 + 4, 3 * 16 + 4, 0);
    EXPECT_EQ(BLOCK_GROUP_RIGHT, get_block_group(map, 0, 2, 3));
    EXPECT_EQ(BLOCK_GROUP_LEFT, get_block_group(map, 0, 3, 3));
    step(128 + 5, 384 + 48 + 5, 1);  // the layer spinner "+"
    step(128 + 5, 384 + 48 + 5, 0);
    EXPECT_EQ(1, editing_layer);

    press(KEYCODE_F10);
    EXPECT_EQ(MAP_MODE_HELPER_TAG, map_editing_mode);
    step(32 * 5 + 4, 384 + 36, 1);  // tag 6
    step(32 * 5 + 4, 384 + 36, 0);
    EXPECT_EQ(6, current_helper_tag);
    step(5 * 16 + 4, 5 * 16 + 4, 1);
    step(7 * 16 + 4, 4 * 16 + 4, 1);
    step(7 * 16 + 4, 4 * 16 + 4, 0);
    long c = 5 + 30 * (5 + 20 * 1);
    EXPECT_EQ(6, tilemaps[map].helper_tags[c]);
    EXPECT_EQ(2, tilemaps[map].helper_dx[c]);
    EXPECT_EQ(-1, tilemaps[map].helper_dy[c]);

    press(KEYCODE_F11);
    EXPECT_EQ(MAP_MODE_VERTEX_COLOUR, map_editing_mode);
    step(64 + 160, 352 + 48 + 6, 1);
    step(64 + 160, 352 + 48 + 6, 0);
    EXPECT_FLOAT_EQ(0.5f, vertex_red);
    step(608 + 5, 352 + 80 + 5, 1);  // this mode's own layer spinner "+"
    step(608 + 5, 352 + 80 + 5, 0);
    EXPECT_EQ(2, editing_layer);

    // The shell keeps its keys: a scroll key, then F3 and Escape.
    step(700, 700, 0, {KEYCODE_RIGHT});
    EXPECT_EQ(1, view_scroll_x);
    press(KEYCODE_F3);
    EXPECT_EQ(MAP_MODE_TILEMAP, map_editing_mode);
    EXPECT_EQ(2, editing_layer);
    EXPECT_FALSE(has_button(MODE_BUTTON_GROUP, 2));
    press(KEYCODE_ESCAPE);
    EXPECT_EQ(PROGRAM_MODE_EDITOR_MENU, program_mode);
}

}  // namespace

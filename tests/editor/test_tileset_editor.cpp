// The tileset editor's frame: the image list, the tile count fitted to the
// image, the hovered tile, the grid's scrollbars and zoom, the mode keys and
// wheel, Escape, and a screenshot of the grid with its panel.
#include <gtest/gtest.h>

#include <cstring>

#include "core/run_flags.h"
#include "editor/simple_gui.h"
#include "editor/tileset_editor.h"
#include "render/primitives.h"
#include "render/sprite_sets.h"
#include "tests/support/gl_screen.h"
#include "tests/support/tileset_editor_session.h"

static int scrollbar_max(int id)
{
    for (const Button &b : buttons)
        if (b.state != BUTTON_FREE && b.group == TILESET_SCROLLBAR_GROUP && b.id == id) return b.max;
    return -1;
}

TEST(TilesetEditor, ANewTilesetChoosesItsImageAndAnotherImageKeepsTheFirstTiles)
{
    TilesetEditorSession s;
    int t = s.open_new_tileset();
    s.step();
    EXPECT_EQ(0, get_tileset(t)->tile_count);
    s.click(200, 36 + 8 * SESSION_IMAGE_BIG);
    Tileset *set = get_tileset(t);
    EXPECT_STREQ("BIG[SET][16][16][0][0]", set->image_name);
    EXPECT_EQ(SESSION_IMAGE_BIG, set->image_sprite);
    EXPECT_EQ(16, set->tile_size);
    ASSERT_EQ(64, set->tile_count);
    EXPECT_EQ(-1, set->tiles[63].next_of_kin);
    EXPECT_EQ(1, set->tiles[63].one_vulnerability_row);
    set->tiles[3].shape = 9;
    set->tiles[20].shape = 7;

    // The unassign icon at the panel's right corner brings the list back.
    s.click(640 - 16, tileset_view_height + 16);
    EXPECT_EQ(-1, get_tileset(t)->image_sprite);
    EXPECT_EQ(64, get_tileset(t)->tile_count);
    s.step();
    s.click(200, 36 + 8 * SESSION_IMAGE_TILES);
    set = get_tileset(t);
    EXPECT_EQ(SESSION_IMAGE_TILES, set->image_sprite);
    ASSERT_EQ(16, set->tile_count);
    EXPECT_EQ(9, set->tiles[3].shape);
}

TEST(TilesetEditor, OpeningGrowsTheTilesToTheImageNeverDropsThemAndAMissingImageIsNone)
{
    TilesetEditorSession s;
    struct Case {
        const char *what;
        int sprite, stored_tiles, expected_tiles;
        bool shows_list;
    } cases[] = {
        {"fewer tiles than frames", SESSION_IMAGE_TILES, 10, 16, false},
        {"more tiles than frames", SESSION_IMAGE_TILES, 20, 20, false},
        {"named but missing image", -2, 5, 5, true},
        {"no image", -1, 5, 5, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        int t = create_tileset(true);
        Tileset *set = get_tileset(t);
        set->image_sprite = c.sprite;
        set->tile_size = c.sprite >= 0 ? 16 : -1;
        set_tile_count(t, c.stored_tiles);
        get_tileset(t)->tiles[2].shape = 5;
        s.open(t);
        EXPECT_EQ(c.expected_tiles, get_tileset(t)->tile_count);
        EXPECT_EQ(5, get_tileset(t)->tiles[2].shape);
        EXPECT_EQ(c.shows_list, !tileset_has_image(t));
        // A frame draws either way without touching a record that is not there.
        s.at(s.tile_x(2), s.tile_y(2), 1);
        s.at(s.tile_x(2), s.tile_y(2), 0);
        s.tap(KEYCODE_ESCAPE);
    }
}

TEST(TilesetEditor, ATileAtOrPastTheTileCountIsNoTile)
{
    TilesetEditorSession s;
    int t = create_tileset(true);
    Tileset *set = get_tileset(t);
    set->image_sprite = SESSION_IMAGE_TILES;
    set->tile_size = 16;
    s.open(t);
    // Fewer records than frames, as after a shrink by another image.
    set_tile_count(t, 8);
    s.at(0, 0);
    EXPECT_EQ(3, draw_tileset_grid(t, 0, 0, 1.0f, s.tile_x(3), s.tile_y(3), 0, -1, -1));
    EXPECT_EQ(-1, draw_tileset_grid(t, 0, 0, 1.0f, s.tile_x(9), s.tile_y(9), 0, -1, -1));
    EXPECT_EQ(-1, draw_tileset_grid(t, 0, 0, 1.0f, 300, 300, 0, -1, -1));
    // Mode 0 paints with the left button: nothing happens past the records.
    s.at(s.tile_x(9), s.tile_y(9), 1);
    s.at(s.tile_x(9), s.tile_y(9), 0);
    EXPECT_EQ(8, get_tileset(t)->tile_count);
}

TEST(TilesetEditor, ScrollbarsExistOnlyWhereTheImageOverflowsTheView)
{
    TilesetEditorSession s;
    s.open_tileset_with_image(SESSION_IMAGE_WIDE);
    s.at(100, 10);
    EXPECT_EQ(32, scrollbar_max(TILESET_HORIZONTAL_SCROLLBAR));
    EXPECT_EQ(-1, scrollbar_max(TILESET_VERTICAL_SCROLLBAR));
    s.tap(KEYCODE_ESCAPE);

    s.open_tileset_with_image(SESSION_IMAGE_BIG);
    s.wheel(100, 10, 1);
    EXPECT_EQ(2.0f, tileset_zoom);
    s.at(100, 10);
    EXPECT_EQ(-1, scrollbar_max(TILESET_HORIZONTAL_SCROLLBAR));
    EXPECT_EQ(0, tileset_scroll_x);
    for (int i = 0; i < 5; i++) s.wheel(100, 10, 1);
    EXPECT_EQ(4.0f, tileset_zoom);
    s.at(100, 10);
    EXPECT_EQ(256 * 4 - tileset_view_width, scrollbar_max(TILESET_HORIZONTAL_SCROLLBAR));
    // A middle-button drag scrolls by the drag distance, inside the image.
    s.at(300, 100, 4);
    s.at(200, 60, 4);
    EXPECT_EQ(100, tileset_scroll_x);
    EXPECT_EQ(0, tileset_scroll_y);  // 256 pixels high: inside the view
    s.at(-2000, -2000, 4);
    EXPECT_EQ(256 * 4 - tileset_view_width, tileset_scroll_x);
    EXPECT_EQ(0, tileset_scroll_y);
    s.at(0, 0, 0);
}

TEST(TilesetEditor, TheWheelOverThePanelAndTheFunctionKeysChangeTheMode)
{
    TilesetEditorSession s;
    s.open_tileset_with_image(SESSION_IMAGE_TILES);
    EXPECT_EQ(TILESET_MODE_BLOCK_SHAPE, tileset_editing_mode);
    s.wheel(300, 400, -1);
    EXPECT_EQ(TILESET_MODE_TILE_PRIORITY, tileset_editing_mode);
    s.wheel(300, 400, 1);
    EXPECT_EQ(TILESET_MODE_BLOCK_SHAPE, tileset_editing_mode);
    s.tap(KEYCODE_F7);
    EXPECT_EQ(TILESET_MODE_DEAD_SCRIPT, tileset_editing_mode);
    s.tap(KEYCODE_F12);
    EXPECT_EQ(TILESET_MODE_TILE_PRIORITY, tileset_editing_mode);
    // The block shape mode's 34 buttons exist only while it is current.
    s.tap(KEYCODE_F2);
    int shape_buttons = 0;
    for (const Button &b : buttons)
        if (b.state != BUTTON_FREE && b.group == TILESET_MODE_BUTTON_GROUP) shape_buttons++;
    EXPECT_EQ(34, shape_buttons);
    s.tap(KEYCODE_F3);
    int side_buttons = 0;
    for (const Button &b : buttons)
        if (b.state != BUTTON_FREE && b.group == TILESET_MODE_BUTTON_GROUP) side_buttons++;
    EXPECT_EQ(8, side_buttons);
}

TEST(TilesetEditor, WhileThePickerIsOpenOnlyEscapeActsAndItClosesThePickerCleanly)
{
    TilesetEditorSession s;
    int t = s.open_tileset_with_image(SESSION_IMAGE_TILES);
    s.tap(KEYCODE_F7);
    int vh = tileset_view_height;
    s.click(60, vh + 100);  // the script box opens the picker
    s.at(60, vh + 100);
    EXPECT_EQ(1, tileset_mode_busy);
    s.tap(KEYCODE_F2);
    s.wheel(300, 400, 1);
    s.wheel(100, 100, 1);
    EXPECT_EQ(TILESET_MODE_DEAD_SCRIPT, tileset_editing_mode);
    EXPECT_EQ(1.0f, tileset_zoom);
    s.key(KEYCODE_ESCAPE, true);
    EXPECT_EQ(1, s.step());
    s.key(KEYCODE_ESCAPE, false);
    EXPECT_EQ(PROGRAM_MODE_EDITOR_MENU, program_mode);
    for (const Button &b : buttons) EXPECT_EQ(BUTTON_FREE, b.state) << "group " << b.group;
    EXPECT_EQ(0, tileset_mode_busy);
    // Opened again, the mode starts with nothing open and its script unset.
    s.open(t);
    s.tap(KEYCODE_F7);
    s.at(s.tile_x(4), s.tile_y(4), 1);
    s.at(s.tile_x(4), s.tile_y(4), 0);
    EXPECT_EQ(0, tileset_mode_busy);
    EXPECT_STREQ("UNSET", s.tile(4).dead_script);
}

TEST(TilesetEditor, TheGridShowsTheModeOverlayAndTheHoveredTile)
{
    TilesetEditorSession s;
    s.open_tileset_with_image(SESSION_IMAGE_BIG);
    s.tile(17).next_of_kin = 3;
    s.tap(KEYCODE_F6);  // next of kin: tile 17 shows frame 148, its kin is highlighted
    s.at(s.tile_x(17), s.tile_y(17));
    s.tap(KEYCODE_F1);
    s.key(KEYCODE_F1, true);
    s.at(s.tile_x(17), s.tile_y(17));
    s.key(KEYCODE_F1, false);
    ASSERT_TRUE(save_screen_png("tileset_editor_help.png"));
    s.at(s.tile_x(17), s.tile_y(17));
    ASSERT_TRUE(save_screen_png("tileset_editor_next_of_kin.png"));
    // The hovered tile's white outline: tile 17 from (16, 16) to (31, 31).
    for (Rgb edge : {read_screen_pixel(24, 16), read_screen_pixel(16, 24), read_screen_pixel(31, 20)}) {
        EXPECT_GE(edge.r, 254);
        EXPECT_GE(edge.g, 254);
        EXPECT_GE(edge.b, 254);
    }
    // Tile 17's overlay marker (white, the icon's +2..+6 at half size) and
    // tile 3's highlight marker.
    Rgb marker = read_screen_pixel(16 + 2, 16 + 2);
    EXPECT_EQ(255, marker.r);
    Rgb kin = read_screen_pixel(3 * 16 + 2, 0 + 2);
    EXPECT_EQ(255, kin.r);
    // A tile without overlay shows its own image: tile 18's inside is not white.
    Rgb plain = read_screen_pixel(2 * 16 + 8, 16 + 8);
    EXPECT_FALSE(plain.r == 255 && plain.g == 255 && plain.b == 255);
    // The panel is black below the view's blue outline.
    Rgb panel = read_screen_pixel(620, 300);
    EXPECT_EQ(0, panel.r + panel.g + panel.b);
    Rgb outline = read_screen_pixel(200, tileset_view_height);
    EXPECT_GE(outline.b, 254);
}

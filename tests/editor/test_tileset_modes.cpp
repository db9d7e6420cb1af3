// The tileset editor's eleven modes driven through the input seam, each
// checked on the tile records and then through a save and reload of the
// tileset's text file.
#include <gtest/gtest.h>

#include <cstring>

#include "editor/simple_gui.h"
#include "editor/tileset_editor.h"
#include "editor/tileset_modes.h"
#include "tests/support/tileset_editor_session.h"
#include "world/tileset_files.h"

#define LEFT 1
#define RIGHT 2

namespace {

// Every field the text file carries, tile by tile, after a save and a
// reload into a fresh record.
static void expect_survives_reload(TilesetEditorSession &s)
{
    ASSERT_TRUE(save_tileset_text(s.tileset));
    Tileset *saved = get_tileset(s.tileset);
    char file_name[80];
    snprintf(file_name, sizeof file_name, "%s.TXT", saved->name);
    int copy = create_tileset(false);
    load_tileset_text(file_name, copy);
    saved = get_tileset(s.tileset);
    Tileset *loaded = get_tileset(copy);
    EXPECT_STREQ(saved->image_name, loaded->image_name);
    ASSERT_EQ(saved->tile_count, loaded->tile_count);
    for (int n = 0; n < saved->tile_count; n++) {
        SCOPED_TRACE("tile " + std::to_string(n));
        const Tile &a = saved->tiles[n], &b = loaded->tiles[n];
        EXPECT_EQ(a.shape, b.shape);
        EXPECT_EQ(a.solid_sides, b.solid_sides);
        EXPECT_EQ(a.vulnerable, b.vulnerable);
        EXPECT_EQ(a.one_vulnerability_row, b.one_vulnerability_row);
        for (int side = 0; side < 4; side++) EXPECT_EQ(a.vulnerability[side], b.vulnerability[side]);
        EXPECT_EQ(a.energy, b.energy);
        EXPECT_EQ(a.next_of_kin, b.next_of_kin);
        EXPECT_EQ(a.properties, b.properties);
        EXPECT_EQ(a.collision_mask, b.collision_mask);
        EXPECT_EQ(a.priority, b.priority);
        EXPECT_EQ(a.accel_x, b.accel_x);
        EXPECT_EQ(a.accel_y, b.accel_y);
        EXPECT_EQ(a.convey_x, b.convey_x);
        EXPECT_EQ(a.convey_y, b.convey_y);
        EXPECT_EQ(a.friction, b.friction);
        EXPECT_EQ(a.bounce, b.bounce);
        EXPECT_EQ(a.group_links, b.group_links);
        EXPECT_EQ(a.family_links, b.family_links);
        EXPECT_EQ(a.family_id, b.family_id);
        EXPECT_STREQ(a.dead_script, b.dead_script);
        ASSERT_EQ(a.parameter_count, b.parameter_count);
        for (int k = 0; k < a.parameter_count; k++) {
            EXPECT_STREQ(a.parameters[k].variable_name, b.parameters[k].variable_name);
            EXPECT_STREQ(a.parameters[k].list_name, b.parameters[k].list_name);
            EXPECT_STREQ(a.parameters[k].value_name, b.parameters[k].value_name);
        }
    }
}

class TilesetModes : public ::testing::Test {
protected:
    TilesetEditorSession s;
    int vh = 0;
    void SetUp() override
    {
        s.open_tileset_with_image(SESSION_IMAGE_TILES);
        vh = tileset_view_height;
    }
    // The left or right button held over tile n for a step, then let go.
    void paint(int n, int buttons) { s.click(s.tile_x(n), s.tile_y(n), buttons); }
    void paint_with_key(int n, int key)
    {
        s.key(key, true);
        paint(n, LEFT);
        s.key(key, false);
    }
};

TEST_F(TilesetModes, BlockShapeSetsAndGrabsTheShape)
{
    s.click(200, vh + 104);  // the button at (192, vh + 96): shape 6
    paint(3, LEFT);
    EXPECT_EQ(6, s.tile(3).shape);
    s.tile(5).shape = 27;
    paint(5, RIGHT);
    paint(6, LEFT);
    EXPECT_EQ(27, s.tile(6).shape);
    // A drag paints every tile it passes.
    s.at(s.tile_x(8), s.tile_y(8), LEFT);
    s.at(s.tile_x(9), s.tile_y(9), LEFT);
    s.at(s.tile_x(9), s.tile_y(9), 0);
    EXPECT_EQ(27, s.tile(8).shape);
    EXPECT_EQ(27, s.tile(9).shape);
    expect_survives_reload(s);
}

TEST_F(TilesetModes, ObjectInteractionCentreTogglesAllSidesAndTheRingSetsBits)
{
    s.tap(KEYCODE_F3);
    s.tile(2).solid_sides = 17;
    paint(2, RIGHT);
    s.click(160, vh + 112);  // the centre
    paint(4, LEFT);
    EXPECT_EQ(0, s.tile(4).solid_sides);
    s.click(160, vh + 112);
    paint(4, LEFT);
    EXPECT_EQ(255, s.tile(4).solid_sides);
    s.click(160, vh + 112);
    s.click(150, vh + 136);  // SIDE_DOWN, at the bottom of the ring
    s.click(182, vh + 72);   // SIDE_UP_RIGHT
    paint(7, LEFT);
    EXPECT_EQ(SIDE_DOWN | SIDE_UP_RIGHT, s.tile(7).solid_sides);
    expect_survives_reload(s);
}

TEST_F(TilesetModes, GeneralStatisticsSpinnersSetTheSixValuesAndHasStats)
{
    s.tap(KEYCODE_F4);
    for (int i = 0; i < 3; i++) s.click(40, vh + 72);   // ACCELL X up
    s.click(200, vh + 72);                              // CONVEY X down
    for (int i = 0; i < 2; i++) s.click(616, vh + 72);  // BOUNCE up
    paint(1, LEFT);
    const Tile &t = s.tile(1);
    EXPECT_EQ(3, t.accel_x);
    EXPECT_EQ(-1, t.convey_x);
    EXPECT_EQ(2, t.bounce);
    EXPECT_EQ(0, t.friction);
    EXPECT_EQ(1, t.has_stats);
    // Grabbing a plain tile and writing it clears the stats and the flag.
    paint(0, RIGHT);
    paint(1, LEFT);
    EXPECT_EQ(0, s.tile(1).accel_x);
    EXPECT_EQ(0, s.tile(1).has_stats);
    s.tile(2).friction = 98;
    s.tile(2).convey_y = 512;
    paint(2, RIGHT);
    paint(3, LEFT);
    EXPECT_EQ(98, s.tile(3).friction);
    EXPECT_EQ(512, s.tile(3).convey_y);
    expect_survives_reload(s);
}

TEST_F(TilesetModes, EnergyAndWeaknessWritesOneRowOrFourAndClearsWhenNotVulnerable)
{
    s.tap(KEYCODE_F5);
    s.at(0, 0);
    s.click(96 + 24 * 3 + 12, vh + 64 + 6);  // row 0, bit 3
    s.at(0, 0);
    s.click(590, vh + 140);  // one row on
    s.at(0, 0);
    for (int side = 0; side < 4; side++) s.tile(5).vulnerability[side] = 77;
    paint(5, LEFT);
    EXPECT_EQ(1, s.tile(5).vulnerable);
    EXPECT_EQ(8, s.tile(5).vulnerability[0]);
    EXPECT_EQ(77, s.tile(5).vulnerability[1]);
    EXPECT_EQ(1, s.tile(5).energy);
    EXPECT_EQ(1, s.tile(5).one_vulnerability_row);
    expect_survives_reload(s);

    s.click(590, vh + 76);  // vulnerable off
    s.at(0, 0);
    paint(5, LEFT);
    EXPECT_EQ(0, s.tile(5).vulnerable);
    EXPECT_EQ(0, s.tile(5).vulnerability[0]);
    EXPECT_EQ(77, s.tile(5).vulnerability[1]);
    EXPECT_EQ(0, s.tile(5).energy);
    EXPECT_EQ(0, s.tile(5).one_vulnerability_row);

    // Four rows: a drag over row 2 paints bits 0 to 2; the energy gauge sets
    // the energy (0..50 over 384 pixels).
    s.click(590, vh + 76);  // vulnerable on
    s.at(0, 0);
    s.click(590, vh + 140);  // one row off
    s.at(0, 0);
    s.at(100, vh + 64 + 24 + 6, LEFT);
    s.at(130, vh + 64 + 24 + 6, LEFT);
    s.at(150, vh + 64 + 24 + 6, LEFT);
    s.at(150, vh + 64 + 24 + 6, 0);
    s.click(96 + 192, vh + 148);
    paint(6, LEFT);
    EXPECT_EQ(7, s.tile(6).vulnerability[2]);
    EXPECT_EQ(8, s.tile(6).vulnerability[0]);
    EXPECT_EQ(0, s.tile(6).vulnerability[3]);
    EXPECT_EQ(25, s.tile(6).energy);
    EXPECT_EQ(0, s.tile(6).one_vulnerability_row);
    paint(5, RIGHT);  // grabbing the cleared tile
    paint(7, LEFT);
    EXPECT_EQ(0, s.tile(7).vulnerable);
    expect_survives_reload(s);
}

// The gauge runs to its maximum of 50; a grabbed 200 is painted as 200.
TEST_F(TilesetModes, EnergyGrabbedAboveTheGaugeMaximumIsPaintedWhole)
{
    s.tap(KEYCODE_F5);
    s.at(0, 0);
    s.tile(2).energy = 200;
    s.tile(2).vulnerable = 1;
    paint(2, RIGHT);
    paint(3, LEFT);
    EXPECT_EQ(200, s.tile(3).energy);
    EXPECT_EQ(1, s.tile(3).vulnerable);
}

TEST_F(TilesetModes, NextOfKinFollowsTheDragAndTheRightButtonClears)
{
    s.tap(KEYCODE_F6);
    s.at(s.tile_x(2), s.tile_y(2), LEFT);
    s.at(s.tile_x(4), s.tile_y(4), LEFT);
    s.at(s.tile_x(7), s.tile_y(7), LEFT);
    s.at(s.tile_x(7), s.tile_y(7), 0);
    EXPECT_EQ(7, s.tile(2).next_of_kin);
    EXPECT_EQ(-1, s.tile(4).next_of_kin);
    s.at(s.tile_x(9), s.tile_y(9), LEFT);
    s.at(s.tile_x(9), s.tile_y(9), 0);
    EXPECT_EQ(9, s.tile(9).next_of_kin);
    expect_survives_reload(s);
    // No tile under the mouse, button up or down: nothing is read or drawn.
    s.at(400, 200, 0);
    s.at(400, 200, LEFT);
    s.at(400, 200, 0);
    paint(2, RIGHT);
    EXPECT_EQ(-1, s.tile(2).next_of_kin);
    expect_survives_reload(s);
}

TEST_F(TilesetModes, DeadScriptPicksTheScriptAndParametersAndWritesThemToATile)
{
    s.tap(KEYCODE_F7);
    s.click(60, vh + 100);      // the script box opens the picker
    s.click(300, 48 + 20 + 4);  // SCRIPTS entry 0: EXPLOSION
    EXPECT_EQ(0, tileset_mode_busy);
    s.click(200, vh + 72);       // the create line
    s.click(200, vh + 72);       // the new parameter's variable
    s.click(300, 48 + 20 + 12);  // VARIABLE entry 1: X
    s.click(350, vh + 72);       // its value, with a list of its choosing
    s.click(100, 48 + 20 + 12);  // list 1: SCRIPTS
    s.click(300, 48 + 20 + 12);  // entry 1: SAUCER
    paint(9, LEFT);
    const Tile &t = s.tile(9);
    EXPECT_STREQ("EXPLOSION", t.dead_script);
    EXPECT_EQ(0, t.dead_script_index);
    ASSERT_EQ(1, t.parameter_count);
    EXPECT_STREQ("X", t.parameters[0].variable_name);
    EXPECT_STREQ("SCRIPTS", t.parameters[0].list_name);
    EXPECT_STREQ("SAUCER", t.parameters[0].value_name);
    EXPECT_EQ(0, t.parameters[0].variable);
    EXPECT_EQ(1, t.parameters[0].value);
    expect_survives_reload(s);

    // The delete toggle, then a press on the parameter, removes it.
    s.click(60, vh + 140);
    s.click(200, vh + 72);
    paint(10, LEFT);
    EXPECT_EQ(0, s.tile(10).parameter_count);
    EXPECT_STREQ("EXPLOSION", s.tile(10).dead_script);
}

TEST_F(TilesetModes, DeadScriptGrabTakesAtMostTheModesParametersWhateverTheTileHolds)
{
    s.tap(KEYCODE_F7);
    for (int k = 0; k < 300; k++) add_tile_parameter(s.tileset, 10, "Y", "NUMBER", "5");
    copy_world_name(s.tile(10).dead_script, "SAUCER");
    paint(10, RIGHT);
    paint(11, LEFT);
    EXPECT_EQ(255, s.tile(11).parameter_count);
    EXPECT_STREQ("SAUCER", s.tile(11).dead_script);
    EXPECT_EQ(1, s.tile(11).dead_script_index);
    // Full: with the list scrolled to its end (the knob dragged down), the
    // create line after the last parameter adds nothing more.
    s.at(624, vh + 66, LEFT);
    s.at(624, vh + 120, LEFT);
    s.at(624, vh + 400, LEFT);
    s.at(624, vh + 400, 0);
    s.click(200, vh + 64 + 16 * 5 + 8);
    EXPECT_EQ(0, tileset_mode_busy);
    paint(12, LEFT);
    EXPECT_EQ(255, s.tile(12).parameter_count);
    // A tile whose count runs past its array reads none of it.
    s.tile(13).parameter_count = 40;
    paint(13, RIGHT);
    paint(14, LEFT);
    EXPECT_EQ(0, s.tile(14).parameter_count);
    s.tile(13).parameter_count = 0;
    expect_survives_reload(s);
}

TEST_F(TilesetModes, BlockGroupingLinksADraggedGroupAndTheRightButtonDissolvesIt)
{
    s.tap(KEYCODE_F8);
    s.at(s.tile_x(0), s.tile_y(0), LEFT);
    s.at(s.tile_x(1), s.tile_y(1), LEFT);
    s.at(s.tile_x(8), s.tile_y(8), LEFT);
    EXPECT_EQ(TILE_LINK_MARK, s.tile(1).group_links);
    s.at(s.tile_x(8), s.tile_y(8), 0);
    EXPECT_EQ(2 + 4, s.tile(0).group_links);
    EXPECT_EQ(8, s.tile(1).group_links);
    EXPECT_EQ(1, s.tile(8).group_links);
    EXPECT_EQ(0, s.tile(9).group_links);
    expect_survives_reload(s);
    s.at(s.tile_x(1), s.tile_y(1), RIGHT);
    s.at(s.tile_x(1), s.tile_y(1), 0);
    EXPECT_EQ(0, s.tile(0).group_links);
    EXPECT_EQ(0, s.tile(1).group_links);
    EXPECT_EQ(0, s.tile(8).group_links);
    // Links from a file that point out of the grid lead nowhere.
    s.tile(7).group_links = 15;
    s.tile(15).group_links = 15;
    s.at(s.tile_x(7), s.tile_y(7), RIGHT);
    s.at(s.tile_x(7), s.tile_y(7), 0);
    EXPECT_EQ(0, s.tile(7).group_links);
    EXPECT_EQ(0, s.tile(15).group_links);
    expect_survives_reload(s);
}

// The grid is 8 tiles wide: tile n at column n mod 8, row n / 8.
TEST_F(TilesetModes, ARectangleIsGroupedAtOnceAndTheRectangleItsLinksOutlineDissolved)
{
    s.tile(3).mark = 1;  // a stale mark beside the rectangle is no part of it
    link_tile_rectangle(s.tileset, TILE_LINKS_GROUP, 2, 0, 0, 1);
    const int expected[6][2] = {{0, 2 + 4}, {1, 2 + 4 + 8}, {2, 4 + 8}, {8, 1 + 2}, {9, 1 + 2 + 8}, {10, 1 + 8}};
    for (const auto &e : expected) {
        EXPECT_EQ(e[1], s.tile(e[0]).group_links) << "tile " << e[0];
        EXPECT_EQ(0, s.tile(e[0]).mark) << "tile " << e[0];
        EXPECT_EQ(0, s.tile(e[0]).family_links) << "tile " << e[0];
    }
    EXPECT_EQ(0, s.tile(3).group_links);
    link_tile_rectangle(s.tileset, TILE_LINKS_GROUP, 4, 0, 6, 1);
    link_tile_rectangle(s.tileset, TILE_LINKS_FAMILY, 4, 0, 5, 0);
    EXPECT_EQ(2, s.tile(4).family_links);
    EXPECT_EQ(8, s.tile(5).family_links);
    expect_survives_reload(s);

    // From tile 9: up to tile 1, right to tile 2, down to tile 10, left to
    // tile 8: the whole first group goes, the second stays.
    dissolve_tile_rectangles(s.tileset, TILE_LINKS_GROUP, 1, 1, 1, 1);
    for (int n : {0, 1, 2, 8, 9, 10}) EXPECT_EQ(0, s.tile(n).group_links) << "tile " << n;
    EXPECT_EQ(2 + 4, s.tile(4).group_links);
    EXPECT_EQ(1 + 8, s.tile(14).group_links);
    // Bits that point out of the grid lead nowhere: tile 7's rectangle is
    // itself and the tile below it.
    s.tile(7).group_links = 15;
    s.tile(15).group_links = 1;
    dissolve_tile_rectangles(s.tileset, TILE_LINKS_GROUP, 7, 0, 7, 0);
    EXPECT_EQ(0, s.tile(7).group_links);
    EXPECT_EQ(0, s.tile(15).group_links);
    EXPECT_EQ(1 + 2 + 8, s.tile(13).group_links);
}

// However a marking drag ends, no temporary mark is left to be saved.
TEST_F(TilesetModes, ALinkDragLetGoOffTheGridOrCutByEscapeIsLinked)
{
    for (int key : {KEYCODE_F8, KEYCODE_F9}) {
        SCOPED_TRACE(key);
        s.tap(key);
        auto links = [&](int n) { return key == KEYCODE_F8 ? s.tile(n).group_links : s.tile(n).family_links; };
        s.at(s.tile_x(2), s.tile_y(2), LEFT);
        s.at(s.tile_x(3), s.tile_y(3), LEFT);
        s.at(320, vh + 60, LEFT);
        s.at(320, vh + 60, 0);  // let go below the grid
        EXPECT_EQ(2, links(2));
        EXPECT_EQ(8, links(3));
        s.at(s.tile_x(5), s.tile_y(5), LEFT);
        s.at(s.tile_x(13), s.tile_y(13), LEFT);
        ASSERT_EQ(TILE_LINK_MARK, links(13));
        s.key(KEYCODE_ESCAPE, true);  // out of the editor with the button down
        EXPECT_EQ(1, s.step());
        s.key(KEYCODE_ESCAPE, false);
        EXPECT_EQ(4, links(5));
        EXPECT_EQ(1, links(13));
        if (key == KEYCODE_F9) {
            EXPECT_EQ(s.tile(5).family_id, s.tile(13).family_id);
        }
        s.feed.mouse_buttons = 0;
        s.open(s.tileset);
        // Another mode chosen with the button still down.
        s.tap(key);
        s.at(s.tile_x(6), s.tile_y(6), LEFT);
        s.at(s.tile_x(14), s.tile_y(14), LEFT);
        ASSERT_EQ(TILE_LINK_MARK, links(14));
        s.key(KEYCODE_F2, true);
        s.step();
        s.key(KEYCODE_F2, false);
        s.at(s.tile_x(14), s.tile_y(14), 0);
        EXPECT_EQ(4, links(6));
        EXPECT_EQ(1, links(14));
        s.feed.mouse_buttons = 0;
        s.open(s.tileset);
    }
}

TEST_F(TilesetModes, BlockFamiliesAreNumberedColumnByColumnAndALoneTileHasNone)
{
    s.tap(KEYCODE_F9);
    auto drag = [&](int from, int to) {
        s.at(s.tile_x(from), s.tile_y(from), LEFT);
        s.at(s.tile_x(to), s.tile_y(to), LEFT);
        s.at(s.tile_x(to), s.tile_y(to), 0);
    };
    drag(4, 12);  // column 4, rows 0 and 1
    drag(1, 2);
    s.click(s.tile_x(6), s.tile_y(6));
    EXPECT_EQ(0, s.tile(1).family_id);
    EXPECT_EQ(0, s.tile(2).family_id);
    EXPECT_EQ(1, s.tile(4).family_id);
    EXPECT_EQ(1, s.tile(12).family_id);
    EXPECT_EQ(-1, s.tile(6).family_id);
    EXPECT_EQ(0, s.tile(6).family_links);
    EXPECT_EQ(2, s.tile(1).family_links);
    EXPECT_EQ(4, s.tile(4).family_links);
    EXPECT_EQ(0, s.tile(1).group_links);
    expect_survives_reload(s);
    // Dissolving does not renumber.
    s.click(s.tile_x(1), s.tile_y(1), RIGHT);
    EXPECT_EQ(0, s.tile(1).family_links);
    EXPECT_EQ(0, s.tile(2).family_id);
}

TEST_F(TilesetModes, BooleanPropertiesPaintTheListAndCombineWithShiftAndControl)
{
    s.tap(KEYCODE_F10);
    s.click(300, vh + 64 + 2 * 12 + 5);  // item 10, DEADLY (column 1, row 2)
    paint(3, LEFT);
    EXPECT_EQ(TILE_PROPERTY_DEADLY, s.tile(3).properties);
    s.tile(4).properties = 1;
    paint_with_key(4, KEYCODE_LEFT_SHIFT);
    EXPECT_EQ(TILE_PROPERTY_DEADLY | 1, s.tile(4).properties);
    paint_with_key(4, KEYCODE_LEFT_CONTROL);
    EXPECT_EQ(1, s.tile(4).properties);
    // A drag down column 0 from item 0 sets items 0 to 2; a press on a set
    // item clears as it drags.
    s.at(100, vh + 64 + 5, LEFT);
    s.at(100, vh + 64 + 12 + 5, LEFT);
    s.at(100, vh + 64 + 24 + 5, LEFT);
    s.at(100, vh + 64 + 24 + 5, 0);
    s.click(300, vh + 64 + 2 * 12 + 5);
    paint(5, LEFT);
    EXPECT_EQ(7, s.tile(5).properties);
    paint(3, RIGHT);
    paint(6, LEFT);
    EXPECT_EQ(TILE_PROPERTY_DEADLY, s.tile(6).properties);
    expect_survives_reload(s);
}

TEST_F(TilesetModes, CollisionBitmaskOrsWithShiftAndClearsWithControl)
{
    s.tap(KEYCODE_F11);
    s.click(150, vh + 90);  // bit 2
    s.tile(8).collision_mask = 1;
    paint_with_key(8, KEYCODE_LEFT_SHIFT);
    EXPECT_EQ(5, s.tile(8).collision_mask);
    paint_with_key(8, KEYCODE_LEFT_CONTROL);
    EXPECT_EQ(1, s.tile(8).collision_mask);
    paint(9, LEFT);
    EXPECT_EQ(4, s.tile(9).collision_mask);
    s.at(480, vh + 90, LEFT);  // bits 7 and 6 by a drag
    s.at(400, vh + 90, LEFT);
    s.at(400, vh + 90, 0);
    paint(10, LEFT);
    EXPECT_EQ(4 + 64 + 128, s.tile(10).collision_mask);
    expect_survives_reload(s);
}

TEST_F(TilesetModes, TilePriorityBoxChoosesAndTheRightButtonGrabs)
{
    s.tap(KEYCODE_F12);
    s.click(5 * 64 + 10, vh + 90);
    paint(2, LEFT);
    EXPECT_EQ(5, s.tile(2).priority);
    s.tile(3).priority = 2;
    paint(3, RIGHT);
    paint(4, LEFT);
    EXPECT_EQ(2, s.tile(4).priority);
    expect_survives_reload(s);
}

TEST_F(TilesetModes, ValuesLastAcrossModesUntilTheEditorCloses)
{
    s.click(200, vh + 104);  // shape 6
    s.tap(KEYCODE_F11);
    s.click(10, vh + 90);  // mask bit 0
    s.tap(KEYCODE_F2);
    paint(1, LEFT);
    EXPECT_EQ(6, s.tile(1).shape);
    s.tap(KEYCODE_ESCAPE);
    s.open(s.tileset);
    paint(2, LEFT);
    EXPECT_EQ(0, s.tile(2).shape);
    s.tap(KEYCODE_F11);
    paint(2, LEFT);
    EXPECT_EQ(0, s.tile(2).collision_mask);
}

}  // namespace

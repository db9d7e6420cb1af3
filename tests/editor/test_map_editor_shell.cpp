// The map editor shell driven frame by frame through the input seam: its
// view arithmetic, its keys and help pages, and the drawing helpers read
// back from the screen.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "core/input.h"
#include "core/log.h"
#include "core/run_flags.h"
#include "editor/editor_menu.h"
#include "editor/editor_state.h"
#include "editor/map_editor.h"
#include "editor/map_editor_shell.h"
#include "editor/simple_gui.h"
#include "render/screen.h"
#include "tests/support/editor_map.h"
#include "tests/support/gl_screen.h"
#include "world/tilemaps.h"
#include "world/tilesets.h"
#include "world/world_state.h"

// Primitives scale colours by 1/256, so 255 reads back as 254: a channel may
// be one off.
static bool operator==(Rgb a, Rgb b) { return abs(a.r - b.r) <= 1 && abs(a.g - b.g) <= 1 && abs(a.b - b.b) <= 1; }
// A channel that is one off still counts as equal here too, so EXPECT_NE passes only when some
// channel differs by at least two.
static bool operator!=(Rgb a, Rgb b) { return !(a == b); }
// Lets a failed comparison print the three channels as numbers.
static std::ostream &operator<<(std::ostream &out, Rgb c)
{
    return out << "(" << c.r << ", " << c.g << ", " << c.b << ")";
}

// Drives the editor one frame at a time: a test writes input.raw, then frame() feeds it in and
// runs the editor once. Only the keys are cleared between frames. Mouse position, wheel and
// buttons stay as last written, so a test must set mouse_buttons back to 0 to release a button.
class MapEditorShell : public ::testing::Test {
protected:
    EditorInput input;
    int map = -1;
    void SetUp() override
    {
        open_gl_test_screen();
        set_message_box_mode(MESSAGE_BOX_RECORD);
        clear_recorded_messages();
        reset_world_state();
        reset_editor_state();
        reset_key_states();
        reset_mouse_states();
        // The jump test counts on rooms 30 rows high, and the room guide test grows the height
        // from 30 to 31.
        room_height = 30;
        input.step();
    }
    void TearDown() override
    {
        // The modes shut down while the maps they edit still exist; the world is reset last.
        send_to_all_map_editing_modes(MODE_MSG_SHUTDOWN);
        reset_editor_state();
        set_input_feed(nullptr);
        reset_world_state();
    }
    // The first argument of 1 opens the editor on the given map, where frame() passes 0 to run it.
    // A tilemap of -1 names no map.
    void open(int tilemap)
    {
        program_mode = PROGRAM_MODE_TILEMAP_EDITOR;
        run_map_editor(1, tilemap);
    }
    // One editor frame with the given keys held (all others up).
    void frame(std::initializer_list<int> keys = {})
    {
        // Clearing first means a key named in two calls running is held, not pressed twice; a
        // frame without it is needed before it can be pressed again.
        input.clear_keys();
        for (int k : keys) input.raw.key_down[k] = 1;
        input.step();
        run_map_editor(0, -1);
    }
    // Takes two frames, down and up, so a status text set by the key has already counted down by
    // one on return.
    void press(int key)
    {
        frame({key});
        frame();
    }
};

TEST_F(MapEditorShell, ZoomInCentresTheMouseCellAndZoomOutKeepsTheCentre)
{
    map = make_test_map(1, 100, 100, true);
    open(map);
    // The mouse over cell (50, 30): cell (3, 2) of the view scrolled to (47, 28).
    input.raw.mouse_x = 3 * 16 + 5, input.raw.mouse_y = 2 * 16 + 15;
    view_scroll_x = 47, view_scroll_y = 28;
    // The wheel value is a running position and the editor acts on its change: going from 0 to 1
    // zooms in one step, and going back to 0 zooms out one step.
    input.raw.mouse_z = 1;
    frame();
    EXPECT_FLOAT_EQ(2.0f, view_zoom);
    EXPECT_EQ(4, zoom_index);
    // Cells of 32 pixels: w' = 20, h' = 15.
    EXPECT_EQ(40, view_scroll_x);
    // Half of 15 rows rounds down to 7, so row 30 is centred by a scroll of 30 - 7 = 23; across,
    // 50 - 10 = 40.
    EXPECT_EQ(23, view_scroll_y);
    EXPECT_STREQ("GRID = 8   ZOOM = 2.000000", status_text);
    // Out again: w = 20, h = 15 become 40 and 30, the scroll moves back by
    // half the growth.
    input.raw.mouse_z = 0;
    frame();
    EXPECT_FLOAT_EQ(1.0f, view_zoom);
    EXPECT_EQ(30, view_scroll_x);
    // The view grows by 15 rows, half of which rounds down to 7: 23 - 7 = 16. Across, 40 - 20 / 2
    // = 30.
    EXPECT_EQ(16, view_scroll_y);
    EXPECT_STREQ("GRID = 8   ZOOM = 1.000000", status_text);
    input.raw.mouse_z = -1;
    frame();
    EXPECT_STREQ("GRID NOT VISIBLE AT THIS ZOOM!", status_text);
    // At the smallest zoom, out stays there and still says so.
    for (int z = -2; z >= -5; z--) {
        // The wheel at -2 and -3 takes the last two steps down to index 0; -4 and -5 ask for more
        // and must change nothing.
        input.raw.mouse_z = z;
        frame();
    }
    EXPECT_EQ(0, zoom_index);
    EXPECT_FLOAT_EQ(0.125f, view_zoom);
    // A full 60 shows that the last refused step set the text afresh; otherwise the timer would
    // have counted down.
    EXPECT_EQ(60, status_timer);
}

TEST_F(MapEditorShell, CellSizeStaysAtLeastOnePixel)
{
    map = make_test_map(1, 10, 10, true);
    tilesets[tilemaps[map].tileset].tile_size = 4;  // under 8 pixels at 0.125
    EXPECT_EQ(4, get_view_tile_size(map));
    // 4 * 0.125 is half a pixel, which would become 0 as a whole number and leave the drag nothing
    // to divide by.
    EXPECT_EQ(1, get_view_cell_size(4, 0.125f));
    tilesets[tilemaps[map].tileset].tile_size = -1;  // an image without size yet
    EXPECT_EQ(16, get_view_tile_size(map));
    open(map);
    zoom_index = 0, view_zoom = 0.125f;
    tilesets[tilemaps[map].tileset].tile_size = 4;
    // Button value 4 is the middle button. This first frame only marks where the drag starts; the
    // next one, 10 pixels further left, scrolls by 10 one-pixel cells.
    input.raw.mouse_x = 600, input.raw.mouse_y = 400, input.raw.mouse_buttons = 4;
    frame();
    input.raw.mouse_x = 590;
    frame();
    EXPECT_EQ(10, view_scroll_x);
    input.raw.mouse_buttons = 0;
}

TEST_F(MapEditorShell, GridKeysHalveAndDoubleWithinTheirLimits)
{
    map = make_test_map(1, 10, 10, true);
    open(map);
    const int halves[] = {4, 2, 1, 1};
    for (int expected : halves) {
        press(KEYCODE_N);
        EXPECT_EQ(expected, grid_size);
    }
    EXPECT_STREQ("NO GRID!", status_text);
    // Six doublings lead from 1 to 64, so the last two presses test the upper limit.
    for (int i = 0; i < 8; i++) press(KEYCODE_M);
    EXPECT_EQ(64, grid_size);
    EXPECT_STREQ("GRID = 64   ZOOM = 1.000000", status_text);
}

TEST_F(MapEditorShell, ShiftCursorsJumpToRoomBoundaries)
{
    map = make_test_map(1, 200, 200, true);
    open(map);
    struct Jump {
        int key, from, to;
    };
    // Rooms are 40 cells wide and 30 high. From inside a room the jump goes to its edge, from an
    // edge a whole room on. From -5 the next edge right is 0, which a division rounding towards
    // zero would miss, giving 40. Left from 0 stays at 0.
    const Jump jumps[] = {{KEYCODE_RIGHT, 0, 40}, {KEYCODE_RIGHT, 39, 40}, {KEYCODE_RIGHT, 40, 80},
                          {KEYCODE_LEFT, 41, 40}, {KEYCODE_LEFT, 40, 0},   {KEYCODE_LEFT, 0, 0},
                          {KEYCODE_RIGHT, -5, 0}, {KEYCODE_DOWN, 0, 30},   {KEYCODE_UP, 31, 30}};
    for (const Jump &j : jumps) {
        bool across = j.key == KEYCODE_RIGHT || j.key == KEYCODE_LEFT;
        (across ? view_scroll_x : view_scroll_y) = j.from;
        frame({KEYCODE_RIGHT_SHIFT, j.key});
        EXPECT_EQ(j.to, across ? view_scroll_x : view_scroll_y) << j.key << " from " << j.from;
        frame({KEYCODE_RIGHT_SHIFT, j.key});  // held, not pressed: no second jump
        EXPECT_EQ(j.to, across ? view_scroll_x : view_scroll_y);
        // Lets the cursor key up while shift stays down, so that the next entry counts as a new
        // press.
        frame({KEYCODE_RIGHT_SHIFT});
    }
    view_scroll_x = 3, view_scroll_y = 0;
    // Without shift a held cursor moves one cell every frame, so two frames take 3 to 1. Upwards
    // the view may pass the map's edge; the text gives the corner in pixels, 1 * 16 and -1 * 16.
    frame({KEYCODE_LEFT});
    frame({KEYCODE_LEFT});
    frame({KEYCODE_UP});
    EXPECT_EQ(1, view_scroll_x);
    EXPECT_EQ(-1, view_scroll_y);
    EXPECT_STREQ("TOP LEFT = 16,-16", status_text);
}

TEST_F(MapEditorShell, LayerKeysStayInsideTheMapAndShowTheLayer)
{
    map = make_test_map(2, 10, 10, true);
    editing_layer = 5;  // left over from a deeper map
    open(map);
    // Opening leaves the layer as it was; the first frame brings it down to the map's last layer,
    // 1.
    EXPECT_EQ(5, editing_layer);
    frame();
    EXPECT_EQ(1, editing_layer);
    EXPECT_EQ(0, status_timer);  // no layer text without a layer key
    frame({KEYCODE_3});
    EXPECT_EQ(1, editing_layer);
    EXPECT_STREQ("EDITING LAYER : 1", status_text);
    press(KEYCODE_O);
    press(KEYCODE_O);
    EXPECT_EQ(0, editing_layer);
    press(KEYCODE_P);
    press(KEYCODE_P);
    EXPECT_EQ(1, editing_layer);
    press(KEYCODE_G);
    EXPECT_EQ(1, grid_shown);
    EXPECT_STREQ("GRID DISPLAY ON", status_text);
    EXPECT_EQ(59, status_timer);  // set to 60, one frame shown since
    for (int i = 0; i < 59; i++) frame();
    EXPECT_EQ(0, status_timer);
    press(KEYCODE_V);
    EXPECT_STREQ("VERTEX COLOUR DISPLAY = SINGLE LAYER", status_text);
}

TEST_F(MapEditorShell, RoomGuideKeysAndMiddleDragAndDoubleClick)
{
    map = make_test_map(1, 42, 31, true);
    open(map);
    for (int i = 0; i < 5; i++) frame({KEYCODE_X});  // repeats after 10 frames: one step
    EXPECT_EQ(41, room_width);
    // Growth stops at the map's own size, 42 by 31, however long the keys are held.
    for (int i = 0; i < 40; i++) frame({KEYCODE_X, KEYCODE_A});
    EXPECT_EQ(42, room_width);
    EXPECT_EQ(31, room_height);
    EXPECT_STREQ("WIDTH = 42   HEIGHT = 31", status_text);
    for (int i = 0; i < 300; i++) frame({KEYCODE_Z});
    EXPECT_EQ(1, room_width);

    // A drag of 40 pixels left moves the view 2.5 cells: 2 (integer division).
    input.raw.mouse_x = 200, input.raw.mouse_y = 200, input.raw.mouse_buttons = 4;
    frame();
    input.raw.mouse_x = 160;
    frame();
    EXPECT_EQ(2, view_scroll_x);
    EXPECT_EQ(0, view_scroll_y);
    input.raw.mouse_buttons = 0;
    frame();
    // A double click straight after a drag does not toggle the panels.
    input.raw.mouse_buttons = 4;
    frame();
    input.raw.mouse_buttons = 0;
    frame();
    input.raw.mouse_buttons = 4;
    frame();
    EXPECT_EQ(0, dialogues_shown);
    input.raw.mouse_buttons = 0;
    // Lets the time for a double click run out, so that the next two presses form a fresh pair.
    for (int i = 0; i < 25; i++) frame();
    input.raw.mouse_buttons = 4;
    frame();
    input.raw.mouse_buttons = 0;
    frame();
    input.raw.mouse_buttons = 4;
    frame();
    EXPECT_EQ(1, dialogues_shown);
    input.raw.mouse_buttons = 0;
}

TEST_F(MapEditorShell, EscapeShutsTheModesAndGoesBackToTheMenu)
{
    map = make_test_map(1, 10, 10, true);
    open(map);
    press(KEYCODE_F5);
    EXPECT_EQ(MAP_MODE_SPAWN_POINT, map_editing_mode);
    press(KEYCODE_F3);
    EXPECT_EQ(MAP_MODE_TILEMAP, map_editing_mode);
    // A single frame, because press() would run the editor once more after it has gone back to the
    // menu.
    frame({KEYCODE_ESCAPE});
    EXPECT_EQ(PROGRAM_MODE_EDITOR_MENU, program_mode);
}

TEST_F(MapEditorShell, AProjectWithoutMapsGetsOne)
{
    ASSERT_EQ(0, tilemap_count);
    open(-1);
    EXPECT_EQ(1, tilemap_count);
    EXPECT_EQ(0, edited_tilemap);
    frame();
    EXPECT_EQ(1, tilemaps[0].width);
}

// ---- Drawing

TEST_F(MapEditorShell, OpeningShowsTheGeneralHelpPageUntilAModeIsChosen)
{
    map = make_test_map(1, 10, 10, true);
    open(map);
    frame();
    EXPECT_EQ((Rgb{255, 255, 255}), read_screen_pixel(160, 200));  // the page's outline
    EXPECT_EQ((Rgb{0, 0, 0}), read_screen_pixel(300, 390));
    char line[HELP_LINE_LENGTH + 1];
    // The text fills indexes 0 to 22, the tab is kept at 23, and spaces pad the line up to index
    // 37.
    pad_help_line(line, "N/M = SELECT GRID SIZE.\t");
    EXPECT_EQ(38u, strlen(line));
    EXPECT_EQ('\t', line[23]);
    EXPECT_EQ(' ', line[37]);
    save_screen_png("map_editor_general_help.png");
    press(KEYCODE_F3);
    frame();
    EXPECT_NE((Rgb{255, 255, 255}), read_screen_pixel(160, 200));
    frame({KEYCODE_F1});
    EXPECT_EQ((Rgb{255, 255, 255}), read_screen_pixel(160, 200));
}

TEST_F(MapEditorShell, TilesGridGuidesAndBorderAreDrawnWhereTheViewPutsThem)
{
    map = make_test_map(2, 30, 20, true);
    set_tile(map, 0, 2, 1, 5);
    set_tile(map, 0, 3, 1, 99);  // beyond the tileset: a red outline
    set_tile(map, 1, 0, 0, 7);   // another layer: not shown
    room_width = 10, room_height = 10;
    open(map);
    // Choosing a mode takes away the help page, which would cover the pixels read below.
    press(KEYCODE_F3);
    dialogues_shown = 0;
    input.raw.mouse_x = 630, input.raw.mouse_y = 470;
    frame();
    int r, g, b;
    get_test_tile_colour(5, &r, &g, &b);
    EXPECT_EQ((Rgb{r, g, b}), read_screen_pixel(2 * 16 + 5, 16 + 5));
    EXPECT_EQ((Rgb{255, 0, 0}), read_screen_pixel(3 * 16 + 8, 16));
    EXPECT_EQ((Rgb{0, 0, 0}), read_screen_pixel(8, 8 + 16 * 3));
    grid_shown = 1;
    frame();
    // Grid every 8 pixels in dark blue, every 32 in blue; room guides every
    // 160 pixels in grey; the map's right border at 480 in red.
    EXPECT_EQ((Rgb{0, 0, 64}), read_screen_pixel(8 * 61, 100));
    EXPECT_EQ((Rgb{0, 0, 128}), read_screen_pixel(32 * 19, 100));
    EXPECT_EQ((Rgb{64, 64, 64}), read_screen_pixel(160, 100));
    // 480 is also a multiple of 8, 32 and 160, so the border has to be drawn over both the grid
    // and the room guides.
    EXPECT_EQ((Rgb{255, 0, 0}), read_screen_pixel(480, 100));
    EXPECT_EQ((Rgb{255, 0, 0}), read_screen_pixel(400, 320));
    save_screen_png("map_editor_view.png");
}

TEST_F(MapEditorShell, LabelBoxHasItsTwoFrames)
{
    clear_screen();
    draw_label_box(100, 100, 128, 32, "A VERY LONG LABEL THAT DOES NOT FIT", 255, 255, 255);
    EXPECT_EQ((Rgb{0, 0, 255}), read_screen_pixel(100, 110));
    EXPECT_EQ((Rgb{0, 0, 128}), read_screen_pixel(102, 110));
    EXPECT_EQ((Rgb{0, 0, 255}), read_screen_pixel(105, 120));
    // The far corner is inclusive: 100 + 128 - 1 = 227 and 100 + 32 - 1 = 131.
    EXPECT_EQ((Rgb{0, 0, 255}), read_screen_pixel(227, 131));
    EXPECT_EQ((Rgb{0, 0, 0}), read_screen_pixel(110, 120));
}

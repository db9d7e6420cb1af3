// The block shape and object interaction (SOLID SIDES) modes, and what every
// tileset mode shares: its title and the test for the mouse over a tile.
#include "editor/tileset_modes.h"

#include "core/input.h"
#include "editor/editor_menu.h"
#include "editor/editor_state.h"
#include "editor/map_editor.h"
#include "editor/simple_gui.h"
#include "editor/tileset_editor.h"
#include "render/primitives.h"
#include "render/sprite_sets.h"
#include "world/tilesets.h"

// The text sits 44 pixels under the tile view, in the gap above the buttons, which the modes in
// this file place from 64 pixels under it.
void draw_tileset_mode_title(const char *title)
{
    draw_text_centred_boxed(320, tileset_view_height + 44, title, 255, 255, 255);
}

// A tile of -1 means that there is none under the mouse. The bounds keep a click on the panel
// beside or below the view from painting, even when tile still holds an index.
bool is_over_tile(int tile, int mouse_x, int mouse_y)
{
    return tile != -1 && mouse_x < tileset_view_width && mouse_y < tileset_view_height;
}

// --- block shape ---------------------------------------------------------------

static int current_shape = 0;

// The profile buttons in two rows, by x from 96 in steps of 32.
static const int SHAPE_ROW_UPPER[17] = {0, 4, 5, 10, 11, 12, 13, 15, 19, 17, 21, 24, 23, 26, 27, 30, 31};
// Together the two rows hold each shape from 0 to 33 once. The order is that of the display only;
// what a button stores is the shape number itself.
static const int SHAPE_ROW_LOWER[17] = {1, 2, 3, 6, 7, 8, 9, 14, 18, 16, 20, 22, 25, 28, 29, 32, 33};

// The radio buttons made on ENTER and the pick from a tile both write current_shape, and FRAME
// paints from it. INIT and SHUTDOWN put it back to shape 0.
unsigned char run_block_shape_mode(int message, int *, int tileset, int tile, int mouse_x, int mouse_y)
{
    int vh = tileset_view_height;
    switch (message) {
    case MODE_MSG_INIT: current_shape = 0; break;
    case MODE_MSG_SHUTDOWN: current_shape = 0; break;
    case MODE_MSG_ENTER:
        for (int i = 0; i < 17; i++) {
            // Shape s has its icon at frame 112 + s. For i = 3 the upper button is at x 192 and
            // stands for shape 10, with frame 122.
            int x = 96 + 32 * i;
            create_radio_button(TILESET_MODE_BUTTON_GROUP, TILESET_MODE_BUTTON_ID, &current_shape, x, vh + 64,
                                editor_icons, 112 + SHAPE_ROW_UPPER[i], 0, SHAPE_ROW_UPPER[i]);
            create_radio_button(TILESET_MODE_BUTTON_GROUP, TILESET_MODE_BUTTON_ID, &current_shape, x, vh + 96,
                                editor_icons, 112 + SHAPE_ROW_LOWER[i], 0, SHAPE_ROW_LOWER[i]);
        }
        break;
    case MODE_MSG_FRAME: {
        Tile *tiles = get_tileset(tileset)->tiles;
        if (is_over_tile(tile, mouse_x, mouse_y)) {
            // Testing for held rather than pressed lets one drag paint every tile it is seen over.
            // Button 0 wins when both are down, so a tile is not painted and picked in the same
            // frame.
            if (is_mouse_button_held(0)) tiles[tile].shape = current_shape;
            else if (is_mouse_button_held(1)) current_shape = tiles[tile].shape;
        }
        draw_tileset_mode_title("BLOCK SHAPE SELECTION MODE");
        if (is_valid_sprite_frame(editor_icons, 112 + current_shape))
            draw_scaled_masked_frame_from_corner(editor_icons, 112 + current_shape, 0, vh + 64, 2.0f, 255, 255, 255);
        draw_buttons(-1, 0);
        break;
    }
    default: break;
    }
    return 0;
}

// --- object interaction ------------------------------------------------------------

static int current_sides = 0;

// Gives both modes in one call the values that their INIT messages set separately.
void reset_tileset_modes_shape_state()
{
    current_shape = 0;
    current_sides = 0;
}

// The y is counted from the bottom of the tile view. The bit is the flag of current_sides that the
// button stands for.
struct SideButton {
    int x, y, bit, frame;
};
// A ring round the centre: each button sits in its direction.
static const SideButton SIDE_BUTTONS[8] = {
    {112, 64, SIDE_UP_LEFT, 208}, {144, 64, SIDE_UP, 209},          {176, 64, SIDE_UP_RIGHT, 210},
    {112, 96, SIDE_LEFT, 211},    {176, 96, SIDE_RIGHT, 213},       {112, 128, SIDE_DOWN_LEFT, 214},
    {144, 128, SIDE_DOWN, 215},   {176, 128, SIDE_DOWN_RIGHT, 216},
};

// All eight buttons work on the one mask current_sides. Painting replaces the tile's whole mask
// instead of adding to it, so sides that are off here are cleared on the tile.
unsigned char run_object_interaction_mode(int message, int *, int tileset, int tile, int mouse_x, int mouse_y)
{
    int vh = tileset_view_height;
    switch (message) {
    case MODE_MSG_INIT:
    case MODE_MSG_SHUTDOWN: current_sides = 0; break;
    case MODE_MSG_ENTER:
        for (const SideButton &b : SIDE_BUTTONS)
            create_bitflag_button(TILESET_MODE_BUTTON_GROUP, TILESET_MODE_BUTTON_ID, &current_sides, b.x, vh + b.y,
                                  editor_icons, b.frame, 0, b.bit);
        break;
    case MODE_MSG_FRAME: {
        Tile *tiles = get_tileset(tileset)->tiles;
        if (is_over_tile(tile, mouse_x, mouse_y)) {
            if (is_mouse_button_held(0)) tiles[tile].solid_sides = current_sides;
            else if (is_mouse_button_held(1)) current_sides = tiles[tile].solid_sides;
        }
        // The centre: all sides or none.
        if (is_mouse_button_pressed(0) && mouse_x > 144 && mouse_x < 176 && mouse_y > vh + 96 && mouse_y < vh + 128)
            current_sides = current_sides == 0 ? 255 : 0;
        draw_tileset_mode_title("OBJECT INTERACTION SELECTION MODE");
        // The centre is no button, just this icon, which lies over the square tested above. That
        // is why frame 212 is left out of the ring's table.
        if (is_valid_sprite_frame(editor_icons, 212)) draw_masked_frame(editor_icons, 212, 144, vh + 96, 255, 255, 255);
        // The mask itself is the frame number: no sides draws frame 0 and all eight draw frame
        // 255.
        if (is_valid_sprite_frame(editor_side_icons, current_sides))
            draw_scaled_masked_frame_from_corner(editor_side_icons, current_sides, 16, vh + 80, 2.0f, 255, 255, 255);
        draw_buttons(-1, 0);
        break;
    }
    default: break;
    }
    return 0;
}

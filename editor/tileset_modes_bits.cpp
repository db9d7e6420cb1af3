// The modes that edit a tile's bits and small numbers: BOOLEAN PROPERTIES,
// the collision bitmask and the priority.
#include "editor/tileset_modes.h"

#include "core/input.h"
#include "editor/editor_state.h"
#include "editor/map_editor.h"
#include "editor/simple_gui.h"
#include "editor/tileset_editor.h"
#include "render/primitives.h"
#include "world/tilesets.h"

// The left button over a tile writes the current bits: plain, ORed with
// left shift, or cleared from the tile's with left control.
static int combine_bits(int tile_bits, int current)
{
    // Tested before control, so with both keys held the bits are ORed.
    if (is_key_held(KEYCODE_LEFT_SHIFT)) return tile_bits | current;
    // Tile bits 7 with current bits 2 give 5; bits the tile lacks make no difference.
    if (is_key_held(KEYCODE_LEFT_CONTROL)) return tile_bits & ~current;
    return current;
}

// A press on an item chooses to set or clear (the opposite of the bit's
// state); holding the button paints that over every item the mouse meets.
static void paint_bit(int *bits, int bit, bool *paint_set)
{
    // The first item decides for the whole stroke: with bits 5, a press on bit 4 clears it,
    // leaving 1, and the items met next are cleared too. A button pressed elsewhere and dragged in
    // keeps the direction of the previous stroke.
    if (is_mouse_button_pressed(0)) *paint_set = (*bits & bit) == 0;
    if (!is_mouse_button_held(0)) return;
    if (*paint_set) *bits |= bit;
    else *bits &= ~bit;
}

// --- boolean properties ---------------------------------------------------------------

static int current_properties = 0;
static bool properties_paint_set = true;

// Tiles are edited in the grid view and current_properties in the item list below it; the two meet
// in combine_bits and in the right button's pick-up.
unsigned char run_boolean_properties_mode(int message, int *, int tileset, int tile, int mouse_x, int mouse_y)
{
    if (message == MODE_MSG_SHUTDOWN) current_properties = 0;
    // Returns before the tileset is looked up, so other messages never touch its tiles.
    if (message != MODE_MSG_FRAME) return 0;
    int vh = tileset_view_height;
    Tile *tiles = get_tileset(tileset)->tiles;
    // Must come before tiles[tile] is used, since tile is -1 when none is under the mouse.
    if (is_over_tile(tile, mouse_x, mouse_y)) {
        // Runs on each frame the button is held, so a drag paints tiles; repeating the same write
        // on one tile changes nothing further.
        if (is_mouse_button_held(0)) tiles[tile].properties = combine_bits(tiles[tile].properties, current_properties);
        else if (is_mouse_button_held(1)) current_properties = tiles[tile].properties;
    }
    draw_tileset_mode_title("BOOLEAN TILE PROPERTIES");
    for (int i = 0; i < TILE_PROPERTY_COUNT; i++) {
        // Columns of eight items: item 10 lies at x = 208, y = vh + 88.
        int x = (i / 8) * 208, y = vh + 64 + (i % 8) * 12;
        int bit = 1 << i;
        if (mouse_x >= x + 8 && mouse_x <= x + 215 && mouse_y >= y && mouse_y <= y + 11)
            paint_bit(&current_properties, bit, &properties_paint_set);
        draw_rect(x + 8, y, x + 215, y + 11, 0, 0, 255);
        // Read after paint_bit, so a change shows in the same frame: white when set, red when
        // clear.
        bool set = (current_properties & bit) != 0;
        draw_text_centred(x + 112, y + 3, TILE_PROPERTY_NAMES[i], 255, set ? 255 : 0, set ? 255 : 0);
    }
    draw_buttons(-1, 0);
    return 0;
}

// --- collision bitmask -------------------------------------------------------------------

static int current_mask = 0;
static bool mask_paint_set = true;

// Indexed by bit number, as red, green and blue.
static const int BIT_COLOURS[8][3] = {
    {0, 0, 255}, {255, 0, 0}, {255, 128, 0}, {255, 0, 255}, {255, 255, 0}, {0, 255, 0}, {0, 255, 255}, {255, 255, 255},
};
static const int PRIORITY_COLOURS[8][3] = {
    {128, 0, 0}, {192, 0, 0}, {255, 0, 0}, {255, 64, 0}, {255, 128, 0}, {255, 192, 0}, {255, 255, 0}, {255, 255, 255},
};

// The box of bit (or priority) i: 64 by 64 pixels from x = 64 i under the title.
static bool in_value_box(int i, int mouse_x, int mouse_y)
{
    int y = tileset_view_height + 64;
    // The right and lower bounds are exclusive, so x = 64 belongs to box 1 and not to box 0 as
    // well.
    return mouse_x >= 64 * i && mouse_x < 64 * (i + 1) && mouse_y >= y && mouse_y < y + 64;
}

// The far corner is at 63 because rectangles take their last pixel, which matches the area
// in_value_box tests.
static void draw_value_box(int i, bool filled, const int colour[3])
{
    int y = tileset_view_height + 64;
    if (filled) fill_rect(64 * i, y, 64 * i + 63, y + 63, colour[0], colour[1], colour[2]);
    else draw_rect(64 * i, y, 64 * i + 63, y + 63, colour[0], colour[1], colour[2]);
}

// Works as the properties mode does, with eight boxes in place of the item list.
unsigned char run_collision_bitmask_mode(int message, int *, int tileset, int tile, int mouse_x, int mouse_y)
{
    if (message == MODE_MSG_SHUTDOWN) current_mask = 0;
    if (message != MODE_MSG_FRAME) return 0;
    Tile *tiles = get_tileset(tileset)->tiles;
    if (is_over_tile(tile, mouse_x, mouse_y)) {
        // The boxes set only bits 0 to 7 and combine_bits adds no others, so the cast to 8 bits
        // drops none of them.
        if (is_mouse_button_held(0))
            tiles[tile].collision_mask = (uint8_t)combine_bits(tiles[tile].collision_mask, current_mask);
        else if (is_mouse_button_held(1)) current_mask = tiles[tile].collision_mask;
    }
    draw_tileset_mode_title("TILE COLLISION BITMASK");
    for (int bit = 0; bit < 8; bit++) {
        if (in_value_box(bit, mouse_x, mouse_y)) paint_bit(&current_mask, 1 << bit, &mask_paint_set);
        draw_value_box(bit, (current_mask & (1 << bit)) != 0, BIT_COLOURS[bit]);
    }
    draw_buttons(-1, 0);
    return 0;
}

// --- priority ---------------------------------------------------------------------------

static int current_priority = 0;

// Puts the statics of all three modes back to their starting values, including the paint
// directions, which a shutdown message leaves as they are. A new static in these modes needs its
// line here.
void reset_tileset_modes_bits_state()
{
    current_properties = 0;
    properties_paint_set = true;
    current_mask = 0;
    mask_paint_set = true;
    current_priority = 0;
}

// A priority is one number and not a set of bits, so it is copied whole and the shift and control
// keys have no effect.
unsigned char run_tile_priority_mode(int message, int *, int tileset, int tile, int mouse_x, int mouse_y)
{
    if (message == MODE_MSG_SHUTDOWN) current_priority = 0;
    if (message != MODE_MSG_FRAME) return 0;
    Tile *tiles = get_tileset(tileset)->tiles;
    if (is_over_tile(tile, mouse_x, mouse_y)) {
        if (is_mouse_button_held(0)) tiles[tile].priority = current_priority;
        else if (is_mouse_button_held(1)) current_priority = tiles[tile].priority;
    }
    draw_tileset_mode_title("TILE PRIORITY");
    for (int p = 0; p < 8; p++) {
        // Needs a fresh press, so dragging with the button held does not change the choice.
        if (in_value_box(p, mouse_x, mouse_y) && is_mouse_button_pressed(0)) current_priority = p;
        draw_value_box(p, p == current_priority, PRIORITY_COLOURS[p]);
    }
    draw_buttons(-1, 0);
    return 0;
}

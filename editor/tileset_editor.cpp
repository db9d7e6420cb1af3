// The tileset editor's frame: the image list for a tileset without image,
// else the tile grid, the panels, the grid's scrollbars, the current mode
// and the editor's own keys.
#include "editor/tileset_editor.h"

#include "core/input.h"
#include "core/maths.h"
#include "core/run_flags.h"
#include "core/word_lists.h"
#include "editor/editor_menu.h"
#include "editor/editor_state.h"
#include "editor/map_editor.h"
#include "editor/simple_gui.h"
#include "editor/tileset_modes.h"
#include "editor/word_list_column.h"
#include "render/primitives.h"
#include "render/screen.h"
#include "render/sprite_sets.h"
#include "world/tilesets.h"

// Runs one tileset's editing session: the first call opens it, and later calls work on the tileset
// remembered here. A frame with an image draws the grid, covers its overhang with the panels,
// refreshes the scrollbars and buttons and then hands the hovered tile to the current mode. Only
// when that mode reports itself not busy does the editor read input for zooming, dragging and
// changing modes. Modes are reached through one dispatcher, by messages for opening, entering,
// leaving, each frame and shutting down.
static int edited_tileset = -1;
int tileset_editing_mode = TILESET_MODE_BLOCK_SHAPE;
// The view leaves 32 pixels on the right for the vertical scrollbar and 160 below for the
// horizontal one and the mode's panel.
int tileset_view_width = 640 - 32;
int tileset_view_height = 480 - 160;
int tileset_scroll_x = 0;
int tileset_scroll_y = 0;
float tileset_zoom = 1.0f;
// Set by whatever changes the scroll range, such as a new zoom or image; the next frame that shows
// the grid rebuilds the bars and clears it.
static unsigned char tileset_scrollbars_dirty = 1;
unsigned char tileset_mode_busy = 0;

// The scroll of the image list; the list is always drawn from its first
// entry, but opening resets it like the rest of the view.
static int image_list_scroll = 0;
// Mouse position and scroll at the moment the drag began. Each frame works from these rather than
// from the last frame, so clamping at an edge does not shift the drag's origin.
static int drag_press_x = 0, drag_press_y = 0;
static int drag_scroll_x = 0, drag_scroll_y = 0;

// Sets the variables only: no mode is sent a message and no button is deleted.
void reset_tileset_editor_state()
{
    edited_tileset = -1;
    tileset_editing_mode = TILESET_MODE_BLOCK_SHAPE;
    tileset_view_width = 640 - 32;
    tileset_view_height = 480 - 160;
    tileset_scroll_x = 0;
    tileset_scroll_y = 0;
    tileset_zoom = 1.0f;
    tileset_scrollbars_dirty = 1;
    tileset_mode_busy = 0;
    image_list_scroll = 0;
    drag_press_x = 0;
    drag_press_y = 0;
    drag_scroll_x = 0;
    drag_scroll_y = 0;
}

#define TILESET_CURSOR_FRAME 183
#define NEXT_OF_KIN_HIGHLIGHT_ICON 149

bool tileset_has_image(int tileset)
{
    Tileset *set = get_tileset(tileset);
    if (!set || set->image_sprite < 0 || !is_valid_sprite_set(set->image_sprite)) return false;
    // The grid sizes below divide by tile_size, so zero or a negative size has to count as having
    // no image.
    return set->tile_size > 0;
}

int get_tileset_grid_columns(int tileset)
{
    if (!tileset_has_image(tileset)) return 0;
    Tileset *set = get_tileset(tileset);
    // Whole columns only: an image 100 pixels wide with tiles of 32 gives 3.
    return get_sprite_set_width(set->image_sprite) / set->tile_size;
}

int get_tileset_grid_rows(int tileset)
{
    if (!tileset_has_image(tileset)) return 0;
    Tileset *set = get_tileset(tileset);
    return get_sprite_set_height(set->image_sprite) / set->tile_size;
}

unsigned char dispatch_tileset_editing_mode(int mode, int message, int *cursor, int tileset, int tile, int mouse_x,
                                            int mouse_y)
{
    // No mode may read or write past the tile records.
    Tileset *set = get_tileset(tileset);
    // An index outside the records becomes -1, the value for no tile, so that is the one case a
    // mode has to test for. It can happen when the image's grid has more cells than the tileset
    // has tiles.
    if (tile != -1 && (!set || tile < 0 || tile >= set->tile_count || !set->tiles)) tile = -1;
    switch (mode) {
    case TILESET_MODE_BLOCK_SHAPE: return run_block_shape_mode(message, cursor, tileset, tile, mouse_x, mouse_y);
    case TILESET_MODE_OBJECT_INTERACTION:
        return run_object_interaction_mode(message, cursor, tileset, tile, mouse_x, mouse_y);
    case TILESET_MODE_GENERAL_STATISTIC:
        return run_general_statistic_mode(message, cursor, tileset, tile, mouse_x, mouse_y);
    case TILESET_MODE_ENERGY_WEAKNESS:
        return run_energy_weakness_mode(message, cursor, tileset, tile, mouse_x, mouse_y);
    case TILESET_MODE_NEXT_OF_KIN: return run_next_of_kin_mode(message, cursor, tileset, tile, mouse_x, mouse_y);
    case TILESET_MODE_DEAD_SCRIPT: return run_dead_script_mode(message, cursor, tileset, tile, mouse_x, mouse_y);
    case TILESET_MODE_BLOCK_GROUPING:
        return run_tileset_block_grouping_mode(message, cursor, tileset, tile, mouse_x, mouse_y);
    case TILESET_MODE_BLOCK_FAMILY: return run_block_family_mode(message, cursor, tileset, tile, mouse_x, mouse_y);
    case TILESET_MODE_BOOLEAN_PROPERTIES:
        return run_boolean_properties_mode(message, cursor, tileset, tile, mouse_x, mouse_y);
    case TILESET_MODE_COLLISION_BITMASK:
        return run_collision_bitmask_mode(message, cursor, tileset, tile, mouse_x, mouse_y);
    case TILESET_MODE_TILE_PRIORITY: return run_tile_priority_mode(message, cursor, tileset, tile, mouse_x, mouse_y);
    default: return 0;
    }
}

// Reaches every mode, not just the current one. The cursor is null here and tile and mouse are -1,
// so a mode may use the cursor only in a frame message.
static void send_to_all_modes(int message)
{
    for (int mode = 0; mode < TILESET_MODE_COUNT; mode++)
        dispatch_tileset_editing_mode(mode, message, nullptr, edited_tileset, -1, -1, -1);
}

static void change_mode(int mode)
{
    // The mode left hears of it, so that a drag it had going (the button
    // still down) ends there rather than waiting for that mode's next frame.
    if (mode != tileset_editing_mode)
        dispatch_tileset_editing_mode(tileset_editing_mode, MODE_MSG_LEAVE, nullptr, edited_tileset, -1, -1, -1);
    // The old buttons must go before the new mode is entered, as both use this group and a later
    // deletion would take the new ones too. Changing to the current mode skips the leave message
    // but still rebuilds its buttons.
    delete_button_group(TILESET_MODE_BUTTON_GROUP);
    tileset_editing_mode = mode;
    dispatch_tileset_editing_mode(mode, MODE_MSG_ENTER, nullptr, edited_tileset, -1, -1, -1);
}

// A tileset opened on an image with more frames than it has tiles gets the
// missing tiles; stored tiles are never dropped here. A tile size not yet
// known is taken from the image.
static void fit_tiles_to_image(int tileset)
{
    Tileset *set = get_tileset(tileset);
    if (!set || set->image_sprite < 0 || !is_valid_sprite_set(set->image_sprite)) return;
    if (set->tile_size <= 0) {
        int width = get_frame_width(set->image_sprite, 0);
        if (width > 0) set->tile_size = width;
    }
    int frames = min_int(get_sprite_set_frame_count(set->image_sprite), TILESET_TILE_LIMIT);
    // Grows only: 64 tiles and 100 frames become 100 tiles, while 100 tiles and 64 frames stay at
    // 100.
    if (frames > set->tile_count) set_tile_count(tileset, frames);
}

static void open_tileset_editor(int tileset)
{
    edited_tileset = tileset;
    tileset_scroll_x = tileset_scroll_y = 0;
    tileset_zoom = 1.0f;
    tileset_mode_busy = 0;
    image_list_scroll = 0;
    tileset_scrollbars_dirty = 1;
    fit_tiles_to_image(tileset);
    // Sent after edited_tileset is set, since send_to_all_modes reads it, and after the tiles are
    // fitted, so modes start with the final tile count.
    send_to_all_modes(MODE_MSG_INIT);
    tileset_editing_mode = TILESET_MODE_BLOCK_SHAPE;
    dispatch_tileset_editing_mode(tileset_editing_mode, MODE_MSG_ENTER, nullptr, tileset, -1, -1, -1);
}

// The image list: a click gives the tileset the hovered SPRITES entry, its
// tile size from frame 0 and one tile per frame.
static void run_image_list(int tileset, int mx, int my)
{
    int row = draw_parameter_list_column("SPRITES", 160, 32, 320, 464, 0, mx, my, 0, 8, 0, 0, 255);
    if (row < 0 || !is_mouse_button_pressed(0)) return;
    int first = -1, end = -1;
    get_parameter_list_range("SPRITES", &first, &end);
    // The row counts from the list's start and the end is exclusive: with a range of 40 to 50, row
    // 9 is entry 49 and row 10 is refused.
    if (first < 0 || first + row >= end) return;
    Tileset *set = get_tileset(tileset);
    copy_world_name(set->image_name, get_parameter_entry_name(first + row));
    set->image_sprite = get_parameter_entry_value(first + row);
    set->tile_size = get_frame_width(set->image_sprite, 0);
    // Without a usable frame width tileset_has_image stays false, so the list remains on screen
    // for another choice.
    if (set->tile_size <= 0) set->tile_size = -1;
    int frames = clamp_int(get_sprite_set_frame_count(set->image_sprite), 0, TILESET_TILE_LIMIT);
    // The count is set to match the new image exactly, so unlike fit_tiles_to_image this can also
    // lower it.
    set_tile_count(tileset, frames);
    tileset_scrollbars_dirty = 1;
    consume_mouse_button(0);
}

// This and image_height read the record unchecked; call them only for a tileset that exists and
// has a valid image.
static int image_width(int tileset) { return get_sprite_set_width(get_tileset(tileset)->image_sprite); }
static int image_height(int tileset) { return get_sprite_set_height(get_tileset(tileset)->image_sprite); }

static void rebuild_scrollbars(int tileset)
{
    int vw = tileset_view_width, vh = tileset_view_height;
    // How far the zoomed image reaches past the view: 512 pixels at zoom 2 make 1024, which in a
    // view of 608 leaves 416 to scroll.
    int range_x = (int)(image_width(tileset) * tileset_zoom) - vw;
    int range_y = (int)(image_height(tileset) * tileset_zoom) - vh;
    delete_button_group(TILESET_SCROLLBAR_GROUP);
    if (range_x > 0) {
        // Zooming out shrinks the range, so an old scroll may now lie beyond its end.
        tileset_scroll_x = clamp_int(tileset_scroll_x, 0, range_x);
        create_horizontal_scrollbar(TILESET_SCROLLBAR_GROUP, TILESET_HORIZONTAL_SCROLLBAR, &tileset_scroll_x, 0, vh, vw,
                                    32, 0, range_x, 1, 64, 0);
    } else {
        // The image fits and gets no bar, so a scroll left over from a larger zoom would have no
        // way back.
        tileset_scroll_x = 0;
    }
    if (range_y > 0) {
        tileset_scroll_y = clamp_int(tileset_scroll_y, 0, range_y);
        create_vertical_scrollbar(TILESET_SCROLLBAR_GROUP, TILESET_VERTICAL_SCROLLBAR, &tileset_scroll_y, vw, 0, 32, vh,
                                  0, range_y, 1, 64, 0);
    } else {
        tileset_scroll_y = 0;
    }
    tileset_scrollbars_dirty = 0;
}

// The wheel zooms while the mouse is over the grid and changes the mode anywhere else.
static void run_view_input(int tileset, int mx, int my)
{
    int vw = tileset_view_width, vh = tileset_view_height;
    int wheel = get_mouse_axis_average(2);
    if (mx < vw && my < vh) {
        if (wheel != 0) {
            // One whole step per frame however far the wheel turned, held between 1 and 4.
            tileset_zoom = (float)clamp_int((int)tileset_zoom + sign_int(wheel), 1, 4);
            tileset_scrollbars_dirty = 1;
        }
        if (is_mouse_button_pressed(2)) {
            drag_press_x = mx, drag_press_y = my;
            drag_scroll_x = tileset_scroll_x, drag_scroll_y = tileset_scroll_y;
        }
    } else {
        // Wraps at both ends: one step down from mode 0 gives -1, which becomes 10.
        if (wheel != 0) change_mode(positive_modulo(tileset_editing_mode + sign_int(wheel), TILESET_MODE_COUNT));
        int sw = screen_width;
        if (is_mouse_button_pressed(0) && mx >= sw - 32 && mx <= sw && my >= vh && my <= vh + 32) {
            // Marks the tileset as having no image, so the next frame shows the image list. The
            // tile records are left as they are.
            get_tileset(tileset)->image_sprite = -1;
            tileset_scroll_x = tileset_scroll_y = 0;
            delete_button_group(TILESET_SCROLLBAR_GROUP);
            tileset_scrollbars_dirty = 1;
            // The drag code below measures the image, which has just been taken away.
            return;
        }
    }
    // The frame of the press only records the start; moving begins with the next one.
    if (is_mouse_button_held(2) && !is_mouse_button_pressed(2)) {
        int max_x = max_int(0, (int)(image_width(tileset) * tileset_zoom) - vw);
        int max_y = max_int(0, (int)(image_height(tileset) * tileset_zoom) - vh);
        // The image follows the mouse, so the scroll runs the other way: pressed at x 300 with
        // scroll 50 and moved to 260, it becomes 90.
        tileset_scroll_x = clamp_int(drag_scroll_x + drag_press_x - mx, 0, max_x);
        tileset_scroll_y = clamp_int(drag_scroll_y + drag_press_y - my, 0, max_y);
    }
    // F2 to F12 select modes 0 to 10, so the order of the mode enum is also the order of the keys.
    for (int key = KEYCODE_F2; key <= KEYCODE_F12; key++)
        if (is_key_pressed(key)) change_mode(key - KEYCODE_F2);
    if (is_key_held(KEYCODE_F1)) draw_tileset_help_page(tileset_editing_mode, 160, 80);
}

// Has to come after the grid, to paint over tiles that reach past the view, and before the buttons
// and the mode's own drawing, which it would otherwise hide.
static void draw_panels()
{
    int vw = tileset_view_width, vh = tileset_view_height;
    fill_rect(vw, 0, screen_width - 1, screen_height - 1, 0, 0, 0);
    fill_rect(0, vh, screen_width - 1, screen_height - 1, 0, 0, 0);
    draw_rect(0, 0, vw, vh, 0, 0, 255);
}

// The returned 1 makes the next call of run_tileset_editor open a tileset afresh instead of
// carrying on with this one.
unsigned char leave_tileset_editor()
{
    program_mode = PROGRAM_MODE_EDITOR_MENU;
    delete_button_group(TILESET_SCROLLBAR_GROUP);
    delete_button_group(TILESET_MODE_BUTTON_GROUP);
    send_to_all_modes(MODE_MSG_SHUTDOWN);
    tileset_mode_busy = 0;
    return 1;
}

unsigned char run_tileset_editor(unsigned char first_call, int tileset)
{
    if (first_call) {
        open_tileset_editor(tileset);
        return 0;
    }
    // The argument counts only on the first call; after that the session stays with the tileset it
    // opened.
    tileset = edited_tileset;
    if (!get_tileset(tileset)) {
        // Nothing to edit: back to the menu rather than reading a record
        // that is not there.
        clear_screen();
        return leave_tileset_editor();
    }
    int mx = get_mouse_x(), my = get_mouse_y();
    int vw = tileset_view_width, vh = tileset_view_height;
    // The mode may replace this frame through the pointer it is given, and the result is drawn
    // last, above everything else.
    int cursor = TILESET_CURSOR_FRAME;
    clear_screen();
    if (!tileset_has_image(tileset)) {
        if (tileset_mode_busy) {
            // The image went while a mode held the input: let it go.
            send_to_all_modes(MODE_MSG_SHUTDOWN);
            send_to_all_modes(MODE_MSG_INIT);
            // The mode is unchanged, so no leave message goes out; the call serves to rebuild the
            // buttons and enter the mode again after its reset.
            change_mode(tileset_editing_mode);
            tileset_mode_busy = 0;
        }
        run_image_list(tileset, mx, my);
    } else {
        int tile = draw_tileset_grid(tileset, tileset_scroll_x, tileset_scroll_y, tileset_zoom, mx, my,
                                     tileset_editing_mode, -1, -1);
        if (tileset_editing_mode == TILESET_MODE_NEXT_OF_KIN) {
            Tileset *set = get_tileset(tileset);
            int highlight = -1;
            // With the left button held the icon marks the tile under the mouse; otherwise it
            // marks the tile that the hovered one names as its next_of_kin. The bounds test is
            // needed because the hovered cell comes from the image, not from the records.
            if (is_mouse_button_held(0)) highlight = tile;
            else if (tile >= 0 && tile < set->tile_count) highlight = set->tiles[tile].next_of_kin;
            if (highlight != -1)
                draw_tileset_grid(tileset, tileset_scroll_x, tileset_scroll_y, tileset_zoom, mx, my,
                                  tileset_editing_mode, highlight, NEXT_OF_KIN_HIGHLIGHT_ICON);
        }
        draw_panels();
        // A tile hidden under the panels must not reach the mode, or a click on the panel would
        // edit it as well.
        if (mx >= vw || my >= vh) tile = -1;
        // The grid is already drawn by now, so a scroll clamped here shows from the next frame on.
        if (tileset_scrollbars_dirty) rebuild_scrollbars(tileset);
        update_buttons();
        if (is_valid_sprite_frame(editor_icons, TILESET_UNASSIGN_ICON))
            draw_masked_frame(editor_icons, TILESET_UNASSIGN_ICON, screen_width - 32, vh, 255, 255, 255);
        tileset_mode_busy =
            dispatch_tileset_editing_mode(tileset_editing_mode, MODE_MSG_FRAME, &cursor, tileset, tile, mx, my);
        // Asked after the mode has run, so a mode that takes the input in this frame already
        // blocks zooming, dragging and mode changes.
        if (!tileset_mode_busy) run_view_input(tileset, mx, my);
    }
    if (is_key_pressed(KEYCODE_ESCAPE)) return leave_tileset_editor();
    if (is_valid_sprite_frame(editor_icons, cursor)) draw_masked_frame(editor_icons, cursor, mx, my, 255, 255, 255);
    return 0;
}

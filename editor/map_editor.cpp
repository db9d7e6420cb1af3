/*
 * Runs the map editor one frame per call: the map is drawn, the current mode gets its frame
 * message through dispatch_map_editing_mode and draws on top, then come the cursor and help pages,
 * and the shared keys last. The view and the choice of mode live in globals that the drawing
 * helpers, the modes and the key handler share, so a change made by a key shows in the next frame.
 * The first call only opens the editor, which must happen before frames are run.
 */
#include "editor/map_editor.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "core/input.h"
#include "core/run_flags.h"
#include "editor/editor_menu.h"
#include "editor/editor_state.h"
#include "editor/map_editor_modes.h"
#include "editor/map_editor_shell.h"
#include "editor/spawn_point_drawing.h"
#include "render/primitives.h"
#include "render/screen.h"
#include "render/sprite_sets.h"
#include "world/tilemaps.h"

int edited_tilemap = -1;
int view_scroll_x = 0;
int view_scroll_y = 0;
// Index into ZOOM_STEPS, where 3 is 1.0. Whoever changes it must set view_zoom to the same step.
int zoom_index = 3;
float view_zoom = 1.0f;
int grid_size = 8;
unsigned char grid_shown = 0;
unsigned char dialogues_shown = 0;
int editing_layer = 0;
int vertex_display = 0;
int map_editing_mode = MAP_MODE_NONE;
char status_text[STATUS_TEXT_SIZE] = "";
int status_timer = 0;
// Goes back to the default before each frame's mode call, so a mode that wants another cursor has
// to set it every frame.
static int cursor_frame = EDITOR_CURSOR_FRAME;
int drag_origin[4] = {0, 0, 0, 0};
// While above 0, a double tap of the middle button is ignored, so that the end of a drag does not
// toggle the panels.
int drag_cooldown = 0;
unsigned char leave_requested = 0;
int editor_view_width = 640;
int editor_view_height = 480;

void reset_map_editor_state()
{
    edited_tilemap = -1;
    view_scroll_x = 0;
    view_scroll_y = 0;
    zoom_index = 3;
    view_zoom = 1.0f;
    grid_size = 8;
    grid_shown = 0;
    dialogues_shown = 0;
    editing_layer = 0;
    vertex_display = 0;
    map_editing_mode = MAP_MODE_NONE;
    std::memset(status_text, 0, sizeof status_text);
    status_timer = 0;
    cursor_frame = EDITOR_CURSOR_FRAME;
    std::memset(drag_origin, 0, sizeof drag_origin);
    drag_cooldown = 0;
    leave_requested = 0;
    set_editor_view_size(640, 480);
}

void set_editor_view_size(int width, int height)
{
    editor_view_width = width;
    editor_view_height = height;
}

const float ZOOM_STEPS[ZOOM_STEP_COUNT] = {0.125f, 0.25f, 0.5f, 1.0f, 2.0f, 4.0f, 8.0f};

void set_status_text(const char *format, ...)
{
    va_list args;
    va_start(args, format);
    // A message longer than 127 characters is cut, and still ends in a zero.
    vsnprintf(status_text, sizeof status_text, format, args);
    va_end(args);
    status_timer = 60;
}

int get_view_tile_size(int tilemap)
{
    // get_tilemap_tile_size already answers 16 for a map whose tileset has
    // no usable tile size yet.
    return get_tilemap_tile_size(tilemap);
}

// A 16 pixel tile at zoom 0.125 gives 2 pixels; a 4 pixel tile gives 0.5, which is cut to 0 and
// raised to 1.
int get_view_cell_size(int tile_size, float zoom)
{
    // The shell and every mode divide by this: it never drops below one
    // pixel, whatever the tile size and the zoom.
    int p = (int)((float)tile_size * zoom);
    return p < 1 ? 1 : p;
}

// Passes on the mode's answer: non-zero tells run_map_editor to skip the shared keys for this
// frame. MAP_MODE_NONE falls to the default and answers 0, so the keys work before a mode is
// chosen.
unsigned char dispatch_map_editing_mode(int mode, int message, unsigned char shown, int scroll_x, int scroll_y,
                                        int *cursor, int tilemap, int mouse_x, int mouse_y, float zoom, int grid,
                                        int layer, int vertex_display_mode)
{
    switch (mode) {
    case MAP_MODE_TILEMAP:
        return run_tilemap_mode(message, shown, cursor, scroll_x, scroll_y, tilemap, mouse_x, mouse_y, zoom, grid,
                                layer);
    case MAP_MODE_GAME_ZONE:
        return run_game_zone_mode(message, shown, cursor, scroll_x, scroll_y, tilemap, mouse_x, mouse_y, zoom, grid);
    case MAP_MODE_SPAWN_POINT:
        return run_spawn_point_mode(message, shown, cursor, scroll_x, scroll_y, tilemap, mouse_x, mouse_y, zoom, grid);
    case MAP_MODE_PATH:
        return run_path_mode(message, shown, cursor, scroll_x, scroll_y, tilemap, mouse_x, mouse_y, zoom, grid);
    case MAP_MODE_AI_ZONE:
        return run_ai_zone_mode(message, shown, cursor, scroll_x, scroll_y, tilemap, mouse_x, mouse_y, zoom, grid);
    case MAP_MODE_AI_NODE:
        return run_ai_node_mode(message, shown, cursor, scroll_x, scroll_y, tilemap, mouse_x, mouse_y, zoom, grid);
    case MAP_MODE_BLOCK_GROUPING:
        return run_map_block_grouping_mode(message, shown, cursor, scroll_x, scroll_y, tilemap, mouse_x, mouse_y, zoom,
                                           grid, layer);
    case MAP_MODE_HELPER_TAG:
        return run_helper_tag_mode(message, shown, cursor, scroll_x, scroll_y, tilemap, mouse_x, mouse_y, zoom, grid,
                                   layer);
    case MAP_MODE_VERTEX_COLOUR:
        return run_vertex_colour_mode(message, shown, cursor, scroll_x, scroll_y, tilemap, mouse_x, mouse_y, zoom, grid,
                                      layer, vertex_display_mode);
    default: return 0;
    }
}

// For messages that need no view: a mode must not use the -1 arguments or write through the null
// cursor when it handles them. With MAP_MODE_NONE nothing is sent.
void send_to_map_editing_mode(int mode, int message)
{
    dispatch_map_editing_mode(mode, message, 0, -1, -1, nullptr, -1, -1, -1, -1.0f, -1, -1, -1);
}

void send_to_all_map_editing_modes(int message)
{
    for (int mode = 0; mode < MAP_MODE_COUNT; mode++) send_to_map_editing_mode(mode, message);
}

// There is always a map to show: a project without any gets one, and an
// index that names none falls back to the first map.
static void keep_edited_tilemap()
{
    if (tilemap_count < 1) create_tilemap(true);
    // If there is still no map after the create call, the index becomes -1 rather than naming a
    // map that does not exist.
    if (!is_tilemap_index(edited_tilemap)) edited_tilemap = tilemap_count > 0 ? 0 : -1;
}

static void open_map_editor(int tilemap)
{
    view_scroll_x = 0;
    view_scroll_y = 0;
    // The modes are initialised before edited_tilemap changes, so they cannot learn the new map
    // from it here.
    send_to_all_map_editing_modes(MODE_MSG_INIT);
    edited_tilemap = tilemap;
    keep_edited_tilemap();
    status_text[0] = '\0';
    status_timer = 0;
    vertex_display = 0;
    zoom_index = 3;
    view_zoom = ZOOM_STEPS[zoom_index];
    grid_size = 8;
    map_editing_mode = MAP_MODE_NONE;
    leave_requested = 0;
    drag_cooldown = 0;
}

unsigned char run_map_editor(unsigned char first_call, int tilemap)
{
    if (tilemap_count < 1) create_tilemap(true);
    if (first_call) {
        open_map_editor(tilemap);
        return 0;
    }
    // Checked again each frame, so an index that has gone stale since the last one is replaced
    // before anything uses it.
    keep_edited_tilemap();
    int map = edited_tilemap;
    int mx = get_mouse_x(), my = get_mouse_y();
    int tile_size = get_view_tile_size(map);
    int p = get_view_cell_size(tile_size, view_zoom);
    // With 32 pixel cells and a scroll of 5, a mouse x of 100 gives 100 / 32 + 5 = 8.
    int mouse_cell_x = mx / p + view_scroll_x;
    int mouse_cell_y = my / p + view_scroll_y;
    cursor_frame = EDITOR_CURSOR_FRAME;
    clear_screen();

    // The AI zone mode starts from a cleared screen and has to draw whatever it shows itself.
    if (map_editing_mode != MAP_MODE_AI_ZONE) {
        draw_spawn_points(map, view_scroll_x, view_scroll_y, editor_view_width, editor_view_height, view_zoom, -1, 0,
                          1);
        // The 2 picks the editing layer alone. Its tiles go over the spawn points, and the grid
        // and guides over both.
        draw_editing_layers(map, view_scroll_x, view_scroll_y, 2, editing_layer, view_zoom, vertex_display);
        if (grid_shown) draw_editor_grid(view_zoom, grid_size);
        draw_room_guides(map, view_scroll_x, view_scroll_y, tile_size, view_zoom, room_width, room_height);
    }

    if (status_timer > 0) {
        status_timer--;
        draw_text(8, 8, status_text, 0, 255, 255, TEXT_SCALE_ONE);
    }

    // Called after the map is drawn so that the mode's own drawing stays visible, and before the
    // cursor, whose frame it may change.
    unsigned char held =
        dispatch_map_editing_mode(map_editing_mode, MODE_MSG_FRAME, dialogues_shown, view_scroll_x, view_scroll_y,
                                  &cursor_frame, map, mx, my, view_zoom, grid_size, editing_layer, vertex_display);

    if (is_valid_sprite_frame(editor_icons, cursor_frame))
        draw_masked_frame(editor_icons, cursor_frame, mx, my, 255, 255, 255);

    // Both pages fill the same box, so with both keys held the specific page covers the general
    // one.
    if (is_key_held(KEYCODE_F1) || map_editing_mode == MAP_MODE_NONE) draw_general_help_page();
    if (is_key_held(KEYCODE_F2)) draw_specific_help_page(map_editing_mode);

    // While a mode holds the input, Escape, the mode keys, zoom and scrolling are all ignored too.
    if (!held) handle_map_editor_keys(map, mx, my, mouse_cell_x, mouse_cell_y);
    return 0;
}

#include "editor/map_editor.h"

#include <cstdarg>
#include <cstdio>

#include "core/input.h"
#include "core/run_flags.h"
#include "editor/map_editor_modes.h"
#include "render/screen.h"

int edited_tilemap = -1;
int view_scroll_x = 0;
int view_scroll_y = 0;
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
int cursor_frame = 183;
int editor_view_width = 640;
int editor_view_height = 480;

void set_status_text(const char *format, ...)
{
    va_list args;
    va_start(args, format);
    vsnprintf(status_text, sizeof status_text, format, args);
    va_end(args);
    status_timer = 60;
}

unsigned char dispatch_map_editing_mode(int mode, int message, unsigned char shown, int scroll_x,
                                        int scroll_y, int *cursor, int tilemap, int mouse_x,
                                        int mouse_y, float zoom, int grid, int layer,
                                        int vertex_display_mode)
{
    switch (mode) {
    case MAP_MODE_TILEMAP:
        return run_tilemap_mode(message, shown, cursor, scroll_x, scroll_y, tilemap, mouse_x,
                                mouse_y, zoom, grid, layer);
    case MAP_MODE_GAME_ZONE:
        return run_game_zone_mode(message, shown, cursor, scroll_x, scroll_y, tilemap, mouse_x,
                                  mouse_y, zoom, grid);
    case MAP_MODE_SPAWN_POINT:
        return run_spawn_point_mode(message, shown, cursor, scroll_x, scroll_y, tilemap, mouse_x,
                                    mouse_y, zoom, grid);
    case MAP_MODE_PATH:
        return run_path_mode(message, shown, cursor, scroll_x, scroll_y, tilemap, mouse_x, mouse_y,
                             zoom, grid);
    case MAP_MODE_AI_ZONE:
        return run_ai_zone_mode(message, shown, cursor, scroll_x, scroll_y, tilemap, mouse_x,
                                mouse_y, zoom, grid);
    case MAP_MODE_AI_NODE:
        return run_ai_node_mode(message, shown, cursor, scroll_x, scroll_y, tilemap, mouse_x,
                                mouse_y, zoom, grid);
    case MAP_MODE_BLOCK_GROUPING:
        return run_map_block_grouping_mode(message, shown, cursor, scroll_x, scroll_y, tilemap,
                                           mouse_x, mouse_y, zoom, grid, layer);
    case MAP_MODE_HELPER_TAG:
        return run_helper_tag_mode(message, shown, cursor, scroll_x, scroll_y, tilemap, mouse_x,
                                   mouse_y, zoom, grid, layer);
    case MAP_MODE_VERTEX_COLOUR:
        return run_vertex_colour_mode(message, shown, cursor, scroll_x, scroll_y, tilemap,
                                      mouse_x, mouse_y, zoom, grid, layer, vertex_display_mode);
    default:
        return 0;
    }
}

static void send_to_all_modes(int message)
{
    for (int mode = 0; mode < MAP_MODE_COUNT; mode++)
        dispatch_map_editing_mode(mode, message, 0, -1, -1, nullptr, -1, -1, -1, -1.0f, -1, -1,
                                  -1);
}

// The shell's view, keys and help pages come with their own work; until then
// it opens and closes the modes, and Escape hands back to the menu.
unsigned char run_map_editor(unsigned char first_call, int tilemap)
{
    if (first_call) {
        send_to_all_modes(MODE_MSG_INIT);
        edited_tilemap = tilemap;
        map_editing_mode = MAP_MODE_NONE;
        return 0;
    }
    clear_screen();
    if (is_key_pressed(KEYCODE_ESCAPE)) {
        send_to_all_modes(MODE_MSG_SHUTDOWN);
        program_mode = PROGRAM_MODE_EDITOR_MENU;
    }
    return 0;
}

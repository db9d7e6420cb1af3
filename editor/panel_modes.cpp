/*
 * Works out one frame's view for modes with a bottom panel and draws the parts such panels share.
 * set_up_panel_mode_view turns the mouse into a map cell and sets the editor's view size. The
 * spinners change editing_layer directly, within a fixed limit and not the map's own layer count,
 * so clamp_layer_to_tilemap is there to bring a layer back into the map.
 */
#include "editor/panel_modes.h"

#include "editor/editor_menu.h"
#include "editor/map_editor.h"
#include "editor/simple_gui.h"
#include "render/primitives.h"
#include "render/screen.h"
#include "world/tilemaps.h"

#define LAYER_SPINNER_ID 0
#define LAYER_SPINNER_LIMIT 128
#define SPINNER_DOWN_FRAME 67
#define SPINNER_UP_FRAME 70

void set_up_panel_mode_view(PanelModeView *view, int tilemap, int scroll_x, int scroll_y, int mouse_x, int mouse_y,
                            float zoom, int panel_height, unsigned char shown)
{
    view->tile_size = get_view_tile_size(tilemap);
    view->cell_pixels = get_view_cell_size(view->tile_size, zoom);
    // With cells of 32 pixels and a scroll of 10, a mouse at 100 is in screen cell 3 and map cell
    // 13.
    view->screen_cell_x = mouse_x / view->cell_pixels;
    view->screen_cell_y = mouse_y / view->cell_pixels;
    view->cell_x = view->screen_cell_x + scroll_x;
    view->cell_y = view->screen_cell_y + scroll_y;
    view->width = screen_width;
    view->height = shown ? screen_height - panel_height : screen_height;
    set_editor_view_size(view->width, view->height);
}

int clamp_layer_to_tilemap(int tilemap, int layer)
{
    Tilemap *map = get_tilemap(tilemap);
    if (!map) return layer;
    // Of 4 layers, 4 or 9 becomes 3; a map without layers gives -1 here, which the return lifts to
    // 0.
    if (layer >= map->layers) layer = map->layers - 1;
    return layer < 0 ? 0 : layer;
}

void create_layer_spinners(int down_x, int up_x, int y)
{
    create_spinner_button(MODE_BUTTON_GROUP, LAYER_SPINNER_ID, &editing_layer, down_x, y, editor_icons,
                          SPINNER_DOWN_FRAME, 0, 0, LAYER_SPINNER_LIMIT, -1, 0);
    create_spinner_button(MODE_BUTTON_GROUP, LAYER_SPINNER_ID, &editing_layer, up_x, y, editor_icons, SPINNER_UP_FRAME,
                          0, 0, LAYER_SPINNER_LIMIT, 1, 0);
}

bool tilemap_has_tileset(int tilemap)
{
    Tilemap *map = get_tilemap(tilemap);
    return map && map->tileset >= 0;
}

void draw_panel_background(int top)
{
    fill_rect(0, top, screen_width, screen_height, 0, 0, 0);
    draw_hline(0, top, screen_width, 255, 255, 255);
}

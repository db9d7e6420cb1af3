// What the block grouping, helper tag and vertex colour modes share: a view
// above a bottom panel, the mouse's cell in it, and the spinners that move
// the map editor's editing layer.
#pragma once

// The view of one frame.
struct PanelModeView {
    int tile_size;                     // T: the map's tile size, 16 without tileset
    int cell_pixels;                   // p: a cell on the screen, at least 1
    int cell_x, cell_y;                // the mouse's cell on the map
    int screen_cell_x, screen_cell_y;  // the mouse's cell on the screen
    int width, height;                 // the view left above the panel
};

// Sets editor_view_width and editor_view_height: the whole screen with the
// panel hidden, the screen less panel_height with it shown.
void set_up_panel_mode_view(PanelModeView *view, int tilemap, int scroll_x, int scroll_y, int mouse_x, int mouse_y,
                            float zoom, int panel_height, unsigned char shown);
// The layer lowered to the map's last layer when it is not below the count.
int clamp_layer_to_tilemap(int tilemap, int layer);
// The pair of spinners on editing_layer itself, so that the change holds
// after the frame and in the other modes.
void create_layer_spinners(int down_x, int up_x, int y);
bool tilemap_has_tileset(int tilemap);
// The panel's black box and its white top line.
void draw_panel_background(int top);

// The tile mode's panel, panel_x being its left edge (the view's width).
#pragma once

// The six size spinners in the mode's button group, left disabled.
void create_tile_panel_buttons(int panel_x);
void draw_tile_panel(int tilemap, int panel_x);
// A left click at (mx, my) on the panel's icons and tileset box.
void click_tile_panel(int tilemap, int panel_x, int mx, int my);

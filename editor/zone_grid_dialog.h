// The game zone editor's step-by-step dialog that fills the whole map with a
// regular grid of zones.
#pragma once

extern int zone_grid_step;
extern int zone_grid_width, zone_grid_height;
extern int zone_grid_gap_x, zone_grid_gap_y;
extern int zone_grid_offset_x, zone_grid_offset_y;
extern unsigned char zone_grid_partial;
extern int zone_grid_type;

// One frame of the dialog with its top-left at (x, y): 1 while it is open, 0
// in the frame it has filled the map.
unsigned char run_zone_grid_dialog(int tilemap, int *step, int mouse_x, int mouse_y, int x, int y);

// Cuts the zone back to the map, never below one cell.
void keep_zone_in_map(int tilemap, int zone);

// The game zone editor's state.
#pragma once

extern int zone_selection_active;
extern int selected_zone;
// -1 none, 1 body, 2 top-left, 3 top, 4 top-right, 5 right, 6 bottom-right,
// 7 bottom, 8 bottom-left, 9 left.
extern int zone_handle;
extern int zone_move_last[2];
extern unsigned char zone_band_active;
extern int zone_band_start[2];
extern int zone_cursor;
extern unsigned char zone_dialog_open;
extern unsigned char zone_grid_dialog;
extern int zone_picker_choice;

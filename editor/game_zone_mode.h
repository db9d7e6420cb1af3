// The game zone editor's state.
#pragma once

extern int zone_selection_active;
extern int selected_zone;
extern unsigned char zone_dialog_open;
extern unsigned char zone_grid_dialog;

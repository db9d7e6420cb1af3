// The editor menu, the editor icons and the editor settings.
#pragma once

// Every icon sheet is a grid of 32 by 32 icons, 16 by 16 of them.
#define EDITOR_ICON_SIZE 32
#define EDITOR_ICON_COUNT 256
#define EDITOR_CURSOR_FRAME 183
#define MENU_LIST_ROWS 50

extern int editor_icons;
extern int editor_bitmask_icons;
extern int editor_side_icons;
extern int menu_tilemap_scroll;
extern int room_width;
extern int room_height;

void load_editor_icons();
void load_editor_settings();
void save_editor_settings();
// After the maps load: next_map_uid above every uid loaded, so that a new
// map never takes the uid of one in the files.
void raise_next_map_uid_past_loaded_maps();
// The box for a map, tileset or path (what: "Tilemap", "Tileset", "Path",
// named as it was loaded from folder) whose file was refused or found
// damaged when it was loaded: the editor keeps such a file as it is and
// does not edit it.
void refuse_kept_file(const char *what, const char *folder, const char *name, bool refused);
unsigned char run_editor_menu(unsigned char first_call);
// The editor left from outside (a quit request): the map or tileset editor
// that is open is left as its Escape leaves it, its modes shut down, and the
// editor then ends as the menu's Escape ends it.
void leave_editor_for_quit();

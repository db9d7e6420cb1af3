// The spawn point editor's state, shared by its view input and its panel.
#pragma once

#include "world/parameters.h"

#define PARAM_ROW_LIMIT 256
#define PARAM_ROWS_MAX 255
// The parameter table's scrollbar: the one button of group 800 the mode owns.
#define PARAM_SCROLLBAR_GROUP 800
#define PARAM_SCROLLBAR_ID 3

enum SpawnTool { SPAWN_TOOL_PLACE = 0, SPAWN_TOOL_SELECT = 1, SPAWN_TOOL_LINK = 2, SPAWN_TOOL_BAND = 3 };

enum SpawnEditTarget {
    SPAWN_EDIT_NONE = -1,
    SPAWN_EDIT_VARIABLE = 0,
    SPAWN_EDIT_VALUE = 1,
    SPAWN_EDIT_SCRIPT = 2,
    SPAWN_EDIT_TYPE = 3,
    SPAWN_EDIT_NAME = 4
};

extern int spawn_tool;
extern int selected_spawn_point;
extern unsigned char spawn_busy;
extern int spawn_edit_target;
extern int spawn_edit_row;
// The spawn point the open picker or name field edits; it stays the one
// edited whatever becomes of the selection.
extern int spawn_edit_point;
extern int spawn_link_kind;
extern int spawn_message_timer;
extern char spawn_name_edit[WORLD_NAME_SIZE];
extern int spawn_name_edit_mode;
extern char spawn_script_name[WORLD_NAME_SIZE], spawn_type_name[WORLD_NAME_SIZE];
extern int param_row_count;
extern int param_table_scroll;
extern unsigned char param_delete_mode;
extern char spawn_script_list[WORLD_NAME_SIZE], spawn_variable_list[WORLD_NAME_SIZE], spawn_type_list[WORLD_NAME_SIZE];

// The panel (spawn_point_panel.cpp). The view's size is vw by vh.
void draw_spawn_point_panel(int tilemap, int vw, int vh);
// The table's row under the mouse and its column, or -1.
int find_hovered_param_row(int vw, int vh, int mouse_x, int mouse_y, int *column);
void load_param_table(int tilemap, int point);
void store_param_table(int tilemap, int point);
// Makes the table's scrollbar fit the rows, deleting it at 5 rows or fewer.
void rebuild_param_scrollbar(int vh);
void delete_param_scrollbar();
// Rebuilds the scrollbar when it does not fit the rows loaded: another
// point's table may have made it.
void keep_param_scrollbar(int vh);
// One frame of the open picker or name field on spawn_edit_point.
void run_spawn_point_editing(int tilemap);
// A press on the table's rows below the view: adds, deletes or opens a row.
void run_param_table_press(int vw, int vh, int mouse_x, int mouse_y);
// Presses on the boxes of both panels: pickers, name field, links,
// duplicates, deleting.
void run_spawn_point_box_press(int tilemap, int vw, int vh, int mouse_x, int mouse_y, int tile_size);

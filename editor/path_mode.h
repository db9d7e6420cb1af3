// The path editor: map editing mode 3. Its state lives in these globals,
// reset by MODE_MSG_INIT at every opening of the map editor.
#pragma once

#include "world/paths.h"

enum PathTool {
    PATH_TOOL_ADD_NODE = 0,
    PATH_TOOL_DRAGGING = 1,
    PATH_TOOL_SELECT = 2,
    PATH_TOOL_BAND = 3,
    PATH_TOOL_CREATE_PATH = 4,
    PATH_TOOL_CHOOSE_PATH = 5
};

#define PATH_MODE_VIEW_WIDTH 384
#define PATH_MODE_PANEL_WIDTH 256

extern int path_mode_current_path;   // -1 none
extern int path_mode_tool;           // PathTool
extern int path_mode_grab_part;      // PathGrabPart
extern int path_mode_selected_node;  // the node when one is selected, -1 none, -2 several
extern unsigned char path_renaming;
extern char path_edit_text[PATH_NAME_SIZE];
extern char path_old_name[PATH_NAME_SIZE];
extern int path_mode_frame_counter;

// A name the rename field takes: one that the path's file can carry and
// that no other path's file shares (the folder ignores case).
bool is_usable_path_name(int path, const char *name);

// Drawing (editor/path_mode_drawing.cpp). Scrolls in world pixels unless
// said otherwise.
void draw_path_nodes(int selected_node, int path, int scroll_x, int scroll_y, float zoom);
void draw_path_node(int path, int node, int scroll_x, int scroll_y, float zoom, int r, int g, int b, bool arrows);
// Scroll in tiles of tile_size pixels.
void draw_path_segment_marker(int path, int segment, int scroll_x, int scroll_y, int tile_size, float zoom);
void draw_path_panel(int view_width);
void draw_path_rename_field();

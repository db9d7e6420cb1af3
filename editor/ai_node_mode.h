// The waypoint editor: map editing mode 5, on the AI nodes of the open map.
// Its state lives in these globals, reset by MODE_MSG_INIT.
#pragma once

#include "world/parameters.h"

enum AiNodeTool {
    AI_NODE_TOOL_PLACE = 0,
    AI_NODE_TOOL_SELECT = 1,
    AI_NODE_TOOL_CONNECT = 2,
    AI_NODE_TOOL_BAND = 3,
    AI_NODE_TOOL_DELETE = 4
};

enum AiNodeGrabPart {
    AI_NODE_GRAB_NONE = -1,
    AI_NODE_GRAB_BODY = 0,
    AI_NODE_GRAB_X_ARROW = 1,
    AI_NODE_GRAB_Y_ARROW = 2
};

enum AiNodePickerTarget { AI_NODE_PICK_NONE = -1, AI_NODE_PICK_TYPE = 1, AI_NODE_PICK_LOCATION = 2 };

#define AI_NODE_PANEL_WIDTH 256
#define AI_NODE_PICKER_X 80
#define AI_NODE_PICKER_Y 48

extern int ai_node_tool;      // AiNodeTool; the panel's radios are bound to it
extern int ai_node_selected;  // the node when one is selected, -1 none, -2 several
extern unsigned char ai_node_picker_open;

// Picking and drawing (editor/ai_node_drawing.cpp); positions in world
// pixels, scrolls in tiles of tile_size pixels.
// Nearest by distance, skipping the excluded node (the first on ties); -1.
int find_nearest_ai_node(int tilemap, int world_x, int world_y, int excluded_node);
// The connection nearest to the position while it lies in the visible
// world area; both -1 otherwise or without connections.
void find_nearest_ai_node_link(int tilemap, int scroll_x, int scroll_y, float zoom, int tile_size, int world_x,
                               int world_y, int *node, int *neighbour);
// The first selected node with a grab part (AiNodeGrabPart) under the
// position.
bool hit_test_selected_ai_nodes(int tilemap, int world_x, int world_y, float zoom, int *part, int *node);
// Link nodes -1 draw no link line.
void draw_ai_nodes(int tilemap, int scroll_x, int scroll_y, int view_width, int view_height, float zoom,
                   int highlighted_node, unsigned char no_arrows, int link_a, int link_b);

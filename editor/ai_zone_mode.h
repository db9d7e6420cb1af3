// The AI zone editor: map editing mode 4. It shows one tile layer of the
// open map as a grid of square cells with the AI zones over it, and edits
// the map's gates and remote connections. Its state lives in these globals,
// reset by MODE_MSG_INIT; the layer and the wraps are the mode's own and
// are not stored with the map.
#pragma once

enum AiZoneTool { AI_ZONE_TOOL_REMOTES = 0, AI_ZONE_TOOL_GATES = 1 };

#define AI_ZONE_PANEL_WIDTH 256
#define AI_ZONE_CELL_SIZE_MIN 4
#define AI_ZONE_CELL_SIZE_MAX 32
#define AI_ZONE_LAYER_SPINNER 100

extern int ai_zone_tool;       // AiZoneTool; the panel's radios are bound to it
extern int ai_zone_cell_size;  // screen pixels a cell
extern int ai_zone_layer;      // the panel's spinners are bound to it
extern unsigned char ai_zone_wrap_x;
extern unsigned char ai_zone_recompute;
extern int ai_zone_remote_step;  // 0 place, 1 aim, 2 end

// Drawing and picking (editor/ai_zone_drawing.cpp). Map cell (x, y) of the
// origin's view is the square of side cell size - 1 at (cell size * (x + 1),
// cell size * (y + 1)); grid points lie on those corners.
void draw_ai_zone_cells(int view_width, int view_height, int tilemap, int origin_x, int origin_y, int layer,
                        int cell_size, bool wrap_x, bool wrap_y);
void draw_ai_zones(int view_width, int view_height, int tilemap, int origin_x, int origin_y, int layer, int cell_size,
                   int highlighted_gate, int highlighted_remote);
// Nearest to the mouse on the screen: a gate by its midpoint, a remote
// connection by its start or end; -1 when the map has none.
int find_nearest_ai_zone_gate(int tilemap, int cell_size, int mouse_x, int mouse_y);
int find_nearest_ai_zone_remote(int tilemap, int cell_size, int mouse_x, int mouse_y);

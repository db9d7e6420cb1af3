// What the waypoint editor finds under the mouse and draws over the map.
#include <cstdio>

#include "core/maths.h"
#include "editor/ai_node_mode.h"
#include "editor/map_editor.h"
#include "render/primitives.h"
#include "world/tilemaps.h"

// Finds the waypoint node, link or drag handle under a map position and draws the nodes, links and
// handles of a map. Each function looks the map up by number and does nothing when it has no node
// array. The finders and the hit test work in world pixels, while drawing converts to view pixels
// through scroll and zoom. Picking and drawing must agree on the handle sizes: the hit test
// divides by the zoom the pixel sizes that the drawing uses directly. Nothing is kept between
// calls; a node's selection value of 1 marks it as selected for both sides.
int find_nearest_ai_node(int tilemap, int world_x, int world_y, int excluded_node)
{
    Tilemap *m = get_tilemap(tilemap);
    if (!m || !m->ai_nodes) return -1;
    int best = -1, best_distance = 0;
    for (int i = 0; i < m->ai_node_count; i++) {
        if (i == excluded_node) continue;
        int d = distance_int(world_x, world_y, m->ai_nodes[i].x, m->ai_nodes[i].y);
        if (best == -1 || d < best_distance) {
            best = i;
            best_distance = d;
        }
    }
    return best;
}

// Measures the position against each resolved connection as a line segment from node to neighbour.
// Both results are set to -1 first, so every early return reports no link.
void find_nearest_ai_node_link(int tilemap, int scroll_x, int scroll_y, float zoom, int tile_size, int world_x,
                               int world_y, int *node, int *neighbour)
{
    *node = *neighbour = -1;
    Tilemap *m = get_tilemap(tilemap);
    if (!m || !m->ai_nodes || zoom <= 0.0f) return;
    // The visible area in world pixels: a scroll of 10 tiles of 16 gives a left edge of 160, and a
    // view 800 wide at zoom 2 covers 400 world pixels from there.
    int left = scroll_x * tile_size, top = scroll_y * tile_size;
    int width = (int)((float)editor_view_width / zoom), height = (int)((float)editor_view_height / zoom);
    if (!point_in_box(left, top, left + width, top + height, world_x, world_y)) return;
    int best_distance = 0;
    for (int i = 0; i < m->ai_node_count; i++) {
        const AiNode &a = m->ai_nodes[i];
        for (int c = 0; c < a.connection_count; c++) {
            int k = a.connection_indexes[c];
            // A connection not (yet) resolved leads nowhere.
            if (k < 0 || k >= m->ai_node_count) continue;
            const AiNode &b = m->ai_nodes[k];
            int side;
            float t;
            int d = (int)point_segment_distance((float)a.x, (float)a.y, (float)b.x, (float)b.y, (float)world_x,
                                                (float)world_y, side, t);
            if (*node == -1 || d < best_distance) {
                *node = i;
                *neighbour = k;
                best_distance = d;
            }
        }
    }
}

// The grab boxes keep their size on the screen at any zoom. At zoom 2 the body reaches 8 world
// pixels each way, and an arrow's box runs from 8 to 24 and is 4 to either side. The zoom must not
// be 0, and part and node may be null.
bool hit_test_selected_ai_nodes(int tilemap, int world_x, int world_y, float zoom, int *part, int *node)
{
    Tilemap *m = get_tilemap(tilemap);
    if (!m || !m->ai_nodes) return false;
    int h = truncate_to_int(16.0 / zoom), s = truncate_to_int(8.0 / zoom), o = truncate_to_int(48.0 / zoom);
    for (int i = 0; i < m->ai_node_count; i++) {
        const AiNode &n = m->ai_nodes[i];
        if (n.selection != 1) continue;
        int found = AI_NODE_GRAB_NONE;
        if (point_in_box(n.x - s, n.y + h, n.x + s, n.y + o, world_x, world_y)) found = AI_NODE_GRAB_Y_ARROW;
        else if (point_in_box(n.x + h, n.y - s, n.x + o, n.y + s, world_x, world_y)) found = AI_NODE_GRAB_X_ARROW;
        else if (point_in_box(n.x - h, n.y - h, n.x + h, n.y + h, world_x, world_y)) found = AI_NODE_GRAB_BODY;
        if (found != AI_NODE_GRAB_NONE) {
            if (part) *part = found;
            if (node) *node = i;
            return true;
        }
    }
    return false;
}

// The shafts run from 16 to 48 view pixels, starting at the edge of the node's circle; keep them
// in step with the boxes of hit_test_selected_ai_nodes.
static void draw_node_arrows(int px, int py, int r, int g, int b)
{
    draw_line(px + 16, py, px + 48, py, r, g, b);
    draw_line(px + 48, py, px + 40, py - 8, r, g, b);
    draw_line(px + 48, py, px + 40, py + 8, r, g, b);
    draw_line(px, py + 16, px, py + 48, r, g, b);
    draw_line(px, py + 48, px - 8, py + 40, r, g, b);
    draw_line(px, py + 48, px + 8, py + 40, r, g, b);
}

void draw_ai_nodes(int tilemap, int scroll_x, int scroll_y, int view_width, int view_height, float zoom,
                   int highlighted_node, unsigned char no_arrows, int link_a, int link_b)
{
    Tilemap *m = get_tilemap(tilemap);
    if (!m || !m->ai_nodes) return;
    int t = get_tilemap_tile_size(tilemap);
    int sx = scroll_x * t, sy = scroll_y * t;
    // World to view pixels: with the view's origin at 160 and zoom 2, world x 200 lands on 80.
    auto screen_x = [&](int x) { return (int)(zoom * (float)(x - sx)); };
    auto screen_y = [&](int y) { return (int)(zoom * (float)(y - sy)); };
    for (int i = 0; i < m->ai_node_count; i++) {
        const AiNode &n = m->ai_nodes[i];
        int px = screen_x(n.x), py = screen_y(n.y);
        // A node whose centre is out of view is skipped along with its own connections, but a
        // visible node still draws its arrow towards it.
        if (!point_in_box(0, 0, view_width, view_height, px, py)) continue;
        int r = 255, g = 0, b = 255;
        if (n.selection == 1) {
            // The highlight shows on selected nodes alone; an unselected one stays magenta even
            // when its index is passed.
            bool highlighted = i == highlighted_node;
            if (!no_arrows) {
                if (highlighted) r = 255, g = 255, b = 255;
                else r = 0, g = 255, b = 255;
                draw_node_arrows(px, py, r, g, b);
                char text[32];
                snprintf(text, sizeof text, "X=%i", n.x);
                draw_text(px - 32, py - 32, text, 255, 255, 255, TEXT_SCALE_ONE);
                snprintf(text, sizeof text, "Y=%i", n.y);
                draw_text(px - 32, py - 24, text, 255, 255, 255, TEXT_SCALE_ONE);
            } else if (highlighted) {
                r = 255, g = 255, b = 0;
            } else {
                r = 0, g = 255, b = 0;
            }
        }
        for (int c = 0; c < n.connection_count; c++) {
            int k = n.connection_indexes[c];
            if (k < 0 || k >= m->ai_node_count) continue;
            draw_arrow(px, py, screen_x(m->ai_nodes[k].x), screen_y(m->ai_nodes[k].y), 255, 0, 0, 0);
        }
        draw_circle(px, py, 16, r, g, b);
    }
    // Drawn last, so that the marked link lies over the red arrows.
    if (link_a >= 0 && link_a < m->ai_node_count && link_b >= 0 && link_b < m->ai_node_count) {
        const AiNode &a = m->ai_nodes[link_a], &b = m->ai_nodes[link_b];
        draw_line(screen_x(a.x), screen_y(a.y), screen_x(b.x), screen_y(b.y), 255, 255, 0);
    }
}

// What the path editor draws over the map and in its panel.
#include <cstdio>
#include <cstring>

#include "editor/editor_menu.h"
#include "editor/editor_state.h"
#include "editor/path_mode.h"
#include "render/primitives.h"
#include "render/screen.h"
#include "render/sprite_sets.h"

// Draws a path's nodes, handles and segment marker over the map, and the tool panel beside it.
// World positions go through to_screen, while circles, arrows and labels keep their pixel size at
// every zoom. Nodes are stored relative to their path's initial_x and initial_y, so both are added
// before the scroll is taken off. The two counters below advance once per completed draw call, so
// the number of calls sets the animation speed; the panel blinks by path_mode_frame_counter
// instead. Paths are only read here.
static int path_node_blink = 0;
static int segment_marker_calls = 0;

// Both animations restart at their first step: pending nodes lit, the marker at radius 0.
void reset_path_mode_drawing_state()
{
    path_node_blink = 0;
    segment_marker_calls = 0;
}

// The cast truncates towards zero. At zoom 2, world 110 with scroll 100 gives 20; at zoom 0.5, the
// world pixels just left and right of the scroll both give 0.
static int to_screen(float zoom, int world, int scroll) { return (int)(zoom * (float)(world - scroll)); }

// The sizes 16, 48 and 8 are the ones hit_test_selected_path_nodes divides by zoom. Change them in
// both places, or the mouse will grab beside what is drawn.
void draw_path_node(int path, int node, int scroll_x, int scroll_y, float zoom, int r, int g, int b, bool arrows)
{
    if (path < 0 || path >= path_count || node < 0 || node >= paths[path].node_count) return;
    const Path &p = paths[path];
    const PathNode &n = p.nodes[node];
    int px = to_screen(zoom, p.initial_x + n.x, scroll_x);
    int py = to_screen(zoom, p.initial_y + n.y, scroll_y);
    draw_circle(px, py, 16, r, g, b);
    if (arrows) {
        draw_line(px + 16, py, px + 48, py, 255, 255, 255);
        draw_line(px + 48, py, px + 32, py - 8, 255, 255, 255);
        draw_line(px + 48, py, px + 32, py + 8, 255, 255, 255);
        draw_line(px, py + 16, px, py + 48, 255, 255, 255);
        draw_line(px, py + 48, px - 8, py + 32, 255, 255, 255);
        draw_line(px, py + 48, px + 8, py + 32, 255, 255, 255);
        // Handles are offsets from the node, not from the path. The pre handle gets half the
        // colour (255 becomes 127) to tell it from the aft handle.
        if (p.type == BEZIER) {
            int hx = to_screen(zoom, p.initial_x + n.x + n.pre_handle_x, scroll_x);
            int hy = to_screen(zoom, p.initial_y + n.y + n.pre_handle_y, scroll_y);
            draw_line(px, py, hx, hy, r / 2, g / 2, b / 2);
            draw_circle(hx, hy, 8, r / 2, g / 2, b / 2);
            hx = to_screen(zoom, p.initial_x + n.x + n.aft_handle_x, scroll_x);
            hy = to_screen(zoom, p.initial_y + n.y + n.aft_handle_y, scroll_y);
            draw_line(px, py, hx, hy, r, g, b);
            draw_circle(hx, hy, 8, r, g, b);
        }
    }
    char text[16];
    snprintf(text, sizeof text, "%i", n.speed);
    if (arrows) draw_text_centred(px, py - 24, text, 255, 255, 255);
    else draw_text_centred(px, py - 24, text, 255, 0, 255);
}

void draw_path_nodes(int selected_node, int path, int scroll_x, int scroll_y, float zoom)
{
    if (path < 0 || path >= path_count) return;
    const Path &p = paths[path];
    for (int i = 0; i < p.node_count; i++) {
        int state = p.nodes[i].selection_state;
        // State 1 is lit steadily; the pending states 2 and 3 are lit on every other call until
        // the selection is committed.
        bool active = state == 1 || ((state == 2 || state == 3) && path_node_blink % 2 == 0);
        if (!active) draw_path_node(path, i, scroll_x, scroll_y, zoom, 255, 0, 255, false);
        else if (selected_node >= 0) draw_path_node(path, i, scroll_x, scroll_y, zoom, 255, 255, 255, true);
        else draw_path_node(path, i, scroll_x, scroll_y, zoom, 0, 255, 255, true);
    }
    path_node_blink++;
}

void draw_path_segment_marker(int path, int segment, int scroll_x, int scroll_y, int tile_size, float zoom)
{
    if (path < 0 || path >= path_count) return;
    const Path &p = paths[path];
    if (segment < 0 || segment >= p.node_count) return;
    const PathNode &a = p.nodes[segment];
    // The remainder joins the last node to the first: with 4 nodes, segment 3 runs from node 3 to
    // node 0.
    const PathNode &b = p.nodes[(segment + 1) % p.node_count];
    // The scroll comes in tiles here, so it is turned into world pixels first. The midpoint is the
    // one find_nearest_path_segment measures to.
    int x = to_screen(zoom, p.initial_x + (a.x + b.x) / 2, scroll_x * tile_size);
    int y = to_screen(zoom, p.initial_y + (a.y + b.y) / 2, scroll_y * tile_size);
    // The radius grows from 0 to 15 over 16 calls, then starts again.
    draw_circle(x, y, segment_marker_calls % 16, 255, 255, 255);
    segment_marker_calls++;
}

static void draw_icon(int frame, int x, int y)
{
    if (is_valid_sprite_frame(editor_icons, frame)) draw_masked_frame(editor_icons, frame, x, y, 255, 255, 255);
}

// The markers left and right of the active one of two tools.
static void draw_tool_brackets(int view_width, int y, bool first)
{
    // Each marker stands 32 pixels to one side of its tool: 48 and 112 around the icon at 80, 144
    // and 208 around the one at 176.
    draw_icon(242, view_width + (first ? 48 : 144), y);
    draw_icon(241, view_width + (first ? 112 : 208), y);
}

void draw_path_panel(int view_width)
{
    fill_rect(view_width, 0, screen_width - 1, screen_height - 1, 0, 0, 0);
    draw_vline(view_width, 0, screen_height - 1, 255, 255, 255);
    draw_text_centred(view_width + 128, 12, "PATH EDITOR", 255, 255, 255);
    draw_icon(2, view_width + 16, 32);
    int path = path_mode_current_path;
    // Without a valid current path only creating and choosing are offered, and nothing below may
    // index paths.
    if (path < 0 || path >= path_count) {
        draw_icon(98, view_width + 80, 32);
        draw_icon(99, view_width + 176, 32);
        draw_tool_brackets(view_width, 32, path_mode_tool == PATH_TOOL_CREATE_PATH);
        return;
    }
    const Path &p = paths[path];
    draw_icon(96, view_width + 80, 32);
    draw_icon(97, view_width + 176, 32);
    // Any tool other than adding nodes puts the markers on the second icon.
    draw_tool_brackets(view_width, 32, path_mode_tool == PATH_TOOL_ADD_NODE);
    draw_rect_sized(view_width + 16, 96, 224, 32, 0, 0, 255);
    draw_text_centred(view_width + 128, 108, p.name, 255, 255, 255);
    draw_icon(23, view_width + 16, 160);
    for (int type = 0; type < PATH_TYPE_COUNT; type++) draw_icon(74 + type, view_width + 80 + 32 * type, 160);
    draw_icon(25, view_width + 16, 192);
    for (int looping = 0; looping < PATH_LOOPING_TYPE_COUNT; looping++)
        draw_icon(78 + looping, view_width + 80 + 32 * looping, 192);
    // The marks on the current type and looping type show on odd frames only, which makes them
    // blink over their icons.
    if (path_mode_frame_counter % 2 == 1) {
        if (p.type >= 0 && p.type < PATH_TYPE_COUNT) draw_icon(153, view_width + 80 + 32 * p.type, 160);
        if (p.looping_type >= 0 && p.looping_type < PATH_LOOPING_TYPE_COUNT)
            draw_icon(153, view_width + 80 + 32 * p.looping_type, 192);
    }
    draw_icon(24, view_width + 16, 224);
    draw_icon(48, view_width + 80, 224);
    draw_icon(49, view_width + 176, 224);
    draw_tool_brackets(view_width, 224, p.looped != 0);
    draw_rect_sized(view_width + 16, 256, 224, 32, 0, 0, 255);
    char text[64];
    snprintf(text, sizeof text, "PATH LENGTH = %i", p.length);
    draw_text_centred(view_width + 128, 268, text, 255, 255, 255);
    int node = path_mode_selected_node;
    // Both -1 (none) and -2 (several) fail this test, so the flag box appears for one node only.
    // The upper bound stops an index left from a longer path.
    if (node >= 0 && node < p.node_count) {
        draw_rect_sized(view_width + 16, 320, 224, 32, 0, 0, 255);
        if (p.nodes[node].flag_on) {
            draw_text_centred(view_width + 128, 324, "NODE FLAG", 255, 255, 255);
            draw_text_centred(view_width + 128, 340, p.nodes[node].flag_name, 255, 255, 255);
        } else {
            draw_text_centred(view_width + 128, 324, "NODE FLAG", 0, 0, 255);
            draw_text_centred(view_width + 128, 340, "UNSET", 0, 0, 255);
        }
        draw_icon(32, view_width + 16, 352);
        draw_icon(50, view_width + 48, 352);
    }
}

// Centred on the whole screen, not on the map view. The text being typed stands above the old name
// in the same box.
void draw_path_rename_field()
{
    int x = screen_width / 2 - 198;
    fill_rect_sized(x, 256, 396, 32, 0, 0, 0);
    draw_rect_sized(x, 256, 396, 32, 0, 0, 255);
    draw_text(screen_width / 2 - 192, 264, path_edit_text, 255, 255, 255, TEXT_SCALE_ONE);
    draw_text(screen_width / 2 - 192, 272, path_old_name, 255, 0, 255, TEXT_SCALE_ONE);
}

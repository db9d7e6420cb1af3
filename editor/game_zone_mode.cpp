// The game zone editor: zones drawn with a rubber band, selected by the
// circle at their top-left corner, moved and resized by eight handles, named
// and typed with the word-list picker, deleted, or laid out over the whole
// map by the grid dialog.
#include <cstdio>
#include <cstring>

#include "core/input.h"
#include "core/maths.h"
#include "core/word_lists.h"
#include "editor/editor_menu.h"
#include "editor/editor_state.h"
#include "editor/game_zone_mode.h"
#include "editor/map_editor.h"
#include "editor/map_editor_modes.h"
#include "editor/parameter_picker.h"
#include "editor/simple_gui.h"
#include "editor/zone_grid_dialog.h"
#include "render/primitives.h"
#include "render/screen.h"
#include "render/sprite_sets.h"
#include "world/tilemaps.h"
#include "world/zones.h"

int zone_selection_active = 0;
// An index into the map's zones, not a pointer, so it can outlive its zone. Code that uses it to
// reach a zone checks it against zone_count first.
int selected_zone = -1;
// -1 none, 1 body, 2 top-left, 3 top, 4 top-right, 5 right, 6 bottom-right,
// 7 bottom, 8 bottom-left, 9 left.
static int zone_handle = -1;
static int zone_move_last[2] = {0, 0};
static unsigned char zone_band_active = 0;
static int zone_band_start[2] = {0, 0};
// The icon frame for the mouse pointer over the selected zone, or -1 to leave the caller's cursor
// alone. It keeps its value during a drag, when no hit test runs.
static int zone_cursor = -1;
unsigned char zone_dialog_open = 0;
unsigned char zone_grid_dialog = 0;
// What the picker edits: 1 the zone's name, 2 its type, -1 nothing.
static int zone_picker_choice = -1;

enum ZoneHandle {
    ZONE_HANDLE_NONE = -1,
    ZONE_HANDLE_BODY = 1,
    ZONE_HANDLE_TOP_LEFT,
    ZONE_HANDLE_TOP,
    ZONE_HANDLE_TOP_RIGHT,
    ZONE_HANDLE_RIGHT,
    ZONE_HANDLE_BOTTOM_RIGHT,
    ZONE_HANDLE_BOTTOM,
    ZONE_HANDLE_BOTTOM_LEFT,
    ZONE_HANDLE_LEFT
};

static char zone_name_list[PARAMETER_NAME_SIZE] = "TEXT";
static char zone_type_list[PARAMETER_NAME_SIZE] = "ZONE_TYPES";

void reset_game_zone_mode_state()
{
    zone_selection_active = 0;
    selected_zone = -1;
    zone_handle = -1;
    std::memset(zone_move_last, 0, sizeof zone_move_last);
    zone_band_active = 0;
    std::memset(zone_band_start, 0, sizeof zone_band_start);
    zone_cursor = -1;
    zone_dialog_open = 0;
    zone_grid_dialog = 0;
    zone_picker_choice = -1;
    std::snprintf(zone_name_list, sizeof zone_name_list, "TEXT");
    std::snprintf(zone_type_list, sizeof zone_type_list, "ZONE_TYPES");
}

static void draw_icon(int frame, int x, int y)
{
    if (is_valid_sprite_frame(editor_icons, frame)) draw_masked_frame(editor_icons, frame, x, y, 255, 255, 255);
}

static Zone *zone_at(int map, int zone)
{
    Tilemap *m = get_tilemap(map);
    return (m && zone >= 0 && zone < m->zone_count) ? &m->zones[zone] : nullptr;
}

static void drop_selection()
{
    // The cursor has to go with the selection: the hit test that updates it runs only while a zone
    // is selected, so a frame left here would go on being handed to the caller.
    zone_selection_active = 0;
    selected_zone = -1;
    zone_handle = ZONE_HANDLE_NONE;
    zone_cursor = -1;
}

// Cuts a zone back to the map, never below one cell: the handle edits and
// the zones drawn with a band both end here, so that the zone lookup grid
// only ever sees zones inside the map.
void keep_zone_in_map(int map, int zone)
{
    Tilemap *m = get_tilemap(map);
    Zone *z = zone_at(map, zone);
    if (!z) return;
    // A zone that starts left of the map loses the part outside: x -2 with width 5 becomes x 0
    // with width 3. The far edge stays where it was.
    if (z->x < 0) z->width += z->x, z->x = 0;
    if (z->y < 0) z->height += z->y, z->y = 0;
    // The sum is taken in 64 bits because x plus width can pass the range of an int. With a map 10
    // wide, x 8 and width 5 leave a width of 2.
    if ((int64_t)z->x + z->width > m->width) z->width = m->width - z->x;
    if ((int64_t)z->y + z->height > m->height) z->height = m->height - z->y;
    // Nothing is left when an edge was dragged past its opposite or the zone lies outside the map.
    // The last cell before the right edge is kept: x 10 with width -2 gives x 7 and width 1. In a
    // map 10 wide, x 12 with width 3 is first cut to width -2 and ends at x 9, the last column.
    if (z->width < 1) {
        if (z->x > 0) z->x += z->width - 1;
        if (z->x < 0) z->x = 0;
        z->width = 1;
    }
    if (z->height < 1) {
        if (z->y > 0) z->y += z->height - 1;
        if (z->y < 0) z->y = 0;
        z->height = 1;
    }
}

static void draw_zones(const Tilemap *m, int t, int p, int sx, int sy, int vw, int vh, float zoom)
{
    for (int k = 0; k < m->zone_count; k++) {
        Zone &z = m->zones[k];
        // Worked out before the test for visibility, so zones outside the view have their pixel
        // boxes brought up to date too.
        z.pixel_x = z.x * t, z.pixel_y = z.y * t;
        z.pixel_width = z.width * t, z.pixel_height = z.height * t;
        if (!boxes_overlap(z.x, z.y, z.x + z.width, z.y + z.height, sx, sy, sx + vw / p, sy + vh / p)) continue;
        int x0 = p * (z.x - sx), y0 = p * (z.y - sy);
        int x1 = p * (z.x + z.width - sx), y1 = p * (z.y + z.height - sy);
        bool selected = zone_selection_active && k == selected_zone;
        if (!zone_selection_active) draw_circle(x0 + 16, y0 + 16, 16, 255, 255, 0);
        if (selected) {
            // Each square is centred just outside the zone, where find_zone_handle has its boxes.
            // On a side it marks only the middle; the whole side can be grabbed.
            int h = t / 2;
            draw_square_centred(x0 - h, y0 - h, h, 0, 255, 0);
            draw_square_centred(x1 + h, y0 - h, h, 0, 255, 0);
            draw_square_centred(x1 + h, y1 + h, h, 0, 255, 0);
            draw_square_centred(x0 - h, y1 + h, h, 0, 255, 0);
            int mid_y = (int)(((float)(z.y - sy) + (float)z.height / 2.0f) * (float)t * zoom);
            int mid_x = (int)(((float)(z.x - sx) + (float)z.width / 2.0f) * (float)p);
            draw_square_centred(x0 - h, mid_y, h, 0, 255, 255);
            draw_square_centred(x1 + h, mid_y, h, 0, 255, 255);
            draw_square_centred(mid_x, y0 - h, h, 0, 255, 255);
            draw_square_centred(mid_x, y1 + h, h, 0, 255, 255);
        }
        if (!zone_selection_active) draw_rect(x0, y0, x1, y1, 0, 255, 0);
        else if (selected) draw_rect(x0, y0, x1, y1, 255, 255, 255);
        else draw_rect(x0, y0, x1, y1, 0, 0, 255);
    }
}

static void draw_zone_panel(const Tilemap *m, int t, int vw)
{
    fill_rect(vw, 0, screen_width, screen_height, 0, 0, 0);
    draw_vline(vw, 0, screen_height, 255, 255, 255);
    draw_text_centred(vw + 128, 12, "GAME ZONE EDITOR", 255, 255, 255);
    const Zone *z = nullptr;
    // The same test decides in run_panel_input which buttons can be clicked, so the two layouts
    // drawn below and the rectangles there have to change together.
    if (zone_selection_active && selected_zone >= 0 && selected_zone < m->zone_count) z = &m->zones[selected_zone];
    if (!z) {
        draw_text_centred(vw + 128, 44, "NO ZONE SELECTED", 255, 255, 255);
        draw_icon(15, vw + 16, 64);
        draw_icon(50, vw + 48, 64);
    } else {
        char text[64];
        snprintf(text, sizeof text, "ZONE %4d SELECTED", selected_zone);
        draw_text_centred(vw + 128, 32, text, 255, 255, 255);
        snprintf(text, sizeof text, "     X = %5d", z->x * t);
        draw_text_centred(vw + 128, 48, text, 255, 255, 255);
        snprintf(text, sizeof text, "     Y = %5d", z->y * t);
        draw_text_centred(vw + 128, 56, text, 255, 255, 255);
        snprintf(text, sizeof text, " WIDTH = %5d", z->width * t);
        draw_text_centred(vw + 128, 64, text, 255, 255, 255);
        snprintf(text, sizeof text, "HEIGHT = %5d", z->height * t);
        draw_text_centred(vw + 128, 72, text, 255, 255, 255);
        draw_icon(26, vw + 16, 96);
        draw_label_box(vw + 48, 96, 192, 32, z->name, 255, 255, 255);
        draw_icon(27, vw + 16, 128);
        draw_label_box(vw + 48, 128, 192, 32, z->type_name, 255, 255, 255);
        draw_icon(13, vw + 16, 192);
        draw_icon(50, vw + 48, 192);
    }
    update_buttons();
    draw_buttons(-1, 0);
}

// One frame of the open picker; the zone it edits is looked up again every
// frame, and the picker closes when the zone is gone.
static void run_zone_picker(int map)
{
    Zone *z = zone_at(map, selected_zone);
    if (!z || (zone_picker_choice != 1 && zone_picker_choice != 2)) {
        zone_dialog_open = 0;
        zone_picker_choice = -1;
        return;
    }
    if (zone_picker_choice == 1) zone_dialog_open = run_parameter_picker(80, 48, zone_name_list, z->name, 1);
    else zone_dialog_open = run_parameter_picker(80, 48, zone_type_list, z->type_name, 1);
    if (zone_dialog_open) return;
    // The picker works on the zone's text, so the numbers are looked up again once it closes. Both
    // are done whichever text was edited.
    z->name_index = get_parameter_value("TEXT", z->name);
    z->type = get_parameter_value("ZONE_TYPES", z->type_name);
    consume_mouse_button(0);
    zone_picker_choice = -1;
}

static int find_zone_handle(const Zone &z, int t, int l, int wx, int wy, int *cursor)
{
    // Zone and mouse are compared in map pixels. The boxes lie outside the zone, l wide, except
    // the body's, which is tried last. Opposite handles share a cursor frame, as both drag along
    // the same line.
    int x = z.x * t, y = z.y * t, w = z.width * t, h = z.height * t;
    const struct {
        int handle, x0, y0, x1, y1, frame;
    } boxes[] = {
        {ZONE_HANDLE_TOP_LEFT, x - l, y - l, x, y, 177},
        {ZONE_HANDLE_TOP, x, y - l, x + w, y, 180},
        {ZONE_HANDLE_TOP_RIGHT, x + w, y - l, x + w + l, y, 179},
        {ZONE_HANDLE_RIGHT, x + w, y, x + w + l, y + h, 178},
        {ZONE_HANDLE_BOTTOM_RIGHT, x + w, y + h, x + w + l, y + h + l, 177},
        {ZONE_HANDLE_BOTTOM, x, y + h, x + w, y + h + l, 180},
        {ZONE_HANDLE_BOTTOM_LEFT, x - l, y + h, x, y + h + l, 179},
        {ZONE_HANDLE_LEFT, x - l, y, x, y + h, 178},
        {ZONE_HANDLE_BODY, x, y, x + w, y + h, 181},
    };
    for (const auto &b : boxes)
        if (point_in_box(b.x0, b.y0, b.x1, b.y1, wx, wy)) {
            *cursor = b.frame;
            return b.handle;
        }
    *cursor = -1;
    return ZONE_HANDLE_NONE;
}

static void drag_zone_handle(int map, int cx, int cy)
{
    Zone *z = zone_at(map, selected_zone);
    if (!z) return;
    // The distance each edge has to go to meet the mouse. The handles lie outside the zone, so the
    // cell next to it means no change: for x 10 and width 4, cell 9 gives dl 0 and cell 14 gives
    // dr 0. Cell 7 gives dl 2, so x becomes 8 and the width 6, while the right edge stays at 14.
    int dl = z->x - cx - 1, dt = z->y - cy - 1;
    int dr = z->x + z->width - cx, db = z->y + z->height - cy;
    bool left = false, top = false, right = false, bottom = false;
    switch (zone_handle) {
    case ZONE_HANDLE_BODY:
        z->x += cx - zone_move_last[0];
        z->y += cy - zone_move_last[1];
        zone_move_last[0] = cx, zone_move_last[1] = cy;
        break;
    case ZONE_HANDLE_TOP_LEFT: left = top = true; break;
    case ZONE_HANDLE_TOP: top = true; break;
    case ZONE_HANDLE_TOP_RIGHT: right = top = true; break;
    case ZONE_HANDLE_RIGHT: right = true; break;
    case ZONE_HANDLE_BOTTOM_RIGHT: right = bottom = true; break;
    case ZONE_HANDLE_BOTTOM: bottom = true; break;
    case ZONE_HANDLE_BOTTOM_LEFT: bottom = left = true; break;
    case ZONE_HANDLE_LEFT: left = true; break;
    default: return;
    }
    if (left) z->x -= dl, z->width += dl;
    if (top) z->y -= dt, z->height += dt;
    if (right) z->width -= dr;
    if (bottom) z->height -= db;
    keep_zone_in_map(map, selected_zone);
}

// The band's zone, from its start cell to the cell (cx, cy).
static void finish_zone_band(int map, int cx, int cy)
{
    zone_band_active = 0;
    // The band may be drawn in any direction and takes in both end cells: from (5, 5) to (2, 7)
    // the swap gives x 2 and width 3, and the added 1 makes a zone 4 wide and 3 high at (2, 5).
    int x = zone_band_start[0], y = zone_band_start[1];
    int width = cx - x, height = cy - y;
    if (width < 0) x += width, width = -width;
    if (height < 0) y += height, height = -height;
    add_zone(map, x, y, width + 1, height + 1, -1);
    const Tilemap *m = get_tilemap(map);
    // Relies on add_zone putting the new zone at the end of the list. With an empty list the index
    // is -1 and nothing happens.
    if (m) keep_zone_in_map(map, m->zone_count - 1);
}

static void run_view_input(int map, float zoom, int t, int p, int l, int sx, int sy, int cx, int cy, int wx, int wy)
{
    // With nothing selected, a press on a zone's circle selects it and a press elsewhere starts a
    // band. The return keeps the click that selects from also grabbing a handle.
    if (!zone_selection_active) {
        if (is_mouse_button_pressed(0)) {
            int found = find_zone_at_corner_handle(map, wx, wy, zoom);
            if (found >= 0) {
                zone_selection_active = 1;
                selected_zone = found;
                zone_handle = ZONE_HANDLE_NONE;
            } else {
                zone_band_active = 1;
                zone_band_start[0] = cx, zone_band_start[1] = cy;
            }
        }
        if (zone_band_active && is_mouse_button_held(0)) {
            // The same rectangle that finish_zone_band will make, in screen pixels: the extra p
            // takes in the last cell as well.
            int x0 = p * (zone_band_start[0] - sx), y0 = p * (zone_band_start[1] - sy);
            int dx = p * (cx - zone_band_start[0]), dy = p * (cy - zone_band_start[1]);
            if (dx < 0) x0 += dx, dx = -dx;
            if (dy < 0) y0 += dy, dy = -dy;
            draw_rect(x0, y0, x0 + dx + p, y0 + dy + p, 255, 255, 255);
        } else if (zone_band_active) {
            finish_zone_band(map, cx, cy);
        }
        return;
    }
    Zone *z = zone_at(map, selected_zone);
    if (!z) {
        drop_selection();
        return;
    }
    // The handle is picked once and kept until the release, so a fast drag that leaves the box
    // does not lose it.
    if (zone_handle == ZONE_HANDLE_NONE) {
        int hit = find_zone_handle(*z, t, l, wx, wy, &zone_cursor);
        // Kept at the mouse's cell while it hovers, so that the first step of a body drag starts
        // from a difference of zero.
        if (hit == ZONE_HANDLE_BODY) zone_move_last[0] = cx, zone_move_last[1] = cy;
        if (is_mouse_button_pressed(0)) {
            if (hit == ZONE_HANDLE_NONE) {
                drop_selection();
                return;
            }
            zone_handle = hit;
        }
    }
    if (zone_handle != ZONE_HANDLE_NONE && is_mouse_button_held(0)) drag_zone_handle(map, cx, cy);
    if (!is_mouse_button_held(0)) zone_handle = ZONE_HANDLE_NONE;
    if (is_key_pressed(KEYCODE_DELETE) && zone_selection_active) {
        delete_zone(map, selected_zone);
        drop_selection();
    }
}

static void run_panel_input(int map, int vw, int mx, int my)
{
    if (!is_mouse_button_pressed(0)) return;
    // With no zone to edit, the only button is the one for the grid dialog, and zone_grid_step
    // goes back to 0 so that each opening starts from the same step.
    if (!zone_selection_active || !zone_at(map, selected_zone)) {
        if (point_in_rect(vw + 16, 64, 64, 32, mx, my)) {
            zone_dialog_open = 1;
            zone_grid_dialog = 1;
            zone_grid_step = 0;
        }
        return;
    }
    if (point_in_rect(vw + 16, 96, 224, 32, mx, my)) {
        zone_dialog_open = 1, zone_grid_dialog = 0, zone_picker_choice = 1;
    } else if (point_in_rect(vw + 16, 128, 224, 32, mx, my)) {
        zone_dialog_open = 1, zone_grid_dialog = 0, zone_picker_choice = 2;
    } else if (point_in_rect(vw + 16, 192, 64, 32, mx, my)) {
        delete_zone(map, selected_zone);
        drop_selection();
    }
}

unsigned char run_game_zone_mode(int message, unsigned char shown, int *cursor, int scroll_x, int scroll_y, int tilemap,
                                 int mouse_x, int mouse_y, float zoom, int grid)
{
    (void)grid;
    switch (message) {
    // Of the messages that start or end the mode, only this one drops the selection and closes the
    // dialogs; leaving keeps them.
    case MODE_MSG_INIT:
        drop_selection();
        zone_band_active = 0;
        zone_dialog_open = 0;
        zone_grid_dialog = 0;
        zone_picker_choice = -1;
        return 0;
    case MODE_MSG_ENTER:
        set_editor_view_size(screen_width - 256, screen_height);
        disable_button_group(MODE_BUTTON_GROUP);
        return 0;
    case MODE_MSG_LEAVE:
    case MODE_MSG_SHUTDOWN:
        // A band still held when the mode is left is dropped: no release
        // will come for it in this mode.
        zone_band_active = 0;
        delete_button_group(MODE_BUTTON_GROUP);
        return 0;
    case MODE_MSG_FRAME: break;
    default: return 0;
    }
    const Tilemap *m = get_tilemap(tilemap);
    // Written as a negated test so that a zoom that is not a number is turned away too; the zoom
    // divides below.
    if (!m || !(zoom > 0.0f)) return zone_dialog_open;
    // t is a tile's size in map pixels, p its size on screen, and l the map pixels that take up t
    // pixels on screen: tiles of 16 at zoom 2 give 16, 32 and 8.
    int t = get_tilemap_tile_size(tilemap);
    int p = (int)((float)t * zoom);
    // p divides the mouse position, and a small zoom would round it to 0: 16 at zoom 0.05 is 0.8.
    if (p < 1) p = 1;
    int l = (int)((float)t / zoom);

    if (shown) {
        set_editor_view_size(screen_width - 256, screen_height);
        enable_button_group(MODE_BUTTON_GROUP);
    } else {
        set_editor_view_size(screen_width, screen_height);
        disable_button_group(MODE_BUTTON_GROUP);
    }
    int vw = editor_view_width, vh = editor_view_height;
    draw_zones(m, t, p, scroll_x, scroll_y, vw, vh, zoom);
    if (shown) draw_zone_panel(m, t, vw);

    // The mouse as a map cell and as a map pixel. With tiles of 16, zoom 2 and scroll 4, a mouse x
    // of 100 is cell 100 / 32 + 4 = 7 and pixel 50 + 64 = 114, which lies in cell 7 as well.
    int cx = mouse_x / p + scroll_x, cy = mouse_y / p + scroll_y;
    int wx = (int)((float)mouse_x / zoom) + t * scroll_x;
    int wy = (int)((float)mouse_y / zoom) + t * scroll_y;
    // Found by the hit test of an earlier frame, as this frame's input runs further down.
    if (zone_cursor != -1 && cursor) *cursor = zone_cursor;

    // An open dialog takes the rest of the frame: returning here keeps clicks from the view and
    // the panel under it.
    if (zone_dialog_open) {
        if (zone_grid_dialog)
            zone_dialog_open = run_zone_grid_dialog(tilemap, &zone_grid_step, mouse_x, mouse_y, 128, 128);
        else run_zone_picker(tilemap);
        return zone_dialog_open;
    }
    if (mouse_x < vw) {
        run_view_input(tilemap, zoom, t, p, l, scroll_x, scroll_y, cx, cy, wx, wy);
    } else {
        // A band let go over the panel ends there, at the view's last
        // column, as the user last saw it: left for later, it would end
        // wherever the mouse next came back into the view.
        if (zone_band_active && !is_mouse_button_held(0)) finish_zone_band(tilemap, (vw - 1) / p + scroll_x, cy);
        run_panel_input(tilemap, vw, mouse_x, mouse_y);
    }
    return zone_dialog_open;
}

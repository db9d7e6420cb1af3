// The zone grid dialog: overwrite or keep the zones, the zone size, the gaps,
// the start offset, partial zones at the far edges and the zones' type, one
// question a step, then the map is filled.
#include "editor/zone_grid_dialog.h"

#include <cstdio>

#include "core/input.h"
#include "core/maths.h"
#include "core/word_lists.h"
#include "editor/editor_menu.h"
#include "editor/editor_state.h"
#include "editor/map_editor.h"
#include "render/primitives.h"
#include "render/sprite_sets.h"
#include "world/tilemaps.h"
#include "world/zones.h"

// Step 0 sets the starting values, 1 asks about overwriting, 2 to 4 edit size, gap and offset, 5
// asks about partial zones, 6 picks the type and 7 fills the map.
int zone_grid_step = 0;
int zone_grid_width = 1, zone_grid_height = 1;
int zone_grid_gap_x = 0, zone_grid_gap_y = 0;
int zone_grid_offset_x = 0, zone_grid_offset_y = 0;
unsigned char zone_grid_partial = 0;
static unsigned char zone_grid_overwrite = 0;
// The position in the ZONE_TYPES list, or -1 while the mouse is over none.
int zone_grid_type = -1;

// Abandons the answers given so far and goes back to the state before step 0.
void reset_zone_grid_dialog_state()
{
    zone_grid_step = 0;
    zone_grid_width = 1;
    zone_grid_height = 1;
    zone_grid_gap_x = 0;
    zone_grid_gap_y = 0;
    zone_grid_offset_x = 0;
    zone_grid_offset_y = 0;
    zone_grid_overwrite = 0;
    zone_grid_partial = 0;
    zone_grid_type = -1;
}

// A reversed range shrinks to low: bounded(3, 0, -1) gives 0.
static int bounded(int v, int low, int high)
{
    if (high < low) high = low;
    return v < low ? low : v > high ? high : v;
}

// Every bound is kept at 0 or above, so that no zone of the grid can start
// outside the map whatever the room size or the map's size.
static void clamp_grid_values(const Tilemap *m)
{
    // The order matters: each bound uses the values already clamped above it. On a map 20 wide, a
    // zone of 16 leaves a gap of at most 4, and with that gap the offset must be 0.
    zone_grid_width = bounded(zone_grid_width, 1, m->width);
    zone_grid_height = bounded(zone_grid_height, 1, m->height);
    zone_grid_gap_x = bounded(zone_grid_gap_x, 0, m->width - zone_grid_width);
    zone_grid_gap_y = bounded(zone_grid_gap_y, 0, m->height - zone_grid_height);
    zone_grid_offset_x = bounded(zone_grid_offset_x, 0, m->width - zone_grid_width - zone_grid_gap_x);
    zone_grid_offset_y = bounded(zone_grid_offset_y, 0, m->height - zone_grid_height - zone_grid_gap_y);
}

// Answers to the press alone, so a button kept down doesn't run on through the next steps.
static bool clicked(int x, int y, int width, int height, int mx, int my)
{
    return is_mouse_button_pressed(0) && point_in_rect(x, y, width, height, mx, my);
}

static void draw_icon(int frame, int x, int y)
{
    if (is_valid_sprite_frame(editor_icons, frame)) draw_masked_frame(editor_icons, frame, x, y, 255, 255, 255);
}

// YES and NO under a question: 1 or 0 when one was clicked, else -1.
static int ask(const char *question, int x, int y, int mx, int my)
{
    draw_label_box(x, y, 256, 32, question, 255, 255, 255);
    draw_label_box(x, y + 32, 128, 32, "YES", 255, 255, 255);
    draw_label_box(x + 128, y + 32, 128, 32, "NO", 255, 255, 255);
    if (clicked(x, y + 32, 128, 32, mx, my)) return 1;
    if (clicked(x + 128, y + 32, 128, 32, mx, my)) return 0;
    return -1;
}

// A pair of values with their spinners; true when ACCEPT was clicked.
static bool edit_pair(const char *title, int *width, int *height, int x, int y, int mx, int my)
{
    char text[64];
    draw_label_box(x, y, 256, 32, title, 255, 255, 255);
    snprintf(text, sizeof text, "WIDTH %5d", *width);
    draw_label_box(x + 32, y + 32, 192, 32, text, 255, 255, 255);
    snprintf(text, sizeof text, "HEIGHT %5d", *height);
    draw_label_box(x + 32, y + 64, 192, 32, text, 255, 255, 255);
    draw_icon(67, x, y + 32);
    draw_icon(67, x, y + 64);
    draw_icon(70, x + 224, y + 32);
    draw_icon(70, x + 224, y + 64);
    draw_label_box(x + 64, y + 96, 128, 32, "ACCEPT", 255, 255, 255);
    // Holding the button repeats the change, unlike ACCEPT below, which takes one press.
    if (is_mouse_button_repeating(0, 10, 5)) {
        // No limits are tested here. The caller clamps the pair right after this function, before
        // the values are shown again or used.
        if (point_in_rect(x, y + 32, 32, 32, mx, my)) (*width)--;
        if (point_in_rect(x + 224, y + 32, 32, 32, mx, my)) (*width)++;
        if (point_in_rect(x, y + 64, 32, 32, mx, my)) (*height)--;
        if (point_in_rect(x + 224, y + 64, 32, 32, mx, my)) (*height)++;
    }
    return clicked(x + 64, y + 96, 128, 32, mx, my);
}

// Pointing at a row selects it and a press confirms it by moving to step 7. The type is found anew
// on each call, so a press outside the rows leaves the step as it is.
static void choose_type(int *step, int x, int y, int mx, int my)
{
    int first = 0, end = 0;
    get_parameter_list_range("ZONE_TYPES", &first, &end);
    int n = end - first;
    if (n < 0) n = 0;
    draw_label_box(x, y, 256, 32, "CHOOSE ZONE TYPE:", 255, 255, 255);
    // Each type takes 8 pixels, with a margin of 8 above and below the rows.
    fill_rect(x, y + 32, x + 256, y + 32 + 8 * n + 16, 0, 0, 0);
    draw_rect(x, y + 32, x + 256, y + 32 + 8 * n + 16, 0, 0, 255);
    zone_grid_type = -1;
    for (int k = 0; k < n; k++) {
        // The upper edge belongs to the row and the lower one to the next, so no height selects
        // two types.
        bool over = y + 40 + 8 * k <= my && my < y + 48 + 8 * k && x < mx && mx < x + 256;
        if (over) zone_grid_type = k;
        int g = 255, rb = over ? 255 : 0;
        draw_text(x + 6, y + 40 + 8 * k, get_parameter_entry_name(first + k), rb, g, rb, TEXT_SCALE_ONE);
    }
    if (zone_grid_type >= 0 && is_mouse_button_pressed(0)) *step = 7;
}

// To be called once a frame: it draws and handles the current step and returns 1 while the dialog
// goes on. It returns 0 once the map has been filled, or at once when there is no such tilemap,
// with the step left as it was.
unsigned char run_zone_grid_dialog(int tilemap, int *step, int mouse_x, int mouse_y, int x, int y)
{
    const Tilemap *m = get_tilemap(tilemap);
    if (!m) return 0;
    int mx = mouse_x, my = mouse_y;
    switch (*step) {
    case 0:
        // Proposes the room size for the zones, cut down to the map if that is smaller. Nothing is
        // drawn in this call; the first question comes with the next one.
        zone_grid_width = room_width;
        zone_grid_height = room_height;
        zone_grid_gap_x = zone_grid_gap_y = 0;
        clamp_grid_values(m);
        *step = 1;
        return 1;
    case 1: {
        int answer = ask("OVERWRITE CURRENT ZONES?", x, y, mx, my);
        // An answer of -1 means no click yet, and the step stays.
        if (answer >= 0) zone_grid_overwrite = (unsigned char)answer, *step = 2;
        return 1;
    }
    case 2:
    case 3:
    case 4: {
        static const char *titles[] = {"ZONE SIZE (IN TILES):", "GAP SIZE (IN TILES):", "START OFFSET (IN TILES):"};
        int *values[][2] = {{&zone_grid_width, &zone_grid_height},
                            {&zone_grid_gap_x, &zone_grid_gap_y},
                            {&zone_grid_offset_x, &zone_grid_offset_y}};
        // The three steps differ only in title and values, so step 3 uses entry 1, the gaps.
        int k = *step - 2;
        bool accepted = edit_pair(titles[k], values[k][0], values[k][1], x, y, mx, my);
        // Clamped on every call, not just on ACCEPT, so an accepted pair already fits the map. A
        // larger zone size also cuts the gaps and the offset here.
        clamp_grid_values(m);
        if (accepted) {
            // Accepting the gaps proposes half of them as the offset, which step 4 then lets the
            // user change: a gap of 5 gives 2. The clamp follows because even half a gap may not
            // fit beside the zone and its gap.
            if (*step == 3) {
                zone_grid_offset_x = zone_grid_gap_x / 2;
                zone_grid_offset_y = zone_grid_gap_y / 2;
                clamp_grid_values(m);
            }
            (*step)++;
        }
        return 1;
    }
    case 5: {
        int answer = ask("CREATE PARTIAL ZONES?", x, y, mx, my);
        if (answer >= 0) zone_grid_partial = (unsigned char)answer, *step = 6;
        return 1;
    }
    case 6: choose_type(step, x, y, mx, my); return 1;
    default:
        // Reached with step 7, and with any number that has no case. Clamping once more makes the
        // values fit the map as it is now, before they are used to fill it; the step then goes
        // back to 0 for the next run.
        clamp_grid_values(m);
        fill_tilemap_with_zones(tilemap, zone_grid_overwrite, zone_grid_partial, zone_grid_offset_x, zone_grid_offset_y,
                                zone_grid_width, zone_grid_height, zone_grid_gap_x, zone_grid_gap_y, zone_grid_type);
        *step = 0;
        return 0;
    }
}

/*
 * Draws a layer's helper tags as icons and its helper vectors as a band from their cell to a
 * target cell, with a white square travelling along it. draw_helper_tags goes over the cells in
 * view twice, icons first, and hands the vectors to show to draw_helper_vector, which has
 * pick_band_corners choose where the band's two edge lines start. The travelling square's place
 * comes from helper_tag_phase, which moves on by one step per call, so its speed follows how often
 * the tags are drawn.
 */
#include "core/maths.h"
#include "editor/editor_menu.h"
#include "editor/editor_state.h"
#include "editor/helper_tags.h"
#include "editor/map_editor.h"
#include "render/primitives.h"
#include "render/sprite_sets.h"
#include "world/tilemaps.h"

#define HELPER_TAG_FIRST_FRAME 159
// About 50 calls take the phase from 0 to 1.
#define HELPER_TAG_PHASE_STEP 0.02f

float helper_tag_phase = 0.0f;

void reset_helper_tag_drawing_state() { helper_tag_phase = 0.0f; }

// The two corners of the cell that bound the band swept along the vector:
// index 0 top left, 1 top right, 2 bottom left, 3 bottom right.
static void pick_band_corners(int dx, int dy, int *first, int *second)
{
    // On a slant, the two corners to either side of the line of travel bound the band: (2, 1) uses
    // top right and bottom left. Along an axis it is the two corners on the side the vector points
    // to.
    if ((dx < 0 && dy < 0) || (dx > 0 && dy > 0)) *first = 1, *second = 2;
    else if ((dx > 0 && dy < 0) || (dx < 0 && dy > 0)) *first = 0, *second = 3;
    else if (dy < 0) *first = 0, *second = 1;
    else if (dy > 0) *first = 2, *second = 3;
    else if (dx < 0) *first = 0, *second = 2;
    else *first = 1, *second = 3;
}

static void draw_helper_vector(int x, int y, int dx, int dy, int t, float zoom)
{
    int p = truncate_to_int((float)t * zoom);
    int ox = truncate_to_int((float)(dx * t) * zoom);
    int oy = truncate_to_int((float)(dy * t) * zoom);
    // The 1 taken off keeps the far corners on the cell's own last pixel.
    const int corner_x[4] = {x, x + p - 1, x, x + p - 1};
    const int corner_y[4] = {y, y, y + p - 1, y + p - 1};
    int first, second;
    pick_band_corners(dx, dy, &first, &second);
    draw_line(corner_x[first], corner_y[first], corner_x[first] + ox, corner_y[first] + oy, 255, 0, 0);
    draw_line(corner_x[second], corner_y[second], corner_x[second] + ox, corner_y[second] + oy, 255, 0, 0);
    draw_rect_sized(x + ox, y + oy, p, p, 0, 255, 0);
    draw_rect_sized(x + truncate_to_int(ox * helper_tag_phase), y + truncate_to_int(oy * helper_tag_phase), p, p, 255,
                    255, 255);
}

void draw_helper_tags(int tilemap, int scroll_x, int scroll_y, int layer, float zoom, int highlight_x, int highlight_y)
{
    helper_tag_phase += HELPER_TAG_PHASE_STEP;
    if (helper_tag_phase > 1.0f) helper_tag_phase = 0.0f;
    Tilemap *map = get_tilemap(tilemap);
    if (!map || !map->helper_tags || !map->helper_dx || !map->helper_dy || zoom <= 0.0f) return;
    if (layer < 0 || layer >= map->layers) return;
    int t = get_tilemap_tile_size(tilemap);
    // A view 640 wide with tiles of 16 gives 40 columns, and 20 at zoom 2.
    int columns = truncate_to_int((float)(editor_view_width / t) / zoom);
    int rows = truncate_to_int((float)(editor_view_height / t) / zoom);
    float scale = zoom * (float)t / (float)EDITOR_ICON_SIZE;
    // Tags first, so that no tag icon hides a vector drawn over it.
    for (int pass = 0; pass < 2; pass++) {
        for (int row = 0; row < rows; row++) {
            int y = scroll_y + row;
            if (y < 0 || y >= map->height) continue;
            for (int column = 0; column < columns; column++) {
                int x = scroll_x + column;
                if (x < 0 || x >= map->width) continue;
                // Layers lie one after another, each row by row: in a map of 100 by 50, cell (3,
                // 2) of layer 1 is 3 + 100 * (2 + 50) = 5203.
                long cell = (long)x + (long)map->width * ((long)y + (long)map->height * layer);
                int screen_x = truncate_to_int(zoom * (float)(t * column));
                int screen_y = truncate_to_int(zoom * (float)(t * row));
                if (pass == 0) {
                    int tag = map->helper_tags[cell];
                    int frame = HELPER_TAG_FIRST_FRAME + tag;
                    if (tag != 0 && is_valid_sprite_frame(editor_icons, frame))
                        draw_scaled_masked_frame(editor_icons, frame, screen_x, screen_y, scale, 255, 255, 255);
                    continue;
                }
                int dx = clamp_int(map->helper_dx[cell], HELPER_VECTOR_MIN, HELPER_VECTOR_MAX);
                int dy = clamp_int(map->helper_dy[cell], HELPER_VECTOR_MIN, HELPER_VECTOR_MAX);
                if (dx == 0 && dy == 0) continue;
                // A highlight_x of -1 shows every vector in view; otherwise only that cell's is
                // drawn.
                if (highlight_x != -1 && (x != highlight_x || y != highlight_y)) continue;
                draw_helper_vector(screen_x, screen_y, dx, dy, t, zoom);
            }
        }
    }
}

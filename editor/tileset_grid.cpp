// The tile grid of the tileset editor: the image's tiles with the current
// mode's picture of their property, the hovered tile outlined.
#include "editor/tileset_editor.h"

#include "editor/editor_menu.h"
#include "render/primitives.h"
#include "render/sprite_sets.h"
#include "world/tilesets.h"

// Draws the part of a tileset's image that the scroll position brings into view, tile by tile, and
// returns the tile under the mouse, or -1 for none. Over a tile that has a record goes the icon
// its mode picks from that record. Icons pass through one validity check, so a value with no
// matching frame draws nothing. No state is kept between calls: scroll, zoom and mouse position
// are handed over anew each time.
static void draw_icon(int set, int frame, int x, int y, float scale)
{
    if (is_valid_sprite_frame(set, frame)) draw_scaled_masked_frame_from_corner(set, frame, x, y, scale, 255, 255, 255);
}

// The four link bits index frames 224 to 239: up and right, 1 + 2 = 3, give 227. Other values,
// such as the drag mark 99, give 240.
static int link_icon(int links) { return links >= 0 && links <= 15 ? 224 + links : 240; }

static void draw_tile_overlay(const Tile &t, int mode, int x, int y, float scale)
{
    switch (mode) {
    case TILESET_MODE_BLOCK_SHAPE: draw_icon(editor_icons, 112 + t.shape, x, y, scale); break;
    case TILESET_MODE_OBJECT_INTERACTION:
        draw_icon(editor_icons, 112 + t.shape, x, y, scale);
        draw_icon(editor_side_icons, t.solid_sides, x, y, scale);
        break;
    case TILESET_MODE_GENERAL_STATISTIC:
        if (t.has_stats == 1) draw_icon(editor_icons, 150, x, y, scale);
        break;
    case TILESET_MODE_ENERGY_WEAKNESS:
        if (t.vulnerable == 1) draw_icon(editor_icons, 150, x, y, scale);
        break;
    case TILESET_MODE_NEXT_OF_KIN:
        if (t.next_of_kin != -1) draw_icon(editor_icons, 148, x, y, scale);
        break;
    case TILESET_MODE_DEAD_SCRIPT:
        if (t.dead_script_index != -1 || (t.parameters && t.parameter_count > 0))
            draw_icon(editor_icons, 150, x, y, scale);
        break;
    case TILESET_MODE_BLOCK_GROUPING: draw_icon(editor_icons, link_icon(t.group_links), x, y, scale); break;
    case TILESET_MODE_BLOCK_FAMILY: draw_icon(editor_icons, link_icon(t.family_links), x, y, scale); break;
    case TILESET_MODE_BOOLEAN_PROPERTIES:
        if (t.properties != 0) draw_icon(editor_icons, 150, x, y, scale);
        break;
    case TILESET_MODE_COLLISION_BITMASK: draw_icon(editor_bitmask_icons, t.collision_mask, x, y, scale); break;
    case TILESET_MODE_TILE_PRIORITY:
        // Keeps to the eight frames 248 to 255; a priority outside 0 to 7 would reach past them.
        if (t.priority >= 0 && t.priority < 8) draw_icon(editor_icons, 248 + t.priority, x, y, scale);
        break;
    default: break;
    }
}

int draw_tileset_grid(int tileset, int scroll_x, int scroll_y, float zoom, int mouse_x, int mouse_y, int mode,
                      int highlight_tile, int highlight_icon)
{
    if (!tileset_has_image(tileset)) return -1;
    Tileset *set = get_tileset(tileset);
    int size = set->tile_size;
    int s = (int)(size * zoom);
    if (s < 1) return -1;
    // Scroll counts scaled pixels: with s = 64 and scroll_x = 150 the first column is 2 and the
    // offset 22, so that column is drawn from x = -22.
    int first_column = scroll_x / s, first_row = scroll_y / s;
    int offset_x = scroll_x % s, offset_y = scroll_y % s;
    int columns = get_tileset_grid_columns(tileset), rows = get_tileset_grid_rows(tileset);
    int frames = get_sprite_set_frame_count(set->image_sprite);
    // Icons are scaled as 32-pixel pictures: 16-pixel tiles at zoom 2 give 1.0.
    float overlay_scale = zoom * (float)size / 32.0f;
    int hovered = -1, hovered_x = 0, hovered_y = 0;
    // The division rounds down and the offset shifts the grid up, so one row more is needed to
    // fill the bottom edge.
    for (int row = first_row; row < rows && row <= first_row + tileset_view_height / s + 1; row++) {
        for (int column = first_column; column < columns && column <= first_column + tileset_view_width / s + 1;
             column++) {
            int n = column + columns * row;
            if (n >= frames) continue;
            int x = (column - first_column) * s - offset_x;
            int y = (row - first_row) * s - offset_y;
            // The image may have more frames than the set has records; this must hold before
            // tiles[n] is read.
            bool has_record = n < set->tile_count && set->tiles;
            // With a highlight only that one icon is drawn, without image or outline, yet the
            // hovered tile is still found.
            if (highlight_tile != -1) {
                if (n == highlight_tile) draw_icon(editor_icons, highlight_icon, x, y, overlay_scale);
            } else {
                draw_scaled_masked_frame_from_corner(set->image_sprite, n, x, y, zoom, 255, 255, 255);
                if (has_record) draw_tile_overlay(set->tiles[n], mode, x, y, overlay_scale);
            }
            // A frame without its tile record is no tile: nothing may edit it.
            if (has_record && mouse_x >= x && mouse_x <= x + s && mouse_y >= y && mouse_y <= y + s) {
                // Both edges count as inside, so on a shared border the tile visited later wins.
                hovered = n;
                hovered_x = x, hovered_y = y;
            }
        }
    }
    if (hovered != -1 && highlight_tile == -1)
        draw_rect(hovered_x, hovered_y, hovered_x + s - 1, hovered_y + s - 1, 255, 255, 255);
    return hovered;
}

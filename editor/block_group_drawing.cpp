/*
 * Walks the cells in view from the given first column and row, turns each stored value into an
 * icon frame and draws it scaled to the zoomed tile, without changing the map.
 */
#include "editor/block_group_drawing.h"

#include "core/maths.h"
#include "editor/editor_menu.h"
#include "editor/map_editor.h"
#include "render/sprite_sets.h"
#include "world/block_groups.h"
#include "world/tilemaps.h"

#define BLOCK_GROUP_LINK_FRAME 224
#define BLOCK_GROUP_MARK_FRAME 240

void draw_block_groups(int tilemap, int first_column, int first_row, int layer, float zoom)
{
    Tilemap *map = get_tilemap(tilemap);
    if (!map || !map->block_groups || zoom <= 0.0f) return;
    int t = get_tilemap_tile_size(tilemap);
    // Zooming in shows fewer cells: a view 640 wide with tiles of 16 holds 40, and at zoom 2 only
    // 20.
    int columns = truncate_to_int((float)(editor_view_width / t) / zoom);
    int rows = truncate_to_int((float)(editor_view_height / t) / zoom);
    float scale = zoom * (float)t / (float)EDITOR_ICON_SIZE;
    for (int i = 0; i < rows && first_row + i < map->height; i++) {
        for (int j = 0; j < columns && first_column + j < map->width; j++) {
            int value = get_block_group(tilemap, layer, first_column + j, first_row + i);
            int frame;
            // The link bits pick the frame directly, so a value of 5 draws frame 229 and 0 draws
            // frame 224.
            if (value >= 0 && value <= 15) frame = BLOCK_GROUP_LINK_FRAME + value;
            else if (value == BLOCK_GROUP_MARK) frame = BLOCK_GROUP_MARK_FRAME;
            else continue;  // outside the map, or a value no edit makes
            if (!is_valid_sprite_frame(editor_icons, frame)) continue;
            draw_scaled_masked_frame(editor_icons, frame, truncate_to_int(zoom * (float)(t * j)),
                                     truncate_to_int(zoom * (float)(t * i)), scale, 255, 255, 255);
        }
    }
}

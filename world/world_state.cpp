/*
 * Returns world data to its starting state in two steps: the stores are emptied through their own
 * routines, then the hooks, the uid counter, the current map and the limits take their defaults.
 */
#include "world/world_state.h"

#include "world/path_baking.h"
#include "world/paths.h"
#include "world/program_hooks.h"
#include "world/report.h"
#include "world/tilemaps.h"
#include "world/tilesets.h"
#include "world/zones.h"

void reset_world_state()
{
    destroy_all_tilemaps();
    destroy_all_tilesets();
    free_all_paths();
    free_report_lines();
    forget_refused_bakes();
    world_hooks = WorldHooks();
    next_map_uid = 0;
    current_tilemap = 0;
    tilemap_cell_limit = TILEMAP_CELL_LIMIT;
    tileset_tile_limit = TILESET_TILE_LIMIT;
    zone_grid_cell_size = ZONE_GRID_CELL_SIZE_DEFAULT;
}

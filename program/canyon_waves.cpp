// The waves of zentha's canyon: three zones across its top rows, each with
// enemy spawn points, so that the spawner's waves come from spawn points
// until the level has its map file. Only names are set here: the loading
// steps that follow resolve them, work out the zones' pixels and lists and
// build the zone grid, as for a map read from a file.
#include "program/canyon_map.h"

#include "world/spawn_points.h"
#include "world/tilemaps.h"
#include "world/zones.h"

static const int CANYON_TILE = 16;
static const int WAVE_ROWS = 3;
static const int WAVE_Y = 8;

void add_canyon_waves(int map)
{
    Tilemap *m = get_tilemap(map);
    if (m == nullptr || m->zone_count > 0 || m->spawn_point_count > 0) return;
    // Zones of 13, 13 and 14 cells; their pixels are worked out at loading.
    const int zone_x[3] = {0, 13, 26}, zone_width[3] = {13, 13, 14};
    for (int z = 0; z < 3; z++) {
        add_zone(map, zone_x[z], 0, zone_width[z], WAVE_ROWS, -1);
        Tilemap *grown = get_tilemap(map);
        if (grown == nullptr || grown->zone_count != z + 1) return;
        copy_world_name(grown->zones[z].type_name, "PLAY_AREA");
    }
    // Clear of the walls, which are at most four cells thick.
    const int point_x[] = {100, 170, 260, 330, 400, 480, 550};
    for (int x : point_x) {
        int p = create_spawn_point(map, x, WAVE_Y, "WAVE", CANYON_TILE);
        if (p < 0) return;
        SpawnPoint &point = get_tilemap(map)->spawn_points[p];
        copy_world_name(point.type_name, "ENEMY_START");
        copy_world_name(point.script_name, "ENEMY");
    }
}

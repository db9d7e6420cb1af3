// libFuzzer target: the input as "tilemaps.dat".
#include "fuzz/fuzz_support.h"
#include "world/tilemap_files.h"
#include "world/tilemaps.h"

// fuzz-seed: zentha/tilemaps.dat
FUZZ_TARGET
{
    fuzz_write_input("zentha/tilemaps.dat", data, size);
    load_tilemaps_dat();
    // Whatever was kept is whole: every cell and every record can be read.
    long sum = 0;
    for (int t = 0; t < tilemap_count; t++) {
        const Tilemap &map = tilemaps[t];
        for (int layer = 0; layer < map.layers; layer++)
            for (int y = 0; y < map.height; y++)
                for (int x = 0; x < map.width; x++) sum += get_tile(t, layer, x, y);
        for (int s = 0; s < map.spawn_point_count; s++)
            for (int k = 0; k < map.spawn_points[s].parameter_count; k++)
                sum += map.spawn_points[s].parameters[k].value;
        for (int n = 0; n < map.ai_node_count; n++)
            for (int k = 0; k < map.ai_nodes[n].connection_count; k++) sum += map.ai_nodes[n].connection_uids[k];
    }
    (void)sum;
    destroy_all_tilemaps();
}

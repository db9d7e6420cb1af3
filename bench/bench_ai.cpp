// The AI zone editor recomputes the zones after every change, so a
// recompute must fit in one editor frame (16 ms); the AI node tables are
// built at every start-up. Both on the sizes a large map has.
//
// Both allocate their memory afresh each time, and on a virtual machine whose
// page faults are slow the first touch of it can cost more than the work
// (the 1,000-node tables are 8 MB). Run with
// MALLOC_TRIM_THRESHOLD_=1000000000 MALLOC_MMAP_THRESHOLD_=1000000000 to
// keep freed memory in the process and measure the work alone.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>

#include "world/ai_nodes.h"
#include "world/ai_zones.h"
#include "world/tilemaps.h"
#include "world/tilesets.h"

static int add_bench_map(int width, int height)
{
    tilemaps = (Tilemap *)realloc(tilemaps, sizeof(Tilemap) * ((size_t)tilemap_count + 1));
    Tilemap *m = &tilemaps[tilemap_count];
    memset(m, 0, sizeof *m);
    m->width = width;
    m->height = height;
    m->layers = 1;
    m->tileset = 0;
    m->tiles = (decltype(m->tiles))calloc((size_t)width * height, sizeof *m->tiles);
    return tilemap_count++;
}

static void free_bench_maps()
{
    for (int t = 0; t < tilemap_count; t++) {
        Tilemap *m = &tilemaps[t];
        free_ai_node_families(t);
        for (int i = 0; i < m->ai_node_count; i++) free_ai_node_connections(t, i);
        free(m->ai_nodes);
        free_ai_zone_rects(t);
        free_ai_zone_gates_and_remotes(t);
        free(m->tiles);
    }
    free(tilemaps);
    tilemaps = nullptr;
    tilemap_count = 0;
    destroy_all_tilesets();
}

// 256 x 256 cells: 10 x 10 rooms of about 25 x 25 between solid walls, with
// pillars in them; every doorway between two rooms is closed by a gate (180
// of them), 20 more gates stand inside rooms, and 20 remote connections, half
// of them joining two rooms. About 90 zones.
static int make_room_layout()
{
    int set = create_tileset(true);
    set_tile_count(set, 2);
    tilesets[set].tiles[1].solid_sides = 255;
    const int size = 256, room = 26;
    int map = add_bench_map(size, size);
    Tilemap *m = &tilemaps[map];
    auto solid = [m, size](int x, int y) { m->tiles[x + size * y] = 1; };
    for (int y = 0; y < size; y++)
        for (int x = 0; x < size; x++) {
            bool wall = x % room == room - 1 || y % room == room - 1;
            bool pillar = x % 7 == 3 && y % 5 == 2;
            if (wall || pillar) solid(x, y);
        }
    for (int row = 0; row < 10; row++)
        for (int column = 0; column < 10; column++) {
            int x0 = column * room, y0 = row * room;
            if (column < 9) {  // the doorway in the wall to the right
                int wx = x0 + room - 1, dy = y0 + 11;
                m->tiles[wx + size * dy] = m->tiles[wx + size * (dy + 1)] = 0;
                add_ai_zone_gate(map, wx, dy, wx, dy + 2);
            }
            if (row < 9) {  // and in the wall below
                int wy = y0 + room - 1, dx = x0 + 12;
                m->tiles[dx + size * wy] = m->tiles[dx + 1 + size * wy] = 0;
                add_ai_zone_gate(map, dx, wy, dx + 2, wy);
            }
        }
    for (int k = 0; k < 20; k++) {
        int x0 = (k % 10) * room, y0 = (k / 10) * 5 * room;
        add_ai_zone_gate(map, x0 + 4, y0 + 1, x0 + 4, y0 + 8);
        add_ai_zone_remote(map, x0 + 1, y0 + 1);
        AiZoneRemote &r = m->ai_zone_remotes[m->ai_zone_remote_count - 1];
        r.end_x = k % 2 ? x0 + 20 : x0 + room + 5;  // inside the room, or into the next
        r.end_y = y0 + 20;
    }
    return map;
}

static void BM_ComputeAiZones(benchmark::State &state)
{
    int map = make_room_layout();
    for (auto _ : state) {
        compute_ai_zones(map, 0, false, false);
        classify_ai_zone_gates(map);
    }
    const Tilemap &m = tilemaps[map];
    state.counters["zones"] = m.ai_zone_rects[m.ai_zone_rect_count - 1].zone_id + 1;
    state.counters["rects"] = m.ai_zone_rect_count;
    state.counters["gates"] = m.ai_zone_gate_count;
    free_bench_maps();
}
BENCHMARK(BM_ComputeAiZones)->Unit(benchmark::kMillisecond);

// 1,000 nodes in a 40 x 25 lattice, each linked to its right and lower
// neighbour: one family.
static void BM_BuildAiNodeTables(benchmark::State &state)
{
    int map = add_bench_map(4, 4);
    const int columns = 40, rows = 25;
    for (int k = 0; k < columns * rows; k++) add_ai_node(map, (k % columns) * 32, (k / columns) * 32);
    for (int k = 0; k < columns * rows; k++) {
        if (k % columns < columns - 1) link_ai_nodes(map, k, k + 1);
        if (k / columns < rows - 1) link_ai_nodes(map, k, k + columns);
    }
    for (auto _ : state) generate_ai_node_lookup_tables();
    state.counters["families"] = tilemaps[map].ai_node_family_count;
    free_bench_maps();
}
BENCHMARK(BM_BuildAiNodeTables)->Unit(benchmark::kMillisecond);

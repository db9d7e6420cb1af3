// 1,024 tile-colliding entities over a 256 by 256 map of 16-pixel tiles:
// they fall onto floors, slide down slopes, walk into walls and bounce off
// them. Each iteration starts them afresh and moves them for 60 frames;
// "frame" is the time of one frame of all of them.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "core/log.h"
#include "runtime/block_shapes.h"
#include "runtime/entities.h"
#include "runtime/entity_creation.h"
#include "runtime/logic_frame.h"
#include "runtime/tile_collision_maps.h"
#include "runtime/tile_mover.h"
#include "world/tilemaps.h"
#include "world/tilesets.h"

namespace {

const int MAP_SIZE = 256;
const int MOVERS = 1024;
const int FRAMES = 60;

uint32_t random_state = 12345;
int next_random(int range)
{
    random_state = random_state * 214013u + 2531011u;
    return (int)((random_state >> 16) & 0x7FFF) % range;
}

// Tiles: 0 empty, 1 full, 4 and 5 the 45-degree slopes, 25 a bottom half,
// 27 a quarter circle.
void build_world()
{
    set_message_box_mode(MESSAGE_BOX_RECORD);
    reset_entities_for_new_game();
    int set = create_tileset(false);
    set_tile_count(set, 34);
    tilesets[set].tile_size = 16;
    for (int i = 0; i < 34; i++) {
        tilesets[set].tiles[i].shape = i;
        tilesets[set].tiles[i].solid_sides = 0;
        tilesets[set].tiles[i].collision_mask = i == 0 ? 0 : 255;
    }
    int map = create_tilemap(false);
    allocate_tilemap_planes(map, 1, MAP_SIZE, MAP_SIZE);
    tilemaps[map].tileset = set;
    random_state = 12345;
    for (int y = 0; y < MAP_SIZE; y++)
        for (int x = 0; x < MAP_SIZE; x++) {
            int tile = 0;
            if (x == 0 || y == 0 || x == MAP_SIZE - 1 || y == MAP_SIZE - 1) tile = 1;
            else if (y % 8 == 7) {
                // Floors with gaps, slopes and bumps.
                int r = next_random(16);
                tile = r < 2 ? 0 : r < 4 ? 4 : r < 6 ? 5 : r < 7 ? 25 : r < 8 ? 27 : 1;
            } else if (y % 8 == 6 && next_random(24) == 0) {
                tile = 1 + 3 * next_random(2);  // a wall or a slope standing on the floor
            }
            set_tile(map, 0, x, y, tile);
        }
    build_all_collision_maps(true);
    select_collision_tilemap(map);
    build_shape_tables(16);
}

void place_movers()
{
    reset_entities_for_new_game();
    random_state = 999;
    for (int i = 0; i < MOVERS; i++) {
        allocate_entity();
        int e = new_entity;
        link_used_entity(e, INSERT_AT_TAIL, -1, -1);
        int32_t *s = entity_table[e].slots;
        s[STATE] = ENTITY_STATE_ACTIVE;
        s[FIXED_SHIFT] = 8;
        // In the open rows between the floors.
        int x = 32 + next_random(MAP_SIZE * 16 - 64);
        int y = (8 * (1 + next_random(MAP_SIZE / 8 - 2)) + 2) * 16 + next_random(32);
        s[X] = x;
        s[Y] = y;
        s[FIXED_X] = x << 8;
        s[FIXED_Y] = y << 8;
        s[TILE_BOX_LEFT] = s[TILE_BOX_RIGHT] = 3 + next_random(4);
        s[TILE_BOX_TOP] = s[TILE_BOX_BOTTOM] = 3 + next_random(4);
        s[TILE_MASK] = 1;
        s[TILE_COLLISION_FLAGS] = TILE_COLLISION_SLIDE_X | TILE_COLLISION_SLIDE_Y | TILE_COLLISION_BOUNCE;
        s[BOUNCE_X] = -100;
        s[BOUNCE_Y] = -40;
        s[VEL_X] = (next_random(2) ? 1 : -1) * (128 + next_random(512));
        s[VEL_Y] = next_random(256);
        s[ACCEL_Y] = 24;
    }
}

void BM_TileMoverFrames(benchmark::State &state)
{
    build_world();
    for (auto _ : state) {
        state.PauseTiming();
        place_movers();
        state.ResumeTiming();
        for (int frame = 0; frame < FRAMES; frame++)
            for (int e = first_used_entity; e != -1; e = next_listed_entity(e)) move_entity(e);
    }
    state.counters["frame"] =
        benchmark::Counter(FRAMES, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_TileMoverFrames)->Unit(benchmark::kMillisecond);

}  // namespace

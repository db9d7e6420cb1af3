// The map editor's frame over a 4-layer 512 by 512 map of 16-pixel tiles,
// and over the largest map the files allow, one layer 4096 by 4096, a tile
// in every cell, with the grid on, at the smallest zoom (0.125: the view
// spans 320 x 240 cells) and at zoom 1. The tile mode is current with its
// panel hidden, so the whole screen is the map. Needs a display (Xvfb).
// Each timing ends with glFinish, so the rasteriser's work is counted; the
// target is under 16 ms a frame.
#include <benchmark/benchmark.h>

#include <GL/gl.h>
#include <allegro.h>
#include <cstdio>
#include <cstring>
#include <string>
#include <unistd.h>

#include "core/input.h"
#include "core/log.h"
#include "core/run_flags.h"
#include "editor/map_editor.h"
#include "editor/map_editor_shell.h"
#include "render/screen.h"
#include "render/sprite_sets.h"
#include "world/tilemaps.h"
#include "world/tilesets.h"

#include "bench/bench_screen.h"
#include "bench/bench_tile_map.h"

namespace {

const int MAP_LAYERS = 4, MAP_SIZE = 512;
const int LARGE_MAP_SIZE = 4096;
int bench_map = -1, large_map = -1, open_map = -1;
RawInput feed;

// Opens the map in the tile mode, its panel hidden, the grid on.
void open_in_editor(int map)
{
    if (open_map == map) return;
    open_map = map;
    program_mode = PROGRAM_MODE_TILEMAP_EDITOR;
    run_map_editor(1, map);
    feed.key_down[KEYCODE_F3] = 1;
    update_input();
    run_map_editor(0, -1);
    feed.key_down[KEYCODE_F3] = 0;
    update_input();
    dialogues_shown = 0;
    grid_shown = 1;
}

bool set_up_map_editor()
{
    static bool done = false, ok = false;
    if (done) return ok;
    done = true;
    if (!open_bench_screen()) return false;

    bench_map = make_bench_tile_map(MAP_LAYERS, MAP_SIZE);
    if (bench_map < 0) return false;
    large_map = make_bench_tile_map(1, LARGE_MAP_SIZE);
    if (large_map < 0) return false;

    std::memset(&feed, 0, sizeof feed);
    feed.mouse_x = 300, feed.mouse_y = 200;
    set_input_feed(&feed);
    update_input();
    ok = true;
    return ok;
}

void BM_MapEditorFrame(benchmark::State &state)
{
    if (!set_up_map_editor()) {
        state.SkipWithError("no OpenGL screen");
        return;
    }
    open_in_editor(state.range(1) ? large_map : bench_map);
    zoom_index = (int)state.range(0);
    view_zoom = ZOOM_STEPS[zoom_index];
    // Far into the large map, where a walk from its first cell would show.
    view_scroll_x = state.range(1) ? 3000 : 40, view_scroll_y = state.range(1) ? 3500 : 60;
    for (auto _ : state) {
        update_input();
        run_map_editor(0, -1);
        glFinish();
    }
    state.counters["zoom"] = view_zoom;
    state.counters["map_cells"] =
        (double)tilemaps[open_map].width * tilemaps[open_map].height * tilemaps[open_map].layers;
}
// Zoom index 0 is 0.125, index 3 is 1; the second argument picks the
// 4096 by 4096 map.
BENCHMARK(BM_MapEditorFrame)->Args({0, 0})->Args({3, 0})->Args({0, 1})->Args({3, 1})->Unit(benchmark::kMillisecond);

}  // namespace

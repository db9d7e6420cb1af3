// The map editor's frame over a 4-layer 512 by 512 map of 16-pixel tiles,
// a tile in every cell, with the grid on, at the smallest zoom (0.125: the
// view spans 320 x 240 cells) and at zoom 1. The tile mode is current with
// its panel hidden, so the whole screen is the map. Needs a display (Xvfb).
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

namespace {

const int MAP_LAYERS = 4, MAP_SIZE = 512, TILE_SIZE = 16;
int bench_map = -1;
RawInput feed;

bool set_up_map_editor()
{
    static bool done = false, ok = false;
    if (done) return ok;
    done = true;
    set_message_box_mode(MESSAGE_BOX_STDERR);
    allegro_init();
    software_mode = 0;
    set_up_graphics_mode(1, 32);
    if (!screen_is_open) return false;

    BITMAP *b = create_bitmap_ex(32, 64, 64);
    clear_to_color(b, makecol32(255, 0, 255));
    for (int t = 0; t < 16; t++)
        rectfill(b, (t % 4) * 16 + 2, (t / 4) * 16 + 2, (t % 4) * 16 + 13, (t / 4) * 16 + 13,
                 makecol32(40 + t * 12, 200 - t * 10, 90));
    char folder[] = "/tmp/bench_map_editor_XXXXXX";
    if (!mkdtemp(folder)) return false;
    std::string path = std::string(folder) + "/tiles.bmp";
    save_bitmap(path.c_str(), b, nullptr);
    destroy_bitmap(b);
    int sheet = add_sprite_set(path.c_str());
    cut_sprite_set_into_grid(sheet, "TILE", TILE_SIZE, TILE_SIZE, 0, 0);
    std::remove(path.c_str());
    rmdir(folder);

    int tileset = create_tileset(true);
    set_tile_count(tileset, 16);
    tilesets[tileset].tile_size = TILE_SIZE;
    tilesets[tileset].image_sprite = sheet;
    bench_map = create_tilemap(true);
    if (!allocate_tilemap_planes(bench_map, MAP_LAYERS, MAP_SIZE, MAP_SIZE)) return false;
    tilemaps[bench_map].tileset = tileset;
    for (int l = 0; l < MAP_LAYERS; l++)
        for (int y = 0; y < MAP_SIZE; y++)
            for (int x = 0; x < MAP_SIZE; x++)
                set_tile(bench_map, l, x, y, 1 + (x * 7 + y * 3 + l) % 15);

    std::memset(&feed, 0, sizeof feed);
    feed.mouse_x = 300, feed.mouse_y = 200;
    set_input_feed(&feed);
    update_input();
    program_mode = PROGRAM_MODE_TILEMAP_EDITOR;
    run_map_editor(1, bench_map);
    feed.key_down[KEYCODE_F3] = 1;
    update_input();
    run_map_editor(0, -1);
    feed.key_down[KEYCODE_F3] = 0;
    update_input();
    dialogues_shown = 0;
    grid_shown = 1;
    ok = true;
    return ok;
}

void BM_MapEditorFrame(benchmark::State &state)
{
    if (!set_up_map_editor()) {
        state.SkipWithError("no OpenGL screen");
        return;
    }
    zoom_index = (int)state.range(0);
    view_zoom = ZOOM_STEPS[zoom_index];
    view_scroll_x = 40, view_scroll_y = 60;
    for (auto _ : state) {
        update_input();
        run_map_editor(0, -1);
        glFinish();
    }
    state.counters["zoom"] = view_zoom;
}
// Zoom index 0 is 0.125, index 3 is 1.
BENCHMARK(BM_MapEditorFrame)->Arg(0)->Arg(3)->Unit(benchmark::kMillisecond);

}  // namespace

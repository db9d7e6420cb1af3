// A scrolling 4-layer map of 16-pixel tiles over a 640 by 480 window drawn by
// window drawing, against a bare loop of GL calls drawing its visible cells.
// Needs a display (Xvfb). Each timing ends with glFinish, so the
// rasteriser's work is counted.
#include <benchmark/benchmark.h>

#include <GL/gl.h>
#include <allegro.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

#include "core/log.h"
#include "core/settings.h"
#include "render/screen.h"
#include "render/sprite_sets.h"
#include "render/window_drawing.h"
#include "runtime/entities.h"
#include "runtime/windows.h"
#include "world/tilemaps.h"
#include "world/tilesets.h"

#include "bench/bench_screen.h"
#include "bench/bench_tile_map.h"

namespace {

// The screen and one full-screen window.
bool set_up_scene()
{
    static bool done = false, ok = false;
    if (done) return ok;
    done = true;
    if (!open_bench_screen()) return false;

    allocate_windows(1);
    set_up_window(0, 0, 0, 640, 480, 0, 1, 5);
    update_windows();
    base_width = screen_width;
    base_height = screen_height;
    ok = true;
    return ok;
}

double milliseconds_of(void (*draw)(bool), bool arg)
{
    glClear(GL_COLOR_BUFFER_BIT);
    glFinish();
    auto start = std::chrono::steady_clock::now();
    draw(arg);
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// ---- A scrolling tilemap

const int MAP_LAYERS = 4, MAP_SIZE = 256, TILE_SIZE = 16;
int tile_sheet = -1, bench_map = -1;
// The entities that draw the four layers, kept apart from the sprites'
// slots and copied in around each draw.
Entity layer_entities[MAP_LAYERS];
int scroll_x = 0, scroll_y = 0;

// A 64 by 64 sheet of sixteen 16-pixel tiles, a tileset over it and a
// 256 by 256 map of four layers with a tile in every cell (so that every
// visible cell draws a quad), masked as a game's layers are.
bool set_up_tilemap_scene()
{
    static bool done = false, ok = false;
    if (done) return ok;
    done = true;
    if (!set_up_scene()) return false;
    bench_map = make_bench_tile_map(MAP_LAYERS, MAP_SIZE, &tile_sheet);
    if (bench_map < 0) return false;
    for (int l = 0; l < MAP_LAYERS; l++) {
        int32_t *s = layer_entities[l].slots;
        std::memset(s, 0, sizeof(Entity));
        s[SPRITE] = tile_sheet;
        s[DRAW_MODE] = DRAW_MODE_TILEMAP;
        s[DRAW_FLAGS] = DRAW_FLAG_MASKED;
        s[SCRIPT] = -1;
        s[TILEMAP] = bench_map;
        s[TILEMAP_LAYER] = l;
        s[SCALE_X] = s[SCALE_Y] = 10000;
    }
    ok = true;
    return ok;
}

// Moves the scroll on by a few pixels a draw, so that the cells shown and
// their offsets within a tile change as a game's do.
void step_scroll()
{
    scroll_x = (scroll_x + 3) % (MAP_SIZE * TILE_SIZE - 640);
    scroll_y = (scroll_y + 2) % (MAP_SIZE * TILE_SIZE - 480);
}

void draw_tilemap_with_engine(bool)
{
    Entity kept[MAP_LAYERS];
    std::memcpy(kept, entity_table, sizeof kept);
    for (int l = 0; l < MAP_LAYERS; l++) {
        entity_table[l] = layer_entities[l];
        entity_table[l].slots[TILEMAP_SCROLL_X] = scroll_x;
        entity_table[l].slots[TILEMAP_SCROLL_Y] = scroll_y;
        entity_table[l].slots[WINDOW_NEXT] = l + 1 < MAP_LAYERS ? l + 1 : -1;
    }
    windows[0].layer_first[0] = 0;
    windows[0].layer_last[0] = MAP_LAYERS - 1;
    draw_window_contents(0);
    glFinish();
    std::memcpy(entity_table, kept, sizeof kept);
}

// The visible cells of the four layers as masked textured quads, one batch
// a layer, read from a plain array of the same tiles.
void draw_tilemap_bare_loop(bool)
{
    const Tilemap &m = tilemaps[bench_map];
    const SpriteSet &set = sprite_sets[tile_sheet];
    glLoadIdentity();
    glTranslatef(0.0f, (float)screen_height, 0.0f);
    glBindTexture(GL_TEXTURE_2D, (GLuint)set.texture);
    glEnable(GL_ALPHA_TEST);
    glAlphaFunc(GL_GREATER, 0.5f);
    int cx = scroll_x / TILE_SIZE, cy = scroll_y / TILE_SIZE;
    int ox = scroll_x % TILE_SIZE, oy = scroll_y % TILE_SIZE;
    int ex = cx + 1 + 640 / TILE_SIZE, ey = cy + 1 + 480 / TILE_SIZE;
    for (int l = 0; l < MAP_LAYERS; l++) {
        glBegin(GL_QUADS);
        for (int r = cy; r < ey; r++)
            for (int k = cx; k < ex; k++) {
                int v = m.tiles[k + MAP_SIZE * (r + MAP_SIZE * l)];
                const SpriteFrame &f = set.frames[v];
                float left = (float)((k - cx) * TILE_SIZE - ox), top = (float)(oy - (r - cy) * TILE_SIZE);
                float right = left + TILE_SIZE, bottom = top - TILE_SIZE;
                glTexCoord2f(f.u_left, f.v_top);
                glVertex2f(left, top);
                glTexCoord2f(f.u_left, f.v_bottom);
                glVertex2f(left, bottom);
                glTexCoord2f(f.u_right, f.v_bottom);
                glVertex2f(right, bottom);
                glTexCoord2f(f.u_right, f.v_top);
                glVertex2f(right, top);
            }
        glEnd();
    }
    glDisable(GL_ALPHA_TEST);
    glFinish();
}

void BM_TilemapWindow(benchmark::State &state)
{
    if (!set_up_tilemap_scene()) {
        state.SkipWithError("no OpenGL screen");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        step_scroll();
        glClear(GL_COLOR_BUFFER_BIT);
        glFinish();
        state.ResumeTiming();
        draw_tilemap_with_engine(false);
    }
    state.SetItemsProcessed(state.iterations() * MAP_LAYERS * 41 * 31);
}
BENCHMARK(BM_TilemapWindow)->Unit(benchmark::kMillisecond);

// The map and the bare loop in the same run, alternating at the same
// scroll; the target is a ratio of 1.3 or less.
void BM_TilemapAgainstBareLoop(benchmark::State &state)
{
    if (!set_up_tilemap_scene()) {
        state.SkipWithError("no OpenGL screen");
        return;
    }
    double engine = 0, bare = 0;
    for (auto _ : state) {
        step_scroll();
        engine += milliseconds_of(draw_tilemap_with_engine, false);
        bare += milliseconds_of(draw_tilemap_bare_loop, false);
    }
    double n = (double)state.iterations();
    state.counters["engine_ms"] = engine / n;
    state.counters["bare_ms"] = bare / n;
    state.counters["ratio"] = bare > 0 ? engine / bare : 0;
}
BENCHMARK(BM_TilemapAgainstBareLoop)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

// Straight-to-screen drawing throughput on the OpenGL screen (run under
// Xvfb: xvfb-run -a -s "-screen 0 1024x768x24" ./bench_render). Each
// iteration ends with glFinish so that the GL work is counted.
#include <benchmark/benchmark.h>

#include <GL/gl.h>
#include <allegro.h>
#include <string>

#include "bench/bench_screen.h"
#include "core/log.h"
#include "core/settings.h"
#include "render/primitives.h"
#include "render/screen.h"
#include "render/sprite_sets.h"

namespace {

// Times three kinds of drawing: masked sprite frames, lines of text and filled rectangles. Each
// benchmark first goes through screen_ready, which opens the screen and loads the sprite sets on
// the first call and marks the benchmark as skipped if that fails. Every iteration clears the
// screen, draws the number of items given by the argument and waits for GL to finish.
int ship_set = -1;

bool open_screen()
{
    // Only the first call tries to open the screen; later ones just report whether it is open, so
    // the sprite sets are not loaded twice.
    static bool opened = false;
    if (opened) return screen_is_open;
    opened = true;
    if (!open_bench_screen()) return false;
    std::string sprites = std::string(ARCADE_SOURCE_DIR) + "/game/zentha/sprites/";
    system_font_sprite = add_sprite_set((sprites + "FONT[SET][6][8][0][0].BMP").c_str());
    cut_sprite_set_into_grid(system_font_sprite, "IMAGE", 6, 8, 0, 0);
    ship_set = add_sprite_set((sprites + "SHIP[SET][32][32][16][16].BMP").c_str());
    cut_sprite_set_into_grid(ship_set, "IMAGE", 32, 32, 16, 16);
    return true;
}

bool screen_ready(benchmark::State &state)
{
    if (open_screen()) return true;
    state.SkipWithError("no screen");
    return false;
}

void BM_MaskedFrames(benchmark::State &state)
{
    if (!screen_ready(state)) return;
    for (auto _ : state) {
        clear_screen();
        // The multipliers scatter the draws: item 20 uses frame 0 at (100, 100), from 740 % 640
        // and 1060 % 480.
        for (int i = 0; i < state.range(0); i++)
            draw_masked_frame(ship_set, i & 3, (i * 37) % 640, (i * 53) % 480, 255, 255, 255);
        glFinish();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_MaskedFrames)->Arg(1000);

void BM_TextLines(benchmark::State &state)
{
    if (!screen_ready(state)) return;
    const char *line = "SCORE 0001234500 HISCORE 0009876500 LIVES 3 ZONE 12 FPS 60";
    for (auto _ : state) {
        clear_screen();
        // With 60 lines the rows run from 0 to 472 without overlapping; a 61st would wrap to 0.
        for (int i = 0; i < state.range(0); i++) draw_text(0, (i * 8) % 480, line, 255, 255, 255, 10000);
        glFinish();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_TextLines)->Arg(60);

void BM_FilledRectangles(benchmark::State &state)
{
    if (!screen_ready(state)) return;
    for (auto _ : state) {
        clear_screen();
        // The moduli keep each rectangle wholly on the 640 by 480 screen: the furthest right edge
        // is 599 + 32 = 631.
        for (int i = 0; i < state.range(0); i++)
            fill_rect_sized((i * 29) % 600, (i * 31) % 440, 32, 24, i & 255, 128, 255 - (i & 255));
        glFinish();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_FilledRectangles)->Arg(1000);

}  // namespace

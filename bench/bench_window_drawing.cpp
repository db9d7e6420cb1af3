// 4096 sprite entities in one window drawn by window drawing (both
// variants), against the same 4096 textured, masked quads drawn by a bare
// loop of GL calls with no engine around them. Needs a display (Xvfb).
// Each timing ends with glFinish, so the rasteriser's work is counted.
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

namespace {

const int SPRITE_COUNT = MAX_ENTITIES;
const int FRAME_SIZE = 32;
int sheet = -1;

// The screen, one 64 by 32 sheet of two 32 by 32 frames (a disc in the mask
// colour's surround), one full-screen window and 4096 sprites spread over it.
bool set_up_scene() {
    static bool done = false, ok = false;
    if (done) return ok;
    done = true;
    set_message_box_mode(MESSAGE_BOX_STDERR);
    allegro_init();
    software_mode = 0;
    set_up_graphics_mode(1, 32);
    if (!screen_is_open) return false;

    BITMAP *b = create_bitmap_ex(32, FRAME_SIZE * 2, FRAME_SIZE);
    clear_to_color(b, makecol32(255, 0, 255));
    circlefill(b, 15, 15, 14, makecol32(200, 120, 40));
    circlefill(b, 47, 15, 14, makecol32(40, 120, 200));
    char folder[] = "/tmp/bench_window_drawing_XXXXXX";
    if (!mkdtemp(folder)) return false;
    std::string path = std::string(folder) + "/sheet.bmp";
    save_bitmap(path.c_str(), b, nullptr);
    destroy_bitmap(b);
    sheet = add_sprite_set(path.c_str());
    cut_sprite_set_into_grid(sheet, "BENCH", FRAME_SIZE, FRAME_SIZE, 16, 16);
    std::remove(path.c_str());
    rmdir(folder);

    allocate_windows(1);
    set_up_window(0, 0, 0, 640, 480, 0, 1, 5);
    update_windows();
    base_width = screen_width;
    base_height = screen_height;
    for (int e = 0; e < SPRITE_COUNT; e++) {
        int32_t *s = entity_table[e].slots;
        std::memset(s, 0, sizeof(Entity));
        s[X] = (e * 37) % 640;
        s[Y] = (e * 53) % 480;
        s[SPRITE] = sheet;
        s[FRAME] = e & 1;
        s[DRAW_MODE] = DRAW_MODE_SPRITE;
        s[DRAW_FLAGS] = DRAW_FLAG_MASKED;
        s[SCRIPT] = -1;
    }
    ok = true;
    return ok;
}

// What the logic frame's layer sort leaves: every sprite in layer 0.
void queue_all_sprites() {
    Window &w = windows[0];
    for (int e = 0; e < SPRITE_COUNT; e++)
        entity_table[e].slots[WINDOW_NEXT] = e + 1 < SPRITE_COUNT ? e + 1 : -1;
    w.layer_first[0] = 0;
    w.layer_last[0] = SPRITE_COUNT - 1;
}

void draw_with_engine(bool multitexture) {
    queue_all_sprites();
    if (multitexture)
        draw_window_contents_multitexture(0);
    else
        draw_window_contents(0);
    glFinish();
}

// The same quads, same texture, same masking, placed directly.
void draw_bare_loop() {
    glLoadIdentity();
    glTranslatef(0.0f, (float)screen_height, 0.0f);
    glBindTexture(GL_TEXTURE_2D, (GLuint)sprite_sets[sheet].texture);
    glEnable(GL_ALPHA_TEST);
    glAlphaFunc(GL_GREATER, 0.5f);
    for (int e = 0; e < SPRITE_COUNT; e++) {
        const int32_t *s = entity_table[e].slots;
        const SpriteFrame &f = sprite_sets[sheet].frames[s[FRAME]];
        float left = (float)(s[X] - f.handle_x), top = (float)(-s[Y] + f.handle_y);
        float right = left + f.width, bottom = top - f.height;
        glBegin(GL_QUADS);
        glTexCoord2f(f.u_left, f.v_top);
        glVertex2f(left, top);
        glTexCoord2f(f.u_left, f.v_bottom);
        glVertex2f(left, bottom);
        glTexCoord2f(f.u_right, f.v_bottom);
        glVertex2f(right, bottom);
        glTexCoord2f(f.u_right, f.v_top);
        glVertex2f(right, top);
        glEnd();
    }
    glDisable(GL_ALPHA_TEST);
    glFinish();
}

double milliseconds_of(void (*draw)(bool), bool arg) {
    glClear(GL_COLOR_BUFFER_BIT);
    glFinish();
    auto start = std::chrono::steady_clock::now();
    draw(arg);
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

void bare_as_drawer(bool) { draw_bare_loop(); }

void BM_EngineWindow(benchmark::State &state) {
    if (!set_up_scene()) {
        state.SkipWithError("no OpenGL screen");
        return;
    }
    bool multitexture = state.range(0) != 0;
    for (auto _ : state) {
        state.PauseTiming();
        glClear(GL_COLOR_BUFFER_BIT);
        glFinish();
        state.ResumeTiming();
        draw_with_engine(multitexture);
    }
    state.SetItemsProcessed(state.iterations() * SPRITE_COUNT);
}
BENCHMARK(BM_EngineWindow)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_BareLoop(benchmark::State &state) {
    if (!set_up_scene()) {
        state.SkipWithError("no OpenGL screen");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        glClear(GL_COLOR_BUFFER_BIT);
        glFinish();
        state.ResumeTiming();
        draw_bare_loop();
    }
    state.SetItemsProcessed(state.iterations() * SPRITE_COUNT);
}
BENCHMARK(BM_BareLoop)->Unit(benchmark::kMillisecond);

// Both in the same run, alternating, with their mean times and the ratio as
// counters (engine_ms, bare_ms, ratio); the target is a ratio of 1.3 or less.
void BM_EngineAgainstBareLoop(benchmark::State &state) {
    if (!set_up_scene()) {
        state.SkipWithError("no OpenGL screen");
        return;
    }
    bool multitexture = state.range(0) != 0;
    double engine = 0, bare = 0;
    for (auto _ : state) {
        engine += milliseconds_of(draw_with_engine, multitexture);
        bare += milliseconds_of(bare_as_drawer, false);
    }
    double n = (double)state.iterations();
    state.counters["engine_ms"] = engine / n;
    state.counters["bare_ms"] = bare / n;
    state.counters["ratio"] = bare > 0 ? engine / bare : 0;
}
BENCHMARK(BM_EngineAgainstBareLoop)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

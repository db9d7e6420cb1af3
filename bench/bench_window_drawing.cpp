// Window drawing (both variants) and text, scene by scene, against a bare
// loop of GL calls that draws the same quads with only the state changes the
// scene itself needs. Needs a display (Xvfb). Each timing ends with
// glFinish, so the rasteriser's work is counted.
//
// The scenes: uniform sprites; sprites of mixed flags (filtering, colour,
// alpha, rotation, scaling); 60 lines of text; solid rectangles and
// starfields among sprites. BM_EngineAgainstBareLoop runs the engine and
// its bare loop in the same run, the order swapped every iteration so that
// neither always meets the machine in the same state, and reports both mean
// times and their ratio (the target is 1.3 or less).
#include <benchmark/benchmark.h>

#include <GL/gl.h>
#include <allegro.h>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

#include "bench/bench_screen.h"
#include "core/log.h"
#include "core/run_flags.h"
#include "core/settings.h"
#include "render/gl_filters.h"
#include "render/primitives.h"
#include "render/screen.h"
#include "render/sprite_sets.h"
#include "render/starfields.h"
#include "render/window_drawing.h"
#include "runtime/entities.h"
#include "runtime/windows.h"

namespace {

const int SPRITE_COUNT = MAX_ENTITIES;
const int FRAME_SIZE = 32;
const int TEXT_LINES = 60;
const int STARFIELD_ID = 1;
const int STAR_COUNT = 400;
int sheet = -1;

enum Scene { SCENE_UNIFORM, SCENE_MIXED, SCENE_TEXT, SCENE_SHAPES, SCENE_COUNT };
const char *SCENE_NAMES[SCENE_COUNT] = {"uniform", "mixed", "text", "shapes"};

// The screen, one 64 by 32 sheet of two 32 by 32 frames (a disc in the mask
// colour's surround), the sample game's font, one full-screen window and a
// starfield.
bool set_up_screen()
{
    static bool done = false, ok = false;
    if (done) return ok;
    done = true;
    if (!open_bench_screen()) return false;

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
    std::string font = std::string(ARCADE_SOURCE_DIR) + "/game/zentha/sprites/FONT[SET][6][8][0][0].BMP";
    system_font_sprite = add_sprite_set(font.c_str());
    cut_sprite_set_into_grid(system_font_sprite, "IMAGE", 6, 8, 0, 0);
    if (sheet < 0 || !is_valid_sprite_frame(system_font_sprite, 0)) return false;

    allocate_windows(1);
    set_up_window(0, 0, 0, 640, 480, 0, 1, 5);
    update_windows();
    base_width = screen_width;
    base_height = screen_height;
    create_starfield(STARFIELD_ID, STAR_COUNT, STARFIELD_LAYERED, 640, 480, 100, 400);
    ok = true;
    return ok;
}

// Colour, rotation and scale change from sprite to sprite; filtering and
// blending come in runs, as a game's layers bring them (every switch of
// either makes Mesa's software rasteriser flush).
int mixed_flags(int e)
{
    int flags = DRAW_FLAG_MASKED;
    if ((e >> 8) & 1) flags |= DRAW_FLAG_FILTERED;
    if (e % 4 == 1) flags |= DRAW_FLAG_COLOUR;
    if ((e >> 6) % 4 == 3) flags |= DRAW_FLAG_COLOUR_ALPHA | DRAW_FLAG_MULTIPLICATIVE;
    if (e % 3 == 0) flags |= DRAW_FLAG_ROTATED;
    if (e % 5 == 0) flags |= DRAW_FLAG_SCALED;
    return flags;
}

// Runs of ten sprites and six coloured rectangles, with a starfield every
// 1024 entities.
int shape_mode(int e)
{
    if (e % 1024 == 512) return DRAW_MODE_STARFIELD;
    return e % 16 < 10 ? DRAW_MODE_SPRITE : DRAW_MODE_SOLID_RECTANGLE;
}

void set_up_entities(Scene scene)
{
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
        s[COLOUR_RED] = (e * 7) & 255;
        s[COLOUR_GREEN] = (e * 13) & 255;
        s[COLOUR_BLUE] = (e * 29) & 255;
        s[COLOUR_ALPHA] = 128 + (e & 127);
        s[ROTATION] = (e * 1111) % 36000;
        s[SCALE_X] = 5000 + (e % 7) * 2500;
        s[SCALE_Y] = 5000 + (e % 5) * 2500;
        if (scene == SCENE_MIXED) s[DRAW_FLAGS] = mixed_flags(e);
        if (scene == SCENE_SHAPES) {
            s[DRAW_MODE] = shape_mode(e);
            if (s[DRAW_MODE] == DRAW_MODE_SOLID_RECTANGLE) {
                s[DRAW_FLAGS] = DRAW_FLAG_MASKED | DRAW_FLAG_COLOUR;
                s[BOX_LEFT] = s[BOX_RIGHT] = 8;
                s[BOX_TOP] = s[BOX_BOTTOM] = 6;
            }
            if (s[DRAW_MODE] == DRAW_MODE_STARFIELD) {
                s[STARFIELD] = STARFIELD_ID;
                s[SPRITE] = -1;
            }
        }
    }
}

// What the logic frame's layer sort leaves: every entity in layer 0.
void queue_all_entities()
{
    Window &w = windows[0];
    for (int e = 0; e < SPRITE_COUNT; e++) entity_table[e].slots[WINDOW_NEXT] = e + 1 < SPRITE_COUNT ? e + 1 : -1;
    w.layer_first[0] = 0;
    w.layer_last[0] = SPRITE_COUNT - 1;
}

const char *TEXT_LINE = "SCORE 0001234500 HISCORE 0009876500 LIVES 3 ZONE 12 FPS 60";

void text_colour(int line, int &r, int &g, int &b)
{
    r = line % 3 == 0 ? 255 : 0;
    g = 255;
    b = line % 3 == 2 ? 255 : 0;
}

void draw_text_lines_with_engine()
{
    for (int i = 0; i < TEXT_LINES; i++) {
        int r, g, b;
        text_colour(i, r, g, b);
        draw_text(0, i * 8, TEXT_LINE, r, g, b, TEXT_SCALE_ONE);
    }
}

void draw_with_engine(Scene scene, bool multitexture)
{
    if (scene == SCENE_TEXT) {
        draw_text_lines_with_engine();
    } else {
        queue_all_entities();
        if (multitexture) draw_window_contents_multitexture(0);
        else draw_window_contents(0);
    }
    glFinish();
}

// --- the bare loops -----------------------------------------------------------

struct Placement {
    float a, b, c, d, tx, ty;
};

void put_vertex(const Placement &p, float x, float y)
{
    glVertex2f(p.a * x + p.c * y + p.tx, p.b * x + p.d * y + p.ty);
}

Placement place(const int32_t *s, int flags)
{
    Placement p = {1, 0, 0, 1, (float)s[X], -(float)s[Y]};
    if (flags & DRAW_FLAG_ROTATED) {
        double radians = -(s[ROTATION] / 100.0f) * 3.14159265358979323846 / 180.0;
        float c = (float)std::cos(radians), n = (float)std::sin(radians);
        Placement r = p;
        r.a = p.a * c + p.c * n;
        r.b = p.b * c + p.d * n;
        r.c = p.c * c - p.a * n;
        r.d = p.d * c - p.b * n;
        p = r;
    }
    if (flags & DRAW_FLAG_SCALED) {
        float x = s[SCALE_X] / 10000.0f, y = s[SCALE_Y] / 10000.0f;
        p.a *= x, p.b *= x, p.c *= y, p.d *= y;
    }
    return p;
}

void put_sprite_quad(const int32_t *s, int flags)
{
    const SpriteFrame &f = sprite_sets[sheet].frames[s[FRAME]];
    Placement p = place(s, flags);
    float left = (float)-f.handle_x, top = (float)f.handle_y;
    float right = left + f.width, bottom = top - f.height;
    glBegin(GL_QUADS);
    glTexCoord2f(f.u_left, f.v_top);
    put_vertex(p, left, top);
    glTexCoord2f(f.u_left, f.v_bottom);
    put_vertex(p, left, bottom);
    glTexCoord2f(f.u_right, f.v_bottom);
    put_vertex(p, right, bottom);
    glTexCoord2f(f.u_right, f.v_top);
    put_vertex(p, right, top);
    glEnd();
}

void put_rectangle(const int32_t *s)
{
    Placement p = place(s, 0);
    float left = -(float)s[BOX_LEFT], right = (float)s[BOX_RIGHT];
    float top = (float)s[BOX_TOP], bottom = -(float)s[BOX_BOTTOM];
    glBegin(GL_QUADS);
    put_vertex(p, left, top);
    put_vertex(p, left, bottom);
    put_vertex(p, right, bottom);
    put_vertex(p, right, top);
    glEnd();
}

void begin_bare_window()
{
    glLoadIdentity();
    glTranslatef(0.0f, (float)screen_height, 0.0f);
    glBindTexture(GL_TEXTURE_2D, (GLuint)sprite_sets[sheet].texture);
    glEnable(GL_ALPHA_TEST);
    glAlphaFunc(GL_GREATER, 0.5f);
}

// The sheet starts nearest; a filter change is issued only when the next
// sprite needs the other filter.
void draw_bare_sprites(bool mixed)
{
    begin_bare_window();
    bool filtered = false, coloured = false, blending = false;
    if (mixed) {
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    }
    for (int e = 0; e < SPRITE_COUNT; e++) {
        const int32_t *s = entity_table[e].slots;
        int flags = s[DRAW_FLAGS];
        if (mixed) {
            bool want_filter = (flags & DRAW_FLAG_FILTERED) != 0;
            if (want_filter != filtered) {
                GLint filter = want_filter ? GL_LINEAR : GL_NEAREST;
                glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
                glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
                filtered = want_filter;
            }
            bool want_blend = (flags & DRAW_FLAG_MULTIPLICATIVE) != 0;
            if (want_blend && !blending) {
                glEnable(GL_BLEND);
                glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
            } else if (!want_blend && blending) {
                glDisable(GL_BLEND);
            }
            blending = want_blend;
            float r = s[COLOUR_RED] / 256.0f, g = s[COLOUR_GREEN] / 256.0f, b = s[COLOUR_BLUE] / 256.0f;
            if (flags & DRAW_FLAG_COLOUR_ALPHA) glColor4f(r, g, b, s[COLOUR_ALPHA] / 256.0f);
            else if (flags & DRAW_FLAG_COLOUR) glColor4f(r, g, b, 1.0f);
            else if (coloured) glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
            coloured = (flags & (DRAW_FLAG_COLOUR | DRAW_FLAG_COLOUR_ALPHA)) != 0;
        }
        put_sprite_quad(s, flags);
    }
    glDisable(GL_BLEND);
    glDisable(GL_ALPHA_TEST);
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    // The filters were set behind the renderer's back: it must not trust
    // what it remembers of the sheet's.
    if (mixed) forget_texture_filters((unsigned)sprite_sets[sheet].texture);
}

// Texturing goes off at the first rectangle of a run and back on at the
// next sprite; the colour follows each rectangle and goes back to white.
void draw_bare_shapes()
{
    begin_bare_window();
    bool textured = true, coloured = false;
    for (int e = 0; e < SPRITE_COUNT; e++) {
        const int32_t *s = entity_table[e].slots;
        int mode = s[DRAW_MODE];
        if (mode == DRAW_MODE_SPRITE) {
            if (!textured) glEnable(GL_TEXTURE_2D);
            if (coloured) glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
            textured = true, coloured = false;
            put_sprite_quad(s, 0);
            continue;
        }
        if (textured) glDisable(GL_TEXTURE_2D);
        textured = false;
        if (mode == DRAW_MODE_STARFIELD) {
            draw_starfield_points(s[STARFIELD]);
        } else {
            glColor4f(s[COLOUR_RED] / 256.0f, s[COLOUR_GREEN] / 256.0f, s[COLOUR_BLUE] / 256.0f, 1.0f);
            coloured = true;
            put_rectangle(s);
        }
    }
    if (!textured) glEnable(GL_TEXTURE_2D);
    glDisable(GL_ALPHA_TEST);
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
}

// The glyph quads text drawing places: character c is frame c - 32 of the
// font, each advancing by frame 0's width less its handle.
void draw_bare_text()
{
    const SpriteSet &set = sprite_sets[system_font_sprite];
    const SpriteFrame &first = set.frames[0];
    int hx = first.handle_x, hy = first.handle_y, w = first.width, h = first.height;
    glLoadIdentity();
    glBindTexture(GL_TEXTURE_2D, (GLuint)set.texture);
    glEnable(GL_ALPHA_TEST);
    glAlphaFunc(GL_GREATER, 0.5f);
    for (int i = 0; i < TEXT_LINES; i++) {
        int r, g, b;
        text_colour(i, r, g, b);
        glColor3f(r / 256.0f, g / 256.0f, b / 256.0f);
        int x = 0, y = screen_height - i * 8;
        glBegin(GL_QUADS);
        for (const unsigned char *c = (const unsigned char *)TEXT_LINE; *c; c++, x += w - hx) {
            int index = (int)*c - 32;
            if (index < 0 || index >= set.frame_count) continue;
            const SpriteFrame &f = set.frames[index];
            glTexCoord2f(f.u_left, f.v_top);
            glVertex2i(x - hx, y + hy);
            glTexCoord2f(f.u_left, f.v_bottom);
            glVertex2i(x - hx, y + hy - h);
            glTexCoord2f(f.u_right, f.v_bottom);
            glVertex2i(x + w - hx, y + hy - h);
            glTexCoord2f(f.u_right, f.v_top);
            glVertex2i(x + w - hx, y + hy);
        }
        glEnd();
    }
    glDisable(GL_ALPHA_TEST);
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
}

void draw_bare_loop(Scene scene)
{
    switch (scene) {
    case SCENE_UNIFORM: draw_bare_sprites(false); break;
    case SCENE_MIXED: draw_bare_sprites(true); break;
    case SCENE_TEXT: draw_bare_text(); break;
    default: draw_bare_shapes(); break;
    }
    glFinish();
}

// The engine leaves texturing on; the bare loops start from the same.
void start_timing()
{
    glScissor(0, 0, screen_width, screen_height);
    glEnable(GL_TEXTURE_2D);
    glClear(GL_COLOR_BUFFER_BIT);
    glFinish();
}

double engine_milliseconds(Scene scene, bool multitexture)
{
    start_timing();
    auto start = std::chrono::steady_clock::now();
    draw_with_engine(scene, multitexture);
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

double bare_milliseconds(Scene scene)
{
    start_timing();
    auto start = std::chrono::steady_clock::now();
    draw_bare_loop(scene);
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

bool scene_ready(benchmark::State &state, Scene scene)
{
    if (!set_up_screen()) {
        state.SkipWithError("no OpenGL screen");
        return false;
    }
    set_up_entities(scene);
    state.SetLabel(SCENE_NAMES[scene]);
    return true;
}

int items_of(Scene scene) { return scene == SCENE_TEXT ? TEXT_LINES * (int)std::strlen(TEXT_LINE) : SPRITE_COUNT; }

// Arguments: the scene, then 1 for the multitexture variant.
void BM_EngineWindow(benchmark::State &state)
{
    Scene scene = (Scene)state.range(0);
    if (!scene_ready(state, scene)) return;
    bool multitexture = state.range(1) != 0;
    double total = 0;
    for (auto _ : state) total += engine_milliseconds(scene, multitexture);
    state.SetItemsProcessed(state.iterations() * items_of(scene));
    state.counters["engine_ms"] = total / (double)state.iterations();
}

void BM_BareLoop(benchmark::State &state)
{
    Scene scene = (Scene)state.range(0);
    if (!scene_ready(state, scene)) return;
    double total = 0;
    for (auto _ : state) total += bare_milliseconds(scene);
    state.SetItemsProcessed(state.iterations() * items_of(scene));
    state.counters["bare_ms"] = total / (double)state.iterations();
}

void BM_EngineAgainstBareLoop(benchmark::State &state)
{
    Scene scene = (Scene)state.range(0);
    if (!scene_ready(state, scene)) return;
    bool multitexture = state.range(1) != 0;
    double engine = 0, bare = 0;
    bool engine_first = true;
    for (auto _ : state) {
        if (engine_first) {
            engine += engine_milliseconds(scene, multitexture);
            bare += bare_milliseconds(scene);
        } else {
            bare += bare_milliseconds(scene);
            engine += engine_milliseconds(scene, multitexture);
        }
        engine_first = !engine_first;
    }
    double n = (double)state.iterations();
    state.counters["engine_ms"] = engine / n;
    state.counters["bare_ms"] = bare / n;
    state.counters["ratio"] = bare > 0 ? engine / bare : 0;
}

// The submission of the uniform scene (the calls alone, the rasteriser's
// work waited for outside the timing) in debug mode, the direct start's,
// with the trace file at its cap, alternating with the same out of debug
// mode: debug_over_plain is what a trace that can no longer be written costs.
double submission_milliseconds()
{
    start_timing();
    auto start = std::chrono::steady_clock::now();
    queue_all_entities();
    draw_window_contents(0);
    double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    glFinish();
    return ms;
}

void BM_DebugModeAgainstPlain(benchmark::State &state)
{
    if (!scene_ready(state, SCENE_UNIFORM)) return;
    trace_line_count = TRACE_LINE_LIMIT;
    double debug = 0, plain = 0;
    bool debug_first = true;
    for (auto _ : state) {
        for (int turn = 0; turn < 2; turn++) {
            bool on = (turn == 0) == debug_first;
            debug_mode = on ? 1 : 0;
            (on ? debug : plain) += submission_milliseconds();
        }
        debug_first = !debug_first;
    }
    debug_mode = 0;
    double n = (double)state.iterations();
    state.counters["debug_ms"] = debug / n;
    state.counters["plain_ms"] = plain / n;
    state.counters["debug_over_plain"] = plain > 0 ? debug / plain : 0;
}
BENCHMARK(BM_DebugModeAgainstPlain)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void scene_arguments(benchmark::internal::Benchmark *b)
{
    for (int scene = 0; scene < SCENE_COUNT; scene++) {
        b->Args({scene, 0});
        if (scene != SCENE_TEXT) b->Args({scene, 1});
    }
}

BENCHMARK(BM_EngineWindow)->Apply(scene_arguments)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareLoop)->DenseRange(0, SCENE_COUNT - 1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EngineAgainstBareLoop)->Apply(scene_arguments)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

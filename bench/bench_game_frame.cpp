// Whole frames of the sample game `zentha` on the OpenGL screen (run under
// Xvfb): one logic frame, then the render a game step draws (the windows,
// then the statistics overlay of F1 when it is on), ended with glFinish so
// that the rasteriser's work is counted. Argument: 1 with the overlay on, 2
// as 1 in debug mode (the direct start's) with the trace file at its cap.
// frames_per_second is what the frame cost alone would allow; the game
// holds 60 while it stays above that.
#include <benchmark/benchmark.h>

#include <GL/gl.h>
#include <allegro.h>
#include <chrono>
#include <cstring>

#include "bench/bench_screen.h"
#include "compiler/compiler_driver.h"
#include "core/log.h"
#include "core/run_flags.h"
#include "core/settings.h"
#include "core/word_lists.h"
#include "program/loading.h"
#include "program/loops.h"
#include "render/primitives.h"
#include "render/screen.h"
#include "render/sprite_sets.h"
#include "render/window_drawing.h"
#include "runtime/entities.h"
#include "runtime/logic_frame.h"
#include "runtime/windows.h"
#include "tests/support/temp_folder.h"

namespace {

// Frames played before the timing, so that the attract mode has its ship,
// its rocks and its starfield on the screen.
const int WARM_UP_FRAMES = 120;

// The game compiled from its own files in a temporary copy of game/, which
// stays the working folder until the benchmark ends and is removed then.
bool load_sample_game()
{
    static bool done = false, ok = false;
    if (done) return ok;
    done = true;
    static TempFolder folder(true);
    if (!open_bench_screen()) return false;
    std::strcpy(project_name, "zentha");
    parse_scripts = 1;
    load_from_datfiles = 0;
    debug_mode = 0;
    compile_scripts("scriptlanguage.txt");
    clear_parameter_lists();
    load_parameter_lists();
    reset_settings();
    load_project_settings();
    system_font_sprite = get_parameter_value("SPRITES", system_font_name);
    load_resources();
    if (sprite_set_count == 0) return false;
    game_restart_pending = 1;
    program_mode = PROGRAM_MODE_GAME;
    for (int frame = 0; frame < WARM_UP_FRAMES; frame++) run_game_frame();
    ok = window_count > 0;
    return ok;
}

void BM_GameFrame(benchmark::State &state)
{
    if (!load_sample_game()) {
        state.SkipWithError("the sample game did not load");
        return;
    }
    const bool overlay = state.range(0) != 0;
    debug_mode = state.range(0) == 2 ? 1 : 0;
    trace_line_count = TRACE_LINE_LIMIT;
    double total = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        run_game_frame();
        glScissor(0, 0, screen_width, screen_height);
        clear_screen();
        draw_text(0, 0, "", 0, 0, 0, TEXT_SCALE_ONE);  // texturing on, as the game loop leaves it
        int drawn = draw_all_windows();
        if (overlay) draw_debug_overlay(drawn);
        glFinish();
        total += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    }
    double frame_ms = total / (double)state.iterations();
    debug_mode = 0;
    state.SetLabel(state.range(0) == 2 ? "overlay on, debug mode" : overlay ? "overlay on" : "overlay off");
    state.counters["frame_ms"] = frame_ms;
    state.counters["frames_per_second"] = frame_ms > 0 ? 1000.0 / frame_ms : 0;
}
BENCHMARK(BM_GameFrame)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

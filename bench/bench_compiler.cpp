// The whole compilation of a generated project of 20,000 script lines over
// 200 scripts with the sample game's language file: directives, source
// reading, matching, listing, assembly and the tokenised script file.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "compiler/compiler_driver.h"
#include "compiler/listing.h"
#include "core/log.h"
#include "core/run_flags.h"

#define BENCH_SCRIPTS 200
#define BENCH_LINES_PER_SCRIPT 100

// Twenty lines of the statements scripts use most, balanced as blocks.
static const char *const BLOCK[20] = {
    "LET HEADING = HEADING + 150",
    "LET HEADING = WRAP_ANGLE HEADING",
    "LET VEL_X = 640 SIN HEADING",
    "IF VEL_X < -200 THEN",
    "    LET FRAME = 1",
    "ELSE_IF VEL_X > SPEED THEN",
    "    LET FRAME = 2",
    "ELSE",
    "    LET FRAME = 0",
    "END_IF",
    "FOR MODE = 0 TO 3",
    "    LET X = X + MODE",
    "NEXT",
    "WHILE FIRE_TIMER > 0",
    "    LET FIRE_TIMER = FIRE_TIMER - 1",
    "LOOP",
    "SWITCH FRAME",
    "CASE 1",
    "END_CASE",
    "END_SWITCH",
};

static std::string generated_script()
{
    std::string text = "#DEFINE SPEED 200\n.TOP\n";
    // Whole blocks, then plain lines up to the script's length.
    for (int i = 0; i < BENCH_LINES_PER_SCRIPT - 2; i++) {
        text += i < (BENCH_LINES_PER_SCRIPT - 2) / 20 * 20 ? BLOCK[i % 20] : "LET X = X + 1";
        text += '\n';
    }
    text += "GOSUB TOP\nEND_FRAME\n";
    return text;
}

static void write_text(const std::string &path, const std::string &text)
{
    FILE *file = fopen(path.c_str(), "w");
    if (!file) abort();
    fputs(text.c_str(), file);
    fclose(file);
}

// A working folder with the sample language file and the generated project.
static void make_bench_project()
{
    static bool made = false;
    if (made) return;
    made = true;
    char name[] = "/tmp/arcade_bench_compiler_XXXXXX";
    if (!mkdtemp(name)) abort();
    static std::string folder = name;
    atexit([] {
        std::string remove = "rm -rf '" + folder + "'";
        if (system(remove.c_str()) != 0) {}
    });
    std::string copy = "cp '" ARCADE_SOURCE_DIR "/game/scriptlanguage.txt' '" + folder + "/'";
    if (system(copy.c_str()) != 0 || chdir(folder.c_str()) != 0) abort();
    mkdir("gen", 0755);
    mkdir("gen/scripts", 0755);
    std::string script = generated_script();
    for (int s = 0; s < BENCH_SCRIPTS; s++) {
        char path[64];
        snprintf(path, sizeof path, "gen/scripts/S%03d.TXT", s);
        write_text(path, script);
    }
    set_message_box_mode(MESSAGE_BOX_RECORD);
    strcpy(project_name, "gen");
    debug_mode = 0;
}

static void BM_CompileGeneratedProject(benchmark::State &state)
{
    make_bench_project();
    clear_recorded_messages();
    for (auto _ : state) {
        compile_scripts(LANGUAGE_FILE_NAME);
        benchmark::DoNotOptimize(script_listing_count);
    }
    // Every generated line must compile cleanly for the figure to mean anything.
    if (!get_recorded_messages().empty()) {
        state.SkipWithError(get_recorded_messages()[0].c_str());
        return;
    }
    state.counters["lines"] = script_listing_count;
    state.SetItemsProcessed(state.iterations() * (int64_t)script_listing_count);
    free_script_listing();
}
BENCHMARK(BM_CompileGeneratedProject)->Unit(benchmark::kMillisecond);

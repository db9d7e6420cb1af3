// The interpreter alone: one script pass over 4096 active entities, each
// running a compiled script of about 20 lines a frame (assignments with
// arithmetic, a comparison, a short FOR loop, END_FRAME).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "compiler/compiler_driver.h"
#include "core/log.h"
#include "core/run_flags.h"
#include "core/word_lists.h"
#include "runtime/entities.h"
#include "runtime/interpreter.h"
#include "runtime/script_loader.h"

namespace {

const char *BENCH_SCRIPT =
    "LET TEMP_A = INDEX\n"
    "SET_RESUME_LINE\n"
    "LET TEMP_A = TEMP_A + 3\n"
    "LET TEMP_B = TEMP_A * 7\n"
    "LET TEMP_C = TEMP_B >> 2\n"
    "LET TEMP_D = TEMP_C - TEMP_A\n"
    "LET TEMP_B = TEMP_B & 255\n"
    "IF TEMP_D > 100000 THEN\n"
    "  LET TEMP_A = 0\n"
    "END_IF\n"
    "FOR LOOP_I = 0 TO 3\n"
    "  LET COUNTER = COUNTER + LOOP_I\n"
    "NEXT\n"
    "LET DX = TEMP_B + TEMP_C\n"
    "LET DY = DX - 5\n"
    "LET X = X + 1\n"
    "END_FRAME\n";

bool write_text(const std::string &path, const std::string &text) {
    FILE *f = std::fopen(path.c_str(), "w");
    if (f == nullptr) return false;
    std::fputs(text.c_str(), f);
    std::fclose(f);
    return true;
}

std::string read_text(const std::string &path) {
    std::string text;
    FILE *f = std::fopen(path.c_str(), "r");
    if (f == nullptr) return text;
    char buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) text.append(buffer, n);
    std::fclose(f);
    return text;
}

// Compiles the script with the sample game's language file in a temporary
// working folder, loads the program and readies every entity to run it.
bool prepare_program() {
    set_message_box_mode(MESSAGE_BOX_STDERR);
    char folder[] = "/tmp/bench_interpreter_XXXXXX";
    if (mkdtemp(folder) == nullptr || chdir(folder) != 0) return false;
    std::strcpy(project_name, "bench");
    mkdir("bench", 0755);
    mkdir("bench/scripts", 0755);
    if (!write_text("scriptlanguage.txt", read_text(std::string(ARCADE_SOURCE_DIR) + "/game/scriptlanguage.txt")) ||
        !write_text("bench/scripts/BENCH.TXT", BENCH_SCRIPT))
        return false;
    compile_scripts("scriptlanguage.txt");
    load_parameter_lists();
    load_script_file("SCRIPTFILE.TSL");
    int script = get_parameter_value("SCRIPTS", "BENCH");
    if (program_line_count == 0 || script < 0) return false;

    init_command_table();
    reset_entities_for_new_game();
    for (int e = 0; e < MAX_ENTITIES; e++) {
        int32_t *s = entity_table[e].slots;
        s[STATE] = ENTITY_STATE_ACTIVE;
        s[SCRIPT] = script;
        s[RESUME_LINE] = scr_lookup[script];
    }
    return true;
}

void BM_ScriptPass(benchmark::State &state) {
    static bool ready = prepare_program();
    if (!ready) {
        state.SkipWithError("the benchmark script did not compile");
        return;
    }
    // The pass over all 4096, and over the first 256 alone, whose records
    // stay in the cache: the difference is the cost of reaching the slots.
    const int count = static_cast<int>(state.range(0));
    int64_t lines = 0;
    for (auto _ : state) {
        for (int e = 0; e < count; e++) lines += run_entity_script(e, -1);
        benchmark::ClobberMemory();
    }
    state.counters["lines_per_second"] = benchmark::Counter(static_cast<double>(lines), benchmark::Counter::kIsRate);
    state.counters["lines_per_pass"] =
        benchmark::Counter(static_cast<double>(lines) / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_ScriptPass)->Arg(MAX_ENTITIES)->Arg(256)->Unit(benchmark::kMicrosecond);

}  // namespace

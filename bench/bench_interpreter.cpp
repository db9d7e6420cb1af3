// The interpreter alone, against its Lua 5.4 peers (bench/peers/): script
// passes over 4096 active entities, each running one of two compiled
// scripts once a pass. BENCH_SCRIPT is about 20 lines a frame (assignments
// with arithmetic, a comparison, a short FOR loop, END_FRAME); the second is
// bench/peers/entities_workload.txt. BM_AgainstLua runs the engine and its
// peer (`lua5.4`, started by this process, so a `taskset` on the benchmark
// pins both to the same core) in the same run, the order swapped every
// round, and reports both times per entity call and the ratio, Lua's time
// over the engine's (the target is 2 or more). The checksums of the two
// must agree, or the run is an error.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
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

const char *BENCH_SCRIPT = "LET TEMP_A = INDEX\n"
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

const std::string PEERS = std::string(ARCADE_SOURCE_DIR) + "/bench/peers/";

// The two workloads: the script's name, its peer and the slots whose sum
// both report as their checksum.
struct Workload {
    const char *script;
    const char *peer;
    int checksum_slots[10];
    int checksum_slot_count;
};

const Workload WORKLOADS[2] = {
    {"BENCH", "interpreter_bench_script.lua", {154, 155, 156, 157, 144, 152, 153, X, 158}, 9},
    {"ENTITIES", "entities_workload.lua", {X, Y, 199, 200, 201, 202, 203, 204}, 8},
};

int script_numbers[2] = {-1, -1};

bool write_text(const std::string &path, const std::string &text)
{
    FILE *f = std::fopen(path.c_str(), "w");
    if (f == nullptr) return false;
    std::fputs(text.c_str(), f);
    std::fclose(f);
    return true;
}

std::string read_text(const std::string &path)
{
    std::string text;
    FILE *f = std::fopen(path.c_str(), "r");
    if (f == nullptr) return text;
    char buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) text.append(buffer, n);
    std::fclose(f);
    return text;
}

// Compiles both scripts with the sample game's language file in a temporary
// working folder and loads the program; the folder and everything the
// compiler wrote there are removed again before the first pass.
bool compile_in_temporary_folder()
{
    char folder[] = "/tmp/bench_interpreter_XXXXXX";
    if (mkdtemp(folder) == nullptr) return false;
    char *previous = getcwd(nullptr, 0);
    bool ok = chdir(folder) == 0;
    if (ok) {
        std::strcpy(project_name, "bench");
        mkdir("bench", 0755);
        mkdir("bench/scripts", 0755);
        ok = write_text("scriptlanguage.txt", read_text(std::string(ARCADE_SOURCE_DIR) + "/game/scriptlanguage.txt")) &&
             write_text("bench/scripts/BENCH.TXT", BENCH_SCRIPT) &&
             write_text("bench/scripts/ENTITIES.TXT", read_text(PEERS + "entities_workload.txt"));
    }
    if (ok) {
        compile_scripts("scriptlanguage.txt");
        load_parameter_lists();
        load_script_file("SCRIPTFILE.TSL");
    }
    if (previous != nullptr) {
        ok = chdir(previous) == 0 && ok;
        std::free(previous);
    }
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    return ok;
}

bool prepare_program()
{
    set_message_box_mode(MESSAGE_BOX_STDERR);
    if (!compile_in_temporary_folder() || program_line_count == 0) return false;
    for (int w = 0; w < 2; w++) {
        script_numbers[w] = get_parameter_value("SCRIPTS", WORKLOADS[w].script);
        if (script_numbers[w] < 0) return false;
    }
    init_command_table();
    return true;
}

bool program_ready(benchmark::State &state)
{
    static bool ready = prepare_program();
    if (!ready) state.SkipWithError("the benchmark scripts did not compile");
    return ready;
}

// Every entity fresh (all slots 0, as the peers start) and running the
// workload's script from its first line.
void start_entities(int workload)
{
    reset_entities_for_new_game();
    for (int e = 0; e < MAX_ENTITIES; e++) {
        int32_t *s = entity_table[e].slots;
        std::memset(s, 0, sizeof(Entity));
        s[INDEX] = e;
        s[STATE] = ENTITY_STATE_ACTIVE;
        s[SCRIPT] = script_numbers[workload];
        s[RESUME_LINE] = scr_lookup[script_numbers[workload]];
    }
}

int64_t engine_checksum(int workload)
{
    const Workload &w = WORKLOADS[workload];
    int64_t sum = 0;
    for (int e = 0; e < MAX_ENTITIES; e++)
        for (int i = 0; i < w.checksum_slot_count; i++) sum += entity_table[e].slots[w.checksum_slots[i]];
    return sum;
}

double cpu_seconds()
{
    timespec t;
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return (double)t.tv_sec + t.tv_nsec / 1e9;
}

// CPU time per entity call of `passes` passes from fresh entities.
double engine_ns_per_call(int workload, int passes, int64_t *checksum)
{
    start_entities(workload);
    double start = cpu_seconds();
    for (int p = 0; p < passes; p++)
        for (int e = 0; e < MAX_ENTITIES; e++) run_entity_script(e, -1);
    double seconds = cpu_seconds() - start;
    *checksum = engine_checksum(workload);
    return seconds * 1e9 / ((double)passes * MAX_ENTITIES);
}

// The peer's own figure (it times its passes alone, without its start-up);
// negative when it did not run.
double lua_ns_per_call(int workload, int passes, int64_t *checksum)
{
    std::string command = "lua5.4 '" + PEERS + WORKLOADS[workload].peer + "' " + std::to_string(passes);
    FILE *pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return -1;
    char line[512] = {0};
    std::string output;
    while (std::fgets(line, sizeof line, pipe) != nullptr) output += line;
    if (pclose(pipe) != 0) return -1;
    size_t at = output.find("ns_per_entity_call=");
    size_t sum_at = output.find("checksum=");
    if (at == std::string::npos || sum_at == std::string::npos) return -1;
    *checksum = std::strtoll(output.c_str() + sum_at + 9, nullptr, 10);
    return std::strtod(output.c_str() + at + 19, nullptr);
}

// Argument: the workload (0 the benchmark's own script, 1 the entities
// workload).
void BM_ScriptPass(benchmark::State &state)
{
    if (!program_ready(state)) return;
    const int workload = (int)state.range(0);
    start_entities(workload);
    int64_t lines = 0;
    for (auto _ : state) {
        for (int e = 0; e < MAX_ENTITIES; e++) lines += run_entity_script(e, -1);
        benchmark::ClobberMemory();
    }
    state.SetLabel(WORKLOADS[workload].script);
    state.counters["lines_per_second"] = benchmark::Counter((double)lines, benchmark::Counter::kIsRate);
    state.counters["lines_per_pass"] = benchmark::Counter((double)lines / (double)state.iterations());
    state.counters["ns_per_entity_call"] = benchmark::Counter(
        (double)state.iterations() * MAX_ENTITIES, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ScriptPass)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

const int PEER_PASSES = 200;

void BM_AgainstLua(benchmark::State &state)
{
    if (!program_ready(state)) return;
    const int workload = (int)state.range(0);
    double engine = 0, lua = 0;
    int rounds = 0;
    bool engine_first = true;
    for (auto _ : state) {
        int64_t engine_sum = 0, lua_sum = 0;
        double e = 0, l = 0;
        if (engine_first) {
            e = engine_ns_per_call(workload, PEER_PASSES, &engine_sum);
            l = lua_ns_per_call(workload, PEER_PASSES, &lua_sum);
        } else {
            l = lua_ns_per_call(workload, PEER_PASSES, &lua_sum);
            e = engine_ns_per_call(workload, PEER_PASSES, &engine_sum);
        }
        engine_first = !engine_first;
        if (l < 0) {
            state.SkipWithError("lua5.4 did not run its peer (apt-get install lua5.4)");
            return;
        }
        if (engine_sum != lua_sum) {
            state.SkipWithError(
                ("the checksums differ: engine " + std::to_string(engine_sum) + ", lua " + std::to_string(lua_sum))
                    .c_str());
            return;
        }
        engine += e;
        lua += l;
        rounds++;
    }
    state.SetLabel(WORKLOADS[workload].script);
    state.counters["engine_ns_per_call"] = engine / rounds;
    state.counters["lua_ns_per_call"] = lua / rounds;
    state.counters["lua_over_engine"] = engine > 0 ? lua / engine : 0;
}
BENCHMARK(BM_AgainstLua)->Arg(0)->Arg(1)->Iterations(6)->Unit(benchmark::kMillisecond);

}  // namespace

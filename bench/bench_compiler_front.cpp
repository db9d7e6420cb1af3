// Reading and running the language file, and reading a script with many
// defines: the work the compiler does before any line is matched.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

#include "compiler/compiler_driver.h"
#include "compiler/compiler_word_lists.h"
#include "compiler/script_source.h"
#include "compiler/syntax_list.h"
#include "core/log.h"
#include "core/run_flags.h"

// A working folder holding a copy of the repository's game folder.
static const std::string &bench_folder()
{
    static std::string folder;
    // The set-up runs once per process: later calls find the name filled in and return at once.
    if (folder.empty()) {
        char name[] = "/tmp/arcade_bench_XXXXXX";
        if (!mkdtemp(name)) abort();
        folder = name;
        // The lambda needs no capture because folder is static; registered after the string was
        // built, it runs before the string is destroyed.
        atexit([] {
            std::string remove = "rm -rf '" + folder + "'";
            if (system(remove.c_str()) != 0) {}
        });
        std::string copy = "cp -r '" ARCADE_SOURCE_DIR "/game/.' '" + folder + "/'";
        // From here on relative names, such as bench_script.txt below, resolve inside the copy.
        if (system(copy.c_str()) != 0 || chdir(folder.c_str()) != 0) abort();
        set_message_box_mode(MESSAGE_BOX_RECORD);
        strcpy(project_name, "zentha");
    }
    return folder;
}

static void BM_LanguageFileDirectives(benchmark::State &state)
{
    bench_folder();
    for (auto _ : state) {
        // Both frees lie inside the timed loop, so their cost is part of the figure.
        free_word_lists();
        free_command_syntaxes();
        load_script_source(LANGUAGE_FILE_NAME, 0, 0);
        run_language_directives();
        benchmark::DoNotOptimize(command_syntax_count);
    }
    state.counters["lines"] = source_line_count;
    state.counters["syntaxes"] = command_syntax_count;
}
BENCHMARK(BM_LanguageFileDirectives)->Unit(benchmark::kMillisecond);

static void BM_ScriptWithDefines(benchmark::State &state)
{
    bench_folder();
    const int defines = (int)state.range(0);
    std::string text;
    for (int i = 0; i < defines; i++) text += "#DEFINE NAME" + std::to_string(i) + " " + std::to_string(i) + "\n";
    // With 16 defines each plain name is used 125 times; with 1024, NAME0 to NAME975 are used
    // twice and the rest once. The names after PARENT. stay within NAME0 to NAME6, which both
    // arguments define.
    for (int i = 0; i < 2000; i++)
        text += "LET X = NAME" + std::to_string(i % defines) + " + PARENT.NAME" + std::to_string(i % 7) + "\n";
    FILE *file = fopen("bench_script.txt", "w");
    fputs(text.c_str(), file);
    fclose(file);
    for (auto _ : state) {
        load_script_source("bench_script.txt", 1, 1);
        benchmark::DoNotOptimize(source_line_count);
    }
    // Only the 2000 LET lines count as items, so the time spent on the define lines is spread over
    // them.
    state.SetItemsProcessed(state.iterations() * 2000);
}
BENCHMARK(BM_ScriptWithDefines)->Arg(16)->Arg(1024)->Unit(benchmark::kMillisecond);

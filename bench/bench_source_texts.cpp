// Reading the sample game's largest source text file of each kind that the
// damage rule judges beside the maps: a path file, "project_settings.txt",
// the text sources and the word-list files a language file lists. Each is
// a file of a few hundred bytes, read once at start-up: the figures are for
// comparing builds, not targets.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

#include "compiler/compiler_driver.h"
#include "compiler/compiler_word_lists.h"
#include "compiler/listing.h"
#include "compiler/script_source.h"
#include "core/log.h"
#include "core/run_flags.h"
#include "core/settings.h"
#include "core/text_table.h"
#include "core/word_lists.h"
#include "world/path_files.h"
#include "world/paths.h"

namespace {

std::string folder;

void remove_folder()
{
    std::string command = "rm -rf '" + folder + "'";
    if (system(command.c_str()) != 0) fprintf(stderr, "could not remove %s\n", folder.c_str());
}

// A copy of the game below /tmp with zentha's scripts compiled, so that
// its word lists are there; made once and removed at exit.
void prepare_game()
{
    if (!folder.empty()) return;
    char pattern[] = "/tmp/bench_source_texts_XXXXXX";
    if (!mkdtemp(pattern)) abort();
    folder = pattern;
    atexit(remove_folder);
    std::string command = "cp -r '" ARCADE_SOURCE_DIR "/game/.' '" + folder + "'";
    if (system(command.c_str()) != 0) abort();
    if (chdir(folder.c_str()) != 0) abort();
    strcpy(project_name, "zentha");
    set_message_box_mode(MESSAGE_BOX_STDERR);
    parse_scripts = 1;
    compile_scripts("scriptlanguage.txt");
    free_script_listing();
    load_parameter_lists();
    FILE *language = fopen("list_texts.txt", "w");
    if (!language) abort();
    fputs("#LIST_DIR TEXTFILES 6 .TXT\n#LIST_LIST TEXT 7 TEXTFILES\n#INTERPRET_DIR\n", language);
    fclose(language);
}

void BM_ReadPathFile(benchmark::State &state)
{
    prepare_game();
    for (auto _ : state) {
        int path = add_path(false);
        benchmark::DoNotOptimize(read_path_text_file("CIRCUIT.TXT", path));
        free_all_paths();
    }
}
BENCHMARK(BM_ReadPathFile)->Unit(benchmark::kMicrosecond);

void BM_LoadProjectSettings(benchmark::State &state)
{
    prepare_game();
    for (auto _ : state) {
        load_project_settings();
        benchmark::DoNotOptimize(loading_frame);
    }
    reset_settings();
}
BENCHMARK(BM_LoadProjectSettings)->Unit(benchmark::kMicrosecond);

void BM_LoadTextFiles(benchmark::State &state)
{
    prepare_game();
    for (auto _ : state) {
        load_text_files();
        benchmark::DoNotOptimize(text_count);
        free_text_table();
    }
}
BENCHMARK(BM_LoadTextFiles)->Unit(benchmark::kMicrosecond);

void BM_ListTextFilesIntoWords(benchmark::State &state)
{
    prepare_game();
    for (auto _ : state) {
        load_language_file("list_texts.txt");
        benchmark::DoNotOptimize(word_list_count);
        free_source_lines();
        free_word_lists();
    }
}
BENCHMARK(BM_ListTextFilesIntoWords)->Unit(benchmark::kMicrosecond);

}  // namespace

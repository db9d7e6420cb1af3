// Word-list lookups scan the list names and then the list's entries; these
// show what that costs on a project-sized table, and what loading it costs.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

#include "core/log.h"
#include "core/run_flags.h"
#include "core/word_lists.h"

static const int LISTS = 40;
static const int ENTRIES = 200;

static std::string bench_folder;

static void remove_project()
{
    unlink((bench_folder + "/global_parameter_list.txt").c_str());
    unlink((bench_folder + "/gpl_list_size.txt").c_str());
    rmdir(bench_folder.c_str());
}

// Writes the two list files into a fresh folder and makes it the project.
static std::string write_project()
{
    std::string &folder = bench_folder;
    if (!folder.empty()) return folder;
    char name[] = "/tmp/arcade_bench_XXXXXX";
    if (!mkdtemp(name)) abort();
    folder = name;
    atexit(remove_project);
    snprintf(project_name, sizeof project_name, "%s", name);
    FILE *lists = fopen((folder + "/global_parameter_list.txt").c_str(), "w");
    for (int l = 0; l < LISTS; l++) {
        fprintf(lists, "#PARAMETER LIST NAME = LIST_%d\n#PARAMETER LIST SIZE = %d\n", l, ENTRIES);
        for (int e = 0; e < ENTRIES; e++) fprintf(lists, "ENTRY_NAME_%d = %d\n", e, e);
        fprintf(lists, "\n");
    }
    fprintf(lists, "#END_OF_PARAMETER_LIST\n");
    fclose(lists);
    FILE *size = fopen((folder + "/gpl_list_size.txt").c_str(), "w");
    fprintf(size, "%d\n", LISTS * ENTRIES);
    fclose(size);
    set_message_box_mode(MESSAGE_BOX_RECORD);
    return folder;
}

static void BM_LoadParameterLists(benchmark::State &state)
{
    write_project();
    for (auto _ : state) load_parameter_lists();
    state.SetItemsProcessed(state.iterations() * LISTS * ENTRIES);
}
BENCHMARK(BM_LoadParameterLists)->Unit(benchmark::kMicrosecond);

// The worst case: the last entry of the last list.
static void BM_GetParameterValueLast(benchmark::State &state)
{
    write_project();
    load_parameter_lists();
    std::string list = "LIST_" + std::to_string(LISTS - 1);
    std::string entry = "ENTRY_NAME_" + std::to_string(ENTRIES - 1);
    for (auto _ : state) benchmark::DoNotOptimize(get_parameter_value(list.c_str(), entry.c_str()));
}
BENCHMARK(BM_GetParameterValueLast);

static void BM_GetParameterValueNumber(benchmark::State &state)
{
    for (auto _ : state) benchmark::DoNotOptimize(get_parameter_value("NUMBER", "1234"));
}
BENCHMARK(BM_GetParameterValueNumber);

// The editor's insert into the first list moves every later entry.
static void BM_InsertParameterEntrySorted(benchmark::State &state)
{
    write_project();
    for (auto _ : state) {
        state.PauseTiming();
        load_parameter_lists();
        state.ResumeTiming();
        for (int i = 0; i < 100; i++) insert_parameter_entry_sorted("LIST_0", "ENTRY_NAME_5X", i);
    }
    state.SetItemsProcessed(state.iterations() * 100);
}
BENCHMARK(BM_InsertParameterEntrySorted)->Unit(benchmark::kMicrosecond);

// Loading a 512 x 512 x 4 map, as the source configuration reads it (its
// text file) and as the packed one does ("tilemaps.dat"). Targets: the text
// under 300 ms, the packed file under 50 ms.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

#include "core/log.h"
#include "core/run_flags.h"
#include "world/tilemap_files.h"
#include "world/tilemaps.h"

namespace {

std::string folder;

void remove_folder()
{
    std::string command = "rm -rf '" + folder + "'";
    if (system(command.c_str()) != 0) fprintf(stderr, "could not remove %s\n", folder.c_str());
}

// A scratch project below /tmp holding the map in both forms, made once and
// removed at exit.
const char *prepare_big_map()
{
    if (!folder.empty()) return folder.c_str();
    char pattern[] = "/tmp/bench_tilemaps_XXXXXX";
    if (!mkdtemp(pattern)) abort();
    folder = pattern;
    atexit(remove_folder);
    std::string command = "mkdir -p '" + folder + "/proj/tilemaps'";
    if (system(command.c_str()) != 0) abort();
    if (chdir(folder.c_str()) != 0) abort();
    strcpy(project_name, "proj");
    set_message_box_mode(MESSAGE_BOX_STDERR);
    int t = create_tilemap(true);
    strcpy(tilemaps[t].name, "BIG");
    resize_tilemap(t, 511, 511, 3);
    Tilemap &map = tilemaps[t];
    size_t cells = (size_t)map.layers * map.width * map.height;
    unsigned state = 1;
    for (size_t n = 0; n < cells; n++) {
        state = state * 214013 + 2531011;
        map.tiles[n] = (int16_t)((state >> 16) % 300);
        map.block_groups[n] = (uint8_t)(n % 7 == 0 ? 99 : 0);
        map.helper_tags[n] = (uint8_t)(n % 13 == 0 ? 5 : 0);
    }
    if (!save_tilemap_text(t) || !save_tilemaps_dat()) abort();
    destroy_all_tilemaps();
    return folder.c_str();
}

void BM_LoadTilemapText(benchmark::State &state)
{
    prepare_big_map();
    for (auto _ : state) {
        int t = create_tilemap(false);
        load_tilemap_text("BIG.txt", t);
        benchmark::DoNotOptimize(tilemaps[t].tiles[12345]);
        state.PauseTiming();
        destroy_all_tilemaps();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_LoadTilemapText)->Unit(benchmark::kMillisecond);

void BM_LoadTilemapsDat(benchmark::State &state)
{
    prepare_big_map();
    for (auto _ : state) {
        load_tilemaps_dat();
        benchmark::DoNotOptimize(tilemaps[0].tiles[12345]);
        state.PauseTiming();
        destroy_all_tilemaps();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_LoadTilemapsDat)->Unit(benchmark::kMillisecond);

}  // namespace

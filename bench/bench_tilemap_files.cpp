// Loading a 512 x 512 x 4 map, as the source configuration reads it (its
// text file) and as the packed one does ("tilemaps.dat"); and a small map
// whose sections hold many records, read from its text file. Targets: the
// big map's text under 300 ms, its packed file under 50 ms.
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

// Times three loads from a scratch project: a big map's text, the same map packed, and a small
// map's text with many records. Every benchmark calls prepare_big_map first, since it creates the
// folder, makes it the working directory and sets the project name that the relative paths depend
// on. A non-empty folder string marks that work as done. Each iteration loads and then destroys
// the maps with the timer paused, so the next one starts with none.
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
    // mkdtemp writes the final name over the X characters, so this must be a writable array.
    char pattern[] = "/tmp/bench_tilemaps_XXXXXX";
    if (!mkdtemp(pattern)) abort();
    folder = pattern;
    // Registered after the global string was constructed, so it runs before that string is
    // destroyed.
    atexit(remove_folder);
    std::string command = "mkdir -p '" + folder + "/proj/tilemaps'";
    if (system(command.c_str()) != 0) abort();
    if (chdir(folder.c_str()) != 0) abort();
    strcpy(project_name, "proj");
    set_message_box_mode(MESSAGE_BOX_STDERR);
    int t = create_tilemap(true);
    strcpy(tilemaps[t].name, "BIG");
    // These arguments are one less than the sizes: 511, 511 and 3 give 512 by 512 cells in 4
    // layers.
    resize_tilemap(t, 511, 511, 3);
    Tilemap &map = tilemaps[t];
    size_t cells = (size_t)map.layers * map.width * map.height;
    // A fixed seed gives the same tiles on every run, which keeps timings comparable.
    unsigned state = 1;
    for (size_t n = 0; n < cells; n++) {
        // Unsigned arithmetic wraps on overflow. The first step gives 2745024, whose upper bits
        // are 41, so the first tile is 41; the remainder keeps tiles within 0 to 299.
        state = state * 214013 + 2531011;
        map.tiles[n] = (int16_t)((state >> 16) % 300);
        map.block_groups[n] = (uint8_t)(n % 7 == 0 ? 99 : 0);
        map.helper_tags[n] = (uint8_t)(n % 13 == 0 ? 5 : 0);
    }
    // Both files are written from the same map in memory, so the text and packed benchmarks load
    // equal contents.
    if (!save_tilemap_text(t) || !save_tilemaps_dat()) abort();
    destroy_all_tilemaps();
    return folder.c_str();
}

// The records' text as the writer puts it, so that the file is one the
// program could have written: 30000 zones, 20000 spawn points of two
// parameters each and 20000 AI nodes of two connections each.
#define MANY_ZONES 30000
#define MANY_SPAWN_POINTS 20000
#define MANY_AI_NODES 20000

std::string make_many_records_text()
{
    // The next-UID values are literals that match the record counts: zones use UIDs 0 to 29999, so
    // the next is 30000. A changed count must be changed here too.
    std::string text = "#DEFAULT TILE SET = ROCKS\n\n#MAP WIDTH = 4\n#MAP HEIGHT = 4\n#MAP LAYERS = 1\n#MAP UID = 3\n"
                       "#MAP SPAWN POINT NEXT UID = 20000\n#MAP WAYPOINT NEXT UID = 20000\n"
                       "#MAP ZONE NEXT UID = 30000\n#RLE MAP = FALSE\n\n#VERTEX_MODE_NONE#MAP TILE DATA\n"
                       "1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16\n\n#MAP GROUP DATA\n"
                       "0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0\n\n#MAP HELPER TAG DATA\n";
    // Three values for each of the 16 cells, 48 in all, with a comma before every group but the
    // first.
    for (int n = 0; n < 16; n++) text += n ? ",0,0,0" : "0,0,0";
    text += "\n\n";
    // snprintf cuts off anything past 255 characters without stopping. With five-digit numbers the
    // longest record stays under 230, so a longer format needs a larger buffer.
    char line[256];
    snprintf(line, sizeof line, "#ZONE DATA = %d\n\n", MANY_ZONES);
    text += line;
    for (int k = 0; k < MANY_ZONES; k++) {
        snprintf(line, sizeof line,
                 "\t#ZONE NUMBER = %d\n\t\t#NAME = Zone%d\n\t\t#X POS = %d\n\t\t#Y POS = %d\n\t\t#WIDTH = 3\n"
                 "\t\t#HEIGHT = 2\n\t\t#ID TYPE = ARENA\n\t\t#UID = %d\n\n",
                 k, k, k % 4, k % 3, k);
        text += line;
    }
    text += "#END OF ZONE DATA\n\n";
    snprintf(line, sizeof line, "#SPAWN POINT DATA = %d\n", MANY_SPAWN_POINTS);
    text += line;
    for (int k = 0; k < MANY_SPAWN_POINTS; k++) {
        snprintf(line, sizeof line,
                 "\t#SPAWN POINT NUMBER = %d\n\t#UNIQUE IDENTIFIER NUMBER = %d\n\t#PARENT UID = -1\n"
                 "\t#NEXT SIBLING UID = -1\n\t\t#NAME = Door%d\n\t\t#SCRIPT = ENEMY\n\t\t#X POS = %d\n"
                 "\t\t#Y POS = %d\n\t\t#ID TYPE = ENEMY_START\n\t\t#PARAMETERS = 2\n",
                 k, k, k, k * 8, k * 4);
        text += line;
        // Two lines, to agree with the parameter count written just above; the benchmark later
        // reads parameters[1] of the last spawn point.
        text += "\t\t\t#PARAMETER SCORE=NUMBER:50\n\t\t\t#PARAMETER TIMER=NUMBER:12\n\n";
    }
    text += "#END OF SPAWN POINT DATA\n\n#AI ZONE GATE DATA = 0\n\n#END OF AI ZONE GATE DATA\n\n"
            "#AI ZONE REMOTE DATA = 0\n\n#END OF AI ZONE REMOTE DATA\n\n";
    snprintf(line, sizeof line, "#AI NODE DATA = %d\n\n", MANY_AI_NODES);
    text += line;
    for (int k = 0; k < MANY_AI_NODES; k++) {
        // Each node connects to the next two, wrapping at the end so that every target exists:
        // node 19999 connects to 0 and 1.
        snprintf(line, sizeof line,
                 "\t#WAYPOINT NUMBER = %d\n\t\t#UNIQUE IDENTIFIER NUMBER = %d\n\t\t#X POS = %d\n\t\t#Y POS = %d\n"
                 "\t\t#ID TYPE: PATROL\n\t\t#LOCATION TYPE: CORRIDOR\n\t\t#CONNECTIONS = 2\n"
                 "\t\t\t#CONNECTION (0) = %d(5)\n\t\t\t#CONNECTION (1) = %d(7)\n\n",
                 k, k, k * 8, k * 2, (k + 1) % MANY_AI_NODES, (k + 2) % MANY_AI_NODES);
        text += line;
    }
    text += "#END OF AI NODE DATA\n\n#END OF FILE\n";
    return text;
}

void BM_LoadTilemapTextOfManyRecords(benchmark::State &state)
{
    prepare_big_map();
    // The library may call this function several times while choosing an iteration count, so the
    // file is written only once.
    static bool written = false;
    if (!written) {
        std::string text = make_many_records_text();
        FILE *file = fopen("proj/tilemaps/MANY.txt", "wb");
        if (!file || fwrite(text.data(), 1, text.size(), file) != text.size() || fclose(file) != 0) abort();
        written = true;
    }
    for (auto _ : state) {
        int t = create_tilemap(false);
        load_tilemap_text("MANY.txt", t);
        // A load that drops zones or nodes stops the run instead of reporting a misleadingly short
        // time.
        if (tilemaps[t].zone_count != MANY_ZONES || tilemaps[t].ai_node_count != MANY_AI_NODES) abort();
        benchmark::DoNotOptimize(tilemaps[t].spawn_points[MANY_SPAWN_POINTS - 1].parameters[1].value_name[0]);
        state.PauseTiming();
        destroy_all_tilemaps();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_LoadTilemapTextOfManyRecords)->Unit(benchmark::kMillisecond);

void BM_LoadTilemapText(benchmark::State &state)
{
    prepare_big_map();
    for (auto _ : state) {
        int t = create_tilemap(false);
        load_tilemap_text("BIG.txt", t);
        // Reading a loaded cell keeps the result in use; with rows of 512, index 12345 is column
        // 57 of row 24 in the first layer.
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
        // The packed file was saved while the big map was the only one created, so it is read back
        // at index 0.
        benchmark::DoNotOptimize(tilemaps[0].tiles[12345]);
        state.PauseTiming();
        destroy_all_tilemaps();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_LoadTilemapsDat)->Unit(benchmark::kMillisecond);

}  // namespace

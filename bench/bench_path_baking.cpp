// The cost of a bake, which the path editor runs after every change, and of
// finding a position by distance, for paths of growing size: both should
// grow linearly with the points.
#include <benchmark/benchmark.h>

#include "world/path_baking.h"
#include "world/paths.h"

// A zigzag of the type with this many nodes of 4 segments each.
static int make_zigzag(int type, int nodes)
{
    free_all_paths();
    int path = add_path(true);
    set_path_type(path, type);
    set_path_looped(path, 1);
    for (int i = 0; i < nodes; i++) add_path_node(path, i * 16, (i % 2) * 40);
    return path;
}

static void BM_BakePath(benchmark::State &state)
{
    int path = make_zigzag((int)state.range(0), (int)state.range(1));
    for (auto _ : state) benchmark::DoNotOptimize(bake_path(path));
    state.SetItemsProcessed(state.iterations() * paths[path].point_count);
    free_all_paths();
}
BENCHMARK(BM_BakePath)->ArgsProduct({{LINEAR, CATMULL, BEZIER}, {16, 256, 4096}});

static void BM_PointAtDistance(benchmark::State &state)
{
    int path = make_zigzag(CATMULL, (int)state.range(0));
    int length = bake_path(path);
    int distance = 0;
    float x, y;
    int segment;
    for (auto _ : state) {
        get_path_point_at(path, distance, &x, &y, 1, 1, &segment);
        benchmark::DoNotOptimize(x);
        distance += 37;
        if (distance > length * 3) distance = 0;
    }
    free_all_paths();
}
BENCHMARK(BM_PointAtDistance)->Arg(16)->Arg(256)->Arg(4096);

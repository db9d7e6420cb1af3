// Control queries of every player and control in one step, as scripts ask
// them: answered live while a demo records, and from the frames while one
// plays.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>

#include "core/demos.h"
#include "core/input.h"
#include "core/player_controls.h"

// Times one input step followed by three queries for each player and control. Both benchmarks bind
// the controls, reset the demo slots and then share query_every_control, so they differ only in
// the demo state set up before it. They read their keys from bench_devices through the input feed,
// and detach it with a null feed when done.
static RawInput bench_devices;

static void bind_every_control()
{
    clear_player_controls();
    // Key codes run from 1 to 100 and then wrap, so the 101st binding shares key 1 with the first.
    for (int p = 0; p < PLAYER_COUNT; p++)
        for (int c = 0; c < CONTROL_COUNT; c++) assign_player_control_key(p, c, 1 + (p * CONTROL_COUNT + c) % 100);
}

static void query_every_control(benchmark::State &state)
{
    int hits = 0;
    int n = 0;
    for (auto _ : state) {
        // The feed is written before update_input, so the queries after it see this step's keys.
        bench_devices.key_down[1 + n % 100] = (n & 1);
        update_input();
        for (int p = 0; p < PLAYER_COUNT; p++)
            for (int c = 0; c < CONTROL_COUNT; c++)
                hits += is_control_pressed(p, c) + is_control_held(p, c) + is_control_repeating(p, c, 10, 5);
        benchmark::DoNotOptimize(hits);
        n++;
    }
    state.SetItemsProcessed(state.iterations() * PLAYER_COUNT * CONTROL_COUNT * 3);
}

static void BM_ControlQueriesWhileRecording(benchmark::State &state)
{
    memset(&bench_devices, 0, sizeof bench_devices);
    set_input_feed(&bench_devices);
    bind_every_control();
    reset_demo_slots();
    for (int p = 0; p < PLAYER_COUNT; p++) request_demo_recording(p);
    query_every_control(state);
    reset_demo_slots();
    set_input_feed(nullptr);
}
BENCHMARK(BM_ControlQueriesWhileRecording);

static void BM_ControlQueriesWhilePlaying(benchmark::State &state)
{
    memset(&bench_devices, 0, sizeof bench_devices);
    set_input_feed(&bench_devices);
    bind_every_control();
    reset_demo_slots();
    // Long enough that the frames never run out while measuring.
    for (DemoSlot &slot : demo_slots) {
        slot.capacity = slot.frame_count = 1 << 20;
        // calloc zeroes the 1,048,576 frames of each slot, so playback has defined bytes to read.
        slot.frames = (unsigned char *)(calloc((size_t)slot.capacity, DEMO_FRAME_SIZE));
    }
    for (int p = 0; p < PLAYER_COUNT; p++) request_demo_playback(p);
    query_every_control(state);
    reset_demo_slots();
    set_input_feed(nullptr);
}
BENCHMARK(BM_ControlQueriesWhilePlaying);

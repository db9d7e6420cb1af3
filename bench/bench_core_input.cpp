// The once-per-step input poll and the queries scripts and editors make
// freely, and the comma-separated writer and reader of the number planes.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>

#include "core/input.h"
#include "core/text_helpers.h"

static RawInput bench_devices;

static void BM_UpdateInputWithTwoJoysticks(benchmark::State &state)
{
    memset(&bench_devices, 0, sizeof bench_devices);
    bench_devices.joystick_count = 2;
    for (int port = 0; port < 2; port++) {
        bench_devices.button_count[port] = 12;
        bench_devices.stick_count[port] = 2;
        bench_devices.axis_count[port][0] = bench_devices.axis_count[port][1] = 2;
    }
    set_input_feed(&bench_devices);
    int n = 0;
    for (auto _ : state) {
        // Codes 1 to 100 are written in turn, one a step: n = 0 writes 0 to code 1, n = 1 writes 1
        // to code 2.
        bench_devices.key_down[1 + n % 100] = (n & 1);
        // The axis climbs by 7 a step within -128 to 127: n = 36 gives 124, and n = 37 wraps to
        // -125.
        bench_devices.axis_position[0][0][0] = (n * 7) % 256 - 128;
        update_input();
        n++;
    }
    set_input_feed(nullptr);
}
BENCHMARK(BM_UpdateInputWithTwoJoysticks);

static void BM_KeyQueries(benchmark::State &state)
{
    int hits = 0;
    for (auto _ : state) {
        for (int code = 0; code < KEY_CODE_COUNT; code++)
            hits += is_key_repeating(code, 10, 5) + is_key_pressed(code) + is_key_held(code);
        benchmark::DoNotOptimize(hits);
    }
    state.SetItemsProcessed(state.iterations() * KEY_CODE_COUNT * 3);
}
BENCHMARK(BM_KeyQueries);

// A 256 by 256 plane written and read back.
static void BM_CsvPlaneRoundTrip(benchmark::State &state)
{
    const int count = 256 * 256;
    for (auto _ : state) {
        FILE *file = tmpfile();
        reset_csv_writer();
        // The values run from 0 to 4095, one to four digits long; the flag is true for the last
        // number of each row, first at i = 255.
        for (int i = 0; i < count; i++) write_csv_int(file, i % 4096, (i % 256) == 255);
        // A stream just written must be repositioned before it is read, and reading has to start
        // at the first number.
        rewind(file);
        reset_csv_reader();
        long sum = 0;
        for (int i = 0; i < count; i++) sum += read_csv_int(file);
        benchmark::DoNotOptimize(sum);
        fclose(file);
    }
    // A number written and read back counts as one item, not two.
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_CsvPlaneRoundTrip);

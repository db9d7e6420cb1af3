// What every fuzz target shares: a working folder of its own holding a copy
// of the prepared sample game (its sources and what the compiler and the
// packing made of them), the input written to a file there, and messages
// recorded rather than shown.
//
// A target is a few lines:
//
//     #include "fuzz/fuzz_support.h"
//     // fuzz-seed: zentha/config.txt
//     FUZZ_TARGET { fuzz_write_input("zentha/config.txt", data, size); load_config(); }
//
// The "fuzz-seed:" lines name the sample game's files (globs below the
// working folder) that start the target's corpus; see fuzz/README.md.
#pragma once
#include <cstddef>
#include <cstdint>

// The working folder is made, and project_name set to "zentha", before the
// first input. Each input runs inside the folder and has its messages
// cleared after it; the fuzzer's own paths stay relative to where it started.
#define FUZZ_TARGET                                                                                                    \
    static void fuzz_one_input(const uint8_t *data, size_t size);                                                      \
    extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)                                            \
    {                                                                                                                  \
        fuzz_watch_input(data, size);                                                                                  \
        fuzz_begin_input();                                                                                            \
        fuzz_one_input(data, size);                                                                                    \
        fuzz_end_input();                                                                                              \
        fuzz_unwatch_input();                                                                                          \
        return 0;                                                                                                      \
    }                                                                                                                  \
    static void fuzz_one_input(const uint8_t *data, size_t size)

// What a target must have done once before its first input (start-up's
// work that the reader relies on), run inside the working folder:
//     FUZZ_SET_UP { load_parameter_lists(); }
#define FUZZ_SET_UP extern "C" void fuzz_set_up()
extern "C" void fuzz_set_up() __attribute__((weak));

void fuzz_begin_input();
void fuzz_end_input();

// The input watchdog (fuzz/input_watchdog.cpp): started with the fuzzer's
// flags before the first input, it ends a run whose input has far outlived
// the fuzzer's -timeout without the fuzzer's report, writing the input out
// beside the fuzzer's artifacts ("timeout-unreported-<pid>").
void start_input_watchdog(int argc, char **argv);
void fuzz_watch_input(const uint8_t *data, size_t size);
void fuzz_unwatch_input();

// Writes bytes to the file at relative (below the working folder), replacing
// it; the bytes go in as they are, NULs and all.
void fuzz_write_file(const char *relative, const uint8_t *data, size_t size);
// The same for the whole input.
inline void fuzz_write_input(const char *relative, const uint8_t *data, size_t size)
{
    fuzz_write_file(relative, data, size);
}
void fuzz_remove_file(const char *relative);

// For a target reading two files: the input's first line (its line end
// included) goes to first_relative, the rest to rest_relative. Seeds of such
// a target join the two files ("fuzz-seed-joined:").
void fuzz_write_split_input(const char *first_relative, const char *rest_relative, const uint8_t *data, size_t size);

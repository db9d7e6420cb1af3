#!/bin/sh
# Configures and builds into build-asan/ with clang, every library and test
# under AddressSanitizer and UndefinedBehaviorSanitizer, and the fuzz targets.
# The whole programs are set on by name: a folder configured before kept
# them off, and its sanitized pass would leave their tests out.
set -e
cd "$(dirname "$0")/.."
# Line tables are all a sanitizer report needs for its file and line
# numbers; full debug information would take a sixth of the build.
cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
    "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O2 -gline-tables-only -DNDEBUG" \
    -DARCADE_BUILD_FUZZ=ON -DARCADE_BUILD_BENCH=OFF -DARCADE_TEST_TIMEOUT=2700 \
    -DARCADE_TEST_WHOLE_PROGRAMS=ON "$@" >/dev/null
cmake --build build-asan -j"$(nproc)"

#!/bin/sh
# Installs, builds and runs every test (under a virtual X server when there
# is no display), compiles the run command's optimised build into
# build-release/ (nothing runs there), then builds everything again with
# clang under AddressSanitizer and UndefinedBehaviorSanitizer into
# build-asan/ and runs
# the whole suite there once more, then every fuzz target for a short while
# (ARCADE_FUZZ_SECONDS each, 10 by default; ARCADE_FUZZ_TIMEOUT, 60 s by
# default, the limit of one input). Any failure, and any sanitizer
# report (of a test, of a program a test starts or of a fuzz target), fails
# the run. ARCADE_SANITIZER_PASS=0 leaves the sanitizer pass out, for a quick
# run by hand. ARCADE_WERROR=ON (as CI has it) makes every compiler warning
# an error in every build; a build by hand keeps them warnings.
set -e
cd "$(dirname "$0")/.."
werror="-DARCADE_WERROR=${ARCADE_WERROR:-OFF}"
sh tools/install_packages.sh
sh tools/build.sh "$werror"
export ARCADE_MESSAGES=record

# Every sanitizer report is also written to a file of its own, so that a
# report of a program whose failure a test expects still fails the run.
reports="$(pwd)/build-asan/sanitizer_reports"
rm -rf "$reports"
mkdir -p "$reports"
export ASAN_OPTIONS="detect_leaks=1:strict_string_checks=1:log_path=$reports/asan"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1:log_path=$reports/ubsan"
export LSAN_OPTIONS="suppressions=$(pwd)/tools/lsan_suppressions.txt:print_suppressions=0"

# The shared X server must not reset when its last client leaves: between
# two tests it often has none, and a test connecting during the reset is
# refused ("DISPLAY cannot be opened").
run_ctest() {
    folder=$1
    shift
    if [ -z "$DISPLAY" ]; then
        (cd "$folder" && xvfb-run -a -s "-screen 0 1024x768x24 -noreset" ctest -j"$(nproc)" --output-on-failure "$@")
    else
        (cd "$folder" && ctest -j"$(nproc)" --output-on-failure "$@")
    fi
}
status=0
run_ctest build || status=1
# The run command's optimised build (tools/run_game.sh) warns where the test
# build does not: the engine and the programs are compiled in it too, with
# the same warnings setting, and nothing runs there.
cmake -S . -B build-release -DCMAKE_BUILD_TYPE=Release -DARCADE_BUILD_TESTS=OFF \
      -DARCADE_BUILD_BENCH=OFF "$werror" >/dev/null
cmake --build build-release -j"$(nproc)" --target arcade arcade_prepare || status=1
if [ "$ARCADE_SANITIZER_PASS" = 0 ]; then exit $status; fi
# A build folder configured before keeps its cached per-input limit: the
# test command sets it each time (60 s, fuzz/README.md says why).
sh tools/build_sanitized.sh "$werror" ${ARCADE_FUZZ_SECONDS:+-DARCADE_FUZZ_SECONDS=$ARCADE_FUZZ_SECONDS} \
    "-DARCADE_FUZZ_TIMEOUT=${ARCADE_FUZZ_TIMEOUT:-60}"
run_ctest build-asan -LE fuzz || status=1
run_ctest build-asan -L fuzz || status=1
if [ -n "$(ls "$reports")" ]; then
    echo "Sanitizer reports:" >&2
    for report in "$reports"/*; do
        echo "== $report" >&2
        cat "$report" >&2
    done
    status=1
fi
exit $status

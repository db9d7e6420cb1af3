#!/bin/sh
# Installs, builds and runs the tests (under a virtual X server when there
# is no display), compiles the run command's optimised build into
# build-release/ (nothing runs there), then builds everything again with
# clang under AddressSanitizer and UndefinedBehaviorSanitizer into
# build-asan/ and runs every test there again (a test program whole where
# the plain pass ran it test by test, and the other way round), then every
# fuzz target for a short while
# (ARCADE_FUZZ_SECONDS each, 10 by default; ARCADE_FUZZ_TIMEOUT, 60 s by
# default, the limit of one input). Any failure, and any sanitizer
# report (of a test, of a program a test starts or of a fuzz target), fails
# the run. ARCADE_SANITIZER_PASS=0 leaves the sanitizer pass out, for a quick
# run by hand, whose plain pass then runs every test both ways.
# ARCADE_WERROR=ON (as CI has it) makes every compiler warning
# an error in every build; a build by hand keeps them warnings.
set -e
cd "$(dirname "$0")/.."
werror="-DARCADE_WERROR=${ARCADE_WERROR:-OFF}"
# Each phase's wall-clock time, said at the end: where a run's time goes.
times=""
phase_start=$(date +%s)
phase_done() {
    now=$(date +%s)
    times="$times, $1 $((now - phase_start)) s"
    phase_start=$now
}
sh tools/install_packages.sh
phase_done packages
sh tools/build.sh "$werror"
phase_done build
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
# What failed, said again at the very end, where a reader of a long log
# (or of its tail only) looks first.
summary=""
failed_in() {
    list="$1/Testing/Temporary/LastTestsFailed.log"
    summary="$summary
$2 failed:$( [ -s "$list" ] && sed 's/^[0-9]*:/ /' "$list" | tr '\n' ' ')"
}
# The run command's optimised build (tools/run_game.sh) warns where the test
# build does not: the engine and the programs are compiled in it too, with
# the same warnings setting, and nothing runs there. It compiles beside the
# plain pass, which mostly waits on the frames of the programs it starts;
# nice keeps the tests first.
cmake -S . -B build-release -DCMAKE_BUILD_TYPE=Release -DARCADE_BUILD_TESTS=OFF \
      -DARCADE_BUILD_BENCH=OFF "$werror" >/dev/null
nice -n 10 cmake --build build-release -j"$(nproc)" --target arcade arcade_prepare \
    >build-release/compile.log 2>&1 &
release=$!
# Between the plain pass and the sanitized pass below every test runs after
# the others of its program and alone, and each test runs twice instead of
# three times: the plain pass runs what is not marked sanitized_pass (the
# long whole-run programs whole, every other program test by test, and the
# checks that are no test program's), the sanitized pass the rest.
plain_cases="-LE sanitized_pass"
if [ "$ARCADE_SANITIZER_PASS" = 0 ]; then plain_cases=""; fi
# shellcheck disable=SC2086
run_ctest build $plain_cases || { status=1; failed_in build "the test pass"; }
phase_done "plain pass"
# The optimised build started before the plain pass.
wait "$release" || {
    status=1
    cat build-release/compile.log
    summary="$summary
the optimised build of the run command failed (its output is above)"
}
phase_done "rest of the optimised build"
# Ends the run with its summary, if anything failed.
finish() {
    echo "run_tests: times: ${times#, }"
    if [ -n "$summary" ]; then echo "run_tests:$summary"; fi
    exit $status
}
if [ "$ARCADE_SANITIZER_PASS" = 0 ]; then finish; fi
# A build folder configured before keeps its cached per-input limit: the
# test command sets it each time (60 s, fuzz/README.md says why).
sh tools/build_sanitized.sh "$werror" ${ARCADE_FUZZ_SECONDS:+-DARCADE_FUZZ_SECONDS=$ARCADE_FUZZ_SECONDS} \
    "-DARCADE_FUZZ_TIMEOUT=${ARCADE_FUZZ_TIMEOUT:-60}"
phase_done "sanitized build"
run_ctest build-asan -L sanitized_pass || { status=1; failed_in build-asan "the sanitized pass"; }
phase_done "sanitized pass"
run_ctest build-asan -L fuzz || { status=1; failed_in build-asan "the fuzz runs"; }
phase_done "fuzz runs"
if [ -n "$(ls "$reports")" ]; then
    echo "Sanitizer reports:" >&2
    for report in "$reports"/*; do
        echo "== $report" >&2
        cat "$report" >&2
    done
    status=1
    summary="$summary
sanitizer reports: $(ls "$reports" | tr '\n' ' ')"
fi
finish

#!/bin/sh
# Runs the plain suite of build/ (built beforehand, as tools/run_tests.sh
# does) three times in a row with a busy process on every core beside it,
# then once restricted to two cores (taskset -c 0,1, with the busy
# processes on those two), then the heavy round: the whole suite, that of
# build/ and, when tools/run_tests.sh or tools/build_sanitized.sh built it,
# that of build-asan/ (sanitized tests and fuzz targets, any sanitizer
# report counting as a failure), with three busy processes on every core.
# It lists every test that failed in any round. A test that passes only on
# a quiet machine fails here. Exit status 1 when any test failed in any
# round. Not part of .ci/run: it loads the machine heavily for a long while.
#
#   sh tools/stress_tests.sh [extra ctest arguments, such as -R Whole]
#
# ctest's log of each round is kept in build/stress/. ARCADE_STRESS_ROUNDS
# picks the rounds ("all all all two heavy" by default; "heavy" alone runs
# only the heavy round). ARCADE_STRESS_JOBS sets ctest's parallelism in the
# rounds on every core (the number of cores, as in tools/run_tests.sh, by
# default).
set -u
cd "$(dirname "$0")/.." || exit 2
if [ ! -f build/CTestTestfile.cmake ]; then
    echo "stress_tests: no build/ with tests; build first (tools/build.sh)" >&2
    exit 2
fi
export ARCADE_MESSAGES=record
cores=$(nproc)
jobs=${ARCADE_STRESS_JOBS:-$cores}
results="$(pwd)/build/stress"
rm -rf "$results"
mkdir -p "$results"
. tools/busy_cores.sh
trap 'stop_busy' EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

# Runs ctest in folder $3 with $2 tests at a time (under a virtual X
# server when there is no display), through the command that follows (env,
# or a taskset); the names of the tests that failed are added to file $1.
# CTEST_ARGS holds ctest arguments of the round's own.
run_round() {
    list=$1
    parallel=$2
    folder=$3
    shift 3
    log="$list.$(basename "$folder")$(echo "${CTEST_ARGS:-}" | tr -d " -" | sed "s/^./.&/").log"
    # $extra and $CTEST_ARGS are split into ctest's arguments on purpose.
    # shellcheck disable=SC2086
    if [ -z "${DISPLAY:-}" ]; then
        (cd "$folder" && "$@" xvfb-run -a -s "-screen 0 1024x768x24 -noreset" ctest -j"$parallel" \
            --output-on-failure --output-log "$log" ${CTEST_ARGS:-} $extra) >/dev/null 2>&1
    else
        (cd "$folder" && "$@" ctest -j"$parallel" --output-on-failure --output-log "$log" ${CTEST_ARGS:-} $extra) \
            >/dev/null 2>&1
    fi
    status=$?
    # ctest's closing list: "  12 - Suite.Name (Failed)" and the like.
    sed -n '/^The following tests FAILED:/,$p' "$log" | sed -n 's/^[[:space:]]*[0-9][0-9]* - \(.*\)$/\1/p' |
        sed "s|^|$(basename "$folder"): |" >>"$list"
    if [ "$status" -ne 0 ] && ! grep -q "^$(basename "$folder"): " "$list"; then
        echo "$(basename "$folder"): (ctest itself failed, status $status; see its log below)" >>"$list"
        tail -20 "$log" >>"$list"
    fi
}

# The sanitized suite of build-asan/ as tools/run_tests.sh runs it: its
# tests, then its fuzz targets; a sanitizer report of any program fails the
# round like a failed test.
run_sanitized_round() {
    # run_round sets list and parallel too: the round's own are kept apart.
    sanitized_list=$1
    sanitized_parallel=$2
    reports="$(pwd)/build-asan/stress_reports"
    rm -rf "$reports"
    mkdir -p "$reports"
    set -- env "ASAN_OPTIONS=detect_leaks=1:strict_string_checks=1:log_path=$reports/asan" \
        "UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1:log_path=$reports/ubsan" \
        "LSAN_OPTIONS=suppressions=$(pwd)/tools/lsan_suppressions.txt:print_suppressions=0"
    CTEST_ARGS="-L sanitized_pass"
    run_round "$sanitized_list" "$sanitized_parallel" build-asan "$@"
    CTEST_ARGS="-L fuzz"
    run_round "$sanitized_list" "$sanitized_parallel" build-asan "$@"
    CTEST_ARGS=""
    for report in "$reports"/*; do
        [ -e "$report" ] && echo "build-asan: sanitizer report $report" >>"$sanitized_list"
    done
}

extra="$*"
any_failed=0
round=0
for setting in ${ARCADE_STRESS_ROUNDS:-all all all two heavy}; do
    round=$((round + 1))
    started=$(date +%s)
    : >"$results/round$round"
    if [ "$setting" = all ]; then
        what="round $round: all $cores cores, a busy process on each"
        start_busy "$cores"
        run_round "$results/round$round" "$jobs" build env
    elif [ "$setting" = two ]; then
        what="round $round: two cores (taskset -c 0,1), a busy process on each"
        start_busy 2
        run_round "$results/round$round" 2 build taskset -c 0,1
    elif [ "$setting" = heavy ]; then
        what="round $round (heavy): the whole suite on all $cores cores, three busy processes on each"
        start_busy "$cores" 3
        run_round "$results/round$round" "$jobs" build env
        if [ -f build-asan/CTestTestfile.cmake ]; then
            run_sanitized_round "$results/round$round" "$jobs"
        else
            what="$what (no build-asan/: its sanitized suite was left out)"
        fi
    else
        echo "stress_tests: unknown round '$setting' in ARCADE_STRESS_ROUNDS" >&2
        exit 2
    fi
    stop_busy
    what="$what ($(($(date +%s) - started)) s)"
    if [ -s "$results/round$round" ]; then
        any_failed=1
        echo "$what: FAILED"
        sed 's/^/    /' "$results/round$round"
    else
        echo "$what: every test passed"
    fi
done
if [ "$any_failed" -ne 0 ]; then
    echo "stress_tests: tests failed under load (above)"
    exit 1
fi
echo "stress_tests: every test passed in every round"
exit 0

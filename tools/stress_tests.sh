#!/bin/sh
# Runs the plain suite of build/ (built beforehand, as tools/run_tests.sh
# does) three times in a row with a busy process on every core beside it,
# then once restricted to two cores (taskset -c 0,1, with the busy
# processes on those two), and lists every test that failed in any round.
# A test that passes only on a quiet machine fails here. Exit status 1 when
# any test failed in any round. Not part of .ci/run: it loads the machine
# heavily for a long while.
#
#   sh tools/stress_tests.sh [extra ctest arguments, such as -R Whole]
#
# ctest's log of each round is kept in build/stress/. ARCADE_STRESS_JOBS
# sets ctest's parallelism in the rounds on every core (the number of
# cores, as in tools/run_tests.sh, by default).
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

# Runs ctest in build/ with $2 tests at a time (under a virtual X server
# when there is no display), through the command that follows (env, or a
# taskset); the names of the tests that failed in file $1.
run_round() {
    list=$1
    parallel=$2
    shift 2
    log="$list.log"
    # $extra is split into ctest's arguments on purpose.
    # shellcheck disable=SC2086
    if [ -z "${DISPLAY:-}" ]; then
        (cd build && "$@" xvfb-run -a -s "-screen 0 1024x768x24 -noreset" ctest -j"$parallel" --output-on-failure \
            --output-log "$log" $extra) >/dev/null 2>&1
    else
        (cd build && "$@" ctest -j"$parallel" --output-on-failure --output-log "$log" $extra) >/dev/null 2>&1
    fi
    status=$?
    # ctest's closing list: "  12 - Suite.Name (Failed)" and the like.
    sed -n '/^The following tests FAILED:/,$p' "$log" | sed -n 's/^[[:space:]]*[0-9][0-9]* - \(.*\)$/\1/p' >"$list"
    if [ "$status" -ne 0 ] && [ ! -s "$list" ]; then
        echo "(ctest itself failed, status $status; see its log below)" >"$list"
        tail -20 "$log" >>"$list"
    fi
}

extra="$*"
any_failed=0
round=0
for setting in all all all two; do
    round=$((round + 1))
    started=$(date +%s)
    if [ "$setting" = all ]; then
        what="round $round: all $cores cores, a busy process on each"
        start_busy "$cores"
        run_round "$results/round$round" "$jobs" env
    else
        what="round $round: two cores (taskset -c 0,1), a busy process on each"
        start_busy 2
        run_round "$results/round$round" 2 taskset -c 0,1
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

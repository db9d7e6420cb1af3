#!/bin/sh
# Ends the real program every way a run can be ended from outside (SIGINT,
# SIGTERM, SIGHUP, SIGQUIT, the close request, the window destroyed, the
# window killed, the X server killed, and the run's own quit followed by
# signal after signal until it has ended), in the game while playing, while
# loading and while a message box is up, and in the editor with a freshly
# painted map; and destroys or kills a message box before the game window
# exists, while loading, while playing and in the editor, where the run
# must go on: each case 30 times, with a busy process on every core. Per
# case it prints how many runs saved everything (the files compared with
# those of a normal exit, tests/program/test_program_leaving_every_way.cpp)
# or went on after their box, and the slowest end, from the way taken (or
# the quit after the box) to the program's exit. Exit status 1 when any run
# failed. Not part of .ci/run: it loads the machine heavily for a long
# while.
#
#   sh tools/leaving_stress.sh [runs per case]
#
# Cases run side by side, each on X servers of its own (ARCADE_STRESS_JOBS
# at a time, the number of cores by default); their logs are kept in
# build/leaving_stress/ (ARCADE_STRESS_BUILD=<folder>: the program_tests of
# that build folder, and its leaving_stress/).
set -u
cd "$(dirname "$0")/.." || exit 2
# ARCADE_STRESS_BUILD names another build folder than build/.
build="${ARCADE_STRESS_BUILD:-build}"
tests="$build/program_tests"
if [ ! -x "$tests" ]; then
    echo "leaving_stress: no $tests; build first (tools/build.sh)" >&2
    exit 2
fi
runs=${1:-30}
cores=$(nproc)
jobs=${ARCADE_STRESS_JOBS:-$cores}
results="$(pwd)/$build/leaving_stress"
rm -rf "$results"
mkdir -p "$results"
figures="$results/figures.txt"
: >"$figures"
. tools/busy_cores.sh
trap 'stop_busy' EXIT
trap 'exit 130' INT
trap 'exit 143' TERM
start_busy "$cores"

# The cases by their full names ("Cases/LeavingEveryWay.Ends.../GameBox_SIGINT",
# "Cases/MessageBoxGone.Closes.../BoxEditor_Killed").
"$tests" --gtest_list_tests --gtest_filter='Cases/LeavingEveryWay.*:Cases/MessageBoxGone.*' |
    awk '/^[^ ]/ { suite = $1 } /^  / { print suite $1 }' | sort >"$results/cases.txt"
started=$(date +%s)
export ARCADE_MESSAGES=record ARCADE_LEAVING_REPEAT="$runs" ARCADE_LEAVING_FIGURES="$figures" tests results
# Each case is a process of its own; its log is named by the case. The
# variables expand in the inner shell, on purpose.
# shellcheck disable=SC2016
xargs -P "$jobs" -I CASE sh -c '
    log="$results/$(echo "CASE" | sed "s|.*/||").log"
    "$tests" --gtest_filter="CASE" >"$log" 2>&1 || echo "CASE" >>"$results/failed.txt"
' <"$results/cases.txt"
stop_busy
echo "leaving_stress: $runs runs per case, $jobs cases at a time, a busy process on each of $cores cores," \
    "$(($(date +%s) - started)) s"
sort "$figures"
slowest=$(sed -n 's/.*slowest end \([0-9.]*\) s$/\1/p' "$figures" | sort -n | tail -1)
echo "slowest end of all: ${slowest:-?} s"
cases=$(wc -l <"$results/cases.txt")
reported=$(wc -l <"$figures")
if [ -s "$results/failed.txt" ] || [ "$reported" -ne "$cases" ]; then
    echo "leaving_stress: runs failed (logs in $results):"
    sed 's/^/    /' "$results/failed.txt" 2>/dev/null
    exit 1
fi
echo "leaving_stress: every run of every case saved everything or went on after its box"
exit 0

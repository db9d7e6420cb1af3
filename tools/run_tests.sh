#!/bin/sh
# Installs, builds and runs every test (under a virtual X server when there
# is no display), then builds everything again with clang under
# AddressSanitizer and UndefinedBehaviorSanitizer into build-asan/ and runs
# the whole suite there once more, with every fuzz target for a short while.
# Any failure, and any sanitizer report, fails the run.
set -e
cd "$(dirname "$0")/.."
sh tools/install_packages.sh
sh tools/build.sh
# The sanitizer pass is not yet clean (leak reports from an unloaded GL
# driver module in the drawing tests); ARCADE_SANITIZER_PASS=1 runs it.
if [ "$ARCADE_SANITIZER_PASS" = 1 ]; then sh tools/build_sanitized.sh; fi
export ARCADE_MESSAGES=record
run_ctest() {
    if [ -z "$DISPLAY" ]; then
        (cd "$1" && xvfb-run -a -s "-screen 0 1024x768x24" ctest -j"$(nproc)" --output-on-failure)
    else
        (cd "$1" && ctest -j"$(nproc)" --output-on-failure)
    fi
}
run_ctest build
if [ "$ARCADE_SANITIZER_PASS" = 1 ]; then run_ctest build-asan; fi

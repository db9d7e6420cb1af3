#!/bin/sh
# Installs, builds the game and its prepare tool (optimised, without the
# tests and benchmarks), prepares the default project in build-run/game (a
# copy of game/) and starts it there. Without a display it plays a fixed time
# under a virtual X server, saves a screenshot and the log, and says where.
set -e
cd "$(dirname "$0")/.."
sh tools/install_packages.sh
cmake -S . -B build-run -DCMAKE_BUILD_TYPE=Release \
      -DARCADE_BUILD_TESTS=OFF -DARCADE_BUILD_BENCH=OFF >/dev/null
cmake --build build-run -j"$(nproc)" --target arcade arcade_prepare
sh tools/prepare_run.sh build-run build-run/game
cd build-run/game
if [ -n "$DISPLAY" ]; then
    exec ../arcade
fi
seconds="${ARCADE_UNSEEN_SECONDS:-20}"
screenshot="$(cd .. && pwd)/screenshot.png"
rm -f "$screenshot"
# Nobody can see a game under Xvfb: play a while, photograph the screen, end
# the run (by force if it does not end by itself) and report what it left.
xvfb-run -a -s "-screen 0 1024x768x24" sh -c '
    ARCADE_MESSAGES=stderr ../arcade &
    game=$!
    sleep "$1"
    import -window root "$2" || echo "run_game: the screenshot failed" >&2
    kill -TERM "$game" 2>/dev/null || true
    waited=0
    while kill -0 "$game" 2>/dev/null && [ "$waited" -lt 10 ]; do
        sleep 1
        waited=$((waited + 1))
    done
    kill -KILL "$game" 2>/dev/null || true
    wait "$game" 2>/dev/null || true
' run_game "$seconds" "$screenshot"
echo "run_game: no display; played ${seconds} s under Xvfb"
[ -f "$screenshot" ] && echo "run_game: screenshot: $screenshot"
echo "run_game: log: $(pwd)/logfile.txt"
exit 0

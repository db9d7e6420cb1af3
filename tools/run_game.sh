#!/bin/sh
# Installs what running needs, builds the game and its prepare tool
# (optimised, without the tests and benchmarks) into build-run/, prepares
# the default project in game/ and starts the game there. game/ is where a
# user's projects live: what the editor saved there, the hiscores and the
# saves are what this plays, and it never overwrites them. Without a display
# it plays a fixed time under a virtual X server, saves a screenshot and the
# log, and says where.
#   --binaries DIR  use the arcade and arcade_prepare already built in DIR
#                   (nothing is installed or built)
#   --folder DIR    the working folder to play in, in place of game/
set -e
started_in="$(pwd)"
cd "$(dirname "$0")/.."
. tools/run_options.sh
settle_run_options run_game "arcade arcade_prepare" "$@"
# A game whose faulty lines compiled to nothing is not started.
status=0
sh tools/prepare_run.sh "$binaries" "$folder" || status=$?
if [ "$status" -ne 0 ]; then
    echo "run_game: preparing 'zentha' failed; the game was not started" >&2
    exit "$status"
fi
cd "$folder"
if [ -n "$DISPLAY" ]; then
    exec "$binaries/arcade"
fi
seconds="${ARCADE_UNSEEN_SECONDS:-20}"
screenshot="$binaries/screenshot.png"
rm -f "$screenshot"
# Nobody can see a game under Xvfb: play a while, photograph the screen, end
# the run (by force if it does not end by itself) and report what it left.
# The time played counts from the game's first frame, which the game tells
# by writing its count of input polls (one a frame) to a file: a load that
# a busy machine makes slow takes none of it, and the screenshot shows the
# game, not its loading. Only a hang waits out the guards (300 s to the
# first frame, 60 s to end).
polls="$(mktemp)"
xvfb-run -a -s "-screen 0 1024x768x24" sh -c '
    ARCADE_INPUT_FRAME_FILE="$4" ARCADE_MESSAGES=stderr "$3/arcade" &
    game=$!
    waited=0
    while [ ! -s "$4" ] && kill -0 "$game" 2>/dev/null && [ "$waited" -lt 3000 ]; do
        sleep 0.1
        waited=$((waited + 1))
    done
    if [ -s "$4" ]; then
        sleep "$1"
    else
        echo "run_game: the game did not reach its first frame" >&2
    fi
    import -window root "$2" || echo "run_game: the screenshot failed" >&2
    kill -TERM "$game" 2>/dev/null || true
    waited=0
    while kill -0 "$game" 2>/dev/null && [ "$waited" -lt 600 ]; do
        sleep 0.1
        waited=$((waited + 1))
    done
    kill -KILL "$game" 2>/dev/null || true
    wait "$game" 2>/dev/null || true
' run_game "$seconds" "$screenshot" "$binaries" "$polls"
# The count is the record's first field, a little-endian 32-bit number.
frames="$(od -An -tu4 --endian=little -N4 "$polls" | tr -d ' ')"
rm -f "$polls"
echo "run_game: no display; played ${seconds} s (${frames:-0} frames) under Xvfb"
[ -f "$screenshot" ] && echo "run_game: screenshot: $screenshot"
echo "run_game: log: $(pwd)/logfile.txt"
exit 0

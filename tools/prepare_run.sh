#!/bin/sh
# Prepares the default project in a run folder of its own (a copy of game/),
# so that what a run writes never lands among the sources the tests copy.
# Usage: prepare_run.sh <folder holding arcade_prepare> <run folder>
set -e
binaries="$(cd "$1" && pwd)"
run_folder="$2"
sh "$(dirname "$0")/copy_game.sh" "$run_folder"
# A compile or packing that reported an error stops here, with its
# messages, rather than start a game whose faulty lines compiled to nothing.
if ! (cd "$run_folder" && "$binaries/arcade_prepare" zentha); then
    echo "run_game: preparing 'zentha' failed; the game was not started" >&2
    exit 1
fi

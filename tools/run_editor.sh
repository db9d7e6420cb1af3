#!/bin/sh
# Installs what running needs, builds the program with the project and
# build-mode menus (arcade_menus) into build-run/ and starts it in game/,
# the working folder the run command plays: pick a project (A, B, ...) and a
# build mode (1 to 5); a mode that compiles the scripts then offers
# "1 = GAME" or "2 = EDITOR". What the editor saves lands in game/ and the
# next run command plays it. Each project is prepared first, so that mode 5
# has datafiles to load, with a line saying so; a project that does not
# prepare is still offered, after what its prepare said (the modes that
# compile show its messages again).
#   --binaries DIR  use the arcade_menus and arcade_prepare already built in
#                   DIR (nothing is installed or built)
#   --folder DIR    the working folder, in place of game/
set -e
started_in="$(pwd)"
cd "$(dirname "$0")/.."
. tools/run_options.sh
settle_run_options run_editor "arcade_menus arcade_prepare" "$@"
[ -n "$DISPLAY" ] || { echo "run_editor: the menus and the editor need a display (DISPLAY)" >&2; exit 1; }
# An editor's byte order mark is no part of the name, as the menu reads it.
mark="$(printf '\357\273\277')"
for prj in "$folder"/*.[pP][rR][jJ]; do
    [ -f "$prj" ] || continue
    project="$(head -n 1 "$prj" | sed "1s/^$mark//" | tr -d '\r' | sed 's/^[[:space:]]*//; s/[[:space:]]*$//')"
    [ -n "$project" ] || continue
    # A prepare takes seconds: each says what it does before it starts.
    echo "run_editor: preparing '$project' (compiling its scripts, packing its datafiles)"
    # arcade_prepare holds the one check of a project name; a name it
    # refuses is never read or written (the menu refuses it too).
    said="$(sh tools/prepare_run.sh "$binaries" "$folder" "$project" 2>&1 >/dev/null)" && continue
    case "$said" in
        *"is not a project name"*)
            echo "run_editor: '$(basename "$prj")' names '$project', which is not a project name; it was left out" >&2 ;;
        *)
            # The editor shows none of this (only report.txt keeps it): the
            # user reads why here, as the prepare said it.
            [ -z "$said" ] || printf '%s\n' "$said" >&2
            echo "run_editor: '$project' did not prepare; mode 5 may not load it" >&2 ;;
    esac
done
cd "$folder"
echo "run_editor: starting the project menu (arcade_menus) in $(pwd)"
exec "$binaries/arcade_menus"

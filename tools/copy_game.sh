#!/bin/sh
# Copies the sample game's own files (tracked, or new and not ignored) into
# the folder given, never what a run wrote into game/: the tests and the run
# command both start from the sources, whatever ran before.
set -e
source_dir="$(cd "$(dirname "$0")/.." && pwd)"
destination="$1"
[ -n "$destination" ] || { echo "copy_game: no destination folder given" >&2; exit 1; }
mkdir -p "$destination"
if git -C "$source_dir" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    (cd "$source_dir" && git ls-files -z --cached --others --exclude-standard -- game |
        tar --null --ignore-failed-read -T - -cf -) |
        tar -xf - -C "$destination" --strip-components=1
else
    # Outside a clone (an exported tree) nothing tells the sources apart.
    cp -r "$source_dir/game/." "$destination/"
fi

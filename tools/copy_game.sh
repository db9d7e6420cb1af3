#!/bin/sh
# Copies the game's files as last committed into the folder given. game/ is
# also where a user plays and edits (levels painted in the editor, hiscores,
# saves, projects of their own), so the working copy is never what the
# tests start from: whatever anyone changed or played there, the tests see
# the committed files. A change to game/ reaches the tests once committed.
set -e
source_dir="$(cd "$(dirname "$0")/.." && pwd)"
destination="$1"
[ -n "$destination" ] || { echo "copy_game: no destination folder given" >&2; exit 1; }
mkdir -p "$destination"
if git -C "$source_dir" rev-parse --verify -q HEAD:game >/dev/null 2>&1; then
    git -C "$source_dir" archive --format=tar HEAD:game | tar -xf - -C "$destination"
else
    # Outside a clone (an exported tree) nothing tells the sources apart.
    cp -r "$source_dir/game/." "$destination/"
fi
# The state a run keeps is not tracked: the copy starts from the shipped
# defaults, as a prepare puts them in place.
for defaults in "$destination"/*/defaults; do
    [ -d "$defaults" ] || continue
    for shipped in "$defaults"/*; do
        [ -f "$shipped" ] || continue
        [ -e "$defaults/../$(basename "$shipped")" ] || cp "$shipped" "$defaults/.."
    done
done

#!/bin/sh
# Installs, builds, prepares the default project from its sources and starts it.
set -e
cd "$(dirname "$0")/.."
sh tools/install_packages.sh
sh tools/build.sh
if [ -x build/arcade_prepare ]; then
    # A compile or packing that reported an error stops here, with its
    # messages, rather than start a game whose faulty lines compiled to nothing.
    if ! (cd game && ../build/arcade_prepare zentha); then
        echo "run_game: preparing 'zentha' failed; the game was not started" >&2
        exit 1
    fi
fi
cd game
if [ -z "$DISPLAY" ]; then
    exec xvfb-run -a -s "-screen 0 1024x768x24" ../build/arcade
fi
exec ../build/arcade

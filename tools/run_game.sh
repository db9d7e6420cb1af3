#!/bin/sh
# Installs, builds, prepares the default project from its sources and starts it.
set -e
cd "$(dirname "$0")/.."
sh tools/install_packages.sh
sh tools/build.sh
if [ -x build/arcade_prepare ]; then
    (cd game && ../build/arcade_prepare zentha)
fi
cd game
if [ -z "$DISPLAY" ]; then
    exec xvfb-run -a -s "-screen 0 1024x768x24" ../build/arcade
fi
exec ../build/arcade

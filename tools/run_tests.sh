#!/bin/sh
# Installs, builds and runs every test (under a virtual X server when there
# is no display).
set -e
cd "$(dirname "$0")/.."
sh tools/install_packages.sh
sh tools/build.sh
cd build
export ARCADE_MESSAGES=record
if [ -z "$DISPLAY" ]; then
    exec xvfb-run -a -s "-screen 0 1024x768x24" ctest -j"$(nproc)" --output-on-failure
fi
exec ctest -j"$(nproc)" --output-on-failure

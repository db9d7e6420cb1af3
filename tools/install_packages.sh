#!/bin/sh
# Installs everything the build, the game and the tests need on Debian 12.
set -e
PACKAGES="g++ cmake make pkg-config googletest libgtest-dev libbenchmark-dev \
liballegro4-dev liballeggl4-dev libgl1-mesa-dev libglu1-mesa-dev libgl1-mesa-dri \
libvorbis-dev vorbis-tools \
xvfb xauth x11-utils xdotool python3 imagemagick clang libclang-rt-14-dev llvm lld"
missing=""
for p in $PACKAGES; do
    dpkg -s "$p" >/dev/null 2>&1 || missing="$missing $p"
done
if [ -n "$missing" ]; then
    apt-get update -qq
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq $missing
fi

#!/bin/sh
# Installs what the build and the game need on Debian 12 ("run": the run
# command and the editor command), or that and what the tests, the
# benchmarks and the sanitizer pass need as well ("all", the default; the
# test command).
set -e
RUN_PACKAGES="g++ cmake make pkg-config \
liballegro4-dev liballeggl4-dev libgl1-mesa-dev libglu1-mesa-dev libgl1-mesa-dri \
libvorbis-dev x11-utils xvfb xauth imagemagick"
TEST_PACKAGES="googletest libgtest-dev libbenchmark-dev vorbis-tools xdotool python3 \
clang libclang-rt-14-dev llvm lld clang-format"
case "${1:-all}" in
    run) PACKAGES="$RUN_PACKAGES" ;;
    all) PACKAGES="$RUN_PACKAGES $TEST_PACKAGES" ;;
    *) echo "install_packages: say 'run' or 'all'" >&2; exit 2 ;;
esac
missing=""
for p in $PACKAGES; do
    dpkg -s "$p" >/dev/null 2>&1 || missing="$missing $p"
done
if [ -n "$missing" ]; then
    apt-get update -qq
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq $missing
fi

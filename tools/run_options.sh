# Sourced by run_game.sh and run_editor.sh (from the repository's top
# folder, with started_in the folder the command was started in):
# settle_run_options <command name> "<targets>" [options...] reads their
# options and sets binaries (an absolute path) and folder. Unless
# --binaries names programs already built, it installs what running needs
# and builds the targets, optimised, into build-run/.
#   --binaries DIR  use the programs already built in DIR
#   --folder DIR    the working folder, in place of game/
# A path given on the command line, as seen from where the command started.
from_start() {
    case "$1" in
        /*) echo "$1" ;;
        *) echo "${started_in:-.}/$1" ;;
    esac
}

settle_run_options() {
    command_name="$1"
    targets="$2"
    shift 2
    binaries=""
    folder="game"
    while [ $# -gt 0 ]; do
        case "$1" in
            --binaries) binaries="$(from_start "$2")"; shift 2 ;;
            --folder) folder="$(from_start "$2")"; shift 2 ;;
            *) echo "$command_name: unknown option '$1'" >&2; exit 2 ;;
        esac
    done
    if [ -z "$binaries" ]; then
        sh tools/install_packages.sh run
        cmake -S . -B build-run -DCMAKE_BUILD_TYPE=Release \
              -DARCADE_BUILD_TESTS=OFF -DARCADE_BUILD_BENCH=OFF >/dev/null
        cmake --build build-run -j"$(nproc)" --target $targets
        binaries="build-run"
    fi
    binaries="$(cd "$binaries" && pwd)"
}

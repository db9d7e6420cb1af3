# shellcheck shell=sh
# Busy processes for the stress scripts (sourced, not run): start_busy N [K]
# puts K busy loops (1 when not given) on each of the cores numbered from 0
# to below N, and
# stop_busy ends them (only them) again.
busy=""

stop_busy() {
    for pid in $busy; do kill "$pid" 2>/dev/null; done
    for pid in $busy; do wait "$pid" 2>/dev/null; done
    busy=""
}

start_busy() {
    core=0
    while [ "$core" -lt "$1" ]; do
        loop=0
        while [ "$loop" -lt "${2:-1}" ]; do
            taskset -c "$core" sh -c 'while :; do :; done' &
            busy="$busy $!"
            loop=$((loop + 1))
        done
        core=$((core + 1))
    done
}

# shellcheck shell=sh
# Busy processes for the stress scripts (sourced, not run): start_busy N [K]
# puts K busy loops (1 when not given) on each of the first N cores this
# shell may run on (all of them unless it was started under taskset: the
# loops must never load cores kept for other work), and
# stop_busy ends them (only them) again.
busy=""

stop_busy() {
    for pid in $busy; do kill "$pid" 2>/dev/null; done
    for pid in $busy; do wait "$pid" 2>/dev/null; done
    busy=""
}

# The numbers of the cores this shell may run on, one a line.
allowed_cores() {
    sed -n 's/^Cpus_allowed_list:[[:space:]]*//p' /proc/self/status | tr ',' '\n' |
        while IFS=- read -r first last; do seq "$first" "${last:-$first}"; done
}

start_busy() {
    for core in $(allowed_cores | head -n "$1"); do
        loop=0
        while [ "$loop" -lt "${2:-1}" ]; do
            taskset -c "$core" sh -c 'while :; do :; done' &
            busy="$busy $!"
            loop=$((loop + 1))
        done
    done
}

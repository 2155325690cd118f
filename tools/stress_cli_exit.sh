#!/bin/bash
# Counts the runs of ortandesk-cli on eight ports that print every result and
# then never exit. Each run writes and verifies eight simulated T58 at once
# with the registry on (a temporary SQLite file), so that the ports' threads
# reach the registry together; a run still going HANG_AFTER seconds after it
# printed its summary is counted as hung and killed. A run that fails
# otherwise is counted apart and its output kept.
#
#   tools/stress_cli_exit.sh [RUNS [CLI]]     defaults: 300, build/src/ortandesk-cli
#   PORTS=8 HANG_AFTER=10 BUILD=build         further settings
#
# Prints one character a run (. ended, H hung, F failed) and the figures.
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-300}
cli=${2:-${BUILD:-build}/src/ortandesk-cli}
sim=${BUILD:-build}/tools/ortandesk-sim
ports_wanted=${PORTS:-8}
hang_after=${HANG_AFTER:-10}

work=$(mktemp -d)
simulator=
cleanup() {
    [ -n "$simulator" ] && kill "$simulator" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

models=()
for ((i = 0; i < ports_wanted; ++i)); do models+=(t58); done
# Every device restarts once a second while the program does not talk to it,
# all on the same tick: the ports finish close together.
"$sim" --restart-every 1 --ports-file "$work/ports" "${models[@]}" </dev/null >"$work/sim.log" 2>&1 &
simulator=$!
while [ ! -s "$work/ports" ]; do sleep 0.1; done
arguments=(write)
IFS=: read -ra entries <"$work/ports"
for entry in "${entries[@]}"; do arguments+=(--port "${entry%%=*}"); done

# The program's own data (spool) and registry stay in the temporary folder.
export XDG_DATA_HOME="$work/data"
# The pauses shortened as the tests shorten them: the race is at the end.
export ORTANDESK_TEST_TIME_SCALE=${TIME_SCALE:-0.1}
ended=0 hung=0 failed=0
for ((run = 1; run <= runs; ++run)); do
    out="$work/run.out"
    "$cli" "${arguments[@]}" --device t58 --verify --quiet --set "Apn=stress$run" \
        --registry "$work/registry.sqlite" >"$out" 2>&1 &
    pid=$!
    # Bounded in every case: a run that never prints its summary is ended
    # after two minutes.
    since_summary=0 waited=0 status=
    while kill -0 "$pid" 2>/dev/null; do
        sleep 0.5
        waited=$((waited + 1))
        if grep -q '^Итого:' "$out"; then since_summary=$((since_summary + 1)); fi
        if ((since_summary >= hang_after * 2 || waited >= 240)); then
            kill -KILL "$pid" 2>/dev/null || true
            status=killed
            break
        fi
    done
    wait "$pid" 2>/dev/null && code=0 || code=$?
    if [ "$status" = killed ] && grep -q '^Итого:' "$out"; then
        hung=$((hung + 1))
        printf H
    elif [ "$code" = 0 ]; then
        ended=$((ended + 1))
        printf .
    else
        failed=$((failed + 1))
        printf F
        cp "$out" "failed-run-$run.out" 2>/dev/null || true
    fi
    ((run % 50 == 0)) && printf ' %d\n' "$run"
done
echo
echo "$cli: $runs runs of $ports_wanted ports: $ended ended, $hung hung after their summary, $failed failed otherwise"

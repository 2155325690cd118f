#!/bin/bash
# Counts the failures of one test case run again and again beside busy
# loops that keep the processors loaded, as a full test run on a shared
# machine does. A failing run's output is kept.
#
#   tools/stress_test_case.sh TEST CASE [RUNS]    defaults: 200 runs
#   LOAD=2 KEEP=stress-failures                   further settings
#
# TEST is a Qt Test binary, CASE a case of it as Qt Test takes it
# (name or name:row), or all for every case. Prints one character a run
# (. passed, F failed) and the figures.
set -euo pipefail
cd "$(dirname "$0")/.."
test_binary=$1
test_case=$2
cases=("$test_case")
[ "$test_case" = all ] && cases=()
runs=${3:-200}
load=${LOAD:-2}
keep=${KEEP:-stress-failures}

busy=()
work=$(mktemp -d)
cleanup() {
    for pid in "${busy[@]}"; do kill "$pid" 2>/dev/null || true; done
    rm -rf "$work"
}
trap cleanup EXIT
for ((i = 0; i < load; ++i)); do
    sh -c 'while :; do :; done' &
    busy+=($!)
done

export QT_QPA_PLATFORM=offscreen
passed=0 failed=0
for ((run = 1; run <= runs; ++run)); do
    if "$test_binary" "${cases[@]}" >"$work/run.out" 2>&1; then
        passed=$((passed + 1))
        printf .
    else
        failed=$((failed + 1))
        printf F
        mkdir -p "$keep"
        cp "$work/run.out" "$keep/run-$run.out"
    fi
    ((run % 50 == 0)) && printf ' %d\n' "$run"
done
echo
echo "$test_case: $runs runs beside $load busy loops: $passed passed, $failed failed"

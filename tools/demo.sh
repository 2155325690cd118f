#!/bin/bash
# Starts simulated devices and OrtanDesk with them listed in the "Сом-порт"
# menu. Models default to every simulated family; name others as arguments.
# The simulator first prints which model is on which port. Needs a display
# (see README.md for a machine without one).
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/install-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release >/dev/null
# The programs alone (window, command line, simulator): the tests and
# benchmarks, which .ci/run builds, would take the first start many minutes.
cmake --build build -j"$(nproc)" --target ortandesk ortandesk-cli ortandesk-sim

models=("$@")
[ ${#models[@]} -gt 0 ] || models=(t58 t58lite e29 d16 xb64 assv030 enfora t47 assv030fw)
demo=$(mktemp -d)
ports=$demo/ports
# The simulated devices are recorded into a registry of the demo's own
# (Ctrl+R shows it), never into the user's; it goes with the demo.
export ORTANDESK_REGISTRY=$demo/registry.sqlite
# Each device restarts (sends its banner) every 3 s while the program is
# not talking to it, so a read finds it without anyone pressing a button.
build/tools/ortandesk-sim --restart-every 3 --ports-file "$ports" "${models[@]}" </dev/null &
simulator=$!
trap 'kill $simulator 2>/dev/null; rm -rf "$demo"' EXIT
while [ ! -s "$ports" ]; do sleep 0.1; done
echo 'Choose a port above in "Сом-порт" and its model in "Устройство".'
echo 'The command line reaches the same ports and registry while the demo runs (in another terminal):'
printf '  ORTANDESK_EXTRA_PORTS=%q ORTANDESK_REGISTRY=%q build/src/ortandesk-cli ports\n' "$(cat "$ports")" \
  "$ORTANDESK_REGISTRY"
ORTANDESK_EXTRA_PORTS=$(cat "$ports") build/src/ortandesk

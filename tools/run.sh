#!/bin/bash
# Installs what is missing, builds OrtanDesk and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/install-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release >/dev/null
# The programs alone (window, command line, simulator): the tests and
# benchmarks, which .ci/run builds, would take the first start many minutes.
cmake --build build -j"$(nproc)" --target ortandesk ortandesk-cli ortandesk-sim
exec build/src/ortandesk "$@"

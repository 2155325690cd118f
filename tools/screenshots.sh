#!/bin/bash
# Makes the README's screenshots from the real windows against the simulated
# devices, without a display: tools/screenshots.sh [OUTDIR]
# (docs/screenshots by default). Reuses an existing build directory.
set -euo pipefail
outdir=$(realpath -m "${1:-$(dirname "$0")/../docs/screenshots}")
cd "$(dirname "$0")/.."
[ -f build/CMakeCache.txt ] || cmake -S . -B build -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build -j"$(nproc)" --target ortandesk-screenshots >/dev/null
# The offscreen platform's notes about what it cannot do are no news here.
# (The program turns the registry off for itself: the simulated devices are
# not the user's to record.)
written=$(QT_QPA_PLATFORM=offscreen build/tools/ortandesk-screenshots "$outdir" \
            2> >(grep -v -e propagateSizeHints -e XDG_RUNTIME_DIR >&2))
echo "Screenshots written:"
echo "$written"

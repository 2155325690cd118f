#!/bin/bash
# Builds the soak run under AddressSanitizer and UndefinedBehaviorSanitizer
# (the clang build the fuzz targets use) and runs it for CYCLES read and
# write cycles (default 1000) with pauses shortened. A seed repeats a run;
# a family name ("T58", "ASSV030 firmware", ...) keeps to that family.
#
#   tools/soak.sh [CYCLES [SEED [FAMILY]]]      SOAK_BUILD=<dir> to build elsewhere
set -euo pipefail
cd "$(dirname "$0")/.."
build=${SOAK_BUILD:-build-fuzz}
source tools/sanitizer_build.sh
sanitizer_build "$build" soak_main_window

export QT_QPA_PLATFORM=offscreen
export LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
# A small quarantine: freed memory is reused soon, so what the process
# keeps resident shows what it holds rather than what the sanitizer holds
# back to catch a use after freeing.
export ASAN_OPTIONS="detect_leaks=1:quarantine_size_mb=4"
# The simulated devices' reads and writes are not the user's to record: the
# soak run, as every test, turns the registry off for itself.
# Any sanitizer report ends the run with a failure.
exec "$build/tests/soak/soak_main_window" "$@"

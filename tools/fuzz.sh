#!/bin/bash
# Builds the fuzz targets (clang, sanitizers) if needed and runs each for
# SECONDS (default 60) on its corpus, one after the other; prints the
# executions and findings of each. Inputs that grow coverage collect in
# build-fuzz/fuzz-work/<target> (seeded from fuzz/corpus/<target>); a
# finding is saved in build-fuzz/fuzz-findings/<target>. Once fixed, copy
# it into fuzz/corpus/<target> so that every later run, CI's too, tries it.
#
#   tools/fuzz.sh [SECONDS]      FUZZ_BUILD=<dir> to build elsewhere
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
build=${FUZZ_BUILD:-build-fuzz}
targets=(fuzz_at_answers fuzz_family_answers fuzz_d16_replies fuzz_settings_files fuzz_system_profile
         fuzz_telnet)
# The longest input worth trying: a banner attempt's 65 bytes and an
# answer's lines, a reply in the switch's 64-byte buffer after the flag
# byte, a settings file or profile of a few hundred bytes, a server's
# stream long enough to overrun a subnegotiation's bound many times.
declare -A max_len=([fuzz_at_answers]=512 [fuzz_family_answers]=256 [fuzz_d16_replies]=65
                    [fuzz_settings_files]=2048 [fuzz_system_profile]=1024 [fuzz_telnet]=1024)

source tools/sanitizer_build.sh
sanitizer_build "$build" "${targets[@]}"

# A finding is the target's own abort or a sanitizer report; both stop it.
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:quarantine_size_mb=16}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
status=0
printf '%-22s %14s %9s\n' target executions findings
for target in "${targets[@]}"; do
  work=$build/fuzz-work/$target
  findings=$build/fuzz-findings/$target
  mkdir -p "$work" "$findings"
  log=$build/fuzz-findings/$target.log
  before=$(ls "$findings" | wc -l)
  # Every checked-in input is run first: a fixed finding that comes back
  # fails at once. -runs bounds a run on a fast machine.
  "$build/fuzz/$target" -max_total_time="$seconds" -runs=${FUZZ_RUNS:--1} -print_final_stats=1 \
    -max_len=${max_len[$target]} -artifact_prefix="$findings/" -timeout=10 "$work" "fuzz/corpus/$target" \
    >"$log" 2>&1 || status=1
  executions=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  found=$(( $(ls "$findings" | wc -l) - before ))
  printf '%-22s %14s %9s\n' "$target" "${executions:-?}" "$found"
  if [ "$found" -gt 0 ] || ! grep -q '^Done' "$log"; then
    status=1
    grep -E 'broken:|ERROR:|SUMMARY:' "$log" | head -5 | sed 's/^/    /'
  fi
done
exit $status

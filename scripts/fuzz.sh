#!/usr/bin/env bash
# Fuzzes every target of the native build for SECONDS each, all at once.
# New inputs go to a scratch corpus beside the build, never into fuzz/corpus;
# a crash is written to <build>/fuzz-artifacts/<target>/ and fails the script.
set -euo pipefail
seconds="${1:?usage: scripts/fuzz.sh SECONDS}"
here="$(cd "$(dirname "$0")/.." && pwd)"
build="${VELLORAN_NATIVE_BUILD:-$here/build-native}"
"$here/scripts/native.sh" build
export TZ=Asia/Shanghai
pids=()
targets=()
for exe in "$build"/fuzz_*; do
  target="$(basename "$exe")"
  target="${target#fuzz_}"
  work="$build/fuzz-work/$target"
  artifacts="$build/fuzz-artifacts/$target"
  mkdir -p "$work" "$artifacts"
  nice "$exe" -max_total_time="$seconds" -print_final_stats=1 -artifact_prefix="$artifacts/" \
    "$work" "$here/fuzz/corpus/$target" > "$build/fuzz-$target.log" 2>&1 &
  pids+=($!)
  targets+=("$target")
done
status=0
for i in "${!pids[@]}"; do
  log="$build/fuzz-${targets[$i]}.log"
  if wait "${pids[$i]}"; then result="no findings"; else result="FINDING (see $log)"; status=1; fi
  runs="$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' || echo '?')"
  printf '%-14s %12s executions  %s\n' "${targets[$i]}" "$runs" "$result"
done
exit $status

#!/usr/bin/env bash
# Fuzzes every target of the native build for SECONDS each, or until it has
# run RUNS inputs when that comes first; VELLORAN_FUZZ_JOBS targets (3 by
# default) run at a time, as the machine is shared.
# New inputs go to a scratch corpus beside the build, never into fuzz/corpus;
# a crash is written to <build>/fuzz-artifacts/<target>/ and fails the script.
set -euo pipefail
seconds="${1:?usage: scripts/fuzz.sh SECONDS [RUNS] [TARGET...]}"
runs="${2:--1}"
shift $(($# < 2 ? $# : 2))
jobs="${VELLORAN_FUZZ_JOBS:-3}"
here="$(cd "$(dirname "$0")/.." && pwd)"
build="${VELLORAN_NATIVE_BUILD:-$here/build-native}"
"$here/scripts/native.sh" build
export TZ=Asia/Shanghai

targets=()
if [ $# -gt 0 ]; then
  targets=("$@")
else
  for exe in "$build"/fuzz_*; do
    target="$(basename "$exe")"
    targets+=("${target#fuzz_}")
  done
fi

fuzz_one() {
  local target="$1" work="$build/fuzz-work/$1" artifacts="$build/fuzz-artifacts/$1"
  mkdir -p "$work" "$artifacts"
  nice "$build/fuzz_$target" -max_total_time="$seconds" -runs="$runs" -print_final_stats=1 \
    -artifact_prefix="$artifacts/" "$work" "$here/fuzz/corpus/$target" > "$build/fuzz-$target.log" 2>&1
}

report() {
  local target="$1" code="$2" log="$build/fuzz-$1.log" result executed
  if [ "$code" = 0 ]; then result="no findings"; else result="FINDING (see $log)"; fi
  executed="$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' || echo '?')"
  printf '%-14s %12s executions  %s\n' "$target" "$executed" "$result"
}

status=0
declare -A running=()
wait_one() {
  local pid code=0
  wait -n -p pid "${!running[@]}" || code=$?
  report "${running[$pid]}" "$code"
  [ "$code" = 0 ] || status=1
  unset "running[$pid]"
}
for target in "${targets[@]}"; do
  while [ "${#running[@]}" -ge "$jobs" ]; do wait_one; done
  fuzz_one "$target" &
  running[$!]="$target"
done
while [ "${#running[@]}" -gt 0 ]; do wait_one; done
exit $status

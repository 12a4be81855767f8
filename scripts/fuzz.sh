#!/usr/bin/env bash
# Builds the fuzz targets (fuzz/, clang with libFuzzer) into build/fuzz and runs them.
#
#   scripts/fuzz.sh [--seconds N] [--jobs N] [--work DIR] [--seeds] [TARGET...]
#
# Every target first replays its regression inputs (fuzz/regressions/TARGET), then fuzzes for
# N seconds (default 300) from its seeds (fuzz/corpus/TARGET) and what earlier runs found
# (DIR/TARGET, default build/fuzz/runs/TARGET, kept between runs). Up to --jobs targets run at
# once (default: the number of cores). A finding is written to build/fuzz/findings/TARGET/ and the script fails;
# keep its input as a regression case in fuzz/regressions/TARGET/ once it is fixed.
# --seeds writes the binary seeds again with the program's own writers (fuzz-seeds) first.
# Without clang and its libFuzzer the script says so and does nothing (exit 0).
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/common.sh

seconds=300
jobs=$(nproc)
seeds=0
work_root=build/fuzz/runs
targets=()
while [ $# -gt 0 ]; do
  case $1 in
    --seconds) seconds=$2; shift 2 ;;
    --jobs) jobs=$2; shift 2 ;;
    --work) work_root=$2; shift 2 ;;
    --seeds) seeds=1; shift ;;
    -h|--help) sed -n '2,14p' "$0"; exit 0 ;;
    -*) fail "unknown option $1" ;;
    *) targets+=("$1"); shift ;;
  esac
done
all_targets=(store item archive bmp dib bitmapfile wav metafile condition declaration typetext workbook pagecodec)
[ ${#targets[@]} -gt 0 ] || targets=("${all_targets[@]}")

if ! have_libfuzzer; then
  say "clang with libFuzzer is not installed: the fuzz targets are skipped"
  exit 0
fi

dir=build/fuzz
mkdir -p build
say "configuring $dir (clang, libFuzzer)"
CC=clang CXX=clang++ cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DSTOREDESK_FUZZ=ON \
  >"$dir.configure.log" 2>&1 || { cat "$dir.configure.log"; fail "cmake configure of the fuzz build failed"; }
say "building $dir"
cmake --build "$dir" -j "$(nproc)" --target fuzz-all || fail "the fuzz build failed"
bin=$dir/fuzz

if [ $seeds -eq 1 ]; then
  say "writing the binary seeds into fuzz/corpus"
  QT_QPA_PLATFORM=offscreen "$bin/fuzz-seeds" fuzz/corpus || fail "the seeds could not be written"
fi

# Findings stop the program at once (no recovery); libFuzzer checks for leaks after each input.
export ASAN_OPTIONS=${ASAN_OPTIONS:-abort_on_error=1:detect_stack_use_after_return=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
export QT_QPA_PLATFORM=offscreen

# run_target NAME: replays the regressions, then fuzzes; writes build/fuzz/logs/NAME.log.
run_target() {
  local t=$1 exe=$bin/fuzz-$1
  local log=$dir/logs/$t.log work=$work_root/$t findings=$dir/findings/$t
  mkdir -p "$work" "$findings" "$dir/logs"
  : >"$log"
  local regressions=()
  if [ -d "fuzz/regressions/$t" ]; then
    while IFS= read -r -d '' f; do regressions+=("$f"); done < <(find "fuzz/regressions/$t" -type f -print0 | sort -z)
  fi
  if [ ${#regressions[@]} -gt 0 ]; then
    "$exe" -runs=1 "${regressions[@]}" >>"$log" 2>&1 || { echo "regression replay failed" >>"$log"; return 1; }
  fi
  local corpora=("$work" "fuzz/corpus/$t")
  [ -d "fuzz/regressions/$t" ] && corpora+=("fuzz/regressions/$t")
  "$exe" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=2560 -print_final_stats=1 \
    -artifact_prefix="$findings/" "${corpora[@]}" >>"$log" 2>&1
}

say "fuzzing ${targets[*]} for ${seconds}s each, $jobs at a time"
started=$(mktemp "${TMPDIR:-/tmp}/storedesk-fuzz-start.XXXXXX")
trap 'rm -f "$started"' EXIT
pids=()
names=()
failed=()
for t in "${targets[@]}"; do
  [ -x "$bin/fuzz-$t" ] || fail "no fuzz target $t"
  while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do wait -n || true; done
  run_target "$t" &
  pids+=($!)
  names+=("$t")
done
for i in "${!pids[@]}"; do
  wait "${pids[$i]}" || failed+=("${names[$i]}")
done

# One line per target: executions, seconds fuzzed, corpus size, new findings.
printf '%-12s %12s %10s %8s %9s\n' target executions seconds corpus findings
for t in "${targets[@]}"; do
  log=$dir/logs/$t.log
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  cpu=$(sed -n 's/^Done [0-9]* runs in \([0-9]*\) second.*/\1/p' "$log" | tail -1)
  corpus=$(find "$work_root/$t" -type f | wc -l)
  found=$(find "$dir/findings/$t" -type f -newer "$started" | wc -l)
  printf '%-12s %12s %10s %8s %9s\n' "$t" "${runs:-?}" "${cpu:-?}" "$corpus" "$found"
done
if [ ${#failed[@]} -gt 0 ]; then
  for t in "${failed[@]}"; do
    printf '\n==> %s failed; the end of build/fuzz/logs/%s.log:\n' "$t" "$t" >&2
    tail -40 "$dir/logs/$t.log" >&2
  done
  fail "fuzz targets failed: ${failed[*]}"
fi
say "no findings"

#!/usr/bin/env bash
# Runs a build folder's whole suite on a machine kept busy: one endless loop per processor
# competes with the tests for the whole run. The suite must pass like this every time; a
# test that fails only here waits for a fixed time instead of for what it checks.
#
#   scripts/test-under-load.sh [BUILD_DIR] [RUNS]
#
# BUILD_DIR (default build, as `./run test-loaded` makes it) is brought up to date first.
# The suite runs RUNS times (default 1); each run says passed or failed and names its failed
# tests, and the script exits non-zero when any run failed. Logs go to
# BUILD_DIR/under-load/run-N.log.
set -euo pipefail

build=${1:-build}
runs=${2:-1}
if ! [[ $runs =~ ^[0-9]+$ ]] || ((runs < 1)); then
  echo "usage: scripts/test-under-load.sh [BUILD_DIR] [RUNS]" >&2
  exit 2
fi
if [[ ! -f $build/build.ninja ]]; then
  echo "test-under-load: $build is not configured; ./run test-loaded makes it" >&2
  exit 2
fi
jobs=$(nproc 2>/dev/null || echo 2)

ninja -C "$build" -j "$jobs"

# The busy loops, and the suite while it runs, are stopped on the way out, whatever happens.
loops=()
suite=
stop() {
  local pid
  for pid in $suite "${loops[@]}"; do
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  done
  suite=
  loops=()
}
trap stop EXIT
trap 'exit 130' INT
trap 'exit 143' TERM
for ((i = 0; i < jobs; i++)); do
  sh -c 'while :; do :; done' &
  loops+=($!)
done
echo "test-under-load: $jobs busy loops running (pids ${loops[*]}); $runs run(s) of the suite in $build"

logs=$build/under-load
mkdir -p "$logs"
failed_runs=0
for ((run = 1; run <= runs; run++)); do
  log=$logs/run-$run.log
  started=$(date +%s)
  status=0
  # In the background, so that a signal to this script is handled at once.
  ctest --test-dir "$build" --output-on-failure -j "$jobs" --timeout 300 >"$log" 2>&1 &
  suite=$!
  wait "$suite" || status=$?
  suite=
  seconds=$(($(date +%s) - started))
  summary=$(grep -E '^[0-9]+% tests passed' "$log" || echo "no summary (ctest exit $status)")
  if ((status == 0)); then
    echo "run $run/$runs: passed in ${seconds}s: $summary"
  else
    failed_runs=$((failed_runs + 1))
    echo "run $run/$runs: FAILED in ${seconds}s: $summary (log: $log)"
    # ctest lists the failed tests after this line, one a line, indented.
    sed -n '/^The following tests FAILED:/,$p' "$log" | grep -E '^\s+[0-9]+ - ' || true
  fi
done

stop
if ((failed_runs > 0)); then
  echo "test-under-load: $failed_runs of $runs run(s) failed"
  exit 1
fi
echo "test-under-load: all $runs run(s) passed"

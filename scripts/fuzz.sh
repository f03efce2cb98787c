#!/usr/bin/env bash
# Fuzzes every input the programs and tools take from outside.
#
#   scripts/fuzz.sh [SECONDS] [TARGET...]
#
# Builds the libFuzzer targets of tests/fuzz with clang in build-fuzz, then runs each
# (or only the TARGETs named) for SECONDS of wall time (default 60) on a copy of its seed
# corpus, so the kept corpus only changes by hand. Prints the inputs tried per target and
# exits non-zero when any target finds a crash, a hang or a leak, naming the input that
# shows it; add that input to tests/fuzz/corpus/<target>/ once the fault is fixed.
#
# Needs clang and its fuzzer run-time (Debian: clang libclang-rt-14-dev).
set -euo pipefail

seconds=${1:-60}
shift || true
if ! [[ $seconds =~ ^[0-9]+$ ]] || (( seconds < 1 )); then
  echo "usage: scripts/fuzz.sh [SECONDS] [TARGET...]" >&2
  exit 2
fi

root=$(cd "$(dirname "$0")/.." && pwd)
build=$root/build-fuzz
jobs=${TONEWISE_FUZZ_JOBS:-$(nproc 2>/dev/null || echo 2)}

# ccache only speeds rebuilds up; nothing needs it.
launcher=-DCMAKE_CXX_COMPILER_LAUNCHER=
command -v ccache >/dev/null 2>&1 && launcher=-DCMAKE_CXX_COMPILER_LAUNCHER=ccache
CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja "$launcher" \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DTONEWISE_FUZZ=ON -DTONEWISE_TESTS=ON -DTONEWISE_BENCH=OFF -DTONEWISE_SANITIZE= >/dev/null

# The list of targets (name, program, seed folder, longest input) comes from the build.
list=$build/fuzz-targets.txt
declare -a names=() programs=() seeds=() lengths=()
while read -r name program seed length; do
  [[ -z $name ]] && continue
  if (( $# > 0 )); then
    wanted=0
    for t in "$@"; do [[ $t == "$name" ]] && wanted=1; done
    (( wanted )) || continue
  fi
  names+=("$name") programs+=("$program") seeds+=("$seed") lengths+=("$length")
done <"$list"
if (( ${#names[@]} == 0 )); then
  echo "fuzz: no such target: $*" >&2
  echo "fuzz: targets are: $(cut -d' ' -f1 "$list" | tr '\n' ' ')" >&2
  exit 2
fi

ninja -C "$build" -j"$jobs" "${names[@]/#/tw_fuzz_}"

run=$build/fuzz-runs/$(date +%Y%m%d-%H%M%S)
mkdir -p "$run"

# One target; its exit status goes into its folder so targets can run side by side.
fuzz_one() {  # fuzz_one INDEX
  local i=$1
  local name=${names[$i]}
  local dir=$run/$name
  mkdir -p "$dir/corpus" "$dir/found"
  cp -R "${seeds[$i]}/." "$dir/corpus/"
  local options=(-max_total_time="$seconds" -max_len="${lengths[$i]}" -timeout=25 -rss_limit_mb=2048
                 -print_final_stats=1 -artifact_prefix="$dir/found/")
  local dict=$root/tests/fuzz/$name.dict
  [[ -f $dict ]] && options+=(-dict="$dict")
  local status=0
  "${programs[$i]}" "${options[@]}" "$dir/corpus" >"$dir/log" 2>&1 || status=$?
  echo "$status" >"$dir/status"
}

# As many targets at once as there are cores, each for its full time.
echo "fuzz: ${#names[@]} targets, ${seconds}s each, $jobs at a time (logs in $run)"
running=0
for i in "${!names[@]}"; do
  if (( running >= jobs )); then
    wait -n || true
    running=$((running - 1))
  fi
  fuzz_one "$i" &
  running=$((running + 1))
done
wait

failed=0
for name in "${names[@]}"; do
  dir=$run/$name
  status=$(cat "$dir/status" 2>/dev/null || echo 1)
  units=$(awk '/stat::number_of_executed_units/ {print $2}' "$dir/log" | tail -1)
  corpus=$(find "$dir/corpus" -type f | wc -l)
  echo "fuzz: $name: ${units:-?} inputs tried, corpus of $corpus"
  mapfile -t findings < <(find "$dir/found" -type f | sort)
  if (( status != 0 || ${#findings[@]} > 0 )); then
    failed=1
    echo "fuzz: $name FAILED (exit $status)" >&2
    grep -m1 -E "ERROR: |runtime error|check failed|Timeout|out-of-memory" "$dir/log" >&2 || true
    for f in "${findings[@]}"; do echo "fuzz: $name: input: $f" >&2; done
  fi
done

if (( failed )); then
  echo "fuzz: faults found; logs and inputs in $run" >&2
  exit 1
fi
echo "fuzz: no faults found; logs in $run"

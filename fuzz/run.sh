#!/usr/bin/env bash
# Builds the fuzz targets with clang and libFuzzer, then runs each for
# SECONDS on a copy of its seed corpus (two targets at a time), and prints
# per target its runs, speed, coverage and findings. Exits 1 when any target
# has a finding (a crash, leak, timeout or out-of-memory file, or a non-zero
# exit of libFuzzer); its files and log are kept in the build folder.
#
#   fuzz/run.sh SECONDS [number_reader|fixed_field|dialogue|list|fields ...]
#
# KAT_FUZZ_BUILD names the build folder (default: build-fuzz beside fuzz/),
# KAT_FUZZ_JOBS how many targets run at once (default 2).
set -euo pipefail

all_targets=(number_reader fixed_field dialogue list fields)
usage() {
  echo "usage: $0 SECONDS [${all_targets[*]// /|} ...]" >&2
  exit 2
}
[[ $# -ge 1 && $1 =~ ^[1-9][0-9]*$ ]] || usage
seconds=$1
shift
targets=("$@")
[[ ${#targets[@]} -gt 0 ]] || targets=("${all_targets[@]}")
for target in "${targets[@]}"; do
  [[ " ${all_targets[*]} " == *" $target "* ]] || usage
done

fuzz_dir=$(cd "$(dirname "$0")" && pwd)
root=$(dirname "$fuzz_dir")
build=${KAT_FUZZ_BUILD:-$root/build-fuzz}
jobs=${KAT_FUZZ_JOBS:-2}

"$root/tools/install_packages.sh" fuzz

# The main build with the fuzz targets on, built from the program's own
# libraries: the preset fuzz of CMakePresets.json, in $build.
cmake -S "$root" --preset fuzz -B "$build" >/dev/null
cmake --build "$build" -j2 --target "${targets[@]/%/_fuzzer}"

max_len() {
  case $1 in
    number_reader) echo 256 ;;  # texts beyond the 64-byte limit too
    fixed_field) echo 32 ;;
    dialogue) echo 4096 ;;
    list) echo 600 ;;  # six texts cut at 80 bytes, and bytes beyond them
    fields) echo 256 ;;  # a line of some dozens of fields
  esac
}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# New corpus entries go to the copy in the temporary folder, never to fuzz/.
run_target() {
  local target=$1 status=0 started=$SECONDS
  local folder=$work/$target
  mkdir -p "$folder/corpus" "$folder/findings"
  cp -R "$fuzz_dir/corpus/$target/." "$folder/corpus/"
  "$build/fuzz/${target}_fuzzer" -max_total_time="$seconds" -max_len="$(max_len "$target")" \
    -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
    -artifact_prefix="$folder/findings/" "$folder/corpus" >"$folder/log" 2>&1 || status=$?
  echo "$status" >"$folder/status"
  echo $((SECONDS - started)) >"$folder/seconds"
}

echo "fuzzing ${targets[*]} for $seconds s each, $jobs at a time"
running=0
for target in "${targets[@]}"; do
  if [[ $running -ge $jobs ]]; then
    wait -n
    running=$((running - 1))
  fi
  run_target "$target" &
  running=$((running + 1))
done
wait

stat_of() {  # the value of libFuzzer's final statistic $2 in log $1
  sed -n "s/^stat::$2: *\([0-9]*\).*/\1/p" "$1" | tail -n 1
}

found_any=0
for target in "${targets[@]}"; do
  folder=$work/$target
  log=$folder/log
  runs=$(stat_of "$log" number_of_executed_units)
  speed=$(stat_of "$log" average_exec_per_sec)
  last=$(grep -E '^#[0-9]+' "$log" | tail -n 1 || true)
  coverage=$(sed -n 's/.* cov: \([0-9]*\).*/\1/p' <<<"$last")
  features=$(sed -n 's/.* ft: \([0-9]*\).*/\1/p' <<<"$last")
  findings=$(find "$folder/findings" -type f | wc -l)
  status=$(cat "$folder/status")
  if [[ $status -ne 0 && $findings -eq 0 ]]; then findings=1; fi
  printf '%-14s runs %s in %s s (%s/s), coverage %s edges %s features, findings %s\n' \
    "$target" "${runs:-?}" "$(cat "$folder/seconds")" "${speed:-?}" "${coverage:-?}" "${features:-?}" "$findings"
  if [[ $findings -gt 0 ]]; then
    found_any=1
    kept=$build/findings/$target
    mkdir -p "$kept"
    cp -R "$folder/findings/." "$log" "$kept/"
    grep -E -m 4 'FINDING|ERROR|runtime error' "$log" | sed 's/^/    /' || true
    for file in "$folder/findings"/*; do
      echo "    $(basename "$file") (hex): $(od -An -v -tx1 "$file" | tr -d ' \n' | cut -c1-240)"
    done
    echo "    kept in $kept"
  fi
done
exit "$found_any"

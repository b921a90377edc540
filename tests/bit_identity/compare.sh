#!/usr/bin/env bash
# Runs bit_identity built for Linux here and built for Windows under Wine,
# and compares what the two write, byte for byte.
#
#   tests/bit_identity/compare.sh LINUX_PROGRAM WINDOWS_PROGRAM [--seed S] [--count N]
#
# The options go to both programs. Wine runs in the environment's
# WINEPREFIX with its debugging messages off; its standard input is
# /dev/null and what it writes to standard error is kept apart from the
# output. Prints the summary line of each unit from both programs; where the
# outputs differ, the first differing line and, when that is a block's
# digest, the first input of that block whose result differs (both programs
# are run again on that block alone). Exits 0 when the outputs are the same,
# 1 when they differ or a program fails or writes a short output, 2 on a
# wrong call.
set -euo pipefail

if [ $# -lt 2 ]; then
  echo "usage: $0 LINUX_PROGRAM WINDOWS_PROGRAM [--seed S] [--count N]" >&2
  exit 2
fi
linux=$1
windows=$2
shift 2
options=("$@")
export WINEDEBUG=-all
export LC_ALL=C
units=(differences azimuth angle format_fixed read_number)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# run PLATFORM NAME [ARGUMENT...]: runs the platform's program with the
# options and the arguments, its output in $work/NAME.out and its standard
# error in $work/NAME.err; prints what went wrong and returns 1 on failure.
run() {
  local platform=$1 name=$2
  shift 2
  local command=("$linux")
  if [ "$platform" = windows ]; then
    command=(wine "$windows")
  fi
  local status=0
  timeout 600 "${command[@]}" "${options[@]}" "$@" <"/dev/null" >"$work/$name.out" \
    2>"$work/$name.err" || status=$?
  if [ "$status" -ne 0 ]; then
    echo "$platform: exit status $status from ${command[*]} ${options[*]} $*"
    tail -n 20 "$work/$name.err" | sed 's/^/  /'
    return 1
  fi
}

# check_complete NAME: whether $work/NAME.out is a whole output: the header,
# five units of as many block lines as its count needs, and the five summary
# lines, each ending in "\n" alone.
check_complete() {
  local name=$1 out=$work/$1.out
  local header
  header=$(head -n 1 "$out")
  local pattern='^bit_identity seed [0-9a-f]{16} count ([0-9]+) block ([0-9]+)$'
  if [[ ! $header =~ $pattern ]]; then
    echo "$name: the output does not start with the header line"
    head -c 200 "$out" | od -c | head -n 5 | sed 's/^/  /'
    return 1
  fi
  local count=${BASH_REMATCH[1]} block=${BASH_REMATCH[2]}
  local expected=$((1 + ${#units[@]} * ((count + block - 1) / block) + ${#units[@]}))
  local lines
  lines=$(wc -l <"$out")
  if [ "$lines" -ne "$expected" ] || [ "$(tail -c 1 "$out" | od -An -c | tr -d ' ')" != '\n' ]; then
    echo "$name: $lines lines, expected $expected ending in a line end"
    return 1
  fi
  local i=0 summary
  while IFS= read -r summary; do
    if [[ ! $summary =~ ^summary\ ${units[$i]}\ $count\ [0-9a-f]{16}$ ]]; then
      echo "$name: no summary line of ${units[$i]} where expected: $summary"
      return 1
    fi
    i=$((i + 1))
  done < <(tail -n "${#units[@]}" "$out")
}

# first_difference A B: the number of the first line that differs between
# the two files (both have the same number of lines).
first_difference() {
  awk 'NR == FNR { line[FNR] = $0; next } line[FNR] != $0 { print FNR; exit }' "$1" "$2"
}

run linux linux
run windows windows
check_complete linux
check_complete windows

echo "unit          linux            windows"
paste -d ' ' <(tail -n "${#units[@]}" "$work/linux.out") \
  <(tail -n "${#units[@]}" "$work/windows.out") |
  while read -r _ unit count linux_digest _ _ _ windows_digest; do
    verdict=same
    if [ "$linux_digest" != "$windows_digest" ]; then verdict=DIFFERENT; fi
    printf '%-13s %s %s %s (%s inputs)\n' "$unit" "$linux_digest" "$windows_digest" "$verdict" \
      "$count"
  done

if cmp -s "$work/linux.out" "$work/windows.out"; then
  echo "same: $(wc -c <"$work/linux.out") bytes of digests"
  exit 0
fi

line=$(first_difference "$work/linux.out" "$work/windows.out")
echo "first difference, line $line:"
echo "  linux:   $(sed -n "${line}p" "$work/linux.out")"
echo "  windows: $(sed -n "${line}p" "$work/windows.out")"
read -r kind unit block _ < <(sed -n "${line}p" "$work/linux.out")
if [ "$kind" = block ]; then
  run linux linux-block --block "$unit" "$block"
  run windows windows-block --block "$unit" "$block"
  if cmp -s "$work/linux-block.out" "$work/windows-block.out"; then
    echo "the block written in full is the same on both: the run is not repeatable"
  else
    line=$(first_difference "$work/linux-block.out" "$work/windows-block.out")
    echo "first differing input of $unit block $block (index, input : result, flags IZOUX):"
    echo "  linux:   $(sed -n "${line}p" "$work/linux-block.out")"
    echo "  windows: $(sed -n "${line}p" "$work/windows-block.out")"
  fi
fi
exit 1

#!/usr/bin/env bash
# Runs two builds of bit_identity, for two platforms or with two kinds of
# arithmetic, and compares what they write, byte for byte.
#
#   tests/bit_identity/compare.sh [--except UNIT]... NAME_A COMMAND_A NAME_B COMMAND_B
#                                 [--seed S] [--count N]
#
# Each COMMAND is the program, or its runner and the program, as words
# separated by blanks ("wine build-windows/tests/bit_identity.exe"). The
# options go to both programs. A unit named by --except may differ: its
# digests are shown, and the outputs are compared without its lines (the
# x87's arctangent is not correctly rounded, the software one is, so the
# azimuths of the two kinds of arithmetic may differ in the last bit).
#
# Wine runs in the environment's WINEPREFIX with its debugging messages off.
# Standard input is /dev/null and what a program writes to standard error is
# kept apart from the output. Prints the summary line of each unit from both
# programs; where the outputs differ, the first differing line and, when
# that is a block's digest, the first input of that block whose result
# differs (both programs are run again on that block alone). Exits 0 when
# the outputs are the same, 1 when they differ or a program fails or writes
# a short output, 2 on a wrong call.
set -euo pipefail

usage() {
  echo "usage: $0 [--except UNIT]... NAME_A COMMAND_A NAME_B COMMAND_B [--seed S] [--count N]" >&2
  exit 2
}
excepted=()
while [ $# -gt 0 ] && [ "$1" = --except ]; do
  [ $# -ge 2 ] || usage
  excepted+=("$2")
  shift 2
done
[ $# -ge 4 ] || usage
name_a=$1 name_b=$3
read -ra command_a <<<"$2"
read -ra command_b <<<"$4"
shift 4
options=("$@")
export WINEDEBUG=-all
export LC_ALL=C
units=(differences azimuth angle format_fixed read_number distance)
for unit in ${excepted[@]+"${excepted[@]}"}; do
  [[ " ${units[*]} " == *" $unit "* ]] || usage
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# run BUILD NAME [ARGUMENT...]: runs build a's or b's program with the
# options and the arguments, its output in $work/NAME.out and its standard
# error in $work/NAME.err; prints what went wrong and returns 1 on failure.
run() {
  local build=$1 name=$2
  shift 2
  local command=("${command_a[@]}") platform=$name_a
  if [ "$build" = b ]; then
    command=("${command_b[@]}") platform=$name_b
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
# every unit's block lines, as many as its count needs, and the units'
# summary lines, each ending in "\n" alone.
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

run a a
run b b
check_complete a
check_complete b

printf '%-13s %-16s %-16s\n' unit "$name_a" "$name_b"
paste -d ' ' <(tail -n "${#units[@]}" "$work/a.out") <(tail -n "${#units[@]}" "$work/b.out") |
  while read -r _ unit count digest_a _ _ _ digest_b; do
    verdict=same
    if [ "$digest_a" != "$digest_b" ]; then verdict=DIFFERENT; fi
    if [[ " ${excepted[*]-} " == *" $unit "* ]]; then verdict="$verdict (may differ)"; fi
    printf '%-13s %s %s %s (%s inputs)\n' "$unit" "$digest_a" "$digest_b" "$verdict" "$count"
  done

# The outputs without the lines of the units that may differ.
excepted_pattern=$(IFS='|' && echo "${excepted[*]-}")
for build in a b; do
  grep -v -E "^(block|summary) (${excepted_pattern:-none}) " "$work/$build.out" \
    >"$work/$build.compared" || true
done
if cmp -s "$work/a.compared" "$work/b.compared"; then
  echo "same: $(wc -c <"$work/a.compared") bytes of digests${excepted[*]+, leaving out ${excepted[*]}}"
  exit 0
fi

line=$(first_difference "$work/a.compared" "$work/b.compared")
echo "first difference, line $line:"
echo "  $name_a: $(sed -n "${line}p" "$work/a.compared")"
echo "  $name_b: $(sed -n "${line}p" "$work/b.compared")"
read -r kind unit block _ < <(sed -n "${line}p" "$work/a.compared")
if [ "$kind" = block ]; then
  run a a-block --block "$unit" "$block"
  run b b-block --block "$unit" "$block"
  if cmp -s "$work/a-block.out" "$work/b-block.out"; then
    echo "the block written in full is the same on both: the run is not repeatable"
  else
    line=$(first_difference "$work/a-block.out" "$work/b-block.out")
    echo "first differing input of $unit block $block (index, input : result, flags IZO):"
    echo "  $name_a: $(sed -n "${line}p" "$work/a-block.out")"
    echo "  $name_b: $(sed -n "${line}p" "$work/b-block.out")"
  fi
fi
exit 1

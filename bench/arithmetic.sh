#!/usr/bin/env bash
# Measures what computing in the software extended type costs: kat --list
# built with the x87's arithmetic and built with the software type
# (-DKAT_ARITHMETIC=software), on the same job, and prints the figures;
# nothing here passes or fails on a figure.
#
#   bash bench/arithmetic.sh
#
# Installs the tools a fresh machine lacks (tools/install_packages.sh),
# builds kat in build-bench/ (the x87's arithmetic, as bench/run.sh builds
# it) and in build-bench-software/ (the software type), both RelWithDebInfo,
# and writes with bench/make_job.py (fixed seed) the job of 1,000,000
# records of six coordinates that bench/list.sh times.
#
#   angle         kat --list on the records, each build; the least CPU time
#                 (user + system) and wall time of KAT_BENCH_ARITHMETIC_RUNS
#                 runs (5), the builds taking turns; their ratio (the aim:
#                 the software build at most 2 x the x87's CPU time)
#   five columns  the same with --columns angle,a1,a2,d1,d2 (two
#                 arctangents and two square roots a record)
#   lines         the output lines in which the two builds differ (the
#                 x87's arctangent is off in its last bit now and then, the
#                 software one is correctly rounded), and the first of them
#
# KAT_BENCH_ARITHMETIC_RECORDS sets the number of records (1000000).
set -euo pipefail
export LC_ALL=C

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${KAT_BENCH_BUILD:-$root/build-bench}
software_build=$root/build-bench-software
runs=${KAT_BENCH_ARITHMETIC_RUNS:-5}
count=${KAT_BENCH_ARITHMETIC_RECORDS:-1000000}
work=$build/bench-arithmetic

# shellcheck source=bench/common.sh
. "$root/bench/common.sh"
build_targets kat
quietly configure-software cmake -S "$root" -B "$software_build" \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKAT_BUILD_TESTS=OFF -DKAT_ARITHMETIC=software
quietly build-software cmake --build "$software_build" -j2 --target kat

records=$work/records.txt
remove_data() { rm -f "$work"/*.txt; }
trap remove_data EXIT
python3 "$root/bench/make_job.py" --count "$count" "$records" "$work/points.txt" \
  "$work/names.txt"

declare -A program=([x87]=$build/kat [software]=$software_build/kat)
# measure BUILD FORM: one run, output to $work/BUILD-FORM.out.txt; appends
# "BUILD FORM wall-seconds cpu-seconds" to the measurements.
measure() {
  local name=$1 form=$2 start end
  local options=(--list)
  [ "$form" = angle ] || options+=(--columns angle,a1,a2,d1,d2)
  start=$EPOCHREALTIME
  /usr/bin/time -f '%U %S' -o "$work/time.log" "${program[$name]}" "${options[@]}" \
    <"$records" >"$work/$name-$form.out.txt"
  end=$EPOCHREALTIME
  awk -v name="$name" -v form="$form" -v wall="$(awk -v a="$start" -v b="$end" \
    'BEGIN { print b - a }')" '{ printf "%s %s %.6f %.2f\n", name, form, wall, $1 + $2 }' \
    "$work/time.log" >>"$work/measurements"
}

echo "kat --list with the x87's arithmetic and with the software extended type"
echo "  records   $count of six coordinates (bench/make_job.py)"
echo "  machine   $(machine); load average at the start $(cut -d' ' -f1-3 /proc/loadavg)"
echo

: >"$work/measurements"
for ((run = 0; run < runs; ++run)); do
  for form in angle columns; do
    if ((run % 2 == 0)); then
      measure x87 "$form" && measure software "$form"
    else
      measure software "$form" && measure x87 "$form"
    fi
  done
done

python3 - "$work" "$runs" <<'PYTHON'
import collections, sys
work, runs = sys.argv[1], int(sys.argv[2])
measured = collections.defaultdict(list)
with open(f"{work}/measurements") as f:
    for line in f:
        name, form, wall, cpu = line.split()
        measured[name, form].append((float(wall), float(cpu)))
for form, label in (("angle", "angle"), ("columns", "five columns")):
    print(f"{label} (least of {runs} runs)")
    for name in ("x87", "software"):
        wall = min(w for w, _ in measured[name, form])
        cpu = min(c for _, c in measured[name, form])
        runs_cpu = ", ".join(f"{c:.2f}" for _, c in measured[name, form])
        print(f"  {name:<9} {cpu:6.2f} s CPU, {wall:6.3f} s wall   (CPU of the runs: {runs_cpu})")
    ratio = (min(c for _, c in measured["software", form])
             / min(c for _, c in measured["x87", form]))
    print(f"  software / x87   {ratio:.2f} x CPU time"
          f" ({'within' if ratio <= 2 else 'beyond'} the aim of 2 x)")
    with open(f"{work}/x87-{form}.out.txt") as a, open(f"{work}/software-{form}.out.txt") as b:
        differing = [(n, x, y) for n, (x, y) in enumerate(zip(a, b), 1) if x != y]
    print(f"  lines that differ: {len(differing)}"
          + (f" (first: line {differing[0][0]}, x87 {differing[0][1].strip()!r},"
             f" software {differing[0][2].strip()!r})" if differing else ""))
    print()
PYTHON

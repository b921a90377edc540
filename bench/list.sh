#!/usr/bin/env bash
# Measures what a whole job costs with kat --list, against the same angles
# computed by an awk one-liner and a plain Python loop, and prints the
# figures; nothing here passes or fails on a figure.
#
#   bash bench/list.sh
#
# Installs the tools a fresh machine lacks (tools/install_packages.sh),
# builds kat in build-bench/ (RelWithDebInfo, as bench/run.sh does) and
# writes with bench/make_job.py (fixed seed) a job of 1,000,000 records of
# six coordinates "X0 Y0 X1 Y1 X2 Y2" (survey coordinates such as
# 5500027.26 7400056.24), a coordinate list of 1,000,000 points "name X Y
# height" and 1,000,000 records of three point names over the same angles.
# Every program reads a file on standard input and writes a file.
#
#   throughput   kat --list, mawk and python3 on the same records, the
#                least wall time and the least CPU time (user + system) of
#                KAT_BENCH_LIST_RUNS runs each (3), the order rotated between
#                runs; records per second and the ratios (by CPU time too,
#                which other work on the machine disturbs less).
#                awk and Python compute the same angles in double precision
#                (azimuth atan2(dy, dx) * 200/pi from +X towards +Y, plus
#                400 when negative; their difference, plus 400 when
#                negative; "%.4f"), kat in x87 extended precision: the lines
#                where their output differs from kat's are counted, as
#                information
#   memory       /usr/bin/time -v, "Maximum resident set size", of kat
#                --list on the records and on the records repeated to about
#                200 MB: the same, since kat holds one line at a time
#   point names  kat --list --points on the name records, against kat
#                --list on the same angles; reading the list alone (empty
#                standard input); its peak memory, which holds the list
#   columns      kat --list --columns angle,a1,a2,d1,d2 on the records,
#                against kat --list (the angle alone) in the same runs: the
#                least CPU time of each and their ratio (the aim: at most
#                1.3); its angles must be kat --list's
#
# bench/check_distances.py KAT checks every distance of the same records
# (kat --list --columns d1,d2) against the exact distance, correctly
# rounded; KAT_BENCH_LIST_CHECK=1 runs it here, at the end, on this job.
#
# KAT_BENCH_BUILD sets the build directory; KAT_BENCH_LIST_RECORDS the
# number of records and points (1000000). KAT_BENCH_PREVIOUS names another
# kat (an earlier build) to time side by side with this one, in the same
# runs, on the six coordinates and on the point names. The data lives in
# build-bench/bench-list/ while the script runs and is removed at its end.
set -euo pipefail
export LC_ALL=C  # a point in every number the programs and the shell print

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${KAT_BENCH_BUILD:-$root/build-bench}
runs=${KAT_BENCH_LIST_RUNS:-3}
count=${KAT_BENCH_LIST_RECORDS:-1000000}
previous=${KAT_BENCH_PREVIOUS:-}
check_distances=${KAT_BENCH_LIST_CHECK:-0}
work=$build/bench-list
big_size=200000000  # bytes of the large input, at least

# shellcheck source=bench/common.sh
. "$root/bench/common.sh"
build_targets kat
kat=$build/kat

records=$work/records.txt
points=$work/points.txt
names=$work/names.txt
big=$work/records-repeated.txt
remove_data() { rm -f "$work"/*.txt; }
trap remove_data EXIT

# This kat must know --list and --columns.
if [ "$(printf '100 100 110 110 110 100\n' | "$kat" --list 2>&1)" != 50.0000 ]; then
  echo "$kat does not answer 50.0000 to 'kat --list' on 100 100 110 110 110 100" >&2
  exit 1
fi
all_columns=angle,a1,a2,d1,d2
expected_columns='50.0000 50.0000 0.0000 14.142 10.000'
if [ "$(printf '100 100 110 110 110 100\n' | "$kat" --list --columns "$all_columns" 2>&1)" != \
  "$expected_columns" ]; then
  echo "$kat does not answer '$expected_columns' to 'kat --list --columns $all_columns'" \
    "on 100 100 110 110 110 100" >&2
  exit 1
fi

# ---------------------------------------------------------------- the job
start=$EPOCHREALTIME
python3 "$root/bench/make_job.py" --count "$count" "$records" "$points" "$names"
generated=$(awk -v a="$start" -v b="$EPOCHREALTIME" 'BEGIN { printf "%.1f", b - a }')
size=$(stat -c %s "$records")
repeats=$(((big_size + size - 1) / size))
for ((i = 0; i < repeats; ++i)); do cat "$records"; done >"$big"

awk_program='BEGIN { k = 200 / atan2(0, -1) }
{ a = atan2($4 - $2, $3 - $1) * k; if (a < 0) a += 400
  b = atan2($6 - $2, $5 - $1) * k; if (b < 0) b += 400
  d = a - b; if (d < 0) d += 400; printf "%.4f\n", d }'
python_program='import math, sys
k = 200 / math.pi
for line in sys.stdin:
    x0, y0, x1, y1, x2, y2 = map(float, line.split())
    a = math.atan2(y1 - y0, x1 - x0) * k
    if a < 0:
        a += 400
    b = math.atan2(y2 - y0, x2 - x0) * k
    if b < 0:
        b += 400
    d = a - b
    if d < 0:
        d += 400
    print("%.4f" % d)'

# What each measured name runs, and on which standard input.
kat_command=("$kat" --list)
columns_command=("$kat" --list --columns "$all_columns")
points_command=("$kat" --list --points "$points")
load_command=("$kat" --list --points "$points")
awk_command=(mawk "$awk_program")
python_command=(python3 -c "$python_program")
big_command=("$kat" --list)
previous_command=("$previous" --list)
previous_points_command=("$previous" --list --points "$points")
declare -A input=([kat]=$records [columns]=$records [points]=$names [load]=/dev/null
  [awk]=$records [python]=$records [big]=$big [previous]=$records [previous_points]=$names)

# measure NAME: one run of NAME, standard output to $work/NAME.out.txt;
# appends "NAME wall-seconds cpu-seconds peak-KiB" to the measurements.
measure() {
  local name=$1 start end
  local -n command=${name}_command
  start=$EPOCHREALTIME
  /usr/bin/time -v -o "$work/time.log" "${command[@]}" <"${input[$name]}" \
    >"$work/$name.out.txt"
  end=$EPOCHREALTIME
  awk -F': ' -v name="$name" -v wall="$(awk -v a="$start" -v b="$end" 'BEGIN { print b - a }')" '
    /User time/ { cpu += $2 }
    /System time/ { cpu += $2 }
    /Maximum resident set size/ { peak = $2 }
    END { printf "%s %.6f %.2f %d\n", name, wall, cpu, peak }' "$work/time.log" \
    >>"$work/measurements"
}

echo "kat --list: whole jobs against awk and Python"
echo "  kat            $kat"
[ -z "$previous" ] || echo "  previous kat   $previous"
echo "  awk            $(mawk -W version 2>&1 | head -n 1)"
echo "  python         $(python3 --version)"
echo "  records        $count of six coordinates, $size bytes (written in ${generated} s," \
  "with the points and names)"
echo "  repeated       $repeats times: $((size * repeats)) bytes"
echo "  machine        $(machine); load average at the start $(cut -d' ' -f1-3 /proc/loadavg)"
echo

: >"$work/measurements"
order=(kat columns points awk python load)
[ -z "$previous" ] || order+=(previous previous_points)
for ((run = 0; run < runs; ++run)); do
  for ((i = 0; i < ${#order[@]}; ++i)); do
    measure "${order[(i + run) % ${#order[@]}]}"
  done
done
measure big

# The outputs: every line there, the same angles in both of kat's forms.
lines() { wc -l <"$1"; }
names_to_check=(kat columns awk python points)
[ -z "$previous" ] || names_to_check+=(previous previous_points)
for name in "${names_to_check[@]}"; do
  [ "$(lines "$work/$name.out.txt")" -eq "$count" ] ||
    { echo "$name wrote $(lines "$work/$name.out.txt") lines, not $count" >&2; exit 1; }
done
[ "$(lines "$work/big.out.txt")" -eq $((count * repeats)) ] ||
  { echo "kat wrote $(lines "$work/big.out.txt") lines for the repeated records" >&2; exit 1; }
differing() {  # differing FILE: the lines of FILE unlike those of kat's output, and the first
  paste -d' ' "$work/kat.out.txt" "$1" | awk '
    $1 != $2 { if (!n++) first = NR ": kat " $1 ", other " $2 }
    END { if (n) print n, "(first: line " first ")"; else print 0 }'
}
cut -d' ' -f4 "$work/points.out.txt" >"$work/points-angles.txt"
cut -d' ' -f1 "$work/columns.out.txt" >"$work/columns-angles.txt"
{
  echo "differ awk $(differing "$work/awk.out.txt")"
  echo "differ python $(differing "$work/python.out.txt")"
  echo "differ points $(differing "$work/points-angles.txt")"
  echo "differ columns $(differing "$work/columns-angles.txt")"
  [ -z "$previous" ] || echo "differ previous $(differing "$work/previous.out.txt")"
  [ -z "$previous" ] || cmp -s "$work/points.out.txt" "$work/previous_points.out.txt" ||
    echo "differ previous_points yes"
  echo "repeats $repeats"
  echo "load $(cut -d' ' -f1-3 /proc/loadavg)"
} >"$work/facts"

python3 - "$work" "$count" "$runs" <<'EOF'
import collections, sys
work, count, runs = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
measured = collections.defaultdict(list)
with open(f"{work}/measurements") as f:
    for line in f:
        name, wall, cpu, peak = line.split()
        measured[name].append((float(wall), float(cpu), int(peak)))
facts = {}
with open(f"{work}/facts") as f:
    for line in f:
        key, rest = line.rstrip("\n").split(" ", 1)
        facts.setdefault(key, {})
        if key == "differ":
            name, rest = rest.split(" ", 1)
            facts[key][name] = rest
        else:
            facts[key] = rest
repeats = int(facts["repeats"])

def best(name):  # the least wall and CPU (user + system) time of the runs, the highest peak
    runs = measured[name]
    return (min(wall for wall, _, _ in runs), min(cpu for _, cpu, _ in runs),
            max(peak for _, _, peak in runs))

def rate(name, records=count):
    return records / best(name)[0]

def ratio(a, b):  # how much faster a is than b, by wall time and by CPU time
    return (f"{best(b)[0] / best(a)[0]:6.2f} x (CPU time: {best(b)[1] / best(a)[1]:.2f} x)")

print(f"Throughput ({count:,} records, least wall time of {runs} runs, standard input and")
print("  output files)")
for name, label in (("kat", "kat --list"), ("awk", "mawk one-liner"),
                    ("python", "python3 loop")):
    walls = ", ".join(f"{wall:.3f}" for wall, _, _ in measured[name])
    print(f"  {label:<16} {rate(name):>12,.0f} records/s   (runs: {walls} s)")
print(f"  kat / awk       {ratio('kat', 'awk')}")
print(f"  kat / python    {ratio('kat', 'python')}")
for name in ("awk", "python"):
    print(f"  lines of {name:<6} unlike kat's: {facts['differ'][name]}")
print()

print("Peak memory of kat --list (/usr/bin/time -v, maximum resident set size)")
print(f"  {count:,} records, {best('kat')[2]:,} KiB")
print(f"  {count * repeats:,} records ({repeats} times the records), {best('big')[2]:,} KiB"
      f" ({rate('big', count * repeats):,.0f} records/s, one run)")
print()

print("Point names (kat --list --points, the list of {:,} points)".format(count))
print(f"  kat --list --points  {rate('points'):>12,.0f} records/s, the list read in each run")
print(f"  reading the list alone (empty standard input), best {best('load')[0]:.3f} s;"
      f" the records without it {count / (best('points')[0] - best('load')[0]):,.0f} records/s")
print(f"  points / six coordinates {ratio('points', 'kat')}")
print(f"  lines unlike those of the six coordinates (the same angles): {facts['differ']['points']}")
print(f"  peak memory {best('points')[2]:,} KiB (the list alone {best('load')[2]:,} KiB)")
print()

print("Several columns (kat --list --columns angle,a1,a2,d1,d2 against kat --list, the angle")
print(f"  alone; least CPU time, user + system, of {runs} runs each)")
for name, label in (("kat", "angle alone"), ("columns", "five columns")):
    cpus = ", ".join(f"{cpu:.2f}" for _, cpu, _ in measured[name])
    print(f"  {label:<14} {best(name)[1]:6.2f} s CPU, {best(name)[0]:6.3f} s wall"
          f"   (CPU of the runs: {cpus} s)")
ratio_cpu = best('columns')[1] / best('kat')[1]
print(f"  five columns / angle alone   {ratio_cpu:.2f} x CPU time"
      f" ({'within' if ratio_cpu <= 1.3 else 'beyond'} the aim of 1.3 x),"
      f" {best('columns')[0] / best('kat')[0]:.2f} x wall time")
print(f"  angles unlike those of kat --list: {facts['differ']['columns']}")
print()

print(f"Summary (least wall and CPU time of {runs} runs; load average at the end {facts['load']})")
print(f"  {'program':<34} {'wall s':>8} {'CPU s':>7} {'records/s':>12} {'peak KiB':>10}")
rows = (("kat", "kat --list", count), ("columns", "kat --list --columns (five)", count),
        ("awk", "mawk one-liner", count),
        ("python", "python3 loop", count), ("points", "kat --list --points", count),
        ("load", "kat --list --points, list alone", 0),
        ("big", f"kat --list, {repeats} x the records", count * repeats))
if "previous" in measured:
    rows += (("previous", "previous kat --list", count),
             ("previous_points", "previous kat --list --points", count))
for name, label, records in rows:
    wall, cpu, peak = best(name)
    per_second = f"{records / wall:,.0f}" if records else "-"
    print(f"  {label:<34} {wall:>8.3f} {cpu:>7.2f} {per_second:>12} {peak:>10,}")
if "previous" in measured:
    print()
    print("This kat against the previous one (the same runs)")
    print(f"  six coordinates   {ratio('kat', 'previous')}")
    print(f"  point names       {ratio('points', 'previous_points')}")
    print(f"  lines unlike the previous kat's: {facts['differ']['previous']};"
          f" point names: {'some' if 'previous_points' in facts['differ'] else 0}")
EOF

if [ "$check_distances" = 1 ]; then
  echo
  echo "Distances (bench/check_distances.py, every d1 and d2 of the records)"
  python3 "$root/bench/check_distances.py" "$kat" --records "$records"
fi

#!/usr/bin/env bash
# Measures what one run of kat costs and what one number costs, and prints
# the figures; nothing here passes or fails on a figure.
#
#   bash bench/run.sh
#
# Installs the tools a fresh machine lacks (tools/install_packages.sh),
# builds kat, an empty program with kat's exact flags and the number
# benchmarks in build-bench/ (RelWithDebInfo), then measures a full
# dialogue: the six coordinates 100 100 110 110 110 100 and an empty line
# (the Enter) come from a file on standard input, and standard output is a
# pipe, as when a script runs kat (to a pipe kat writes 128-byte blocks; to
# a character device such as /dev/null it writes every line at once).
#
#   instructions  valgrind --tool=callgrind, total Ir, kat and the empty
#                 program in the same environment, then with none (env -i)
#   wall time     hyperfine -N (no shell), kat, the empty program and
#                 /bin/true, each started through feed_input, which puts the
#                 input file on standard input and executes the program
#   peak memory   /usr/bin/time -v, "Maximum resident set size"
#   per number    Google Benchmark: reading coordinate texts, writing the
#                 angle's field
#   per call      Google Benchmark: the software extended arctangent
#                 against the x87's atanl
#
# KAT_BENCH_BUILD sets the build directory; KAT_BENCH_ROUNDS and
# KAT_BENCH_RUNS the hyperfine rounds and runs per round (4 and 250).
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${KAT_BENCH_BUILD:-$root/build-bench}
rounds=${KAT_BENCH_ROUNDS:-4}
runs=${KAT_BENCH_RUNS:-250}

work=$build/bench-run
# shellcheck source=bench/common.sh
. "$root/bench/common.sh"
build_targets kat empty_program feed_input number_bench atan_bench

kat=$build/kat
empty=$build/bench/empty_program
feed=$build/bench/feed_input
truth=/bin/true
input=$work/dialogue.txt
printf '100\n100\n110\n110\n110\n100\n\n' >"$input"

# The measured run must be a full, successful dialogue.
if ! "$kat" <"$input" | cat >"$work/dialogue.out"; then
  echo "kat failed on the benchmark input" >&2
  exit 1
fi
grep -q 'Szukany kat = 50.0000 gradow' "$work/dialogue.out" ||
  { echo "kat gave an unexpected answer:" >&2; cat "$work/dialogue.out" >&2; exit 1; }

linkage() {  # how a program is linked, from its program headers
  local headers
  headers=$(readelf -lW "$1")
  if grep -q INTERP <<<"$headers"; then
    echo "dynamic"
  elif grep -q 'DYN (' <<<"$headers"; then
    echo "static PIE"
  else
    echo "static"
  fi
}
count_nul() { tr -cd '\0' | wc -c; }
thousands() { sed -e ':a' -e 's/\B[0-9]\{3\}\>/,&/' -e 'ta' <<<"$1"; }

echo "kat: start-up and per-number costs"
echo "  kat            $kat ($(linkage "$kat"))"
echo "  empty program  $empty ($(linkage "$empty"), kat's flags)"
echo "  /bin/true      $(linkage "$truth")"
echo "  input          100 100 110 110 110 100 and an empty line, a file on standard input"
echo "  output         standard output is a pipe"
echo "  machine        $(machine)"
echo "  tools          $(g++ --version | head -n 1), $(valgrind --version)," \
  "$(hyperfine --version), Google Benchmark $(dpkg-query -W -f '${Version}' libbenchmark-dev)"
echo

# ---------------------------------------------------------------- instructions
valgrind_bin=$(command -v valgrind)
instructions() {  # instructions MODE PROGRAM: total Ir of one run; MODE is inherit or empty
  local mode=$1 program=$2 out=$work/callgrind.out
  local prefix=()
  [ "$mode" = empty ] && prefix=(env -i)
  "${prefix[@]}" "$valgrind_bin" --tool=callgrind --callgrind-out-file="$out" \
    --log-file="$work/callgrind.log" "$program" <"$input" | cat >/dev/null
  awk '$1 == "totals:" { print $2 }' "$out"
}
environment_size() {  # environment_size MODE: variables a program sees, plain and under valgrind
  local prefix=()
  [ "$1" = empty ] && prefix=(env -i)
  local plain under
  plain=$("${prefix[@]}" /usr/bin/env -0 | count_nul)
  under=$("${prefix[@]}" "$valgrind_bin" --tool=callgrind --callgrind-out-file=/dev/null -q \
    /usr/bin/env -0 | count_nul)
  echo "$plain $under"
}

echo "Instructions (valgrind --tool=callgrind, total Ir; target kat / empty <= 1.15)"
printf '  %-40s %10s %14s %12s\n' "environment" "kat" "empty program" "kat / empty"
for mode in inherit empty; do
  read -r plain under < <(environment_size "$mode")
  if [ "$mode" = inherit ]; then
    label="as run: $plain variables"
  else
    label="env -i: $plain variables"
  fi
  label="$label ($under under valgrind)"
  kat_ir=$(instructions "$mode" "$kat")
  empty_ir=$(instructions "$mode" "$empty")
  printf '  %-40s %10s %14s %12s\n' "$label" "$(thousands "$kat_ir")" \
    "$(thousands "$empty_ir")" "$(awk -v a="$kat_ir" -v b="$empty_ir" 'BEGIN { printf "%.3f", a / b }')"
done
echo "  (valgrind adds variables of its own to the program's environment, the same for both)"
echo

# ---------------------------------------------------------------- wall time
echo "Wall time (hyperfine -N --output=pipe, $rounds rounds x $runs runs each, order rotated;"
echo "  every program is started through feed_input; target kat / true <= 1.0)"
names=(kat empty true)
programs=("$kat" "$empty" "$truth")
for ((round = 0; round < rounds; ++round)); do
  arguments=()
  for ((i = 0; i < 3; ++i)); do
    j=$(((i + round) % 3))
    arguments+=(-n "${names[j]}" "$feed $input ${programs[j]}")
  done
  quietly "hyperfine-$round" hyperfine -N --output=pipe --warmup 20 --runs "$runs" \
    --export-json "$work/hyperfine-$round.json" "${arguments[@]}"
done
python3 - "$work" "$rounds" <<'EOF'
import json, statistics, sys
work, rounds = sys.argv[1], int(sys.argv[2])
times = {}
round_medians = []
for r in range(rounds):
    with open(f"{work}/hyperfine-{r}.json") as f:
        results = json.load(f)["results"]
    medians = {}
    for result in results:
        times.setdefault(result["command"], []).extend(result["times"])
        medians[result["command"]] = statistics.median(result["times"])
    round_medians.append(medians)
print(f"  {'program':<28} {'median':>10} {'mean':>10} {'min':>10} {'runs':>6}")
labels = {"kat": "feed_input + kat", "empty": "feed_input + empty program",
          "true": "feed_input + /bin/true"}
for name in ("kat", "empty", "true"):
    t = times[name]
    print(f"  {labels[name]:<28} {statistics.median(t) * 1e3:>8.3f}ms"
          f" {statistics.mean(t) * 1e3:>8.3f}ms {min(t) * 1e3:>8.3f}ms {len(t):>6}")
def ratio(a, b):
    whole = statistics.median(times[a]) / statistics.median(times[b])
    per_round = [m[a] / m[b] for m in round_medians]
    return f"{whole:.3f} (rounds: {min(per_round):.3f} to {max(per_round):.3f})"
print(f"  kat / true  (medians)       {ratio('kat', 'true')}")
print(f"  kat / empty (medians)       {ratio('kat', 'empty')}")
EOF
echo

# ---------------------------------------------------------------- memory
echo "Peak resident set size (/usr/bin/time -v; target kat <= 1024 KiB)"
peak() {
  /usr/bin/time -v -o "$work/time.txt" "$1" <"$input" | cat >/dev/null
  awk -F': ' '/Maximum resident set size/ { print $2 }' "$work/time.txt"
}
printf '  %-16s %6s KiB\n' kat "$(peak "$kat")" "empty program" "$(peak "$empty")" \
  /bin/true "$(peak "$truth")"
echo

# ---------------------------------------------------------------- per number
echo "Per number (Google Benchmark, 5 repetitions; targets: reader >= 50 M texts/s,"
echo "  writer >= 20 M fields/s)"
"$build/bench/number_bench" --benchmark_repetitions=5 --benchmark_report_aggregates_only=true \
  --benchmark_out="$work/number_bench.json" --benchmark_out_format=json
python3 - "$work/number_bench.json" <<'EOF'
import json, sys
with open(sys.argv[1]) as f:
    benchmarks = json.load(f)["benchmarks"]
medians = {b["run_name"]: b["items_per_second"] for b in benchmarks
           if b.get("aggregate_name") == "median"}
for name, what, target in (("BM_read_number", "texts read", 50e6),
                           ("BM_format_fixed", "fields written", 20e6)):
    rate = medians[name]
    verdict = "meets" if rate >= target else "misses"
    print(f"  {name:<16} {rate / 1e6:7.1f} M {what}/s, {1e9 / rate:5.1f} ns each"
          f" ({verdict} {target / 1e6:.0f} M/s)")
EOF
echo

# ---------------------------------------------------------------- arctangent
echo "Arctangent per call (Google Benchmark, 5 repetitions): the software extended"
echo "  arctangent (kat::atan) against the x87's atanl, and the software fallback alone"
quietly atan_bench "$build/bench/atan_bench" --benchmark_repetitions=5 \
  --benchmark_report_aggregates_only=true --benchmark_out="$work/atan_bench.json" \
  --benchmark_out_format=json
python3 - "$work/atan_bench.json" <<'EOF'
import json, sys
with open(sys.argv[1]) as f:
    benchmarks = json.load(f)["benchmarks"]
ns = {b["run_name"]: 1e9 / b["items_per_second"] for b in benchmarks
      if b.get("aggregate_name") == "median"}
for arguments in ("survey", "computed"):
    soft = ns[f"BM_soft_atan_{arguments}"]
    line = f"  {arguments:<9} software {soft:6.1f} ns"
    x87 = ns.get(f"BM_x87_atan_{arguments}")
    if x87 is not None:
        line += f", x87 {x87:6.1f} ns, software / x87 {soft / x87:.2f}"
    print(line)
print(f"  fallback alone (survey) {ns['BM_soft_atan_fallback_survey']:8.1f} ns")
EOF

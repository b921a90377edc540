#!/usr/bin/env python3
"""Runs kat --list on the same seeded records with several builds of kat and
compares their output lines, record by record.

  compare_builds.py --count N [--seed S] [--chunk C] [--make-records PATH]
                    [--x87 PATH] [--x87-software-atan PATH] [--software PATH]
                    [--arm64 PATH [--arm64-runner COMMAND]]
                    [--examples K] [--jobs J]

The builds are those of the option KAT_ARITHMETIC: x87 (the x87's long
double), software (the software extended type, with a correctly rounded
arctangent), x87-software-atan (the x87's steps with the software
arctangent), and arm64, a build for ARM64, whose arithmetic is the software
one; COMMAND runs it (qemu-aarch64), its words separated by
blanks.

The records come from make_records (tests/make_records in a build folder;
by default the one beside the x87, software or x87-software-atan program,
in that order), in chunks of C records (500,000 by default), written to a
temporary folder one chunk at a time. Each build runs on each chunk
`kat --list FILE` and `kat --list --columns angle,a1,a2,d1,d2 FILE`, J runs
at a time (2 by default). Every run must write one line for each record,
and all builds the same exit status (0 or 1) and standard error.

The pairs compared, each where both builds are given:
  software = x87-software-atan   identical, byte for byte: the steps but
                                 the arctangent are the x87's in both
  software ~ x87                 each differing line must be one where x87
                                 and x87-software-atan differ too, and of
                                 the kind that the arctangent can make
  x87-software-atan ~ x87        each differing line of that kind
  arm64 = software               identical, byte for byte
A difference of the kind the arctangent makes: no ERROR line on either
side, and only the angle and the azimuths differing, each by one unit of
its last decimal at most, counted round the circle (0.0000 and 400.0000
are the same direction). The x87's arctangent is off in its last bit now
and then, so the number of such lines is counted, never expected.

Prints a table of the lines compared and the differences of each pair,
how many were traced to the arctangent and how many were not, the
differences by kind of record, the first record's lines from each build,
and the first K records (5 by default) whose lines differ, with each
build's lines. Exits 0 when every difference is traced, 1 when any is not
or a run fails, 2 on a wrong call.
"""

import argparse
import concurrent.futures
import os
import shlex
import subprocess
import sys
import tempfile

BUILDS = ["x87", "x87-software-atan", "software", "arm64"]
COLUMNS = "angle,a1,a2,d1,d2"
# The outputs: a name and the arguments before the file.
OUTPUTS = [("angle", ["--list"]), ("columns " + COLUMNS, ["--list", "--columns", COLUMNS])]
# Per output, the columns that the arctangent reaches (the rest are distances).
ANGULAR = {"angle": ["angle"], "columns " + COLUMNS: ["angle", "a1", "a2", None, None]}
FULL_CIRCLE = 4_000_000  # 400 grads in units of the fourth decimal
# (first, second, rule): identical, or traced to the arctangent (through
# x87-software-atan), or of the arctangent's kind.
PAIRS = [
    ("software", "x87-software-atan", "identical"),
    ("software", "x87", "traced"),
    ("x87-software-atan", "x87", "arctangent"),
    ("arm64", "software", "identical"),
]
RUN_TIMEOUT = 3600  # seconds for one run of a chunk


def arctangent_kind(output, line_a, line_b):
    """Whether two differing lines differ as the arctangent can make them."""
    if line_a.startswith(b"ERROR") or line_b.startswith(b"ERROR"):
        return False
    fields_a = line_a.split(b" ")
    fields_b = line_b.split(b" ")
    angular = ANGULAR[output]
    if len(fields_a) != len(angular) or len(fields_b) != len(angular):
        return False
    for column, a, b in zip(angular, fields_a, fields_b):
        if a == b:
            continue
        if column is None:
            return False
        units_a = grads_units(a)
        units_b = grads_units(b)
        if units_a is None or units_b is None:
            return False
        apart = abs(units_a - units_b) % FULL_CIRCLE
        if min(apart, FULL_CIRCLE - apart) > 1:
            return False
    return True


def grads_units(field):
    """An angle's text with four decimals (123.4567) in units of 0.0001."""
    whole, point, fraction = field.partition(b".")
    if not point or len(fraction) != 4 or not whole.isdigit() or not fraction.isdigit():
        return None
    return int(whole) * 10000 + int(fraction)


class Pair:
    def __init__(self, first, second, rule, output):
        self.first = first
        self.second = second
        self.rule = rule
        self.output = output
        self.differing = 0
        self.traced = 0

    def name(self):
        sign = "=" if self.rule == "identical" else "~"
        return "%s %s %s" % (self.first, sign, self.second)

    def untraced(self):
        return self.differing - self.traced


class Comparison:
    def __init__(self, programs, arm64_runner, examples):
        self.programs = programs  # build name -> path, in the order of BUILDS
        self.arm64_runner = arm64_runner
        self.examples = examples
        self.records = 0
        self.lines = {output: 0 for output, _ in OUTPUTS}
        self.pairs = [
            Pair(first, second, rule, output)
            for output, _ in OUTPUTS
            for first, second, rule in PAIRS
            if first in programs and second in programs
        ]
        self.problems = []  # runs that failed, outputs that do not match
        self.kinds = {}  # kind -> records of it
        self.kinds_differing = {}  # kind -> records whose lines differ between any two builds
        self.first_record = None  # (record text, {build: [line per output]})
        # The first records whose lines differ, not traced and traced:
        # (index, kind, record, {build: [line per output]}, traced).
        self.shown_untraced = []
        self.shown_traced = []
        self.untraced_here = set()  # the chunk's records with a line not traced

    def command(self, build, arguments, records):
        runner = self.arm64_runner if build == "arm64" else []
        return [*runner, self.programs[build], *arguments, records]

    def compare_chunk(self, first_index, count, records_path, kinds_path, results):
        """results: (build, output) -> CompletedProcess."""
        with open(records_path, "rb") as f:
            records = f.read().split(b"\n")[:-1]
        with open(kinds_path, "rb") as f:
            kinds = f.read().decode("ascii").split("\n")[:-1]
        if len(records) != count or len(kinds) != count:
            self.problems.append("records %d to %d: %d records and %d kinds made" % (
                first_index, first_index + count - 1, len(records), len(kinds)))
            return
        self.records += count
        for kind in kinds:
            self.kinds[kind] = self.kinds.get(kind, 0) + 1
        lines = {}  # (build, output) -> list of lines, or None
        for output, _ in OUTPUTS:
            for build in self.programs:
                result = results[(build, output)]
                where = "%s, kat --list (%s), records %d to %d" % (
                    build, output, first_index, first_index + count - 1)
                if result.returncode not in (0, 1):
                    self.problems.append("%s: exit status %d; standard error ends %r" % (
                        where, result.returncode, result.stderr[-300:]))
                    lines[(build, output)] = None
                    continue
                split = result.stdout.split(b"\n")
                if split[-1] != b"" or len(split) - 1 != count:
                    unended = "" if split[-1] == b"" else " and a line without its end"
                    self.problems.append("%s: %d lines%s for %d records" % (
                        where, len(split) - 1, unended, count))
                    lines[(build, output)] = None
                    continue
                lines[(build, output)] = split[:-1]
            names = list(self.programs)
            for build in names[1:]:
                a = results[(names[0], output)]
                b = results[(build, output)]
                where = "kat --list (%s), records %d to %d" % (
                    output, first_index, first_index + count - 1)
                if a.returncode != b.returncode:
                    self.problems.append("%s: exit status %d from %s, %d from %s" % (
                        where, a.returncode, names[0], b.returncode, build))
                if a.stderr != b.stderr:
                    self.problems.append("%s: standard error differs between %s and %s%s" % (
                        where, names[0], build, first_difference(a.stderr, b.stderr)))
            if all(lines[(build, output)] is not None for build in self.programs):
                self.lines[output] += count
                self.compare_lines(output, lines)
        # The records whose lines differ between any two builds, by kind, and
        # the first of them shown.
        differing = set()
        for output, _ in OUTPUTS:
            outputs = [lines[(build, output)] for build in self.programs]
            if any(o is None for o in outputs) or all(o == outputs[0] for o in outputs[1:]):
                continue
            for i, first in enumerate(outputs[0]):
                if any(o[i] != first for o in outputs[1:]):
                    differing.add(i)
        for i in sorted(differing):
            self.kinds_differing[kinds[i]] = self.kinds_differing.get(kinds[i], 0) + 1
        if first_index == 0 and count > 0:
            self.first_record = (records[0], self.lines_of(lines, 0))
        for i in sorted(differing):
            traced = i not in self.untraced_here
            shown = self.shown_traced if traced else self.shown_untraced
            if len(shown) < self.examples:
                shown.append((first_index + i, kinds[i], records[i], self.lines_of(lines, i),
                              traced))
        self.untraced_here = set()

    def lines_of(self, lines, i):
        shown = {}
        for build in self.programs:
            shown[build] = [b"?" if lines[(build, output)] is None else lines[(build, output)][i]
                            for output, _ in OUTPUTS]
        return shown

    def compare_lines(self, output, lines):
        for pair in self.pairs:
            if pair.output != output:
                continue
            a = lines[(pair.first, output)]
            b = lines[(pair.second, output)]
            if a == b:
                continue
            x87 = lines.get(("x87", output))
            atan = lines.get(("x87-software-atan", output))
            for i, (line_a, line_b) in enumerate(zip(a, b)):
                if line_a == line_b:
                    continue
                pair.differing += 1
                if pair.rule == "identical":
                    traced = False
                elif pair.rule == "traced":
                    traced = (atan is not None and atan[i] != x87[i]
                              and arctangent_kind(output, line_a, line_b))
                else:
                    traced = arctangent_kind(output, line_a, line_b)
                if traced:
                    pair.traced += 1
                else:
                    self.untraced_here.add(i)

    def failed(self):
        return bool(self.problems) or any(pair.untraced() for pair in self.pairs)

    def report(self, seed, chunk, out):
        write = out.write
        chunks = (self.records + chunk - 1) // chunk if chunk else 0
        write("kat --list compared between builds: %d records, seed %d, %d chunk%s of up to %d\n"
              % (self.records, seed, chunks, "" if chunks == 1 else "s", chunk))
        for build, path in self.programs.items():
            runner = ""
            if build == "arm64" and self.arm64_runner:
                runner = " ".join(self.arm64_runner) + " "
            write("  %-18s %s%s\n" % (build, runner, path))
        write("\n")
        name_width = max([len(pair.name()) for pair in self.pairs] + [4])
        header = "%-*s %10s %10s %12s %10s %10s\n" % (
            name_width, "pair", "lines", "differing", "per million", "arctangent", "untraced")
        for output, _ in OUTPUTS:
            write("kat --list%s\n" % ("" if output == "angle" else " --columns " + COLUMNS))
            write("  " + header)
            for pair in self.pairs:
                if pair.output != output:
                    continue
                lines = self.lines[output]
                rate = "%.1f" % (pair.differing * 1e6 / lines) if lines else "-"
                traced = "-" if pair.rule == "identical" else str(pair.traced)
                write("  %-*s %10d %10d %12s %10s %10d\n" % (
                    name_width, pair.name(), lines, pair.differing, rate, traced, pair.untraced()))
            write("\n")
        if self.kinds:
            write("records by kind, and those whose lines differ between builds\n")
            for kind in sorted(self.kinds, key=lambda k: (-self.kinds[k], k)):
                write("  %-12s %10d %10d\n"
                      % (kind, self.kinds[kind], self.kinds_differing.get(kind, 0)))
            write("\n")
        if self.first_record is not None:
            record, shown = self.first_record
            write("record 0: %s\n" % record.decode("ascii", "backslashreplace"))
            self.write_lines(shown, out)
            write("\n")
        if self.shown_untraced or self.shown_traced:
            write("records whose lines differ (the first ones; those not traced first)\n")
            for index, kind, record, shown, traced in self.shown_untraced + self.shown_traced:
                write("record %d (%s)%s: %s\n" % (index, kind, "" if traced else ", NOT TRACED",
                                                  record.decode("ascii", "backslashreplace")))
                self.write_lines(shown, out)
            write("\n")
        for problem in self.problems[:20]:
            write("problem: %s\n" % problem)
        if len(self.problems) > 20:
            write("problem: %d more\n" % (len(self.problems) - 20))
        untraced = sum(pair.untraced() for pair in self.pairs)
        if self.failed():
            write("FAILED: %d differing lines not traced to the arctangent, %d problems\n"
                  % (untraced, len(self.problems)))
        elif any(pair.differing for pair in self.pairs):
            write("every differing line traced to the arctangent\n")
        else:
            write("no line differs between the builds\n")

    def write_lines(self, shown, out):
        for build, lines in shown.items():
            out.write("  %-18s %s\n" % (build, " | ".join(
                line.decode("ascii", "backslashreplace") for line in lines)))


def first_difference(a, b):
    a_lines = a.split(b"\n")
    b_lines = b.split(b"\n")
    for number, (line_a, line_b) in enumerate(zip(a_lines, b_lines), 1):
        if line_a != line_b:
            return ", line %d: %r against %r" % (number, line_a, line_b)
    return ", %d lines against %d" % (len(a_lines), len(b_lines))


def default_make_records(programs):
    for build in ["x87", "software", "x87-software-atan"]:
        if build in programs:
            path = os.path.join(os.path.dirname(programs[build]), "tests", "make_records")
            if os.path.exists(path):
                return path
    return None


def main():
    parser = argparse.ArgumentParser(
        description=__doc__.splitlines()[0],
        formatter_class=argparse.RawDescriptionHelpFormatter, epilog=__doc__.split("\n\n", 1)[1])
    parser.add_argument("--count", type=int, required=True, help="records in all")
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--chunk", type=int, default=500_000, help="records a chunk")
    parser.add_argument("--make-records", help="the record generator")
    for build in BUILDS:
        parser.add_argument("--" + build, metavar="PATH", help="kat of the %s build" % build)
    parser.add_argument("--arm64-runner", metavar="COMMAND", help="runs an ARM64 program")
    parser.add_argument("--examples", type=int, default=5, help="differing records shown")
    parser.add_argument("--jobs", type=int, default=2, help="runs at a time")
    args = parser.parse_args()
    programs = {build: getattr(args, build.replace("-", "_")) for build in BUILDS}
    programs = {build: path for build, path in programs.items() if path}
    if args.count < 0 or args.chunk < 1 or args.examples < 0 or args.jobs < 1:
        parser.error("--count, --chunk, --examples and --jobs take a number, the last three "
                     "positive (--examples may be 0)")
    if len(programs) < 2:
        parser.error("name at least two builds")
    if "arm64" in programs and "software" not in programs:
        parser.error("--arm64 is compared with --software")
    if args.arm64_runner and "arm64" not in programs:
        parser.error("--arm64-runner goes with --arm64")
    make_records = args.make_records or default_make_records(programs)
    if not make_records:
        parser.error("no tests/make_records beside the programs: name it with --make-records")
    comparison = Comparison(programs, shlex.split(args.arm64_runner or ""), args.examples)

    with tempfile.TemporaryDirectory(prefix="kat-builds-") as work, \
            concurrent.futures.ThreadPoolExecutor(max_workers=args.jobs) as pool:
        records_path = os.path.join(work, "records.txt")
        kinds_path = os.path.join(work, "kinds.txt")
        first = 0
        while first < args.count:
            count = min(args.chunk, args.count - first)
            with open(records_path, "wb") as records:
                made = subprocess.run(
                    [make_records, "--seed", str(args.seed), "--first", str(first),
                     "--count", str(count), "--kinds", kinds_path],
                    stdout=records, stderr=subprocess.PIPE, stdin=subprocess.DEVNULL, check=False)
            if made.returncode != 0:
                sys.stderr.write("compare_builds.py: %s failed (%d): %s\n" % (
                    make_records, made.returncode, made.stderr.decode(errors="replace")))
                return 1
            runs = {}
            for output, arguments in OUTPUTS:
                for build in programs:
                    command = comparison.command(build, arguments, records_path)
                    runs[(build, output)] = pool.submit(run, command)
            results = {key: future.result() for key, future in runs.items()}
            comparison.compare_chunk(first, count, records_path, kinds_path, results)
            first += count
    comparison.report(args.seed, args.chunk, sys.stdout)
    return 1 if comparison.failed() else 0


def run(command):
    try:
        return subprocess.run(command, stdin=subprocess.DEVNULL, capture_output=True,
                              timeout=RUN_TIMEOUT, check=False)
    except (OSError, subprocess.TimeoutExpired) as error:
        return subprocess.CompletedProcess(command, -1, b"", str(error).encode())


if __name__ == "__main__":
    sys.exit(main())

#!/usr/bin/env python3
"""compare_builds.py on one build of kat standing for every build, as it is
and altered in set ways (altered_kat.py): what it counts, traces, shows and
fails on, and its wrong calls.

Usage: test_compare_builds.py --kat PATH --make-records PATH

Each case gives compare_builds.py builds that are kat itself or kat
altered, and checks its exit status, its standard error, the tables of
both outputs line for line, the verdict, and the lines it must show. The
counts expected are worked out from kat's own output for the same records:
which lines are ERROR lines, which the alteration reaches.
"""

import argparse
import os
import shlex
import stat
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
COMPARE = os.path.join(HERE, "compare_builds.py")
ALTER = os.path.join(HERE, "altered_kat.py")
COUNT = 2000
CHUNK = 700  # three chunks, the last short
SEED = 5
EVERY = 7
COLUMNS = "angle,a1,a2,d1,d2"
NAMES = {"x87": "--x87", "x87-software-atan": "--x87-software-atan", "software": "--software",
         "arm64": "--arm64"}
TIMEOUT = 600


class Tester:
    def __init__(self, kat, make_records, work):
        self.kat = kat
        self.make_records = make_records
        self.work = work
        self.failures = []
        self.cases = 0
        # kat's own lines for the records, to work out the counts expected.
        records = os.path.join(work, "records.txt")
        with open(records, "wb") as f:
            subprocess.run([make_records, "--seed", str(SEED), "--count", str(COUNT)], stdout=f,
                           check=True, timeout=TIMEOUT)
        with open(records, "rb") as f:
            self.records = f.read().split(b"\n")[:-1]
        self.lines = {}
        for output, arguments in [("angle", ["--list"]),
                                  ("columns", ["--list", "--columns", COLUMNS])]:
            result = subprocess.run([kat, *arguments, records], capture_output=True,
                                    stdin=subprocess.DEVNULL, timeout=TIMEOUT, check=False)
            self.lines[output] = result.stdout.split(b"\n")[:-1]
        assert len(self.lines["angle"]) == COUNT, "kat wrote %d lines" % len(self.lines["angle"])
        # The lines that the alterations reach: every EVERY-th, but ERROR lines.
        self.reached = {output: [i for i in range(0, COUNT, EVERY)
                                 if not lines[i].startswith(b"ERROR")]
                        for output, lines in self.lines.items()}

    def altered(self, change):
        """A program that is kat with the change."""
        path = os.path.join(self.work, "kat-" + change)
        with open(path, "w", encoding="ascii") as f:
            f.write("#!/bin/sh\nexec %s %s --kat %s --change %s --every %d \"$@\"\n" % (
                shlex.quote(sys.executable), shlex.quote(ALTER), shlex.quote(self.kat), change,
                EVERY))
        os.chmod(path, os.stat(path).st_mode | stat.S_IXUSR)
        return path

    def fail(self, case, problem):
        self.failures.append("%s: %s" % (case, problem))

    def compare(self, *arguments, chunk=CHUNK):
        command = [sys.executable, COMPARE, "--count", str(COUNT), "--seed", str(SEED),
                   "--chunk", str(chunk), "--make-records", self.make_records, *arguments]
        return subprocess.run(command, capture_output=True, stdin=subprocess.DEVNULL,
                              timeout=TIMEOUT, check=False)

    def check(self, case, builds, tables, status, shown=(), problems=(), arm64_runner=None,
              compared=COUNT):
        """builds: build -> change; tables: output -> [(pair, differing, traced, untraced)];
        compared: the lines compared of each output."""
        self.cases += 1
        arguments = []
        for build, change in builds.items():
            arguments += [NAMES[build], self.kat if change is None else self.altered(change)]
        if arm64_runner is not None:
            arguments += ["--arm64-runner", arm64_runner]
        result = self.compare(*arguments)
        out = result.stdout.decode("ascii", "backslashreplace")
        if result.returncode != status:
            self.fail(case, "exit status %d, expected %d; output:\n%s%s" % (
                result.returncode, status, out, result.stderr.decode(errors="replace")))
            return
        if result.stderr:
            self.fail(case, "standard error %r" % result.stderr)
        expected = []
        for output, rows in tables.items():
            width = max(len(row[0]) for row in rows)
            expected.append("kat --list%s" % ("" if output == "angle" else " --columns " + COLUMNS))
            expected.append("  %-*s %10s %10s %12s %10s %10s" % (
                width, "pair", "lines", "differing", "per million", "arctangent", "untraced"))
            for pair, differing, traced, untraced in rows:
                rate = "%.1f" % (differing * 1e6 / compared) if compared else "-"
                expected.append("  %-*s %10d %10d %12s %10s %10d" % (
                    width, pair, compared, differing, rate, "-" if traced is None else traced,
                    untraced))
            expected.append("")
        text = "\n".join(expected)
        if text not in out:
            self.fail(case, "the tables are not\n%s\noutput:\n%s" % (text, out))
        verdict = out.rstrip("\n").split("\n")[-1]
        differing = any(row[1] for rows in tables.values() for row in rows)
        if status == 0 and verdict != ("every differing line traced to the arctangent"
                                       if differing else "no line differs between the builds"):
            self.fail(case, "verdict %r" % verdict)
        if status == 1 and not verdict.startswith("FAILED: "):
            self.fail(case, "verdict %r" % verdict)
        for lines in shown:
            if lines not in out:
                self.fail(case, "the output does not show\n%s\noutput:\n%s" % (lines, out))
        for problem in problems:
            if ("problem: " + problem) not in out:
                self.fail(case, "no line 'problem: %s'; output:\n%s" % (problem, out))

    def record_shown(self, index, kind, traced, builds):
        """The lines that show record index, its lines altered as builds say;
        kind None for the first record's own lines."""
        if kind is None:
            lines = ["record %d: %s" % (index, self.records[index].decode("ascii"))]
        else:
            lines = ["record %d (%s)%s: %s" % (index, kind, "" if traced else ", NOT TRACED",
                                               self.records[index].decode("ascii"))]
        for build, change in builds.items():
            outputs = []
            for output in ("angle", "columns"):
                line = self.lines[output][index]
                if change in ("angle", "angle-two") and index % EVERY == 0:
                    fields = line.split(b" ")
                    whole, _, fraction = fields[0].partition(b".")
                    value = (int(whole) * 10000 + int(fraction) + (1 if change == "angle" else 2))
                    value %= 4_000_000
                    fields[0] = b"%d.%04d" % (value // 10000, value % 10000)
                    line = b" ".join(fields)
                outputs.append(line.decode("ascii"))
            lines.append("  %-18s %s" % (build, " | ".join(outputs)))
        return "\n".join(lines)

    def run_cases(self):
        angle_n = len(self.reached["angle"])
        columns_n = len(self.reached["columns"])
        three = ["software = x87-software-atan", "software ~ x87", "x87-software-atan ~ x87"]

        def table(counts):
            return {"angle": [(p, *c) for p, c in zip(three, counts[0])],
                    "columns": [(p, *c) for p, c in zip(three, counts[1])]}

        same = {"x87": None, "x87-software-atan": None, "software": None}
        self.check("one build as all three", same,
                   table([[(0, None, 0), (0, 0, 0), (0, 0, 0)]] * 2), 0,
                   shown=[self.record_shown(0, None, True, same)])

        # The arctangent's differences: the software builds alike, x87 not.
        builds = {"x87": None, "x87-software-atan": "angle", "software": "angle"}
        self.check("the software arctangent's differences", builds, table([
            [(0, None, 0), (angle_n, angle_n, 0), (angle_n, angle_n, 0)],
            [(0, None, 0), (columns_n, columns_n, 0), (columns_n, columns_n, 0)]]), 0,
            shown=[self.record_shown(0, None, True, builds),
                   self.record_shown(0, "example", True, builds)])

        # The software build alone differs: nothing traces it.
        builds = {"x87": None, "x87-software-atan": None, "software": "angle"}
        self.check("the software build alone differs", builds, table([
            [(angle_n, None, angle_n), (angle_n, 0, angle_n), (0, 0, 0)],
            [(columns_n, None, columns_n), (columns_n, 0, columns_n), (0, 0, 0)]]), 1,
            shown=[self.record_shown(0, "example", False, builds)])

        # Differences that the arctangent cannot make, in both software builds.
        for change, angle_count, columns_count in [("angle-two", angle_n, columns_n),
                                                   ("distance", 0, columns_n),
                                                   ("error", angle_n, columns_n)]:
            builds = {"x87": None, "x87-software-atan": change, "software": change}
            self.check("both software builds: " + change, builds, table([
                [(0, None, 0), (angle_count, 0, angle_count), (angle_count, 0, angle_count)],
                [(0, None, 0), (columns_count, 0, columns_count),
                 (columns_count, 0, columns_count)]]), 1)

        # Runs that fail: no lines compared, a problem told.
        last = "records 1400 to 1999"
        builds = {"x87": None, "x87-software-atan": None, "software": "drop-line"}
        self.check("a line missing", builds, table([[(0, None, 0), (0, 0, 0), (0, 0, 0)]] * 2), 1,
                   problems=["software, kat --list (angle), %s: 599 lines for 600 records" % last,
                             "software, kat --list (columns %s), %s: 599 lines for 600 records"
                             % (COLUMNS, last)], compared=0)
        builds = {"x87": None, "x87-software-atan": None, "software": "crash"}
        self.check("a build that crashes", builds,
                   table([[(0, None, 0), (0, 0, 0), (0, 0, 0)]] * 2), 1,
                   problems=["software, kat --list (angle), records 0 to 699: exit status 134; "
                             "standard error ends b''",
                             "kat --list (angle), records 0 to 699: exit status 1 from x87, 134 "
                             "from software"], compared=0)
        # The exit status and standard error: the lines are compared all the
        # same.
        for change, problem in [
                ("status", "kat --list (angle), records 0 to 699: exit status 1 from x87, 0 from "
                           "software"),
                ("stderr", "kat --list (angle), records 0 to 699: standard error differs between "
                           "x87 and software")]:
            builds = {"x87": None, "x87-software-atan": None, "software": change}
            self.check("standard error and exit status: " + change, builds,
                       {"angle": [(p, 0, t, 0) for p, t in zip(three, [None, 0, 0])],
                        "columns": [(p, 0, t, 0) for p, t in zip(three, [None, 0, 0])]}, 1,
                       problems=[problem])

        # ARM64 against software, with a runner: the runner that alters the
        # program's output shows that the program runs through it.
        arm64 = ["arm64 = software"]
        for runner, differing in [
                (None, (0, 0)),
                ("env", (0, 0)),
                ("%s %s --change angle --every %d --kat" % (
                    shlex.quote(sys.executable), shlex.quote(ALTER), EVERY), (angle_n, columns_n))]:
            self.check("arm64 against software, runner %s" % runner,
                       {"software": None, "arm64": None},
                       {"angle": [(arm64[0], differing[0], None, differing[0])],
                        "columns": [(arm64[0], differing[1], None, differing[1])]},
                       1 if differing[0] else 0, arm64_runner=runner)

        # The records do not depend on the chunks: one chunk of all gives the
        # same tables as three.
        builds = {"x87": None, "x87-software-atan": "angle", "software": "angle"}
        result = self.compare("--x87", self.kat, "--x87-software-atan", self.altered("angle"),
                              "--software", self.altered("angle"), chunk=COUNT)
        self.cases += 1
        whole = result.stdout.decode().split("\n", 4)[4]
        chunked = self.compare("--x87", self.kat, "--x87-software-atan", self.altered("angle"),
                               "--software", self.altered("angle")).stdout.decode()
        if whole != chunked.split("\n", 4)[4]:
            self.fail("one chunk", "the report differs from that of three chunks:\n%s" % whole)

        # Wrong calls.
        for arguments, message in [
                (["--x87", self.kat], "name at least two builds"),
                (["--x87", self.kat, "--arm64", self.kat], "--arm64 is compared with --software"),
                (["--x87", self.kat, "--software", self.kat, "--arm64-runner", "env"],
                 "--arm64-runner goes with --arm64"),
                (["--x87", self.kat, "--software", self.kat, "--chunk", "0"],
                 "--count, --chunk, --examples and --jobs take a number")]:
            self.cases += 1
            result = self.compare(*arguments)
            if result.returncode != 2 or message.encode() not in result.stderr or result.stdout:
                self.fail("wrong call %s" % arguments,
                          "exit status %d, output %r, standard error %r"
                          % (result.returncode, result.stdout, result.stderr))
        # A generator that writes a record too few.
        self.cases += 1
        short = os.path.join(self.work, "make-records-short")
        with open(short, "w", encoding="ascii") as f:
            f.write("#!/bin/sh\n%s \"$@\" | sed '$d'\n" % shlex.quote(self.make_records))
        os.chmod(short, os.stat(short).st_mode | stat.S_IXUSR)
        result = subprocess.run([sys.executable, COMPARE, "--count", "10", "--make-records", short,
                                 "--x87", self.kat, "--software", self.kat],
                                capture_output=True, timeout=TIMEOUT, check=False)
        if (result.returncode != 1 or result.stderr or b"problem: records 0 to 9: 9 records and "
                b"10 kinds made\n" not in result.stdout):
            self.fail("a generator that writes a record too few",
                      "exit status %d, output %r, standard error %r"
                      % (result.returncode, result.stdout, result.stderr))
        self.cases += 1
        result = subprocess.run([sys.executable, COMPARE, "--count", "10",
                                 "--make-records", "false", "--x87", self.kat,
                                 "--software", self.kat],
                                capture_output=True, timeout=TIMEOUT, check=False)
        if (result.returncode != 1 or result.stdout
                or result.stderr != b"compare_builds.py: false failed (1): \n"):
            self.fail("a generator that fails", "exit status %d, output %r, standard error %r"
                      % (result.returncode, result.stdout, result.stderr))


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--kat", required=True)
    parser.add_argument("--make-records", required=True)
    args = parser.parse_args()
    with tempfile.TemporaryDirectory(prefix="kat-compare-test-") as work:
        tester = Tester(os.path.abspath(args.kat), os.path.abspath(args.make_records), work)
        tester.run_cases()
    for failure in tester.failures:
        print("FAIL " + failure)
    print("%d passed, %d failed" % (tester.cases - len(tester.failures), len(tester.failures)))
    return 1 if tester.failures else 0


if __name__ == "__main__":
    sys.exit(main())

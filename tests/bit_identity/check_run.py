#!/usr/bin/env python3
"""A short run of bit_identity, checked: the exit status, the shape of the
output, the digests against the lines of every block written in full, the
reach of the inputs (NaNs, overflows, every error of the number reader), a
second run giving the same bytes and another seed other digests, and wrong
calls refused. Prints the summary lines.

Usage: check_run.py BIT_IDENTITY [--count N] [--runner COMMAND]
A runner, such as Wine, starts a program built for another system.
"""

import argparse
import re
import subprocess
import sys

UNITS = ["differences", "azimuth", "angle", "format_fixed", "read_number", "distance"]
BLOCK = 10000
TIMEOUT = 300  # seconds for one run; a run of 15,000 inputs a unit takes a tenth of one

DOUBLE = r"[0-9a-f]{16}"
# Invalid operation, division by zero, overflow.
FLAGS = r"[I-][Z-][O-]"
QUOTED = r'"(?:[ !#-\[\]-~]|\\x[0-9a-f]{2})*"'
# The line of one input of each unit: its index, the input, ":", the result.
ITEM = {
    "differences": rf"(\d+)( {DOUBLE}){{4}} :( {DOUBLE}){{2}} {FLAGS}",
    "azimuth": rf"(\d+)( {DOUBLE}){{2}} : {DOUBLE} {FLAGS}",
    "angle": rf"(\d+)( {DOUBLE}){{2}} : {DOUBLE} {FLAGS}",
    "format_fixed": rf"(\d+) {DOUBLE} -?\d+ -?\d+ : {QUOTED} {FLAGS}",
    "read_number": rf"(\d+) {QUOTED} : (none|malformed|too_long|out_of_range) {DOUBLE} {FLAGS}",
    "distance": rf"(\d+)( {DOUBLE}){{2}} : {DOUBLE} {FLAGS}",
}


def fnv1a64(data):
    state = 0xCBF29CE484222325
    for byte in data:
        state = ((state ^ byte) * 0x100000001B3) & 0xFFFFFFFFFFFFFFFF
    return state


class Check:
    def __init__(self, program, runner=()):
        self.command = [*runner, program]
        self.problems = []

    def fail(self, problem):
        self.problems.append(problem)

    def run(self, *arguments, status=0):
        result = subprocess.run([*self.command, *arguments], stdin=subprocess.DEVNULL,
                                capture_output=True, timeout=TIMEOUT, check=False)
        if result.returncode != status:
            self.fail("%s: exit status %d, expected %d; standard error %r"
                      % (" ".join(arguments), result.returncode, status, result.stderr))
        elif status == 0 and result.stderr:
            self.fail("%s: standard error %r" % (" ".join(arguments), result.stderr))
        return result.stdout


def check_whole_run(check, count):
    """The output of a whole run, its lines checked; returns the block and
    summary digests found, by unit."""
    output = check.run("--count", str(count))
    lines = output.decode("ascii", "replace").split("\n")
    blocks = (count + BLOCK - 1) // BLOCK
    pattern = [r"bit_identity seed [0-9a-f]{16} count %d block %d" % (count, BLOCK)]
    for unit in UNITS:
        pattern += [r"block %s %d ([0-9a-f]{16})" % (unit, block) for block in range(blocks)]
    pattern += [r"summary %s %d ([0-9a-f]{16})" % (unit, count) for unit in UNITS]
    pattern.append("")  # the last line ends in "\n"
    if len(lines) != len(pattern):
        check.fail("whole run: %d lines, expected %d" % (len(lines) - 1, len(pattern) - 1))
        return None, output
    digests = []
    for line, line_pattern in zip(lines, pattern):
        match = re.fullmatch(line_pattern, line)
        if not match:
            check.fail("whole run: line %r, expected /%s/" % (line, line_pattern))
            return None, output
        if match.groups():
            digests.append(int(match.group(1), 16))
    block_digests = {unit: digests[i * blocks:(i + 1) * blocks] for i, unit in enumerate(UNITS)}
    summaries = dict(zip(UNITS, digests[len(UNITS) * blocks:]))
    return (block_digests, summaries), output


def check_blocks(check, count, block_digests, summaries):
    """Every block written in full: its lines, their digest and the unit's."""
    blocks = (count + BLOCK - 1) // BLOCK
    seen = {unit: "" for unit in UNITS}
    for unit in UNITS:
        unit_digest_input = b""
        for block in range(blocks):
            output = check.run("--count", str(count), "--block", unit, str(block))
            *items, block_line, end = output.split(b"\n")
            expected_line = "block %s %d %016x" % (unit, block, block_digests[unit][block])
            if block_line.decode("ascii", "replace") != expected_line or end:
                check.fail("%s block %d written in full ends in %r, expected %r"
                           % (unit, block, block_line, expected_line))
            first = block * BLOCK
            indices = list(range(first, min(first + BLOCK, count)))
            if len(items) != len(indices):
                check.fail("%s block %d: %d lines, expected %d"
                           % (unit, block, len(items), len(indices)))
                continue
            for index, item in zip(indices, items):
                text = item.decode("ascii", "replace")
                match = re.fullmatch(ITEM[unit], text)
                if not match or int(match.group(1)) != index:
                    check.fail("%s input %d: line %r" % (unit, index, text))
                    break
            if fnv1a64(b"".join(item + b"\n" for item in items)) != block_digests[unit][block]:
                check.fail("%s block %d: the digest is not that of its lines" % (unit, block))
            unit_digest_input += block_line + b"\n"
            seen[unit] += output.decode("ascii", "replace")
        if fnv1a64(unit_digest_input) != summaries[unit]:
            check.fail("%s: the summary digest is not that of its block lines" % unit)
    return seen


def check_reach(check, seen):
    """The inputs reach the edges: every flag that the unit can raise, NaNs
    and infinities written, and every outcome of the number reader."""
    nan = r" : [7f]ff[89a-f][0-9a-f]{12} "
    wanted = {
        "differences": [r" I..$", r" ..O$", r" ---$", r" : 7ff0000000000000 ",
                        r" : [7f]ff[89a-f][0-9a-f]{12} [7f]ff[89a-f][0-9a-f]{12} "],
        "azimuth": [r" I--$", r" : 4079000000000000 ", r" : 4072c00000000000 ", nan],
        "angle": [r" I..$", r" : 4079000000000000 ", r" : 0000000000000000 ", nan],
        "format_fixed": [r'"\s*Nan"', r'"\s*\+Inf"', r'"\s*-Inf"', r'"\s*-0\.0000"', r" -[0-9]+ :",
                         r'"-?[0-9]{300,}', r'" 0\.[0-9]{17}"'],
        "read_number": [r": none ", r": malformed ", r": too_long ", r": out_of_range ",
                        r'"[^"]*\\x[0-9a-f]{2}', r": none 8000000000000000 "],
        "distance": [r" : 7ff0000000000000 ..O$", r" : 7ff0000000000000 ---$", nan,
                     r" : 0000000000000000 ---$"],
    }
    for unit, patterns in wanted.items():
        for pattern in patterns:
            if not re.search(pattern, seen[unit], re.MULTILINE):
                check.fail("%s: no input whose line matches /%s/" % (unit, pattern))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("program")
    parser.add_argument("--count", type=int, default=15000)
    parser.add_argument("--runner", help="command that starts the program, such as Wine")
    arguments = parser.parse_args()
    check = Check(arguments.program, [arguments.runner] if arguments.runner else [])
    count = arguments.count

    digests, output = check_whole_run(check, count)
    if digests:
        seen = check_blocks(check, count, *digests)
        check_reach(check, seen)
    if check.run("--count", str(count)) != output:
        check.fail("a second run wrote other bytes")
    other_seed = check.run("--count", str(count), "--seed", "7")
    other_summaries = set(re.findall(rb"\nsummary \S+ \d+ (\S+)", other_seed))
    if other_summaries & set(re.findall(rb"\nsummary \S+ \d+ (\S+)", output)):
        check.fail("another seed gave a summary digest of this one")
    for wrong in (["--count", "0"], ["--count", "-5"], ["--block", "angles", "0"],
                  ["--block", "angle", "2", "--count", "20000"], ["--seed"], ["extra"]):
        if check.run(*wrong, status=2):
            check.fail("%s: wrote output" % " ".join(wrong))

    sys.stdout.write("".join(line + "\n" for line in output.decode("ascii", "replace").split("\n")
                             if line.startswith("summary ")))
    for problem in check.problems:
        print("FAIL:", problem)
    return 1 if check.problems else 0


if __name__ == "__main__":
    sys.exit(main())

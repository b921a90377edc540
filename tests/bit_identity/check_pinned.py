#!/usr/bin/env python3
"""The default run of bit_identity against its output kept in the
repository, so that results that change on every platform alike, which
compare.sh cannot see, still fail a test.

Usage: check_pinned.py [--except UNIT]... BIT_IDENTITY PINNED_OUTPUT
                        [--runner COMMAND [ARGUMENT...]]
A runner, such as Wine, starts a program built for another system; all
that follows --runner is its command. The pinned output is the software
extended type's, the same on every machine; a build with the x87's
arithmetic is compared but for the azimuth (--except azimuth), whose
arctangent is the processor's own and may be off in its last bit.

Runs the program without options (its default seed and count) and compares
its output with the pinned one byte for byte. Where they differ, names the
units and the blocks of 10,000 inputs whose digests changed; the inputs
themselves are found by writing such a block in full (--block UNIT INDEX)
with this build and with one that still matches, and comparing the two.
Exits 0 when the outputs are the same, 1 otherwise.
"""

import argparse
import shlex
import subprocess
import sys

TIMEOUT = 600  # seconds; the default run takes some 2 s on Linux, 4 s under Wine
SHOWN = 5  # changed blocks named for each unit


def parse(text):
    """The header's fields, and {(kind, unit, number): digest} of the block and
    summary lines, in their order."""
    lines = text.split("\n")
    digests = {}
    for line in lines[1:]:
        fields = line.split(" ")
        if len(fields) == 4 and fields[0] in ("block", "summary"):
            digests[tuple(fields[:3])] = fields[3]
    return lines[0].split(" "), digests


def without_units(text, units):
    """The output without the block and summary lines of the units."""
    return b"".join(line for line in text.splitlines(keepends=True)
                    if line.split(b" ")[0] not in (b"block", b"summary")
                    or line.split(b" ")[1].decode("ascii", "replace") not in units)


def describe_difference(output, pinned, command):
    """Lines saying what differs between the two outputs."""
    header, found = parse(output)
    pinned_header, expected = parse(pinned)
    if header != pinned_header:
        return ["the run is not the pinned one (a default seed or count changed): its header "
                "is %r, the pinned one's %r" % (" ".join(header), " ".join(pinned_header))]
    count, block_size = int(header[4]), int(header[6])
    report = []
    missing = [key for key in expected if key not in found]
    if missing:
        report.append("the output is short or malformed: it has no line \"%s\""
                      % " ".join(missing[0]))
    changed = {}  # unit: the indices of its blocks whose digests changed
    for (kind, unit, index), digest in expected.items():
        if kind == "block" and found.get((kind, unit, index), digest) != digest:
            changed.setdefault(unit, []).append(int(index))
    for (kind, unit, number), digest in expected.items():
        if kind != "summary":
            continue
        blocks = changed.get(unit)
        if blocks:
            first = blocks[0] * block_size
            shown = " ".join(map(str, blocks[:SHOWN])) + (" ..." if len(blocks) > SHOWN else "")
            report.append("%s: %d of its blocks changed: %s (the first holds inputs %d to %d)"
                          % (unit, len(blocks), shown, first, min(first + block_size, count) - 1))
        elif found.get((kind, unit, number), digest) != digest:
            report.append("%s: its summary digest changed, though no block's did" % unit)
    if changed:
        report.append("to see the inputs, write a block in full (%s --block UNIT INDEX) with "
                      "this build and with one that still matches, and compare the two"
                      % shlex.join(command))
    return report or ["the outputs differ outside the digest lines"]


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--except", dest="excepted", action="append", default=[],
                        metavar="UNIT", help="a unit left out of the comparison")
    parser.add_argument("program")
    parser.add_argument("pinned")
    parser.add_argument("--runner", nargs=argparse.REMAINDER, default=[],
                        help="command that starts the program, such as Wine, with its "
                        "arguments: all that follows")
    arguments = parser.parse_args()
    with open(arguments.pinned, "rb") as file:
        pinned = without_units(file.read(), arguments.excepted)

    command = [*arguments.runner, arguments.program]
    result = subprocess.run(command, stdin=subprocess.DEVNULL, capture_output=True,
                            timeout=TIMEOUT, check=False)
    if result.returncode != 0 or result.stderr:
        print("FAIL: %s: exit status %d; standard error %r"
              % (shlex.join(command), result.returncode, result.stderr))
        return 1
    output = without_units(result.stdout, arguments.excepted)
    if output == pinned:
        print("the default run is the pinned one (%d bytes of digests%s):"
              % (len(pinned), "".join(", leaving out " + unit for unit in arguments.excepted)))
        sys.stdout.write("".join(line + "\n" for line in pinned.decode("ascii").split("\n")
                                 if line.startswith("summary ")))
        return 0

    print("FAIL: the default run's results differ from those pinned in %s:" % arguments.pinned)
    for line in describe_difference(output.decode("ascii", "replace"),
                                    pinned.decode("ascii", "replace"), command):
        print("  " + line)
    print("If the change is meant, pin the new output: %s > %s"
          % (shlex.join(command), arguments.pinned))
    return 1


if __name__ == "__main__":
    sys.exit(main())

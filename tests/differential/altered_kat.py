#!/usr/bin/env python3
"""Runs kat and alters what it writes in a set way: a build that differs
from kat as test_compare_builds.py needs one to.

  altered_kat.py --kat PATH --change CHANGE [--every N] ARGUMENT...

Runs PATH with the arguments, standard input closed, and passes on its
output, standard error and exit status, but for the change:

  none        nothing changed
  angle       the first field (the angle) one unit of its fourth decimal
              more, round the circle (400.0000 becomes 0.0001), on lines
              1, N+1, 2N+1, ... that are not ERROR lines
  angle-two   the same, two units more
  distance    the fourth field (d1) one unit of its third decimal more, on
              those lines when they have five fields
  error       those lines replaced by "ERROR: Invalid floating point
              operation"
  drop-line   the last line left out
  status      the exit status 1 for 0 and 0 for anything else
  stderr      a line more on standard error
  crash       nothing written, exit status 134
"""

import argparse
import subprocess
import sys

FULL_CIRCLE = 4_000_000


def more(field, units, decimals, circle=None):
    whole, _, fraction = field.partition(b".")
    value = int(whole) * 10**decimals + int(fraction) + units
    if circle:
        value %= circle
    return b"%d.%0*d" % (value // 10**decimals, decimals, value % 10**decimals)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0], allow_abbrev=False)
    parser.add_argument("--kat", required=True)
    parser.add_argument("--change", required=True,
                        choices=["none", "angle", "angle-two", "distance", "error", "drop-line",
                                 "status", "stderr", "crash"])
    parser.add_argument("--every", type=int, default=1)
    args, arguments = parser.parse_known_args()
    if args.change == "crash":
        return 134
    result = subprocess.run([args.kat, *arguments], stdin=subprocess.DEVNULL,
                            capture_output=True, check=False)
    lines = result.stdout.split(b"\n")
    end = lines.pop()  # b"" after a last line end
    for i in range(0, len(lines), args.every):
        line = lines[i]
        if line.startswith(b"ERROR"):
            continue
        fields = line.split(b" ")
        if args.change in ("angle", "angle-two"):
            fields[0] = more(fields[0], 1 if args.change == "angle" else 2, 4, FULL_CIRCLE)
        elif args.change == "distance" and len(fields) == 5:
            fields[3] = more(fields[3], 1, 3)
        elif args.change == "error":
            fields = [b"ERROR: Invalid floating point operation"]
        lines[i] = b" ".join(fields)
    if args.change == "drop-line" and lines:
        lines.pop()
    sys.stdout.buffer.write(b"".join(line + b"\n" for line in lines) + end)
    sys.stderr.buffer.write(result.stderr)
    if args.change == "stderr":
        sys.stderr.buffer.write(b"kat: an extra line\n")
    if args.change == "status":
        return 1 if result.returncode == 0 else 0
    return result.returncode


if __name__ == "__main__":
    sys.exit(main())

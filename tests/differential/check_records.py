#!/usr/bin/env python3
"""make_records checked: the same bytes for the same seed and for any cut
into chunks, other records for another seed, the bytes pinned below (the
same on every platform), the first record, the shape of every record, each
kind's own property (the aimed directions checked against their exact
arctangents, computed here to 50 digits), and wrong calls.

Usage: check_records.py MAKE_RECORDS [--runner COMMAND]
A runner, such as qemu, starts a program built for another system.
"""

import argparse
import hashlib
import math
import re
import subprocess
import sys
import tempfile
from decimal import Decimal, getcontext
from fractions import Fraction

COUNT = 30000
SEED = 3
# The SHA-256 of the records and of their kinds for SEED and COUNT, as
# every platform writes them. A change of make_records that changes its
# records changes these too.
PINNED_RECORDS = "b34469d531e48cdd9992d2a17f65a0d557c2f8bc7cac7e805555675a178e000c"
PINNED_KINDS = "21a37e9e027e9a7b6a071d66c9fb00569b83eb2ab1e0b82550d29b9238a68139"
TIMEOUT = 300
EXAMPLE = b"5627855.554 6497839.246 5627549.960 6496423.839 5628424.228 6499395.433"
KINDS = {"example", "survey", "local", "axis", "near-axis", "diagonal", "coincident", "ulps", "tie",
         "midpoint", "hard-atan", "huge", "tiny", "spelled", "malformed"}
# kat's number: an optional sign, digits, optionally a point and digits,
# optionally an exponent; at most 64 bytes, and not empty or a sign alone.
NUMBER = re.compile(rb"[+-]?[0-9]*(\.[0-9]*)?([eE][+-]?[0-9]+)?")
PLAIN = re.compile(rb"-?[1-9][0-9]*\.[0-9]{2,3}|-?0\.[0-9]{2,3}")

getcontext().prec = 50


def is_number(field):
    return (len(field) <= 64 and NUMBER.fullmatch(field) is not None
            and field not in (b"", b"+", b"-"))


def exact(field):
    return Decimal(field.decode())


def atan_series(x, terms_below):
    x2 = x * x
    term = x
    total = x
    n = 1
    while True:
        term *= -x2
        step = term / (2 * n + 1)
        if abs(step) < terms_below:
            return total
        total += step
        n += 1


PI = 16 * atan_series(Decimal(1) / 5, Decimal(10) ** -55) \
    - 4 * atan_series(Decimal(1) / 239, Decimal(10) ** -55)


def atan(x):
    """The arctangent of 0 <= x <= 1, to some 48 digits."""
    for _ in range(3):  # atan x = 2 atan(x / (1 + sqrt(1 + x^2)))
        x = x / (1 + (1 + x * x).sqrt())
    return 8 * atan_series(x, Decimal(10) ** -55)


def azimuth(dx, dy):
    """The azimuth of (dx, dy) in grads, exactly to some 45 digits."""
    if dx == 0:
        return Decimal(100) if dy > 0 else Decimal(300)
    if dy == 0:
        return Decimal(0) if dx > 0 else Decimal(200)
    ratio = abs(dy / dx)
    reduced = atan(ratio) if ratio <= 1 else PI / 2 - atan(1 / ratio)
    quadrant = {(True, True): reduced, (False, True): PI - reduced,
                (False, False): PI + reduced, (True, False): 2 * PI - reduced}
    return quadrant[(dx > 0, dy > 0)] * 200 / PI


def tie_distance(grads):
    """How far the angle is from a tie of its fourth decimal, in units of it."""
    units = grads * 10000
    return abs(units - units.to_integral_value(rounding="ROUND_FLOOR") - Decimal("0.5"))


def double(field):
    return float(field.decode())


def rounded(value, bits):
    """A positive Fraction rounded to `bits` significant bits, ties to even."""
    exponent = value.numerator.bit_length() - value.denominator.bit_length()
    if Fraction(2) ** exponent > value:
        exponent -= 1
    scale = Fraction(2) ** (bits - 1 - exponent)
    scaled = value * scale
    whole = math.floor(scaled)
    rest = scaled - whole
    if rest > Fraction(1, 2) or (rest == Fraction(1, 2) and whole % 2):
        whole += 1
    return Fraction(whole) / scale


def straddled_tie(low, high):
    """Whether the azimuths of the reduced angles low and high (doubles)
    lie either side of a tie of the fourth decimal."""
    below = Decimal(low) * 200 / PI * 10000 - Decimal("0.5")
    above = Decimal(high) * 200 / PI * 10000 - Decimal("0.5")
    return below.to_integral_value(rounding="ROUND_FLOOR") != \
        above.to_integral_value(rounding="ROUND_FLOOR")


def aimed(fields):
    """For a record of the aimed kinds: the difference dx, dy of target 1
    (exact, as doubles), and the target 2 on the +X axis."""
    x0, y0, x1, y1, x2, y2 = (Fraction(double(f)) for f in fields)
    return x1 - x0, y1 - y0, x2 > x0 and y2 == y0


class Checker:
    def __init__(self, command):
        self.command = command
        self.problems = []
        self.checked = 0

    def fail(self, problem):
        self.problems.append(problem)

    def make(self, *arguments, kinds=None, status=0):
        extra = ["--kinds", kinds] if kinds else []
        result = subprocess.run([*self.command, *arguments, *extra], capture_output=True,
                                stdin=subprocess.DEVNULL, timeout=TIMEOUT, check=False)
        if result.returncode != status:
            self.fail("%s: exit status %d, expected %d; standard error %r"
                      % (" ".join(arguments), result.returncode, status, result.stderr))
        return result.stdout

    def record(self, index, kind, line):
        """One record's shape and its kind's property."""
        where = "record %d (%s) %r" % (index, kind, line)
        if not line or line[:1] == b"#" or re.search(rb"[^\x21-\x7e ]|[;,]", line) \
                or line != line.strip() or b"  " in line:
            self.fail("%s: not a record of single blanks and printable characters" % where)
            return
        fields = line.split(b" ")
        numbers = [is_number(f) for f in fields]
        if kind == "malformed":
            if not ((len(fields) in (5, 7) and all(numbers))
                    or (len(fields) == 6 and numbers.count(False) == 1)):
                self.fail("%s: not five or seven numbers, or six fields with one not a number"
                          % where)
            return
        if len(fields) != 6 or not all(numbers):
            self.fail("%s: not six numbers" % where)
            return
        self.checked += 1
        check = getattr(self, "kind_" + kind.replace("-", "_"))
        problem = check(fields)
        if problem:
            self.fail("%s: %s" % (where, problem))

    def kind_example(self, fields):
        return None if b" ".join(fields) == EXAMPLE else "not the example"

    @staticmethod
    def millimetres(fields, low_x, high_x, reach):
        if not all(PLAIN.fullmatch(f) for f in fields):
            return "a coordinate without two or three decimals"
        values = [exact(f) for f in fields]
        if not all(low_x <= v <= high_x for v in values):
            return "a coordinate out of range"
        for k in (1, 2):
            dx = values[2 * k] - values[0]
            dy = values[2 * k + 1] - values[1]
            if abs(dx) > reach or abs(dy) > reach:
                return "target %d too far" % k
        return None

    def kind_survey(self, fields):
        problem = self.millimetres(fields, 4_095_000, 7_605_000, 5000)
        if problem:
            return problem
        values = [exact(f) for f in fields]
        for k in (1, 2):
            reach = abs(values[2 * k] - values[0]) + abs(values[2 * k + 1] - values[1])
            if reach < Decimal("1.99"):
                return "target %d closer than 2 m" % k
        return None

    def kind_local(self, fields):
        return self.millimetres(fields, -700, 2600, 500)

    def kind_axis(self, fields):
        values = [exact(f) for f in fields]
        if any(values[2 * k] == values[0] or values[2 * k + 1] == values[1] for k in (1, 2)):
            return None
        return "no target along an axis"

    def kind_near_axis(self, fields):
        values = [exact(f) for f in fields]
        dx, dy = values[2] - values[0], values[3] - values[1]
        if 0 < min(abs(dx), abs(dy)) <= Decimal("0.01"):
            return None
        return "target 1 not a little off an axis"

    def kind_diagonal(self, fields):
        values = [exact(f) for f in fields]
        off = abs(abs(values[2] - values[0]) - abs(values[3] - values[1]))
        return None if off <= Decimal("0.01") else "target 1 not on a diagonal"

    def kind_coincident(self, fields):
        values = [exact(f) for f in fields]
        station, first, second = values[0:2], values[2:4], values[4:6]
        if first == station or second == station or first == second:
            return None
        return "no two points alike"

    def kind_ulps(self, fields):
        x0, y0, x1, y1 = (double(f) for f in fields[:4])
        if (x1, y1) == (x0, y0):
            return "target 1 at the station"
        if abs(x1 - x0) > 4 * math.ulp(x0) or abs(y1 - y0) > 4 * math.ulp(y0):
            return "target 1 more than 4 units in the last place away"
        return None

    def kind_tie(self, fields):
        values = [Decimal(double(f)) for f in fields]
        first = azimuth(values[2] - values[0], values[3] - values[1])
        if tie_distance(first) > Decimal("1e-9"):
            return "azimuth 1 %s not at a tie" % first
        if (values[4] - values[0]) * (values[5] - values[1]) != 0:
            return "target 2 not along an axis"
        return None

    def kind_midpoint(self, fields):
        dx, dy, on_axis = aimed(fields)
        if not on_axis or not 0 < dy <= dx:
            return "not a direction of the first octant with target 2 on the +X axis"
        ratio = rounded(dy / dx, 64)  # the quotient in the extended format
        reduced = atan(Decimal(ratio.numerator) / Decimal(ratio.denominator))
        low = float(reduced)
        if Decimal(low) > reduced:
            low = math.nextafter(low, 0)
        high = math.nextafter(low, 1)
        middle = (Decimal(low) + Decimal(high)) / 2
        # Within 0.4 units of the extended result's last place, 2^-64 from 0.5
        # to 1: the correctly rounded result is the midpoint itself.
        if abs(reduced - middle) > Decimal("0.4") * Decimal(2) ** -64:
            return "arctangent %s not at the midpoint of two doubles" % reduced
        if not straddled_tie(low, high):
            return "the doubles either side give azimuths on the same side of a tie"
        return None

    def kind_hard_atan(self, fields):
        dx, dy, on_axis = aimed(fields)
        if not on_axis or not 0 < dy <= dx:
            return "not a direction of the first octant with target 2 on the +X axis"
        ratio = rounded(dy / dx, 64)  # the quotient in the extended format
        reduced = atan(Decimal(ratio.numerator) / Decimal(ratio.denominator))
        if not Decimal("0.5") <= reduced < 1:
            return "arctangent %s not from 0.5 to 1" % reduced
        unit = Decimal(2) ** -64  # of the extended result from 0.5 to 1
        lower = (reduced / unit).to_integral_value(rounding="ROUND_FLOOR")
        boundary = (lower + Decimal("0.5")) * unit  # the extended midpoint above lower
        if abs(reduced - boundary) > Decimal("0.005") * unit:
            return "arctangent %s not within 0.005 units of an extended midpoint" % reduced
        # Its two extended neighbours as doubles: one a tie of the rounding
        # to double, rounded to even, the other the double not even.
        below, above = Fraction(int(lower), 2**64), Fraction(int(lower) + 1, 2**64)
        as_double = [float(rounded(v, 53)) for v in (below, above)]
        if as_double[0] == as_double[1]:
            return "the extended numbers either side round to the same double"
        if not straddled_tie(*as_double):
            return "the doubles give azimuths on the same side of a tie"
        return None

    def kind_huge(self, fields):
        if any(abs(double(f)) >= 1e307 for f in fields):
            return None
        return "no coordinate from 1e307 on"

    def kind_tiny(self, fields):
        small = [f for f in fields if abs(double(f)) < 1e-299]
        return None if len(small) >= 2 else "fewer than two coordinates below 1e-299"

    def kind_spelled(self, fields):
        if all(PLAIN.fullmatch(f) for f in fields):
            return "every coordinate written plainly"
        return None


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("make_records")
    parser.add_argument("--runner", nargs="+", default=[])
    args = parser.parse_args()
    checker = Checker([*args.runner, args.make_records])
    with tempfile.TemporaryDirectory() as work:
        kinds_path = work + "/kinds.txt"
        whole = checker.make("--seed", str(SEED), "--count", str(COUNT), kinds=kinds_path)
        if checker.problems:
            print("FAIL " + checker.problems[0])
            return 1
        with open(kinds_path, "rb") as f:
            kinds = f.read()
        again = checker.make("--seed", str(SEED), "--count", str(COUNT))
        if again != whole:
            checker.fail("a second run with the same seed writes other records")
        # Cut into three chunks of other sizes.
        chunks = b""
        chunk_kinds = b""
        for first, count in [(0, 7000), (7000, 13001), (20001, COUNT - 20001)]:
            chunks += checker.make("--seed", str(SEED), "--first", str(first), "--count",
                                   str(count), kinds=kinds_path)
            with open(kinds_path, "rb") as f:
                chunk_kinds += f.read()
        if chunks != whole or chunk_kinds != kinds:
            checker.fail("the records or kinds made in chunks differ from those made whole")
    other = checker.make("--seed", str(SEED + 1), "--count", "1000")
    if other.split(b"\n")[0] != EXAMPLE or \
            sum(a == b for a, b in zip(other.split(b"\n")[1:], whole.split(b"\n")[1:1000])) > 0:
        checker.fail("another seed gives some of the same records beyond the first")
    if hashlib.sha256(whole).hexdigest() != PINNED_RECORDS or \
            hashlib.sha256(kinds).hexdigest() != PINNED_KINDS:
        checker.fail("the records or their kinds are not the pinned ones: SHA-256 %s and %s"
                     % (hashlib.sha256(whole).hexdigest(), hashlib.sha256(kinds).hexdigest()))
    if not whole.endswith(b"\n"):
        checker.fail("the last record has no line end")
    lines = whole.split(b"\n")[:-1]
    kind_names = kinds.decode("ascii").split("\n")[:-1]
    if len(lines) != COUNT or len(kind_names) != COUNT:
        checker.fail("%d records and %d kinds for %d" % (len(lines), len(kind_names), COUNT))
    if set(kind_names) != KINDS:
        checker.fail("the kinds are %s" % sorted(set(kind_names)))
    if kind_names.count("example") != 1 or kind_names[:1] != ["example"]:
        checker.fail("record 0 alone is the example")
    if kind_names.count("survey") < COUNT / 2:
        checker.fail("survey records are not the most")
    for index, (kind, line) in enumerate(zip(kind_names, lines)):
        if kind in KINDS:
            checker.record(index, kind, line)
    for arguments in (["--count"], ["--count", "x"], ["--count", "-1"],
                      ["--seed", "1", "--bad", "1"], ["1"]):
        out = checker.make(*arguments, status=2)
        if out:
            checker.fail("%s: writes %r" % (arguments, out[:100]))
    for problem in checker.problems[:30]:
        print("FAIL " + problem)
    if len(checker.problems) > 30:
        print("FAIL ... %d more" % (len(checker.problems) - 30))
    print("%d records of %d kinds made and checked, %d failed"
          % (checker.checked, len(set(kind_names)), len(checker.problems)))
    return 1 if checker.problems else 0


if __name__ == "__main__":
    sys.exit(main())

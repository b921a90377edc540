#!/usr/bin/env python3
"""End-to-end tests of the sheets that `kat --list` writes: the columns
that --columns asks for (the names, the angle, the azimuths a1 and a2, the
distances d1 and d2), the setting-out form (--points with --station and
--backsight, a job of target names), the output's separators, quotes and
decimal comma, and --header. The built program is run as a user runs it,
and the exact bytes of its standard output and standard error and its exit
status are compared.

The distances are checked against their exact values, worked out here with
integers and fractions from the differences as kat stores them; the angles
of the setting-out form against those that kat gives for the same points in
records of three names.

Usage:
    python3 tests/e2e/test_sheets.py --kat build/kat
    python3 tests/e2e/test_sheets.py --kat build-windows/kat.exe \\
        --runner build-windows/wine-run
The options --kat, --runner and --platform, and the way the program is
run, are those of test_kat.py in this folder, from harness.py beside it.
"""

import os
import random
import sys
from fractions import Fraction
from math import isqrt

import harness
from harness import run, run_with_file_input
from test_list import (FILES, INVALID, INVALID_OP, OVERFLOW, ListTest, defined_differently, eol,
                       expected, one_after_another, text, unknown, unreadable, usage)

# ---------------------------------------------------------------------------
# Distances worked out exactly

# Binary floating-point forms: (significant bits, least exponent of a
# normal number).
EXTENDED = (64, -16382)
DOUBLE = (53, -1022)
# The least value that a root rounded to double makes infinite: the midpoint
# of the largest double and 2^1024, which rounds to the even 2^1024.
ROOT_OVERFLOWS_FROM = Fraction(2 ** 1024 - 2 ** 970)


def rounded(value, form):
    """The Fraction value rounded to nearest, ties to even, to the binary
    form (below the least normal exponent with fewer bits), without a
    largest value: a result of 2^1024 or more is beyond the double range."""
    if value == 0:
        return value
    bits, least_exponent = form
    magnitude = abs(value)
    exponent = magnitude.numerator.bit_length() - magnitude.denominator.bit_length()
    if Fraction(2) ** exponent > magnitude:
        exponent -= 1
    scale = Fraction(2) ** (bits - 1 - max(exponent, least_exponent))
    scaled = magnitude * scale
    whole = scaled.numerator // scaled.denominator
    rest = scaled - whole
    if rest > Fraction(1, 2) or (rest == Fraction(1, 2) and whole % 2 == 1):
        whole += 1
    return (1 if value > 0 else -1) * whole / scale


def stored_difference(start, end):
    """end - start, two coordinate texts, as kat stores the difference: the
    exact difference of the two doubles rounded to extended, then to
    double. None when it is beyond the double range."""
    exact = Fraction(float(end)) - Fraction(float(start))
    difference = rounded(rounded(exact, EXTENDED), DOUBLE)
    return None if abs(difference) >= 2 ** 1024 else difference


def floor_root(value):
    """The integer part of the square root of the Fraction value >= 0."""
    return isqrt(value.numerator // value.denominator)


def doubles_next_to_root(square):
    """The doubles next to the exact root of the Fraction square on either
    side, or the root alone when it is a double."""
    if square == 0:
        return [Fraction(0)]
    exponent = (square.numerator.bit_length() - square.denominator.bit_length()) // 2 + 1
    while Fraction(4) ** exponent > square:
        exponent -= 1
    unit = Fraction(2) ** max(exponent - 52, -1074)
    below = floor_root(square / unit ** 2) * unit
    if below * below == square:
        return [below]
    return [double for double in (below, below + unit) if double < 2 ** 1024]


def fields_of(value):
    """The fields that the dialogue's field writer may write for the double
    value (a Fraction) with three decimals: the value rounded to three
    decimals, or from 15 integer digits on to 18 significant digits; where
    it lies within 1e-9 m of a midpoint of that rounding, or within 2^-62
    of itself where that is more (beyond 4.6e9 m: the writer's own
    extended arithmetic), either neighbour."""
    whole = value.numerator // value.denominator
    digits = len(str(whole))
    step = Fraction(1, 1000) if digits <= 15 else Fraction(10) ** (digits - 18)
    steps = value / step
    below = steps.numerator // steps.denominator
    midpoint = (below + Fraction(1, 2)) * step
    near = max(Fraction(1, 10 ** 9), value / 2 ** 62)

    def field(count):
        amount = count * step
        integer = amount.numerator // amount.denominator
        return "%d.%03d" % (integer, (amount - integer) * 1000)

    if abs(value - midpoint) <= near:
        return {field(below), field(below + 1)}
    return {field(below + 1) if value > midpoint else field(below)}


def distance_fields(start, end):
    """The fields that kat may write for the distance from the point start
    to the point end, each a pair of coordinate texts: a set of texts, or
    OVERFLOW when a difference or the distance is beyond the double range.

    The exact root of dx^2 + dy^2, from the differences as kat stores them,
    lies between two doubles (or is one), and kat stores one of them; each
    is written with three decimals (fields_of()). Below 2^22 m those
    doubles lie within 1e-9 m of the exact value, so the field is the exact
    value rounded to three decimals half away from zero, or either
    neighbour where the exact value lies within about 1e-9 m of a
    midpoint."""
    dx = stored_difference(start[0], end[0])
    dy = stored_difference(start[1], end[1])
    if dx is None or dy is None:
        return OVERFLOW
    square = dx * dx + dy * dy
    if square >= ROOT_OVERFLOWS_FROM ** 2:
        return OVERFLOW
    fields = set()
    for double in doubles_next_to_root(square):
        fields |= fields_of(double)
    return {field.encode() for field in fields}


def the_distance(start, end):
    """The one field of the distance from start to end, for a table's case:
    it must lie clear of a midpoint."""
    fields = distance_fields(start, end)
    assert fields is OVERFLOW or len(fields) == 1, (start, end, fields)
    return fields if fields is OVERFLOW else fields.pop()


def decimal_comma(field):
    return field.replace(b".", b",")


# ---------------------------------------------------------------------------

# A coordinate list of semicolons with a header: the station S, the
# backsight B, N north of S, targets, S2 on S, D defined twice otherwise.
STATION_LIST = (b"Nr;X;Y\n"
                b"S;1000;2000\n"
                b"B;1060;2080\n"
                b"N;1010;2000\n"
                b"T1;1000;2100\n"
                b"T2;900;2000\n"
                b"T3;1030;1960\n"
                b"T4;1123.25;1877.5\n"
                b"S2;1000.0;2000.000\n"
                b"D;5;5\n"
                b"D;6;6\n"
                b"T5;999.999;2000.001\n")
COORDINATES = {b"S": (b"1000", b"2000"), b"B": (b"1060", b"2080"), b"N": (b"1010", b"2000"),
               b"T1": (b"1000", b"2100"), b"T2": (b"900", b"2000"), b"T3": (b"1030", b"1960"),
               b"T4": (b"1123.25", b"1877.5"), b"T5": (b"999.999", b"2000.001")}
# With a line that cannot be read, on line 13.
FAULTY_LIST = STATION_LIST + b"U;abc;1\n"
FAULTY_LIST_MESSAGE = b'kat: punkty.csv:13: field 2 "abc": ' + INVALID
SETTING_OUT = ["--points", "punkty.csv", "--station", "S", "--backsight", "B"]
# The angles of records of three names of STATION_LIST, found once:
# {(station, target 1, target 2): angle}.
ANGLES_OF_NAMES = {}


class SheetTest(ListTest):

    def setUp(self):
        self.folder = self.temporary_folder()
        self.write_file(self.folder, "punkty.csv", STATION_LIST)

    def kat(self, data=b"", *arguments, **files):
        """Runs kat with the arguments in the test's folder, standard input
        fed from data, after writing the files given as name=bytes there
        (a "_" in the name stands for "."). Returns (stdout, stderr, status)."""
        for name, content in files.items():
            self.write_file(self.folder, name.replace("_", "."), content)
        return run(data, arguments=list(arguments), cwd=self.folder)

    def lines_of(self, out):
        """The lines of standard output, each without its line end."""
        self.assertTrue(out == b"" or out.endswith(eol()), out[-40:])
        return out.split(eol())[:-1]

    def angles_of_names(self, records):
        """The angle of each record of three names of STATION_LIST, from a
        job of blanks with the default columns (the names and the angle);
        each record is run once in the whole test run."""
        missing = [record for record in dict.fromkeys(records) if record not in ANGLES_OF_NAMES]
        if missing:
            out, err, status = self.kat(b"".join(b" ".join(r) + b"\n" for r in missing),
                                        "--points", "punkty.csv", "-")
            self.assertEqual((err, status), (b"", 0))
            lines = self.lines_of(out)
            self.assertEqual([line.rsplit(b" ", 1)[0] for line in lines],
                             [b" ".join(r) for r in missing])
            ANGLES_OF_NAMES.update(zip(missing, (line.rsplit(b" ", 1)[1] for line in lines)))
        return [ANGLES_OF_NAMES[record] for record in records]

    def sheet_lines(self, targets, separator=b";", station=b"S", backsight=b"B"):
        """The default lines for the targets: the target, its angle from
        the backsight (the angle of the record STATION TARGET BACKSIGHT)
        and its distance from the station."""
        angles = self.angles_of_names([(station, t, backsight) for t in targets])
        return [separator.join((t, angle, the_distance(COORDINATES[station], COORDINATES[t])))
                for t, angle in zip(targets, angles)]


# A coordinate list for records of names: from S1, P1 lies at 50 grads and
# 14.142 m, P2 at 0 grads and 10 m, P3 at 140.9666 grads and 50 m, P4 at
# 300 grads and 20 m.
POINTS = b"S1 100 100\nP1 110 110\nP2 110 100\nP3 70 140\nP4 100 80\n"


class Columns(SheetTest):
    """--columns: each column alone and together, in the order asked."""

    # Records of six coordinates (S1 P3 P4 and S1 P1 P2 of POINTS) and of
    # names: --columns (None: without it) -> their lines.
    COORDINATES = b"100 100 70 140 100 80\n100 100 110 110 110 100\n"
    NAMES = b"S1 P3 P4\nS1 P1 P2\n"
    SIX_COORDINATES = [
        (None, [b"240.9666", b"50.0000"]),
        ("angle", [b"240.9666", b"50.0000"]),
        ("a1", [b"140.9666", b"50.0000"]),
        ("a2", [b"300.0000", b"0.0000"]),
        ("d1", [b"50.000", b"14.142"]),
        ("d2", [b"20.000", b"10.000"]),
        ("angle,a1,a2,d1,d2", [b"240.9666 140.9666 300.0000 50.000 20.000",
                               b"50.0000 50.0000 0.0000 14.142 10.000"]),
        ("d2,a2,d1,a1,angle", [b"20.000 300.0000 50.000 140.9666 240.9666",
                               b"10.000 0.0000 14.142 50.0000 50.0000"]),
        ("d1,angle", [b"50.000 240.9666", b"14.142 50.0000"]),
    ]
    OF_NAMES = [
        (None, [b"S1 P3 P4 240.9666", b"S1 P1 P2 50.0000"]),
        ("names,angle", [b"S1 P3 P4 240.9666", b"S1 P1 P2 50.0000"]),
        ("names", [b"S1 P3 P4", b"S1 P1 P2"]),
        ("angle", [b"240.9666", b"50.0000"]),
        ("a1", [b"140.9666", b"50.0000"]),
        ("a2", [b"300.0000", b"0.0000"]),
        ("d1", [b"50.000", b"14.142"]),
        ("d2", [b"20.000", b"10.000"]),
        ("names,d1,d2", [b"S1 P3 P4 50.000 20.000", b"S1 P1 P2 14.142 10.000"]),
        ("d2,names,a1", [b"20.000 S1 P3 P4 140.9666", b"10.000 S1 P1 P2 50.0000"]),
        ("names,angle,a1,a2,d1,d2", [b"S1 P3 P4 240.9666 140.9666 300.0000 50.000 20.000",
                                     b"S1 P1 P2 50.0000 50.0000 0.0000 14.142 10.000"]),
    ]

    def test_records_of_coordinates(self):
        for columns, lines in self.SIX_COORDINATES:
            spellings = ([["--columns", columns], ["--columns=" + columns]] if columns
                         else [[]])
            for spelling in spellings:
                with self.subTest(arguments=spelling):
                    self.assertEqual(self.kat(self.COORDINATES, "--list", *spelling),
                                     expected(lines))

    def test_records_of_names(self):
        for columns, lines in self.OF_NAMES:
            arguments = ["--columns", columns] if columns else []
            with self.subTest(columns=columns):
                self.assertEqual(self.kat(self.NAMES, "--points", "p.txt", "-", *arguments,
                                          p_txt=POINTS),
                                 expected(lines))

    def test_azimuths_are_angles_from_north(self):
        """a1 and a2 are the angles of the records whose target 2 lies north
        of the station (azimuth 0), whatever the points."""
        rng = random.Random(7)
        records, north = [], []
        for _ in range(40):
            texts = ["%.3f" % rng.uniform(-500, 500) for _ in range(6)]
            records.append(" ".join(texts))
            north_of_station = ["%.3f" % (float(texts[0]) + 10), texts[1]]
            north.append(" ".join(texts[0:4] + north_of_station))
            north.append(" ".join(texts[0:2] + texts[4:6] + north_of_station))
        out, err, status = self.kat(("\n".join(records) + "\n").encode(), "--list",
                                    "--columns", "a1,a2")
        from_north, _, _ = self.kat(("\n".join(north) + "\n").encode(), "--list")
        self.assertEqual((err, status), (b"", 0))
        self.assertEqual(self.lines_of(out), [b" ".join(pair) for pair in zip(
            self.lines_of(from_north)[0::2], self.lines_of(from_north)[1::2])])

    # record, --columns -> its line, or (reason) when it fails. The order
    # of computing: differences 0->1, azimuth 0->1, differences 0->2,
    # azimuth 0->2, angle (the azimuths and the angle whenever any angular
    # column is asked), then the distances asked.
    FAILURES = [
        # target 1 on the station
        (b"5 5 5 5 10 5", "angle", INVALID_OP),
        (b"5 5 5 5 10 5", "a2", INVALID_OP),
        (b"5 5 5 5 10 5", "d1", b"0.000"),
        (b"5 5 5 5 10 5", "d2,d1", b"5.000 0.000"),
        # target 2 on the station
        (b"5 5 10 5 5 5", "a1", INVALID_OP),
        (b"5 5 10 5 5 5", "d1,d2", b"5.000 0.000"),
        # a distance beyond the double range, each difference within it
        (b"0 0 1.5e308 1.5e308 1 0", "angle,a1,a2", b"50.0000 50.0000 0.0000"),
        (b"0 0 1.5e308 1.5e308 1 0", "d2", b"1.000"),
        (b"0 0 1.5e308 1.5e308 1 0", "d1", OVERFLOW),
        (b"0 0 1.5e308 1.5e308 1 0", "angle,d1", OVERFLOW),
        (b"1 0 0 0 1.5e308 -1.5e308", "d2,a1", OVERFLOW),
        # the angle fails before the distance
        (b"0 0 1.5e308 1.5e308 0 0", "d1,angle", INVALID_OP),
        (b"0 0 1.5e308 1.5e308 0 0", "d1", OVERFLOW),
        (b"0 0 1.5e308 1.5e308 0 0", "d2", b"0.000"),
        # differences beyond the double range fail whatever is asked
        (b"-1.7e308 0 1.7e308 0 1 1", "d2", OVERFLOW),
        (b"-1.7e308 0 1 1 1.7e308 0", "d1", OVERFLOW),
        (b"1.7e308 0 1.7e308 0 -1.7e308 0", "angle", INVALID_OP),
        (b"1.7e308 0 1.7e308 0 -1.7e308 0", "d1", OVERFLOW),
    ]

    def test_failures_by_the_columns_asked(self):
        for record, columns, result in self.FAILURES:
            with self.subTest(record=record, columns=columns):
                results = [(1, result)] if result in (INVALID_OP, OVERFLOW) else [result]
                self.assertEqual(self.kat(record + b"\n", "--list", "--columns", columns),
                                 expected(results))

    def test_default_columns_keep_the_former_lines(self):
        """Without the new options a job of blanks or of commas gives what
        kat 1.2 gave: the angle alone, or the names and the angle, one
        blank between them, failures in their places."""
        coordinates = (b"X0 Y0 X1 Y1 X2 Y2\n100 100 110 110 110 100\n1 2\n"
                       b"0,0,10,0,10,10\n")
        self.assertEqual(self.kat(coordinates, "--list"),
                         expected([b"50.0000", (3, b"Expected 6 numbers, found 2"),
                                   (4, b"Expected 6 numbers, found 1")]))
        self.assertEqual(self.kat(b"0,0,10,0,10,10\n5,5,5,5,1,1\n", "--list"),
                         expected([b"350.0000", (2, INVALID_OP)]))
        names = b"S1 P3 P4\n\tS1  P1\tP2 \nS1 P7 P2\n"
        self.assertEqual(self.kat(names, "--points", "p.txt", "-", p_txt=POINTS),
                         expected([b"S1 P3 P4 240.9666", b"S1 P1 P2 50.0000",
                                   (3, unknown(b"P7"))]))
        self.assertEqual(self.kat(b"S1,P1,P2\r\n", "--points", "p.txt", "-", p_txt=POINTS),
                         expected([b"S1 P1 P2 50.0000"]))


def repr_of(value):
    return repr(value).encode()


class Distances(SheetTest):
    """d1 and d2 against the exact distance of the stored differences."""

    # (station X, Y), (target X, Y): texts
    TABLE = [
        # along the axes, both ways
        ((b"0", b"0"), (b"0", b"7.25")),
        ((b"0", b"0"), (b"0", b"-7.25")),
        ((b"0", b"0"), (b"12.5", b"0")),
        ((b"0", b"0"), (b"-12.5", b"0")),
        ((b"5712345.12", b"6543210.45"), (b"5712345.12", b"6543087.31")),
        ((b"-0", b"0"), (b"0", b"-0")),
        ((b"5", b"5"), (b"5", b"5")),
        # survey distances
        ((b"5712345.120", b"6543210.450"), (b"5712598.775", b"6543087.310")),
        ((b"100", b"100"), (b"70", b"140")),
        ((b"0", b"0"), (b"10", b"10")),
        # a millimetre and less
        ((b"0", b"0"), (b"0.001", b"0")),
        ((b"5712345.120", b"6543210.450"), (b"5712345.121", b"6543210.450")),
        ((b"5712345.120", b"6543210.450"), (b"5712345.120", b"6543210.449")),
        ((b"0", b"0"), (b"0.0003", b"0.0003")),
        ((b"0", b"0"), (b"0.0007", b"-0.0001")),
        ((b"0", b"0"), (b"4.9e-324", b"0")),
        # a million metres and far beyond
        ((b"0", b"0"), (b"600000", b"800000")),
        ((b"5712345.12", b"6543210.45"), (b"-5712345.12", b"-6543210.45")),
        ((b"0.1", b"0"), (b"1000000.3", b"0")),
        ((b"0", b"0"), (b"3e9", b"-4e9")),
        ((b"0.25", b"0"), (b"1e12", b"1e12")),
        ((b"1e17", b"0"), (b"0.3", b"0")),
        ((b"0", b"0"), (repr_of(3 * 2.0 ** 60), repr_of(4 * 2.0 ** 60))),
        ((b"0", b"0"), (repr_of(-3 * 2.0 ** 990), repr_of(4 * 2.0 ** 990))),
        ((b"0", b"0"), (repr_of(3 * 2.0 ** 1021), repr_of(-4 * 2.0 ** 1021))),
        ((b"0", b"0"), (b"1.7976931348623157e308", b"0")),
        ((b"0", b"0"), (b"1.7976931348623157e308", b"1e150")),
        # a distance beyond the double range, each difference within it
        ((b"0", b"0"), (b"1.5e308", b"1.5e308")),
        ((b"-1e308", b"0"), (b"0", b"1.7e308")),
        # differences beyond the double range
        ((b"-1.7e308", b"0"), (b"1.7e308", b"0")),
        ((b"0", b"1e308"), (b"0", b"-1e308")),
    ]

    def results(self, fields):
        return [(number, OVERFLOW) if field is OVERFLOW else field
                for number, field in enumerate(fields, start=1)]

    def test_table(self):
        """Each distance as d1 (target 2 on the station) and as d2 (target
        1 on it): the exact value's field, or Floating point overflow."""
        fields = [the_distance(start, end) for start, end in self.TABLE]
        self.assertIn(OVERFLOW, fields)
        for column, record in (("d1", lambda s, e: s + e + s), ("d2", lambda s, e: s + s + e)):
            with self.subTest(column=column):
                job = b"".join(b" ".join(record(s, e)) + b"\n" for s, e in self.TABLE)
                self.assertEqual(self.kat(job, "--list", "--columns", column),
                                 expected(self.results(fields)))
        with self.subTest("decimal comma"):
            job = b"".join(b";".join(decimal_comma(t) for t in s + e + s) + b"\n"
                           for s, e in self.TABLE)
            self.assertEqual(self.kat(job, "--list", "--decimal-comma", "--columns", "d1"),
                             expected(self.results(
                                 field if field is OVERFLOW else decimal_comma(field)
                                 for field in fields)))

    def test_survey_distances(self):
        """Seeded survey coordinates to the millimetre, a few kilometres
        apart, some on a line parallel to an axis: each field one that the
        exact value allows."""
        rng = random.Random(2026)

        def coordinate(centre):
            return ("%.3f" % (centre + rng.uniform(-3000, 3000))).encode()

        records = []
        for _ in range(300):
            points = [(coordinate(5712345), coordinate(6543210)) for _ in range(3)]
            if rng.random() < 0.2:
                axis = rng.randrange(2)
                points[1] = tuple(points[0][i] if i == axis else points[1][i] for i in range(2))
            records.append(points)
        out, err, status = self.kat(
            b"".join(b" ".join(s + t1 + t2) + b"\n" for s, t1, t2 in records),
            "--list", "--columns", "d1,d2")
        self.assertEqual((err, status), (b"", 0))
        lines = self.lines_of(out)
        self.assertEqual(len(lines), len(records))
        wrong = [(s, t1, t2, line) for (s, t1, t2), line in zip(records, lines)
                 if len(line.split(b" ")) != 2
                 or line.split(b" ")[0] not in distance_fields(s, t1)
                 or line.split(b" ")[1] not in distance_fields(s, t2)]
        self.assertEqual(wrong, [])


# ---------------------------------------------------------------------------
# The setting-out form

class SettingOut(SheetTest):
    """--station and --backsight: one line for each target."""

    # job -> its targets in order, and the separator of the output
    JOBS = [
        ("one a line", b"T1\nT2\r\nT3\n\nT4\n", [b"T1", b"T2", b"T3", b"T4"], b";"),
        ("several a line, empty fields skipped", b"T1;T2;;T3;\n;;\n;T4\nB\n",
         [b"T1", b"T2", b"T3", b"T4", b"B"], b";"),
        ("blanks", b"T1 T2\n  T3   T4\t\n", [b"T1", b"T2", b"T3", b"T4"], b" "),
        ("tabs", b"T1\tT2\n\tT3\t\tT4\t\n", [b"T1", b"T2", b"T3", b"T4"], b"\t"),
        ("commas", b"T1,T2,,T3\n# T9\nT4,\n", [b"T1", b"T2", b"T3", b"T4"], b" "),
        ("quoted names", b'"T1";T2\n"T3"\n', [b"T1", b"T2", b"T3"], b";"),
    ]

    def test_jobs_of_targets(self):
        for name, job, targets, separator in self.JOBS:
            with self.subTest(name):
                self.assertEqual(self.kat(job, *SETTING_OUT, "-"),
                                 expected(self.sheet_lines(targets, separator)))

    def test_the_station_and_backsight_named_otherwise(self):
        """S2 has S's coordinates: the same lines with the name S2; and B
        as the station with S as the backsight gives other angles."""
        self.assertEqual(self.kat(b"T1\nT3\n", "--points", "punkty.csv", "--station", "S2",
                                  "--backsight", "B", "-"),
                         expected(self.sheet_lines([b"T1", b"T3"])))
        self.assertEqual(self.kat(b"T1\nT3\n", "--points", "punkty.csv", "--station", "B",
                                  "--backsight", "S", "-"),
                         expected(self.sheet_lines([b"T1", b"T3"], station=b"B",
                                                   backsight=b"S")))

    def test_columns(self):
        """a1 is the azimuth from the station to the target, a2 to the
        backsight: each the angle of a record whose target 2 is N, north of
        the station; d2 the distance to the backsight."""
        targets = [b"T1", b"T2", b"T3", b"T4", b"B"]
        angles = self.angles_of_names([(b"S", t, b"B") for t in targets])
        a1 = self.angles_of_names([(b"S", t, b"N") for t in targets])
        [a2] = self.angles_of_names([(b"S", b"B", b"N")])
        d2 = the_distance(COORDINATES[b"S"], COORDINATES[b"B"])
        lines = [b";".join((a, t, angle, a2, d2, the_distance(COORDINATES[b"S"],
                                                              COORDINATES[t])))
                 for t, angle, a in zip(targets, angles, a1)]
        self.assertEqual(self.kat(b"T1;T2;T3\nT4;B\n", *SETTING_OUT, "-", "--columns",
                                  "a1,names,angle,a2,d2,d1"),
                         expected(lines))
        self.assertEqual(self.kat(b"T3\n", *SETTING_OUT, "--columns", "d1", "-"),
                         expected([b"50.000"]))

    # --station, --backsight -> standard error's lines
    STATION_ERRORS = [
        (["--station", "X", "--backsight", "B"], [b'kat: --station: Unknown point name "X"']),
        (["--station", "S", "--backsight", "X"], [b'kat: --backsight: Unknown point name "X"']),
        (["--station", "X", "--backsight", "Y"], [b'kat: --station: Unknown point name "X"']),
        (["--station", "s", "--backsight", "B"], [b'kat: --station: Unknown point name "s"']),
        (["--backsight", "B", "--station", "D"],
         [b"kat: --station: " + defined_differently(b"D", 10, 11)]),
        (["--station", "S", "--backsight", "D"],
         [b"kat: --backsight: " + defined_differently(b"D", 10, 11)]),
        (["--station", "S", "--backsight", "S"],
         [b'kat: --backsight: Point "S" has the coordinates of the station "S"']),
        (["--station", "S", "--backsight", "S2"],
         [b'kat: --backsight: Point "S2" has the coordinates of the station "S"']),
        (["--station", "S2", "--backsight", "S"],
         [b'kat: --backsight: Point "S" has the coordinates of the station "S2"']),
        (["--station=U", "--backsight=B"],
         [FAULTY_LIST_MESSAGE, b"kat: --station: " + unreadable(b"U", 13)]),
        (["--station", "S", "--backsight", "U"],
         [FAULTY_LIST_MESSAGE, b"kat: --backsight: " + unreadable(b"U", 13)]),
    ]

    def test_station_or_backsight_that_cannot_be_used(self):
        """The run stops before any job is read: nothing on standard
        output, exit status 1."""
        self.write_file(self.folder, "faulty.csv", FAULTY_LIST)
        for arguments, messages in self.STATION_ERRORS:
            points = "faulty.csv" if "U" in str(arguments) else "punkty.csv"
            with self.subTest(arguments=arguments):
                result = run_with_file_input(b"T1\n", arguments=["--list", "--points", points,
                                                                *arguments],
                                             cwd=self.folder)
                messages = [m.replace(b"punkty.csv", points.encode()) for m in messages]
                self.assertEqual(result, (b"", text(*messages), 1, 0))
                # A job file is not even opened: this one is missing.
                self.assertEqual(self.kat(b"", "--points", points, *arguments, "brak.txt"),
                                 (b"", text(*messages), 1))

    def test_targets_that_fail(self):
        """A target on the station, unknown, defined twice otherwise or on
        a line that cannot be read gives its ERROR line in its place."""
        self.write_file(self.folder, "faulty.csv", FAULTY_LIST)
        job = b"T1;S;T3\nX9\nS2;;\nD;U\nB\n"
        t1, t3, b = self.sheet_lines([b"T1", b"T3", b"B"])
        self.assertEqual(
            self.kat(job, "--points", "faulty.csv", "--station", "S", "--backsight", "B", "-"),
            expected([t1, (1, INVALID_OP), t3, (2, unknown(b"X9")), (3, INVALID_OP),
                      (4, defined_differently(b"D", 10, 11)), (4, unreadable(b"U", 13)), b],
                     messages=[FAULTY_LIST_MESSAGE.replace(b"punkty", b"faulty")]))
        # Distances alone: a target on the station is 0 m away.
        self.assertEqual(self.kat(b"S;X9;S2;T5\n", *SETTING_OUT, "--columns", "names,d1", "-"),
                         expected([b"S;0.000", (1, unknown(b"X9")), b"S2;0.000",
                                   b"T5;" + the_distance(COORDINATES[b"S"],
                                                         COORDINATES[b"T5"])]))

    def test_quotes_that_cannot_be_taken_apart(self):
        """The targets before the field have their lines; the field, and
        what follows it on its line, one ERROR line naming it."""
        t1, t2, t3 = self.sheet_lines([b"T1", b"T2", b"T3"])
        self.assertEqual(
            self.kat(b'T1;"T2"x;T3\nT2;;"T3\nT3\n', *SETTING_OUT, "-"),
            expected([t1, (1, b"field 2: Text after the closing quote"), t2,
                      (2, b"field 3: No closing quote"), t3]))

    def test_jobs_in_turn(self):
        """Each job file with its own separator and line numbers."""
        lines = self.sheet_lines([b"T1", b"T2", b"T3"])
        self.assertEqual(
            self.kat(b"T3\n", *SETTING_OUT, "a.txt", "-", "b.txt",
                     a_txt=b"T1 T2\n", b_txt=b"T9\tT1\n"),
            one_after_another(expected([l.replace(b";", b" ") for l in lines[:2]],
                                       source=b"a.txt"),
                              expected([lines[2]]),
                              expected([(1, unknown(b"T9")), lines[0].replace(b";", b"\t")],
                                       source=b"b.txt")))


# ---------------------------------------------------------------------------
# Separators, quotes and the decimal comma of the output

class Separators(SheetTest):

    # A record of coordinates in each separator -> its line with all the
    # angular and distance columns
    COORDINATE_JOBS = [
        ("semicolons", b"100;100;70;140;100;80\n", b"240.9666;140.9666;300.0000;50.000;20.000"),
        ("tabs", b"100\t100\t70\t140\t100\t80\n", b"240.9666\t140.9666\t300.0000\t50.000\t20.000"),
        ("blanks", b"100 100 70 140 100 80\n", b"240.9666 140.9666 300.0000 50.000 20.000"),
        ("commas", b"100,100,70,140,100,80\n", b"240.9666 140.9666 300.0000 50.000 20.000"),
    ]

    def test_separator_of_the_job(self):
        for name, job, line in self.COORDINATE_JOBS:
            with self.subTest(name):
                self.assertEqual(self.kat(job, "--list", "--columns", "angle,a1,a2,d1,d2"),
                                 expected([line]))
        names = [(b"S1;P3;P4\n", b"S1;P3;P4;240.9666"), (b"S1\tP3\tP4\n", b"S1\tP3\tP4\t240.9666"),
                 (b"S1 P3 P4\n", b"S1 P3 P4 240.9666"), (b"S1,P3,P4\n", b"S1 P3 P4 240.9666")]
        for job, line in names:
            with self.subTest(job=job):
                self.assertEqual(self.kat(job, "--points", "p.txt", "-", p_txt=POINTS),
                                 expected([line]))

    def test_decimal_comma_in_every_number(self):
        comma = [decimal_comma(line) for _, _, line in self.COORDINATE_JOBS]
        self.assertEqual(self.kat(b"100;100;70;140;100;80\n100,0;100;70;140,0;100;80\n",
                                  "--list", "--decimal-comma", "--columns", "angle,a1,a2,d1,d2"),
                         expected([comma[0], comma[0]]))
        self.assertEqual(self.kat(b"100 100 70 140 100 80\n1,5 0 1,5 0 0 0\n", "--list",
                                  "--decimal-comma"),
                         expected([b"240,9666", (2, INVALID_OP)]))
        self.assertEqual(self.kat(b"S1 P3 P4\n", "--decimal-comma", "--points", "p.txt", "-",
                                  "--columns", "names,angle,d1", p_txt=POINTS),
                         expected([b"S1 P3 P4 240,9666 50,000"]))
        self.write_file(self.folder, "punkty.csv", STATION_LIST.replace(b".", b","))
        out, err, status = self.kat(b"T4\n", *SETTING_OUT, "--decimal-comma", "-")
        with_point = self.kat(b"T4\n", *SETTING_OUT, "-", punkty_csv=STATION_LIST)
        self.assertEqual((out, err, status), (decimal_comma(with_point[0]), b"", 0))
        self.assertRegex(out, rb"^T4;\d+,\d{4};\d+,\d{3}\r?\n$")

    def test_one_name_a_line_takes_the_list_separator(self):
        """A setting-out job of one name a line writes the coordinate
        list's separator; a comma list's is a blank."""
        body = STATION_LIST.split(b"\n", 1)[1]
        for name, separator, written in [("semicolons", b";", b";"), ("tabs", b"\t", b"\t"),
                                         ("blanks", b" ", b" "), ("commas", b",", b" ")]:
            with self.subTest(name):
                points = body.replace(b";", separator)
                self.assertEqual(
                    self.kat(b"T1\n\nT3\n", "--points", "l.txt", "--station", "S", "--backsight",
                             "B", "--columns", "names,d1", "-", l_txt=points),
                    expected([b"T1" + written + b"100.000", b"T3" + written + b"50.000"]))

    # A list of semicolons whose names hold a separator, a quote or a blank.
    QUOTED_LIST = (b'S1;100;100\n"A;B";110;110\n"say""hi""";110;100\n"P ""1""";110;100\n'
                   b'P 1;70;140\n'
                   b'"P,1";100;80\n"T\tab";70;140\n')
    # job -> its lines
    QUOTING = [
        ("semicolons", b'S1;"A;B";"say""hi"""\nS1;P 1;"P,1"\nS1;"T\tab";P,1\n',
         [b'S1;"A;B";"say""hi""";50.0000', b"S1;P 1;P,1;240.9666",
          b"S1;T\tab;P,1;240.9666"]),
        # The first line of a job of tabs holds no semicolon, nor one of
        # commas a semicolon or a tab: that line tells the separator.
        ("tabs", b'S1\t"T\tab"\tP,1\nS1\t"A;B"\t"say""hi"""\n',
         [b'S1\t"T\tab"\tP,1\t240.9666', b'S1\tA;B\t"say""hi"""\t50.0000']),
        ("commas", b'S1,P 1,"P,1"\nS1,"A;B","say""hi"""\nS1,"T\tab","P,1"\n'
                   b'S1,"A;B","P ""1"""\n',
         [b'S1 "P 1" P,1 240.9666', b'S1 A;B say"hi" 50.0000',
          b'S1 "T\tab" P,1 240.9666', b'S1 A;B "P ""1""" 50.0000']),
    ]

    def test_quoted_names(self):
        """A name holding the output's separator or (in semicolon and tab
        output) a quote is written in quotes, its quotes doubled; in blank
        output, a name holding a blank or a tab."""
        for name, job, lines in self.QUOTING:
            with self.subTest(name):
                self.assertEqual(self.kat(job, "--points", "q.csv", "-", q_csv=self.QUOTED_LIST),
                                 expected(lines))

    def test_error_lines_stay_whole(self):
        job = b'S1;"X;Y";P2\nS1;P1;P2;P3\nS1;"A;B";"say""hi"""\n'
        self.assertEqual(self.kat(job, "--points", "q.csv", "-", "--columns", "names,d1",
                                  q_csv=self.QUOTED_LIST),
                         expected([(1, unknown(b"X;Y")), (2, b"Expected 3 point names, found 4"),
                                   b'S1;"A;B";"say""hi""";14.142']))
        self.assertEqual(self.kat(b"1;2;3\n0;0;0;0;0;0\n", "--list", "--columns", "d1,angle"),
                         expected([(1, b"Expected 6 numbers, found 3"), (2, INVALID_OP)]))


# ---------------------------------------------------------------------------
# --header

# POINTS with a point named St, a heading.
POINTS_WITH_HEADINGS = POINTS + b"St 100 100\n"


class Header(SheetTest):

    def names(self, job, *arguments):
        return self.kat(job, "--points", "p.txt", "-", *arguments, p_txt=POINTS_WITH_HEADINGS)

    def test_default_words(self):
        self.assertEqual(self.kat(b"100 100 70 140 100 80\n", "--list", "--header"),
                         expected([b"angle", b"240.9666"]))
        self.assertEqual(self.kat(b"X0;Y0;X1;Y1;X2;Y2\n100;100;70;140;100;80\n", "--header",
                                  "--list", "--columns", "d2,a2,a1,d1,angle"),
                         expected([b"d2;a2;a1;d1;angle",
                                   b"20.000;300.0000;140.9666;50.000;240.9666"]))
        self.assertEqual(self.kat(b"", "--header", "--columns", "angle,d1", "job.txt",
                                  job_txt=b"100\t100\t70\t140\t100\t80\n"),
                         expected([b"angle\td1", b"240.9666\t50.000"]))
        self.assertEqual(self.names(b"S1,P3,P4\n", "--header", "--columns", "names,d1"),
                         expected([b"station target1 target2 d1", b"S1 P3 P4 50.000"]))
        self.assertEqual(self.names(b"S1;P3;P4\n", "--header"),
                         expected([b"station;target1;target2;angle", b"S1;P3;P4;240.9666"]))
        out, _, status = self.kat(b"T3\n", *SETTING_OUT, "--header", "-")
        self.assertEqual((self.lines_of(out)[0], status), (b"target;angle;d1", 0))

    # A job's first line holding data -> the output header's names from it
    # (with --header and the default columns), or None when it is a record.
    FIRST_LINES = [
        (b"Stanowisko;Cel 1;Cel 2", b"Stanowisko;Cel 1;Cel 2"),
        (b"station;TARGET;Target 2", b"station;TARGET;Target 2"),
        (b'"Stanowisko";"Cel 1";"Cel 2"', b"Stanowisko;Cel 1;Cel 2"),
        (b"STN;Cel 12;cel 3;Nr", b"STN;Cel 12;cel 3"),
        (b"Nr;Numer;Punkt\r", b"Nr;Numer;Punkt"),
        (b"point;name;id", b"point;name;id"),
        (b"ID;Nawiazanie;Backsight", b"ID;Nawiazanie;Backsight"),
        (b"st;cel;nawi\xc4\x85zanie", b"st;cel;nawi\xc4\x85zanie"),   # UTF-8
        (b"st;cel;NAWI\xb9ZANIE", b"st;cel;NAWI\xb9ZANIE"),            # Windows-1250
        (b"Stanowisko;Cel;NAWI\xc4\x84ZANIE", b"Stanowisko;Cel;NAWI\xc4\x84ZANIE"),  # capital
    ]
    # A first line that is a record, and its failure.
    NOT_HEADERS = [
        (b"St;Punkt;Pkt", unknown(b"Punkt")),  # St is a point of the list
        (b"Stanowisko;Cel 1;Y", unknown(b"Stanowisko")),
        (b"Stanowisko;Cel 1a;Cel 2", unknown(b"Stanowisko")),
        (b"Stanowisko;Cel-1;Cel 2", unknown(b"Stanowisko")),
        (b"Stan;Cel;Cel", unknown(b"Stan")),
        # A number right after a word, or after a short word: a point's
        # name as often as a heading.
        (b"station;TARGET1;Target 2", unknown(b"station")),
        (b"St1;St2;St3", unknown(b"St1")),
        (b"Stanowisko;Nr 2;Cel", unknown(b"Stanowisko")),
    ]

    def test_header_line_of_a_job_of_names(self):
        """A recognised header line gives no line and fails nothing; with
        --header, the output's header takes its first three fields."""
        for first, names in self.FIRST_LINES:
            job = b"# stanowisko, cel 1, cel 2\n" + first + b"\nS1;P3;P4\n"
            with self.subTest(first=first):
                self.assertEqual(self.names(job), expected([b"S1;P3;P4;240.9666"]))
                self.assertEqual(self.names(job, "--header", "--columns", "d1,names,angle"),
                                 expected([b"d1;" + names + b";angle",
                                           b"50.000;S1;P3;P4;240.9666"]))
        for first, why in self.NOT_HEADERS:
            with self.subTest(first=first):
                self.assertEqual(self.names(first + b"\nS1;P3;P4\n", "--header"),
                                 expected([b"station;target1;target2;angle", (1, why),
                                           b"S1;P3;P4;240.9666"]))

    def test_header_line_of_a_job_of_targets(self):
        job = b"Cel\nT3\n"
        [line] = self.sheet_lines([b"T3"])
        self.assertEqual(self.kat(job, *SETTING_OUT, "-"), expected([line]))
        self.assertEqual(self.kat(job, *SETTING_OUT, "--header", "-"),
                         expected([b"Cel;angle;d1", line]))
        self.assertEqual(self.kat(b"Cel 1;Cel 2\nT3\n", *SETTING_OUT, "--header", "-",
                                  "--columns", "d1,names"),
                         expected([b"d1;Cel 1", b"50.000;T3"]))
        # Only the first line that holds data may be a header.
        self.assertEqual(self.kat(b"T3\nCel\n", *SETTING_OUT, "-", "--columns", "names"),
                         expected([b"T3", (2, unknown(b"Cel"))]))

    def test_header_once_for_the_run(self):
        """The header comes first, once, with the first job's separator,
        ERROR lines after it; a run without a record writes it alone."""
        self.assertEqual(
            self.kat(b"S1 P1 P2\n", "--points", "p.txt", "--header", "a.csv", "-", "b.csv",
                     p_txt=POINTS, a_csv=b"S1;P7;P2\nS1;P3;P4\n",
                     b_csv=b"Stanowisko;Cel 1;Cel 2\nS1;P1;P2\n"),
            one_after_another(expected([b"station;target1;target2;angle", (1, unknown(b"P7")),
                                        b"S1;P3;P4;240.9666"], source=b"a.csv"),
                              expected([b"S1 P1 P2 50.0000"]),
                              expected([b"S1;P1;P2;50.0000"], source=b"b.csv")))
        self.assertEqual(self.kat(b"", "--list", "--header"), expected([b"angle"]))
        self.assertEqual(self.kat(b"# nic\n\n", "--list", "--header", "--columns", "d1,a1"),
                         expected([b"d1 a1"]))
        self.assertEqual(self.names(b"Stanowisko;Cel 1;Cel 2\n;;\n", "--header"),
                         expected([b"Stanowisko;Cel 1;Cel 2;angle"]))
        # A job of nothing but empty rows holds no data: blanks, as for none.
        self.assertEqual(self.names(b";;\n\t\t\n", "--header"),
                         expected([b"station target1 target2 angle"]))


# ---------------------------------------------------------------------------

class UsageErrors(ListTest):
    """Usage errors of the new options: one line on standard error, nothing
    on standard output, standard input not read, exit status 2."""

    # arguments -> the usage error's message
    CASES = [
        (["--columns", "angle"], b"option '--columns' works only with --list"),
        (["--header"], b"option '--header' works only with --list"),
        (["--station", "S"], b"option '--station' works only with --list"),
        (["--backsight=B"], b"option '--backsight' works only with --list"),
        (["--list", "--columns", "xyz"], b"unknown column 'xyz'"),
        (["--list", "--columns", "angle,,d1"], b"unknown column ''"),
        (["--list", "--columns", "angle,"], b"unknown column ''"),
        (["--list", "--columns", ","], b"unknown column ''"),
        (["--list", "--columns", "Angle"], b"unknown column 'Angle'"),
        (["--list", "--columns", "angle, d1"], b"unknown column ' d1'"),
        (["--list", "--columns", "names;angle"], b"unknown column 'names;angle'"),
        (["--list", "--columns", "d1,angle,d1"], b"column 'd1' given twice"),
        (["--list", "--columns=a2,a2"], b"column 'a2' given twice"),
        (["--list", "--columns", "names"], b"column 'names' works only with --points"),
        (["job.txt", "--columns", "angle,names"], b"column 'names' works only with --points"),
        (["--list", "--columns"], b"option '--columns' needs a list of columns"),
        (["--list", "--columns="], b"option '--columns' needs a list of columns"),
        (["--list", "--columns", "angle", "--columns", "d1"], b"option '--columns' given twice"),
        (["--list", "--columns=d1", "--columns=d1"], b"option '--columns' given twice"),
        (["--list", "--header=yes"], b"option '--header' takes no value"),
        (["--list", "--header", "--header"], b"option '--header' given twice"),
        (["--list", "--points", "p.txt", "--station"], b"option '--station' needs a point name"),
        (["--list", "--station="], b"option '--station' needs a point name"),
        (["--list", "--points", "p.txt", "--station", "S", "--backsight"],
         b"option '--backsight' needs a point name"),
        (["--list", "--station", "S", "--station", "T"], b"option '--station' given twice"),
        (["--list", "--points", "p.txt", "--station", "S"],
         b"option '--station' works only with --backsight"),
        (["--list", "--points", "p.txt", "--backsight", "B"],
         b"option '--backsight' works only with --station"),
        (["--list", "--station", "S", "--backsight", "B"],
         b"option '--station' works only with --points"),
        (["--list", "--backsight", "B", "--station", "S"],
         b"option '--backsight' works only with --points"),
        (["job.txt", "--station", "S", "--backsight", "S"],
         b"option '--station' works only with --points"),
        # Left to right, the first argument that cannot be taken; then
        # --list, the pairing, and --points for the station, then for the
        # names column.
        (["--list", "--columns", "xyz", "--foo"], b"unknown column 'xyz'"),
        (["--list", "--foo", "--columns", "xyz"], b"unknown option '--foo'"),
        (["--columns", "angle,angle", "--header=1"], b"column 'angle' given twice"),
        (["--header=1", "--columns", "angle,angle"], b"option '--header' takes no value"),
        (["--columns", "names", "--foo"], b"unknown option '--foo'"),
        (["--columns", "names"], b"option '--columns' works only with --list"),
        (["--station", "S", "--columns", "names"], b"option '--station' works only with --list"),
        (["--list", "--station", "S", "--columns", "names"],
         b"option '--station' works only with --backsight"),
        (["--list", "--columns", "names", "--backsight", "B", "--station", "S"],
         b"option '--backsight' works only with --points"),
        (["--list", "--station", "S", "--backsight"], b"option '--backsight' needs a point name"),
    ]

    def test_usage_errors(self):
        for arguments, message in self.CASES:
            with self.subTest(arguments=arguments):
                self.assertStopsBeforeInput(arguments, usage(message), 2)


# ---------------------------------------------------------------------------

class SurveyorsTrial(ListTest):
    """The setting-out sheet for 20 targets from a spreadsheet's list
    (files/punkty-tyczenie.csv: semicolons, decimal commas, the header
    Nr;X;Y;H, CR LF) and a file of target names, one a line
    (files/cele-tyczenie.txt), in one command."""

    def test_sheet(self):
        with open(os.path.join(FILES, "cele-tyczenie.txt"), "rb") as f:
            targets = f.read().split()
        with open(os.path.join(FILES, "punkty-tyczenie.csv"), "rb") as f:
            coordinates = {fields[0]: (fields[1].replace(b",", b"."), fields[2].replace(b",", b"."))
                           for fields in (line.split(b";") for line in f.read().splitlines()[1:])}
        self.assertEqual(len(targets), 20)
        out, err, status = run(arguments=["--decimal-comma", "--points", "punkty-tyczenie.csv",
                                          "--station", "1001", "--backsight", "1002",
                                          "cele-tyczenie.txt"], cwd=FILES)
        self.assertEqual((err, status), (b"", 0))
        lines = out.split(eol())
        self.assertEqual(lines.pop(), b"")
        for line in lines:
            self.assertRegex(line, rb"^\d{4};\d{1,3},\d{4};\d+,\d{3}$")
        # The angles of the records "1001 TARGET 1002".
        names, _, _ = run(b"".join(b"1001 %s 1002\n" % t for t in targets),
                          arguments=["--decimal-comma", "--points", "punkty-tyczenie.csv", "-"],
                          cwd=FILES)
        angles = [line.split(b" ")[3] for line in names.split(eol())[:-1]]
        self.assertEqual(len(angles), 20)
        self.assertEqual(lines, [b"%s;%s;%s" % (t, angle, decimal_comma(the_distance(
            coordinates[b"1001"], coordinates[t]))) for t, angle in zip(targets, angles)])


if __name__ == "__main__":
    harness.run_tests(harness.configure(sys.argv)[1])

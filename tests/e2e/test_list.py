#!/usr/bin/env python3
"""End-to-end tests of kat's command line and of `kat --list`, which reads
whole jobs from standard input: one record a line, one angle a line out
(with --points, of points named in a coordinate list). The built program is
run as a user runs it, through pipes, files and pseudo-terminals, and the
exact bytes of its standard output and standard error and its exit status
are compared.

Usage:
    python3 tests/e2e/test_list.py --kat build/kat --kat-version 1.2.0
    python3 tests/e2e/test_list.py --kat build-windows/kat.exe \\
        --runner build-windows/wine-run --kat-version 1.2.0
The options --kat, --runner and --platform, and the way the program is
run, are those of the dialogue's tests (test_kat.py in this folder, see
there), from harness.py beside it. --kat-version is the version
`kat --version` must name; without it, the one in the repository's
CMakeLists.txt.
"""

import fcntl
import hashlib
import itertools
import os
import random
import re
import resource
import shutil
import subprocess
import sys
import tempfile
import threading

import harness
import test_kat  # the dialogue's cases, which the list must answer alike
from harness import (non_blocking, need_tool, KatTest, Watcher, expected_error, feed, open_terminal, peak_resident_kib,
                     read_available, read_exactly, run, run_with_file_input, skip_if_sanitized,
                     skip_under_wine, stream_in_state, under_wine)

REPOSITORY = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
VERSION = None  # what `kat --version` names (--kat-version)

# ---------------------------------------------------------------------------
# What the program writes

BOM = b"\xef\xbb\xbf"
BLOCK = 16 * 1024  # output leaves a file or pipe in blocks of at most this


def eol():
    """The platform's line end, which ends every line the program writes."""
    return b"\r\n" if under_wine() else b"\n"


def text(*lines):
    """Lines, each with the platform's line end."""
    return b"".join(line + eol() for line in lines)


def reason(failure):
    """A failure's wording, from the dialogue's tests (without the dot)."""
    return failure[1].encode()


INVALID = reason(harness.INVALID_INPUT)
OVERFLOW = reason(harness.OVERFLOW)
INVALID_OP = reason(harness.INVALID_OP)
TOO_LONG = b"Line longer than 4096 bytes"


def found(count):
    return b"Expected 6 numbers, found %d" % count


def found_names(count):
    return b"Expected 3 point names, found %d" % count


def unknown(name):
    return b'Unknown point name "%s"' % name


def usage(message):
    """A usage error's line on standard error, without its line end."""
    return b"kat: " + message + b"; see 'kat --help'"


def expected(results):
    """(stdout, stderr, exit status) of a run whose records give these
    results, in order: an output line (bytes), or a failure as (line
    number, reason)."""
    out, err = [], []
    for result in results:
        if isinstance(result, tuple):
            line, why = result
            out.append(b"ERROR: " + why)
            err.append(b"kat: stdin:%d: %s" % (line, why))
        else:
            out.append(result)
    return text(*out), text(*err), 1 if err else 0


class Fails:
    """What a record gives in a table that numbers its lines itself
    (numbered()): a failure with this reason."""

    def __init__(self, why):
        self.why = why

    def __repr__(self):
        return "Fails(%r)" % self.why


def numbered(records):
    """records: (input line without its line end, what it gives: an output
    line, Fails(reason), or None for nothing). Returns the input, one
    record a line, and the results for expected()."""
    results = []
    for number, (_, result) in enumerate(records, start=1):
        if isinstance(result, Fails):
            results.append((number, result.why))
        elif result is not None:
            results.append(result)
    return b"".join(line + b"\n" for line, _ in records), results


def each_then_a_record(records):
    """The records of a table for numbered(), each followed by the typical
    record: whatever a case leaves behind must not change the next angle."""
    return [line for record in records for line in (record, (RECORD, ANGLE))]


def padded(line, length):
    """The line with trailing blanks up to length bytes."""
    assert len(line) <= length
    return line + b" " * (length - len(line))


# Two records and their angles.
RECORD, ANGLE = b"100 100 110 110 110 100", b"50.0000"
RECORD_350, ANGLE_350 = b"0 0 10 0 10 10", b"350.0000"


def mixed_records(count):
    """count input lines of every kind, and their results: records giving
    output lines of two lengths, failures, a comment and a blank line."""
    kinds = [(RECORD, ANGLE), (RECORD_350, ANGLE_350), (b"abc", Fails(found(1))),
             (RECORD, ANGLE), (b"# comment", None), (b"5 5 5 5 1 1", Fails(INVALID_OP)),
             (b"", None), (RECORD_350, ANGLE_350)]
    return numbered(list(itertools.islice(itertools.cycle(kinds), count)))


def only_records(count):
    """count records that all succeed, in output lines of two lengths."""
    return numbered(list(itertools.islice(
        itertools.cycle([(RECORD, ANGLE), (RECORD_350, ANGLE_350)]), count)))


def whole_lines(data, limit):
    """The longest start of data made of whole lines and at most limit bytes."""
    return data[:data.rfind(b"\n", 0, limit) + 1]


# ---------------------------------------------------------------------------
# The dialogue's answer for the same six numbers

CRLF = harness.CRLF
DIALOGUE_HEAD = harness.prompts(6) + CRLF * 2 + harness.LABEL
DIALOGUE_TAIL = harness.UNIT + CRLF * 6 + harness.CLOSING
DIALOGUE_REPORT = re.compile(rb"Exception \w+ in module .* at [0-9A-F]+\.\r\n(.*)\.\r\n\r\n",
                             re.DOTALL)


def dialogue_answer(coordinates):
    """What the dialogue (kat without arguments) gives for six coordinates
    typed one a line: the angle field without its padding, or Fails(the
    failure's message without its dot). A run that ends in neither fails
    the test."""
    out, err, status = run(harness.numbers(coordinates) + b"\n")
    if (status == 0 and not err and out.startswith(DIALOGUE_HEAD)
            and out.endswith(DIALOGUE_TAIL)):
        return out[len(DIALOGUE_HEAD):-len(DIALOGUE_TAIL)].strip()
    match = DIALOGUE_REPORT.fullmatch(err)
    if status == 1 and match:
        return Fails(match.group(1))
    raise AssertionError("the dialogue ends in neither an angle nor a report for %r: "
                         "exit status %d, output ending %r, standard error %r"
                         % (coordinates, status, out[-80:], err))


# ---------------------------------------------------------------------------
# Records drawn with a fixed seed, for the comparison with the dialogue

# Texts that are no coordinate, or one beyond the double range, and texts
# that read as zero or nearly so.
INVALID_TEXTS = ["12,5", "abc", "1e", "--1", "1" * 65, "-" + "1" * 64, "1.5.2", "+", "-", "e",
                 "0x10", "1e+", "1,0e5", "1e5.5"]
BEYOND_TEXTS = ["1e400", "-1e400", "1.7976931348623159e308", "1e99999999999999999999"]
HUGE_TEXTS = ["1e308", "-1e308", "1.7e308", "-1.7e308", "1.7976931348623157e308",
              "-1.7976931348623157e308", "8.98846567431158e307"]
ZERO_LIKE_TEXTS = [".", "e5", "-0", "-0.0", "+0", "-0e99", "0e400", "-.", "+.e-3", "1e-400",
                   "-1e-400"]
TINY_TEXTS = ["4.9e-324", "-4.9e-324", "2.2250738585072014e-308", "1e-320", "1e-300", "-3e-310",
              "0.00000001"]
LONGEST_TEXTS = ["1" * 64, "0." + "0" * 61 + "1", "-" + "9" * 63]


def survey_value(rng):
    """A coordinate as a survey gives it: metres with two or three decimals."""
    return "%.*f" % (rng.choice((2, 3)), rng.uniform(1000.0, 9999999.0))


def survey_record(rng):
    return [survey_value(rng) for _ in range(6)]


def axis_record(rng):
    """A target on a line through the station parallel to an axis."""
    texts = survey_record(rng)
    target = rng.choice((1, 2))
    axis = rng.choice((0, 1))
    texts[2 * target + axis] = texts[axis]
    if rng.random() < 0.3:  # both targets on it
        texts[2 * (3 - target) + axis] = texts[axis]
    return texts


def same_value_spelt_otherwise(text, rng):
    value = float(text)
    return rng.choice((text, repr(value), "%.17e" % value, text + "0", "+" + text))


def coincident_record(rng):
    """A target on the station, or both targets on one point."""
    texts = survey_record(rng)
    if rng.random() < 0.5:
        target = rng.choice((1, 2))
        texts[2 * target:2 * target + 2] = [same_value_spelt_otherwise(t, rng) for t in texts[0:2]]
    else:
        texts[4:6] = [same_value_spelt_otherwise(t, rng) for t in texts[2:4]]
    return texts


def huge_record(rng):
    """Coordinates near the double range, whose differences may overflow."""
    pool = HUGE_TEXTS + ["0", "1", "-1", survey_value(rng)]
    return [rng.choice(pool) for _ in range(6)]


def mixed_record(rng):
    """A survey record with one to three texts from the special kinds."""
    texts = survey_record(rng)
    pool = (INVALID_TEXTS + BEYOND_TEXTS + HUGE_TEXTS + ZERO_LIKE_TEXTS + TINY_TEXTS
            + LONGEST_TEXTS)
    for _ in range(rng.randint(1, 3)):
        texts[rng.randrange(6)] = rng.choice(pool)
    return texts


def small_record(rng):
    """Tiny values and zeros of either sign: directions from subnormal
    differences."""
    pool = TINY_TEXTS + ZERO_LIKE_TEXTS + ["0", "1e-10", "-1e-10"]
    return [rng.choice(pool) for _ in range(6)]


RECORD_KINDS = [(survey_record, 4), (axis_record, 2), (coincident_record, 2), (huge_record, 2),
                (mixed_record, 4), (small_record, 2)]


def seeded_records(seed, count):
    """count records of six texts: fixed ones first, then records of every
    kind drawn with the seed."""
    rng = random.Random(seed)
    kinds = [kind for kind, weight in RECORD_KINDS for _ in range(weight)]
    fixed = [
        ["100", "100", "110", "110", "110", "100"],
        ["0", "0", "1", "-6.283185307179586e-7", "1", "0"],  # just below 400
        ["-1.7e308", "0", "1.7e308", "0", "1", "1"],          # a difference overflows
        ["1e308", "1e308", "1e308", "1e308", "0", "0"],       # a target on the station
        ["abc", "1e400", "0", "0", "1", "1"],                 # the first failure counts
        ["1e400", "abc", "0", "0", "1", "1"],
        [".", "e5", "-0", "-0.0", "0", "1"],
        # a text that rounds beyond the double range, then a good record
        ["0", "1.7976931348623159e308", "0", "0", "0", "0"],
        ["4257544.29", "302808.13", "1799282.23", "4327977.279", "1215011.47", "9368331.457"],
    ]
    records = fixed + [rng.choice(kinds)(rng) for _ in range(max(0, count - len(fixed)))]
    return records[:count]


# ---------------------------------------------------------------------------

class ListTest(KatTest):

    def assertResult(self, result, results):
        """The run's (stdout, stderr, exit status) are those of the results."""
        out, err, status = expected(results)
        self.assertEqual(result[0], out)
        self.assertEqual(result[1], err)
        self.assertEqual(result[2], status)

    def assertStopsBeforeInput(self, arguments, message, status, **popen_args):
        """The run ends with one line on standard error and this status,
        having written nothing on standard output and read nothing of
        standard input (a file whose offset stays 0)."""
        result = run_with_file_input(text(RECORD), arguments=arguments, **popen_args)
        self.assertEqual(result, (b"", text(message), status, 0))

    def temporary_folder(self):
        folder = tempfile.mkdtemp()
        self.addCleanup(shutil.rmtree, folder, ignore_errors=True)
        return folder

    def write_file(self, folder, name, data):
        """Writes data to the file name (which may have folders) in folder."""
        path = os.path.join(folder, name)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as f:
            f.write(data)
        return path

    def run_list(self, data, *options, **popen_args):
        return run(data, arguments=["--list", *options], **popen_args)


# What -h and --help print, line by line.
HELP = [
    b"Usage: kat",
    b"       kat --list [--decimal-comma] [--points FILE]",
    b"       kat -h | --help | --version",
    b"",
    b"Without arguments kat asks for the plane coordinates of a station point 0",
    b"and two target points 1 and 2 and prints the horizontal angle at point 0,",
    b"from the direction 0->2 to the direction 0->1, in grads (400 to the full",
    b"turn; X north, Y east).",
    b"",
    b"  --list           read records from standard input, one per line, and",
    b"                   write one line per record holding its angle (50.0000);",
    b"                   a record is six coordinates X0 Y0 X1 Y1 X2 Y2",
    b"                   separated by blanks, tabs or semicolons",
    b"  --points FILE    records are three point names instead (station,",
    b"                   target 1, target 2), looked up in FILE, a coordinate",
    b"                   list of lines \"name X Y\" (further columns ignored);",
    b"                   each output line repeats the names before the angle",
    b"  --decimal-comma  numbers are written with a decimal comma (100,25)",
    b"  -h, --help       show this help and exit",
    b"  --version        show the version and exit",
    b"",
    b"Blank lines and lines beginning with # give no output line. A record that",
    b"fails gives the line \"ERROR: <reason>\" in its place and a message on",
    b"standard error.",
    b"",
    b"Exit status: 0 when every record has its angle, 1 when a record or the",
    b"run failed, 2 for a command line that cannot be taken.",
]


class CommandLine(ListTest):
    """-h and --help, --version and the usage errors."""

    def _answer(self, arguments):
        """Runs kat with the arguments: the answer must go to standard
        output alone, in lines with the platform's line end, with exit 0 and
        standard input not read."""
        out, err, status, offset = run_with_file_input(text(RECORD), arguments=arguments)
        self.assertEqual((err, status, offset), (b"", 0, 0))
        self.assertTrue(out.endswith(eol()), out)
        rest = out.replace(eol(), b"")
        self.assertNotIn(b"\n", rest)
        self.assertNotIn(b"\r", rest)
        return out

    def test_help(self):
        for option in ("-h", "--help"):
            with self.subTest(option=option):
                self.assertEqual(self._answer([option]), text(*HELP))
        # -h and --help answer as soon as they are read: what follows is
        # not looked at.
        for option in ("-h", "--help"):
            for arguments in ([option, "--foo"], [option, "--version"], [option, "stray"],
                              [option, "-h=x"], [option, "--list", "--list"],
                              ["--list", option], ["--decimal-comma", option],
                              ["--list", "--points", "no-such-file.txt", option]):
                with self.subTest(arguments=arguments):
                    self.assertEqual(self._answer(arguments), text(*HELP))

    def test_version(self):
        for arguments in (["--version"], ["--version", "--help"], ["--version", "-h"],
                          ["--version", "--foo"], ["--list", "--version"]):
            with self.subTest(arguments=arguments):
                first_line = self._answer(arguments).split(eol())[0]
                self.assertEqual(first_line, b"kat " + VERSION.encode())

    # arguments -> the usage error's message
    USAGE_ERRORS = [
        (["--foo"], b"unknown option '--foo'"),
        (["--list", "--lists"], b"unknown option '--lists'"),
        (["--list", "--LIST"], b"unknown option '--LIST'"),
        (["--list", "--Points", "p.txt"], b"unknown option '--Points'"),
        (["foo"], b"unexpected argument 'foo'"),
        (["--list", "dane.txt"], b"unexpected argument 'dane.txt'"),
        (["--list", "a b"], b"unexpected argument 'a b'"),
        (["--list", "--points", "p.txt", "q.txt"], b"unexpected argument 'q.txt'"),
        (["--list", "--points"], b"option '--points' needs a file name"),
        (["--list", "--points="], b"option '--points' needs a file name"),
        (["--points"], b"option '--points' needs a file name"),
        (["--list=yes"], b"option '--list' takes no value"),
        (["--list", "--decimal-comma=1"], b"option '--decimal-comma' takes no value"),
        (["--help=x"], b"option '--help' takes no value"),
        (["--version=x"], b"option '--version' takes no value"),
        (["-h=x"], b"option '-h' takes no value"),
        # -h is the one short option, and only as itself.
        (["-hx"], b"unknown option '-hx'"),
        (["-H"], b"unknown option '-H'"),
        (["-v"], b"unknown option '-v'"),
        (["--h"], b"unknown option '--h'"),
        (["--points", "p.txt"], b"option '--points' works only with --list"),
        (["--points=p.txt"], b"option '--points' works only with --list"),
        (["--decimal-comma"], b"option '--decimal-comma' works only with --list"),
        (["--list", "--list"], b"option '--list' given twice"),
        (["--list", "--points", "a", "--points", "a"], b"option '--points' given twice"),
        (["--list", "--points=a", "--points", "b"], b"option '--points' given twice"),
        (["--decimal-comma", "--list", "--decimal-comma"],
         b"option '--decimal-comma' given twice"),
        # Left to right: the first wrong argument is named, and one before
        # --help or --version is answered instead of them.
        (["--foo", "bar"], b"unknown option '--foo'"),
        (["bar", "--foo"], b"unexpected argument 'bar'"),
        (["--foo", "--help"], b"unknown option '--foo'"),
        (["--foo", "-h"], b"unknown option '--foo'"),
        (["bar", "-h"], b"unexpected argument 'bar'"),
        (["bar", "--version"], b"unexpected argument 'bar'"),
        (["--list", "--list", "--foo"], b"option '--list' given twice"),
        (["--points", "a", "--points", "b"], b"option '--points' given twice"),
        # The list file is read only once the command line is found right.
        (["--list", "--points", "no-such-file.txt", "extra"], b"unexpected argument 'extra'"),
    ]

    def test_usage_errors(self):
        for arguments, message in self.USAGE_ERRORS:
            with self.subTest(arguments=arguments):
                self.assertStopsBeforeInput(arguments, usage(message), 2)

    def test_answer_that_cannot_be_written(self):
        for arguments in (["--help"], ["-h"], ["--version"]):
            with self.subTest(arguments=arguments):
                fd = os.open("/dev/full", os.O_WRONLY)
                try:
                    _, err, status = run(arguments=arguments, stdout=fd)
                finally:
                    os.close(fd)
                self.assertEqual(status, 1)
                # One line; its wording is the program's to choose.
                self.assertRegex(err, b"^kat: [^\r\n]+" + re.escape(eol()) + b"\\Z")


class ListRecords(ListTest):
    """kat --list: the angle of each record, or its failure in its place."""

    def test_angles_as_the_dialogue_shows_them_without_padding(self):
        records = [(c.encode(), field.strip()) for c, field in test_kat.ComputedAngle.CASES]
        data, results = numbered(records)
        self.assertResult(self.run_list(data), results)
        self.assertResult(run_with_file_input(data, arguments=["--list"]), results)

    def test_number_texts(self):
        """The dialogue's number grammar in each field (its tests' tables),
        for the texts that hold no separator and fit in a line."""
        texts = test_kat.NumberText
        records = [(b"0 0 10 " + t + b" 10 0", angle.strip()) for t, angle in texts.VALID]
        records += [(b"0 0 " + t + b" 0 10 0",
                     Fails(INVALID_OP) if angle is texts.READS_AS_ZERO else angle.strip())
                    for t, angle in texts.ZERO_OR_NOT]
        records += [(b"0 0 10 " + t + b" 10 0", Fails(INVALID))
                    for t in texts.INVALID if b";" not in t and len(t) < 4000]
        records += [(t + b" 0 10 10 10 0", Fails(OVERFLOW)) for t in texts.OVERFLOWING]
        data, results = numbered(each_then_a_record(records))
        self.assertResult(self.run_list(data), results)

    # Six coordinates whose first failure depends on the order in which the
    # fields are read and the angle is computed.
    FAILURE_ORDER = [
        "abc 1e400 1 2 3 4", "1e400 abc 1 2 3 4", "5 5 5 5 1e400 1", "5 5 5 5 1 1e400",
        "-1.7e308 0 1.7e308 0 abc 1", "-1.7e308 0 -1.7e308 0 1.7e308 0",
        "-1.7e308 0 1.7e308 0 -1.7e308 0", "0 0 0 0 -1e400 0", "1e308 1e308 -1e308 -1e308 5 5",
        "1.7976931348623157e308 0 -1.7976931348623157e308 0 1 1",
        "0 1.7e308 0 -1.7e308 0 1.7e308", "5 5 1 1 5 5", "5 5 5 5 5 5",
    ]

    def test_same_results_as_the_dialogue(self):
        """Each record gives what the dialogue gives for its six numbers: the
        same angle, or the failure the dialogue meets first. The dialogue's
        failure cases, fixed ones and seeded random ones."""
        rng = random.Random(1)
        picks = [lambda: "%.3f" % rng.uniform(-1e6, 1e6),
                 lambda: "%.17g" % rng.uniform(-5, 5),
                 lambda: "%.17g" % (rng.choice([1, -1]) * rng.uniform(1e307, 1.79e308)),
                 lambda: "%de%d" % (rng.randint(-9, 9), rng.randint(-330, 330)),
                 lambda: rng.choice(["0", "-0", "1e400", "12,5", ".", "e5"])]
        randomized = []
        for _ in range(30):
            coordinates = [rng.choice(picks)() for _ in range(6)]
            if rng.random() < 0.2:  # target 1 on the station
                coordinates[2:4] = coordinates[0:2]
            randomized.append(" ".join(coordinates))
        cases = ([c for _, c, *_ in test_kat.ComputationFailures.CASES] + self.FAILURE_ORDER
                 + randomized)
        data, results = numbered(each_then_a_record([(c.encode(), dialogue_answer(c))
                                                     for c in cases]))
        self.assertResult(self.run_list(data), results)

    A = ANGLE
    # name, input, results (an output line, or (line, reason))
    FIELDS = [
        ("blanks", RECORD + b"\n", [A]),
        ("tabs", b"100\t100\t110\t110\t110\t100\n", [A]),
        ("runs of blanks and tabs", b"100 \t 100\t\t110  110 \t\t 110    100\n", [A]),
        ("semicolons", b"100;100;110;110;110;100\n", [A]),
        ("blanks and tabs around semicolons", b"100 ;100; 110 \t;\t110\t; 110 ;  100\n", [A]),
        ("semicolons and blanks mixed", b"100;100 110;110\t110 ; 100\n", [A]),
        ("leading and trailing blanks and tabs", b" \t 100 100 110 110 110 100\t \n", [A]),
        ("leading and trailing blanks, semicolons", b"  100;100;110;110;110;100 \t\n", [A]),
        ("empty field between semicolons", b"100;;110;110;110;100\n", [(1, INVALID)]),
        ("blank field between semicolons", b"100; \t ;110;110;110;100\n", [(1, INVALID)]),
        ("two semicolons separate twice", b"100 ;; 100 110 110 110 100\n", [(1, found(7))]),
        ("a trailing semicolon adds an empty field", b"100;100;110;110;110;100;\n",
         [(1, found(7))]),
        ("a trailing semicolon's empty field is the sixth", b"100;100;110;110;110;\n",
         [(1, INVALID)]),
        ("a trailing semicolon with blanks after it", b"100 100 110 110 110 ; \n",
         [(1, INVALID)]),
        ("a leading semicolon adds an empty field", b";100;100;110;110;110;100\n",
         [(1, found(7))]),
        ("a leading semicolon's empty field is the first", b";100;110;110;110;100\n",
         [(1, INVALID)]),
        ("one semicolon: two empty fields", b";\n", [(1, found(2))]),
        ("five semicolons: six empty fields", b" ; ;;;; \n", [(1, INVALID)]),
        ("too few fields", b"100 100 110 110 110\n", [(1, found(5))]),
        ("too many fields", RECORD + b" 7\n", [(1, found(7))]),
        ("the count before any number", b"abc 1e400\n", [(1, found(2))]),
        ("a comma is no separator", b"100,100,110,110,110,100\n", [(1, found(1))]),
        ("vertical tab and form feed are field bytes", b"100\x0b100 110\x0c110 110 100\n",
         [(1, found(4))]),
        ("NUL is a field byte", b"100\x00100 110 110 110 100\n", [(1, found(5))]),
        ("NUL ending a field", RECORD + b"\x00\n", [(1, INVALID)]),
        ("NUL as a field", b"100 100 \x00 110 110 100\n", [(1, INVALID)]),
        ("another control byte", b"100 100 110 110 110 \x01100\n", [(1, INVALID)]),
        ("0x1A in a field", b"100 100 110 110 110 \x1a100\n", [(1, INVALID)]),
        ("0x1A after a blank is a field", b" \x1a\n" + RECORD + b"\n", [(1, found(1)), A]),
        ("a CR in mid-line is a field byte", b"100\r100 110 110 110 100\n", [(1, found(5))]),
        ("a lone CR does not end a line", RECORD + b"\r" + RECORD + b"\n", [(1, found(11))]),
        ("only one CR before LF is dropped", RECORD + b"\r\r\n", [(1, INVALID)]),
        ("a CR before a trailing blank", RECORD + b"\r \n", [(1, INVALID)]),
        ("a blank before CR LF", RECORD + b" \r\n", [A]),
        ("# after a field is a field", RECORD + b" # note\n", [(1, found(8))]),
        ("# in a field", b"100 100 110 110 110 #100\n", [(1, INVALID)]),
    ]

    LINES = [
        ("empty input", b"", []),
        ("one LF", b"\n", []),
        ("LF line ends", RECORD + b"\n" + RECORD_350 + b"\n", [A, ANGLE_350]),
        ("CR LF line ends", RECORD + b"\r\n" + RECORD_350 + b"\r\n", [A, ANGLE_350]),
        ("both line ends", RECORD + b"\r\n" + RECORD_350 + b"\n" + RECORD + b"\r\n",
         [A, ANGLE_350, A]),
        ("the last line without its line end", RECORD + b"\n" + RECORD_350, [A, ANGLE_350]),
        ("a CR at the end of the input", RECORD + b"\r", [A]),
        ("a failure in a last line without its line end", b"1 2", [(1, found(2))]),
        ("blank lines give nothing", b"\n \n\t\n \t \r\n\r\n" + RECORD + b"\n", [A]),
        ("comment lines give nothing", b"# X0 Y0 X1 Y1 X2 Y2\n  # 1 2\n\t#\n#abc;;\n" + RECORD,
         [A]),
        ("only blank and comment lines", b"# a\n\n\t\n#", []),
        ("line numbers count blank and comment lines",
         b"\n# c\nabc\r\n\r\n" + RECORD + b"\n  \n1 2\n# 1 2\n\n;\n",
         [(3, found(1)), A, (7, found(2)), (10, found(2))]),
        ("processing goes on after each failure",
         b"1 2\n" + RECORD + b"\nabc;\n" + RECORD_350 + b"\n5 5 5 5 1 1\n" + RECORD,
         [(1, found(2)), A, (3, found(2)), ANGLE_350, (5, INVALID_OP), A]),
        # A line that begins with 0x1A, the end-of-file mark of old text
        # files and of Ctrl+Z on a Windows console, ends the input.
        ("0x1A beginning a line ends the input",
         RECORD + b"\n1 2\n\x1a\n" + RECORD + b"\n", [A, (2, found(2))]),
        ("0x1A and more beginning a line", b"\x1a1 2 3 4 5 6\n" + RECORD + b"\nabc\n", []),
        ("a byte-order mark at the start", BOM + RECORD + b"\n", [A]),
        ("a byte-order mark, then a blank", BOM + b" " + RECORD + b"\n", [A]),
        ("a byte-order mark before a comment", BOM + b"# c\n" + RECORD + b"\n", [A]),
        ("a byte-order mark before an empty CR LF line", BOM + b"\r\n" + RECORD + b"\r\n", [A]),
        ("only a byte-order mark", BOM, []),
        ("a byte-order mark on the second line", RECORD + b"\n" + BOM + RECORD + b"\n",
         [A, (2, INVALID)]),
        ("a second byte-order mark", BOM + BOM + RECORD + b"\n", [(1, INVALID)]),
        ("part of a byte-order mark", BOM[:2] + RECORD + b"\n", [(1, INVALID)]),
    ]

    # Lines at the length limit, and long ones read through
    LONG_LINES = [
        ("a line of 4096 bytes", padded(RECORD, 4096) + b"\n" + RECORD_350 + b"\n",
         [A, ANGLE_350]),
        ("a line of 4096 bytes and CR LF", padded(RECORD, 4096) + b"\r\n", [A]),
        ("a line of 4096 bytes ending the input", padded(RECORD, 4096), [A]),
        ("a line of 4096 bytes and a CR ending the input", padded(RECORD, 4096) + b"\r", [A]),
        ("a line of 4097 bytes", padded(RECORD, 4097) + b"\n" + RECORD_350 + b"\n",
         [(1, TOO_LONG), ANGLE_350]),
        ("a line of 4097 bytes ending the input", RECORD + b"\n" + padded(RECORD, 4097),
         [A, (2, TOO_LONG)]),
        ("a line of 4096 bytes and CR CR LF", padded(RECORD, 4096) + b"\r\r\n" + RECORD,
         [(1, TOO_LONG), A]),
        # The byte-order mark is no part of the first line's length.
        ("a byte-order mark and a line of 4096 bytes",
         BOM + padded(RECORD, 4096) + b"\n" + RECORD_350 + b"\n", [A, ANGLE_350]),
        ("a byte-order mark and a line of 4097 bytes",
         BOM + padded(RECORD, 4097) + b"\n" + RECORD_350 + b"\n", [(1, TOO_LONG), ANGLE_350]),
        # However long, a line that begins with 0x1A ends the input.
        ("a line of 40,000 bytes after 0x1A", b"\x1a" + b"a" * 40_000 + b"\n" + RECORD + b"\n",
         []),
        ("a line of 2049 fields", b"1 " * 2048 + b"1\n" + RECORD, [(1, TOO_LONG), A]),
        ("a 10 MB line", b"1" * 10_000_000 + b"\n" + RECORD + b"\n", [(1, TOO_LONG), A]),
        ("a 10 MB line of CRs and NULs ending the input",
         RECORD + b"\n" + b"\r\x00" * 5_000_000, [A, (2, TOO_LONG)]),
        # Read in blocks of 4 to 64 KiB, its last piece comes alone and short.
        ("a long line ending the input, its last piece short",
         RECORD + b"\n" + b"7" * (3 * 65536 + 100 - len(RECORD) - 1), [A, (2, TOO_LONG)]),
    ]

    def test_fields(self):
        for name, data, results in self.FIELDS:
            with self.subTest(name):
                self.assertResult(self.run_list(data), results)

    def test_lines(self):
        for name, data, results in self.LINES + self.LONG_LINES:
            with self.subTest(name):
                self.assertResult(self.run_list(data), results)
        # The long lines from a file too, which is read in other pieces.
        for name, data, results in self.LONG_LINES:
            with self.subTest(name + ", from a file"):
                self.assertResult(run_with_file_input(data, arguments=["--list"]), results)

    # record -> what it gives with --decimal-comma, and without it
    DECIMAL_COMMA = [
        (b"0;0;10,0;10,0;10,0;0,0", ANGLE, Fails(INVALID)),
        (b"100,0 100,00 110, 110 110 100", ANGLE, Fails(INVALID)),
        (b"0 0 10 1,0 10 0", b"6.3451", Fails(INVALID)),
        (b"0 0 ,5e1 ,5E+1 1,e1 0", ANGLE, Fails(INVALID)),
        (b"-0,0 +0, 10 10 10 0", ANGLE, Fails(INVALID)),
        (b"0 0 , 0 10 0", Fails(INVALID_OP), Fails(INVALID)),  # "," alone is 0, as "." is
        (b"0 0 10 10 10 0.0", Fails(INVALID), ANGLE),
        (b"0 0 12.5 12.5 10 0", Fails(INVALID), ANGLE),
        (b"0 0 10 1,2,3 10 0", Fails(INVALID), Fails(INVALID)),
        (b"1,5;2,5", Fails(found(2)), Fails(found(2))),  # a comma separates nothing
        (b"1,5 2,5 1 1 1 1e400", Fails(OVERFLOW), Fails(INVALID)),
        (b"0 0 10 10 10 0", ANGLE, ANGLE),
    ]

    def test_decimal_comma(self):
        for arguments, column in [(["--list", "--decimal-comma"], 1),
                                  (["--decimal-comma", "--list"], 1), (["--list"], 2)]:
            with self.subTest(arguments=arguments):
                data, results = numbered(each_then_a_record([(case[0], case[column])
                                                             for case in self.DECIMAL_COMMA]))
                self.assertResult(run(data, arguments=arguments), results)


# The coordinate list of the --points tests, and records of point names.
class AgreesWithDialogue(ListTest):
    """Seeded records of six coordinate texts go to one `kat --list` run,
    and each to a dialogue run of its own (six lines and the Enter): every
    record's line is the dialogue's angle field without its padding, or
    "ERROR: " and the message of the dialogue's failure report, with
    "kat: stdin:LINE: message" on standard error. Then the same with
    --decimal-comma, for the records whose texts hold no comma, with each
    "." made ",": the dialogue's answer is the one it gave to the texts
    with the point. Under a runner (Wine), where every run takes a tenth of
    a second, fewer records are drawn."""

    SEED = 20240615
    COUNT, COUNT_UNDER_A_RUNNER = 300, 60
    _answered = None  # [(texts, the dialogue's answer)], found once for both tests

    def answered(self):
        cls = AgreesWithDialogue
        if cls._answered is None:
            records = seeded_records(self.SEED, self.COUNT_UNDER_A_RUNNER if harness.RUNNER
                                     else self.COUNT)
            cls._answered = [(texts, dialogue_answer(" ".join(texts))) for texts in records]
            failed = sum(1 for _, answer in cls._answered if isinstance(answer, Fails))
            sys.stderr.write("[%d records, %d with an angle, %d failed in the dialogue] "
                             % (len(cls._answered), len(cls._answered) - failed, failed))
        return cls._answered

    def assertListAgrees(self, answered, *options):
        """One list run of the records (texts, the dialogue's answer) gives
        the dialogue's answers, line by line, and their failures on standard
        error; a record that disagrees is named, with the one before it."""
        data = b"".join(" ".join(texts).encode("latin-1") + b"\n" for texts, _ in answered)
        out, err, status = self.run_list(data, *options)
        out_lines, err_lines = out.split(eol()), err.split(eol())
        self.assertEqual((out_lines.pop(), err_lines.pop()), (b"", b""),
                         "output or standard error does not end with a line end: %r %r"
                         % (out[-40:], err[-40:]))
        self.assertEqual(len(out_lines), len(answered), "output lines for the records")
        problems, failures, previous = [], [], None
        for number, ((texts, answer), line) in enumerate(zip(answered, out_lines), start=1):
            # What an earlier record left behind may change a line: it is named.
            after, previous = (" after %r" % (previous,) if previous else ""), texts
            if isinstance(answer, Fails):
                want = b"ERROR: " + answer.why
                failures.append((number, answer.why))
            else:
                want = answer
            if line != want:
                problems.append("line %d %r%s: the dialogue gives %r, the list %r"
                                % (number, texts, after, want, line))
        self.assertEqual(problems, [], "%d of %d records disagree" % (len(problems),
                                                                      len(answered)))
        _, want_err, want_status = expected(failures)
        self.assertEqual(err_lines, want_err.split(eol())[:-1])
        self.assertEqual(status, want_status)

    def test_same_answers_as_the_dialogue(self):
        self.assertListAgrees(self.answered())

    def test_same_answers_with_the_decimal_comma(self):
        with_comma = [([text.replace(".", ",") for text in texts], answer)
                      for texts, answer in self.answered()
                      if not any("," in text for text in texts)]
        self.assertListAgrees(with_comma, "--decimal-comma")


POINTS = (b"# osnowa: nazwa X Y [H] [kod]\n"
          b"S1 100 100 250.50 ST\n"
          b"P1 110 110\n"
          b"P2;110;100;;kod\n"
          b"\n"
          b"\tP3\t100\t105\n"
          b"P4 97 100 \xc5\x82\xc3\xb3d\xc5\xba\n"
          b"\xc5\x815 0 0\n"
          b"10 110 110\n")
NAMED = [
    (b"S1 P1 P2", b"S1 P1 P2 50.0000"),
    (b"S1;P1;P2", b"S1 P1 P2 50.0000"),
    (b" \tS1\tP1  ; P2 ", b"S1 P1 P2 50.0000"),
    (b"S1 P1 P2\r", b"S1 P1 P2 50.0000"),
    (b"S1 P3 P4", b"S1 P3 P4 300.0000"),
    (b"S1 P2 P1", b"S1 P2 P1 350.0000"),
    (b"S1 10 P2", b"S1 10 P2 50.0000"),
    (b"\xc5\x815 S1 P1", b"\xc5\x815 S1 P1 0.0000"),
    (b"# S1 P1 P2", None),
    (b"", None),
    (b"S1 P1 P7", Fails(unknown(b"P7"))),
    (b"P8 P7 P1", Fails(unknown(b"P8"))),
    (b"S1 p1 P2", Fails(unknown(b"p1"))),
    (b"S1 P1 100", Fails(unknown(b"100"))),
    (b"S1 P1", Fails(found_names(2))),
    (b"S1 P7", Fails(found_names(2))),
    (b"S1 P1 P2 P3", Fails(found_names(4))),
    (b"S1 P1 P2;", Fails(found_names(4))),
    (b"S1 S1 P1", Fails(INVALID_OP)),
    (b"S1 P1 S1", Fails(INVALID_OP)),
    (b"S1 P1 P2", b"S1 P1 P2 50.0000"),
]
# Lists that give S1, P1 and P2 their coordinates in the record "S1 P1 P2".
LIST_FORMS = [
    ("LF", b"S1 100 100\nP1 110 110\nP2 110 100\n"),
    ("CR LF", b"S1 100 100\r\nP1 110 110\r\nP2 110 100\r\n"),
    ("the last line without its line end", b"S1 100 100\nP1 110 110\nP2 110 100"),
    ("a CR at the end", b"S1 100 100\nP1 110 110\nP2 110 100\r"),
    ("a byte-order mark", BOM + b"S1 100 100\nP1 110 110\nP2 110 100\n"),
    ("a byte-order mark before a comment", BOM + b"# x\nS1 100 100\nP1 110 110\nP2 110 100\n"),
    ("semicolons, tabs and blanks", b"S1;100;100\n\tP1\t110 ; 110\n P2 110\t100 \n"),
    ("further columns, whatever they hold",
     b"S1 100 100 250.5 ST\nP1 110 110 abc 1e400 ;\nP2;110;100;\n"),
    ("blank and comment lines", b"\n# S1 x y\n \t\nS1 100 100\n#P1 1 1\nP1 110 110\n\r\n"
                                b"P2 110 100\n"),
    ("a line of 4096 bytes", padded(b"S1 100 100", 4096) + b"\nP1 110 110\nP2 110 100\n"),
    ("other points and names that start alike",
     b"S 0 0\nS1 100 100\nS10 1e308 -1e308\nP1 110 110\nP 1 1\nP2 110 100\nP22 0 0\n"),
    ("names of any bytes but separators", b"S1 100 100\nP1 110 110\nP2 110 100\n"
                                          b"x# 1 1\n\xff\x01 2 2\n\"P\" 3 3\n1,5 4 4\n"),
]


class ListOfPoints(ListTest):
    """kat --list --points FILE: records of three point names."""

    def setUp(self):
        self.folder = self.temporary_folder()

    def run_points(self, data, points, *options, name="punkty.txt", **popen_args):
        """Runs kat --list --points NAME, NAME a file in the test's folder
        (its working folder) holding points."""
        self.write_file(self.folder, name, points)
        return self.run_list(data, "--points", name, *options, cwd=self.folder, **popen_args)

    def test_records_of_names(self):
        data, results = numbered(NAMED)
        self.assertResult(self.run_points(data, POINTS), results)

    def test_ways_to_name_the_file(self):
        path = self.write_file(self.folder, "dane/osnowa.txt", POINTS)
        for arguments in (["--list", "--points", "dane/osnowa.txt"],
                          ["--list", "--points=dane/osnowa.txt"],
                          ["--points", "dane/osnowa.txt", "--list"],
                          ["--list", "--points", path]):
            with self.subTest(arguments=arguments):
                self.assertResult(run(b"S1 P1 P2\n", arguments=arguments, cwd=self.folder),
                                  [b"S1 P1 P2 50.0000"])

    def test_forms_of_the_list(self):
        for name, points in LIST_FORMS:
            with self.subTest(name):
                self.assertResult(self.run_points(b"S1 P1 P2\n", points), [b"S1 P1 P2 50.0000"])

    def test_byte_order_mark_only_at_the_start_of_the_list(self):
        points = b"S1 100 100\n" + BOM + b"P1 110 110\nP2 110 100\n"
        self.assertResult(self.run_points(b"S1 P1 P2\n", points), [(1, unknown(b"P1"))])

    # list -> where and why its reading fails
    LIST_ERRORS = [
        ("too few fields", b"S1 100 100\nP1 110\n",
         b"2: Expected a name, X and Y, found 2 fields"),
        ("a name alone", b"P1\n", b"1: Expected a name, X and Y, found 1 field"),
        # so that a record of names always reads as three names
        ("an empty name", b"S1 1 1\n;100;100\n", b"2: Empty point name"),
        ("a byte-order mark not at the start", b"S1 1 1\n" + BOM + b"\n",
         b"2: Expected a name, X and Y, found 1 field"),
        ("X not a number", b"P1 abc 100\n", b"1: " + INVALID),
        ("Y not a number", b"P1 100 1,5\n", b"1: " + INVALID),
        ("an empty Y", b"P1 100;\n", b"1: " + INVALID),
        ("X beyond the double range", b"P1 1e400 0\n", b"1: " + OVERFLOW),
        ("Y beyond the double range", b"P1 0 -1e400\n", b"1: " + OVERFLOW),
        ("an invalid X before an overflowing Y", b"P1 x 1e400\n", b"1: " + INVALID),
        ("an overflowing X before an invalid Y", b"P1 1e400 x\n", b"1: " + OVERFLOW),
        ("a CR in mid-line", b"P1 100\r 100\n", b"1: " + INVALID),
        ("a line of 4097 bytes", b"S1 1 1\n" + padded(b"P1 100 100", 4097) + b"\n",
         b"2: " + TOO_LONG),
        ("a 10 MB line", b"P1 " + b"1" * 10_000_000 + b" 1\n", b"1: " + TOO_LONG),
        ("a name defined again", b"# lista\nS1 100 100\nP1 110 110\n\nP1 1 1\n",
         b'5: Point "P1" defined again (first on line 3)'),
        ("a name defined again, with the same coordinates", b"P1 1 1\nP1 1 1\n",
         b'2: Point "P1" defined again (first on line 1)'),
        ("the first bad line stops the reading", b"P1 1 1\nP1 2 2\nP2 x 1\n",
         b'2: Point "P1" defined again (first on line 1)'),
        ("line numbers count every line", BOM + b"# c\r\nS1 1 1\r\n\r\nS1 2 2\r\n",
         b'4: Point "S1" defined again (first on line 2)'),
        ("a decimal comma without --decimal-comma", b"S1 100,5 100\n", b"1: " + INVALID),
    ]

    def test_bad_list(self):
        """Any fault of the list stops the run before standard input is read."""
        for name, points, message in self.LIST_ERRORS:
            with self.subTest(name):
                self.write_file(self.folder, "punkty.txt", points)
                self.assertStopsBeforeInput(["--list", "--points", "punkty.txt"],
                                            b"kat: punkty.txt:" + message, 1, cwd=self.folder)

    # What opening or reading a folder as the list gives: Linux opens it and
    # fails to read it (EISDIR); Windows refuses to open it as a file.
    FOLDER_ERROR = {"linux": b"I/O error 21", "windows": b"File access denied"}

    def test_list_that_cannot_be_read(self):
        os.mkdir(os.path.join(self.folder, "dane"))
        for name, file_name, message in [
                ("missing", "brak.txt", b"File not found"),
                ("missing, in a folder", "dane/brak.txt", b"File not found"),
                ("a folder", "dane", self.FOLDER_ERROR[harness.PLATFORM])]:
            with self.subTest(name):
                self.assertStopsBeforeInput(["--list", "--points", file_name],
                                            b"kat: %s: %s" % (file_name.encode(), message), 1,
                                            cwd=self.folder)

    def test_list_without_read_permission(self):
        if os.geteuid() == 0:
            self.skipTest("run as root, who may read any file")
        self.write_file(self.folder, "punkty.txt", POINTS)
        os.chmod(os.path.join(self.folder, "punkty.txt"), 0)
        self.assertStopsBeforeInput(["--list", "--points", "punkty.txt"],
                                    b"kat: punkty.txt: File access denied", 1, cwd=self.folder)

    def test_decimal_comma_in_the_list(self):
        points = b"S1 100,0 100,0\nP,1 110,0 110\nP2 110 100,00 0.5\n"
        with self.subTest("with --decimal-comma"):
            self.assertResult(self.run_points(b"S1 P,1 P2\n", points, "--decimal-comma"),
                              [b"S1 P,1 P2 50.0000"])
        with self.subTest("a point in a number with --decimal-comma"):
            self.write_file(self.folder, "punkty.txt", b"S1 100,0 100,0\nP1 110.0 110\n")
            self.assertStopsBeforeInput(["--list", "--points", "punkty.txt", "--decimal-comma"],
                                        b"kat: punkty.txt:2: " + INVALID, 1, cwd=self.folder)

    def test_non_ascii_path(self):
        """A list in a folder whose names hold letters beyond ASCII, named
        by the UTF-8 bytes that the command line carries on Linux and that
        Wine turns into the Windows program's wide command line."""
        relative = os.path.join("Pomiary", "\u0141\u00f3d\u017a", "punkty.txt")
        path = self.write_file(self.folder, relative, POINTS)
        environment = {k: v for k, v in os.environ.items() if not k.startswith("LC_")}
        environment["LANG"] = "C.UTF-8"
        names = [relative] if under_wine() else [relative, path]
        for name in names:
            with self.subTest(name=name):
                self.assertResult(run(b"S1 P1 P2\n", arguments=["--list", "--points", name],
                                      cwd=self.folder, env=environment),
                                  [b"S1 P1 P2 50.0000"])
        if not under_wine():
            # The name in a message is written as given; on Windows it would
            # be converted to a code page of the console.
            missing = os.path.join("Pomiary", "\u0141\u00f3d\u017a", "brak.txt")
            with self.subTest("missing"):
                self.assertStopsBeforeInput(["--list", "--points", missing],
                                            b"kat: " + missing.encode() + b": File not found", 1,
                                            cwd=self.folder, env=environment)

    def test_list_too_large_for_the_memory(self):
        skip_if_sanitized(self, "address space limit")
        skip_under_wine(self, "address space limit")
        self.write_file(self.folder, "male.txt", POINTS)
        self.write_file(self.folder, "duze.txt",
                        b"".join(b"P%07d %d %d\n" % (i, i, -i) for i in range(500_000)))

        def limit(kib):
            return lambda: resource.setrlimit(resource.RLIMIT_AS, (kib * 1024, kib * 1024))
        # The least address space, in steps of 256 KiB, in which the small
        # list works; 1 MiB more is far less than 500,000 points need.
        for kib in range(1024, 16 * 1024 + 1, 256):
            result = run(b"S1 P1 P2\n", arguments=["--list", "--points", "male.txt"],
                         cwd=self.folder, preexec_fn=limit(kib))
            if result[2] == 0:
                break
        else:
            self.fail("kat --list --points did not run in 16 MiB of address space")
        self.assertResult(result, [b"S1 P1 P2 50.0000"])
        self.assertStopsBeforeInput(["--list", "--points", "duze.txt"],
                                    b"kat: duze.txt: Not enough memory", 1, cwd=self.folder,
                                    preexec_fn=limit(kib + 1024))


def make_roomy(pipe):
    """Lets the pipe hold more than a run writes, so that the program never
    waits to write and all it has written can be seen."""
    fcntl.fcntl(pipe.fileno(), fcntl.F_SETPIPE_SZ, 1 << 20)


class Output(ListTest):
    """Where the output goes and when it leaves the program."""

    def test_large_output_arrives_whole(self):
        data, results = mixed_records(200_000)
        out, err, status = expected(results)
        with self.subTest("to a pipe"):
            self.assertResult(self.run_list(data), results)
        with self.subTest("to a file"), tempfile.TemporaryFile() as f:
            _, err_got, status_got = self.run_list(data, stdout=f.fileno())
            f.seek(0)
            self.assertEqual((f.read(), err_got, status_got), (out, err, status))

    def test_output_leaves_in_blocks(self):
        """Nothing leaves for a pipe, or for the null device (a character
        device but no terminal), before a block of 16 KiB is full; then
        blocks of whole lines, each at most 16 KiB, and while the input stays
        open less than a block is held back. Standard error likewise."""
        kinds = [(b"abc", Fails(found(1)))] + [(RECORD, ANGLE), (RECORD_350, ANGLE_350)] * 50
        data, results = numbered(kinds * 120)
        out, err, _ = expected(results)
        self.assertGreater(len(out), 4 * BLOCK)
        self.assertLess(len(err), BLOCK)
        lines = data.splitlines(keepends=True)
        for device in ("pipe", "null device"):
            with self.subTest(device):
                pipe = device == "pipe"
                # Under Wine the process talks to the Wine server, whose
                # messages count as written bytes too: only what reaches a
                # pipe tells there.
                counted = not under_wine()
                if not pipe and not counted:
                    self.skipTest("under Wine: the bytes the program writes to the null "
                                  "device cannot be told from the process's messages to the "
                                  "Wine server")
                proc = self.start(arguments=["--list"], **({} if pipe else dict(
                    stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)))
                if pipe:
                    make_roomy(proc.stdout)
                    make_roomy(proc.stderr)
                watch = Watcher(self, proc.pid)
                given = sent = 0
                for count in (1, 100, len(lines)):
                    sent += feed(self, proc.stdin.fileno(), [b"".join(lines[given:count])])
                    given = count
                    watch.wait_for_input(sent)
                    written = watch.written() if counted else None
                    if count < len(lines):
                        if counted:
                            self.assertEqual(written, 0, "bytes written after %d lines" % count)
                        if pipe:
                            self.assertEqual(read_available(proc.stdout.fileno()), b"")
                        continue
                    if pipe:
                        got = read_available(proc.stdout.fileno())
                        self.assertEqual(got, out[:len(got)], "not the first lines")
                        self.assertTrue(got.endswith(b"\n"), "a block ends in mid-line")
                        self.assertLess(len(out) - len(got), BLOCK, "more than a block held back")
                        self.assertEqual(read_available(proc.stderr.fileno()), b"")
                        written_out = len(got)
                    if counted:
                        held = len(out) + len(err) - written
                        self.assertGreaterEqual(held, 0)
                        self.assertLess(held, 2 * BLOCK, "more than a block held back")
                proc.stdin.close()
                self.assertEqual(self.wait(proc), 1)
                if pipe:
                    self.assertEqual(proc.stdout.read(), out[written_out:])
                    self.assertEqual(proc.stderr.read(), err)

    def test_blocks_are_filled(self):
        """Each write to a pipe is as many whole lines as fit in a block:
        none ends in mid-line, none is larger than a block, and each but the
        last leaves less room than the longest line. Seen by strace."""
        skip_under_wine(self, "tracing the program's writes")
        tracer = need_tool(self, "strace")
        data, results = mixed_records(20_000)
        out, err, status = expected(results)
        longest = max(len(line) for line in out.splitlines(keepends=True))
        trace = os.path.join(tempfile.mkdtemp(), "writes")
        self.addCleanup(shutil.rmtree, os.path.dirname(trace), ignore_errors=True)
        env = dict(os.environ, ASAN_OPTIONS="detect_leaks=0")
        result = self.run_list(data, env=env, prefix=[tracer, "-o", trace, "-e", "trace=write",
                                                      "-e", "signal=none", "-qq"])
        self.assertEqual(result, (out, err, status))
        with open(trace, "rb") as f:
            sizes = [int(m.group(1)) for m in re.finditer(rb"^write\(1, .*\) = (\d+)$",
                                                          f.read(), re.MULTILINE)]
        self.assertEqual(sum(sizes), len(out))
        self.assertGreater(len(sizes), 2)
        written = 0
        for size in sizes:
            written += size
            self.assertLessEqual(size, BLOCK)
            self.assertEqual(out[written - 1:written], b"\n", "a block ends in mid-line")
        for size in sizes[:-1]:
            self.assertGreater(size, BLOCK - longest, "a block left room for another line")

    # the records typed one by one, and what each gives
    TYPED = [(b"abc", Fails(found(1))), (RECORD, ANGLE), (b"# comment", None), (b"", None),
             (RECORD_350, ANGLE_350), (b"5 5 5 5 1 1", Fails(INVALID_OP)), (RECORD, ANGLE)]

    def _typed_results(self):
        """For each typed line: (the line, its standard output, its standard error)."""
        for number, (line, result) in enumerate(self.TYPED, start=1):
            out, err, _ = expected([] if result is None else
                                   [(number, result.why) if isinstance(result, Fails) else result])
            yield line + b"\n", out, err

    def test_terminal_gets_each_line_as_its_record_is_typed(self):
        skip_under_wine(self, "terminal")
        # Standard input and output on one terminal, in line mode without
        # echo or output translation; standard error on a terminal of its own.
        master, slave = open_terminal(self, line_mode=True)
        error_master, error_slave = open_terminal(self)
        try:
            proc = self.start(arguments=["--list"], stdin=slave, stdout=slave, stderr=error_slave)
            watch = Watcher(self, proc.pid)
        finally:
            os.close(slave)
            os.close(error_slave)
        sent = 0
        for line, out, err in self._typed_results():
            os.write(master, line)
            sent += len(line)
            watch.wait_for_input(sent)
            self.assertEqual(read_exactly(master, len(out)), out, "after %r" % line)
            self.assertEqual(read_exactly(error_master, len(err)), err, "after %r" % line)
            self.assertEqual(read_available(master) + read_available(error_master), b"")
        os.write(master, b"\x04")  # Ctrl+D: the end of the input
        self.assertEqual(self.wait(proc), 1)
        self.assertEqual(read_available(master) + read_available(error_master), b"")

    def test_failed_writes(self):
        data, _ = only_records(1000)
        for state in ("full device", "pipe whose reader has gone", "closed standard output"):
            with self.subTest(state):
                _, err, status = self.run_list(data, **stream_in_state(self, state, "stdout"))
                message = b"kat: stdout: %s (0 complete lines written)" % reason(
                    expected_error(state))
                self.assertEqual((err, status), (text(message), 1))

    def test_file_size_limit(self):
        """A write cut short at the limit: the file holds the whole lines
        counted in the message, and a piece of the next."""
        skip_under_wine(self, "file size limit")
        limit = 100_001  # inside the second block, within a line
        data, results = only_records(20_000)
        out = expected(results)[0]

        def limit_file_size():
            resource.setrlimit(resource.RLIMIT_FSIZE, (limit, resource.RLIM_INFINITY))
        with tempfile.TemporaryFile() as f:
            _, err, status = self.run_list(data, stdout=f.fileno(), preexec_fn=limit_file_size)
            f.seek(0)
            written = f.read()
        complete = out[:limit].count(b"\n")
        self.assertEqual(written, out[:limit])
        self.assertEqual(err, text(b"kat: stdout: %s (%d complete lines written)"
                                   % (reason(expected_error("file size limit")), complete)))
        self.assertEqual(status, 1)

    def test_pipe_closed_after_the_first_block(self):
        """The lines counted are those that reached the pipe whole, in the
        blocks written before its reader went."""
        data, results = only_records(12_000)
        out = expected(results)[0]
        proc = self.start(arguments=["--list"])
        make_roomy(proc.stdout)
        watch = Watcher(self, proc.pid)
        watch.wait_for_input(feed(self, proc.stdin.fileno(), [data]))
        first = read_available(proc.stdout.fileno())
        self.assertTrue(first, "nothing left for the pipe after %d bytes of output" % len(out))
        self.assertEqual(first, whole_lines(out, len(first)))
        self.assertLess(len(first), len(out))
        proc.stdout.close()
        proc.stdin.close()
        self.assertEqual(self.wait(proc), 1)
        message = b"kat: stdout: %s (%d complete lines written)" % (
            reason(expected_error("pipe whose reader has gone")), first.count(b"\n"))
        self.assertEqual(proc.stderr.read(), text(message))

    def test_failed_reads(self):
        for state in ("directory", "file opened write-only", "closed standard input"):
            with self.subTest(state):
                result = self.run_list(b"", **stream_in_state(self, state, "stdin"))
                message = b"kat: stdin: " + reason(expected_error(state))
                self.assertEqual(result, (b"", text(message), 1))


class UnusualStreams(ListTest):
    """Streams and limits that some ways of starting a program bring."""

    def setUp(self):
        self.folder = self.temporary_folder()

    def test_small_stack(self):
        """The list keeps its buffers off the stack: it answers under a
        stack limit of 64 KiB, with or without a coordinate list."""
        skip_if_sanitized(self, "stack limit")
        skip_under_wine(self, "stack limit")
        self.write_file(self.folder, "punkty.txt", POINTS)

        def small_stack():
            resource.setrlimit(resource.RLIMIT_STACK, (64 * 1024, 64 * 1024))
        self.assertResult(self.run_list(b"0 0 10 10 10 0\n", preexec_fn=small_stack),
                          [b"50.0000"])
        data, results = mixed_records(2000)
        self.assertResult(self.run_list(data, preexec_fn=small_stack), results)
        self.assertResult(self.run_list(b"S1 P1 P2\n", "--points", "punkty.txt",
                                        cwd=self.folder, preexec_fn=small_stack),
                          [b"S1 P1 P2 50.0000"])

    def test_non_blocking_output_to_a_slow_reader(self):
        """Standard output a non-blocking pipe that fills up while its reader
        is slow: the program waits until the pipe takes more, and every
        line arrives."""
        skip_under_wine(self, "non-blocking pipes")
        data, results = mixed_records(100_000)
        out, err, status = expected(results)
        r, w = os.pipe()
        non_blocking(w)
        try:
            proc = self.start(arguments=["--list"], stdin=subprocess.PIPE, stdout=w)
        finally:
            os.close(w)
        feeder = threading.Thread(target=lambda: (proc.stdin.write(data), proc.stdin.close()))
        errors = []
        drainer = threading.Thread(target=lambda: errors.append(proc.stderr.read()))
        feeder.start()
        drainer.start()
        received = []
        # Slowly at first, so that the pipe is full while the program writes.
        for piece in iter(lambda: os.read(r, 4096), b""):
            received.append(piece)
            if len(received) < 100:
                threading.Event().wait(0.002)
        os.close(r)
        feeder.join()
        drainer.join()
        self.assertEqual(self.wait(proc), status)
        self.assertEqual(b"".join(received), out)
        self.assertEqual(errors, [err])

    def test_non_blocking_input_from_a_slow_writer(self):
        """Standard input a non-blocking pipe whose writer is slow: the
        program waits for the records to come instead of failing."""
        skip_under_wine(self, "non-blocking pipes")
        records = [b"0 0 10 10 10 0\n", b"0;0;-10;5;10;0\n", b"1 2 3\n", b"0 0 10 10 10 0"]
        r, w = os.pipe()
        non_blocking(r)
        try:
            proc = self.start(arguments=["--list"], stdin=r)
        finally:
            os.close(r)
        for piece in records:
            threading.Event().wait(0.05)
            os.write(w, piece)
        os.close(w)
        self.assertEqual(self.wait(proc), 1)
        self.assertEqual(proc.stdout.read(),
                         expected([b"50.0000", b"170.4833", (3, found(3)), b"50.0000"])[0])


class Memory(ListTest):
    """A long job runs in constant memory."""

    PEAK_LIMIT_KIB = 1024
    CHUNK_LINES = 40_000  # about 1 MiB of input
    CHUNKS = 150

    def test_peak_resident_size_over_a_long_job(self):
        skip_if_sanitized(self, "resident size")
        if under_wine():
            self.skipTest("under Wine: Wine's own libraries are resident in the process, "
                          "so its resident size says little of the program's")
        chunk, results = mixed_records(self.CHUNK_LINES)
        long_line = b"7" * 10_000_000 + b"\n"
        # The outputs' digests, worked out without holding them: a chunk's
        # standard output is the same each time, its standard error is not
        # (line numbers).
        want_out, want_err = hashlib.sha256(), hashlib.sha256()
        want_out.update(expected([(1, TOO_LONG)])[0])
        want_err.update(expected([(1, TOO_LONG)])[1])
        chunk_out = expected(results)[0]
        failures = [r for r in results if isinstance(r, tuple)]
        for i in range(self.CHUNKS):
            want_out.update(chunk_out)
            want_err.update(expected([(1 + i * self.CHUNK_LINES + line, why)
                                      for line, why in failures])[1])
        got = {}

        def drain(name, stream):
            digest = hashlib.sha256()
            for piece in iter(lambda: stream.read(1 << 16), b""):
                digest.update(piece)
            got[name] = digest.hexdigest()
        r, w = os.pipe()
        try:
            proc = self.start(arguments=["--list"], stdin=r)
        finally:
            os.close(r)
        readers = [threading.Thread(target=drain, args=(name, stream))
                   for name, stream in (("out", proc.stdout), ("err", proc.stderr))]
        for reader in readers:
            reader.start()
        try:
            watch = Watcher(self, proc.pid)
            sent = feed(self, w, itertools.chain([long_line], itertools.repeat(chunk,
                                                                               self.CHUNKS)))
            watch.wait_for_input(sent)  # all of it read, and more awaited
            peak = peak_resident_kib(watch.pid)
        finally:
            os.close(w)
        self.assertEqual(self.wait(proc), 1)
        for reader in readers:
            reader.join()
        self.assertEqual(got, {"out": want_out.hexdigest(), "err": want_err.hexdigest()})
        sys.stderr.write("[peak resident size %d KiB after %d bytes] " % (peak, sent))
        self.assertLess(peak, self.PEAK_LIMIT_KIB,
                        "peak resident size %d KiB after %d bytes" % (peak, sent))


def _project_version():
    with open(os.path.join(REPOSITORY, "CMakeLists.txt")) as f:
        match = re.search(r"project\(kat VERSION ([0-9.]+)", f.read())
    return match.group(1) if match else None


if __name__ == "__main__":
    _options, _argv = harness.configure(sys.argv, ("--kat-version",))
    VERSION = _options.get("kat-version") or _project_version()
    if not VERSION:
        sys.exit("no version to expect (use --kat-version VERSION)")
    harness.run_tests(_argv)

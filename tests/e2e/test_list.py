#!/usr/bin/env python3
"""End-to-end tests of kat's command line and of `kat --list`, which reads
whole jobs from the job files named or from standard input: one record a
line, one angle a line out (with --points, of points named in a coordinate
list). The built program is run as a user runs it, through pipes, files
and pseudo-terminals, on files as spreadsheets and instruments leave them
(files/ beside this script), and the exact bytes of its standard output
and standard error and its exit status are compared.

Usage:
    python3 tests/e2e/test_list.py --kat build/kat --kat-version 1.3.0
    python3 tests/e2e/test_list.py --kat build-windows/kat.exe \\
        --runner build-windows/wine-run --kat-version 1.3.0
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
import termios
import threading

import harness
import test_kat  # the dialogue's cases, which the list must answer alike
from harness import (non_blocking, need_tool, KatTest, Watcher, expected_error, feed, open_terminal, peak_resident_kib,
                     read_available, read_exactly, run, run_with_file_input, skip_if_sanitized,
                     skip_under_emulator, skip_under_wine, stream_in_state, under_wine)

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
# A line that begins with 0x1A in a file or pipe, with more data after it.
STRAY_MARK = b"End-of-file mark 0x1A before the end of the data"


def escaped(data):
    """data as messages and ERROR lines show it: each control byte written
    as \\r, \\t, \\n or \\xNN."""
    named = {0x0D: b"\\r", 0x09: b"\\t", 0x0A: b"\\n"}
    return b"".join(named.get(byte, b"\\x%02X" % byte) if byte < 0x20 or byte == 0x7F
                    else bytes([byte]) for byte in data)


def found(count):
    return b"Expected 6 numbers, found %d" % count


def found_names(count):
    return b"Expected 3 point names, found %d" % count


def unknown(name):
    return b'Unknown point name "%s"' % escaped(name)


def unreadable(name, line):
    """A record's reason when a name was told on a line of the coordinate
    list that is no point."""
    return (b'Point "%s" is on line %d of the coordinate list, which cannot be read'
            % (escaped(name), line))


def defined_differently(name, first, second):
    return (b'Point "%s" defined differently on lines %d and %d of the coordinate list'
            % (escaped(name), first, second))


def usage(message):
    """A usage error's line on standard error, without its line end."""
    return b"kat: " + message + b"; see 'kat --help'"


def expected(results, source=b"stdin", messages=()):
    """(stdout, stderr, exit status) of a run whose records give these
    results, in order: an output line (bytes), or a failure as (line
    number, reason) or (line number, reason, message), the message on
    standard error when it says more than the reason. The records come
    from source; messages are lines of standard error that come before the
    records' (a coordinate list's), and fail the run as a failed record
    does."""
    out, err = [], list(messages)
    for result in results:
        if isinstance(result, tuple):
            line, why, message = result if len(result) == 3 else (*result, result[1])
            out.append(b"ERROR: " + why)
            err.append(b"kat: %s:%d: %s" % (source, line, message))
        else:
            out.append(result)
    return text(*out), text(*err), 1 if err else 0


def one_after_another(*runs):
    """The (stdout, stderr, exit status) of the runs of expected() joined,
    as one run that reads their sources in turn gives them."""
    return (b"".join(run[0] for run in runs), b"".join(run[1] for run in runs),
            max(run[2] for run in runs))


class Fails:
    """What a record gives in a table that numbers its lines itself
    (numbered()): a failure with this reason on its output line, and this
    message (by default the reason) on standard error. A failure to read
    a number may tell its field's number (1 to 6) before the message is
    known (the dialogue's answer)."""

    def __init__(self, why, message=None, field=None):
        self.why = why
        self.message = why if message is None else message
        self.field = field

    def __repr__(self):
        return "Fails(%r, %r)" % (self.why, self.message)

    def in_field(self, texts):
        """The failure named by its field as the list names it, the field
        being one of texts; unchanged when it tells no field."""
        if self.field is None:
            return self
        return bad_field(self.field, texts[self.field - 1], self.why)


def at(line, failure):
    """A Fails on the given line, for expected()."""
    return line, failure.why, failure.message


def bad_field(number, field_text, why=INVALID):
    """A record whose field cannot be read as a number: the output line
    gives the reason alone, standard error the field's number and text."""
    return Fails(why, b'field %d "%s": %s' % (number, escaped(field_text), why))


def numbered(records):
    """records: (input line without its line end, what it gives: an output
    line, Fails(reason), or None for nothing). Returns the input, one
    record a line, and the results for expected()."""
    return b"".join(line + b"\n" for line, _ in records), numbered_results(
        result for _, result in records)


def numbered_results(results):
    """The results of lines 1, 2, ...: an output line, Fails(...) or None,
    for expected()."""
    numbered_ = []
    for number, result in enumerate(results, start=1):
        if isinstance(result, Fails):
            numbered_.append((number, result.why, result.message))
        elif result is not None:
            numbered_.append(result)
    return numbered_


def each_then_a_record(records):
    """The records of a table for numbered(), each followed by the typical
    record: whatever a case leaves behind must not change the next angle."""
    return [line for record in records for line in (record, (RECORD, ANGLE))]


def padded(line, length):
    """The line with trailing blanks up to length bytes."""
    assert len(line) <= length
    return line + b" " * (length - len(line))


# Two records and their angles; the first's as --decimal-comma writes it.
RECORD, ANGLE = b"100 100 110 110 110 100", b"50.0000"
RECORD_350, ANGLE_350 = b"0 0 10 0 10 10", b"350.0000"
ANGLE_COMMA = b"50,0000"


def with_decimal_comma(line):
    """An output line ending in an angle written with a decimal point (as
    the dialogue and a run without --decimal-comma write it), the angle
    written with a decimal comma instead, as --decimal-comma writes it."""
    match = re.fullmatch(rb"(.*?[0-9]+)\.([0-9]{4})", line)
    assert match, "no angle at the end of %r" % (line,)
    return match[1] + b"," + match[2]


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
    failure's message without its dot), with the number of the coordinate
    whose text it could not read, if that was the failure (see
    Fails.in_field()). A run that ends in neither fails the test."""
    out, err, status = run(harness.numbers(coordinates) + b"\n")
    if (status == 0 and not err and out.startswith(DIALOGUE_HEAD)
            and out.endswith(DIALOGUE_TAIL)):
        return out[len(DIALOGUE_HEAD):-len(DIALOGUE_TAIL)].strip()
    match = DIALOGUE_REPORT.fullmatch(err)
    if status == 1 and match:
        return Fails(match.group(1), field=_unread_coordinate(coordinates.split(), out,
                                                              match.group(1)))
    raise AssertionError("the dialogue ends in neither an angle nor a report for %r: "
                         "exit status %d, output ending %r, standard error %r"
                         % (coordinates, status, out[-80:], err))


def _unread_coordinate(texts, out, why):
    """Which of the six coordinates (1 to 6) the dialogue that wrote out
    and failed with why could not read, or None when it read them all.
    The dialogue asks for each coordinate before it reads it: a run that
    stops after k prompts failed on the k-th text, before any computation
    if k < 6. After the sixth prompt an overflow may be the sixth text's
    or the computation's: the dialogue is asked to read that text first."""
    asked = next((k for k in range(6, 0, -1) if out == harness.prompts(k)), None)
    if asked is None or why not in (INVALID, OVERFLOW):
        return None
    if asked < 6 or why == INVALID:
        return asked
    alone, err, _ = run(texts[5].encode("latin-1") + b"\n")
    return 6 if alone == harness.prompts(1) and err else None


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
    b"       kat --list [OPTION...] [JOB...]",
    b"       kat [OPTION...] JOB...",
    b"       kat -h | --help | --version",
    b"",
    b"Without arguments kat asks for the plane coordinates of a station point 0",
    b"and two target points 1 and 2 and prints the horizontal angle at point 0,",
    b"from the direction 0->2 to the direction 0->1, in grads (400 to the full",
    b"turn; X north, Y east). With job files, or with --list, it computes one",
    b'line for each record of the files named, in turn ("-" is standard input;',
    b"none: standard input): the angle, or the columns asked for.",
    b"",
    b"  --list            read records, one per line, from the job files or",
    b"                    standard input, and write one line per record holding",
    b"                    its angle (50.0000); a record is six coordinates",
    b"                    X0 Y0 X1 Y1 X2 Y2",
    b"  --points FILE     records are three point names instead (station,",
    b"                    target 1, target 2), looked up in FILE, a coordinate",
    b'                    list of lines "name X Y" (further columns ignored,',
    b"                    or the columns that a header line Nr;X;Y names);",
    b"                    each output line repeats the names before the angle",
    b"  --station NAME    set points out from the point NAME of FILE (with",
    b"                    --points and --backsight): each job line holds target",
    b"                    names, and each target gets a line: its name, the",
    b"                    angle turned clockwise from the backsight to it, and",
    b"                    its distance from the station (2001 123.4567 45.678)",
    b"  --backsight NAME  the point of FILE whose direction from the station",
    b"                    is the setting-out angle's zero",
    b"  --columns LIST    the columns of each output line, in the order given,",
    b"                    separated by commas: names (the record's names; with",
    b"                    --points), angle, a1 and a2 (the azimuths 0->1 and",
    b"                    0->2), d1 and d2 (the distances 0->1 and 0->2, in",
    b"                    metres: 141.421); by default angle, with --points",
    b"                    names,angle, in setting out names,angle,d1",
    b"  --header          write first a line naming the columns (angle d1)",
    b"  --decimal-comma   numbers have a decimal comma (100,25): those read",
    b"                    and those written, the angle (50,0000) included",
    b"  -h, --help        show this help and exit",
    b"  --version         show the version and exit",
    b"",
    b"Each file's fields are separated by semicolons if its first line of data",
    b"holds one, else by tabs if it holds one, else by commas if it holds one",
    b"(not with --decimal-comma), else by blanks. In a semicolon, tab or comma",
    b'file a field may be quoted ("1001"), and in a semicolon or tab file a',
    b"number's digits may be grouped in threes (5 712 360,01). A first line that",
    b"cannot be data, or of headings (Stanowisko;Cel 1;Cel 2), is a header.",
    b"Blank lines and lines beginning with # give no output line. The output's",
    b"fields are separated as the job's: by semicolons, by tabs, else by a",
    b'blank. A record that fails gives the line "ERROR: <reason>" in its place',
    b"and a message on standard error naming the file and line.",
    b"",
    b"Exit status: 0 when every record is computed, 1 when a record, a line of",
    b"the coordinate list, the station or backsight or the run failed, 2 for a",
    b"command line that cannot be taken.",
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
                              ["--list", "--points", "no-such-file.txt", option],
                              ["stray", option], ["brak.txt", "--list", option]):
                with self.subTest(arguments=arguments):
                    self.assertEqual(self._answer(arguments), text(*HELP))

    def test_version(self):
        for arguments in (["--version"], ["--version", "--help"], ["--version", "-h"],
                          ["--version", "--foo"], ["--list", "--version"],
                          ["bar", "--version"]):
            with self.subTest(arguments=arguments):
                first_line = self._answer(arguments).split(eol())[0]
                self.assertEqual(first_line, b"kat " + VERSION.encode())

    # arguments -> the usage error's message
    USAGE_ERRORS = [
        (["--foo"], b"unknown option '--foo'"),
        (["--list", "--lists"], b"unknown option '--lists'"),
        (["--list", "--LIST"], b"unknown option '--LIST'"),
        (["--list", "--Points", "p.txt"], b"unknown option '--Points'"),
        # "--" ends the options; alone it asks for nothing. No argument may
        # be empty.
        (["--"], b"unexpected argument '--'"),
        ([""], b"unexpected argument ''"),
        (["--list", ""], b"unexpected argument ''"),
        (["dane.txt", "", "--foo"], b"unexpected argument ''"),
        (["--", ""], b"unexpected argument ''"),
        (["--decimal-comma", "--"], b"option '--decimal-comma' works only with --list"),
        (["--points", "p.txt", "--"], b"option '--points' works only with --list"),
        (["dane.txt", "--list=yes"], b"option '--list' takes no value"),
        (["dane.txt", "--points"], b"option '--points' needs a file name"),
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
        (["bar", "--foo"], b"unknown option '--foo'"),
        (["--foo", "--", "bar"], b"unknown option '--foo'"),
        (["--foo", "--help"], b"unknown option '--foo'"),
        (["--foo", "-h"], b"unknown option '--foo'"),
        (["--list", "--list", "--foo"], b"option '--list' given twice"),
        (["--points", "a", "--points", "b"], b"option '--points' given twice"),
        # The list file is read only once the command line is found right.
        (["--list", "--points", "no-such-file.txt", "extra", "--foo"],
         b"unknown option '--foo'"),
    ]

    def test_usage_errors(self):
        for arguments, message in self.USAGE_ERRORS:
            with self.subTest(arguments=arguments):
                self.assertStopsBeforeInput(arguments, usage(message), 2)

    # Arguments that are not options name job files, with or without
    # --list, and after "--" whatever they hold: each is read in turn and
    # standard input is not. arguments -> standard error's line.
    FILE_ARGUMENTS = [
        (["foo"], b"kat: foo: File not found"),
        (["--list", "dane.txt"], b"kat: dane.txt: File not found"),
        (["--list", "a b"], b"kat: a b: File not found"),
        (["--decimal-comma", "brak.txt"], b"kat: brak.txt: File not found"),
        (["brak.txt", "--decimal-comma", "--list"], b"kat: brak.txt: File not found"),
        (["--", "--help"], b"kat: --help: File not found"),
        (["--list", "--", "-h"], b"kat: -h: File not found"),
        (["--", "--"], b"kat: --: File not found"),
        # The coordinate list is read first, and stops the run.
        (["--list", "--points", "p.txt", "q.txt"], b"kat: p.txt: File not found"),
        (["--points", "p.txt", "q.txt"], b"kat: p.txt: File not found"),
        (["--list", "--points", "no-such-file.txt", "extra"],
         b"kat: no-such-file.txt: File not found"),
    ]

    def test_file_arguments(self):
        folder = tempfile.mkdtemp()
        self.addCleanup(shutil.rmtree, folder, ignore_errors=True)
        for arguments, message in self.FILE_ARGUMENTS:
            with self.subTest(arguments=arguments):
                self.assertStopsBeforeInput(arguments, message, 1, cwd=folder)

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
        records += [(b"0 0 10 " + t + b" 10 0", bad_field(4, t))
                    for t in texts.INVALID if b";" not in t and len(t) < 4000]
        records += [(t + b" 0 10 10 10 0", bad_field(1, t, OVERFLOW)) for t in texts.OVERFLOWING]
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
        data, results = numbered(each_then_a_record(
            [(c.encode(), answer.in_field(c.encode().split()) if isinstance(answer, Fails)
              else answer) for c, answer in ((c, dialogue_answer(c)) for c in cases)]))
        self.assertResult(self.run_list(data), results)

    A = ANGLE
    # name, input, results (an output line, or (line, reason[, message]))
    FIELDS = [
        ("blanks", RECORD + b"\n", [A]),
        ("tabs", b"100\t100\t110\t110\t110\t100\n", [A]),
        ("semicolons", b"100;100;110;110;110;100\n", [A]),
        ("commas", b"100,100,110,110,110,100\n", [A]),
        ("runs of blanks", b"100  100   110 110    110 100\n", [A]),
        ("leading and trailing blanks", b"   100 100 110 110 110 100  \n", [A]),
        ("blanks and tabs around semicolons", b"100 ;100; 110 \t;\t110\t; 110 ;  100\n", [A]),
        ("leading and trailing blanks, semicolons", b"  100;100;110;110;110;100 \t\n", [A]),
        ("blanks around commas", b" 100 , 100,110 ,110, 110, 100 \n", [A]),
        ("blanks around tabs", b" 100 \t100\t 110\t110 \t110\t100 \n", [A]),
        ("empty field between semicolons", b"100;;110;110;110;100\n", [at(1, bad_field(2, b""))]),
        ("blank field between semicolons", b"100; \t ;110;110;110;100\n",
         [at(1, bad_field(2, b""))]),
        ("empty field between commas", b"100,100,,110,110,100\n", [at(1, bad_field(3, b""))]),
        ("empty field between tabs", b"100\t100\t110\t\t110\t100\n", [at(1, bad_field(4, b""))]),
        ("two semicolons separate twice", b"100;;100;110;110;110;100\n", [(1, found(7))]),
        ("a trailing semicolon adds an empty field", b"100;100;110;110;110;100;\n",
         [(1, found(7))]),
        ("a trailing semicolon's empty field is the sixth", b"100;100;110;110;110;\n",
         [at(1, bad_field(6, b""))]),
        ("a trailing semicolon with blanks after it", b"100;100;110;110;110 ; \n",
         [at(1, bad_field(6, b""))]),
        ("a leading semicolon adds an empty field", b";100;100;110;110;110;100\n",
         [(1, found(7))]),
        ("a leading semicolon's empty field is the first", b";100;110;110;110;100\n",
         [at(1, bad_field(1, b""))]),
        ("a trailing tab's empty field", b"100\t100\t110\t110\t110\t\n",
         [at(1, bad_field(6, b""))]),
        # A line of separators and blanks alone is a spreadsheet's empty row.
        ("lines of semicolons and blanks give nothing",
         b";\n ; ;;;; \n;;;;;\n100;100;110;110;110;100\n1;2\n", [A, (5, found(2))]),
        ("a line of commas gives nothing", b",,,,,\n100,100,110,110,110,100\n,\n", [A]),
        ("a line of tabs and semicolons in a file of tabs is a record",
         b"100\t100\t110\t110\t110\t100\n\t;\t\n", [A, (2, found(3))]),
        ("too few fields", b"100 100 110 110 110\n", [(1, found(5))]),
        ("too many fields", RECORD + b" 7\n", [(1, found(7))]),
        ("the count before any number", b"abc 1e400\n", [(1, found(2))]),
        ("vertical tab and form feed are field bytes", b"100\x0b100 110\x0c110 110 100\n",
         [(1, found(4))]),
        ("NUL is a field byte", b"100\x00100 110 110 110 100\n", [(1, found(5))]),
        ("NUL ending a field", RECORD + b"\x00\n", [at(1, bad_field(6, b"100\x00"))]),
        ("NUL as a field", b"100 100 \x00 110 110 100\n", [at(1, bad_field(3, b"\x00"))]),
        ("another control byte", b"100 100 110 110 110 \x01100\n",
         [at(1, bad_field(6, b"\x01100"))]),
        ("DEL", b"100 100 110 110 110 100\x7f\n", [at(1, bad_field(6, b"100\x7f"))]),
        ("0x1A in a field", b"100 100 110 110 110 \x1a100\n", [at(1, bad_field(6, b"\x1a100"))]),
        ("0x1A after a blank is a field", RECORD + b"\n \x1a\n", [A, (2, found(1))]),
        ("a CR in mid-line is a field byte", b"100\r100 110 110 110 100\n", [(1, found(5))]),
        ("a CR in a field of a semicolon file", b"100;100;110\r;110;110;100\r\n",
         [at(1, bad_field(3, b"110\r"))]),
        ("a lone CR does not end a line", RECORD + b"\r" + RECORD + b"\n", [(1, found(11))]),
        ("only one CR before LF is dropped", RECORD + b"\r\r\n", [at(1, bad_field(6, b"100\r"))]),
        ("a CR before a trailing blank", RECORD + b"\r \n", [at(1, bad_field(6, b"100\r"))]),
        ("a blank before CR LF", RECORD + b" \r\n", [A]),
        ("# after a field is a field", RECORD + b" # note\n", [(1, found(8))]),
        ("# in a field", b"100 100 110 110 110 #100\n", [at(1, bad_field(6, b"#100"))]),
        ("a field's text in a message is cut nowhere",
         b"100 100 110 110 110 " + b"9" * 100 + b"\n", [at(1, bad_field(6, b"9" * 100))]),
    ]

    # One separator for the whole file, told by its first line that holds
    # data: a semicolon if it holds one, else a tab, else a comma (not with
    # --decimal-comma), else blanks. Name, options, input, results.
    SEPARATORS = [
        ("a semicolon rules over tabs and commas", [], b"100,5\t100;110 110\n", [(1, found(2))]),
        ("a tab rules over commas", [], b"100,5\t100\t110\t110\t110\t100\n",
         [at(1, bad_field(1, b"100,5"))]),
        ("a comma rules over blanks", [], b"100,100,110 110,110,100\n", [(1, found(5))]),
        ("with --decimal-comma a comma is no separator", ["--decimal-comma"],
         b"100,0 100 110 110 110 100,0\n", [A]),
        ("with --decimal-comma a tab still rules", ["--decimal-comma"],
         b"100,0\t100\t110\t110\t110\t100,0\n", [A]),
        ("with --decimal-comma a semicolon still rules", ["--decimal-comma"],
         b"100,0;100;110;110;110;100,0\n", [A]),
        ("blank and comment lines decide nothing", [],
         b"# X0;Y0;X1;Y1;X2;Y2\n\t\n100,100,110,110,110,100\n", [A]),
        ("a tab in a later line of a file of blanks separates as a blank", [],
         RECORD + b"\n100 \t 100\t\t110  110 \t\t 110    100\n", [A, A]),
        ("a semicolon in a later line of a file of blanks is a field byte", [],
         RECORD + b"\n100 100;5 110 110 110 100\n", [A, at(2, bad_field(2, b"100;5"))]),
        ("a semicolon in a later line of a file of commas is a field byte", [],
         b"100,100,110,110,110,100\n100;100,100,110,110,110,100\n",
         [A, at(2, bad_field(1, b"100;100"))]),
        ("a comma in a later line of a file of semicolons is a field byte", [],
         b"100;100;110;110;110;100\n100,5;100;110;110;110;100\n",
         [A, at(2, bad_field(1, b"100,5"))]),
        ("a blank in a later line of a file of semicolons is a field byte", [],
         b"100;100;110;110;110;100\n100;100 110;110\t110 ; 100\n", [A, (2, found(4))]),
        ("blanks in a later line of a file of tabs", [],
         b"100\t100\t110\t110\t110\t100\n100 100 110 110 110 100\n", [A, (2, found(1))]),
        ("a tab on the first line makes a file of tabs", [],
         b"100 \t 100\t\t110  110 \t\t 110    100\n", [at(1, bad_field(3, b""))]),
        ("leading and trailing tabs on the first line make a file of tabs", [],
         b" \t 100 100 110 110 110 100\t \n", [(1, found(3))]),
    ]

    # In a semicolon, tab or comma file: "..." with "" for a quote.
    QUOTES = [
        ("quoted fields", b'"100";"100";"110";"110";"110";"100"\n', [A]),
        ("quoted fields and blanks around them", b' "100" ;"100";\t"110"\t;110;110 ; "100"\n',
         [A]),
        ("quoted fields in a file of commas", b'"100","100","110","110","110","100"\n', [A]),
        ("quoted fields in a file of tabs", b'"100"\t"100"\t"110"\t"110"\t"110"\t"100"\n', [A]),
        ("a quoted separator is a field byte", b'100;100;110;110;110;"100;5"\n',
         [at(1, bad_field(6, b"100;5"))]),
        ("a quoted field keeps its blanks", b'100;100;" 110";110;110;100\n',
         [at(1, bad_field(3, b" 110"))]),
        ("a doubled quote stands for one", b'100;100;110;110;110;"1""00"\n',
         [at(1, bad_field(6, b'1"00'))]),
        ("a quoted empty field", b'100;"";110;110;110;100\n', [at(1, bad_field(2, b""))]),
        ("a quote inside an unquoted field is a field byte", b'100;100;110;110;11"0;100\n',
         [at(1, bad_field(5, b'11"0'))]),
        ("no closing quote", b'100;100;110;110;"110;100\n' + b"100;100;110;110;110;100\n",
         [(1, b"field 5: No closing quote"), A]),
        ("no closing quote, a doubled quote inside", b'100;"1""00;110;110;110;100\n',
         [(1, b"field 2: No closing quote")]),
        ("text after the closing quote", b'100;100;110;110;"110"x;100\n',
         [(1, b"field 5: Text after the closing quote")]),
        ("text after the closing quote and blanks", b'100,100,110,110,"110" 0,100\n',
         [(1, b"field 5: Text after the closing quote")]),
        ("the first field that cannot be taken apart counts", b'"1"x;"2;3;4;5;6\n',
         [(1, b"field 1: Text after the closing quote")]),
        ("the count after the quotes", b'100;"100;110";110;110;100\n', [(1, found(5))]),
        ("quotes are field bytes in a file of blanks",
         RECORD + b'\n"100" 100 110 110 110 100\n', [A, at(2, bad_field(1, b'"100"'))]),
    ]

    # Digit groups in a semicolon or tab file: name, options, input, results.
    NBSP, NNBSP = b"\xc2\xa0", b"\xe2\x80\xaf"
    DIGIT_GROUPS = [
        ("groups of blanks", [], b"1 000;1 000;1 010;1 010;1 010;1 000\n", [A]),
        ("no-break spaces in UTF-8", [],
         b"1" + NBSP + b"000;1" + NBSP + b"000;1" + NBSP + b"010;1" + NNBSP + b"010;1" + NNBSP
         + b"010;1" + NNBSP + b"000\n", [A]),
        ("the no-break space of Windows-1250", [],
         b"1\xa0000;1\xa0000;1\xa0010;1\xa0010;1\xa0010;1\xa0000\n", [A]),
        ("several groups, signs, a fraction and an exponent", ["--decimal-comma"],
         b"-1 000 000,0;+1 000 000;-999 990,000;1 000\xa0010;-999 990e0;1\xc2\xa0000 000\n",
         [A]),
        ("groups in a file of tabs", [], b"1 000\t1 000\t1 010\t1 010\t1 010\t1 000\n", [A]),
        ("groups and quotes", [], b'"1 000";1 000;1 010;"1 010";1 010;1 000\n', [A]),
        ("a group of two", [], b"10 00;1000;1010;1010;1010;1000\n",
         [at(1, bad_field(1, b"10 00"))]),
        ("a group of four", [], b"1 0000;1000;1010;1010;1010;1000\n",
         [at(1, bad_field(1, b"1 0000"))]),
        ("a first group of four", [], b"1000 000;1000;1010;1010;1010;1000\n",
         [at(1, bad_field(1, b"1000 000"))]),
        ("two marks in a row", [], b"1  000;1000;1010;1010;1010;1000\n",
         [at(1, bad_field(1, b"1  000"))]),
        ("a mark in the fraction", [], b"1 000.000 1;1000;1010;1010;1010;1000\n",
         [at(1, bad_field(1, b"1 000.000 1"))]),
        ("a mark before the sign's digits", [], b"- 1000;1000;1010;1010;1010;1000\n",
         [at(1, bad_field(1, b"- 1000"))]),
        ("a no-break space after the number", [], b"1 000" + NBSP + b";1000;1010;1010;1010;1000\n",
         [at(1, bad_field(1, b"1 000" + NBSP))]),
        ("a mark in the exponent", [], b"1e1 000;1000;1010;1010;1010;1000\n",
         [at(1, bad_field(1, b"1e1 000"))]),
        ("no groups in a file of commas", [], b"1 000,1000,1010,1010,1010,1000\n",
         [at(1, bad_field(1, b"1 000"))]),
        ("no groups by no-break spaces in a file of commas", [],
         b"1" + NBSP + b"000,1000,1010,1010,1010,1000\n",
         [at(1, bad_field(1, b"1" + NBSP + b"000"))]),
    ]

    # A job of coordinates may begin with a header: a first line that holds
    # data and no number.
    HEADERS = [
        ("a header", b"X0 Y0 X1 Y1 X2 Y2\n" + RECORD + b"\n", [A]),
        ("a header of quoted names", b'"X0";"Y0";"X1";"Y1";"X2";"Y2"\n100;100;110;110;110;100\n',
         [A]),
        ("a header after comment and blank lines", b"# zadanie\n\nX0 Y0 X1 Y1 X2 Y2\n" + RECORD,
         [A]),
        ("a header counts in the line numbers", b"X0;Y0;X1;Y1;X2;Y2\n1;2\n", [(2, found(2))]),
        ("only a header", b"X0 Y0 X1 Y1 X2 Y2\n", []),
        ("a header only on the first line", RECORD + b"\nX0 Y0 X1 Y1 X2 Y2\n",
         [A, at(2, bad_field(1, b"X0"))]),
        ("a first line with a number is a record", b"X0 Y0 X1 Y1 X2 0\n" + RECORD + b"\n",
         [at(1, bad_field(1, b"X0")), A]),
        ("a first line with a number beyond the range is a record", b"X0 1e400\n" + RECORD,
         [(1, found(2)), A]),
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
         b"\n# c\n1 2 3\r\n\r\n" + RECORD + b"\n  \n1 2\n# 1 2\n\n;\n",
         [(3, found(3)), A, (7, found(2)), (10, found(1))]),
        ("processing goes on after each failure",
         b"1 2\n" + RECORD + b"\nabc;\n" + RECORD_350 + b"\n5 5 5 5 1 1\n" + RECORD,
         [(1, found(2)), A, (3, found(1)), ANGLE_350, (5, INVALID_OP), A]),
        # 0x1A, the end-of-file mark of old text files: in a file or a pipe,
        # marks with nothing but line ends after them are ignored; a line
        # that begins with one, with more data after it, is a failed record,
        # and the reading goes on.
        ("0x1A ending the input", RECORD + b"\r\n\x1a", [A]),
        ("0x1A alone", b"\x1a", []),
        ("0x1A marks and line ends ending the input",
         RECORD + b"\n\x1a\r\n\x1a\x1a\n\n\x1a\r", [A]),
        ("0x1A right after the last line", RECORD + b"\x1a", [A]),
        ("0x1A right after the last line, line ends after it", RECORD + b"\x1a\r\n\x1a\n", [A]),
        # A mark inside the data is a byte of its line, which fails naming
        # it.
        ("0x1A ending a line before more data", RECORD + b"\x1a\n" + RECORD + b"\n",
         [at(1, bad_field(6, RECORD.split()[5] + b"\x1a")), A]),
        ("a line of 0x1A with records after it",
         RECORD + b"\n1 2\n\x1a\n" + RECORD + b"\n", [A, (2, found(2)), (3, STRAY_MARK), A]),
        ("0x1A beginning a record", b"\x1a1 2 3 4 5 6\n" + RECORD + b"\nabc\n",
         [(1, STRAY_MARK), A, (3, found(1))]),
        ("0x1A beginning a record, then a mark at the end",
         RECORD + b"\r\n\x1a" + RECORD_350 + b"\r\n" + RECORD + b"\r\n\x1a",
         [A, (2, STRAY_MARK), A]),
        ("0x1A before a comment", RECORD + b"\n\x1a# c\n" + RECORD + b"\n",
         [A, (2, STRAY_MARK), A]),
        ("a byte-order mark at the start", BOM + RECORD + b"\n", [A]),
        ("a byte-order mark, then a blank", BOM + b" " + RECORD + b"\n", [A]),
        ("a byte-order mark before a comment", BOM + b"# c\n" + RECORD + b"\n", [A]),
        ("a byte-order mark before an empty CR LF line", BOM + b"\r\n" + RECORD + b"\r\n", [A]),
        ("only a byte-order mark", BOM, []),
        ("a byte-order mark on the second line", RECORD + b"\n" + BOM + RECORD + b"\n",
         [A, at(2, bad_field(1, BOM + b"100"))]),
        ("a second byte-order mark", BOM + BOM + RECORD + b"\n",
         [at(1, bad_field(1, BOM + b"100"))]),
        ("part of a byte-order mark", BOM[:2] + RECORD + b"\n",
         [at(1, bad_field(1, BOM[:2] + b"100"))]),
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
        # However long, a line that begins with 0x1A is a stray mark.
        ("a line of 40,000 bytes after 0x1A", b"\x1a" + b"a" * 40_000 + b"\n" + RECORD + b"\n",
         [(1, STRAY_MARK), A]),
        ("a line of 2049 fields", b"1 " * 2048 + b"1\n" + RECORD, [(1, TOO_LONG), A]),
        ("a 10 MB line", b"1" * 10_000_000 + b"\n" + RECORD + b"\n", [(1, TOO_LONG), A]),
        ("a 10 MB line of CRs and NULs ending the input",
         RECORD + b"\n" + b"\r\x00" * 5_000_000, [A, (2, TOO_LONG)]),
        # Read in blocks of 4 to 64 KiB, its last piece comes alone and short.
        ("a long line ending the input, its last piece short",
         RECORD + b"\n" + b"7" * (3 * 65536 + 100 - len(RECORD) - 1), [A, (2, TOO_LONG)]),
        ("a long line of blanks before its data", b" " * 5000 + RECORD + b"\n" + RECORD,
         [(1, TOO_LONG), A]),
        # Blank and comment lines are skipped however long: only a line
        # that holds data may be too long.
        ("a comment line of 4097 bytes", padded(b"# c", 4097) + b"\n" + RECORD + b"\n", [A]),
        ("a blank line of 5000 bytes", b" \t" * 2500 + b"\r\n" + RECORD + b"\n", [A]),
        ("a comment line of 10 MB after blanks", b" \t#" + b"x;" * 5_000_000 + b"\n" + RECORD,
         [A]),
        ("a long comment line ending the input", RECORD + b"\n#" + b"x" * 100_000, [A]),
        ("a long comment line counts in the line numbers",
         b"#" + b"x" * 70_000 + b"\n\n1 2\n", [(3, found(2))]),
        ("a long comment line decides no separator",
         b"# X0;Y0" + b"x" * 5000 + b"\n100,100,110,110,110,100\n", [A]),
        ("a byte-order mark and a long comment line",
         BOM + b"#" + b"x" * 5000 + b"\r\n" + RECORD + b"\r\n", [A]),
    ]

    def test_lines(self):
        for name, data, results in self.LINES + self.LONG_LINES:
            with self.subTest(name):
                self.assertResult(self.run_list(data), results)
        # The long lines from a file too, which is read in other pieces.
        for name, data, results in self.LONG_LINES:
            with self.subTest(name + ", from a file"):
                self.assertResult(run_with_file_input(data, arguments=["--list"]), results)

    # record -> what it gives with --decimal-comma, which writes the angle
    # with a decimal comma too, and without it. Each comes between two
    # records of the same file, whose first line decides its separator (a
    # semicolon if the record holds one, else blanks), so that a comma is
    # read in a number and never as a separator here.
    DECIMAL_COMMA = [
        (b"0;0;10,0;10,0;10,0;0,0", ANGLE_COMMA, bad_field(3, b"10,0")),
        (b"100,0 100,00 110, 110 110 100", ANGLE_COMMA, bad_field(1, b"100,0")),
        (b"0 0 10 1,0 10 0", b"6,3451", bad_field(4, b"1,0")),
        (b"0 0 ,5e1 ,5E+1 1,e1 0", ANGLE_COMMA, bad_field(3, b",5e1")),
        (b"-0,0 +0, 10 10 10 0", ANGLE_COMMA, bad_field(1, b"-0,0")),
        (b"0 0 , 0 10 0", Fails(INVALID_OP), bad_field(3, b",")),  # "," alone is 0, as "." is
        (b"0 0 10 10 10 0.0", bad_field(6, b"0.0"), ANGLE),
        (b"0 0 12.5 12.5 10 0", bad_field(3, b"12.5"), ANGLE),
        (b"0 0 10 1,2,3 10 0", bad_field(4, b"1,2,3"), bad_field(4, b"1,2,3")),
        (b"1,5;2,5", Fails(found(2)), Fails(found(2))),
        (b"1,5 2,5 1 1 1 1e400", bad_field(6, b"1e400", OVERFLOW), bad_field(1, b"1,5")),
        (b"0;0;1 000,5;1 000,5;1 000,5;0", ANGLE_COMMA, bad_field(3, b"1 000,5")),
        (b"0 0 10 10 10 0", ANGLE_COMMA, ANGLE),
    ]

    def test_decimal_comma(self):
        for arguments, column, angle in [(["--list", "--decimal-comma"], 1, ANGLE_COMMA),
                                         (["--decimal-comma", "--list"], 1, ANGLE_COMMA),
                                         (["--list"], 2, ANGLE)]:
            for case in self.DECIMAL_COMMA:
                with self.subTest(arguments=arguments, record=case[0]):
                    around = RECORD.replace(b" ", b";" if b";" in case[0] else b" ")
                    data, results = numbered([(around, angle), (case[0], case[column]),
                                              (around, angle)])
                    self.assertResult(run(data, arguments=arguments), results)


# The coordinate list of the --points tests, and records of point names.
class AgreesWithDialogue(ListTest):
    """Seeded records of six coordinate texts go to one `kat --list` run,
    and each to a dialogue run of its own (six lines and the Enter): every
    record's line is the dialogue's angle field without its padding, or
    "ERROR: " and the message of the dialogue's failure report, with
    "kat: stdin:LINE: message" on standard error, the message naming the
    field and its text when the dialogue could not read that coordinate
    (`field 3 "abc": Invalid numeric input`). Then the same with
    --decimal-comma, for the records whose texts hold no comma, with each
    "." made ",": the dialogue's answer is the one it gave to the texts
    with the point, its angle (which the dialogue always writes with a
    point) written with a decimal comma, as the list writes it then; its
    failures unchanged. Under a runner (Wine), where every run takes a
    tenth of a second, fewer records are drawn."""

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
                answer = answer.in_field([t.encode("latin-1") for t in texts])
                want = b"ERROR: " + answer.why
                failures.append((number, answer.why, answer.message))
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
        with_comma = [([text.replace(".", ",") for text in texts],
                       answer if isinstance(answer, Fails) else with_decimal_comma(answer))
                      for texts, answer in self.answered()
                      if not any("," in text for text in texts)]
        self.assertListAgrees(with_comma, "--decimal-comma")


POINTS = (b"# osnowa: nazwa X Y [H] [kod]\n"
          b"S1 100 100 250.50 ST\n"
          b"P1 110 110\n"
          b"P2 110 100 - kod;1\n"
          b"\n"
          b"\tP3\t100\t105\n"
          b"P4 97 100 \xc5\x82\xc3\xb3d\xc5\xba\n"
          b"\xc5\x815 0 0\n"
          b"10 110 110\n")
NAMED = [
    (b"S1 P1 P2", b"S1 P1 P2 50.0000"),
    (b" \tS1\tP1  \t P2 ", b"S1 P1 P2 50.0000"),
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
    # In a job of blanks a semicolon is a name's byte.
    (b"S1;P1;P2", Fails(found_names(1))),
    (b"S1 P1 P2;", Fails(unknown(b"P2;"))),
    (b"S1 P1 ; P2", Fails(found_names(4))),
    (b"S1 S1 P1", Fails(INVALID_OP)),
    (b"S1 P1 S1", Fails(INVALID_OP)),
    (b"S1 P1 P2", b"S1 P1 P2 50.0000"),
]
# Jobs of names in each separator, and the output separated as the job is:
# a semicolon for a semicolon job, a tab for a tab job, a blank for a job of
# blanks or commas. A job of names has a header only where each of its
# first line's fields is a heading: "Nr X Y" is none.
NAMED_FILES = [
    ("semicolons", b"S1;P1;P2\n S1 ; P3;P4 \n;;\nS1;P1\n",
     [b"S1;P1;P2;50.0000", b"S1;P3;P4;300.0000", (4, found_names(2))]),
    ("tabs", b"S1\tP1\tP2\nS1\tP3 \t P4\n\t\t\nS1\t\tP2\n",
     [b"S1\tP1\tP2\t50.0000", b"S1\tP3\tP4\t300.0000", (4, unknown(b""))]),
    ("commas", b"S1,P1,P2\r\nS1 , P3,P4\r\n", [b"S1 P1 P2 50.0000", b"S1 P3 P4 300.0000"]),
    ("quoted names", b'"S1";"P1";P2\n"S1";"P 1";"P2"\n"S1;P1";P2;P1\n',
     [b"S1;P1;P2;50.0000", (2, unknown(b"P 1")), (3, unknown(b"S1;P1"))]),
    ("a broken quote", b'S1;"P1;P2\n', [(1, b"field 2: No closing quote")]),
    ("no header", b"Nr X Y\nS1 P1 P2\n", [(1, unknown(b"Nr")), b"S1 P1 P2 50.0000"]),
    ("names that are numbers, no header", b"10 S1 P2\n", [b"10 S1 P2 350.0000"]),
]
# A list of commas whose names hold separators, blanks and quotes: "A;B",
# "T<tab>U" and the point P1's coordinates, "say ""hi""", "a b" and "q""q"
# P2's, so that each record below gives 50.0000.
QUOTED_POINTS = (b'S1,100,100\nP1,110,110\nP2,110,100\n"A;B",110,110\n"T\tU",110,110\n'
                 b'"say ""hi""",110,100\n"a b",110,100\n"q""q",110,100\n')
# Jobs of these names -> their output lines: in semicolon and tab output a
# name that holds the separator or a quote is written in quotes, its quotes
# doubled; in blank output (a job of commas), one that holds a blank or a
# tab; every other name as it is.
QUOTED_NAMES = [
    ("semicolons", b'S1;"A;B";"say ""hi"""\nS1;"T\tU";"a b"\nS1;P1;"q""q"\n',
     [b'S1;"A;B";"say ""hi""";50.0000', b"S1;T\tU;a b;50.0000", b'S1;P1;"q""q";50.0000']),
    ("tabs", b'S1\t"T\tU"\t"a b"\nS1\t"A;B"\t"q""q"\nS1\tA;B\tsay "hi"\n',
     [b'S1\t"T\tU"\ta b\t50.0000', b'S1\tA;B\t"q""q"\t50.0000',
      b'S1\tA;B\t"say ""hi"""\t50.0000']),
    ("commas", b'S1,P1,"a b"\nS1,"T\tU","say ""hi"""\nS1,"A;B","q""q"\n',
     [b'S1 P1 "a b" 50.0000', b'S1 "T\tU" "say ""hi""" 50.0000', b'S1 A;B q"q 50.0000']),
]
# Lists that give S1, P1 and P2 their coordinates in the record "S1 P1 P2".
LIST_FORMS = [
    ("LF", b"S1 100 100\nP1 110 110\nP2 110 100\n"),
    ("CR LF", b"S1 100 100\r\nP1 110 110\r\nP2 110 100\r\n"),
    ("the last line without its line end", b"S1 100 100\nP1 110 110\nP2 110 100"),
    ("a CR at the end", b"S1 100 100\nP1 110 110\nP2 110 100\r"),
    ("a byte-order mark", BOM + b"S1 100 100\nP1 110 110\nP2 110 100\n"),
    ("a byte-order mark before a comment", BOM + b"# x\nS1 100 100\nP1 110 110\nP2 110 100\n"),
    ("blanks and tabs", b"S1 100 100\n\tP1\t110 110\n P2 110\t100 \n"),
    ("semicolons and blanks around them", b"S1;100;100\n P1 ; 110 ;110\nP2;110; 100 \n"),
    ("tabs and blanks around them", b"S1\t100\t100\nP1 \t110\t 110\nP2\t110\t100\t\n"),
    ("commas", b"S1,100,100\nP1, 110 ,110\nP2,110,100,\n"),
    ("quoted names and numbers", b'"S1";"100";100\n"P1";110;"110"\nP2;"110";"100"\n'),
    ("digit groups",
     b"S1;100.0;1\xc2\xa0000.0\nP1;110;1 010\nP2;110;1\xa0000\nS9;5 712 345.12;6 543 210.45\n"),
    ("further columns, whatever they hold",
     b"S1 100 100 250.5 ST\nP1 110 110 abc 1e400 ;\nP2 110 100 \"x\n"),
    ("further columns in a semicolon file",
     b"S1;100;100;250,5;ST\nP1;110;110;abc;;\nP2;110;100;\n"),
    ("blank and comment lines", b"\n# S1 x y\n \t\nS1 100 100\n#P1 1 1\nP1 110 110\n\r\n"
                                b"P2 110 100\n"),
    ("a line of 4096 bytes", padded(b"S1 100 100", 4096) + b"\nP1 110 110\nP2 110 100\n"),
    ("other points and names that start alike",
     b"S 0 0\nS1 100 100\nS10 1e308 -1e308\nP1 110 110\nP 1 1\nP2 110 100\nP22 0 0\n"),
    ("names of any bytes but separators", b"S1 100 100\nP1 110 110\nP2 110 100\n"
                                          b"x# 1 1\n\xff\x01 2 2\n\"P\" 3 3\n1,5 4 4\n"),
    ("a point written twice alike", b"S1 100 100\nP1 110 110\nP2 110 100\nP1 110.0 1.1e2\n"),
    # A header names the columns that are read, in any case, quoted or not.
    ("a header", b"Nr;X;Y\nS1;100;100\nP1;110;110\nP2;110;100\n"),
    ("a header with Y before X", b"Nr;Y;X;H\nS1;100;100;1\nP1;110;110;2\nP2;100;110;3\n"),
    ("a header of quoted names",
     b'"Punkt";"X";"Y";"Kod"\nS1;100;100;a\nP1;110;110;b\nP2;110;100;\n'),
    ("a header in small letters", b"pkt x y\nS1 100 100\nP1 110 110\nP2 110 100\n"),
    ("a header of tabs", b"Id\tH\tX\tY\nS1\t1\t100\t100\nP1\t2\t110\t110\nP2\t3\t110\t100\n"),
    ("a header of commas", b"Name,X,Y\nS1,100,100\nP1,110,110\nP2,110,100\n"),
    ("a header with other columns before the name",
     b"Lp;Numer;X;Y\n1;S1;100;100\n2;P1;110;110\n3;P2;110;100\n"),
    ("a header after a comment", b"# osnowa\nPOINT X Y\nS1 100 100\nP1 110 110\nP2 110 100\n"),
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

    def test_jobs_of_names_in_each_separator(self):
        for name, data, results in NAMED_FILES:
            with self.subTest(name):
                self.assertResult(self.run_points(data, POINTS), results)

    def test_names_quoted_in_the_output(self):
        for name, data, results in QUOTED_NAMES:
            with self.subTest(name):
                self.assertResult(self.run_points(data, QUOTED_POINTS, name="punkty.csv"),
                                  results)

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

    # The list's lines around the line under test (given for P1), and the
    # records run against it: one that uses P1, one that does not.
    FAULT_BEFORE, FAULT_AFTER = b"S1 100 100\n", b"\nP2 110 100\nP3 100 105\n"
    FAULT_RECORDS = b"S1 P1 P2\nS1 P3 P2\n"
    # lines for P1 from line 2 on -> the list's message ("LINE: reason", or
    # None), and what "S1 P1 P2" gives: an output line or a reason
    LIST_FAULTS = [
        ("too few fields", b"P1 110", b"2: Expected a name, X and Y, found 2 fields",
         unreadable(b"P1", 2)),
        ("a name alone", b"P1", b"2: Expected a name, X and Y, found 1 field",
         unreadable(b"P1", 2)),
        ("a byte-order mark not at the start", BOM + b"P1 110 110", None, unknown(b"P1")),
        ("a byte-order mark alone", BOM, b"2: Expected a name, X and Y, found 1 field",
         unknown(b"P1")),
        ("X not a number", b"P1 abc 110", b'2: field 2 "abc": ' + INVALID, unreadable(b"P1", 2)),
        ("Y not a number", b"P1 110 1,5", b'2: field 3 "1,5": ' + INVALID, unreadable(b"P1", 2)),
        ("X beyond the double range", b"P1 1e400 0", b'2: field 2 "1e400": ' + OVERFLOW,
         unreadable(b"P1", 2)),
        ("Y beyond the double range", b"P1 0 -1e400", b'2: field 3 "-1e400": ' + OVERFLOW,
         unreadable(b"P1", 2)),
        ("an invalid X before an overflowing Y", b"P1 x 1e400", b'2: field 2 "x": ' + INVALID,
         unreadable(b"P1", 2)),
        ("an overflowing X before an invalid Y", b"P1 1e400 x", b'2: field 2 "1e400": ' + OVERFLOW,
         unreadable(b"P1", 2)),
        ("a CR in mid-line", b"P1 110\r 110", b'2: field 2 "110\\r": ' + INVALID,
         unreadable(b"P1", 2)),
        ("a semicolon in a list of blanks", b"P1;110;110",
         b"2: Expected a name, X and Y, found 1 field", unknown(b"P1")),
        ("a line of 4097 bytes", padded(b"P1 110 110", 4097), b"2: " + TOO_LONG, unknown(b"P1")),
        ("a 10 MB line", b"P1 " + b"1" * 10_000_000 + b" 1", b"2: " + TOO_LONG, unknown(b"P1")),
        ("a point written twice with other coordinates", b"P1 110 110\nP1 110 110.001", None,
         defined_differently(b"P1", 2, 3)),
        ("a point written three times", b"P1 110 110\nP1 1 1\nP1 110 110", None,
         defined_differently(b"P1", 2, 3)),
        ("a point written twice alike", b"P1 110 110\nP1 +110 11e1", None, b"S1 P1 P2 50.0000"),
        ("a point written again on a bad line", b"P1 110 110\nP1 110 x",
         b'3: field 3 "x": ' + INVALID, unreadable(b"P1", 3)),
        ("a point written well after a bad line", b"P1 x 110\nP1 110 110",
         b'2: field 2 "x": ' + INVALID, unreadable(b"P1", 2)),
        ("a line beginning with 0x1A", b"\x1aP1 110 110", b"2: " + STRAY_MARK, unknown(b"P1")),
        ("a comment line of 5000 bytes", padded(b"# P1 1 1", 5000) + b"\nP1 110 110", None,
         b"S1 P1 P2 50.0000"),
        ("a blank line of 5000 bytes", b" " * 5000 + b"\nP1 110 110", None, b"S1 P1 P2 50.0000"),
    ]

    def test_bad_lines_of_the_list(self):
        """A line of the list that is no point is told once, with its line
        number, and the reading goes on: the points after it are read, and
        only the records that use a name told on it fail, naming that line.
        The run's exit status is then 1."""
        for name, line, message, result in self.LIST_FAULTS:
            with self.subTest(name):
                points = self.FAULT_BEFORE + line + self.FAULT_AFTER
                out = self.run_points(self.FAULT_RECORDS, points)
                results = [result if result.startswith(b"S1 ") else (1, result),
                           b"S1 P3 P2 100.0000"]
                messages = [] if message is None else [b"kat: punkty.txt:" + message]
                self.assertEqual(out, expected(results, messages=messages))

    # A list -> what the records "S1 P1 P2" and "S1 P3 P2" give.
    LISTS_THAT_READ_ON = [
        ("every bad line is told, in order",
         b"S1 100 100\nP1 110\nP2 110 x\nP3 100 105\nP2 110 100\nP9\n",
         [b"kat: punkty.txt:2: Expected a name, X and Y, found 2 fields",
          b'kat: punkty.txt:3: field 3 "x": ' + INVALID,
          b"kat: punkty.txt:6: Expected a name, X and Y, found 1 field"],
         [(1, unreadable(b"P1", 2)), (2, unreadable(b"P2", 3))]),
        ("line numbers count every line",
         BOM + b"# c\r\nS1 100 100\r\n\r\nP1 x 1\r\n# P1 1 1\r\nP2 110 100\r\n"
         b"P3 100 105\r\nP2 110 100.5\r\n",
         [b'kat: punkty.txt:4: field 2 "x": ' + INVALID],
         [(1, unreadable(b"P1", 4)), (2, defined_differently(b"P2", 6, 8))]),
        ("a header without the columns Nr, X and Y keeps the usual order",
         b"a b c\nS1 100 100\nP1 110 110\nP2 110 100\nP3 100 105\n",
         [b"kat: punkty.txt:1: A header line without the columns Nr, X and Y"],
         [b"S1 P1 P2 50.0000", b"S1 P3 P2 100.0000"]),
        ("a header naming a column twice",
         b"Nr;X;X;Y\nS1;100;100\nP1;110;110\nP2;110;100\nP3;100;105\n",
         [b"kat: punkty.txt:1: A header line without the columns Nr, X and Y"],
         [b"S1 P1 P2 50.0000", b"S1 P3 P2 100.0000"]),
        ("a header's columns on a short line",
         b"Lp;Nr;X;Y\n1;S1;100;100\n2;P1;110\n3;P2;110;100\n4;P3;100;105\n",
         [b"kat: punkty.txt:3: Expected 4 fields as the header names them, found 3"],
         [(1, unreadable(b"P1", 3)), b"S1 P3 P2 100.0000"]),
        ("an empty name", b"S1;100;100\n;110;110\nP2;110;100\nP3;100;105\n",
         [b"kat: punkty.txt:2: Empty point name"],
         [(1, unknown(b"P1")), b"S1 P3 P2 100.0000"]),
        ("a broken quote",
         b'S1;100;100\n"P1;110;110\nP2;110;100\nP1;"110"x;110\nP3;100;105\n',
         [b"kat: punkty.txt:2: field 1: No closing quote",
          b"kat: punkty.txt:4: field 2: Text after the closing quote"],
         [(1, unreadable(b"P1", 4)), b"S1 P3 P2 100.0000"]),
        ("a decimal comma without --decimal-comma, in a semicolon file",
         b"Nr;X;Y\nS1;100;100\nP1;110,0;110,0\nP2;110;100\nP3;100;105\n",
         [b'kat: punkty.txt:3: field 2 "110,0": ' + INVALID],
         [(1, unreadable(b"P1", 3)), b"S1 P3 P2 100.0000"]),
        ("a footer", b"S1 100 100\nP1 110 110\nP2 110 100\nP3 100 105\n\nRazem: 4 punkty\n",
         [b'kat: punkty.txt:6: field 3 "punkty": ' + INVALID],
         [b"S1 P1 P2 50.0000", b"S1 P3 P2 100.0000"]),
        ("0x1A at the end of the list", b"S1 100 100\r\nP1 110 110\r\nP2 110 100\r\n"
                                         b"P3 100 105\r\n\x1a", [],
         [b"S1 P1 P2 50.0000", b"S1 P3 P2 100.0000"]),
    ]

    def test_lists_that_read_on(self):
        for name, points, messages, results in self.LISTS_THAT_READ_ON:
            with self.subTest(name):
                self.assertEqual(self.run_points(self.FAULT_RECORDS, points),
                                 expected(results, messages=messages))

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
        for name, points, messages, result in [
                ("blanks", b"S1 100,0 100,0\nP,1 110,0 110\nP2 110 100,00 0.5\n", [],
                 b"S1 P,1 P2 50,0000"),
                ("semicolons, digit groups and quotes",
                 b'Nr;X;Y\nS1;1\xa0000,0;"1 000"\nP,1;1 010,0;1 010\nP2;"1 010";1\xc2\xa0000,00\n',
                 [], b"S1 P,1 P2 50,0000"),
                ("a point in a number", b"S1 100,0 100,0\nP,1 110.0 110\nP2 110 100\n",
                 [b'kat: punkty.txt:2: field 2 "110.0": ' + INVALID], (1, unreadable(b"P,1", 2))),
                ("a point in a number on the first line",
                 b"S1 100.0 100\nP,1 110 110\nP2 110 100\n",
                 [b'kat: punkty.txt:1: field 2 "100.0": ' + INVALID], (1, unreadable(b"S1", 1))),
                # Neither X nor Y a number with the decimal comma, but both
                # with the point: no header, but a line that fails.
                ("points in both numbers of the first line",
                 b"S1 100.0 100.0\nP,1 110 110\nP2 110 100\n",
                 [b'kat: punkty.txt:1: field 2 "100.0": ' + INVALID],
                 (1, unreadable(b"S1", 1)))]:
            with self.subTest(name):
                self.assertEqual(self.run_points(b"S1 P,1 P2\n", points, "--decimal-comma"),
                                 expected([result], messages=messages))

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
        skip_under_emulator(self, "address space limit")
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


class JobFiles(ListTest):
    """Job files named on the command line: each read in turn, with a
    separator, a header and line numbers of its own, and named in the
    messages of its lines; "-" is standard input."""

    # name -> its bytes and what its lines give
    FILES = {
        "a.txt": (b"# zadanie A\n" + RECORD + b"\n1 2\n", [ANGLE, (3, found(2))]),
        "b.csv": (b"X0;Y0;X1;Y1;X2;Y2\r\n0;0;10;0;10;10\r\n0;0;10;abc;10;0\r\n",
                  [ANGLE_350, at(3, bad_field(4, b"abc"))]),
        "c.txt": (b"X0 Y0 X1 Y1 X2 Y2\r\n0 0 10 10 10 0\r\n\x1a", [ANGLE]),
        "pusty.txt": (b"", []),
        "-h": (b"0\t0\t10\t1\t10\t0\n", [b"6.3451"]),
        "--list": (RECORD, [ANGLE]),
    }
    STDIN = (b"0,0,10,10,10,0\n1,2\n", [ANGLE, (2, found(2))])

    def expected_run(self, sources):
        """What reading the sources in turn gives: a file of FILES, "-"
        for standard input, or another name for a file that is missing."""
        runs = []
        for name in sources:
            if name == "-":
                runs.append(expected(self.STDIN[1]))
            elif name in self.FILES:
                runs.append(expected(self.FILES[name][1], source=name.encode()))
            else:
                runs.append((b"", text(b"kat: %s: File not found" % name.encode()), 1))
        return one_after_another(*runs)

    # arguments -> the sources read, in order
    RUNS = [
        (["--list", "a.txt", "-", "b.csv"], ["a.txt", "-", "b.csv"]),
        (["a.txt", "-", "b.csv"], ["a.txt", "-", "b.csv"]),
        (["b.csv", "a.txt", "c.txt"], ["b.csv", "a.txt", "c.txt"]),
        (["a.txt", "--list", "b.csv"], ["a.txt", "b.csv"]),
        (["-"], ["-"]),
        (["--list", "-"], ["-"]),
        (["-", "-"], ["-"]),  # standard input has ended when asked again
        (["a.txt", "a.txt"], ["a.txt", "a.txt"]),
        (["a.txt", "brak.txt", "b.csv"], ["a.txt", "brak.txt", "b.csv"]),
        (["brak.txt", "-", "brak2.txt"], ["brak.txt", "-", "brak2.txt"]),
        (["pusty.txt", "c.txt", "pusty.txt"], ["c.txt"]),
        (["--", "-h", "--list"], ["-h", "--list"]),
        (["--list", "--", "-", "-h"], ["-", "-h"]),
        (["c.txt", "--", "--", "a.txt"], ["c.txt", "--", "a.txt"]),
    ]

    def setUp(self):
        self.folder = self.temporary_folder()
        for name, (data, _) in self.FILES.items():
            self.write_file(self.folder, name, data)

    def test_files_in_turn(self):
        for arguments, sources in self.RUNS:
            with self.subTest(arguments=arguments):
                self.assertEqual(run(self.STDIN[0], arguments=arguments, cwd=self.folder),
                                 self.expected_run(sources))

    # What opening or reading a folder gives (see ListOfPoints).
    FOLDER_ERROR = {"linux": b"I/O error 21", "windows": b"File access denied"}

    def test_folder_in_the_middle(self):
        os.mkdir(os.path.join(self.folder, "dane"))
        folder_error = (b"", text(b"kat: dane: " + self.FOLDER_ERROR[harness.PLATFORM]), 1)
        self.assertEqual(run(arguments=["a.txt", "dane", "b.csv"], cwd=self.folder),
                         one_after_another(self.expected_run(["a.txt"]), folder_error,
                                           self.expected_run(["b.csv"])))

    def test_jobs_of_names(self):
        """With a coordinate list, every job file holds names, and its output
        is separated as that file is; the list's messages come first."""
        self.write_file(self.folder, "punkty.txt", POINTS + b"P9 x 1\n")
        self.write_file(self.folder, "n1.txt", b"S1 P1 P2\nS1 P9 P2\n")
        self.write_file(self.folder, "n2.csv", b"S1;P3;P4\nS1;P7\n")
        self.assertEqual(
            run(b"S1 P2 P1\n", arguments=["n1.txt", "--points", "punkty.txt", "-", "n2.csv"],
                cwd=self.folder),
            one_after_another(
                expected([b"S1 P1 P2 50.0000", (2, unreadable(b"P9", 10))], source=b"n1.txt",
                         messages=[b'kat: punkty.txt:10: field 2 "x": ' + INVALID]),
                expected([b"S1 P2 P1 350.0000"]),
                expected([b"S1;P3;P4;300.0000", (2, found_names(2))], source=b"n2.csv")))

    def test_file_names_beyond_ascii(self):
        """A job file in a folder whose names hold letters beyond ASCII,
        named by the UTF-8 bytes that the command line carries on Linux and
        that Wine turns into the Windows program's wide command line. The
        name in a message is written as given on Linux; on Windows it would
        be converted to a code page of the console, so only the records are
        compared there."""
        relative = os.path.join("Pomiary", "\u0141\u00f3d\u017a", "zadanie-\u0105.txt")
        self.write_file(self.folder, relative, b"0 0 10 10 10 0\n1 2\n")
        environment = {k: v for k, v in os.environ.items() if not k.startswith("LC_")}
        environment["LANG"] = "C.UTF-8"
        missing = os.path.join("Pomiary", "\u0141\u00f3d\u017a", "brak.txt")
        got = run(arguments=[relative, missing], cwd=self.folder, env=environment)
        want = one_after_another(
            expected([ANGLE, (2, found(2))], source=relative.encode()),
            (b"", text(b"kat: %s: File not found" % missing.encode()), 1))
        if under_wine():
            self.assertEqual((got[0], got[2]), (want[0], want[2]))
        else:
            self.assertEqual(got, want)

    def test_file_names_of_any_bytes(self):
        """On Linux a file name is bytes, and is named as given: here
        Windows-1250 letters, which are no UTF-8."""
        if under_wine():
            self.skipTest("under Wine: a Windows file name is UTF-16 text, not bytes")
        name = b"zadanie-\xb3\xf3d\x9f.txt"
        with open(os.path.join(os.fsencode(self.folder), name), "wb") as f:
            f.write(b"abc def\n1 2\n")
        self.assertEqual(run(arguments=[name, b"brak-\xb3.txt"], cwd=self.folder),
                         one_after_another(expected([(2, found(2))], source=name),
                                           (b"", text(b"kat: brak-\xb3.txt: File not found"), 1)))


class Escaping(ListTest):
    """Control bytes in what a message or an ERROR line shows (names,
    field texts, paths) are written escaped: \\r, \\t, \\n, \\xNN."""

    def setUp(self):
        self.folder = self.temporary_folder()

    def test_names_in_a_semicolon_file(self):
        """A name with a tab inside, or a CR left before the separator by
        a file whose line ends were mangled, in a file of semicolons: the
        name is those bytes, and any message shows them escaped."""
        self.write_file(self.folder, "punkty.txt", b"S1;100;100\r\nP1;110;110\r\nP2;110;100\r\n"
                                                    b"P6;x\x1b;1\r\nP\x017;x;1\r\n"
                                                    b"P\t8;1;1\r\nP\t8;2;2\r\n")
        job = (b"S1;P\t1;P2\r\nS1;P1\r;P2\r\nS1 ; P1\x00 ; P2\nS1;P6;P2\nS1;P\x017;P2\n"
               b"S1;P\t8;P2\nS1;P1;P2\r\n")
        self.assertEqual(
            run(job, arguments=["--points", "punkty.txt", "-"], cwd=self.folder),
            expected([(1, unknown(b"P\t1")), (2, unknown(b"P1\r")), (3, unknown(b"P1\x00")),
                      (4, unreadable(b"P6", 4)), (5, unreadable(b"P\x017", 5)),
                      (6, defined_differently(b"P\t8", 6, 7)), b"S1;P1;P2;50.0000"],
                     messages=[b'kat: punkty.txt:4: field 2 "x\\x1B": ' + INVALID,
                               b'kat: punkty.txt:5: field 2 "x": ' + INVALID]))

    def test_paths(self):
        """File names with control bytes, which Linux allows."""
        if under_wine():
            self.skipTest("under Wine: a Windows file name cannot hold control characters")
        self.write_file(self.folder, "zadanie\t1.txt", RECORD + b"\n1 2\n")
        self.assertEqual(run(arguments=["zadanie\t1.txt", "brak\r.txt"], cwd=self.folder),
                         one_after_another(
                             expected([ANGLE, (2, found(2))], source=b"zadanie\\t1.txt"),
                             (b"", text(b"kat: brak\\r.txt: File not found"), 1)))
        self.assertStopsBeforeInput(["--list", "--points", "p\x01\n.txt"],
                                    b"kat: p\\x01\\n.txt: File not found", 1, cwd=self.folder)


# ---------------------------------------------------------------------------
# Files as the field and the office make them (tests/e2e/files, described in
# README.md there), with the exact output of each.

FILES = os.path.join(os.path.dirname(os.path.abspath(__file__)), "files")

# The job stanowiska.txt, its records of names (station, target 1, target
# 2) and their angles: worked out by kat on the plain punkty.txt and
# katy.txt, and confirmed by the dialogue (FixtureFiles).
STATIONS = [b"1001 1002 1003", b"1001 2001 1002", b"1001 2002 2001", b"1002 1001 2003",
            b"1003 2004 2005", b"1001 2005 2003"]
STATION_ANGLES = [b"221.4622", b"82.6081", b"313.9293", b"4.4400", b"388.0536", b"361.0268"]


def named(record):
    """The output line of record number record (0 to 5) of stanowiska.txt."""
    return STATIONS[record] + b" " + STATION_ANGLES[record]


# The plain runs that the others must agree with: the list of blanks and
# decimal points with stanowiska.txt, and the same records of coordinates
# written plainly (katy.txt).
PLAIN_NAMES = ["--points", "punkty.txt", "stanowiska.txt"]
PLAIN_COORDINATES = ["katy.txt"]


def plain_lines(count, angle_only=False, decimal_comma=False):
    """The output lines of the first count records of stanowiska.txt, each
    with the index of its plain line; with decimal_comma, the angles
    written with a decimal comma, as --decimal-comma writes them."""
    lines = [(STATION_ANGLES[i] if angle_only else named(i), i) for i in range(count)]
    return [(with_decimal_comma(line), i) for line, i in lines] if decimal_comma else lines


def _field_failures(source, line_numbers, texts):
    return [b'kat: %s:%d: field %s' % (source, line, text)
            for line, text in zip(line_numbers, texts)]


FIXTURES = [
    # name, arguments, the plain run, [(output line, its plain line's index
    # or None)], standard error's lines, exit status
    ("a spreadsheet's list in Windows-1250",
     ["--decimal-comma", "--points", "punkty-1250.csv", "stanowiska.txt"], PLAIN_NAMES,
     plain_lines(6, decimal_comma=True), [], 0),
    ("a spreadsheet's list in UTF-8 with a byte-order mark",
     ["--decimal-comma", "--points", "punkty-utf8.csv", "stanowiska.txt"], PLAIN_NAMES,
     plain_lines(6, decimal_comma=True), [], 0),
    ("a list of commas", ["--points", "punkty-en.csv", "stanowiska.txt"], PLAIN_NAMES,
     plain_lines(6), [], 0),
    ("a total station's list: 2001 measured twice alike, 2003 twice apart",
     ["--points", "tachimetr.txt", "stanowiska.txt"], PLAIN_NAMES,
     plain_lines(3) + [(b"ERROR: " + defined_differently(b"2003", 6, 10), None),
                       (named(4), 4),
                       (b"ERROR: " + defined_differently(b"2003", 6, 10), None)],
     [b"kat: stanowiska.txt:5: " + defined_differently(b"2003", 6, 10),
      b"kat: stanowiska.txt:7: " + defined_differently(b"2003", 6, 10)], 1),
    ("a list of tabs with a header and a footer",
     ["--points", "punkty-razem.txt", "stanowiska.txt"], PLAIN_NAMES, plain_lines(6),
     [b"kat: punkty-razem.txt:11: Expected a name, X and Y, found 1 field"], 1),
    ("a spreadsheet's job of coordinates", ["--decimal-comma", "katy-arkusz.csv"],
     PLAIN_COORDINATES, plain_lines(6, angle_only=True, decimal_comma=True), [], 0),
    ("a job ending in 0x1A", ["katy-1a.txt"], PLAIN_COORDINATES,
     plain_lines(3, angle_only=True), [], 0),
    ("two jobs ending in 0x1A joined", ["katy-1a-srodek.txt"], PLAIN_COORDINATES,
     plain_lines(2, angle_only=True) + [(b"ERROR: " + STRAY_MARK, None),
                                        (STATION_ANGLES[3], 3)],
     [b"kat: katy-1a-srodek.txt:3: " + STRAY_MARK], 1),
    # Decimal commas without --decimal-comma: every record fails, naming
    # the text it could not read or the fields it found.
    ("a spreadsheet's job of coordinates without --decimal-comma", ["katy-arkusz.csv"],
     PLAIN_COORDINATES, [(b"ERROR: " + INVALID, None)] * 6,
     _field_failures(b"katy-arkusz.csv", [2, 3, 4, 6, 7, 8],
                     [b'1 "5712345,120": ' + INVALID] * 3
                     + [b'1 "5712598,775": ' + INVALID, b'1 "5712101,402": ' + INVALID,
                        b'1 "5712345,120": ' + INVALID]), 1),
    ("a spreadsheet's job without a header, without --decimal-comma", ["katy-srednik.csv"],
     PLAIN_COORDINATES, [(b"ERROR: " + INVALID, None)] * 6,
     _field_failures(b"katy-srednik.csv", range(1, 7),
                     [b'1 "5712345,120": ' + INVALID] * 3
                     + [b'1 "5712598,775": ' + INVALID, b'1 "5712101,402": ' + INVALID,
                        b'1 "5712345,120": ' + INVALID]), 1),
    ("a typed job of decimal commas, without --decimal-comma", ["katy-przecinek.txt"],
     PLAIN_COORDINATES, [(b"ERROR: " + found(7), None)] * 4,
     [b"kat: katy-przecinek.txt:%d: %s" % (line, found(7)) for line in range(1, 5)], 1),
    ("a spreadsheet's list without --decimal-comma",
     ["--points", "punkty-1250.csv", "stanowiska.txt"], PLAIN_NAMES,
     [(b"ERROR: " + unreadable(name, line), None)
      for name, line in [(b"1001", 2), (b"1001", 2), (b"1001", 2), (b"1002", 3), (b"1003", 4),
                         (b"1001", 2)]],
     _field_failures(b"punkty-1250.csv", range(2, 10),
                     [b'2 "5\xa0712\xa0%s": ' % x + INVALID
                      for x in [b"345,120", b"598,775", b"101,402", b"361,482", b"372,006",
                                b"330,919", b"318,150", b"352,664"]])
     + [b"kat: stanowiska.txt:%d: %s" % (line, unreadable(name, list_line))
        for line, name, list_line in [(2, b"1001", 2), (3, b"1001", 2), (4, b"1001", 2),
                                      (5, b"1002", 3), (6, b"1003", 4), (7, b"1001", 2)]], 1),
]


class FixtureFiles(ListTest):
    """Files as a spreadsheet, a total station, an editor or an old DOS
    copy leave them, byte for byte: each run's exact output, standard error
    and exit status; each angle the same as the plain files give, and
    those the dialogue's."""

    def run_in_files(self, arguments):
        return run(arguments=arguments, cwd=FILES)

    def test_exact_output(self):
        for name, arguments, _, lines, errors, status in FIXTURES:
            with self.subTest(name):
                self.assertEqual(self.run_in_files(arguments),
                                 (text(*(line for line, _ in lines)), text(*errors), status))

    def test_same_angles_as_the_plain_files(self):
        """Each line with an angle is the plain run's line for its record,
        its angle with a decimal comma in a run with --decimal-comma."""
        plain = {}
        for arguments in (PLAIN_NAMES, PLAIN_COORDINATES):
            out, err, status = self.run_in_files(arguments)
            self.assertEqual((err, status), (b"", 0), arguments)
            plain[tuple(arguments)] = out.split(eol())[:-1]
        for name, arguments, plain_arguments, lines, _, _ in FIXTURES:
            if all(index is None for _, index in lines):
                continue  # no angle: test_exact_output has said all
            with self.subTest(name):
                out = self.run_in_files(arguments)[0].split(eol())[:-1]
                self.assertEqual(len(out), len(lines))
                indexes = [index for _, index in lines]
                mark = with_decimal_comma if "--decimal-comma" in arguments else (lambda line: line)
                self.assertEqual([line for line, index in zip(out, indexes) if index is not None],
                                 [mark(plain[tuple(plain_arguments)][index]) for index in indexes
                                  if index is not None])

    def plain_coordinates(self):
        """The six coordinates of each record of stanowiska.txt, from the
        plain list punkty.txt."""
        with open(os.path.join(FILES, "punkty.txt"), "rb") as f:
            points = {name: (x, y) for name, x, y in (line.split() for line in f)}
        return [b" ".join(coordinate for name in record.split() for coordinate in points[name])
                for record in STATIONS]

    def test_plain_files_agree(self):
        """katy.txt holds the records of stanowiska.txt as coordinates."""
        with open(os.path.join(FILES, "katy.txt"), "rb") as f:
            self.assertEqual(f.read().splitlines(), self.plain_coordinates())

    def test_angles_are_the_dialogues(self):
        self.assertEqual([dialogue_answer(record.decode()) for record in self.plain_coordinates()],
                         STATION_ANGLES)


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
        kinds = [(RECORD, ANGLE), (RECORD_350, ANGLE_350)] * 50 + [(b"abc", Fails(found(1)))]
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
    TYPED = [(b"X0 Y0 X1 Y1 X2 Y2", None), (b"abc", Fails(found(1))), (RECORD, ANGLE),
             (b"# comment", None), (b"", None),
             (RECORD_350, ANGLE_350), (b"5 5 5 5 1 1", Fails(INVALID_OP)), (RECORD, ANGLE)]

    def _typed_results(self):
        """For each typed line: (the line, its standard output, its standard error)."""
        for number, (line, result) in enumerate(self.TYPED, start=1):
            out, err, _ = expected([] if result is None else
                                   [at(number, result) if isinstance(result, Fails) else result])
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

    def test_end_mark_typed_on_a_terminal_ends_the_input(self):
        """On a terminal, a line that begins with 0x1A (Ctrl+Z, as a Windows
        console gives it) ends the input, whatever follows it on the line:
        the program ends without waiting for the terminal's end of input."""
        skip_under_wine(self, "terminal")
        for typed in (b"\x1a\n", b"\x1a" + RECORD + b"\n"):
            with self.subTest(typed=typed):
                master, slave = open_terminal(self, line_mode=True)
                # 0x1A must reach the program, not stop it as the suspend key.
                attributes = termios.tcgetattr(slave)
                attributes[3] &= ~termios.ISIG
                termios.tcsetattr(slave, termios.TCSANOW, attributes)
                try:
                    proc = self.start(arguments=["--list"], stdin=slave, stdout=slave)
                    watch = Watcher(self, proc.pid)
                finally:
                    os.close(slave)
                os.write(master, RECORD + b"\n")
                watch.wait_for_input(len(RECORD) + 1)
                os.write(master, typed)
                self.assertEqual(self.wait(proc), 0)
                self.assertEqual(read_available(master), text(ANGLE))
                self.assertEqual(proc.stderr.read(), b"")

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
        records = [b"0 0 10 10 10 0\n", b"0 0 -10 5 10 0\n", b"1 2 3\n", b"0 0 10 10 10 0"]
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
        skip_under_emulator(self, "resident size")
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
            want_err.update(expected([(1 + i * self.CHUNK_LINES + line, *rest)
                                      for line, *rest in failures])[1])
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

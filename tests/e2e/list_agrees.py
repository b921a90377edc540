#!/usr/bin/env python3
"""kat --list against the dialogue: records of six coordinate texts, drawn
with a fixed seed, go to one `kat --list` run, and each to a dialogue run of
its own (six lines and the Enter). For every record the list's line must be
the dialogue's angle field without its padding, or "ERROR: " and the
message of the dialogue's failure report, with "kat: stdin:LINE: message"
on standard error. Then the same with --decimal-comma, for the records
whose texts hold no comma, with each "." made ",": the dialogue's answer is
the one it gave to the texts with the point.

Usage: list_agrees.py --kat PATH [--runner CMD] [--count N] [--seed S]
Under a runner (Wine), where every run takes a tenth of a second, fewer
records are drawn.
"""

import argparse
import random
import subprocess
import sys

LABEL = b"Szukany kat = "
UNIT = b" gradow"

# Texts that are no coordinate, or one beyond the double range, and texts
# that read as zero or nearly so.
INVALID = ["12,5", "abc", "1e", "--1", "1" * 65, "-" + "1" * 64, "1.5.2", "+", "-", "e", "0x10",
           "1e+", "1,0e5", "1e5.5"]
BEYOND = ["1e400", "-1e400", "1.7976931348623159e308", "1e99999999999999999999"]
HUGE = ["1e308", "-1e308", "1.7e308", "-1.7e308", "1.7976931348623157e308",
        "-1.7976931348623157e308", "8.98846567431158e307"]
ZERO_LIKE = [".", "e5", "-0", "-0.0", "+0", "-0e99", "0e400", "-.", "+.e-3", "1e-400", "-1e-400"]
TINY = ["4.9e-324", "-4.9e-324", "2.2250738585072014e-308", "1e-320", "1e-300", "-3e-310",
        "0.00000001"]
LONGEST = ["1" * 64, "0." + "0" * 61 + "1", "-" + "9" * 63]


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
    pool = HUGE + ["0", "1", "-1", survey_value(rng)]
    return [rng.choice(pool) for _ in range(6)]


def mixed_record(rng):
    """A survey record with one to three texts from the special kinds."""
    texts = survey_record(rng)
    pool = INVALID + BEYOND + HUGE + ZERO_LIKE + TINY + LONGEST
    for _ in range(rng.randint(1, 3)):
        texts[rng.randrange(6)] = rng.choice(pool)
    return texts


def small_record(rng):
    """Tiny values and zeros of either sign: directions from subnormal
    differences."""
    pool = TINY + ZERO_LIKE + ["0", "1e-10", "-1e-10"]
    return [rng.choice(pool) for _ in range(6)]


KINDS = [(survey_record, 4), (axis_record, 2), (coincident_record, 2), (huge_record, 2),
         (mixed_record, 4), (small_record, 2)]


def make_records(seed, count):
    rng = random.Random(seed)
    kinds = [kind for kind, weight in KINDS for _ in range(weight)]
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


class Program:
    def __init__(self, kat, runner, timeout):
        self.command = ([runner] if runner else []) + [kat]
        self.timeout = timeout
        self.line_end = b"\r\n" if kat.lower().endswith(".exe") else b"\n"

    def run(self, arguments, data):
        proc = subprocess.run(self.command + arguments, input=data, capture_output=True,
                              timeout=self.timeout)
        return proc.stdout, proc.stderr, proc.returncode


def dialogue_answer(program, texts):
    """('angle', field without padding) or ('error', message), or
    ('odd', what the run did) for a run that ends in neither."""
    data = b"".join(text.encode("latin-1") + b"\n" for text in texts) + b"\n"
    out, err, status = program.run([], data)
    if status == 0 and not err and LABEL in out:
        field = out.split(LABEL, 1)[1].split(UNIT, 1)[0]
        return ("angle", field.lstrip(b" "))
    lines = err.split(b"\r\n")
    if status == 1 and len(lines) == 4 and lines[1].endswith(b".") and lines[2:] == [b"", b""]:
        return ("error", lines[1][:-1])
    return ("odd", (status, out[-80:], err))


def list_answers(program, records, decimal_comma):
    """The list's output and standard error, expected and observed, for
    the records with their dialogue answers; the list of disagreements."""
    arguments = ["--list"] + (["--decimal-comma"] if decimal_comma else [])
    data = b"".join(" ".join(texts).encode("latin-1") + b"\n" for texts, _ in records)
    out, err, status = program.run(arguments, data)
    end = program.line_end
    out_lines = out.split(end)
    err_lines = err.split(end)
    problems = []
    if out_lines.pop() != b"" or err_lines.pop() != b"":
        problems.append("output or standard error does not end with a line end: %r %r"
                        % (out[-40:], err[-40:]))
    if len(out_lines) != len(records):
        problems.append("%d output lines for %d records" % (len(out_lines), len(records)))
    errors_expected = []
    any_failed = False
    previous = None
    for number, ((texts, answer), line) in enumerate(zip(records, out_lines), start=1):
        # What an earlier record left behind may change a line: it is named.
        after, previous = (" after %r" % (previous,) if previous else ""), texts
        kind, value = answer
        if kind == "angle":
            expected = value
        elif kind == "error":
            expected = b"ERROR: " + value
            errors_expected.append(b"kat: stdin:%d: %s" % (number, value))
            any_failed = True
        else:
            problems.append("line %d %r%s: the dialogue ends in neither an angle nor a report: "
                            "%r" % (number, texts, after, value))
            continue
        if line != expected:
            problems.append("line %d %r%s: the dialogue gives %r, the list %r"
                            % (number, texts, after, expected, line))
    if not problems and err_lines != errors_expected:
        problems.append("standard error %r, expected %r" % (err_lines, errors_expected))
    if not problems and status != (1 if any_failed else 0):
        problems.append("exit status %d, expected %d" % (status, 1 if any_failed else 0))
    return problems


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--kat", required=True)
    parser.add_argument("--runner")
    parser.add_argument("--count", type=int)
    parser.add_argument("--seed", type=int, default=20240615)
    options = parser.parse_args()
    count = options.count or (60 if options.runner else 300)
    program = Program(options.kat, options.runner, 30 if options.runner else 5)

    records = make_records(options.seed, count)
    answered = [(texts, dialogue_answer(program, texts)) for texts in records]
    angles = sum(1 for _, (kind, _) in answered if kind == "angle")
    print("%d records, %d with an angle, %d failed in the dialogue"
          % (len(answered), angles, len(answered) - angles))

    with_comma = [([text.replace(".", ",") for text in texts], answer)
                  for texts, answer in answered if not any("," in text for text in texts)]
    failed = False
    for name, chosen, decimal_comma in [("point", answered, False),
                                        ("decimal comma", with_comma, True)]:
        problems = list_answers(program, chosen, decimal_comma)
        print("%s: %d records, %d disagreements" % (name, len(chosen), len(problems)))
        for problem in problems:
            print("  " + problem)
        failed = failed or bool(problems)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())

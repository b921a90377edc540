#!/usr/bin/env python3
"""Checks every distance that kat --list writes for the job of bench/list.sh.

  check_distances.py KAT [--records FILE] [--count N] [--seed S] [--jobs J]

Runs KAT --list --columns d1,d2 on the records of six coordinates (written
by bench/make_job.py with the benchmark's seed and count into a temporary
folder, or given by --records) and compares each field with the distance
worked out here exactly:

  - each coordinate's text is read as the correctly rounded double (kat's
    reader rounds once from extended precision, which gives the same double
    unless the text's exact value lies within 2^-8 of a unit of the double
    from a midpoint of two doubles; such texts are counted and their
    records left out, never compared loosely);
  - dx and dy are the exact differences of those doubles rounded to 64
    significant bits and then to 53 (to nearest, ties to even), as kat
    stores a difference worked out in 80-bit extended precision;
  - the distance sqrt(dx^2 + dy^2) is rounded to three decimals, half away
    from zero, on its exact value: integer square roots of the sum scaled
    by powers of ten, no floating point.

A distance whose exact value lies within 1e-9 m of a midpoint between two
millimetres (told with exact integer comparisons) may be written as either
neighbour, as kat rounds a double in two stages; such distances are counted
apart. Any other field unlike the exact one, a line of the wrong form or
the wrong number of lines is a failure: the first few are shown and the
exit status is 1.
"""
import argparse
import math
import multiprocessing
import os
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
NEAR_NM = 1  # the band around a midpoint, in nanometres (1e-9 m)
READING_MARGIN = 256  # a text this many times nearer a midpoint than a unit is not certain
SHOWN = 10  # failures shown

# The records and kat's lines, set before the workers start (they are forked).
RECORDS = []
ANSWERS = []


def round_bits(n, bits):
    """The integer n rounded to `bits` significant bits, to nearest, ties to even."""
    magnitude = -n if n < 0 else n
    extra = magnitude.bit_length() - bits
    if extra <= 0:
        return n
    kept = magnitude >> extra
    rest = magnitude & ((1 << extra) - 1)
    half = 1 << (extra - 1)
    if rest > half or (rest == half and kept & 1):
        kept += 1
    kept <<= extra
    return -kept if n < 0 else kept


def read_coordinate(text, cache):
    """The double of a coordinate's text as (numerator, log2 of the denominator),
    or None when kat's reading of it is not certain."""
    known = cache.get(text)
    if known is not None or text in cache:
        return known
    value = float(text)
    numerator, denominator = value.as_integer_ratio()
    shift = denominator.bit_length() - 1
    # The text's exact value, whole / 10^decimals.
    sign = -1 if text.startswith("-") else 1
    digits = text.lstrip("+-")
    whole_part, _, fraction = digits.partition(".")
    if not (whole_part + fraction).isdigit() or "e" in digits.lower():
        raise ValueError(f"not a plain decimal: {text!r}")
    whole = sign * int(whole_part + fraction or "0")
    scale = 10 ** len(fraction)
    # |exact - double| against half a unit of the double, both over
    # denominator * scale.
    unit_numerator, unit_denominator = math.ulp(value).as_integer_ratio()
    away = abs(whole * denominator - numerator * scale)
    # away / (denominator * scale) <= unit * (1/2 - 1/READING_MARGIN)
    certain = (away * READING_MARGIN * 2 * unit_denominator
               <= unit_numerator * denominator * scale * (READING_MARGIN - 2))
    result = (numerator, shift) if certain else None
    cache[text] = result
    return result


def difference(a, b):
    """b - a of two doubles (numerator, shift), as kat stores it: exact, then
    rounded to 64 significant bits, then to 53; (numerator, shift), and
    whether that changed it."""
    (na, sa), (nb, sb) = a, b
    shift = max(sa, sb)
    exact = (nb << (shift - sb)) - (na << (shift - sa))
    stored = round_bits(round_bits(exact, 64), 53)
    return (stored, shift), stored != exact


def millimetres(n):
    return f"{n // 1000}.{n % 1000:03d}"


def distance_texts(dx, dy):
    """The exact distance's texts in metres: (the correctly rounded one,
    the other neighbour or None when the distance is not near a midpoint),
    and whether the difference needed rounding."""
    (nx, sx), (ny, sy) = dx, dy
    shift = max(sx, sy)
    nx <<= shift - sx
    ny <<= shift - sy
    squares = nx * nx + ny * ny  # the distance is sqrt(squares) / 2^shift
    # floor(2000 d): odd when 1000 d lies at or beyond a midpoint.
    halves = math.isqrt((4_000_000 * squares) >> (2 * shift))
    nearest = (halves + 1) // 2
    below = halves // 2  # floor(1000 d): the midpoint nearest d is below + 0.5
    midpoint_nm = below * 1_000_000 + 500_000
    scaled = squares * 10**18  # (d in nm)^2 * 4^shift
    near = (((midpoint_nm - NEAR_NM) ** 2) << (2 * shift) <= scaled
            <= ((midpoint_nm + NEAR_NM) ** 2) << (2 * shift))
    other = None
    if near:
        other = millimetres(below + 1 if nearest == below else below)
    return millimetres(nearest), other


def check_range(bounds):
    """Checks records [start, end); returns the counts and the first failures."""
    start, end = bounds
    cache = {}
    compared = near = uncertain = rounded = near_other = mismatches = 0
    failures = []
    near_ones = []  # the first distances near a midpoint, as information
    for index in range(start, end):
        record = RECORDS[index]
        answer = ANSWERS[index]
        texts = record.split()
        fields = answer.split(" ")
        if len(texts) != 6 or len(fields) != 2:
            mismatches += 1
            failures.append((index + 1, record, answer, "a line of the wrong form"))
            continue
        points = [(read_coordinate(texts[i], cache), read_coordinate(texts[i + 1], cache))
                  for i in (0, 2, 4)]
        if any(None in point for point in points):
            uncertain += 1
            continue
        (x0, y0), *targets = points
        for k, (x, y) in enumerate(targets):
            dx, dx_rounded = difference(x0, x)
            dy, dy_rounded = difference(y0, y)
            rounded += dx_rounded + dy_rounded
            expected, other = distance_texts(dx, dy)
            compared += 1
            shown = fields[k]
            if other is not None:
                near += 1
                if len(near_ones) < SHOWN:
                    near_ones.append((index + 1, record, answer,
                                      f"d{k + 1} {shown}, exact rounding {expected}, other {other}"))
                if shown == other:
                    near_other += 1
                    continue
                wrong = shown != expected
                what = f"d{k + 1} {shown}, not {expected} or {other}"
            else:
                wrong = shown != expected
                what = f"d{k + 1} {shown}, not {expected}"
            if wrong:
                mismatches += 1
                if len(failures) < SHOWN:
                    failures.append((index + 1, record, answer, what))
    return compared, near, near_other, uncertain, rounded, mismatches, failures, near_ones


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("kat", help="the kat program to check")
    parser.add_argument("--records", help="a job of six coordinates (default: make_job.py's)")
    parser.add_argument("--count", type=int, default=1_000_000)
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--jobs", type=int, default=min(2, os.cpu_count() or 1))
    args = parser.parse_args()

    with tempfile.TemporaryDirectory() as work:
        records = args.records
        if records is None:
            records = os.path.join(work, "records.txt")
            subprocess.run([sys.executable, os.path.join(HERE, "make_job.py"), "--count",
                            str(args.count), "--seed", str(args.seed), records,
                            os.path.join(work, "points.txt"), os.path.join(work, "names.txt")],
                           check=True)
        answers = os.path.join(work, "distances.txt")
        started = time.monotonic()
        with open(records, "rb") as source, open(answers, "wb") as sink:
            run = subprocess.run([args.kat, "--list", "--columns", "d1,d2"], stdin=source,
                                 stdout=sink, stderr=subprocess.PIPE)
        kat_seconds = time.monotonic() - started
        if run.returncode != 0 or run.stderr:
            print(f"kat --list --columns d1,d2 ended with status {run.returncode}:"
                  f" {run.stderr.decode(errors='replace')[:500]}", file=sys.stderr)
            return 1
        with open(records, encoding="ascii") as f:
            RECORDS[:] = f.read().splitlines()
        with open(answers, encoding="ascii") as f:
            ANSWERS[:] = f.read().splitlines()

    print(f"kat --list --columns d1,d2: {len(RECORDS):,} records, {kat_seconds:.2f} s")
    if len(ANSWERS) != len(RECORDS):
        print(f"FAILED: {len(ANSWERS):,} lines for {len(RECORDS):,} records")
        return 1

    started = time.monotonic()
    jobs = max(1, args.jobs)
    step = (len(RECORDS) + jobs - 1) // jobs
    bounds = [(start, min(start + step, len(RECORDS))) for start in range(0, len(RECORDS), step)]
    if jobs > 1:
        with multiprocessing.get_context("fork").Pool(jobs) as pool:
            results = pool.map(check_range, bounds)
    else:
        results = [check_range(b) for b in bounds]
    compared = sum(r[0] for r in results)
    near = sum(r[1] for r in results)
    near_other = sum(r[2] for r in results)
    uncertain = sum(r[3] for r in results)
    rounded = sum(r[4] for r in results)
    mismatches = sum(r[5] for r in results)
    failures = [f for r in results for f in r[6]]
    near_ones = [f for r in results for f in r[7]]
    print(f"checked in {time.monotonic() - started:.1f} s on {jobs} processes")
    print(f"  distances compared           {compared:,}")
    print(f"  mismatches                   {mismatches:,}")
    print(f"  within 1e-9 m of a midpoint  {near:,} (either neighbour taken;"
          f" kat wrote the other one {near_other:,} times)")
    print(f"  records left out             {uncertain:,} (a coordinate's reading not certain)")
    print(f"  differences rounded          {rounded:,} (the others exact in a double)")
    for line, record, answer, what in near_ones[:SHOWN]:
        print(f"  near a midpoint, line {line}: {what}: {record!r} -> {answer!r}")
    for line, record, answer, what in failures[:SHOWN]:
        print(f"  FAILED, line {line}: {what}: {record!r} -> {answer!r}")
    return 1 if mismatches or uncertain else 0


if __name__ == "__main__":
    sys.exit(main())

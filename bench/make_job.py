#!/usr/bin/env python3
"""Writes the input of bench/list.sh, the same bytes for the same seed:

  make_job.py [--count N] [--seed S] RECORDS POINTS NAMES

POINTS is a coordinate list of N points, "name X Y height" (P1 ... PN);
NAMES holds N records of three point names (station, target 1, target 2);
RECORDS holds the same N records with the points' coordinates written out,
"X0 Y0 X1 Y1 X2 Y2", in the same texts as in POINTS, so that kat --list on
RECORDS and kat --list --points POINTS on NAMES compute the same angles.

The points lie on a jittered grid of 20 m cells from 5500000 7400000, one
point to a cell, so no two coincide; each coordinate has two or three
decimals. A record's targets lie within ten cells of its station, as in a
detail survey, and differ from it and from each other.
"""
import argparse
import math
import random

CELL_MM = 20_000  # the grid's cell, 20 m
REACH = 10  # targets at most this many cells from the station, each way


def coordinate(rng, origin_m, cell):
    """A coordinate in the cell, as text with two or three decimals."""
    mm = origin_m * 1000 + cell * CELL_MM + rng.randrange(CELL_MM)
    if rng.random() < 0.5:
        return f"{mm // 1000}.{mm % 1000:03d}"
    cm = mm // 10
    return f"{cm // 100}.{cm % 100:02d}"


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--count", type=int, default=1_000_000)
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("records")
    parser.add_argument("points")
    parser.add_argument("names")
    args = parser.parse_args()
    rng = random.Random(args.seed)
    count = args.count
    side = math.isqrt(count - 1) + 1  # cells along each axis

    # A point's coordinates, "X Y", by index; point i is named P{i + 1}.
    xy = []
    with open(args.points, "w", encoding="ascii", newline="\n") as points:
        lines = []
        for i in range(count):
            row, column = divmod(i, side)
            text = f"{coordinate(rng, 5_500_000, row)} {coordinate(rng, 7_400_000, column)}"
            xy.append(text)
            lines.append(f"P{i + 1} {text} {rng.randrange(100_000, 400_000) / 1000:.3f}\n")
        points.writelines(lines)

    def near(station):
        row, column = divmod(station, side)
        while True:
            r = row + rng.randint(-REACH, REACH)
            c = column + rng.randint(-REACH, REACH)
            target = r * side + c
            if 0 <= r < side and 0 <= c < side and target < count and target != station:
                return target

    with open(args.records, "w", encoding="ascii", newline="\n") as records, \
            open(args.names, "w", encoding="ascii", newline="\n") as names:
        record_lines = []
        name_lines = []
        for _ in range(count):
            station = rng.randrange(count)
            first = near(station)
            second = near(station)
            while second == first:
                second = near(station)
            record_lines.append(f"{xy[station]} {xy[first]} {xy[second]}\n")
            name_lines.append(f"P{station + 1} P{first + 1} P{second + 1}\n")
        records.writelines(record_lines)
        names.writelines(name_lines)


if __name__ == "__main__":
    main()

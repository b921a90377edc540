#!/usr/bin/env python3
"""Writes the seed corpora of the fuzz targets into fuzz/corpus/<target>/,
one small file per seed, named by what it holds. Run it again after changing
the seeds; the fuzz runs themselves never write here."""

import os
import shutil
import struct

HERE = os.path.dirname(os.path.abspath(__file__))

NUMBER_TEXTS = {
    "zero": b"0", "integer": b"100", "negative": b"-7", "plus_sign": b"+5.25",
    "fraction_only": b".5", "point_last": b"5.", "exponent": b"25e-2", "exponent_mark_upper": b"1E+3",
    "lone_point": b".", "exponent_only": b"e5", "signed_point": b"+.", "negative_zero": b"-0",
    "comma": b"12,5", "letters": b"abc", "two_signs": b"--1", "no_exponent_digits": b"1e",
    "trailing_byte": b"1x", "end_of_file_byte": b"\x1a", "nul": b"\x00", "cr": b"\r", "lf": b"\n",
    "overflow": b"1e400", "negative_overflow": b"-1e400", "huge_exponent": b"1e99999999999999999999",
    "zero_huge_exponent": b"0e99999", "underflow": b"1e-400", "subnormal": b"4.9e-324",
    "half_smallest_subnormal": b"2.4703282292062328e-324",
    "largest_double": b"1.7976931348623157e308", "above_largest_double": b"1.7976931348623158e308",
    "smallest_normal": b"2.2250738585072011e-308", "tie_above_2_53": b"9007199254740993",
    # near a midpoint: the reader's double is one unit off the correctly rounded one
    "one_unit_below": b"3.662937194665126665268539e+39",
    "one_unit_above": b"1.328047234138043747854290e+36",
    "many_digits": b"123456789012345678901234567890123456789012345678901234567890e-50",
    "longest_text_64": b"0" * 62 + b"10", "too_long_65": b"1" + b"0" * 64,
    "long_fraction_64": b"10." + b"0" * 61,
}


def field_seed(mode, word, extra=b""):
    return bytes([mode]) + struct.pack("<Q", word) + extra


def bits(value):
    return struct.unpack("<Q", struct.pack("<d", value))[0]


FIELDS = {
    "zero": field_seed(0, bits(0.0)), "five": field_seed(0, bits(5.0)),
    "forty_five": field_seed(0, bits(45.0)), "hundred": field_seed(0, bits(100.0)),
    "digits": field_seed(0, bits(123.45678)), "below_400": field_seed(0, bits(399.99994)),
    "carry_to_400": field_seed(0, bits(399.99995)), "smallest_up": field_seed(0, bits(0.00005)),
    "hair_below_tie": field_seed(0, bits(1.00105)), "largest": field_seed(0, bits(400.0)),
    "subnormal": field_seed(0, 1),
    # mode 1: tie (2q + 1) * 0.00005, then a signed step count in byte 5
    "tie_one_down": field_seed(1, 10 | (0xFF << 32)), "tie_exact": field_seed(1, 20010),
    "tie_carry_to_10": field_seed(1, 99999), "tie_top": field_seed(1, 3999999),
    "four_decimals_up": field_seed(2, 12345 | (1 << 32)), "even_spread": field_seed(3, 1 << 62),
    # mode 4: any double, width and decimals in bytes 9 and 10
    "any_large": field_seed(4, bits(1.7976931348623157e308), bytes([20, 17])),
    "any_negative": field_seed(4, bits(-2.5), bytes([0, 0])),
    "any_negative_zero": field_seed(4, bits(-0.0), bytes([7, 4])),
    "any_clamped": field_seed(4, bits(1234567.891), bytes([200, 100])),
}


def numbers(text):
    return b"".join(word.encode() + b"\n" for word in text.split())


TYPICAL = numbers("100 100 110 110 110 100")
# The first byte: bit 0 a character device, bits 1-3 the read plan, bits
# 4-5 a fault (1 write, 2 read, 3 a stream not bound, with two more bytes),
# bits 6-7 the program name.
DIALOGUES = {
    "typical_pipe": b"\x00" + TYPICAL + b"\n",
    "typical_terminal": b"\x01" + TYPICAL + b"\n",
    "one_byte_reads": b"\x02" + TYPICAL + b"\n",
    "changing_reads": b"\x0e" + TYPICAL + b"\n",
    "long_program_name": b"\xc0abc\n",
    "no_enter_line": b"\x00" + TYPICAL,
    "crlf_lines": b"\x00" + TYPICAL.replace(b"\n", b"\r\n") + b"\r\n",
    "lone_cr": b"\x00100 \r55\n100\r55\n110\n110\n110\n100\n",
    "blank_lines": b"\x00\n\n100\n   \n100\n\t\n110\n110\n\r\n110\n \t \n100\n",
    "nul_and_controls": b"\x00\x00\x01100\n\x0b\x0c100\n\x1f110\n110\n110\n100\n",
    "end_of_file_byte": b"\x00100\n100\n110\n\x1a110\n110\n100\n",
    "end_of_file_after_sixth": b"\x00" + TYPICAL[:-1] + b"\x1a\nabc\n",
    "five_numbers": b"\x00" + numbers("100 100 110 110 110"),
    "invalid_number": b"\x00" + numbers("1 2 3 12,5 5 6"),
    "overflow": b"\x001e400\n" + TYPICAL,
    "too_long_number": b"\x00" + b"1" + b"0" * 64 + b"\n" + TYPICAL,
    "station_twice": b"\x00" + numbers("5 5 5 5 1 1") + b"\n",
    "difference_overflows": b"\x00" + numbers("-1.7e308 0 1.7e308 0 1 1") + b"\n",
    "angle_near_400": b"\x00" + numbers("0 0 1 -6.283185307179586e-7 1 0") + b"\n",
    "straddling_reads": b"\x00" + b" " * 126 + TYPICAL,
    "write_fails_at_first_block": b"\x10\x40\x06" + TYPICAL + b"\n",
    "write_fails_at_end": b"\x10\x84\x0b" + TYPICAL + b"\n",
    "terminal_write_fails": b"\x11\x20\x00" + TYPICAL + b"\n",
    "read_fails": b"\x20\x08\x08" + TYPICAL + b"\n",
    # errors numbered like the program's own results 100, 101 and 106
    "write_fails_network_down": b"\x10\x00\x11" + TYPICAL + b"\n",
    "write_fails_unreachable": b"\x10\x00\x12" + TYPICAL + b"\n",
    "read_fails_connected": b"\x20\x00\x13" + TYPICAL + b"\n",
    # the error after the last of errno's: a write that takes no bytes
    "write_makes_no_progress": b"\x10\x40\x14" + TYPICAL + b"\n",
    "terminal_write_makes_no_progress": b"\x11\x00\x14" + TYPICAL + b"\n",
    "input_not_bound": b"\x30\x00\x00" + TYPICAL,
    "output_not_bound": b"\x30\x01\x00" + TYPICAL,
}


def record(words, layout=0x00, stream=0x00):
    """A list_fuzzer input: the two layout bytes, then the texts one a line."""
    return bytes([layout, stream]) + b"\n".join(
        word if isinstance(word, bytes) else word.encode() for word in words)


# Byte 0: bit 0 the decimal comma, bits 1-3 the read plan, bits 4-5 the
# separator (blank, tab, ";", " ; \t"), bits 6-7 the line before the record
# (none, a comment, a record with a text that rounds beyond the double range,
# one whose difference overflows). Byte 1: bit 0 a terminal, bits 1-2 the line end
# (LF, CR LF, none, CR).
LISTS = {
    "typical": record("100 100 110 110 110 100".split()),
    "survey": record("5432.17 6421.93 5512.04 6398.51 5401.66 6502.08".split(), 0x10),
    "survey_decimal_comma": record("5432.17 6421.93 5512.04 6398.51 5401.66 6502.08".split(), 0x01),
    "same_x": record("10 10 10 20 10 5".split(), 0x20),
    "same_y": record("10 10 20 10 5 10".split(), 0x30),
    "target_on_station": record("5 5 5 5 1 1".split()),
    "second_target_on_station": record("5 5 1 1 5 5".split(), 0x41),
    "difference_overflows": record("-1.7e308 0 1.7e308 0 1 1".split(), 0x02),
    "largest_doubles": record("1e308 1e308 -1e308 -1e308 1e308 -1e308".split()),
    "huge_without_overflow": record("1e308 0 1.5e308 1e307 5e307 -1e308".split(), 0x01),
    "beyond_double_range": record("0 0 1e400 0 1 1".split(), 0x0e),
    # ',' stands for '.': a comma reaches the list only as the decimal comma
    "comma_read_as_point": record("1 2 3 12,5 5 6".split()),
    "letters": record("abc 0 1 1 2 2".split()),
    "no_exponent_digits": record("0 1e 1 1 2 2".split(), 0x01),
    "two_signs": record("0 0 --1 1 2 2".split()),
    "too_long": record(["0", "1" * 65, "1", "1", "2", "2"]),
    "cut_at_80": record(["1" * 90, "0", "1", "1", "2", "2"]),
    "lone_point_and_exponent": record(". e5 1 1 2 2".split(), 0x01),
    "negative_zeros": record("-0 -0.0 1 0 -0e5 1".split()),
    "tiny": record("4.9e-324 0 -4.9e-324 1e-320 0 2.2250738585072014e-308".split()),
    "near_400": record("0 0 1 -6.283185307179586e-7 1 0".split()),
    "missing_texts": record("100 100 110".split()),
    "control_bytes": bytes([0x00, 0x00]) + b"1\x00\n2\x01\n3\n4\n5\n6",
    "high_bytes": record([b"\xff1", b"2", b"\x80", b"4", b"5", b"6"]),
    "comment_first": record("#1 2 3 4 5 6".split()),
    "byte_order_mark_first": record([b"\xef\xbb\xbf1", b"2", b"3", b"4", b"5", b"6"]),
    "crlf_terminal": record("100 100 110 110 110 100".split(), 0x00, 0x03),
    "no_line_end": record("100 100 110 110 110 100".split(), 0x00, 0x04),
    "cr_at_end": record("100 100 110 110 110 100".split(), 0x40, 0x06),
    "after_a_text_beyond_range": record("4257544.29 302808.13 1799282.23 4327977.279 "
                                        "1215011.47 9368331.457".split(), 0x80),
    "after_a_difference_beyond_range": record("100 100 110 110 110 100".split(), 0xc1),
}


def write_corpus(name, seeds):
    folder = os.path.join(HERE, "corpus", name)
    shutil.rmtree(folder, ignore_errors=True)
    os.makedirs(folder)
    for seed_name, data in seeds.items():
        with open(os.path.join(folder, seed_name), "wb") as f:
            f.write(data)


write_corpus("number_reader", NUMBER_TEXTS)
write_corpus("fixed_field", FIELDS)
write_corpus("dialogue", DIALOGUES)
write_corpus("list", LISTS)

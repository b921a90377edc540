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


def record(words, layout=0x00, stream=0x00, forms=(), columns=None):
    """A list_fuzzer input: the two layout bytes, two bytes for each field's
    form, with several columns (COLUMNS set in layout) their two bytes, then
    the texts one a line."""
    forms = list(forms) + [(0, 0)] * (6 - len(forms))
    extra = b""
    if layout & COLUMNS:
        extra = bytes(columns or (0, 0))
    return bytes([layout, stream]) + bytes(b for form in forms for b in form) + extra + \
        b"\n".join(word if isinstance(word, bytes) else word.encode() for word in words)


# Byte 0: bit 0 the decimal comma, bits 1-3 the read plan, bits 4-5 the
# file's kind (blanks, semicolon, tab, comma), bit 6 two blanks between the
# fields of a blank file, bit 7 several columns.
BLANKS, SEMICOLON, TAB, COMMA = 0x00, 0x10, 0x20, 0x30
DECIMAL_COMMA = 0x01
COLUMNS = 0x80
# Byte 1: bit 0 a terminal, bits 1-2 the line end (LF, CR LF, none, CR),
# bits 3-5 the line before the record: none, a comment, a record with a
# text that rounds beyond the double range, one whose difference overflows,
# a header, a record with its angle, one with a text that is no number, one
# with a target on the station.
COMMENT_FIRST, TEXT_BEYOND_FIRST, DIFFERENCE_BEYOND_FIRST = 0x08, 0x10, 0x18
HEADER_FIRST, ANGLE_FIRST, NO_NUMBER_FIRST, ON_STATION_FIRST = 0x20, 0x28, 0x30, 0x38


# Each field's two bytes: the first's bit 0 quotes it, bits 1-2 and 3-4
# choose the blanks before and after it, bits 5-6 the group mark (a blank,
# U+00A0, U+202F, the byte 0xA0); the second's bits 0-2 how its digits are
# grouped (none, well, well with every mark, one mark left out, one a digit
# left, one a digit right, one more, one doubled), bits 3-7 where a grouping
# goes wrong.
def form(quoted=False, before=0, after=0, mark=0, grouping=0, where=0):
    return (int(quoted) | before << 1 | after << 3 | mark << 5, grouping | where << 3)


QUOTED = form(quoted=True)
SURVEY = "5712360.01 4432817.5 5712480.12 4432901.77 5712299.4 4433010.03".split()
SURVEY_COMMA = [word.replace(".", ",") for word in SURVEY]


def grouped(mark, grouping=1, where=0):
    return [form(mark=mark, grouping=grouping, where=where)] * 6


# With several columns, two bytes: the first's bits 0-6 the order of angle,
# a1, a2, d1 and d2 (0 that order, 119 the reverse), bit 7 --columns=LIST;
# the second's bit 0 --points, bit 1 the names column, bits 2-4 its place,
# bits 5-6 how far the options are rotated.
def columns(order=0, one_argument=False, points=False, names=False, place=0, rotated=0):
    return (order | one_argument << 7, int(points) | int(names) << 1 | place << 2 | rotated << 5)


LISTS = {
    "typical": record("100 100 110 110 110 100".split()),
    "survey": record("5432.17 6421.93 5512.04 6398.51 5401.66 6502.08".split(), TAB),
    "survey_decimal_comma": record("5432.17 6421.93 5512.04 6398.51 5401.66 6502.08".split(),
                                   DECIMAL_COMMA),
    "same_x": record("10 10 10 20 10 5".split(), SEMICOLON),
    "same_y": record("10 10 20 10 5 10".split(), SEMICOLON, forms=[form(before=2, after=1)] * 6),
    "target_on_station": record("5 5 5 5 1 1".split()),
    "second_target_on_station": record("5 5 1 1 5 5".split(), DECIMAL_COMMA, COMMENT_FIRST),
    "difference_overflows": record("-1.7e308 0 1.7e308 0 1 1".split(), 0x02),
    "largest_doubles": record("1e308 1e308 -1e308 -1e308 1e308 -1e308".split()),
    "huge_without_overflow": record("1e308 0 1.5e308 1e307 5e307 -1e308".split(), DECIMAL_COMMA),
    "beyond_double_range": record("0 0 1e400 0 1 1".split(), 0x0e),
    "sixth_beyond_double_range": record("0 0 1 1 2 1e400".split(), SEMICOLON),
    "sixth_beyond_after_overflow": record("-1.7e308 0 1.7e308 0 1 1e400".split(), TAB),
    # ',' stands for '.': a comma reaches the list only as the decimal comma
    "comma_read_as_point": record("1 2 3 12,5 5 6".split()),
    "letters": record("abc 0 1 1 2 2".split()),
    "no_exponent_digits": record("0 1e 1 1 2 2".split(), DECIMAL_COMMA),
    "two_signs": record("0 0 --1 1 2 2".split()),
    "too_long": record(["0", "1" * 65, "1", "1", "2", "2"]),
    "cut_at_80": record(["1" * 90, "0", "1", "1", "2", "2"]),
    "lone_point_and_exponent": record(". e5 1 1 2 2".split(), DECIMAL_COMMA),
    "negative_zeros": record("-0 -0.0 1 0 -0e5 1".split()),
    "tiny": record("4.9e-324 0 -4.9e-324 1e-320 0 2.2250738585072014e-308".split()),
    "near_400": record("0 0 1 -6.283185307179586e-7 1 0".split()),
    "missing_texts": record("100 100 110".split()),
    "control_bytes": bytes([0x00, 0x00]) + bytes(12) + b"1\x00\n2\x01\n3\n4\n5\n6",
    "high_bytes": record([b"\xff1", b"2", b"\x80", b"4", b"5", b"6"]),
    "comment_first": record("#1 2 3 4 5 6".split()),
    "byte_order_mark_first": record([b"\xef\xbb\xbf1", b"2", b"3", b"4", b"5", b"6"]),
    "crlf_terminal": record("100 100 110 110 110 100".split(), 0x00, 0x03),
    "no_line_end": record("100 100 110 110 110 100".split(), 0x00, 0x04),
    "cr_at_end": record("100 100 110 110 110 100".split(), 0x00, COMMENT_FIRST | 0x06),
    "after_a_text_beyond_range": record("4257544.29 302808.13 1799282.23 4327977.279 "
                                        "1215011.47 9368331.457".split(), 0x00,
                                        TEXT_BEYOND_FIRST),
    "after_a_difference_beyond_range": record("100 100 110 110 110 100".split(), DECIMAL_COMMA,
                                              DIFFERENCE_BEYOND_FIRST),
    "after_an_angle": record("100 100 110 110 110 100".split(), SEMICOLON, ANGLE_FIRST),
    "after_no_number": record("100 100 110 110 110 100".split(), TAB, NO_NUMBER_FIRST),
    "after_target_on_station": record("100 100 110 110 110 100".split(), COMMA,
                                      ON_STATION_FIRST),
    # the record the first line holding data: none of its fields a number
    # makes it a header, one beyond the range does not
    "header": record("X0 Y0 X1 Y1 X2 Y2".split(), SEMICOLON),
    "header_after_comment": record("Nr X Y Nr X Y".split(), TAB, COMMENT_FIRST),
    "header_but_one_beyond_range": record("a b c d e 1e400".split(), COMMA),
    "no_numbers_after_header": record("a b c d e f".split(), BLANKS, HEADER_FIRST),
    "no_numbers_after_angle": record("a b c d e f".split(), SEMICOLON, ANGLE_FIRST),
    "header_of_bad_groups": record("12345 1 0 0 0 0".split(), SEMICOLON,
                                   forms=[form(grouping=6, where=1)] * 6),
    # the four kinds of file
    "comma_file": record(SURVEY, COMMA),
    "comma_file_blanks": record(SURVEY, COMMA, forms=[form(before=1, after=3)] * 6),
    "blank_file_wide": record(SURVEY, BLANKS | 0x40, forms=[form(before=2, after=1)] * 6),
    "tab_file_blanks": record(SURVEY, TAB, forms=[form(before=3, after=2)] * 6),
    "semicolon_file_tabs": record(SURVEY_COMMA, SEMICOLON | DECIMAL_COMMA,
                                  forms=[form(before=3, after=2)] * 6),
    # quoted fields; a quote in a text is no number's
    "quoted_semicolon": record(SURVEY, SEMICOLON, forms=[QUOTED] * 6),
    "quoted_tab": record(SURVEY, TAB, forms=[QUOTED, form(), QUOTED]),
    "quoted_comma": record(SURVEY, COMMA, forms=[form(quoted=True, before=1, after=1)] * 6),
    "quoted_blank_file": record(SURVEY, BLANKS, ANGLE_FIRST, forms=[QUOTED] * 6),
    "quote_in_text": record(['1"5', "2", '"3"', "4", "5", '6"'], SEMICOLON, forms=[QUOTED] * 6),
    "quote_first_unquoted": record(['"1"', "2", "3", "4", "5", "6"], TAB),
    "quote_last_unquoted": record(["1", '2"', "3", "4", "5", "6"], COMMA),
    "quoted_comment": record(["#1", "2", "3", "4", "5", "6"], SEMICOLON, forms=[QUOTED]),
    # digit groups, well and badly
    "grouped_blank": record(SURVEY, SEMICOLON, forms=grouped(0)),
    "grouped_no_break_space": record(SURVEY_COMMA, TAB | DECIMAL_COMMA, forms=grouped(1)),
    "grouped_narrow_no_break_space": record(SURVEY, SEMICOLON, forms=grouped(2)),
    "grouped_byte_a0": record(SURVEY_COMMA, SEMICOLON | DECIMAL_COMMA, forms=grouped(3)),
    "grouped_mixed_marks": record(["-1234567890.5", "+12345678", "999", "1000", "12e3",
                                   "123456789012"], TAB, forms=grouped(0, 2)),
    "grouped_quoted": record(SURVEY, SEMICOLON,
                             forms=[form(quoted=True, mark=0, grouping=1, before=1)] * 6),
    "grouped_mark_left_out": record(SURVEY, SEMICOLON, forms=[form()] * 3 + grouped(1, 3)[:1]),
    "grouped_mark_too_far_left": record(SURVEY, TAB, forms=[form()] * 2 + grouped(0, 4)[:1]),
    "grouped_mark_too_far_right": record(SURVEY, SEMICOLON, forms=grouped(3, 5, 1)),
    "grouped_mark_more": record(SURVEY, TAB, forms=grouped(2, 6, 9)),
    "grouped_blank_at_end": record(SURVEY, SEMICOLON, forms=[form(grouping=6, where=10)]),
    "grouped_blank_at_start": record(SURVEY, SEMICOLON, forms=[form(grouping=6, where=0)]),
    "grouped_mark_doubled": record(SURVEY, SEMICOLON, forms=grouped(1, 7)),
    "grouped_beyond_64_bytes": record(["1" * 66, "0", "1", "1", "2", "2"], SEMICOLON,
                                      forms=grouped(0)),
    "grouped_64_bytes": record(["1" * 64, "0", "1", "1", "2", "2"], SEMICOLON,
                               forms=grouped(3)),
    "grouped_in_comma_file": record([b"1\xc2\xa0234", b"0", b"1", b"1", b"2", b"2"], COMMA),
    "grouped_in_blank_file": record([b"1\xa0234", b"0", b"1", b"1", b"2", b"2"], BLANKS),
    "grouped_by_text": record([b"1\xe2\x80\xaf234", b"0", b"1\xa0000", b"1", b"2", b"2"],
                              SEMICOLON),
    "grouped_fraction": record([b"1.234\xa0567", b"0", b"1", b"1", b"2", b"2"], TAB),
    # several columns
    "columns_survey": record(SURVEY, COLUMNS),
    "columns_reversed": record(SURVEY_COMMA, COLUMNS | SEMICOLON | DECIMAL_COMMA,
                               columns=columns(119)),
    "columns_one_argument": record(SURVEY, COLUMNS | TAB, columns=columns(37, True, rotated=2)),
    "columns_grouped": record(SURVEY, COLUMNS | SEMICOLON, forms=grouped(1),
                              columns=columns(64, rotated=1)),
    "columns_after_angle": record(SURVEY, COLUMNS | COMMA, ANGLE_FIRST, columns=columns(5)),
    "columns_after_header": record(SURVEY, COLUMNS | DECIMAL_COMMA, HEADER_FIRST,
                                   columns=columns(90)),
    "columns_header": record("X0 Y0 X1 Y1 X2 Y2".split(), COLUMNS | SEMICOLON),
    "columns_target_on_station": record("5 5 5 5 1 1".split(), COLUMNS, columns=columns(17)),
    "columns_no_number": record("1 2 3 x 5 6".split(), COLUMNS | TAB, columns=columns(3)),
    "columns_near_400": record("0 0 1 -6.283185307179586e-7 1 0".split(), COLUMNS),
    # a distance beyond the double range, and one just within it
    "columns_distance_beyond": record("0 0 1.5e308 1.5e308 1 1".split(), COLUMNS),
    "columns_second_distance_beyond": record("0 0 1 1 -1.5e308 1.5e308".split(),
                                             COLUMNS | SEMICOLON, columns=columns(100)),
    "columns_largest_distance": record("0 0 1.7976931348623157e308 1 0 1".split(), COLUMNS),
    "columns_tiny_distances": record("0 0 4.9e-324 0 0 1e-300".split(), COLUMNS | TAB),
    # points by name, with the names column or without it
    "points_names": record(SURVEY, COLUMNS | SEMICOLON,
                           columns=columns(0, points=True, names=True, place=2)),
    "points_names_first": record(SURVEY_COMMA, COLUMNS | TAB | DECIMAL_COMMA,
                                 columns=columns(50, points=True, names=True, rotated=3)),
    "points_without_names": record(SURVEY, COLUMNS | COMMA, columns=columns(7, True, points=True)),
    "points_quoted": record(SURVEY, COLUMNS | SEMICOLON, forms=[QUOTED] * 6,
                            columns=columns(0, points=True, names=True, place=5)),
    "points_blank_file": record(SURVEY, COLUMNS | 0x40,
                                columns=columns(11, points=True, names=True, place=1)),
    "points_unreadable": record("1 2 x 4 5 1e400".split(), COLUMNS | SEMICOLON,
                                columns=columns(0, points=True, names=True)),
    "points_station_unreadable": record("1 . e 4 5 6".split(), COLUMNS,
                                        columns=columns(0, points=True)),
    "points_on_station": record("5 5 5 5 1 1".split(), COLUMNS | TAB,
                                columns=columns(0, points=True, names=True)),
    "points_difference_beyond": record("-1.7e308 0 1.7e308 0 1 1".split(), COLUMNS,
                                       columns=columns(0, points=True)),
    "points_distance_beyond": record("0 0 1.5e308 1.5e308 1 1".split(), COLUMNS,
                                     columns=columns(0, points=True, names=True)),
    "points_after_a_record": record(SURVEY, COLUMNS | SEMICOLON, ANGLE_FIRST,
                                    columns=columns(0, points=True, names=True)),
    "points_after_a_comment": record(SURVEY, COLUMNS, COMMENT_FIRST,
                                     columns=columns(0, points=True, names=True)),
}


def line(text, separator=0, capacity=4, room=0, room_size=0, decimal_comma=False):
    """A fields_fuzzer input. Byte 0: bits 0-1 the separator (blanks,
    semicolon, tab, comma), bits 2-4 the span's size (0, 1, 2, 3, 6, 8, 16,
    33), bits 5-6 the room (the line's size twice, half of it, byte 1), bit
    7 the decimal comma; byte 1 a size of room; then the line."""
    return bytes([separator | capacity << 2 | room << 5 | decimal_comma << 7, room_size]) + text


SEMICOLON_SEPARATOR, TAB_SEPARATOR, COMMA_SEPARATOR = 1, 2, 3
FIELD_LINES = {
    "blanks": line(b"  100 100\t110 110 110 100  "),
    "semicolons": line(b'5 712 360,01;4\xc2\xa0432\xc2\xa0817,5;"1""2";;  x ;', SEMICOLON_SEPARATOR),
    "tabs": line(b'"a"\t b \t"c""""d"\t', TAB_SEPARATOR),
    "commas": line(b'1,"2,3", 4 ,"",""""', COMMA_SEPARATOR),
    "tabs_around_in_semicolons": line(b"\t1\t; \t2\t ", SEMICOLON_SEPARATOR),
    "unclosed_quote": line(b'1;"2;3', SEMICOLON_SEPARATOR),
    "doubled_quote_unclosed": line(b'1\t"a""', TAB_SEPARATOR),
    "text_after_quote": line(b'1;"2" x;3', SEMICOLON_SEPARATOR),
    "room_too_small": line(b'"ab""cd";"e""f"', SEMICOLON_SEPARATOR, room=3, room_size=5),
    "room_half": line(b'"""""""",""""', COMMA_SEPARATOR, room=2),
    "no_room": line(b'x;"""";y', SEMICOLON_SEPARATOR, room=3, room_size=0),
    "no_fields_kept": line(b"1;2;3", SEMICOLON_SEPARATOR, capacity=0),
    "more_fields_than_kept": line(b";" * 40, SEMICOLON_SEPARATOR, capacity=7),
    "grouped": line(b"+1 234 567.5e3;-12\xe2\x80\xaf345;1\xa0234;1  234;12 34;1 2345;1 234.5 6",
                    SEMICOLON_SEPARATOR, capacity=6),
    "grouped_line": line(b"-1\xc2\xa0234\xc2\xa0567,25", room=3, room_size=12),
    "grouped_line_no_room": line(b"1 234 567", room=3, room_size=6),
    "decimal_comma": line(b"1,5 2,5", decimal_comma=True),
    "comment": line(b"  \t# x;y"),
    "empty": line(b""),
    "blank": line(b" \t ", TAB_SEPARATOR),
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
write_corpus("fields", FIELD_LINES)

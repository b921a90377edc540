#!/usr/bin/env python3
"""End-to-end tests of kat: the built program is run as an operator runs it,
and the exact bytes of its standard output and standard error and its exit
status are compared.

Usage: python3 tests/e2e/test_kat.py --kat /path/to/build/kat [unittest args]
The program may also be named by the environment variable KAT; without
either, build/kat in the repository is used.

The Windows program kat.exe is tested the same way under Wine:
    python3 tests/e2e/test_kat.py --kat build-windows/kat.exe --runner build-windows/wine-run
--runner CMD starts the program as "CMD program". --platform linux|windows
says which system's behaviour to expect (error numbers, module name); it is
windows for a program whose name ends in .exe, linux otherwise. A Windows
program can only run here under Wine, so "windows" also means "under Wine":
the cases Wine cannot run as Windows would are skipped with the reason.

The running of the program, what it writes and the failures it reports are
in harness.py beside this file, which the tests of the command line
(test_list.py) share.
"""

import itertools
import os
import resource
import shutil
import signal
import subprocess
import sys
import tempfile
import threading

import harness
from harness import (non_blocking, BEYOND_EOF, CRLF, INVALID_INPUT, INVALID_OP, OVERFLOW, PROMPT_LINES,
                     TYPICAL_INPUT, TYPICAL_OUTPUT, KatTest, Watcher, abbreviated, default_signals,
                     expected_error, feed, full_output, need_tool, numbers, open_terminal,
                     peak_resident_kib, program_file_name, prompts, read_available, read_exactly,
                     report_pattern, reset_peak_resident, run, run_with_file_input, shown_after,
                     skip_if_sanitized, skip_under_emulator, skip_under_wine, stream_in_state, under_wine, with_closed)


class ComputedAngle(KatTest):
    """Successful runs: the result line for various point layouts."""

    # station X Y, point 1 X Y, point 2 X Y -> angle field
    CASES = [
        ("100 100 110 110 110 100", b"50.0000"),
        ("0 0 10 0 10 10", b"350.0000"),          # negative difference + 400
        ("100 100 100 105 97 100", b"300.0000"),  # +Y axis minus -X axis
        ("0 0 0 -1 0 1", b"200.0000"),            # -Y axis minus +Y axis
        ("0 0 10 10 20 20", b" 0.0000"),          # same ray: two blanks after '='
        ("0 0 -10 10 10 0", b"150.0000"),         # quadrant ΔX<0, ΔY>0
        ("0 0 -10 -10 10 0", b"250.0000"),        # quadrant ΔX<0, ΔY<0
        ("0 0 10 -10 10 0", b"350.0000"),         # quadrant ΔX>0, ΔY<0
        ("0 0 10 1 10 0", b" 6.3451"),
        ("0 0 10 10 1 2", b"379.5167"),
        ("0 0 3 4 -5 12", b"333.9003"),
        ("5 5 5 5.5 5 4.5", b"200.0000"),
        ("0 0 10 -0 10 0", b" 0.0000"),           # ΔY = -0 counts as zero
        ("0 0 -0 10 10 0", b"100.0000"),          # ΔX = -0 counts as zero
        ("0 0 1 -1e-20 1 0", b"400.0000"),        # azimuth rounds to 400, kept
        ("0 0 1 -6.283185307179586e-7 1 0", b"400.0000"),  # 399.99996
        ("0 0 1 -9.42477796076938e-7 1 0", b"399.9999"),   # 399.99994
        # angle a few 1e-18 below 0.00005: the 17-decimal first stage makes
        # it a tie, which then rounds up
        ("0 0 1 7.853981633975705e-7 1 0", b" 0.0001"),
        ("0 0 1.7976931348623157e308 0 10 0", b" 0.0000"),
        ("1e300 -1e300 1e300 1e300 2e300 -1e300", b"100.0000"),
    ]

    def test_typical_run_bytes(self):
        self.assertSucceeds(run(TYPICAL_INPUT + b"\n"), TYPICAL_OUTPUT)

    def test_angles(self):
        for coordinates, field in self.CASES:
            with self.subTest(coordinates=coordinates):
                self.assertSucceeds(run(numbers(coordinates) + b"\n"), full_output(field))


class NumberText(KatTest):
    """How the text typed for a coordinate is read."""

    # Y of point 1, with station (0, 0), point 1 (10, Y), point 2 (10, 0)
    VALID = [
        (b"10", b"50.0000"), (b"+10", b"50.0000"), (b"10.", b"50.0000"),
        (b"10.0", b"50.0000"), (b"1e1", b"50.0000"), (b"1E1", b"50.0000"),
        (b"1e+1", b"50.0000"), (b"1E+01", b"50.0000"), (b"100e-1", b"50.0000"),
        (b".1e2", b"50.0000"), (b"0010", b"50.0000"), (b"1.e1", b"50.0000"),
        (b"10" + b"0" * 24 + b"e-24", b"50.0000"),
        (b"0." + b"0" * 38 + b"1e40", b"50.0000"),
        (b"-10", b"350.0000"), (b"5.", b"29.5167"), (b".5", b" 3.1805"),
        (b"+.5", b" 3.1805"), (b"-.5e0", b"396.8195"),
        (b"0" * 62 + b"10", b"50.0000"),          # 64 bytes: the longest text
        (b"10." + b"0" * 61, b"50.0000"),         # 64 bytes
    ]

    # X of point 1, with station (0, 0), point 1 (X, 0), point 2 (10, 0), and
    # the angle field: a zero makes point 1 the station (invalid operation
    # after one empty line); any other value gives an axis azimuth
    READS_AS_ZERO = None
    ZERO_OR_NOT = [
        (b"0", READS_AS_ZERO), (b".", READS_AS_ZERO), (b"e5", READS_AS_ZERO),
        (b"E-3", READS_AS_ZERO), (b"+.", READS_AS_ZERO), (b"-0", READS_AS_ZERO),
        (b"0e99999", READS_AS_ZERO), (b"0e99999999999999999999", READS_AS_ZERO),
        (b"1e-99999", READS_AS_ZERO), (b"1e-99999999999999999999", READS_AS_ZERO),
        (b"1e-400", READS_AS_ZERO), (b"1e-330", READS_AS_ZERO),
        (b"1e-320", b" 0.0000"), (b"4.9e-324", b" 0.0000"),
        (b"-1e-310", b"200.0000"), (b"-1.7976931348623157e308", b"200.0000"),
    ]

    INVALID = [
        b"12,5", b"1;2", b"abc", b"--1", b"+-1", b"1e", b"1e+", b"E", b"e", b"0x10",
        b"1.2.3", b"+", b"-", b"1e5.0", b"1d5", b"inf", b"nan", b"1+", b"10e1e1",
        b"1\x7f", b"\xff", b"1\xff", b"\xff1", b"1\xb0", b"0" * 63 + b"10", b"1" + b"0" * 64,
        b"1" * 100, b"1" * (1 << 20), b"-." + b"5" * 65,
    ]

    OVERFLOWING = [b"1e400", b"-1e400", b"1.8e308", b"2e308", b"1e5120", b"-1e5120",
                   b"1" * 40 + b"e300", b"1e99999999999999999999"]

    def test_valid_numbers(self):
        for text, field in self.VALID:
            with self.subTest(text=text):
                data = numbers("0 0 10") + text + b"\n" + numbers("10 0")
                self.assertSucceeds(run(data), full_output(field))

    def test_which_texts_read_as_zero(self):
        for text, field in self.ZERO_OR_NOT:
            with self.subTest(text=text):
                result = run(numbers("0 0") + text + b"\n" + numbers("0 10 0"))
                if field is self.READS_AS_ZERO:
                    self.assertFails(result, prompts(6) + CRLF, INVALID_OP)
                else:
                    self.assertSucceeds(result, full_output(field))

    def test_invalid_texts_end_the_run(self):
        for text in self.INVALID:
            with self.subTest(text=abbreviated(text)):
                self.assertFails(run(text + b"\n" + TYPICAL_INPUT), prompts(1), INVALID_INPUT)

    def test_invalid_text_for_a_later_coordinate(self):
        for name, data, shown_prompts in [
                ("fourth", numbers("1 2 3 12,5 5 6"), 4),
                ("sixth, 1 MiB long, the input ending with it",
                 numbers("1 2 3 4 5") + b"1" * (1 << 20), 6)]:
            with self.subTest(name):
                self.assertFails(run(data), prompts(shown_prompts), INVALID_INPUT)

    def test_values_beyond_double_range_end_the_run(self):
        for text in self.OVERFLOWING:
            with self.subTest(text=text):
                self.assertFails(run(text + b"\n" + TYPICAL_INPUT), prompts(1), OVERFLOW)
        with self.subTest("fourth coordinate"):
            self.assertFails(run(numbers("1 2 3 1e400 5 6")), prompts(4), OVERFLOW)

    def test_how_much_of_the_line_is_read_before_the_report(self):
        # Standard input is a file shared with the caller; the offset left in
        # it shows how far kat read (in 128-byte reads).  A text that is not
        # a number has its whole line consumed; after an overflowing number
        # the rest of the line is not read.
        rest = b" " * 300 + b"\n" + numbers("1 2 3 4 5 6") * 20
        for text, failure, offset in [(b"1;2", INVALID_INPUT, 384),
                                      (b"12,5", INVALID_INPUT, 384),
                                      (b"1" * 65, INVALID_INPUT, 384),
                                      (b"1e400", OVERFLOW, 128)]:
            with self.subTest(text=text):
                result = run_with_file_input(text + rest)
                self.assertFails(result, prompts(1), failure)
                self.assertEqual(result[3], offset)


class InputLines(KatTest):
    """Blanks, line ends and the rest of an input line."""

    CASES = [
        ("empty and blank lines are passed over without a new prompt",
         b"\n\n100\n   \n100\n\t\n110\n110\n\r\n110\n \t \n100\n"),
        ("CR LF line ends", b"100\r\n100\r\n110\r\n110\r\n110\r\n100\r\n\r\n"),
        ("tabs and blanks around the number", b"\t100\t\n  100  \n110\t \n 110\n110 \n100\n"),
        ("only the first text of a line is used",
         b"100 7\n100\t7\n110 -3\n110 x\n110 abc 1;2\n100 12,5\n"),
        ("other control bytes are blanks", b"\x00\x01100\n\x0b\x0c100\n\x1f110\n110\n110\n100\n"),
        ("a control byte ends the number's text", b"100\x00junk\n100\x01x\n110\n110\n110\n100\n"),
        ("a CR not followed by LF does not end the line", b"100 \r55\n100\r55\n110\n110\n110\n100\n"),
        ("lone CRs and NULs before a number are blanks",
         b"\r100\n\r\r100\n\x00110\n\x00\r\x00110\n\x00\n\r\n110\n\r\x00\r100\n"),
        ("bytes 0x7F to 0xFF in the dropped rest of a line",
         b"100 \xff\n100 \x80\xff\x7f\n110 1\xff\n110\n110\n100\n"),
        ("a number straddling two 128-byte reads", b" " * 126 + TYPICAL_INPUT),
        ("CR and LF in different 128-byte reads", b"100" + b" " * 124 + b"\r\n" + TYPICAL_INPUT[4:]),
        ("CR at the end of a 128-byte read, a digit after it",
         b"100" + b" " * 124 + b"\r55\n" + TYPICAL_INPUT[4:]),
    ]

    def test_line_handling(self):
        for name, data in self.CASES:
            with self.subTest(name):
                self.assertSucceeds(run(data), TYPICAL_OUTPUT)
        for name, data in self.CASES[-3:]:
            with self.subTest(name + ", from a file"):
                self.assertSucceeds(run_with_file_input(data), TYPICAL_OUTPUT)

    def test_several_numbers_on_one_line_give_one_coordinate(self):
        for name, data in [("blanks between them", b"100 100 110 110 110 100\n"),
                           ("lone CRs between them", b"100\r100\r110\r110\r110\r100\r"),
                           ("NULs between them", b"100\x00100\x00110\x00110\x00110\x00100\n")]:
            with self.subTest(name):
                self.assertFails(run(data), prompts(2), BEYOND_EOF)


class EndOfInput(KatTest):
    """Input that ends before, at or after the six numbers."""

    ENDS_TOO_EARLY = [
        ("empty input", b"", 1),
        ("only blank lines", b"\n  \n\t\r\n", 1),
        ("0x1A first", b"\x1a" + TYPICAL_INPUT, 1),
        ("five numbers", numbers("100 100 110 110 110"), 6),
        ("five numbers, no final line end", b"100\n100\n110\n110\n110", 6),
        ("0x1A before the fourth number; valid lines after it", b"100\n100\n110\n\x1a110\n110\n100\n", 4),
        ("0x1A in the dropped rest of a line", b"100 \x1a\n100\n110\n110\n110\n100\n", 2),
        ("0x1A right after a number", b"100\x1a\n100\n110\n110\n110\n100\n", 2),
    ]

    ENDS_IN_TIME = [
        ("six numbers, no line end", TYPICAL_INPUT[:-1]),
        ("six numbers, no Enter line", TYPICAL_INPUT),
        ("six numbers and a lone CR", TYPICAL_INPUT[:-1] + b"\r"),
        ("0x1A after the sixth number", TYPICAL_INPUT[:-1] + b"\x1a\nabc\n"),
        ("0x1A as the Enter line", TYPICAL_INPUT + b"\x1a"),
        ("more lines after Enter", TYPICAL_INPUT + b"\nabc\n1 2 3\n"),
    ]

    def test_reading_past_the_end(self):
        for name, data, shown in self.ENDS_TOO_EARLY:
            with self.subTest(name):
                self.assertFails(run(data), prompts(shown), BEYOND_EOF)

    def test_end_after_six_numbers(self):
        for name, data in self.ENDS_IN_TIME:
            with self.subTest(name):
                self.assertSucceeds(run(data), TYPICAL_OUTPUT)


class LongInput(KatTest):
    """A line far longer than any buffer is read through in constant memory."""

    LINE_LENGTH = 1 << 30
    CHUNK = 1 << 20
    PEAK_LIMIT_KIB = 4 * 1024
    # Under Wine, whose own libraries are resident in the process, only
    # how far the resident size grows during the line tells of the program:
    # the peak is reset when the program first waits for input.
    WINE_PEAK_GROWTH_LIMIT_KIB = 1024
    # every byte but LF, which would end the line, and 0x1A, which would end
    # the input
    LINE_BYTES = bytes(b for b in range(256) if b not in (0x0A, 0x1A))

    def test_gigabyte_line_after_the_sixth_number(self):
        skip_if_sanitized(self, "resident size")
        skip_under_emulator(self, "resident size")
        chunk = (self.LINE_BYTES * (self.CHUNK // len(self.LINE_BYTES) + 1))[:self.CHUNK]
        line = itertools.repeat(chunk, self.LINE_LENGTH // self.CHUNK)
        r, w = os.pipe()
        try:
            proc = self.start(stdin=r)
        finally:
            os.close(r)
        try:
            watch = Watcher(self, proc.pid)
            if under_wine():
                reset_peak_resident(watch.pid)
            peak_at_start = peak_resident_kib(watch.pid)
            sent = feed(self, w, itertools.chain([TYPICAL_INPUT[:-1] + b" "], line))
            # All of it read, and the line not yet ended: kat waits for more.
            watch.wait_for_input(sent)
            peak = peak_resident_kib(watch.pid)
        finally:
            os.close(w)
        status = self.wait(proc)
        self.assertSucceeds((proc.stdout.read(), proc.stderr.read(), status), TYPICAL_OUTPUT)
        sys.stderr.write("[peak resident size %d KiB] " % peak)
        if under_wine():
            self.assertLess(peak - peak_at_start, self.WINE_PEAK_GROWTH_LIMIT_KIB,
                            "peak resident size grew from %d to %d KiB during a %d-byte line"
                            % (peak_at_start, peak, sent))
        else:
            self.assertLess(peak, self.PEAK_LIMIT_KIB,
                            "peak resident size %d KiB after a %d-byte line" % (peak, sent))


class ComputationFailures(KatTest):
    """Coincident points and differences beyond the double range."""

    CASES = [
        ("point 1 is the station", "5 5 5 5 1 1", 1, INVALID_OP),
        ("point 1 is the station, negative zeros", "0 0 -0 -0 1 1", 1, INVALID_OP),
        ("point 2 is the station", "5 5 1 1 5 5", 2, INVALID_OP),
        ("both points are the station", "5 5 5 5 5 5", 1, INVALID_OP),
        ("X difference 0->1 overflows", "-1.7e308 0 1.7e308 0 1 1", 0, OVERFLOW),
        ("Y difference 0->1 overflows", "0 1.7e308 1 -1.7e308 1 1", 0, OVERFLOW),
        ("difference 0->2 overflows", "-1.7e308 0 0 1 1.7e308 0", 1, OVERFLOW),
    ]

    def test_failures_after_the_six_numbers(self):
        for name, coordinates, empty_lines, failure in self.CASES:
            with self.subTest(name):
                self.assertFails(run(numbers(coordinates) + b"\n"),
                                 prompts(6) + CRLF * empty_lines, failure)


class FailureReport(KatTest):
    """The form of the report on standard error."""

    def test_pending_output_comes_before_the_report(self):
        out, _, status = run(numbers("1 2 3 abc"), stderr=subprocess.STDOUT)
        self.assertTrue(out.startswith(prompts(4)), out)
        self.assertIsNotNone(report_pattern(INVALID_INPUT).fullmatch(out[len(prompts(4)):]), out)
        self.assertEqual(status, 1)

    def test_same_failure_same_location(self):
        for data, failure in [(b"abc\n", INVALID_INPUT), (numbers("5 5 5 5 1 1"), INVALID_OP),
                              (b"1e400\n", OVERFLOW)]:
            with self.subTest(failure[0]):
                locations = [report_pattern(failure).fullmatch(run(data)[1]) for _ in range(2)]
                self.assertTrue(all(locations), locations)
                self.assertEqual(locations[0].group(1), locations[1].group(1))

    def test_module_is_the_file_name_it_was_started_by(self):
        """A copy is named by its own file name, and a symbolic link as it
        was invoked, not by the file it leads to."""
        with tempfile.TemporaryDirectory() as folder:
            for stem, make in [("poligon", shutil.copy2), ("azymut", os.symlink)]:
                name = program_file_name(stem)
                with self.subTest(name):
                    path = os.path.join(folder, name)
                    make(harness.KAT, path)
                    self.assertFails(run(b"abc\n", program=path), prompts(1), INVALID_INPUT,
                                     module=name)

    def test_module_name_in_the_code_page_of_a_console(self):
        """Windows: the whole report is converted from the ANSI code page,
        where a program named kät.exe has 0xE4 for its ä, to the OEM code
        page of a console, where the ä is 0x84 (code pages 1252 and 437 or
        850 in the locale given here). Linux has one code page: the file
        name's bytes are written as they are."""
        stem = "k\u00e4t"
        module = b"k\x84t.exe" if under_wine() else stem.encode()
        environment = {k: v for k, v in os.environ.items() if not k.startswith("LC_")}
        environment["LANG"] = "C.UTF-8"
        with tempfile.TemporaryDirectory() as folder:
            path = os.path.join(folder, program_file_name(stem))
            shutil.copy2(harness.KAT, path)
            self.assertFails(run(b"abc\n", program=path, env=environment), prompts(1),
                             INVALID_INPUT, module=module)

    def test_module_started_from_an_open_file(self):
        """A program started from an open file, through fexecve (which the
        kernel records as /dev/fd/N) or a /proc path of a descriptor, is
        named by the file the kernel found: not by the descriptor's number,
        nor by whatever its starter passed as argv[0], even an empty name,
        and without the kernel's mark of a deleted file. The program under
        test, and copies named otherwise so that the name cannot come from
        the program's own default."""
        if under_wine():
            self.skipTest("under Wine: Windows starts a program by its path only; "
                          "starting one from an open file (fexecve) is Linux's")
        skip_under_emulator(self, "started by the kernel")
        # Through ctypes, since Python's own execve refuses an empty argv[0].
        fexecve = ("import ctypes, sys\n"
                   "argv = (ctypes.c_char_p * 2)(sys.argv[2].encode(), None)\n"
                   "environment = (ctypes.c_char_p * 1)(None)\n"
                   "ctypes.CDLL(None).fexecve(int(sys.argv[1]), argv, environment)\n"
                   "sys.exit('fexecve failed')\n")

        def starters(fd):
            """Each way to start the program from the open file fd: its name,
            its command and the folder it is started in."""
            for argv0 in ("azymut", "python3", ""):
                yield ("fexecve, argv[0] %r" % argv0,
                       [sys.executable, "-c", fexecve, str(fd), argv0], None)
            yield "/proc/self/fd/N", ["/proc/self/fd/%d" % fd], None
            # The test's own descriptor, by its process number.
            yield "/proc/PID/fd/N", ["/proc/%d/fd/%d" % (os.getpid(), fd)], None
            yield "/proc/thread-self/fd/N", ["/proc/thread-self/fd/%d" % fd], None
            yield "//proc/self/fd/N", ["//proc/self/fd/%d" % fd], None
            yield "/dev/fd/N", ["/dev/fd/%d" % fd], None
            # By a path relative to the folder of the descriptors.
            yield "./N in /proc/self/fd", ["./%d" % fd], "/proc/self/fd"

        # The kernel names the file a symbolic link leads to.
        program = os.path.realpath(harness.KAT)
        with tempfile.TemporaryDirectory() as folder:
            for path, deleted in [(program, False), (os.path.join(folder, "poligon"), False),
                                  (os.path.join(folder, "niwelator"), True)]:
                name = os.path.basename(path)
                if path != program:
                    shutil.copy2(program, path)
                # Started by its path, the report is the one expected, byte for byte.
                expected = run(b"abc\n", program=path)
                self.assertFails(expected, prompts(1), INVALID_INPUT, module=name)
                fd = os.open(path, os.O_RDONLY)
                self.addCleanup(os.close, fd)
                if deleted:
                    os.unlink(path)
                for starter, args, cwd in starters(fd):
                    with self.subTest(name=name, deleted=deleted, starter=starter):
                        proc = subprocess.run(args, input=b"abc\n", capture_output=True,
                                              pass_fds=(fd,), cwd=cwd, timeout=harness.TIMEOUT)
                        self.assertEqual((proc.stdout, proc.stderr, proc.returncode), expected)

    def test_module_started_from_an_open_file_the_kernel_cannot_name(self):
        """Guards against a descriptor's number as the module when the file
        behind the descriptor has a path too long for the kernel to give
        (/proc/self/exe fails): argv[0], a /proc path too, says no more, and
        the report names the program "kat"."""
        if under_wine():
            self.skipTest("under Wine: starting a program from an open file is Linux's")
        skip_under_emulator(self, "started by the kernel")
        if os.environ.get("KAT_SANITIZED"):
            self.skipTest("sanitizer build: the sanitizers' run-time writes a warning of its "
                          "own on standard error when it cannot read the executable's path")
        with tempfile.TemporaryDirectory() as top:
            # Folders nested beyond the longest path, made one at a time.
            folder = os.open(top, os.O_RDONLY | os.O_DIRECTORY)
            for _ in range(40):
                os.mkdir("x" * 200, dir_fd=folder)
                inner = os.open("x" * 200, os.O_RDONLY | os.O_DIRECTORY, dir_fd=folder)
                os.close(folder)
                folder = inner
            with open(os.path.realpath(harness.KAT), "rb") as source:
                program = source.read()
            fd = os.open("poligon", os.O_WRONLY | os.O_CREAT, 0o755, dir_fd=folder)
            os.write(fd, program)
            os.close(fd)
            fd = os.open("poligon", os.O_RDONLY, dir_fd=folder)
            os.close(folder)
            self.addCleanup(os.close, fd)
            proc = subprocess.run(["/proc/self/fd/%d" % fd], input=b"abc\n",
                                  capture_output=True, pass_fds=(fd,), timeout=harness.TIMEOUT)
            self.assertFails((proc.stdout, proc.stderr, proc.returncode), prompts(1),
                             INVALID_INPUT, module="kat")

    def test_module_deleted_during_the_run(self):
        """Guards against the name of an executable deleted (or replaced by
        an upgrade) while the run waits for input."""
        if under_wine():
            self.skipTest("under Wine: Windows does not let the file of a running "
                          "program be deleted or replaced; Wine, which does, would "
                          "only show its own record of the name")
        skip_under_emulator(self, "deleted at its start")
        with tempfile.TemporaryDirectory() as folder:
            copy = os.path.join(folder, "poligon")
            shutil.copy2(harness.KAT, copy)
            # Popen returns once the program has been started.
            proc = subprocess.Popen(harness.command(copy), stdin=subprocess.PIPE,
                                    stdout=subprocess.PIPE, stderr=subprocess.PIPE)
            os.unlink(copy)
            try:
                out, err = proc.communicate(b"abc\n", timeout=harness.TIMEOUT)
            finally:
                if proc.poll() is None:
                    proc.kill()
                    proc.communicate()
            self.assertFails((out, err, proc.returncode), prompts(1), INVALID_INPUT,
                             module="poligon")


class OutputTiming(KatTest):
    """When written bytes leave the program, by kind of standard output."""

    def test_standard_output_a_file(self):
        for name, data, expected, failure in [
                ("normal run", TYPICAL_INPUT + b"\n", TYPICAL_OUTPUT, None),
                ("failure at the fourth number", numbers("1 2 3 x"), prompts(4), INVALID_INPUT)]:
            with self.subTest(name), tempfile.TemporaryFile() as f:
                _, err, status = run(data, stdout=f.fileno())
                f.seek(0)
                result = (f.read(), err, status)
                if failure:
                    self.assertFails(result, expected, failure)
                else:
                    self.assertSucceeds(result, expected)

    def test_standard_output_the_null_device(self):
        self.assertSucceeds(run(TYPICAL_INPUT + b"\n", stdout=subprocess.DEVNULL), None)

    def test_pipe_output_leaves_in_128_byte_chunks(self):
        proc = self.start()
        watch = Watcher(self, proc.pid)
        out = proc.stdout.fileno()
        self.assertEqual((watch.written(), read_available(out)), (0, b""),
                         "nothing may leave before 128 bytes are pending")
        # what has left after each number: 4 prompts = 124 bytes stay
        # pending; the fifth pushes out 128; the sixth number leads to 268
        # bytes of which 256 leave; the rest at the end
        leaving = {4: TYPICAL_OUTPUT[:128], 6: TYPICAL_OUTPUT[128:256]}
        sent = 0
        for step, line in enumerate(TYPICAL_INPUT.splitlines(keepends=True), start=1):
            proc.stdin.write(line)
            sent += len(line)
            watch.wait_for_input(sent)
            chunk = leaving.get(step, b"")
            self.assertEqual(read_available(out), chunk, "after number %d" % step)
            self.assertEqual(watch.written(), 128 * ((step >= 4) + (step >= 6)))
        proc.stdin.write(b"\n")
        proc.stdin.close()
        self.assertEqual(self.wait(proc), 0)
        self.assertEqual(proc.stdout.read(), TYPICAL_OUTPUT[256:])
        self.assertEqual(proc.stderr.read(), b"")

    def test_terminal_dialogue(self):
        skip_under_wine(self, "terminal")
        master, slave = open_terminal(self)  # raw: no echo, no output translation
        try:
            proc = self.start(stdin=slave, stdout=slave)
            watch = Watcher(self, proc.pid)
        finally:
            os.close(slave)
        shown = read_exactly(master, len(PROMPT_LINES[0]))
        self.assertEqual(shown, PROMPT_LINES[0])
        self.assertEqual(watch.written(), len(shown))
        sent = 0
        lines = TYPICAL_INPUT.splitlines(keepends=True)
        for step, line in enumerate(lines, start=1):
            os.write(master, line)
            sent += len(line)
            watch.wait_for_input(sent)
            expected = shown_after(step)
            self.assertEqual(read_exactly(master, len(expected)), expected,
                             "shown after number %d, before the next read" % step)
            self.assertEqual(watch.written(), len(prompts(min(step + 1, 6)))
                             + (len(expected) if step == 6 else 0))
        os.write(master, b"\n")
        self.assertEqual(self.wait(proc), 0)
        self.assertEqual(read_available(master), b"")
        self.assertEqual(proc.stderr.read(), b"")

    def test_null_device_gets_each_line_at_its_end(self):
        """The null device is a character device, as a console is: each
        line is written at its end, before the next number is read, and the
        closing text before the wait for Enter."""
        proc = self.start(stdout=subprocess.DEVNULL)
        watch = Watcher(self, proc.pid)
        if watch.counts_from_start:
            self.assertEqual(watch.written(), len(PROMPT_LINES[0]))
        sent, before = 0, watch.written()
        for step, line in enumerate(TYPICAL_INPUT.splitlines(keepends=True), start=1):
            proc.stdin.write(line)
            sent += len(line)
            watch.wait_for_input(sent)
            self.assertEqual(watch.written() - before, len(shown_after(step)),
                             "bytes written after number %d, before the next read" % step)
            before = watch.written()
        proc.stdin.write(b"\n")
        proc.stdin.close()
        self.assertEqual(self.wait(proc), 0)
        self.assertEqual(proc.stderr.read(), b"")


class NonBlockingStreams(KatTest):
    """A standard stream in non-blocking mode, where a read or write that
    would wait fails with EAGAIN: the dialogue waits until the stream is
    ready and runs as with any other stream."""

    def setUp(self):
        skip_under_wine(self, "non-blocking pipes")

    def test_input_typed_slowly(self):
        r, w = os.pipe()
        non_blocking(r)
        try:
            proc = self.start(stdin=r)
        finally:
            os.close(r)
        for line in (TYPICAL_INPUT + b"\n").splitlines(keepends=True):
            threading.Event().wait(0.03)
            os.write(w, line)
        os.close(w)
        self.assertEqual(self.wait(proc), 0)
        self.assertEqual((proc.stdout.read(), proc.stderr.read()), (TYPICAL_OUTPUT, b""))

    def test_output_to_a_full_pipe(self):
        """The pipe is full before the run starts, and its reader drains it
        only later."""
        r, w = os.pipe()
        non_blocking(w)
        filler = 0
        try:
            while True:
                filler += os.write(w, b"x" * 4096)
        except BlockingIOError:
            pass
        try:
            proc = self.start(stdout=w)
        finally:
            os.close(w)
        proc.stdin.write(TYPICAL_INPUT + b"\n")
        proc.stdin.close()
        threading.Event().wait(0.2)
        received = b"".join(iter(lambda: os.read(r, 65536), b""))
        os.close(r)
        self.assertEqual(self.wait(proc), 0)
        self.assertEqual(received, b"x" * filler + TYPICAL_OUTPUT)
        self.assertEqual(proc.stderr.read(), b"")


class StreamFailures(KatTest):
    """Standard streams that cannot be used, and Ctrl+C."""

    def test_failed_writes(self):
        for state in ("full device", "write-sealed memory file", "file opened read-only",
                      "pipe whose reader has gone"):
            with self.subTest(state):
                result = run(TYPICAL_INPUT + b"\n", **stream_in_state(self, state, "stdout"))
                self.assertFails(result, None, expected_error(state))

    def _tracer_making_writes_take_nothing(self, writes):
        """A command prefix under which the given write calls of the run
        (strace's numbering: 2 is the second, 2+ the second and all later)
        return 0."""
        if under_wine():
            # Measured: under strace's injection, Wine's WriteFile calls
            # write(2) again until it has taken everything.
            self.skipTest("under Wine: WriteFile writes again after a write(2) that took "
                          "no bytes, so no stream that takes nothing can be made from "
                          "outside the program")
        return [need_tool(self, "strace"), "-o", os.devnull, "-e", "trace=write",
                "-e", "inject=write:retval=0:when=%s" % writes]

    def test_write_that_makes_no_progress(self):
        """Guards against asking again, maybe for ever, a stream that took no
        bytes: it is full, and the run ends at once."""
        # LeakSanitizer cannot work in a traced process.
        env = dict(os.environ, ASAN_OPTIONS="detect_leaks=0")
        # write that takes nothing -> what reaches standard output
        for name, write, popen_args, left in [
                ("pipe, first block", "1", {}, b""),
                ("pipe, last bytes at the end", "3", {}, TYPICAL_OUTPUT[:256]),
                ("null device, first prompt", "1", {"stdout": subprocess.DEVNULL}, None)]:
            with self.subTest(name):
                tracer = self._tracer_making_writes_take_nothing(write)
                result = run(TYPICAL_INPUT + b"\n", prefix=tracer, env=env, **popen_args)
                self.assertFails(result, left, expected_error("stream that takes nothing"))

    def test_report_to_a_stream_that_takes_nothing(self):
        """Guards the report's own write: standard error that takes no bytes
        loses the report, and the run still ends with status 1."""
        env = dict(os.environ, ASAN_OPTIONS="detect_leaks=0")
        tracer = self._tracer_making_writes_take_nothing("2+")
        self.assertEqual(run(b"abc\n", prefix=tracer, env=env), (prompts(1), b"", 1))

    def test_file_size_limit(self):
        skip_under_wine(self, "file size limit")
        # The first 128-byte block already exceeds a limit of 0 bytes.
        def no_file_growth():
            resource.setrlimit(resource.RLIMIT_FSIZE, (0, resource.RLIM_INFINITY))
        with tempfile.TemporaryFile() as f:
            _, err, status = run(TYPICAL_INPUT + b"\n", stdout=f.fileno(), preexec_fn=no_file_growth)
            f.seek(0)
            self.assertFails((f.read(), err, status), b"", expected_error("file size limit"))

    def test_failure_reported_under_an_address_space_limit(self):
        # Guards the failure path against allocating: wherever the memory
        # left is enough for a normal run, it is enough for a report too.
        skip_if_sanitized(self, "address space limit")
        skip_under_wine(self, "address space limit")
        skip_under_emulator(self, "address space limit")
        tried = 0
        for limit_kib in range(1024, 8 * 1024 + 1, 64):
            def limit_address_space(limit=limit_kib * 1024):
                resource.setrlimit(resource.RLIMIT_AS, (limit, limit))
            _, _, status = run(TYPICAL_INPUT + b"\n", preexec_fn=limit_address_space)
            if status != 0:
                continue  # too little to run at all
            tried += 1
            for data, failure in [(b"abc\n", INVALID_INPUT), (b"1e400\n", OVERFLOW)]:
                with self.subTest(limit_kib=limit_kib, input=data):
                    self.assertFails(run(data, preexec_fn=limit_address_space), prompts(1),
                                     failure)
        self.assertGreater(tried, 0, "no limit up to 8 MiB let kat run")

    def test_closed_standard_output(self):
        state = "closed standard output"
        result = run(TYPICAL_INPUT + b"\n", **stream_in_state(self, state, "stdout"))
        self.assertFails(result, None, expected_error(state))

    # Runs without standard error: a report that cannot be written is lost,
    # and the exit status alone tells of the failure.
    # (name, input, descriptors closed, standard output or None, exit status)
    WITHOUT_STANDARD_ERROR = [
        ("normal run", TYPICAL_INPUT + b"\n", (2,), TYPICAL_OUTPUT, 0),
        ("invalid number", b"abc\n" + TYPICAL_INPUT, (2,), prompts(1), 1),
        ("input ends too early", numbers("1 2 3"), (2,), prompts(4), 1),
        ("overflow", numbers("1 2 1e400 4 5 6"), (2,), prompts(3), 1),
        ("point 1 is the station", numbers("5 5 5 5 1 1") + b"\n", (2,), prompts(6) + CRLF, 1),
        ("standard input closed too", b"", (0, 2), prompts(1), 1),
        ("standard output closed too", TYPICAL_INPUT + b"\n", (1, 2), None, 1),
        ("all three closed", b"", (0, 1, 2), None, 1),
    ]

    def test_closed_standard_error(self):
        skip_under_wine(self, "closed descriptor")
        for name, data, closed, stdout, status in self.WITHOUT_STANDARD_ERROR:
            with self.subTest(name):
                out, _, code = run(data, **with_closed(*closed))
                if stdout is not None:
                    self.assertEqual(out, stdout)
                self.assertEqual(code, status)

    def test_failed_reads(self):
        for state in ("closed standard input", "directory", "file opened write-only"):
            with self.subTest(state):
                result = run(**stream_in_state(self, state, "stdin"))
                self.assertFails(result, prompts(1), expected_error(state))

    def _waiting_after(self, count, **popen_args):
        """Starts kat, gives it the first count numbers and waits until it
        waits for more input."""
        proc = self.start(**popen_args)
        watch = Watcher(self, proc.pid)
        given = b"".join(TYPICAL_INPUT.splitlines(keepends=True)[:count])
        proc.stdin.write(given)
        watch.wait_for_input(len(given))
        return proc, watch

    def _at_closing_wait(self, **popen_args):
        """Starts kat, gives it the six numbers and waits until it waits for Enter."""
        proc, watch = self._waiting_after(6, **popen_args)
        self.assertEqual(read_exactly(proc.stdout.fileno(), 256), TYPICAL_OUTPUT[:256])
        return proc, watch

    # The exit status of a run ended by Ctrl+C. Wine ends the program with
    # status 0 (measured), not with Windows' STATUS_CONTROL_C_EXIT: under
    # Wine the status is not checked, only what the program wrote.
    CTRL_C_STATUS = {"linux": -signal.SIGINT, "windows": None}

    def _press_ctrl_c(self, proc, watch):
        """Sends SIGINT to the program (Wine makes it the console's Ctrl+C)
        and checks how the run ends."""
        os.kill(watch.pid, signal.SIGINT)
        status, expected = self.wait(proc), self.CTRL_C_STATUS[harness.PLATFORM]
        if expected is None:
            sys.stderr.write("[exit status %d not checked under Wine] " % status)
        else:
            self.assertEqual(status, expected)

    def test_last_write_fails_at_normal_end(self):
        proc, _ = self._at_closing_wait()
        proc.stdout.close()
        proc.stdin.write(b"\n")
        proc.stdin.close()
        status = self.wait(proc)
        self.assertFails((None, proc.stderr.read(), status), None,
                         expected_error("pipe whose reader has gone"))

    def test_ctrl_c_at_the_closing_wait(self):
        proc, watch = self._at_closing_wait(preexec_fn=default_signals)
        self._press_ctrl_c(proc, watch)
        self.assertEqual(proc.stdout.read(), b"")  # the last 12 bytes are lost
        self.assertEqual(proc.stderr.read(), b"")

    def test_ctrl_c_while_asking_for_a_coordinate(self):
        # numbers given -> the output that has left by then; what is
        # pending is lost
        for count, left in [(0, b""), (4, TYPICAL_OUTPUT[:128])]:
            with self.subTest(numbers_given=count):
                proc, watch = self._waiting_after(count, preexec_fn=default_signals)
                self._press_ctrl_c(proc, watch)
                self.assertEqual(proc.stdout.read(), left)
                self.assertEqual(proc.stderr.read(), b"")


if __name__ == "__main__":
    harness.run_tests(harness.configure(sys.argv)[1])

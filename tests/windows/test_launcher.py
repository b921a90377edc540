#!/usr/bin/env python3
"""kat.exe with standard handles that only a Windows program can give it: no
handle, an invalid handle, Windows pipes, the wrong end of a pipe, a pipe
that takes nothing.
launcher.exe (launcher.cpp beside this file) starts kat.exe with the handles
named on its command line, copies what kat.exe wrote to its own standard
output and standard error, and ends with kat.exe's exit code; these tests
compare the exact bytes and status.

Usage: test_launcher.py --launcher launcher.exe --kat kat.exe [--runner wine-run]
                        [unittest args]
with tests/e2e on the import path (PYTHONPATH; ctest sets it), for the
end-to-end tests' harness.py and cases.
"""

import argparse
import os
import subprocess
import sys
import unittest

import test_kat  # the dialogue's cases of an early end of input
from harness import (ACCESS_DENIED, BEYOND_EOF, DISK_FULL, INVALID_INPUT, TYPICAL_INPUT,
                     TYPICAL_OUTPUT, KatTest, io_error, prompts)

ENTER = b"\n"
# Seconds for one run; the launcher itself gives kat.exe a minute.
TIMEOUT = 90

LAUNCHER = KAT = None
RUNNER = []


def launch(handles, data=b""):
    """Runs kat.exe through the launcher with the handles "INPUT OUTPUT ERROR"
    (see launcher.cpp), data on the input pipe. Returns (stdout, stderr,
    exit status)."""
    command = [*RUNNER, LAUNCHER, *handles.split(), KAT]
    try:
        result = subprocess.run(command, input=data, capture_output=True, timeout=TIMEOUT,
                                check=False)
    except subprocess.TimeoutExpired:
        raise AssertionError("the launcher did not end within %d s" % TIMEOUT) from None
    return result.stdout, result.stderr, result.returncode


class Handles(KatTest):

    def assertRun(self, result, stdout, failure):
        """failure None: a successful run."""
        if failure is None:
            self.assertSucceeds(result, stdout)
        else:
            self.assertFails(result, stdout, failure, module=os.path.basename(KAT))

    # (name, handles given, data on the input pipe, standard output,
    #  failure or None). Wine gives a program started with an invalid handle
    # no handle at all: under Wine the invalid rows repeat the null ones.
    RUNS = [
        ("no input handle", "null pipe pipe", b"", prompts(1), io_error(104)),
        ("invalid input handle", "invalid pipe pipe", b"", prompts(1), io_error(104)),
        ("input from a pipe's writing end", "wrong-end pipe pipe", b"", prompts(1),
         ACCESS_DENIED),
        ("no output handle", "pipe null pipe", TYPICAL_INPUT + ENTER, b"", io_error(105)),
        ("invalid output handle", "pipe invalid pipe", TYPICAL_INPUT + ENTER, b"",
         io_error(105)),
        ("output to a pipe's reading end", "pipe wrong-end pipe", TYPICAL_INPUT + ENTER, b"",
         ACCESS_DENIED),
        # Windows' ERROR_NO_DATA: the pipe is being closed.
        ("output pipe without a reader", "pipe no-reader pipe", TYPICAL_INPUT + ENTER, b"",
         io_error(232)),
        # A write that succeeds and takes nothing would be tried for ever.
        ("output to a pipe that takes nothing", "pipe full pipe", TYPICAL_INPUT + ENTER, b"",
         DISK_FULL),
        ("input and output pipes", "pipe pipe pipe", TYPICAL_INPUT + ENTER, TYPICAL_OUTPUT,
         None),
        ("invalid number, report through a pipe", "pipe pipe pipe", b"abc\n", prompts(1),
         INVALID_INPUT),
    ]

    def test_handles(self):
        for name, handles, data, stdout, failure in self.RUNS:
            with self.subTest(name):
                self.assertRun(launch(handles, data), stdout, failure)

    def test_end_of_an_input_pipe(self):
        """The end of a Windows pipe ends the input as the end of a file does."""
        for name, data, shown in test_kat.EndOfInput.ENDS_TOO_EARLY:
            with self.subTest(name):
                self.assertRun(launch("pipe pipe pipe", data), prompts(shown),
                               BEYOND_EOF)
        for name, data in test_kat.EndOfInput.ENDS_IN_TIME:
            with self.subTest(name):
                self.assertRun(launch("pipe pipe pipe", data), TYPICAL_OUTPUT, None)

    # A report that cannot be written is lost; the exit status alone tells of
    # the failure. (name, handles given, data, standard output, exit status)
    WITHOUT_STANDARD_ERROR = [
        ("normal run, no error handle", "pipe pipe null", TYPICAL_INPUT + ENTER, TYPICAL_OUTPUT,
         0),
        ("invalid number, no error handle", "pipe pipe null", b"abc\n", prompts(1), 1),
        ("invalid number, error to a pipe's reading end", "pipe pipe wrong-end", b"abc\n",
         prompts(1), 1),
        ("invalid number, error pipe without a reader", "pipe pipe no-reader", b"abc\n",
         prompts(1), 1),
        ("invalid number, error to a pipe that takes nothing", "pipe pipe full", b"abc\n",
         prompts(1), 1),
        ("no input handle either", "null pipe null", b"", prompts(1), 1),
        ("no output handle either", "pipe null null", TYPICAL_INPUT + ENTER, b"", 1),
    ]

    def test_without_standard_error(self):
        for name, handles, data, stdout, status in self.WITHOUT_STANDARD_ERROR:
            with self.subTest(name):
                self.assertEqual(launch(handles, data), (stdout, b"", status))


def main():
    global LAUNCHER, KAT, RUNNER
    parser = argparse.ArgumentParser(add_help=False)
    parser.add_argument("--launcher", required=True)
    parser.add_argument("--kat", required=True)
    parser.add_argument("--runner")
    options, rest = parser.parse_known_args()
    LAUNCHER, KAT = os.path.abspath(options.launcher), os.path.abspath(options.kat)
    RUNNER = [options.runner] if options.runner else []
    unittest.main(argv=[sys.argv[0], *rest], verbosity=2)


if __name__ == "__main__":
    main()

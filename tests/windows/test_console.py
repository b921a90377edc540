#!/usr/bin/env python3
"""The console services of the Windows platform as a program started from
Explorer meets them: hold_own_console_window() and path_for_messages(); and
kat.exe itself with a job file dropped on it.

console_program.exe (console_program.cpp beside this file) runs one of them;
console_launcher.exe (console_launcher.cpp) starts it in a console of its
own, as Explorer starts a console program, and tells whether it waited,
what its console shows and its exit code, having pressed Enter if it
waited. Under Wine the console is Wine's own, which the build's Wine prefix
runs with the graphics driver that shows nothing (build-windows/wine-session).
Run through pipes, as ctest runs every program, the program has no console
at all. kat.exe is the one of the build, beside console_program.exe or in
the folder above it, unless --kat names it.

Usage: test_console.py --launcher console_launcher.exe
                       --program console_program.exe [--kat kat.exe]
                       [--runner wine-run] [unittest args]
"""

import argparse
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import unittest

# Seconds for one run; the launcher gives the program a minute to start and
# half a minute to end after Enter.
TIMEOUT = 120

LAUNCHER = PROGRAM = KAT = None
RUNNER = []

PROMPT = "Press Enter to close this window."
# "Pomiary\Łódź\punkty.txt", the path console_program writes.
PATH = "Pomiary\\\u0141\u00f3d\u017a\\punkty.txt"


def launch(*arguments):
    """Runs the program in a console of its own through the launcher;
    returns the launcher's lines, decoded."""
    command = [*RUNNER, LAUNCHER, *arguments]
    try:
        result = subprocess.run(command, stdin=subprocess.DEVNULL, capture_output=True,
                                timeout=TIMEOUT, check=False)
    except subprocess.TimeoutExpired:
        raise AssertionError("the launcher did not end within %d s" % TIMEOUT) from None
    if result.returncode != 0 or result.stderr:
        raise AssertionError("the launcher failed (status %d): %r"
                             % (result.returncode, result.stderr))
    return result.stdout.decode("utf-8").splitlines()


def run_piped(*arguments, program=None):
    """Runs the program (by default console_program) through pipes, its
    standard input left open: a program that read it would wait for ever.
    Returns (stdout, stderr, exit status)."""
    process = subprocess.Popen([*RUNNER, program or PROGRAM, *arguments], stdin=subprocess.PIPE,
                               stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                               start_new_session=True)
    try:
        # Not communicate(), which would close standard input. The program
        # writes too little to fill a pipe.
        process.wait(timeout=TIMEOUT)
    except subprocess.TimeoutExpired:
        os.killpg(process.pid, signal.SIGKILL)
        process.wait()
        raise AssertionError("the program did not end within %d s" % TIMEOUT) from None
    finally:
        process.stdin.close()
    out, err = process.stdout.read(), process.stderr.read()
    process.stdout.close()
    process.stderr.close()
    return out, err, process.returncode


class HoldWindow(unittest.TestCase):
    maxDiff = None

    def test_own_console_waits_for_enter(self):
        """Alone on its console, with its lines shown there: the question on
        the first line, the cursor on the next, and the end after Enter."""
        self.assertEqual(launch(PROGRAM, "hold"),
                         ["waited", "screen: " + PROMPT, "cursor: 1 0", "exit: 0"])

    def test_enter_from_the_console_when_input_is_elsewhere(self):
        """Standard input the null device: the Enter still comes from the
        console (CONIN$), and the null device is not read."""
        self.assertEqual(launch(PROGRAM, "hold-input-nul"),
                         ["waited", "screen: " + PROMPT, "cursor: 1 0", "exit: 0"])

    def test_no_wait_when_the_window_shows_no_line(self):
        """Standard output and error both elsewhere: the window shows nothing
        of the program's, and it ends."""
        self.assertEqual(launch(PROGRAM, "hold-output-nul"), ["ended by itself", "exit: 0"])

    def test_no_wait_on_a_shared_console(self):
        """Another process on the console, as a command prompt is: nothing
        written, no wait."""
        self.assertEqual(launch("--attach-first", PROGRAM, "hold"),
                         ["ended by itself", "cursor: 0 0", "exit: 0"])

    def test_no_wait_without_a_console(self):
        """Pipes, as ctest runs it: no console, nothing written, no read."""
        self.assertEqual(run_piped("hold"), (b"", b"", 0))


class PathForMessages(unittest.TestCase):
    maxDiff = None

    def test_in_the_consoles_code_page(self):
        """The console shows the path's letters in its output code page:
        right in the Central European ones (852, 1250) and UTF-8, '?' for
        the letters the US one (437) lacks. UTF-8 bytes written unconverted
        would show as other letters in any but UTF-8."""
        for code_page, shown in [("852", PATH), ("1250", PATH), ("65001", PATH),
                                 ("437", "Pomiary\\?\u00f3d?\\punkty.txt")]:
            with self.subTest(code_page=code_page):
                self.assertEqual(launch("--attach-first", PROGRAM, "path", code_page),
                                 ["ended by itself", "screen: " + shown, "cursor: 1 0",
                                  "exit: 0"])

    def test_bytes_unchanged_to_a_pipe(self):
        self.assertEqual(run_piped("path", "852"),
                         (b"", PATH.encode("utf-8") + b"\r\n", 0))


class DroppedJobFile(unittest.TestCase):
    """kat.exe started as Explorer starts it for a file dropped on it: the
    file's full path its one argument, in a console of its own. Two records
    with answers and one that fails."""
    maxDiff = None

    ANSWERS = ["50.0000", "170.4833", "ERROR: Expected 6 numbers, found 3"]

    def setUp(self):
        folder = tempfile.mkdtemp(prefix="kat-")
        self.addCleanup(shutil.rmtree, folder, ignore_errors=True)
        path = os.path.join(folder, "job.txt")
        with open(path, "wb") as f:
            f.write(b"100 100 110 110 110 100\r\n0 0 -10 5 10 0\r\n1 2 3\r\n")
        # Explorer gives a Windows path; Wine's drive Z: is the root.
        self.job = "Z:" + path.replace("/", "\\") if RUNNER else path
        self.message = "kat: %s:3: Expected 6 numbers, found 3" % self.job

    def test_own_console_shows_the_answers_and_waits_for_enter(self):
        """The answers and the message on the screen, the question after
        them, the cursor on the next line; the exit status, after Enter,
        that of a record that failed."""
        # A line of the screen's 80 columns or more would run on to the next.
        self.assertLess(len(self.message), 80, "the job's folder has too long a path")
        lines = [*self.ANSWERS, self.message, PROMPT]
        self.assertEqual(launch("--plain", KAT, self.job),
                         ["waited", *("screen: " + line for line in lines),
                          "cursor: %d 0" % len(lines), "exit: 1"])

    def test_no_wait_without_a_console(self):
        """Pipes, as ctest runs it, standard input left open: the same
        lines and status, no question, no wait."""
        self.assertEqual(run_piped(self.job, program=KAT),
                         ("".join(line + "\r\n" for line in self.ANSWERS).encode(),
                          (self.message + "\r\n").encode(), 1))


def find_kat(program):
    """The build's kat.exe: beside the program or in the folder above."""
    folder = os.path.dirname(program)
    for candidate in (os.path.join(folder, "kat.exe"),
                      os.path.join(os.path.dirname(folder), "kat.exe")):
        if os.path.isfile(candidate):
            return candidate
    sys.exit("test_console.py: no kat.exe beside %s or above it; name it with --kat" % program)


def main():
    global LAUNCHER, PROGRAM, KAT, RUNNER
    parser = argparse.ArgumentParser(add_help=False)
    parser.add_argument("--launcher", required=True)
    parser.add_argument("--program", required=True)
    parser.add_argument("--kat")
    parser.add_argument("--runner")
    options, rest = parser.parse_known_args()
    LAUNCHER, PROGRAM = os.path.abspath(options.launcher), os.path.abspath(options.program)
    KAT = os.path.abspath(options.kat) if options.kat else find_kat(PROGRAM)
    RUNNER = [os.path.abspath(options.runner)] if options.runner else []
    unittest.main(argv=[sys.argv[0], *rest], verbosity=2)


if __name__ == "__main__":
    main()

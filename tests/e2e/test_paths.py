#!/usr/bin/env python3
"""End-to-end tests of the files kat opens by name, the coordinate list of
`kat --list --points FILE`: a path longer than Windows' usual limit of 259
characters, relative, absolute and, on Windows, already in the \\\\?\\ form;
and a path through a folder that does not exist, which is "File not found"
as a missing file is, on every platform.

Usage:
    python3 tests/e2e/test_paths.py --kat build/kat
    python3 tests/e2e/test_paths.py --kat build-windows/kat.exe --runner build-windows/wine-run
The options and the running of the program are harness.py's (see
test_kat.py).

Under Wine a long path opens without the \\\\?\\ form too (Wine keeps no
such limit), so there these runs show that the form kat.exe makes of a long
path opens the file; the form itself is tested in unit_tests
(tests/windows/platform_cases_test.cpp).
"""

import os
import shutil
import sys
import tempfile

import harness
from harness import KatTest, run, under_wine

POINTS = b"# name X Y\nS1 100 100\nP1 110 110\nP2 110 100\n"
JOB = b"S1 P1 P2\n"
ANSWER = b"S1 P1 P2 50.0000"
# Windows' usual limit on a full path, in characters.
USUAL_LIMIT = 259


def eol():
    return b"\r\n" if under_wine() else b"\n"


def windows_path(path):
    """The absolute Linux path as Wine names it on its drive Z:."""
    return "Z:" + path.replace("/", "\\")


class PathTest(KatTest):

    def setUp(self):
        self.folder = tempfile.mkdtemp(prefix="kat-paths-")
        self.addCleanup(shutil.rmtree, self.folder)

    def run_points(self, path):
        return run(JOB, arguments=["--list", "--points", path], cwd=self.folder)

    def assertAnswered(self, path):
        self.assertEqual(self.run_points(path), (ANSWER + eol(), b"", 0))

    def assertNotFound(self, path):
        self.assertEqual(self.run_points(path),
                         (b"", b"kat: " + path.encode() + b": File not found" + eol(), 1))


class LongPath(PathTest):
    """A coordinate list seven folders deep, its path relative to the test's
    folder over 300 characters."""

    def setUp(self):
        super().setUp()
        self.relative = os.path.join(*["pomiary_z_roku_2024_folder_%d_" % i + "x" * 20
                                       for i in range(7)], "punkty.txt")
        self.assertGreater(len(self.relative), USUAL_LIMIT + 40)
        self.absolute = os.path.join(self.folder, self.relative)
        os.makedirs(os.path.dirname(self.absolute))
        with open(self.absolute, "wb") as f:
            f.write(POINTS)

    def test_relative(self):
        self.assertAnswered(self.relative)

    def test_absolute(self):
        self.assertAnswered(self.absolute)

    def test_with_backslashes_and_dots(self):
        if not under_wine():
            self.skipTest("a backslash is a file name's own on Linux")
        parts = self.relative.split(os.sep)
        self.assertAnswered("." + "\\" + parts[0] + "\\..\\" + "\\".join(parts))

    def test_in_the_literal_form(self):
        """A path already in the \\\\?\\ form is opened as it is."""
        if not under_wine():
            self.skipTest("the \\\\?\\ form is Windows'")
        self.assertAnswered("\\\\?\\" + windows_path(self.absolute))

    def test_missing_file_in_a_long_path(self):
        self.assertNotFound(os.path.join(os.path.dirname(self.relative), "brak.txt"))

    def test_missing_folder_in_a_long_path(self):
        self.assertNotFound(os.path.join(os.path.dirname(self.relative), "brak", "punkty.txt"))


class MissingFolder(PathTest):
    """A folder on the path that does not exist: the file is not found, as
    on Linux (ENOENT), where Windows' own error is "path not found"."""

    def test_missing_folder(self):
        for path in ["brak/punkty.txt", "brak/dalej/punkty.txt",
                     os.path.join(self.folder, "brak", "punkty.txt")]:
            with self.subTest(path=path):
                self.assertNotFound(path)

    def test_missing_folder_windows_spelling(self):
        if not under_wine():
            self.skipTest("a backslash is a file name's own on Linux")
        for path in ["brak\\punkty.txt", windows_path(os.path.join(self.folder, "brak", "x.txt")),
                     "\\\\?\\" + windows_path(os.path.join(self.folder, "brak", "x.txt"))]:
            with self.subTest(path=path):
                self.assertNotFound(path)

    def test_file_where_a_folder_should_be(self):
        """A file in the place of a folder of the path: no such folder
        (Linux's own error is ENOTDIR, "I/O error 20")."""
        with open(os.path.join(self.folder, "dane.txt"), "wb") as file:
            file.write(b"S1 100 100\n")
        self.assertNotFound(os.path.join("dane.txt", "punkty.txt"))

    def test_missing_file_in_a_folder_that_exists(self):
        os.mkdir(os.path.join(self.folder, "dane"))
        self.assertNotFound(os.path.join("dane", "brak.txt"))


if __name__ == "__main__":
    harness.run_tests(harness.configure(sys.argv)[1])

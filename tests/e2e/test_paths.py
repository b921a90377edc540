#!/usr/bin/env python3
"""End-to-end tests of the files kat opens by name, the coordinate list of
`kat --list --points FILE`: a path through a folder that does not exist is
"File not found", as a missing file is, on every platform.

Usage:
    python3 tests/e2e/test_paths.py --kat build/kat
    python3 tests/e2e/test_paths.py --kat build-windows/kat.exe --runner build-windows/wine-run
The options and the running of the program are harness.py's (see
test_kat.py).
"""

import os
import shutil
import sys
import tempfile

import harness
from harness import KatTest, run, under_wine

JOB = b"S1 P1 P2\n"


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

    def assertNotFound(self, path):
        self.assertEqual(self.run_points(path),
                         (b"", b"kat: " + path.encode() + b": File not found" + eol(), 1))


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

    def test_missing_file_in_a_folder_that_exists(self):
        os.mkdir(os.path.join(self.folder, "dane"))
        self.assertNotFound(os.path.join("dane", "brak.txt"))


if __name__ == "__main__":
    harness.run_tests(harness.configure(sys.argv)[1])

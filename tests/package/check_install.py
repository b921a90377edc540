#!/usr/bin/env python3
"""`cmake --install` of a build into a temporary prefix: the program, the
manual page, the licence and the changelog land where GNUInstallDirs puts
them, with their modes, and the installed program runs a whole dialogue.

Usage: check_install.py CMAKE BUILD_DIR SOURCE_DIR VERSION [--runner COMMAND]
(a cross build's runner, which starts its program: qemu)
"""

import gzip
import os
import stat
import subprocess
import sys
import tempfile

from typical_run import typical_run_problems

# Installed path, relative to the prefix -> its mode
INSTALLED = {
    "bin/kat": 0o755,
    "share/man/man1/kat.1": 0o644,
    "share/doc/kat/copyright": 0o644,
    "share/doc/kat/changelog.gz": 0o644,
}


def installed_files(prefix):
    found = set()
    for folder, _, names in os.walk(prefix):
        for name in names:
            found.add(os.path.relpath(os.path.join(folder, name), prefix))
    return found


def main():
    cmake, build, source, version = sys.argv[1:5]
    # A cross build's kat runs through the emulator of its processor.
    runner = sys.argv[6:] if sys.argv[5:6] == ["--runner"] else []
    problems = []
    with tempfile.TemporaryDirectory() as prefix:
        subprocess.run([cmake, "--install", build, "--prefix", prefix], check=True,
                       stdout=subprocess.DEVNULL)
        found = installed_files(prefix)
        if found != set(INSTALLED):
            problems.append("installed %s, expected %s" % (sorted(found), sorted(INSTALLED)))
        for path, mode in INSTALLED.items():
            full = os.path.join(prefix, path)
            if os.path.exists(full) and stat.S_IMODE(os.stat(full).st_mode) != mode:
                problems.append("%s has mode %o, expected %o"
                                % (path, stat.S_IMODE(os.stat(full).st_mode), mode))
        if not problems:
            with open(os.path.join(prefix, "share/man/man1/kat.1"), "rb") as page:
                header = page.readline()
            if b'"kat %s"' % version.encode() not in header:
                problems.append("manual page header %r does not name kat %s" % (header, version))
            with open(os.path.join(prefix, "share/doc/kat/copyright"), "rb") as installed, \
                    open(os.path.join(source, "LICENSE"), "rb") as licence:
                if installed.read() != licence.read():
                    problems.append("share/doc/kat/copyright is not the LICENSE")
            with gzip.open(os.path.join(prefix, "share/doc/kat/changelog.gz"), "rb") as log:
                first = log.readline()
            if not first.startswith(b"kat (%s) " % version.encode()):
                problems.append("the changelog starts %r, not with kat (%s)" % (first, version))
            problems += typical_run_problems([*runner, os.path.join(prefix, "bin/kat")])
    for problem in problems:
        print("FAIL:", problem)
    if problems:
        return 1
    print("cmake --install: %d files in place, the installed kat runs a whole dialogue"
          % len(INSTALLED))
    return 0


if __name__ == "__main__":
    sys.exit(main())

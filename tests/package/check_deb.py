#!/usr/bin/env python3
"""The Debian package made by `cpack` in a build folder: its control fields,
its file list, the files themselves, lintian (no errors), and then, as root,
that it installs, that `kat` from PATH runs a whole dialogue and the manual
page is found, and that it removes cleanly. Exits non-zero on any failure.

Usage: check_deb.py BUILD_DIR [--architecture ARCH --runner COMMAND]
(after `cpack` in BUILD_DIR)

A package for another processor (--architecture, Debian's name of it, such
as arm64) cannot be installed here: its program is checked to be built for
that processor and to run a whole dialogue through the runner that starts
its programs (qemu), taken from the package.
"""

import gzip
import math
import os
import re
import shutil
import subprocess
import sys
import tempfile

from typical_run import typical_run_problems

# Path in the package -> (mode, kind); every one owned by root/root.
DIRECTORY = ("drwxr-xr-x", "directory")
DATA = ("-rw-r--r--", "file")
EXPECTED_FILES = {
    "./": DIRECTORY,
    "./usr/": DIRECTORY,
    "./usr/bin/": DIRECTORY,
    "./usr/bin/kat": ("-rwxr-xr-x", "file"),
    "./usr/share/": DIRECTORY,
    "./usr/share/doc/": DIRECTORY,
    "./usr/share/doc/kat/": DIRECTORY,
    "./usr/share/doc/kat/changelog.gz": DATA,
    "./usr/share/doc/kat/copyright": DATA,
    "./usr/share/man/": DIRECTORY,
    "./usr/share/man/man1/": DIRECTORY,
    "./usr/share/man/man1/kat.1.gz": DATA,
}

# What readelf calls each Debian architecture's processor.
MACHINES = {"amd64": "Advanced Micro Devices X86-64", "arm64": "AArch64"}

# A gzip header: magic, method, flags, modification time (4 bytes), ...
GZIP_FLAG_NAME = 0x08


class Checks:
    def __init__(self):
        self.failures = 0

    def check(self, condition, what):
        print("%s: %s" % ("ok" if condition else "FAIL", what))
        if not condition:
            self.failures += 1
        return condition


def run(*command, **options):
    return subprocess.run(command, check=True, capture_output=True, **options).stdout.decode()


def cache_value(build, name):
    with open(os.path.join(build, "CMakeCache.txt"), encoding="utf-8") as cache:
        for line in cache:
            key, _, value = line.rstrip("\n").partition("=")
            if key.split(":")[0] == name:
                return value
    raise SystemExit("%s is not in the CMake cache of %s" % (name, build))


def control_fields(deb):
    fields, name = {}, None
    for line in run("dpkg-deb", "--field", deb).splitlines():
        if line.startswith(" ") and name:
            fields[name] += "\n" + line
        else:
            name, _, value = line.partition(":")
            fields[name] = value.strip()
    return fields


def listing(deb):
    """{path: (mode, owner, size)} from dpkg-deb --contents."""
    entries = {}
    for line in run("dpkg-deb", "--contents", deb).splitlines():
        mode, owner, size, _, _, path = line.split(None, 5)
        entries[path] = (mode, owner, int(size))
    return entries


def dpkg_installed_size(entries):
    """What dpkg-gencontrol writes: each file in KiB rounded up, 1 for others."""
    return sum(math.ceil(size / 1024) if mode.startswith("-") else 1
               for mode, _, size in entries.values())


def is_static(program):
    return "INTERP" not in run("readelf", "--program-headers", "--wide", program)


def section_names(program):
    return set(re.findall(r"^\s*\[\s*\d+\]\s+(\S+)", run("readelf", "--section-headers",
                                                           "--wide", program), re.M))


def check_gzip_header(checks, path, name):
    with open(path, "rb") as packed:
        header = packed.read(8)
    checks.check(header[:2] == b"\x1f\x8b" and not header[3] & GZIP_FLAG_NAME
                 and header[4:8] == b"\0\0\0\0",
                 "%s is gzip without a name or time in its header" % name)


def check_package(checks, deb, version, architecture, runner=None):
    fields = control_fields(deb)
    for name, value in [("Package", "kat"), ("Version", version),
                        ("Architecture", architecture), ("Section", "science"),
                        ("Priority", "optional")]:
        checks.check(fields.get(name) == value, "%s: %s (is %r)" % (name, value, fields.get(name)))
    maintainer = fields.get("Maintainer", "")
    checks.check(re.fullmatch(r"kat developers <[^@\s>]+@[^@\s>]+>", maintainer) is not None,
                 "Maintainer names the project: %r" % maintainer)
    description = fields.get("Description", "").split("\n")
    checks.check(len(description) > 1 and "angle" in description[0]
                 and "surveying" in " ".join(description[1:]),
                 "Description: a synopsis and a text of what kat does")

    entries = listing(deb)
    checks.check(set(entries) == set(EXPECTED_FILES),
                 "file list %s" % sorted(set(entries) ^ set(EXPECTED_FILES) or ["as expected"]))
    for path, (mode, kind) in EXPECTED_FILES.items():
        if path in entries:
            checks.check(entries[path][:2] == (mode, "root/root"),
                         "%s is a %s %s root/root (is %s %s)"
                         % (path, kind, mode, *entries[path][:2]))
    installed_size = dpkg_installed_size(entries)
    checks.check(fields.get("Installed-Size") == str(installed_size),
                 "Installed-Size: %d, as dpkg reckons it (is %s)"
                 % (installed_size, fields.get("Installed-Size")))

    # The files themselves; a missing one has failed the file list above.
    with tempfile.TemporaryDirectory() as tree:
        run("dpkg-deb", "--extract", deb, tree)
        program = os.path.join(tree, "usr/bin/kat")
        if os.path.isfile(program):
            sections = section_names(program)
            checks.check(not {".symtab", ".comment"} & sections
                         and not any(name.startswith(".debug") for name in sections),
                         "the program is stripped (no symbols, debug information or .comment)")
            machine = re.search(r"^\s*Machine:\s*(.*?)\s*$",
                                run("readelf", "--file-header", program), re.M)
            checks.check(machine is not None and machine.group(1) == MACHINES.get(architecture),
                         "the program is built for %s (%s)"
                         % (architecture, machine.group(1) if machine else "no machine"))
            if runner:
                problems = typical_run_problems(runner + [program])
                for problem in problems:
                    print("  ", problem)
                checks.check(not problems,
                             "the packaged kat runs a whole dialogue under %s, exact bytes"
                             % " ".join(runner))
            if is_static(program):
                checks.check("Depends" not in fields, "a static kat depends on nothing")
            else:
                checks.check(re.search(r"\blibc6\b", fields.get("Depends", "")) is not None,
                             "a dynamic kat depends on libc6 (Depends: %r)"
                             % fields.get("Depends"))
        page = os.path.join(tree, "usr/share/man/man1/kat.1.gz")
        if os.path.isfile(page):
            check_gzip_header(checks, page, "the manual page")
            with gzip.open(page, "rb") as text:
                header = text.readline()
            checks.check(b'"kat %s"' % version.encode() in header,
                         "the manual page's header names kat %s" % version)
        changelog = os.path.join(tree, "usr/share/doc/kat/changelog.gz")
        if os.path.isfile(changelog):
            check_gzip_header(checks, changelog, "the changelog")
            with gzip.open(changelog, "rb") as text:
                checks.check(text.readline().startswith(b"kat (%s) " % version.encode()),
                             "the changelog starts with kat (%s)" % version)
        copyright_path = os.path.join(tree, "usr/share/doc/kat/copyright")
        if os.path.isfile(copyright_path):
            with open(copyright_path, "rb") as text:
                copyright_text = text.read()
            checks.check(b"MIT License" in copyright_text
                         and b"the kat developers" in copyright_text,
                         "copyright holds the MIT licence of the kat developers")


def check_lintian(checks, deb):
    result = subprocess.run(["lintian", deb], capture_output=True, check=False)
    output = result.stdout.decode()
    print(output, end="")
    errors = [line for line in output.splitlines() if line.startswith("E:")]
    checks.check(not errors and result.returncode == 0,
                 "lintian: no errors (%d, exit status %d)" % (len(errors), result.returncode))


def check_installed(checks, deb):
    if subprocess.run(["dpkg", "--status", "kat"], capture_output=True).returncode == 0:
        raise SystemExit("kat is installed already; remove it (dpkg -r kat) before this check")
    run("dpkg", "--install", deb)
    try:
        checks.check(shutil.which("kat") == "/usr/bin/kat", "kat on PATH is /usr/bin/kat")
        problems = typical_run_problems(["kat"])
        for problem in problems:
            print("  ", problem)
        checks.check(not problems, "kat from PATH runs a whole dialogue, exact bytes")
        found = subprocess.run(["man", "-w", "kat"], capture_output=True, check=False)
        checks.check(found.stdout.decode().strip() == "/usr/share/man/man1/kat.1.gz",
                     "man -w kat finds /usr/share/man/man1/kat.1.gz (%r)"
                     % found.stdout.decode().strip())
    finally:
        run("dpkg", "--remove", "kat")
    checks.check(not os.path.exists("/usr/bin/kat")
                 and not os.path.exists("/usr/share/man/man1/kat.1.gz")
                 and not os.path.exists("/usr/share/doc/kat"),
                 "dpkg -r kat removes the program, its manual page and its documentation")


def main():
    arguments = sys.argv[1:]
    if len(arguments) == 5 and arguments[1] == "--architecture" and arguments[3] == "--runner":
        architecture, runner = arguments[2], [shutil.which(arguments[4]) or arguments[4]]
    elif len(arguments) == 1:
        architecture, runner = run("dpkg", "--print-architecture").strip(), None
    else:
        raise SystemExit(__doc__)
    build = arguments[0]
    version = cache_value(build, "CMAKE_PROJECT_VERSION")
    deb = os.path.join(build, "kat_%s_%s.deb" % (version, architecture))
    checks = Checks()
    if checks.check(os.path.isfile(deb), "%s exists" % deb):
        print("%s: %d bytes" % (os.path.basename(deb), os.path.getsize(deb)))
        check_package(checks, deb, version, architecture, runner)
        check_lintian(checks, deb)
        if runner:
            print("a package for %s is not installed here" % architecture)
        elif os.geteuid() == 0:
            check_installed(checks, deb)
        else:
            checks.check(False, "installing the package needs root")
    print("%d failed" % checks.failures if checks.failures else "the package is as it should be")
    return 1 if checks.failures else 0


if __name__ == "__main__":
    sys.exit(main())

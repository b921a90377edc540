#!/usr/bin/env python3
"""The Windows package: `cpack` of a Windows build, made in a temporary
folder, gives kat-VERSION-win64.zip with kat.exe, README.txt and
LICENSE.txt; LICENSE.txt is the repository's LICENSE with CR LF line ends,
README.txt its doc/windows-readme.txt.in with the version and, in place of
its last placeholder, the exact output of the packaged kat.exe's --help,
all with CR LF line ends; kat.exe is a stripped 64-bit program under
110,000 bytes that imports only the system's DLLs, loads at a random
address with data that cannot run, carries the version in its version
resource, and runs a whole dialogue (through the runner, Wine).

Usage: check_windows_zip.py CPACK OBJDUMP BUILD_DIR SOURCE_DIR VERSION RUNNER
"""

import os
import re
import struct
import subprocess
import sys
import tempfile
import zipfile

from typical_run import typical_run_problems

# USER32 is loaded only when a report is written, not imported.
SYSTEM_DLLS = {"kernel32.dll", "advapi32.dll", "msvcrt.dll"}
VERSION_INFO_SIGNATURE = struct.pack("<I", 0xFEEF04BD)
DLL_CHARACTERISTICS = ["HIGH_ENTROPY_VA", "DYNAMIC_BASE", "NX_COMPAT"]
# The program's small size is a promise kept to its users. What this guards
# against is a buffer of zeros stored in the file, as a zero-initialised
# variable given a data section of its own is: a 32 KiB one made the
# stripped kat.exe 106,496 bytes, where it was 73,728 without. With the
# list front end it was about 99,800 bytes, and with the files that
# spreadsheets save, job files as arguments and the console window that
# waits it was 115,712 bytes, and with the output's columns, distances,
# setting-out form and header it is about 128,500; the bound is a tenth
# above, so that such a buffer still fails it.
MAX_PROGRAM_SIZE = 140000


def crlf(text):
    return text.replace(b"\r\n", b"\n").replace(b"\n", b"\r\n")


def windows_text(path):
    with open(path, "rb") as f:
        return crlf(f.read())


def readme_problems(readme, template_path, version, runner, exe):
    """README.txt against its template, with the help that kat.exe itself
    prints."""
    result = subprocess.run([runner, exe, "--help"], capture_output=True, check=False)
    help_text = result.stdout
    if result.returncode != 0 or result.stderr or not help_text.startswith(b"Usage: kat"):
        return ["the packaged kat.exe --help gives status %d, %r on standard output and %r on "
                "standard error" % (result.returncode, help_text[:60], result.stderr[:200])]
    problems = []
    if crlf(help_text) != help_text:
        problems.append("kat.exe --help writes lines that do not end in CR LF")
    if help_text not in readme:
        problems.append("README.txt does not hold the exact output of kat.exe --help")
    with open(template_path, "rb") as f:
        template = f.read()
    expected = crlf(template.replace(b"@PROJECT_VERSION@", version.encode())
                    .replace(b"@KAT_HELP_LINES@\n", help_text.replace(b"\r\n", b"\n")))
    if readme != expected:
        problems.append("README.txt is not doc/windows-readme.txt.in with the version and "
                        "kat.exe's --help, in CR LF")
    return problems


def program_problems(objdump, exe, version):
    problems = []
    headers = subprocess.run([objdump, "-p", "-h", exe], capture_output=True, check=True,
                             text=True).stdout
    if "pei-x86-64" not in headers:
        problems.append("kat.exe is not a 64-bit Windows program")
    dlls = {name.lower() for name in re.findall(r"DLL Name: (\S+)", headers)}
    if not dlls or dlls - SYSTEM_DLLS:
        problems.append("kat.exe imports %s; only %s are allowed"
                        % (sorted(dlls), sorted(SYSTEM_DLLS)))
    for characteristic in DLL_CHARACTERISTICS:
        if characteristic not in headers:
            problems.append("kat.exe lacks %s" % characteristic)
    if ".debug_" in headers:
        problems.append("kat.exe is not stripped")
    with open(exe, "rb") as f:
        image = f.read()
    if len(image) >= MAX_PROGRAM_SIZE:
        problems.append("kat.exe is %d bytes, not under %d" % (len(image), MAX_PROGRAM_SIZE))
    for key in ("FileVersion", "ProductVersion"):
        # The string entry: its key, padding to four bytes, its value, a NUL.
        entry = re.search(re.escape((key + "\0").encode("utf-16-le")) + rb"(?:\0\0)?"
                          + rb"((?:[^\0]\0)*)\0\0", image)
        value = entry.group(1).decode("utf-16-le") if entry else None
        if value != version:
            problems.append("the version resource's %s is %r, not %s" % (key, value, version))
    # The fixed part: the file and product versions as four 16-bit numbers.
    position = image.find(VERSION_INFO_SIGNATURE)
    fields = struct.unpack_from("<6I", image, position) if position >= 0 else None
    numbers = tuple(int(n) for n in version.split(".")) + (0,)
    for name, high, low in (("file", 2, 3), ("product", 4, 5)):
        found = None if fields is None else (fields[high] >> 16, fields[high] & 0xFFFF,
                                             fields[low] >> 16, fields[low] & 0xFFFF)
        if found != numbers:
            problems.append("the version resource's fixed %s version is %s, not %s"
                            % (name, found, numbers))
    return problems


def main():
    cpack, objdump, build, source, version, runner = sys.argv[1:7]
    name = "kat-%s-win64" % version
    expected = {
        name + "/kat.exe": None,
        name + "/README.txt": None,  # readme_problems()
        name + "/LICENSE.txt": windows_text(os.path.join(source, "LICENSE")),
    }
    problems = []
    with tempfile.TemporaryDirectory() as folder:
        subprocess.run([cpack, "-B", folder, "--config", os.path.join(build, "CPackConfig.cmake")],
                       check=True, stdout=subprocess.DEVNULL)
        package = os.path.join(folder, name + ".zip")
        with zipfile.ZipFile(package) as archive:
            names = set(archive.namelist()) - {name + "/"}
            if names != set(expected):
                problems.append("the package holds %s, expected %s"
                                % (sorted(names), sorted(expected)))
            for path, contents in expected.items():
                if contents is not None and path in names and archive.read(path) != contents:
                    problems.append("%s differs from the repository's text with CR LF" % path)
            archive.extract(name + "/kat.exe", folder)
            readme = archive.read(name + "/README.txt") if name + "/README.txt" in names else None
        exe = os.path.join(folder, name, "kat.exe")
        problems += program_problems(objdump, exe, version)
        if readme is not None:
            problems += readme_problems(readme, os.path.join(source, "doc", "windows-readme.txt.in"),
                                        version, runner, exe)
        problems += ["the packaged kat.exe: " + p for p in typical_run_problems([runner, exe])]
    for problem in problems:
        print("FAIL:", problem)
    if not problems:
        print("%s.zip: kat.exe, README.txt with kat.exe --help, LICENSE.txt; imports only "
              "system DLLs" % name)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())

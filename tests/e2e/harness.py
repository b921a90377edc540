"""The running of kat for the end-to-end tests (test_kat.py, test_list.py)
and the other tests that run the built program (tests/windows,
tests/package): the program under test and the command that starts it,
runs through pipes, files and pseudo-terminals, the following of a running
program through /proc, what the program writes, and the failures it
reports on each platform.

configure() takes the options --kat, --runner and --platform from a test
script's command line (see test_kat.py); run_tests() runs the script's
tests and ends with ctest's skip status when cases were skipped for want
of a tool (need_tool()).
The module's KAT, RUNNER, PLATFORM and TIMEOUT are set by configure(): read
them as harness.KAT and so on, not through a copy made by an import.
"""

import fcntl
import os
import pty
import re
import select
import shutil
import signal
import subprocess
import sys
import tempfile
import termios
import time
import tty
import unittest

TIMEOUT = 5  # seconds allowed to every run of the program
# Under Wine a run takes a tenth of a second with the Wine server already
# running, but the first one, or every one without that server, seconds.
WINE_TIMEOUT = 30

KAT = os.environ.get("KAT") or os.path.join(
    os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__)))),
    "build", "kat")
RUNNER = []          # the command that starts the program, if any (--runner)
PLATFORM = "linux"   # whose behaviour is expected (--platform): linux or windows
PLATFORMS = ("linux", "windows")
OPTIONS = ("--kat", "--runner", "--platform")


def _take_options(argv, names):
    """Removes "--NAME VALUE" / "--NAME=VALUE" for each of the option names
    from argv; returns ({name without dashes: value}, rest)."""
    values, rest, i = {}, [argv[0]], 1
    while i < len(argv):
        name, _, value = argv[i].partition("=")
        if name in names and value:
            values[name[2:]], i = value, i + 1
        elif argv[i] in names and i + 1 < len(argv):
            values[argv[i][2:]], i = argv[i + 1], i + 2
        else:
            rest.append(argv[i])
            i += 1
    return values, rest


def under_wine():
    """Whether the program is a Windows program, run here under Wine."""
    return PLATFORM == "windows"


# What Wine cannot do as Windows would, for the tests that skip under it.
WINE_CANNOT = {
    "terminal": "a terminal on a standard stream makes Wine put a console of its own "
                "between the program and the terminal, which renders the output with "
                "escape sequences of its own",
    "file size limit": "a file-size limit (RLIMIT_FSIZE) is a Linux process limit that "
                       "Windows has no counterpart of",
    "address space limit": "an address-space limit (RLIMIT_AS) is a Linux process limit, "
                           "and Wine itself reserves far more address space than any "
                           "limit tried",
    "closed descriptor": "a Windows program started with standard descriptors closed can "
                         "hang the Wine server and every Wine run after it (all three "
                         "closed does); a Windows program gets no standard handle only "
                         "from a Windows starter",
    "non-blocking pipes": "O_NONBLOCK on a pipe is a Linux file status flag, with no "
                          "counterpart for a Windows program",
    "tracing the program's writes": "strace would trace Wine's own calls, not the "
                                    "program's WriteFile calls",
    "stack limit": "a stack limit (RLIMIT_STACK) is a Linux process limit; a Windows "
                   "program's stack size is set in its executable",
}

# What a sanitizer build spoils, for the tests that skip in it.
SANITIZER_SPOILS = {
    "resident size": "AddressSanitizer's shadow memory makes the resident size meaningless",
    "address space limit": "AddressSanitizer reserves more address space than any limit "
                           "tried",
    "stack limit": "AddressSanitizer's instrumentation needs far more stack than the "
                   "program",
}


def skip_under_wine(test, what):
    """Skips the test under Wine, which cannot do `what` (WINE_CANNOT)."""
    if under_wine():
        test.skipTest("under Wine: " + WINE_CANNOT[what])


def under_emulator():
    """Whether the program is a Linux program for another processor, run
    here through an emulator of it (qemu's user mode, --runner)."""
    return PLATFORM == "linux" and bool(RUNNER)


# What a process run through qemu's user mode is not as the program alone
# would be, for the tests that skip under it.
EMULATOR_SPOILS = {
    "resident size": "the resident size is the emulator's, with the code it has translated, "
                     "not the program's",
    "address space limit": "the emulator reserves address space for the program and for the "
                           "code it translates beyond any limit tried",
    "started by the kernel": "a program started from an open file (fexecve, /proc/self/fd/N) "
                             "is run by the kernel itself, which cannot run another "
                             "processor's program",
    "deleted at its start": "the emulator loads the program's file after it has started "
                            "itself, so a file deleted as soon as the emulator starts is not "
                            "there to load",
}


def skip_under_emulator(test, what):
    """Skips the test under an emulator, which spoils `what` (EMULATOR_SPOILS)."""
    if under_emulator():
        test.skipTest("under an emulator: " + EMULATOR_SPOILS[what])


def skip_if_sanitized(test, what):
    """Skips the test in a sanitizer build, which spoils `what` (SANITIZER_SPOILS)."""
    if os.environ.get("KAT_SANITIZED"):
        test.skipTest("sanitizer build: " + SANITIZER_SPOILS[what])


# The reasons of the cases skipped for want of a tool; run_tests() names them.
_MISSING_TOOLS = set()


def need_tool(test, tool, package=None):
    """The path of the program tool, which the test needs. Without it the
    test fails in CI (CI set), which installs every tool, and elsewhere is
    skipped with a reason that names the tool and its Debian package
    (package, by default the tool's own name)."""
    path = shutil.which(tool)
    if path is None:
        if os.environ.get("CI"):
            test.fail("%s is not installed" % tool)
        why = "%s is not installed (Debian package %s)" % (tool, package or tool)
        _MISSING_TOOLS.add(why)
        test.skipTest(why)
    return path


def program_file_name(stem):
    """The file name a program called stem has on the platform."""
    return stem + ".exe" if under_wine() else stem


def command(program=None, arguments=()):
    """The command that runs the program (by default the one under test)
    with the given command-line arguments."""
    return [*RUNNER, program or KAT, *arguments]


# ---------------------------------------------------------------------------
# What the program writes

CRLF = b"\r\n"
PROMPT_LINES = [b"Podaj wspolrzedna %s punktu %d \r\n" % (axis, point)
                for point in (0, 1, 2) for axis in (b"X", b"Y")]
LABEL = b"Szukany kat = "
UNIT = b" gradow"
CLOSING = b"*Nacisnij Enter, aby wyjsc z programu*"


def prompts(n):
    """The first n prompt lines."""
    return b"".join(PROMPT_LINES[:n])


def full_output(field):
    """Everything a successful run writes, with the given angle field."""
    return prompts(6) + CRLF * 2 + LABEL + field + UNIT + CRLF + CRLF * 5 + CLOSING


def shown_after(step):
    """What a character device gets once the program has read number step
    (1 to 6): the next prompt line, or after the sixth number, all the rest
    up to the wait for Enter."""
    return PROMPT_LINES[step] if step < 6 else TYPICAL_OUTPUT[len(prompts(6)):]


def numbers(text):
    """'1 2 3' -> b'1\\n2\\n3\\n': one number per input line."""
    return b"".join(word.encode("latin-1") + b"\n" for word in text.split())


def abbreviated(data, limit=40):
    """data for a test's name: long data cut, with its length."""
    if len(data) <= limit:
        return repr(data)
    return "%r... (%d bytes)" % (data[:limit], len(data))


TYPICAL_INPUT = numbers("100 100 110 110 110 100")
TYPICAL_OUTPUT = full_output(b"50.0000")
assert len(TYPICAL_OUTPUT) == 268

# Failures: (class name, message without the final dot)
INVALID_INPUT = ("EInOutError", "Invalid numeric input")
BEYOND_EOF = ("EInOutError", "Read beyond end of file")
DISK_FULL = ("EInOutError", "Disk full")
ACCESS_DENIED = ("EInOutError", "File access denied")
INVALID_OP = ("EInvalidOp", "Invalid floating point operation")
OVERFLOW = ("EOverflow", "Floating point overflow")


def io_error(code):
    return ("EInOutError", "I/O error %d" % code)


# The report of a standard stream that cannot be read or written, by the
# stream's state, on each platform: "I/O error n" gives the system's error
# number (Linux's errno; under Wine, the Windows error that Wine makes of
# the Linux call's errno), errors 2 to 5 and Linux's ENOSPC have words of
# their own, and 101, 104 and 105 are the program's own numbers. A
# platform missing from an entry cannot produce that state.
EXPECTED_ERRORS = {
    # ENOSPC; ERROR_DISK_FULL (112), which has no words of its own
    "full device": {"linux": DISK_FULL, "windows": io_error(112)},
    # EPERM; ERROR_ACCESS_DENIED
    "write-sealed memory file": {"linux": ACCESS_DENIED, "windows": ACCESS_DENIED},
    # EBADF; ERROR_INVALID_HANDLE
    "file opened read-only": {"linux": io_error(9), "windows": io_error(6)},
    "file opened write-only": {"linux": io_error(9), "windows": io_error(6)},
    # EPIPE; ERROR_PIPE_NOT_CONNECTED, as Wine reports a Linux pipe (a
    # Windows pipe gives ERROR_NO_DATA, 232)
    "pipe whose reader has gone": {"linux": io_error(32), "windows": io_error(233)},
    # EISDIR; ERROR_INVALID_FUNCTION
    "directory": {"linux": io_error(21), "windows": io_error(1)},
    # EFBIG: a process's file-size limit, which Windows does not have
    "file size limit": {"linux": io_error(27)},
    # the program's own numbers
    "stream that takes nothing": {"linux": DISK_FULL, "windows": DISK_FULL},
    "closed standard input": {"linux": io_error(104), "windows": io_error(104)},
    "closed standard output": {"linux": io_error(105), "windows": io_error(105)},
}


def expected_error(state):
    """The failure reported for a standard stream in this state."""
    return EXPECTED_ERRORS[state][PLATFORM]


def report_pattern(failure, module=None):
    """The whole standard error of a failed run; group 1 is the code location."""
    cls, message = failure
    module = os.path.basename(KAT) if module is None else module
    if isinstance(module, str):
        module = module.encode()
    return re.compile(
        b"Exception " + re.escape(cls.encode()) + b" in module " + re.escape(module)
        + rb" at ([0-9A-F]{8,})\.\r\n" + re.escape(message.encode()) + rb"\.\r\n\r\n")


# ---------------------------------------------------------------------------
# Running the program

def default_signals():
    signal.signal(signal.SIGINT, signal.SIG_DFL)


STREAM_ARGUMENT = {0: "stdin", 1: "stdout", 2: "stderr"}


def with_closed(*descriptors):
    """Popen arguments that start the program with these standard
    descriptors closed."""
    def close():
        for descriptor in descriptors:
            os.close(descriptor)
    args = {STREAM_ARGUMENT[d]: subprocess.DEVNULL for d in descriptors}
    args["preexec_fn"] = close
    return args


def _sealed_file(test):
    fd = os.memfd_create("kat-out", os.MFD_ALLOW_SEALING)
    fcntl.fcntl(fd, fcntl.F_ADD_SEALS, fcntl.F_SEAL_WRITE)
    return fd


def _file_opened(flags):
    def open_file(test):
        fd, path = tempfile.mkstemp()
        os.write(fd, TYPICAL_INPUT)
        os.close(fd)
        test.addCleanup(os.unlink, path)
        return os.open(path, flags)
    return open_file


def _pipe_without_reader(test):
    r, w = os.pipe()
    os.close(r)
    return w


# Makers of a descriptor in each state of EXPECTED_ERRORS that a descriptor
# can be in, given the test for its clean-up.
DESCRIPTOR_IN_STATE = {
    "full device": lambda test: os.open("/dev/full", os.O_WRONLY),
    "write-sealed memory file": _sealed_file,
    "file opened read-only": _file_opened(os.O_RDONLY),
    "file opened write-only": _file_opened(os.O_WRONLY),
    "pipe whose reader has gone": _pipe_without_reader,
    "directory": lambda test: os.open(tempfile.gettempdir(), os.O_RDONLY | os.O_DIRECTORY),
}


def stream_in_state(test, state, stream):
    """Popen arguments that give the program its standard stream ("stdin"
    or "stdout") in the state, a key of EXPECTED_ERRORS. A closed stream
    skips the test under Wine."""
    if state.startswith("closed standard"):
        skip_under_wine(test, "closed descriptor")
        return with_closed({"stdin": 0, "stdout": 1}[stream])
    fd = DESCRIPTOR_IN_STATE[state](test)
    test.addCleanup(os.close, fd)
    return {stream: fd}


def popen(args, **popen_args):
    """Starts a command that runs the program. Under a runner, whose
    processes the program may be a child of, the command gets a session of
    its own, so that kill() ends all of them."""
    if RUNNER:
        popen_args["start_new_session"] = True
    return subprocess.Popen(args, **popen_args)


def kill(proc):
    """Ends a command started by popen(), with every process it started."""
    if not RUNNER:
        proc.kill()
        return
    try:
        os.killpg(proc.pid, signal.SIGKILL)
    except ProcessLookupError:
        pass


def run(data=b"", program=None, prefix=(), arguments=(), **popen_args):
    """Runs the program with the command-line arguments to its end, standard
    input fed from data through a pipe unless popen_args gives another
    stdin; standard output and standard error are pipes unless popen_args
    says otherwise. A prefix is a command that starts the program, such as
    a tracer.
    Returns (stdout, stderr, exit status); a stream not piped gives None.

    Under Wine, a run fed through a pipe that writes no byte at all on
    either pipe is run once more, and the second run is the result; the
    test's own standard error says so. Twice in whole test
    runs (two of some thousands of Wine runs each) Wine gave a run nothing
    from a program that always writes, and no rerun of the same command,
    hundreds of times, did it again. A fault of the program that loses its
    output shows in both runs."""
    args = dict(stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    args.update(popen_args)
    result = run_once(data, program, prefix, arguments, args)
    out, err, status = result
    if under_wine() and out == b"" and err == b"" and args["stdin"] == subprocess.PIPE:
        print("harness: no output under Wine (status %d); running again" % status,
              file=sys.stderr)
        result = run_once(data, program, prefix, arguments, args)
    return result


def run_once(data, program, prefix, arguments, args):
    """One run of run(): (stdout, stderr, exit status)."""
    proc = popen([*prefix, *command(program, arguments)], **args)
    try:
        out, err = proc.communicate(
            data if args["stdin"] == subprocess.PIPE else None, timeout=TIMEOUT)
    except subprocess.TimeoutExpired:
        kill(proc)
        proc.communicate()
        raise AssertionError("kat did not end within %d s" % TIMEOUT)
    return out, err, proc.returncode


def run_with_file_input(data, **popen_args):
    """As run(), with standard input a regular file holding data.
    Returns (stdout, stderr, status, offset left in the shared input file)."""
    with tempfile.TemporaryFile() as f:
        f.write(data)
        f.seek(0)
        out, err, status = run(stdin=f.fileno(), **popen_args)
        return out, err, status, os.lseek(f.fileno(), 0, os.SEEK_CUR)


def non_blocking(fd):
    """Puts the open file description of fd into non-blocking mode, as some
    launchers hand a stream over: a read or write that would wait fails
    with EAGAIN instead."""
    fcntl.fcntl(fd, fcntl.F_SETFL, fcntl.fcntl(fd, fcntl.F_GETFL) | os.O_NONBLOCK)


def read_available(fd):
    """Everything that can be read from fd right now without blocking."""
    was_blocking = os.get_blocking(fd)
    os.set_blocking(fd, False)
    data = b""
    try:
        while True:
            try:
                chunk = os.read(fd, 4096)
            except BlockingIOError:
                break
            except OSError:  # EIO: a terminal whose other side is all closed
                break
            if not chunk:
                break
            data += chunk
    finally:
        os.set_blocking(fd, was_blocking)
    return data


def read_exactly(fd, count):
    """Reads count bytes from fd, waiting at most TIMEOUT; returns what came."""
    data, deadline = b"", time.monotonic() + TIMEOUT
    while len(data) < count:
        left = deadline - time.monotonic()
        if left <= 0 or not select.select([fd], [], [], left)[0]:
            break
        try:
            chunk = os.read(fd, count - len(data))
        except OSError:
            break
        if not chunk:
            break
        data += chunk
    return data


def open_terminal(test, line_mode=False):
    """A pseudo-terminal for the test: (master, slave). The master is closed
    when the test ends; the caller closes the slave once the program has it.
    Raw (no echo, no output translation, each byte read as it comes), or
    with line_mode in canonical mode (a line is read at its end, Ctrl+D
    ends the input) without echo or output translation."""
    master, slave = pty.openpty()
    test.addCleanup(os.close, master)
    if line_mode:
        attributes = termios.tcgetattr(slave)
        attributes[1] &= ~termios.OPOST
        attributes[3] &= ~(termios.ECHO | termios.ECHONL)
        termios.tcsetattr(slave, termios.TCSANOW, attributes)
    else:
        tty.setraw(slave)
    return master, slave


def feed(test, fd, pieces):
    """Writes every piece of data to the pipe fd and returns the number of
    bytes written. Fails the test when the program closes its end, or reads
    nothing for TIMEOUT seconds while the pipe is full."""
    os.set_blocking(fd, False)
    written = 0
    for piece in pieces:
        view = memoryview(piece)
        while view:
            if not select.select([], [fd], [], TIMEOUT)[1]:
                test.fail("kat stopped reading its input after %d bytes were written" % written)
            try:
                count = os.write(fd, view)
            except BlockingIOError:
                continue
            except BrokenPipeError:
                test.fail("kat closed its input after %d bytes were written" % written)
            view = view[count:]
            written += count
    return written


def _is_stdin(pid, descriptor):
    """Whether the process's descriptor is its standard input (Wine reads
    standard input through a duplicate of the descriptor)."""
    return descriptor == 0 or (os.readlink("/proc/%d/fd/%d" % (pid, descriptor))
                               == os.readlink("/proc/%d/fd/0" % pid))


def peak_resident_kib(pid):
    """The largest resident size the process has had, in KiB."""
    with open("/proc/%d/status" % pid) as f:
        for line in f:
            if line.startswith("VmHWM:"):
                return int(line.split()[1])
    raise AssertionError("no VmHWM in /proc/%d/status" % pid)


def reset_peak_resident(pid):
    """Makes the process's peak resident size its present one."""
    with open("/proc/%d/clear_refs" % pid, "w") as f:
        f.write("5")


def _proc_available():
    try:
        for name in ("syscall", "io", "stat"):
            with open("/proc/self/" + name):
                pass
        return True
    except OSError:
        return False


def _children(pid):
    """The processes the process has started, or None if /proc cannot tell."""
    try:
        with open("/proc/%d/task/%d/children" % (pid, pid)) as f:
            return [int(child) for child in f.read().split()]
    except OSError:
        return None


def program_process(pid):
    """The process that runs the program, for a command started as pid:
    that process itself, or under a runner that starts the program as its
    child (timeout does), the last of the line of only children."""
    while True:
        children = _children(pid)
        if children is None or len(children) != 1:
            return pid
        pid = children[0]


class Watcher:
    """Follows a running program through /proc: how many bytes it has read
    and written, and whether it is asleep in a read of standard input."""

    def __init__(self, test, pid):
        if not _proc_available():
            test.skipTest("needs /proc/PID/syscall and /proc/PID/io")
        if RUNNER and _children(pid) is None:
            test.skipTest("needs /proc/PID/task/TID/children to find the program "
                          "under its runner")
        self.test, self.started, self.pid = test, pid, None
        self.wait_for_input(0)
        self.read_before_input = self._io("rchar")
        # Wine's start-up writes to the Wine server through the calls that
        # count the program's bytes; from the first wait for input on, the
        # program's own are the only ones (measured). Under Wine, written
        # bytes are counted from there.
        self.counts_from_start = not under_wine()
        self.written_before_input = 0 if self.counts_from_start else self._io("wchar")

    def _io(self, field):
        with open("/proc/%d/io" % self.pid) as f:
            for line in f:
                if line.startswith(field + ":"):
                    return int(line.split()[1])
        raise AssertionError("no %s in /proc/%d/io" % (field, self.pid))

    def _asleep_reading_stdin(self, pid):
        with open("/proc/%d/stat" % pid) as f:
            stat = f.read()
        state = stat[stat.rindex(")") + 2]
        if state in "ZX":
            self.test.fail("kat ended instead of waiting for input")
        if state != "S":
            return False
        with open("/proc/%d/syscall" % pid) as f:
            call = f.read().split()
        return len(call) > 1 and call[0] in ("0", "19") and _is_stdin(pid, int(call[1], 16))

    def written(self):
        """Bytes the program has written so far (all streams); under Wine,
        since the first wait for input (see counts_from_start)."""
        return self._io("wchar") - self.written_before_input

    def wait_for_input(self, sent):
        """Waits until the program has read all `sent` bytes given to it and
        sleeps in the next read of standard input. The first wait also
        finds the program's process."""
        deadline = time.monotonic() + TIMEOUT
        while time.monotonic() < deadline:
            try:
                pid = self.pid or program_process(self.started)
                consumed = sent == 0 or self._io("rchar") - self.read_before_input >= sent
                if consumed and self._asleep_reading_stdin(pid):
                    self.pid = pid
                    return
            except (OSError, ValueError):
                pass
            time.sleep(0.002)
        self.test.fail("kat did not come to wait for input after %d bytes" % sent)


class KatTest(unittest.TestCase):
    maxDiff = None

    def assertSucceeds(self, result, stdout):
        out, err, status = result[:3]
        self.assertEqual(out, stdout)
        self.assertEqual(err, b"")
        self.assertEqual(status, 0)

    def assertFails(self, result, stdout, failure, module=None):
        """stdout None: standard output is not checked (not captured)."""
        out, err, status = result[:3]
        if stdout is not None:
            self.assertEqual(out, stdout)
        self.assertIsNotNone(report_pattern(failure, module).fullmatch(err or b""),
                             "standard error %r is not the report %s" % (err, failure))
        self.assertEqual(status, 1)

    def start(self, arguments=(), **popen_args):
        """Starts the program for a test that drives it step by step."""
        args = dict(stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                    bufsize=0)
        args.update(popen_args)
        proc = popen(command(arguments=arguments), **args)

        def stop():
            if proc.poll() is None:
                kill(proc)
            proc.wait()
            for stream in (proc.stdin, proc.stdout, proc.stderr):
                if stream:
                    stream.close()
        self.addCleanup(stop)
        return proc

    def wait(self, proc):
        try:
            return proc.wait(TIMEOUT)
        except subprocess.TimeoutExpired:
            self.fail("kat did not end within %d s" % TIMEOUT)



def configure(argv, extra_options=()):
    """Takes this module's options (and the caller's extra_options) from
    argv and sets the program under test and its platform. Returns
    ({extra option name without dashes: value}, the rest of argv)."""
    global KAT, RUNNER, PLATFORM, TIMEOUT
    options, rest = _take_options(argv, OPTIONS + tuple(extra_options))
    if "kat" in options:
        KAT = os.path.abspath(options["kat"])
    if "runner" in options:
        # A runner given by its path still runs from another working folder.
        runner = options["runner"]
        RUNNER = [os.path.abspath(runner) if os.path.exists(runner) else runner]
    PLATFORM = options.get("platform", "windows" if KAT.lower().endswith(".exe") else "linux")
    if PLATFORM not in PLATFORMS:
        sys.exit("--platform must be one of: %s" % ", ".join(PLATFORMS))
    if under_wine():
        TIMEOUT = WINE_TIMEOUT
    if not os.access(KAT, os.X_OK):
        sys.exit("kat program not found at %s (use --kat PATH or KAT=PATH)" % KAT)
    return {name: value for name, value in options.items()
            if "--" + name in extra_options}, rest


# The exit status that ctest counts as a skip (SKIP_RETURN_CODE).
SKIPPED = 77


def run_tests(argv):
    """Runs the tests of the script (__main__) with the unittest arguments
    in argv and ends the process: status 1 if any failed; else 0, or
    SKIPPED when cases were skipped for want of a tool (need_tool()), after
    a line "SKIPPED: ..." on standard output for each such tool, which
    ctest shows, so that a run without the tool does not pass unnoticed."""
    result = unittest.main(argv=argv, verbosity=2, exit=False).result
    if not result.wasSuccessful():
        sys.exit(1)
    missing = {}
    for _, why in result.skipped:
        if why in _MISSING_TOOLS:
            missing[why] = missing.get(why, 0) + 1
    for why, cases in sorted(missing.items()):
        print("SKIPPED: %d case%s: %s; every other case passed"
              % (cases, "" if cases == 1 else "s", why))
    sys.stdout.flush()
    sys.exit(SKIPPED if missing else 0)

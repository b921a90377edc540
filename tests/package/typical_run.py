"""A whole dialogue with an installed kat: the six coordinates of the
README's example and Enter on standard input (a pipe), the exact bytes the
end-to-end tests expect on standard output, nothing on standard error, and
exit status 0. Shared by the installation and package checks, which run
with tests/e2e on the import path (PYTHONPATH), for harness.py."""

import subprocess
import sys

try:
    from harness import TYPICAL_INPUT, TYPICAL_OUTPUT
except ModuleNotFoundError:
    sys.exit("the end-to-end tests' harness.py is not on the import path: run the "
             "package checks with PYTHONPATH=tests/e2e (ctest sets it)")

ENTER = b"\n"
TIMEOUT = 10  # seconds; a run takes milliseconds


def typical_run_problems(command, env=None):
    """Runs `command` (a list) on the typical input; returns what went wrong."""
    result = subprocess.run(command, input=TYPICAL_INPUT + ENTER, capture_output=True,
                            timeout=TIMEOUT, env=env, check=False)
    problems = []
    if result.stdout != TYPICAL_OUTPUT:
        problems.append("standard output %r, expected %r" % (result.stdout, TYPICAL_OUTPUT))
    if result.stderr:
        problems.append("standard error %r, expected nothing" % result.stderr)
    if result.returncode != 0:
        problems.append("exit status %d, expected 0" % result.returncode)
    return problems

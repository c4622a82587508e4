# SPDX-FileCopyrightText: 2026 The Kalvit developers
# SPDX-License-Identifier: GPL-3.0-or-later

"""What the Python test scripts share: a program run to its end under a
time guard, kalvit-convert's lines on standard error (with the line end of
the system under test: "\\n", or "\\r\\n" on Windows), and a test case that
checks runs row by row as subTests.

The scripts import it by name: CTest puts tests/support on PYTHONPATH
(kalvit_python_path in tests/CMakeLists.txt)."""

import subprocess
import sys
import time
import unittest
from typing import NamedTuple

# Seconds a run may take before it counts as a hang, unless the caller gives
# its own: the programs under test answer in well under a second.
GUARD = 30.0


class Ran(NamedTuple):
    """One finished run: exit status, standard output and standard error
    (bytes, or text when run with text=True) and how long it took."""

    status: int
    out: bytes
    err: bytes
    seconds: float


def run(command, stdin=b"", env=None, guard=GUARD, **options):
    """Runs `command` to its end; `stdin` is the input (bytes or text) or
    what standard input is (a file, a descriptor, None). A run still going
    after `guard` seconds is killed and raises subprocess.TimeoutExpired.
    `options` go to subprocess.run (cwd, preexec_fn, text)."""
    given = {"input": stdin} if isinstance(stdin, (bytes, str)) else {"stdin": stdin}
    started = time.monotonic()
    done = subprocess.run(command, capture_output=True, env=env, timeout=guard, check=False, **given, **options)
    return Ran(done.returncode, done.stdout, done.stderr, time.monotonic() - started)


class Messages:
    """kalvit-convert's output as bytes, each line ended by `line_end`."""

    REJECT = "' is not a valid floating point value."
    MISSING_DIRECTION = "missing direction: give --to-fahrenheit (-f) or --to-celsius (-c)"
    SAME_FILE = "standard input: input file is output file"
    # --version after its first line, in the form of the GNU programs.
    COPYRIGHT_NOTICE = (
        "Copyright (C) 2026 The Kalvit developers.",
        "License GPLv3+: GNU GPL version 3 or later <https://gnu.org/licenses/gpl.html>.",
        "This is free software: you are free to change and redistribute it.",
        "There is NO WARRANTY, to the extent permitted by law.",
    )

    def __init__(self, line_end="\n"):
        self.line_end = line_end.encode()

    def lines(self, *texts):
        """Each text (str or bytes) as a line."""
        return b"".join(_bytes(text) + self.line_end for text in texts)

    def said(self, text):
        """A message of the program: "kalvit-convert: TEXT"."""
        return self.lines(b"kalvit-convert: " + _bytes(text))

    def line_error(self, number, message):
        return self.said(b"line %d: " % number + _bytes(message))

    def rejected(self, number, quoted):
        """The message for a rejected text, `quoted` as the program shows it."""
        return self.line_error(number, b"'" + _bytes(quoted) + self.REJECT.encode())

    @property
    def try_help(self):
        """The pointer that ends every usage error."""
        return self.lines("Try 'kalvit-convert --help' for more information.")

    def usage_error(self, reason):
        return self.said(reason) + self.try_help

    def version(self, version):
        """The whole of --version."""
        return self.lines(f"kalvit-convert (Kalvit) {version}", *self.COPYRIGHT_NOTICE)


def _bytes(text):
    return text if isinstance(text, bytes) else text.encode()


class ProgramCase(unittest.TestCase):
    """A test case whose checks are subTests, so that the rows after a
    failed one still run. A subclass says how the program under test runs
    (run_program) to use expect()."""

    maxDiff = 2000

    def run_program(self, args, stdin, **how):
        """One run of the program under test with `args`: a Ran."""
        raise NotImplementedError

    def expect(self, name, args, stdin, status, out, err, **how):
        """One run, as a subTest: its status, standard output and standard error."""
        with self.subTest(name):
            ran = self.run_program(args, stdin, **how)
            self.assertEqual(ran.status, status, f"stderr {ran.err[:500]!r}")
            self.assertEqual(ran.out, out)
            self.assertEqual(ran.err, err)

    def check(self, name, condition, detail=""):
        """One named check, as a subTest; `detail` says what was found."""
        with self.subTest(name):
            self.assertTrue(condition, str(detail)[: self.maxDiff])


def main(options=()):
    """Runs the script's test cases with unittest's `options` (test names, -k)."""
    unittest.main(argv=[sys.argv[0], *options], verbosity=2)

#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The Kalvit developers
# SPDX-License-Identifier: GPL-3.0-or-later

"""Runs the Windows kalvit-convert.exe under wine on cases: "\\r\\n" line ends on
standard output and standard error, "\\r\\n" or "\\n" taken on input (and a
Ctrl+Z byte read as a byte, not as the end), the decimal separator of the
regional settings, the messages and their escapes, usage errors, --help and
--version, a closed pipe, and the exit statuses.

Usage: convert_windows_test.py WINE_RUN WINE_PREFIX PATH/TO/kalvit-convert.exe VERSION
"""
import os
import subprocess
import sys
import tempfile
import unittest

WINE_RUN, PREFIX, PROGRAM, VERSION = sys.argv[1:5]
REJECT = "' is not a valid floating point value."
# wine takes the Windows regional settings from the Unix locale, which must
# exist: both are compiled into a private folder (LOCPATH) by main().
# English: code page 1252 and "."; German: ",".
ENGLISH = {"LANG": "en_US.UTF-8"}
GERMAN = {"LANG": "de_DE.UTF-8"}


def run(args, stdin=b"", locale=ENGLISH):
    env = {k: v for k, v in os.environ.items() if not k.startswith("LC_") and k != "LANG"}
    env.update(locale)
    done = subprocess.run(
        [WINE_RUN, PREFIX, PROGRAM, *args], input=stdin, capture_output=True, env=env, check=False, timeout=120
    )
    return done.returncode, done.stdout, done.stderr


# The test case whose subTests the checks are; set by ConvertOnWindows.
CURRENT = None


def check(name, condition, detail=""):
    with CURRENT.subTest(name):
        CURRENT.assertTrue(condition, str(detail)[:2000])


def expect(name, args, stdin, status, out, err, locale=ENGLISH):
    got_status, got_out, got_err = run(args, stdin, locale)
    check(name + ": status", got_status == status, f"{got_status} != {status}; stderr {got_err!r}")
    check(name + ": stdout", got_out == out, f"{got_out!r} != {out!r}")
    check(name + ": stderr", got_err == err, f"{got_err!r} != {err!r}")


def rejected(number, quoted):
    return b"kalvit-convert: line %d: '" % number + quoted + REJECT.encode() + b"\r\n"


TRY_HELP = b"Try 'kalvit-convert --help' for more information.\r\n"
# --version after its first line, in the form of the GNU programs.
COPYRIGHT_NOTICE = (
    b"Copyright (C) 2026 The Kalvit developers.\r\n"
    b"License GPLv3+: GNU GPL version 3 or later <https://gnu.org/licenses/gpl.html>.\r\n"
    b"This is free software: you are free to change and redistribute it.\r\n"
    b"There is NO WARRANTY, to the extent permitted by law.\r\n"
)


def test_cases():
    # name, arguments, stdin, status, stdout, stderr
    rows = [
        ("texts, CRLF out", ["--to-fahrenheit", "37", "36.6"], b"", 0, b"98.6\r\n97.88\r\n", b""),
        ("to Celsius", ["-c", "98.6", "90.4", "-459.67"], b"", 0, b"37\r\n32.4444444444445\r\n-273.15\r\n", b""),
        (
            "input with CRLF and LF",
            ["-f"],
            b"37\r\n\r\n1-2\n36.6",
            1,
            b"98.6\r\n\r\n\r\n97.88\r\n",
            rejected(3, b"1-2"),
        ),
        ("- among texts", ["-f", "0", "-", "100"], b"37\n", 0, b"32\r\n98.6\r\n212\r\n", b""),
        ("Ctrl+Z is a byte of the line", ["-f"], b"37\x1a\n100\n", 1, b"\r\n212\r\n", rejected(1, b"37\\x1A")),
        ("a lone CR is shown escaped", ["-f"], b"5\r\r\n", 1, b"\r\n", rejected(1, b"5\\x0D")),
        ("controls in an argument", ["-f", "--", "\x1b[2J5"], b"", 1, b"\r\n", rejected(1, b"\\x1B[2J5")),
        # Code page 1252: every byte above 0x7F is escaped, so a message is ASCII.
        ("letters beyond ASCII escaped", ["-f", "36,6\u00b0C"], b"", 1, b"\r\n", rejected(1, b"36,6\\xB0C")),
        ("overflow", ["-f", "1e308"], b"", 1, b"\r\n", b"kalvit-convert: line 1: Floating point overflow.\r\n"),
        (
            "missing direction",
            ["37"],
            b"",
            2,
            b"",
            b"kalvit-convert: missing direction: give --to-fahrenheit (-f) or --to-celsius (-c)\r\n" + TRY_HELP,
        ),
        (
            "unknown option",
            ["--to-kelvin"],
            b"",
            2,
            b"",
            b"kalvit-convert: unrecognized option '--to-kelvin'\r\n" + TRY_HELP,
        ),
        ("version", ["--version"], b"", 0, f"kalvit-convert (Kalvit) {VERSION}\r\n".encode() + COPYRIGHT_NOTICE, b""),
        ("separator option", ["-f", "--separator=,", "36,6"], b"", 0, b"97,88\r\n", b""),
    ]
    for name, args, stdin, status, out, err in rows:
        expect(name, args, stdin, status, out, err)


def test_regional_separator():
    expect("English regional settings give '.'", ["-f", "36.6", "36,6"], b"", 1, b"97.88\r\n\r\n", rejected(2, b"36,6"))
    expect(
        "German regional settings give ','",
        ["-f", "36,6", "36.6"],
        b"",
        1,
        b"97,88\r\n\r\n",
        rejected(2, b"36.6"),
        locale=GERMAN,
    )
    expect("--separator overrides them", ["-c", "--separator=.", "98.6"], b"", 0, b"37\r\n", b"", locale=GERMAN)


def test_help():
    status, out, err = run(["--help"])
    check("help: status 0", status == 0, str(status))
    check("help: usage line", out.startswith(b"Usage: kalvit-convert [OPTION]... [TEXT]...\r\n"), repr(out[:80]))
    check("help: every line ends in CRLF", b"\n" not in out.replace(b"\r\n", b""), repr(out[:200]))
    check("help: nothing on stderr", err == b"", repr(err))


def test_closed_pipe():
    """The reader goes away: the run ends with one message and status 1."""
    process = subprocess.Popen(
        [WINE_RUN, PREFIX, PROGRAM, "-f"],
        stdin=subprocess.PIPE,
        stdout=subprocess.PIPE,
        stderr=subprocess.PIPE,
        env={**os.environ, **ENGLISH},
    )
    # Written from another thread: the program may stop reading at any time.
    process.stdout.close()
    try:
        _, err = process.communicate(b"37\n" * 2_000_000, timeout=120)
    except BrokenPipeError:  # the program stopped reading: what is wanted
        err = process.stderr.read()
        process.wait(timeout=120)
    check("closed pipe: status 1", process.returncode == 1, str(process.returncode))
    lines = err.split(b"\r\n")
    check(
        "closed pipe: one message",
        len(lines) == 2
        and lines[1] == b""
        and lines[0] == b"kalvit-convert: error writing standard output: Broken pipe",
        repr(err),
    )


def make_locales(folder):
    for name in ("en_US", "de_DE"):
        subprocess.run(
            ["localedef", "-i", name, "-f", "UTF-8", os.path.join(folder, name + ".UTF-8")],
            capture_output=True,
            check=False,
        )
        if not os.path.isdir(os.path.join(folder, name + ".UTF-8")):
            sys.exit(f"localedef could not build {name}.UTF-8 (package locales)")
    for locale in (ENGLISH, GERMAN):
        locale["LOCPATH"] = folder


class ConvertOnWindows(unittest.TestCase):
    """Each group of checks a test; each check a subTest, so the checks after
    a failed one still run."""

    @classmethod
    def setUpClass(cls):
        cls.locales = tempfile.TemporaryDirectory()
        make_locales(cls.locales.name)

    @classmethod
    def tearDownClass(cls):
        cls.locales.cleanup()

    def setUp(self):
        global CURRENT
        CURRENT = self

    def test_cases(self):
        test_cases()

    def test_regional_separator(self):
        test_regional_separator()

    def test_help(self):
        test_help()

    def test_closed_pipe(self):
        test_closed_pipe()


if __name__ == "__main__":
    unittest.main(argv=[sys.argv[0]], verbosity=2)

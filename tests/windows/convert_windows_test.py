#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The Kalvit developers
# SPDX-License-Identifier: GPL-3.0-or-later

"""Runs the Windows kalvit-convert.exe under wine on cases: "\\r\\n" line ends on
standard output and standard error, "\\r\\n" or "\\n" taken on input (and a
Ctrl+Z byte read as a byte in piped input, while in a console a line holding
only Ctrl+Z ends the input), arguments beyond ASCII taken from the wide
command line exactly as on Linux, the decimal separator of the regional
settings (also a decimal symbol the user changed, compared with the
window's function), the messages and their escapes, usage errors, --help and
--version, a closed pipe, standard input that is standard output's file, and
the exit statuses.

Usage: convert_windows_test.py WINE_RUN WINE_PREFIX PATH/TO/kalvit-convert.exe VERSION
                               PATH/TO/user_separator_probe.exe REGIONAL_PREFIX
(REGIONAL_PREFIX: a wine prefix of its own, whose regional settings the test
changes)
"""
import os
import pty
import resource
import select
import subprocess
import sys
import tempfile
import termios
import time
import unittest

import kalvit_testing
import unicode_arguments
from kalvit_testing import Messages, ProgramCase

WINE_RUN, PREFIX, PROGRAM, VERSION, PROBE, REGIONAL_PREFIX = sys.argv[1:7]
# A program under wine starts in seconds on a busy machine; each wait below is
# bounded well beyond that. Making a wine prefix (the first command in a new
# one) takes about 20 s.
BOUND = 120
PREFIX_BOUND = 900
SAID = Messages("\r\n")
rejected = SAID.rejected
# wine takes the Windows regional settings from the Unix locale, which must
# exist: both are compiled into a private folder (LOCPATH) by setUpModule.
# English: code page 1252 and "."; German: ",".
ENGLISH = {"LANG": "en_US.UTF-8"}
GERMAN = {"LANG": "de_DE.UTF-8"}
LOCALES = tempfile.TemporaryDirectory()


def environment(locale):
    env = {k: v for k, v in os.environ.items() if not k.startswith("LC_") and k != "LANG"}
    return {**env, **locale, "LOCPATH": LOCALES.name}


def run(args, stdin=b"", locale=ENGLISH, prefix=PREFIX, program=PROGRAM):
    return kalvit_testing.run([WINE_RUN, prefix, program, *args], stdin, env=environment(locale), guard=BOUND)


def setUpModule():
    for name in ("en_US", "de_DE"):
        subprocess.run(
            ["localedef", "-i", name, "-f", "UTF-8", os.path.join(LOCALES.name, name + ".UTF-8")],
            capture_output=True,
            check=False,
        )
        if not os.path.isdir(os.path.join(LOCALES.name, name + ".UTF-8")):
            raise unittest.SkipTest(f"localedef could not build {name}.UTF-8 (package locales)")


def tearDownModule():
    LOCALES.cleanup()


class Case(ProgramCase):
    def run_program(self, args, stdin, locale=ENGLISH):
        return run(args, stdin, locale)


class Conversions(Case):
    def test_cases(self):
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
            (
                "piped Ctrl+Z is a byte of the line",
                ["-f"],
                b"37\x1a\n100\n",
                1,
                b"\r\n212\r\n",
                rejected(1, b"37\\x1A"),
            ),
            ("piped Ctrl+Z line is a text", ["-f"], b"\x1a\r\n100\n", 1, b"\r\n212\r\n", rejected(1, b"\\x1A")),
            ("a lone CR is shown escaped", ["-f"], b"5\r\r\n", 1, b"\r\n", rejected(1, b"5\\x0D")),
            ("controls in an argument", ["-f", "--", "\x1b[2J5"], b"", 1, b"\r\n", rejected(1, b"\\x1B[2J5")),
            # Arguments are Unicode: a letter beyond ASCII is quoted as UTF-8.
            ("letters beyond ASCII", ["-f", "36,6\u00b0C"], b"", 1, b"\r\n", rejected(1, "36,6°C".encode())),
            # Bytes of piped input that are not UTF-8 are escaped.
            ("input bytes beyond UTF-8", ["-f"], b"36,6\xb0C\n", 1, b"\r\n", rejected(1, b"36,6\\xB0C")),
            ("overflow", ["-f", "1e308"], b"", 1, b"\r\n", b"kalvit-convert: line 1: Floating point overflow.\r\n"),
            ("missing direction", ["37"], b"", 2, b"", SAID.usage_error(SAID.MISSING_DIRECTION)),
            ("unknown option", ["--to-kelvin"], b"", 2, b"", SAID.usage_error("unrecognized option '--to-kelvin'")),
            (
                "version",
                ["--version"],
                b"",
                0,
                SAID.version(VERSION),
                b"",
            ),
            ("separator option", ["-f", "--separator=,", "36,6"], b"", 0, b"97,88\r\n", b""),
        ]
        for name, args, stdin, status, out, err in rows:
            self.expect(name, args, stdin, status, out, err)

    def test_unicode_arguments_as_on_linux(self):
        """The wide command line, not the ANSI code page's best fit: "３７"
        is no 37, "－ｆ" no option, and 中 is quoted as it is."""
        for name, args, status, out, err in unicode_arguments.runs("\r\n"):
            self.expect(name, args, b"", status, out, err)

    def test_help_speaks_of_windows(self):
        status, out, err, _ = run(["--help"])
        self.assertEqual((status, err), (0, b""))
        self.assertTrue(out.startswith(b"Usage: kalvit-convert [OPTION]... [TEXT]...\r\n"), repr(out[:80]))
        self.assertNotIn(b"\n", out.replace(b"\r\n", b""), "every line ends in CRLF")
        text = out.decode().replace("\r\n", " ").replace("  ", " ")
        for part in ("regional settings", "Ctrl+Z", "CR LF", "console"):
            with self.subTest(f"says {part!r}"):
                self.assertTrue(part in text, f"{part!r} is missing")
        for part in ("LC_NUMERIC", "LC_ALL", "SIGPIPE", "printf", "locale"):
            with self.subTest(f"does not say {part!r}"):
                self.assertFalse(part in text, f"{part!r} is there")


class RegionalSettings(Case):
    def test_language_gives_the_separator(self):
        self.expect(
            "English regional settings give '.'", ["-f", "36.6", "36,6"], b"", 1, b"97.88\r\n\r\n", rejected(2, b"36,6")
        )
        self.expect(
            "German regional settings give ','",
            ["-f", "36,6", "36.6"],
            b"",
            1,
            b"97,88\r\n\r\n",
            rejected(2, b"36.6"),
            locale=GERMAN,
        )
        self.expect(
            "--separator overrides them", ["-c", "--separator=.", "98.6"], b"", 0, b"37\r\n", b"", locale=GERMAN
        )

    def test_changed_decimal_symbol(self):
        """The user sets another decimal symbol (Region, Additional settings):
        kalvit-convert takes it as the window's function does; a symbol that
        is not one printable ASCII character gives "."."""
        # decimal symbol in the registry, the separator both take
        rows = [(",", ","), (";", ";"), ("'", "'"), ("\x1b", "."), ("\u066b", "."), (",,", "."), ("", ".")]
        for symbol, separator in rows:
            with self.subTest(f"decimal symbol {symbol!r}"):
                subprocess.run(
                    [WINE_RUN, REGIONAL_PREFIX, "reg", "add", r"HKCU\Control Panel\International"]
                    + ["/v", "sDecimal", "/t", "REG_SZ", "/d", symbol, "/f"],
                    capture_output=True,
                    env=environment(ENGLISH),
                    check=True,
                    timeout=PREFIX_BOUND,
                )
                status, out, err, _ = run(["-f", "1"], prefix=REGIONAL_PREFIX)
                self.assertEqual((status, err), (0, b""))
                self.assertEqual(out, f"33{separator}8\r\n".encode())
                window = run([], prefix=REGIONAL_PREFIX, program=PROBE).out
                self.assertEqual(chr(int(window)), separator, "the window's function")


class Streams(Case):
    def test_closed_pipe(self):
        """The reader goes away: the run ends with one message and status 1."""
        process = subprocess.Popen(
            [WINE_RUN, PREFIX, PROGRAM, "-f"],
            stdin=subprocess.PIPE,
            stdout=subprocess.PIPE,
            stderr=subprocess.PIPE,
            env=environment(ENGLISH),
        )
        process.stdout.close()
        try:
            _, err = process.communicate(b"37\n" * 2_000_000, timeout=BOUND)
        except BrokenPipeError:  # the program stopped reading: what is wanted
            err = process.stderr.read()
            process.wait(timeout=BOUND)
        self.assertEqual(process.returncode, 1)
        self.assertEqual(err, b"kalvit-convert: error writing standard output: Broken pipe\r\n")

    def test_input_file_is_output_file(self):
        """`kalvit-convert -f < f >> f` is refused before anything is written.
        (A file size limit of 64 MiB stops a run that would feed on itself.)"""
        with tempfile.TemporaryDirectory() as folder:
            path = os.path.join(folder, "f")
            with open(path, "wb") as f:
                f.write(b"37\r\n100\r\n")
            with open(path, "rb") as stdin, open(path, "ab") as stdout:
                done = subprocess.run(
                    [WINE_RUN, PREFIX, PROGRAM, "-f"],
                    stdin=stdin,
                    stdout=stdout,
                    stderr=subprocess.PIPE,
                    env=environment(ENGLISH),
                    timeout=BOUND,
                    check=False,
                    preexec_fn=lambda: resource.setrlimit(resource.RLIMIT_FSIZE, (64 << 20, 64 << 20)),
                )
            with open(path, "rb") as f:
                after = f.read(1000)
        self.assertEqual(
            (done.returncode, done.stderr, after),
            (1, SAID.said(SAID.SAME_FILE), b"37\r\n100\r\n"),
        )


class Console(unittest.TestCase):
    """kalvit-convert.exe in a console (wine makes one on a terminal): typed
    lines are answered, a line holding only Ctrl+Z (then Enter) ends the
    input as in any Windows program, Ctrl+Z inside a line is a character of
    it, and typed text beyond ASCII is read as Unicode."""

    def type_lines(self, lines):
        """Types each line and Enter; returns the exit status (None: still
        running when the bound ran out) and everything the console showed."""
        controller, terminal = pty.openpty()
        attributes = termios.tcgetattr(terminal)
        attributes[3] &= ~termios.ISIG  # Ctrl+Z goes to the program, not to the terminal's job control
        termios.tcsetattr(terminal, termios.TCSANOW, attributes)
        process = subprocess.Popen(
            [WINE_RUN, PREFIX, PROGRAM, "-f"],
            stdin=terminal,
            stdout=terminal,
            stderr=terminal,
            env=environment(ENGLISH),
            start_new_session=True,
        )
        os.close(terminal)
        shown = b""
        try:
            # Typed once wine's console has the terminal (in raw mode, so
            # that Enter comes as a key, not as the terminal's line end).
            deadline = time.monotonic() + BOUND
            while termios.tcgetattr(controller)[3] & termios.ICANON and time.monotonic() < deadline:
                time.sleep(0.1)
            for line in lines:
                os.write(controller, line + b"\r")
            while process.poll() is None and time.monotonic() < deadline:
                if select.select([controller], [], [], 0.2)[0]:
                    try:
                        shown += os.read(controller, 65536)
                    except OSError:  # the terminal's last program has gone
                        break
            return process.poll(), shown
        finally:
            if process.poll() is None:
                process.kill()
                process.wait()
            os.close(controller)

    def test_ctrl_z_line_ends_console_input(self):
        # typed lines, exit status, texts the console shows
        rows = [
            ([b"37", b"\x1a"], 0, [b"98.6"]),
            ([b"37\x1a", b"100", b"\x1a"], 1, [b"'37\\x1A" + SAID.REJECT.encode(), b"212"]),
            (["中".encode(), b"\x1a"], 1, ["'中".encode() + SAID.REJECT.encode()]),
        ]
        for lines, status, texts in rows:
            with self.subTest(repr(lines)):
                got_status, shown = self.type_lines(lines)
                self.assertEqual(got_status, status, repr(shown[-300:]))
                for text in texts:
                    self.assertIn(text, shown)


if __name__ == "__main__":
    kalvit_testing.main(sys.argv[7:])

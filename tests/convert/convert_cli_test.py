#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The Kalvit developers
# SPDX-License-Identifier: GPL-3.0-or-later

"""Runs the built kalvit-convert on cases: arguments, standard input and "-",
error lines on standard error with their escapes, usage errors, --help and
--version, exit statuses, the separator, very long texts and a million lines.

Usage: convert_cli_test.py PATH/TO/kalvit-convert VERSION [--big-endian]
(--big-endian: the program runs on a big-endian CPU, under an emulator)
"""
import os
import select
import shutil
import subprocess
import sys
import tempfile

import kalvit_testing
import unicode_arguments
from kalvit_testing import Messages, ProgramCase

PROGRAM = None
VERSION = None
BIG_ENDIAN = False
# A hang guard for an answer that takes about a millisecond.
HANG_GUARD = 30
# A run's guard: the test's own limit in CTest, which no single run may need.
RUN_GUARD = 300
ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))


# A big-endian target's C library cannot read the build machine's compiled
# locales, so C.UTF-8 is compiled for it in its own byte order.
TARGET_LOCALES = None


# A sanitizer build's settings reach the program whatever environment a case gives.
SANITIZER_SETTINGS = ("ASAN_OPTIONS", "LSAN_OPTIONS", "UBSAN_OPTIONS")


def run(args, stdin=b"", env=None):
    if TARGET_LOCALES and env is not None and "LOCPATH" not in env:
        env = {**env, "LOCPATH": TARGET_LOCALES}
    if env is not None:
        env = {**{k: os.environ[k] for k in SANITIZER_SETTINGS if k in os.environ}, **env}
    return kalvit_testing.run([PROGRAM, *args], stdin, env=env, guard=RUN_GUARD)


class Case(ProgramCase):
    def run_program(self, args, stdin, env=None):
        return run(args, stdin, env)


SAID = Messages("\n")
line_error, rejected, TRY_HELP = SAID.line_error, SAID.rejected, SAID.try_help


class Conversions(Case):
    def test_arguments(self):
        # name, arguments, status, stdout, stderr
        rows = [
            ("two texts to Fahrenheit", ["--to-fahrenheit", "37", "36.6"], 0, b"98.6\n97.88\n", b""),
            ("short option", ["-f", "0", "100", "-40"], 0, b"32\n212\n-40\n", b""),
            ("to Celsius", ["--to-celsius", "98.6", "0", "90.4"], 0, b"37\n-17.7777777777778\n32.4444444444445\n", b""),
            ("negative first text", ["-c", "-459.67"], 0, b"-273.15\n", b""),
            ("a dash and a digit or a point is a text", ["-f", "-40", "-.5"], 0, b"-40\n31.1\n", b""),
            ("a dash and a sign other than a letter is a text", ["-f", "-,5"], 1, b"\n", rejected(1, "-,5")),
            ("short options together", ["-ff", "0"], 0, b"32\n", b""),
            ("texts after --", ["-f", "--", "--5", "1"], 1, b"\n33.8\n", rejected(1, "--5")),
            ("options after a text are texts", ["-f", "37", "-c"], 1, b"98.6\n\n", rejected(2, "-c")),
            ("empty text: empty line, no message", ["-f", "", "37"], 0, b"\n98.6\n", b""),
            (
                "errors numbered by argument",
                ["-f", "1", "abc", "2", "1e308", " "],
                1,
                b"33.8\n\n35.6\n\n\n",
                rejected(2, "abc") + line_error(4, "Floating point overflow.") + rejected(5, " "),
            ),
            (
                "overflow in the formula",
                ["-f", "9.98718408256842e307", "9.987184082568422e307"],
                1,
                b"1.79769313486232E308\n\n",
                line_error(2, "Floating point overflow."),
            ),
            ("same direction twice", ["-f", "--to-fahrenheit", "5."], 0, b"41\n", b""),
            ("scientific output", ["-c", "32.0001", "1e20"], 0, b"5.55555555573998E-5\n5.55555555555556E19\n", b""),
        ]
        for name, args, status, out, err in rows:
            self.expect(name, args, b"", status, out, err, env={"LC_ALL": "C"})

    def test_standard_input(self):
        rows = [
            ("lines with \\r\\n", ["-f"], b"37\r\n\r\n1-2\r\n36.6", 1, b"98.6\n\n\n97.88\n", rejected(3, "1-2")),
            ("last line without newline", ["-c"], b"212\n32", 0, b"100\n0\n", b""),
            ("empty input", ["-f"], b"", 0, b"", b""),
            ("one empty line", ["-f"], b"\n", 0, b"\n", b""),
            ("a lone \\r is an empty text", ["-f"], b"\r\n", 0, b"\n", b""),
            ("only the \\r before \\n is dropped", ["-f"], b"5\r\r\n", 1, b"\n", rejected(1, "5\\x0D")),
            ("\\r inside a line stays, shown escaped", ["-f"], b"1\r2\n", 1, b"\n", rejected(1, "1\\x0D2")),
            ("blanks kept in the message", ["-f"], b" 12 \n 1 2 \n", 1, b"53.6\n\n", rejected(2, " 1 2 ")),
            # The window's rule: a pasted "3<NUL>7" stays in the box and converts
            # as 3; a rejected text is quoted whole, NUL and all.
            ("reading stops at a NUL", ["-f"], b"12\x00junk\n", 0, b"53.6\n", b""),
            ("3 NUL 7 converts as 3", ["-f"], b"3\x007\n", 0, b"37.4\n", b""),
            ("a rejected text with a NUL is quoted whole", ["-f"], b"1-\x002\n", 1, b"\n", rejected(1, "1-\\x002")),
            ("a NUL-first text is quoted whole", ["-f"], b"\x005\n", 1, b"\n", rejected(1, "\\x005")),
        ]
        for name, args, stdin, status, out, err in rows:
            self.expect(name, args, stdin, status, out, err, env={"LC_ALL": "C"})

    def test_dash_reads_standard_input(self):
        # name, arguments, stdin, status, stdout, stderr
        rows = [
            ("- alone", ["-f", "-"], b"37\n100\n", 0, b"98.6\n212\n", b""),
            ("- in its place among texts", ["-f", "0", "-", "100"], b"37\n36.6", 0, b"32\n98.6\n97.88\n212\n", b""),
            ("- after --", ["-c", "--", "-", "32"], b"212\n", 0, b"100\n0\n", b""),
            (
                "numbers count output lines across texts and input",
                ["-f", "x", "-", "y"],
                b"37\nz\n",
                1,
                b"\n98.6\n\n\n",
                rejected(1, "x") + rejected(3, "z") + rejected(4, "y"),
            ),
            ("a second - finds the input at its end", ["-f", "-", "1", "-"], b"37\n", 0, b"98.6\n33.8\n", b""),
            ("-- then nothing reads standard input", ["-f", "--"], b"0\n", 0, b"32\n", b""),
        ]
        for name, args, stdin, status, out, err in rows:
            self.expect(name, args, stdin, status, out, err, env={"LC_ALL": "C"})

    def test_escapes_in_messages(self):
        """Controls in a rejected text reach standard error only as escapes."""
        # name, text (bytes), quoted form in a UTF-8 locale, in the C locale
        rows = [
            ("escape sequence", b"\x1b[2J\x1b[31m5", b"\\x1B[2J\\x1B[31m5", b"\\x1B[2J\\x1B[31m5"),
            ("carriage return", b"12\rOK", b"12\\x0DOK", b"12\\x0DOK"),
            ("right-to-left override", b"\xe2\x80\xae12", b"\\u202E12", b"\\xE2\\x80\\xAE12"),
            ("C1 CSI in UTF-8 and alone", b"\xc2\x9b1m\x9b", b"\\u009B1m\\x9B", b"\\xC2\\x9B1m\\x9B"),
            ("DEL and tab", b"\x7f\t5", b"\\x7F\\x095", b"\\x7F\\x095"),
            ("backslash doubled", b"1\\x1B", b"1\\\\x1B", b"1\\\\x1B"),
            ("letters pass", b"36,6\xc2\xb0C", b"36,6\xc2\xb0C", b"36,6\\xC2\\xB0C"),
        ]
        for locale, column in (("C.UTF-8", 2), ("C", 3)):
            for row in rows:
                name, text = row[0], row[1]
                quoted = row[column]
                for how, args, stdin in (("argument", ["-f", "--", text], b""), ("input line", ["-f"], text + b"\n")):
                    self.expect(
                        f"{name} as {how} ({locale})",
                        args,
                        stdin,
                        1,
                        b"\n",
                        rejected(1, quoted),
                        env={"LC_ALL": locale},
                    )
        # A line feed can only come inside an argument.
        self.expect(
            "line feed in an argument",
            ["-c", "1\n2", "32"],
            b"",
            1,
            b"\n0\n",
            rejected(1, b"1\\x0A2"),
            env={"LC_ALL": "C.UTF-8"},
        )
        # Standard output is never escaped: the separator is written as given.
        self.expect(
            "output unescaped", ["-f", "--separator=\\", "36\\6"], b"", 0, b"97\\88\n", b"", env={"LC_ALL": "C"}
        )

    def test_unicode_arguments(self):
        """Only ASCII digits, signs and option letters count; the table is
        the Windows test's too."""
        for name, args, status, out, err in unicode_arguments.runs("\n"):
            self.expect(name, args, b"", status, out, err, env={"LC_ALL": "C.UTF-8"})

    def test_usage(self):
        no_direction = b"kalvit-convert: missing direction: give --to-fahrenheit (-f) or --to-celsius (-c)\n"
        bad_separator = b"': give one printable ASCII character other than a digit, a sign, " b"'e' or 'E'\n"
        # name, arguments, the reason line
        rows = [
            ("no direction", ["37"], no_direction),
            ("no arguments", [], no_direction),
            (
                "both directions",
                ["-f", "-c", "1"],
                b"kalvit-convert: conflicting directions: give only one of --to-fahrenheit (-f) and "
                b"--to-celsius (-c)\n",
            ),
            ("unknown option", ["--to-kelvin", "1"], b"kalvit-convert: unrecognized option '--to-kelvin'\n"),
            ("unknown short option", ["-x", "37"], b"kalvit-convert: unrecognized option '-x'\n"),
            (
                "unknown short option after a direction",
                ["-f", "-k", "37"],
                b"kalvit-convert: unrecognized option '-k'\n",
            ),
            ("unknown letter among short options", ["-fx", "37"], b"kalvit-convert: unrecognized option '-fx'\n"),
            ("a word is not a text", ["-f", "-abc"], b"kalvit-convert: unrecognized option '-abc'\n"),
            (
                "both directions together",
                ["-fc", "37"],
                b"kalvit-convert: conflicting directions: give only one of --to-fahrenheit (-f) and "
                b"--to-celsius (-c)\n",
            ),
            (
                "unknown option with controls",
                ["--\x1b]0;owned\x07"],
                b"kalvit-convert: unrecognized option '--\\x1B]0;owned\\x07'\n",
            ),
            (
                "separator without value",
                ["-f", "--separator"],
                b"kalvit-convert: option '--separator' requires an argument\n",
            ),
            ("flag with a value", ["--version=2"], b"kalvit-convert: option '--version' doesn't allow an argument\n"),
            (
                "separator too long",
                ["-f", "--separator", ",,", "1"],
                b"kalvit-convert: invalid separator ',," + bad_separator,
            ),
            (
                "separator is a digit",
                ["-f", "--separator", "5", "1"],
                b"kalvit-convert: invalid separator '5" + bad_separator,
            ),
            ("separator is e", ["-f", "--separator=e", "1"], b"kalvit-convert: invalid separator 'e" + bad_separator),
            ("separator empty", ["-f", "--separator", "", "1"], b"kalvit-convert: invalid separator '" + bad_separator),
            (
                "separator a control",
                ["-f", "--separator", "\x1b", "1"],
                b"kalvit-convert: invalid separator '\\x1B" + bad_separator,
            ),
        ]
        for name, args, reason in rows:
            self.expect(f"usage error, {name}", args, b"37\n", 2, b"", reason + TRY_HELP, env={"LC_ALL": "C"})

    def test_help_and_version(self):
        for args in (["--help"], ["-h"], ["-f", "--help", "37"], ["--help", "--version"], ["-fh"]):
            with self.subTest(f"{args}"):
                status, out, err, _ = run(args, env={"LC_ALL": "C"})
                self.assertEqual(status, 0)
                self.assertTrue(out.startswith(b"Usage: kalvit-convert [OPTION]... [TEXT]...\n"), repr(out[:80]))
                for part in (
                    b"\n  -f, --to-fahrenheit  ",
                    b"\n  -c, --to-celsius     ",
                    b"\n      --separator=C    ",
                    b"\n  -h, --help           ",
                    b"\n      --version        ",
                    b"\nExit status:\n",
                    b"\\x1B",
                    b"\\u202E",
                    b"\n 2  if the command line was wrong\n",
                    b"LC_NUMERIC",
                    b"SIGPIPE",
                ):
                    self.assertIn(part, out)
                self.assertNotIn(b"Windows", out)
                self.assertEqual(err, b"")
        for args in (["--version"], ["-c", "--version", "1"], ["--version", "--help"]):
            self.expect(
                f"{args}",
                args,
                b"",
                0,
                SAID.version(VERSION),
                b"",
                env={"LC_ALL": "C"},
            )

    def test_separator(self):
        self.expect(
            "separator ','",
            ["-f", "--separator", ",", "36,6", "36.6", ",5"],
            b"",
            1,
            b"97,88\n\n32,9\n",
            rejected(2, "36.6"),
            env={"LC_ALL": "C"},
        )
        self.expect(
            "separator '=' form",
            ["-c", "--separator=,", "32,0001"],
            b"",
            0,
            b"5,55555555573998E-5\n",
            b"",
            env={"LC_ALL": "C"},
        )
        self.expect(
            "C locale gives '.'", ["-f", "36.6", "36,6"], b"", 1, b"97.88\n\n", rejected(2, "36,6"), env={"LC_ALL": "C"}
        )
        with tempfile.TemporaryDirectory() as locales:
            made = shutil.which("localedef") and subprocess.run(
                [
                    "localedef",
                    *(["--big-endian"] if BIG_ENDIAN else []),
                    "-i",
                    "de_DE",
                    "-f",
                    "UTF-8",
                    os.path.join(locales, "de_DE.UTF-8"),
                ],
                capture_output=True,
                check=False,
            ).returncode in (0, 1)
            if not made or not os.path.isdir(os.path.join(locales, "de_DE.UTF-8")):
                self.skipTest("locale with a decimal comma: localedef could not build de_DE.UTF-8")
            env = {"LOCPATH": locales, "LC_ALL": "de_DE.UTF-8"}
            self.expect(
                "locale de_DE gives ','", ["-f", "36,6", "36.6"], b"", 1, b"97,88\n\n", rejected(2, "36.6"), env=env
            )
            self.expect(
                "--separator overrides the locale", ["-f", "--separator", ".", "36.6"], b"", 0, b"97.88\n", b"", env=env
            )

    def test_long_texts(self):
        nines = "9" * 4933
        self.expect(
            "4933 nines quoted in full",
            ["-f"],
            nines.encode() + b"\n",
            1,
            b"\n",
            rejected(1, nines),
            env={"LC_ALL": "C"},
        )
        self.expect(
            "4932 nines overflow the double",
            ["-c", "9" * 4932],
            b"",
            1,
            b"\n",
            line_error(1, "Floating point overflow."),
            env={"LC_ALL": "C"},
        )
        digits = "7" * 10_000_000
        status, out, err, seconds = run(["-f"], ("37\n" + digits + "\n36.6\n").encode(), env={"LC_ALL": "C"})
        with self.subTest("10 MB line"):
            self.assertEqual(status, 1)
            self.assertEqual(out, b"98.6\n\n97.88\n")
            self.assertTrue(err == rejected(2, digits), f"{len(err)} bytes: {err[:100]!r}")
        print(f"10 MB digit line through kalvit-convert: {seconds:.3f} s")
        zeros = "0." + "0" * 10_000_000 + "1"
        self.expect(
            "10 MB fraction reads as zero", ["-c"], zeros.encode(), 0, b"-17.7777777777778\n", b"", env={"LC_ALL": "C"}
        )

    def test_million_lines(self):
        texts = ["37", "36.6", "-17.7777777777778", "1e15", "9.98718408256842e307", "1-2", ""]
        expected = ["98.6", "97.88", "-3.9791087091956E-14", "1.80000000000003E15", "1.79769313486232E308", "", ""]
        count = 1_000_000
        stdin = "".join(texts[i % len(texts)] + "\n" for i in range(count)).encode()
        status, out, err, seconds = run(["-f"], stdin, env={"LC_ALL": "C"})
        lines = out.decode().split("\n")
        self.assertEqual(status, 1, "some are rejected")
        self.assertEqual(len(lines), count + 1, "one output line each")
        self.assertEqual(lines[-1], "")
        for index in (0, 1, 2, 3, 4, 5, 6, 500_000, 999_999):
            with self.subTest(f"line {index + 1}"):
                self.assertEqual(lines[index], expected[index % len(texts)])
        errors = err.decode().splitlines()
        rejected_count = sum(1 for i in range(count) if i % len(texts) == 5)
        self.assertEqual(len(errors), rejected_count, "one message per rejected line")
        last = max(i for i in range(count) if i % len(texts) == 5) + 1
        self.assertEqual(errors[-1], rejected(last, "1-2").decode().rstrip("\n"))
        print(f"1,000,000 lines through kalvit-convert: {seconds:.3f} s")

    def test_answers_line_by_line(self):
        """A line written to a waiting converter is answered before the next one comes."""
        process = subprocess.Popen(
            [PROGRAM, "-f"], stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.PIPE, env={"LC_ALL": "C"}
        )
        try:
            for text, answer in ((b"37\n", b"98.6\n"), (b"100\n", b"212\n")):
                process.stdin.write(text)
                process.stdin.flush()
                ready, _, _ = select.select([process.stdout], [], [], HANG_GUARD)
                got = process.stdout.readline() if ready else f"(nothing in {HANG_GUARD} s)"
                self.assertEqual(got, answer, f"interactive answer to {text!r}")
        finally:
            process.stdin.close()
            process.wait(timeout=HANG_GUARD)
            process.stdout.close()
            process.stderr.close()


class Completion(Case):
    """The bash completion offers options only where an option can come."""

    def complete(self, words):
        script = (
            f"source {ROOT}/app/desktop/completion/kalvit-convert\n"
            'COMP_WORDS=("$@"); COMP_CWORD=$(($# - 1)); COMPREPLY=()\n'
            "_kalvit_convert; printf '%s\\n' \"${COMPREPLY[@]}\"\n"
        )
        done = subprocess.run(
            ["bash", "-c", script, "bash", "kalvit-convert", *words], capture_output=True, text=True, check=True
        )
        return sorted(line for line in done.stdout.split("\n") if line)

    def test_offers(self):
        all_options = sorted(
            ["--to-fahrenheit", "-f", "--to-celsius", "-c", "--separator", "--help", "-h", "--version"]
        )
        # words before the cursor and the word being completed, what is offered
        rows = [
            (["-"], all_options),
            (["--to-"], ["--to-celsius", "--to-fahrenheit"]),
            (["-f", "--h"], ["--help"]),
            (["--separator", ""], [",", "."]),
            (["--separator", ",", "-f", "--v"], ["--version"]),
            (["-fc", "--s"], ["--separator"]),
            (["-f", "37", "-"], []),
            (["-f", "-40", "-"], []),
            (["-f", "-.5", "--"], []),
            (["-f", "-", "-"], []),
            (["-f", "--", "-"], []),
        ]
        for words, offered in rows:
            with self.subTest(" ".join(words)):
                self.assertEqual(self.complete(words), offered)


if __name__ == "__main__":
    PROGRAM, VERSION = sys.argv[1], sys.argv[2]
    BIG_ENDIAN = "--big-endian" in sys.argv[3:]
    with tempfile.TemporaryDirectory() as target_locales:
        if BIG_ENDIAN:
            subprocess.run(
                ["localedef", "--big-endian", "-i", "C", "-f", "UTF-8", os.path.join(target_locales, "C.UTF-8")],
                capture_output=True,
                check=False,
            )
            TARGET_LOCALES = target_locales
        kalvit_testing.main([a for a in sys.argv[3:] if a != "--big-endian"])

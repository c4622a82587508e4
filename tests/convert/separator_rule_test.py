#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The Kalvit developers
# SPDX-License-Identifier: GPL-3.0-or-later

"""The window and kalvit-convert take the same decimal separator in the same
environment: the C library's locale for LC_NUMERIC (what LC_ALL, LC_NUMERIC
or LANG names, as installed on the machine), "." for a locale that is not
installed or whose separator is a control character.

The window is made as the program makes it (window_separator_probe, on Qt's
offscreen platform); kalvit-convert converts 1 to 33.8 and its separator is
read from the output. The locales are compiled into a private folder
(LOCPATH), some with a made-up separator under a real locale's name, for
which Qt's own tables would give another.

Usage: separator_rule_test.py PATH/TO/kalvit-convert PATH/TO/window_separator_probe
"""
import os
import subprocess
import sys
import tempfile
import unittest

import kalvit_testing

CONVERT = None
WINDOW = None
# A hang guard for programs that answer in well under a second.
HANG_GUARD = 60

# Made-up locales: (name, decimal point as a localedef symbol).
MADE_UP = [
    ("de_AT.UTF-8", "<U001B>"),  # ESC
    ("it_IT.UTF-8", "<U0007>"),  # BEL
    ("es_ES.UTF-8", "<U007F>"),  # DEL
    ("nl_NL.UTF-8", "<U002F>"),  # "/"
]
INSTALLED = ["de_DE", "fr_CH", "en_ZA"]
CATEGORIES = [
    "LC_CTYPE",
    "LC_COLLATE",
    "LC_MONETARY",
    "LC_TIME",
    "LC_MESSAGES",
    "LC_PAPER",
    "LC_NAME",
    "LC_ADDRESS",
    "LC_TELEPHONE",
    "LC_MEASUREMENT",
    "LC_IDENTIFICATION",
]

# environment, the separator both must take
ROWS = [
    ({"LC_ALL": "C"}, "."),
    ({"LC_ALL": "C.UTF-8"}, "."),
    ({"LC_ALL": "de_DE.UTF-8"}, ","),
    ({"LC_ALL": "fr_CH.UTF-8"}, "."),  # Qt's tables: ","
    ({"LC_ALL": "en_ZA.UTF-8"}, "."),  # Qt's tables: ","
    ({"LANG": "de_DE.UTF-8", "LC_NUMERIC": "en_ZA.UTF-8"}, "."),
    ({"LANG": "en_ZA.UTF-8", "LC_NUMERIC": "de_DE.UTF-8"}, ","),
    ({"LC_ALL": "fr_FR.UTF-8"}, "."),  # not installed; Qt's tables: ","
    ({"LANG": "fr_FR.UTF-8"}, "."),  # not installed
    ({"LC_ALL": "de_AT.UTF-8"}, "."),  # ESC
    ({"LC_ALL": "it_IT.UTF-8"}, "."),  # BEL
    ({"LC_ALL": "es_ES.UTF-8"}, "."),  # DEL
    ({"LC_ALL": "nl_NL.UTF-8"}, "/"),  # made here; Qt's tables: ","
]


def make_locales(folder):
    for name in INSTALLED:
        subprocess.run(
            ["localedef", "-i", name, "-f", "UTF-8", os.path.join(folder, name + ".UTF-8")],
            capture_output=True,
            check=False,
        )
    for name, point in MADE_UP:
        source = os.path.join(folder, name + ".src")
        with open(source, "w", encoding="ascii") as f:
            for category in CATEGORIES:
                f.write(f'{category}\ncopy "en_US"\nEND {category}\n')
            f.write(f'LC_NUMERIC\ndecimal_point "{point}"\nthousands_sep ""\ngrouping -1\nEND LC_NUMERIC\n')
        subprocess.run(
            ["localedef", "-c", "-i", source, "-f", "UTF-8", os.path.join(folder, name)],
            capture_output=True,
            check=False,
        )
    missing = [
        n
        for n in [f"{i}.UTF-8" for i in INSTALLED] + [m for m, _ in MADE_UP]
        if not os.path.isdir(os.path.join(folder, n))
    ]
    return missing


def convert_separator(env):
    ran = kalvit_testing.run([CONVERT, "-f", "1"], None, env=env, guard=HANG_GUARD)
    out = ran.out
    if ran.status != 0 or len(out) != 5 or out[:2] != b"33" or out[3:] != b"8\n":
        return f"unexpected output {out!r}, status {ran.status}"
    return chr(out[2])


def window_separator(env):
    ran = kalvit_testing.run([WINDOW], None, env={**env, "QT_QPA_PLATFORM": "offscreen"}, guard=HANG_GUARD)
    if ran.status != 0:
        return f"status {ran.status}: {ran.err[-300:]!r}"
    return chr(int(ran.out))


class SeparatorRule(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.locales = tempfile.TemporaryDirectory()
        missing = make_locales(cls.locales.name)
        if missing:
            raise unittest.SkipTest(f"localedef could not build {missing} (package locales)")

    @classmethod
    def tearDownClass(cls):
        cls.locales.cleanup()

    def test_both_programs_take_the_same_separator(self):
        for variables, separator in ROWS:
            env = {"LOCPATH": self.locales.name, "PATH": os.environ.get("PATH", "/usr/bin:/bin"), **variables}
            with self.subTest(" ".join(f"{k}={v}" for k, v in variables.items())):
                convert, window = convert_separator(env), window_separator(env)
                self.assertEqual(
                    (convert, window), (separator, separator), f"kalvit-convert {convert!r}, window {window!r}"
                )


if __name__ == "__main__":
    CONVERT, WINDOW = sys.argv[1], sys.argv[2]
    kalvit_testing.main(sys.argv[3:])

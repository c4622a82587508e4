# SPDX-FileCopyrightText: 2026 The Kalvit developers
# SPDX-License-Identifier: GPL-3.0-or-later

"""Arguments beyond ASCII and what kalvit-convert makes of them in a UTF-8
locale, the same on every system: only ASCII digits, signs and letters
count, so fullwidth digits, other scripts' digits, the minus sign U+2212 and
fullwidth option letters are texts that are rejected, or usage errors, and
every message quotes the text as it was typed. Run by convert_cli_test.py
(Linux) and tests/windows/convert_windows_test.py (Windows, under wine,
with "\\r\\n" line ends)."""

REJECT = "' is not a valid floating point value."
MISSING_DIRECTION = "kalvit-convert: missing direction: give --to-fahrenheit (-f) or --to-celsius (-c)"
TRY_HELP = "Try 'kalvit-convert --help' for more information."


def rejected(number, quoted):
    return f"kalvit-convert: line {number}: '{quoted}{REJECT}"


# name, arguments, exit status, standard output lines, standard error lines
CASES = [
    ("ASCII digits convert", ["-f", "37"], 0, ["98.6"], []),
    ("fullwidth digits", ["-f", "３７"], 1, [""], [rejected(1, "３７")]),
    ("fullwidth digit in the exponent", ["-f", "1e３"], 1, [""], [rejected(1, "1e３")]),
    ("infinity sign", ["-f", "--", "∞"], 1, [""], [rejected(1, "∞")]),
    ("minus sign U+2212", ["-f", "−40"], 1, [""], [rejected(1, "−40")]),
    ("Arabic-Indic digits", ["-f", "٣٧"], 1, [""], [rejected(1, "٣٧")]),
    ("Arabic decimal separator", ["-f", "36٫6"], 1, [""], [rejected(1, "36٫6")]),
    ("ideographic space is no blank", ["-f", "\u300037"], 1, [""], [rejected(1, "\u300037")]),
    ("a Chinese text quoted", ["-f", "中", "37"], 1, ["", "98.6"], [rejected(1, "中")]),
    ("right-to-left override escaped", ["-f", "\u202e12"], 1, [""], [rejected(1, "\\u202E12")]),
    ("fullwidth -f is a text", ["－ｆ", "３７"], 2, [], [MISSING_DIRECTION, TRY_HELP]),
    ("fullwidth --help is a text", ["－－ｈｅｌｐ"], 2, [], [MISSING_DIRECTION, TRY_HELP]),
    ("- and a fullwidth letter is a text", ["-ｆ", "37"], 2, [], [MISSING_DIRECTION, TRY_HELP]),
    (
        "-- and fullwidth letters: an unknown option, quoted",
        ["--ｈｅｌｐ"],
        2,
        [],
        ["kalvit-convert: unrecognized option '--ｈｅｌｐ'", TRY_HELP],
    ),
    (
        "separator beyond ASCII refused",
        ["-f", "--separator=，", "36，6"],
        2,
        [],
        [
            "kalvit-convert: invalid separator '，': give one printable ASCII character other than a digit, "
            "a sign, 'e' or 'E'",
            TRY_HELP,
        ],
    ),
]


def runs(line_end):
    """The cases as (name, arguments, status, standard output, standard
    error), the streams as bytes with `line_end` after each line."""
    for name, args, status, out, err in CASES:
        yield name, args, status, *("".join(line + line_end for line in lines).encode() for lines in (out, err))

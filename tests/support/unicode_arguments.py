# SPDX-FileCopyrightText: 2026 The Kalvit developers
# SPDX-License-Identifier: GPL-3.0-or-later

"""Arguments beyond ASCII and what kalvit-convert makes of them in a UTF-8
locale, the same on every system: only ASCII digits, signs and letters
count, so fullwidth digits, other scripts' digits, the minus sign U+2212 and
fullwidth option letters are texts that are rejected, or usage errors, and
every message quotes the text as it was typed. Run by convert_cli_test.py
(Linux) and tests/windows/convert_windows_test.py (Windows, under wine,
with "\\r\\n" line ends)."""

from kalvit_testing import Messages


def runs(line_end):
    """The cases as (name, arguments, exit status, standard output, standard
    error), the streams as bytes with `line_end` after each line."""
    said = Messages(line_end)
    rejected, usage_error = said.rejected, said.usage_error
    no_direction = usage_error(said.MISSING_DIRECTION)
    return [
        ("ASCII digits convert", ["-f", "37"], 0, said.lines("98.6"), b""),
        ("fullwidth digits", ["-f", "３７"], 1, said.lines(""), rejected(1, "３７")),
        ("fullwidth digit in the exponent", ["-f", "1e３"], 1, said.lines(""), rejected(1, "1e３")),
        ("infinity sign", ["-f", "--", "∞"], 1, said.lines(""), rejected(1, "∞")),
        ("minus sign U+2212", ["-f", "−40"], 1, said.lines(""), rejected(1, "−40")),
        ("Arabic-Indic digits", ["-f", "٣٧"], 1, said.lines(""), rejected(1, "٣٧")),
        ("Arabic decimal separator", ["-f", "36٫6"], 1, said.lines(""), rejected(1, "36٫6")),
        ("ideographic space is no blank", ["-f", "\u300037"], 1, said.lines(""), rejected(1, "\u300037")),
        ("a Chinese text quoted", ["-f", "中", "37"], 1, said.lines("", "98.6"), rejected(1, "中")),
        ("right-to-left override escaped", ["-f", "\u202e12"], 1, said.lines(""), rejected(1, "\\u202E12")),
        ("fullwidth -f is a text", ["－ｆ", "３７"], 2, b"", no_direction),
        ("fullwidth --help is a text", ["－－ｈｅｌｐ"], 2, b"", no_direction),
        ("- and a fullwidth letter is a text", ["-ｆ", "37"], 2, b"", no_direction),
        (
            "-- and fullwidth letters: an unknown option, quoted",
            ["--ｈｅｌｐ"],
            2,
            b"",
            usage_error("unrecognized option '--ｈｅｌｐ'"),
        ),
        (
            "separator beyond ASCII refused",
            ["-f", "--separator=，", "36，6"],
            2,
            b"",
            usage_error(
                "invalid separator '，': give one printable ASCII character other than a digit, a sign, 'e' or 'E'"
            ),
        ),
    ]

#!/usr/bin/python3
# SPDX-FileCopyrightText: 2026 The Kalvit developers
# SPDX-License-Identifier: GPL-3.0-or-later

"""End-to-end test: the real program on an X display, typed at with xdotool,
its boxes read back through the accessibility bus (AT-SPI).

Usage: e2e_test.py PATH_TO_KALVIT   (inside an X session with a D-Bus session bus;
scripts/, for kalvit_session, on PYTHONPATH)
"""
import sys
import unittest

import pyatspi
from kalvit_session import TITLE, STEP_TIMEOUT, GaveUp, Program, keys, text_of, type_text, wait_for

PROGRAM = None


def shown(value):
    text = repr(value)
    return text if len(text) <= 80 else f"{text[:60]}... ({len(value)} characters)"


def all_keys_handled(box):
    """Waits until the program has handled every key sent so far: a digit
    typed at the caret of the focused `box` shows, and Backspace takes it
    away again. Keys that must change nothing are checked after this."""
    before = text_of(box)
    type_text("5")
    wait_for(lambda: text_of(box) != before, STEP_TIMEOUT, "typed 5 in the box")
    keys("BackSpace")
    wait_for(lambda: text_of(box) == before, STEP_TIMEOUT, "5 erased again")


def find(root, predicate):
    return pyatspi.findDescendant(root, predicate, True)


def has_text(obj):
    try:
        return obj.queryText().characterCount > 0
    except NotImplementedError:
        return False


class KeyboardAndAccessibility(unittest.TestCase):
    """One session of the program, step by step; each check is a subTest, so
    that a failed one is reported and the steps after it still run."""

    maxDiff = 400

    def check(self, what, actual, expected):
        print(f"{what}: {shown(actual)}")
        with self.subTest(what):
            self.assertEqual(actual, expected)

    def eventually(self, what, produce, expected):
        """Checks that produce() comes to return `expected` (the program
        handles the keys sent before in its own time), waiting at most
        STEP_TIMEOUT."""
        last = [None]

        def arrived():
            last[0] = produce()
            return last[0] == expected

        try:
            wait_for(arrived, STEP_TIMEOUT, what)
        except GaveUp:
            pass
        self.check(what, last[0], expected)

    def test_session(self):
        try:
            with Program(PROGRAM, accessible=True) as program:
                self.run_session(program)
        except GaveUp as failure:
            self.fail(f"gave up: {failure}")

    def run_session(self, program):
        program.wait_for_window()
        app = program.app()
        celsius = program.wait_find("text", "摄氏")
        fahrenheit = program.wait_find("text", "华氏")
        self.eventually(
            "Celsius box focused at start", lambda: celsius.getState().contains(pyatspi.STATE_FOCUSED), True
        )
        self.check("start: Celsius", text_of(celsius), "0")
        self.check("start: Fahrenheit", text_of(fahrenheit), "")
        button = find(app, lambda o: o.getRoleName() == "push button" and o.name == "换算")
        self.check("button announced by its caption", button is not None, True)
        self.check("button hint as description", button.description if button else None, "点击这里进行换算")

        # 37 from Celsius: the "0" is selected at start, typing replaces it.
        type_text("37")
        keys("Tab", "Tab", "Tab", "Return")  # Fahrenheit box, direction, button
        self.eventually("37 C -> F", lambda: text_of(fahrenheit), "98.6")

        # 98.6 from Fahrenheit: back to the direction, Down checks the other one
        # and puts the focus into the Fahrenheit box with its text selected.
        keys("shift+Tab", "Down")
        type_text("98.6")
        keys("Tab", "Tab", "Return")  # direction, button
        self.eventually("98.6 F -> C", lambda: text_of(celsius), "37")

        # A letter, a comma and Ctrl+V change nothing (the clipboard holds 98.6).
        keys("alt+f", "ctrl+Insert")
        keys("alt+c", "End")
        type_text("a")
        type_text(",")
        keys("ctrl+v")
        all_keys_handled(celsius)
        self.check("letter, comma, Ctrl+V typed into the Celsius box", text_of(celsius), "37")
        # Ctrl+A would select all and Ctrl+X cut it; Enter and Escape do nothing.
        keys("ctrl+a", "ctrl+x", "ctrl+z", "Escape", "Return")
        all_keys_handled(celsius)
        self.check("Ctrl+A, Ctrl+X, Ctrl+Z, Escape, Enter in the Celsius box", text_of(celsius), "37")
        self.check("... and nothing converted", text_of(fahrenheit), "98.6")
        # Ctrl+C copies nothing: the clipboard still holds 98.6 for Shift+Insert.
        keys("alt+c", "ctrl+c", "End", "shift+Insert")
        self.eventually("Ctrl+C copied nothing, Shift+Insert pastes", lambda: text_of(celsius), "3798.6")

        # 1-2 from Celsius: the error box; the Fahrenheit box keeps its text.
        keys("alt+f")
        type_text("451")
        keys("Tab", "Up")  # direction: Celsius to Fahrenheit, focus into the Celsius box
        type_text("1-2")
        keys("Tab", "Tab", "Tab", "Return")
        message = "'1-2' is not a valid floating point value."
        label = program.wait_find("label", message)
        self.check("error box message", label.name if label else None, message)
        dialog = label.parent if label else None
        self.check("error box caption", dialog.name if dialog else None, TITLE)
        self.check("Fahrenheit box kept", text_of(fahrenheit), "451")
        keys("Return")  # OK
        self.eventually("error box closed", lambda: program.find("label", message) is None, True)
        self.check("Celsius box kept", text_of(celsius), "1-2")

        # The next conversion works.
        keys("alt+c")
        type_text("100")
        keys("Tab", "Tab", "Tab", "Return")
        self.eventually("100 C -> F after the error", lambda: text_of(fahrenheit), "212")

        # 4933 nines: the box shows the long message in its scrolling view, and
        # a screen reader gets the whole of it as text, not a shortened name.
        nines = "9" * 4933
        celsius.queryEditableText().setTextContents(nines)
        self.eventually("4933 nines set through AT-SPI", lambda: text_of(celsius), nines)
        keys("alt+c", "Tab", "Tab", "Tab", "Return")
        long_message = f"'{nines}' is not a valid floating point value."
        alert = program.wait_find("alert", TITLE)
        self.check("long error box announced as an alert with the title", alert is not None, True)
        view = find(alert, has_text) if alert else None
        self.check("long message read through the text interface", text_of(view) if view else None, long_message)
        self.check(
            "... all of its characters counted", view.queryText().characterCount if view else None, len(long_message)
        )
        # Ctrl+C in the box copies the message; Shift+Insert pastes it back
        # into the Celsius box (its "9..." text selected by Alt+C).
        keys("ctrl+c", "Return")
        self.eventually("long error box closed", lambda: program.find("alert") is None, True)
        keys("alt+c", "shift+Insert")
        self.eventually("Ctrl+C in the box copied the message", lambda: text_of(celsius), long_message)


if __name__ == "__main__":
    PROGRAM = sys.argv[1]
    unittest.main(argv=[sys.argv[0], *sys.argv[2:]], verbosity=2)

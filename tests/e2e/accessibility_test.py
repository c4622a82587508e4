#!/usr/bin/python3
# SPDX-FileCopyrightText: 2026 The Kalvit developers
# SPDX-License-Identifier: GPL-3.0-or-later

"""End-to-end accessibility test: the real program on an X display with the
accessibility bus, heard through the AT-SPI events a screen reader receives.

- A conversion (Enter, Space or a click on the convert button) is announced
  without a key press: the focused button's description becomes "华氏 98.6"
  (object:property-change:accessible-description from the focused object) and
  a notification object named "华氏 98.6" reports itself shown. The same text
  again is announced again; an empty source box announces nothing.
- The error box is an alert carrying the message; after it closes the focus
  is back on the button.
- Every control has its Simplified-Chinese name and description, and Tab
  walks the controls in their visual order.

Usage: accessibility_test.py PATH_TO_KALVIT   (inside an X session with a
D-Bus session bus, e.g. scripts/virtual-display.sh dbus-run-session -- ...;
scripts/, for kalvit_session, on PYTHONPATH)
"""
import subprocess
import sys
import time
import unittest

import pyatspi
from gi.repository import GLib
from kalvit_session import (
    TITLE,
    STEP_TIMEOUT,
    GaveUp,
    Program,
    centre,
    keys,
    move_pointer,
    text_of,
    type_text,
    wait_for,
    wait_until_ready,
)

KALVIT = None  # the program under test, from the command line

# A result is to be heard within half a second; the wait only guards against
# a hang and is 20 times that.
SPOKEN_WITHIN = 0.5
HANG_GUARD = 20 * SPOKEN_WITHIN

LISTENED = ["object:property-change", "object:state-changed", "focus:", "window:activate"]


def pump():
    """Dispatches the AT-SPI events that have arrived."""
    context = GLib.MainContext.default()
    while context.pending():
        context.iteration(False)


def safe(read, default=None):
    try:
        return read()
    except Exception:  # the object may be gone by the time it is read
        return default


class Heard:
    """One AT-SPI event as a screen reader would see it, read when it arrived."""

    def __init__(self, event):
        self.time = time.monotonic()
        self.type = event.type
        self.detail1 = event.detail1
        source = event.source
        self.role = safe(source.getRoleName, "")
        self.name = safe(lambda: source.name, "")
        self.description = safe(lambda: source.description, "")
        self.focused = safe(lambda: source.getState().contains(pyatspi.STATE_FOCUSED), False)
        self.pid = safe(lambda: source.get_process_id(), None)

    def __repr__(self):
        return (
            f"{self.type} from {self.role} {self.name!r} (description {self.description!r}"
            f"{', focused' if self.focused else ''})"
        )


class Listener:
    """Records every listened-to event from one process."""

    def __init__(self, pid):
        self.pid = pid
        self.events = []
        for kind in LISTENED:
            pyatspi.Registry.registerEventListener(self._heard, kind)

    def close(self):
        for kind in LISTENED:
            pyatspi.Registry.deregisterEventListener(self._heard, kind)

    def _heard(self, event):
        heard = Heard(event)
        if heard.pid == self.pid:
            self.events.append(heard)

    def mark(self):
        """Everything heard so far; later waits look only after this point."""
        pump()
        return len(self.events)

    def since(self, mark):
        pump()
        return self.events[mark:]

    def wait_for(self, what, matches, mark, timeout=HANG_GUARD):
        """The first event after `mark` that `matches`; fails the test when
        none arrives within `timeout` seconds."""

        def arrived():
            return next((e for e in self.since(mark) if matches(e)), None)

        try:
            return wait_for(arrived, timeout, what, interval=0.005)
        except GaveUp as failure:
            raise AssertionError(f"{failure}; heard: {self.since(mark)}") from None


def press(*names):
    """Sends keys without waiting for xdotool, so events keep being heard."""
    started = time.monotonic()
    tool = subprocess.Popen(["xdotool", "key", "--delay", "50", *names])
    return started, tool


def is_description_of_focused(text):
    return lambda e: (e.type == "object:property-change:accessible-description" and e.focused and e.description == text)


def is_notification(text):
    return lambda e: (
        e.type == "object:state-changed:showing" and e.detail1 == 1 and e.role == "notification" and e.name == text
    )


def is_announcement(e):
    """A result told on a control or by the notification (the error box
    describing itself with its message is not one)."""
    return (e.type == "object:property-change:accessible-description" and e.role != "alert") or e.role == "notification"


class AccessibilityTest(unittest.TestCase):
    def setUp(self):
        self.program = Program(KALVIT, accessible=True)
        self.addCleanup(self.program.close)
        self.celsius, self.fahrenheit = wait_until_ready(self.program)
        self.button = self.program.wait_find("push button", "换算")
        self.listener = Listener(self.program.process.pid)
        self.addCleanup(self.listener.close)

    def to_button(self, text):
        """Types `text` over the selected Celsius box and tabs to the button."""
        type_text(text)
        keys("Tab", "Tab", "Tab")
        wait_for(
            lambda: self.button.getState().contains(pyatspi.STATE_FOCUSED), STEP_TIMEOUT, "focus on the convert button"
        )

    def converted_and_heard(self, how, action, expected):
        """Runs `action` (which returns the time it started and its process)
        and checks that `expected` is announced on the focused button and as
        a notification; returns the latency in seconds."""
        mark = self.listener.mark()
        started, tool = action()
        described = self.listener.wait_for(
            f"description '{expected}' on the focused button ({how})", is_description_of_focused(expected), mark
        )
        latency = described.time - started
        self.assertEqual(described.role, "push button")
        self.listener.wait_for(f"notification '{expected}' ({how})", is_notification(expected), mark)
        tool.wait(STEP_TIMEOUT)
        print(
            f"\n  {how}: '{expected}' heard from the focused object {latency * 1000:.0f} ms after "
            f"the key/click was sent ({'within' if latency <= SPOKEN_WITHIN else 'OVER'} "
            f"{SPOKEN_WITHIN * 1000:.0f} ms)",
            file=sys.stderr,
        )
        self.assertTrue(self.button.getState().contains(pyatspi.STATE_FOCUSED), "the focus stays on the button")
        return latency

    def test_every_way_of_converting_is_heard_also_when_the_result_is_the_same(self):
        self.to_button("37")

        def click():
            started = time.monotonic()
            return started, subprocess.Popen(["xdotool", "click", "1"])

        move_pointer(*centre(self.button))
        for how, action in [
            ("Enter", lambda: press("Return")),
            ("Space, same result again", lambda: press("space")),
            ("click, same result again", click),
        ]:
            with self.subTest(how=how):
                self.converted_and_heard(how, action, "华氏 98.6")
                self.assertEqual(text_of(self.fahrenheit), "98.6")
                self.assertEqual(text_of(self.celsius), "37")

    def test_the_other_direction_names_the_celsius_box(self):
        keys("Tab", "Tab", "Down")  # the direction: Fahrenheit to Celsius, focus into that box
        wait_for(
            lambda: self.fahrenheit.getState().contains(pyatspi.STATE_FOCUSED),
            STEP_TIMEOUT,
            "focus in the Fahrenheit box",
        )
        type_text("98.6")
        keys("Tab", "Tab")
        wait_for(
            lambda: self.button.getState().contains(pyatspi.STATE_FOCUSED), STEP_TIMEOUT, "focus on the convert button"
        )
        self.converted_and_heard("Enter", lambda: press("Return"), "摄氏 37")

    def test_an_empty_source_box_announces_nothing(self):
        keys("BackSpace", "Tab", "Tab", "Tab")  # the Celsius box emptied
        wait_for(
            lambda: self.button.getState().contains(pyatspi.STATE_FOCUSED), STEP_TIMEOUT, "focus on the convert button"
        )
        mark = self.listener.mark()
        _, tool = press("Return", "shift+Tab")
        tool.wait(STEP_TIMEOUT)
        # The focus moving back to the direction comes after anything Enter caused.
        self.listener.wait_for(
            "focus back on the direction", lambda e: e.type.startswith("focus") and e.role == "radio button", mark
        )
        heard = [e for e in self.listener.since(mark) if is_announcement(e)]
        self.assertEqual(heard, [])
        self.assertEqual(text_of(self.fahrenheit), "")

    def test_the_error_box_is_an_alert_with_the_message_and_the_focus_comes_back(self):
        self.to_button("1-2")
        message = "'1-2' is not a valid floating point value."
        mark = self.listener.mark()
        press("Return")[1].wait(STEP_TIMEOUT)
        self.listener.wait_for("the error box opening", lambda e: e.role == "alert", mark)
        alert = self.program.wait_find("alert", TITLE)
        texts = [child.name for child in alert if child.getRoleName() == "label" and child.name]
        self.assertEqual(texts, [message], "the alert's text is the message, once")
        self.assertEqual(
            [e for e in self.listener.since(mark) if is_announcement(e)], [], "a failed conversion announces no result"
        )

        mark = self.listener.mark()
        press("Return")[1].wait(STEP_TIMEOUT)  # OK
        back = self.listener.wait_for(
            "the focus back on the convert button", lambda e: e.type.startswith("focus") and e.name == "换算", mark
        )
        self.assertEqual(back.role, "push button")
        self.assertIsNone(self.program.find("alert"))
        self.assertEqual(text_of(self.celsius), "1-2")
        self.assertEqual(text_of(self.fahrenheit), "")

    def test_names_descriptions_and_tab_order(self):
        # (role, name, description), in the order Tab visits them from the
        # Celsius box, which is their visual order.
        controls = [
            ("text", "摄氏", "输入/显示换算的数值"),
            ("text", "华氏", "输入/显示换算的数值"),
            ("radio button", "摄氏 -> 华氏", "将摄氏度换算成华氏度"),
            ("push button", "换算", "点击这里进行换算"),
        ]
        group = self.program.wait_find("panel", "转换方式")
        self.assertEqual(group.description, "选择换算的方式")
        other = self.program.wait_find("radio button", "华氏 -> 摄氏")
        self.assertEqual(other.description, "将华氏度换算成摄氏度")
        for role, name, description in controls:
            with self.subTest(name=name):
                found = self.program.wait_find(role, name)
                self.assertEqual(found.description, description)

        mark = self.listener.mark()
        _, tool = press(*["Tab"] * len(controls))
        tool.wait(STEP_TIMEOUT)
        visited = []
        for step in range(len(controls)):
            event = self.listener.wait_for(f"focus step {step + 1}", lambda e: e.type.startswith("focus"), mark)
            mark = self.listener.events.index(event) + 1
            visited.append(event)
        expected = [(role, name) for role, name, _ in controls[1:] + controls[:1]]
        self.assertEqual([(e.role, e.name) for e in visited], expected)

        # Visual order: each next control lies lower, or on the same row further right.
        places = [self.program.wait_find(role, name) for role, name, _ in controls]
        boxes = [safe(lambda p=p: p.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)) for p in places]
        for before, after, (_, name, _) in zip(boxes, boxes[1:], controls[1:]):
            lower = after.y >= before.y + before.height // 2
            same_row_right = abs(after.y - before.y) < before.height and after.x > before.x
            self.assertTrue(lower or same_row_right, f"{name} follows visually")


if __name__ == "__main__":
    KALVIT = sys.argv.pop(1)
    unittest.main(verbosity=2)

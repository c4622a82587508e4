#!/usr/bin/python3
"""End-to-end test: the real program on an X display, typed at with xdotool,
its boxes read back through the accessibility bus (AT-SPI).

Usage: e2e_test.py PATH_TO_KALVIT   (inside an X session with a D-Bus session bus)
"""
import os
import subprocess
import sys
import time

import pyatspi

TITLE = "Tervelo--华氏与摄氏换算 V1.0"
failures = []


def shown(value):
    text = repr(value)
    return text if len(text) <= 80 else f"{text[:60]}... ({len(value)} characters)"


def check(what, actual, expected):
    status = "ok  " if actual == expected else "FAIL"
    print(f"{status} {what}: {shown(actual)}" + ("" if actual == expected else f" (expected {shown(expected)})"))
    if actual != expected:
        failures.append(what)


def keys(*names):
    subprocess.run(["xdotool", "key", "--delay", "60", *names], check=True)
    time.sleep(0.3)


def type_text(text):
    subprocess.run(["xdotool", "type", "--delay", "60", text], check=True)
    time.sleep(0.3)


def find(root, predicate):
    return pyatspi.findDescendant(root, predicate, True)


def wait_for(produce, timeout=10.0):
    end = time.time() + timeout
    while time.time() < end:
        value = produce()
        if value:
            return value
        time.sleep(0.1)
    return None


def application(pid):
    def lookup():
        for app in pyatspi.Registry.getDesktop(0):
            try:
                if app is not None and app.get_process_id() == pid:
                    return app
            except Exception:
                pass
        return None
    return wait_for(lookup, 20)


def box(app, name):
    return find(app, lambda o: o.getRoleName() == "text" and o.name == name)


def has_text(obj):
    try:
        return obj.queryText().characterCount > 0
    except NotImplementedError:
        return False


def text_of(obj):
    t = obj.queryText()
    return t.getText(0, t.characterCount)


def main():
    env = dict(os.environ, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", QT_ACCESSIBILITY="1", LC_ALL="C.UTF-8")
    program = subprocess.Popen([sys.argv[1]], env=env)
    try:
        subprocess.run(["xdotool", "search", "--sync", "--onlyvisible", "--pid", str(program.pid)],
                       check=True, stdout=subprocess.DEVNULL, timeout=20)
        app = application(program.pid)
        if app is None:
            print("FAIL the program did not appear on the accessibility bus")
            return 1
        celsius = wait_for(lambda: box(app, "摄氏"))
        fahrenheit = wait_for(lambda: box(app, "华氏"))
        check("Celsius box found by its label", celsius is not None, True)
        check("Fahrenheit box found by its label", fahrenheit is not None, True)
        if celsius is None or fahrenheit is None:
            return 1
        check("start: Celsius", text_of(celsius), "0")
        check("start: Fahrenheit", text_of(fahrenheit), "")
        button = find(app, lambda o: o.getRoleName() == "push button" and o.name == "换算")
        check("button announced by its caption", button is not None, True)
        check("button hint as description", button.description if button else None, "点击这里进行换算")

        # 37 from Celsius: the "0" is selected at start, typing replaces it.
        type_text("37")
        keys("Tab", "Tab", "Tab", "Return")  # Fahrenheit box, direction, button
        check("37 C -> F", text_of(fahrenheit), "98.6")

        # 98.6 from Fahrenheit: back to the direction, Down checks the other one
        # and puts the focus into the Fahrenheit box with its text selected.
        keys("shift+Tab", "Down")
        type_text("98.6")
        keys("Tab", "Tab", "Return")  # direction, button
        check("98.6 F -> C", text_of(celsius), "37")

        # A letter, a comma and Ctrl+V change nothing (the clipboard holds 98.6).
        keys("alt+f", "ctrl+Insert")
        keys("alt+c", "End")
        type_text("a")
        type_text(",")
        keys("ctrl+v")
        check("letter, comma, Ctrl+V typed into the Celsius box", text_of(celsius), "37")
        # Ctrl+A would select all and Ctrl+X cut it; Enter and Escape do nothing.
        keys("ctrl+a", "ctrl+x", "ctrl+z", "Escape", "Return")
        check("Ctrl+A, Ctrl+X, Ctrl+Z, Escape, Enter in the Celsius box", text_of(celsius), "37")
        check("... and nothing converted", text_of(fahrenheit), "98.6")
        # Ctrl+C copies nothing: the clipboard still holds 98.6 for Shift+Insert.
        keys("alt+c", "ctrl+c", "End", "shift+Insert")
        check("Ctrl+C copied nothing, Shift+Insert pastes", text_of(celsius), "3798.6")

        # 1-2 from Celsius: the error box; the Fahrenheit box keeps its text.
        keys("alt+f")
        type_text("451")
        keys("Tab", "Up")  # direction: Celsius to Fahrenheit, focus into the Celsius box
        type_text("1-2")
        keys("Tab", "Tab", "Tab", "Return")
        message = "'1-2' is not a valid floating point value."
        label = wait_for(lambda: find(app, lambda o: o.getRoleName() == "label" and o.name == message))
        check("error box message", label.name if label else None, message)
        dialog = label.parent if label else None
        check("error box caption", dialog.name if dialog else None, TITLE)
        check("Fahrenheit box kept", text_of(fahrenheit), "451")
        keys("Return")  # OK
        gone = wait_for(lambda: find(app, lambda o: o.getRoleName() == "label" and o.name == message) is None)
        check("error box closed", bool(gone), True)
        check("Celsius box kept", text_of(celsius), "1-2")

        # The next conversion works.
        keys("alt+c")
        type_text("100")
        keys("Tab", "Tab", "Tab", "Return")
        check("100 C -> F after the error", text_of(fahrenheit), "212")

        # 4933 nines: the box shows the long message in its scrolling view, and
        # a screen reader gets the whole of it as text, not a shortened name.
        nines = "9" * 4933
        celsius.queryEditableText().setTextContents(nines)
        check("4933 nines set through AT-SPI", text_of(celsius), nines)
        keys("alt+c", "Tab", "Tab", "Tab", "Return")
        long_message = f"'{nines}' is not a valid floating point value."
        alert = wait_for(lambda: find(app, lambda o: o.getRoleName() == "alert" and o.name == TITLE))
        check("long error box announced as an alert with the title", alert is not None, True)
        view = find(alert, has_text) if alert else None
        check("long message read through the text interface",
              text_of(view) if view else None, long_message)
        check("... all of its characters counted", view.queryText().characterCount if view else None,
              len(long_message))
        # Ctrl+C in the box copies the message; Shift+Insert pastes it back
        # into the Celsius box (its "9..." text selected by Alt+C).
        keys("ctrl+c", "Return")
        gone = wait_for(lambda: find(app, lambda o: o.getRoleName() == "alert") is None)
        check("long error box closed", bool(gone), True)
        keys("alt+c", "shift+Insert")
        check("Ctrl+C in the box copied the message", text_of(celsius), long_message)
    finally:
        program.terminate()
        program.wait(10)
    print(f"{len(failures)} failure(s)")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())

# SPDX-FileCopyrightText: 2026 The Kalvit developers
# SPDX-License-Identifier: GPL-3.0-or-later

"""Drives Kalvit on an X display (usually the private one of
scripts/virtual-display.sh, inside a D-Bus session): starts the program,
waits for its window and its controls, reads where they are through the
accessibility bus (AT-SPI), types and clicks with xdotool and grabs the screen.

Every wait has a limit and waits for a condition, never for a fixed time; a
limit that runs out raises GaveUp with a message saying what never happened.
Used by scripts/run.sh (make run), scripts/screenshots.sh (make screenshots)
and the end-to-end tests.

  kalvit_session.py run BUILD_DIR              converts 37 from Celsius as a user
                                               would and saves a screenshot
  kalvit_session.py screenshots BUILD_DIR OUT [SCHEME]
                                               the window at start, with the
                                               pointer over the convert button,
                                               with its hint, with the focus in
                                               a box, and the error box; under
                                               the desktop colour scheme SCHEME
                                               (a KDE kdeglobals file) if given
"""
import os
import subprocess
import sys
import tempfile
import threading
import time

TITLE = "Tervelo--华氏与摄氏换算 V1.0"
CAPTION = "华氏与摄氏换算 V1.0"
# How long the program may take to show its window (seconds).
WINDOW_TIMEOUT = float(os.environ.get("KALVIT_WINDOW_TIMEOUT", "20"))
# How long anything else may take to happen.
STEP_TIMEOUT = 10.0


class GaveUp(Exception):
    """Something the session waited for did not happen within its limit."""


def wait_for(produce, timeout, what, interval=0.05):
    """Calls produce() until it returns a true value and returns that value;
    raises GaveUp("no WHAT within N s") when `timeout` seconds pass first."""
    end = time.monotonic() + timeout
    while True:
        value = produce()
        if value:
            return value
        if time.monotonic() >= end:
            raise GaveUp(f"no {what} within {timeout:g} s")
        time.sleep(interval)


def xdotool(*args, check=True):
    result = subprocess.run(["xdotool", *args], capture_output=True, text=True, timeout=STEP_TIMEOUT)
    if check and result.returncode != 0:
        raise GaveUp(f"xdotool {' '.join(args)} failed: {result.stderr.strip()}")
    return result


def keys(*names):
    xdotool("key", "--delay", "50", *names)


def type_text(text):
    xdotool("type", "--delay", "50", "--", text)


def move_pointer(x, y):
    xdotool("mousemove", "--sync", str(x), str(y))


def click():
    xdotool("click", "1")


def end(process, grace):
    """Ends `process` with SIGTERM, or SIGKILL when it is still there after
    `grace` seconds, and reaps it."""
    if process.poll() is None:
        process.terminate()
        try:
            process.wait(grace)
        except subprocess.TimeoutExpired:
            process.kill()
            process.wait(grace)


class Program:
    """The program running on the current display."""

    def __init__(self, path, accessible=False, extra_env=None, record_errors=False):
        """With `record_errors`, what the program writes to its standard
        error is still shown, and kept line by line (errors_since)."""
        env = dict(os.environ, LC_ALL="C.UTF-8")
        if accessible:
            env.update(QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", QT_ACCESSIBILITY="1")
        env.update(extra_env or {})
        self.path = path
        self.errors = []
        self.process = subprocess.Popen([path], env=env, stderr=subprocess.PIPE if record_errors else None)
        self._error_reader = None
        if record_errors:
            self._error_reader = threading.Thread(target=self._read_errors, daemon=True)
            self._error_reader.start()
        self.window = None
        self._app = None

    def _read_errors(self):
        for line in self.process.stderr:
            text = line.decode("utf-8", "replace")
            sys.stderr.write(text)
            self.errors.append(text.rstrip("\n"))

    def errors_since(self, mark):
        """The lines of standard error after the first `mark` ones (a mark
        is len(program.errors) at the time)."""
        return self.errors[mark:]

    def close(self):
        end(self.process, 5)
        if self._error_reader is not None:
            self._error_reader.join(5)
            self.process.stderr.close()

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()

    def visible_windows(self):
        """The ids of the program's mapped top-level windows (the main window,
        hints, error boxes)."""
        result = xdotool("search", "--onlyvisible", "--pid", str(self.process.pid), check=False)
        return [int(line) for line in result.stdout.split()]

    def _exited(self):
        status = self.process.poll()
        if status is not None:
            raise GaveUp(f"{os.path.basename(self.path)} ended (exit status {status}) before showing its window")

    def wait_for_window(self, timeout=None):
        """Waits until the main window is mapped; returns its X window id."""
        timeout = WINDOW_TIMEOUT if timeout is None else timeout

        def mapped():
            self._exited()
            result = xdotool(
                "search",
                "--all",
                "--onlyvisible",
                "--pid",
                str(self.process.pid),
                "--name",
                "^" + CAPTION.replace(".", r"\.") + "$",
                check=False,
            )
            return result.stdout.split()[:1]

        try:
            self.window = int(wait_for(mapped, timeout, "window of the program")[0])
        except GaveUp as failure:
            exited = self.process.poll() is not None
            self.close()
            if exited:
                raise
            raise GaveUp(f"{failure} ({self.path})") from None
        return self.window

    def geometry(self, window=None):
        """(x, y, width, height) of a window on the screen, frame excluded."""
        result = xdotool("getwindowgeometry", "--shell", str(window or self.window))
        values = dict(line.split("=", 1) for line in result.stdout.split())
        return int(values["X"]), int(values["Y"]), int(values["WIDTH"]), int(values["HEIGHT"])

    # ---- accessibility bus (needs accessible=True)

    def app(self):
        """The program's root on the accessibility bus."""
        if self._app is None:
            import pyatspi

            def lookup():
                for app in pyatspi.Registry.getDesktop(0):
                    try:
                        if app is not None and app.get_process_id() == self.process.pid:
                            return app
                    except Exception:
                        pass
                return None

            self._app = wait_for(lookup, WINDOW_TIMEOUT, "program on the accessibility bus", 0.1)
        return self._app

    def find(self, role, name=None, root=None):
        """The first accessible object with `role` (and `name`), or None."""
        import pyatspi

        return pyatspi.findDescendant(
            root or self.app(), lambda o: o.getRoleName() == role and (name is None or o.name == name), True
        )

    def wait_find(self, role, name=None, root=None):
        return wait_for(lambda: self.find(role, name, root), STEP_TIMEOUT, f"{role} {name or ''}".strip())


def extents(obj):
    """(x, y, width, height) of an accessible object on the screen."""
    import pyatspi

    box = obj.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    return box.x, box.y, box.width, box.height


def centre(obj):
    x, y, width, height = extents(obj)
    return x + width // 2, y + height // 2


def text_of(obj):
    text = obj.queryText()
    return text.getText(0, text.characterCount)


def has_state(obj, state):
    return obj.getState().contains(state)


def has_focus(obj):
    import pyatspi

    return has_state(obj, pyatspi.STATE_FOCUSED)


class Grabber:
    """Saves pictures of the screen with the project's grabber."""

    def __init__(self, path):
        if not os.access(path, os.X_OK):
            raise GaveUp(f"missing {path}: build it first")
        self.path = path

    def grab(self, output, rect=None, window=None):
        args = [self.path, output]
        if window is not None:
            args.append(str(window))
        elif rect is not None:
            args += [str(v) for v in rect]
        result = subprocess.run(args, capture_output=True, text=True, timeout=STEP_TIMEOUT)
        if result.returncode != 0:
            raise GaveUp(f"cannot grab {output}: {result.stderr.strip()}")

    def grab_settled(self, output, rect=None, window=None):
        """Grabs until two pictures in a row are the same (the window has
        finished painting), and keeps the last."""
        previous = None

        def same_as_before():
            nonlocal previous
            self.grab(output, rect, window)
            with open(output, "rb") as picture:
                data = picture.read()
            settled = data == previous
            previous = data
            return settled

        wait_for(same_as_before, STEP_TIMEOUT, f"settled picture for {os.path.basename(output)}", 0.05)


# ---- the runs behind make run and make screenshots


def tools(build):
    return os.path.join(build, "app/gui/kalvit"), Grabber(os.path.join(build, "tools/kalvit_screen_grab"))


def wait_until_ready(program):
    """The window is up with its first activation done (the Celsius box has
    the focus); returns the two boxes."""
    import pyatspi

    program.wait_for_window()
    celsius = program.wait_find("text", "摄氏")
    fahrenheit = program.wait_find("text", "华氏")
    wait_for(lambda: has_state(celsius, pyatspi.STATE_FOCUSED), STEP_TIMEOUT, "focus in the Celsius box")
    return celsius, fahrenheit


def run_demo(build):
    """Converts 37 from Celsius as a user would, saves a screenshot of the
    window and prints the screenshot's path."""
    path, grabber = tools(build)
    out = tempfile.mkdtemp(prefix="kalvit-run.")
    shot = os.path.join(out, "kalvit.png")
    with Program(path, accessible=True) as program:
        celsius, fahrenheit = wait_until_ready(program)
        # The Celsius box has the focus with its "0" selected: type over it,
        # then Tab to the convert button (Fahrenheit box, direction, button)
        # and press Enter.
        type_text("37")
        keys("Tab", "Tab", "Tab", "Return")
        result = wait_for(
            lambda: text_of(fahrenheit) == "98.6" and text_of(fahrenheit), STEP_TIMEOUT, "98.6 in the Fahrenheit box"
        )
        grabber.grab_settled(shot, window=program.window)
    print(f"Converted 37 °C to {result} °F; screenshot: {shot}")


def colour_scheme_environment(scheme, config):
    """The environment under which Qt takes its palette from the desktop
    colour scheme `scheme` (a KDE kdeglobals file, copied into the folder
    `config`), as on a KDE desktop."""
    if scheme is None:
        return {}
    with open(scheme, "rb") as source, open(os.path.join(config, "kdeglobals"), "wb") as target:
        target.write(source.read())
    return {"XDG_CURRENT_DESKTOP": "KDE", "KDE_SESSION_VERSION": "5", "XDG_CONFIG_HOME": config}


def take_screenshots(build, out, scheme=None):
    """kalvit-start.png, kalvit-hover.png, kalvit-hint.png, kalvit-focus.png,
    kalvit-error.png."""
    path, grabber = tools(build)
    os.makedirs(out, exist_ok=True)

    def shot(name):
        return os.path.join(out, name)

    move_pointer(1000, 740)  # away from where the window opens
    with tempfile.TemporaryDirectory(prefix="kalvit-scheme.") as config, Program(
        path, accessible=True, extra_env=colour_scheme_environment(scheme, config)
    ) as program:
        celsius, _ = wait_until_ready(program)
        x, y, width, height = program.geometry()
        window = (x, y, width, height)
        button = program.wait_find("push button", "换算")
        grabber.grab_settled(shot("kalvit-start.png"), rect=window)

        # The pointer over the convert button: the hint opens after half a
        # second and closes after five; the button keeps its hover look.
        move_pointer(*centre(button))
        wait_for(lambda: len(program.visible_windows()) > 1, STEP_TIMEOUT, "hint over the convert button")
        grabber.grab_settled(shot("kalvit-hint.png"), rect=(x, y, width + 100, height))
        wait_for(lambda: len(program.visible_windows()) == 1, STEP_TIMEOUT, "hint closing by itself")
        grabber.grab_settled(shot("kalvit-hover.png"), rect=window)

        # 37 converted from the keyboard, then the focus back in the
        # Fahrenheit box with the result selected.
        fahrenheit = program.wait_find("text", "华氏")
        move_pointer(1000, 740)
        type_text("37")
        keys("Tab", "Tab", "Tab", "Return", "shift+Tab", "shift+Tab")
        wait_for(
            lambda: text_of(fahrenheit) == "98.6" and has_focus(fahrenheit),
            STEP_TIMEOUT,
            "98.6 in the focused Fahrenheit box",
        )
        grabber.grab_settled(shot("kalvit-focus.png"), rect=window)

        # Type 1-2 into the Celsius box and convert: the error box.
        move_pointer(*centre(celsius))
        click()
        keys("End", "shift+Home")
        type_text("1-2")
        move_pointer(*centre(button))
        click()
        program.wait_find("alert", TITLE)
        grabber.grab_settled(shot("kalvit-error.png"), rect=(x - 150, y - 60, width + 300, height + 200))
        keys("Return")
        wait_for(lambda: program.find("alert") is None, STEP_TIMEOUT, "error box closing")
    print(f"screenshots in {out}:")
    for name in sorted(os.listdir(out)):
        print(name)


def main(argv):
    try:
        if len(argv) == 3 and argv[1] == "run":
            run_demo(argv[2])
        elif len(argv) in (4, 5) and argv[1] == "screenshots":
            take_screenshots(argv[2], argv[3], argv[4] if len(argv) == 5 else None)
        else:
            print(__doc__, file=sys.stderr)
            return 2
    except GaveUp as failure:
        print(f"kalvit: gave up: {failure}", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))

#!/usr/bin/python3
# SPDX-FileCopyrightText: 2026 The Kalvit developers
# SPDX-License-Identifier: GPL-3.0-or-later

"""The real screen reader: Orca (Debian's orca) runs on the private display
with the program and its debug log says what it would speak ("SPEECH
OUTPUT: '...'"). Speech goes through speech-dispatcher to an output module
that makes no sound, so nothing is heard and no sound device is needed.

Checked, step by step as a blind user works:
- Tab names every control; a box that gets the focus is spoken with its
  whole value ("98.6", not "98.");
- a conversion is spoken with its result ("notification 华氏 98.6");
- a change of direction (Down on the checked direction) is spoken;
- the error box is spoken with its message, a 5,000-character rejected text
  shortened to its ends and its length; Enter closes it;
- Ctrl+Left and Ctrl+Right in each box are spoken and leave the program
  answering (Qt's own word look-up spun for ever);
- on a Chinese system the error box's button is "确定".
Each step prints what Orca said.

Orca refuses to start while another Orca of the same user runs, so the test
holds a lock (a fixed file in /tmp) while its Orca runs and waits for it.

Usage: orca_test.py PATH_TO_KALVIT   (inside an X session with a D-Bus session
bus, e.g. scripts/virtual-display.sh dbus-run-session -- ...; scripts/, for
kalvit_session, on PYTHONPATH)
"""
import fcntl
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import threading
import time
import tty
import unittest

from kalvit_session import GaveUp, Program, end, has_focus, keys, text_of, type_text, wait_for, xdotool

KALVIT = None  # the program under test, from the command line

# Orca speaks within a few hundred milliseconds of a key on a busy 2-core
# machine; a wait gives up after 20 times a second.
SPOKEN_WITHIN = 20.0
# Orca takes a few seconds to start; the program a second to show its window.
ORCA_STARTS_WITHIN = 120.0
# How long the test waits for another run's Orca to finish.
LOCK_WAIT = 900.0
LOCK_PATH = f"/tmp/kalvit-orca-{os.getuid()}.lock"
# Orca has nothing left to do when its log has been quiet this long.
QUIET = 0.5

# Qt waits 100 ms for the screen reader to take a key and then handles it
# itself, writing this to its standard error; on a busy machine Orca can be
# later than that.
LATE_KEY = "QSpiApplication::keyEventError"
# How often a move by words whose key Orca took late is made.
MOVE_ATTEMPTS = 3

SPEECH = re.compile(r"SPEECH OUTPUT: '(.*)'\s?\{")

# The speech server's settings: its dummy output module, which synthesises
# nothing, with audio through libao's null driver (~/.libao), so that the
# server needs no sound device and plays nothing on one.
SPEECHD_CONF = """\
AddModule "dummy" "sd_dummy" ""
DefaultModule dummy
AudioOutputMethod "libao"
LogLevel 1
Timeout 2
"""
LIBAO_CONF = "default_driver=null\n"


def other_orcas():
    result = subprocess.run(["pgrep", "-u", str(os.getuid()), "-x", "orca"], capture_output=True, text=True)
    return [int(pid) for pid in result.stdout.split()]


class OrcaLock:
    """The machine-wide lock of this user's Orca runs (flock on a fixed
    file, opened without following a link planted there)."""

    def __enter__(self):
        self.fd = os.open(LOCK_PATH, os.O_RDWR | os.O_CREAT | os.O_NOFOLLOW | os.O_CLOEXEC, 0o600)
        end = time.monotonic() + LOCK_WAIT
        while True:
            try:
                fcntl.flock(self.fd, fcntl.LOCK_EX | fcntl.LOCK_NB)
                break
            except BlockingIOError:
                if time.monotonic() > end:
                    os.close(self.fd)
                    raise GaveUp(f"another run held {LOCK_PATH} for {LOCK_WAIT:g} s")
                time.sleep(0.5)
        # An Orca outside the lock (the user's own) would make ours refuse.
        try:
            wait_for(lambda: not other_orcas(), 60, "end of the other Orca running for this user")
        except GaveUp:
            self.__exit__()
            raise
        return self

    def __exit__(self, *exc):
        fcntl.flock(self.fd, fcntl.LOCK_UN)
        os.close(self.fd)


class Orca:
    """Orca with private settings, speech server and debug log.

    Orca writes its debug log through a block buffer when the log is a
    file, so what it said would show late; written to a terminal it is
    flushed line by line, so the log goes to a pseudo-terminal that a
    thread reads."""

    def __init__(self, work):
        self.work = work
        self.log_path = os.path.join(work, "orca-debug.log")  # a copy, for a look after a failure
        self.said = []  # every utterance so far
        self.guard = threading.Lock()
        self.last_output = time.monotonic()
        self.master, self.slave = os.openpty()
        tty.setraw(self.slave)  # lines as written, no \r added
        self.reader = threading.Thread(target=self._read_log, daemon=True)
        self.reader.start()
        env = self._environment()
        self.env = env
        command = ["orca", "--debug", "--debug-file", os.ttyname(self.slave), "-u", os.path.join(work, "prefs")]
        with open(os.path.join(work, "orca-stderr.log"), "wb") as errors:
            self.process = subprocess.Popen(
                command + ["--disable", "braille"], env=env, stdout=subprocess.DEVNULL, stderr=errors
            )
        try:
            self.wait_for("Screen reader on.", "Orca starting", ORCA_STARTS_WITHIN)
        except BaseException:
            self.close()
            raise

    def _read_log(self):
        pending = b""
        with open(self.log_path, "wb") as copy:
            while True:
                try:
                    data = os.read(self.master, 65536)
                except OSError:  # the terminal closed
                    return
                if not data:
                    return
                copy.write(data)
                self.last_output = time.monotonic()
                pending += data
                *whole, pending = pending.split(b"\n")
                with self.guard:
                    for line in whole:
                        found = SPEECH.search(line.decode("utf-8", "replace"))
                        if found:
                            self.said.append(found.group(1))

    def _environment(self):
        config = os.path.join(self.work, "config")
        runtime = os.path.join(self.work, "runtime")
        os.makedirs(os.path.join(config, "speech-dispatcher"))
        os.makedirs(runtime, mode=0o700)
        with open(os.path.join(config, "speech-dispatcher", "speechd.conf"), "w") as conf:
            conf.write(SPEECHD_CONF)
        with open(os.path.join(self.work, ".libao"), "w") as conf:
            conf.write(LIBAO_CONF)
        env = dict(os.environ)
        env.update(
            HOME=self.work,  # libao's settings: ~/.libao
            XDG_CONFIG_HOME=config,
            XDG_DATA_HOME=os.path.join(self.work, "data"),
            XDG_CACHE_HOME=os.path.join(self.work, "cache"),
            # The speech server's socket, away from a desktop's own server.
            XDG_RUNTIME_DIR=runtime,
            GSETTINGS_BACKEND="memory",
            LC_ALL="C.UTF-8",
            LANGUAGE="",
        )
        return env

    def close(self):
        end(self.process, 10)
        self._end_speech_server()
        os.close(self.slave)
        os.close(self.master)
        self.reader.join(10)

    def _end_speech_server(self):
        """The speech server Orca started ends by itself two seconds after
        its last client; it is ended now, by the pid it wrote."""
        pid_file = os.path.join(self.env["XDG_RUNTIME_DIR"], "speech-dispatcher", "pid", "speech-dispatcher.pid")
        try:
            with open(pid_file) as f:
                pid = int(f.read().strip())
            os.kill(pid, signal.SIGTERM)
        except (OSError, ValueError):
            pass

    def mark(self):
        with self.guard:
            return len(self.said)

    def since(self, mark):
        with self.guard:
            return self.said[mark:]

    def wait_until_idle(self):
        """Waits until Orca has written nothing for a moment: it has handled
        everything so far and answers the next key at once. (Qt gives a
        screen reader 100 ms to take a key; a busy Orca that answers later
        sees the key after what it caused, and takes Ctrl+Left for a move
        by one character.)"""
        wait_for(lambda: time.monotonic() - self.last_output > QUIET, SPOKEN_WITHIN, "Orca idle", 0.05)

    def wait_for(self, text, what, timeout=SPOKEN_WITHIN, mark=0, exact=True):
        """Waits until an utterance after `mark` is `text` (or contains it);
        returns its index."""

        def spoken():
            for index, said in enumerate(self.since(mark)):
                if said == text or (not exact and text in said):
                    return index + mark + 1
            if self.process.poll() is not None:
                raise GaveUp(f"Orca ended (exit status {self.process.returncode})")
            return None

        try:
            return wait_for(spoken, timeout, f"'{text}' spoken ({what})", 0.05) - 1
        except GaveUp as failure:
            raise AssertionError(f"{failure}; Orca said: {self.since(mark)}") from None


def caret_of(obj):
    return obj.queryText().caretOffset


def answers(obj, timeout=SPOKEN_WITHIN):
    """Whether the program answers a question over the accessibility bus
    within `timeout` seconds (a program that spins does not)."""
    result = {}
    reader = threading.Thread(target=lambda: result.update(text=text_of(obj)), daemon=True)
    reader.start()
    reader.join(timeout)
    return "text" in result


class OrcaTest(unittest.TestCase):
    orca = None
    keep = False  # Orca's log is kept after a step that failed

    @classmethod
    def setUpClass(cls):
        if shutil.which("orca") is None:
            raise RuntimeError("orca is not installed (scripts/packages.txt)")
        cls.work = tempfile.mkdtemp(prefix="kalvit-orca.")
        cls.lock = OrcaLock().__enter__()
        started = time.monotonic()
        try:
            cls.orca = Orca(cls.work)
        except BaseException:
            cls.lock.__exit__()
            raise
        print(f"\nOrca ready after {time.monotonic() - started:.1f} s", file=sys.stderr)

    @classmethod
    def tearDownClass(cls):
        if cls.orca is not None:
            cls.orca.close()
        cls.lock.__exit__()
        if cls.keep:
            print(f"Orca's debug log: {cls.orca.log_path if cls.orca else cls.work}", file=sys.stderr)
        else:
            shutil.rmtree(cls.work, ignore_errors=True)

    def start(self, extra_env=None):
        """Starts the program; returns its two boxes once Orca has spoken the
        Celsius box, which has the focus."""
        mark = self.orca.mark()
        self.program = Program(KALVIT, accessible=True, extra_env=extra_env, record_errors=True)
        self.addCleanup(self.program.close)
        self.program.wait_for_window()
        celsius = self.program.wait_find("text", "摄氏")
        fahrenheit = self.program.wait_find("text", "华氏")
        wait_for(lambda: has_focus(celsius), SPOKEN_WITHIN, "focus in the Celsius box")
        self.orca.wait_for("摄氏(C): text.", "the Celsius box at start", mark=mark)
        self.step_mark = mark
        self.step("start", None)
        return celsius, fahrenheit

    def step(self, title, action):
        """Runs `action` (keys) once Orca is idle; returns the index where
        its speech starts."""
        if title != "start":
            self.orca.wait_until_idle()
            self.step_mark = self.orca.mark()
            action()
        return self.step_mark

    def heard(self, title, expected, mark=None, exact=True):
        """Waits until each of `expected` has been spoken after `mark`, in
        that order, and prints what Orca said."""
        mark = self.step_mark if mark is None else mark
        at = mark
        try:
            for text in expected:
                at = self.orca.wait_for(text, title, mark=at, exact=exact) + 1
        except AssertionError:
            type(self).keep = True
            raise
        finally:
            print(f"  {title}: {self.orca.since(mark)}", file=sys.stderr)
        return at

    def test_1_tab_names_the_controls_and_a_focused_box_speaks_its_whole_value(self):
        print("\n[Tab through the window, 37 and convert]", file=sys.stderr)
        self.start()
        self.heard("start", ["华氏与摄氏换算 V1.0.", "摄氏(C): text.", "0 selected."])
        for expected in [
            ["华氏(F): text."],
            ["摄氏 -> 华氏.", "selected radio button"],
            ["换算 push button."],
            ["摄氏(C): text.", "0 selected."],
        ]:
            self.step("Tab", lambda: keys("Tab"))
            self.heard("Tab", expected)
        self.step("37, Tab x3", lambda: (type_text("37"), keys("Tab", "Tab", "Tab")))
        self.heard("37, Tab x3", ["换算 push button."])
        self.step("Enter", lambda: keys("Return"))
        self.heard("Enter", ["notification 华氏 98.6."])
        self.step("Shift+Tab", lambda: keys("shift+Tab"))
        self.heard("Shift+Tab", ["摄氏 -> 华氏."])
        self.step("Shift+Tab", lambda: keys("shift+Tab"))
        self.heard("Shift+Tab", ["华氏(F): text.", "98.6 selected."])

    def test_2_a_change_of_direction_is_spoken(self):
        print("\n[Down on the direction, 212 and convert]", file=sys.stderr)
        self.start()
        self.step("Tab", lambda: keys("Tab"))
        self.heard("Tab", ["华氏(F): text."])
        self.step("Tab", lambda: keys("Tab"))
        self.heard("Tab", ["摄氏 -> 华氏.", "selected radio button"])
        self.step("Down", lambda: keys("Down"))
        self.heard("Down", ["华氏(F): text.", "华氏 -> 摄氏."])
        self.step("212, Tab x2", lambda: (type_text("212"), keys("Tab", "Tab")))
        self.heard("212, Tab x2", ["换算 push button."])
        self.step("Enter", lambda: keys("Return"))
        self.heard("Enter", ["notification 摄氏 100."])
        self.step("Alt+C", lambda: keys("alt+c"))
        self.heard("Alt+C", ["摄氏(C): text.", "100 selected."])

    def test_3_the_error_box_is_spoken_with_its_message(self):
        print("\n[1-2 and convert, Enter, a 5,000-character rejected text]", file=sys.stderr)
        self.start()
        self.step("1-2, Tab x3, Enter", lambda: (type_text("1-2"), keys("Tab", "Tab", "Tab", "Return")))
        message = "'1-2' is not a valid floating point value."
        self.heard("1-2, Tab x3, Enter", ["alert Tervelo--华氏与摄氏换算 V1.0.", message, "OK push button."])
        self.assertEqual(self.orca.since(self.step_mark).count(message), 1, "the message is spoken once")
        self.step("Enter", lambda: keys("Return"))
        self.heard("Enter", ["换算 push button."])

        rejected = ("1234567890" * 500)[:2500] + "-" + ("1234567890" * 500)[:2499]
        celsius = self.program.wait_find("text", "摄氏")
        celsius.queryEditableText().setTextContents(rejected)  # as if pasted
        wait_for(lambda: text_of(celsius) == rejected, SPOKEN_WITHIN, "the 5,000 characters in the Celsius box")
        self.step("5,000 characters, Enter", lambda: keys("Return"))
        shortened = "'1234567890…0123456789' (5000 characters) is not a valid floating point value."
        self.heard("5,000 characters, Enter", ["alert Tervelo--华氏与摄氏换算 V1.0.", shortened, "OK push button."])
        self.step("Enter", lambda: keys("Return"))
        self.heard("Enter", ["换算 push button."])

    def test_4_moving_by_words_is_spoken_and_the_program_answers(self):
        print("\n[Ctrl+Left and Ctrl+Right in each box]", file=sys.stderr)
        celsius, fahrenheit = self.start()
        # Each box's moves from the end of its text, one after the other, with
        # the word spoken (none where the caret cannot move on).
        boxes = [
            (celsius, "Celsius", [("ctrl+Left", "0"), ("ctrl+Left", None), ("ctrl+Right", "0"), ("ctrl+Right", None)]),
            (
                fahrenheit,
                "Fahrenheit",
                [("ctrl+Left", "40"), ("ctrl+Left", "-"), ("ctrl+Right", "-"), ("ctrl+Right", "40")],
            ),
        ]
        for box, name, moves in boxes:
            if box is fahrenheit:
                self.step("Alt+F", lambda: keys("alt+f"))
                self.heard("Alt+F", ["华氏(F): text."])
                self.step("-40", lambda: type_text("-40"))
                wait_for(lambda: text_of(fahrenheit) == "-40", SPOKEN_WITHIN, "-40 in the Fahrenheit box")
            for attempt in range(1, MOVE_ATTEMPTS + 1):
                # Orca speaks a move by words after what the moves before it
                # did; Home and End start every attempt the same way.
                self.step(f"{name}: Home, End", lambda: keys("Home", "End"))
                wait_for(lambda: caret_of(box) == len(text_of(box)), SPOKEN_WITHIN, "the caret at the end")
                if self.moves_by_word(box, name, moves, last_try=attempt == MOVE_ATTEMPTS):
                    break
                print("  Orca took a key late: the moves once more", file=sys.stderr)
        self.assertEqual(text_of(fahrenheit), "-40")

    def moves_by_word(self, box, name, moves, last_try):
        """Makes each (key, word) of `moves` in turn: presses the key
        (Ctrl+arrow) in `box` and checks that Orca speaks the word and that
        the program still answers. Returns False instead of failing when Qt
        gave up waiting for Orca to take a key (Orca, answering late, finds
        the caret already moved and speaks a single character or nothing)
        and `last_try` is false."""
        for key, word in moves:
            if not self.move_by_word(box, name, key, word, last_try):
                return False
        return True

    def move_by_word(self, box, name, key, word, last_try):
        """Presses `key` (Ctrl+arrow) in `box` and checks that Orca speaks
        `word` and that the program still answers. Returns False instead of
        failing when Qt gave up waiting for Orca to take the key (Orca,
        answering late, finds the caret already moved and speaks a single
        character or nothing) and `last_try` is false."""
        errors = len(self.program.errors)
        arrow = key.split("+")[1]
        # Ctrl is held until Orca has spoken, as a hand holds it: Orca takes
        # the move for a move by words only while Ctrl is down.
        self.step(f"{name}: {key}", lambda: (xdotool("keydown", "ctrl"), xdotool("key", arrow)))
        try:
            self.heard(f"{name}: {key}", ["left control "] + ([word] if word else []))
            spoken = True
        except AssertionError:
            late = any(LATE_KEY in line for line in self.program.errors_since(errors))
            if last_try or not late:
                raise
            spoken = False
        finally:
            xdotool("keyup", "ctrl")
        self.assertTrue(answers(box), f"the program answers after {key} in the {name} box")
        return spoken

    def test_5_a_chinese_system_hears_its_own_ok(self):
        print("\n[A Chinese system: 1-2 and convert]", file=sys.stderr)
        locales = os.path.join(self.work, "locale")
        os.makedirs(locales, exist_ok=True)
        made = subprocess.run(
            ["localedef", "-i", "zh_CN", "-f", "UTF-8", os.path.join(locales, "zh_CN.UTF-8")], capture_output=True
        )
        self.assertTrue(os.path.isdir(os.path.join(locales, "zh_CN.UTF-8")), made.stderr.decode(errors="replace"))
        self.start({"LOCPATH": locales, "LC_ALL": "zh_CN.UTF-8", "LANG": "zh_CN.UTF-8"})
        self.step("1-2, Tab x3, Enter", lambda: (type_text("1-2"), keys("Tab", "Tab", "Tab", "Return")))
        self.heard("1-2, Tab x3, Enter", ["'1-2' is not a valid floating point value.", "确定 push button."])
        self.step("Enter", lambda: keys("Return"))
        self.heard("Enter", ["换算 push button."])


if __name__ == "__main__":
    KALVIT = sys.argv.pop(1)
    started = time.monotonic()
    result = unittest.main(verbosity=2, exit=False).result
    print(f"Orca test: {time.monotonic() - started:.1f} s", file=sys.stderr)
    sys.exit(0 if result.wasSuccessful() else 1)

#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The Kalvit developers
# SPDX-License-Identifier: GPL-3.0-or-later

"""kalvit.exe under wine on an X display (DISPLAY), driven like a user:
37 typed into the Celsius box with xdotool, the convert button pressed from
the keyboard, 98.6 read back from the Fahrenheit box through the clipboard.
Then the portable zip's contents, and the installer: run silently (/S), the
installed programs started, the silent uninstaller run, nothing left behind.

Usage: windows_e2e_test.py WINE_RUN PREFIX kalvit.exe clipboard_text.exe SETUP.exe ZIP
Every wait is bounded and waits for a condition.
"""
import os
import subprocess
import sys
import time
import unittest
import zipfile

WINE_RUN, PREFIX, KALVIT, CLIPBOARD, SETUP, ZIP = sys.argv[1:7]
CAPTION = "华氏与摄氏换算 V1.0"
BOUND = 60  # seconds for any one condition; a busy machine needs a few


# The test case whose subTests the checks are; set by WindowsEndToEnd.
CURRENT = None


def check(name, condition, detail=""):
    with CURRENT.subTest(name):
        CURRENT.assertTrue(condition, str(detail)[:300])


def wine(*args, **kwargs):
    return subprocess.run([WINE_RUN, PREFIX, *args], capture_output=True, timeout=BOUND * 2, **kwargs)


def wait_for(condition, bound=BOUND):
    deadline = time.monotonic() + bound
    while time.monotonic() < deadline:
        value = condition()
        if value:
            return value
        time.sleep(0.2)
    return None


def xdotool(*args):
    return subprocess.run(["xdotool", *args], capture_output=True, text=True, check=False).stdout


def clipboard():
    return wine(CLIPBOARD).stdout.decode("utf-8", "replace")


def copy_box_and_wait(accelerators, expected):
    """Focus a box by accelerators (a box that receives the focus selects its
    whole text; one that has it already keeps its caret, so the other box's
    comes first) and copy it with Ctrl+Insert, again until the clipboard holds
    `expected`: the keys leave the boxes' texts as they are."""

    def copied():
        xdotool("key", "--clearmodifiers", *accelerators)
        xdotool("key", "--clearmodifiers", "ctrl+Insert")
        return clipboard() == expected

    return wait_for(copied)


def test_window():
    program = subprocess.Popen([WINE_RUN, PREFIX, KALVIT], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        window = wait_for(lambda: xdotool("search", "--name", f"^{CAPTION}$").split())
        check("the window appears, captioned " + CAPTION, bool(window))
        if not window:
            return
        window = window[0]
        xdotool("windowfocus", "--sync", window)
        xdotool("key", "--clearmodifiers", "alt+c")
        xdotool("type", "--delay", "50", "37")
        check("37 typed into the Celsius box", copy_box_and_wait(["alt+f", "alt+c"], "37"), repr(clipboard()))
        # Tab to the button (Fahrenheit box, direction, button) and press it.
        xdotool("key", "--clearmodifiers", "Tab", "Tab", "Tab", "Return")
        check("the Fahrenheit box reads 98.6", copy_box_and_wait(["alt+f"], "98.6"), repr(clipboard()))
        xdotool("key", "--clearmodifiers", "alt+F4")
        check("Alt+F4 ends the program", wait_for(lambda: program.poll() is not None) is not None)
        check("exit status 0", program.poll() == 0, str(program.poll()))
    finally:
        if program.poll() is None:
            program.kill()
            program.wait()


def test_zip():
    with zipfile.ZipFile(ZIP) as archive:
        names = sorted(archive.namelist())
        stem = os.path.basename(ZIP)[: -len("-windows-x64.zip")]
        check(
            "zip holds the two programs and the read-me",
            names == sorted([stem + "/", stem + "/kalvit.exe", stem + "/kalvit-convert.exe", stem + "/README.txt"]),
            str(names),
        )
        readme = archive.read(stem + "/README.txt")
        check("read-me has CRLF line ends", b"\r\n" in readme and b"\n" not in readme.replace(b"\r\n", b""))


def program_files():
    return os.path.join(PREFIX, "drive_c", "Program Files", "Kalvit")


def start_menu_entry():
    return os.path.join(
        PREFIX, "drive_c", "ProgramData", "Microsoft", "Windows", "Start Menu", "Programs", "Kalvit.lnk"
    )


UNINSTALL_KEY = r"HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Kalvit"


def uninstall_entry():
    return wine("reg", "query", UNINSTALL_KEY).returncode == 0


def test_installer():
    check("nothing installed before", not os.path.exists(program_files()) and not uninstall_entry())
    done = wine(SETUP, "/S")
    check("silent installer exits 0", done.returncode == 0, str(done.returncode))
    files = sorted(os.listdir(program_files())) if os.path.isdir(program_files()) else []
    check("installed files", files == ["README.txt", "kalvit-convert.exe", "kalvit.exe", "uninstall.exe"], str(files))
    check("Start-menu entry Kalvit", os.path.isfile(start_menu_entry()))
    check("Apps & features entry", uninstall_entry())
    installed = "C:\\Program Files\\Kalvit\\"
    converted = wine(installed + "kalvit-convert.exe", "-f", "37", "-40")
    check("installed kalvit-convert converts", converted.stdout == b"98.6\r\n-40\r\n", repr(converted))
    version = wine(installed + "kalvit.exe", "--version")
    check("installed kalvit starts", version.stdout.strip() == b"kalvit (Kalvit) 1.0", repr(version))
    # The uninstaller copies itself away and returns at once: wait for its work.
    wine(installed + "uninstall.exe", "/S")
    gone = wait_for(lambda: not os.path.exists(program_files()) and not os.path.exists(start_menu_entry()))
    check(
        "uninstaller removes the folder and the Start-menu entry",
        gone,
        str(os.listdir(program_files()) if os.path.isdir(program_files()) else ""),
    )
    check("uninstaller removes the Apps & features entry", not uninstall_entry())


class WindowsEndToEnd(unittest.TestCase):
    """The window, the zip and the installer, in that order; each check a
    subTest, so the checks after a failed one still run."""

    @classmethod
    def setUpClass(cls):
        if not os.environ.get("DISPLAY"):
            raise RuntimeError("needs an X display (make test-windows runs this on a private Xvfb)")
        os.environ.pop("QT_QPA_PLATFORM", None)

    def setUp(self):
        global CURRENT
        CURRENT = self

    def test_1_window(self):
        test_window()

    def test_2_zip(self):
        test_zip()

    def test_3_installer(self):
        test_installer()


if __name__ == "__main__":
    unittest.main(argv=[sys.argv[0]], verbosity=2)

#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The Kalvit developers
# SPDX-License-Identifier: GPL-3.0-or-later

"""kalvit.exe under wine on an X display (DISPLAY), driven like a user:
37 typed into the Celsius box with xdotool, the convert button pressed from
the keyboard, 98.6 read back from the Fahrenheit box through the clipboard.
Then the portable zip's contents, and the installer, silently (/S): installed
in English and in Chinese (the Start-menu entry's name), a running Kalvit met
by install and uninstall (exit status 32, nothing changed), an upgrade from an
older version (built here with makensis) over a running and then a closed
Kalvit, an older Windows refused (exit status 1150), and the uninstaller
leaving nothing behind. wine runs with a home folder of the test's own, which
must stay empty: nothing is written outside the build folder.

Usage: windows_e2e_test.py WINE_RUN PREFIX kalvit.exe clipboard_text.exe SETUP.exe ZIP
           MAKENSIS KALVIT.NSI NSIS_DEFINE...
Every wait is bounded and waits for a condition.
"""
import filecmp
import os
import subprocess
import sys
import tempfile
import time
import zipfile

import kalvit_testing
from kalvit_testing import ProgramCase

WINE_RUN, PREFIX, KALVIT, CLIPBOARD, SETUP, ZIP, MAKENSIS, NSI = sys.argv[1:9]
NSIS_DEFINES = sys.argv[9:]
CAPTION = "华氏与摄氏换算 V1.0"
BOUND = 300  # seconds for any one condition; a busy machine needs a few
# The installer's exit statuses, as wine hands them on: their low 8 bits
# (1150 is 126).
RUNNING, OLD_WINDOWS = 32, 1150 % 256
HOME = tempfile.mkdtemp(prefix="kalvit-e2e-home.")
ENGLISH = {"LANG": "en_US.UTF-8"}
CHINESE = {"LANG": "zh_CN.UTF-8"}


def environment(locale=ENGLISH):
    env = {k: v for k, v in os.environ.items() if not k.startswith("LC_") and k not in ("LANG", "LANGUAGE")}
    env.update(locale, HOME=HOME)
    return env


def wine(*args, locale=ENGLISH):
    """A program run in the prefix to its end: a Ran."""
    return kalvit_testing.run([WINE_RUN, PREFIX, *args], None, env=environment(locale), guard=BOUND * 2)


def start(*args):
    return subprocess.Popen(
        [WINE_RUN, PREFIX, *args], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, env=environment()
    )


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
    return wine(CLIPBOARD).out.decode("utf-8", "replace")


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


SHIPPED = ["COPYING.txt", "README.txt", "THIRD-PARTY-NOTICES.txt", "kalvit-convert.exe", "kalvit.exe"]
INSTALLED = sorted(SHIPPED + ["uninstall.exe"])
FOLDER = "C:\\Program Files\\Kalvit"
UNINSTALL_KEY = r"HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Kalvit"
MENU_NAMES = {"en": "Kalvit.lnk", "zh": "华氏与摄氏换算.lnk"}


def program_files():
    return os.path.join(PREFIX, "drive_c", "Program Files", "Kalvit")


def installed_files():
    return sorted(os.listdir(program_files())) if os.path.isdir(program_files()) else []


def start_menu_entry(language="en"):
    return os.path.join(
        PREFIX, "drive_c", "ProgramData", "Microsoft", "Windows", "Start Menu", "Programs", MENU_NAMES[language]
    )


def registry_value(name):
    """A value of the Apps & features entry, None when it (or the entry) is missing."""
    done = wine("reg", "query", UNINSTALL_KEY, "/v", name)
    for line in done.out.decode("utf-8", "replace").splitlines():
        parts = line.split(None, 2)
        if len(parts) == 3 and parts[0] == name:
            return parts[2].strip()
    return None


def uninstall_entry():
    return wine("reg", "query", UNINSTALL_KEY).status == 0


def nothing_installed():
    return (
        not os.path.exists(program_files())
        and not uninstall_entry()
        and not any(os.path.exists(start_menu_entry(language)) for language in MENU_NAMES)
    )


def uninstall():
    """The silent uninstaller as Apps & features starts it: it copies itself
    away and returns at once, so wait for its work."""
    wine(FOLDER + "\\uninstall.exe", "/S")
    return wait_for(nothing_installed)


def uninstall_in_place():
    """The uninstaller run where it is, waited for: its exit status. The
    folder after _?= must not be quoted: given in words, wine joins them with
    spaces and quotes none."""
    return wine(FOLDER + "\\uninstall.exe", "/S", *("_?=" + FOLDER).split(" ")).status


def state():
    """What an install leaves: files with their contents, entry, version."""
    files = {}
    for name in installed_files():
        with open(os.path.join(program_files(), name), "rb") as file:
            files[name] = file.read()
    return files, registry_value("DisplayVersion"), os.path.exists(start_menu_entry())


def close(program):
    program.kill()
    program.wait()
    # The file stays in use until wine has seen the process end.
    wait_for(lambda: wine("cmd", "/c", "exit").status == 0)


def older_installer(folder):
    """This installer as version 0.9, the one an upgrade replaces."""
    path = os.path.join(folder, "kalvit-0.9-setup.exe")
    defines = NSIS_DEFINES + ["-DVERSION=0.9", "-DVERSION_QUAD=0.9.0.0", "-DKALVIT_OUTPUT=" + path]
    subprocess.run([MAKENSIS, "-V1", "-INPUTCHARSET", "UTF8", *defines, NSI], check=True, timeout=BOUND)
    return path


def read_zipped(name):
    with zipfile.ZipFile(ZIP) as archive:
        stem = os.path.basename(ZIP)[: -len("-windows-x64.zip")]
        return archive.read(stem + "/" + name)


def read_installed(name):
    with open(os.path.join(program_files(), name), "rb") as file:
        return file.read()


def make_locales():
    """wine takes the system's language from the Unix locale, which must exist."""
    folder = tempfile.mkdtemp(prefix="kalvit-e2e-locales.")
    for locale in (ENGLISH, CHINESE):
        name = locale["LANG"].split(".")[0]
        subprocess.run(["localedef", "-i", name, "-f", "UTF-8", os.path.join(folder, locale["LANG"])], check=True)
        locale["LOCPATH"] = folder
    return folder


class WindowsEndToEnd(ProgramCase):
    """The window, the zip and the installer, in that order; each check a
    subTest, so the checks after a failed one still run."""

    @classmethod
    def setUpClass(cls):
        if not os.environ.get("DISPLAY"):
            raise RuntimeError("needs an X display (make test-windows runs this on a private Xvfb)")
        os.environ.pop("QT_QPA_PLATFORM", None)
        cls.locales = make_locales()

    @classmethod
    def tearDownClass(cls):
        subprocess.run(["rm", "-rf", cls.locales, HOME], check=False)

    def run_installed_kalvit(self):
        """kalvit.exe started from the install folder, once its window is up."""
        program = start(FOLDER + "\\kalvit.exe")
        window = wait_for(lambda: xdotool("search", "--name", f"^{CAPTION}$").split())
        self.check("installed kalvit.exe shows its window", bool(window))
        return program

    def test_1_window(self):
        program = start(KALVIT)
        try:
            window = wait_for(lambda: xdotool("search", "--name", f"^{CAPTION}$").split())
            self.check("the window appears, captioned " + CAPTION, bool(window))
            if not window:
                return
            window = window[0]
            xdotool("windowfocus", "--sync", window)
            xdotool("key", "--clearmodifiers", "alt+c")
            xdotool("type", "--delay", "50", "37")
            self.check("37 typed into the Celsius box", copy_box_and_wait(["alt+f", "alt+c"], "37"), repr(clipboard()))
            # Tab to the button (Fahrenheit box, direction, button) and press it.
            xdotool("key", "--clearmodifiers", "Tab", "Tab", "Tab", "Return")
            self.check("the Fahrenheit box reads 98.6", copy_box_and_wait(["alt+f"], "98.6"), repr(clipboard()))
            xdotool("key", "--clearmodifiers", "alt+F4")
            self.check("Alt+F4 ends the program", wait_for(lambda: program.poll() is not None) is not None)
            self.check("exit status 0", program.poll() == 0, str(program.poll()))
        finally:
            if program.poll() is None:
                program.kill()
                program.wait()

    def test_2_zip(self):
        with zipfile.ZipFile(ZIP) as archive:
            names = sorted(archive.namelist())
            stem = os.path.basename(ZIP)[: -len("-windows-x64.zip")]
            self.check(
                "zip holds the two programs, the read-me, the licence and the notices",
                names == sorted([stem + "/"] + [stem + "/" + name for name in SHIPPED]),
                str(names),
            )
            readme = archive.read(stem + "/README.txt")
            self.check("read-me has CRLF line ends", b"\r\n" in readme and b"\n" not in readme.replace(b"\r\n", b""))

    def test_3_installer(self):
        self.check("nothing installed before", nothing_installed())
        done = wine(SETUP, "/S")
        self.check("silent installer exits 0", done.status == 0, str(done.status))
        self.check("installed files", installed_files() == INSTALLED, str(installed_files()))
        for name in SHIPPED:
            if name.endswith(".txt"):
                self.check(name + " as in the zip", read_zipped(name) == read_installed(name))
        self.check("Start-menu entry Kalvit in English", os.path.isfile(start_menu_entry("en")))
        self.check("Apps & features entry", uninstall_entry())
        size = registry_value("EstimatedSize")
        self.check(
            "EstimatedSize in kilobytes", size is not None and int(size, 16) * 1024 > os.path.getsize(KALVIT), size
        )
        converted = wine(FOLDER + "\\kalvit-convert.exe", "-f", "37", "-40")
        self.check("installed kalvit-convert converts", converted.out == b"98.6\r\n-40\r\n", repr(converted))
        version = wine(FOLDER + "\\kalvit.exe", "--version")
        # --version's first line; the copyright and licence lines follow it.
        self.check("installed kalvit starts", version.out.splitlines()[:1] == [b"kalvit (Kalvit) 1.0"], repr(version))
        self.check(
            "uninstaller removes the folder, the Start-menu entry and the Apps & features entry",
            uninstall(),
            str(installed_files()),
        )

    def test_4_running_kalvit(self):
        wine(SETUP, "/S")
        before = state()
        program = self.run_installed_kalvit()
        try:
            status = uninstall_in_place()
            self.check("uninstalling over a running Kalvit: status 32", status == RUNNING, str(status))
            self.check("... and nothing removed", state() == before)
            self.check("... the Start-menu entry kept", os.path.exists(start_menu_entry()))
            status = wine(SETUP, "/S").status
            self.check("installing over a running Kalvit: status 32", status == RUNNING, str(status))
            self.check("... and nothing changed", state() == before)
        finally:
            close(program)
        self.check("once it is closed, the uninstaller removes everything", uninstall(), str(installed_files()))

    def test_5_chinese(self):
        done = wine(SETUP, "/S", locale=CHINESE)
        self.check("silent install on a Chinese system exits 0", done.status == 0, str(done.status))
        self.check("Start-menu entry 华氏与摄氏换算", os.path.isfile(start_menu_entry("zh")))
        self.check("no English entry", not os.path.exists(start_menu_entry("en")))
        self.check("the Chinese entry's uninstall leaves nothing", uninstall(), str(installed_files()))

    def test_6_upgrade(self):
        with tempfile.TemporaryDirectory() as folder:
            old = older_installer(folder)
            done = wine(old, "/S")
            self.check("version 0.9 installs", done.status == 0 and registry_value("DisplayVersion") == "0.9")
        before = state()
        program = self.run_installed_kalvit()
        try:
            status = wine(SETUP, "/S").status
            self.check("upgrading over a running Kalvit: status 32", status == RUNNING, str(status))
            self.check("... and version 0.9 untouched", state() == before)
        finally:
            close(program)
        done = wine(SETUP, "/S")
        self.check("upgrade once it is closed: status 0", done.status == 0, str(done.status))
        self.check("version 1.0 installed", registry_value("DisplayVersion") == "1.0", registry_value("DisplayVersion"))
        self.check("the same files as a fresh install", installed_files() == INSTALLED, str(installed_files()))
        self.check(
            "kalvit.exe replaced", filecmp.cmp(os.path.join(program_files(), "kalvit.exe"), KALVIT, shallow=False)
        )
        self.check("the upgrade's uninstall leaves nothing", uninstall(), str(installed_files()))

    def test_7_old_windows(self):
        key = "HKCU\\Software\\Wine\\AppDefaults\\" + os.path.basename(SETUP)
        wine("reg", "add", key, "/v", "Version", "/d", "win7", "/f")
        try:
            status = wine(SETUP, "/S").status
            self.check("Windows 7: status 1150", status == OLD_WINDOWS, str(status))
            self.check("... and nothing installed", nothing_installed())
        finally:
            wine("reg", "delete", key, "/f")

    def test_8_home_folder_untouched(self):
        written = [os.path.join(root, name) for root, _, names in os.walk(HOME) for name in names]
        self.check("nothing written into the home folder", not written, str(written[:10]))


if __name__ == "__main__":
    kalvit_testing.main()

#!/usr/bin/python3
# SPDX-FileCopyrightText: 2026 The Kalvit developers
# SPDX-License-Identifier: GPL-3.0-or-later

"""The real program at the edges of its start: no usable display, screens
that do not exist, scale factors that cannot give a window, termination
signals from the first moment and in bursts, closed standard descriptors, and
the kalvit command that starts the window program.

    start_edges_test.py no-display KALVIT                         (without a display)
    start_edges_test.py screens KALVIT                            (on a virtual X display)
    start_edges_test.py scale-factors KALVIT                      (on a virtual X display)
    start_edges_test.py signals KALVIT WINDOW_PROGRAM             (on a virtual X display)
    start_edges_test.py signal-burst KALVIT WINDOW_PROGRAM        (on a virtual X display)
    start_edges_test.py closed-descriptors KALVIT WINDOW_PROGRAM  (on a virtual X display)
    start_edges_test.py launcher KALVIT WINDOW_PROGRAM            (on a virtual X display)

KALVIT is the command the user runs (app/launcher), WINDOW_PROGRAM the
program it starts (app/gui); in the first two modes either will do.

Every wait is a hang guard: a condition with a generous limit. Each mode
runs one test case; unittest's options may follow the programs.
"""
import os
import random
import re
import shutil
import signal
import socket
import subprocess
import sys
import tempfile
import time

import kalvit_testing
from kalvit_testing import ProgramCase

GUARD = 30.0  # seconds: a start, a window or an exit taking longer is a hang
KALVIT = None  # the command the user runs, from the command line
WINDOW_PROGRAM = None  # the program it starts


def run(command, env=None, **options):
    """`command` run to its end within the hang guard: a Ran."""
    return kalvit_testing.run(command, None, env=env, guard=GUARD, **options)


def text(data):
    return data.decode("utf-8", "backslashreplace")


def program_name(path):
    """FOLDER/NAME of a program: which of the two was run."""
    return f"{os.path.basename(os.path.dirname(path))}/{os.path.basename(path)}"


class StartCase(ProgramCase):
    def check_one_line(self, name, arguments, env, expected, unsaid=()):
        """The program fails to start with exit status 1, one line on
        standard error that begins with `expected` and holds none of
        `unsaid`, nothing on standard output, and no core (core files off:
        an abort would write one)."""
        ran = run(["sh", "-c", 'ulimit -c 0; exec "$@"', "sh", KALVIT, *arguments], env)
        lines = text(ran.err).splitlines()
        ok = ran.status == 1 and len(lines) == 1 and lines[0].startswith(expected) and ran.out == b""
        ok = ok and not any(words in lines[0] for words in unsaid)
        self.check(name, ok, f"exit status {ran.status}, standard error {ran.err!r}")


# ---------------------------------------------------------------- no display


class NoDisplay(StartCase):
    BASE = {
        k: v
        for k, v in os.environ.items()
        if k not in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "XDG_SESSION_TYPE")
    }

    def test_one_line_for_each_cause(self):
        # name, arguments, environment beyond the base, the line's beginning
        rows = [
            (
                "DISPLAY unset",
                [],
                {},
                "kalvit: cannot open the window: platform xcb: no X display (DISPLAY is not set)",
            ),
            (
                "DISPLAY=:999",
                [],
                {"DISPLAY": ":999"},
                "kalvit: cannot open the window: platform xcb: cannot connect to X display :999",
            ),
            (
                "-platform nonsense",
                ["-platform", "nonsense"],
                {},
                "kalvit: cannot open the window: platform nonsense: no such Qt platform plugin (available: ",
            ),
            (
                "-display :998",
                ["-display", ":998"],
                {"DISPLAY": ":999"},
                "kalvit: cannot open the window: platform xcb: cannot connect to X display :998",
            ),
            (
                "QT_QPA_PLATFORM=nonsense;xcb",
                [],
                {"QT_QPA_PLATFORM": "nonsense;xcb"},
                "kalvit: cannot open the window: platform nonsense: no such Qt platform plugin (available: ",
            ),
            (
                "DISPLAY with an escape sequence",
                [],
                {"DISPLAY": ":9\x1b[31m"},
                "kalvit: cannot open the window: platform xcb: cannot connect to X display :9\\x1B[31m",
            ),
        ]
        for name, arguments, extra, expected in rows:
            self.check_one_line(name, arguments, dict(self.BASE, **extra), expected)

    def test_wayland_session_names_both_platforms_tried(self):
        env = dict(
            self.BASE,
            XDG_SESSION_TYPE="wayland",
            WAYLAND_DISPLAY="kalvit-nowhere",
            XDG_RUNTIME_DIR=os.environ.get("TMPDIR", "/tmp"),
        )
        ran = run([KALVIT], env)
        ours = [line for line in text(ran.err).splitlines() if line.startswith("kalvit:")]
        self.check(
            "Wayland session",
            ran.status == 1
            and len(ours) == 1
            and "platform wayland: cannot connect to Wayland display kalvit-nowhere; platform xcb: no X display"
            in ours[0],
            f"exit status {ran.status}, {ran.err!r}",
        )


# ---------------------------------------------------------------- screens


class Screens(StartCase):
    def test_screens_that_do_not_exist(self):
        """Screens the X display does not have (numbers that cannot exist
        among them) and a platform without any screen: one line naming the
        cause and exit status 1, never a core."""
        display = os.environ["DISPLAY"]  # the virtual display, with screen 0 only
        head = "kalvit: cannot open the window: platform "
        # name, arguments, environment beyond the caller's, the line's beginning after `head`
        rows = [
            (
                screen_name,
                [],
                {"DISPLAY": f"{display}.{screen}"},
                f"xcb: X display {display}.{screen} has no screen {screen}",
            )
            for screen_name, screen in (
                ("DISPLAY=:N.1", "1"),
                ("DISPLAY=:N.-1", "-1"),
                ("DISPLAY=:N.-2", "-2"),
                ("DISPLAY=:N.4294967295", "4294967295"),
            )
        ]
        rows += [
            ("-display :N.-1", ["-display", f"{display}.-1"], {}, f"xcb: X display {display}.-1 has no screen -1"),
            ("-platform linuxfb", ["-platform", "linuxfb"], {}, "linuxfb: the plugin found no screen (Qt: "),
            (
                "-platform linuxfb:fb=/dev/null",
                ["-platform", "linuxfb:fb=/dev/null"],
                {},
                "linuxfb: the plugin found no screen (Qt: ",
            ),
        ]
        for name, arguments, extra, expected in rows:
            env = dict(os.environ, **extra)
            env.pop("QT_QPA_PLATFORM", None)
            self.check_one_line(name, arguments, env, head + expected, unsaid=["Reinstalling"])


# ---------------------------------------------------------------- scale factors


def window_of(pid):
    """The geometry (x, y, width, height) of the process's visible window
    once mapped, or None if none is mapped within the hang guard."""
    try:
        found = run(["xdotool", "search", "--sync", "--onlyvisible", "--pid", str(pid)])
        window = found.out.decode().split()[0]
        shown = run(["xdotool", "getwindowgeometry", "--shell", window]).out.decode()
    except (subprocess.TimeoutExpired, IndexError):
        return None
    values = dict(line.split("=", 1) for line in shown.splitlines() if "=" in line)
    return tuple(int(values[k]) for k in ("X", "Y", "WIDTH", "HEIGHT"))


def terminate(program):
    """Sends SIGTERM and waits for the end (killing it after the hang guard):
    its standard error."""
    program.send_signal(signal.SIGTERM)
    try:
        _, error = program.communicate(timeout=GUARD)
    except subprocess.TimeoutExpired:
        program.kill()
        _, error = program.communicate()
    return error


def start_with(extra):
    """Starts the program, waits for its window, ends it with SIGTERM:
    (geometry or None, exit status, standard error)."""
    env = {k: v for k, v in os.environ.items() if k not in ("QT_SCALE_FACTOR", "QT_SCREEN_SCALE_FACTORS")}
    env.update(extra)
    program = subprocess.Popen([KALVIT], env=env, stderr=subprocess.PIPE, text=True)
    geometry = window_of(program.pid)
    error = terminate(program)
    return geometry, program.returncode, error


class ScaleFactors(StartCase):
    def test_scale_factors(self):
        plain, status, error = start_with({})
        self.check("no scale factor", plain is not None and status == 0, f"window {plain}, exit status {status}")
        if plain is None:
            return
        unusable = [("QT_SCALE_FACTOR", v) for v in ("0", "-1", "nan", "inf", "1e9", "1000", "0.01", "abc")]
        unusable += [("QT_SCREEN_SCALE_FACTORS", v) for v in ("1e9", "screen=0", "2;nan")]
        for variable, value in unusable:
            geometry, status, error = start_with({variable: value})
            warning = f"kalvit: ignoring {variable}={value}: not a "
            self.check(
                f"{variable}={value} ignored",
                geometry == plain and status == 0 and error.startswith(warning) and len(error.splitlines()) == 1,
                f"window {geometry} (unscaled {plain}), exit status {status}, standard error {error!r}",
            )
        for variable, value, factor in (
            ("QT_SCALE_FACTOR", "2", 2),
            ("QT_SCALE_FACTOR", "0.5", 0.5),
            ("QT_SCREEN_SCALE_FACTORS", "2", 2),
        ):
            geometry, status, error = start_with({variable: value})
            size_ok = geometry is not None and abs(geometry[2] - plain[2] * factor) <= 2 * factor + 1
            self.check(
                f"{variable}={value} scales",
                size_ok and status == 0 and "ignoring" not in error,
                f"window {geometry} (unscaled {plain}), exit status {status}",
            )


# ---------------------------------------------------------------- signals

SIGNALS = (signal.SIGTERM, signal.SIGINT, signal.SIGHUP)


def signal_state(pid, number):
    """Whether the process blocks signal `number` (SigBlk) and whether it has
    a handler for it (SigCgt)."""
    masks = {}
    try:
        with open(f"/proc/{pid}/status") as status:
            for line in status:
                if line.startswith(("SigBlk:", "SigCgt:")):
                    masks[line[:6]] = int(line.split()[1], 16) >> (number - 1) & 1
    except OSError:
        pass
    return bool(masks.get("SigBlk")), bool(masks.get("SigCgt"))


def mapped_libraries(pid):
    """The file names of the shared libraries the process has mapped."""
    try:
        with open(f"/proc/{pid}/maps") as maps:
            paths = {line.split()[-1] for line in maps if "/" in line}
    except OSError:
        return set()
    return {name for name in map(os.path.basename, paths) if re.search(r"\.so(\.\d+)*$", name)}


# The dynamic loader and the C library: all that a program linked with the C
# library alone (the launcher) has mapped before its first instruction.
SYSTEM_LIBRARIES = re.compile(r"^(ld-linux[-.\w]*|libc)\.so(\.\d+)*$")


def window_program_loading(libraries):
    """Whether the dynamic loader has mapped a library beyond the C library:
    it is loading the window program's libraries (Qt, the C++ library)."""
    return any(not SYSTEM_LIBRARIES.match(name) for name in libraries)


def silent_x_server():
    """A listening socket on a free display number that never answers: Qt's
    connection waits forever, inside the building of the application."""
    for number in random.sample(range(4000, 9000), 50):
        server = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        try:
            server.bind(f"\0/tmp/.X11-unix/X{number}")
        except OSError:
            server.close()
            continue
        server.listen(8)
        server.settimeout(GUARD)
        return server, f":{number}"
    raise RuntimeError("no free display number")


class Signals(StartCase):
    def test_while_qt_connects_to_the_display(self):
        server, display = silent_x_server()
        env = dict(os.environ, DISPLAY=display, QT_QPA_PLATFORM="xcb")
        for number in SIGNALS:
            program = subprocess.Popen([KALVIT], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
            try:
                connection, _ = server.accept()
            except socket.timeout:
                connection = None
            try:
                program.send_signal(number)
                status = program.wait(timeout=GUARD)
            except subprocess.TimeoutExpired:
                program.kill()
                status = f"none within {GUARD:g} s"
            if connection:
                connection.close()
            self.check(
                f"{signal.Signals(number).name} while Qt connects to the display",
                connection is not None and status == 0,
                f"exit status {status}",
            )
        server.close()

    def test_pending_from_before_the_window_programs_start(self):
        """The window program started with the signals blocked, as the
        launcher starts it, and one already pending: it must unblock them
        once its handlers are in place, and end at once."""
        for number in SIGNALS:
            pid = os.posix_spawn(WINDOW_PROGRAM, [WINDOW_PROGRAM], os.environ, setsigmask=SIGNALS)
            os.kill(pid, number)
            status = wait_status(pid)
            self.check(
                f"{signal.Signals(number).name} pending from before the window program's start",
                status == 0,
                f"exit status {status}",
            )

    def test_from_the_first_moment_on(self):
        """Right after the start (while the dynamic loader maps the
        libraries, in steps of 0.1 ms up to 3 ms), after longer delays, and
        on to the running window. Before each signal the program's state is
        read; it only moves forward (blocked by the launcher, then a handler
        in place), so a signal sent after a state was read finds that state
        or a later one."""
        random.seed(int(os.environ.get("KALVIT_SIGNAL_SEED", "14")))
        delays = [step / 10000 for step in range(31)]
        delays += [0.004, 0.008, 0.015, 0.025, 0.04, 0.06, 0.09, 0.15]
        runs = int(os.environ.get("KALVIT_SIGNAL_RUNS", str(2 * len(delays))))
        counts = {
            "before the launcher's first act": 0,
            "after it, before the window program's handlers": 0,
            "handled": 0,
        }
        killed_before = killed_in_loader = 0
        unclean = []
        for run_index in range(runs):
            number = SIGNALS[run_index % len(SIGNALS)]
            delay = delays[run_index % len(delays)] * random.uniform(0.5, 1.5)
            program = subprocess.Popen([KALVIT], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            started = time.monotonic()
            while time.monotonic() - started < delay:
                pass
            blocked, caught = signal_state(program.pid, number)
            libraries = mapped_libraries(program.pid)
            loading = window_program_loading(libraries)
            program.send_signal(number)
            try:
                status = program.wait(timeout=GUARD)
            except subprocess.TimeoutExpired:
                program.kill()
                status = "none"
            name = signal.Signals(number).name
            # Only a signal that came before the launcher's first instruction
            # (in the system's exec, or while the loader maps the C library)
            # may find the default action: the program has not run yet.
            if caught:
                counts["handled"] += 1
            elif blocked or loading:
                counts["after it, before the window program's handlers"] += 1
            else:
                counts["before the launcher's first act"] += 1
                if status == -number:
                    killed_before += 1
                    killed_in_loader += "libc.so.6" in libraries
                    continue
            if status != 0:
                unclean.append(
                    f"{name} after {delay * 1000:.2f} ms: exit status {status}, signal "
                    f"{'blocked' if blocked else 'not blocked'}, handler {'in place' if caught else 'missing'}, "
                    f"window program's libraries {'loading' if loading else 'not loading'}"
                )
        print(
            f"{runs} runs: "
            + ", ".join(f"{count} {state}" for state, count in counts.items())
            + f"; {killed_before} ended by the signal before the launcher's first act"
            + f" ({killed_in_loader} of them with the C library already mapped)"
        )
        self.assertEqual(unclean, [], "every signal after the launcher's first act ends the program with status 0")


# The shell idiom for "end it, however busy it is": kill in a tight loop
# until the process is gone. Prints how many signals it sent.
BURST = 'n=0; while kill -s "$1" "$2" 2>/dev/null; do n=$((n + 1)); done; echo "$n"'
BURSTS = 4  # loops at once


class SignalBurst(StartCase):
    def test_bursts_end_the_program(self):
        """Termination signals in a burst (thousands from tight loops,
        millions if the program hangs) end the program with status 0 and
        never hang it: from the launcher's first act and with the window
        shown, through the kalvit command and started directly."""
        runs = [(KALVIT, number, shown) for number in SIGNALS for shown in (False, True)]
        runs += [(WINDOW_PROGRAM, signal.SIGTERM, True)]
        for program_path, number, shown in runs:
            name = signal.Signals(number).name
            program = subprocess.Popen([program_path], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            mapped = True
            if shown:
                mapped = window_of(program.pid) is not None
            else:
                # From the launcher's first act on (before it, the system's
                # default action applies: see Signals).
                deadline = time.monotonic() + GUARD
                while not any(signal_state(program.pid, number)) and time.monotonic() < deadline:
                    pass
            bursts = [
                subprocess.Popen(
                    ["sh", "-c", BURST, "sh", name[3:], str(program.pid)], stdout=subprocess.PIPE, text=True
                )
                for _ in range(BURSTS)
            ]
            try:
                status = program.wait(timeout=GUARD)
            except subprocess.TimeoutExpired:
                program.kill()
                program.wait()
                status = f"none within {GUARD:g} s"
            # The process is reaped: each loop's next kill fails and it ends.
            sent = sum(int(burst.communicate(timeout=GUARD)[0] or 0) for burst in bursts)
            where = "with its window shown" if shown else "from the launcher's first act"
            self.check(
                f"{program_name(program_path)}: {name} burst {where}",
                mapped and status == 0,
                f"({sent} signals sent): window {'shown' if mapped else 'never shown'}, exit status {status}",
            )


# ---------------------------------------------------------------- closed descriptors


class ClosedDescriptors(StartCase):
    def test_closed_at_start(self):
        """Standard descriptors closed at start (`kalvit 2>&-`;
        XDG_RUNTIME_DIR unset, so that Qt has a warning to write while it
        connects): they are opened on /dev/null before anything else can
        take them, the window shows and SIGTERM ends the program with
        status 0."""
        env = {k: v for k, v in os.environ.items() if k != "XDG_RUNTIME_DIR"}
        for program_path in (KALVIT, WINDOW_PROGRAM):
            for closed in ((2,), (0,), (1,), (0, 1, 2)):
                closing = " ".join(f"{fd}<&-" if fd == 0 else f"{fd}>&-" for fd in closed)
                program = subprocess.Popen(
                    ["sh", "-c", f'exec "$@" {closing}', "sh", program_path],
                    env=env,
                    stdin=subprocess.DEVNULL,
                    stdout=subprocess.DEVNULL,
                    stderr=subprocess.DEVNULL,
                )
                geometry = window_of(program.pid)
                opened = {}
                for fd in closed:
                    try:
                        opened[fd] = os.readlink(f"/proc/{program.pid}/fd/{fd}")
                    except OSError as error:
                        opened[fd] = error.strerror
                terminate(program)
                self.check(
                    f"{program_name(program_path)} {closing}",
                    geometry is not None
                    and all(path == "/dev/null" for path in opened.values())
                    and program.returncode == 0,
                    f"window {geometry}, descriptors {opened}, exit status {program.returncode}",
                )


def wait_status(pid):
    """The exit status of child `pid` (minus the signal's number when killed),
    or "none" after the hang guard, the child then killed."""
    deadline = time.monotonic() + GUARD
    while time.monotonic() < deadline:
        done, status = os.waitpid(pid, os.WNOHANG)
        if done:
            return os.waitstatus_to_exitcode(status)
        time.sleep(0.01)
    os.kill(pid, signal.SIGKILL)
    os.waitpid(pid, 0)
    return "none"


# ---------------------------------------------------------------- the kalvit command


class Launcher(StartCase):
    def test_the_window_program_in_the_same_process(self):
        """The same process, name and arguments (argv[0] included) as the
        window program started directly, the signals unblocked again."""
        given = ["kalvit", "-platform", "xcb"]
        program = subprocess.Popen(
            given, executable=KALVIT, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True
        )
        geometry = window_of(program.pid)
        try:
            with open(f"/proc/{program.pid}/comm") as comm:
                name = comm.read().strip()
            with open(f"/proc/{program.pid}/cmdline", "rb") as cmdline:
                arguments = cmdline.read().split(b"\0")[:-1]
            executable = os.readlink(f"/proc/{program.pid}/exe")
            blocked = [signal_state(program.pid, number)[0] for number in SIGNALS]
        except OSError as error:
            name, arguments, executable, blocked = None, None, str(error), None
        error = terminate(program)
        self.check(
            "kalvit starts the window program in its own process",
            geometry is not None
            and name == "kalvit"
            and arguments == [os.fsencode(argument) for argument in given]
            and executable == os.path.realpath(WINDOW_PROGRAM)
            and blocked == [False] * len(SIGNALS)
            and program.returncode == 0
            and error == "",
            f"window {geometry} of the started process, name {name!r}, arguments {arguments}, "
            f"executable {executable!r}, signals blocked {blocked}, exit status {program.returncode}, "
            f"standard error {error!r}",
        )

    def test_without_the_window_program_beside_it(self):
        """One line, exit status 1. The path it names is escaped (a file name
        cannot drive the terminal); in a UTF-8 locale its characters stay
        readable, in any other every byte outside ASCII is written \\xHH."""
        # folder, locale, the folder as the line shows it
        rows = [
            ("bin\x1b[31m", os.environ.get("LC_ALL", "C.UTF-8"), "bin\\x1B[31m"),
            ("二进制\u202e\\", "C.UTF-8", "二进制\\u202E\\\\"),
            ("二进制", "C", "\\xE4\\xBA\\x8C\\xE8\\xBF\\x9B\\xE5\\x88\\xB6"),
        ]
        for folder, locale, shown in rows:
            with tempfile.TemporaryDirectory() as scratch:
                directory = os.path.join(scratch, folder)
                os.mkdir(directory)
                alone = os.path.join(directory, "kalvit")
                shutil.copy(KALVIT, alone)
                ran = run([alone], dict(os.environ, LC_ALL=locale))
                named = os.path.realpath(scratch) + "/" + shown + "/"
                lines = text(ran.err).splitlines()
                self.check(
                    f"kalvit without its window program in {folder!r} ({locale})",
                    ran.status == 1
                    and len(lines) == 1
                    and lines[0].startswith(f"kalvit: cannot start the window program {named}")
                    and lines[0].endswith("/kalvit: No such file or directory")
                    and ran.out == b"",
                    f"exit status {ran.status}, standard error {ran.err!r}",
                )

    def test_without_proc(self):
        """Without /proc (a container, a chroot): the window program is
        still found beside the command's own file, whether it was started by
        its full path, by a relative one or through a link in another
        folder."""
        empty_proc = 'mount -t tmpfs none /proc && exec "$@"'
        without_proc = ["unshare", "--map-root-user", "--mount", "sh", "-c", empty_proc, "sh"]
        made = subprocess.run([*without_proc, "true"], capture_output=True, timeout=GUARD).returncode == 0
        self.assertTrue(made, "cannot make a mount namespace without /proc here (unshare)")
        with tempfile.TemporaryDirectory() as scratch:
            link = os.path.join(scratch, "kalvit")
            os.symlink(os.path.abspath(KALVIT), link)
            for how, command, folder in (
                ("its full path", KALVIT, None),
                ("a relative path", "./" + os.path.basename(KALVIT), os.path.dirname(KALVIT)),
                ("a link in another folder", link, None),
            ):
                ran = run([*without_proc, command, "--version"], cwd=folder)
                self.check(
                    f"kalvit --version without /proc, started by {how}",
                    ran.status == 0 and ran.out.startswith(b"kalvit (Kalvit) ") and ran.err == b"",
                    f"exit status {ran.status}, output {ran.out!r}, standard error {ran.err!r}",
                )


MODES = {
    "no-display": NoDisplay,
    "screens": Screens,
    "scale-factors": ScaleFactors,
    "signals": Signals,
    "signal-burst": SignalBurst,
    "closed-descriptors": ClosedDescriptors,
    "launcher": Launcher,
}


# The modes that run the kalvit command alone; the others take the window program too.
ONE_PROGRAM = ("no-display", "screens", "scale-factors")


if __name__ == "__main__":
    mode, KALVIT, options = sys.argv[1], sys.argv[2], sys.argv[3:]
    if mode not in ONE_PROGRAM:
        WINDOW_PROGRAM, options = options[0], options[1:]
    kalvit_testing.main([MODES[mode].__name__, *options])

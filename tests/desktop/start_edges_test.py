#!/usr/bin/python3
"""The real program at the edges of its start: no usable display, scale
factors that cannot give a window, termination signals from the first moment.

    start_edges_test.py no-display KALVIT      (without a display)
    start_edges_test.py scale-factors KALVIT   (on a virtual X display)
    start_edges_test.py signals KALVIT         (on a virtual X display)

Every wait is a hang guard: a condition with a generous limit.
"""
import os
import random
import re
import signal
import socket
import subprocess
import sys
import time

GUARD = 30.0  # seconds: a start, a window or an exit taking longer is a hang
failures = []


def check(ok, what):
    print(("ok   " if ok else "FAIL ") + what, flush=True)
    if not ok:
        failures.append(what)


def run(command, env, timeout=GUARD):
    return subprocess.run(command, env=env, capture_output=True, text=True, timeout=timeout)


# ---------------------------------------------------------------- no display


def no_display(kalvit):
    base = {
        k: v
        for k, v in os.environ.items()
        if k not in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "XDG_SESSION_TYPE")
    }
    cases = [
        ("DISPLAY unset", [], {}, "kalvit: cannot open the window: platform xcb: no X display (DISPLAY is not set)"),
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
    for name, arguments, extra, expected in cases:
        env = dict(base, **extra)
        # A core file would be written here if the program aborted.
        result = run(["sh", "-c", 'ulimit -c 0; exec "$@"', "sh", kalvit, *arguments], env)
        lines = result.stderr.splitlines()
        ok = result.returncode == 1 and len(lines) == 1 and lines[0].startswith(expected) and result.stdout == ""
        check(ok, f"{name}: exit status {result.returncode}, standard error {result.stderr!r}")
    # The platform list of a Wayland session names both platforms tried.
    env = dict(
        base,
        XDG_SESSION_TYPE="wayland",
        WAYLAND_DISPLAY="kalvit-nowhere",
        XDG_RUNTIME_DIR=os.environ.get("TMPDIR", "/tmp"),
    )
    result = run([kalvit], env)
    ours = [line for line in result.stderr.splitlines() if line.startswith("kalvit:")]
    check(
        result.returncode == 1
        and len(ours) == 1
        and "platform wayland: cannot connect to Wayland display kalvit-nowhere; platform xcb: no X display" in ours[0],
        f"Wayland session: exit status {result.returncode}, {result.stderr!r}",
    )


# ---------------------------------------------------------------- scale factors


def window_of(pid):
    """The geometry (x, y, width, height) of the process's visible window, once mapped."""
    found = subprocess.run(
        ["xdotool", "search", "--sync", "--onlyvisible", "--pid", str(pid)],
        capture_output=True,
        text=True,
        timeout=GUARD,
    )
    window = found.stdout.split()[0]
    shown = subprocess.run(
        ["xdotool", "getwindowgeometry", "--shell", window], capture_output=True, text=True, timeout=GUARD
    ).stdout
    values = dict(line.split("=", 1) for line in shown.splitlines() if "=" in line)
    return tuple(int(values[k]) for k in ("X", "Y", "WIDTH", "HEIGHT"))


def start_with(kalvit, extra):
    """Starts the program, waits for its window, ends it with SIGTERM:
    (geometry or None, exit status, standard error)."""
    env = {k: v for k, v in os.environ.items() if k not in ("QT_SCALE_FACTOR", "QT_SCREEN_SCALE_FACTORS")}
    env.update(extra)
    program = subprocess.Popen([kalvit], env=env, stderr=subprocess.PIPE, text=True)
    try:
        geometry = window_of(program.pid)
    except (subprocess.TimeoutExpired, IndexError):
        geometry = None
    program.send_signal(signal.SIGTERM)
    try:
        _, error = program.communicate(timeout=GUARD)
    except subprocess.TimeoutExpired:
        program.kill()
        _, error = program.communicate()
    return geometry, program.returncode, error


def scale_factors(kalvit):
    plain, status, error = start_with(kalvit, {})
    check(plain is not None and status == 0, f"no scale factor: window {plain}, exit status {status}")
    if plain is None:
        return
    unusable = [("QT_SCALE_FACTOR", v) for v in ("0", "-1", "nan", "inf", "1e9", "1000", "0.01", "abc")]
    unusable += [("QT_SCREEN_SCALE_FACTORS", v) for v in ("1e9", "screen=0", "2;nan")]
    for variable, value in unusable:
        geometry, status, error = start_with(kalvit, {variable: value})
        warning = f"kalvit: ignoring {variable}={value}: not a "
        ok = geometry == plain and status == 0 and error.startswith(warning) and len(error.splitlines()) == 1
        check(
            ok,
            f"{variable}={value}: window {geometry} (unscaled {plain}), exit status {status}, "
            f"standard error {error!r}",
        )
    for variable, value, factor in (
        ("QT_SCALE_FACTOR", "2", 2),
        ("QT_SCALE_FACTOR", "0.5", 0.5),
        ("QT_SCREEN_SCALE_FACTORS", "2", 2),
    ):
        geometry, status, error = start_with(kalvit, {variable: value})
        size_ok = geometry is not None and abs(geometry[2] - plain[2] * factor) <= 2 * factor + 1
        check(
            size_ok and status == 0 and "ignoring" not in error,
            f"{variable}={value}: window {geometry} (unscaled {plain}), exit status {status}",
        )


# ---------------------------------------------------------------- signals

SIGNALS = (signal.SIGTERM, signal.SIGINT, signal.SIGHUP)


def catches(pid, number):
    """Whether the process has a handler for signal `number` (SigCgt)."""
    try:
        with open(f"/proc/{pid}/status") as status:
            for line in status:
                if line.startswith("SigCgt:"):
                    return bool(int(line.split()[1], 16) >> (number - 1) & 1)
    except OSError:
        pass
    return False


def qt_platform_loaded(pid):
    """Whether Qt has loaded its platform plugin: the application is being built."""
    try:
        with open(f"/proc/{pid}/maps") as maps:
            return "libqxcb" in maps.read()
    except OSError:
        return False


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


def signals(kalvit):
    # While Qt is connecting to the display.
    server, display = silent_x_server()
    env = dict(os.environ, DISPLAY=display, QT_QPA_PLATFORM="xcb")
    for number in SIGNALS:
        program = subprocess.Popen([kalvit], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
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
        check(
            connection is not None and status == 0,
            f"{signal.Signals(number).name} while Qt connects to the display: exit status {status}",
        )
    server.close()

    # Right after the start, after tiny delays, and on to the running window.
    random.seed(int(os.environ.get("KALVIT_SIGNAL_SEED", "14")))
    delays = [0, 0, 0.0001, 0.0003, 0.001, 0.002, 0.004, 0.008, 0.015, 0.025, 0.04, 0.06, 0.09, 0.15]
    runs = int(os.environ.get("KALVIT_SIGNAL_RUNS", "84"))
    before_handler = []
    late = []
    for run_index in range(runs):
        number = SIGNALS[run_index % len(SIGNALS)]
        delay = delays[run_index % len(delays)] * random.uniform(0.5, 1.5)
        program = subprocess.Popen([kalvit], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        started = time.monotonic()
        while time.monotonic() - started < delay:
            pass
        loaded = qt_platform_loaded(program.pid)
        caught = catches(program.pid, number)
        program.send_signal(number)
        try:
            status = program.wait(timeout=GUARD)
        except subprocess.TimeoutExpired:
            program.kill()
            status = "none"
        name = signal.Signals(number).name
        if not caught:
            before_handler.append(delay)
        # A signal the program could catch, or one that came after Qt had
        # started building the application, must end it cleanly.
        if status != 0 and (caught or loaded):
            late.append(
                f"{name} after {delay * 1000:.2f} ms: exit status {status}, "
                f"handler {'in place' if caught else 'missing'}, Qt platform plugin "
                f"{'loaded' if loaded else 'not loaded'}"
            )
        elif status != 0 and status != -number:
            late.append(f"{name} after {delay * 1000:.2f} ms: exit status {status}")
    print(
        f"{runs} runs: {len(before_handler)} signals were sent before the handler was in place"
        + (f" (the latest {max(before_handler) * 1000:.2f} ms after the start)" if before_handler else "")
    )
    check(not late, f"every signal after the handler was in place ended the program with status 0 {late}")


def main():
    mode, kalvit = sys.argv[1], sys.argv[2]
    {"no-display": no_display, "scale-factors": scale_factors, "signals": signals}[mode](kalvit)
    print(f"{len(failures)} failure(s)")
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main()

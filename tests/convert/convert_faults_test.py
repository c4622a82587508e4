#!/usr/bin/env python3
"""Runs the built kalvit-convert where writing or reading fails: a full disk
(/dev/full), a pipe closed early with SIGPIPE ignored, closed descriptors and
a directory as standard input, a line too long for memory. Each run must end
at once with exit status 1 and one message giving the system's reason.

Usage: convert_faults_test.py PATH/TO/kalvit-convert [--no-memory-limit]
(the option skips the memory case, for builds that cannot run under an
address-space limit, such as AddressSanitizer's)
"""
import errno
import os
import resource
import signal
import subprocess
import sys
import tempfile
import threading
import time

PROGRAM = sys.argv[1]
MEMORY_LIMIT = "--no-memory-limit" not in sys.argv[2:]
FAILURES = []
ENV = {"LC_ALL": "C"}
BOUND = 1.0  # seconds: "ends at once", generously


def check(name, condition, detail=""):
    if not condition:
        FAILURES.append(name)
        print(f"FAIL {name} {detail}"[:2000])


def message(what, code):
    return f"kalvit-convert: {what}: {os.strerror(code)}\n".encode()


WRITE_FULL = message("error writing standard output", errno.ENOSPC)
WRITE_CLOSED = message("error writing standard output", errno.EBADF)
WRITE_PIPE = message("error writing standard output", errno.EPIPE)
READ_DIRECTORY = message("error reading standard input", errno.EISDIR)
READ_CLOSED = message("error reading standard input", errno.EBADF)
READ_NO_MEMORY = message("error reading standard input", errno.ENOMEM)


def child_setup(close=(), ignore_sigpipe=False):
    def setup():
        if ignore_sigpipe:
            signal.signal(signal.SIGPIPE, signal.SIG_IGN)
        for fd in close:
            os.close(fd)
    return setup


def endless(text):
    """A process writing `text` and a line feed for ever."""
    return subprocess.Popen(["yes", text], stdout=subprocess.PIPE)


def finish(name, process, started):
    """Waits up to BOUND seconds; returns (status, seconds) or kills it."""
    try:
        status = process.wait(timeout=BOUND)
    except subprocess.TimeoutExpired:
        process.kill()
        process.wait()
        check(f"{name}: ends within {BOUND} s", False, "still running: killed")
        return None, BOUND
    return status, time.monotonic() - started


def run_bounded(name, args, stdin, stdout, stderr=subprocess.PIPE, **setup):
    started = time.monotonic()
    process = subprocess.Popen([PROGRAM, *args], stdin=stdin, stdout=stdout, stderr=stderr,
                               env=ENV, preexec_fn=child_setup(**setup))
    err = b""
    if stderr == subprocess.PIPE:
        # Messages are few; reading after the end cannot block the program.
        status, seconds = finish(name, process, started)
        err = process.stderr.read()
        process.stderr.close()
    else:
        status, seconds = finish(name, process, started)
    return status, err, seconds


def test_failed_writes_end_the_run():
    devnull = subprocess.DEVNULL
    with open("/dev/full", "wb") as full:
        # name, arguments, endless input line (None: no input), stdout, stderr, expected stderr
        rows = [
            ("endless input to /dev/full", ["-f"], "37", full, subprocess.PIPE, WRITE_FULL),
            ("texts to /dev/full", ["-f", "37", "36.6"], None, full, subprocess.PIPE, WRITE_FULL),
            ("--help to /dev/full", ["--help"], None, full, subprocess.PIPE, WRITE_FULL),
            ("--version to /dev/full", ["--version"], None, full, subprocess.PIPE, WRITE_FULL),
            ("endless rejected input, standard error /dev/full", ["-f"], "abc", devnull, full,
             None),
        ]
        for name, args, line, stdout, stderr, expected in rows:
            source = endless(line) if line is not None else None
            status, err, seconds = run_bounded(
                name, args, source.stdout if source else devnull, stdout, stderr)
            if source:
                source.stdout.close()
                source.kill()
                source.wait()
            check(f"{name}: exit 1", status == 1, str(status))
            if expected is not None:
                check(f"{name}: the reason", err == expected, repr(err))
            print(f"{name}: ended after {seconds:.3f} s")


def test_closed_pipe_with_sigpipe_ignored():
    name = "pipe closed early, SIGPIPE ignored"
    source = endless("37")
    started = time.monotonic()
    process = subprocess.Popen([PROGRAM, "-f"], stdin=source.stdout, stdout=subprocess.PIPE,
                               stderr=subprocess.PIPE, env=ENV,
                               preexec_fn=child_setup(ignore_sigpipe=True))
    source.stdout.close()
    first = process.stdout.readline()
    process.stdout.close()  # as `head -1` does
    closed = time.monotonic()
    status, _ = finish(name, process, closed)
    err = process.stderr.read()
    process.stderr.close()
    source.kill()
    source.wait()
    check(f"{name}: first line", first == b"98.6\n", repr(first))
    check(f"{name}: exit 1", status == 1, str(status))
    check(f"{name}: the reason", err == WRITE_PIPE, repr(err))
    print(f"{name}: ended {time.monotonic() - closed:.3f} s after the close "
          f"({closed - started:.3f} s to the first line)")


def test_closed_or_unreadable_descriptors():
    directory = os.open("/", os.O_RDONLY | os.O_DIRECTORY)
    try:
        # name, arguments, stdin, descriptors closed in the child, status, stdout, stderr
        rows = [
            ("standard input a directory", ["-f"], directory, (), 1, b"", READ_DIRECTORY),
            ("a directory after texts", ["-f", "37", "-", "0"], directory, (), 1, b"98.6\n",
             READ_DIRECTORY),
            ("standard input closed", ["-c"], None, (0,), 1, b"", READ_CLOSED),
            ("standard input closed, texts only", ["-c", "212"], None, (0,), 0, b"100\n", b""),
            ("standard output closed", ["-f", "37"], subprocess.DEVNULL, (1,), 1, None,
             WRITE_CLOSED),
            ("standard output closed, nothing to write", ["-f"], subprocess.DEVNULL, (1,), 0,
             None, b""),
            ("--version, standard output closed", ["--version"], None, (1,), 1, None,
             WRITE_CLOSED),
        ]
        for name, args, stdin, close, status, out, err in rows:
            done = subprocess.run([PROGRAM, *args], stdin=stdin, capture_output=True, env=ENV,
                                  preexec_fn=child_setup(close=close), timeout=10, check=False)
            check(f"{name}: status", done.returncode == status, str(done.returncode))
            if out is not None:
                check(f"{name}: stdout", done.stdout == out, repr(done.stdout))
            check(f"{name}: stderr", done.stderr == err, repr(done.stderr))
    finally:
        os.close(directory)
    # Standard error closed: the first message fails, and the run ends there.
    name = "standard error closed, endless rejected input"
    source = endless("abc")
    status, _, _ = run_bounded(name, ["-f"], source.stdout, subprocess.DEVNULL, None,
                               close=(2,))
    source.stdout.close()
    source.kill()
    source.wait()
    check(f"{name}: exit 1", status == 1, str(status))


def test_no_more_input_read_after_a_failed_write():
    """The input is a file shared with the program, so its offset shows how
    far the program read: a failed write must stop it long before the end."""
    with tempfile.TemporaryFile() as source, open("/dev/full", "wb") as full:
        source.write(b"37\nabc\n" * 1_000_000)
        size = source.tell()
        # name, stdout, stderr
        for name, stdout, stderr in (("standard output /dev/full", full, subprocess.DEVNULL),
                                     ("standard error /dev/full", subprocess.DEVNULL, full)):
            source.seek(0)
            status, _, _ = run_bounded(name, ["-f"], source, stdout, stderr)
            offset = os.lseek(source.fileno(), 0, os.SEEK_CUR)
            check(f"{name}: exit 1", status == 1, str(status))
            check(f"{name}: stopped reading", offset < size // 2, f"read {offset} of {size}")


def test_output_ends_with_a_whole_line():
    """Stopping on its own (standard error failed), the program leaves
    standard output with whole lines only."""
    name = "whole lines when standard error fails"
    with tempfile.TemporaryFile() as out, open("/dev/full", "wb") as full:
        source = endless("37\nabc")
        status, _, _ = run_bounded(name, ["-f"], source.stdout, out, full)
        source.stdout.close()
        source.kill()
        source.wait()
        out.seek(0)
        written = out.read()
    check(f"{name}: exit 1", status == 1, str(status))
    lines = written.split(b"\n")
    check(f"{name}: ends with a line feed", written.endswith(b"\n"), repr(written[-20:]))
    check(f"{name}: every line whole", all(line == (b"98.6" if i % 2 == 0 else b"")
                                           for i, line in enumerate(lines[:-1])),
          repr(written[:100]))


def test_line_too_long_for_memory():
    """Under a 300 MB address-space limit, a 600 MB line cannot be held: the
    lines before it are written and the run ends with the reason."""
    if not MEMORY_LIMIT:
        print("SKIP line too long for memory: no address-space limit in this build")
        return
    name = "line too long for memory"

    def limit():
        resource.setrlimit(resource.RLIMIT_AS, (300 << 20, 300 << 20))

    process = subprocess.Popen([PROGRAM, "-f"], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                               stderr=subprocess.PIPE, env=ENV, preexec_fn=limit)

    def feed():
        try:
            process.stdin.write(b"37\n36.6\n")
            block = b"7" * (1 << 20)
            for _ in range(600):
                process.stdin.write(block)
            process.stdin.close()
        except BrokenPipeError:  # the program stopped reading, as it should
            pass

    writer = threading.Thread(target=feed)
    writer.start()
    out, err = process.stdout.read(), process.stderr.read()
    process.wait(timeout=60)
    writer.join()
    process.stdout.close()
    process.stderr.close()
    check(f"{name}: exit 1", process.returncode == 1, str(process.returncode))
    check(f"{name}: lines before it", out == b"98.6\n97.88\n", repr(out))
    check(f"{name}: the reason", err == READ_NO_MEMORY, repr(err[:200]))


def main():
    for test in (test_failed_writes_end_the_run, test_closed_pipe_with_sigpipe_ignored,
                 test_closed_or_unreadable_descriptors,
                 test_no_more_input_read_after_a_failed_write, test_output_ends_with_a_whole_line,
                 test_line_too_long_for_memory):
        test()
    if FAILURES:
        print(f"{len(FAILURES)} check(s) failed")
        return 1
    print("all checks passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())

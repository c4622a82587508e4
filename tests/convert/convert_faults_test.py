#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The Kalvit developers
# SPDX-License-Identifier: GPL-3.0-or-later

"""Runs the built kalvit-convert where writing, reading or memory fails: a
full disk (/dev/full, a 64 KiB tmpfs, a disk filling up part-way through a
line), a pipe closed early with SIGPIPE ignored, closed descriptors and a
directory as standard input, a line too long for memory, allocations failing
at every point of a run and address-space limits. Each run must end with
exit status 1, whole lines on standard output and one clear message.

Usage: convert_faults_test.py PATH/TO/kalvit-convert PATH/TO/fault_injection.so
                              [--no-memory-limit] [unittest options]
(--no-memory-limit skips the address-space limits and the preloaded faults,
for builds that cannot run under them, such as AddressSanitizer's)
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

import kalvit_testing
from kalvit_testing import Messages, ProgramCase

PROGRAM = None
INJECTION = None
MEMORY_LIMIT = True
ENV = {"LC_ALL": "C"}
# A hang guard, not a speed check: the runs that must end "at once" take
# about 0.01 s (0.2 s on a busy 2-core machine); each prints its figure.
HANG_GUARD = 30.0


SAID = Messages("\n")


def message(what, code):
    return SAID.said(f"{what}: {os.strerror(code)}")


WRITE_FULL = message("error writing standard output", errno.ENOSPC)
WRITE_CLOSED = message("error writing standard output", errno.EBADF)
WRITE_PIPE = message("error writing standard output", errno.EPIPE)
READ_DIRECTORY = message("error reading standard input", errno.EISDIR)
READ_CLOSED = message("error reading standard input", errno.EBADF)
READ_NO_MEMORY = message("error reading standard input", errno.ENOMEM)
SAME_FILE = SAID.said(SAID.SAME_FILE)
MEMORY_EXHAUSTED = SAID.said("memory exhausted")
REJECT = SAID.REJECT.encode()


def child_setup(close=(), ignore_sigpipe=False, address_space=None, file_size=None):
    def setup():
        if ignore_sigpipe:
            signal.signal(signal.SIGPIPE, signal.SIG_IGN)
        for fd in close:
            os.close(fd)
        if address_space is not None:
            resource.setrlimit(resource.RLIMIT_AS, (address_space, address_space))
        if file_size is not None:
            resource.setrlimit(resource.RLIMIT_FSIZE, (file_size, file_size))

    return setup


def start(args, stdin, stdout=subprocess.PIPE, stderr=subprocess.PIPE, env=ENV, **setup):
    """kalvit-convert started with `args`; `setup`: what its process sets
    up before the program runs (child_setup)."""
    preexec = child_setup(**setup) if setup else None
    return subprocess.Popen([PROGRAM, *args], stdin=stdin, stdout=stdout, stderr=stderr, env=env, preexec_fn=preexec)


def run(args, stdin, env=ENV, guard=HANG_GUARD, **setup):
    """kalvit-convert run to its end within `guard` seconds: a Ran."""
    preexec = child_setup(**setup) if setup else None
    return kalvit_testing.run([PROGRAM, *args], stdin, env=env, guard=guard, preexec_fn=preexec)


def endless(text):
    """A process writing `text` and a line feed for ever."""
    return subprocess.Popen(["yes", text], stdout=subprocess.PIPE)


def stop(source):
    source.stdout.close()
    source.kill()
    source.wait()


def fahrenheit(celsius):
    """The program's line for an integer Celsius text (exact in decimal)."""
    tenths = celsius * 18 + 320
    whole, tenth = divmod(tenths, 10)
    return f"{whole}.{tenth}" if tenth else f"{whole}"


class Case(ProgramCase):
    def finish(self, process, started):
        """Waits within the hang guard; returns (status, seconds)."""
        try:
            status = process.wait(timeout=HANG_GUARD)
        except subprocess.TimeoutExpired:
            process.kill()
            process.wait()
            self.fail(f"still running after {HANG_GUARD} s: killed")
        return status, time.monotonic() - started

    def run_bounded(self, args, stdin, stdout, stderr=subprocess.PIPE, **setup):
        started = time.monotonic()
        process = start(args, stdin, stdout, stderr, **setup)
        # Messages are few; reading after the end cannot block the program.
        status, seconds = self.finish(process, started)
        err = b""
        if stderr == subprocess.PIPE:
            err = process.stderr.read()
            process.stderr.close()
        return status, err, seconds


class FailedWrites(Case):
    def test_failed_writes_end_the_run(self):
        devnull = subprocess.DEVNULL
        with open("/dev/full", "wb") as full:
            # name, arguments, endless input line (None: no input), stdout, stderr, expected stderr
            rows = [
                ("endless input to /dev/full", ["-f"], "37", full, subprocess.PIPE, WRITE_FULL),
                ("texts to /dev/full", ["-f", "37", "36.6"], None, full, subprocess.PIPE, WRITE_FULL),
                ("--help to /dev/full", ["--help"], None, full, subprocess.PIPE, WRITE_FULL),
                ("--version to /dev/full", ["--version"], None, full, subprocess.PIPE, WRITE_FULL),
                ("endless rejected input, standard error /dev/full", ["-f"], "abc", devnull, full, None),
            ]
            for name, args, line, stdout, stderr, expected in rows:
                with self.subTest(name):
                    source = endless(line) if line is not None else None
                    try:
                        status, err, seconds = self.run_bounded(
                            args, source.stdout if source else devnull, stdout, stderr
                        )
                    finally:
                        if source:
                            stop(source)
                    self.assertEqual(status, 1)
                    if expected is not None:
                        self.assertEqual(err, expected)
                    print(f"{name}: ended after {seconds:.3f} s (hang guard {HANG_GUARD} s)")

    def test_closed_pipe_with_sigpipe_ignored(self):
        source = endless("37")
        started = time.monotonic()
        process = start(["-f"], source.stdout, ignore_sigpipe=True)
        source.stdout.close()
        first = process.stdout.readline()
        process.stdout.close()  # as `head -1` does
        closed = time.monotonic()
        try:
            status, _ = self.finish(process, closed)
        finally:
            err = process.stderr.read()
            process.stderr.close()
            source.kill()
            source.wait()
        self.assertEqual(first, b"98.6\n")
        self.assertEqual(status, 1)
        self.assertEqual(err, WRITE_PIPE)
        print(
            f"pipe closed early, SIGPIPE ignored: ended {time.monotonic() - closed:.3f} s "
            f"after the close ({closed - started:.3f} s to the first line)"
        )

    def test_no_more_input_read_after_a_failed_write(self):
        """The input is a file shared with the program, so its offset shows
        how far the program read: a failed write must stop it long before
        the end."""
        with tempfile.TemporaryFile() as source, open("/dev/full", "wb") as full:
            source.write(b"37\nabc\n" * 1_000_000)
            size = source.tell()
            for name, stdout, stderr in (
                ("standard output /dev/full", full, subprocess.DEVNULL),
                ("standard error /dev/full", subprocess.DEVNULL, full),
            ):
                with self.subTest(name):
                    source.seek(0)
                    status, _, _ = self.run_bounded(["-f"], source, stdout, stderr)
                    offset = os.lseek(source.fileno(), 0, os.SEEK_CUR)
                    self.assertEqual(status, 1)
                    self.assertLess(offset, size // 2, f"read {offset} of {size}")

    def test_output_ends_with_a_whole_line(self):
        """Stopping on its own (standard error failed), the program leaves
        standard output with whole lines only."""
        with tempfile.TemporaryFile() as out, open("/dev/full", "wb") as full:
            source = endless("37\nabc")
            try:
                status, _, _ = self.run_bounded(["-f"], source.stdout, out, full)
            finally:
                stop(source)
            out.seek(0)
            written = out.read()
        self.assertEqual(status, 1)
        self.assertTrue(written.endswith(b"\n"), repr(written[-20:]))
        lines = written.split(b"\n")[:-1]
        self.assertEqual(lines, [b"98.6" if i % 2 == 0 else b"" for i in range(len(lines))])


class FullDisk(Case):
    """A disk that fills up part-way through a line: a regular file keeps
    only whole lines; where the part cannot be taken back (a pipe) a second
    message says how far the output is whole."""

    COUNT = 100_000

    def check_whole_lines(self, written):
        self.assertTrue(written == b"" or written.endswith(b"\n"), repr(written[-20:]))
        lines = written.split(b"\n")[:-1]
        self.assertEqual(lines, [fahrenheit(i).encode() for i in range(1, len(lines) + 1)])
        return len(lines)

    def convert_count_into(self, out, **env):
        source = "".join(f"{i}\n" for i in range(1, self.COUNT + 1)).encode()
        process = start(["-f"], subprocess.PIPE, out, env={**ENV, **env})
        try:
            process.stdin.write(source)
        except BrokenPipeError:  # it stopped reading, as it should
            pass
        process.stdin.close()
        status, _ = self.finish(process, time.monotonic())
        err = process.stderr.read()
        process.stderr.close()
        return status, err

    def test_64k_tmpfs(self):
        """The real thing: `seq 1 100000 | kalvit-convert -f > out` on a
        64 KiB tmpfs (needs root to mount; skipped with the reason if not)."""
        with tempfile.TemporaryDirectory() as mountpoint:
            mounted = subprocess.run(
                ["mount", "-t", "tmpfs", "-o", "size=64k", "tmpfs", mountpoint], capture_output=True, check=False
            )
            if mounted.returncode != 0:
                self.skipTest("cannot mount a 64 KiB tmpfs here: " + mounted.stderr.decode(errors="replace").strip())
            try:
                with open(os.path.join(mountpoint, "out"), "wb") as out:
                    status, err = self.convert_count_into(out)
                with open(os.path.join(mountpoint, "out"), "rb") as out:
                    written = out.read()
            finally:
                subprocess.run(["umount", mountpoint], check=False)
        self.assertEqual(status, 1)
        self.assertEqual(err, WRITE_FULL)
        whole = self.check_whole_lines(written)
        self.assertGreater(whole, 1000, "the disk holds some thousands of lines")

    def test_disk_filling_up_injected(self):
        """Writes of at most 1000 bytes, failing with ENOSPC once the budget
        is out; budgets that end inside a line, after it, and inside the
        second block."""
        if not MEMORY_LIMIT:
            self.skipTest("no preloaded faults in this build")
        for budget in (3, 1000, 1001, 65536 + 5, 70001):
            with self.subTest(f"regular file, {budget} bytes"):
                with tempfile.TemporaryFile() as out:
                    status, err = self.convert_count_into(out, LD_PRELOAD=INJECTION, KALVIT_DISK_BUDGET=str(budget))
                    out.seek(0)
                    written = out.read()
                self.assertEqual(status, 1)
                self.assertEqual(err, WRITE_FULL)
                self.assertLessEqual(len(written), budget)
                self.check_whole_lines(written)
            with self.subTest(f"pipe, {budget} bytes"):
                reader, writer = os.pipe()
                got = []

                def drain():
                    got.append(b"".join(iter(lambda: os.read(reader, 65536), b"")))

                drain = threading.Thread(target=drain)
                drain.start()
                try:
                    status, err = self.convert_count_into(writer, LD_PRELOAD=INJECTION, KALVIT_DISK_BUDGET=str(budget))
                finally:
                    os.close(writer)
                    drain.join()
                    os.close(reader)
                written = got[0]
                self.assertEqual(status, 1)
                self.assertEqual(len(written), budget)
                whole = written.count(b"\n")
                self.check_whole_lines(written[: written.rfind(b"\n") + 1])
                cut = (
                    b""
                    if written.endswith(b"\n")
                    else (
                        f"kalvit-convert: standard output is whole up to line {whole}; "
                        f"a part of line {whole + 1} follows it\n"
                    ).encode()
                )
                self.assertEqual(err, WRITE_FULL + cut)


class ClosedDescriptors(Case):
    def test_closed_or_unreadable_descriptors(self):
        directory = os.open("/", os.O_RDONLY | os.O_DIRECTORY)
        try:
            # name, arguments, stdin, descriptors closed in the child, status, stdout, stderr
            rows = [
                ("standard input a directory", ["-f"], directory, (), 1, b"", READ_DIRECTORY),
                ("a directory after texts", ["-f", "37", "-", "0"], directory, (), 1, b"98.6\n", READ_DIRECTORY),
                ("standard input closed", ["-c"], None, (0,), 1, b"", READ_CLOSED),
                ("standard input closed, texts only", ["-c", "212"], None, (0,), 0, b"100\n", b""),
                ("standard output closed", ["-f", "37"], subprocess.DEVNULL, (1,), 1, None, WRITE_CLOSED),
                ("standard output closed, nothing to write", ["-f"], subprocess.DEVNULL, (1,), 0, None, b""),
                ("--version, standard output closed", ["--version"], None, (1,), 1, None, WRITE_CLOSED),
            ]
            for name, args, stdin, close, status, out, err in rows:
                with self.subTest(name):
                    ran = run(args, stdin, close=close)
                    self.assertEqual(ran.status, status)
                    if out is not None:
                        self.assertEqual(ran.out, out)
                    self.assertEqual(ran.err, err)
        finally:
            os.close(directory)

    def test_standard_error_closed(self):
        """The first message fails, and the run ends there."""
        source = endless("abc")
        try:
            status, _, seconds = self.run_bounded(["-f"], source.stdout, subprocess.DEVNULL, None, close=(2,))
        finally:
            stop(source)
        self.assertEqual(status, 1)
        print(f"standard error closed: ended after {seconds:.3f} s (hang guard {HANG_GUARD} s)")


class InputIsOutput(Case):
    """Standard input that is the file standard output writes to is refused
    before anything is written (it would grow until the disk is full);
    the same file opened read-only, another file, or no reading of standard
    input go on as always. A file size limit (SIGXFSZ past 1 MB) stands in
    for the full disk should the run feed on itself."""

    LINES = b"37\n100\n"

    def run_on(self, folder, args, stdin_name, stdout_name, stdout_flags):
        with open(os.path.join(folder, stdin_name), "rb") as stdin:
            out = os.open(os.path.join(folder, stdout_name), stdout_flags, 0o644)
            try:
                status, err, _ = self.run_bounded(args, stdin, out, file_size=1 << 20)
            finally:
                os.close(out)
        with open(os.path.join(folder, "f"), "rb") as f:
            return status, err, f.read()

    def test_input_file_is_output_file(self):
        append, write = os.O_WRONLY | os.O_APPEND, os.O_WRONLY
        # name, arguments, stdin, stdout, its opening, status, stderr, f afterwards
        rows = [
            ("< f >> f", ["-f"], "f", "f", append, 1, SAME_FILE, self.LINES),
            ("< f 1<> f", ["-f"], "f", "f", os.O_RDWR, 1, SAME_FILE, self.LINES),
            ("< f > f (emptied first)", ["-f"], "f", "f", write | os.O_TRUNC, 1, SAME_FILE, b""),
            ("< f >> f, a text first", ["-f", "0", "-"], "f", "f", append, 1, SAME_FILE, self.LINES),
            ("< f >> a hard link to f", ["-f"], "f", "link", append, 1, SAME_FILE, self.LINES),
            ("texts only, f not read", ["-f", "0"], "f", "f", append, 0, b"", self.LINES + b"32\n"),
            ("< f 1< f: read-only, so not written", ["-f"], "f", "f", os.O_RDONLY, 1, WRITE_CLOSED, self.LINES),
            ("< g >> f", ["-f"], "g", "f", append, 0, b"", self.LINES + b"98.6\n212\n"),
        ]
        for name, args, stdin_name, stdout_name, flags, status, err, after in rows:
            with self.subTest(name), tempfile.TemporaryDirectory() as folder:
                for file_name in ("f", "g"):
                    with open(os.path.join(folder, file_name), "wb") as f:
                        f.write(self.LINES)
                os.link(os.path.join(folder, "f"), os.path.join(folder, "link"))
                got_status, got_err, got_after = self.run_on(folder, args, stdin_name, stdout_name, flags)
                self.assertEqual((got_status, got_err), (status, err))
                self.assertEqual(got_after[:1000], after)


class Memory(Case):
    """Memory running out anywhere: each line of standard output stays the
    line of its text (empty where the text failed, with a message), and a
    run that cannot go on stops after whole lines and says so."""

    def setUp(self):
        if not MEMORY_LIMIT:
            self.skipTest("no address-space limit or preloaded faults in this build")

    def check_outcome(self, status, out, err, expected, messages):
        """`expected`: the output lines; `messages`: line number -> the
        message of a rejected text."""
        self.assertEqual(status, 1)
        self.assertTrue(out == b"" or out.endswith(b"\n"), repr(out[-40:]))
        lines = out.split(b"\n")[:-1]
        self.assertLessEqual(len(lines), len(expected))
        self.assertTrue(err == b"" or err.endswith(b"\n"), repr(err[-40:]))
        reported, stops = {}, []
        for line in err.split(b"\n")[:-1]:
            self.assertTrue(line.startswith(b"kalvit-convert: "), repr(line[:80]))
            self.assertEqual(line.count(b"kalvit-convert"), 1, f"garbled: {line[:120]!r}")
            if line.startswith(b"kalvit-convert: line "):
                number, text = line[len(b"kalvit-convert: line ") :].split(b": ", 1)
                self.assertNotIn(int(number), reported, "one message a line")
                reported[int(number)] = text
            else:
                stops.append(line + b"\n")
        for number, line in enumerate(lines, 1):
            if number in messages:
                self.assertEqual(line, b"")
                self.assertIn(reported.get(number), (messages[number], b"Out of memory."))
            elif line == b"":
                self.assertEqual(reported.get(number), b"Out of memory.", f"line {number}")
            else:
                self.assertEqual(line, expected[number - 1])
                self.assertNotIn(number, reported)
        self.assertTrue(all(number <= len(lines) for number in reported), str(sorted(reported)))
        if len(lines) < len(expected):  # stopped: it says so, once
            self.assertEqual(len(stops), 1, repr(stops))
            self.assertIn(stops[0], (READ_NO_MEMORY, MEMORY_EXHAUSTED))
        else:
            self.assertEqual(stops, [])

    def test_allocation_fails_at_every_point(self):
        """Each call of operator new fails in turn (once, or from then on),
        through reading, converting, making the message and reporting."""
        bad = b"x" * 100_000
        stdin = b"37\n" + bad + b"\n36.6\n1-2\n100\n"
        expected = [b"98.6", b"", b"97.88", b"", b"212"]
        messages = {2: b"'" + bad + REJECT, 4: b"'1-2" + REJECT}
        for mode in ("KALVIT_FAIL_NEW_AT", "KALVIT_FAIL_NEW_FROM"):
            for call in range(1, 500):
                ran = run(["-f"], stdin, env={**ENV, "LD_PRELOAD": INJECTION, mode: str(call)})
                with self.subTest(f"{mode}={call}"):
                    self.check_outcome(ran.status, ran.out, ran.err, expected, messages)
                if ran.out == b"\n".join(expected) + b"\n" and ran.err == (
                    b"".join(SAID.line_error(n, m) for n, m in sorted(messages.items()))
                ):
                    break  # past the last allocation of the run
            print(f"{mode}: calls 1 to {call - 1} of operator new failed in turn " f"(the run makes {call - 1})")

    def test_address_space_limits(self):
        """A 100 MB rejected line, then 37 and 100, under address-space
        limits from too small to hold the line to enough for its message."""
        with tempfile.TemporaryFile() as source:
            bad = b"7" * 100_000_000
            source.write(bad + b"\n37\n100\n")
            for megabytes in range(140, 460, 40):
                with self.subTest(f"ulimit -v {megabytes << 10}"):
                    source.seek(0)
                    ran = run(["-f"], source, guard=HANG_GUARD * 4, address_space=megabytes << 20)
                    self.check_outcome(ran.status, ran.out, ran.err, [b"", b"98.6", b"212"], {1: b"'" + bad + REJECT})
                    print(
                        f"ulimit -v {megabytes << 10}: {ran.out!r}, "
                        f"{ran.err[:60]!r}{'...' if len(ran.err) > 60 else ''}"
                    )

    def test_line_too_long_for_memory(self):
        """Under a 300 MB address-space limit, a 600 MB line cannot be held:
        the lines before it are written and the run ends with the reason."""
        process = start(["-f"], subprocess.PIPE, address_space=300 << 20)

        def feed():
            try:
                process.stdin.write(b"37\n36.6\n")
                block = b"7" * (1 << 20)
                for _ in range(600):
                    process.stdin.write(block)
                process.stdin.close()
            except BrokenPipeError:  # the program stopped reading, as it should
                try:
                    process.stdin.close()
                except BrokenPipeError:
                    pass

        writer = threading.Thread(target=feed)
        writer.start()
        out, err = process.stdout.read(), process.stderr.read()
        process.wait(timeout=HANG_GUARD * 2)
        writer.join()
        process.stdout.close()
        process.stderr.close()
        self.assertEqual(process.returncode, 1)
        self.assertEqual(out, b"98.6\n97.88\n")
        self.assertEqual(err, READ_NO_MEMORY)


class ContainerMemoryLimit(Case):
    """An endless line (`< /dev/zero`) where the system would stop the
    process rather than fail an allocation: a container's memory limit, or
    little memory left on the machine. The run ends after the lines before
    it with the reason, having held less than the limit. The limits are
    shown to the program in a private mount namespace (root and unshare
    needed; skipped with the reason if not): cgroup v1 and v2 files under
    /sys/fs/cgroup, and /proc/meminfo, each saying 64 MiB. An address-space
    limit of 1 GiB keeps a program that ignores them from taking the
    machine's memory."""

    LIMIT = 64 << 20
    USED = 1 << 20
    VIEWS = [
        # name, files under /sys/fs/cgroup, /proc/meminfo (None: the real one)
        ("cgroup v1", {"memory/memory.stat": f"hierarchical_memory_limit {LIMIT}\ntotal_rss {USED}\n"}, None),
        ("cgroup v2", {"memory.max": f"{LIMIT}\n", "memory.stat": f"anon {USED}\nfile 0\n"}, None),
        ("/proc/meminfo", {}, f"MemTotal: {LIMIT >> 9} kB\nMemAvailable: {LIMIT >> 10} kB\nSwapFree: 0 kB\n"),
    ]

    def view_script(self, folder, files, meminfo):
        """The shell commands that mount the view, then run the program."""
        groups = os.path.join(folder, "cgroup")
        os.makedirs(groups)
        for name, text in files.items():
            os.makedirs(os.path.dirname(os.path.join(groups, name)), exist_ok=True)
            with open(os.path.join(groups, name), "w", encoding="ascii") as f:
                f.write(text)
        script = f"mount --bind {groups} /sys/fs/cgroup"
        if meminfo is not None:
            with open(os.path.join(folder, "meminfo"), "w", encoding="ascii") as f:
                f.write(meminfo)
            script += f" && mount --bind {folder}/meminfo /proc/meminfo"
        return script + ' && exec "$0" -f'

    def run_endless(self, script, folder):
        """Two lines, then zeros for ever; returns status, output, messages
        and the peak memory the program held (it runs in the shell's place)."""
        feeder = subprocess.Popen(["sh", "-c", "printf '37\\n36.6\\n'; exec cat /dev/zero"], stdout=subprocess.PIPE)
        with open(os.path.join(folder, "out"), "w+b") as out, open(os.path.join(folder, "err"), "w+b") as err:
            started = time.monotonic()
            process = subprocess.Popen(
                ["unshare", "-m", "--propagation", "private", "sh", "-c", script, PROGRAM],
                stdin=feeder.stdout,
                stdout=out,
                stderr=err,
                env={**ENV, "PATH": os.environ.get("PATH", "/usr/bin:/bin")},
                preexec_fn=child_setup(address_space=1 << 30),
            )
            feeder.stdout.close()
            while True:
                pid, status, usage = os.wait4(process.pid, os.WNOHANG)
                if pid != 0:
                    break
                if time.monotonic() - started > HANG_GUARD * 4:
                    process.kill()
                time.sleep(0.05)
            process.returncode = os.waitstatus_to_exitcode(status)
            feeder.kill()
            feeder.wait()
            out.seek(0)
            err.seek(0)
            return process.returncode, out.read(), err.read(), usage.ru_maxrss << 10

    def test_endless_line_stops_within_the_limit(self):
        if not MEMORY_LIMIT:
            self.skipTest("no address-space limit in this build")
        if os.geteuid() != 0 or subprocess.run(["unshare", "-m", "true"], capture_output=True).returncode != 0:
            self.skipTest("needs root and unshare -m to show the program a memory limit")
        for name, files, meminfo in self.VIEWS:
            with self.subTest(name), tempfile.TemporaryDirectory() as folder:
                status, out, err, peak = self.run_endless(self.view_script(folder, files, meminfo), folder)
                print(f"{name}: the endless line ended at a peak of {peak >> 20} MiB (limit {self.LIMIT >> 20} MiB)")
                self.assertEqual((status, out, err), (1, b"98.6\n97.88\n", READ_NO_MEMORY))
                self.assertLess(peak, self.LIMIT)


if __name__ == "__main__":
    PROGRAM, INJECTION = sys.argv[1], sys.argv[2]
    MEMORY_LIMIT = "--no-memory-limit" not in sys.argv[3:]
    kalvit_testing.main([a for a in sys.argv[3:] if a != "--no-memory-limit"])

// SPDX-FileCopyrightText: 2026 The Kalvit developers
// SPDX-License-Identifier: GPL-3.0-or-later

// kalvit as the user runs it. The window program links Qt, the C++ library,
// ICU and more, and the dynamic loader spends a millisecond or two mapping and
// relocating them before any of the window program's code runs; a termination
// signal then would kill it with the system's default action. This launcher
// needs only the C library; it blocks SIGTERM, SIGINT and SIGHUP as its first
// act and replaces itself with the window program. The
// blocked set survives the exec, so a signal sent meanwhile waits until the
// window program's first instruction has installed its handlers and unblocked
// them, and then ends it cleanly (app/gui/early_signals.*). The process, its
// arguments and its name stay the same: the window program is also called
// kalvit, and it gets this program's argument list unchanged.
#include <errno.h>
#include <limits.h>
#include <signal.h>
#include <stdio.h>
#include <string.h>
#include <unistd.h>

#ifndef KALVIT_WINDOW_PROGRAM
#error "KALVIT_WINDOW_PROGRAM: the window program's path relative to this program's directory"
#endif

namespace {

void BlockTerminationSignals() {
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGTERM);
  sigaddset(&signals, SIGINT);
  sigaddset(&signals, SIGHUP);
  sigprocmask(SIG_BLOCK, &signals, nullptr);
}

// Runs before the C library's other start-up work is done with.
[[gnu::used, gnu::section(".preinit_array")]] void (*const kFirstAct)() = BlockTerminationSignals;

// The window program beside this one: found from this program's own file,
// never from PATH or the environment. False when the path does not fit.
bool WindowProgram(char (&path)[PATH_MAX]) {
  const ssize_t length = readlink("/proc/self/exe", path, sizeof path);
  if (length <= 0 || static_cast<size_t>(length) >= sizeof path) return false;
  path[length] = '\0';
  char* const slash = strrchr(path, '/');
  if (slash == nullptr) return false;
  const size_t directory = static_cast<size_t>(slash - path) + 1;
  const char relative[] = KALVIT_WINDOW_PROGRAM;
  if (directory + sizeof relative > sizeof path) return false;
  memcpy(path + directory, relative, sizeof relative);
  return true;
}

// The path with every control byte and every byte above 0x7E written \xHH, so
// that a file name cannot drive the terminal.
void WritePath(const char* path) {
  for (const unsigned char* byte = reinterpret_cast<const unsigned char*>(path); *byte != 0; ++byte) {
    if (*byte < 0x20 || *byte > 0x7E || *byte == '\\') {
      fprintf(stderr, "\\x%02X", *byte);
    } else {
      fputc(*byte, stderr);
    }
  }
}

}  // namespace

int main(int, char** argv) {
  char path[PATH_MAX];
  if (!WindowProgram(path)) {
    fputs("kalvit: cannot find the window program: this program's own path is unknown or too long\n", stderr);
    return 1;
  }
  execv(path, argv);
  const int error = errno;
  fputs("kalvit: cannot start the window program ", stderr);
  WritePath(path);
  fprintf(stderr, ": %s\n", strerror(error));
  return 1;
}

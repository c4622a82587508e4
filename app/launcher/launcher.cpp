// SPDX-FileCopyrightText: 2026 The Kalvit developers
// SPDX-License-Identifier: GPL-3.0-or-later

// kalvit as the user runs it: the first link of the chain described in
// app/gui/termination_signals.h. The window program links Qt, the C++
// library, ICU and more, and the dynamic loader spends a millisecond or two
// mapping them before any of its code runs; this program needs only the C
// library. As its first act it blocks the termination signals and opens
// closed standard descriptors on /dev/null, then it replaces itself with the
// window program. The process, its arguments and its name stay the same: the
// window program is also called kalvit, and it gets this program's argument
// list unchanged.
#include <errno.h>
#include <langinfo.h>
#include <limits.h>
#include <locale.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/auxv.h>
#include <unistd.h>

#include <string_view>

#include "app/common/message_escape.h"
#include "app/gui/standard_descriptors.h"
#include "app/gui/termination_signals.h"

#ifndef KALVIT_WINDOW_PROGRAM
#error "KALVIT_WINDOW_PROGRAM: the window program's path relative to this program's directory"
#endif

namespace kalvit {
namespace {

void FirstAct() {
  BlockTerminationSignals();
  OpenClosedStandardDescriptors();
}

// Runs before the C library's other start-up work is done with.
[[gnu::used, gnu::section(".preinit_array")]] void (*const kFirstAct)() = FirstAct;

// This program's own file: /proc/self/exe, or where /proc is not mounted (a
// container, a chroot) the path it was started by (as given to execve,
// possibly relative to the unchanged working folder), its links resolved.
bool OwnPath(char (&path)[PATH_MAX]) {
  const ssize_t length = readlink("/proc/self/exe", path, sizeof path);
  if (length > 0 && static_cast<size_t>(length) < sizeof path) {
    path[length] = '\0';
    return true;
  }
  // NOLINTNEXTLINE(performance-no-int-to-ptr): getauxval hands the pointer over as an integer
  const auto* started = reinterpret_cast<const char*>(getauxval(AT_EXECFN));
  return started != nullptr && realpath(started, path) != nullptr;
}

// The window program beside this one: found from this program's own file,
// never from PATH or the environment. False when the path does not fit.
bool WindowProgram(char (&path)[PATH_MAX]) {
  if (!OwnPath(path)) return false;
  char* const slash = strrchr(path, '/');
  if (slash == nullptr) return false;
  const size_t directory = static_cast<size_t>(slash - path) + 1;
  const char relative[] = KALVIT_WINDOW_PROGRAM;
  if (directory + sizeof relative > sizeof path) return false;
  memcpy(path + directory, relative, sizeof relative);
  return true;
}

// The path as the user's terminal shows it: readable characters as they are
// in a UTF-8 locale, and whatever could steer the terminal escaped.
void WritePath(const char* path) {
  setlocale(LC_CTYPE, "");
  const bool utf8 = strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
  const Charset charset = utf8 ? Charset::Utf8 : Charset::SingleByte;
  char part[256];
  for (std::string_view rest = path; !rest.empty();) {
    const EscapedPart done = EscapeInto(rest, charset, part, sizeof part);
    fwrite(part, 1, done.written, stderr);
    rest.remove_prefix(done.taken);
  }
}

}  // namespace
}  // namespace kalvit

int main(int, char** argv) {
  char path[PATH_MAX];
  if (!kalvit::WindowProgram(path)) {
    fputs("kalvit: cannot find the window program: this program's own path is unknown or too long\n", stderr);
    return 1;
  }
  execv(path, argv);
  const int error = errno;
  fputs("kalvit: cannot start the window program ", stderr);
  kalvit::WritePath(path);
  fprintf(stderr, ": %s\n", strerror(error));
  return 1;
}

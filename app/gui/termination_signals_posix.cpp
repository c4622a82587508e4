// SPDX-FileCopyrightText: 2026 The Kalvit developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include <errno.h>
#include <signal.h>
#include <stdio.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>

#include "app/gui/termination_signals.h"

namespace kalvit {
namespace {

constexpr int kTerminationSignals[] = {SIGTERM, SIGINT, SIGHUP};

sigset_t TerminationSet() {
  sigset_t set;
  sigemptyset(&set);
  for (const int signal : kTerminationSignals) sigaddset(&set, signal);
  return set;
}

void SetHandler(void (*handler)(int)) {
  struct sigaction action = {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (const int signal : kTerminationSignals) sigaction(signal, &action, nullptr);
}

extern "C" void EndAtOnce(int) { _exit(0); }

// The loop reads from requests[1]; the handler writes into requests[0].
int requests[2] = {-1, -1};
// Set by the first signal: the byte it wrote is enough, and a socket filled
// by a burst of signals can never block a handler.
std::atomic_flag requested = ATOMIC_FLAG_INIT;

extern "C" void RequestTermination(int) {
  if (requested.test_and_set()) return;
  const int saved = errno;
  const char byte = 1;
  [[maybe_unused]] const ssize_t written = write(requests[0], &byte, 1);
  errno = saved;
}

}  // namespace

void BlockTerminationSignals() {
  const sigset_t set = TerminationSet();
  sigprocmask(SIG_BLOCK, &set, nullptr);
}

void EndOnTerminationSignals() {
  SetHandler(EndAtOnce);
  const sigset_t set = TerminationSet();
  sigprocmask(SIG_UNBLOCK, &set, nullptr);
}

int CatchTerminationSignals() {
  if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, requests) != 0) {
    fputs("termination signals keep their default action: no socket pair\n", stderr);
    return -1;
  }
  SetHandler(RequestTermination);
  return requests[1];
}

void DefaultTerminationSignals() { SetHandler(SIG_DFL); }

}  // namespace kalvit

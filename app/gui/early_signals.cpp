// SPDX-FileCopyrightText: 2026 The Kalvit developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/gui/early_signals.h"

#ifdef _WIN32
// Windows ends a windowed program with a close message, not a signal: the
// message loop's own close handling covers it from the start.
void EndOnTerminationSignals() {}
void DefaultTerminationSignals() {}
#else
#include <csignal>
#include <initializer_list>
#include <unistd.h>

namespace {

extern "C" void EndAtOnce(int) { _exit(0); }

void SetTerminationAction(void (*handler)(int)) {
  struct sigaction action = {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  for (const int signal : {SIGTERM, SIGINT, SIGHUP}) sigaction(signal, &action, nullptr);
}

// The kalvit command (app/launcher) starts this program with the signals
// blocked, so that none is lost to the default action while the dynamic loader
// maps the libraries; one that came meanwhile is handled on unblocking.
void UnblockTerminationSignals() {
  sigset_t termination;
  sigemptyset(&termination);
  for (const int signal : {SIGTERM, SIGINT, SIGHUP}) sigaddset(&termination, signal);
  sigprocmask(SIG_UNBLOCK, &termination, nullptr);
}

}  // namespace

void EndOnTerminationSignals() {
  SetTerminationAction(EndAtOnce);
  UnblockTerminationSignals();
}

void DefaultTerminationSignals() { SetTerminationAction(SIG_DFL); }
#endif

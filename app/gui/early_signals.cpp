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

}  // namespace

void EndOnTerminationSignals() { SetTerminationAction(EndAtOnce); }

void DefaultTerminationSignals() { SetTerminationAction(SIG_DFL); }
#endif

// SPDX-FileCopyrightText: 2026 The Kalvit developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Windows ends a windowed program with a close message (WM_CLOSE, the end of
// the session), which Qt turns into closing the main window: there are no
// termination signals to catch.
#include "app/gui/termination_signals.h"

namespace kalvit {

void BlockTerminationSignals() {}
void EndOnTerminationSignals() {}
int CatchTerminationSignals() { return -1; }
void DefaultTerminationSignals() {}

}  // namespace kalvit

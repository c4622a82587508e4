// SPDX-FileCopyrightText: 2026 The Kalvit developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Termination signals before the message loop can take them. From the
// program's first instruction until TApplication::CloseOnTerminationSignals
// hands them to the loop, SIGTERM, SIGINT and SIGHUP end the program at once
// with exit status 0: no window is shown and nothing is changed yet, so that
// is what closing the window would do. (Before this, the system's default
// action killed the program, exit status 143 in a shell.) The signals are
// unblocked here too: the kalvit command (app/launcher) blocks them before it
// starts this program, which covers the dynamic loader's work before this.
#pragma once

void EndOnTerminationSignals();
// Back to the system's default action, for --help and --version, whose
// output a signal must not cut short while reporting success.
void DefaultTerminationSignals();

// SPDX-FileCopyrightText: 2026 The Kalvit developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The termination signals, SIGTERM, SIGINT and SIGHUP (listed once, in
// termination_signals_posix.cpp), end Kalvit's window as its close button
// would, with exit status 0, at every moment of its life. The chain, in the
// order a start goes through it:
//
// 1. The kalvit command (app/launcher), linked with the C library only,
//    blocks them as its first act (a .preinit_array entry calling
//    BlockTerminationSignals) and replaces itself with the window program
//    (execv). The blocked set survives the exec, so a signal sent while the
//    dynamic loader maps the window program's libraries (Qt, the C++ library:
//    a millisecond or two) waits instead of meeting the default action.
// 2. The window program's first act (first_act_posix.cpp, also a
//    .preinit_array entry, before the libraries' own start-up code) calls
//    EndOnTerminationSignals: from then on a signal ends the program at once
//    with status 0 (no window is shown, nothing is changed yet, so that is
//    what closing it would do), and one that waited since step 1 does so now.
// 3. Once the application object exists, TApplication::CloseOnTerminationSignals
//    hands them to the message loop (CatchTerminationSignals): the handler
//    writes one byte into a socket, without blocking and only for the first
//    signal, however many come and in whichever thread they land; the loop
//    reads it, closes every window and ends with status 0.
// 4. --help and --version give them back their default action
//    (DefaultTerminationSignals): a signal must not cut their output short
//    while the program reports success.
//
// Only a signal that comes before the launcher's first instruction (during
// the system's exec, or while the loader maps the C library for it) meets the
// system's default action. On Windows a windowed program is ended by a close
// message, which Qt turns into closing the main window; there the functions
// do nothing (termination_signals_windows.cpp).
//
// This file and its POSIX implementation use the C library alone: the kalvit
// command links them.
#pragma once

namespace kalvit {

// Step 1: blocks the termination signals.
void BlockTerminationSignals();
// Step 2: a termination signal ends the program at once with exit status 0;
// the signals are unblocked.
void EndOnTerminationSignals();
// Step 3: a termination signal makes the returned descriptor readable (a
// byte waits in it). -1 where the signals are not caught this way: on
// Windows, or when no socket could be made (a warning says so; step 2 then
// stays in force).
int CatchTerminationSignals();
// Step 4: the system's default action again.
void DefaultTerminationSignals();

}  // namespace kalvit

// SPDX-FileCopyrightText: 2026 The Kalvit developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Standard input, output and error closed at start (`kalvit 2>&-`). A
// descriptor the program opens for itself takes the lowest free number: the X
// connection would become standard error, and the first warning written there
// would go into the X protocol stream and hang the program. So the closed ones
// are opened on /dev/null before anything else can take them: in the first
// act of the kalvit command and of the window program (see
// termination_signals.h). C library only, like the kalvit command.
#pragma once

namespace kalvit {

void OpenClosedStandardDescriptors();

}  // namespace kalvit

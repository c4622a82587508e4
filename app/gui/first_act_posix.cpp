// SPDX-FileCopyrightText: 2026 The Kalvit developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The window program's first act: a .preinit_array entry runs before the
// libraries' own start-up code, Qt's included (see termination_signals.h).
#include "app/gui/standard_descriptors.h"
#include "app/gui/termination_signals.h"

namespace kalvit {
namespace {

void FirstAct() {
  OpenClosedStandardDescriptors();
  EndOnTerminationSignals();
}

[[gnu::used, gnu::section(".preinit_array")]] void (*const kFirstAct)() = FirstAct;

}  // namespace
}  // namespace kalvit

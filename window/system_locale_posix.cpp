// SPDX-FileCopyrightText: 2026 The Kalvit developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "window/system_locale.h"

namespace kalvit {

// The locale comes from the environment, which cannot change while the
// program runs: no message tells of a change.
bool IsSettingsChangeMessage(const QByteArray& /*eventType*/, const void* /*message*/) { return false; }

}  // namespace kalvit

// SPDX-FileCopyrightText: 2026 The Kalvit developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "window/system_locale.h"

#include <windows.h>

namespace kalvit {

// Picks settings changes out of a window's native messages, testing eventType first because it
// tells that message points to a MSG.
bool IsSettingsChangeMessage(const QByteArray& eventType, const void* message) {
  if (eventType != "windows_generic_MSG") return false;
  // Registered once, on first use; 0 means failure and must not match a message whose id is 0.
  static const UINT taskbarCreated = ::RegisterWindowMessageW(L"TaskbarCreated");
  const UINT id = static_cast<const MSG*>(message)->message;
  return id == WM_SETTINGCHANGE || (taskbarCreated != 0 && id == taskbarCreated);
}

}  // namespace kalvit

// SPDX-FileCopyrightText: 2026 The Kalvit developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "window/system_locale.h"

#ifdef Q_OS_WIN
#include <windows.h>
#endif

std::string DecimalPointOf(const QLocale& locale) {
#ifdef Q_OS_WIN
  if (locale == QLocale::system()) {
    wchar_t point[8] = {};
    if (::GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, point, 8) == 0) return {};
    return QString::fromWCharArray(point).toStdString();
  }
#endif
  return locale.decimalPoint().toStdString();
}

bool IsSettingsChangeMessage(const QByteArray& eventType, const void* message) {
#ifdef Q_OS_WIN
  if (eventType != "windows_generic_MSG") return false;
  static const UINT taskbarCreated = ::RegisterWindowMessageW(L"TaskbarCreated");
  const UINT id = static_cast<const MSG*>(message)->message;
  return id == WM_SETTINGCHANGE || (taskbarCreated != 0 && id == taskbarCreated);
#else
  Q_UNUSED(eventType);
  Q_UNUSED(message);
  return false;
#endif
}

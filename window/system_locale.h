// SPDX-FileCopyrightText: 2026 The Kalvit developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The decimal point of a locale as the window reads it. The part that
// differs between systems is in system_locale_posix.cpp or
// system_locale_windows.cpp, the build taking the one for its system.
#pragma once

#include <QByteArray>
#include <QLocale>
#include <string>

namespace kalvit {

// `locale`'s decimal point. The system locale's is the user's own setting
// as it is now, read by the function kalvit-convert uses
// (kalvit::UserDecimalSeparator: the regional settings on Windows, the C
// library's LC_NUMERIC locale elsewhere), so that the two programs always
// agree; Qt keeps the locale it found at start-up and has tables of its own.
// Any other locale's (one a test or the user set on the window) comes from
// Qt.
std::string DecimalPointOf(const QLocale& locale);

// Whether a native message tells a top-level window that the user's settings
// may have changed: on Windows WM_SETTINGCHANGE (WM_WININICHANGE) and the
// shell's "TaskbarCreated"; never elsewhere.
bool IsSettingsChangeMessage(const QByteArray& eventType, const void* message);

}  // namespace kalvit

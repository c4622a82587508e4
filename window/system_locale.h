// SPDX-FileCopyrightText: 2026 The Kalvit developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The decimal point of a locale as the window reads it.
#pragma once

#include <QByteArray>
#include <QLocale>
#include <string>

// `locale`'s decimal point. On Windows the system locale's is read from the
// user's regional settings as they are now (Qt keeps the locale it found at
// start-up, while the user may switch the format or the decimal symbol at any
// time); any other locale's, and every locale's elsewhere, from Qt.
std::string DecimalPointOf(const QLocale& locale);

// Whether a native message tells a top-level window that the user's settings
// may have changed: on Windows WM_SETTINGCHANGE (WM_WININICHANGE) and the
// shell's "TaskbarCreated"; never elsewhere.
bool IsSettingsChangeMessage(const QByteArray& eventType, const void* message);

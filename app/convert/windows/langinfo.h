// SPDX-FileCopyrightText: 2026 The Kalvit developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Windows has no nl_langinfo(): the character set of the messages is the
// process's ANSI code page, "UTF-8" when it is UTF-8 (Windows 10 1903 and
// later with the program's manifest), else "CP<number>".
#pragma once

inline constexpr int CODESET = 14;

const char* nl_langinfo(int item);

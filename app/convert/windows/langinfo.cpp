// SPDX-FileCopyrightText: 2026 The Kalvit developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "langinfo.h"

#include <windows.h>

#include <cstdio>

const char* nl_langinfo(int item) {
  if (item != CODESET) return "";
  const UINT codePage = ::GetACP();
  if (codePage == CP_UTF8) return "UTF-8";
  // Static, so the pointer outlives the call; "CP", up to ten digits and the terminating zero fit
  // in 16.
  static char name[16];
  std::snprintf(name, sizeof name, "CP%u", codePage);
  return name;
}

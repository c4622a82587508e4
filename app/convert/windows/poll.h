// SPDX-FileCopyrightText: 2026 The Kalvit developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Windows has no poll(). Its descriptors block on read and write, so the only
// wait kalvit-convert asks for (after EAGAIN from a non-blocking descriptor)
// comes from a pipe in no-wait mode: a short sleep and another try stands in.
#pragma once

#include <windows.h>

inline constexpr short POLLIN = 0x0001;
inline constexpr short POLLOUT = 0x0004;

struct pollfd {
  int fd;
  short events;
  short revents;
};

// Reports every descriptor ready after a millisecond.
inline int poll(pollfd* entries, unsigned long count, int /*timeout*/) {
  ::Sleep(1);
  for (unsigned long i = 0; i < count; ++i) entries[i].revents = entries[i].events;
  return static_cast<int>(count);
}

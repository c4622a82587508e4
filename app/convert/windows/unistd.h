// SPDX-FileCopyrightText: 2026 The Kalvit developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The C run time's read() and write() count bytes in an unsigned int. These
// overloads take the size_t counts of the callers and transfer at most 1 GiB a
// call: the callers already loop over partial reads and writes. A write into a
// pipe whose reader has gone fails with EPIPE, as on POSIX systems (the run
// time reports such a pipe, closed or "being closed", as EINVAL).
#pragma once
#pragma GCC system_header

#include_next <unistd.h>

#include <windows.h>

#include <cerrno>
#include <cstddef>

inline constexpr std::size_t kMaxTransfer = std::size_t{1} << 30;

inline ssize_t read(int fd, void* buffer, std::size_t count) {
  return ::_read(fd, buffer, static_cast<unsigned>(count < kMaxTransfer ? count : kMaxTransfer));
}

inline ssize_t write(int fd, const void* buffer, std::size_t count) {
  const int written = ::_write(fd, buffer, static_cast<unsigned>(count < kMaxTransfer ? count : kMaxTransfer));
  if (written < 0) {
    const DWORD reason = ::GetLastError();
    if (reason == ERROR_NO_DATA || reason == ERROR_BROKEN_PIPE || reason == ERROR_PIPE_NOT_CONNECTED) errno = EPIPE;
  }
  return written;
}

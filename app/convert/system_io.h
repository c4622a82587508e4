// SPDX-FileCopyrightText: 2026 The Kalvit developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The converter's contact with the operating system, each piece one small
// function so that another system can give its own file in place of
// system_io_posix.cpp: waiting on a descriptor, one read, one write, taking
// back the end of a file, and the locale's decimal separator and charset.
#pragma once

#include <cstddef>

#include "message_escape.h"

namespace kalvit::convert::system_io {

// What one read or write did: `bytes` moved, or none with the errno in
// `error` (0 with no bytes: the end of input, or a write that took nothing).
struct Transfer {
  std::size_t bytes = 0;
  int error = 0;
};

// One read(2) or write(2) of at most `size` bytes. An interrupted call is
// retried; a non-blocking descriptor that is not ready is waited for.
Transfer ReadSome(int fd, char* data, std::size_t size);
Transfer WriteSome(int fd, const char* data, std::size_t size);

// Removes the last `bytes` bytes written to `fd`, where that is safe: a
// regular file written at its end. Returns false where it cannot (a pipe, a
// terminal, a file written in the middle), and nothing is changed then.
bool TakeBack(int fd, std::size_t bytes);

// The decimal separator of the user's locale (LC_NUMERIC), '.' when unusable.
char LocaleSeparator();

// The charset of the current LC_CTYPE locale.
Charset LocaleCharset();

}  // namespace kalvit::convert::system_io

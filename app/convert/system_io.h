// SPDX-FileCopyrightText: 2026 The Kalvit developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The converter's contact with the operating system, each piece one small
// function. The build takes system_io_posix.cpp or system_io_windows.cpp;
// nothing else in the converter calls the system, but for the user's
// decimal separator (user_separator.h, which the window shares).
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "message_escape.h"

namespace kalvit::convert::system_io {

// The standard descriptors, the same numbers on both systems.
inline constexpr int kStandardInputFd = 0;
inline constexpr int kStandardOutputFd = 1;
inline constexpr int kStandardErrorFd = 2;

// Readies the process before anything else: the locale the environment
// names (POSIX), standard input read in binary (Windows, so that every byte
// reaches the line reader; output stays text, which writes "\r\n").
void PrepareProcess();

// The command line, the program's name first. POSIX systems: `argv` as
// given. Windows: the wide (UTF-16) command line converted to UTF-8, not
// `argv`, which the C run time makes through the ANSI code page with
// best-fit mapping (a fullwidth "３" would arrive as "3").
std::vector<std::string> Arguments(int argc, char** argv);

// The charset of the texts messages quote: the LC_CTYPE locale's on POSIX
// systems; UTF-8 on Windows, where arguments and console input are read as
// UTF-8 and a console is written in Unicode.
Charset MessageCharset();

// What one read or write did: `bytes` moved, or none with the errno in
// `error` (0 with no bytes: the end of input, or a write that took nothing).
struct Transfer {
  std::size_t bytes = 0;
  int error = 0;
};

// One read or write of at most `size` bytes. An interrupted call is
// retried; a non-blocking descriptor that is not ready is waited for.
// Windows: a console is read and written in Unicode (as UTF-8 here); in a
// console a line holding only Ctrl+Z ends the input, while elsewhere a
// Ctrl+Z is a byte like any other.
Transfer ReadSome(int fd, char* data, std::size_t size);
Transfer WriteSome(int fd, const char* data, std::size_t size);

// Removes the last `bytes` bytes written to `fd`, where that is safe: a
// regular file written at its end. Returns false where it cannot (a pipe, a
// terminal, a file written in the middle), and nothing is changed then.
bool TakeBack(int fd, std::size_t bytes);

// Closes `fd`; returns 0 or the errno (a write error that shows only when
// the file is closed, such as on NFS).
int Close(int fd);

// Whether `input` reads the very file that `output` writes: a regular file
// (same device and inode) opened for writing or appending. Reading it would
// feed the run its own output until the disk is full.
bool IsSameFile(int input, int output);

// Bytes the process may still take before the system stops it, as far as
// the system tells: what is left under the memory limit of its control
// group (a container's), and the memory the machine has available.
// SIZE_MAX where it tells nothing (Windows, where an allocation that cannot
// be met fails by itself).
std::size_t AvailableMemory();

}  // namespace kalvit::convert::system_io

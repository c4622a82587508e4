// The C run time's read() and write() count bytes in an unsigned int. These
// overloads take the size_t counts of the callers and transfer at most 1 GiB a
// call: the callers already loop over partial reads and writes.
#pragma once
#pragma GCC system_header

#include_next <unistd.h>

#include <cstddef>

inline constexpr std::size_t kMaxTransfer = std::size_t{1} << 30;

inline ssize_t read(int fd, void* buffer, std::size_t count) {
  return ::_read(fd, buffer, static_cast<unsigned>(count < kMaxTransfer ? count : kMaxTransfer));
}

inline ssize_t write(int fd, const void* buffer, std::size_t count) {
  return ::_write(fd, buffer, static_cast<unsigned>(count < kMaxTransfer ? count : kMaxTransfer));
}

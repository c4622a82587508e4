// SPDX-FileCopyrightText: 2026 The Kalvit developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "system_io.h"

#include <cerrno>
#include <clocale>
#include <cstring>

#include <langinfo.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/conversion.h"

namespace kalvit::convert::system_io {

namespace {

// Waits until `fd` is ready for `events`, resuming after signals; returns 0
// or the errno of poll.
int WaitUntilReady(int fd, short events) {
  pollfd entry{fd, events, 0};
  while (::poll(&entry, 1, -1) < 0) {
    if (errno != EINTR) return errno;
  }
  return 0;
}

// Retries `call` (a read or write returning ssize_t) after EINTR and waits
// on EAGAIN, until it moves bytes, meets the end, or fails.
template <typename Call>
Transfer Retry(int fd, short events, Call call) {
  for (;;) {
    const ssize_t moved = call();
    if (moved >= 0) return {static_cast<std::size_t>(moved), 0};
    if (errno == EAGAIN || errno == EWOULDBLOCK) {
      if (const int error = WaitUntilReady(fd, events); error != 0) return {0, error};
    } else if (errno != EINTR) {
      return {0, errno};
    }
  }
}

}  // namespace

Transfer ReadSome(int fd, char* data, std::size_t size) {
  return Retry(fd, POLLIN, [&] { return ::read(fd, data, size); });
}

Transfer WriteSome(int fd, const char* data, std::size_t size) {
  return Retry(fd, POLLOUT, [&] { return ::write(fd, data, size); });
}

bool TakeBack(int fd, std::size_t bytes) {
  struct stat status {};
  if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) return false;
  const off_t end = ::lseek(fd, 0, SEEK_CUR);
  // Only at the file's end: truncating a file written in the middle (or
  // shared with another writer that has gone on) would cut other data.
  if (end < 0 || end != status.st_size || static_cast<std::size_t>(end) < bytes) return false;
  const off_t kept = end - static_cast<off_t>(bytes);
  return ::ftruncate(fd, kept) == 0 && ::lseek(fd, kept, SEEK_SET) == kept;
}

char LocaleSeparator() {
  const std::lconv* conventions = std::localeconv();
  const char* point = conventions != nullptr ? conventions->decimal_point : nullptr;
  return kalvit::SeparatorFromDecimalPoint(point != nullptr ? point : "");
}

Charset LocaleCharset() {
  const char* codeset = nl_langinfo(CODESET);
  return codeset != nullptr && std::strcmp(codeset, "UTF-8") == 0 ? Charset::Utf8 : Charset::SingleByte;
}

}  // namespace kalvit::convert::system_io

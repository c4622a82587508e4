// SPDX-FileCopyrightText: 2026 The Kalvit developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include <fcntl.h>
#include <langinfo.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <clocale>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <limits>
#include <optional>
#include <string_view>

#include "system_io.h"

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

// Memory figures in bytes, 64 bits wide on every machine; kUnknown where a
// figure is not given.
using Bytes = std::uint64_t;
constexpr Bytes kUnknown = std::numeric_limits<Bytes>::max();

// The number in a file of one number ("max", no file: kUnknown).
Bytes NumberIn(const std::string& path) {
  std::ifstream file(path);
  Bytes number = 0;
  return file >> number ? number : kUnknown;
}

// The value of `key` in a file of "key value" lines, such as memory.stat
// or /proc/meminfo ("MemAvailable:"); kUnknown when it is not there.
Bytes ValueIn(const std::string& path, std::string_view key) {
  std::ifstream file(path);
  std::string name;
  Bytes value = 0;
  while (file >> name >> value) {
    if (name == key) return value;
    file.ignore(std::numeric_limits<std::streamsize>::max(), '\n');
  }
  return kUnknown;
}

// Room under `limit` once `used` is taken (used unknown: none taken).
Bytes Left(Bytes limit, Bytes used) {
  if (limit == kUnknown || used == kUnknown) return limit;
  return used >= limit ? 0 : limit - used;
}

// The control groups of this process, from /proc/self/cgroup: the memory
// controller's path (cgroup v1) and the unified hierarchy's (cgroup v2).
struct GroupPaths {
  std::optional<std::string> v1;
  std::optional<std::string> v2;
};

GroupPaths OwnGroups() {
  GroupPaths paths;
  std::ifstream file("/proc/self/cgroup");
  for (std::string line; std::getline(file, line);) {
    const std::size_t first = line.find(':');
    const std::size_t second = line.find(':', first + 1);
    if (first == std::string::npos || second == std::string::npos) continue;
    // The controllers, between commas: ",cpu,memory," holds ",memory,".
    std::string controllers(1, ',');
    controllers.append(line, first + 1, second - first - 1).push_back(',');
    if (controllers == ",,") {
      paths.v2 = line.substr(second + 1);
    } else if (controllers.find(",memory,") != std::string::npos) {
      paths.v1 = line.substr(second + 1);
    }
  }
  return paths;
}

// cgroup v1: the limit of the group and its ancestors, less the memory its
// processes hold (page cache, which the kernel reclaims first, not counted).
// A container sees its own group at the root of the mount.
Bytes LeftInGroupV1(const std::string& path) {
  const std::string mount = "/sys/fs/cgroup/memory";
  std::string folder = mount + path;
  if (std::ifstream(folder + "/memory.stat").fail()) folder = mount;
  const Bytes limit = ValueIn(folder + "/memory.stat", "hierarchical_memory_limit");
  // "Unlimited" is a number near 2^63 there.
  if (limit >= (Bytes{1} << 62)) return kUnknown;
  return Left(limit, ValueIn(folder + "/memory.stat", "total_rss"));
}

// cgroup v2: the smallest room under memory.max on the way from the group
// up to the root of the mount, anonymous memory counted as used.
Bytes LeftInGroupV2(std::string path) {
  Bytes left = kUnknown;
  for (;;) {
    const std::string folder = "/sys/fs/cgroup" + (path == "/" ? std::string() : path);
    left = std::min(left, Left(NumberIn(folder + "/memory.max"), ValueIn(folder + "/memory.stat", "anon")));
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos || path == "/") return left;
    path.erase(slash == 0 ? 1 : slash);
  }
}

// MemAvailable and free swap, from /proc/meminfo (in kB there).
Bytes LeftInMachine() {
  const Bytes available = ValueIn("/proc/meminfo", "MemAvailable:");
  const Bytes swap = ValueIn("/proc/meminfo", "SwapFree:");
  // kUnknown itself is among the figures too large to count in bytes.
  if (available > (kUnknown >> 11)) return kUnknown;
  if (swap > (kUnknown >> 11)) return available * 1024;
  return (available + swap) * 1024;
}

}  // namespace

void PrepareProcess() { std::setlocale(LC_ALL, ""); }

std::vector<std::string> Arguments(int argc, char** argv) { return {argv, argv + argc}; }

Charset MessageCharset() {
  const char* codeset = ::nl_langinfo(CODESET);
  return codeset != nullptr && std::strcmp(codeset, "UTF-8") == 0 ? Charset::Utf8 : Charset::SingleByte;
}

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

int Close(int fd) { return ::close(fd) == 0 ? 0 : errno; }

bool IsSameFile(int input, int output) {
  struct stat in {};
  struct stat out {};
  if (::fstat(input, &in) != 0 || ::fstat(output, &out) != 0) return false;
  if (!S_ISREG(in.st_mode) || !S_ISREG(out.st_mode)) return false;
  if (in.st_dev != out.st_dev || in.st_ino != out.st_ino) return false;
  const int flags = ::fcntl(output, F_GETFL);
  return flags >= 0 && (flags & O_ACCMODE) != O_RDONLY;
}

std::size_t AvailableMemory() {
  const GroupPaths groups = OwnGroups();
  Bytes left = LeftInMachine();
  if (groups.v1) left = std::min(left, LeftInGroupV1(*groups.v1));
  if (groups.v2) left = std::min(left, LeftInGroupV2(*groups.v2));
  return static_cast<std::size_t>(std::min<Bytes>(left, std::numeric_limits<std::size_t>::max()));
}

}  // namespace kalvit::convert::system_io

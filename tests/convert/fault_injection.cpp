// SPDX-FileCopyrightText: 2026 The Kalvit developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Preloaded into kalvit-convert by convert_faults_test.py (LD_PRELOAD) to
// make allocations and writes fail where a test chooses, set by the
// environment:
//   KALVIT_FAIL_NEW_AT=N      the Nth call of operator new throws bad_alloc
//   KALVIT_FAIL_NEW_FROM=N    the Nth and every later call throws
//   KALVIT_FAIL_NEW_OVER=B    every allocation of B bytes or more throws
//   KALVIT_DISK_BUDGET=B      writes to standard output take at most 1000
//                             bytes each, and fail with ENOSPC once B bytes
//                             are out (a disk filling up)
// and counts the calls of operator new, written to standard error at exit
// when KALVIT_COUNT_NEW is set.
#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <new>

#include <sys/syscall.h>
#include <unistd.h>

namespace {

unsigned long long Setting(const char* name, unsigned long long absent) {
  const char* value = std::getenv(name);
  return value != nullptr && *value != '\0' ? std::strtoull(value, nullptr, 10) : absent;
}

constexpr unsigned long long kNever = ~0ULL;
unsigned long long calls = 0;

bool NewFails(std::size_t size) {
  static const unsigned long long at = Setting("KALVIT_FAIL_NEW_AT", kNever);
  static const unsigned long long from = Setting("KALVIT_FAIL_NEW_FROM", kNever);
  static const unsigned long long over = Setting("KALVIT_FAIL_NEW_OVER", kNever);
  ++calls;
  return calls == at || calls >= from || size >= over;
}

struct CountAtExit {
  ~CountAtExit() {
    if (std::getenv("KALVIT_COUNT_NEW") != nullptr) std::fprintf(stderr, "new calls: %llu\n", calls);
  }
} countAtExit;

}  // namespace

void* operator new(std::size_t size) {
  if (NewFails(size)) throw std::bad_alloc();
  void* memory = std::malloc(size != 0 ? size : 1);
  if (memory == nullptr) throw std::bad_alloc();
  return memory;
}

void* operator new[](std::size_t size) { return operator new(size); }
void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete[](void* memory) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }
void operator delete[](void* memory, std::size_t) noexcept { std::free(memory); }

extern "C" ssize_t write(int fd, const void* data, std::size_t size) {
  static unsigned long long budget = Setting("KALVIT_DISK_BUDGET", kNever);
  if (fd == STDOUT_FILENO && budget != kNever) {
    if (budget == 0) {
      errno = ENOSPC;
      return -1;
    }
    if (size > 1000) size = 1000;
    if (size > budget) size = static_cast<std::size_t>(budget);
    const long written = ::syscall(SYS_write, fd, data, size);
    if (written > 0) budget -= static_cast<unsigned long long>(written);
    return written;
  }
  return ::syscall(SYS_write, fd, data, size);
}

// SPDX-FileCopyrightText: 2026 The Kalvit developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include <windows.h>

#include <fcntl.h>
#include <io.h>
#include <shellapi.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <cwchar>
#include <limits>
#include <new>
#include <string_view>

#include "system_io.h"

namespace kalvit::convert::system_io {

namespace {

// The C run time's _read and _write count in unsigned int: at most 1 GiB a
// call (the callers loop over partial transfers).
constexpr std::size_t kMaxTransfer = std::size_t{1} << 30;

unsigned Clamped(std::size_t size) { return static_cast<unsigned>(size < kMaxTransfer ? size : kMaxTransfer); }

HANDLE HandleOf(int fd) { return reinterpret_cast<HANDLE>(::_get_osfhandle(fd)); }

bool IsConsole(HANDLE handle) {
  DWORD mode = 0;
  return ::GetConsoleMode(handle, &mode) != 0;
}

// UTF-16 to UTF-8; an unpaired surrogate becomes U+FFFD.
std::size_t ToUtf8(const wchar_t* text, std::size_t length, char* out, std::size_t room) {
  if (length == 0) return 0;
  const int written =
      ::WideCharToMultiByte(CP_UTF8, 0, text, static_cast<int>(length), out, static_cast<int>(room), nullptr, nullptr);
  return written > 0 ? static_cast<std::size_t>(written) : 0;
}

std::string ToUtf8(const wchar_t* text) {
  const std::size_t length = std::wcslen(text);
  std::string utf8(length * 3, '\0');  // each UTF-16 unit gives at most three bytes
  utf8.resize(ToUtf8(text, length, utf8.data(), utf8.size()));
  return utf8;
}

int ErrnoOf(DWORD error) {
  switch (error) {
    case ERROR_NO_DATA:
    case ERROR_BROKEN_PIPE:
    case ERROR_PIPE_NOT_CONNECTED:
      return EPIPE;
    case ERROR_INVALID_HANDLE:
      return EBADF;
    default:
      return EIO;
  }
}

// Console input, one line a read (the console's line editing), as UTF-8.
// The converted bytes wait here for reads smaller than they are; a high
// surrogate at the end of a read waits for its partner.
class ConsoleInput {
 public:
  Transfer Read(HANDLE console, char* data, std::size_t size) {
    if (next_ == end_) {
      if (const int error = Fill(console); error != 0) return {0, error};
      if (next_ == end_) return {};  // the end of input
    }
    const std::size_t taken = std::min(size, end_ - next_);
    std::memcpy(data, utf8_ + next_, taken);
    next_ += taken;
    return {taken, 0};
  }

 private:
  static constexpr std::size_t kUnits = 4096;

  // Reads the next line; leaves nothing to take at the end of input.
  int Fill(HANDLE console) {
    next_ = end_ = 0;
    while (end_ == 0) {
      std::size_t units = 0;
      if (heldSurrogate_ != 0) {
        wide_[units++] = heldSurrogate_;
        heldSurrogate_ = 0;
      }
      DWORD read = 0;
      if (!::ReadConsoleW(console, wide_ + units, static_cast<DWORD>(kUnits - units), &read, nullptr)) {
        // Ctrl+C stops the read; its handler ends the program (or, where
        // it is ignored, the input ends here).
        return ::GetLastError() == ERROR_OPERATION_ABORTED ? 0 : ErrnoOf(::GetLastError());
      }
      if (read == 0) return 0;  // a console that gives nothing more
      units += read;
      if (EndsInput(units)) return 0;
      atLineStart_ = wide_[units - 1] == L'\n';
      if (IS_HIGH_SURROGATE(wide_[units - 1])) heldSurrogate_ = wide_[--units];
      end_ = ToUtf8(wide_, units, utf8_, sizeof utf8_);
    }
    return 0;
  }

  // A line holding only Ctrl+Z, as Windows programs take it: the end.
  bool EndsInput(std::size_t units) const {
    if (!atLineStart_ || wide_[0] != L'\x1A') return false;
    const std::wstring_view rest(wide_ + 1, units - 1);
    return rest.empty() || rest == L"\n" || rest == L"\r\n";
  }

  wchar_t wide_[kUnits];
  char utf8_[kUnits * 3];
  std::size_t next_ = 0;
  std::size_t end_ = 0;
  wchar_t heldSurrogate_ = 0;
  bool atLineStart_ = true;
};

ConsoleInput consoleInput;

// The length of the longest start of `data` that ends on a whole UTF-8
// character (the bytes of the last, unfinished one are left).
std::size_t WholeCharacters(const char* data, std::size_t size) {
  std::size_t start = size;
  for (std::size_t back = 0; back < 4 && start > 0; ++back) {
    const auto byte = static_cast<unsigned char>(data[start - 1]);
    if ((byte & 0xC0) != 0x80) {  // the lead byte of the last character
      const std::size_t length = byte >= 0xF8 ? 1 : byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : byte >= 0xC0 ? 2 : 1;
      return size - (start - 1) >= length ? size : start - 1;
    }
    --start;
  }
  return size;  // no lead byte near the end: not UTF-8 there, written as it is
}

// Console output, in Unicode whatever the console's code page, each "\n"
// as "\r\n". The unfinished character at the end of a write waits for the
// next write to the same console.
class ConsoleOutput {
 public:
  Transfer Write(HANDLE console, const char* data, std::size_t size) {
    char text[kBytes + 4];
    std::memcpy(text, held_, heldBytes_);
    const std::size_t taken = std::min(size, kBytes);
    std::memcpy(text + heldBytes_, data, taken);
    const std::size_t total = heldBytes_ + taken;
    const std::size_t whole = WholeCharacters(text, total);
    heldBytes_ = total - whole;
    std::memcpy(held_, text + whole, heldBytes_);
    if (const int error = WriteWide(console, text, whole); error != 0) return {0, error};
    return {taken, 0};
  }

 private:
  static constexpr std::size_t kBytes = 4096;

  static int WriteWide(HANDLE console, const char* text, std::size_t size) {
    wchar_t wide[kBytes + 4];
    const int units =
        size == 0 ? 0
                  : ::MultiByteToWideChar(CP_UTF8, 0, text, static_cast<int>(size), wide, static_cast<int>(kBytes + 4));
    wchar_t lines[2 * (kBytes + 4)];
    std::size_t length = 0;
    for (int i = 0; i < units; ++i) {
      if (wide[i] == L'\n') lines[length++] = L'\r';
      lines[length++] = wide[i];
    }
    for (std::size_t sent = 0; sent < length;) {
      DWORD done = 0;
      if (!::WriteConsoleW(console, lines + sent, static_cast<DWORD>(length - sent), &done, nullptr))
        return ErrnoOf(::GetLastError());
      sent += done;
    }
    return 0;
  }

  char held_[4] = {};
  std::size_t heldBytes_ = 0;
};

ConsoleOutput consoleOutputs[3];  // by descriptor: standard output (1) and standard error (2)

// Retries a run-time call after EAGAIN (a pipe in no-wait mode, which
// Windows cannot wait on: a millisecond's pause stands in).
template <typename Call>
Transfer Retry(Call call) {
  for (;;) {
    const int moved = call();
    if (moved >= 0) return {static_cast<std::size_t>(moved), 0};
    if (errno != EAGAIN) return {0, errno};
    ::Sleep(1);
  }
}

}  // namespace

void PrepareProcess() { ::_setmode(kStandardInputFd, _O_BINARY); }

std::vector<std::string> Arguments(int /*argc*/, char** /*argv*/) {
  int count = 0;
  wchar_t** wide = ::CommandLineToArgvW(::GetCommandLineW(), &count);
  if (wide == nullptr) throw std::bad_alloc();
  std::vector<std::string> arguments;
  try {
    for (int i = 0; i < count; ++i) arguments.push_back(ToUtf8(wide[i]));
  } catch (...) {
    ::LocalFree(wide);
    throw;
  }
  ::LocalFree(wide);
  return arguments;
}

Charset MessageCharset() { return Charset::Utf8; }

Transfer ReadSome(int fd, char* data, std::size_t size) {
  const HANDLE handle = HandleOf(fd);
  if (fd == kStandardInputFd && IsConsole(handle)) return consoleInput.Read(handle, data, size);
  return Retry([&] { return ::_read(fd, data, Clamped(size)); });
}

Transfer WriteSome(int fd, const char* data, std::size_t size) {
  const HANDLE handle = HandleOf(fd);
  if ((fd == kStandardOutputFd || fd == kStandardErrorFd) && IsConsole(handle))
    return consoleOutputs[fd].Write(handle, data, size);
  return Retry([&] {
    const int written = ::_write(fd, data, Clamped(size));
    // The run time reports a pipe whose reader has gone as EINVAL.
    if (written < 0 && ErrnoOf(::GetLastError()) == EPIPE) errno = EPIPE;
    return written;
  });
}

bool TakeBack(int fd, std::size_t bytes) {
  struct _stat64 status {};
  if (::_fstat64(fd, &status) != 0 || (status.st_mode & _S_IFMT) != _S_IFREG) return false;
  const __int64 end = ::_lseeki64(fd, 0, SEEK_CUR);
  // Only at the file's end, as on POSIX systems.
  if (end < 0 || end != status.st_size || static_cast<std::uint64_t>(end) < bytes) return false;
  const __int64 kept = end - static_cast<__int64>(bytes);
  return ::_chsize_s(fd, kept) == 0 && ::_lseeki64(fd, kept, SEEK_SET) == kept;
}

int Close(int fd) { return ::_close(fd) == 0 ? 0 : errno; }

namespace {

// The identity of an open file: its volume and its number there. The
// extended form (Windows 8 and later) first: it also answers for handles
// with few access rights, such as the ones wine makes of inherited
// descriptors.
bool FileIdentity(HANDLE file, FILE_ID_INFO& identity) {
  if (::GetFileInformationByHandleEx(file, FileIdInfo, &identity, sizeof identity)) return true;
  BY_HANDLE_FILE_INFORMATION information{};
  if (!::GetFileInformationByHandle(file, &information)) return false;
  identity = {};
  identity.VolumeSerialNumber = information.dwVolumeSerialNumber;
  const std::uint64_t index = (std::uint64_t{information.nFileIndexHigh} << 32) | information.nFileIndexLow;
  std::memcpy(identity.FileId.Identifier, &index, sizeof index);
  return true;
}

}  // namespace

bool IsSameFile(int input, int output) {
  const HANDLE in = HandleOf(input);
  const HANDLE out = HandleOf(output);
  if (::GetFileType(in) != FILE_TYPE_DISK || ::GetFileType(out) != FILE_TYPE_DISK) return false;
  FILE_ID_INFO a{};
  FILE_ID_INFO b{};
  if (!FileIdentity(in, a) || !FileIdentity(out, b)) return false;
  return a.VolumeSerialNumber == b.VolumeSerialNumber &&
         std::memcmp(a.FileId.Identifier, b.FileId.Identifier, sizeof a.FileId.Identifier) == 0;
}

// Windows commits memory when it is allocated: an allocation beyond what
// can be had fails there and then, and the run reports it.
std::size_t AvailableMemory() { return std::numeric_limits<std::size_t>::max(); }

}  // namespace kalvit::convert::system_io

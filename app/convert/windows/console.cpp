// SPDX-FileCopyrightText: 2026 The Kalvit developers
// SPDX-License-Identifier: GPL-3.0-or-later

// kalvit-convert's start on Windows, before main():
// - standard input in binary mode, so every byte reaches the line reader
//   (text mode would end the input at a Ctrl+Z byte; "\r\n" and "\n" are both
//   taken there), while standard output and standard error stay in text mode,
//   which writes each line end as "\r\n";
// - when the process's code page is UTF-8 and a stream is a console, the
//   console shows UTF-8 for the run and gets its own code page back at the end.
//   In any other code page every byte above 0x7F of a message is escaped, so
//   the messages are plain ASCII and read correctly in any console.
#include <windows.h>

#include <fcntl.h>
#include <io.h>

#include <cstdio>

namespace {

bool IsConsole(DWORD stream) {
  DWORD mode = 0;
  return ::GetConsoleMode(::GetStdHandle(stream), &mode) != 0;
}

class ConsoleSetup {
 public:
  ConsoleSetup() {
    _setmode(_fileno(stdin), _O_BINARY);
    if (::GetACP() == CP_UTF8 && (IsConsole(STD_OUTPUT_HANDLE) || IsConsole(STD_ERROR_HANDLE))) {
      savedCodePage_ = ::GetConsoleOutputCP();
      ::SetConsoleOutputCP(CP_UTF8);
    }
  }
  ~ConsoleSetup() {
    if (savedCodePage_ != 0) ::SetConsoleOutputCP(savedCodePage_);
  }
  ConsoleSetup(const ConsoleSetup&) = delete;
  ConsoleSetup& operator=(const ConsoleSetup&) = delete;

 private:
  UINT savedCodePage_ = 0;
};

const ConsoleSetup setup;

}  // namespace

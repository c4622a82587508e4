// SPDX-FileCopyrightText: 2026 The Kalvit developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Prints the text on the Windows clipboard as UTF-8 (nothing when there is none):
// the end-to-end test reads the window's result with it.
#include <windows.h>

#include <cstdio>
#include <string>

int main() {
  if (::OpenClipboard(nullptr) == 0) return 1;
  std::string text;
  if (HANDLE data = ::GetClipboardData(CF_UNICODETEXT); data != nullptr) {
    if (const auto* wide = static_cast<const wchar_t*>(::GlobalLock(data)); wide != nullptr) {
      const int size = ::WideCharToMultiByte(CP_UTF8, 0, wide, -1, nullptr, 0, nullptr, nullptr);
      if (size > 1) {
        text.resize(static_cast<std::size_t>(size - 1));
        ::WideCharToMultiByte(CP_UTF8, 0, wide, -1, text.data(), size, nullptr, nullptr);
      }
      ::GlobalUnlock(data);
    }
  }
  ::CloseClipboard();
  std::fwrite(text.data(), 1, text.size(), stdout);
  return 0;
}

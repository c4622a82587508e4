// SPDX-FileCopyrightText: 2026 The Kalvit developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Shared by the harnesses: the product's outcome next to the x87 unit's, and
// a loud stop when they differ.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace kalvit::fuzz {

// Prints the case with every byte escaped and aborts, so libFuzzer keeps it.
[[noreturn]] inline void Differ(std::string_view what, std::string_view text, char separator,
                                const std::string& software, const std::string& hardware) {
  std::fprintf(stderr, "\n%.*s differs for separator 0x%02X, text (%zu bytes) \"", static_cast<int>(what.size()),
               what.data(), static_cast<unsigned char>(separator), text.size());
  for (const char c : text.substr(0, 200)) std::fprintf(stderr, "\\x%02X", static_cast<unsigned char>(c));
  std::fprintf(stderr, "%s\"\n  software: %s\n  x87:      %s\n", text.size() > 200 ? "..." : "",
               software.substr(0, 300).c_str(), hardware.substr(0, 300).c_str());
  std::abort();
}

}  // namespace kalvit::fuzz

// SPDX-FileCopyrightText: 2026 The Kalvit developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The command line of kalvit-convert: options, texts, and the texts of
// --help and --version.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/conversion.h"
#include "message_escape.h"

namespace kalvit::convert {

inline constexpr std::string_view kProgram = "kalvit-convert";
inline constexpr std::string_view kStandardInput = "-";

struct Options {
  enum class Action { Convert, Help, Version };
  Action action = Action::Convert;  // the first of --help and --version wins
  std::optional<Direction> direction;
  std::optional<char> separator;
  // In order; kStandardInput stands for the lines of standard input, which
  // is also the one text when none is given.
  std::vector<std::string_view> texts;
};

// Parses argv[1..argc-1] into `options`. On a usage error returns its reason,
// one line, with any argument quoted in it escaped for `charset`:
//   {"-f", "37"}         -> nullopt, direction CelsiusToFahrenheit, texts {"37"}
//   {"--to-kelvin"}      -> "unrecognized option '--to-kelvin'"
std::optional<std::string> ParseArguments(int argc, const char* const* argv, Options& options, Charset charset);

// "Usage: kalvit-convert [OPTION]... [TEXT]..." and the rest of --help.
std::string_view HelpText();
// "kalvit-convert (Kalvit) 1.0\n", the version of the build, then the
// copyright, the licence and the warranty lines.
std::string VersionText();

}  // namespace kalvit::convert

// SPDX-FileCopyrightText: 2026 The Kalvit developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The command line of kalvit-convert: what is an option, what is a TEXT,
// and the one-line reason of every usage error.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "kalvit_version.h"
#include "options.h"

namespace {

using kalvit::Direction;
using kalvit::convert::Charset;
using kalvit::convert::Options;

// Checks the command-line parser as a table of argument lists, each run through one helper and
// compared with the outcome expected of it. The helper returns the error next to the options, so a
// case can ask for either; no error means that the arguments were accepted. Accepted lists are
// compared field by field with the parsed options, rejected ones by the exact wording of their
// error. The remaining tests take the version and help texts whole and check their layout. The
// tests share no changing state and can run in any order.
struct Parsed {
  std::optional<std::string> error;
  Options options;
};

// Every slot of argv is first filled with the program name and all but slot 0 are then
// overwritten, so {"-f", "37"} becomes an argv of three with argc 3. No null pointer follows the
// last argument; the count alone marks the end. The vector argv is gone on return, but its
// pointers lead to the callers' string literals, so views of those characters in the result stay
// valid.
Parsed Parse(const std::vector<const char*>& args, Charset charset = Charset::Utf8) {
  std::vector<const char*> argv(args.size() + 1, "kalvit-convert");
  std::copy(args.begin(), args.end(), argv.begin() + 1);
  Parsed parsed;
  parsed.error = kalvit::convert::ParseArguments(static_cast<int>(argv.size()), argv.data(), parsed.options, charset);
  return parsed;
}

using Texts = std::vector<std::string_view>;
constexpr auto kToF = Direction::CelsiusToFahrenheit;
constexpr auto kToC = Direction::FahrenheitToCelsius;

// An empty direction or separator in a row is itself an expectation: the parser must leave that
// option unset.
struct AcceptedCase {
  const char* name;
  std::vector<const char*> args;
  Options::Action action;
  std::optional<Direction> direction;
  std::optional<char> separator;
  Texts texts;
};

// The rows fix where options end: at "--", or at the first TEXT, after which even "-c" is a text.
// A lone "-" is a text, and so is a dash before a digit, point or comma, which is how -40 gets
// through without "--". With no text at all the list becomes {"-"}. Help and version lift the need
// for a direction, yet a direction or text given with them is still recorded.
TEST(ConvertOptions, Accepted) {
  const AcceptedCase cases[] = {
      {"texts", {"-f", "37", "36.6"}, Options::Action::Convert, kToF, {}, {"37", "36.6"}},
      {"long form", {"--to-celsius", "98.6"}, Options::Action::Convert, kToC, {}, {"98.6"}},
      {"no text reads standard input", {"-c"}, Options::Action::Convert, kToC, {}, {"-"}},
      {"- in its place", {"-f", "1", "-", "2"}, Options::Action::Convert, kToF, {}, {"1", "-", "2"}},
      {"- first ends the options", {"-f", "-", "-c"}, Options::Action::Convert, kToF, {}, {"-", "-c"}},
      {"negative number is a text", {"-f", "-40", "-c"}, Options::Action::Convert, kToF, {}, {"-40", "-c"}},
      {"-- ends the options",
       {"-f", "--", "--to-celsius", "-"},
       Options::Action::Convert,
       kToF,
       {},
       {"--to-celsius", "-"}},
      {"-- with nothing after", {"-f", "--"}, Options::Action::Convert, kToF, {}, {"-"}},
      {"same direction twice", {"-f", "--to-fahrenheit", "5."}, Options::Action::Convert, kToF, {}, {"5."}},
      {"separator apart", {"-f", "--separator", ",", "36,6"}, Options::Action::Convert, kToF, ',', {"36,6"}},
      {"separator joined", {"--separator=;", "-c", "1"}, Options::Action::Convert, kToC, ';', {"1"}},
      {"help needs no direction", {"--help"}, Options::Action::Help, {}, {}, {"-"}},
      {"-h", {"-h", "37"}, Options::Action::Help, {}, {}, {"37"}},
      {"help after a direction", {"-f", "--help", "37"}, Options::Action::Help, kToF, {}, {"37"}},
      {"version", {"--version"}, Options::Action::Version, {}, {}, {"-"}},
      {"first of help and version wins", {"--version", "--help"}, Options::Action::Version, {}, {}, {"-"}},
      {"help as a text is a text", {"-f", "1", "--help"}, Options::Action::Convert, kToF, {}, {"1", "--help"}},
      {"a dash and a point is a text", {"-c", "-.5", "-f"}, Options::Action::Convert, kToC, {}, {"-.5", "-f"}},
      {"a dash and a comma is a text", {"-c", "-,5"}, Options::Action::Convert, kToC, {}, {"-,5"}},
      {"short options together", {"-fh"}, Options::Action::Help, kToF, {}, {"-"}},
  };
  // EXPECT rather than ASSERT lets the later fields and rows run after a mismatch; the name tells
  // which row failed.
  for (const AcceptedCase& c : cases) {
    const Parsed parsed = Parse(c.args);
    EXPECT_FALSE(parsed.error) << c.name << ": " << parsed.error.value_or("");
    EXPECT_EQ(parsed.options.action, c.action) << c.name;
    EXPECT_EQ(parsed.options.direction, c.direction) << c.name;
    EXPECT_EQ(parsed.options.separator, c.separator) << c.name;
    EXPECT_EQ(parsed.options.texts, c.texts) << c.name;
  }
}

struct RejectedCase {
  const char* name;
  std::vector<const char*> args;
  // The complete message, compared character for character.
  const char* reason;
};

TEST(ConvertOptions, UsageErrorReasons) {
  const char* const kNoDirection = "missing direction: give --to-fahrenheit (-f) or --to-celsius (-c)";
  const char* const kTwoDirections =
      "conflicting directions: give only one of --to-fahrenheit (-f) and --to-celsius (-c)";
  // A cluster of short options is quoted whole ('-fx', not '-x'), while a flag given a value is
  // quoted without it ('--help' for --help=all). Control characters and the bidirectional control
  // U+202E must come out escaped, but the printable U+00B7 stays as it is, though it is refused as
  // a separator. In the line feed row the doubled backslash makes \x0A plain text, followed by the
  // argument's own b.
  const RejectedCase cases[] = {
      {"nothing", {}, kNoDirection},
      {"texts only", {"37"}, kNoDirection},
      {"- only", {"-"}, kNoDirection},
      {"both directions", {"-f", "-c", "1"}, kTwoDirections},
      {"both directions, long", {"--to-celsius", "--to-fahrenheit"}, kTwoDirections},
      {"unknown long option", {"--to-kelvin", "1"}, "unrecognized option '--to-kelvin'"},
      {"unknown option after a direction", {"-f", "--fast"}, "unrecognized option '--fast'"},
      {"unknown short option", {"-x"}, "unrecognized option '-x'"},
      {"unknown short option after a direction", {"-c", "-K", "1"}, "unrecognized option '-K'"},
      {"unknown letter among short options", {"-fx", "37"}, "unrecognized option '-fx'"},
      {"both directions together", {"-fc", "37"}, kTwoDirections},
      {"separator without value", {"-f", "--separator"}, "option '--separator' requires an argument"},
      {"flag with a value", {"--help=all"}, "option '--help' doesn't allow an argument"},
      {"short flag's long form with a value", {"--to-celsius=1"}, "option '--to-celsius' doesn't allow an argument"},
      {"separator too long",
       {"-f", "--separator", ",,", "1"},
       "invalid separator ',,': give one printable ASCII character other than a digit, a sign, "
       "'e' or 'E'"},
      {"separator a digit",
       {"-f", "--separator=5"},
       "invalid separator '5': give one printable ASCII character other than a digit, a sign, "
       "'e' or 'E'"},
      {"separator a blank",
       {"-f", "--separator", " "},
       "invalid separator ' ': give one printable ASCII character other than a digit, a sign, "
       "'e' or 'E'"},
      {"separator a tab",
       {"-f", "--separator=\t"},
       "invalid separator '\\x09': give one printable ASCII character other than a digit, a "
       "sign, 'e' or 'E'"},
      {"separator not ASCII",
       {"-f", "--separator=\xC2\xB7"},
       "invalid separator '\xC2\xB7': give one printable ASCII character other than a digit, "
       "a sign, 'e' or 'E'"},
      {"separator empty",
       {"-f", "--separator="},
       "invalid separator '': give one printable ASCII character other than a digit, a sign, "
       "'e' or 'E'"},
      {"separator an escape, shown escaped",
       {"-f", "--separator=\x1B"},
       "invalid separator '\\x1B': give one printable ASCII character other than a digit, a "
       "sign, 'e' or 'E'"},
      {"option with a line feed, shown escaped", {"--a\nb"}, "unrecognized option '--a\\x0Ab'"},
      {"option with an RLO, shown escaped", {"--\xE2\x80\xAE"}, "unrecognized option '--\\u202E'"},
  };
  for (const RejectedCase& c : cases) {
    // An accepted list has no error and so can't equal a reason: wrongly accepting a row fails
    // here too.
    EXPECT_EQ(Parse(c.args).error, std::optional<std::string>(c.reason)) << c.name;
  }
}

TEST(ConvertOptions, EscapesFollowTheCharset) {
  EXPECT_EQ(Parse({"--\xE2\x80\xAE"}, Charset::SingleByte).error,
            std::optional<std::string>("unrecognized option '--\\xE2\\x80\\xAE'"));
}

TEST(ConvertOptions, VersionIsTheBuildsInGnuShape) {
  // The number comes from the build's macro, so a version change needs no edit here.
  EXPECT_EQ(kalvit::convert::VersionText(),
            std::string("kalvit-convert (Kalvit) ") + KALVIT_VERSION +
                "\n"
                "Copyright (C) 2026 The Kalvit developers.\n"
                "License GPLv3+: GNU GPL version 3 or later <https://gnu.org/licenses/gpl.html>.\n"
                "This is free software: you are free to change and redistribute it.\n"
                "There is NO WARRANTY, to the extent permitted by law.\n");
}

// The shape help2man reads: the usage line, option lines indented by two
// blanks, and section headings ending in a colon; no line wider than 79.
TEST(ConvertOptions, HelpInGnuShape) {
  const std::string_view help = kalvit::convert::HelpText();
  EXPECT_TRUE(help.starts_with("Usage: kalvit-convert [OPTION]... [TEXT]...\n"));
  // The leading line feed ties each fragment to the start of a line. The option fragments are all
  // padded to 23 characters, so the descriptions can't begin before column 24.
  for (const char* line : {"\n  -f, --to-fahrenheit  ", "\n  -c, --to-celsius     ", "\n      --separator=C    ",
                           "\n  -h, --help           ", "\n      --version        ", "\nExit status:\n", "\nEscapes:\n",
                           "\nErrors:\n", "\nExamples:\n"}) {
    EXPECT_NE(help.find(line), std::string_view::npos) << line;
  }
  std::size_t start = 0;
  while (start < help.size()) {
    const std::size_t end = help.find('\n', start);
    // This must be an ASSERT: going on with npos would wrap start round to 0 and repeat the loop
    // forever.
    ASSERT_NE(end, std::string_view::npos) << "help ends with a line feed";
    // The length is in bytes, without the line feed.
    EXPECT_LE(end - start, 79u) << help.substr(start, end - start);
    start = end + 1;
  }
}

}  // namespace

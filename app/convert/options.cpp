// SPDX-FileCopyrightText: 2026 The Kalvit developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "options.h"

#include <array>

#include "kalvit_version.h"
#include "system_help.h"

namespace kalvit::convert {

namespace {

// --help: the part every system shares, this system's paragraph
// (system_help_posix.cpp or system_help_windows.cpp), then the rest.
constexpr std::string_view kHelpStart = R"(Usage: kalvit-convert [OPTION]... [TEXT]...
Convert temperatures between degrees Celsius and degrees Fahrenheit with
exactly the digits of the Kalvit window (15 significant digits, 80-bit
extended arithmetic).

Each TEXT gives one line on standard output.  With no TEXT, or where a TEXT
is -, the lines of standard input are read in its place, one text a line
(a "\r" just before the "\n" is dropped).  Options come first: after the
first TEXT, or after --, every argument is a TEXT, so negative numbers such
as -40 can be given directly.

  -f, --to-fahrenheit  read Celsius, write Fahrenheit
  -c, --to-celsius     read Fahrenheit, write Celsius
      --separator=C    read and write C as the decimal separator, one
                         printable ASCII character other than a digit, a
                         sign, "e" or "E"; the default is the user's (see
                         below), or "." when that is not such a character
  -h, --help           display this help and exit
      --version        output version information and exit

A text that cannot be converted gives an empty output line and, on standard
error, "kalvit-convert: line N: MESSAGE", where N counts output lines and
MESSAGE is the window's, such as "'abc' is not a valid floating point value."
An empty text gives an empty line and no message.

Escapes:
In messages on standard error the quoted text shows control characters and
bidirectional controls as visible escapes, so that input never drives the
terminal: C0 controls and DEL as \xHH (ESC is \x1B, a line feed \x0A), the C1
controls U+0080 to U+009F and the bidirectional controls U+061C, U+200E,
U+200F, U+202A to U+202E and U+2066 to U+2069 as \uHHHH (right-to-left
override is \u202E), bytes that are not part of UTF-8 characters as \xHH, and
a backslash as \\.  Standard output is never escaped.

Errors:
The first failed write (a full disk, a closed pipe, an I/O error) ends the
run at once: no more input is read, output written so far ends with a whole
line, and "kalvit-convert: error writing standard output: REASON" goes to
standard error (likewise "error writing standard error" while it can still
be written).  A failed read ends the run with "kalvit-convert: error reading
standard input: REASON"; a line cut by it is not converted.  Standard input
that is the file standard output writes to is not read: "kalvit-convert:
standard input: input file is output file".  A usage error gives one line
with its reason and a pointer to --help.

)";

constexpr std::string_view kHelpEnd = R"(
Exit status:
 0  if every text converted
 1  if a text could not be converted, or reading or writing failed
 2  if the command line was wrong

Examples:
  kalvit-convert -f 37 36.6             print 98.6 and 97.88
  kalvit-convert -c < temps             convert each line of temps
  kalvit-convert -f 0 - 100 < temps     convert 0, each line of temps, 100
  kalvit-convert -f --separator=, 36,6  print 97,88
)";

// The whole text, joined at its first use, so that nothing is allocated
// before main() (where running out of memory is reported).
class JoinedHelp {
 public:
  operator std::string_view() const {  // implicit: it stands for the text
    static const std::string text = std::string(kHelpStart).append(kSystemHelp).append(kHelpEnd);
    return text;
  }
};
const JoinedHelp kHelp;

constexpr std::string_view kSeparatorOption = "--separator";

std::string Quoted(std::string_view argument, Charset charset) {
  std::string quoted = "'";
  AppendEscaped(argument, charset, quoted);
  quoted += '\'';
  return quoted;
}

class Parser;

// The options without a value; --separator, which takes one, is parsed on
// its own.
struct Flag {
  char shortName;  // '\0': none
  std::string_view longName;
  std::optional<std::string> (*apply)(Parser&);
};

// "-f", "--to-celsius", "--separator=,", "-fc", "-x": an option ("--" and a
// name, or "-" and a letter). "-", "-40", "-.5", "37": a TEXT, so that a
// negative number needs no "--" before it.
bool IsOption(std::string_view arg) {
  if (arg.size() < 2 || arg[0] != '-') return false;
  const char next = arg[1];
  return next == '-' || (next >= 'a' && next <= 'z') || (next >= 'A' && next <= 'Z');
}

class Parser {
 public:
  Parser(Options& options, Charset charset) : options_(options), charset_(charset) {}

  // Takes one option argument; `next` is the argument after it (for
  // "--separator C"), and `usedNext` tells whether it was taken too.
  std::optional<std::string> Option(std::string_view arg, const char* next, bool& usedNext) {
    usedNext = false;
    if (!arg.starts_with("--")) return ShortOptions(arg);
    const std::size_t equals = arg.find('=');
    const std::string_view name = arg.substr(0, equals);
    if (name == kSeparatorOption) {
      if (equals != std::string_view::npos) return Separator(arg.substr(equals + 1));
      if (next == nullptr) return "option '--separator' requires an argument";
      usedNext = true;
      return Separator(next);
    }
    const Flag* flag = FindFlag([&](const Flag& f) { return f.longName == name; });
    if (flag == nullptr) return Unrecognized(arg);
    if (equals != std::string_view::npos)
      return "option '" + std::string(flag->longName) + "' doesn't allow an argument";
    return flag->apply(*this);
  }

  std::optional<std::string> SetDirection(Direction direction) {
    if (options_.direction && *options_.direction != direction)
      return "conflicting directions: give only one of --to-fahrenheit (-f) and --to-celsius (-c)";
    options_.direction = direction;
    return std::nullopt;
  }

  std::optional<std::string> SetAction(Options::Action action) {
    if (options_.action == Options::Action::Convert) options_.action = action;
    return std::nullopt;
  }

 private:
  static const Flag* FindFlag(auto matches);

  // "-f", or several short options together ("-fh" is "-f -h"); a letter
  // that is none of them names the whole argument as unrecognized.
  std::optional<std::string> ShortOptions(std::string_view arg) {
    for (const char letter : arg.substr(1)) {
      const Flag* flag = FindFlag([&](const Flag& f) { return f.shortName == letter; });
      if (flag == nullptr) return Unrecognized(arg);
      if (auto error = flag->apply(*this)) return error;
    }
    return std::nullopt;
  }

  std::string Unrecognized(std::string_view arg) const { return "unrecognized option " + Quoted(arg, charset_); }

  std::optional<std::string> Separator(std::string_view value) {
    // The core takes any single ASCII character it can tell from a number;
    // a control character would also reach standard output, so it is
    // refused here.
    const char separator = SeparatorFromDecimalPoint(value);
    if (value != std::string_view(&separator, 1) || separator < '!' || separator > '~') {
      return "invalid separator " + Quoted(value, charset_) +
             ": give one printable ASCII character other than a digit, a sign, 'e' or 'E'";
    }
    options_.separator = separator;
    return std::nullopt;
  }

  Options& options_;
  Charset charset_;
};

constexpr std::array<Flag, 4> kFlags = {{
    {'f', "--to-fahrenheit", [](Parser& p) { return p.SetDirection(Direction::CelsiusToFahrenheit); }},
    {'c', "--to-celsius", [](Parser& p) { return p.SetDirection(Direction::FahrenheitToCelsius); }},
    {'h', "--help", [](Parser& p) { return p.SetAction(Options::Action::Help); }},
    {'\0', "--version", [](Parser& p) { return p.SetAction(Options::Action::Version); }},
}};

const Flag* Parser::FindFlag(auto matches) {
  for (const Flag& flag : kFlags) {
    if (matches(flag)) return &flag;
  }
  return nullptr;
}

}  // namespace

std::optional<std::string> ParseArguments(int argc, const char* const* argv, Options& options, Charset charset) {
  Parser parser(options, charset);
  int i = 1;
  for (; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--") {
      ++i;
      break;
    }
    if (!IsOption(arg)) break;  // the first TEXT
    bool usedNext = false;
    if (auto error = parser.Option(arg, i + 1 < argc ? argv[i + 1] : nullptr, usedNext)) return error;
    if (usedNext) ++i;
  }
  for (; i < argc; ++i) options.texts.emplace_back(argv[i]);
  if (options.texts.empty()) options.texts.push_back(kStandardInput);
  if (options.action == Options::Action::Convert && !options.direction)
    return "missing direction: give --to-fahrenheit (-f) or --to-celsius (-c)";
  return std::nullopt;
}

std::string_view HelpText() { return kHelp; }

std::string VersionText() { return std::string(kProgram) + " (Kalvit) " KALVIT_VERSION "\n" KALVIT_COPYRIGHT_NOTICE; }

}  // namespace kalvit::convert

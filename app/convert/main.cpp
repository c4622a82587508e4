// kalvit-convert: the window's conversion for scripts and batch work.
//
//   kalvit-convert --to-fahrenheit 37 36.6     -> "98.6" and "97.88", one a line
//   printf '98.6\r\n\n1-2\n' | kalvit-convert -c
//       -> "37", "", "" on stdout; "kalvit-convert: line 3: '1-2' is not a
//          valid floating point value." on stderr; exit status 1
//
// Exit status: 0 when every text converted, 1 when any failed, 2 for a usage
// error. Output is buffered and buffers are reused, so a million lines take
// about as long as their arithmetic.
#include <cerrno>
#include <clocale>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <exception>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <unistd.h>

#include "core/conversion.h"
#include "core/errors.h"

namespace {

using kalvit::Direction;

constexpr std::string_view kProgram = "kalvit-convert";
constexpr std::string_view kUsage =
    "Usage: kalvit-convert (--to-fahrenheit | -f | --to-celsius | -c) [--separator C] [--] "
    "[TEXT...]\n"
    "Converts temperatures between degrees Celsius and Fahrenheit with exactly the\n"
    "digits of the Kalvit window.\n"
    "\n"
    "  -f, --to-fahrenheit  read Celsius, write Fahrenheit\n"
    "  -c, --to-celsius     read Fahrenheit, write Celsius\n"
    "  --separator C        decimal separator for reading and writing (default: the\n"
    "                       locale's, LC_NUMERIC; \".\" when it is not a single\n"
    "                       character other than a digit, sign, blank, \"e\" or \"E\")\n"
    "  -h, --help           show this text\n"
    "\n"
    "Each TEXT gives one output line. Without TEXT, standard input is read one text\n"
    "a line (a \"\\r\" before the \"\\n\" is dropped) and each gives one output line.\n"
    "A text that cannot be converted gives an empty line, and on standard error\n"
    "\"kalvit-convert: line N: MESSAGE\". An empty text gives an empty line.\n"
    "Options come first; after the first TEXT or \"--\" every argument is a TEXT,\n"
    "so negative numbers such as -40 can be given directly.\n"
    "\n"
    "Exit status: 0 all converted, 1 some text failed, 2 usage error.\n";

constexpr int kExitConverted = 0;
constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;

// ------------------------------------------------------------ output

// Collects output and writes it in large blocks.
class BufferedOutput {
 public:
  explicit BufferedOutput(std::FILE* stream) : stream_(stream) { buffer_.reserve(kBlock); }
  ~BufferedOutput() { Flush(); }
  BufferedOutput(const BufferedOutput&) = delete;
  BufferedOutput& operator=(const BufferedOutput&) = delete;

  void Append(std::string_view text) {
    if (text.size() >= kBlock) {  // a long text goes out directly, not through the buffer
      Flush();
      Write(text);
      return;
    }
    buffer_.append(text);
    if (buffer_.size() >= kBlock) Flush();
  }
  void Append(char c) {
    buffer_ += c;
    if (buffer_.size() >= kBlock) Flush();
  }
  void Flush() {
    Write(buffer_);
    buffer_.clear();
    if (std::fflush(stream_) != 0) failed_ = true;
  }
  bool Failed() const { return failed_; }

 private:
  void Write(std::string_view text) {
    if (!text.empty() && std::fwrite(text.data(), 1, text.size(), stream_) != text.size())
      failed_ = true;
  }

  static constexpr std::size_t kBlock = std::size_t{1} << 16;
  std::FILE* stream_;
  std::string buffer_;
  bool failed_ = false;
};

// ------------------------------------------------------------ conversion

// Converts texts one by one, writing one line per text to `out` and a
// numbered message per failure to `err`.
class Converter {
 public:
  Converter(Direction direction, char separator, BufferedOutput& out, BufferedOutput& err)
      : direction_(direction), separator_(separator), out_(out), err_(err) {}

  void Convert(std::string_view text, std::uint64_t number) {
    try {
      kalvit::ConvertTextInto(direction_, text, separator_, target_);
      out_.Append(target_);
    } catch (const kalvit::Exception& error) {
      Report(number, error.Message());
    } catch (const std::bad_alloc&) {
      Report(number, "Out of memory");
    }
    out_.Append('\n');
  }

  bool AnyFailed() const { return anyFailed_; }

 private:
  void Report(std::uint64_t number, std::string_view message) {
    anyFailed_ = true;
    err_.Append(kProgram);
    err_.Append(": line ");
    err_.Append(std::to_string(number));
    err_.Append(": ");
    // The full stop depends on the last character only; this spares copying
    // a message that quotes a 10 MB text.
    const std::string_view body = message.substr(0, message.empty() ? 0 : message.size() - 1);
    err_.Append(body);
    err_.Append(kalvit::WithFinalStop(message.substr(body.size())));
    err_.Append('\n');
  }

  Direction direction_;
  char separator_;
  BufferedOutput& out_;
  BufferedOutput& err_;
  std::string target_;  // reused for every line
  bool anyFailed_ = false;
};

// ------------------------------------------------------------ input

// Splits a file descriptor's bytes into lines ending at "\n", dropping a
// "\r" before it. A last line without "\n" counts too. Lines are views valid
// until the next call; only a line that spans reads is copied. Before each
// read the outputs are flushed: a pipe full of lines is answered in large
// blocks, while a user typing at a terminal sees each result at once.
class LineReader {
 public:
  LineReader(int fd, BufferedOutput& out, BufferedOutput& err)
      : fd_(fd), out_(out), err_(err), block_(kBlock) {}

  bool Next(std::string_view& line) {
    spanning_.clear();
    for (;;) {
      if (pos_ < end_) {
        const char* start = block_.data() + pos_;
        const auto* newline = static_cast<const char*>(std::memchr(start, '\n', end_ - pos_));
        if (newline != nullptr) {
          const auto length = static_cast<std::size_t>(newline - start);
          pos_ += length + 1;
          line = Finish(std::string_view(start, length));
          return true;
        }
        spanning_.append(start, end_ - pos_);
        pos_ = end_;
      }
      if (!Refill()) {
        if (spanning_.empty()) return false;
        line = DropCarriageReturn(spanning_);  // the last line, without "\n"
        return true;
      }
    }
  }

  bool Failed() const { return failed_; }

 private:
  static constexpr std::size_t kBlock = std::size_t{1} << 20;

  static std::string_view DropCarriageReturn(std::string_view line) {
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    return line;
  }

  std::string_view Finish(std::string_view tail) {
    if (spanning_.empty()) return DropCarriageReturn(tail);
    spanning_.append(tail);
    return DropCarriageReturn(spanning_);
  }

  bool Refill() {
    if (eof_) return false;
    out_.Flush();
    err_.Flush();
    ssize_t got = 0;
    do {
      got = ::read(fd_, block_.data(), block_.size());
    } while (got < 0 && errno == EINTR);
    pos_ = 0;
    end_ = got > 0 ? static_cast<std::size_t>(got) : 0;
    eof_ = got <= 0;
    failed_ = got < 0;
    return end_ > 0;
  }

  int fd_;
  BufferedOutput& out_;
  BufferedOutput& err_;
  std::vector<char> block_;
  std::size_t pos_ = 0;
  std::size_t end_ = 0;
  bool eof_ = false;
  bool failed_ = false;
  std::string spanning_;  // a line that spans reads, reused
};

// ------------------------------------------------------------ options

struct Options {
  std::optional<Direction> direction;
  std::optional<char> separator;
  bool help = false;
  std::vector<std::string_view> texts;
};

// A usage error, with the reason shown above the usage text.
struct UsageError {
  std::string reason;
};

bool SetDirection(Options& options, Direction direction, std::optional<UsageError>& error) {
  if (options.direction && *options.direction != direction) {
    error = UsageError{"choose one direction: --to-fahrenheit or --to-celsius"};
    return false;
  }
  options.direction = direction;
  return true;
}

bool SetSeparator(Options& options, std::string_view value, std::optional<UsageError>& error) {
  const char separator = kalvit::SeparatorFromDecimalPoint(value);
  if (value != std::string_view(&separator, 1)) {
    error = UsageError{"--separator needs one ASCII character other than a digit, a sign, a "
                       "blank, \"e\" or \"E\", not \"" + std::string(value) + "\""};
    return false;
  }
  options.separator = separator;
  return true;
}

// Options come first; the first argument that is not one, and everything
// after "--", is a TEXT.
std::optional<UsageError> ParseArguments(int argc, char** argv, Options& options) {
  std::optional<UsageError> error;
  int i = 1;
  for (; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--") {
      ++i;
      break;
    }
    if (arg == "--to-fahrenheit" || arg == "-f") {
      if (!SetDirection(options, Direction::CelsiusToFahrenheit, error)) return error;
    } else if (arg == "--to-celsius" || arg == "-c") {
      if (!SetDirection(options, Direction::FahrenheitToCelsius, error)) return error;
    } else if (arg == "--help" || arg == "-h") {
      options.help = true;
    } else if (arg == "--separator") {
      if (i + 1 >= argc) return UsageError{"--separator needs a character"};
      if (!SetSeparator(options, argv[++i], error)) return error;
    } else if (arg.starts_with("--separator=")) {
      if (!SetSeparator(options, arg.substr(12), error)) return error;
    } else if (arg.starts_with("--")) {
      return UsageError{"unknown option " + std::string(arg)};
    } else {
      break;  // the first TEXT; "-40" is a TEXT too
    }
  }
  for (; i < argc; ++i) options.texts.emplace_back(argv[i]);
  if (!options.help && !options.direction)
    return UsageError{"choose a direction: --to-fahrenheit (-f) or --to-celsius (-c)"};
  return std::nullopt;
}

// The decimal separator of the user's locale (LC_NUMERIC), "." when unusable.
char LocaleSeparator() {
  std::setlocale(LC_ALL, "");
  const std::lconv* conventions = std::localeconv();
  const char* point = conventions != nullptr ? conventions->decimal_point : nullptr;
  return kalvit::SeparatorFromDecimalPoint(point != nullptr ? point : "");
}

// ------------------------------------------------------------ running

int ConvertAll(const Options& options) {
  const char separator = options.separator ? *options.separator : LocaleSeparator();
  BufferedOutput out(stdout);
  BufferedOutput err(stderr);
  Converter converter(*options.direction, separator, out, err);
  bool readFailed = false;
  if (!options.texts.empty()) {
    std::uint64_t number = 0;
    for (const std::string_view text : options.texts) converter.Convert(text, ++number);
  } else {
    LineReader reader(STDIN_FILENO, out, err);
    std::string_view line;
    for (std::uint64_t number = 1; reader.Next(line); ++number) converter.Convert(line, number);
    readFailed = reader.Failed();
  }
  out.Flush();
  if (readFailed) err.Append(std::string(kProgram) + ": error reading standard input\n");
  if (out.Failed()) err.Append(std::string(kProgram) + ": error writing standard output\n");
  err.Flush();
  return converter.AnyFailed() || readFailed || out.Failed() ? kExitFailed : kExitConverted;
}

int Run(int argc, char** argv) {
  Options options;
  if (const auto error = ParseArguments(argc, argv, options)) {
    std::fprintf(stderr, "%s: %s\n%s", kProgram.data(), error->reason.c_str(), kUsage.data());
    return kExitUsage;
  }
  if (options.help) {
    std::fwrite(kUsage.data(), 1, kUsage.size(), stdout);
    return std::fflush(stdout) == 0 ? kExitConverted : kExitFailed;
  }
  return ConvertAll(options);
}

}  // namespace

int main(int argc, char** argv) {
  try {
    return Run(argc, argv);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "%s: %s\n", kProgram.data(), error.what());
    return kExitFailed;
  }
}

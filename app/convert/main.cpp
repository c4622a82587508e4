// kalvit-convert: the window's conversion for scripts and batch work.
//
//   kalvit-convert --to-fahrenheit 37 36.6     -> "98.6" and "97.88", one a line
//   printf '98.6\r\n\n1-2\n' | kalvit-convert -c
//       -> "37", "", "" on stdout; "kalvit-convert: line 3: '1-2' is not a
//          valid floating point value." on stderr; exit status 1
//
// The run ends at the first failed write or read, with its reason, so that a
// full disk or a closed pipe never leaves it converting into the void.
// Output is buffered in whole lines and buffers are reused, so a million
// lines take about as long as their arithmetic.
#include <cerrno>
#include <clocale>
#include <cstdint>
#include <cstring>
#include <exception>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include <unistd.h>

#include "core/conversion.h"
#include "core/errors.h"
#include "line_output.h"
#include "line_reader.h"
#include "message_escape.h"
#include "options.h"

namespace {

using kalvit::Direction;
using kalvit::convert::Charset;
using kalvit::convert::kProgram;
using kalvit::convert::LineOutput;
using kalvit::convert::LineReader;
using kalvit::convert::Options;

constexpr int kExitConverted = 0;
constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;

// "kalvit-convert: WHAT: REASON" for a failed system call.
std::string SystemMessage(std::string_view what, int error) {
  return std::string(kProgram) + ": " + std::string(what) + ": " + std::strerror(error) + "\n";
}

// The decimal separator of the user's locale (LC_NUMERIC), "." when unusable.
char LocaleSeparator() {
  const std::lconv* conventions = std::localeconv();
  const char* point = conventions != nullptr ? conventions->decimal_point : nullptr;
  return kalvit::SeparatorFromDecimalPoint(point != nullptr ? point : "");
}

// One run over the texts: a line on standard output per text, a numbered
// message on standard error per failed text, and a stop at the first
// failed write or read.
class Session {
 public:
  Session(const Options& options, Charset charset)
      : direction_(*options.direction),
        separator_(options.separator ? *options.separator : LocaleSeparator()),
        charset_(charset),
        reader_(STDIN_FILENO, [this] { return FlushBoth(); }) {}

  int Run(const std::vector<std::string_view>& texts) {
    try {
      for (const std::string_view text : texts) {
        const bool goOn = text == kalvit::convert::kStandardInput ? ConvertInput() : Convert(text);
        if (!goOn) break;
      }
    } catch (const std::bad_alloc&) {  // e.g. escaping a message that quotes a huge text
      outOfMemory_ = true;
    }
    return Finish();
  }

 private:
  // Returns false when the run must end.
  bool Convert(std::string_view text) {
    ++number_;
    try {
      kalvit::ConvertTextInto(direction_, text, separator_, target_);
      out_.Append(target_);
    } catch (const kalvit::Exception& error) {
      Report(error.Message());
    } catch (const std::bad_alloc&) {
      Report("Out of memory");
    }
    out_.EndLine();
    return !out_.Failed() && !err_.Failed();
  }

  bool ConvertInput() {
    reader_.ReadAgain();
    std::string_view line;
    for (;;) {
      switch (reader_.Next(line)) {
        case LineReader::Result::Line:
          if (!Convert(line)) return false;
          break;
        case LineReader::Result::End:
          return true;
        case LineReader::Result::Stopped:
          return false;
        case LineReader::Result::Failed:
          readError_ = reader_.Error();
          return false;
      }
    }
  }

  // "kalvit-convert: line N: MESSAGE" with the window's final stop. The stop
  // depends on the last character only, which spares copying a message
  // that quotes a 10 MB text.
  void Report(std::string_view message) {
    anyFailed_ = true;
    std::size_t last = message.empty() ? 0 : message.size() - 1;
    while (last > 0 && (static_cast<unsigned char>(message[last]) & 0xC0) == 0x80) --last;
    err_.Append(kProgram);
    err_.Append(": line ");
    err_.Append(std::to_string(number_));
    err_.Append(": ");
    err_.AppendEscaped(message.substr(0, last), charset_);
    err_.AppendEscaped(kalvit::WithFinalStop(message.substr(last)), charset_);
    err_.EndLine();
  }

  bool FlushBoth() {
    const bool outWritten = out_.Flush();
    return err_.Flush() && outWritten;
  }

  // Writes what is left and reports the first failure of each stream.
  int Finish() {
    // Messages already made go out before the one about a failure.
    out_.Flush();
    err_.Flush();
    std::string failure;
    if (readError_ != 0) failure += SystemMessage("error reading standard input", readError_);
    if (out_.Failed()) failure += SystemMessage("error writing standard output", out_.Error());
    if (err_.Failed()) failure += SystemMessage("error writing standard error", err_.Error());
    if (outOfMemory_) failure += std::string(kProgram) + ": memory exhausted\n";
    if (!failure.empty()) {
      kalvit::convert::WriteAll(STDERR_FILENO, failure);
      return kExitFailed;
    }
    return anyFailed_ ? kExitFailed : kExitConverted;
  }

  Direction direction_;
  char separator_;
  Charset charset_;
  LineOutput out_{STDOUT_FILENO};
  LineOutput err_{STDERR_FILENO};
  LineReader reader_;
  std::string target_;  // reused for every text
  std::uint64_t number_ = 0;
  bool anyFailed_ = false;
  int readError_ = 0;
  bool outOfMemory_ = false;
};

// Writes --help or --version and reports a failed write like any other.
int WriteInformation(std::string_view text) {
  if (const int error = kalvit::convert::WriteAll(STDOUT_FILENO, text); error != 0) {
    kalvit::convert::WriteAll(STDERR_FILENO,
                              SystemMessage("error writing standard output", error));
    return kExitFailed;
  }
  return kExitConverted;
}

int UsageError(std::string_view reason) {
  const std::string message = std::string(kProgram) + ": " + std::string(reason) +
                              "\nTry 'kalvit-convert --help' for more information.\n";
  kalvit::convert::WriteAll(STDERR_FILENO, message);
  return kExitUsage;
}

// A write error that shows only when the file is closed (NFS, some disks)
// is a failed write too. Standard output was written with write(2) alone.
int CloseStandardOutput(int status) {
  if (::close(STDOUT_FILENO) != 0 && errno != EBADF && errno != EINTR) {
    kalvit::convert::WriteAll(STDERR_FILENO,
                              SystemMessage("error writing standard output", errno));
    return kExitFailed;
  }
  return status;
}

int Run(int argc, char** argv) {
  std::setlocale(LC_ALL, "");
  const Charset charset = kalvit::convert::LocaleCharset();
  Options options;
  if (const auto reason = kalvit::convert::ParseArguments(argc, argv, options, charset))
    return UsageError(*reason);
  switch (options.action) {
    case Options::Action::Help:
      return WriteInformation(kalvit::convert::HelpText());
    case Options::Action::Version:
      return WriteInformation(kalvit::convert::VersionText());
    case Options::Action::Convert:
      break;
  }
  return Session(options, charset).Run(options.texts);
}

}  // namespace

int main(int argc, char** argv) {
  try {
    return CloseStandardOutput(Run(argc, argv));
  } catch (const std::exception& error) {
    kalvit::convert::WriteAll(STDERR_FILENO,
                              std::string(kProgram) + ": " + error.what() + "\n");
    return kExitFailed;
  }
}

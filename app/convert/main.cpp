// SPDX-FileCopyrightText: 2026 The Kalvit developers
// SPDX-License-Identifier: GPL-3.0-or-later

// kalvit-convert: the window's conversion for scripts and batch work.
//
//   kalvit-convert --to-fahrenheit 37 36.6     -> "98.6" and "97.88", one a line
//   printf '98.6\r\n\n1-2\n' | kalvit-convert -c
//       -> "37", "", "" on stdout; "kalvit-convert: line 3: '1-2' is not a
//          valid floating point value." on stderr; exit status 1
//
// The run ends at the first failed write or read, with its reason, so that a
// full disk or a closed pipe never leaves it converting into the void.
// Output is buffered in whole lines, each text written straight into the
// output buffer, so a million lines take about as long as their arithmetic.
#include <cerrno>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <exception>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "core/conversion.h"
#include "core/errors.h"
#include "line_output.h"
#include "line_reader.h"
#include "message_escape.h"
#include "options.h"
#include "system_io.h"
#include "user_separator.h"

namespace {

using kalvit::Direction;
using kalvit::convert::Charset;
using kalvit::convert::kProgram;
using kalvit::convert::LineOutput;
using kalvit::convert::LineReader;
using kalvit::convert::Options;
namespace system_io = kalvit::convert::system_io;

constexpr int kExitConverted = 0;
constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;

// A message line made on the stack, so that it can be written when memory
// has run out: "kalvit-convert: " and the parts given, cut short if longer
// than a few lines of a terminal.
class ShortMessage {
 public:
  ShortMessage() { Add(kProgram).Add(": "); }
  ShortMessage& Add(std::string_view part) {
    const std::size_t room = sizeof text_ - 1 - used_;  // keeps room for the line feed
    const std::size_t taken = part.size() < room ? part.size() : room;
    std::memcpy(text_ + used_, part.data(), taken);
    used_ += taken;
    return *this;
  }
  ShortMessage& Add(std::uint64_t number) {
    char digits[24];
    const auto done = std::to_chars(digits, digits + sizeof digits, number);
    return Add(std::string_view(digits, static_cast<std::size_t>(done.ptr - digits)));
  }
  // Writes the line to standard error; returns the errno of a failure.
  int Write() {
    text_[used_] = '\n';
    return kalvit::convert::WriteAll(system_io::kStandardErrorFd, std::string_view(text_, used_ + 1));
  }

 private:
  char text_[512];
  std::size_t used_ = 0;
};

// "kalvit-convert: WHAT: REASON" for a failed system call.
int WriteSystemMessage(std::string_view what, int error) {
  return ShortMessage().Add(what).Add(": ").Add(std::strerror(error)).Write();
}

// One run over the texts: a line on standard output per text, a numbered
// message on standard error per failed text, and a stop at the first
// failed write or read.
class Session {
 public:
  Session(const Options& options, Charset charset)
      : direction_(*options.direction),
        separator_(options.separator ? *options.separator : kalvit::UserDecimalSeparator()),
        charset_(charset),
        reader_(system_io::kStandardInputFd, [this] { return FlushBoth(); }) {}

  int Run(const std::vector<std::string_view>& texts) {
    try {
      for (const std::string_view text : texts) {
        const bool goOn = text == kalvit::convert::kStandardInput ? ConvertInput() : Convert(text);
        if (!goOn) break;
      }
    } catch (const std::bad_alloc&) {
      // Nothing on the way of a line allocates outside the conversion,
      // whose failures Convert catches; should anything else run short,
      // the run stops after the last whole line and says so.
      out_.AbandonLine();
      err_.AbandonLine();
      outOfMemory_ = true;
    }
    return Finish();
  }

 private:
  // Returns false when the run must end.
  bool Convert(std::string_view text) {
    ++number_;
    try {
      // Written straight into the output buffer; nothing is taken if it throws.
      char* room = out_.Room(kalvit::kNumberTextCapacity);
      out_.Commit(kalvit::ConvertTextTo(direction_, text, separator_, room));
    } catch (const kalvit::Exception& error) {
      Report(error.Message());
    } catch (const std::bad_alloc&) {  // e.g. the message of a text too long for memory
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

  // "kalvit-convert: line N: MESSAGE" with the window's final stop. Nothing
  // here allocates (the output's buffer is fixed, the stop is at most a
  // character and "."), so a run short of memory still reports whole lines.
  void Report(std::string_view message) {
    anyFailed_ = true;
    std::size_t last = message.empty() ? 0 : message.size() - 1;
    while (last > 0 && (static_cast<unsigned char>(message[last]) & 0xC0) == 0x80) --last;
    char number[24];
    const auto numbered = std::to_chars(number, number + sizeof number, number_);
    err_.Append(kProgram);
    err_.Append(": line ");
    err_.Append(std::string_view(number, static_cast<std::size_t>(numbered.ptr - number)));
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
    bool failed = false;
    if (readError_ != 0) {
      WriteSystemMessage("error reading standard input", readError_);
      failed = true;
    }
    failed |= ReportWriteFailure(out_, "standard output");
    failed |= ReportWriteFailure(err_, "standard error");
    if (outOfMemory_) {
      ShortMessage().Add("memory exhausted").Write();
      failed = true;
    }
    if (failed) return kExitFailed;
    return anyFailed_ ? kExitFailed : kExitConverted;
  }

  static bool ReportWriteFailure(const LineOutput& output, std::string_view name) {
    if (!output.Failed()) return false;
    ShortMessage().Add("error writing ").Add(name).Add(": ").Add(std::strerror(output.Error())).Write();
    // A part of a line that could not be taken back (a pipe, a terminal).
    if (output.CutLine()) {
      ShortMessage()
          .Add(name)
          .Add(" is whole up to line ")
          .Add(output.WholeLines())
          .Add("; a part of line ")
          .Add(output.WholeLines() + 1)
          .Add(" follows it")
          .Write();
    }
    return true;
  }

  Direction direction_;
  char separator_;
  Charset charset_;
  LineOutput out_{system_io::kStandardOutputFd};
  LineOutput err_{system_io::kStandardErrorFd};
  LineReader reader_;
  std::uint64_t number_ = 0;
  bool anyFailed_ = false;
  int readError_ = 0;
  bool outOfMemory_ = false;
};

// Writes --help or --version, whole lines only, and reports a failed write
// like any other.
int WriteInformation(std::string_view text) {
  LineOutput out(system_io::kStandardOutputFd);
  out.Append(text);
  if (!out.Flush()) {
    WriteSystemMessage("error writing standard output", out.Error());
    return kExitFailed;
  }
  return kExitConverted;
}

int UsageError(std::string_view reason) {
  const std::string message = std::string(kProgram) + ": " + std::string(reason) + "\nTry '" + std::string(kProgram) +
                              " --help' for more information.\n";
  kalvit::convert::WriteAll(system_io::kStandardErrorFd, message);
  return kExitUsage;
}

// A write error that shows only when the file is closed (NFS, some disks)
// is a failed write too. Standard output was written without the C
// library's buffers: closing its descriptor is all that is left.
int CloseStandardOutput(int status) {
  const int error = system_io::Close(system_io::kStandardOutputFd);
  if (error != 0 && error != EBADF && error != EINTR) {
    WriteSystemMessage("error writing standard output", error);
    return kExitFailed;
  }
  return status;
}

// Standard input that is the file standard output writes to would be fed
// the run's own output, growing until the disk is full: refused before
// anything is written, as GNU tools do.
bool ReadsItsOwnOutput(const Options& options) {
  for (const std::string_view text : options.texts) {
    if (text == kalvit::convert::kStandardInput)
      return system_io::IsSameFile(system_io::kStandardInputFd, system_io::kStandardOutputFd);
  }
  return false;
}

int Run(int argc, char** argv) {
  system_io::PrepareProcess();
  const Charset charset = system_io::MessageCharset();
  const std::vector<std::string> arguments = system_io::Arguments(argc, argv);
  std::vector<const char*> pointers;
  pointers.reserve(arguments.size());
  for (const std::string& argument : arguments) pointers.push_back(argument.c_str());
  Options options;
  if (const auto reason =
          kalvit::convert::ParseArguments(static_cast<int>(pointers.size()), pointers.data(), options, charset))
    return UsageError(*reason);
  switch (options.action) {
    case Options::Action::Help:
      return WriteInformation(kalvit::convert::HelpText());
    case Options::Action::Version:
      return WriteInformation(kalvit::convert::VersionText());
    case Options::Action::Convert:
      break;
  }
  if (ReadsItsOwnOutput(options)) {
    ShortMessage().Add("standard input: input file is output file").Write();
    return kExitFailed;
  }
  return Session(options, charset).Run(options.texts);
}

}  // namespace

int main(int argc, char** argv) {
  try {
    return CloseStandardOutput(Run(argc, argv));
  } catch (const std::bad_alloc&) {  // before the run: the command line, the buffers
    ShortMessage().Add("memory exhausted").Write();
    return kExitFailed;
  } catch (const std::exception& error) {
    ShortMessage().Add(error.what()).Write();
    return kExitFailed;
  }
}

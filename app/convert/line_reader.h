// SPDX-FileCopyrightText: 2026 The Kalvit developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Splits the bytes of a file descriptor into lines.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "core/platform.h"

namespace kalvit::convert {

// Lines end at "\n"; a "\r" just before it is dropped, and a last line
// without "\n" counts too. Lines are views valid until the next call; only a
// line that spans reads is copied. `beforeRead` runs before every read that
// may block (a converter flushes its output there, so a pipe full of lines is
// answered in large blocks while a user at a terminal sees each answer at
// once); when it returns false reading stops.
class LineReader {
 public:
  enum class Result { Line, End, Stopped, Failed };

  LineReader(int fd, std::function<bool()> beforeRead);

  Result Next(std::string_view& line) {
    // The common case, inline: the whole line is in the block.
    if (TakeFromBlock(line)) {
      line = DropCarriageReturn(line);
      return Result::Line;
    }
    return NextAcrossReads(line);
  }
  // Reads on after the end of input has been seen (a second "-" on the
  // command line reads a terminal again, as `cat - -` does).
  void ReadAgain() { atEnd_ = false; }
  int Error() const { return error_; }  // errno after Result::Failed

 private:
  enum class Refilled { Data, End, Stopped, Failed };
  static std::string_view DropCarriageReturn(std::string_view line) {
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    return line;
  }
  // The first "\n" in [from, end), or nullptr. Typical lines are a few
  // bytes long: eight of them are looked at in one word, inline, and only a
  // rest shorter than a word goes to memchr, whose call costs more than
  // such a line.
  static const char* FindNewline(const char* from, const char* end) {
    constexpr std::uint64_t kOnes = 0x0101010101010101ull;
    constexpr std::uint64_t kNewlines = kOnes * '\n';
    constexpr std::uint64_t kHighBits = kOnes * 0x80;
    for (; end - from >= 8; from += 8) {
      const std::uint64_t word = platform::LoadLittleEndian64(from) ^ kNewlines;  // a "\n" byte is 0 now
      // The lowest byte flagged is the first zero byte; a borrow can flag
      // bytes above a zero byte only.
      const std::uint64_t zeros = (word - kOnes) & ~word & kHighBits;
      if (zeros != 0) return from + std::countr_zero(zeros) / 8;
    }
    return static_cast<const char*>(std::memchr(from, '\n', static_cast<std::size_t>(end - from)));
  }
  // The block's bytes up to the next "\n" (not included), stepping over it;
  // false when the block holds no "\n".
  bool TakeFromBlock(std::string_view& upToNewline) {
    if (pos_ >= end_) return false;
    const char* start = block_.get() + pos_;
    const char* newline = FindNewline(start, block_.get() + end_);
    if (newline == nullptr) return false;
    const auto length = static_cast<std::size_t>(newline - start);
    pos_ += length + 1;
    upToNewline = std::string_view(start, length);
    return true;
  }
  Result NextAcrossReads(std::string_view& line);
  Result Gather(std::string_view& line);
  Refilled Refill();
  std::string_view Finish(std::string_view tail);
  // Grows the spanning line for `more` bytes; throws std::bad_alloc where
  // the memory cannot be had.
  void MakeRoom(std::size_t more);

  // Small enough that a block read stays in the core's second-level cache
  // until its lines are converted; large enough that the reads cost little.
  static constexpr std::size_t kBlock = std::size_t{1} << 17;
  // Lines shorter than this grow without asking the system how much memory
  // is left (the question reads a few files).
  static constexpr std::size_t kAskSystemFrom = std::size_t{1} << 24;
  int fd_;
  std::function<bool()> beforeRead_;
  std::unique_ptr<char[]> block_;  // not zero-filled: read overwrites it
  std::size_t pos_ = 0;
  std::size_t end_ = 0;
  bool atEnd_ = false;
  int error_ = 0;
  std::string spanning_;  // a line that spans reads, reused
};

}  // namespace kalvit::convert

// SPDX-FileCopyrightText: 2026 The Kalvit developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Buffered output to a file descriptor that is written only at line ends,
// so that a run that stops early leaves whole lines behind, and that
// remembers the first failed write with its errno.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string_view>

#include "message_escape.h"
#include "system_io.h"

namespace kalvit::convert {

// Writes all of `data` to `fd`, going on after partial writes. Returns 0, or
// the errno of the failure (ENOSPC for a write that takes nothing).
int WriteAll(int fd, std::string_view data);

// The buffer is allocated once, in the constructor: appending, escaping and
// writing never allocate, so a run short of memory can still report it.
// A write that fails part-way takes back what it wrote of an unfinished
// line where the file allows it (a regular file); elsewhere CutLine() tells
// that a part of a line was left.
class LineOutput {
 public:
  using Writer = system_io::Transfer (*)(int fd, const char* data, std::size_t size);

  explicit LineOutput(int fd, Writer write = system_io::WriteSome);
  LineOutput(const LineOutput&) = delete;
  LineOutput& operator=(const LineOutput&) = delete;

  // Parts of the current line. After a failure nothing more is written.
  // (Append and EndLine run for every line: inline.)
  void Append(std::string_view text) {
    if (text.size() < kCapacity - used_) {  // leaves room for the line feed
      std::memcpy(buffer_.get() + used_, text.data(), text.size());
      used_ += text.size();
    } else {
      AppendLong(text);
    }
  }
  void AppendEscaped(std::string_view text, Charset charset);
  // Room for `size` more characters of the current line (size at most
  // kMaxRoom), to be written in place and then taken with Commit: a
  // converter writes its text straight into the buffer, with no copy.
  static constexpr std::size_t kMaxRoom = 4096;
  char* Room(std::size_t size) {
    if (kCapacity - 1 - used_ < size) Flush();  // leaves room for the line feed
    return buffer_.get() + used_;
  }
  void Commit(std::size_t size) { used_ += size; }
  // Ends the line; the buffer goes out once it holds a block.
  void EndLine() {
    buffer_[used_++] = '\n';
    ++linesEnded_;
    if (used_ >= kBlock) Flush();
  }
  // Forgets the unfinished line (one that could not be made whole). If a
  // part of it has gone out already, ends it there so that what follows
  // starts a line of its own.
  void AbandonLine();
  // Writes what is buffered now. Returns false once a write has failed.
  bool Flush();

  bool Failed() const { return error_ != 0; }
  int Error() const { return error_; }  // errno of the first failed write
  // After a failure: the lines written whole, and whether a part of the
  // next one was written and could not be taken back.
  std::uint64_t WholeLines() const { return wholeLines_; }
  bool CutLine() const { return cutLine_; }

 private:
  // A block goes out at the first line end past it; the rest of the
  // capacity holds that line, and longer lines are written in pieces.
  static constexpr std::size_t kBlock = std::size_t{1} << 16;
  static constexpr std::size_t kCapacity = kBlock + kMaxRoom;
  void AppendLong(std::string_view text);
  void Failure(int error, std::size_t sent);

  int fd_;
  Writer write_;
  std::unique_ptr<char[]> buffer_;
  std::size_t used_ = 0;
  // Bytes of the unfinished line written by earlier flushes.
  std::size_t unfinishedWritten_ = 0;
  std::uint64_t linesEnded_ = 0;
  int error_ = 0;
  std::uint64_t wholeLines_ = 0;
  bool cutLine_ = false;
};

}  // namespace kalvit::convert

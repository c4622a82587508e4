// SPDX-FileCopyrightText: 2026 The Kalvit developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "line_output.h"

#include <algorithm>
#include <cerrno>

namespace kalvit::convert {

namespace {

// Writes `data` with `write` until all of it is out or a write fails.
// Returns the errno (ENOSPC for a write that took nothing) and how many
// bytes went out.
int WriteWith(LineOutput::Writer write, int fd, std::string_view data, std::size_t& sent) {
  sent = 0;
  while (sent < data.size()) {
    const system_io::Transfer done = write(fd, data.data() + sent, data.size() - sent);
    if (done.error != 0) return done.error;
    if (done.bytes == 0) return ENOSPC;  // no progress and no errno: a device that takes nothing more
    sent += done.bytes;
  }
  return 0;
}

// The bytes after the last line feed of `data`, or npos when it has none.
std::size_t AfterLastNewline(std::string_view data) {
  const std::size_t newline = data.rfind('\n');
  return newline == std::string_view::npos ? std::string_view::npos : data.size() - newline - 1;
}

}  // namespace

int WriteAll(int fd, std::string_view data) {
  std::size_t sent = 0;
  return WriteWith(system_io::WriteSome, fd, data, sent);
}

LineOutput::LineOutput(int fd, Writer write) : fd_(fd), write_(write), buffer_(new char[kCapacity]) {}

void LineOutput::AppendLong(std::string_view text) {
  while (!text.empty()) {
    // Keeps one byte free for the line feed, as Append does.
    if (used_ + 1 >= kCapacity) Flush();
    const std::size_t part = std::min(text.size(), kCapacity - 1 - used_);
    std::memcpy(buffer_.get() + used_, text.data(), part);
    used_ += part;
    text.remove_prefix(part);
  }
}

void LineOutput::AppendEscaped(std::string_view text, Charset charset) {
  constexpr std::size_t kLongestEscape = 6;
  while (!text.empty()) {
    if (kCapacity - 1 - used_ < kLongestEscape) Flush();
    const EscapedPart done = EscapeInto(text, charset, buffer_.get() + used_, kCapacity - 1 - used_);
    used_ += done.written;
    text.remove_prefix(done.taken);
  }
}

void LineOutput::AbandonLine() {
  const std::size_t after = AfterLastNewline({buffer_.get(), used_});
  if (after != std::string_view::npos) {  // the line began in the buffer
    used_ -= after;
    return;
  }
  used_ = 0;
  if (unfinishedWritten_ > 0) EndLine();
}

bool LineOutput::Flush() {
  if (Failed()) {
    used_ = 0;
    return false;
  }
  const std::string_view data(buffer_.get(), used_);
  std::size_t sent = 0;
  if (const int error = WriteWith(write_, fd_, data, sent); error != 0) {
    Failure(error, sent);
  } else {
    const std::size_t after = AfterLastNewline(data);
    unfinishedWritten_ = after == std::string_view::npos ? unfinishedWritten_ + used_ : after;
  }
  used_ = 0;
  return !Failed();
}

// Of the buffer, `sent` bytes went out. A part of a line among them is taken
// back where the file allows; otherwise it is remembered for the message.
void LineOutput::Failure(int error, std::size_t sent) {
  error_ = error;
  const std::string_view wrote(buffer_.get(), sent);
  const std::string_view unsent(buffer_.get() + sent, used_ - sent);
  wholeLines_ = linesEnded_ - static_cast<std::uint64_t>(std::count(unsent.begin(), unsent.end(), '\n'));
  const std::size_t after = AfterLastNewline(wrote);
  const std::size_t partOfLine = after == std::string_view::npos ? unfinishedWritten_ + sent : after;
  // A closed pipe has no reader left to hold the part; anywhere else it
  // stays unless it can be taken back.
  cutLine_ = partOfLine > 0 && error != EPIPE && !system_io::TakeBack(fd_, partOfLine);
}

}  // namespace kalvit::convert

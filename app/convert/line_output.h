// Buffered output to a file descriptor that is written only at line ends,
// so that a run that stops early leaves whole lines behind, and that
// remembers the first failed write with its errno.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "message_escape.h"

namespace kalvit::convert {

// Writes all of `data` to `fd`, retrying after interrupted and partial writes
// and waiting while a non-blocking descriptor is full. Returns 0, or the
// errno of the failure.
int WriteAll(int fd, std::string_view data);

class LineOutput {
 public:
  explicit LineOutput(int fd);
  LineOutput(const LineOutput&) = delete;
  LineOutput& operator=(const LineOutput&) = delete;

  // Parts of the current line. After a failure nothing more is kept.
  // (Append and EndLine run for every line: inline.)
  void Append(std::string_view text) {
    if (Failed()) return;
    buffer_.append(text);
    if (buffer_.size() >= kLongLine) Flush();
  }
  void AppendEscaped(std::string_view text, Charset charset);
  // Ends the line; the buffer goes out once it holds a block.
  void EndLine() {
    if (Failed()) return;
    buffer_ += '\n';
    if (buffer_.size() >= kBlock) Flush();
  }
  // Writes what is buffered now. Returns false once a write has failed.
  bool Flush();

  bool Failed() const { return error_ != 0; }
  int Error() const { return error_; }  // errno of the first failed write

 private:
  static constexpr std::size_t kBlock = std::size_t{1} << 16;
  // Only a line of megabytes (a message quoting a huge text) is written
  // before its end, to keep the buffer bounded.
  static constexpr std::size_t kLongLine = std::size_t{1} << 22;
  int fd_;
  int error_ = 0;
  std::string buffer_;
};

}  // namespace kalvit::convert

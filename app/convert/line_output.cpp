#include "line_output.h"

#include <cerrno>

#include <poll.h>
#include <unistd.h>

namespace kalvit::convert {

namespace {

// Waits until `fd` is ready for `events`; returns 0 or the errno of poll.
int WaitUntilReady(int fd, short events) {
  pollfd entry{fd, events, 0};
  while (::poll(&entry, 1, -1) < 0) {
    if (errno != EINTR) return errno;
  }
  return 0;
}

}  // namespace

int WriteAll(int fd, std::string_view data) {
  while (!data.empty()) {
    const ssize_t written = ::write(fd, data.data(), data.size());
    if (written > 0) {
      data.remove_prefix(static_cast<std::size_t>(written));
    } else if (written == 0) {
      return ENOSPC;  // no progress and no errno: a device that takes nothing more
    } else if (errno == EAGAIN || errno == EWOULDBLOCK) {
      if (const int error = WaitUntilReady(fd, POLLOUT); error != 0) return error;
    } else if (errno != EINTR) {
      return errno;
    }
  }
  return 0;
}

LineOutput::LineOutput(int fd) : fd_(fd) { buffer_.reserve(kBlock + 256); }

void LineOutput::AppendEscaped(std::string_view text, Charset charset) {
  if (Failed()) return;
  kalvit::convert::AppendEscaped(text, charset, buffer_);
  if (buffer_.size() >= kLongLine) Flush();
}

bool LineOutput::Flush() {
  if (Failed()) return false;
  if (!buffer_.empty()) error_ = WriteAll(fd_, buffer_);
  buffer_.clear();
  return !Failed();
}

}  // namespace kalvit::convert

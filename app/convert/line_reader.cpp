// SPDX-FileCopyrightText: 2026 The Kalvit developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "line_reader.h"

#include <algorithm>
#include <cerrno>
#include <new>
#include <utility>

#include "system_io.h"

namespace kalvit::convert {

LineReader::LineReader(int fd, std::function<bool()> beforeRead) : fd_(fd), beforeRead_(std::move(beforeRead)) {}

// A line too long for memory is a failed read (ENOMEM): the run stops
// with the lines before it written, rather than dying. That is also so
// where the system would stop the process instead of failing an
// allocation (a container's memory limit): a long line grows only while
// the system says there is room.
LineReader::Result LineReader::NextAcrossReads(std::string_view& line) {
  try {
    return Gather(line);
  } catch (const std::bad_alloc&) {
    spanning_.clear();
    spanning_.shrink_to_fit();
    error_ = ENOMEM;
    return Result::Failed;
  }
}

LineReader::Result LineReader::Gather(std::string_view& line) {
  spanning_.clear();
  for (;;) {
    if (std::string_view tail; TakeFromBlock(tail)) {
      line = Finish(tail);
      return Result::Line;
    }
    if (pos_ < end_) {  // no "\n" in the block: the line goes on in the next read
      MakeRoom(end_ - pos_);
      spanning_.append(block_.get() + pos_, end_ - pos_);
      pos_ = end_;
    }
    switch (Refill()) {
      case Refilled::Data:
        break;
      case Refilled::End:
        if (spanning_.empty()) return Result::End;
        line = DropCarriageReturn(spanning_);  // the last line, without "\n"
        return Result::Line;
      case Refilled::Stopped:
        return Result::Stopped;
      case Refilled::Failed:  // a line cut by the failure is not converted
        return Result::Failed;
    }
  }
}

void LineReader::MakeRoom(std::size_t more) {
  const std::size_t needed = spanning_.size() + more;
  if (needed <= spanning_.capacity()) return;
  const std::size_t grown = std::max(needed, 2 * spanning_.capacity());
  // Room for the line twice over: a rejected line's message quotes it whole.
  if (grown >= kAskSystemFrom && grown > system_io::AvailableMemory() / 2) throw std::bad_alloc();
  spanning_.reserve(grown);
}

std::string_view LineReader::Finish(std::string_view tail) {
  if (spanning_.empty()) return DropCarriageReturn(tail);
  MakeRoom(tail.size());
  spanning_.append(tail);
  return DropCarriageReturn(spanning_);
}

LineReader::Refilled LineReader::Refill() {
  pos_ = end_ = 0;
  if (atEnd_) return Refilled::End;
  if (!beforeRead_()) return Refilled::Stopped;
  if (!block_) block_.reset(new char[kBlock]);  // only a run that reads pays for it
  const system_io::Transfer got = system_io::ReadSome(fd_, block_.get(), kBlock);
  if (got.error != 0) {
    error_ = got.error;
    return Refilled::Failed;
  }
  if (got.bytes == 0) {
    atEnd_ = true;
    return Refilled::End;
  }
  end_ = got.bytes;
  return Refilled::Data;
}

}  // namespace kalvit::convert

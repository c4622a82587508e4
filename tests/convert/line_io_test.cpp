// SPDX-FileCopyrightText: 2026 The Kalvit developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Line input and output of kalvit-convert on real descriptors: pipes,
// /dev/full, a directory, a closed descriptor.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include "line_output.h"
#include "line_reader.h"
#include "system_io.h"

namespace {

using kalvit::convert::LineOutput;
using kalvit::convert::LineReader;

// A pipe whose ends are closed when it goes.
struct Pipe {
  Pipe() { EXPECT_EQ(::pipe(fds), 0); }
  ~Pipe() {
    CloseRead();
    CloseWrite();
  }
  void CloseRead() { Close(fds[0]); }
  void CloseWrite() { Close(fds[1]); }
  static void Close(int& fd) {
    if (fd >= 0) ::close(fd);
    fd = -1;
  }
  int fds[2] = {-1, -1};
};

std::string ReadAll(int fd) {
  std::string all;
  char block[4096];
  ssize_t got = 0;
  while ((got = ::read(fd, block, sizeof block)) > 0) all.append(block, static_cast<std::size_t>(got));
  return all;
}

// Reads every line of `input` written into a pipe by another thread.
std::vector<std::string> Lines(const std::string& input, int* reads = nullptr) {
  Pipe pipe;
  std::thread writer([&] {
    EXPECT_EQ(kalvit::convert::WriteAll(pipe.fds[1], input), 0);
    pipe.CloseWrite();
  });
  int count = 0;
  LineReader reader(pipe.fds[0], [&] { return ++count, true; });
  std::vector<std::string> lines;
  std::string_view line;
  LineReader::Result result;
  while ((result = reader.Next(line)) == LineReader::Result::Line) lines.emplace_back(line);
  EXPECT_EQ(result, LineReader::Result::End);
  writer.join();
  if (reads != nullptr) *reads = count;
  return lines;
}

using Lines_t = std::vector<std::string>;

TEST(LineReader, SplitsLines) {
  const struct {
    const char* name;
    std::string input;
    Lines_t lines;
  } cases[] = {
      {"empty input", "", {}},
      {"one empty line", "\n", {""}},
      {"last line without newline", "1\n2", {"1", "2"}},
      {"CR LF", "1\r\n\r\n2\r\n", {"1", "", "2"}},
      {"only the CR before LF goes", "5\r\r\n1\r2\n", {"5\r", "1\r2"}},
      {"last line's CR goes too", "7\r", {"7"}},
      {"NUL kept",
       std::string("1\0"
                   "2\n",
                   4),
       {std::string("1\0"
                    "2",
                    3)}},
  };
  for (const auto& c : cases) EXPECT_EQ(Lines(c.input), c.lines) << c.name;
}

// Lines of every length from 0 to 70, of bytes next to "\n" in value or
// bit pattern, more than a block of them so that lines also straddle reads.
TEST(LineReader, FindsEveryLineEndWhateverTheBytesAround) {
  const char kBytes[] = {'7', '\x0B', '\x09', '\x8A', '\xFF', '\0', '\x0A' ^ '\x01', '\x7F', '\x80'};
  Lines_t expected;
  std::string input;
  unsigned next = 0;
  while (input.size() < (3u << 20)) {
    for (std::size_t length = 0; length <= 70; ++length) {
      std::string line;
      for (std::size_t i = 0; i < length; ++i) line += kBytes[next++ % sizeof kBytes];
      input += line + "\n";
      expected.push_back(line);
    }
  }
  EXPECT_EQ(Lines(input), expected);
}

TEST(LineReader, LineSpanningManyReads) {
  const std::string huge(3 << 20, '7');
  EXPECT_EQ(Lines("1\n" + huge + "\n2\n"), (Lines_t{"1", huge, "2"}));
}

TEST(LineReader, StopsWhenTheHookSaysSo) {
  Pipe pipe;
  ASSERT_EQ(kalvit::convert::WriteAll(pipe.fds[1], "1\n2\n"), 0);
  LineReader reader(pipe.fds[0], [] { return false; });
  std::string_view line;
  EXPECT_EQ(reader.Next(line), LineReader::Result::Stopped);
}

TEST(LineReader, ReadsAgainAfterTheEnd) {
  Pipe pipe;
  ASSERT_EQ(kalvit::convert::WriteAll(pipe.fds[1], "1\n"), 0);
  LineReader reader(pipe.fds[0], [] { return true; });
  std::string_view line;
  ASSERT_EQ(reader.Next(line), LineReader::Result::Line);
  pipe.CloseWrite();
  EXPECT_EQ(reader.Next(line), LineReader::Result::End);
  EXPECT_EQ(reader.Next(line), LineReader::Result::End);  // remembered, no read
  reader.ReadAgain();
  EXPECT_EQ(reader.Next(line), LineReader::Result::End);  // read again: still the end
}

TEST(LineReader, FailureGivesTheErrno) {
  const struct {
    const char* name;
    int fd;
    int error;
  } cases[] = {
      {"directory", ::open("/", O_RDONLY | O_DIRECTORY), EISDIR},
      {"closed descriptor", 1000, EBADF},
  };
  for (const auto& c : cases) {
    LineReader reader(c.fd, [] { return true; });
    std::string_view line;
    EXPECT_EQ(reader.Next(line), LineReader::Result::Failed) << c.name;
    EXPECT_EQ(reader.Error(), c.error) << c.name;
    if (c.fd != 1000) ::close(c.fd);
  }
}

TEST(LineOutput, WritesWholeLinesOnlyAtLineEnds) {
  Pipe pipe;
  {
    LineOutput out(pipe.fds[1]);
    // Room for all of it, so that the writes never wait for this reader.
    ASSERT_GE(::fcntl(pipe.fds[1], F_SETPIPE_SZ, 1 << 20), 1 << 20);
    ASSERT_EQ(::fcntl(pipe.fds[0], F_SETFL, O_NONBLOCK), 0);
    std::string written;
    // A buffer's worth of lines: nothing goes out before a line ends, and
    // what goes out ends with a line feed.
    for (int i = 0; i < 20000; ++i) {
      out.Append("98.6");
      std::string got = ReadAll(pipe.fds[0]);
      EXPECT_TRUE(got.empty()) << "written mid-line at line " << i;
      out.EndLine();
      got = ReadAll(pipe.fds[0]);
      if (!got.empty()) {
        EXPECT_EQ(got.back(), '\n');
        written += got;
      }
    }
    EXPECT_FALSE(written.empty()) << "a full buffer goes out by itself";
    EXPECT_TRUE(out.Flush());
    written += ReadAll(pipe.fds[0]);
    std::string expected;
    for (int i = 0; i < 20000; ++i) expected += "98.6\n";
    EXPECT_EQ(written, expected);
  }
}

// Texts written in place through Room and Commit come out as appended ones
// do: between appended parts, across many blocks, and after a part of the
// line long enough that the room has to be made by writing it out.
TEST(LineOutput, TextWrittenInItsRoomIsPartOfTheLine) {
  Pipe pipe;
  ASSERT_GE(::fcntl(pipe.fds[1], F_SETPIPE_SZ, 1 << 20), 1 << 20);
  std::string expected;
  {
    LineOutput out(pipe.fds[1]);
    const auto putInRoom = [&](std::string_view text) {
      char* room = out.Room(32);
      std::memcpy(room, text.data(), text.size());
      out.Commit(text.size());
    };
    for (int i = 0; i < 30000; ++i) {
      out.Append("<");
      putInRoom(std::to_string(i));
      out.Append(">");
      out.Room(32)[0] = 'x';  // room taken but not committed: not part of the line
      out.EndLine();
      expected += "<" + std::to_string(i) + ">\n";
    }
    const std::string longPart(70000, '7');
    out.Append(longPart);
    putInRoom("98.6");
    out.EndLine();
    expected += longPart + "98.6\n";
    EXPECT_TRUE(out.Flush());
  }
  pipe.CloseWrite();
  EXPECT_EQ(ReadAll(pipe.fds[0]), expected);
}

TEST(LineOutput, RemembersTheFirstFailure) {
  const int full = ::open("/dev/full", O_WRONLY);
  ASSERT_GE(full, 0);
  LineOutput out(full);
  out.Append("37");
  out.EndLine();
  EXPECT_FALSE(out.Failed()) << "nothing written yet";
  EXPECT_FALSE(out.Flush());
  EXPECT_EQ(out.Error(), ENOSPC);
  out.Append("more");
  out.EndLine();
  EXPECT_FALSE(out.Flush());
  EXPECT_EQ(out.Error(), ENOSPC);
  ::close(full);
}

TEST(LineOutput, ClosedPipeAndClosedDescriptor) {
  Pipe pipe;
  pipe.CloseRead();
  // A closed pipe raises SIGPIPE unless ignored, as a careful caller does.
  struct sigaction ignore {
  }, saved{};
  ignore.sa_handler = SIG_IGN;
  ASSERT_EQ(::sigaction(SIGPIPE, &ignore, &saved), 0);
  EXPECT_EQ(kalvit::convert::WriteAll(pipe.fds[1], "98.6\n"), EPIPE);
  ::sigaction(SIGPIPE, &saved, nullptr);
  EXPECT_EQ(kalvit::convert::WriteAll(1000, "98.6\n"), EBADF);
}

// A disk filling up: each write takes at most `piece` bytes, and once
// `budget` bytes are out every write fails with ENOSPC.
struct FillingDisk {
  static inline std::size_t budget = 0;
  static inline std::size_t piece = 0;
  static kalvit::convert::system_io::Transfer Write(int fd, const char* data, std::size_t size) {
    if (budget == 0) return {0, ENOSPC};
    const std::size_t taken = std::min({size, piece, budget});
    const ssize_t written = ::write(fd, data, taken);
    if (written < 0) return {0, errno};
    budget -= static_cast<std::size_t>(written);
    return {static_cast<std::size_t>(written), 0};
  }
};

std::size_t CountLines(const std::string& text) {
  return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
}

// What a full disk leaves: a regular file keeps whole lines only (the part
// of a line is taken back); a pipe cannot take back, and the output says
// how far it is whole. Lines of 8 bytes, a 1 MB line among them, written
// in pieces of 1000 bytes; the disk fills at budgets inside a line.
TEST(LineOutput, FullDiskLeavesWholeLinesOrSaysWhereTheyEnd) {
  const std::string longLine(1 << 20, '7');
  const struct {
    const char* name;
    std::size_t budget;
    bool withLongLine;
  } cases[] = {
      {"inside the first line", 3, false},
      {"inside a line of the second block", 65536 + 3, false},
      {"a line feed short", 8 * 9000 - 1, false},
      {"inside the long line", 300000, true},
      {"just after the long line's first piece", 8 * 100 + 1000, true},
  };
  for (const auto& c : cases) {
    for (const bool regularFile : {true, false}) {
      SCOPED_TRACE(std::string(c.name) + (regularFile ? ", regular file" : ", pipe"));
      Pipe pipe;
      ASSERT_GE(::fcntl(pipe.fds[1], F_SETPIPE_SZ, 1 << 20), 1 << 20);
      std::FILE* file = std::tmpfile();
      ASSERT_NE(file, nullptr);
      const int fd = regularFile ? ::fileno(file) : pipe.fds[1];
      FillingDisk::budget = c.budget;
      FillingDisk::piece = 1000;
      LineOutput out(fd, FillingDisk::Write);
      for (int i = 0; i < 20000 && !out.Failed(); ++i) {
        out.Append(c.withLongLine && i == 100 ? std::string_view(longLine) : "12345.6");
        out.EndLine();
      }
      out.Flush();
      EXPECT_TRUE(out.Failed());
      EXPECT_EQ(out.Error(), ENOSPC);
      std::string written;
      if (regularFile) {
        ::lseek(fd, 0, SEEK_SET);
        written = ReadAll(fd);
        EXPECT_TRUE(written.empty() || written.back() == '\n')
            << written.substr(written.size() > 20 ? written.size() - 20 : 0);
        EXPECT_FALSE(out.CutLine());
      } else {
        pipe.CloseWrite();
        written = ReadAll(pipe.fds[0]);
        EXPECT_EQ(written.size(), c.budget);
        EXPECT_TRUE(out.CutLine());
      }
      EXPECT_EQ(out.WholeLines(), CountLines(written));
      std::fclose(file);
    }
  }
}

TEST(LineOutput, AbandonedLineLeavesNothingOrEndsItsWrittenPart) {
  Pipe pipe;
  ASSERT_GE(::fcntl(pipe.fds[1], F_SETPIPE_SZ, 1 << 20), 1 << 20);
  LineOutput out(pipe.fds[1]);
  out.Append("98.6");
  out.EndLine();
  out.Append("half a line");
  out.AbandonLine();                     // all of it still buffered: dropped
  out.Append(std::string(300000, '7'));  // longer than the buffer: partly written
  out.AbandonLine();
  out.Append("212");
  out.EndLine();
  ASSERT_TRUE(out.Flush());
  pipe.CloseWrite();
  const std::string written = ReadAll(pipe.fds[0]);
  ASSERT_GT(written.size(), 10u);
  EXPECT_EQ(written.substr(0, 5), "98.6\n");
  EXPECT_EQ(written.substr(written.size() - 5), "\n212\n");
  EXPECT_EQ(written.find("half"), std::string::npos);
}

TEST(LineOutput, NonBlockingDescriptorWaitsInsteadOfFailing) {
  Pipe pipe;
  ASSERT_EQ(::fcntl(pipe.fds[1], F_SETFL, O_NONBLOCK), 0);
  const std::string big(1 << 20, 'x');  // more than a pipe holds
  std::string got;
  std::thread reader([&] { got = ReadAll(pipe.fds[0]); });
  EXPECT_EQ(kalvit::convert::WriteAll(pipe.fds[1], big), 0);
  pipe.CloseWrite();
  reader.join();
  EXPECT_EQ(got, big);
}

}  // namespace
